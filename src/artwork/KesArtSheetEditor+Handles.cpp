// The editor sheet's canvas handles and points: bezier points and their
// circular tangent handles, the origin and its rotation knob, the magnet
// point, the path extension points, the add-event button, the rotation
// anchor, gradient points and stops, the vanishing point and the home marker.

#include "artwork/KesArtCanvasSteps.h"
#include "artwork/KesArtResizing.h"
#include "artwork/KesArtSheetEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>

using namespace kes::art;
using KSE = KesArtSheetEditor;
using P = cg::Point;
using R = cg::Rect;

namespace {

// A picking glyph's member: clipped to the square, stretched into it.
template <typename Member> void pick(KesArtContext &context, double s, Member member)
{
    // The clip and the stretch frame are the same square, so a member drawing on its own s-unit
    // grid cannot spill over the glyph's edge. The save and restore keep that clip from whatever
    // the caller draws next. The member runs before pick returns, which lets callers capture their
    // flags by reference.
    context.save();
    context.clipToRect(R(0, 0, s, s));
    member(context, R(0, 0, s, s), long(KesArtSheetResizingBehaviorStretch));
    context.restore();
}

// The drawing function is moved into the image's own handler, so it can run after this call has
// returned. Callers therefore capture by value; a reference to one of their parameters could
// dangle.
KesArtImagePtr imageOf(double s, std::function<void(KesArtContext &)> draw)
{
    // The rectangle the handler receives is ignored: draw paints on the s × s grid that gives the
    // image its size.
    return KesArtImage::imageWithSize(cg::Size(s, s), false, [draw = std::move(draw)](KesArtContext &context, const R &) {
        draw(context);
        return true;
    });
}

// One path serves both steps, fill first, so the stroke lies over the fill's rim. A stroke is
// centred on its path, so the painted circle exceeds the oval by half the width on each side: an
// oval from 1.5 to 7.5 stroked at 1 covers 1 to 8.
void filledStrokedOval(KesArtContext &context, const R &oval, const KesArtColorPtr &fill, const KesArtColorPtr &stroke, double width)
{
    const cg::PathRef path = KesArtOval(oval);
    fillWith(context, *path, fill);
    strokeWith(context, *path, stroke, width);
}

// In the 9-unit square the oval runs from 1.75 to 7.25 and the 1.5 stroke carries it to 1 and 8,
// leaving 4 units of fill from 2.5 to 6.5. Passing one colour twice, as the hovered handles do,
// gives a solid 7-unit disc.
void circularHandle(KesArtContext &context, const KesArtColorPtr &fill, const KesArtColorPtr &stroke)
{
    filledStrokedOval(context, R(1.75, 1.75, 5.5, 5.5), fill, stroke, 1.5);
}

// Hovering swaps the two colours inside a rim that stays blue. The oval starts at 0.5 so that its
// 1-unit stroke ends exactly at 0 and 13, the edges of the design square, where the clip would cut
// anything larger.
void extensionPoint(KesArtContext &context, bool hovered)
{
    const KesArtColorPtr &blue = KSE::selectionColor(), &white = KesArtColor::white();
    filledStrokedOval(context, R(0.5, 0.5, 12, 12), hovered ? blue : white, blue, 1);
    fillWith(context, *KesArtRectangle(R(6, 3, 1, 7)), hovered ? white : blue);
    fillWith(context, *KesArtRectangle(R(3, 6, 7, 1)), hovered ? white : blue);
}

void finishPoint(KesArtContext &context, bool hovered)
{
    const KesArtColorPtr &blue = KSE::selectionColor(), &white = KesArtColor::white();
    filledStrokedOval(context, R(0.5, 0.5, 14, 14), hovered ? blue : white, blue, 1);
    // The line dips to y 4.5 and ends at y 10.5, so it reads as a tick only where y runs upwards.
    strokeWith(context, *polyline({P(4.5, 7.5), P(6.73, 4.5), P(10.5, 10.5)}), hovered ? white : blue, 1, cg::LineCap::Round);
}

void addEventButton(KesArtContext &context, const KesArtColorPtr &disc)
{
    filledStrokedOval(context, R(0.5, 0.5, 16, 16), disc, disc, 1);
    cg::MutablePath bolt;
    bolt.addLines({P(9, 10), P(11.5, 10), P(7.75, 3.5), P(7.33, 3.5), P(8.58, 8), P(6, 8), P(7.75, 13), P(9.83, 13)});
    bolt.curveTo(P(9.49, 11.91), P(9, 10), P(9, 10));
    bolt.closeSubpath();
    fillWith(context, *std::move(bolt).copy(), KSE::darkNeutralColor());
}

// The end and centre points' lines at alpha 0.6 when highlighted.
void gradientPoint(KesArtContext &context, bool isHighlighted, const cg::Path &lines)
{
    context.save();
    context.setAlpha(isHighlighted ? 0.6 : 1.0);
    strokeWith(context, lines, KSE::translucentDarkNeutralColor(), 1);
    context.restore();
}

// tileAlpha fades the coloured tile alone. The roof, walls and door are painted after the restore,
// so the hovered marker at 0.8 keeps its house at the context's own alpha.
void homeMarker(KesArtContext &context, double tileAlpha)
{
    const KesArtColorPtr &black = KesArtColor::black();
    context.save();
    if (tileAlpha != 1) context.setAlpha(tileAlpha);
    fillWith(context, *KesArtRoundedRect(R(0, 0, 17, 17), 2), KSE::timeColor());
    context.restore();
    // The roof is a bent band. At x 4.5 it spans y 9 to 11, so the walls of the next step, which
    // stop at y 10 with butt caps, end inside it and show no loose ends.
    fillWith(context, *polygon({P(2, 8.5), P(8.5, 15), P(15, 8.5), P(14, 7.5), P(8.5, 13), P(3, 7.5)}), black);
    strokeWith(context, *polyline({P(4.5, 10), P(4.5, 3.5), P(12.5, 3.5), P(12.5, 10)}), black, 1, cg::LineCap::Butt, cg::LineJoin::Round);
    cg::MutablePath door;
    door.moveTo(P(7, 3));
    door.lineTo(P(10, 3));
    // The arcs start at (8.5 + 1.5, 7.5) = (10, 7.5), straight above the door's right foot, pass
    // the top at y 9 and end at (7, 7.5), so closing the path draws the left side down to (7, 3).
    KesArtAppendArc(door, P(8.5, 7.5), 1.5, 0, 90);
    KesArtAppendArc(door, P(8.5, 7.5), 1.5, 90, 180);
    door.closeSubpath();
    fillWith(context, *std::move(door).copy(), black);
}

} // namespace

