/*
 * Turns a rect point on a selection's content bounds into a handle that can be hit, drawn,
 * highlighted and animated. The subclass supplies the bounds; the base class takes a corner or
 * edge of them, carries it through the layer's transform into root parent space and then through
 * the transformer into view space, where distances and pixel alignment are worked out. A handle is
 * never changed in place: a new navigator or highlight means a new object built from `parts()` by
 * the subclass's `makeWithParts`. Hit testing and drawing both ask `shouldBeVisibleInContext`
 * first, with the same flatness, so they work on the same bounds.
 */
#include "handles/KesGizmo_LayerResize.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "editor/KesInterface_Requests.h"
#include "foundation/KesGeometry3D.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesSelectedSublayersGeometry.h"
#include "model/KesModelSettings.h"
#include "platform/core/NSScalars.h"

namespace {

// Rect points run from -1 to 1 on each axis with {0, 0} in the middle, so {-1, -1} is the top left
// corner and {1, 0} the right edge. Both list factories walk this table, so its order is the hit
// order.
const KesRectPoint kResizeRectPointOrder[8] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}};

// One zero extent is enough: a 200 × 0 selection gets no handles at all, since its top and bottom
// ones would coincide. The zero rect given for a missing layer counts as flat too.
bool resizeIsFlat(cg::Rect bounds) { return KesEqual(bounds.size.width, 0) || KesEqual(bounds.size.height, 0); }

KesPoint2D resizeViewPoint(KesPoint3D model, const KesInteractionSpaceTransformer *transformer)
{
    return KesPoint2DFromPoint3D(transformer->viewPointForModelPoint(model));
}

} // namespace

// The rect point is the one field this class adds to the base, which is why equality, hash and
// description below look at nothing else.
KesGizmo_LayerResize::KesGizmo_LayerResize(const Parts &parts)
    : KesNavigatorGizmo(parts.layerNavigator, parts.isHighlighted, parts.substitutedGizmo, "layerNavigator != nil",
                        "LayerNavigator shouldn't be nil in KesGizmo_LayerResize")
    , m_rectPoint(parts.rectPoint)
{
}

// The static cast holds because `Parts` accepts only a layer navigator.
KesLayerNavigatorPtr KesGizmo_LayerResize::layerNavigator() const { return std::static_pointer_cast<const KesLayerNavigator>(navigator()); }

KesGizmo_LayerResize::Parts KesGizmo_LayerResize::parts() const
{
    return {.layerNavigator = layerNavigator(), .rectPoint = m_rectPoint, .isHighlighted = isHighlighted(), .substitutedGizmo = substitutedGizmo()};
}

KesInterfacePtr KesGizmo_LayerResize::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    // Highlight and substituted gizmo carry over unchanged here, while
    // `gizmoWithUpdatedLayerNavigator` makes the receiver the substituted one.
    Parts copied = parts();
    // Another kind of navigator becomes null here and reaches the constructor that way, so callers
    // must pass a layer navigator.
    copied.layerNavigator = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator);
    return makeWithParts(copied);
}

KesInterfacePtr KesGizmo_LayerResize::gizmoWithUpdatedLayerNavigator(const KesLayerNavigatorPtr &navigator) const
{
    Parts updated = parts();
    updated.layerNavigator = navigator;
    // Overwrites what the receiver itself stood in for, so the link leads to the handle directly
    // before this one.
    updated.substitutedGizmo = selfInterface();
    return makeWithParts(updated);
}

KesInterfacePtr KesGizmo_LayerResize::highlightedGizmo() const
{
    Parts highlighted = parts();
    highlighted.isHighlighted = true;
    highlighted.substitutedGizmo = selfInterface();
    return makeWithParts(highlighted);
}

bool KesGizmo_LayerResize::hasEqualFields(const KesNavigatorGizmo &other) const
{
    // The downcast is unchecked: the caller must already know that `other` is a resize handle.
    return KesRectPointEqualToRectPoint(m_rectPoint, static_cast<const KesGizmo_LayerResize &>(other).m_rectPoint);
}

