// The cursor sheet's palette, the plus badge and the drawing tools' cursors.

#include "artwork/KesArtSheetCursors.h"

#include "artwork/KesArtCanvasSteps.h"
#include "artwork/KesArtPaletteSheet.h"
#include "artwork/KesArtResizing.h"
#include "artwork/KesArtText.h"

#include <algorithm>
#include <cmath>

using namespace kes::art;
using P = cg::Point;
using R = cg::Rect;

namespace {

// Paints the editor's cursors as vector shapes in fixed design coordinates, with y growing
// upwards, and wraps each drawing in an image. A typical cursor is built back to front from shared
// helpers: a white silhouette that casts the shadow, a dark body about a point inside it, then the
// plus badge. The drawings may be requested in any order; the palette, the pen's dark grey and the
// finished images are kept and shared between calls. The macro at the end pairs each image getter
// with its drawing by name. The enumerators are palette positions, so their order must follow the
// additions in makePalette.
enum Index : std::size_t { clearWhiteIndex, entryCount };

KesArtPalette makePalette()
{
    KesArtPalette p;
    p.add("clearWhite", KesArtColor::colorWithRGBA(0.968, 0.968, 0.968, 0.1));
    return p;
}

// clearWhite() and paletteEntries() hand out references into this object, so it has to outlive
// their callers.
const KesArtPalette &palette() { return kesArtPaletteMadeOnce<makePalette>(); }

KesArtColorPtr grey(double value, double alpha = 1) { return KesArtColor::colorWithRGBA(value, value, value, alpha); }

// The zero offset lets the shadow spread evenly to all sides, so it forms a soft dark rim instead
// of suggesting a light direction.
KesArtShadowPtr cursorShadow() { return KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.65), cg::Size(0, 0), 2); }

// Fills the path white under the cursor shadow (offset and blur times the scale).
void fillWhiteShadowed(KesArtContext &context, const cg::Path &path, double shadowScale = 1)
{
    // The saved state confines the shadow to this one fill. Without the restore, the dark body and
    // the badge drawn afterwards would cast shadows too.
    context.save();
    cursorShadow()->set(context, shadowScale);
    fillWith(context, path, KesArtColor::white());
    context.restore();
}

// Both greys are opaque, so the body hides the white below it and leaves visible just the rim
// outside its own path.
void fillBody(KesArtContext &context, const cg::Path &path)
{
    KesArtGradient::gradientWithColors(grey(0.361), grey(0.092))->drawInPath(context, path, -90);
}

// The plus sign in the top-left corner of a 32-point cursor, clipped to its square.
void plusBadge(KesArtContext &context)
{
    context.save();
    // The clip is given in the cursor's coordinates and so must come before the translation: 32 -
    // 13 = 19 is the badge's lower edge. Set after it, the same rectangle would start at y = 38,
    // off the cursor.
    context.clipToRect(R(0, 19, 13, 13));
    context.translate(0, 19);
    KesArtSheetCursors::drawPlusSign(context, R(0, 0, 13, 13), long(KesArtSheetResizingBehaviorStretch));
    context.restore();
}

// The badge comes last so that it stays whole where the shape reaches into its square. The oval's
// bounds start at x = 11 and end at y = 21, for example, so they share the corner from (11, 19) to
// (13, 21) with the badge.
void shapeTool(KesArtContext &context, const cg::Path &outer, const cg::Path &inner)
{
    fillWhiteShadowed(context, outer);
    fillBody(context, inner);
    plusBadge(context);
}

// The capital A with its counter as a second, oppositely wound contour.
cg::PathRef letterA(std::initializer_list<P> outline, std::initializer_list<P> counter)
{
    // Both contours must sit in one path, because the hole comes from their windings cancelling:
    // the outlines passed in run clockwise and the counters anticlockwise. Reversing the points of
    // just one list would fill the hole under the non-zero rule.
    cg::MutablePath path;
    path.addLines(outline);
    path.closeSubpath();
    path.addLines(counter);
    path.closeSubpath();
    return std::move(path).copy();
}

