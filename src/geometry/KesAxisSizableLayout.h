#pragma once
// Sized layouts place and size a layer with a size of its own on one axis.
// Along the axis the layer divides its parent into the leading gap, its
// dimension and the trailing gap; each kind stores two providers besides the
// anchor, and which two decides which spans stay fixed and which stretch
// when the parent is resized:
//
//   AL anchored leading      leading position,  dimension           pins leading gap and dimension
//   AT anchored trailing     trailing position, dimension           pins dimension and trailing gap
//   FM fixed margins         leading margin,    trailing margin     pins both gaps
//   FP floating position     relative position, dimension           pins the dimension
//   PR proportional resizing relative position, relative dimension  pins nothing
//
// The anchor is the fraction of the dimension, from the layer's leading
// edge, at which the layer's reference point (its position) lies.

#include "geometry/KesAxisLayout.h"
#include "geometry/KesAxisLayoutFields.h"

class KesAxisPointLayout;
class KesAxisSizableLayout;
using KesAxisPointLayoutPtr = std::shared_ptr<const KesAxisPointLayout>;
using KesAxisSizableLayoutPtr = std::shared_ptr<const KesAxisSizableLayout>;

class KesAxisSizableLayout : public KesAxisLayout {
public:
    // The anchor of layouts made without one, and the one a conversion may move to.
    using Parts = KesAxisSizableLayoutParts;
    static double defaultAnchor() { return 0.5; }
    virtual double kindDefaultAnchor() const { return defaultAnchor(); }

    const KesValueProviderPtr &anchor() const { return m_parts.anchor; }
    double anchorInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.anchor, context); }
    // The providers of fundamental attributes 1 and 2.
    const KesValueProviderPtr &firstProvider() const { return m_parts.first; }
    const KesValueProviderPtr &secondProvider() const { return m_parts.second; }

    bool allowsMovingAnchorDuringConversion() const override;
    KesAxisLayoutPtr convertToDefaultInContext(const KesLayoutContext &context) const override;
    void assertValidity() const override;

    KesAxisLayoutPtr clone() const override { return withProviders(m_parts.anchor, m_parts.first, m_parts.second); }
    KesObjectPtr duplicate() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesValueProviderPtr providerForAxisAttribute(KesAxisAttribute attribute) const override;
    KesAxisLayoutPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;
    KesAxisLayoutPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    QString description() const override;

    KesAttributeDictionaryPtr adjustmentForAnchor(double value) const { return adjustmentSetting(KesAxisAttribute_Anchor, value); }
    // The adjustment that sets both the position and the dimension.
    virtual KesAttributeDictionaryPtr adjustmentForLeadingPosition(double position, double dimension, const KesLayoutContext &context) const;
    KesAxisLayoutPtr adjustingLeadingPosition(double position, double dimension, const KesLayoutContext &context) const;
    // The receiver when the anchor is already held, else a layout holding that very provider.
    KesAxisSizableLayoutPtr replacingAnchor(const KesValueProviderPtr &anchor) const;

    virtual KesAxisLayoutPtr changingDimensionToFlexible(bool flexible, const KesLayoutContext &context) const = 0;
    // The point layout that places the layer's anchor point without a size.
    virtual KesAxisPointLayoutPtr reducingToPointLayout(const KesLayoutContext &context) const = 0;

    // A layout of the receiver's kind with these very providers.
    virtual KesAxisSizableLayoutPtr withProviders(const KesValueProviderPtr &anchor, const KesValueProviderPtr &first,
                                                  const KesValueProviderPtr &second) const = 0;

protected:
    KesAxisSizableLayout(KesAxis axis, KesValueProviderPtr anchor, KesValueProviderPtr first, KesValueProviderPtr second);
    KesAxisSizableLayoutPtr selfSizable() const { return std::static_pointer_cast<const KesAxisSizableLayout>(self()); }
    // Reads the axis, the anchor and the two providers and makes the kind; nil after a decoding error.
    template <class T>
    static KesObjectPtr decodeKind(KesDecoder &decoder);
    // Answers the receiver or converts it to the kind T.
    template <class T>
    KesAxisLayoutPtr flip(bool current, bool requested, const KesLayoutContext &context) const;

    const KesFieldTable<Parts> &table() const
    {
        return kes_axis_layout::sizableTable(fundamentalAttribute1(), fundamentalAttribute2(), axis());
    }

    Parts m_parts;
};

