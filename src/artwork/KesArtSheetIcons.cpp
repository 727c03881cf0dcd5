/*
 * Supplies the icon palette and the painting and outline helpers that the icon drawings are built
 * from. A drawing enters through frameForm or designForm, which drop it whole if a colour has a
 * non-finite channel and otherwise run its painter with a context and a scale. The painter builds
 * outlines, fills them through a clip with a gradient, and passes the scale on to shadows and
 * highlights. The gradient fills also report a record of what they painted. Holes depend on
 * winding, so a subpath's direction matters as much as its shape.
 */
#include "artwork/KesArtSheetIcons.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtPaletteSheet.h"
#include "artwork/KesArtSheetIconsSteps.h"

#include <algorithm>
#include <cmath>

namespace {

// The list macro supplies the enumerators and entryCount follows them, so lengthening the list
// raises the count and trips the static_assert in paletteEntries.
enum Index : std::size_t {
    KES_ART_SHEET_ICONS_COLORS(KES_ART_PALETTE_INDEX)
    entryCount
};

KesArtPalette makePalette()
{
    // Sixteen adds, the number the static_assert expects. That assertion counts the macro list and
    // not these calls, so a new colour needs both an add here and a place in the list.
    KesArtPalette p;
    const auto rgb = [](double r, double g, double b) { return KesArtColor::colorWithRGBA(r, g, b, 1); };
    p.add("guideColor", rgb(1, 0.263, 0.498));
    p.add("utilityColorTop", rgb(1, 0.82, 0.263));
    p.add("utilityColorBottom", rgb(0.927, 0.733, 0.244));
    p.add("neutralColor", rgb(0.655, 0.604, 0.506));
    p.add("iconNeutralBottomColor", rgb(0.776, 0.773, 0.831));
    p.add("iconNeutralTopColor", rgb(0.945, 0.941, 0.961));
    p.add("iconWarmNeutralBottomColor", rgb(0.859, 0.827, 0.78));
    p.add("iconWarmNeutralTopColor", rgb(0.949, 0.941, 0.933));
    p.add("toolColorTop", rgb(0.663, 0.859, 0.98));
    p.add("toolColorBottom", rgb(0.538, 0.698, 0.993));
    p.add("creationColorTop", rgb(0.613, 0.91, 0.56));
    p.add("creationColorBottom", rgb(0.388, 0.65, 0.424));
    p.add("activeMirrorTopColor", rgb(0.262, 0.979, 0.401));
    p.add("activeMirrorBottomColor", rgb(0.133, 0.56, 0.216));
    p.add("hookColorTop", rgb(0.902, 0.627, 0.965));
    p.add("hookColorBottom", rgb(0.877, 0.55, 0.942));
    return p;
}

const KesArtPalette &palette() { return kesArtPaletteMadeOnce<makePalette>(); }

} // namespace

#define KES_ART_DEFINE_COLOR(name) KES_ART_PALETTE_GETTER(KesArtSheetIcons, color, name)
KES_ART_SHEET_ICONS_COLORS(KES_ART_DEFINE_COLOR)

const std::vector<KesArtPaletteEntry> &KesArtSheetIcons::paletteEntries()
{
    static_assert(entryCount == 16, "the icon palette has 16 colours");
    return palette().entries();
}

// Used as an inner shadow: the downward offset of one leaves a thin light edge inside the top of a
// shape.
KesArtShadowPtr KesArtSheetIcons::highlightShadow()
{
    return KesArtShadow::shadowWithColor(KesArtColor::white()->withAlpha(0.44), cg::Size(0, -1), 1);
}

KesArtGradientPtr KesArtSheetIcons::primaryGradient(const KesArtColorPtr &top, const KesArtColorPtr &bottom)
{
    // Stop 0 is the top colour because drawGradientFill runs its ramp at -90 degrees, from the top
    // of the box to the bottom.
    return KesArtGradient::gradientWithStops({{top, 0.0}, {bottom, 1.0}});
}

