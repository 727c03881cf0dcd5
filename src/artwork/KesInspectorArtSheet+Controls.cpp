// The inspector's small controls: the section chevron, the round check
// box, the slider knob, the pop-up arrows, the add and delete cross; the
// rotation icons of the X and Z axes; the text alignment glyphs.

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtGlyphSteps.h"
#include "artwork/KesInspectorArtSheet.h"

#include <cmath>

using namespace kes::art;
using KIS = KesInspectorArtSheet;

namespace {

// Turns degrees into the radians that rotate, cos and sin take.
constexpr double degrees = M_PI / 180;

// A circle as four cubic quarter arcs, control points 0.552 × radius along
// the tangents, counter-clockwise (y up) from the right-hand point or the other way.
void addCircle(cg::MutablePath &path, cg::Point c, double r, bool counterClockwise)
{
    const double k = 0.552 * r;
    // The sign mirrors the y coordinates alone, which reverses the winding while the start point
    // stays the same. For r = 6 the control points lie 3.312 from the ends of each quarter.
    const double s = counterClockwise ? 1 : -1;
    path.moveTo(cg::Point(c.x + r, c.y));
    path.curveTo(cg::Point(c.x + r, c.y + s * k), cg::Point(c.x + k, c.y + s * r), cg::Point(c.x, c.y + s * r));
    path.curveTo(cg::Point(c.x - k, c.y + s * r), cg::Point(c.x - r, c.y + s * k), cg::Point(c.x - r, c.y));
    path.curveTo(cg::Point(c.x - r, c.y - s * k), cg::Point(c.x - k, c.y - s * r), cg::Point(c.x, c.y - s * r));
    path.curveTo(cg::Point(c.x + k, c.y - s * r), cg::Point(c.x + r, c.y - s * k), cg::Point(c.x + r, c.y));
    path.closeSubpath();
}

// The axis letter at 80 % opacity: centred in its box, then 1.5 up.
void axisLetter(KesArtContext &context, const char *letter, const cg::Rect &box, const KesArtColorPtr &color)
{
    context.save();
    context.setAlpha(0.8);
    drawTextBox(context, QString::fromLatin1(letter), inspectorFont(InspectorFont::Medium8), color, ct::TextAlignment::Left, box, TextPlacement::Centred, 1.5);
    context.restore();
}

void fillTriangleAt(KesArtContext &context, cg::Point at, double turnDegrees, std::initializer_list<cg::Point> corners,
                    const KesArtColorPtr &color)
{
    context.save();
    // The move comes before the turn, so the triangle turns about the given point, which is the
    // origin of its corners, and not about the context's origin.
    context.translate(at.x, at.y);
    context.rotate(turnDegrees * degrees);
    fillWith(context, *polyline(corners, true), color);
    context.restore();
}

void squareLine(KesArtContext &context, cg::Point from, cg::Point to, const KesArtColorPtr &color)
{
    // A square cap adds half the line's width at each end: a line from -6.5 to -4.5 covers -7 to
    // -4.
    strokeWith(context, *line(from, to), color, 1, cg::LineCap::Square);
}

} // namespace

// ---------------------------------------------------------------- chevron, check box, knob, arrows, cross

void KesInspectorArtSheetDrawings::drawExpansion(KesArtContext &context, bool mouseOver)
{
    drawExpansion(context, cg::Rect(0, 0, 20, 20), KesArtSheetResizingBehaviorAspectFit, mouseOver);
}

void KesInspectorArtSheetDrawings::drawExpansion(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 20, 20), frame, resizing, [&](KesArtContext &art, double) {
        art.save();
        // With the origin here the chevron spans x 8 to 13 and y 6 to 16 of the 20 by 20 design,
        // its corner to the right.
        art.translate(10, 11);
        strokeWith(art, *polyline({cg::Point(-2, -5), cg::Point(3, 0), cg::Point(-2, 5)}),
                   mouseOver ? KIS::accentColor() : KIS::sectionTextColor(), 2);
        art.restore();
    });
}

void KesInspectorArtSheetDrawings::drawCheckbox(KesArtContext &context, bool onOff, bool mixed)
{
    // The ring: the circle of radius 6 and, wound the other way, that of radius 5.
    cg::MutablePath ring;
    addCircle(ring, cg::Point(15, 15), 6, true);
    addCircle(ring, cg::Point(15, 15), 5, false);
    fillWith(context, *std::move(ring).copy(), KIS::accentColor());
    // The tick and the dash are tested separately, so with both flags set the dash is drawn over
    // the tick.
    if (onOff)
        strokeWith(context, *polyline({cg::Point(12.5, 14.61), cg::Point(14.45, 17.5), cg::Point(18, 13)}), KesArtColor::black(), 1.7,
                   cg::LineCap::Round, cg::LineJoin::Round);
    // With its round caps the dash reaches from x 11 to 19, one unit short of the ring's inner
    // edge on either side.
    if (mixed)
        strokeWith(context, *line(cg::Point(12, 15), cg::Point(18, 15)), KesArtColor::black(), 2, cg::LineCap::Round, cg::LineJoin::Round);
}

