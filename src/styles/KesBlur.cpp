#include "styles/KesBlur.h"

#include "foundation/KesDescription.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

namespace {
const QString RadiusKey = QStringLiteral("radius");
const QString KindKey = QStringLiteral("kind");
const QString RadiusName = QStringLiteral("blurRadius");
const QString KindName = QStringLiteral("blurKind");

KesBlurPtr make(long kind, const KesValueProviderPtr &radius)
{
    return std::make_shared<const KesBlur>(kind, radius);
}
} // namespace

KesBlur::KesBlur(long kind, KesValueProviderPtr radius) : m_radius(std::move(radius)), m_kind(kind)
{
    KES_ASSERT(m_radius != nullptr, "");
}

KesBlurPtr KesBlur::blurWithKind(long kind, double radius)
{
    return make(kind, KesNumber::numberWithValue(radius));
}

KesBlurPtr KesBlur::defaultBlur()
{
    return blurWithKind(KesBlurKind_Layer, 10);
}

KesBlurPtr KesBlur::clone() const
{
    return make(m_kind, m_radius);
}

KesObjectPtr KesBlur::duplicate() const
{
    return make(m_kind, std::static_pointer_cast<const KesValueProvider>(m_radius->duplicate()));
}

std::vector<KesAttributePtr> KesBlur::attributes() const
{
    return {KesAttribute::attributeWithName(RadiusName, m_radius, KesAttributeKind_Other, KesAttributeGroup_Blur, true, 0),
            KesAttribute::attributeWithName(KindName, ns::Number::numberWithInteger(m_kind), KesAttributeKind_Other, KesAttributeGroup_Blur, false, 0)};
}

KesObjectPtr KesBlur::attributeValueForName(const QString &name) const
{
    if (name == RadiusName) return m_radius;
    if (name == KindName) return ns::Number::numberWithInteger(m_kind);
    return nullptr;
}

KesBlurPtr KesBlur::changingAttributes(const ns::Dictionary &changes) const
{
    if (changes.isEmpty()) return selfBlur();
    KesValueProviderPtr radius = m_radius;
    if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, RadiusName, m_radius)) radius = provider;
    long kind = m_kind;
    if (const KesObjectPtr number = changes.objectForKey(KindName)) {
        KES_ASSERT_CLASS(number, ns::Number, "NSNumber");
        kind = static_cast<long>(static_cast<const ns::Number &>(*number).integerValue());
    }
    if (radius.get() == m_radius.get() && kind == m_kind) return selfBlur();
    return make(kind, radius);
}

KesBlurPtr KesBlur::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    if (const KesValueProviderPtr mapped = kes_styles::mappedProvider(m_radius, mapping, prune)) return make(m_kind, mapped);
    return selfBlur();
}

void KesBlur::validateUsingValidator(KesValidator &validator) const
{
    for (const KesAttributePtr &attribute : attributes()) validator.validateChild(attribute->value(), attribute->name());
}

void KesBlur::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeValueProvider(m_radius, RadiusKey);
    coder.encodeInteger(m_kind, KindKey);
}

KesObjectPtr KesBlur::initWithCoder(KesDecoder &decoder)
{
    const KesValueProviderPtr radius = kes_styles::decodeProvider(decoder, RadiusKey, KesTypeNumber);
    if (!radius) return nullptr;
    const std::optional<std::int64_t> stored = kes_styles::decodeInteger(decoder, KindKey);
    if (!stored) return nullptr;
    const long kind = kes_styles::storedEnumValue(static_cast<long>(*stored), KesBlurKind_Background, KesBlurKind_Layer, "kind", "KesBlurKind",
                                                  "+[KesBlur initWithCoder:]");
    return make(kind, radius);
}

QString KesBlur::description() const
{
    return KesDescription::descriptionOfObject(
        this, {m_radius, ns::String::string(m_kind == KesBlurKind_Background ? QStringLiteral("background") : QStringLiteral("layer"))}, true);
}
