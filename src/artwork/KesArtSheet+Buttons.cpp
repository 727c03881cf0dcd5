// Small controls of the main sheet: the palette swatch, the system-coloured
// push button, the dialogs' contrast box, the small plus, the zoom slider's
// knob, the zoom glyphs and the disclosure triangle. Colours, gradients and
// shadows that are not the palette's are made afresh on each call.

#include "artwork/KesArtSheet.h"

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtGlyphSteps.h"

#include <cmath>

using namespace kes::art;
using KAS = KesArtSheet;

namespace {

const cg::Rect swatchDesign(0, 0, 20, 20), buttonDesign(0, 0, 115, 25);

// The magnifying glass: the symbol, the lens's inner edge (a hole) and the
// outer edge with its handle. The handle, 3 wide, runs at 45° to the upper
// right, its axis a quarter point below the lens's centre, so it leaves the
// ring between about 29° and 56°; its rounded end reaches x 19.05 and y 18.68.
cg::PathRef magnifier(bool zoomIn)
{
    const cg::Point centre(9.5, 9.5);
    cg::MutablePath path;
    if (zoomIn)
        path.addLines({cg::Point(10, 7), cg::Point(10, 9), cg::Point(12, 9), cg::Point(12, 10), cg::Point(10, 10), cg::Point(10, 12),
                       cg::Point(9, 12), cg::Point(9, 10), cg::Point(7, 10), cg::Point(7, 9), cg::Point(9, 9), cg::Point(9, 7)});
    else
        path.addLines({cg::Point(12, 9), cg::Point(12, 10), cg::Point(7, 10), cg::Point(7, 9)});
    path.closeSubpath();

    appendArcInQuarters(path, centre, 5.5, 0, -360, true);
    path.closeSubpath();

    const double half = 1.5, outer = 6.5, s = std::sqrt(0.5);
    const cg::Point end(17.55, 17.18);
    const cg::Point normal(-s, s); // to the handle's upper-left edge
    // Where an edge (through end ± half × normal, along (1, 1)) meets the outer circle, as an angle about the centre.
    const auto meeting = [&](double side) {
        const cg::Point p(end.x + side * half * normal.x - centre.x, end.y + side * half * normal.y - centre.y);
        // p + t (s, s) at distance `outer`: t² + 2 t (p · d) + |p|² − outer² = 0, the root nearer the centre's side.
        const double b = p.x * s + p.y * s, c = p.x * p.x + p.y * p.y - outer * outer;
        const double t = -b + std::sqrt(b * b - c);
        return std::atan2(p.y + t * s, p.x + t * s) * 180 / M_PI;
    };
    const double lower = meeting(-1), upper = meeting(1);
    appendArcInQuarters(path, centre, outer, upper, lower + 360);
    path.lineTo(cg::Point(end.x - half * normal.x, end.y - half * normal.y));
    appendArcInQuarters(path, end, half, -45, 135);
    path.closeSubpath();
    return std::move(path).copy();
}

} // namespace

void KesArtSheet::drawPaletteSwatch(KesArtContext &context, const KesArtColorPtr &color, bool isHighlighted, bool isGrey)
{
    drawPaletteSwatch(context, swatchDesign, KesArtSheetResizingBehaviorAspectFit, color, isHighlighted, isGrey);
}

