// Stacking boxes into sections.

#include "inspector/core/KesInspectorStacking.h"

#include <gtest/gtest.h>

// Boxes stack top down into sections, with neighbouring boxes of one section name sharing a
// section. Each section adds 5 above and 5 below its boxes, and the surface adds 10 at the bottom.
TEST(KesInspectorStackingTest, SectionsAndBoxesFollowEachOtherWithTheirInsets)
{
    const KesInspectorStack stack = KesInspectorStacking::stack({{QStringLiteral("fill"), 40}, {QStringLiteral("stroke"), 20}, {QStringLiteral("stroke"), 30}});
    ASSERT_EQ(stack.sections.size(), 2u);
    const KesInspectorStackedSection &fill = stack.sections[0];
    const KesInspectorStackedSection &stroke = stack.sections[1];
    EXPECT_EQ(fill.sectionName, QStringLiteral("fill"));
    EXPECT_EQ(fill.y, 0);
    EXPECT_EQ(fill.height, 50);
    EXPECT_EQ(fill.boxYs, std::vector<double>{5});
    EXPECT_TRUE(fill.hasSeparator);
    EXPECT_EQ(stroke.y, 50);
    EXPECT_EQ(stroke.height, 60);
    // Box positions count from their section's top: 5, then 5 + 20 = 25.
    EXPECT_EQ(stroke.boxYs, (std::vector<double>{5, 25}));
    // These are indices into the input list.
    EXPECT_EQ(stroke.boxes, (std::vector<std::size_t>{1, 2}));
    EXPECT_FALSE(stroke.hasSeparator);
    // 50 + 60 + 10 = 120.
    EXPECT_EQ(stack.surfaceHeight, 120);
}

TEST(KesInspectorStackingTest, NoBoxesLeaveTheBottomMarginOnly)
{
    const KesInspectorStack stack = KesInspectorStacking::stack({});
    EXPECT_TRUE(stack.sections.empty());
    EXPECT_EQ(stack.surfaceHeight, 10);
}
