/*
 * Runs the playhead drag for both the animation and the transition timeline, taking the parts that
 * differ from a Hooks class at compile time. The handle list supplies the magnets and the playhead
 * to highlight; the press sets a time at once, and each drag event turns the pointer's x into a
 * snapped and clamped one. Times travel to the delegate in new settings for the edited scene,
 * while the hint, the highlighted head and the aligned copies go out as interfaces. The model is
 * only read.
 */
#include "commands/timeline/KesAction_MovePlayheadInTimeline.h"

#include "commands/KesCommandInterfaces.h"
#include "commands/timeline/KesAction_MovePlayheadInTransitionTimeline.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "foundation/KesMath.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"
#include "timelines/core/gizmos/KesGizmo_Ruler.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayheadLine.h"
#include "timelines/core/layout/KesTimelineMagnets.h"

#include <algorithm>
#include <cmath>

namespace {

// The aligned copy of a magnet object, when it has one.
KesInterfacePtr alignedGizmoOf(const KesObjectPtr &object)
{
    if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(object.get())) return keyframe->alignedGizmo();
    if (const auto *edge = dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(object.get())) return edge->alignedGizmo();
    return nullptr;
}

} // namespace

// Without a model or an edited scene the list is empty, so a drag would find no playhead in it.
std::vector<KesObjectPtr> KesAction_MovePlayheadInTimeline::gizmosForModel(const KesModelPtr &model)
{
    const KesSceneNavigatorPtr scene = model ? KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene() : nullptr;
    if (!scene) return {};
    const std::vector<KesInterfacePtr> gizmos = animationTimelineGizmos(scene);
    return std::vector<KesObjectPtr>(gizmos.begin(), gizmos.end());
}

double KesAction_MovePlayheadInTimeline::toleranceForTransformer(const KesInteractionSpaceTransformer *transformer)
{
    if (!transformer) return 0;
    // Subtracting two converted points cancels any scroll offset and leaves the scale: at 300 view
    // points per second the result is 0.05. The absolute value keeps it positive if the axis is
    // mirrored.
    return std::fabs(transformer->modelPointForViewPoint({0, 0, 0}).x - transformer->modelPointForViewPoint({15, 0, 0}).x);
}

// Hooks is used as a type, not through an object, so a class that hides originKind has its own
// version called although nothing is virtual.
template <class Hooks>
bool KesAction_MovePlayheadInTimeline::canExecuteEventStreamWithHooks(const KesSystemEventStreamPtr &stream)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !event->origin() || event->origin()->originKind() != Hooks::originKind()) return false;
    if (event->type() != KesSystemEventType_PointerDown) return false;
    const KesPointerTarget *gizmo = event->gizmo().get();
    return dynamic_cast<const KesGizmo_TimelinePlayhead *>(gizmo) || dynamic_cast<const KesGizmo_TimelinePlayheadLine *>(gizmo) ||
           dynamic_cast<const KesGizmo_Ruler *>(gizmo);
}

template <class Hooks>
KesSystemEventStreamPtr KesAction_MovePlayheadInTimeline::executeEventStreamWithHooks(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                      KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() && context->settings(), "context != nil");
    const KesSystemEventPtr press = stream->currentEvent();
    const KesPoint3D p0 = press->pointerPosition();

    // 1–2. The magnets and the playhead (the last one listed).
    KesTimelineMagnets magnets;
    // Held by shared pointer because the handle list lives only as long as the loop below, while
    // the highlighted copy is asked for again on each drag event.
    std::shared_ptr<const KesGizmo_TimelinePlayhead> playhead;
    for (const KesObjectPtr &gizmo : Hooks::gizmosForModel(context->model())) {
        if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(gizmo.get())) magnets.addMagnet(gizmo, keyframe->time());
        else if (const auto *edge = dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(gizmo.get())) magnets.addMagnet(gizmo, edge->time());
        // Tested apart from the magnets: the playhead is what moves, so it must not attract
        // itself.
        if (auto found = std::dynamic_pointer_cast<const KesGizmo_TimelinePlayhead>(gizmo)) playhead = std::move(found);
    }
    KES_ASSERT(playhead != nullptr, "playhead != nil");
    const KesInteractionSpaceTransformer *transformer = press->transformer().get();
    const double tolerance = toleranceForTransformer(transformer);
    const KesScenePtr &editedScene = context->model()->editedScene();
    KES_ASSERT(editedScene != nullptr, "model.editedScene != nil");
    const QString sceneName = editedScene->name();

    // 3. The press moves the playhead at once.
    KesModelSettingsPtr settings = context->settings()->replacingTime(std::max(p0.x, 0.0), sceneName);
    delegate.setSettings(settings);
    const KesInterfaceArrayPtr saved = context->interfaces();
    delegate.setInterfaces(
        KesInterfacesAfter(saved, {}, {KesInterface_Hint::hintForMovePlayheadWithModifierKeys(press->modifierKeysPressed()), playhead->highlightedGizmo()}));

    const cg::Rect visible = transformer ? transformer->modelRectForViewRect(transformer->interactionRect()) : cg::Rect();
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
    while (const KesSystemEventPtr event = stream->nextEventMatchingMask(mask)) {
        if (event->type() == KesSystemEventType_PointerUp) break;
        double t = event->pointerPosition().x;
        // The magnet is applied before the limits, so one outside them cannot pull the time out:
        // with the visible part from 2 to 6, a magnet at 1.9 ends as 2.
        if (!event->isCommandPressed()) t = magnets.magnetTimeForTime(t, tolerance);
        t = std::max(0.0, t);
        if (transformer) t = KesClampTo(t, visible.minX(), visible.maxX());
        settings = settings->replacingTime(t, sceneName);
        std::vector<KesInterfacePtr> aligned;
        // Asked with the clamped time, so aligned copies appear only for magnets at the place the
        // playhead ends up.
        if (const std::vector<KesObjectPtr> *found = magnets.magnetsForTime(t))
            for (const KesObjectPtr &object : *found)
                if (KesInterfacePtr copy = alignedGizmoOf(object)) aligned.push_back(std::move(copy));
        delegate.setInterfaces(KesInterfacesAfter(
            saved, {&aligned}, {KesInterface_Hint::hintForMovePlayheadWithModifierKeys(event->modifierKeysPressed()), playhead->highlightedGizmo()}));
        // Type 4 goes into the copy handed out, not into the local settings, which carry the time
        // from step to step.
        delegate.setSettings(settings->replacingRunloopType(4));
    }
    // Reached after a plain click and after a stream that simply ends, too; the last time set is
    // kept.
    delegate.setSettings(settings->replacingRunloopType(0));
    delegate.setInterfaces(saved);
    KesSendUsageEvent(Hooks::usageEventName());
    return nullptr;
}

// The header only declares the templates, so the versions the transition action calls are
// instantiated here; without them its calls would not link.
template bool KesAction_MovePlayheadInTimeline::canExecuteEventStreamWithHooks<KesAction_MovePlayheadInTransitionTimeline>(const KesSystemEventStreamPtr &);
template KesSystemEventStreamPtr KesAction_MovePlayheadInTimeline::executeEventStreamWithHooks<KesAction_MovePlayheadInTransitionTimeline>(
    const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &);

bool KesAction_MovePlayheadInTimeline::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return canExecuteEventStreamWithHooks<KesAction_MovePlayheadInTimeline>(stream);
}

KesSystemEventStreamPtr KesAction_MovePlayheadInTimeline::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                             KesActionDelegate &delegate)
{
    return executeEventStreamWithHooks<KesAction_MovePlayheadInTimeline>(stream, context, delegate);
}
