/*
 * Turns a press on the driver editor's playhead, line or ruler into a drag that rewrites the
 * master attribute's value. Both methods rely on masterOf, one to decide whether the press belongs
 * here and the other to find the attribute to change. Magnets and limits are gathered once; then
 * each event sends new interfaces and, where one results, a new model to the delegate, until the
 * saved interfaces come back and the undo step is named. The check has to pass before the drag
 * runs, because it is what guarantees a press, a handle and a master.
 */
#include "commands/timeline/KesAction_MovePlayheadInHookTimeline.h"

#include "animation/KesAttribute.h"
#include "animation/KesAttributeKind.h"
#include "commands/KesCommandInterfaces.h"
#include "commands/timeline/KesAction_MovePlayheadInTimeline.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "foundation/KesMath.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayhead.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayheadLine.h"
#include "timelines/core/gizmos/KesGizmo_HookRuler.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"
#include "timelines/core/layout/KesTimelineMagnets.h"
#include "values/KesNumber.h"

namespace {

// The master attribute of a driver playhead, line or ruler; nil for any other handle.
KesLayerAttributeNavigatorPtr masterOf(const KesPointerTarget *gizmo)
{
    // A nil handle fails all three casts as well, so a press that hit no handle is refused.
    if (const auto *head = dynamic_cast<const KesGizmo_HookPlayhead *>(gizmo)) return head->masterHookNavigator();
    if (const auto *line = dynamic_cast<const KesGizmo_HookPlayheadLine *>(gizmo)) return line->masterHookNavigator();
    if (const auto *ruler = dynamic_cast<const KesGizmo_HookRuler *>(gizmo)) return ruler->masterHookNavigator();
    return nullptr;
}

} // namespace

bool KesAction_MovePlayheadInHookTimeline::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !event->origin() || event->origin()->originKind() != KesSystemEventOriginKind_HookEditor) return false;
    return event->type() == KesSystemEventType_PointerDown && masterOf(event->gizmo().get()) != nullptr;
}

KesSystemEventStreamPtr KesAction_MovePlayheadInHookTimeline::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                 KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr press = stream->currentEvent();
    const KesPointerTargetPtr &gizmo = press->gizmo();
    const bool onRuler = dynamic_cast<const KesGizmo_HookRuler *>(gizmo.get()) != nullptr;
    const KesLayerAttributeNavigatorPtr master = masterOf(gizmo.get());
    KES_ASSERT(gizmo->isValidForModel(context->model().get()), "[eventStream.currentEvent.gizmo isValidForModel: context.model]");

    const KesTimeInterval interval = master->attribute()->allowedMasterHookInterval();
    const KesPoint3D p0 = press->pointerPosition();
    // On the ruler the value jumps to the pressed point; on the head or line it starts from the
    // current value, so grabbing the handle a little off centre causes no jump.
    const double start = onRuler ? p0.x : KesGizmo_HookPlayhead::masterValueInContext(*master, context);
    const KesInteractionSpaceTransformer *transformer = press->transformer().get();
    const double tolerance = KesAction_MovePlayheadInTimeline::toleranceForTransformer(transformer);
    KesTimelineMagnets magnets;
    if (press->origin())
        for (const KesPointerTargetPtr &target : press->origin()->gizmosForContext(context))
            if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(target.get())) magnets.addMagnet(target, keyframe->time());
    // The interval's ends attract like keyframes but carry no object, so the cast in the loop
    // skips them and they show no aligned copy.
    magnets.addMagnet(nullptr, interval.min);
    magnets.addMagnet(nullptr, interval.max);

    const KesInterfaceArrayPtr saved = context->interfaces();
    delegate.setInterfaces(KesInterfacesAfter(saved, {}, {KesInterface_Hint::hintForMovePlayheadWithModifierKeys(press->modifierKeysPressed())}));
    const cg::Rect visible = transformer ? transformer->modelRectForViewRect(transformer->interactionRect()) : cg::Rect();
    const KesAttributeKind kind = master->attribute()->kind();
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_Periodic;
    while (const KesSystemEventPtr event = stream->nextEventMatchingMask(mask)) {
        if (event->type() == KesSystemEventType_PointerUp) break;
        // Measured from the press, not from the last event, so rounding does not add up: with
        // start 20, a press at 22 and the pointer at 35, the value before rounding is 33.
        double v = KesAttributeRoundToDefaultStep(kind, start + (event->pointerPosition().x - p0.x));
        // Snapping follows rounding, so a keyframe that lies between two steps can still be hit
        // exactly.
        if (!event->isCommandPressed()) v = magnets.magnetTimeForTime(v, tolerance);
        if (transformer) v = KesClampTo(v, visible.minX(), visible.maxX());
        // Applied last, so the allowed interval wins where the visible part reaches past it.
        v = KesClampTo(v, interval.min, interval.max);
        std::vector<KesInterfacePtr> aligned;
        // Looked up with the final value, so a magnet that the clamps moved away from shows no
        // aligned copy.
        if (const std::vector<KesObjectPtr> *found = magnets.magnetsForTime(v))
            for (const KesObjectPtr &object : *found)
                if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(object.get())) aligned.push_back(keyframe->alignedGizmo());
        // Each step starts from the navigator taken at the press, so a new value replaces the
        // previous one. When no model comes back, the last one set stays.
        const KesModelPtr model = kes_cast<KesModel>(master->parentLayer()->adjustHookAttributeToValue(master->attribute()->name(), KesNumber::numberWithValue(v), *context));
        if (model) delegate.setModel(model);
        delegate.setInterfaces(
            KesInterfacesAfter(saved, {&aligned}, {KesInterface_Hint::hintForMovePlayheadWithModifierKeys(event->modifierKeysPressed())}));
    }
    delegate.setInterfaces(saved);
    delegate.registerUndoWithName(QStringLiteral("Change Driver Value"));
    KesSendUsageEvent(QStringLiteral("move_playhead_in_hook_timeline"));
    return nullptr;
}
