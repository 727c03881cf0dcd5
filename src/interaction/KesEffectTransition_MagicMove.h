#pragma once
// The magic-move transition: layers both scenes hold are animated from their
// look in the source to their look in the target (rebuilds), layers only the
// target holds come in (build-ins) and layers only the source holds go out
// (build-outs). For each such layer and each of its animated attributes the
// effect stores one build with that change's timing, keyed by the layer's
// name and build kind; it also keeps the timeline state of each layer's row
// and of the four summary rows, and a default span used while it has no builds.
//
// The builds are a dictionary from KesMagicMoveLayerKey to a dictionary from
// attribute name to build; the layer groups a dictionary from layer key to
// KesAnimationGroup. Both are kept immutable, in insertion order.

#include "animation/KesMagicMoveBuild.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesMagicMoveDefaultIntervalProvider.h"
#include "interaction/KesMagicMoveLayerKey.h"
#include "model/KesAnimationGroup.h"

class KesLayer;
class KesEffectTransition_MagicMove;
using KesEffectTransition_MagicMovePtr = std::shared_ptr<const KesEffectTransition_MagicMove>;

class KesEffectTransition_MagicMove final : public KesEffectTransition {
public:
    struct Parts {
        QString sourceSceneName;
        QString targetSceneName;
        ns::DictionaryPtr builds;
        ns::DictionaryPtr layerAnimationGroups;
        KesAnimationGroupPtr animationGroupTransition;
        KesAnimationGroupPtr animationGroupBuildIn;
        KesAnimationGroupPtr animationGroupBuildOut;
        KesAnimationGroupPtr animationGroupRebuild;
        KesTimeInterval defaultTransitionInterval{0, 0.3};
    };

    // No builds, no layer groups, new summary groups, {0, 0.3}.
    static KesEffectTransition_MagicMovePtr transitionFromSceneNamed(const QString &sourceSceneName, const QString &targetSceneName);
    // Asserts that the default interval has no negative duration.
    static KesEffectTransition_MagicMovePtr effectWithParts(Parts parts);
    struct Unchecked {};
    KesEffectTransition_MagicMove(Unchecked, Parts parts);

    const ns::DictionaryPtr &builds() const { return m_builds; }
    const ns::DictionaryPtr &layerAnimationGroups() const { return m_layerAnimationGroups; }
    const KesAnimationGroupPtr &animationGroupTransition() const { return m_groups[0]; }
    const KesAnimationGroupPtr &animationGroupBuildIn() const { return m_groups[1]; }
    const KesAnimationGroupPtr &animationGroupBuildOut() const { return m_groups[2]; }
    const KesAnimationGroupPtr &animationGroupRebuild() const { return m_groups[3]; }
    KesTimeInterval defaultTransitionInterval() const { return m_defaultTransitionInterval; }
    Parts parts() const;

    // ---- Replacing (each answers the receiver when nothing would change)
    KesEffectTransition_MagicMovePtr replacingBuilds(const ns::DictionaryPtr &builds, const ns::DictionaryPtr &layerAnimationGroups,
                                                     const QString &sourceSceneName, const QString &targetSceneName) const;
    KesEffectTransition_MagicMovePtr replacingBuilds(const ns::DictionaryPtr &builds) const;
    // What the writer of the edited transition model uses: the names and the default interval stay.
    KesEffectTransition_MagicMovePtr replacingBuildsAndGroups(const ns::DictionaryPtr &builds, const ns::DictionaryPtr &layerAnimationGroups,
                                                              const KesAnimationGroupPtr &transition, const KesAnimationGroupPtr &buildIn,
                                                              const KesAnimationGroupPtr &buildOut, const KesAnimationGroupPtr &rebuild) const;
    // Merges instead: attribute by attribute for keys in both (the given
    // build winning), given layer groups added or replacing.
    KesEffectTransition_MagicMovePtr changingBuilds(const ns::DictionaryPtr &builds, const ns::DictionaryPtr &layerAnimationGroups,
                                                    const KesAnimationGroupPtr &transition, const KesAnimationGroupPtr &buildIn,
                                                    const KesAnimationGroupPtr &buildOut, const KesAnimationGroupPtr &rebuild) const;
    // A negative duration is an internal error.
    KesEffectTransition_MagicMovePtr replacingDefaultTransitionInterval(KesTimeInterval interval) const;

    // ---- Queries
    KesMagicMoveBuildPtr magicBuildForLayerName(const QString &layerName, KesBuildKind buildKind, const QString &attributeName) const;
    KesAnimationGroupPtr animationGroupForLayer(const KesLayer &layer, KesBuildKind buildKind) const;
    KesMagicMoveDefaultIntervalProvider defaultTimeIntervalProvider() const;
    // The keys whose attributes hold one of the given build objects (by identity), in key order.
    std::vector<KesMagicMoveLayerKeyPtr> layerKeysThatBelongToBuilds(const std::vector<KesMagicMoveBuildPtr> &builds) const;
    // Calls f(key, attribute name, build) for every build, in stored order.
    void forEachBuild(const std::function<void(const KesMagicMoveLayerKey &, const QString &, const KesMagicMoveBuildPtr &)> &f) const;

    // ---- The transition
    // The union of the builds' intervals, or the default interval without builds.
    KesTimeInterval calculateTimeInterval() const override;
    // Retimes every build from {0, current end} onto {0, d}; without builds
    // the default interval gets the duration. A negative duration counts as 0.
    KesEffectTransitionPtr changingDuration(double duration) const override;
    bool canChangeDuration() const override { return true; }
    KesEffectTransitionPtr cloneWithSourceSceneName(const QString &sourceSceneName, const QString &targetSceneName) const override;
    // New keys, attribute names, builds and groups: nothing shared with the receiver.
    KesObjectPtr duplicate() const override;
    std::vector<KesValueProviderPtr> allTransitiveValueProviders() const override;
    static QString classInspectorTitle() { return QStringLiteral("Magic Move"); }
    QString inspectorTitle() const override { return classInspectorTitle(); }
    QString transitionDescription() const override { return QStringLiteral("MagicMove"); }
    // Re-derived by the installed KesMagicMoveSceneDiffUpdater; without one
    // the names follow the scenes as for the other transitions (nil when a
    // scene is gone).
    KesEffectPtr updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &event) const override;

    void encodeWithCoder(KesCoder &coder) const override;
    // A default interval of negative duration, or builds and groups of another
    // shape, are decoding errors.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    // The defaults of the four summary groups; nil for any other key.
    static KesObjectPtr defaultValueForKey(const QString &key, long version);
    QString className() const override { return QStringLiteral("KesEffectTransition_MagicMove"); }
    QString description() const override;

private:
    ns::DictionaryPtr m_builds;
    ns::DictionaryPtr m_layerAnimationGroups;
    KesAnimationGroupPtr m_groups[4];
    KesTimeInterval m_defaultTransitionInterval;
};
