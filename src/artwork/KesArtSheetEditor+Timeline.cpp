// The editor sheet's timeline glyphs. The keyframe marks and the playhead
// place a 9-point pointer column centred in the frame; the numeric box's
// edges are tied to the frame's opposite sides (its height is 40 − h).

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtSheetEditor.h"

#include <cmath>

using namespace kes::art;
using P = cg::Point;
using KSE = KesArtSheetEditor;

namespace {

// The left edge of the pointer column, rounded to a whole point.
double pointerColumn(const cg::Rect &frame) { return frame.origin.x + std::floor((frame.size.width - 9) * 0.5 + 0.5); }

// The value text: centred in its box and nudged; a missing or empty string draws nothing.
void valueText(KesArtContext &context, const std::optional<QString> &text, const ct::FontRef &font, const KesArtColorPtr &color,
               ct::TextAlignment alignment, const cg::Rect &box, double nudge)
{
    // The presence test comes first because isEmpty needs a string to ask. Returning here lets the
    // glyph methods hand on their optional value without testing it themselves.
    if (!text || text->isEmpty()) return;
    drawTextBox(context, text, font, color, alignment, box, TextPlacement::Centred, nudge);
}

// A rounded rectangle of radius 3 from its four sides, the bottom edge optionally carrying the pointer.
cg::PathRef box(double left, double right, double bottom, double top, const double *pointerX, double tipY)
{
    // Each corner arc is centred one radius in from its two sides, and the line before it ends
    // where the arc begins. With y up the outline runs anticlockwise from the bottom left: 270 to
    // 360 degrees turns from (right − 3, bottom) to (right, bottom + 3).
    const double r = 3;
    cg::MutablePath p;
    p.moveTo(P(left + r, bottom));
    if (pointerX) {
        const double X = *pointerX;
        // Two quarter circles narrow the edge into a needle at (X + 4.5, tipY).
        p.lineTo(P(X + 1.5, tipY + 3));
        // The two arcs are centred at height tipY, 3 points to either side of the tip. The first
        // runs clockwise from (X + 1.5, tipY + 3) down to the tip, the second from the tip up to
        // (X + 7.5, tipY + 3). The bottom edge is level when bottom equals tipY + 3, as in a frame
        // 23 high.
        KesArtAppendArc(p, P(X + 1.5, tipY), 3, 90, 0, true);
        KesArtAppendArc(p, P(X + 7.5, tipY), 3, 180, 90, true);
    }
    p.lineTo(P(right - r, bottom));
    KesArtAppendArc(p, P(right - r, bottom + r), r, 270, 360);
    p.lineTo(P(right, top - r));
    KesArtAppendArc(p, P(right - r, top - r), r, 0, 90);
    p.lineTo(P(left + r, top));
    KesArtAppendArc(p, P(left + r, top - r), r, 90, 180);
    p.lineTo(P(left, bottom + r));
    KesArtAppendArc(p, P(left + r, bottom + r), r, 180, 270);
    p.closeSubpath();
    return std::move(p).copy();
}

void halo(KesArtContext &context, const cg::Path &path)
{
    // Saving and restoring confines the alpha to this fill; without it whatever the glyph draws
    // next would be at 0.3 too.
    context.save();
    context.setAlpha(0.3);
    fillWith(context, path, KesArtColor::black());
    context.restore();
}

} // namespace

