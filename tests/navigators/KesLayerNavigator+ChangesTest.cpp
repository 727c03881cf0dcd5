/*
 * Exercises the navigator's edits of position, attribute values, visibility, locking, keyframes
 * and names. The tests build a small model, run an edit through a navigator and read the outcome
 * from the model that comes back, while the starting model serves as the reference. Edits without
 * effect must return the identical model pointer. A navigator stays tied to the model it was made
 * from, so follow-up edits first need a new one from the latest result.
 */
#include "KesNavigatorFixtures.h"
#include "KesTestInteractionEvents.h"

#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// Reads the position relative to the parent layer, as the move test shows: a layer inside a moved
// group still reports its old value.
KesPoint3D positionOf(const KesModelPtr &model, const char *name)
{
    KesTestSceneContext context;
    return layerNamed(model, name)->positionInContext(context);
}

} // namespace

TEST(LayerNavigatorChanges, MovesStayOnTheCanvasButNotInDepth)
{
    KesTestSceneContext context;
    const KesModelPtr model =
        KesModel::modelWithScenes({scene("Home", {rect("Edge", 9990, 0), group("Holder", {rect("Deep", 10, 10)}, {{"left", 0}, {"top", 0}})})}, {});
    // The edits below act on the sublayers of the navigator's layer, so the test goes to Edge and
    // then up one step to reach the scene's root layer.
    const KesLayerNavigatorPtr root = navigatorTo(model, "Home", "Edge")->navigatorToParentLayer();

    const KesModelPtr moved = modelOf(root->moveSublayersByOffset({50, -20, 500}, context));
    // 9990 + 50 would be 10040, which is held at the canvas limit of 10000. The other two parts of
    // the offset arrive whole.
    EXPECT_DOUBLE_EQ(positionOf(moved, "Edge").x, 10000);
    EXPECT_DOUBLE_EQ(positionOf(moved, "Edge").y, -20);
    EXPECT_DOUBLE_EQ(positionOf(moved, "Edge").z, 500);
    // Only the direct sublayers move; the layers inside them move with them.
    EXPECT_DOUBLE_EQ(positionOf(moved, "Deep").x, 10);
    EXPECT_DOUBLE_EQ(positionOf(moved, "Holder").x, 50);

    const KesLayerNavigatorPtr again = navigatorTo(moved, "Home", "Edge")->navigatorToParentLayer();
    // The excess of the earlier move is not remembered: the way back starts at 10000, not 10040,
    // and so ends at 9950 instead of 9990.
    EXPECT_DOUBLE_EQ(positionOf(modelOf(again->moveSublayersByOffset({-50, 0, 0}, context)), "Edge").x, 9950);
    // The limit holds on the other side too: 9990 - 30000 is -20010, which becomes -10000.
    EXPECT_DOUBLE_EQ(positionOf(modelOf(root->moveSublayersByOffset({-30000, 0, 0}, context)), "Edge").x, -10000);

    // Nothing selected: nothing moves.
    EXPECT_EQ(modelOf(root->moveSelectedSublayersByOffset({5, 5, 0}, context)).get(), model.get());
    const KesModelPtr selected = modelOf(root->selectSublayers({layerNamed(model, "Holder")}));
    // The selection lives in the new model, so moving through the old root navigator would still
    // find nothing selected.
    const KesModelPtr some = modelOf(navigatorTo(selected, "Home", "Holder")->navigatorToParentLayer()->moveSelectedSublayersByOffset({5, 5, 0}, context));
    // Holder goes from 0 to 5, while Edge, which is not selected, keeps its 9990.
    EXPECT_DOUBLE_EQ(positionOf(some, "Holder").x, 5);
    EXPECT_DOUBLE_EQ(positionOf(some, "Edge").x, 9990);
}

