// The build of a context's cache from the previous context's cache. The
// scene is the unit of reuse: a scene that is the same object under the
// same name, evaluated with equivalent settings and untouched by a new
// override, is carried over by reference with its values and render
// identities; every other scene is indexed afresh, its providers evaluated
// in dependency order and its layers' render identities kept wherever the
// layer did not change, so the renderer's caches survive small edits.

#include "editor/KesContextCache.h"

#include "animation/KesAttribute.h"
#include "animation/KesParametrizedValueProvider.h"
#include "animation/KesValueProviderReference.h"
#include "editor/KesContext.h"
#include "foundation/KesMath.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometry.h"
#include "geometry/KesGeometryScene.h"
#include "model/KesLayer.h"
#include "model/KesLibrary.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "model/KesSymbol.h"
#include "platform/core/KesAssert.h"
#include "values/KesValue.h"

#include <typeinfo>

namespace {

const KesObject *asKey(const KesValueProvider *provider) { return provider; }
const KesValueProvider *asProvider(const KesObject *key) { return static_cast<const KesValueProvider *>(key); }

const KesValueProvider *providerOf(const KesAttribute &attribute) { return dynamic_cast<const KesValueProvider *>(attribute.value().get()); }

bool sameScenes(const KesModel *a, const KesModel *b)
{
    if (!a || !b) return false;
    if (a == b) return true;
    const KesSceneArray &x = a->scenes();
    const KesSceneArray &y = b->scenes();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i]) return false;
    return true;
}

// What the parent of a layer offers its sublayers; zero under a scene.
KesSize2D parentSizeForSublayers(const KesContextCache &cache, const KesLayer *layer, const KesContext &context)
{
    const KesLayerPtr parent = cache.parentLayerForLayer(layer);
    if (!parent) return {0, 0};
    return parent->geometry()->sizeForSublayersInContext(context);
}

std::size_t layerCount(const KesLayer &layer)
{
    std::size_t count = 1;
    for (const KesLayerPtr &sublayer : layer.sublayers()) count += layerCount(*sublayer);
    return count;
}

bool sameOrEqualForAnimation(const KesValuePtr &n, const KesValuePtr &o) { return n == o || (n && o && o->isEqualForAnimationTo(n.get())); }

} // namespace

// The build's steps, run on the new cache with the previous cache and both contexts.
class KesContextCacheBuild {
public:
    KesContextCacheBuild(KesContextCache &n, const KesContextCache &o, const KesContext &c, const KesContext &x) : N(n), O(o), C(c), X(x) {}

