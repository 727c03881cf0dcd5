// The inspector's small symbols and tag rows: the disclosure triangle, the
// pop arrows, the medium pop-up arrow and the pop-up outline, the rounded
// corner toggle, the Y rotation icon, the reset-arguments symbol, the menu
// label, the "undone" tag row and an event's value field.

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesInspectorArtSheet.h"

#include <cmath>

using namespace kes::art;
using KIS = KesInspectorArtSheet;

namespace {
constexpr double degrees = M_PI / 180;

// The line is one unit wide and centred on x, so x = 9.5 fills the column from 9 to 10. The square
// caps add half a unit at each end: 3.5 to 5.5 paints 3 to 6.
void verticalLine(KesArtContext &context, double x, double y0, double y1, const KesArtColorPtr &color)
{
    strokeWith(context, *line(cg::Point(x, y0), cg::Point(x, y1)), color, 1, cg::LineCap::Square);
}
} // namespace

// Placed from the frame's lower left corner at a fixed size; the frame's width and height are not
// read. The stroke over the fill thickens the small shape by half a line width all round.
void KesInspectorArtSheetDrawings::drawTriangle(KesArtContext &context, const cg::Rect &frame, bool mouseOver)
{
    const double x = frame.origin.x, y = frame.origin.y;
    const KesArtColorPtr &c = mouseOver ? KIS::accentColor() : KIS::p_two();
    const cg::PathRef triangle = polyline({cg::Point(x + 3.5, y + 4.5), cg::Point(x + 5.5, y + 2.5), cg::Point(x + 1.5, y + 2.5)}, true);
    fillWith(context, *triangle, c);
    strokeWith(context, *triangle, c);
}

// Hangs both arrows from the right edge and the bottom, mirrored about y + 10, so they sit centred
// in a frame 20 high. The height is not read. In a frame 50 wide at x = 0 the tips are at 46.5 and
// the bases run from 44 to 49.
void KesInspectorArtSheetDrawings::drawPopArrows(KesArtContext &context, const cg::Rect &frame, bool isPressed)
{
    const double y = frame.origin.y, r = frame.origin.x + frame.size.width;
    cg::MutablePath path;
    path.moveTo(cg::Point(r - 3.5, y + 14.5));
    path.lineTo(cg::Point(r - 6, y + 11));
    path.lineTo(cg::Point(r - 1, y + 11));
    path.closeSubpath();
    path.moveTo(cg::Point(r - 3.5, y + 5.5));
    path.lineTo(cg::Point(r - 6, y + 9));
    path.lineTo(cg::Point(r - 1, y + 9));
    path.closeSubpath();
    fillWith(context, *std::move(path).copy(), isPressed ? KIS::accentColor() : KIS::p_two());
}

// The upper chevron is measured from the top edge and the lower one from the bottom, so the gap
// between them follows the height. At 20 high their open ends are at 11 and 9; at 18 they meet at
// 9, and in a lower frame they overlap.
void KesInspectorArtSheetDrawings::drawPopUpArrowMedium(KesArtContext &context, const cg::Rect &frame, bool mouseOver)
{
    const double x = frame.origin.x, y = frame.origin.y, t = y + frame.size.height;
    const KesArtColorPtr &c = mouseOver ? KIS::accentColor() : KIS::sectionTextColor();
    strokeWith(context, *polyline({cg::Point(x + 2, t - 9), cg::Point(x + 4.5, t - 6.5), cg::Point(x + 7, t - 9)}), c);
    strokeWith(context, *polyline({cg::Point(x + 2, y + 9), cg::Point(x + 4.5, y + 6.5), cg::Point(x + 7, y + 9)}), c);
}

// The half-unit inset keeps a one-unit stroke, which straddles its path, inside the frame. The
// colour is the caller's choice, as no state is passed in.
void KesInspectorArtSheetDrawings::drawInspectorPopUpButton(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &color)
{
    strokeWith(context,
               *KesArtRoundedRect(cg::Rect(frame.origin.x + 0.5, frame.origin.y + 0.5, frame.size.width - 1, frame.size.height - 1), 4),
               color);
}

void KesInspectorArtSheetDrawings::drawRoundedCorner(KesArtContext &context, bool isSelected, bool isMultiple)
{
    drawRoundedCorner(context, cg::Rect(0, 0, 19, 11), KesArtSheetResizingBehaviorAspectFit, isSelected, isMultiple);
}

void KesInspectorArtSheetDrawings::drawRoundedCorner(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected,
                                                     bool isMultiple)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 19, 11), frame, resizing, [&](KesArtContext &art, double) {
        // A multiple value takes precedence for the colour, while the radius below depends on
        // isSelected alone: selected and multiple together give multipleColor with the large
        // corner.
        const KesArtColorPtr &c = isMultiple ? KIS::multipleColor() : isSelected ? KIS::accentColor() : KIS::p_two();
        const double r = isSelected ? 6 : 1.5;
        cg::MutablePath path;
        path.moveTo(cg::Point(0, 0));
        path.lineTo(cg::Point(19, 0));
        path.lineTo(cg::Point(19, 11));
        path.lineTo(cg::Point(r, 11));
        // Joins the top edge to the left side about the centre (r, 11 - r). With r = 6 it runs
        // from (6, 11) to (0, 5), with 1.5 from (1.5, 11) to (0, 9.5); closing the path then draws
        // the left side down to the origin.
        KesArtAppendArc(path, cg::Point(r, 11 - r), r, 90, 180);
        path.closeSubpath();
        fillWith(art, *std::move(path).copy(), c);
    });
}