// ---------------------------------------------------------------- bezier points and circular handles

void KesArtSheetEditorGlyphs::drawBezierControlPoint(KesArtContext &context, bool isHighlighted, bool isSelected, bool isSharp)
{
    // The short overloads pass the glyph's design square as the frame. That size has to agree with
    // the one given to inFrame and, where there is one, to imageOf: 9 in all three places here.
    drawBezierControlPoint(context, R(0, 0, 9, 9), 0, isHighlighted, isSelected, isSharp);
}

void KesArtSheetEditorGlyphs::drawBezierControlPoint(KesArtContext &context, const R &frame, long resizing, bool isHighlighted,
                                                     bool isSelected, bool isSharp)
{
    inFrame(context, 9, frame, resizing, [&](KesArtContext &art) {
        const KesArtColorPtr &stroke = isSelected ? KSE::selectionColor() : KSE::bezierColor();
        // A highlighted point is filled with its own stroke colour and becomes solid, whichever
        // colour selection has chosen.
        const KesArtColorPtr &fill = isHighlighted ? stroke : KesArtColor::white();
        if (isSharp) {
            const cg::PathRef square = KesArtRectangle(R(1.5, 1.5, 6, 6));
            fillWith(art, *square, fill);
            // A width of 3 takes the selected square from 0 to 9, the whole design square, with 3
            // units of fill left in the middle; at width 1 it covers 1 to 8.
            strokeWith(art, *square, stroke, isSelected ? 3 : 1);
        } else if (isSelected) {
            // The smaller oval makes up for the thicker stroke: 2 to 7 at width 2 and 1.5 to 7.5
            // at width 1 both reach from 1 to 8, so selecting a round point thickens its ring
            // inwards without enlarging it.
            filledStrokedOval(art, R(2, 2, 5, 5), fill, stroke, 2);
        } else {
            filledStrokedOval(art, R(1.5, 1.5, 6, 6), fill, stroke, 1);
        }
    });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfBezierControlPoint(bool isHighlighted, bool isSelected, bool isSharp)
{
    return imageOf(9, [=](KesArtContext &c) { drawBezierControlPoint(c, isHighlighted, isSelected, isSharp); });
}

void KesArtSheetEditorGlyphs::drawHandleUnselected(KesArtContext &context) { drawHandleUnselected(context, R(0, 0, 9, 9), 0); }

void KesArtSheetEditorGlyphs::drawHandleUnselected(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 9, frame, resizing,
            [](KesArtContext &art) { filledStrokedOval(art, R(1.5, 1.5, 6, 6), KesArtColor::white(), KSE::faintBezierColor(), 1); });
}

