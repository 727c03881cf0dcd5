/*
 * Checks when a text layer counts as visible, how its bounds and frame relate, and how its
 * description is shortened.
 */
#include "PDF/VVPDFTextLayer.h"

#include "PDF/Helpers/VVPDFMath.h"
#include "VVPDFLayerFixtures.h"

#include <gtest/gtest.h>

TEST(VVPDFTextLayerTest, visibilityAndFrame)
{
    // A layer with an empty string and a layer never given any text are both invisible.
    EXPECT_FALSE(kesPDFTextLayer(QString())->detectVisiblity());
    EXPECT_FALSE(VVPDFTextLayer::layer()->detectVisiblity());
    EXPECT_EQ(VVPDFTextLayer::layer()->bounds(), cg::Rect::zero());
    auto text = kesPDFTextLayer(QStringLiteral("Hello"));
    EXPECT_TRUE(text->detectVisiblity());
    const cg::Rect bounds = text->bounds();
    EXPECT_GT(bounds.size.width, 0);
    // One line at the origin, y up from the baseline: the descent lies below 0.
    EXPECT_EQ(bounds.origin.x, 0);
    EXPECT_LT(bounds.origin.y, 0);
    EXPECT_GT(bounds.maxY(), 0);
    text->setTransform(cg::AffineTransform::makeTranslation(10, 20));
    // The frame is the bounds moved by the layer's transform; the tolerance absorbs rounding in
    // the additions.
    EXPECT_TRUE(VVRectsEqualWithTolerance(text->frame(), bounds.offsetBy(10, 20), 1e-9));
    EXPECT_EQ(text->path(), nullptr);
}

TEST(VVPDFTextLayerTest, descriptionShowsAtMostAHundredCharacters)
{
    EXPECT_EQ(VVPDFTextLayer::layer()->description(), QStringLiteral("Text: empty"));
    auto text = kesPDFTextLayer(QString(150, QLatin1Char('a')));
    text->setOpacity(0.25);
    // Of the 150 letters the first 100 are kept, and nothing marks the cut.
    EXPECT_EQ(text->description(),
              QStringLiteral("Text: 0° {1×, 1×} {0, 0}, 25% opacity, “") + QString(100, QLatin1Char('a')) + QStringLiteral("”"));
}
