/*
 * Turns hand-written sample bytes and small in-memory JPEGs into images and masks, then compares
 * single pixels with known colours. Helpers build the input byte by byte, through libjpeg for CMYK
 * or through Qt for grey, and another reads a pixel back as premultiplied RGBA. Sizes or data that
 * cannot be used must give a null image and an error code. Masks are made first and then combined
 * with a colour or a picture.
 */
#include "platform/imageio/CGImage+PDFSamples.h"

#include "platform/color/NSColorSpace+KestorAdditions.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>

#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>

using namespace cg;

namespace {

// Takes ints so that tables can list 0 to 255 without casts; char(v) keeps the low byte, so 255 is
// stored as 0xFF.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    for (int v : values) data.append(char(v));
    return data;
}

// The premultiplied RGBA of a pixel.
std::array<int, 4> pixel(const ImagePtr &image, int x, int y)
{
    // Converting first makes the step of four bytes per pixel hold for whatever format the image
    // has. Premultiplied also means that a clear pixel reads as four zeros. The caller must keep x
    // and y inside the image.
    const QImage premultiplied = image->qImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const unsigned char *p = premultiplied.constScanLine(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

ColorSpaceRef space(ColorSpaceName name) { return ColorSpaceRefGetNamed(name); }

// Compresses a solid picture with libjpeg directly and writes the four CMYK bytes as given, with
// no inversion, so the test decides what the stored values mean.
QByteArray cmykJPEG(int width, int height, const unsigned char cmyk[4])
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be set before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // A null buffer and a size of zero make jpeg_mem_dest allocate the memory itself, and the
    // caller then has to free it.
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The defaults depend on in_color_space, so that field must be filled in before this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t(width) * 4);
    for (int x = 0; x < width; ++x) std::copy(cmyk, cmyk + 4, row.data() + x * 4);
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    // Finishing flushes the last bytes and sets buffer and size, so neither may be read earlier.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray data(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return data;
}

QByteArray grayJPEG(int width, int height, int level)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(QColor(level, level, level));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(writer.write(image));
    return data;
}

} // namespace

