#pragma once
// The pictures of the GPU renderer: images over raw pixel bytes, image files
// decoded into the premultiplied BGRA pixels (bitmap info 0x2002) that image
// textures are uploaded from, and a picture's pixels copied into a pixel
// buffer for the video writer. The texture upload and the image resources
// use them; they fail soft, logging what they refuse.

#include "platform/geometry/CGGeometry.h"
#include "platform/imageio/CGImage.h"
#include "platform/media/CVPixelBuffer.h"
#include "values/WDMRGB.h"

#include <QtCore/QByteArray>
#include <cstdint>

// 32-bit little-endian words with premultiplied alpha first: in memory blue,
// green, red, alpha, premultiplied.
inline constexpr std::uint32_t OrvoBitmapInfoBGRAPremultiplied = cg::BitmapByteOrder32Little | std::uint32_t(cg::ImageAlphaInfo::PremultipliedFirst);

// A picture over the pixel bytes: 8 bits per component, 32 bits per pixel,
// width × 4 bytes per row, the shared colour space of the index, the bitmap
// info given; nullptr when the bytes are too few or the layout unknown.
cg::ImagePtr KesCGImageCreateWithRGBAData(const QByteArray &data, WDMRGBSpace space, std::uint32_t bitmapInfo, cg::Size size);
// Image 0 of encoded image file bytes, redrawn at its own pixel size into
// sRGB pixels of bitmap info 0x2002; nullptr when the bytes do not decode.
cg::ImagePtr KesCGImageCreateFromImageData(const QByteArray &data);
// Copies a picture of bitmap info 0x2002 as one block to the start of the
// pixel buffer (rows of exactly width × 4 bytes), never past its data; any
// other layout logs "Image is in unsupported format" and leaves it untouched.
void OrvoCopyCGImageToPixelBuffer(const cg::Image &image, cv::PixelBuffer &pixelBuffer);
