#pragma once
// The context cache's tables (internal to KesContextCache.cpp and its build).
//
// Everything the cache knows about one scene lives in that scene's own
// tables, which a later cache that recycles the scene shares by reference:
// recycling costs one reference, not a copy per layer. The render identities
// of a scene are tables of their own, because a recycled scene may still be
// refreshed (a scene it shows changed) and then takes new ones. Lookups by
// layer, axis layout, provider or layer identity go through two
// document-wide indexes to the owning scene's tables; those, and the scenes
// by name and by transition group, are persistent maps, so a new cache
// changes only the entries of the scenes it dropped or rebuilt. The object
// index names a scene by a slot, which each cache resolves to its own
// tables: a scene rebuilt under its name keeps its slot, so the entries of
// the objects it kept stay as they are and only the objects it gained or
// lost change the index.

#include "editor/KesContextCache.h"

#include "animation/KesAttributeVisit.h"

#include "foundation/KesFlatMap.h"
#include "foundation/KesHashMixBits.h"
#include "foundation/KesIDHasher.h"
#include "foundation/KesPersistentMap.h"
#include "foundation/KesUniversalID.h"
#include "model/KesScene.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

class KesValue;
using KesValuePtr = std::shared_ptr<const KesValue>;

namespace kes_context_cache {

// Hashes are mixed (KesHashMixBits) so that every input bit reaches the
// 64 bits the tries walk six at a time.
struct PointerHash {
    // Objects are aligned, so a pointer's low bits say little: mix them.
    std::uint64_t operator()(const void *pointer) const { return KesHashMixBits(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer))); }
};
// Names are a file's: Qt's per-process seed, so that no file can pick names
// that share a trie's path.
struct NameHash {
    std::uint64_t operator()(const QString &name) const
    {
        return KesHashMixBits(static_cast<std::uint64_t>(qHash(name, QHashSeed::globalSeed())));
    }
};
// Layer identities hash as every identifier table does.
using IDHash = KesIDHasher;
using IDEqual = KesIDEqual;

// The cache's tables: open addressing (KesFlatMap), pointers hashed mixed.
template <class K, class V, class Hash = PointerHash, class Equal = std::equal_to<K>>
using FlatMap = KesFlatMap<K, V, Hash, Equal>;

template <class K, class V>
using Map = FlatMap<K, V>;

// A layer's attributes with the value provider each holds (nil where the
// value is none), cast once when the list is made: the list is shared by
// every later cache that keeps the layer, and its readers (dependencies,
// overrides, changed values) would otherwise cast each value again. The
// providers are all a first build reads of most layers, so the rest of each
// attribute (names, effects, scalars), read from the layer in place, is
// collected only when a reader first asks for it, by visiting the layer
// again; the descriptors themselves are made only when the cache is asked
// for them (attributesForLayer), once per list. A layer with a listed
// descriptor is described at once: the values such a descriptor holds may
// be made for the visit, and the list must keep the providers it records.
// The list holds its layer, so the fields and prefixes it points at, which
// belong to the layer's immutable parts, live as long as it does.
struct AttributeList {
    struct Entry {
        // A table's provider field in the layer's parts, or nil.
        const KesValueProviderPtr *provider = nullptr;
        // Any other object value, held as its descriptor would (listed descriptors' values may be made for the list).
        KesObjectPtr object;
        // The name: the prefix (nil: none) and the field's name, or the whole name when the field name is nil.
        const QString *prefix = nullptr;
        const char *field = nullptr;
        const QString *fieldText = nullptr;
        QString whole;
        std::int64_t integer = 0;
        double real = 0;
        KesAttributeKind kind{};
        KesAttributeGroup group{};
        std::uint8_t effect = 0;
        KesAttributeView::Scalar scalar = KesAttributeView::Scalar::None;
        bool animated = false;
    };
    KesLayerPtr layer;
    std::vector<const KesValueProvider *> providers;
    // Known to be plain values (isKesValue) all, as the layer's decoded
    // check found them; false when not known.
    bool allPlainValues = false;

    static std::shared_ptr<const AttributeList> ofLayer(const KesLayerPtr &layer);
    std::size_t size() const { return providers.size(); }
    // Every attribute in full, collected on first request.
    const std::vector<Entry> &entries() const;
    QString name(std::size_t i) const;
    bool hasName(std::size_t i, const QString &name) const;
    static bool sameName(const AttributeList &a, std::size_t i, const AttributeList &b, std::size_t j);
    // The descriptor's value: the object, or a number made for a scalar field.
    KesObjectPtr value(std::size_t i) const;
    unsigned long effect(std::size_t i) const { return entries()[i].effect; }
    const std::vector<KesAttributePtr> &descriptors() const;

private:
    // Collects the entries in one visit, and their providers where asked.
    void describe(std::vector<Entry> &entries, std::vector<const KesValueProvider *> *providers) const;

