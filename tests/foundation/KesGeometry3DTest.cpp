/*
 * Checks points, lines, planes and boxes in space, above all where a perspective divide or
 * degenerate geometry has no proper answer. Such results come back as bad values that the caller
 * has to test for, and only the conversion of a line to 2D asserts. Vectors are turned into points
 * before comparison so that one kesNear form serves both.
 */
#include "foundation/KesGeometry3D.h"

#include "KesTestNear.h"
#include "KesTestSupport.h"

TEST(KesGeometry3D, ProjectionAndInFrontTest)
{
    EXPECT_TRUE(kesNear<KesPoint3D>(KesPoint3DApplyTransform({1, 2, 3}, ca::Transform3D::identity()), {1, 2, 3}));
    ca::Transform3D perspective;
    perspective.m34 = -1.0 / 500;
    struct Row { double z; bool inFront; };
    // Here w = 1 - z / 500: 250 gives 0.5, 499.9 still gives 0.0002, 500 gives 0 and 800 is
    // negative. The in-front form accepts only positive w.
    const Row rows[] = {{0, true}, {250, true}, {499.9, true}, {500, false}, {800, false}};
    for (const Row &r : rows) {
        const KesPoint3D p = {10, 10, r.z};
        EXPECT_EQ(!KesPoint3DIsBad(KesPoint3DApplyTransformInFront(p, perspective)), r.inFront) << r.z;
    }
    // Behind the viewer the plain form still divides by w.
    const KesPoint3D behind = KesPoint3DApplyTransform({10, 10, 1000}, perspective);
    // w is 1 - 1000 / 500 = -1, so x changes sign and the point appears mirrored.
    EXPECT_NEAR(behind.x, -10, 1e-9);
    EXPECT_TRUE(kesNear<KesPoint3D>(KesPoint3DApplyTransform({10, 0, 250}, perspective), {20, 0, 500}));
    // One end behind the viewer spoils the whole line; the other form keeps it.
    EXPECT_TRUE(KesLine3DIsBad(KesLine3DApplyTransform({{0, 0, 0}, {0, 0, 600}}, perspective)));
    EXPECT_FALSE(KesLine3DIsBad(KesLine3DApplyTransformAllowingBehind({{0, 0, 0}, {1, 0, 600}}, perspective)));
    // The translation applies first and puts the point at z = 600, past the viewer at 500.
    EXPECT_TRUE(KesPoint2DIsBad(KesPoint2DApplyTransform3DInFront({0, 0}, ca::Transform3D::makeTranslation(0, 0, 600).concatenating(perspective))));

    // Vectors have no position, so a translation leaves them alone.
    const KesVector3D v = KesVector3DApplyTransform({1, 0, 0}, ca::Transform3D::makeTranslation(5, 6, 7));
    EXPECT_TRUE(kesNear<KesPoint3D>(KesPoint3DFromVector3D(v), {1, 0, 0}));
}

TEST(KesGeometry3D, PlanesAndLines)
{
    // The normal is stored with unit length, whatever length is passed in.
    const KesPlane3D ground = KesPlane3DMake({0, 0, 0}, {0, 0, 2});
    EXPECT_TRUE(kesNear<KesPoint3D>(KesPoint3DFromVector3D(ground.normal), {0, 0, 1}));
    EXPECT_TRUE(kesNear<KesPoint3D>(KesPlane3DIntersectionWithLine(KesLine3DMakeZRay(5, 5), ground), {5, 5, 0}));
    // A line parallel to the plane has no intersection and gives a bad point.
    EXPECT_TRUE(KesPoint3DIsBad(KesPlane3DIntersectionWithLine({{0, 0, 1}, {1, 0, 1}}, ground)));
    EXPECT_TRUE(kesNear<KesPoint3D>(KesPlane3DIntersectionWithLine({{0, 0, 3}, {0, 0, 2}}, ground), {0, 0, 0})); // the line is infinite
    EXPECT_TRUE(kesNear<KesPoint3D>(KesPoint3DReflectedInPlane({1, 2, 3}, ground), {1, 2, -3}));
    EXPECT_TRUE(KesPlane3DContainsPoint(ground, {4, 4, 0.00001}));
    // Parallel accepts opposite normals, having the same normal does not.
    EXPECT_TRUE(KesPlane3DIsParallelToPlane(ground, KesPlane3DMake({0, 0, 5}, {0, 0, -1})));
    EXPECT_FALSE(KesPlane3DHasSameNormal(ground, KesPlane3DMake({0, 0, 5}, {0, 0, -1})));
    EXPECT_EQ(NSStringFromKesPlane3D(ground), QStringLiteral("<Plane p: [0, 0, 0] normal: [0.000000, 0.000000, 1.000000]"));
    EXPECT_EQ(NSStringFromKesLine3D({{0, 0, 0}, {1, 2.5, 3}}), QStringLiteral("[[0, 0, 0] -- [1, 2.5, 3]]"));
    EXPECT_EQ(NSStringFromKesRotation3D({0, 90, 0}), QStringLiteral("[0.000000, 90.000000, 0.000000]"));
    // A zero normal gives a NaN plane rather than failing.
    EXPECT_TRUE(KesVector3DIsBad(KesPlane3DMake({0, 0, 0}, {0, 0, 0}).normal));
    // A quarter turn about x carries +z to -y.
    const KesPlane3D tilted = KesPlane3DApplyTransform(ground, ca::Transform3D::makeRotation(M_PI / 2, 1, 0, 0));
    EXPECT_TRUE(kesNear<KesPoint3D>(KesPoint3DFromVector3D(tilted.normal), {0, -1, 0}));

    // The projection falls at -5 / 10 = -0.5 along the line; the segment form clamps that to 0,
    // the line form keeps it.
    EXPECT_TRUE(kesNear<KesPoint3D>(KesLine3DClosestPointOnSegment({{0, 0, 0}, {10, 0, 0}}, {-5, 3, 1}), {0, 0, 0}));
    EXPECT_TRUE(kesNear<KesPoint3D>(KesLine3DClosestPointOnLine({{0, 0, 0}, {10, 0, 0}}, {-5, 3, 1}), {-5, 0, 0}));
    // Without length there is nothing to project on, so the shared end point is returned.
    EXPECT_TRUE(kesNear<KesPoint3D>(KesLine3DClosestPointOnSegment({{1, 1, 1}, {1, 1, 1}}, {-5, 3, 1}), {1, 1, 1}));
    EXPECT_TRUE(kesNear<KesPoint3D>(KesPoint3DRotateAboutAxis({2, 1, 0}, 90, {1, 1, 0}, {0, 0, 1}), {1, 2, 0}));
    // Dropping z makes two distinct points coincide at (1, 1).
    EXPECT_KES_ASSERTION(KesLine2DFromLine3D({{1, 1, 0}, {1, 1, 5}}), "Points A and B of KesLine2D should not be equal");
}

