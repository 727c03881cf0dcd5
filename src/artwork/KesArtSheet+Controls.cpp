// The main sheet's inspector controls: check box, chain, button, filter
// field, slider knob, pop-up bezel, event button and cancel button, and the
// value-field backgrounds with the slider checker. Frames are laid out from
// their edges (top = y + height, y up); a frame with a coordinate that is not
// a finite number draws nothing.

#include "artwork/KesArtSheet.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtText.h"

#include <cmath>

namespace {

using KAS = KesArtSheet;
using kes::art::fillWith;
using kes::art::polyline;

// The local grey of the inspector controls.
KesArtColorPtr controlGrey() { return KesArtColor::colorWithRGBA(0.816, 0.816, 0.816, 1); }

// The control content font at the small system size.
const ct::FontRef &controlFont()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and the text drawn through textBox shares one font.
    static const ct::FontRef font = ct::SystemFontOfSize(ct::SmallSystemFontSize());
    return font;
}

// Fixes the font for the labels here. Callers choose the box, the alignment and the colour, and
// hand their optional text straight on.
void textBox(KesArtContext &context, const std::optional<QString> &text, const cg::Rect &box, ct::TextAlignment alignment,
             const KesArtColorPtr &color)
{
    KesArtDrawTextInBox(context, text, controlFont(), color, alignment, box);
}

// Multiplies whatever `paint` draws, in a layer of its own.
template <typename Paint> void multiplyLayer(KesArtContext &context, Paint paint)
{
    // The blend mode is set before the layer opens, so it governs how the finished layer meets
    // what lies below, not how shapes inside it meet one another. The layer must end before the
    // restore, or it would be put down without Multiply.
    context.save();
    context.setBlendMode(cg::BlendMode::Multiply);
    context.beginTransparencyLayer();
    paint();
    context.endTransparencyLayer();
    context.restore();
}

// Points are local to the caller's translation. Moved by (5, 2.5) in drawCheckbox, the mark spans
// x 5 to 12 and y 6 to 12.5, inside the inner square that runs from 3 to 14 and from 4 to 15. A
// change to either needs a look at the other.
cg::PathRef checkMark() { return polyline({cg::Point(0, 6.5), cg::Point(2.5, 10), cg::Point(7, 3.5)}); }

} // namespace

// Works at a fixed place, with no frame. `isPressed` is the ticked state and `isHighlighted` the
// mouse-down look; the two combine freely, and the order of the steps decides what the highlight
// darkens.
void KesArtSheet::drawCheckbox(KesArtContext &context, bool isPressed, bool isHighlighted)
{
    // The border is no stroke: a 13 × 13 shape is filled first and an 11 × 11 one laid over it,
    // which leaves a rim 1 wide. The other bezels below are built in the same way.
    fillWith(context, *KesArtRoundedRect(cg::Rect(2, 3, 13, 13), 3), KAS::inspectorControlStroke());
    const cg::PathRef inner = KesArtRoundedRect(cg::Rect(3, 4, 11, 11), 2.5);
    KAS::inspectorButtonGradient()->drawInPath(context, *inner, 90);
    // Covers the gradient when ticked. It has to come before the highlight, which then multiplies
    // whichever face is showing.
    if (isPressed) fillWith(context, *inner, KAS::tileStroke());
    if (isHighlighted) multiplyLayer(context, [&] { fillWith(context, *inner, controlGrey()); });
    // Drawn after the highlight, so the grey does not tint the white tick.
    if (isPressed) {
        context.save();
        context.translate(5, 2.5);
        context.setStroke(KesArtColor::white());
        context.stroke(*checkMark(), 1.5, cg::LineCap::Round, cg::LineJoin::Round);
        context.restore();
    }
    // The highlight went down beneath the tick, so the tick is darkened on its own: the same path
    // in black at 0.4 over white leaves a grey of 0.6.
    if (isPressed && isHighlighted) {
        context.save();
        context.translate(5, 2.5);
        context.save();
        context.setAlpha(0.4);
        context.setStroke(KesArtColor::black());
        context.stroke(*checkMark(), 1.5, cg::LineCap::Round, cg::LineJoin::Round);
        context.restore();
        context.restore();
    }
}

