#pragma once
// Command 186 sets whether hints show to its number's boolean: the data sets
// the value, it does not flip it. Settings only.

#include "editor/KesAction.h"

class KesAction_ToggleIsShowingHintsWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ToggleIsShowingHintsWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
