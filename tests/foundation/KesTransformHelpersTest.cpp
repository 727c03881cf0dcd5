/*
 * Checks the helpers that take 3D and affine transforms apart, flatten them, compare them and
 * print them. Expected values are worked out by hand, and output variables are often preset to
 * values the helper must overwrite, so a result that was never written shows up. Angles go through
 * the helpers in degrees for 3D transforms, while the affine rotation comes back in radians. The
 * last test also captures the log, because one rectangle helper warns when it is given a rotation.
 */
#include "foundation/KesTransformHelpers.h"

#include "KesLogCapture.h"
#include "KesTestNear.h"
#include "KesTestSupport.h"

#include <QtCore/QStringList>

TEST(KesTransformHelpers, Decomposition)
{
    struct Row { ca::Transform3D t; KesRotation3D rotation; double meanScale; };
    // The mean scale averages the x and y scales and leaves z out: (2 + 4) / 2 = 3 for the third
    // row. In the last row the flattened z axis hides the tilt, so no rotation is reported, and y
    // shrinks to 2·cos 0.5, giving a mean of 1 + cos 0.5, about 1.878.
    const Row rows[] = {
        {ca::Transform3D::identity(), {0, 0, 0}, 1},
        {ca::Transform3D::makeRotation(M_PI / 2, 0, 0, 1), {0, 0, 90}, 1},
        {ca::Transform3D::makeScale(2, 4, 1), {0, 0, 0}, 3},
        {KesCATransform3DMakeRotationXDegrees(30), {30, 0, 0}, 1},
        {KesCATransform3DMakeRotationYDegrees(-40), {0, -40, 0}, 1},
        {ca::Transform3D::makeScale(2, 2, 0).rotatedBy(0.5, 1, 0, 0), {0, 0, 0}, 2 * (1 + std::cos(0.5)) / 2},
    };
    for (const Row &r : rows) {
        // The nines and the zero match no expected row, so an output left unwritten fails.
        KesRotation3D rotation = {9, 9, 9};
        double meanScale = 0;
        KesCATransform3DDecompose(r.t, &rotation, &meanScale);
        EXPECT_NEAR(rotation.x, r.rotation.x, 1e-9);
        EXPECT_NEAR(rotation.y, r.rotation.y, 1e-9);
        EXPECT_NEAR(rotation.z, r.rotation.z, 1e-9);
        EXPECT_NEAR(meanScale, r.meanScale, 1e-9);
    }
    KesRotation3D rotation;
    KesCATransform3DDecompose(ca::Transform3D::identity(), &rotation, nullptr);
    // A y angle of -0.0 compares equal to 0 and would pass the checks above; its sign bit tells
    // them apart.
    EXPECT_FALSE(std::signbit(rotation.y));
    // Either output may be null when the caller does not want it, and so may both.
    KesCATransform3DDecompose(ca::Transform3D::identity(), nullptr, nullptr);
    ca::Transform3D halved;
    // A default transform is the identity, so changing m44 alone divides the whole result by 2:
    // the scales of 1 become 0.5.
    halved.m44 = 2;
    double mean = 0;
    KesCATransform3DDecompose(halved, nullptr, &mean);
    EXPECT_DOUBLE_EQ(mean, 0.5);
}

TEST(KesTransformHelpers, FlatTransforms)
{
    cg::AffineTransform out(9, 9, 9, 9, 9, 9);
    EXPECT_TRUE(KesCATransform3DGetAffineTransformIfFlat(ca::Transform3D::makeTranslation(10, 20, 0), &out));
    EXPECT_TRUE(out == cg::AffineTransform(1, 0, 0, 1, 10, 20));
    ca::Transform3D perspective;
    perspective.m34 = -1.0 / 500;
    // Turning about y gives points a depth that depends on x, and the perspective then divides by
    // that depth, so no affine form draws the same picture.
    EXPECT_FALSE(KesCATransform3DGetAffineTransformIfFlat(KesCATransform3DMakeRotationYDegrees(30).concatenating(perspective), &out));
    // A refusal clears the output to zeros, so the translation from the previous call does not
    // linger in it.
    EXPECT_TRUE(out == cg::AffineTransform(0, 0, 0, 0, 0, 0));
    // The same turn without perspective is flat: depth is dropped and x merely shrinks by cos 30°,
    // about 0.866.
    EXPECT_TRUE(KesCATransform3DGetAffineTransformIfFlat(KesCATransform3DMakeRotationYDegrees(30), &out));
    EXPECT_NEAR(out.a, std::cos(M_PI / 6), 1e-12);
    EXPECT_NEAR(out.c, 0, 1e-12);
    EXPECT_TRUE(KesCATransform3DGetAffineTransformIfFlat(ca::Transform3D::makeScale(-2, 3, 1), nullptr));
    // A transform that collapses the square onto a line is still drawn by its (singular) affine form.
    EXPECT_TRUE(KesCATransform3DGetAffineTransformIfFlat(ca::Transform3D::makeScale(0, 3, 1), &out));
    EXPECT_TRUE(out == cg::AffineTransform(0, 0, 0, 3, 0, 0));
    // The unconditional getter drops the z translation of 3 without objecting.
    EXPECT_TRUE(KesCATransform3DGetAffineTransform(ca::Transform3D::makeTranslation(1, 2, 3)) == cg::AffineTransform(1, 0, 0, 1, 1, 2));
}

