/*
 * Checks image helpers by drawing tiny pictures, running a helper on them and reading single
 * pixels back. The colour tests go through drawn images, which are rendered at a requested scale,
 * while the scale tests use bitmaps with explicit layouts. Sample points are kept off the colour
 * boundaries, so smoothing at an edge does not decide a result. Drawing uses y up, but the pixels
 * read back count rows from the top.
 */
#include "platform/graphics/NSImage+Bitmaps.h"

#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>


namespace {
// Components and alpha run from 0 to 1 in sRGB, and the colour is opaque unless an alpha is given.
cg::Color rgb(double r, double g, double b, double a = 1) { return cg::Color{cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB), {r, g, b}, a}; }

// A 16 × 16 image: the left half in one colour, the right half in another
// (a clear colour for none); its top-left pixel is at (0, 0) of the picture.
ns::ImagePtr halves(const cg::Color &left, const cg::Color &right, cg::Size size = {16, 16})
{
    // The handler captures the colours by value, so it does not depend on this function's
    // arguments still existing when the image is drawn.
    return ns::Image::imageWithSize(size, false, [=](cg::Context &context, const cg::Rect &rect) {
        context.setFillColor(left);
        context.fillRect(cg::Rect(0, 0, rect.size.width / 2, rect.size.height));
        context.setFillColor(right);
        context.fillRect(cg::Rect(rect.size.width / 2, 0, rect.size.width / 2, rect.size.height));
        return true;
    });
}

// The top half in one colour and the bottom half in another.
ns::ImagePtr topAndBottom(const cg::Color &top, const cg::Color &bottom)
{
    return ns::Image::imageWithSize({8, 8}, false, [=](cg::Context &context, const cg::Rect &) {
        context.setFillColor(bottom);
        context.fillRect(cg::Rect(0, 0, 8, 4)); // y up: the bottom half
        context.setFillColor(top);
        context.fillRect(cg::Rect(0, 4, 8, 4));
        return true;
    });
}

QImage picture(const ns::ImagePtr &image, double scale = 1)
{
    // A missing image becomes a null QImage, which has size 0 × 0. The conversion to
    // unpremultiplied RGBA gives the pixel checks one format to read.
    const cg::ImagePtr p = image->CGImageForScale(scale);
    return p ? p->qImage().convertToFormat(QImage::Format_RGBA8888) : QImage();
}
} // namespace

TEST(NSImageBitmaps, FilledSilhouettesKeepTheReceiversCoverage)
{
    const ns::ImagePtr shape = halves(rgb(0, 0, 0), rgb(0, 0, 0, 0));
    // A size of 0 × 0 means the receiver's own size, as the next check shows.
    const ns::ImagePtr same = ns::ImageFilledWithColor(shape, rgb(1, 0, 0), cg::Size(0, 0));
    EXPECT_EQ(same->size(), cg::Size(16, 16));
    QImage p = picture(same);
    EXPECT_EQ(p.pixelColor(2, 8), QColor(255, 0, 0));
    EXPECT_EQ(p.pixelColor(12, 8).alpha(), 0);
    // At 32 × 16 the receiver is scaled into the new size before filling.
    const ns::ImagePtr wide = ns::ImageFilledWithColor(shape, rgb(0, 0, 1), cg::Size(32, 16));
    EXPECT_EQ(wide->size(), cg::Size(32, 16));
    // At scale 2 the 32 × 16 image has 64 × 32 pixels and its colour boundary moves to x = 32.
    // Columns 30 and 34 lie on either side of it.
    p = picture(wide, 2);
    ASSERT_EQ(p.size(), QSize(64, 32));
    EXPECT_EQ(p.pixelColor(30, 16), QColor(0, 0, 255));
    EXPECT_EQ(p.pixelColor(34, 16).alpha(), 0);
    // A clear image stays clear, whatever the colour.
    p = picture(ns::ImageFilledWithColor(halves(rgb(0, 0, 0, 0), rgb(0, 0, 0, 0)), rgb(0, 1, 0), cg::Size(0, 0)));
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) ASSERT_EQ(p.pixelColor(x, y).alpha(), 0) << x << " " << y;
}

TEST(NSImageBitmaps, TintsMultiplyWhereTheReceiverIsOpaque)
{
    // Multiplying white by the tint gives the tint itself, with 0.5 × 255 = 127.5 rounded to 128,
    // and black stays at 0.
    const QImage p = picture(ns::ImageTintedWithColor(halves(rgb(1, 1, 1), rgb(0, 0, 0)), rgb(1, 0.5, 0)));
    EXPECT_EQ(p.pixelColor(3, 3), QColor(255, 128, 0)); // light parts take the colour
    EXPECT_EQ(p.pixelColor(12, 3), QColor(0, 0, 0));    // dark parts stay dark
    const QImage clear = picture(ns::ImageTintedWithColor(halves(rgb(1, 1, 1), rgb(0, 0, 0, 0)), rgb(1, 0, 0)));
    EXPECT_EQ(clear.pixelColor(12, 3).alpha(), 0);
}

