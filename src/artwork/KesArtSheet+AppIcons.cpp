// The application's own icons on a 1024 × 1024 design: the application icon
// (a light hexagonal tile with a drop shadow carrying a dark emblem, the top
// and right faces of a cube, with the signatures mark on it; its blank form
// the tile alone), the document icon (a dark page with a folded corner
// carrying the application icon) and the mirror icon (a dark square with the
// application icon at 77 %). Each shadow scales with its own drawing's
// mapping only, never with a transformation an enclosing drawing applied.

#include "artwork/KesArtSheet.h"

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtGlyphSteps.h"

using namespace kes::art;

namespace {

const cg::Rect iconDesign(0, 0, 1024, 1024);

KesArtColorPtr rgb(double r, double g, double b) { return KesArtColor::colorWithRGBA(r, g, b, 1); }

// A regular hexagon about (511.71, 512.26), circumradius 480, vertex up, from the top counter-clockwise.
cg::PathRef tileOutline()
{
    cg::MutablePath path;
    appendRoundedPolygon(path,
                         {cg::Point(511.71, 992.26), cg::Point(96.01, 752.26), cg::Point(96.01, 272.26), cg::Point(511.71, 32.26),
                          cg::Point(927.4, 272.26), cg::Point(927.4, 752.26)},
                         64);
    return std::move(path).copy();
}

// Half the tile's size without its lower-left rhombus: the centre is a concave corner.
cg::PathRef emblemOutline()
{
    cg::MutablePath path;
    appendRoundedPolygon(path,
                         {cg::Point(512.15, 752.37), cg::Point(304.3, 632.38), cg::Point(512.0, 511.74), cg::Point(512.15, 272.37),
                          cg::Point(720, 392.37), cg::Point(720, 632.38)},
                         32);
    return std::move(path).copy();
}


} // namespace

void KesArtSheet::drawTirraIconUniversal(KesArtContext &context, bool isBlank)
{
    drawTirraIconUniversal(context, iconDesign, KesArtSheetResizingBehaviorAspectFit, isBlank);
}

void KesArtSheet::drawTirraIconUniversal(KesArtContext &context, const cg::Rect &frame, long resizing, bool isBlank)
{
    KesArtDrawResizable(context, iconDesign, frame, resizing, [&](KesArtContext &c, double s) {
        const KesArtGradientPtr tile =
            KesArtGradient::gradientWithStops({{rgb(0.976, 0.976, 0.984), 0.01}, {rgb(0.945, 0.941, 0.961), 1.0}});
        c.save();
        c.setShadow(cg::Size(0, -16 * s), 24 * s, KesArtColor::black()->withAlpha(0.5));
        // The shadow falls from the layer as a whole.
        c.beginTransparencyLayer();
        tile->drawInPath(c, *tileOutline(), -90);
        c.endTransparencyLayer();
        c.restore();
        if (isBlank) return;

        // Emblem light on the right face, emblem dark on the top, the change close to the edge where they meet.
        const KesArtColorPtr light = rgb(0.31, 0.321, 0.365), dark = rgb(0.063, 0.067, 0.078);
        KesArtGradient::gradientWithStops({{light, 0.44}, {light->blended(0.5, *dark), 0.55}, {dark, 0.61}})
            ->drawInPath(c, *emblemOutline(), 120);

        // The mark at twice its size, composited at 40 % as a whole, so overlaps are no darker.
        c.save();
        c.translate(598, 332);
        c.scale(2, 2);
        c.save();
        c.setAlpha(0.4);
        c.beginTransparencyLayer();
        c.save();
        c.clipToRect(cg::Rect(0, 0, 59, 57));
        drawSignatures(c, cg::Rect(0, 0, 59, 57), KesArtSheetResizingBehaviorStretch);
        c.restore();
        c.endTransparencyLayer();
        c.restore();
        c.restore();
    });
}