// Shared by the nib and by the ring and plus of the other pen cursors, so that their darks match.
// The local static lives on after the call, which keeps the returned reference valid.
const KesArtColorPtr &penDark()
{
    static const KesArtColorPtr dark = grey(0.107);
    return dark;
}

// The fountain pen nib on its holder, its tip at (7.5, 27.5).
void pen(KesArtContext &context)
{
    const KesArtColorPtr &dark = penDark(), &white = KesArtColor::white();
    const KesArtColorPtr tint = KesArtColor::colorWithRGBA(0.878, 0.866, 0.866, 1);
    // The stops of both gradients mirror around 0.5, so the parts look rounded, and drawing them
    // at 0 instead of 180 degrees would give the same picture.
    const KesArtGradientPtr holder = KesArtGradient::gradientWithStops({{dark, 0}, {grey(0.408), 0.5}, {dark, 1}});
    const KesArtGradientPtr nib =
        KesArtGradient::gradientWithStops({{tint, 0}, {tint->blended(0.5, *white), 0.4}, {white, 0.5}, {white->blended(0.5, *tint), 0.6}, {tint, 1}});
    // Holder and nib are two contours of one path, so a single stroke gives them a common white
    // edge and one shadow.
    cg::MutablePath halo;
    halo.addLines({P(4.26, 15.5), P(10.8, 15.5), P(11.5, 14.8), P(11.5, 12.5), P(3.5, 12.5), P(3.5, 14.8)});
    halo.closeSubpath();
    halo.addLines({P(10.5, 16.5), P(11.5, 21.5), P(7.5, 27.5), P(3.53, 21.5), P(4.5, 16.5)});
    halo.closeSubpath();
    context.save();
    cursorShadow()->set(context);
    // The stroke reaches 1.5 points to either side of the path. The holder's contour is inset by
    // 0.5, which leaves 1 point of white outside it: the holder's left edge is at 3, the halo's at
    // 3.5 - 1.5 = 2. Holder and nib are painted afterwards and cover the inner part.
    strokeWith(context, *std::move(halo).copy(), white, 3);
    context.restore();
    holder->drawInPath(context, *polygon({P(4, 16), P(11, 16), P(12, 15), P(12, 12), P(3, 12), P(3, 15)}), 180);
    const cg::PathRef nibShape = polygon({P(4.5, 16.5), P(10.5, 16.5), P(11.5, 21.5), P(7.5, 27.5), P(3.5, 21.5)});
    nib->drawInPath(context, *nibShape, 180);
    strokeWith(context, *nibShape, dark, 1);
    strokeWith(context, *line(P(7.5, 19.5), P(7.5, 27.5)), dark, 1);
    // The hole ends up 2 points across: a circle 1 wide plus half the stroke's width on each side.
    // It lies at the upper end... of the slit's far side from the tip.
    const cg::PathRef hole = KesArtOval(R(7, 19, 1, 1));
    fillWith(context, *hole, dark);
    strokeWith(context, *hole, dark, 1);
}

void magnifier(KesArtContext &context)
{
    const KesArtColorPtr &white = KesArtColor::white(), &black = KesArtColor::black();
    context.save();
    // The layer isolates the multiply step below: it blends with the lens painted here, not with
    // whatever the context already held.
    context.beginTransparencyLayer();
    const cg::PathRef lens = KesArtOval(R(2.5, 18.5, 11, 11));
    fillWhiteShadowed(context, *lens);
    strokeWith(context, *lens, white, 3);
    // Drawn over the 3-point white stroke on the same oval, this leaves 1 point of white on both
    // sides of the black ring.
    strokeWith(context, *KesArtOval(R(2.5, 18.5, 11, 11)), black, 1);
    context.save();
    // Multiplying by white leaves painted colours unchanged but still paints white where the layer
    // is empty. The handle's white edge can therefore run into the lens, to (9.5, 22.5), without
    // cutting through the black ring; in normal mode it would cover it.
    context.setBlendMode(cg::BlendMode::Multiply);
    strokeWith(context, *line(P(16, 16), P(9.5, 22.5)), white, 4, cg::LineCap::Round);
    context.restore();
    // Stops just outside the ring: (12.3, 19.7) is about 6.1 from the lens centre (8, 24), and the
    // round cap of radius 1 closes the gap to the ring at 5.5.
    strokeWith(context, *line(P(16, 16), P(12.3, 19.7)), black, 2, cg::LineCap::Round);
    context.endTransparencyLayer();
    context.restore();
}

