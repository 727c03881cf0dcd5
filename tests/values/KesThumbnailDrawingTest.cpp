#include "values/KesThumbnailDrawing.h"

#include "platform/color/CGColorSpace.h"
#include "platform/graphics/CGContext.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesPaintFitMode.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

namespace {
cg::PathRef rect(double w, double h) { return cg::Path::makeRect(cg::Rect(0, 0, w, h)); }
} // namespace

TEST(KesThumbnailDrawing, OutlinesFitTheSquareWithWholeExtents)
{
    EXPECT_EQ(KesThumbnailInset(true, true), 2);
    EXPECT_EQ(KesThumbnailInset(false, true), 1);
    EXPECT_EQ(KesThumbnailInset(false, false), 0);
    const cg::PathRef fitted = KesThumbnailFittedOutline(*rect(100, 50), 16, 0);
    ASSERT_TRUE(fitted);
    EXPECT_TRUE(fitted->pathBoundingBox().equalTo(cg::Rect(0, 4, 16, 8)));
    // With the halo's inset the outline sits in the 14-point square, one point in from each side.
    const cg::Rect inset = KesThumbnailFittedOutline(*rect(100, 50), 16, 2)->pathBoundingBox();
    EXPECT_NEAR(inset.minX(), 1, 1e-9);
    EXPECT_NEAR(inset.minY(), 5, 1e-9);
    EXPECT_NEAR(inset.size.width, 14, 1e-9);
    EXPECT_NEAR(inset.size.height, 7, 1e-9);
    // Odd proportions still give whole-number extents.
    const cg::Rect odd = KesThumbnailFittedOutline(*rect(30, 7), 16, 0)->pathBoundingBox();
    EXPECT_NEAR(odd.size.width, 16, 1e-9);
    EXPECT_NEAR(odd.size.height, std::round(odd.size.height), 1e-9);
    // An empty outline draws nothing.
    EXPECT_EQ(KesThumbnailFittedOutline(cg::Path({}), 16, 0), nullptr);
}

TEST(KesThumbnailDrawing, PaintsHalosAndTheTextSymbol)
{
    auto context = cg::Context::createBitmap(16, 16);
    const cg::PathRef outline = KesThumbnailFittedOutline(*rect(100, 50), 16, 2);
    KesThumbnailDrawContrastHalo(*context, *outline, cg::LineCap::Butt, cg::LineJoin::Miter);
    KesThumbnailDrawColor(*context, *outline, KesColor::black()->CGColor());
    // The halo lies just outside the dark fill, white at half alpha.
    const cg::RGBA inside = context->pixelAt(8, 8);
    EXPECT_NEAR(inside.r, 0, 0.02);
    EXPECT_NEAR(inside.a, 1, 0.02);
    const cg::RGBA edge = context->pixelAt(0, 8);
    EXPECT_GT(edge.a, 0.2);
    EXPECT_LT(edge.a, 0.8);
    EXPECT_NEAR(edge.r, 1, 0.05);

    // Gradients need the halo as soon as one colour is dark.
    EXPECT_TRUE(KesThumbnailGradientNeedsMoreContrast(*KesGradient::gradientWithColors({KesColor::black(), KesColor::white()})));
    EXPECT_FALSE(KesThumbnailGradientNeedsMoreContrast(*KesGradient::gradientWithColors({KesColor::white(), KesColor::white()})));

    // The text symbol: the fill paint draws into the letter's path, over a contrast stroke.
    auto text = cg::Context::createBitmap(16, 16);
    bool filled = false;
    KesTextThumbnailDraw(*text, true, [&](const cg::Path &path) {
        filled = true;
        EXPECT_TRUE(path.pathBoundingBox().equalTo(cg::Rect(4, 3.5, 8.66, 8.5)));
        KesThumbnailDrawColor(*text, path, KesColor::black()->CGColor());
    });
    EXPECT_TRUE(filled);
    EXPECT_GT(text->pixelAt(8, 15 - 8).a, 0); // something drawn at the letter
    EXPECT_FALSE(KesTextThumbnailSymbolPath()->containsPoint(cg::Point(8.3, 8), cg::FillRule::EvenOdd)); // the counter
}

TEST(KesThumbnailDrawing, ImagesShowCenterAsAspectFill)
{
    QImage red(20, 10, QImage::Format_RGBA8888);
    red.fill(Qt::red);
    const cg::ImagePtr picture = std::make_shared<cg::Image>(red);
    auto context = cg::Context::createBitmap(16, 16);
    KesThumbnailDrawImage(*context, *rect(16, 16), picture, KesPaintFitMode_Center);
    // Aspect fill covers the whole square, Center would have left its corners empty.
    EXPECT_NEAR(context->pixelAt(0, 0).a, 1, 0.02);
    EXPECT_NEAR(context->pixelAt(15, 15).a, 1, 0.02);
    auto none = cg::Context::createBitmap(16, 16);
    KesThumbnailDrawImage(*none, *rect(16, 16), nullptr, KesPaintFitMode_AspectFit);
    EXPECT_EQ(none->pixelAt(8, 8).a, 0);
}
