/*
 * Checks the helpers that place gradient handles: the relative-to-absolute mapping, flips, and the
 * conversions between a stop's location and its point or angle. Most tests feed plain rectangles
 * and points and compare with results worked out by hand. Linear and radial paints are both turned
 * into a line first, so the same line functions serve them; angular paints have functions of their
 * own around a centre.
 */
#include "values/KesGradientGeometry.h"

#include "KesTestSupport.h"
#include "KesTestNear.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KesGradientGeometry, PlacementInBounds)
{
    // The multiplier is the longer side, whichever it is, so a relative radius of 1 spans that
    // side.
    EXPECT_EQ(KesPaintGradientRadiusMultiplierForBoundingBox(cg::Rect(0, 0, 50, 80)), 80);
    EXPECT_EQ(KesPaintGradientRadiusMultiplierForBoundingBox(cg::Rect(0, 0, 80, 50)), 80);
    EXPECT_EQ(KesPaintGradientRadiusMultiplierForBoundingBox(cg::Rect(0, 0, 30, 30)), 30);
    // The centre scales per side, 10 + 0.5 × 200 = 110 and 20 + 0.5 × 100 = 70, while the radius
    // scales by the longer side, 0.5 × 200 = 100.
    const KesCircle2D c = KesPaintGradientAbsoluteCircle(KesCircle2D{{0.5, 0.5}, 0.5}, cg::Rect(10, 20, 200, 100));
    EXPECT_TRUE(kesNear(c.center, KesPoint2D{110, 70}));
    EXPECT_EQ(c.radius, 100);
}

TEST(KesGradientGeometry, FlipsMirrorTheRightCoordinates)
{
    struct Case {
        KesGradientKind kind;
        long axis;
        bool x, y, reverse;
    } cases[] = {
        {KesGradientKind_Axial, 1, false, true, false},  {KesGradientKind_Axial, 2, true, false, false},
        {KesGradientKind_Radial, 1, false, true, false}, {KesGradientKind_Radial, 2, true, false, false},
        {KesGradientKind_Angular, 1, false, true, false}, {KesGradientKind_Angular, 2, true, false, true},
    };
    // Axis 1 mirrors y and axis 2 mirrors x for each kind; only the angular flip about axis 2 also
    // reverses the stops, since a left-right mirror turns a clockwise sweep into an anticlockwise
    // one.
    for (const Case &k : cases) {
        const KesGradientFlip f = KesGradientFlipAboutAxis(k.kind, k.axis);
        EXPECT_EQ(f.mirrorsX, k.x);
        EXPECT_EQ(f.mirrorsY, k.y);
        EXPECT_EQ(f.reversesGradient, k.reverse);
    }
    // About the Y axis the angular flip is an exact mirror: the stop at location t moves to
    // the mirror image (x → 100 − x) of where it was, as location 1 − t about the mirrored centre.
    const KesPoint2D center{30, 40};
    const KesPoint2D mirroredCenter{100 - center.x, center.y};
    for (double t : {0.1, 0.3, 0.6}) {
        const KesPoint2D before = KesGradientAngularStopPosition(center, t);
        const KesPoint2D after = KesGradientAngularStopPosition(mirroredCenter, 1 - t);
        EXPECT_TRUE(kesNear(after, KesPoint2D{100 - before.x, before.y}, 1e-9));
    }
    EXPECT_KES_ASSERTION(KesGradientFlipAboutAxis(KesGradientKind_Axial, 0), "axis == 1 || axis == 2");
}

