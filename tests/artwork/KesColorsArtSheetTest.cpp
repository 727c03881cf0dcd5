/*
 * Compares the sheet's palette with a table of names and components, in order, and then checks the
 * colour space of each entry. The last step ties the named accessors to the same entries.
 */
#include "artwork/KesColorsArtSheet.h"

#include "KesArtPaletteTable.h"

TEST(KesColorsArtSheetPalette, SixteenCalibratedColoursInCreationOrder)
{
    const auto &entries = KesColorsArtSheet::paletteEntries();
    ASSERT_EQ(entries.size(), 16u);
    kesExpectPaletteColors(entries, {
        {"buildInPrimary", 0.364, 0.671, 0.352, 1},         {"buildInSecondary", 0.455, 0.823, 0.434, 1},
        {"buildInLayerStroke", 0.809, 0.926, 0.807, 1},     {"buildInLayerBackground", 0.895, 0.95, 0.894, 1},
        {"buildInBackground", 0.943, 0.966, 0.942, 1},      {"buildOutPrimary", 0.671, 0, 0.121, 1},
        {"buildOutSecondary", 0.823, 0.434, 0.504, 1},      {"buildOutLayerStroke", 0.926, 0.807, 0.828, 1},
        {"buildOutLayerBackground", 0.95, 0.894, 0.904, 1}, {"buildOutBackground", 0.966, 0.943, 0.947, 1},
        {"rebuildPrimary", 0.352, 0.57, 0.671, 1},          {"rebuildSecondary", 0.434, 0.7, 0.823, 1},
        {"rebuildLayerStroke", 0.807, 0.888, 0.926, 1},     {"rebuildLayerBackground", 0.894, 0.932, 0.95, 1},
        {"rebuildBackground", 0.942, 0.958, 0.966, 1},      {"magnetColor", 1, 0, 0.786, 1},
    });
    for (const KesArtPaletteEntry &entry : entries) EXPECT_EQ(entry.color->space(), KesArtColor::Space::CalibratedRGB) << entry.name;
// Expands once for each name in the sheet's colour list. Comparing the raw pointers demands that
// the accessor returns the very object held by the palette entry, so an equal colour created
// separately would fail.
#define KES_CHECK_COLOR(name) EXPECT_EQ(KesColorsArtSheet::name().get(), kesPaletteEntry(entries, #name).color.get()) << #name;
    KES_COLORS_ART_SHEET_COLORS(KES_CHECK_COLOR)
#undef KES_CHECK_COLOR
}
