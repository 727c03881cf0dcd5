// The window and panel commands' icons (mirror, export, feedback, history,
// layers, simulator, handoff, cloud) and the three pieces of the zoom
// control.

#include "artwork/KesArtSheetIconsSteps.h"

#include <cmath>

using namespace kes::art;
using namespace kes::icons;
using KSI = KesArtSheetIcons;
using P = cg::Point;

namespace {
// The 32 by 32 square, y upwards, that the framed icons below are drawn in. The overloads without
// a frame hand it on as the frame too, so design and target are then the same rectangle.
const cg::Rect icon(0, 0, 32, 32);
constexpr long fit = KesArtSheetResizingBehaviorAspectFit;

// Made on the first call and kept for the rest of the run, so the returned reference stays valid.
// The three zoom pieces share it, which keeps their bars the same shade.
const KesArtColorPtr &barGrey()
{
    static const KesArtColorPtr grey = KesArtColor::colorWithRGBA(0.17, 0.17, 0.17, 1);
    return grey;
}

// Clockwise from the right end of the head, down the 2 wide shaft and up to the tip at (16, 30.5).
// The array behind a namespace-scope initializer_list lives as long as the list, so the painter
// can read it at every draw.
const std::initializer_list<P> exportArrow = {P(20.5, 26), P(19, 24.5), P(17, 26.5), P(17, 13), P(15, 13),
                                              P(15, 26.5), P(13, 24.5), P(11.5, 26), P(16, 30.5)};

// The speech bubble, a move and ten curves clockwise from its upper right
// round the right and bottom into the tail at (6, 3) and back up the left.
cg::PathRef feedbackBubble()
{
    const P o(16, 16);
    cg::MutablePath b;
    // arcTo adds curves from wherever the path stands, so this move must land on the 45 degree
    // point of the same circle: 16 + 12 * 0.7071 = 24.49 on both axes.
    b.moveTo(P(16 + 12 * M_SQRT1_2, 16 + 12 * M_SQRT1_2));
    arcTo(b, o, 12, 45, -104.18, true, 4);
    b.curveTo(P(10.6, 3.7), P(7.8, 3.1), P(6, 3));
    b.curveTo(P(6.6, 4.4), P(7.1, 5.9), P(7.58, 7.45));
    // 225.42 degrees on this circle is (7.58, 7.45), the end of the curve before. Changing one
    // without the other bends the joint, since the first piece starts at the current point with
    // handles worked out for the angle.
    arcTo(b, o, 12, 225.42, 45, true, 4);
    b.closeSubpath();
    return std::move(b).copy();
}

// A straight edge from the current point written as curves, for outlines
// made of curves only.
void straightTo(cg::MutablePath &path, P to, int pieces = 1)
{
    // Read before anything is appended, so the path must already have a current point. Handles at
    // one and two thirds keep the cubic on the line at an even pace: from (0, 0) to (3, 6) they
    // are (1, 2) and (2, 4).
    const P from = path.currentPoint();
    curveTo(path, P(from.x + (to.x - from.x) / 3, from.y + (to.y - from.y) / 3),
            P(from.x + 2 * (to.x - from.x) / 3, from.y + 2 * (to.y - from.y) / 3), to, pieces);
}

// The exclamation mark, both counter-clockwise: the bar (a move, 12 curves
// and one line), a round top narrowing to a flat foot, and the dot (a move
// and six curves).
cg::PathRef exclamationMark()
{
    // The bar mirrors itself about x = 16: a point at x has its partner at 32 - x, as 14.15 and
    // 17.85, so edit them in pairs. The counter-clockwise direction lets the mark be cut out of a
    // clockwise bubble.
    cg::MutablePath b;
    b.moveTo(P(16, 23.5));
    curveTo(b, P(14.98, 23.5), P(14.15, 22.67), P(14.15, 21.65), 2);
    b.curveTo(P(14.15, 21.2), P(14.2, 20.6), P(14.3, 19.8));
    curveTo(b, P(14.6, 17.6), P(15.1, 15.2), P(15.4, 13.6), 2);
    b.curveTo(P(15.5, 13.1), P(15.55, 12.87), P(15.69, 12.87));
    b.lineTo(P(16.31, 12.87));
    b.curveTo(P(16.45, 12.87), P(16.5, 13.1), P(16.6, 13.6));
    curveTo(b, P(16.9, 15.2), P(17.4, 17.6), P(17.7, 19.8), 2);
    b.curveTo(P(17.8, 20.6), P(17.85, 21.2), P(17.85, 21.65));
    curveTo(b, P(17.85, 22.67), P(17.02, 23.5), P(16, 23.5), 2);
    b.closeSubpath();
    // Closing the bar returns the current point to its top, so the dot needs a move of its own, to
    // the 0 degree point of its circle: 16 + 1.5 = 17.5.
    b.moveTo(P(17.5, 10));
    arcTo(b, P(16, 10), 1.5, 0, 360, false, 6);
    b.closeSubpath();
    return std::move(b).copy();
}

// The history ring (a move, 19 curves and one line): the outer circle
// clockwise from the upper right to the bottom, a round end, the inner circle
// back round the right, top and left, the open arrowhead at the lower left
// and the outer circle up to the start.
cg::PathRef historyRing()
{
    const P o(16, 16);
    // inner is about 11.12, which leaves a band about 0.88 wide inside the radius of 12. The two
    // angles are where the inner and outer circles meet the arrowhead.
    const double inner = std::hypot(7.86, 7.86), innerEnd = 223, outerStart = 222.5;
    const auto on = [&](double radius, double degrees) {
        return P(16 + radius * std::cos(degrees * M_PI / 180), 16 + radius * std::sin(degrees * M_PI / 180));
    };
    cg::MutablePath r;
    r.moveTo(on(12, 45));
    arcTo(r, o, 12, 45, -90, true, 3);
    r.curveTo(P(16.3, 4), P(16.3, 16 - inner), P(16, 16 - inner));
    // Counter-clockwise takes the inner circle the long way round, 223 + 90 = 313 degrees.
    // Clockwise would make that 313 - 360 = -47 and cross the gap at the lower left instead.
    arcTo(r, o, inner, -90, innerEnd, false, 8);
    straightTo(r, P(7.7, 10.2));
    r.curveTo(P(7.72, 10.6), P(8.4, 10.75), P(8.44, 10.49));
    straightTo(r, P(8.6, 7));
    straightTo(r, P(5.3, 6.9));
    r.curveTo(P(4.9, 6.95), P(4.85, 7.55), P(5.14, 7.58));
    // Has to end exactly where the next arc begins, about (7.15, 7.89), because arcTo makes no
    // move or line to its start.
    r.lineTo(on(12, outerStart));
    arcTo(r, o, 12, outerStart, 45, true, 2);
    r.closeSubpath();
    return std::move(r).copy();
}

// The clock's hands (a move and 12 curves, counter-clockwise: holes) in its clockwise face.
cg::PathRef historyFace()
{
    cg::MutablePath f;
    f.moveTo(P(16, 21.33));
    f.curveTo(P(15.51, 21.33), P(15.11, 20.93), P(15.11, 20.44));
    straightTo(f, P(15.11, 16), 2);
    f.curveTo(P(15.11, 15.7), P(15.4, 15.45), P(15.75, 15.43));
    straightTo(f, P(18.85, 13.88), 2);
    f.curveTo(P(19.2, 13.73), P(19.6, 13.85), P(19.69, 14.3));
    f.curveTo(P(19.75, 14.6), P(19.6, 14.95), P(19.35, 15.02));
    straightTo(f, P(16.89, 16.11));
    straightTo(f, P(16.89, 20.44), 2);
    f.curveTo(P(16.89, 20.93), P(16.49, 21.33), P(16, 21.33));
    f.closeSubpath();
    // The hands lie wholly inside this circle and wind against it, so under the non-zero rule the
    // two cancel there and the hands become openings in the face.
    f.addPath(*clockwiseCircle(P(16, 16), 8));
    return std::move(f).copy();
}

// The cloud's silhouette (a move and 13 curves): its puffs' outer arcs
// joined by short curves, clockwise.
cg::PathRef cloudSilhouette()
{
    // The four arcs repeat the centres and radii of the four ovals painted in drawCloud, so a puff
    // that is moved or resized has to change in both places.
    cg::MutablePath s;
    s.moveTo(P(27, 17.5));
    s.curveTo(P(28.7, 17.2), P(31, 14.6), P(31, 11.5));
    arcTo(s, P(25.5, 11.5), 5.5, 0, -90, true, 2);
    straightTo(s, P(7, 6));
    arcTo(s, P(7, 12), 6, -90, -180, true, 2);
    s.curveTo(P(1, 14.5), P(2.3, 16.8), P(4, 18));
    arcTo(s, P(9, 18), 5, 180, 90, true, 2);
    s.curveTo(P(9.9, 23), P(10.8, 22.8), P(11.5, 22.33));
    // The start angle is computed from the joint: (11.5, 22.33) is (-7, 4.83) from the centre,
    // about 145.4 degrees and 8.5 away. The arc ends at 18.5 + 8.5 = 27, the point the outline
    // started from.
    arcTo(s, P(18.5, 17.5), 8.5, std::atan2(4.83, -7.0) * 180 / M_PI, 0, true, 3);
    s.closeSubpath();
    return std::move(s).copy();
}

// The shadow is set before the layer opens, so the finished tile casts it as one shape when the
// layer closes, free of the gradient's clip. The restore drops it before the next tile.
void layersTile(KesArtContext &art, const KesArtGradient &g, std::initializer_list<P> rhombus, P from, P to, bool shadowed, double s)
{
    const cg::PathRef tile = polygon(rhombus);
    art.save();
    if (shadowed) sheetShadow().set(art, s);
    art.beginTransparencyLayer();
    linearGradient(art, g, *tile, from, to);
    art.endTransparencyLayer();
    highlight(art, *tile, s);
    art.restore();
}
} // namespace

