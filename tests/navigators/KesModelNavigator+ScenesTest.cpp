/*
 * Checks the operations of a model navigator on whole scenes: moving them, adjusting attributes,
 * switching perspective, and setting or removing fills. Operations on selected scenes read the
 * selection from the model, so a test first calls selectScenes and then works through a new
 * navigator on the result. Frames are compared with exact numbers, and untouched scenes or layers
 * by pointer, which shows that they were not rebuilt.
 */
#include "KesNavigatorFixtures.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

using kes_test_document::numberOf;

using namespace kes_navigators;

namespace {

// The three scenes have different origins and sizes, so a mixed-up scene or a changed size shows
// in the frames. The context is left as constructed, and the navigator accepts it for these
// models.
struct Places : ::testing::Test {
    KesModelPtr doc = model({scene("A", {rect("Button")}, cg::Rect(cg::Point(100, 50), cg::Size(320, 480))),
                             scene("B", {}, cg::Rect(cg::Point(500, 80), cg::Size(100, 100))), scene("C", {}, cg::Rect(cg::Point(0, 900), cg::Size(10, 10)))});
    KesModelNavigatorPtr root = KesModelNavigator::navigatorWithModel(doc);
    KesTestSceneContext context;
};

} // namespace

TEST_F(Places, ScenesMovedToAnOriginShiftTogetherAndKeepTheirSizes)
{
    // The target is for the upper left corner of the given scenes together, here (100, 50).
    // Reaching (400, 0) takes an offset of (300, -50), which carries B from (500, 80) to (800,
    // 30).
    const KesModelPtr moved = root->movingScenes({doc->scenes()[0], doc->scenes()[1]}, KesPoint2D{400, 0}, context);
    EXPECT_EQ(moved->scenes()[0]->frameWithoutContext(), cg::Rect(cg::Point(400, 0), cg::Size(320, 480)));
    EXPECT_EQ(moved->scenes()[1]->frameWithoutContext(), cg::Rect(cg::Point(800, 30), cg::Size(100, 100)));
    EXPECT_EQ(moved->scenes()[2], doc->scenes()[2]) << "a scene not given stays";
}

TEST_F(Places, SelectedScenesMoveByTheOffset)
{
    const KesModelPtr selected = root->selectScenes({doc->scenes()[1], doc->scenes()[2]});
    // The offset (-5, 10) takes C from x 0 to -5: scenes may lie at negative coordinates and are
    // not held at the edge.
    const KesModelPtr moved = KesModelNavigator::navigatorWithModel(selected)->moveSelectedScenesByOffset(KesVector2D{-5, 10}, context);
    EXPECT_EQ(moved->scenes()[0], selected->scenes()[0]);
    EXPECT_EQ(moved->scenes()[1]->frameWithoutContext(), cg::Rect(cg::Point(495, 90), cg::Size(100, 100)));
    EXPECT_EQ(moved->scenes()[2]->frameWithoutContext(), cg::Rect(cg::Point(-5, 910), cg::Size(10, 10)));
}

TEST_F(Places, AContextOfAnotherModelIsRefused)
{
    KesTestSceneContext other;
    const KesScenePtr stranger = scene("Stranger");
    // Naming a scene that doc does not hold is what marks this context as one of another model.
    other.scenes.insert(stranger.get());
    EXPECT_KES_ASSERTION(root->moveSelectedScenesByOffset(KesVector2D{1, 1}, other), "Sending wrong context to this navigator.");
    // The context is checked even when there is no scene to move.
    EXPECT_KES_ASSERTION(root->movingScenes({}, KesPoint2D{0, 0}, other), "Sending wrong context to this navigator.");
}

