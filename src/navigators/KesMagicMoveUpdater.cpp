#include "navigators/KesMagicMoveUpdater.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "interaction/KesMagicMoveSceneDiffUpdater.h"
#include "interaction/KesMagicMove_Build.h"
#include "navigators/KesTransitionModelMixer.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <array>
#include <cmath>
#include <memory>

namespace {
const QString kOpacity = QStringLiteral("opacity");
constexpr double kIntervalTolerance = 1e-5;

KesLayerArray layersOf(const KesScenePtr &scene) { return scene ? scene->allTransitiveLayers() : KesLayerArray{}; }

// Whether two scenes hold the same layers (by identity) under the same
// names in the same order, as after an edit of attribute values: their
// layer diff renames nobody, so the key a layer had is its key now.
bool sameLayersUnderSameNames(const KesLayerArray &oldLayers, const KesLayerArray &newLayers)
{
    if (oldLayers.size() != newLayers.size()) return false;
    for (std::size_t i = 0; i < oldLayers.size(); ++i) {
        const KesLayer &a = *oldLayers[i], &b = *newLayers[i];
        if (&a == &b) continue;
        if (!KesIsEqual(a.redovovID(), b.redovovID()) || a.name() != b.name()) return false;
    }
    return true;
}

// Whether two layer trees give the same magic keys: the keys are made from
// the layers' names and equality keys (name and kind) and their nesting
// alone.
bool sameMagicKeyLayout(const KesLayer &a, const KesLayer &b)
{
    if (&a == &b) return true;
    if (a.name() != b.name() || a.equalityKey() != b.equalityKey()) return false;
    const KesLayerArray &as = a.sublayers(), &bs = b.sublayers();
    if (as.size() != bs.size()) return false;
    for (std::size_t i = 0; i < as.size(); ++i)
        if (!sameMagicKeyLayout(*as[i], *bs[i])) return false;
    return true;
}

bool sameMagicKeyLayout(const KesScenePtr &a, const KesScenePtr &b)
{
    if (a == b) return true;
    return a && b && a->rootLayer() && b->rootLayer() && sameMagicKeyLayout(*a->rootLayer(), *b->rootLayer());
}

// The layer diff between two versions of a scene, or nil where it could only
// answer each name with itself.
std::shared_ptr<const KesLayerDiff> layerDiffOf(const KesScenePtr &oldScene, const KesScenePtr &newScene)
{
    if (oldScene == newScene) return nullptr;
    KesLayerArray oldLayers = layersOf(oldScene), newLayers = layersOf(newScene);
    if (sameLayersUnderSameNames(oldLayers, newLayers)) return nullptr;
    return KesLayerDiff::diffFromOldLayers(std::move(oldLayers), std::move(newLayers));
}
} // namespace

namespace {
// The keys gathered last for a few pairs of scenes, per thread: an edit's
// new scenes are the next edit's old ones, so an update of a magic move
// gathers the keys of one pair, not two. The scenes are held weakly (an
// entry whose scene is gone matches nothing) and the entries are few.
struct GatheredKeys {
    const KesScene *source = nullptr, *target = nullptr;
    std::weak_ptr<const KesScene> sourceHeld, targetHeld;
    KesMagicMoveUpdater::LayerNames names;
};

std::array<GatheredKeys, 64> &gatheredKeys()
{
    thread_local std::array<GatheredKeys, 64> entries;
    return entries;
}

const KesMagicMoveUpdater::LayerNames *gatheredKeysFor(const KesScenePtr &source, const KesScenePtr &target)
{
    for (const GatheredKeys &entry : gatheredKeys())
        if (entry.source == source.get() && entry.target == target.get() && entry.sourceHeld.lock() == source && entry.targetHeld.lock() == target)
            return &entry.names;
    return nullptr;
}

void rememberGatheredKeys(const KesScenePtr &source, const KesScenePtr &target, const KesMagicMoveUpdater::LayerNames &names)
{
    if (!source || !target || gatheredKeysFor(source, target)) return;
    thread_local std::size_t next = 0;
    GatheredKeys &entry = gatheredKeys()[next++ % gatheredKeys().size()];
    entry = GatheredKeys{source.get(), target.get(), source, target, names};
}
} // namespace

