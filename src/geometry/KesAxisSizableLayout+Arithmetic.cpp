// The sized layouts' arithmetic: the value of every axis attribute in the
// current parent, the dictionary that sets any one of them, conversion of one
// kind into another without moving the layer, and the pin toggles.

#include "geometry/KesAxisSizableLayout.h"

#include "animation/KesAttributeKind.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <typeinfo>

namespace {

// Wraps a computed double as a constant provider, so a value built with it keeps what was read
// from the context at that moment and does not follow later changes of the parent.
KesValueProviderPtr number(double value) { return KesNumber::numberWithValue(value); }

// A dimension computed for a layout that stores one. It stays as computed,
// however small, unless the validity check would refuse it (not more than
// zero, or NaN): a layer narrower than its margins, or a point, then gets the
// smallest dimension an edit may set.
double storableDimension(double dimension)
{
    // NaN is ruled out before the comparison, so only a real number above zero passes through
    // unchanged. A computed -60 or 0 falls to the return below.
    if (!std::isnan(dimension) && KesMore(dimension, 0)) return dimension;
    // The 0.1 applies only when the attribute kind reports no minimum of its own.
    return KesAttributeKindMinimum(KesAttributeKind_Dimension).value_or(0.1);
}

// Step 3 of a conversion for a stored dimension: the source's own provider, or
// a constant of its current dimension made storable.
KesValueProviderPtr dimensionForConversion(const KesAxisLayout &source, const KesLayoutContext &context)
{
    // A stored provider is handed on without being evaluated or checked by storableDimension. Only
    // a dimension that the source derives from other values is turned into a constant.
    if (KesValueProviderPtr stored = source.providerForAxisAttribute(KesAxisAttribute_Dimension)) return stored;
    return number(storableDimension(source.valueForAxisAttribute(KesAxisAttribute_Dimension, context)));
}

// Chooses how one attribute crosses to the target kind. Dimension takes its own path because a
// derived dimension can be zero or NaN and must be made storable first. Positions, margins and the
// relative dimension are left to the source's own conversion provider.
KesValueProviderPtr providerForConversion(const KesAxisLayout &source, KesAxisAttribute attribute, const KesLayoutContext &context)
{
    if (attribute == KesAxisAttribute_Dimension) return dimensionForConversion(source, context);
    return source.providerForConversionForAxisAttribute(attribute, context);
}

// The parts every conversion shares. The moved-anchor values are asked only
// when the source's anchor sits at its kind's default; fixed margins pass none.
struct KesMovedAnchorValues {
    double first;
    double second;
};
using KesMovedAnchorComputation = KesMovedAnchorValues (*)(const KesAxisLayout &source, double shift, const KesLayoutContext &context);

// Builds a K that shows the layer where the source shows it. There are three routes: a duplicate
// when the kind already matches, a move to K's default anchor when the source permits it, and
// otherwise the source's anchor kept as it is. The attributes `first` and `second` must be the two
// that K's constructor takes after the anchor, in that order, since nothing here checks that they
// match.
template <class K>
std::shared_ptr<const K> convertSized(const KesAxisLayout &source, const KesLayoutContext &context, KesAxisAttribute first, KesAxisAttribute second,
                                      KesMovedAnchorComputation moved)
{
    // The comparison is on the exact dynamic type, so a class derived from K would not match and
    // would be converted. The static cast relies on duplicate() returning the same type as its
    // source.
    if (typeid(source) == typeid(K)) return std::static_pointer_cast<const K>(source.duplicate());
    if (source.allowsMovingAnchorDuringConversion()) {
        // The cast is unchecked, so a layout that answers true to
        // allowsMovingAnchorDuringConversion must be a KesAxisSizableLayout.
        const auto &sized = static_cast<const KesAxisSizableLayout &>(source);
        // The source's default stands in for its actual anchor, which holds only because this
        // branch is for anchors at the default. If the source default were 0.5 and K's were 0, the
        // shift would be -0.5: a layer with leading position 50 and dimension 20 gets position 50
        // - 0.5 * 20 = 40, and its leading edge stays at 40.
        const double shift = K::defaultAnchor() - sized.kindDefaultAnchor();
        const KesValueProviderPtr anchor = number(K::defaultAnchor());
        // Without a computation the two values need no correction for the new anchor, so they
        // still go through the source's providers instead of becoming constants as in the branch
        // below.
        if (!moved)
            return std::make_shared<K>(source.axis(), anchor, providerForConversion(source, first, context), providerForConversion(source, second, context));
        const KesMovedAnchorValues values = moved(source, shift, context);
        return std::make_shared<K>(source.axis(), anchor, number(values.first), number(values.second));
    }
    // The anchor is carried over, so positions measured to it stay right without a shift. Naming
    // the three providers before the call also fixes the order in which the source is asked, which
    // function arguments would leave unspecified.
    KesValueProviderPtr anchor = source.providerForConversionForAxisAttribute(KesAxisAttribute_Anchor, context);
    KesValueProviderPtr firstProvider = providerForConversion(source, first, context);
    KesValueProviderPtr secondProvider = providerForConversion(source, second, context);
    return std::make_shared<K>(source.axis(), std::move(anchor), std::move(firstProvider), std::move(secondProvider));
}

double value(const KesAxisLayout &layout, KesAxisAttribute attribute, const KesLayoutContext &context)
{
    return layout.valueForAxisAttribute(attribute, context);
}

// Reached when an attribute matches no case of a switch. Being noreturn, it lets the
// value-returning functions below end without a return statement after it.
[[noreturn]] void failAttribute(KesAxisAttribute attribute) { KES_FAIL_ENUM("attribute", "KesAxisAttribute", attribute); }

} // namespace

