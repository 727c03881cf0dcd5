/*
 * Turns the drag of a resize handle into a new size and an anchor that stays put. The press
 * records the handle's position, the grab offset, the starting bounds and the starting point on
 * the layer's plane; each event then goes through snapping, the cast onto that plane, scaling by
 * the anchor and the aspect ratio, in that order. The result is applied to the press's navigator,
 * so no step builds on the one before. Only the feedback handles are derived from the new model,
 * and the press's interfaces return at the end.
 */
#include "commands/transform/KesAction_ResizeLayer.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "foundation/KesMath.h"
#include "geometry/KesMagneticField.h"
#include "handles/KesGizmo_LayerResize.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

#include <cmath>

double KesAction_ResizeLayer::differenceMultiplierForResizingAnchor(double anchor, double draggedRectPointComponent)
{
    // Maps the dragged side from -1...1 to 0...1 and measures how far it lies from the anchor; the
    // inverse says how much the size grows per unit of pointer travel. Right edge with anchor 0:
    // 1. Right edge with anchor 0.5: 2, as both sides move. Left edge with anchor 1: -1, so
    // dragging to the left enlarges. A side lying on the anchor gives 0 instead of a division by
    // zero.
    const double b = (draggedRectPointComponent + 1) * 0.5 - anchor;
    return KesEqual(b, 0) ? 0 : 1 / b;
}

KesSize2D KesAction_ResizeLayer::recalculateSize(KesSize2D size, double aspectRatio, KesRectPoint draggedRectPoint)
{
    KesSize2D result = size;
    // At a corner both components have the same magnitude, so the strict comparison lets the
    // height decide. For 200 × 50 at ratio 2, a right edge gives 200 × 100 and a corner gives 100
    // × 50.
    if (std::abs(draggedRectPoint.x) > std::abs(draggedRectPoint.y)) {
        result.width = std::max(0.1, size.width);
        result.height = result.width / aspectRatio;
    } else {
        result.height = std::max(0.1, size.height);
        result.width = result.height * aspectRatio;
    }
    KES_ASSERT(KesEqual(KesSize2DAspectRatio(result), aspectRatio), "KesEqual(KesSize2DAspectRatio(size), aspectRatio)");
    return result;
}

