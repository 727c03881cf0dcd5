#include "artwork/KesArtSheetIcons.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtPaletteSheet.h"

namespace {

enum Index : std::size_t {
    KES_ART_SHEET_ICONS_COLORS(KES_ART_PALETTE_INDEX)
    entryCount
};

KesArtPalette makePalette()
{
    KesArtPalette p;
    const auto rgb = [](double r, double g, double b) { return KesArtColor::colorWithRGBA(r, g, b, 1); };
    p.add("guideColor", rgb(1, 0.263, 0.498));
    p.add("utilityColorTop", rgb(1, 0.82, 0.263));
    p.add("utilityColorBottom", rgb(0.927, 0.733, 0.244));
    p.add("neutralColor", rgb(0.655, 0.604, 0.506));
    p.add("iconNeutralBottomColor", rgb(0.776, 0.773, 0.831));
    p.add("iconNeutralTopColor", rgb(0.945, 0.941, 0.961));
    p.add("iconWarmNeutralBottomColor", rgb(0.859, 0.827, 0.78));
    p.add("iconWarmNeutralTopColor", rgb(0.949, 0.941, 0.933));
    p.add("toolColorTop", rgb(0.663, 0.859, 0.98));
    p.add("toolColorBottom", rgb(0.538, 0.698, 0.993));
    p.add("creationColorTop", rgb(0.613, 0.91, 0.56));
    p.add("creationColorBottom", rgb(0.388, 0.65, 0.424));
    p.add("activeMirrorTopColor", rgb(0.262, 0.979, 0.401));
    p.add("activeMirrorBottomColor", rgb(0.133, 0.56, 0.216));
    p.add("hookColorTop", rgb(0.902, 0.627, 0.965));
    p.add("hookColorBottom", rgb(0.877, 0.55, 0.942));
    return p;
}

const KesArtPalette &palette() { return kesArtPaletteMadeOnce<makePalette>(); }

} // namespace

#define KES_ART_DEFINE_COLOR(name) KES_ART_PALETTE_GETTER(KesArtSheetIcons, color, name)
KES_ART_SHEET_ICONS_COLORS(KES_ART_DEFINE_COLOR)

const std::vector<KesArtPaletteEntry> &KesArtSheetIcons::paletteEntries()
{
    static_assert(entryCount == 16, "the icon palette has 16 colours");
    return palette().entries();
}

KesArtShadowPtr KesArtSheetIcons::highlightShadow()
{
    return KesArtShadow::shadowWithColor(KesArtColor::white()->withAlpha(0.44), cg::Size(0, -1), 1);
}

KesArtGradientPtr KesArtSheetIcons::primaryGradient(const KesArtColorPtr &top, const KesArtColorPtr &bottom)
{
    return KesArtGradient::gradientWithStops({{top, 0.0}, {bottom, 1.0}});
}

KesArtGradientPtr KesArtSheetIcons::secondaryGradient(const KesArtColorPtr &start, const KesArtColorPtr &end)
{
    return KesArtGradient::gradientWithColors(start, end);
}

void KesArtSheetIcons::drawGradientFill(KesArtContext &context, const KesArtGradient &gradient, const cg::Path &path)
{
    gradient.drawInPath(context, path, -90);
}

void KesArtSheetIcons::drawDropShadowedFill(KesArtContext &context, const KesArtGradient &gradient, const cg::Path &path,
                                            const KesArtShadow &dropShadow, double shadowScale, bool withHighlight)
{
    context.save();
    dropShadow.set(context, shadowScale);
    context.beginTransparencyLayer();
    drawGradientFill(context, gradient, path);
    context.endTransparencyLayer();
    if (withHighlight) KesArtDrawInnerShadow(context, path, *highlightShadow(), shadowScale);
    context.restore();
}

void KesArtSheetIcons::drawFaintBackplate(KesArtContext &context, const cg::Path &path, const KesArtColorPtr &backgroundColor)
{
    context.save();
    context.setAlpha(0.8);
    context.setFill(backgroundColor);
    context.fill(path);
    context.restore();
}
