/*
 * Pins down the shared palette: which entries it holds, their order, their values, and which
 * entries are one object under two names. The first test walks a table of expected colours beside
 * the palette list, then checks that the getters return the listed objects. The second covers the
 * three colours whose hue, saturation or brightness is derived from another colour, which the
 * table only marks. The third goes on at the fixed positions after the colours, gradients first
 * and then shadows, so a change in the number of colours or gradients shifts the indices it uses.
 */
#include "artwork/KesArtSheet.h"

#include "KesArtPaletteTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Lies outside the 0 to 1 range of the real components, so it can't be mistaken for an expected
// red. It goes in the r column; the g and b beside it are then ignored, while alpha is still
// compared.
constexpr double kHSB = -1; // derived through hue, saturation and brightness: checked in its own table

// Mixes in the fraction f of white: f = 0 keeps c and f = 1 gives 1. For example, 0.63 with f =
// 0.4 becomes 0.6 * 0.63 + 0.4 = 0.778, the green of tLSegmentSelectedColor.
double towardsWhite(double c, double f) { return (1 - f) * c + f; }
// The black counterpart adds nothing, so it only scales: 0.833 with f = 0.1 becomes 0.7497, as in
// colorGradButtTop.
double towardsBlack(double c, double f) { return (1 - f) * c; }

// One expected palette entry. The position of a row in the table is part of the expectation, since
// rows are compared with palette entries by index.
struct ColorRow {
    const char *name;
    double r, g, b, a;
    // Names an earlier row whose very object this entry must reuse; null means the entry needs an
    // object of its own. Equal values are not enough to count as shared: orange and orange2 have
    // the same components but must be two objects. Only one name fits here, so a third entry
    // sharing the same object would fail against one of its two partners.
    const char *sameObjectAs = nullptr;
};

// Base components from which the workspace, splitter and tile colours are computed. Keep ws, tile,
// darker and the table in this order: constants in one file that need run-time initialisation get
// it from top to bottom, and a value read too early would be zero.
const double ws[3] = {0.196, 0.195, 0.211};
// Red, for example, is 0.924 * 0.196 + 0.076 = 0.257104.
const double tile[3] = {towardsWhite(ws[0], 0.076), towardsWhite(ws[1], 0.076), towardsWhite(ws[2], 0.076)};
// Starts from the mixed tile and not from ws, so red is 0.7 * 0.257104 = 0.1799728.
const double darker[3] = {towardsBlack(tile[0], 0.3), towardsBlack(tile[1], 0.3), towardsBlack(tile[2], 0.3)};
// The grey behind timeLineColor and the three lighter shades mixed from it.
const double tl = 0.261;

