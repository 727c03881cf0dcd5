// The triangle and ring ramps' arithmetic: the colour at the triangle's
// vertices, its radius and knob, and the ring's hues around it, its snap,
// its band and its knob.
#include "editors/core/KesHueRampGeometry.h"

#include <gtest/gtest.h>

using HueGeometry = KesHueRampGeometry;

// The triangle works with y up: vertex a has the larger y, and a point above it is (100, 190). The
// ring's tests below use y down, so points can't be carried over from one test to the other.
TEST(KesHueRampGeometryTest, TheTriangleCornersAreTheHueWhiteAndBlack)
{
    const cg::Size size{200, 200};
    const KesTriangle t = HueGeometry::triangleForSize(size);
    // Radius w/2 − 28 = 72 about (100, 100), vertex a at the top.
    EXPECT_NEAR(t.a.x, 100, 1e-9);
    EXPECT_NEAR(t.a.y, 172, 1e-9);
    EXPECT_NEAR(std::hypot(t.b.x - 100, t.b.y - 100), 72, 1e-9);
    struct Case {
        const char *name;
        KesPoint2D point;
        double saturation, brightness;
    };
    // At c the brightness of 0 already makes the colour black, yet its saturation must still come
    // out as 1. The last case lies 18 above a, outside the triangle.
    const std::vector<Case> cases = {
        {"vertex a", t.a, 1, 1},
        {"vertex b", t.b, 0, 1},
        {"vertex c", t.c, 1, 0},
        {"above a, clamped onto it", {100, 190}, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto colour = HueGeometry::colorForPoint(t, {c.point.x, c.point.y}, false);
        EXPECT_NEAR(colour.saturation, c.saturation, 1e-9);
        EXPECT_NEAR(colour.brightness, c.brightness, 1e-9);
    }
    // The reverse way: saturation 0 and brightness 1 must put the knob's middle on b, the vertex
    // that gave this pair above.
    const cg::Rect knob = HueGeometry::triangleKnobRect(t, 0, 1);
    EXPECT_NEAR(knob.midX(), t.b.x, 1e-9);
    EXPECT_NEAR(knob.midY(), t.b.y, 1e-9);
    EXPECT_DOUBLE_EQ(knob.width(), 23);
    // Shift snaps both to quarters.
    const KesPoint2D mid = {(t.a.x + t.b.x + t.c.x) / 3 + 1, (t.a.y + t.b.y + t.c.y) / 3 + 1};
    const auto snapped = HueGeometry::colorForPoint(t, {mid.x, mid.y}, true);
    // A whole number after multiplying by 4 proves a quarter without fixing which one the snap
    // picks.
    EXPECT_DOUBLE_EQ(snapped.saturation * 4, std::round(snapped.saturation * 4));
    EXPECT_DOUBLE_EQ(snapped.brightness * 4, std::round(snapped.brightness * 4));
}

TEST(KesHueRampGeometryTest, TheRingRunsClockwiseFromTheTopAndSnapsToThirtyDegrees)
{
    const cg::Size size{200, 200};
    struct Case {
        const char *name;
        cg::Point point;
        bool shift;
        double hue;
    };
    const double r = 90, a = 100 * M_PI / 180;
    // The top gives 1.0 here, and 0 would fail the tolerance. Unsnapped, the Shift case would be
    // 100 / 360 = 0.278; the nearest multiple of 30 degrees is 90, hence 0.25.
    const std::vector<Case> cases = {
        {"straight above the centre", {100, 10}, false, 1.0},
        {"straight right", {190, 100}, false, 0.25},
        {"straight below", {100, 190}, false, 0.5},
        {"straight left", {10, 100}, false, 0.75},
        {"Shift at 100 degrees from the top", {100 + r * std::sin(a), 100 - r * std::cos(a)}, true, 0.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(HueGeometry::hueForPoint(size, c.point, c.shift), c.hue, 1e-9);
    }
    // The knob on radius ceil(w/2 − 11) = 89: hue 0 at the top, 0.25 at the right.
    EXPECT_NEAR(HueGeometry::ringKnobRect(size, 0).midY(), 100 - 89, 1e-9);
    EXPECT_NEAR(HueGeometry::ringKnobRect(size, 0.25).midX(), 100 + 89, 1e-9);
    EXPECT_DOUBLE_EQ(HueGeometry::ringKnobRect(size, 0.25).width(), 23);
}

TEST(KesHueRampGeometryTest, OnlyTheBandBetweenTheInsetsBelongsToTheRing)
{
    const cg::Size size{200, 200};
    struct Case {
        const char *name;
        cg::Point point;
        bool inside;
    };
    // The distance from (100, 100) decides: 82 is still in the hole, 90 and 94.5 are in the band,
    // 96 is past it. The corner is about 139 away.
    const std::vector<Case> cases = {
        {"the centre (the hole)", {100, 100}, false},
        {"just inside the inner edge", {100, 18}, false},
        {"the band", {100, 10}, true},
        {"just inside the outer edge", {100, 5.5}, true},
        {"outside the outer edge", {100, 4}, false},
        {"a corner", {2, 2}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HueGeometry::ringContainsPoint(size, c.point), c.inside);
    }
}