void KesArtSheet::drawChain(KesArtContext &context, bool isPressed, bool isHighlighted)
{
    // Draws the whole chain in one colour, so that the highlight can repeat the same shapes over
    // the first pass. The colour is its sole parameter; the position is fixed.
    const auto links = [&](const KesArtColorPtr &color) {
        context.save();
        context.translate(3.5, 7);
        // Two open arches mirrored about (3.5, 7). The upper one runs from (5.5, 8) over (3.5, 12)
        // to (1.5, 8), the lower one from (1.5, 6) under (3.5, 2) to (5.5, 6), which leaves a gap
        // of 2 between their ends.
        cg::MutablePath arches;
        arches.moveTo(cg::Point(2, 1));
        // The first control point repeats the start point, so the curve sets off straight towards
        // the second one.
        arches.curveTo(cg::Point(2, 1), cg::Point(2.5, 5), cg::Point(0, 5));
        arches.curveTo(cg::Point(-2.5, 5), cg::Point(-2, 1), cg::Point(-2, 1));
        arches.moveTo(cg::Point(-2, -1));
        arches.curveTo(cg::Point(-2, -1), cg::Point(-2.5, -5), cg::Point(0, -5));
        arches.curveTo(cg::Point(2.5, -5), cg::Point(2, -1), cg::Point(2, -1));
        context.setStroke(color);
        context.stroke(*std::move(arches).copy(), 1);
        context.restore();
        // The restore has dropped both the translation and the stroke colour, so the colour is set
        // again and the bar is given in the caller's coordinates. It runs from 4 to 10 and bridges
        // the gap between the arches.
        context.setStroke(color);
        context.stroke(*polyline({cg::Point(3.5, 10), cg::Point(3.5, 4)}), 1);
    };
    links(isPressed ? KAS::inspectorBlue() : KAS::inspectorControlText());
    // Like multiplyLayer but at half strength. Alpha and blend mode are set before the layer
    // opens, so they act on the finished second pass as a whole.
    if (isHighlighted) {
        context.save();
        context.setAlpha(0.5);
        context.setBlendMode(cg::BlendMode::Multiply);
        context.beginTransparencyLayer();
        links(KesArtColor::lightGrayColor());
        context.endTransparencyLayer();
        context.restore();
    }
}

// The button is always 20 high and hangs from the frame's top edge; the frame's height serves only
// to find that edge. A frame at y 0 and 24 high gives a body from 4 to 24.
void KesArtSheet::drawButton(KesArtContext &context, const cg::Rect &frame, const std::optional<QString> &pre, bool isHighlighted)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.origin.x, w = frame.size.width, top = frame.origin.y + frame.size.height;
    fillWith(context, *KesArtRoundedRect(cg::Rect(x, top - 20, w, 20), 3), KAS::inspectorControlStroke());
    KAS::inspectorButtonGradient()->drawInPath(context, *KesArtRoundedRect(cg::Rect(x + 1, top - 19, w - 2, 18), 2), 90);
    // The label gets the same 18-high area as the gradient, narrowed at its sides so that long
    // text keeps clear of the rounded border.
    textBox(context, pre, KesArtInsetHorizontally(cg::Rect(x + 1, top - 19, w - 2, 18), 5), ct::TextAlignment::Center,
            KAS::inspectorControlText());
    // The test sits inside the layer, so an unhighlighted button composites an empty layer, which
    // changes nothing. The highlight covers the border too, with its width rounded half up: 60.4
    // becomes 60 and 60.5 becomes 61.
    multiplyLayer(context, [&] {
        if (isHighlighted)
            KAS::inspectorButtonStrokeGradient()->drawInPath(context, *KesArtRoundedRect(cg::Rect(x, top - 20, std::floor(w + 0.5), 20), 3), 90);
    });
}