TEST(LayerNavigatorChanges, ValuesAreRoutedAsTheyAreRead)
{
    KesTestSceneContext context;
    const KesModelPtr model = KesModel::modelWithScenes({scene("Home", {group("Holder", {rect("Content", 0, 0, 100, 50)}), rect("Plain")})}, {});
    const KesLayerNavigatorPtr root = navigatorTo(model, "Home", "Plain")->navigatorToParentLayer();
    const KesModelPtr both = modelOf(root->selectSublayers({layerNamed(model, "Holder"), layerNamed(model, "Plain")}));
    const KesLayerNavigatorPtr selectedRoot = navigatorTo(both, "Home", "Plain")->navigatorToParentLayer();

    const KesModelPtr wide = modelOf(selectedRoot->adjustAttributeOfSelectedSublayersToValue(QStringLiteral("width"), KesNumber::numberWithValue(200), context));
    // The group is resized with its content; the rectangle gets a layout width.
    const KesLayerNavigatorPtr holder = navigatorTo(wide, "Home", "Holder");
    EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(holder->valueForAttribute(QStringLiteral("width"), context))->doubleValue(), 200);
    // Only the width was asked for, so the group stretches along one axis: 100 by 50 becomes 200
    // by 50, without keeping its proportions.
    EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(holder->valueForAttribute(QStringLiteral("height"), context))->doubleValue(), 50);
    EXPECT_DOUBLE_EQ(layerNamed(wide, "Content")->sizeInContext(context).width, 200);
    EXPECT_DOUBLE_EQ(layerNamed(wide, "Plain")->sizeInContext(context).width, 200);

    // An opacity of 1.5 is out of range and is stored as 1 instead of being refused.
    const KesModelPtr faint = modelOf(selectedRoot->adjustAttributeOfSelectedSublayersToValue(QStringLiteral("opacity"), KesNumber::numberWithValue(1.5), context));
    EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(layerNamed(faint, "Plain")->opacity())->doubleValue(), 1);

    // The number must be a KesNumber. The platform's own number class is rejected with a failure
    // even though it holds a usable value.
    EXPECT_NE(failureOf([&] { selectedRoot->adjustAttributeOfSelectedSublayersToValue(QStringLiteral("left"), ns::Number::numberWithDouble(3), context); })
                  .find("Object must be of class"),
              std::string::npos);

    // Works on the navigator's own layer, so no selection is needed, unlike the calls above that
    // adjust the selected sublayers.
    const KesModelPtr hooked = modelOf(navigatorTo(model, "Home", "Plain")->adjustHookAttributeToValue(QStringLiteral("opacity"), KesNumber::numberWithValue(0.25), context));
    EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(layerNamed(hooked, "Plain")->opacity())->doubleValue(), 0.25);
}

TEST(LayerNavigatorChanges, ShowingLockingAndKeyframes)
{
    KesTestSceneContext context;
    const KesModelPtr model = KesModel::modelWithScenes({scene("Home", {rect("Plain")})}, {});
    const KesLayerNavigatorPtr plain = navigatorTo(model, "Home", "Plain");
    // The rectangle starts out visible and unlocked. Setting the state it already has gives back
    // the same model, while the opposite values below do change the layer.
    EXPECT_EQ(modelOf(plain->changeIsVisible(true, context)).get(), model.get());
    EXPECT_EQ(modelOf(plain->changeIsLocked(false, context)).get(), model.get());
    EXPECT_FALSE(layerNamed(modelOf(plain->changeIsVisible(false, context)), "Plain")->isVisible());
    EXPECT_TRUE(layerNamed(modelOf(plain->changeIsLocked(true, context)), "Plain")->isLocked());

    // The two failures differ in cause: isVisible is not an animated attribute at all, whereas
    // opacity is one but holds a plain value here instead of a keyframed one.
    EXPECT_NE(failureOf([&] { plain->toggleKeyframeForAttribute(QStringLiteral("isVisible"), context); }).find("Can only toggle keyframes for animated attributes"),
              std::string::npos);
    EXPECT_NE(failureOf([&] { plain->toggleKeyframeForAttribute(QStringLiteral("opacity"), context); }).find("Can only toggle keyframes for KesValueProvider_Keyframed"),
              std::string::npos);
}