// Shared by the pin toggles. A request that matches the current flag returns this layout itself
// and evaluates nothing. Any other request converts to T, so each toggle only has to name the kind
// that its flag leads to. The conversion reads the current geometry from the context, which must
// therefore be the one the layer is laid out in.
template <class T>
KesAxisLayoutPtr KesAxisSizableLayout::flip(bool current, bool requested, const KesLayoutContext &context) const
{
    if (current == requested) return selfLayout();
    return T::convertFromAxisLayout(*this, context);
}

// ---- anchored leading: L, D

double KesAxisSizableLayout_AnchoredLeading::valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const
{
    assertContext(context);
    // The inputs are lambdas so that each case evaluates only what its formula needs. Asking for
    // the leading position, for instance, never asks for the parent's dimension.
    const auto L = [&] { return leadingPositionInContext(context); };
    const auto D = [&] { return dimensionInContext(context); };
    const auto A = [&] { return anchorInContext(context); };
    const auto P = [&] { return parentDimension(context); };
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return 0;
    case KesAxisAttribute_LeadingPosition: return L();
    case KesAxisAttribute_TrailingPosition: return P() - L();
    // A parent dimension that cannot serve as a divisor makes the fraction read as 0 instead of
    // infinity or NaN.
    case KesAxisAttribute_RelativePosition: { const double p = P(); return KesIsDenominator(p) ? L() / p : 0; }
    case KesAxisAttribute_Dimension: return D();
    case KesAxisAttribute_RelativeDimension: { const double p = P(); return KesIsDenominator(p) ? D() / p : 0; }
    // The anchor point splits the dimension: A * D lies on its leading side and (1 - A) * D on its
    // trailing side. With P = 200, L = 50, D = 40 and A = 0.5 the leading margin is 50 - 20 = 30
    // and the trailing margin 200 - 50 - 20 = 130, and 30 + 40 + 130 gives back 200.
    case KesAxisAttribute_LeadingMargin: return L() - A() * D();
    case KesAxisAttribute_TrailingMargin: return P() - L() - (1 - A()) * D();
    case KesAxisAttribute_Anchor: return A();
    }
    failAttribute(attribute);
}