void KesArtSheet::drawFilterField(KesArtContext &context, const cg::Rect &frame)
{
    if (!KesArtIsFinite(frame)) return;
    // The half units put the 1-wide stroke on whole units when the origin is whole: the left edge
    // covers x + 1 to x + 2. The field is 20 high from the frame's bottom whatever the frame's
    // height, and the radius of 10, half of that, makes the ends full half circles.
    const cg::PathRef field = KesArtRoundedRect(cg::Rect(frame.origin.x + 1.5, frame.origin.y + 0.5, frame.size.width - 3, 20), 10);
    fillWith(context, *field, KesArtColor::white());
    context.setStroke(KAS::borderColorTop());
    context.stroke(*field, 1);
}

void KesArtSheet::drawSliderKnob(KesArtContext &context, const cg::Rect &frame, bool isHighlighted)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    // Insets of 2 and 3 leave a rim 1 wide and a margin of 2 around the knob. Unlike the button,
    // the knob follows the frame in both directions, so a frame that is not square gives an
    // ellipse.
    fillWith(context, *KesArtOval(cg::Rect(x + 2, y + 2, w - 4, h - 4)), KAS::inspectorControlStroke());
    KAS::inspectorButtonGradient()->drawInPath(context, *KesArtOval(cg::Rect(x + 3, y + 3, w - 6, h - 6)), 90);
    if (isHighlighted) {
        multiplyLayer(context, [&] {
            context.save();
            // Set inside the layer, so the grey oval casts the shadow and both are multiplied onto
            // the knob together. The inner save and restore keep the shadow from reaching anything
            // else.
            context.setShadow(cg::Size(0, -1), 2.5, KesArtColor::black()->withAlpha(0.1));
            // The size is rounded half up while the origin is not: a width of 21.4 gives an oval
            // 15 wide where the gradient below it is 15.4.
            fillWith(context, *KesArtOval(cg::Rect(x + 3, y + 3, std::floor(w - 6 + 0.5), std::floor(h - 6 + 0.5))), controlGrey());
            context.restore();
        });
    }
}

void KesArtSheet::drawPopUpBezel(KesArtContext &context, const cg::Rect &frame, bool isHighlighted)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    const cg::PathRef outer = KesArtRoundedRect(cg::Rect(x, y, w, h), 4);
    // While highlighted the border is laid down at 0.7, so some of the background shows through
    // it. The restore matters: without it the alpha would carry over to the gradient.
    if (isHighlighted) {
        context.save();
        context.setAlpha(0.7);
        fillWith(context, *outer, KAS::inspectorControlStroke());
        context.restore();
    } else {
        fillWith(context, *outer, KAS::inspectorControlStroke());
    }
    const cg::PathRef inner = KesArtRoundedRect(cg::Rect(x + 1, y + 1, w - 2, h - 2), 3);
    KAS::inspectorButtonGradient()->drawInPath(context, *inner, -90);
    // The same gradient multiplied onto itself deepens its own tones: a channel of 0.8 becomes
    // 0.64, while pure white stays white. A single draw needs no layer.
    if (isHighlighted) {
        context.save();
        context.setBlendMode(cg::BlendMode::Multiply);
        KAS::inspectorButtonGradient()->drawInPath(context, *inner, -90);
        context.restore();
    }
}

