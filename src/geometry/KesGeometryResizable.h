#pragma once
// Geometries with a size of their own: one sizable layout per axis decides
// the position, size and anchor on that axis and how the layer follows a
// resizing parent. Every position, size and anchor edit is handed to the
// layouts. KesGeometryRect is the plain rectangle, the base of the shapes
// and of scroll areas.

#include "geometry/KesGeometryTransformable.h"

class KesAxisSizableLayout;
using KesAxisSizableLayoutPtr = std::shared_ptr<const KesAxisSizableLayout>;
class KesGeometryResizable;
using KesGeometryResizablePtr = std::shared_ptr<const KesGeometryResizable>;

class KesGeometryResizable : public KesGeometryTransformable {
public:
    // The two layouts must be distinct objects, on X and on Y.
    KesGeometryResizable(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z, KesValueProviderPtr rotationX,
                         KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ, KesValueProviderPtr scale);

    const KesAxisSizableLayoutPtr &layoutX() const { return m_layoutX; }
    const KesAxisSizableLayoutPtr &layoutY() const { return m_layoutY; }

    void encodeWithCoder(KesCoder &coder) const override;

    KesPoint3D positionInContext(const KesLayoutContext &context) const override;
    KesSize2D sizeInContext(const KesLayoutContext &context) const override;
    KesScale2D anchorInContext(const KesLayoutContext &context) const override;
    KesAxisLayoutPtr axisLayoutForAxis(KesAxis axis) const override;
    double valueForAxisAttribute(KesAxisAttribute attribute, KesAxis axis, const KesLayoutContext &context) const override;
    cg::PathRef boundsPathInContext(const KesLayoutContext &context) const override;
    // The bounds path, moved so that the anchor point is the origin when asked.
    cg::PathRef pathForConversionApplyingAnchor(bool applyAnchor, const KesLayoutContext &context) const override;
    KesVector3D offsetOfLayerForAnchorOffset(KesVector3D offset) const override;
    bool hasAnimatedPosition() const override;
    bool hasDefaultAxisLayouts() const;

    KesGeometryPtr replacingAxisLayoutX(const KesAxisLayoutPtr &layoutX, const KesAxisLayoutPtr &layoutY) const override;
    KesGeometryPtr replacingAnchorX(const KesValueProviderPtr &anchorX, const KesValueProviderPtr &anchorY) const;
    KesGeometryPtr adjustingPosition(KesPoint3D position, const KesLayoutContext &context) const override;
    KesGeometryPtr adjustingPositionAndSize(KesPoint3D position, KesSize2D size, const KesLayoutContext &context) const override;
    KesGeometryPtr adjustingPosition(KesPoint3D position, KesRotation3D rotation, double scale, const KesLayoutContext &context) const;
    KesGeometryPtr adjustingSize(KesSize2D size, const KesLayoutContext &context) const override;
    KesGeometryPtr adjustingAnchor(KesScale2D anchor, const KesLayoutContext &context) const override;
    KesGeometryPtr adjustingAxisAttribute(KesAxisAttribute attribute, KesAxis axis, double value, const KesLayoutContext &context) const override;
    KesGeometryPtr togglingAxisLayout(KesResizingToggle toggle, bool flexible, const KesLayoutContext &context) const override;
    KesGeometryPtr convertAxisLayoutsToDefaultInContext(const KesLayoutContext &context) const override;
    KesGeometryPtr takeLayoutFromGeometry(const KesGeometryPtr &geometry) const override;

    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesGeometryPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;
    KesGeometryPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    KesAttributeDictionaryPtr attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane, const KesLayoutContext &context) const override;
    void assertValidity() const override;

    QString className() const override { return QStringLiteral("KesGeometryResizable"); }

protected:
    std::shared_ptr<KesGeometryTransformable> makeClone() const override;
    std::shared_ptr<KesGeometryTransformable> makeDuplicate() const override;
    // Reads "layoutX" and "layoutY": sizable layouts on their axes, else a decoding error.
    static bool decodeLayouts(KesDecoder &decoder, KesAxisSizableLayoutPtr &layoutX, KesAxisSizableLayoutPtr &layoutY);
    void setLayouts(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY);
    void setAxisLayouts(const KesAxisLayoutPtr &layoutX, const KesAxisLayoutPtr &layoutY) override;

    KesAxisSizableLayoutPtr m_layoutX, m_layoutY;
};

// The plain rectangle.
class KesGeometryRect : public KesGeometryResizable {
public:
    using KesGeometryResizable::KesGeometryResizable;
    // At (x, y) with the size, anchored leading, unrotated and unscaled.
    static std::shared_ptr<const KesGeometryRect> geometryRect(double x, double y, double width, double height);
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesGeometryRect"); }

protected:
    std::shared_ptr<KesGeometryTransformable> makeClone() const override;
};
