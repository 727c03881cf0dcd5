/*
 * Pins down the conventions of rectangles and of 2D and 3D transforms by small worked numbers.
 * Rectangles may have negative sizes, which the geometric queries standardise first, and the null
 * rectangle is a value of its own, distinct from the zero one. Transforms multiply row vectors, so
 * concatenating applies the receiver first while translatedBy, rotatedBy and scaledBy put the new
 * step before it. Computed results are mostly compared with a tolerance, as rotations leave
 * rounding errors.
 */
#include "platform/geometry/CATransform3D.h"
#include "platform/geometry/CGAffineTransform.h"
#include "platform/geometry/CGGeometry.h"
#include "KesTestNear.h"

#include <gtest/gtest.h>

#include <cmath>

using cg::Point;
using cg::Rect;

TEST(CGRect, NullRectangleIsNoRectangle)
{
    const Rect null = Rect::null();
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.isEmpty());
    EXPECT_FALSE(null.contains(Point(0, 0)));
    EXPECT_TRUE(null.standardized().isNull());
    EXPECT_TRUE(null.insetBy(1, 1).isNull());
    // Scaling must not turn the null rectangle into an ordinary one, so it passes through
    // transforms unchanged.
    EXPECT_TRUE(null.applying(cg::AffineTransform::makeScale(2, 2)).isNull());
    EXPECT_TRUE(null.equalTo(Rect::null()));
    EXPECT_FALSE(Rect::zero().isNull());
    EXPECT_TRUE(Rect::zero().isEmpty());
    // Union ignores the null rectangle, but a zero-size rectangle adds its point.
    EXPECT_TRUE(kesNear(null.unionWith(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4)));
    EXPECT_TRUE(kesNear(Rect(1, 2, 3, 4).unionWith(null), Rect(1, 2, 3, 4)));
    EXPECT_TRUE(kesNear(Rect(1, 1, 1, 1).unionWith(Rect(5, 6, 0, 0)), Rect(1, 1, 4, 5)));
    EXPECT_TRUE(null.unionWith(null).isNull());
}

TEST(CGRect, NegativeSizesStandardise)
{
    // Starts at (10, 10) and runs backwards, so it covers x from 6 to 10 and y from 4 to 10.
    const Rect r(10, 10, -4, -6);
    EXPECT_TRUE(kesNear(r.standardized(), Rect(6, 4, 4, 6)));
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.minY(), 4);
    EXPECT_EQ(r.maxY(), 10);
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.midX(), 8);
    EXPECT_TRUE(r.equalTo(Rect(6, 4, 4, 6)));
    // equalTo compares the standardised rectangles, == the stored fields, so the two disagree
    // here.
    EXPECT_FALSE(r == Rect(6, 4, 4, 6));
    EXPECT_TRUE(kesNear(r.unionWith(Rect(0, 0, 1, 1)), Rect(0, 0, 10, 10)));
    // The inset works on the standardised form: the origin goes from (6, 4) to (7, 5) and each
    // side loses 2.
    EXPECT_TRUE(kesNear(r.insetBy(1, 1), Rect(7, 5, 2, 4)));
    // Taking 3 from both sides of a width of 4 would leave -2.
    EXPECT_TRUE(r.insetBy(3, 0).isNull()); // negative width
}

