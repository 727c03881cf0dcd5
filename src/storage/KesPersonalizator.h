#pragma once
// The model shown when the focus moves to another version for a reason other
// than the document's own edit (undo, redo, a branch change, a merge, a
// synchronisation): the newly focused version's content with the editing
// state the user has now, matched by logical identity (redovovID). The
// content (scenes, layers, events, their order and attributes) always comes
// from the new version; the user's model contributes only the selections, the
// edited objects, the animation groups and the path editing flags, and only
// for objects that still exist. Stateless; every operation answers the new
// object itself when there is nothing to carry over.

#include "foundation/KesIDHasher.h"
#include "foundation/KesUniversalID.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "paths/KesPath.h"

#include <unordered_map>

class KesPersonalizator {
public:
    template <class T>
    using Lookup = std::unordered_map<KesID, std::shared_ptr<const T>, KesIDHasher, KesIDEqual>;
    using SceneLookup = Lookup<KesScene>;
    using LayerLookup = Lookup<KesLayer>;
    using EventLookup = Lookup<KesModelEventSource>;

    // The new model, or the user's model null or the same: the new model.
    static KesModelPtr personalizeModel(const KesModelPtr &model, const KesModelPtr &usingModel);
    static KesScenePtr personalizeScene(const KesScenePtr &scene, const KesScenePtr &usingScene);
    static KesLayerPtr personalizeLayer(const KesLayerPtr &layer, const KesLayerPtr &usingLayer);
    // Null for a null new path.
    static KesPathPtr personalizePath(const KesPathPtr &path, const KesPathPtr &usingPath);
    static KesModelEventSourcePtr personalizeEvent(const KesModelEventSourcePtr &event, const KesModelEventSourcePtr &usingEvent);
    // Transitions carry no editing state: the new one.
    static KesModelEffectSourcePtr personalizeTransition(const KesModelEffectSourcePtr &transition, const KesModelEffectSourcePtr &usingTransition);

    // A later object of the same identity replaces an earlier one.
    static SceneLookup scenesByIDs(const KesSceneArray &scenes);
    static LayerLookup layersByIDs(const KesLayerArray &layers);
    static EventLookup eventsByIDs(const KesModelEventSourceArray &events);

    // The new list, each element personalised against the user's element of
    // the same identity.
    static KesSceneArray buildFinalScenes(const KesSceneArray &scenes, const KesSceneArray &userScenes);
    static KesLayerArray buildFinalLayers(const KesLayerArray &layers, const KesLayerArray &userLayers);
    static KesModelEventSourceArray buildFinalEvents(const KesModelEventSourceArray &events, const KesModelEventSourceArray &userEvents);

    // The final objects whose identities the user had selected, in the user's
    // order; identities no longer present drop out.
    static KesSceneArray updateSelectedScenes(const KesSceneArray &selectedScenes, const SceneLookup &lookupIDs);
    static KesLayerArray updateSelectedLayers(const KesLayerArray &selectedLayers, const LayerLookup &lookupIDs);
    static KesModelEventSourceArray updateSelectedEvents(const KesModelEventSourceArray &selectedEvents, const EventLookup &lookupIDs);
    // The final object with the identity of the user's edited one, or null.
    static KesScenePtr updateEditedScene(const KesScenePtr &editedScene, const SceneLookup &lookupIDs);
    static KesLayerPtr updateEditedLayer(const KesLayerPtr &editedLayer, const LayerLookup &lookupIDs);
    static KesModelEventSourcePtr updateEditedEvent(const KesModelEventSourcePtr &editedEvent, const EventLookup &lookupIDs);
};
