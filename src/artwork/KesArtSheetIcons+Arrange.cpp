// The arranging commands' icons: the align pull-down, the six align and two
// distribute icons with their guides, the two flips and the two ordering
// icons.

#include "artwork/KesArtSheetIconsSteps.h"

#include <cmath>

using namespace kes::art;
using namespace kes::icons;
using KSI = KesArtSheetIcons;
using P = cg::Point;

namespace {
// The drawing bounds that frameForm is given for the 32 × 32 icons. The overloads without a frame
// pass it as the target frame too, so design and target are then the same rectangle.
const cg::Rect icon(0, 0, 32, 32);
constexpr long fit = KesArtSheetResizingBehaviorAspectFit;

// A bar or square: its backplate rounded at r, the bar inset by 1 rounded at r − 1, raised.
void bar(KesArtContext &art, const cg::Rect &backplate, double r, const KesArtGradient &gradient, const Color &bg, double s)
{
    // The backplate has to come first: the bar then covers its middle and leaves a rim of bg 1
    // wide. Taking 1 off the radius as well keeps the corners concentric, so the rim has the same
    // width round them. A 12 × 10 backplate with r 2 gets a 10 × 8 bar with radius 1; r must stay
    // above 1 for the bar to be rounded at all.
    fillWith(art, *KesArtRoundedRect(backplate, r), bg);
    raised(art, gradient, *KesArtRoundedRect(backplate.insetBy(1, 1), r - 1), s);
}

// The guide's two ends and the two bars. The rectangles are the backplates, not the coloured bars:
// bar() insets them by 1, so a shortBar of (5, 17, 12, 10) shows its colour in (6, 18, 10, 8).
struct Align {
    P from, to;
    cg::Rect shortBar, longBar;
};

void alignIcon(KesArtContext &c, const cg::Rect &frame, long resizing, const Color &pt, const Color &pb, const Color &bg,
               const Align &a)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &bg}, [&](KesArtContext &art, double s) {
        // The guide first, so it passes under both bars.
        strokeWith(art, *line(a.from, a.to), KSI::guideColor(), 1);
        const KesArtGradientPtr g = KSI::primaryGradient(pt, pb);
        bar(art, a.shortBar, 2, *g, bg, s);
        bar(art, a.longBar, 2, *g, bg, s);
    });
}

// The guides sit on half coordinates so that a stroke 1 wide fills whole units: x 2.5 covers 2 to
// 3. Both backplates start at x 5, which leaves 2 free beside the guide.
const Align alignLeft{P(2.5, 29), P(2.5, 2), cg::Rect(5, 17, 12, 10), cg::Rect(5, 5, 21, 10)};
// Both bars are centred on the guide: 10 + 11 / 2 and 5 + 21 / 2 are both 15.5. That is why the
// short bar is 11 wide here and 12 in the left and right icons; an even width would put its centre
// off the half coordinate.
const Align alignHorizontalCenter{P(15.5, 29), P(15.5, 2), cg::Rect(10, 17, 11, 10), cg::Rect(5, 5, 21, 10)};
// The shared edge is the right one: 15 + 12 and 6 + 21 both give 27, again 2 away from the guide's
// stroke, which covers 29 to 30.
const Align alignRight{P(29.5, 29), P(29.5, 2), cg::Rect(15, 4, 12, 10), cg::Rect(6, 16, 21, 10)};
// y grows upwards, so the top edge is origin plus height: 14 + 12 and 5 + 21 both give 26, below
// the guide at 28.5.
const Align alignTop{P(2, 28.5), P(30, 28.5), cg::Rect(17, 14, 10, 12), cg::Rect(5, 5, 10, 21)};
// The same centring as in the horizontal icon, on y: 10 + 11 / 2 and 5 + 21 / 2 are both 15.5.
const Align alignVerticalCenter{P(30, 15.5), P(2, 15.5), cg::Rect(17, 10, 10, 11), cg::Rect(5, 5, 10, 21)};
const Align alignBottom{P(2, 2.5), P(30, 2.5), cg::Rect(17, 5, 10, 12), cg::Rect(5, 5, 10, 21)};

