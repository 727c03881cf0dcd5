/*
 * Paints small device pictures from hard-coded points in painter's order: what is filled later
 * covers what came before, so the sequence of calls is part of each picture. The draw functions
 * paint at the origin without scaling, and the image functions hand those same draw functions to
 * imageOf as a drawing handler, so both forms show one drawing. The glare, warning badge, Wi-Fi
 * fan and hollow rings are shared helpers. The connected colour comes from the palette; the others
 * are fixed here or mixed from the caller's base colour.
 */
#include "artwork/KesMirrorIcons.h"

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtGlyphSteps.h"
#include "artwork/KesArtPaletteSheet.h"

#include <cmath>

using namespace kes::art;

namespace {

// The enumerators are generated from the header's colour list, so entryCount follows that list by
// itself, whereas makePalette adds its entries by hand, in the same order.
enum Index : std::size_t {
    KES_MIRROR_ICONS_COLORS(KES_ART_PALETTE_INDEX)
    entryCount
};

KesArtPalette makePalette()
{
    KesArtPalette p;
    p.add("connectedColor", KesArtColor::colorWithRGBA(0, 0.767, 0.196, 1));
    p.add("hostOfflineColor", KesArtColor::colorWithRGBA(0.737, 0.737, 0.737, 1));
    return p;
}

const KesArtPalette &palette() { return kesArtPaletteMadeOnce<makePalette>(); }

KesArtColorPtr rgb(double r, double g, double b) { return KesArtColor::colorWithRGBA(r, g, b, 1); }
KesArtColorPtr deviceBlack() { return rgb(0, 0, 0); }
KesArtColorPtr screenGrey() { return rgb(0.233, 0.233, 0.233); }
KesArtColorPtr idleGrey() { return rgb(0.753, 0.753, 0.753); }
KesArtColorPtr bodyWhite() { return rgb(0.994, 0.994, 0.994); }

// The glass's glare: clear to white at 45°, in a layer at 20 %.
void paintGlare(KesArtContext &context, const cg::Path &path)
{
    const KesArtGradientPtr glare = KesArtGradient::gradientWithColors(KesArtColor::colorWithRGBA(0, 0, 0, 0), KesArtColor::white());
    inLayer(context, cg::BlendMode::Normal, 0.2, [&] { glare->drawInPath(context, path, 45); });
}

// The amber triangle and the black exclamation mark about the line x = cx.
void paintWarningBadge(KesArtContext &context, double cx)
{
    // The tip is at y = 25 and the base at y = 16, ten wide. For cx = 11.5 the triangle runs from
    // x = 6.5 to 16.5.
    fillWith(context, *polygon({cg::Point(cx, 25), cg::Point(cx + 5, 16), cg::Point(cx - 5, 16)}), rgb(0.999, 0.818, 0.263));
    cg::MutablePath mark;
    mark.addRect(cg::Rect(cx - 0.42, 19.05, 0.84, 21.96 - 19.05));
    // The dot: ten cubic pieces round the box (cx ± 0.56, 16.96 to 18.04), from its top.
    const cg::Point centre(cx, 17.5);
    // Ten steps of 36° make the full turn. k is the usual handle length for a cubic that follows a
    // circular arc, here 4/3 · tan 9° ≈ 0.211. The step and the loop's count must change together,
    // or the dot stays open or overlaps itself.
    const double rx = 0.56, ry = 0.54, step = 36 * M_PI / 180, k = 4.0 / 3.0 * std::tan(step / 4);
    const auto at = [&](double a) { return cg::Point(centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)); };
    // The derivative of at() by the angle. It carries rx and ry, so the same k suits both axes
    // although the dot is slightly wider than it is high.
    const auto tangent = [&](double a) { return cg::Point(-rx * std::sin(a), ry * std::cos(a)); };
    double a = M_PI / 2;
    mark.moveTo(at(a));
    // Each piece leaves p0 along its tangent and reaches p1 against the tangent there, so
    // neighbouring pieces join without a corner. The last one ends where the first began, up to
    // rounding, and closing the subpath takes up the difference.
    for (int i = 0; i < 10; ++i, a += step) {
        const cg::Point p0 = at(a), p1 = at(a + step), t0 = tangent(a), t1 = tangent(a + step);
        mark.curveTo(cg::Point(p0.x + k * t0.x, p0.y + k * t0.y), cg::Point(p1.x - k * t1.x, p1.y - k * t1.y), p1);
    }
    mark.closeSubpath();
    // Bar and dot are two subpaths of one fill. They don't overlap (the dot ends at 18.04, the bar
    // starts at 19.05), so the winding rule has no bearing on the result.
    fillWith(context, *std::move(mark).copy(), KesArtColor::black());
}

