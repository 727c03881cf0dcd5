/*
 * Exercises the graphics state from its defaults, through saving and copying, to the finalized
 * values handed on for drawing. A child state refers to its parent and falls back on it for the
 * clip, but has its own fill, text and transform, so changes made after a save do not leak back.
 * Finalizing the text folds the text matrix into font size, leading and spacing. The remaining
 * checks cover line widths under scaling and the names of blend modes, caps and joins.
 */
#include "PDF/VVPDFGraphicsState.h"

#include "PDF/Content/VVPDFContent.h"
#include "VVPDFLayerFixtures.h"

#include <gtest/gtest.h>

namespace {
// Gives a fresh root state per call. The content is static, so it outlives the states made from
// it, and they share its root group layer.
VVPDFGraphicsStatePtr baseState()
{
    static const VVPDFContentPtr content = std::make_shared<VVPDFContent>(nullptr, nullptr);
    return VVPDFGraphicsState::graphicStateWithContent(*content);
}
} // namespace

TEST(VVPDFGraphicsStateTest, baseStateDefaults)
{
    // Created here and not taken from baseState(), because the test needs the content itself to
    // compare its root group layer with the state's.
    const VVPDFContentPtr content = std::make_shared<VVPDFContent>(nullptr, nullptr);
    const auto state = VVPDFGraphicsState::graphicStateWithContent(*content);
    EXPECT_EQ(state->groupLayer(), content->rootGroupLayer());
    EXPECT_EQ(state->parent(), nullptr);
    EXPECT_EQ(state->depth(), 0u);
    EXPECT_TRUE(state->transform().isIdentity());
    EXPECT_EQ(state->lineWidth(), 1);
    EXPECT_EQ(state->lineCap(), 0u);
    EXPECT_EQ(state->lineJoin(), 0u);
    EXPECT_EQ(state->miterLimit(), 10);
    EXPECT_TRUE(state->dashPattern().empty());
    EXPECT_EQ(state->finalizeClip(), nullptr);
    EXPECT_TRUE(state->fill()->isSolidColor());
    // Fill and stroke must be separate objects, or setting one colour would change the other.
    EXPECT_NE(state->fill(), state->stroke());
    EXPECT_EQ(state->text()->horizontalScale, 1.0);
}

TEST(VVPDFGraphicsStateTest, lineWidthAndMiterLimitAtTheCurrentScale)
{
    struct Case {
        const char *name;
        double width;
        cg::AffineTransform transform;
        // The width is multiplied by the square root of the determinant's absolute value. For x ×
        // 2 and y × 8 that is √16 = 4, so width 2 becomes 8. Mirroring gives a determinant of -1
        // and leaves 2 unchanged. A zero width gives 1 at either scale.
        double expected;
    } cases[] = {
        {"zero width, identity", 0, cg::AffineTransform::identity(), 1},
        {"zero width, scaled", 0, cg::AffineTransform::makeScale(5, 5), 1},
        {"width 2 after [3 0 0 3 0 0]", 2, cg::AffineTransform(3, 0, 0, 3, 0, 0), 6},
        {"x × 2 and y × 8", 2, cg::AffineTransform::makeScale(2, 8), 8},
        {"mirrored", 2, cg::AffineTransform::makeScale(-1, 1), 2},
    };
    for (const Case &c : cases) {
        auto state = baseState();
        state->setLineWidth(c.width);
        state->transform() = state->transform().concatenating(c.transform);
        EXPECT_DOUBLE_EQ(state->lineWidthAtCurrentScale(), c.expected) << c.name;
    }
    auto state = baseState();
    state->transform() = cg::AffineTransform(2, 0, 0, 2, 0, 0).concatenating(state->transform());
    // The default limit of 10 is multiplied by the scale of 2.
    EXPECT_DOUBLE_EQ(state->miterLimitAtCurrentScale(), 20);
}

TEST(VVPDFGraphicsStateTest, savedStatesSeeTheirParentsClipAndOwnTheirParts)
{
    auto parent = baseState();
    const VVPDFLayerPtr parentClip = kesPDFRectangleLayer(cg::Rect(0, 0, 10, 10));
    parent->setClip(parentClip);
    parent->setMask(VVPDFGroupLayer::layer());
    auto child = VVPDFGraphicsState::graphicStateWithParent(parent);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(child->depth(), 1u);
    // clip() and mask() return what was set on this very state, so both are null after a save. The
    // inherited clip is found through finalizeClip().
    EXPECT_EQ(child->clip(), nullptr);
    EXPECT_EQ(child->mask(), nullptr);
    EXPECT_EQ(child->finalizeClip(), parentClip);
    EXPECT_EQ(child->groupLayer(), parent->groupLayer());
    const VVPDFLayerPtr childClip = kesPDFRectangleLayer(cg::Rect(1, 1, 2, 2));
    child->setClip(childClip);
    // Once the child has a clip of its own, that layer is returned as it is, not combined with the
    // parent's.
    EXPECT_EQ(child->finalizeClip(), childClip);
    EXPECT_EQ(parent->clip(), parentClip); // what "Q" goes back to
    child->transform() = cg::AffineTransform::makeScale(3, 3);
    child->fill()->setOpacity(0.5);
    child->text()->leading = 20;
    EXPECT_TRUE(parent->transform().isIdentity());
    EXPECT_EQ(parent->fill()->opacity(), 1);
    EXPECT_EQ(parent->text()->leading, 0);
    EXPECT_NE(child->fill(), parent->fill());
    EXPECT_NE(child->text(), parent->text());

    // A copy is a sibling, not a child: it keeps the same parent and depth and takes over the clip
    // that was set on the original.
    const auto copy = child->copy();
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->depth(), 1u);
    EXPECT_EQ(copy->clip(), childClip);
    // This is a second pointer to the child, not a new state, so the mask is set on the child as
    // well. The copy above was made before that, hence the new copy below.
    auto masked = child;
    masked->setMask(VVPDFGroupLayer::layer());
    EXPECT_EQ(masked->copy()->mask(), masked->mask());
    EXPECT_NE(copy->fill(), child->fill());
    EXPECT_EQ(copy->fill()->opacity(), 0.5);
    EXPECT_EQ(copy->transform(), child->transform());
}