namespace {
// Whether a table (the builds, or the animation groups) holds exactly one
// entry per key of the names, in the order the updater would make them
// (build-ins, build-outs, rebuilds), each value of the kind it would keep.
template <class Value>
bool holdsEntriesInOrder(const ns::DictionaryPtr &table, const KesMagicMoveUpdater::LayerNames &names)
{
    if (!table) return false;
    const std::pair<const QStringList *, KesBuildKind> runs[] = {
        {&names.buildIn.ordered, KesBuildKind_BuildIn}, {&names.buildOut.ordered, KesBuildKind_BuildOut}, {&names.rebuild.ordered, KesBuildKind_Rebuild}};
    std::size_t expected = 0;
    for (const auto &[ordered, kind] : runs) expected += static_cast<std::size_t>(ordered->size());
    if (table->count() != expected) return false;
    std::size_t run = 0;
    qsizetype index = 0;
    bool holds = true;
    table->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
        if (!holds) return;
        while (run < 3 && index >= runs[run].first->size()) {
            ++run;
            index = 0;
        }
        const auto *layerKey = dynamic_cast<const KesMagicMoveLayerKey *>(key.get());
        holds = run < 3 && layerKey && layerKey->buildKind() == runs[run].second && layerKey->layerName() == (*runs[run].first)[index] &&
                dynamic_cast<const Value *>(value.get());
        ++index;
    });
    return holds;
}
} // namespace

KesEffectTransition_MagicMovePtr KesMagicMoveUpdater::updatedMagicMove(const KesEffectTransition_MagicMovePtr &magicMove, const KesSceneDiff &sceneDiff)
{
    KesMagicMoveUpdater updater(magicMove, sceneDiff);
    return updater.buildNewMagicMove();
}

KesMagicMoveUpdater::KesMagicMoveUpdater(const KesEffectTransition_MagicMovePtr &magicMove, const KesSceneDiff &sceneDiff)
    : m_isMagicMoveNewlyCreated(magicMove->builds()->isEmpty()),
      m_oldMagicMove(magicMove),
      m_defaultTimeIntervalProvider(magicMove->defaultTimeIntervalProvider()),
      m_sceneDiff(sceneDiff)
{
}

KesEffectTransition_MagicMovePtr KesMagicMoveUpdater::buildNewMagicMove()
{
    if (!findAllParticipatingScenes()) return nullptr;
    gatherOldMagicKeys();
    // Scenes that keep their layers' names, kinds and nesting give the keys they gave.
    const bool keysUnchanged = sameMagicKeyLayout(m_oldSourceScene, m_newSourceScene) && sameMagicKeyLayout(m_oldTargetScene, m_newTargetScene);
    if (keysUnchanged) {
        m_new = m_old;
        rememberGatheredKeys(m_newSourceScene, m_newTargetScene, m_new);
    } else {
        gatherNewMagicKeys();
    }
    // Scenes that keep their layers' keys and names leave every key its old
    // builds and group (a new magic move aside, which takes default fades):
    // when the old tables hold just those, in order, they are the answer.
    const bool keysStand = !m_isMagicMoveNewlyCreated && !m_sourceLayerDiff && !m_targetLayerDiff && keysUnchanged &&
                           holdsEntriesInOrder<ns::Dictionary>(m_oldMagicMove->builds(), m_new) &&
                           holdsEntriesInOrder<KesAnimationGroup>(m_oldMagicMove->layerAnimationGroups(), m_new);
    const ns::DictionaryPtr builds = keysStand ? m_oldMagicMove->builds() : constructNewBuildsForAllNewLayers();
    const ns::DictionaryPtr groups = keysStand ? m_oldMagicMove->layerAnimationGroups() : constructNewAnimationGroups();
    // The transition keeps its length when all its builds go.
    return m_oldMagicMove->replacingBuilds(builds, groups, m_newSourceScene->name(), m_newTargetScene->name())
        ->replacingDefaultTransitionInterval(m_oldMagicMove->calculateTimeInterval());
}

