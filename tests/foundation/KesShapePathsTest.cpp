/*
 * Checks the outlines built for stars, polygons, ovals, rounded rectangles and arrows, along with
 * a few rectangle helpers. The helpers at the top reduce a path to its end points, to a count of
 * one element type, or to the directions in which each piece starts and ends. The tests compare
 * these with coordinates worked out from the geometry, within a tolerance where rounding matters.
 * Degenerate input, such as zero width or coinciding points, is covered next to the ordinary
 * cases.
 */
#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/CGRect+KestorAdditions.h"

#include "KesTestNear.h"
#include "KesTestSupport.h"

using cg::PathElementType;

namespace {

// Takes the end point of each element that carries points. A close carries none, so it doesn't
// repeat the start point in the list.
std::vector<KesPoint2D> vertices(const cg::PathRef &path)
{
    std::vector<KesPoint2D> out;
    for (const auto &e : path->elements())
        if (e.pointCount() > 0) out.push_back(KesPoint2DFromCGPoint(e.endPoint()));
    return out;
}

int count(const cg::PathRef &path, PathElementType type)
{
    int n = 0;
    for (const auto &e : path->elements()) n += e.type == type;
    return n;
}

// Directions in and out of every element, for tangent continuity.
struct Piece { KesVector2D in, out; };
// Walks the path with a running current point. A move only sets the position, and a close counts
// as a line back to the start of the subpath. Pieces that end where they began are skipped,
// because they have no direction to compare.
std::vector<Piece> pieces(const cg::PathRef &path)
{
    std::vector<Piece> out;
    KesPoint2D current = {0, 0}, start = {0, 0};
    for (const auto &e : path->elements()) {
        if (e.type == PathElementType::MoveToPoint) {
            current = start = KesPoint2DFromCGPoint(e.points[0]);
            continue;
        }
        KesPoint2D end = e.type == PathElementType::CloseSubpath ? start : KesPoint2DFromCGPoint(e.endPoint());
        if (KesPoint2DEqual(end, current)) continue;
        if (e.type == PathElementType::AddCurveToPoint) {
            const KesPoint2D c1 = KesPoint2DFromCGPoint(e.points[0]), c2 = KesPoint2DFromCGPoint(e.points[1]);
            // A control point lying on its own end of the curve gives a zero vector, which has no
            // direction. The other control point then determines the tangent.
            const KesPoint2D a = KesPoint2DEqual(c1, current) ? c2 : c1;
            const KesPoint2D b = KesPoint2DEqual(c2, end) ? c1 : c2;
            out.push_back({KesVector2DNormalize(KesVector2DFromPoints(a, current)), KesVector2DNormalize(KesVector2DFromPoints(end, b))});
        } else {
            const KesVector2D d = KesVector2DNormalize(KesVector2DFromPoints(end, current));
            out.push_back({d, d});
        }
        current = end;
    }
    return out;
}

} // namespace

TEST(KesShapePaths, StarAndPolygonVertices)
{
    const cg::Rect rect(10, 20, 100, 60);
    const cg::PathRef star = KesCGPathForStarInRect(rect, 5, 0.4);
    const auto v = vertices(star);
    // Five tips alternate with five inner vertices. The centre is (60, 50) and the radii are 50
    // and 30, so the first tip, straight up, is at (60, 20).
    ASSERT_EQ(v.size(), 10u);
    EXPECT_EQ(count(star, PathElementType::CloseSubpath), 1);
    EXPECT_TRUE(kesNear<KesPoint2D>(v[0], {60, 20}));
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Outer and inner vertices on their ellipses, angles π/2 + i·π/5 measured with y reversed.
        const double theta = M_PI / 2 + i * M_PI / 5;
        // Odd vertices are the inner ones, drawn in by the ratio of 0.4 that was passed.
        const double k = i % 2 ? 0.4 : 1;
        EXPECT_TRUE(kesNear<KesPoint2D>(v[i], {60 + std::cos(theta) * 50 * k, 50 - std::sin(theta) * 30 * k}));
    }
    // With a ratio of 1 the inner vertices lie on the outer circle, which makes a regular decagon
    // of radius 1. Each side is then 2·sin(π/10), about 0.618; the modulo also measures the side
    // from the last vertex back to the first.
    const auto regular = vertices(KesCGPathForStarInRect(cg::Rect(0, 0, 2, 2), 5, 1));
    for (std::size_t i = 0; i < regular.size(); ++i)
        EXPECT_NEAR(KesPoint2DDistance(regular[i], regular[(i + 1) % 10]), 2 * std::sin(M_PI / 10), 1e-12);

    const auto hexagon = vertices(KesCGPathForPolygonInRect(cg::Rect(0, 0, 2, 2), 6));
    ASSERT_EQ(hexagon.size(), 6u);
    EXPECT_TRUE(kesNear<KesPoint2D>(hexagon[0], {1, 0}));
    // The second vertex is 60° on from the top, at 150°: about (0.134, 0.5).
    EXPECT_TRUE(kesNear<KesPoint2D>(hexagon[1], {1 + std::cos(M_PI / 2 + M_PI / 3), 1 - std::sin(M_PI / 2 + M_PI / 3)}));
    EXPECT_KES_ASSERTION(KesCGPathForStarInRect(rect, 2, 0.5), "Star must have more than 2 sides");
    EXPECT_KES_ASSERTION(KesCGPathForPolygonInRect(rect, 2), "numberOfSides > 2");
}

