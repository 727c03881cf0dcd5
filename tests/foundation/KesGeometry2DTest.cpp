/*
 * Fixes the conventions of the 2D helpers through small numeric cases, often as tables of rows.
 * Two conventions run through them: a rect point goes from -1 to 1 with the smaller y at the top,
 * and angles are in degrees, except that KesVector2DRotate takes radians. Results that may carry
 * rounding errors are compared with kesNear, others exactly. Degenerate sizes give infinity, NaN
 * or a fixed value, whereas normalizing a vector without length asserts.
 */
#include "foundation/KesGeometry2D.h"

#include "KesTestNear.h"
#include "KesTestSupport.h"

TEST(KesGeometry2D, TolerantAndExactEquality)
{
    // The tolerance is 0.0001 for each coordinate and excludes the bound itself: 0.00009 passes,
    // 0.0001 does not.
    const KesPoint2D a = {0, 0}, b = {0.00009, -0.00009};
    EXPECT_TRUE(KesPoint2DEqual(a, b));
    EXPECT_FALSE(KesPoint2DExactlyEqual(a, b));
    EXPECT_FALSE(KesPoint2DEqual(a, {0.0001, 0}));
    // Bad means NaN; an infinite coordinate is not bad.
    EXPECT_TRUE(KesPoint2DIsBad({NAN, 0}));
    EXPECT_FALSE(KesPoint2DIsBad({INFINITY, 0}));
    EXPECT_TRUE(KesSize2DIsBad({0, NAN}));
    EXPECT_TRUE(KesVector2DEqual({1, 2}, {1.00001, 2}));
    EXPECT_TRUE(KesScale2DEqual({1, 2}, {1, 2.00001}));
    EXPECT_TRUE(KesCGRectEqualToRect(cg::Rect(0, 0, 1, 1), cg::Rect(0.00001, 0, 1, 1)));
    EXPECT_TRUE(KesCGPointEqualToPoint(cg::Point(1, 1), cg::Point(1, 1.00009)));
    EXPECT_EQ(KesPoint2DHash({1, 2.5}), KesHashCombine({KesHashForDouble(1), KesHashForDouble(2.5)}));
    EXPECT_EQ(KesPoint2DHash({-1, 2}), KesPoint2DHash({1, 2})); // the double hash ignores signs
    // A component within the tolerance of zero has no sign of its own, so 0.00001 agrees with 0.
    EXPECT_TRUE(KesVector2DHasSameSigns({0.00001, -3}, {0, -1}));
    EXPECT_FALSE(KesVector2DHasSameSigns({1, -3}, {1, 3}));
}

TEST(KesGeometry2D, Descriptions)
{
    EXPECT_EQ(NSStringFromKesVector2D({1, 2.5}), QStringLiteral("[1, 2.5]"));
    EXPECT_EQ(NSStringFromKesPoint2D({-0.25, 1e6}), QStringLiteral("[-0.25, 1e+06]"));
    EXPECT_EQ(NSStringFromKesSize2D({3, 4}), QStringLiteral("[3, 4]"));
}

TEST(KesGeometry2D, RectangleRelativePoints)
{
    // Three scales address this rectangle. The rect point x maps to 10 + (x + 1) / 2 * 100, so 0
    // gives 60; relative and unit points run from 0 to 1, so 0.5 gives 60 as well.
    const cg::Rect r(10, 20, 100, 50);
    struct Row { KesRectPoint rp; double x, y; };
    const Row rows[] = {{{-1, -1}, 10, 20}, {{0, 0}, 60, 45}, {{1, 1}, 110, 70}, {{1, -1}, 110, 20}};
    for (const Row &row : rows) EXPECT_TRUE(kesNear<KesPoint2D>(KesCGRectPointAtRectPoint(row.rp, r), {row.x, row.y}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCGRectPointAtRelativePoint({0.5, 0.5}, r), {60, 45}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCGRectPointAtUnitPoint({1, 0}, r), {110, 20}));
    // A zero width gives 0 here instead of a division by zero; the scale form below lets the same
    // input become infinite.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DNormalizedInRect({5, 5}, cg::Rect(0, 0, 0, 10)), {0, 0.5}));
    const KesRelativePoint rel = KesRelativePointFromPointInRect({60, 45}, r);
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DMake(rel.x, rel.y), {0.5, 0.5}));
    const KesScale2D s = KesScale2DFromPointInRect({5, 5}, cg::Rect(0, 0, 0, 10));
    EXPECT_TRUE(std::isinf(s.x));
}

