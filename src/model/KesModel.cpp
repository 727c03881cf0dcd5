/*
 * Builds models out of scenes, the events that link them and the selected and edited ones among
 * both, and makes changed copies of them. New scenes or events go through replacingScenes, which
 * diffs old against new, brings events and names up to date and then gives linked scenes one size.
 * A short cut gives the same for scenes replaced in place, using an index kept per model in a memo
 * that the whole process shares. Selection changes bypass the pipeline and pass the index on. When
 * nothing changed, the receiver itself comes back. Mapping and resource reuse end in the same
 * pipeline.
 */
#include "model/KesModel.h"

#include "foundation/KesIDHasher.h"
#include "foundation/KesResourceSet.h"
#include "model/KesEventDiff.h"
#include "model/KesIdentityMemo.h"
#include "model/KesSceneDiff.h"
#include "model/KesSceneTransition.h"
#include "platform/core/KesAssert.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <algorithm>
#include <optional>
#include <unordered_set>

namespace {

// Seconds between 1 January 1970 and 1 January 2001, both 00:00:00 UTC.
constexpr double kReferenceDateSince1970 = 978307200.0;

// Counts from the 2001 reference date to the millisecond: a clock reading of 978307201500 ms gives
// 1.5, and a clock set before 2001 gives a negative stamp.
double now() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceDateSince1970; }

// Looks for the very object by address; an equal copy does not count. The edited scene has to pass
// this test, so whoever swaps a scene in the array must swap the edited one with it.
template <class T>
bool containsIdentical(const std::vector<std::shared_ptr<const T>> &array, const T *object)
{
    for (const auto &member : array)
        if (member.get() == object) return true;
    return false;
}

// Membership goes by address, through a hash set of the array, so the cost grows with the sum of
// the two lengths and not their product. An empty member list is contained in everything and skips
// building the set.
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
    // With equal lengths, containment one way is enough, provided neither list repeats an object.
    // Order plays no part.
    if (a.size() != b.size()) return false;
    return containsAll(a, b);
}

template <class T>
ns::SetPtr setOf(const std::vector<std::shared_ptr<const T>> &objects)
{
    return ns::Set::setWithObjects(std::vector<KesObjectPtr>(objects.begin(), objects.end()));
}

// A vector of scene or event pointers does not convert to a vector of base pointers by itself, so
// the pointers are copied one by one and share ownership with the originals.
template <class T>
std::vector<KesObjectPtr> objectsOf(const std::vector<std::shared_ptr<const T>> &objects)
{
    return std::vector<KesObjectPtr>(objects.begin(), objects.end());
}

// What the replacing pipeline knows of a model it made (below, with the short cut it serves).
struct PipelineIndex;
using PipelineIndexPtr = std::shared_ptr<const PipelineIndex>;
// The models the pipeline made, each with its index once worked out (nil before).
KesIdentityMemo<PipelineIndexPtr> &pipelineModels()
{
    // No entry and a null entry mean different things here. Without an entry changeInPlace gives
    // up at once; with a null one it works the index out and stores it for the next change.
    static KesIdentityMemo<PipelineIndexPtr> models;
    return models;
}
// What the short cut hands back. When unchanged is true the parts are empty and must not be used,
// as the caller returns its own model. Otherwise handed is the index for the new model, or null
// when that has to be worked out again.
struct InPlaceChange {
    KesModel::Parts parts;
    PipelineIndexPtr handed;
    bool unchanged = false;
};
std::optional<InPlaceChange> changeInPlace(const KesModel &model, const KesSceneArray &scenes, const KesModelEventSourceArray &events);

} // namespace

// ---- construction

KesModel::KesModel(Parts parts) : m_parts(std::move(parts)), m_timeStamp(now())
{
    // The parameter has been moved from by now, so the checks read the member.
    const Parts &p = m_parts;
    KES_ASSERT_TEXT(!p.editedScene || containsIdentical(p.scenes, p.editedScene.get()), "editedScene == nil || [scenes containsObject: editedScene]");
    KES_ASSERT_TEXT(containsAll(p.scenes, p.selectedScenes), "[scenes containsAllObjectsFromSet: selectedScenes]");
    for (const KesModelEventSourcePtr &event : p.events)
        KES_ASSERT_TEXT(event != nullptr, "[_events containsOnlyInstancesOfClass: KesEvent.class]", "All objects in events array should be KesEvents.");
    KES_ASSERT_TEXT(containsAll(p.events, p.selectedEvents), "[_events containsAllObjectsFromSet: _selectedEvents]",
                    "Invalid user event selection - some object from the selection is not a user event of this scene.");
    // Comes after the null check, because it calls into the events without testing them.
    validateTransitionEffectsOfEvents(p.events);
}

