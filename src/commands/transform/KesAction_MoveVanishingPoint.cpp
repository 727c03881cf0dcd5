/*
 * Runs the drag that moves a perspective scene's vanishing point. The press on the perspective
 * handle fixes a reference point on the root layer and the interfaces to put back; each later drag
 * event is snapped, cast onto the same layer and turned into an offset from that reference.
 * Navigator and context stay those of the press for the whole loop, so steps replace one another
 * and do not add up. The delegate gets a model and interfaces for each accepted step, then one
 * undo name at the end.
 */
#include "commands/transform/KesAction_MoveVanishingPoint.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesGeometry3D.h"
#include "geometry/KesMagneticField.h"
#include "handles/KesGizmo_Perspective.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

KesMagnetSettings KesAction_MoveVanishingPoint::magnetSettingsWithModifierKeys(std::uint64_t modifierKeys)
{
    // Bit 20 is the Command key: while it is held the field gets no magnets at all.
    return (modifierKeys & (1u << 20)) ? KesMagnetSettings{0} : KesMagnetSettings{KesMagnetSettings_Guides};
}

bool KesAction_MoveVanishingPoint::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context) return false;
    // An event without an origin counts as Other and so is refused by the next test.
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor && kind != KesSystemEventOriginKind_SceneTransitionEditor) return false;
    return event->type() == KesSystemEventType_PointerDown && kes_isKind<KesGizmo_Perspective>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_MoveVanishingPoint::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                         KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesSystemEventPtr press = stream->currentEvent();
    const auto gizmo = std::dynamic_pointer_cast<const KesGizmo_Perspective>(press->gizmo());
    KES_ASSERT_CLASS(gizmo, KesGizmo_Perspective, "KesGizmo_Perspective");
    const KesLayerNavigatorPtr N = gizmo->layerNavigator();
    KES_ASSERT(N && N->layer()->kind() == KesLayerKind_Root, "navigator.layer.kind == KesLayerKind_Root");
    const KesPoint3D P0 = press->pointerPosition();
    // A ray parallel to the scene's plane places no point: the press does nothing.
    const KesPoint3D X0 = N->intersectionPointWithRayCastThroughRootParentSpacePoint(P0, start);
    // This must stay ahead of the first delegate call: leaving here needs no interfaces restored
    // and registers no undo step.
    if (KesPoint3DIsBad(X0)) return nullptr;

    const KesInterfaceArrayPtr I0 = start.interfaces();
    delegate.setInterfaces(KesInterfacesAfter(I0, {}, {gizmo->highlightedGizmo()}));
    const KesMagneticFieldPtr field = KesMagneticField::magneticFieldForMovingVanishingPointOfLayerNavigator(N, press->transformer(), &start);
    const KesPoint2D V = gizmo->vanishingPointInModelSpaceInContext(start);
    const KesSnapSettings snapSettings = start.settings() ? start.settings()->snapSettings() : KesSnapSettings_Default;

    std::vector<KesInterfacePtr> guides;
    // Modifier changes are not in the mask, so pressing or releasing Command takes effect with the
    // next drag event.
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
    while (const KesSystemEventPtr event = stream->nextEventMatchingMask(mask)) {
        if (event->type() == KesSystemEventType_PointerUp) break;
        guides.clear();
        // The result is used as a pointer position, not as the vanishing point itself: it is cast
        // onto the layer just as P0 was, which makes X and X0 comparable.
        const KesPoint3D P = field->magnetizedPositionWhenMovingPoint(V, P0, event->pointerPosition(), &guides,
                                                                      magnetSettingsWithModifierKeys(event->modifierKeysPressed()), snapSettings);
        const KesPoint3D X = N->intersectionPointWithRayCastThroughRootParentSpacePoint(P, start);
        if (KesPoint3DIsBad(X)) continue;
        // The offset is the whole way from the press, applied to the press's model. With X0.x =
        // 100, steps at 110 and then 125 move the point by 10 and then by 25, not by 35.
        const KesModelPtr model = kes_cast<KesModel>(N->moveVanishingPointBy({X.x - X0.x, X.y - X0.y, X.z - X0.z}, start));
        if (!model) continue;
        delegate.setModel(model);
        KesInterfacePtr marker;
        // The marker has to come from the new model's navigator, as N still describes the scene
        // before the move.
        if (const auto moved = std::dynamic_pointer_cast<const KesLayerNavigator>(N->equivalentNavigatorWithNewRootObject(model)))
            marker = KesGizmo_Perspective::gizmoWithLayerNavigator(moved)->highlightedGizmo();
        delegate.setInterfaces(KesInterfacesAfter(I0, {&guides}, {marker}));
    }
    delegate.setInterfaces(I0);
    delegate.registerUndoWithName(QStringLiteral("Move Vanishing Point"));
    KesSendUsageEvent(QStringLiteral("move_vanishing_point"));
    return delegate.updatedEventStream(stream);
}
