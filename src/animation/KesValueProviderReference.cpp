/*
 * Implements value providers that hold only names and leave the lookup to the evaluation context,
 * handing it the reference itself. A name may be absent, which equality and coding keep distinct
 * from an empty name. Decoding runs through decodeName into the same factory functions that other
 * callers use, and equality and hash read the same names, so references that are equal for
 * animation hash alike.
 */
#include "animation/KesValueProviderReference.h"

#include "foundation/KesCoding.h"
#include "foundation/KesHash.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"
#include "values/KesEvaluationContext.h"

#include <QtCore/QHash>
#include <typeinfo>

namespace {

// An absent name hashes to 0. A present name may hash to 0 as well, which is harmless because
// equality compares the optionals themselves.
KesHashValue nameHash(const std::optional<QString> &name) { return name ? qHash(*name) : 0; }

void encodeName(KesCoder &coder, const std::optional<QString> &name, const QString &key)
{
    // An absent name leaves its key out, while an empty one is still written, so the two stay
    // apart in the stored form.
    if (name) coder.encodeObject(ns::String::string(*name), key);
}

std::optional<QString> decodeName(KesDecoder &decoder, const QString &key)
{
    // A null result becomes an absent name whatever its cause, so callers must ask
    // decoder.failed() afterwards to notice a failed read.
    const auto text = decoder.decodeObjectOfClass<ns::String>(key, QStringLiteral("NSString"));
    return text ? std::optional<QString>(text->text()) : std::nullopt;
}

} // namespace

bool KesIsValueProviderReference(const KesObject *object)
{
    // dynamic_cast turns a null pointer into null, which gives the answer false for nil.
    const auto *reference = dynamic_cast<const KesValueProviderReference *>(object);
    return reference && reference->isKesValueProviderReference();
}

KesValuePtr KesValueProviderReference::valueInContext(const KesEvaluationContext *context) const
{
    // A null context yields nil here, whereas valueWithoutContext treats the same situation as a
    // programming error.
    return context ? context->valueForProvider(this) : nullptr;
}

KesValueProviderPtr KesValueProviderReference::adjustingWithValueProvider(const KesValueProviderPtr &, const KesEvaluationContext *) const
{
    // A reference holds names and no value that could be adjusted. The body has no return
    // statement, so it relies on this call not coming back.
    KesAssertionFailed(__FILE__, __LINE__, QString::fromUtf8(__PRETTY_FUNCTION__), "NO",
                       KesFormat("This method should never be called on %@", className()));
}

KesValueProvider_LayerAttributeReferencePtr KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(
    std::optional<QString> layerName, std::optional<QString> attributeName)
{
    return std::make_shared<const KesValueProvider_LayerAttributeReference>(std::move(layerName), std::move(attributeName));
}

KesValueProvider_LayerAttributeReference::KesValueProvider_LayerAttributeReference(std::optional<QString> layerName,
                                                                                   std::optional<QString> attributeName)
    : m_layerName(std::move(layerName)), m_attributeName(std::move(attributeName))
{
}

KesObjectPtr KesValueProvider_LayerAttributeReference::duplicate() const { return layerAttributeWithLayerName(m_layerName, m_attributeName); }

bool KesValueProvider_LayerAttributeReference::isEqualForAnimationTo(const KesObject *other) const
{
    if (other == this) return true;
    // The exact class must match before the cast. Below, two absent names are equal, but an absent
    // name and an empty one are not.
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto *o = static_cast<const KesValueProvider_LayerAttributeReference *>(other);
    return m_layerName == o->m_layerName && m_attributeName == o->m_attributeName;
}

KesHashValue KesValueProvider_LayerAttributeReference::hashForAnimation() const
{
    // These must stay the members that isEqualForAnimationTo compares; hashing one that it ignores
    // could give equal references different hashes.
    const KesHashValue words[2] = {nameHash(m_layerName), nameHash(m_attributeName)};
    return _KesHashCombine(words, 2);
}

void KesValueProvider_LayerAttributeReference::encodeWithCoder(KesCoder &coder) const
{
    // The keys must match those in initWithCoder, or a stored name would come back as absent.
    encodeName(coder, m_layerName, QStringLiteral("layerName"));
    encodeName(coder, m_attributeName, QStringLiteral("attributeName"));
}

KesObjectPtr KesValueProvider_LayerAttributeReference::initWithCoder(KesDecoder &decoder)
{
    auto layerName = decodeName(decoder, QStringLiteral("layerName"));
    auto attributeName = decodeName(decoder, QStringLiteral("attributeName"));
    // One check after both reads covers either of them. Absent names alone are not refused: the
    // reference is still made, without them.
    if (decoder.failed()) return nullptr;
    return layerAttributeWithLayerName(std::move(layerName), std::move(attributeName));
}

QString KesValueProvider_LayerAttributeReference::description() const
{
    // An absent name prints like an empty one, so the text cannot tell them apart.
    return KesFormat("<%@: %p; %@; %@>", className(), static_cast<const void *>(this), m_layerName.value_or(QString()),
                     m_attributeName.value_or(QString()));
}

KesValueProvider_VariableReferencePtr KesValueProvider_VariableReference::variableReferenceWithName(std::optional<QString> name)
{
    return std::make_shared<const KesValueProvider_VariableReference>(std::move(name));
}

KesValueProvider_VariableReference::KesValueProvider_VariableReference(std::optional<QString> name) : m_variableName(std::move(name)) {}

KesObjectPtr KesValueProvider_VariableReference::duplicate() const { return variableReferenceWithName(m_variableName); }

bool KesValueProvider_VariableReference::isEqualForAnimationTo(const KesObject *other) const
{
    if (other == this) return true;
    // This also keeps a layer attribute reference from ever equalling a variable reference,
    // whatever their names.
    if (!other || typeid(*other) != typeid(*this)) return false;
    return m_variableName == static_cast<const KesValueProvider_VariableReference *>(other)->m_variableName;
}

KesHashValue KesValueProvider_VariableReference::hashForAnimation() const { return nameHash(m_variableName); }

void KesValueProvider_VariableReference::encodeWithCoder(KesCoder &coder) const
{
    encodeName(coder, m_variableName, QStringLiteral("variableName"));
}

KesObjectPtr KesValueProvider_VariableReference::initWithCoder(KesDecoder &decoder)
{
    auto name = decodeName(decoder, QStringLiteral("variableName"));
    // Without this check a failed read would pass for a reference with no name.
    if (decoder.failed()) return nullptr;
    return variableReferenceWithName(std::move(name));
}

QString KesValueProvider_VariableReference::description() const
{
    return KesFormat("<%@: %p; %@>", className(), static_cast<const void *>(this), m_variableName.value_or(QString()));
}

KesValuePtr KesValueProvider_LayerAttributeReference::valueWithoutContext() const
{
    // Reaching this is an error even for the result of providerEvaluatableWithoutContext, which
    // answers the reference itself; call valueInContext instead.
    KES_FAIL("Hook's \"time\" provider doesn't have any value without context.");
}

KesValuePtr KesValueProvider_VariableReference::valueWithoutContext() const
{
    KES_FAIL("Well, this needs to be addressed once we start using variables");
}
