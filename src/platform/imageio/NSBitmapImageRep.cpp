/*
 * Holds pixel bytes with their layout and converts them to and from pictures. create checks a
 * layout against its data, and fromImage passes through it too, so the later row arithmetic can
 * rely on those checks. withSize copies a bitmap and changes only its point size. CGImage reads
 * the samples back into RGBA for the encoders.
 */
#include "platform/imageio/NSBitmapImageRep.h"

#include "platform/color/CGColorSpace.h"
#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>

namespace ns {

// Checks nothing itself; new data should come in through create. The point size starts equal to
// the pixel size.
BitmapImageRep::BitmapImageRep(const BitmapLayout &layout, QByteArray data, const cg::ColorSpace *space, QString colorSpaceName)
    : m_layout(layout), m_data(std::move(data)), m_space(space), m_colorSpaceName(std::move(colorSpaceName)), m_width(layout.pixelsWide),
      m_height(layout.pixelsHigh)
{
}

BitmapImageRepPtr BitmapImageRep::create(const BitmapLayout &layout, QByteArray data, const cg::ColorSpace *space, QString colorSpaceName)
{
    const BitmapLayout &l = layout;
    if (l.pixelsWide <= 0 || l.pixelsHigh <= 0 || l.pixelsWide > (1 << 16) || l.pixelsHigh > (1 << 16)) return nullptr;
    if (l.bitsPerSample <= 0 || l.bitsPerSample > 32 || l.samplesPerPixel <= 0 || l.samplesPerPixel > 5) return nullptr;
    // In planar data each plane holds one sample per pixel, so the other samples do not count
    // towards the pixel's bits.
    const int pixelBits = l.isPlanar ? l.bitsPerSample : l.bitsPerSample * l.samplesPerPixel;
    if (l.bitsPerPixel < pixelBits || l.bytesPerRow <= 0) return nullptr;
    // Compared in bits, as pixels may be smaller than a byte: ten 1-bit pixels fit a row of 2
    // bytes (16 bits) but not of 1.
    if (qint64(l.bytesPerRow) * 8 < qint64(l.bitsPerPixel) * l.pixelsWide) return nullptr;
    const qint64 planes = l.isPlanar ? l.samplesPerPixel : 1;
    if (qint64(data.size()) < qint64(l.bytesPerRow) * l.pixelsHigh * planes) return nullptr;
    return std::make_shared<BitmapImageRep>(layout, std::move(data), space, std::move(colorSpaceName));
}

BitmapImageRepPtr BitmapImageRep::fromImage(const cg::Image &image)
{
    const QImage straight = image.qImage().convertToFormat(QImage::Format_RGBA8888);
    BitmapLayout layout{straight.width(), straight.height(), 8, 4, true, false, false, straight.width() * 4, 32};
    QByteArray data;
    data.reserve(qsizetype(layout.bytesPerRow) * layout.pixelsHigh);
    // Copied row by row so that the data matches bytesPerRow whatever the stride of the QImage. A
    // null picture has width 0, which create refuses.
    for (int y = 0; y < straight.height(); ++y) data.append(reinterpret_cast<const char *>(straight.constScanLine(y)), layout.bytesPerRow);
    return create(layout, std::move(data), image.colorSpace() ? image.colorSpace() : cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB));
}

BitmapImageRepPtr BitmapImageRep::withSize(double width, double height) const
{
    // The byte array is implicitly shared, so the copy does not duplicate the pixels.
    auto copy = std::make_shared<BitmapImageRep>(*this);
    copy->m_width = width;
    copy->m_height = height;
    return copy;
}

cg::ImagePtr BitmapImageRep::CGImage() const
{
    const BitmapLayout &l = m_layout;
    if (l.bitsPerSample != 8 || l.isPlanar || l.bitsPerPixel != 8 * l.samplesPerPixel) return nullptr;
    const int w = l.pixelsWide, h = l.pixelsHigh;
    QImage out(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        // Steps by bytesPerRow, not by the width, so padding at the end of a row is skipped.
        const auto *row = reinterpret_cast<const uchar *>(m_data.constData()) + qsizetype(y) * l.bytesPerRow;
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const uchar *p = row + x * l.samplesPerPixel;
            uchar r, g, b, a = 255;
            switch (l.samplesPerPixel) {
            case 1: r = g = b = p[0]; break;
            case 2: r = g = b = p[0], a = p[1]; break;
            case 3: r = p[0], g = p[1], b = p[2]; break;
            case 4:
                // With alpha first, the bytes 255, 10, 20, 30 become R 10, G 20, B 30, A 255.
                // Otherwise a fourth sample without hasAlpha is ignored and the pixel is opaque.
                if (l.alphaFirst) a = p[0], r = p[1], g = p[2], b = p[3];
                else r = p[0], g = p[1], b = p[2], a = l.hasAlpha ? p[3] : 255;
                break;
            default: return nullptr;
            }
            dst[x * 4] = r, dst[x * 4 + 1] = g, dst[x * 4 + 2] = b, dst[x * 4 + 3] = a;
        }
    }
    return std::make_shared<cg::Image>(out, m_space);
}

} // namespace ns
