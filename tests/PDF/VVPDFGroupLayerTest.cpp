/*
 * Checks how a group layer derives its geometry, visibility and description from its sublayers,
 * clip and mask. A clip decides the extent of the group in place of the sublayers, and sublayer
 * arrays that were already handed out must not change when the group is edited. The description
 * walks the tree recursively, so its expected text also fixes the order of clip and sublayers.
 */
#include "PDF/VVPDFGroupLayer.h"

#include "KesTestSupport.h"
#include "VVPDFLayerFixtures.h"

#include <gtest/gtest.h>

namespace {
VVPDFGroupLayerPtr groupOf(std::vector<VVPDFLayerPtr> sublayers)
{
    auto group = VVPDFGroupLayer::layer();
    group->setSublayers(std::move(sublayers));
    return group;
}
} // namespace

TEST(VVPDFGroupLayerTest, boundsAndFrames)
{
    // The sublayer lies far outside the clip. The expected rectangle is the clip's own, so neither
    // a union nor an intersection with the sublayers is taken.
    auto clipped = groupOf({kesPDFRectangleLayer(cg::Rect(500, 500, 10, 10))});
    clipped->setClip(kesPDFRectangleLayer(cg::Rect(1, 2, 3, 4)));
    struct Case {
        const char *name;
        VVPDFLayerPtr layer;
        // Without a clip, the bounds stretch from the origin to the far corner of the content, 100
        // + 50 = 150, while the frame encloses the content alone. An empty group has zero bounds
        // but a null frame.
        cg::Rect bounds, frame;
    } cases[] = {
        {"unclipped group", groupOf({kesPDFRectangleLayer(cg::Rect(100, 100, 50, 50))}), cg::Rect(0, 0, 150, 150), cg::Rect(100, 100, 50, 50)},
        {"empty group", VVPDFGroupLayer::layer(), cg::Rect::zero(), cg::Rect::null()},
        {"clipped group", clipped, cg::Rect(1, 2, 3, 4), cg::Rect(1, 2, 3, 4)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.layer->bounds(), c.bounds) << c.name;
        EXPECT_EQ(c.layer->frame(), c.frame) << c.name;
    }
}

TEST(VVPDFGroupLayerTest, visibility)
{
    auto transparent = groupOf({kesPDFRectangleLayer(cg::Rect(0, 0, 1, 1))});
    transparent->setOpacity(0);
    auto emptyTransparent = VVPDFGroupLayer::layer();
    // Opacity 0.5 would be visible, so it is the lack of sublayers that hides this group.
    emptyTransparent->setOpacity(0.5);
    EXPECT_FALSE(transparent->detectVisiblity());
    EXPECT_FALSE(VVPDFGroupLayer::layer()->detectVisiblity());
    EXPECT_FALSE(emptyTransparent->detectVisiblity());
    // The frame is not looked at: an invisible child still makes the group visible.
    EXPECT_TRUE(groupOf({VVPDFLayer::layer()})->detectVisiblity());
}

TEST(VVPDFGroupLayerTest, sublayersReadBeforeAChangeStayAsTheyWere)
{
    auto group = VVPDFGroupLayer::layer();
    const VVPDFLayerArray before = group->sublayers();
    group->mutableSublayers().addObject(VVPDFLayer::layer());
    group->mutableSublayers().insertObject(VVPDFLayer::layer(), 0);
    // A second snapshot, taken with two layers inside. The removal and replacement that follow
    // must reach neither this array nor the empty one read at the start.
    const VVPDFLayerArray two = group->sublayers();
    group->mutableSublayers().removeObjectAtIndex(1);
    group->mutableSublayers().replaceObjectAtIndex(0, VVPDFGroupLayer::layer());
    EXPECT_TRUE(before->empty());
    EXPECT_EQ(two->size(), 2u);
    ASSERT_EQ(group->sublayers()->size(), 1u);
    EXPECT_EQ(group->sublayers()->at(0)->className(), QStringLiteral("VVPDFGroupLayer"));
    EXPECT_EQ(group->mutableSublayers().count(), 1u);
}

TEST(VVPDFGroupLayerTest, onlyClippingLayersClip)
{
    auto group = VVPDFGroupLayer::layer();
    // An image layer cannot serve as a clip, so setting one must raise the assertion. Path and
    // text layers are accepted.
    EXPECT_KES_ASSERTION(group->setClip(VVPDFImageLayer::layer()), "conformsToProtocol");
    group->setClip(kesPDFTextLayer(QStringLiteral("clip")));
    EXPECT_NE(group->clip(), nullptr);
}

TEST(VVPDFGroupLayerTest, describesTheTree)
{
    auto inner = groupOf({VVPDFTextLayer::layer()});
    inner->setMask(VVPDFGroupLayer::layer());
    auto bezier = kesPDFRectangleLayer(cg::Rect(0, 0, 10, 20), false);
    auto outer = groupOf({inner, bezier});
    outer->setBlendMode(1);
    outer->setOpacity(0.5);
    outer->setClip(kesPDFRectangleLayer(cg::Rect(0, 0, 1, 1), false));
    // The clip is listed before the sublayers, and the blend mode and opacity follow the group's
    // own symbol. The inner group has default values, so it shows just its mask.
    EXPECT_EQ(outer->description(), QStringLiteral("┮╸Multiply, 50%\n"
                                                   "├Clip: Bézier: 5 elements, {{0, 0}, {1, 1}}\n"
                                                   "├─┮╸masked\n"
                                                   "│ └─Text: empty\n"
                                                   "└─Bézier: 5 elements, {{0, 0}, {10, 20}}\n"));
    auto clipOnly = VVPDFGroupLayer::layer();
    clipOnly->setClip(kesPDFRectangleLayer(cg::Rect(0, 0, 1, 1), false));
    // With no sublayers after it, the clip line takes the closing corner "└" instead of "├".
    EXPECT_EQ(clipOnly->description(), QStringLiteral("┮╸\n└Clip: Bézier: 5 elements, {{0, 0}, {1, 1}}\n"));
}
