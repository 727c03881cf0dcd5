// The drawing tools' icons: the letter, rectangle, oval, star, polygon,
// scroll page, scene sheet, shapes tile, symbol disc, pen nib, the dotted
// frame and the "Edit Animation" pill.

#include "artwork/KesArtSheetIconsSteps.h"
#include "artwork/KesArtText.h"
#include "platform/text/CTAttributedString.h"

#include <cmath>

using namespace kes::art;
using namespace kes::icons;
using KSI = KesArtSheetIcons;
using P = cg::Point;

namespace {
// The design rectangle of the square icons, and also the default frame of their short overloads.
const cg::Rect icon(0, 0, 32, 32);
constexpr long fit = KesArtSheetResizingBehaviorAspectFit;

// The letter A: its outline clockwise with the counter the other way.
cg::PathRef letter()
{
    cg::MutablePath a;
    // With y growing upwards this runs clockwise: along the feet to the left, up to the apex and
    // down the right side.
    a.addLines({P(28, 4), P(23, 4), P(20.74, 10), P(12.24, 10), P(9.98, 4), P(5, 4), P(14.06, 28), P(19.03, 28)});
    a.closeSubpath();
    // The opposite direction makes the winding numbers cancel inside the counter, so a nonzero
    // fill leaves it open. Reversing these points would fill it in.
    a.addLines({P(19.74, 14), P(16.49, 22.4), P(13.74, 14)});
    a.closeSubpath();
    return std::move(a).copy();
}

cg::PathRef letterBackplate()
{
    // Meant to be stroked 3 wide, not filled, so its points lie 1.5 inside the edge it should
    // give. The feet at y = 4.44 reach down to 2.94 and the top at 27.5 reaches 29, about one unit
    // beyond the letter's 4 and 28. The triangle does the same within the counter: 13.49 + 1.5 is
    // one unit above the letter's 14.
    cg::MutablePath a;
    a.addLines({P(27.31, 4.44), P(23.35, 4.44), P(21.11, 10.53), P(11.89, 10.53), P(9.67, 4.44), P(5.7, 4.44), P(14.32, 27.5),
                P(18.69, 27.5)});
    a.closeSubpath();
    a.addLines({P(20.48, 13.49), P(16.45, 23.93), P(13.04, 13.49)});
    a.closeSubpath();
    return std::move(a).copy();
}

// The tile of the shapes icon, a rounded square run clockwise whose lower
// left corner is two arcs meeting at (10.63, 5.85), with its four holes.
cg::PathRef shapesTile()
{
    cg::MutablePath t;
    t.moveTo(P(14, 28));
    t.lineTo(P(30, 28));
    // Angles are in degrees about the given centre. From 90 to 0 round (30, 24) leads from (30,
    // 28), where the line ended, to (34, 24). The other corners follow the same scheme.
    KesArtAppendArc(t, P(30, 24), 4, 90, 0, true);
    t.lineTo(P(34, 8));
    KesArtAppendArc(t, P(30, 8), 4, 0, -90, true);
    t.lineTo(P(14, 4));
    const double split = std::atan2(5.85 - 8, 10.63 - 14) * 180 / M_PI; // −147.5°
    // Together the two arcs make the plain quarter turn from (14, 4) to (10, 8). The split adds a
    // node to the outline, not a bend.
    KesArtAppendArc(t, P(14, 8), 4, -90, split, true);
    KesArtAppendArc(t, P(14, 8), 4, split, -180, true);
    t.lineTo(P(10, 24));
    KesArtAppendArc(t, P(14, 24), 4, 180, 90, true);
    t.closeSubpath();
    // The holes have to run against the clockwise tile. The star and the triangle are listed
    // counter-clockwise for that reason. Square, star, circle and triangle take one quarter each,
    // starting at the upper left and going clockwise.
    t.addPath(*rect(14, 18, 6, 6));
    t.addPath(*polygon({P(27, 24.5), P(25.82, 22.12), P(23.2, 21.74), P(25.1, 19.88), P(24.65, 17.26), P(27, 18.5), P(29.35, 17.26),
                        P(28.9, 19.88), P(30.8, 21.74), P(28.18, 22.12)}));
    t.addPath(*circle(P(27, 11), 3));
    t.addPath(*polygon({P(17, 14), P(14, 8), P(20, 8)}));
    return std::move(t).copy();
}

// The silhouette of the pen glyph, one clockwise outline of 32 segments
// from the top knob's right along the nib's right flank, round the base, up
// the nib's left flank and the handle's inner side, round the left knob and
// back along the handle's outer side over the top knob.
cg::PathRef bezierBackplate()
{
    cg::MutablePath b;
    b.moveTo(P(21.75, 28.5));
    b.lineTo(P(26.35, 18.35));
    b.lineTo(P(24.6, 10));
    b.curveTo(P(25.9, 10), P(27, 8.6), P(27, 7));
    b.lineTo(P(27, 2));
    b.lineTo(P(10, 2));
    b.lineTo(P(10, 7));
    b.curveTo(P(10, 8.4), P(11, 9.5), P(12.4, 9.9));
    b.curveTo(P(12.2, 10.6), P(12.2, 11.2), P(12.3, 11.7));
    b.curveTo(P(11.8, 14.3), P(11.2, 17.3), P(11.18, 19.04));
    // The last argument is the number of segments the curve is cut into. These counts, 2 + 2 + 10
    // + 2 + 5, with the ten plain segments and the closing one, make up the 32.
    curveTo(b, P(10.2, 20.9), P(9.3, 22.2), P(8.4, 23.2), 2);
    curveTo(b, P(6.6, 21.5), P(5.1, 19.3), P(4.75, 16.5), 2);
    // The angles come from the end points: (4.75, 16.5) lies 1.25 right of and 3 above the knob's
    // centre, and 1.25² + 3² is 3.25². Clockwise from 67.4° to 112.6° is the long way, about 315°
    // round the knob, ending at (2.25, 16.5).
    arcTo(b, P(3.5, 13.5), 3.25, std::atan2(3.0, 1.25) * 180 / M_PI, std::atan2(3.0, -1.25) * 180 / M_PI, true, 10);
    curveTo(b, P(2.3, 19.0), P(3.2, 22.6), P(6.55, 25.45), 2);
    b.curveTo(P(9.8, 28.7), P(13.6, 29.75), P(15.52, 29.75));
    // Starts at (15.52, 29.75), where the curve before it ended, passes over the knob and ends at
    // (21.75, 28.5), the point the outline began with.
    arcTo(b, P(18.5, 28.5), 3.25, std::atan2(1.25, -2.98) * 180 / M_PI, 0, true, 5);
    b.closeSubpath();
    return std::move(b).copy();
}

// Returns the nib with its slit as one path. The outline runs clockwise and the slit the other
// way, so the slit stays open when the path is filled.
cg::PathRef nib()
{
    cg::MutablePath n;
    n.moveTo(P(18.55, 28));
    n.lineTo(P(25, 18.48));
    n.lineTo(P(23.23, 9.5));
    n.lineTo(P(13.77, 9.5));
    // The control points of these two curves lie on the line from (13.77, 9.5) to (12, 18.48), so
    // the flank is straight and mirrors the right one about x = 18.5.
    n.curveTo(P(13.77, 9.5), P(13.58, 10.5), P(13.31, 11.83));
    n.curveTo(P(12.79, 14.49), P(12, 18.48), P(12, 18.48));
    n.closeSubpath();
    // The slit, a slot down to a round hole, counter-clockwise.
    const double join = std::atan2(std::sqrt(1.5 * 1.5 - 0.25), -0.5) * 180 / M_PI; // 109.47°
    n.moveTo(P(19, 26.5));
    n.lineTo(P(18, 26.5));
    // The slot is 1 wide and the hole has radius 1.5, so the edges meet the circle 0.5 to each
    // side of its centre and √2 above it, at y = 15.91.
    n.lineTo(P(18, 14.5 + std::sqrt(1.5 * 1.5 - 0.25)));
    // From 109.47° to 430.53°, which is the same direction as 70.53°, the point (19, 15.91).
    // Adding 360 keeps the end beyond the start, so the arc sweeps 321° round the bottom instead
    // of the 39° across the slot's mouth.
    KesArtAppendArc(n, P(18.5, 14.5), 1.5, join, 180 - join + 360);
    n.closeSubpath();
    return std::move(n).copy();
}

// The rounded base under the nib: its upper corners arcs of radius 2.
cg::PathRef bezierBase()
{
    // No lineTo leads to the arcs' starting points (26, 7) and (13, 9). The right side and the top
    // edge rely on the arc call joining on with a straight line; closing the path draws the left
    // side.
    cg::MutablePath b;
    b.moveTo(P(11, 3));
    b.lineTo(P(26, 3));
    KesArtAppendArc(b, P(24, 7), 2, 0, 90);
    KesArtAppendArc(b, P(13, 7), 2, 90, 180);
    b.closeSubpath();
    return std::move(b).copy();
}

const ct::FontRef &pillFont()
{
    // Looked up once, with the system font size at the first call. A later change of that size
    // does not reach the pill.
    static const ct::FontRef font = namedFont("AvenirNext-DemiBold", ct::SystemFontSize());
    return font;
}
} // namespace

