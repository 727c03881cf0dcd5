#include "KesPathsTestSupport.h"

namespace {

// The effective radius of the rounded corner at the origin of a rounded square:
// the distance from the corner to the first new point.
double cutDistance(const KesPathContourPtr &rounded) { return KesPoint2DDistance(rounded->points()[0]->position(), {0, 0}); }

} // namespace

TEST(KesPathContourRoundedCorners, TheEffectiveRadiusIsLimitedBySegmentsAndNeighbours)
{
    struct Case {
        const char *name;
        double side, radius, expected;
    } cases[] = {
        {"fits", 100, 10, 10},
        {"neighbours limit", 100, 80, 49},
        {"side 60 asking 40", 60, 40, 29},
    };
    for (const Case &c : cases) {
        const auto rounded = square(c.side, c.radius)->applyingRoundedCorners();
        ASSERT_EQ(rounded->points().size(), 8u) << c.name;
        EXPECT_NEAR(cutDistance(rounded), c.expected, 1e-6) << c.name;
        // A: on the arriving segment (from (0, side)), its exiting handle towards the corner.
        const auto &a = *rounded->points()[0];
        const auto &b = *rounded->points()[1];
        EXPECT_TRUE(kesNear(a.position(), {0, c.expected}, 1e-6)) << c.name;
        EXPECT_TRUE(kesNear(b.position(), {c.expected, 0}, 1e-6)) << c.name;
        EXPECT_TRUE(kesNear(a.exitingHandle(), {0, -0.552275 * c.expected}, 1e-6)) << c.name;
        EXPECT_TRUE(kesNear(b.enteringHandle(), {-0.552275 * c.expected, 0}, 1e-6)) << c.name;
        for (const auto &p : rounded->points()) {
            EXPECT_EQ(p->radius(), 0.0) << c.name;
            EXPECT_EQ(p->selection(), 0u) << c.name;
        }
        // What remains of a cut segment stays on its line: the pieces' control points lie on it.
        const KesCurve remaining = rounded->segmentAtIndex(1);
        for (KesPoint2D p : {remaining.controlPoint1, remaining.controlPoint2, remaining.endPoint}) EXPECT_NEAR(p.y, 0, 1e-9) << c.name;
        // The second cut of a segment measures a piece that is no longer straight in parameter: the length
        // search stops at pieces below 0.1 long.
        EXPECT_TRUE(kesNear(remaining.endPoint, {c.side - c.expected, 0}, 0.1)) << c.name;
        // Rounding again changes nothing.
        EXPECT_EQ(rounded->applyingRoundedCorners().get(), rounded.get()) << c.name;
    }
}

TEST(KesPathContourRoundedCorners, OnlyInnerPointsOfOpenContoursRound)
{
    const auto open = KesPathContour::contourWithPoints({sharp(0, 0, 10), sharp(100, 0, 10), sharp(100, 100, 10)}, false);
    const auto rounded = open->applyingRoundedCorners();
    ASSERT_EQ(rounded->points().size(), 4u);
    EXPECT_EQ(rounded->points()[0].get(), open->points()[0].get());
    EXPECT_EQ(rounded->points()[3].get(), open->points()[2].get());
    EXPECT_TRUE(kesNear(rounded->points()[1]->position(), {90, 0}, 1e-6));
    EXPECT_TRUE(kesNear(rounded->points()[2]->position(), {100, 10}, 1e-6));
    EXPECT_FALSE(rounded->isClosed());

    // The end points' requests still limit the middle one: 20 - 15 < 0.5 × 20, so 10 - 1.
    const auto tight = KesPathContour::contourWithPoints({sharp(0, 0, 15), sharp(20, 0, 30), sharp(20, 20, 15)}, false);
    EXPECT_TRUE(kesNear(tight->applyingRoundedCorners()->points()[1]->position(), {11, 0}, 1e-6));
}

TEST(KesPathContourRoundedCorners, DegenerateCornersStaySharp)
{
    struct Case {
        const char *name;
        KesPathContourPtr contour;
    } cases[] = {
        {"one point", KesPathContour::contourWithPoints({sharp(5, 5, 10)}, true)},
        {"no radius", square(100)},
        {"zero-length segment", KesPathContour::contourWithPoints({sharp(0, 0), sharp(50, 0, 10), sharp(50, 0), sharp(50, 50)}, true)},
        // Limited by the neighbours' requests to 0.5 × 2.0001 - 1: within the tolerance of zero.
        {"tiny effective radius", KesPathContour::contourWithPoints({sharp(0, 0, 2), sharp(2.0001, 0, 5), sharp(2.0001, 2.0001, 2)}, false)},
        {"empty", KesPathContour::contourWithPoints({}, true)},
    };
    for (const Case &c : cases) EXPECT_EQ(c.contour->applyingRoundedCorners().get(), c.contour.get()) << c.name;
}

TEST(KesPathContourRoundedCorners, CurvedSegmentsKeepTheirShapeWhenCut)
{
    // A corner between two curves: the remaining pieces lie on the original curves.
    const auto contour = KesPathContour::contourWithPoints(
        {handled(0, 0, {0, 0}, {30, 30}), KesPathPoint::pointWithPosition({100, 0}, {0, 20}, {0, 20}, 15.0, 1), sharp(100, 100)}, false);
    const KesCurve before = contour->segmentAtIndex(0);
    const auto rounded = contour->applyingRoundedCorners();
    ASSERT_EQ(rounded->points().size(), 4u);
    const KesCurve remaining = rounded->segmentAtIndex(0);
    EXPECT_TRUE(kesNear(remaining.startPoint, before.startPoint, 1e-6));
    EXPECT_NEAR(KesCurveDistanceToPoint(before, KesCurveGetPointAtParameter(remaining, 0.5)), 0, 1e-3);
    EXPECT_NEAR(KesCurveLength(before) - KesCurveLength(remaining), 15, 0.05);
    EXPECT_TRUE(rounded->selectedPoints().isEmpty());
}