KesArtImagePtr cursorImage(cg::Size size, void (*draw)(KesArtContext &))
{
    // The closure holds the function pointer by value, so it stays valid however late the image
    // runs it. The rectangle passed in is ignored, so the drawing keeps its design coordinates.
    return KesArtImage::imageWithSize(size, false, [draw](KesArtContext &context, const R &) {
        draw(context);
        return true;
    });
}

} // namespace

const KesArtColorPtr &KesArtSheetCursors::clearWhite() { return palette()[clearWhiteIndex].color; }

const std::vector<KesArtPaletteEntry> &KesArtSheetCursors::paletteEntries()
{
    // Adding an enumerator stops the build here, as a reminder that callers see the palette's size
    // and order.
    static_assert(entryCount == 1, "the cursor palette has one colour");
    return palette().entries();
}

void KesArtSheetCursors::drawPlusSign(KesArtContext &context) { drawPlusSign(context, R(0, 0, 13, 13), 0); }

void KesArtSheetCursors::drawPlusSign(KesArtContext &context, const R &frame, long resizing)
{
    // Only the white cross casts a shadow, so only it needs the shadow scale. Its arms are 3 wide
    // and span 2 to 11, the black ones are 1 wide and span 3 to 10, which leaves a white rim of 1
    // all round.
    KesArtDrawResizable(context, R(0, 0, 13, 13), frame, resizing, [](KesArtContext &art, double shadowScale) {
        fillWhiteShadowed(art,
                          *polygon({P(8, 8), P(11, 8), P(11, 5), P(8, 5), P(8, 2), P(5, 2), P(5, 5), P(2, 5), P(2, 8), P(5, 8), P(5, 11),
                                    P(8, 11)}),
                          shadowScale);
        fillWith(art,
                 *polygon({P(7, 7), P(10, 7), P(10, 6), P(7, 6), P(7, 3), P(6, 3), P(6, 6), P(3, 6), P(3, 7), P(6, 7), P(6, 10), P(7, 10)}),
                 KesArtColor::black());
    });
}

void KesArtSheetCursors::drawCursorRectangle(KesArtContext &context)
{
    shapeTool(context, *KesArtRoundedRect(R(12, 4, 16, 16), 2.5), *KesArtRoundedRect(R(13, 5, 14, 14), 2));
}

void KesArtSheetCursors::drawCursorOval(KesArtContext &context)
{
    shapeTool(context, *KesArtOval(R(11, 4, 17, 17)), *KesArtOval(R(12, 5, 15, 15)));
}

void KesArtSheetCursors::drawCursorPolygon(KesArtContext &context)
{
    // A corner has to move further than an edge to keep the rim even: the bottom edge rises by
    // 1.05, while the apex comes down by 1.53. Changing one outline means working out the other
    // again.
    shapeTool(context, *polygon({P(13.25, 4.5), P(23.75, 4.5), P(27.5, 14.85), P(18.5, 21.5), P(9.5, 14.85)}),
              *polygon({P(14.06, 5.55), P(22.87, 5.55), P(26.11, 14.42), P(18.5, 19.97), P(11.03, 14.39)}));
}

void KesArtSheetCursors::drawCursorStar(KesArtContext &context)
{
    // The sharper the corner, the larger its inset: the top tip drops from 22.5 to 20.5, the notch
    // at the bottom rises only from 5.98 to 7.13.
    shapeTool(context,
              *polygon({P(8.5, 15.07), P(14.33, 16.72), P(18.5, 22.5), P(22.67, 16.72), P(28.5, 15.07), P(24, 10.11), P(24, 3.5), P(18.5, 5.98),
                        P(13, 3.5), P(13, 10.11)}),
              *polygon({P(10.5, 14.63), P(15.17, 15.93), P(18.5, 20.5), P(21.83, 15.93), P(26.5, 14.63), P(23, 10.72), P(23.02, 5.18),
                        P(18.52, 7.13), P(14.02, 5.18), P(14, 10.72)}));
}

