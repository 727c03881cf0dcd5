/*
 * Checks a text state's defaults, its scale, and that a copy is a separate object with the same
 * values.
 */
#include "PDF/VVPDFTextState.h"

#include <gtest/gtest.h>

TEST(VVPDFTextStateTest, defaultsScaleAndCopy)
{
    const auto state = VVPDFTextState::textState();
    EXPECT_EQ(state->renderingMode, 0);
    EXPECT_EQ(state->font, nullptr);
    EXPECT_FALSE(state->baselineTransform);
    EXPECT_EQ(state->horizontalScale, 1.0);
    EXPECT_EQ(state->leading, 0);
    EXPECT_EQ(state->scale(), cg::Size(0, 0));
    state->font = ct::Font::createSystemFont(10);
    state->baselineTransform = cg::AffineTransform(0, 2, -3, 0, 5, 5); // rotated a quarter turn, scaled 2 and 3
    // Each side is the font size times the length of a transformed axis: 10 × |(0, 2)| = 20 and 10
    // × |(-3, 0)| = 30. The translation plays no part.
    EXPECT_NEAR(state->scale().width, 20, 1e-12);
    EXPECT_NEAR(state->scale().height, 30, 1e-12);
    state->wordSpacing = 4;
    state->rise = -2;
    const auto copy = state->copy();
    EXPECT_NE(copy, state);
    EXPECT_EQ(copy->font, state->font);
    EXPECT_EQ(copy->baselineTransform, state->baselineTransform);
    EXPECT_EQ(copy->wordSpacing, 4);
    EXPECT_EQ(copy->rise, -2);
}
