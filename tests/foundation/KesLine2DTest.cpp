/*
 * Checks lines given by two points: how they are made, measured, projected, intersected and
 * clipped, and how they meet circles. The same pair of points is read as a segment by some
 * functions and as an endless line by others, so many cases run one input through both kinds and
 * expect different answers. Where no answer exists, the functions checked here mostly hand back a
 * bad point or line, which the tests recognise with KesPoint2DIsBad and KesLine2DIsBad; a few
 * raise an assertion or write a log line instead. The tests share no state and can run in any
 * order.
 */
#include "foundation/KesLine2D.h"

#include <QtCore/QStringList>

#include "KesLogCapture.h"
#include "KesTestNear.h"
#include "KesTestSupport.h"

namespace {
// Fills in the two points directly rather than through KesLine2DMake, which asserts on equal
// points. The zero-length lines used further down, such as L(3, 3, 3, 3), can be built only
// because of this.
KesLine2D L(double ax, double ay, double bx, double by) { return {{ax, ay}, {bx, by}}; }
} // namespace

// Equality of points has a tolerance: x differs by just 0.00005 here, and the points still count
// as equal. KesLine2DMake asserts on such a pair, while KesLine2DMakeOrBad reports it through its
// result.
TEST(KesLine2D, MakingLines)
{
    EXPECT_KES_ASSERTION(KesLine2DMake({1, 1}, {1.00005, 1}), "Points A and B of KesLine2D should not be equal: 1, 1");
    EXPECT_KES_ASSERTION(KesLine2DMake({1, 1}, {1, 1}), "!KesPoint2DEqual(a, b)");
    EXPECT_TRUE(KesLine2DIsBad(KesLine2DMakeOrBad({1, 1}, {1.00005, 1})));
    EXPECT_FALSE(KesLine2DIsBad(KesLine2DMakeOrBad({1, 1}, {2, 1})));
    // The bisector starts at the midpoint (1, 0). Its second point adds the original vector (2, 0)
    // turned by 90 degrees, (0, 2), which gives (1, 2), so the bisector is as long as the line it
    // divides.
    const KesLine2D bisector = KesLine2DPerpendicularBisector({0, 0}, {2, 0});
    EXPECT_TRUE(kesNear<KesPoint2D>(bisector.a, {1, 0}));
    EXPECT_TRUE(kesNear<KesPoint2D>(bisector.b, {1, 2}));
    // The angle is in degrees and the second point lies one unit away: 90 degrees from (1, 1)
    // leads to (1, 2).
    EXPECT_TRUE(kesNear<KesPoint2D>(KesLine2DMakeWithAngle({1, 1}, 90).b, {1, 2}));
    // A rectangle of zero size still gives its edges a direction.
    const KesLine2D edge = KesLine2DRectMinXEdge(cg::Rect(5, 5, 0, 0));
    EXPECT_TRUE(kesNear<KesPoint2D>(edge.a, {5, 5}));
    EXPECT_TRUE(kesNear<KesPoint2D>(edge.b, {5, 7}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesLine2DRectHorizontalCenterLine(cg::Rect(0, 0, 10, 4)).a, {0, 2}));
    // Far out, where a scene's whole side is lost in rounding, every edge and
    // centre line still has two points, in the edge's direction.
    for (const double far : {3.4e38, -3.4e38, 1e300}) {
        SCOPED_TRACE(far);
        // At these magnitudes neighbouring doubles are much further apart than 480, so far + 320
        // and far + 480 round back to far. End points taken straight from the rectangle's corners
        // would coincide.
        const cg::Rect scene(far, far, 320, 480);
        for (const KesLine2D line : {KesLine2DRectMinXEdge(scene), KesLine2DRectMaxXEdge(scene), KesLine2DRectMinYEdge(scene),
                                     KesLine2DRectMaxYEdge(scene), KesLine2DRectVerticalCenterLine(scene), KesLine2DRectHorizontalCenterLine(scene)})
            EXPECT_FALSE(KesPoint2DEqual(line.a, line.b));
        const KesLine2D top = KesLine2DRectMinYEdge(scene);
        EXPECT_GT(top.b.x, top.a.x);
        EXPECT_EQ(top.b.y, top.a.y);
    }
    // The two amounts belong to the start and the end: the start moves 1 forward to (1, 0) and the
    // end moves 2 back to (8, 0).
    const KesLine2D inset = KesLine2DInset(L(0, 0, 10, 0), 1, 2);
    EXPECT_TRUE(kesNear<KesPoint2D>(inset.a, {1, 0}));
    EXPECT_TRUE(kesNear<KesPoint2D>(inset.b, {8, 0}));
    EXPECT_TRUE(KesLine2DIsBad(KesLine2DShortenedSymmetrically(L(0, 0, 10, 0), 5)));
    const KesLine2D middle = KesLine2DShortenedSymmetrically(L(0, 0, 10, 0), 2);
    EXPECT_TRUE(kesNear<KesPoint2D>(middle.a, {2, 0}));
    EXPECT_TRUE(kesNear<KesPoint2D>(middle.b, {8, 0}));
    EXPECT_EQ(NSStringFromKesLine2D(L(0, 0, 1, 2)), QStringLiteral("[[0, 0] -- [1, 2]]"));
    EXPECT_TRUE(KesLine2DEqual(L(0, 0, 1, 2), L(0.00001, 0, 1, 2)));
    // Direction is part of equality: the same two points in reverse order make a different line.
    EXPECT_FALSE(KesLine2DEqual(L(0, 0, 1, 2), L(1, 2, 0, 0)));
}