TEST(KesGeometry2D, SizesAndScales)
{
    // Plain division would give NaN for 0 / 0, so zero height is a case of its own. The check
    // accepts either sign of infinity.
    EXPECT_TRUE(std::isinf(KesSize2DAspectRatio({0, 0})));
    EXPECT_TRUE(std::isinf(KesSize2DAspectRatio({-3, 0})));
    EXPECT_EQ(KesSize2DAspectRatio({4, 2}), 2);
    // The first size is divided by the second: 10 / 5 = 2. Two zero lengths count as unchanged, 1,
    // but 3 over 0 is infinite.
    const KesScale2D s = KesScale2DFromSize2Ds({0, 10}, {0, 5});
    EXPECT_EQ(s.x, 1);
    EXPECT_EQ(s.y, 2);
    const KesScale2D t = KesScale2DFromSizes(cg::Size(3, 3), cg::Size(0, 3));
    EXPECT_TRUE(std::isinf(t.x));
    EXPECT_EQ(t.y, 1);
    // The area keeps its sign.
    EXPECT_EQ(KesSize2DArea({3, -2}), -6);
    // The minimum is taken per component, so the result can equal neither input.
    const KesSize2D m = KesSize2DMin({3, 1}, {2, 4});
    EXPECT_EQ(m.width, 2);
    EXPECT_EQ(m.height, 1);
}

TEST(KesGeometry2D, VectorAnglesAndRotations)
{
    struct Row { KesVector2D v; double angle; };
    // Angles below the x axis come out negative: {0, -1} gives -90, not 270.
    const Row rows[] = {{{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -1}, -90}, {{1, 1}, 45}};
    for (const Row &row : rows) EXPECT_NEAR(KesVector2DAngle(row.v), row.angle, 1e-12);
    const KesVector2D r = KesVector2DRotate({1, 0}, M_PI / 2);
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromVector2D(r), {0, 1}));
    // Clockwise maps (x, y) to (y, -x) and counterclockwise to (-y, x), with y taken as pointing
    // up.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromVector2D(KesVector2DRotateClockwise90({1, 2})), {2, -1}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromVector2D(KesVector2DRotateCounterClockwise90({1, 2})), {-2, 1}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromVector2D(KesVector2DMakeWithAngle(90, 2)), {0, 2}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromVector2D(KesVector2DNormalize({3, 4})), {0.6, 0.8}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromVector2D(KesVector2DWithLength({3, 4}, 10)), {6, 8}));
    // The vector is the first point minus the second: (5 - 1, 5 - 2).
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromVector2D(KesVector2DFromPoints({5, 5}, {1, 2})), {4, 3}));
    // The flag chooses between the angle and the rest of the full turn, 360 - 90 = 270.
    EXPECT_NEAR(KesAngleAtVertex(true, {1, 0}, {0, 0}, {0, 1}), 90, 1e-12);
    EXPECT_NEAR(KesAngleAtVertex(false, {1, 0}, {0, 0}, {0, 1}), 270, 1e-12);
    EXPECT_NEAR(KesAngleAtVertex(true, {1, 0}, {0, 0}, {1, 0}), 0, 1e-12);
}

TEST(KesGeometry2D, NormalizingZeroVectorAsserts)
{
    EXPECT_KES_ASSERTION(KesVector2DNormalize({0, 0}), "Cannot normalize vector of zero length.");
    EXPECT_KES_ASSERTION(KesVector2DNormalize({-0.0, 0}), "length > 0");
    // NaN fails the length > 0 condition as well, so it asserts instead of spreading.
    EXPECT_KES_ASSERTION(KesVector2DWithLength({NAN, 0}, 2), "Cannot normalize vector of zero length.");
}

TEST(KesGeometry2D, PixelSnappingPerLineWidth)
{
    struct Row { bool align; KesPoint2D p; double width; double x, y; };
    // Without alignment the point rounds to whole pixels. With it, odd widths center on half
    // pixels, so a width of 1 at 10.5 covers 10 to 11; a width of 2 needs a whole coordinate, and
    // 0.5 at 10.25 covers 10 to 10.5.
    const Row rows[] = {
        {false, {10.3, 10.7}, 1, 10, 11},
        {true, {10.3, 10.7}, 1, 10.5, 10.5},
        {true, {10.3, 10.7}, 2, 10, 11},
        {true, {10.3, 10.7}, 3, 10.5, 10.5},
        {true, {10.3, 10.7}, 0.5, 10.25, 10.75},
        {true, {10.3, 10.7}, 1.5, 10.3, 10.7}, // other widths stay
    };
    for (const Row &row : rows) EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DPixelAligned(row.align, row.p, row.width), {row.x, row.y}));
    // Values just short of a whole number count as that number: 1.99995 floors to 2, and 1.00005
    // has ceiling 1 below.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFloor({1.99995, -0.5}), {2, -1}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DCeil({1.00005, 0.5}), {1, 1}));
}

