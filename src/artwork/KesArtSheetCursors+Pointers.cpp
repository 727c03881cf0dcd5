// The cursor sheet's pointers: the arrow with its pressed ring, the arrow
// with a padlock, the arrow with a puff (an item let go to disappear), the touch spot, the arrow with a resize mark, and the
// resize, rotate and value-change cursors drawn turned to any angle.

#include "artwork/KesArtSheetCursors.h"

#include "artwork/KesArtCanvasSteps.h"
#include "artwork/KesArtResizing.h"

#include <cmath>

using namespace kes::art;
using P = cg::Point;
using R = cg::Rect;

namespace {

// Each call makes a new shadow object, unlike the two shared colours below. It is a faint black
// (alpha 0.26) with a one-point offset and a blur of 2, and every pointer shadow here comes from
// it except the touch spot's, which changes with the phase.
KesArtShadowPtr pointerShadow() { return KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.26), cg::Size(0, -1), 2); }

const KesArtColorPtr &translucentBlack()
{
    // Made on the first call and kept for the rest of the run, so the returned reference stays
    // valid for callers.
    static const KesArtColorPtr color = KesArtColor::colorWithRGBA(0, 0, 0, 0.709);
    return color;
}

const KesArtColorPtr &lightGrey()
{
    static const KesArtColorPtr color = KesArtColor::colorWithRGBA(0.817, 0.817, 0.817, 1);
    return color;
}

void withPointerShadow(KesArtContext &context, double shadowScale, const std::function<void()> &paint)
{
    // The save and restore keep the shadow to what `paint` draws. Without them the black fills and
    // grey lines that follow would cast shadows too. The resizable drawings pass on the scale they
    // receive, and the turned cursors use 1.
    context.save();
    pointerShadow()->set(context, shadowScale);
    paint();
    context.restore();
}

void fillShadowed(KesArtContext &context, const cg::Path &path, const KesArtColorPtr &color, double shadowScale = 1)
{
    withPointerShadow(context, shadowScale, [&] { fillWith(context, path, color); });
}

// The classic pointer of the 28-point design, tip at (3, 27).
void arrows(KesArtContext &context, double shadowScale)
{
    // The white body goes first and carries the shadow. The black shape is then laid inside it
    // without one, so the uncovered white margin reads as a clean outline. The black tip sits at
    // (4, 24.5), inside the white tip at (3, 27).
    fillShadowed(context, *polygon({P(10.06, 15.01), P(12.32, 9.74), P(8.62, 8.1), P(6.3, 13.65), P(3, 9.98), P(3, 27), P(15, 15.01)}),
                 KesArtColor::white(), shadowScale);
    fillWith(context, *polygon({P(8.64, 16), P(11.04, 10.24), P(9.12, 9.39), P(6.55, 15.5), P(4, 12.64), P(4, 24.5), P(12.5, 16.01)}),
             KesArtColor::black());
}

// Turns a NaN or infinite phase into 0, the resting state, before it can reach alpha, scale or
// blur arithmetic. Finite values pass through unclamped, and the formulas that use them are
// written for phases 0 to 2.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

// The upper arrowhead's triangle turned half a turn below the centre: the lower head.
void lowerHead(KesArtContext &context, double dy)
{
    context.save();
    // The move must come before the half turn, otherwise `dy` would itself be turned and push the
    // head upwards. With dy = -7 the tip lands at (0, -8.5) and the base at y = -5.5, mirroring an
    // upper head with its tip at 8.5 and its base at 5.5.
    context.translate(0, dy);
    context.rotate(M_PI);
    fillWith(context, *polygon({P(0, 1.5), P(-3, -1.5), P(3, -1.5)}), lightGrey());
    context.restore();
}

// The square cap adds half the line width at both ends, so a stem from y = 5 to y = -5 really
// covers 5.5 to -5.5 and meets the bases of the two arrowheads without a gap.
void greyLine(KesArtContext &context, P from, P to) { strokeWith(context, *line(from, to), lightGrey(), 1, cg::LineCap::Square); }