// The 103 colours in the order they are made.
const ColorRow kColors[] = {
    {"symColor", 0.574, 0.574, 0.574, 1},
    {"rowSeparator", 0.785, 0.782, 0.801, 1},
    {"invalidColor", 0.845, 0.409, 0.392, 1},
    {"darkClear", 0, 0, 0, 0},
    {"whiteClear", 0.968, 0.968, 0.968, 0},
    {"tLKFColor", 0.572, 0.572, 0.572, 1},
    {"tLSegmentColor", 0.88, 0.88, 0.88, 1},
    {"timeLineBkg", 0.975, 0.975, 0.975, 1},
    {"tLLeftBkg", 0.949, 0.949, 0.949, 1},
    {"tLKFSelectedColor", 0, 0.63, 1, 1},
    {"tLSegmentSelectedColor", towardsWhite(0, 0.4), towardsWhite(0.63, 0.4), 1, 1},
    {"vLSegmentColor", 0.926, 0.845, 0.964, 1},
    {"borderColor", 0, 0, 0, 0.185},
    {"borderColorTop", 0, 0, 0, 0.185},
    {"borderColorDark", 0, 0, 0, 0.348},
    {"textFieldBackgroundColor", 1, 1, 1, 1},
    {"staticTextColor", 0.319, 0.319, 0.319, 1},
    {"lighterStaticTextColor", towardsWhite(0.319, 0.6), towardsWhite(0.319, 0.6), towardsWhite(0.319, 0.6), 1},
    {"buttonSymbolColor", 0.348, 0.348, 0.348, 1},
    {"lighterStaticTextColor2", towardsWhite(0.319, 0.2), towardsWhite(0.319, 0.2), towardsWhite(0.319, 0.2), 1},
    {"selectionColor", 0, 0.6, 1, 1},
    {"darkSelectionBlue", 0, 0.36, 0.6, 1},
    {"vLKFColor", 0.678, 0.407, 0.814, 1},
    {"inspectorBkgColorLeft", 1, 1, 1, 0.86},
    {"darkHighlightOverlay", 0, 0, 0, 0.158},
    {"inspButtonStrokeGradientTop", 1, 1, 1, 1},
    {"inspButtonStrokeGradientBot", 0.968, 0.968, 0.968, 1},
    {"connectionColor", 0.502, 0.173, 0.757, 1},
    {"workspaceTColor", ws[0], ws[1], ws[2], 1},
    {"splitSeparator", towardsWhite(ws[0], 0.045), towardsWhite(ws[1], 0.045), towardsWhite(ws[2], 0.045), 1},
    {"timeLineGradientTop", towardsWhite(ws[0], 0.5), towardsWhite(ws[1], 0.5), towardsWhite(ws[2], 0.5), 1},
    {"tileColor", tile[0], tile[1], tile[2], 1},
    {"inspButtonGradientTop", towardsWhite(tile[0], 0.112), towardsWhite(tile[1], 0.112), towardsWhite(tile[2], 0.112), 1},
    {"inspButtonGradientBot", towardsWhite(tile[0], 0.067), towardsWhite(tile[1], 0.067), towardsWhite(tile[2], 0.067), 1},
    {"tileStroke", towardsBlack(tile[0], 0.553), towardsBlack(tile[1], 0.553), towardsBlack(tile[2], 0.553), 1},
    {"inspectorControlBackground", towardsWhite(tile[0], 0.134), towardsWhite(tile[1], 0.134), towardsWhite(tile[2], 0.134), 1},
    {"inspectorControlStroke", kHSB, 0, 0, 1},
    {"inspectorControlText", kHSB, 0, 0, 1},
    {"inspectorControlBackgroundDarker", darker[0], darker[1], darker[2], 1},
    {"inspectorControlBackgroundHighlighted", towardsWhite(darker[0], 0.067), towardsWhite(darker[1], 0.067), towardsWhite(darker[2], 0.067), 1},
    {"inspectorBlue", 0, 0.69, 1, 1},
    {"backgroundGradientTop", 0.093, 0.092, 0.1, 1},
    {"backgroundGradientBottom", 0.093, 0.092, 0.1, 1, "backgroundGradientTop"},
    {"tableSelectionColorTop", 0.411, 0.693, 0.982, 1},
    {"tableSelectionColorBottom", kHSB, 0, 0, 1},
    {"separatorColor", 0.912, 0.912, 0.912, 1},
    {"timeLineColor", tl, tl, tl, 1},
    {"tL_Text", towardsWhite(tl, 0.1), towardsWhite(tl, 0.1), towardsWhite(tl, 0.1), 1},
    {"rulerTextColor", towardsWhite(tl, 0.2), towardsWhite(tl, 0.2), towardsWhite(tl, 0.2), 1},
    {"tickColor", 0.7, 0.7, 0.7, 1},
    {"timeLineBackground", towardsWhite(tl, 0.936), towardsWhite(tl, 0.936), towardsWhite(tl, 0.936), 1},
    {"kesOrange", 1, 0.746, 0, 0.8},
    {"kesOrangeActive", 1, 0.662, 0, 0.8},
    {"playheadTL", 0.997, 0.849, 0.59, 1},
    {"inspectorButtonStrokeGradientColor", 0.752, 0.752, 0.752, 0.5},
    {"inspectorButtonStrokeGradientColor2", 0.591, 0.591, 0.591, 0.5},
    {"inspectorBkgColor", 1, 1, 1, 1},
    {"tLLineColor", 0.655, 0.655, 0.655, 0.153},
    {"vLKFSelectedColor", 0.602, 0.179, 0.814, 1},
    {"vLSegmentSelectedColor", 0.771, 0.507, 0.89, 1},
    {"bISegmentColor", 0.852, 0.964, 0.84, 1},
    {"bIKFColor", 0.414, 0.829, 0.414, 1},
    {"bISegmentSelectedColor", 0.523, 0.894, 0.484, 1},
    {"bIKFSelectedColor", 0, 0.829, 0, 1},
    {"bOSegmentColor", 1, 0.864, 0.884, 1},
    {"bOKFColor", 1, 0.5, 0.573, 1},
    {"bOSegmentSelectedColor", 1, 0.57, 0.636, 1},
    {"bOKFSelectedColor", 1, 0.242, 0.352, 1},
    {"rBSegmentColor", 0.847, 0.931, 1, 1},
    {"rBKFColor", 0.5, 0.821, 1, 1},
    {"rBSegmentSelectedColor", 0.507, 0.789, 1, 1},
    {"rBKFSelectedColor", 0, 0.642, 1, 1},
    {"bILine", 0, 0.829, 0, 0.3},
    {"bOLine", 1, 0.242, 0.352, 0.3},
    {"rBLine", 0, 0.642, 1, 0.3},
    {"red", 0.845, 0.409, 0.392, 1},
    {"green", 0.707, 0.825, 0.392, 1},
    {"teal", 0.373, 0.827, 0.678, 1},
    {"blue", 0.394, 0.452, 0.838, 1},
    {"purple", 0.845, 0.426, 0.743, 1},
    {"orange", 0.841, 0.644, 0.392, 1},
    {"gray", 0.837, 0.837, 0.837, 1},
    {"orange2", 0.841, 0.644, 0.392, 1},
    {"purple2", 0.845, 0.426, 0.743, 1},
    {"paintIconColor", 0.572, 0.572, 0.572, 1},
    {"paintIconClearColor", 0.572, 0.572, 0.572, 0},
    {"backgroundGradientBottom2", 0.158, 0.159, 0.159, 1},
    {"backgroundGradientTop2", 0.266, 0.266, 0.266, 1},
    {"originColor", 0.428, 0.802, 0.29, 1},
    {"faintOriginColor", 0.428, 0.802, 0.29, 0.5},
    {"guideColor", 0.817, 0.537, 0.882, 1},
    {"faintGuideColor", 0.817, 0.537, 0.882, 0.5},
    {"timeColor", 0.975, 0.655, 0.302, 1},
    {"tbFillAlt", 0.975, 0.655, 0.302, 1, "timeColor"},
    {"colorGradButtBot", 0.833, 0.833, 0.833, 1},
    {"colorGradButtTop", towardsBlack(0.833, 0.1), towardsBlack(0.833, 0.1), towardsBlack(0.833, 0.1), 1},
    {"pickerButtonGradientColor", 0.611, 0.611, 0.611, 1},
    {"inspectorBlue3", 0.221, 0.701, 0.894, 1},
    {"recordColor", 1, 0.439, 0.443, 1},
    {"recordColorOff", 1, 0.439, 0.443, 0.9},
    {"simulatorButtonGrey", 0.526, 0.526, 0.526, 1},
    {"systemGreenItem", 0.237, 0.845, 0.234, 1},
    {"systemGreenItemSecondary", 0.148, 0.745, 0.344, 1},
};

} // namespace

