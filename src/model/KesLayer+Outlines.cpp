// The layer's shape as paths: bounds and conversion paths, outlines flattened
// for a transform, the content rectangle of a scroll area with its page
// boundaries, the rectangles in which the renderer lays out fill and stroke
// paints, the stroke that pixel-grid sharpening follows; and the readings of
// the layer browser's thumbnail and of the magnet sources.

#include "model/KesLayer.h"
#include "model/KesLayerContextCheck.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesDynamicType.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesEvaluationContext.h"
#include "values/KesStrokeGeometry.h"

#include <unordered_set>

namespace {

// A path holding one move and no segment gives callers a position with no length or area. It
// stands in for a group without content bounds and for an outline asked of no sublayers.
cg::PathRef singleMoveTo(cg::Point point)
{
    cg::MutablePath path;
    path.moveTo(point);
    return std::move(path).copy();
}

} // namespace

// ---- paths of the layer

cg::PathRef KesLayer::boundsPathInContext(const KesLayerEvaluationContext &context, double flatnessScale) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // Only groups go on to use flatnessScale; for every other kind the geometry answers from the
    // layout context alone.
    if (m_parts.kind != KesLayerKind_Group) return m_parts.geometry->boundsPathInContext(context.layoutContext());
    const cg::Rect bounds = contentBoundsInContext(context, flatnessScale);
    // The null rectangle means there is nothing to bound, so it is answered before a rectangle
    // path could be made from it.
    if (bounds.isNull()) return singleMoveTo(cg::Point(0, 0));
    return cg::Path::makeRect(bounds);
}

cg::PathRef KesLayer::pathForConversionApplyingAnchor(bool applyAnchor, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // Passing either test is enough, so a kind that only supports boolean operations is accepted
    // too.
    KES_ASSERT_TEXT(KesLayerKindIsConvertibleToBezier(m_parts.kind) || KesLayerKindSupportsBooleanOperations(m_parts.kind),
                    "KesLayerKindIsConvertibleToBezier(self.kind) || KesLayerKindSupportsBooleanOperations(self.kind)",
                    "Layer kind is not supported: %@", NSStringFromKesLayerKind(m_parts.kind));
    const KesLayoutContext &layout = context.layoutContext();
    // A text layer that has no text object falls through to its geometry's path, as the other
    // kinds do.
    if (m_parts.kind != KesLayerKind_Text || !m_parts.text) return m_parts.geometry->pathForConversionApplyingAnchor(applyAnchor, layout);
    const cg::Rect rect = m_parts.geometry->contentBoundsInContext(layout);
    const cg::PathRef path = m_parts.text->textPathInRect(rect, context.evaluationContext());
    // This return also covers a missing text path, which the translation below would otherwise
    // dereference.
    if (!applyAnchor || !path) return path;
    // The text layout follows a rectangle's x origin but measures its lines
    // from y = 0, so the outline laid out in the content bounds is moved
    // instead: both axes then put the anchor point at (0, 0).
    const KesScale2D anchor = m_parts.geometry->anchorInContext(layout);
    // The anchor is a fraction of the size: in a 200 by 100 rectangle, an anchor of (0.5, 1) moves
    // the outline by (-100, -100).
    return path->copyByTransforming(cg::AffineTransform::makeTranslation(-anchor.x * rect.size.width, -anchor.y * rect.size.height));
}

KesVector3D KesLayer::offsetOfLayerForAnchorOffset(KesVector3D offset) const { return m_parts.geometry->offsetOfLayerForAnchorOffset(offset); }

// ---- scroll content

cg::Rect KesLayer::scrollContentRectInContext(const KesLayerEvaluationContext &context) const
{
    // The two scroll functions below get their rectangle from here, so this assertion guards them
    // as well.
    KES_ASSERT_TEXT(m_parts.kind == KesLayerKind_Scroll, "self.kind == KesLayerKind_Scroll");
    const KesLayoutContext &layout = context.layoutContext();
    const KesPoint2D offset = m_parts.geometry->scrollOffsetInContext(layout);
    const KesSize2D size = m_parts.geometry->sizeForSublayersInContext(layout);
    // Scrolling forward moves the content backward, hence the negated offset. An offset of (30, 0)
    // over content of 600 by 400 gives the rectangle (-30, 0, 600, 400).
    return cg::Rect(-offset.x, -offset.y, size.width, size.height);
}