KesArtImagePtr imageOf(cg::Size size, bool flipped, std::function<void(KesArtContext &)> draw)
{
    // The drawing function is moved into the handler handed to the image, and callers capture
    // their arguments by value, so nothing in it refers back to a finished call. The handler
    // ignores the rectangle it is given and draws at the design size.
    return KesArtImage::imageWithSize(size, flipped, [draw = std::move(draw)](KesArtContext &context, const R &) {
        draw(context);
        return true;
    });
}

} // namespace

// ---------------------------------------------------------------- arrows

void KesArtSheetCursors::drawArrowCursor(KesArtContext &context, const KesArtColorPtr &cursorColor, double pressedPhase)
{
    drawArrowCursor(context, R(0, 0, 50, 50), 0, cursorColor, pressedPhase);
}

void KesArtSheetCursors::drawArrowCursor(KesArtContext &context, const R &frame, long resizing, const KesArtColorPtr &cursorColor,
                                         double pressedPhase)
{
    // Cleaned before the closure uses it, because the phase drives both the ring's alpha and its
    // scale.
    const double p = finiteOrZero(pressedPhase);
    KesArtDrawResizable(context, R(0, 0, 50, 50), frame, resizing, [&](KesArtContext &art, double shadowScale) {
        // The ring fades in round the tip up to phase 1, then grows to eleven
        // times its size while fading out, its stroke staying 2 points wide.
        const double a = p <= 1 ? p : 2 - p, s = p <= 1 ? 1 : 1 + 10 * (p - 1);
        // At phase 0.5 the ring has alpha 0.5 and scale 1; at 1.5 it has alpha 0.5 again but scale
        // 6; at 2 it has alpha 0 and scale 11. The origin is moved to the arrow's tip at (24, 23)
        // before scaling, so the ring grows about the tip and does not drift.
        art.save();
        art.translate(24, 23);
        art.scale(s, s);
        art.save();
        art.setAlpha(a);
        // The width is divided by the scale that will multiply it: at scale 6 a width of 1/3 comes
        // out as 2. The scale is never below 1, so the division is sound for any finite phase.
        strokeWith(art, *KesArtOval(R(-2, -2, 4, 4)), cursorColor, 2 / s);
        art.restore();
        art.restore();
        // Painted after the ring, so the arrow covers it. These points are those of `arrows` moved
        // right by 21 and mirrored as 50 - y: the tip (3, 27) becomes (24, 23). The mirroring goes
        // with the flipped image made below.
        fillShadowed(art,
                     *polygon({P(31.06, 34.99), P(33.32, 40.26), P(29.62, 41.9), P(27.3, 36.35), P(24, 40.02), P(24, 23), P(36, 34.99)}),
                     KesArtColor::white(), shadowScale);
        fillWith(art, *polygon({P(29.64, 34), P(32.04, 39.76), P(30.12, 40.61), P(27.55, 34.5), P(25, 37.36), P(25, 25.5), P(33.5, 33.99)}),
                 KesArtColor::black());
    });
}

KesArtImagePtr KesArtSheetCursors::imageOfArrowCursor(const KesArtColorPtr &cursorColor, double pressedPhase)
{
    // Flipped, because this design has y growing downwards from the tip. The 28-point arrows have
    // their tip at the high y end and use unflipped images.
    return imageOf(cg::Size(50, 50), true, [cursorColor, pressedPhase](KesArtContext &c) { drawArrowCursor(c, cursorColor, pressedPhase); });
}

void KesArtSheetCursors::drawArrowCursorLocked(KesArtContext &context, const KesArtColorPtr &cursorColor)
{
    drawArrowCursorLocked(context, R(0, 0, 28, 28), 0, cursorColor);
}