TEST(KesArtSheetPalette, TheHundredAndFourteenEntriesInCreationOrder)
{
    // The list is laid out as 103 colours at 0 to 102, 6 gradients at 103 to 108 and 5 shadows at
    // 109 to 113.
    const auto &entries = KesArtSheet::paletteEntries();
    // Fatal on purpose, because the loop below indexes the list without checking its bounds.
    ASSERT_EQ(entries.size(), 114u);
    constexpr std::size_t colorCount = sizeof(kColors) / sizeof(kColors[0]);
    // Ties the table to the layout at compile time, so adding a row without revisiting the fixed
    // indices of the gradient and shadow checks doesn't build.
    static_assert(colorCount == 103);
    for (std::size_t i = 0; i < colorCount; ++i) {
        const ColorRow &row = kColors[i];
        const KesArtPaletteEntry &entry = entries[i];
        EXPECT_EQ(std::string(entry.name), row.name) << i;
        ASSERT_TRUE(entry.color) << row.name;
        // The tolerance absorbs rounding from the mixing arithmetic, which may be done in a
        // different order on the two sides.
        if (row.r != kHSB) EXPECT_TRUE(entry.color->hasComponents(row.r, row.g, row.b, row.a, 1e-12)) << row.name;
        else EXPECT_EQ(entry.color->alpha(), row.a) << row.name;
        // Every other entry is an object of its own.
        for (std::size_t j = 0; j < i; ++j) {
            // Looks only at earlier entries, which covers each pair once. It is why sameObjectAs
            // has to name a row further up.
            const bool shared = row.sameObjectAs && std::string(entries[j].name) == row.sameObjectAs;
            // Compares addresses, not values, and in both directions: a missing share fails just
            // as an unexpected one does.
            EXPECT_EQ(entries[j].color.get() == entry.color.get(), shared) << row.name << " / " << entries[j].name;
        }
    }
    // The getters hand out the listed objects.
#define KES_CHECK_COLOR(name) EXPECT_EQ(KesArtSheet::name().get(), kesPaletteEntry(entries, #name).color.get()) << #name;
    // Expands the check once per name in the list macro. The name serves both as the getter to
    // call and, turned into a string, as the key to look up, so getter and palette entry must be
    // spelled alike.
    KES_ART_SHEET_COLORS(KES_CHECK_COLOR)
#undef KES_CHECK_COLOR
#define KES_CHECK_GRADIENT(name) EXPECT_EQ(KesArtSheet::name().get(), kesPaletteEntry(entries, #name).gradient.get()) << #name;
    KES_ART_SHEET_GRADIENTS(KES_CHECK_GRADIENT)
#undef KES_CHECK_GRADIENT
#define KES_CHECK_SHADOW(name) EXPECT_EQ(KesArtSheet::name().get(), kesPaletteEntry(entries, #name).shadow.get()) << #name;
    KES_ART_SHEET_SHADOWS(KES_CHECK_SHADOW)
#undef KES_CHECK_SHADOW
    EXPECT_EQ(KesArtSheet::timeColor().get(), KesArtSheet::timeColor().get());
}