void KSI::drawIconMirror(Context &c, const Color &pt, const Color &st, const Color &sb, const Color &bg)
{
    drawIconMirror(c, icon, fit, pt, st, sb, bg);
}

void KSI::drawIconMirror(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &st, const Color &sb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &st, &sb, &bg}, [&](Context &art, double s) {
        // Backs the waves with a one unit margin: its point is one unit left of their centre (2.5,
        // 16), and it reaches 1.5 + 11 = 12.5 where the outer wave ends at 2.5 + 8 + 1 = 11.5.
        cg::MutablePath wedge;
        KesArtAppendArc(wedge, P(1.5, 16), 11, 45, -45, true);
        wedge.lineTo(P(1.5, 16));
        wedge.closeSubpath();
        fillWith(art, *std::move(wedge).copy(), bg);
        fillWith(art, *KesArtRoundedRect(cg::Rect(13, 2, 18, 28), 3), bg);
        // The body clockwise; the home button, a move to (22, 6) and five curves the other way, a hole.
        cg::MutablePath button;
        button.moveTo(P(22, 6));
        // A sweep from 90 to 450 is kept as a full turn, five pieces of 72 degrees. The body goes
        // through clockwise() to wind against it; with equal directions the button would be filled
        // in.
        arcTo(button, P(22, 5), 1, 90, 450, false, 5);
        button.closeSubpath();
        raised(art, *secondaryGradient(st, sb), *joined({clockwise(*KesArtRoundedRect(cg::Rect(14, 3, 16, 26), 2)), std::move(button).copy()}), s);
        const KesArtColorPtr device = KesArtColor::colorWithRGBA(0.162, 0.162, 0.162, 1);
        // The screen leaves one unit of body at the sides and four above and below, clear of the
        // button's top at y = 6. The lighter shade is the first stop and so lies at the top.
        drawGradientFill(art, *primaryGradient(device->blended(0.3, *KesArtColor::white()), device), *rect(15, 7, 14, 18));
        art.save();
        art.beginTransparencyLayer();
        // The triangle's point is the common centre of the circles, so what remains of each is a
        // sector of about a right angle facing the device.
        art.clip(*polygon({P(16, 29), P(16, 2), P(2.5, 16)}));
        strokeWith(art, *KesArtOval(cg::Rect(-5.5, 8, 16, 16)), pt, 2);
        strokeWith(art, *KesArtOval(cg::Rect(-2, 11.5, 9, 9)), pt, 2);
        fillWith(art, *KesArtOval(cg::Rect(0.5, 14, 4, 4)), pt);
        art.endTransparencyLayer();
        art.restore();
    });
}

