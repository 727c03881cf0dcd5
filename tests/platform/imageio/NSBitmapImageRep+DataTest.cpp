/*
 * Builds tiny bitmaps from bytes, exports them as PNG, JPEG, TIFF and GIF, and decodes the results
 * to compare sizes and pixels. TIFF data goes straight to libtiff, which also gives the
 * compression number stored in the file. The alpha helpers are tried on packed 8-bit RGBA and on
 * layouts they must turn down. The GIF writer takes its frames first and hands out the file at the
 * end.
 */
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/NSBitmapImageRep+Data.h"

#include "platform/color/CGColorSpace.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>

using namespace ns;

namespace {
// A 6 × 4 bitmap: opaque red, green and blue columns and a clear one.
BitmapImageRepPtr testBitmap(unsigned char lastAlpha = 255)
{
    QByteArray bytes;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // The remainder of x by 3 picks the channel that is full, so columns 0 and 3 are red;
            // the last column gets alpha 0 in all four rows.
            const unsigned char px[4] = {static_cast<unsigned char>(x % 3 == 0 ? 255 : 0), static_cast<unsigned char>(x % 3 == 1 ? 255 : 0),
                                         static_cast<unsigned char>(x % 3 == 2 ? 255 : 0), static_cast<unsigned char>(x == 5 ? 0 : 255)};
            bytes.append(reinterpret_cast<const char *>(px), 4);
        }
    // Byte 95 is the alpha of the bottom right pixel, which the loop left at 0. With the default
    // it becomes opaque, while the pixels above it stay clear.
    bytes[bytes.size() - 1] = char(lastAlpha);
    bytes[4 * 5 + 3] = char(0); // one clear pixel in the first row
    // Width, height, bits per sample, samples per pixel, alpha present, alpha first, planar, bytes
    // per row (6 × 4 = 24) and bits per pixel.
    return BitmapImageRep::create({6, 4, 8, 4, true, false, false, 24, 32}, bytes, cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB));
}

BitmapImageRepPtr opaqueBitmap(unsigned char oneAlpha)
{
    QByteArray bytes(3 * 2 * 4, char(255));
    // Pixel 4 is the middle one of the second row, so a scan that stops after the first row would
    // miss it.
    bytes[4 * 4 + 3] = char(oneAlpha);
    return BitmapImageRep::create({3, 2, 8, 4, true, false, false, 12, 32}, bytes, nullptr);
}

// Gives a null image whichever step goes wrong, so callers find a failure by checking the size.
QImage decode(const QByteArray &data)
{
    KesError error;
    const auto source = imageio::ImageSource::create(data, QString(), &error);
    if (!source) return QImage();
    const cg::ImagePtr image = source->createImageAtIndex(0, &error);
    return image ? image->qImage().convertToFormat(QImage::Format_RGBA8888) : QImage();
}

// libtiff reading the bytes back (Qt reads no TIFF here).
struct TIFFBytes {
    QByteArray bytes;
    toff_t at = 0;
};
// Opens the bytes for reading, reports the compression tag through the pointer and returns the
// size. An invalid QSize stands for failure, including a first pixel that is not opaque red, so
// comparing the size also checks the decoding.
QSize tiffSize(const QByteArray &data, std::uint16_t *compression)
{
    // libtiff keeps this address until TIFFClose, so the object has to outlive the handle; its
    // position is shared by the read and seek callbacks. The map callback answers 0, which makes
    // libtiff use those two.
    TIFFBytes in{data, 0};
    TIFF *tiff = TIFFClientOpen(
        "test", "r", &in,
        [](thandle_t h, tdata_t buf, tsize_t n) -> tsize_t {
            auto *b = static_cast<TIFFBytes *>(h);
            const tsize_t k = std::min<tsize_t>(n, tsize_t(b->bytes.size()) - tsize_t(b->at));
            std::memcpy(buf, b->bytes.constData() + b->at, std::size_t(k));
            b->at += toff_t(k);
            return k;
        },
        [](thandle_t, tdata_t, tsize_t) -> tsize_t { return 0; },
        [](thandle_t h, toff_t off, int whence) -> toff_t {
            auto *b = static_cast<TIFFBytes *>(h);
            b->at = (whence == SEEK_CUR ? b->at : whence == SEEK_END ? toff_t(b->bytes.size()) : 0) + off;
            return b->at;
        },
        [](thandle_t) { return 0; }, [](thandle_t h) -> toff_t { return toff_t(static_cast<TIFFBytes *>(h)->bytes.size()); },
        [](thandle_t, tdata_t *, toff_t *) { return 0; }, [](thandle_t, tdata_t, toff_t) {});
    if (!tiff) return QSize();
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, compression);
    std::vector<std::uint32_t> raster(std::size_t(w) * h);
    // Top left orientation puts the first row first in the raster; the plain call would start with
    // the bottom row.
    const bool read = TIFFReadRGBAImageOriented(tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tiff);
    // The first pixel is opaque red (ABGR in the raster).
    return read && TIFFGetR(raster[0]) == 255 && TIFFGetA(raster[0]) == 255 ? QSize(int(w), int(h)) : QSize();
}
} // namespace