// Inverts the formulas of valueForAxisAttribute: each case solves for the one stored value that
// makes the attribute read x. The layout itself is const and stays unchanged; the caller gets a
// dictionary to apply.
KesAttributeDictionaryPtr KesAxisSizableLayout_AnchoredLeading::adjustmentForAxisAttribute(KesAxisAttribute attribute, double x,
                                                                                           const KesLayoutContext &context) const
{
    assertContext(context);
    const auto D = [&] { return dimensionInContext(context); };
    const auto A = [&] { return anchorInContext(context); };
    const auto P = [&] { return parentDimension(context); };
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return KesEmptyAdjustment();
    case KesAxisAttribute_LeadingPosition: return adjustmentForLeadingPosition(x);
    case KesAxisAttribute_TrailingPosition: return adjustmentForLeadingPosition(P() - x);
    case KesAxisAttribute_RelativePosition: return adjustmentForLeadingPosition(P() * x);
    // Only the dimension is solved for. The leading position keeps its value, so the layer grows
    // or shrinks around its anchor point, not from an edge.
    case KesAxisAttribute_Dimension: return adjustmentForDimension(x);
    case KesAxisAttribute_RelativeDimension: return adjustmentForDimension(P() * x);
    case KesAxisAttribute_LeadingMargin: return adjustmentForLeadingPosition(A() * D() + x);
    // A margin edit moves the layer and keeps its dimension. With P = 200, D = 40 and A = 0.5, a
    // trailing margin of 130 gives 200 - 130 - 20 = 50 as the leading position.
    case KesAxisAttribute_TrailingMargin: return adjustmentForLeadingPosition(P() - x - (1 - A()) * D());
    case KesAxisAttribute_Anchor: return adjustmentForAnchor(x);
    }
    failAttribute(attribute);
}

KesAxisSizableLayout_AnchoredLeadingPtr KesAxisSizableLayout_AnchoredLeading::convertFromAxisLayout(const KesAxisLayout &source,
                                                                                                   const KesLayoutContext &context)
{
    // The lambda captures nothing, which it needs in order to convert to the
    // KesMovedAnchorComputation function pointer. Source and context therefore arrive as
    // parameters.
    return convertSized<KesAxisSizableLayout_AnchoredLeading>(
        source, context, KesAxisAttribute_LeadingPosition, KesAxisAttribute_Dimension,
        [](const KesAxisLayout &s, double shift, const KesLayoutContext &c) {
            const double d = value(s, KesAxisAttribute_Dimension, c);
            // The shift uses the dimension as it really is, and only the stored copy is made
            // storable. Using the raised value for both would move a layer of dimension 0 by a
            // fraction of a size it does not have.
            return KesMovedAnchorValues{value(s, KesAxisAttribute_LeadingPosition, c) + shift * d, storableDimension(d)};
        });
}

// The result stores a relative position in place of L, so the anchor point keeps its fraction of
// the parent when the parent is resized.
KesAxisLayoutPtr KesAxisSizableLayout_AnchoredLeading::changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_FloatingPosition>(isLeadingFlexible(), flexible, context);
}
// This flag and the trailing one lead to the same kind. Once both margins are stored, the
// dimension is whatever the parent leaves between them, so the two flags cannot be flipped apart
// from each other here.
KesAxisLayoutPtr KesAxisSizableLayout_AnchoredLeading::changingDimensionToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_FixedMargins>(isDimensionFlexible(), flexible, context);
}
KesAxisLayoutPtr KesAxisSizableLayout_AnchoredLeading::changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_FixedMargins>(isTrailingFlexible(), flexible, context);
}

// ---- anchored trailing: T, D

double KesAxisSizableLayout_AnchoredTrailing::valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const
{
    assertContext(context);
    // T runs from the parent's trailing edge back to the anchor point, while the anchor is still a
    // fraction counted from the leading edge. That is why the trailing margin subtracts (1 - A) *
    // D and not A * D.
    const auto T = [&] { return trailingPositionInContext(context); };
    const auto D = [&] { return dimensionInContext(context); };
    const auto A = [&] { return anchorInContext(context); };
    const auto P = [&] { return parentDimension(context); };
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return 0;
    case KesAxisAttribute_LeadingPosition: return P() - T();
    case KesAxisAttribute_TrailingPosition: return T();
    // With T = 150 and a parent of 200 this gives 1 - 0.75 = 0.25. The fallback for an unusable
    // parent is 0, the same as in the anchored leading kind, and not the 1 that dropping the
    // quotient would give.
    case KesAxisAttribute_RelativePosition: { const double p = P(); return KesIsDenominator(p) ? 1 - T() / p : 0; }
    case KesAxisAttribute_Dimension: return D();
    case KesAxisAttribute_RelativeDimension: { const double p = P(); return KesIsDenominator(p) ? D() / p : 0; }
    case KesAxisAttribute_LeadingMargin: return P() - T() - A() * D();
    case KesAxisAttribute_TrailingMargin: return T() - (1 - A()) * D();
    case KesAxisAttribute_Anchor: return A();
    }
    failAttribute(attribute);
}