    void run();

private:
    // ---- additions
    void addParent(const KesObject *parent, const KesLayer *layer)
    {
        const bool added = N.m_parentsForLayers.emplace(layer, parent).second;
        KES_ASSERT(added, "The same layer is used on multiple places in model.");
    }
    void addScene(const KesScene *scene, const KesLayer *layer)
    {
        const bool added = N.m_scenesForLayers.emplace(layer, scene).second;
        KES_ASSERT(added, "The same layer is used on multiple scenes in model.");
    }
    void addRedovovIDOfLayer(const KesLayer *layer)
    {
        const bool added = N.m_layersByRedovovID.emplace(layer->redovovID()->id(), layer).second;
        KES_ASSERT(added, "The same redovovID is used for multiple layers in model.");
    }
    void addAxisLayouts(const KesLayer *layer)
    {
        const KesGeometryPtr &geometry = layer->geometry();
        if (!geometry) return;
        for (KesAxis axis : {KesAxis_X, KesAxis_Y}) {
            const KesAxisLayoutPtr layout = geometry->axisLayoutForAxis(axis);
            if (!layout) continue;
            const bool added = N.m_layersForAxisLayouts.emplace(layout.get(), layer).second;
            KES_ASSERT(added, "The same Axis Layout is used on multiple places in model.");
        }
    }
    void addValue(const KesValuePtr &value, const KesValueProvider *provider)
    {
        KES_ASSERT(N.m_valuesForProviders.count(provider) == 0, "The same value provider is used on multiple places in model.");
        KES_ASSERT(value != nullptr && value->isKesValue(), "");
        if (provider->isKesValue()) {
            KES_ASSERT(static_cast<const KesObject *>(value.get()) == static_cast<const KesObject *>(provider), "KesValue must be evaluated to self");
            return;
        }
        N.m_valuesForProviders.emplace(provider, value);
    }
    void addOverride(const KesValuePtr &value, const KesValueProvider *provider)
    {
        KES_ASSERT(value != nullptr, "");
        KES_ASSERT(value->isKesValue(), "");
        N.m_valuesForProviders[provider] = value;
    }
    void addDependencies(const std::vector<const KesValueProvider *> &dependencies, const KesValueProvider *provider)
    {
        std::vector<const KesValueProvider *> *list = nullptr;
        for (const KesValueProvider *dependency : dependencies) {
            if (dependency == provider) continue;
            if (!list) list = &N.m_dependenciesForValueProviders[provider];
            list->push_back(dependency);
        }
    }
    void addSceneForProvider(const KesScene *scene, const KesValueProvider *provider)
    {
        N.m_scenesForProviders->addObject(scene, asKey(provider));
        if (!provider->isKesValue()) N.m_sceneOfProvider.emplace(provider, scene);
        auto &providers = N.m_providersOfScene[scene];
        if (!providers) providers = std::make_shared<std::vector<const KesValueProvider *>>();
        providers->push_back(provider);
    }

    // ---- steps
    bool canRecycleScene(const KesScene &scene) const;
    void recycleScene(const KesScene &scene);
    void buildMappingForTransitiveSceneConnections();
    void findDirectScenesAffections();
    void findTransitiveScenesAffections(const KesContextCache::SceneSets &direct);
    void indexScene(const KesScenePtr &scene);
    void cacheLayersByNames(const KesLayerArray &layers, const KesScene &scene);
    void cacheOverrides(const KesLayerArray &layers, const KesScene &scene);
    void findDependencies(const KesLayerArray &layers, const KesScene &scene);
    std::vector<const KesValueProvider *> findSimpleDependencies(const KesValueProvider &provider, const KesScene &scene);
    void findReferencedDependencies(const std::vector<const KesValueProvider *> &references, const KesScene &scene);
    void evaluateProviderDependencyTree();
    KesValuePtr evaluateProvider(const KesValueProvider *provider);
    KesVisualIDPtr addTransitiveVisualIDs(const KesLayer &layer);
    bool isLayerChanged(const KesLayer &layer) const;
    void addPathIDs(const KesLayerArray &layers);
    bool didChangePath(const KesLayer &layer, const KesLayer *oldLayer) const;
    void addGeometryIDs(const KesLayerArray &layers);
    bool didChangeGeometry(const KesLayer &layer, const KesLayer *oldLayer) const;

    KesContextCache &N;
    const KesContextCache &O;
    const KesContext &C;
    const KesContext &X;
};

void KesContextCache::updateFromContext(const KesContext &oldContext, const KesContext &newContext, const Setter &setter) const
{
    // 1.–3. A new cache, building, handed to the new context before it is filled.
    const auto cache = std::make_shared<KesContextCache>();
    std::size_t layers = 0;
    if (newContext.model())
        for (const KesScenePtr &scene : newContext.model()->scenes()) layers += layerCount(*scene->rootLayer());
    cache->m_scenesForProviders = KesNaiveDictionary::dictionaryWithInitialCapacity(8 * std::max<std::size_t>(1, layers));
    cache->m_parentsForLayers.reserve(layers + 1);
    cache->m_attributesForLayers.reserve(layers + 1);
    cache->m_visualIDsForObjects.reserve(layers + 1);
    cache->m_scenesForLayers.reserve(layers + 1);
    cache->m_pathIDsForLayers.reserve(layers + 1);
    cache->m_geometryIDsForLayers.reserve(layers + 1);
    cache->m_layersByRedovovID.reserve(layers + 1);
    cache->m_layersForAxisLayouts.reserve(2 * layers + 1);
    cache->m_context = &newContext;
    cache->m_building = true;
    setter(cache);
    KesContextCacheBuild(*cache, *this, oldContext, newContext).run();
    // 13.
    cache->m_context = nullptr;
    cache->m_building = false;
}

