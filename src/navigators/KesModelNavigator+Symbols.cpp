// Symbols made from a selection and dissolved back into layers. Making one
// moves copies of the selected layers into a new scene and leaves a Symbol
// layer showing that scene in their place; detaching replaces Symbol layers
// by rectangles holding copies of the layers of the scenes they show, and
// keeps scanning, since the copies may hold symbols of their own.

#include "navigators/KesModelNavigator.h"

#include "geometry/KesGeometry.h"
#include "model/KesLayerKindTraits.h"
#include "model/KesModelContextRoles.h"
#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/ui/KesAlertSound.h"
#include "values/KesNumber.h"

#include <QtCore/QHash>
#include <algorithm>
#include <unordered_set>

namespace {

using ContextPtr = std::shared_ptr<const KesNavigatorContext>;

// The same context for the model an edit just made: a model's evaluation
// context answers one with everything else kept, as do contexts that know
// how; any other context is taken to be valid for every model.
ContextPtr contextForModel(const ContextPtr &context, const KesModelPtr &model)
{
    if (const auto *whole = dynamic_cast<const KesModelEvaluationContext *>(context.get())) {
        const KesModelEvaluationContextPtr replaced = whole->contextReplacingModel(model);
        return ContextPtr(replaced, &replaced->sceneContext());
    }
    if (const auto *replacing = dynamic_cast<const KesModelReplacingContext *>(context.get()))
        if (ContextPtr replaced = replacing->navigatorContextReplacingModel(model)) return replaced;
    return context;
}

// Whether the scene shown reaches the scene holding the symbol through the
// symbols inside it (itself included): showing it there would never end.
bool showsHoldingScene(const KesModel &model, const KesScenePtr &shown, const KesScene &holding)
{
    std::unordered_set<const KesScene *> seen;
    std::vector<KesScenePtr> pending{shown};
    while (!pending.empty()) {
        const KesScenePtr scene = pending.back();
        pending.pop_back();
        if (scene.get() == &holding || scene->name() == holding.name()) return true;
        if (!seen.insert(scene.get()).second) continue;
        for (const KesLayerPtr &layer : scene->allTransitiveLayersCapableOfReceivingMessage())
            if (KesScenePtr next = model.symbolSceneForSymbolLayer(*layer)) pending.push_back(std::move(next));
    }
    return false;
}

// The scene a Symbol layer shows, and whether it is shown inside itself.
KesScenePtr symbolScene(const KesModel &model, const KesScene &holding, const KesLayer &layer, KesSize2D layerSize, const KesNavigatorContext &context,
                        bool *recursive)
{
    if (const auto *symbols = dynamic_cast<const KesSymbolSceneContext *>(&context)) {
        KesScenePtr scene = symbols->symbolSceneForLayer(layer, layerSize);
        *recursive = symbols->isSymbolRecursiveForLayer(layer);
        return scene;
    }
    KesScenePtr scene = model.symbolSceneForSymbolLayer(layer);
    *recursive = scene && showsHoldingScene(model, scene, holding);
    return scene;
}

KesLayerNavigatorPtr layerNavigatorIn(const KesObjectPtr &root, const KesNavigator &navigator)
{
    const auto *replacable = dynamic_cast<const KesNavigatorWithReplacableRootObject *>(&navigator);
    KES_ASSERT(replacable != nullptr, "A layer navigator can be found again");
    const auto found = std::dynamic_pointer_cast<const KesLayerNavigator>(replacable->equivalentNavigatorWithNewRootObject(root));
    KES_ASSERT(found != nullptr, "The layer is found again in the changed model");
    return found;
}

// The layer of the identity anywhere below the navigator's layer.
KesLayerNavigatorPtr navigatorBelowWithRedovovID(const KesLayerNavigator &navigator, const KesRedovovIDPtr &redovovID)
{
    for (const KesLayerNavigatorPtr &below : navigator.navigatorsToAllTransitiveSublayers())
        if (below->layer()->redovovID()->isEqual(redovovID.get())) return below;
    return nullptr;
}

KesObjectPtr number(double value) { return KesNumber::numberWithValue(value); }

} // namespace

