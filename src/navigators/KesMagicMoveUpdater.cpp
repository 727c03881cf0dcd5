#include "navigators/KesMagicMoveUpdater.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "interaction/KesMagicMoveSceneDiffUpdater.h"
#include "interaction/KesMagicMove_Build.h"
#include "navigators/KesTransitionModelMixer.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <cmath>

namespace {
const QString kOpacity = QStringLiteral("opacity");
constexpr double kIntervalTolerance = 1e-5;

KesLayerArray layersOf(const KesScenePtr &scene) { return scene ? scene->allTransitiveLayers() : KesLayerArray{}; }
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
    gatherNewMagicKeys();
    const ns::DictionaryPtr builds = constructNewBuildsForAllNewLayers();
    const ns::DictionaryPtr groups = constructNewAnimationGroups();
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
    m_sourceLayerDiff = KesLayerDiff::diffFromOldLayers(layersOf(m_oldSourceScene), layersOf(m_newSourceScene));
    m_targetLayerDiff = KesLayerDiff::diffFromOldLayers(layersOf(m_oldTargetScene), layersOf(m_newTargetScene));
    return true;
}

KesMagicMoveUpdater::LayerNames KesMagicMoveUpdater::gatherMagicKeys(const KesScenePtr &source, const KesScenePtr &target)
{
    KesMagicMoveLayerKeyArray buildIn, buildOut, rebuild;
    ns::SetPtr fades;
    KesTransitionModelMixer::getMagicMoveKeysOfBuildInLayers(&buildIn, &buildOut, &rebuild, &fades, {source->rootLayer()}, {target->rootLayer()});
    LayerNames names;
    for (const KesMagicMoveLayerKeyPtr &key : buildIn) names.buildIn.insert(key->layerName());
    for (const KesMagicMoveLayerKeyPtr &key : buildOut) names.buildOut.insert(key->layerName());
    for (const KesMagicMoveLayerKeyPtr &key : rebuild) names.rebuild.insert(key->layerName());
    fades->forEach([&](const KesObjectPtr &key) { names.autoFade.insert(static_cast<const KesMagicMoveLayerKey &>(*key).layerName()); });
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
