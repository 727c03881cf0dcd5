#include "styles/KesShadowContainer.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"
#include "values/KesShadow.h"

namespace {
const QString ShadowKey = QStringLiteral("shadow");
const QString IsVisibleKey = QStringLiteral("isVisible");
const QString AttributePrefixKey = QStringLiteral("attributePrefix");

const KesDefaultProvider &containerDefaults()
{
    static const KesDefaultProvider provider = [](const QString &key, long version) { return KesShadowContainer::defaultValueForKey(key, version); };
    return provider;
}

KesShadowContainerPtr make(const KesValueProviderPtr &shadow, bool visible, const QString &prefix)
{
    return std::make_shared<const KesShadowContainer>(shadow, visible, prefix);
}
} // namespace

KesShadowContainer::KesShadowContainer(KesValueProviderPtr shadow, bool visible, QString attributePrefix)
    : m_isVisible(visible), m_shadow(std::move(shadow)), m_attributePrefix(std::move(attributePrefix))
{
    KES_ASSERT(m_shadow != nullptr, "Nil shadows are no longer supported, use isVisible=NO");
    KES_ASSERT(!m_attributePrefix.isNull(), "");
}

KesShadowContainerPtr KesShadowContainer::containerWithShadow(const KesValueProviderPtr &shadow, bool visible, const QString &attributePrefix)
{
    return make(shadow, visible, attributePrefix);
}

std::shared_ptr<const KesShadow> KesShadowContainer::defaultShadow()
{
    return KesShadow::shadowWithColor(KesColor::black(), KesVector2D{0, 10}, 15);
}

KesShadowContainerPtr KesShadowContainer::defaultOuterShadow() { return make(defaultShadow(), false, KesAttributeOuterShadowPrefix); }
KesShadowContainerPtr KesShadowContainer::defaultInnerShadow() { return make(defaultShadow(), false, KesAttributeInnerShadowPrefix); }

KesObjectPtr KesShadowContainer::defaultValueForKey(const QString &key, long version)
{
    (void)version;
    static const KesObjectPtr yes = ns::Number::numberWithBool(true);
    return key == IsVisibleKey ? yes : nullptr;
}

KesShadowContainerPtr KesShadowContainer::clone() const
{
    return make(m_shadow, m_isVisible, m_attributePrefix);
}

KesObjectPtr KesShadowContainer::duplicate() const
{
    return make(std::static_pointer_cast<const KesValueProvider>(m_shadow->duplicate()), m_isVisible, m_attributePrefix);
}

std::vector<KesAttributePtr> KesShadowContainer::attributes() const
{
    return {KesAttribute::attributeWithName(attributeNameForShadow(), m_shadow, KesAttributeKind_Other, KesAttributeGroup_Shadows, true, 0),
            KesAttribute::attributeWithName(attributeNameForIsVisible(), ns::Number::numberWithBool(m_isVisible), KesAttributeKind_Other,
                                            KesAttributeGroup_Shadows, false, 0)};
}

KesObjectPtr KesShadowContainer::attributeValueForName(const QString &name) const
{
    if (name == attributeNameForShadow()) return m_shadow;
    if (name == attributeNameForIsVisible()) return ns::Number::numberWithBool(m_isVisible);
    return nullptr;
}

KesShadowContainerPtr KesShadowContainer::changingAttributes(const ns::Dictionary &changes) const
{
    KesValueProviderPtr shadow = m_shadow;
    if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, attributeNameForShadow(), m_shadow)) shadow = provider;
    bool visible = m_isVisible;
    if (const KesObjectPtr number = changes.objectForKey(attributeNameForIsVisible())) {
        KES_ASSERT_CLASS(number, ns::Number, "NSNumber");
        visible = static_cast<const ns::Number &>(*number).boolValue();
    }
    if (shadow.get() == m_shadow.get() && visible == m_isVisible) return selfContainer();
    return make(shadow, visible, m_attributePrefix);
}

KesShadowContainerPtr KesShadowContainer::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    if (const KesValueProviderPtr mapped = kes_styles::mappedProvider(m_shadow, mapping, prune)) return make(mapped, m_isVisible, m_attributePrefix);
    return selfContainer();
}

ns::DictionaryPtr KesShadowContainer::attributesForFlippingAboutAxis(KesAxis axis, const KesEvaluationContext *context) const
{
    auto result = ns::MutableDictionary::dictionary();
    if (const auto shadow = kes_styles::valueOf<KesShadow>(m_shadow, context)) result->setObject(shadow->flippingAboutAxis(axis), attributeNameForShadow());
    return result->copy();
}

void KesShadowContainer::validateUsingValidator(KesValidator &validator) const
{
    for (const KesAttributePtr &attribute : attributes()) validator.validateChild(attribute->value(), attribute->name());
}

bool KesShadowContainer::isEqualForCoding(const KesObject *defaultValue) const
{
    const auto *other = dynamic_cast<const KesShadowContainer *>(defaultValue);
    return other && m_shadow->isEqualForAnimationTo(other->m_shadow.get()) && other->m_isVisible == m_isVisible &&
           other->m_attributePrefix == m_attributePrefix;
}

void KesShadowContainer::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeValueProvider(m_shadow, ShadowKey, coder, containerDefaults());
    KesDefaultCoding::encodeBool(m_isVisible, IsVisibleKey, coder, containerDefaults());
    KesDefaultCoding::encodeObject(ns::String::string(m_attributePrefix), AttributePrefixKey, coder, containerDefaults());
}

KesObjectPtr KesShadowContainer::initWithCoder(KesDecoder &decoder)
{
    const KesValueProviderPtr shadow = kes_styles::decodeProvider(decoder, ShadowKey, KesTypeShadow);
    if (!shadow) return nullptr;
    const bool visible = KesDefaultCoding::decodeBool(IsVisibleKey, decoder, containerDefaults());
    if (decoder.failed()) return nullptr;
    const std::optional<QString> prefix = kes_styles::decodeString(decoder, AttributePrefixKey);
    if (!prefix) return nullptr;
    return make(shadow, visible, *prefix);
}

QString KesShadowContainer::description() const
{
    return KesDescription::descriptionOfObject(this,
                                               {m_shadow, ns::String::string(m_isVisible ? QStringLiteral("visible") : QStringLiteral("hidden")),
                                                ns::String::string(kes::quotedDescription(m_attributePrefix))},
                                               true);
}