// Two-part button: a grey tag with a pointed right end carries `pre`, and the gradient to its
// right carries `label4`. As in drawButton, the body is 20 high and hangs from the frame's top.
void KesArtSheet::drawEventButton(KesArtContext &context, const cg::Rect &frame, const std::optional<QString> &pre,
                                  const std::optional<QString> &label4, bool isHighlighted)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.origin.x, w = frame.size.width, top = frame.origin.y + frame.size.height;
    const KesArtColorPtr grey = controlGrey();
    // Split positions that scale with the width, rounded half up. A width of 140 gives g = 71 (the
    // tag's tip), a = 1 (the body's left inset) and b = 71 (where the right label starts). At 280
    // they are 142, 2 and 143, so the left inset grows as well.
    const double g = std::floor(0.50714 * w + 0.5), a = std::floor(0.00719 * (w - 1) + 0.5), b = std::floor(0.51079 * (w - 1) + 0.5);
    fillWith(context, *KesArtRoundedRect(cg::Rect(x, top - 20, w, 20), 3), grey);
    // The width takes `a` off again, so the right edge stays at x + w - 1 however large the left
    // inset is.
    KAS::inspectorButtonGradient()->drawInPath(context, *KesArtRoundedRect(cg::Rect(x + a, top - 19, w - 1 - a, 18), 2), 90);
    // Runs from the lower left corner along the bottom, up the straight side at x + g - 4 and back
    // along the top. Arcs of radius 2 centred on x + 3 put its left side at x + 1.
    cg::MutablePath tag;
    KesArtAppendArc(tag, cg::Point(x + 3, top - 17), 2, 180, 270);
    tag.lineTo(cg::Point(x + g - 4, top - 19));
    tag.lineTo(cg::Point(x + g - 4, top - 1));
    KesArtAppendArc(tag, cg::Point(x + 3, top - 3), 2, 90, 180);
    tag.closeSubpath();
    fillWith(context, *std::move(tag).copy(), grey);
    // The triangle shares the tag's straight side and reaches its tip at x + g, halfway up the
    // 18-high tag. At a width of 140 the tag ends at 67 and the tip is at 71, so both shapes must
    // use the same g - 4.
    cg::MutablePath point;
    point.moveTo(cg::Point(x + g - 4, top - 19));
    point.lineTo(cg::Point(x + g, top - 10));
    point.lineTo(cg::Point(x + g - 4, top - 1));
    point.closeSubpath();
    fillWith(context, *std::move(point).copy(), grey);
    textBox(context, label4, KesArtInsetHorizontally(cg::Rect(x + b, top - 19, w - 1 - b, 18), 5), ct::TextAlignment::Center,
            KAS::staticTextColor());
    // The box ends at x + g - 4, where the tag's straight part ends, so `pre` is centred without
    // counting the tip.
    textBox(context, pre, KesArtInsetHorizontally(cg::Rect(x + 1, top - 19, g - 5, 18), 5), ct::TextAlignment::Center,
            KAS::staticTextColor());
    multiplyLayer(context, [&] {
        if (isHighlighted)
            KAS::inspectorButtonStrokeGradient()->drawInPath(context, *KesArtRoundedRect(cg::Rect(x, top - 20, std::floor(w + 0.5), 20), 3), 90);
    });
}

