/*
 * Implements layouts that place a position without a size on one axis by holding a single number
 * provider. The base class copies, codes, lists and edits that provider through the field table of
 * its kind and axis, while each kind supplies the arithmetic from the provider to the other
 * attributes and back. Layouts are not altered in place: an edit works on a copy of the parts and
 * wraps the result with withProvider, or returns the receiver when nothing changed. Switching
 * kinds goes through the target's convertFromAxisLayout, which needs a context because the same
 * point is expressed differently for each parent dimension.
 */
#include "geometry/KesAxisPointLayout.h"

#include "animation/KesAttributeVisit.h"
#include "geometry/KesAxisSizableLayout.h"

#include "animation/KesAttribute.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "foundation/KesDescription.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

namespace {

// The anchor a point reports: the sized layouts' default.
constexpr double kPointAnchor = 0.5;

} // namespace

// Null is not checked here but in the constructor of each kind, which can say which attribute is
// missing.
KesAxisPointLayout::KesAxisPointLayout(KesAxis axis, KesValueProviderPtr provider) : KesAxisLayout(axis), m_parts{.provider = std::move(provider)} {}

// Judged by the provider's class, not by its values: a keyframed provider counts even if its
// keyframes are all equal.
bool KesAxisPointLayout::hasAnimatedPosition() const { return kes_isKind<KesValueProvider_Keyframed>(m_parts.provider.get()); }

// The leading kind is the default. A receiver that already is of that kind comes back as a
// duplicate, not as itself.
KesAxisLayoutPtr KesAxisPointLayout::convertToDefaultInContext(const KesLayoutContext &context) const
{
    return KesAxisPointLayout_AnchoredLeading::convertFromAxisLayout(*this, context);
}

// The parts are copied first, so the table replaces the pointer in the local copy and the receiver
// keeps its provider. Unlike clone(), which shares the provider, this gives the new layout one of
// its own.
KesObjectPtr KesAxisPointLayout::duplicate() const
{
    Parts parts = m_parts;
    table().duplicate(parts);
    return withProvider(parts.provider);
}

void KesAxisPointLayout::encodeWithCoder(KesCoder &coder) const
{
    // The base part is written first, then the table adds the provider under a key that does not
    // tell the axis. The axis therefore has to come from the base part when decodeKind reads the
    // layout back.
    KesAxisLayout::encodeWithCoder(coder);
    table().encode(m_parts, coder);
}

// Shared decoding for the three kinds. It is static, so there is no object yet whose
// fundamentalAttribute1 could be asked, and the caller passes the attribute instead.
template <class T>
KesObjectPtr KesAxisPointLayout::decodeKind(KesDecoder &decoder, KesAxisAttribute attribute)
{
    const KesAxis axis = decodeAxis(decoder);
    // The axis selects the table, so it must be read first. Going on after a failure could look up
    // a table with an unusable axis and hit an assertion where a decoding error is wanted.
    if (decoder.failed()) return nullptr;
    Parts parts;
    // The extra null test keeps an empty result away from the constructor, which asserts on a
    // missing provider.
    if (!kes_axis_layout::pointTable(attribute, axis).decode(parts, decoder) || !parts.provider) return nullptr;
    return std::make_shared<T>(axis, std::move(parts.provider));
}

std::vector<KesAttributePtr> KesAxisPointLayout::attributes() const
{
    // The base's attributes come first, then the table's. visitAttributes covers the table part
    // only, so the two agree just as long as the base has none.
    std::vector<KesAttributePtr> list = KesAxisLayout::attributes();
    for (KesAttributePtr &attribute : table().attributes(m_parts)) list.push_back(std::move(attribute));
    return list;
}

// The base lists nothing of its own.
void KesAxisPointLayout::visitAttributes(const KesAttributeVisitor &visitor) const { table().visit(m_parts, visitor); }

// Matches the stored attribute exactly. An anchored leading layout returns null for the leading
// margin, although valueForAxisAttribute treats margin and position as the same number.
KesValueProviderPtr KesAxisPointLayout::providerForAxisAttribute(KesAxisAttribute attribute) const
{
    return attribute == fundamentalAttribute1() ? m_parts.provider : nullptr;
}

KesAxisLayoutPtr KesAxisPointLayout::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    Parts parts = m_parts;
    // The null test must come first, since the dictionary is dereferenced right after it. Getting
    // the receiver itself back tells the caller that nothing changed.
    if (!attributes || !table().change(parts, *attributes)) return selfLayout();
    return withProvider(parts.provider);
}

