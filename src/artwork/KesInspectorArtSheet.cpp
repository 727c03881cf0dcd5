/*
 * Builds the inspector's palette and answers its colours and shadows by name. The lists in the
 * header generate both the index enum and the getters, and the getters read from one shared
 * palette that is built on first use. Entries are looked up by position, so makePalette must add
 * them in the order of those lists.
 */
#include "artwork/KesInspectorArtSheet.h"

#include "artwork/KesArtPaletteSheet.h"

namespace {

enum Index : std::size_t {
    KES_INSPECTOR_ART_SHEET_COLORS(KES_ART_PALETTE_INDEX) KES_INSPECTOR_ART_SHEET_SHADOWS(KES_ART_PALETTE_INDEX)
    entryCount
};

// A derived colour reads its base back through its index, so the base must already be added:
// primaryColor has to come before textFieldBackgroundColor and the p_ shades.
KesArtPalette makePalette()
{
    KesArtPalette p;
    const auto rgba = KesArtColor::colorWithRGBA;
    const KesArtColorPtr white = KesArtColor::white(), black = KesArtColor::black();
    const auto c = [&](Index i) -> const KesArtColor & { return *p[i].color; };
    p.add("accentColor", rgba(0.663, 0.859, 0.98, 1));
    p.add("textFieldFocus", rgba(0.51, 0.667, 0.765, 0.3));
    p.add("primaryColor", rgba(0.502, 0.514, 0.569, 1));
    p.add("textFieldBackgroundColor", c(primaryColorIndex).withAlpha(0.278));
    p.add("p_one", c(primaryColorIndex).blended(0.653, *black));
    p.add("p_two", c(primaryColorIndex).blended(0.4, *white));
    p.add("p_three", c(primaryColorIndex).blended(0.507, *black));
    p.add("sectionTextColor", rgba(0.945, 0.941, 0.961, 1));
    p.add("multipleColor", rgba(1, 0.82, 0.263, 1));
    p.add("primaryColor2", rgba(0.5, 0.5, 0.5, 1));
    p.add("p_two2", c(primaryColor2Index).blended(0.4, *white));
    // Keeps the hue, saturation and alpha of primaryColor2 and sets the brightness to 0.9; as that
    // base is a pure grey, the result is a lighter grey.
    p.add("sectionTextColor2", KesArtColor::colorWithHSBA(c(primaryColor2Index).hue(), c(primaryColor2Index).saturation(), 0.9,
                                                          c(primaryColor2Index).alpha()));
    p.add("whiteClear", rgba(0.968, 0.968, 0.968, 0));
    // The popover's shadow is a faint glow of the accent colour; the drop shadow is plain black.
    p.add("popoverShadow", KesArtShadow::shadowWithColor(c(accentColorIndex).withAlpha(c(accentColorIndex).alpha() * 0.1), cg::Size(0, -3), 12));
    p.add("dropShadow", KesArtShadow::shadowWithColor(black, cg::Size(0, 0), 12));
    return p;
}

const KesArtPalette &palette() { return kesArtPaletteMadeOnce<makePalette>(); }

} // namespace

#define KES_ART_DEFINE_COLOR(name) KES_ART_PALETTE_GETTER(KesInspectorArtSheet, color, name)
#define KES_ART_DEFINE_SHADOW(name) KES_ART_PALETTE_GETTER(KesInspectorArtSheet, shadow, name)
KES_INSPECTOR_ART_SHEET_COLORS(KES_ART_DEFINE_COLOR)
KES_INSPECTOR_ART_SHEET_SHADOWS(KES_ART_DEFINE_SHADOW)

const std::vector<KesArtPaletteEntry> &KesInspectorArtSheet::paletteEntries()
{
    // Counts the names in the lists, not the add calls in makePalette, so a new entry needs both.
    static_assert(entryCount == 15, "the inspector palette has 15 entries");
    return palette().entries();
}