void KesInspectorArtSheetDrawings::drawSliderKnob(KesArtContext &context, const cg::Rect &frame, bool isHighlighted)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    fillWith(context, *KesArtOval(cg::Rect(x + 1, y + 1, w - 2, h - 2)), KIS::accentColor());
    // The plain knob is complete here; what follows only shades it.
    if (!isHighlighted) return;
    context.save();
    // Set before the outer layer opens, so that the finished shading is multiplied onto the knob
    // as one piece. The inner layer fades the grey disc and its shadow together to half strength.
    context.setBlendMode(cg::BlendMode::Multiply);
    context.beginTransparencyLayer();
    context.save();
    context.setAlpha(0.5);
    context.beginTransparencyLayer();
    // Set after the inner layer opens, so the shadow falls from the disc drawn inside it.
    context.setShadow(cg::Size(0, -1), 2.5, KesArtColor::black()->withAlpha(0.1));
    // The size is rounded to whole units. A knob frame 15 wide gives an accent oval 13 wide and a
    // grey disc 11 wide, which leaves one unit of the accent colour unshaded all round.
    fillWith(context, *KesArtOval(cg::Rect(x + 2, y + 2, std::floor(w - 4 + 0.5), std::floor(h - 4 + 0.5))), KesArtColor::lightGrayColor());
    context.endTransparencyLayer();
    context.restore();
    context.endTransparencyLayer();
    context.restore();
}

namespace {
// The points are fractions of the frame's width and height, measured from its origin; the line
// width is in drawing units and does not grow with the frame.
struct ArrowFractions {
    double width;
    cg::Point lower[3], upper[3];
};

void popupArrows(KesArtContext &context, const cg::Rect &frame, bool mouseOver, const ArrowFractions &f)
{
    const auto at = [&](cg::Point p) {
        // In a frame 12 by 16 at the origin, (0.83333, 0.34375) lands at about (10, 5.5).
        return cg::Point(frame.origin.x + p.x * frame.size.width, frame.origin.y + p.y * frame.size.height);
    };
    // Both arrows go into one path, so a single stroke draws them.
    const cg::PathRef path = polylines({{at(f.lower[0]), at(f.lower[1]), at(f.lower[2])}, {at(f.upper[0]), at(f.upper[1]), at(f.upper[2])}});
    strokeWith(context, *path, mouseOver ? KIS::accentColor() : KIS::sectionTextColor(), f.width);
}
} // namespace

void KesInspectorArtSheetDrawings::drawPopupArrow(KesArtContext &context, const cg::Rect &frame, bool mouseOver)
{
    // The lower arrow's middle point lies below its ends and the upper one's above, so the two
    // point away from each other.
    popupArrows(context, frame, mouseOver,
                {2,
                 {cg::Point(0.83333, 0.34375), cg::Point(0.5, 0.15625), cg::Point(0.16667, 0.34375)},
                 {cg::Point(0.83333, 0.65625), cg::Point(0.5, 0.84375), cg::Point(0.16667, 0.65625)}});
}

void KesInspectorArtSheetDrawings::drawPopupArrowSmall(KesArtContext &context, const cg::Rect &frame, bool mouseOver)
{
    // This pair is centred at 0.46875 of the height, not at half: in a frame 16 high it sits half
    // a unit below the middle.
    popupArrows(context, frame, mouseOver,
                {1,
                 {cg::Point(0.72222, 0.34375), cg::Point(0.5, 0.21875), cg::Point(0.27778, 0.34375)},
                 {cg::Point(0.72222, 0.59375), cg::Point(0.5, 0.71875), cg::Point(0.27778, 0.59375)}});
}

