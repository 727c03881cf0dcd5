/*
 * Checks the boolean, embed, expand and contract icons, where separate pieces, holes and faded
 * parts matter most. Passing red as the background colour makes gaps and holes readable in the
 * bitmap, while the records show how shadows, layers and opacities were set up. Forms that take a
 * frame are tested for scaling their shadows along with the figure, and two forms without one for
 * leaving them alone.
 */
#include "artwork/KesArtSheetIcons.h"

#include "KesArtSheetIconsTesting.h"

using namespace kes::icontest;

namespace {
const Color &pt() { return KSI::toolColorTop(); }
const Color &pb() { return KSI::toolColorBottom(); }
const Color &nt() { return KSI::iconNeutralTopColor(); }
const Color &nb() { return KSI::iconNeutralBottomColor(); }

// The runs of the backplate colour along y = 16 between x 4 and 29, at four pixels a point.
int gapsAlongTheMiddle(const KesArtRecording &r)
{
    int gaps = 0;
    bool inGap = false;
    // The scan is in pixels, 16 to 115 along row 64. Backplate colour outside these bounds is left
    // out, so a rim around the figure does not count as a gap.
    for (int x = 4 * 4; x < 29 * 4; ++x) {
        const cg::RGBA p = r.at(x, 16 * 4);
        const bool bg = p.r > 0.95 && p.g < 0.05 && p.b < 0.05;
        // A gap is counted where red begins, and inGap keeps the rest of the run from counting
        // again: clear, red, red, clear, red gives 2.
        if (bg && !inGap) ++gaps;
        inGap = bg;
    }
    return gaps;
}
} // namespace

TEST(KesArtSheetIconsBoolean, GapsShowTheBackplateBetweenThePieces)
{
    struct Case {
        const char *name;
        std::function<void(KesArtContext &)> draw;
        int gaps;
    } cases[] = {
        {"union", [](KesArtContext &c) { KSI::drawIconUnion(c, pt(), pb(), red()); }, 0},
        {"intersection", [](KesArtContext &c) { KSI::drawIconIntersection(c, pt(), pb(), nt(), nb(), red()); }, 2},
        {"difference", [](KesArtContext &c) { KSI::drawIconDifference(c, pt(), pb(), nt(), nb(), red()); }, 1},
    };
    // Union must have no gap, as its pieces form one shape; intersection has one on either side of
    // its middle piece, and difference a single one.
    for (const Case &c : cases) {
        KesArtRecording r(32, 32, 4);
        c.draw(*r.context);
        EXPECT_EQ(gapsAlongTheMiddle(r), c.gaps) << c.name;
    }
    // (12.5, 16) lies in intersection's gap and inside union's shape.
    KesArtRecording inter(32, 32, 4), uni(32, 32, 4);
    KSI::drawIconIntersection(*inter.context, pt(), pb(), nt(), nb(), red());
    KSI::drawIconUnion(*uni.context, pt(), pb(), red());
    kesExpectColor(probe(inter, 12.5, 16, 4), red()->rgba(), "intersection's gap");
    const cg::RGBA u = probe(uni, 12.5, 16, 4);
    EXPECT_GT(u.b, 0.9);
    EXPECT_GT(u.g, 0.6);
}