// Everything positional is first turned into a distance from the trailing edge. For P = 200, D =
// 40 and A = 0.5, a leading margin of 30 becomes 200 - 30 - 20 = 150, and a relative position of
// 0.25 becomes 200 * 0.75 = 150.
KesAttributeDictionaryPtr KesAxisSizableLayout_AnchoredTrailing::adjustmentForAxisAttribute(KesAxisAttribute attribute, double x,
                                                                                            const KesLayoutContext &context) const
{
    assertContext(context);
    const auto D = [&] { return dimensionInContext(context); };
    const auto A = [&] { return anchorInContext(context); };
    const auto P = [&] { return parentDimension(context); };
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return KesEmptyAdjustment();
    case KesAxisAttribute_LeadingPosition: return adjustmentForTrailingPosition(P() - x);
    case KesAxisAttribute_TrailingPosition: return adjustmentForTrailingPosition(x);
    case KesAxisAttribute_RelativePosition: return adjustmentForTrailingPosition(P() * (1 - x));
    case KesAxisAttribute_Dimension: return adjustmentForDimension(x);
    case KesAxisAttribute_RelativeDimension: return adjustmentForDimension(P() * x);
    case KesAxisAttribute_LeadingMargin: return adjustmentForTrailingPosition(P() - x - A() * D());
    case KesAxisAttribute_TrailingMargin: return adjustmentForTrailingPosition((1 - A()) * D() + x);
    case KesAxisAttribute_Anchor: return adjustmentForAnchor(x);
    }
    failAttribute(attribute);
}

KesAxisSizableLayout_AnchoredTrailingPtr KesAxisSizableLayout_AnchoredTrailing::convertFromAxisLayout(const KesAxisLayout &source,
                                                                                                     const KesLayoutContext &context)
{
    return convertSized<KesAxisSizableLayout_AnchoredTrailing>(
        source, context, KesAxisAttribute_TrailingPosition, KesAxisAttribute_Dimension,
        [](const KesAxisLayout &s, double shift, const KesLayoutContext &c) {
            const double d = value(s, KesAxisAttribute_Dimension, c);
            // The sign is the reverse of the anchored leading case, because an anchor point that
            // moves away from the leading edge comes nearer to the trailing one. For a shift of
            // 0.5 from anchor 0, with D = 40, T goes from 170 to 150, and the trailing margin
            // stays 130 (170 - 40 before, 150 - 20 after).
            return KesMovedAnchorValues{value(s, KesAxisAttribute_TrailingPosition, c) - shift * d, storableDimension(d)};
        });
}

// Mirror of the anchored leading kind: here the leading and dimension flags both lead to fixed
// margins, and the trailing flag leads to a floating position.
KesAxisLayoutPtr KesAxisSizableLayout_AnchoredTrailing::changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_FixedMargins>(isLeadingFlexible(), flexible, context);
}
KesAxisLayoutPtr KesAxisSizableLayout_AnchoredTrailing::changingDimensionToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_FixedMargins>(isDimensionFlexible(), flexible, context);
}
KesAxisLayoutPtr KesAxisSizableLayout_AnchoredTrailing::changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_FloatingPosition>(isTrailingFlexible(), flexible, context);
}

// ---- fixed margins: m1, m2

double KesAxisSizableLayout_FixedMargins::dimensionForParentDimension(double parentDimension, const KesLayoutContext &context) const
{
    // The dimension is never stored in this kind; it is what the parent leaves between the
    // margins. Margins of 30 and 130 in a parent of 200 leave 40, while in a parent of 100 they
    // would leave -60, which is raised to 0.
    const double d = parentDimension - leadingMarginInContext(context) - trailingMarginInContext(context);
    // NaN has to be returned before the clamp: std::max(0.0, d) yields 0.0 for a NaN d, which
    // would hide a failed computation behind a plausible size.
    return std::isnan(d) ? d : std::max(0.0, d);
}