void KesArtSheetCursors::drawArrowCursorLocked(KesArtContext &context, const R &frame, long resizing, const KesArtColorPtr &cursorColor)
{
    KesArtDrawResizable(context, R(0, 0, 28, 28), frame, resizing, [&](KesArtContext &art, double shadowScale) {
        arrows(art, shadowScale);
        // The padlock's white halo, with the hole inside its shackle wound the other way.
        cg::MutablePath halo;
        // The halo leaves one point of white round each part of the lock. Its body outline, 14 to
        // 25 by 5 to 14, surrounds the coloured body of 15 to 24 by 6 to 13. Its arcs of radius
        // 4.5 and 1.5 lie one point outside and inside the shackle's stroke, which covers radii
        // 2.5 to 3.5.
        halo.moveTo(P(14, 5));
        halo.lineTo(P(25, 5));
        halo.lineTo(P(25, 14));
        halo.lineTo(P(24, 14));
        halo.lineTo(P(24, 15.5));
        KesArtAppendArc(halo, P(19.5, 15.5), 4.5, 0, 180);
        halo.lineTo(P(15, 14));
        halo.lineTo(P(14, 14));
        halo.closeSubpath();
        halo.moveTo(P(18, 14));
        halo.lineTo(P(18, 15.5));
        KesArtAppendArc(halo, P(19.5, 15.5), 1.5, 180, 0, true);
        halo.lineTo(P(21, 14));
        halo.closeSubpath();
        fillShadowed(art, *std::move(halo).copy(), KesArtColor::white(), shadowScale);
        cg::MutablePath shackle;
        shackle.moveTo(P(16.5, 15.5));
        KesArtAppendArc(shackle, P(19.5, 15.5), 3, 180, 0, true);
        shackle.lineTo(P(22.5, 11.5));
        shackle.lineTo(P(16.5, 11.5));
        shackle.closeSubpath();
        strokeWith(art, *std::move(shackle).copy(), cursorColor, 1);
        // Filled after the shackle so that it hides the closing edge at y = 11.5, which falls
        // inside the body's 6 to 13.
        fillWith(art, *KesArtRectangle(R(15, 6, 9, 7)), cursorColor);
    });
}

KesArtImagePtr KesArtSheetCursors::imageOfArrowCursorLocked(const KesArtColorPtr &cursorColor)
{
    return imageOf(cg::Size(28, 28), false, [cursorColor](KesArtContext &c) { drawArrowCursorLocked(c, cursorColor); });
}

void KesArtSheetCursors::drawDisappearingItemCursor(KesArtContext &context)
{
    KesArtDrawResizable(context, R(0, 0, 28, 28), R(0, 0, 28, 28), 0, [](KesArtContext &art, double shadowScale) {
        arrows(art, shadowScale);
        // A small puff of four overlapping balls below the arrow's tip, white
        // rimmed in black as the arrow is.
        const R balls[] = {R(13, 4, 7, 7), R(18, 3, 7, 7), R(15.5, 8, 8, 8), R(20, 7, 6, 6)};
        // All the black balls are painted before any white one, so the overlapping balls share a
        // single outer rim. Painting each ball's black and white together would draw later rims
        // across earlier balls. The negative inset grows a ball by a point on each side: (13, 4,
        // 7, 7) becomes (12, 3, 9, 9).
        for (const R &ball : balls) fillShadowed(art, *KesArtOval(ball.insetBy(-1, -1)), KesArtColor::black(), shadowScale);
        for (const R &ball : balls) fillWith(art, *KesArtOval(ball), KesArtColor::white());
    });
}

KesArtImagePtr KesArtSheetCursors::imageOfDisappearingItemCursor()
{
    return imageOf(cg::Size(28, 28), false, [](KesArtContext &c) { drawDisappearingItemCursor(c); });
}

void KesArtSheetCursors::drawArrowResizeCursor(KesArtContext &context) { drawArrowResizeCursor(context, R(0, 0, 28, 28), 0); }