TEST(KesArtSheetPalette, ColoursMadeThroughHueSaturationAndBrightness)
{
    // Base of the two inspector control colours; its own components are checked by the table in
    // the first test.
    const KesArtColor &tileColor = *KesArtSheet::tileColor();
    // Each row replaces one of brightness and saturation and keeps the other, along with the hue,
    // from its base.
    struct Row {
        const KesArtColorPtr &color;
        const KesArtColor &base;
        double brightness, saturation; // −1: the base's own
    } rows[] = {
        {KesArtSheet::inspectorControlStroke(), tileColor, 0.442, -1},
        {KesArtSheet::inspectorControlText(), tileColor, 0.9, -1},
        {KesArtSheet::tableSelectionColorBottom(), *KesArtSheet::tableSelectionColorTop(), -1, 0.935},
    };
    for (const Row &row : rows) {
        EXPECT_NEAR(row.color->hue(), row.base.hue(), 1e-12);
        // For tableSelectionColorBottom the given 0.935 is expected. The other two rows hold -1,
        // so they must match the saturation of tileColor.
        EXPECT_NEAR(row.color->saturation(), row.saturation < 0 ? row.base.saturation() : row.saturation, 1e-12);
        // Here tableSelectionColorBottom is the one that keeps its base's value, 0.982, the
        // largest component of tableSelectionColorTop.
        EXPECT_NEAR(row.color->brightness(), row.brightness < 0 ? row.base.brightness() : row.brightness, 1e-12);
    }
    // Saturation is the spread of the components over the largest: (0.270964 - 0.25618) /
    // 0.270964, about 0.0546, so the tile clears this limit only narrowly.
    EXPECT_GT(tileColor.saturation(), 0.05); // a tinted grey, so the hue matters
}

