/*
 * Matches old and new scenes by way of an array diff and carries the resulting changes into
 * whatever refers to scenes: events, transitions and symbol layers. References resolve either
 * through a table of IDs, where one was supplied, or by translating an old scene name into its new
 * one. Two steps return a further diff with the same old scenes and corrected new ones: one evens
 * out name prefixes within groups, the other repoints symbol layers and rebuilds their arguments.
 * Both return this same diff when they find nothing to do. Layer diffs made for events are kept in
 * m_layerDiffs and used again.
 */
#include "model/KesSceneDiff.h"

#include "model/KesEventDiff.h"
#include "model/KesModel.h"
#include "foundation/KesEquatableForAnimation.h"
#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "platform/core/KesAssert.h"

#include <algorithm>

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

// Two scenes that are structurally equivalent count as unchanged; a null or an object that is not
// a scene on either side counts as changed.
bool KesSceneDiff::didChangeStructurallyFromOldObject(const KesObjectPtr &oldObject, const KesObjectPtr &newObject) const
{
    const auto *oldScene = dynamic_cast<const KesScene *>(oldObject.get());
    const auto *newScene = dynamic_cast<const KesScene *>(newObject.get());
    return !(oldScene && newScene && oldScene->isStructurallyEquivalentTo(*newScene));
}

namespace {
// Elements that are not scenes are left out, so the result can be shorter than the array and its
// indexes need not match.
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
    // An entry can hold several identifiers, as an array or as a set. An entry of another type
    // leaves the list empty, and the answer is then null, as it is for a missing key.
    const KesObjectPtr entry = references->objectForKey(key);
    if (!entry) return nullptr;
    std::vector<KesObjectPtr> identifiers;
    if (const auto array = kes_cast<ns::Array>(entry))
        identifiers = array->objects();
    else if (const auto set = kes_cast<ns::Set>(entry))
        identifiers = set->allObjects();
    // The first identifier that resolves on the chosen side decides the answer; those before it
    // that do not resolve are skipped. With a set, which one comes first depends on the order
    // allObjects gives.
    for (const KesObjectPtr &identifier : identifiers) {
        const KesObjectPtr scene = inNewList ? newObjectForID(identifier) : oldObjectForID(identifier);
        if (scene) return kes_cast<KesScene>(scene);
    }
    return nullptr;
}

// Each new event is rewritten against this diff, and one that answers null is dropped. The
// survivors keep their order and are compared with the old events as given, so a dropped event
// that was in the old list is missing from the new side. One shared object goes through the whole
// pass, so the events have to be updated together here.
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
    // When the ID table is present it alone decides: an event it cannot resolve gets no name, and
    // the name lookup below is not tried as a fallback.
    if (m_eventReferenceIDs) {
        const KesScenePtr scene = firstSceneForIDs(m_eventReferenceIDs, event.redovovID().get(), true);
        return scene ? std::optional<QString>(scene->name()) : std::nullopt;
    }
    return updateNameReference(event.sceneName());
}

KesScenePtr KesSceneDiff::oldSceneForEvent(const KesModelEventSource &event) const
{
    if (m_eventReferenceIDs) return firstSceneForIDs(m_eventReferenceIDs, event.redovovID().get(), false);
    // Without a table, the event's scene name is taken as a name from the old list, which is why
    // it needs no translation here, unlike in newSceneForEvent.
    return kes_cast<KesScene>(oldObjectForOldName(event.sceneName()));
}

KesScenePtr KesSceneDiff::newSceneForEvent(const KesModelEventSource &event) const
{
    if (m_eventReferenceIDs) return firstSceneForIDs(m_eventReferenceIDs, event.redovovID().get(), true);
    // The event still carries the old name, so it has to be translated before the lookup among new
    // names. A name with no translation gives null.
    const std::optional<QString> name = updateNameReference(event.sceneName());
    return name ? kes_cast<KesScene>(newObjectForNewName(*name)) : nullptr;
}

