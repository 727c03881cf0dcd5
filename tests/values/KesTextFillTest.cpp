#include "values/KesTextFill.h"

#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesPaintFitMode.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

namespace {
KesGradientPtr blackToWhite() { return KesGradient::gradientWithColors({KesColor::black(), KesColor::white()}); }
int grey(const cg::ImagePtr &image, int x, int row) { return qGray(image->qImage().pixel(x, row)); }
} // namespace

TEST(KesTextFill, PictureSizeFollowsTheBounds)
{
    const cg::Size size = KesTextFillPictureSize(cg::Rect(0, 0, 10.00005, 7.2));
    EXPECT_EQ(size.width, 10);
    EXPECT_EQ(size.height, 8);
    const cg::ImagePtr picture = KesTextFillPictureOfAxialGradient(*blackToWhite(), {0, 0.5}, {1, 0.5}, cg::Rect(0, 0, 10.00005, 7.2));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 10u);
    EXPECT_EQ(picture->height(), 8u);
}

TEST(KesTextFill, GradientsFillTheWholeBoundsAndExtend)
{
    const cg::Rect bounds(100, 50, 100, 40); // away from the origin: drawn in the bounds' coordinates
    const cg::ImagePtr axial = KesTextFillPictureOfAxialGradient(*blackToWhite(), {0.25, 0.5}, {0.75, 0.5}, bounds);
    ASSERT_TRUE(axial);
    EXPECT_LT(grey(axial, 5, 20), 10);   // before the start: black carried on
    EXPECT_GT(grey(axial, 95, 20), 245); // past the end: white
    EXPECT_NEAR(grey(axial, 50, 20), 128, 12);
    EXPECT_EQ(qAlpha(axial->qImage().pixel(0, 0)), 255);

    const cg::ImagePtr radial = KesTextFillPictureOfRadialGradient(*blackToWhite(), {0.5, 0.5}, 0.25, bounds);
    EXPECT_LT(grey(radial, 50, 20), 20);  // the centre
    EXPECT_GT(grey(radial, 99, 20), 245); // beyond the radius of 25: white carried on

    // The angular sweep starts straight above the centre and turns clockwise on the page.
    const cg::ImagePtr angular = KesTextFillPictureOfAngularGradient(*blackToWhite(), {0.5, 0.5}, cg::Rect(0, 0, 100, 100));
    const int right = grey(angular, 95, 50), below = grey(angular, 50, 95), left = grey(angular, 5, 50);
    EXPECT_LT(right, below);
    EXPECT_LT(below, left);
}

TEST(KesTextFill, ImagesArePlacedByTheirFitMode)
{
    QImage red(10, 10, QImage::Format_RGBA8888);
    red.fill(Qt::red);
    const cg::ImagePtr picture = std::make_shared<cg::Image>(red);
    // Center keeps its size: a 10 × 10 square in the middle of 40 × 20.
    const cg::ImagePtr centred = KesTextFillPictureOfImage(picture, KesPaintFitMode_Center, cg::Rect(0, 0, 40, 20));
    EXPECT_EQ(qAlpha(centred->qImage().pixel(20, 10)), 255);
    EXPECT_EQ(qAlpha(centred->qImage().pixel(5, 10)), 0);
    const cg::ImagePtr stretched = KesTextFillPictureOfImage(picture, KesPaintFitMode_Stretch, cg::Rect(0, 0, 40, 20));
    EXPECT_EQ(qAlpha(stretched->qImage().pixel(2, 2)), 255);
    // No picture: transparent, of the bounds' size.
    const cg::ImagePtr none = KesTextFillPictureOfImage(nullptr, KesPaintFitMode_AspectFit, cg::Rect(0, 0, 40, 20));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->width(), 40u);
    EXPECT_EQ(qAlpha(none->qImage().pixel(20, 10)), 0);
}
