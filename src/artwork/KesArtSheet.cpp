/*
 * Builds the main sheet's palette of colours, gradients and shadows, and defines the getters that
 * read it. The name lists are expanded twice, once into the indices that makePalette uses to look
 * up earlier entries and once into the getters, so both follow the same names. Plain colours come
 * first, derived colours after the ones they start from, and gradients and shadows last. The
 * getters and paletteEntries share the one palette that palette() hands out, so a colour changed
 * in makePalette reaches its derived entries as well.
 */
#include "artwork/KesArtSheet.h"

#include "artwork/KesArtPaletteSheet.h"

namespace {

// An index is the place of its entry: the colours take 0 to 102, the gradients 103 to 108 and the
// shadows 109 to 113, which leaves entryCount at 114. Moving a name in a list without moving its
// add call would make every lookup between the two places read a wrong entry.
enum Index : std::size_t {
    KES_ART_SHEET_COLORS(KES_ART_PALETTE_INDEX) KES_ART_SHEET_GRADIENTS(KES_ART_PALETTE_INDEX) KES_ART_SHEET_SHADOWS(KES_ART_PALETTE_INDEX)
    entryCount
};

// The order of the add calls is part of the contract. An entry may read only those added before
// it, as inspectorControlBackgroundHighlighted reads inspectorControlBackgroundDarker, which reads
// tileColor, which reads workspaceTColor. A new entry needs its name in the right list, an add
// call at the matching place and a higher count in paletteEntries.
KesArtPalette makePalette()
{
    KesArtPalette p;
    const auto rgba = KesArtColor::colorWithRGBA;
    const KesArtColorPtr white = KesArtColor::white(), black = KesArtColor::black();
    // Dereferences the entry's colour, so it must be given the index of a colour that has already
    // been added, not of a gradient or shadow.
    const auto c = [&](Index i) -> const KesArtColor & { return *p[i].color; };
    p.add("symColor", rgba(0.574, 0.574, 0.574, 1));
    p.add("rowSeparator", rgba(0.785, 0.782, 0.801, 1));
    p.add("invalidColor", rgba(0.845, 0.409, 0.392, 1));
    p.add("darkClear", rgba(0, 0, 0, 0));
    p.add("whiteClear", rgba(0.968, 0.968, 0.968, 0));
    p.add("tLKFColor", rgba(0.572, 0.572, 0.572, 1));
    p.add("tLSegmentColor", rgba(0.88, 0.88, 0.88, 1));
    p.add("timeLineBkg", rgba(0.975, 0.975, 0.975, 1));
    p.add("tLLeftBkg", rgba(0.949, 0.949, 0.949, 1));
    p.add("tLKFSelectedColor", rgba(0, 0.63, 1, 1));
    p.add("tLSegmentSelectedColor", c(tLKFSelectedColorIndex).blended(0.4, *white));
    // Unlike tLSegmentSelectedColor, which is blended from its keyframe colour, the vL, bI, bO and
    // rB segment colours are written out. Changing one of their keyframe colours leaves the
    // segment as it was.
    p.add("vLSegmentColor", rgba(0.926, 0.845, 0.964, 1));
    p.add("borderColor", rgba(0, 0, 0, 0.185));
    p.add("borderColorTop", c(borderColorIndex).blended(0, *white));
    p.add("borderColorDark", c(borderColorIndex).blended(0.2, *black));
    p.add("textFieldBackgroundColor", rgba(1, 1, 1, 1));
    p.add("staticTextColor", rgba(0.319, 0.319, 0.319, 1));
    p.add("lighterStaticTextColor", c(staticTextColorIndex).blended(0.6, *white));
    p.add("buttonSymbolColor", c(staticTextColorIndex).withBrightness(0.348));
    p.add("lighterStaticTextColor2", c(staticTextColorIndex).blended(0.2, *white));
    p.add("selectionColor", rgba(0, 0.6, 1, 1));
    p.add("darkSelectionBlue", c(selectionColorIndex).blended(0.4, *black));
    p.add("vLKFColor", rgba(0.678, 0.407, 0.814, 1));
    p.add("inspectorBkgColorLeft", rgba(1, 1, 1, 0.86));
    p.add("darkHighlightOverlay", rgba(0, 0, 0, 0.158));
    p.add("inspButtonStrokeGradientTop", rgba(1, 1, 1, 1));
    p.add("inspButtonStrokeGradientBot", rgba(0.968, 0.968, 0.968, 1));
    p.add("connectionColor", rgba(0.502, 0.173, 0.757, 1));
    // The root of the dark tones: tileColor is blended from it, and the inspector's button
    // gradient and control colours from tileColor. A change here therefore also carries through to
    // inspectorControlText, the colour of the text alignment glyphs.
    p.add("workspaceTColor", rgba(0.196, 0.195, 0.211, 1));
    p.add("splitSeparator", c(workspaceTColorIndex).blended(0.045, *white));
    p.add("timeLineGradientTop", c(workspaceTColorIndex).blended(0.5, *white));
    p.add("tileColor", c(workspaceTColorIndex).blended(0.076, *white));
    p.add("inspButtonGradientTop", c(tileColorIndex).blended(0.112, *white));
    p.add("inspButtonGradientBot", c(tileColorIndex).blended(0.067, *white));
    p.add("tileStroke", c(tileColorIndex).blended(0.553, *black));
    p.add("inspectorControlBackground", c(tileColorIndex).blended(0.134, *white));
    p.add("inspectorControlStroke", c(tileColorIndex).withBrightness(0.442));
    p.add("inspectorControlText", c(tileColorIndex).withBrightness(0.9));
    p.add("inspectorControlBackgroundDarker", c(tileColorIndex).blended(0.3, *black));
    p.add("inspectorControlBackgroundHighlighted", c(inspectorControlBackgroundDarkerIndex).blended(0.067, *white));
    p.add("inspectorBlue", rgba(0, 0.69, 1, 1));
    p.add("backgroundGradientTop", rgba(0.093, 0.092, 0.1, 1));
    // Takes the top's own colour, so the two stay equal until this entry gets a value of its own.
    p.add("backgroundGradientBottom", p[backgroundGradientTopIndex].color);
    p.add("tableSelectionColorTop", rgba(0.411, 0.693, 0.982, 1));
    p.add("tableSelectionColorBottom", c(tableSelectionColorTopIndex).withSaturation(0.935));
    p.add("separatorColor", rgba(0.912, 0.912, 0.912, 1));
    p.add("timeLineColor", rgba(0.261, 0.261, 0.261, 1));
    p.add("tL_Text", c(timeLineColorIndex).blended(0.1, *white));
    p.add("rulerTextColor", c(timeLineColorIndex).blended(0.2, *white));
    p.add("tickColor", c(timeLineColorIndex).withBrightness(0.7));
    p.add("timeLineBackground", c(timeLineColorIndex).blended(0.936, *white));
    p.add("kesOrange", rgba(1, 0.746, 0, 0.8));
    p.add("kesOrangeActive", rgba(1, 0.662, 0, 0.8));
    p.add("playheadTL", rgba(0.997, 0.849, 0.59, 1));
    p.add("inspectorButtonStrokeGradientColor", rgba(0.752, 0.752, 0.752, 0.5));
    p.add("inspectorButtonStrokeGradientColor2", rgba(0.591, 0.591, 0.591, 0.5));
    p.add("inspectorBkgColor", rgba(1, 1, 1, 1));
    p.add("tLLineColor", rgba(0.655, 0.655, 0.655, 0.153));
    p.add("vLKFSelectedColor", rgba(0.602, 0.179, 0.814, 1));
    p.add("vLSegmentSelectedColor", rgba(0.771, 0.507, 0.89, 1));
    p.add("bISegmentColor", rgba(0.852, 0.964, 0.84, 1));
    p.add("bIKFColor", rgba(0.414, 0.829, 0.414, 1));
    p.add("bISegmentSelectedColor", rgba(0.523, 0.894, 0.484, 1));
    p.add("bIKFSelectedColor", rgba(0, 0.829, 0, 1));
    p.add("bOSegmentColor", rgba(1, 0.864, 0.884, 1));
    p.add("bOKFColor", rgba(1, 0.5, 0.573, 1));
    p.add("bOSegmentSelectedColor", rgba(1, 0.57, 0.636, 1));
    p.add("bOKFSelectedColor", rgba(1, 0.242, 0.352, 1));
    p.add("rBSegmentColor", rgba(0.847, 0.931, 1, 1));
    p.add("rBKFColor", rgba(0.5, 0.821, 1, 1));
    p.add("rBSegmentSelectedColor", rgba(0.507, 0.789, 1, 1));
    p.add("rBKFSelectedColor", rgba(0, 0.642, 1, 1));
    // These three repeat the red, green and blue of bIKFSelectedColor, bOKFSelectedColor and
    // rBKFSelectedColor at alpha 0.3. The numbers are copied, not derived, so a change must be
    // made in both places.
    p.add("bILine", rgba(0, 0.829, 0, 0.3));
    p.add("bOLine", rgba(1, 0.242, 0.352, 0.3));
    p.add("rBLine", rgba(0, 0.642, 1, 0.3));
    p.add("red", rgba(0.845, 0.409, 0.392, 1));
    p.add("green", rgba(0.707, 0.825, 0.392, 1));
    p.add("teal", rgba(0.373, 0.827, 0.678, 1));
    p.add("blue", rgba(0.394, 0.452, 0.838, 1));
    p.add("purple", rgba(0.845, 0.426, 0.743, 1));
    p.add("orange", rgba(0.841, 0.644, 0.392, 1));
    p.add("gray", rgba(0.837, 0.837, 0.837, 1));
    // orange2 and purple2 hold the same numbers as orange and purple but are separate entries, so
    // changing one of a pair leaves the other alone.
    p.add("orange2", rgba(0.841, 0.644, 0.392, 1));
    p.add("purple2", rgba(0.845, 0.426, 0.743, 1));
    p.add("paintIconColor", rgba(0.572, 0.572, 0.572, 1));
    // Keeps the red, green and blue of paintIconColor and drops only the alpha, so a fade between
    // the two does not drift towards another colour.
    p.add("paintIconClearColor", c(paintIconColorIndex).withAlpha(0));
    p.add("backgroundGradientBottom2", rgba(0.158, 0.159, 0.159, 1));
    p.add("backgroundGradientTop2", rgba(0.266, 0.266, 0.266, 1));
    p.add("originColor", rgba(0.428, 0.802, 0.29, 1));
    p.add("faintOriginColor", c(originColorIndex).withAlpha(0.5));
    p.add("guideColor", rgba(0.817, 0.537, 0.882, 1));
    p.add("faintGuideColor", c(guideColorIndex).withAlpha(0.5));
    p.add("timeColor", rgba(0.975, 0.655, 0.302, 1));
    p.add("tbFillAlt", p[timeColorIndex].color);
    p.add("colorGradButtBot", rgba(0.833, 0.833, 0.833, 1));
    p.add("colorGradButtTop", c(colorGradButtBotIndex).blended(0.1, *black));
    p.add("pickerButtonGradientColor", rgba(0.611, 0.611, 0.611, 1));
    p.add("inspectorBlue3", rgba(0.221, 0.701, 0.894, 1));
    p.add("recordColor", rgba(1, 0.439, 0.443, 1));
    p.add("recordColorOff", c(recordColorIndex).withAlpha(0.9));
    p.add("simulatorButtonGrey", rgba(0.526, 0.526, 0.526, 1));
    p.add("systemGreenItem", rgba(0.237, 0.845, 0.234, 1));
    p.add("systemGreenItemSecondary", rgba(0.148, 0.745, 0.344, 1));

    // Hands out the shared pointer that a gradient stop holds, where c gives the colour itself for
    // blending. Both read finished entries, so the gradients must follow the colours.
    const auto color = [&](Index i) { return p[i].color; };
    using G = KesArtGradient;
    // The halfway colour sits at 0.1, not at 0.25 as an even run from 0 to 0.5 would have it, so
    // most of the change happens near the start. Past 0.5 the colour stays the same.
    p.add("inspectorBkg", G::gradientWithStops({{color(inspectorBkgColorLeftIndex), 0},
                                                 {c(inspectorBkgColorLeftIndex).blended(0.5, c(inspectorBkgColorIndex)), 0.1},
                                                 {color(inspectorBkgColorIndex), 0.5}}));
    p.add("inspectorButtonGradient", G::gradientWithColors(color(inspButtonGradientTopIndex), color(inspButtonGradientBotIndex)));
    p.add("workspaceGradient", G::gradientWithColors(color(workspaceTColorIndex), white));
    // With backgroundGradientBottom equal to the top colour, all three stops match and the
    // gradient is flat; it begins to show once those two entries differ.
    p.add("windowGradient", G::gradientWithStops({{color(backgroundGradientTopIndex), 0},
                                                   {c(backgroundGradientTopIndex).blended(0.5, c(backgroundGradientBottomIndex)), 0.5},
                                                   {color(backgroundGradientBottomIndex), 1}}));
    p.add("tableSelectionGradient", G::gradientWithColors(color(tableSelectionColorTopIndex), color(tableSelectionColorBottomIndex)));
    // The halfway colour comes at 0.43 instead of 0.5, so the first half of the change is slightly
    // quicker than the second.
    p.add("inspectorButtonStrokeGradient",
          G::gradientWithStops({{color(inspectorButtonStrokeGradientColorIndex), 0},
                                {c(inspectorButtonStrokeGradientColorIndex).blended(0.5, c(inspectorButtonStrokeGradientColor2Index)), 0.43},
                                {color(inspectorButtonStrokeGradientColor2Index), 1}}));

    using S = KesArtShadow;
    // A blur of 0 gives this shadow a hard edge, a crisp line one unit high, where the others fade
    // out.
    p.add("windowHighlight", S::shadowWithColor(white->withAlpha(0.2), cg::Size(0, -1), 0));
    p.add("tileInShadow", S::shadowWithColor(white->withAlpha(0.06), cg::Size(0, -1), 1));
    p.add("tileOutShadow", S::shadowWithColor(black->withAlpha(0.2), cg::Size(0, -2), 5));
    p.add("rampShadow", S::shadowWithColor(black->withAlpha(0.55), cg::Size(0, -3), 6));
    // With no offset the blur spreads equally to all sides.
    p.add("dropShadow", S::shadowWithColor(black, cg::Size(0, 0), 12));
    return p;
}

const KesArtPalette &palette() { return kesArtPaletteMadeOnce<makePalette>(); }

} // namespace

// Each macro fixes the kind of entry its getter answers with, so a name must stand in the list of
// its own kind.
#define KES_ART_DEFINE_COLOR(name) KES_ART_PALETTE_GETTER(KesArtSheet, color, name)
#define KES_ART_DEFINE_GRADIENT(name) KES_ART_PALETTE_GETTER(KesArtSheet, gradient, name)
#define KES_ART_DEFINE_SHADOW(name) KES_ART_PALETTE_GETTER(KesArtSheet, shadow, name)
KES_ART_SHEET_COLORS(KES_ART_DEFINE_COLOR)
KES_ART_SHEET_GRADIENTS(KES_ART_DEFINE_GRADIENT)
KES_ART_SHEET_SHADOWS(KES_ART_DEFINE_SHADOW)

const std::vector<KesArtPaletteEntry> &KesArtSheet::paletteEntries()
{
    // Checks the length of the name lists, not the number of add calls: 103 colours, 6 gradients
    // and 5 shadows. Adding a name stops the build here until the number is raised, a reminder to
    // write its add call too.
    static_assert(entryCount == 114, "the main palette has 114 entries");
    return palette().entries();
}