void distributeIcon(KesArtContext &c, const cg::Rect &frame, long resizing, const Color &pt, const Color &pb, const Color &bg,
                    bool horizontally)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &bg}, [&](KesArtContext &art, double s) {
        // The guides run through the squares' centres, so these numbers belong with the origins
        // further down plus half of 7: 3, 12 and 21 give 6.5, 15.5 and 24.5, while 4, 13 and 22
        // give 7.5, 16.5 and 25.5. Change one set and the other has to follow.
        const double at[3] = {24.5, 15.5, 6.5}, across[3] = {7.5, 16.5, 25.5};
        for (int i = 0; i < 3; ++i) {
            const cg::PathRef guide = horizontally ? line(P(at[i], 2.5), P(at[i], 29.5)) : line(P(2.5, across[i]), P(29.5, across[i]));
            // A square cap adds half the stroke's width at each end, so a guide from 2.5 to 29.5
            // reaches from 2 to 30. The guides are stroked before the squares, which then cover
            // their middles.
            strokeWith(art, *guide, KSI::guideColor(), 1, cg::LineCap::Square);
        }
        const KesArtGradientPtr g = KSI::primaryGradient(pt, pb);
        const P horizontal[3] = {P(3, 12), P(12, 12), P(21, 12)}, vertical[3] = {P(12, 22), P(12, 13), P(12, 4)};
        // Both arrays have three elements and so the same type, which lets the conditional yield
        // an array the loop can walk. With different lengths they would decay to pointers and this
        // would not compile.
        for (const P &o : horizontally ? horizontal : vertical) bar(art, cg::Rect(o.x, o.y, 7, 7), 2, *g, bg, s);
    });
}

// Two closed triangles as one path.
cg::PathRef triangles(std::initializer_list<P> first, std::initializer_list<P> second)
{
    return joined({polygon(first), polygon(second)});
}

// The three squares of the ordering icons on their shared backplate.
void orderingBackplate(KesArtContext &art, const Color &bg)
{
    // The outline is the union of three 19 × 19 squares, each 1 larger on every side than the 17 ×
    // 17 squares at (4, 12), (8, 8) and (12, 4). Filling it once keeps a translucent bg even where
    // three separate backplates would overlap and darken.
    fillWith(art, *polygon({P(3, 30), P(3, 11), P(7, 11), P(7, 7), P(11, 7), P(11, 3), P(30, 3), P(30, 22), P(26, 22), P(26, 26),
                            P(22, 26), P(22, 30)}),
             bg);
}
} // namespace