bool KesMagicMoveUpdater::findAllParticipatingScenes()
{
    const std::optional<QString> sourceName = m_sceneDiff.updateSourceSceneReferenceOfTransition(*m_oldMagicMove);
    if (!sourceName) return false;
    const std::optional<QString> targetName = m_sceneDiff.updateTargetSceneReferenceOfTransition(*m_oldMagicMove);
    if (!targetName) return false;
    m_newSourceScene = kes_cast<KesScene>(m_sceneDiff.newObjectForNewName(*sourceName));
    m_newTargetScene = kes_cast<KesScene>(m_sceneDiff.newObjectForNewName(*targetName));
    if (!m_newSourceScene || !m_newTargetScene) return false;
    // A scene the diff did not know before counts as unchanged.
    m_oldSourceScene = kes_cast<KesScene>(m_sceneDiff.oldObjectForOldName(m_oldMagicMove->sourceSceneName()));
    if (!m_oldSourceScene) m_oldSourceScene = m_newSourceScene;
    m_oldTargetScene = kes_cast<KesScene>(m_sceneDiff.oldObjectForOldName(m_oldMagicMove->targetSceneName()));
    if (!m_oldTargetScene) m_oldTargetScene = m_newTargetScene;
    // An edit mostly changes values: the scenes keep their layers and names,
    // and the diffs would only answer each name with itself.
    m_sourceLayerDiff = layerDiffOf(m_oldSourceScene, m_newSourceScene);
    m_targetLayerDiff = layerDiffOf(m_oldTargetScene, m_newTargetScene);
    return true;
}


KesMagicMoveUpdater::LayerNames KesMagicMoveUpdater::gatherMagicKeys(const KesScenePtr &source, const KesScenePtr &target)
{
    if (const LayerNames *known = gatheredKeysFor(source, target)) return *known;
    KesMagicMoveLayerKeyArray buildIn, buildOut, rebuild;
    ns::SetPtr fades;
    KesTransitionModelMixer::getMagicMoveKeysOfBuildInLayers(&buildIn, &buildOut, &rebuild, &fades, {source->rootLayer()}, {target->rootLayer()});
    LayerNames names;
    for (const KesMagicMoveLayerKeyPtr &key : buildIn) names.buildIn.insert(key->layerName());
    for (const KesMagicMoveLayerKeyPtr &key : buildOut) names.buildOut.insert(key->layerName());
    for (const KesMagicMoveLayerKeyPtr &key : rebuild) names.rebuild.insert(key->layerName());
    fades->forEach([&](const KesObjectPtr &key) { names.autoFade.insert(static_cast<const KesMagicMoveLayerKey &>(*key).layerName()); });
    rememberGatheredKeys(source, target, names);
    return names;
}

void KesMagicMoveUpdater::gatherOldMagicKeys() { m_old = gatherMagicKeys(m_oldSourceScene, m_oldTargetScene); }

void KesMagicMoveUpdater::gatherNewMagicKeys() { m_new = gatherMagicKeys(m_newSourceScene, m_newTargetScene); }

ns::DictionaryPtr KesMagicMoveUpdater::constructNewBuildsForAllNewLayers() const
{
    auto builds = ns::MutableDictionary::dictionary();
    const auto add = [&](const QString &name, KesBuildKind kind) {
        const KesMagicMoveLayerKeyPtr key = KesMagicMoveLayerKey::keyWithLayerName(name, kind);
        ns::DictionaryPtr answer = kind == KesBuildKind_Rebuild ? buildsForRebuildLayerMagicKey(*key) : buildsForBuildInOrBuildOutForMagicKey(*key);
        builds->setObject(answer ? answer : ns::Dictionary::dictionary(), key);
    };
    for (const QString &name : m_new.buildIn.ordered) add(name, KesBuildKind_BuildIn);
    for (const QString &name : m_new.buildOut.ordered) add(name, KesBuildKind_BuildOut);
    for (const QString &name : m_new.rebuild.ordered) add(name, KesBuildKind_Rebuild);
    return builds;
}

