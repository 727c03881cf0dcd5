/*
 * Paints round, pin-shaped and pentagonal colour markers, each in a pressed and an unpressed look.
 * Each marker puts a two-tone backdrop, white on one side of a diagonal and black on the other,
 * under the caller's colour, so a translucent colour lets both halves show through. The pin is
 * drawn in 27 by 34 design units and KesArtDrawResizable fits it to a frame. The pentagon instead
 * keeps fixed margins to its frame and stretches what lies between them, while the disc has fixed
 * coordinates.
 */
#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesInspectorArtSheet.h"

#include <cmath>

namespace {

using kes::art::polygon;

constexpr double degrees = M_PI / 180;

struct PinSize {
    // r is the radius and k the Bézier handle that makes a quarter circle, about 0.5523 r: 8.5
    // gives 4.69. a and b are handles on the two straight sides of the square corner; they lie on
    // those sides, so they don't bend them.
    double r, k, a, b;
};
// The radii differ by 1 so that strokes 2 wide nest: the outline covers 7.5 to 9.5, the body ends
// at 7.5 and the edge covers 5.5 to 7.5.
constexpr PinSize outlinePin{8.5, 4.69, 2.4, 2.3}, bodyPin{7.5, 4.14, 2.12, 2.03}, edgePin{6.5, 3.59, 1.83, 1.76};

// A circle of radius r whose lower-left quarter is the square corner (−r, −r), through the transformation.
cg::PathRef pin(const PinSize &p, const cg::AffineTransform *t = nullptr)
{
    const double r = p.r, k = p.k, a = p.a, b = p.b;
    cg::MutablePath path;
    path.moveTo(cg::Point(r, 0), t);
    path.curveTo(cg::Point(r, -k), cg::Point(k, -r), cg::Point(0, -r), t);
    path.curveTo(cg::Point(-a, -r), cg::Point(-r, -r), cg::Point(-r, -r), t);
    path.curveTo(cg::Point(-r, -r), cg::Point(-r, -b), cg::Point(-r, 0), t);
    path.curveTo(cg::Point(-r, k), cg::Point(-k, r), cg::Point(0, r), t);
    path.curveTo(cg::Point(k, r), cg::Point(r, k), cg::Point(r, 0), t);
    path.closeSubpath();
    return std::move(path).copy();
}

// Turned by 45° and moved to (13.5, 17.5), so the square corner points straight down.
const cg::AffineTransform &pinPlacement()
{
    // Rotation comes first, about the pin's own centre, then the move. The corner of bodyPin,
    // (−7.5, −7.5), turns to (0, −10.61) and lands at (13.5, 6.89).
    static const cg::AffineTransform placed = cg::AffineTransform::makeRotation(45 * degrees).concatenating(cg::AffineTransform::makeTranslation(13.5, 17.5));
    return placed;
}

// Paints from back to front: backdrop, black outline, colour, edge. The colour has to follow the
// backdrop to be seen over it, and the edge comes last because its band lies inside the coloured
// body.
void drawPinMarker(KesArtContext &c, const KesArtColorPtr &color, bool pressed)
{
    // The backdrop: white below the diagonal y = x + 4, black above it, seen through a transparent colour.
    c.save();
    c.beginTransparencyLayer();
    c.clip(*pin(bodyPin, &pinPlacement()));
    c.setFill(KesArtColor::white());
    if (pressed) c.fill(*polygon({{20.56, 24.56}, {5.7, 9.7}, {5.7, 3.22}, {20.56, 3.22}}));
    else c.fill(*polygon({{20.56, 24.56}, {5.7, 9.7}, {5.5, 3}, {21, 3}}));
    c.setFill(KesArtColor::black());
    c.fill(*polygon({{5.7, 9.7}, {20.56, 24.56}, {5.7, 24.56}}));
    if (pressed) {
        c.setStroke(KesArtColor::white());
        c.stroke(*KesArtOval(cg::Rect(7, 11, 13, 13)), 2);
    }
    c.endTransparencyLayer();
    c.restore();

    // Applies the same placement as pinPlacement(), but through the context, so the paths passed
    // to paint stay untransformed. The restore keeps one step's turn from adding to the next.
    const auto placed = [&](const std::function<void()> &paint) {
        c.save();
        c.translate(13.5, 17.5);
        c.rotate(45 * degrees);
        paint();
        c.restore();
    };
    placed([&] {
        c.setStroke(KesArtColor::black());
        c.stroke(*pin(outlinePin), 2);
    });
    placed([&] {
        c.setFill(color);
        c.fill(*pin(bodyPin));
    });
    placed([&] {
        if (pressed) {
            c.setStroke(KesInspectorArtSheet::accentColor());
            c.stroke(*pin(edgePin), 2);
            return;
        }
        c.save();
        c.setAlpha(0.82);
        c.setStroke(KesArtColor::white());
        c.stroke(*pin(edgePin), 2);
        c.restore();
    });
}

const cg::Rect pinDesign(0, 0, 27, 34);

} // namespace