KesAxisLayoutPtr KesAxisPointLayout::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    Parts parts = m_parts;
    // As in changingAttributes, an untouched provider yields the receiver. A mapped one must not
    // be null, because withProvider ends in a constructor that asserts on it.
    if (!table().map(parts, mapping, prune)) return selfLayout();
    return withProvider(parts.provider);
}

// Shows the axis and then the provider under its key, as in "leadingPosition: ...".
QString KesAxisPointLayout::description() const
{
    return KesDescription::descriptionOfObject(this,
                                               {ns::String::string(NSStringFromKesAxis(axis())),
                                                ns::String::string(KesFormat("%@: %@", providerKey(), KesDescribe(m_parts.provider)))},
                                               true);
}

// Reached only by a kind that does not override it; the three kinds below all do. Since it is not
// pure virtual, forgetting the override shows up at the call, not when compiling.
KesAxisSizableLayoutPtr KesAxisPointLayout::expandingToSizableLayoutWithDimension(const KesValueProviderPtr &) const { KES_ABSTRACT(this); }

namespace {

// Shared by the three conversions: the duplicate of the source's provider (or current value) of the attribute.
template <class T>
KesAxisPointLayoutPtr convertPoint(const KesAxisLayout &source, KesAxisAttribute attribute, const KesLayoutContext &context)
{
    // The comparison is for the exact class. A source already of kind T keeps its provider,
    // duplicated, and the context is not consulted. The static cast holds because duplicate() goes
    // through withProvider, which builds the receiver's own kind.
    if (typeid(source) == typeid(T)) return std::static_pointer_cast<const KesAxisPointLayout>(source.duplicate());
    // Example with a current value in a parent of 200: a leading position of 50 becomes a trailing
    // position of 150 or a relative position of 0.25. The point stays put at this parent dimension
    // only; in a parent of 300 those three layouts give leading positions of 50, 150 and 75.
    return std::make_shared<T>(source.axis(), KesDuplicateProvider(source.providerForConversionForAxisAttribute(attribute, context)));
}

} // namespace

// ---- anchored leading

KesAxisPointLayout_AnchoredLeading::KesAxisPointLayout_AnchoredLeading(KesAxis axis, KesValueProviderPtr leadingPosition)
    : KesAxisPointLayout(axis, std::move(leadingPosition))
{
    // Tests the member, because the parameter has already been moved from.
    KES_ASSERT(m_parts.provider != nullptr, "A point layout needs its leading position.");
}

// Zero puts the point on the parent's leading edge.
KesAxisPointLayoutPtr KesAxisPointLayout_AnchoredLeading::layoutForAxis(KesAxis axis)
{
    return std::make_shared<KesAxisPointLayout_AnchoredLeading>(axis, KesNumber::zero());
}
// The given provider is stored as it is, shared with the caller rather than duplicated.
KesAxisPointLayoutPtr KesAxisPointLayout_AnchoredLeading::layoutForX(const KesValueProviderPtr &leadingPosition)
{
    return std::make_shared<KesAxisPointLayout_AnchoredLeading>(KesAxis_X, leadingPosition);
}
KesAxisPointLayoutPtr KesAxisPointLayout_AnchoredLeading::layoutForY(const KesValueProviderPtr &leadingPosition)
{
    return std::make_shared<KesAxisPointLayout_AnchoredLeading>(KesAxis_Y, leadingPosition);
}
KesAxisPointLayoutPtr KesAxisPointLayout_AnchoredLeading::convertFromAxisLayout(const KesAxisLayout &source, const KesLayoutContext &context)
{
    return convertPoint<KesAxisPointLayout_AnchoredLeading>(source, KesAxisAttribute_LeadingPosition, context);
}
// The attribute must be the one fundamentalAttribute1 returns; otherwise decoding would use
// another table, and so another key, than encoding did.
KesObjectPtr KesAxisPointLayout_AnchoredLeading::initWithCoder(KesDecoder &decoder)
{
    return decodeKind<KesAxisPointLayout_AnchoredLeading>(decoder, KesAxisAttribute_LeadingPosition);
}
KesAxisPointLayoutPtr KesAxisPointLayout_AnchoredLeading::withProvider(const KesValueProviderPtr &provider) const
{
    return std::make_shared<KesAxisPointLayout_AnchoredLeading>(axis(), provider);
}