KesModelPtr KesModelNavigator::extractSelectedLayersIntoSymbolInContext(const KesNavigatorContext &context) const
{
    const KesLayerNavigatorPtr container = navigatorToDeepestEditedLayer();
    const KesLayerArray selected = container ? container->layer()->orderedSelectedSublayers() : KesLayerArray();
    if (selected.empty()) return std::static_pointer_cast<const KesModel>(replaceWith(m_model));
    const KesSceneNavigatorPtr sceneNavigator = container->navigatorToParentScene();
    const KesScenePtr &scene = sceneNavigator->scene();
    const KesLayerPtr &layer = container->layer();

    // Only parameters of the selected layers themselves travel.
    KesParameterArray parameters;
    for (const KesParameterPtr &parameter : scene->parameterArray()) {
        const KesLayerPtr named = parameter->layerName() ? scene->layerWithName(*parameter->layerName()) : nullptr;
        if (named && std::find(selected.begin(), selected.end(), named) != selected.end()) parameters.push_back(parameter);
    }
    const bool resizable = layer->containsResizableLayersInSelection();

    const bool single = selected.size() == 1;
    const QString symbolName =
        single ? selected.front()->name() : m_model->availableLayerNameForProposedName(KesLayerKindGetDefaultName(KesLayerKind_Symbol), scene, true);
    const QString sceneName = m_model->availableSceneNameForProposedName(single ? selected.front()->name() : QStringLiteral("Scene 1"));
    const cg::Rect bounds = layer->selectedSublayerBoundsInContext(context, 1.0);
    // Layers and scenes need some extent: a selection of one straight line
    // has none in one direction, and the symbol and its scene keep at least
    // one point there.
    const cg::Size sceneSize(std::max(bounds.size.width, 1.0), std::max(bounds.size.height, 1.0));

    auto attributes = ns::MutableDictionary::dictionary();
    attributes->setObject(number(bounds.origin.x), QStringLiteral("left"));
    attributes->setObject(number(bounds.origin.y), QStringLiteral("top"));
    attributes->setObject(number(sceneSize.width), QStringLiteral("width"));
    attributes->setObject(number(sceneSize.height), QStringLiteral("height"));
    KesLayerPtr symbol = KesLayer::layerForKind(KesLayerKind_Symbol, symbolName, {}, attributes);
    if (resizable && single) symbol = symbol->replacingGeometry(symbol->geometry()->takeLayoutFromGeometry(selected.front()->geometry()));
    symbol = symbol->replacingSymbol(
        symbol->symbol()->replacingSceneName(sceneName)->replacingContentMode(resizable ? KesSymbolContentMode_Resize : KesSymbolContentMode_AspectFit));

    // The symbol takes the place of the back-most selected layer.
    KesLayerArray sublayers;
    for (const KesLayerPtr &sublayer : layer->sublayers()) {
        if (std::find(selected.begin(), selected.end(), sublayer) == selected.end()) sublayers.push_back(sublayer);
        else if (sublayer == selected.front()) sublayers.push_back(symbol);
    }
    const KesLayerPtr changed = layer->replacingSublayers(sublayers)->replacingSelectedSublayers({symbol}, nullptr);

    const KesPoint2D position = m_model->bestPositionForSize(KesSize2D{sceneSize.width, sceneSize.height}, scene->frameWithoutContext());
    KesLayerArray copies;
    for (const KesLayerPtr &original : selected) copies.push_back(original->duplicateLayer());
    KesParameterArray copiedParameters;
    for (const KesParameterPtr &parameter : parameters) copiedParameters.push_back(kes_cast<KesParameter>(parameter->duplicate()));
    const KesScenePtr symbolScene =
        KesScene::sceneWithName(sceneName, cg::Rect(cg::Point(position.x, position.y), sceneSize), copies)->replacingParameters(copiedParameters);

    const KesModelPtr withSymbol = kes_cast<KesModel>(container->replaceWith(changed));
    KesSceneArray scenes = withSymbol->scenes();
    scenes.push_back(symbolScene);
    const KesModelPtr withScene = withSymbol->replacingScenes(scenes);

    // The edited scene offers the moved parameters again, now through the symbol.
    const KesSceneNavigatorPtr edited = navigatorWithModel(withScene)->navigatorToSceneWithRedovovID(scene->redovovID());
    KES_ASSERT(edited != nullptr, "The edited scene is found again");
    const KesScenePtr addedScene = withScene->sceneWithID(symbolScene->redovovID());
    KesParameterArray offered = edited->scene()->parameterArray();
    for (const KesParameterPtr &parameter : parameters)
        offered.push_back(KesParameter::parameterWithLayerName(symbolName, parameter->argumentNameInScene(*addedScene), parameter->name()));
    const KesModelPtr withParameters =
        parameters.empty() ? withScene : kes_cast<KesModel>(edited->replaceWith(edited->scene()->replacingParameters(offered)));

    // The copies keep their sizes and relative places, the selection's
    // top-left corner at the new scene's origin.
    const ContextPtr after = contextForModel(ContextPtr(ContextPtr(), &context), withParameters);
    const KesLayerNavigatorPtr root =
        navigatorWithModel(withParameters)->navigatorToSceneWithRedovovID(symbolScene->redovovID())->navigatorToRootLayer();
    const KesObjectPtr laidOut = root->layoutSublayers(
        root->layer()->sublayers(), *after, selected, [bounds](const KesLayer &) { return KesVector2D{-bounds.origin.x, -bounds.origin.y}; }, context);
    return std::static_pointer_cast<const KesModel>(replaceWith(laidOut));
}