KesArtGradientPtr KesArtSheetIcons::secondaryGradient(const KesArtColorPtr &start, const KesArtColorPtr &end)
{
    return KesArtGradient::gradientWithColors(start, end);
}

KesArtGradientPtr kes::icons::gradientWithStops(std::vector<KesArtGradient::Stop> stops)
{
    return KesArtGradient::gradientWithStops(std::move(stops));
}

// Paints and reports nothing for a path with non-finite coordinates or a null box. The clip is
// undone before the report, so the caller's state is unchanged.
void KesArtSheetIcons::drawGradientFill(KesArtContext &context, const KesArtGradient &gradient, const cg::Path &path)
{
    // The ramp spans the outline's tight bounds, not its control points, so
    // curved shapes get their colours at their drawn top and bottom.
    if (!KesArtIsFinite(path)) return;
    const cg::Rect box = path.pathBoundingBox();
    if (box.isNull()) return;
    context.save();
    context.clip(path);
    // Without a ramp nothing is painted, but the record below is still reported.
    if (const cg::DrawingGradientRef &ramp = gradient.drawingGradient()) context.cg().drawLinearGradientInRect(*ramp, box, -90);
    context.restore();
    KesArtRecord record;
    record.kind = KesArtRecord::Kind::Gradient;
    // The gradient is copied into the record only while recording, which spares ordinary drawing
    // the copy.
    if (context.isRecording()) record.gradient = gradient;
    record.angle = -90;
    context.report(record, box);
}

void KesArtSheetIcons::drawDropShadowedFill(KesArtContext &context, const KesArtGradient &gradient, const cg::Path &path,
                                            const KesArtShadow &dropShadow, double shadowScale, bool withHighlight)
{
    context.save();
    // Set before the layer and outside the clip that drawGradientFill makes. Set inside that clip,
    // the shadow would be cut off at the shape's own edge and never show around it.
    dropShadow.set(context, shadowScale);
    context.beginTransparencyLayer();
    drawGradientFill(context, gradient, path);
    context.endTransparencyLayer();
    if (withHighlight) KesArtDrawInnerShadow(context, path, *highlightShadow(), shadowScale);
    context.restore();
}

void KesArtSheetIcons::drawFaintBackplate(KesArtContext &context, const cg::Path &path, const KesArtColorPtr &backgroundColor)
{
    context.save();
    context.setAlpha(0.8);
    context.setFill(backgroundColor);
    context.fill(path);
    context.restore();
}

// The painting terms of the glyphs.
namespace kes::icons {

// Null entries and null colours count as fine, so optional colours can be passed straight in. A
// NaN or infinity in any channel, alpha included, fails the whole set.
bool finiteColors(std::initializer_list<const Color *> colors)
{
    for (const Color *color : colors)
        if (color && *color) {
            const cg::RGBA c = (*color)->rgba();
            if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a)) return false;
        }
    return true;
}

// The colours are checked before any painting, so a rejected set leaves no half-drawn icon behind.
void frameForm(KesArtContext &context, const cg::Rect &design, const cg::Rect &frame, long resizing,
               std::initializer_list<const Color *> colors, const Paint &paint)
{
    if (!finiteColors(colors)) return;
    KesArtDrawResizable(context, design, frame, resizing, paint);
}

// No fitting takes place: the painter works in the context's current coordinates, and its shadows
// and highlights get a scale of 1.
void designForm(KesArtContext &context, std::initializer_list<const Color *> colors, const Paint &paint)
{
    if (finiteColors(colors)) paint(context, 1);
}

KesArtImagePtr imageOf(cg::Size size, std::function<void(KesArtContext &)> draw)
{
    // The painter is moved into the handler, which then owns it. The rectangle it is given is
    // ignored, so draw must suit the size passed here.
    return KesArtImage::imageWithSize(size, false, [draw = std::move(draw)](KesArtContext &context, const cg::Rect &) {
        draw(context);
        return true;
    });
}

