/*
 * Puts a named, overridable shell around another value provider. Evaluation first asks the context
 * for an override of this wrapper and otherwise falls through to the wrapped provider. Wrappers
 * are handled as immutable shared objects: operations that change the content build a new wrapper
 * under the same name, and those that change nothing return a copy of the receiver. Equality,
 * hashing and coding all rest on the same pair of name and wrapped provider.
 */
#include "animation/KesParametrizedValueProvider.h"

#include "foundation/KesCoding.h"
#include "foundation/KesHash.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"
#include "values/KesEvaluationContext.h"

#include <QtCore/QHash>

bool KesIsOverridableValueProvider(const KesObject *object)
{
    // The dynamic cast yields null both for a null object and for an object of another class, so
    // either answers false.
    const auto *wrapper = dynamic_cast<const KesParametrizedValueProvider *>(object);
    return wrapper && wrapper->isKesOverridableValueProvider();
}

KesParametrizedValueProviderPtr KesParametrizedValueProvider::providerWithParameterName(const QString &parameterName,
                                                                                      KesValueProviderPtr valueProvider)
{
    return std::make_shared<const KesParametrizedValueProvider>(parameterName, std::move(valueProvider));
}

KesParametrizedValueProvider::KesParametrizedValueProvider(QString parameterName, KesValueProviderPtr valueProvider)
    : m_parameterName(std::move(parameterName)), m_valueProvider(std::move(valueProvider))
{
    // Later methods dereference the wrapped provider without checking it, so it must be set from
    // construction on.
    KES_ASSERT_TEXT(!m_parameterName.isEmpty(), "parameterName.length > 0");
    KES_ASSERT_TEXT(m_valueProvider, "valueProvider != nil");
}

// Shares the wrapped provider with the new wrapper, whereas duplicate() also duplicates what is
// inside.
KesParametrizedValueProviderPtr KesParametrizedValueProvider::clone() const { return providerWithParameterName(m_parameterName, m_valueProvider); }

KesValuePtr KesParametrizedValueProvider::valueInContext(const KesEvaluationContext *context) const
{
    if (context) {
        // The lookup key is the wrapper itself, not the wrapped provider, so an override has to be
        // registered for the wrapper. A null answer means there is none.
        if (KesValuePtr overridden = context->valueForProvider(this)) return overridden;
    }
    return m_valueProvider->valueInContext(context);
}

KesValueProviderPtr KesParametrizedValueProvider::adjustingWithValueProvider(const KesValueProviderPtr &, const KesEvaluationContext *) const
{
    KES_FAIL("This should never be used and I’m too lazy to implement it properly.");
}

std::vector<KesValueProviderPtr> KesParametrizedValueProvider::allTransitiveValueProvidersAndSelf() const
{
    // The wrapped provider's list comes first and the wrapper last. The wrapper must be in it,
    // since it is the object that overrides are looked up by.
    auto list = m_valueProvider->allTransitiveValueProvidersAndSelf();
    list.push_back(copy());
    return list;
}

KesValueProviderPtr KesParametrizedValueProvider::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping,
                                                                                      const KesTransitivePrune &prune) const
{
    // A pruned provider is left as it is, with neither its inside nor itself mapped.
    if (prune && prune(m_valueProvider)) return copy();
    KesObjectPtr mapped = m_valueProvider->replacingObjectsByTransitiveMapping(mapping, prune);
    // Works from the inside out: the wrapped provider has already mapped its own contents, and the
    // mapping now receives that result together with the original. Without a mapping the inner
    // result stands.
    KesObjectPtr answer = mapping ? mapping(mapped, m_valueProvider) : mapped;
    // Compared by identity, not by equality, so a mapping that returns an equal but distinct
    // object still leads to a new wrapper.
    if (answer.get() == m_valueProvider.get()) return copy();
    auto provider = std::dynamic_pointer_cast<const KesValueProvider>(answer);
    KES_ASSERT(provider != nullptr, "A parameter must wrap a value provider, not %@", answer);
    return providerWithParameterName(m_parameterName, provider->copy());
}

KesObjectPtr KesParametrizedValueProvider::duplicate() const
{
    auto provider = std::dynamic_pointer_cast<const KesValueProvider>(m_valueProvider->duplicate());
    return providerWithParameterName(m_parameterName, provider);
}

bool KesParametrizedValueProvider::isEqualForAnimationTo(const KesObject *other) const
{
    if (other == this) return true;
    const auto *o = dynamic_cast<const KesParametrizedValueProvider *>(other);
    // The name counts too: two wrappers around equal providers differ when their parameter names
    // differ. hashForAnimation combines the same two parts, so equal wrappers hash alike.
    return o && m_parameterName == o->m_parameterName && m_valueProvider->isEqualForAnimationTo(o->m_valueProvider.get());
}

KesHashValue KesParametrizedValueProvider::hashForAnimation() const
{
    const KesHashValue words[2] = {qHash(m_parameterName), m_valueProvider->hashForAnimation()};
    return _KesHashCombine(words, 2);
}

void KesParametrizedValueProvider::encodeWithCoder(KesCoder &coder) const
{
    // Both keys must stay the same as those read in initWithCoder.
    coder.encodeObject(ns::String::string(m_parameterName), QStringLiteral("parameterName"));
    coder.encodeValueProvider(m_valueProvider, QStringLiteral("valueProvider"));
}

KesObjectPtr KesParametrizedValueProvider::initWithCoder(KesDecoder &decoder)
{
    const auto name = decoder.decodeObjectOfClass<ns::String>(QStringLiteral("parameterName"), QStringLiteral("NSString"));
    // Read as a value provider: a number inside is written as a plain JSON number.
    const QString providerKey = QStringLiteral("valueProvider");
    const auto provider = decoder.containsValueForKey(providerKey)
        ? std::dynamic_pointer_cast<const KesValueProvider>(decoder.decodeValueProviderForKey(providerKey))
        : nullptr;
    // Checked before the test below, so that an error the decoder has already recorded is kept and
    // not reported again as a malformed parameter.
    if (decoder.failed()) return nullptr;
    if (!name || name->text().isEmpty() || !provider) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A symbol parameter needs a name and a value."));
        return nullptr;
    }
    return providerWithParameterName(name->text(), provider);
}

QString KesParametrizedValueProvider::description() const
{
    return KesFormat("<%@: %p;\n    %@\n    %@\n>", className(), static_cast<const void *>(this), m_parameterName, m_valueProvider);
}