// Defines three members for one icon: the plain form at design size, the form mapped into a frame,
// and the image. The shape argument is pasted into the frame form and uses its parameter names (c,
// frame, resizing, pt, pb, bg), so renaming a parameter breaks the uses below. The image's closure
// captures the colours by value, so it doesn't depend on the caller's references.
#define KES_ART_ICONS_DEFINE_ALIGN(name, shape)                                                                          \
    void KSI::drawIcon##name(Context &c, const Color &pt, const Color &pb, const Color &bg)                              \
    {                                                                                                                    \
        drawIcon##name(c, icon, fit, pt, pb, bg);                                                                        \
    }                                                                                                                    \
    void KSI::drawIcon##name(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &bg) \
    {                                                                                                                    \
        shape;                                                                                                           \
    }                                                                                                                    \
    KesArtImagePtr KSI::imageOfIcon##name(const Color &pt, const Color &pb, const Color &bg)                             \
    {                                                                                                                    \
        return imageOf(cg::Size(32, 32), [=](Context &c) { drawIcon##name(c, pt, pb, bg); });                            \
    }

// Horizontal in a name refers to the axis along which the bars are placed, so those icons have
// upright guides. The commas inside each call don't split the macro argument, because they are
// within parentheses.
KES_ART_ICONS_DEFINE_ALIGN(AlignHorizontalLeft, alignIcon(c, frame, resizing, pt, pb, bg, alignLeft))
KES_ART_ICONS_DEFINE_ALIGN(AlignHorizontalCenter, alignIcon(c, frame, resizing, pt, pb, bg, alignHorizontalCenter))
KES_ART_ICONS_DEFINE_ALIGN(AlignHorizontalRight, alignIcon(c, frame, resizing, pt, pb, bg, alignRight))
KES_ART_ICONS_DEFINE_ALIGN(AlignVerticalTop, alignIcon(c, frame, resizing, pt, pb, bg, alignTop))
KES_ART_ICONS_DEFINE_ALIGN(AlignVerticalCenter, alignIcon(c, frame, resizing, pt, pb, bg, alignVerticalCenter))
KES_ART_ICONS_DEFINE_ALIGN(AlignVerticalBottom, alignIcon(c, frame, resizing, pt, pb, bg, alignBottom))
KES_ART_ICONS_DEFINE_ALIGN(AlignHorizontalDistribute, distributeIcon(c, frame, resizing, pt, pb, bg, true))
KES_ART_ICONS_DEFINE_ALIGN(AlignVerticalDistribute, distributeIcon(c, frame, resizing, pt, pb, bg, false))
#undef KES_ART_ICONS_DEFINE_ALIGN

void KSI::drawIconAlign(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    // The rectangle must equal the design bounds in the frame form below, or the plain form would
    // no longer draw at its design size.
    drawIconAlign(c, cg::Rect(0, 0, 40, 32), fit, pt, pb, st, sb, bg);
}

void KSI::drawIconAlign(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st, const Color &sb,
                        const Color &bg)
{
    frameForm(c, cg::Rect(0, 0, 40, 32), frame, resizing, {&pt, &pb, &st, &sb, &bg}, [&](Context &art, double s) {
        const cg::PathRef guide = line(P(7.5, 28), P(7.5, 4));
        // The same line twice: width 3 in bg, then width 1 in st, which leaves a rim of 1 on both
        // sides. The round caps reach 1.5 and 0.5 past the ends, so the rim is 1 there too.
        strokeWith(art, *guide, bg, 3, cg::LineCap::Round);
        strokeWith(art, *guide, st, 1, cg::LineCap::Round);
        fillWith(art, *polygon({P(33, 4), P(36.5, 0), P(40, 4)}), sb);
        const KesArtGradientPtr g = primaryGradient(pt, pb);
        // The bars are those of the align-left icon moved 5 to the right, with a radius of 3 for
        // the backplate and therefore 2 for the bar.
        bar(art, cg::Rect(10, 17, 12, 10), 3, *g, bg, s);
        bar(art, cg::Rect(10, 5, 21, 10), 3, *g, bg, s);
    });
}

void KSI::drawIconFlipVertical(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &bg)
{
    drawIconFlipVertical(c, icon, fit, pt, pb, st, bg);
}

void KSI::drawIconFlipVertical(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st,
                               const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &st, &bg}, [&](Context &art, double s) {
        const cg::PathRef axis = line(P(5, 16.5), P(28, 16.5));
        // The triangles mirror each other about the axis at y 16.5: the tips lie 3 away, at 13.5
        // and 19.5, and the bases 10.5 away, at 6 and 27.
        const cg::PathRef pair = triangles({P(16.5, 13.5), P(9, 6), P(24, 6)}, {P(16.5, 19.5), P(9, 27), P(24, 27)});
        strokeWith(art, *axis, bg, 3, cg::LineCap::Round, cg::LineJoin::Round);
        // Half of this stroke falls outside the triangles and forms their rim of 1; the inner half
        // is covered when the triangles are filled last.
        strokeWith(art, *pair, bg, 2, cg::LineCap::Butt, cg::LineJoin::Round);
        strokeWith(art, *axis, st, 1, cg::LineCap::Round);
        raised(art, *primaryGradient(pt, pb), *pair, s);
    });
}