void KesArtSheetCursors::drawArrowResizeCursor(KesArtContext &context, const R &frame, long resizing)
{
    KesArtDrawResizable(context, R(0, 0, 28, 28), frame, resizing, [](KesArtContext &art, double shadowScale) {
        arrows(art, shadowScale);
        // Both double arrows are centred on (20.5, 10.5). The white one spans y 3 to 18 and the
        // black one 5 to 16, which leaves the white border.
        fillShadowed(art,
                     *polygon({P(22, 9), P(25.5, 9), P(20.5, 3), P(15.5, 9), P(19, 9), P(19, 12), P(15.5, 12), P(20.5, 18), P(25.5, 12),
                               P(22, 12)}),
                     KesArtColor::white(), shadowScale);
        fillWith(art,
                 *polygon({P(21, 8), P(23, 8), P(20.5, 5), P(18, 8), P(20, 8), P(20, 13), P(18, 13), P(20.5, 16), P(23, 13), P(21, 13)}),
                 KesArtColor::black());
    });
}

// ---------------------------------------------------------------- the touch spot

void KesArtSheetCursors::drawTouchCursor(KesArtContext &context, double pressedPhase)
{
    const double p = finiteOrZero(pressedPhase);
    const KesArtColorPtr touchWhite = KesArtColor::colorWithRGBA(1, 1, 1, 0.685);
    const KesArtColorPtr touchGrey = KesArtColor::colorWithRGBA(0.334, 0.334, 0.334, 0.179);
    const KesArtColorPtr highlightGrey = KesArtColor::colorWithRGBA(0.686, 0.686, 0.686, 1);
    const KesArtColorPtr &clear = clearWhite();
    const KesArtGradientPtr rim =
        KesArtGradient::gradientWithStops({{touchGrey, 0}, {touchGrey->blended(0.5, *touchWhite), 0.5}, {touchWhite, 1}});
    const KesArtGradientPtr highlight =
        KesArtGradient::gradientWithStops({{highlightGrey, 0}, {highlightGrey->blended(0.5, *clear), 0.75}, {clear, 1}});

    // The spot shrinks to 0.8 of its size at phase 1, its shadow tightest
    // there. c is 1 − 0.8 as the double arithmetic gives it.
    const double c = 1 - 0.8;
    // Phases 0 and 2 give the same picture, so a press and release can run through without a jump.
    // Blur goes 4, 2, 4; face alpha 0.8, 0.96, 0.8; scale 1, 0.8, 1; shadow offset -3, -0.5, -3.
    // At phase 0.5 they are 3, 0.88, 0.9 and -1.75.
    const double b = p <= 1 ? 4 - 2 * p : 2 * (p - 1) + 2;
    const double f = p <= 1 ? 0.8 * (1 + 0.2 * p) : 0.8 * (1.2 - 0.2 * (p - 1));
    const double k = p <= 1 ? 1 - c * p : 0.8 + c * (p - 1);
    const double dy = -0.5 - 2.5 * std::fabs(p - 1);
    const KesArtShadowPtr drop = KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.6), cg::Size(0, dy), b);

    context.save();
    context.translate(25, 24);
    context.scale(k, k);
    // Only the shadow outside the disc survives the clip.
    context.save();
    // Set before the layer begins, so the finished shadow is blended at half strength as one
    // piece.
    context.setAlpha(0.5);
    context.beginTransparencyLayer();
    cg::MutablePath clip;
    addCircle(clip, P(0, 0), 20, false);
    // The rectangle runs against the circle's direction, so the windings cancel inside the disc
    // and the clip keeps the surroundings alone. It reaches at least 7.8 points past the disc,
    // leaving room for the offset and blur.
    clip.addLines({P(-27.8, -27.8), P(-27.8, 29.8), P(29.8, 29.8), P(29.8, -27.8)});
    clip.closeSubpath();
    context.clip(*std::move(clip).copy());
    context.save();
    context.save();
    drop->set(context);
    // This opaque disc exists to cast the shadow. Its radius of 20 matches the hole in the clip,
    // so its black does not show through the translucent face.
    fillWith(context, *KesArtOval(R(-20, -20, 40, 40)), KesArtColor::black());
    context.restore();
    context.restore();
    context.endTransparencyLayer();
    context.restore();
    // The rim.
    context.save();
    // The rim fills radii 19 to 20, and the face below is clipped to 19, so the two meet without
    // overlapping.
    rim->drawInPath(context, *ring(P(0, 0), 19, 20), -90);
    context.restore();
    // The face.
    context.save();
    context.save();
    context.setAlpha(f);
    context.save();
    context.clip(*KesArtOval(R(-19, -19, 38, 38)));
    // The gradient starts far outside the disc, so the face shows just its last part: y = -19 lies
    // at about 0.61 of the way and y = 19 at the end. The 0.75 stop falls near y = -5.5. The clip
    // to the face is needed because the gradient is extended past both ends.
    drawLinearGradient(context, *highlight, P(0.17, -79.1), P(0, 19), cg::GradientDrawsBeforeStartLocation | cg::GradientDrawsAfterEndLocation);
    context.restore();
    context.restore();
    context.restore();
    context.restore();
}