// Contrasts the segment functions, which stop at the end points, with the line functions, which
// run past them.
TEST(KesLine2D, ProjectionsAndDistances)
{
    const KesLine2D seg = L(0, 0, 10, 0);
    struct Row { KesPoint2D p; KesPoint2D onSegment; KesPoint2D onLine; double segmentDistance; };
    // The points lie before, beside and beyond the segment. For (12, -1) the projection on the
    // endless line is (12, 0), past the end at x = 10, so the closest point on the segment is (10,
    // 0) and the distance is hypot(2, 1), not 1.
    const Row rows[] = {
        {{-5, 3}, {0, 0}, {-5, 0}, std::hypot(5, 3)},
        {{5, 3}, {5, 0}, {5, 0}, 3},
        {{12, -1}, {10, 0}, {12, 0}, std::hypot(2, 1)},
    };
    for (const Row &r : rows) {
        EXPECT_TRUE(kesNear<KesPoint2D>(KesLine2DClosestPointOnSegment(seg, r.p), {r.onSegment.x, r.onSegment.y}));
        EXPECT_TRUE(kesNear<KesPoint2D>(KesLine2DProjectPoint(seg, r.p), {r.onLine.x, r.onLine.y}));
        EXPECT_NEAR(KesLine2DSegmentDistanceToPoint(seg, r.p), r.segmentDistance, 1e-12);
    }
    // A zero-length segment projects onto its point instead of failing.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesLine2DClosestPointOnSegment(L(3, 3, 3, 3), {5, 5}), {3, 3}));
    // The endless line needs a direction, which two equal points cannot give, so here the answer
    // is a bad point.
    EXPECT_TRUE(KesPoint2DIsBad(KesLine2DProjectPoint(L(3, 3, 3, 3), {5, 5})));
    // x = 20 is far beyond the segment's end, which matters only to the segment version. The
    // offset of 0.00005 is within the tolerance for lying on the line.
    EXPECT_TRUE(KesLine2DContainsPoint({20, 0.00005}, seg));
    EXPECT_FALSE(KesLine2DSegmentContainsPoint({20, 0}, seg));
    // Reflection in the diagonal y = x swaps the coordinates.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DReflectedInLine({1, 2}, L(0, 0, 1, 1)), {2, 1}));
    // The sign follows the direction from a to b: along +x, a point with greater y is on side 1
    // and one with smaller y on side -1. A point as near as 0.000001 counts as on the line and
    // gives 0.
    EXPECT_EQ(KesLine2DSideOfPoint(seg, {3, 1}), 1);
    EXPECT_EQ(KesLine2DSideOfPoint(seg, {3, -1}), -1);
    EXPECT_EQ(KesLine2DSideOfPoint(seg, {3, 0.000001}), 0);
    // The second line leans by 0.00001 over a height of 3, which is still parallel within the
    // tolerance. Length and position play no part.
    EXPECT_TRUE(KesLine2DIsParallelToLine(L(0, 0, 0, 1), L(5, 0, 5.00001, 3)));
    EXPECT_TRUE(KesLine2DIsParallelToLine(L(0, 0, 1, 1), L(5, 0, 6, 1)));
    EXPECT_FALSE(KesLine2DIsParallelToLine(L(0, 0, 1, 1), L(0, 0, 0, 1)));
}