void KSI::drawIconExport(Context &c, const Color &pt, const Color &st, const Color &sb, const Color &bg)
{
    drawIconExport(c, icon, fit, pt, st, sb, bg);
}

void KSI::drawIconExport(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &st, const Color &sb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &st, &sb, &bg}, [&](Context &art, double s) {
        const cg::PathRef arrow = polygon(exportArrow);
        // Half of the 2 wide stroke falls outside the arrow and stays as a one unit rim once the
        // arrow is painted. Round joins keep the tip from growing a long mitre.
        strokeWith(art, *arrow, bg, 2, cg::LineCap::Butt, cg::LineJoin::Round);
        fillWith(art, *KesArtRoundedRect(cg::Rect(5, 2, 22, 20), 2), bg);
        const cg::PathRef tray = KesArtRoundedRect(cg::Rect(6, 3, 20, 18), 1);
        raised(art, *secondaryGradient(st, sb), *tray, s);
        // A copy of the arrow 20 higher, outside the clip, casts the shadow
        // that falls 21 lower, one unit under the arrow, into the tray only.
        art.save();
        art.beginTransparencyLayer();
        art.clip(*tray);
        art.save();
        static const KesArtShadowPtr cast = KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.69), cg::Size(0, -21), 1.5);
        cast->set(art, s);
        // The lowest edge, y = 33, is above the tray's top at 3 + 18 = 21, so the clip hides the
        // shape itself. At scale 1 its foot casts to 33 - 21 = 12, one below the real foot at 13.
        fillWith(art, *polygon({P(20.5, 46), P(19, 44.5), P(17, 33), P(15, 33), P(13, 44.5), P(11.5, 46), P(16, 50.5)}), pt);
        art.restore();
        art.endTransparencyLayer();
        art.restore();
        // Comes after the restore, so neither the tray's clip nor the cast shadow applies and the
        // head can rise above the tray.
        fillWith(art, *arrow, pt);
        highlight(art, *arrow, s);
    });
}