// Takes the parts and the stamp as given and runs none of the checks of the other constructor.
// Whoever uses it must already know that the parts would pass, as replacingScenes does for a
// result of the short cut.
KesModel::KesModel(Parts parts, double timeStamp, Decoded) : m_parts(std::move(parts)), m_timeStamp(timeStamp) {}

KesModelPtr KesModel::modelWithRedovovID(Parts parts) { return std::make_shared<const KesModel>(std::move(parts)); }

KesModelPtr KesModel::modelWithScenes(Parts parts)
{
    // Overwrites an ID already in the parts: this way of making a model gives a fresh identity,
    // while modelWithRedovovID keeps the one it receives.
    parts.redovovID = KesRedovovID::random();
    return modelWithRedovovID(std::move(parts));
}

// The scenes go in first, without events, so that the events enter through the pipeline, which
// finds the linked scenes and gives them one size. The random ID comes from the first model and
// survives the replacement.
KesModelPtr KesModel::modelWithScenes(const KesSceneArray &scenes, const KesModelEventSourceArray &events)
{
    Parts parts;
    parts.scenes = scenes;
    return modelWithScenes(std::move(parts))->replacingEvents(events);
}

KesModelPtr KesModel::empty() { return modelWithScenes(KesSceneArray(), KesModelEventSourceArray()); }

// Keeps the ID and shares the scenes and events, but runs the checking constructor and so takes a
// new time stamp.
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

// Requires events with interchangeable transitions between the same two scenes to share one
// transition object. Two events from A to B holding one transition pass, and so do two whose
// transitions differ; two equal transitions held as separate objects fail the assertion. The
// source is the event's own scene name, and events without a transition are skipped.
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
            // A transition unlike those seen so far joins the list, so later events between the
            // same scenes are compared with it too.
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
    // Selections are compared regardless of order, the edited scene and event by address. When all
    // four match, the receiver comes back with its old time stamp.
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
    // The same scenes and events: what the pipeline knew of them still holds.
    if (const std::optional<PipelineIndexPtr> known = pipelineModels().find(*this)) pipelineModels().store(*result, *known);
    const Parts &r = result->m_parts;
    KES_ASSERT_TEXT(!r.editedScene || containsIdentical(r.scenes, r.editedScene.get()), "editedScene == nil || [scenes containsObject: editedScene]");
    KES_ASSERT_TEXT(containsAll(r.scenes, r.selectedScenes), "[scenes containsAllObjectsFromSet: selectedScenes]");
    return result;
}

// Hands the model's own events on, so changeInPlace finds them identical pointer by pointer, which
// is one of its conditions.
KesModelPtr KesModel::replacingScenes(const KesSceneArray &scenes) const { return replacingScenes(scenes, m_parts.events); }

KesModelPtr KesModel::replacingEvents(const KesModelEventSourceArray &events) const { return replacingScenes(m_parts.scenes, events); }

KesModelPtr KesModel::replacingScenes(const KesSceneArray &scenes, const KesModelEventSourceArray &events) const
{
    return replacingScenes(scenes, events, References{});
}

