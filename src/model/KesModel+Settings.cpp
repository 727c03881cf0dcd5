// What the editor's settings read of a model when they are brought up to
// date for it.

#include "model/KesModel.h"

#include "model/KesLayer.h"

std::vector<QString> KesModel::sceneNames() const
{
    std::vector<QString> names;
    names.reserve(m_parts.scenes.size());
    for (const KesScenePtr &scene : m_parts.scenes) names.push_back(scene->name());
    return names;
}

std::vector<KesRedovovIDPtr> KesModel::sceneIDs() const
{
    std::vector<KesRedovovIDPtr> ids;
    ids.reserve(m_parts.scenes.size());
    for (const KesScenePtr &scene : m_parts.scenes) ids.push_back(scene->redovovID());
    return ids;
}

// Compares by isEqual rather than by address, so a separately made ID of equal value still finds
// its scene. A scene without an ID is passed over and cannot match.
bool KesModel::hasSceneWithID(const KesRedovovID &sceneID) const
{
    for (const KesScenePtr &scene : m_parts.scenes)
        if (scene->redovovID() && scene->redovovID()->isEqual(&sceneID)) return true;
    return false;
}

std::vector<KesRedovovIDPtr> KesModel::selectedSceneIDs() const
{
    std::vector<KesRedovovIDPtr> ids;
    for (const KesScenePtr &scene : m_parts.selectedScenes) ids.push_back(scene->redovovID());
    return ids;
}

// Walks from the edited scene's root layer down through the edited sublayers, so the outermost
// layer comes first and the deepest last. With no edited scene the chain is empty; when the root
// layer has no edited sublayer it holds the root alone.
KesLayerArray KesModel::deepestEditedLayers() const
{
    KesLayerArray chain;
    if (!m_parts.editedScene) return chain;
    for (KesLayerPtr layer = m_parts.editedScene->rootLayer(); layer; layer = layer->editedSublayer()) chain.push_back(layer);
    return chain;
}

std::vector<KesRedovovIDPtr> KesModel::allLayerIDs() const
{
    std::vector<KesRedovovIDPtr> ids;
    for (const KesScenePtr &scene : m_parts.scenes)
        for (const KesLayerPtr &layer : scene->allTransitiveLayers()) ids.push_back(layer->redovovID());
    return ids;
}