TEST(VVPDFGraphicsStateTest, namesBlendModesLineCapsAndJoins)
{
    struct Case {
        const char *name;
        // Compatible shares 0 with Normal. The misspelt "Multipy" stands for an unknown name,
        // which must fall back to 0 too.
        int mode;
    } modes[] = {{"Normal", 0},    {"Compatible", 0}, {"Multiply", 1},    {"Screen", 2},      {"Overlay", 3},  {"Darken", 4},
                 {"Lighten", 5},   {"ColorDodge", 6}, {"ColorBurn", 7},   {"SoftLight", 8},   {"HardLight", 9}, {"Difference", 10},
                 {"Exclusion", 11}, {"Hue", 12},      {"Saturation", 13}, {"Color", 14},      {"Luminosity", 15}, {"Multipy", 0}};
    for (const Case &c : modes) EXPECT_EQ(VVPDFGraphicsState::blendModeForName(QString::fromLatin1(c.name)), c.mode) << c.name;
    EXPECT_EQ(VVPDFGraphicsState::descriptionForLineCap(0), QStringLiteral("Butt"));
    EXPECT_EQ(VVPDFGraphicsState::descriptionForLineCap(1), QStringLiteral("Round"));
    EXPECT_EQ(VVPDFGraphicsState::descriptionForLineCap(2), QStringLiteral("Square"));
    EXPECT_EQ(VVPDFGraphicsState::descriptionForLineCap(3), QStringLiteral("?"));
    EXPECT_EQ(VVPDFGraphicsState::descriptionForLineJoin(0), QStringLiteral("Miter"));
    EXPECT_EQ(VVPDFGraphicsState::descriptionForLineJoin(2), QStringLiteral("Bevel"));
    EXPECT_EQ(VVPDFGraphicsState::descriptionForLineJoin(7), QStringLiteral("?"));
}

TEST(VVPDFGraphicsStateTest, finalizedTextStateHoldsTheFontAtItsEffectiveSize)
{
    auto state = baseState();
    state->transform() = cg::AffineTransform::makeTranslation(10, 20);
    VVPDFTextState &text = *state->text();
    text.font = ct::Font::createSystemFont(12);
    ASSERT_NE(text.font, nullptr);
    text.baselineTransform = cg::AffineTransform::makeScale(1, 2);
    text.renderingMode = 2;
    text.horizontalScale = 0.5;
    const VVPDFTextStatePtr shown = state->finalizeTextState();
    ASSERT_NE(shown->font, nullptr);
    // The text matrix scales y by 2, so the 12 point font becomes 24.
    EXPECT_DOUBLE_EQ(shown->font->size(), 24);
    ASSERT_TRUE(shown->baselineTransform);
    // The font has absorbed a factor of 2, so the matrix scales (1, 2) are divided by it to give
    // (0.5, 1): 24 × 0.5 is again 12 across. The translation comes from the state's transform, and
    // the horizontal scale is passed on separately.
    EXPECT_EQ(*shown->baselineTransform, cg::AffineTransform(0.5, 0, 0, 1, 10, 20));
    EXPECT_EQ(shown->renderingMode, 2);
    EXPECT_EQ(shown->horizontalScale, 0.5);
    // The map that decodes what is shown is the state's own, shared.
    EXPECT_NE(text.unicodeMap, nullptr);
    EXPECT_EQ(shown->unicodeMap, text.unicodeMap);
}

TEST(VVPDFGraphicsStateTest, finalizedSpacingsAreInTextSpaceUnitsNotFontSizes)
{
    struct Case {
        const char *name;
        cg::AffineTransform textMatrix;
        // Leading follows the vertical scale of the text matrix and character spacing the
        // horizontal one. With scales (1, 2), 14 becomes 28 while 0.3 stays. Multiplying by the
        // font size of 12 would give far larger values.
        double leading, characterSpacing;
    } cases[] = {
        {"identity text matrix", cg::AffineTransform::identity(), 14, 0.3},
        {"text matrix scaling y by 2", cg::AffineTransform::makeScale(1, 2), 28, 0.3},
        {"text matrix scaling both by 3", cg::AffineTransform::makeScale(3, 3), 42, 0.9},
    };
    for (const Case &c : cases) {
        auto state = baseState();
        VVPDFTextState &text = *state->text();
        text.font = ct::Font::createSystemFont(12);
        text.baselineTransform = c.textMatrix;
        text.leading = 14;
        text.characterSpacing = 0.3;
        const VVPDFTextStatePtr shown = state->finalizeTextState();
        EXPECT_NEAR(shown->leading, c.leading, 1e-9) << c.name;
        EXPECT_NEAR(shown->characterSpacing, c.characterSpacing, 1e-9) << c.name;
    }
}
