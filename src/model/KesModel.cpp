#include "model/KesModel.h"

#include "foundation/KesResourceSet.h"
#include "model/KesEventDiff.h"
#include "model/KesSceneDiff.h"
#include "model/KesSceneTransition.h"
#include "platform/core/KesAssert.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <unordered_set>

namespace {

// Seconds between 1 January 1970 and 1 January 2001, both 00:00:00 UTC.
constexpr double kReferenceDateSince1970 = 978307200.0;

double now() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceDateSince1970; }

template <class T>
bool containsIdentical(const std::vector<std::shared_ptr<const T>> &array, const T *object)
{
    for (const auto &member : array)
        if (member.get() == object) return true;
    return false;
}

template <class T>
bool containsAll(const std::vector<std::shared_ptr<const T>> &array, const std::vector<std::shared_ptr<const T>> &members)
{
    if (members.empty()) return true;
    std::unordered_set<const T *> present;
    present.reserve(array.size());
    for (const auto &member : array) present.insert(member.get());
    for (const auto &member : members)
        if (!present.count(member.get())) return false;
    return true;
}

// Two selections are the same when they hold the same objects.
template <class T>
bool sameMembers(const std::vector<std::shared_ptr<const T>> &a, const std::vector<std::shared_ptr<const T>> &b)
{
    if (a.size() != b.size()) return false;
    return containsAll(a, b);
}

template <class T>
ns::SetPtr setOf(const std::vector<std::shared_ptr<const T>> &objects)
{
    return ns::Set::setWithObjects(std::vector<KesObjectPtr>(objects.begin(), objects.end()));
}

template <class T>
std::vector<KesObjectPtr> objectsOf(const std::vector<std::shared_ptr<const T>> &objects)
{
    return std::vector<KesObjectPtr>(objects.begin(), objects.end());
}

} // namespace

// ---- construction

KesModel::KesModel(Parts parts) : m_parts(std::move(parts)), m_timeStamp(now())
{
    const Parts &p = m_parts;
    KES_ASSERT_TEXT(!p.editedScene || containsIdentical(p.scenes, p.editedScene.get()), "editedScene == nil || [scenes containsObject: editedScene]");
    KES_ASSERT_TEXT(containsAll(p.scenes, p.selectedScenes), "[scenes containsAllObjectsFromSet: selectedScenes]");
    for (const KesModelEventSourcePtr &event : p.events)
        KES_ASSERT_TEXT(event != nullptr, "[_events containsOnlyInstancesOfClass: KesEvent.class]", "All objects in events array should be KesEvents.");
    KES_ASSERT_TEXT(containsAll(p.events, p.selectedEvents), "[_events containsAllObjectsFromSet: _selectedEvents]",
                    "Invalid user event selection - some object from the selection is not a user event of this scene.");
    validateTransitionEffectsOfEvents(p.events);
}

KesModel::KesModel(Parts parts, double timeStamp, Decoded) : m_parts(std::move(parts)), m_timeStamp(timeStamp) {}

KesModelPtr KesModel::modelWithRedovovID(Parts parts) { return std::make_shared<const KesModel>(std::move(parts)); }

KesModelPtr KesModel::modelWithScenes(Parts parts)
{
    parts.redovovID = KesRedovovID::random();
    return modelWithRedovovID(std::move(parts));
}

KesModelPtr KesModel::modelWithScenes(const KesSceneArray &scenes, const KesModelEventSourceArray &events)
{
    Parts parts;
    parts.scenes = scenes;
    return modelWithScenes(std::move(parts))->replacingEvents(events);
}

KesModelPtr KesModel::empty() { return modelWithScenes(KesSceneArray(), KesModelEventSourceArray()); }

KesModelPtr KesModel::clone() const { return modelWithRedovovID(m_parts); }

KesModelPtr KesModel::withParts(Parts parts) const
{
    // A clone given new values: the receiver's identity, a new stamp, and
    // the initializer's checks on the new values.
    parts.redovovID = m_parts.redovovID;
    return std::make_shared<const KesModel>(std::move(parts));
}

