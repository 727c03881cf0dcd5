// Copying a layer's selection and bringing layers in from another navigator.
// Pasting, duplicating, moving layers into another scene and cutting a layer
// out of a path all end in importSelectedLayersFromLayerNavigator: the
// source is first cut down to its selection (so its model is small and its
// events are the ones that go with the copied layers), then renamed so that
// its names are free in the target scene, and finally duplicated into the
// target layer, so nothing imported ever shares an identity with its source.

#include "navigators/KesLayerNavigator.h"

#include "model/KesContentObject.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "paths/KesPath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "styles/KesText.h"

#include <QtCore/QHash>
#include <algorithm>
#include <unordered_set>

namespace {

const QString kPlainTextType = QStringLiteral("public.utf8-plain-text");

// The events not among the kept ones, by logical identity: the pipeline may
// hand back rewritten event objects for the events it keeps.
KesModelEventSourceArray eventsNotAmong(const KesModelEventSourceArray &events, const KesModelEventSourceArray &survivors)
{
    std::unordered_set<QString> surviving;
    for (const KesModelEventSourcePtr &event : survivors) surviving.insert(event->redovovID()->stringRepresentation());
    KesModelEventSourceArray left;
    for (const KesModelEventSourcePtr &event : events)
        if (!surviving.count(event->redovovID()->stringRepresentation())) left.push_back(event);
    return left;
}

} // namespace

KesLayerNavigatorPtr KesLayerNavigator::navigatorByDeletingAllScenesAndLayersExceptSelectedSublayersAndTheirEvents() const
{
    const KesSceneNavigatorPtr sceneNavigator = navigatorToParentScene();
    const KesModelNavigatorPtr modelNavigator = navigatorToParentModel();
    KES_ASSERT(sceneNavigator != nullptr && modelNavigator != nullptr, "The layer to copy lies in a scene of a model");
    const KesScenePtr &scene = sceneNavigator->scene();
    const KesModelPtr &model = modelNavigator->model();

    const KesLayerPtr reduced = m_layer->replacingSublayers(m_layer->orderedSelectedSublayers());
    // The layers between the root and this one are left out: this layer moves
    // directly under the root.
    const KesLayerPtr &root = scene->rootLayer();
    const KesLayerPtr newRoot = m_layer == root ? reduced : root->replacingSublayers({reduced});
    const KesScenePtr kept = scene->replacingRootLayer(newRoot);
    const KesScenePtr bare = scene->replacingRootLayer(newRoot->replacingSublayers({}));

    // The events that survive in a scene without layers need none of the
    // copied layers (timers, scene appearances, keys without a target): they
    // stay behind. What is left keeps what refers to a kept layer once the
    // reduced scene replaces the scene list.
    const KesModelPtr withBareScene = model->replacingScenes({bare});
    const KesModelEventSourceArray events = eventsNotAmong(model->events(), withBareScene->events());
    const KesModelPtr reducedModel = model->replacingScenes({kept}, events);

    const KesLayerNavigatorPtr found = navigatorToLayerWithTheSameRedovovIDInNewRootObject(reducedModel);
    KES_ASSERT(found != nullptr, "The copied layer is found in the reduced model");
    return found;
}

KesLayerNavigatorPtr KesLayerNavigator::navigatorByRenamingLayersForConsistencyBeforeImportingIntoLayerNavigator(const KesLayerNavigator &target) const
{
    const KesSceneNavigatorPtr targetScene = target.navigatorToParentScene();
    const KesModelNavigatorPtr targetModel = target.navigatorToParentModel();
    const KesSceneNavigatorPtr ownScene = navigatorToParentScene();
    const KesModelNavigatorPtr ownModel = navigatorToParentModel();
    KES_ASSERT(targetScene != nullptr && targetModel != nullptr && ownScene != nullptr && ownModel != nullptr,
               "Both layers of an import lie in a scene of a model");

    QStringList proposed;
    for (const KesLayerPtr &selected : m_layer->selectedSublayers())
        for (const KesLayerPtr &layer : selected->allTransitiveLayers()) proposed << layer->name();
    const QStringList free = targetModel->model()->availableLayerNamesForProposedNames(proposed, {targetScene->scene()});
    // One entry per old name, the first proposal's: layers that shared a name
    // keep sharing one, the name they would have had alone.
    QHash<QString, QString> renames;
    for (qsizetype i = 0; i < proposed.size(); ++i)
        if (!renames.contains(proposed[i])) renames.insert(proposed[i], free[i]);

    const KesScenePtr &scene = ownScene->scene();
    const KesLayerPtr renamedRoot = scene->rootLayer()->replacingSublayersByMapping(
        [&renames](const KesLayerPtr &mapped, const KesLayerPtr &original) {
            const auto found = renames.constFind(original->name());
            return found == renames.constEnd() ? mapped : mapped->replacingName(*found);
        },
        true);
    const KesScenePtr newScene = scene->replacingRootLayer(renamedRoot)->replacingName(targetScene->scene()->name());
    KES_ASSERT_TEXT(newScene != nullptr, "newScene != nil");

    const KesModelPtr renamedModel = ownModel->model()->replacingScenes({newScene});
    const KesLayerNavigatorPtr found = navigatorToLayerWithTheSameRedovovIDInNewRootObject(renamedModel);
    KES_ASSERT(found != nullptr, "The renamed layer is found in the renamed model");
    return found;
}

