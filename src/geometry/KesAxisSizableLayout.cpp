// The sized layouts' storage, descriptors, editing by name, mapping, coding
// and reduction to points; their arithmetic is in KesAxisSizableLayout+Arithmetic.cpp.

#include "geometry/KesAxisSizableLayout.h"

#include "geometry/KesAxisPointLayout.h"

#include "animation/KesAttribute.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

namespace {

// The coding key (and description label) of a stored attribute.
QString keyForAttribute(KesAxisAttribute attribute)
{
    switch (attribute) {
    case KesAxisAttribute_LeadingPosition: return QStringLiteral("leadingPosition");
    case KesAxisAttribute_TrailingPosition: return QStringLiteral("trailingPosition");
    case KesAxisAttribute_RelativePosition: return QStringLiteral("relativePosition");
    case KesAxisAttribute_Dimension: return QStringLiteral("dimension");
    case KesAxisAttribute_RelativeDimension: return QStringLiteral("relativeDimension");
    case KesAxisAttribute_LeadingMargin: return QStringLiteral("leadingMargin");
    case KesAxisAttribute_TrailingMargin: return QStringLiteral("trailingMargin");
    case KesAxisAttribute_Anchor: return QStringLiteral("anchor");
    case KesAxisAttribute_NoAttribute: break;
    }
    KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
}

KesAttributeKind kindForAttribute(KesAxisAttribute attribute)
{
    switch (attribute) {
    case KesAxisAttribute_RelativePosition: return KesAttributeKind_NormalizedPosition;
    case KesAxisAttribute_Dimension: return KesAttributeKind_Dimension;
    case KesAxisAttribute_RelativeDimension: return KesAttributeKind_NormalizedDimension;
    default: return KesAttributeKind_Position;
    }
}

bool isKeyframed(const KesValueProviderPtr &provider) { return kes_isKind<KesValueProvider_Keyframed>(provider.get()); }

} // namespace

KesAxisSizableLayout::KesAxisSizableLayout(KesAxis axis, KesValueProviderPtr anchor, KesValueProviderPtr first, KesValueProviderPtr second)
    : KesAxisLayout(axis), m_anchor(std::move(anchor)), m_first(std::move(first)), m_second(std::move(second))
{
    KES_ASSERT(m_anchor != nullptr, "A sized layout needs its anchor.");
}

bool KesAxisSizableLayout::allowsMovingAnchorDuringConversion() const
{
    const auto *number = dynamic_cast<const KesNumber *>(m_anchor.get());
    return number && KesEqual(number->doubleValue(), kindDefaultAnchor());
}

KesAxisLayoutPtr KesAxisSizableLayout::convertToDefaultInContext(const KesLayoutContext &context) const
{
    return KesAxisSizableLayout_AnchoredLeading::convertFromAxisLayout(*this, context);
}

void KesAxisSizableLayout::assertValidity() const
{
    if (fundamentalAttribute1() == KesAxisAttribute_Dimension)
        if (const auto *number = dynamic_cast<const KesNumber *>(m_first.get()))
            KES_ASSERT(KesMore(number->doubleValue(), 0), "Layout dimension of fundamentalAttribute1 is zero or negative: %f", number->doubleValue());
    if (fundamentalAttribute2() == KesAxisAttribute_Dimension)
        if (const auto *number = dynamic_cast<const KesNumber *>(m_second.get()))
            KES_ASSERT(KesMore(number->doubleValue(), 0), "Layout dimension of fundamentalAttribute2 is zero or negative: %f", number->doubleValue());
}

KesObjectPtr KesAxisSizableLayout::duplicate() const
{
    KesValueProviderPtr anchor = KesDuplicateProvider(m_anchor);
    KesValueProviderPtr first = KesDuplicateProvider(m_first);
    KesValueProviderPtr second = KesDuplicateProvider(m_second);
    return withProviders(anchor, first, second);
}

void KesAxisSizableLayout::encodeWithCoder(KesCoder &coder) const
{
    KesAxisLayout::encodeWithCoder(coder);
    KesDefaultCoding::encodeValueProvider(m_anchor, QStringLiteral("anchor"), coder, &KesAxisLayout::defaultValueForKey);
    coder.encodeValueProvider(m_first, keyForAttribute(fundamentalAttribute1()));
    coder.encodeValueProvider(m_second, keyForAttribute(fundamentalAttribute2()));
}