std::optional<KesHashValue> KesGizmo_LayerResize::fieldsHash() const { return KesHashForRectPoint(m_rectPoint); }

std::vector<KesObjectPtr> KesGizmo_LayerResize::descriptionComponents() const { return {ns::String::string(NSStringFromKesRectPoint(m_rectPoint))}; }

bool KesGizmo_LayerResize::isHiddenInRunloop(long runloopType, const KesModelSettings *settings) const
{
    // Every nonzero run loop type hides the handle; in type 0 it hides only during playback, and
    // null settings count as not playing.
    return runloopType != 0 || (settings && settings->isPlaying());
}

// ---- Geometry

KesPoint3D KesGizmo_LayerResize::positionOfRectPoint(KesRectPoint rectPoint, const KesContext &context, double flatness) const
{
    // With bounds of 200 × 100 at the origin, {1, 0} gives (200, 50) in the layer's space before
    // the transform is applied.
    const KesPoint2D p = KesCGRectPointAtRectPoint(rectPoint, selectionContentBoundsInContext(context, flatness));
    return KesPoint3DApplyTransformInFront(KesPoint3DFromPoint2D(p), layerNavigator()->transformToRootParentInContext(context));
}

KesPoint3D KesGizmo_LayerResize::positionInRootParentSpaceInContext(const KesContext &context, double flatness) const
{
    return positionOfRectPoint(m_rectPoint, context, flatness);
}

KesPoint3D KesGizmo_LayerResize::positionClosestToPoint(KesPoint3D point, const KesContext &context, double flatness) const
{
    if (isCorner()) return positionInRootParentSpaceInContext(context, flatness);
    // A nonzero x means the left or right edge, which runs along y: {1, 0} yields the ends {1, -1}
    // and {1, 1}. The top and bottom edges vary x instead.
    const bool vertical = !KesEqual(m_rectPoint.x, 0);
    const KesRectPoint a = vertical ? KesRectPoint{m_rectPoint.x, -1} : KesRectPoint{-1, m_rectPoint.y};
    const KesRectPoint b = vertical ? KesRectPoint{m_rectPoint.x, 1} : KesRectPoint{1, m_rectPoint.y};
    // The ends are transformed before the nearest point is sought, so the distance is measured in
    // root parent space, where `point` lies, and not in the layer's own space.
    return KesLine3DClosestPointOnLine({positionOfRectPoint(a, context, flatness), positionOfRectPoint(b, context, flatness)}, point);
}

KesPoint2D KesGizmo_LayerResize::positionInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    return resizeViewPoint(positionInRootParentSpaceInContext(context, transformer->flatnessScale()), transformer);
}

KesPoint2D KesGizmo_LayerResize::centerPointInViewSpaceInContext(const KesContext &context,
                                                                 const KesInteractionSpaceTransformer *transformer) const
{
    return resizeViewPoint(positionOfRectPoint({0, 0}, context, transformer->flatnessScale()), transformer);
}

KesLine2D KesGizmo_LayerResize::edgeLineForEdgeRectPoint(KesRectPoint p, cg::Rect rect)
{
    KesPoint2D a, b;
    // An x of about 0 means the top or bottom edge: {0, 1} runs from {1, 1} to {-1, 1}. A corner
    // lands in the other branch and fails the assertion, because its y is not 0.
    if (std::fabs(p.x) < 1e-4) {
        a = KesCGRectPointAtRectPoint({1, p.y}, rect);
        b = KesCGRectPointAtRectPoint({-1, p.y}, rect);
    } else {
        KES_ASSERT(std::fabs(p.y) < 1e-4, "edgeRectPoint does not lie on the edge");
        a = KesCGRectPointAtRectPoint({p.x, 1}, rect);
        b = KesCGRectPointAtRectPoint({p.x, -1}, rect);
    }
    return KesLine2DMakeOrBad(a, b);
}

