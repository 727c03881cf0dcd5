#pragma once
// The geometry of a layer or scene: where it sits in its parent, how large
// it is, how it is lifted, rotated and scaled, where its anchor lies and how
// its sublayers are carried. Geometries are immutable values stored under
// their own identity; every quantity is a value provider read in a context,
// and every edit answers a new geometry (or the receiver when nothing
// changes). The base answers the defaults of a layer without size,
// rotation or scale; the members answer differently where they have fields.
//
// Transforms apply to row vectors (p·M), so A.concatenating(B) applies A
// first. A layer point q maps into its parent as ((q − A)·S·Rx·Ry·Rz) + P,
// A the anchor point, S the scale, R the rotations and P the position.

#include "geometry/KesAxisAttribute.h"
#include "geometry/KesLayoutContext.h"
#include "geometry/KesProviderFields.h"
#include "geometry/KesResizingConfiguration.h"

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesValidator.h"
#include "platform/core/KesObject.h"
#include "platform/geometry/CATransform3D.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/geometry/CGPath.h"
#include "values/KesValueProvider.h"

#include <vector>

class KesAttribute;
class KesAttributeVisitor;
using KesAttributePtr = std::shared_ptr<const KesAttribute>;
namespace ns { class Dictionary; }
using KesAttributeDictionaryPtr = std::shared_ptr<const ns::Dictionary>;
class KesAxisLayout;
using KesAxisLayoutPtr = std::shared_ptr<const KesAxisLayout>;
class KesGeometry;
using KesGeometryPtr = std::shared_ptr<const KesGeometry>;

// A stored rule other than these two is kept as stored and fills non-zero.
enum KesWindingRule : long { KesWindingRule_NonZero = 0, KesWindingRule_EvenOdd = 1 };

// What a parent applies to the layers it carries: the parent layer's
// geometry, or a scene for its root layer.
class KesSubgeometryTransformer {
public:
    virtual ~KesSubgeometryTransformer() = default;
    // What the parent applies to its sublayers (perspective, scrolling).
    virtual ca::Transform3D subgeometryTransformInContext(const KesLayoutContext &context) const = 0;
    // The same without perspective, so that it can be inverted.
    virtual ca::Transform3D invertableSubgeometryTransformInContext(const KesLayoutContext &context) const = 0;
    // YES when sublayers are pressed into the parent's plane.
    virtual bool flattens3DContent() const = 0;
};

