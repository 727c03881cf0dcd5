#pragma once
// The blur behind shadows: a Gaussian of a given deviation, approximated by
// three box blurs, over a plane of coverage (alpha) values, and the shadow
// image of drawn content made from it. Qt's painter has no shadow, so every
// backend that draws shadows (the bitmap context, a PDF surface that places
// them as pictures) blurs the content's alpha mask here.

#include <QtGui/QImage>

#include <vector>

namespace cg {

struct RGBA;

// One box blur of the plane (w × h values, rows one after another) in each
// direction: every value becomes the mean of the 2·radius + 1 values around
// it, those past the edges counting as 0. A radius of 0 or less changes
// nothing.
void BoxBlurPlane(std::vector<float> &plane, int w, int h, int radius);

// A Gaussian blur of deviation sigma (in values), as three box blurs whose
// sizes give the Gaussian's variance. A sigma of 0 or less changes nothing.
void GaussianBlurPlane(std::vector<float> &plane, int w, int h, double sigma);

// The shadow of drawn content (premultiplied ARGB32): its alpha blurred by a
// Gaussian of deviation sigma (device pixels) and moved by the fraction
// (fx, fy) of a pixel, each pixel sharing its coverage with its neighbours
// as a sampled edge would, painted in the colour (straight alpha, which
// scales the coverage). The image has the content's size.
QImage ShadowImageOfContent(const QImage &content, const RGBA &color, double sigma, double fx, double fy);

} // namespace cg
