/*
 * Implements what the axis layout kinds share: coding of the axis, lookup of stored providers by
 * name, and the path of an edit. That path starts in adjustingAxisAttribute, where the kind's
 * adjustmentForAxisAttribute turns the wanted value into a dictionary. adjustingAttributes then
 * lets each stored attribute's descriptor adjust its entry, and changingAttributes builds the
 * resulting layout. Methods marked abstract must be overridden by a kind before they are called.
 */
#include "geometry/KesAxisLayout.h"

#include "animation/KesAttributeVisit.h"
#include "animation/KesAttribute.h"
#include "foundation/KesDefaultCoding.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

KesAxisLayout::KesAxisLayout(KesAxis axis) : m_axis(axis)
{
    KES_ASSERT(axis == KesAxis_X || axis == KesAxis_Y, "A layout lies on X or Y, not on %@.", NSStringFromKesAxis(axis));
}

KesAxisLayoutPtr KesAxisLayout::clone() const { KES_ABSTRACT(this); }
KesObjectPtr KesAxisLayout::duplicate() const { KES_ABSTRACT(this); }
// The cast is unchecked, so every override of duplicate must answer a KesAxisLayout.
KesAxisLayoutPtr KesAxisLayout::duplicateLayout() const { return std::static_pointer_cast<const KesAxisLayout>(duplicate()); }

KesObjectPtr KesAxisLayout::defaultValueForKey(const QString &, long) { return nullptr; }

void KesAxisLayout::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeInteger(m_axis, QStringLiteral("axis"), coder, &KesAxisLayout::defaultValueForKey);
}

KesAxis KesAxisLayout::decodeAxis(KesDecoder &decoder)
{
    const QString key = QStringLiteral("axis");
    // Presence is tested first because defaultValueForKey has no default to offer; a missing axis
    // is thus reported as malformed data.
    if (!decoder.containsValueForKey(key)) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("An axis layout has no \"axis\"."));
        return KesAxis_None;
    }
    const std::int64_t axis = KesDefaultCoding::decodeInteger(key, decoder, &KesAxisLayout::defaultValueForKey);
    if (decoder.failed()) return KesAxis_None;
    // Compared as a 64-bit integer before the cast, so a stored 3, say, fails the decoding and
    // never becomes a KesAxis or reaches the constructor's assertion.
    if (axis != KesAxis_X && axis != KesAxis_Y) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("An axis layout lies on axis %1, not on X (1) or Y (2).").arg(axis));
        return KesAxis_None;
    }
    return static_cast<KesAxis>(axis);
}

std::vector<KesAttributePtr> KesAxisLayout::attributes() const { return {}; }

void KesAxisLayout::visitAttributes(const KesAttributeVisitor &visitor) const
{
    // Each descriptor is dereferenced, so an override of attributes must not put null entries in
    // its list.
    for (const KesAttributePtr &attribute : attributes()) visitor(KesAttributeView::of(*attribute));
}

KesObjectPtr KesAxisLayout::attributeValueForName(const QString &name) const
{
    // On an X layout "top" belongs to Y and gives nil, while "width" goes on as Dimension. An
    // unknown name yields axis None, which never equals the axis of a valid layout, so NoAttribute
    // is not passed on.
    if (KesAxisFromLayerAttribute(name) != m_axis) return nullptr;
    return providerForAxisAttribute(KesAxisAttributeFromLayerAttribute(name));
}

KesValueProviderPtr KesAxisLayout::providerForAxisAttribute(KesAxisAttribute) const { KES_ABSTRACT(this); }
// This default suits only a layout without providers. A kind that stores some must override it, or
// adjustingAttributes would drop every edit and answer the receiver.
KesAxisLayoutPtr KesAxisLayout::changingAttributes(const KesAttributeDictionaryPtr &) const { return selfLayout(); }
KesAxisLayoutPtr KesAxisLayout::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const
{
    return selfLayout();
}
KesAxisLayoutPtr KesAxisLayout::convertToDefaultInContext(const KesLayoutContext &) const { KES_ABSTRACT(this); }

KesAxisAttribute KesAxisLayout::fundamentalAttribute1() const { KES_ABSTRACT(this); }
KesAxisAttribute KesAxisLayout::fundamentalAttribute2() const { KES_ABSTRACT(this); }
bool KesAxisLayout::isLeadingFlexible() const { KES_ABSTRACT(this); }
bool KesAxisLayout::isDimensionFlexible() const { KES_ABSTRACT(this); }
bool KesAxisLayout::isTrailingFlexible() const { KES_ABSTRACT(this); }
bool KesAxisLayout::allowsMovingAnchorDuringConversion() const { KES_ABSTRACT(this); }
bool KesAxisLayout::hasAnimatedPosition() const { KES_ABSTRACT(this); }
double KesAxisLayout::valueForAxisAttribute(KesAxisAttribute, const KesLayoutContext &) const { KES_ABSTRACT(this); }
KesAttributeDictionaryPtr KesAxisLayout::adjustmentForAxisAttribute(KesAxisAttribute, double, const KesLayoutContext &) const
{
    KES_ABSTRACT(this);
}
KesAxisLayoutPtr KesAxisLayout::changingLeadingToFlexible(bool, const KesLayoutContext &) const { KES_ABSTRACT(this); }
KesAxisLayoutPtr KesAxisLayout::changingTrailingToFlexible(bool, const KesLayoutContext &) const { KES_ABSTRACT(this); }