void KesArtSheetEditorGlyphs::drawHandleSelected(KesArtContext &context) { drawHandleSelected(context, R(0, 0, 9, 9), 0); }

void KesArtSheetEditorGlyphs::drawHandleSelected(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 9, frame, resizing, [](KesArtContext &art) { circularHandle(art, KesArtColor::white(), KSE::selectionColor()); });
}

void KesArtSheetEditorGlyphs::drawHandleUnselectedHovered(KesArtContext &context) { drawHandleUnselectedHovered(context, R(0, 0, 9, 9), 0); }

void KesArtSheetEditorGlyphs::drawHandleUnselectedHovered(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 9, frame, resizing, [](KesArtContext &art) {
        // The white disc lies under the larger coloured one, so it shows only as far as that
        // colour lets it through. In the other order it would cover the middle, and the handle
        // would look much like the unhovered ring.
        fillWith(art, *KesArtOval(R(2, 2, 5, 5)), KesArtColor::white());
        fillWith(art, *KesArtOval(R(1, 1, 7, 7)), KSE::faintBezierColor());
    });
}

void KesArtSheetEditorGlyphs::drawHandleSelectedHovered(KesArtContext &context) { drawHandleSelectedHovered(context, R(0, 0, 9, 9), 0); }

void KesArtSheetEditorGlyphs::drawHandleSelectedHovered(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 9, frame, resizing, [](KesArtContext &art) { circularHandle(art, KSE::selectionColor(), KSE::selectionColor()); });
}

void KesArtSheetEditorGlyphs::drawBezierHandle(KesArtContext &context, bool isHighlighted, bool isSelected)
{
    drawBezierHandle(context, R(0, 0, 9, 9), 0, isHighlighted, isSelected);
}

