/*
 * Paints the history sheet's branch buttons and version dots. drawBranchPopupButton clips to the
 * frame, moves the origin to its corner and hands over to the focused or unfocused painter; each
 * of these describes its colours in a PopupLook and leaves the drawing to paintPopup. The list
 * button draws its own tag shape, and the dots are drawn on a 14-point square that
 * KesArtDrawResizable fits to the frame. Buttons with a non-finite frame draw nothing.
 */
#include "artwork/KesArtSheetHistory.h"

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtGradient.h"
#include "artwork/KesArtShadow.h"

using namespace kes::art;

namespace {

KesArtColorPtr lightBlue() { return KesArtColor::colorWithRGBA(0.271, 0.725, 0.957, 1); }
KesArtColorPtr darkBlue() { return KesArtColor::colorWithRGBA(0.164, 0.435, 0.572, 1); }
KesArtColorPtr lightOrange() { return KesArtColor::colorWithRGBA(0.975, 0.655, 0.302, 1); }
KesArtColorPtr darkOrange() { return KesArtColor::colorWithRGBA(0.842, 0.464, 0.261, 1); }
KesArtColorPtr orangeShade() { return KesArtColor::colorWithRGBA(0.712, 0.392, 0.221, 1); }
KesArtColorPtr keyGrey() { return KesArtColor::colorWithRGBA(0.608, 0.605, 0.656, 1); }
// The key grey at brightness 0.9, about (0.834, 0.830, 0.900).
KesArtColorPtr tagGrey() { return keyGrey()->withBrightness(0.9); }

const cg::Rect dotDesign(0, 0, 14, 14);

// The middle stop is an even mix of the two ends, and its position sets where the change happens.
// At 0.96, as for blue, half of the change is spread over 96 % of the height and the other half
// falls in the last 4 %; at 0.30 the first half is over early.
KesArtGradientPtr threeStops(const KesArtColorPtr &from, double middle, const KesArtColorPtr &to)
{
    return KesArtGradient::gradientWithStops({{from, 0}, {from->blended(0.5, *to), middle}, {to, 1}});
}

// Holds what differs between the focused and unfocused popup. It is filled by position in braces,
// so the order of the fields matters, above all for the two adjacent alphas, which the compiler
// cannot tell apart.
struct PopupLook {
    KesArtGradientPtr body;
    KesArtColorPtr segment;
    double segmentAlpha;
    double titleAlpha;
    // Used for the title and for both arrows.
    KesArtShadowPtr textShadow;
};

void paintPopup(KesArtContext &context, const cg::Rect &frame, const KesArtSheetHistory::Text &title, bool isHighlighted,
                const PopupLook &look)
{
    // Repeated from drawBranchPopupButton because the focused and unfocused painters can also be
    // called directly.
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.minX(), y = frame.minY(), w = frame.size.width, h = frame.size.height;
    const double maxX = frame.maxX(), maxY = frame.maxY();
    const KesArtShadowPtr edge = KesArtShadow::shadowWithColor(KesArtColor::white()->withAlpha(0.32), cg::Size(0, -1), 0);

    const cg::PathRef body = KesArtRoundedRect(frame, 5);
    look.body->drawInPath(context, *body, 90);
    KesArtDrawInnerShadow(context, *body, *edge);

    // The segment is the right-hand 20 points of the body. Its outer corners have the body's
    // radius of 5, so it follows the same outline.
    cg::MutablePath segmentPath;
    segmentPath.moveTo(cg::Point(maxX - 20, y));
    KesArtAppendArc(segmentPath, cg::Point(maxX - 5, y + 5), 5, 270, 360);
    KesArtAppendArc(segmentPath, cg::Point(maxX - 5, maxY - 5), 5, 0, 90);
    segmentPath.lineTo(cg::Point(maxX - 20, maxY));
    segmentPath.closeSubpath();
    const cg::PathRef segment = std::move(segmentPath).copy();
    // The layer fades the fill and its inner shadow together by segmentAlpha, letting the body's
    // gradient show through.
    inLayer(context, cg::BlendMode::Normal, look.segmentAlpha, [&] {
        fillWith(context, *segment, look.segment);
        KesArtDrawInnerShadow(context, *segment, *edge);
    });

    // Darkening comes after the body and segment but before the title and arrows, so those keep
    // their full white.
    if (isHighlighted) {
        context.save();
        context.setAlpha(0.2);
        fillWith(context, *body, KesArtColor::black());
        context.restore();
    }

    // A frame narrower than the decorations leaves the title no room: nothing is written.
    const cg::Rect titleRect(x + 8, y, w - 28, h - 5);
    // The title starts 8 points in and stops where the segment begins: in a frame 100 wide it runs
    // from x + 8 to x + 80. At a width of 28 or a height of 5 nothing is left and the text is
    // skipped.
    if (title && titleRect.size.width > 0 && titleRect.size.height > 0) {
        // Looked up when the first title is drawn and kept for the life of the program, so a later
        // change of the system font size is not picked up.
        static const ct::FontRef font = namedFont("AvenirNext-DemiBold", ct::SystemFontSize());
        inLayer(context, cg::BlendMode::Normal, look.titleAlpha, [&] {
            context.save();
            look.textShadow->set(context);
            drawTextStraight(context, title, font, KesArtColor::white(), ct::TextAlignment::Left, titleRect);
            context.restore();
        });
    }

    const auto arrow = [&](std::initializer_list<cg::Point> corners) {
        context.save();
        look.textShadow->set(context);
        fillWith(context, *polygon(corners), KesArtColor::white());
        context.restore();
    };
    // The arrows are placed from y, not from the frame's height: they cover y + 4.5 to y + 10 and
    // y + 15 to y + 20.5, which is centred in a frame 25 high.
    arrow({cg::Point(maxX - 14, y + 10), cg::Point(maxX - 7, y + 10), cg::Point(maxX - 10.5, y + 4.5)});
    arrow({cg::Point(maxX - 14, y + 15), cg::Point(maxX - 7, y + 15), cg::Point(maxX - 10.5, y + 20.5)});
}

KesArtGradientPtr blueButtonGradient() { return threeStops(lightBlue(), 0.96, darkBlue()); }
KesArtGradientPtr orangeButtonGradient() { return threeStops(lightOrange(), 0.30, darkOrange()); }

} // namespace

