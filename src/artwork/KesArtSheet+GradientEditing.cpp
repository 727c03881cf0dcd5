/*
 * Draws the parts of a gradient editor: a checker tile, the ramp that shows a gradient over it,
 * the round colour spot, the spot on a stem, and a drop area. The ramp and the spot are written in
 * fixed design coordinates and mapped into a frame by KesArtDrawResizable; their shorter overloads
 * pass the design rectangle itself. The checker image is made once and cached, but the ramp does
 * not fetch it: the caller hands it in. The stemmed step draws its head through the framed spot,
 * so a change to the spot shows in both.
 */
#include "artwork/KesArtSheet.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtPatternColor.h"

#include <cmath>

namespace {

using kes::art::line;
using kes::art::polygon;

KesArtColorPtr spotGrey() { return KesArtColor::colorWithRGBA(0.187, 0.187, 0.187, 1); }

// The numbers inside the resizable drawings are positions within these rectangles, so a new size
// here needs new numbers there.
const cg::Rect rampDesign(0, 0, 180, 14), spotDesign(0, 0, 27, 27);

} // namespace

// Two black squares on the diagonal of a white 8 × 8 tile, so copies set side by side continue the
// pattern. The grey at 0.5 then draws both tones halfway towards itself, which softens the
// contrast.
void KesArtSheet::drawCheckboard(KesArtContext &context)
{
    context.setFill(KesArtColor::white());
    context.fillRect(cg::Rect(0, 0, 8, 8));
    context.setFill(KesArtColor::black());
    context.fillRect(cg::Rect(0, 0, 4, 4));
    context.fillRect(cg::Rect(4, 4, 4, 4));
    context.save();
    context.setAlpha(0.5);
    context.setFill(KesArtColor::lightGrayColor());
    context.fillRect(cg::Rect(0, 0, 8, 8));
    context.restore();
}

KesArtImagePtr KesArtSheet::imageOfCheckboard()
{
    // Made once, whichever thread asks first (a function-local static's guard).
    static const KesArtImagePtr made = KesArtImage::imageWithSize(cg::Size(8, 8), false, [](KesArtContext &context, const cg::Rect &) {
        drawCheckboard(context);
        return true;
    });
    return made;
}

void KesArtSheet::drawGradientRamp(KesArtContext &context, const KesArtGradientPtr &editedGradient, const KesArtImagePtr &checkboardImage)
{
    drawGradientRamp(context, rampDesign, KesArtSheetResizingBehaviorAspectFit, editedGradient, checkboardImage);
}

void KesArtSheet::drawGradientRamp(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtGradientPtr &editedGradient,
                                   const KesArtImagePtr &checkboardImage)
{
    KesArtDrawResizable(context, rampDesign, frame, resizing, [&](KesArtContext &c, double) {
        const cg::Rect ramp(16, 1, 148, 12);
        c.save();
        c.beginTransparencyLayer();
        c.clipToRect(ramp);
        // The first tile starts at the ramp's own corner, and the clip trims the tiles to the
        // ramp. Without an image the ramp simply has no checker.
        if (checkboardImage)
            KesArtDrawTiledImage(c, *checkboardImage, cg::Rect(16, 1, checkboardImage->size().width, checkboardImage->size().height));
        c.endTransparencyLayer();
        c.restore();
        // Painted after the checker, so translucent stops let it show through.
        if (editedGradient) editedGradient->drawInRect(c, ramp, 0);
        // A frame 1 wide: the inner rectangle counter-clockwise inside the outer one clockwise.
        cg::MutablePath edge;
        edge.addLines({{164, 13}, {16, 13}, {16, 1}, {164, 1}});
        edge.closeSubpath();
        edge.addLines({{165, 14}, {165, 0}, {15, 0}, {15, 14}});
        edge.closeSubpath();
        // The opposite directions cancel to a winding of 0 within the inner rectangle, so the fill
        // colours the frame and leaves the ramp free.
        c.setFill(inspectorControlStroke());
        c.fill(*edge.copy());
    });
}

void KesArtSheet::drawGradientColorSpot(KesArtContext &context, const KesArtColorPtr &colorStep, bool isPressed)
{
    drawGradientColorSpot(context, spotDesign, KesArtSheetResizingBehaviorAspectFit, colorStep, isPressed);
}