// With true as the first argument, a vertical or horizontal line gets bounds that are endless
// along its direction and have no thickness across it. A slanted line gets the box around its two
// points with either value of the flag.
TEST(KesLine2D, Bounds)
{
    const cg::Rect v = KesLine2DGetBounds(true, L(3, 0, 3, 1));
    EXPECT_EQ(v.origin.x, 3);
    EXPECT_EQ(v.origin.y, -INFINITY);
    EXPECT_EQ(v.size.width, 0);
    EXPECT_EQ(v.size.height, INFINITY);
    const cg::Rect h = KesLine2DGetBounds(true, L(0, 2, 1, 2));
    EXPECT_EQ(h.origin.x, -INFINITY);
    EXPECT_EQ(h.size.height, 0);
    // The points come in descending order, yet the origin is the smaller corner (1, 2) and the
    // size (2, 3) is positive.
    EXPECT_TRUE(kesNear(KesLine2DGetBounds(false, L(3, 5, 1, 2)), cg::Rect(1, 2, 2, 3)));
    EXPECT_TRUE(kesNear(KesLine2DGetBounds(true, L(3, 5, 1, 2)), cg::Rect(1, 2, 2, 3)));
    // The centre is 5 away from all four edges, and the tie goes to the edge of greatest x. At (5,
    // 1) the edge y = 0 is nearest, at a distance of 1.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCGRectClosestPointOnEdges({5, 5}, cg::Rect(0, 0, 10, 10)), {10, 5}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCGRectClosestPointOnEdges({5, 1}, cg::Rect(0, 0, 10, 10)), {5, 0}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCGRectClosestPointOnEdges({5, 5}, cg::Rect(1, 1, 0, 0)), {1, 1}));
}

TEST(KesLine2D, Intersections)
{
    // Neither segment reaches (5, 0); the answer comes from extending both lines.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesLine2DIntersection(L(0, 0, 1, 0), L(5, 1, 5, 2)), {5, 0}));
    EXPECT_TRUE(KesPoint2DIsBad(KesLine2DIntersection(L(0, 0, 1, 0), L(0, 1, 1, 1))));
    EXPECT_TRUE(KesPoint2DIsBad(KesLine2DIntersection(L(0, 0, 1, 0), L(2, 0, 3, 0)))); // coinciding
    // The parameter counts lengths of the first line from its start. That line is 1 long and the
    // crossing is at x = 5, so the parameter is 5; parallel lines have none and give NaN.
    EXPECT_NEAR(KesLine2DIntersectionParameter(L(0, 0, 1, 0), L(5, 1, 5, 2)), 5, 1e-12);
    EXPECT_TRUE(std::isnan(KesLine2DIntersectionParameter(L(0, 0, 1, 0), L(0, 1, 1, 1))));
    EXPECT_TRUE(KesPoint2DIsBad(KesLine2DSegmentIntersection(L(0, 0, 1, 0), L(5, 1, 5, 2))));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesLine2DSegmentIntersection(L(0, 0, 10, 0), L(5, -1, 5, 2)), {5, 0}));
    // The first argument is treated as endless and the second as a segment. The crossing at x = 5
    // is beyond the first line's points but within y = -1 to 2 of the second; with y from 1 to 2
    // it is lost.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesLine2DIntersectionWithSegment(L(0, 0, 1, 0), L(5, -1, 5, 2)), {5, 0}));
    EXPECT_TRUE(KesPoint2DIsBad(KesLine2DIntersectionWithSegment(L(0, 0, 1, 0), L(5, 1, 5, 2))));

    // In the crosses column a is the segment and b the endless line, so swapping the arguments can
    // change the answer.
    struct Row { KesLine2D a, b; bool segments, crosses; };
    const Row rows[] = {
        {L(0, 0, 1, 0), L(1, 0, 2, 5), true, true},     // touching at an end point
        {L(0, 0, 2, 0), L(1, 0, 3, 0), false, false},   // collinear overlap counts as parallel
        {L(0, 0, 1, 0), L(2, -1, 2, 1), false, false},  // the segment stops short
        {L(0, 0, 1, 0), L(0.5, 1, 0.5, 2), false, true}, // crosses the other line only
    };
    for (const Row &r : rows) {
        EXPECT_EQ(KesLine2DSegmentsIntersect(r.a, r.b), r.segments);
        EXPECT_EQ(KesLine2DSegmentCrossesLine(r.a, r.b), r.crosses);
    }
}