KesArtImagePtr KSI::imageOfIconFlipVertical(const Color &pt, const Color &pb, const Color &st, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconFlipVertical(c, pt, pb, st, bg); });
}

void KSI::drawIconFlipHorizontal(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &bg)
{
    drawIconFlipHorizontal(c, icon, fit, pt, pb, st, bg);
}

void KSI::drawIconFlipHorizontal(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st,
                                 const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &st, &bg}, [&](Context &art, double s) {
        const cg::PathRef axis = line(P(16.5, 4), P(16.5, 28));
        strokeWith(art, *axis, bg, 3, cg::LineCap::Round, cg::LineJoin::Round);
        // The flip-vertical triangles turned a quarter about the middle: they
        // land under the filled triangles below.
        art.save();
        // Moving the origin before turning makes the turn happen about (16.5, 16.5), which is why
        // the points below are offsets from there. The tip (0, −3) turns to (3, 0) and lands on
        // (19.5, 16.5), the tip of the right-hand triangle.
        art.translate(16.5, 16.5);
        art.rotate(M_PI / 2);
        strokeWith(art, *triangles({P(0, -3), P(-7.5, -10.5), P(7.5, -10.5)}, {P(0, 3), P(-7.5, 10.5), P(7.5, 10.5)}), bg, 2,
                   cg::LineCap::Butt, cg::LineJoin::Round);
        // The axis and the filled triangles are given in design coordinates, so the turn has to be
        // undone before they are drawn.
        art.restore();
        strokeWith(art, *axis, st, 1, cg::LineCap::Round);
        raised(art, *primaryGradient(pt, pb), *triangles({P(13.5, 16.5), P(6, 24), P(6, 9)}, {P(19.5, 16.5), P(27, 24), P(27, 9)}), s);
    });
}

KesArtImagePtr KSI::imageOfIconFlipHorizontal(const Color &pt, const Color &pb, const Color &st, const Color &bg)
{
    return imageOf(cg::Size(32, 32), [=](Context &c) { drawIconFlipHorizontal(c, pt, pb, st, bg); });
}

void KSI::drawIconBringToFront(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &bg)
{
    drawIconBringToFront(c, icon, fit, pt, pb, st, sb, bg);
}

void KSI::drawIconBringToFront(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st,
                               const Color &sb, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &st, &sb, &bg}, [&](Context &art, double s) {
        orderingBackplate(art, bg);
        const KesArtGradientPtr secondary = secondaryGradient(st, sb);
        // Squares are painted from back to front, each 4 further left and 4 higher, and the last
        // one painted is in front. Here that is the primary square; the backmost one has nothing
        // behind it and gets no drop shadow.
        drawGradientFill(art, *secondary, *rect(12, 4, 17, 17));
        dropped(art, *secondary, *rect(8, 8, 17, 17), arrangeShadow(), s);
        dropped(art, *primaryGradient(pt, pb), *rect(4, 12, 17, 17), arrangeShadow(), s);
    });
}

void KSI::drawIconSendToBack(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &stroke,
                             const Color &bg)
{
    drawIconSendToBack(c, icon, fit, pt, pb, st, sb, stroke, bg);
}

void KSI::drawIconSendToBack(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st,
                             const Color &sb, const Color &stroke, const Color &bg)
{
    frameForm(c, icon, frame, resizing, {&pt, &pb, &st, &sb, &stroke, &bg}, [&](Context &art, double s) {
        orderingBackplate(art, bg);
        const KesArtGradientPtr secondary = secondaryGradient(st, sb);
        // The primary square is painted first here, so the two secondary ones cover it except for
        // an L-shaped strip 4 wide along its right and bottom sides.
        raised(art, *primaryGradient(pt, pb), *rect(12, 4, 17, 17), s);
        dropped(art, *secondary, *rect(8, 8, 17, 17), arrangeShadow(), s, false);
        dropped(art, *secondary, *rect(4, 12, 17, 17), arrangeShadow(), s);
    });
}
