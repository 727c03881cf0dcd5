/*
 * Wraps decoded pixels in a shared picture and translates between Qt's pixel formats and the
 * platform's bitmap info words. Raw bytes with a bitmap info have their byte order settled first
 * and their alpha position second, and a QImage is then laid over the result. Layouts that QImage
 * can hold directly share the caller's byte array; the rest are rearranged into a new array first.
 * On the way out, the reported layout and the bytes handed over rely on the same format table, so
 * the two agree.
 */
#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>

#include <QtCore/QtEndian>

namespace cg {

namespace {

constexpr bool kImageHostIsLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

// The bitmap info a picture's pixels have, 0 meaning another layout (which
// data() hands out as the first one, premultiplied ARGB words).
std::uint32_t imageBitmapInfoOfFormat(QImage::Format format)
{
    // The ARGB formats are defined as 32-bit words, so their order in memory follows the host; the
    // RGBA8888 formats are defined byte by byte and need no order bits. On a little-endian host
    // premultiplied ARGB gives 0x2000 | 2 = 0x2002, while premultiplied RGBA gives 1 on either
    // host. No listed format yields 0, which leaves 0 free to mean another layout.
    const std::uint32_t words = kImageHostIsLittleEndian ? BitmapByteOrder32Little : BitmapByteOrder32Big;
    switch (format) {
    case QImage::Format_ARGB32_Premultiplied: return words | std::uint32_t(ImageAlphaInfo::PremultipliedFirst);
    case QImage::Format_ARGB32: return words | std::uint32_t(ImageAlphaInfo::First);
    case QImage::Format_RGB32: return words | std::uint32_t(ImageAlphaInfo::NoneSkipFirst);
    case QImage::Format_RGBA8888_Premultiplied: return std::uint32_t(ImageAlphaInfo::PremultipliedLast);
    case QImage::Format_RGBA8888: return std::uint32_t(ImageAlphaInfo::Last);
    case QImage::Format_RGBX8888: return std::uint32_t(ImageAlphaInfo::NoneSkipLast);
    default: return 0;
    }
}

// The picture's format for 32-bit words in the host's order, or Invalid.
QImage::Format imageWordFormatOfAlpha(ImageAlphaInfo alpha)
{
    // Invalid, the answer for None and the alpha-last layouts, sends ImageCreateWithBitmapInfo
    // down its byte-reversing path.
    switch (alpha) {
    case ImageAlphaInfo::PremultipliedFirst: return QImage::Format_ARGB32_Premultiplied;
    case ImageAlphaInfo::First: return QImage::Format_ARGB32;
    case ImageAlphaInfo::NoneSkipFirst: return QImage::Format_RGB32;
    default: return QImage::Format_Invalid;
    }
}

// Each pixel's four bytes in reverse order: little-endian words into the
// order the alpha layout names.
QByteArray imageReversedPixelBytes(const QByteArray &bytes, std::size_t pixels)
{
    // Copies exactly pixels × 4 bytes, so the caller must have checked the length. A pixel stored
    // as B, G, R, A comes out as A, R, G, B.
    QByteArray reversed(bytes.constData(), qsizetype(pixels * 4));
    for (std::size_t i = 0; i < pixels; ++i) {
        char *p = reversed.data() + i * 4;
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    }
    return reversed;
}

// A picture over the bytes themselves: the picture holds the (shared) byte
// array, so nothing is copied, and a later change to the caller's array
// detaches it from the picture's.
QImage imageOverBytes(const QByteArray &bytes, std::size_t width, std::size_t height, QImage::Format format)
{
    // This second QByteArray keeps the buffer alive until QImage runs the cleanup function. The
    // const pointer makes QImage treat the pixels as read-only, so a writer gets its own copy
    // instead of changing shared bytes.
    auto *held = new QByteArray(bytes);
    return QImage(reinterpret_cast<const uchar *>(held->constData()), int(width), int(height), qsizetype(width * 4), format,
                  [](void *info) { delete static_cast<QByteArray *>(info); }, held);
}

} // namespace

// Copying the QImage shares its pixels. The colour space is a bare pointer the picture never
// deletes, so it has to outlive the picture.
Image::Image(const QImage &image, const ColorSpace *space) : m_image(std::make_unique<QImage>(image)), m_space(space) {}
// Defined here because the header only forward-declares QImage, and unique_ptr needs the complete
// type to delete it.
Image::~Image() = default;

std::size_t Image::width() const { return static_cast<std::size_t>(m_image->width()); }
std::size_t Image::height() const { return static_cast<std::size_t>(m_image->height()); }

std::uint32_t Image::bitmapInfo() const
{
    const std::uint32_t info = imageBitmapInfoOfFormat(m_image->format());
    // Has to name the same fallback format that data() converts to, or the bytes would be
    // mislabelled.
    return info != 0 ? info : imageBitmapInfoOfFormat(QImage::Format_ARGB32_Premultiplied);
}

QByteArray Image::data() const
{
    // 32-bit rows are never padded: bytesPerLine is width × 4.
    const QImage pixels = imageBitmapInfoOfFormat(m_image->format()) != 0
                              ? *m_image
                              : m_image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // This constructor copies the bytes, so the result stays valid after the local picture is
    // gone.
    return QByteArray(reinterpret_cast<const char *>(pixels.constBits()), qsizetype(pixels.sizeInBytes()));
}

ImagePtr ImageCreateWithRGBAData(const QByteArray &bytes, const ColorSpace *space, ImageAlphaInfo info, std::size_t width, std::size_t height)
{
    // Sides up to and including 65,536 pass, which keeps the int casts in imageOverBytes in range.
    if (width == 0 || height == 0 || width > 1u << 16 || height > 1u << 16) return nullptr;
    if (static_cast<std::size_t>(bytes.size()) < width * height * 4) return nullptr;
    QImage::Format format = QImage::Format_RGBA8888_Premultiplied;
    switch (info) {
    case ImageAlphaInfo::PremultipliedLast: format = QImage::Format_RGBA8888_Premultiplied; break;
    case ImageAlphaInfo::Last: format = QImage::Format_RGBA8888; break;
    // None still means four bytes per pixel here, not packed three-byte RGB.
    case ImageAlphaInfo::None:
    case ImageAlphaInfo::NoneSkipLast: format = QImage::Format_RGBX8888; break;
    case ImageAlphaInfo::PremultipliedFirst:
    case ImageAlphaInfo::First:
    case ImageAlphaInfo::NoneSkipFirst: {
        // ARGB byte order: move alpha last and fall through to the RGBA layouts.
        QByteArray moved(bytes.constData(), qsizetype(width * height * 4));
        for (std::size_t i = 0; i < width * height; ++i) {
            char *p = moved.data() + i * 4;
            const char a = p[0];
            // Bytes 80 10 20 30 become 10 20 30 80; the alpha is saved beforehand because p[0] is
            // overwritten first.
            p[0] = p[1], p[1] = p[2], p[2] = p[3], p[3] = a;
        }
        const ImageAlphaInfo last = info == ImageAlphaInfo::First ? ImageAlphaInfo::Last
                                  : info == ImageAlphaInfo::NoneSkipFirst ? ImageAlphaInfo::NoneSkipLast
                                                                          : ImageAlphaInfo::PremultipliedLast;
        // The recursion goes one level deep, since the layout passed on is an alpha-last one.
        return ImageCreateWithRGBAData(moved, space, last, width, height);
    }
    }
    return std::make_shared<Image>(imageOverBytes(bytes, width, height, format), space);
}

ImagePtr ImageCreateWithBitmapInfo(const QByteArray &bytes, const ColorSpace *space, std::uint32_t bitmapInfo, std::size_t width, std::size_t height)
{
    const std::uint32_t alphaCode = bitmapInfo & BitmapAlphaInfoMask;
    const std::uint32_t order = bitmapInfo & BitmapByteOrderMask;
    // Codes above 6 name no alpha layout, and a bit outside both masks asks for something that
    // cannot be honoured, so both are refused rather than ignored.
    if (alphaCode > std::uint32_t(ImageAlphaInfo::NoneSkipFirst) || (bitmapInfo & ~(BitmapAlphaInfoMask | BitmapByteOrderMask)) != 0)
        return nullptr;
    const auto alpha = ImageAlphaInfo(alphaCode);
    if (order == BitmapByteOrderDefault || order == BitmapByteOrder32Big) return ImageCreateWithRGBAData(bytes, space, alpha, width, height);
    if (order != BitmapByteOrder32Little) return nullptr;
    // Checked here as well as in ImageCreateWithRGBAData, because both paths below touch width ×
    // height × 4 bytes before or without reaching that function.
    if (width == 0 || height == 0 || width > 1u << 16 || height > 1u << 16) return nullptr;
    if (static_cast<std::size_t>(bytes.size()) < width * height * 4) return nullptr;
    const QImage::Format words = imageWordFormatOfAlpha(alpha);
    // B, G, R, A bytes are already what a little-endian host sees as ARGB words, so they are
    // wrapped without copying.
    if (kImageHostIsLittleEndian && words != QImage::Format_Invalid) return std::make_shared<Image>(imageOverBytes(bytes, width, height, words), space);
    // Once reversed, the bytes are in the order the alpha layout names, which is what
    // ImageCreateWithRGBAData expects.
    return ImageCreateWithRGBAData(imageReversedPixelBytes(bytes, width * height), space, alpha, width, height);
}

ImagePtr ImageCreateRedrawn(const Image &image, const ColorSpace *space, std::uint32_t bitmapInfo)
{
    // Looks the format table up backwards, and only an exact match of the whole info counts: on a
    // little-endian host 0x2002 finds premultiplied ARGB words.
    QImage::Format target = QImage::Format_Invalid;
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32, QImage::Format_RGB32,
                                        QImage::Format_RGBA8888_Premultiplied, QImage::Format_RGBA8888, QImage::Format_RGBX8888})
        if (imageBitmapInfoOfFormat(format) == bitmapInfo) target = format;
    if (target == QImage::Format_Invalid) return nullptr;
    return std::make_shared<Image>(image.qImage().convertToFormat(target), space);
}

} // namespace cg