double KesAxisSizableLayout_FixedMargins::leadingPositionForParentDimension(double parentDimension, const KesLayoutContext &context) const
{
    // Builds on the clamped dimension, so when the margins overlap the anchor point rests at the
    // leading margin whatever the anchor is.
    return leadingMarginInContext(context) + anchorInContext(context) * dimensionForParentDimension(parentDimension, context);
}

// Writes both margins or neither. One infinite or NaN value empties the whole adjustment, because
// applying just the other margin would change the dimension as well as the position. This is also
// where a NaN passed on by dimensionForParentDimension stops.
KesAttributeDictionaryPtr KesAxisSizableLayout_FixedMargins::marginsAdjustment(double leadingMargin, double trailingMargin) const
{
    if (!std::isfinite(leadingMargin) || !std::isfinite(trailingMargin)) return KesEmptyAdjustment();
    auto adjustment = ns::MutableDictionary::dictionary();
    // The keys are layer attributes, so the axis decides which one a margin is written under.
    adjustment->setObject(KesNumber::numberWithValue(leadingMargin), KesLayerAttributeFromAxisAttribute(KesAxisAttribute_LeadingMargin, axis()));
    adjustment->setObject(KesNumber::numberWithValue(trailingMargin), KesLayerAttributeFromAxisAttribute(KesAxisAttribute_TrailingMargin, axis()));
    return adjustment->copy();
}

// Translates a wanted anchor point and dimension into the two margins this kind stores. In a
// parent of 200 with anchor 0.5, position 50 and dimension 40 give margins of 50 - 20 = 30 and 200
// - 50 - 20 = 130.
KesAttributeDictionaryPtr KesAxisSizableLayout_FixedMargins::adjustmentForLeadingPosition(double position, double dimension,
                                                                                         const KesLayoutContext &context) const
{
    assertContext(context);
    const double a = anchorInContext(context);
    return marginsAdjustment(position - a * dimension, parentDimension(context) - position - (1 - a) * dimension);
}

double KesAxisSizableLayout_FixedMargins::valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const
{
    assertContext(context);
    const auto P = [&] { return parentDimension(context); };
    const auto Dfm = [&] { return dimensionForParentDimension(P(), context); };
    const auto Lfm = [&] { return leadingPositionForParentDimension(P(), context); };
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return 0;
    case KesAxisAttribute_LeadingPosition: return Lfm();
    case KesAxisAttribute_TrailingPosition: return P() - Lfm();
    case KesAxisAttribute_RelativePosition: { const double p = P(); return KesIsDenominator(p) ? Lfm() / p : 0; }
    case KesAxisAttribute_Dimension: return Dfm();
    case KesAxisAttribute_RelativeDimension: { const double p = P(); return KesIsDenominator(p) ? Dfm() / p : 0; }
    // Margins are returned as stored even when they overlap. In that state the dimension reads 0,
    // and the two margins and the dimension no longer add up to the parent's dimension.
    case KesAxisAttribute_LeadingMargin: return leadingMarginInContext(context);
    case KesAxisAttribute_TrailingMargin: return trailingMarginInContext(context);
    case KesAxisAttribute_Anchor: return anchorInContext(context);
    }
    failAttribute(attribute);
}

