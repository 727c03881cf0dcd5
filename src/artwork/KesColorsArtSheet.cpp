/*
 * Builds the build colours as one palette and defines their getters from the list macro in the
 * header.
 */
#include "artwork/KesColorsArtSheet.h"

#include "artwork/KesArtPaletteSheet.h"

namespace {

enum Index : std::size_t {
    // One enumerator per listed colour, so entryCount, standing last, equals their number.
    KES_COLORS_ART_SHEET_COLORS(KES_ART_PALETTE_INDEX)
    entryCount
};

KesArtPalette makePalette()
{
    KesArtPalette p;
    const auto rgb = [](double r, double g, double b) { return KesArtColor::calibratedColorWithRGBA(r, g, b, 1); };
    // The entries follow the order of the header's list, which also numbers the enumerators; an
    // entry out of place would no longer sit at its own number.
    p.add("buildInPrimary", rgb(0.364, 0.671, 0.352));
    p.add("buildInSecondary", rgb(0.455, 0.823, 0.434));
    p.add("buildInLayerStroke", rgb(0.809, 0.926, 0.807));
    p.add("buildInLayerBackground", rgb(0.895, 0.95, 0.894));
    p.add("buildInBackground", rgb(0.943, 0.966, 0.942));
    p.add("buildOutPrimary", rgb(0.671, 0, 0.121));
    p.add("buildOutSecondary", rgb(0.823, 0.434, 0.504));
    p.add("buildOutLayerStroke", rgb(0.926, 0.807, 0.828));
    p.add("buildOutLayerBackground", rgb(0.95, 0.894, 0.904));
    p.add("buildOutBackground", rgb(0.966, 0.943, 0.947));
    p.add("rebuildPrimary", rgb(0.352, 0.57, 0.671));
    p.add("rebuildSecondary", rgb(0.434, 0.7, 0.823));
    p.add("rebuildLayerStroke", rgb(0.807, 0.888, 0.926));
    p.add("rebuildLayerBackground", rgb(0.894, 0.932, 0.95));
    p.add("rebuildBackground", rgb(0.942, 0.958, 0.966));
    p.add("magnetColor", rgb(1, 0, 0.786));
    return p;
}

const KesArtPalette &palette() { return kesArtPaletteMadeOnce<makePalette>(); }

} // namespace

#define KES_ART_DEFINE_COLOR(name) KES_ART_PALETTE_GETTER(KesColorsArtSheet, color, name)
KES_COLORS_ART_SHEET_COLORS(KES_ART_DEFINE_COLOR)

const std::vector<KesArtPaletteEntry> &KesColorsArtSheet::paletteEntries()
{
    // This counts the list, not the add calls above, so a new colour needs its line in makePalette
    // as well as a new number here.
    static_assert(entryCount == 16, "the build colour set has 16 colours");
    return palette().entries();
}