TEST(CGImagePDFSamples, SamplesOfEveryDepthAndSpaceBecomePixels)
{
    // The 2 is the highest index, so the palette has three entries of three bytes: red, green and
    // blue.
    const ColorSpaceRef indexed = ColorSpaceCreateIndexed(space(ColorSpaceName::DeviceRGB), 2, bytes({255, 0, 0, 0, 255, 0, 0, 0, 255}));
    ASSERT_TRUE(indexed);
    // Samples are packed from the high bit down: 0x1B is 00 01 10 11, and the 2-bit values 0 to 3
    // times 85 give 0, 85, 170 and 255. The 16-bit sample 0x8000 is 32768 of 65535, which comes to
    // 128 of 255. A decode of {1, 0} turns the nibble 0 into white and 15 into black.
    struct Case {
        const char *name;
        QByteArray data;
        ImageSampleFormat format;
        ColorSpaceRef space;
        // A lowest and a highest sample value for each component; a pixel turns clear when all its
        // samples fall inside. Red 255, 0, 0 lies in 250–255, 0–5, 0–5, while blue fails on its
        // first component.
        std::vector<double> maskingColors;
        std::vector<std::array<int, 6>> pixels; // x, y, r, g, b, a
    } cases[] = {
        {"8-bit indexed", bytes({2, 0, 1}), {.width = 3, .height = 1, .bitsPerComponent = 8}, indexed, {},
         {{0, 0, 0, 0, 255, 255}, {1, 0, 255, 0, 0, 255}, {2, 0, 0, 255, 0, 255}}},
        {"1-bit indexed", bytes({0x40}), {.width = 2, .height = 1, .bitsPerComponent = 1}, indexed, {},
         {{0, 0, 255, 0, 0, 255}, {1, 0, 0, 255, 0, 255}}},
        {"16-bit RGB", bytes({0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00}), {.width = 1, .height = 1, .bitsPerComponent = 16},
         space(ColorSpaceName::DeviceRGB), {}, {{0, 0, 255, 128, 0, 255}}},
        // Ten pixels a row take two bytes: the second row starts at byte 2.
        {"1-bit gray, rows on bytes", bytes({0xAA, 0x80, 0x00, 0x40}), {.width = 10, .height = 2, .bitsPerComponent = 1},
         space(ColorSpaceName::DeviceGray), {},
         {{0, 0, 255, 255, 255, 255}, {1, 0, 0, 0, 0, 255}, {8, 0, 255, 255, 255, 255}, {9, 0, 0, 0, 0, 255},
          {0, 1, 0, 0, 0, 255}, {9, 1, 255, 255, 255, 255}}},
        {"2-bit gray", bytes({0x1B}), {.width = 4, .height = 1, .bitsPerComponent = 2}, space(ColorSpaceName::DeviceGray), {},
         {{0, 0, 0, 0, 0, 255}, {1, 0, 85, 85, 85, 255}, {2, 0, 170, 170, 170, 255}, {3, 0, 255, 255, 255, 255}}},
        {"4-bit gray decoded inverted", bytes({0x0F}), {.width = 2, .height = 1, .bitsPerComponent = 4, .decode = {1, 0}},
         space(ColorSpaceName::DeviceGray), {}, {{0, 0, 255, 255, 255, 255}, {1, 0, 0, 0, 0, 255}}},
        {"CMYK", bytes({0, 255, 255, 0, 0, 0, 0, 255}), {.width = 2, .height = 1, .bitsPerComponent = 8},
         space(ColorSpaceName::DeviceCMYK), {}, {{0, 0, 255, 0, 0, 255}, {1, 0, 0, 0, 0, 255}}},
        {"Lab white", bytes({255, 128, 128}), {.width = 1, .height = 1, .bitsPerComponent = 8}, ColorSpaceLab(), {},
         {{0, 0, 255, 255, 255, 255}}},
        {"colour key makes the keyed red clear", bytes({255, 0, 0, 0, 0, 255}), {.width = 2, .height = 1, .bitsPerComponent = 8},
         space(ColorSpaceName::DeviceRGB), {250, 255, 0, 5, 0, 5}, {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 255, 255}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a failure, so the check for None shows that a success writes the code too.
        ImageSamplesError error = ImageSamplesError::Undecodable;
        const ImagePtr image = ImageCreateWithSamples(c.data, c.format, c.space, c.maskingColors, &error);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(error, ImageSamplesError::None);
        EXPECT_EQ(image->width(), std::size_t(c.format.width));
        EXPECT_EQ(image->height(), std::size_t(c.format.height));
        for (const auto &p : c.pixels) {
            const auto got = pixel(image, p[0], p[1]);
            // The expected channels follow x and y in the array, hence 2 + k. The tolerance of 2
            // allows for rounding in the conversions.
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], p[2 + k], 2) << "pixel " << p[0] << "," << p[1] << " channel " << k;
        }
    }
    // Rows are rounded up to whole bytes: 10 bits need 2, 3 × 3 × 16 = 144 bits need exactly 18,
    // and 20 bits need 3.
    EXPECT_EQ(ImageSamplesBytesPerRow(10, 1, 1), 2);
    EXPECT_EQ(ImageSamplesBytesPerRow(3, 3, 16), 18);
    EXPECT_EQ(ImageSamplesBytesPerRow(5, 1, 4), 3);
}

