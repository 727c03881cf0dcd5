#include "storage/KesPersonalizator.h"

#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <algorithm>

namespace {

template <class T>
KesPersonalizator::Lookup<T> byIDs(const std::vector<std::shared_ptr<const T>> &objects)
{
    KesPersonalizator::Lookup<T> lookup;
    lookup.reserve(objects.size());
    for (const auto &object : objects)
        if (const KesRedovovIDPtr id = object->redovovID()) lookup.insert_or_assign(id->id(), object);
    return lookup;
}

template <class T>
std::shared_ptr<const T> find(const KesPersonalizator::Lookup<T> &lookup, const std::shared_ptr<const T> &object)
{
    if (!object) return nullptr;
    const KesRedovovIDPtr id = object->redovovID();
    if (!id) return nullptr;
    const auto found = lookup.find(id->id());
    return found == lookup.end() ? nullptr : found->second;
}

template <class T>
std::vector<std::shared_ptr<const T>> selected(const std::vector<std::shared_ptr<const T>> &selection, const KesPersonalizator::Lookup<T> &lookup)
{
    std::vector<std::shared_ptr<const T>> result;
    for (const auto &object : selection)
        if (auto final = find(lookup, object); final && std::find(result.begin(), result.end(), final) == result.end())
            result.push_back(std::move(final));
    return result;
}

template <class T, class Personalize>
std::vector<std::shared_ptr<const T>> finalList(const std::vector<std::shared_ptr<const T>> &objects,
                                                const std::vector<std::shared_ptr<const T>> &userObjects, Personalize personalize)
{
    const KesPersonalizator::Lookup<T> users = byIDs(userObjects);
    std::vector<std::shared_ptr<const T>> result;
    result.reserve(objects.size());
    for (const auto &object : objects) result.push_back(personalize(object, find(users, object)));
    return result;
}

} // namespace

KesPersonalizator::SceneLookup KesPersonalizator::scenesByIDs(const KesSceneArray &scenes) { return byIDs(scenes); }
KesPersonalizator::LayerLookup KesPersonalizator::layersByIDs(const KesLayerArray &layers) { return byIDs(layers); }
KesPersonalizator::EventLookup KesPersonalizator::eventsByIDs(const KesModelEventSourceArray &events) { return byIDs(events); }

KesSceneArray KesPersonalizator::buildFinalScenes(const KesSceneArray &scenes, const KesSceneArray &userScenes)
{
    return finalList(scenes, userScenes, &KesPersonalizator::personalizeScene);
}
KesLayerArray KesPersonalizator::buildFinalLayers(const KesLayerArray &layers, const KesLayerArray &userLayers)
{
    return finalList(layers, userLayers, &KesPersonalizator::personalizeLayer);
}
KesModelEventSourceArray KesPersonalizator::buildFinalEvents(const KesModelEventSourceArray &events, const KesModelEventSourceArray &userEvents)
{
    return finalList(events, userEvents, &KesPersonalizator::personalizeEvent);
}

KesSceneArray KesPersonalizator::updateSelectedScenes(const KesSceneArray &selectedScenes, const SceneLookup &lookupIDs)
{
    return selected(selectedScenes, lookupIDs);
}
KesLayerArray KesPersonalizator::updateSelectedLayers(const KesLayerArray &selectedLayers, const LayerLookup &lookupIDs)
{
    return selected(selectedLayers, lookupIDs);
}
KesModelEventSourceArray KesPersonalizator::updateSelectedEvents(const KesModelEventSourceArray &selectedEvents, const EventLookup &lookupIDs)
{
    return selected(selectedEvents, lookupIDs);
}
KesScenePtr KesPersonalizator::updateEditedScene(const KesScenePtr &editedScene, const SceneLookup &lookupIDs) { return find(lookupIDs, editedScene); }
KesLayerPtr KesPersonalizator::updateEditedLayer(const KesLayerPtr &editedLayer, const LayerLookup &lookupIDs) { return find(lookupIDs, editedLayer); }
KesModelEventSourcePtr KesPersonalizator::updateEditedEvent(const KesModelEventSourcePtr &editedEvent, const EventLookup &lookupIDs)
{
    return find(lookupIDs, editedEvent);
}

