// The main sheet's timeline glyphs. The head of the playhead is 12 high and
// its line 1 wide whatever the frame; the segment's bracket heights are
// fractions of the frame's height, their curved ends fixed lengths from its
// sides.

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtSheet.h"

#include <cmath>

using namespace kes::art;
using P = cg::Point;

namespace {
constexpr double degrees = M_PI / 180;

// The arms cross at 9.5, 9.5 only if both ends lie equally far from 9.5: 7 to 12 reaches 2.5 each
// way, 8 to 11 reaches 1.5.
cg::PathRef plus(double from, double to)
{
    return polylines({{P(9.5, from), P(9.5, to)}, {P(from, 9.5), P(to, 9.5)}});
}
} // namespace

void KesArtSheetTimelineGlyphs::drawPhead(KesArtContext &context, const cg::Rect &frame, bool isPressed)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    const KesArtColorPtr &c = isPressed ? KesArtSheet::kesOrangeActive() : KesArtSheet::kesOrange();
    // At w = 15 the head narrows to exactly the line's width and place: 0.46667 × 15 = 7 and
    // 0.53333 × 15 = 8, while the line starts at floor(7.5) = 7. Both oranges are 0.8 opaque, so
    // the head ends at y + 12 where the line begins; an overlap would show as a denser patch.
    fillWith(context, *polyline({P(x, y), P(x + 0.46667 * w, y + 12), P(x + 0.53333 * w, y + 12), P(x + w, y)}, true), c);
    // Below 12 the line would have a negative length and be drawn downwards over the head.
    if (h - 12 > 0) fillWith(context, *KesArtRectangle(cg::Rect(x + std::floor((w - 1) * 0.5 + 0.5), y + 12, 1, h - 12)), c);
}

void KesArtSheetTimelineGlyphs::drawKeyframeIcon(KesArtContext &context, const KesArtColorPtr &symbolColor,
                                                 const KesArtColorPtr &symbolStrokeColor)
{
    context.save();
    context.translate(9.5, 9.5);
    context.rotate(45 * degrees);
    fillWith(context, *KesArtRectangle(cg::Rect(-4.5, -4.5, 9, 9)), symbolColor);
    context.restore();
    // The plus is given in unturned coordinates, so it must follow the restore, or it would be
    // shifted and turned with the square.
    strokeWith(context, *plus(7, 12), symbolStrokeColor);
}

void KesArtSheetTimelineGlyphs::drawKeyframe(KesArtContext &context, const KesArtColorPtr &keyframeColor,
                                             const KesArtColorPtr &keyframeStrokeColor, bool hasAdd)
{
    const KesArtColorPtr &white = KesArtColor::white();
    if (hasAdd) strokeWith(context, *plus(7, 12), white);
    context.save();
    context.translate(9.5, 9.5);
    context.rotate(45 * degrees);
    // Half a side is 2.83, so the corners lie 2.83 × √2 = 4 from the centre and the diamond spans
    // 5.5 to 13.5.
    const cg::PathRef square = KesArtRectangle(cg::Rect(-2.83, -2.83, 5.66, 5.66));
    fillWith(context, *square, keyframeColor);
    strokeWith(context, *square, keyframeStrokeColor);
    context.restore();
    // Drawn after the square so that its fill cannot cover the plus.
    if (hasAdd) strokeWith(context, *plus(8, 11), white);
}

void KesArtSheetTimelineGlyphs::drawTLSegment(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &keyframeStrokeColor,
                                              const KesArtColorPtr &timingFunctionColor)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    // Below 9 the bar would have a negative height and stand outside its place between the brackets.
    if (h - 9 > 0) fillWith(context, *KesArtRoundedRect(cg::Rect(x, y + 4.5, w, h - 9), 3), timingFunctionColor);
    // At h = 19 the straight runs lie at about y + 2.5 and y + 16.5, where a stroke 1 wide fills
    // one whole row, and the bar between them spans 4.5 to 14.5. The curved ends take up to 6.53 +
    // 6.65 of the width, so the frame must be wider than about 13.2 to leave both runs some
    // length.
    cg::MutablePath brackets;
    brackets.moveTo(P(x + 1.02, y + 0.74199 * h));
    brackets.curveTo(P(x + 1.59, y + 0.76785 * h), P(x + 3.95, y + 0.86805 * h), P(x + 6.53, y + 0.86805 * h));
    brackets.lineTo(P(x + w - 6.58, y + 0.86805 * h));
    brackets.curveTo(P(x + w - 3.76, y + 0.86805 * h), P(x + w - 1.32, y + 0.75575 * h), P(x + w - 1.03, y + 0.74199 * h));
    brackets.moveTo(P(x + w - 1.03, y + 0.25707 * h));
    brackets.curveTo(P(x + w - 1.06, y + 0.25583 * h), P(x + w - 3.65, y + 0.13219 * h), P(x + w - 6.65, y + 0.13219 * h));
    brackets.lineTo(P(x + 6.53, y + 0.13195 * h));
    brackets.curveTo(P(x + 3.91, y + 0.13195 * h), P(x + 1.57, y + 0.23398 * h), P(x + 1.05, y + 0.25765 * h));
    const cg::PathRef path = std::move(brackets).copy();
    // Filling closes each open curve along its chord.
    fillWith(context, *path, timingFunctionColor);
    // Stroked last, since the fill would cover the inner half of the line.
    strokeWith(context, *path, keyframeStrokeColor, 1, cg::LineCap::Square);
}

void KesArtSheetTimelineGlyphs::drawLoopButton(KesArtContext &context, const KesArtColorPtr &symbolStrokeColor)
{
    const cg::PathRef head = polyline({P(20.5, 12), P(17.5, 14), P(20.5, 16)}, true);
    fillWith(context, *head, symbolStrokeColor);
    strokeWith(context, *head, symbolStrokeColor);
    // Three quarter circles of radius 6 round 19.5, 19.5, then about half a quarter; the control
    // points sit 3.31 along, 0.552 of the radius. The gap left at the upper end is where the arrow
    // head points.
    cg::MutablePath arc;
    arc.moveTo(P(19.5, 13.5));
    arc.curveTo(P(22.81, 13.5), P(25.5, 16.19), P(25.5, 19.5));
    arc.curveTo(P(25.5, 22.81), P(22.81, 25.5), P(19.5, 25.5));
    arc.curveTo(P(16.19, 25.5), P(13.5, 22.81), P(13.5, 19.5));
    arc.curveTo(P(13.5, 17.88), P(14.14, 16.41), P(15.19, 15.33));
    strokeWith(context, *std::move(arc).copy(), symbolStrokeColor);
}
