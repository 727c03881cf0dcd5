/*
 * Rotates one layer or a multiple selection, from the rotate handle or from a corner resize handle
 * pressed with Command. The press may first move a layer's anchor to its centre, and everything
 * after that is measured in the resulting context. Each event gives an angle about a fixed pivot
 * in the layer's plane, unwrapped against the previous angle so that full turns count. That
 * running angle is the one measurement carried from step to step; models are still built from the
 * press's navigator. A click puts the starting model back, a drag registers one undo step.
 */
#include "commands/transform/KesAction_RotateLayer.h"

#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "foundation/KesMath.h"
#include "geometry/KesMagneticField.h"
#include "handles/KesGizmo_AddEvent.h"
#include "handles/KesGizmo_LayerResize.h"
#include "handles/KesGizmo_LayerRotate.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "values/KesNumber.h"

#include <cmath>

namespace {

// The bit of the inspector's Transform section in the settings' open sections.
constexpr std::uint64_t kRotateTransformSectionBit = 1u << 1;
// Every kind of magnet line.
constexpr KesMagnetLineKind kRotateAllLineKinds = static_cast<KesMagnetLineKind>(0x3F);

// Shifted by 90 so that a point in the 90° direction from the pivot reads as 0. A direction of 120
// gives 30, and one of 30 gives -60, which infiniteAngleForOldAngle later wraps to 300.
double rotateAngleFromPivot(KesPoint3D pivot, KesPoint3D point) { return KesVector2DAngle({point.x - pivot.x, point.y - pivot.y}) - 90; }

KesInterfaceArrayPtr rotateInterfaces(const KesInterfaceArrayPtr &base, std::initializer_list<KesInterfacePtr> added,
                                      const std::vector<KesInterfacePtr> &guides)
{
    // Works on a copy, as the base list is shared and is needed unchanged to restore the
    // interfaces. Null entries are dropped, so callers may pass a handle they could not build.
    auto list = std::make_shared<std::vector<KesInterfacePtr>>(base ? *base : std::vector<KesInterfacePtr>{});
    for (const KesInterfacePtr &interface : added)
        if (interface) list->push_back(interface);
    list->insert(list->end(), guides.begin(), guides.end());
    return list;
}

} // namespace

double KesAction_RotateLayer::infiniteAngleForOldAngle(double oldAngle, double newAngle)
{
    // Finds the turn of newAngle that lies closest to oldAngle. From 350 to 10 the candidates are
    // 10, 370 and -350, and 370 wins, being 20 away; from 370 to 350 they are 710, 1070 and 350,
    // and 350 wins. Without this, crossing 0 would throw the layer back by a full turn.
    if (newAngle < 0) newAngle += 360;
    const double base = KesFloorToMultiple(oldAngle, 360);
    const double same = base + newAngle, above = same + 360, below = same - 360;
    const double dSame = std::abs(same - oldAngle), dAbove = std::abs(above - oldAngle), dBelow = std::abs(below - oldAngle);
    // The comparisons are strict, so a tie stays with the candidate in the current turn: from 0 to
    // 180 gives 180, not -180.
    if (dBelow < dSame && dBelow < dAbove) return below;
    if (dAbove < dSame && dAbove < dBelow) return above;
    return same;
}

bool KesAction_RotateLayer::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings()) return false;
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor && kind != KesSystemEventOriginKind_SceneTransitionEditor) return false;
    if (event->type() != KesSystemEventType_PointerDown || context->settings()->tool() != KesTool_Select) return false;
    if (kes_isKind<KesGizmo_LayerRotate>(event->gizmo().get())) return true;
    const auto *resize = dynamic_cast<const KesGizmo_LayerResize *>(event->gizmo().get());
    // Edges are refused even with Command; only a corner handle can turn the layer.
    return resize && resize->isCorner() && event->isCommandPressed();
}

