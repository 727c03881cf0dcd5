// The build of a context's cache from the previous context's cache. The
// scene is the unit of reuse: a scene that is the same object under the
// same name, evaluated with equivalent settings and untouched by a new
// override, is carried over by reference with its values and render
// identities; every other scene is indexed afresh, its providers evaluated
// in dependency order and its layers' render identities kept wherever the
// layer did not change, so the renderer's caches survive small edits.

#include "editor/KesContextCache.h"
#include "editor/KesContextCacheTables.h"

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

#include <algorithm>
#include <optional>
#include <typeinfo>
#include <unordered_set>

namespace {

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

bool sameOrEqualForAnimation(const KesValuePtr &n, const KesValuePtr &o) { return n == o || (n && o && o->isEqualForAnimationTo(n.get())); }

kes_context_cache::AttributeListPtr attributeListOf(const KesLayerPtr &layer) { return kes_context_cache::AttributeList::ofLayer(layer); }

// How valuesDiffer reads the cache's own lists; `passing(effect)` filters by effect bits.
template <class Passing>
struct CachedListReader {
    using List = kes_context_cache::AttributeList;
    const Passing &passing;
    static std::size_t size(const List &list) { return list.size(); }
    static const KesValueProvider *provider(const List &list, std::size_t i) { return list.providers[i]; }
    bool passes(const List &list, std::size_t i) const { return passing(list.effect(i)); }
    static bool sameName(const List &a, std::size_t i, const List &b, std::size_t j) { return List::sameName(a, i, b, j); }
    static KesObjectPtr value(const List &list, std::size_t i) { return list.value(i); }
};

// Whether two attribute lists differ in a value of an attribute the reader
// passes; `reader.provider(list, i)` gives the provider of the list's i-th
// attribute, cast or looked up. With `plainValuesAreThemselves` (neither
// cache records an override of a plain value) a plain value held by both
// lists is the same value in both, and is not looked up.
template <class List, class Reader>
bool valuesDiffer(const List &oldList, const KesContextCache &oldCache, const List &newList, const KesContextCache &newCache, const Reader &reader,
                  bool plainValuesAreThemselves)
{
    const std::size_t oldSize = reader.size(oldList), newSize = reader.size(newList);
    if (&oldList == &newList) {
        // One list (a layer kept by both caches): the same attributes pair
        // up by themselves, so only the values of providers can differ.
        for (std::size_t i = 0; i < newSize; ++i) {
            const KesValueProvider *value = reader.provider(newList, i);
            if (!value || (plainValuesAreThemselves && value->isKesValue()) || !reader.passes(newList, i)) continue;
            if (!sameOrEqualForAnimation(newCache.valueForProvider(value), oldCache.valueForProvider(value))) return true;
        }
        return false;
    }
    std::size_t o = 0, n = 0;
    while (true) {
        while (n < newSize && !reader.passes(newList, n)) ++n;
        while (o < oldSize && !reader.passes(oldList, o)) ++o;
        const bool newDone = n == newSize, oldDone = o == oldSize;
        if (newDone && oldDone) return false;
        if (newDone || oldDone) return true;
        const std::size_t newIndex = n++, oldIndex = o++;
        if (!reader.sameName(newList, newIndex, oldList, oldIndex)) return true;
        if (const KesValueProvider *newValue = reader.provider(newList, newIndex)) {
            const KesValueProvider *oldValue = reader.provider(oldList, oldIndex);
            if (plainValuesAreThemselves && oldValue == newValue && newValue->isKesValue()) continue;
            const KesValuePtr nv = newCache.valueForProvider(newValue);
            const KesValuePtr ov = oldValue ? oldCache.valueForProvider(oldValue) : nullptr;
            if (!sameOrEqualForAnimation(nv, ov)) return true;
        } else if (!KesIsEqual(reader.value(oldList, oldIndex), reader.value(newList, newIndex))) {
            return true;
        }
    }
}

// An index of a build that starts from an empty one (objects to their
// slots, layer identities to their layers), while its scenes are indexed:
// an open-addressing table over the entries in the order assigned, turned
// into the persistent map in one pass afterwards (a trie edit for each of
// the thousands of layers and axis layouts costs several times as much).
template <class K, class V, class Hash, class Equal = std::equal_to<K>>
class PendingEntries {
public:
    using Entries = std::vector<std::pair<K, V>>;

