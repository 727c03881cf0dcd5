/*
 * Draws the fill-kind buttons, the petal icon, the image-placement icons and the drop area.
 * Methods without a frame call their framed twin with the design rectangle and aspect-fit
 * resizing, and the framed ones paint in design units inside KesArtDrawResizable. All framed
 * buttons go through paintKindButton, which lays a base, a face that differs by kind, and then the
 * selection and highlight overlays. The placement icons share fillModeIcon in the same way,
 * differing in their oval and hover outline. Blend modes, alpha, clips and transforms are set
 * between save and restore, so that later steps start from a known state.
 */
#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesInspectorArtSheet.h"

#include "foundation/KesGeometry2D.h"
#include "platform/color/CGGradient.h"
#include "platform/imageio/CGImage.h"

#include <cmath>
#include <mutex>

using namespace kes::art;
using KIS = KesInspectorArtSheet;

namespace {

constexpr double degrees = M_PI / 180;
const cg::Rect buttonDesign(0, 0, 24, 24);

cg::PathRef outerSquare() { return KesArtRoundedRect(cg::Rect(2, 2, 20, 20), 3); }
// Lies 1 unit inside outerSquare() on every side, with the corner radius smaller by the same 1, so
// the base shows as an even rim around the face.
cg::PathRef innerSquare() { return KesArtRoundedRect(cg::Rect(3, 3, 18, 18), 2); }

KesArtGradientPtr buttonGradient()
{
    const KesArtColorPtr &one = KIS::p_one(), &two = KIS::p_two();
    // The even mix sits at 0.62, past the midpoint 0.54 of the outer stops, so the first colour
    // holds more of the range than the second.
    return KesArtGradient::gradientWithStops({{one, 0.08}, {one->blended(0.5, *two), 0.62}, {two, 1}});
}

KesArtColorPtr darkGrey() { return KesArtColor::colorWithRGBA(1.0 / 3, 1.0 / 3, 1.0 / 3, 1); }

void buttonBase(KesArtContext &context, bool isSelected)
{
    const cg::PathRef outer = outerSquare();
    fillWith(context, *outer, KIS::primaryColor());
    // Laid over the primary colour, not in place of it, so an accent with some transparency would
    // still have the primary beneath. The face then covers all but the rim.
    if (isSelected) fillWith(context, *outer, KIS::accentColor());
}

// Runs after the face, because both effects blend with what is already painted. The selection tint
// stays within the inner square; the highlight multiplies grey over the whole button, rim and tint
// included.
void buttonOverlays(KesArtContext &context, bool isSelected, bool isHighlighted, double tintAlpha)
{
    if (isSelected) {
        context.save();
        context.setBlendMode(cg::BlendMode::Overlay);
        context.setAlpha(tintAlpha);
        fillWith(context, *innerSquare(), KIS::accentColor());
        context.restore();
    }
    if (isHighlighted) {
        context.save();
        context.setAlpha(0.6);
        context.setBlendMode(cg::BlendMode::Multiply);
        fillWith(context, *outerSquare(), KesArtColor::grayColor());
        context.restore();
    }
}

// The face callback paints in the 24 by 24 design and must undo any clip, transform or blend mode
// it sets, since the overlays follow in the same context. tintAlpha is the strength of the
// selection tint: 1 for the solid and linear faces, 0.5 for the others.
template <typename Face>
void paintKindButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected, bool isHighlighted, double tintAlpha,
                     Face face)
{
    KesArtDrawResizable(context, buttonDesign, frame, resizing, [&](KesArtContext &art, double) {
        buttonBase(art, isSelected);
        face(art);
        buttonOverlays(art, isSelected, isHighlighted, tintAlpha);
    });
}

// Kept as one bitmap: rasterising the sweep again on every paint costs more than the picture.
cg::ImagePtr angularIconResource()
{
    // Made on first use and kept for the life of the program, so it holds the two colours as they
    // were then. A null result is kept too, and the caller has to check for it.
    static const cg::ImagePtr picture = KesInspectorArtSheetDrawings::angularGradientIconImage()->bitmapForScale(1);
    return picture;
}

