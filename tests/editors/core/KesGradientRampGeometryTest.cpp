// The gradient ramp's arithmetic: stop centres, locations read from points,
// the ticks Shift snaps to, the stop frame and the oval that takes its
// clicks, the drawing ranks, the delete zone and the arrow steps.
#include "editors/core/KesGradientRampGeometry.h"

#include <gtest/gtest.h>

using RampGeometry = KesGradientRampGeometry;

TEST(KesGradientRampGeometryTest, PointsAndLocationsConvertByTheStrip)
{
    struct Case {
        double location, x;
    };
    // 166 × 0.3 + 16 = 65.8 is truncated to 65 before the half point.
    for (const Case &c : std::vector<Case>{{0, 15.5}, {0.5, 98.5}, {1, 181.5}, {0.3, 64.5}, {-2, 15.5}, {7, 181.5}}) {
        SCOPED_TRACE(c.location);
        // Locations are limited to 0 to 1 first, so -2 and 7 land on the two ends. The centre is
        // then 166 × location + 16, truncated, less 0.5: 0.5 gives 83 + 16 = 99, then 98.5.
        EXPECT_DOUBLE_EQ(RampGeometry::pointForGradientLocation(c.location).x, c.x);
        EXPECT_DOUBLE_EQ(RampGeometry::pointForGradientLocation(c.location).y, 17);
    }
    struct Back {
        double x, location;
    };
    // The reverse is (x - 16) / 166, limited to 0 to 1: 99 gives 83 / 166 = 0.5. It does not undo
    // the half point of the stop centres, so reading a centre of 98.5 back would give slightly
    // less than 0.5.
    for (const Back &c : std::vector<Back>{{10, 0}, {200, 1}, {16, 0}, {99, 0.5}, {182, 1}}) {
        SCOPED_TRACE(c.x);
        // The height of 400 lies far off the strip on purpose: only x decides the location.
        EXPECT_DOUBLE_EQ(RampGeometry::gradientLocationForPoint({c.x, 400}), c.location);
    }
    // Unlike the conversion above, this test does not clamp and does look at y. The left edge at
    // 16 belongs to the strip, while a height of 10 is already outside.
    EXPECT_TRUE(RampGeometry::isPointInsideGradientRect({16, 0}));
    EXPECT_FALSE(RampGeometry::isPointInsideGradientRect({15.9, 5}));
    EXPECT_FALSE(RampGeometry::isPointInsideGradientRect({100, 10}));
}

TEST(KesGradientRampGeometryTest, ShiftSnapsToTheNearestOfTwentyOneTicks)
{
    struct Case {
        double x, snapped;
    };
    // Twenty-one ticks over 166 points stand 8.3 apart, starting at 16. The middle of the first
    // gap is 20.15, so 20.1 falls back to 16 and 20.2 goes on to 24.3. Points beyond the ends snap
    // to the end ticks, 16 and 182.
    for (const Case &c : std::vector<Case>{{20.1, 16}, {20.2, 24.3}, {300, 182}, {-40, 16}, {99, 99}, {182, 182}}) {
        SCOPED_TRACE(c.x);
        const cg::Point p = RampGeometry::pointSnappedToTicks({c.x, 7});
        EXPECT_NEAR(p.x, c.snapped, 1e-9);
        EXPECT_DOUBLE_EQ(p.y, 7);
    }
}

TEST(KesGradientRampGeometryTest, AStopSpansTheBarAndTakesClicksOnlyInItsOval)
{
    // The frame is centred on the stop's point: x is 98.5 and the middle of -3 to 37 is 17, the
    // same values pointForGradientLocation gives.
    const cg::Rect frame = RampGeometry::stopFrameForLocation(0.5);
    EXPECT_EQ(frame.size, cg::Size(27, 40));
    EXPECT_DOUBLE_EQ(frame.minY(), -3);
    EXPECT_DOUBLE_EQ(frame.maxY(), 37);
    EXPECT_DOUBLE_EQ(frame.midX(), 98.5);

    struct Case {
        const char *name;
        cg::Point point;
        bool hits;
    };
    // Points are in the stop's own 27 × 40 frame, whose centre is (13.5, 20). The rows place the
    // oval's left edge between 3.4 and 3.6 and its top between 36.4 and 36.6, so a click inside
    // the frame but outside the oval misses.
    const std::vector<Case> cases = {
        {"the centre", {13.5, 20}, true},
        {"a frame corner", {0.5, 0.5}, false},
        {"the top corner", {26, 39}, false},
        {"just inside the oval's left edge", {3.6, 20}, true},
        {"just outside it", {3.4, 20}, false},
        {"near the oval's top", {13.5, 36.4}, true},
        {"above it", {13.5, 36.6}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RampGeometry::stopHitContainsPoint(c.point), c.hits);
    }
}

TEST(KesGradientRampGeometryTest, TheSelectedStopRanksLastAndRanksCompareWithTheTolerance)
{
    EXPECT_DOUBLE_EQ(RampGeometry::comparingRank(0, false), 0);
    EXPECT_DOUBLE_EQ(RampGeometry::comparingRank(1, false), 1);
    // Selection adds 1000 to the index, so 2 becomes 1002 and ranks after the unselected stops
    // here.
    EXPECT_DOUBLE_EQ(RampGeometry::comparingRank(2, true), 1002);
    EXPECT_EQ(RampGeometry::compareRanks(1002, 1), 1);
    EXPECT_EQ(RampGeometry::compareRanks(0, 1), -1);
    // A difference of 5e-5 counts as equal, so ranks must not be compared for exact equality
    // elsewhere.
    EXPECT_EQ(RampGeometry::compareRanks(1, 1 + 5e-5), 0);
}

TEST(KesGradientRampGeometryTest, TheDeleteZoneLiesBeyondAQuarterWidthSidewaysOrOffTheRampWithThreeStops)
{
    const cg::Rect ramp(0, 0, 200, 40);
    struct Case {
        const char *name;
        cg::Point point;
        std::size_t stops;
        bool deletes;
    };
    // A quarter of the 200-point width is 50, so sideways the zone starts beyond -50 and 250, and
    // -50 itself does not delete yet. Above and below there is no such margin: one point off the
    // ramp is enough. With two stops no distance deletes.
    const std::vector<Case> cases = {
        {"inside", {100, 20}, 3, false},
        {"above the top edge", {100, 41}, 3, true},
        {"below", {100, -1}, 3, true},
        {"left, within a quarter", {-50, 20}, 3, false},
        {"left, beyond a quarter", {-50.5, 20}, 3, true},
        {"right, within a quarter", {249, 20}, 3, false},
        {"right, beyond a quarter", {250.5, 20}, 3, true},
        {"far above with two stops", {100, 400}, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RampGeometry::isPointInDeleteZone(c.point, ramp, c.stops), c.deletes);
    }
}

TEST(KesGradientRampGeometryTest, ArrowStepsByModifier)
{
    EXPECT_DOUBLE_EQ(RampGeometry::keyboardIncrement(false, false), 0.01);
    EXPECT_DOUBLE_EQ(RampGeometry::keyboardIncrement(false, true), 0.001);
    EXPECT_DOUBLE_EQ(RampGeometry::keyboardIncrement(true, false), 0.1);
    // With both flags set the first one wins: the step is 0.1, not the fine 0.001.
    EXPECT_DOUBLE_EQ(RampGeometry::keyboardIncrement(true, true), 0.1);
}