void KesArtSheet::drawCancelButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted, bool mouseOver)
{
    // The drawing is written for a 12 × 12 square, and the helper maps it into the frame. The
    // scale `s` it hands over goes to the two shadows and nowhere else.
    KesArtDrawResizable(context, cg::Rect(0, 0, 12, 12), frame, resizing, [&](KesArtContext &art, double s) {
        const KesArtShadowPtr a = KesArtShadow::shadowWithColor(KesArtColor::white()->withAlpha(0.3), cg::Size(0, -1), 1);
        const KesArtShadowPtr b = KesArtShadow::shadowWithColor(KesArtColor::black(), cg::Size(0, 0), 2);
        const cg::PathRef ring = KesArtOval(cg::Rect(1, 1, 10, 10)), face = KesArtOval(cg::Rect(2, 2, 8, 8));
        cg::MutablePath crossBuilder;
        crossBuilder.moveTo(cg::Point(0, 4));
        crossBuilder.lineTo(cg::Point(0, -4));
        crossBuilder.moveTo(cg::Point(-4, 0));
        crossBuilder.lineTo(cg::Point(4, 0));
        const cg::PathRef cross = std::move(crossBuilder).copy();

        // The alpha applies to the layer, so ring and shadow fade as one: the black shows at 0.6
        // and the white shadow of 0.3 at 0.18.
        art.save();
        art.setAlpha(0.6);
        art.beginTransparencyLayer();
        art.save();
        a->set(art, s);
        fillWith(art, *ring, KesArtColor::black());
        art.restore();
        art.endTransparencyLayer();
        art.restore();

        KAS::inspectorButtonGradient()->drawInPath(art, *face, -90);

        // Multiplying by black at 0.4 leaves 0.6 of the gradient's tone: 0.8 becomes 0.48. It has
        // to precede the cross, or the cross would darken too.
        art.save();
        art.setAlpha(0.4);
        art.setBlendMode(cg::BlendMode::Multiply);
        fillWith(art, *face, KesArtColor::black());
        art.restore();

        // The path is an upright plus around the origin. Moving to (6, 6) before turning by 45°
        // makes it an X about the disc's centre, with tips near 3.2 and 8.8, inside the face that
        // runs from 2 to 10.
        art.save();
        art.translate(6, 6);
        art.rotate(M_PI / 4);
        art.save();
        b->set(art, s);
        art.setStroke(KesArtColor::grayColor());
        art.stroke(*cross, 1);
        art.restore();
        art.restore();

        // The same cross again in white at half strength, which lightens the grey one beneath it
        // and casts no shadow of its own.
        if (mouseOver) {
            art.save();
            art.translate(6, 6);
            art.rotate(M_PI / 4);
            art.save();
            art.setAlpha(0.5);
            art.setStroke(KesArtColor::white());
            art.stroke(*cross, 1);
            art.restore();
            art.restore();
        }
        // Last, and over the whole ring, so that it dims face and cross alike.
        if (isHighlighted) {
            art.save();
            art.setAlpha(0.2);
            fillWith(art, *ring, KesArtColor::black());
            art.restore();
        }
    });
}

// Draws at the design size, one unit to one.
void KesArtSheet::drawCancelButton(KesArtContext &context, bool isHighlighted, bool mouseOver)
{
    drawCancelButton(context, cg::Rect(0, 0, 12, 12), KesArtSheetResizingBehaviorAspectFit, isHighlighted, mouseOver);
}

// ---------------------------------------------------------------- value fields

namespace {

// Both heights are measured up from the frame's bottom, the inner one starting 1 higher. A height
// of 20 gives 20 and 18, a border of 1 above and below. A height of 40 gives 40 and 37, which
// leaves 2 at the top.
struct FieldHeights {
    double outer, inner;
};

// The outer height rounds to whole units; the inner one is 18/19 of the height less the border.
FieldHeights fieldHeights(double h) { return FieldHeights{std::floor(h + 0.5), std::floor((h - 1) * 0.94737 + 0.5)}; }

// Shared by the four short fields, so their highlight stays the same; drawTextFieldInsp has no
// highlight and uses its own fill.
KesArtColorPtr shortFieldFill(bool isHighlighted)
{
    return isHighlighted ? KAS::inspectorControlBackgroundHighlighted() : KAS::inspectorControlBackgroundDarker();
}

// The rectangle with its two left corners rounded by 4.
cg::PathRef roundedOnTheLeft(double x, double y, double w, double h)
{
    // Counter-clockwise from the left side. The arcs take 4 from the bottom and 4 from the top, so
    // the shape needs a height of at least 8 for them not to cross.
    cg::MutablePath path;
    KesArtAppendArc(path, cg::Point(x + 4, y + 4), 4, 180, 270);
    path.lineTo(cg::Point(x + w, y));
    path.lineTo(cg::Point(x + w, y + h));
    KesArtAppendArc(path, cg::Point(x + 4, y + h - 4), 4, 90, 180);
    path.closeSubpath();
    return std::move(path).copy();
}

// The mirror image: two right corners rounded by 4. It starts with a moveTo because its first
// point is a square corner and not the start of an arc.
cg::PathRef roundedOnTheRight(double x, double y, double w, double h)
{
    cg::MutablePath path;
    path.moveTo(cg::Point(x, y));
    KesArtAppendArc(path, cg::Point(x + w - 4, y + 4), 4, 270, 360);
    KesArtAppendArc(path, cg::Point(x + w - 4, y + h - 4), 4, 0, 90);
    path.lineTo(cg::Point(x, y + h));
    path.closeSubpath();
    return std::move(path).copy();
}

} // namespace

