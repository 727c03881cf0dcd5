#pragma once
// Command 90 with {"event", "notification"} (the notification editor)
// sets the notification of the event's Send Notification effect, which it
// must be (asserted).
// One undo step "Change Send Notification Event"; "change_event_send_notification".

#include "editor/KesAction.h"

class KesAction_UpdateNotificationEffectWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_UpdateNotificationEffectWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