TEST(KesShapePaths, OvalsArcsAndSlices)
{
    const cg::Rect rect(0, 0, 40, 20);
    struct Row { double start, end; };
    // A whole turn in either direction, equal angles and nearly equal angles all give the closed
    // ellipse. It has six elements, one more than the open turn checked further down.
    for (const Row &r : {Row{0, 2 * M_PI}, Row{1, 1}, Row{0.5, 0.50001}, Row{-2 * M_PI, 0}}) {
        const cg::PathRef full = KesCGPathForOvalInRect(rect, r.start, r.end, false);
        EXPECT_EQ(full->elementCount(), 6u) << r.start << " " << r.end;
        EXPECT_TRUE(kesNear(full->pathBoundingBox(), cg::Rect(0, 0, 40, 20)));
    }
    const cg::PathRef arc = KesCGPathForOvalInRect(rect, 0, M_PI / 2, false);
    EXPECT_EQ(count(arc, PathElementType::CloseSubpath), 0);
    // The end points must satisfy the equation of the ellipse with centre (20, 10) and radii 20
    // and 10.
    for (const KesPoint2D p : vertices(arc)) EXPECT_NEAR(std::pow((p.x - 20) / 20, 2) + std::pow((p.y - 10) / 10, 2), 1, 1e-12);
    // Angles are taken with y growing downwards in the list of rect coordinates, unlike the
    // star's: 0 is the right end (40, 10), and π/2 is (20, 20), where y is largest.
    EXPECT_TRUE(kesNear<KesPoint2D>(vertices(arc).front(), {40, 10}));
    EXPECT_TRUE(kesNear<KesPoint2D>(vertices(arc).back(), {20, 20}));
    const cg::PathRef slice = KesCGPathForOvalInRect(rect, 0, M_PI / 2, true);
    ASSERT_GE(slice->elementCount(), 3u);
    const auto &e = slice->elements();
    // A slice ends with a line to the centre, and the close then supplies the other straight edge.
    EXPECT_EQ(e[e.size() - 2].type, PathElementType::AddLineToPoint);
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(e[e.size() - 2].points[0]), {20, 10}));
    EXPECT_EQ(e.back().type, PathElementType::CloseSubpath);
    // −π and π reduce to different angles: a whole open turn, not the closed ellipse.
    EXPECT_EQ(KesCGPathForOvalInRect(rect, -M_PI, M_PI, false)->elementCount(), 5u);
    // An oval without width stays on its centre line instead of turning into NaN.
    const cg::PathRef thin = KesCGPathForOvalInRect(cg::Rect(5, 0, 0, 10), 0, M_PI, false);
    EXPECT_TRUE(KesCGPathHasOnlyRealValues(thin));
    // Angles 0 to π cover the half with the larger y, from the centre at 5 to 10, and the width
    // stays 0.
    EXPECT_TRUE(kesNear(thin->pathBoundingBox(), cg::Rect(5, 5, 0, 5)));
}

