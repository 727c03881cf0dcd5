/*
 * Runs the drag of one gradient point handle from press to release. The press fixes the reference
 * values: the handle's position, the shape bounds, the magnets and the interfaces on screen. Each
 * drag event turns the pointer into a snapped position, casts it onto the layer's plane, makes it
 * relative to the bounds and lets the navigator build a new model from the starting context. The
 * handle and the guides are redrawn for that model, and the loop ends at the release or when the
 * stream runs out.
 */
#include "commands/gradients/KesAction_MoveGradientPoint.h"

#include "commands/KesCommandInterfaces.h"
#include "commands/gradients/KesGradientCommandSupport.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"
#include "geometry/KesMagneticField.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_MoveGradientPoint::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return kes_gradient_commands::isPressOnGradientHandle(stream, typeid(KesGizmo_GradientPoint));
}

void KesAction_MoveGradientPoint::updateSelectedGradientStopForGizmo(const KesGizmo_GradientPoint &gizmo, const KesContext &context,
                                                                     KesActionDelegate &delegate)
{
    // A negative answer means that no stop lies on this point. It is tested before the cast to
    // unsigned, and the current selection then stays as it is.
    const long stop = gizmo.stopOverPointInContext(&context);
    if (stop >= 0) delegate.setSettings(context.settings()->replacingSelectedGradientStop(static_cast<std::uint64_t>(stop)));
}

KesSystemEventStreamPtr KesAction_MoveGradientPoint::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                        KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesSystemEventPtr press = stream->currentEvent();
    const auto gizmo = std::dynamic_pointer_cast<const KesGizmo_GradientPoint>(press->gizmo());
    KES_ASSERT_CLASS(gizmo, KesGizmo_GradientPoint, "KesGizmo_GradientPoint");
    const KesLayerNavigatorPtr navigator = gizmo->layerNavigator();
    const KesPoint3D P0 = press->pointerPosition();
    const KesInterfaceArrayPtr I0 = start.interfaces();
    const auto closedHand = KesInterface_Cursor::interfaceWithCursorClosedHand();
    delegate.setInterfaces(KesInterfacesAfter(I0, {}, {gizmo->highlightedGizmo(), closedHand}));

    // Built once, from the context of the press, so the magnets do not shift while the drag
    // changes the model.
    const KesMagneticFieldPtr field = KesMagneticField::magneticFieldForMovingGradientPointInLayerNavigator(navigator, press->transformer(), &start);
    updateSelectedGradientStopForGizmo(*gizmo, start, delegate);
    // The handle's own position, not the pointer's, is the base of the movement, which keeps the
    // distance between the two at the press.
    const KesPoint3D at = gizmo->positionInModelSpaceInContext(&start);
    const KesPoint2D S{at.x, at.y};
    // The bounds of the press serve every step, so all relative positions of one drag refer to the
    // same rectangle.
    const cg::Rect bounds = gizmo->shapeBoundsInContext(&start);

    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
    for (KesSystemEventPtr event = stream->nextEventMatchingMask(mask); event && event->type() != KesSystemEventType_PointerUp;
         event = stream->nextEventMatchingMask(mask)) {
        const KesPoint3D P = stream->currentEvent()->pointerPosition();
        const KesMagnetSettings flags = event->isCommandPressed() ? KesMagnetSettings(0) : KesMagnetSettings(KesMagnetSettings_Guides);
        std::vector<KesInterfacePtr> guides;
        // Q takes the place of the pointer position and is applied as an offset from P0. With S at
        // (100, 50), a press at (103, 52) and an unsnapped pointer at (123, 52), the handle goes
        // to (120, 50). Without a field the raw pointer position is used.
        const KesPoint3D Q = field ? field->magnetizedPositionWhenMovingPoint(S, P0, P, &guides, flags, start.settings()->snapSettings()) : P;
        const KesPoint3D moved{S.x + Q.x - P0.x, S.y + Q.y - P0.y, Q.z - P0.z};
        const KesPoint3D L = navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(moved, start);
        // NaN coordinates of a missed plane are not written by the navigator.
        const KesRelativePoint R = KesRelativePointFromPointInRect({L.x, L.y}, bounds);
        KesObjectPtr result;
        // The handle's type decides which of the gradient's points is written. Each branch starts
        // from the context of the press, so the other points keep the values they had there.
        switch (gizmo->pointType()) {
        case KesGradientPointType_Start: result = navigator->adjustGradientStartPoint(R, gizmo->attributePrefix(), start); break;
        case KesGradientPointType_End: result = navigator->adjustGradientEndPoint(R, gizmo->attributePrefix(), start); break;
        case KesGradientPointType_Center: result = navigator->adjustGradientCenterPoint(R, gizmo->attributePrefix(), start); break;
        }
        const KesModelPtr model = kes_cast<KesModel>(result);
        KES_ASSERT(model != nullptr, "model != nil");
        delegate.setModel(model);
        // The new model needs its own navigator, since a handle made from the old one would be
        // drawn where the drag began.
        const auto updated = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator->equivalentNavigatorWithNewRootObject(model));
        const auto shown = updated ? KesGizmo_GradientPoint::gizmoWithLayerNavigator(updated, gizmo->pointType(), gizmo->attributePrefix()) : nullptr;
        // The guide list is local to the step, so lines from an earlier snap vanish as soon as the
        // pointer leaves them.
        delegate.setInterfaces(KesInterfacesAfter(I0, {&guides}, {shown ? shown->highlightedGizmo() : nullptr, closedHand}));
    }
    // Removes the highlighted handle, the closed hand and the last guides in one go.
    delegate.setInterfaces(I0);
    delegate.registerUndoWithName(QStringLiteral("Edit Gradient"));
    KesSendUsageEvent(QStringLiteral("move_gradient_point"));
    return delegate.updatedEventStream(stream);
}