QString KesModel::uniqueIdentifier() const { return m_parts.redovovID ? m_parts.redovovID->description() : QString(); }

std::vector<KesLanguageScenePtr> KesModel::languageScenes() const
{
    return std::vector<KesLanguageScenePtr>(m_parts.scenes.begin(), m_parts.scenes.end());
}

void KesModel::validateTransitionEffectsOfEvents(const KesModelEventSourceArray &events)
{
    // Source name -> target name -> the distinct transitions between them.
    QHash<QString, QHash<QString, std::vector<const KesModelEffectSource *>>> table;
    for (const KesModelEventSourcePtr &event : events) {
        const KesModelEffectSourcePtr transition = event->transitionEffect();
        if (!transition) continue;
        std::vector<const KesModelEffectSource *> &members = table[event->sceneName()][transition->targetSceneName()];
        const KesModelEffectSource *existing = nullptr;
        for (const KesModelEffectSource *member : members)
            if (member == transition.get() || member->isEqualForEffectInstanceSharing(*transition)) {
                existing = member;
                break;
            }
        if (!existing) {
            members.push_back(transition.get());
            continue;
        }
        KES_ASSERT_TEXT(existing == transition.get(), "existingTransition == transition", "Two transitions between scenes '%@' and '%@' should be merged",
                        event->sceneName(), transition->targetSceneName());
    }
}

// ---- replacing

KesModelPtr KesModel::replacingSelectedScenes(const KesSceneArray &selectedScenes, const KesScenePtr &editedScene,
                                              const KesModelEventSourceArray &selectedEvents, const KesModelEventSourcePtr &editedEvent) const
{
    if (sameMembers(selectedScenes, m_parts.selectedScenes) && editedScene == m_parts.editedScene &&
        sameMembers(selectedEvents, m_parts.selectedEvents) && editedEvent == m_parts.editedEvent)
        return me();
    KES_ASSERT_TEXT(!editedScene || !editedEvent, "newEditedScene == nil || newEditedEvent == nil",
                    "KesModel must not have edited scene and edited event at the same time");
    KES_ASSERT_TEXT(selectedScenes.empty() || selectedEvents.empty(), "newSelectedScenes.count == 0 || newSelectedEvents.count == 0",
                    "KesModel must not have some scenes and some events selected at the same time");
    Parts parts = m_parts;
    parts.selectedScenes = selectedScenes;
    parts.editedScene = editedScene;
    parts.selectedEvents = selectedEvents;
    parts.editedEvent = editedEvent;
    KesModelPtr result = withParts(std::move(parts));
    const Parts &r = result->m_parts;
    KES_ASSERT_TEXT(!r.editedScene || containsIdentical(r.scenes, r.editedScene.get()), "editedScene == nil || [scenes containsObject: editedScene]");
    KES_ASSERT_TEXT(containsAll(r.scenes, r.selectedScenes), "[scenes containsAllObjectsFromSet: selectedScenes]");
    return result;
}

KesModelPtr KesModel::replacingScenes(const KesSceneArray &scenes) const { return replacingScenes(scenes, m_parts.events); }

KesModelPtr KesModel::replacingEvents(const KesModelEventSourceArray &events) const { return replacingScenes(m_parts.scenes, events); }

KesModelPtr KesModel::replacingScenes(const KesSceneArray &scenes, const KesModelEventSourceArray &events) const
{
    return replacingScenes(scenes, events, References{});
}