void highlight(KesArtContext &context, const cg::Path &path, double scale)
{
    KesArtDrawInnerShadow(context, path, *KesArtSheetIcons::highlightShadow(), scale);
}

void raised(KesArtContext &context, const KesArtGradient &gradient, const cg::Path &path, double scale)
{
    KesArtSheetIcons::drawGradientFill(context, gradient, path);
    highlight(context, path, scale);
}

void dropped(KesArtContext &context, const KesArtGradient &gradient, const cg::Path &path, const KesArtShadow &shadow, double scale,
             bool withHighlight)
{
    KesArtSheetIcons::drawDropShadowedFill(context, gradient, path, shadow, scale, withHighlight);
}

void layerOpacity(KesArtContext &context, double alpha, const std::function<void()> &paint)
{
    kes::art::inLayer(context, cg::BlendMode::Normal, alpha, paint);
}

// Alpha applies to each drawing operation by itself, so overlaps build up: two shapes at 0.5 cover
// 1 - 0.5 * 0.5 = 0.75 where they cross. Use layerOpacity when the group should fade as one.
void plainOpacity(KesArtContext &context, double alpha, const std::function<void()> &paint)
{
    context.save();
    context.setAlpha(alpha);
    paint();
    context.restore();
}

// Unlike drawGradientFill, the ramp follows the given points and not the path's box. Both end
// colours extend past the points, so a clip larger than the ramp is still painted throughout.
void linearGradient(KesArtContext &context, const KesArtGradient &gradient, const cg::Path &clip, cg::Point start, cg::Point end)
{
    if (!KesArtIsFinite(clip)) return;
    context.save();
    context.clip(clip);
    if (const cg::DrawingGradientRef &ramp = gradient.drawingGradient())
        context.cg().drawLinearGradient(*ramp, start, end, cg::GradientDrawsBeforeStartLocation | cg::GradientDrawsAfterEndLocation);
    context.restore();
    KesArtRecord record;
    record.kind = KesArtRecord::Kind::Gradient;
    if (context.isRecording()) record.gradient = gradient;
    // In degrees, counter-clockwise from the x axis: a ramp from (16, 24) to (16, 4) gives
    // atan2(-20, 0) = -90, the same angle drawGradientFill records.
    record.angle = std::atan2(end.y - start.y, end.x - start.x) * 180 / M_PI;
    context.report(record, clip.pathBoundingBox());
}

void strokeDashed(KesArtContext &context, const cg::Path &path, const Color &color, double width, std::initializer_list<double> dashes)
{
    // The dash pattern is part of the saved state; without this pair later strokes would come out
    // dashed too.
    context.save();
    context.cg().setLineDash(0, std::vector<double>(dashes));
    kes::art::strokeWith(context, path, color, width);
    context.restore();
}

// Built once and returned by reference, valid for the rest of the run. It falls to the lower
// right, where sheetShadow falls straight down.
const KesArtShadow &arrangeShadow()
{
    static const KesArtShadowPtr shadow = KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.55), cg::Size(1, -1), 2);
    return *shadow;
}

const KesArtShadow &sheetShadow()
{
    static const KesArtShadowPtr shadow = KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.48), cg::Size(0, -1), 2);
    return *shadow;
}

// Mirrors the path across the middle of its box, which reverses its direction and keeps the box:
// for y from 3 to 29 each y becomes 32 - y. The shape is unchanged only if it is symmetrical top
// to bottom, and a path that is already clockwise comes out counter-clockwise.
cg::PathRef clockwise(const cg::Path &path)
{
    const cg::Rect box = path.boundingBox();
    return path.copyByTransforming(cg::AffineTransform(1, 0, 0, -1, 0, box.minY() + box.maxY()));
}

cg::PathRef rect(double x, double y, double w, double h) { return KesArtRectangle(cg::Rect(x, y, w, h)); }
cg::PathRef clockwiseRect(double x, double y, double w, double h) { return clockwise(*rect(x, y, w, h)); }

cg::PathRef circle(cg::Point centre, double radius)
{
    return KesArtOval(cg::Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius));
}

