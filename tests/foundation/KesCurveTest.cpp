/*
 * Checks the cubic curve functions against results reached another way: values worked out by hand,
 * dense sampling, long polylines and the polynomial a curve was made from. A curve is its start
 * point, two control points and its end point, while handles are offsets from the end they belong
 * to. The tests also pin down what happens on degenerate input, such as NaN coordinates, curves of
 * no length and lines of no length, and the order in which crossings are reported.
 */
#include "foundation/KesCurve.h"

#include "KesTestNear.h"
#include "KesTestSupport.h"

#include <random>

namespace {
// With the controls at the thirds both x and y equal the parameter, so the value at x is x and the
// slope is 1.
const KesCurve kLinear = {{0, 0}, {1.0 / 3, 1.0 / 3}, {2.0 / 3, 2.0 / 3}, {1, 1}};
const KesCurve kEaseInOut = {{0, 0}, {0.42, 0}, {0.58, 1}, {1, 1}};

// With the controls on the ends a point has covered 3t² - 2t³ of the way: at t = 0.25 that is
// 0.15625, not 0.25.
KesCurve straight(KesPoint2D a, KesPoint2D b) { return {a, a, b, b}; }

// Brute-force nearest parameter by dense sampling and golden refinement.
double sampledNearest(const KesCurve &c, KesPoint2D p)
{
    // A curve can have several local minima, so 2001 samples first find the right neighbourhood;
    // narrowing alone could settle in the wrong one.
    double bestT = 0, best = INFINITY;
    for (int i = 0; i <= 2000; ++i) {
        const double t = i / 2000.0;
        const double d = KesPoint2DDistanceSquared(p, KesCurveGetPointAtParameter(c, t));
        if (d < best) { best = d; bestT = t; }
    }
    // The bracket reaches one sample step to either side and is clamped so that the answer stays
    // on the curve. Each of the 100 rounds drops a third of it.
    double lo = std::max(0.0, bestT - 0.0005), hi = std::min(1.0, bestT + 0.0005);
    for (int i = 0; i < 100; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (KesPoint2DDistanceSquared(p, KesCurveGetPointAtParameter(c, m1)) < KesPoint2DDistanceSquared(p, KesCurveGetPointAtParameter(c, m2))) hi = m2;
        else lo = m1;
    }
    return (lo + hi) / 2;
}

struct PathPointStub {
    KesPoint2D p;
    KesVector2D in, out;
    KesPoint2D position() const { return p; }
    KesVector2D enteringHandle() const { return in; }
    KesVector2D exitingHandle() const { return out; }
};
} // namespace

TEST(KesCurve, MakingAndHandles)
{
    const KesCurve c = KesCurveMakeWithHandles({0, 0}, {1, 2}, {-1, 0}, {5, 5});
    EXPECT_TRUE(kesNear<KesPoint2D>(c.controlPoint1, {1, 2}));
    EXPECT_TRUE(kesNear<KesPoint2D>(c.controlPoint2, {4, 5}));
    // The {9, 9} handles point away from the segment between the two points; using either of them
    // would break the equality below.
    const KesCurve fromPoints = KesCurveFromPathPoints(PathPointStub{{0, 0}, {9, 9}, {1, 2}}, PathPointStub{{5, 5}, {-1, 0}, {9, 9}});
    EXPECT_TRUE(KesCurveEqual(c, fromPoints));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromVector2D(KesCurveGetEndHandle(c)), {-1, 0}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCurveReplacingStartHandle(c, {0, 3}).controlPoint1, {0, 3}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCurveReversed(c).controlPoint1, {4, 5}));
    // A NaN in the start point makes a curve bad, while one in the first control point does not.
    EXPECT_TRUE(KesCurveIsBad({{NAN, 0}, {0, 0}, {0, 0}, {1, 1}}));
    EXPECT_FALSE(KesCurveIsBad({{0, 0}, {NAN, 0}, {0, 0}, {1, 1}}));
    const cg::PathRef path = KesCurveCreateCGPath(c);
    ASSERT_EQ(path->elementCount(), 2u);
    EXPECT_EQ(path->elements()[1].type, cg::PathElementType::AddCurveToPoint);
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCurveFirstNonEqualPoint({0, 0}, {0, 0}, {0.42, 0}, {1, 1}), {0.42, 0}));
    EXPECT_KES_ASSERTION(KesCurveFirstNonEqualPoint({1, 1}, {1, 1}, {1, 1}, {1, 1}), "You provided 4 equal points.");
}