void KesArtSheet::drawGradientColorSpot(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &colorStep,
                                        bool isPressed)
{
    KesArtDrawResizable(context, spotDesign, frame, resizing, [&](KesArtContext &c, double) {
        // Pressing enlarges the spot about the same centre, 13.5: unpressed the disc is 13 wide
        // from 7, pressed it is 17 wide from 5.
        const double g = isPressed ? 0 : 2, s = isPressed ? 27 : 23, d = s - 10;
        const cg::Rect disc(5 + g, 5 + g, d, d);
        c.setStroke(spotGrey());
        c.stroke(*KesArtOval(cg::Rect(4 + g, 4 + g, s - 8, s - 8)), 3);

        c.save();
        c.beginTransparencyLayer();
        c.clip(*KesArtOval(disc));
        // The two triangles form a square slightly larger than the disc, so the clipped disc is
        // covered to its edge. For the unpressed disc from 7 to 20, b is about 5.7 and a about
        // 20.6.
        const double b = disc.minX() - 0.09963 * d, a = disc.minX() + 1.04322 * d;
        c.setFill(KesArtColor::white());
        c.fill(*polygon({{a, a}, {b, b}, {a, b}}));
        c.setFill(KesArtColor::lightGrayColor());
        c.fill(*polygon({{b, b}, {a, a}, {b, a}}));
        c.setStroke(KesArtColor::white());
        c.stroke(*KesArtOval(disc), 2);
        c.endTransparencyLayer();
        c.restore();

        // Laid over the two-tone disc, so a translucent colour shows white on one side of the
        // diagonal and grey on the other.
        const cg::PathRef spot = KesArtOval(disc);
        c.setFill(colorStep);
        c.fill(*spot);
        c.setStroke(isPressed ? inspectorBlue() : KesArtColor::white());
        c.stroke(*spot, 2);
    });
}

void KesArtSheet::drawGradientColorStep(KesArtContext &context, const KesArtColorPtr &colorStep, bool isPressed)
{
    // The 27-unit spot is stretched into 25, which puts its centre at x 13.5, where the stem's
    // middle line runs.
    context.save();
    context.clipToRect(cg::Rect(1, 15, 25, 25));
    context.translate(1, 15);
    drawGradientColorSpot(context, cg::Rect(0, 0, 25, 25), KesArtSheetResizingBehaviorStretch, colorStep, isPressed);
    context.restore();

    // The stem: a light middle line under the spot's centre between two faint dark ones.
    context.save();
    // A pressed spot reaches lower, so the stem drops by 2 with it. Its top then overlaps the
    // spot's rim by a little under 1 in either state.
    context.translate(12.5, isPressed ? -2 : 0);
    context.beginTransparencyLayer();
    context.save();
    context.setAlpha(0.8);
    context.setStroke(KesArtColor::lightGrayColor());
    context.stroke(*line({1, 20}, {1, 0}), 1);
    context.restore();
    for (const double x : {0.0, 2.0}) {
        context.save();
        context.setAlpha(0.3);
        context.setBlendMode(cg::BlendMode::Multiply);
        context.setStroke(spotGrey());
        context.stroke(*line({x, 20}, {x, 0}), 1);
        context.restore();
    }
    context.endTransparencyLayer();
    context.restore();
}

void KesArtSheet::drawDropArea(KesArtContext &context, const cg::Rect &frame, bool isPressed)
{
    // A frame narrower or lower than 6 leaves no rounded rectangle to draw.
    if (!KesArtIsFinite(frame) || frame.size.width < 6 || frame.size.height < 6) return;
    // The inset of 3 leaves room for the 2-wide outline, half of which falls outside the path. The
    // outline comes last and covers the edge of the inner shadow.
    const cg::PathRef area = KesArtRoundedRect(cg::Rect(frame.minX() + 3, frame.minY() + 3, frame.size.width - 6, frame.size.height - 6), 9);
    context.setFill(KesArtColor::colorWithRGBA(0.157, 0.157, 0.157, 1));
    context.fill(*area);
    KesArtDrawInnerShadow(context, *area, *dropShadow());
    context.setStroke(isPressed ? inspectorBlue() : inspectorControlStroke());
    context.stroke(*area, 2);
}
