// The combining and nesting icons: union, intersection and difference,
// combine, embed and its four targets, unembed in its two forms, expand and
// contract.

#include "artwork/KesArtSheetIconsSteps.h"

#include <cmath>

using namespace kes::art;
using namespace kes::icons;
using KSI = KesArtSheetIcons;
using P = cg::Point;

namespace {
// The wide bounds serve combine and embed, which draw a menu triangle beside their squares.
const cg::Rect icon(0, 0, 32, 32), wide(0, 0, 44, 32), unembedNotUsed(0, 0, 38, 32);
constexpr long fit = KesArtSheetResizingBehaviorAspectFit;

cg::PathRef moved(std::initializer_list<P> points, double dx)
{
    cg::MutablePath path;
    // The first point opens the path and the others extend it, since the path stops being empty
    // after the first step. The shift applies to x alone: with dx 5, (3, 30) becomes (8, 30).
    for (const P &p : points) path.isEmpty() ? path.moveTo(P(p.x + dx, p.y)) : path.lineTo(P(p.x + dx, p.y));
    path.closeSubpath();
    return std::move(path).copy();
}

// The two small squares' backplate of the embed icons, every x moved by dx.
cg::PathRef smallSquaresBackplate(double dx)
{
    // The outline is the union of two 11 × 11 squares, 1 larger on every side than the 9 × 9 ones
    // drawn by smallSquares. Both functions must be given the same dx, or the rim becomes uneven.
    return moved({P(14, 24), P(25, 24), P(25, 19), P(30, 19), P(30, 8), P(19, 8), P(19, 13), P(14, 13)}, dx);
}

// The back square at layer opacity, then the front one, both dropped.
void smallSquares(KesArtContext &art, const KesArtGradient &g, double dx, double backOpacity, double s)
{
    // The fade covers the back square together with its shadow. The front square comes second
    // because the two overlap in a 4 × 4 patch, x 20 to 24 and y 14 to 18 when dx is 0.
    layerOpacity(art, backOpacity, [&] { dropped(art, g, *rect(20 + dx, 9, 9, 9), arrangeShadow(), s); });
    dropped(art, g, *rect(15 + dx, 14, 9, 9), arrangeShadow(), s);
}

// A square ring 1 wide: the outer square clockwise, the inner one counter-clockwise.
cg::PathRef squareRing(double outer0, double outer1, double inner0, double inner1)
{
    // The opposite directions are what make the inner square a hole under the nonzero winding
    // rule. Each pair of numbers is used for x and y alike, so the ring lies on the diagonal: 8,
    // 25, 9, 24 is a 17 × 17 square with a 15 × 15 hole.
    return joined({clockwiseRect(outer0, outer0, outer1 - outer0, outer1 - outer0), rect(inner0, inner0, inner1 - inner0, inner1 - inner0)});
}

// The group frame of "embed in group": one clockwise outline round the
// frame and its corner knobs, the four knob holes and the inner hole with
// its corners cut by the knobs.
cg::PathRef groupFrame()
{
    // The sides are 1 wide, so their edges lie 0.5 off the line between knob centres. On a circle
    // of radius 2.5 that offset is reached 2.45 along, since 2.5² − 0.5² = 6, and this gives the
    // angle. The coordinates below use the same 2.45, as in 4.5 + 2.45 = 6.95.
    const double k = std::atan2(0.5, 2.45) * 180 / M_PI; // 11.5°: where a side meets a knob of radius 2.5
    // The outline: 16 segments, four sides and twelve quarter curves round the knobs.
    cg::MutablePath f;
    f.moveTo(P(35, 27.5));
    // The angles are in degrees and the last argument is the number of curves. This arc ends at
    // −78.5°, which is (33, 25.05), where the right side starts. Every lineTo below likewise ends
    // where the next arc begins; if radius, side width or a corner changes, angles and coordinates
    // have to change together.
    arcTo(f, P(32.5, 27.5), 2.5, 0, -(90 - k), true, 1);
    f.lineTo(P(33, 6.95));
    arcTo(f, P(32.5, 4.5), 2.5, 90 - k, -(180 - k), true, 3);
    f.lineTo(P(11.95, 4));
    arcTo(f, P(9.5, 4.5), 2.5, -k, -(270 - k), true, 3);
    f.lineTo(P(9, 25.05));
    arcTo(f, P(9.5, 27.5), 2.5, 270 - k, k, true, 3);
    f.lineTo(P(30.05, 28));
    // The closing arc covers the part of the upper right knob that the first one left out, ending
    // at 0°, the starting point (35, 27.5).
    arcTo(f, P(32.5, 27.5), 2.5, 180 - k, 0, true, 2);
    f.closeSubpath();
    // A hole of radius 1 in a knob of radius 2.5 leaves a ring 1.5 thick.
    for (const P &corner : {P(9.5, 4.5), P(32.5, 4.5), P(32.5, 27.5), P(9.5, 27.5)}) f.addPath(*circle(corner, 1));
    // The inner contour runs left along the top, then down, right and up, against the outline, so
    // it cuts a hole. Its corner arcs still turn clockwise about their knobs, which makes them
    // bulge into the hole; the first goes from (11.95, 27) to (10, 25.05).
    f.moveTo(P(30.05, 27));
    f.lineTo(P(11.95, 27));
    arcTo(f, P(9.5, 27.5), 2.5, -k, -(90 - k), true);
    f.lineTo(P(10, 6.95));
    arcTo(f, P(9.5, 4.5), 2.5, 90 - k, k, true);
    f.lineTo(P(30.05, 5));
    arcTo(f, P(32.5, 4.5), 2.5, 180 - k, 90 + k, true);
    f.lineTo(P(32, 25.05));
    arcTo(f, P(32.5, 27.5), 2.5, 270 - k, 180 + k, true);
    f.closeSubpath();
    return std::move(f).copy();
}

// The arrowheads of expand (outwards) or contract (inwards), four closed triangles.
cg::PathRef arrowheads(bool outwards)
{
    // The outward heads lie outside the square ring that spans 8 to 25, with bases at 7 and 26 and
    // tips at 4 and 29. The inward ones fit inside it, their tips 3.5 from the centre at 16.5.
    // Each head is 3 long and 6 wide.
    if (outwards)
        return joined({polygon({P(4, 16.5), P(7, 19.5), P(7, 13.5)}), polygon({P(29, 16.5), P(26, 19.5), P(26, 13.5)}),
                       polygon({P(16.5, 29), P(13.5, 26), P(19.5, 26)}), polygon({P(16.5, 4), P(13.5, 7), P(19.5, 7)})});
    return joined({polygon({P(20, 16.5), P(23, 19.5), P(23, 13.5)}), polygon({P(13, 16.5), P(10, 19.5), P(10, 13.5)}),
                   polygon({P(16.5, 13), P(13.5, 10), P(19.5, 10)}), polygon({P(16.5, 20), P(13.5, 23), P(19.5, 23)})});
}

// Draws both icons: the flag chooses the arrowheads and how their backplate is blended, and the
// ring is the same either way.
void expandOrContract(KesArtContext &c, const cg::Rect &frame, long resizing, const KesArtColorPtr &pt, const KesArtColorPtr &pb,
                      const KesArtColorPtr &st, const KesArtColorPtr &sb, const KesArtColorPtr &bg, bool expand)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &st, &sb, &bg}, [&](KesArtContext &art, double s) {
        const cg::PathRef heads = arrowheads(expand);
        const auto backplate = [&] {
            fillWith(art, *heads, bg);
            // Half of the stroke lies outside the heads and gives them a rim of 1, while the other
            // half overlaps the fill.
            strokeWith(art, *heads, bg, 2);
        };
        // Expand's backplate is one layer, so where its fill and stroke overlap it keeps one opacity.
        if (expand)
            layerOpacity(art, 0.9, backplate);
        else
            backplate();
        // A stroke of 3 centred on 8.5 covers 7 to 10, so the ring drawn last, from 8 to 9, keeps
        // a rim of 1 inside and outside.
        strokeWith(art, *rect(8.5, 8.5, 16, 16), bg, 3);
        // The four heads don't overlap one another, so they can be faded without being grouped in
        // a layer first.
        plainOpacity(art, 0.9, [&] { KSI::drawGradientFill(art, *KSI::secondaryGradient(st, sb), *heads); });
        raised(art, *KSI::primaryGradient(pt, pb), *squareRing(8, 25, 9, 24), s);
    });
}

