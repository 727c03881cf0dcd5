#pragma once
// Scroll layers: a rectangle whose own size is the viewport, with a scroll on
// one or both axes that gives the content's size along the axis and how far
// it is scrolled, either freely in points or in whole viewport pages.
// Sublayers are laid out against the content and shifted by the offset.

#include "geometry/KesGeometryResizable.h"

class KesAxisScroll;
using KesAxisScrollPtr = std::shared_ptr<const KesAxisScroll>;

class KesAxisScroll : public KesObject, public KesCodable, public KesDuplicable {
public:
    explicit KesAxisScroll(KesAxis axis);
    KesAxis axis() const { return m_axis; }
    bool hasKesCosmosID() const override { return true; }
    KesAxisScrollPtr copy() const { return std::static_pointer_cast<const KesAxisScroll>(self()); }

    // The parent size is the scroll layer's own size (the viewport).
    virtual double scrollingOffsetForParentSize(KesSize2D size, const KesLayoutContext &context) const = 0;
    virtual double scrollingDimensionForParentSize(KesSize2D size, const KesLayoutContext &context) const = 0;
    // Names → values that move the content's leading (min) or trailing edge by a
    // signed distance, kept so that the viewport stays covered.
    virtual KesAttributeDictionaryPtr attributeAdjustmentDictionaryForMovingMinEdge(bool movingMinEdge, KesSize2D size, double offset,
                                                                                    const KesLayoutContext &context) const = 0;
    virtual std::vector<KesAttributePtr> attributes() const = 0;
    virtual KesObjectPtr attributeValueForName(const QString &name) const = 0;
    virtual KesAxisScrollPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const = 0;
    virtual KesAxisScrollPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const = 0;

protected:
    // The viewport's dimension along the axis.
    double viewport(KesSize2D size) const { return m_axis == KesAxis_X ? size.width : size.height; }
    KesAxis m_axis;
};

// Free scrolling: a content dimension and an offset in points.
class KesAxisScrollWithDimension final : public KesAxisScroll {
public:
    KesAxisScrollWithDimension(KesAxis axis, KesValueProviderPtr offset, KesValueProviderPtr dimension);
    static KesAxisScrollPtr scrollWithWidth(const KesValueProviderPtr &width, const KesValueProviderPtr &offset);
    static KesAxisScrollPtr scrollWithHeight(const KesValueProviderPtr &height, const KesValueProviderPtr &offset);

    // The scroll's own fields, in the order of its table.
    struct Parts {
        KesValueProviderPtr offset;
        KesValueProviderPtr dimension;
    };

    const KesValueProviderPtr &offset() const { return m_parts.offset; }
    const KesValueProviderPtr &dimension() const { return m_parts.dimension; }

    KesObjectPtr duplicate() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    double scrollingOffsetForParentSize(KesSize2D size, const KesLayoutContext &context) const override;
    double scrollingDimensionForParentSize(KesSize2D size, const KesLayoutContext &context) const override;
    KesAttributeDictionaryPtr attributeAdjustmentDictionaryForMovingMinEdge(bool movingMinEdge, KesSize2D size, double offset,
                                                                            const KesLayoutContext &context) const override;
    std::vector<KesAttributePtr> attributes() const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesAxisScrollPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;
    KesAxisScrollPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    QString className() const override { return QStringLiteral("KesAxisScrollWithDimension"); }

private:
    QString offsetName() const;
    QString dimensionName() const;
    Parts m_parts;
};

// Paging: a number of viewport-sized pages and the current page, from 1.
class KesAxisScrollWithPaging final : public KesAxisScroll {
public:
    KesAxisScrollWithPaging(KesAxis axis, KesValueProviderPtr page, long pageCount);
    static KesAxisScrollPtr scrollWithHorizontalPageCount(long pageCount, const KesValueProviderPtr &page);
    static KesAxisScrollPtr scrollWithVerticalPageCount(long pageCount, const KesValueProviderPtr &page);

    // The scroll's own fields, in the order of its table.
    struct Parts {
        KesValueProviderPtr page;
        long pageCount = 1;
    };

    const KesValueProviderPtr &page() const { return m_parts.page; }
    long pageCount() const { return m_parts.pageCount; }

    KesObjectPtr duplicate() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    double scrollingOffsetForParentSize(KesSize2D size, const KesLayoutContext &context) const override;
    double scrollingDimensionForParentSize(KesSize2D size, const KesLayoutContext &context) const override;
    KesAttributeDictionaryPtr attributeAdjustmentDictionaryForMovingMinEdge(bool movingMinEdge, KesSize2D size, double offset,
                                                                            const KesLayoutContext &context) const override;
    std::vector<KesAttributePtr> attributes() const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesAxisScrollPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;
    KesAxisScrollPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    QString className() const override { return QStringLiteral("KesAxisScrollWithPaging"); }

private:
    QString pageName() const;
    QString pageCountName() const;
    Parts m_parts;
};

enum KesScrollingKind : long {
    KesScrollingKind_HorizontalDimension = 0,
    KesScrollingKind_VerticalDimension = 1,
    KesScrollingKind_BothDimension = 2,
    KesScrollingKind_HorizontalPaging = 3,
    KesScrollingKind_VerticalPaging = 4,
    KesScrollingKind_BothPaging = 5,
    KesScrollingKind_Invalid = -1,
};

class KesGeometryScrollRect final : public KesGeometryRect {
public:
    KesGeometryScrollRect(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z, KesValueProviderPtr rotationX,
                          KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ, KesValueProviderPtr scale, KesAxisScrollPtr scrollX,
                          KesAxisScrollPtr scrollY);
    static double defaultContentSizeMultiplierForNewLayers() { return 1.5; }

    const KesAxisScrollPtr &scrollX() const { return m_scrollX; }
    const KesAxisScrollPtr &scrollY() const { return m_scrollY; }
    // Invalid for a combination that no edit builds (no scroll, or mixed classes).
    KesScrollingKind scrollingKind() const;
    // The same content expressed with the scroll classes of another kind.
    KesGeometryPtr convertingToScrollingKind(KesScrollingKind kind, const KesLayoutContext &context) const;

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    KesPoint2D scrollOffsetInContext(const KesLayoutContext &context) const override;
    KesSize2D scrollSizeInContext(const KesLayoutContext &context) const override;
    KesSize2D sizeForSublayersInContext(const KesLayoutContext &context) const override { return scrollSizeInContext(context); }
    ca::Transform3D subgeometryTransformInContext(const KesLayoutContext &context) const override;
    ca::Transform3D invertableSubgeometryTransformInContext(const KesLayoutContext &context) const override;
    double valueForAxisAttribute(KesAxisAttribute attribute, KesAxis axis, const KesLayoutContext &context) const override;
    KesGeometryPtr adjustingAxisAttribute(KesAxisAttribute attribute, KesAxis axis, double value, const KesLayoutContext &context) const override;

    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesGeometryPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;
    KesGeometryPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;

    QString className() const override { return QStringLiteral("KesGeometryScrollRect"); }

protected:
    std::shared_ptr<KesGeometryTransformable> makeClone() const override;
    std::shared_ptr<KesGeometryTransformable> makeDuplicate() const override;

private:
    // The inherited edit's result with the edited scrolls: a clone (the inherited one when it is
    // fresh) when a scroll changed, else that result itself.
    KesGeometryPtr storingScrolls(const KesGeometryPtr &inherited, const KesAxisScrollPtr &scrollX, const KesAxisScrollPtr &scrollY) const;

    KesAxisScrollPtr m_scrollX, m_scrollY;
};