TEST_F(Places, AnAttributeTheSceneLacksGoesToItsRootLayer)
{
    const KesModelPtr selected = root->selectScenes({doc->scenes()[0]});
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(selected);
    // The scene has this attribute itself, so it takes the value and its root layer stays the same
    // instance.
    const KesModelPtr own = navigator->adjustAttribute(QStringLiteral("canBeUsedAsSymbol"), ns::Number::numberWithBool(false), context);
    EXPECT_FALSE(own->scenes()[0]->canBeUsedAsSymbol());
    EXPECT_EQ(own->scenes()[0]->rootLayer(), selected->scenes()[0]->rootLayer());
    // This local model hides the fixture's navigator of the same name for the rest of the test.
    // Opacity is not an attribute of the scene, so the value lands on its root layer.
    const KesModelPtr root = navigator->adjustAttribute(QStringLiteral("opacity"), KesNumber::numberWithValue(0.25), context);
    // Both adjustments start from the same navigator, so the false set in the model before does
    // not appear here.
    EXPECT_TRUE(root->scenes()[0]->canBeUsedAsSymbol());
    EXPECT_DOUBLE_EQ(numberOf(root->scenes()[0]->rootLayer(), "opacity"), 0.25);
    EXPECT_EQ(root->scenes()[1], selected->scenes()[1]) << "only selected scenes";
}

TEST_F(Places, PerspectiveIsSwitchedOnlyWhereItDiffers)
{
    // New scenes start with a perspective: switched off everywhere first.
    const KesModelPtr all = root->selectScenes(doc->scenes());
    const KesModelPtr flat = KesModelNavigator::navigatorWithModel(all)->togglePerspectiveOfSelectedScenesTo(false);
    for (const KesScenePtr &scene : flat->scenes()) EXPECT_FALSE(scene->rootLayer()->hasPerspective());
    // The scenes are taken from flat, since the selection is made in that model.
    const KesModelPtr two = KesModelNavigator::navigatorWithModel(flat)->selectScenes({flat->scenes()[0], flat->scenes()[1]});
    const KesModelPtr on = KesModelNavigator::navigatorWithModel(two)->togglePerspectiveOfSelectedScenesTo(true);
    EXPECT_TRUE(on->scenes()[0]->rootLayer()->hasPerspective());
    EXPECT_TRUE(on->scenes()[1]->rootLayer()->hasPerspective());
    EXPECT_FALSE(on->scenes()[2]->rootLayer()->hasPerspective()) << "not selected";
    const KesModelPtr again = KesModelNavigator::navigatorWithModel(on)->togglePerspectiveOfSelectedScenesTo(true);
    // The same root layer instance comes back: switching on what is already on must not replace
    // the perspective and lose its values.
    EXPECT_EQ(again->scenes()[0]->rootLayer(), on->scenes()[0]->rootLayer()) << "an existing perspective stays";
}

TEST_F(Places, FillsGoToTheirLayers)
{
    const KesModelPtr selected = root->selectScenes({doc->scenes()[0], doc->scenes()[1]});
    const KesFillPtr fill = KesFill::defaultFill();
    // One fill for several scenes is duplicated for each, so the scenes do not end up sharing one
    // instance.
    const KesModelPtr filled = KesModelNavigator::navigatorWithModel(selected)->applyFillOnSelectedScenes(fill);
    const KesFillPtr first = filled->scenes()[0]->rootLayer()->fill(), second = filled->scenes()[1]->rootLayer()->fill();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, fill) << "a duplicate";
    EXPECT_NE(first, second) << "each scene its own";
    EXPECT_EQ(filled->scenes()[2]->rootLayer()->fill(), doc->scenes()[2]->rootLayer()->fill());

    const KesLayerPtr button = layerNamed(doc, "Button");
    // Here fills and layers are paired by index, and the layer gets the given instance itself, not
    // a duplicate.
    const KesModelPtr onButton = root->applyFills({fill}, {button});
    EXPECT_EQ(layerNamed(onButton, "Button")->fill(), fill);
    // The pairing needs equal counts; two fills for one layer assert instead of dropping the
    // second.
    EXPECT_KES_ASSERTION(root->applyFills({fill, fill}, {button}), "Changed fills (2) for different count of layers (1)");

    // The layer is looked up again in onButton, because the button from doc is the one without the
    // new fill.
    const KesModelPtr removed = KesModelNavigator::navigatorWithModel(onButton)->removeFillsFromLayers({layerNamed(onButton, "Button")});
    // Fills cannot be without a paint: the removed one keeps its record and stops showing.
    const KesFillPtr kept = layerNamed(removed, "Button")->fill();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(kept->paint(), fill->paint());
    // The paint is still stored, but the visible kind reports none, so code that asks what is
    // drawn has to use the latter.
    EXPECT_EQ(layerNamed(removed, "Button")->fill()->visiblePaintKind(), KesPaintKind_None);
}