void paintWifi(KesArtContext &context, const KesArtColorPtr &color)
{
    // The clip below stays in force until the state is restored, so without this pair it would
    // also cut whatever the caller paints next.
    context.save();
    context.beginTransparencyLayer();
    // A fan opening upwards at 45° either side of the vertical: the rings show as arcs, the dot as a wedge.
    context.clip(*polygon({cg::Point(19, 10.5), cg::Point(2, 27.5), cg::Point(36, 27.5)}));
    // The rings share the centre (19, 10) with radii 14, 10 and 6. Stroked 2 wide they cover 13 to
    // 15, 9 to 11 and 5 to 7, which leaves equal gaps of 2. Move them together to keep the arcs
    // concentric.
    for (const cg::Rect &ring : {cg::Rect(5, -4, 28, 28), cg::Rect(9, 0, 20, 20), cg::Rect(13, 4, 12, 12)})
        strokeWith(context, *KesArtOval(ring), color, 2);
    fillWith(context, *KesArtOval(cg::Rect(16.5, 8.5, 5, 5)), color);
    context.endTransparencyLayer();
    context.restore();
}

// A ring filled in one colour: the outer oval, and the inner one run the other way as its hole.
void fillRing(KesArtContext &context, const cg::Rect &outer, const cg::Rect &inner, const KesArtColorPtr &color)
{
    // A real hole, not an inner oval painted over in the body's colour, so whatever lies
    // underneath shows through. Were both ovals run the same way, a non-zero winding fill would
    // cover the middle too.
    cg::MutablePath ring;
    ring.addEllipseInRect(outer);
    appendReversedOval(ring, inner);
    fillWith(context, *std::move(ring).copy(), color);
}

void fillAndStroke(KesArtContext &context, const cg::Path &path, const KesArtColorPtr &fill, const KesArtColorPtr &stroke, double width = 1)
{
    // The fill goes first because a stroke is centred on the path: its inner half lies over the
    // fill and would be hidden in the other order.
    fillWith(context, path, fill);
    strokeWith(context, path, stroke, width);
}

KesArtImagePtr imageOf(cg::Size size, std::function<void(KesArtContext &)> draw)
{
    // The handler owns the moved-in closure, and the callers capture by value, so it doesn't
    // depend on their arguments living on. It ignores the rectangle it is given, since the
    // drawings use their own design coordinates; false asks for an unflipped image, matching their
    // upward y.
    return KesArtImage::imageWithSize(size, false, [draw = std::move(draw)](KesArtContext &context, const cg::Rect &) {
        draw(context);
        return true;
    });
}

} // namespace

#define KES_ART_DEFINE_COLOR(name) KES_ART_PALETTE_GETTER(KesMirrorIcons, color, name)
KES_MIRROR_ICONS_COLORS(KES_ART_DEFINE_COLOR)

const std::vector<KesArtPaletteEntry> &KesMirrorIcons::paletteEntries()
{
    // A colour added to the header's list makes entryCount 3 and stops the build here. It needs an
    // entry in makePalette as well as a new number in this line.
    static_assert(entryCount == 2, "the mirror icons have two colours");
    return palette().entries();
}

