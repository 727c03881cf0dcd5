/*
 * Draws a pad for setting a shadow's offset and blur: axes, a dot grid and a darkening towards the
 * rim, then a knob displaced by the offset and a ring around it for the blur. Both public
 * overloads end in paintShadowControl, which works in a 200 × 200 design space. The state comes in
 * as arguments and nothing is kept between calls.
 */
#include "artwork/KesArtSheet.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtDrawingSteps.h"

#include <cmath>

namespace {

using kes::art::line;

const cg::Rect controlDesign(0, 0, 200, 200);

void paintShadowControl(KesArtContext &c, cg::Size shadowSize, bool isSelected, bool mouseOver, bool mouseBlurOver, bool blurPressed,
                        double radiusBlur)
{
    const double w = shadowSize.width, h = shadowSize.height, r = radiusBlur;
    const KesArtColorPtr grey = KesArtColor::colorWithRGBA(0.569, 0.569, 0.569, 1);
    const KesArtColorPtr translucentWhite = KesArtColor::colorWithRGBA(0.997, 0.997, 0.997, 0.173);
    const KesArtColorPtr &selection = KesArtSheet::selectionColor();
    const KesArtColorPtr knob = isSelected ? selection : KesArtColor::colorWithRGBA(1, 1, 1, 1);
    const cg::DrawingGradientRef vignette = cg::DrawingGradient::create({{0, 0, 0, 0}, KesArtColor::black()->rgba()});

    // The half units make the 1-wide axes cover 100 to 101, the column and row that the dots leave
    // out.
    for (const auto &[from, to] : {std::pair{cg::Point(0, 100.5), cg::Point(200, 100.5)}, std::pair{cg::Point(100.5, 200.5), cg::Point(100.5, 0.5)}}) {
        c.save();
        c.setAlpha(0.6);
        c.setStroke(grey);
        c.stroke(*line(from, to), 1);
        c.restore();
    }

    // 18 × 18 dots, none in column or row 10 where the axes run.
    cg::MutablePath dots;
    // Room for 18 × 18 rectangles of five path elements: a move, three lines and a close.
    dots.reserve(324 * 5);
    for (int i = 1; i <= 19; ++i) {
        if (i == 10) continue;
        for (int j = 1; j <= 19; ++j)
            if (j != 10) dots.addRect(cg::Rect(10 * i, 10 * j, 1, 1));
    }
    c.setFill(grey);
    c.fill(*dots.copy());

    c.save();
    // The gradient is told to continue past both its circles, so the clip is what holds it to the
    // pad. Coming after the dots and axes it darkens them too, while the knob drawn later keeps
    // its colour.
    c.clipToRect(controlDesign);
    if (vignette)
        c.cg().drawRadialGradient(*vignette, cg::Point(100, 100), 11.36, cg::Point(100, 100), 168.88,
                                  cg::GradientDrawsBeforeStartLocation | cg::GradientDrawsAfterEndLocation);
    c.restore();

    c.save();
    // With no offset the 21-wide knob starts at 90, so its centre is 100.5, where the axes cross.
    // The height is subtracted: an offset of (10, 5) puts the centre at (110.5, 95.5).
    c.translate(90 + w, 90 - h);
    if (mouseOver) {
        cg::MutablePath arrows;
        arrows.addLines({{3, 10.5}, {6, 13.5}, {6, 7.5}});
        arrows.closeSubpath();
        arrows.addLines({{18, 10.5}, {15, 13.5}, {15, 7.5}});
        arrows.closeSubpath();
        arrows.addLines({{10.5, 3}, {7.5, 6}, {13.5, 6}});
        arrows.closeSubpath();
        arrows.addLines({{10.5, 18}, {7.5, 15}, {13.5, 15}});
        arrows.closeSubpath();
        c.setFill(knob);
        c.fill(*arrows.copy());
    }
    cg::MutablePath cross;
    cross.moveTo(cg::Point(6, 10.5));
    cross.lineTo(cg::Point(15, 10.5));
    cross.moveTo(cg::Point(10.5, 15));
    cross.lineTo(cg::Point(10.5, 6));
    c.setStroke(knob);
    c.stroke(*cross.copy(), 1);
    c.stroke(*KesArtOval(cg::Rect(0, 0, 21, 21)), 1);
    c.restore();

    // A blur radius below −10.5 leaves the ring no size: it is left out.
    if (r >= -10.5) {
        // Shares the knob's centre. A radius of 0 gives the knob's own circle, 4 a ring 29 wide,
        // and -10.5 a width of 0.
        const cg::PathRef ring = KesArtOval(cg::Rect(90 + w - r, 90 - h - r, 21 + 2 * r, 21 + 2 * r));
        c.setFill(blurPressed ? selection->withAlpha(0.4) : translucentWhite);
        c.fill(*ring);
        // Pressing the blur ring selects its colour even when the control is not selected;
        // hovering over it changes the line width alone.
        c.setStroke(blurPressed ? selection : knob);
        c.stroke(*ring, mouseBlurOver ? 2 : 1);
    }
}

} // namespace

void KesArtSheet::drawShadowControl(KesArtContext &context, cg::Size shadowSize, bool isSelected, bool mouseOver, bool mouseBlurOver,
                                    bool blurPressed, double radiusBlur)
{
    drawShadowControl(context, controlDesign, KesArtSheetResizingBehaviorAspectFit, shadowSize, isSelected, mouseOver, mouseBlurOver,
                      blurPressed, radiusBlur);
}

void KesArtSheet::drawShadowControl(KesArtContext &context, const cg::Rect &frame, long resizing, cg::Size shadowSize, bool isSelected,
                                    bool mouseOver, bool mouseBlurOver, bool blurPressed, double radiusBlur)
{
    KesArtDrawResizable(context, controlDesign, frame, resizing, [&](KesArtContext &c, double) {
        paintShadowControl(c, shadowSize, isSelected, mouseOver, mouseBlurOver, blurPressed, radiusBlur);
    });
}
