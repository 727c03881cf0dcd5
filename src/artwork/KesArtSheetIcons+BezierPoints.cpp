// The bezier editing menu's pictograms: paths in thin black strokes, points
// as white knobs outlined in the caller's colour, removals and cuts in red.

#include "artwork/KesArtSheetIconsSteps.h"

#include <cmath>

using namespace kes::art;
using namespace kes::icons;
using KSI = KesArtSheetIcons;
using P = cg::Point;

namespace {
const cg::Size pictogram(31, 31);

const KesArtColorPtr &red()
{
    // Made on the first call and kept for the rest of the program, so the returned reference stays
    // valid.
    static const KesArtColorPtr color = KesArtColor::colorWithRGBA(1, 0, 0, 1);
    return color;
}

// x and y are the lower left corner, not the centre, which is 2.5 further on. The stroke straddles
// the oval's edge, so a knob is 7 across with 3 of white left inside; the fill goes first so that
// it can't cover the outline.
void knob(KesArtContext &art, double x, double y, const KesArtColorPtr &color)
{
    const cg::PathRef oval = KesArtOval(cg::Rect(x, y, 5, 5));
    fillWith(art, *oval, KesArtColor::white());
    strokeWith(art, *oval, color, 2);
}

// Two red bars turned about (15.5, 15.5), each in its own saved state.
void redCross(KesArtContext &art)
{
    // The angles are 135° and 45°. A bar 21.21 long is about 15 × √2, so each arm spans 15 in x
    // and y, from 8 to 23. Without the restore the second turn would add to the first.
    for (double angle : {2.356194490192345, 0.7853981633974483}) {
        art.save();
        art.translate(15.5, 15.5);
        art.rotate(angle);
        fillWith(art, *rect(-10.61, -0.5, 21.21, 1), red());
        art.restore();
    }
}

void dashedLine(KesArtContext &art, double width)
{
    // The line is 27 long, which is five dashes and four gaps of 3, so it starts and ends with a
    // dash and the third dash is centred on 15.5.
    strokeDashed(art, *line(P(2, 15.5), P(29, 15.5)), KesArtColor::black(), width, {3, 3});
}
} // namespace

void KSI::drawBezierIconDuplicatePoint(Context &c, const Color &pt)
{
    designForm(c, {&pt}, [&](Context &art, double) {
        // The right curve is the left one turned half round about (15.5, 15.5): each pair of
        // points adds up to 31 in x and in y, as 12.5 + 18.5 does. The two knobs, centred at y
        // 21.5 and 9.5, follow the same rule.
        cg::MutablePath left, right;
        left.moveTo(P(12.5, 18.5));
        left.curveTo(P(12.5, 18.5), P(11.12, 16.75), P(9, 16));
        left.curveTo(P(6.88, 15.25), P(4, 15.5), P(4, 15.5));
        right.moveTo(P(18.5, 12.5));
        right.curveTo(P(18.5, 12.5), P(19.88, 14.25), P(22, 15));
        right.curveTo(P(24.12, 15.75), P(27, 15.5), P(27, 15.5));
        strokeWith(art, *std::move(left).copy(), KesArtColor::black(), 0.8, cg::LineCap::Round, cg::LineJoin::Round);
        strokeWith(art, *std::move(right).copy(), KesArtColor::black(), 0.8, cg::LineCap::Round, cg::LineJoin::Round);
        knob(art, 13, 19, pt);
        knob(art, 13, 7, pt);
    });
}

void KSI::drawBezierIconRemovePoint(Context &c, const Color &pt)
{
    designForm(c, {&pt}, [&](Context &art, double) {
        // The cross lies under the line and the knob on top, so the point stays whole.
        redCross(art);
        dashedLine(art, 0.8);
        knob(art, 13, 13, pt);
    });
}

void KSI::drawBezierIconRoundPoint(Context &c, const Color &pt)
{
    designForm(c, {&pt}, [&](Context &art, double) {
        cg::MutablePath arch;
        arch.moveTo(P(3.5, 7.5));
        arch.curveTo(P(3.5, 12.59), P(7.03, 16.76), P(11.5, 18.5));
        // A second moveTo leaves the arch open from x 11.5 to 19.5, room for the knob, which is 7
        // across.
        arch.moveTo(P(19.5, 18.5));
        arch.curveTo(P(24.1, 16.82), P(27.5, 12.68), P(27.5, 7.5));
        strokeWith(art, *std::move(arch).copy(), KesArtColor::black(), 0.8, cg::LineCap::Round);
        knob(art, 13, 17, pt);
    });
}