void KesContextCacheBuild::run()
{
    const KesModelPtr &model = X.model();
    if (!model) {
        N.m_transitivelyConnectedScenesForScenes = std::make_shared<const KesContextCache::SceneSets>();
        N.m_scenesDirectlyAffectedByScenes = N.m_transitivelyConnectedScenesForScenes;
        N.m_scenesTransitivelyAffectedByScenes = N.m_transitivelyConnectedScenesForScenes;
        N.m_refreshedScenes = KesContextCache::SceneSet();
        return;
    }
    const KesSceneArray &scenes = model->scenes();

    // 4. Transition groups.
    if (model == C.model() && O.m_transitivelyConnectedScenesForScenes) N.m_transitivelyConnectedScenesForScenes = O.m_transitivelyConnectedScenesForScenes;
    else buildMappingForTransitiveSceneConnections();

    // 5. Recycling.
    KesContextCache::SceneSet recycled;
    for (const KesScenePtr &scene : scenes)
        if (canRecycleScene(*scene)) {
            recycleScene(*scene);
            recycled.insert(scene.get());
        }

    // 6. Scenes by name.
    N.m_scenesForNames.reserve(static_cast<qsizetype>(scenes.size()));
    for (const KesScenePtr &scene : scenes) N.m_scenesForNames.insert(scene->name(), scene);

    // 7. Fresh indexing.
    for (const KesScenePtr &scene : scenes)
        if (!recycled.count(scene.get())) indexScene(scene);

    // 8. Symbol affections.
    if (sameScenes(model.get(), C.model().get()) && O.m_scenesDirectlyAffectedByScenes) {
        N.m_scenesDirectlyAffectedByScenes = O.m_scenesDirectlyAffectedByScenes;
        N.m_scenesTransitivelyAffectedByScenes = O.m_scenesTransitivelyAffectedByScenes;
    } else {
        findDirectScenesAffections();
        findTransitiveScenesAffections(*N.m_scenesDirectlyAffectedByScenes);
    }

    // 9. Names, overrides and dependencies of the fresh scenes.
    for (const KesScenePtr &scene : scenes) {
        if (recycled.count(scene.get())) continue;
        const KesLayerArray &layers = N.layersForScene(scene.get());
        cacheLayersByNames(layers, *scene);
        cacheOverrides(layers, *scene);
        findDependencies(layers, *scene);
    }

    // 10.
    evaluateProviderDependencyTree();

    // 11. Refreshed scenes.
    KesContextCache::SceneSet refreshed;
    for (const KesScenePtr &scene : scenes) refreshed.insert(scene.get());
    if (X.symbolProvider() == C.symbolProvider()) {
        for (const KesScene *scene : recycled) refreshed.erase(scene);
        for (const KesScene *scene : N.m_unavailable) refreshed.insert(scene);
        const KesContextCache::SceneSet snapshot = refreshed;
        for (const KesScene *scene : snapshot)
            for (const KesScene *affected : N.scenesTransitivelyAffectedByScene(scene)) refreshed.insert(affected);
        N.m_refreshedScenes = refreshed;
    }

    // 12. Render identities, in model order.
    for (const KesScenePtr &scene : scenes) {
        if (!refreshed.count(scene.get())) continue;
        N.m_visualIDsForObjects[scene.get()] = KesVisualID::random();
        addTransitiveVisualIDs(*scene->rootLayer());
        const KesLayerArray &layers = N.layersForScene(scene.get());
        addPathIDs(layers);
        addGeometryIDs(layers);
    }
}

// ---- recycling

