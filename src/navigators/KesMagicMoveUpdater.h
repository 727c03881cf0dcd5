#pragma once
// Re-derives a magic move after its scenes changed (layers added, deleted,
// renamed or regrouped, scenes renamed or deleted): works out which layers
// build in, build out or rebuild before and after the change, carries over
// the builds and timeline rows that still apply (following renames through
// the layer diffs), gives the top layers that now appear or disappear a
// default fade, and answers the new transition, or nil when a scene is gone.
//
// A short-lived worker: one per update, its fields filled step by step.
// KesInstallMagicMoveUpdater makes every magic move's scene-diff update run
// through it.

#include "interaction/KesEffectTransition_MagicMove.h"
#include "model/KesLayerDiff.h"
#include "model/KesSceneDiff.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

class KesMagicMoveUpdater {
public:
    static KesEffectTransition_MagicMovePtr updatedMagicMove(const KesEffectTransition_MagicMovePtr &magicMove, const KesSceneDiff &sceneDiff);
    KesMagicMoveUpdater(const KesEffectTransition_MagicMovePtr &magicMove, const KesSceneDiff &sceneDiff);

    // nil when the source or the target scene is gone.
    KesEffectTransition_MagicMovePtr buildNewMagicMove();

    // ---- the steps, in the order buildNewMagicMove runs them
    bool findAllParticipatingScenes();
    void gatherOldMagicKeys();
    void gatherNewMagicKeys();
    // Layer key → (attribute name → build); every new key has an entry.
    ns::DictionaryPtr constructNewBuildsForAllNewLayers() const;
    // Layer key → timeline group; every new key has an entry.
    ns::DictionaryPtr constructNewAnimationGroups() const;

    // ---- helpers
    ns::DictionaryPtr buildsForBuildInOrBuildOutForMagicKey(const KesMagicMoveLayerKey &key) const;
    ns::DictionaryPtr buildsForRebuildLayerMagicKey(const KesMagicMoveLayerKey &key) const;
    bool containsOnlyAutoFadeBuild(const ns::DictionaryPtr &builds, const KesMagicMoveLayerKey &forMagicKey) const;
    ns::DictionaryPtr createAutoFadeBuildsForMagicKey(const KesMagicMoveLayerKey &key) const;
    ns::DictionaryPtr oldBuildsForMagicKey(const KesMagicMoveLayerKey &key) const;
    // The key the same layer had before the change (through the target's
    // layer diff, the source's for build-outs); the key itself otherwise.
    KesMagicMoveLayerKeyPtr oldMagicKeyForNewMagicKey(const KesMagicMoveLayerKey &key) const;
    KesAnimationGroupPtr findOrCreateAnimationGroupForMagicKey(const KesMagicMoveLayerKey &key) const;

    // ---- fields
    bool isMagicMoveNewlyCreated() const { return m_isMagicMoveNewlyCreated; }
    const KesEffectTransition_MagicMovePtr &oldMagicMove() const { return m_oldMagicMove; }
    const KesMagicMoveDefaultIntervalProvider &defaultTimeIntervalProvider() const { return m_defaultTimeIntervalProvider; }
    const KesSceneDiff &sceneDiff() const { return m_sceneDiff; }
    const std::shared_ptr<const KesLayerDiff> &sourceLayerDiff() const { return m_sourceLayerDiff; }
    const std::shared_ptr<const KesLayerDiff> &targetLayerDiff() const { return m_targetLayerDiff; }
    const KesScenePtr &oldSourceScene() const { return m_oldSourceScene; }
    const KesScenePtr &oldTargetScene() const { return m_oldTargetScene; }
    const KesScenePtr &newSourceScene() const { return m_newSourceScene; }
    const KesScenePtr &newTargetScene() const { return m_newTargetScene; }
    // Layer names in the order they were gathered, each once.
    struct NameSet {
        QStringList ordered;
        QSet<QString> members;
        void insert(const QString &name)
        {
            if (!members.contains(name)) {
                members.insert(name);
                ordered << name;
            }
        }
        bool contains(const QString &name) const { return members.contains(name); }
    };
    struct LayerNames {
        NameSet buildIn, buildOut, rebuild, autoFade;
    };
    const LayerNames &oldLayerNames() const { return m_old; }
    const LayerNames &newLayerNames() const { return m_new; }

private:
    static LayerNames gatherMagicKeys(const KesScenePtr &source, const KesScenePtr &target);

    bool m_isMagicMoveNewlyCreated;
    KesEffectTransition_MagicMovePtr m_oldMagicMove;
    KesMagicMoveDefaultIntervalProvider m_defaultTimeIntervalProvider;
    const KesSceneDiff &m_sceneDiff;
    std::shared_ptr<const KesLayerDiff> m_sourceLayerDiff, m_targetLayerDiff;
    KesScenePtr m_oldSourceScene, m_oldTargetScene, m_newSourceScene, m_newTargetScene;
    LayerNames m_old, m_new;
};

// Makes the magic moves' scene-diff updates re-derive them through the
// updater. Idempotent.
void KesInstallMagicMoveUpdater();