// Lists initialised directly from braces like these keep their points as long as the variable
// itself lives, here the whole program. A list assigned or returned from elsewhere would not
// extend the life of its points that way.
const std::initializer_list<P> intersectionBackplate = {P(3, 30), P(3, 12), P(12, 12), P(12, 3), P(30, 3), P(30, 21), P(21, 21), P(21, 30)};
// This L and the one below leave a seam of 1 round the central square, which spans 13 to 20: the
// arms end near 12 and start again at 21, so the backplate shows through between the three pieces.
const std::initializer_list<P> upperLeftPiece = {P(4, 13), P(11.96, 13), P(12, 21), P(20, 21.02), P(20, 29), P(4, 29)};
const std::initializer_list<P> lowerRightPiece = {P(13, 12), P(13, 4), P(29, 4), P(29, 20), P(21, 20), P(21, 12)};
} // namespace

void KSI::drawIconUnion(Context &c, const Color &pt, const Color &pb, const Color &bg) { drawIconUnion(c, icon, fit, pt, pb, bg); }

void KSI::drawIconUnion(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &bg}, [&](Context &art, double s) {
        // Two overlapping squares in one outline, with the raised shape 1 inside it all round,
        // including at the inner corners: (11, 11) here faces (12, 12) there. A single shape means
        // no seam where the squares meet.
        fillWith(art, *polygon({P(3, 30), P(3, 11), P(11, 11), P(11, 3), P(30, 3), P(30, 22), P(22, 22), P(22, 30)}), bg);
        raised(art, *primaryGradient(pt, pb),
               *polygon({P(21, 29), P(21, 21), P(29, 21), P(29, 4), P(12, 4), P(12, 12), P(4, 12), P(4, 29)}), s);
    });
}

