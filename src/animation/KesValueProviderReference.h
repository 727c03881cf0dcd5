#pragma once
// Providers that name another value of the same scene instead of computing
// one: an attribute of a layer, or a variable of the scene's library. The
// evaluation context resolves the names while it builds its cache, references
// first; a reference's value is only ever the context's. A reference whose
// layer, attribute or variable is missing (a damaged document, a merge) has no
// value: it evaluates to nil, never stops the program.

#include "foundation/KesValidator.h"
#include "values/KesValueProvider.h"

#include <optional>

// The marker of the reference providers.
class KesValueProviderReference : public KesValueProvider, public KesNoValidation {
public:
    bool isKesValueProviderReference() const { return true; }

    KesType type() const override { return static_cast<KesType>(0); }
    KesValuePtr valueInContext(const KesEvaluationContext *context) const override;
    KesValueProviderPtr providerEvaluatableWithoutContext() const override { return copy(); }
    KesValueProviderPtr adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider,
                                                   const KesEvaluationContext *context) const override;
    std::vector<KesObjectPtr> allTransitiveReferencesAndSelf() const override { return {self()}; }
    std::vector<KesValueProviderPtr> allTransitiveValueProvidersAndSelf() const override { return {copy()}; }
    bool isValueAlwaysEqualForAnimationTo(const KesValueProvider *other) const override { return isEqualForAnimationTo(other); }
    KesValueProviderPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const override
    {
        return copy();
    }
    bool hasKesCosmosID() const override { return true; }
};

// Whether the object is one of the reference providers (nil answers NO).
bool KesIsValueProviderReference(const KesObject *object);

class KesValueProvider_LayerAttributeReference;
using KesValueProvider_LayerAttributeReferencePtr = std::shared_ptr<const KesValueProvider_LayerAttributeReference>;

class KesValueProvider_LayerAttributeReference final : public KesValueProviderReference {
public:
    static KesValueProvider_LayerAttributeReferencePtr layerAttributeWithLayerName(std::optional<QString> layerName,
                                                                                  std::optional<QString> attributeName);
    KesValueProvider_LayerAttributeReference(std::optional<QString> layerName, std::optional<QString> attributeName);

    const std::optional<QString> &layerName() const { return m_layerName; }
    const std::optional<QString> &attributeName() const { return m_attributeName; }

    KesObjectPtr duplicate() const override;
    // A programming error: a reference has no value without a context.
    KesValuePtr valueWithoutContext() const override;
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesValueProvider_LayerAttributeReference"); }
    QString description() const override;

private:
    std::optional<QString> m_layerName;
    std::optional<QString> m_attributeName;
};

class KesValueProvider_VariableReference;
using KesValueProvider_VariableReferencePtr = std::shared_ptr<const KesValueProvider_VariableReference>;

class KesValueProvider_VariableReference final : public KesValueProviderReference {
public:
    static KesValueProvider_VariableReferencePtr variableReferenceWithName(std::optional<QString> name);
    explicit KesValueProvider_VariableReference(std::optional<QString> name);

    const std::optional<QString> &variableName() const { return m_variableName; }

    KesObjectPtr duplicate() const override;
    // A programming error: a reference has no value without a context.
    KesValuePtr valueWithoutContext() const override;
    bool isEqualForAnimationTo(const KesObject *other) const override;
    KesHashValue hashForAnimation() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesValueProvider_VariableReference"); }
    QString description() const override;

private:
    std::optional<QString> m_variableName;
};
