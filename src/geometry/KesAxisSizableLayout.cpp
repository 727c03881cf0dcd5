// The sized layouts' storage, descriptors, editing by name, mapping, coding
// and reduction to points; their arithmetic is in KesAxisSizableLayout+Arithmetic.cpp.

#include "animation/KesAttributeVisit.h"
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

#include <array>

namespace {

using kes_axis_layout::keyForAttribute;

// Looks at the type of the provider held directly and evaluates nothing; the hasAnimatedPosition
// overrides at the end of the file rest on it.
bool isKeyframed(const KesValueProviderPtr &provider) { return kes_isKind<KesValueProvider_Keyframed>(provider.get()); }

} // namespace

namespace {

// The constant number a layout holds (the class is final: a type test answers it).
const KesNumber *numberOf(const KesValueProviderPtr &provider)
{
    // The static_cast is valid only behind the type test. A null answer means the value is not a
    // plain constant, so callers must test the pointer before reading a number.
    return kes_isKind<KesNumber>(provider.get()) ? static_cast<const KesNumber *>(provider.get()) : nullptr;
}

} // namespace

// Checks the anchor alone; the constructors of the kinds check the other two providers, so that a
// failure names the kind and the provider concerned.
KesAxisSizableLayout::KesAxisSizableLayout(KesAxis axis, KesValueProviderPtr anchor, KesValueProviderPtr first, KesValueProviderPtr second)
    : KesAxisLayout(axis), m_parts{.anchor = std::move(anchor), .first = std::move(first), .second = std::move(second)}
{
    // Asks the member, since the parameter has been moved from by now.
    KES_ASSERT(m_parts.anchor != nullptr, "A sized layout needs its anchor.");
}

// A conversion may move the anchor only while it is a constant still at the default of the
// receiver's kind: 0 for anchored leading, 1 for anchored trailing, 0.5 for the others. An
// anchored trailing layout with anchor 0.5 therefore keeps its anchor, and so does a layout whose
// anchor is keyframed.
bool KesAxisSizableLayout::allowsMovingAnchorDuringConversion() const
{
    const auto *number = numberOf(m_parts.anchor);
    // kindDefaultAnchor is virtual for this call: the static defaultAnchor, called from the base
    // class, would give 0.5 for each kind.
    return number && KesEqual(number->doubleValue(), kindDefaultAnchor());
}

KesAxisLayoutPtr KesAxisSizableLayout::convertToDefaultInContext(const KesLayoutContext &context) const
{
    // Anchored leading is the default kind, whatever the kind of the receiver.
    return KesAxisSizableLayout_AnchoredLeading::convertFromAxisLayout(*this, context);
}

void KesAxisSizableLayout::assertValidity() const
{
    // Only constants are judged, because other providers need a context to give a number. Margins
    // and relative dimensions are not covered. Zero fails too, so a layout fresh from
    // layoutForAxis whose second provider is a dimension needs a real dimension before it passes.
    if (fundamentalAttribute1() == KesAxisAttribute_Dimension)
        if (const auto *number = numberOf(m_parts.first))
            KES_ASSERT(KesMore(number->doubleValue(), 0), "Layout dimension of fundamentalAttribute1 is zero or negative: %f", number->doubleValue());
    if (fundamentalAttribute2() == KesAxisAttribute_Dimension)
        if (const auto *number = numberOf(m_parts.second))
            KES_ASSERT(KesMore(number->doubleValue(), 0), "Layout dimension of fundamentalAttribute2 is zero or negative: %f", number->doubleValue());
}

KesObjectPtr KesAxisSizableLayout::duplicate() const
{
    // Copying the parts copies shared pointers, so the table works on the copy and the receiver
    // keeps its providers. This differs from clone, which hands the very same providers to the new
    // layout.
    Parts parts = m_parts;
    table().duplicate(parts);
    return withProviders(parts.anchor, parts.first, parts.second);
}

void KesAxisSizableLayout::encodeWithCoder(KesCoder &coder) const
{
    // The base goes first and the parts follow; decodeKind likewise reads the axis before the
    // parts.
    KesAxisLayout::encodeWithCoder(coder);
    table().encode(m_parts, coder);
}