// The short form draws into the design rectangle itself, so nothing is scaled. The other short
// forms here follow the same pattern, and the image functions build on them.
void KSI::drawIconText(Context &c, const Color &pt, const Color &pb, const Color &bg) { drawIconText(c, icon, fit, pt, pb, bg); }

void KSI::drawIconText(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &bg)
{
    // The pattern shared by most icons here: a plate in the background colour first, then the
    // glyph on top, which would be hidden in the other order. The callback draws in design units;
    // the scale is passed on to the steps that ask for it.
    frameForm(c, icon, frame, resizing, {&pt, &pb, &bg}, [&](Context &art, double s) {
        art.save();
        // The transparency is for the backplate alone, so it is undone before the letter is drawn.
        art.setAlpha(0.8);
        strokeWith(art, *letterBackplate(), bg, 3, cg::LineCap::Butt, cg::LineJoin::Round);
        art.restore();
        raised(art, *primaryGradient(pt, pb), *letter(), s);
    });
}

KesArtImagePtr KSI::imageOfIconText(const Color &pt, const Color &pb, const Color &bg)
{
    // The lambda copies the colour handles, so it does not depend on the caller's references when
    // it runs.
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconText(c, pt, pb, bg); });
}

void KSI::drawIconRectangle(Context &c, const Color &pt, const Color &pb, const Color &bg) { drawIconRectangle(c, icon, fit, pt, pb, bg); }