void KesArtSheetHistory::drawBranchPopupButton(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isFocused,
                                               bool isHighlighted)
{
    if (!KesArtIsFinite(frame)) return;
    context.save();
    // The clip is set before the translation because frame is given in the caller's coordinates;
    // after it the painters work from (0, 0).
    context.clipToRect(frame);
    context.translate(frame.minX(), frame.minY());
    const cg::Rect local(0, 0, frame.size.width, frame.size.height);
    if (isFocused) drawFocusedBranchPopupButton(context, local, title, isFocused, isHighlighted);
    else drawUnfocusedBranchPopupButton(context, local, title, isHighlighted);
    context.restore();
}

void KesArtSheetHistory::drawFocusedBranchPopupButton(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isFocused,
                                                      bool isHighlighted)
{
    // The flag changes just the body's gradient. A direct call with isFocused false gives a blue
    // body with the orange segment and shadow kept.
    paintPopup(context, frame, title, isHighlighted,
               {isFocused ? orangeButtonGradient() : blueButtonGradient(), darkOrange(), 0.7, 0.98,
                KesArtShadow::shadowWithColor(orangeShade(), cg::Size(0, 1), 1)});
}

void KesArtSheetHistory::drawUnfocusedBranchPopupButton(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isHighlighted)
{
    paintPopup(context, frame, title, isHighlighted,
               {blueButtonGradient(), darkBlue(), 0.3, 0.9, KesArtShadow::shadowWithColor(darkBlue(), cg::Size(0, 1), 1)});
}

