#pragma once
// The ordered variables of a scene. Immutable; stored by reference.

#include "model/KesVariable.h"

#include <vector>

class KesLibrary final : public KesObject,
                         public KesCosmosIdentity,
                         public KesCodable,
                         public KesDuplicable,
                         public KesResourceContainer,
                         public KesValidable {
public:
    explicit KesLibrary(std::vector<KesVariablePtr> variables);
    static KesLibraryPtr libraryWithVariables(std::vector<KesVariablePtr> variables);
    static KesLibraryPtr emptyLibrary();

    const std::vector<KesVariablePtr> &variables() const { return m_variables; }

    KesLibraryPtr clone() const;
    // Each variable duplicated, so each gets a new redovovID.
    KesObjectPtr duplicate() const override;
    // Variables the prune test leaves alone stay; every other one is replaced
    // by the mapping of (its own transformed result, itself). The receiver
    // when every variable is the very same object.
    KesLibraryPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;

    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesLibraryPtr reusingTransitiveResources(const ns::Set &resources) const;
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &resources) const override { return reusingTransitiveResources(resources); }

    void validateUsingValidator(KesValidator &) const override {}

    void encodeWithCoder(KesCoder &coder) const override;
    static KesLibraryPtr initWithCoder(KesDecoder &decoder);
    bool hasKesCosmosID() const override { return true; }

    QString className() const override { return QStringLiteral("KesLibrary"); }
    QString description() const override;

private:
    std::vector<KesVariablePtr> m_variables;
};