KesAttributeDictionaryPtr KesAxisSizableLayout_FixedMargins::adjustmentForAxisAttribute(KesAxisAttribute attribute, double x,
                                                                                        const KesLayoutContext &context) const
{
    assertContext(context);
    const auto P = [&] { return parentDimension(context); };
    const auto Dfm = [&] { return dimensionForParentDimension(P(), context); };
    const auto Lfm = [&] { return leadingPositionForParentDimension(P(), context); };
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return KesEmptyAdjustment();
    // Moving passes the current dimension back in, so both margins change by opposite amounts.
    // With overlapping margins the clamped 0 goes in: for margins 30 and 130 in a parent of 100,
    // position 40 gives margins 40 and 60, which no longer overlap.
    case KesAxisAttribute_LeadingPosition: return adjustmentForLeadingPosition(x, Dfm(), context);
    case KesAxisAttribute_TrailingPosition: return adjustmentForLeadingPosition(P() - x, Dfm(), context);
    case KesAxisAttribute_RelativePosition: return adjustmentForLeadingPosition(P() * x, Dfm(), context);
    // Resizing holds the anchor point. Going from dimension 40 to 60 at position 50, with parent
    // 200 and anchor 0.5, gives margins of 20 and 120.
    case KesAxisAttribute_Dimension: return adjustmentForLeadingPosition(Lfm(), x, context);
    case KesAxisAttribute_RelativeDimension: return adjustmentForLeadingPosition(Lfm(), P() * x, context);
    // Setting a margin names that margin alone, so the opposite edge stays and the dimension takes
    // up the difference, unlike in the other kinds, where a margin edit moves the layer.
    case KesAxisAttribute_LeadingMargin: return adjustmentSetting(KesAxisAttribute_LeadingMargin, x);
    case KesAxisAttribute_TrailingMargin: return adjustmentSetting(KesAxisAttribute_TrailingMargin, x);
    case KesAxisAttribute_Anchor: return adjustmentForAnchor(x);
    }
    failAttribute(attribute);
}

KesAxisSizableLayout_FixedMarginsPtr KesAxisSizableLayout_FixedMargins::convertFromAxisLayout(const KesAxisLayout &source, const KesLayoutContext &context)
{
    // Margins do not depend on the anchor: only a default anchor moves.
    return convertSized<KesAxisSizableLayout_FixedMargins>(source, context, KesAxisAttribute_LeadingMargin, KesAxisAttribute_TrailingMargin, nullptr);
}

// Each toggle of this kind leads to one that stores a dimension, which here exists only as a
// derived value. Overlapping margins, whose dimension is 0, therefore come out with the smallest
// storable dimension.
KesAxisLayoutPtr KesAxisSizableLayout_FixedMargins::changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_AnchoredTrailing>(isLeadingFlexible(), flexible, context);
}
KesAxisLayoutPtr KesAxisSizableLayout_FixedMargins::changingDimensionToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_FloatingPosition>(isDimensionFlexible(), flexible, context);
}
KesAxisLayoutPtr KesAxisSizableLayout_FixedMargins::changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_AnchoredLeading>(isTrailingFlexible(), flexible, context);
}

// ---- floating position: R, D

double KesAxisSizableLayout_FloatingPosition::valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const
{
    assertContext(context);
    const auto R = [&] { return relativePositionInContext(context); };
    const auto D = [&] { return dimensionInContext(context); };
    const auto A = [&] { return anchorInContext(context); };
    const auto P = [&] { return parentDimension(context); };
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return 0;
    case KesAxisAttribute_LeadingPosition: return R() * P();
    case KesAxisAttribute_TrailingPosition: return (1 - R()) * P();
    // The fraction is the stored value, so it is returned without a division and stays meaningful
    // even when the parent's dimension is 0.
    case KesAxisAttribute_RelativePosition: return R();
    case KesAxisAttribute_Dimension: return D();
    case KesAxisAttribute_RelativeDimension: { const double p = P(); return KesIsDenominator(p) ? D() / p : 0; }
    case KesAxisAttribute_LeadingMargin: return R() * P() - A() * D();
    // With R = 0.25, P = 200, D = 40 and A = 0.5 this is 150 - 20 = 130, and the leading margin
    // above is 50 - 20 = 30.
    case KesAxisAttribute_TrailingMargin: return (1 - R()) * P() - (1 - A()) * D();
    case KesAxisAttribute_Anchor: return A();
    }
    failAttribute(attribute);
}