void KesMirrorIcons::drawIPhone6PlusIcon(KesArtContext &context, bool hasWarning)
{
    const KesArtColorPtr black = deviceBlack(), screen = screenGrey();
    fillWith(context, *KesArtRoundedRect(cg::Rect(2, 1, 19, 37), 3), black);
    fillWith(context, *KesArtRoundedRect(cg::Rect(3, 2, 17, 35), 2), black);
    fillWith(context, *KesArtRectangle(cg::Rect(4, 7, 15, 25)), screen);
    strokeWith(context, *line(cg::Point(9, 34.25), cg::Point(14, 34.25)), screen, 0.5);
    fillAndStroke(context, *KesArtOval(cg::Rect(10, 3, 3, 3)), black, rgb(0.783, 0.783, 0.783)->blended(0.3, *KesArtColor::black()), 0.25);
    cg::MutablePath glare;
    glare.moveTo(cg::Point(3, 7));
    glare.lineTo(cg::Point(18, 37));
    glare.lineTo(cg::Point(4.5, 37));
    // Rounds the upper left corner with radius 1.5, from (4.5, 37) to (3, 35.5). The handles are
    // about 0.83 long, 0.55 of the radius, the usual value for a quarter circle.
    glare.curveTo(cg::Point(3.67, 37), cg::Point(3, 36.33), cg::Point(3, 35.5));
    glare.lineTo(cg::Point(3, 7));
    glare.closeSubpath();
    paintGlare(context, *std::move(glare).copy());
    // Painted last so that it lies over screen and glare. 11.5 is the middle of the 23-wide
    // design; the tablet passes 14.5 for its 29.
    if (hasWarning) paintWarningBadge(context, 11.5);
}

KesArtImagePtr KesMirrorIcons::imageOfIPhone6PlusIcon(bool hasWarning)
{
    return imageOf(cg::Size(23, 39), [hasWarning](KesArtContext &c) { drawIPhone6PlusIcon(c, hasWarning); });
}

void KesMirrorIcons::drawIPadAir2Icon(KesArtContext &context, bool hasWarning)
{
    const KesArtColorPtr black = deviceBlack();
    fillWith(context, *KesArtRoundedRect(cg::Rect(1, 1, 27, 37), 2), black);
    fillWith(context, *KesArtRoundedRect(cg::Rect(2, 2, 25, 35), 1), black);
    fillWith(context, *KesArtRectangle(cg::Rect(3, 5, 23, 29)), screenGrey());
    fillWith(context, *KesArtOval(cg::Rect(14, 35, 1, 1)), rgb(0.521, 0.521, 0.521));
    fillAndStroke(context, *KesArtOval(cg::Rect(13.5, 2.5, 2, 2)), black, black, 0.25);
    cg::MutablePath glare;
    glare.moveTo(cg::Point(2, 6));
    glare.lineTo(cg::Point(23, 37));
    glare.lineTo(cg::Point(3, 37));
    glare.curveTo(cg::Point(2.45, 37), cg::Point(2, 36.55), cg::Point(2, 36));
    glare.lineTo(cg::Point(2, 6));
    glare.closeSubpath();
    paintGlare(context, *std::move(glare).copy());
    if (hasWarning) paintWarningBadge(context, 14.5);
}

KesArtImagePtr KesMirrorIcons::imageOfIPadAir2Icon(bool hasWarning)
{
    return imageOf(cg::Size(29, 39), [hasWarning](KesArtContext &c) { drawIPadAir2Icon(c, hasWarning); });
}

// Both states share one shape and differ in colour alone. The idle grey is the local 0.753, not
// the palette's hostOfflineColor of 0.737, so a change to that palette entry doesn't reach this
// icon.
void KesMirrorIcons::drawWifiIconConnected(KesArtContext &context) { paintWifi(context, connectedColor()); }
void KesMirrorIcons::drawWifiIconDisconnected(KesArtContext &context) { paintWifi(context, idleGrey()); }

