/*
 * Follows pictures from encoded bytes or raw pixels into a CGImage, and from there into a pixel
 * buffer. A tiny PNG is encoded here, decoded again and compared byte by byte, which pins both the
 * channel order and the premultiplication. The decoded picture then feeds the buffer copy, beside
 * a layout the copy declines with a log line and a row length it asserts on.
 */
#include "Orvo/Surfaces/OrvoUtilities+Images.h"

#include "KesLogCapture.h"
#include "KesTestSupport.h"
#include "platform/imageio/CGImageSource.h"

#include <QtCore/QByteArray>
#include <QtGui/QColor>
#include <QtGui/QImage>

namespace {

// A 2 × 1 picture of opaque red and half-transparent green, encoded as PNG
// through the image writer (straight alpha, red-green-blue-alpha order).
QByteArray orvoTestPNG()
{
    // The explicit length matters: the pixels contain zero bytes, and a length taken from the C
    // string would stop after the first 0xff.
    const QByteArray straight("\xff\x00\x00\xff\x00\xff\x00\x80", 8);
    const cg::ImagePtr image = cg::ImageCreateWithRGBAData(straight, nullptr, cg::ImageAlphaInfo::Last, 2, 1);
    KesError error;
    return imageio::DataFromImage(*image, QStringLiteral("public.png"), &error);
}

// Takes ints so that values above 127 can be listed plainly; each is narrowed to one byte, 255
// becoming 0xff.
QByteArray orvoBytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values) bytes.append(char(v));
    return bytes;
}

} // namespace

TEST(OrvoImages, DecodedPicturesHoldPremultipliedBGRA)
{
    const cg::ImagePtr image = KesCGImageCreateFromImageData(orvoTestPNG());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 2u);
    EXPECT_EQ(image->height(), 1u);
    EXPECT_EQ(image->bitmapInfo(), 0x2002u);
    EXPECT_EQ(image->colorSpace(), WDMRGBSpaceGetCGColorSpace(WDMRGBSpace_SRGB));
    // Blue, green, red, alpha; green at alpha 128 premultiplied to 128.
    EXPECT_EQ(image->data(), orvoBytesOf({0, 0, 255, 255, 0, 128, 0, 128}));

    // Empty or undecodable data gives a null picture, so callers have to test the result.
    EXPECT_FALSE(KesCGImageCreateFromImageData(QByteArray()));
    EXPECT_FALSE(KesCGImageCreateFromImageData(QByteArray("not a picture")));
}

TEST(OrvoImages, PicturesOverPixelBytes)
{
    // The same bytes read in the two layouts the renderer meets.
    const QByteArray pixel = orvoBytesOf({10, 20, 30, 255});
    const cg::ImagePtr bgra = KesCGImageCreateWithRGBAData(pixel, WDMRGBSpace_SRGB, OrvoBitmapInfoBGRAPremultiplied, cg::Size(1, 1));
    ASSERT_TRUE(bgra);
    EXPECT_EQ(bgra->bitmapInfo(), 0x2002u);
    EXPECT_EQ(bgra->data(), pixel);
    // Read as blue, green, red, the bytes 10, 20, 30 give red 30; the red-first layout below gives
    // red 10.
    EXPECT_EQ(bgra->qImage().pixelColor(0, 0), QColor(30, 20, 10));
    const cg::ImagePtr rgba = KesCGImageCreateWithRGBAData(pixel, WDMRGBSpace_DisplayP3, 1, cg::Size(1, 1));
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->qImage().pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(rgba->colorSpace(), WDMRGBSpaceGetCGColorSpace(WDMRGBSpace_DisplayP3));
    // Two pixels of four bytes need eight bytes and only four are given; a zero width is refused
    // as well.
    EXPECT_FALSE(KesCGImageCreateWithRGBAData(pixel, WDMRGBSpace_SRGB, 0x2002, cg::Size(2, 1)));
    EXPECT_FALSE(KesCGImageCreateWithRGBAData(pixel, WDMRGBSpace_SRGB, 0x2002, cg::Size(0, 1)));
}

TEST(OrvoImages, CopyToPixelBuffer)
{
    const cg::ImagePtr image = KesCGImageCreateFromImageData(orvoTestPNG());
    ASSERT_TRUE(image);
    cv::PixelBuffer buffer(2, 1, 8);
    OrvoCopyCGImageToPixelBuffer(*image, buffer);
    // A plain comparison works because both sides have rows of 2 × 4 = 8 bytes without padding.
    EXPECT_EQ(buffer.bytes(), image->data());
    EXPECT_FALSE(buffer.isLocked());

    // A picture of another layout leaves the buffer as it was.
    const cg::ImagePtr rgba = cg::ImageCreateWithRGBAData(orvoBytesOf({1, 2, 3, 4, 5, 6, 7, 8}), nullptr, cg::ImageAlphaInfo::Last, 2, 1);
    cv::PixelBuffer untouched(2, 1, 8);
    KesLogCapture log;
    OrvoCopyCGImageToPixelBuffer(*rgba, untouched);
    EXPECT_TRUE(log.contains("Image is in unsupported format"));
    EXPECT_EQ(untouched.bytes(), QByteArray(8, '\0'));

    // Rows of another length are the caller's error.
    cv::PixelBuffer padded(2, 1, 16);
    EXPECT_KES_ASSERTION(OrvoCopyCGImageToPixelBuffer(*image, padded), "Pixel buffer rows");
}