    const V *find(const K &key) const
    {
        for (std::size_t i = static_cast<std::size_t>(Hash{}(key)) & m_mask;; i = (i + 1) & m_mask) {
            const std::uint32_t at = m_index[i];
            if (!at) return nullptr;
            if (Equal{}(m_entries[at - 1].first, key)) return &m_entries[at - 1].second;
        }
    }
    void assign(const K &key, const V &value)
    {
        if (V *held = const_cast<V *>(find(key))) {
            *held = value;
            return;
        }
        if (2 * (m_entries.size() + 1) > m_index.size()) grow();
        m_entries.emplace_back(key, value);
        place(m_entries.size());
    }
    const Entries &entries() const { return m_entries; }

private:
    void place(std::size_t position)
    {
        std::size_t i = static_cast<std::size_t>(Hash{}(m_entries[position - 1].first)) & m_mask;
        while (m_index[i]) i = (i + 1) & m_mask;
        m_index[i] = static_cast<std::uint32_t>(position);
    }
    void grow()
    {
        m_index.assign(std::max<std::size_t>(1024, 2 * m_index.size()), 0);
        m_mask = m_index.size() - 1;
        for (std::size_t position = 1; position <= m_entries.size(); ++position) place(position);
    }

    Entries m_entries;
    // Each slot: an entry's position plus one, or 0 for none.
    std::vector<std::uint32_t> m_index = std::vector<std::uint32_t>(1, 0);
    std::size_t m_mask = 0;
};
using PendingObjects = PendingEntries<const void *, std::uint32_t, kes_context_cache::PointerHash>;
using PendingLayerIDs = PendingEntries<KesID, const KesLayer *, kes_context_cache::IDHash, kes_context_cache::IDEqual>;

} // namespace

using kes_context_cache::SceneEntry;
using kes_context_cache::SceneIDs;
using kes_context_cache::SceneTables;

// The build's steps, run on the new cache with the previous cache and both contexts.
class KesContextCacheBuild {
public:
    KesContextCacheBuild(KesContextCache &n, const KesContextCache &o, const KesContext &c, const KesContext &x)
        : N(n), O(o), C(c), X(x), S(*n.m_state), OS(*o.m_state), m_token(kes_context_cache::ObjectIndex::newEditToken())
    {
    }

    void run();

private:
    // ---- additions (to the tables T of the scene being indexed)
    // The tables the document-wide index gives the object to, from the
    // object's entry (nil when none). An entry a dropped scene left in a slot
    // a fresh scene took over counts as none until the fresh scene claims the
    // object again. Callers find the entry once for both the question and
    // the claim: nothing changes the index between them.
    const SceneTables *ownerAt(const std::uint32_t *slot, const void *object) const
    {
        if (!slot) return nullptr;
        if (!m_inherited.empty() && isInheritedSlot(*slot) && !m_claimed.count(object)) return nullptr;
        return S.slotTables[*slot];
    }
    bool isInheritedSlot(std::uint32_t slot) const
    {
        for (const auto &[tables, inherited] : m_inherited)
            if (inherited == slot) return true;
        return false;
    }
    // Whether the document-wide index gives the object to another scene.
    bool heldElsewhere(const std::uint32_t *slot, const void *object, const SceneTables &tables) const
    {
        const SceneTables *owner = ownerAt(slot, object);
        return owner && owner != &tables;
    }
    // The object index as this build has it so far.
    const std::uint32_t *objectSlot(const void *object) const { return m_pending ? m_pending->find(object) : S.objects.find(object); }
    void claim(const std::uint32_t *slot, const void *object, const SceneTables &tables)
    {
        if (!slot || *slot != tables.slot) {
            if (m_pending) m_pending->assign(object, tables.slot);
            else S.objects.assign(object, tables.slot, m_token);
        }
        if (!m_inherited.empty()) m_claimed.insert(object);
    }
    // Whether the index's layer for the identity was left by a dropped
    // scene whose slot a fresh scene took over, and not claimed again.
    bool isLeftLayerID(const KesID &id, const KesLayer *held) const
    {
        if (m_inherited.empty() || m_claimedIDs.count(id)) return false;
        const SceneTables *owner = OS.tablesForObject(static_cast<const KesObject *>(held));
        for (const auto &[tables, slot] : m_inherited)
            if (tables == owner) return true;
        return false;
    }
    void addParent(SceneTables &tables, const KesObject *parent, const KesLayer *layer)
    {
        const KesObject *key = layer;
        const std::uint32_t *slot = objectSlot(key);
        const bool added = !heldElsewhere(slot, key, tables) && tables.parents.emplace(key, parent).second;
        KES_ASSERT(added, "The same layer is used on multiple places in model.");
        claim(slot, key, tables);
    }
    void addRedovovIDOfLayer(SceneTables &tables, const KesLayer *layer)
    {
        // The parts' own pointer: the accessor's copy would cost two atomic counts.
        const KesID &id = layer->parts().redovovID->id();
        const KesLayer *const *held = m_pendingIDs ? m_pendingIDs->find(id) : S.layerIDs.find(id);
        const bool added = !(held && !isLeftLayerID(id, *held)) && tables.layersByRedovovID.emplace(id, layer).second;
        KES_ASSERT(added, "The same redovovID is used for multiple layers in model.");
        if (!held || *held != layer) {
            if (m_pendingIDs) m_pendingIDs->assign(id, layer);
            else S.layerIDs.assign(id, layer, m_token);
        }
        if (!m_inherited.empty()) m_claimedIDs.insert(id);
    }
    void addAxisLayouts(SceneTables &tables, const KesLayer *layer)
    {
        const KesGeometryPtr &geometry = layer->geometry();
        if (!geometry) return;
        for (KesAxis axis : {KesAxis_X, KesAxis_Y}) {
            const KesAxisLayoutPtr layout = geometry->axisLayoutForAxis(axis);
            if (!layout) continue;
            const std::uint32_t *slot = objectSlot(layout.get());
            const bool added = !heldElsewhere(slot, layout.get(), tables) && tables.layersForAxisLayouts.emplace(layout.get(), layer).second;
            KES_ASSERT(added, "The same Axis Layout is used on multiple places in model.");
            claim(slot, layout.get(), tables);
        }
    }
    void addValue(SceneTables &tables, const KesValuePtr &value, const KesValueProvider *provider)
    {
        KES_ASSERT(tables.values.count(provider) == 0, "The same value provider is used on multiple places in model.");
        KES_ASSERT(value != nullptr && value->isKesValue(), "");
        if (provider->isKesValue()) {
            KES_ASSERT(static_cast<const KesObject *>(value.get()) == static_cast<const KesObject *>(provider), "KesValue must be evaluated to self");
            return;
        }
        tables.values.emplace(provider, value);
    }
    void addOverride(SceneTables &tables, const KesValuePtr &value, const KesValueProvider *provider)
    {
        KES_ASSERT(value != nullptr, "");
        KES_ASSERT(value->isKesValue(), "");
        if (provider->isKesValue()) {
            if (tables.plainOverrides.empty()) S.plainOverrideOrder.push_back(&tables.plainOverrides);
            tables.plainOverrides[provider] = value;
        } else {
            tables.values[provider] = value;
        }
    }
    void addDependencies(SceneTables &tables, const std::vector<const KesValueProvider *> &dependencies, const KesValueProvider *provider)
    {
        std::vector<const KesValueProvider *> *list = nullptr;
        for (const KesValueProvider *dependency : dependencies) {
            if (dependency == provider) continue;
            if (!list) {
                if (provider->isKesValue()) {
                    if (tables.plainDependencies.empty()) S.plainDependencyScenes.push_back(&tables);
                    list = &tables.plainDependencies[provider];
                } else {
                    list = &tables.dependencies[provider];
                }
            }
            list->push_back(dependency);
        }
    }
    void addSceneForProvider(SceneTables &tables, const KesValueProvider *provider)
    {
        tables.providers.push_back(provider);
        if (!provider->isKesValue()) {
            // The first scene given a provider keeps it.
            const std::uint32_t *slot = objectSlot(provider);
            if (!ownerAt(slot, provider)) claim(slot, provider, tables);
            m_waiting.push_back({provider, &tables});
        }
    }

