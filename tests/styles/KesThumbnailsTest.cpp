/*
 * Draws the small previews of fills, strokes and texts into 16 by 16 bitmaps and reads single
 * pixels or summed alpha back. The sample points lie well inside or outside the shapes, or on an
 * edge aligned to the pixel grid, so smoothing hardly affects them. A separate group asks paints
 * whether they need more contrast, the question whose answer leads to the halo flag of the text
 * preview.
 */
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"

#include "platform/graphics/CGContext.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

namespace {

KesPaintPtr colour(const KesColorPtr &c) { return KesPaintColor::paintColorWithColor(c, QStringLiteral("fill_")); }

cg::PathRef square(double x, double y, double side) { return cg::Path::makeRect(cg::Rect(x, y, side, side)); }

} // namespace

TEST(KesThumbnails, PaintsFillTheOutline)
{
    auto context = cg::Context::createBitmap(16, 16);
    ASSERT_TRUE(context);
    const auto fill = KesFill::fillWithPaint(colour(KesColor::red()), true, QStringLiteral("fill_"));
    // The square spans 4 to 12 on both axes, so (8, 8) is well inside and (1, 1) outside. It is
    // centred in the bitmap, so the direction of the y axis doesn't matter.
    fill->drawThumbnailWithPath(*square(4, 4, 8), *context, nullptr);
    const cg::RGBA inside = context->pixelAt(8, 8), outside = context->pixelAt(1, 1);
    EXPECT_NEAR(inside.r, 1, 0.01);
    EXPECT_NEAR(inside.a, 1, 0.01);
    EXPECT_NEAR(outside.a, 0, 0.01);

    // A gradient covers the outline too; a video paint draws nothing.
    auto gradientContext = cg::Context::createBitmap(16, 16);
    KesPaintGradientAxial::defaultPaintWithAttributePrefix(QStringLiteral("fill_"))->drawThumbnailWithPath(*square(0, 0, 16), *gradientContext, nullptr);
    EXPECT_GT(gradientContext->pixelAt(8, 8).a, 0.5);
    auto videoContext = cg::Context::createBitmap(16, 16);
    KesPaintVideo::defaultPaintWithAttributePrefix(QStringLiteral("fill_"))->drawThumbnailWithPath(*square(0, 0, 16), *videoContext, nullptr);
    EXPECT_NEAR(videoContext->pixelAt(8, 8).a, 0, 0.01);
}

TEST(KesThumbnails, StrokesOutlineAtWidthOne)
{
    auto context = cg::Context::createBitmap(16, 16);
    const auto stroke = KesStroke::strokeWithPaint({.paint = colour(KesColor::blue()),
                                                    .width = KesNumber::numberWithValue(6),
                                                    .miterLimit = KesNumber::numberWithValue(10),
                                                    .isVisible = true});
    // The outline runs along x = 2.5, so a line of width one covers 2 to 3, exactly pixel column
    // 2. With the stroke's own width of 6, centred, it would reach 5.5 and half cover column 5,
    // which must stay clear.
    stroke->drawThumbnailWithPath(*square(2.5, 2.5, 11), *context, nullptr);
    EXPECT_GT(context->pixelAt(2, 8).a, 0.4);  // on the edge, whatever the stroke's own width and placement
    EXPECT_NEAR(context->pixelAt(5, 8).a, 0, 0.01);
    EXPECT_NEAR(context->pixelAt(8, 8).a, 0, 0.01);
}

TEST(KesThumbnails, DarkPaintsAskForAHalo)
{
    EXPECT_TRUE(colour(KesColor::black())->needsMoreContrastWhenDrawInThumbnailInContext(nullptr));
    EXPECT_FALSE(colour(KesColor::white())->needsMoreContrastWhenDrawInThumbnailInContext(nullptr));
    // One end is white and the other black, and the gradient still asks for contrast; with white
    // at both ends it doesn't.
    const auto dark = KesPaintGradientRadial::paintGradientRadialWithGradient(
        KesGradient::gradientWithColors({KesColor::white(), KesColor::black()}), KesNumber::numberWithValue(0.5), KesNumber::numberWithValue(0.5),
        KesNumber::numberWithValue(0.5), QStringLiteral("fill_"));
    EXPECT_TRUE(dark->needsMoreContrastWhenDrawInThumbnailInContext(nullptr));
    const auto light = KesPaintGradientRadial::paintGradientRadialWithGradient(
        KesGradient::gradientWithColors({KesColor::white(), KesColor::white()}), KesNumber::numberWithValue(0.5), KesNumber::numberWithValue(0.5),
        KesNumber::numberWithValue(0.5), QStringLiteral("fill_"));
    EXPECT_FALSE(light->needsMoreContrastWhenDrawInThumbnailInContext(nullptr));
    // Image and video paints answer no, at least with their default content.
    EXPECT_FALSE(KesPaintImage::defaultPaintWithAttributePrefix(QStringLiteral("fill_"))->needsMoreContrastWhenDrawInThumbnailInContext(nullptr));
    EXPECT_FALSE(KesPaintVideo::defaultPaintWithAttributePrefix(QStringLiteral("fill_"))->needsMoreContrastWhenDrawInThumbnailInContext(nullptr));
    const auto fill = KesFill::fillWithPaint(colour(KesColor::black()), false, QStringLiteral("fill_"));
    EXPECT_TRUE(fill->needsMoreContrastWhenDrawInThumbnailInContext(nullptr)); // visibility plays no part
}

TEST(KesThumbnails, TextSymbolIsPaintedByTheFill)
{
    const auto text = KesText::defaultText();
    auto plain = cg::Context::createBitmap(16, 16);
    text->drawThumbnailWithSize(cg::Size(16, 16), colour(KesColor::red()).get(), false, *plain, nullptr);
    auto haloed = cg::Context::createBitmap(16, 16);
    text->drawThumbnailWithSize(cg::Size(16, 16), colour(KesColor::red()).get(), true, *haloed, nullptr);
    // Alpha is summed over the whole bitmap because the position of the letter's strokes depends
    // on the font. A sum of 5 equals five opaque pixels out of 256.
    double plainCover = 0, haloCover = 0;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) {
            plainCover += plain->pixelAt(x, y).a;
            haloCover += haloed->pixelAt(x, y).a;
        }
    EXPECT_GT(plainCover, 5);
    EXPECT_GT(haloCover, plainCover); // the halo reaches past the letter
    auto none = cg::Context::createBitmap(16, 16);
    // Without a paint there is nothing to colour the symbol with, and the centre stays
    // transparent.
    text->drawThumbnailWithSize(cg::Size(16, 16), nullptr, false, *none, nullptr);
    EXPECT_NEAR(none->pixelAt(8, 8).a, 0, 0.01);
}
