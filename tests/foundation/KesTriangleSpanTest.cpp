/*
 * Exercises triangles with a fixed winding and numeric spans that have a null value. Most triangle
 * checks share the right triangle a(1, 1), b(1, 0), c(0, 0), whose distances can be read off by
 * eye. Points are built from relative coordinates and measured back, so the two directions of the
 * mapping are tested against each other. Spans grow by union starting from the null span, which
 * has neither length nor center.
 */
#include "foundation/KesSpan.h"
#include "foundation/KesTriangle.h"

#include "KesTestNear.h"
#include "KesTestSupport.h"

TEST(KesTriangle, ClockwiseOrderIsRequired)
{
    // With y pointing up, going (1, 1), (1, 0), (0, 0) turns clockwise. The next line gives the
    // same points in reverse order and is refused.
    EXPECT_NO_THROW(KesTriangleMake({1, 1}, {1, 0}, {0, 0}));
    EXPECT_KES_ASSERTION(KesTriangleMake({0, 0}, {1, 0}, {1, 1}), "Points in KesTriangle must be in clockwise order");
    // Points on one line have no winding at all, and they fail the angle check rather than the
    // order check.
    EXPECT_KES_ASSERTION(KesTriangleMake({0, 0}, {1, 1}, {2, 2}), "angle > 0 && angle < 180");
    const KesTriangle moved = KesTriangleOffset(KesTriangleMake({1, 1}, {1, 0}, {0, 0}), {5, 5});
    EXPECT_TRUE(kesNear<KesPoint2D>(moved.c, {5, 5}));
}

TEST(KesTriangle, RelativeCoordinates)
{
    const KesTriangle t = KesTriangleMake({1, 1}, {1, 0}, {0, 0});
    // The distance is 0 at vertex c and 1 anywhere on the side a–b, so despite the name it grows
    // from the vertex towards that side.
    EXPECT_NEAR(KesTriangleRelativeDistanceFromBase(t, {0, 0}), 0, 1e-12);
    for (double y : {0.0, 0.3, 1.0}) EXPECT_NEAR(KesTriangleRelativeDistanceFromBase(t, {1, y}), 1, 1e-12);
    EXPECT_TRUE(kesNear<KesPoint2D>(KesTrianglePointForRelativeCoordinates(t, 1, 0.5), {1, 0.5}));
    // At distance 0 all positions along the side meet in c, so the 0.7 has no effect. Going back,
    // the position at c cannot be recovered, and the next check pins it to 0.
    EXPECT_TRUE(kesNear<KesPoint2D>(KesTrianglePointForRelativeCoordinates(t, 0, 0.7), {0, 0}));
    EXPECT_NEAR(KesTriangleRelativePositionAlongBase(t, {0, 0}), 0, 1e-12);
    // The three vertices' coordinates invert each other across the interior.
    for (double d : {0.25, 0.5, 0.9})
        for (double s : {0.1, 0.5, 0.8}) {
            // Neither d nor s reaches 0 or 1 in these loops; at d = 0 the position s would be lost
            // and could not be read back.
            const KesPoint2D p = KesTrianglePointForRelativeCoordinates(t, d, s);
            EXPECT_NEAR(KesTriangleRelativeDistanceFromBase(t, p), d, 1e-9);
            EXPECT_NEAR(KesTriangleRelativePositionAlongBase(t, p), s, 1e-9);
            const KesPoint2D pa = KesTrianglePointForRelativeCoordinatesAtA(t, d, s);
            EXPECT_NEAR(KesTriangleRelativeDistanceFromVertexA(t, pa), d, 1e-9);
            EXPECT_NEAR(KesTriangleRelativePositionAlongBC(t, pa), s, 1e-9);
            const KesPoint2D pb = KesTrianglePointForRelativeCoordinatesAtB(t, d, s);
            EXPECT_NEAR(KesTriangleRelativeDistanceFromVertexB(t, pb), d, 1e-9);
            EXPECT_NEAR(KesTriangleRelativePositionAlongCA(t, pb), s, 1e-9);
            EXPECT_TRUE(KesTriangleContainsPoint(t, p));
        }
    EXPECT_NEAR(KesTriangleAltitudeC(t), 1, 1e-12);
    EXPECT_NEAR(KesTriangleAltitudeA(t), 1, 1e-12);
    // The side c–a lies on the line y = x, and b(1, 0) is 1/√2 away from it, the square root of
    // 0.5.
    EXPECT_NEAR(KesTriangleAltitudeB(t), std::sqrt(0.5), 1e-12);
    const KesLine2D parallel = KesTriangleLineThroughCParallelToAB(t);
    // The expected point is c + (a − b) = (0, 0) + (0, 1), so the line keeps the direction from b
    // to a.
    EXPECT_TRUE(kesNear<KesPoint2D>(parallel.b, {0, 1}));
}

