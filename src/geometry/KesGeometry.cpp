/*
 * Gives geometries their shared base: neutral defaults for placement and size, and the transforms
 * built from them. A layer's transform shifts its anchor to the origin, scales and rotates there,
 * then moves to the position; the transforms to the parent append what the parent applies to its
 * sublayers. Edits run through adjustingAttributes, which lets each attribute descriptor turn a
 * requested value into a new one and passes the results to changingAttributes. Operations marked
 * KES_ABSTRACT have no default and must come from a subclass.
 */
#include "geometry/KesGeometry.h"

#include "animation/KesAttributeVisit.h"
#include "animation/KesAttribute.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

// A missing provider, a missing value and a value that is not a number all read as 0, so a caller
// cannot tell them from a real 0.
double KesGeometry::doubleOfProvider(const KesValueProviderPtr &provider, const KesLayoutContext &context)
{
    if (!provider) return 0;
    // Holds the value for as long as the raw pointer taken from it below is in use.
    const KesValuePtr value = provider->valueInContext(context.evaluationContext());
    const auto *number = dynamic_cast<const KesNumber *>(value.get());
    return number ? number->doubleValue() : 0;
}

KesPoint3D KesGeometry::positionInContext(const KesLayoutContext &) const { return {0, 0, 0}; }
KesSize2D KesGeometry::sizeInContext(const KesLayoutContext &) const { return {0, 0}; }
KesSize2D KesGeometry::scrollSizeInContext(const KesLayoutContext &) const { return {0, 0}; }
// Scale is 1 where the other defaults are 0, since a scale of 0 would collapse the layer. With
// these defaults transformInContext comes out as the identity.
KesScale3D KesGeometry::scaleInContext(const KesLayoutContext &) const { return {1, 1, 1}; }
KesRotation3D KesGeometry::rotationInContext(const KesLayoutContext &) const { return {0, 0, 0}; }
KesScale2D KesGeometry::anchorInContext(const KesLayoutContext &) const { return {0, 0}; }
KesPoint2D KesGeometry::scrollOffsetInContext(const KesLayoutContext &) const { return {0, 0}; }

cg::Rect KesGeometry::contentBoundsInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    // The rectangle is in the layer's own space, so it starts at the origin whatever the anchor
    // and position are.
    return cg::Rect(0, 0, size.width, size.height);
}

cg::PathRef KesGeometry::boundsPathInContext(const KesLayoutContext &) const { KES_ABSTRACT(this); }
cg::PathRef KesGeometry::pathForConversionApplyingAnchor(bool, const KesLayoutContext &) const { KES_ABSTRACT(this); }
double KesGeometry::valueForAxisAttribute(KesAxisAttribute, KesAxis, const KesLayoutContext &) const { KES_ABSTRACT(this); }
bool KesGeometry::hasAnimatedPosition() const { KES_ABSTRACT(this); }

// ---- transforms

ca::Transform3D KesGeometry::transformFromOriginToAnchorInContext(const KesLayoutContext &context) const
{
    const KesSize2D size = sizeInContext(context);
    const KesScale2D anchor = anchorInContext(context);
    // A layer of 200 by 100 with anchor (0.5, 0.25) is shifted by (-100, -25), which brings the
    // anchor point to the origin.
    return ca::Transform3D::identity().translatedBy(-size.width * anchor.x, -size.height * anchor.y, 0);
}

// Because later steps go in front, a point is scaled first and then turned about X, Y and Z. The
// scale thus acts along the layer's own axes; another order gives a different result once a
// rotation meets an uneven scale.
ca::Transform3D KesGeometry::rotationAndScaleTransformInContext(const KesLayoutContext &context) const
{
    const KesRotation3D rotation = rotationInContext(context);
    const KesScale3D scale = scaleInContext(context);
    // Each step goes in front of the previous ones: Z first, then Y, X and the scale.
    return ca::Transform3D::identity()
        .rotatedBy(KesDegreesToRadians(rotation.z), 0, 0, 1)
        .rotatedBy(KesDegreesToRadians(rotation.y), 0, 1, 0)
        .rotatedBy(KesDegreesToRadians(rotation.x), 1, 0, 0)
        .scaledBy(scale.x, scale.y, scale.z);
}

ca::Transform3D KesGeometry::transformFromAnchorToParentOriginInContext(const KesLayoutContext &context) const
{
    const KesPoint3D p = positionInContext(context);
    // The translation has to come last: placed before the rotation and scale, the position itself
    // would be turned and scaled about the parent's origin.
    return rotationAndScaleTransformInContext(context).concatenating(ca::Transform3D::makeTranslation(p.x, p.y, p.z));
}

ca::Transform3D KesGeometry::transformInContext(const KesLayoutContext &context) const
{
    // For a layer of 200 by 100 with anchor (0.5, 0.5), scale 2, no rotation and position (300,
    // 80), the corner (0, 0) goes to (-100, -50), then (-200, -100), and ends at (100, -20).
    return transformFromOriginToAnchorInContext(context).concatenating(transformFromAnchorToParentOriginInContext(context));
}