// The kinds. Each converts any sized layout (and, for the record, a point
// layout) into itself with the class operation convertFromAxisLayout.
#define KES_SIZABLE_KIND_COMMON(Kind)                                                                                              \
    static std::shared_ptr<const Kind> layoutForAxis(KesAxis axis);                                                                \
    static std::shared_ptr<const Kind> convertFromAxisLayout(const KesAxisLayout &source, const KesLayoutContext &context);       \
    static KesObjectPtr initWithCoder(KesDecoder &decoder);                                                                        \
    double valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const override;                      \
    KesAttributeDictionaryPtr adjustmentForAxisAttribute(KesAxisAttribute attribute, double value, const KesLayoutContext &context) \
        const override;                                                                                                            \
    KesAxisLayoutPtr changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const override;                     \
    KesAxisLayoutPtr changingDimensionToFlexible(bool flexible, const KesLayoutContext &context) const override;                   \
    KesAxisLayoutPtr changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const override;                    \
    KesAxisPointLayoutPtr reducingToPointLayout(const KesLayoutContext &context) const override;                                   \
    bool hasAnimatedPosition() const override;                                                                                     \
    KesAxisSizableLayoutPtr withProviders(const KesValueProviderPtr &anchor, const KesValueProviderPtr &first,                     \
                                          const KesValueProviderPtr &second) const override;                                       \
    QString className() const override { return QStringLiteral(#Kind); }

class KesAxisSizableLayout_AnchoredLeading final : public KesAxisSizableLayout {
public:
    KesAxisSizableLayout_AnchoredLeading(KesAxis axis, KesValueProviderPtr anchor, KesValueProviderPtr leadingPosition, KesValueProviderPtr dimension);
    KES_SIZABLE_KIND_COMMON(KesAxisSizableLayout_AnchoredLeading)
    static double defaultAnchor() { return 0; }
    double kindDefaultAnchor() const override { return defaultAnchor(); }
    // The layouts of new rectangles: anchor 0.
    static std::shared_ptr<const KesAxisSizableLayout_AnchoredLeading> layoutForX(const KesValueProviderPtr &leadingPosition, const KesValueProviderPtr &width);
    static std::shared_ptr<const KesAxisSizableLayout_AnchoredLeading> layoutForY(const KesValueProviderPtr &leadingPosition, const KesValueProviderPtr &height);

    const KesValueProviderPtr &leadingPosition() const { return m_parts.first; }
    const KesValueProviderPtr &dimension() const { return m_parts.second; }
    double leadingPositionInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.first, context); }
    double dimensionInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.second, context); }
    KesAttributeDictionaryPtr adjustmentForLeadingPosition(double value) const { return adjustmentSetting(KesAxisAttribute_LeadingPosition, value); }
    KesAttributeDictionaryPtr adjustmentForDimension(double value) const { return adjustmentSetting(KesAxisAttribute_Dimension, value); }
    using KesAxisSizableLayout::adjustmentForLeadingPosition;

    KesAxisAttribute fundamentalAttribute1() const override { return KesAxisAttribute_LeadingPosition; }
    KesAxisAttribute fundamentalAttribute2() const override { return KesAxisAttribute_Dimension; }
    bool isLeadingFlexible() const override { return false; }
    bool isDimensionFlexible() const override { return false; }
    bool isTrailingFlexible() const override { return true; }
};

class KesAxisSizableLayout_AnchoredTrailing final : public KesAxisSizableLayout {
public:
    KesAxisSizableLayout_AnchoredTrailing(KesAxis axis, KesValueProviderPtr anchor, KesValueProviderPtr trailingPosition, KesValueProviderPtr dimension);
    KES_SIZABLE_KIND_COMMON(KesAxisSizableLayout_AnchoredTrailing)
    static double defaultAnchor() { return 1; }
    double kindDefaultAnchor() const override { return defaultAnchor(); }

    const KesValueProviderPtr &trailingPosition() const { return m_parts.first; }
    const KesValueProviderPtr &dimension() const { return m_parts.second; }
    double trailingPositionInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.first, context); }
    double dimensionInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.second, context); }
    KesAttributeDictionaryPtr adjustmentForTrailingPosition(double value) const { return adjustmentSetting(KesAxisAttribute_TrailingPosition, value); }
    KesAttributeDictionaryPtr adjustmentForDimension(double value) const { return adjustmentSetting(KesAxisAttribute_Dimension, value); }

    KesAxisAttribute fundamentalAttribute1() const override { return KesAxisAttribute_TrailingPosition; }
    KesAxisAttribute fundamentalAttribute2() const override { return KesAxisAttribute_Dimension; }
    bool isLeadingFlexible() const override { return true; }
    bool isDimensionFlexible() const override { return false; }
    bool isTrailingFlexible() const override { return false; }
};

class KesAxisSizableLayout_FixedMargins final : public KesAxisSizableLayout {
public:
    KesAxisSizableLayout_FixedMargins(KesAxis axis, KesValueProviderPtr anchor, KesValueProviderPtr leadingMargin, KesValueProviderPtr trailingMargin);
    KES_SIZABLE_KIND_COMMON(KesAxisSizableLayout_FixedMargins)