void KesArtSheetEditorGlyphs::drawBezierHandle(KesArtContext &context, const R &frame, long resizing, bool isHighlighted, bool isSelected)
{
    inFrame(context, 9, frame, resizing, [&](KesArtContext &art) {
        pick(art, 9, [&](KesArtContext &c, const R &square, long stretch) {
            // Selection is tested first, then highlighting, so each of the four pairs reaches its
            // own member. Selected without highlight, for example, gives drawHandleSelected: a
            // white centre in a ring of the selection colour.
            if (isSelected) isHighlighted ? drawHandleSelectedHovered(c, square, stretch) : drawHandleSelected(c, square, stretch);
            else isHighlighted ? drawHandleUnselectedHovered(c, square, stretch) : drawHandleUnselected(c, square, stretch);
        });
    });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfBezierHandle(bool isHighlighted, bool isSelected)
{
    return imageOf(9, [=](KesArtContext &c) { drawBezierHandle(c, isHighlighted, isSelected); });
}

// ---------------------------------------------------------------- origin, origin handle, magnet point

void KesArtSheetEditorGlyphs::drawOrigin(KesArtContext &context, bool isHighlighted, bool showCross)
{
    drawOrigin(context, R(0, 0, 17, 17), 0, isHighlighted, showCross);
}

// The caller's frame and resizing are used once, by this inFrame. The member then gets the 17-unit
// square and the stretch value in their place, so the caller's placement is not applied a second
// time.
void KesArtSheetEditorGlyphs::drawOrigin(KesArtContext &context, const R &frame, long resizing, bool isHighlighted, bool showCross)
{
    inFrame(context, 17, frame, resizing, [&](KesArtContext &art) {
        pick(art, 17, [&](KesArtContext &c, const R &square, long stretch) {
            isHighlighted ? drawOriginHovered(c, square, stretch, showCross) : drawOriginUnhovered(c, square, stretch, showCross);
        });
    });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfOrigin(bool isHighlighted, bool showCross)
{
    return imageOf(17, [=](KesArtContext &c) { drawOrigin(c, isHighlighted, showCross); });
}

void KesArtSheetEditorGlyphs::drawOriginHovered(KesArtContext &context, bool showCross) { drawOriginHovered(context, R(0, 0, 17, 17), 0, showCross); }

void KesArtSheetEditorGlyphs::drawOriginHovered(KesArtContext &context, const R &frame, long resizing, bool showCross)
{
    inFrame(context, 17, frame, resizing, [&](KesArtContext &art) {
        // The ring covers 4 to 13 with a 3-unit white hole. The unhovered ring has the same extent
        // with a thinner stroke, so hovering thickens the ring inwards and leaves no dot.
        filledStrokedOval(art, R(5.5, 5.5, 6, 6), KesArtColor::white(), KSE::originColor(), 3);
        if (!showCross) return;
        // The bars' inner ends lie under the ring's stroke and are drawn over it.
        for (const R &bar : {R(8, 0, 1, 5.5), R(8, 11.5, 1, 5.5), R(0, 8, 5.5, 1), R(11.5, 8, 5.5, 1)})
            fillWith(art, *KesArtRectangle(bar), KSE::faintOriginColor());
    });
}

void KesArtSheetEditorGlyphs::drawOriginUnhovered(KesArtContext &context, bool showCross)
{
    drawOriginUnhovered(context, R(0, 0, 17, 17), 0, showCross);
}

void KesArtSheetEditorGlyphs::drawOriginUnhovered(KesArtContext &context, const R &frame, long resizing, bool showCross)
{
    inFrame(context, 17, frame, resizing, [&](KesArtContext &art) {
        // The cross is painted before the ring here, the reverse of the hovered form, so the ring
        // and its fill lie over its middle and the arms stand clear from 0 to 4 and from 13 to 17.
        if (showCross)
            fillWith(art,
                     *polygon({P(8, 0), P(9, 0), P(9, 8), P(17, 8), P(17, 9), P(9, 9), P(9, 17), P(8, 17), P(8, 9), P(0, 9), P(0, 8),
                               P(8, 8)}),
                     KSE::faintOriginColor());
        filledStrokedOval(art, R(5, 5, 7, 7), KesArtColor::white(), KSE::originColor(), 2);
        // The dot comes last because the white fill of the step before would cover it.
        fillWith(art, *KesArtOval(R(7.5, 7.5, 2, 2)), KSE::originColor());
    });
}

void KesArtSheetEditorGlyphs::drawOriginHandle(KesArtContext &context, bool isHighlighted)
{
    drawOriginHandle(context, R(0, 0, 9, 9), 0, isHighlighted);
}

void KesArtSheetEditorGlyphs::drawOriginHandle(KesArtContext &context, const R &frame, long resizing, bool isHighlighted)
{
    inFrame(context, 9, frame, resizing, [&](KesArtContext &art) {
        pick(art, 9, [&](KesArtContext &c, const R &square, long stretch) {
            isHighlighted ? drawOriginHandleHovered(c, square, stretch) : drawOriginHandleUnhovered(c, square, stretch);
        });
    });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfOriginHandle(bool isHighlighted)
{
    return imageOf(9, [=](KesArtContext &c) { drawOriginHandle(c, isHighlighted); });
}

void KesArtSheetEditorGlyphs::drawOriginHandleUnhovered(KesArtContext &context) { drawOriginHandleUnhovered(context, R(0, 0, 9, 9), 0); }

void KesArtSheetEditorGlyphs::drawOriginHandleUnhovered(KesArtContext &context, const R &frame, long resizing)
{
    // The shape is shared with the selected bezier handle and only the colour differs, so a change
    // to circularHandle alters both.
    inFrame(context, 9, frame, resizing, [](KesArtContext &art) { circularHandle(art, KesArtColor::white(), KSE::originColor()); });
}

void KesArtSheetEditorGlyphs::drawOriginHandleHovered(KesArtContext &context) { drawOriginHandleHovered(context, R(0, 0, 9, 9), 0); }

void KesArtSheetEditorGlyphs::drawOriginHandleHovered(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 9, frame, resizing, [](KesArtContext &art) { circularHandle(art, KSE::originColor(), KSE::originColor()); });
}

void KesArtSheetEditorGlyphs::drawMagnetPoint(KesArtContext &context) { drawMagnetPoint(context, R(0, 0, 9, 9), 0); }

void KesArtSheetEditorGlyphs::drawMagnetPoint(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 9, frame, resizing, [](KesArtContext &art) { fillWith(art, *KesArtOval(R(2, 2, 5, 5)), KSE::guideColor()); });
}

// ---------------------------------------------------------------- extension points and the add-event button

void KesArtSheetEditorGlyphs::drawBezierExtensionPointStart(KesArtContext &context, bool isHighlighted)
{
    drawBezierExtensionPointStart(context, R(0, 0, 13, 13), 0, isHighlighted);
}

void KesArtSheetEditorGlyphs::drawBezierExtensionPointStart(KesArtContext &context, const R &frame, long resizing, bool isHighlighted)
{
    inFrame(context, 13, frame, resizing, [&](KesArtContext &art) {
        pick(art, 13, [&](KesArtContext &c, const R &square, long stretch) {
            isHighlighted ? drawBezierExtensionPointHovered(c, square, stretch) : drawBezierExtensionPointUnhovered(c, square, stretch);
        });
    });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfBezierExtensionPointStart(bool isHighlighted)
{
    return imageOf(13, [=](KesArtContext &c) { drawBezierExtensionPointStart(c, isHighlighted); });
}

void KesArtSheetEditorGlyphs::drawBezierExtensionPointUnhovered(KesArtContext &context)
{
    drawBezierExtensionPointUnhovered(context, R(0, 0, 13, 13), 0);
}

void KesArtSheetEditorGlyphs::drawBezierExtensionPointUnhovered(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 13, frame, resizing, [](KesArtContext &art) { extensionPoint(art, false); });
}

void KesArtSheetEditorGlyphs::drawBezierExtensionPointHovered(KesArtContext &context) { drawBezierExtensionPointHovered(context, R(0, 0, 13, 13), 0); }

void KesArtSheetEditorGlyphs::drawBezierExtensionPointHovered(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 13, frame, resizing, [](KesArtContext &art) { extensionPoint(art, true); });
}

