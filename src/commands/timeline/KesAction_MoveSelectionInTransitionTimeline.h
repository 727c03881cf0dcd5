#pragma once
// Moving the transition timeline's selection: the drag of
// KesAction_MoveSelectionInTimeline for presses from the transition
// timeline. Its magnets are the builds' keyframes that do not move along,
// the playhead and collapsed groups' edges; the transition's navigator moves
// the selection and keeps every build at 0 or later.

#include "commands/timeline/KesAction_MoveSelectionInTimeline.h"

class KesLayerNavigator;
using KesLayerNavigatorPtr = std::shared_ptr<const KesLayerNavigator>;

class KesAction_MoveSelectionInTransitionTimeline final : public KesAction_MoveSelectionInTimeline {
public:
    static QString className() { return QStringLiteral("KesAction_MoveSelectionInTransitionTimeline"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // ---- Class hooks
    static KesTimelineMagnets magnetsForTimelineGizmos(const std::vector<KesPointerTargetPtr> &gizmos, const KesAnimationGroup *retimedGroup,
                                                       const KesContext *context);
    static KesModelPtr newModelFromModel(const KesModelPtr &model, const Selection &selection);
    static KesModelPtr newModelByMovingSelectionByOffset(double offset, const KesContext *context, bool isHook);

    // The group that governs a build of the layer's transition: its build-in,
    // build-out or rebuild row, or the transition's own row for no build.
    static KesAnimationGroupPtr animationGroupForLayerNavigator(const KesLayerNavigatorPtr &layerNavigator, const KesObject *magicBuild);
};