void KesArtSheetCursors::drawCursorType(KesArtContext &context)
{
    // The inner letter has the larger counter, 15.4 to 20.46 wide against 16.76 to 19.14, so the
    // white rim also shows inside the hole.
    shapeTool(context,
              *letterA({P(16.19, 23), P(19.91, 23), P(28, 4), P(22.12, 4), P(20.63, 7.55), P(15.21, 7.55), P(13.83, 4), P(7.97, 4)},
                       {P(18, 15.51), P(16.76, 12.16), P(19.14, 12.15)}),
              *letterA({P(17, 22), P(19, 22), P(26.3, 5), P(22.99, 5), P(21.47, 8.73), P(14.41, 8.73), P(12.94, 5), P(9.7, 5)},
                       {P(20.46, 11.21), P(18, 17.83), P(15.4, 11.21)}));
}

void KesArtSheetCursors::drawCursorScroll(KesArtContext &context)
{
    fillWhiteShadowed(context, *KesArtRectangle(R(12, 3, 15, 18)));
    fillBody(context, *KesArtRectangle(R(13, 4, 13, 16)));
    plusBadge(context);
    // Painted after the body, which would otherwise hide it. The radius of 1 is half the bar's
    // width, so its ends are half circles.
    fillWith(context, *KesArtRoundedRect(R(22, 10, 2, 8), 1), KesArtColor::white());
}

void KesArtSheetCursors::drawCursorBezier(KesArtContext &context) { pen(context); }

void KesArtSheetCursors::drawCursorBezierClose(KesArtContext &context)
{
    pen(context);
    const cg::PathRef ring = KesArtOval(R(16, 7, 11, 11));
    // The dark stroke is half as wide as this one and follows the same circle, so 1 point of white
    // remains inside and outside the ring.
    strokeWith(context, *ring, KesArtColor::white(), 4);
    strokeWith(context, *ring, penDark(), 2);
}

void KesArtSheetCursors::drawCursorBezierAdd(KesArtContext &context)
{
    pen(context);
    fillWhiteShadowed(context, *polygon({P(24, 15), P(28, 15), P(28, 11), P(24, 11), P(24, 7), P(20, 7), P(20, 11), P(16, 11), P(16, 15),
                                         P(20, 15), P(20, 19), P(24, 19)}));
    fillWith(context,
             *polygon({P(23, 14), P(27, 14), P(27, 12), P(23, 12), P(23, 8), P(21, 8), P(21, 12), P(17, 12), P(17, 14), P(21, 14), P(21, 18),
                       P(23, 18)}),
             penDark());
}

void KesArtSheetCursors::drawCursorScene(KesArtContext &context)
{
    const KesArtColorPtr white = KesArtColor::colorWithRGBA(1, 1, 1, 1), pale = grey(0.935);
    const KesArtColorPtr sceneBlue = KesArtColor::colorWithRGBA(0.085, 0.76, 1, 1);
    const KesArtGradientPtr page = KesArtGradient::gradientWithStops({{white, 0}, {white->blended(0.5, *pale), 0.43}, {pale, 1}});
    // The blue card, one point wider than the page on every side.
    context.save();
    // After the move and the quarter turn, a point (a, b) lands on (22 + b, 12 - a). So (10, -8)
    // becomes (14, 2) and (-5.5, 8) becomes (30, 17.5), which puts the card at 14 to 30 by 2 to
    // 22.
    context.translate(22, 12);
    context.rotate(-M_PI / 2);
    context.save();
    cursorShadow()->set(context);
    fillWith(context, *polygon({P(10, -8), P(-10, -8), P(-10, 3.5), P(-5.5, 8), P(10, 8)}), sceneBlue);
    context.restore();
    context.restore();
    // The page with its folded corner.
    context.save();
    context.beginTransparencyLayer();
    const cg::PathRef outline = polygon({P(15, 3), P(15, 21), P(25, 21), P(29, 17), P(29, 3)});
    // The clip stays in force for the fold as well, so the fold's shadow falls on the page and not
    // on the blue card around it.
    context.clip(*outline);
    page->drawInPath(context, *outline, -90);
    context.save();
    context.translate(25, 21);
    context.rotate(-M_PI / 2);
    context.setShadow(cg::Size(0, 0), 2, KesArtColor::black());
    // The turned triangle lands on (29, 17), (25, 17) and (25, 21), so its long side matches the
    // page's cut corner exactly. Moving that corner in the outline means moving the translation
    // too.
    fillWith(context, *polygon({P(4, 4), P(4, 0), P(0, 0)}), white);
    context.restore();
    context.endTransparencyLayer();
    context.restore();
    plusBadge(context);
    // Marks the centre of the badge's black cross: its middle square starts at (6, 6), and 19 + 6
    // = 25.
    fillWith(context, *KesArtRectangle(R(6, 25, 1, 1)), KesArtColor::grayColor());
}