// Finds the event's scene on both sides and compares all their layers, nested ones included. An
// event whose new scene is gone gets the shared empty layer diff. The method is const but adds to
// m_layerDiffs, so repeated calls for the same pair of scenes return the same diff object.
std::shared_ptr<const KesLayerDiff> KesSceneDiff::layerDiffForEvent(const KesModelEventSource &event) const
{
    const KesScenePtr newScene = newSceneForEvent(event);
    if (!newScene) return KesDiff::empty<KesLayerDiff>();
    const KesScenePtr oldScene = oldSceneForEvent(event);
    // With no old scene, the new scene is compared with itself, so its layers match up instead of
    // all appearing as added.
    const KesScenePtr &from = oldScene ? oldScene : newScene;
    // The outer key is the new scene's address, and the pair stored below holds that scene too.
    // Each key has a list because different events can lead to the same new scene from different
    // old ones; the old scene is matched by pointer.
    std::vector<SceneDiffPair> &known = m_layerDiffs[newScene.get()];
    for (const SceneDiffPair &pair : known)
        if (pair.oldScene == from) return pair.diff;
    KesLayerDiff::ReferenceIDs references;
    references.causeReferenceIDs = m_causeReferenceIDs;
    references.effectReferenceIDs = m_effectReferenceIDs;
    auto diff = KesLayerDiff::diffFromOldLayers(from->allTransitiveLayers(), newScene->allTransitiveLayers(), references);
    known.push_back({from, newScene, diff});
    return diff;
}

std::optional<QString> KesSceneDiff::updateSourceSceneReferenceOfTransition(const KesModelEffectSource &transition) const
{
    // The table is keyed by the transition object itself, whereas events are looked up by their
    // redovovID. As with events, a table that is present rules out the lookup by name.
    if (m_transitionReferenceSourceIDs) {
        const KesScenePtr scene = firstSceneForIDs(m_transitionReferenceSourceIDs, &transition, true);
        return scene ? std::optional<QString>(scene->name()) : std::nullopt;
    }
    return updateNameReference(transition.sourceSceneName());
}

std::optional<QString> KesSceneDiff::updateTargetSceneReferenceOfTransition(const KesModelEffectSource &transition) const
{
    // Source and target have separate tables, so one end can resolve through IDs while the other
    // goes by name.
    if (m_transitionReferenceTargetIDs) {
        const KesScenePtr scene = firstSceneForIDs(m_transitionReferenceTargetIDs, &transition, true);
        return scene ? std::optional<QString>(scene->name()) : std::nullopt;
    }
    return updateNameReference(transition.targetSceneName());
}

// ---- consistent names in transition groups

QString KesSceneDiff::pathPrefixFromSceneName(const QString &name)
{
    // The later of the two separators ends the prefix, and the separator belongs to it.
    // "Icons/Nav.Back" has them at 5 and 9, so the prefix is "Icons/Nav." and "Back" is left. A
    // name with neither gives an empty prefix.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'.'));
    return cut < 0 ? QString() : name.left(cut + 1);
}

namespace {
// Scenes are matched by pointer, not by name or ID, and the first entry wins. The result points
// into names, so it must not be used after that list changes.
const QString *nameFor(const KesSceneDiff::SceneNames &names, const KesScene *scene)
{
    for (const auto &entry : names)
        if (entry.first.get() == scene) return &entry.second;
    return nullptr;
}
} // namespace

// Proposes names that give all scenes of a group the same path prefix while each keeps its last
// part. For "A/x", "A/y" and "B/z" with no preferred name, "A/" is counted twice and wins, so the
// third becomes "A/z". The proposals can collide with each other or with other scenes;
// newSceneRenamesFromRenames settles that.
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
            // The first scene in group order that has a preferred name sets the prefix for the
            // whole group, whatever the counts say.
            if (!chosen)
                if (const QString *preferred = nameFor(preferredNames, scene.get())) chosen = pathPrefixFromSceneName(*preferred);
        }
        // A group that already agrees on one prefix, or is empty, adds no entries, even if a
        // preferred name was found in it.
        if (prefixes.size() <= 1) continue;
        QString target;
        if (chosen) {
            target = *chosen;
        } else {
            int best = -1;
            // The comparison is strict, so on a tie the prefix met first in the group wins.
            // Walking the list rather than the hash keeps the outcome independent of hash order.
            for (const QString &prefix : prefixes)
                if (counts.value(prefix) > best) {
                    best = counts.value(prefix);
                    target = prefix;
                }
        }
        // Scenes that already have the target prefix are entered too, with their present name, so
        // a non-empty result does not mean that each listed scene changes.
        for (const KesScenePtr &scene : group) {
            const QString name = scene->name();
            const QString leaf = name.mid(pathPrefixFromSceneName(name).size());
            result.emplace_back(scene, target + leaf);
        }
    }
    return result;
}

