#pragma once
// A named value of a scene: a logical identity, a name and a value provider.
// Immutable; stored by reference in the object JSON.

#include "foundation/KesRedovovID.h"
#include "foundation/KesResourceContainer.h"
#include "foundation/KesValidator.h"
#include "model/KesModelForward.h"
#include "values/KesValueProvider.h"

class KesVariable final : public KesObject,
                          public KesRedovovIdentity,
                          public KesCosmosIdentity,
                          public KesCodable,
                          public KesDuplicable,
                          public KesResourceContainer,
                          public KesValidable {
public:
    KesVariable(KesRedovovIDPtr redovovID, QString name, KesValueProviderPtr valueProvider);
    // A new variable with a new random redovovID.
    static KesVariablePtr variableWithName(const QString &name, const KesValueProviderPtr &valueProvider);

    KesRedovovIDPtr redovovID() const override { return m_redovovID; }
    const QString &name() const { return m_name; }
    const KesValueProviderPtr &valueProvider() const { return m_valueProvider; }

    // The same redovovID, name and provider.
    KesVariablePtr clone() const;
    // A new redovovID and the provider's duplicate.
    KesObjectPtr duplicate() const override;
    // The receiver when the prune test leaves the provider alone or the mapping
    // answers the old provider; else a clone with the mapped provider.
    KesVariablePtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;

    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesVariablePtr reusingTransitiveResources(const ns::Set &resources) const;
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &resources) const override { return reusingTransitiveResources(resources); }

    // Every variable is valid.
    void validateUsingValidator(KesValidator &) const override {}

    void encodeWithCoder(KesCoder &coder) const override;
    static KesVariablePtr initWithCoder(KesDecoder &decoder);
    bool hasKesCosmosID() const override { return true; }

    QString className() const override { return QStringLiteral("KesVariable"); }
    QString description() const override;

private:
    KesRedovovIDPtr m_redovovID;
    QString m_name;
    KesValueProviderPtr m_valueProvider;
};