KesLine2D KesGizmo_LayerResize::edgeLineInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesLine2D line = edgeLineForEdgeRectPoint(m_rectPoint, selectionContentBoundsInContext(context, transformer->flatnessScale()));
    // A flat selection can leave the edge without length, so the bad line is passed on before any
    // transform touches it.
    if (KesLine2DIsBad(line)) return KesLine2DBad;
    const KesLine3D model = KesLine3DApplyTransform(KesLine3DFromLine2D(line), layerNavigator()->transformToRootParentInContext(context));
    // Checked a second time because an edge with real length in the layer can shrink to a point
    // once projected.
    return KesLine2DMakeOrBad(resizeViewPoint(model.a, transformer), resizeViewPoint(model.b, transformer));
}

cg::PathRef KesGizmo_LayerResize::invalidManipulationPathInViewSpaceWithContext(const KesContext &context,
                                                                                const KesInteractionSpaceTransformer *transformer) const
{
    const cg::Rect bounds = selectionContentBoundsInContext(context, transformer->flatnessScale());
    // A tenth comes off each side: 200 × 100 is inset by 20 and 10, which leaves 160 × 80. The
    // inset is taken in layer space, so after projection the area follows the perspective.
    const cg::Rect inner = bounds.insetBy(bounds.size.width * 0.1, bounds.size.height * 0.1);
    const ca::Transform3D toRoot = layerNavigator()->transformToRootParentInContext(context);
    cg::MutablePath path;
    // These go around the outline. The order of `kResizeRectPointOrder` would cross over and make
    // a bow tie that misses part of the area.
    const KesRectPoint corners[4] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int i = 0; i < 4; ++i) {
        const KesPoint3D model = KesPoint3DApplyTransformInFront(KesPoint3DFromPoint2D(KesCGRectPointAtRectPoint(corners[i], inner)), toRoot);
        const cg::Point view = CGPointFromKesPoint2D(resizeViewPoint(model, transformer));
        if (i == 0) path.moveTo(view);
        else path.lineTo(view);
    }
    path.closeSubpath();
    return path.copy();
}

KesInterfacePtr KesGizmo_LayerResize::rotationCursorInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    // Both points are in view space, so the cursor follows the selection as it appears on the
    // canvas, with the turns of layer and camera included.
    const KesVector2D direction =
        KesVector2DFromPoints(positionInViewSpaceInContext(context, transformer), centerPointInViewSpaceInContext(context, transformer));
    return KesInterface_Cursor::interfaceWithCursorRotateWithAngle(KesVector2DAngle(direction) + 45);
}

// ---- The handle

bool KesGizmo_LayerResize::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    if (!shouldBeVisibleInContext(*context, transformer->flatnessScale())) return false;
    const KesPoint2D pointer = resizeViewPoint(point, transformer);
    // Strictly less than the radius, so a pointer exactly 5 points away misses a corner, while the
    // edge test below still accepts that distance.
    if (isCorner()) return KesPoint2DDistance(pointer, positionInViewSpaceInContext(*context, transformer)) < radius;
    const KesLine2D edge = edgeLineInViewSpaceInContext(*context, transformer);
    if (KesLine2DIsBad(edge) || KesLine2DSegmentDistanceToPoint(edge, pointer) > radius) return false;
    // Matters for small selections. At 20 view points high the inner area starts 2 points inside
    // the top edge, so the edge catches only those 2 points inwards but still 5 outwards. From 50
    // points up the inset is at least the radius.
    return !invalidManipulationPathInViewSpaceWithContext(*context, transformer)->containsPoint(CGPointFromKesPoint2D(pointer));
}

std::vector<KesInterfacePtr> KesGizmo_LayerResize::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D pointerPosition,
                                                                                         const KesContext *context,
                                                                                         const KesInteractionSpaceTransformer *) const
{
    // The outward direction of the handle in the layer's own space, for example {1, 0} for the
    // right edge.
    const double direction = KesVector2DAngle({m_rectPoint.x, m_rectPoint.y});
    // Under perspective the same direction turns by different amounts across the layer, so the
    // angle is taken at the spot on the layer under the pointer.
    const KesPoint3D onLayer = layerNavigator()->intersectionPointWithRayCastThroughRootParentSpacePoint(pointerPosition, *context);
    const double angle = KesTransformAngle(direction, KesPoint2DFromPoint3D(onLayer), layerNavigator()->transformToRootParentInContext(*context));
    KesInterfacePtr feedback = highlightedGizmo();
    // Without a usable angle the handle still highlights, but no resize cursor is offered.
    if (!KesIsReal(angle)) return {feedback};
    return {feedback, KesInterface_Cursor::interfaceWithCursorResizeWithAngle(angle - 90)};
}

