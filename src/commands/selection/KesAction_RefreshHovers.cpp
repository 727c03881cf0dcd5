/*
 * Builds the list of interfaces that answers one pointer event. executeEventStream first settles
 * on a target: the event's gizmo or, when that is missing or a scene outline, the layer found by
 * refreshHoversLayerUnderPointer. It then appends the target's feedback, path-editing hints and
 * previews, and cursors to a copy of the context's interfaces. The flag showHandleCursors keeps a
 * point-adding preview and a handle's own cursor from both being added. The Zoom tool leaves
 * early; for other tools refreshToolHoverInContext runs last, so that its list can take the place
 * of the one just set.
 */
#include "commands/selection/KesAction_RefreshHovers.h"

#include "commands/structure/KesAction_CreateLayer.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "foundation/KesCurve.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "foundation/KesLinePath.h"
#include "geometry/KesMagneticField.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesGizmo_BezierFinishExtending.h"
#include "handles/KesGizmo_BezierSegment.h"
#include "handles/KesGizmo_BezierStartExtending.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_LayerResize.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesNavigatorChains.h"
#include "navigators/KesPathNavigator.h"
#include "paths/KesPath.h"
#include "paths/KesPathContour.h"
#include "platform/core/KesAssert.h"

namespace {

// Every line kind a path point snaps to.
constexpr KesMagnetLineKind kRefreshHoversPathLines = 63;

// The layer a click would select at p (the direct sublayer of the edited
// layer, or of the root of a hovered non-edited scene; the deepest visible
// layer with click-through), or nil.
KesLayerNavigatorPtr refreshHoversLayerUnderPointer(const KesContext &context, const KesGizmo_SceneOutline *sceneOutline, KesPoint3D p, double f)
{
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context.model());
    const KesLayerNavigatorPtr V = modelNavigator->navigatorToVisibleLayerAtPoint(p, f, context);
    // With click-through the hit is returned as it is, nil included; no edited layer is needed.
    // The steps below only matter without it.
    if (context.settings()->clickThroughSelection()) return V;
    if (!V) return nullptr;
    KesLayerNavigatorPtr E = modelNavigator->navigatorToDeepestEditedLayer();
    if (sceneOutline) {
        const KesSceneNavigatorPtr edited = modelNavigator->navigatorToEditedScene();
        const KesSceneNavigatorPtr hovered = sceneOutline->sceneNavigator();
        // A scene that is hovered but not edited has no edited layer inside it, so the search
        // starts from its root layer. Navigated objects are compared, not navigators, since two
        // navigators can stand for the same scene.
        if (!edited || edited->navigatedObject() != hovered->navigatedObject()) E = hovered->navigatorToRootLayer();
    }
    if (!E) return nullptr;
    const auto step = std::dynamic_pointer_cast<const KesLayerNavigator>(KesNavigatorStepTowardNavigator(E, V));
    // The hit may lie several levels down, so the step from E towards it is what counts: with E
    // holding group A and A holding B, a hit on B gives A. A step whose parent is not E is turned
    // down, which covers a hit outside the edited layer.
    return step && step->parent() && step->parent()->navigatedObject() == E->navigatedObject() ? step : nullptr;
}

// Command switches guide snapping off. Limiting depends on shiftLimits: when true, Shift must be
// held for it; when false, it is on whatever the keys. With no keys held, true gives guides alone
// and false gives guides and limiting.
KesMagnetSettings refreshHoversPathFlags(const KesSystemEvent &event, bool shiftLimits)
{
    KesMagnetSettings flags = 0;
    if (!event.isCommandPressed()) flags |= KesMagnetSettings_Guides;
    if (!shiftLimits || event.isShiftPressed()) flags |= KesMagnetSettings_Limiting;
    return flags;
}

