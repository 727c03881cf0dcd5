#include "Orvo/Buffers/Scene/OrvoAtlasNodeContainer.h"

#include <gtest/gtest.h>

namespace {

void expectRect(OrvoIntegralRect actual, OrvoIntegralRect expected)
{
    EXPECT_TRUE(OrvoIntegralRectEqual(actual, expected)) << NSStringFromOrvoIntegralRect(actual).toStdString() << " instead of "
                                                         << NSStringFromOrvoIntegralRect(expected).toStdString();
}

} // namespace

TEST(OrvoAtlasNodeContainer, PlacesFromTheTopLeftAndSplitsWhatIsLeft)
{
    struct Case {
        const char *name;
        OrvoSize size;
        OrvoIntegralRect placed, first, second;
    };
    for (const Case &c : {
             // More room down than across: the right strip as high as the rect, the bottom strip whole.
             Case{"30 x 10", {30, 10}, {0, 0, 30, 10}, {30, 0, 100, 10}, {0, 10, 100, 100}},
             // More room across: the strip below as wide as the rect, the right strip whole.
             Case{"50 x 80", {50, 80}, {0, 0, 50, 80}, {0, 80, 50, 100}, {50, 0, 100, 100}},
             Case{"the whole texture", {100, 100}, {0, 0, 100, 100}, {100, 0, 100, 100}, {0, 100, 100, 100}},
         }) {
        SCOPED_TRACE(c.name);
        OrvoAtlasNodeContainer container({100, 100});
        ASSERT_EQ(container.insert(c.size), 0);
        expectRect(container.nodes[0].rect, c.placed);
        ASSERT_EQ(container.nodeCount, 3u);
        expectRect(container.nodes[1].rect, c.first);
        expectRect(container.nodes[2].rect, c.second);
        EXPECT_FALSE(container.isEmpty());
    }
}

TEST(OrvoAtlasNodeContainer, LaterRectsFillTheLeavesDepthFirst)
{
    OrvoAtlasNodeContainer container({100, 100});
    ASSERT_EQ(container.insert({30, 10}), 0);
    // 70 x 10 fills the right strip exactly.
    const std::int64_t strip = container.insert({70, 10});
    ASSERT_EQ(strip, 1);
    expectRect(container.nodes[1].rect, {30, 0, 100, 10});
    // 60 x 20 goes to (0, 10, 100, 100), splitting it right and below.
    const std::int64_t below = container.insert({60, 20});
    ASSERT_EQ(below, 2);
    expectRect(container.nodes[2].rect, {0, 10, 60, 30});
    expectRect(container.nodes[std::size_t(container.nodes[2].first)].rect, {60, 10, 100, 30});
    expectRect(container.nodes[std::size_t(container.nodes[2].second)].rect, {0, 30, 100, 100});
    // Nothing of 100 x 80 is left; growth keeps 2 * count + 4.
    EXPECT_EQ(container.insert({100, 80}), -1);
    EXPECT_EQ(container.nodeCount, 7u);
    EXPECT_EQ(container.nodeCapacity, 14u);
    EXPECT_EQ(container.description(), QStringLiteral("(0\n  (1\n    .\n    .\n  )\n  (2\n    .\n    .\n  )\n)"));
}

TEST(OrvoAtlasNodeContainer, ARequestOfTheFullSizeFitsOnlyAnEmptyTexture)
{
    OrvoAtlasNodeContainer container({64, 32});
    EXPECT_TRUE(container.isEmpty());
    EXPECT_EQ(container.description(), QStringLiteral("."));
    EXPECT_EQ(container.insert({65, 1}), -1);
    EXPECT_EQ(container.insert({1, 1}), 0);
    EXPECT_EQ(container.insert({64, 32}), -1);
    // Leaves without area still take empty requests.
    EXPECT_NE(container.insert({0, 0}), -1);
}

namespace {

// The leaf a search visiting every leaf depth first takes, or -1.
std::int64_t atlasFirstLeafThatFits(const OrvoAtlasNodeContainer &container, std::int64_t index, OrvoSize size)
{
    const OrvoAtlasNode &node = container.nodes[std::size_t(index)];
    if (node.first != -1) {
        const std::int64_t placed = atlasFirstLeafThatFits(container, node.first, size);
        return placed != -1 ? placed : atlasFirstLeafThatFits(container, node.second, size);
    }
    return OrvoIntegralRectWidth(node.rect) >= size.width && OrvoIntegralRectHeight(node.rect) >= size.height ? index : -1;
}

} // namespace

// The search passes by subtrees whose leaves are all too narrow or too low,
// and still places every rect where visiting every leaf would: in the same
// leaf, and nowhere when no leaf fits.
TEST(OrvoAtlasNodeContainer, PassingByFullSubtreesPlacesAsVisitingEveryLeaf)
{
    OrvoAtlasNodeContainer container({256, 256});
    std::uint32_t seed = 12345;
    const auto next = [&](std::int32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return std::int32_t((seed >> 8) % std::uint32_t(bound)) + 1;
    };
    int refused = 0;
    for (int i = 0; i < 600; ++i) {
        const OrvoSize size{next(i % 7 == 0 ? 120 : 24), next(i % 5 == 0 ? 90 : 24)};
        const std::int64_t expected = atlasFirstLeafThatFits(container, 0, size);
        const std::int64_t placed = container.insert(size);
        ASSERT_EQ(placed, expected) << "insert " << i << " of " << size.width << " x " << size.height;
        if (placed == -1) ++refused;
    }
    // Both kinds of answer were exercised.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, 600);
}