// With no size, the margins equal the positions. For a leading position of 50 in a parent of 200,
// the trailing values are 200 - 50 = 150 and the relative position is 50 / 200 = 0.25.
double KesAxisPointLayout_AnchoredLeading::valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const
{
    assertContext(context);
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return 0;
    case KesAxisAttribute_LeadingPosition:
    case KesAxisAttribute_LeadingMargin: return leadingPositionInContext(context);
    case KesAxisAttribute_TrailingPosition:
    case KesAxisAttribute_TrailingMargin: return parentDimension(context) - leadingPositionInContext(context);
    case KesAxisAttribute_RelativePosition: {
        const double p = parentDimension(context);
        // A parent dimension that cannot serve as a divisor gives 0 instead of an infinite or
        // undefined fraction.
        return KesIsDenominator(p) ? leadingPositionInContext(context) / p : 0;
    }
    case KesAxisAttribute_Dimension:
    case KesAxisAttribute_RelativeDimension: return 0;
    case KesAxisAttribute_Anchor: return kPointAnchor;
    }
    KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
}

// The inverse of valueForAxisAttribute: x is the wanted value of the attribute, and the result
// sets the leading position that produces it. In a parent of 200, a trailing position of 150 asks
// for 200 - 150 = 50, and a relative position of 0.25 for 200 * 0.25 = 50. Nothing is divided, so
// no guard is needed.
KesAttributeDictionaryPtr KesAxisPointLayout_AnchoredLeading::adjustmentForAxisAttribute(KesAxisAttribute attribute, double x,
                                                                                         const KesLayoutContext &context) const
{
    assertContext(context);
    switch (attribute) {
    case KesAxisAttribute_LeadingPosition:
    case KesAxisAttribute_LeadingMargin: return adjustmentForLeadingPosition(x);
    case KesAxisAttribute_TrailingPosition:
    case KesAxisAttribute_TrailingMargin: return adjustmentForLeadingPosition(parentDimension(context) - x);
    case KesAxisAttribute_RelativePosition: return adjustmentForLeadingPosition(parentDimension(context) * x);
    // These cannot be set on a point: its size is always 0 and its anchor a constant. Asking is
    // allowed and gives an empty adjustment, not a failure.
    case KesAxisAttribute_NoAttribute:
    case KesAxisAttribute_Dimension:
    case KesAxisAttribute_RelativeDimension:
    case KesAxisAttribute_Anchor: return KesEmptyAdjustment();
    }
    KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
}

KesAxisLayoutPtr KesAxisPointLayout_AnchoredLeading::changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    // The leading side is fixed in this kind, so only a request to free it gets past this line.
    // The trailing side is free already, and with both free the floating kind is the one that
    // fits.
    if (flexible == isLeadingFlexible()) return selfLayout();
    return KesAxisPointLayout_FloatingPosition::convertFromAxisLayout(*this, context);
}
KesAxisLayoutPtr KesAxisPointLayout_AnchoredLeading::changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    // The trailing side is free in this kind, so only a request to fix it goes on. Fixing it
    // releases the leading side, as one provider can hold only one distance.
    if (flexible == isTrailingFlexible()) return selfLayout();
    return KesAxisPointLayout_AnchoredTrailing::convertFromAxisLayout(*this, context);
}
// The position is duplicated so that the two layouts do not share a provider, while the dimension
// is passed on as given. The anchor starts as a new number with the sized kind's default.
KesAxisSizableLayoutPtr KesAxisPointLayout_AnchoredLeading::expandingToSizableLayoutWithDimension(const KesValueProviderPtr &dimension) const
{
    return std::make_shared<KesAxisSizableLayout_AnchoredLeading>(axis(), KesNumber::numberWithValue(KesAxisSizableLayout_AnchoredLeading::defaultAnchor()),
                                                                  KesDuplicateProvider(m_parts.provider), dimension);
}

// ---- anchored trailing

KesAxisPointLayout_AnchoredTrailing::KesAxisPointLayout_AnchoredTrailing(KesAxis axis, KesValueProviderPtr trailingPosition)
    : KesAxisPointLayout(axis, std::move(trailingPosition))
{
    KES_ASSERT(m_parts.provider != nullptr, "A point layout needs its trailing position.");
}

// Zero here means the trailing edge: in a parent of 200 the leading position is 200, unlike the
// other two kinds, whose zero lies on the leading edge.
KesAxisPointLayoutPtr KesAxisPointLayout_AnchoredTrailing::layoutForAxis(KesAxis axis)
{
    return std::make_shared<KesAxisPointLayout_AnchoredTrailing>(axis, KesNumber::zero());
}
KesAxisPointLayoutPtr KesAxisPointLayout_AnchoredTrailing::convertFromAxisLayout(const KesAxisLayout &source, const KesLayoutContext &context)
{
    return convertPoint<KesAxisPointLayout_AnchoredTrailing>(source, KesAxisAttribute_TrailingPosition, context);
}
KesObjectPtr KesAxisPointLayout_AnchoredTrailing::initWithCoder(KesDecoder &decoder)
{
    return decodeKind<KesAxisPointLayout_AnchoredTrailing>(decoder, KesAxisAttribute_TrailingPosition);
}
KesAxisPointLayoutPtr KesAxisPointLayout_AnchoredTrailing::withProvider(const KesValueProviderPtr &provider) const
{
    return std::make_shared<KesAxisPointLayout_AnchoredTrailing>(axis(), provider);
}

