#pragma once
// Wraps the provider of an attribute that a symbol exposes as a parameter, so
// that each instance of the symbol can override the value: the evaluation
// context holds the override for the wrapper under the parameter's name.

#include "values/KesValueProvider.h"

class KesParametrizedValueProvider;
using KesParametrizedValueProviderPtr = std::shared_ptr<const KesParametrizedValueProvider>;

class KesParametrizedValueProvider final : public KesValueProvider {
public:
    static KesParametrizedValueProviderPtr providerWithParameterName(const QString &parameterName, KesValueProviderPtr valueProvider);
    KesParametrizedValueProvider(QString parameterName, KesValueProviderPtr valueProvider);

    bool isKesOverridableValueProvider() const { return true; }
    const QString &parameterName() const { return m_parameterName; }
    const KesValueProviderPtr &valueProvider() const { return m_valueProvider; }
    KesParametrizedValueProviderPtr clone() const;

    KesType type() const override { return m_valueProvider->type(); }
    KesValuePtr valueInContext(const KesEvaluationContext *context) const override;
    KesValueProviderPtr providerEvaluatableWithoutContext() const override { return m_valueProvider->providerEvaluatableWithoutContext(); }
    KesValueProviderPtr adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider, const KesEvaluationContext *context) const override;
    std::vector<KesObjectPtr> allTransitiveReferencesAndSelf() const override { return m_valueProvider->allTransitiveReferencesAndSelf(); }
    std::vector<KesValueProviderPtr> allTransitiveValueProvidersAndSelf() const override;
    bool isValueAlwaysEqualForAnimationTo(const KesValueProvider *other) const override
    {
        return m_valueProvider->isValueAlwaysEqualForAnimationTo(other);
    }
    KesValueProviderPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    KesObjectPtr duplicate() const override;
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    // Refuses a stored wrapper without a name or a provider.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesParametrizedValueProvider"); }
    QString description() const override;

private:
    QString m_parameterName;
    KesValueProviderPtr m_valueProvider;
};

// Whether the object is an overridable provider (nil answers NO).
bool KesIsOverridableValueProvider(const KesObject *object);