KesLinePathPtr KesLayer::scrollContentRectWithTransform(const ca::Transform3D &transform, const KesLayerEvaluationContext &context) const
{
    const cg::Rect r = scrollContentRectInContext(context);
    cg::MutablePath path;
    // Asked only once the paging questions have checked the geometry's class.
    const auto pages = [this](bool horizontal) {
        const auto &scroll = static_cast<const KesGeometryScrollRect &>(*m_parts.geometry);
        // An axis whose scroll object is not the paging kind casts to null and counts as 0 pages,
        // which draws no boundaries.
        const auto paging = kes_cast<KesAxisScrollWithPaging>(horizontal ? scroll.scrollX() : scroll.scrollY());
        return paging ? paging->pageCount() : 0;
    };
    if (isPagingX()) {
        const long count = pages(true);
        // Only the boundaries between pages are drawn here; the outer edges come from the
        // rectangle added at the end. With minX at -30, a width of 600 and 3 pages, lines fall at
        // x = 170 and x = 370. A count of 0 or 1 draws none, and the count is tested before the
        // division is reached.
        for (long i = 1; count > 1 && i < count; ++i) {
            const double x = r.minX() + r.size.width / double(count) * double(i);
            path.moveTo(cg::Point(x, r.minY()));
            path.lineTo(cg::Point(x, r.maxY()));
        }
    }
    if (isPagingY()) {
        const long count = pages(false);
        for (long i = 1; count > 1 && i < count; ++i) {
            const double y = r.minY() + r.size.height / double(count) * double(i);
            path.moveTo(cg::Point(r.minX(), y));
            path.lineTo(cg::Point(r.maxX(), y));
        }
    }
    path.addRect(r);
    // Pages are divided evenly in the layer's own space and transformed only afterwards, so the
    // boundaries stay attached to the content under any transform.
    return KesLinePath::linePathWithPath(std::move(path).copy())->transformedBy(transform);
}

KesPoint3D KesLayer::scrollContentPoint(KesRectPoint point, const ca::Transform3D &transform, const KesLayerEvaluationContext &context) const
{
    // The point is picked on the flat rectangle at z = 0; depth in the answer comes only from the
    // transform.
    const KesPoint2D p = KesCGRectPointAtRectPoint(point, scrollContentRectInContext(context));
    return KesPoint3DApplyTransform({p.x, p.y, 0}, transform);
}

// ---- outlines

KesLinePathPtr KesLayer::outlinePathWithTransform(const ca::Transform3D &transform, double flatnessScale, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // Groups recurse: the function called here asks each sublayer for its outline, which leads
    // back to this one for nested groups. Passing the member array itself, not a copy, lets that
    // function recognise the request for all sublayers.
    if (m_parts.kind == KesLayerKind_Group) return outlinePathOfCustomSublayers(m_parts.sublayers, transform, flatnessScale, context);
    const cg::PathRef bounds = boundsPathInContext(context, flatnessScale);
    // The transform is given to the flattening, but the result is still in the layer's space, so
    // it has to be applied once more below. A null result is passed on to the caller.
    const KesLinePathPtr flat = KesLinePath::linePathByFlatteningPath(bounds, transform, flatnessScale);
    return flat ? flat->transformedBy(transform) : nullptr;
}

KesLinePathPtr KesLayer::outlinePathOfCustomSublayers(const KesLayerArray &sublayers, const ca::Transform3D &transform, double flatnessScale,
                                                      const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    if (sublayers.empty()) {
        const KesPoint3D position = positionInContext(context);
        return KesLinePath::linePathWithPath(singleMoveTo(cg::Point(position.x, position.y)));
    }
    // Asking for all sublayers is the common case; other sets are looked up by instance.
    const bool all = &sublayers == &m_parts.sublayers;
    std::unordered_set<const KesLayer *> members;
    if (!all)
        for (const KesLayerPtr &layer : sublayers) members.insert(layer.get());
    cg::MutablePath path;
    // Walking the layer's own sublayers instead of the argument fixes the order, adds a layer
    // listed twice only once, and ignores layers that are not direct sublayers.
    for (const KesLayerPtr &sublayer : m_parts.sublayers) {
        if (!all && !members.count(sublayer.get())) continue;
        // The order matters: first from the sublayer into this layer, then through the caller's
        // transform. In nested groups each level puts its own step in front, so the innermost
        // outline arrives in the caller's target space.
        const ca::Transform3D toHere = sublayer->transformFromLayerToParent(*this, context).concatenating(transform);
        // A sublayer without an outline is left out while the others still count, so one that
        // fails does not void the whole group.
        if (const KesLinePathPtr outline = sublayer->outlinePathWithTransform(toHere, flatnessScale, context))
            if (outline->path()) path.addPath(*outline->path());
    }
    return KesLinePath::linePathSkippingCheckWithPath(std::move(path).copy());
}

