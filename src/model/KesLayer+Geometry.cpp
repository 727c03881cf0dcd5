// The layer in a context: what the geometry answers, and the bounds and boxes
// that groups compute from their sublayers' outlines.

#include "model/KesLayer.h"
#include "model/KesLayerContextCheck.h"

#include "foundation/KesLinePath.h"
#include "geometry/KesGeometryScene.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesDynamicType.h"

#include <numbers>

// ---- the geometry's answers

KesPoint3D KesLayer::positionInContext(const KesLayerEvaluationContext &context) const
{
    // The answers from here to scaleFromLayerToParent share one shape: check the context, then ask
    // the geometry with its layout context. None of them looks at sublayers, so for a group the
    // size given here need not match contentBoundsInContext, which measures the sublayers.
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->positionInContext(context.layoutContext());
}

KesSize2D KesLayer::sizeInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->sizeInContext(context.layoutContext());
}

KesSize2D KesLayer::scrollSizeInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->scrollSizeInContext(context.layoutContext());
}

KesSize2D KesLayer::sizeForSublayersInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->sizeForSublayersInContext(context.layoutContext());
}

KesScale3D KesLayer::scaleInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->scaleInContext(context.layoutContext());
}

KesRotation3D KesLayer::rotationInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->rotationInContext(context.layoutContext());
}

KesScale2D KesLayer::anchorInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->anchorInContext(context.layoutContext());
}

KesPoint2D KesLayer::scrollOffsetInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->scrollOffsetInContext(context.layoutContext());
}

ca::Transform3D KesLayer::transformInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->transformInContext(context.layoutContext());
}

ca::Transform3D KesLayer::transformFromAnchorToParentOriginInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->transformFromAnchorToParentOriginInContext(context.layoutContext());
}

ca::Transform3D KesLayer::transformFromOriginToAnchorInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->transformFromOriginToAnchorInContext(context.layoutContext());
}

ca::Transform3D KesLayer::transformFromLayerToParent(const KesLayer &parent, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // The parent's geometry is passed along because the result can depend on both ends. The parent
    // is not looked up or checked, so the caller must hand in the layer that really holds this
    // one.
    return m_parts.geometry->transformFromLayerToParent(*parent.m_parts.geometry, context.layoutContext());
}

ca::Transform3D KesLayer::invertableTransformFromLayerToParent(const KesLayer &parent, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->invertableTransformFromLayerToParent(*parent.m_parts.geometry, context.layoutContext());
}

KesScale3D KesLayer::scaleFromLayerToParent(const KesLayer &parent, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.geometry->scaleFromLayerToParent(*parent.m_parts.geometry, context.layoutContext());
}

// ---- bounds and boxes

KesPoint2D KesLayer::normalizedPositionInLayerSpaceInContext(const KesLayerEvaluationContext &context, double flatness) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // Tells where the layer's position falls inside its content, as a fraction of the content
    // bounds. The resizing edit compares this with the point it holds fixed to find how far the
    // position must move.
    switch (m_parts.kind) {
    // The position is the origin of a group's own space, which need not lie in its content. For
    // bounds starting at -50 and 200 wide, x is 50 / 200 = 0.25.
    case KesLayerKind_Group: return KesPoint2DNormalizedInRect({0, 0}, contentBoundsInContext(context, flatness));
    // A path's points are likewise placed around the origin, so the fraction comes from the path's
    // bounds and not from an anchor.
    case KesLayerKind_Bezier: return KesPoint2DNormalizedInRect({0, 0}, m_parts.geometry->contentBoundsInContext(context.layoutContext()));
    default: {
        const KesScale2D anchor = m_parts.geometry->anchorInContext(context.layoutContext());
        return {anchor.x, anchor.y};
    }
    }
}

cg::Rect KesLayer::contentBoundsInContext(const KesLayerEvaluationContext &context, double flatnessScale) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // Only groups use flatnessScale; for other kinds the geometry answers and the value has no
    // effect. A nested group's outline is measured in turn when its parent adds it up.
    if (m_parts.kind == KesLayerKind_Group) return sublayerBoundsInContext(context, flatnessScale);
    return m_parts.geometry->contentBoundsInContext(context.layoutContext());
}

cg::Rect KesLayer::sublayerBoundsInContext(const KesLayerEvaluationContext &context, double flatness) const
{
    return boundsOfSublayers(m_parts.sublayers, context, flatness);
}

cg::Rect KesLayer::selectedSublayerBoundsInContext(const KesLayerEvaluationContext &context, double flatness) const
{
    // Measured in the same space as sublayerBoundsInContext, so the two rectangles can be compared
    // directly.
    return boundsOfSublayers(m_parts.selectedSublayers, context, flatness);
}

cg::Rect KesLayer::boundsOfSublayers(const KesLayerArray &sublayers, const KesLayerEvaluationContext &context, double flatness) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // The null rectangle is the neutral start for a union. Starting from a zero rectangle would
    // pull the origin into the bounds. With no sublayers, or none with an outline, null is also
    // the answer, so callers must be ready for it.
    cg::Rect bounds = cg::Rect::null();
    for (const KesLayerPtr &sublayer : sublayers) {
        // Brings the outline into this layer's space, so that the boxes of differently placed
        // sublayers can be joined.
        const ca::Transform3D transform = sublayer->transformFromLayerToParent(*this, context);
        // An outline behind the viewer has no bounds to add.
        if (const KesLinePathPtr outline = sublayer->outlinePathWithTransform(transform, flatness, context))
            bounds = bounds.unionWith(outline->boundingBox());
    }
    return bounds;
}

