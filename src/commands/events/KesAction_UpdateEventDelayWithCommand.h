#pragma once
// Command 87 with {"event", "delay"} (the timer box) sets the delay of the
// event's timer cause.
// One undo step "Update Event Delay"; "update_event_Delay".

#include "editor/KesAction.h"

class KesAction_UpdateEventDelayWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_UpdateEventDelayWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