KesArtImagePtr KesArtSheetCursors::imageOfTouchCursor(double pressedPhase)
{
    return imageOf(cg::Size(50, 50), true, [pressedPhase](KesArtContext &c) { drawTouchCursor(c, pressedPhase); });
}

// ---------------------------------------------------------------- turned cursors

void KesArtSheetCursors::drawCursorResizeAngled(KesArtContext &context, double angle)
{
    context.save();
    // Moving to the centre of the 24 × 24 image before turning makes the arrow spin in place. Its
    // farthest points are 9.5 from the centre, so it fits at any angle, with 2.5 points left for
    // the shadow.
    context.translate(12, 12);
    rotateByDegrees(context, angle);
    fillShadowed(context,
                 *polygon({P(2, -3), P(6, -3), P(0, -9.5), P(-6, -3), P(-2, -3), P(-2, 3), P(-6, 3), P(0, 9.5), P(6, 3), P(2, 3)}),
                 KesArtColor::white());
    cg::MutablePath inner;
    inner.addLines({P(1, -4), P(3.5, -4), P(0, -7.5), P(-3.5, -4), P(-1, -4), P(-1, 4), P(-3.5, 4), P(0, 7.5)});
    // The edge down to (3.5, 4) as two curve segments lying on the straight line.
    inner.curveTo(P(0.583, 6.917), P(1.167, 6.333), P(1.75, 5.75));
    // Every point of both curves satisfies x + y = 7.5, and they join at the midpoint (1.75,
    // 5.75), so this edge matches the straight one opposite.
    inner.curveTo(P(2.333, 5.167), P(2.917, 4.583), P(3.5, 4));
    inner.lineTo(P(1, 4));
    inner.closeSubpath();
    fillWith(context, *std::move(inner).copy(), KesArtColor::black());
    context.restore();
}

KesArtImagePtr KesArtSheetCursors::imageOfCursorResizeAngled(double angle)
{
    return imageOf(cg::Size(24, 24), false, [angle](KesArtContext &c) { drawCursorResizeAngled(c, angle); });
}

void KesArtSheetCursors::drawCursorRotate(KesArtContext &context, double angle)
{
    context.save();
    context.translate(12, 12);
    rotateByDegrees(context, angle);
    cg::MutablePath arc;
    arc.moveTo(P(-4, 3.5));
    arc.lineTo(P(-2.5, 3.5));
    KesArtAppendArc(arc, P(-2.5, -2.5), 6, 90, 0, true);
    arc.lineTo(P(3.5, -4));
    const cg::PathRef arcPath = std::move(arc).copy();
    // The wide white stroke is the outline of the bent shaft. It must precede the heads and the
    // thin black stroke, which are laid over it.
    withPointerShadow(context, 1, [&] { strokeWith(context, *arcPath, KesArtColor::white(), 3); });
    const cg::PathRef head = polyline({P(-3.5, -4), P(0, 0), P(3.5, -4)}, true);
    // Each head is drawn with its tip at the origin, pointing up, then moved and turned. A quarter
    // turn makes the first point left from (-6.5, 3.5), and a half turn makes the second point
    // down from (3.5, -6.5).
    for (const auto &[at, turn] : {std::pair{P(-6.5, 3.5), M_PI / 2}, std::pair{P(3.5, -6.5), M_PI}}) {
        context.save();
        context.translate(at.x, at.y);
        context.rotate(turn);
        fillWith(context, *head, KesArtColor::black());
        withPointerShadow(context, 1, [&] { strokeWith(context, *head, KesArtColor::white(), 1); });
        context.restore();
    }
    // Stroked last so that it crosses the white outlines at the heads' bases (x = -2.5 and y =
    // -2.5). The shaft's ends at -4 lie inside the heads, which joins the black parts.
    strokeWith(context, *arcPath, KesArtColor::black(), 1);
    context.restore();
}

