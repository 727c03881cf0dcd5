/*
 * Checks the tolerant comparison of coordinates and the crossing test for two segments. The
 * comparison uses a strict limit of 1e-4 and treats two NaNs as equal, unlike ==.
 */
#include "platform/geometry/CGSegments.h"

#include <gtest/gtest.h>

using namespace cg;

TEST(CGSegments, CoordinatesAndPointsEqualWithinTheTolerance)
{
    EXPECT_TRUE(CoordinatesEqual(1.0, 1.0 + 0.5e-4));
    EXPECT_FALSE(CoordinatesEqual(1.0, 1.0001)); // one tolerance apart is unequal
    EXPECT_TRUE(CoordinatesEqual(NAN, NAN));
    EXPECT_FALSE(CoordinatesEqual(NAN, 0));
    EXPECT_TRUE(PointsEqual({1, 2}, {1.00005, 1.99995}));
    EXPECT_FALSE(PointsEqual({1, 2}, {1, 2.001}));
}

TEST(CGSegments, SegmentsCrossOrTouch)
{
    // In the fourth case the lines meet at (5, 5), past the first segment's end at (4, 4), so the
    // segments do not cross.
    struct Case {
        const char *name;
        Point a1, a2, b1, b2;
        bool expected;
    } cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"touching at an end", {0, 0}, {10, 0}, {10, 0}, {10, 10}, true},
        {"apart", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
        {"would cross further on", {0, 0}, {4, 4}, {0, 10}, {10, 0}, false},
        {"collinear overlap counts as parallel", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false},
    };
    for (const Case &c : cases) EXPECT_EQ(SegmentsIntersect(c.a1, c.a2, c.b1, c.b2), c.expected) << c.name;
    // They meet at (2.5, 0): a quarter along the first line, half way along the second.
    const SegmentCrossing c = SegmentCrossingOfLines({0, 0}, {10, 0}, {2.5, -5}, {2.5, 5});
    EXPECT_DOUBLE_EQ(c.t, 0.25);
    EXPECT_DOUBLE_EQ(c.u, 0.5);
}
