/*
 * Renders images made from a size, a flipped flag and a drawing handler, then reads their pixels
 * back. The first test counts handler runs to show when rendering happens and that the bitmap for
 * a scale is kept. It then draws the bitmaps into plain contexts, whose rows count from the
 * bottom, to tell flipped from unflipped drawing. The second test wraps such an image as a
 * platform image and asks that for its picture at twice the size.
 */
#include "artwork/KesArtImage.h"

#include "platform/imageio/CGImage.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

TEST(KesArtImage, HandlersRunAtRenderingOncePerScaleFlippedImagesFromTheTop)
{
    // The handler captures this by reference and runs later, so it is declared before the image.
    int runs = 0;
    const KesArtImagePtr image = KesArtImage::imageWithSize(cg::Size(20, 20), true, [&](KesArtContext &art, const cg::Rect &rect) {
        ++runs;
        EXPECT_TRUE(art.isFlipped());
        EXPECT_EQ(rect, cg::Rect(0, 0, 20, 20));
        art.save();
        art.setShadow(cg::Size(0, -1), 0, KesArtColor::black());
        art.setFill(KesArtColor::colorWithRGBA(1, 0, 0, 1));
        art.fillRect(cg::Rect(5, 2, 10, 1)); // design y 2: near the top of a flipped image
        art.restore();
        return true;
    });
    EXPECT_EQ(runs, 0); // made, not yet rendered
    const cg::ImagePtr once = image->bitmapForScale(1);
    ASSERT_TRUE(once);
    EXPECT_EQ(runs, 1);
    // The same pointer and an unchanged count together show that the second request was answered
    // without drawing again.
    EXPECT_EQ(image->bitmapForScale(1).get(), once.get());
    EXPECT_EQ(runs, 1);

    const cg::ImagePtr twice = image->bitmapForScale(2);
    ASSERT_TRUE(twice);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(twice->width(), 40u);
    EXPECT_EQ(twice->height(), 40u);
    // Drawn back into a 40 × 40 bitmap: rows 4–5 from the top are red, the shadow two pixels below them.
    auto bitmap = cg::Context::createBitmap(40, 40);
    bitmap->drawImage(cg::Rect(0, 0, 40, 40), twice);
    // Turns a row counted from the top into the bitmap's y: row 4 is y 35.
    const auto fromTop = [&](int x, int row) { return bitmap->pixelAt(x, 39 - row); };
    EXPECT_NEAR(fromTop(20, 4).r, 1, 0.02);
    EXPECT_NEAR(fromTop(20, 5).r, 1, 0.02);
    EXPECT_NEAR(fromTop(20, 6).a, 1, 0.02);
    EXPECT_NEAR(fromTop(20, 6).r, 0, 0.02);
    EXPECT_NEAR(fromTop(20, 7).r, 0, 0.02);
    EXPECT_NEAR(fromTop(20, 8).a, 0, 0.02);
    EXPECT_NEAR(fromTop(20, 3).a, 0, 0.02);

    // A scale of 0 or a width of 0 leaves no pixels to make, and the answer is null.
    EXPECT_FALSE(image->bitmapForScale(0));
    EXPECT_FALSE(KesArtImage::imageWithSize(cg::Size(0, 10), false, nullptr)->bitmapForScale(1));
    // Unflipped: design y 2 is near the bottom.
    const KesArtImagePtr plain = KesArtImage::imageWithSize(cg::Size(20, 20), false, [](KesArtContext &art, const cg::Rect &) {
        art.fillRect(cg::Rect(5, 2, 10, 1));
        return true;
    });
    auto back = cg::Context::createBitmap(20, 20);
    back->drawImage(cg::Rect(0, 0, 20, 20), plain->bitmapForScale(1));
    EXPECT_NEAR(back->pixelAt(10, 2).a, 1, 0.02);
}

TEST(KesArtImage, ThePlatformImageDrawsThePictureAtItsScale)
{
    const KesArtImagePtr art = KesArtImage::imageWithSize(cg::Size(10, 5), false, [](KesArtContext &context, const cg::Rect &rect) {
        context.setFill(KesArtColor::colorWithRGBA(0, 0, 1, 1));
        context.fillRect(cg::Rect(0, 0, rect.size.width / 2, rect.size.height));
        return true;
    });
    const ns::ImagePtr image = KesArtImage::nsImage(art);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), cg::Size(10, 5));
    EXPECT_TRUE(image->hasDrawingHandler());
    const cg::ImagePtr picture = image->CGImageForScale(2);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 20u);
    // The blue half is 5 of 10 points wide, pixels 0 to 9 at scale 2, so column 2 is painted and
    // column 15 is clear.
    EXPECT_EQ(picture->qImage().pixelColor(2, 5), QColor(0, 0, 255));
    EXPECT_EQ(picture->qImage().pixelColor(15, 5).alpha(), 0);
    EXPECT_EQ(KesArtImage::nsImage(nullptr), nullptr);
}