void KesArtSheetEditorGlyphs::drawBezierExtensionPointFinish(KesArtContext &context, bool isHighlighted)
{
    drawBezierExtensionPointFinish(context, R(0, 0, 15, 15), 0, isHighlighted);
}

// This glyph's square is 15 units against the start point's 13, so its centre lies at 7.5 rather
// than 6.5, which matters when placing both by their centres.
void KesArtSheetEditorGlyphs::drawBezierExtensionPointFinish(KesArtContext &context, const R &frame, long resizing, bool isHighlighted)
{
    inFrame(context, 15, frame, resizing, [&](KesArtContext &art) {
        pick(art, 15, [&](KesArtContext &c, const R &square, long stretch) {
            isHighlighted ? drawBezierExtensionPointFinishHovered(c, square, stretch)
                          : drawBezierExtensionPointFinishUnhovered(c, square, stretch);
        });
    });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfBezierExtensionPointFinish(bool isHighlighted)
{
    return imageOf(15, [=](KesArtContext &c) { drawBezierExtensionPointFinish(c, isHighlighted); });
}

void KesArtSheetEditorGlyphs::drawBezierExtensionPointFinishHovered(KesArtContext &context)
{
    drawBezierExtensionPointFinishHovered(context, R(0, 0, 15, 15), 0);
}

void KesArtSheetEditorGlyphs::drawBezierExtensionPointFinishHovered(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 15, frame, resizing, [](KesArtContext &art) { finishPoint(art, true); });
}

void KesArtSheetEditorGlyphs::drawBezierExtensionPointFinishUnhovered(KesArtContext &context)
{
    drawBezierExtensionPointFinishUnhovered(context, R(0, 0, 15, 15), 0);
}

void KesArtSheetEditorGlyphs::drawBezierExtensionPointFinishUnhovered(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 15, frame, resizing, [](KesArtContext &art) { finishPoint(art, false); });
}

