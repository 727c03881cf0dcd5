// The curve view's arithmetic in a view 106 points wide (graph width 100):
// periods from clicks with and without Shift and clamped, the mended clamp
// of a segment shorter than the shortest period, the period line, the
// handle the click drags, and control points pinned and snapped.
#include "editors/core/KesTimingFunctionCurveGeometry.h"

#include <gtest/gtest.h>

using CurveGeometry = KesTimingFunctionCurveGeometry;

namespace {

const CurveGeometry kesGraph(cg::Rect(0, 0, 106, 106));

} // namespace

TEST(KesTimingFunctionCurveGeometryTest, PeriodsFromThePointerClampToTheShortestPeriodAndTheDuration)
{
    struct Case {
        const char *name;
        double x, duration;
        bool shift;
        double period;
    };
    const std::vector<Case> cases = {
        {"the middle of a 2 s segment", 53, 2, false, 1},
        {"Shift at x 40", 40, 2, true, 0.75},
        {"the left edge", 0, 2, false, 0.05},
        {"past the right edge", 400, 2, false, 2},
        // 1/60 s apart: the range would be empty, the period stays 0.05.
        {"a 0.02 s segment, middle", 53, 0.02, false, 0.05},
        {"a 0.02 s segment, right", 400, 0.02, false, 0.05},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(kesGraph.periodForLocation({c.x, 50}, c.duration, c.shift), c.period, 1e-12);
    }
    EXPECT_DOUBLE_EQ(CurveGeometry::clampToValidSpringPeriod(1, 0.02), 0.05);
    EXPECT_DOUBLE_EQ(CurveGeometry::clampToValidSpringPeriod(5, 2), 2);
    EXPECT_DOUBLE_EQ(CurveGeometry::clampToValidSpringPeriod(0.01, 2), 0.05);
}

TEST(KesTimingFunctionCurveGeometryTest, ThePeriodLineSitsAtThePeriodAndItsHitAreaIsTwoWider)
{
    EXPECT_EQ(kesGraph.periodLineRect(1, 2), cg::Rect(52, 0, 2, 106));
    EXPECT_EQ(kesGraph.hitPeriodLineRect(1, 2), cg::Rect(50, 0, 6, 106));
    // A period longer than the segment pins the line to the right edge.
    EXPECT_EQ(kesGraph.periodLineRect(0.05, 0.02), cg::Rect(102, 0, 2, 106));
}

TEST(KesTimingFunctionCurveGeometryTest, HandlesAndTheOneAClickDrags)
{
    const cg::Point first{0.25, 0.25}, second{0.75, 0.75};
    EXPECT_EQ(kesGraph.rectForControlHandle(first), cg::Rect(25, 25, 6, 6));
    EXPECT_EQ(kesGraph.hitRectForControlHandle(first), cg::Rect(23, 23, 10, 10));
    EXPECT_TRUE(kesGraph.hitsHandle(first, {30, 28}));
    EXPECT_FALSE(kesGraph.hitsHandle(first, {31, 28}));
    // As far from both: the second; nearer the first: the first.
    EXPECT_FALSE(kesGraph.dragsFirstHandle(first, second, {53, 53}));
    EXPECT_TRUE(kesGraph.dragsFirstHandle(first, second, {52, 53}));
}

TEST(KesTimingFunctionCurveGeometryTest, ControlPointsStayInTheUnitSquareAndSnapToEighths)
{
    struct Case {
        const char *name;
        cg::Point location;
        bool shift;
        cg::Point unit;
    };
    const std::vector<Case> cases = {
        {"above the view", {53, 300}, false, {0.5, 1}},
        {"below the view", {53, -40}, false, {0.5, 0}},
        {"Shift at (0.30, 0.70)", {33, 73}, true, {0.25, 0.75}},
        {"plain at (0.30, 0.70)", {33, 73}, false, {0.3, 0.7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const cg::Point unit = kesGraph.controlPointForLocation(c.location, c.shift);
        EXPECT_NEAR(unit.x, c.unit.x, 1e-12);
        EXPECT_NEAR(unit.y, c.unit.y, 1e-12);
    }
}
