/*
 * Covers resizing, scaling, turning, anchor moves, scrolling and the preparation of layers for 3D
 * groups. The edits go through a navigator and return a new root, from which the tests read sizes
 * and positions again. Some calls act on the navigator's own layer and others on its selected
 * sublayers, so the helper here builds a model with the wanted selection first. Requests that
 * cannot be met either clamp, return the same model or fail with a message, and the tests pin down
 * which of these happens.
 */
#include "KesNavigatorFixtures.h"

#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryScrollRect.h"
#include "platform/core/KesAssert.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// Selecting produces a new model, so the navigator returned is a second one, made on that model.
// The names are looked up in the model passed in, and the parent must be in the scene "Home".
KesLayerNavigatorPtr selectingIn(const KesModelPtr &model, const char *parent, std::initializer_list<const char *> selected)
{
    KesLayerArray layers;
    for (const char *name : selected) layers.push_back(layerNamed(model, name));
    return navigatorTo(modelOf(navigatorTo(model, "Home", parent)->selectSublayers(layers)), "Home", parent);
}

// A scroll area of 100 × 100 that pages horizontally over the given number of pages.
KesLayerPtr pagingScrollArea(long pageCount)
{
    using Layout = KesAxisSizableLayout_AnchoredLeading;
    // Wraps plain numbers as KesNumber values, the form in which the layouts and the scroll
    // geometry take them.
    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    const KesAxisScrollPtr pages = KesAxisScrollWithPaging::scrollWithHorizontalPageCount(pageCount, n(1));
    const auto geometry =
        std::make_shared<KesGeometryScrollRect>(Layout::layoutForX(n(0), n(100)), Layout::layoutForY(n(0), n(100)), n(0), n(0), n(0), n(0), n(1), pages, nullptr);
    // The geometry is swapped in after the layer is made, and the name "Pages" is what the
    // scrolling test looks the layer up by.
    return KesLayer::layerForKind(KesLayerKind_Scroll, QStringLiteral("Pages"))->replacingGeometry(geometry);
}

} // namespace