TEST(KesCurve, SplittingAndEvaluating)
{
    KesCurve a, b;
    // Halving by midpoints: the sides give (0, 0.5), (0.5, 1) and (1, 0.5), those give (0.25,
    // 0.75) and (0.75, 0.75), and those give (0.5, 0.75), which both halves share.
    KesCurveSplit({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0.5, &a, &b);
    EXPECT_TRUE(KesCurveEqual(a, {{0, 0}, {0, 0.5}, {0.25, 0.75}, {0.5, 0.75}}));
    EXPECT_TRUE(KesCurveEqual(b, {{0.5, 0.75}, {0.75, 0.75}, {1, 0.5}, {1, 0}}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCurveGetPointAtParameter({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0.5), {0.5, 0.75}));
}

TEST(KesCurve, TimingCurves)
{
    for (double x = 0; x <= 1.0001; x += 0.125) {
        EXPECT_NEAR(KesCurveValueAtX(kLinear, x), x, 1e-9);
        EXPECT_NEAR(KesCurveSlopeAtX(kLinear, x), 1, 1e-9);
    }
    EXPECT_NEAR(KesCurveValueAtX(kEaseInOut, 0.5), 0.5, 1e-9);
    EXPECT_NEAR(KesCurveSlopeAtX(kEaseInOut, 0), 0, 1e-12);
    EXPECT_NEAR(KesCurveSlopeAtX(kEaseInOut, 1), 0, 1e-12);
    // The first control lies on the start, so the derivative there is 0 in both x and y. The
    // expected slope is that towards the next distinct point, (1, 1).
    EXPECT_NEAR(KesCurveSlopeAtX({{0, 0}, {0, 0}, {1, 1}, {1, 1}}, 0), 1, 1e-12);
    // Ease-in-out is monotonic and reproduces y(t) at x(t).
    for (double t = 0.05; t < 1; t += 0.1) {
        const KesPoint2D p = KesCurveGetPointAtParameter(kEaseInOut, t);
        EXPECT_NEAR(KesCurveValueAtX(kEaseInOut, p.x), p.y, 1e-9);
    }
    // A timing curve whose ends share x has no value.
    EXPECT_TRUE(std::isnan(KesCurveValueAtX({{0, 0}, {0, 1}, {0, 1}, {0, 1}}, 0.5)));

    // Each axis is mapped from its start and end to 0 and 1: x = 20 gives (20 - 10) / 30 = 1/3. As
    // y falls from 100 to 0, the curve is flipped to rise.
    const KesCurve n = KesCurveNormalizedToUnitSquare({{10, 100}, {20, 100}, {30, 0}, {40, 0}});
    EXPECT_TRUE(KesCurveEqual(n, {{0, 0}, {1.0 / 3, 0}, {2.0 / 3, 1}, {1, 1}}));

    // Here y = 4.5t(1 - t) + t³, whose slope is zero at t ≈ 0.634, where the curve peaks at about
    // 1.3.
    const KesCurve overshoot = {{0, 0}, {0.3, 1.5}, {0.7, 1.5}, {1, 1}};
    const double t = KesCurveCriticalParameter(overshoot);
    EXPECT_TRUE(t > 0 && t < 1);
    const double e = 1e-4;
    EXPECT_GT(KesCurveGetPointAtParameter(overshoot, t).y, KesCurveGetPointAtParameter(overshoot, t - e).y);
    EXPECT_GT(KesCurveGetPointAtParameter(overshoot, t).y, KesCurveGetPointAtParameter(overshoot, t + e).y);
    EXPECT_EQ(KesCurveCriticalParameter(kLinear), 0);
    KesCurve first, second;
    EXPECT_TRUE(KesCurveSplitAtCriticalPoint(overshoot, &first, &second));
    EXPECT_NEAR(first.endPoint.y, KesCurveGetPointAtParameter(overshoot, t).y, 1e-12);
    EXPECT_FALSE(KesCurveSplitAtCriticalPoint(kLinear, &first, &second));
    // When there is no turning point both outputs receive the whole curve, so a caller can use
    // them without looking at the result.
    EXPECT_TRUE(KesCurveEqual(first, kLinear) && KesCurveEqual(second, kLinear));
}

TEST(KesCurve, PolynomialsAndVelocities)
{
    // y = x³ − 2x + 1 on [−1, 2]: the Bézier form follows the polynomial.
    const KesCurve c = KesCurveFromCubicPolynomial(1, 0, -2, 1, -1, 2);
    for (double t = 0; t <= 1; t += 0.1) {
        const KesPoint2D p = KesCurveGetPointAtParameter(c, t);
        EXPECT_NEAR(p.y, p.x * p.x * p.x - 2 * p.x + 1, 1e-9);
    }
    KesCurve a, b;
    // The arguments are start value and velocity, end value and velocity, and duration. The two
    // curves meet at half the duration, here at x = 0.5.
    KesCurveFromVelocities(&a, &b, 0, 0, 1, 0, 1);
    EXPECT_TRUE(kesNear<KesPoint2D>(a.endPoint, {0.5, 0.5}));
    EXPECT_TRUE(kesNear<KesPoint2D>(b.startPoint, {0.5, 0.5}));
    EXPECT_TRUE(kesNear<KesPoint2D>(b.endPoint, {1, 1}));
    // Accelerations 4 and −4: y = 2t² on the first half.
    EXPECT_NEAR(KesCurveValueAtX(a, 0.25), 2 * 0.25 * 0.25, 1e-9);
    EXPECT_NEAR(KesCurveSlopeAtX(b, 1), 0, 1e-9);
    KesCurveFromVelocities(&a, &b, 2, 3, -1, -4, 2);
    EXPECT_NEAR(KesCurveSlopeAtX(a, 0), 3, 1e-9);
    EXPECT_NEAR(b.endPoint.y, -1, 1e-9);
    EXPECT_NEAR(KesCurveSlopeAtX(b, 2), -4, 1e-9);
    // Velocity has to be continuous where the halves meet, at x = 1. Each curve covers only its
    // own half, so the slopes are taken just inside.
    EXPECT_NEAR(KesCurveSlopeAtX(a, 1 - 1e-7), KesCurveSlopeAtX(b, 1 + 1e-7), 1e-5);
}

TEST(KesCurve, LengthAndParameterAtLength)
{
    EXPECT_DOUBLE_EQ(KesCurveLength(straight({0, 0}, {3, 4})), 5);
    EXPECT_NEAR(KesCurveLength(kLinear), std::sqrt(2), 1e-12);
    // A quarter circle from cubics against its arc length.
    const double k = 0.5522847498307936;
    const KesCurve quarter = {{1, 0}, {1, k}, {k, 1}, {0, 1}};
    // The tolerance is relative, since a cubic can only approximate a circle.
    EXPECT_NEAR(KesCurveLength(quarter), M_PI / 2, 2e-4 * M_PI / 2);
    // Against a dense polyline of an arch.
    const KesCurve arch = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    double poly = 0;
    KesPoint2D prev = arch.startPoint;
    for (int i = 1; i <= 100000; ++i) {
        const KesPoint2D p = KesCurveGetPointAtParameter(arch, i / 100000.0);
        poly += KesPoint2DDistance(prev, p);
        prev = p;
    }
    EXPECT_NEAR(KesCurveLength(arch), poly, 1e-6);

    // The parameter is checked by cutting the curve there and measuring the first part. The null
    // argument shows that the second part is optional.
    const double t = KesCurveParameterAtLength(arch, 80);
    KesCurve head;
    KesCurveSplit(arch, t, &head, nullptr);
    EXPECT_NEAR(KesCurveLength(head), 80, 0.1);
    // A straight curve answers the parameter of the point at that distance (its
    // handles sit on the ends, so the parameter is not proportional to length).
    const KesCurve s = straight({0, 0}, {10, 0});
    // A quarter of the distance needs 3t² - 2t³ = 0.25, so t is about 0.326.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCurveGetPointAtParameter(s, KesCurveParameterAtLength(s, 2.5)), {2.5, 0}, 1e-9));
    EXPECT_TRUE(std::isnan(KesCurveParameterAtLength(straight({1, 1}, {1, 1}), 2)));
    // Lengths that are not finite end the search at once.
    const double inf = KesCurveParameterAtLength(arch, INFINITY);
    EXPECT_TRUE(inf >= 0 && inf <= 1);
    const double nan = KesCurveParameterAtLength({{0, 0}, {NAN, 1}, {1, 1}, {1, 0}}, 5);
    EXPECT_TRUE(nan >= 0 && nan <= 1);
}

TEST(KesCurve, NearestPointAgainstSampling)
{
    // The fixed seed repeats the same curves on each run, so a failure can be reproduced.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-50, 50);
    for (int n = 0; n < 200; ++n) {
        const KesCurve c = {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
        const KesPoint2D p = {coord(rng), coord(rng)};
        // Distances are compared, not parameters, because two far-apart parameters can be equally
        // near to the point.
        const double expected = KesPoint2DDistance(p, KesCurveGetPointAtParameter(c, sampledNearest(c, p)));
        EXPECT_NEAR(KesCurveDistanceToPoint(c, p), expected, 1e-6);
    }
    // Beyond the end of a straight curve: the end point.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCurveClosestPointToPoint(straight({0, 0}, {10, 0}), {15, 3}), {10, 0}));
    // Equally far from both ends of a symmetric arch, with no nearer root: the start wins.
    const KesCurve arch = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCurveClosestPointToPoint(arch, {5, -100}), {0, 0}));
    // Degenerate input answers without hanging.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCurveClosestPointToPoint(straight({2, 2}, {2, 2}), {5, 5}), {2, 2}));
    EXPECT_EQ(KesCurveParameterForPoint(arch, {NAN, 0}), 0);
}

TEST(KesCurve, HitTestAndTangent)
{
    const KesCurve s = straight({0, 0}, {10, 0});
    // The -1 values show that a miss leaves both outputs untouched.
    double t = -1, d = -1;
    EXPECT_FALSE(KesCurveHitTest(&t, &d, {5, 6}, 5, s));
    EXPECT_EQ(t, -1);
    EXPECT_EQ(d, -1);
    EXPECT_TRUE(KesCurveHitTest(&t, &d, {5, 4}, 5, s));
    EXPECT_NEAR(t, 0.5, 1e-9);
    EXPECT_NEAR(d, 4, 1e-9);
    // The curve runs towards positive x, yet the angle is 180 and not 0: it points against the
    // direction of travel.
    EXPECT_NEAR(KesCurveTangentAngleAtPoint(s, {5, 3}), 180, 1e-9);
    EXPECT_NEAR(KesCurveTangentAngleAtPoint({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {5, 20}), 180, 1e-6);
}

TEST(KesCurve, CrossingsWithLines)
{
    // A cubic can cross a line at most three times, unless it lies on it, so callers need room for
    // three points.
    KesPoint2D out[3];
    const KesCurve wave = {{0, -1}, {0, 3}, {1, -3}, {1, 1}};
    ASSERT_EQ(KesCurveIntersectionsWithLine(out, wave, {{0, 0}, {1, 0}}), 3);
    // Against this line y = 20t³ - 30t² + 12t - 1, with roots at 0.5 and 0.5 ± √0.15. They are
    // expected in the function's own order, which is not sorted by parameter.
    const double expected[3] = {0.887, 0.113, 0.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(out[i].y, 0, 1e-9);
        EXPECT_NEAR(KesCurveParameterForPoint(wave, out[i]), expected[i], 1e-3);
    }
    // Straight segments stored as cubics (evenly spaced controls: no cubic term) still cross.
    const KesCurve thirds = {{0, -1}, {1, 0}, {2, 1}, {3, 2}};
    ASSERT_EQ(KesCurveIntersectionsWithLine(out, thirds, {{0, 0}, {10, 0}}), 1);
    EXPECT_TRUE(kesNear<KesPoint2D>(out[0], {1, 0}));
    const KesCurve segment = straight({0, -5}, {0, 5});
    ASSERT_EQ(KesCurveIntersectionsWithLine(out, segment, {{-1, 1}, {1, 1}}), 1);
    EXPECT_TRUE(kesNear<KesPoint2D>(out[0], {0, 1}));
    // A line through the curve's chord where the cubic term nearly vanishes by rounding.
    const KesCurve rounded = {{0.1, 0.1}, {0.1 + 0.7 / 3, 0.1}, {0.1 + 1.4 / 3, 0.1}, {0.8, 0.1 + 1e-17}};
    EXPECT_EQ(KesCurveIntersectionsWithLine(out, rounded, {{0.5, -1}, {0.5, 1}}), 1);
    EXPECT_NEAR(out[0].x, 0.5, 1e-12);
    // A quadratic-like arch (no cubic term) gives its two crossings.
    const KesCurve quad = {{0, 0}, {1, 3}, {2, 3}, {3, 0}};
    EXPECT_EQ(KesCurveIntersectionsWithLine(out, quad, {{0, 1}, {1, 1}}), 2);
    // Here y = 9t(1 - t) and x = 3t, so y = 1 is met at t ≈ 0.873 and 0.127; the crossing with the
    // larger x comes first.
    EXPECT_GT(out[0].x, out[1].x);
    // A curve lying on the line, a zero-length line and NaN input report nothing.
    EXPECT_EQ(KesCurveIntersectionsWithLine(out, straight({0, 0}, {3, 0}), {{0, 0}, {1, 0}}), 0);
    EXPECT_EQ(KesCurveIntersectionsWithLine(out, wave, {{1, 1}, {1, 1}}), 0);
    EXPECT_EQ(KesCurveIntersectionsWithLine(out, wave, {{NAN, 0}, {1, 0}}), 0);
    // Only crossings on the segment are kept.
    EXPECT_EQ(KesCurveIntersectionsWithSegment(out, wave, {{0, 0}, {0.6, 0}}), 2);
}
