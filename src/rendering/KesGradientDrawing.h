#pragma once
// Gradients filled on the processor: every pixel of the context's clip box
// gets a gradient parameter t (0 the start colour, 1 the end colour, clamped
// between; NaN no colour, a transparent pixel), looked up in a colour ramp of
// 1024 entries: the gradient drawn without extension from x = 0 to 1024 into
// a 1024 × 1 premultiplied bitmap, entry floor(t × 1023). The shape layer's
// angular gradient, the angular paint's thumbnail, the artwork's hue wheels
// and the triangle colour ramp draw through here.
//
// Two families share the ramp:
// - The sample functions (…CPU) fill the clip box one sample per pixel of the
//   box's size rounded up: sample (x, y) is the offset of the pixel from the
//   box's origin and covers the band from box.y + y to box.y + y + 1 (user
//   space, y up), so a gradient's points are taken at the pixels' corners.
// - The image functions (KesCIImageOf…) answer a picture of a rectangle
//   placed at the rectangle's origin and sampled at its pixels' centres,
//   reading the ramp smoothly between entries; the drawing functions (…CI)
//   draw such a picture over the clip box. KesContextDrawImageWithPerspective
//   draws a picture through a 3D transform with perspective, mapping its
//   rectangle's corners to the transformed ones (a quad-to-quad projective
//   map) and sampling it smoothly.
//
// Every bitmap here is sRGB, the space of every drawing context, so the
// contexts' space is always RGB; an image function given another RGB space
// makes its ramp in that space, and a space of another model is an assertion
// failure ("CGColorSpaceGetModel(colorSpace) == kCGColorSpaceModelRGB").

#include "foundation/KesGeometry2D.h"
#include "foundation/KesLine2D.h"
#include "foundation/KesTriangle.h"
#include "platform/color/CGColorSpace.h"
#include "platform/color/CGGradient.h"
#include "platform/geometry/CATransform3D.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/imageio/CGImage.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace cg {
class Context;
}

// One RGBA pixel of a ramp or sample buffer: bytes red, green, blue, alpha in
// memory order (red in the lowest byte of the word), alpha premultiplied.
using color32_t = std::uint32_t;
static_assert(std::endian::native == std::endian::little, "color32_t packs red into the first byte in memory");

inline constexpr int KesGradientRampLength = 1024;

// The ramp of the gradient in the space (sRGB when null): KesGradientRampLength entries.
std::vector<color32_t> KesGradientRampCreate(const cg::Gradient &gradient, const cg::ColorSpace *space = nullptr);
// The ramp entry of a parameter: floor(clamp(t, 0, 1) × 1023); t must not be NaN.
int KesGradientRampIndex(double t);

// ---- On the processor, one sample per pixel of the clip box

// Fills the clip box with the colours the block answers; nothing for an empty box.
void KesContextDrawSamplesCPU(cg::Context &context, const std::function<color32_t(KesPoint2D)> &sample);
// Fills the clip box with the ramp colour at the block's t (NaN: transparent).
void KesContextDrawGradientCPU(cg::Context &context, const cg::Gradient &gradient, const std::function<double(KesPoint2D)> &parameter);
// t is the projection on the line from start to end; equal points draw nothing.
void KesContextDrawLinearGradientCPU(cg::Context &context, const cg::Gradient &gradient, KesPoint2D start, KesPoint2D end);
// The two-point conical gradient: each point takes the larger t whose circle
// (centre and radius moved from the start circle's to the end circle's)
// passes through it; points outside the cone the circles sweep, and t whose
// radius would be negative, are transparent. Equal circles draw a hard disc
// of the end colour on the start colour.
void KesContextDrawRadialGradientCPU(cg::Context &context, const cg::Gradient &gradient, KesCircle2D start, KesCircle2D end);
// t = 0 in the direction (0, −1) from the centre (below it on the y-up page),
// growing with the angle, counter-clockwise, to 1 after a full turn.
void KesContextDrawAngularGradientCPU(cg::Context &context, const cg::Gradient &gradient, KesPoint2D center);
// Fills the triangle (clipped to it) with its corner colours blended by the
// point's barycentric weights, each clamped to 0 … 1 outside the triangle
// before the weights are normalised. Translucent corners blend
// premultiplied, so a pixel never holds more colour than alpha.
void KesContextDrawTriangleGradientCPU(cg::Context &context, const KesTriangle &triangle, const cg::Color &colorA, const cg::Color &colorB,
                                       const cg::Color &colorC);

// ---- Images of a rectangle

// A picture covering a rectangle of the plane (user space, y up): its top
// row lies along the extent's top edge. What the image functions answer.
struct KesPlacedImage {
    cg::ImagePtr image;
    cg::Rect extent;
};

// The gradient parameter at a point of the plane (a pixel's centre); NaN
// for no colour.
using KesGradientKernel = std::function<double(KesPoint2D)>;
// ((p − start) · (end − start)) / |end − start|², clamped to 0 … 1; NaN for equal points.
KesGradientKernel KesLinearGradientKernel(KesPoint2D start, KesPoint2D end);
// Concentric about the centre: 0 within the first radius, 1 beyond the
// second, linear between (equal radii: a hard step at the radius).
KesGradientKernel KesRadialGradientKernel(KesPoint2D center, double startRadius, double endRadius);
// The angular parameter, the same as the processor's angular gradient.
KesGradientKernel KesAngularGradientKernel(KesPoint2D center);

// The picture of the kernel over {rect.origin, ceil(width) × ceil(height)},
// one pixel per unit; none when the width or height is 0.
std::optional<KesPlacedImage> KesCIImageOfGradientWithKernel(const cg::Gradient &gradient, const cg::ColorSpace *space,
                                                             const KesGradientKernel &kernel, const cg::Rect &rect);
std::optional<KesPlacedImage> KesCIImageOfLinearGradient(const cg::Gradient &gradient, const cg::ColorSpace *space, double startX,
                                                         double startY, double endX, double endY, const cg::Rect &rect);
// Only the start circle's centre and the two radii are used.
std::optional<KesPlacedImage> KesCIImageOfRadialGradient(const cg::Gradient &gradient, const cg::ColorSpace *space, KesCircle2D start,
                                                         KesCircle2D end, const cg::Rect &rect);
std::optional<KesPlacedImage> KesCIImageOfAngularGradient(const cg::Gradient &gradient, const cg::ColorSpace *space, double centerX,
                                                          double centerY, const cg::Rect &rect);

// Each builds the image over the clip box and draws it there.
void KesContextDrawLinearGradientCI(cg::Context &context, const cg::Gradient &gradient, double startX, double startY, double endX,
                                    double endY);
void KesContextDrawRadialGradientCI(cg::Context &context, const cg::Gradient &gradient, KesCircle2D start, KesCircle2D end);
void KesContextDrawAngularGradientCI(cg::Context &context, const cg::Gradient &gradient, double centerX, double centerY);

// Draws the part of the image within the rectangle (transparent where the
// rectangle leaves the image's extent) into the same rectangle of the context.
void KesContextDrawCIImage(cg::Context &context, const KesPlacedImage &image, const cg::Rect &rect);
// Draws the image with the corners of its extent moved to the rectangle's
// corners mapped through the transform (each divided by its w): top left
// and right at the rectangle's top, bottom left and right at its bottom. The
// picture is resampled bilinearly at the context's device scale over the
// mapped corners' bounding box (within the clip); corners that the transform
// cannot map to finite points draw nothing.
void KesContextDrawImageWithPerspective(cg::Context &context, const KesPlacedImage &image, const cg::Rect &rect,
                                        const ca::Transform3D &transform);