// The line is clipped as an endless one, and the two ends of the part inside the rectangle are
// written to p1 and p2 in the line's own direction.
TEST(KesLine2D, ClippingToRectangle)
{
    KesPoint2D p1, p2;
    KesLine2DClipToRect(&p1, &p2, cg::Rect(0, 0, 10, 10), L(0, 0, 10, 10));
    EXPECT_TRUE(kesNear<KesPoint2D>(p1, {0, 0}));
    EXPECT_TRUE(kesNear<KesPoint2D>(p2, {10, 10}));
    // The given points only reach the left edge at (0, 5), but the extended line runs on to (10,
    // 5).
    KesLine2DClipToRect(&p1, &p2, cg::Rect(0, 0, 10, 10), L(-5, 5, 0, 5));
    EXPECT_TRUE(kesNear<KesPoint2D>(p1, {0, 5}));
    EXPECT_TRUE(kesNear<KesPoint2D>(p2, {10, 5}));
    // Touching the rectangle at (0, 0) alone leaves no stretch inside. Both outputs are
    // overwritten with bad points, so results of the previous call do not linger.
    KesLine2DClipToRect(&p1, &p2, cg::Rect(0, 0, 10, 10), L(-1, 1, 1, -1)); // only the corner
    EXPECT_TRUE(KesPoint2DIsBad(p1) && KesPoint2DIsBad(p2));
    KesLine2DClipToRect(&p1, &p2, cg::Rect(0, 0, 10, 10), L(20, 0, 20, 1)); // misses
    EXPECT_TRUE(KesPoint2DIsBad(p1) && KesPoint2DIsBad(p2));
    KesLine2DClipToRect(&p1, &p2, cg::Rect(0, 0, 10, 10), L(3, 3, 3, 3)); // degenerate line
    EXPECT_TRUE(KesPoint2DIsBad(p1) && KesPoint2DIsBad(p2));
}