    // The cache's attribute list of the layer; asserts that it has one.
    static const kes_context_cache::AttributeList &attributeList(const KesContextCache &cache, const KesObject *layer)
    {
        const kes_context_cache::AttributeList *list = cache.m_state->attributesForLayer(layer);
        KES_ASSERT(list != nullptr, "Attributes for layer are not cached: %@", layer);
        return *list;
    }
    // Whether the old and the new list of a layer differ in a value of an attribute whose effect bits the filter passes.
    template <class Passing>
    bool listsDiffer(const KesLayer *oldLayer, const KesLayer &layer, const Passing &passing) const
    {
        return valuesDiffer(attributeList(O, oldLayer), O, attributeList(N, &layer), N, CachedListReader<Passing>{passing},
                            m_plainValuesAreThemselves);
    }

    // What the layer's parent offers its sublayers in the old and the new
    // context, worked out once for each parent: siblings ask for the same.
    using ParentSizes = std::unordered_map<const KesObject *, KesSize2D>;
    static KesSize2D parentSize(ParentSizes &sizes, const KesContextCache &cache, const kes_context_cache::State &state, const KesLayer *layer,
                                const KesContext &context)
    {
        const SceneTables *tables = state.tablesForObject(static_cast<const KesObject *>(layer));
        const auto parent = tables ? tables->parents.find(layer) : decltype(tables->parents.end())();
        if (!tables || parent == tables->parents.end()) return parentSizeForSublayers(cache, layer, context);
        const auto known = sizes.find(parent->second);
        if (known != sizes.end()) return known->second;
        const KesSize2D size = parentSizeForSublayers(cache, layer, context);
        sizes.emplace(parent->second, size);
        return size;
    }
    KesSize2D oldParentSize(const KesLayer *layer) { return parentSize(m_oldParentSizes, O, OS, layer, C); }
    KesSize2D newParentSize(const KesLayer *layer) { return parentSize(m_newParentSizes, N, S, layer, X); }