KesBox KesLayer::contentBoxInContext(const KesLayerEvaluationContext &context, double flatnessScale) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // Scenes are measured by their sublayers here, unlike in contentBoundsInContext, where a scene
    // answers with its own rectangle. Other kinds become a box made from their flat bounds.
    if (m_parts.kind == KesLayerKind_Group || m_parts.kind == KesLayerKind_Root) return sublayerBoxInContext(context, flatnessScale);
    return KesBoxFromCGRect(m_parts.geometry->contentBoundsInContext(context.layoutContext()));
}

KesBox KesLayer::sublayerBoxInContext(const KesLayerEvaluationContext &context, double flatness) const
{
    return boxOfSublayers(m_parts.sublayers, context, flatness);
}

KesBox KesLayer::boxOfSublayers(const KesLayerArray &sublayers, const KesLayerEvaluationContext &context, double flatness) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // A quarter turn about Y turns depth into width, which a planar outline can measure.
    static const ca::Transform3D quarterTurnAboutY = ca::Transform3D::makeRotation(std::numbers::pi / 2, 0, 1, 0);
    // Starts from the null box for the same reason as the rectangle in boundsOfSublayers, and null
    // is again the answer when nothing is added.
    KesBox box = KesBoxNull;
    for (const KesLayerPtr &sublayer : sublayers) {
        // Uses the sublayer's own transform without this layer's geometry, unlike
        // boundsOfSublayers, which goes through transformFromLayerToParent.
        const ca::Transform3D transform = sublayer->transformInContext(context);
        const KesLinePathPtr outline = sublayer->outlinePathWithTransform(transform, flatness, context);
        // The turn is applied after the sublayer's transform, so it acts on the placed outline. A
        // point's z becomes its x: content between depths 10 and 30 shows up between x = 10 and x
        // = 30.
        const KesLinePathPtr turned = sublayer->outlinePathWithTransform(transform.concatenating(quarterTurnAboutY), flatness, context);
        // Both views are needed to make a box, so a sublayer missing either one is left out
        // entirely.
        if (!outline || !turned) continue;
        const cg::Rect front = outline->boundingBox(), side = turned->boundingBox();
        // A null rectangle has no usable origin or size to build a box from.
        if (front.isNull() || side.isNull()) continue;
        // Width and height come from the front view, depth from the turned one. A front of 100 x
        // 50 at (0, 0) and a side starting at 10 and 20 wide give a box at (0, 0, 10) sized 100 x
        // 50 x 20.
        box = KesBoxUnion(box, KesBoxMake({front.origin.x, front.origin.y, side.origin.x}, {front.size.width, front.size.height, side.size.width}));
    }
    return box;
}

cg::PathRef KesLayer::projectionOnSiblingLayer(const KesLayer &sibling, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // Goes up from this layer to the shared parent and down again into the sibling's space. The
    // two transforms meet only in the parent, so both layers must have the same one.
    const ca::Transform3D toSibling = transformInContext(context).concatenating(sibling.transformFromAnchorToParentOriginInContext(context).inverted());
    const cg::PathRef path = pathForConversionApplyingAnchor(false, context);
    // Only the affine part is applied, which flattens the result into the sibling's plane. A layer
    // without a path answers null.
    return path ? path->copyByTransforming(toSibling.affineTransform()) : nullptr;
}

cg::Rect KesLayer::frameInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    KES_ASSERT_TEXT(m_parts.kind == KesLayerKind_Root, "self.kind == KesLayerKind_Root", "This makes sens only on scenes.");
    const KesPoint3D position = positionInContext(context);
    // Only the size of the bounds is used; the origin comes from the position. The flatness of 1.0
    // has no influence, since a scene's bounds come from its geometry.
    const cg::Rect bounds = contentBoundsInContext(context, 1.0);
    return cg::Rect(position.x, position.y, bounds.size.width, bounds.size.height);
}

KesScale2D KesLayer::vanishingPointInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    KES_ASSERT_TEXT(m_parts.kind == KesLayerKind_Root, "self.kind == KesLayerKind_Root", "Only Root layer has a vanishing point");
    const auto scene = kes_cast<KesGeometryScene>(m_parts.geometry);
    // A geometry that is not a scene ends up as a null perspective, so the one assertion below
    // covers both cases.
    const KesPerspectivePtr perspective = scene ? scene->perspective() : nullptr;
    KES_ASSERT_TEXT(perspective != nullptr, "perspective != nil");
    return perspective->vanishingPointInContext(context.layoutContext());
}

bool KesLayer::hasPerspective() const
{
    // Answers false for other kinds instead of asserting, so it can be asked of any layer, for
    // example before vanishingPointInContext, which insists on a scene with a perspective.
    if (m_parts.kind != KesLayerKind_Root) return false;
    const auto scene = kes_cast<KesGeometryScene>(m_parts.geometry);
    return scene && scene->hasPerspective();
}