cg::PathRef clockwiseCircle(cg::Point centre, double radius) { return clockwise(*circle(centre, radius)); }

void arcTo(cg::MutablePath &path, cg::Point centre, double radius, double fromDegrees, double toDegrees, bool clockwise, int pieces)
{
    // One turn is added or taken off when the sign disagrees with the direction: 0 to 90 clockwise
    // becomes 90 - 360 = -270. A difference that already agrees is kept, so 0 to 360
    // counter-clockwise stays a full circle.
    double delta = toDegrees - fromDegrees;
    if (clockwise && delta > 0) delta -= 360;
    if (!clockwise && delta < 0) delta += 360;
    // With no count given, pieces span at most 90 degrees. The 1e-9 stops rounding from turning an
    // exact 180 into three pieces, and the minimum of one avoids dividing by zero on an empty
    // sweep.
    const int count = pieces > 0 ? pieces : std::max(1, int(std::ceil(std::fabs(delta) / 90 - 1e-9)));
    // k is the handle length per unit of radius, about 0.5523 for a 90 degree step. It takes the
    // sign of the step, so clockwise handles point the right way without a separate case.
    const double step = delta / count * M_PI / 180, k = 4.0 / 3.0 * std::tan(step / 4);
    double a0 = fromDegrees * M_PI / 180;
    for (int i = 0; i < count; ++i) {
        const double a1 = a0 + step, c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        path.curveTo(cg::Point(centre.x + radius * (c0 - k * s0), centre.y + radius * (s0 + k * c0)),
                     cg::Point(centre.x + radius * (c1 + k * s1), centre.y + radius * (s1 - k * c1)),
                     cg::Point(centre.x + radius * c1, centre.y + radius * s1));
        a0 = a1;
    }
}

void curveTo(cg::MutablePath &path, cg::Point c1, cg::Point c2, cg::Point end, int pieces)
{
    // Each piece is the part of the cubic between two parameters, by de Casteljau.
    const cg::Point p0 = path.currentPoint();
    const auto at = [&](double t) {
        const double u = 1 - t;
        return cg::Point(u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * end.x,
                         u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * end.y);
    };
    const auto slope = [&](double t) {
        const double u = 1 - t;
        return cg::Point(3 * (u * u * (c1.x - p0.x) + 2 * u * t * (c2.x - c1.x) + t * t * (end.x - c2.x)),
                         3 * (u * u * (c1.y - p0.y) + 2 * u * t * (c2.y - c1.y) + t * t * (end.y - c2.y)));
    };
    // Zero or negative counts give one piece. Splitting adds segments without changing the
    // outline.
    const int n = std::max(1, pieces);
    for (int i = 0; i < n; ++i) {
        // A piece's handles are the slope at its ends times a third of its parameter span. For a
        // straight run from 0 to 12 with handles at 4 and 8 the slope is 12; in two halves h =
        // 1/6, so the first piece is 0, 2, 4, 6.
        const double t0 = double(i) / n, t1 = double(i + 1) / n, h = (t1 - t0) / 3;
        const cg::Point a = at(t0), b = at(t1), da = slope(t0), db = slope(t1);
        // The last piece ends on the given point itself, not on the computed one, so rounding
        // cannot open a gap before the next segment.
        path.curveTo(cg::Point(a.x + h * da.x, a.y + h * da.y), cg::Point(b.x - h * db.x, b.y - h * db.y), i == n - 1 ? end : b);
    }
}

// Null paths are skipped. Each subpath keeps its direction, which is what lets counter-clockwise
// parts become holes in clockwise ones.
cg::PathRef joined(std::initializer_list<cg::PathRef> paths)
{
    cg::MutablePath out;
    for (const cg::PathRef &path : paths)
        if (path) out.addPath(*path);
    return std::move(out).copy();
}

cg::PathRef translated(const cg::Path &path, double dx, double dy)
{
    return path.copyByTransforming(cg::AffineTransform(1, 0, 0, 1, dx, dy));
}