KesModelPtr KesModelNavigator::detachSymbolsMatchingPredicate(const KesSymbolLayerPredicate &predicate, const KesNavigatorContext &context,
                                                              long nestingLimit) const
{
    KesModelPtr model = m_model;
    ContextPtr current(ContextPtr(), &context);
    // How deep each symbol that arrived with a detached scene's layers lies:
    // symbols of the document itself are at depth 0.
    QHash<QString, long> depths;

    for (;;) {
        KesLayerNavigatorPtr found;
        for (const KesSceneNavigatorPtr &sceneNavigator : navigatorWithModel(model)->navigatorsToScenes()) {
            for (const KesLayerNavigatorPtr &navigator : sceneNavigator->navigatorToRootLayer()->navigatorsToAllTransitiveSublayers()) {
                const KesLayerPtr &candidate = navigator->layer();
                if (candidate->kind() != KesLayerKind_Symbol) continue;
                const std::optional<QString> sceneName = candidate->symbol() ? candidate->symbol()->sceneName() : std::nullopt;
                if (predicate(candidate->redovovID(), sceneName)) {
                    found = navigator;
                    break;
                }
            }
            if (found) break;
        }
        if (!found) return std::static_pointer_cast<const KesModel>(replaceWith(model));

        const KesLayerPtr &symbolLayer = found->layer();
        const KesLayerNavigatorPtr parent = found->navigatorToParentLayer();
        const KesScenePtr &holding = found->navigatorToParentScene()->scene();
        const cg::Rect content = symbolLayer->contentBoundsInContext(*current, 1.0);
        const KesSize2D layerSize{content.size.width, content.size.height};
        bool recursive = false;
        const KesScenePtr shown = symbolScene(*model, *holding, *symbolLayer, layerSize, *current, &recursive);

        if (!shown || recursive) {
            model = kes_cast<KesModel>(parent->removeSublayers({symbolLayer}));
            current = contextForModel(current, model);
            continue;
        }

        const long depth = depths.value(symbolLayer->redovovID()->stringRepresentation(), 0) + 1;
        if (depth >= nestingLimit) {
            // Symbols that keep bringing in symbols of scenes that bring them in
            // again: nothing is detached, and the user hears that it failed.
            KesBeep();
            return std::static_pointer_cast<const KesModel>(replaceWith(m_model));
        }

        KesLayerPtr detached = symbolLayer->detachedRectangleLayerFromSymbolLayer();
        const QString contentName = model->availableLayerNameForProposedName(QStringLiteral("Symbol Content"), holding, true);
        const KesLayerPtr contentLayer = KesLayer::symbolContentLayerWithName(
            contentName, static_cast<KesSymbolContentMode>(symbolLayer->symbol()->contentMode()),
            KesSize2D{shown->sizeWithoutContext().width, shown->sizeWithoutContext().height}, layerSize);
        if (contentLayer) detached = detached->replacingSublayers({contentLayer});
        const KesLayerPtr &target = contentLayer ? contentLayer : detached;
        const KesObjectPtr withRectangle = parent->replaceWith(parent->layer()->replacingSublayerWithRedovovID(symbolLayer->redovovID(), detached));

        // The shown scene's layers, all selected, in a model of their own: only
        // the layers travel, the scene's events stay behind.
        const KesModelPtr shownModel = KesModel::modelWithScenes({shown}, {});
        const KesLayerNavigatorPtr shownRoot = navigatorWithModel(shownModel)->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
        const KesObjectPtr allSelected = shownRoot->selectSublayersPassingTest([](const KesLayerPtr &) { return true; });
        const KesLayerNavigatorPtr source = layerNavigatorIn(allSelected, *shownRoot);

        const KesLayerNavigatorPtr targetNavigator = navigatorBelowWithRedovovID(*layerNavigatorIn(withRectangle, *parent), target->redovovID());
        KES_ASSERT(targetNavigator != nullptr, "The detached symbol's content layer is found");
        model = targetNavigator->importSelectedLayersFromLayerNavigator(*source, 0, false);
        current = contextForModel(current, model);

        // The symbols that came in lie one level deeper than the one detached.
        const KesLayerNavigatorPtr arrived = layerNavigatorIn(model, *targetNavigator);
        for (const KesLayerPtr &layer : arrived->layer()->allTransitiveLayers())
            if (layer->kind() == KesLayerKind_Symbol) depths.insert(layer->redovovID()->stringRepresentation(), depth);
    }
}