KesModelPtr KesModel::replacingScenes(const KesSceneArray &scenes, const KesModelEventSourceArray &events, const References &references) const
{
    // Every diff of the pipeline resolves the events' references through the
    // tables, so that an event follows its scene by identity into the events
    // it brings up to date (the merge may have renamed that scene).
    const auto withReferences = [&](const KesSceneDiffPtr &diff) {
        diff->setEventReferenceIDs(references.eventReferenceIDs);
        diff->setCauseReferenceIDs(references.causeReferenceIDs);
        diff->setEffectReferenceIDs(references.effectReferenceIDs);
        diff->setTransitionReferenceSourceIDs(references.transitionSourceReferenceIDs);
        diff->setTransitionReferenceTargetIDs(references.transitionTargetReferenceIDs);
        return diff;
    };
    const KesSceneDiffPtr sceneDiff = withReferences(KesSceneDiff::diffFromOldScenes(m_parts.scenes, scenes));
    const auto followingRenames = sceneDiff->updateOldEvents(m_parts.events, events);
    const SceneGroups groups = sceneTransitionGroupsForScenes(scenes, followingRenames->newEvents());
    const KesSceneDiffPtr consistentDiff = withReferences(sceneDiff->sceneDiffByUpdatingSceneNamesToMakeThemConsistentInGroups(groups));
    // When no name had to change, the consistent diff is the first diff
    // itself and the events it brings up to date are those of step 2.
    const auto eventDiff = consistentDiff == sceneDiff ? followingRenames : consistentDiff->updateOldEvents(m_parts.events, events);
    const KesSceneDiffPtr finalDiff =
        withReferences(consistentDiff->sceneDiffByUpdatingSymbolReferencesAndValidatingArgumentsUsingTransitionGroups(groups));
    if (!finalDiff->hasChanges() && !eventDiff->hasChanges()) return me();

    // The groups were found among the scenes before names were made
    // consistent: bring them up to the final scenes by logical identity.
    // When neither names nor symbols changed, the final scenes are those
    // very scenes.
    if (finalDiff == sceneDiff) return cloningAndEnsuringConsistentSceneDimensionsInTransitionGroupByApplyingSceneDiff(*finalDiff, *eventDiff, groups);
    struct IDHash {
        std::size_t operator()(const KesID &id) const { return static_cast<std::size_t>(KesIDHash(id)); }
    };
    struct IDEqual {
        bool operator()(const KesID &a, const KesID &b) const { return KesIDIsEqual(a, b); }
    };
    std::unordered_map<KesID, KesScenePtr, IDHash, IDEqual> finalByID;
    for (const KesScenePtr &scene : finalDiff->newScenes()) finalByID[scene->redovovID()->id()] = scene;
    SceneGroups finalGroups;
    finalGroups.reserve(groups.size());
    for (const SceneGroup &group : groups) {
        SceneGroup updated;
        updated.reserve(group.size());
        for (const KesScenePtr &scene : group) {
            const auto it = finalByID.find(scene->redovovID()->id());
            updated.push_back(it != finalByID.end() ? it->second : scene);
        }
        finalGroups.push_back(std::move(updated));
    }
    return cloningAndEnsuringConsistentSceneDimensionsInTransitionGroupByApplyingSceneDiff(*finalDiff, *eventDiff, finalGroups);
}

KesModelPtr KesModel::cloningAndEnsuringConsistentSceneDimensionsInTransitionGroupByApplyingSceneDiff(const KesSceneDiff &sceneDiff,
                                                                                                      const KesEventDiff &eventDiff,
                                                                                                      const SceneGroups &groups) const
{
    Parts parts;
    parts.events = eventDiff.newEvents();
    parts.selectedEvents = eventDiff.updateSelectedEvents(m_parts.selectedEvents);
    parts.editedEvent = eventDiff.updateEditedEvent(m_parts.editedEvent);

    parts.scenes = sceneDiff.newScenes();
    if (!m_parts.selectedScenes.empty())
        for (const KesObjectPtr &object : sceneDiff.updateSelectedSet(*setOf(m_parts.selectedScenes))->allObjects())
            if (auto scene = kes_cast<KesScene>(object)) parts.selectedScenes.push_back(std::move(scene));
    parts.editedScene = kes_cast<KesScene>(sceneDiff.updateEditedObject(m_parts.editedScene));
    KES_ASSERT_TEXT(!parts.editedScene || containsIdentical(parts.scenes, parts.editedScene.get()),
                    "resultEditedScene == nil || [resultScenes containsObject: resultEditedScene]");

    const SceneReplacements replacements =
        replacementScenesToEnsureConsistentDimensionsInTransitionGroups(groups, parts.scenes, parts.events, m_parts.scenes);
    if (!replacements.empty()) {
        const auto replace = [&](KesScenePtr &scene) {
            const auto it = replacements.find(scene.get());
            if (it != replacements.end()) scene = it->second;
        };
        for (KesScenePtr &scene : parts.scenes) replace(scene);
        for (KesScenePtr &scene : parts.selectedScenes) replace(scene);
        if (parts.editedScene) replace(parts.editedScene);
    }
    KesModelPtr result = withParts(std::move(parts));
    const Parts &r = result->m_parts;
    KES_ASSERT_TEXT(containsAll(r.scenes, r.selectedScenes), "[result->_scenes containsAllObjectsFromSet: result->_selectedScenes]");
    KES_ASSERT_TEXT(!r.editedScene || containsIdentical(r.scenes, r.editedScene.get()),
                    "result->_editedScene == nil || [result->_scenes containsObject: result->_editedScene]");
    return result;
}

