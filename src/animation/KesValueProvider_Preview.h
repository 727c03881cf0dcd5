/*
 * Declares an abstract preview that pairs a value type with an optional magic build, and three
 * final kinds that add the scene values a build runs from or to. Callers make one through its
 * kind's previewWithType and then hold it by pointer to const. The calls that look like edits,
 * such as retiming, replacing or deleting the build or changing keyframe values, are const and
 * hand back a provider instead of altering this one. Evaluation enters at valueInContext, and the
 * base keeps sceneTime and maximalInterval for its subclasses. A null build is an ordinary state,
 * not an error.
 */
#pragma once
// The value providers through which a transition's magic-move builds are
// previewed and edited: a build-in (from a value into the target scene's
// value), a build-out (from the source scene's value out to a value) and a
// rebuild (from the source's value to the target's). Without a build a preview
// shows its scene's own value.

#include "animation/KesMagicMoveBuild.h"
#include "foundation/KesResourceContainer.h"
#include "foundation/KesValidator.h"
#include "values/KesEvaluationContext.h"

// The type and the build live here because each kind has them. The values stay in the subclasses,
// since a build-in holds an end, a build-out a start and a rebuild both; code that knows just this
// class reaches them through keyframeValues.
class KesValueProvider_Preview : public KesValueProvider, public KesResourceContainer, public KesNoValidation {
public:
    KesType type() const override { return m_type; }
    const KesMagicMoveBuildPtr &magicBuild() const { return m_magicBuild; }
    KesTimeInterval animationTimeInterval() const;
    // Not virtual, like animationTimeInterval: one implementation serves the three kinds, so a
    // change to it reaches them all.
    std::shared_ptr<const KesValueProvider_Preview> retimingOldTimeInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const;
    // Deleting is replacing with null, so each kind's replacingMagicBuild has to accept a null
    // build.
    std::shared_ptr<const KesValueProvider_Preview> deletingMagicBuild() const { return replacingMagicBuild(nullptr); }
    // Overrides must repeat this exact return type, because shared_ptr results are not covariant.
    // A caller that wants the concrete kind back has to cast.
    virtual std::shared_ptr<const KesValueProvider_Preview> replacingMagicBuild(const KesMagicMoveBuildPtr &build) const = 0;
    virtual std::vector<KesValuePtr> keyframeValues() const = 0;
    virtual std::shared_ptr<const KesValueProvider_Preview> changingKeyframeValues(const std::vector<KesValuePtr> &values) const = 0;
    // Declared pure again, so a new kind of preview stays abstract until it decides which value it
    // shows when there is no context.
    KesValuePtr valueWithoutContext() const override = 0;
    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override = 0;
    // Ignores the offered resources and returns this same object. It is not virtual, so a subclass
    // that declares its own version is not reached from objectReusingTransitiveResources; that one
    // is the override point.
    std::shared_ptr<const KesValueProvider_Preview> reusingTransitiveResources(const ns::Set &) const { return std::static_pointer_cast<const KesValueProvider_Preview>(self()); }
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &resources) const override { return reusingTransitiveResources(resources); }

    // A preview can stand in for itself here because each kind defines valueWithoutContext.
    KesValueProviderPtr providerEvaluatableWithoutContext() const override { return copy(); }
    // Previews have no velocity of their own and are never compared for animation.
    KesValuePtr velocityInContext(const KesEvaluationContext *context) const override;
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    bool hasKesCosmosID() const override { return true; }

protected:
    KesValueProvider_Preview(KesType type, KesMagicMoveBuildPtr build) : m_type(type), m_magicBuild(std::move(build)) {}
    // The time of the scene that holds the preview.
    KesTime sceneTime(const KesEvaluationContext *context) const { return context ? context->timeForClient(this) : 0; }
    KesTimeInterval maximalInterval(const KesEvaluationContext *context) const;

    KesType m_type;
    // Null when the preview has no build, so test it before reading anything from it.
    KesMagicMoveBuildPtr m_magicBuild;
};
using KesValueProvider_PreviewPtr = std::shared_ptr<const KesValueProvider_Preview>;

// Stores just the end, which is the target scene's value. The value the build starts from is not a
// member here.
class KesValueProvider_PreviewBuildIn final : public KesValueProvider_Preview {
public:
    static std::shared_ptr<const KesValueProvider_PreviewBuildIn> previewWithType(KesType type, KesMagicMoveBuildPtr build, KesValuePtr endValue,
                                                                                   bool compatibleWithVelocityTransitions);
    KesValueProvider_PreviewBuildIn(KesType type, KesMagicMoveBuildPtr build, KesValuePtr endValue, bool compatible);

    const KesValuePtr &endValue() const { return m_endValue; }
    bool isCompatibleWithVelocityTransitions() const { return m_compatible; }
    // Returns the concrete kind, unlike replacingMagicBuild, as no base declaration fixes its
    // type. The result can be asked for endValue without a cast.
    std::shared_ptr<const KesValueProvider_PreviewBuildIn> replacingEndValue(const KesValuePtr &endValue) const;
    // Build-in and build-out have this call but a rebuild does not, so code that creates a build
    // at a given time must know which kind it holds.
    KesTimeInterval timeIntervalForNewlyCreatedMagicBuildAtTime(KesTime t, const KesEvaluationContext *context) const;

