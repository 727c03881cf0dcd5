// The shadow circle control's arithmetic: where a shadow lies on the grid,
// what a press hits, how far a drag and the arrow keys move the circle, and
// which way the resize cursor turns over the ring.
#include "editors/core/KesShadowCircleGeometry.h"

#include <gtest/gtest.h>

using G = KesShadowCircleGeometry;

TEST(KesShadowCircleGeometryTest, TheGridAndWhatAPressHits)
{
    const KesCircle2D shadow = {{2, 3}, 4};
    // The grid's origin is at (100, 100) with 5 units per shadow unit, and y is turned over: 100 +
    // 2 × 5 = 110 and 100 − 3 × 5 = 85.
    const KesPoint2D knob = G::convertPointToGrid(shadow.center);
    EXPECT_DOUBLE_EQ(knob.x, 110);
    EXPECT_DOUBLE_EQ(knob.y, 85);
    // The ring starts at the knob's radius of 11 and grows by 5 per unit: 11 + 4 × 5 = 31.
    EXPECT_DOUBLE_EQ(G::ringRadius(shadow.radius), 31);
    const KesPoint2D back = G::convertPointFromGrid(knob);
    EXPECT_DOUBLE_EQ(back.x, 2);
    EXPECT_DOUBLE_EQ(back.y, 3);

    // The outline reaches 3 to either side of the ring's 31, both ends included: 28 to 34. The
    // middle ends where the outline begins, so no press here counts as both.
    const struct {
        const char *name;
        double right;
        bool outline, middle;
    } presses[] = {
        {"29 right: on the ring, past the middle", 29, true, false},
        {"28 right: the ring's inner edge", 28, true, false},
        {"34 right: on the ring's far edge", 34, true, false},
        {"27 right: in the middle", 27, false, true},
        {"35 right: outside", 35, false, false},
    };
    for (const auto &p : presses) {
        SCOPED_TRACE(p.name);
        const KesPoint2D at = {knob.x + p.right, knob.y};
        EXPECT_EQ(G::isPointOnOutline(shadow, at), p.outline);
        EXPECT_EQ(G::isPointInMiddle(shadow, at), p.middle);
    }
    // Hit testing uses the clamped centre.
    const KesCircle2D far = {{40, 0}, 0};
    // Unclamped, the centre would lie at x = 100 + 40 × 5 = 300, which is 115 away from this
    // press. The knob is held at 17, and a press on it there must still hit.
    EXPECT_TRUE(G::isPointInMiddle(far, G::convertPointToGrid({17, 0})));
}

TEST(KesShadowCircleGeometryTest, DraggingAndKeys)
{
    const KesCircle2D start = {{0, 0}, 2};
    const struct {
        const char *name;
        KesPoint2D to;
        bool option;
        KesPoint2D center;
    } drags[] = {
        {"far corner, bottom right", {400, -300}, false, {17, 17}},
        {"far corner, top left", {-300, 400}, false, {-17, -17}},
        {"with Option: fractions", {101.5, 98}, true, {0.3, 0.4}},
        {"without Option: whole units", {101.5, 98}, false, {0, 0}},
        {"whole units round half up", {112.5, 100}, false, {3, 0}},
    };
    // The start is at grid (100, 100), so (101.5, 98) means 0.3 and 0.4: kept with Option, rounded
    // to 0 without. The far corners stop at 17 on each axis. The radius must survive each move.
    for (const auto &d : drags) {
        SCOPED_TRACE(d.name);
        const KesCircle2D moved = G::circleMovingCenter(start, d.to, {0, 0}, d.option);
        EXPECT_NEAR(moved.center.x, d.center.x, 1e-9);
        EXPECT_NEAR(moved.center.y, d.center.y, 1e-9);
        EXPECT_DOUBLE_EQ(moved.radius, 2);
    }
    // The press's offset from the knob's centre is kept through the drag.
    const KesCircle2D kept = G::circleMovingCenter(start, {115, 100}, {5, 0}, false);
    // The pointer is at 115 but was pressed 5 right of the knob's centre, so the centre is at 110,
    // which is 2. Without the offset it would jump to 3.
    EXPECT_DOUBLE_EQ(kept.center.x, 2);

    // The ring: inside the knob gives 0, never less; beyond it, (d − 11) / 5.
    EXPECT_DOUBLE_EQ(G::circleResizingRadius(start, {105, 100}, false).radius, 0);
    EXPECT_DOUBLE_EQ(G::circleResizingRadius(start, {131, 100}, false).radius, 4);
    // (33 − 11) / 5 = 4.4 stays a fraction because the last argument is true.
    EXPECT_DOUBLE_EQ(G::circleResizingRadius(start, {133, 100}, true).radius, 4.4);

    EXPECT_DOUBLE_EQ(G::keyboardIncrement(true, false), 10);
    // The first flag wins when both are set.
    EXPECT_DOUBLE_EQ(G::keyboardIncrement(true, true), 10);
    EXPECT_DOUBLE_EQ(G::keyboardIncrement(false, true), 0.1);
    EXPECT_DOUBLE_EQ(G::keyboardIncrement(false, false), 1);
    // 16 + 10 = 26 is held at 17, the same limit as for dragging.
    EXPECT_DOUBLE_EQ(G::circleMovingCenterBy({{16, 0}, 1}, {10, 0}).center.x, 17);
    EXPECT_DOUBLE_EQ(G::circleMovingCenterBy({{0, 0}, 1}, {0.1, 0}).center.x, 0.1); // no rounding
    // The keyboard's resizing stops at 0, as dragging does.
    EXPECT_DOUBLE_EQ(G::circleResizingRadiusBy({{0, 0}, 0.5}, -1).radius, 0);
    EXPECT_DOUBLE_EQ(G::circleResizingRadiusBy({{0, 0}, 0.5}, 10).radius, 10.5);
}

TEST(KesShadowCircleGeometryTest, TheResizeCursorFacesTheCentre)
{
    // Radius 4 gives a ring of 31, so the pointers below lie exactly on it.
    const KesCircle2D shadow = {{2, 3}, 4};
    const KesPoint2D knob = G::convertPointToGrid(shadow.center);
    const struct {
        const char *name;
        KesPoint2D pointer;
        double angle;
    } cases[] = {
        {"31 right of the centre", {knob.x + 31, knob.y}, -90},
        {"31 left", {knob.x - 31, knob.y}, 90},
        {"31 above (y up)", {knob.x, knob.y + 31}, 180},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto angle = G::resizeCursorAngle(shadow, c.pointer);
        // The angle is optional, so it must be present before it is dereferenced.
        ASSERT_TRUE(angle);
        EXPECT_NEAR(*angle, c.angle, 1e-9);
    }
    // Half a unit from the centre there is no angle to give, and the result is empty.
    EXPECT_FALSE(G::resizeCursorAngle(shadow, {knob.x + 0.5, knob.y}));
}
