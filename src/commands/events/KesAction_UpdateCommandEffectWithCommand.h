#pragma once
// Command 89 with {"event", "layerName", "command"} (the command editor)
// sets the target layer (none for the null singleton) and the command of
// the event's Send Command effect, which it must be (asserted).
// One undo step "Change Send Command Event"; "change_event_send_command".

#include "editor/KesAction.h"

class KesAction_UpdateCommandEffectWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_UpdateCommandEffectWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
