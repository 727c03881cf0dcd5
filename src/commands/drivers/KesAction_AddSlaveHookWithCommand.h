#pragma once
// Command 71 with {"masterHookNavigator", "slaveHookNavigator"}: the slave
// attribute becomes keyframed by the master's value, with one keyframe at
// the master's current value holding the slave's current value, so nothing
// moves until more keyframes are added ("Add New Attribute To Driver",
// "add_slave_hook" with {"attribute", "master_attribute"}). An automatic
// video plays by itself; driving its time first converts that fill or
// stroke to a manual video paint, in the same step.

#include "editor/KesAction.h"

class KesAction_AddSlaveHookWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_AddSlaveHookWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
