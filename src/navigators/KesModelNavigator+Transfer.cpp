// Moving layers between parents and scenes, bringing scenes in from another
// model (paste, duplicate, an event that creates its target scene), and what
// copying scenes puts on the pasteboard. Whatever comes from elsewhere is
// duplicated, so it never shares an identity with its source, and made to
// share the document's equal pictures and movies.

#include "navigators/KesModelNavigator.h"

#include "interaction/KesEvent.h"
#include "model/KesContentObject.h"
#include "model/KesSceneImageExporter.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"

#include <QtCore/QHash>
#include <algorithm>

namespace {

const QString kPNGType = QStringLiteral("public.png");

KesLayerNavigatorPtr layerNavigatorIn(const KesObjectPtr &root, const KesLayerNavigator &navigator)
{
    const auto found = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator.equivalentNavigatorWithNewRootObject(root));
    KES_ASSERT(found != nullptr, "The layer is found again after moving layers");
    return found;
}

} // namespace

KesModelPtr KesModelNavigator::transferLayers(const KesLayerArray &layers, const KesLayerPtr &destination, long index, bool selectTransferred,
                                              const KesNavigatorContext &context) const
{
    assertContext(context);
    if (layers.empty()) return std::static_pointer_cast<const KesModel>(replaceWith(m_model));

    const auto first = kes_cast<KesLayerNavigator>(navigatorToObject(layers.front().get()));
    const auto target = kes_cast<KesLayerNavigator>(navigatorToObject(destination.get()));
    KES_ASSERT(first != nullptr && target != nullptr, "The layers to move and their destination are layers of the model");
    const KesLayerNavigatorPtr source = first->navigatorToParentLayer();
    KES_ASSERT(source != nullptr, "A scene's root layer cannot be moved");

    const KesSceneNavigatorPtr sourceScene = source->navigatorToParentScene();
    const KesSceneNavigatorPtr targetScene = target->navigatorToParentScene();
    if (sourceScene->scene() == targetScene->scene()) {
        const auto model = kes_cast<KesModel>(sourceScene->transferLayers(layers, destination, index, context));
        KES_ASSERT(model != nullptr, "Moving layers answers a model");
        return model;
    }

    // Into another scene the layers travel as copies: they leave the source
    // parent, and the destination imports them from a model in which they are
    // exactly the source parent's selection.
    KesLayerArray remaining;
    for (const KesLayerPtr &sublayer : source->layer()->sublayers())
        if (std::find(layers.begin(), layers.end(), sublayer) == layers.end()) remaining.push_back(sublayer);
    const KesObjectPtr withoutLayers = source->replaceWith(source->layer()->replacingSublayers(remaining));
    const KesObjectPtr withSelection = source->selectSublayers(layers);
    const std::size_t at = index < 0 ? 0 : static_cast<std::size_t>(index);
    return layerNavigatorIn(withoutLayers, *target)->importSelectedLayersFromLayerNavigator(*layerNavigatorIn(withSelection, *source), at, selectTransferred);
}

KesModelNavigatorPtr KesModelNavigator::navigatorByDeletingAllExceptSelectedScenesAndTheirEvents() const
{
    const KesModelPtr reduced = m_model->replacingScenes(m_model->orderedSelectedScenes());
    const auto navigator = std::dynamic_pointer_cast<const KesModelNavigator>(equivalentNavigatorWithNewRootObject(reduced));
    KES_ASSERT(navigator != nullptr, "A model navigator is found on the reduced model");
    return navigator;
}

KesModelPtr KesModelNavigator::importSelectedScenesFromModelNavigator(const KesModelNavigator &source, std::size_t index, bool selectImported) const
{
    const KesModelPtr reduced = source.navigatorByDeletingAllExceptSelectedScenesAndTheirEvents()->model();

    QStringList proposed;
    for (const KesScenePtr &scene : reduced->scenes()) proposed << scene->name();
    const QStringList free = m_model->availableSceneNamesForProposedNames(proposed);
    QHash<QString, QString> renames;
    for (qsizetype i = 0; i < proposed.size(); ++i) renames.insert(proposed[i], free[i]);
    // The events follow the new scene names through the model's reconciliation.
    const KesModelPtr renamed = reduced->replacingScenesByMapping(
        [&renames](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
            const auto scene = kes_cast<KesScene>(mapped);
            if (!scene) return mapped;
            return scene->replacingName(renames.value(scene->name(), scene->name()));
        },
        false);

    const ns::MutableSetPtr pool = m_model->allTransitiveResourcesWithMode(KesResourceSetMode_Animation);
    renamed->allTransitiveResourcesWithMode(KesResourceSetMode_Animation)->forEach([&pool](const KesObjectPtr &resource) { pool->addObject(resource); });
    KesSceneArray duplicates;
    for (const KesScenePtr &scene : renamed->scenes()) duplicates.push_back(scene->duplicateScene()->reusingTransitiveResources(*pool));

    KesSceneArray scenes = m_model->scenes();
    const std::size_t at = std::min(index, scenes.size());
    scenes.insert(scenes.begin() + static_cast<std::ptrdiff_t>(at), duplicates.begin(), duplicates.end());

    // Events name their scenes and layers, so the copies attach to the inserted scenes.
    KesEventArray copiedEvents;
    for (const KesModelEventSourcePtr &event : renamed->events())
        if (auto typed = std::dynamic_pointer_cast<const KesEvent>(event)) copiedEvents.push_back(std::move(typed));
    KesModelEventSourceArray events = m_model->events();
    for (const KesEventPtr &event : KesEvent::duplicateEventsWhileMaintainingSharedEffects(copiedEvents)) events.push_back(event);

    KesModelPtr model = m_model->replacingScenes(scenes, events);
    if (selectImported) model = model->replacingSelectedScenes(model->scenesInModelEquivalentToScenes(duplicates), nullptr, {}, nullptr);
    return std::static_pointer_cast<const KesModel>(replaceWith(model));
}

bool KesModelNavigator::canBeCopyPasted() const { return !m_model->selectedScenes().empty(); }

KesNavigatorWithCopyPastePtr KesModelNavigator::navigatorForCopyPaste() const { return navigatorByDeletingAllExceptSelectedScenesAndTheirEvents(); }

std::vector<KesContentObjectPtr> KesModelNavigator::additionalCopyPasteItemsInContext(const KesSceneEvaluationContext &context) const
{
    assertContext(context);
    const std::shared_ptr<const KesSceneImageExporter> exporter = KesInstalled<KesSceneImageExporter>::current();
    if (!exporter) return {};
    // Images at twice the scene's size.
    const KesSceneImageExporter::Options options{QString(), 2.0, 0};
    std::vector<KesContentObjectPtr> items;
    for (const KesScenePtr &scene : m_model->orderedSelectedScenes()) {
        // A scene that cannot be rendered is still copied, only without its image.
        const QByteArray data = exporter->singleResourceForScene(*scene, options, context);
        if (!data.isNull()) items.push_back(KesContentObject::contentObjectWithUTI(kPNGType, data));
    }
    return items;
}