void KSI::drawBezierIconSharpPoint(Context &c, const Color &pt)
{
    designForm(c, {&pt}, [&](Context &art, double) {
        strokeWith(art, *polylines({{P(3.5, 7.5), P(11.5, 15.5)}, {P(19.5, 15.5), P(27.5, 7.5)}}), KesArtColor::black(), 0.8,
                   cg::LineCap::Round);
        const cg::PathRef square = rect(13, 17, 5, 5);
        fillWith(art, *square, KesArtColor::white());
        strokeWith(art, *square, pt, 2);
    });
}

void KSI::drawBezierIconRemoveSegment(Context &c)
{
    // The line goes under the cross here, unlike in the remove-point icon, and is drawn at width
    // 1.
    dashedLine(c, 1);
    redCross(c);
}

void KSI::drawBezierIconSplitSegment(Context &c, const Color &pt)
{
    designForm(c, {&pt}, [&](Context &art, double) {
        for (double x : {0.0, 15.0}) {
            strokeWith(art, *line(P(x, 7.5), P(x + 8, 7.5)), pt, 1);
            // The halves mirror each other about the cut at x 11.5: segments 0 to 8 and 15 to 23,
            // ring centres 7.5 and 15.5. The ring's stroke would leave a white middle only 1
            // across, so the second white disc widens it to 2.
            const double k = x == 0 ? 6 : 14;
            const cg::PathRef ring = KesArtOval(cg::Rect(k, 6, 3, 3));
            fillWith(art, *ring, KesArtColor::white());
            strokeWith(art, *ring, pt, 2);
            fillWith(art, *KesArtOval(cg::Rect(k + 0.5, 6.5, 2, 2)), KesArtColor::white());
        }
        strokeWith(art, *line(P(11.5, 13), P(11.5, 2)), red(), 1);
    });
}

void KSI::drawBezierIconMergePoints(Context &c, const Color &pt)
{
    designForm(c, {&pt}, [&](Context &art, double) {
        knob(art, 13, 13, pt);
        // Grouping a knob's fill and outline before fading keeps the white from showing through
        // the outline where they overlap.
        layerOpacity(art, 0.4, [&] {
            knob(art, 8, 13, pt);
            knob(art, 18, 13, pt);
        });
        layerOpacity(art, 0.2, [&] {
            knob(art, 3, 13, pt);
            knob(art, 23, 13, pt);
        });
    });
}

void KSI::drawBezierIconBlank(Context &) {}

#define KES_ART_ICONS_BEZIER_IMAGE(name, size)                                                                           \
    KesArtImagePtr KSI::imageOfBezierIcon##name(const Color &pt)                                                         \
    {                                                                                                                    \
        return imageOf(size, [=](Context &c) { drawBezierIcon##name(c, pt); });                                          \
    }
KES_ART_ICONS_BEZIER_IMAGE(DuplicatePoint, pictogram)
KES_ART_ICONS_BEZIER_IMAGE(RemovePoint, pictogram)
KES_ART_ICONS_BEZIER_IMAGE(RoundPoint, pictogram)
KES_ART_ICONS_BEZIER_IMAGE(SharpPoint, pictogram)
KES_ART_ICONS_BEZIER_IMAGE(MergePoints, pictogram)
KES_ART_ICONS_BEZIER_IMAGE(SplitSegment, cg::Size(23, 15))
#undef KES_ART_ICONS_BEZIER_IMAGE

const KesArtImagePtr &KSI::imageOfBezierIconRemoveSegment()
{
    // No colour is passed in, so one image can serve each later call; the coloured images above
    // are built anew per call.
    static const KesArtImagePtr image = imageOf(pictogram, [](Context &c) { drawBezierIconRemoveSegment(c); });
    return image;
}

const KesArtImagePtr &KSI::imageOfBezierIconBlank()
{
    static const KesArtImagePtr image = imageOf(pictogram, [](Context &c) { drawBezierIconBlank(c); });
    return image;
}
