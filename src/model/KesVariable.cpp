/*
 * Builds, copies, rewrites and codes a scene's variable. An instance is never changed, so an edit
 * makes a new one: clone and the mapping keep the redovovID, while variableWithName and duplicate
 * draw a new random one. Reusing resources is the general mapping run with a mapping and a prune
 * test of its own. Encoding and decoding have to agree on the keys "name" and "valueProvider".
 */
#include "model/KesVariable.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

KesVariable::KesVariable(KesRedovovIDPtr redovovID, QString name, KesValueProviderPtr valueProvider)
    : m_redovovID(std::move(redovovID)), m_name(std::move(name)), m_valueProvider(std::move(valueProvider))
{
    // Only the identity is required here; a null provider is accepted, and the methods below test
    // for it.
    KES_ASSERT(m_redovovID != nullptr);
}

KesVariablePtr KesVariable::variableWithName(const QString &name, const KesValueProviderPtr &valueProvider)
{
    return std::make_shared<const KesVariable>(KesRedovovID::random(), name, valueProvider);
}

KesVariablePtr KesVariable::clone() const { return std::make_shared<const KesVariable>(m_redovovID, m_name, m_valueProvider); }

KesObjectPtr KesVariable::duplicate() const
{
    // duplicate() answers a general object, hence the cast back to a provider. A variable without
    // a provider gets a duplicate without one.
    const auto provider = m_valueProvider ? std::dynamic_pointer_cast<const KesValueProvider>(m_valueProvider->duplicate()) : nullptr;
    return std::make_shared<const KesVariable>(KesRedovovID::random(), m_name, provider);
}

KesVariablePtr KesVariable::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const auto me = std::static_pointer_cast<const KesVariable>(self());
    if (!m_valueProvider || prune(m_valueProvider)) return me;
    // The provider rewrites its own contents first, so the mapping is handed the rewritten
    // provider together with the old one and decides on the final object.
    const KesValueProviderPtr transformed = m_valueProvider->replacingObjectsByTransitiveMapping(mapping, prune);
    const KesObjectPtr result = mapping(transformed, m_valueProvider);
    // Compared by identity: when neither step made a new object, this same variable is returned
    // and its holders can tell that nothing changed.
    if (result == m_valueProvider) return me;
    const auto provider = kes_cast<KesValueProvider>(result);
    // A nil result passes and leads to a variable without a provider; an object of another class
    // does not pass.
    KES_ASSERT(result == nullptr || provider != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesValueProvider"),
               result->className(), QString());
    return std::make_shared<const KesVariable>(m_redovovID, m_name, provider);
}

ns::MutableSetPtr KesVariable::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    // Resources can come only from the provider. When it is no resource container, the caller
    // still gets a set made for the mode, not nil.
    if (const KesResourceContainer *container = KesAsResourceContainer(m_valueProvider.get())) return container->allTransitiveResourcesWithMode(mode);
    return KesResourceSetForMode(mode);
}

KesVariablePtr KesVariable::reusingTransitiveResources(const ns::Set &resources) const
{
    // The prune test stops at objects that are no resource containers, so a variable with such a
    // provider comes back as itself. For the others the mapping asks the already rewritten object
    // to reuse the given resources.
    return replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
            const KesResourceContainer *container = KesAsResourceContainer(mapped.get());
            return container ? container->objectReusingTransitiveResources(resources) : mapped;
        },
        [](const KesObjectPtr &object) { return KesAsResourceContainer(object.get()) == nullptr; });
}

void KesVariable::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeRedovovIDOfObject(*this);
    KesDefaultCoding::encodeObject(ns::String::string(m_name), QStringLiteral("name"), coder, {});
    KesDefaultCoding::encodeValueProvider(m_valueProvider, QStringLiteral("valueProvider"), coder, {});
}

KesVariablePtr KesVariable::initWithCoder(KesDecoder &decoder)
{
    const KesRedovovIDPtr redovovID = decoder.decodeRedovovID();
    const KesObjectPtr name = KesDefaultCoding::decodeObject(QStringLiteral("name"), decoder, {});
    const KesObjectPtr provider = KesDefaultCoding::decodeValueProvider(QStringLiteral("valueProvider"), decoder, {});
    // Checked before the decoded objects are looked at, so an earlier decoding error is kept and
    // not overlaid by a complaint about the name or provider.
    if (decoder.failed()) return nullptr;
    const auto *nameText = dynamic_cast<const ns::String *>(name.get());
    // A missing name is allowed and becomes a null string below; only a name of another class is
    // malformed.
    if (name && !nameText) {
        decoder.fail(KesCodingError_Malformed, KesFormat("A variable's name must be a string (is class %@)", name->className()));
        return nullptr;
    }
    const auto valueProvider = kes_cast<KesValueProvider>(provider);
    // Catches both a missing provider and an object of another class, since the cast gives nil for
    // either.
    if (!valueProvider) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A variable needs a value provider under \"valueProvider\""));
        return nullptr;
    }
    return std::make_shared<const KesVariable>(redovovID, nameText ? nameText->text() : QString(), valueProvider);
}

QString KesVariable::description() const
{
    return KesDescription::descriptionOfObject(this, {ns::String::string(m_name), m_valueProvider ? KesObjectPtr(m_valueProvider) : KesObjectPtr()});
}