void KesInspectorArtSheet::drawGradientColorStep(KesArtContext &context, const KesArtColorPtr &color, bool isPressed)
{
    context.save();
    // The clip is set before the move, in the caller's coordinates; after the move by 6 it
    // coincides with pinDesign.
    context.clipToRect(cg::Rect(0, 6, 27, 34));
    context.translate(0, 6);
    if (isPressed) drawGradientColorSpotPressed(context, pinDesign, KesArtSheetResizingBehaviorStretch, color);
    else drawGradientColorSpotUnpressed(context, pinDesign, KesArtSheetResizingBehaviorStretch, color);
    context.restore();
}

void KesInspectorArtSheet::drawGradientColorSpotPressed(KesArtContext &context, const KesArtColorPtr &color)
{
    drawGradientColorSpotPressed(context, pinDesign, KesArtSheetResizingBehaviorAspectFit, color);
}

void KesInspectorArtSheet::drawGradientColorSpotPressed(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &color)
{
    KesArtDrawResizable(context, pinDesign, frame, resizing, [&](KesArtContext &c, double) { drawPinMarker(c, color, true); });
}

void KesInspectorArtSheet::drawGradientColorSpotUnpressed(KesArtContext &context, const KesArtColorPtr &color)
{
    drawGradientColorSpotUnpressed(context, pinDesign, KesArtSheetResizingBehaviorAspectFit, color);
}

void KesInspectorArtSheet::drawGradientColorSpotUnpressed(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &color)
{
    KesArtDrawResizable(context, pinDesign, frame, resizing, [&](KesArtContext &c, double) { drawPinMarker(c, color, false); });
}

void KesInspectorArtSheet::drawGradientColorSpot(KesArtContext &context, const KesArtColorPtr &color, bool isPressed)
{
    // Both states are centred on (13.5, 13.5). Pressed gives d = 13 and a disc from 7 to 20;
    // unpressed gives d = 9 and a disc from 9 to 18. The black ring is 3 wide, and the later
    // stroke on the disc's edge covers its inner half, leaving 1.5 visible.
    const double g = isPressed ? 0 : 2, s = isPressed ? 27 : 23, d = s - 14;
    const cg::Rect disc(g + 7, g + 7, d, d);
    context.setStroke(KesArtColor::black());
    context.stroke(*KesArtOval(cg::Rect(g + 6, g + 6, s - 12, s - 12)), 3);

    context.save();
    context.beginTransparencyLayer();
    const double e = std::floor(0.5), side = std::floor(d + 0.5) - e;
    context.clip(*KesArtOval(cg::Rect(disc.minX() + e, disc.minY() + e, side, side)));
    // Ends of the backdrop's diagonal, set beyond the disc so the two triangles cover it fully:
    // pressed, b is 5.70 and a is 20.56 around a disc from 7 to 20. The disc has equal x and y
    // origins, so one number serves both axes.
    const double b = disc.minX() - 0.09963 * d, a = disc.minX() + 1.04322 * d;
    context.setFill(KesArtColor::white());
    context.fill(*polygon({{a, a}, {b, b}, {a, b}}));
    context.setFill(KesArtColor::black());
    context.fill(*polygon({{b, b}, {a, a}, {b, a}}));
    context.setStroke(KesArtColor::white());
    context.stroke(*KesArtOval(disc), 2);
    context.endTransparencyLayer();
    context.restore();

    const cg::PathRef spot = KesArtOval(disc);
    context.setFill(color);
    context.fill(*spot);
    context.setStroke(isPressed ? accentColor() : KesArtColor::white());
    context.stroke(*spot, 2);
}

