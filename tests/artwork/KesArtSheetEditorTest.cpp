/*
 * Pins the editor's palette: how many entries it has, their order, names and components, and which
 * names share one colour object. The expected table is checked first, then the sharing is counted
 * by pointer, and last every getter is matched to the entry of its own name.
 */
#include "artwork/KesArtSheetEditor.h"

#include "KesArtPaletteTable.h"

TEST(KesArtSheetEditorPalette, ThirtySixGettersOverThirtyTwoColoursInCreationOrder)
{
    const auto &entries = KesArtSheetEditor::paletteEntries();
    ASSERT_EQ(entries.size(), 36u);
    // A row gives the name, then red, green, blue and alpha. A sixth value names an earlier entry
    // whose colour object this one shares; four rows have one, which accounts for 36 − 4 = 32
    // colours.
    kesExpectPaletteColors(entries, {
        {"bezierColor", 0.364, 0.363, 0.393, 1},
        {"faintBezierColor", 0.364, 0.363, 0.393, 0.6},
        {"inactiveSelectionColor", 0.385, 0.385, 0.385, 1},
        {"selectionColor", 0.392, 0.757, 1, 1},
        {"faintSelectionColor", 0.392, 0.757, 1, 0.6},
        {"fainterSelectionColor", 0.392, 0.757, 1, 0.2},
        {"timelineBoxSelectionColor", 0.392, 0.757, 1, 0.2, "fainterSelectionColor"},
        {"versionsSelectedFillColor", 0.898, 0.953, 0.992, 1},
        {"originColor", 0.431, 0.812, 0.294, 1},
        {"faintOriginColor", 0.431, 0.812, 0.294, 0.5},
        {"perspectiveColor", 0.431, 0.812, 0.294, 1, "originColor"},
        {"guideColor", 0.867, 0.451, 0.949, 1},
        {"faintGuideColor", 0.867, 0.451, 0.949, 0.5},
        {"hookColor", 0.902, 0.627, 0.965, 1},
        {"subselectionColor", 0.878, 0.706, 0, 1},
        {"timeColor", 1, 0.82, 0.263, 1},
        {"recordColor", 1, 0.439, 0.443, 1},
        {"sceneStrokeColor", 0.751, 0.751, 0.751, 1},
        {"sceneTitleColor", 1, 1, 1, 0.682},
        {"neutralColor", 0.62, 0.616, 0.663, 1},
        {"lessFaintNeutralColor", 0.62, 0.616, 0.663, 0.4},
        {"faintNeutralColor", 0.62, 0.616, 0.663, 0.3},
        {"fainterNeutralColor", 0.62, 0.616, 0.663, 0.2},
        {"timelineBoxColor", 0.62, 0.616, 0.663, 0.2, "fainterNeutralColor"},
        {"brightNeutralColor", 0.945, 0.941, 0.961, 1},
        {"darkNeutralColor", 0.063, 0.067, 0.078, 1},
        {"keyframeColor", 0.835, 0.827, 0.89, 1},
        {"timelineAttributeBackgroundColor", 0.945, 0.941, 0.961, 1},
        {"timelineAttributeTextColor", 0.063, 0.067, 0.078, 1},
        {"translucentDarkNeutralColor", 0.063, 0.067, 0.078, 0.55},
        {"tirraWindowColor", 0.05, 0.05, 0.05, 1},
        {"sidebarBlack", 0.05, 0.05, 0.05, 1, "tirraWindowColor"},
        {"sidebarSeparatorColor", 0.3, 0.3, 0.3, 1},
        {"rulerLineColor", 0.35, 0.35, 0.35, 1},
        {"timelineBackgroundColor", 0.1, 0.1, 0.1, 1},
        {"workspaceColor", 0.149, 0.149, 0.149, 1},
    });
    // Compares addresses, not components: timelineAttributeBackgroundColor has the same numbers as
    // brightNeutralColor, and timelineAttributeTextColor those of darkNeutralColor, yet each
    // counts as a colour of its own.
    std::vector<const KesArtColor *> distinct;
    for (const KesArtPaletteEntry &entry : entries)
        if (std::find(distinct.begin(), distinct.end(), entry.color.get()) == distinct.end()) distinct.push_back(entry.color.get());
    EXPECT_EQ(distinct.size(), 32u);
// Applied to every name in the editor's colour list. The name serves both as the getter to call
// and, as a string, as the key to look up, so a getter returning another entry's object fails even
// where the components agree.
#define KES_CHECK_COLOR(name) EXPECT_EQ(KesArtSheetEditor::name().get(), kesPaletteEntry(entries, #name).color.get()) << #name;
    KES_ART_SHEET_EDITOR_COLORS(KES_CHECK_COLOR)
#undef KES_CHECK_COLOR
}
