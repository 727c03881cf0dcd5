#pragma once
// The platform's bitmap representation: pixel data in a stated layout (bits
// per sample, samples per pixel, alpha or not and where, planar or not,
// bytes per row, bits per pixel), a colour space, and the point size it
// stands for in its image (a 2× bitmap of a 16-point image is 32 pixels
// wide and 16 points). Colours are not premultiplied by alpha. Immutable and
// shared.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>

namespace cg {
class ColorSpace;
class Image;
using ImagePtr = std::shared_ptr<const Image>;
} // namespace cg

namespace ns {

class BitmapImageRep;
using BitmapImageRepPtr = std::shared_ptr<const BitmapImageRep>;

struct BitmapLayout {
    int pixelsWide = 0;
    int pixelsHigh = 0;
    int bitsPerSample = 8;
    int samplesPerPixel = 4;
    bool hasAlpha = true;
    bool alphaFirst = false; // alpha before the colours (the platform's alpha-first format)
    bool isPlanar = false;
    int bytesPerRow = 0;  // of one plane, for planar data
    int bitsPerPixel = 0; // of one plane's pixel: bitsPerSample for planar data
};

class BitmapImageRep {
public:
    // Answers nullptr when the data is too short for the layout or the
    // layout does not hold together (sizes, samples, rows too short).
    static BitmapImageRepPtr create(const BitmapLayout &layout, QByteArray data, const cg::ColorSpace *space,
                                    QString colorSpaceName = QStringLiteral("NSCalibratedRGBColorSpace"));
    // A four-channel, alpha-last, 8-bit bitmap of a picture (its sRGB pixels).
    static BitmapImageRepPtr fromImage(const cg::Image &image);
    // The same bitmap standing for another point size.
    BitmapImageRepPtr withSize(double width, double height) const;

    const BitmapLayout &layout() const { return m_layout; }
    int pixelsWide() const { return m_layout.pixelsWide; }
    int pixelsHigh() const { return m_layout.pixelsHigh; }
    const QByteArray &bitmapData() const { return m_data; }
    const cg::ColorSpace *colorSpace() const { return m_space; }
    const QString &colorSpaceName() const { return m_colorSpaceName; }
    double width() const { return m_width; }
    double height() const { return m_height; }

    // The bitmap as a picture: 8-bit samples, not planar, one sample (grey),
    // two (grey and alpha), three (RGB) or four (RGBA or ARGB); nullptr for
    // any other layout.
    cg::ImagePtr CGImage() const;

    BitmapImageRep(const BitmapLayout &layout, QByteArray data, const cg::ColorSpace *space, QString colorSpaceName);

private:
    BitmapLayout m_layout;
    QByteArray m_data;
    const cg::ColorSpace *m_space;
    QString m_colorSpaceName;
    double m_width;
    double m_height;
};

} // namespace ns
