#pragma once
// The build colour set: five shades for each build kind and a magnet colour,
// in calibrated RGB, made once in the order of the list below.

#include "artwork/KesArtPalette.h"

#define KES_COLORS_ART_SHEET_COLORS(X)                                                                                   \
    X(buildInPrimary) X(buildInSecondary) X(buildInLayerStroke) X(buildInLayerBackground) X(buildInBackground)           \
    X(buildOutPrimary) X(buildOutSecondary) X(buildOutLayerStroke) X(buildOutLayerBackground) X(buildOutBackground)      \
    X(rebuildPrimary) X(rebuildSecondary) X(rebuildLayerStroke) X(rebuildLayerBackground) X(rebuildBackground)           \
    X(magnetColor)

class KesColorsArtSheet {
public:
#define KES_ART_GETTER_COLOR(name) static const KesArtColorPtr &name();
    KES_COLORS_ART_SHEET_COLORS(KES_ART_GETTER_COLOR)
#undef KES_ART_GETTER_COLOR
    static const std::vector<KesArtPaletteEntry> &paletteEntries();
    KesColorsArtSheet() = delete;
};
