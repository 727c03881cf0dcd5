#include "editor/KesContextCache.h"

#include "animation/KesAttribute.h"
#include "editor/KesContext.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometry.h"
#include "model/KesLayer.h"
#include "model/KesSymbol.h"
#include "platform/core/KesAssert.h"
#include "values/KesValueProvider.h"

#include <algorithm>

KesContextCachePtr KesContextCache::emptyCache() { return std::make_shared<const KesContextCache>(); }

void KesContextCache::updateFromContext(const KesContext &, const KesContext &newContext, const Setter &setter) const
{
    const auto cache = std::make_shared<KesContextCache>();
    cache->m_building = true;
    setter(cache);
    if (const KesSettingsModelPtr &model = newContext.model()) {
        for (const KesSettingsScene &scene : model->settingsScenes()) cache->addScene(scene);
        cache->addSymbolDependencies();
    }
    cache->m_building = false;
}

void KesContextCache::addScene(const KesSettingsScene &scene)
{
    KES_ASSERT(scene.scene && scene.rootLayer);
    KES_ASSERT(m_sceneIndexes.count(scene.scene.get()) == 0, "The same scene is used on multiple places in model.");
    m_sceneIndexes[scene.scene.get()] = m_scenes.size();
    if (!m_scenesForNames.contains(scene.name)) m_scenesForNames.insert(scene.name, m_scenes.size());
    m_scenes.push_back(scene);
    std::vector<KesLayerPtr> &layers = m_layersForScenes[scene.scene.get()];
    addLayer(scene.rootLayer, scene.scene, scene.scene.get(), layers);
}

void KesContextCache::addLayer(const KesLayerPtr &layer, const KesObjectPtr &parent, const KesObject *scene, std::vector<KesLayerPtr> &sceneLayers)
{
    KES_ASSERT(m_layers.count(layer.get()) == 0, "The same layer is used on multiple places in model.");
    m_layers[layer.get()] = {parent, scene};
    sceneLayers.push_back(layer);
    if (layer->redovovID()) {
        const QString key = layer->redovovID()->stringRepresentation();
        KES_ASSERT(!m_layersByRedovovID.contains(key), "The same redovovID is used for multiple layers in model.");
        m_layersByRedovovID.insert(key, layer);
    }
    if (const KesGeometryPtr &geometry = layer->geometry()) {
        for (KesAxis axis : {KesAxis_X, KesAxis_Y}) {
            const KesAxisLayoutPtr layout = geometry->axisLayoutForAxis(axis);
            if (!layout) continue;
            const bool added = m_layersForAxisLayouts.emplace(layout.get(), layer.get()).second;
            KES_ASSERT(added, "The same Axis Layout is used on multiple places in model.");
        }
    }
    for (const KesAttributePtr &attribute : layer->attributes()) {
        const auto provider = kes_cast<KesValueProvider>(attribute->value());
        if (!provider) continue;
        for (const KesValueProviderPtr &p : provider->allTransitiveValueProvidersAndSelf()) m_scenesForProviders.emplace(p.get(), scene);
    }
    for (const KesLayerPtr &sublayer : layer->sublayers()) addLayer(sublayer, layer, scene, sceneLayers);
}

bool KesContextCache::hasScene(const KesObject *scene) const { return m_building || m_sceneIndexes.count(scene) > 0; }
bool KesContextCache::hasLayer(const KesObject *layer) const { return m_building || m_layers.count(layer) > 0; }
bool KesContextCache::hasAxisLayout(const KesAxisLayout *layout) const { return m_building || m_layersForAxisLayouts.count(layout) > 0; }

const std::vector<KesLayerPtr> &KesContextCache::layersForScene(const KesObject *scene) const
{
    const auto it = m_layersForScenes.find(scene);
    KES_ASSERT(it != m_layersForScenes.end(), "This context doesn’t have layers for scene: %@", scene);
    return it->second;
}

KesLayerPtr KesContextCache::parentLayerForLayer(const KesObject *layer) const
{
    const auto it = m_layers.find(layer);
    KES_ASSERT(it != m_layers.end(), "This context doesn’t have layer: %@", layer);
    if (m_sceneIndexes.count(it->second.parent.get()) > 0) return nullptr;
    KES_ASSERT_CLASS(it->second.parent, KesLayer, "KesLayer");
    return std::static_pointer_cast<const KesLayer>(it->second.parent);
}

const KesObject *KesContextCache::sceneForLayer(const KesObject *layer) const
{
    const auto it = m_layers.find(layer);
    KES_ASSERT(it != m_layers.end(), "This context doesn't have a scene for layer: %@", layer);
    return it->second.scene;
}

