// GIF through giflib, each frame's colours quantised to a palette of at most
// 256 entries by libimagequant.
#include "platform/imageio/KesBitmapWriters.h"

#include <QtGui/QImage>
#include <gif_lib.h>
#include <libimagequant.h>

#include <cmath>
#include <vector>

namespace imageio {

// Once failed is set, addFrame refuses further frames and finish answers empty bytes. gif is not
// null while the file is open; finish clears it so that the destructor does not close it again.
struct GIFWriter::Private {
    int width, height;
    // giflib appends here through the address given to EGifOpen, so the array must stay in place
    // while gif is open.
    QByteArray bytes;
    GifFileType *gif = nullptr;
    bool failed = false;
    int frames = 0;
};

namespace {
int kesGIFWriteToBytes(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

// A palette's size as GIF stores it: a power of two from 2 to 256.
int kesGIFMapSize(int count)
{
    // Starting at 2, one colour gives 2, five give 8, and 256 stay 256.
    int size = 2;
    while (size < count) size *= 2;
    return size;
}

struct KesQuantized {
    std::vector<GifColorType> colors;
    std::vector<GifByteType> indices;
    int transparent = NO_TRANSPARENT_COLOR;
};

// Flattens the alpha, lets libimagequant choose the palette, and fills out with one palette index
// per pixel, row after row without padding. On false, out may be partly filled, and addFrame drops
// it.
bool kesQuantize(const QImage &frame, bool dither, KesQuantized *out)
{
    // GIF keeps one transparent entry and no partial alpha: pixels under
    // half opacity become clear, the others opaque.
    QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width(), h = rgba.height();
    std::vector<unsigned char> pixels(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const uchar *row = rgba.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            unsigned char *p = &pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            // Alpha 127 becomes clear and 128 opaque. Clear pixels are all written as zeros, so
            // their hidden colours take no palette entries of their own.
            const bool clear = row[x * 4 + 3] < 128;
            p[0] = clear ? 0 : row[x * 4], p[1] = clear ? 0 : row[x * 4 + 1], p[2] = clear ? 0 : row[x * 4 + 2], p[3] = clear ? 0 : 255;
        }
    }
    liq_attr *attr = liq_attr_create();
    if (!attr) return false;
    liq_set_max_colors(attr, 256);
    // The image refers to pixels instead of copying it, so the vector must last until
    // liq_image_destroy.
    liq_image *image = liq_image_create_rgba(attr, pixels.data(), w, h, 0);
    liq_result *result = nullptr;
    bool ok = image && liq_image_quantize(image, attr, &result) == LIQ_OK;
    if (ok) {
        liq_set_dithering_level(result, dither ? 1.0f : 0.0f);
        out->indices.resize(std::size_t(w) * std::size_t(h));
        ok = liq_write_remapped_image(result, image, out->indices.data(), out->indices.size()) == LIQ_OK;
    }
    if (ok) {
        // Read after the remapping, since libimagequant can still adjust the palette while it
        // remaps.
        const liq_palette *palette = liq_get_palette(result);
        for (unsigned i = 0; i < palette->count; ++i) {
            const liq_color c = palette->entries[i];
            out->colors.push_back({c.r, c.g, c.b});
            if (c.a == 0 && out->transparent == NO_TRANSPARENT_COLOR) out->transparent = int(i);
        }
    }
    if (result) liq_result_destroy(result);
    if (image) liq_image_destroy(image);
    liq_attr_destroy(attr);
    return ok && !out->colors.empty();
}
} // namespace

GIFWriter::GIFWriter(int width, int height, int loopCount) : d(std::make_unique<Private>())
{
    d->width = width;
    d->height = height;
    int error = 0;
    d->gif = width > 0 && height > 0 && width <= 0xFFFF && height <= 0xFFFF ? EGifOpen(&d->bytes, kesGIFWriteToBytes, &error) : nullptr;
    if (!d->gif) {
        d->failed = true;
        return;
    }
    // The extension blocks for delay and transparency belong to GIF89a, so the version is chosen
    // before the screen descriptor writes the header.
    EGifSetGifVersion(d->gif, true);
    d->failed = EGifPutScreenDesc(d->gif, width, height, 8, 0, nullptr) != GIF_OK;
    // The count goes low byte first: 300 is written as 1, 44, 1, where the leading 1 is the
    // sub-block's number.
    if (!d->failed && loopCount >= 0) {
        // The loop count travels in the application extension "NETSCAPE2.0".
        const GifByteType loop[3] = {1, GifByteType(loopCount & 0xFF), GifByteType((loopCount >> 8) & 0xFF)};
        d->failed = EGifPutExtensionLeader(d->gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
                    EGifPutExtensionBlock(d->gif, 11, "NETSCAPE2.0") != GIF_OK || EGifPutExtensionBlock(d->gif, 3, loop) != GIF_OK ||
                    EGifPutExtensionTrailer(d->gif) != GIF_OK;
    }
}

GIFWriter::~GIFWriter()
{
    if (d->gif) EGifCloseFile(d->gif, nullptr);
}

bool GIFWriter::addFrame(const cg::Image &frame, double delay, bool dither)
{
    if (d->failed) return false;
    const QImage &picture = frame.qImage();
    KesQuantized q;
    if (picture.width() != d->width || picture.height() != d->height || !kesQuantize(picture, dither, &q)) {
        d->failed = true;
        return false;
    }
    GraphicsControlBlock control{};
    // The frame's area is cleared before the next one, so earlier pixels do not show through its
    // clear parts.
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.UserInputFlag = false;
    // Rounded to hundredths: 0.125 seconds gives 13. Negative, infinite or NaN delays give 0, and
    // 65535 is the most the 16-bit field holds.
    control.DelayTime = std::isfinite(delay) && delay > 0 ? int(std::lround(std::min(delay * 100, 65535.0))) : 0;
    control.TransparentColor = q.transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // GifMakeMapObject accepts only power-of-two sizes, so the palette is padded with black
    // entries that no pixel uses.
    q.colors.resize(std::size_t(kesGIFMapSize(int(q.colors.size()))), GifColorType{0, 0, 0});
    ColorMapObject *map = GifMakeMapObject(int(q.colors.size()), q.colors.data());
    bool ok = map && EGifPutExtension(d->gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
              EGifPutImageDesc(d->gif, 0, 0, d->width, d->height, false, map) == GIF_OK;
    for (int y = 0; ok && y < d->height; ++y) ok = EGifPutLine(d->gif, &q.indices[std::size_t(y) * std::size_t(d->width)], d->width) == GIF_OK;
    if (map) GifFreeMapObject(map);
    d->failed = !ok;
    if (ok) ++d->frames;
    return ok;
}

QByteArray GIFWriter::finish()
{
    if (!d->gif) return QByteArray();
    // The file is closed exactly once: here when it is good, on the next line otherwise. Closing
    // writes the trailer, so bytes is complete only afterwards.
    const bool ok = !d->failed && d->frames > 0 && EGifCloseFile(d->gif, nullptr) == GIF_OK;
    if (d->failed || d->frames == 0) EGifCloseFile(d->gif, nullptr);
    d->gif = nullptr;
    return ok ? d->bytes : QByteArray();
}

QByteArray GIFDataFromImage(const cg::Image &image, bool dither)
{
    GIFWriter writer(int(image.width()), int(image.height()));
    if (!writer.addFrame(image, 0, dither)) return QByteArray();
    return writer.finish();
}

} // namespace imageio
