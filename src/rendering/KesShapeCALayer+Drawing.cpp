// How a shape layer draws itself when the layer tree displays it: its fill,
// then its stroke, from the drawing properties the model side copied onto
// it. The drawing space is the layer's bounds space, y down (the first row
// of the backing store at the bounds' minimum y). The class operations that
// paint a gradient or a picture into a rectangle serve the text layer too.
#include "rendering/KesShapeCALayer.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesMath.h"
#include "platform/color/CGGradient.h"
#include "platform/core/KesAssert.h"
#include "rendering/KesGradientDrawing.h"
#include "values/KesGradient.h"
#include "values/KesPaintFitMode.h"

namespace {

// A null path adds nothing, so a caller that has just begun a new path goes on with an empty one.
// shapePath() of the base class is one source of null.
void kesShapeAddPath(cg::Context &context, const cg::PathRef &path)
{
    if (path) context.addPath(*path);
}

// The context's path replaced by its outline stroked with the context's line
// settings (its dash pattern applied first), as the platform replaces a path
// with its stroked copy.
void kesShapeReplacePathWithStrokedPath(cg::Context &context)
{
    // Copied before beginPath(), which discards the current path. With no path to copy, the
    // context is left with an empty one.
    cg::PathRef path = context.copyPath();
    context.beginPath();
    if (!path) return;
    const std::vector<double> dash = context.lineDashLengths();
    // Dashing has to come before stroking: it cuts the centre line into pieces, and each piece
    // then gets its own width and caps. Cutting the stroked outline instead would dash its two
    // edges.
    if (!dash.empty()) path = cg::PathCreateCopyByDashingPath(*path, nullptr, context.lineDashPhase(), dash);
    const cg::PathRef stroked =
        cg::PathCreateCopyByStrokingPath(*path, nullptr, context.lineWidth(), context.lineCap(), context.lineJoin(), context.miterLimit());
    if (stroked) context.addPath(*stroked);
}

// Maps a gradient point from the unit square into the bounds: (0.5, 0.25) in bounds at (10, 20) of
// size 100 × 40 becomes (60, 30).
cg::Point kesShapeAbsolutePoint(cg::Point unit, cg::Rect bounds)
{
    const KesPoint2D p = KesCGRectPointAtUnitPoint(KesPoint2D{unit.x, unit.y}, bounds);
    return cg::Point(p.x, p.y);
}

// Carries the end colours on past both ends of the ramp, so a gradient whose points lie inside the
// shape still covers the whole clip.
constexpr unsigned kKesShapeExtendBothEnds = cg::GradientDrawsBeforeStartLocation | cg::GradientDrawsAfterEndLocation;

} // namespace

cg::Gradient KesCGGradientCreateWithColorsAndLocations(const std::vector<cg::Color> &colors, const std::vector<double> &locations)
{
    cg::Gradient gradient;
    gradient.space = KesGradient::CGColorSpace();
    gradient.colors = colors;
    const std::size_t n = locations.size();
    gradient.locations.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        double v = locations[i];
        // The tests are exact and depend on the position in the list: 0, 0, 1, 1 becomes 0, 1e-8,
        // 0.99999999, 1. Values between 0 and 1 pass through unchanged.
        if (i > 0 && v == 0) v = 1e-8;
        else if (v == 1 && i + 1 < n) v = 0.99999999;
        gradient.locations.push_back(v);
    }
    return gradient;
}

// ---- the layer's settings

double KesShapeCALayer::effectiveLineWidth() const { return shapeStrokeWidth() * (shapeStrokePlacement() == 0 ? 1 : 2); }

// Any other name, including the null string a new layer starts with, selects the winding rule.
bool KesShapeCALayer::isEvenOdd() const { return shapeFillWindingRule() == kCAFillRuleEvenOdd; }

cg::LineJoin KesShapeCALayer::CGLineJoin() const
{
    const QString &join = shapeStrokeJoin();
    if (join == kCALineJoinBevel) return cg::LineJoin::Bevel;
    if (join == kCALineJoinMiter) return cg::LineJoin::Miter;
    if (join == kCALineJoinRound) return cg::LineJoin::Round;
    // A null string means the join was never set and takes the miter default; any other name that
    // reaches this point trips the assertion.
    KES_ASSERT(join.isNull(), "INVALID shapeLineJoin %@", join);
    return cg::LineJoin::Miter;
}

cg::LineCap KesShapeCALayer::CGLineCap() const
{
    const QString &cap = shapeStrokeCap();
    if (cap == kCALineCapButt) return cg::LineCap::Butt;
    if (cap == kCALineCapRound) return cg::LineCap::Round;
    if (cap == kCALineCapSquare) return cg::LineCap::Square;
    // As for joins, null is the accepted unset value and gives butt caps.
    KES_ASSERT(cap.isNull(), "INVALID shapeStrokeCap %@", cap);
    return cg::LineCap::Butt;
}

// ---- drawing

void KesShapeCALayer::drawInContext(cg::Context &context)
{
    // The stroke goes on top, so a centred or inside stroke covers the edge of the fill. Both
    // steps save and restore the graphics state, so the fill's clip doesn't cut into the stroke.
    drawFillInContext(context);
    drawStrokeInContext(context);
}