double KesContextCache::parentDimensionForAxisLayout(const KesAxisLayout *layout, const KesContext &context) const
{
    const auto it = m_layersForAxisLayouts.find(layout);
    KES_ASSERT(it != m_layersForAxisLayouts.end(), "This Axis Layout has no owner layer in this context: %@", layout);
    const KesLayerPtr parent = parentLayerForLayer(it->second);
    if (!parent) return 0;
    const KesSize2D size = parent->geometry()->sizeForSublayersInContext(context);
    switch (layout->axis()) {
    case KesAxis_X: return size.width;
    case KesAxis_Y: return size.height;
    default: KES_FAIL_ENUM("axisLayout.axis", "KesAxis", layout->axis());
    }
    return 0;
}

const KesObject *KesContextCache::sceneForProvider(const KesValueProvider *provider) const
{
    const auto it = m_scenesForProviders.find(provider);
    KES_ASSERT(it != m_scenesForProviders.end(), "This context doesn’t have KesScene for this provider: %@", provider);
    return it->second;
}

bool KesContextCache::hasSceneForProvider(const KesValueProvider *provider) const { return m_scenesForProviders.count(provider) > 0; }

std::shared_ptr<const KesValue> KesContextCache::valueForProvider(const KesValueProvider *) const { return nullptr; }

KesLayerPtr KesContextCache::layerForRedovovID(const KesRedovovID &layerID) const
{
    return m_layersByRedovovID.value(layerID.stringRepresentation());
}

const KesSettingsScene *KesContextCache::sceneForName(const QString &name) const
{
    const auto it = m_scenesForNames.constFind(name);
    return it == m_scenesForNames.constEnd() ? nullptr : &m_scenes[*it];
}

const KesSettingsScene *KesContextCache::symbolSceneForName(const QString &name) const
{
    const KesSettingsScene *scene = sceneForName(name);
    return scene && scene->canBeUsedAsSymbol ? scene : nullptr;
}

const KesSettingsScene *KesContextCache::sceneEntry(const KesObject *scene) const
{
    const auto it = m_sceneIndexes.find(scene);
    return it == m_sceneIndexes.end() ? nullptr : &m_scenes[it->second];
}

void KesContextCache::addSymbolDependencies()
{
    for (std::size_t holder = 0; holder < m_scenes.size(); ++holder) {
        for (const KesLayerPtr &layer : m_layersForScenes[m_scenes[holder].scene.get()]) {
            if (!layer->symbol()) continue;
            const std::optional<QString> name = layer->symbol()->sceneName();
            const KesSettingsScene *shown = name ? symbolSceneForName(*name) : nullptr;
            if (!shown) continue;
            std::vector<std::size_t> &affected = m_scenesDirectlyAffected[shown->scene.get()];
            if (std::find(affected.begin(), affected.end(), holder) == affected.end()) affected.push_back(holder);
        }
    }
    // The closure, walked from each scene over the direct edges (a scene
    // that shows itself through a loop of symbols is among its own).
    for (const KesSettingsScene &scene : m_scenes) {
        std::vector<bool> reached(m_scenes.size(), false);
        std::vector<const KesObject *> stack{scene.scene.get()};
        while (!stack.empty()) {
            const KesObject *current = stack.back();
            stack.pop_back();
            const auto it = m_scenesDirectlyAffected.find(current);
            if (it == m_scenesDirectlyAffected.end()) continue;
            for (std::size_t index : it->second) {
                if (reached[index]) continue;
                reached[index] = true;
                stack.push_back(m_scenes[index].scene.get());
            }
        }
        std::vector<std::size_t> &closure = m_scenesTransitivelyAffected[scene.scene.get()];
        for (std::size_t i = 0; i < reached.size(); ++i)
            if (reached[i]) closure.push_back(i);
    }
}

std::vector<KesObjectPtr> KesContextCache::scenesTransitivelyAffectedByScene(const KesObject *scene) const
{
    KES_ASSERT(m_sceneIndexes.count(scene) > 0, "This context doesn’t have scene: %@", scene);
    std::vector<KesObjectPtr> scenes;
    const auto it = m_scenesTransitivelyAffected.find(scene);
    if (it != m_scenesTransitivelyAffected.end())
        for (std::size_t index : it->second) scenes.push_back(m_scenes[index].scene);
    return scenes;
}

std::vector<KesObjectPtr> KesContextCache::scenesTransitivelyConnectedWithScene(const KesObject *scene) const
{
    const auto it = m_sceneIndexes.find(scene);
    KES_ASSERT(it != m_sceneIndexes.end(), "This context doesn’t have scene: %@", scene);
    std::vector<KesObjectPtr> scenes;
    for (const KesSettingsScene &other : m_scenes)
        if (other.transitionGroup == m_scenes[it->second].transitionGroup) scenes.push_back(other.scene);
    return scenes;
}