TEST(CGRect, HalfOpenContainment)
{
    const Rect r(0, 0, 10, 10);
    struct Row { Point p; bool inside; };
    const Row rows[] = {
        {{0, 0}, true}, {{9.999, 9.999}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-0.001, 5}, false},
    };
    for (const Row &row : rows) EXPECT_EQ(r.contains(row.p), row.inside) << row.p.x << "," << row.p.y;
    EXPECT_FALSE(Rect(0, 0, 0, 10).contains(Point(0, 5))); // no width: nothing inside
    EXPECT_TRUE(Rect(10, 10, -10, -10).contains(Point(0, 0)));
    // Unlike points, a rectangle may share the far edges: the same rectangle counts as contained.
    EXPECT_TRUE(r.contains(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(r.contains(Rect(1, 1, 10, 1)));
}

TEST(CGRect, IntegralRoundsOutwards)
{
    // x runs from 0.3 to 1.3 and y from 0.6 to 1.6; rounding the edges outwards gives 0 to 2 in
    // both. Rounding origin and size separately would give a width of 1 and cut the far edge off.
    EXPECT_TRUE(kesNear(Rect(0.3, 0.6, 1, 1).integral(), Rect(0, 0, 2, 2)));
    EXPECT_TRUE(kesNear(Rect(-0.5, -0.5, 1, 1).integral(), Rect(-1, -1, 2, 2)));
    EXPECT_TRUE(kesNear(Rect(1, 2, 3, 4).integral(), Rect(1, 2, 3, 4)));
    // Standardised before rounding: 1.5 to 2.5 becomes 1 to 3.
    EXPECT_TRUE(kesNear(Rect(2.5, 2.5, -1, -1).integral(), Rect(1, 1, 2, 2)));
    EXPECT_TRUE(Rect::null().integral().isNull());
    EXPECT_TRUE(Rect::infinite().integral().isInfinite());
}

TEST(CGRect, IntersectionAndTransform)
{
    EXPECT_TRUE(kesNear(Rect(0, 0, 10, 10).intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5)));
    EXPECT_TRUE(Rect(0, 0, 1, 1).intersection(Rect(2, 2, 1, 1)).isNull());
    // A shared edge gives a rectangle without width, not the null rectangle.
    EXPECT_TRUE(kesNear(Rect(0, 0, 1, 1).intersection(Rect(1, 0, 1, 1)), Rect(1, 0, 0, 1))); // touching
    // The quarter turn takes (x, y) to (-y, x), so the corner (4, 2) goes to (-2, 4); the result
    // is the bounding box of the turned corners.
    const Rect rotated = Rect(0, 0, 4, 2).applying(cg::AffineTransform::makeRotation(M_PI / 2));
    EXPECT_TRUE(kesNear(rotated, Rect(-2, 0, 2, 4)));
}

TEST(CGAffineTransform, RowVectorsAndComposition)
{
    using cg::AffineTransform;
    // A positive rotation turns the x axis towards the y axis.
    EXPECT_TRUE(kesNear(AffineTransform::makeRotation(M_PI / 2).apply(Point(1, 0)), Point(0, 1)));
    // concatenating: the receiver first, then the argument.
    const AffineTransform scaleThenMove = AffineTransform::makeScale(2, 2).concatenating(AffineTransform::makeTranslation(10, 0));
    // (1, 1) is scaled to (2, 2), then moved to (12, 2).
    EXPECT_TRUE(kesNear(scaleThenMove.apply(Point(1, 1)), Point(12, 2)));
    // translatedBy puts the translation first, in the receiver's space.
    const AffineTransform moveThenScale = AffineTransform::makeScale(2, 2).translatedBy(10, 0);
    // (1, 1) is moved to (11, 1), then scaled to (22, 2).
    EXPECT_TRUE(kesNear(moveThenScale.apply(Point(1, 1)), Point(22, 2)));
    // The last call acts first: (1, 1) is scaled to (1, 2), and the half turn then negates both.
    EXPECT_TRUE(kesNear(AffineTransform::identity().rotatedBy(M_PI).scaledBy(1, 2).apply(Point(1, 1)), Point(-1, -2)));
    const AffineTransform t(2, 1, -1, 3, 5, 7);
    EXPECT_TRUE(kesNear(t.inverted().apply(t.apply(Point(3, -4))), Point(3, -4)));
    // The determinant is 1 * 4 - 2 * 2 = 0; a transform without an inverse comes back unchanged.
    const AffineTransform singular(1, 2, 2, 4, 1, 1);
    EXPECT_TRUE(singular.inverted() == singular);
    EXPECT_TRUE(AffineTransform().isIdentity());
    // A size has no position, so the translation of 100 must not show.
    const cg::Size s = cg::Size(2, 0).applying(AffineTransform(1, 0, 0, 1, 100, 100));
    EXPECT_EQ(s.width, 2);
    EXPECT_EQ(s.height, 0);
}

