/*
 * Tests and drops the alpha of packed RGBA bitmaps, and encodes bitmaps as PNG, TIFF, JPEG or GIF.
 * The alpha functions read the raw bytes directly, so both check the layout first. The encoders
 * instead turn the bitmap into a picture and pass it to the imageio writer for the format. The
 * short forms call the longer ones with fixed defaults.
 */
#include "platform/imageio/NSBitmapImageRep+Data.h"

#include "platform/imageio/CGImage.h"

namespace ns {

namespace {
// The one layout the alpha operations read: four 8-bit samples, alpha last,
// interleaved, rows packed, and data for every row.
bool kesIsPackedRGBA(const BitmapImageRep &bitmap)
{
    const BitmapLayout &l = bitmap.layout();
    // The sizes are compared in 64 bits so that the product cannot overflow an int.
    return l.bitsPerSample == 8 && l.samplesPerPixel == 4 && l.hasAlpha && !l.alphaFirst && !l.isPlanar && l.bitsPerPixel == 32 &&
           l.bytesPerRow == l.pixelsWide * 4 && qint64(bitmap.bitmapData().size()) >= qint64(l.bytesPerRow) * l.pixelsHigh;
}
} // namespace

bool BitmapIsOpaque(const BitmapImageRep &bitmap)
{
    // False therefore also means that the layout was not examined, not just that a clear pixel was
    // found.
    if (!kesIsPackedRGBA(bitmap)) return false;
    const auto *p = reinterpret_cast<const unsigned char *>(bitmap.bitmapData().constData());
    const qint64 count = qint64(bitmap.pixelsWide()) * bitmap.pixelsHigh();
    // Pixels can be counted straight through, without regard to rows, because the layout check
    // ruled out padding. One alpha byte below 255 ends the search.
    for (qint64 i = 0; i < count; ++i)
        if (p[i * 4 + 3] != 255) return false;
    return true;
}

BitmapImageRepPtr BitmapImageRepWithoutAlphaChannel(const BitmapImageRep &bitmap)
{
    if (!kesIsPackedRGBA(bitmap)) return nullptr;
    const int w = bitmap.pixelsWide(), h = bitmap.pixelsHigh();
    QByteArray rgb(qsizetype(w) * h * 3, Qt::Uninitialized);
    const char *src = bitmap.bitmapData().constData();
    for (qint64 i = 0; i < qint64(w) * h; ++i) {
        // The colours are copied as they are, not blended with anything: R, G, B, A of 10, 20, 30,
        // 0 becomes 10, 20, 30.
        rgb[i * 3] = src[i * 4], rgb[i * 3 + 1] = src[i * 4 + 1], rgb[i * 3 + 2] = src[i * 4 + 2];
    }
    const BitmapLayout layout{w, h, 8, 3, false, false, false, w * 3, 24};
    BitmapImageRepPtr copy = BitmapImageRep::create(layout, rgb, bitmap.colorSpace(), bitmap.colorSpaceName());
    // create sets the point size to the pixel size, so the original one is put back: a bitmap of
    // 32 pixels standing for 16 points keeps its 16.
    return copy ? copy->withSize(bitmap.width(), bitmap.height()) : nullptr;
}

namespace {
template <class Encode>
QByteArray kesEncodeBitmap(const BitmapImageRep &bitmap, Encode encode)
{
    // There is no picture for layouts that CGImage does not convert; the writer is then not
    // called.
    const cg::ImagePtr image = bitmap.CGImage();
    return image ? encode(*image) : QByteArray();
}
} // namespace

QByteArray BitmapPNGData(const BitmapImageRep &bitmap) { return BitmapPNGDataWithInterlacing(bitmap, false); }

QByteArray BitmapPNGDataWithInterlacing(const BitmapImageRep &bitmap, bool interlaced)
{
    return kesEncodeBitmap(bitmap, [&](const cg::Image &image) { return imageio::PNGDataFromImage(image, interlaced); });
}

QByteArray BitmapTIFFData(const BitmapImageRep &bitmap) { return BitmapTIFFDataWithCompression(bitmap, imageio::TIFFCompression::None, 0); }

QByteArray BitmapTIFFDataWithCompression(const BitmapImageRep &bitmap, imageio::TIFFCompression compression, float factor)
{
    return kesEncodeBitmap(bitmap, [&](const cg::Image &image) { return imageio::TIFFDataFromImage(image, compression, factor); });
}

QByteArray BitmapJPEGData(const BitmapImageRep &bitmap) { return BitmapJPEGDataWithCompression(bitmap, 0.8); }

QByteArray BitmapJPEGDataWithCompression(const BitmapImageRep &bitmap, double factor)
{
    return kesEncodeBitmap(bitmap, [&](const cg::Image &image) { return imageio::JPEGDataFromImage(image, factor); });
}

QByteArray BitmapGIFData(const BitmapImageRep &bitmap) { return BitmapGIFDataWithDithering(bitmap, false); }

QByteArray BitmapGIFDataWithDithering(const BitmapImageRep &bitmap, bool dither)
{
    return kesEncodeBitmap(bitmap, [&](const cg::Image &image) { return imageio::GIFDataFromImage(image, dither); });
}

} // namespace ns