void KSI::drawIconRectangle(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &bg}, [&](Context &art, double s) {
        // One unit larger on each side than the tile, which leaves an even rim. The corner radius
        // grows with it, from 4 to 4.8.
        fillWith(art, *KesArtRoundedRect(cg::Rect(3, 3, 26, 26), 4.8), bg);
        raised(art, *primaryGradient(pt, pb), *KesArtRoundedRect(cg::Rect(4, 4, 24, 24), 4), s);
    });
}

KesArtImagePtr KSI::imageOfIconRectangle(const Color &pt, const Color &pb, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconRectangle(c, pt, pb, bg); });
}

void KSI::drawIconOval(Context &c, const Color &pt, const Color &pb, const Color &bg) { drawIconOval(c, icon, fit, pt, pb, bg); }

void KSI::drawIconOval(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &bg}, [&](Context &art, double s) {
        // A radius of half the side turns this square into a circle, one unit wider all round than
        // the oval.
        fillWith(art, *KesArtRoundedRect(cg::Rect(3, 3, 26, 26), 13), bg);
        raised(art, *primaryGradient(pt, pb), *KesArtOval(cg::Rect(4, 4, 24, 24)), s);
    });
}

KesArtImagePtr KSI::imageOfIconOval(const Color &pt, const Color &pb, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconOval(c, pt, pb, bg); });
}

void KSI::drawIconStar(Context &c, const Color &pt, const Color &pb, const Color &bg) { drawIconStar(c, icon, fit, pt, pb, bg); }

void KSI::drawIconStar(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &bg}, [&](Context &art, double s) {
        // Only the outline is painted. The middle stays bare, which does not show because the star
        // covers it. The points differ a little from the star's own, so moving one set means
        // adjusting the other.
        strokeWith(art,
                   *polygon({P(16.5, 26.92), P(20.16, 19.75), P(28.11, 18.51), P(22.4, 12.85), P(23.71, 4.88), P(16.53, 8.57),
                             P(9.33, 4.83), P(10.62, 12.84), P(4.94, 18.51), P(12.87, 19.77)}),
                   bg, 3);
        raised(art, *primaryGradient(pt, pb),
               *polygon({P(16.5, 28), P(20.47, 20.22), P(29.1, 18.84), P(22.93, 12.66), P(24.29, 4.03), P(16.5, 7.99), P(8.71, 4.03),
                         P(10.07, 12.66), P(3.9, 18.84), P(12.53, 20.22)}),
               s);
    });
}

KesArtImagePtr KSI::imageOfIconStar(const Color &pt, const Color &pb, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconStar(c, pt, pb, bg); });
}

void KSI::drawIconPolygon(Context &c, const Color &pt, const Color &pb, const Color &bg) { drawIconPolygon(c, icon, fit, pt, pb, bg); }

void KSI::drawIconPolygon(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &bg}, [&](Context &art, double s) {
        strokeWith(art, *polygon({P(16.26, 27.4), P(28.25, 18.65), P(23.7, 4.54), P(8.81, 4.54), P(4.23, 18.65)}), bg, 3);
        raised(art, *primaryGradient(pt, pb), *polygon({P(16.25, 28), P(28.85, 18.84), P(24.04, 4.03), P(8.46, 4.03), P(3.65, 18.84)}), s);
    });
}