// A capsule: the radius 19 is half of the width 38. It reaches from 11 to 75 units from the
// origin, so turning it about the origin makes a ring of petals around an open centre.
cg::PathRef petal() { return KesArtRoundedRect(cg::Rect(-19, 11, 38, 64), 19); }

} // namespace


void KesInspectorArtSheetDrawings::drawSolidFillButton(KesArtContext &context, bool isSelected, bool isHighlighted)
{
    drawSolidFillButton(context, buttonDesign, KesArtSheetResizingBehaviorAspectFit, isSelected, isHighlighted);
}

void KesInspectorArtSheetDrawings::drawSolidFillButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected,
                                                       bool isHighlighted)
{
    paintKindButton(context, frame, resizing, isSelected, isHighlighted, 1, [](KesArtContext &art) {
        fillWith(art, *innerSquare(), KIS::p_one());
    });
}

void KesInspectorArtSheetDrawings::drawGradientButton(KesArtContext &context, bool isSelected, bool isHighlighted)
{
    drawGradientButton(context, buttonDesign, KesArtSheetResizingBehaviorAspectFit, isSelected, isHighlighted);
}

void KesInspectorArtSheetDrawings::drawGradientButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected,
                                                      bool isHighlighted)
{
    paintKindButton(context, frame, resizing, isSelected, isHighlighted, 1, [](KesArtContext &art) {
        buttonGradient()->drawInPath(art, *innerSquare(), 90);
    });
}

void KesInspectorArtSheetDrawings::drawRadialGradientButton(KesArtContext &context, bool isSelected, bool isHighlighted)
{
    drawRadialGradientButton(context, buttonDesign, KesArtSheetResizingBehaviorAspectFit, isSelected, isHighlighted);
}

void KesInspectorArtSheetDrawings::drawRadialGradientButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected,
                                                            bool isHighlighted)
{
    paintKindButton(context, frame, resizing, isSelected, isHighlighted, 0.5, [](KesArtContext &art) {
        const KesArtGradientPtr gradient = buttonGradient();
        art.save();
        const cg::PathRef inner = innerSquare();
        art.clip(*inner);
        // The start circle is the larger one, so the first colour lies outside and the second in
        // the middle: the stop at 0.62 falls at radius 9.71 − 0.62 × 8.34, about 4.54. The corners
        // of the square lie beyond 9.71 and the middle within 1.37, so both extension flags are
        // needed to fill it, and the clip keeps the extension inside the square.
        art.cg().drawRadialGradient(*gradient->drawingGradient(), cg::Point(12, 12), 9.71, cg::Point(12, 12), 1.37,
                                    cg::GradientDrawsBeforeStartLocation | cg::GradientDrawsAfterEndLocation);
        // The gradient was drawn straight on the underlying context, so the step is reported by
        // hand, with the square's bounds. The gradient is copied into the record only while
        // recording.
        KesArtRecord record;
        record.kind = KesArtRecord::Kind::Gradient;
        if (art.isRecording()) record.gradient = *gradient;
        art.report(record, inner->boundingBox());
        art.restore();
    });
}

void KesInspectorArtSheetDrawings::drawAngularGradientButton(KesArtContext &context, bool isSelected, bool isHighlighted)
{
    drawAngularGradientButton(context, buttonDesign, KesArtSheetResizingBehaviorAspectFit, isSelected, isHighlighted);
}

