#pragma once
// An image's bitmaps, one of them by scale, and the derived images the
// pop-up buttons, segmented controls, hue slider and menus draw: a
// silhouette filled with a colour, a tinted copy, a hue strip and an
// upside-down copy. Each derived image draws the receiver when it is drawn,
// at the scale it is drawn at.

#include "platform/color/CGColorSpace.h"
#include "platform/graphics/NSImage.h"

namespace ns {

// The receiver's shape filled with the colour, at the size (a zero size is
// the receiver's): the receiver drawn source-over, then the colour filled
// source-atop, so the colour keeps the receiver's coverage.
ImagePtr ImageFilledWithColor(const ImagePtr &image, const cg::Color &color, cg::Size size);
// The receiver with the filled silhouette multiplied over it: dark parts
// stay dark and light parts take the colour.
ImagePtr ImageTintedWithColor(const ImagePtr &image, const cg::Color &color);
// The receiver mirrored top to bottom, at its size.
ImagePtr ImageUpsideDown(const ImagePtr &image);

// The first bitmap, every bitmap, and the first bitmap whose point size
// gives exactly the scale (scaleForSize of the bitmap's size).
BitmapImageRepPtr ImageBitmap(const Image &image);
std::vector<BitmapImageRepPtr> ImageBitmaps(const Image &image);
BitmapImageRepPtr ImageBitmapForScale(const Image &image, double scale);
// The smaller of the width and height ratios of the size to the image's.
double ImageScaleForSize(const Image &image, cg::Size size);

// A strip of 256 × 1 points (1 × 256 vertical) over one RGB bitmap of as
// many pixels: hue i ÷ 255 at full saturation and brightness for pixel i,
// so it starts and ends with red.
ImagePtr ImageHueImageVertical(bool vertical);

} // namespace ns
