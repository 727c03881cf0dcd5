#pragma once
// The diff of two lists of scenes: scenes pair by logical identity, are
// named by their names and renamed through replacingName. Scenes are referred
// to by name from many places (every event belongs to a scene by name, a
// transition names its source and target scenes), so the diff carries every
// scene and layer rename to those references, and keeps the names of the
// scenes of one transition group under one path prefix.
//
// The three-way merge of versions may attach reference dictionaries so that
// references resolve by identity; without them references resolve by name.
// They are set once, before the diff is used.

#include "model/KesDiff.h"
#include "model/KesLayerDiff.h"
#include "model/KesModelEventSource.h"
#include "model/KesScene.h"

#include <unordered_map>
#include <utility>
#include <vector>

class KesEventDiff;
class KesSceneDiff;
using KesSceneDiffPtr = std::shared_ptr<const KesSceneDiff>;

class KesSceneDiff final : public KesDiff {
public:
    using SceneGroups = std::vector<KesSceneArray>;
    // Scene (by identity) -> a name for it, in order.
    using SceneNames = std::vector<std::pair<KesScenePtr, QString>>;

    static KesSceneDiffPtr diffFromOldScenes(const KesSceneArray &oldScenes, const KesSceneArray &newScenes);

    QString className() const override { return QStringLiteral("KesSceneDiff"); }
    QString loggingTypeName() const override { return QStringLiteral("Scene"); }
    std::optional<QString> nameOfObject(const KesObjectPtr &object) const override;
    KesObjectPtr objectByRenamingTo(const KesObjectPtr &object, const QString &name) const override;
    KesObjectPtr IDOfObject(const KesObjectPtr &object) const override;
    // YES unless the old scene is structurally equivalent to the new one.
    bool didChangeStructurallyFromOldObject(const KesObjectPtr &oldObject, const KesObjectPtr &newObject) const override;

    KesSceneArray oldScenes() const;
    KesSceneArray newScenes() const;

    // ---- references by identity (from the merge of versions); nil unless set
    // An event's redovovID -> identifiers of the scenes it may belong to, in order of preference.
    ns::DictionaryPtr eventReferenceIDs() const { return m_eventReferenceIDs; }
    ns::DictionaryPtr causeReferenceIDs() const { return m_causeReferenceIDs; }
    ns::DictionaryPtr effectReferenceIDs() const { return m_effectReferenceIDs; }
    // A transition effect -> identifiers of the scenes of its source (target).
    ns::DictionaryPtr transitionReferenceSourceIDs() const { return m_transitionReferenceSourceIDs; }
    ns::DictionaryPtr transitionReferenceTargetIDs() const { return m_transitionReferenceTargetIDs; }
    void setEventReferenceIDs(ns::DictionaryPtr ids) const
    {
        m_eventReferenceIDs = std::move(ids);
        m_layerDiffs.clear();
    }
    void setCauseReferenceIDs(ns::DictionaryPtr ids) const
    {
        m_causeReferenceIDs = std::move(ids);
        m_layerDiffs.clear();
    }
    void setEffectReferenceIDs(ns::DictionaryPtr ids) const
    {
        m_effectReferenceIDs = std::move(ids);
        m_layerDiffs.clear();
    }
    void setTransitionReferenceSourceIDs(ns::DictionaryPtr ids) const { m_transitionReferenceSourceIDs = std::move(ids); }
    void setTransitionReferenceTargetIDs(ns::DictionaryPtr ids) const { m_transitionReferenceTargetIDs = std::move(ids); }

    // ---- events
    // Every new event brought up to date through this diff (events that
    // shared an effect keep sharing its update); events that no longer
    // resolve are dropped. The diff from the old events to the kept ones.
    std::shared_ptr<const KesEventDiff> updateOldEvents(const KesModelEventSourceArray &oldEvents,
                                                        const KesModelEventSourceArray &newEvents) const;
    // The name of the event's scene in the new list; nothing when it is gone.
    std::optional<QString> updateSceneReferenceOfEvent(const KesModelEventSource &event) const;
    KesScenePtr oldSceneForEvent(const KesModelEventSource &event) const;
    KesScenePtr newSceneForEvent(const KesModelEventSource &event) const;
    // The layers of the event's scene, old against new (empty without a new scene).
    std::shared_ptr<const KesLayerDiff> layerDiffForEvent(const KesModelEventSource &event) const;
    std::optional<QString> updateSourceSceneReferenceOfTransition(const KesModelEffectSource &transition) const;
    std::optional<QString> updateTargetSceneReferenceOfTransition(const KesModelEffectSource &transition) const;

    // ---- consistent names in transition groups
    // The part of the name up to and including its last "/" or "."; empty without either.
    static QString pathPrefixFromSceneName(const QString &name);
    // Per group with more than one prefix: every scene under one prefix (that
    // of the first scene with a preferred name, else the most common, the
    // first in the group's order on a tie), its leaf kept.
    static SceneNames newSceneNamesForMakingSymbolPathPrefixesConsistentInGroups(const SceneGroups &groups, const SceneNames &preferredNames);
    // The renames made free: the other scenes' names are taken.
    static SceneNames newSceneRenamesFromRenames(const SceneNames &renames, const KesSceneArray &allScenes);
    // A diff from the same old scenes to new scenes whose names share one
    // prefix per group (a scene the user renamed decides it); the receiver
    // when no name changes.
    KesSceneDiffPtr sceneDiffByUpdatingSceneNamesToMakeThemConsistentInGroups(const SceneGroups &groups) const;

    // ---- symbol references
    // Scene identifier (its text) -> its transition group, as scenes of this
    // diff's new list: groups computed before scene names were made
    // consistent still find the renamed scenes.
    using GroupsByIDs = std::unordered_map<QString, std::shared_ptr<const KesSceneArray>>;
    GroupsByIDs groupsByIDs(const SceneGroups &groups) const;
    // A diff from the same old scenes to new scenes whose symbol layers name
    // their scenes by the scenes' new names and carry one argument per
    // parameter of the shown scene's group; the receiver when none changes.
    KesSceneDiffPtr sceneDiffByUpdatingSymbolReferencesAndValidatingArgumentsUsingTransitionGroups(const SceneGroups &groups) const;
    // The symbol's arguments brought up to its scene (one of this diff's new
    // scenes) and the other scenes of its group.
    KesSymbolPtr symbolWithUpdatedArguments(const KesSymbolPtr &symbol, const KesScenePtr &newScene, const GroupsByIDs &groups) const;
    // The value of an argument that follows the defaults, through nested
    // symbols; nil when it does not resolve (the caller keeps the current value).
    KesObjectPtr nestedValueOfArgument(const KesAttribute &argument, const QString &sceneName, const GroupsByIDs &groups) const;

private:
    KesScenePtr firstSceneForIDs(const ns::DictionaryPtr &references, const KesObject *key, bool inNewList) const;

    mutable ns::DictionaryPtr m_eventReferenceIDs, m_causeReferenceIDs, m_effectReferenceIDs, m_transitionReferenceSourceIDs,
        m_transitionReferenceTargetIDs;
    // The layer diff of each pair of old and new scene (by identity): every
    // event of a scene asks for the same one, and a document's events are
    // many more than its scenes. Both scenes are held, so the keys stay valid.
    struct SceneDiffPair {
        KesScenePtr oldScene, newScene;
        std::shared_ptr<const KesLayerDiff> diff;
    };
    mutable std::unordered_map<const KesScene *, std::vector<SceneDiffPair>> m_layerDiffs;
};
