// A fresh scene that replaces the scene of its name with a few layers
// replaced where they stand (the common edit: one layer changed, with its
// ancestors) takes the old scene's tables with the replaced layers' entries
// changed, instead of indexing every layer again, and keeps the render
// identities of every other layer without comparing it. Only scenes whose
// answers cannot depend on more than the replaced layers are patched: no
// references (so no value waits for another's), no variables, no symbol or
// self-playing video layer, no override, the same symbol provider, the same
// edited text and equivalent time. A provider other than a plain value (an
// animation recorded by a move) then depends on itself and the scene's time
// alone: the providers the replaced layers bring are evaluated, the others
// keep their values. Anything else is indexed in full.

#include "editor/KesContextCacheBuild.h"

#include "model/KesModelSettings.h"

namespace {

const KesLayer *editedTextLayer(const KesContext &context)
{
    if (!context.settings()) return nullptr;
    const KesSettingsLayerNavigatorPtr &text = context.settings()->editedText();
    return text ? text->layer().get() : nullptr;
}

bool holdsPlainValuesOnly(const kes_context_cache::AttributeList &list)
{
    if (list.allPlainValues) return true;
    for (const KesValueProvider *value : list.providers)
        if (value && !value->isKesValue()) return false;
    return true;
}

// The list's providers other than plain values, nested ones included, in
// the order indexing gives them; false when one of them refers to another
// provider (its value would wait for that one's).
bool addSelfContainedProviders(const kes_context_cache::AttributeList &list, std::vector<const KesValueProvider *> &into)
{
    if (holdsPlainValuesOnly(list)) return true;
    for (const KesValueProvider *value : list.providers) {
        if (!value || value->isKesValue()) continue;
        if (KesIsValueProviderReference(value) || !value->allTransitiveReferencesAndSelf().empty()) return false;
        for (const KesValueProviderPtr &nested : value->allTransitiveValueProvidersAndSelf())
            if (!nested->isKesValue()) into.push_back(nested.get());
    }
    return true;
}

} // namespace

bool KesContextCacheBuild::canPatchScene(const KesScene &scene, Patch &patch) const
{
    if (X.override() || C.override() || X.symbolProvider() != C.symbolProvider() || editedTextLayer(C) != editedTextLayer(X)) return false;
    const KesScenePtr *old = OS.names.find(scene.name());
    if (!old || !*old || old->get() == &scene) return false;
    const SceneEntry *entry = OS.entryForScene(old->get());
    if (!entry || !entry->ids || entry->tables->scene != *old) return false;
    const SceneTables &tables = *entry->tables;
    if (tables.overridesProviders || (tables.base && tables.base->overridesProviders) || !tables.plainOverrides.empty() || !tables.dependencies.empty()
        || !tables.plainDependencies.empty() || tables.variables || !tables.symbolSceneNames.empty() || tables.specialLayers)
        return false;
    if (scene.library())
        for (const KesVariablePtr &variable : scene.library()->variables())
            if (variable->valueProvider()) return false;
    if (!C.settings() || !X.settings() || !C.settings()->isEquivalentForValueProviderEvaluationOfScene(&scene, scene.name(), *X.settings())) return false;

    // The layers replaced where they stand, parents first. What the patches
    // changed is copied from cache to cache, so once it comes to a sixteenth
    // of the scene (or 32 layers) the scene is indexed in full again; a
    // layer replaced again leaves the copy.
    const std::size_t limit = std::max<std::size_t>(32, tables.layerCount / 16);
    patch.old = entry;
    patch.replaced.clear();
    patch.added.clear();
    patch.removed.clear();
    std::vector<const KesValueProvider *> held;
    struct Walk {
        const KesLayerPtr *old;
        const KesLayerPtr *layer;
        const KesObject *parent;
    };
    std::vector<Walk> walk{{&(*old)->rootLayer(), &scene.rootLayer(), &scene}};
    while (!walk.empty()) {
        const Walk next = walk.back();
        walk.pop_back();
        const KesLayer &o = **next.old, &n = **next.layer;
        if (&o == &n) continue;
        const KesLayer::Parts &a = o.parts(), &b = n.parts();
        if (!b.redovovID || !KesIDEqual{}(a.redovovID->id(), b.redovovID->id()) || a.sublayers.size() != b.sublayers.size()) return false;
        if (patch.replaced.size() + tables.patchedLayers >= limit) return false;
        // The new layer must be new to the model, hold no reference and
        // neither a symbol nor a video that plays by itself.
        if (S.objects.find(static_cast<const KesObject *>(&n)) || b.symbol || n.hasAutomaticVideoPaint()) return false;
        kes_context_cache::AttributeListPtr list = kes_context_cache::AttributeList::ofLayer(*next.layer);
        if (!addSelfContainedProviders(*list, patch.added)) return false;
        const kes_context_cache::AttributeList *oldList = tables.attributesOf(&o);
        if (!oldList || !addSelfContainedProviders(*oldList, held)) return false;
        // Its axis layouts: its own, or those of the layer it replaces.
        if (const KesGeometryPtr &geometry = b.geometry)
            for (KesAxis axis : {KesAxis_X, KesAxis_Y}) {
                const KesAxisLayoutPtr layout = geometry->axisLayoutForAxis(axis);
                if (!layout || !S.objects.find(layout.get())) continue;
                if (tables.layerForAxisLayout(layout.get()) != &o || OS.tablesForObject(layout.get()) != &tables) return false;
            }
        patch.replaced.push_back({&o, &n, next.parent, *next.layer, std::move(list)});
        for (std::size_t i = a.sublayers.size(); i-- > 0;) {
            if (a.sublayers[i] == b.sublayers[i]) continue;
            if (!a.sublayers[i] || !b.sublayers[i]) return false;
            walk.push_back({&a.sublayers[i], &b.sublayers[i], &n});
        }
    }
    if (patch.replaced.empty()) return false;
    if (patch.added.empty() && held.empty()) return true;
    // A provider kept by a replaced layer keeps its value; one brought anew
    // must be new to the model, as a layer must; one left leaves.
    const std::unordered_set<const KesValueProvider *> before(held.begin(), held.end()), after(patch.added.begin(), patch.added.end());
    for (const KesValueProvider *provider : held)
        if (!after.count(provider)) patch.removed.push_back(provider);
    std::erase_if(patch.added, [&](const KesValueProvider *provider) { return before.count(provider) > 0; });
    for (const KesValueProvider *provider : patch.added)
        if (S.objects.find(provider)) return false;
    return true;
}