KesModelPtr KesPersonalizator::personalizeModel(const KesModelPtr &model, const KesModelPtr &usingModel)
{
    if (!model || !usingModel || model == usingModel) return model;
    const KesSceneArray finalScenes = buildFinalScenes(model->scenes(), usingModel->scenes());
    const SceneLookup sceneLookup = scenesByIDs(finalScenes);
    const KesSceneArray selectedScenes = updateSelectedScenes(usingModel->selectedScenes(), sceneLookup);
    const KesScenePtr editedScene = updateEditedScene(usingModel->editedScene(), sceneLookup);
    KES_ASSERT_TEXT(!editedScene || std::find(finalScenes.begin(), finalScenes.end(), editedScene) != finalScenes.end(),
                    "finalEditedScene == nil || [finalScenes containsObject: finalEditedScene]");
    const KesModelEventSourceArray finalEvents = buildFinalEvents(model->events(), usingModel->events());
    const EventLookup eventLookup = eventsByIDs(finalEvents);
    const KesModelEventSourceArray selectedEvents = updateSelectedEvents(usingModel->selectedEvents(), eventLookup);
    const KesModelEventSourcePtr editedEvent = updateEditedEvent(usingModel->editedEvent(), eventLookup);
    return model->replacingScenes(finalScenes, finalEvents)->replacingSelectedScenes(selectedScenes, editedScene, selectedEvents, editedEvent);
}

KesScenePtr KesPersonalizator::personalizeScene(const KesScenePtr &scene, const KesScenePtr &usingScene)
{
    if (!scene || !usingScene || scene == usingScene) return scene;
    return scene->replacingRootLayer(personalizeLayer(scene->rootLayer(), usingScene->rootLayer()), usingScene->animationGroup());
}

KesLayerPtr KesPersonalizator::personalizeLayer(const KesLayerPtr &layer, const KesLayerPtr &usingLayer)
{
    if (!layer || !usingLayer || layer == usingLayer) return layer;
    KesLayerPtr result = layer;
    const KesObjectPtr path = layer->attributeValueForName(QStringLiteral("path"));
    const KesPathPtr newPath = kes_cast<KesPath>(path);
    if (const KesPathPtr personal = personalizePath(newPath, kes_cast<KesPath>(usingLayer->attributeValueForName(QStringLiteral("path"))));
        personal && personal != newPath)
        result = result->changingAttributes(ns::Dictionary::dictionaryWithPairs({{ns::str("path"), personal}}));

    const KesLayerArray finalSublayers = buildFinalLayers(layer->sublayers(), usingLayer->sublayers());
    const LayerLookup lookup = layersByIDs(finalSublayers);
    const KesLayerArray selectedSublayers = updateSelectedLayers(usingLayer->selectedSublayers(), lookup);
    const KesLayerPtr editedSublayer = updateEditedLayer(usingLayer->editedSublayer(), lookup);
    return result->replacingSublayers(finalSublayers)
        ->replacingSelectedSublayers(selectedSublayers, editedSublayer)
        ->replacingAnimationGroup(usingLayer->animationGroup());
}

KesPathPtr KesPersonalizator::personalizePath(const KesPathPtr &path, const KesPathPtr &usingPath)
{
    if (!path || !usingPath || path == usingPath) return path;
    return path->replacingIsEdited(usingPath->isEdited(), usingPath->isBeingExtended());
}

KesModelEventSourcePtr KesPersonalizator::personalizeEvent(const KesModelEventSourcePtr &event, const KesModelEventSourcePtr &usingEvent)
{
    if (!event || !usingEvent || event == usingEvent) return event;
    // A transition effect carries no editing state: the event stays as it is.
    if (const KesModelEffectSourcePtr transition = event->transitionEffect()) personalizeTransition(transition, usingEvent->effect());
    return event;
}

KesModelEffectSourcePtr KesPersonalizator::personalizeTransition(const KesModelEffectSourcePtr &transition, const KesModelEffectSourcePtr &)
{
    return transition;
}