// Shared by the initWithCoder of each kind. A failure at any stage gives nullptr, with the layout
// itself made only in the last step, once the axis, the parts and the dimension checks have all
// passed.
template <class T>
KesObjectPtr KesAxisSizableLayout::decodeKind(KesDecoder &decoder)
{
    const KesAxis axis = decodeAxis(decoder);
    // Must come before the axis is used to choose a probe, since an axis from a failed read means
    // nothing.
    if (decoder.failed()) return nullptr;
    // The kind's attributes, asked of a layout of it on the axis: one made
    // once per kind and axis, since every stored layout is read through it.
    static const std::array<std::shared_ptr<const T>, 2> probes{T::layoutForAxis(KesAxis_X), T::layoutForAxis(KesAxis_Y)};
    // table() depends on virtual methods of a layout, and the layout being read does not exist
    // yet, so the probe of the same kind and axis supplies it. Any axis other than X takes the
    // second probe.
    const std::shared_ptr<const T> &probe = probes[axis == KesAxis_X ? 0 : 1];
    Parts parts;
    if (!probe->table().decode(parts, decoder)) return nullptr;
    // A stored constant dimension must pass the validity check later asked of every geometry.
    const auto checkDimension = [&decoder](KesAxisAttribute attribute, const KesValueProviderPtr &provider) {
        if (attribute != KesAxisAttribute_Dimension) return;
        // A dimension that is not a constant passes unjudged, as it does in assertValidity.
        const auto *number = numberOf(provider);
        // A stored dimension of 0 is reported here as malformed data, instead of tripping the
        // assertion in assertValidity later.
        if (number && !KesMore(number->doubleValue(), 0))
            decoder.fail(KesCodingError_Malformed, KesFormat("A stored layout dimension is zero or negative: %f", number->doubleValue()));
    };
    checkDimension(probe->fundamentalAttribute1(), parts.first);
    checkDimension(probe->fundamentalAttribute2(), parts.second);
    // The checks only record a failure in the decoder and cannot leave this method themselves, so
    // the decoder is asked again once both have run.
    if (decoder.failed()) return nullptr;
    return std::make_shared<T>(axis, std::move(parts.anchor), std::move(parts.first), std::move(parts.second));
}

std::vector<KesAttributePtr> KesAxisSizableLayout::attributes() const
{
    // Puts the base's attributes before those of the table. visitAttributes walks the table alone,
    // so an attribute added to the base list would have to be added there as well.
    std::vector<KesAttributePtr> list = KesAxisLayout::attributes();
    for (KesAttributePtr &attribute : table().attributes(m_parts)) list.push_back(std::move(attribute));
    return list;
}

// The base lists nothing of its own.
void KesAxisSizableLayout::visitAttributes(const KesAttributeVisitor &visitor) const { table().visit(m_parts, visitor); }

// Answers only what the layout stores and computes nothing. Fixed margins asked for the dimension
// give nullptr, although the dimension follows from the margins and the parent;
// valueForAxisAttribute is the way to such values.
KesValueProviderPtr KesAxisSizableLayout::providerForAxisAttribute(KesAxisAttribute attribute) const
{
    if (attribute == KesAxisAttribute_NoAttribute) return nullptr;
    if (attribute == fundamentalAttribute1()) return m_parts.first;
    if (attribute == fundamentalAttribute2()) return m_parts.second;
    if (attribute == KesAxisAttribute_Anchor) return m_parts.anchor;
    return nullptr;
}

KesAxisLayoutPtr KesAxisSizableLayout::changingAttributes(const KesAttributeDictionaryPtr &attributes) const
{
    Parts parts = m_parts;
    // The null test comes first because the dictionary is dereferenced right after it. When the
    // table reports no change, the receiver itself is answered and no new layout is made.
    if (!attributes || !table().change(parts, *attributes)) return selfLayout();
    return withProviders(parts.anchor, parts.first, parts.second);
}

KesAxisLayoutPtr KesAxisSizableLayout::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    Parts parts = m_parts;
    // As in changingAttributes, an unchanged layout keeps its identity, and withProviders keeps
    // the kind of a changed one.
    if (!table().map(parts, mapping, prune)) return selfLayout();
    return withProviders(parts.anchor, parts.first, parts.second);
}