void KesArtSheet::drawPaletteSwatch(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &color,
                                    bool isHighlighted, bool isGrey)
{
    KesArtDrawResizable(context, swatchDesign, frame, resizing, [&](KesArtContext &c, double shadowScale) {
        const KesArtColorPtr rimTint = color ? color->blended(0.3, *KesArtColor::white()) : nullptr;
        const KesArtColorPtr swatchGrey = KesArtColor::colorWithRGBA(0.459, 0.457, 0.457, 1);
        const KesArtShadowPtr swatchShadow = KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.67), cg::Size(0, 0), 1);
        fillWith(c, *KesArtOval(cg::Rect(0.5, 0.5, 19, 19)), KesArtColor::black());
        // The backdrop a translucent colour shows: black on the upper left, white on the lower right.
        c.save();
        c.translate(10, 10);
        c.rotate(45 * M_PI / 180);
        c.beginTransparencyLayer();
        c.clip(*KesArtOval(cg::Rect(-7.5, -7.5, 15, 15)));
        fillWith(c, *KesArtRectangle(cg::Rect(-10, 0, 20, 10)), KesArtColor::black());
        fillWith(c, *KesArtRectangle(cg::Rect(-10, -10, 20, 10)), KesArtColor::white());
        c.endTransparencyLayer();
        c.restore();
        const cg::PathRef disc = KesArtOval(cg::Rect(2.5, 2.5, 15, 15));
        fillWith(c, *disc, color);
        strokeWith(c, *disc, color, 1);
        if (isGrey) {
            c.save();
            c.setAlpha(0.5);
            c.beginTransparencyLayer();
            c.save();
            swatchShadow->set(c, shadowScale);
            strokeWith(c, *disc, swatchGrey, 1.5);
            c.restore();
            c.endTransparencyLayer();
            c.restore();
        } else {
            c.save();
            swatchShadow->set(c, shadowScale);
            strokeWith(c, *disc, rimTint, 1.5);
            c.restore();
        }
        if (isHighlighted) strokeWith(c, *disc, KAS::inspectorBlue(), 2);
    });
}

void KesArtSheet::drawSystemColoredButton(KesArtContext &context, const std::optional<QString> &title, bool isHighlighted,
                                          const cg::Rect &bounds)
{
    drawSystemColoredButton(context, buttonDesign, KesArtSheetResizingBehaviorAspectFit, title, isHighlighted, bounds);
}

void KesArtSheet::drawSystemColoredButton(KesArtContext &context, const cg::Rect &frame, long resizing, const std::optional<QString> &title,
                                          bool isHighlighted, const cg::Rect &bounds)
{
    if (!KesArtIsFinite(bounds)) return;
    KesArtDrawResizable(context, buttonDesign, frame, resizing, [&](KesArtContext &c, double shadowScale) {
        const double bx = bounds.minX(), by = bounds.minY(), bw = bounds.size.width, bh = bounds.size.height;
        const KesArtGradientPtr face = KesArtGradient::gradientWithColors(KAS::systemGreenItem(), KAS::systemGreenItemSecondary());
        const KesArtShadowPtr titleShadow = KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.27), cg::Size(0, -1), 2);
        const KesArtShadowPtr faceShadow = KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.07), cg::Size(0, -1), 1);
        // Halves away from zero, as the platform rounds.
        const double pointSize = std::round(bh * 0.5);

        const cg::PathRef outer = KesArtRoundedRect(cg::Rect(bx + 1, by + 2, bw - 2, bh - 4), 4);
        c.save();
        faceShadow->set(c, shadowScale);
        fillWith(c, *outer, KAS::systemGreenItemSecondary());
        c.restore();

        const cg::Rect inner(bx + 2, by + 3, bw - 4, bh - 6);
        c.save();
        faceShadow->set(c, shadowScale);
        c.beginTransparencyLayer();
        face->drawInPath(c, *KesArtRoundedRect(inner, 3), 90);
        c.endTransparencyLayer();
        c.restore();

        c.save();
        titleShadow->set(c, shadowScale);
        drawTextBox(c, title, ct::BoldSystemFontOfSize(pointSize), KesArtColor::white(), ct::TextAlignment::Center, inner,
                    TextPlacement::Centred, -0.5);
        c.restore();

        // Over the title too.
        if (isHighlighted) fillWith(c, *outer, KAS::darkHighlightOverlay());
    });
}

void KesArtSheet::drawDialogContrastBox(KesArtContext &context, const cg::Rect &frame)
{
    if (!KesArtIsFinite(frame)) return;
    fillWith(context, *KesArtRectangle(frame), KesArtColor::colorWithRGBA(0, 0, 0, 0.081));
    const double top = frame.maxY() - 0.5;
    strokeWith(context, *line(cg::Point(frame.minX(), top), cg::Point(frame.maxX(), top)), KAS::rowSeparator(), 1);
}