KesLinePathPtr KesLayer::outlinePathOfRectangle(cg::Rect rectangle, const ca::Transform3D &transform, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return KesLinePath::linePathWithRect(rectangle)->transformedBy(transform);
}

// ---- stroke and paint rectangles

cg::Rect KesLayer::strokeBoundsInContext(const KesLayerEvaluationContext &context) const
{
    const KesLayoutContext &layout = context.layoutContext();
    const cg::Rect bounds = m_parts.geometry->contentBoundsInContext(layout);
    const cg::PathRef path = m_parts.geometry->boundsPathInContext(layout);
    const KesStrokePlacement placement = effectiveStrokePlacement();
    cg::Rect strokeBounds = cg::Rect::null();
    if (m_parts.stroke) {
        const double width = m_parts.stroke->widthInContext(context.evaluationContext());
        // The pattern is included here, so these bounds are those of the dashes as laid out; the
        // rectangle function called below strokes again without it when a pattern is set.
        strokeBounds = KesCGPathGetPathBoundingBox(m_parts.stroke->strokePathFromPath(path, width, placement, m_parts.stroke->pattern(), context.evaluationContext()));
    }
    return rectOfStrokeForLayerBounds(bounds, path, strokeBounds, placement, context);
}

cg::Rect KesLayer::rectOfFillForLayerBounds(cg::Rect layerBounds, cg::Rect fillPathBounds, const KesLayerEvaluationContext &) const
{
    // Only an image paint needs a rectangle that depends on the shape; other paints, or no fill,
    // keep the layer bounds.
    if (!m_parts.fill || !kes_isKind<KesPaintImage>(m_parts.fill->paint().get())) return layerBounds;
    const KesGeometry *geometry = m_parts.geometry.get();
    // The layer bounds are re-expressed relative to the corner of the oval's path. Bounds of (0,
    // 0, 100, 100) with a path starting at (10, 0) become (-10, 0, 100, 100).
    if (kes_isKind<KesGeometryOval>(geometry)) return layerBounds.offsetBy(-fillPathBounds.origin.x, -fillPathBounds.origin.y);
    // Stars are polygons too: both lay the image out in their own path's bounds.
    if (kes_isKind<KesGeometryPolygon>(geometry)) return cg::Rect(0, 0, fillPathBounds.size.width, fillPathBounds.size.height);
    return layerBounds;
}

cg::Rect KesLayer::rectOfStrokeForLayerBounds(cg::Rect layerBounds, const cg::PathRef &fillPath, cg::Rect strokePathBounds,
                                              KesStrokePlacement placement, const KesLayerEvaluationContext &context) const
{
    const KesStroke *stroke = m_parts.stroke.get();
    // This test comes before the placement test, so a plain colour stroke answers the layer bounds
    // even when placed inside.
    if (stroke && kes_isKind<KesPaintColor>(stroke->paint().get())) return layerBounds;
    // An inside stroke does not reach past the filled shape, so the shape's own box is enough.
    if (placement == KesStrokePlacement_Inside) return KesCGPathGetPathBoundingBox(fillPath);
    const double width = stroke ? stroke->widthInContext(context.evaluationContext()) : 0;
    const KesGeometry *geometry = m_parts.geometry.get();
    if (kes_isKind<KesGeometryRoundRect>(geometry) || kes_isKind<KesGeometryOval>(geometry)) {
        // A centred stroke reaches out by half its width, an outside one by all of it. For bounds
        // of (0, 0, 100, 50), width 10 and centre placement, the grown rectangle is (-5, -5, 110,
        // 60); stroke bounds starting at (-5, -5) then shift it to (0, 0, 110, 60).
        const double outset = placement == KesStrokePlacement_Center ? width / 2 : width;
        return layerBounds.insetBy(-outset, -outset).offsetBy(-strokePathBounds.origin.x, -strokePathBounds.origin.y);
    }
    if (strokePathBounds.isNull()) return KesCGPathGetPathBoundingBox(fillPath);
    // Dashes may leave gaps at the edges of the shape, so the box is taken from the unbroken
    // stroke, which keeps the paint's rectangle independent of the pattern.
    if (stroke && stroke->pattern())
        return KesCGPathGetPathBoundingBox(stroke->strokePathFromPath(fillPath, width, placement, nullptr, context.evaluationContext()));
    return strokePathBounds;
}