// The preview of the point the next click appends to a path being extended.
void refreshHoversAppendPreview(std::vector<KesInterfacePtr> &J, const KesLayerNavigatorPtr &layer, const KesPathNavigatorPtr &pathNavigator,
                                const KesPathContourPtr &contour, const KesInterfacePtr &H, const KesSystemEvent &event, const KesContext &context)
{
    const KesPoint3D p = event.pointerPosition();
    // Without a magnetic field the raw pointer position is used and no guides are added.
    KesPoint3D snapped = p;
    if (const KesMagneticFieldPtr field = KesMagneticField::magneticFieldForAppendingControlPointInLayerNavigator(layer, event.transformer(), &context)) {
        std::vector<KesInterfacePtr> guides;
        snapped = field->magnetizedPoint(p, kRefreshHoversPathLines, &guides, refreshHoversPathFlags(event, true) | KesMagnetSettings_Grid,
                                         context.settings()->snapSettings());
        // The guides go in before the selected point is looked up, so they show even when the
        // function returns below without a segment.
        J.insert(J.end(), guides.begin(), guides.end());
    }
    // Snapping works in root-parent space, while the segment is drawn between points of the path.
    // The ray cast carries the snapped point over to the layer before its x and y are used.
    const KesPoint3D projected = layer->intersectionPointWithRayCastThroughRootParentSpacePoint(snapped, context);
    const KesPathPointPtr S = contour->selectedPoints().anyObject();
    if (!S) return;
    const KesVector2D sHandle = contour->stickingControlPointOfPoint(*S);
    // The open preview runs from the selected point with its sticking handle to the pointer, where
    // the handle is zero because the new point has none yet.
    KesCurve segment = KesCurveMakeWithHandles(S->position(), sHandle, {0, 0}, {projected.x, projected.y});
    bool closing = false;
    if (const auto point = std::dynamic_pointer_cast<const KesGizmo_BezierControlPoint>(H)) {
        const KesPathPointPtr end = point->point();
        // The index is checked against the path's contours first, so a gizmo whose index is out of
        // range gives no contour and leaves the preview open.
        const KesPathContourPtr endContour = point->contourIndex() < point->path()->contours().size() ? point->path()->contours()[point->contourIndex()] : nullptr;
        // Only the first or last point of a contour closes. The segment then ends exactly on that
        // point, with its sticking handle, and the snapped pointer position no longer shapes it;
        // hovering a middle point keeps the open preview.
        if (end && endContour && endContour->isFirstOrLastPoint(end.get())) {
            segment = KesCurveMakeWithHandles(S->position(), sHandle, endContour->stickingControlPointOfPoint(*end), end->position());
            closing = true;
        }
    }
    J.push_back(KesInterface_BezierSegment::interfaceWithPathNavigator(pathNavigator, segment, closing));
    J.push_back(closing ? KesInterface_Cursor::interfaceWithCursorBezierClose() : KesInterface_Cursor::interfaceWithCursorBezierAdd());
    J.push_back(KesInterface_Hint::hintForAppendingBezierControlPointrWithModifierKeys(event.modifierKeysPressed()));
}

} // namespace

bool KesAction_RefreshHovers::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event) return false;
    // Modifier changes count because Shift, Option and Command alter the feedback even while the
    // pointer stays still.
    const auto type = event->type();
    return type == KesSystemEventType_PointerMoved || type == KesSystemEventType_PointerUp || type == KesSystemEventType_FlagsChanged;
}