TEST(NSImageBitmaps, UpsideDownMirrorsTopToBottom)
{
    const ns::ImagePtr image = topAndBottom(rgb(1, 0, 0), rgb(0, 0, 1));
    const QImage upright = picture(image);
    ASSERT_EQ(upright.pixelColor(4, 1), QColor(255, 0, 0)); // the picture's top row is the top half
    const ns::ImagePtr mirrored = ns::ImageUpsideDown(image);
    EXPECT_EQ(mirrored->size(), image->size());
    // At scale 2 the 8 × 8 image has 16 × 16 pixels, so rows 2 and 13 lie in the top and bottom
    // halves. This also shows that mirroring holds at a scale other than 1.
    const QImage p = picture(mirrored, 2);
    ASSERT_EQ(p.size(), QSize(16, 16));
    EXPECT_EQ(p.pixelColor(8, 2), QColor(0, 0, 255));
    EXPECT_EQ(p.pixelColor(8, 13), QColor(255, 0, 0));
    // Twice is upright again.
    EXPECT_EQ(picture(ns::ImageUpsideDown(mirrored)).pixelColor(4, 1), QColor(255, 0, 0));
}

TEST(NSImageBitmaps, BitmapsByScale)
{
    // The sizes must agree: 10 pixels of 4 bytes make 40 bytes per row, and 20 rows make the 800
    // bytes passed below. The doubled bitmap needs 80 × 40 = 3200.
    const ns::BitmapLayout layout{10, 20, 8, 4, true, false, false, 40, 32};
    const ns::BitmapImageRepPtr one = ns::BitmapImageRep::create(layout, QByteArray(800, '\0'), nullptr);
    const ns::ImagePtr image = ns::Image::imageWithBitmaps({10, 20}, {one});
    // The width would allow 20 / 10 = 2 and the height 30 / 20 = 1.5; the smaller factor wins, so
    // the whole image fits.
    EXPECT_DOUBLE_EQ(ns::ImageScaleForSize(*image, {20, 30}), 1.5);
    EXPECT_EQ(ns::ImageBitmap(*image), one);
    EXPECT_EQ(ns::ImageBitmapForScale(*image, 1), one);
    EXPECT_EQ(ns::ImageBitmapForScale(*image, 2), nullptr); // only a 1× bitmap
    const ns::BitmapImageRepPtr two = ns::BitmapImageRep::create({20, 40, 8, 4, true, false, false, 80, 32}, QByteArray(3200, '\0'), nullptr);
    const ns::ImagePtr both = ns::Image::imageWithBitmaps({10, 20}, {one, two});
    EXPECT_EQ(ns::ImageBitmapForScale(*both, 2), two);
    EXPECT_EQ(ns::ImageBitmaps(*both).size(), 2u);
    EXPECT_EQ(both->CGImageForScale(2)->width(), 20u);
    EXPECT_EQ(both->CGImageForScale(1)->width(), 10u);
    EXPECT_EQ(ns::ImageBitmap(*halves(rgb(0, 0, 0), rgb(0, 0, 0))), nullptr); // a drawing has no bitmap
}

TEST(NSImageBitmaps, TheHueStripStartsAndEndsWithRed)
{
    for (const bool vertical : {false, true}) {
        const ns::ImagePtr strip = ns::ImageHueImageVertical(vertical);
        EXPECT_EQ(strip->size(), vertical ? cg::Size(1, 256) : cg::Size(256, 1));
        const ns::BitmapImageRepPtr bitmap = ns::ImageBitmap(*strip);
        // Stops the test here if there is no bitmap, since the lines below dereference it.
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->layout().samplesPerPixel, 3);
        EXPECT_FALSE(bitmap->layout().hasAlpha);
        EXPECT_EQ(bitmap->layout().bytesPerRow, vertical ? 3 : 768);
        const auto *p = reinterpret_cast<const unsigned char *>(bitmap->bitmapData().constData());
        // Rows carry no padding: 256 × 3 = 768 bytes for the horizontal strip and 3 for the
        // vertical one. Pixel i therefore starts at byte 3 × i in both directions.
        const auto pixel = [&](int i) { return std::array<int, 3>{p[i * 3], p[i * 3 + 1], p[i * 3 + 2]}; };
        EXPECT_EQ(pixel(0), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(pixel(255), (std::array<int, 3>{255, 0, 0}));
        // The hue makes a full turn over 255 steps, so 85 is one third of the way, pure green, and
        // 170 is two thirds, pure blue.
        EXPECT_EQ(pixel(85), (std::array<int, 3>{0, 255, 0}));
        EXPECT_EQ(pixel(170), (std::array<int, 3>{0, 0, 255}));
    }
}