KesArtImagePtr KSI::imageOfIconUnion(const Color &pt, const Color &pb, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconUnion(c, pt, pb, bg); });
}

void KSI::drawIconIntersection(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    drawIconIntersection(c, icon, fit, pt, pb, st, sb, bg);
}

void KSI::drawIconIntersection(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st,
                               const Color &sb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &st, &sb, &bg}, [&](Context &art, double s) {
        fillWith(art, *polygon(intersectionBackplate), bg);
        // The shared part of the two squares takes the primary colours and what is left of each
        // takes the secondary ones.
        raised(art, *primaryGradient(pt, pb), *rect(13, 13, 7, 7), s);
        const KesArtGradientPtr secondary = secondaryGradient(st, sb);
        raised(art, *secondary, *polygon(upperLeftPiece), s);
        raised(art, *secondary, *polygon(lowerRightPiece), s);
    });
}

KesArtImagePtr KSI::imageOfIconIntersection(const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconIntersection(c, pt, pb, st, sb, bg); });
}

void KSI::drawIconDifference(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    drawIconDifference(c, icon, fit, pt, pb, st, sb, bg);
}

void KSI::drawIconDifference(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st,
                             const Color &sb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &st, &sb, &bg}, [&](Context &art, double s) {
        fillWith(art, *polygon({P(3, 30), P(3, 12), P(13, 12), P(13, 3), P(30, 3), P(30, 20), P(21, 20), P(21, 30)}), bg);
        raised(art, *secondaryGradient(st, sb), *polygon({P(14, 4), P(29, 4), P(29, 19), P(14, 19)}), s);
        // The primary square loses its lower right 7 × 7 corner, cut at x 13 and y 20. The
        // secondary square begins at x 14 and ends at y 19, so a seam of 1 stays open between
        // them.
        raised(art, *primaryGradient(pt, pb), *polygon({P(4, 13), P(13, 13), P(13, 20), P(20, 20), P(20, 29), P(4, 29)}), s);
    });
}

KesArtImagePtr KSI::imageOfIconDifference(const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconDifference(c, pt, pb, st, sb, bg); });
}

void KSI::drawIconCombine(Context &c, const Color &pt, const Color &pb, const Color &sb, const Color &bg)
{
    drawIconCombine(c, wide, fit, pt, pb, sb, bg);
}

void KSI::drawIconCombine(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &sb, const Color &bg)
{
    frameForm(c, wide, frame, resizing, {&pt, &pb, &sb, &bg}, [&](Context &art, double s) {
        fillWith(art, *moved(intersectionBackplate, 5), bg);
        const KesArtGradientPtr g = primaryGradient(pt, pb);
        // The intersection icon's central square, 13 to 20, moved by the same 5 as the pieces and
        // the backplate.
        const cg::PathRef overlap = polygon({P(18, 13), P(25, 13), P(25, 20), P(18, 20)});
        // The gradient's ends are set by hand to span nearly the height of the whole icon, 4 to
        // 29, instead of the overlap's own 13 to 20. The overlap thus takes the stretch from about
        // 37 % to 66 % of the gradient and blends in with the pieces round it.
        linearGradient(art, *g, *overlap, P(22.56, 28.94), P(22.56, 4.65));
        highlight(art, *overlap, s);
        // One path, so the two pieces share one gradient over their joint bounds.
        raised(art, *g, *joined({moved(upperLeftPiece, 5), moved(lowerRightPiece, 5)}), s);
        fillWith(art, *menuTriangle(37), sb);
    });
}