void KesArtSheetEditorGlyphs::drawAddEvent(KesArtContext &context, bool isHighlighted) { drawAddEvent(context, R(0, 0, 17, 17), 0, isHighlighted); }

void KesArtSheetEditorGlyphs::drawAddEvent(KesArtContext &context, const R &frame, long resizing, bool isHighlighted)
{
    inFrame(context, 17, frame, resizing, [&](KesArtContext &art) {
        pick(art, 17, [&](KesArtContext &c, const R &square, long stretch) {
            isHighlighted ? drawAddEventHovered(c, square, stretch) : drawAddEventUnhovered(c, square, stretch);
        });
    });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfAddEvent(bool isHighlighted)
{
    return imageOf(17, [=](KesArtContext &c) { drawAddEvent(c, isHighlighted); });
}

void KesArtSheetEditorGlyphs::drawAddEventUnhovered(KesArtContext &context) { drawAddEventUnhovered(context, R(0, 0, 17, 17), 0); }

void KesArtSheetEditorGlyphs::drawAddEventUnhovered(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 17, frame, resizing, [](KesArtContext &art) { addEventButton(art, KSE::timeColor()); });
}

void KesArtSheetEditorGlyphs::drawAddEventHovered(KesArtContext &context) { drawAddEventHovered(context, R(0, 0, 17, 17), 0); }

void KesArtSheetEditorGlyphs::drawAddEventHovered(KesArtContext &context, const R &frame, long resizing)
{
    // Hovering changes only the disc's colour, fill and rim alike; the bolt keeps its dark neutral
    // colour in both forms.
    inFrame(context, 17, frame, resizing, [](KesArtContext &art) { addEventButton(art, KSE::subselectionColor()); });
}

// ---------------------------------------------------------------- rotation anchor, gradient points and stops

void KesArtSheetEditorGlyphs::drawRotationAnchor(KesArtContext &context) { drawRotationAnchor(context, R(0, 0, 5, 5), 0); }

void KesArtSheetEditorGlyphs::drawRotationAnchor(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 5, frame, resizing, [](KesArtContext &art) { fillWith(art, *KesArtOval(R(1, 1, 3, 3)), KSE::originColor()); });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfRotationAnchor()
{
    // The glyph takes no flags, so one image serves every call. The static is built on the first
    // call, and C++ guarantees that threads arriving together build it once.
    static const KesArtImagePtr made = imageOf(5, [](KesArtContext &c) { drawRotationAnchor(c); });
    return made;
}

void KesArtSheetEditorGlyphs::drawGradientEndPoint(KesArtContext &context, bool isHighlighted)
{
    drawGradientEndPoint(context, R(0, 0, 9, 9), 0, isHighlighted);
}