void KesArtSheetCursors::drawCursorSymbol(KesArtContext &context)
{
    plusBadge(context);
    // U+267B with the text-style variation selector: the system's text face, not the colour font.
    const ct::AttributedString symbol =
        KesArtAttributedText(QString::fromUtf8("\u267B\uFE0E"), ct::SystemFontOfSize(25), KesArtColor::black(), ct::TextAlignment::Center);
    // The 25-point line is taller than its 24-point box; laid out from the box's top it runs
    // over the bottom instead of being left out as a line that does not fit.
    const R box(6, 1, 26, 24);
    // The larger height wins and the rectangle hangs from the box's top at y = 25: a measured
    // height of 30 would make it run from -5 to 25, while a shorter text keeps the box's 24.
    const double h = std::max(box.size.height, ct::AttributedStringBoundingSize(symbol, box.size.width).height);
    context.drawText(symbol, R(box.minX(), box.maxY() - h, box.size.width, h), box);
}

void KesArtSheetCursors::drawCursorZoomIn(KesArtContext &context)
{
    magnifier(context);
    // The cross is centred on (8, 24), the centre of the lens, as is the bar of the zoom-out
    // cursor; moving the lens means moving both.
    fillWith(context,
             *polygon({P(9, 25), P(11, 25), P(11, 23), P(9, 23), P(9, 21), P(7, 21), P(7, 23), P(5, 23), P(5, 25), P(7, 25), P(7, 27), P(9, 27)}),
             KesArtColor::black());
}

void KesArtSheetCursors::drawCursorZoomOut(KesArtContext &context)
{
    magnifier(context);
    fillWith(context, *KesArtRectangle(R(5, 23, 6, 2)), KesArtColor::black());
}