bool KesAction_ResizeLayer::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings()) return false;
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor && kind != KesSystemEventOriginKind_SceneTransitionEditor) return false;
    // Command is not looked at here, so a Command press on a corner handle passes this test as
    // well as the one in KesAction_RotateLayer.
    return event->type() == KesSystemEventType_PointerDown && context->settings()->tool() == KesTool_Select &&
           kes_isKind<KesGizmo_LayerResize>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_ResizeLayer::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                  KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    KesSystemEventPtr event = stream->currentEvent();
    const auto gizmo = std::dynamic_pointer_cast<const KesGizmo_LayerResize>(event->gizmo());
    KES_ASSERT_CLASS(gizmo, KesGizmo_LayerResize, "KesGizmo_LayerResize");
    const KesLayerNavigatorPtr navigator = gizmo->layerNavigator();
    const KesRectPoint rectPoint = gizmo->rectPoint();
    const bool isMultiple = kes_isKind<KesGizmo_LayerResize_Multiple>(gizmo.get());
    const double flatness = event->transformer() ? event->transformer()->flatnessScale() : 1;
    const KesModelSettingsPtr &settings = start.settings();

    // The distance between handle and pointer is kept for the whole drag, so the handle does not
    // jump to the pointer. A handle at x = 100 grabbed at 97 gives 3; with the pointer at 117 the
    // target is 120.
    const KesPoint3D startPoint = gizmo->positionClosestToPoint(event->pointerPosition(), start, flatness);
    const KesVector3D grab{startPoint.x - event->pointerPosition().x, startPoint.y - event->pointerPosition().y,
                           startPoint.z - event->pointerPosition().z};
    const KesPoint3D startOnPlane = navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(startPoint, start);
    if (KesPoint3DIsBad(startOnPlane)) return nullptr;

    const KesInterfaceArrayPtr I0 = start.interfaces();
    // Collected once at the press and handed to the hover feedback again at each step.
    std::vector<KesInterfacePtr> existing;
    if (event->origin())
        for (const KesPointerTargetPtr &target : event->origin()->gizmosForContext(&start)) existing.push_back(target);
    const std::vector<KesInterfacePtr> feedback = gizmo->hoverFeedbackGizmosWithExistingGizmos(existing, event->pointerPosition(), &start,
                                                                                                 event->transformer().get());
    delegate.setInterfaces(KesInterfacesAfter(I0, {&feedback}, {KesInterface_Hint::hintForResizeLayerWithSnapSettings(settings->snapSettings(),
                                                                                                                        event->modifierKeysPressed())}));
    const KesLayerPtr &layer = navigator->layer();
    cg::Rect startBounds;
    if (layer) startBounds = isMultiple ? layer->selectedSublayerBoundsInContext(start, flatness) : layer->contentBoundsInContext(start, flatness);
    const KesSize2D startSize = layer ? KesSize2D{startBounds.size.width, startBounds.size.height} : KesSize2D{0, 0};
    const KesPoint3D handlePosition = gizmo->positionInRootParentSpaceInContext(start, flatness);
    const bool groupCase = !isMultiple && layer && layer->kind() == KesLayerKind_Group;

    std::vector<KesInterfacePtr> guides;
    // Modifier changes are included so that Shift, Option, Command and Control act at once,
    // without waiting for the pointer to move.
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_FlagsChanged;
    while (KesSystemEventPtr next = stream->nextEventMatchingMask(mask)) {
        event = next;
        if (event->type() == KesSystemEventType_PointerUp) break;
        KesPoint3D target{event->pointerPosition().x + grab.x, event->pointerPosition().y + grab.y, event->pointerPosition().z + grab.z};
        const bool proportional =
            event->isShiftPressed() ||
            (isMultiple ? layer->selectedSublayersRequireUniformResizingInContext(start) : layer->requiresUniformResizingInContext(start));
        const bool fromCenter = event->isOptionPressed();
        if (!groupCase) {
            // Rebuilt at each step because Option can switch between resizing from the centre and
            // from the opposite side during the drag.
            const KesMagneticFieldPtr field = KesMagneticField::magneticFieldForResizingLayerNavigator(navigator, rectPoint, fromCenter, isMultiple,
                                                                                                      event->transformer(), &start);
            // The magnets combine freely: Command removes the guides, Control removes the grid,
            // and a fixed aspect ratio adds the limiting magnet.
            KesMagnetSettings magnetSettings = 0;
            if (!event->isCommandPressed()) magnetSettings |= KesMagnetSettings_Guides;
            if (proportional) magnetSettings |= KesMagnetSettings_Limiting;
            if (!event->isControlPressed()) magnetSettings |= KesMagnetSettings_Grid;
            guides.clear();
            target = field->magnetizedPositionWhenMovingPoint({handlePosition.x, handlePosition.y}, startPoint, target, &guides, magnetSettings,
                                                              settings->snapSettings());
        }
        const KesPoint3D onPlane = navigator->intersectionPointWithRayCastThroughRootParentSpacePoint(target, start);
        // A point can lie on the plane and still have no usable image in the parent's space once
        // transformed; both cases leave the last good step in place.
        if (KesPoint3DIsBad(onPlane) || KesPoint3DIsBad(KesPoint3DApplyTransformInFront(onPlane, navigator->transformToRootParentInContext(start))))
            continue;
        KesVector2D delta{onPlane.x - startOnPlane.x, onPlane.y - startOnPlane.y};
        if (std::isnan(delta.x) || std::isnan(delta.y)) continue;

        // The anchor is the side opposite the handle: component 1 gives 0, -1 gives 1, and the
        // idle axis of an edge gives 0.5.
        KesScale2D anchor{(1 - rectPoint.x) * 0.5, (1 - rectPoint.y) * 0.5};
        if (fromCenter) anchor = {0.5, 0.5};
        // The group's own origin, as a fraction of its content bounds. Bounds starting at -20 with
        // a width of 100 give 0.2.
        if (groupCase) anchor = {-startBounds.origin.x / startBounds.size.width, -startBounds.origin.y / startBounds.size.height};
        // The absolute component cancels the idle axis of an edge. For a group with anchor 0.2,
        // the right side lies 0.8 away, so the multiplier is 1.25: moving that side by 8 widens
        // the bounds by 10, which is what scaling about the origin needs.
        delta.x *= std::abs(rectPoint.x) * differenceMultiplierForResizingAnchor(anchor.x, rectPoint.x);
        delta.y *= std::abs(rectPoint.y) * differenceMultiplierForResizingAnchor(anchor.y, rectPoint.y);
        KesSize2D size{KesClampTo(startSize.width + delta.x, 0, 10000), KesClampTo(startSize.height + delta.y, 0, 10000)};
        // The ratio is taken from the size at the press, not from the previous step, so rounding
        // cannot build up during the drag.
        if (proportional || groupCase) size = recalculateSize(size, KesSize2DAspectRatio(startSize), rectPoint);

        KesModelPtr model;
        // The three calls change different things: the selected sublayers together, the scale of a
        // group, or the size of a single layer. All take the press's navigator and context.
        if (isMultiple) model = kes_cast<KesModel>(navigator->adjustSizeOfSelection(size, anchor, start, flatness));
        else if (groupCase) model = kes_cast<KesModel>(navigator->adjustScaleToFitSize(size, anchor, start, flatness));
        else model = kes_cast<KesModel>(navigator->adjustSize(size, anchor, start, flatness));

        std::vector<KesInterfacePtr> updatedFeedback;
        const auto updatedNavigator = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator->equivalentNavigatorWithNewRootObject(model));
        if (updatedNavigator) {
            const auto updated = std::dynamic_pointer_cast<const KesGizmo>(gizmo->gizmoWithUpdatedLayerNavigator(updatedNavigator));
            // The feedback needs a context holding the resized model; with the press's context it
            // would be worked out against the old size.
            const KesContextPtr stepContext = start.replacingModel(model, settings, start.interfaces());
            if (updated)
                updatedFeedback = updated->hoverFeedbackGizmosWithExistingGizmos(existing, event->pointerPosition(), stepContext.get(),
                                                                                 event->transformer().get());
        }
        delegate.setModel(model);
        delegate.setInterfaces(KesInterfacesAfter(I0, {&guides, &updatedFeedback}, {KesInterface_Hint::hintForResizeLayerWithSnapSettings(
                                                                                           settings->snapSettings(), event->modifierKeysPressed())}));
    }
    // Built from the settings of the press, with only the run loop type replaced.
    delegate.setSettings(settings->replacingRunloopType(0));
    delegate.setInterfaces(I0);
    // A multiple selection is named "Layers", since the navigator's layer is then the parent and
    // its name would mislead.
    delegate.registerUndoWithName(QStringLiteral("Resize %1").arg(isMultiple || !layer ? QStringLiteral("Layers") : layer->displayName()));
    KesSendUsageEvent(QStringLiteral("resize_layer"));
    return delegate.updatedEventStream(stream);
}
