#pragma once
// Command 92 with {"event", "notification"} (the notification box) sets the
// notification the event's cause listens for.
// One undo step "Change Event Notification"; "change_event_notification".

#include "editor/KesAction.h"

class KesAction_UpdateNotificationCauseWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_UpdateNotificationCauseWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
