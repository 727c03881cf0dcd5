#pragma once
// The bitmap encoders that Qt's writers do not cover, each over its library
// (private to its .cpp): interlaced PNG (libpng), TIFF with the platform's
// compression numbers (libtiff, into memory), and GIF (giflib, with the
// colours quantised to a palette by libimagequant). JPEG and plain PNG go
// through Qt's writers. Each answers empty bytes when it cannot encode.

#include "platform/imageio/CGImage.h"

#include <QtCore/QByteArray>
#include <memory>

namespace imageio {

// PNG through Qt when not interlaced, through libpng (Adam7) when interlaced.
QByteArray PNGDataFromImage(const cg::Image &image, bool interlaced);
// JPEG through Qt's writer at quality factor × 100 (factor 0 … 1).
QByteArray JPEGDataFromImage(const cg::Image &image, double factor);

// The platform's TIFF compression numbers.
enum class TIFFCompression : int { None = 1, CCITTFAX3 = 3, CCITTFAX4 = 4, LZW = 5, JPEG = 6, NEXT = 32766, PackBits = 32773, OldJPEG = 32865 };
// RGBA strips (unassociated alpha); none, LZW and PackBits are
// written, any other kind answers empty bytes. The factor belongs to the
// JPEG kinds and is not used.
QByteArray TIFFDataFromImage(const cg::Image &image, TIFFCompression compression, float factor);

// The reading side of TIFF, for the image sources (Qt's reader has no TIFF
// plugin here): whether the bytes start like a TIFF file, how many pictures
// (directories) it holds, and one picture as straight RGBA, null with a
// message when it cannot be decoded.
bool TIFFDataHasSignature(const QByteArray &data);
std::size_t TIFFImageCount(const QByteArray &data);
QImage TIFFImageFromData(const QByteArray &data, std::size_t index, QString *message);

// A GIF of one or more frames of the same size, each quantised to at most
// 256 colours with its own palette; pixels under half opacity become the
// palette's transparent entry. The animated exports write their frames
// through the same writer.
class GIFWriter {
public:
    // loopCount 0 loops forever; a negative count writes no loop extension.
    GIFWriter(int width, int height, int loopCount = -1);
    ~GIFWriter();
    GIFWriter(const GIFWriter &) = delete;
    GIFWriter &operator=(const GIFWriter &) = delete;

    // Adds a frame shown for the delay (seconds, in hundredths); dithering
    // spreads the quantisation error (Floyd–Steinberg). False, and the GIF
    // is spoilt, when the frame cannot be encoded or has another size.
    bool addFrame(const cg::Image &frame, double delay, bool dither);
    // The file; empty after a failure or without frames.
    QByteArray finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// One frame, no loop.
QByteArray GIFDataFromImage(const cg::Image &image, bool dither);

} // namespace imageio
