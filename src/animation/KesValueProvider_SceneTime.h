#pragma once
// The current time of the scene that holds it, as a number of seconds: the
// playhead of an automatic video paint. Stateless; all instances are alike.

#include "foundation/KesValidator.h"
#include "values/KesValueProvider.h"

class KesValueProvider_SceneTime;
using KesValueProvider_SceneTimePtr = std::shared_ptr<const KesValueProvider_SceneTime>;

class KesValueProvider_SceneTime final : public KesValueProvider, public KesNoValidation {
public:
    static KesValueProvider_SceneTimePtr sceneTimeProvider();

    KesType type() const override { return KesTypeNumber; }
    KesValuePtr valueInContext(const KesEvaluationContext *context) const override;
    // Programming errors: the provider has no value without a context (valueWithoutContext
    // fails here too) and is never adjusted.
    KesValueProviderPtr providerEvaluatableWithoutContext() const override;
    KesValueProviderPtr adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider, const KesEvaluationContext *context) const override;
    bool canBeAdjusted() const override { return false; }
    std::vector<KesObjectPtr> allTransitiveReferencesAndSelf() const override { return {}; }
    std::vector<KesValueProviderPtr> allTransitiveValueProvidersAndSelf() const override { return {copy()}; }
    bool isValueAlwaysEqualForAnimationTo(const KesValueProvider *other) const override { return isEqualForAnimationTo(other); }
    KesValueProviderPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const override { return copy(); }
    KesObjectPtr duplicate() const override { return sceneTimeProvider(); }
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    bool hasKesCosmosID() const override { return false; }
    void encodeWithCoder(KesCoder &) const override {}
    static KesObjectPtr initWithCoder(KesDecoder &) { return sceneTimeProvider(); }
    QString className() const override { return QStringLiteral("KesValueProvider_SceneTime"); }
};
