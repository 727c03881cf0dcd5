#include "artwork/KesArtSheetIcons.h"

#include "KesArtPaletteTable.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesArtResizing.h"

TEST(KesArtSheetIconsPalette, SixteenOpaqueColoursInCreationOrder)
{
    const auto &entries = KesArtSheetIcons::paletteEntries();
    ASSERT_EQ(entries.size(), 16u);
    kesExpectPaletteColors(entries, {
        {"guideColor", 1, 0.263, 0.498, 1},
        {"utilityColorTop", 1, 0.82, 0.263, 1},
        {"utilityColorBottom", 0.927, 0.733, 0.244, 1},
        {"neutralColor", 0.655, 0.604, 0.506, 1},
        {"iconNeutralBottomColor", 0.776, 0.773, 0.831, 1},
        {"iconNeutralTopColor", 0.945, 0.941, 0.961, 1},
        {"iconWarmNeutralBottomColor", 0.859, 0.827, 0.78, 1},
        {"iconWarmNeutralTopColor", 0.949, 0.941, 0.933, 1},
        {"toolColorTop", 0.663, 0.859, 0.98, 1},
        {"toolColorBottom", 0.538, 0.698, 0.993, 1},
        {"creationColorTop", 0.613, 0.91, 0.56, 1},
        {"creationColorBottom", 0.388, 0.65, 0.424, 1},
        {"activeMirrorTopColor", 0.262, 0.979, 0.401, 1},
        {"activeMirrorBottomColor", 0.133, 0.56, 0.216, 1},
        {"hookColorTop", 0.902, 0.627, 0.965, 1},
        {"hookColorBottom", 0.877, 0.55, 0.942, 1},
    });
#define KES_CHECK_COLOR(name) EXPECT_EQ(KesArtSheetIcons::name().get(), kesPaletteEntry(entries, #name).color.get()) << #name;
    KES_ART_SHEET_ICONS_COLORS(KES_CHECK_COLOR)
#undef KES_CHECK_COLOR
}

TEST(KesArtSheetIcons, GradientFillsPutTheFirstColourAtTheTopAndTheHighlightScalesWithTheGlyph)
{
    auto bitmap = cg::Context::createBitmap(32, 32);
    KesArtContext context(*bitmap);
    const KesArtGradientPtr primary = KesArtSheetIcons::primaryGradient(KesArtSheetIcons::utilityColorTop(), KesArtColor::black());
    KesArtSheetIcons::drawGradientFill(context, *primary, *KesArtRectangle(cg::Rect(0, 0, 32, 32)));
    EXPECT_NEAR(bitmap->pixelAt(16, 31).g, 0.82, 0.03); // top: the top colour
    EXPECT_NEAR(bitmap->pixelAt(16, 0).g, 0, 0.03);     // bottom: the bottom colour

    const KesArtShadowPtr highlight = KesArtSheetIcons::highlightShadow();
    EXPECT_TRUE(highlight->shadowColor()->hasComponents(1, 1, 1, 0.44));
    std::vector<KesArtRecord> records;
    auto scaled = cg::Context::createBitmap(64, 64);
    KesArtContext art(*scaled);
    art.setRecorder([&](const KesArtRecord &r) { records.push_back(r); });
    KesArtDrawResizable(art, cg::Rect(0, 0, 32, 32), cg::Rect(0, 0, 64, 64), 0, [&](KesArtContext &c, double s) {
        KesArtSheetIcons::drawDropShadowedFill(c, *primary, *KesArtRectangle(cg::Rect(4, 4, 24, 24)),
                                               *KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.55), cg::Size(1, -1), 2), s, true);
    });
    // The drop shadow (1, −1)/2 and the highlight (0, −1)/1 at twice the size.
    bool dropSeen = false, highlightSeen = false;
    for (const KesArtRecord &r : records) {
        if (r.kind == KesArtRecord::Kind::BeginLayer && r.shadowed && r.shadowOffset == cg::Size(2, -2) && r.shadowBlur == 4) dropSeen = true;
        if (r.kind == KesArtRecord::Kind::BeginLayer && r.shadowed && r.shadowOffset == cg::Size(0, -2) && r.shadowBlur == 2) highlightSeen = true;
    }
    EXPECT_TRUE(dropSeen);
    EXPECT_TRUE(highlightSeen);
}