TEST(KesGradientGeometry, AxialAndRadialHandles)
{
    const cg::Rect bounds(0, 0, 100, 50);
    const KesLine2D line = KesGradientAxialLine(KesCGRectPointAtRelativePoint({0, 0.5}, bounds), KesCGRectPointAtRelativePoint({1, 0.5}, bounds));
    EXPECT_TRUE(kesNear(KesGradientStopPositionOnLine(line, line.a, 0.25), KesPoint2D{25, 25}));
    EXPECT_EQ(KesGradientStopAngleOnLine(line, bounds), 0);
    // The point is projected onto the line, so its distance from it does not matter: x = 80 on a
    // length of 100 gives 0.8. Results past the end clamp to 1, and 0.00001 / 100 snaps to exactly
    // 0.
    EXPECT_NEAR(KesGradientLocationOnLine(line, KesPoint2D{80, 10}), 0.8, 1e-9);
    EXPECT_EQ(KesGradientLocationOnLine(line, KesPoint2D{120, 10}), 1);
    EXPECT_EQ(KesGradientLocationOnLine(line, KesPoint2D{0.00001, 10}), 0);
    // Coincident points: stops at the start, angle by the bounds' shape, no location.
    const KesPoint2D p{20, 20};
    const KesLine2D bad = KesGradientAxialLine(p, p);
    EXPECT_TRUE(KesLine2DIsBad(bad));
    EXPECT_TRUE(kesNear(KesGradientStopPositionOnLine(bad, p, 0.7), KesPoint2D{20, 20}));
    // A line without length has no direction, so bounds taller than wide give 90 and wider ones
    // give 0.
    EXPECT_EQ(KesGradientStopAngleOnLine(bad, cg::Rect(0, 0, 10, 20)), 90);
    EXPECT_EQ(KesGradientStopAngleOnLine(bad, cg::Rect(0, 0, 20, 10)), 0);
    EXPECT_TRUE(std::isnan(KesGradientLocationOnLine(bad, KesPoint2D{1, 1})));
    // A radial paint of radius 0 keeps every stop at its centre.
    const KesCircle2D dot{{30, 30}, 0};
    EXPECT_TRUE(kesNear(KesGradientStopPositionOnLine(KesGradientRadialLine(dot), dot.center, 0.5), KesPoint2D{30, 30}));
    // The radial line runs from the centre to the right by the radius, so halfway is 30 + 0.5 × 10
    // = 35.
    const KesLine2D radial = KesGradientRadialLine(KesCircle2D{{30, 30}, 10});
    EXPECT_TRUE(kesNear(KesGradientStopPositionOnLine(radial, KesPoint2D{30, 30}, 0.5), KesPoint2D{35, 30}));
    // The view-space guide: pixel centres, half a pixel shorter at each end; none when the ends meet.
    const cg::PathRef guide = KesGradientGuidePathForViewPoints(KesPoint2D{10.2, 20.7}, KesPoint2D{50.9, 20.1});
    ASSERT_TRUE(guide);
    // x = 10.2 moves to the pixel centre 10.5 and loses half a pixel, giving 11; at the other end
    // 50.9 becomes 50.5 and then 50.
    EXPECT_NEAR(guide->elements()[0].points[0].x, 11, 1e-9);
    EXPECT_NEAR(guide->elements()[0].points[0].y, 20.5, 1e-9);
    EXPECT_NEAR(guide->elements()[1].points[0].x, 50, 1e-9);
    EXPECT_EQ(KesGradientGuidePathForViewPoints(KesPoint2D{10.2, 20.7}, KesPoint2D{10.4, 20.9}), nullptr);
}

TEST(KesGradientGeometry, AngularHandles)
{
    const KesPoint2D center{50, 50};
    // Stops sit 100 units from the centre, with location 0 straight above it and, with y growing
    // downwards, locations growing clockwise.
    EXPECT_TRUE(kesNear(KesGradientAngularStopPosition(center, 0), KesPoint2D{50, -50}));
    EXPECT_TRUE(kesNear(KesGradientAngularStopPosition(center, 0.25), KesPoint2D{150, 50}));
    EXPECT_TRUE(kesNear(KesGradientAngularStopPosition(center, 0.5), KesPoint2D{50, 150}));
    EXPECT_NEAR(KesGradientAngularStopAngle(center, 0.25), 90, 1e-9);
    EXPECT_NEAR(KesGradientAngularStopAngle(center, 0), 0, 1e-9);
    // The pointer mapping inverts the positions.
    for (double t : {0.1, 0.25, 0.5, 0.75, 0.9}) EXPECT_NEAR(KesGradientAngularLocation(center, KesGradientAngularStopPosition(center, t)), t, 1e-9);
    // Just left of the top is the end of the turn, a little under 1. Within a tiny distance of the
    // top the result snaps to 0 instead of wrapping, and the centre itself, which has no
    // direction, gives 0.
    const double justLeft = KesGradientAngularLocation(center, KesPoint2D{49, -50});
    EXPECT_GT(justLeft, 0.99);
    EXPECT_LT(justLeft, 1);
    EXPECT_EQ(KesGradientAngularLocation(center, KesPoint2D{50 - 1e-5, -50}), 0);
    EXPECT_EQ(KesGradientAngularLocation(center, center), 0);
    EXPECT_NEAR(KesGradientAngularGuideCircle(center)->pathBoundingBox().size.width, 200, 1e-9);
}
