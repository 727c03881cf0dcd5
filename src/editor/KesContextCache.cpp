#include "editor/KesContextCache.h"

#include "animation/KesAttribute.h"
#include "editor/KesContext.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometry.h"
#include "model/KesLayer.h"
#include "model/KesLibrary.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/KesAssert.h"
#include "values/KesValue.h"
#include "values/KesValueProvider.h"

namespace {

const KesContextCache::SceneSet &emptySet()
{
    static const KesContextCache::SceneSet set;
    return set;
}

} // namespace

KesContextCache::KesContextCache()
    : m_layersForScenes(m_arena.get()), m_parentsForLayers(m_arena.get()), m_scenesForLayers(m_arena.get()), m_attributesForLayers(m_arena.get()),
      m_pathIDsForLayers(m_arena.get()), m_geometryIDsForLayers(m_arena.get()), m_layersForAxisLayouts(m_arena.get()),
      m_sceneOfProvider(m_arena.get()), m_providersOfScene(m_arena.get()), m_valuesForProviders(m_arena.get()),
      m_dependenciesForValueProviders(m_arena.get()), m_layersByRedovovID(m_arena.get()), m_visualIDsForObjects(m_arena.get())
{
}

KesContextCachePtr KesContextCache::emptyCache() { return std::make_shared<const KesContextCache>(); }

bool KesContextCache::hasScene(const KesObject *scene) const { return m_building || m_layersForScenes.count(scene) > 0; }
bool KesContextCache::hasLayer(const KesObject *layer) const { return m_building || m_parentsForLayers.count(layer) > 0; }
bool KesContextCache::hasAxisLayout(const KesAxisLayout *layout) const { return m_building || m_layersForAxisLayouts.count(layout) > 0; }

const KesContext &KesContextCache::context() const
{
    KES_ASSERT(m_context != nullptr, "Cache stores context only during update.");
    return *m_context;
}

const KesLayerArray &KesContextCache::layersForScene(const KesObject *scene) const
{
    const auto it = m_layersForScenes.find(scene);
    KES_ASSERT(it != m_layersForScenes.end(), "This context doesn’t have layers for scene: %@", scene);
    return *it->second;
}

KesLayerPtr KesContextCache::parentLayerForLayer(const KesObject *layer) const
{
    const auto it = m_parentsForLayers.find(layer);
    KES_ASSERT(it != m_parentsForLayers.end(), "This context doesn’t have layer: %@", layer);
    if (const auto *parent = dynamic_cast<const KesLayer *>(it->second)) return std::static_pointer_cast<const KesLayer>(parent->self());
    if (dynamic_cast<const KesScene *>(it->second)) return nullptr;
    KES_ASSERT_CLASS(it->second->self(), KesLayer, "KesLayer");
    return nullptr;
}

const KesScene *KesContextCache::sceneForLayer(const KesObject *layer) const
{
    const auto it = m_scenesForLayers.find(layer);
    KES_ASSERT(it != m_scenesForLayers.end(), "This context doesn't have a scene for layer: %@", layer);
    return it->second;
}

