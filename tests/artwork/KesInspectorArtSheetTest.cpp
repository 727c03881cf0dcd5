/*
 * Checks the inspector sheet's palette table, its component values and its order, and that the
 * named accessors hand out the very objects the table holds. The order matters because the shadows
 * are looked up by index 13 and 14.
 */
#include "artwork/KesInspectorArtSheet.h"

#include "KesArtPaletteTable.h"

TEST(KesInspectorArtSheetPalette, ThirteenColoursThenTwoShadowsEachDerivedAfterItsSource)
{
    const auto &entries = KesInspectorArtSheet::paletteEntries();
    ASSERT_EQ(entries.size(), 15u);
    // The primary colour's components, from which other entries are computed. For red, p_one is
    // 0.502 × 0.347 ≈ 0.174, and p_two is 0.502 × 0.6 + 0.4 ≈ 0.701, a mix with white.
    const double p[3] = {0.502, 0.514, 0.569};
    kesExpectPaletteColors(entries, {
        {"accentColor", 0.663, 0.859, 0.98, 1},
        {"textFieldFocus", 0.51, 0.667, 0.765, 0.3},
        {"primaryColor", p[0], p[1], p[2], 1},
        {"textFieldBackgroundColor", p[0], p[1], p[2], 0.278},
        {"p_one", p[0] * 0.347, p[1] * 0.347, p[2] * 0.347, 1},
        {"p_two", p[0] * 0.6 + 0.4, p[1] * 0.6 + 0.4, p[2] * 0.6 + 0.4, 1},
        {"p_three", p[0] * 0.493, p[1] * 0.493, p[2] * 0.493, 1},
        {"sectionTextColor", 0.945, 0.941, 0.961, 1},
        {"multipleColor", 1, 0.82, 0.263, 1},
        {"primaryColor2", 0.5, 0.5, 0.5, 1},
        {"p_two2", 0.7, 0.7, 0.7, 1},
        {"sectionTextColor2", 0.9, 0.9, 0.9, 1},
        {"whiteClear", 0.968, 0.968, 0.968, 0},
    });
    EXPECT_EQ(std::string(entries[13].name), "popoverShadow");
    EXPECT_EQ(std::string(entries[14].name), "dropShadow");
    const KesArtShadow &popover = *KesInspectorArtSheet::popoverShadow();
    // The same components as accentColor, at alpha 0.1.
    EXPECT_TRUE(popover.shadowColor()->hasComponents(0.663, 0.859, 0.98, 0.1, 1e-15));
    EXPECT_EQ(popover.shadowOffset(), cg::Size(0, -3));
    EXPECT_EQ(popover.shadowBlurRadius(), 12);
    const KesArtShadow &drop = *KesInspectorArtSheet::dropShadow();
    EXPECT_TRUE(drop.shadowColor()->hasComponents(0, 0, 0, 1));
    EXPECT_EQ(drop.shadowOffset(), cg::Size(0, 0));
    EXPECT_EQ(drop.shadowBlurRadius(), 12);
// Compares pointers, not components, so an accessor that built an equal colour of its own would
// fail. The macro's argument serves both as the accessor and, as a string, as the table key.
#define KES_CHECK_COLOR(name) EXPECT_EQ(KesInspectorArtSheet::name().get(), kesPaletteEntry(entries, #name).color.get()) << #name;
    KES_INSPECTOR_ART_SHEET_COLORS(KES_CHECK_COLOR)
#undef KES_CHECK_COLOR
    EXPECT_EQ(KesInspectorArtSheet::popoverShadow().get(), entries[13].shadow.get());
    EXPECT_EQ(KesInspectorArtSheet::dropShadow().get(), entries[14].shadow.get());
}
