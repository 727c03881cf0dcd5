// Indexing the scenes a build does not carry over: each scene's layers,
// parents, attributes, axis layouts and layer identities, the overrides the
// new context makes, the dependencies between providers, and the values of
// the providers evaluated in dependency order.

#include "editor/KesContextCacheBuild.h"

#include <unordered_set>

namespace {

kes_context_cache::AttributeListPtr attributeListOf(const KesLayerPtr &layer) { return kes_context_cache::AttributeList::ofLayer(layer); }

} // namespace

void KesContextCacheBuild::indexScene(const KesScenePtr &scene, std::uint32_t slot)
{
    auto tables = std::make_shared<SceneTables>();
    tables->scene = scene;
    tables->slot = slot;
    S.slotTables[slot] = tables.get();
    tables->layers = std::make_shared<const KesLayerArray>(scene->allTransitiveLayers());
    const KesLayerArray &layers = *tables->layers;
    tables->layerCount = layers.size();
    tables->parents.reserve(layers.size());
    tables->attributes.reserve(layers.size());
    tables->layersByRedovovID.reserve(layers.size());
    tables->layersForAxisLayouts.reserve(2 * layers.size());
    S.scenes[scene.get()] = SceneEntry{tables, nullptr};
    m_fresh.push_back(tables);
    addParent(*tables, scene.get(), scene->rootLayer().get());
    // Each layer comes after its parent, so addParent has placed it in this
    // scene (or refused it) before its turn.
    // A layer's parts, its identity and the objects its attribute visit
    // starts from (geometry, fill, stroke, shadows) are objects of their own,
    // long out of the cache after decoding: asking for the parts some layers
    // ahead, and for the objects they name half as far ahead, lets those
    // reads overlap with the work on the layers in between.
    constexpr std::size_t ahead = 8;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (i + ahead < layers.size()) {
            const auto *parts = reinterpret_cast<const char *>(&layers[i + ahead]->parts());
            for (std::size_t at = 0; at < sizeof(KesLayer::Parts); at += 64) __builtin_prefetch(parts + at);
        }
        if (i + ahead / 2 < layers.size()) {
            const KesLayer::Parts &parts = layers[i + ahead / 2]->parts();
            __builtin_prefetch(parts.redovovID.get());
            __builtin_prefetch(parts.geometry.get());
            __builtin_prefetch(parts.fill.get());
            __builtin_prefetch(parts.stroke.get());
            __builtin_prefetch(parts.outerShadow.get());
            __builtin_prefetch(parts.innerShadow.get());
        }
        const KesLayerPtr &layer = layers[i];
        const KesLayer *l = layer.get();
        addRedovovIDOfLayer(*tables, l);
        // An unchanged layer object keeps the attribute list the previous cache made for it.
        kes_context_cache::AttributeListPtr attributes;
        if (const SceneTables *old = OS.tablesForObject(static_cast<const KesObject *>(l))) {
            if (const kes_context_cache::AttributeListPtr *list = old->attributeListOf(l)) attributes = *list;
        }
        tables->attributes[l] = attributes ? std::move(attributes) : attributeListOf(layer);
        for (const KesLayerPtr &sublayer : layer->sublayers()) addParent(*tables, l, sublayer.get());
        addAxisLayouts(*tables, l);
        if (const KesSymbolPtr &symbol = layer->symbol()) {
            if (const std::optional<QString> name = symbol->sceneName()) tables->symbolSceneNames.push_back(*name);
            ++tables->specialLayers;
        } else if (layer->hasAutomaticVideoPaint()) {
            ++tables->specialLayers;
        }
    }
}

void KesContextCacheBuild::cacheOverrides(SceneTables &tables)
{
    const KesContextOverridePtr &override = X.override();
    if (!override) return;
    const KesScene &scene = *tables.scene;
    for (const KesLayerPtr &layer : *tables.layers) {
        const kes_context_cache::AttributeList &list = *tables.attributes.at(layer.get());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const KesValueProvider *value = list.providers[i];
            if (!value) continue;
            if (KesValuePtr o = override->valueForAttribute(list.name(i), layer->name(), scene.name())) addOverride(tables, o, value);
            for (const KesValueProviderPtr &nested : value->allTransitiveValueProvidersAndSelf())
                if (KesIsOverridableValueProvider(nested.get()))
                    if (KesValuePtr o = override->valueForValueProvider(nested.get())) addOverride(tables, o, nested.get());
        }
    }
}