const std::vector<KesAttributePtr> &KesContextCache::attributesForLayer(const KesObject *layer) const
{
    const auto it = m_attributesForLayers.find(layer);
    KES_ASSERT(it != m_attributesForLayers.end(), "Attributes for layer are not cached: %@", layer);
    return *it->second;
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

const KesContextCache::SceneSet &KesContextCache::scenesTransitivelyConnectedWithScene(const KesObject *scene) const
{
    KES_ASSERT(m_layersForScenes.count(scene) > 0, "This context doesn’t have scene: %@", scene);
    if (!m_transitivelyConnectedScenesForScenes) return emptySet();
    const auto it = m_transitivelyConnectedScenesForScenes->find(dynamic_cast<const KesScene *>(scene));
    return it == m_transitivelyConnectedScenesForScenes->end() ? emptySet() : it->second;
}

const KesContextCache::SceneSet &KesContextCache::scenesTransitivelyAffectedByScene(const KesObject *scene) const
{
    KES_ASSERT(m_layersForScenes.count(scene) > 0, "This context doesn’t have scene: %@", scene);
    if (!m_scenesTransitivelyAffectedByScenes) return emptySet();
    const auto it = m_scenesTransitivelyAffectedByScenes->find(dynamic_cast<const KesScene *>(scene));
    return it == m_scenesTransitivelyAffectedByScenes->end() ? emptySet() : it->second;
}

KesContextCache::SceneSet KesContextCache::scenesTransitivelyAffectingScene(const KesObject *scene) const
{
    KES_ASSERT(m_layersForScenes.count(scene) > 0, "This context doesn’t have scene: %@", scene);
    SceneSet affecting;
    if (!m_scenesTransitivelyAffectedByScenes) return affecting;
    const auto *typed = dynamic_cast<const KesScene *>(scene);
    for (const auto &[other, affected] : *m_scenesTransitivelyAffectedByScenes)
        if (affected.count(typed)) affecting.insert(other);
    return affecting;
}

std::shared_ptr<const KesValue> KesContextCache::valueForProvider(const KesValueProvider *provider) const
{
    const auto it = m_valuesForProviders.find(provider);
    if (it != m_valuesForProviders.end()) return it->second;
    if (provider && provider->isKesValue()) return std::static_pointer_cast<const KesValue>(provider->self());
    if (m_building) return nullptr;
    KES_FAIL("This context doesn’t have KesValue for this provider: %@", static_cast<const KesObject *>(provider));
    return nullptr;
}

const KesValueProvider *KesContextCache::providerForAttributeName(const QString &attribute, const QString &layer, const QString &scene) const
{
    const LayersByName layers = m_layersForLayerNamesForSceneNames.value(scene);
    const KesLayer *owner = layers ? layers->value(layer) : nullptr;
    if (owner) {
        const auto it = m_attributesForLayers.find(owner);
        if (it != m_attributesForLayers.end())
            for (const KesAttributePtr &candidate : *it->second)
                if (candidate->name() == attribute) {
                    if (const auto *provider = dynamic_cast<const KesValueProvider *>(candidate->value().get())) return provider;
                    break;
                }
    }
    KES_FAIL("The attribute %@ for layer %@ for scene %@ is not present in cache", attribute, layer, scene);
    return nullptr;
}

const KesValueProvider *KesContextCache::providerForVariableName(const QString &variable, const QString &scene) const
{
    const ProvidersByName providers = m_providersForVariablesForScenes.value(scene);
    const KesValueProvider *provider = providers ? providers->value(variable) : nullptr;
    KES_ASSERT(provider != nullptr, "This context doesn’t have KesValueProvider for scene ‘%@’ variable ‘%@’", scene, variable);
    return provider;
}

std::shared_ptr<const KesValue> KesContextCache::valueForAttributeName(const QString &attribute, const QString &layer, const QString &scene) const
{
    std::shared_ptr<const KesValue> value = valueForProvider(providerForAttributeName(attribute, layer, scene));
    KES_ASSERT(value != nullptr, "This context doesn’t have KesValue for scene ‘%@’ layer ‘%@’ attribute ‘%@’", scene, layer, attribute);
    return value;
}

std::shared_ptr<const KesValue> KesContextCache::valueForVariableName(const QString &variable, const QString &scene) const
{
    std::shared_ptr<const KesValue> value = valueForProvider(providerForVariableName(variable, scene));
    KES_ASSERT(value != nullptr, "This context doesn’t have KesValue for scene ‘%@’ variable ‘%@’", scene, variable);
    return value;
}

bool KesContextCache::isValueProviderDependentOnValueProvider(const KesValueProvider *provider, const KesValueProvider *dependency) const
{
    // Nothing is marked as visited: the recorded dependencies hold no loops.
    std::vector<const KesValueProvider *> stack{provider};
    while (!stack.empty()) {
        const KesValueProvider *current = stack.back();
        stack.pop_back();
        if (current == dependency) return true;
        const auto it = m_dependenciesForValueProviders.find(current);
        if (it != m_dependenciesForValueProviders.end()) stack.insert(stack.end(), it->second.begin(), it->second.end());
    }
    return false;
}

const KesScene *KesContextCache::sceneForProvider(const KesValueProvider *provider) const
{
    const auto it = m_sceneOfProvider.find(provider);
    if (it != m_sceneOfProvider.end()) return it->second;
    const KesObject *scene = m_scenesForProviders ? m_scenesForProviders->objectForKey(provider) : nullptr;
    KES_ASSERT(scene != nullptr, "This context doesn’t have KesScene for this provider: %@", static_cast<const KesObject *>(provider));
    return static_cast<const KesScene *>(scene);
}

bool KesContextCache::hasSceneForProvider(const KesValueProvider *provider) const
{
    return m_sceneOfProvider.count(provider) > 0 || (m_scenesForProviders && m_scenesForProviders->hasObjectForKey(provider));
}

KesLayerPtr KesContextCache::layerForRedovovID(const KesRedovovID &layerID) const
{
    const auto it = m_layersByRedovovID.find(layerID.id());
    return it == m_layersByRedovovID.end() ? nullptr : std::static_pointer_cast<const KesLayer>(it->second->self());
}

KesScenePtr KesContextCache::sceneForName(const QString &name) const { return m_scenesForNames.value(name); }

KesScenePtr KesContextCache::symbolSceneForName(const QString &name) const
{
    KesScenePtr scene = sceneForName(name);
    return scene && scene->canBeUsedAsSymbol() ? scene : nullptr;
}

KesVisualIDPtr KesContextCache::visualIDForObject(const KesObject *object) const
{
    const auto it = m_visualIDsForObjects.find(object);
    return it == m_visualIDsForObjects.end() ? nullptr : it->second;
}

KesPathIDPtr KesContextCache::pathIDForLayer(const KesObject *layer) const
{
    const auto it = m_pathIDsForLayers.find(layer);
    return it == m_pathIDsForLayers.end() ? nullptr : it->second;
}

KesGeometryIDPtr KesContextCache::geometryIDForLayer(const KesObject *layer) const
{
    const auto it = m_geometryIDsForLayers.find(layer);
    return it == m_geometryIDsForLayers.end() ? nullptr : it->second;
}

void KesContextCache::validateInContext(const KesContext *context) const
{
    KES_ASSERT(context != nullptr, "This cache is invalid.");
    if (!context->model()) return;
    const auto checkProvider = [&](const KesValueProvider &provider) {
        for (const KesValueProviderPtr &nested : provider.allTransitiveValueProvidersAndSelf()) {
            sceneForProvider(nested.get());
            valueForProvider(nested.get());
        }
    };
    for (const KesScenePtr &scene : context->model()->scenes()) {
        KES_ASSERT(visualIDForObject(scene.get()) != nullptr, "");
        for (const KesLayerPtr &layer : layersForScene(scene.get())) {
            KES_ASSERT(visualIDForObject(layer.get()) != nullptr, "");
            sceneForLayer(layer.get());
            parentLayerForLayer(layer.get());
            for (const KesAttributePtr &attribute : attributesForLayer(layer.get())) {
                const auto *provider = dynamic_cast<const KesValueProvider *>(attribute->value().get());
                if (!provider) continue;
                providerForAttributeName(attribute->name(), layer->name(), scene->name());
                checkProvider(*provider);
            }
        }
        if (scene->library())
            for (const KesVariablePtr &variable : scene->library()->variables()) {
                const KesValueProvider *provider = providerForVariableName(variable->name(), scene->name());
                if (provider) checkProvider(*provider);
            }
    }
}