QString KesAxisSizableLayout::description() const
{
    // The labels come from the fundamental attributes, so this one implementation describes each
    // kind with the names of its own two providers.
    const auto line = [](const QString &label, const KesValueProviderPtr &provider) {
        return ns::String::string(KesFormat("%@: %@", label, KesDescribe(provider)));
    };
    return KesDescription::descriptionOfObject(this,
                                               {ns::String::string(NSStringFromKesAxis(axis())), line(keyForAttribute(fundamentalAttribute1()), m_parts.first),
                                                line(keyForAttribute(fundamentalAttribute2()), m_parts.second), line(QStringLiteral("anchor"), m_parts.anchor)},
                                               true);
}

// Both edits are worked out against the receiver as it stands, not one after the other, and then
// merged. This is sound only while each edit touches a single attribute. Fixed margins override
// the method, because a position with a dimension there sets both margins together.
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
    // One entry from each side gives a dictionary of two. If both edits named the same attribute,
    // the value from the dimension edit would win, as it is set last.
    auto combined = positionAdjustment->mutableCopy();
    dimensionAdjustment->forEach([&combined](const KesObjectPtr &key, const KesObjectPtr &value) { combined->setObject(value, key); });
    return combined->copy();
}

KesAxisLayoutPtr KesAxisSizableLayout::adjustingLeadingPosition(double position, double dimension, const KesLayoutContext &context) const
{
    assertContext(context);
    // Position and dimension are applied as one edit, so there is no layout in between with the
    // new position and the old dimension. The call is virtual and reaches the override of fixed
    // margins.
    return adjustingAttributes(adjustmentForLeadingPosition(position, dimension, context), context);
}

KesAxisSizableLayoutPtr KesAxisSizableLayout::replacingAnchor(const KesValueProviderPtr &anchor) const
{
    // Compares the provider objects, not their values: a different provider holding an equal
    // number still makes a new layout. A null anchor gets past this test and is caught by the
    // assertion in the constructor.
    if (anchor.get() == m_parts.anchor.get()) return selfSizable();
    return withProviders(anchor, m_parts.first, m_parts.second);
}

// ---- the kinds: construction, coding, animation and reduction