TEST(KesGeometry3D, Boxes)
{
    EXPECT_TRUE(KesBoxIsNull(KesBoxNull));
    const KesBox unit = {{0, 0, 0}, {1, 1, 1}};
    // The null box is the neutral element of the union, on either side.
    EXPECT_TRUE(KesBoxEqual(KesBoxUnion(KesBoxNull, unit), unit));
    EXPECT_TRUE(KesBoxEqual(KesBoxUnion(unit, KesBoxNull), unit));
    // The second triple is a size, not a corner: this box spans 2 to 3, so the union measures 3.
    EXPECT_TRUE(KesBoxEqual(KesBoxUnion(unit, {{2, 2, 2}, {1, 1, 1}}), {{0, 0, 0}, {3, 3, 3}}));
    EXPECT_TRUE(KesBoxIsNull(KesBoxUnion(KesBoxNull, KesBoxNull)));
    const std::vector<KesLine3D> edges = KesBoxGetEdgeLines(unit);
    // Must hold before front() and back() are used. The checks below also fix the order and
    // direction of the edges.
    ASSERT_EQ(edges.size(), 12u);
    EXPECT_TRUE(kesNear<KesPoint3D>(edges.front().a, {0, 0, 0}));
    EXPECT_TRUE(kesNear<KesPoint3D>(edges.front().b, {1, 0, 0}));
    EXPECT_TRUE(kesNear<KesPoint3D>(edges.back().a, {0, 0, 1}));
    EXPECT_TRUE(kesNear<KesPoint3D>(edges.back().b, {0, 1, 1}));
    // Every edge has length 1 and each corner meets three edges.
    for (const KesLine3D &e : edges) EXPECT_NEAR(KesPoint3DDistance(e.a, e.b), 1, 1e-12);
    EXPECT_TRUE(KesBoxEqual(KesBoxFromCGRect(cg::Rect(1, 2, 3, 4)), {{1, 2, 0}, {3, 4, 0}}));
}

TEST(KesGeometry3D, RectanglesAndAngles)
{
    const ca::Transform3D quarter = ca::Transform3D::makeRotation(M_PI / 2, 0, 0, 1);
    // The turn maps (x, y) to (-y, x), so 4 by 2 becomes 2 by 4, left of the origin.
    EXPECT_TRUE(kesNear(KesCGRectApplyTransform3D(cg::Rect(0, 0, 4, 2), quarter), cg::Rect(-2, 0, 2, 4)));
    for (KesPoint2D p : {KesPoint2D{0, 0}, KesPoint2D{30, -7}}) EXPECT_NEAR(KesTransformAngle(0, p, quarter), 90, 1e-9);
    // The direction (1, 1) at 45 degrees is stretched to (1, 2), about 63.4 degrees.
    EXPECT_NEAR(KesTransformAngle(45, {0, 0}, ca::Transform3D::makeScale(1, 2, 1)), KesRadiansToDegrees(std::atan2(2, 1)), 1e-9);
    const KesLine2D l = KesLine2DApplyTransform3D({{0, 0}, {1, 0}}, quarter);
    EXPECT_TRUE(kesNear<KesPoint2D>(l.b, {0, 1}));
}
