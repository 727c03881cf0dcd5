/*
 * Rebuilds a model with the selections, edited objects, animation groups and path flags of a
 * second one. personalizeModel goes down through scenes, root layers and sublayers. On the way
 * each final list is made first, pairing objects by identity through a hash table or by place, and
 * the user's selection is mapped onto it afterwards. That order is needed because a selection has
 * to hold the very objects of the final list, not the user's older ones. Changes go through
 * replacing calls that answer a new object, and an unpaired object passes through as it is.
 */
#include "storage/KesPersonalizator.h"

#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <algorithm>
#include <optional>
#include <type_traits>

namespace {

// The model type a list (of scenes, layers or events) holds.
template <class List>
using ElementOf = std::remove_const_t<typename List::value_type::element_type>;

// The list must hold no null objects, since each one is dereferenced. An object without an
// identity is left out and can't be found later.
template <class List>
KesPersonalizator::Lookup<ElementOf<List>> byIDs(const List &objects)
{
    KesPersonalizator::Lookup<ElementOf<List>> lookup;
    lookup.reserve(objects.size());
    for (const auto &object : objects)
        if (const KesRedovovIDPtr id = object->redovovID()) lookup.insert_or_assign(id->id(), object);
    return lookup;
}

// Null for a null object, for one without an identity and for one the table lacks, so callers can
// pass an absent edited object straight in.
template <class T>
std::shared_ptr<const T> find(const KesPersonalizator::Lookup<T> &lookup, const std::shared_ptr<const T> &object)
{
    if (!object) return nullptr;
    const KesRedovovIDPtr id = object->redovovID();
    if (!id) return nullptr;
    const auto found = lookup.find(id->id());
    return found == lookup.end() ? nullptr : found->second;
}

// Keeps the order of the user's selection, not that of the final list. A selection of A, C, A
// against a final list of A and B gives just the final A: C is not found, and the second A is
// dropped by the pointer comparison.
template <class List>
List selected(const List &selection, const KesPersonalizator::Lookup<ElementOf<List>> &lookup)
{
    List result;
    for (const auto &object : selection)
        if (auto final = find(lookup, object); final && std::find(result.begin(), result.end(), final) == result.end())
            result.push_back(std::move(final));
    return result;
}

// The result has the length and order of objects. An element without a counterpart is paired with
// null, which the personalize functions answer with the element itself.
template <class List, class Personalize>
List finalList(const List &objects, const List &userObjects, Personalize personalize)
{
    const KesPersonalizator::Lookup<ElementOf<List>> users = byIDs(userObjects);
    List result;
    result.reserve(objects.size());
    for (const auto &object : objects) result.push_back(personalize(object, find(users, object)));
    return result;
}

bool sameIdentity(const KesLayerPtr &a, const KesLayerPtr &b)
{
    const KesRedovovIDPtr idA = a ? a->redovovID() : nullptr, idB = b ? b->redovovID() : nullptr;
    return idA && idB && KesIDIsEqual(idA->id(), idB->id());
}

// The final sublayers where the user's identities are known to be distinct:
// the user's layer of an identity is then the one at the same place whenever
// that one bears it (an undo or redo of a change to a few layers changes
// nothing else), and the table of identities is made only for a layer found
// elsewhere. A layer the user's list holds at its place personalises to
// itself. Nothing when every layer personalises to itself: the list is the
// layer's own, and a long one is not copied.
std::optional<KesLayerArray> finalSublayersAgainstDistinct(const KesLayerArray &layers, const KesLayerArray &userLayers)
{
    // Made at the first layer that isn't at its old place. With new layers X, A, B against the
    // user's A, B no place agrees, so the table is built at X and used again for A and B; X isn't
    // found and stays as it is.
    std::optional<KesPersonalizator::LayerLookup> users;
    std::optional<KesLayerArray> result;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const KesLayerPtr &layer = layers[i];
        const KesLayerPtr *atPlace = i < userLayers.size() ? &userLayers[i] : nullptr;
        if (atPlace && *atPlace == layer) {
            if (result) result->push_back(layer);
            continue;
        }
        KesLayerPtr personal;
        if (atPlace && sameIdentity(*atPlace, layer)) personal = KesPersonalizator::personalizeLayer(layer, *atPlace);
        else {
            if (!users) users = byIDs(userLayers);
            personal = KesPersonalizator::personalizeLayer(layer, find(*users, layer));
        }
        // While there is no result, each earlier layer has answered itself, so the first i entries
        // can be copied from the new list. If A, B, C changes first at B, i is 1: the result
        // starts as A, takes the personal B, and from then on each layer is appended, changed or
        // not.
        if (!result) {
            if (personal == layer) continue;
            result.emplace();
            result->reserve(layers.size());
            result->assign(layers.begin(), layers.begin() + static_cast<std::ptrdiff_t>(i));
        }
        result->push_back(std::move(personal));
    }
    return result;
}