void KesInspectorArtSheetDrawings::drawCrossSymbol(KesArtContext &context, const cg::Rect &frame, bool mouseOver, bool isHighlighted,
                                                   double angle)
{
    // Highlighting shrinks the whole symbol, line width included: the disc goes from 12 to 10.8
    // and the line from 2 to 1.8.
    const double scale = isHighlighted ? 0.9 : 1;
    context.save();
    // The origin moves to the frame's centre first, so that the turn and the scale work about that
    // point. The frame sets the position only; the symbol keeps its own size.
    context.translate(frame.origin.x + frame.size.width * 0.5, frame.origin.y + frame.size.height * 0.5);
    context.rotate(angle * degrees);
    context.scale(scale, scale);
    fillWith(context, *KesArtOval(cg::Rect(-6, -6, 12, 12)), mouseOver ? KIS::accentColor() : KIS::p_two());
    // Upright at angle 0, this is a plus sign; at 45 degrees it becomes a diagonal cross.
    strokeWith(context, *polylines({{cg::Point(-4, 0), cg::Point(4, 0)}, {cg::Point(0, 4), cg::Point(0, -4)}}), KesArtColor::black(), 2);
    context.restore();
}

// ---------------------------------------------------------------- rotation icons

void KesInspectorArtSheetDrawings::drawTransformIconZ(KesArtContext &context, bool mouseOver, double angle)
{
    drawTransformIconZ(context, cg::Rect(0, 0, 23, 20), KesArtSheetResizingBehaviorAspectFit, mouseOver, angle);
}

void KesInspectorArtSheetDrawings::drawTransformIconZ(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver,
                                                      double angle)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 23, 20), frame, resizing, [&](KesArtContext &art, double) {
        const KesArtColorPtr &c = mouseOver ? KIS::accentColor() : KIS::p_two();
        const double a = angle;
        // The head travels clockwise round the circle from its top as the angle grows.
        const cg::Point head(9.5 + 6 * std::cos((a - 90) * degrees), 10.5 - 6 * std::sin((a - 90) * degrees));
        // Turns the triangle, whose tip lies along x, to follow the circle clockwise. At angle 0
        // the head is at the top, (9.5, 16.5), and the turn is 0, so it points right; at 90 it is
        // at (15.5, 10.5) and the turn is 270, so it points down.
        const double turn = std::atan2(std::cos((a - 180) * degrees), std::sin((a - 180) * degrees)) / degrees + 90;
        fillTriangleAt(art, head, turn, {cg::Point(3.5, 0), cg::Point(-0.5, -2.5), cg::Point(-0.5, 2.5)}, c);
        // A line one unit long, centred on (9.5, 10.5), marks the middle of the circle.
        strokeWith(art, *line(cg::Point(9.5, 10), cg::Point(9.5, 11)), c);
        cg::MutablePath arc;
        // Runs clockwise through 289 degrees and leaves a gap of 71 ahead of the head. At angle 0
        // it ends at 94 degrees, just behind the head's centre at 90, so the line meets the
        // triangle inside its base. Taking the angle from both ends keeps arc and head together.
        KesArtAppendArc(arc, cg::Point(9.5, 10.5), 6, 23 - a, 94 - a, true);
        strokeWith(art, *std::move(arc).copy(), c);
        // Drawn without the angle, so the letter stays upright while the arrow turns.
        axisLetter(art, "Z", cg::Rect(18, 10, 6, 10), c);
    });
}

void KesInspectorArtSheetDrawings::drawTransformIconX(KesArtContext &context, bool mouseOver, double angle)
{
    drawTransformIconX(context, cg::Rect(0, 0, 23, 20), KesArtSheetResizingBehaviorAspectFit, mouseOver, angle);
}