KesModelPtr KesLayerNavigator::importSelectedLayersFromLayerNavigator(const KesLayerNavigator &source, std::size_t index, bool selectImported) const
{
    const KesModelNavigatorPtr targetModel = navigatorToParentModel();
    KES_ASSERT(targetModel != nullptr, "The layer importing lies in a model");
    const KesLayerNavigatorPtr renamed =
        source.navigatorByDeletingAllScenesAndLayersExceptSelectedSublayersAndTheirEvents()->navigatorByRenamingLayersForConsistencyBeforeImportingIntoLayerNavigator(*this);

    const ns::MutableSetPtr resources = targetModel->model()->allTransitiveResourcesWithMode(KesResourceSetMode_Animation);
    KesLayerArray imported;
    for (const KesLayerPtr &layer : renamed->layer()->sublayers())
        imported.push_back(layer->duplicateLayer()->reusingTransitiveResources(*resources));

    KesLayerArray sublayers = m_layer->sublayers();
    const std::size_t at = std::min(index, sublayers.size());
    sublayers.insert(sublayers.begin() + static_cast<std::ptrdiff_t>(at), imported.begin(), imported.end());
    KesLayerPtr changed = m_layer->replacingSublayers(sublayers);
    if (selectImported) changed = changed->replacingSelectedSublayers(imported, nullptr);

    // Each rebuilt ancestor goes up unchanged: the same as a plain replaceWith.
    const KesObjectPtr root = replaceWith(changed, [](const KesObjectPtr &parentObject, const KesObjectPtr &) { return parentObject; });
    const KesModelPtr model = kes_cast<KesModel>(root);
    KES_ASSERT(model != nullptr, "Importing layers answers a model");
    return model;
}

KesModelPtr KesLayerNavigator::importNewSublayerCreatedFromSelectedPathFromPathNavigator(const KesPathNavigator &pathNavigator) const
{
    const KesLayerNavigatorPtr &bezier = pathNavigator.layerNavigator();
    KES_ASSERT(bezier != nullptr, "The path to import from belongs to a bezier layer");
    const KesLayerNavigatorPtr parent = bezier->navigatorToParentLayer();
    KES_ASSERT(parent != nullptr, "The bezier layer to import from has a parent layer");

    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(pathNavigator.path()->pathFromSelectionUseInverse(false), QStringLiteral("path"));
    // The new layer keeps the bezier layer's identity, name and styles; the
    // import duplicates and renames it.
    const KesLayerPtr cut = bezier->layer()->changingAttributes(changes)->replacingSublayers({});

    const KesObjectPtr withCut = bezier->replaceWith(cut);
    const auto parentWithCut = std::dynamic_pointer_cast<const KesLayerNavigator>(parent->equivalentNavigatorWithNewRootObject(withCut));
    KES_ASSERT(parentWithCut != nullptr, "The bezier layer's parent is found again");
    const KesObjectPtr selected = parentWithCut->selectSublayers({cut});
    const auto source = std::dynamic_pointer_cast<const KesLayerNavigator>(parentWithCut->equivalentNavigatorWithNewRootObject(selected));
    KES_ASSERT(source != nullptr, "The bezier layer's parent is found again");
    return importSelectedLayersFromLayerNavigator(*source, m_layer->indexForInsertingPastedSublayers(), true);
}

bool KesLayerNavigator::canBeCopyPasted() const { return !m_layer->selectedSublayers().empty(); }

KesNavigatorWithCopyPastePtr KesLayerNavigator::navigatorForCopyPaste() const
{
    return navigatorByDeletingAllScenesAndLayersExceptSelectedSublayersAndTheirEvents();
}

std::vector<KesContentObjectPtr> KesLayerNavigator::additionalCopyPasteItemsInContext(const KesSceneEvaluationContext &context) const
{
    QStringList strings;
    for (const KesLayerPtr &layer : m_layer->orderedSelectedSublayers()) {
        if (!layer->text()) continue;
        const QString string = layer->text()->stringInContext(context.evaluationContext());
        if (!string.isEmpty()) strings << string;
    }
    if (strings.isEmpty()) return {};
    return {KesContentObject::contentObjectWithUTI(kPlainTextType, strings.join(QLatin1Char('\n')).toUtf8())};
}
