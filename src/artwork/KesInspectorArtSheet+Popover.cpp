// The frame of the value editors' popovers: a black rounded body with a
// one-point border, a faint accent glow around it and, when asked, an arrow
// on its lower edge pointing at the control that opened it (with the arrow
// the body also glows along the inside of its edge).

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesInspectorArtSheet.h"

using namespace kes::art;
using KIS = KesInspectorArtSheet;

namespace {

using P = cg::Point;

// Sides of the popover frame plus the arrow's x origin. The path builders add fixed insets to
// these, so the visible body is smaller than the frame: 10 in at left, right and top, 15 at the
// bottom.
struct Edges {
    double l, b, r, t, ax;
};

// Runs clockwise with y up, from the upper left corner back to it, with corners of radius 6. The
// lower edge is level only when b is 0, since the arrow's base stays at y = 15. Nothing clamps ax:
// the edge runs straight into the arrow without doubling back only while popoverX lies between l +
// 25 and r - 23.49.
cg::PathRef outerWithArrow(const Edges &e)
{
    const double l = e.l, b = e.b, r = e.r, t = e.t, ax = e.ax;
    cg::MutablePath p;
    p.moveTo(P(l + 10, t - 16));
    p.curveTo(P(l + 10, t - 12.69), P(l + 12.69, t - 10), P(l + 16, t - 10));
    p.lineTo(P(r - 16, t - 10));
    p.curveTo(P(r - 12.69, t - 10), P(r - 10, t - 12.69), P(r - 10, t - 16));
    p.lineTo(P(r - 10, b + 21));
    p.curveTo(P(r - 10, b + 17.69), P(r - 12.69, b + 15), P(r - 16, b + 15));
    // The arrow stands on y = 15 whatever the body's bottom.
    p.lineTo(P(ax + 17.49, 15));
    p.curveTo(P(ax + 16.94, 15), P(ax + 16.18, 14.68), P(ax + 15.79, 14.29));
    p.lineTo(P(ax + 10.91664, 9.42));
    p.curveTo(P(ax + 10.13422, 8.63), P(ax + 8.86654, 8.63), P(ax + 8.08336, 9.42));
    p.lineTo(P(ax + 3.56, 13.94));
    p.curveTo(P(ax + 2.98, 14.52), P(ax + 1.83, 15), P(ax + 1, 15));
    p.lineTo(P(l + 16, b + 15));
    p.curveTo(P(l + 12.69, b + 15), P(l + 10, b + 17.69), P(l + 10, b + 21));
    p.lineTo(P(l + 10, t - 16));
    p.closeSubpath();
    return std::move(p).copy();
}

// Follows the outer outline one unit further in (11, 11, 11 and 16), so filling it over the outer
// shape leaves a ring one unit wide as the border. The arrow's base rises to 16 with it. A change
// to an inset here or in outerWithArrow needs the same change in the other.
cg::PathRef innerWithArrow(const Edges &e)
{
    const double l = e.l, b = e.b, r = e.r, t = e.t, ax = e.ax;
    cg::MutablePath p;
    p.moveTo(P(ax + 4.12, 14.94));
    p.curveTo(P(ax + 3.54, 15.53), P(ax + 2.43, 16), P(ax + 1.6, 16));
    p.lineTo(P(l + 16.5, b + 16));
    p.curveTo(P(l + 12.74, b + 16), P(l + 11, b + 18.74), P(l + 11, b + 21.5));
    p.lineTo(P(l + 11, t - 16.5));
    p.curveTo(P(l + 11, t - 13.24), P(l + 13.24, t - 11), P(l + 16.5, t - 11));
    p.lineTo(P(r - 16.5, t - 11));
    p.curveTo(P(r - 13.24, t - 11), P(r - 11, t - 13.24), P(r - 11, t - 16.5));
    p.lineTo(P(r - 11, b + 21.5));
    p.curveTo(P(r - 11, b + 18.24), P(r - 13.24, b + 16), P(r - 16.5, b + 16));
    p.lineTo(P(ax + 17.58, 16));
    p.curveTo(P(ax + 16.74, 16), P(ax + 15.59, 15.52), P(ax + 15.01, 14.94));
    p.lineTo(P(ax + 10.27387, 10.21));
    p.curveTo(P(ax + 9.88285, 9.82), P(ax + 9.25243, 9.81), P(ax + 8.85799, 10.21));
    p.lineTo(P(ax + 4.12, 14.94));
    p.closeSubpath();
    return std::move(p).copy();
}

// Without the arrow the upper right corner stands one unit higher than the upper left.
cg::PathRef outerPlain(const Edges &e)
{
    const double l = e.l, b = e.b, r = e.r, t = e.t;
    cg::MutablePath p;
    p.moveTo(P(l + 10, t - 16));
    p.curveTo(P(l + 10, t - 12.69), P(l + 12.69, t - 10), P(l + 16, t - 10));
    p.lineTo(P(r - 16, t - 9));
    p.curveTo(P(r - 12.69, t - 9), P(r - 10, t - 11.69), P(r - 10, t - 15));
    p.lineTo(P(r - 10, b + 21));
    p.curveTo(P(r - 10, b + 17.69), P(r - 12.69, b + 15), P(r - 16, b + 15));
    p.lineTo(P(l + 16, b + 15));
    p.curveTo(P(l + 12.69, b + 15), P(l + 10, b + 17.69), P(l + 10, b + 21));
    p.lineTo(P(l + 10, t - 16));
    p.closeSubpath();
    return std::move(p).copy();
}

// Repeats the one-unit rise of the outer top edge so that the border keeps its width there. For a
// 210 × 210 frame the outer top runs from (16, 200) to (194, 201) and this one from (16.5, 199) to
// (193.5, 200).
cg::PathRef innerPlain(const Edges &e)
{
    const double l = e.l, b = e.b, r = e.r, t = e.t;
    cg::MutablePath p;
    p.moveTo(P(l + 16.5, b + 16));
    p.curveTo(P(l + 12.74, b + 16), P(l + 11, b + 18.74), P(l + 11, b + 21.5));
    p.lineTo(P(l + 11, t - 16.5));
    p.curveTo(P(l + 11, t - 13.24), P(l + 13.24, t - 11), P(l + 16.5, t - 11));
    p.lineTo(P(r - 16.5, t - 10));
    p.curveTo(P(r - 13.24, t - 10), P(r - 11, t - 12.24), P(r - 11, t - 15.5));
    p.lineTo(P(r - 11, b + 21.5));
    p.curveTo(P(r - 11, b + 18.24), P(r - 13.24, b + 16), P(r - 16.5, b + 16));
    p.lineTo(P(l + 16.5, b + 16));
    p.closeSubpath();
    return std::move(p).copy();
}

} // namespace