template <class T>
KesObjectPtr KesAxisSizableLayout::decodeKind(KesDecoder &decoder)
{
    const KesAxis axis = decodeAxis(decoder);
    if (decoder.failed()) return nullptr;
    // The kind's attributes, asked of a throw-away layout of it.
    const auto probe = T::layoutForAxis(axis);
    KesValueProviderPtr anchor = decodeNumberProvider(decoder, QStringLiteral("anchor"));
    KesValueProviderPtr first = decodeNumberProvider(decoder, keyForAttribute(probe->fundamentalAttribute1()));
    KesValueProviderPtr second = decodeNumberProvider(decoder, keyForAttribute(probe->fundamentalAttribute2()));
    if (decoder.failed()) return nullptr;
    // A stored constant dimension must pass the validity check later asked of every geometry.
    const auto checkDimension = [&decoder](KesAxisAttribute attribute, const KesValueProviderPtr &provider) {
        if (attribute != KesAxisAttribute_Dimension) return;
        const auto *number = dynamic_cast<const KesNumber *>(provider.get());
        if (number && !KesMore(number->doubleValue(), 0))
            decoder.fail(KesCodingError_Malformed, KesFormat("A stored layout dimension is zero or negative: %f", number->doubleValue()));
    };
    checkDimension(probe->fundamentalAttribute1(), first);
    checkDimension(probe->fundamentalAttribute2(), second);
    if (decoder.failed()) return nullptr;
    return std::make_shared<T>(axis, std::move(anchor), std::move(first), std::move(second));
}

std::vector<KesAttributePtr> KesAxisSizableLayout::attributes() const
{
    std::vector<KesAttributePtr> list = KesAxisLayout::attributes();
    list.push_back(KesAttribute::attributeWithName(KesLayerAttributeFromAxisAttribute(KesAxisAttribute_Anchor, axis()), m_anchor,
                                                   KesAttributeKind_NormalizedPosition, KesAttributeGroup_Anchor, true, KesAttributeEffect_Geometry));
    const unsigned long effect = KesAttributeEffect_Path | KesAttributeEffect_Geometry;
    const KesAxisAttribute first = fundamentalAttribute1(), second = fundamentalAttribute2();
    list.push_back(KesAttribute::attributeWithName(KesLayerAttributeFromAxisAttribute(first, axis()), m_first, kindForAttribute(first),
                                                   KesAttributeGroup_Position, true, effect));
    list.push_back(KesAttribute::attributeWithName(KesLayerAttributeFromAxisAttribute(second, axis()), m_second, kindForAttribute(second),
                                                   KesAttributeGroup_Dimensions, true, effect));
    return list;
}

KesValueProviderPtr KesAxisSizableLayout::providerForAxisAttribute(KesAxisAttribute attribute) const
{
    if (attribute == KesAxisAttribute_NoAttribute) return nullptr;
    if (attribute == fundamentalAttribute1()) return m_first;
    if (attribute == fundamentalAttribute2()) return m_second;
    if (attribute == KesAxisAttribute_Anchor) return m_anchor;
    return nullptr;
}

KesAxisLayoutPtr KesAxisSizableLayout::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    if (!attributes || attributes->isEmpty()) return selfLayout();
    KesValueProviderPtr anchor = m_anchor, first = m_first, second = m_second;
    bool changed = false;
    const auto take = [&](KesAxisAttribute attribute, KesValueProviderPtr &slot) {
        const KesObjectPtr provider = attributes->objectForKey(KesLayerAttributeFromAxisAttribute(attribute, axis()));
        if (!provider || provider.get() == slot.get()) return;
        KES_ASSERT(KesIsValueProvider(provider), "%@ takes value providers, not %@.", className(), provider->className());
        slot = KesAsValueProvider(provider);
        changed = true;
    };
    take(KesAxisAttribute_Anchor, anchor);
    take(fundamentalAttribute1(), first);
    take(fundamentalAttribute2(), second);
    if (!changed) return selfLayout();
    return withProviders(anchor, first, second);
}

