// Read-only questions of a model: lookups and transition groups. Nothing is
// cached; every call computes its answer.

#include "model/KesModel.h"

#include "platform/core/KesAssert.h"

#include <unordered_set>

KesScenePtr KesModel::sceneWithName(const QString &name) const
{
    if (name.isNull()) return nullptr;
    for (const KesScenePtr &scene : m_parts.scenes)
        if (scene->name() == name) return scene;
    return nullptr;
}

KesScenePtr KesModel::sceneWithID(const KesRedovovIDPtr &redovovID) const
{
    if (!redovovID) return nullptr;
    for (const KesScenePtr &scene : m_parts.scenes)
        if (scene->redovovID()->isEqual(redovovID.get())) return scene;
    return nullptr;
}

KesModelEventSourcePtr KesModel::eventWithID(const KesRedovovIDPtr &redovovID) const
{
    if (!redovovID) return nullptr;
    for (const KesModelEventSourcePtr &event : m_parts.events)
        if (event->redovovID() && event->redovovID()->isEqual(redovovID.get())) return event;
    return nullptr;
}

KesLayerArray KesModel::allLayers() const
{
    KesLayerArray layers;
    for (const KesScenePtr &scene : m_parts.scenes) {
        const KesLayerArray own = scene->allTransitiveLayers();
        layers.insert(layers.end(), own.begin(), own.end());
    }
    return layers;
}

std::unordered_map<QString, KesScenePtr> KesModel::scenesByName(const KesSceneArray &scenes)
{
    std::unordered_map<QString, KesScenePtr> mapping;
    mapping.reserve(scenes.size());
    for (const KesScenePtr &scene : scenes) {
        const bool inserted = mapping.emplace(scene->name(), scene).second;
        KES_ASSERT_TEXT(inserted, "mapping[scene.name] == nil");
    }
    return mapping;
}

KesModelEventSourceArray KesModel::transitionsFromScene(const KesScene &scene) const
{
    KesModelEventSourceArray result;
    for (const KesModelEventSourcePtr &event : m_parts.events)
        if (event->transitionEffect() && event->sceneName() == scene.name()) result.push_back(event);
    return result;
}

KesModelEventSourceArray KesModel::transitionsToScene(const KesScene &scene) const
{
    KesModelEventSourceArray result;
    for (const KesModelEventSourcePtr &event : m_parts.events)
        if (const KesModelEffectSourcePtr transition = event->transitionEffect(); transition && transition->targetSceneName() == scene.name())
            result.push_back(event);
    return result;
}

std::unordered_map<const KesScene *, KesSceneArray> KesModel::mappingOfConnectedScenes(const KesSceneArray &scenes,
                                                                                       const KesModelEventSourceArray &events)
{
    const std::unordered_map<QString, KesScenePtr> byName = scenesByName(scenes);
    std::unordered_map<const KesScene *, KesSceneArray> links;
    for (const KesModelEventSourcePtr &event : events) {
        const KesModelEffectSourcePtr transition = event->transitionEffect();
        if (!transition) continue;
        const auto source = byName.find(event->sceneName());
        const auto destination = byName.find(transition->targetSceneName());
        KES_ASSERT_TEXT(source != byName.end(), "sourceScene != nil");
        KES_ASSERT_TEXT(destination != byName.end(), "destinationScene != nil");
        links[source->second.get()].push_back(destination->second);
        links[destination->second.get()].push_back(source->second);
    }
    return links;
}

KesModel::SceneGroups KesModel::sceneTransitionGroupsForScenes(const KesSceneArray &scenes, const KesModelEventSourceArray &events)
{
    const auto links = mappingOfConnectedScenes(scenes, events);
    // The grouping does not depend on the order scenes are taken in; taking
    // them in document order and sorting each group makes results repeatable.
    std::unordered_map<const KesScene *, std::size_t> position;
    position.reserve(scenes.size());
    for (std::size_t i = 0; i < scenes.size(); ++i) position.emplace(scenes[i].get(), i);
    std::vector<bool> grouped(scenes.size(), false);
    SceneGroups groups;
    for (std::size_t start = 0; start < scenes.size(); ++start) {
        if (grouped[start]) continue;
        grouped[start] = true;
        SceneGroup group;
        std::vector<std::size_t> stack{start};
        while (!stack.empty()) {
            const std::size_t index = stack.back();
            stack.pop_back();
            group.push_back(scenes[index]);
            const auto it = links.find(scenes[index].get());
            if (it == links.end()) continue;
            for (const KesScenePtr &linked : it->second) {
                const std::size_t other = position.at(linked.get());
                if (grouped[other]) continue;
                grouped[other] = true;
                stack.push_back(other);
            }
        }
        std::sort(group.begin(), group.end(), [&](const KesScenePtr &a, const KesScenePtr &b) { return position.at(a.get()) < position.at(b.get()); });
        groups.push_back(std::move(group));
    }
    return groups;
}

KesModel::SceneGroup KesModel::sceneTransitionGroupForScene(const KesScenePtr &scene, const KesSceneArray &scenes,
                                                            const KesModelEventSourceArray &events)
{
    KES_ASSERT_TEXT(std::find(scenes.begin(), scenes.end(), scene) != scenes.end(), "[scenes containsObject: scene]");
    for (SceneGroup &group : sceneTransitionGroupsForScenes(scenes, events))
        if (std::find(group.begin(), group.end(), scene) != group.end()) return std::move(group);
    KES_FAIL("Requested scene should always be member of some transition group");
}

KesModel::SceneGroup KesModel::transitionGroupForScene(const KesScenePtr &scene) const
{
    return sceneTransitionGroupForScene(scene, m_parts.scenes, m_parts.events);
}

KesScenePtr KesModel::homeSceneForScene(const KesScenePtr &scene) const
{
    KES_ASSERT_TEXT(std::find(m_parts.scenes.begin(), m_parts.scenes.end(), scene) != m_parts.scenes.end(), "[self.scenes containsObject: scene]");
    // Groups list their scenes in document order.
    return transitionGroupForScene(scene).front();
}

KesScenePtr KesModel::sourceSceneOfAnyTransitionEvent(const KesModelEventSourceArray &events, const SceneGroup &group)
{
    const std::unordered_map<QString, KesScenePtr> byName = scenesByName(group);
    for (const KesModelEventSourcePtr &event : events) {
        const KesModelEffectSourcePtr transition = event->transitionEffect();
        if (!transition) continue;
        const auto source = byName.find(event->sceneName());
        const auto target = byName.find(transition->targetSceneName());
        if (source == byName.end() || target == byName.end()) continue;
        if (!KesSize2DEqual(KesSize2D{source->second->sizeWithoutContext().width, source->second->sizeWithoutContext().height},
                            KesSize2D{target->second->sizeWithoutContext().width, target->second->sizeWithoutContext().height}))
            return source->second;
    }
    return nullptr;
}