ca::Transform3D KesGeometry::transformFromLayerToParent(const KesSubgeometryTransformer &parent, const KesLayoutContext &context) const
{
    ca::Transform3D t = transformInContext(context).concatenating(parent.subgeometryTransformInContext(context));
    if (parent.flattens3DContent()) {
        // Keeps x, y and w of every point and presses z to 0, after the parent's perspective.
        ca::Transform3D flatten;
        // A zero here leaves the matrix without an inverse, so code that must map back from the
        // parent needs invertableTransformFromLayerToParent.
        flatten.m33 = 0;
        t = t.concatenating(flatten);
    }
    return t;
}

ca::Transform3D KesGeometry::invertableTransformFromLayerToParent(const KesSubgeometryTransformer &parent, const KesLayoutContext &context) const
{
    // Leaves out the flattening step and asks the parent for its invertable variant, so the result
    // can differ from transformFromLayerToParent in depth.
    return transformInContext(context).concatenating(parent.invertableSubgeometryTransformInContext(context));
}

KesScale3D KesGeometry::scaleFromLayerToParent(const KesSubgeometryTransformer &parent, const KesLayoutContext &context) const
{
    KesScale3D scale = scaleInContext(context);
    // Matches the flattening in transformFromLayerToParent, where depth is pressed to 0 and x and
    // y stay. Only the layer's own scale is answered, without the parent's sublayer transform.
    if (parent.flattens3DContent()) scale.z = 0;
    return scale;
}

ca::Transform3D KesGeometry::subgeometryTransformInContext(const KesLayoutContext &) const { return ca::Transform3D::identity(); }
ca::Transform3D KesGeometry::invertableSubgeometryTransformInContext(const KesLayoutContext &) const { return ca::Transform3D::identity(); }
KesVector3D KesGeometry::offsetOfLayerForAnchorOffset(KesVector3D) const { KES_ABSTRACT(this); }

// ---- axis layouts and edits

KesAxisLayoutPtr KesGeometry::axisLayoutForAxis(KesAxis) const { KES_ABSTRACT(this); }
KesGeometryPtr KesGeometry::replacingAxisLayoutX(const KesAxisLayoutPtr &, const KesAxisLayoutPtr &) const { KES_ABSTRACT(this); }
KesGeometryPtr KesGeometry::convertAxisLayoutsToDefaultInContext(const KesLayoutContext &) const { KES_ABSTRACT(this); }
KesGeometryPtr KesGeometry::takeLayoutFromGeometry(const KesGeometryPtr &) const { KES_ABSTRACT(this); }
KesGeometryPtr KesGeometry::togglingAxisLayout(KesResizingToggle, bool, const KesLayoutContext &) const { KES_ABSTRACT(this); }
KesGeometryPtr KesGeometry::adjustingPositionAndSize(KesPoint3D, KesSize2D, const KesLayoutContext &) const { KES_ABSTRACT(this); }
KesGeometryPtr KesGeometry::adjustingPosition(KesPoint3D, const KesLayoutContext &) const { KES_ABSTRACT(this); }
KesGeometryPtr KesGeometry::adjustingSize(KesSize2D, const KesLayoutContext &) const { KES_ABSTRACT(this); }
KesGeometryPtr KesGeometry::adjustingAnchor(KesScale2D, const KesLayoutContext &) const { KES_ABSTRACT(this); }
KesGeometryPtr KesGeometry::adjustingAxisAttribute(KesAxisAttribute, KesAxis, double, const KesLayoutContext &) const { KES_ABSTRACT(this); }

KesGeometryPtr KesGeometry::adjustingAttributes(const KesAttributeDictionaryPtr &values, const KesLayoutContext &context) const
{
    // With nothing requested the receiver itself is answered, as it is below when no request leads
    // to a change.
    if (!values || values->isEmpty()) return selfGeometry();
    auto changes = ns::MutableDictionary::dictionary();
    for (const KesAttributePtr &descriptor : attributes()) {
        // The loop goes over the geometry's own attributes, so a requested name that matches none
        // of them is ignored without an error.
        const KesObjectPtr requested = values->objectForKey(descriptor->name());
        if (!requested) continue;
        // A descriptor that answers null has no adjusted value for the request; that attribute is
        // left out and the others still apply.
        if (KesObjectPtr adjusted = descriptor->valueForAdjustingWithValue(requested, context.evaluationContext()))
            changes->setObject(adjusted, descriptor->name());
    }
    if (changes->isEmpty()) return selfGeometry();
    return changingAttributes(changes->copy());
}

KesAttributeDictionaryPtr KesGeometry::attributesForFlippingAboutAxis(KesAxis, const KesPlane3D &, const KesLayoutContext &) const
{
    // By default a flip asks for no attribute changes, and adjustingAttributes answers the
    // receiver for such an empty dictionary.
    return ns::Dictionary::dictionary();
}

void KesGeometry::visitAttributes(const KesAttributeVisitor &visitor) const
{
    // An override must visit the same attributes that attributes() lists: validation goes through
    // this method, while adjustingAttributes reads the list.
    for (const KesAttributePtr &attribute : attributes()) visitor(KesAttributeView::of(*attribute));
}

// Each attribute's value goes to the validator under its name; a scalar's
// number and a nil value are passed over there, so they are not made. The
// decoded-model check judges layers by this step without a validator
// (KesDecodedModelCheck.cpp): a step that does more must be known there.
void KesGeometry::validateUsingValidator(KesValidator &validator) const
{
    visitAttributes([&](const KesAttributeView &attribute) {
        if (attribute.object()) validator.validateChild(attribute.value(), attribute.name());
    });
}