#define KES_SIZABLE_KIND_BASICS(Kind, firstName, secondName)                                                                          \
    Kind::Kind(KesAxis axis, KesValueProviderPtr anchor, KesValueProviderPtr firstName, KesValueProviderPtr secondName)               \
        : KesAxisSizableLayout(axis, std::move(anchor), std::move(firstName), std::move(secondName))                                  \
    {                                                                                                                                 \
        if (!m_parts.first) ::KesAssertionFailed(__FILE__, __LINE__, QStringLiteral(#Kind), #firstName " != nil", QString());               \
        if (!m_parts.second) ::KesAssertionFailed(__FILE__, __LINE__, QStringLiteral(#Kind), #secondName " != nil", QString());             \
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

// The two names must stand in the order of fundamentalAttribute1 and fundamentalAttribute2,
// because the first and second parts are looked up, encoded and decoded by those attributes. A new
// kind needs a line here as well as its class. layoutForAxis picks up the kind's own defaultAnchor
// where it declares one, and the inherited 0.5 otherwise.
KES_SIZABLE_KIND_BASICS(KesAxisSizableLayout_AnchoredLeading, leadingPosition, dimension)
KES_SIZABLE_KIND_BASICS(KesAxisSizableLayout_AnchoredTrailing, trailingPosition, dimension)
KES_SIZABLE_KIND_BASICS(KesAxisSizableLayout_FixedMargins, leadingMargin, trailingMargin)
KES_SIZABLE_KIND_BASICS(KesAxisSizableLayout_FloatingPosition, relativePosition, dimension)
KES_SIZABLE_KIND_BASICS(KesAxisSizableLayout_ProportionalResizing, relativePosition, relativeDimension)

#undef KES_SIZABLE_KIND_BASICS

KesAxisSizableLayout_AnchoredLeadingPtr KesAxisSizableLayout_AnchoredLeading::layoutForX(const KesValueProviderPtr &leadingPosition,
                                                                                         const KesValueProviderPtr &width)
{
    // With anchor 0 the reference point lies on the leading edge, so a leading position of 20 puts
    // the edge at 20. With anchor 0.5 and a width of 100 the edge would lie at -30.
    return std::make_shared<KesAxisSizableLayout_AnchoredLeading>(KesAxis_X, KesNumber::zero(), leadingPosition, width);
}
KesAxisSizableLayout_AnchoredLeadingPtr KesAxisSizableLayout_AnchoredLeading::layoutForY(const KesValueProviderPtr &leadingPosition,
                                                                                         const KesValueProviderPtr &height)
{
    return std::make_shared<KesAxisSizableLayout_AnchoredLeading>(KesAxis_Y, KesNumber::zero(), leadingPosition, height);
}

// Only the provider of the position counts; a keyframed dimension or anchor does not make the
// position animated.
bool KesAxisSizableLayout_AnchoredLeading::hasAnimatedPosition() const { return isKeyframed(m_parts.first); }
bool KesAxisSizableLayout_AnchoredTrailing::hasAnimatedPosition() const { return isKeyframed(m_parts.first); }
// Either margin can move the anchor point. In a parent of 200 with margins 20 and 30 and anchor
// 0.5, the dimension is 150 and the point lies at 95; a trailing margin of 50 makes them 130 and
// 85.
bool KesAxisSizableLayout_FixedMargins::hasAnimatedPosition() const { return isKeyframed(m_parts.first) || isKeyframed(m_parts.second); }
bool KesAxisSizableLayout_FloatingPosition::hasAnimatedPosition() const { return isKeyframed(m_parts.first); }
bool KesAxisSizableLayout_ProportionalResizing::hasAnimatedPosition() const { return isKeyframed(m_parts.first); }

KesAxisPointLayoutPtr KesAxisSizableLayout_AnchoredLeading::reducingToPointLayout(const KesLayoutContext &) const
{
    // The point layout shares the position provider itself, so a keyframed position stays
    // keyframed. The anchor and the dimension are dropped, and no context is needed because
    // nothing is evaluated.
    return std::make_shared<KesAxisPointLayout_AnchoredLeading>(axis(), m_parts.first);
}
KesAxisPointLayoutPtr KesAxisSizableLayout_AnchoredTrailing::reducingToPointLayout(const KesLayoutContext &) const
{
    return std::make_shared<KesAxisPointLayout_AnchoredTrailing>(axis(), m_parts.first);
}
KesAxisPointLayoutPtr KesAxisSizableLayout_FloatingPosition::reducingToPointLayout(const KesLayoutContext &) const
{
    return std::make_shared<KesAxisPointLayout_FloatingPosition>(axis(), m_parts.first);
}
KesAxisPointLayoutPtr KesAxisSizableLayout_ProportionalResizing::reducingToPointLayout(const KesLayoutContext &) const
{
    // Both relative kinds reduce to the floating point layout, as their first provider is the same
    // relative position; the relative dimension has no use in a point.
    return std::make_shared<KesAxisPointLayout_FloatingPosition>(axis(), m_parts.first);
}
// The point keeps the layer's anchor point where it is: its relative position
// in the current parent (the middle when the parent has no usable dimension).
KesAxisPointLayoutPtr KesAxisSizableLayout_FixedMargins::reducingToPointLayout(const KesLayoutContext &context) const
{
    assertContext(context);
    const double p = parentDimension(context);
    // With a parent of 200, margins 20 and 30 and anchor 0.5, the anchor point lies at 95 and the
    // relative position is 0.475. The test on the parent's dimension guards the division.
    const double relative = KesIsDenominator(p) ? leadingPositionForParentDimension(p, context) / p : 0.5;
    // Margins that are not finite can still spoil the quotient, hence the second fallback to the
    // middle. The result is a constant taken in this context, so unlike the other reductions this
    // one does not carry over keyframed margins.
    return std::make_shared<KesAxisPointLayout_FloatingPosition>(axis(), KesNumber::numberWithValue(std::isfinite(relative) ? relative : 0.5));
}