void KesInspectorArtSheetDrawings::drawPopover(KesArtContext &context, double popoverX, const cg::Rect &popoverFrame, bool arrowVisible)
{
    drawPopover(context, cg::Rect(0, 0, 210, 210), KesArtSheetResizingBehaviorAspectFit, popoverX, popoverFrame, arrowVisible);
}

// popoverX and popoverFrame are in the 210 × 210 design's coordinates, not the target frame's,
// because they are used inside the resized drawing.
void KesInspectorArtSheetDrawings::drawPopover(KesArtContext &context, const cg::Rect &frame, long resizing, double popoverX,
                                               const cg::Rect &popoverFrame, bool arrowVisible)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 210, 210), frame, resizing, [&](KesArtContext &art, double s) {
        const KesArtColorPtr body = KesArtColor::colorWithRGBA(0, 0, 0, 1);
        const KesArtColorPtr border = KesArtColor::colorWithRGBA(0.31, 0.4, 0.47, 1);
        const KesArtColorPtr &accent = KIS::accentColor();
        // The arrow's tip is centred on ax + 9.5, so popoverX = 105 gives ax = 95 and a tip at
        // 104.5.
        const Edges e{popoverFrame.origin.x, popoverFrame.origin.y, popoverFrame.origin.x + popoverFrame.size.width,
                      popoverFrame.origin.y + popoverFrame.size.height, popoverX - 10};
        if (arrowVisible) {
            art.save();
            // The shadow is set only around the border fill; the restore drops it before the body
            // is painted, which would otherwise cast a second one onto the border.
            KIS::popoverShadow()->set(art, s);
            fillWith(art, *outerWithArrow(e), border);
            art.restore();
            const cg::PathRef inner = innerWithArrow(e);
            fillWith(art, *inner, body);
            // The inner glow: the body's own shape, cut out of its blurred shadow, along the inside of the edge.
            const KesArtColorPtr glow = accent->withAlpha(accent->alpha() * 0.19);
            art.save();
            art.clipToRect(inner->boundingBox());
            art.clearShadow();
            // The alpha applies to the finished outer layer as a whole. Inside it, shadow and
            // shape are drawn opaque, so the cut-out works on full coverage and is dimmed once.
            art.setAlpha(glow->alpha());
            art.beginTransparencyLayer();
            art.setShadow(cg::Size(0, 0), 19 * s, glow->withAlpha(1));
            // Source-out keeps the shape only where the shadow beneath is not opaque. At a
            // straight edge the blurred shadow is about half opaque, so about half of the shape
            // remains, or 0.095 after the 0.19 alpha; deeper inside it fades to nothing.
            art.setBlendMode(cg::BlendMode::SourceOut);
            art.beginTransparencyLayer();
            fillWith(art, *inner, glow->withAlpha(1));
            art.endTransparencyLayer();
            art.endTransparencyLayer();
            art.restore();
        } else {
            const cg::PathRef outer = outerPlain(e);
            art.save();
            KIS::popoverShadow()->set(art, s);
            // The layer makes the gradient cast its shadow as one finished shape.
            art.beginTransparencyLayer();
            KesArtGradient::gradientWithColors(accent, border)->drawInPath(art, *outer, 90);
            art.endTransparencyLayer();
            art.restore();
            fillWith(art, *innerPlain(e), body);
        }
    });
}