KesAttributeDictionaryPtr KesAxisSizableLayout_FloatingPosition::adjustmentForAxisAttribute(KesAxisAttribute attribute, double x,
                                                                                            const KesLayoutContext &context) const
{
    assertContext(context);
    const auto D = [&] { return dimensionInContext(context); };
    const auto A = [&] { return anchorInContext(context); };
    // The parent is not asked for the two attributes whose cases never read p; for them the 0 is
    // only a placeholder.
    const double p = attribute == KesAxisAttribute_NoAttribute || attribute == KesAxisAttribute_Anchor ? 0 : parentDimension(context);
    const bool usable = KesIsDenominator(p);
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return KesEmptyAdjustment();
    // A distance can be stored only as a fraction of the parent. When the parent cannot be divided
    // by, the edit becomes an empty adjustment, leaving the layout as it was.
    case KesAxisAttribute_LeadingPosition: return usable ? adjustmentForRelativePosition(x / p) : KesEmptyAdjustment();
    case KesAxisAttribute_TrailingPosition: return usable ? adjustmentForRelativePosition(1 - x / p) : KesEmptyAdjustment();
    case KesAxisAttribute_RelativePosition: return adjustmentForRelativePosition(x);
    case KesAxisAttribute_Dimension: return adjustmentForDimension(x);
    // This multiplies by the parent's dimension, so it needs no check of the divisor.
    case KesAxisAttribute_RelativeDimension: return adjustmentForDimension(p * x);
    case KesAxisAttribute_LeadingMargin: return usable ? adjustmentForRelativePosition((A() * D() + x) / p) : KesEmptyAdjustment();
    case KesAxisAttribute_TrailingMargin:
        // The margin and the trailing share of the dimension are each taken as fractions of the
        // parent. For x = 130, P = 200, D = 40 and A = 0.5 the result is 1 - 0.65 - 0.1 = 0.25.
        return usable ? adjustmentForRelativePosition(1 - x / p - (1 - A()) * D() / p) : KesEmptyAdjustment();
    case KesAxisAttribute_Anchor: return adjustmentForAnchor(x);
    }
    failAttribute(attribute);
}

KesAxisSizableLayout_FloatingPositionPtr KesAxisSizableLayout_FloatingPosition::convertFromAxisLayout(const KesAxisLayout &source,
                                                                                                     const KesLayoutContext &context)
{
    return convertSized<KesAxisSizableLayout_FloatingPosition>(
        source, context, KesAxisAttribute_RelativePosition, KesAxisAttribute_Dimension,
        [](const KesAxisLayout &s, double shift, const KesLayoutContext &c) {
            const double d = value(s, KesAxisAttribute_Dimension, c);
            const double p = c.parentDimensionForAxisLayout(&s);
            const double r = value(s, KesAxisAttribute_RelativePosition, c);
            // The shift is a fraction of the layer, so it is scaled by d / p to become a fraction
            // of the parent: r = 0.25, d = 40, p = 200 and a shift of 0.5 give 0.35. If p cannot
            // divide, the relative position is kept unshifted.
            return KesMovedAnchorValues{KesIsDenominator(p) ? r + shift * d / p : r, storableDimension(d)};
        });
}

KesAxisLayoutPtr KesAxisSizableLayout_FloatingPosition::changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_AnchoredLeading>(isLeadingFlexible(), flexible, context);
}
// Floating position and proportional resizing differ only in storing the dimension as a length or
// as a fraction, so this flag switches between the two in both directions.
KesAxisLayoutPtr KesAxisSizableLayout_FloatingPosition::changingDimensionToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_ProportionalResizing>(isDimensionFlexible(), flexible, context);
}
KesAxisLayoutPtr KesAxisSizableLayout_FloatingPosition::changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_AnchoredTrailing>(isTrailingFlexible(), flexible, context);
}

// ---- proportional resizing: R, S

double KesAxisSizableLayout_ProportionalResizing::valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const
{
    assertContext(context);
    const auto R = [&] { return relativePositionInContext(context); };
    const auto S = [&] { return relativeDimensionInContext(context); };
    const auto A = [&] { return anchorInContext(context); };
    const auto P = [&] { return parentDimension(context); };
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return 0;
    case KesAxisAttribute_LeadingPosition: return R() * P();
    case KesAxisAttribute_TrailingPosition: return (1 - R()) * P();
    case KesAxisAttribute_RelativePosition: return R();
    case KesAxisAttribute_Dimension: return S() * P();
    case KesAxisAttribute_RelativeDimension: return S();
    // Both stored values are fractions, so the margin is worked out as a fraction and scaled once,
    // with no division to guard. R = 0.25, S = 0.2, A = 0.5 and P = 200 give (0.25 - 0.1) * 200 =
    // 30.
    case KesAxisAttribute_LeadingMargin: return (R() - A() * S()) * P();
    case KesAxisAttribute_TrailingMargin: return (1 - R() - (1 - A()) * S()) * P();
    case KesAxisAttribute_Anchor: return A();
    }
    failAttribute(attribute);
}