void KSI::drawIconEmbed(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    drawIconEmbed(c, wide, fit, pt, pb, st, sb, bg);
}

void KSI::drawIconEmbed(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st, const Color &sb,
                        const Color &bg)
{
    frameForm(c, wide, frame, resizing, {&pt, &pb, &st, &sb, &bg}, [&](Context &art, double s) {
        fillWith(art, *rect(9, 3, 26, 26), bg);
        raised(art, *primaryGradient(pt, pb), *rect(10, 4, 24, 24), s);
        // Laid over the big square, this cuts the small squares out with a rim of bg, so it must
        // come after the raised square and before the small ones.
        fillWith(art, *smallSquaresBackplate(0), bg);
        smallSquares(art, *secondaryGradient(st, sb), 0, 0.8, s);
        fillWith(art, *menuTriangle(37), sb);
    });
}

KesArtImagePtr KSI::imageOfIconEmbed(const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    return imageOf(cg::Size(44, 32), [=](Context &c) { drawIconEmbed(c, pt, pb, st, sb, bg); });
}

void KSI::drawIconEmbedInGroup(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    designForm(c, {&pt, &pb, &st, &sb, &bg}, [&](Context &art, double s) {
        // The shift of −1 centres the small squares in the frame: they span x 14 to 28, middle 21,
        // as do the knob centres at 9.5 and 32.5.
        fillWith(art, *smallSquaresBackplate(-1), bg);
        strokeWith(art, *polylines({{P(9.5, 4.5), P(32.5, 4.5)}, {P(9.5, 27.5), P(32.5, 27.5)}, {P(32.5, 27.5), P(32.5, 4.5)},
                                    {P(9.5, 27.5), P(9.5, 4.5)}}),
                   bg, 3);
        // Backplates of radius 3.5 round the same corners as the frame's knobs of radius 2.5, for
        // a rim of 1. The sides above get theirs from a stroke 3 wide under sides 1 wide.
        for (const cg::Rect &knob : {cg::Rect(6, 1, 7, 7), cg::Rect(29, 1, 7, 7), cg::Rect(29, 24, 7, 7), cg::Rect(6, 24, 7, 7)})
            fillWith(art, *KesArtOval(knob), bg);
        smallSquares(art, *secondaryGradient(st, sb), -1, 0.8, s);
        drawGradientFill(art, *primaryGradient(pt, pb), *groupFrame());
    });
}

KesArtImagePtr KSI::imageOfIconEmbedInGroup(const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    return imageOf(cg::Size(43, 32), [=](Context &c) { drawIconEmbedInGroup(c, pt, pb, st, sb, bg); });
}

void KSI::drawIconEmbedInRectangle(Context &c, const Color &pt, const Color &pb, const Color &bg)
{
    designForm(c, {&pt, &pb, &bg}, [&](Context &art, double s) {
        fillWith(art, *KesArtRoundedRect(cg::Rect(8, 3, 26, 26), 4.8), bg);
        raised(art, *primaryGradient(pt, pb), *KesArtRoundedRect(cg::Rect(9, 4, 24, 24), 4), s);
    });
}

KesArtImagePtr KSI::imageOfIconEmbedInRectangle(const Color &pt, const Color &pb, const Color &bg)
{
    return imageOf(cg::Size(43, 32), [=](Context &c) { drawIconEmbedInRectangle(c, pt, pb, bg); });
}

void KSI::drawIconEmbedInScroll(Context &c, const Color &pt, const Color &pb, const Color &bg)
{
    designForm(c, {&pt, &pb, &bg}, [&](Context &art, double s) {
        fillWith(art, *rect(11, 3, 20, 26), bg);
        // The page is listed clockwise, like the outer contour of squareRing, and shares one path
        // with the scroll bar, so a single call shades both. A radius of 1 on a bar 2 wide gives
        // it fully round ends.
        raised(art, *primaryGradient(pt, pb),
               *joined({polygon({P(30, 28), P(30, 4), P(12, 4), P(12, 28)}), KesArtRoundedRect(cg::Rect(26, 14, 2, 12), 1)}), s);
    });
}

KesArtImagePtr KSI::imageOfIconEmbedInScroll(const Color &pt, const Color &pb, const Color &bg)
{
    return imageOf(cg::Size(43, 32), [=](Context &c) { drawIconEmbedInScroll(c, pt, pb, bg); });
}