// The final layers bearing the identities of the user's few selected ones,
// found by a walk over a list of distinct identities instead of a table.
KesLayerArray selectedAmongDistinct(const KesLayerArray &selection, const KesLayerArray &finalLayers)
{
    KesLayerArray result;
    for (const KesLayerPtr &object : selection) {
        // The first match is enough because no identity occurs twice in the list.
        const auto found = std::find_if(finalLayers.begin(), finalLayers.end(), [&](const KesLayerPtr &layer) { return sameIdentity(layer, object); });
        if (found != finalLayers.end() && std::find(result.begin(), result.end(), *found) == result.end()) result.push_back(*found);
    }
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
    // The two root layers are paired by their role, without a comparison of identities.
    return scene->replacingRootLayer(personalizeLayer(scene->rootLayer(), usingScene->rootLayer()), usingScene->animationGroup());
}

// Works its way down the tree: the final sublayers are made by calling this same method for each
// pair. It doesn't check that the two layers share an identity; pairing them is the caller's part.
KesLayerPtr KesPersonalizator::personalizeLayer(const KesLayerPtr &layer, const KesLayerPtr &usingLayer)
{
    if (!layer || !usingLayer || layer == usingLayer) return layer;
    KesLayerPtr result = layer;
    const KesObjectPtr path = layer->attributeValueForName(QStringLiteral("path"));
    const KesPathPtr newPath = kes_cast<KesPath>(path);
    if (const KesPathPtr personal = personalizePath(newPath, kes_cast<KesPath>(usingLayer->attributeValueForName(QStringLiteral("path"))));
        personal && personal != newPath)
        result = result->changingAttributes(ns::Dictionary::dictionaryWithPairs({{ns::str("path"), personal}}));

    // Matching by place needs distinct identities on the user's side, because with duplicates the
    // later one has to win, as it does in the table. An empty optional means that the layer's own
    // sublayers serve unchanged; the table route always fills it.
    std::optional<KesLayerArray> ownFinal = usingLayer->hasDistinctSublayers() ? finalSublayersAgainstDistinct(layer->sublayers(), usingLayer->sublayers())
                                                                                : buildFinalLayers(layer->sublayers(), usingLayer->sublayers());
    // This may refer to the list inside ownFinal, which is moved away further down, so the
    // selections have to be found before that.
    const KesLayerArray &finalSublayers = ownFinal ? *ownFinal : layer->sublayers();
    // The final list bears the new layer's identities at their places.
    KesLayerArray selectedSublayers;
    KesLayerPtr editedSublayer;
    const KesLayerArray &selection = usingLayer->selectedSublayers();
    const KesLayerPtr &edited = usingLayer->editedSublayer();
    constexpr std::size_t fewSelected = 8;
    // Here it is the new layer whose identities must be distinct, since the search runs over the
    // final list. Seven selected layers and an edited one make 8 and are walked; eight and an
    // edited one make 9 and take the table.
    if (selection.size() + (edited ? 1 : 0) <= fewSelected && layer->hasDistinctSublayers()) {
        selectedSublayers = selectedAmongDistinct(selection, finalSublayers);
        if (edited) {
            const KesLayerArray found = selectedAmongDistinct({edited}, finalSublayers);
            editedSublayer = found.empty() ? nullptr : found.front();
        }
    } else if (!selection.empty() || edited) {
        const LayerLookup lookup = layersByIDs(finalSublayers);
        selectedSublayers = updateSelectedLayers(selection, lookup);
        editedSublayer = updateEditedLayer(edited, lookup);
    }
    // Without a final list of its own the result already holds the new layer's sublayers.
    const KesLayerPtr withSublayers = ownFinal ? result->replacingSublayers(std::move(*ownFinal)) : result;
    // The user's selection is set even when it is empty, so one that the new version's layer
    // carried does not show through.
    return withSublayers->replacingSelectedSublayers(selectedSublayers, editedSublayer)
        ->replacingAnimationGroup(usingLayer->animationGroup());
}

KesPathPtr KesPersonalizator::personalizePath(const KesPathPtr &path, const KesPathPtr &usingPath)
{
    if (!path || !usingPath || path == usingPath) return path;
    return path->replacingIsEdited(usingPath->isEdited(), usingPath->isBeingExtended());
}

// Each path answers the new event itself, so the final event list holds the new model's own
// objects; just the selection and the edited event follow the user.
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