TEST(KesShapePaths, ContinuousCornerRoundedRectangle)
{
    const cg::Rect rect(10, 20, 100, 60);
    // No radii: four line-tos around the rectangle from the origin corner.
    const cg::PathRef square = KesCGPathForContinuousRoundRect(rect, 0, 0, 0, 0);
    ASSERT_EQ(square->elementCount(), 6u);
    const auto v = vertices(square);
    // The fourth line returns to the origin corner explicitly, which is why that point appears
    // twice.
    const KesPoint2D expected[] = {{10, 20}, {110, 20}, {110, 80}, {10, 80}, {10, 20}};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(kesNear<KesPoint2D>(v[i], {expected[i].x, expected[i].y}));
    EXPECT_EQ(count(square, PathElementType::AddLineToPoint), 4);

    // A pill: circular quarter arcs (smoothing 0), every curve point on a circle of radius 30.
    const cg::PathRef pill = KesCGPathForContinuousRoundRect(rect, 30, 30, 30, 30);
    EXPECT_TRUE(kesNear(pill->pathBoundingBox(), cg::Rect(10, 20, 100, 60)));
    // The centres lie 30 in from the edges: x is 10 + 30 and 110 − 30, y is 20 + 30. Each curve's
    // end point is measured against the nearer of the two.
    const KesPoint2D centers[2] = {{40, 50}, {80, 50}};
    for (const auto &el : pill->elements()) {
        if (el.type != PathElementType::AddCurveToPoint) continue;
        const KesPoint2D p = KesPoint2DFromCGPoint(el.points[2]);
        const double d = std::min(KesPoint2DDistance(p, centers[0]), KesPoint2DDistance(p, centers[1]));
        EXPECT_NEAR(d, 30, 1e-9);
    }
    // Too large a radius is clamped to half the shorter side.
    EXPECT_TRUE(KesCGPathForContinuousRoundRect(rect, 500, 30, 30, 30)->isEqual(*pill));

    // A quarter of the shorter side: smoothing 0.6, the straight runs stop 1.6·r before each corner.
    const cg::PathRef smooth = KesCGPathForContinuousRoundRect(rect, 15, 15, 15, 15);
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(smooth->elements()[0].points[0]), {10 + 24, 20}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(smooth->elements()[1].points[0]), {110 - 24, 20}));
    EXPECT_TRUE(kesNear(smooth->pathBoundingBox(), cg::Rect(10, 20, 100, 60)));
    // Tangent-continuous all the way round, every corner the same shape.
    for (const cg::PathRef &p : {pill, smooth}) {
        const auto ps = pieces(p);
        // The directions are unit vectors, so their dot product is 1 when a piece leaves as the
        // next one enters. The tolerance of 1e-3 permits a bend of about 2.6°.
        for (std::size_t i = 0; i + 1 < ps.size(); ++i) EXPECT_NEAR(KesVector2DDotProduct(ps[i].out, ps[i + 1].in), 1, 1e-3) << i;
    }
    // Mixed radii: the corner with radius 0 is a sharp vertex, the others stay inside the rectangle.
    const cg::PathRef mixed = KesCGPathForContinuousRoundRect(rect, 5, 12, 0, 27);
    EXPECT_TRUE(kesNear(mixed->pathBoundingBox(), cg::Rect(10, 20, 100, 60)));
    EXPECT_TRUE(KesCGPathPassesThroughPoint(mixed, {110, 80}));
    EXPECT_FALSE(KesCGPathPassesThroughPoint(mixed, {10, 20}));

    // Negative sizes mirror the positive outline; radii stay at their rect points.
    const cg::PathRef negative = KesCGPathForContinuousRoundRect(cg::Rect(110, 20, -100, 60), 0, 30, 30, 30);
    EXPECT_TRUE(kesNear(negative->pathBoundingBox(), cg::Rect(10, 20, 100, 60)));
    EXPECT_TRUE(KesCGPathPassesThroughPoint(negative, {110, 20})); // rect point (−1, −1) is sharp
    EXPECT_FALSE(KesCGPathPassesThroughPoint(negative, {10, 20}));
    // No area: the degenerate rectangle, without NaN.
    const cg::PathRef flat = KesCGPathForContinuousRoundRect(cg::Rect(0, 0, 10, 0), 3, 3, 3, 3);
    EXPECT_TRUE(KesCGPathHasOnlyRealValues(flat));
    EXPECT_TRUE(kesNear(flat->boundingBox(), cg::Rect(0, 0, 10, 0)));
}