TEST(LayerNavigatorGeometry, AUniformSelectionFollowsItsLeadingSide)
{
    KesTestSceneContext context;
    // A turned layer makes the selection resize uniformly; its bounds are 100 × 50.
    const KesModelPtr model = KesModel::modelWithScenes(
        {scene("Home", {group("Holder", {layer(KesLayerKind_Rectangle, "Turned", {{"left", 100}, {"top", 100}, {"width", 100}, {"height", 50}, {"rotationZ", 180}})})})},
        {});
    // A half turn leaves the bounds at 100 by 50, so the turned layer has easy numbers and still
    // counts as turned.
    const KesLayerNavigatorPtr holder = selectingIn(model, "Holder", {"Turned"});
    const cg::Rect before = holder->layer()->selectedSublayerBoundsInContext(context, 1);
    ASSERT_NEAR(before.size.width, 100, 1e-6);
    ASSERT_NEAR(before.size.height, 50, 1e-6);
    const struct {
        // The anchor decides which side leads. With x at 0 or 1 and y in the middle the width
        // leads: 200 / 100 doubles both sides to 200 by 100. With y at 1 and x in the middle the
        // height leads: 10 / 50 shrinks them to 20 by 10.
        KesScale2D anchor;
        double width, height;
    } cases[] = {{{1, 0.5}, 200, 100}, {{0, 0.5}, 200, 100}, {{0.5, 1}, 20, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        // Each case starts from the same unresized holder, so the factors do not build up from one
        // case to the next.
        const KesModelPtr resized = modelOf(holder->adjustSizeOfSelection({200, 10}, c.anchor, context, 1));
        const cg::Rect after = navigatorTo(resized, "Home", "Holder")->layer()->selectedSublayerBoundsInContext(context, 1);
        EXPECT_NEAR(after.size.width, c.width, 1e-6);
        EXPECT_NEAR(after.size.height, c.height, 1e-6);
    }
    // A flat selection resizes freely, and a block without width keeps none.
    const KesModelPtr two = KesModel::modelWithScenes({scene("Home", {group("Holder", {rect("A", 0, 0, 100, 50), rect("B", 100, 0, 100, 50)})})}, {});
    // Together A and B measure 200 by 50, so the factors are 2 across and 0.2 down. B starts at
    // 100 with a width of 100 and a height of 50, and ends at 200 with 200 and 10.
    const KesModelPtr wide = modelOf(selectingIn(two, "Holder", {"A", "B"})->adjustSizeOfSelection({400, 10}, {0, 0}, context, 1));
    EXPECT_NEAR(layerNamed(wide, "B")->positionInContext(context).x, 200, 1e-6);
    EXPECT_NEAR(layerNamed(wide, "B")->sizeInContext(context).width, 200, 1e-6);
    EXPECT_NEAR(layerNamed(wide, "B")->sizeInContext(context).height, 10, 1e-6);
    // Nothing selected: the same model.
    EXPECT_EQ(modelOf(navigatorTo(two, "Home", "Holder")->adjustSizeOfSelection({5, 5}, {0, 0}, context, 1)).get(), two.get());

    // A turn about the x axis tips the layer out of the plane. That is refused with a failure,
    // unlike the turn about z above, which only makes the resize uniform.
    const KesModelPtr tilted = KesModel::modelWithScenes(
        {scene("Home", {group("Holder", {layer(KesLayerKind_Rectangle, "Tilted", {{"width", 50}, {"height", 50}, {"rotationX", 40}})})})}, {});
    EXPECT_NE(failureOf([&] { selectingIn(tilted, "Holder", {"Tilted"})->adjustSizeOfSelection({80, 80}, {0, 0}, context, 1); }).find("Don\u2019t resize 3D content"),
              std::string::npos);
}

TEST(LayerNavigatorGeometry, SizeScaleAndRotation)
{
    KesTestSceneContext context;
    const KesModelPtr model = KesModel::modelWithScenes({scene("Home", {group("Holder", {rect("Spun", 10, 0, 200, 100)})})}, {});
    // Sets the size of the navigator's own layer directly, with no selection involved.
    const KesModelPtr sized = modelOf(navigatorTo(model, "Home", "Spun")->adjustSize({60, 40}, {0, 0}, context, 1));
    EXPECT_NEAR(layerNamed(sized, "Spun")->sizeInContext(context).width, 60, 1e-6);
    // The expected text is the checked expression itself, so renaming that parameter in the
    // navigator breaks this test.
    EXPECT_NE(failureOf([&] { navigatorTo(model, "Home", "Spun")->adjustSize({NAN, 40}, {0, 0}, context, 1); }).find("KesIsReal(newSize.width)"),
              std::string::npos);

    // The smaller factor wins: 100 / 200 is 0.5 across and 100 / 100 is 1 down, so the layer is
    // scaled by 0.5 to fit inside.
    const KesModelPtr fitted = modelOf(navigatorTo(model, "Home", "Spun")->adjustScaleToFitSize({100, 100}, {0, 0}, context, 1));
    EXPECT_NEAR(layerNamed(fitted, "Spun")->scaleInContext(context).x, 0.5, 1e-9);

    // A quarter turn about the origin carries (10, 0) to (0, 10) and adds 90 to the turn.
    const KesModelPtr turned = modelOf(selectingIn(model, "Holder", {"Spun"})->rotateSelectionBy(90, {0, 0}, context));
    const KesLayerPtr spun = layerNamed(turned, "Spun");
    EXPECT_NEAR(spun->positionInContext(context).x, 0, 1e-9);
    EXPECT_NEAR(spun->positionInContext(context).y, 10, 1e-9);
    EXPECT_NEAR(spun->rotationInContext(context).z, 90, 1e-9);
    EXPECT_NEAR(layerNamed(modelOf(navigatorTo(model, "Home", "Spun")->adjustRotationZ(30, context)), "Spun")->rotationInContext(context).z, 30, 1e-9);
}

TEST(LayerNavigatorGeometry, AnchorsMoveTheContentNotThePosition)
{
    KesTestSceneContext context;
    const KesModelPtr model = KesModel::modelWithScenes(
        {scene("Home", {group("Holder", {rect("Inner", 30, 0)}), layer(KesLayerKind_Rectangle, "Wide", {{"left", 0}, {"top", 0}, {"width", 200}, {"height", 100}, {"anchorX", 0.5}})})},
        {});
    // For a group, the anchor moves by shifting the content the other way: 10 to the right takes
    // Inner from 30 to 20.
    const KesModelPtr group = modelOf(navigatorTo(model, "Home", "Holder")->moveUniversalAnchorBy({10, 0, 0}, context, 1));
    EXPECT_NEAR(layerNamed(group, "Inner")->positionInContext(context).x, 20, 1e-9);
    const KesModelPtr wide = modelOf(navigatorTo(model, "Home", "Wide")->moveUniversalAnchorBy({10, 0, 0}, context, 1));
    // A rectangle stores its anchor as a fraction of its size. Moving by 10 on a width of 200 adds
    // 0.05 to the 0.5 it had.
    EXPECT_NEAR(layerNamed(wide, "Wide")->anchorInContext(context).x, 0.55, 1e-9);
    EXPECT_NEAR(layerNamed(wide, "Wide")->positionInContext(context).x, layerNamed(model, "Wide")->positionInContext(context).x, 1e-9);

    // Keeping the position: the layer stays where it was on the canvas.
    const KesLayerNavigatorPtr before = navigatorTo(model, "Home", "Wide");
    const KesModelPtr kept = modelOf(before->setUniversalAnchorWhileKeepingPositionTo({1, 1}, context, 1));
    const KesLayerNavigatorPtr after = navigatorTo(kept, "Home", "Wide");
    EXPECT_NEAR(after->layer()->anchorInContext(context).x, 1, 1e-9);
    // Two opposite corners are compared in the space around the root, which shows that the drawn
    // shape neither shifted nor changed size.
    for (const KesPoint2D corner : {KesPoint2D{0, 0}, KesPoint2D{200, 100}}) {
        const KesPoint2D was = before->rootParentPointForLayerPoint(corner, &context);
        const KesPoint2D is = after->rootParentPointForLayerPoint(corner, &context);
        EXPECT_NEAR(was.x, is.x, 1e-9);
        EXPECT_NEAR(was.y, is.y, 1e-9);
    }
    // The position has to make up for the anchor: going from 0.5 to 1 on a width of 200 moves it
    // by 100.
    EXPECT_NEAR(after->layer()->positionInContext(context).x - before->layer()->positionInContext(context).x, 100, 1e-9);

    // Only the fact of a failure is checked here, not its message: "no failure" is the text that
    // would mean the call went through.
    EXPECT_NE(failureOf([&] { navigatorTo(model, "Home", "Wide")->moveVanishingPointBy({1, 1, 0}, context); }), "no failure");
}

TEST(LayerNavigatorGeometry, ScrollingStaysInsideTheContent)
{
    KesTestSceneContext context;
    const KesModelPtr model = KesModel::modelWithScenes(
        {scene("Home", {layer(KesLayerKind_Scroll, "Long", {{"width", 100}, {"height", 100}, {"scrollHeight", 300}}),
                        layer(KesLayerKind_Scroll, "Short", {{"width", 100}, {"height", 100}, {"scrollHeight", 50}}), pagingScrollArea(5)})},
        {});
    // Applies the offset to the original model each time, so the calls below do not add up.
    const auto offsetAfter = [&](const char *name, KesVector2D by) {
        return layerNamed(modelOf(navigatorTo(model, "Home", name)->adjustScrollOffsetBy(by, context)), name)->scrollOffsetInContext(context);
    };
    EXPECT_DOUBLE_EQ(offsetAfter("Long", {0, 150}).y, 150);
    // The furthest offset is the content height less the frame height, 300 - 100 = 200, and below
    // zero there is nothing either.
    EXPECT_DOUBLE_EQ(offsetAfter("Long", {0, 900}).y, 200);
    EXPECT_DOUBLE_EQ(offsetAfter("Long", {0, -40}).y, 0);
    // Content smaller than the frame has nowhere to scroll to.
    EXPECT_DOUBLE_EQ(offsetAfter("Short", {0, 30}).y, 0);

    // The offset is given in canvas units but the result is read as a page number, since this area
    // scrolls by pages.
    const auto pageAfter = [&](double by) {
        const KesLayerPtr pages = layerNamed(modelOf(navigatorTo(model, "Home", "Pages")->adjustScrollOffsetBy({by, 0}, context)), "Pages");
        return kes_cast<KesNumber>(pages->valueForAttribute(QStringLiteral("scrollPageX"), context))->doubleValue();
    };
    // With pages 100 wide, 250 is two and a half pages on and lands on page 4, while 240 is 2.4
    // pages on and lands on page 3. That fits counting from 1 and rounding to the nearest page.
    EXPECT_DOUBLE_EQ(pageAfter(250), 4);
    EXPECT_DOUBLE_EQ(pageAfter(240), 3);
    // The parent is the scene's root layer, which is not a scroll area, so the call has to fail.
    EXPECT_NE(failureOf([&] { navigatorTo(model, "Home", "Pages")->navigatorToParentLayer()->adjustScrollOffsetBy({1, 1}, context); }), "no failure");
}

TEST(LayerNavigatorGeometry, LayersForThreeDimensionalGroups)
{
    KesTestSceneContext context;
    const KesLayerPtr masked = rect("Mask")->replacingIsMask(true);
    const KesModelPtr model = KesModel::modelWithScenes({scene("Home", {layer(KesLayerKind_Rectangle, "Plate", {{"width", 100}, {"height", 100}}, {masked}), rect("Other")})}, {});
    const KesLayerNavigatorPtr root = navigatorTo(model, "Home", "Plate")->navigatorToParentLayer();
    EXPECT_FALSE(root->layerByMakingSuitableFor3DGroups(masked, context)->isMask());
    // Nothing is selected yet, so the model comes back as the same object.
    EXPECT_EQ(modelOf(root->makeSublayersOfSelectedLayersSuitableFor3DGroupsInContext(context)).get(), model.get());
    const KesModelPtr prepared = modelOf(root->selectSublayers({layerNamed(model, "Plate")}));
    // The change applies to the layers inside the selected ones: Plate is selected, and its
    // sublayer Mask is what stops being a mask. Plate itself has to remain selected afterwards.
    const KesModelPtr made = modelOf(navigatorTo(prepared, "Home", "Plate")->navigatorToParentLayer()->makeSublayersOfSelectedLayersSuitableFor3DGroupsInContext(context));
    EXPECT_FALSE(layerNamed(made, "Mask")->isMask());
    EXPECT_EQ(navigatorTo(made, "Home", "Plate")->navigatorToParentLayer()->layer()->selectedSublayers().size(), 1u);
}
