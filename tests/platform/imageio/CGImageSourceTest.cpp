/*
 * Sends small pictures through an encoder and back through an image source, then compares type,
 * count, size, resolution and pixels. A source is created from the bytes first and then asked for
 * properties or an image by index. Raw 32-bit pixels in several byte orders are wrapped and
 * redrawn as well. Unreadable input has to end in a null or empty result instead of a picture.
 */
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/CGImage.h"
#include "platform/imageio/KesBitmapWriters.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>

#include <gtest/gtest.h>

using namespace imageio;

namespace {
QByteArray encode(const QImage &image, const char *format, int dpi = 0)
{
    QImage copy = image;
    if (dpi > 0) {
        // Whole dots per metre lose a little: 144 / 0.0254 is 5669.29, stored as 5669, which reads
        // back as 143.99. The tests expect exactly 144, so the reader has to round.
        copy.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        copy.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(copy));
    return bytes;
}

// One red pixel in the top left corner of a green picture shows up flips and shifts that a plain
// fill would hide.
QImage sample(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 255));
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    return image;
}
} // namespace

TEST(CGImageSource, DetectsTypeSizeAndResolution)
{
    // A negative expectedDPI skips the resolution check, as for the BMP, which is encoded with no
    // resolution set.
    struct Case { const char *format; const char *uti; int dpi; double expectedDPI; };
    const Case cases[] = {
        {"png", "public.png", 144, 144}, {"png", "public.png", 72, 72}, {"png", "public.png", 300, 300},
        {"jpeg", "public.jpeg", 144, 144}, {"bmp", "com.microsoft.bmp", 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        KesError error;
        const auto source = ImageSource::create(encode(sample(20, 10), c.format, c.dpi), QString(), &error);
        ASSERT_TRUE(source) << error.message.toStdString();
        EXPECT_EQ(source->type(), QString::fromLatin1(c.uti));
        EXPECT_EQ(source->count(), 1u);
        ImageProperties p;
        ASSERT_TRUE(source->propertiesAtIndex(0, &p, &error));
        EXPECT_EQ(p.pixelWidth, 20);
        EXPECT_EQ(p.pixelHeight, 10);
        if (c.expectedDPI >= 0) {
            EXPECT_EQ(p.dpiWidth, c.expectedDPI);
        }
        const cg::ImagePtr image = source->createImageAtIndex(0, &error);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 20u);
        EXPECT_EQ(image->height(), 10u);
    }
}

TEST(CGImageSource, RefusesWhatItCannotRead)
{
    KesError error;
    EXPECT_FALSE(ImageSource::create(QByteArray(), QString(), &error));
    EXPECT_EQ(error.domain, KesImageIOErrorDomain);
    EXPECT_FALSE(ImageSource::create(QByteArray("not an image at all"), QString(), &error));
    // Naming a type does not help bytes that are not of that type.
    EXPECT_FALSE(ImageSource::create(QByteArray("not an image at all"), QStringLiteral("public.png"), &error));

    // A truncated PNG is recognised but does not decode.
    QByteArray png = encode(sample(30, 30), "png");
    // The signature takes 8 bytes and the IHDR chunk 25, so 40 bytes keep the whole header and
    // break off in the next chunk.
    png.truncate(40);
    const auto source = ImageSource::create(png, QString(), &error);
    // Refusing the data at once is as good as refusing it at decoding, so a null source passes as
    // well.
    if (source) {
        EXPECT_FALSE(source->createImageAtIndex(0, &error));
    }

    // A format the reader knows but the type table lacks is an error, not an abort.
    error = KesError();
    // The error was cleared just before, so the name in the message must come from this call.
    EXPECT_EQ(TypeIdentifierForReaderFormat("frobnicate", &error), QString());
    EXPECT_TRUE(error.message.contains("frobnicate"));
}