// Turns proposed names into free ones. Only scenes without a proposal reserve their current name,
// so a renamed scene may take a name that another renamed scene gives up.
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
    // The free names are read by index and must come back one for each proposal, in the same
    // order. If a scene is listed twice because it is in two groups, both entries get the same
    // final name.
    for (std::size_t i = 0; i < remembered.size(); ++i)
        for (auto &entry : result)
            if (entry.first.get() == remembered[i]) entry.second = free[static_cast<qsizetype>(i)];
    return result;
}

// The scenes in the groups must be the same objects that newScenes() returns, because names are
// matched by pointer; a different object for the same scene would not be renamed.
KesSceneDiffPtr KesSceneDiff::sceneDiffByUpdatingSceneNamesToMakeThemConsistentInGroups(const SceneGroups &groups) const
{
    const KesSceneArray scenes = newScenes();
    SceneNames preferred;
    for (const KesScenePtr &scene : scenes) {
        // Scenes whose name differs between the two sides of this diff become the preferred ones,
        // so a scene moved to a new prefix takes the rest of its group along.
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

KesSceneDiff::GroupsByIDs KesSceneDiff::groupsByIDs(const SceneGroups &groups) const
{
    // Groups may hold older objects for a scene, so members are exchanged for the new scene with
    // the same ID where there is one. The members of a group share one array through the map, and
    // a scene found in several groups ends up with the last of them.
    const std::unordered_map<QString, KesScenePtr> newByID = KesModel::scenesByIDs(newScenes());
    GroupsByIDs result;
    for (const KesSceneArray &group : groups) {
        auto members = std::make_shared<KesSceneArray>();
        for (const KesScenePtr &scene : group) {
            const auto it = newByID.find(scene->redovovID()->stringRepresentation());
            members->push_back(it != newByID.end() ? it->second : scene);
        }
        for (const KesScenePtr &scene : *members) result[scene->redovovID()->stringRepresentation()] = members;
    }
    return result;
}

// Rewrites the symbol layers of the new scenes so that they name their scene by its new name and
// carry arguments that fit its present parameters. Scenes are replaced, not edited, and the old
// side of the diff is passed on unchanged.
KesSceneDiffPtr KesSceneDiff::sceneDiffByUpdatingSymbolReferencesAndValidatingArgumentsUsingTransitionGroups(const SceneGroups &groups) const
{
    // The group map is made when the first scene with a symbol layer needs it.
    std::optional<GroupsByIDs> groupMap;
    const auto byIDs = [&]() -> const GroupsByIDs & {
        if (!groupMap) groupMap = groupsByIDs(groups);
        return *groupMap;
    };
    // Answers true for whatever is neither a scene nor a layer, since the mapping below only
    // alters layers.
    const KesTransitivePrune prune = [](const KesObjectPtr &object) {
        return !kes_isKind<KesScene>(object.get()) && !kes_isKind<KesLayer>(object.get());
    };
    const KesTransitiveMapping mapping = [this, &byIDs](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
        const auto layer = kes_cast<KesLayer>(mapped);
        if (!layer || !layer->symbol()) return mapped;
        const std::optional<QString> sceneName = layer->symbol()->sceneName();
        if (!sceneName) return mapped;
        // A reference that does not resolve stays as it was.
        const QString newName = updateVolatileNameReference(*sceneName);
        KesSymbolPtr symbol = layer->symbol()->replacingSceneName(newName);
        // Arguments are only rebuilt when the name leads to a scene on the new side; otherwise the
        // symbol keeps the ones it has.
        if (const auto referred = kes_cast<KesScene>(newObjectForNewName(newName)))
            symbol = symbolWithUpdatedArguments(symbol, referred, byIDs());
        return layer->replacingSymbol(symbol);
    };
    const KesSceneArray scenes = newScenes();
    KesSceneArray mapped;
    mapped.reserve(scenes.size());
    bool changed = false;
    for (const KesScenePtr &scene : scenes) {
        // Only symbol layers change, and the walk through a scene's parts
        // costs far more than a look at its layers: scenes without symbol
        // layers come back unchanged, as the walk would answer them.
        if (!scene->holdsSymbolLayer()) {
            mapped.push_back(scene);
            continue;
        }
        KesScenePtr updated = scene->replacingObjectsByTransitiveMapping(mapping, prune);
        // Change is judged by pointer, so this relies on the walk handing back the same scene
        // object when nothing in it was replaced.
        changed = changed || updated != scene;
        mapped.push_back(std::move(updated));
    }
    if (!changed) return std::static_pointer_cast<const KesSceneDiff>(self());
    return diffFromOldScenes(oldScenes(), mapped);
}

namespace {
using Arguments = std::vector<KesAttributePtr>;

// Arguments are compared by address, not by name or value. The defaults list marks which arguments
// follow their default by holding the very same objects as the arguments list, so each replacement
// of such an argument has to go into both lists.
bool holds(const Arguments &arguments, const KesAttribute *argument)
{
    return std::any_of(arguments.begin(), arguments.end(), [argument](const KesAttributePtr &a) { return a.get() == argument; });
}

void removeFrom(Arguments &arguments, const KesAttribute *argument)
{
    arguments.erase(std::remove_if(arguments.begin(), arguments.end(), [argument](const KesAttributePtr &a) { return a.get() == argument; }),
                    arguments.end());
}

void replaceIn(Arguments &arguments, const KesAttribute *argument, const KesAttributePtr &replacement)
{
    for (KesAttributePtr &a : arguments)
        if (a.get() == argument) a = replacement;
}
} // namespace

// Works in stages: collect how argument names changed across the group, rename or drop the
// symbol's arguments accordingly, remove repeated names, refresh values that follow a default, and
// finally append defaults for parameters that have no argument yet. The order matters, since the
// later stages rely on the names and the shared objects left by the earlier ones.
KesSymbolPtr KesSceneDiff::symbolWithUpdatedArguments(const KesSymbolPtr &symbol, const KesScenePtr &newScene, const GroupsByIDs &groups) const
{
    // With no group found, the rename table stays empty, so all current arguments are dropped and
    // only defaults of newScene are added back. A scene therefore needs a group, even one of its
    // own, for its arguments to survive.
    const auto found = groups.find(newScene->redovovID()->stringRepresentation());
    const KesSceneArray group = found != groups.end() ? *found->second : KesSceneArray();

    // Old argument name -> new argument names, in the order found.
    std::vector<std::pair<QString, QStringList>> renames;
    // One old name can lead to several new ones when the scenes of a group name the same argument
    // differently; each new name is listed once.
    const auto addRename = [&renames](const QString &from, const QString &to) {
        for (auto &entry : renames)
            if (entry.first == from) {
                if (!entry.second.contains(to)) entry.second.append(to);
                return;
            }
        renames.emplace_back(from, QStringList{to});
    };
    QSet<QString> referredArgumentNames;
    for (const KesParameterPtr &parameter : newScene->parameters())
        if (const std::optional<QString> name = parameter->argumentNameInScene(*newScene)) referredArgumentNames.insert(*name);

    for (const KesScenePtr &scene : group) {
        // Maps each target to its argument name within this scene. It is a list searched with
        // isEqual, and a later parameter with an equal target overwrites the name.
        std::vector<std::pair<KesParameterTargetPtr, QString>> targets;
        for (const KesParameterPtr &parameter : scene->parameters()) {
            const std::optional<QString> argumentName = parameter->argumentNameInScene(*scene);
            if (!argumentName) continue;
            const KesParameterTargetPtr target = parameter->target();
            auto same = std::find_if(targets.begin(), targets.end(), [&](const auto &entry) { return entry.first->isEqual(target.get()); });
            if (same != targets.end())
                same->second = *argumentName;
            else
                targets.emplace_back(target, *argumentName);
        }
        const auto old = kes_cast<KesScene>(oldObjectForNewObject(scene));
        if (old) {
            if (old->parameters().empty()) continue;
            // Parameters point at layers by name, so the layer diff is needed to follow a target
            // whose layer was renamed.
            const auto layerDiff = KesLayerDiff::diffFromOldLayers(old->allTransitiveLayers(), scene->allTransitiveLayers());
            // Say an old parameter "title" targets layer "Label", which is now "Heading", and the
            // new parameter for that target is called "heading": this records "title" to
            // "heading". If the layer is gone or the target no longer has a parameter, nothing is
            // recorded, and the argument is dropped unless another scene of the group keeps it.
            for (const KesParameterPtr &parameter : old->parameters()) {
                const KesParameterTargetPtr oldTarget = parameter->target();
                const std::optional<QString> oldLayer = oldTarget->layerName();
                if (!oldLayer) continue;
                const std::optional<QString> newLayer = layerDiff->newNameForOldName(*oldLayer);
                if (!newLayer) continue;
                const KesParameterTargetPtr newTarget = oldTarget->targetByChangingLayerName(*newLayer);
                const auto entry = std::find_if(targets.begin(), targets.end(), [&](const auto &e) { return e.first->isEqual(newTarget.get()); });
                if (entry == targets.end()) continue;
                const std::optional<QString> oldArgumentName = parameter->argumentNameInScene(*old);
                if (!oldArgumentName) continue;
                // An overridden value is later copied as it is under the new name, which only
                // makes sense if both names stand for the same attribute type.
                KES_ASSERT_TEXT(KesParameter::typeFromArgumentName(*oldArgumentName) == KesParameter::typeFromArgumentName(entry->second),
                                "oldType == newType", "The attribute types are different even though the targets should be the same.");
                addRename(*oldArgumentName, entry->second);
            }
        } else {
            // A scene with no old counterpart offers no history to follow, so an argument passes
            // through under its own name if the referred scene still has that name.
            for (const KesAttributePtr &argument : symbol->arguments())
                if (referredArgumentNames.contains(argument->name())) addRename(argument->name(), argument->name());
        }
    }

    Arguments arguments = symbol->arguments();
    Arguments defaults = symbol->defaultArguments();
    // The loop reads the symbol's own list while the two copies are edited, so removals and
    // insertions do not disturb it.
    for (const KesAttributePtr &argument : symbol->arguments()) {
        const auto entry = std::find_if(renames.begin(), renames.end(), [&](const auto &e) { return e.first == argument->name(); });
        if (entry == renames.end()) {
            removeFrom(arguments, argument.get());
            removeFrom(defaults, argument.get());
            continue;
        }
        // The only new name is the present one, so the same object stays in place in both lists.
        if (entry->second == QStringList{argument->name()}) continue;
        const bool followedDefaults = holds(defaults, argument.get());
        // The index is taken before the removal so that the replacements land where the argument
        // was. Each one is inserted at that same index, so new names "a" and "b" end up in the
        // order "b", "a".
        const auto position = std::find(arguments.begin(), arguments.end(), argument) - arguments.begin();
        removeFrom(arguments, argument.get());
        removeFrom(defaults, argument.get());
        for (const QString &name : entry->second) {
            KesAttributePtr replacement;
            // An argument that followed its default takes the default belonging to the new name
            // and stays in the defaults list. One that was set explicitly carries its value over
            // and joins only the arguments list.
            if (followedDefaults) {
                replacement = KesScene::defaultArgumentForScenes(group, newScene, name, nullptr);
                defaults.push_back(replacement);
            } else {
                replacement = KesAttribute::attributeWithName(name, argument->value(), argument->kind(), argument->group(), argument->isAnimated(), 0);
            }
            arguments.insert(arguments.begin() + position, replacement);
        }
    }

    // One argument per name; the names seen here also keep step 7 from
    // appending a default for a name already present.
    QSet<QString> seen;
    // The loop runs over a copy because removeFrom edits the list. The first argument with a given
    // name is the one that stays.
    for (const KesAttributePtr &argument : Arguments(arguments)) {
        if (seen.contains(argument->name())) {
            removeFrom(arguments, argument.get());
            continue;
        }
        seen.insert(argument->name());
    }
    // Removing repeats touched only the arguments, so defaults that no longer appear there are
    // taken out here.
    Arguments kept;
    for (const KesAttributePtr &argument : defaults)
        if (holds(arguments, argument.get())) kept.push_back(argument);
    defaults = std::move(kept);

    const QString sceneName = symbol->sceneName().value_or(QString());
    // Only arguments that follow a default are refreshed; explicit values are left alone. The
    // replacement goes into both lists, so the argument still counts as a default afterwards.
    for (const KesAttributePtr &argument : Arguments(arguments)) {
        if (!holds(defaults, argument.get())) continue;
        const KesObjectPtr value = nestedValueOfArgument(*argument, sceneName, groups);
        if (!value || KesIsEqualForAnimation(argument->value(), value)) continue;
        const KesAttributePtr replacement = argument->attributeByReplacingValue(value);
        replaceIn(arguments, argument.get(), replacement);
        replaceIn(defaults, argument.get(), replacement);
    }

    // The referred scene comes first, so its own default wins over that of another group member
    // with the same argument name. It may appear again through the group, where the names already
    // seen skip it.
    KesSceneArray addingFrom{newScene};
    addingFrom.insert(addingFrom.end(), group.begin(), group.end());
    for (const KesScenePtr &scene : addingFrom)
        for (const KesParameterPtr &parameter : scene->parameters()) {
            const std::optional<QString> name = parameter->argumentNameInScene(*scene);
            if (!name || seen.contains(*name)) continue;
            seen.insert(*name);
            if (const KesAttributePtr argument = scene->defaultArgumentForParameter(parameter, nullptr)) {
                arguments.push_back(argument);
                defaults.push_back(argument);
            }
        }
    return symbol->replacingArguments(std::move(arguments), std::move(defaults));
}

// Finds the value an argument has inside the scene it belongs to, following nested symbols
// downwards. Null means that some step did not resolve, and the caller then keeps the value it
// had.
KesObjectPtr KesSceneDiff::nestedValueOfArgument(const KesAttribute &argument, const QString &sceneName, const GroupsByIDs &groups) const
{
    // A nested symbol may still name its scene by the name it had before
    // this change: look it up through the diff.
    KesScenePtr scene = kes_cast<KesScene>(newObjectForNewName(updateVolatileNameReference(sceneName)));
    if (!scene) return nullptr;
    KesParameterPtr parameter = scene->parameterForArgumentName(argument.name());
    if (!parameter) {
        // The name may belong to a parameter that only another scene of the group has. The search
        // then moves on to that scene, because layer and attribute must be read from the scene
        // that owns the parameter.
        const auto found = groups.find(scene->redovovID()->stringRepresentation());
        if (found != groups.end())
            for (const KesScenePtr &member : *found->second)
                if ((parameter = member->parameterForArgumentName(argument.name()))) {
                    scene = member;
                    break;
                }
    }
    if (!parameter || !parameter->layerName()) return nullptr;
    const KesLayerPtr layer = scene->layerWithName(*parameter->layerName());
    const KesAttributePtr attribute = parameter->attributeInScene(*scene);
    if (!layer || !attribute) return nullptr;
    // If the attribute is itself a default of a nested symbol, its true value lies one scene
    // deeper, so the search repeats there. An explicit value on the nested symbol ends the search.
    // The recursion has no depth limit and relies on such chains of defaults not leading back to
    // themselves.
    if (layer->kind() == KesLayerKind_Symbol && layer->symbol() && layer->symbol()->sceneName() &&
        holds(layer->symbol()->defaultArguments(), attribute.get()))
        return nestedValueOfArgument(*attribute, *layer->symbol()->sceneName(), groups);
    return attribute->value();
}