ns::DictionaryPtr KesMagicMoveUpdater::constructNewAnimationGroups() const
{
    auto groups = ns::MutableDictionary::dictionary();
    const auto add = [&](const QString &name, KesBuildKind kind) {
        const KesMagicMoveLayerKeyPtr key = KesMagicMoveLayerKey::keyWithLayerName(name, kind);
        groups->setObject(findOrCreateAnimationGroupForMagicKey(*key), key);
    };
    for (const QString &name : m_new.buildIn.ordered) add(name, KesBuildKind_BuildIn);
    for (const QString &name : m_new.buildOut.ordered) add(name, KesBuildKind_BuildOut);
    for (const QString &name : m_new.rebuild.ordered) add(name, KesBuildKind_Rebuild);
    return groups;
}

ns::DictionaryPtr KesMagicMoveUpdater::buildsForBuildInOrBuildOutForMagicKey(const KesMagicMoveLayerKey &key) const
{
    // A renamed layer is judged under the name it had: a build layer renamed
    // in both scenes keeps its edited builds, as its timeline row does.
    const QString oldName = oldMagicKeyForNewMagicKey(key)->layerName();
    const bool wasBuild = key.buildKind() == KesBuildKind_BuildIn ? m_old.buildIn.contains(oldName) : m_old.buildOut.contains(oldName);
    const bool autoNow = m_new.autoFade.contains(key.layerName());
    const bool wasAuto = m_old.autoFade.contains(oldName);
    if (!wasBuild) return autoNow ? createAutoFadeBuildsForMagicKey(key) : nullptr;
    const ns::DictionaryPtr old = oldBuildsForMagicKey(key);
    if (wasAuto) {
        if (autoNow) return m_isMagicMoveNewlyCreated ? createAutoFadeBuildsForMagicKey(key) : old;
        return containsOnlyAutoFadeBuild(old, key) ? nullptr : old;
    }
    if (old && !old->isEmpty()) return old;
    return autoNow ? createAutoFadeBuildsForMagicKey(key) : nullptr;
}

ns::DictionaryPtr KesMagicMoveUpdater::buildsForRebuildLayerMagicKey(const KesMagicMoveLayerKey &key) const
{
    const QString oldName = oldMagicKeyForNewMagicKey(key)->layerName();
    return m_old.rebuild.contains(oldName) ? oldBuildsForMagicKey(key) : nullptr;
}

bool KesMagicMoveUpdater::containsOnlyAutoFadeBuild(const ns::DictionaryPtr &builds, const KesMagicMoveLayerKey &forMagicKey) const
{
    if (!builds || builds->count() != 1) return false;
    const KesObjectPtr build = builds->objectForKey(kOpacity);
    if (!build) return false;
    const KesMagicMove_Build *base = nullptr;
    KesValuePtr ownValue;
    if (forMagicKey.buildKind() == KesBuildKind_BuildIn) {
        KES_ASSERT(kes_isKind<KesMagicMove_BuildIn>(build.get()), "Object must be of class %@ (is class %@). %@", QStringLiteral("KesMagicMove_BuildIn"),
                   build->className(), QStringLiteral("We should only find build-ins here."));
        const auto &buildIn = dynamic_cast<const KesMagicMove_BuildIn &>(*build);
        base = &buildIn;
        ownValue = buildIn.startValue();
    } else {
        KES_ASSERT(kes_isKind<KesMagicMove_BuildOut>(build.get()), "Object must be of class %@ (is class %@). %@",
                   QStringLiteral("KesMagicMove_BuildOut"), build->className(), QStringLiteral("We should only find build-outs here."));
        const auto &buildOut = dynamic_cast<const KesMagicMove_BuildOut &>(*build);
        base = &buildOut;
        ownValue = buildOut.endValue();
    }
    if (!ownValue || !ownValue->isEqualForAnimationTo(KesNumber::zero().get())) return false;
    const KesTimingFunctionPtr &function = base->buildParts().timingFunction;
    if (!function || !function->isEqual(KesTimingFunction_EaseInEaseOut::timingFunction().get())) return false;
    const KesTimeInterval interval = base->buildParts().timeInterval;
    const KesTimeInterval proposed = m_defaultTimeIntervalProvider.defaultTimeIntervalForMagicMoveKey(forMagicKey);
    return std::fabs(interval.min - proposed.min) <= kIntervalTolerance && std::fabs(interval.max - proposed.max) <= kIntervalTolerance;
}

