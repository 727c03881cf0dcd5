/*
 * Draws small previews of paints and outlines into a graphics context. The gradient and image
 * functions share one clipping helper, which hands them the outline's bounding box, and they place
 * their geometry relative to that box; a plain colour fills the outline directly. The fitting
 * function prepares an outline for the square, with the room that the inset function reserves for
 * a halo or stroke. The text symbol has fixed coordinates and leaves its fill to the caller's
 * function.
 */
#include "values/KesThumbnailDrawing.h"

#include "foundation/KesMath.h"
#include "platform/color/CGGradient.h"
#include "platform/graphics/CGContext.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesPaintFitMode.h"

#include <algorithm>
#include <cmath>

namespace {

// Both ends are extended so that parts of the outline beyond the gradient's start and end are
// painted too, not left empty.
const unsigned kExtended = cg::GradientDrawsBeforeStartLocation | cg::GradientDrawsAfterEndLocation;

cg::Point pointIn(KesRelativePoint r, cg::Rect bounds)
{
    const KesPoint2D p = KesCGRectPointAtRelativePoint(r, bounds);
    return cg::Point(p.x, p.y);
}

// Clipped to the outline (even-odd), the drawing runs in a saved state.
void clipped(cg::Context &context, const cg::Path &path, const std::function<void(cg::Rect)> &draw)
{
    context.beginPath();
    context.addPath(path);
    // Clipping can only narrow the current region, so the state is saved first and restored
    // afterwards; otherwise later drawing would stay confined to this outline.
    context.saveGState();
    context.clip(cg::FillRule::EvenOdd);
    draw(path.pathBoundingBox());
    context.restoreGState();
}

} // namespace

void KesThumbnailDrawColor(cg::Context &context, const cg::Path &path, const cg::Color &color)
{
    context.beginPath();
    context.addPath(path);
    context.setFillColor(color);
    context.fillPath(cg::FillRule::EvenOdd);
}

void KesThumbnailDrawAxialGradient(cg::Context &context, const cg::Path &path, const KesGradient &gradient, KesRelativePoint start, KesRelativePoint end)
{
    const cg::DrawingGradientRef ramp = cg::DrawingGradient::createWithGradient(gradient.CGGradient());
    clipped(context, path, [&](cg::Rect box) {
        // Without a ramp nothing is drawn, but the helper still restores the state it saved.
        if (ramp) context.drawLinearGradient(*ramp, pointIn(start, box), pointIn(end, box), kExtended);
    });
}

void KesThumbnailDrawRadialGradient(cg::Context &context, const cg::Path &path, const KesGradient &gradient, KesRelativePoint center, double radius)
{
    const cg::DrawingGradientRef ramp = cg::DrawingGradient::createWithGradient(gradient.CGGradient());
    clipped(context, path, [&](cg::Rect box) {
        const cg::Point c = pointIn(center, box);
        // The radius is a fraction of the longer side: 0.5 in a box of 40 by 20 gives 20.
        const double r = radius * std::max(box.size.width, box.size.height);
        // A negative radius becomes 0, and so does NaN, because std::max keeps its first argument
        // when the comparison fails.
        if (ramp) context.drawRadialGradient(*ramp, c, 0, c, std::max(0.0, r), kExtended);
    });
}

void KesThumbnailDrawAngularGradient(cg::Context &context, const cg::Path &path, const KesGradient &gradient, KesRelativePoint center)
{
    const cg::DrawingGradientRef ramp = cg::DrawingGradient::createWithGradient(gradient.CGGradient());
    clipped(context, path, [&](cg::Rect box) {
        if (ramp) context.drawAngularGradient(*ramp, pointIn(center, box), -M_PI / 2);
    });
}

void KesThumbnailDrawImage(cg::Context &context, const cg::Path &path, const cg::ImagePtr &picture, long fitMode)
{
    context.beginPath();
    context.addPath(path);
    // With no picture nothing is painted, though the outline is by then the context's current
    // path.
    if (!picture) return;
    clipped(context, path, [&](cg::Rect box) {
        const long mode = fitMode == KesPaintFitMode_Center ? long(KesPaintFitMode_AspectFill) : fitMode;
        const cg::Rect placed = KesCGRectRound(KesPaintFitModeApply(mode, cg::Size(double(picture->width()), double(picture->height())), box));
        context.drawImage(placed, picture);
    });
}