namespace {

// The arrow on the disc's right, a hole (counter-clockwise) of 13 segments,
// four of them curves: from its head's outer shoulder up the outer side to
// the tail at the top, back down the inner side and round the head, whose
// tip points left.
cg::PathRef rightArrow()
{
    cg::MutablePath a;
    a.moveTo(cg::Point(20.36, 10.03));
    a.curveTo(cg::Point(22.4, 10.03), cg::Point(24.85, 11.3), cg::Point(24.85, 13.3));
    a.curveTo(cg::Point(24.85, 15.6), cg::Point(23.9, 17.35), cg::Point(22.28, 18.12));
    a.lineTo(cg::Point(21.58, 17.72));
    a.lineTo(cg::Point(20.88, 17.31));
    a.curveTo(cg::Point(22.2, 16.6), cg::Point(23.2, 15.2), cg::Point(23.2, 13.4));
    a.curveTo(cg::Point(23.2, 12.3), cg::Point(22.1, 11.63), cg::Point(20.36, 11.63));
    a.lineTo(cg::Point(20.36, 12.8));
    a.lineTo(cg::Point(20.36, 13.99));
    // The midpoint of the head's edge from (20.36, 13.99) to (17.1, 10.83). Such points on a
    // straight edge add a segment and leave the shape as it is.
    a.lineTo(cg::Point(18.73, 12.41));
    a.lineTo(cg::Point(17.1, 10.83));
    a.lineTo(cg::Point(18.73, 9.255));
    a.lineTo(cg::Point(20.36, 7.68));
    a.closeSubpath();
    return std::move(a).copy();
}

// The path turned about the disc's centre and fitted to its bounds.
cg::PathRef placed(const cg::Path &path, double degrees, const cg::Rect &bounds)
{
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const cg::Point o(17, 16);
    // The translation keeps o fixed, so this is a pure turn about (17, 16). The turn and the
    // positive scaling below both preserve direction, so the arrow remains a hole.
    const cg::PathRef turned = path.copyByTransforming(cg::AffineTransform(c, s, -s, c, o.x - c * o.x + s * o.y, o.y - s * o.x - c * o.y));
    const cg::Rect box = turned->pathBoundingBox();
    // Width and height are fitted separately, so bounds decides both place and proportions and the
    // turn supplies only the orientation. The path must have some width and height, as both are
    // divisors.
    const double sx = bounds.size.width / box.size.width, sy = bounds.size.height / box.size.height;
    return turned->copyByTransforming(cg::AffineTransform(sx, 0, 0, sy, bounds.minX() - sx * box.minX(), bounds.minY() - sy * box.minY()));
}

} // namespace

// The disc is built on the first call and reused; each call then shifts it by centre minus (17,
// 16), which is nothing for the home centre.
cg::PathRef symbolDisc(cg::Point centre)
{
    // Drawn about (17, 16), the Symbol icon's centre, then moved.
    static const cg::PathRef disc = [] {
        cg::MutablePath d;
        // A full clockwise turn from 45 degrees, against the counter-clockwise arrows, so all
        // three are cut out of the disc.
        d.addArc(cg::Point(17, 16), 12, M_PI / 4, M_PI / 4 - 2 * M_PI, true);
        d.closeSubpath();
        const cg::PathRef right = rightArrow();
        return joined({std::move(d).copy(), placed(*right, 120, cg::Rect(12.28, 18.6, 9.9, 5.78)),
                       placed(*right, -120, cg::Rect(8.28, 10, 7.74, 8.08)), placed(*right, 0, cg::Rect(17.1, 7.68, 7.75, 10.44))});
    }();
    return translated(*disc, centre.x - 17, centre.y - 16);
}

// Points down: 7 wide and 4 high, with the tip at (x + 3.5, 0).
cg::PathRef menuTriangle(double x) { return kes::art::polygon({cg::Point(x, 4), cg::Point(x + 3.5, 0), cg::Point(x + 7, 4)}); }

} // namespace kes::icons
