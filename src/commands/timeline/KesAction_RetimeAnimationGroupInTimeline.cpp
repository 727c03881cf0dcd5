/*
 * Runs the drag of a group bar's edge as one loop shared by the animation and transition
 * timelines. The template functions hold the gesture, and the Hooks class supplies what differs:
 * the accepted origin, the handles, the magnets, the retiming and the usage event. The press fixes
 * the model, the edge, the magnets and the interfaces; each drag event then derives a new time
 * from them and publishes a freshly retimed model with its feedback. The release restores the
 * interfaces and registers the undo step.
 */
#include "commands/timeline/KesAction_RetimeAnimationGroupInTimeline.h"

#include "commands/KesCommandInterfaces.h"
#include "commands/timeline/KesAction_MoveSelectionInTimeline.h"
#include "commands/timeline/KesAction_RetimeAnimationGroupInTransitionTimeline.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesAnimationGroup.h"
#include "model/KesModel.h"
#include "navigators/KesAnimationGroupNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"

// Gives an empty list when no scene is being edited, and drops gizmos that are not pointer
// targets. With no handles the drag still runs.
std::vector<KesPointerTargetPtr> KesAction_RetimeAnimationGroupInTimeline::gizmosForModel(const KesModelPtr &model)
{
    std::vector<KesPointerTargetPtr> targets;
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene();
    if (!scene) return targets;
    for (const KesInterfacePtr &gizmo : animationTimelineGizmos(scene))
        if (auto target = std::dynamic_pointer_cast<const KesPointerTarget>(gizmo)) targets.push_back(std::move(target));
    return targets;
}

// Passing the group, rather than null, asks the move action's magnet code for the retiming case,
// in which the keyframes being stretched must not attract the edge.
KesTimelineMagnets KesAction_RetimeAnimationGroupInTimeline::magnetsForRetiming(const std::vector<KesPointerTargetPtr> &gizmos, const KesAnimationGroup *group,
                                                                                const KesContext *context)
{
    return KesAction_MoveSelectionInTimeline::magnetsForTimelineGizmos(gizmos, group, context);
}

// The parent of the group's navigator decides the scope: a scene retimes its timelines, a layer
// only its own properties. Any other parent fails the assertion.
KesModelPtr KesAction_RetimeAnimationGroupInTimeline::newModelByRetimingAnimationGroupEdge(const KesGizmo_TimelineAnimationGroupEdge &edge, double time,
                                                                                           const KesModelPtr &model)
{
    // Both intervals come from the edge as it was pressed. For a bar from 1 to 3 whose end is
    // dragged to 5, the old interval is 1 to 3 and the new one 1 to 5, so a keyframe at 2 lands at
    // 3.
    const KesTimeInterval oldInterval = edge.timeInterval(), newInterval = edge.timeIntervalByChangingTime(time);
    const KesNavigatorPtr &parent = edge.animationGroupNavigator()->parent();
    if (dynamic_cast<const KesSceneNavigator *>(parent.get())) {
        const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene();
        KES_ASSERT(scene != nullptr, "navigatorToEditedScene != nil");
        return kes_cast<KesModel>(scene->retimeTimelinesFromOldInterval(oldInterval, newInterval));
    }
    // This branch starts from the navigator the edge carries and does not read the model argument,
    // so the edge has to stem from that same model.
    const auto layer = std::dynamic_pointer_cast<const KesLayerNavigator>(parent);
    KES_ASSERT(layer != nullptr, "[animationGroupNavigator.parent isKindOfClass: KesLayerNavigator.class]");
    return kes_cast<KesModel>(layer->retimePropertiesFromOldInterval(oldInterval, newInterval));
}

// The origin kind from Hooks keeps the two timelines apart, since both use the same edge gizmo
// class. A press without a gizmo is refused by the cast, and a layer being edited is required.
template <class Hooks>
bool KesAction_RetimeAnimationGroupInTimeline::canExecuteEventStreamWithHooks(const KesSystemEventStreamPtr &stream, const KesContext *context)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !event->origin() || event->origin()->originKind() != Hooks::originKind()) return false;
    if (event->type() != KesSystemEventType_PointerDown || !dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(event->gizmo().get())) return false;
    return context && context->model() && KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
}