KesArtImagePtr KSI::imageOfIconPolygon(const Color &pt, const Color &pb, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconPolygon(c, pt, pb, bg); });
}

void KSI::drawIconScroll(Context &c, const Color &pt, const Color &pb, const Color &bg) { drawIconScroll(c, icon, fit, pt, pb, bg); }

void KSI::drawIconScroll(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &bg}, [&](Context &art, double s) {
        fillWith(art, *rect(6, 3, 20, 26), bg);
        // The page clockwise, the scroll capsule a hole.
        raised(art, *primaryGradient(pt, pb), *joined({clockwiseRect(7, 4, 18, 24), KesArtRoundedRect(cg::Rect(21, 14, 2, 12), 1)}), s);
    });
}

KesArtImagePtr KSI::imageOfIconScroll(const Color &pt, const Color &pb, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconScroll(c, pt, pb, bg); });
}

void KSI::drawIconScene(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &bg)
{
    drawIconScene(c, icon, fit, pt, pb, st, bg);
}

void KSI::drawIconScene(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &st, &bg}, [&](Context &art, double s) {
        // The cut corner follows the sheet's: the sheet's diagonal lies on x + y = 48 and this one
        // near 49.5, a rim of about one unit measured across it.
        fillWith(art, *polygon({P(20.6, 29), P(27, 22.5), P(27, 3), P(5, 3), P(5, 29)}), bg);
        // The sheet clockwise; the plus, counter-clockwise, a hole.
        const cg::PathRef sheet = joined({polygon({P(20, 28), P(26, 22), P(26, 4), P(6, 4), P(6, 28)}),
                                          polygon({P(15, 16), P(12, 16), P(12, 14), P(15, 14), P(15, 11), P(17, 11), P(17, 14),
                                                   P(20, 14), P(20, 16), P(17, 16), P(17, 19), P(15, 19)})});
        raised(art, *primaryGradient(pt, pb), *sheet, s);
        // Lies on the sheet, not beyond it, with its long side along the cut from (20, 28) to (26,
        // 22).
        const cg::PathRef fold = polygon({P(20, 22), P(26, 22), P(20, 28)});
        art.save();
        // The shadow has to be set before the fill it belongs to, and the restore keeps it off
        // later drawing. The fold has a single colour, so it is filled and highlighted step by
        // step rather than through raised with a gradient.
        sheetShadow().set(art, s);
        fillWith(art, *fold, st);
        highlight(art, *fold, s);
        art.restore();
    });
}

void KSI::drawIconShapes(Context &c, const Color &pt, const Color &pb, const Color &sb, const Color &bg)
{
    drawIconShapes(c, cg::Rect(0, 0, 42, 32), fit, pt, pb, sb, bg);
}

void KSI::drawIconShapes(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &sb, const Color &bg)
{
    frameForm(c, cg::Rect(0, 0, 42, 32), frame, resizing, {&pt, &pb, &sb, &bg}, [&](Context &art, double s) {
        fillWith(art, *KesArtRoundedRect(cg::Rect(9, 3, 26, 26), 5), bg);
        raised(art, *primaryGradient(pt, pb), *shapesTile(), s);
        // Drawn flat, without the raised look of the tile. It reaches x = 42 and y = 0, the limits
        // of the design rectangle, so a narrower design would lose part of it.
        fillWith(art, *polygon({P(35, 4), P(38.5, 0), P(42, 4)}), sb);
    });
}

void KSI::drawIconSymbol(Context &c, const Color &pt, const Color &pb, const Color &sb, const Color &bg, bool showDisclosure)
{
    drawIconSymbol(c, cg::Rect(0, 0, 34, 32), fit, pt, pb, sb, bg, showDisclosure);
}

void KSI::drawIconSymbol(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &sb, const Color &bg,
                         bool showDisclosure)
{
    frameForm(c, cg::Rect(0, 0, 34, 32), frame, resizing, {&pt, &pb, &sb, &bg}, [&](Context &art, double s) {
        fillWith(art, *KesArtOval(cg::Rect(4, 3, 26, 26)), bg);
        raised(art, *primaryGradient(pt, pb), *symbolDisc(P(17, 16)), s);
        // Only the drawing depends on the flag. The design stays 34 wide either way, so the disc
        // does not move or change size when the triangle is left out.
        if (showDisclosure) fillWith(art, *menuTriangle(27), sb);
    });
}