    // ---- steps
    bool canRecycleScene(const KesScene &scene) const;
    void recycleScene(const KesScene &scene);
    void forgetScene(const SceneTables &tables);
    void releaseSlot(std::uint32_t slot);
    void forgetLeftEntries();
    void buildMappingForTransitiveSceneConnections();
    // False when the groups must be made anew.
    bool replaceScenesInGroups(const std::vector<KesScenePtr> &fresh, const std::vector<const SceneTables *> &dropped);
    void findDirectScenesAffections();
    void findTransitiveScenesAffections(const KesContextCache::SceneSets &direct);
    void indexScene(const KesScenePtr &scene, std::uint32_t slot);
    void cacheOverrides(SceneTables &tables);
    void findDependencies(SceneTables &tables);
    std::vector<const KesValueProvider *> findSimpleDependencies(SceneTables &tables, const KesValueProvider &provider);
    void findReferencedDependencies(SceneTables &tables, const std::vector<const KesValueProvider *> &references);
    void evaluateProviderDependencyTree();
    KesValuePtr evaluateProvider(const KesValueProvider *provider);
    KesVisualIDPtr addTransitiveVisualIDs(SceneIDs &ids, const KesLayer &layer);
    bool isLayerChanged(const KesLayer &layer);
    void addPathIDs(SceneIDs &ids, const KesLayerArray &layers);
    bool didChangePath(const KesLayer &layer, const KesLayer *oldLayer);
    void addGeometryIDs(SceneIDs &ids, const KesLayerArray &layers);
    bool didChangeGeometry(const KesLayer &layer, const KesLayer *oldLayer) const;

    KesContextCache &N;
    const KesContextCache &O;
    const KesContext &C;
    const KesContext &X;
    kes_context_cache::State &S;
    const kes_context_cache::State &OS;
    const std::uint64_t m_token;
    // The tables of the scenes indexed afresh by this build, in model order.
    std::vector<std::shared_ptr<SceneTables>> m_fresh;
    // The providers of the fresh scenes other than plain values, in the
    // order given: those waiting for a value.
    struct Waiting {
        const KesValueProvider *provider;
        SceneTables *tables;
    };
    std::vector<Waiting> m_waiting;
    // The object index and the layer identities while the fresh scenes are
    // indexed, each when the build starts from an empty one.
    std::optional<PendingObjects> m_pending;
    std::optional<PendingLayerIDs> m_pendingIDs;
    // The dropped scenes whose slots fresh scenes took over, with the slots;
    // their entries stay in the indexes until forgetLeftEntries, and what
    // the fresh scenes claim meanwhile is listed.
    std::vector<std::pair<const SceneTables *, std::uint32_t>> m_inherited;
    std::unordered_set<const void *> m_claimed;
    std::unordered_set<KesID, kes_context_cache::IDHash, kes_context_cache::IDEqual> m_claimedIDs;
    // Set before the render identities: neither cache records an override
    // of a plain value, so each plain value answers for itself in both.
    bool m_plainValuesAreThemselves = false;
    ParentSizes m_oldParentSizes, m_newParentSizes;
};

void KesContextCache::updateFromContext(const KesContext &oldContext, const KesContext &newContext, const Setter &setter) const
{
    // 1.–3. A new cache, building, handed to the new context before it is
    // filled. Its provider-to-scene pairs are laid out when first asked for
    // (scenesForProviders), sized then for eight providers a layer.
    const auto cache = std::make_shared<KesContextCache>();
    cache->m_context = &newContext;
    cache->m_building = true;
    setter(cache);
    KesContextCacheBuild(*cache, *this, oldContext, newContext).run();
    // 13. Built: from now on only read.
    cache->m_context = nullptr;
    cache->m_building = false;
}