TEST(CGImagePDFSamples, DamagedOrHostileDataGivesNoPicture)
{
    const ColorSpaceRef gray = space(ColorSpaceName::DeviceGray);
    // The size limit wins over the length check: 100 bytes are also too few for 100,000 a side,
    // yet the answer is TooLarge. In the last case 2^62 × 4 is 2^64, which wraps to 0 in 64 bits,
    // so a plain product would look like an empty picture.
    struct Case {
        const char *name;
        QByteArray data;
        ImageSampleFormat format;
        ImageSamplesError error;
    } cases[] = {
        {"data shorter than declared", QByteArray(99, '\0'), {.width = 10, .height = 10, .bitsPerComponent = 8}, ImageSamplesError::Invalid},
        {"width 0", QByteArray(100, '\0'), {.width = 0, .height = 10, .bitsPerComponent = 8}, ImageSamplesError::Invalid},
        {"negative height", QByteArray(100, '\0'), {.width = 10, .height = -10, .bitsPerComponent = 8}, ImageSamplesError::Invalid},
        {"3 bits per component", QByteArray(100, '\0'), {.width = 10, .height = 10, .bitsPerComponent = 3}, ImageSamplesError::Invalid},
        {"100,000 a side", QByteArray(100, '\0'), {.width = 100'000, .height = 100'000, .bitsPerComponent = 8}, ImageSamplesError::TooLarge},
        {"one side too long", QByteArray(100, '\0'), {.width = 16'385, .height = 1, .bitsPerComponent = 1}, ImageSamplesError::TooLarge},
        {"overflowing product", QByteArray(100, '\0'), {.width = std::int64_t(1) << 62, .height = 4, .bitsPerComponent = 8},
         ImageSamplesError::TooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImageSamplesError error = ImageSamplesError::None;
        EXPECT_EQ(ImageCreateWithSamples(c.data, c.format, gray, {}, &error), nullptr);
        EXPECT_EQ(error, c.error);
        // Reset, so that the mask call cannot pass on the code left by the picture call.
        error = ImageSamplesError::None;
        EXPECT_EQ(ImageMaskCreateWithSamples(c.data, c.format, &error), nullptr);
        EXPECT_EQ(error, c.error);
    }
    ImageSamplesError error = ImageSamplesError::None;
    EXPECT_EQ(ImageCreateWithSamples(QByteArray(4, '\0'), {.width = 1, .height = 1}, nullptr, {}, &error), nullptr);
    EXPECT_EQ(ImageCreateWithJPEGData(QByteArrayLiteral("\xFF\xD8 not really a JPEG"), {}, false, &error), nullptr);
    EXPECT_EQ(error, ImageSamplesError::Undecodable);
    const QByteArray jpeg = grayJPEG(8, 8, 100);
    // A stream cut to a third of its length gives no picture, not a partly filled one.
    EXPECT_EQ(ImageCreateWithJPEGData(jpeg.left(jpeg.size() / 3), {}, false, &error), nullptr);
    EXPECT_EQ(ImageCreateWithJPEGData(QByteArray(), {}, false, &error), nullptr);
}

TEST(CGImagePDFSamples, MasksStencilsAndJPEGDecodeArrays)
{
    // A stencil's zero samples paint: with its decode reversed they are the alpha.
    const ImagePtr stencil = ImageMaskCreateWithSamples(bytes({0x50}), {.width = 4, .height = 1, .bitsPerComponent = 1, .decode = {1, 0}}, nullptr);
    // 0x50 starts with the bits 0, 1, 0, 1, so pixels 0 and 2 paint and pixels 1 and 3 stay clear.
    ASSERT_NE(stencil, nullptr);
    const double red[4] = {1, 0, 0, 1};
    const ImagePtr painted = ImageCreateStencil(*stencil, red);
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(pixel(painted, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(painted, 1, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(painted, 3, 0), (std::array<int, 4>{0, 0, 0, 0}));

    // A soft mask of 2 × 1 over a picture of 4 × 1 is stretched to it.
    const ImagePtr white = ImageCreateWithSamples(bytes({255, 255, 255, 255}), {.width = 4, .height = 1}, space(ColorSpaceName::DeviceGray), {}, nullptr);
    const ImagePtr soft = ImageMaskCreateWithSamples(bytes({255, 0}), {.width = 2, .height = 1}, nullptr);
    ASSERT_TRUE(white && soft);
    const ImagePtr masked = ImageCreateWithMask(*white, *soft);
    ASSERT_NE(masked, nullptr);
    // The outer pixels are checked because they lie nearest to the mask samples 255 and 0; the
    // middle ones depend on how the stretching blends.
    EXPECT_EQ(pixel(masked, 0, 0), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(masked, 3, 0), (std::array<int, 4>{0, 0, 0, 0}));

    const QByteArray gray = grayJPEG(4, 4, 200);
    const ImagePtr plain = ImageCreateWithJPEGData(gray, {}, true, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->shouldInterpolate());
    EXPECT_NEAR(pixel(plain, 1, 1)[0], 200, 3);
    const ImagePtr inverted = ImageCreateWithJPEGData(gray, {1, 0}, false, nullptr);
    ASSERT_NE(inverted, nullptr);
    // 255 − 200 = 55; the tolerance of 3 covers the JPEG loss.
    EXPECT_NEAR(pixel(inverted, 1, 1)[0], 55, 3);

    // Inverted CMYK as producers store it: 255 − the ink. Cyan ink alone is (0, 255, 255).
    const unsigned char stored[4] = {0, 255, 255, 255};
    const QByteArray cmyk = cmykJPEG(4, 4, stored);
    const ImagePtr raw = ImageCreateWithJPEGData(cmyk, {}, false, nullptr);
    // One reversed pair for each of the four components. The stored 0, 255, 255, 255 becomes the
    // inks 255, 0, 0, 0, and cyan alone takes away the red.
    const ImagePtr undone = ImageCreateWithJPEGData(cmyk, {1, 0, 1, 0, 1, 0, 1, 0}, false, nullptr);
    ASSERT_TRUE(raw && undone);
    const auto cyan = pixel(undone, 2, 2);
    EXPECT_NEAR(cyan[0], 0, 4);
    EXPECT_NEAR(cyan[1], 255, 4);
    EXPECT_NEAR(cyan[2], 255, 4);
    // Read as stored, full black ink covers everything.
    EXPECT_NEAR(pixel(raw, 2, 2)[0], 0, 4);
    EXPECT_NEAR(pixel(raw, 2, 2)[1], 0, 4);
}