KesSystemEventStreamPtr KesAction_RefreshHovers::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                    KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    const KesPoint3D p = event->pointerPosition();
    const KesInteractionSpaceTransformer *transformer = event->transformer().get();
    // The scale goes into the layer hit test; without a transformer it falls back to 1.
    const double f = transformer ? transformer->flatnessScale() : 1;

    // G gathers the origin's gizmos that are also interfaces, so that the target can take those
    // already present into account when it makes its feedback. Without an origin it stays empty.
    std::vector<KesInterfacePtr> G;
    if (event->origin())
        for (const KesPointerTargetPtr &target : event->origin()->gizmosForContext(context))
            if (auto gizmo = std::dynamic_pointer_cast<const KesInterface>(target)) G.push_back(std::move(gizmo));

    KesPointerTargetPtr H = event->gizmo();
    // This raw pointer looks into the target H holds now. It is not to be used once H has been
    // replaced below.
    const auto *sceneOutline = dynamic_cast<const KesGizmo_SceneOutline *>(H.get());
    // A real handle keeps priority over layers. A scene outline gives way to a layer inside the
    // scene, but stays the target when no layer is found.
    if (!H || sceneOutline) {
        if (const KesLayerNavigatorPtr target = refreshHoversLayerUnderPointer(*context, sceneOutline, p, f))
            H = std::dynamic_pointer_cast<const KesPointerTarget>(KesGizmo_LayerOutline::gizmoWithLayerNavigator(target));
    }
    const auto *gizmo = dynamic_cast<const KesGizmo *>(H.get());
    // A target that is not a KesGizmo gives no feedback, and an empty F also switches off the
    // handle cursors further down.
    const std::vector<KesInterfacePtr> F = gizmo ? gizmo->hoverFeedbackGizmosWithExistingGizmos(G, p, context, transformer) : std::vector<KesInterfacePtr>{};
    const std::vector<KesInterfacePtr> I = context->interfaces() ? *context->interfaces() : std::vector<KesInterfacePtr>{};

    // The Zoom tool never reaches the path hints, handle cursors or creation preview. Unless Shift
    // is held over a scene or layer outline, the delegate is not called and the interfaces stay as
    // they are.
    if (context->settings()->tool() == KesTool_Zoom) {
        const bool framesSomething = dynamic_cast<const KesGizmo_SceneOutline *>(H.get()) || dynamic_cast<const KesGizmo_LayerOutline *>(H.get());
        if (event->isShiftPressed() && framesSomething) {
            auto J = std::make_shared<std::vector<KesInterfacePtr>>(I);
            J->insert(J->end(), F.begin(), F.end());
            delegate.setInterfaces(J);
        }
        return nullptr;
    }

    // A new list is made so that the one the context shares is left untouched. The context's
    // interfaces come first, then the feedback, then hints and cursors.
    auto J = std::make_shared<std::vector<KesInterfacePtr>>(I);
    J->insert(J->end(), F.begin(), F.end());
    const KesInterfacePtr hovered = std::dynamic_pointer_cast<const KesInterface>(H);
    const auto segmentGizmo = std::dynamic_pointer_cast<const KesGizmo_BezierSegment>(H);
    // Over a handle that starts or finishes extending, the path hints and the appending preview
    // are skipped, so a click there is not announced as adding a point.
    const bool onExtendingHandle = dynamic_cast<const KesGizmo_BezierStartExtending *>(H.get()) || dynamic_cast<const KesGizmo_BezierFinishExtending *>(H.get());
    bool showHandleCursors = true;
    if (!onExtendingHandle) {
        const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
        const KesPathNavigatorPtr pathNavigator = edited ? edited->navigatorToPath() : nullptr;
        const KesPathPtr path = pathNavigator ? pathNavigator->path() : nullptr;
        if (path && path->isEdited() && !path->isBeingExtended()) {
            J->push_back(KesInterface_Hint::hintForEditingBezierWithModifierKeys(event->modifierKeysPressed()));
            // Away from a segment the insertion point sits at the unsnapped pointer. Over a
            // segment this branch is passed over, because the Option case below makes a snapped
            // one; taking both would add two markers.
            if (event->isOptionPressed() && !segmentGizmo) {
                J->push_back(KesInterface_Cursor::interfaceWithCursorBezierAdd());
                J->push_back(KesInterface_BezierInsertionPoint::gizmoWithPosition(p));
                showHandleCursors = false;
            }
        } else if (path && path->isEdited() && path->isBeingExtended()) {
            // If the path has no contour to extend, showHandleCursors stays true and the hovered
            // handle's cursor still applies.
            if (const KesPathContourPtr contour = path->contourForExtension()) {
                refreshHoversAppendPreview(*J, edited, pathNavigator, contour, hovered, *event, *context);
                showHandleCursors = false;
            }
        }
    }

    if (showHandleCursors && !F.empty()) {
        if (segmentGizmo && event->isOptionPressed()) {
            J->push_back(KesInterface_Cursor::interfaceWithCursorBezierAdd());
            KesPoint3D snapped = p;
            std::vector<KesInterfacePtr> guides;
            // Snapping along the curve needs the segment in model space, so its view path is
            // converted back by the transformer. If the path, the transformer or the field is
            // missing, the marker is placed at the pointer without guides.
            const KesLinePathPtr viewPath = segmentGizmo->pathInViewSpaceInContext(context, transformer);
            if (viewPath && transformer) {
                const KesLayerNavigatorPtr &layer = segmentGizmo->pathNavigator()->layerNavigator();
                if (const KesMagneticFieldPtr field = KesMagneticField::magneticFieldForInsertingControlPointIntoPath(
                        transformer->modelPathForViewPath(viewPath->path()), layer, event->transformer(), context))
                    snapped = field->magnetizedPoint(p, kRefreshHoversPathLines, &guides, refreshHoversPathFlags(*event, false),
                                                     context->settings()->snapSettings());
            }
            J->push_back(KesInterface_BezierInsertionPoint::gizmoWithPosition(snapped));
            J->insert(J->end(), guides.begin(), guides.end());
        } else if (segmentGizmo) {
            J->push_back(KesInterface_Cursor::interfaceWithCursorResizeWithAngle(segmentGizmo->tangentAngleAtPoint(p, context)));
        } else if (const auto *resize = dynamic_cast<const KesGizmo_LayerResize *>(H.get()); resize && event->isCommandPressed() && resize->isCorner()) {
            J->push_back(resize->rotationCursorInContext(*context, transformer));
        }
    }

    // This call has to come before the tool preview. When refreshToolHoverInContext returns early,
    // J remains the list that was set; when it goes on, its own list is set after J.
    delegate.setInterfaces(J);
    refreshToolHoverInContext(*context, delegate, stream);
    return nullptr;
}

