#pragma once
// Command 86 with {"cause", "navigator"} (the event box's cause pop-up)
// gives the event the new cause, through the navigator the box sent.
// One undo step "Change Event Cause"; "change_event_cause_with_command".

#include "editor/KesAction.h"

class KesAction_ChangeCauseWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeCauseWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
