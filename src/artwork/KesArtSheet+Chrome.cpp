// The chrome round the editor and the prototype player: the floating
// panels' close button, the player's settings cog and toolbar button, the
// canvas thumbnail and the stepper. Frame drawings lay their shapes out from
// the frame's edges (top = y + height, y up) without scaling.

#include "artwork/KesArtSheet.h"

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtGlyphSteps.h"
#include "artwork/KesArtText.h"

#include <cmath>

using namespace kes::art;
using KAS = KesArtSheet;

namespace {

const cg::Rect hudCloseDesign(0, 0, 18, 18), settingsDesign(0, 0, 25, 25), canvasDesign(0, 0, 277, 390);

// Eight teeth centred every 45° from 0°, traced clockwise: each tooth a flat
// tip 2.5 wide at radius 6.5 joined by straight flanks to the root circle of
// radius 4.5, so the wheel's box is (6, 6) to (19, 19); then the hole of
// radius 2.5 counter-clockwise, left open under the non-zero rule.
cg::PathRef settingsCog()
{
    const cg::Point c(12.5, 12.5);
    const double tip = 6.5, root = 4.5, tipHalf = 1.25, rootHalf = 13;
    cg::MutablePath path;
    for (int i = 0; i < 8; ++i) {
        const double a = -45.0 * i, r = a * M_PI / 180;
        const cg::Point u(std::cos(r), std::sin(r)), v(-std::sin(r), std::cos(r));
        appendArcInQuarters(path, c, root, a + 45 - rootHalf, a + rootHalf, true);
        path.lineTo(cg::Point(c.x + tip * u.x + tipHalf * v.x, c.y + tip * u.y + tipHalf * v.y));
        path.lineTo(cg::Point(c.x + tip * u.x - tipHalf * v.x, c.y + tip * u.y - tipHalf * v.y));
    }
    path.closeSubpath();
    path.addEllipseInRect(cg::Rect(10, 10, 5, 5));
    return std::move(path).copy();
}

const ct::FontRef &thumbnailFont()
{
    static const ct::FontRef font = ct::SystemFontOfSize(ct::SmallSystemFontSize());
    return font;
}

} // namespace

void KesArtSheet::drawHudClose(KesArtContext &context, bool isPressed, bool mouseOver)
{
    drawHudClose(context, hudCloseDesign, KesArtSheetResizingBehaviorAspectFit, isPressed, mouseOver);
}

void KesArtSheet::drawHudClose(KesArtContext &context, const cg::Rect &frame, long resizing, bool isPressed, bool mouseOver)
{
    KesArtDrawResizable(context, hudCloseDesign, frame, resizing, [&](KesArtContext &c, double) {
        const KesArtColorPtr base = KesArtColor::colorWithRGBA(0, 0, 0, 1);
        const double lighter = isPressed ? 0.6 : mouseOver ? 0.3 : 0;
        fillWith(c, *KesArtOval(cg::Rect(3, 3, 12, 12)), base->blended(lighter, *KesArtColor::white()));
        // Both bars run the same way, so their crossing stays filled.
        cg::MutablePath cross;
        cross.addLines({cg::Point(6.35, 12.35), cg::Point(12.35, 6.35), cg::Point(11.65, 5.65), cg::Point(5.65, 11.65)});
        cross.closeSubpath();
        cross.addLines({cg::Point(5.65, 6.35), cg::Point(11.65, 12.35), cg::Point(12.35, 11.65), cg::Point(6.35, 5.65)});
        cross.closeSubpath();
        fillWith(c, *std::move(cross).copy(), KesArtColor::white());
    });
}

KesArtImagePtr KesArtSheet::imageOfHudClose(bool isPressed, bool mouseOver)
{
    return KesArtImage::imageWithSize(hudCloseDesign.size, false, [isPressed, mouseOver](KesArtContext &context, const cg::Rect &) {
        drawHudClose(context, isPressed, mouseOver);
        return true;
    });
}

void KesArtSheet::drawSettingsButton(KesArtContext &context, const KesArtColorPtr &symbolStrokeColor)
{
    drawSettingsButton(context, settingsDesign, KesArtSheetResizingBehaviorAspectFit, symbolStrokeColor);
}

void KesArtSheet::drawSettingsButton(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &symbolStrokeColor)
{
    // The parameter named for a stroke is the wheel's fill; nothing is stroked.
    KesArtDrawResizable(context, settingsDesign, frame, resizing,
                        [&](KesArtContext &c, double) { fillWith(c, *settingsCog(), symbolStrokeColor); });
}

