#include "KesNavigatorFixtures.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "platform/core/KesAssert.h"
#include "KesTestNear.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace kes_navigators;

namespace {

// Scene Home at (100, 50): Button at (10, 20); Turned at (10, 20) turned a
// quarter about y, so its plane holds the z axis; Scroller at (0, 300)
// scrolled by (0, 200).
struct Placed {
    KesModelPtr model = modelOf(KesModel::modelWithScenes(
        {scene("Home",
               {rect("Button", 10, 20),
                layer(KesLayerKind_Rectangle, "Turned", {{"left", 10}, {"top", 20}, {"width", 50}, {"height", 50}, {"rotationY", 90}}),
                layer(KesLayerKind_Scroll, "Scroller",
                      {{"left", 0}, {"top", 300}, {"width", 100}, {"height", 100}, {"scrollOffsetY", 200}, {"scrollHeight", 600}})},
               cg::Rect(cg::Point(100, 50), cg::Size(320, 480)))},
        {}));
    KesTestSceneContext context;

    KesLayerNavigatorPtr at(const char *name) const { return navigatorTo(model, "Home", name); }
};

} // namespace

TEST(LayerNavigatorInteraction, OutlineAndAnchorInModelSpace)
{
    Placed doc;
    const KesLinePathPtr outline = doc.at("Button")->outlinePathInRootParentSpaceInContext(doc.context, 1);
    ASSERT_TRUE(outline);
    const cg::Rect box = outline->boundingBox();
    EXPECT_DOUBLE_EQ(box.origin.x, 110);
    EXPECT_DOUBLE_EQ(box.origin.y, 70);
    EXPECT_DOUBLE_EQ(box.size.width, 50);
    EXPECT_DOUBLE_EQ(box.size.height, 50);
    // New rectangles are anchored at their top-left corner.
    EXPECT_TRUE(kesNear(doc.at("Button")->anchorPointInRootParentSpaceInContext(doc.context), {110, 70, 0}));
    // Without a parent there is no space to carry the anchor into.
    EXPECT_TRUE(KesPoint3DIsBad(KesLayerNavigator::navigatorWithLayer(rect("Free"), nullptr)->anchorPointInRootParentSpaceInContext(doc.context)));
}

TEST(LayerNavigatorInteraction, RayCastsMeetTheLayersPlaneInTheChosenSpace)
{
    Placed doc;
    EXPECT_TRUE(kesNear(doc.at("Button")->intersectionPointWithRayCastThroughRootParentSpacePoint({115, 75, 0}, doc.context), {5, 5, 0}));
    // The scroller's content sits 200 higher than its own space.
    const KesPoint3D own = doc.at("Scroller")->intersectionPointWithRayCastThroughRootParentSpacePoint({110, 360, 0}, KesLayerSpace_Layer, doc.context);
    const KesPoint3D content = doc.at("Scroller")->intersectionPointWithRayCastThroughRootParentSpacePoint({110, 360, 0}, KesLayerSpace_Sublayers, doc.context);
    EXPECT_TRUE(kesNear(own, {10, 10, 0}));
    EXPECT_TRUE(kesNear(content, {10, 210, 0}));
    // No symbol: the symbol content space is the layer's own.
    EXPECT_TRUE(kesNear(doc.at("Button")->intersectionPointWithRayCastThroughRootParentSpacePoint({115, 75, 0}, KesLayerSpace_SymbolContent, doc.context), {5, 5, 0}));
    // A ray along z runs parallel to a layer turned a quarter about y (in a
    // group standing alone, so no perspective bends the ray).
    const KesLayerNavigatorPtr holder = KesLayerNavigator::navigatorWithLayer(group("Holder", {doc.at("Turned")->layer()}), nullptr);
    EXPECT_TRUE(KesPoint3DIsBad(holder->navigatorToSublayerAtIndex(0)->intersectionPointWithRayCastThroughRootParentSpacePoint({15, 25, 0}, doc.context)));
}

TEST(LayerNavigatorInteraction, SnappingGradientHandlesAndPixelSnappingReadTheSameNavigator)
{
    Placed doc;
    const KesLayerNavigatorPtr button = doc.at("Button");
    const KesEvaluationContext *context = &doc.context;

    const KesMagnetLayerNavigator &magnets = *button;
    EXPECT_EQ(magnets.magnetLayer(), button->layer().get());
    EXPECT_EQ(magnets.layerEqualityKey(), button->layerEqualityKey());
    EXPECT_TRUE(kesNear(magnets.anchorPointInRootParentSpaceInContext(context), {110, 70, 0}));
    EXPECT_EQ(magnets.transformToRootParentInContext(context), button->transformToRootParentInContext(doc.context));
    EXPECT_TRUE(magnets.magnetNavigatorsToSublayers().empty());
    EXPECT_EQ(magnets.magnetNavigatorToParentLayer(), std::static_pointer_cast<const KesMagnetLayerNavigator>(button->navigatorToParentLayer()));
    const KesMagnetLayerNavigatorPtr root = magnets.magnetNavigatorToParentLayer();
    EXPECT_EQ(root->navigatorToSublayer(button->layer().get())->layerEqualityKey(), button->layerEqualityKey());
    const KesMagnetLayerNavigatorPtr same = magnets.equivalentNavigatorWithNewRootObject(doc.model.get());
    EXPECT_EQ(same, std::static_pointer_cast<const KesMagnetLayerNavigator>(button));

    const KesGradientHandleNavigator &gradients = *button;
    const std::optional<cg::Rect> bounds = gradients.contentBoundsInContext(context);
    ASSERT_TRUE(bounds);
    EXPECT_DOUBLE_EQ(bounds->size.width, 50);
    const KesPoint2D there = gradients.rootParentPointForLayerPoint({5, 5}, context);
    EXPECT_DOUBLE_EQ(there.x, 115);
    EXPECT_DOUBLE_EQ(there.y, 75);
    const KesPoint2D back = gradients.layerPointForRootParentPoint(there, context);
    EXPECT_DOUBLE_EQ(back.x, 5);
    EXPECT_DOUBLE_EQ(back.y, 5);

    const KesLayerSpaceNavigating &pixels = *button;
    EXPECT_TRUE(kesNear(pixels.intersectionPointWithRayCastThroughRootParentSpacePoint({115, 75, 0}, context), {5, 5, 0}));

    // An evaluation context that is no navigator context was made for something else.
    KesTestContext plain;
    EXPECT_NE(failureOf([&] { magnets.transformToRootParentInContext(&plain); }).find("Sending wrong context to this navigator."), std::string::npos);
}
