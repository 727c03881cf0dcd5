#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>

namespace cg {

Image::Image(const QImage &image, const ColorSpace *space) : m_image(std::make_unique<QImage>(image)), m_space(space) {}
Image::~Image() = default;

std::size_t Image::width() const { return static_cast<std::size_t>(m_image->width()); }
std::size_t Image::height() const { return static_cast<std::size_t>(m_image->height()); }

ImagePtr ImageCreateWithRGBAData(const QByteArray &bytes, const ColorSpace *space, ImageAlphaInfo info, std::size_t width, std::size_t height)
{
    if (width == 0 || height == 0 || width > 1u << 16 || height > 1u << 16) return nullptr;
    if (static_cast<std::size_t>(bytes.size()) < width * height * 4) return nullptr;
    QImage::Format format = QImage::Format_RGBA8888_Premultiplied;
    switch (info) {
    case ImageAlphaInfo::PremultipliedLast: format = QImage::Format_RGBA8888_Premultiplied; break;
    case ImageAlphaInfo::Last: format = QImage::Format_RGBA8888; break;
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
            p[0] = p[1], p[1] = p[2], p[2] = p[3], p[3] = a;
        }
        const ImageAlphaInfo last = info == ImageAlphaInfo::First ? ImageAlphaInfo::Last
                                  : info == ImageAlphaInfo::NoneSkipFirst ? ImageAlphaInfo::NoneSkipLast
                                                                          : ImageAlphaInfo::PremultipliedLast;
        return ImageCreateWithRGBAData(moved, space, last, width, height);
    }
    }
    QImage view(reinterpret_cast<const uchar *>(bytes.constData()), int(width), int(height), int(width * 4), format);
    return std::make_shared<Image>(view.copy(), space);
}

} // namespace cg