// Tries the short cut first, then runs the full pipeline: diff the scenes, let the events follow
// renames, find the transition groups, make names consistent within them, update symbol
// references, and apply the result with one size per group. The steps build on each other's diffs
// and cannot be reordered. The receiver comes back when neither the final scene diff nor the event
// diff has changes.
KesModelPtr KesModel::replacingScenes(const KesSceneArray &scenes, const KesModelEventSourceArray &events, const References &references) const
{
    // changeInPlace takes no reference tables, so it is tried when all five are absent; with one
    // of them set, events may have to follow scenes in ways it does not look at.
    if (!references.eventReferenceIDs && !references.causeReferenceIDs && !references.effectReferenceIDs && !references.transitionSourceReferenceIDs &&
        !references.transitionTargetReferenceIDs)
        if (std::optional<InPlaceChange> inPlace = changeInPlace(*this, scenes, events)) {
            if (inPlace->unchanged) return me();
            // The pipeline's checks hold by construction.
            KesModelPtr result = std::make_shared<const KesModel>(std::move(inPlace->parts), now(), Decoded{});
            // Also stored when null: the entry itself marks the model as made by the pipeline,
            // which lets the next change try the short cut.
            pipelineModels().store(*result, std::move(inPlace->handed));
            return result;
        }
    // Every diff of the pipeline resolves the events' references through the
    // tables, so that an event follows its scene by identity into the events
    // it brings up to date (the merge may have renamed that scene).
    const auto withReferences = [&](const KesSceneDiffPtr &diff) {
        diff->setEventReferenceIDs(references.eventReferenceIDs);
        diff->setCauseReferenceIDs(references.causeReferenceIDs);
        diff->setEffectReferenceIDs(references.effectReferenceIDs);
        diff->setTransitionReferenceSourceIDs(references.transitionSourceReferenceIDs);
        diff->setTransitionReferenceTargetIDs(references.transitionTargetReferenceIDs);
        // The tables are set on the diff passed in and the same pointer comes back. The
        // comparisons of later diffs with sceneDiff below rely on that.
        return diff;
    };
    const KesSceneDiffPtr sceneDiff = withReferences(KesSceneDiff::diffFromOldScenes(m_parts.scenes, scenes));
    const auto followingRenames = sceneDiff->updateOldEvents(m_parts.events, events);
    // Events refer to scenes by name, so the groups are sought with the events that already follow
    // the renames. With the events as passed in, a scene renamed from A to B could still be linked
    // as A and be missed.
    const SceneGroups groups = sceneTransitionGroupsForScenes(scenes, followingRenames->newEvents());
    const KesSceneDiffPtr consistentDiff = withReferences(sceneDiff->sceneDiffByUpdatingSceneNamesToMakeThemConsistentInGroups(groups));
    // When no name had to change, the consistent diff is the first diff
    // itself and the events it brings up to date are those of step 2.
    const auto eventDiff = consistentDiff == sceneDiff ? followingRenames : consistentDiff->updateOldEvents(m_parts.events, events);
    const KesSceneDiffPtr finalDiff =
        withReferences(consistentDiff->sceneDiffByUpdatingSymbolReferencesAndValidatingArgumentsUsingTransitionGroups(groups));
    // Both diffs count: a change to the events alone still needs a new model, even when the scenes
    // are the same.
    if (!finalDiff->hasChanges() && !eventDiff->hasChanges()) return me();

    // The groups were found among the scenes before names were made
    // consistent: bring them up to the final scenes by logical identity.
    // When neither names nor symbols changed, the final scenes are those
    // very scenes.
    if (finalDiff == sceneDiff) return cloningAndEnsuringConsistentSceneDimensionsInTransitionGroupByApplyingSceneDiff(*finalDiff, *eventDiff, groups);
    // The sizing step keys its replacements by scene address, so groups that still held the scenes
    // from before the renaming would produce replacements that match nothing in the final list.
    // The ID is what the old and new instances have in common.
    std::unordered_map<KesID, KesScenePtr, KesIDHasher, KesIDEqual> finalByID;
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

// Assembles the new parts from the two diffs and resizes last, once the selection and the edited
// scene point into the new scene list. The old scenes still come from the receiver, which is left
// as it was.
KesModelPtr KesModel::cloningAndEnsuringConsistentSceneDimensionsInTransitionGroupByApplyingSceneDiff(const KesSceneDiff &sceneDiff,
                                                                                                      const KesEventDiff &eventDiff,
                                                                                                      const SceneGroups &groups) const
{
    Parts parts;
    parts.events = eventDiff.newEvents();
    parts.selectedEvents = eventDiff.updateSelectedEvents(m_parts.selectedEvents);
    parts.editedEvent = eventDiff.updateEditedEvent(m_parts.editedEvent);

    parts.scenes = sceneDiff.newScenes();
    // The selection passes through a set here, so nothing should depend on the order in which the
    // selected scenes come back.
    if (!m_parts.selectedScenes.empty())
        for (const KesObjectPtr &object : sceneDiff.updateSelectedSet(*setOf(m_parts.selectedScenes))->allObjects())
            if (auto scene = kes_cast<KesScene>(object)) parts.selectedScenes.push_back(std::move(scene));
    parts.editedScene = kes_cast<KesScene>(sceneDiff.updateEditedObject(m_parts.editedScene));
    KES_ASSERT_TEXT(!parts.editedScene || containsIdentical(parts.scenes, parts.editedScene.get()),
                    "resultEditedScene == nil || [resultScenes containsObject: resultEditedScene]");

    // The old scenes go along so that the vote can tell which sizes changed. If three linked
    // scenes measured 100 by 50 and one is now 120 by 50, the changed size is the sole vote, and
    // the other two are resized to 120 by 50.
    const SceneReplacements replacements =
        replacementScenesToEnsureConsistentDimensionsInTransitionGroups(groups, parts.scenes, parts.events, m_parts.scenes);
    if (!replacements.empty()) {
        // Replacements are looked up by the address a scene had before resizing. The scene list,
        // the selection and the edited scene all need the swap, or one of them would keep the old
        // instance and fail the identity checks that follow.
        const auto replace = [&](KesScenePtr &scene) {
            const auto it = replacements.find(scene.get());
            if (it != replacements.end()) scene = it->second;
        };
        for (KesScenePtr &scene : parts.scenes) replace(scene);
        for (KesScenePtr &scene : parts.selectedScenes) replace(scene);
        if (parts.editedScene) replace(parts.editedScene);
    }
    KesModelPtr result = withParts(std::move(parts));
    // The null index marks the result as made by the pipeline and puts off the work of indexing
    // until a later change asks for it.
    pipelineModels().store(*result, nullptr);
    const Parts &r = result->m_parts;
    KES_ASSERT_TEXT(containsAll(r.scenes, r.selectedScenes), "[result->_scenes containsAllObjectsFromSet: result->_selectedScenes]");
    KES_ASSERT_TEXT(!r.editedScene || containsIdentical(r.scenes, r.editedScene.get()),
                    "result->_editedScene == nil || [result->_scenes containsObject: result->_editedScene]");
    return result;
}

// ---- the pipeline for scenes replaced in place
//
// Most edits replace one scene by a new instance of itself (same identity,
// same name, same place) and hand the events back untouched. For such a
// change the whole pipeline would pair every scene with itself, bring every
// event of an unchanged scene back as the same object (the events of a model
// the pipeline made all resolve), find the same transition groups and rename
// nobody; so only the changed scenes, the events that name them and their
// groups need a look. Anything else (a rename, an added, dropped or moved
// scene, new events, symbol layers, groups not yet of one size or name
// prefix) takes the whole pipeline.

namespace {
// A group of fewer than two scenes passes whatever its size. Otherwise the first size must not be
// bad and the others must equal it exactly, the same test by which the sizing step leaves a group
// alone.
bool oneSize(const KesSceneArray &group)
{
    if (group.size() < 2) return true;
    const cg::Size first = group.front()->sizeWithoutContext();
    if (KesSize2DIsBad(KesSize2D{first.width, first.height})) return false;
    return std::all_of(group.begin() + 1, group.end(), [&](const KesScenePtr &scene) {
        const cg::Size size = scene->sizeWithoutContext();
        return size.width == first.width && size.height == first.height;
    });
}

// Scenes lacking an ID on either side do not count as the same, so replacing such a scene takes
// the full pipeline.
bool sameIdentity(const KesScene &a, const KesScene &b)
{
    const KesRedovovIDPtr idA = a.redovovID(), idB = b.redovovID();
    return idA && idB && (idA == idB || idA->isEqual(idB.get()));
}

// What stays true while scenes keep their places and names and the events their links.
struct KesModelPipelineStructure {
    // Scene name to index in the scene list. A repeated name makes the structure unusable, since a
    // lookup could then find the wrong scene.
    std::unordered_map<QString, std::size_t> sceneByName;
    // Scene indexes per transition group, in document order.
    std::vector<std::vector<std::size_t>> groups;
    // Leads from a scene index back to its entry in groups. Stays empty when the names have
    // already made the structure unusable.
    std::vector<std::size_t> groupOfScene;
    // Per scene, the events (indexes, in event order) that name it as their
    // scene or as a transition's source or target.
    std::vector<std::vector<std::size_t>> eventsOfScene;
    // Effects held by more than one event -> those events.
    std::unordered_map<const KesModelEffectSource *, std::vector<std::size_t>> sharedEffects;
    // Every event's scenes were found and the groups' names share their prefixes.
    bool usable = true;
};

struct PipelineIndex {
    // Rests on names, order and links alone, so successive models can share it. The two flags
    // beside it depend on what the scenes hold and are set for each model.
    std::shared_ptr<const KesModelPipelineStructure> structure;
    bool anySymbolLayer = false;
    bool groupsOfOneSize = false;
};

// Works out in one pass over scenes and events what changeInPlace needs. A repeated scene name, an
// event naming an unknown scene, or a group whose names would have to change makes the structure
// unusable, and changes to that model then take the full pipeline.
PipelineIndexPtr workedOutIndex(const KesModel &model)
{
    auto structure = std::make_shared<KesModelPipelineStructure>();
    const KesSceneArray &scenes = model.scenes();
    const KesModelEventSourceArray &events = model.events();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (!structure->sceneByName.emplace(scenes[i]->name(), i).second) structure->usable = false;
    structure->eventsOfScene.resize(scenes.size());
    std::unordered_map<const KesModelEffectSource *, std::vector<std::size_t>> byEffect;
    for (std::size_t e = 0; e < events.size() && structure->usable; ++e) {
        const KesModelEventSource &event = *events[e];
        QStringList names{event.sceneName()};
        if (const KesModelEffectSourcePtr transition = event.transitionEffect()) names << transition->sourceSceneName() << transition->targetSceneName();
        for (const QString &name : names) {
            const auto found = structure->sceneByName.find(name);
            if (found == structure->sceneByName.end()) {
                structure->usable = false;
                break;
            }
            std::vector<std::size_t> &list = structure->eventsOfScene[found->second];
            // Events are visited in order, so a repeat can sit only at the back. Event 4 on scene
            // A with a transition from A to B names A twice, yet is listed once under A and once
            // under B.
            if (list.empty() || list.back() != e) list.push_back(e);
        }
        if (const KesModelEffectSourcePtr effect = event.effect()) byEffect[effect.get()].push_back(e);
    }
    // An effect with a single holder cannot be left half updated, so just those held by several
    // events are kept.
    for (auto &[effect, holders] : byEffect)
        if (holders.size() > 1) structure->sharedEffects.emplace(effect, std::move(holders));
    auto index = std::make_shared<PipelineIndex>();
    index->groupsOfOneSize = true;
    if (structure->usable) {
        std::unordered_map<const KesScene *, std::size_t> position;
        for (std::size_t i = 0; i < scenes.size(); ++i) position.emplace(scenes[i].get(), i);
        const KesModel::SceneGroups groups = KesModel::sceneTransitionGroupsForScenes(scenes, events);
        structure->groupOfScene.resize(scenes.size());
        for (const KesModel::SceneGroup &group : groups) {
            std::vector<std::size_t> members;
            for (const KesScenePtr &scene : group) {
                // Relies on the groups holding the very instances passed in; at would throw for
                // another instance of the same scene.
                members.push_back(position.at(scene.get()));
                // The group is added after this loop, so the present count is the index it will
                // get.
                structure->groupOfScene[members.back()] = structure->groups.size();
            }
            structure->groups.push_back(std::move(members));
            if (!oneSize(group)) index->groupsOfOneSize = false;
        }
        // An empty answer means that nobody needs renaming. Otherwise the full pipeline has to do
        // it, as the short cut keeps names as they are.
        if (!KesSceneDiff::newSceneNamesForMakingSymbolPathPrefixesConsistentInGroups(groups, {}).empty()) structure->usable = false;
    }
    index->anySymbolLayer = std::any_of(scenes.begin(), scenes.end(), [](const KesScenePtr &scene) { return scene->holdsSymbolLayer(); });
    index->structure = std::move(structure);
    return PipelineIndexPtr(std::move(index));
}

// Returns nothing whenever it cannot be sure of matching the full pipeline, and the caller then
// runs that instead. To qualify, the model must come from the pipeline, the events must be the
// same objects, and a replaced scene must keep its place, ID and name and hold no symbol layer. It
// then updates the events that name a changed scene and sizes the groups of the changed scenes,
// leaving the rest alone.
std::optional<InPlaceChange> changeInPlace(const KesModel &model, const KesSceneArray &scenes, const KesModelEventSourceArray &events)
{
    using SceneGroup = KesModel::SceneGroup;
    using SceneReplacements = KesModel::SceneReplacements;
    const std::optional<PipelineIndexPtr> known = pipelineModels().find(model);
    if (!known) return std::nullopt;
    const KesSceneArray &oldScenes = model.scenes();
    const KesModelEventSourceArray &oldEvents = model.events();
    if (scenes.size() != oldScenes.size() || events.size() != oldEvents.size()) return std::nullopt;
    for (std::size_t e = 0; e < events.size(); ++e)
        if (events[e] != oldEvents[e]) return std::nullopt;
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i] == oldScenes[i]) continue;
        if (!scenes[i] || !sameIdentity(*scenes[i], *oldScenes[i]) || scenes[i]->name() != oldScenes[i]->name() || scenes[i]->holdsSymbolLayer())
            return std::nullopt;
        changed.push_back(i);
    }
    // This counted copy keeps the index alive for the references taken from it below, whatever
    // becomes of the memo's entry.
    PipelineIndexPtr indexHeld = *known;
    if (!indexHeld) {
        // Worked out from the old model and stored under it, so another change starting from the
        // same model finds it ready.
        indexHeld = workedOutIndex(model);
        pipelineModels().store(model, indexHeld);
    }
    const PipelineIndex &index = *indexHeld;
    const KesModelPipelineStructure &structure = *index.structure;
    // Groups have to be of one size beforehand because just those of the changed scenes are looked
    // at later; a mismatch elsewhere would go unnoticed.
    if (!structure.usable || index.anySymbolLayer || !index.groupsOfOneSize) return std::nullopt;
    // Comes after the tests above, since the full pipeline might still rename or resize something
    // when handed the same scenes.
    if (changed.empty()) return InPlaceChange{{}, nullptr, true};

    // The events that name a changed scene, and every scene they name.
    std::vector<std::size_t> touched;
    for (std::size_t i : changed) touched.insert(touched.end(), structure.eventsOfScene[i].begin(), structure.eventsOfScene[i].end());
    // An event naming two changed scenes was added twice, and the binary search below needs sorted
    // input. Lists 1, 3 and 0, 3 join as 1, 3, 0, 3 and become 0, 1, 3.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    std::vector<std::size_t> named = changed;
    for (std::size_t e : touched) {
        // An effect shared with an event left alone would take its update from whichever comes first.
        if (const KesModelEffectSourcePtr effect = oldEvents[e]->effect()) {
            const auto shared = structure.sharedEffects.find(effect.get());
            if (shared != structure.sharedEffects.end())
                for (std::size_t holder : shared->second)
                    if (!std::binary_search(touched.begin(), touched.end(), holder)) return std::nullopt;
        }
        QStringList names{oldEvents[e]->sceneName()};
        if (const KesModelEffectSourcePtr transition = oldEvents[e]->transitionEffect()) names << transition->sourceSceneName() << transition->targetSceneName();
        // The lookup cannot miss, because a usable structure has found every name that these
        // events carry.
        for (const QString &name : names) named.push_back(structure.sceneByName.at(name));
    }
    // Puts the scenes back into document order, once each. The old and new lists built from these
    // indexes then pair up position by position.
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    KesSceneArray namedOld, namedNew;
    for (std::size_t i : named) {
        namedOld.push_back(oldScenes[i]);
        namedNew.push_back(scenes[i]);
    }
    // Every name and layer those events ask for is one of these scenes.
    const KesSceneDiffPtr sceneDiff = KesSceneDiff::diffFromOldScenes(namedOld, namedNew);

    KesModel::Parts parts;
    parts.redovovID = model.redovovID();
    parts.scenes = scenes;
    parts.events = oldEvents;
    // One object serves the whole loop, because events that share an effect must go on sharing it
    // after the update: equal transitions held as separate objects fail
    // validateTransitionEffectsOfEvents.
    KesSharedUpdatedEffects sharedUpdates;
    KesModelEventSourceArray touchedOld, touchedNew;
    bool eventsChanged = false;
    for (std::size_t e : touched) {
        const KesModelEventSourcePtr &event = oldEvents[e];
        KesModelEventSourcePtr updated = event->updatingForSceneDiff(*sceneDiff, sharedUpdates);
        // An event that does not survive the update would shift the positions the index is built
        // on, so the full pipeline takes over.
        if (!updated) return std::nullopt;
        if (updated != event) {
            // The stored groups hold only while the links do. A new scene name, a new target, or a
            // transition gained or lost gives the short cut up; the negations compare whether one
            // exists before and after.
            const KesModelEffectSourcePtr before = event->transitionEffect(), after = updated->transitionEffect();
            if (updated->sceneName() != event->sceneName() || !before != !after || (before && after->targetSceneName() != before->targetSceneName()))
                return std::nullopt;
            eventsChanged = true;
            parts.events[e] = updated;
        }
        touchedOld.push_back(event);
        touchedNew.push_back(std::move(updated));
    }
    // The result is built by the constructor without checks, so changed events are validated here.
    // Unchanged ones are the objects the old model already held.
    if (eventsChanged) KesModel::validateTransitionEffectsOfEvents(parts.events);
    if (!model.selectedEvents().empty() || model.editedEvent()) {
        const auto eventDiff = KesEventDiff::diffFromOldEvents(touchedOld, touchedNew);
        parts.selectedEvents = eventDiff->updateSelectedEvents(model.selectedEvents());
        parts.editedEvent = eventDiff->updateEditedEvent(model.editedEvent());
    }

    // Finds the replacement by position, which works because both lists have the same scenes in
    // the same places. A scene that was not replaced comes back as it is.
    const auto newSceneFor = [&](const KesScenePtr &scene) -> KesScenePtr {
        for (std::size_t i : changed)
            if (oldScenes[i] == scene) return scenes[i];
        return scene;
    };
    if (!model.selectedScenes().empty())
        for (const KesObjectPtr &object : setOf(model.selectedScenes())->allObjects())
            if (auto scene = kes_cast<KesScene>(object)) parts.selectedScenes.push_back(newSceneFor(scene));
    parts.editedScene = model.editedScene() ? newSceneFor(model.editedScene()) : nullptr;

    // One size per group, for the groups of the changed scenes: the others are of one size already.
    std::vector<std::size_t> groupIndexes;
    // Two changed scenes can belong to one group, so repeated group numbers are dropped and the
    // group is sized once.
    for (std::size_t i : changed) groupIndexes.push_back(structure.groupOfScene[i]);
    std::sort(groupIndexes.begin(), groupIndexes.end());
    groupIndexes.erase(std::unique(groupIndexes.begin(), groupIndexes.end()), groupIndexes.end());
    auto handed = std::make_shared<PipelineIndex>();
    handed->groupsOfOneSize = true;
    for (std::size_t g : groupIndexes) {
        SceneGroup group, oldGroup;
        for (std::size_t i : structure.groups[g]) {
            group.push_back(scenes[i]);
            oldGroup.push_back(oldScenes[i]);
        }
        // The sizing step looks old scenes up by the IDs of the group's members, so the old scenes
        // of this group are enough.
        const SceneReplacements replacements = KesModel::replacementScenesToEnsureConsistentDimensionsInTransitionGroups({group}, parts.scenes, parts.events, oldGroup);
        if (!replacements.empty()) {
            const auto replace = [&](KesScenePtr &scene) {
                const auto it = replacements.find(scene.get());
                if (it != replacements.end()) scene = it->second;
            };
            for (std::size_t i : structure.groups[g]) replace(parts.scenes[i]);
            for (KesScenePtr &scene : parts.selectedScenes) replace(scene);
            if (parts.editedScene) replace(parts.editedScene);
            // The local group is swapped as well, so that the size test below sees the scenes
            // after resizing.
            for (KesScenePtr &scene : group) replace(scene);
        }
        // Tested on the outcome and not assumed. If a group still differs in size, the flag sends
        // the next change of the new model through the full pipeline.
        if (!oneSize(group)) handed->groupsOfOneSize = false;
    }
    // Resized scenes and changed events keep every link, but the shared
    // effects are other objects now: the next model works its index out anew.
    if (!eventsChanged) {
        // Names, places and links are unchanged, so the new model shares the structure instead of
        // working it out again. The old model held no symbol layer and the replaced scenes were
        // tested for one, hence the false below.
        handed->structure = index.structure;
        handed->anySymbolLayer = false;
    } else {
        handed.reset();
    }
    return InPlaceChange{std::move(parts), std::move(handed), false};
}

} // namespace