KesArtImagePtr KesArtSheet::imageOfTirraIconUniversal(bool isBlank)
{
    return KesArtImage::imageWithSize(iconDesign.size, false, [isBlank](KesArtContext &context, const cg::Rect &) {
        drawTirraIconUniversal(context, isBlank);
        return true;
    });
}

void KesArtSheet::drawTirraDocumentIcon(KesArtContext &context) { drawTirraDocumentIcon(context, iconDesign, KesArtSheetResizingBehaviorAspectFit); }

void KesArtSheet::drawTirraDocumentIcon(KesArtContext &context, const cg::Rect &frame, long resizing)
{
    KesArtDrawResizable(context, iconDesign, frame, resizing, [](KesArtContext &c, double s) {
        const KesArtColorPtr page = rgb(0.31, 0.321, 0.365), fold = rgb(0.502, 0.514, 0.569);
        // The sheet, its upper-right corner cut along the fold.
        c.save();
        c.setShadow(cg::Size(0, -9 * s), 13 * s, KesArtColor::colorWithRGBA(0, 0, 0, 0.394));
        c.beginTransparencyLayer();
        KesArtGradient::gradientWithColors(page, page)
            ->drawInPath(c, *polygon({cg::Point(145, 39), cg::Point(879, 39), cg::Point(879, 772), cg::Point(661, 989), cg::Point(145, 989)}), 90);
        c.endTransparencyLayer();
        c.restore();
        // A black shape wholly above the design whose shadow alone lands on the page, under the fold.
        // Nothing clips it to the frame: on a taller surface it shows above the icon.
        c.save();
        c.setShadow(cg::Size(1 * s, -275 * s), 8 * s, KesArtColor::colorWithRGBA(0, 0, 0, 0.225));
        fillWith(c, *polygon({cg::Point(661, 1030), cg::Point(881, 1045), cg::Point(720, 1056), cg::Point(675, 1182), cg::Point(666, 1256)}),
                 KesArtColor::black());
        c.restore();
        KesArtGradient::gradientWithStops({{fold, 0.01}, {fold->blended(0.5, *fold), 0.59}, {fold, 0.99}})
            ->drawInPath(c, *polygon({cg::Point(669, 777), cg::Point(879, 772), cg::Point(661, 989)}), -90);
        c.save();
        c.clipToRect(cg::Rect(246, 149, 538, 538));
        c.translate(246, 149);
        drawTirraIconUniversal(c, cg::Rect(0, 0, 538, 538), KesArtSheetResizingBehaviorStretch, false);
        c.restore();
    });
}

// Made on the first call (once, under the language's guard) and kept.
KesArtImagePtr KesArtSheet::imageOfTirraDocumentIcon()
{
    static const KesArtImagePtr image = KesArtImage::imageWithSize(iconDesign.size, false, [](KesArtContext &context, const cg::Rect &) {
        drawTirraDocumentIcon(context);
        return true;
    });
    return image;
}

void KesArtSheet::drawTirraMirrorIcon(KesArtContext &context) { drawTirraMirrorIcon(context, iconDesign, KesArtSheetResizingBehaviorAspectFit); }

void KesArtSheet::drawTirraMirrorIcon(KesArtContext &context, const cg::Rect &frame, long resizing)
{
    KesArtDrawResizable(context, iconDesign, frame, resizing, [](KesArtContext &c, double) {
        KesArtGradient::gradientWithColors(rgb(0.063, 0.067, 0.078), rgb(0.141, 0.149, 0.169))->drawInRect(c, iconDesign, -90);
        // Scaled about (512.43, 511.75); the embedded icon's frame is its own design, so its shadow keeps its size.
        c.save();
        c.translate(512.43, 511.75);
        c.scale(0.77, 0.77);
        c.save();
        c.clipToRect(cg::Rect(-512.43, -511.75, 1024, 1024));
        c.translate(-512.43, -511.75);
        drawTirraIconUniversal(c, iconDesign, KesArtSheetResizingBehaviorStretch, false);
        c.restore();
        c.restore();
    });
}