void KesInspectorArtSheetDrawings::drawTransformIconYFlipped(KesArtContext &context, bool mouseOver, double angle)
{
    drawTransformIconYFlipped(context, cg::Rect(0, 0, 23, 20), KesArtSheetResizingBehaviorAspectFit, mouseOver, angle);
}

// The angle is in degrees and moves the arrow head and the gap in the orbit together. Painting
// order gives the depth: the orbit is drawn before the long piece of the axis, which covers it
// where they cross, and the black lines on either side set the axis off from it.
void KesInspectorArtSheetDrawings::drawTransformIconYFlipped(KesArtContext &context, const cg::Rect &frame, long resizing,
                                                             bool mouseOver, double angle)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 23, 20), frame, resizing, [&](KesArtContext &art, double) {
        const KesArtColorPtr &c = mouseOver ? KIS::accentColor() : KIS::p_two();
        const KesArtColorPtr &black = KesArtColor::black();
        const double a = angle;
        verticalLine(art, 9.5, 3.5, 5.5, c);
        verticalLine(art, 10.5, 3.5, 5.5, black);
        verticalLine(art, 8.5, 3.5, 5.5, black);
        // The circle squashed to half its height about (9.5, 10.5): an ellipse of radii 6 and 3.
        cg::MutablePath orbit;
        const cg::AffineTransform squash(1, 0, 0, 0.5, 9.5, 10.5);
        // Going clockwise from a + 97 to a + 153 takes the long way round, 304 degrees, and leaves
        // a gap of 56. The head sits at a + 90 and points into that gap.
        orbit.addArc(cg::Point(0, 0), 6, (a + 97) * degrees, (a + 153) * degrees, true, &squash);
        strokeWith(art, *std::move(orbit).copy(), c);
        art.save();
        // The orbit's point at a + 90 degrees: a = 0 gives (9.5, 13.5) and a = 90 gives (3.5,
        // 10.5).
        art.translate(9.5 - 6 * std::sin(a * degrees), 10.5 + 3 * std::cos(a * degrees));
        // Turns the head's tip, which lies along its own +y, to the ellipse's tangent. The 0.5 is
        // the orbit's squash; without it the head would lean off the curve at angles between the
        // axes. At a = 0 the turn is 90 degrees and the tip points towards -x.
        art.rotate(std::atan2(std::cos(a * degrees), -0.5 * std::sin(a * degrees)));
        fillWith(art, *polyline({cg::Point(0, 3.8), cg::Point(2.17, 0.05), cg::Point(-2.17, 0.05)}, true), c);
        art.restore();
        verticalLine(art, 9.5, 10.5, 16.5, c);
        verticalLine(art, 8.5, 10.5, 16.5, black);
        verticalLine(art, 10.5, 10.5, 16.5, black);
        art.save();
        art.setAlpha(0.8);
        drawTextBox(art, QStringLiteral("Y"), inspectorFont(InspectorFont::Medium8), c, ct::TextAlignment::Left, cg::Rect(15, 10, 6, 10),
                    TextPlacement::Centred, 1.5);
        art.restore();
    });
}