// The mirror image of the leading kind. A trailing position of 50 in a parent of 200 gives a
// leading position of 150 and a relative position of 1 - 50 / 200 = 0.75.
double KesAxisPointLayout_AnchoredTrailing::valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const
{
    assertContext(context);
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return 0;
    case KesAxisAttribute_LeadingPosition:
    case KesAxisAttribute_LeadingMargin: return parentDimension(context) - trailingPositionInContext(context);
    case KesAxisAttribute_TrailingPosition:
    case KesAxisAttribute_TrailingMargin: return trailingPositionInContext(context);
    case KesAxisAttribute_RelativePosition: {
        const double p = parentDimension(context);
        // The guard covers the whole expression, so an unusable parent dimension gives 0 and not
        // 1, the same answer as in the leading kind.
        return KesIsDenominator(p) ? 1 - trailingPositionInContext(context) / p : 0;
    }
    case KesAxisAttribute_Dimension:
    case KesAxisAttribute_RelativeDimension: return 0;
    case KesAxisAttribute_Anchor: return kPointAnchor;
    }
    KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
}

// Turns each wanted value into a trailing position. In a parent of 200, a leading position of 150
// gives 50, and a relative position of 0.75 gives 200 * (1 - 0.75) = 50.
KesAttributeDictionaryPtr KesAxisPointLayout_AnchoredTrailing::adjustmentForAxisAttribute(KesAxisAttribute attribute, double x,
                                                                                          const KesLayoutContext &context) const
{
    assertContext(context);
    switch (attribute) {
    case KesAxisAttribute_LeadingPosition:
    case KesAxisAttribute_LeadingMargin: return adjustmentForTrailingPosition(parentDimension(context) - x);
    case KesAxisAttribute_TrailingPosition:
    case KesAxisAttribute_TrailingMargin: return adjustmentForTrailingPosition(x);
    case KesAxisAttribute_RelativePosition: return adjustmentForTrailingPosition(parentDimension(context) * (1 - x));
    case KesAxisAttribute_NoAttribute:
    case KesAxisAttribute_Dimension:
    case KesAxisAttribute_RelativeDimension:
    case KesAxisAttribute_Anchor: return KesEmptyAdjustment();
    }
    KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
}

KesAxisLayoutPtr KesAxisPointLayout_AnchoredTrailing::changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    // Leading is free here, so only a request to fix it continues, and the result gives up the
    // fixed trailing distance.
    if (flexible == isLeadingFlexible()) return selfLayout();
    return KesAxisPointLayout_AnchoredLeading::convertFromAxisLayout(*this, context);
}
KesAxisLayoutPtr KesAxisPointLayout_AnchoredTrailing::changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    // Trailing is fixed here, so only a request to free it continues. Both sides are then free,
    // which is the floating kind.
    if (flexible == isTrailingFlexible()) return selfLayout();
    return KesAxisPointLayout_FloatingPosition::convertFromAxisLayout(*this, context);
}
KesAxisSizableLayoutPtr KesAxisPointLayout_AnchoredTrailing::expandingToSizableLayoutWithDimension(const KesValueProviderPtr &dimension) const
{
    return std::make_shared<KesAxisSizableLayout_AnchoredTrailing>(
        axis(), KesNumber::numberWithValue(KesAxisSizableLayout_AnchoredTrailing::defaultAnchor()), KesDuplicateProvider(m_parts.provider), dimension);
}

// ---- floating position

KesAxisPointLayout_FloatingPosition::KesAxisPointLayout_FloatingPosition(KesAxis axis, KesValueProviderPtr relativePosition)
    : KesAxisPointLayout(axis, std::move(relativePosition))
{
    KES_ASSERT(m_parts.provider != nullptr, "A point layout needs its relative position.");
}