void KesAction_RefreshHovers::refreshToolHoverInContext(const KesContext &context, KesActionDelegate &delegate, const KesSystemEventStreamPtr &stream)
{
    const KesSystemEventPtr event = stream->currentEvent();
    const KesPoint3D p = event->pointerPosition();
    // The field itself is not kept; its absence is the sign that there is nothing to create here,
    // and the interfaces already set are left alone.
    if (!KesAction_CreateLayer::magneticFieldForCreatingLayerInContext(context, p, event->transformer())) return;
    const KesLayerNavigatorPtr parent = KesAction_CreateLayer::navigatorToParentLayerOfNewlyCreatedLayerInContext(context, p);
    if (!parent) return;
    KesPoint3D snapped = p;
    std::vector<KesInterfacePtr> magnetInterfaces;
    // No drag has begun, so the pointer position serves for both point arguments. Only the
    // interfaces gathered here are used afterwards, not the snapped point.
    KesAction_CreateLayer::getMagnetizedPointerPosition(&snapped, &magnetInterfaces, p, parent, context.settings()->tool(), context, p,
                                                        event->transformer());
    // The list starts from the context's interfaces rather than from the hover list, so the hover
    // feedback is not carried into it.
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(context.interfaces() ? *context.interfaces() : std::vector<KesInterfacePtr>{});
    interfaces->insert(interfaces->end(), magnetInterfaces.begin(), magnetInterfaces.end());
    delegate.setInterfaces(interfaces);
}