bool KesContextCacheBuild::canRecycleScene(const KesScene &scene) const
{
    const KesScenePtr old = O.m_scenesForNames.value(scene.name());
    if (old.get() != &scene) return false;
    if (X.override() != C.override() && X.override() && X.override()->affectedSceneNames().contains(scene.name())) return false;
    return C.settings()->isEquivalentForValueProviderEvaluationOfScene(&scene, scene.name(), *X.settings());
}

void KesContextCacheBuild::recycleScene(const KesScene &scene)
{
    const auto layersIt = O.m_layersForScenes.find(&scene);
    KES_ASSERT(layersIt != O.m_layersForScenes.end(), "This context doesn’t have layers for scene: %@", static_cast<const KesObject *>(&scene));
    N.m_layersForScenes[&scene] = layersIt->second;
    for (const KesLayerPtr &layer : *layersIt->second) {
        const KesLayer *l = layer.get();
        N.m_parentsForLayers[l] = O.m_parentsForLayers.at(l);
        N.m_scenesForLayers[l] = O.m_scenesForLayers.at(l);
        addRedovovIDOfLayer(l);
        N.m_attributesForLayers[l] = O.m_attributesForLayers.at(l);
        addAxisLayouts(l);
    }
    N.m_visualIDsForObjects[&scene] = O.visualIDForObject(&scene);
    for (const KesLayerPtr &layer : *layersIt->second) {
        const KesLayer *l = layer.get();
        if (KesVisualIDPtr id = O.visualIDForObject(l)) N.m_visualIDsForObjects[l] = std::move(id);
        if (KesPathIDPtr id = O.pathIDForLayer(l)) N.m_pathIDsForLayers[l] = std::move(id);
        if (KesGeometryIDPtr id = O.geometryIDForLayer(l)) N.m_geometryIDsForLayers[l] = std::move(id);
    }
    const auto providersIt = O.m_providersOfScene.find(&scene);
    if (providersIt != O.m_providersOfScene.end()) {
        N.m_providersOfScene[&scene] = providersIt->second;
        for (const KesValueProvider *provider : *providersIt->second) {
            N.m_scenesForProviders->addObject(&scene, asKey(provider));
            if (provider->isKesValue()) {
                // Only an override is recorded for a plain value.
                const auto overridden = O.m_valuesForProviders.find(provider);
                if (overridden != O.m_valuesForProviders.end()) N.m_valuesForProviders[provider] = overridden->second;
                continue;
            }
            N.m_sceneOfProvider.emplace(provider, &scene);
            const auto value = O.m_valuesForProviders.find(provider);
            if (value != O.m_valuesForProviders.end()) N.m_valuesForProviders[provider] = value->second;
            const auto dependencies = O.m_dependenciesForValueProviders.find(provider);
            if (dependencies != O.m_dependenciesForValueProviders.end()) addDependencies(dependencies->second, provider);
        }
    }
    if (KesContextCache::LayersByName names = O.m_layersForLayerNamesForSceneNames.value(scene.name()))
        N.m_layersForLayerNamesForSceneNames.insert(scene.name(), names);
    if (KesContextCache::ProvidersByName variables = O.m_providersForVariablesForScenes.value(scene.name()))
        N.m_providersForVariablesForScenes.insert(scene.name(), variables);
}

// ---- scene relations

void KesContextCacheBuild::buildMappingForTransitiveSceneConnections()
{
    auto mapping = std::make_shared<KesContextCache::SceneSets>();
    for (const KesModel::SceneGroup &group : X.model()->sceneTransitionGroups()) {
        KesContextCache::SceneSet members;
        for (const KesScenePtr &scene : group) members.insert(scene.get());
        for (const KesScenePtr &scene : group) (*mapping)[scene.get()] = members;
    }
    N.m_transitivelyConnectedScenesForScenes = std::move(mapping);
}

