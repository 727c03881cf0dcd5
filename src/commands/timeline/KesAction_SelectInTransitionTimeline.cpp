/*
 * Turns a set of timeline handles into a changed model and names the events that start a selection
 * in the transition editor. The loop itself is the base class's executeEventStreamWithHooks,
 * started here with this class as its hooks. newModelFromModel sorts the handles by their dynamic
 * type into two maps, one for builds and one for group bars, and hands both to the transition's
 * navigator in a single call.
 */
#include "commands/timeline/KesAction_SelectInTransitionTimeline.h"

#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "platform/core/KesAssert.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/gizmos/KesGizmo_TransitionKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_TransitionTimingFunction.h"

KesModelPtr KesAction_SelectInTransitionTimeline::newModelFromModel(const KesModelPtr &model, const Selection &selection)
{
    // Both maps are keyed by the object's address, so the handles of one build meet in one entry.
    // An empty selection leaves both empty.
    KesSceneTransitionNavigator::BuildSelections builds;
    KesSceneTransitionNavigator::GroupSelections groups;
    for (const KesPointerTargetPtr &gizmo : selection) {
        // The bits are or-ed because the handles of a build arrive one by one: its start keyframe
        // and its segment give 1 | 4 = 5, all three handles give 7. Any keyframe index other than
        // 0 counts as the end.
        if (const auto *keyframe = dynamic_cast<const KesGizmo_TransitionKeyframe *>(gizmo.get()))
            builds[keyframe->magicBuild().get()] |= keyframe->index() == 0 ? 1u : 2u;
        else if (const auto *segment = dynamic_cast<const KesGizmo_TransitionTimingFunction *>(gizmo.get()))
            builds[segment->magicBuild().get()] |= 4u;
        else if (const auto *bar = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo.get()))
            groups[bar->animationGroupNavigator()->animationGroup().get()] = 4;
    }
    // The scene at index 0 has to be a transition; for any other scene the cast gives null and the
    // assertion reports it.
    const auto transition = std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithIndex(0));
    KES_ASSERT(transition != nullptr, "[sceneNavigator isKindOfClass: KesSceneTransitionNavigator.class]");
    return kes_cast<KesModel>(transition->changeSelectionsInTransitionTimeline(builds, groups));
}

bool KesAction_SelectInTransitionTimeline::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    // An event without an origin is refused, as is a missing stream or event.
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->origin() && event->origin()->originKind() == KesSystemEventOriginKind_TransitionEditor &&
           event->type() == KesSystemEventType_PointerDown;
}

KesSystemEventStreamPtr KesAction_SelectInTransitionTimeline::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                 KesActionDelegate &delegate)
{
    return executeEventStreamWithHooks<KesAction_SelectInTransitionTimeline>(stream, context, delegate);
}