void KesContextCacheBuild::patchScene(const KesScenePtr &scene, std::uint32_t slot, const Patch &patch)
{
    const std::shared_ptr<const SceneTables> &oldTables = patch.old->tables;
    const SceneTables &old = *oldTables;
    auto tables = std::make_shared<SceneTables>();
    tables->scene = scene;
    tables->slot = slot;
    S.slotTables[slot] = tables.get();
    // The layer list is made from the scene when first asked for; the maps
    // hold what the patches changed over the base.
    tables->layerCount = old.layerCount;
    tables->base = old.base ? old.base : oldTables;
    const SceneTables &base = *tables->base;
    // What stood for a layer replaced now stands for its replacement.
    std::unordered_map<const KesObject *, const KesObject *> replacing;
    replacing.reserve(patch.replaced.size());
    for (const Replaced &r : patch.replaced) replacing.emplace(r.old, r.layer);
    const auto now = [&](const KesObject *layer) {
        const auto found = replacing.find(layer);
        return found == replacing.end() ? layer : found->second;
    };
    if (old.base) {
        // The earlier patches' entries but those of the layers replaced now,
        // their parents as they stand now; only the base's layers need to be
        // followed to what replaced them.
        for (const auto &[layer, parent] : old.parents)
            if (!replacing.count(layer)) tables->parents[layer] = now(parent);
        for (const auto &[layer, list] : old.attributes)
            if (!replacing.count(layer)) tables->attributes[layer] = list;
        for (const auto &[layout, layer] : old.layersForAxisLayouts)
            if (!replacing.count(layer)) tables->layersForAxisLayouts[layout] = layer;
        tables->layersByRedovovID = old.layersByRedovovID;
        for (const auto &[before, current] : old.replacedBy) tables->replacedBy[before] = now(current);
        if (!old.values.empty()) {
            const std::unordered_set<const KesValueProvider *> left(patch.removed.begin(), patch.removed.end());
            for (const auto &[provider, value] : old.values)
                if (!left.count(provider)) tables->values[provider] = value;
        }
    }
    for (const auto &[before, current] : replacing)
        if (base.parents.count(before)) tables->replacedBy[before] = current;
    tables->symbolSceneNames = old.symbolSceneNames;
    tables->providersListedLater = true;
    S.scenes[scene.get()] = SceneEntry{tables, nullptr};
    m_fresh.push_back(tables);
    m_patched.emplace(tables.get(), &patch);

    for (const Replaced &r : patch.replaced) {
        const KesObject *key = r.layer, *oldKey = r.old;
        tables->parents[key] = r.parent;
        tables->attributes[key] = r.list;
        const KesID &id = r.layer->parts().redovovID->id();
        const KesLayer *const *held = S.layerIDs.find(id);
        KES_ASSERT(held && *held == r.old, "The same redovovID is used for multiple layers in model.");
        tables->layersByRedovovID[id] = r.layer;
        S.layerIDs.assign(id, r.layer, m_token);
        if (const std::uint32_t *at = S.objects.find(oldKey); at && *at == slot) S.objects.erase(oldKey, m_token);
        S.objects.assign(key, slot, m_token);

        // Axis layouts: the old layer's that the new one does not keep leave.
        const KesGeometryPtr &geometry = r.layer->geometry();
        const KesGeometryPtr &oldGeometry = r.old->geometry();
        KesAxisLayoutPtr kept[2];
        if (geometry)
            for (KesAxis axis : {KesAxis_X, KesAxis_Y})
                if (KesAxisLayoutPtr layout = geometry->axisLayoutForAxis(axis)) {
                    tables->layersForAxisLayouts[layout.get()] = r.layer;
                    S.objects.assign(layout.get(), slot, m_token);
                    kept[axis == KesAxis_X ? 0 : 1] = std::move(layout);
                }
        if (oldGeometry)
            for (KesAxis axis : {KesAxis_X, KesAxis_Y}) {
                const KesAxisLayoutPtr layout = oldGeometry->axisLayoutForAxis(axis);
                if (!layout || layout == kept[0] || layout == kept[1]) continue;
                if (const std::uint32_t *at = S.objects.find(layout.get()); at && *at == slot) S.objects.erase(layout.get(), m_token);
            }
    }
    // The providers brought are evaluated with the other fresh scenes'
    // (nothing they wait for); those left leave the index.
    for (const KesValueProvider *provider : patch.added) {
        S.objects.assign(provider, slot, m_token);
        m_waiting.push_back({provider, tables.get()});
    }
    for (const KesValueProvider *provider : patch.removed)
        if (const std::uint32_t *at = S.objects.find(provider); at && *at == slot) S.objects.erase(provider, m_token);
    tables->patchedLayers = tables->attributes.size();
}