TEST(KesShapePaths, CornerAndRepeatedLineTos)
{
    cg::MutablePath m;
    // The caller keeps the current point, and the corner function both reads and updates it. It
    // has to match the end of the path, because the function decides from it whether there is an
    // edge to draw.
    KesPoint2D current = {0, 0};
    m.moveTo(cg::Point(0, 0));
    KesCGPathAddContinuousCorner(m, &current, {0, 0}, 0, 0, -90); // at the corner already: nothing
    EXPECT_EQ(m.elements().size(), 1u);
    // A radius of 0 gives just a line to the corner, which brings the path to two elements and
    // moves the current point along.
    KesCGPathAddContinuousCorner(m, &current, {5, 0}, 0, 0, -90);
    EXPECT_TRUE(kesNear<KesPoint2D>(current, {5, 0}));
    KesCGPathAddContinuousCorner(m, &current, {5, 0}, 2, 0.3, -90); // no incoming edge: nothing
    EXPECT_EQ(m.elements().size(), 2u);

    cg::MutablePath r;
    r.moveTo(cg::Point(1, 1));
    r.lineTo(cg::Point(1, 1)); // repeats the move-to: dropped
    r.lineTo(cg::Point(2, 1));
    r.lineTo(cg::Point(2.00001, 1)); // repeated: dropped
    r.closeSubpath();
    r.lineTo(cg::Point(0, 0)); // first after a close: kept
    const cg::PathRef path = r.copy();
    const cg::PathRef cleaned = KesCGPathRemovingRepeatedLineTos(path);
    // What remains is the move, the line to (2, 1), the close and the line after it.
    EXPECT_EQ(cleaned->elementCount(), 4u);
    EXPECT_EQ(cleaned->elements()[3].type, PathElementType::AddLineToPoint);
    // With nothing left to drop, the same path object is answered instead of a copy.
    const cg::PathRef clean = KesCGPathRemovingRepeatedLineTos(cleaned);
    EXPECT_EQ(clean.get(), cleaned.get());
}

TEST(KesShapePaths, Arrows)
{
    // The curve ends at (10, 10) and its last control point is (10, 5), so the arrow points along
    // increasing y.
    cg::MutablePath m;
    m.moveTo(cg::Point(0, 0));
    m.curveTo(cg::Point(5, 5), cg::Point(10, 5), cg::Point(10, 10));
    KesCGPathAddArrow(m, M_PI / 4, 2);
    const auto &e = m.elements();
    // The arrow adds three elements to the move and the curve: a move to the end of one stroke, a
    // line to the tip and a line to the end of the other.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[2].type, PathElementType::MoveToPoint);
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(e[3].points[0]), {10, 10}));
    // The two strokes lean back along the direction from the last control point (straight down) by ±45°.
    const KesPoint2D a = KesPoint2DFromCGPoint(e[2].points[0]), b = KesPoint2DFromCGPoint(e[4].points[0]);
    // A stroke of length 2 at 45° reaches √2 sideways and √2 back from the tip.
    EXPECT_TRUE(kesNear<KesPoint2D>(a, {10 + std::sqrt(2), 10 - std::sqrt(2)}));
    EXPECT_TRUE(kesNear<KesPoint2D>(b, {10 - std::sqrt(2), 10 - std::sqrt(2)}));

    cg::MutablePath lonely;
    lonely.moveTo(cg::Point(3, 3));
    lonely.lineTo(cg::Point(3, 3));
    // The only line has no length, so there is no direction to aim along and the path keeps its
    // two elements.
    KesCGPathAddArrow(lonely, 0.5, 2);
    EXPECT_EQ(lonely.elements().size(), 2u);
    cg::MutablePath quad;
    quad.moveTo(cg::Point(0, 0));
    quad.quadTo(cg::Point(1, 1), cg::Point(2, 0));
    EXPECT_KES_ASSERTION(KesCGPathAddArrow(quad, 0.5, 2), "QuadCurve not implemented");

    cg::MutablePath outline;
    // The shaft is 2 wide, so it starts at x = −1 and 1. The head is 6 wide and 3 long, so its
    // base reaches x = −3 at y = 10 − 3 = 7, and its tip is the end point.
    KesCGPathAddArrowBetweenPoints(outline, {0, 0}, {0, 10}, 2, 6, 3);
    const auto v = vertices(outline.copy());
    ASSERT_EQ(v.size(), 7u);
    EXPECT_TRUE(kesNear<KesPoint2D>(v[0], {-1, 0}));
    EXPECT_TRUE(kesNear<KesPoint2D>(v[2], {-3, 7}));
    EXPECT_TRUE(kesNear<KesPoint2D>(v[3], {0, 10}));
    EXPECT_TRUE(kesNear<KesPoint2D>(v[6], {1, 0}));
    cg::MutablePath none;
    // Coinciding points define no direction, so nothing is added, not even a move.
    KesCGPathAddArrowBetweenPoints(none, {1, 1}, {1, 1}, 2, 6, 3);
    EXPECT_TRUE(none.isEmpty());
}