void KesInspectorArtSheetDrawings::drawTransformIconX(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver,
                                                      double angle)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 23, 20), frame, resizing, [&](KesArtContext &art, double) {
        const KesArtColorPtr &c = mouseOver ? KIS::accentColor() : KIS::p_two();
        const KesArtColorPtr &black = KesArtColor::black();
        const double a = angle;
        // Drawn in a frame turned a quarter clockwise about (10, 10): (u, v) lies at (10 + v, 10 − u).
        art.save();
        art.translate(10, 10);
        art.rotate(-90 * degrees);
        // The head moves on an ellipse about (-0.5, 0.5), 6 along u and 3 along v, the same curve
        // as the orbit below. At angle 0 it is at (-0.5, 3.5).
        const cg::Point head(6 * std::cos((a - 90) * degrees) - 0.5, 0.5 - 3 * std::sin((a - 90) * degrees));
        // The halved sine gives the direction of the ellipse, not of a circle; without it the head
        // would lean off the orbit between the quarter points. This triangle's tip lies along v,
        // so the 90 degrees added for the Z icon are not needed: at angle 0 the turn is -90 and
        // the head points along u.
        const double turn = std::atan2(std::cos((a - 180) * degrees), 0.5 * std::sin((a - 180) * degrees)) / degrees;
        // The near end of the axis, edged in black on both sides. With its caps it stops at v =
        // -4, clear of the orbit, whose middle line goes no lower than -2.5.
        squareLine(art, cg::Point(-0.5, -6.5), cg::Point(-0.5, -4.5), c);
        squareLine(art, cg::Point(0.5, -6.5), cg::Point(0.5, -4.5), black);
        squareLine(art, cg::Point(-1.5, -6.5), cg::Point(-1.5, -4.5), black);
        cg::MutablePath orbit;
        // Halves v and moves the centre to (-0.5, 0.5). The transform is applied to the path and
        // not to the context, so the stroke keeps an even width all round the ellipse.
        const cg::AffineTransform squash(1, 0, 0, 0.5, -0.5, 0.5);
        // Clockwise through 298 degrees, both ends moving with the angle so that the opening stays
        // ahead of the head.
        orbit.addArc(cg::Point(0, 0), 6, (23 - a) * degrees, (85 - a) * degrees, true, &squash);
        strokeWith(art, *std::move(orbit).copy(), c);
        fillTriangleAt(art, head, turn, {cg::Point(0, 3.8), cg::Point(2.17, 0.05), cg::Point(-2.17, 0.05)}, c);
        // Drawn after the orbit, so the axis's far end covers it.
        squareLine(art, cg::Point(-0.5, 0.5), cg::Point(-0.5, 6.5), c);
        // The black strips lie directly against the axis line and cut the orbit on either side of
        // it, so the axis reads as passing in front.
        squareLine(art, cg::Point(-1.5, 0.5), cg::Point(-1.5, 6.5), black);
        squareLine(art, cg::Point(0.5, 0.5), cg::Point(0.5, 6.5), black);
        // Restored before the letter is drawn, so that the quarter turn does not tip it over.
        art.restore();
        axisLetter(art, "X", cg::Rect(17, 10, 6, 10), c);
    });
}

// ---------------------------------------------------------------- text alignment glyphs

namespace {

KesArtImagePtr alignmentImage(void (*draw)(KesArtContext &))
{
    // The function pointer is captured by value, so the drawing block holds no reference to this
    // call's locals, however late it runs.
    return KesArtImage::imageWithSize(cg::Size(20, 20), false, [draw](KesArtContext &context, const cg::Rect &) {
        draw(context);
        return true;
    });
}

} // namespace

// The six glyphs differ only in the value passed to drawAlignmentGlyph. Their common signature, a
// context and nothing else, is what alignmentImage accepts.
void KesInspectorArtSheetDrawings::drawTextAlignLeft(KesArtContext &context) { drawAlignmentGlyph(context, AlignmentGlyph::Left, KIS::primaryColor()); }
void KesInspectorArtSheetDrawings::drawTextAlignCenter(KesArtContext &context) { drawAlignmentGlyph(context, AlignmentGlyph::Center, KIS::primaryColor()); }
void KesInspectorArtSheetDrawings::drawTextAlignRight(KesArtContext &context) { drawAlignmentGlyph(context, AlignmentGlyph::Right, KIS::primaryColor()); }
void KesInspectorArtSheetDrawings::drawTextAlignTop(KesArtContext &context) { drawAlignmentGlyph(context, AlignmentGlyph::Top, KIS::primaryColor()); }
void KesInspectorArtSheetDrawings::drawTextAlignMiddle(KesArtContext &context) { drawAlignmentGlyph(context, AlignmentGlyph::Middle, KIS::primaryColor()); }
void KesInspectorArtSheetDrawings::drawTextAlignBottom(KesArtContext &context) { drawAlignmentGlyph(context, AlignmentGlyph::Bottom, KIS::primaryColor()); }

// The name is joined to both prefixes, so TextAlignLeft defines imageOfTextAlignLeft and draws
// with drawTextAlignLeft. The local static is initialised on the first call, once even if several
// threads arrive together, and later calls return a reference to the same pointer.
#define KES_ALIGNMENT_IMAGE(name)                                                                                       \
    const KesArtImagePtr &KesInspectorArtSheetDrawings::imageOf##name()                                                 \
    {                                                                                                                   \
        static const KesArtImagePtr image = alignmentImage(&KesInspectorArtSheetDrawings::draw##name);                  \
        return image;                                                                                                   \
    }
KES_ALIGNMENT_IMAGE(TextAlignLeft)
KES_ALIGNMENT_IMAGE(TextAlignCenter)
KES_ALIGNMENT_IMAGE(TextAlignRight)
KES_ALIGNMENT_IMAGE(TextAlignTop)
KES_ALIGNMENT_IMAGE(TextAlignMiddle)
KES_ALIGNMENT_IMAGE(TextAlignBottom)
#undef KES_ALIGNMENT_IMAGE
