#pragma once
// The tool and menu icon palette: sixteen opaque colours in the standard RGB
// space, made once in the order of the list below. Pairs ending in Top and
// Bottom are the upper and lower stops of a vertical gradient.

#include "artwork/KesArtPalette.h"

#define KES_ART_SHEET_ICONS_COLORS(X)                                                                                    \
    X(guideColor) X(utilityColorTop) X(utilityColorBottom) X(neutralColor) X(iconNeutralBottomColor) X(iconNeutralTopColor) \
    X(iconWarmNeutralBottomColor) X(iconWarmNeutralTopColor) X(toolColorTop) X(toolColorBottom) X(creationColorTop)      \
    X(creationColorBottom) X(activeMirrorTopColor) X(activeMirrorBottomColor) X(hookColorTop) X(hookColorBottom)

class KesArtSheetIcons {
public:
#define KES_ART_GETTER_COLOR(name) static const KesArtColorPtr &name();
    KES_ART_SHEET_ICONS_COLORS(KES_ART_GETTER_COLOR)
#undef KES_ART_GETTER_COLOR
    static const std::vector<KesArtPaletteEntry> &paletteEntries();

    // The highlight every coloured glyph casts inside its gradient-filled shape.
    static KesArtShadowPtr highlightShadow();
    // The primary gradient (top colour at 0, bottom at 1) and a secondary one (start to end).
    static KesArtGradientPtr primaryGradient(const KesArtColorPtr &top, const KesArtColorPtr &bottom);
    static KesArtGradientPtr secondaryGradient(const KesArtColorPtr &start, const KesArtColorPtr &end);
    // Paints a gradient into the path at −90°, the first colour at the top of its bounds.
    static void drawGradientFill(KesArtContext &context, const KesArtGradient &gradient, const cg::Path &path);
    // The drop shadow step: the gradient fill in a transparency layer under the
    // shadow (offset and blur times the shadow scale), then the highlight inside it.
    static void drawDropShadowedFill(KesArtContext &context, const KesArtGradient &gradient, const cg::Path &path,
                                     const KesArtShadow &dropShadow, double shadowScale, bool withHighlight);
    // The backplate at 80 % opacity, in its own saved state.
    static void drawFaintBackplate(KesArtContext &context, const cg::Path &path, const KesArtColorPtr &backgroundColor);
    KesArtSheetIcons() = delete;
};