void KesContextCacheBuild::findDirectScenesAffections()
{
    auto direct = std::make_shared<KesContextCache::SceneSets>();
    for (const KesScenePtr &scene : X.model()->scenes()) {
        if (!scene->holdsSymbolLayer()) continue;
        for (const KesLayerPtr &layer : N.layersForScene(scene.get())) {
            if (!layer->symbol()) continue;
            const std::optional<QString> name = layer->symbol()->sceneName();
            if (!name) continue;
            if (const KesScenePtr shown = N.symbolSceneForName(*name)) (*direct)[shown.get()].insert(scene.get());
            else if (O.symbolSceneForName(*name)) N.m_unavailable.insert(scene.get());
        }
    }
    N.m_scenesDirectlyAffectedByScenes = std::move(direct);
}

void KesContextCacheBuild::findTransitiveScenesAffections(const KesContextCache::SceneSets &direct)
{
    auto closures = std::make_shared<KesContextCache::SceneSets>();
    for (const auto &[origin, directSet] : direct) {
        KesContextCache::SceneSet result = directSet;
        std::vector<const KesScene *> work(directSet.begin(), directSet.end());
        KesContextCache::SceneSet visited;
        while (!work.empty()) {
            const KesScene *next = work.back();
            work.pop_back();
            if (!visited.insert(next).second) continue;
            const auto done = closures->find(next);
            if (done != closures->end()) {
                result.insert(done->second.begin(), done->second.end());
                continue;
            }
            const auto nextDirect = direct.find(next);
            if (nextDirect == direct.end()) continue;
            for (const KesScene *scene : nextDirect->second) {
                result.insert(scene);
                work.push_back(scene);
            }
        }
        (*closures)[origin] = std::move(result);
    }
    N.m_scenesTransitivelyAffectedByScenes = std::move(closures);
}

// ---- fresh scenes

void KesContextCacheBuild::indexScene(const KesScenePtr &scene)
{
    auto layers = std::make_shared<const KesLayerArray>(scene->allTransitiveLayers());
    N.m_layersForScenes[scene.get()] = layers;
    addParent(scene.get(), scene->rootLayer().get());
    for (const KesLayerPtr &layer : *layers) {
        const KesLayer *l = layer.get();
        addScene(scene.get(), l);
        addRedovovIDOfLayer(l);
        const auto oldAttributes = O.m_attributesForLayers.find(l);
        N.m_attributesForLayers[l] = oldAttributes != O.m_attributesForLayers.end()
            ? oldAttributes->second
            : std::make_shared<const std::vector<KesAttributePtr>>(layer->attributes());
        for (const KesLayerPtr &sublayer : layer->sublayers()) addParent(l, sublayer.get());
        addAxisLayouts(l);
    }
}

void KesContextCacheBuild::cacheLayersByNames(const KesLayerArray &layers, const KesScene &scene)
{
    auto names = std::make_shared<QHash<QString, const KesLayer *>>();
    names->reserve(static_cast<qsizetype>(layers.size()));
    for (const KesLayerPtr &layer : layers) names->insert(layer->name(), layer.get());
    N.m_layersForLayerNamesForSceneNames.insert(scene.name(), std::move(names));
}

void KesContextCacheBuild::cacheOverrides(const KesLayerArray &layers, const KesScene &scene)
{
    const KesContextOverridePtr &override = X.override();
    if (!override) return;
    for (const KesLayerPtr &layer : layers)
        for (const KesAttributePtr &attribute : N.attributesForLayer(layer.get())) {
            const KesValueProvider *value = providerOf(*attribute);
            if (!value) continue;
            if (KesValuePtr o = override->valueForAttribute(attribute->name(), layer->name(), scene.name())) addOverride(o, value);
            for (const KesValueProviderPtr &nested : value->allTransitiveValueProvidersAndSelf())
                if (KesIsOverridableValueProvider(nested.get()))
                    if (KesValuePtr o = override->valueForValueProvider(nested.get())) addOverride(o, nested.get());
        }
}

