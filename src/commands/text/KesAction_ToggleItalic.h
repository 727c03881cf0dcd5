#pragma once
// Command 53: the edited layer's selected text layers become italic, or
// upright when all of them already are.

#include "editor/KesAction.h"

class KesAction_ToggleItalic final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ToggleItalic"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