bool KesContextCacheBuild::patchRenderIdentities(SceneIDs &ids, const Patch &patch)
{
    const SceneIDs &old = *patch.old->ids;
    if (!m_plainValuesAreThemselves) return false;
    // A layer kept below a replaced one keeps its identities only where the
    // replaced parent offers its sublayers the size the old one did.
    for (const Replaced &r : patch.replaced) {
        const KesLayerArray &sublayers = r.layer->sublayers(), &before = r.old->sublayers();
        for (std::size_t i = 0; i < sublayers.size(); ++i) {
            if (sublayers[i] != before[i]) continue;
            if (!KesSize2DEqual(oldParentSize(before[i].get()), newParentSize(sublayers[i].get()))) return false;
            break;
        }
    }
    // The replaced layers' identities go into tables of their own over the
    // base, with the earlier patches' but those of the layers replaced now.
    if (!old.base) {
        ids.base = patch.old->ids;
    } else {
        ids.base = old.base;
        std::unordered_set<const KesObject *> replacing;
        for (const Replaced &r : patch.replaced) replacing.insert(r.old);
        for (const auto &[layer, id] : old.visual)
            if (!replacing.count(layer)) ids.visual[layer] = id;
        for (const auto &[layer, id] : old.path)
            if (!replacing.count(layer)) ids.path[layer] = id;
        for (const auto &[layer, id] : old.geometry)
            if (!replacing.count(layer)) ids.geometry[layer] = id;
    }
    for (const Replaced &r : patch.replaced) {
        const KesObject *key = r.layer;
        // A new layer object, or the ancestor of one: a new visual identity.
        ids.visual[key] = KesVisualID::random();
        KesPathIDPtr path = O.pathIDForLayer(r.old);
        if (!path || didChangePath(*r.layer, r.old)) path = KesPathID::random();
        ids.path[key] = std::move(path);
        KesGeometryIDPtr geometry = O.geometryIDForLayer(r.old);
        if (!geometry || didChangeGeometry(*r.layer, r.old)) geometry = KesGeometryID::random();
        ids.geometry[key] = std::move(geometry);
    }
    return true;
}
