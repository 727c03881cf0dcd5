#pragma once
// Geometries that can be lifted in z, rotated and scaled (every layer's but
// the scene's), and among them the movable ones: layers without a size of
// their own, placed by one point layout per axis (paths, 3D groups). A
// movable layer's anchor is its origin, so it rotates and scales about the
// point its position locates.

#include "geometry/KesGeometry.h"

class KesAxisPointLayout;
using KesAxisPointLayoutPtr = std::shared_ptr<const KesAxisPointLayout>;
class KesGeometryTransformable;
using KesGeometryTransformablePtr = std::shared_ptr<const KesGeometryTransformable>;
class KesGeometryMovable;
using KesGeometryMovablePtr = std::shared_ptr<const KesGeometryMovable>;

class KesGeometryTransformable : public KesGeometry {
public:
    // The five transform providers: the fields every transformable geometry
    // stores, declared once in the field table of KesGeometryTransformable.cpp.
    struct TransformFields {
        KesValueProviderPtr z, rotationX, rotationY, rotationZ, scale;
    };

    KesGeometryTransformable(KesValueProviderPtr z, KesValueProviderPtr rotationX, KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ,
                             KesValueProviderPtr scale);
    explicit KesGeometryTransformable(TransformFields transform);

    const KesValueProviderPtr &z() const { return m_transform.z; }
    const KesValueProviderPtr &rotationX() const { return m_transform.rotationX; }
    const KesValueProviderPtr &rotationY() const { return m_transform.rotationY; }
    const KesValueProviderPtr &rotationZ() const { return m_transform.rotationZ; }
    const KesValueProviderPtr &scale() const { return m_transform.scale; }
    const TransformFields &transform() const { return m_transform; }

    // A new geometry of the receiver's class sharing every field.
    KesGeometryPtr clone() const { return makeClone(); }
    KesObjectPtr duplicate() const override;

    void encodeWithCoder(KesCoder &coder) const override;
    // z, rotations 0 and scale 1; no other key has a default.
    static KesObjectPtr defaultValueForKey(const QString &key, long version);
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesGeometryPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;
    KesGeometryPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    KesGeometryPtr replacingRotationZ(const KesValueProviderPtr &rotationZ) const;

    KesScale3D scaleInContext(const KesLayoutContext &context) const override;
    KesRotation3D rotationInContext(const KesLayoutContext &context) const override;
    // z, rotation about X and about Y all 0 (within the common tolerance) now.
    bool isCoplanarWithParentInContext(const KesLayoutContext &context) const override;
    // The same at every time, not only now.
    bool isAlwaysCoplanarWithParent() const override;
    KesAttributeDictionaryPtr attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane, const KesLayoutContext &context) const override;

    QString className() const override { return QStringLiteral("KesGeometryTransformable"); }

