#pragma once
// A decoded picture (the platform's bitmap image): immutable and shared, with
// its pixel size and colour space. The pixels live in a QImage that only the
// drawing and image layers see (CGImage+Qt.h).

#include <QtCore/QByteArray>
#include <cstddef>
#include <memory>

class QImage;

namespace cg {

class ColorSpace;
class Image;
using ImagePtr = std::shared_ptr<const Image>;

// The bitmap layouts of ImageCreateWithRGBAData (alpha position and premultiplication).
enum class ImageAlphaInfo { None = 0, PremultipliedLast = 1, PremultipliedFirst = 2, Last = 3, First = 4, NoneSkipLast = 5, NoneSkipFirst = 6 };

class Image {
public:
    explicit Image(const QImage &image, const ColorSpace *space = nullptr);
    ~Image();
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;

    std::size_t width() const;
    std::size_t height() const;
    const ColorSpace *colorSpace() const { return m_space; }
    // Whether resampling interpolates when the picture is drawn scaled.
    bool shouldInterpolate() const { return m_interpolate; }
    void setShouldInterpolate(bool on) { m_interpolate = on; }
    const QImage &qImage() const { return *m_image; }

private:
    std::unique_ptr<QImage> m_image;
    const ColorSpace *m_space;
    bool m_interpolate = true;
};

// A picture over RGBA bytes: 8 bits per component, 32 bits per pixel, width × 4
// bytes per row. Answers nullptr when the bytes are too few for the size or
// the size is empty.
ImagePtr ImageCreateWithRGBAData(const QByteArray &bytes, const ColorSpace *space, ImageAlphaInfo info, std::size_t width, std::size_t height);

} // namespace cg
