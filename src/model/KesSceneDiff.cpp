#include "model/KesSceneDiff.h"

#include "model/KesEventDiff.h"
#include "model/KesModel.h"
#include "model/KesSymbol.h"

#include <QtCore/QHash>

KesSceneDiffPtr KesSceneDiff::diffFromOldScenes(const KesSceneArray &oldScenes, const KesSceneArray &newScenes)
{
    return diffFromOldArray<KesSceneDiff>(arrayOf(oldScenes), arrayOf(newScenes));
}

std::optional<QString> KesSceneDiff::nameOfObject(const KesObjectPtr &object) const
{
    const auto *scene = dynamic_cast<const KesScene *>(object.get());
    return scene ? std::optional<QString>(scene->name()) : std::nullopt;
}

KesObjectPtr KesSceneDiff::objectByRenamingTo(const KesObjectPtr &object, const QString &name) const
{
    const auto scene = kes_cast<KesScene>(object);
    return scene ? KesObjectPtr(scene->replacingName(name)) : object;
}

KesObjectPtr KesSceneDiff::IDOfObject(const KesObjectPtr &object) const
{
    const auto *scene = dynamic_cast<const KesScene *>(object.get());
    return scene ? scene->redovovID() : nullptr;
}

bool KesSceneDiff::didChangeStructurallyFromOldObject(const KesObjectPtr &oldObject, const KesObjectPtr &newObject) const
{
    const auto *oldScene = dynamic_cast<const KesScene *>(oldObject.get());
    const auto *newScene = dynamic_cast<const KesScene *>(newObject.get());
    return !(oldScene && newScene && oldScene->isStructurallyEquivalentTo(*newScene));
}

namespace {
KesSceneArray scenesOf(const ns::Array &array)
{
    KesSceneArray result;
    result.reserve(array.count());
    for (const KesObjectPtr &object : array)
        if (auto scene = kes_cast<KesScene>(object)) result.push_back(std::move(scene));
    return result;
}
} // namespace

KesSceneArray KesSceneDiff::oldScenes() const { return scenesOf(*oldArray()); }
KesSceneArray KesSceneDiff::newScenes() const { return scenesOf(*newArray()); }

// ---- events

KesScenePtr KesSceneDiff::firstSceneForIDs(const ns::DictionaryPtr &references, const KesObject *key, bool inNewList) const
{
    const KesObjectPtr entry = references->objectForKey(key);
    if (!entry) return nullptr;
    std::vector<KesObjectPtr> identifiers;
    if (const auto array = kes_cast<ns::Array>(entry))
        identifiers = array->objects();
    else if (const auto set = kes_cast<ns::Set>(entry))
        identifiers = set->allObjects();
    for (const KesObjectPtr &identifier : identifiers) {
        const KesObjectPtr scene = inNewList ? newObjectForID(identifier) : oldObjectForID(identifier);
        if (scene) return kes_cast<KesScene>(scene);
    }
    return nullptr;
}

std::shared_ptr<const KesEventDiff> KesSceneDiff::updateOldEvents(const KesModelEventSourceArray &oldEvents,
                                                                  const KesModelEventSourceArray &newEvents) const
{
    KesSharedUpdatedEffects shared;
    KesModelEventSourceArray kept;
    kept.reserve(newEvents.size());
    for (const KesModelEventSourcePtr &event : newEvents)
        if (KesModelEventSourcePtr updated = event->updatingForSceneDiff(*this, shared)) kept.push_back(std::move(updated));
    return KesEventDiff::diffFromOldEvents(oldEvents, kept);
}

std::optional<QString> KesSceneDiff::updateSceneReferenceOfEvent(const KesModelEventSource &event) const
{
    if (m_eventReferenceIDs) {
        const KesScenePtr scene = firstSceneForIDs(m_eventReferenceIDs, event.redovovID().get(), true);
        return scene ? std::optional<QString>(scene->name()) : std::nullopt;
    }
    return updateNameReference(event.sceneName());
}

KesScenePtr KesSceneDiff::oldSceneForEvent(const KesModelEventSource &event) const
{
    if (m_eventReferenceIDs) return firstSceneForIDs(m_eventReferenceIDs, event.redovovID().get(), false);
    return kes_cast<KesScene>(oldObjectForOldName(event.sceneName()));
}

KesScenePtr KesSceneDiff::newSceneForEvent(const KesModelEventSource &event) const
{
    if (m_eventReferenceIDs) return firstSceneForIDs(m_eventReferenceIDs, event.redovovID().get(), true);
    const std::optional<QString> name = updateNameReference(event.sceneName());
    return name ? kes_cast<KesScene>(newObjectForNewName(*name)) : nullptr;
}

std::shared_ptr<const KesLayerDiff> KesSceneDiff::layerDiffForEvent(const KesModelEventSource &event) const
{
    const KesScenePtr newScene = newSceneForEvent(event);
    if (!newScene) return KesDiff::empty<KesLayerDiff>();
    const KesScenePtr oldScene = oldSceneForEvent(event);
    KesLayerDiff::ReferenceIDs references;
    references.causeReferenceIDs = m_causeReferenceIDs;
    references.effectReferenceIDs = m_effectReferenceIDs;
    return KesLayerDiff::diffFromOldLayers((oldScene ? oldScene : newScene)->allTransitiveLayers(), newScene->allTransitiveLayers(), references);
}

std::optional<QString> KesSceneDiff::updateSourceSceneReferenceOfTransition(const KesModelEffectSource &transition) const
{
    if (m_transitionReferenceSourceIDs) {
        const KesScenePtr scene = firstSceneForIDs(m_transitionReferenceSourceIDs, &transition, true);
        return scene ? std::optional<QString>(scene->name()) : std::nullopt;
    }
    return updateNameReference(transition.sourceSceneName());
}