void KesArtSheetCursors::drawCursorIBeamWhite(KesArtContext &context)
{
    // The I-beam's silhouette: serifs flaring from the stem at top and bottom,
    // dipping to 8.5 in the middle of each end, and a crossbar step half-way.
    cg::MutablePath body;
    // The outline is symmetrical about x = 8.5, so each point at x has a partner at 17 - x, such
    // as 10.8 and 6.2. An edit on one side needs its mirror on the other.
    body.moveTo(P(4, 22));
    body.curveTo(P(5.8, 22), P(7.4, 21.6), P(8.5, 20.5));
    body.curveTo(P(9.6, 21.6), P(11.2, 22), P(13, 22));
    body.lineTo(P(13, 20.5));
    body.curveTo(P(12, 20.5), P(11.3, 20.1), P(10.8, 19.4));
    body.curveTo(P(10.3, 18.8), P(10, 18.2), P(10, 17.5));
    body.lineTo(P(10, 14));
    body.lineTo(P(11, 14));
    body.lineTo(P(11, 10));
    body.lineTo(P(10, 10));
    body.lineTo(P(10, 7.5));
    body.curveTo(P(10, 5.8), P(11.3, 4.5), P(13, 4.5));
    body.lineTo(P(13, 3));
    body.curveTo(P(11.2, 3), P(9.6, 3.4), P(8.5, 4.5));
    body.curveTo(P(7.4, 3.4), P(5.8, 3), P(4, 3));
    body.lineTo(P(4, 4.5));
    body.curveTo(P(5.7, 4.5), P(7, 5.8), P(7, 7.5));
    body.lineTo(P(7, 10));
    body.lineTo(P(6, 10));
    body.lineTo(P(6, 14));
    body.lineTo(P(7, 14));
    body.lineTo(P(7, 17.5));
    body.curveTo(P(7, 18.2), P(6.7, 18.8), P(6.2, 19.4));
    body.curveTo(P(5.7, 20.1), P(5, 20.5), P(4, 20.5));
    body.closeSubpath();
    fillWith(context, *std::move(body).copy(), KesArtColor::colorWithRGBA(0, 0, 0, 0.709));
    // The white stem covers x from 8 to 9 afterwards, so this block shows as one grey point on
    // either side of it.
    fillWith(context, *KesArtRectangle(R(7, 11, 3, 2)), KesArtColor::lightGrayColor());
    const auto serif = [](P from, P c1, P c2, P to) {
        cg::MutablePath path;
        path.moveTo(from);
        path.curveTo(c1, c2, to);
        return std::move(path).copy();
    };
    const KesArtColorPtr &white = KesArtColor::white();
    // Square caps add half the line width at both ends, so the stem covers y from 6 to 19 and
    // overlaps the starts of the four serif curves.
    strokeWith(context, *line(P(8.5, 18.5), P(8.5, 6.5)), white, 1, cg::LineCap::Square);
    strokeWith(context, *serif(P(8, 18.5), P(8, 19.5), P(6.5, 20.5), P(5.5, 20.5)), white, 1, cg::LineCap::Square);
    strokeWith(context, *serif(P(9, 18.5), P(9, 19.5), P(10.5, 20.5), P(11.5, 20.5)), white, 1, cg::LineCap::Square);
    strokeWith(context, *serif(P(8, 6.5), P(8, 5.5), P(6.5, 4.5), P(5.5, 4.5)), white, 1, cg::LineCap::Square);
    strokeWith(context, *serif(P(9, 6.5), P(9, 5.5), P(10.5, 4.5), P(11.5, 4.5)), white, 1, cg::LineCap::Square);
}

// Each image is made on its first request (the language's once-guard for
// local statics) and answered ever after.
#define KES_ART_CURSOR_IMAGE(name, w, h)                                                                                 \
    KesArtImagePtr KesArtSheetCursors::imageOf##name()                                                                   \
    {                                                                                                                    \
        static const KesArtImagePtr made = cursorImage(cg::Size(w, h), &KesArtSheetCursors::draw##name);                 \
        return made;                                                                                                     \
    }
// Each getter returns the same shared image on every call, so callers must not alter it. The sizes
// belong to the coordinates used above: the badge ends at y = 32 and touches the top edge only in
// an image 32 high.
KES_ART_CURSOR_IMAGE(CursorRectangle, 32, 32)
KES_ART_CURSOR_IMAGE(CursorOval, 32, 32)
KES_ART_CURSOR_IMAGE(CursorPolygon, 32, 32)
KES_ART_CURSOR_IMAGE(CursorStar, 32, 32)
KES_ART_CURSOR_IMAGE(CursorType, 32, 32)
KES_ART_CURSOR_IMAGE(CursorBezier, 32, 32)
KES_ART_CURSOR_IMAGE(CursorBezierClose, 32, 32)
KES_ART_CURSOR_IMAGE(CursorBezierAdd, 32, 32)
KES_ART_CURSOR_IMAGE(CursorScene, 34, 32)
KES_ART_CURSOR_IMAGE(CursorSymbol, 32, 32)
KES_ART_CURSOR_IMAGE(CursorScroll, 32, 32)
KES_ART_CURSOR_IMAGE(CursorZoomIn, 32, 32)
KES_ART_CURSOR_IMAGE(CursorZoomOut, 32, 32)
KES_ART_CURSOR_IMAGE(CursorIBeamWhite, 17, 25)
#undef KES_ART_CURSOR_IMAGE