TEST(KesArtSheetIconsBoolean, CombineAndUnembedNotUsedMapWithTheirWidths)
{
    struct Case {
        const char *name;
        std::function<void(KesArtContext &, const cg::Rect &)> draw;
        cg::Rect mapped;
        double factor;
    } cases[] = {
        {"combine", [](KesArtContext &c, const cg::Rect &f) { KSI::drawIconCombine(c, f, 0, pt(), pb(), nb(), background()); },
         {0, 4.363636363636363, 32, 23.272727272727273}, 8.0 / 11},
        {"unembed not used",
         [](KesArtContext &c, const cg::Rect &f) { KSI::drawIconUnembedNotUsed(c, f, 0, pt(), pb(), nt(), nb(), background()); },
         {0, 2.526315789473684, 32, 26.94736842105263}, 16.0 / 19},
    };
    // The mapped rectangles are the designs fitted and centred in 32 by 32. Combine is 44 by 32:
    // 32 / 44 = 8 / 11, the height is 23.27, and (32 − 23.27) / 2 = 4.36 is the offset. Unembed
    // not used is 38 wide, hence 16 / 19.
    for (const Case &c : cases) {
        KesArtRecording r(32, 32);
        c.draw(*r.context, cg::Rect(0, 0, 32, 32));
        // The first fill's design bounds mapped through the transformation give the mapping.
        const KesArtRecord &first = r.records.front();
        // Design bounds times the factor plus the offset must give the base bounds, so neither
        // origin nor scale can drift unnoticed.
        EXPECT_NEAR(first.baseBounds.minX(), c.mapped.minX() + first.bounds.minX() * c.factor, 1e-9) << c.name;
        EXPECT_NEAR(first.baseBounds.minY(), c.mapped.minY() + first.bounds.minY() * c.factor, 1e-9) << c.name;
        EXPECT_NEAR(first.baseBounds.size.height, first.bounds.size.height * c.factor, 1e-9) << c.name;
        // The highlight (0, −1)/1 and, for the one with squares, the drop shadow (1, −1)/2, times the factor.
        for (const auto &[x, y, blur] : shadowsOf(r)) {
            const bool drop = x != 0;
            EXPECT_NEAR(x, drop ? c.factor : 0, 1e-9) << c.name;
            EXPECT_NEAR(y, -c.factor, 1e-9) << c.name;
            EXPECT_NEAR(blur, (drop ? 2 : 1) * c.factor, 1e-9) << c.name;
        }
        // Without this check an icon that casts no shadow would pass, since the loop above would
        // have nothing to test.
        EXPECT_FALSE(shadowsOf(r).empty()) << c.name;
    }
    // Combine's menu triangle is always painted, in the secondary bottom colour.
    KesArtRecording combine(44, 32, 4);
    KSI::drawIconCombine(*combine.context, pt(), pb(), green(), background());
    kesExpectColor(probe(combine, 40.5, 2.5, 4), green()->rgba(), "menu triangle");
    // Unembed-not-used leaves the right 9 points of its frame empty.
    KesArtRecording unembed(38, 32, 4);
    KSI::drawIconUnembedNotUsed(*unembed.context, pt(), pb(), nt(), nb(), background());
    // The frame is 38 points wide, so the empty part starts at 38 − 9 = 29, pixel column 116. The
    // failure message gives pixels, not points.
    for (int y = 0; y < unembed.height(); ++y)
        for (int x = 29 * 4; x < unembed.width(); ++x) ASSERT_LT(unembed.at(x, y).a, 0.01) << x << "," << y;
}

TEST(KesArtSheetIconsBoolean, FrameFormsScaleTheirShadowsAndDesignFormsNever)
{
    // Embed into (0, 0, 88, 64): twice its size.
    KesArtRecording embed(88, 64);
    KSI::drawIconEmbed(*embed.context, cg::Rect(0, 0, 88, 64), 0, pt(), pb(), nt(), nb(), background());
    // The design is 44 by 32, so the factor is exactly 2 and turns (1, −1) with blur 2 into (2,
    // −2) with blur 4. No tolerance is needed.
    EXPECT_EQ(shadowsOf(embed), (std::set<std::tuple<double, double, double>>{{2, -2, 4}, {0, -2, 2}}));
    // The two without a frame form keep their design shadows under a caller's scale.
    const std::pair<const char *, std::function<void(KesArtContext &)>> designOnly[] = {
        {"embed in group", [](KesArtContext &c) { KSI::drawIconEmbedInGroup(c, pt(), pb(), nt(), nb(), background()); }},
        {"unembed", [](KesArtContext &c) { KSI::drawIconUnembed(c, pt(), pb(), nb(), background()); }},
    };
    for (const auto &[name, draw] : designOnly) {
        KesArtRecording r(88, 64);
        // This scale belongs to the caller's context and is not passed to the icon. The figure
        // grows with it, but shadows are not subject to the transformation and stay at their
        // design values.
        r.context->scale(2, 2);
        draw(*r.context);
        EXPECT_EQ(shadowsOf(r), (std::set<std::tuple<double, double, double>>{{1, -1, 2}, {0, -1, 1}})) << name;
    }
}