KesAxisLayoutPtr KesAxisSizableLayout::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    KesValueProviderPtr anchor = m_anchor, first = m_first, second = m_second;
    bool changed = false;
    const auto map = [&](KesValueProviderPtr &slot) {
        if (prune(slot)) return;
        const KesObjectPtr replacement = mapping(slot->replacingObjectsByTransitiveMapping(mapping, prune), slot);
        if (replacement.get() == slot.get()) return;
        const KesValueProviderPtr provider = KesAsValueProvider(replacement);
        KES_ASSERT(provider, "%@ takes value providers, not %@.", className(), KesDescribe(replacement));
        slot = provider->copy();
        changed = true;
    };
    map(anchor);
    map(first);
    map(second);
    if (!changed) return selfLayout();
    return withProviders(anchor, first, second);
}

QString KesAxisSizableLayout::description() const
{
    const auto line = [](const QString &label, const KesValueProviderPtr &provider) {
        return ns::String::string(KesFormat("%@: %@", label, KesDescribe(provider)));
    };
    return KesDescription::descriptionOfObject(this,
                                               {ns::String::string(NSStringFromKesAxis(axis())), line(keyForAttribute(fundamentalAttribute1()), m_first),
                                                line(keyForAttribute(fundamentalAttribute2()), m_second), line(QStringLiteral("anchor"), m_anchor)},
                                               true);
}

KesAttributeDictionaryPtr KesAxisSizableLayout::adjustmentForLeadingPosition(double position, double dimension, const KesLayoutContext &context) const
{
    assertContext(context);
    const KesAttributeDictionaryPtr positionAdjustment = adjustmentForAxisAttribute(KesAxisAttribute_LeadingPosition, position, context);
    const KesAttributeDictionaryPtr dimensionAdjustment = adjustmentForAxisAttribute(KesAxisAttribute_Dimension, dimension, context);
    // An edit that cannot be expressed (a floating layout in a vanishing
    // parent) is empty and simply left out; more than one entry means the kind
    // must answer the combined edit itself.
    if (positionAdjustment->count() > 1 || dimensionAdjustment->count() > 1)
        KES_FAIL("This universal implementation assumes too much, override to customize.");
    auto combined = positionAdjustment->mutableCopy();
    dimensionAdjustment->forEach([&combined](const KesObjectPtr &key, const KesObjectPtr &value) { combined->setObject(value, key); });
    return combined->copy();
}

KesAxisLayoutPtr KesAxisSizableLayout::adjustingLeadingPosition(double position, double dimension, const KesLayoutContext &context) const
{
    assertContext(context);
    return adjustingAttributes(adjustmentForLeadingPosition(position, dimension, context), context);
}

KesAxisSizableLayoutPtr KesAxisSizableLayout::replacingAnchor(const KesValueProviderPtr &anchor) const
{
    if (anchor.get() == m_anchor.get()) return selfSizable();
    return withProviders(anchor, m_first, m_second);
}

// ---- the kinds: construction, coding, animation and reduction

