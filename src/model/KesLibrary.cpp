/*
 * Keeps an ordered list of variables as an immutable value and builds a new library whenever that
 * list has to differ. Replacing and resource sharing go through one mapping walk, which hands back
 * the receiver itself when no variable was exchanged, so a caller can compare pointers to learn
 * whether anything changed. Coding stores the variables as one array and checks the kind of its
 * elements on the way back in, reporting a mismatch through the decoder instead of asserting.
 */
#include "model/KesLibrary.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"

KesLibrary::KesLibrary(std::vector<KesVariablePtr> variables) : m_variables(std::move(variables))
{
    // The other methods call through these pointers without a check, so a null must not get past
    // construction.
    for (const auto &variable : m_variables) KES_ASSERT(variable != nullptr);
}

KesLibraryPtr KesLibrary::libraryWithVariables(std::vector<KesVariablePtr> variables) { return std::make_shared<const KesLibrary>(std::move(variables)); }

KesLibraryPtr KesLibrary::emptyLibrary() { return libraryWithVariables({}); }

// A new library object that shares the receiver's variable objects, unlike duplicate().
KesLibraryPtr KesLibrary::clone() const { return libraryWithVariables(m_variables); }

KesObjectPtr KesLibrary::duplicate() const
{
    std::vector<KesVariablePtr> variables;
    variables.reserve(m_variables.size());
    for (const auto &variable : m_variables) variables.push_back(std::static_pointer_cast<const KesVariable>(variable->duplicate()));
    return libraryWithVariables(std::move(variables));
}

KesLibraryPtr KesLibrary::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    std::vector<KesVariablePtr> variables;
    variables.reserve(m_variables.size());
    bool changed = false;
    for (const auto &variable : m_variables) {
        // A pruned variable is still copied over, so count and order stay the same.
        if (prune(variable)) {
            variables.push_back(variable);
            continue;
        }
        // The contents are transformed first, so the mapping receives the finished result together
        // with the untouched original.
        const KesObjectPtr result = mapping(variable->replacingObjectsByTransitiveMapping(mapping, prune), variable);
        auto replacement = kes_cast<KesVariable>(result);
        // A mapping cannot remove a variable by returning nil; nil and foreign classes both stop
        // here.
        KES_ASSERT(replacement != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesVariable"),
                   result ? result->className() : QStringLiteral("nil"), QString());
        // This compares pointers: an equal but newly made variable counts as a change.
        changed = changed || replacement != variable;
        variables.push_back(std::move(replacement));
    }
    return changed ? libraryWithVariables(std::move(variables)) : std::static_pointer_cast<const KesLibrary>(self());
}

ns::MutableSetPtr KesLibrary::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    ns::MutableSetPtr resources = KesResourceSetForMode(mode);
    for (const auto &variable : m_variables) KesAddTransitiveResources(*resources, variable.get(), mode);
    return resources;
}

KesLibraryPtr KesLibrary::reusingTransitiveResources(const ns::Set &resources) const
{
    // The prune test is false for variables, so each one held here reaches the mapping, whose
    // unchecked cast relies on receiving a variable.
    return replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
            return static_cast<const KesVariable &>(*mapped).reusingTransitiveResources(resources);
        },
        [](const KesObjectPtr &object) { return !kes_isKind<KesVariable>(object.get()); });
}

void KesLibrary::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeObject(ns::Array::arrayWithObjects(std::vector<KesObjectPtr>(m_variables.begin(), m_variables.end())),
                                   QStringLiteral("variables"), coder, {});
}

KesLibraryPtr KesLibrary::initWithCoder(KesDecoder &decoder)
{
    const KesObjectPtr stored = KesDefaultCoding::decodeObject(QStringLiteral("variables"), decoder, {});
    // Must come before the null test below, which reads null as a missing key and yields an empty
    // library.
    if (decoder.failed()) return nullptr;
    std::vector<KesVariablePtr> variables;
    if (stored) {
        const auto *array = dynamic_cast<const ns::Array *>(stored.get());
        if (!array) {
            decoder.fail(KesCodingError_Malformed, KesFormat("A library's variables must be an array (is class %@)", stored->className()));
            return nullptr;
        }
        for (const auto &element : array->objects()) {
            auto variable = kes_cast<KesVariable>(element);
            if (!variable) {
                decoder.fail(KesCodingError_Malformed, KesFormat("A library holds only variables (found class %@)", element->className()));
                return nullptr;
            }
            variables.push_back(std::move(variable));
        }
    }
    return libraryWithVariables(std::move(variables));
}

QString KesLibrary::description() const
{
    return KesDescription::descriptionOfObject(this, std::vector<KesObjectPtr>(m_variables.begin(), m_variables.end()), true);
}