void KSI::drawIconFeedback(Context &c, const Color &pt, const Color &pb, const Color &bg) { drawIconFeedback(c, icon, fit, pt, pb, bg); }

void KSI::drawIconFeedback(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &bg}, [&](Context &art, double s) {
        // This plate shows through the mark cut out of the bubble. It spans x 13 to 19 and y 7 to
        // 25, enough to lie behind the whole mark (14.15 to 17.85, 8.5 to 23.5).
        fillWith(art, *rect(13, 7, 6, 18), bg);
        const cg::PathRef bubble = feedbackBubble();
        strokeWith(art, *bubble, bg, 2);
        raised(art, *primaryGradient(pt, pb), *joined({exclamationMark(), bubble}), s);
    });
}

void KSI::drawIconHistory(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    drawIconHistory(c, icon, fit, pt, pb, st, sb, bg);
}

void KSI::drawIconHistory(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st, const Color &sb,
                          const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &st, &sb, &bg}, [&](Context &art, double s) {
        const cg::PathRef ring = historyRing(), face = historyFace();
        const KesArtGradientPtr secondary = secondaryGradient(st, sb);
        drawGradientFill(art, *secondary, *ring);
        strokeWith(art, *ring, bg, 2);
        // Radius 9 under a face of radius 8: it leaves a one unit rim and is what shows through
        // the hands.
        fillWith(art, *KesArtOval(cg::Rect(7, 7, 18, 18)), bg);
        // The ramp runs on past the face's foot at y = 8 down to 4.04, so the face gets only about
        // 16 / 19.96, or 80 percent, of the way to pb.
        linearGradient(art, *primaryGradient(pt, pb), *face, P(16, 24), P(15.93, 4.04));
        highlight(art, *face, s);
        // Again over the backplate's stroke, which would otherwise darken the ring's inner half.
        drawGradientFill(art, *secondary, *ring);
    });
}

KesArtImagePtr KSI::imageOfIconHistory(const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    // Capturing by value copies the colour pointers, so the painter kept by the image does not
    // refer back to the caller's arguments.
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconHistory(c, pt, pb, st, sb, bg); });
}

void KSI::drawIconLayers(Context &c, const Color &pt, const Color &pb, const Color &bg) { drawIconLayers(c, icon, fit, pt, pb, bg); }