// `prefixVisible` hides the prefix alone; the suffix is drawn either way.
void KesArtSheet::drawTextFieldInsp(KesArtContext &context, const cg::Rect &frame, const std::optional<QString> &pre,
                                    const std::optional<QString> &suf, bool prefixVisible)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, top = y + frame.size.height;
    const FieldHeights H = fieldHeights(frame.size.height);
    // The fills stand on the frame's bottom while the texts hang from its top, so a height away
    // from the usual 20 or so moves the texts within the field.
    fillWith(context, *KesArtRectangle(cg::Rect(x, y, w, H.outer)), KAS::inspectorControlStroke());
    fillWith(context, *KesArtRectangle(cg::Rect(x + 1, y + 1, w - 2, H.inner)), KAS::inspectorControlBackground());
    if (prefixVisible)
        textBox(context, pre, KesArtInsetHorizontally(cg::Rect(x, top - 19, std::floor(0.85714 * w + 0.5), 19), 4), ct::TextAlignment::Left,
                KAS::tileStroke());
    textBox(context, suf, cg::Rect(x, top - 19, w - 4, 19), ct::TextAlignment::Right, KAS::inspectorControlText());
}

void KesArtSheet::drawTextfieldShortL(KesArtContext &context, const cg::Rect &frame, bool isHighlighted)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width;
    const FieldHeights H = fieldHeights(frame.size.height);
    fillWith(context, *roundedOnTheLeft(x, y, w, H.outer), KAS::inspectorControlStroke());
    // Inset by 1 on the square side too, so the border closes there. Fill and border use the same
    // corner radius of 4.
    fillWith(context, *roundedOnTheLeft(x + 1, y + 1, w - 2, H.inner), shortFieldFill(isHighlighted));
}

void KesArtSheet::drawTextfieldShortR(KesArtContext &context, const cg::Rect &frame, bool isHighlighted)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width;
    const FieldHeights H = fieldHeights(frame.size.height);
    fillWith(context, *roundedOnTheRight(x, y, w, H.outer), KAS::inspectorControlStroke());
    fillWith(context, *roundedOnTheRight(x + 1, y + 1, w - 2, H.inner), shortFieldFill(isHighlighted));
}

void KesArtSheet::drawTextfieldShortBoth(KesArtContext &context, const cg::Rect &frame, const std::optional<QString> &pre,
                                         const std::optional<QString> &suf, bool isHighlighted)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, top = y + frame.size.height;
    const FieldHeights H = fieldHeights(frame.size.height);
    fillWith(context, *KesArtRoundedRect(cg::Rect(x, y, w, H.outer), 4), KAS::inspectorControlStroke());
    fillWith(context, *KesArtRoundedRect(cg::Rect(x + 1, y + 1, w - 2, H.inner), 4), shortFieldFill(isHighlighted));
    // The prefix box scales with the width while the suffix box starts at a fixed x + 69. They
    // meet at a width of 135, where the prefix is 68 wide and ends at x + 69.
    textBox(context, pre, KesArtInsetHorizontally(cg::Rect(x + 1, top - 19, std::floor((w - 1) * 0.50746 + 0.5), 18), 4),
            ct::TextAlignment::Left, KAS::inspectorControlStroke());
    // Ends at x + w - 6. The width must exceed 75 for the box to have any room.
    textBox(context, suf, cg::Rect(x + 69, top - 19, w - 75, 18), ct::TextAlignment::Right, KAS::inspectorControlText());
}