TEST(KesTriangle, Clamping)
{
    const KesTriangle t = KesTriangleMake({1, 1}, {1, 0}, {0, 0});
    struct Row { KesPoint2D p; KesPoint2D clamped; };
    // A point outside moves to the nearest point of the triangle: (0, 1) drops at a right angle
    // onto y = x and lands on (0.5, 0.5).
    const Row rows[] = {
        {{2, 0.5}, {1, 0.5}},   // beyond a→b only
        {{-1, -1}, {0, 0}},     // beyond two sides: the vertex
        {{0.8, 0.2}, {0.8, 0.2}}, // inside
        {{0.5, -1}, {0.5, 0}},  // below b→c
        {{0, 1}, {0.5, 0.5}},   // beyond c→a
        {{3, 3}, {1, 1}},
    };
    for (const Row &r : rows) EXPECT_TRUE(kesNear<KesPoint2D>(KesTriangleClampPoint(t, r.p), {r.clamped.x, r.clamped.y}));
    // Vertices and sides belong to the triangle, whereas a point 0.01 below the side b–c does not.
    EXPECT_TRUE(KesTriangleContainsPoint(t, {1, 1}));
    EXPECT_TRUE(KesTriangleContainsPoint(t, {0.5, 0}));
    EXPECT_FALSE(KesTriangleContainsPoint(t, {0.5, -0.01}));
}

TEST(KesSpan, UnionsAndMeasures)
{
    // The null span adds nothing to a union, so the first value becomes both ends: 3 to 3.
    KesSpan s = KesSpanUnionWithValue(KesSpanNull, 3);
    EXPECT_EQ(s.min, 3);
    EXPECT_EQ(s.max, 3);
    s = KesSpanUnionWithValue(s, 1);
    EXPECT_EQ(s.min, 1);
    EXPECT_EQ(s.max, 3);
    // An infinite value is ignored, which keeps a single bad measurement from making the span
    // endless.
    s = KesSpanUnionWithValue(s, INFINITY);
    EXPECT_EQ(s.min, 1);
    EXPECT_EQ(s.max, 3);
    EXPECT_TRUE(KesSpanIsNull(KesSpanUnion(KesSpanNull, KesSpanNull)));
    const KesSpan u = KesSpanUnion(KesSpanNull, {2, 5});
    EXPECT_EQ(u.min, 2);
    // The union covers the gap between separate spans: 0 to 1 and 4 to 5 give 0 to 5.
    EXPECT_EQ(KesSpanUnion({0, 1}, {4, 5}).max, 5);
    EXPECT_EQ(KesSpanLength({1, 3}), 2);
    EXPECT_EQ(KesSpanCenter({1, 3}), 2);
    EXPECT_KES_ASSERTION(KesSpanLength(KesSpanNull), "!KesSpanIsNull(s)");
    EXPECT_KES_ASSERTION(KesSpanCenter(KesSpanNull), "!KesSpanIsNull(s)");
}
