/*
 * Encodes pictures as PNG or JPEG bytes in memory. Both go through one helper over Qt's writer,
 * except interlaced PNG, which is handed to the libpng function declared below. JPEG pictures are
 * first painted onto black.
 */
#include "platform/imageio/KesBitmapWriters.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>

namespace imageio {

QByteArray kesPNGDataInterlaced(const cg::Image &image); // KesBitmapWriters+PNG.cpp (libpng)

namespace {
QByteArray kesQtWriterData(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality, as PNG passes, leaves the writer's own default.
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) return QByteArray();
    return bytes;
}
} // namespace

QByteArray PNGDataFromImage(const cg::Image &image, bool interlaced)
{
    // Qt's PNG writer cannot interlace.
    if (interlaced) return kesPNGDataInterlaced(image);
    return kesQtWriterData(image.qImage(), "png", -1);
}

QByteArray JPEGDataFromImage(const cg::Image &image, double factor)
{
    if (!std::isfinite(factor)) return QByteArray();
    // A factor of 0.8 gives 80 and 1.7 is clamped to 100; NaN was refused above, as clamping would
    // let it through.
    const int quality = int(std::lround(std::clamp(factor, 0.0, 1.0) * 100));
    // JPEG has no alpha: what is transparent shows the black it is over.
    QImage opaque(image.qImage().size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    {
        // The inner scope ends the painting before the picture is encoded.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image.qImage());
    }
    return kesQtWriterData(opaque, "jpeg", quality);
}

} // namespace imageio