void KesArtSheet::drawPlusIconSmall(KesArtContext &context, bool isPressed, bool isInverted, bool mouseOver)
{
    // Pressed wins; at rest the square shows only when inverted and hovered.
    const KesArtColorPtr &background = isPressed                 ? KAS::timeLineColor()
                                       : isInverted && mouseOver ? KAS::darkSelectionBlue()
                                                                 : KAS::whiteClear();
    const KesArtColorPtr &plus = isPressed || isInverted ? KAS::tLLeftBkg() : KAS::timeLineColor();
    fillWith(context, *KesArtRoundedRect(cg::Rect(2, 2, 15, 15), 3), background);
    strokeWith(context, *line(cg::Point(9.5, 14), cg::Point(9.5, 5)), plus, 1);
    strokeWith(context, *line(cg::Point(5, 9.5), cg::Point(14, 9.5)), plus, 1);
}

void KesArtSheet::drawKnob(KesArtContext &context, const cg::Rect &frame, bool isHighlighted)
{
    if (!KesArtIsFinite(frame)) return;
    const double x = frame.minX(), y = frame.minY(), w = frame.size.width, h = frame.size.height;
    context.save();
    KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.1), cg::Size(0, -1), 2.5)->set(context);
    fillWith(context, *KesArtOval(cg::Rect(x + 1, y + 1, w - 2, h - 2)), KAS::borderColorTop());
    context.restore();
    KAS::inspectorButtonGradient()->drawInPath(context, *KesArtOval(cg::Rect(x + 2, y + 2, w - 4, h - 4)), 90);
    if (isHighlighted) {
        // The burnt disc's size is rounded to whole points.
        context.save();
        context.setBlendMode(cg::BlendMode::ColorBurn);
        context.beginTransparencyLayer();
        fillWith(context, *KesArtOval(cg::Rect(x + 1, y + 1, std::floor(w - 2 + 0.5), std::floor(h - 2 + 0.5))),
                 KesArtColor::lightGrayColor());
        context.endTransparencyLayer();
        context.restore();
    }
}

namespace {

void paintMagnifier(KesArtContext &context, bool zoomIn, bool isHighlighted)
{
    const cg::PathRef glass = magnifier(zoomIn);
    KAS::inspectorButtonStrokeGradient()->drawInPath(context, *glass, 90);
    if (isHighlighted) inLayer(context, cg::BlendMode::Multiply, 1, [&] { fillWith(context, *glass, KesArtColor::grayColor()); });
}

} // namespace

void KesArtSheet::drawZoomIn(KesArtContext &context, bool isHighlighted) { paintMagnifier(context, true, isHighlighted); }
void KesArtSheet::drawZoomOut(KesArtContext &context, bool isHighlighted) { paintMagnifier(context, false, isHighlighted); }

void KesArtSheet::drawDisclosure(KesArtContext &context, bool isInverted, bool uncollapse)
{
    const KesArtColorPtr &color = isInverted ? KAS::tLLeftBkg() : KAS::timeLineColor();
    if (!uncollapse) {
        fillWith(context, *polygon({cg::Point(2, 12), cg::Point(2, 3), cg::Point(9.5, 7.5)}), color);
        return;
    }
    // The same triangle turned a quarter clockwise: (10, 11), (1, 11), (5.5, 3.5), pointing down.
    context.save();
    context.translate(0.75, 11);
    context.rotate(-M_PI / 2);
    fillWith(context, *polygon({cg::Point(0, 9.25), cg::Point(0, 0.25), cg::Point(7.5, 4.75)}), color);
    context.restore();
}

KesArtImagePtr KesArtSheet::imageOfDisclosure(bool isInverted, bool uncollapse)
{
    return KesArtImage::imageWithSize(cg::Size(13, 13), false, [isInverted, uncollapse](KesArtContext &context, const cg::Rect &) {
        drawDisclosure(context, isInverted, uncollapse);
        return true;
    });
}
