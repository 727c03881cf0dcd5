#include "platform/graphics/CGPathStroking.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cg;

namespace {

PathRef line(Point a, Point b)
{
    MutablePath p;
    p.moveTo(a);
    p.lineTo(b);
    return p.copy();
}

PathRef circle(double r)
{
    MutablePath p;
    p.addEllipseInRect(Rect(-r, -r, 2 * r, 2 * r));
    return p.copy();
}

// The area inside a path under the non-zero rule, by sampling a grid.
double area(const Path &path, const Rect &box, double step = 0.25)
{
    double sum = 0;
    for (double y = box.minY() + step / 2; y < box.maxY(); y += step)
        for (double x = box.minX() + step / 2; x < box.maxX(); x += step)
            if (path.containsPoint(Point(x, y))) sum += step * step;
    return sum;
}

} // namespace

TEST(CGPathStroking, LengthsOfCurvesAreExact)
{
    EXPECT_NEAR(PathLengthOfLongestSubpath(*circle(10)), 2 * M_PI * 10, 0.02); // the cubic circle is 0.03 % long
    EXPECT_NEAR(PathLengthOfLongestSubpath(*line(Point(0, 0), Point(3, 4))), 5, 1e-12);
    MutablePath closed;
    closed.addRect(Rect(0, 0, 10, 20));
    EXPECT_NEAR(PathLengthOfLongestSubpath(*closed.copy()), 60, 1e-12);
    EXPECT_EQ(PathLengthOfLongestSubpath(Path({})), 0);
}

TEST(CGPathStroking, StrokedOutlinesCoverTheirArea)
{
    // A 100-long line of width 10 with butt caps covers 1000; square caps add 5 at each end.
    const PathRef l = line(Point(0, 0), Point(100, 0));
    const Rect box(-20, -20, 140, 40);
    EXPECT_NEAR(area(*PathCreateCopyByStrokingPath(*l, nullptr, 10, LineCap::Butt, LineJoin::Miter, 10), box, 1), 1000, 20);
    EXPECT_NEAR(area(*PathCreateCopyByStrokingPath(*l, nullptr, 10, LineCap::Square, LineJoin::Miter, 10), box, 1), 1100, 20);
    EXPECT_NEAR(area(*PathCreateCopyByStrokingPath(*l, nullptr, 10, LineCap::Round, LineJoin::Miter, 10), box, 1),
                1000 + M_PI * 25, 20);
    // A ring of a circle: π (R² − r²), its centre outside.
    const PathRef ring = PathCreateCopyByStrokingPath(*circle(20), nullptr, 4, LineCap::Butt, LineJoin::Round, 10);
    EXPECT_FALSE(ring->containsPoint(Point(0, 0)));
    EXPECT_TRUE(ring->containsPoint(Point(20, 0)));
    EXPECT_TRUE(ring->containsPoint(Point(0, -21.5)));
    EXPECT_NEAR(area(*ring, Rect(-25, -25, 50, 50), 0.5), M_PI * (22 * 22 - 18 * 18), 8);
    // With a transform the outline comes back moved.
    const AffineTransform moved = AffineTransform::makeTranslation(0, 50);
    EXPECT_TRUE(PathCreateCopyByStrokingPath(*l, &moved, 10, LineCap::Butt, LineJoin::Miter, 10)->containsPoint(Point(50, 52)));
    // Nothing to stroke: an empty outline.
    EXPECT_TRUE(PathCreateCopyByStrokingPath(*l, nullptr, 0, LineCap::Butt, LineJoin::Miter, 10)->isEmpty());
    EXPECT_TRUE(PathCreateCopyByStrokingPath(*l, nullptr, NAN, LineCap::Butt, LineJoin::Miter, 10)->isEmpty());
}

TEST(CGPathStroking, DashesFollowThePlatformRule)
{
    const PathRef l = line(Point(0, 0), Point(100, 0));
    // dash 10 gap 10 from phase 5: on [0, 5], [15, 25], …
    const PathRef dashed = PathCreateCopyByDashingPath(*l, nullptr, 5, {10, 10});
    const PathRef outline = PathCreateCopyByStrokingPath(*dashed, nullptr, 2, LineCap::Butt, LineJoin::Miter, 10);
    for (double x : {2.0, 16.0, 24.0, 96.0}) EXPECT_TRUE(outline->containsPoint(Point(x, 0))) << x;
    for (double x : {7.0, 13.0, 27.0, 94.0}) EXPECT_FALSE(outline->containsPoint(Point(x, 0))) << x;
    std::vector<double> bits = PathLengthsOfSubpaths(*dashed);
    ASSERT_EQ(bits.size(), 6u);
    EXPECT_NEAR(bits[0], 5, 1e-9);
    EXPECT_NEAR(bits[1], 10, 1e-9);
    EXPECT_NEAR(bits[5], 5, 1e-9);
    // A negative phase runs backwards into the cycle: dash 50, gap 100, phase −25 shows 25 to 75.
    const PathRef middle = PathCreateCopyByDashingPath(*l, nullptr, -25, {50, 100});
    const std::vector<double> back = PathLengthsOfSubpaths(*middle);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0], 50, 1e-9);
    EXPECT_NEAR(middle->elements()[0].points[0].x, 25, 1e-9);
    // An odd list repeats once more: 30 on, 30 off, 30 on, …
    EXPECT_EQ(PathLengthsOfSubpaths(*PathCreateCopyByDashingPath(*l, nullptr, 0, {30})).size(), 2u);
}

TEST(CGPathStroking, DashesOnCurvesCutAtExactLengths)
{
    const double c = PathLengthOfLongestSubpath(*circle(10));
    // Four equal dashes around the circle: each a quarter of its length.
    const std::vector<double> bits = PathLengthsOfSubpaths(*PathCreateCopyByDashingPath(*circle(10), nullptr, 0, {c / 8, c / 8}));
    ASSERT_EQ(bits.size(), 4u);
    for (double bit : bits) EXPECT_NEAR(bit, c / 8, 0.01);
}

TEST(CGPathStroking, DegenerateDashCyclesNeverHang)
{
    const PathRef l = line(Point(0, 0), Point(100, 0));
    struct Case {
        std::vector<double> lengths;
        bool solid; // else nothing
    } cases[] = {
        {{0, 0}, false},         // nothing at all
        {{-5, -5}, false},       // negative lengths clamp to 0
        {{10, 0}, true},         // no gaps: solid
        {{10, -3}, true},        // a negative gap clamps to 0: solid
        {{INFINITY, 10}, true},  // an infinite dash is solid
        {{}, true},              // no pattern: solid
    };
    for (const Case &k : cases) {
        const PathRef dashed = PathCreateCopyByDashingPath(*l, nullptr, 3, k.lengths);
        if (k.solid) EXPECT_NEAR(PathLengthOfLongestSubpath(*dashed), 100, 1e-9);
        else EXPECT_TRUE(dashed->isEmpty());
    }
    // A zero-length path (a partial pattern of length 0) gives nothing to draw and no division.
    EXPECT_TRUE(PathCreateCopyByDashingPath(*line(Point(1, 1), Point(1, 1)), nullptr, 0, {0, 0})->isEmpty());
    // A pattern far finer than the path is drawn solid instead of as millions of dashes.
    EXPECT_EQ(PathLengthsOfSubpaths(*PathCreateCopyByDashingPath(*l, nullptr, 0, {1e-9, 1e-9})).size(), 1u);
}