// Made on the first call (once, under the language's guard) and kept.
KesArtImagePtr KesMirrorIcons::imageOfWifiIconConnected()
{
    static const KesArtImagePtr image = imageOf(cg::Size(37, 39), [](KesArtContext &c) { drawWifiIconConnected(c); });
    return image;
}

KesArtImagePtr KesMirrorIcons::imageOfWifiIconDisconnected()
{
    static const KesArtImagePtr image = imageOf(cg::Size(37, 39), [](KesArtContext &c) { drawWifiIconDisconnected(c); });
    return image;
}

void KesMirrorIcons::drawConnectedIcon(KesArtContext &context, bool active)
{
    // The flag changes the colour of the waves only; the phone looks the same in both states.
    const KesArtColorPtr waves = active ? connectedColor() : idleGrey();
    const KesArtColorPtr metal = rgb(0.736, 0.768, 0.793), screen = screenGrey();
    const KesArtGradientPtr metalGradient =
        KesArtGradient::gradientWithColors(metal->blended(0.5, *KesArtColor::white()), metal->blended(0.1, *KesArtColor::black()));
    const KesArtGradientPtr screenGradient = KesArtGradient::gradientWithColors(screen->blended(0.3, *KesArtColor::white()), screen);
    const KesArtShadowPtr dropShadow = KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.69), cg::Size(0, -1), 2);
    const KesArtShadowPtr innerShadow = KesArtShadow::shadowWithColor(KesArtColor::white()->withAlpha(0.3), cg::Size(0, -1), 1);
    const KesArtShadowPtr waveShadow = KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.61), cg::Size(0, -1), 3);

    const cg::PathRef body = KesArtRoundedRect(cg::Rect(14, 3, 16, 26), 2);
    context.save();
    dropShadow->set(context);
    // The shadow falls under the filled body as a whole.
    context.beginTransparencyLayer();
    metalGradient->drawInPath(context, *body, -90);
    context.endTransparencyLayer();
    KesArtDrawInnerShadow(context, *body, *innerShadow);
    context.restore();
    // The restore above ended the drop shadow, so the screen and the button cast none on the body.
    screenGradient->drawInRect(context, cg::Rect(15, 7, 14, 18), -90);
    fillWith(context, *KesArtOval(cg::Rect(21, 4, 2, 2)), rgb(0.353, 0.353, 0.353));

    context.save();
    context.beginTransparencyLayer();
    // Opening from (2.5, 16) rightwards to the phone's left edge.
    context.clip(*polygon({cg::Point(14, 27), cg::Point(14, 4), cg::Point(2.5, 16)}));
    // Sets the shadow for a single shape and drops it again, so each wave casts its own. The fan's
    // clip is still in force and trims the shadows as well.
    const auto shadowed = [&](auto paint) {
        context.save();
        waveShadow->set(context);
        paint();
        context.restore();
    };
    shadowed([&] { fillWith(context, *KesArtOval(cg::Rect(1, 14.5, 3, 3)), waves); });
    // All rings are centred on the dot at (2.5, 16), with radii 3.5, 6 and 8.5. The parts at
    // negative x fall outside the clip. The largest reaches x = 11.5 with its stroke, short of the
    // phone's edge at 14.
    for (const cg::Rect &ring : {cg::Rect(-1, 12.5, 7, 7), cg::Rect(-3.5, 10, 12, 12), cg::Rect(-6, 7.5, 17, 17)})
        shadowed([&] { strokeWith(context, *KesArtOval(ring), waves, 1); });
    context.endTransparencyLayer();
    context.restore();
}

KesArtImagePtr KesMirrorIcons::imageOfConnectedIcon(bool active)
{
    return imageOf(cg::Size(32, 32), [active](KesArtContext &c) { drawConnectedIcon(c, active); });
}

