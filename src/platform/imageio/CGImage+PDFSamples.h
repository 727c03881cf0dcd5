#pragma once
// Pictures from the raw samples a PDF image stream holds (the platform's
// image, image-mask and masking-colour constructors, and its JPEG decoder
// with a decode array): 1, 2, 4, 8 or 16 bits per component, each row
// starting on a byte boundary, in any colour space of the colour area
// (gray, RGB, CMYK, Lab, ICC, indexed, separation). Pictures come out as
// premultiplied RGBA in sRGB; masks as alpha only (QImage's Alpha8), alpha
// 1 where they let paint through.
//
// Nothing is read before the data is checked against width × height × bits:
// short data, a size of zero or below, or a side above 16,384 or more than
// 2²⁸ pixels give no picture (the last two with the error TooLarge).

#include "platform/color/CGColorSpace.h"
#include "platform/imageio/CGImage.h"

#include <QtCore/QByteArray>
#include <cstdint>
#include <vector>

namespace cg {

inline constexpr std::int64_t ImageSamplesMaximumSide = 16384;
inline constexpr std::int64_t ImageSamplesMaximumPixels = std::int64_t(1) << 28;

enum class ImageSamplesError { None, Invalid, TooLarge, Undecodable };

struct ImageSampleFormat {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitsPerComponent = 8;
    // Two numbers per component, the value of sample 0 and of the largest
    // sample; empty for the space's own ([0 1], Lab [0 100 −128 127], an
    // index as it is).
    std::vector<double> decode = {};
    bool interpolate = false;
};

// The bytes of one row: width × components × bits, rounded up to a byte; 0
// for a size or bit depth that cannot be read.
std::int64_t ImageSamplesBytesPerRow(std::int64_t width, std::size_t components, int bitsPerComponent);
// Whether the format can be read at all, and the error when it cannot.
ImageSamplesError ImageSamplesCheck(const ImageSampleFormat &format, std::size_t components, std::size_t dataSize);

// A picture of samples in the space, opaque, or made clear wherever every
// component's raw sample lies in its range of the masking colours (two
// numbers per component, min and max, compared before decoding; another
// count masks nothing).
ImagePtr ImageCreateWithSamples(const QByteArray &data, const ImageSampleFormat &format, const ColorSpaceRef &space,
                                const std::vector<double> &maskingColors, ImageSamplesError *error);
// A mask of one-component samples: the decoded sample is the alpha (the
// caller reverses the decode array of a stencil, whose zero samples paint).
ImagePtr ImageMaskCreateWithSamples(const QByteArray &data, const ImageSampleFormat &format, ImageSamplesError *error);
// JPEG data decoded as its own components (gray, RGB, CMYK), each taken
// through the decode array first, so [1 0 1 0 1 0 1 0] undoes the inverted
// CMYK that many producers store; Undecodable for data that is no JPEG.
ImagePtr ImageCreateWithJPEGData(const QByteArray &data, const std::vector<double> &decode, bool interpolate, ImageSamplesError *error);
// The picture multiplied by the mask's alpha (the mask drawn over the
// picture's whole rectangle, scaled when its size differs); a mask that is
// a picture rather than alpha gives its gray level.
ImagePtr ImageCreateWithMask(const Image &image, const Image &mask);
// The colour (sRGB components and alpha) painted through the mask.
ImagePtr ImageCreateStencil(const Image &mask, const double rgba[4]);

} // namespace cg