void KSI::drawIconLayers(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &bg}, [&](Context &art, double s) {
        fillWith(art, *polygon({P(16, 29.17), P(29.91, 20.62), P(26.16, 18.31), P(29.91, 16), P(26.16, 13.69), P(29.91, 11.38), P(16, 2.83),
                                P(2.09, 11.38), P(5.84, 13.69), P(2.09, 16), P(5.84, 18.31), P(2.09, 20.62)}),
                 bg);
        const KesArtGradientPtr g = primaryGradient(pt, pb);
        // Lowest tile first, each 4.62 above the last, so the upper two cast their shadows on the
        // tile below. The ramps differ: the lowest tile ends at full pb at y = 4, while the top
        // one, at its foot 13.23, is only 14.77 / 45.83, about a third, of the way there.
        layersTile(art, *g, {P(4, 11.38), P(16, 4), P(28, 11.38), P(16, 18.77)}, P(15.85, 28.01), P(16, 4), false, s);
        layersTile(art, *g, {P(4, 16), P(16, 8.62), P(28, 16), P(16, 23.38)}, P(16.18, 31.54), P(16.09, 4.19), true, s);
        layersTile(art, *g, {P(4, 20.62), P(16, 13.23), P(28, 20.62), P(16, 28)}, P(16, 28), P(15.57, -17.83), true, s);
    });
}

KesArtImagePtr KSI::imageOfIconLayers(const Color &pt, const Color &pb, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconLayers(c, pt, pb, bg); });
}

void KSI::drawIconSimulator(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    drawIconSimulator(c, icon, fit, pt, pb, st, sb, bg);
}

void KSI::drawIconSimulator(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st,
                            const Color &sb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &st, &sb, &bg}, [&](Context &art, double s) {
        const P o(16, 16);
        fillWith(art, *polygon({P(12, 8.73), P(12, 23.27), P(23.94, 16)}), bg);
        // Opposite directions leave a band from radius 10 to 14, one unit beyond the ring's 11 to
        // 13 on either side.
        fillWith(art, *joined({circle(o, 10), clockwiseCircle(o, 14)}), bg);
        raised(art, *primaryGradient(pt, pb), *polygon({P(22, 16), P(13, 10.5), P(13, 21.5)}), s);
        // One closed subpath: out round radius 13, across to 27, back round radius 11 the other
        // way. The two edges along y = 16 coincide and run in opposite directions, so they enclose
        // nothing.
        cg::MutablePath ring;
        ring.moveTo(P(29, 16));
        KesArtAppendArc(ring, o, 13, 0, -360, true);
        ring.lineTo(P(27, 16));
        KesArtAppendArc(ring, o, 11, 0, 360);
        ring.lineTo(P(29, 16));
        ring.closeSubpath();
        raised(art, *secondaryGradient(st, sb), *std::move(ring).copy(), s);
    });
}

KesArtImagePtr KSI::imageOfIconSimulator(const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconSimulator(c, pt, pb, st, sb, bg); });
}

void KSI::drawIconHandoff(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &bg)
{
    designForm(c, {&pt, &pb, &st, &bg}, [&](Context &art, double s) {
        fillWith(art, *polygon({P(20.6, 29), P(27, 22.5), P(27, 3), P(5, 3), P(5, 29)}), bg);
        // Both chevrons run counter-clockwise and the page clockwise, so the chevrons are cut out
        // and show the backplate. Listing a chevron's points in reverse would fill it in.
        const cg::PathRef page = joined({polygon({P(18.21, 17.21), P(16.79, 15.79), P(19.06, 13.48), P(16.79, 11.21), P(18.21, 9.79), P(21.91, 13.5)}),
                                         polygon({P(13.79, 17.21), P(10.09, 13.5), P(13.79, 9.79), P(15.21, 11.21), P(12.89, 13.48), P(15.21, 15.79)}),
                                         polygon({P(20, 28), P(26, 22), P(26, 4), P(6, 4), P(6, 28)})});
        raised(art, *primaryGradient(pt, pb), *page, s);
        // The flap shares the page's cut edge from (20, 28) to (26, 22) and lies inside it, so its
        // shadow falls on the page.
        const cg::PathRef fold = polygon({P(20, 22), P(26, 22), P(20, 28)});
        art.save();
        sheetShadow().set(art, s);
        fillWith(art, *fold, st);
        highlight(art, *fold, s);
        art.restore();
    });
}

void KSI::drawCloud(Context &c, const Color &bg, const Color &top, const Color &bottom) { drawCloud(c, icon, fit, bg, top, bottom); }