void KSI::drawIconEmbedInSymbol(Context &c, const Color &pt, const Color &pb, const Color &bg)
{
    designForm(c, {&pt, &pb, &bg}, [&](Context &art, double s) {
        // The disc's centre, (21, 16), is the middle of this oval: 8 + 13 and 3 + 13. Move both
        // together.
        fillWith(art, *KesArtOval(cg::Rect(8, 3, 26, 26)), bg);
        raised(art, *primaryGradient(pt, pb), *symbolDisc(P(21, 16)), s);
    });
}

KesArtImagePtr KSI::imageOfIconEmbedInSymbol(const Color &pt, const Color &pb, const Color &bg)
{
    return imageOf(cg::Size(43, 32), [=](Context &c) { drawIconEmbedInSymbol(c, pt, pb, bg); });
}

void KSI::drawIconUnembed(Context &c, const Color &pt, const Color &pb, const Color &sb, const Color &bg)
{
    designForm(c, {&pt, &pb, &sb, &bg}, [&](Context &art, double s) {
        fillWith(art, *smallSquaresBackplate(0), bg);
        smallSquares(art, *primaryGradient(pt, pb), 0, 0.7, s);
        // The dissolved group frame: sides and knobs that meet without overlapping, blended as one.
        layerOpacity(art, 0.4, [&] {
            // The sides stop 2.5 short of the corners, at 13 for a corner at 10.5. The knobs,
            // radius 1.75 with a stroke of 1.5, cover 1 to 2.5 from the corner, so the two just
            // touch.
            strokeWith(art, *polylines({{P(13, 27.5), P(31, 27.5)}, {P(13, 4.5), P(31, 4.5)}, {P(10.5, 25), P(10.5, 7)},
                                        {P(33.5, 25), P(33.5, 7)}}),
                       sb, 1);
            for (const P &corner : {P(10.5, 27.5), P(10.5, 4.5), P(33.5, 4.5), P(33.5, 27.5)}) strokeWith(art, *circle(corner, 1.75), sb, 1.5);
        });
    });
}

KesArtImagePtr KSI::imageOfIconUnembed(const Color &pt, const Color &pb, const Color &sb, const Color &bg)
{
    return imageOf(cg::Size(44, 32), [=](Context &c) { drawIconUnembed(c, pt, pb, sb, bg); });
}

void KSI::drawIconUnembedNotUsed(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    drawIconUnembedNotUsed(c, unembedNotUsed, fit, pt, pb, st, sb, bg);
}

void KSI::drawIconUnembedNotUsed(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st,
                                 const Color &sb, const Color &bg)
{
    frameForm(c, unembedNotUsed, frame, resizing, {&pt, &pb, &st, &sb, &bg}, [&](Context &art, double s) {
        const KesArtGradientPtr primary = primaryGradient(pt, pb);
        // The three parts of the frame lie side by side without overlapping: the faded middle from
        // 5 to 27, the primary ring from 4 to 28 and the bg ring from 3 to 29. No bg is put under
        // the middle, so what was there before shows through its 0.4 opacity.
        plainOpacity(art, 0.4, [&] { drawGradientFill(art, *primary, *rect(5, 5, 22, 22)); });
        drawGradientFill(art, *primary, *squareRing(4, 28, 5, 27));
        // The shift of −6 centres the small squares on 16, the middle of this narrower icon's
        // frame; the backplate and the squares need the same value.
        fillWith(art, *smallSquaresBackplate(-6), bg);
        smallSquares(art, *secondaryGradient(st, sb), -6, 0.8, s);
        fillWith(art, *squareRing(3, 29, 4, 28), bg);
    });
}

void KSI::drawIconExpand(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    drawIconExpand(c, icon, fit, pt, pb, st, sb, bg);
}

void KSI::drawIconExpand(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st, const Color &sb,
                         const Color &bg)
{
    // True places the heads outside the ring, pointing away from it, and blends their backplate as
    // one layer at 0.9.
    expandOrContract(c, frame, resizing, pt, pb, st, sb, bg, true);
}

void KSI::drawIconContract(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    drawIconContract(c, icon, fit, pt, pb, st, sb, bg);
}

void KSI::drawIconContract(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st,
                           const Color &sb, const Color &bg)
{
    // False places the heads inside the ring, pointing at the centre, with their backplate painted
    // directly.
    expandOrContract(c, frame, resizing, pt, pb, st, sb, bg, false);
}