// Narrows the clip for everything drawn afterwards, so callers wrap it in saveGState and
// restoreGState.
void KesShapeCALayer::clipToFillPathInContext(cg::Context &context) const
{
    context.beginPath();
    kesShapeAddPath(context, shapePath());
    context.clip(isEvenOdd() ? cg::FillRule::EvenOdd : cg::FillRule::Winding);
}

void KesShapeCALayer::clipToStrokePathInContext(cg::Context &context) const
{
    context.beginPath();
    kesShapeAddPath(context, shapePath());
    kesShapeReplacePathWithStrokedPath(context);
    // Clips intersect, so a clip set earlier for an inside or outside placement stays in force
    // here.
    context.clip();
}

// Must run before the outline is stroked or turned into a stroke clip, as both read width, join,
// cap and dash from the context. The settings last until the caller restores the graphics state.
void KesShapeCALayer::applyStrokeSettingsInContext(cg::Context &context) const
{
    context.setLineWidth(effectiveLineWidth());
    context.setMiterLimit(shapeStrokeMiterLimit());
    context.setLineJoin(CGLineJoin());
    context.setLineCap(CGLineCap());
    switch (shapeStrokePatternKind()) {
    case 1:
        context.setLineDash(shapeStrokePhase(), {shapeStrokeDash(), shapeStrokeGap()});
        break;
    case 2: {
        // One dash of the visible length from the start fraction; the gap of
        // the whole length hides the rest of the longest contour.
        const double length = KesCGPathLengthOfLongestContour(shapePath());
        // With a length of 200, a start of 0.25 and an end of 0.75, start is 50 and the dash is
        // 100 long with a gap of 200. The phase of -50 delays the dash, so it runs from 50 to 150
        // and the gap outlasts the remaining 50.
        const double start = shapeStrokeStart() * length;
        context.setLineDash(-start, {shapeStrokeEnd() * length - start, length});
        break;
    }
    default:
        // An empty pattern means a solid line, and kesShapeReplacePathWithStrokedPath skips
        // dashing when it finds one.
        context.setLineDash(0, {});
        break;
    }
}

void KesShapeCALayer::drawFillInContext(cg::Context &context) const
{
    context.saveGState();
    const cg::Rect bounds = shapeBounds();
    // None (0) and video (4) fall to the default case and paint nothing.
    switch (shapeFillKind()) {
    case 1:
        if (shapeFillColor()) {
            context.beginPath();
            kesShapeAddPath(context, shapePath());
            context.setFillColor(*shapeFillColor());
            context.fillPath(isEvenOdd() ? cg::FillRule::EvenOdd : cg::FillRule::Winding);
        }
        break;
    case 2: {
        // Gradients and pictures aren't limited to the outline by themselves, so the clip gives
        // them the shape. A plain colour fills the path directly and needs no clip.
        clipToFillPathInContext(context);
        const cg::Gradient gradient = KesCGGradientCreateWithColorsAndLocations(shapeFillGradientColors(), shapeFillGradientLocations());
        drawGradientOfKind(shapeFillGradientKind(), gradient, cg::Point(shapeFillGradientStartPointX(), shapeFillGradientStartPointY()),
                           cg::Point(shapeFillGradientEndPointX(), shapeFillGradientEndPointY()),
                           cg::Point(shapeFillGradientCenterPointX(), shapeFillGradientCenterPointY()), shapeFillGradientRadius(), bounds, context);
        break;
    }
    case 3:
        clipToFillPathInContext(context);
        drawImage(shapeFillImage(), shapeFillImageScale(), shapeFillImageMode(), 0, bounds, context);
        break;
    default:
        break;
    }
    context.restoreGState();
}

void KesShapeCALayer::drawGradientOfKind(long kind, const cg::Gradient &gradient, cg::Point start, cg::Point end, cg::Point center, double radius,
                                         cg::Rect bounds, cg::Context &context)
{
    switch (kind) {
    case 0:
        drawAxialGradient(gradient, start, end, bounds, context);
        break;
    case 1:
        // Both circles share one centre and the inner radius is 0, so the ramp runs outwards from
        // that point.
        drawRadialGradient(gradient, center, 0, center, radius, bounds, context);
        break;
    case 2:
        drawAngularGradient(gradient, center, bounds, context);
        break;
    default:
        break;
    }
}

