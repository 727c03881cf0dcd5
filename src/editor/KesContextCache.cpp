/*
 * Answers look-ups on a built model: the scene, parent, value or render identity that belongs to a
 * layer or provider. A query finds the tables of the object's scene through the shared state, then
 * reads that scene's own maps; queries by name first turn the scene name into its tables. Plain
 * values take another way, since one value may stand in several scenes and is searched across
 * them. Costly lists are made on first use under once flags, so that threads can share a built
 * cache. While a build is running, presence checks answer true and a missing value is null instead
 * of a failure.
 */
#include "editor/KesContextCache.h"

#include "animation/KesAttribute.h"
#include "editor/KesContext.h"
#include "editor/KesContextCacheTables.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometry.h"
#include "model/KesDecodedModelCheck.h"
#include "model/KesLayer.h"
#include "model/KesLibrary.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "values/KesValue.h"
#include "values/KesValueProvider.h"

#include <atomic>
#include <cstdint>

using kes_context_cache::SceneIDs;
using kes_context_cache::SceneTables;

namespace {

// One set for the whole program, so that functions returning a reference have something lasting to
// return when there is no entry.
const KesContextCache::SceneSet &emptySet()
{
    static const KesContextCache::SceneSet set;
    return set;
}

// The value the table holds for the key; nil when none.
template <class Table, class Key>
const typename Table::mapped_type *entryIn(const Table &table, const Key &key)
{
    // The result points into the table, so it is good only while the table lives and keeps that
    // entry.
    const auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

// The scenes the table holds for the scene; empty when none is recorded.
const KesContextCache::SceneSet &scenesIn(const std::shared_ptr<const KesContextCache::SceneSets> &table, const KesObject *scene)
{
    // An object that is no scene is cast to a null key, which ends in the empty set like a scene
    // without an entry.
    const KesContextCache::SceneSet *scenes = table ? entryIn(*table, dynamic_cast<const KesScene *>(scene)) : nullptr;
    return scenes ? *scenes : emptySet();
}

// The identity the scene's render identities hold for the object; nil when none.
template <class Table>
typename Table::mapped_type idIn(const SceneIDs *ids, Table SceneIDs::*table, const KesObject *object)
{
    if (!ids) return nullptr;
    const auto *id = entryIn(ids->*table, object);
    // A patch holds only the identities it replaced. If it replaced layer A but not B, A is found
    // in the patch itself and B here in its base. The search goes one level down, so a base has to
    // be complete.
    if (!id && ids->base) id = entryIn(ids->base.get()->*table, object);
    return id ? *id : nullptr;
}

} // namespace

namespace kes_context_cache {

// Fills the provider list in one of three ways: from the list recorded by the document check, from
// a light visit that notes only providers, or from a full description when an attribute carries a
// whole name. The list holds on to the layer because its entries point into it.
std::shared_ptr<const AttributeList> AttributeList::ofLayer(const KesLayerPtr &layer)
{
    auto list = std::make_shared<AttributeList>();
    list->layer = layer;
    // A layer read from a document had its values read by its check, which
    // kept the providers: the same list without visiting the layer again.
    if (const std::vector<const KesValueProvider *> *recorded = KesDecodedModelCheck::recordedProvidersOfLayer(*layer, &list->allPlainValues)) {
        // Nothing is described yet; entries() visits the layer if names or values are asked for
        // later.
        list->providers.assign(recorded->begin(), recorded->end());
        return list;
    }
    // Collected in a reused list, then copied once at their number.
    thread_local std::vector<const KesValueProvider *> providers;
    // The list keeps its capacity from earlier calls on this thread, and must be emptied of their
    // providers.
    providers.clear();
    bool listed = false;
    layer->visitAttributes([&](const KesAttributeView &view) {
        // A provider field needs no cast to be known as one.
        const KesValueProviderPtr *field = view.providerField();
        // An attribute without a provider still takes a place, as null, so that index i means the
        // same attribute here and in the entries.
        providers.push_back(field ? field->get() : nullptr);
        if (view.wholeName()) listed = true;
    });
    // The full description replaces what the light visit gathered and fills the providers too. It
    // runs under the flag that entries() uses, so that a later call there does not describe the
    // layer a second time.
    if (listed) {
        // A listed descriptor lives only for the call: its entry keeps what it holds.
        std::call_once(list->m_entriesMade, [&] { list->describe(list->m_entries, &list->providers); });
    } else {
        list->providers.assign(providers.begin(), providers.end());
    }
    return list;
}

// Turns each visited view into an entry that outlasts the visit. ofLayer also takes the providers
// from it; entries() passes null because its list has them already.
void AttributeList::describe(std::vector<Entry> &collected, std::vector<const KesValueProvider *> *collectedProviders) const
{
    collected.reserve(providers.empty() ? 16 : providers.size());
    layer->visitAttributes([&](const KesAttributeView &view) {
        Entry &entry = collected.emplace_back();
        const KesValueProvider *provider = nullptr;
        // A view with a whole name lives only for the callback, so its text and object are copied.
        // The other branch keeps pointers to the prefix, field and provider, which is why the list
        // must keep the layer.
        if (const QString *whole = view.wholeName()) {
            entry.whole = *whole;
            entry.object = view.value();
            // Null for an object that is no provider, which keeps the two lists in step.
            provider = dynamic_cast<const KesValueProvider *>(entry.object.get());
        } else {
            entry.prefix = view.prefix();
            entry.field = view.field();
            entry.fieldText = view.fieldText();
            entry.provider = view.providerField();
            provider = entry.provider ? entry.provider->get() : nullptr;
        }
        if (collectedProviders) collectedProviders->push_back(provider);
        entry.integer = view.integer();
        entry.real = view.real();
        entry.kind = view.kind();
        entry.group = view.group();
        // Eight bits are kept, so an effect flag must lie within the lowest eight to be seen by
        // comparisons.
        entry.effect = static_cast<std::uint8_t>(view.effect());
        entry.scalar = view.scalar();
        entry.animated = view.isAnimated();
    });
}

// The description waits for the first caller that needs more than providers. If ofLayer has made
// it already, the flag is spent and the entries are returned as they are.
const std::vector<AttributeList::Entry> &AttributeList::entries() const
{
    std::call_once(m_entriesMade, [&] {
        describe(m_entries, nullptr);
        // The layer is immutable: the second visit meets the attributes the first one counted.
        KES_ASSERT(m_entries.size() == providers.size(), "The attributes of a layer changed between two visits: %@",
                   static_cast<const KesObject *>(layer.get()));
    });
    return m_entries;
}

// Joins the name anew at each call: a prefix "fill." and a field "color" give "fill.color". To
// test a name, hasName does the same without building a string.
QString AttributeList::name(std::size_t i) const
{
    const Entry &entry = entries()[i];
    if (!entry.field) return entry.whole;
    const QString field = entry.fieldText ? *entry.fieldText : QString::fromLatin1(entry.field);
    return entry.prefix ? *entry.prefix + field : field;
}

bool AttributeList::hasName(std::size_t i, const QString &name) const
{
    const Entry &entry = entries()[i];
    if (!entry.field) return entry.whole == name;
    const qsizetype prefixSize = entry.prefix ? entry.prefix->size() : 0;
    // Counts bytes as characters, which holds because field names are read as Latin-1, one byte
    // for each character. With the prefix "fill." and the field "color", a name must have 5 + 5
    // characters, start with the prefix and match the field from position 5.
    const auto fieldSize = static_cast<qsizetype>(std::strlen(entry.field));
    return name.size() == prefixSize + fieldSize && (!entry.prefix || name.startsWith(*entry.prefix)) &&
           QStringView(name).mid(prefixSize) == QLatin1String(entry.field, fieldSize);
}

// Compares names with as little string building as it can: fields under equal prefixes directly, a
// whole name through hasName, and only the rest by joining one of the two names.
bool AttributeList::sameName(const AttributeList &a, std::size_t i, const AttributeList &b, std::size_t j)
{
    const Entry &x = a.entries()[i], &y = b.entries()[j];
    const auto prefixOf = [](const Entry &e) { return e.prefix ? QStringView(*e.prefix) : QStringView(); };
    // Two fields under one prefix: the names differ exactly where the fields do.
    if (x.field && y.field && prefixOf(x) == prefixOf(y)) return x.field == y.field || std::strcmp(x.field, y.field) == 0;
    if (!x.field) return b.hasName(j, x.whole);
    // Different prefixes do not prove different names: "a." with "b.c" and "a.b." with "c" both
    // give "a.b.c". So the second name is joined and tested against the first.
    return a.hasName(i, b.name(j));
}

// A provider is read through its field in the layer. Scalars are boxed at each call, so results
// should be compared by value and not by address.
KesObjectPtr AttributeList::value(std::size_t i) const
{
    const Entry &entry = entries()[i];
    if (entry.provider) return *entry.provider;
    switch (entry.scalar) {
    case KesAttributeView::Scalar::None: return entry.object;
    case KesAttributeView::Scalar::Integer: return ns::Number::numberWithInteger(static_cast<long>(entry.integer));
    case KesAttributeView::Scalar::Unsigned: return ns::Number::numberWithUnsignedInteger(static_cast<unsigned long>(entry.integer));
    case KesAttributeView::Scalar::Flag: return ns::Number::numberWithBool(entry.integer != 0);
    case KesAttributeView::Scalar::Real: return ns::Number::numberWithDouble(entry.real);
    }
    return nullptr;
}

// The descriptors follow the order of the entries, so an index is good for both. They need a once
// flag of their own: entries() is called inside this one, and sharing its flag would make the call
// wait for itself.
const std::vector<KesAttributePtr> &AttributeList::descriptors() const
{
    std::call_once(m_described, [&] {
        const std::vector<Entry> &all = entries();
        m_descriptors.reserve(all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Entry &entry = all[i];
            m_descriptors.push_back(KesAttribute::attributeWithName(name(i), value(i), entry.kind, entry.group, entry.animated, entry.effect));
        }
    });
    return m_descriptors;
}

// The name table is made on the first question. When layers share a name, the later one in
// layerList() replaces the earlier; an unknown name gives null.
const KesLayer *SceneTables::layerForName(const QString &name) const
{
    std::call_once(m_layersByNameMade, [&] {
        m_layersByName.reserve(static_cast<qsizetype>(layerCount));
        for (const KesLayerPtr &layer : layerList()) m_layersByName.insert(layer->name(), layer.get());
    });
    return m_layersByName.value(name);
}

// When indexing has listed the providers already, they are returned as they are. Otherwise the
// first call gathers them from the layers' attributes. A provider met twice is listed twice, which
// hasPlainValue evens out for its own list.
const std::vector<const KesValueProvider *> &SceneTables::providerList() const
{
    if (providersListedLater)
        std::call_once(m_providersListed, [&] {
            // In layer and attribute order, as indexing gives them: a plain
            // value itself, any other provider with its nested ones.
            for (const KesLayerPtr &layer : layerList()) {
                const AttributeList &list = *attributesOf(layer.get());
                for (const KesValueProvider *value : list.providers) {
                    if (!value) continue;
                    // If the whole list is known to be plain, the single values need not be asked.
                    if (list.allPlainValues || value->isKesValue()) {
                        providers.push_back(value);
                        continue;
                    }
                    for (const KesValueProviderPtr &nested : value->allTransitiveValueProvidersAndSelf()) providers.push_back(nested.get());
                }
            }
        });
    return providers;
}

// A list handed over by the build is preferred; without one, the scene is asked once and the
// result kept.
const KesLayerArray &SceneTables::layerList() const
{
    if (layers) return *layers;
    std::call_once(m_layersListed, [&] { m_listedLayers = scene->allTransitiveLayers(); });
    return m_listedLayers;
}

// Keeps the scene's plain values as a sorted list without repeats, made on first use, so that each
// later question is a binary search. Providers found as c, a, c become a, c.
bool SceneTables::hasPlainValue(const KesValueProvider *provider) const
{
    std::call_once(m_plainValuesMade, [&] {
        for (const KesValueProvider *given : providerList())
            if (given->isKesValue()) m_plainValues.push_back(given);
        // std::less gives a total order even for pointers into unrelated objects, which the bare
        // operator does not promise. The search below must use the same order.
        std::sort(m_plainValues.begin(), m_plainValues.end(), std::less<>());
        m_plainValues.erase(std::unique(m_plainValues.begin(), m_plainValues.end()), m_plainValues.end());
    });
    return std::binary_search(m_plainValues.begin(), m_plainValues.end(), provider, std::less<>());
}

} // namespace kes_context_cache

namespace {

// Starts at 1 so that the 0 in a thread's fresh record matches no cache. A serial is used rather
// than the cache's address, which a later cache could get again.
std::atomic<std::uint64_t> kesNextContextCacheSerial{1};

// The layouts (one an axis) and layers a thread last found in one built
// cache, told by its serial: a built cache is only read, so an object it held
// once it holds for its whole life, and the geometry reads that ask for the
// same layout or layer again and again (three times each layout for one
// transform) skip the look-up. Only what was found is kept: a stale object
// always goes to the tables. Kept per thread, so that threads reading one
// cache never write to memory they share.
struct KesFoundInContextCache {
    std::uint64_t cache = 0;
    const void *layouts[2] = {};
    // Four slots picked by address. An empty slot is null, so a null layer must be ruled out
    // before comparing.
    const void *layers[4] = {};
};
thread_local KesFoundInContextCache kesFoundInContextCache;

KesFoundInContextCache &foundInCache(std::uint64_t cache)
{
    KesFoundInContextCache &found = kesFoundInContextCache;
    // Moving to another cache drops all that was found in the one before, so no answer is carried
    // across. A thread switching between two caches therefore starts afresh at each switch.
    if (found.cache != cache) found = KesFoundInContextCache{cache, {}, {}};
    return found;
}

} // namespace

// Relaxed order is enough, because the serial only has to be unique and orders no other memory.
KesContextCache::KesContextCache()
    : m_state(std::make_unique<kes_context_cache::State>()), m_serial(kesNextContextCacheSerial.fetch_add(1, std::memory_order_relaxed))
{
}

KesContextCache::~KesContextCache() = default;

KesContextCachePtr KesContextCache::emptyCache() { return std::make_shared<const KesContextCache>(); }

bool KesContextCache::hasScene(const KesObject *scene) const { return m_building || m_state->entryForScene(scene) != nullptr; }

// Tries this thread's recent finds before the tables, and records only a success. A miss is looked
// up again each time.
bool KesContextCache::hasLayer(const KesObject *layer) const
{
    if (m_building) return true;
    // Dropping six bits puts addresses within one 64-byte block in the same slot, and the next two
    // bits choose it: 0x1C0 gives 7 and slot 3, 0x200 gives 8 and slot 0. Layers that share a slot
    // push each other out, which costs only a look-up.
    const void *&found = foundInCache(m_serial).layers[(reinterpret_cast<std::uintptr_t>(layer) >> 6) & 3];
    if (layer && found == layer) return true;
    const SceneTables *tables = m_state->tablesForObject(layer);
    // Tables may be found for a provider or layout as well; having a recorded parent is what marks
    // a layer.
    if (!tables || !tables->parentOf(layer)) return false;
    found = layer;
    return true;
}

bool KesContextCache::hasAxisLayout(const KesAxisLayout *layout) const
{
    if (m_building) return true;
    // The Y axis has slot 1 and any other axis slot 0. A null layout has no axis to read, so it
    // gets no slot and goes on to the tables.
    const void **found = layout ? &foundInCache(m_serial).layouts[layout->axis() == KesAxis_Y ? 1 : 0] : nullptr;
    if (found && *found == layout) return true;
    const SceneTables *tables = m_state->tablesForObject(layout);
    if (!tables || !tables->layerForAxisLayout(layout)) return false;
    if (found) *found = layout;
    return true;
}

const KesContext &KesContextCache::context() const
{
    KES_ASSERT(m_context != nullptr, "Cache stores context only during update.");
    return *m_context;
}

const KesLayerArray &KesContextCache::layersForScene(const KesObject *scene) const
{
    const kes_context_cache::SceneEntry *entry = m_state->entryForScene(scene);
    KES_ASSERT(entry != nullptr, "This context doesn’t have layers for scene: %@", scene);
    return entry->tables->layerList();
}

// Null means that the layer stands directly in its scene. A layer unknown to this cache is a
// failed assertion instead, so the two cases cannot be confused.
KesLayerPtr KesContextCache::parentLayerForLayer(const KesObject *layer) const
{
    const SceneTables *tables = m_state->tablesForObject(layer);
    const KesObject *parent = tables ? tables->parentOf(layer) : nullptr;
    KES_ASSERT(parent != nullptr, "This context doesn’t have layer: %@", layer);
    // The tables hold bare pointers; self() gives the shared one that the caller can keep.
    if (const auto *parentLayer = dynamic_cast<const KesLayer *>(parent)) return std::static_pointer_cast<const KesLayer>(parentLayer->self());
    if (dynamic_cast<const KesScene *>(parent)) return nullptr;
    KES_ASSERT_CLASS(parent->self(), KesLayer, "KesLayer");
    return nullptr;
}

const KesScene *KesContextCache::sceneForLayer(const KesObject *layer) const
{
    const SceneTables *tables = m_state->tablesForObject(layer);
    KES_ASSERT(tables && tables->parentOf(layer), "This context doesn't have a scene for layer: %@", layer);
    return tables->scene.get();
}

const std::vector<KesAttributePtr> &KesContextCache::attributesForLayer(const KesObject *layer) const
{
    const kes_context_cache::AttributeList *attributes = m_state->attributesForLayer(layer);
    KES_ASSERT(attributes != nullptr, "Attributes for layer are not cached: %@", layer);
    return attributes->descriptors();
}

// Goes from the layout to its owner layer and on to that layer's parent, whose geometry tells the
// size it offers. If that is 320 by 200, an X layout gets 320 and a Y layout 200. A layer directly
// in a scene has no parent layer, and the answer is 0.
double KesContextCache::parentDimensionForAxisLayout(const KesAxisLayout *layout, const KesContext &context) const
{
    const SceneTables *tables = m_state->tablesForObject(layout);
    const KesLayer *owner = tables ? tables->layerForAxisLayout(layout) : nullptr;
    KES_ASSERT(owner != nullptr, "This Axis Layout has no owner layer in this context: %@", layout);
    const KesLayerPtr parent = parentLayerForLayer(owner);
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
    KES_ASSERT(m_state->entryForScene(scene) != nullptr, "This context doesn’t have scene: %@", scene);
    const auto *group = m_state->groups.find(dynamic_cast<const KesScene *>(scene));
    // A scene may have no group recorded, or a null one; both read as no connected scenes.
    return group && *group ? **group : emptySet();
}

const KesContextCache::SceneSet &KesContextCache::scenesTransitivelyAffectedByScene(const KesObject *scene) const
{
    KES_ASSERT(m_state->entryForScene(scene) != nullptr, "This context doesn’t have scene: %@", scene);
    return scenesIn(m_scenesTransitivelyAffectedByScenes, scene);
}

// Only the forward direction is stored, so this scans the whole table and returns a new set. With
// A affecting B and C, and B affecting C, asking for C gives A and B.
KesContextCache::SceneSet KesContextCache::scenesTransitivelyAffectingScene(const KesObject *scene) const
{
    KES_ASSERT(m_state->entryForScene(scene) != nullptr, "This context doesn’t have scene: %@", scene);
    SceneSet affecting;
    if (!m_scenesTransitivelyAffectedByScenes) return affecting;
    const auto *typed = dynamic_cast<const KesScene *>(scene);
    for (const auto &[other, affected] : *m_scenesTransitivelyAffectedByScenes)
        if (affected.count(typed)) affecting.insert(other);
    return affecting;
}

// A plain value is its own answer unless a scene overrides it, so it is found even if no scene
// lists it. Any other provider has its value in the tables of its scene.
std::shared_ptr<const KesValue> KesContextCache::valueForProvider(const KesValueProvider *provider) const
{
    if (provider && provider->isKesValue()) {
        // The last override recorded for a plain value answers for it.
        const auto &order = m_state->plainOverrideOrder;
        // Read from the end, so that of two overrides recorded as 1 and then 2 the answer is 2.
        for (auto overrides = order.rbegin(); overrides != order.rend(); ++overrides)
            if (const KesValuePtr *value = entryIn(**overrides, provider)) return *value;
        return std::static_pointer_cast<const KesValue>(provider->self());
    }
    if (const SceneTables *tables = m_state->tablesForObject(provider))
        if (const KesValuePtr *value = tables->valueOf(provider)) return *value;
    // During a build the value may not have been worked out yet, so callers there have to expect
    // null.
    if (m_building) return nullptr;
    KES_FAIL("This context doesn’t have KesValue for this provider: %@", static_cast<const KesObject *>(provider));
    return nullptr;
}

const KesValueProvider *KesContextCache::providerForAttributeName(const QString &attribute, const QString &layer, const QString &scene) const
{
    const SceneTables *tables = tablesForSceneName(scene);
    const KesLayer *owner = tables ? tables->layerForName(layer) : nullptr;
    if (owner) {
        if (const kes_context_cache::AttributeList *found = tables->attributesOf(owner)) {
            const kes_context_cache::AttributeList &list = *found;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list.hasName(i, attribute)) {
                    // The first attribute with the name decides. If it holds no provider, the
                    // search stops and ends in the failure below, the same as for an unknown name.
                    if (const KesValueProvider *provider = list.providers[i]) return provider;
                    break;
                }
        }
    }
    KES_FAIL("The attribute %@ for layer %@ for scene %@ is not present in cache", attribute, layer, scene);
    return nullptr;
}

