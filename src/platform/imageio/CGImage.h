#pragma once
// A decoded picture (the platform's bitmap image): immutable and shared, with
// its pixel size and colour space. The pixels live in a QImage that only the
// drawing and image layers see (CGImage+Qt.h).

#include <QtCore/QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>

class QImage;

namespace cg {

class ColorSpace;
class Image;
using ImagePtr = std::shared_ptr<const Image>;

// The bitmap layouts of ImageCreateWithRGBAData (alpha position and premultiplication).
enum class ImageAlphaInfo { None = 0, PremultipliedLast = 1, PremultipliedFirst = 2, Last = 3, First = 4, NoneSkipLast = 5, NoneSkipFirst = 6 };

// The platform's bitmap info: the alpha layout (ImageAlphaInfo) in the low five
// bits and the byte order of the 32-bit pixel words in bits 12 to 14. The
// default order is the one the alpha layout names (ARGB is A, R, G, B in
// memory); little-endian words reverse it (0x2002 is B, G, R, A premultiplied).
inline constexpr std::uint32_t BitmapAlphaInfoMask = 0x1F;
inline constexpr std::uint32_t BitmapByteOrderMask = 0x7000;
inline constexpr std::uint32_t BitmapByteOrderDefault = 0;
inline constexpr std::uint32_t BitmapByteOrder32Little = 2 << 12;
inline constexpr std::uint32_t BitmapByteOrder32Big = 4 << 12;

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
    // The layout of data(): 8 bits per component, 32 bits per pixel.
    std::uint32_t bitmapInfo() const;
    // The pixel bytes in rows of width × 4 bytes, laid out as bitmapInfo() says
    // (what the platform's data provider of the picture holds).
    QByteArray data() const;

private:
    std::unique_ptr<QImage> m_image;
    const ColorSpace *m_space;
    bool m_interpolate = true;
};

// A picture over RGBA bytes: 8 bits per component, 32 bits per pixel, width × 4
// bytes per row. Answers nullptr when the bytes are too few for the size or
// the size is empty.
ImagePtr ImageCreateWithRGBAData(const QByteArray &bytes, const ColorSpace *space, ImageAlphaInfo info, std::size_t width, std::size_t height);
// The same for a whole bitmap info: the default and big-endian orders as
// above, little-endian words for every alpha layout; nullptr for the 16-bit
// orders and unknown layouts.
ImagePtr ImageCreateWithBitmapInfo(const QByteArray &bytes, const ColorSpace *space, std::uint32_t bitmapInfo, std::size_t width, std::size_t height);
// The picture redrawn at its own pixel size into pixels of the bitmap info
// and space given (what a new bitmap context and its image give); nullptr for
// a layout ImageCreateWithBitmapInfo refuses.
ImagePtr ImageCreateRedrawn(const Image &image, const ColorSpace *space, std::uint32_t bitmapInfo);

} // namespace cg
