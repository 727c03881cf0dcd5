/*
 * Draws the pieces of a colour editor: knob, dropper, hue and alpha bars, gradient ramp, checkers
 * and palette swatches. Some take their coordinates straight from the frame passed in; the swatch
 * disc and two of the checkers have a fixed design that KesArtDrawResizable fits to a frame. The
 * alpha bar and the ramp share drawBar, and a palette swatch is laid over the swatch disc. Changes
 * of alpha, shadow, clip and axes sit between save and restore, so the next step starts without
 * them.
 */
#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesInspectorArtSheet.h"

#include <cmath>

namespace {

using kes::art::polygon;
using kes::art::polyline;

constexpr double degrees = M_PI / 180;

// A whole circle as its own contour, counter-clockwise (y up) unless told clockwise.
void addCircle(cg::MutablePath &path, cg::Point centre, double radius, bool clockwise)
{
    // The move starts a new contour; otherwise addArc would join the circle to the one before by a
    // line.
    path.moveTo(cg::Point(centre.x + radius, centre.y));
    path.addArc(centre, radius, 0, clockwise ? -2 * M_PI : 2 * M_PI, clockwise);
    path.closeSubpath();
}

} // namespace

void KesInspectorArtSheet::drawColorKnob(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &color, bool isSelected)
{
    // The knob has a fixed size and hangs from the frame's top left corner. In a frame at the
    // origin and 23 high its centre is (11.5, 11.5).
    const double left = frame.minX(), top = frame.minY() + frame.size.height;
    const cg::Point knob(left + 11.5, top - 11.5);
    // A half-transparent dark ring 3 wide (radii 5.5 to 8.5) with a soft shadow below it.
    context.save();
    context.setAlpha(0.5);
    context.beginTransparencyLayer();
    cg::MutablePath ring;
    // The two circles wind opposite ways, so the fill leaves the inner one open.
    addCircle(ring, knob, 8.5, true);
    addCircle(ring, knob, 5.5, false);
    context.save();
    // The shadow is cast inside the layer, so the layer's half opacity fades it together with the
    // ring.
    KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.13), cg::Size(0, -1), 3)->set(context);
    context.setFill(KesArtColor::black());
    context.fill(*ring.copy());
    context.restore();
    context.endTransparencyLayer();
    context.restore();

    context.setFill(color);
    // This disc shares the ring's centre and has radius 6.5, so it covers the ring's inner unit
    // and leaves no gap between them.
    context.fill(*KesArtOval(cg::Rect(left + 5, top - 18, 13, 13)));
    const cg::PathRef edge = KesArtOval(cg::Rect(left + 6, top - 17, 11, 11));
    if (isSelected) {
        context.setStroke(accentColor());
        context.stroke(*edge, 2);
    } else {
        context.save();
        context.setAlpha(0.8);
        context.setStroke(KesArtColor::white());
        context.stroke(*edge, 2);
        context.restore();
    }
}

void KesInspectorArtSheet::drawPicker(KesArtContext &context, const cg::Rect &frame, bool isSelected)
{
    const KesArtColorPtr &c = isSelected ? accentColor() : primaryColor();
    context.save();
    // Only the position follows the frame, the dropper's size does not: a frame 30 wide puts the
    // origin about 15.5 from its left edge.
    context.translate(frame.minX() + 0.51667 * frame.size.width, frame.minY() + 0.51667 * frame.size.height);
    // The dropper lies along the y axis (tip at −9, bulb at 8); turned, its tip points up and to the left.
    context.rotate(-135 * degrees);
    context.setFill(sectionTextColor());
    context.fill(*polygon({{-1, -5.5}, {1, -5.5}, {1, -7.54}, {0, -8}, {-1, -7.54}}));
    context.setStroke(sectionTextColor());
    // The outline is left open at the end towards the collar, so no line crosses the dropper
    // there.
    context.stroke(*polyline({{1, -0.5}, {1, -7}, {0, -9}, {-1, -7}, {-1, -0.5}}), 1);

    cg::MutablePath bulb;
    bulb.moveTo(cg::Point(1, 4));
    bulb.lineTo(cg::Point(1, 7));
    bulb.curveTo(cg::Point(1, 7.55), cg::Point(0.55, 8), cg::Point(0, 8));
    bulb.curveTo(cg::Point(-0.55, 8), cg::Point(-1, 7.55), cg::Point(-1, 7));
    bulb.lineTo(cg::Point(-1, 4));
    bulb.lineTo(cg::Point(1, 4));
    bulb.closeSubpath();
    context.setFill(c);
    context.fill(*bulb.copy());
    context.setStroke(c);
    // The stroke in the fill's own colour widens the bulb from 2 to 3 units.
    context.stroke(*bulb.copy(), 1);
    const cg::PathRef collar = KesArtRoundedRect(cg::Rect(-3, 1, 6, 1), 0.5);
    // Uses the fill and stroke colours still set from the bulb.
    context.fill(*collar);
    context.stroke(*collar, 1);
    context.restore();
}