void KesInspectorArtSheetDrawings::drawAngularGradientButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected,
                                                             bool isHighlighted)
{
    paintKindButton(context, frame, resizing, isSelected, isHighlighted, 0.5, [](KesArtContext &art) {
        const cg::ImagePtr icon = angularIconResource();
        // Without an icon the face is skipped, and the base colour shows in the inner square with
        // the overlays still on top.
        if (!icon) return;
        const double w = double(icon->width()), h = double(icon->height());
        art.save();
        art.clip(*innerSquare());
        // Together the three steps map y to 3 + h − y, which turns the picture over within the
        // band from 3 to 3 + h. With h = 24 that band ends at 27, and the clip keeps 3 to 21.
        art.translate(3, 3);
        art.scale(1, -1);
        art.translate(0, -h);
        art.cg().drawImage(cg::Rect(0, 0, w, h), icon);
        art.restore();
    });
}

void KesInspectorArtSheetDrawings::drawImageFillButton(KesArtContext &context, bool isSelected, bool isHighlighted)
{
    drawImageFillButton(context, buttonDesign, KesArtSheetResizingBehaviorAspectFit, isSelected, isHighlighted);
}

void KesInspectorArtSheetDrawings::drawImageFillButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected,
                                                       bool isHighlighted)
{
    paintKindButton(context, frame, resizing, isSelected, isHighlighted, 0.5, [](KesArtContext &art) {
        fillWith(art, *innerSquare(), KIS::p_one());
        art.save();
        art.clipToRect(cg::Rect(4, 4, 16, 16));
        // Maps y to 20 − y, so the icon's 0 to 16 lands upside down on 20 to 4, exactly the
        // clipped rectangle. The icon's 160-unit design shrinks to a tenth.
        art.translate(4, 20);
        art.scale(1, -1);
        drawImageIcon(art, cg::Rect(0, 0, 16, 16), KesArtSheetResizingBehaviorStretch);
        art.restore();
    });
}

void KesInspectorArtSheetDrawings::drawAngularGradientButtonWithAngularIconImage(KesArtContext &context, const KesArtImagePtr &image,
                                                                                  bool selected, bool highlighted)
{
    // Paints directly in the 24 by 24 design coordinates, without fitting to a frame, so the
    // caller places and scales it. A null image leaves out the face only; base and overlays are
    // still drawn.
    buttonBase(context, selected);
    if (image) {
        const double w = image->size().width, h = image->size().height;
        context.save();
        context.clip(*innerSquare());
        // Maps y to h − y. The clip was set before the flip and so stays in button coordinates.
        context.scale(1, -1);
        context.translate(0, -h);
        image->drawInRect(context, cg::Rect(0, 0, w, h));
        context.restore();
    }
    buttonOverlays(context, selected, highlighted, 0.5);
}

KesArtImagePtr KesInspectorArtSheetDrawings::angularGradientIconImage()
{
    // Builds a new image on each call; angularIconResource() is what keeps a result. The colours
    // are read inside the handler, when it draws, not when the image is made.
    return KesArtImage::imageWithSize(cg::Size(24, 24), true, [](KesArtContext &context, const cg::Rect &rect) {
        const KesArtColorPtr &one = KIS::p_one(), &two = KIS::p_two();
        // No colour space given: the artwork's components are sRGB already.
        cg::Gradient gradient;
        // The list ends with the colour it starts with, so the sweep closes without a visible
        // seam.
        for (const KesArtColorPtr &c : {one, one, two, one})
            gradient.colors.push_back(cg::Color{nullptr, {c->red(), c->green(), c->blue()}, c->alpha()});
        // The image is square, so half the width serves for both coordinates: (12, 12).
        const KesPoint2D centre = KesPoint2DMake(rect.size.width / 2, rect.size.width / 2);
        cg::ContextDrawAngularGradientCPU(context.cg(), gradient, cg::Point(centre.x, centre.y));
        return true;
    });
}


void KesInspectorArtSheetDrawings::drawImageIcon(KesArtContext &context)
{
    drawImageIcon(context, cg::Rect(0, 0, 160, 160), KesArtSheetResizingBehaviorAspectFit);
}