void KesArtSheetEditorTimelineGlyphs::drawKeyframeNumeric(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &textColor,
                                                          const KesArtColorPtr &color, const Text &value)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height, maxX = x + w, maxY = y + h;
    // A width of 19 gives floor(5 + 0.5) = 5, so the tip at X + 4.5 is at 9.5, the exact middle. A
    // width of 20 gives 6 and puts the tip half a point right of the middle.
    const double X = pointerColumn(frame);
    // A box of negative height would be drawn upside down across the pointer: it is left out.
    if (40 - h >= 0) {
        // The halo has the full width and the box is inset by a point on both sides, so the halo
        // shows as a dark rim left and right. Both run from y + h − 20 to y + 20: at h = 23 from 3
        // to 20, while at h = 40 the two edges meet.
        halo(context, *KesArtRoundedRect(cg::Rect(x, maxY - 20, w, 40 - h), 3));
        fillWith(context, *box(x + 1, maxX - 1, maxY - 20, y + 20, &X, y), color);
    }
    valueText(context, value, systemFont(8, 600), textColor, ct::TextAlignment::Center,
              cg::Rect(x, y + std::floor((h - 13) * 0.5 + 0.5), w, 13), -0.5);
}

void KesArtSheetEditorTimelineGlyphs::drawKeyframeNumericD(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &textColor,
                                                           const Text &value)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    const double X = pointerColumn(frame);
    // The tick is one point wide about X + 4.5, where drawKeyframeNumeric has its pointer tip. It
    // is painted first, so the opaque box covers what they share: at h = 23 the box starts at y +
    // 3 and the tick stays visible from y + 1 to y + 3. It does not depend on the height test that
    // guards the box.
    fillWith(context, *KesArtRectangle(cg::Rect(X + 4, y + 1, 1, 5)), KSE::timeColor());
    if (40 - h >= 0) fillWith(context, *KesArtRoundedRect(cg::Rect(x, y + h - 20, w, 40 - h), 3), KSE::keyframeColor());
    valueText(context, value, ct::BoldSystemFontOfSize(8), textColor, ct::TextAlignment::Center,
              cg::Rect(x, y + std::floor((h - 11) * 0.5 + 0.5), w, 11), -0.5);
}

void KesArtSheetEditorTimelineGlyphs::drawKeyframeGradient(KesArtContext &context, const KesArtColorPtr &color,
                                                           const KesArtGradientPtr &contentGradient)
{
    context.save();
    context.clipToRect(cg::Rect(0, 0, 19, 23));
    // The text is empty, so valueText returns early and the second colour argument has no effect.
    // This frame puts the box between y = 3 and 20.
    drawKeyframeNumeric(context, cg::Rect(0, 0, 19, 23), color, color, QString());
    context.restore();
    // A null gradient leaves out the swatch but not the outline. Both are centred on (9.5, 11.5),
    // the middle of the box behind them.
    if (contentGradient) contentGradient->drawInPath(context, *KesArtRectangle(cg::Rect(5, 7, 9, 9)), 90);
    strokeWith(context, *KesArtRoundedRect(cg::Rect(4.5, 6.5, 10, 10), 0.5), KesArtColor::black());
}

void KesArtSheetEditorTimelineGlyphs::drawKeyframeColor(KesArtContext &context, const KesArtColorPtr &color, const KesArtColorPtr &contentColor)
{
    // The halo reaches from x = 0 to 19 and the pin's round part from 1 to 18, over the same
    // height of 3 to 20, so a rim shows at the sides and none around the point.
    halo(context, *KesArtRoundedRect(cg::Rect(0, 3, 19, 17), 8.5));
    // A circle of radius 8.5 about (9.5, 11.5) narrowing into a point at (9.5, 0).
    cg::MutablePath pin;
    pin.moveTo(P(12.42, 3.49));
    pin.curveTo(P(15.7, 4.67), P(18, 7.82), P(18, 11.5));
    pin.curveTo(P(18, 16.19), P(14.19, 20), P(9.5, 20));
    pin.curveTo(P(8.43, 20), P(7.41, 19.8), P(6.46, 19.44));
    pin.curveTo(P(3.27, 18.22), P(1, 15.13), P(1, 11.5));
    pin.curveTo(P(1, 7.82), P(3.3, 4.67), P(6.58, 3.49));
    // This curve and the next share the control point (9.5, 1.62), straight above the tip with y
    // up. Both sides therefore arrive vertically and meet in a needle.
    pin.curveTo(P(8.18, 2.96), P(9.5, 1.62), P(9.5, 0));
    pin.curveTo(P(9.5, 1.62), P(10.82, 2.96), P(12.42, 3.49));
    pin.closeSubpath();
    fillWith(context, *std::move(pin).copy(), color);
    fillWith(context, *KesArtRoundedRect(cg::Rect(5, 7, 9, 9), 4.5), contentColor);
    strokeWith(context, *KesArtRoundedRect(cg::Rect(4.5, 6.5, 10, 10), 5), KesArtColor::black());
}