void KesShapeCALayer::drawStrokeInContext(cg::Context &context) const
{
    context.saveGState();
    // Applied before the switch on the stroke kind, because clipToStrokePathInContext builds its
    // outline from these settings.
    applyStrokeSettingsInContext(context);
    // Inside and outside strokes are drawn at double width and then halved by a clip: a width of 4
    // is stroked at 8, 4 on each side of the outline, and the clip keeps one side. A centred
    // stroke needs no clip.
    switch (shapeStrokePlacement()) {
    case 2: {
        // What lies outside the outline: the outline and the whole clip, even-odd.
        const cg::Rect clipBox = context.clipBoundingBox();
        context.beginPath();
        kesShapeAddPath(context, shapePath());
        context.addRect(clipBox);
        // A point inside a simple outline lies in both the outline and the rectangle, an even
        // count, and is clipped away. A point outside lies in the rectangle alone and stays.
        context.clip(cg::FillRule::EvenOdd);
        break;
    }
    case 1:
        clipToFillPathInContext(context);
        break;
    default:
        break;
    }
    const cg::Rect bounds = shapeBounds();
    switch (shapeStrokeKind()) {
    case 1:
        // With no colour set nothing is stroked, even though the kind asks for one.
        if (shapeStrokeColor()) {
            context.beginPath();
            kesShapeAddPath(context, shapePath());
            context.setStrokeColor(*shapeStrokeColor());
            context.strokePath();
        }
        break;
    case 2: {
        clipToStrokePathInContext(context);
        const cg::Gradient gradient = KesCGGradientCreateWithColorsAndLocations(shapeStrokeGradientColors(), shapeStrokeGradientLocations());
        drawGradientOfKind(shapeStrokeGradientKind(), gradient, cg::Point(shapeStrokeGradientStartPointX(), shapeStrokeGradientStartPointY()),
                           cg::Point(shapeStrokeGradientEndPointX(), shapeStrokeGradientEndPointY()),
                           cg::Point(shapeStrokeGradientCenterPointX(), shapeStrokeGradientCenterPointY()), shapeStrokeGradientRadius(), bounds, context);
        break;
    }
    case 3:
        clipToStrokePathInContext(context);
        // The negative inset grows the picture's rectangle to reach the stroke's outer edge. A
        // centred stroke of width 4 on 100 × 100 bounds gives 104 × 104; an inside or outside one,
        // stroked at 8, gives 108 × 108.
        drawImage(shapeStrokeImage(), shapeStrokeImageScale(), shapeStrokeImageMode(), -0.5 * effectiveLineWidth(), bounds, context);
        break;
    default:
        break;
    }
    context.restoreGState();
}

// ---- paints into a rectangle

void KesShapeCALayer::drawAxialGradient(const cg::Gradient &gradient, cg::Point start, cg::Point end, cg::Rect bounds, cg::Context &context)
{
    const cg::DrawingGradientRef ramp = cg::DrawingGradient::createWithGradient(gradient);
    // When no ramp can be made from the gradient, nothing is painted.
    if (!ramp) return;
    context.drawLinearGradient(*ramp, kesShapeAbsolutePoint(start, bounds), kesShapeAbsolutePoint(end, bounds), kKesShapeExtendBothEnds);
}

void KesShapeCALayer::drawRadialGradient(const cg::Gradient &gradient, cg::Point startCenter, double startRadius, cg::Point endCenter,
                                         double endRadius, cg::Rect bounds, cg::Context &context)
{
    const cg::DrawingGradientRef ramp = cg::DrawingGradient::createWithGradient(gradient);
    if (!ramp) return;
    // One factor for both axes keeps the rings circular in bounds that aren't square: a radius of
    // 0.5 in 200 × 100 bounds is 100 points.
    const double m = std::max(bounds.size.width, bounds.size.height);
    context.drawRadialGradient(*ramp, kesShapeAbsolutePoint(startCenter, bounds), startRadius * m, kesShapeAbsolutePoint(endCenter, bounds),
                               endRadius * m, kKesShapeExtendBothEnds);
}

// Takes no radius and builds no ramp here; the gradient itself is handed on with its centre in
// absolute coordinates.
void KesShapeCALayer::drawAngularGradient(const cg::Gradient &gradient, cg::Point center, cg::Rect bounds, cg::Context &context)
{
    const cg::Point c = kesShapeAbsolutePoint(center, bounds);
    KesContextDrawAngularGradientCI(context, gradient, c.x, c.y);
}

void KesShapeCALayer::drawImage(const cg::ImagePtr &image, double scale, long mode, double insets, cg::Rect bounds, cg::Context &context)
{
    // A state of its own keeps the flip below from reaching whatever the caller draws next.
    context.saveGState();
    // Mirrored about the bounds' middle line, so the picture's first row lies at their minimum y.
    context.translateCTM(0, 2 * bounds.origin.y);
    context.scaleCTM(1, -1);
    // Together the three steps send y to 2 × origin.y + height - y. With an origin of 10 and a
    // height of 40, 10 and 50 change places, so the bounds map onto themselves upside down. An
    // equal inset on every side keeps the target centred, so it maps onto itself too.
    context.translateCTM(0, -bounds.size.height);
    double width = image ? double(image->width()) : 0, height = image ? double(image->height()) : 0;
    // A picture of 200 × 100 pixels at scale 2 is fitted as 100 × 50 points. A scale that can't
    // divide leaves the pixel size as it is.
    if (KesIsDenominator(scale)) {
        width /= scale;
        height /= scale;
    }
    const cg::Rect target = bounds.insetBy(insets, insets);
    if (image) context.drawImage(KesPaintFitModeApply(mode, cg::Size(width, height), target), image);
    context.restoreGState();
}