void KesContextCacheBuild::findDependencies(const KesLayerArray &layers, const KesScene &scene)
{
    std::vector<const KesValueProvider *> references;
    for (const KesLayerPtr &layer : layers)
        for (const KesAttributePtr &attribute : N.attributesForLayer(layer.get())) {
            const KesValueProvider *value = providerOf(*attribute);
            if (!value) continue;
            if (value->isKesValue()) {
                addSceneForProvider(&scene, value);
                continue;
            }
            const std::vector<const KesValueProvider *> found = findSimpleDependencies(*value, scene);
            references.insert(references.end(), found.begin(), found.end());
        }
    auto variables = std::make_shared<QHash<QString, const KesValueProvider *>>();
    if (scene.library())
        for (const KesVariablePtr &variable : scene.library()->variables()) {
            const KesValueProvider *provider = variable->valueProvider().get();
            if (!provider) continue;
            const std::vector<const KesValueProvider *> found = findSimpleDependencies(*provider, scene);
            references.insert(references.end(), found.begin(), found.end());
            variables->insert(variable->name(), provider);
        }
    if (!variables->isEmpty()) N.m_providersForVariablesForScenes.insert(scene.name(), std::move(variables));
    findReferencedDependencies(references, scene);
}

std::vector<const KesValueProvider *> KesContextCacheBuild::findSimpleDependencies(const KesValueProvider &provider, const KesScene &scene)
{
    const std::vector<KesValueProviderPtr> nested = provider.allTransitiveValueProvidersAndSelf();
    const std::vector<KesObjectPtr> referenceObjects = provider.allTransitiveReferencesAndSelf();
    std::vector<const KesValueProvider *> references;
    references.reserve(referenceObjects.size());
    for (const KesObjectPtr &reference : referenceObjects) {
        const auto *typed = dynamic_cast<const KesValueProvider *>(reference.get());
        KES_ASSERT(typed != nullptr, "Unknown value provider reference: %@", reference);
        references.push_back(typed);
    }
    for (const KesValueProviderPtr &p : nested) {
        addSceneForProvider(&scene, p.get());
        addDependencies(references, p.get());
    }
    return references;
}

void KesContextCacheBuild::findReferencedDependencies(const std::vector<const KesValueProvider *> &references, const KesScene &scene)
{
    for (const KesValueProvider *reference : references) {
        const KesValueProvider *target = nullptr;
        if (const auto *attribute = dynamic_cast<const KesValueProvider_LayerAttributeReference *>(reference))
            target = N.providerForAttributeName(attribute->attributeName().value_or(QString()), attribute->layerName().value_or(QString()), scene.name());
        else if (const auto *variable = dynamic_cast<const KesValueProvider_VariableReference *>(reference))
            target = N.providerForVariableName(variable->variableName().value_or(QString()), scene.name());
        else
            KES_FAIL("Unknown value provider reference: %@", static_cast<const KesObject *>(reference));
        addDependencies({target}, reference);
    }
}

void KesContextCacheBuild::evaluateProviderDependencyTree()
{
    std::vector<const KesValueProvider *> stack;
    stack.reserve(N.m_scenesForProviders->count());
    for (const KesNaiveDictionary::Pair &pair : *N.m_scenesForProviders) stack.push_back(asProvider(pair.key));
    std::unordered_set<const KesValueProvider *> leftOnce;
    std::vector<const KesValueProvider *> pending;
    while (!stack.empty()) {
        const KesValueProvider *provider = stack.back();
        if (provider->isKesValue() || N.m_valuesForProviders.count(provider)) {
            stack.pop_back();
            continue;
        }
        pending.clear();
        const auto dependencies = N.m_dependenciesForValueProviders.find(provider);
        if (dependencies != N.m_dependenciesForValueProviders.end())
            for (const KesValueProvider *dependency : dependencies->second)
                if (!dependency->isKesValue() && !N.m_valuesForProviders.count(dependency)) pending.push_back(dependency);
        if (!pending.empty()) {
            stack.insert(stack.end(), pending.begin(), pending.end());
            KES_ASSERT(leftOnce.count(provider) == 0, "Leaving one provider in stack twice, which indicates a loop in references.");
            leftOnce.insert(provider);
            continue;
        }
        addValue(evaluateProvider(provider), provider);
        stack.pop_back();
    }
}

