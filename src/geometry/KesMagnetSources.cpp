/*
 * Builds lists of line and point magnets from scene frames, layers and the state of a drag. The
 * functions keep nothing between calls: a navigator supplies geometry, a transform carries it into
 * root parent space, and addLine or addMappedLine appends the result. Offering magnets for a layer
 * takes two steps, a visibility test and then the building, and a caller that has already made the
 * test can enter at the second. The sublayer walk hands out layers together with their transforms,
 * which fits that second step. Functions for limiting magnets skip the visibility test, because
 * the drag itself decides which lines apply.
 */
#include "geometry/KesMagnetSources.h"

#include "geometry/KesNavigatorMagnetOrigins.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>

namespace {

// One value for the lines and points made here, so priority never ranks one of them above another.
constexpr double kPriority = 1;

using Magnets = std::vector<KesMagnetPtr>;

// The true argument makes the line infinite, so the two points of the line only fix its position
// and direction. Nothing is checked here; callers whose points went through a transform use
// addMappedLine instead.
void addLine(Magnets &magnets, KesLine2D line, KesMagnetLineKind kind, KesMagnetStatus status, const KesMagnetOriginPtr &origin)
{
    magnets.push_back(KesMagnet_Line::magnetWithLine(line, kind, true, kPriority, origin, status));
}

bool isUsablePoint(KesPoint2D p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A line through points that came out of a transform: a point behind the viewer, or two points
// pressed into one by a degenerate transform, leave no line to snap to.
void addMappedLine(Magnets &magnets, KesPoint2D a, KesPoint2D b, KesMagnetLineKind kind, KesMagnetStatus status,
                   const KesMagnetOriginPtr &origin)
{
    // Both points must be finite and distinct, since two equal points give no direction. A
    // rejected line is simply left out, so callers can get fewer lines than they asked for, or
    // none.
    if (!isUsablePoint(a) || !isUsablePoint(b) || KesPoint2DEqual(a, b)) return;
    addLine(magnets, {a, b}, kind, status, origin);
}

// Checks only that the numbers are finite. A rectangle of zero size passes, so callers that need
// an extent must test for it themselves.
bool isUsableRect(const cg::Rect &r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// Magnitudes are compared, so all four sign combinations count as corners, while an edge handle
// such as (1, 0) does not.
bool rectPointIsCorner(KesRectPoint p) { return KesEqual(std::fabs(p.x), 1) && KesEqual(std::fabs(p.y), 1); }
// One coordinate that is not finite is enough to mean "no point". The centre (0, 0) is a real rect
// point and is not null.
bool rectPointIsNull(KesRectPoint p) { return !std::isfinite(p.x) || !std::isfinite(p.y); }

KesPoint2D mapped(KesPoint2D p, const ca::Transform3D &t) { return KesPoint2DApplyTransform3D(p, t); }
KesPoint2D mappedInFront(KesPoint2D p, const ca::Transform3D &t) { return KesPoint2DApplyTransform3DInFront(p, t); }

} // namespace

// ---- the model

Magnets KesMagnetSources::magnetsForVisibleRect(const KesMagnetModelNavigatorPtr &, const cg::Rect &) { return {}; }

// ---- scenes

namespace {
// A navigator whose scene is gone answers the zero rectangle instead of being asked for a frame.
cg::Rect sceneFrame(const KesMagnetSceneNavigator &navigator, const KesEvaluationContext *context)
{
    return navigator.magnetScene() ? navigator.frameInContext(context) : cg::Rect::zero();
}
} // namespace

// The whole frame is tested against the visible rectangle, not each line. A frame that only
// touches the view with one corner region therefore still offers its far edges, which are useful
// because the lines are infinite.
Magnets KesMagnetSources::magnetsForVisibleRect(const KesMagnetSceneNavigatorPtr &navigator, const cg::Rect &visibleRect,
                                                KesSceneMagnetKind kind, const KesEvaluationContext *context)
{
    if (!navigator) return {};
    const cg::Rect F = sceneFrame(*navigator, context);
    if (!isUsableRect(F) || !F.intersects(visibleRect)) return {};
    // One origin object is shared by all the magnets of this scene, so they all lead back to the
    // same navigator.
    const KesMagnetOriginPtr origin = KesSceneNavigatorMagnetOrigin::originWithNavigator(navigator);
    Magnets magnets;
    // The two kinds are independent bits: 1 gives four lines, 2 gives two, and 3 gives all six.
    if (kind & KesSceneMagnetKind_Edges) {
        addLine(magnets, KesLine2DRectMinXEdge(F), KesMagnetLineKind_VerticalEdge, KesMagnetStatus_Guide, origin);
        addLine(magnets, KesLine2DRectMaxXEdge(F), KesMagnetLineKind_VerticalEdge, KesMagnetStatus_Guide, origin);
        addLine(magnets, KesLine2DRectMinYEdge(F), KesMagnetLineKind_HorizontalEdge, KesMagnetStatus_Guide, origin);
        addLine(magnets, KesLine2DRectMaxYEdge(F), KesMagnetLineKind_HorizontalEdge, KesMagnetStatus_Guide, origin);
    }
    if (kind & KesSceneMagnetKind_CenterLines) {
        addLine(magnets, KesLine2DRectVerticalCenterLine(F), KesMagnetLineKind_VerticalCenterLine, KesMagnetStatus_Guide, origin);
        addLine(magnets, KesLine2DRectHorizontalCenterLine(F), KesMagnetLineKind_HorizontalCenterLine, KesMagnetStatus_Guide, origin);
    }
    return magnets;
}

// Negating both coordinates of the handle gives the opposite one. Handle (1, 1) pairs with (-1,
// -1) and gives a diagonal; handle (1, 0) pairs with (-1, 0) and gives a centre line. The kind has
// every bit set, so the line attracts an iron point of any kind.
Magnets KesMagnetSources::hiddenAndLimitingMagnetsForResizing(const KesMagnetSceneNavigatorPtr &navigator, KesRectPoint h,
                                                              const KesEvaluationContext *context)
{
    if (!navigator) return {};
    const cg::Rect F = sceneFrame(*navigator, context);
    Magnets magnets;
    addLine(magnets, KesLine2DMakeThroughRectPoints(F, h, {-h.x, -h.y}), KesMagnetLineKind_All, KesMagnetStatus_Limiting,
            KesSceneNavigatorMagnetOrigin::originWithNavigator(navigator));
    return magnets;
}

// ---- layers

bool KesMagnetSources::layerOffersMagnetsInVisibleRect(const KesMagnetLayer &layer, const ca::Transform3D &T, const cg::Rect &visibleRect,
                                                       const KesEvaluationContext *context)
{
    // Hidden layers offer nothing; locked ones offer everything.
    return layer.isVisible() && KesCGRectApplyTransform3D(layer.contentBoundsInContext(context, 1), T).intersects(visibleRect);
}

// The same box that layerOffersMagnetsInVisibleRect tests, with the same flatness of 1, so a
// caller can compare it with a rectangle and reach the same answer about position.
cg::Rect KesMagnetLayerNavigator::WalkedSublayer::contentBoundsInRootParent(const KesEvaluationContext *context) const
{
    return KesCGRectApplyTransform3D(layer().contentBoundsInContext(context, 1), transformToRootParent());
}

// The null rectangle stands for a missing outline. magnetsOfLayerInVisibleRect accepts it as its
// outline bounds and turns it into the zero rectangle, just as it does when it asks the navigator
// itself and gets no outline.
cg::Rect KesMagnetLayerNavigator::WalkedSublayer::outlineBoundsInRootParent(const KesEvaluationContext *context) const
{
    const KesLinePathPtr outline = navigator()->outlinePathInRootParentSpaceInContext(context, 1);
    return outline ? outline->boundingBox() : cg::Rect::null();
}

// Walks depth first and visits a layer before its own sublayers. It does no culling, so layers
// outside the view are visited too and the visitor has to test them.
void KesMagnetLayerNavigator::visitTransitiveSublayers(const KesMagnetLayerSet &except, const KesEvaluationContext *context,
                                                       const std::function<void(const WalkedSublayer &)> &visit, const cg::Rect *) const
{
    // Through the navigators and their own answers.
    struct Made final : WalkedSublayer {
        // Holds a reference to the navigator for as long as the visit lasts. layer() dereferences
        // the navigator's layer, so this object may only be set up for a navigator that has one.
        KesMagnetLayerNavigatorPtr made;
        ca::Transform3D transform;
        const KesMagnetLayer &layer() const override { return *made->magnetLayer(); }
        const ca::Transform3D &transformToRootParent() const override { return transform; }
        KesMagnetLayerNavigatorPtr navigator() const override { return made; }
    };
    for (const KesMagnetLayerNavigatorPtr &sublayer : magnetNavigatorsToSublayers()) {
        if (!sublayer) continue;
        const KesMagnetLayer *layer = sublayer->magnetLayer();
        // Skipping here also skips the recursion below, so an excluded layer takes its whole
        // subtree with it. That keeps the contents of a dragged layer out when the layer is in the
        // set.
        if (std::find(except.begin(), except.end(), layer) != except.end()) continue;
        // A navigator without a layer is not visited itself, but the walk still goes on into its
        // sublayers.
        if (layer) {
            Made made;
            made.made = sublayer;
            made.transform = sublayer->transformToRootParentInContext(context);
            // The visitor gets a reference to a local object that is gone after this pass. It may
            // copy the navigator pointer or the transform, but must not keep the reference.
            visit(made);
        }
        sublayer->visitTransitiveSublayers(except, context, visit);
    }
}

// Runs the tests from the outside in, scene first and then layer, and leaves the building to
// magnetsOfLayerInVisibleRect. The transform is worked out once and passed on, so the test and the
// magnets rest on the same placement.
Magnets KesMagnetSources::magnetsForVisibleRect(const KesMagnetLayerNavigatorPtr &navigator, const cg::Rect &visibleRect,
                                                KesLayerMagnetKind kind, double, const KesEvaluationContext *context)
{
    if (!navigator) return {};
    const KesMagnetSceneNavigatorPtr scene = navigator->magnetNavigatorToParentScene();
    // The scene is tested with its frame without context, whereas the layer's bounds below are
    // taken in the given context.
    if (!scene || !scene->magnetScene() || !scene->frameWithoutContext().intersects(visibleRect)) return {};
    const KesMagnetLayer *layer = navigator->magnetLayer();
    if (!layer) return {};
    const ca::Transform3D T = navigator->transformToRootParentInContext(context);
    if (!layerOffersMagnetsInVisibleRect(*layer, T, visibleRect, context)) return {};
    return magnetsOfLayerInVisibleRect(navigator, *layer, T, visibleRect, kind, context);
}

// Does not repeat the visibility tests, so the caller must have made them. The transform must be
// the navigator's own into root parent space: the rect points are mapped with it, while the
// outline and the anchor come from the navigator already in that space. The visible rectangle is
// only handed on to the path.
Magnets KesMagnetSources::magnetsOfLayerInVisibleRect(const KesMagnetLayerNavigatorPtr &navigator, const KesMagnetLayer &layerInView,
                                                      const ca::Transform3D &T, const cg::Rect &visibleRect, KesLayerMagnetKind kind,
                                                      const KesEvaluationContext *context, const cg::Rect *outlineBounds)
{
    const KesMagnetLayer *layer = &layerInView;
    cg::Rect B = cg::Rect::zero();
    // Bounds given by the caller win and save building the outline again. A null rectangle here
    // means "known to have no outline", which differs from a null pointer, meaning "not known
    // yet".
    if (outlineBounds) {
        B = outlineBounds->isNull() ? cg::Rect::zero() : *outlineBounds;
    } else if (const KesLinePathPtr outline = navigator->outlinePathInRootParentSpaceInContext(context, 1)) {
        B = outline->boundingBox();
    }
    // With bounds that are not finite the edge and centre kinds still add their lines, but from
    // the zero rectangle, so no NaN or infinity gets into a magnet.
    if (!isUsableRect(B)) B = cg::Rect::zero();

    const KesMagnetOriginPtr origin = KesLayerNavigatorMagnetOrigin::originWithNavigator(navigator);
    Magnets magnets;
    if (kind & KesLayerMagnetKind_LeftEdge)
        addLine(magnets, KesLine2DRectMinXEdge(B), KesMagnetLineKind_VerticalEdge, KesMagnetStatus_Guide, origin);
    if (kind & KesLayerMagnetKind_RightEdge)
        addLine(magnets, KesLine2DRectMaxXEdge(B), KesMagnetLineKind_VerticalEdge, KesMagnetStatus_Guide, origin);
    if (kind & KesLayerMagnetKind_TopEdge)
        addLine(magnets, KesLine2DRectMinYEdge(B), KesMagnetLineKind_HorizontalEdge, KesMagnetStatus_Guide, origin);
    if (kind & KesLayerMagnetKind_BottomEdge)
        addLine(magnets, KesLine2DRectMaxYEdge(B), KesMagnetLineKind_HorizontalEdge, KesMagnetStatus_Guide, origin);
    // A single bit covers both centre lines, unlike the edges, which have one bit each. A kind of
    // 1 | 16 therefore gives three lines: the left edge and the two centre lines.
    if (kind & KesLayerMagnetKind_CenterLines) {
        addLine(magnets, KesLine2DRectVerticalCenterLine(B), KesMagnetLineKind_VerticalCenterLine, KesMagnetStatus_Guide, origin);
        addLine(magnets, KesLine2DRectHorizontalCenterLine(B), KesMagnetLineKind_HorizontalCenterLine, KesMagnetStatus_Guide, origin);
    }
    if (kind & KesLayerMagnetKind_AnchorPoint) {
        // The navigator answers the anchor in root parent space already, so it is not mapped with
        // T again; only x and y are kept.
        const KesPoint3D anchor = navigator->anchorPointInRootParentSpaceInContext(context);
        magnets.push_back(KesMagnet_Point::magnetWithPosition({anchor.x, anchor.y}, kPriority, origin, KesMagnetStatus_Guide));
    }
    if (kind & KesLayerMagnetKind_RectPoints) {
        // The layer's own corners, edge middles and centre: they turn with a rotated layer.
        const KesSize2D size = layer->sizeInContext(context);
        // Measured in the layer's own space from its size, not from the outline box B. For a layer
        // of 100 by 50 the points have x at 0, 50 and 100 and y at 0, 25 and 50, and only then go
        // through T.
        const cg::Rect own(0, 0, size.width, size.height);
        for (double y : {-1.0, 0.0, 1.0})
            for (double x : {-1.0, 0.0, 1.0})
                magnets.push_back(KesMagnet_Point::magnetWithPosition(mapped(KesCGRectPointAtRectPoint({x, y}, own), T), kPriority,
                                                                      origin, KesMagnetStatus_Guide));
    }
    // The path's magnets are given this layer's origin, so a snap to a path point leads back to
    // the layer like its edges do.
    if ((kind & KesLayerMagnetKind_PathPoints) && layer->kind() == KesLayerKind_Bezier)
        if (const KesMagnetPathNavigatorPtr path = navigator->magnetNavigatorToPath())
            for (KesMagnetPtr &m : path->magnetsForVisibleRect(visibleRect, false, true, true, origin, context)) magnets.push_back(std::move(m));
    return magnets;
}

// The line runs through the dragged handle P and a fixed point Q, which is the opposite handle or,
// from the centre, the middle of the bounds. Both are taken in layer space and then mapped, so the
// line follows a rotated or scaled layer.
Magnets KesMagnetSources::hiddenAndLimitingMagnetsForResizing(const KesMagnetLayerNavigatorPtr &navigator, KesRectPoint h,
                                                              bool fromCenter, bool, const KesEvaluationContext *context,
                                                              double flatnessScale)
{
    // No resize handle sits at the centre.
    KES_ASSERT(!KesEqual(h.x, 0) || !KesEqual(h.y, 0), "!KesEqual(resizingPoint.x, 0) || !KesEqual(resizingPoint.y, 0)");
    if (!navigator) return {};
    const KesMagnetLayer *layer = navigator->magnetLayer();
    const cg::Rect B = layer ? layer->contentBoundsInContext(context, flatnessScale) : cg::Rect::zero();
    // Bounds that are flat in one direction only are let through; a width of 100 with a height of
    // 0 still has proportions along one axis. Only when both are zero is there nothing to hold to.
    if (!isUsableRect(B) || (KesEqual(B.size.width, 0) && KesEqual(B.size.height, 0))) return {};
    const ca::Transform3D T = navigator->transformToRootParentInContext(context);
    KesPoint2D P = mapped(KesCGRectPointAtRectPoint(h, B), T);
    KesPoint2D Q;
    if (fromCenter) {
        // From the centre, an edge handle such as (1, 0) gets no line at all.
        if (!rectPointIsCorner(h)) return {};
        Q = mapped(KesCGRectGetCenterPoint2D(B), T);
    } else {
        Q = mapped(KesCGRectPointAtRectPoint({-h.x, -h.y}, B), T);
    }
    // A layer flat along the handle's axis: the line keeps the handle's direction.
    if (KesPoint2DEqual(P, Q)) P = {Q.x + h.x, Q.y + h.y};
    Magnets magnets;
    addMappedLine(magnets, P, Q, KesMagnetLineKind_All, KesMagnetStatus_Limiting,
                  KesLayerNavigatorMagnetOrigin::originWithNavigator(navigator));
    return magnets;
}

// Equal steps in x and y are taken in layer space before mapping, so the new layer stays square in
// that space even when the layer is rotated or stretched on its way to root. For a point at (10,
// 20) the second points are (11, 21) and (11, 19), and z is kept throughout.
Magnets KesMagnetSources::limitingMagnetsForLayerCreationAtPoint(const KesMagnetLayerNavigatorPtr &navigator, KesPoint3D p,
                                                                 const KesEvaluationContext *context)
{
    if (!navigator) return {};
    const ca::Transform3D T = navigator->transformToRootParentInContext(context);
    const KesPoint2D a = KesPoint2DFromPoint3D(KesPoint3DApplyTransform(p, T));
    const KesPoint2D down = KesPoint2DFromPoint3D(KesPoint3DApplyTransform({p.x + 1, p.y + 1, p.z}, T));
    const KesPoint2D up = KesPoint2DFromPoint3D(KesPoint3DApplyTransform({p.x + 1, p.y - 1, p.z}, T));
    const KesMagnetOriginPtr origin = KesLayerNavigatorMagnetOrigin::originWithNavigator(navigator);
    Magnets magnets;
    addMappedLine(magnets, a, down, KesMagnetLineKind_All, KesMagnetStatus_Limiting, origin);
    addMappedLine(magnets, a, up, KesMagnetLineKind_All, KesMagnetStatus_Limiting, origin);
    return magnets;
}

Magnets KesMagnetSources::magnetsForMovingSelectionRect(const KesMagnetLayerNavigatorPtr &navigator, const cg::Rect &R,
                                                        KesMagnetStatus status)
{
    // An empty selection has no rectangle to give lines.
    if (!navigator || !isUsableRect(R)) return {};
    const KesMagnetLayer *layer = navigator->magnetLayer();
    const KesMagnetLayerSet selected = layer ? layer->magnetSelectedSublayers() : KesMagnetLayerSet{};
    Magnets magnets;
    // Only a guide request with exactly one selected sublayer goes on to the six lines. A limiting
    // request, no selection or several selected layers stop at the two centre lines, which have no
    // origin because no single layer stands for them.
    if (status != KesMagnetStatus_Guide || selected.size() != 1) {
        addLine(magnets, KesLine2DRectHorizontalCenterLine(R), KesMagnetLineKind_HorizontalCenterLine, status, nullptr);
        addLine(magnets, KesLine2DRectVerticalCenterLine(R), KesMagnetLineKind_VerticalCenterLine, status, nullptr);
        return magnets;
    }
    // The origin is the selected sublayer, not the navigator passed in, which stands for its
    // parent. If no navigator is found for the sublayer, the six lines are still added, without an
    // origin.
    const KesMagnetLayerNavigatorPtr sublayer = navigator->navigatorToSublayer(selected.front());
    const KesMagnetOriginPtr origin = sublayer ? KesLayerNavigatorMagnetOrigin::originWithNavigator(sublayer) : nullptr;
    addLine(magnets, KesLine2DRectHorizontalCenterLine(R), KesMagnetLineKind_HorizontalCenterLine, status, origin);
    addLine(magnets, KesLine2DRectVerticalCenterLine(R), KesMagnetLineKind_VerticalCenterLine, status, origin);
    addLine(magnets, KesLine2DRectMinXEdge(R), KesMagnetLineKind_VerticalEdge, status, origin);
    addLine(magnets, KesLine2DRectMaxXEdge(R), KesMagnetLineKind_VerticalEdge, status, origin);
    addLine(magnets, KesLine2DRectMinYEdge(R), KesMagnetLineKind_HorizontalEdge, status, origin);
    addLine(magnets, KesLine2DRectMaxYEdge(R), KesMagnetLineKind_HorizontalEdge, status, origin);
    return magnets;
}

// The limiting status makes the shared function stop at the two centre lines, even when a single
// layer is selected.
Magnets KesMagnetSources::limitingMagnetsForMovingSelectionRect(const KesMagnetLayerNavigatorPtr &navigator, const cg::Rect &selectionRect)
{
    return magnetsForMovingSelectionRect(navigator, selectionRect, KesMagnetStatus_Limiting);
}

// The kinds differ by direction: the level and upright lines carry the centre line bits, and the
// two diagonals the centre bit. An iron point thus has to share the matching bit to be held by
// each of them.
Magnets KesMagnetSources::limitingMagnetsForPlacingBezierControlPointNextToPoint(KesPoint2D point)
{
    if (!isUsablePoint(point)) return {};
    Magnets magnets;
    addLine(magnets, KesLine2DMakeWithAngle(point, 0), KesMagnetLineKind_HorizontalCenterLine, KesMagnetStatus_Limiting, nullptr);
    addLine(magnets, KesLine2DMakeWithAngle(point, 90), KesMagnetLineKind_VerticalCenterLine, KesMagnetStatus_Limiting, nullptr);
    addLine(magnets, KesLine2DMakeWithAngle(point, 45), KesMagnetLineKind_Center, KesMagnetStatus_Limiting, nullptr);
    addLine(magnets, KesLine2DMakeWithAngle(point, 135), KesMagnetLineKind_Center, KesMagnetStatus_Limiting, nullptr);
    return magnets;
}

// The directions are laid out around the gradient centre in layer space and mapped afterwards, so
// the 45-degree steps are those of the layer; under a stretched or tilted layer the angles in root
// space differ.
Magnets KesMagnetSources::limitingMagnetsForAngularGradientStopsWithAttributePrefix(const KesMagnetLayerNavigatorPtr &navigator,
                                                                                    const QString &prefix,
                                                                                    const KesEvaluationContext *context)
{
    if (!navigator) return {};
    const KesMagnetLayer *layer = navigator->magnetLayer();
    const KesPoint2D C = layer ? layer->gradientCenterPointWithAttributePrefix(prefix, context) : KesPoint2D{0, 0};
    const ca::Transform3D T = navigator->transformToRootParentInContext(context);
    const KesMagnetOriginPtr origin = KesLayerNavigatorMagnetOrigin::originWithNavigator(navigator);
    // This point is shared by the four lines, so if it does not map to finite coordinates,
    // addMappedLine drops them all. If only a second point fails, just that line is lost.
    const KesPoint2D c = mappedInFront(C, T);
    Magnets magnets;
    for (KesVector2D d : {KesVector2D{1, 0}, KesVector2D{0, 1}, KesVector2D{1, 1}, KesVector2D{-1, 1}})
        addMappedLine(magnets, c, mappedInFront(KesPoint2DAddVector(C, d), T), KesMagnetLineKind_All, KesMagnetStatus_Limiting, origin);
    return magnets;
}

// Finds a centre C and a starting angle b in degrees, both in the space of the navigator's parent,
// then turns a point around C in 45-degree steps. The lines are mapped with T last, so the steps
// are equal in the parent's space.
Magnets KesMagnetSources::limitingMagnetsRotatingLayerInContext(const KesMagnetLayerNavigatorPtr &navigator,
                                                                const KesEvaluationContext *context, bool isMultiselection,
                                                                KesRectPoint corner, double flatness)
{
    if (!navigator) return {};
    // The parent's space into root space; a root layer's parent is the scene, which is root space itself.
    const KesMagnetLayerNavigatorPtr parent = navigator->magnetNavigatorToParentLayer();
    const ca::Transform3D T = parent ? parent->transformToRootParentInContext(context) : ca::Transform3D::identity();
    const KesMagnetLayer *layer = navigator->magnetLayer();

    // These values stay when there is no layer to ask and it is not a multiselection: the lines
    // then pass through the parent's origin, starting along its x axis.
    KesPoint3D C = {0, 0, 0};
    double b = 0;
    if (isMultiselection) {
        const cg::Rect S = layer ? layer->selectedSublayerBoundsInContext(context, flatness) : cg::Rect::zero();
        const KesPoint2D centre = KesCGRectPointAtUnitPoint({0.5, 0.5}, S);
        // The selection bounds lie in the navigator's own layer space, one level below the space C
        // is kept in, so the centre has to be taken up to the parent first.
        C = KesPoint3DApplyTransform({centre.x, centre.y, 0}, navigator->transformFromLayerToParentInContext(context));
        // The slope of the selection's diagonal. A selection of 100 by 100 gives 45 degrees, and
        // one of 100 by 0 gives 0.
        b = KesRadiansToDegrees(std::atan2(S.size.height, S.size.width));
    } else if (layer) {
        C = layer->positionInContext(context);
        // Without a corner b stays 0, so the lines run at 0, 45, 90 and 135 degrees.
        if (!rectPointIsNull(corner)) {
            const KesSize2D size = layer->sizeInContext(context);
            const KesScale2D anchor = layer->anchorInContext(context);
            const KesPoint2D cornerPoint = KesCGRectPointAtRectPoint(corner, cg::Rect(0, 0, size.width, size.height));
            // The direction from the anchor to the corner, in the layer's own space. With a size
            // of 100 by 100, an anchor of (0.5, 0.5) and the corner at (100, 100), the vector is
            // (50, 50) and the angle 45 degrees.
            b = KesVector2DAngle({cornerPoint.x - size.width * anchor.x, cornerPoint.y - size.height * anchor.y});
        }
    }

    const KesMagnetOriginPtr origin = KesLayerNavigatorMagnetOrigin::originWithNavigator(navigator);
    Magnets magnets;
    // Starts one unit to the right of C and turns that point by b about an axis through C parallel
    // to z. The distance of one unit keeps R apart from C, so the line has a direction.
    KesPoint3D R = KesPoint3DRotateAboutAxis({C.x + 1, C.y, C.z}, b, C, {0, 0, 1});
    // Four steps are enough, since an infinite line covers two opposite directions. With b at 30
    // the lines run at 30, 75, 120 and 165 degrees; a fifth at 210 would repeat the first.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) R = KesPoint3DRotateAboutAxis(R, 45, C, {0, 0, 1});
        const KesLine3D line = KesLine3DApplyTransform({C, R}, T);
        addMappedLine(magnets, KesPoint2DFromPoint3D(line.a), KesPoint2DFromPoint3D(line.b), KesMagnetLineKind_All,
                      KesMagnetStatus_Limiting, origin);
    }
    return magnets;
}