std::optional<QString> KesSceneDiff::updateTargetSceneReferenceOfTransition(const KesModelEffectSource &transition) const
{
    if (m_transitionReferenceTargetIDs) {
        const KesScenePtr scene = firstSceneForIDs(m_transitionReferenceTargetIDs, &transition, true);
        return scene ? std::optional<QString>(scene->name()) : std::nullopt;
    }
    return updateNameReference(transition.targetSceneName());
}

// ---- consistent names in transition groups

QString KesSceneDiff::pathPrefixFromSceneName(const QString &name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'.'));
    return cut < 0 ? QString() : name.left(cut + 1);
}

namespace {
const QString *nameFor(const KesSceneDiff::SceneNames &names, const KesScene *scene)
{
    for (const auto &entry : names)
        if (entry.first.get() == scene) return &entry.second;
    return nullptr;
}
} // namespace

KesSceneDiff::SceneNames KesSceneDiff::newSceneNamesForMakingSymbolPathPrefixesConsistentInGroups(const SceneGroups &groups,
                                                                                                  const SceneNames &preferredNames)
{
    SceneNames result;
    for (const KesSceneArray &group : groups) {
        QStringList prefixes; // distinct, in the group's order
        QHash<QString, int> counts;
        std::optional<QString> chosen;
        for (const KesScenePtr &scene : group) {
            const QString prefix = pathPrefixFromSceneName(scene->name());
            if (!counts.contains(prefix)) prefixes.append(prefix);
            ++counts[prefix];
            if (!chosen)
                if (const QString *preferred = nameFor(preferredNames, scene.get())) chosen = pathPrefixFromSceneName(*preferred);
        }
        if (prefixes.size() <= 1) continue;
        QString target;
        if (chosen) {
            target = *chosen;
        } else {
            int best = -1;
            for (const QString &prefix : prefixes)
                if (counts.value(prefix) > best) {
                    best = counts.value(prefix);
                    target = prefix;
                }
        }
        for (const KesScenePtr &scene : group) {
            const QString name = scene->name();
            const QString leaf = name.mid(pathPrefixFromSceneName(name).size());
            result.emplace_back(scene, target + leaf);
        }
    }
    return result;
}

KesSceneDiff::SceneNames KesSceneDiff::newSceneRenamesFromRenames(const SceneNames &renames, const KesSceneArray &allScenes)
{
    QStringList proposed;
    std::vector<const KesScene *> remembered;
    QSet<QString> taken;
    for (const KesScenePtr &scene : allScenes) {
        if (const QString *name = nameFor(renames, scene.get())) {
            proposed.append(*name);
            remembered.push_back(scene.get());
        } else {
            taken.insert(scene->name());
        }
    }
    const QStringList free = KesModel::availableSceneNamesForProposedNames(proposed, taken);
    SceneNames result = renames;
    for (std::size_t i = 0; i < remembered.size(); ++i)
        for (auto &entry : result)
            if (entry.first.get() == remembered[i]) entry.second = free[static_cast<qsizetype>(i)];
    return result;
}

KesSceneDiffPtr KesSceneDiff::sceneDiffByUpdatingSceneNamesToMakeThemConsistentInGroups(const SceneGroups &groups) const
{
    const KesSceneArray scenes = newScenes();
    SceneNames preferred;
    for (const KesScenePtr &scene : scenes) {
        const std::optional<QString> oldName = oldNameForNewName(scene->name());
        if (oldName && *oldName != scene->name()) preferred.emplace_back(scene, scene->name());
    }
    const SceneNames names = newSceneRenamesFromRenames(newSceneNamesForMakingSymbolPathPrefixesConsistentInGroups(groups, preferred), scenes);
    if (names.empty()) return std::static_pointer_cast<const KesSceneDiff>(self());
    KesSceneArray renamed;
    renamed.reserve(scenes.size());
    for (const KesScenePtr &scene : scenes) {
        const QString *name = nameFor(names, scene.get());
        renamed.push_back(name ? scene->replacingName(*name) : scene);
    }
    return diffFromOldScenes(oldScenes(), renamed);
}

// ---- symbol references

KesSceneDiffPtr KesSceneDiff::sceneDiffByUpdatingSymbolReferencesAndValidatingArgumentsUsingTransitionGroups(const SceneGroups &) const
{
    // A symbol's scene name changes only when its scene was renamed (a
    // reference to a deleted or unknown name stays as it is), so without
    // renames no layer of the document needs to be visited.
    if (renamedMapping()->isEmpty()) return std::static_pointer_cast<const KesSceneDiff>(self());
    const KesTransitivePrune prune = [](const KesObjectPtr &object) {
        return !kes_isKind<KesScene>(object.get()) && !kes_isKind<KesLayer>(object.get());
    };
    const KesTransitiveMapping mapping = [this](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
        const auto layer = kes_cast<KesLayer>(mapped);
        if (!layer || !layer->symbol()) return mapped;
        const std::optional<QString> sceneName = layer->symbol()->sceneName();
        if (!sceneName) return mapped;
        // A reference that does not resolve stays as it was.
        return layer->replacingSymbol(layer->symbol()->replacingSceneName(updateVolatileNameReference(*sceneName)));
    };
    const KesSceneArray scenes = newScenes();
    KesSceneArray mapped;
    mapped.reserve(scenes.size());
    bool changed = false;
    for (const KesScenePtr &scene : scenes) {
        KesScenePtr updated = scene->replacingObjectsByTransitiveMapping(mapping, prune);
        changed = changed || updated != scene;
        mapped.push_back(std::move(updated));
    }
    if (!changed) return std::static_pointer_cast<const KesSceneDiff>(self());
    return diffFromOldScenes(oldScenes(), mapped);
}
