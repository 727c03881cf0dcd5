/*
 * Handles a press on the canvas with the Select tool, from hit test to release. executeEventStream
 * asks selectLayerTargetAtPoint for a layer and the parent whose selection is to change. A
 * selectable hit is selected at once; otherwise the selection is cleared unless a modifier is
 * held, and a primary press pulls further events from the stream until release, either leaving the
 * group or running the rubber band. Band candidates are gathered once, then tested on every drag
 * against the current rectangle. All paths end with a new undo base and an updated stream.
 */
#include "commands/selection/KesAction_SelectLayer.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "foundation/KesLinePath.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesNavigatorChains.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGPath+Intersection.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Layers are compared by pointer, so the list and the layer must come from the same model; an
// edited copy of a layer would not be found.
bool selectLayerContains(const KesLayerArray &layers, const KesLayerPtr &layer)
{
    return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

// The layers with the one toggled: removed when present, else appended.
KesLayerArray selectLayerToggled(KesLayerArray layers, const KesLayerPtr &layer)
{
    // The list is taken by value, so the caller's selection is not changed. Toggling B in {A, B}
    // gives {A}, and toggling C gives {A, B, C}.
    const auto found = std::find(layers.begin(), layers.end(), layer);
    if (found != layers.end()) layers.erase(found);
    else layers.push_back(layer);
    return layers;
}

// The hit layer with the parent whose selection it belongs to. A nil layer means nothing was hit;
// the parent can then be nil too, so it is only to be used together with a layer.
struct SelectLayerTarget {
    KesLayerNavigatorPtr layer;
    KesLayerNavigatorPtr parent;
};

// Decides which layer a press acts on. Without click-through that is a direct sublayer of the
// edited layer X; with it, the layer can sit at another depth and bring its own parent.
SelectLayerTarget selectLayerTargetAtPoint(const KesModelNavigator &modelNavigator, const KesLayerNavigatorPtr &X, KesPoint3D p, double f,
                                           const KesContext &context)
{
    if (context.settings()->clickThroughSelection()) {
        // A click inside a selected layer, however deep, acts on that layer.
        if (const KesLayerNavigatorPtr H = modelNavigator.navigatorToSublayerOfDeepestEditedLayerAtPoint(p, true, f, context)) {
            for (const KesLayerPtr &selected : X->layer()->selectedSublayers())
                if (selectLayerContains(selected->allTransitiveLayers(), H->layer())) return {X->navigatorToSublayer(selected), X};
        }
        const KesLayerNavigatorPtr T = modelNavigator.navigatorToVisibleLayerAtPoint(p, f, context);
        const KesLayerNavigatorPtr P = T ? T->navigatorToParentLayer() : nullptr;
        return P ? SelectLayerTarget{T, P} : SelectLayerTarget{};
    }
    // A selected sublayer under the pointer is asked for first, so a press on it can keep the
    // selection even if another layer is the visible hit there.
    if (const KesLayerNavigatorPtr S = X->navigatorToSublayerAtPoint(p, true, f, context); S && selectLayerContains(X->layer()->selectedSublayers(), S->layer()))
        return {S, X};
    const KesLayerNavigatorPtr D = modelNavigator.navigatorToVisibleLayerAtPoint(p, f, context);
    if (!D) return {nullptr, X};
    const auto step = std::dynamic_pointer_cast<const KesLayerNavigator>(KesNavigatorStepTowardNavigator(X, D));
    // A hit deeper down is traced back to the direct sublayer of X that leads to it. A hit outside
    // X gives no layer, and the press is then treated as one on empty canvas.
    const bool directSublayer = step && step->parent() && step->parent()->navigatedObject() == X->navigatedObject();
    return {directSublayer ? step : nullptr, X};
}

// A sublayer the rubber band can select, with its bounds path in root-parent
// space and the box of all the path's points, made once when the band
// starts: the band changes only the selection, never the layers.
struct SelectLayerBandCandidate {
    KesLayerPtr layer;
    cg::PathRef bounds;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

std::vector<SelectLayerBandCandidate> selectLayerBandCandidates(const KesLayerNavigatorArray &sublayers, const KesContext &context, double f)
{
    std::vector<SelectLayerBandCandidate> candidates;
    candidates.reserve(sublayers.size());
    for (const KesLayerNavigatorPtr &sublayer : sublayers) {
        // Hidden and locked layers are left out here, so the band never has to ask again.
        if (!sublayer->layer()->isSelectableInEditor()) continue;
        // Root-parent space is the space the band's rectangle is compared in, so nested and
        // transformed layers need no conversion during the drag.
        const KesLinePathPtr bounds = sublayer->boundsPathInRootParentSpaceInContext(context, f);
        if (!bounds || !bounds->path() || bounds->path()->isEmpty()) continue;
        // Every point counts, move-tos included, as in the path test's own
        // first check, so a box that misses the band means the path misses it.
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const cg::PathElement &e : bounds->path()->elements()) {
            // A closing element adds no point of its own and would bring nothing to the box.
            if (e.type == cg::PathElementType::CloseSubpath) continue;
            for (int i = 0; i < e.pointCount(); ++i) {
                x0 = std::min(x0, e.points[i].x);
                y0 = std::min(y0, e.points[i].y);
                x1 = std::max(x1, e.points[i].x);
                y1 = std::max(y1, e.points[i].y);
            }
        }
        // The box starts inverted, from plus to minus infinity. If no point was read it is still
        // inverted, and the candidate is dropped.
        if (x0 > x1 || y0 > y1) continue;
        // The far edges as the path test computes them (origin plus extent).
        candidates.push_back({sublayer->layer(), bounds->path(), x0, y0, x0 + (x1 - x0), y0 + (y1 - y0)});
    }
    return candidates;
}

// Edges that touch count, as in the path test; NaN falls through to it.
bool selectLayerBandMissesBox(const SelectLayerBandCandidate &candidate, const cg::Rect &R)
{
    // The comparisons are strict: a band starting at x = 10 does not miss a box ending at x = 10.
    // With NaN each comparison is false, so the answer is "not missed" and the exact test decides.
    const double left = R.origin.x, top = R.origin.y, right = R.origin.x + R.size.width, bottom = R.origin.y + R.size.height;
    return left > candidate.maxX || candidate.minX > right || top > candidate.maxY || candidate.minY > bottom;
}

} // namespace