TEST(KesArtSheetPalette, GradientsAndShadowsInCreationOrder)
{
    const auto &entries = KesArtSheet::paletteEntries();
    const char *gradients[] = {"inspectorBkg", "inspectorButtonGradient", "workspaceGradient", "windowGradient", "tableSelectionGradient",
                               "inspectorButtonStrokeGradient"};
    // The bound and the start index 103 are written out by hand. Another gradient means changing
    // this bound, the shadow start at 109 and the total of 114 together.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(std::string(entries[103 + i].name), gradients[i]);
        EXPECT_TRUE(entries[103 + i].gradient);
    }
    struct ShadowRow {
        const char *name;
        double r, g, b, a, dx, dy, blur;
    } shadows[] = {
        {"windowHighlight", 1, 1, 1, 0.2, 0, -1, 0}, {"tileInShadow", 1, 1, 1, 0.06, 0, -1, 1}, {"tileOutShadow", 0, 0, 0, 0.2, 0, -2, 5},
        {"rampShadow", 0, 0, 0, 0.55, 0, -3, 6},     {"dropShadow", 0, 0, 0, 1, 0, 0, 12},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const ShadowRow &row = shadows[i];
        // The shadows start right after the six gradients: 103 + 6 = 109.
        const KesArtPaletteEntry &entry = entries[109 + i];
        EXPECT_EQ(std::string(entry.name), row.name);
        // Stops the test before the null pointer would be dereferenced below.
        ASSERT_TRUE(entry.shadow);
        EXPECT_TRUE(entry.shadow->shadowColor()->hasComponents(row.r, row.g, row.b, row.a)) << row.name;
        EXPECT_EQ(entry.shadow->shadowOffset(), cg::Size(row.dx, row.dy)) << row.name;
        EXPECT_EQ(entry.shadow->shadowBlurRadius(), row.blur) << row.name;
    }
    // inspectorBkg: flat white from 0.5 on; the left colour half-blended at 0.1.
    const KesArtGradient &bkg = *KesArtSheet::inspectorBkg();
    // Fatal because the stops are indexed next.
    ASSERT_EQ(bkg.numberOfColorStops(), 3u);
    EXPECT_EQ(bkg.stops()[0].color.get(), KesArtSheet::inspectorBkgColorLeft().get());
    // Alpha 0.93 is halfway between the 0.86 of inspectorBkgColorLeft and the 1 of opaque white.
    EXPECT_TRUE(bkg.stops()[1].color->hasComponents(1, 1, 1, 0.93));
    EXPECT_EQ(bkg.stops()[1].location, 0.1);
    // Sampled inside the flat part, where nothing is left to blend, so exact equality can be asked
    // for.
    EXPECT_EQ(bkg.interpolatedColorAtLocation(0.8), (cg::RGBA{1, 1, 1, 1}));
    // windowGradient is one flat colour: its ends are one object.
    const KesArtGradient &window = *KesArtSheet::windowGradient();
    // Takes both ends and two points between them, so a tint appearing at either end or in the
    // middle would show up.
    for (double t : {0.0, 0.3, 0.5, 1.0}) {
        const cg::RGBA c = window.interpolatedColorAtLocation(t);
        EXPECT_NEAR(c.r, 0.093, 1e-12);
        EXPECT_NEAR(c.g, 0.092, 1e-12);
        EXPECT_NEAR(c.b, 0.1, 1e-12);
    }
    const KesArtGradient &stroke = *KesArtSheet::inspectorButtonStrokeGradient();
    ASSERT_EQ(stroke.numberOfColorStops(), 3u);
    EXPECT_EQ(stroke.stops()[1].location, 0.43);
    // An even mix, 0.6715, although the stop sits at 0.43 and not at the middle. Both ends have
    // alpha 0.5, so the mix keeps it.
    EXPECT_TRUE(stroke.stops()[1].color->hasComponents((0.752 + 0.591) / 2, (0.752 + 0.591) / 2, (0.752 + 0.591) / 2, 0.5, 1e-12));
    // Checks identity: the gradient must hold the palette's own colour object, not an equal copy.
    EXPECT_EQ(KesArtSheet::inspectorButtonGradient()->stops()[0].color.get(), KesArtSheet::inspButtonGradientTop().get());
    EXPECT_TRUE(KesArtSheet::workspaceGradient()->stops()[1].color->hasComponents(1, 1, 1, 1));
}
