/*
 * Turns a press on a gradient's radius handle into a drag that rewrites the radius of that
 * gradient. The press test admits the event, then the execute method pulls pointer events from the
 * stream until the pointer goes up or the stream ends. Each drag event derives a complete new
 * model from the context of the press, shows it through the delegate and redraws the handle on top
 * of the interfaces that were present at the start. After the loop those interfaces are put back
 * and the undo step is registered.
 */
#include "commands/gradients/KesAction_ChangeGradientRadius.h"

#include "commands/KesCommandInterfaces.h"
#include "commands/gradients/KesGradientCommandSupport.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesMath.h"
#include "handles/KesGizmo_GradientRadius.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_ChangeGradientRadius::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return kes_gradient_commands::isPressOnGradientHandle(stream, typeid(KesGizmo_GradientRadius));
}

KesSystemEventStreamPtr KesAction_ChangeGradientRadius::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                           KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesSystemEventPtr press = stream->currentEvent();
    const auto gizmo = std::dynamic_pointer_cast<const KesGizmo_GradientRadius>(press->gizmo());
    KES_ASSERT_CLASS(gizmo, KesGizmo_GradientRadius, "KesGizmo_GradientRadius");
    const KesLayerNavigatorPtr navigator = gizmo->layerNavigator();
    const KesPoint3D P0 = press->pointerPosition();
    const KesPoint2D A = gizmo->positionOnGizmoNearPoint({P0.x, P0.y}, &start, press->transformer().get());
    // Offset from the pointer to the circle point that was grabbed, kept for the whole drag so
    // that the radius does not jump on the first move. Pressed at (10, 0, 0) with the circle point
    // at (12, 0), it is (2, 0, 0), and a drag to (30, 0, 0) aims at (32, 0, 0).
    const KesVector3D grab{A.x - P0.x, A.y - P0.y, -P0.z};
    const KesInterfaceArrayPtr I0 = start.interfaces();
    delegate.setInterfaces(KesInterfacesAfter(I0, {}, {gizmo->highlightedGizmo()}));
    // Both tests are needed: a stop must lie on the handle's point, and the press must have hit
    // that point and not another part of the circle.
    if (gizmo->stopOverPointInContext(&start) >= 0 && gizmo->gizmoPointContainsPoint(P0, &start, press->transformer().get())) {
        const KesGradientPtr gradient = gizmo->gradientInContext(&start);
        // The count test above keeps the unsigned count() - 1 from wrapping around on an empty
        // gradient.
        if (gradient && gradient->count() > 0) delegate.setSettings(start.settings()->replacingSelectedGradientStop(gradient->count() - 1));
    }

    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
    for (KesSystemEventPtr event = stream->nextEventMatchingMask(mask); event && event->type() != KesSystemEventType_PointerUp;
         event = stream->nextEventMatchingMask(mask)) {
        const KesPoint3D P = stream->currentEvent()->pointerPosition();
        const KesPoint3D T{P.x + grab.x, P.y + grab.y, P.z + grab.z};
        const KesPoint3D L = navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(T, start);
        const double r = gizmo->radiusForPointInLayerSpace({L.x, L.y}, &start);
        // A layer seen edge-on gives no radius for this step.
        if (!KesIsReal(r)) continue;
        // Computed from the context of the press, not from the model shown last, so steps do not
        // add up and a skipped step simply leaves the previous one on screen.
        const KesModelPtr model = kes_cast<KesModel>(navigator->adjustGradientRadius(r, gizmo->attributePrefix(), start));
        KES_ASSERT(model != nullptr, "model != nil");
        delegate.setModel(model);
        // The pressed gizmo still refers to the old model, so the handle is rebuilt on a navigator
        // into the new one before it is shown.
        const auto updated = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator->equivalentNavigatorWithNewRootObject(model));
        const KesContextPtr now = start.replacingModel(model);
        const auto shown = updated ? KesGizmo_GradientRadius::gizmoWithLayerNavigator(updated, gizmo->attributePrefix()) : nullptr;
        delegate.setInterfaces(KesInterfacesAfter(
            I0, {}, {shown ? shown->highlightedGizmo() : nullptr, shown ? shown->resizingCursorForPointerPosition(T, now.get()) : nullptr}));
    }
    delegate.setInterfaces(I0);
    delegate.registerUndoWithName(QStringLiteral("Edit Gradient"));
    KesSendUsageEvent(QStringLiteral("change_gradient_radius"));
    return delegate.updatedEventStream(stream);
}