void KesContextCacheBuild::run()
{
    const KesModelPtr &model = X.model();
    // The document-wide indexes start as the previous cache's (shared); the
    // scenes that are not carried over leave them below.
    S.objects = OS.objects;
    S.slotTables = OS.slotTables;
    S.freeSlots = OS.freeSlots;
    S.layerIDs = OS.layerIDs;
    S.names = OS.names;
    S.groups = OS.groups;
    S.symbolHolders = OS.symbolHolders;
    if (!model) {
        for (const auto &[scene, entry] : OS.scenes) forgetScene(*entry.tables);
        S.slotTables.clear();
        S.freeSlots.clear();
        S.names = {};
        S.groups = {};
        S.symbolHolders = 0;
        N.m_scenesDirectlyAffectedByScenes = std::make_shared<const KesContextCache::SceneSets>();
        N.m_scenesTransitivelyAffectedByScenes = N.m_scenesDirectlyAffectedByScenes;
        N.m_refreshedScenes = KesContextCache::SceneSet();
        return;
    }
    const KesSceneArray &scenes = model->scenes();

    // 5. Recycling; the scenes not carried over are dropped.
    KesContextCache::SceneSet recycled;
    std::vector<KesScenePtr> fresh;
    for (const KesScenePtr &scene : scenes)
        if (canRecycleScene(*scene)) {
            recycleScene(*scene);
            recycled.insert(scene.get());
        } else {
            fresh.push_back(scene);
        }
    // A fresh scene taking the name of a dropped one takes its slot too;
    // the other dropped scenes leave the indexes now and free theirs.
    std::vector<std::int64_t> freshSlots(fresh.size(), -1);
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const KesScenePtr *old = OS.names.find(fresh[i]->name());
        if (!old || !*old || recycled.count(old->get())) continue;
        const SceneEntry *entry = OS.entryForScene(old->get());
        if (!entry || entry->tables->scene != *old) continue;
        const SceneTables *tables = entry->tables.get();
        if (std::any_of(m_inherited.begin(), m_inherited.end(), [&](const auto &inherited) { return inherited.first == tables; })) continue;
        m_inherited.emplace_back(tables, tables->slot);
        freshSlots[i] = tables->slot;
    }
    std::vector<const SceneTables *> dropped;
    for (const auto &[scene, entry] : OS.scenes)
        if (!recycled.count(entry.tables->scene.get())) {
            const SceneTables *tables = entry.tables.get();
            if (std::none_of(m_inherited.begin(), m_inherited.end(), [&](const auto &inherited) { return inherited.first == tables; })) {
                forgetScene(*tables);
                releaseSlot(tables->slot);
            }
            dropped.push_back(tables);
        }

    // 4. Transition groups: kept for the same model, brought up to date for
    // the fresh scenes where they only replace dropped ones, else made anew.
    if (!(model == C.model() && C.model()) && !replaceScenesInGroups(fresh, dropped)) buildMappingForTransitiveSceneConnections();

    // 6. Scenes by name: the dropped scenes leave, the fresh ones come.
    for (const SceneTables *tables : dropped) {
        const KesScenePtr *held = S.names.find(tables->scene->name());
        if (held && *held == tables->scene) S.names.erase(tables->scene->name(), m_token);
    }
    for (const KesScenePtr &scene : fresh) S.names.assign(KesContextCacheSceneNameFunction(scene), scene, m_token);

    // 7. Fresh indexing.
    if (S.objects.empty() && m_inherited.empty() && !fresh.empty()) m_pending.emplace();
    if (S.layerIDs.empty() && m_inherited.empty() && !fresh.empty()) m_pendingIDs.emplace();
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        std::uint32_t slot;
        if (freshSlots[i] >= 0) {
            slot = static_cast<std::uint32_t>(freshSlots[i]);
        } else if (!S.freeSlots.empty()) {
            slot = S.freeSlots.back();
            S.freeSlots.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(S.slotTables.size());
            S.slotTables.push_back(nullptr);
        }
        indexScene(fresh[i], slot);
    }
    if (m_pending) {
        S.objects = kes_context_cache::ObjectIndex::withEntries(m_pending->entries(), m_token);
        m_pending.reset();
    }
    if (m_pendingIDs) {
        S.layerIDs = kes_context_cache::LayerIDIndex::withEntries(m_pendingIDs->entries(), m_token);
        m_pendingIDs.reset();
    }
    for (const SceneTables *tables : dropped)
        if (!tables->symbolSceneNames.empty()) --S.symbolHolders;
    for (const std::shared_ptr<SceneTables> &tables : m_fresh)
        if (!tables->symbolSceneNames.empty()) ++S.symbolHolders;

    // 8. Symbol affections: none to work out where no scene shows another,
    // before or now.
    if ((sameScenes(model.get(), C.model().get()) || (S.symbolHolders == 0 && OS.symbolHolders == 0)) && O.m_scenesDirectlyAffectedByScenes) {
        N.m_scenesDirectlyAffectedByScenes = O.m_scenesDirectlyAffectedByScenes;
        N.m_scenesTransitivelyAffectedByScenes = O.m_scenesTransitivelyAffectedByScenes;
    } else {
        findDirectScenesAffections();
        findTransitiveScenesAffections(*N.m_scenesDirectlyAffectedByScenes);
    }

    // 9. Overrides and dependencies of the fresh scenes.
    for (const std::shared_ptr<SceneTables> &tables : m_fresh) {
        cacheOverrides(*tables);
        S.providerOrder.push_back(tables.get());
        findDependencies(*tables);
    }
    forgetLeftEntries();

    // 10. Values of the fresh scenes' providers, in dependency order.
    evaluateProviderDependencyTree();

    // 11. Refreshed scenes: every scene for another symbol provider, else
    // the fresh ones (every scene not recycled) and those their look reaches.
    KesContextCache::SceneSet refreshed;
    if (X.symbolProvider() != C.symbolProvider()) {
        for (const KesScenePtr &scene : scenes) refreshed.insert(scene.get());
    } else {
        for (const KesScenePtr &scene : fresh) refreshed.insert(scene.get());
        for (const KesScene *scene : N.m_unavailable) refreshed.insert(scene);
        const KesContextCache::SceneSet snapshot = refreshed;
        for (const KesScene *scene : snapshot)
            for (const KesScene *affected : N.scenesTransitivelyAffectedByScene(scene)) refreshed.insert(affected);
        N.m_refreshedScenes = refreshed;
    }

    m_plainValuesAreThemselves = S.plainOverrideOrder.empty() && OS.plainOverrideOrder.empty();
    // 12. Render identities, in model order. A refreshed scene takes tables
    // of its own; one carried over keeps its path identities.
    for (const KesScenePtr &scene : scenes) {
        if (!refreshed.count(scene.get())) continue;
        SceneEntry &entry = S.scenes.at(scene.get());
        auto ids = std::make_shared<SceneIDs>();
        if (recycled.count(scene.get()) && entry.ids) {
            ids->visual = entry.ids->visual;
            ids->path = entry.ids->path;
        }
        // Every layer takes one identity of each kind: no table grows twice.
        const std::size_t layers = entry.tables->layers->size();
        ids->visual.reserve(layers);
        ids->path.reserve(layers);
        ids->geometry.reserve(layers);
        ids->scene = KesVisualID::random();
        entry.ids = ids;
        addTransitiveVisualIDs(*ids, *scene->rootLayer());
        addPathIDs(*ids, *entry.tables->layers);
        addGeometryIDs(*ids, *entry.tables->layers);
    }
}