bool KesThumbnailGradientNeedsMoreContrast(const KesGradient &gradient)
{
    for (const auto &color : gradient.colors())
        if (color->needsMoreContrastWhenDrawInThumbnail()) return true;
    return false;
}

// The halo takes precedence: when both flags are set the inset is 2, not 3.
double KesThumbnailInset(bool contrast, bool strokeDrawn) { return contrast ? 2 : strokeDrawn ? 1 : 0; }

// For an outline of 30 by 17 with d 20 and inset 2, D is 18 and s is 0.6. The height 10.2 is
// rounded to 10, so sy is 10/17 while sx stays 0.6. The result spans 1 to 19 across and 5 to 15
// down. The two factors may thus differ slightly, which trades exact proportions for whole
// extents.
cg::PathRef KesThumbnailFittedOutline(const cg::Path &outline, double d, double inset)
{
    const double D = d - inset;
    const cg::Rect box = outline.pathBoundingBox();
    if (box.isNull()) return nullptr;
    const double w = box.size.width, h = box.size.height;
    const double larger = std::isnan(w) || std::isnan(h) ? w : std::max(h, w);
    const double s = D / larger;
    // An outline that is a single point has a larger side of 0, so the division gives no finite
    // scale and there is nothing to fit.
    if (std::isinf(s) || std::isnan(s)) return nullptr;
    // A straight horizontal or vertical line has one zero extent; using s there avoids dividing by
    // zero.
    const double sx = KesEqual(w, 0) ? s : KesRound(s * w) / w;
    const double sy = KesEqual(h, 0) ? s : KesRound(s * h) / h;
    const cg::AffineTransform scale = cg::AffineTransform::makeScale(sx, sy);
    const cg::PathRef scaled = outline.copyByTransforming(scale);
    // Scaling moves the outline's corner as well as its size, so the box is measured again before
    // the offsets are worked out.
    const cg::Rect b2 = scaled->pathBoundingBox();
    const double tx = KesRound((D - b2.size.width) / 2) + inset / 2 - b2.minX();
    const double ty = KesRound((D - b2.size.height) / 2) + inset / 2 - b2.minY();
    return scaled->copyByTransforming(cg::AffineTransform::makeTranslation(tx, ty));
}

void KesThumbnailDrawContrastHalo(cg::Context &context, const cg::Path &outline, cg::LineCap cap, cg::LineJoin join)
{
    // The stroke is centred on the outline and reaches 1 to either side, which is the margin that
    // an inset of 2 leaves at each edge of the square.
    const cg::PathRef halo = cg::PathCreateCopyByStrokingPath(outline, nullptr, 2, cap, join, 10);
    context.beginPath();
    context.addPath(*halo);
    context.setRGBFillColor(1, 1, 1, 0.5);
    context.fillPath(cg::FillRule::EvenOdd);
}

cg::PathRef KesTextThumbnailSymbolPath()
{
    cg::MutablePath p;
    p.addLines({cg::Point(7.7, 3.5), cg::Point(9, 3.5), cg::Point(12.66, 12), cg::Point(10.94, 12), cg::Point(10.14, 10.06), cg::Point(6.46, 10.06),
                cg::Point(5.69, 12), cg::Point(4, 12), cg::Point(7.7, 3.5)});
    p.closeSubpath();
    // This second triangle is the opening of the letter; an even-odd fill leaves it empty.
    p.addLines({cg::Point(9.62, 8.76), cg::Point(8.31, 5.3), cg::Point(6.98, 8.76), cg::Point(9.62, 8.76)});
    p.closeSubpath();
    return p.copy();
}

void KesTextThumbnailDraw(cg::Context &context, bool needsContrastStroke, const std::function<void(const cg::Path &)> &drawFill)
{
    const cg::PathRef symbol = KesTextThumbnailSymbolPath();
    // No state is saved here, so the line width, and the stroke colour when one is set, remain in
    // the context after the call.
    context.setLineWidth(2);
    context.beginPath();
    context.addPath(*symbol);
    if (needsContrastStroke) {
        context.setRGBStrokeColor(1, 1, 1, 0.5);
        context.strokePath();
    }
    // The fill comes after the stroke and so covers its inner half. It receives the path as an
    // argument because stroking uses up the context's current path.
    if (drawFill) drawFill(*symbol);
}