bool KesAction_SelectLayer::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor && kind != KesSystemEventOriginKind_SceneTransitionEditor) return false;
    if (event->type() != KesSystemEventType_PointerDown && event->type() != KesSystemEventType_SecondaryPointerDown) return false;
    if (context->settings()->tool() != KesTool_Select) return false;
    const KesLayerNavigatorPtr X = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    // While a layer's content is being edited, such as a path's points, the press is left to other
    // actions.
    return X && !X->layer()->isContentEdited();
}

KesSystemEventStreamPtr KesAction_SelectLayer::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                  KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    const bool additive = event->isShiftPressed() || event->isCommandPressed();
    const KesPoint3D p = event->pointerPosition();
    const double f = event->transformer() ? event->transformer()->flatnessScale() : 1;
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context->model());
    const KesLayerNavigatorPtr X = modelNavigator->navigatorToDeepestEditedLayer();
    KES_ASSERT(X != nullptr, "Requires a layer to be edited");

    // The hit test uses the model as it was before the press, so it has to run before any setModel
    // below.
    const SelectLayerTarget target = selectLayerTargetAtPoint(*modelNavigator, X, p, f, *context);
    if (target.layer && target.layer->layer()->isSelectableInEditor()) {
        const KesLayerArray &selected = target.parent->layer()->selectedSublayers();
        const KesLayerPtr &layer = target.layer->layer();
        // With {A, B} selected, a plain press on B keeps {A, B}, a plain press on C gives {C}, and
        // a press on B with Shift or Command gives {A}.
        const KesLayerArray newSelection = additive                             ? selectLayerToggled(selected, layer)
                                           : selectLayerContains(selected, layer) ? selected
                                                                                  : KesLayerArray{layer};
        // With click-through the parent may differ from the edited layer, so its parents are put
        // into editing along with the new selection.
        delegate.setModel(kes_cast<KesModel>(target.parent->editAllParentsAndSelectSublayers(newSelection)));
        KesSendUsageEvent(QStringLiteral("select_layer_by_clicking"));
    } else {
        // The interfaces from before the press are kept, both as the base for what is shown during
        // the press and to be restored at its end.
        const KesInterfaceArrayPtr I0 = context->interfaces();
        // A hidden or locked layer: the locked arrow and the layer's outline in
        // the subselection colour while the button is down.
        if (target.layer)
            delegate.setInterfaces(KesInterfacesAfter(
                I0, {}, {KesInterface_Cursor::interfaceWithCursorArrowLocked(),
                     KesGizmo_LayerOutlineSecondary::gizmoWithLayerNavigator(target.layer)->highlightedGizmo()}));
        // Copied before the selection is cleared; the band toggles against this list for as long
        // as it lasts.
        const KesLayerArray before = X->layer()->selectedSublayers();
        if (!additive) delegate.setModel(kes_cast<KesModel>(X->selectSublayers({})));
        // A secondary press does not wait for further events, so it starts no band and does not
        // leave the group.
        if (event->type() == KesSystemEventType_SecondaryPointerDown) {
            KesSendUsageEvent(QStringLiteral("select_layer_by_clicking"));
        } else {
            constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
            KesSystemEventPtr next = stream->nextEventMatchingMask(mask);
            // A stream that runs out of events is treated like a release, so the press ends
            // without a band.
            if (!next || next->type() == KesSystemEventType_PointerUp) {
                // A plain click leaves an entered group, whose inner selection,
                // cleared while the button was down, stays as it was.
                if (const KesLayerNavigatorPtr parent = X->navigatorToParentLayer())
                    delegate.setModel(kes_cast<KesModel>(parent->editSublayer(nullptr)));
            } else {
                const std::vector<SelectLayerBandCandidate> candidates = selectLayerBandCandidates(X->navigatorsToSublayers(), *context, f);
                while (next && next->type() != KesSystemEventType_PointerUp) {
                    const KesPoint3D q = next->pointerPosition();
                    // The band may be drawn in any direction, so the smaller coordinates become
                    // the origin. From (100, 50) to (40, 80) it is 60 by 30 at (40, 50).
                    const cg::Rect R(std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y));
                    delegate.setInterfaces(KesInterfacesAfter(I0, {}, {KesInterface_SelectionRectangle::selectionRectangleWithRect(R)}));
                    // The selection is rebuilt from the start on every drag, so a layer the band
                    // has left goes back to its former state. With {A, B} selected before and the
                    // band over B and C, Shift gives {A, C}; drawing back from C gives {A}.
                    KesLayerArray selection = additive ? before : KesLayerArray{};
                    for (const SelectLayerBandCandidate &candidate : candidates) {
                        // The cheap box check comes first and spares the exact path test for
                        // layers far from the band.
                        if (selectLayerBandMissesBox(candidate, R) || !cg::PathIntersectsRect(*candidate.bounds, R)) continue;
                        if (additive) selection = selectLayerToggled(selection, candidate.layer);
                        else selection.push_back(candidate.layer);
                    }
                    delegate.setModel(kes_cast<KesModel>(X->selectSublayers(selection)));
                    next = stream->nextEventMatchingMask(mask);
                }
            }
            // Removes the locked arrow, the outline or the rectangle by putting the saved
            // interfaces back.
            delegate.setInterfaces(I0);
            KesSendUsageEvent(QStringLiteral("select_layer_by_dragging"));
        }
    }
    // Done once after the press, so the models set during the drag do not each become a base.
    delegate.makeCurrentModelBaseForUndo();
    return delegate.updatedEventStream(stream);
}
