/*
 * Paints the media fill button and the cog wheel, then three larger canvases put together from
 * these and other drawings of the sheet. Each drawing has fixed design coordinates, which
 * KesArtDrawResizable fits to the caller's frame; the short overloads pass the design's own size
 * as that frame. A canvas places a nested drawing by saving the state, clipping and moving the
 * origin, then calling it with the stretch behaviour on a local frame.
 */
#include "artwork/KesInspectorArtSheet.h"

#include "artwork/KesArtPicture.h"

#include <cmath>

namespace {

constexpr double degrees = M_PI / 180;

// The frame is 20 wide and the face 18, so a rim one unit wide stays visible. The order matters:
// frame, face, tints, then the triangle over them all.
void paintMediaFillButton(KesArtContext &c, bool isSelected, bool isHighlighted)
{
    const cg::PathRef frame = KesArtRoundedRect(cg::Rect(2, 2, 20, 20), 3);
    const cg::PathRef face = KesArtRoundedRect(cg::Rect(3, 3, 18, 18), 2);
    c.setFill(KesInspectorArtSheet::primaryColor());
    c.fill(*frame);
    // The accent colour goes on before the face, which then covers all of it but the rim.
    if (isSelected) {
        c.setFill(KesInspectorArtSheet::accentColor());
        c.fill(*frame);
    }
    c.setFill(KesInspectorArtSheet::p_one());
    c.fill(*face);
    if (isSelected) {
        // The saved state keeps the alpha and the blend mode from reaching the triangle drawn
        // later.
        c.save();
        c.setAlpha(0.5);
        c.setBlendMode(cg::BlendMode::Overlay);
        c.setFill(KesInspectorArtSheet::accentColor());
        c.fill(*face);
        c.restore();
    }
    if (isHighlighted) {
        c.save();
        c.setAlpha(0.6);
        // Multiplying darkens the rim and the face together; the triangle comes afterwards and
        // keeps its full colour.
        c.setBlendMode(cg::BlendMode::Multiply);
        c.setFill(KesArtColor::grayColor());
        c.fill(*frame);
        c.restore();
    }
    // A triangle pointing right with rounded corners, from x 8 to a tip near x 16.5.
    cg::MutablePath play;
    play.moveTo(cg::Point(15.83, 12.89));
    play.curveTo(cg::Point(16.72, 12.4), cg::Point(16.72, 11.6), cg::Point(15.83, 11.11));
    play.curveTo(cg::Point(14.08, 10.16), cg::Point(11.34, 8.65), cg::Point(9.6, 7.71));
    play.curveTo(cg::Point(8.7, 7.21), cg::Point(8, 7.64), cg::Point(8, 8.63));
    play.curveTo(cg::Point(8, 10.52), cg::Point(8, 13.47), cg::Point(8, 15.36));
    play.curveTo(cg::Point(8, 16.35), cg::Point(8.7, 16.79), cg::Point(9.6, 16.3));
    play.curveTo(cg::Point(11.34, 15.35), cg::Point(14.08, 13.85), cg::Point(15.83, 12.89));
    play.closeSubpath();
    c.setFill(KesInspectorArtSheet::p_two());
    c.fill(*play.copy());
}

// The teeth are arcs of two circles, not straight segments, so the wheel
// keeps a smooth edge when a panel draws it large.
cg::PathRef cogWheel()
{
    const cg::Point centre(11, 11);
    const double tip = 8.5, root = 5.5, hole = 3.5;
    const double tipHalf = 10 * degrees, rootHalf = 12 * degrees, pitch = 45 * degrees;
    cg::MutablePath path;
    // Each pass adds one tooth and the gap after it, clockwise from the top; addArc joins each arc
    // to the last by a straight line, which forms the tooth's flank. For i = 0 the tip runs from
    // 100 to 80 degrees and the root from 79.5 to 55.5, and the next tip begins at 55.
    for (int i = 0; i < 8; ++i) {
        const double middle = 90 * degrees - i * pitch;
        path.addArc(centre, tip, middle + tipHalf, middle - tipHalf, true);
        const double gap = middle - pitch / 2;
        path.addArc(centre, root, gap + rootHalf, gap - rootHalf, true);
    }
    path.closeSubpath();
    // The hole runs counter-clockwise against the clockwise rim, so a nonzero winding fill leaves
    // it open. The move starts a new contour; without it addArc would draw a line from the rim to
    // the hole.
    path.moveTo(cg::Point(11, 11 + hole));
    path.addArc(centre, hole, 90 * degrees, 450 * degrees, false);
    path.closeSubpath();
    return std::move(path).copy();
}

} // namespace

void KesInspectorArtSheet::drawMediaFillButton(KesArtContext &context, bool isSelected, bool isHighlighted)
{
    drawMediaFillButton(context, cg::Rect(0, 0, 24, 24), KesArtSheetResizingBehaviorAspectFit, isSelected, isHighlighted);
}

void KesInspectorArtSheet::drawMediaFillButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected, bool isHighlighted)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 24, 24), frame, resizing,
                        [&](KesArtContext &c, double) { paintMediaFillButton(c, isSelected, isHighlighted); });
}

void KesInspectorArtSheet::drawCogWheel(KesArtContext &context) { drawCogWheel(context, cg::Rect(0, 0, 23, 23), KesArtSheetResizingBehaviorAspectFit); }

