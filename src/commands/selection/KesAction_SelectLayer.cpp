#include "commands/selection/KesAction_SelectLayer.h"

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

namespace {

bool selectLayerContains(const KesLayerArray &layers, const KesLayerPtr &layer)
{
    return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

// The layers with the one toggled: removed when present, else appended.
KesLayerArray selectLayerToggled(KesLayerArray layers, const KesLayerPtr &layer)
{
    const auto found = std::find(layers.begin(), layers.end(), layer);
    if (found != layers.end()) layers.erase(found);
    else layers.push_back(layer);
    return layers;
}

struct SelectLayerTarget {
    KesLayerNavigatorPtr layer;
    KesLayerNavigatorPtr parent;
};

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
    if (const KesLayerNavigatorPtr S = X->navigatorToSublayerAtPoint(p, true, f, context); S && selectLayerContains(X->layer()->selectedSublayers(), S->layer()))
        return {S, X};
    const KesLayerNavigatorPtr D = modelNavigator.navigatorToVisibleLayerAtPoint(p, f, context);
    if (!D) return {nullptr, X};
    const auto step = std::dynamic_pointer_cast<const KesLayerNavigator>(KesNavigatorStepTowardNavigator(X, D));
    const bool directSublayer = step && step->parent() && step->parent()->navigatedObject() == X->navigatedObject();
    return {directSublayer ? step : nullptr, X};
}

KesInterfaceArrayPtr selectLayerInterfacesWith(const KesInterfaceArrayPtr &base, std::initializer_list<KesInterfacePtr> added)
{
    auto list = std::make_shared<std::vector<KesInterfacePtr>>(base ? *base : std::vector<KesInterfacePtr>{});
    list->insert(list->end(), added.begin(), added.end());
    return list;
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

    const SelectLayerTarget target = selectLayerTargetAtPoint(*modelNavigator, X, p, f, *context);
    if (target.layer && target.layer->layer()->isSelectableInEditor()) {
        const KesLayerArray &selected = target.parent->layer()->selectedSublayers();
        const KesLayerPtr &layer = target.layer->layer();
        const KesLayerArray newSelection = additive                             ? selectLayerToggled(selected, layer)
                                           : selectLayerContains(selected, layer) ? selected
                                                                                  : KesLayerArray{layer};
        delegate.setModel(kes_cast<KesModel>(target.parent->editAllParentsAndSelectSublayers(newSelection)));
        KesSendUsageEvent(QStringLiteral("select_layer_by_clicking"));
    } else {
        const KesInterfaceArrayPtr I0 = context->interfaces();
        // A hidden or locked layer: the locked arrow and the layer's outline in
        // the subselection colour while the button is down.
        if (target.layer)
            delegate.setInterfaces(selectLayerInterfacesWith(
                I0, {KesInterface_Cursor::interfaceWithCursorArrowLocked(),
                     KesGizmo_LayerOutlineSecondary::gizmoWithLayerNavigator(target.layer)->highlightedGizmo()}));
        const KesLayerArray before = X->layer()->selectedSublayers();
        if (!additive) delegate.setModel(kes_cast<KesModel>(X->selectSublayers({})));
        if (event->type() == KesSystemEventType_SecondaryPointerDown) {
            KesSendUsageEvent(QStringLiteral("select_layer_by_clicking"));
        } else {
            constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
            KesSystemEventPtr next = stream->nextEventMatchingMask(mask);
            if (!next || next->type() == KesSystemEventType_PointerUp) {
                // A plain click leaves an entered group, whose inner selection,
                // cleared while the button was down, stays as it was.
                if (const KesLayerNavigatorPtr parent = X->navigatorToParentLayer())
                    delegate.setModel(kes_cast<KesModel>(parent->editSublayer(nullptr)));
            } else {
                const KesLayerNavigatorArray sublayers = X->navigatorsToSublayers();
                while (next && next->type() != KesSystemEventType_PointerUp) {
                    const KesPoint3D q = next->pointerPosition();
                    const cg::Rect R(std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y));
                    delegate.setInterfaces(selectLayerInterfacesWith(I0, {KesInterface_SelectionRectangle::selectionRectangleWithRect(R)}));
                    KesLayerArray selection = additive ? before : KesLayerArray{};
                    for (const KesLayerNavigatorPtr &sublayer : sublayers) {
                        if (!sublayer->layer()->isSelectableInEditor()) continue;
                        const KesLinePathPtr bounds = sublayer->boundsPathInRootParentSpaceInContext(*context, f);
                        if (!bounds || !cg::PathIntersectsRect(*bounds->path(), R)) continue;
                        if (additive) selection = selectLayerToggled(selection, sublayer->layer());
                        else selection.push_back(sublayer->layer());
                    }
                    delegate.setModel(kes_cast<KesModel>(X->selectSublayers(selection)));
                    next = stream->nextEventMatchingMask(mask);
                }
            }
            delegate.setInterfaces(I0);
            KesSendUsageEvent(QStringLiteral("select_layer_by_dragging"));
        }
    }
    delegate.makeCurrentModelBaseForUndo();
    return delegate.updatedEventStream(stream);
}
