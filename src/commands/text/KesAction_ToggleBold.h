#pragma once
// Command 52: the edited layer's selected text layers become bold, or
// regular when all of them already are.

#include "editor/KesAction.h"

class KesAction_ToggleBold final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ToggleBold"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
