/*
 * Moves one colour stop along its gradient while the pointer is down. The press chooses the stop
 * and records its position, the gradient and the interfaces on screen. Each drag event offsets
 * that position by the pointer's movement, converts it to a location on the gradient and moves the
 * stop within the recorded gradient. Model, selected index, highlighted stop and cursor are then
 * updated together, because the stop may have passed a neighbour.
 */
#include "commands/gradients/KesAction_MoveGradientStop.h"

#include "commands/KesCommandInterfaces.h"
#include "commands/gradients/KesGradientCommandSupport.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesMath.h"
#include "geometry/KesMagneticField.h"
#include "handles/KesGizmo_Gradient.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

namespace {
// Every kind of magnet line.
constexpr KesMagnetLineKind kStopAllLineKinds = static_cast<KesMagnetLineKind>(63);
} // namespace

bool KesAction_MoveGradientStop::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return kes_gradient_commands::isPressOnGradientHandle(stream, typeid(KesGizmo_Gradient));
}

KesSystemEventStreamPtr KesAction_MoveGradientStop::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                       KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesSystemEventPtr press = stream->currentEvent();
    const auto gizmo = std::dynamic_pointer_cast<const KesGizmo_Gradient>(press->gizmo());
    KES_ASSERT_CLASS(gizmo, KesGizmo_Gradient, "KesGizmo_Gradient");
    const KesLayerNavigatorPtr navigator = gizmo->layerNavigator();
    const KesPoint3D P0 = press->pointerPosition();
    // A layer seen edge-on: nothing to drag along.
    if (KesPoint3DIsBad(navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(P0, start))) return nullptr;

    // Nothing has been sent to the delegate up to here, so the early return above leaves model,
    // settings and interfaces untouched.
    const std::size_t i0 = gizmo->closestStopToPositionInModelSpace(P0, &start);
    delegate.setSettings(start.settings()->replacingSelectedGradientStop(i0));
    // Position of the stop itself. Pointer movement is added to it, so a press slightly beside the
    // stop does not make it jump.
    const KesPoint2D S = gizmo->positionOfColorStopInModelSpace(i0, &start);
    const KesInterfaceArrayPtr I0 = start.interfaces();
    delegate.setInterfaces(KesInterfacesAfter(I0, {}, {gizmo->gizmoWithHighlightedIndex(static_cast<long>(i0)), gizmo->cursorForIndex(i0, &start)}));
    const bool angular = gizmo->paintGradient()->gradientKind() == KesGradientKind_Angular;
    // Only an angular gradient gets a magnetic field. For the other kinds the pointer is null, and
    // the drag runs without snapping or guides.
    const KesMagneticFieldPtr field =
        angular ? KesMagneticField::magneticFieldForAngularGradientStopsInLayerNavigator(navigator, gizmo->attributePrefix(), press->transformer(), &start)
                : nullptr;
    // The gradient before the drag, reused by each step. Passing a neighbour and coming back
    // therefore restores the original order.
    const KesGradientPtr pressed = gizmo->gradientInContext(&start);

    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
    for (KesSystemEventPtr event = stream->nextEventMatchingMask(mask); event && event->type() != KesSystemEventType_PointerUp;
         event = stream->nextEventMatchingMask(mask)) {
        const KesPoint3D P = stream->currentEvent()->pointerPosition();
        // With the stop at (40, 10), a press at (42, 10) and the pointer at (62, 10), the target
        // is (60, 10).
        KesPoint3D T{S.x + P.x - P0.x, S.y + P.y - P0.y, P.z - P0.z};
        std::vector<KesInterfacePtr> guides;
        if (field)
            T = field->magnetizedPoint(T, kStopAllLineKinds, &guides,
                                       event->isShiftPressed() ? KesMagnetSettings(KesMagnetSettings_Limiting) : KesMagnetSettings(0),
                                       start.settings()->snapSettings());
        const double x = gizmo->locationFromPositionInRootParentSpace(T, &start);
        // A position that gives no usable location is dropped before it can get into the gradient,
        // and the last good step stays visible.
        if (!KesIsReal(x)) continue;
        // Receives the stop's index after the move. With stops at 0, 0.5 and 1, dragging the first
        // one to 0.7 puts it between the other two, so k becomes 1 while i0 stays 0.
        std::size_t k = i0;
        const KesGradientPtr moved = pressed->movingColorAtIndex(i0, x, &k);
        const KesModelPtr model = kes_cast<KesModel>(navigator->adjustGradient(moved, gizmo->attributePrefix(), start));
        KES_ASSERT(model != nullptr, "model != nil");
        delegate.setModel(model);
        const auto updated = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator->equivalentNavigatorWithNewRootObject(model));
        const KesContextPtr now = start.replacingModel(model);
        // The selection has to follow k. With i0 the inspector would point at a neighbour once the
        // stops have changed places.
        delegate.setSettings(start.settings()->replacingSelectedGradientStop(k));
        // Highlight and cursor are asked for index k as well, and on the new model, so they match
        // the stop under the pointer.
        const auto dragged = updated ? gizmo->draggedGizmoWithLayerNavigator(updated, static_cast<long>(k)) : nullptr;
        delegate.setInterfaces(KesInterfacesAfter(I0, {&guides}, {dragged, dragged ? dragged->cursorForIndex(k, now.get()) : nullptr}));
    }
    delegate.setInterfaces(I0);
    delegate.registerUndoWithName(QStringLiteral("Edit Gradient"));
    KesSendUsageEvent(QStringLiteral("move_gradient_stop"));
    return delegate.updatedEventStream(stream);
}