    KesValuePtr valueInContext(const KesEvaluationContext *context) const override;
    KesValueProviderPtr adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider, const KesEvaluationContext *context) const override;
    std::vector<KesObjectPtr> allTransitiveReferencesAndSelf() const override;
    std::vector<KesValueProviderPtr> allTransitiveValueProvidersAndSelf() const override;
    bool isValueAlwaysEqualForAnimationTo(const KesValueProvider *value) const override;
    KesValueProviderPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    KesValueProvider_PreviewPtr replacingMagicBuild(const KesMagicMoveBuildPtr &build) const override;
    std::vector<KesValuePtr> keyframeValues() const override;
    KesValueProvider_PreviewPtr changingKeyframeValues(const std::vector<KesValuePtr> &values) const override;
    KesValuePtr valueWithoutContext() const override;
    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesObjectPtr duplicate() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesValueProvider_PreviewBuildIn"); }

private:
    KesValuePtr m_endValue;
    // Has no setter and no default in the constructor, so code that makes a changed preview has to
    // pass the flag on itself.
    bool m_compatible;
};

// The mirror of the build-in: the stored value is the source scene's, and the value the build runs
// out to is not a member.
class KesValueProvider_PreviewBuildOut final : public KesValueProvider_Preview {
public:
    static std::shared_ptr<const KesValueProvider_PreviewBuildOut> previewWithType(KesType type, KesMagicMoveBuildPtr build, KesValuePtr startValue,
                                                                                    bool compatibleWithVelocityTransitions);
    KesValueProvider_PreviewBuildOut(KesType type, KesMagicMoveBuildPtr build, KesValuePtr startValue, bool compatible);

    const KesValuePtr &startValue() const { return m_startValue; }
    bool isCompatibleWithVelocityTransitions() const { return m_compatible; }
    std::shared_ptr<const KesValueProvider_PreviewBuildOut> replacingStartValue(const KesValuePtr &startValue) const;
    KesTimeInterval timeIntervalForNewlyCreatedMagicBuildAtTime(KesTime t, const KesEvaluationContext *context) const;

    KesValuePtr valueInContext(const KesEvaluationContext *context) const override;
    KesValueProviderPtr adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider, const KesEvaluationContext *context) const override;
    std::vector<KesObjectPtr> allTransitiveReferencesAndSelf() const override;
    std::vector<KesValueProviderPtr> allTransitiveValueProvidersAndSelf() const override;
    bool isValueAlwaysEqualForAnimationTo(const KesValueProvider *value) const override;
    KesValueProviderPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    KesValueProvider_PreviewPtr replacingMagicBuild(const KesMagicMoveBuildPtr &build) const override;
    std::vector<KesValuePtr> keyframeValues() const override;
    KesValueProvider_PreviewPtr changingKeyframeValues(const std::vector<KesValuePtr> &values) const override;
    KesValuePtr valueWithoutContext() const override;
    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesObjectPtr duplicate() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesValueProvider_PreviewBuildOut"); }

private:
    KesValuePtr m_startValue;
    bool m_compatible;
};

// Holds both scenes' values, and carries no velocity flag.
class KesValueProvider_PreviewRebuild final : public KesValueProvider_Preview {
public:
    static std::shared_ptr<const KesValueProvider_PreviewRebuild> previewWithType(KesType type, KesMagicMoveBuildPtr build, KesValuePtr startValue,
                                                                                   KesValuePtr endValue);
    // Both ends have the same type, so swapped arguments still compile. The start comes first
    // here, in previewWithType, in replacingStartValue and in keyframeValues.
    KesValueProvider_PreviewRebuild(KesType type, KesMagicMoveBuildPtr build, KesValuePtr startValue, KesValuePtr endValue);

    const KesValuePtr &startValue() const { return m_startValue; }
    const KesValuePtr &endValue() const { return m_endValue; }
    // Takes both ends despite its name. To change one of them, pass the present value of the
    // other.
    std::shared_ptr<const KesValueProvider_PreviewRebuild> replacingStartValue(const KesValuePtr &startValue, const KesValuePtr &endValue) const;

    KesValuePtr valueInContext(const KesEvaluationContext *context) const override;
    KesValueProviderPtr adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider, const KesEvaluationContext *context) const override;
    std::vector<KesObjectPtr> allTransitiveReferencesAndSelf() const override;
    std::vector<KesValueProviderPtr> allTransitiveValueProvidersAndSelf() const override;
    bool isValueAlwaysEqualForAnimationTo(const KesValueProvider *value) const override;
    KesValueProviderPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    KesValueProvider_PreviewPtr replacingMagicBuild(const KesMagicMoveBuildPtr &build) const override;
    // The start is at index 0 and the end at index 1, so a rebuild from 10 to 40 gives {10, 40}.
    // The build is not consulted: the list has two entries even when it is null.
    std::vector<KesValuePtr> keyframeValues() const override { return {m_startValue, m_endValue}; }
    KesValueProvider_PreviewPtr changingKeyframeValues(const std::vector<KesValuePtr> &values) const override;
    KesValuePtr valueWithoutContext() const override;
    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesObjectPtr duplicate() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesValueProvider_PreviewRebuild"); }

private:
    KesValuePtr m_startValue;
    KesValuePtr m_endValue;
};
