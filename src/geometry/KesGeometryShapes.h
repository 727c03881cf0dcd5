#pragma once
// The drawn shapes among the resizable geometries: an oval or arc, a regular
// polygon and a star, each fitted to the layer's current width and height.
// Everything but the shape's own fields is the rectangle's.

#include "geometry/KesGeometryResizable.h"

#include <algorithm>
#include <array>

// Which corners of a rounded rectangle are rounded.
enum KesRoundedCorners : unsigned long {
    KesRoundedCorners_None = 0,
    KesRoundedCorners_TopLeft = 1,
    KesRoundedCorners_TopRight = 2,
    KesRoundedCorners_BottomLeft = 4,
    KesRoundedCorners_BottomRight = 8,
    KesRoundedCorners_All = 15,
};
// "All", "None", or the set corners' names joined by "+".
QString NSStringFromKesRoundedCorners(unsigned long corners);

enum KesCornerKind : long { KesCornerKind_Circular = 0, KesCornerKind_Continuous = 1 };

// A rectangle with some corners rounded, by circular arcs or continuous curves.
class KesGeometryRoundRect final : public KesGeometryRect {
public:
    KesGeometryRoundRect(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z, KesValueProviderPtr rotationX,
                         KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ, KesValueProviderPtr scale, KesValueProviderPtr cornerRadius,
                         unsigned long roundedCorners, long cornerKind);

    // The shape's own fields, in the order of its table.
    struct Parts {
        KesValueProviderPtr cornerRadius;
        long roundedCorners = KesRoundedCorners_All; // KesRoundedCorners bits
        long cornerKind = KesCornerKind_Circular;
    };

    const KesValueProviderPtr &cornerRadius() const { return m_parts.cornerRadius; }
    unsigned long roundedCorners() const { return static_cast<unsigned long>(m_parts.roundedCorners); }
    long cornerKind() const { return m_parts.cornerKind; }

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr defaultValueForKey(const QString &key, long version);
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    cg::PathRef boundsPathInContext(const KesLayoutContext &context) const override;
    cg::PathRef circularRoundRectInContext(const KesLayoutContext &context) const;
    cg::PathRef continuousRoundRectInContext(const KesLayoutContext &context) const;
    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesGeometryPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;
    KesGeometryPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    // The rounded corners trade places with their mirror images.
    KesAttributeDictionaryPtr attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane, const KesLayoutContext &context) const override;

    QString className() const override { return QStringLiteral("KesGeometryRoundRect"); }

protected:
    std::shared_ptr<KesGeometryTransformable> makeClone() const override;
    std::shared_ptr<KesGeometryTransformable> makeDuplicate() const override;

private:
    // The radius of each corner (top left, top right, bottom right, bottom left), clamped to half the shorter side.
    std::array<double, 4> cornerRadii(const KesLayoutContext &context) const;

    Parts m_parts;
};

// An oval, a pie closed through the centre or an open arc. Angles are in
// degrees, 0 at the top and growing clockwise on screen.
class KesGeometryOval final : public KesGeometryRect {
public:
    KesGeometryOval(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z, KesValueProviderPtr rotationX,
                    KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ, KesValueProviderPtr scale, KesValueProviderPtr startAngle,
                    KesValueProviderPtr endAngle, bool isClosed);

    // The shape's own fields, in the order of its table.
    struct Parts {
        KesValueProviderPtr startAngle;
        KesValueProviderPtr endAngle;
        bool isClosed = true;
    };

    const KesValueProviderPtr &startAngle() const { return m_parts.startAngle; }
    const KesValueProviderPtr &endAngle() const { return m_parts.endAngle; }
    bool isClosed() const { return m_parts.isClosed; }
    double startAngleInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.startAngle, context); }
    double endAngleInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.endAngle, context); }

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr defaultValueForKey(const QString &key, long version);
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    cg::PathRef boundsPathInContext(const KesLayoutContext &context) const override;
    bool needsCenterStroke() const override { return !m_parts.isClosed; }
    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesGeometryPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;
    KesGeometryPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    // A mirror reverses the arc, so start and end trade roles; the span is kept.
    KesAttributeDictionaryPtr attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane, const KesLayoutContext &context) const override;

    QString className() const override { return QStringLiteral("KesGeometryOval"); }

protected:
    std::shared_ptr<KesGeometryTransformable> makeClone() const override;
    std::shared_ptr<KesGeometryTransformable> makeDuplicate() const override;

private:
    Parts m_parts;
};

// The most sides (or star points) a stored polygon may have: far beyond any
// shape a designer draws (a polygon of a few hundred sides is already a
// circle), and small enough that its path stays a few hundred kilobytes.
inline constexpr unsigned long KesGeometryPolygonMaximumNumberOfSides = 10000;

// A regular polygon whose first corner is the top middle.
class KesGeometryPolygon : public KesGeometryRect {
public:
    KesGeometryPolygon(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z, KesValueProviderPtr rotationX,
                       KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ, KesValueProviderPtr scale, unsigned long numberOfSides);

    // The shape's own field.
    struct Parts {
        long numberOfSides = 0; // a count, never below 0
    };

    unsigned long numberOfSides() const { return static_cast<unsigned long>(m_polygon.numberOfSides); }
    // What is drawn: at least a triangle and at most the stored maximum,
    // whatever an edit stored.
    unsigned long drawnNumberOfSides() const
    {
        return numberOfSides() < 3 ? 3 : std::min(numberOfSides(), KesGeometryPolygonMaximumNumberOfSides);
    }

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    cg::PathRef boundsPathInContext(const KesLayoutContext &context) const override;
    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesGeometryPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;

    QString className() const override { return QStringLiteral("KesGeometryPolygon"); }

protected:
    std::shared_ptr<KesGeometryTransformable> makeClone() const override;
    Parts m_polygon;
};

// A star of numberOfSides points whose inner corners lie on a fraction of the outer radius.
class KesGeometryStar final : public KesGeometryPolygon {
public:
    KesGeometryStar(KesAxisSizableLayoutPtr layoutX, KesAxisSizableLayoutPtr layoutY, KesValueProviderPtr z, KesValueProviderPtr rotationX,
                    KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ, KesValueProviderPtr scale, unsigned long numberOfSides,
                    KesValueProviderPtr innerRadiusRatio);

    // The star's own field, after the polygon's.
    struct Parts {
        KesValueProviderPtr innerRadiusRatio;
    };

    const KesValueProviderPtr &innerRadiusRatio() const { return m_star.innerRadiusRatio; }

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    cg::PathRef boundsPathInContext(const KesLayoutContext &context) const override;
    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesGeometryPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;

    QString className() const override { return QStringLiteral("KesGeometryStar"); }

protected:
    std::shared_ptr<KesGeometryTransformable> makeClone() const override;
    std::shared_ptr<KesGeometryTransformable> makeDuplicate() const override;

private:
    Parts m_star;
};