const KesValueProvider *KesContextCache::providerForVariableName(const QString &variable, const QString &scene) const
{
    const SceneTables *tables = tablesForSceneName(scene);
    // A scene without variables is treated like one that lacks this variable.
    const KesValueProvider *provider = tables && tables->variables ? tables->variables->value(variable) : nullptr;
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

// Walks the dependencies depth first from the provider, which counts as dependent on itself. If P
// needs Q and Q needs R, the stack holds P, then Q, then R, and asking for R gives true. A new
// source of dependencies must not bring in a loop, or the walk would not end.
bool KesContextCache::isValueProviderDependentOnValueProvider(const KesValueProvider *provider, const KesValueProvider *dependency) const
{
    // Nothing is marked as visited: the recorded dependencies hold no loops.
    std::vector<const KesValueProvider *> stack{provider};
    while (!stack.empty()) {
        const KesValueProvider *current = stack.back();
        stack.pop_back();
        if (current == dependency) return true;
        // A plain value may have dependencies recorded by several scenes, so all of those are
        // gathered; any other provider has them in one scene's tables.
        if (current && current->isKesValue()) {
            for (const SceneTables *tables : m_state->plainDependencyScenes)
                if (const auto *dependencies = entryIn(tables->plainDependencies, current))
                    stack.insert(stack.end(), dependencies->begin(), dependencies->end());
            continue;
        }
        const SceneTables *tables = m_state->tablesForObject(current);
        if (const auto *dependencies = tables ? entryIn(tables->dependencies, current) : nullptr)
            stack.insert(stack.end(), dependencies->begin(), dependencies->end());
    }
    return false;
}

const KesScene *KesContextCache::sceneForProvider(const KesValueProvider *provider) const
{
    const KesScene *scene = nullptr;
    if (const SceneTables *tables = firstTablesForProvider(provider)) scene = tables->scene.get();
    KES_ASSERT(scene != nullptr, "This context doesn’t have KesScene for this provider: %@", static_cast<const KesObject *>(provider));
    return scene;
}

// For a plain value used in several scenes, the first one in providerOrder is taken, so
// sceneForProvider gives a steady answer. Asking may make the sorted list of each scene tried.
const kes_context_cache::SceneTables *KesContextCache::firstTablesForProvider(const KesValueProvider *provider) const
{
    if (!provider) return nullptr;
    if (!provider->isKesValue()) return m_state->tablesForObject(provider);
    for (const SceneTables *tables : m_state->providerOrder)
        if (tables->hasPlainValue(provider)) return tables;
    return nullptr;
}

// Null for an unknown name or a scene without an entry; the callers turn that into their own
// failure.
const kes_context_cache::SceneTables *KesContextCache::tablesForSceneName(const QString &name) const
{
    const KesScenePtr *found = m_state->names.find(name);
    const KesScenePtr scene = found ? *found : nullptr;
    const kes_context_cache::SceneEntry *entry = scene ? m_state->entryForScene(scene.get()) : nullptr;
    return entry ? entry->tables.get() : nullptr;
}

const KesNaiveDictionary *KesContextCache::scenesForProviders() const
{
    std::call_once(m_state->pairsMade, [this] {
        std::uint64_t layers = 0;
        for (const auto &[scene, entry] : m_state->scenes) layers += entry.tables->layerCount;
        // Room for eight providers a layer: 10 layers start with 80, and a model without layers
        // with 8.
        m_state->pairs = KesNaiveDictionary::dictionaryWithInitialCapacity(8 * std::max<std::uint64_t>(1, layers));
        // Goes through the scenes in the same order as firstTablesForProvider.
        for (const SceneTables *tables : m_state->providerOrder)
            for (const KesValueProvider *provider : tables->providerList()) m_state->pairs->addObject(tables->scene.get(), provider);
    });
    return m_state->pairs.get();
}

bool KesContextCache::hasSceneForProvider(const KesValueProvider *provider) const
{
    return firstTablesForProvider(provider) != nullptr;
}

// An unknown ID gives null rather than a failed assertion, so the caller must check.
KesLayerPtr KesContextCache::layerForRedovovID(const KesRedovovID &layerID) const
{
    const KesLayer *const *layer = m_state->layerIDs.find(layerID.id());
    return layer ? std::static_pointer_cast<const KesLayer>((*layer)->self()) : nullptr;
}

QString KesContextCacheSceneNameFunction(const KesScenePtr &scene) { return scene->name(); }

KesScenePtr KesContextCache::sceneForName(const QString &name) const
{
    const KesScenePtr *scene = m_state->names.find(name);
    return scene ? *scene : nullptr;
}

// A missing scene and one that may not serve as a symbol both give null; the caller cannot tell
// them apart.
KesScenePtr KesContextCache::symbolSceneForName(const QString &name) const
{
    KesScenePtr scene = sceneForName(name);
    return scene && scene->canBeUsedAsSymbol() ? scene : nullptr;
}

KesVisualIDPtr KesContextCache::visualIDForObject(const KesObject *object) const
{
    // A scene has its identity beside the tables, not in them, so it is tested for first. Without
    // render identities the answer is null.
    if (const kes_context_cache::SceneEntry *entry = m_state->entryForScene(object)) return entry->ids ? entry->ids->scene : nullptr;
    return idIn(m_state->idsForTables(m_state->tablesForObject(object)), &SceneIDs::visual, object);
}

KesPathIDPtr KesContextCache::pathIDForLayer(const KesObject *layer) const
{
    return idIn(m_state->idsForTables(m_state->tablesForObject(layer)), &SceneIDs::path, layer);
}

KesGeometryIDPtr KesContextCache::geometryIDForLayer(const KesObject *layer) const
{
    return idIn(m_state->idsForTables(m_state->tablesForObject(layer)), &SceneIDs::geometry, layer);
}

std::shared_ptr<const void> KesContextCache::renderKeysOfSceneOfLayer(const KesObject *layer) const
{
    const kes_context_cache::SceneTables *tables = m_state->tablesForObject(layer);
    // The identities of the whole scene are handed out untyped, and sharing them keeps them alive.
    // renderKeysAreTheSame relies on being given exactly these pointers.
    const kes_context_cache::SceneEntry *entry = tables ? m_state->entryForScene(static_cast<const KesObject *>(tables->scene.get())) : nullptr;
    return entry ? entry->ids : nullptr;
}

// Identities a patch did not replace are read from the base; a scene
// indexed in full is its own base. The base's tables never change once made.
bool KesContextCache::renderKeysAreTheSame(const void *earlier, const void *current, const KesObject *layer)
{
    if (!earlier || !current) return false;
    const auto &a = *static_cast<const SceneIDs *>(earlier), &b = *static_cast<const SceneIDs *>(current);
    if (&a == &b) return true;
    // Both sides are traced to the full set they rest on. If one is that full set and the other a
    // patch on it, the two agree here, and only the layer's own entries in the patch remain to be
    // tested.
    const SceneIDs *sharedA = a.base ? a.base.get() : &a, *sharedB = b.base ? b.base.get() : &b;
    if (sharedA != sharedB) return false;
    const auto ownsIdentities = [layer](const SceneIDs &ids) {
        return ids.base && (entryIn(ids.visual, layer) || entryIn(ids.path, layer) || entryIn(ids.geometry, layer));
    };
    // An entry in either patch counts as a difference, even if both hold equal identities: false
    // means only that sameness is not shown by this quick test.
    return !ownsIdentities(a) && !ownsIdentities(b);
}

// Asks each look-up for what the model holds and drops most results, since the look-ups assert on
// their own when something is absent. A context without a model has nothing to check.
void KesContextCache::validateInContext(const KesContext *context) const
{
    KES_ASSERT(context != nullptr, "This cache is invalid.");
    if (!context->model()) return;
    const auto checkProvider = [&](const KesValueProvider &provider) {
        for (const KesValueProviderPtr &nested : provider.allTransitiveValueProvidersAndSelf()) {
            // Nested providers are asked for too, because each needs a scene and a value of its
            // own.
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
            const kes_context_cache::AttributeList *list = m_state->attributesForLayer(layer.get());
            KES_ASSERT(list != nullptr, "Attributes for layer are not cached: %@", static_cast<const KesObject *>(layer.get()));
            for (std::size_t i = 0; i < list->size(); ++i) {
                const KesValueProvider *provider = list->providers[i];
                if (!provider) continue;
                // Looks the provider up again by its names, which tests the name tables besides
                // the list.
                providerForAttributeName(list->name(i), layer->name(), scene->name());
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