void KesInspectorArtSheet::drawCogWheel(KesArtContext &context, const cg::Rect &frame, long resizing)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 23, 23), frame, resizing, [](KesArtContext &c, double) {
        const cg::PathRef wheel = cogWheel();
        c.setFill(primaryColor());
        c.fill(*wheel);
        // A stroke one unit wide in the same colour adds half a unit all round: the tips reach
        // radius 9 and the hole shrinks from 3.5 to 3.
        c.setStroke(primaryColor());
        c.stroke(*wheel, 1);
    });
}

void KesInspectorArtSheet::drawCanvas1(KesArtContext &context) { drawCanvas1(context, cg::Rect(0, 0, 263, 506), KesArtSheetResizingBehaviorAspectFit); }

void KesInspectorArtSheet::drawCanvas1(KesArtContext &context, const cg::Rect &frame, long resizing)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 263, 506), frame, resizing, [](KesArtContext &c, double) {
        // Faded inside one transparency layer: fading the fill and the
        // stroke each on its own shows a darker ring where they overlap.
        c.save();
        c.translate(180, 181);
        // The wheel's box of 42.86 comes out about 30 wide on the canvas.
        c.scale(0.7, 0.7);
        c.save();
        // Set before the layer opens, so that it fades the finished wheel and not each paint call
        // inside.
        c.setAlpha(0.7);
        c.beginTransparencyLayer();
        c.save();
        c.clipToRect(cg::Rect(0, 0, 42.86, 42.86));
        drawCogWheel(c, cg::Rect(0, 0, 42.86, 42.86), KesArtSheetResizingBehaviorStretch);
        c.restore();
        c.endTransparencyLayer();
        c.restore();
        c.restore();

        c.save();
        c.clipToRect(cg::Rect(0, 120, 210, 210));
        // The two moves and the flip send a local y to 330 - y, so y 0 lands at 330 and y 210 at
        // 120. The clip comes before them and is therefore in canvas coordinates.
        c.translate(0, 120);
        c.translate(0, 210);
        c.scale(1, -1);
        drawPopover(c, cg::Rect(0, 0, 210, 210), KesArtSheetResizingBehaviorStretch, 170, cg::Rect(0, 0, 210, 210), true);
        c.restore();
    });
}

void KesInspectorArtSheet::drawCanvas3(KesArtContext &context) { drawCanvas3(context, cg::Rect(0, 0, 256, 313), KesArtSheetResizingBehaviorAspectFit); }

void KesInspectorArtSheet::drawCanvas3(KesArtContext &context, const cg::Rect &frame, long resizing)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 256, 313), frame, resizing, [](KesArtContext &c, double) {
        // Without the picture the canvas still gets its label.
        if (const std::optional<KesArtPicture> picture = KesArtPicture::named(QStringLiteral("image2.png"))) {
            c.save();
            c.clipToRect(cg::Rect(0, 0, 256, 313));
            // The picture keeps its own size and is not fitted to the canvas; the clip cuts off
            // what reaches past 256 by 313.
            picture->drawInRect(c, cg::Rect(0, 0, picture->size.width, picture->size.height));
            c.restore();
        }
        c.save();
        c.clipToRect(cg::Rect(106, 190, 60, 10));
        c.translate(106, 190);
        c.translate(0, 10);
        c.scale(1, -1);
        drawLabel(c, cg::Rect(0, 0, 60, 10), QStringLiteral("POSITION"), false);
        c.restore();
    });
}

void KesInspectorArtSheet::drawCanvas4(KesArtContext &context) { drawCanvas4(context, cg::Rect(0, 0, 293, 452), KesArtSheetResizingBehaviorAspectFit); }

void KesInspectorArtSheet::drawCanvas4(KesArtContext &context, const cg::Rect &frame, long resizing)
{
    using Face = void (*)(KesArtContext &, const cg::Rect &, long, bool, bool);
    struct Button {
        double x;
        // The five parameters of Face select the overload that takes a frame and a resizing
        // behaviour, not the short one.
        Face face;
        bool isSelected;
    };
    // Static storage lets the lambda below read the table without capturing it.
    static const Button buttons[] = {
        {212, &KesInspectorArtSheet::drawMediaFillButton, false},
        {182, &KesInspectorArtSheet::drawImageFillButton, false},
        {92, &KesInspectorArtSheet::drawGradientButton, false},
        {122, &KesInspectorArtSheet::drawRadialGradientButton, false},
        {62, &KesInspectorArtSheet::drawSolidFillButton, true},
    };
    KesArtDrawResizable(context, cg::Rect(0, 0, 293, 452), frame, resizing, [](KesArtContext &c, double) {
        c.setFill(KesArtColor::black());
        // The first plate spans x 178 to 248 and carries the buttons at 182 and 212; the second
        // spans 58 to 153 and carries those at 62, 92 and 122.
        c.fillRect(cg::Rect(178, 312, 70, 34));
        c.fillRect(cg::Rect(58, 312, 95, 34));
        for (const Button &button : buttons) {
            c.save();
            c.clipToRect(cg::Rect(button.x, 317, 24, 24));
            c.translate(button.x, 317);
            // Flips the button within its own square: local y 0 lands at 341 and 24 at 317, five
            // units inside the plate at either end.
            c.translate(0, 24);
            c.scale(1, -1);
            button.face(c, cg::Rect(0, 0, 24, 24), KesArtSheetResizingBehaviorStretch, button.isSelected, false);
            c.restore();
        }
    });
}