TEST(LayerNavigatorChanges, RenamingInOneSceneOrInAllConnectedOnes)
{
    const KesModelPtr model = KesModel::modelWithScenes(
        {scene("Home", {layer(KesLayerKind_Text, "Text 1"), layer(KesLayerKind_Text, "Caption"), rect("Button")}), scene("Other", {rect("Taken")})}, {});
    const KesLayerNavigatorPtr caption = navigatorTo(model, "Home", "Caption");
    // Reads the renamed layer by its index, 1, since its name is what changes. The way to the root
    // goes through Button, which none of these renames touch.
    const auto renamed = [](const KesObjectPtr &root) { return navigatorTo(modelOf(root), "Home", "Button")->navigatorToParentLayer()->layer()->sublayers()[1]->name(); };
    // An empty name asks for a default one. The layer is a text and "Text 1" is taken in the
    // scene, so it becomes "Text 2".
    EXPECT_EQ(renamed(caption->renameTo(QString(), false)), QStringLiteral("Text 2"));
    EXPECT_EQ(renamed(caption->renameTo(QStringLiteral("Button"), false)), QStringLiteral("Button 2"));
    // Another scene's names do not count for an existing layer.
    EXPECT_EQ(renamed(caption->renameTo(QStringLiteral("Taken"), false)), QStringLiteral("Taken"));
    // Its own current name does not count as taken, so this gives neither "Caption 2" nor a new
    // model.
    EXPECT_EQ(modelOf(caption->renameTo(QStringLiteral("Caption"), false)).get(), model.get());

    // Three scenes joined by magic moves: one free name for all three.
    const auto magicMove = [](const char *from, const char *to) { return kes_test::magicMoveEvent(QString::fromUtf8(from), QString::fromUtf8(to)); };
    // The events join One to Two and Two to Three. Apart has a layer called Card as well, but no
    // event leads to it.
    const KesModelPtr linked = KesModel::modelWithScenes({scene("One", {rect("Card")}), scene("Two", {rect("Card"), rect("Badge")}),
                                                          scene("Three", {rect("Card")}), scene("Apart", {rect("Card")})},
                                                         {magicMove("One", "Two"), magicMove("Two", "Three")});
    // Three is reached only by way of Two, so the links are followed onwards. Badge is taken in
    // Two alone, yet all three scenes must get "Badge 2" so that the layers still match by name.
    const KesModelPtr everywhere = modelOf(navigatorTo(linked, "One", "Card")->renameTo(QStringLiteral("Badge"), true));
    for (const char *sceneName : {"One", "Two", "Three"}) {
        SCOPED_TRACE(sceneName);
        EXPECT_TRUE(everywhere->sceneWithName(QString::fromUtf8(sceneName))->layerWithName(QStringLiteral("Badge 2")));
        EXPECT_FALSE(everywhere->sceneWithName(QString::fromUtf8(sceneName))->layerWithName(QStringLiteral("Card")));
    }
    EXPECT_TRUE(everywhere->sceneWithName(QStringLiteral("Apart"))->layerWithName(QStringLiteral("Card")));

    // Without the connected scenes only the names in One matter. Badge is free there and is used
    // as it stands, and Two keeps its Card.
    const KesModelPtr once = modelOf(navigatorTo(linked, "One", "Card")->renameTo(QStringLiteral("Badge"), false));
    EXPECT_TRUE(once->sceneWithName(QStringLiteral("One"))->layerWithName(QStringLiteral("Badge")));
    EXPECT_TRUE(once->sceneWithName(QStringLiteral("Two"))->layerWithName(QStringLiteral("Card")));
}
