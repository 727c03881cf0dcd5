/*
 * Builds the editor sheet's colours once and serves them by name. The list macro from the header
 * is expanded twice here, into index constants and into getter definitions, while makePalette
 * fills the entries by hand in the same order. Getters and index constants agree with the entries
 * just as long as both orders match, so a new colour needs its place in both.
 */
#include "artwork/KesArtSheetEditor.h"

#include "artwork/KesArtPaletteSheet.h"

namespace {

// entryCount follows the last generated constant, so it equals the number of names in the list.
enum Index : std::size_t {
    KES_ART_SHEET_EDITOR_COLORS(KES_ART_PALETTE_INDEX)
    entryCount
};

KesArtPalette makePalette()
{
    KesArtPalette p;
    const auto rgba = KesArtColor::colorWithRGBA;
    // Looks up an entry that must already have been added, so a base colour has to precede those
    // derived from it. For faintSelectionColor the index is 3, and four entries exist by then.
    const auto c = [&](Index i) -> const KesArtColor & { return *p[i].color; };
    p.add("bezierColor", rgba(0.364, 0.363, 0.393, 1));
    p.add("faintBezierColor", c(bezierColorIndex).withAlpha(0.6));
    p.add("inactiveSelectionColor", rgba(0.385, 0.385, 0.385, 1));
    p.add("selectionColor", rgba(0.392, 0.757, 1, 1));
    p.add("faintSelectionColor", c(selectionColorIndex).withAlpha(0.6));
    p.add("fainterSelectionColor", c(selectionColorIndex).withAlpha(0.2));
    // Handing on the entry's colour pointer, with no withAlpha call, makes both names share one
    // colour object.
    p.add("timelineBoxSelectionColor", p[fainterSelectionColorIndex].color);
    p.add("versionsSelectedFillColor", rgba(0.898, 0.953, 0.992, 1));
    p.add("originColor", rgba(0.431, 0.812, 0.294, 1));
    p.add("faintOriginColor", c(originColorIndex).withAlpha(0.5));
    p.add("perspectiveColor", p[originColorIndex].color);
    p.add("guideColor", rgba(0.867, 0.451, 0.949, 1));
    p.add("faintGuideColor", c(guideColorIndex).withAlpha(0.5));
    p.add("hookColor", rgba(0.902, 0.627, 0.965, 1));
    p.add("subselectionColor", rgba(0.878, 0.706, 0, 1));
    p.add("timeColor", rgba(1, 0.82, 0.263, 1));
    p.add("recordColor", rgba(1, 0.439, 0.443, 1));
    p.add("sceneStrokeColor", rgba(0.751, 0.751, 0.751, 1));
    p.add("sceneTitleColor", rgba(1, 1, 1, 0.682));
    p.add("neutralColor", rgba(0.62, 0.616, 0.663, 1));
    p.add("lessFaintNeutralColor", c(neutralColorIndex).withAlpha(0.4));
    p.add("faintNeutralColor", c(neutralColorIndex).withAlpha(0.3));
    p.add("fainterNeutralColor", c(neutralColorIndex).withAlpha(0.2));
    p.add("timelineBoxColor", p[fainterNeutralColorIndex].color);
    p.add("brightNeutralColor", rgba(0.945, 0.941, 0.961, 1));
    p.add("darkNeutralColor", rgba(0.063, 0.067, 0.078, 1));
    p.add("keyframeColor", rgba(0.835, 0.827, 0.89, 1));
    p.add("timelineAttributeBackgroundColor", rgba(0.945, 0.941, 0.961, 1));
    p.add("timelineAttributeTextColor", rgba(0.063, 0.067, 0.078, 1));
    p.add("translucentDarkNeutralColor", rgba(0.063, 0.067, 0.078, 0.55));
    p.add("tirraWindowColor", rgba(0.05, 0.05, 0.05, 1));
    p.add("sidebarBlack", p[tirraWindowColorIndex].color);
    p.add("sidebarSeparatorColor", rgba(0.3, 0.3, 0.3, 1));
    p.add("rulerLineColor", rgba(0.35, 0.35, 0.35, 1));
    p.add("timelineBackgroundColor", rgba(0.1, 0.1, 0.1, 1));
    p.add("workspaceColor", rgba(0.149, 0.149, 0.149, 1));
    return p;
}

const KesArtPalette &palette() { return kesArtPaletteMadeOnce<makePalette>(); }

} // namespace

#define KES_ART_DEFINE_COLOR(name) KES_ART_PALETTE_GETTER(KesArtSheetEditor, color, name)
KES_ART_SHEET_EDITOR_COLORS(KES_ART_DEFINE_COLOR)

const std::vector<KesArtPaletteEntry> &KesArtSheetEditor::paletteEntries()
{
    // This checks how many names the list has, not their order.
    static_assert(entryCount == 36, "the editor palette has 36 getters");
    return palette().entries();
}