void KSI::drawCloud(Context &c, const Frame &frame, long resizing, const Color &bg, const Color &top, const Color &bottom)
{
    frameForm(c, icon, frame, resizing, {&bg, &top, &bottom}, [&](Context &art, double) {
        // Blending needs both colours; with either one null the middle stop falls back to top.
        const KesArtColorPtr middle = top && bottom ? top->blended(0.5, *bottom) : top;
        const KesArtGradientPtr g = gradientWithStops({{top, 0}, {middle, 0.44}, {bottom, 0.87}});
        const cg::PathRef silhouette = cloudSilhouette();
        // Fills the places between the ovals. The inner half of the stroke then covers the fill's
        // edge, and the ovals and the strip at the end paint over that half again.
        fillWith(art, *silhouette, bottom);
        strokeWith(art, *silhouette, bg, 2);
        linearGradient(art, *g, *KesArtOval(cg::Rect(20, 6, 11, 11)), P(31.39, 19.44), P(21.7, 5.9));
        drawGradientFill(art, *g, *KesArtOval(cg::Rect(4, 13, 10, 10)));
        linearGradient(art, *g, *KesArtOval(cg::Rect(10, 9, 17, 17)), P(18.78, 23.97), P(16.54, 8.8));
        linearGradient(art, *g, *KesArtOval(cg::Rect(1, 6, 12, 12)), P(2.75, 21.03), P(8.88, 6.84));
        // The flat base between the two lower puffs, where the stroke's inner half would otherwise
        // still show from y = 6 to 7.
        fillWith(art, *rect(7, 6, 18, 1), bottom);
    });
}

void KSI::drawIconZoomOut(Context &c, const Color &bg)
{
    designForm(c, {&bg}, [&](Context &art, double) {
        // y0 and y1 must be 16 - r and 16 + r, where the arcs end, or the long sides slant: 16 -
        // 12 = 4 and 16 + 12 = 28. The end at x1 is left square.
        const auto capsule = [](double r, double y0, double y1, double x1) {
            cg::MutablePath p;
            KesArtAppendArc(p, P(22, 16), r, 180, 270);
            p.lineTo(P(x1, y0));
            p.lineTo(P(x1, y1));
            KesArtAppendArc(p, P(22, 16), r, 90, 180);
            p.closeSubpath();
            return std::move(p).copy();
        };
        fillWith(art, *capsule(12, 4, 28, 34), bg);
        fillWith(art, *capsule(11, 5, 27, 33), barGrey());
        fillWith(art, *rect(20, 15, 8, 2), iconWarmNeutralBottomColor());
    });
}

void KSI::drawIconZoomIn(Context &c, const Color &bg)
{
    designForm(c, {&bg}, [&](Context &art, double) {
        // The mirror of the zoom-out shape: square at x0 and round on the right, reaching 10 + 12
        // = 22. The heights follow the same 16 - r and 16 + r rule.
        const auto capsule = [](double r, double x0, double y0, double y1) {
            cg::MutablePath p;
            p.moveTo(P(x0, y0));
            KesArtAppendArc(p, P(10, 16), r, 270, 360);
            KesArtAppendArc(p, P(10, 16), r, 0, 90);
            p.lineTo(P(x0, y1));
            p.closeSubpath();
            return std::move(p).copy();
        };
        fillWith(art, *capsule(12, -2, 4, 28), bg);
        fillWith(art, *capsule(11, -1, 5, 27), barGrey());
        fillWith(art,
                 *polygon({P(9, 20), P(9, 17), P(12, 17), P(12, 15), P(9, 15), P(9, 12), P(7, 12), P(7, 15), P(4, 15), P(4, 17), P(7, 17),
                           P(7, 20)}),
                 iconWarmNeutralBottomColor());
    });
}

void KSI::drawIconZoomTo(Context &c, const Color &bg, const Title &title)
{
    designForm(c, {&bg}, [&](Context &art, double) {
        // The same heights as the two capsules, 4 to 28 and 5 to 27, so the bar runs level through
        // all three pieces.
        fillWith(art, *rect(0, 4, 44, 24), bg);
        fillWith(art, *rect(0, 5, 44, 22), barGrey());
        // A null or empty title leaves the bare bar, and the font is not looked up until there is
        // text to draw.
        if (!title || title->isEmpty()) return;
        static const ct::FontRef font = namedFont("AvenirNext-DemiBold", 12);
        drawTextStraight(art, title, font, utilityColorTop(), ct::TextAlignment::Center, cg::Rect(0, 8, 44, 19));
    });
}