namespace {

struct Pentagon {
    double gx, gy, gw, gh; // G relative to the frame: origin offsets and size changes
    // Height of the sloping part as a fraction of G's height. The points in q and u and the z
    // values are also fractions of G; those below 0 or above 1 lie outside it.
    double s;
    cg::Point q[4], u[3];
    double zx0, zx1, zy0, zy1;
    bool outline;
};

constexpr Pentagon unpressedPentagon{9, 8, -18, -19, 0.29858,
                                     {{1.6372, 1.38232}, {-0.52153, 0.08708}, {-0.52153, -0.39199}, {1.6372, -0.39199}},
                                     {{-0.52153, 0.08708}, {1.6372, 1.38232}, {-0.52153, 1.38232}},
                                     -0.44444, 1.44444, -0.13333, 1.4, true};
constexpr Pentagon pressedPentagon{8, 7, -16, -13, 0.26089,
                                   {{1.43044, 1.03499}, {-0.3358, 0.10982}, {-0.3358, -0.23238}, {1.43044, -0.23238}},
                                   {{-0.3358, 0.10982}, {1.43044, 1.03499}, {-0.3358, 1.03499}},
                                   -0.27273, 1.27273, -0.04762, 1.04762, false};

void drawPentagon(KesArtContext &c, const cg::Rect &frame, const KesArtColorPtr &color, const Pentagon &p)
{
    const double x = frame.minX(), y = frame.minY(), w = frame.size.width, h = frame.size.height, top = y + h;
    // The margins are fixed and only G stretches: a 27 by 34 frame gives 9 by 15 unpressed and 11
    // by 21 pressed. A frame must be larger than the amounts taken off for G to have a positive
    // size.
    const cg::Rect g(x + p.gx, y + p.gy, w + p.gw, h + p.gh);
    const auto at = [&](cg::Point f) { return cg::Point(g.minX() + f.x * g.size.width, g.minY() + f.y * g.size.height); };
    if (p.outline) {
        c.save();
        c.setAlpha(0.5);
        c.setStroke(KesArtColor::black());
        c.stroke(*polygon({{x + 8.5, top - 21.4}, {x + 0.5 * w, y + 7.5}, {x + 18.5, top - 21.4}, {x + 18.5, top - 10.5}, {x + 8.5, top - 10.5}}), 3);
        c.restore();
    }
    const cg::PathRef shape = polygon({{g.minX(), g.minY() + p.s * g.size.height},
                                       {g.minX() + 0.5 * g.size.width, g.minY()},
                                       {g.maxX(), g.minY() + p.s * g.size.height},
                                       {g.maxX(), g.maxY()},
                                       {g.minX(), g.maxY()}});
    c.save();
    c.beginTransparencyLayer();
    c.clip(*shape);
    c.setFill(KesArtColor::white());
    // q and u share the diagonal that parts white from black. In a 27 by 34 frame it runs at 45°;
    // other proportions tilt it, since x and y scale separately.
    c.fill(*polygon({at(p.q[0]), at(p.q[1]), at(p.q[2]), at(p.q[3])}));
    c.setFill(KesArtColor::black());
    c.fill(*polygon({at(p.u[0]), at(p.u[1]), at(p.u[2])}));
    // Rounds each offset from G's corner to a whole unit: with a width of 9, −0.44444 becomes −4
    // and 1.44444 becomes 13.
    const double zx0 = g.minX() + std::floor(p.zx0 * g.size.width + 0.5), zx1 = g.minX() + std::floor(p.zx1 * g.size.width + 0.5);
    const double zy0 = g.minY() + std::floor(p.zy0 * g.size.height + 0.5), zy1 = g.minY() + std::floor(p.zy1 * g.size.height + 0.5);
    c.setStroke(KesArtColor::white());
    c.stroke(*KesArtRectangle(cg::Rect(zx0, zy0, zx1 - zx0, zy1 - zy0)), 2);
    c.setFill(color);
    c.fill(*shape);
    c.save();
    c.setAlpha(0.6);
    c.setStroke(KesArtColor::white());
    // The clip to the same shape is still in force, so only the inner half of this stroke, 1 unit,
    // shows.
    c.stroke(*shape, 2);
    c.restore();
    c.endTransparencyLayer();
    c.restore();
}

} // namespace

void KesInspectorArtSheet::drawGradientColorSpotUnpressedAlternative(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &color)
{
    // The frame enters the point arithmetic directly here, so one that isn't finite draws nothing.
    if (KesArtIsFinite(frame)) drawPentagon(context, frame, color, unpressedPentagon);
}

void KesInspectorArtSheet::drawGradientColorSpotPressedAlternative(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &color)
{
    if (KesArtIsFinite(frame)) drawPentagon(context, frame, color, pressedPentagon);
}