void KesInspectorArtSheetDrawings::drawImageIcon(KesArtContext &context, const cg::Rect &frame, long resizing)
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 160, 160), frame, resizing, [](KesArtContext &art, double) {
        const cg::PathRef one = petal();
        const auto turned = [&](double angle) {
            // The turn applies to the petal first, about the origin, and the move to (80, 80)
            // second. The other order would swing the petals around the corner of the design.
            const cg::AffineTransform t = cg::AffineTransform(1, 0, 0, 1, 80, 80).rotatedBy(angle * degrees);
            return one->copyByTransforming(t);
        };
        // Filled nonzero, the overlapping petals merge into one shape; the centre none reaches stays clear.
        cg::MutablePath silhouette;
        for (int i = 0; i < 8; ++i) silhouette.addPath(*turned(45.0 * i));
        // The petals below are multiplied, so they need this white ground; without it their shades
        // would depend on whatever lies behind the icon.
        fillWith(art, *std::move(silhouette).copy(), KesArtColor::white());
        struct Petal {
            double angle, alpha;
            bool grey;
        } petals[] = {{-45, 0.1, false}, {-90, 0.2, false}, {-135, 0.3, false}, {180, 0.5, false},
                      {135, 0.65, false}, {90, 0.96, true},  {45, 0.87, false},  {0, 0.9, false}};
        const KesArtColorPtr dark = darkGrey();
        for (const Petal &p : petals) {
            art.save();
            art.translate(80, 80);
            art.rotate(p.angle * degrees);
            // Alpha and blend mode are set before the layer begins, so fill and stroke are joined
            // first and then blended as one. On white, the dark grey of 1/3 at alpha 0.5 gives 0.5
            // + 0.5 / 3, about 0.67; where petals overlap, the shades multiply and get darker.
            art.setAlpha(p.alpha);
            art.setBlendMode(cg::BlendMode::Multiply);
            art.beginTransparencyLayer();
            fillWith(art, *one, p.grey ? KesArtColor::grayColor() : dark);
            strokeWith(art, *one, KesArtColor::black(), 2.5);
            art.endTransparencyLayer();
            art.restore();
        }
        // Draws outlines again without the petals' alpha and blend mode, after all fills, so that
        // an edge which came out faint at alpha 0.1 turns solid and no later petal covers it.
        for (double angle : {-45.0, -90.0, -135.0, -180.0, -180.0, -180.0, -225.0, 90.0, 45.0}) {
            art.save();
            art.translate(80, 80);
            art.rotate(angle * degrees);
            strokeWith(art, *one, KesArtColor::black(), 2.5);
            art.restore();
        }
    });
}