void KesInspectorArtSheetDrawings::drawResetArgumentsSymbol(KesArtContext &context, const cg::Rect &frame, bool mouseOver,
                                                            bool isHighlighted)
{
    const double s = isHighlighted ? 0.9 : 1;
    context.save();
    // Moves the origin to the frame's centre before scaling, so the highlighted symbol shrinks
    // about that centre: the head's tip goes from (-8, -3) to (-7.2, -2.7). The frame's size sets
    // only the position.
    context.translate(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
    context.scale(s, s);
    // A curled arrow: a band round the right side back along the bottom into a head pointing left.
    cg::MutablePath path;
    path.moveTo(cg::Point(-2, -8));
    path.lineTo(cg::Point(-8, -3));
    path.lineTo(cg::Point(-2, 2));
    path.lineTo(cg::Point(-2, -1));
    // The inner edge of the band, followed by the outer edge from (-2, 6) back to the head. They
    // meet in a point at (-2, 6) and stand four units apart at the head.
    path.curveTo(cg::Point(3.03, -1), cg::Point(5.19, 1.83), cg::Point(2, 4.5));
    path.curveTo(cg::Point(1.07, 5.28), cg::Point(-2, 6), cg::Point(-2, 6));
    path.curveTo(cg::Point(0, 6), cg::Point(6, 6), cg::Point(6, 0));
    path.curveTo(cg::Point(6, -5), cg::Point(-2, -5), cg::Point(-2, -5));
    path.lineTo(cg::Point(-2, -8));
    path.closeSubpath();
    fillWith(context, *std::move(path).copy(), mouseOver ? KIS::accentColor() : KIS::p_two());
    context.restore();
}

void KesInspectorArtSheetDrawings::drawLabelMenu(KesArtContext &context, const cg::Rect &frame, const Text &attributeName, bool isPressed)
{
    // Rounds the height to a whole number, halves upwards, so 10.5 becomes 11.
    const cg::Rect box(frame.origin.x, frame.origin.y, frame.size.width, std::floor(frame.size.height + 0.5));
    drawTextBox(context, attributeName, inspectorFont(InspectorFont::Medium8), isPressed ? KIS::accentColor() : KIS::p_two(),
                ct::TextAlignment::Left, box, TextPlacement::Top);
}

// The tag has rounded corners at the left and a point at the right. In a 140 × 20 frame both
// branches give the same outline; in other sizes only the unselected one follows the frame, while
// the title's box follows it in both states.
void KesInspectorArtSheetDrawings::drawUndone(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isSelected)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    const double r = x + w, t = y + h;
    cg::MutablePath tag;
    if (isSelected) {
        // The design's own 140 × 20 at the frame's origin, whatever the frame's size.
        tag.moveTo(cg::Point(x + 0.5, y + 16.5));
        tag.curveTo(cg::Point(x + 0.5, y + 18.16), cg::Point(x + 1.84, y + 19.5), cg::Point(x + 3.5, y + 19.5));
        tag.lineTo(cg::Point(x + 122.5, y + 19.5));
        tag.curveTo(cg::Point(x + 124.16, y + 19.5), cg::Point(x + 125.5, y + 19.5), cg::Point(x + 129.5, y + 16.5));
        tag.lineTo(cg::Point(x + 138.5, y + 10));
        tag.lineTo(cg::Point(x + 129.5, y + 3.5));
        tag.curveTo(cg::Point(x + 125.5, y + 0.5), cg::Point(x + 124.16, y + 0.5), cg::Point(x + 122.5, y + 0.5));
        tag.lineTo(cg::Point(x + 3.5, y + 0.5));
        tag.curveTo(cg::Point(x + 1.84, y + 0.5), cg::Point(x + 0.5, y + 1.84), cg::Point(x + 0.5, y + 3.5));
        tag.lineTo(cg::Point(x + 0.5, y + 16.5));
    } else {
        tag.moveTo(cg::Point(x + 0.5, t - 3.5));
        tag.curveTo(cg::Point(x + 0.5, t - 1.84), cg::Point(x + 1.84, t - 0.5), cg::Point(x + 3.5, t - 0.5));
        tag.lineTo(cg::Point(r - 17.5, t - 0.5));
        // Heights at the pointed end are fractions of h, while the horizontal steps and the left
        // corners are fixed. With h = 20, 0.975 and 0.825 give 19.5 and 16.5, as in the selected
        // outline.
        tag.curveTo(cg::Point(r - 15.84, t - 0.5), cg::Point(r - 14.5, y + 0.975 * h), cg::Point(r - 10.5, y + 0.825 * h));
        tag.lineTo(cg::Point(r - 1.5, y + 0.5 * h));
        tag.lineTo(cg::Point(r - 10.5, y + 0.175 * h));
        tag.curveTo(cg::Point(r - 14.5, y + 0.025 * h), cg::Point(r - 15.84, y + 0.5), cg::Point(r - 17.5, y + 0.5));
        tag.lineTo(cg::Point(x + 3.5, y + 0.5));
        tag.curveTo(cg::Point(x + 1.84, y + 0.5), cg::Point(x + 0.5, y + 1.84), cg::Point(x + 0.5, y + 3.5));
        tag.lineTo(cg::Point(x + 0.5, t - 3.5));
    }
    tag.closeSubpath();
    const cg::PathRef shape = std::move(tag).copy();
    fillWith(context, *shape, isSelected ? KIS::textFieldFocus() : KIS::textFieldBackgroundColor());
    // Stroked after the fill, which would otherwise cover the inner half of the outline.
    strokeWith(context, *shape, isSelected ? KIS::accentColor() : KIS::primaryColor());
    // The box ends 19 short of the right edge to keep the title out of the point: in a tag 140
    // wide it spans 10 to 121, and the taper begins at 122.5.
    drawTextBox(context, title, inspectorFont(InspectorFont::Medium12), isSelected ? KIS::accentColor() : KIS::primaryColor(),
                ct::TextAlignment::Left, cg::Rect(x + 10, y + 1, w - 29, h - 2), TextPlacement::Centred, -1.5);
}

void KesInspectorArtSheetDrawings::drawAttributeInEvent(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isSelected)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    fillWith(context, *KesArtRoundedRect(cg::Rect(x, y, w, h), 3), KIS::textFieldBackgroundColor());
    // While selected only the background is painted, without the title.
    if (isSelected) return;
    drawTextBox(context, title, inspectorFont(InspectorFont::DemiBold12), KIS::accentColor(), ct::TextAlignment::Right,
                cg::Rect(x + 2, y + 1, w - 4, h - 2), TextPlacement::Centred, -1.5);
}