TEST(KesGeometry2D, RectangleHelpers)
{
    // Edges are rounded, not the size: 0.4 goes to 0 and 1.6 to 2, giving width 2, while 1.2 alone
    // would round to 1.
    EXPECT_TRUE(kesNear(KesCGRectRound(cg::Rect(0.4, 0.4, 1.2, 1.2)), cg::Rect(0, 0, 2, 2)));
    EXPECT_TRUE(kesNear(KesCGRectRound(cg::Rect(-0.5, 0.5, 1, 1)), cg::Rect(-1, 1, 2, 1))); // halves away from zero
    // Grows outward to half units: the far edge 1.3 is 2.6 at scale 2, goes up to 3 and comes back
    // as 1.5.
    EXPECT_TRUE(kesNear(KesCGRectIntegralAtScale(cg::Rect(0.3, 0.3, 1, 1), 2), cg::Rect(0, 0, 1.5, 1.5)));
    EXPECT_TRUE(KesCGRectIntegralAtScale(cg::Rect::null(), 2).isNull());
    EXPECT_TRUE(kesNear(KesCGRectUnionWithPoint(cg::Rect(0, 0, 1, 1), {3, -2}), cg::Rect(0, -2, 3, 3)));
    // The null rectangle adds no area, so only the point remains.
    EXPECT_TRUE(kesNear(KesCGRectUnionWithPoint(cg::Rect::null(), {3, -2}), cg::Rect(3, -2, 0, 0)));
    EXPECT_TRUE(kesNear(KesCGRectCenteredSizeInRect(cg::Size(2, 4), cg::Rect(0, 0, 10, 10)), cg::Rect(4, 3, 2, 4)));
    // Both origins are ignored, and the result is relative to the container: (10 - 3) / 2 = 3.5,
    // so 3.5 to 6.5 widens to 3 to 7.
    EXPECT_TRUE(kesNear(KesCGRectIntegralCenteredInRect(cg::Rect(50, 50, 3, 3), cg::Rect(100, 100, 10, 10)), cg::Rect(3, 3, 4, 4)));
    // The given point stays fixed while the size doubles: the left edge moves from 10 to 20 units
    // away from x = 10, to -10.
    EXPECT_TRUE(kesNear(KesCGRectResizedAroundPoint(cg::Size(20, 20), {10, 0}, cg::Rect(0, 0, 10, 10)), cg::Rect(-10, 0, 20, 20)));
    EXPECT_TRUE(kesNear(KesCGRectFromPoints({5, 1}, {2, 7}), cg::Rect(2, 1, 3, 6)));
    EXPECT_TRUE(kesNear(KesCGRectReplacingVerticalSpan(cg::Rect(1, 2, 3, 4), 9, 8), cg::Rect(1, 9, 3, 8)));
    // Negative sizes extend back from the origin, so this covers x 0 to 10 and y 5 to 10.
    const cg::Rect negative(10, 10, -10, -5);
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCGRectGetMinXMinY(negative), {0, 5}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCGRectGetMaxXMaxY(negative), {10, 10}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesCGRectGetCenterPoint2D(negative), {5, 7.5}));
    EXPECT_TRUE(kesNear<KesPoint2D>(KesPoint2DFromCGPoint(KesCGRectGetCenter(negative)), {5, 7.5}));
}

TEST(KesGeometry2D, RectPointsNameCompareAndLocate)
{
    struct Named {
        KesRectPoint point;
        const char *name;
    };
    // Only combinations of -1, 0 and 1 have names; {0.5, -1} lies on the top edge and still prints
    // as numbers.
    const Named names[] = {{{-1, -1}, "TopLeft"}, {{-1, 0}, "Left"},     {{-1, 1}, "BottomLeft"}, {{0, -1}, "Top"},
                           {{0, 0}, "Center"},    {{0, 1}, "Bottom"},    {{1, -1}, "TopRight"},   {{1, 0}, "Right"},
                           {{1, 1}, "BottomRight"}, {{0.5, -1}, "[0.5,-1]"}, {{2, 3}, "[2,3]"}};
    for (const Named &n : names) EXPECT_EQ(NSStringFromKesRectPoint(n.point), QString::fromLatin1(n.name)) << n.name;

    EXPECT_TRUE(KesRectPointIsCorner({-1, 1}));
    EXPECT_FALSE(KesRectPointIsCorner({0, 1}));
    EXPECT_TRUE(KesRectPointEqualToRectPoint({1, 0}, {1 + 1e-12, 0}));
    EXPECT_EQ(KesHashForRectPoint({1, 0}), KesHashForRectPoint({1, 0}));
    EXPECT_NE(KesHashForRectPoint({1, 0}), KesHashForRectPoint({0, 1}));
    const KesRectPoint opposite = KesRectPointGetOpposite({1, -1});
    EXPECT_EQ(opposite.x, -1);
    EXPECT_EQ(opposite.y, 1);

    // x is (15 - 10) / 20 * 2 - 1 = -0.5, and y is (40 - 20) / 40 * 2 - 1 = 0.
    const KesRectPoint inside = KesRectPointForPointInRect({15, 40}, cg::Rect(10, 20, 20, 40));
    EXPECT_EQ(inside.x, -0.5);
    EXPECT_EQ(inside.y, 0);
    // Zero width makes x 0 / 0, thus NaN, while y is still computed. One component that is not
    // finite is enough to make the point null.
    const KesRectPoint flat = KesRectPointForPointInRect({10, 30}, cg::Rect(10, 20, 0, 40));
    EXPECT_TRUE(std::isnan(flat.x));
    EXPECT_EQ(flat.y, -0.5);
    EXPECT_TRUE(KesRectPointIsNull(flat));
    EXPECT_TRUE(KesRectPointIsNull({INFINITY, 0}));
    EXPECT_TRUE(KesRectPointIsNull({0, -INFINITY}));
    EXPECT_FALSE(KesRectPointIsNull({1e300, 0}));
}
