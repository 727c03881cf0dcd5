// The main sheet's fingertip touch: a translucent disc with a light rim and a
// soft halo of shadow outside it, at rest and pressed (smaller, a tighter
// shadow, the face turned upside down so that it reads as pushed in).

#include "artwork/KesArtCanvasSteps.h"
#include "artwork/KesArtSheet.h"

#include <cmath>

using namespace kes::art;
using P = cg::Point;

namespace {

struct TouchState {
    cg::Size shadowOffset;
    double shadowBlur, shadowAlpha, castRadius;
    cg::Rect clipRect; // the shadow clip's outer rectangle
    double holeRadius;
    cg::Size clipShift;
    double rimInner, rimOuter, faceRadius;
    bool turned;
};

constexpr TouchState atRest{{0, -2}, 5, 0.5, 20, {-24, -26, 50, 50}, 20, {0, 0}, 19, 20, 19, false};
constexpr TouchState pressed{{0, -0.5}, 3, 0.6, 19, {-23.04, -24.96, 48, 48}, 19.2, {0.04, -0.04}, 18.05, 19, 18, true};

void drawTouch(KesArtContext &context, const TouchState &s)
{
    const KesArtColorPtr rimDark = KesArtColor::colorWithRGBA(0.334, 0.334, 0.334, 0.179);
    const KesArtColorPtr rimLight = KesArtColor::colorWithRGBA(1, 1, 1, 0.689);
    const KesArtColorPtr faceGrey = KesArtColor::colorWithRGBA(0.686, 0.686, 0.686, 1);
    const KesArtColorPtr &whiteClear = KesArtSheet::whiteClear();
    const KesArtGradientPtr rim = KesArtGradient::gradientWithStops({{rimDark, 0}, {rimDark->blended(0.5, *rimLight), 0.5}, {rimLight, 1}});
    const KesArtGradientPtr face = KesArtGradient::gradientWithStops({{faceGrey, 0}, {faceGrey->blended(0.5, *whiteClear), 0.75}, {whiteClear, 1}});
    const P centre(0, 0);

    // The halo: the casting disc's shadow through a clip that is the rectangle minus the hole.
    context.save();
    context.translate(2, -2);
    context.setAlpha(s.shadowAlpha);
    context.beginTransparencyLayer();
    cg::MutablePath clip;
    const cg::AffineTransform shift(1, 0, 0, 1, s.clipShift.width, s.clipShift.height);
    addCircle(clip, centre, s.holeRadius, false);
    const cg::Rect r = s.clipRect;
    clip.addLines({P(r.minX(), r.minY()), P(r.minX(), r.maxY()), P(r.maxX(), r.maxY()), P(r.maxX(), r.minY())});
    clip.closeSubpath();
    context.clip(*std::move(clip).copy()->copyByTransforming(shift));
    context.save();
    context.setShadow(s.shadowOffset, s.shadowBlur, KesArtColor::black());
    fillWith(context, *KesArtOval(cg::Rect(-s.castRadius, -s.castRadius, 2 * s.castRadius, 2 * s.castRadius)), KesArtColor::black());
    context.restore();
    context.endTransparencyLayer();
    context.restore();

    // The rim: dark at the bottom, light at the top.
    context.save();
    context.translate(2, -2);
    rim->drawInPath(context, *ring(centre, s.rimInner, s.rimOuter), 90);
    context.restore();

    // The face: densest at its top, clear at its bottom edge (turned when pressed).
    context.save();
    context.translate(2, -2);
    if (s.turned) context.rotate(M_PI);
    context.save();
    context.setAlpha(0.8);
    context.clip(*KesArtOval(cg::Rect(-s.faceRadius, -s.faceRadius, 2 * s.faceRadius, 2 * s.faceRadius)));
    drawLinearGradient(context, *face, P(0.17, 79.1), P(0, -19), cg::GradientDrawsBeforeStartLocation | cg::GradientDrawsAfterEndLocation);
    context.restore();
    context.restore();
}

KesArtImagePtr touchImage(void (*draw)(KesArtContext &))
{
    return KesArtImage::imageWithSize(cg::Size(50, 50), false, [draw](KesArtContext &context, const cg::Rect &) {
        context.translate(22, 28);
        draw(context);
        return true;
    });
}

} // namespace

void KesArtSheetAdditions::drawTouchCursor(KesArtContext &context) { drawTouch(context, atRest); }

void KesArtSheetAdditions::drawTouchCursorPressed(KesArtContext &context) { drawTouch(context, pressed); }

KesArtImagePtr KesArtSheetAdditions::imageOfTouchCursor()
{
    static const KesArtImagePtr made = touchImage(&KesArtSheetAdditions::drawTouchCursor);
    return made;
}

KesArtImagePtr KesArtSheetAdditions::imageOfTouchCursorPressed()
{
    static const KesArtImagePtr made = touchImage(&KesArtSheetAdditions::drawTouchCursorPressed);
    return made;
}