void KesArtSheetEditorGlyphs::drawGradientEndPoint(KesArtContext &context, const R &frame, long resizing, bool isHighlighted)
{
    inFrame(context, 9, frame, resizing, [&](KesArtContext &art) { gradientPoint(art, isHighlighted, *line(P(4.5, 9), P(4.5, 0))); });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfGradientEndPoint(bool isHighlighted)
{
    return imageOf(9, [=](KesArtContext &c) { drawGradientEndPoint(c, isHighlighted); });
}

void KesArtSheetEditorGlyphs::drawGradientCenterPoint(KesArtContext &context, bool isHighlighted)
{
    drawGradientCenterPoint(context, R(0, 0, 9, 9), 0, isHighlighted);
}

void KesArtSheetEditorGlyphs::drawGradientCenterPoint(KesArtContext &context, const R &frame, long resizing, bool isHighlighted)
{
    inFrame(context, 9, frame, resizing, [&](KesArtContext &art) {
        // Both lines belong to one path and are stroked together, so the crossing is painted once.
        // Stroked separately at alpha 0.6, an opaque colour would reach 1 − 0.4 × 0.4 = 0.84 there
        // and show a denser square.
        gradientPoint(art, isHighlighted, *polylines({{P(4.5, 9), P(4.5, 0)}, {P(9, 4.5), P(0, 4.5)}}));
    });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfGradientCenterPoint(bool isHighlighted)
{
    return imageOf(9, [=](KesArtContext &c) { drawGradientCenterPoint(c, isHighlighted); });
}

void KesArtSheetEditorGlyphs::drawGradientStop(KesArtContext &context, const KesArtColorPtr &contentColor, bool isHighlighted, bool isSelected)
{
    drawGradientStop(context, R(0, 0, 19, 19), 0, contentColor, isHighlighted, isSelected);
}

void KesArtSheetEditorGlyphs::drawGradientStop(KesArtContext &context, const R &frame, long resizing, const KesArtColorPtr &contentColor,
                                               bool isHighlighted, bool isSelected)
{
    inFrame(context, 19, frame, resizing, [&](KesArtContext &art) {
        art.save();
        // Highlighting fades only the ring. The white disc and the swatch are drawn after the
        // restore, so the colour on show does not change under the pointer.
        art.setAlpha(isHighlighted ? 0.6 : 1.0);
        strokeWith(art, *KesArtOval(R(2, 2, 15, 15)), isSelected ? KSE::selectionColor() : KSE::translucentDarkNeutralColor(), 2);
        art.restore();
        // The ring runs from 1 to 18 outside and from 3 to 16 inside, so this disc fits its hole
        // exactly. The swatch, 5 to 14, leaves a white band 2 units wide.
        fillWith(art, *KesArtOval(R(3, 3, 13, 13)), KesArtColor::white());
        // The swatch: the colour copied over white in one half and black in the
        // other, so that its transparency shows.
        art.save();
        // The outer layer gives the copying below an empty ground of its own. Without it, Copy
        // would replace the white disc, and a translucent colour would have no white behind it.
        art.beginTransparencyLayer();
        art.clip(*KesArtOval(R(5, 5, 9, 9)));
        art.save();
        // The mode is set before the inner layer starts, so it governs how that layer is laid down
        // as a whole, while the triangle and the colour inside it blend normally.
        art.setBlendMode(cg::BlendMode::Copy);
        art.beginTransparencyLayer();
        // The triangle covers the lower right half of the swatch. With a red of alpha 0.5, that
        // half comes out as (0.5, 0, 0) and the other, over white, as (1, 0.5, 0.5); an opaque
        // colour looks the same in both.
        fillWith(art, *polygon({P(5, 5), P(14, 14), P(14, 5)}), KesArtColor::black());
        // This oval is 1 unit larger than the clip on each side, so the clip alone shapes the
        // swatch's edge.
        fillWith(art, *KesArtOval(R(4, 4, 11, 11)), contentColor);
        // Layers and states close in the reverse order of their opening: the inner layer ends
        // while the Copy state is in force, the outer one only after that state is gone.
        art.endTransparencyLayer();
        art.restore();
        art.endTransparencyLayer();
        art.restore();
    });
}

namespace {

// A component as the 8 bits a bitmap keeps of it; what is not a number is 0.
std::uint64_t gradientStopLevel(double component)
{
    // Every comparison with NaN is false, so the negated test catches it along with zero and
    // negatives. Written as component <= 0, it would let NaN through to lround, which has no
    // defined result for it.
    if (!(component > 0)) return 0;
    // Values above 1 are capped at 255, so the result fits the 8 bits the style key gives it. A
    // component of 0.5 becomes 127.5 and rounds to 128.
    return std::uint64_t(std::lround(std::min(component, 1.0) * 255));
}

} // namespace

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfGradientStop(const KesArtColorPtr &contentColor, bool isHighlighted, bool isSelected)
{
    // A gradient may hold thousands of stops and its handles are updated at
    // every step of a drag: each style (the swatch's colour as a bitmap
    // holds it, highlighted, selected) is drawn once and its image kept,
    // with its bitmaps per scale. The store is bounded: once full it starts
    // over, so that colours without end cost redrawing, never memory.
    constexpr std::size_t kept = 4096;
    // The lock guards the map that all calls share. It is held from lookup to insertion, so two
    // threads asking for the same new style cannot both make it.
    static std::mutex lock;
    static std::unordered_map<std::uint64_t, KesArtImagePtr> images;
    // A null colour counts as opaque black and shares that colour's kept image.
    const cg::RGBA rgba = contentColor ? contentColor->rgba() : cg::RGBA{0, 0, 0, 1};
    const std::uint64_t red = gradientStopLevel(rgba.r), green = gradientStopLevel(rgba.g), blue = gradientStopLevel(rgba.b),
                        alpha = gradientStopLevel(rgba.a);
    // Red takes bits 0 to 7, green 8 to 15, blue 16 to 23, alpha 24 to 31 and the flags bits 32
    // and 33. Opaque white, highlighted but not selected, gives 0x1FFFFFFFF. The flags are widened
    // first because shifting a 32-bit int by 32 is undefined.
    const std::uint64_t style = red | green << 8 | blue << 16 | alpha << 24 | std::uint64_t(isHighlighted) << 32 | std::uint64_t(isSelected) << 33;
    const std::lock_guard<std::mutex> hold(lock);
    if (const auto found = images.find(style); found != images.end()) return found->second;
    // Only a miss gets here. With 4096 images kept, the next new style empties the store and
    // becomes its only entry.
    if (images.size() >= kept) images.clear();
    // The swatch is made from the rounded levels, not from contentColor, so that the kept image
    // depends on the key alone. A red of 0.5 and one of 0.501 both become 128 / 255, whichever
    // came first.
    const KesArtColorPtr swatch = KesArtColor::colorWithRGBA(double(red) / 255, double(green) / 255, double(blue) / 255, double(alpha) / 255);
    // Since C++17 the right side is evaluated before images[style], so an exception while making
    // the image leaves no empty entry behind.
    return images[style] = imageOf(19, [=](KesArtContext &c) { drawGradientStop(c, swatch, isHighlighted, isSelected); });
}

// ---------------------------------------------------------------- vanishing point and home marker

void KesArtSheetEditorGlyphs::drawVanishingPoint(KesArtContext &context, bool isHighlighted)
{
    drawVanishingPoint(context, R(0, 0, 9, 9), 0, isHighlighted);
}

void KesArtSheetEditorGlyphs::drawVanishingPoint(KesArtContext &context, const R &frame, long resizing, bool isHighlighted)
{
    inFrame(context, 9, frame, resizing, [&](KesArtContext &art) {
        if (isHighlighted) {
            // Stroked at 3, this oval covers 0 to 9, as the plain form below does with 1 to 8
            // stroked at 2. Highlighting thickens the ring inwards and drops the dot.
            filledStrokedOval(art, R(1.5, 1.5, 6, 6), KesArtColor::white(), KSE::perspectiveColor(), 3);
            return;
        }
        filledStrokedOval(art, R(1, 1, 7, 7), KesArtColor::white(), KSE::perspectiveColor(), 2);
        fillWith(art, *KesArtOval(R(3.5, 3.5, 2, 2)), KSE::perspectiveColor());
    });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfVanishingPoint(bool isHighlighted)
{
    return imageOf(9, [=](KesArtContext &c) { drawVanishingPoint(c, isHighlighted); });
}

void KesArtSheetEditorGlyphs::drawHome(KesArtContext &context, bool isHighlighted) { drawHome(context, R(0, 0, 17, 17), 0, isHighlighted); }

void KesArtSheetEditorGlyphs::drawHome(KesArtContext &context, const R &frame, long resizing, bool isHighlighted)
{
    inFrame(context, 17, frame, resizing, [&](KesArtContext &art) {
        pick(art, 17, [&](KesArtContext &c, const R &square, long stretch) {
            isHighlighted ? drawHomeHovered(c, square, stretch) : drawHomeUnhovered(c, square, stretch);
        });
    });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfHome(bool isHighlighted)
{
    return imageOf(17, [=](KesArtContext &c) { drawHome(c, isHighlighted); });
}

void KesArtSheetEditorGlyphs::drawHomeUnhovered(KesArtContext &context) { drawHomeUnhovered(context, R(0, 0, 17, 17), 0); }

void KesArtSheetEditorGlyphs::drawHomeUnhovered(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 17, frame, resizing, [](KesArtContext &art) { homeMarker(art, 1); });
}

void KesArtSheetEditorGlyphs::drawHomeHovered(KesArtContext &context) { drawHomeHovered(context, R(0, 0, 17, 17), 0); }

void KesArtSheetEditorGlyphs::drawHomeHovered(KesArtContext &context, const R &frame, long resizing)
{
    // At 0.8 a fifth of what lies behind the marker shows through an otherwise opaque tile.
    inFrame(context, 17, frame, resizing, [](KesArtContext &art) { homeMarker(art, 0.8); });
}