#define KES_SIZABLE_KIND_BASICS(Kind, firstName, secondName)                                                                          \
    Kind::Kind(KesAxis axis, KesValueProviderPtr anchor, KesValueProviderPtr firstName, KesValueProviderPtr secondName)               \
        : KesAxisSizableLayout(axis, std::move(anchor), std::move(firstName), std::move(secondName))                                  \
    {                                                                                                                                 \
        if (!m_first) ::KesAssertionFailed(__FILE__, __LINE__, QStringLiteral(#Kind), #firstName " != nil", QString());               \
        if (!m_second) ::KesAssertionFailed(__FILE__, __LINE__, QStringLiteral(#Kind), #secondName " != nil", QString());             \
    }                                                                                                                                 \
    std::shared_ptr<const Kind> Kind::layoutForAxis(KesAxis axis)                                                                     \
    {                                                                                                                                 \
        return std::make_shared<Kind>(axis, KesNumber::numberWithValue(Kind::defaultAnchor()), KesNumber::zero(), KesNumber::zero()); \
    }                                                                                                                                 \
    KesObjectPtr Kind::initWithCoder(KesDecoder &decoder) { return decodeKind<Kind>(decoder); }                                       \
    KesAxisSizableLayoutPtr Kind::withProviders(const KesValueProviderPtr &anchor, const KesValueProviderPtr &first,                  \
                                                const KesValueProviderPtr &second) const                                              \
    {                                                                                                                                 \
        return std::make_shared<Kind>(axis(), anchor, first, second);                                                                 \
    }

KES_SIZABLE_KIND_BASICS(KesAxisSizableLayout_AnchoredLeading, leadingPosition, dimension)
KES_SIZABLE_KIND_BASICS(KesAxisSizableLayout_AnchoredTrailing, trailingPosition, dimension)
KES_SIZABLE_KIND_BASICS(KesAxisSizableLayout_FixedMargins, leadingMargin, trailingMargin)
KES_SIZABLE_KIND_BASICS(KesAxisSizableLayout_FloatingPosition, relativePosition, dimension)
KES_SIZABLE_KIND_BASICS(KesAxisSizableLayout_ProportionalResizing, relativePosition, relativeDimension)

#undef KES_SIZABLE_KIND_BASICS

KesAxisSizableLayout_AnchoredLeadingPtr KesAxisSizableLayout_AnchoredLeading::layoutForX(const KesValueProviderPtr &leadingPosition,
                                                                                         const KesValueProviderPtr &width)
{
    return std::make_shared<KesAxisSizableLayout_AnchoredLeading>(KesAxis_X, KesNumber::zero(), leadingPosition, width);
}
KesAxisSizableLayout_AnchoredLeadingPtr KesAxisSizableLayout_AnchoredLeading::layoutForY(const KesValueProviderPtr &leadingPosition,
                                                                                         const KesValueProviderPtr &height)
{
    return std::make_shared<KesAxisSizableLayout_AnchoredLeading>(KesAxis_Y, KesNumber::zero(), leadingPosition, height);
}

bool KesAxisSizableLayout_AnchoredLeading::hasAnimatedPosition() const { return isKeyframed(m_first); }
bool KesAxisSizableLayout_AnchoredTrailing::hasAnimatedPosition() const { return isKeyframed(m_first); }
bool KesAxisSizableLayout_FixedMargins::hasAnimatedPosition() const { return isKeyframed(m_first) || isKeyframed(m_second); }
bool KesAxisSizableLayout_FloatingPosition::hasAnimatedPosition() const { return isKeyframed(m_first); }
bool KesAxisSizableLayout_ProportionalResizing::hasAnimatedPosition() const { return isKeyframed(m_first); }

KesAxisPointLayoutPtr KesAxisSizableLayout_AnchoredLeading::reducingToPointLayout(const KesLayoutContext &) const
{
    return std::make_shared<KesAxisPointLayout_AnchoredLeading>(axis(), m_first);
}
KesAxisPointLayoutPtr KesAxisSizableLayout_AnchoredTrailing::reducingToPointLayout(const KesLayoutContext &) const
{
    return std::make_shared<KesAxisPointLayout_AnchoredTrailing>(axis(), m_first);
}
KesAxisPointLayoutPtr KesAxisSizableLayout_FloatingPosition::reducingToPointLayout(const KesLayoutContext &) const
{
    return std::make_shared<KesAxisPointLayout_FloatingPosition>(axis(), m_first);
}
KesAxisPointLayoutPtr KesAxisSizableLayout_ProportionalResizing::reducingToPointLayout(const KesLayoutContext &) const
{
    return std::make_shared<KesAxisPointLayout_FloatingPosition>(axis(), m_first);
}
// The point keeps the layer's anchor point where it is: its relative position
// in the current parent (the middle when the parent has no usable dimension).
KesAxisPointLayoutPtr KesAxisSizableLayout_FixedMargins::reducingToPointLayout(const KesLayoutContext &context) const
{
    assertContext(context);
    const double p = parentDimension(context);
    const double relative = KesIsDenominator(p) ? leadingPositionForParentDimension(p, context) / p : 0.5;
    return std::make_shared<KesAxisPointLayout_FloatingPosition>(axis(), KesNumber::numberWithValue(std::isfinite(relative) ? relative : 0.5));
}
