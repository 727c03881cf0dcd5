// Interlaced PNG through libpng (Qt's writer writes only progressive-free files).
#include "platform/imageio/KesBitmapWriters.h"

#include <QtGui/QImage>
#include <png.h>

#include <csetjmp>
#include <vector>

namespace imageio {

namespace {
void kesPNGWriteToBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}
// The bytes are already in memory, so there is nothing to flush. The function must still be
// passed: given null, libpng falls back to its own flush, which takes the io pointer for a FILE.
void kesPNGFlush(png_structp) {}
} // namespace

QByteArray kesPNGDataInterlaced(const cg::Image &image)
{
    const QImage straight = image.qImage().convertToFormat(QImage::Format_RGBA8888);
    if (straight.isNull()) return QByteArray();
    std::vector<png_bytep> rows(std::size_t(straight.height()));
    // libpng wants writable row pointers but only reads them here; constScanLine keeps Qt from
    // detaching the picture. The pointers are valid only while straight lives.
    for (int y = 0; y < straight.height(); ++y) rows[std::size_t(y)] = const_cast<png_bytep>(straight.constScanLine(y));
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return QByteArray();
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        // libpng reports its errors by jumping back here; nothing above is changed after the jump point.
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return QByteArray();
    }
    png_set_write_fn(png, &bytes, kesPNGWriteToBytes, kesPNGFlush);
    png_set_IHDR(png, info, png_uint_32(straight.width()), png_uint_32(straight.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Has to be set before png_write_info, which writes the chunks that precede the pixels.
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_set_interlace_handling(png);
    // Goes over the whole picture once for each of the seven Adam7 passes, so all rows must be in
    // memory together.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

} // namespace imageio
