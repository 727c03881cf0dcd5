#pragma once
// The geometry of a scene's root layer: the scene's place and size on the
// canvas and the optional perspective through which its layers are seen. A
// scene has no rotation, scale or axis layouts; its size is what the
// top-level layers' layouts resolve against.

#include "geometry/KesGeometry.h"

class KesPerspective;
using KesPerspectivePtr = std::shared_ptr<const KesPerspective>;
class KesGeometryScene;
using KesGeometryScenePtr = std::shared_ptr<const KesGeometryScene>;

// A shared vanishing point (fractions of the scene's size) and field of view (degrees).
class KesPerspective final : public KesObject, public KesCodable, public KesDuplicable {
public:
    KesPerspective(KesValueProviderPtr vanishingPointX, KesValueProviderPtr vanishingPointY, KesValueProviderPtr fieldOfView);
    static KesPerspectivePtr perspectiveWithVanishingPointX(const KesValueProviderPtr &x, const KesValueProviderPtr &y, const KesValueProviderPtr &fieldOfView);
    // The scene's centre and 20 degrees.
    static KesPerspectivePtr defaultPerspective();

    // The perspective's fields, in the order of its table.
    struct Parts {
        KesValueProviderPtr vanishingPointX;
        KesValueProviderPtr vanishingPointY;
        KesValueProviderPtr fieldOfView;
    };

    const KesValueProviderPtr &vanishingPointX() const { return m_parts.vanishingPointX; }
    const KesValueProviderPtr &vanishingPointY() const { return m_parts.vanishingPointY; }
    const KesValueProviderPtr &fieldOfView() const { return m_parts.fieldOfView; }

    KesPerspectivePtr copy() const { return std::static_pointer_cast<const KesPerspective>(self()); }
    KesPerspectivePtr clone() const;
    KesObjectPtr duplicate() const override;
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    KesScale2D vanishingPointInContext(const KesLayoutContext &context) const;
    std::vector<KesAttributePtr> attributes() const;
    KesObjectPtr attributeValueForName(const QString &name) const;
    KesPerspectivePtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const;
    KesPerspectivePtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;

    QString className() const override { return QStringLiteral("KesPerspective"); }

private:
    explicit KesPerspective(Parts parts);
    Parts m_parts;
};

class KesGeometryScene final : public KesGeometry {
public:
    KesGeometryScene(KesValueProviderPtr x, KesValueProviderPtr y, KesValueProviderPtr width, KesValueProviderPtr height, KesPerspectivePtr perspective);
    // A new scene's geometry, with the default perspective.
    static KesGeometryScenePtr geometrySceneWithX(double x, double y, double width, double height);

    // The scene's own fields, in the order of its table; the perspective is an object of its own.
    struct Parts {
        KesValueProviderPtr x;
        KesValueProviderPtr y;
        KesValueProviderPtr width;
        KesValueProviderPtr height;
    };

    const KesValueProviderPtr &x() const { return m_parts.x; }
    const KesValueProviderPtr &y() const { return m_parts.y; }
    const KesValueProviderPtr &width() const { return m_parts.width; }
    const KesValueProviderPtr &height() const { return m_parts.height; }
    const KesPerspectivePtr &perspective() const { return m_perspective; }
    bool hasPerspective() const { return m_perspective != nullptr; }
    // Always a new geometry; nil removes the perspective.
    KesGeometryScenePtr replacingPerspective(const KesPerspectivePtr &perspective) const;

    KesGeometryScenePtr clone() const;
    KesObjectPtr duplicate() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    KesPoint3D positionInContext(const KesLayoutContext &context) const override;
    KesSize2D sizeInContext(const KesLayoutContext &context) const override;
    cg::PathRef boundsPathInContext(const KesLayoutContext &context) const override;
    KesPoint2D absoluteVanishingPointInContext(const KesLayoutContext &context) const;
    // T(−V)·P·T(V) with m34 = −1/d, d the distance at which the larger side fills the field of view.
    ca::Transform3D subgeometryTransformInContext(const KesLayoutContext &context) const override;
    KesAxisLayoutPtr axisLayoutForAxis(KesAxis) const override { return nullptr; }
    double valueForAxisAttribute(KesAxisAttribute attribute, KesAxis axis, const KesLayoutContext &context) const override;
    bool hasAnimatedPosition() const override { return false; }

    KesGeometryPtr adjustingPositionAndSize(KesPoint3D position, KesSize2D size, const KesLayoutContext &context) const override;
    KesGeometryPtr adjustingPosition(KesPoint3D position, const KesLayoutContext &context) const override;
    KesGeometryPtr adjustingSize(KesSize2D size, const KesLayoutContext &context) const override;
    KesGeometryPtr adjustingAxisAttribute(KesAxisAttribute attribute, KesAxis axis, double value, const KesLayoutContext &context) const override;
    KesGeometryPtr togglingAxisLayout(KesResizingToggle toggle, bool flexible, const KesLayoutContext &context) const override;

    std::vector<KesAttributePtr> attributes() const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesGeometryPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;
    KesGeometryPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    void assertValidity() const override;

    QString className() const override { return QStringLiteral("KesGeometryScene"); }

private:
    std::shared_ptr<KesGeometryScene> mutableClone() const;
    Parts m_parts;
    KesPerspectivePtr m_perspective;
};