    mutable std::once_flag m_entriesMade;
    mutable std::vector<Entry> m_entries;
    mutable std::once_flag m_described;
    mutable std::vector<KesAttributePtr> m_descriptors;
};
using AttributeListPtr = std::shared_ptr<const AttributeList>;

// What the cache derives from one scene; filled while the scene is indexed
// and evaluated, read only afterwards.
struct SceneTables {
    KesScenePtr scene;
    // The scene's place in the cache's slots (see State).
    std::uint32_t slot = 0;
    // The scene's layers in the order of its allTransitiveLayers; read
    // through layerList (a patched scene lists them on the first request).
    KesContextCache::Layers layers;
    std::size_t layerCount = 0;
    const KesLayerArray &layerList() const;
    // Parent: the scene for the root layer, else the parent layer.
    Map<const KesObject *, const KesObject *> parents;
    Map<const KesObject *, AttributeListPtr> attributes;
    Map<const KesAxisLayout *, const KesLayer *> layersForAxisLayouts;
    FlatMap<KesID, const KesLayer *, IDHash, IDEqual> layersByRedovovID;
    // A patched scene's four maps above hold only what its patches changed,
    // over the maps of the tables first patched (base, which has no base of
    // its own); a layer a patch replaced is named in replacedBy with the
    // layer that stands in its place now, so that a parent found in the base
    // is the parent of today. Read the maps through these:
    std::shared_ptr<const SceneTables> base;
    Map<const KesObject *, const KesObject *> replacedBy;
    const KesObject *parentOf(const KesObject *layer) const
    {
        const auto own = parents.find(layer);
        const KesObject *parent = nullptr;
        if (own != parents.end()) parent = own->second;
        else if (base) {
            const auto below = base->parents.find(layer);
            if (below == base->parents.end()) return nullptr;
            parent = below->second;
        } else {
            return nullptr;
        }
        const auto now = replacedBy.find(parent);
        return now == replacedBy.end() ? parent : now->second;
    }
    const AttributeListPtr *attributeListOf(const KesObject *layer) const
    {
        const auto own = attributes.find(layer);
        if (own != attributes.end()) return &own->second;
        if (!base) return nullptr;
        const auto below = base->attributes.find(layer);
        return below == base->attributes.end() ? nullptr : &below->second;
    }
    const AttributeList *attributesOf(const KesObject *layer) const
    {
        const AttributeListPtr *list = attributeListOf(layer);
        return list ? list->get() : nullptr;
    }
    const KesLayer *layerForAxisLayout(const KesAxisLayout *layout) const
    {
        const auto own = layersForAxisLayouts.find(layout);
        if (own != layersForAxisLayouts.end()) return own->second;
        if (!base) return nullptr;
        const auto below = base->layersForAxisLayouts.find(layout);
        return below == base->layersForAxisLayouts.end() ? nullptr : below->second;
    }
    // Every provider given this scene, in the order given, repeats included.
    // Read through providerList: a patched scene's list is made from its
    // layers on the first request, in the order a full indexing gives.
    mutable std::vector<const KesValueProvider *> providers;
    bool providersListedLater = false;
    const std::vector<const KesValueProvider *> &providerList() const;
    // Layers that hold a symbol or play a video by themselves, whose render
    // identities follow more than their own values.
    std::size_t specialLayers = 0;
    // A patched scene's layers with entries of their own over the base.
    std::size_t patchedLayers = 0;
    // Whether a plain value is among them: a plain value may sit in several
    // scenes, so the document-wide index does not hold them. Most attributes
    // hold plain values and few are ever asked for their scene, so their
    // sorted list is made from the providers on the first question.
    bool hasPlainValue(const KesValueProvider *provider) const;
    // Evaluated values and overrides of the scene's providers; overrides of
    // plain values apart, since those answer for the value wherever it is.
    // A patched scene's hold the values of the providers its patches brought
    // over the base's: read them through valueOf.
    Map<const KesValueProvider *, KesValuePtr> values;
    const KesValuePtr *valueOf(const KesValueProvider *provider) const
    {
        const auto own = values.find(provider);
        if (own != values.end()) return &own->second;
        if (!base) return nullptr;
        const auto below = base->values.find(provider);
        return below == base->values.end() ? nullptr : &below->second;
    }
    // Whether an override replaced the value of a provider other than a
    // plain value (such values are no evaluation of the provider alone).
    bool overridesProviders = false;
    Map<const KesValueProvider *, KesValuePtr> plainOverrides;
    Map<const KesValueProvider *, std::vector<const KesValueProvider *>> dependencies;
    // Dependencies recorded for plain values (a nested plain value of a
    // provider with references waits for them).
    Map<const KesValueProvider *, std::vector<const KesValueProvider *>> plainDependencies;
    // The scene's layer of the name (the last one of the name in layer
    // order); nil when none. Only references ask, so the table is made on
    // the first question.
    const KesLayer *layerForName(const QString &name) const;
    KesContextCache::ProvidersByName variables;
    // The scene names the scene's symbol layers show, in layer order.
    std::vector<QString> symbolSceneNames;

private:
    mutable std::once_flag m_layersByNameMade;
    mutable QHash<QString, const KesLayer *> m_layersByName;
    mutable std::once_flag m_providersListed;
    mutable std::once_flag m_layersListed;
    mutable KesLayerArray m_listedLayers;
    // The plain values among the providers, sorted and each once.
    mutable std::once_flag m_plainValuesMade;
    mutable std::vector<const KesValueProvider *> m_plainValues;
};
using SceneTablesPtr = std::shared_ptr<const SceneTables>;

