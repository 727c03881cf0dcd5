/*
 * Fits the base class's drag loop to presses in the transition editor. Once canExecuteEventStream
 * accepts the press, executeEventStream runs the base's template with this class as its Hooks
 * argument. The hooks are static functions picked at compile time, not virtual ones, so renaming
 * one here would silently bring back the inherited version. Rebuilding a selection is left to the
 * select action, and moving it to the transition's navigator.
 */
#include "commands/timeline/KesAction_MoveSelectionInTransitionTimeline.h"

#include "animation/KesMagicMoveBuild.h"
#include "commands/timeline/KesAction_SelectInTransitionTimeline.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesModel.h"
#include "model/KesSceneTransition.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "platform/core/KesAssert.h"

// The type of the build chooses the group. A missing layer navigator or parent scene gives null.
KesAnimationGroupPtr KesAction_MoveSelectionInTransitionTimeline::animationGroupForLayerNavigator(const KesLayerNavigatorPtr &layerNavigator,
                                                                                                  const KesObject *magicBuild)
{
    const KesSceneNavigatorPtr scene = layerNavigator ? layerNavigator->navigatorToParentScene() : nullptr;
    if (!scene) return nullptr;
    const auto *transition = dynamic_cast<const KesSceneTransition *>(scene->scene().get());
    // A cast of a null build is null too, so no build falls through all three tests to the scene's
    // own group, as does a scene that is no transition.
    if (transition && dynamic_cast<const KesMagicMoveBuildIn *>(magicBuild)) return transition->animationGroupBuildIn();
    if (transition && dynamic_cast<const KesMagicMoveBuildOut *>(magicBuild)) return transition->animationGroupBuildOut();
    if (transition && dynamic_cast<const KesMagicMoveRebuild *>(magicBuild)) return transition->animationGroupRebuild();
    return scene->scene()->animationGroup();
}

KesModelPtr KesAction_MoveSelectionInTransitionTimeline::newModelFromModel(const KesModelPtr &model, const Selection &selection)
{
    return KesAction_SelectInTransitionTimeline::newModelFromModel(model, selection);
}

// The offset is applied to the context's model, whose scene at index 0 must be a transition. The
// last hook argument has no meaning here and stays unnamed.
KesModelPtr KesAction_MoveSelectionInTransitionTimeline::newModelByMovingSelectionByOffset(double offset, const KesContext *context, bool)
{
    const auto transition =
        std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(KesModelNavigator::navigatorWithModel(context->model())->navigatorToSceneWithIndex(0));
    KES_ASSERT(transition != nullptr, "[sceneNavigator isKindOfClass: KesSceneTransitionNavigator.class]");
    return kes_cast<KesModel>(transition->moveSelectionInTransitionTimelineByOffset(offset));
}

// Any handle under the pointer will do, whatever its kind; a press on empty space is refused.
bool KesAction_MoveSelectionInTransitionTimeline::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->origin() && event->origin()->originKind() == KesSystemEventOriginKind_TransitionEditor &&
           event->type() == KesSystemEventType_PointerDown && event->gizmo();
}

KesSystemEventStreamPtr KesAction_MoveSelectionInTransitionTimeline::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                        KesActionDelegate &delegate)
{
    return executeEventStreamWithHooks<KesAction_MoveSelectionInTransitionTimeline>(stream, context, delegate);
}