TEST(KesTransformHelpers, EqualityAndDescription)
{
    ca::Transform3D a, b;
    // Elements 0.00005 apart still count as equal, while the 0.0002 put into m34 below does not,
    // so the tolerance lies between the two.
    b.m11 += 0.00005;
    b.m43 -= 0.00005;
    EXPECT_TRUE(KesCATransform3DEqual(a, b));
    b.m34 = 0.0002;
    EXPECT_FALSE(KesCATransform3DEqual(a, b));
    EXPECT_EQ(NSStringFromCATransform3D(ca::Transform3D::makeTranslation(1, 2, 3)),
              QStringLiteral("m11 = 1.000000, m12 = 0.000000, m13 = 0.000000, m14 = 0.000000, m21 = 0.000000, m22 = 1.000000, "
                             "m23 = 0.000000, m24 = 0.000000, m31 = 0.000000, m32 = 0.000000, m33 = 1.000000, m34 = 0.000000, "
                             "m41 = 1.000000, m42 = 2.000000, m43 = 3.000000, m44 = 1.000000"));
    const KesPoint3D p = KesPoint3DApplyTransform({1, 0, 0}, KesCATransform3DMakeRotationZDegrees(90));
    EXPECT_TRUE(kesNear<KesPoint3D>(p, {0, 1, 0}));
}

TEST(KesTransformHelpers, AffineDecomposition)
{
    const cg::AffineTransform mirrored(-1, 0, 0, 1, 0, 0);
    // The mirror's negative sign lands on the height, while the width stays positive and the
    // flipped x axis is read as a half turn. The mean scale keeps the sign too: it is -1, not the
    // average of 1 and -1.
    const cg::Size s = KesAffineTransformScale(mirrored);
    EXPECT_DOUBLE_EQ(s.width, 1);
    EXPECT_DOUBLE_EQ(s.height, -1);
    EXPECT_DOUBLE_EQ(KesAffineTransformMeanScale(mirrored), -1);
    EXPECT_DOUBLE_EQ(KesAffineTransformRotation(mirrored), M_PI);
    const cg::AffineTransform t = KesAffineTransformWithRotationByDegrees(30).concatenating(KesAffineTransformWithScale(2, 2));
    EXPECT_NEAR(KesAffineTransformRotation(t), M_PI / 6, 1e-12);
    EXPECT_NEAR(KesAffineTransformMeanScale(t), 2, 1e-12);
    EXPECT_EQ(KesAffineTransformTranslation(KesAffineTransformWithTranslate(3, 4)), cg::Point(3, 4));
    // A transform that flattens y must not report a negative mean scale, not even -0.0.
    EXPECT_FALSE(std::signbit(KesAffineTransformMeanScale(cg::AffineTransform(1, 0, 0, 0, 0, 0))));

    // Null and infinite rectangles pass through as they are; sending their corners through a
    // rotation and scale would lose that meaning.
    EXPECT_TRUE(KesAffineTransformEnclosingRect(t, cg::Rect::null()).isNull());
    EXPECT_TRUE(KesAffineTransformEnclosingRect(t, cg::Rect::infinite()).isInfinite());
    const KesLogCapture capture;
    const cg::Rect unrotated = KesAffineTransformRect(KesAffineTransformWithScale(2, 3), cg::Rect(1, 1, 1, 1));
    // A quarter turn sends the corner (4, 2) to (-2, 4), so the upright box around the result
    // starts at (-2, 0) and is 2 wide and 4 high. The scaling above logs nothing, which leaves
    // this call's line as the single one captured.
    const cg::Rect rotated = KesAffineTransformRect(KesAffineTransformWithRotationByDegrees(90), cg::Rect(0, 0, 4, 2));
    EXPECT_TRUE(kesNear(unrotated, cg::Rect(2, 3, 2, 3)));
    EXPECT_TRUE(kesNear(rotated, cg::Rect(-2, 0, 2, 4)));
    ASSERT_EQ(capture.lines.size(), 1);
    EXPECT_EQ(capture.lines[0], QStringLiteral("PDF Import Error: Rotating a rectangle may have unexpected result."));
}
