#pragma once
// Dragging the playhead of the animation timeline, or pressing its ruler or
// line: the press puts the edited scene's time at the pointer (0 at least,
// unsnapped) at once; the drag snaps to keyframes and group edges within 15
// view points unless Command is held, stays at 0 or later and within the
// visible part of the timeline, and shows the aligned copies, the hint and
// the highlighted head. While dragging the run-loop type is 4, after it 0.
// Settings only: no undo step; "move_playhead_in_timeline".
//
// The transition timeline's drag is the same loop over the transition's
// handles (KesAction_MovePlayheadInTransitionTimeline); the two differ in
// their class hooks: the origin kind, the handle list and the usage event.

#include "editor/KesAction.h"
#include "editor/KesSystemEventOrigin.h"

#include <vector>

class KesAction_MovePlayheadInTimeline : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MovePlayheadInTimeline"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // ---- Class hooks
    static KesSystemEventOriginKind originKind() { return KesSystemEventOriginKind_AnimationEditor; }
    // The handles in which the drag finds the playhead and the magnets: the edited scene's timeline.
    static std::vector<KesObjectPtr> gizmosForModel(const KesModelPtr &model);
    static QString usageEventName() { return QStringLiteral("move_playhead_in_timeline"); }

    // The model distance 15 view points cover.
    static double toleranceForTransformer(const KesInteractionSpaceTransformer *transformer);

protected:
    template <class Hooks>
    static bool canExecuteEventStreamWithHooks(const KesSystemEventStreamPtr &stream);
    template <class Hooks>
    static KesSystemEventStreamPtr executeEventStreamWithHooks(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