// ---- recycling

bool KesContextCacheBuild::canRecycleScene(const KesScene &scene) const
{
    const KesScenePtr *old = OS.names.find(scene.name());
    if (!old || old->get() != &scene) return false;
    if (X.override() != C.override() && X.override() && X.override()->affectedSceneNames().contains(scene.name())) return false;
    return C.settings()->isEquivalentForValueProviderEvaluationOfScene(&scene, scene.name(), *X.settings());
}

void KesContextCacheBuild::recycleScene(const KesScene &scene)
{
    const SceneEntry *entry = OS.entryForScene(&scene);
    KES_ASSERT(entry != nullptr, "This context doesn’t have layers for scene: %@", static_cast<const KesObject *>(&scene));
    // Its layers, parents, attributes, axis layouts, layer identities,
    // providers with their values and dependencies, names and render
    // identities: all shared with the previous cache.
    S.scenes[&scene] = *entry;
    const SceneTables &tables = *entry->tables;
    S.providerOrder.push_back(&tables);
    // A plain value answers with the override last recorded for it in any
    // scene; what the previous cache answered carries over to this scene's
    // plain values.
    if (!OS.plainOverrideOrder.empty()) {
        auto carried = std::make_shared<kes_context_cache::Map<const KesValueProvider *, KesValuePtr>>();
        for (const KesValueProvider *provider : tables.providers) {
            if (!provider->isKesValue()) continue;
            const KesValuePtr value = O.valueForProvider(provider);
            if (static_cast<const KesObject *>(value.get()) != static_cast<const KesObject *>(provider)) (*carried)[provider] = value;
        }
        if (!carried->empty()) {
            S.plainOverrideOrder.push_back(carried.get());
            S.carriedOverrides.push_back(std::move(carried));
        }
    }
}

void KesContextCacheBuild::forgetScene(const SceneTables &tables)
{
    const auto release = [&](const void *object) {
        if (S.tablesForObject(object) == &tables) S.objects.erase(object, m_token);
    };
    for (const KesLayerPtr &layer : *tables.layers) release(static_cast<const KesObject *>(layer.get()));
    for (const auto &[layout, layer] : tables.layersForAxisLayouts) release(layout);
    for (const KesValueProvider *provider : tables.providers)
        if (!provider->isKesValue()) release(provider);
    for (const auto &[id, layer] : tables.layersByRedovovID) {
        const KesLayer *const *held = S.layerIDs.find(id);
        if (held && *held == layer) S.layerIDs.erase(id, m_token);
    }
}

void KesContextCacheBuild::releaseSlot(std::uint32_t slot)
{
    S.slotTables[slot] = nullptr;
    S.freeSlots.push_back(slot);
}

void KesContextCacheBuild::forgetLeftEntries()
{
    // What a dropped scene held in a slot taken over and the fresh scene did
    // not claim again leaves the indexes, as forgetScene would have done.
    for (const auto &[tables, inheritedSlot] : m_inherited) {
        const std::uint32_t slot = inheritedSlot;
        const auto release = [&](const void *object) {
            if (m_claimed.count(object)) return;
            const std::uint32_t *held = S.objects.find(object);
            if (held && *held == slot) S.objects.erase(object, m_token);
        };
        for (const KesLayerPtr &layer : *tables->layers) release(static_cast<const KesObject *>(layer.get()));
        for (const auto &[layout, layer] : tables->layersForAxisLayouts) release(layout);
        for (const KesValueProvider *provider : tables->providers)
            if (!provider->isKesValue()) release(provider);
        for (const auto &[id, layer] : tables->layersByRedovovID) {
            if (m_claimedIDs.count(id)) continue;
            const KesLayer *const *held = S.layerIDs.find(id);
            if (held && *held == layer) S.layerIDs.erase(id, m_token);
        }
    }
    m_inherited.clear();
    m_claimed.clear();
    m_claimedIDs.clear();
}

