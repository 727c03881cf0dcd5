#pragma once
// The steps of building a context's cache from the previous context's cache
// (private to the build's files), run on the new cache with the previous
// cache and both contexts, and the small helpers they share. The
// steps are spread over three files along the build's own stages:
// KesContextCache+Build.cpp (the run itself, recycling the scenes that did
// not change and the relations between scenes), KesContextCache+FreshScenes.cpp
// (indexing the other scenes and evaluating their providers in dependency
// order) and KesContextCache+RenderIdentities.cpp (the visual, path and
// geometry identities of refreshed scenes, kept wherever a layer did not
// change).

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
#include <unordered_map>
#include <unordered_set>

namespace kes_context_cache {

// What the parent of a layer offers its sublayers; zero under a scene.
inline KesSize2D parentSizeForSublayers(const KesContextCache &cache, const KesLayer *layer, const KesContext &context)
{
    const KesLayerPtr parent = cache.parentLayerForLayer(layer);
    if (!parent) return {0, 0};
    return parent->geometry()->sizeForSublayersInContext(context);
}

inline bool sameOrEqualForAnimation(const KesValuePtr &n, const KesValuePtr &o) { return n == o || (n && o && o->isEqualForAnimationTo(n.get())); }

// How valuesDiffer reads the cache's own lists; `passing(effect)` filters by effect bits.
template <class Passing>
struct CachedListReader {
    using List = AttributeList;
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
using PendingObjects = PendingEntries<const void *, std::uint32_t, PointerHash>;
using PendingLayerIDs = PendingEntries<KesID, const KesLayer *, IDHash, IDEqual>;
} // namespace kes_context_cache

// The build's steps, run on the new cache with the previous cache and both contexts.
class KesContextCacheBuild {
public:
    using SceneEntry = kes_context_cache::SceneEntry;
    using SceneIDs = kes_context_cache::SceneIDs;
    using SceneTables = kes_context_cache::SceneTables;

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
            tables.overridesProviders = true;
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
        return kes_context_cache::valuesDiffer(attributeList(O, oldLayer), O, attributeList(N, &layer), N, kes_context_cache::CachedListReader<Passing>{passing},
                            m_plainValuesAreThemselves);
    }

    // What the layer's parent offers its sublayers in the old and the new
    // context, worked out once for each parent: siblings ask for the same.
    using ParentSizes = std::unordered_map<const KesObject *, KesSize2D>;
    static KesSize2D parentSize(ParentSizes &sizes, const KesContextCache &cache, const kes_context_cache::State &state, const KesLayer *layer,
                                const KesContext &context)
    {
        const SceneTables *tables = state.tablesForObject(static_cast<const KesObject *>(layer));
        const KesObject *parent = tables ? tables->parentOf(layer) : nullptr;
        if (!parent) return kes_context_cache::parentSizeForSublayers(cache, layer, context);
        const auto known = sizes.find(parent);
        if (known != sizes.end()) return known->second;
        const KesSize2D size = kes_context_cache::parentSizeForSublayers(cache, layer, context);
        sizes.emplace(parent, size);
        return size;
    }
    KesSize2D oldParentSize(const KesLayer *layer) { return parentSize(m_oldParentSizes, O, OS, layer, C); }
    KesSize2D newParentSize(const KesLayer *layer) { return parentSize(m_newParentSizes, N, S, layer, X); }

    // ---- patching: a fresh scene that replaces the scene of its name with
    // some layers replaced where they stand (KesContextCache+Patch.cpp)
    struct Replaced {
        const KesLayer *old;
        const KesLayer *layer;
        // The new parent: the new scene for the root layer.
        const KesObject *parent;
        KesLayerPtr pointer;
        kes_context_cache::AttributeListPtr list;
    };
    struct Patch {
        const SceneEntry *old = nullptr;
        // Every layer of the new tree that is not the old tree's layer at its
        // place, parents before their sublayers.
        std::vector<Replaced> replaced;
        // The providers other than plain values (nested ones included) that
        // the replaced layers brought, and those the layers they replaced
        // held and nothing holds now.
        std::vector<const KesValueProvider *> added, removed;
    };
    bool canPatchScene(const KesScene &scene, Patch &patch) const;
    void patchScene(const KesScenePtr &scene, std::uint32_t slot, const Patch &patch);
    // False when the render identities must be worked out in full.
    bool patchRenderIdentities(SceneIDs &ids, const Patch &patch);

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
    // The fresh scenes' tables made by patching the old ones, with their patches.
    std::unordered_map<const SceneTables *, const Patch *> m_patched;
    // The providers of the fresh scenes other than plain values, in the
    // order given: those waiting for a value.
    struct Waiting {
        const KesValueProvider *provider;
        SceneTables *tables;
    };
    std::vector<Waiting> m_waiting;
    // The object index and the layer identities while the fresh scenes are
    // indexed, each when the build starts from an empty one.
    std::optional<kes_context_cache::PendingObjects> m_pending;
    std::optional<kes_context_cache::PendingLayerIDs> m_pendingIDs;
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