protected:
    // A fresh instance of the receiver's class holding the same fields; only
    // the edit operations write into it, before it is handed out.
    virtual std::shared_ptr<KesGeometryTransformable> makeClone() const;
    // The same with every field duplicated.
    virtual std::shared_ptr<KesGeometryTransformable> makeDuplicate() const;
    void duplicateTransformFieldsInto(KesGeometryTransformable &target) const;
    using Defaults = KesObjectPtr (*)(const QString &key, long version);
    // Reads the five providers; a decoding error when one is not a number provider.
    static bool decodeTransformFields(KesDecoder &decoder, Defaults defaults, TransformFields &fields);
    static KesValueProviderPtr decodeNumberProvider(KesDecoder &decoder, const QString &key, Defaults defaults);
    void encodeTransformFields(KesCoder &coder, Defaults defaults) const;
    // Stores a changed field into the clone, cloning at the first change.
    std::shared_ptr<KesGeometryTransformable> changingTransformFields(const KesAttributeDictionaryPtr &attributes) const;
    std::shared_ptr<KesGeometryTransformable> mappingTransformFields(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;

    // Shared by the geometries that hold one layout per axis (movable and
    // resizable): the layouts' attributes come before the transform's, and an
    // edit reaches the layouts as well as the transform fields.
    std::vector<KesAttributePtr> axisLayoutAndTransformAttributes() const;
    void visitAxisLayoutAndTransformAttributes(const KesAttributeVisitor &visitor) const;
    KesObjectPtr axisLayoutOrTransformAttributeValue(const QString &name) const;
    // Given the clone made for the transform fields (or nullptr) and the
    // layouts after the same edit: the receiver, or one clone with every change.
    KesGeometryPtr finishingAxisLayoutEdit(std::shared_ptr<KesGeometryTransformable> clone, const KesAxisLayoutPtr &layoutX,
                                           const KesAxisLayoutPtr &layoutY) const;
    // Stores edited layouts into a fresh clone (geometries with axis layouts only).
    virtual void setAxisLayouts(const KesAxisLayoutPtr &layoutX, const KesAxisLayoutPtr &layoutY);
    // The position edits of the geometries with axis layouts: the transform values (z alone, or z,
    // rotations and scale) first, then both layouts' leading positions.
    KesGeometryPtr adjustingTransformAndLeadingPositions(const KesAttributeDictionaryPtr &transform, KesPoint3D position,
                                                         const KesLayoutContext &context) const;
    static KesAttributeDictionaryPtr transformValues(double z);
    static KesAttributeDictionaryPtr transformValues(double z, KesRotation3D rotation, double scale);
    // The duplicate of a geometry with axis layouts: transform fields and both layouts duplicated.
    std::shared_ptr<KesGeometryTransformable> duplicatingAxisLayouts() const;
    // Reads "layoutX" and "layoutY", each a layout on its axis of the kind `accepts` takes; else a
    // decoding error naming the geometry ("a movable geometry") and the kind ("a point layout").
    static bool decodeAxisLayouts(KesDecoder &decoder, bool (*accepts)(const KesObject *), const QString &geometry, const QString &kind,
                                  KesAxisLayoutPtr &layoutX, KesAxisLayoutPtr &layoutY);

    TransformFields m_transform;
};

class KesGeometryMovable : public KesGeometryTransformable {
public:
    // The two layouts must be distinct objects, on X and on Y.
    KesGeometryMovable(KesAxisPointLayoutPtr layoutX, KesAxisPointLayoutPtr layoutY, KesValueProviderPtr z, KesValueProviderPtr rotationX,
                       KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ, KesValueProviderPtr scale);
    // At (x, y) anchored leading, unrotated and unscaled.
    static KesGeometryMovablePtr geometryAt(double x, double y);

    const KesAxisPointLayoutPtr &layoutX() const { return m_layoutX; }
    const KesAxisPointLayoutPtr &layoutY() const { return m_layoutY; }

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    KesPoint3D positionInContext(const KesLayoutContext &context) const override;
    KesAxisLayoutPtr axisLayoutForAxis(KesAxis axis) const override;
    double valueForAxisAttribute(KesAxisAttribute attribute, KesAxis axis, const KesLayoutContext &context) const override;
    bool hasAnimatedPosition() const override;
    bool hasDefaultAxisLayouts() const;
    KesVector3D offsetOfLayerForAnchorOffset(KesVector3D offset) const override;

    KesGeometryPtr replacingAxisLayoutX(const KesAxisLayoutPtr &layoutX, const KesAxisLayoutPtr &layoutY) const override;
    KesGeometryPtr adjustingPosition(KesPoint3D position, const KesLayoutContext &context) const override;
    KesGeometryPtr adjustingPosition(KesPoint3D position, KesRotation3D rotation, double scale, const KesLayoutContext &context) const;
    KesGeometryPtr adjustingAxisAttribute(KesAxisAttribute attribute, KesAxis axis, double value, const KesLayoutContext &context) const override;
    KesGeometryPtr togglingAxisLayout(KesResizingToggle toggle, bool flexible, const KesLayoutContext &context) const override;
    KesGeometryPtr convertAxisLayoutsToDefaultInContext(const KesLayoutContext &context) const override;
    KesGeometryPtr takeLayoutFromGeometry(const KesGeometryPtr &geometry) const override;

    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesGeometryPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;
    KesGeometryPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    void assertValidity() const override;