KesValuePtr KesContextCacheBuild::evaluateProvider(const KesValueProvider *provider)
{
    if (KesIsValueProviderReference(provider)) {
        const KesScene *scene = N.sceneForProvider(provider);
        if (const auto *attribute = dynamic_cast<const KesValueProvider_LayerAttributeReference *>(provider))
            return N.valueForAttributeName(attribute->attributeName().value_or(QString()), attribute->layerName().value_or(QString()), scene->name());
        if (const auto *variable = dynamic_cast<const KesValueProvider_VariableReference *>(provider))
            return N.valueForVariableName(variable->variableName().value_or(QString()), scene->name());
        KES_FAIL("Unknown value provider reference: %@", static_cast<const KesObject *>(provider));
        return nullptr;
    }
    return provider->valueInContext(&X);
}

// ---- render identities

KesVisualIDPtr KesContextCacheBuild::addTransitiveVisualIDs(const KesLayer &layer)
{
    bool childChanged = false;
    for (const KesLayerPtr &sublayer : layer.sublayers()) {
        const KesVisualIDPtr id = addTransitiveVisualIDs(*sublayer);
        const KesVisualIDPtr oldID = O.visualIDForObject(sublayer.get());
        if (id != oldID && (!oldID || !oldID->isEqual(id.get()))) childChanged = true;
    }
    const bool changed = isLayerChanged(layer);
    const KesVisualIDPtr oldID = O.visualIDForObject(&layer);
    if (changed || childChanged || !oldID) {
        N.m_visualIDsForObjects[&layer] = KesVisualID::random();
    } else {
        N.m_visualIDsForObjects[&layer] = oldID;
        if (KesPathIDPtr path = O.pathIDForLayer(&layer)) N.m_pathIDsForLayers[&layer] = std::move(path);
    }
    return N.m_visualIDsForObjects[&layer];
}

bool KesContextCacheBuild::isLayerChanged(const KesLayer &layer) const
{
    // 1. Not a layer of the previous model.
    if (!O.m_parentsForLayers.count(&layer)) return true;
    // 2.
    if (C.isEditingTextOfLayer(&layer) != X.isEditingTextOfLayer(&layer)) return true;
    // 3. What a symbol shows.
    if (const KesSymbolPtr &symbol = layer.symbol()) {
        const KesScene *holder = N.sceneForLayer(&layer);
        if (symbol->shouldPlayAnimations() && X.settings()->allowsSymbolAnimations()
            && !KesEqual(C.settings()->timeForSceneName(holder->name()), X.settings()->timeForSceneName(holder->name())))
            return true;
        if (X.symbolProvider() != C.symbolProvider()) return true;
        const std::optional<QString> name = symbol->sceneName();
        const KesScenePtr shown = name ? N.symbolSceneForName(*name) : nullptr;
        const KesScenePtr wasShown = name ? O.symbolSceneForName(*name) : nullptr;
        if (shown != wasShown) return true;
        if (shown && N.m_refreshedScenes && N.m_refreshedScenes->count(shown.get())) return true;
    }
    // 4. A video that plays by itself.
    if (layer.hasAutomaticVideoPaint()) return true;
    // 5. Values.
    for (const KesAttributePtr &attribute : N.attributesForLayer(&layer)) {
        const KesValueProvider *value = providerOf(*attribute);
        if (!value) continue;
        if (!sameOrEqualForAnimation(N.valueForProvider(value), O.valueForProvider(value))) return true;
    }
    // 6. What the parent offers.
    return !KesSize2DEqual(parentSizeForSublayers(O, &layer, C), parentSizeForSublayers(N, &layer, X));
}

