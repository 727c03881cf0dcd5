#include "styles/KesPaint.h"

#include "styles/KesPaintColor.h"

#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"

namespace {
const QString AttributePrefixKey = QStringLiteral("attributePrefix");
}

KesPaint::KesPaint(QString attributePrefix) : m_attributePrefix(std::move(attributePrefix)) {}

std::shared_ptr<const KesColor> KesPaint::defaultColor()
{
    return KesColor::black();
}

std::shared_ptr<const KesGradient> KesPaint::defaultGradient()
{
    return KesGradient::gradientWithColors(KesColorArray{defaultColor(), KesColor::white()});
}

KesPaintPtr KesPaint::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return KesPaintColor::defaultPaintWithAttributePrefix(prefix);
}

KesAttributeGroup KesPaint::attributeGroup() const
{
    return m_attributePrefix.startsWith(QStringLiteral("fill_")) ? KesAttributeGroup_Fill : KesAttributeGroup_Stroke;
}

ns::MutableSetPtr KesPaint::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    (void)mode;
    return nullptr;
}

KesObjectPtr KesPaint::objectReusingTransitiveResources(const ns::Set &resources) const
{
    return reusingTransitiveResources(resources);
}

KesPaintPtr KesPaint::reusingTransitiveResources(const ns::Set &resources) const
{
    (void)resources;
    return selfPaint();
}

KesPaintPtr KesPaint::replacingAttributePrefix(const QString &prefix) const
{
    if (prefix == m_attributePrefix) return selfPaint();
    return duplicateWithAttributePrefix(prefix);
}

KesPaintPtr KesPaint::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    (void)mapping;
    (void)prune;
    return selfPaint();
}

ns::DictionaryPtr KesPaint::attributesForFlippingAboutAxis(KesAxis axis, const KesEvaluationContext *context) const
{
    (void)axis;
    (void)context;
    return ns::Dictionary::dictionary();
}

void KesPaint::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeString(m_attributePrefix, AttributePrefixKey);
}

QString KesPaint::description() const
{
    return KesDescription::descriptionOfObject(this, {ns::String::string(kes::quotedDescription(m_attributePrefix))}, false);
}

std::optional<QString> KesPaint::decodeAttributePrefix(KesDecoder &decoder)
{
    if (!decoder.containsValueForKey(AttributePrefixKey)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", AttributePrefixKey));
        return std::nullopt;
    }
    const auto prefix = decoder.decodeObjectOfClass<ns::String>(AttributePrefixKey, QStringLiteral("NSString"));
    if (decoder.failed()) return std::nullopt;
    if (!prefix) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", AttributePrefixKey));
        return std::nullopt;
    }
    return prefix->text();
}

KesValueProviderPtr KesPaint::decodeProvider(KesDecoder &decoder, const QString &key, KesType type)
{
    if (!decoder.containsValueForKey(key)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
        return nullptr;
    }
    const KesObjectPtr object = decoder.decodeValueProviderForKey(key);
    if (decoder.failed()) return nullptr;
    auto provider = std::dynamic_pointer_cast<const KesValueProvider>(object);
    if (!provider) {
        decoder.fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a value provider (is class %@)", key,
                                                         object ? object->className() : QStringLiteral("nil")));
        return nullptr;
    }
    if (provider->type() != type) {
        decoder.fail(KesCodingError_Malformed, KesFormat("The value for key %@ has type %ld instead of %ld", key,
                                                         static_cast<long>(provider->type()), static_cast<long>(type)));
        return nullptr;
    }
    return provider;
}

KesValueProviderPtr KesPaint::mappedProvider(const KesValueProviderPtr &provider, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune)
{
    if (!provider || prune(provider)) return nullptr;
    const KesObjectPtr inner = provider->replacingObjectsByTransitiveMapping(mapping, prune);
    const KesObjectPtr answer = mapping(inner, provider);
    if (answer.get() == provider.get()) return nullptr;
    KES_ASSERT(KesIsValueProvider(answer), "A mapped provider must be a value provider (is class %@).",
               answer ? answer->className() : QStringLiteral("nil"));
    return std::dynamic_pointer_cast<const KesValueProvider>(answer);
}