TEST(NSBitmapImageRepData, AlphaTestsReadOnlyPackedFourChannelPixels)
{
    EXPECT_TRUE(BitmapIsOpaque(*opaqueBitmap(255)));
    EXPECT_FALSE(BitmapIsOpaque(*opaqueBitmap(254)));
    const BitmapImageRepPtr rgb = BitmapImageRepWithoutAlphaChannel(*testBitmap());
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->layout().samplesPerPixel, 3);
    EXPECT_EQ(rgb->layout().bytesPerRow, 18);
    EXPECT_EQ(rgb->layout().bitsPerPixel, 24);
    EXPECT_FALSE(rgb->layout().hasAlpha);
    EXPECT_EQ(rgb->colorSpace(), cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB));
    EXPECT_EQ(rgb->bitmapData().left(9), QByteArray("\xff\x00\x00\x00\xff\x00\x00\x00\xff", 9));
    // Other layouts answer NO and nil, and nothing reads past the data.
    struct Case {
        const char *name;
        BitmapLayout layout;
        // Two rows of the given length, times four planes for the planar one: 3 × 2 × 4 = 24. The
        // bytes are filled with 255, so a false answer comes from the layout and not from an alpha
        // value.
        int bytes;
    } others[] = {
        {"three channels", {3, 2, 8, 3, false, false, false, 9, 24}, 18},
        {"alpha first", {3, 2, 8, 4, true, true, false, 12, 32}, 24},
        {"planar", {3, 2, 8, 4, true, false, true, 3, 8}, 24},
        {"16-bit samples", {3, 2, 16, 4, true, false, false, 24, 64}, 48},
        {"rows longer than their pixels", {3, 2, 8, 4, true, false, false, 16, 32}, 32},
    };
    for (const Case &c : others) {
        const BitmapImageRepPtr bitmap = BitmapImageRep::create(c.layout, QByteArray(c.bytes, char(255)), nullptr);
        ASSERT_TRUE(bitmap) << c.name;
        EXPECT_FALSE(BitmapIsOpaque(*bitmap)) << c.name;
        EXPECT_EQ(BitmapImageRepWithoutAlphaChannel(*bitmap), nullptr) << c.name;
    }
    // A layout whose data is too short is no bitmap at all.
    EXPECT_EQ(BitmapImageRep::create({3, 2, 8, 4, true, false, false, 12, 32}, QByteArray(23, '\0'), nullptr), nullptr);
    // 24 bytes would do for two rows of 11, but three pixels of four bytes need 12 a row.
    EXPECT_EQ(BitmapImageRep::create({3, 2, 8, 4, true, false, false, 11, 32}, QByteArray(24, '\0'), nullptr), nullptr);
}