void KesContextCacheBuild::addPathIDs(const KesLayerArray &layers)
{
    for (const KesLayerPtr &layer : layers) {
        if (N.m_pathIDsForLayers.count(layer.get())) continue;
        const auto old = O.m_layersByRedovovID.find(layer->redovovID()->id());
        const KesLayer *oldLayer = old == O.m_layersByRedovovID.end() ? nullptr : old->second;
        KesPathIDPtr id = oldLayer ? O.pathIDForLayer(oldLayer) : nullptr;
        if (!id || didChangePath(*layer, oldLayer)) id = KesPathID::random();
        N.m_pathIDsForLayers[layer.get()] = std::move(id);
    }
}

bool KesContextCacheBuild::didChangePath(const KesLayer &layer, const KesLayer *oldLayer) const
{
    if (!oldLayer) return true;
    if (KesContextCache::areValuesDifferent(O.attributesForLayer(oldLayer), O, N.attributesForLayer(&layer), N,
                                            [](const KesAttribute &attribute) { return attribute.affectsPath(); }))
        return true;
    return !KesSize2DEqual(parentSizeForSublayers(O, oldLayer, C), parentSizeForSublayers(N, &layer, X));
}

void KesContextCacheBuild::addGeometryIDs(const KesLayerArray &layers)
{
    for (const KesLayerPtr &layer : layers) {
        const auto old = O.m_layersByRedovovID.find(layer->redovovID()->id());
        const KesLayer *oldLayer = old == O.m_layersByRedovovID.end() ? nullptr : old->second;
        KesGeometryIDPtr id = oldLayer ? O.geometryIDForLayer(oldLayer) : nullptr;
        if (!id || didChangeGeometry(*layer, oldLayer)) id = KesGeometryID::random();
        N.m_geometryIDsForLayers[layer.get()] = std::move(id);
    }
}

bool KesContextCacheBuild::didChangeGeometry(const KesLayer &layer, const KesLayer *oldLayer) const
{
    if (!oldLayer || !oldLayer->geometry() || !layer.geometry()) return true;
    const KesGeometry &oldGeometry = *oldLayer->geometry();
    if (typeid(oldGeometry) != typeid(*layer.geometry())) return true;
    if (!dynamic_cast<const KesGeometryScene *>(&oldGeometry) && &oldGeometry != layer.geometry().get()) return true;
    if (KesContextCache::areValuesDifferent(O.attributesForLayer(oldLayer), O, N.attributesForLayer(&layer), N,
                                            [](const KesAttribute &attribute) { return attribute.affectsGeometry(); }))
        return true;
    if (layer.kind() == KesLayerKind_Symbol && oldLayer->kind() == KesLayerKind_Symbol && layer.symbol() && oldLayer->symbol()
        && layer.symbol()->contentMode() != oldLayer->symbol()->contentMode())
        return true;
    return false;
}

bool KesContextCache::areValuesDifferent(const std::vector<KesAttributePtr> &oldAttributes, const KesContextCache &oldCache,
                                         const std::vector<KesAttributePtr> &newAttributes, const KesContextCache &newCache,
                                         const std::function<bool(const KesAttribute &)> &passing)
{
    std::size_t o = 0, n = 0;
    while (true) {
        while (n < newAttributes.size() && !passing(*newAttributes[n])) ++n;
        while (o < oldAttributes.size() && !passing(*oldAttributes[o])) ++o;
        const bool newDone = n == newAttributes.size(), oldDone = o == oldAttributes.size();
        if (newDone && oldDone) return false;
        if (newDone || oldDone) return true;
        const KesAttribute &newAttribute = *newAttributes[n++];
        const KesAttribute &oldAttribute = *oldAttributes[o++];
        if (newAttribute.name() != oldAttribute.name()) return true;
        if (const KesValueProvider *newValue = providerOf(newAttribute)) {
            const auto *oldValue = providerOf(oldAttribute);
            const KesValuePtr nv = newCache.valueForProvider(newValue);
            const KesValuePtr ov = oldValue ? oldCache.valueForProvider(oldValue) : nullptr;
            if (!sameOrEqualForAnimation(nv, ov)) return true;
        } else if (!KesIsEqual(oldAttribute.value(), newAttribute.value())) {
            return true;
        }
    }
}