// A scene's render identities. A patched scene's tables hold the
// identities of the layers the patch replaced and share the rest with the
// identities they were patched from (base, which has no base of its own):
// a layer is looked up here first, then there.
struct SceneIDs {
    KesVisualIDPtr scene;
    Map<const KesObject *, KesVisualIDPtr> visual;
    Map<const KesObject *, KesPathIDPtr> path;
    Map<const KesObject *, KesGeometryIDPtr> geometry;
    std::shared_ptr<const SceneIDs> base;

    // The same identities in tables of their own (no base).
    void flattenInto(SceneIDs &ids) const
    {
        if (base) {
            ids.visual = base->visual;
            ids.path = base->path;
            ids.geometry = base->geometry;
        }
        for (const auto &[key, id] : visual) ids.visual[key] = id;
        for (const auto &[key, id] : path) ids.path[key] = id;
        for (const auto &[key, id] : geometry) ids.geometry[key] = id;
    }
};
using SceneIDsPtr = std::shared_ptr<const SceneIDs>;

struct SceneEntry {
    SceneTablesPtr tables;
    SceneIDsPtr ids;
};

// Layers, axis layouts and providers (plain values aside) -> their scene's slot.
using ObjectIndex = KesPersistentMap<const void *, std::uint32_t, PointerHash, std::equal_to<const void *>>;
// Layer identity -> the layer.
using LayerIDIndex = KesPersistentMap<KesID, const KesLayer *, IDHash, IDEqual>;
// Scene name -> the scene.
using SceneNameIndex = KesPersistentMap<QString, KesScenePtr, NameHash, std::equal_to<QString>>;
// Scene -> its transition group (itself included); the members share one set.
using SceneGroupIndex =
    KesPersistentMap<const KesScene *, std::shared_ptr<const KesContextCache::SceneSet>, PointerHash, std::equal_to<const KesScene *>>;

struct State {
    std::unordered_map<const KesObject *, SceneEntry> scenes;
    ObjectIndex objects;
    // Slot -> the tables of the scene holding it in this cache; nil for a
    // free slot, whose number is listed in freeSlots.
    std::vector<const SceneTables *> slotTables;
    std::vector<std::uint32_t> freeSlots;
    LayerIDIndex layerIDs;
    SceneNameIndex names;
    SceneGroupIndex groups;
    // The scenes holding a symbol layer that shows a scene by name.
    std::size_t symbolHolders = 0;
    // The scenes in the order their providers were given (recycled scenes
    // first, then the fresh ones, each in model order).
    std::vector<const SceneTables *> providerOrder;
    // The overrides of plain values, in the order recorded: those of fresh
    // scenes, and those a recycled scene carried over from the previous cache.
    std::vector<const Map<const KesValueProvider *, KesValuePtr> *> plainOverrideOrder;
    std::vector<std::shared_ptr<const Map<const KesValueProvider *, KesValuePtr>>> carriedOverrides;
    // The scenes recording dependencies of plain values.
    std::vector<const SceneTables *> plainDependencyScenes;
    // The provider-to-scene pairs, made on first request.
    mutable std::once_flag pairsMade;
    mutable std::unique_ptr<KesNaiveDictionary> pairs;

    const SceneEntry *entryForScene(const KesObject *scene) const
    {
        const auto it = scenes.find(scene);
        return it == scenes.end() ? nullptr : &it->second;
    }
    const SceneTables *tablesForObject(const void *object) const
    {
        const std::uint32_t *found = objects.find(object);
        return found ? slotTables[*found] : nullptr;
    }
    const AttributeList *attributesForLayer(const KesObject *layer) const
    {
        const SceneTables *tables = tablesForObject(layer);
        if (!tables) return nullptr;
        return tables->attributesOf(layer);
    }
    const SceneIDs *idsForTables(const SceneTables *tables) const
    {
        if (!tables) return nullptr;
        const SceneEntry *entry = entryForScene(static_cast<const KesObject *>(tables->scene.get()));
        return entry ? entry->ids.get() : nullptr;
    }
};

} // namespace kes_context_cache