KesValueProviderPtr KesAxisLayout::providerForConversionForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const
{
    // A stored provider is handed over itself, not as its current value, so whatever it computes
    // over time carries into the converted layout. A derived attribute is frozen at the value it
    // has in this context.
    if (KesValueProviderPtr stored = providerForAxisAttribute(attribute)) return stored;
    return KesNumber::numberWithValue(valueForAxisAttribute(attribute, context));
}

KesAttributePtr KesAxisLayout::attributeForAxisAttribute(KesAxisAttribute attribute) const
{
    // The attribute must be one of 1 to 8, since the name lookup treats others as programming
    // errors.
    const QString name = KesLayerAttributeFromAxisAttribute(attribute, m_axis);
    for (const KesAttributePtr &descriptor : attributes())
        if (descriptor->name() == name) return descriptor;
    return nullptr;
}

void KesAxisLayout::assertContext(const KesLayoutContext &context) const
{
    KES_ASSERT_AT(QStringLiteral("KesAxisLayout"), context.isValidForAxisLayout(this), "Sending wrong context to this KesAxisLayout.");
}

double KesAxisLayout::doubleOfProvider(const KesValueProviderPtr &provider, const KesLayoutContext &context)
{
    // A missing provider, a null value and a value that is not a KesNumber all count as 0, so
    // callers cannot tell these cases from a real zero.
    if (!provider) return 0;
    const KesValuePtr value = provider->valueInContext(context.evaluationContext());
    const auto *number = dynamic_cast<const KesNumber *>(value.get());
    return number ? number->doubleValue() : 0;
}

KesAttributeDictionaryPtr KesAxisLayout::adjustmentSetting(KesAxisAttribute attribute, double value) const
{
    const KesAttributePtr descriptor = attributeForAxisAttribute(attribute);
    // Only a stored attribute has a descriptor to supply the key. Setting Dimension to 120 on an X
    // layout that stores it gives {"width": 120}.
    KES_ASSERT(descriptor, "%@ stores no %@.", className(), NSStringFromKesAxisAttribute(attribute));
    // A value that no number can hold (a division by a vanishing parent) changes nothing.
    if (!std::isfinite(value)) return KesEmptyAdjustment();
    auto adjustment = ns::MutableDictionary::dictionary();
    adjustment->setObject(KesNumber::numberWithValue(value), descriptor->name());
    return adjustment->copy();
}

KesAxisLayoutPtr KesAxisLayout::adjustingAxisAttribute(KesAxisAttribute attribute, double value, const KesLayoutContext &context) const
{
    // Checked here as well as in adjustingAttributes, because adjustmentForAxisAttribute receives
    // the context first.
    assertContext(context);
    return adjustingAttributes(adjustmentForAxisAttribute(attribute, value, context), context);
}

KesAxisLayoutPtr KesAxisLayout::adjustingAttributes(const KesAttributeDictionaryPtr &adjustment, const KesLayoutContext &context) const
{
    assertContext(context);
    if (!adjustment || adjustment->isEmpty()) return selfLayout();
    auto changes = ns::MutableDictionary::dictionary();
    // Walks the layout's own descriptors rather than the dictionary, so entries for names that
    // this layout does not store are ignored.
    for (const KesAttributePtr &descriptor : attributes()) {
        const KesObjectPtr requested = adjustment->objectForKey(descriptor->name());
        if (!requested) continue;
        // The descriptor may answer a different value from the one requested, or null, which
        // leaves its attribute as it is.
        if (KesObjectPtr adjusted = descriptor->valueForAdjustingWithValue(requested, context.evaluationContext()))
            changes->setObject(adjusted, descriptor->name());
    }
    // When no descriptor accepted a value, the receiver comes back and no equal layout with a new
    // identity is made.
    if (changes->isEmpty()) return selfLayout();
    return changingAttributes(changes->copy());
}

KesAttributeDictionaryPtr KesEmptyAdjustment()
{
    // One shared immutable dictionary, created on first use; adjustingAttributes treats it like a
    // null adjustment.
    static const KesAttributeDictionaryPtr empty = ns::Dictionary::dictionary();
    return empty;
}