    QString className() const override { return QStringLiteral("KesGeometryMovable"); }

protected:
    std::shared_ptr<KesGeometryTransformable> makeClone() const override;
    std::shared_ptr<KesGeometryTransformable> makeDuplicate() const override;
    // Reads "layoutX" and "layoutY": point layouts on their axes, else a decoding error.
    static bool decodeLayouts(KesDecoder &decoder, KesAxisPointLayoutPtr &layoutX, KesAxisPointLayoutPtr &layoutY);
    void setLayouts(KesAxisPointLayoutPtr layoutX, KesAxisPointLayoutPtr layoutY);
    void setAxisLayouts(const KesAxisLayoutPtr &layoutX, const KesAxisLayoutPtr &layoutY) override;

    KesAxisPointLayoutPtr m_layoutX, m_layoutY;
};

// The geometry of a 3D group: a movable geometry whose sublayers keep their
// depth instead of being pressed into its plane. It has no size.
class KesGeometry3DTransform final : public KesGeometryMovable {
public:
    using KesGeometryMovable::KesGeometryMovable;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    bool flattens3DContent() const override { return false; }
    // The size is ignored: a group has none.
    KesGeometryPtr adjustingPositionAndSize(KesPoint3D position, KesSize2D size, const KesLayoutContext &context) const override;
    KesGeometryPtr adjustingSize(KesSize2D size, const KesLayoutContext &context) const override;

    QString className() const override { return QStringLiteral("KesGeometry3DTransform"); }

protected:
    std::shared_ptr<KesGeometryTransformable> makeClone() const override;
};

class KesGeometryPathSource;
using KesGeometryPathSourcePtr = std::shared_ptr<const KesGeometryPathSource>;

// The geometry of a path layer: its size and bounds are the path's, and
// resizing scales the path about the layer origin.
class KesGeometryBezier final : public KesGeometryMovable {
public:
    KesGeometryBezier(KesAxisPointLayoutPtr layoutX, KesAxisPointLayoutPtr layoutY, KesValueProviderPtr z, KesValueProviderPtr rotationX,
                      KesValueProviderPtr rotationY, KesValueProviderPtr rotationZ, KesValueProviderPtr scale, KesGeometryPathSourcePtr path, KesWindingRule windingRule);

    const KesGeometryPathSourcePtr &path() const { return m_path; }
    KesWindingRule windingRule() const override { return m_windingRule; }
    KesGeometryPtr replacingPath(const KesGeometryPathSourcePtr &path) const;

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    KesSize2D sizeInContext(const KesLayoutContext &context) const override;
    cg::Rect contentBoundsInContext(const KesLayoutContext &context) const override;
    cg::PathRef boundsPathInContext(const KesLayoutContext &context) const override;
    cg::PathRef pathForConversionApplyingAnchor(bool applyAnchor, const KesLayoutContext &context) const override;
    bool needsCenterStroke() const override;
    bool hasArea() const override;
    KesAttributeDictionaryPtr attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane, const KesLayoutContext &context) const override;
    KesGeometryPtr adjustingPositionAndSize(KesPoint3D position, KesSize2D size, const KesLayoutContext &context) const override;
    KesGeometryPtr adjustingSize(KesSize2D size, const KesLayoutContext &context) const override;

    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesGeometryPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;
    KesGeometryPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;

    QString className() const override { return QStringLiteral("KesGeometryBezier"); }

protected:
    std::shared_ptr<KesGeometryTransformable> makeClone() const override;
    std::shared_ptr<KesGeometryTransformable> makeDuplicate() const override;

private:
    // The path scaled to the size about the layer origin.
    KesGeometryPathSourcePtr resizedPath(KesSize2D size, const KesLayoutContext &context) const;

    KesGeometryPathSourcePtr m_path;
    KesWindingRule m_windingRule;
};
