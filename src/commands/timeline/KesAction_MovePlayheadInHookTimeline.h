#pragma once
// Dragging the driver editor's playhead, or pressing its ruler or line,
// changes the master attribute's value: it starts at the pressed value on
// the ruler, else at the current value, follows the pointer rounded to the
// master's default step, snaps to the slave keyframes and to the ends of the
// master's allowed interval within 15 view points unless Command is held,
// and stays within the visible part, then within the allowed interval.
// Periodic events repeat the step while the pointer rests. One undo step
// "Change Driver Value" (a click changes nothing, so it adds none);
// "move_playhead_in_hook_timeline".

#include "editor/KesAction.h"

class KesAction_MovePlayheadInHookTimeline final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MovePlayheadInHookTimeline"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