namespace {

using P = cg::Point;

// Spans x from 2.5 to 27.5 and y from 5.5 to 22.5. The hover outlines below repeat these edges and
// the corner radius 1, so a change here has to be made there too.
cg::PathRef frameRect() { return KesArtRoundedRect(cg::Rect(2.5, 5.5, 25, 17), 1); }

// Outline of the frame joined with the circle of radius 9.5 about (15, 14) that drawImageCenter
// uses. The circle crosses the frame's edges, 8.5 from its centre, at √(9.5² − 8.5²) = 4.24 to
// each side, hence 10.75 and 19.25, and rises 1 unit beyond them.
cg::PathRef centerHover()
{
    cg::MutablePath p;
    p.moveTo(P(19.25, 22.5));
    p.lineTo(P(26.5, 22.5));
    p.curveTo(P(27.05, 22.5), P(27.5, 22.05), P(27.5, 21.5));
    p.lineTo(P(27.5, 6.5));
    p.curveTo(P(27.5, 5.95), P(27.05, 5.5), P(26.5, 5.5));
    p.lineTo(P(19.25, 5.5));
    p.curveTo(P(17.97, 4.86), P(16.53, 4.5), P(15, 4.5));
    p.curveTo(P(13.47, 4.5), P(12.03, 4.86), P(10.75, 5.5));
    p.lineTo(P(3.5, 5.5));
    p.curveTo(P(2.95, 5.5), P(2.5, 5.95), P(2.5, 6.5));
    p.lineTo(P(2.5, 21.5));
    p.curveTo(P(2.5, 22.05), P(2.95, 22.5), P(3.5, 22.5));
    p.lineTo(P(10.75, 22.5));
    p.curveTo(P(12.03, 23.14), P(13.47, 23.5), P(15, 23.5));
    p.curveTo(P(16.53, 23.5), P(17.97, 23.14), P(19.25, 22.5));
    p.closeSubpath();
    return std::move(p).copy();
}

// Computed, not tabulated: fixed points would leave hairline gaps where the arcs meet the frame.
cg::PathRef fillHover()
{
    // The circle matches the oval in drawImageFill: centre (15, 14), radius 11.5. dx is √60, about
    // 7.75, so it crosses the frame's edges at x = 7.25 and 22.75, and a is the angle of those
    // crossings, about 47.7°.
    const double r = 11.5, cy = 14, dx = std::sqrt(r * r - 8.5 * 8.5), a = std::atan2(8.5, dx) / degrees;
    cg::MutablePath p;
    p.moveTo(P(15 + dx, 22.5));
    p.lineTo(P(26.5, 22.5));
    p.curveTo(P(27.05, 22.5), P(27.5, 22.05), P(27.5, 21.5));
    p.lineTo(P(27.5, 6.5));
    p.curveTo(P(27.5, 5.95), P(27.05, 5.5), P(26.5, 5.5));
    p.lineTo(P(15 + dx, 5.5));
    // Runs from −a down to −180 + a, by way of −90, so it bulges out to y = 2.5. It starts where
    // the line before it ended, which leaves no gap; the second arc does the same at y = 25.5.
    KesArtAppendArc(p, P(15, cy), r, -a, -180 + a, true);
    p.lineTo(P(3.5, 5.5));
    p.curveTo(P(2.95, 5.5), P(2.5, 5.95), P(2.5, 6.5));
    p.lineTo(P(2.5, 21.5));
    p.curveTo(P(2.5, 22.05), P(2.95, 22.5), P(3.5, 22.5));
    p.lineTo(P(15 - dx, 22.5));
    KesArtAppendArc(p, P(15, cy), r, 180 - a, a, true);
    p.closeSubpath();
    return std::move(p).copy();
}

// hover supplies the outline tinted under the mouse; null means the frame itself. That suffices
// when the oval lies inside the frame, while an oval that reaches past it needs a joined outline.
void fillModeIcon(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver, const cg::Rect &oval,
                  cg::PathRef (*hover)())
{
    KesArtDrawResizable(context, cg::Rect(0, 0, 30, 28), frame, resizing, [&](KesArtContext &art, double s) {
        const KesArtColorPtr &white = KesArtColor::white();
        strokeWith(art, *frameRect(), white);
        const cg::PathRef circle = KesArtOval(oval);
        art.save();
        // The blur is multiplied by s because, as in Core Graphics, a shadow doesn't follow the
        // current transform: at s = 2 the blur is 4. The restore drops the shadow before the
        // circle's edge is stroked.
        art.setShadow(cg::Size(0, 0), 2 * s, KesArtColor::black());
        fillWith(art, *circle, KesArtColor::colorWithRGBA(1, 1, 1, 0.574));
        art.restore();
        strokeWith(art, *circle, white);
        if (!mouseOver) return;
        const cg::PathRef shape = hover ? hover() : frameRect();
        art.save();
        art.setBlendMode(cg::BlendMode::Multiply);
        // The layer joins fill and stroke before multiplying; blended one by one, the accent would
        // darken twice where the stroke overlaps the fill.
        art.beginTransparencyLayer();
        fillWith(art, *shape, KIS::accentColor());
        strokeWith(art, *shape, KIS::accentColor());
        art.endTransparencyLayer();
        art.restore();
    });
}

template <typename Draw> KesArtImagePtr fillModeImage(Draw draw)
{
    // The drawing callable is captured by value, since the image may run its handler after this
    // function has returned. Each call makes a new image, and the hover state is fixed in it.
    return KesArtImage::imageWithSize(cg::Size(30, 28), false, [draw](KesArtContext &context, const cg::Rect &) {
        draw(context);
        return true;
    });
}

} // namespace