TEST(KesLine2D, CirclesAndLines)
{
    const KesCircle2D c = KesCircle2DMake(0, 0, 5);
    KesPoint2D p1, p2;
    // True treats the line as endless and false as a segment. The crossing further along the
    // line's direction is written first, hence (5, 0) before (-5, 0).
    KesLine2DIntersectionsWithCircle(true, &p1, &p2, L(-10, 0, 10, 0), c);
    EXPECT_TRUE(kesNear<KesPoint2D>(p1, {5, 0}));
    EXPECT_TRUE(kesNear<KesPoint2D>(p2, {-5, 0}));
    // The segment starts at the centre and leaves the circle once, so the second output is bad.
    KesLine2DIntersectionsWithCircle(false, &p1, &p2, L(0, 0, 10, 0), c);
    EXPECT_TRUE(kesNear<KesPoint2D>(p1, {5, 0}));
    EXPECT_TRUE(KesPoint2DIsBad(p2));
    // A tangent has one point in common with the circle, and both outputs receive it. At y = 6 the
    // line misses the radius of 5.
    KesLine2DIntersectionsWithCircle(true, &p1, &p2, L(-10, 5, 10, 5), c);
    EXPECT_TRUE(kesNear<KesPoint2D>(p1, {0, 5}));
    EXPECT_TRUE(kesNear<KesPoint2D>(p2, {0, 5}));
    KesLine2DIntersectionsWithCircle(true, &p1, &p2, L(-10, 6, 10, 6), c);
    EXPECT_TRUE(KesPoint2DIsBad(p1) && KesPoint2DIsBad(p2));
    KesLine2DIntersectionsWithCircle(true, &p1, &p2, L(1, 1, 1, 1), c); // zero-length line
    EXPECT_TRUE(KesPoint2DIsBad(p1) && KesPoint2DIsBad(p2));

    // Equal radii put the common chord halfway between the centres, at x = 4, and its half length
    // is sqrt(25 - 16) = 3.
    KesCircle2DIntersections(&p1, &p2, c, KesCircle2DMake(8, 0, 5));
    EXPECT_TRUE(kesNear<KesPoint2D>(p1, {4, 3}));
    EXPECT_TRUE(kesNear<KesPoint2D>(p2, {4, -3}));
    // Identical circles share all their points, so there is no pair to choose and both outputs are
    // bad.
    KesCircle2DIntersections(&p1, &p2, c, c);
    EXPECT_TRUE(KesPoint2DIsBad(p1) && KesPoint2DIsBad(p2));
    KesCircle2DIntersections(&p1, &p2, c, KesCircle2DMake(0, 0, 2)); // one inside the other
    EXPECT_TRUE(KesPoint2DIsBad(p1) && KesPoint2DIsBad(p2));
    KesCircle2DIntersections(&p1, &p2, c, KesCircle2DMake(10, 0, 5)); // touching
    EXPECT_TRUE(kesNear<KesPoint2D>(p1, {5, 0}, 1e-6));
    EXPECT_TRUE(kesNear<KesPoint2D>(p2, {5, 0}, 1e-6));

    const KesCircle2D through = KesCircle2DThroughPoints({0, 5}, {5, 0}, {0, -5});
    EXPECT_TRUE(kesNear<KesPoint2D>(through.center, {0, 0}));
    EXPECT_NEAR(through.radius, 5, 1e-12);
    // Three points on one straight line have no circle through them, which shows as a bad centre.
    EXPECT_TRUE(KesPoint2DIsBad(KesCircle2DThroughPoints({0, 0}, {1, 1}, {2, 2}).center));
    // Points on the rim are not contained, so (5, 0) is outside by this test, while
    // KesCircle2DPassesThroughPoint accepts the rim with a tolerance.
    EXPECT_TRUE(KesCircle2DContainsPoint({4.9, 0}, c));
    EXPECT_FALSE(KesCircle2DContainsPoint({5, 0}, c));
    EXPECT_TRUE(KesCircle2DPassesThroughPoint({5.00001, 0}, c));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCircle2DClosestPointToPoint({0, 10}, c), {0, 5}));
    // The closest point lies in the direction from the centre to the given point. The centre
    // itself gives no direction, so this is an assertion and not a bad point.
    EXPECT_KES_ASSERTION(KesCircle2DClosestPointToPoint({0, 0}, c), "Cannot normalize vector of zero length.");
    EXPECT_TRUE(kesNear(KesCGRectFromCircle2D(KesCircle2DMake(10, 10, 2)), cg::Rect(8, 8, 4, 4)));
    EXPECT_EQ(KesCircle2DHash(c), KesHashCombine({KesPoint2DHash({0, 0}), KesHashForDouble(5)}));
}

TEST(KesLine2D, TangentsThroughPoint)
{
    const KesCircle2D c = KesCircle2DMake(0, 0, 5);
    KesPoint2D p1 = KesPoint2DBad, p2 = KesPoint2DBad;
    // With radius 5 and the point 10 from the centre, the tangents touch at x = 25 / 10 = 2.5, and
    // y is plus or minus sqrt(25 - 6.25), which equals 5 * sqrt(3) / 2.
    KesPoint2DIntersectionsOfCircleWithItsTangentsThroughPoint(&p1, &p2, {10, 0}, c);
    EXPECT_TRUE(kesNear<KesPoint2D>(p1, {2.5, 5 * std::sqrt(3) / 2}));
    EXPECT_TRUE(kesNear<KesPoint2D>(p2, {2.5, -5 * std::sqrt(3) / 2}));

    // The capture has to exist before the two calls whose messages it collects.
    const KesLogCapture capture;
    KesPoint2D q1 = {1, 1}, q2 = {2, 2};
    // No two tangents pass through a point inside the circle or on its rim. Both calls log one
    // line and leave the outputs as they were, so a caller must set them beforehand, as with
    // KesPoint2DBad above.
    KesPoint2DIntersectionsOfCircleWithItsTangentsThroughPoint(&q1, &q2, {3, 0}, c);
    KesPoint2DIntersectionsOfCircleWithItsTangentsThroughPoint(&q1, &q2, {5, 0}, c);
    EXPECT_TRUE(kesNear<KesPoint2D>(q1, {1, 1}));
    EXPECT_TRUE(kesNear<KesPoint2D>(q2, {2, 2}));
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(capture.lines.size(), 2);
    EXPECT_TRUE(capture.lines[0].contains(QStringLiteral("KesPoint2DIntersectionsOfCircleWithItsTangentsThroughPoint: Impossible")));
}
