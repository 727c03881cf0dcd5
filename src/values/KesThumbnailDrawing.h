#pragma once
// The drawing of the layer browser's thumbnails on evaluated values: paints
// filling an outline, the outline fitted into the thumbnail's square, the
// light halo under dark thumbnails and the text layer's letter symbol.

#include "foundation/KesGeometry2D.h"
#include "platform/geometry/CGPath.h"
#include "platform/graphics/CGPathStroking.h"
#include "platform/imageio/CGImage.h"

#include <functional>
#include <vector>

namespace cg {
class Context;
struct Color;
}
class KesGradient;
class KesColor;

// Paints filling the outline (even-odd), as the paint thumbnails draw them.
void KesThumbnailDrawColor(cg::Context &context, const cg::Path &path, const cg::Color &color);
void KesThumbnailDrawAxialGradient(cg::Context &context, const cg::Path &path, const KesGradient &gradient, KesRelativePoint start, KesRelativePoint end);
void KesThumbnailDrawRadialGradient(cg::Context &context, const cg::Path &path, const KesGradient &gradient, KesRelativePoint center, double radius);
void KesThumbnailDrawAngularGradient(cg::Context &context, const cg::Path &path, const KesGradient &gradient, KesRelativePoint center);
// Center is drawn as AspectFill here; the placed rectangle is rounded to whole numbers.
void KesThumbnailDrawImage(cg::Context &context, const cg::Path &path, const cg::ImagePtr &picture, long fitMode);

// Whether a gradient needs the halo: as soon as one of its colours is dark.
bool KesThumbnailGradientNeedsMoreContrast(const KesGradient &gradient);

// The inset of the thumbnail's outline: 2 under a halo, 1 for a drawn stroke, else 0.
double KesThumbnailInset(bool contrast, bool strokeDrawn);
// The outline scaled to whole-number extents and centred in the square of
// side d, inset by half the inset on each side; nullptr for an empty outline.
cg::PathRef KesThumbnailFittedOutline(const cg::Path &outline, double d, double inset);
// The halo: the outline stroked at width 2 (miter limit 10) filled in white at half alpha.
void KesThumbnailDrawContrastHalo(cg::Context &context, const cg::Path &outline, cg::LineCap cap, cg::LineJoin join);
// The capital A of the text thumbnail, in fixed coordinates.
cg::PathRef KesTextThumbnailSymbolPath();
// The symbol: a white half-alpha contrast stroke of width 2 when asked,
// then the fill paint's drawing of the symbol path.
void KesTextThumbnailDraw(cg::Context &context, bool needsContrastStroke, const std::function<void(const cg::Path &)> &drawFill);