ca::LayerRef KesGizmo_LayerResize::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                  const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    if (!shouldBeVisibleInContext(context, transformer->flatnessScale())) return nullptr;
    if (isCorner()) {
        const KesPoint2D position = positionInViewSpaceInContext(context, transformer);
        if (KesPoint2DIsBad(position)) return nullptr;
        // A recycled layer may hold the look of an earlier state, so every property used here is
        // set again.
        ca::LayerRef layer = recycledLayer ? recycledLayer : ca::Layer::make();
        layer->setContentsScale(transformer->contentsScale());
        layer->setPosition(CGPointFromKesPoint2D(KesPoint2DPixelAligned(true, position, 1)));
        layer->setBounds(cg::Rect(0, 0, 9, 9));
        // The glyph the path handles share, drawn once per look and scale.
        layer->setContents(KesGizmo_BezierControlPoint::imageOfBezierControlPoint(isHighlighted(), true, false)->bitmapForScale(transformer->contentsScale()));
        // Above the edges' 400, so the knobs cover the line ends, in line with corners being hit
        // first.
        layer->setZPosition(475);
        return layer;
    }
    const KesLine2D edge = edgeLineInViewSpaceInContext(context, transformer);
    if (KesLine2DIsBad(edge)) return nullptr;
    // The build-in and build-out animations repeat these two widths; change them together or the
    // line jumps where an animation meets the resting state.
    return edgeLayerAlongViewLine(recycledLayer, edge, isHighlighted() ? 3.0 : 1.0, transformer->contentsScale());
}

ca::LayerRef KesGizmo_LayerResize::edgeLayerAlongViewLine(const ca::LayerRef &recycledLayer, KesLine2D viewLine, double lineWidth,
                                                          double contentsScale)
{
    // Corners use plain layers and edges shape layers. Recycling compares the rect point as well,
    // which keeps a corner's layer from being offered to an edge.
    ca::ShapeLayerRef shape = recycledLayer ? std::dynamic_pointer_cast<ca::ShapeLayer>(recycledLayer) : ca::ShapeLayer::make();
    KES_ASSERT(shape != nullptr, "A resize edge recycles a shape layer.");
    ca::TransactionRun(true, [&] { shape->setLineWidth(lineWidth); });
    shape->setZPosition(400);
    shape->setStrokeColor(KesEditorPalette::selectionColor());
    cg::MutablePath path;
    path.moveTo(CGPointFromKesPoint2D(KesPoint2DPixelAligned(true, viewLine.a, 1)));
    path.lineTo(CGPointFromKesPoint2D(KesPoint2DPixelAligned(true, viewLine.b, 1)));
    shape->setPath(path.copy());
    shape->setContentsScale(contentsScale);
    return shape;
}

void KesGizmo_LayerResize::addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                      const KesInteractionSpaceTransformer *) const
{
    addFadeInAnimation(layer);
    // A knob can grow about its own position. An edge's path holds view coordinates and its layer
    // is given no position, so scaling would pull the line towards the origin; its width is
    // animated instead.
    if (isCorner()) {
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("transform.scale"), 0, 1, 0.2, ca::MediaTimingFunction::easeOut());
    } else {
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("lineWidth"), 0, isHighlighted() ? 3.0 : 1.0, 0.2, ca::MediaTimingFunction::easeOut());
    }
}

void KesGizmo_LayerResize::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                       const KesInteractionSpaceTransformer *) const
{
    addFadeOutAnimation(layer);
    if (isCorner()) {
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("transform.scale"), 1, 0, 0.2, ca::MediaTimingFunction::easeOut());
    } else {
        // Starts from the width the edge is drawn with, so a highlighted line thins out from 3
        // without first dropping to 1.
        ca::AddAnimationForKeyPath(*layer, QStringLiteral("lineWidth"), isHighlighted() ? 3.0 : 1.0, 0, 0.2, ca::MediaTimingFunction::easeOut());
    }
}