// ---- mapping

KesModelPtr KesModel::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    KesSceneArray scenes;
    scenes.reserve(m_parts.scenes.size());
    for (const KesScenePtr &scene : m_parts.scenes) {
        if (prune(scene)) {
            scenes.push_back(scene);
            continue;
        }
        const KesScenePtr inner = scene->replacingObjectsByTransitiveMapping(mapping, prune);
        const KesObjectPtr mapped = mapping(inner, scene);
        auto mappedScene = kes_cast<KesScene>(mapped);
        KES_ASSERT(mappedScene != nullptr, "A scene must be mapped to a scene (is %@)", mapped ? mapped->className() : QStringLiteral("nil"));
        scenes.push_back(std::move(mappedScene));
    }
    return replacingScenes(scenes, m_parts.events);
}

KesModelPtr KesModel::replacingScenesByMapping(const KesTransitiveMapping &mapping, bool transitive) const
{
    if (transitive)
        return replacingObjectsByTransitiveMapping(mapping, [](const KesObjectPtr &object) {
            return !kes_isKind<KesLayer>(object.get()) && !kes_isKind<KesScene>(object.get());
        });
    std::unordered_set<const KesObject *> own;
    for (const KesScenePtr &scene : m_parts.scenes) own.insert(scene.get());
    return replacingObjectsByTransitiveMapping(mapping, [own](const KesObjectPtr &object) { return !own.count(object.get()); });
}

// ---- resources and validation

ns::MutableSetPtr KesModel::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    const ns::MutableSetPtr resources = KesResourceSetForMode(mode);
    for (const KesScenePtr &scene : m_parts.scenes)
        for (const KesObjectPtr &resource : scene->allTransitiveResourcesWithMode(mode)->allObjects()) resources->addObject(resource);
    return resources;
}

KesModelPtr KesModel::reusingTransitiveResources(const ns::Set &resources) const
{
    return replacingObjectsByTransitiveMapping(
        [&resources](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
            const auto scene = kes_cast<KesScene>(mapped);
            return scene ? KesObjectPtr(scene->reusingTransitiveResources(resources)) : mapped;
        },
        [](const KesObjectPtr &object) { return !kes_isKind<KesScene>(object.get()); });
}

void KesModel::validateUsingValidator(KesValidator &validator) const
{
    validator.registerRedovovID(m_parts.redovovID);
    validator.defineNamespace([&] { validator.validateChildren(objectsOf(m_parts.scenes), objectsOf(m_parts.selectedScenes), m_parts.editedScene); });
    validator.usingNamespace(me(), [&] {
        validator.validateChildren(objectsOf(m_parts.events), objectsOf(m_parts.selectedEvents), m_parts.editedEvent);
    });
    if (m_parts.scenes.size() == 1 && kes_isKind<KesSceneTransition>(m_parts.scenes.front().get()))
        validator.require(m_parts.editedScene == m_parts.scenes.front(), QStringLiteral("KesSceneTransition should always be edited."));
    for (const KesModelEventSourcePtr &event : m_parts.events)
        validator.require(event->effect() != nullptr, QStringLiteral("Placing events without effects into KesModel is disallowed."));
    validator.require(m_parts.selectedScenes.empty() || m_parts.selectedEvents.empty(),
                      QStringLiteral("KesModel should have either scenes or events selected - never both."));
}