// ---- mapping

KesModelPtr KesModel::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    KesSceneArray scenes;
    scenes.reserve(m_parts.scenes.size());
    for (const KesScenePtr &scene : m_parts.scenes) {
        // A pruned scene is kept as it is: neither the scene nor what it contains reaches the
        // mapping.
        if (prune(scene)) {
            scenes.push_back(scene);
            continue;
        }
        // Works from the inside out: the contents are mapped first, then the mapping sees the
        // rebuilt scene together with the original and may return a different scene, but nothing
        // other than a scene.
        const KesScenePtr inner = scene->replacingObjectsByTransitiveMapping(mapping, prune);
        const KesObjectPtr mapped = mapping(inner, scene);
        auto mappedScene = kes_cast<KesScene>(mapped);
        KES_ASSERT(mappedScene != nullptr, "A scene must be mapped to a scene (is %@)", mapped ? mapped->className() : QStringLiteral("nil"));
        scenes.push_back(std::move(mappedScene));
    }
    // Goes through the pipeline, so a mapping that changes names or sizes still ends with events
    // and groups brought into line.
    return replacingScenes(scenes, m_parts.events);
}

// When transitive, the mapping descends through scenes and layers and prunes objects of other
// kinds. When not, it prunes everything but this model's own scenes, so their contents stay
// untouched.
KesModelPtr KesModel::replacingScenesByMapping(const KesTransitiveMapping &mapping, bool transitive) const
{
    if (transitive)
        return replacingObjectsByTransitiveMapping(mapping, [](const KesObjectPtr &object) {
            return !kes_isKind<KesLayer>(object.get()) && !kes_isKind<KesScene>(object.get());
        });
    // Plain addresses are enough, as this model keeps its scenes alive for the length of the call.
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
    // The mapping stops at the scenes, and each scene then reuses resources in its own contents.
    // Capturing resources by reference works because the mapping has finished by the time this
    // returns.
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
    // The scenes define the namespace in which the events are validated next, so these two steps
    // cannot change places.
    validator.defineNamespace([&] { validator.validateChildren(objectsOf(m_parts.scenes), objectsOf(m_parts.selectedScenes), m_parts.editedScene); });
    validator.usingNamespace(me(), [&] {
        validator.validateChildren(objectsOf(m_parts.events), objectsOf(m_parts.selectedEvents), m_parts.editedEvent);
    });
    // The count is tested first, so front is not called on an empty list.
    if (m_parts.scenes.size() == 1 && kes_isKind<KesSceneTransition>(m_parts.scenes.front().get()))
        validator.require(m_parts.editedScene == m_parts.scenes.front(), QStringLiteral("KesSceneTransition should always be edited."));
    // The pipeline steps over a missing effect without complaint, so an event lacking one is
    // reported here.
    for (const KesModelEventSourcePtr &event : m_parts.events)
        validator.require(event->effect() != nullptr, QStringLiteral("Placing events without effects into KesModel is disallowed."));
    // The same rule is asserted in replacingSelectedScenes, but a model built straight from parts
    // does not pass through there.
    validator.require(m_parts.selectedScenes.empty() || m_parts.selectedEvents.empty(),
                      QStringLiteral("KesModel should have either scenes or events selected - never both."));
}
