/*
 * Drags a layer's anchor with the select tool, from the press on its handle to the release.
 * Execution runs its own loop over the stream: each drag position is snapped by a magnetic field,
 * cast onto the layer and turned into an offset from the press. Every step is computed from the
 * starting context and navigator, never from the previous step's model. The guides shown on the
 * way are temporary, and the undo step is registered once, after the loop.
 */
#include "commands/transform/KesAction_MoveLayerAnchor.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "geometry/KesMagneticField.h"
#include "handles/KesGizmo_LayerAnchor.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesDynamicType.h"

bool KesAction_MoveLayerAnchor::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings()) return false;
    // An event without an origin counts as Other and is refused by the next line.
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor && kind != KesSystemEventOriginKind_SceneTransitionEditor) return false;
    // The very class, not a kind of it.
    return event->type() == KesSystemEventType_PointerDown && context->settings()->tool() == KesTool_Select && event->gizmo() &&
           KesDynamicType(event->gizmo()) == typeid(KesGizmo_LayerAnchor);
}

KesSystemEventStreamPtr KesAction_MoveLayerAnchor::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                      KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const auto gizmo = std::dynamic_pointer_cast<const KesGizmo_LayerAnchor>(stream->currentEvent()->gizmo());
    KES_ASSERT_CLASS(gizmo, KesGizmo_LayerAnchor, "KesGizmo_LayerAnchor");
    const KesLayerNavigatorPtr navigator = gizmo->layerNavigator();
    const KesSystemEventPtr press = stream->currentEvent();
    // Taken from the press and kept for the whole drag; 1 when the press has no transformer.
    const double flatness = press->transformer() ? press->transformer()->flatnessScale() : 1;
    const KesPoint3D pressPosition = press->pointerPosition();
    const KesPoint3D startPoint = navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(pressPosition, start);
    // The ray through the press gives no usable point on the layer, so there is nothing to measure
    // offsets from. The walk ends before the model is touched, with no undo step.
    if (KesPoint3DIsBad(startPoint)) return nullptr;

    // The interfaces shown before the drag. Each step puts its guides on top of these, so the
    // guides of earlier steps don't pile up.
    const KesInterfaceArrayPtr I0 = start.interfaces();
    const KesMagneticFieldPtr field = KesMagneticField::magneticFieldForMovingAnchorOfLayerNavigator(navigator, press->transformer(), &start);
    // The anchor's own position, which can differ from where the pointer took hold of the handle.
    // Snapping gets both points, and the pointer's current one.
    const KesPoint3D moving = gizmo->positionInModelSpaceInContext(start);
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
    // The loop ends at the release or when the stream runs out; both go on to the cleanup and the
    // undo step. The release itself moves nothing, so the last drag decides the result.
    for (KesSystemEventPtr event = stream->nextEventMatchingMask(mask); event && event->type() != KesSystemEventType_PointerUp;
         event = stream->nextEventMatchingMask(mask)) {
        const KesPoint3D p = stream->currentEvent()->pointerPosition();
        // Read from each event, so the keys can change during the drag: guides attract unless
        // Command is held, the grid only while Control is held. With Command alone the flags stay
        // 0.
        KesMagnetSettings flags = 0;
        if (!event->isCommandPressed()) flags |= KesMagnetSettings_Guides;
        if (event->isControlPressed()) flags |= KesMagnetSettings_Grid;
        std::vector<KesInterfacePtr> guides;
        const KesPoint3D snapped = field ? field->magnetizedPositionWhenMovingPoint({moving.x, moving.y}, pressPosition, p, &guides, flags,
                                                                                     start.settings()->snapSettings())
                                         : p;
        const KesPoint3D end = navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(snapped, start);
        // A position that can't be cast onto the layer is passed over, and the model of the last
        // good step stays.
        if (KesPoint3DIsBad(end)) continue;
        // The whole way since the press, not since the last step. As the navigator still stands on
        // the starting model, drags to 10 and then 15 units from the press give offsets 10 and 15,
        // not a sum of 25.
        const KesVector3D offset{end.x - startPoint.x, end.y - startPoint.y, end.z - startPoint.z};
        delegate.setModel(kes_cast<KesModel>(navigator->moveUniversalAnchorWhileKeepingPositionBy(offset, start, flatness)));
        delegate.setInterfaces(KesInterfacesAfter(I0, {&guides}));
    }
    // Takes the last step's guides away again.
    delegate.setInterfaces(I0);
    // The navigator is the one from the press, so the name comes from the layer as it was before
    // the drag.
    delegate.registerUndoWithName(QStringLiteral("Move %1 Anchor").arg(navigator->layer()->displayName()));
    KesSendUsageEvent(QStringLiteral("move_layer_anchor"));
    return nullptr;
}
