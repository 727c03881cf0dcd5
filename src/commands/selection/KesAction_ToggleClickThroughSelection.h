#pragma once
// Command 72 sets whether a click selects the deepest layer under the pointer
// (click-through) to the command data's boolean: the data sets the value, it
// does not flip it. Only the settings change: no undo step, no usage event.

#include "editor/KesAction.h"

class KesAction_ToggleClickThroughSelection final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ToggleClickThroughSelection"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