ns::DictionaryPtr KesMagicMoveUpdater::createAutoFadeBuildsForMagicKey(const KesMagicMoveLayerKey &key) const
{
    const KesTimeInterval interval = m_defaultTimeIntervalProvider.defaultTimeIntervalForMagicMoveKey(key);
    const KesTimingFunctionPtr function = KesTimingFunction_EaseInEaseOut::timingFunction();
    KesObjectPtr build;
    if (key.buildKind() == KesBuildKind_BuildIn)
        build = KesMagicMove_BuildIn::buildWithTimingFunction(function, KesNumber::zero(), interval, 0, false);
    else
        build = KesMagicMove_BuildOut::buildWithTimingFunction(function, KesNumber::zero(), interval, 0, false);
    auto builds = ns::MutableDictionary::dictionary();
    builds->setObject(build, kOpacity);
    return builds;
}

ns::DictionaryPtr KesMagicMoveUpdater::oldBuildsForMagicKey(const KesMagicMoveLayerKey &key) const
{
    const KesMagicMoveLayerKeyPtr oldKey = oldMagicKeyForNewMagicKey(key);
    return kes_cast<ns::Dictionary>(m_oldMagicMove->builds()->objectForKey(oldKey.get()));
}

KesMagicMoveLayerKeyPtr KesMagicMoveUpdater::oldMagicKeyForNewMagicKey(const KesMagicMoveLayerKey &key) const
{
    const std::shared_ptr<const KesLayerDiff> &diff = key.buildKind() == KesBuildKind_BuildOut ? m_sourceLayerDiff : m_targetLayerDiff;
    const std::optional<QString> oldName = diff ? diff->oldNameForNewName(key.layerName()) : std::nullopt;
    return KesMagicMoveLayerKey::keyWithLayerName(oldName ? *oldName : key.layerName(), key.buildKind());
}

KesAnimationGroupPtr KesMagicMoveUpdater::findOrCreateAnimationGroupForMagicKey(const KesMagicMoveLayerKey &key) const
{
    const KesMagicMoveLayerKeyPtr oldKey = oldMagicKeyForNewMagicKey(key);
    if (auto group = kes_cast<KesAnimationGroup>(m_oldMagicMove->layerAnimationGroups()->objectForKey(oldKey.get()))) return group;
    return KesAnimationGroup::animationGroupWithSelection(0, false, key.buildKind());
}

namespace {
class NavigatorsSceneDiffUpdater final : public KesMagicMoveSceneDiffUpdater {
public:
    KesEffectTransition_MagicMovePtr updatingForSceneDiff(const KesEffectTransition_MagicMovePtr &magicMove, const KesSceneDiff &diff) const override
    {
        return KesMagicMoveUpdater::updatedMagicMove(magicMove, diff);
    }
};
} // namespace

void KesInstallMagicMoveUpdater() { KesInstalled<KesMagicMoveSceneDiffUpdater>::install(std::make_shared<NavigatorsSceneDiffUpdater>()); }