void KesMirrorIcons::drawNoDeviceAlert(KesArtContext &context, const KesArtColorPtr &deviceBaseColor)
{
    // The & belongs to base alone: base refers to the caller's pointer, while white is a pointer
    // of its own.
    const KesArtColorPtr &base = deviceBaseColor, white = bodyWhite();
    // The base taken 68.3 % of the way to white, for the screens. Without a base there is nothing
    // to blend, so the tint stays null and is passed on as a missing colour.
    const KesArtColorPtr tint = base ? base->blended(0.683, *KesArtColor::white()) : nullptr;
    // The tablet behind.
    fillAndStroke(context, *KesArtRoundedRect(cg::Rect(35.5, 5.5, 35, 49), 2), white, base);
    fillRing(context, cg::Rect(51.54, 6.94, 2.92, 2.88), cg::Rect(52.17, 7.56, 1.66, 1.65), base);
    fillWith(context, *KesArtOval(cg::Rect(52.27, 50.9, 1.46, 1.44)), base);
    fillWith(context, *KesArtRectangle(cg::Rect(37, 11, 32, 38)), tint);
    // The phone in front at its lower right; its home button an outline over the body.
    fillAndStroke(context, *KesArtRoundedRect(cg::Rect(66.5, 4.5, 17, 34), 2), white, base);
    fillWith(context, *KesArtRectangle(cg::Rect(68, 9, 14, 25)), tint);
    strokeWith(context, *KesArtOval(cg::Rect(73.5, 5.5, 3, 3)), base, 0.5);
    strokeWith(context, *line(cg::Point(73, 36), cg::Point(77, 36)), base, 1);
}

KesArtImagePtr KesMirrorIcons::imageOfNoDeviceAlert(const KesArtColorPtr &deviceBaseColor)
{
    // The capture copies the pointer, so the handler holds on to the colour after the caller's
    // reference is gone.
    return imageOf(cg::Size(120, 60), [deviceBaseColor](KesArtContext &c) { drawNoDeviceAlert(c, deviceBaseColor); });
}

