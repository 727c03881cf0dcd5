#include "artwork/KesInspectorArtSheet.h"

#include "KesArtRecording.h"

using KIS = KesInspectorArtSheet;
using Kind = KesArtRecord::Kind;

TEST(KesInspectorArtSheetPopover, BodyArrowAndGlowsWithTheArrow)
{
    KesArtRecording r(420, 200);
    KIS::drawPopover(*r.context, 60, cg::Rect(0, 0, 400, 150), true);
    const auto fills = r.of(Kind::Fill);
    ASSERT_EQ(fills.size(), 3u);
    // The border: the body x 10 to 390, up to 140, and the arrow below y 15.
    EXPECT_NEAR(fills[0].bounds.minX(), 10, 1e-9);
    EXPECT_NEAR(fills[0].bounds.maxX(), 390, 1e-9);
    EXPECT_NEAR(fills[0].bounds.maxY(), 140, 1e-9);
    EXPECT_LT(fills[0].bounds.minY(), 9.5);
    EXPECT_EQ(fills[0].color, (cg::RGBA{0.31, 0.4, 0.47, 1}));
    EXPECT_TRUE(fills[0].shadowed);
    EXPECT_NEAR(fills[0].shadowBlur, 12, 1e-12);
    EXPECT_EQ(fills[1].color, (cg::RGBA{0, 0, 0, 1}));
    // The inner glow: blur 19, in a source-out layer at alpha 0.19.
    EXPECT_NEAR(fills[2].shadowBlur, 19, 1e-12);
    EXPECT_EQ(fills[2].layerDepth, 2);
    ASSERT_EQ(r.of(Kind::BeginLayer).size(), 2u);
    EXPECT_NEAR(r.of(Kind::BeginLayer)[0].alpha, 0.19, 1e-12);
    EXPECT_EQ(r.of(Kind::BeginLayer)[1].blendMode, cg::BlendMode::SourceOut);

    // Pixels: the border beside the body, black deep inside, the arrow's base from 51 to 67.49 on y 15 and its tip near (59.5, 8.8).
    const auto border = cg::RGBA{0.31, 0.4, 0.47, 1};
    kesExpectColor(r.at(10, 77), border, "left border", 0.03);
    kesExpectColor(r.at(200, 77), cg::RGBA{0, 0, 0, 1}, "body", 0.03);
    kesExpectColor(r.at(59, 9), border, "the arrow's tip", 0.12);
    EXPECT_LT(r.at(59, 7).a, 0.2);
    EXPECT_GT(r.at(55, 13).a, 0.9);  // inside the arrow
    EXPECT_LT(r.at(48, 13).a, 0.25); // left of it, under the body: only the faint outer glow
    EXPECT_LT(r.at(70, 13).a, 0.25);
    // The inner glow lightens the body along its edge.
    EXPECT_GT(r.at(12, 77).b, r.at(200, 77).b + 0.03);
}

TEST(KesInspectorArtSheetPopover, WithoutTheArrowAndScaled)
{
    KesArtRecording r(420, 200);
    KIS::drawPopover(*r.context, 150, cg::Rect(0, 0, 300, 200), false);
    const auto gradients = r.of(Kind::Gradient);
    ASSERT_EQ(gradients.size(), 1u);
    EXPECT_NEAR(gradients[0].angle, 90, 1e-12);
    EXPECT_EQ(gradients[0].layerDepth, 1);
    // The upper right corner stands one unit higher: y 191 against 190.
    EXPECT_NEAR(gradients[0].bounds.maxY(), 191, 1e-9);
    EXPECT_NEAR(gradients[0].bounds.minY(), 15, 1e-9);
    ASSERT_EQ(r.of(Kind::Fill).size(), 1u); // the body only: no glow
    EXPECT_EQ(r.of(Kind::BeginLayer).size(), 1u);
    // Light blue at the bottom of the border, the border colour at its top.
    EXPECT_GT(r.at(10, 20).b, r.at(10, 180).b + 0.2);

    // Drawn ×2 into (0, 0, 420, 420) its glows blur 24 and 38.
    KesArtRecording big(420, 420);
    KIS::drawPopover(*big.context, cg::Rect(0, 0, 420, 420), KesArtSheetResizingBehaviorAspectFit, 60, cg::Rect(0, 0, 200, 150), true);
    const auto fills = big.of(Kind::Fill);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_NEAR(fills[0].shadowBlur, 24, 1e-12);
    EXPECT_NEAR(fills[2].shadowBlur, 38, 1e-12);
    EXPECT_NEAR(fills[0].baseBounds.maxX(), 380, 1e-9);
}