void KesArtSheetEditorTimelineGlyphs::drawKeyframe(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &color)
{
    // The mark keeps its size whatever the frame, since just the origin is read. The halo spans x
    // + 4 to x + 15 and the diamond x + 5 to x + 14, which leaves a one-point rim at the left and
    // right corners.
    const double x = frame.origin.x, y = frame.origin.y;
    cg::MutablePath shape;
    shape.moveTo(P(x + 10.5, y + 5));
    shape.lineTo(P(x + 15, y + 9.5));
    shape.lineTo(P(x + 10.5, y + 14));
    shape.lineTo(P(x + 8.5, y + 14));
    shape.lineTo(P(x + 4, y + 9.5));
    // The edge back to (x + 8.5, y + 5): two curve segments lying on that straight line.
    shape.curveTo(P(x + 4.375, y + 9.125), P(x + 4.875, y + 8.625), P(x + 6.25, y + 7.25));
    shape.curveTo(P(x + 7.625, y + 5.875), P(x + 8.125, y + 5.375), P(x + 8.5, y + 5));
    shape.closeSubpath();
    halo(context, *std::move(shape).copy());
    fillWith(context, *polyline({P(x + 9.5, y + 5), P(x + 14, y + 9.5), P(x + 9.5, y + 14), P(x + 5, y + 9.5)}, true), color);
}

void KesArtSheetEditorTimelineGlyphs::drawPlayhead(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &playheadColor,
                                                   const KesArtColorPtr &textColor, const Text &value)
{
    // The frame's height is not read: the body is 17 points high from y, and the pointer adds 3.
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, maxX = x + w;
    const double X = pointerColumn(frame), r = 3;
    cg::MutablePath body;
    body.moveTo(P(x + r, y));
    body.lineTo(P(maxX - r, y));
    KesArtAppendArc(body, P(maxX - r, y + r), r, 270, 360);
    body.lineTo(P(maxX, y + 17 - r));
    KesArtAppendArc(body, P(maxX - r, y + 17 - r), r, 0, 90);
    // The upper edge carries the pointer, its tip at (X + 4.5, y + 20).
    body.lineTo(P(X + 7.5, y + 17));
    KesArtAppendArc(body, P(X + 7.5, y + 20), r, 270, 180, true);
    KesArtAppendArc(body, P(X + 1.5, y + 20), r, 0, 270, true);
    body.lineTo(P(x + r, y + 17));
    KesArtAppendArc(body, P(x + r, y + 17 - r), r, 90, 180);
    body.lineTo(P(x, y + r));
    KesArtAppendArc(body, P(x + r, y + r), r, 180, 270);
    body.closeSubpath();
    fillWith(context, *std::move(body).copy(), playheadColor);
    valueText(context, value, systemFont(ct::MiniSystemFontSize(), 800), textColor, ct::TextAlignment::Center, cg::Rect(x, y + 3, w, 11),
              -0.5);
    // The square caps add half the line width at both ends, so this stroke covers y + 18 to y + 22
    // and carries the tip 2 points past the body path.
    strokeWith(context, *line(P(X + 4.5, y + 18.5), P(X + 4.5, y + 21.5)), playheadColor, 1, cg::LineCap::Square);
}