void KesArtSheetHistory::drawListBranchButton(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isHighlighted)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.minX(), y = frame.minY(), w = frame.size.width, h = frame.size.height;
    const double maxX = frame.maxX(), maxY = frame.maxY();
    const KesArtColorPtr grey = tagGrey();
    // All three stops carry the same grey, so the tag is filled with one flat colour.
    const KesArtGradientPtr tagGradient = KesArtGradient::gradientWithStops({{grey, 0}, {grey, 0.51}, {grey, 1}});
    // Serves twice: as the inner shadow along the tag's edge and as the drop shadow of the title.
    const KesArtShadowPtr tagShadow = KesArtShadow::shadowWithColor(KesArtColor::white()->withAlpha(0.85), cg::Size(0, -1), 0);

    // Rounded on the left, pointed at y + 11 on the right: centred only in a frame 22 high.
    cg::MutablePath tag;
    tag.moveTo(cg::Point(x, maxY - 7));
    // A quarter circle of radius 4 as a Bézier curve: the control points lie 4 × (1 − 0.5523) =
    // 1.79 points from the corner at (x, maxY − 3).
    tag.curveTo(cg::Point(x, maxY - 4.79), cg::Point(x + 1.79, maxY - 3), cg::Point(x + 4, maxY - 3));
    tag.lineTo(cg::Point(maxX - 9, maxY - 3));
    // The second control point coincides with the end point here, and the first with the start of
    // the next curve, so the two sides meet in a sharp tip.
    tag.curveTo(cg::Point(maxX - 6, maxY - 3), cg::Point(maxX, y + 11), cg::Point(maxX, y + 11));
    tag.curveTo(cg::Point(maxX, y + 11), cg::Point(maxX - 6, y + 3), cg::Point(maxX - 9, y + 3));
    tag.lineTo(cg::Point(x + 4, y + 3));
    tag.curveTo(cg::Point(x + 1.79, y + 3), cg::Point(x, y + 4.79), cg::Point(x, y + 7));
    tag.lineTo(cg::Point(x, maxY - 7));
    tag.closeSubpath();
    const cg::PathRef tagPath = std::move(tag).copy();
    tagGradient->drawInPath(context, *tagPath, 90);
    KesArtDrawInnerShadow(context, *tagPath, *tagShadow);

    if (isHighlighted) {
        // A band wider than the tag: from 1 point left of the frame to 135 points past its right edge.
        context.save();
        context.setAlpha(0.2);
        fillWith(context, *KesArtRoundedRect(cg::Rect(x - 1, y + 4, w + 136, h - 8), 6), KesArtColor::black());
        context.restore();
    }

    // Leaves 5 points on the left and 7 on the right, towards the tip. A frame no wider than 12 or
    // no higher than 8 gets no title.
    const cg::Rect titleRect(x + 5, y + 4, w - 12, h - 8);
    if (title && titleRect.size.width > 0 && titleRect.size.height > 0) {
        context.save();
        tagShadow->set(context);
        drawTextStraight(context, title, ct::BoldSystemFontOfSize(ct::SmallSystemFontSize()), KesArtColor::black(), ct::TextAlignment::Left,
                         titleRect);
        context.restore();
    }
}

void KesArtSheetHistory::drawKeyVersion(KesArtContext &context, bool isFocused, bool isHighlighted, bool isSelected)
{
    drawKeyVersion(context, dotDesign, KesArtSheetResizingBehaviorAspectFit, isFocused, isHighlighted, isSelected);
}

void KesArtSheetHistory::drawKeyVersion(KesArtContext &context, const cg::Rect &frame, long resizing, bool isFocused, bool isHighlighted,
                                        bool isSelected)
{
    KesArtDrawResizable(context, dotDesign, frame, resizing, [&](KesArtContext &c, double) {
        // The ring is inset by a point, so a stroke 2 wide reaches from 0 to 14 and just fills the
        // design square. Focus and highlight change the ring, selection changes the dot alone.
        const cg::PathRef ring = KesArtOval(cg::Rect(1, 1, 12, 12));
        if (isFocused) strokeWith(c, *ring, lightBlue()->withAlpha(0.6), 2);
        fillWith(c, *KesArtOval(cg::Rect(4, 4, 6, 6)), isSelected ? lightBlue() : keyGrey());
        // Over the focus ring: with both flags the ring shows orange.
        if (isHighlighted) strokeWith(c, *ring, lightOrange(), 2);
    });
}

void KesArtSheetHistory::drawMinorVersion(KesArtContext &context) { drawMinorVersion(context, dotDesign, KesArtSheetResizingBehaviorAspectFit); }

void KesArtSheetHistory::drawMinorVersion(KesArtContext &context, const cg::Rect &frame, long resizing)
{
    // The 2-point dot is centred on (7, 7), like the dot of drawKeyVersion, so both kinds line up
    // when drawn in equal frames.
    KesArtDrawResizable(context, dotDesign, frame, resizing,
                        [](KesArtContext &c, double) { fillWith(c, *KesArtOval(cg::Rect(6, 6, 2, 2)), lightBlue()); });
}