TEST(CATransform3D, RowVectorsRotationSignAndComposition)
{
    using ca::Transform3D;
    // Multiplies the row vector (x, y, z, 1) by the matrix and divides by w, which differs from 1
    // only with a perspective part.
    auto apply = [](const Transform3D &t, double x, double y, double z) {
        const double w = x * t.m14 + y * t.m24 + z * t.m34 + t.m44;
        return std::array<double, 3>{(x * t.m11 + y * t.m21 + z * t.m31 + t.m41) / w,
                                     (x * t.m12 + y * t.m22 + z * t.m32 + t.m42) / w,
                                     (x * t.m13 + y * t.m23 + z * t.m33 + t.m43) / w};
    };
    struct Row { double ax, ay, az; double x, y, z; double ex, ey, ez; };
    const Row rows[] = {
        {0, 0, 1, 1, 0, 0, 0, 1, 0},  // about z: x → y, as the affine rotation
        {1, 0, 0, 0, 1, 0, 0, 0, 1},  // about x: y → z
        {0, 1, 0, 0, 0, 1, 1, 0, 0},  // about y: z → x
        {0, 0, 5, 1, 0, 0, 0, 1, 0},  // the axis is normalised
        {0, 0, 0, 1, 2, 3, 1, 2, 3},  // a zero axis is the identity
    };
    for (const Row &r : rows) {
        const auto p = apply(Transform3D::makeRotation(M_PI / 2, r.ax, r.ay, r.az), r.x, r.y, r.z);
        EXPECT_NEAR(p[0], r.ex, 1e-12);
        EXPECT_NEAR(p[1], r.ey, 1e-12);
        EXPECT_NEAR(p[2], r.ez, 1e-12);
    }
    const Transform3D moveThenScale = Transform3D::makeScale(2, 2, 2).translatedBy(1, 0, 0);
    // Moved first: (1 + 1) * 2 = 4. The other order below gives 1 * 2 + 1 = 3.
    EXPECT_NEAR(apply(moveThenScale, 1, 0, 0)[0], 4, 1e-12);
    const Transform3D scaleThenMove = Transform3D::makeScale(2, 2, 2).concatenating(Transform3D::makeTranslation(1, 0, 0));
    EXPECT_NEAR(apply(scaleThenMove, 1, 0, 0)[0], 3, 1e-12);
    Transform3D perspective;
    perspective.m34 = -1.0 / 500;
    // Rotation, perspective and translation together fill the fourth row and column too, so the
    // inverse is tested on more than an affine matrix.
    const Transform3D t = Transform3D::makeRotation(0.3, 1, 1, 0).concatenating(perspective).translatedBy(3, 4, 5);
    const Transform3D product = t.concatenating(t.inverted());
    EXPECT_NEAR(product.m11, 1, 1e-12);
    EXPECT_NEAR(product.m34, 0, 1e-12);
    EXPECT_NEAR(product.m41, 0, 1e-12);
    EXPECT_NEAR(t.determinant() * t.inverted().determinant(), 1, 1e-12);
    EXPECT_TRUE(Transform3D::makeScale(0, 1, 1).inverted() == Transform3D::makeScale(0, 1, 1));
    EXPECT_TRUE(Transform3D::makeAffineTransform(cg::AffineTransform(1, 2, 3, 4, 5, 6)).isAffine());
    EXPECT_FALSE(perspective.isAffine());
    EXPECT_TRUE(Transform3D::makeAffineTransform(cg::AffineTransform(1, 2, 3, 4, 5, 6)).affineTransform() ==
                cg::AffineTransform(1, 2, 3, 4, 5, 6));
}