void KesArtSheetEditorTimelineGlyphs::drawPlayheadComplete(KesArtContext &context, const cg::Rect &frame,
                                                           const KesArtColorPtr &playheadColor, const KesArtColorPtr &textColor)
{
    // After the flip below, a height v in the head's own coordinates lands at t + 15 − v. The
    // body, 0 to 17, fills t + 15 down to t − 2, its far edge 3 points inside the frame, and the
    // tip at 20 lands on t − 5.
    const double y = frame.origin.y, t = y + frame.size.height - 18, X = pointerColumn(frame);
    // The line starts 1.5 points inside the tip, so no gap can show, and it is drawn first so that
    // the head covers the overlap.
    strokeWith(context, *line(P(X + 4.5, t - 3.5), P(X + 4.5, y + 1)), playheadColor);
    // The head turned upside down, so that its pointer faces the line.
    context.save();
    // A frame 31 wide has its pointer column at 11, so starting at X − 11 brings the head's tip
    // onto the line at X + 4.5. The height of 20 cuts off the part of the tip stroke that
    // drawPlayhead carries on to 22.
    context.clipToRect(cg::Rect(X - 11, t - 5, 31, 20));
    context.translate(X - 11, t - 5);
    // Moving up by the head's height before mirroring keeps the flipped drawing inside the same
    // 20-point band; mirroring alone would put it below the clip.
    context.translate(0, 20);
    context.scale(1, -1);
    drawPlayhead(context, cg::Rect(0, 0, 31, 20), playheadColor, textColor, QStringLiteral("1024"));
    context.restore();
}

void KesArtSheetEditorTimelineGlyphs::drawSecondRuler(KesArtContext &context, const cg::Rect &frame, const Text &seconds)
{
    const double x = frame.origin.x, maxY = frame.origin.y + frame.size.height;
    for (int k = 0; k < 10; ++k) {
        // Ticks grow from maxY towards smaller y. The longer ones fall at x + 5.5 and x + 30.5,
        // and the last tick, k = 9, is at x + 45.5 whatever the frame's width.
        const double length = k == 1 ? 7.5 : k == 6 ? 8 : 4;
        const double tx = x + 0.5 + 5 * k;
        strokeWith(context, *line(P(tx, maxY - length), P(tx, maxY)), KSE::neutralColor());
    }
    valueText(context, seconds, ct::SystemFontOfSize(ct::MiniSystemFontSize()), KSE::neutralColor(), ct::TextAlignment::Left,
              cg::Rect(x + 2.5, maxY - 19, 45, 12), 0.5);
}

void KesArtSheetEditorTimelineGlyphs::drawZoomLabel(KesArtContext &context, const cg::Rect &frame, bool isHighlighted, const Text &title)
{
    const double x = frame.origin.x, maxY = frame.origin.y + frame.size.height;
    // The pill has a fixed size and hangs from the frame's maxY, so the frame's width is not read.
    // A radius of 10 is half its height, which makes the ends full half circles.
    const cg::PathRef pill = KesArtRoundedRect(cg::Rect(x + 0.5, maxY - 20.5, 59, 20), 10);
    const cg::Rect textBox(x + 0.5, maxY - 19.5, 59, 18);
    const ct::FontRef font = systemFont(12, 600);
    // The highlighted pill is painted directly, at full strength, and returns before the layer
    // that dims the normal state.
    if (isHighlighted) {
        fillWith(context, *pill, KSE::guideColor());
        strokeWith(context, *pill, KesArtColor::white());
        valueText(context, title, font, KesArtColor::white(), ct::TextAlignment::Center, textBox, 0.5);
        return;
    }
    // At 60 % as a whole, so the rim and the text do not show the fill through them.
    inLayer(context, cg::BlendMode::Normal, 0.6, [&] {
        fillWith(context, *pill, KSE::darkNeutralColor());
        strokeWith(context, *pill, KesArtColor::white());
        valueText(context, title, font, KSE::brightNeutralColor(), ct::TextAlignment::Center, textBox, 0.5);
    });
}