void KesMirrorIcons::drawNoDeviceAlert2(KesArtContext &context, const KesArtColorPtr &deviceBaseColor)
{
    const KesArtColorPtr &base = deviceBaseColor, white = bodyWhite();
    const KesArtColorPtr tint = base ? base->blended(0.683, *KesArtColor::white()) : nullptr;
    // Closes the path and moves its contents out, so a path passed here must not be added to or
    // drawn again.
    const auto closed = [](cg::MutablePath &path) {
        path.closeSubpath();
        return std::move(path).copy();
    };

    // The desktop: stand, display with its top corners rounded, screen, chin.
    cg::MutablePath stand;
    stand.moveTo(cg::Point(71.5, 9.5));
    stand.lineTo(cg::Point(71.5, 16.5));
    stand.lineTo(cg::Point(54.5, 16.5));
    stand.lineTo(cg::Point(54.5, 9.5));
    stand.curveTo(cg::Point(54.5, 7.5), cg::Point(50.5, 4.5), cg::Point(50.5, 4.5));
    stand.lineTo(cg::Point(75.5, 4.5));
    stand.curveTo(cg::Point(75.5, 4.5), cg::Point(71.5, 7.5), cg::Point(71.5, 9.5));
    fillAndStroke(context, *closed(stand), white, base);
    cg::MutablePath display;
    display.moveTo(cg::Point(23.5, 25.5));
    display.lineTo(cg::Point(103.5, 25.5));
    // The arcs are joined by straight lines. This one begins at (103.5, 72.5), which draws the
    // right side, and the next begins at (24.5, 73.5), which draws the top; closing adds the left
    // side.
    KesArtAppendArc(display, cg::Point(102.5, 72.5), 1, 0, 90);
    KesArtAppendArc(display, cg::Point(24.5, 72.5), 1, 90, 180);
    fillAndStroke(context, *closed(display), base, base);
    // Leaves 2.5 of the base colour showing on all four sides as the frame, for example 26 − 23.5
    // on the left and 73.5 − 71 at the top.
    fillWith(context, *KesArtRectangle(cg::Rect(26, 28, 75, 43)), tint);
    cg::MutablePath chin;
    // The path is still empty, so the outline starts at this arc's first point, (23.5, 17.5). It
    // runs round the bottom and ends along y = 25.5, the display's lower edge.
    KesArtAppendArc(chin, cg::Point(24.5, 17.5), 1, 180, 270);
    KesArtAppendArc(chin, cg::Point(102.5, 17.5), 1, 270, 360);
    chin.lineTo(cg::Point(103.5, 25.5));
    chin.lineTo(cg::Point(23.5, 25.5));
    fillAndStroke(context, *closed(chin), white, base);

    // The tablet in front of the desktop's right end.
    fillAndStroke(context, *KesArtRoundedRect(cg::Rect(84.5, 4.5, 24, 34), 2), white, base);
    fillRing(context, cg::Rect(95.5, 5.5, 2, 2), cg::Rect(95.93, 5.93, 1.14, 1.14), base);
    fillWith(context, *KesArtOval(cg::Rect(96, 36, 1, 1)), base);
    fillWith(context, *KesArtRectangle(cg::Rect(86, 8, 21, 27)), tint);

    // The laptop in front of its left end.
    cg::MutablePath lid;
    lid.moveTo(cg::Point(9.5, 6.5));
    lid.lineTo(cg::Point(58.5, 6.5));
    KesArtAppendArc(lid, cg::Point(56.5, 35.5), 2, 0, 90);
    KesArtAppendArc(lid, cg::Point(11.5, 35.5), 2, 90, 180);
    fillAndStroke(context, *closed(lid), base, base);
    fillWith(context, *KesArtRectangle(cg::Rect(11, 7, 46, 29)), tint);
    cg::MutablePath laptopBase;
    // The outline's top at y = 5.5 covers 5 to 6 when stroked, and the lid's bottom at 6.5 covers
    // 6 to 7, so the two parts meet without a gap.
    laptopBase.moveTo(cg::Point(3.5, 5));
    laptopBase.curveTo(cg::Point(3.5, 4.17), cg::Point(5.17, 3.5), cg::Point(7, 3.5));
    laptopBase.lineTo(cg::Point(60, 3.5));
    laptopBase.curveTo(cg::Point(61.83, 3.5), cg::Point(63.5, 4.17), cg::Point(63.5, 5));
    laptopBase.lineTo(cg::Point(63.5, 5.5));
    laptopBase.lineTo(cg::Point(3.5, 5.5));
    laptopBase.lineTo(cg::Point(3.5, 5));
    fillAndStroke(context, *closed(laptopBase), white, base);

    // The phone in front of the tablet.
    fillAndStroke(context, *KesArtRoundedRect(cg::Rect(104.5, 3.5, 12, 24), 2), white, base);
    // The body reaches from x = 104.5 over the tablet's right edge at 108.5, so the phone has to
    // follow the tablet.
    fillWith(context, *KesArtRectangle(cg::Rect(106, 7, 9, 17)), tint);
    strokeWith(context, *KesArtOval(cg::Rect(109.5, 4.5, 2, 2)), base, 0.5);
    strokeWith(context, *line(cg::Point(109, 25.5), cg::Point(112, 25.5)), base, 1);
}

KesArtImagePtr KesMirrorIcons::imageOfNoDeviceAlert2(const KesArtColorPtr &deviceBaseColor)
{
    return imageOf(cg::Size(120, 77), [deviceBaseColor](KesArtContext &c) { drawNoDeviceAlert2(c, deviceBaseColor); });
}