TEST(NSBitmapImageRepData, PNGAndJPEGData)
{
    const BitmapImageRepPtr bitmap = testBitmap();
    const QByteArray png = BitmapPNGData(*bitmap), interlaced = BitmapPNGDataWithInterlacing(*bitmap, true);
    // Signature, chunk length and chunk type take 16 bytes, and the interlace byte is the last of
    // the header's 13: 16 + 12 = 28. The size is checked first so that reading it stays in range.
    ASSERT_GT(png.size(), 29);
    ASSERT_GT(interlaced.size(), 29);
    EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ(png.at(28), 0); // the header's interlace method
    EXPECT_EQ(interlaced.at(28), 1);
    for (const QByteArray &data : {png, interlaced}) {
        const QImage back = decode(data);
        ASSERT_EQ(back.size(), QSize(6, 4));
        EXPECT_EQ(back.pixelColor(1, 2), QColor(0, 255, 0));
        EXPECT_EQ(back.pixelColor(5, 0).alpha(), 0);
    }
    const QByteArray jpeg = BitmapJPEGData(*bitmap);
    ASSERT_FALSE(jpeg.isEmpty());
    EXPECT_EQ(jpeg, BitmapJPEGDataWithCompression(*bitmap, 0.8));
    // A different quality has to change the bytes; equal data would mean that the factor is
    // ignored.
    EXPECT_NE(jpeg, BitmapJPEGDataWithCompression(*bitmap, 0.2));
    EXPECT_EQ(decode(jpeg).size(), QSize(6, 4));
}

TEST(NSBitmapImageRepData, TIFFKeepsThePlatformsCompressionNumbers)
{
    const BitmapImageRepPtr bitmap = testBitmap();
    struct Case {
        imageio::TIFFCompression kind;
        // The number in the file's compression tag: 1 for none, 5 for LZW, 32773 for PackBits.
        std::uint16_t stored;
    } cases[] = {{imageio::TIFFCompression::None, 1}, {imageio::TIFFCompression::LZW, 5}, {imageio::TIFFCompression::PackBits, 32773}};
    for (const Case &c : cases) {
        const QByteArray tiff = BitmapTIFFDataWithCompression(*bitmap, c.kind, 0);
        std::uint16_t compression = 0;
        EXPECT_EQ(tiffSize(tiff, &compression), QSize(6, 4)) << int(c.kind);
        EXPECT_EQ(compression, c.stored);
    }
    EXPECT_EQ(BitmapTIFFData(*bitmap), BitmapTIFFDataWithCompression(*bitmap, imageio::TIFFCompression::None, 0));
    // Fax kinds take one-bit images only: this bitmap cannot be written so.
    EXPECT_TRUE(BitmapTIFFDataWithCompression(*bitmap, imageio::TIFFCompression::CCITTFAX4, 0).isEmpty());
    EXPECT_TRUE(BitmapTIFFDataWithCompression(*bitmap, imageio::TIFFCompression::JPEG, 0.5f).isEmpty());
}

TEST(NSBitmapImageRepData, GIFDataQuantisesToAPaletteWithATransparentEntry)
{
    const BitmapImageRepPtr bitmap = testBitmap();
    for (const bool dither : {false, true}) {
        const QByteArray gif = BitmapGIFDataWithDithering(*bitmap, dither);
        ASSERT_TRUE(gif.startsWith("GIF89a")) << dither;
        const QImage back = decode(gif);
        ASSERT_EQ(back.size(), QSize(6, 4));
        // The few pure colours fit the palette, so they have to come back exactly with dithering
        // on or off.
        EXPECT_EQ(back.pixelColor(0, 1), QColor(255, 0, 0));
        EXPECT_EQ(back.pixelColor(2, 1), QColor(0, 0, 255));
        EXPECT_EQ(back.pixelColor(5, 0).alpha(), 0);
    }
    EXPECT_EQ(BitmapGIFData(*bitmap), BitmapGIFDataWithDithering(*bitmap, false));
}

TEST(NSBitmapImageRepData, TheGIFWriterWritesFramesThatLoop)
{
    const cg::ImagePtr frame = testBitmap()->CGImage();
    imageio::GIFWriter writer(6, 4, 0);
    EXPECT_TRUE(writer.addFrame(*frame, 0.5, false));
    EXPECT_TRUE(writer.addFrame(*frame, 0.25, true));
    const QByteArray gif = writer.finish();
    ASSERT_FALSE(gif.isEmpty());
    // NETSCAPE2.0 names the extension block that tells players to repeat the frames.
    EXPECT_TRUE(gif.contains("NETSCAPE2.0"));
    KesError error;
    const auto source = imageio::ImageSource::create(gif, QString(), &error);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->count(), 2u);
    // A frame of another size spoils the file.
    imageio::GIFWriter wrong(5, 4);
    // The frame is 6 wide and the writer 5. After the refusal finish gives no data at all.
    EXPECT_FALSE(wrong.addFrame(*frame, 0, false));
    EXPECT_TRUE(wrong.finish().isEmpty());
}