TEST(KesArtSheetIconsBoolean, EmbedSquaresAndTheFadedFramesBlendAsLayers)
{
    // Embed's back square is a layer at 0.8, the front at full opacity; unembed's back at 0.7 and its frame at 0.4.
    struct Case {
        const char *name;
        std::function<void(KesArtContext &)> draw;
        std::vector<double> layerAlphas; // the opacities of the layers begun outside any other
    } cases[] = {
        {"embed", [](KesArtContext &c) { KSI::drawIconEmbed(c, pt(), pb(), nt(), nb(), background()); }, {0.8}},
        {"unembed", [](KesArtContext &c) { KSI::drawIconUnembed(c, pt(), pb(), nb(), background()); }, {0.7, 0.4}},
        {"embed in group", [](KesArtContext &c) { KSI::drawIconEmbedInGroup(c, pt(), pb(), nt(), nb(), background()); }, {0.8}},
        {"unembed not used", [](KesArtContext &c) { KSI::drawIconUnembedNotUsed(c, pt(), pb(), nt(), nb(), background()); }, {0.8}},
    };
    for (const Case &c : cases) {
        KesArtRecording r(44, 32);
        c.draw(*r.context);
        std::vector<double> alphas;
        // Opacities are gathered in painting order, so unembed must begin its back square's layer
        // at 0.7 before the frame's at 0.4. Shadowed and fully opaque layers say nothing about
        // fading and are skipped.
        for (const KesArtRecord &rec : r.records)
            // (The highlight's own layers begin at its colour's alpha, 0.44.)
            if (rec.kind == Kind::BeginLayer && rec.layerDepth == 0 && !rec.shadowed && rec.alpha < 1 && rec.alpha != 0.44)
                alphas.push_back(rec.alpha);
        ASSERT_EQ(alphas.size(), c.layerAlphas.size()) << c.name;
        for (std::size_t i = 0; i < alphas.size(); ++i) EXPECT_NEAR(alphas[i], c.layerAlphas[i], 1e-12) << c.name;
    }
    // Unembed-not-used's inside is each fill at 0.4 by itself, not a layer.
    KesArtRecording r(38, 32);
    KSI::drawIconUnembedNotUsed(*r.context, pt(), pb(), nt(), nb(), background());
    const KesArtRecord *inside = r.first(Kind::Gradient);
    ASSERT_TRUE(inside);
    // The opacity sits on the fill itself, and depth 0 confirms that no layer surrounds it. Where
    // two such fills overlap, their opacities would add up, unlike in a layer, which is faded once
    // as a whole.
    EXPECT_NEAR(inside->alpha, 0.4, 1e-12);
    EXPECT_EQ(inside->layerDepth, 0);
}

TEST(KesArtSheetIconsBoolean, HolesOfTheEmbedTargets)
{
    struct Case {
        const char *name;
        std::function<void(KesArtContext &)> draw;
        cg::Point hole;
    } cases[] = {
        {"scroll knob", [](KesArtContext &c) { KSI::drawIconEmbedInScroll(c, pt(), pb(), red()); }, {27, 20}},
        {"symbol arrow", [](KesArtContext &c) { KSI::drawIconEmbedInSymbol(c, pt(), pb(), red()); }, {28, 13.3}},
        {"group knob", [](KesArtContext &c) { KSI::drawIconEmbedInGroup(c, pt(), pb(), nt(), nb(), red()); }, {32.5, 27.5}},
    };
    for (const Case &c : cases) {
        // One canvas serves all three icons, so the holes are given in design coordinates without
        // any fitting.
        KesArtRecording r(43, 32, 4);
        c.draw(*r.context);
        kesExpectColor(probe(r, c.hole.x, c.hole.y, 4), red()->rgba(), c.name);
    }
}

TEST(KesArtSheetIconsBoolean, ExpandsArrowheadBackplateHasOneOpacityContractsIsOpaque)
{
    // Only the backplate painted: every other colour clear.
    struct Case {
        const char *name;
        std::function<void(KesArtContext &)> draw;
        // The point both lies where the backplate's fill and its stroke overlap, strokeOnly where
        // the stroke reaches beyond the fill.
        cg::Point both, strokeOnly;
        double alpha;
    } cases[] = {
        {"expand", [](KesArtContext &c) { KSI::drawIconExpand(c, clear(), clear(), clear(), clear(), KesArtColor::black()); }, {5.5, 16.5},
         {3.6, 16.5}, 0.9},
        {"contract", [](KesArtContext &c) { KSI::drawIconContract(c, clear(), clear(), clear(), clear(), KesArtColor::black()); },
         {21.5, 16.5}, {19.6, 16.5}, 1},
    };
    for (const Case &c : cases) {
        KesArtRecording r(32, 32, 4);
        c.draw(*r.context);
        // Fill and stroke painted separately at 0.9 would give 1 − 0.1 · 0.1 = 0.99 where they
        // overlap. Finding 0.9 at both points, within 0.01, shows that expand fades them together.
        EXPECT_NEAR(probe(r, c.both.x, c.both.y, 4).a, c.alpha, 0.01) << c.name;
        EXPECT_NEAR(probe(r, c.strokeOnly.x, c.strokeOnly.y, 4).a, c.alpha, 0.01) << c.name;
    }
    // The arrowheads themselves at plain opacity 0.9: one gradient over all four.
    KesArtRecording r(32, 32);
    KSI::drawIconExpand(*r.context, pt(), pb(), nt(), nb(), background());
    const auto gradients = r.of(Kind::Gradient);
    // One gradient serves the four arrowheads and one the ring; painting the arrowheads one by one
    // would give five records.
    ASSERT_EQ(gradients.size(), 2u);
    kesExpectRect(gradients[0].bounds, 4, 4, 25, 25, "arrowheads");
    EXPECT_NEAR(gradients[0].alpha, 0.9, 1e-12);
    EXPECT_EQ(gradients[0].layerDepth, 0);
    // The ring shares the arrowheads' centre: 8 + 17 / 2 and 4 + 25 / 2 are both 16.5.
    kesExpectRect(gradients[1].bounds, 8, 8, 17, 17, "ring");
}