KesSystemEventStreamPtr KesAction_RotateLayer::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                  KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    KesSystemEventPtr event = stream->currentEvent();
    const KesInterfaceArrayPtr I0 = context->interfaces();
    const KesModelPtr startModel = context->model();
    KesInterfacePtr gizmo = event->gizmo();
    auto resize = std::dynamic_pointer_cast<const KesGizmo_LayerResize>(gizmo);
    auto rotate = std::dynamic_pointer_cast<const KesGizmo_LayerRotate>(gizmo);
    const bool isMultiple = kes_isKind<KesGizmo_LayerRotate_Multiple>(gizmo.get()) || kes_isKind<KesGizmo_LayerResize_Multiple>(gizmo.get());
    // NaN stands for a press that was not on a corner; the value is passed on to the magnetic
    // field below.
    const KesRectPoint corner = resize ? resize->rectPoint() : KesRectPoint{NAN, NAN};
    // Relies on canExecuteEventStream having accepted the press: if the handle is not a resize
    // handle, it must be a rotate handle.
    KesLayerNavigatorPtr navigator = resize ? resize->layerNavigator() : rotate->layerNavigator();
    KesContextPtr current = std::static_pointer_cast<const KesContext>(context->shared_from_this());
    const double flatness = event->transformer() ? event->transformer()->flatnessScale() : 1;
    const KesModelSettingsPtr &settings = context->settings();

    // A layer turned by its corner turns about its centre, unless the
    // designer is looking at its anchor or its position is animated.
    if (resize && !isMultiple && navigator->shouldMoveAnchorAndPositionWhenRotatingByCorner() && settings->recordingMode() == 0 &&
        !(settings->disclosedSections() & kRotateTransformSectionBit)) {
        // Model, handle, navigator and context have to change together. If one of them still
        // described the old anchor, the pivot and the angles below would be measured in a
        // different state from the one being rotated.
        const KesModelPtr centred = kes_cast<KesModel>(navigator->setUniversalAnchorWhileKeepingPositionTo({0.5, 0.5}, *current, flatness));
        delegate.setModel(centred);
        resize = std::dynamic_pointer_cast<const KesGizmo_LayerResize>(resize->equivalentInterfaceForModel(centred.get()));
        navigator = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator->equivalentNavigatorWithNewRootObject(centred));
        current = current->replacingModel(centred);
    }
    const KesContext &ctx = *current;
    const KesPoint3D handle = resize ? resize->positionInRootParentSpaceInContext(ctx, 1.0) : rotate->finalHandleInModelSpace(ctx, event->transformer().get());
    // Keeps the handle at its distance from the pointer, so the first step does not turn the layer
    // by the gap between them.
    const KesVector3D grab{handle.x - event->pointerPosition().x, handle.y - event->pointerPosition().y, handle.z - event->pointerPosition().z};
    const KesPoint3D pressOnPlane = navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(event->pointerPosition(), ctx);
    if (KesPoint3DIsBad(pressOnPlane)) {
        // The anchor may already have been centred above, so the starting model is put back before
        // leaving.
        delegate.setModel(startModel);
        return nullptr;
    }
    const KesLayerPtr &layer = navigator->layer();
    KesPoint3D pivot;
    // The pivot is in the coordinates of the navigator's layer: the middle of the selection's
    // bounds, or the layer's own anchor. An anchor of (0.5, 0.5) on a 200 × 100 layer gives (100,
    // 50).
    if (isMultiple) {
        const cg::Rect bounds = layer->selectedSublayerBoundsInContext(ctx, flatness);
        pivot = {bounds.midX(), bounds.midY(), 0};
    } else {
        const KesScale2D anchor = layer->anchorInContext(ctx);
        const KesSize2D size = layer->sizeInContext(ctx);
        pivot = {anchor.x * size.width, anchor.y * size.height, 0};
    }
    const double startAngle = rotateAngleFromPivot(pivot, navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(handle, ctx));
    // A corner can start at any angle, so only the change from there counts: starting at 30 and
    // dragged to 60, it turns the layer by 30. The rotate handle's angle is used directly, with 0
    // as its rest position.
    const double initialAngle = resize ? startAngle : 0;
    // Read once, since each step adds the whole turn to this value. A layer without the attribute
    // starts from 0.
    const auto rotationValue = kes_cast<KesNumber>(navigator->valueForAttribute(QStringLiteral("rotationZ"), ctx));
    const double rotationAtPress = rotationValue ? rotationValue->doubleValue() : 0;
    double runningAngle = startAngle;

    // A corner press has no rotate handle of its own, so one is made to display the turn.
    const KesGizmo_LayerRotatePtr shown = rotate ? rotate
                                       : isMultiple ? KesGizmo_LayerRotate_Multiple::gizmoWithParentLayerNavigator(navigator)
                                                    : KesGizmo_LayerRotate_Single::gizmoWithLayerNavigator(navigator);
    const KesMagneticFieldPtr field =
        KesMagneticField::magneticFieldForRotatingLayerNavigator(navigator, isMultiple, corner, event->transformer(), current.get());
    delegate.setInterfaces(rotateInterfaces(I0,
                                            {shown->draggedGizmo(navigator, pressOnPlane, pivot, 0, initialAngle),
                                             KesInterface_Hint::hintForRotateLayerWithModifierKeys(event->modifierKeysPressed())},
                                            {}));

    // Tells a click from a drag: it stays false when the release is the first event to arrive.
    bool dragged = false;
    bool first = true;
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_FlagsChanged;
    while (KesSystemEventPtr next = stream->nextEventMatchingMask(mask)) {
        event = next;
        if (event->type() == KesSystemEventType_PointerUp) break;
        if (first) dragged = true;
        first = false;
        const KesPoint3D target{event->pointerPosition().x + grab.x, event->pointerPosition().y + grab.y, event->pointerPosition().z + grab.z};
        std::vector<KesInterfacePtr> guides;
        // Without Shift no magnet settings are passed; Shift adds the limiting magnet. The guide
        // list is new for each step, so old guides do not linger.
        const KesPoint3D snapped = field->magnetizedPoint(target, kRotateAllLineKinds, &guides,
                                                          event->isShiftPressed() ? KesMagnetSettings(KesMagnetSettings_Limiting) : KesMagnetSettings(0), settings->snapSettings());
        if (KesPoint3DIsBad(snapped)) continue;
        const KesPoint3D onPlane = navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(snapped, ctx);
        if (KesPoint3DIsBad(onPlane)) continue;
        // Compares with the previous step's angle, not with the one at the press, which is what
        // lets the count go past 360. Skipped events leave it untouched.
        runningAngle = infiniteAngleForOldAngle(runningAngle, rotateAngleFromPivot(pivot, onPlane));
        const double accumulated = runningAngle - initialAngle;
        // A selection is turned by the accumulated angle about the pivot, while a single layer
        // receives its final rotation: 10 at the press plus a turn of 30 sets 40.
        const KesModelPtr model = isMultiple ? kes_cast<KesModel>(navigator->rotateSelectionBy(accumulated, {pivot.x, pivot.y}, ctx))
                                             : kes_cast<KesModel>(navigator->adjustRotationZ(rotationAtPress + accumulated, ctx));
        const auto updated = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator->equivalentNavigatorWithNewRootObject(model));
        delegate.setModel(model);
        // When the layer has no counterpart in the new model, both handles are null and
        // rotateInterfaces leaves them out; the hint and the guides still appear.
        delegate.setInterfaces(rotateInterfaces(I0,
                                                {updated ? shown->draggedGizmo(updated, onPlane, pivot, accumulated, initialAngle) : nullptr,
                                                 KesInterface_Hint::hintForRotateLayerWithModifierKeys(event->modifierKeysPressed()),
                                                 // The add-event button of a single layer fades out while it turns.
                                                 updated && !isMultiple ? KesGizmo_AddEvent::gizmoWithLayerNavigator(updated)->hidden() : nullptr},
                                                guides));
    }
    delegate.setInterfaces(I0);
    if (!dragged) {
        // A click: the anchor moved at the press goes back too.
        delegate.setModel(startModel);
    } else {
        // Registered only after a drag, so a plain click adds no undo step and sends no usage
        // event.
        delegate.registerUndoWithName(QStringLiteral("Rotate Layer"));
        KesSendUsageEvent(QStringLiteral("rotate_layer"));
    }
    return delegate.updatedEventStream(stream);
}