KesArtImagePtr KesArtSheetCursors::imageOfCursorRotate(double angle)
{
    return imageOf(cg::Size(24, 24), false, [angle](KesArtContext &c) { drawCursorRotate(c, angle); });
}

void KesArtSheetCursors::drawCursorValueChangeAngled(KesArtContext &context, double angle, bool snap)
{
    context.save();
    context.translate(8.5, 12.5);
    rotateByDegrees(context, angle);
    fillShadowed(context,
                 *polygon({P(-5.5, 4.5), P(0, 10), P(5.5, 4.5), P(1.5, 4.5), P(1.5, -4.5), P(5.5, -4.5), P(0, -10), P(-5.5, -4.5), P(-1.5, -4.5),
                           P(-1.5, 4.5)}),
                 translucentBlack());
    // The crossbar's backing goes down before the grey lines so they stay on top. It is one point
    // larger on each side than the bar, which with its caps measures 5 by 1. Where the backing
    // overlaps the shaft, the translucent black is laid twice and looks darker.
    if (snap) fillShadowed(context, *KesArtRectangle(R(-3.5, -1.5, 7, 3)), translucentBlack());
    greyLine(context, P(0, 5), P(0, -5));
    fillWith(context, *polygon({P(0, 8.5), P(-3, 5.5), P(3, 5.5)}), lightGrey());
    lowerHead(context, -7);
    if (snap) greyLine(context, P(-2, 0), P(2, 0));
    context.restore();
}

KesArtImagePtr KesArtSheetCursors::imageOfCursorValueChangeAngled(double angle, bool snap)
{
    return imageOf(cg::Size(17, 25), false, [angle, snap](KesArtContext &c) { drawCursorValueChangeAngled(c, angle, snap); });
}

void KesArtSheetCursors::drawCursorValueChangeDrag(KesArtContext &context, double angle)
{
    context.save();
    // The turning point is not the middle of the shape, which runs from y = -10 to 6. Unturned,
    // its middle at y = -2 falls on the image's centre, 12.5. The farthest tip is 10 away, so
    // after a half turn it reaches 24.5, still within the 25-point image.
    context.translate(12.5, 14.5);
    rotateByDegrees(context, angle);
    fillShadowed(context,
                 *polygon({P(-5.5, 0.5), P(0, 6), P(5.5, 0.5), P(1.5, 0.5), P(1.5, -4.5), P(5.5, -4.5), P(0, -10), P(-5.5, -4.5), P(-1.5, -4.5),
                           P(-1.5, 0.5)}),
                 translucentBlack());
    // There is no `snap` choice here: the crossbar and its backing are part of every drag cursor,
    // centred on the shorter shaft at y = -2.
    fillShadowed(context, *KesArtRectangle(R(-2.5, -3.5, 5, 3)), translucentBlack());
    greyLine(context, P(0, 1), P(0, -5));
    fillWith(context, *polygon({P(0, 4.5), P(-3, 1.5), P(3, 1.5)}), lightGrey());
    lowerHead(context, -7);
    greyLine(context, P(-1, -2), P(1, -2));
    context.restore();
}

KesArtImagePtr KesArtSheetCursors::imageOfCursorValueChangeDrag(double angle)
{
    return imageOf(cg::Size(25, 25), false, [angle](KesArtContext &c) { drawCursorValueChangeDrag(c, angle); });
}