class KesGeometry : public KesObject,
                    public KesCodable,
                    public KesDuplicable,
                    public KesSubgeometryTransformer,
                    public KesValidable {
public:
    KesGeometry() = default;

    KesGeometryPtr copy() const { return selfGeometry(); }
    KesObjectPtr duplicate() const override { return self(); }
    bool hasKesCosmosID() const override { return true; }
    // The base stores nothing.
    void encodeWithCoder(KesCoder &) const override {}

    // ---- reading in a context
    virtual KesPoint3D positionInContext(const KesLayoutContext &context) const;
    virtual KesSize2D sizeInContext(const KesLayoutContext &context) const;
    virtual KesSize2D scrollSizeInContext(const KesLayoutContext &context) const;
    virtual KesSize2D sizeForSublayersInContext(const KesLayoutContext &context) const { return sizeInContext(context); }
    virtual KesScale3D scaleInContext(const KesLayoutContext &context) const;
    // Degrees.
    virtual KesRotation3D rotationInContext(const KesLayoutContext &context) const;
    virtual KesScale2D anchorInContext(const KesLayoutContext &context) const;
    virtual KesPoint2D scrollOffsetInContext(const KesLayoutContext &context) const;
    virtual cg::Rect contentBoundsInContext(const KesLayoutContext &context) const;
    virtual cg::PathRef boundsPathInContext(const KesLayoutContext &context) const;
    virtual cg::PathRef pathForConversionApplyingAnchor(bool applyAnchor, const KesLayoutContext &context) const;
    virtual KesWindingRule windingRule() const { return KesWindingRule_NonZero; }
    virtual double valueForAxisAttribute(KesAxisAttribute attribute, KesAxis axis, const KesLayoutContext &context) const;

    // ---- tests
    virtual bool isCoplanarWithParentInContext(const KesLayoutContext &) const { return true; }
    virtual bool isAlwaysCoplanarWithParent() const { return true; }
    virtual bool needsCenterStroke() const { return false; }
    virtual bool hasArea() const { return true; }
    virtual bool hasAnimatedPosition() const;

    // ---- transforms
    // Moves the anchor point to the origin.
    ca::Transform3D transformFromOriginToAnchorInContext(const KesLayoutContext &context) const;
    // S·Rx·Ry·Rz: scale, then rotation about X, Y and Z.
    ca::Transform3D rotationAndScaleTransformInContext(const KesLayoutContext &context) const;
    ca::Transform3D transformFromAnchorToParentOriginInContext(const KesLayoutContext &context) const;
    ca::Transform3D transformInContext(const KesLayoutContext &context) const;
    // The parent is the parent layer's geometry, or the scene for a root layer.
    ca::Transform3D transformFromLayerToParent(const KesSubgeometryTransformer &parent, const KesLayoutContext &context) const;
    ca::Transform3D invertableTransformFromLayerToParent(const KesSubgeometryTransformer &parent, const KesLayoutContext &context) const;
    KesScale3D scaleFromLayerToParent(const KesSubgeometryTransformer &parent, const KesLayoutContext &context) const;
    ca::Transform3D subgeometryTransformInContext(const KesLayoutContext &context) const override;
    ca::Transform3D invertableSubgeometryTransformInContext(const KesLayoutContext &context) const override;
    bool flattens3DContent() const override { return true; }
    virtual KesVector3D offsetOfLayerForAnchorOffset(KesVector3D offset) const;

    // ---- axis layouts and edits
    virtual KesAxisLayoutPtr axisLayoutForAxis(KesAxis axis) const;
    virtual KesGeometryPtr replacingAxisLayoutX(const KesAxisLayoutPtr &layoutX, const KesAxisLayoutPtr &layoutY) const;
    virtual KesGeometryPtr convertAxisLayoutsToDefaultInContext(const KesLayoutContext &context) const;
    virtual KesGeometryPtr takeLayoutFromGeometry(const KesGeometryPtr &geometry) const;
    virtual KesGeometryPtr togglingAxisLayout(KesResizingToggle toggle, bool flexible, const KesLayoutContext &context) const;
    // Each requested value (names → numbers or providers) goes through its
    // attribute's adjusting rule (limits, keyframes while recording).
    KesGeometryPtr adjustingAttributes(const KesAttributeDictionaryPtr &values, const KesLayoutContext &context) const;
    virtual KesGeometryPtr adjustingPositionAndSize(KesPoint3D position, KesSize2D size, const KesLayoutContext &context) const;
    virtual KesGeometryPtr adjustingPosition(KesPoint3D position, const KesLayoutContext &context) const;
    virtual KesGeometryPtr adjustingSize(KesSize2D size, const KesLayoutContext &context) const;
    virtual KesGeometryPtr adjustingAnchor(KesScale2D anchor, const KesLayoutContext &context) const;
    virtual KesGeometryPtr adjustingAxisAttribute(KesAxisAttribute attribute, KesAxis axis, double value, const KesLayoutContext &context) const;

    // ---- attribute container
    virtual std::vector<KesAttributePtr> attributes() const { return {}; }
    // What attributes() lists, in its order, read in place
    // (animation/KesAttributeVisit.h); by default from the descriptors.
    virtual void visitAttributes(const KesAttributeVisitor &visitor) const;
    virtual KesObjectPtr attributeValueForName(const QString &) const { return nullptr; }
    virtual KesGeometryPtr changingAttributes(const KesAttributeDictionaryPtr &) const { return selfGeometry(); }
    // Names → new values that mirror the layer in the plane; the axis is the one flipped.
    virtual KesAttributeDictionaryPtr attributesForFlippingAboutAxis(KesAxis axis, const KesPlane3D &plane, const KesLayoutContext &context) const;
    virtual KesGeometryPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const { return selfGeometry(); }
    virtual void assertValidity() const {}
    // Each attribute's value goes to the validator under the attribute's
    // name; final, since the decoded-model check relies on that step.
    void validateUsingValidator(KesValidator &validator) const final;

    QString className() const override { return QStringLiteral("KesGeometry"); }

protected:
    KesGeometryPtr selfGeometry() const { return std::static_pointer_cast<const KesGeometry>(self()); }
    // A provider's value as a double (0 when it yields no number).
    static double doubleOfProvider(const KesValueProviderPtr &provider, const KesLayoutContext &context);
};