// Expects a stream whose current event is the press that canExecuteEventStreamWithHooks accepted;
// the edge is taken from it without a further check than the assertion.
template <class Hooks>
KesSystemEventStreamPtr KesAction_RetimeAnimationGroupInTimeline::executeEventStreamWithHooks(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                              KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesSystemEventPtr press = stream->currentEvent();
    const auto edge = std::dynamic_pointer_cast<const KesGizmo_TimelineAnimationGroupEdge>(press->gizmo());
    KES_ASSERT(edge != nullptr, "[gizmo isKindOfClass: KesGizmo_TimelineAnimationGroupEdge.class]");
    const KesPoint3D p0 = press->pointerPosition();
    const KesModelPtr model = context->model();
    // Feedback is added to this saved list at every step, so the guides of one step vanish at the
    // next instead of piling up.
    const KesInterfaceArrayPtr saved = context->interfaces();
    // Built once, from the model at the press. Handles that move during the drag therefore do not
    // shift the magnets.
    const KesTimelineMagnets magnets = Hooks::magnetsForRetiming(Hooks::gizmosForModel(model), edge->animationGroupNavigator()->animationGroup().get(), context);
    const double tolerance = KesAction_MoveSelectionInTimeline::toleranceForTransformer(press->transformer().get());
    delegate.setInterfaces(KesInterfacesAfter(saved, {}, {edge->highlightedGizmo()}));

    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
    // The loop also ends when the stream yields no further event; that case is finished just like
    // a release.
    while (const KesSystemEventPtr event = stream->nextEventMatchingMask(mask)) {
        if (event->type() == KesSystemEventType_PointerUp) break;
        // Adds the pointer's travel to the edge's time, so the edge does not jump to the pointer.
        // With the edge at 2, a press at 2.1 and the pointer now at 2.6, t is 2.5.
        double t = edge->time() + (event->pointerPosition().x - p0.x);
        std::vector<KesInterfacePtr> feedback;
        if (!event->isShiftPressed()) {
            t = magnets.magnetTimeForTime(t, tolerance);
            // Checked after snapping, so a negative result of the snap is caught as well.
            if (t < 0) {
                feedback.push_back(KesInterface_TimelineGuide::interfaceAtTime(0));
                t = 0;
            }
            // Looked up with the final time, so a time raised to 0 still shows magnets lying at 0.
            if (const std::vector<KesObjectPtr> *found = magnets.magnetsForTime(t)) {
                for (const KesObjectPtr &object : *found) {
                    // Magnets that are neither keyframes nor group edges have no aligned copy here
                    // and show through the guide alone.
                    if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(object.get())) feedback.push_back(keyframe->alignedGizmo());
                    else if (const auto *other = dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(object.get())) feedback.push_back(other->alignedGizmo());
                }
                feedback.push_back(KesInterface_TimelineGuide::interfaceAtTime(t));
            }
        } else {
            // Scene time never goes below 0, snapping or not.
            t = std::max(t, 0.0);
        }
        feedback.push_back(edge->highlightedGizmoByOffsetingTime(t - edge->time()));
        // Retimes the model of the press, not the previous step's result. An edge dragged from 2
        // to 3 and on to 4 is stretched once, from 2 to 4, and rounding does not build up.
        const KesModelPtr retimed = Hooks::newModelByRetimingAnimationGroupEdge(*edge, t, model);
        delegate.setInterfaces(KesInterfacesAfter(saved, {&feedback}));
        delegate.setModel(retimed);
    }
    // Takes away the highlight and guides; the model of the last step stays set. Without any drag
    // event no model was set at all.
    delegate.setInterfaces(saved);
    delegate.registerUndoWithName(QStringLiteral("Retime Animation"));
    KesSendUsageEvent(Hooks::usageEventName());
    return delegate.updatedEventStream(stream);
}

// The template bodies live in this source file while the transition class calls them from another
// one, so its versions must be instantiated here or linking fails.
template bool KesAction_RetimeAnimationGroupInTimeline::canExecuteEventStreamWithHooks<KesAction_RetimeAnimationGroupInTransitionTimeline>(
    const KesSystemEventStreamPtr &, const KesContext *);
template KesSystemEventStreamPtr KesAction_RetimeAnimationGroupInTimeline::executeEventStreamWithHooks<KesAction_RetimeAnimationGroupInTransitionTimeline>(
    const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &);

bool KesAction_RetimeAnimationGroupInTimeline::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    return canExecuteEventStreamWithHooks<KesAction_RetimeAnimationGroupInTimeline>(stream, context);
}

KesSystemEventStreamPtr KesAction_RetimeAnimationGroupInTimeline::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                     KesActionDelegate &delegate)
{
    return executeEventStreamWithHooks<KesAction_RetimeAnimationGroupInTimeline>(stream, context, delegate);
}