// ---- One selected layer

KesGizmo_LayerResizePtr KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(const KesLayerNavigatorPtr &navigator, KesRectPoint rectPoint)
{
    return std::make_shared<const KesGizmo_LayerResize_Single>(Parts{.layerNavigator = navigator, .rectPoint = rectPoint, .isHighlighted = false, .substitutedGizmo = nullptr});
}

std::vector<KesGizmo_LayerResizePtr> KesGizmo_LayerResize_Single::gizmosForAllRectPointsOfSelectedLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    std::vector<KesGizmo_LayerResizePtr> gizmos;
    for (const KesRectPoint &p : kResizeRectPointOrder) gizmos.push_back(gizmoWithSelectedLayerNavigator(navigator, p));
    return gizmos;
}

KesInterfacePtr KesGizmo_LayerResize_Single::makeWithParts(const Parts &parts) const
{
    // Building the concrete class here keeps highlighted and moved copies on the same source of
    // bounds.
    return std::make_shared<const KesGizmo_LayerResize_Single>(parts);
}

cg::Rect KesGizmo_LayerResize_Single::selectionContentBoundsInContext(const KesContext &context, double flatness) const
{
    const KesLayerPtr &layer = layerNavigator()->layer();
    // A navigator without a layer gives the zero rect, which the visibility test treats as flat,
    // so the handle is neither drawn nor hit.
    return layer ? layer->contentBoundsInContext(context, flatness) : cg::Rect::zero();
}

bool KesGizmo_LayerResize_Single::shouldBeVisibleInContext(const KesContext &context, double flatness) const
{
    return !resizeIsFlat(selectionContentBoundsInContext(context, flatness));
}

// ---- Several selected sublayers

KesGizmo_LayerResizePtr KesGizmo_LayerResize_Multiple::gizmoWithEditedParentNavigator(const KesLayerNavigatorPtr &navigator, KesRectPoint rectPoint)
{
    // The navigator names the edited parent, not a selected sublayer, so the base class applies
    // the parent's transform to bounds that are in the parent's space.
    return std::make_shared<const KesGizmo_LayerResize_Multiple>(Parts{.layerNavigator = navigator, .rectPoint = rectPoint, .isHighlighted = false, .substitutedGizmo = nullptr});
}

std::vector<KesGizmo_LayerResizePtr> KesGizmo_LayerResize_Multiple::gizmosForAllRectPointsOfEditedParentNavigator(const KesLayerNavigatorPtr &navigator)
{
    std::vector<KesGizmo_LayerResizePtr> gizmos;
    for (const KesRectPoint &p : kResizeRectPointOrder) gizmos.push_back(gizmoWithEditedParentNavigator(navigator, p));
    return gizmos;
}

KesInterfacePtr KesGizmo_LayerResize_Multiple::makeWithParts(const Parts &parts) const
{
    return std::make_shared<const KesGizmo_LayerResize_Multiple>(parts);
}

cg::Rect KesGizmo_LayerResize_Multiple::selectionContentBoundsInContext(const KesContext &context, double flatness) const
{
    const KesLayerPtr &parent = layerNavigator()->layer();
    if (!parent) return cg::Rect::zero();
    return KesSelectedSublayersGeometryOf(parent, context, flatness).outlineBounds;
}

bool KesGizmo_LayerResize_Multiple::shouldBeVisibleInContext(const KesContext &context, double flatness) const
{
    if (resizeIsFlat(selectionContentBoundsInContext(context, flatness))) return false;
    // Handles are placed with the parent's transform alone, so they would not sit on a sublayer
    // turned out of the parent's plane. The parent is not null here: a missing one has zero bounds
    // and was turned away by the flat test.
    return KesSelectedSublayersGeometryOf(layerNavigator()->layer(), context, flatness).isCoplanar;
}