void KesInspectorArtSheetDrawings::drawImageStretch(KesArtContext &context, bool mouseOver)
{
    drawImageStretch(context, cg::Rect(0, 0, 30, 28), KesArtSheetResizingBehaviorAspectFit, mouseOver);
}
void KesInspectorArtSheetDrawings::drawImageStretch(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver)
{
    fillModeIcon(context, frame, resizing, mouseOver, cg::Rect(3.5, 6.5, 23, 15), nullptr);
}
void KesInspectorArtSheetDrawings::drawImageFit(KesArtContext &context, bool mouseOver)
{
    drawImageFit(context, cg::Rect(0, 0, 30, 28), KesArtSheetResizingBehaviorAspectFit, mouseOver);
}
void KesInspectorArtSheetDrawings::drawImageFit(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver)
{
    fillModeIcon(context, frame, resizing, mouseOver, cg::Rect(8.5, 7.5, 13, 13), nullptr);
}
void KesInspectorArtSheetDrawings::drawImageFill(KesArtContext &context, bool mouseOver)
{
    drawImageFill(context, cg::Rect(0, 0, 30, 28), KesArtSheetResizingBehaviorAspectFit, mouseOver);
}
void KesInspectorArtSheetDrawings::drawImageFill(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver)
{
    fillModeIcon(context, frame, resizing, mouseOver, cg::Rect(3.5, 2.5, 23, 23), &fillHover);
}
void KesInspectorArtSheetDrawings::drawImageCenter(KesArtContext &context, bool mouseOver)
{
    drawImageCenter(context, cg::Rect(0, 0, 30, 28), KesArtSheetResizingBehaviorAspectFit, mouseOver);
}
void KesInspectorArtSheetDrawings::drawImageCenter(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver)
{
    fillModeIcon(context, frame, resizing, mouseOver, cg::Rect(5.5, 4.5, 19, 19), &centerHover);
}

KesArtImagePtr KesInspectorArtSheetDrawings::imageOfImageStretch(bool mouseOver)
{
    return fillModeImage([mouseOver](KesArtContext &c) { drawImageStretch(c, mouseOver); });
}
KesArtImagePtr KesInspectorArtSheetDrawings::imageOfImageFit(bool mouseOver)
{
    return fillModeImage([mouseOver](KesArtContext &c) { drawImageFit(c, mouseOver); });
}
KesArtImagePtr KesInspectorArtSheetDrawings::imageOfImageFill(bool mouseOver)
{
    return fillModeImage([mouseOver](KesArtContext &c) { drawImageFill(c, mouseOver); });
}
KesArtImagePtr KesInspectorArtSheetDrawings::imageOfImageCenter(bool mouseOver)
{
    return fillModeImage([mouseOver](KesArtContext &c) { drawImageCenter(c, mouseOver); });
}

void KesInspectorArtSheetDrawings::drawDropArea(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &dropAreaColor,
                                                bool isSelected)
{
    const cg::PathRef well =
        KesArtRoundedRect(cg::Rect(frame.origin.x + 1, frame.origin.y + 1, frame.size.width - 2, frame.size.height - 2), 9);
    fillWith(context, *well, dropAreaColor);
    // Comes after the fill, which would otherwise cover it, and before the border, which is to
    // stay unshaded.
    KesArtDrawInnerShadow(context, *well, *KIS::dropShadow());
    strokeWith(context, *well, isSelected ? KIS::accentColor() : KIS::primaryColor(), 2);
}