KesAttributeDictionaryPtr KesAxisSizableLayout_ProportionalResizing::adjustmentForAxisAttribute(KesAxisAttribute attribute, double x,
                                                                                                const KesLayoutContext &context) const
{
    assertContext(context);
    const auto S = [&] { return relativeDimensionInContext(context); };
    const auto A = [&] { return anchorInContext(context); };
    const double p = attribute == KesAxisAttribute_NoAttribute || attribute == KesAxisAttribute_Anchor ? 0 : parentDimension(context);
    const bool usable = KesIsDenominator(p);
    switch (attribute) {
    case KesAxisAttribute_NoAttribute: return KesEmptyAdjustment();
    case KesAxisAttribute_LeadingPosition: return usable ? adjustmentForRelativePosition(x / p) : KesEmptyAdjustment();
    case KesAxisAttribute_TrailingPosition: return usable ? adjustmentForRelativePosition(1 - x / p) : KesEmptyAdjustment();
    case KesAxisAttribute_RelativePosition: return adjustmentForRelativePosition(x);
    // Unlike in the floating kind, a dimension also has to be divided by the parent here, so it is
    // subject to the same check: 60 in a parent of 200 is stored as 0.3.
    case KesAxisAttribute_Dimension: return usable ? adjustmentForRelativeDimension(x / p) : KesEmptyAdjustment();
    case KesAxisAttribute_RelativeDimension: return adjustmentForRelativeDimension(x);
    case KesAxisAttribute_LeadingMargin: return usable ? adjustmentForRelativePosition(A() * S() + x / p) : KesEmptyAdjustment();
    // A() * S() and (1 - A()) * S() are already fractions of the parent; only x is divided. For x
    // = 130 and P = 200, with S = 0.2 and A = 0.5, this gives 1 - 0.65 - 0.1 = 0.25.
    case KesAxisAttribute_TrailingMargin: return usable ? adjustmentForRelativePosition(1 - x / p - (1 - A()) * S()) : KesEmptyAdjustment();
    case KesAxisAttribute_Anchor: return adjustmentForAnchor(x);
    }
    failAttribute(attribute);
}

KesAxisSizableLayout_ProportionalResizingPtr KesAxisSizableLayout_ProportionalResizing::convertFromAxisLayout(const KesAxisLayout &source,
                                                                                                             const KesLayoutContext &context)
{
    return convertSized<KesAxisSizableLayout_ProportionalResizing>(
        source, context, KesAxisAttribute_RelativePosition, KesAxisAttribute_RelativeDimension,
        [](const KesAxisLayout &s, double shift, const KesLayoutContext &c) {
            const double relativeDimension = value(s, KesAxisAttribute_RelativeDimension, c);
            // Position and dimension are both fractions of the parent here, so the shift applies
            // directly: 0.25 + 0.5 * 0.2 = 0.35. The relative dimension is stored as read, without
            // passing through storableDimension.
            return KesMovedAnchorValues{value(s, KesAxisAttribute_RelativePosition, c) + shift * relativeDimension, relativeDimension};
        });
}

// The result stores a position and a dimension as lengths, so the layer stops scaling with its
// parent. Flipping the leading flag a second time does not lead back here, because the anchored
// leading kind goes to a floating position.
KesAxisLayoutPtr KesAxisSizableLayout_ProportionalResizing::changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_AnchoredLeading>(isLeadingFlexible(), flexible, context);
}
KesAxisLayoutPtr KesAxisSizableLayout_ProportionalResizing::changingDimensionToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_FloatingPosition>(isDimensionFlexible(), flexible, context);
}
KesAxisLayoutPtr KesAxisSizableLayout_ProportionalResizing::changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const
{
    return flip<KesAxisSizableLayout_AnchoredTrailing>(isTrailingFlexible(), flexible, context);
}