KesArtImagePtr KSI::imageOfIconSymbol(const Color &pt, const Color &pb, const Color &sb, const Color &bg, bool showDisclosure)
{
    return imageOf(cg::Size(34, 32), [=](Context &c) { drawIconSymbol(c, pt, pb, sb, bg, showDisclosure); });
}

void KSI::drawIconBezier(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    drawIconBezier(c, icon, fit, pt, pb, st, sb, bg);
}

void KSI::drawIconBezier(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st, const Color &sb,
                         const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &st, &sb, &bg}, [&](Context &art, double s) {
        // The order matters from here on: plate, nib, handle, base, and the knobs last, because
        // they cover the ends of the handle.
        fillWith(art, *bezierBackplate(), bg);
        raised(art, *secondaryGradient(st, sb), *nib(), s);
        cg::MutablePath handle;
        // Both ends stop inside the knobs. This one, at x = 16.5, lies under the rim of the upper
        // knob, which reaches out to x = 16; the other, at y = 15.5, lies under the left knob,
        // which reaches up to 16.
        handle.moveTo(P(16.5, 28.5));
        handle.curveTo(P(14.5, 28.5), P(10.44, 27.54), P(7.45, 24.55));
        handle.curveTo(P(4.41, 21.5), P(3.5, 17.5), P(3.5, 15.5));
        strokeWith(art, *std::move(handle).copy(), pt, 1);
        raised(art, *primaryGradient(pt, pb), *bezierBase(), s);
        // The knobs are black whatever the colours; only their rims take the secondary top colour.
        for (const cg::Rect &knob : {cg::Rect(1.75, 11.75, 3.5, 3.5), cg::Rect(16.75, 26.75, 3.5, 3.5)}) {
            const cg::PathRef oval = KesArtOval(knob);
            fillWith(art, *oval, KesArtColor::black());
            // The stroke straddles the edge, so a knob's outer radius is 1.75 + 0.75 = 2.5. The
            // plate's arcs of radius 3.25 leave a rim of 0.75 around it.
            strokeWith(art, *oval, st, 1.5);
        }
    });
}

KesArtImagePtr KSI::imageOfIconBezier(const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconBezier(c, pt, pb, st, sb, bg); });
}

void KSI::drawIconFrame(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb)
{
    designForm(c, {&pt, &pb, &st, &sb}, [&](Context &art, double s) {
        cg::MutablePath dots;
        // Only the border cells of the 7 by 7 grid get a dot, 24 in total. They start at 3 and,
        // with 3 + 4 * 6 = 27 plus the width of 2, end at 29, which centres the ring in the 32
        // units.
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j)
                if (i == 0 || i == 6 || j == 0 || j == 6) dots.addRect(cg::Rect(3 + 4 * i, 3 + 4 * j, 2, 2));
        drawGradientFill(art, *primaryGradient(pt, pb), *std::move(dots).copy());
        // The rounded rectangle is turned clockwise so that the double-headed arrow, listed
        // counter-clockwise, is cut out of it as a hole.
        const cg::PathRef centre =
            joined({clockwise(*KesArtRoundedRect(cg::Rect(8, 8, 16, 16), 3)),
                    polygon({P(21, 21), P(17, 21), P(18.5, 19.5), P(12.5, 13.5), P(11, 15), P(11, 11), P(15, 11), P(13.5, 12.5),
                             P(19.5, 18.5), P(21, 17)})});
        raised(art, *secondaryGradient(st, sb), *centre, s);
    });
}

void KSI::drawCanvas1(Context &c, const Color &pt, const Color &pb) { drawCanvas1(c, cg::Rect(0, 0, 142, 32), fit, pt, pb); }

void KSI::drawCanvas1(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb)
{
    frameForm(c, cg::Rect(0, 0, 142, 32), frame, resizing, {&pt, &pb}, [&](Context &art, double s) {
        // The pill takes the lower 28 of the 32 units and leaves 4 clear above it. A radius of 14
        // is half its height, so the ends are half circles.
        raised(art, *primaryGradient(pt, pb), *KesArtRoundedRect(cg::Rect(0, 0, 142, 28), 14), s);
        art.save();
        // The shadow applies to the lettering and is dropped again by the restore.
        highlightShadow()->set(art, s);
        // The text box is as large as the pill but one unit lower, so the centred text sits
        // slightly below the pill's middle. The lettering is black whatever colours are passed in.
        drawTextBox(art, QStringLiteral("Edit Animation"), pillFont(), KesArtColor::black(), ct::TextAlignment::Center,
                    cg::Rect(0, -1, 142, 28), TextPlacement::Centred, 2.5);
        art.restore();
    });
}