void KesInspectorArtSheet::drawSliderHue(KesArtContext &context, const cg::Rect &frame, const KesArtImagePtr &imageHue)
{
    const double x = frame.minX(), y = frame.minY(), w = frame.size.width;
    // The width is rounded to the nearest whole unit, 100.5 giving 101, and the height is 10
    // whatever the frame's height.
    const cg::Rect bar(x, y, std::floor(w + 0.5), 10);
    context.save();
    context.beginTransparencyLayer();
    context.clipToRect(bar);
    context.save();
    context.beginTransparencyLayer();
    context.clipToRect(bar);
    // The rectangle is a single tile at the image's own size, placed at the bar's corner, and the
    // clip bounds the tiling. Without an image the bar stays empty but still gets its edge.
    if (imageHue) KesArtDrawTiledImage(context, *imageHue, cg::Rect(x, y, imageHue->size().width, imageHue->size().height));
    context.endTransparencyLayer();
    context.restore();
    context.endTransparencyLayer();
    context.restore();

    context.save();
    context.setAlpha(0.3);
    context.setStroke(KesArtColor::lightGrayColor());
    // The half-unit inset keeps the whole line, one unit wide, inside the bar.
    context.stroke(*KesArtRectangle(cg::Rect(x + 0.5, y + 0.5, w - 1, 9)), 1);
    context.restore();
}

namespace {

// The alpha bar and the gradient ramp: a checker band, the gradient over the whole frame, a faint edge.
void drawBar(KesArtContext &context, const cg::Rect &frame, const KesArtFillColor &color, const KesArtGradient *gradient, double angle)
{
    const double x = frame.minX(), y = frame.minY(), w = frame.size.width, h = frame.size.height;
    // The checker fills only the middle of the height: for h = 20 it runs from 2 to 18, while the
    // gradient covers all 20.
    const double bottom = std::floor(0.1 * h + 0.5), top = std::floor(0.9 * h + 0.5);
    color.fill(context, *KesArtRectangle(cg::Rect(x + 1, y + bottom, w - 2, top - bottom)));
    // A null gradient leaves just the checker and the edge.
    if (gradient) gradient->drawInRect(context, cg::Rect(x, y, w, h), angle);
    context.save();
    context.setAlpha(0.3);
    context.setStroke(KesArtColor::lightGrayColor());
    context.stroke(*KesArtRectangle(cg::Rect(x + 0.5, y + 0.5, w - 1, h - 1)), 1);
    context.restore();
}

} // namespace

void KesInspectorArtSheet::drawSliderChecker(KesArtContext &context, const cg::Rect &frame, const KesArtFillColor &color,
                                             const KesArtColorPtr &colorStep)
{
    // Opaque at the right end, transparent at the left.
    const KesArtGradientPtr ramp = colorStep ? KesArtGradient::gradientWithColors(colorStep, colorStep->withAlpha(0)) : nullptr;
    // The angle of 180 puts the first colour, the opaque one, on the right. A null colorStep gives
    // a null ramp, so drawBar skips the gradient; ramp owns the gradient until the call returns.
    drawBar(context, frame, color, ramp.get(), 180);
}

void KesInspectorArtSheet::drawGradientRamp(KesArtContext &context, const cg::Rect &frame, const KesArtFillColor &color,
                                            const KesArtGradientPtr &editedGradient)
{
    // At angle 0 the gradient is not turned round as it is for the alpha bar.
    drawBar(context, frame, color, editedGradient.get(), 0);
}

void KesInspectorArtSheet::drawChecker(KesArtContext &context) { drawChecker(context, cg::Rect(0, 0, 8, 8), KesArtSheetResizingBehaviorAspectFit); }

void KesInspectorArtSheet::drawChecker(KesArtContext &context, const cg::Rect &frame, long resizing)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 8, 8), frame, resizing, [](KesArtContext &c, double) {
        c.setFill(KesArtColor::black());
        c.fillRect(cg::Rect(0, 4, 4, 4));
        c.fillRect(cg::Rect(4, 0, 4, 4));
        // The other two squares are half-transparent white, so whatever lies beneath shows through
        // them.
        for (const cg::Rect &square : {cg::Rect(4, 4, 4, 4), cg::Rect(0, 0, 4, 4)}) {
            c.save();
            c.setAlpha(0.5);
            c.setFill(KesArtColor::white());
            c.fillRect(square);
            c.restore();
        }
    });
}