TEST(CGImageSource, EncodesPNGAndListsTypes)
{
    KesError error;
    const cg::Image image(sample(7, 5));
    const QByteArray png = DataFromImage(image, QStringLiteral("public.png"), &error);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const auto source = ImageSource::create(png, QString(), &error);
    ASSERT_TRUE(source);
    const cg::ImagePtr back = source->createImageAtIndex(0, &error);
    ASSERT_TRUE(back);
    // PNG is lossless, so the colours have to match exactly.
    EXPECT_EQ(back->qImage().pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(back->qImage().pixelColor(3, 3), QColor(10, 200, 30));

    EXPECT_TRUE(DataFromImage(image, QStringLiteral("com.apple.quicktime-movie"), &error).isEmpty());
    const QStringList types = CopyTypeIdentifiers();
    EXPECT_TRUE(types.contains("public.png"));
    EXPECT_TRUE(types.contains("public.jpeg"));
}

TEST(CGImage, FromRGBAData)
{
    // The length is given because the bytes contain zeros, at which the constructor would
    // otherwise stop.
    const QByteArray px("\xff\x00\x00\xff", 4);
    const cg::ImagePtr image = cg::ImageCreateWithRGBAData(px, nullptr, cg::ImageAlphaInfo::PremultipliedLast, 1, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->qImage().pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_FALSE(cg::ImageCreateWithRGBAData(QByteArray(3, 0), nullptr, cg::ImageAlphaInfo::PremultipliedLast, 1, 1));
}

TEST(CGImage, FromBitmapInfo)
{
    // One pixel of red 10, green 20, blue 30, alpha 255 in each layout.
    struct Case {
        const char *name;
        QByteArray bytes;
        // The low bits number the place of alpha, and the flag gives the byte order of the 32-bit
        // word. With alpha first, red 10, green 20 and blue 30 make the word 0xFF0A141E, and
        // stored little-endian its bytes run 1E 14 0A FF.
        std::uint32_t info;
    } cases[] = {
        {"default order, alpha last", QByteArray("\x0a\x14\x1e\xff", 4), 1},
        {"big-endian words, alpha first", QByteArray("\xff\x0a\x14\x1e", 4), cg::BitmapByteOrder32Big | 2},
        {"little-endian words, alpha first", QByteArray("\x1e\x14\x0a\xff", 4), cg::BitmapByteOrder32Little | 2},
        {"little-endian words, alpha last", QByteArray("\xff\x1e\x14\x0a", 4), cg::BitmapByteOrder32Little | 3},
        {"little-endian words, no alpha", QByteArray("\x1e\x14\x0a\x00", 4), cg::BitmapByteOrder32Little | 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        const cg::ImagePtr image = cg::ImageCreateWithBitmapInfo(bytes, nullptr, c.info, 1, 1);
        ASSERT_TRUE(image);
        // The picture may hold the caller's bytes, never see them change.
        bytes.fill('\x7f');
        // QColor compares alpha too, so in the layout without alpha the unused fourth byte 0 must
        // not make the pixel clear.
        EXPECT_EQ(image->qImage().pixelColor(0, 0), QColor(10, 20, 30));
    }
    const cg::ImagePtr little = cg::ImageCreateWithBitmapInfo(QByteArray("\x1e\x14\x0a\xff", 4), nullptr, 0x2002, 1, 1);
    // The image keeps the caller's layout and bytes; redrawing with info 1 is what reorders them
    // to red, green, blue, alpha.
    EXPECT_EQ(little->bitmapInfo(), 0x2002u);
    EXPECT_EQ(little->data(), QByteArray("\x1e\x14\x0a\xff", 4));
    const cg::ImagePtr redrawn = cg::ImageCreateRedrawn(*little, nullptr, 1);
    ASSERT_TRUE(redrawn);
    EXPECT_EQ(redrawn->data(), QByteArray("\x0a\x14\x1e\xff", 4));
    // 16-bit word orders and unknown alpha layouts are refused.
    EXPECT_FALSE(cg::ImageCreateWithBitmapInfo(QByteArray(4, 0), nullptr, 0x1002, 1, 1));
    // Four bytes are enough for one pixel, so it is the layout that is refused and not the length.
    EXPECT_FALSE(cg::ImageCreateWithBitmapInfo(QByteArray(4, 0), nullptr, 7, 1, 1));
    EXPECT_FALSE(cg::ImageCreateRedrawn(*little, nullptr, 0x1002));
}

TEST(CGImageSource, ReadsTIFFWrittenByTheWriters)
{
    struct Case {
        const char *name;
        TIFFCompression compression;
    };
    const Case cases[] = {{"none", TIFFCompression::None}, {"LZW", TIFFCompression::LZW}, {"PackBits", TIFFCompression::PackBits}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray tiff = TIFFDataFromImage(cg::Image(sample(20, 10)), c.compression, 0);
        KesError error;
        const auto source = ImageSource::create(tiff, QString(), &error);
        ASSERT_TRUE(source) << error.message.toStdString();
        EXPECT_EQ(source->type(), QStringLiteral("public.tiff"));
        EXPECT_EQ(source->count(), 1u);
        const cg::ImagePtr image = source->createImageAtIndex(0, &error);
        ASSERT_TRUE(image) << error.message.toStdString();
        EXPECT_EQ(image->width(), 20u);
        EXPECT_EQ(image->height(), 10u);
        EXPECT_EQ(image->qImage().pixelColor(0, 0), QColor(255, 0, 0));
        EXPECT_EQ(image->qImage().pixelColor(5, 5), QColor(10, 200, 30));
    }
    // A TIFF header over damaged bytes is refused, not decoded into garbage.
    QByteArray damaged = TIFFDataFromImage(cg::Image(sample(20, 10)), TIFFCompression::None, 0).left(8) + QByteArray(64, '\xff');
    // The 8 bytes kept hold the byte order, the version and the offset of the first directory, so
    // the data still looks like a TIFF while that directory is filler or lies past the end.
    KesError error;
    const auto source = ImageSource::create(damaged, QString(), &error);
    if (source) {
        EXPECT_FALSE(source->createImageAtIndex(0, &error));
    }
}
