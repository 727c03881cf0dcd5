#pragma once
// Command 91 with {"event", "command"} (the command box) sets the command
// the event's cause listens for.
// One undo step "Change Event Command"; "change_event_command".

#include "editor/KesAction.h"

class KesAction_UpdateCommandCauseWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_UpdateCommandCauseWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
