// The build of a context's cache from the previous context's cache. The
// scene is the unit of reuse: a scene that is the same object under the
// same name, evaluated with equivalent settings and untouched by a new
// override, is carried over by reference with its values and render
// identities; every other scene is indexed afresh, its providers evaluated
// in dependency order and its layers' render identities kept wherever the
// layer did not change, so the renderer's caches survive small edits.
// Here: the run itself, recycling and the relations between scenes; the
// fresh scenes and the render identities have files of their own, over the
// steps' class in KesContextCacheBuild.h.

#include "editor/KesContextCacheBuild.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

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

} // namespace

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
    // A fresh scene that only replaces some layers of the scene of its name
    // where they stand takes that scene's tables, patched.
    std::vector<Patch> patches(fresh.size());
    std::vector<char> patching(fresh.size(), 0);
    std::unordered_set<const SceneTables *> patchedOld;
    for (std::size_t i = 0; i < fresh.size(); ++i)
        if (canPatchScene(*fresh[i], patches[i])) {
            patching[i] = 1;
            patchedOld.insert(patches[i].old->tables.get());
        }
    // A fresh scene taking the name of a dropped one takes its slot too;
    // the other dropped scenes leave the indexes now and free theirs.
    std::vector<std::int64_t> freshSlots(fresh.size(), -1);
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (patching[i]) {
            freshSlots[i] = patches[i].old->tables->slot;
            continue;
        }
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
            if (!patchedOld.count(tables)
                && std::none_of(m_inherited.begin(), m_inherited.end(), [&](const auto &inherited) { return inherited.first == tables; })) {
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
        if (patching[i]) patchScene(fresh[i], slot, patches[i]);
        else indexScene(fresh[i], slot);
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
        if (m_patched.count(tables.get())) {
            // Plain values only: nothing to override, depend on or evaluate.
            S.providerOrder.push_back(tables.get());
            continue;
        }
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
        if (const auto patched = m_patched.find(entry.tables.get()); patched != m_patched.end() && patchRenderIdentities(*ids, *patched->second)) {
            ids->scene = KesVisualID::random();
            entry.ids = ids;
            continue;
        }
        if (recycled.count(scene.get()) && entry.ids) {
            if (entry.ids->base) {
                entry.ids->flattenInto(*ids);
                ids->geometry = {};
            } else {
                ids->visual = entry.ids->visual;
                ids->path = entry.ids->path;
            }
        }
        // Every layer takes one identity of each kind: no table grows twice.
        const std::size_t layers = entry.tables->layerCount;
        ids->visual.reserve(layers);
        ids->path.reserve(layers);
        ids->geometry.reserve(layers);
        ids->scene = KesVisualID::random();
        entry.ids = ids;
        addTransitiveVisualIDs(*ids, *scene->rootLayer());
        addPathIDs(*ids, entry.tables->layerList());
        addGeometryIDs(*ids, entry.tables->layerList());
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
        for (const KesValueProvider *provider : tables.providerList()) {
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
    for (const KesLayerPtr &layer : tables.layerList()) release(static_cast<const KesObject *>(layer.get()));
    // A patched scene's own entries and its base's (the stale ones are held by no one).
    for (const SceneTables *level : {&tables, tables.base.get()}) {
        if (!level) continue;
        for (const auto &[layout, layer] : level->layersForAxisLayouts) release(layout);
        for (const auto &[id, layer] : level->layersByRedovovID) {
            const KesLayer *const *held = S.layerIDs.find(id);
            if (held && *held == layer) S.layerIDs.erase(id, m_token);
        }
    }
    for (const KesValueProvider *provider : tables.providerList())
        if (!provider->isKesValue()) release(provider);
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
        for (const KesLayerPtr &layer : tables->layerList()) release(static_cast<const KesObject *>(layer.get()));
        for (const SceneTables *level : {tables, tables->base.get()}) {
            if (!level) continue;
            for (const auto &[layout, layer] : level->layersForAxisLayouts) release(layout);
            for (const auto &[id, layer] : level->layersByRedovovID) {
                if (m_claimedIDs.count(id)) continue;
                const KesLayer *const *held = S.layerIDs.find(id);
                if (held && *held == layer) S.layerIDs.erase(id, m_token);
            }
        }
        for (const KesValueProvider *provider : tables->providerList())
            if (!provider->isKesValue()) release(provider);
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