TEST(KesShapePaths, ElementAdders)
{
    cg::MutablePath m = KesCGPathMakeMutable();
    KesCGPathMoveToPoint(m, {1, 1});
    // Both control vectors are zero or as good as zero, so a plain line is enough.
    KesCGPathAddCurveOrLineToPoint(m, {0, 0.00001}, {0, 0}, {5, 1});
    EXPECT_EQ(m.elements().back().type, PathElementType::AddLineToPoint);
    // The control vectors are relative to their own ends: (5, 1) + (1, 2) gives (6, 3), and (9, 9)
    // + (−1, 0) gives (8, 9).
    KesCGPathAddCurveOrLineToPoint(m, {1, 2}, {-1, 0}, {9, 9});
    const auto &c = m.elements().back();
    EXPECT_EQ(c.type, PathElementType::AddCurveToPoint);
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(c.points[0]), {6, 3}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(c.points[1]), {8, 9}));
}

TEST(KesRectHelpers, SpansFillAndContentModes)
{
    // A negative width is put in order first: from 10 to 10 − 4, so the span runs from 6 to 10.
    const KesSpan x = KesCGRectGetSpan(cg::Rect(10, 0, -4, 2), KesAxis_X);
    EXPECT_EQ(x.min, 6);
    EXPECT_EQ(x.max, 10);
    EXPECT_EQ(KesCGRectGetSpan(cg::Rect(10, 0, -4, 2), KesAxis_Y).max, 2);
    EXPECT_KES_ASSERTION(KesCGRectGetSpan(cg::Rect(0, 0, 1, 1), static_cast<KesAxis>(3)), "axis == KesAxis_X");
    // Filling takes the larger of the two scales and centres the result. For 200 × 100 these are
    // 0.5 and 1, so the size stays and 50 hangs over on each side. For 50 × 100 they are 2 and 1,
    // giving 100 × 200; the rect's own origin plays no part.
    EXPECT_TRUE(kesNear(KesCGRectAspectFill(cg::Rect(0, 0, 200, 100), cg::Rect(0, 0, 100, 100)), cg::Rect(-50, 0, 200, 100)));
    EXPECT_TRUE(kesNear(KesCGRectAspectFill(cg::Rect(7, 7, 50, 100), cg::Rect(0, 0, 100, 100)), cg::Rect(0, -50, 100, 200)));
    struct Row { long mode; double x, y, w, h; };
    // Mode 0 fits the whole rect inside at scale 0.5 and centres it, so y is (100 − 50) / 2 = 25.
    // Mode 2 stretches it to the bounds, and modes 1 and 3 both fill them.
    const Row rows[] = {{0, 0, 25, 100, 50}, {1, -50, 0, 200, 100}, {2, 0, 0, 100, 100}, {3, -50, 0, 200, 100}};
    for (const Row &r : rows) EXPECT_TRUE(kesNear(KesCGRectApplyContentMode(cg::Rect(0, 0, 200, 100), cg::Rect(0, 0, 100, 100), r.mode), cg::Rect(r.x, r.y, r.w, r.h)));
    // Bounds without a size leave the rect unchanged, and a negative width gives the same result
    // as its positive counterpart.
    EXPECT_TRUE(kesNear(KesCGRectApplyContentMode(cg::Rect(1, 2, 3, 4), cg::Rect::zero(), 0), cg::Rect(1, 2, 3, 4)));
    EXPECT_TRUE(kesNear(KesCGRectApplyContentMode(cg::Rect(0, 0, -200, 100), cg::Rect(0, 0, 100, 100), 0), cg::Rect(0, 25, 100, 50)));
    EXPECT_TRUE(kesNear(KesCGRectWithSizeAndCenter(cg::Size(4, 2), cg::Point(10, 10)), cg::Rect(8, 9, 4, 2)));
    EXPECT_TRUE(kesNear(KesCGRectWithSize(3, 4), cg::Rect(0, 0, 3, 4)));
}
