/*
 * Renders a gradient or an image into a bitmap the size of a text's bounds. Each picture function
 * gets a context already shifted to the bounds' coordinates, draws in those coordinates and
 * returns a snapshot of the bitmap. If the ramp or the source image is missing, drawing is skipped
 * but the blank picture is still returned; the result is null when there is no context.
 */
#include "values/KesTextFill.h"

#include "foundation/KesMath.h"
#include "platform/color/CGGradient.h"
#include "platform/graphics/CGContext.h"
#include "values/KesGradient.h"
#include "values/KesPaintFitMode.h"

#include <algorithm>
#include <cmath>

namespace {

std::unique_ptr<cg::Context> bitmapFor(cg::Rect bounds)
{
    const cg::Size size = KesTextFillPictureSize(bounds);
    // Empty bounds still get a bitmap of one pixel, since a side of 0 is raised to 1.
    auto context = cg::Context::createBitmap(std::max(1, int(size.width)), std::max(1, int(size.height)));
    // Drawn in the bounds' coordinates.
    if (context) context->translateCTM(-bounds.origin.x, -bounds.origin.y);
    return context;
}

cg::ImagePtr finish(const std::unique_ptr<cg::Context> &context) { return context ? context->createImage() : nullptr; }

cg::Point pointIn(KesRelativePoint r, cg::Rect bounds)
{
    const KesPoint2D p = KesCGRectPointAtRelativePoint(r, bounds);
    return cg::Point(p.x, p.y);
}

const unsigned kExtended = cg::GradientDrawsBeforeStartLocation | cg::GradientDrawsAfterEndLocation;

} // namespace

cg::Size KesTextFillPictureSize(cg::Rect bounds)
{
    // Standardizing turns negative sides positive, so the size does not depend on the corner the
    // rectangle was given from.
    const cg::Rect b = bounds.standardized();
    return cg::Size(KesCeil(b.size.width), KesCeil(b.size.height));
}

cg::ImagePtr KesTextFillPictureOfAxialGradient(const KesGradient &gradient, KesRelativePoint start, KesRelativePoint end, cg::Rect bounds)
{
    auto context = bitmapFor(bounds);
    const cg::DrawingGradientRef ramp = cg::DrawingGradient::createWithGradient(gradient.CGGradient());
    if (context && ramp) context->drawLinearGradient(*ramp, pointIn(start, bounds), pointIn(end, bounds), kExtended);
    return finish(context);
}

cg::ImagePtr KesTextFillPictureOfRadialGradient(const KesGradient &gradient, KesRelativePoint center, double radius, cg::Rect bounds)
{
    auto context = bitmapFor(bounds);
    const cg::DrawingGradientRef ramp = cg::DrawingGradient::createWithGradient(gradient.CGGradient());
    const cg::Point c = pointIn(center, bounds);
    // A radius of 0.5 in bounds of 200 by 100 gives 100.
    const double r = radius * std::max(bounds.size.width, bounds.size.height);
    // The clamp turns a negative radius into 0. The order of the arguments matters: with 0.0
    // first, a NaN radius also becomes 0.
    if (context && ramp) context->drawRadialGradient(*ramp, c, 0, c, std::max(0.0, r), kExtended);
    return finish(context);
}

cg::ImagePtr KesTextFillPictureOfAngularGradient(const KesGradient &gradient, KesRelativePoint center, cg::Rect bounds)
{
    auto context = bitmapFor(bounds);
    const cg::DrawingGradientRef ramp = cg::DrawingGradient::createWithGradient(gradient.CGGradient());
    // The sweep begins straight above the centre on the y-down page and turns clockwise.
    if (context && ramp) {
        // Together the two steps map y to 2 * origin.y + height - y, which mirrors the bounds onto
        // themselves: with origin 10 and height 20, 10 becomes 30 and 30 becomes 10.
        context->translateCTM(0, 2 * bounds.origin.y + bounds.size.height);
        context->scaleCTM(1, -1);
        const cg::Point c = pointIn(center, bounds);
        context->drawAngularGradient(*ramp, c, -M_PI / 2);
    }
    return finish(context);
}

cg::ImagePtr KesTextFillPictureOfImage(const cg::ImagePtr &picture, long fitMode, cg::Rect bounds)
{
    auto context = bitmapFor(bounds);
    if (context && picture) {
        context->saveGState();
        // These three steps make the same vertical mirror as the angular gradient's, y to 2 *
        // origin.y + height - y. They must precede drawImage, and the saved state confines them to
        // it.
        context->translateCTM(0, 2 * bounds.origin.y);
        context->scaleCTM(1, -1);
        context->translateCTM(0, -bounds.size.height);
        // The fit is computed from the picture's size in pixels, taken as units of the bounds.
        const cg::Rect placed = KesPaintFitModeApply(fitMode, cg::Size(double(picture->width()), double(picture->height())), bounds);
        context->drawImage(placed, picture);
        context->restoreGState();
    }
    return finish(context);
}