// ---- scene relations

void KesContextCacheBuild::buildMappingForTransitiveSceneConnections()
{
    S.groups = {};
    for (const KesModel::SceneGroup &group : X.model()->sceneTransitionGroups()) {
        auto members = std::make_shared<KesContextCache::SceneSet>();
        for (const KesScenePtr &scene : group) members->insert(scene.get());
        for (const KesScenePtr &scene : group) S.groups.assign(scene.get(), members, m_token);
    }
}

bool KesContextCacheBuild::replaceScenesInGroups(const std::vector<KesScenePtr> &fresh, const std::vector<const SceneTables *> &dropped)
{
    // The groups follow from the scenes' names and the transitions between
    // them alone: with the same events, a fresh scene taking a dropped
    // one's name takes its place in its group.
    const KesModel *previous = C.model().get();
    if (!previous || OS.scenes.empty() || fresh.size() != dropped.size() || X.model()->scenes().size() != previous->scenes().size()) return false;
    const KesModelEventSourceArray &events = X.model()->events(), &previousEvents = previous->events();
    if (events.size() != previousEvents.size()) return false;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i] != previousEvents[i]) return false;
    std::vector<std::pair<const KesScene *, const KesScene *>> replacements; // dropped, fresh
    for (const KesScenePtr &scene : fresh) {
        const KesScenePtr *old = OS.names.find(scene->name());
        if (!old || !*old || S.entryForScene(old->get())) return false; // not a dropped scene's name
        if (!OS.groups.find(old->get())) return false;
        replacements.emplace_back(old->get(), scene.get());
    }
    std::unordered_map<const KesContextCache::SceneSet *, std::shared_ptr<KesContextCache::SceneSet>> changed;
    for (const auto &[old, scene] : replacements) {
        const KesContextCache::SceneSet *group = OS.groups.find(old)->get();
        auto &members = changed[group];
        if (!members) members = std::make_shared<KesContextCache::SceneSet>(*group);
        members->erase(old);
        members->insert(scene);
        S.groups.erase(old, m_token);
    }
    for (const auto &[group, members] : changed)
        for (const KesScene *scene : *members) S.groups.assign(scene, members, m_token);
    return true;
}