KesStrokePlacement KesLayer::effectiveStrokePlacement() const
{
    // The geometry's need overrides whatever placement the stroke itself asks for.
    if (m_parts.geometry->needsCenterStroke()) return KesStrokePlacement_Center;
    // A layer without a stroke reads as the first placement.
    return m_parts.stroke ? static_cast<KesStrokePlacement>(m_parts.stroke->placement()) : KesStrokePlacement_Center;
}

KesStrokePlacement KesLayer::effectiveStrokePlacementForSharpeningGrid() const
{
    // A hidden stroke counts as absent here, and both read as inside, unlike in
    // effectiveStrokePlacement. This pairs with the width of 0 answered below for the same cases.
    return m_parts.stroke && m_parts.stroke->isVisible() ? effectiveStrokePlacement() : KesStrokePlacement_Inside;
}

double KesLayer::effectiveStrokeWidthForSharpeningGridInContext(const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return m_parts.stroke && m_parts.stroke->isVisible() ? m_parts.stroke->widthInContext(context.evaluationContext()) : 0;
}

// ---- the thumbnail's and the magnet sources' readings

cg::PathRef KesLayer::geometryBoundsPathInContext(const KesThumbnailContext &context) const
{
    const KesLayerEvaluationContext &layerContext = kesLayerContextOf(&context);
    KES_ASSERT_LAYER_CONTEXT(layerContext);
    // The geometry is asked directly for groups too, whereas boundsPathInContext derives a group's
    // path from its sublayers.
    return m_parts.geometry->boundsPathInContext(layerContext.layoutContext());
}

cg::PathRef KesLayer::boundsPathInContext(const KesThumbnailContext &context, double flatnessScale) const
{
    return boundsPathInContext(kesLayerContextOf(&context), flatnessScale);
}

KesMagnetLayerSet KesLayer::magnetSelectedSublayers() const
{
    KesMagnetLayerSet set;
    set.reserve(m_parts.selectedSublayers.size());
    // The set receives raw pointers in the order of the stored selection, which need not be
    // sublayer order; they are usable only while the layers live.
    for (const KesLayerPtr &layer : m_parts.selectedSublayers) set.push_back(layer.get());
    return set;
}

cg::Rect KesLayer::contentBoundsInContext(const KesEvaluationContext *context, double flatnessScale) const
{
    // The converted context is a reference, which selects the overload that does the work and
    // checks the context; the pointer readings below forward in the same way.
    return contentBoundsInContext(kesLayerContextOf(context), flatnessScale);
}

cg::Rect KesLayer::selectedSublayerBoundsInContext(const KesEvaluationContext *context, double flatness) const
{
    return selectedSublayerBoundsInContext(kesLayerContextOf(context), flatness);
}

KesPoint3D KesLayer::positionInContext(const KesEvaluationContext *context) const { return positionInContext(kesLayerContextOf(context)); }
KesSize2D KesLayer::sizeInContext(const KesEvaluationContext *context) const { return sizeInContext(kesLayerContextOf(context)); }
KesScale2D KesLayer::anchorInContext(const KesEvaluationContext *context) const { return anchorInContext(kesLayerContextOf(context)); }

double KesLayer::effectiveStrokeWidthForSharpeningGridInContext(const KesEvaluationContext *context) const
{
    return effectiveStrokeWidthForSharpeningGridInContext(kesLayerContextOf(context));
}

KesPoint2D KesLayer::gradientCenterPointWithAttributePrefix(const QString &prefix, const KesEvaluationContext *context) const
{
    const KesLayerEvaluationContext &layerContext = kesLayerContextOf(context);
    KES_ASSERT_LAYER_CONTEXT(layerContext);
    const cg::Rect bounds = m_parts.geometry->contentBoundsInContext(layerContext.layoutContext());
    const KesPaint *paint = nullptr;
    // Every prefix other than the fill's is read as the stroke's.
    if (prefix == KesAttributeFillPrefix) paint = m_parts.fill ? m_parts.fill->paint().get() : nullptr;
    else paint = m_parts.stroke ? m_parts.stroke->paint().get() : nullptr;
    // A missing fill or stroke leaves the paint null, which this cast turns into null again, so it
    // ends at the centre: (100, 50) for bounds of (0, 0, 200, 100).
    if (const auto *angular = dynamic_cast<const KesPaintGradientAngular *>(paint)) return angular->centerPointInBounds(bounds, layerContext.evaluationContext());
    return {bounds.midX(), bounds.midY()};
}