void KesContextCacheBuild::findDependencies(SceneTables &tables)
{
    const KesScene &scene = *tables.scene;
    std::vector<const KesValueProvider *> references;
    // Every attribute's provider is given the scene at least once: the list
    // of them grows once instead of doubling its way up.
    std::size_t given = tables.providers.size();
    for (const KesLayerPtr &layer : *tables.layers) given += tables.attributes.at(layer.get())->size();
    tables.providers.reserve(given);
    for (const KesLayerPtr &layer : *tables.layers) {
        const kes_context_cache::AttributeList &list = *tables.attributes.at(layer.get());
        const std::vector<const KesValueProvider *> &providers = list.providers;
        if (list.allPlainValues) {
            // Plain values only: each is given the scene and needs nothing
            // more, so the providers' own objects are not read.
            for (const KesValueProvider *value : providers)
                if (value) tables.providers.push_back(value);
            continue;
        }
        // Each provider is an object of its own, rarely in the cache: asking
        // for all of a layer's before reading the first lets the reads overlap.
        for (const KesValueProvider *value : providers)
            if (value) __builtin_prefetch(value);
        for (const KesValueProvider *value : providers) {
            if (!value) continue;
            if (value->isKesValue()) {
                addSceneForProvider(tables, value);
                continue;
            }
            const std::vector<const KesValueProvider *> found = findSimpleDependencies(tables, *value);
            references.insert(references.end(), found.begin(), found.end());
        }
    }
    auto variables = std::make_shared<QHash<QString, const KesValueProvider *>>();
    if (scene.library())
        for (const KesVariablePtr &variable : scene.library()->variables()) {
            const KesValueProvider *provider = variable->valueProvider().get();
            if (!provider) continue;
            const std::vector<const KesValueProvider *> found = findSimpleDependencies(tables, *provider);
            references.insert(references.end(), found.begin(), found.end());
            variables->insert(variable->name(), provider);
        }
    if (!variables->isEmpty()) tables.variables = std::move(variables);
    findReferencedDependencies(tables, references);
}

std::vector<const KesValueProvider *> KesContextCacheBuild::findSimpleDependencies(SceneTables &tables, const KesValueProvider &provider)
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
        addSceneForProvider(tables, p.get());
        addDependencies(tables, references, p.get());
    }
    return references;
}

void KesContextCacheBuild::findReferencedDependencies(SceneTables &tables, const std::vector<const KesValueProvider *> &references)
{
    const QString &sceneName = tables.scene->name();
    for (const KesValueProvider *reference : references) {
        const KesValueProvider *target = nullptr;
        if (const auto *attribute = dynamic_cast<const KesValueProvider_LayerAttributeReference *>(reference))
            target = N.providerForAttributeName(attribute->attributeName().value_or(QString()), attribute->layerName().value_or(QString()), sceneName);
        else if (const auto *variable = dynamic_cast<const KesValueProvider_VariableReference *>(reference))
            target = N.providerForVariableName(variable->variableName().value_or(QString()), sceneName);
        else
            KES_FAIL("Unknown value provider reference: %@", static_cast<const KesObject *>(reference));
        addDependencies(tables, {target}, reference);
    }
}

void KesContextCacheBuild::evaluateProviderDependencyTree()
{
    // Only the fresh scenes' providers wait for a value: a recycled scene
    // brought every value of its own, and references stay within a scene.
    // The stack holds them in the order they were given, as the pairs do;
    // plain values are their own values and never wait, so they stay out.
    std::vector<Waiting> stack = std::move(m_waiting);
    const auto hasValue = [](const SceneTables &tables, const KesValueProvider *provider) { return tables.valueOf(provider) != nullptr; };
    std::unordered_set<const KesValueProvider *> leftOnce;
    std::vector<const KesValueProvider *> pending;
    while (!stack.empty()) {
        const Waiting item = stack.back();
        const KesValueProvider *provider = item.provider;
        SceneTables &tables = *item.tables;
        if (provider->isKesValue() || hasValue(tables, provider)) {
            stack.pop_back();
            continue;
        }
        pending.clear();
        const auto dependencies = tables.dependencies.find(provider);
        if (dependencies != tables.dependencies.end())
            for (const KesValueProvider *dependency : dependencies->second)
                if (!dependency->isKesValue() && !hasValue(tables, dependency)) pending.push_back(dependency);
        if (!pending.empty()) {
            for (const KesValueProvider *dependency : pending) stack.push_back({dependency, &tables});
            KES_ASSERT(leftOnce.count(provider) == 0, "Leaving one provider in stack twice, which indicates a loop in references.");
            leftOnce.insert(provider);
            continue;
        }
        addValue(tables, evaluateProvider(provider), provider);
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