void KesContextCacheBuild::findDirectScenesAffections()
{
    auto direct = std::make_shared<KesContextCache::SceneSets>();
    for (const KesScenePtr &scene : X.model()->scenes()) {
        for (const QString &name : S.scenes.at(scene.get()).tables->symbolSceneNames) {
            if (const KesScenePtr shown = N.symbolSceneForName(name)) (*direct)[shown.get()].insert(scene.get());
            else if (O.symbolSceneForName(name)) N.m_unavailable.insert(scene.get());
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

void KesContextCacheBuild::indexScene(const KesScenePtr &scene, std::uint32_t slot)
{
    auto tables = std::make_shared<SceneTables>();
    tables->scene = scene;
    tables->slot = slot;
    S.slotTables[slot] = tables.get();
    tables->layers = std::make_shared<const KesLayerArray>(scene->allTransitiveLayers());
    const KesLayerArray &layers = *tables->layers;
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
            const auto it = old->attributes.find(l);
            if (it != old->attributes.end()) attributes = it->second;
        }
        tables->attributes[l] = attributes ? std::move(attributes) : attributeListOf(layer);
        for (const KesLayerPtr &sublayer : layer->sublayers()) addParent(*tables, l, sublayer.get());
        addAxisLayouts(*tables, l);
        if (const KesSymbolPtr &symbol = layer->symbol())
            if (const std::optional<QString> name = symbol->sceneName()) tables->symbolSceneNames.push_back(*name);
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
    const auto hasValue = [](const SceneTables &tables, const KesValueProvider *provider) { return tables.values.count(provider) > 0; };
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

// ---- render identities

KesVisualIDPtr KesContextCacheBuild::addTransitiveVisualIDs(SceneIDs &ids, const KesLayer &layer)
{
    bool childChanged = false;
    for (const KesLayerPtr &sublayer : layer.sublayers()) {
        const KesVisualIDPtr id = addTransitiveVisualIDs(ids, *sublayer);
        const KesVisualIDPtr oldID = O.visualIDForObject(sublayer.get());
        if (id != oldID && (!oldID || !oldID->isEqual(id.get()))) childChanged = true;
    }
    const bool changed = isLayerChanged(layer);
    const KesVisualIDPtr oldID = O.visualIDForObject(&layer);
    const KesObject *key = &layer;
    if (changed || childChanged || !oldID) {
        ids.visual[key] = KesVisualID::random();
    } else {
        ids.visual[key] = oldID;
        if (KesPathIDPtr path = O.pathIDForLayer(&layer)) ids.path[key] = std::move(path);
    }
    return ids.visual[key];
}

bool KesContextCacheBuild::isLayerChanged(const KesLayer &layer)
{
    // 1. Not a layer of the previous model.
    if (!O.hasLayer(&layer)) return true;
    // 2. Its text started or stopped being edited.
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
    for (const KesValueProvider *value : attributeList(N, &layer).providers) {
        if (!value || (m_plainValuesAreThemselves && value->isKesValue())) continue;
        if (!sameOrEqualForAnimation(N.valueForProvider(value), O.valueForProvider(value))) return true;
    }
    // 6. What the parent offers.
    return !KesSize2DEqual(oldParentSize(&layer), newParentSize(&layer));
}

void KesContextCacheBuild::addPathIDs(SceneIDs &ids, const KesLayerArray &layers)
{
    for (const KesLayerPtr &layer : layers) {
        const KesObject *key = layer.get();
        if (ids.path.count(key)) continue;
        const KesLayer *const *old = OS.layerIDs.empty() ? nullptr : OS.layerIDs.find(layer->parts().redovovID->id());
        const KesLayer *oldLayer = old ? *old : nullptr;
        KesPathIDPtr id = oldLayer ? O.pathIDForLayer(oldLayer) : nullptr;
        if (!id || didChangePath(*layer, oldLayer)) id = KesPathID::random();
        ids.path[key] = std::move(id);
    }
}

bool KesContextCacheBuild::didChangePath(const KesLayer &layer, const KesLayer *oldLayer)
{
    if (!oldLayer) return true;
    if (listsDiffer(oldLayer, layer, [](unsigned long effect) { return (effect & KesAttributeEffect_Path) != 0; })) return true;
    return !KesSize2DEqual(oldParentSize(oldLayer), newParentSize(&layer));
}

void KesContextCacheBuild::addGeometryIDs(SceneIDs &ids, const KesLayerArray &layers)
{
    for (const KesLayerPtr &layer : layers) {
        const KesLayer *const *old = OS.layerIDs.empty() ? nullptr : OS.layerIDs.find(layer->parts().redovovID->id());
        const KesLayer *oldLayer = old ? *old : nullptr;
        KesGeometryIDPtr id = oldLayer ? O.geometryIDForLayer(oldLayer) : nullptr;
        if (!id || didChangeGeometry(*layer, oldLayer)) id = KesGeometryID::random();
        ids.geometry[static_cast<const KesObject *>(layer.get())] = std::move(id);
    }
}

bool KesContextCacheBuild::didChangeGeometry(const KesLayer &layer, const KesLayer *oldLayer) const
{
    if (!oldLayer || !oldLayer->geometry() || !layer.geometry()) return true;
    const KesGeometry &oldGeometry = *oldLayer->geometry();
    const KesGeometry &newGeometry = *layer.geometry();
    if (typeid(oldGeometry) != typeid(newGeometry)) return true;
    if (!dynamic_cast<const KesGeometryScene *>(&oldGeometry) && &oldGeometry != layer.geometry().get()) return true;
    if (listsDiffer(oldLayer, layer, [](unsigned long effect) { return (effect & KesAttributeEffect_Geometry) != 0; })) return true;
    if (layer.kind() == KesLayerKind_Symbol && oldLayer->kind() == KesLayerKind_Symbol && layer.symbol() && oldLayer->symbol()
        && layer.symbol()->contentMode() != oldLayer->symbol()->contentMode())
        return true;
    return false;
}
bool KesContextCache::areValuesDifferent(const std::vector<KesAttributePtr> &oldAttributes, const KesContextCache &oldCache,
                                         const std::vector<KesAttributePtr> &newAttributes, const KesContextCache &newCache,
                                         const std::function<bool(const KesAttribute &)> &passing)
{
    using List = std::vector<KesAttributePtr>;
    struct Reader {
        const std::function<bool(const KesAttribute &)> &passing;
        static std::size_t size(const List &list) { return list.size(); }
        static const KesValueProvider *provider(const List &list, std::size_t i) { return providerOf(*list[i]); }
        bool passes(const List &list, std::size_t i) const { return passing(*list[i]); }
        static bool sameName(const List &a, std::size_t i, const List &b, std::size_t j) { return a[i]->name() == b[j]->name(); }
        static KesObjectPtr value(const List &list, std::size_t i) { return list[i]->value(); }
    };
    return valuesDiffer(oldAttributes, oldCache, newAttributes, newCache, Reader{passing}, false);
}
