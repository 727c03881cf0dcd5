/*
 * Supplies the transition timeline's hooks for the edge drag and starts the base's loop with this
 * class as the Hooks argument. The loop asks for the handles and magnets at the press, then calls
 * newModelByRetimingAnimationGroupEdge for each drag event with the press's edge and model. Only
 * the choice of what is retimed is decided here; the gesture, snapping and undo belong to the
 * base.
 */
#include "commands/timeline/KesAction_RetimeAnimationGroupInTransitionTimeline.h"

#include "commands/timeline/KesAction_MoveSelectionInTransitionTimeline.h"
#include "editor/KesContext.h"
#include "model/KesModel.h"
#include "navigators/KesAnimationGroupNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "navigators/KesTransitionModelMixer.h"
#include "platform/core/KesAssert.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"

// The mixer builds the handles for the transition model; those that are not pointer targets are
// left out, as they cannot serve as magnets.
std::vector<KesPointerTargetPtr> KesAction_RetimeAnimationGroupInTransitionTimeline::gizmosForModel(const KesModelPtr &model)
{
    std::vector<KesPointerTargetPtr> targets;
    for (const KesObjectPtr &gizmo : KesTransitionModelMixer::gizmosForTransitionModel(model))
        if (auto target = std::dynamic_pointer_cast<const KesPointerTarget>(gizmo)) targets.push_back(std::move(target));
    return targets;
}

KesTimelineMagnets KesAction_RetimeAnimationGroupInTransitionTimeline::magnetsForRetiming(const std::vector<KesPointerTargetPtr> &gizmos,
                                                                                          const KesAnimationGroup *group, const KesContext *context)
{
    return KesAction_MoveSelectionInTransitionTimeline::magnetsForTimelineGizmos(gizmos, group, context);
}

// The group's parent decides the scope, as in the base, but the edge's kind is needed as well,
// because one scene or layer can have build-in, build-out and rebuild timelines.
KesModelPtr KesAction_RetimeAnimationGroupInTransitionTimeline::newModelByRetimingAnimationGroupEdge(const KesGizmo_TimelineAnimationGroupEdge &edge,
                                                                                                     double time, const KesModelPtr &model)
{
    const KesTimeInterval oldInterval = edge.timeInterval(), newInterval = edge.timeIntervalByChangingTime(time);
    const KesNavigatorPtr &parent = edge.animationGroupNavigator()->parent();
    if (dynamic_cast<const KesSceneNavigator *>(parent.get())) {
        // The edited scene has to be a transition; a plain scene navigator makes the cast null and
        // fails the assertion.
        const auto transition =
            std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene());
        KES_ASSERT(transition != nullptr, "[editedSceneNavigator isKindOfClass: KesSceneTransitionNavigator.class]");
        return kes_cast<KesModel>(transition->retimeTransitionTimelinesOfKind(KesBuildKind(edge.kind()), oldInterval, newInterval));
    }
    const auto layer = std::dynamic_pointer_cast<const KesLayerNavigator>(parent);
    KES_ASSERT(layer != nullptr, "[animationGroupNavigator.parent isKindOfClass: KesLayerNavigator.class]");
    // The last argument is true only for a rebuild edge, which takes the layer's own group along.
    // As in the base, the layer comes from the edge and the model argument is not read.
    return kes_cast<KesModel>(layer->retimeTransitionsFromOldInterval(oldInterval, newInterval, edge.kind() == KesBuildKind_Rebuild));
}

// The base's test calls this class's originKind, so only presses from the transition editor pass.
bool KesAction_RetimeAnimationGroupInTransitionTimeline::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                               KesActionDelegate &)
{
    return canExecuteEventStreamWithHooks<KesAction_RetimeAnimationGroupInTransitionTimeline>(stream, context);
}

KesSystemEventStreamPtr KesAction_RetimeAnimationGroupInTransitionTimeline::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                               KesActionDelegate &delegate)
{
    return executeEventStreamWithHooks<KesAction_RetimeAnimationGroupInTransitionTimeline>(stream, context, delegate);
}
