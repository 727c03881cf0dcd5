#pragma once
// The pseudo-scene shown while a magic-move transition is edited: the layers
// of the source and destination scenes side by side, each animated by the
// transition's builds. A scene of its own (named "#TRANSITION", no
// parameters, not usable as a symbol) that also knows the two scenes it joins
// and keeps one timeline state per kind of build: layers that appear
// (build-in), layers that disappear (build-out) and layers in both scenes
// (rebuild). Every inherited replacing operation yields a transition again.

#include "model/KesScene.h"

class KesSceneTransition;
using KesSceneTransitionPtr = std::shared_ptr<const KesSceneTransition>;

class KesSceneTransition final : public KesScene {
public:
    struct TransitionParts {
        // nil: a new random identifier.
        KesRedovovIDPtr redovovID;
        KesLayerPtr rootLayer;
        QString sourceSceneName;
        QString destinationSceneName;
        KesLibraryPtr library;
        KesAnimationGroupPtr animationGroup;
        KesAnimationGroupPtr animationGroupBuildIn;
        KesAnimationGroupPtr animationGroupBuildOut;
        KesAnimationGroupPtr animationGroupRebuild;
    };

    // The scene's checks with the default name and no parameters, then each
    // build group asserted present.
    KesSceneTransition(TransitionParts parts, bool canBeUsedAsSymbol);
    // Not usable as a symbol.
    static KesSceneTransitionPtr sceneWithParts(TransitionParts parts);
    // Transitions are not made for a frame: fails as an unavailable operation.
    [[noreturn]] static KesScenePtr sceneWithName(const QString &name, cg::Rect frame, const KesLayerArray &layers, const KesAnimationGroupPtr &animationGroup);

    static QString defaultName() { return QStringLiteral("#TRANSITION"); }
    static QString visibleName() { return QStringLiteral("Transition"); }

    // A null text when the transition was read from a document (the names are not stored).
    const QString &sourceSceneName() const { return m_builds.sourceSceneName; }
    const QString &destinationSceneName() const { return m_builds.destinationSceneName; }
    const KesAnimationGroupPtr &animationGroupBuildIn() const { return m_builds.buildIn; }
    const KesAnimationGroupPtr &animationGroupBuildOut() const { return m_builds.buildOut; }
    const KesAnimationGroupPtr &animationGroupRebuild() const { return m_builds.rebuild; }

    // The receiver when the argument is the current group.
    KesSceneTransitionPtr replacingAnimationGroupBuildIn(const KesAnimationGroupPtr &group) const;
    KesSceneTransitionPtr replacingAnimationGroupBuildOut(const KesAnimationGroupPtr &group) const;
    KesSceneTransitionPtr replacingAnimationGroupRebuild(const KesAnimationGroupPtr &group) const;
    // 0 the scene's own group, 1 build-in, 2 build-out, 3 rebuild; nil for any other kind.
    KesAnimationGroupPtr animationGroupWithKind(KesBuildKind kind) const override;
    // Root layer and the four timeline states; no layer diff runs, the library and parameters stay.
    KesScenePtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    // The spans of the magic-move builds previewed in the layers, by kind;
    // each stays the empty seed {1000000, -1000000} when no build widens it.
    void getTimeIntervalsOfBuildIn(KesTimeInterval *buildIn, KesTimeInterval *buildOut, KesTimeInterval *rebuild) const;

    void encodeWithCoder(KesCoder &coder) const override;
    // The scene's checks, and each build group present.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    // New groups of build kinds 1, 2 and 3 for the three group keys; nil for every other key.
    static KesObjectPtr defaultValueForKey(const QString &key, long version);

    QString className() const override { return QStringLiteral("KesSceneTransition"); }

private:
    struct Builds {
        QString sourceSceneName;
        QString destinationSceneName;
        KesAnimationGroupPtr buildIn;
        KesAnimationGroupPtr buildOut;
        KesAnimationGroupPtr rebuild;
    };
    struct FromParts {};

public:
    // A transition of scene parts as they are (replacing operations and decoding).
    KesSceneTransition(Parts parts, Builds builds, FromParts);

private:
    KesSceneTransitionPtr meTransition() const { return std::static_pointer_cast<const KesSceneTransition>(self()); }
    Parts clonedParts() const override;
    KesScenePtr withParts(Parts parts) const override;
    KesSceneTransitionPtr withBuilds(Builds builds) const;
    void assertBuildGroups() const;

    Builds m_builds;
};