KesArtImagePtr KesArtSheet::imageOfSettingsButton(const KesArtColorPtr &symbolStrokeColor)
{
    return KesArtImage::imageWithSize(settingsDesign.size, false, [symbolStrokeColor](KesArtContext &context, const cg::Rect &) {
        drawSettingsButton(context, symbolStrokeColor);
        return true;
    });
}

void KesArtSheet::drawCanvasView(KesArtContext &context, bool isHighlighted, const std::optional<QString> &label)
{
    drawCanvasView(context, canvasDesign, KesArtSheetResizingBehaviorAspectFit, isHighlighted, label);
}

void KesArtSheet::drawCanvasView(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted,
                                 const std::optional<QString> &label)
{
    KesArtDrawResizable(context, canvasDesign, frame, resizing, [&](KesArtContext &c, double shadowScale) {
        const KesArtColorPtr highlightedBand = KesArtColor::colorWithRGBA(0.194, 0.31, 0.356, 1);
        const KesArtShadowPtr glow =
            KesArtShadow::shadowWithColor(KesArtColor::colorWithRGBA(0.607, 0.707, 0.826, 1)->withAlpha(0.58), cg::Size(0, 0), 13);
        const KesArtColorPtr plainBand = KAS::workspaceTColor()->withAlpha(0.8);
        c.save();
        glow->set(c, shadowScale);
        fillWith(c, *KesArtRectangle(cg::Rect(38, 38, 202, 320)), KesArtColor::white());
        c.restore();
        const cg::Rect box(38, 358, 202, 22);
        if (isHighlighted) {
            fillWith(c, *KesArtRectangle(box), highlightedBand);
            KesArtDrawTextInBox(c, label, thumbnailFont(), KAS::inspectorBlue(), ct::TextAlignment::Center, box);
        } else {
            // The plain band lies over a first writing of the label, which shows through it.
            KesArtDrawTextInBox(c, label, thumbnailFont(), KAS::inspectorControlText(), ct::TextAlignment::Center, box);
            fillWith(c, *KesArtRectangle(box), plainBand);
            KesArtDrawTextInBox(c, label, thumbnailFont(), KAS::inspectorBlue(), ct::TextAlignment::Center, box);
        }
    });
}

void KesArtSheet::drawSimulatorToolbarButton(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &titleColor,
                                             const KesArtColorPtr &buttonColor, bool isHighlighted, const std::optional<QString> &buttonTitle)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.minX(), y = frame.minY(), w = frame.size.width, h = frame.size.height;
    fillWith(context, *KesArtRoundedRect(cg::Rect(x, y, w, h), 12.5), buttonColor);
    if (isHighlighted) {
        // Only the lowest 24 points darken, whatever the button's height.
        context.save();
        context.setAlpha(0.2);
        fillWith(context, *KesArtRoundedRect(cg::Rect(x, y, w, 24), 12), KesArtColor::black());
        context.restore();
    }
    context.save();
    context.setAlpha(0.9);
    static const ct::FontRef font = namedFont("AvenirNext-DemiBold", ct::SystemFontSize());
    // Laid out from the rectangle's top, 4 points below the frame's top edge; not centred.
    drawTextStraight(context, buttonTitle, font, titleColor, ct::TextAlignment::Center, cg::Rect(x + 12, y - 1, w - 24, h - 3));
    context.restore();
}

void KesArtSheet::drawStepper(KesArtContext &context, const cg::Rect &frame, bool highlightedTop, bool highlightedBottom)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.minX(), top = frame.maxY();
    const KesArtColorPtr &topColor = highlightedTop ? KAS::inspectorBlue() : KAS::inspectorControlText();
    const KesArtColorPtr &bottomColor = highlightedBottom ? KAS::inspectorBlue() : KAS::inspectorControlText();
    fillWith(context, *KesArtRectangle(cg::Rect(x + 10, top - 19, 1, 18)), KAS::inspectorControlStroke());
    KAS::inspectorButtonGradient()->drawInRect(context, cg::Rect(x + 1, top - 19, 9, 18), -90);
    const auto darken = [&](const cg::Rect &half) {
        context.save();
        context.setAlpha(0.6);
        context.setBlendMode(cg::BlendMode::Multiply);
        fillWith(context, *KesArtRectangle(half), KesArtColor::grayColor());
        context.restore();
    };
    if (highlightedBottom) darken(cg::Rect(x + 1, top - 19, 9, 9));
    if (highlightedTop) darken(cg::Rect(x + 1, top - 10, 9, 9));
    fillWith(context, *polygon({cg::Point(x + 3, top - 13), cg::Point(x + 8, top - 13), cg::Point(x + 5.5, top - 17)}), bottomColor);
    fillWith(context, *polygon({cg::Point(x + 3, top - 7), cg::Point(x + 8, top - 7), cg::Point(x + 5.5, top - 3)}), topColor);
}