    const KesValueProviderPtr &leadingMargin() const { return m_parts.first; }
    const KesValueProviderPtr &trailingMargin() const { return m_parts.second; }
    double leadingMarginInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.first, context); }
    double trailingMarginInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.second, context); }
    // The dimension in a parent of that dimension: never below 0 (NaN stays NaN).
    double dimensionForParentDimension(double parentDimension, const KesLayoutContext &context) const;
    double leadingPositionForParentDimension(double parentDimension, const KesLayoutContext &context) const;
    // Both margins, so that the anchor point lies at the position with the dimension.
    KesAttributeDictionaryPtr adjustmentForLeadingPosition(double position, double dimension, const KesLayoutContext &context) const override;
    // The margins fix the edges: moving the anchor point leaves them.
    double changeOfLeadingPositionForChangeOfAnchorPosition(double) const override { return 0; }

    KesAxisAttribute fundamentalAttribute1() const override { return KesAxisAttribute_LeadingMargin; }
    KesAxisAttribute fundamentalAttribute2() const override { return KesAxisAttribute_TrailingMargin; }
    bool isLeadingFlexible() const override { return false; }
    bool isDimensionFlexible() const override { return true; }
    bool isTrailingFlexible() const override { return false; }

private:
    KesAttributeDictionaryPtr marginsAdjustment(double leadingMargin, double trailingMargin) const;
};

class KesAxisSizableLayout_FloatingPosition final : public KesAxisSizableLayout {
public:
    KesAxisSizableLayout_FloatingPosition(KesAxis axis, KesValueProviderPtr anchor, KesValueProviderPtr relativePosition, KesValueProviderPtr dimension);
    KES_SIZABLE_KIND_COMMON(KesAxisSizableLayout_FloatingPosition)

    const KesValueProviderPtr &relativePosition() const { return m_parts.first; }
    const KesValueProviderPtr &dimension() const { return m_parts.second; }
    double relativePositionInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.first, context); }
    double dimensionInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.second, context); }
    KesAttributeDictionaryPtr adjustmentForRelativePosition(double value) const { return adjustmentSetting(KesAxisAttribute_RelativePosition, value); }
    KesAttributeDictionaryPtr adjustmentForDimension(double value) const { return adjustmentSetting(KesAxisAttribute_Dimension, value); }

    KesAxisAttribute fundamentalAttribute1() const override { return KesAxisAttribute_RelativePosition; }
    KesAxisAttribute fundamentalAttribute2() const override { return KesAxisAttribute_Dimension; }
    bool isLeadingFlexible() const override { return true; }
    bool isDimensionFlexible() const override { return false; }
    bool isTrailingFlexible() const override { return true; }
};

class KesAxisSizableLayout_ProportionalResizing final : public KesAxisSizableLayout {
public:
    KesAxisSizableLayout_ProportionalResizing(KesAxis axis, KesValueProviderPtr anchor, KesValueProviderPtr relativePosition,
                                              KesValueProviderPtr relativeDimension);
    KES_SIZABLE_KIND_COMMON(KesAxisSizableLayout_ProportionalResizing)

    const KesValueProviderPtr &relativePosition() const { return m_parts.first; }
    const KesValueProviderPtr &relativeDimension() const { return m_parts.second; }
    double relativePositionInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.first, context); }
    double relativeDimensionInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.second, context); }
    KesAttributeDictionaryPtr adjustmentForRelativePosition(double value) const { return adjustmentSetting(KesAxisAttribute_RelativePosition, value); }
    KesAttributeDictionaryPtr adjustmentForRelativeDimension(double value) const { return adjustmentSetting(KesAxisAttribute_RelativeDimension, value); }

    KesAxisAttribute fundamentalAttribute1() const override { return KesAxisAttribute_RelativePosition; }
    KesAxisAttribute fundamentalAttribute2() const override { return KesAxisAttribute_RelativeDimension; }
    bool isLeadingFlexible() const override { return true; }
    bool isDimensionFlexible() const override { return true; }
    bool isTrailingFlexible() const override { return true; }
};

#undef KES_SIZABLE_KIND_COMMON

using KesAxisSizableLayout_AnchoredLeadingPtr = std::shared_ptr<const KesAxisSizableLayout_AnchoredLeading>;
using KesAxisSizableLayout_AnchoredTrailingPtr = std::shared_ptr<const KesAxisSizableLayout_AnchoredTrailing>;
using KesAxisSizableLayout_FixedMarginsPtr = std::shared_ptr<const KesAxisSizableLayout_FixedMargins>;
using KesAxisSizableLayout_FloatingPositionPtr = std::shared_ptr<const KesAxisSizableLayout_FloatingPosition>;
using KesAxisSizableLayout_ProportionalResizingPtr = std::shared_ptr<const KesAxisSizableLayout_ProportionalResizing>;