void KesInspectorArtSheet::drawCheckboard(KesArtContext &context)
{
    // White covers the whole tile first, so two black squares complete an opaque pattern. They lie
    // on the opposite diagonal to those of drawChecker, and no frame is involved: the tile lands
    // at the context's origin.
    context.setFill(KesArtColor::white());
    context.fillRect(cg::Rect(0, 0, 8, 8));
    context.setFill(KesArtColor::black());
    context.fillRect(cg::Rect(0, 0, 4, 4));
    context.fillRect(cg::Rect(4, 4, 4, 4));
}

void KesInspectorArtSheet::drawDropAreaCheckerboard(KesArtContext &context)
{
    drawDropAreaCheckerboard(context, cg::Rect(0, 0, 16, 16), KesArtSheetResizingBehaviorAspectFit);
}

void KesInspectorArtSheet::drawDropAreaCheckerboard(KesArtContext &context, const cg::Rect &frame, long resizing)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 16, 16), frame, resizing, [](KesArtContext &c, double) {
        // Only two of the four squares are painted; the other two leave the background as it was.
        for (const cg::Rect &square : {cg::Rect(0, 8, 8, 8), cg::Rect(8, 0, 8, 8)}) {
            c.save();
            c.setAlpha(0.4);
            c.setFill(KesArtColor::white());
            c.fillRect(square);
            c.restore();
        }
    });
}

void KesInspectorArtSheet::drawSwatchBackground(KesArtContext &context, const KesArtColorPtr &color)
{
    drawSwatchBackground(context, cg::Rect(0, 0, 20, 20), KesArtSheetResizingBehaviorAspectFit, color);
}

void KesInspectorArtSheet::drawSwatchBackground(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &)
{
    // A disc black on its upper-left half and white on its lower-right half: the backdrop that
    // shows how translucent a swatch is, so it looks the same under every swatch colour.
    KesArtDrawResizable(context, cg::Rect(0, 0, 20, 20), frame, resizing, [](KesArtContext &c, double) {
        c.save();
        c.translate(10, 10);
        c.rotate(45 * degrees);
        c.beginTransparencyLayer();
        // The two rectangles below reach 10 units from the centre, past the radius of 7.5, so this
        // clip alone gives the round shape.
        c.clip(*KesArtOval(cg::Rect(-7.5, -7.5, 15, 15)));
        c.setFill(KesArtColor::black());
        c.fillRect(cg::Rect(-10, 0, 20, 10));
        c.setFill(KesArtColor::white());
        c.fillRect(cg::Rect(-10, -10, 20, 10));
        c.endTransparencyLayer();
        c.restore();
    });
}

void KesInspectorArtSheet::drawPaletteSwatch(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &color, bool isHighlighted,
                                             bool isGrey)
{
    const double x = frame.minX(), y = frame.minY(), w = frame.size.width, h = frame.size.height;
    // The check is needed because blended is called through the pointer.
    const KesArtColorPtr light = color ? color->blended(0.3, *KesArtColor::white()) : nullptr;
    const cg::PathRef rim = KesArtOval(cg::Rect(x + 1, y + 1, w - 2, h - 2));
    context.setFill(KesArtColor::black());
    context.fill(*rim);
    context.setStroke(KesArtColor::black());
    context.stroke(*rim, 1);

    const double rounded = std::floor(h + 0.5);
    context.save();
    context.clipToRect(cg::Rect(x, y, w, rounded));
    // Moving the origin to the frame's corner lets the disc be drawn in a frame that starts at (0,
    // 0).
    context.translate(x, y);
    drawSwatchBackground(context, cg::Rect(0, 0, w, rounded), KesArtSheetResizingBehaviorStretch, color);
    context.restore();

    // In a frame 20 wide the black rim reaches radius 9.5 with its stroke, the backdrop 7.5 and
    // this swatch 8 with its stroke, so the swatch hides the backdrop's edge and leaves a black
    // ring.
    const cg::PathRef swatch = KesArtOval(cg::Rect(x + 2.5, y + 2.5, w - 5, h - 5));
    context.setFill(color);
    context.fill(*swatch);
    context.setStroke(color);
    context.stroke(*swatch, 1);
    // The lighter, glowing edge is left off grey swatches.
    if (!isGrey) {
        context.save();
        KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.67), cg::Size(0, 0), 1)->set(context);
        context.setStroke(light);
        context.stroke(*swatch, 1.5);
        context.restore();
    }
    if (isHighlighted) {
        context.setStroke(accentColor());
        context.stroke(*swatch, 2);
    }
}
