#pragma once
// Dragging a selected keyframe, segment or group bar in the animation
// timeline or the driver editor moves the whole timeline selection. Each
// step starts again from the model at the press: the offset snaps the
// selection's start or end to a magnet (another keyframe, a collapsed
// group's edge, the playhead) within 15 view points unless Command is held,
// showing the magnets' aligned copies and a guide, and is then kept within
// the allowed interval (0 … 1000000 s in the timelines, the master's allowed
// values in the driver editor, a guide at a limit reached). In the driver
// editor the start also lands on multiples of the finer of the ruler's minor
// tick and the master's default step. The hint "Hold Command to ignore
// guides" shows while dragging.
//
// The release registers "Move Selection in Timeline" ("… in Driver
// Editor"); an unchanged model adds no version. A click released without
// dragging or Shift leaves only the handle under the pointer selected and
// registers "Select in Timeline" ("Select in Driver Editor") instead. One
// usage event always: "move_selection_in_timeline" /
// "move_selection_in_hook_editor", or the select ones after such a click.
// The stream goes on, updated (its current event the release).
//
// The transition timeline's drag (KesAction_MoveSelectionInTransitionTimeline)
// is the same loop over other class hooks.

#include "animation/KesTimeInterval.h"
#include "commands/timeline/KesAction_SelectInTimeline.h"
#include "editor/KesAction.h"
#include "model/KesModelForward.h"
#include "timelines/core/layout/KesTimelineMagnets.h"

#include <vector>

class KesInteractionSpaceTransformer;

class KesAction_MoveSelectionInTimeline : public KesAction {
public:
    using Selection = KesAction_SelectInTimeline::Selection;

    static QString className() { return QStringLiteral("KesAction_MoveSelectionInTimeline"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The model distance 15 view points cover.
    static double toleranceForTransformer(const KesInteractionSpaceTransformer *transformer);
    // The span the selected handles cover; {1000000, -1000000} when none is selected.
    static KesTimeInterval selectionIntervalForTimelineGizmos(const std::vector<KesPointerTargetPtr> &gizmos);
    // The snapped offset and the interfaces showing it: the nearer of the
    // start's and the end's magnets (the end's on a tie, both shown), then
    // the allowed interval. A NaN result is an internal error.
    static void getMagnetizedOffset(double *newOffset, KesInterfaceArrayPtr *newInterfaces, const KesTimelineMagnets &magnets, double offset,
                                    const KesInterfaceArrayPtr &interfaces, KesTimeInterval selectionInterval, double tolerance,
                                    KesTimeInterval allowedInterval);

    // ---- Class hooks
    // The magnets of the handles, while moving (no group) or while retiming the group.
    static KesTimelineMagnets magnetsForTimelineGizmos(const std::vector<KesPointerTargetPtr> &gizmos, const KesAnimationGroup *retimedGroup,
                                                       const KesContext *context);
    static KesModelPtr newModelFromModel(const KesModelPtr &model, const Selection &selection);
    static KesModelPtr newModelByMovingSelectionByOffset(double offset, const KesContext *context, bool isHook);

protected:
    template <class Hooks>
    static KesSystemEventStreamPtr executeEventStreamWithHooks(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