void KesArtSheet::drawTextfieldShort(KesArtContext &context, const cg::Rect &frame, const std::optional<QString> &pre,
                                     const std::optional<QString> &suf, bool isHighlighted)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, top = y + frame.size.height;
    const FieldHeights H = fieldHeights(frame.size.height);
    fillWith(context, *KesArtRectangle(cg::Rect(x, y, w, H.outer)), KAS::inspectorControlStroke());
    fillWith(context, *KesArtRectangle(cg::Rect(x + 1, y + 1, w - 2, H.inner)), shortFieldFill(isHighlighted));
    // As in drawTextfieldShortBoth, but shifted by 1: at a width of 135 the prefix runs from x + 2
    // to x + 70, where the suffix begins.
    textBox(context, pre, KesArtInsetHorizontally(cg::Rect(x + 2, top - 19, std::floor((w - 2) * 0.51128 + 0.5), 18), 4),
            ct::TextAlignment::Left, KAS::inspectorControlStroke());
    textBox(context, suf, cg::Rect(x + 70, top - 19, w - 75, 18), ct::TextAlignment::Right, KAS::inspectorControlText());
}

// The bar is 150 wide and 10 high at the frame's left and top; the frame's width is not used.
void KesArtSheet::drawSliderChecker(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &colorStep)
{
    if (!KesArtIsFinite(frame)) return;
    // Cell edges from right to left, 41 edges for 40 cells about 3.75 wide. The loop relies on the
    // falling order: edge k + 1 is the left side of cell k.
    static constexpr double boundaries[41] = {149,   145.25, 141.51, 137.76, 134.01, 130.27, 126.52, 122.77, 119.03, 115.28, 111.53,
                                              107.78, 104.04, 100.29, 96.54, 92.8,  89.05,  85.3,   81.56,  77.81,  74.06,  70.32,
                                              66.57, 62.82,  59.08,  55.33,  51.58, 47.84,  44.09,  40.34,  36.59,  32.85,  29.1,
                                              25.35, 21.61,  17.86,  14.11,  10.37, 6.62,   2.87,   0.06};
    const double x = frame.origin.x, top = frame.origin.y + frame.size.height;
    // The outer save also holds the clip. It must be undone before the outline, which reaches from
    // x to x + 150 while the clip stops 1 short on either side.
    context.save();
    context.beginTransparencyLayer();
    context.clip(*KesArtRoundedRect(cg::Rect(x + 1, top - 9, 148, 8), 4));
    context.save();
    context.setAlpha(0.5);
    cg::MutablePath board;
    for (int k = 0; k < 40; ++k) {
        const double left = x + boundaries[k + 1], right = x + boundaries[k];
        // Even cells sit in the upper row and odd ones in the lower, which gives the checker: cell
        // 0 covers top - 5 to top - 1, cell 1 covers top - 9 to top - 5.
        const double bottom = k % 2 == 0 ? top - 5 : top - 9;
        board.addRect(cg::Rect(left, bottom, right - left, 4));
    }
    fillWith(context, *std::move(board).copy(), KesArtColor::white());
    context.restore();
    // A missing colour sets no colour: without one there is no fade to draw.
    if (colorStep) KesArtGradient::gradientWithColors(colorStep, colorStep->withAlpha(0))->drawInRect(context, cg::Rect(x + 0.5, top - 9.5, 149, 9), 180);
    context.endTransparencyLayer();
    context.restore();
    context.setStroke(KAS::inspectorControlStroke());
    context.stroke(*KesArtRoundedRect(cg::Rect(x + 0.5, top - 9.5, 149, 9), 4.5), 1);
}