// A fraction of zero stays on the leading edge whatever the parent's dimension.
KesAxisPointLayoutPtr KesAxisPointLayout_FloatingPosition::layoutForAxis(KesAxis axis)
{
    return std::make_shared<KesAxisPointLayout_FloatingPosition>(axis, KesNumber::zero());
}
KesAxisPointLayoutPtr KesAxisPointLayout_FloatingPosition::convertFromAxisLayout(const KesAxisLayout &source, const KesLayoutContext &context)
{
    return convertPoint<KesAxisPointLayout_FloatingPosition>(source, KesAxisAttribute_RelativePosition, context);
}
KesObjectPtr KesAxisPointLayout_FloatingPosition::initWithCoder(KesDecoder &decoder)
{
    return decodeKind<KesAxisPointLayout_FloatingPosition>(decoder, KesAxisAttribute_RelativePosition);
}
KesAxisPointLayoutPtr KesAxisPointLayout_FloatingPosition::withProvider(const KesValueProviderPtr &provider) const
{
    return std::make_shared<KesAxisPointLayout_FloatingPosition>(axis(), provider);
}

// The fraction is stored, so distances are products and need no guard. With 0.25 in a parent of
// 200 the leading position is 50 and the trailing one 0.75 * 200 = 150. In a parent of 0 both are
// 0, while the relative position still reads 0.25.
double KesAxisPointLayout_FloatingPosition::valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const
{
    assertContext(context);
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return 0;
    case KesAxisAttribute_LeadingPosition:
    case KesAxisAttribute_LeadingMargin: return relativePositionInContext(context) * parentDimension(context);
    case KesAxisAttribute_TrailingPosition:
    case KesAxisAttribute_TrailingMargin: return (1 - relativePositionInContext(context)) * parentDimension(context);
    case KesAxisAttribute_RelativePosition: return relativePositionInContext(context);
    case KesAxisAttribute_Dimension:
    case KesAxisAttribute_RelativeDimension: return 0;
    case KesAxisAttribute_Anchor: return kPointAnchor;
    }
    KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
}

// Here the distances are divided by the parent dimension: in a parent of 200, a leading position
// of 50 gives 0.25 and a trailing position of 50 gives 1 - 0.25 = 0.75.
KesAttributeDictionaryPtr KesAxisPointLayout_FloatingPosition::adjustmentForAxisAttribute(KesAxisAttribute attribute, double x,
                                                                                          const KesLayoutContext &context) const
{
    assertContext(context);
    switch (attribute) {
    case KesAxisAttribute_LeadingPosition:
    case KesAxisAttribute_LeadingMargin: {
        const double p = parentDimension(context);
        // Without a usable parent dimension no fraction expresses the distance, so the stored one
        // is left alone.
        return KesIsDenominator(p) ? adjustmentForRelativePosition(x / p) : KesEmptyAdjustment();
    }
    case KesAxisAttribute_TrailingPosition:
    case KesAxisAttribute_TrailingMargin: {
        const double p = parentDimension(context);
        return KesIsDenominator(p) ? adjustmentForRelativePosition(1 - x / p) : KesEmptyAdjustment();
    }
    // The fraction is not limited to the range 0 to 1 here; 1.5 is passed on and lies beyond the
    // trailing edge.
    case KesAxisAttribute_RelativePosition: return adjustmentForRelativePosition(x);
    case KesAxisAttribute_NoAttribute:
    case KesAxisAttribute_Dimension:
    case KesAxisAttribute_RelativeDimension:
    case KesAxisAttribute_Anchor: return KesEmptyAdjustment();
    }
    KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute);
}

KesAxisLayoutPtr KesAxisPointLayout_FloatingPosition::changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    // Both sides are free in this kind, so this method and the next act only on a request to fix a
    // side. Each converts to the kind anchored at that side, and the opposite side stays free.
    if (flexible == isLeadingFlexible()) return selfLayout();
    return KesAxisPointLayout_AnchoredLeading::convertFromAxisLayout(*this, context);
}
KesAxisLayoutPtr KesAxisPointLayout_FloatingPosition::changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    if (flexible == isTrailingFlexible()) return selfLayout();
    return KesAxisPointLayout_AnchoredTrailing::convertFromAxisLayout(*this, context);
}
// The floating position carries over as the same fraction. The default anchor is taken from the
// common sized base class here, not from the kind being built.
KesAxisSizableLayoutPtr KesAxisPointLayout_FloatingPosition::expandingToSizableLayoutWithDimension(const KesValueProviderPtr &dimension) const
{
    return std::make_shared<KesAxisSizableLayout_FloatingPosition>(axis(), KesNumber::numberWithValue(KesAxisSizableLayout::defaultAnchor()),
                                                                   KesDuplicateProvider(m_parts.provider), dimension);
}
