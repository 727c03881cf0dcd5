#include "KesNavigatorFixtures.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

struct Scenes : ::testing::Test {
    KesModelPtr doc = model({scene("Home", {rect("Button")}), scene("Menu"), scene("Home 2")});
    KesModelNavigatorPtr root = KesModelNavigator::navigatorWithModel(doc);
};

} // namespace

TEST_F(Scenes, ConstructionAndIdentity)
{
    EXPECT_KES_ASSERTION(KesModelNavigator::navigatorWithModel(nullptr), "KesModelNavigator model shouldn't be nil");
    EXPECT_EQ(root->navigatedObject(), doc);
    EXPECT_EQ(root->navigatorToParentModel(), root);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(root->equivalentNavigatorWithNewParent(KesModelNavigator::navigatorWithModel(doc)), root);
    EXPECT_EQ(root->equivalentNavigatorWithNewRootObject(doc), root);
    const KesModelPtr newer = root->deleteScene(doc->scenes()[1]);
    const auto again = std::dynamic_pointer_cast<const KesModelNavigator>(root->equivalentNavigatorWithNewRootObject(newer));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->model(), newer);
    EXPECT_EQ(root->description(), QStringLiteral(">> MODEL"));
}

TEST_F(Scenes, LookupsAndNavigatorsToScenes)
{
    const KesScenePtr &menu = doc->scenes()[1];
    EXPECT_EQ(root->indexOfSceneWithName(QStringLiteral("Menu")), 1u);
    EXPECT_EQ(root->indexOfSceneWithName(QStringLiteral("menu")), KesModelNavigator::notFound) << "names compare exactly";
    EXPECT_EQ(root->indexOfSceneWithRedovovID(menu->redovovID()), 1u);
    EXPECT_EQ(root->indexOfScene(menu.get()), 1u);
    EXPECT_EQ(root->indexOfScene(menu->clone().get()), KesModelNavigator::notFound) << "the very object";
    EXPECT_EQ(root->navigatorToSceneWithRedovovID(menu->redovovID())->scene(), menu);
    EXPECT_EQ(root->navigatorToSceneWithRedovovID(scene("Menu")->redovovID()), nullptr);
    EXPECT_EQ(root->navigatorToEditedScene(), nullptr);
    EXPECT_EQ(root->navigatorsToScenes().size(), 3u);
    EXPECT_EQ(root->navigatorsToScenes()[2]->scene(), doc->scenes()[2]);
    EXPECT_EQ(root->navigatorToSceneWithIndex(0)->parent(), root);
    EXPECT_KES_ASSERTION(root->navigatorToSceneWithIndex(3), "Scene index is out of bounds");
    EXPECT_KES_ASSERTION(root->navigatorToSceneWithName(QStringLiteral("Gone")), "No scene with name 'Gone' is in this model");
    EXPECT_KES_ASSERTION(root->navigatorToScene(menu->clone().get()), "is in this model");
    EXPECT_KES_ASSERTION(KesSceneNavigator::navigatorWithScene(menu->clone(), root), "doesn't contain scene");
}

TEST_F(Scenes, SelectionShorthands)
{
    const KesScenePtr &home = doc->scenes()[0], &menu = doc->scenes()[1];
    // A layer selection that the shorthands reset.
    const KesSceneNavigatorPtr homeNavigator = root->navigatorToSceneWithIndex(0);
    const KesLayerPtr homeRoot = home->rootLayer();
    const KesModelPtr selectedLayer = modelOf(homeNavigator->replaceRootLayer(homeRoot->replacingSelectedSublayers(homeRoot->sublayers(), nullptr)));
    const KesModelNavigatorPtr withLayer = KesModelNavigator::navigatorWithModel(selectedLayer);
    const KesScenePtr home2 = selectedLayer->scenes()[0];
    const KesScenePtr menu2 = selectedLayer->scenes()[1];
    ASSERT_EQ(home2->rootLayer()->selectedSublayers().size(), 1u);

    const KesModelPtr edited = withLayer->editScene(home2);
    EXPECT_EQ(edited->selectedScenes(), (KesSceneArray{edited->scenes()[0]}));
    EXPECT_EQ(edited->editedScene(), edited->scenes()[0]);
    EXPECT_TRUE(edited->scenes()[0]->rootLayer()->selectedSublayers().empty()) << "the layer selection is reset";

    const KesModelPtr kept = withLayer->selectAndEditScene(home2, false);
    EXPECT_EQ(kept->editedScene(), kept->scenes()[0]);
    EXPECT_EQ(kept->scenes()[0]->rootLayer()->selectedSublayers().size(), 1u) << "kept when not asked to reset";

    const KesModelPtr stopped = KesModelNavigator::navigatorWithModel(edited)->stopEditingScene();
    EXPECT_EQ(stopped->editedScene(), nullptr);
    EXPECT_EQ(stopped->selectedScenes().size(), 1u);

    const KesModelPtr two = withLayer->selectScenes({home2, menu2});
    EXPECT_EQ(two->selectedScenes().size(), 2u);
    EXPECT_EQ(two->editedScene(), nullptr);
    const KesModelPtr one = withLayer->selectScenes({menu2});
    EXPECT_EQ(one->editedScene(), one->scenes()[1]);
    const KesModelPtr none = KesModelNavigator::navigatorWithModel(one)->selectScenes({});
    EXPECT_TRUE(none->selectedScenes().empty());
    EXPECT_EQ(none->editedScene(), nullptr);

    EXPECT_KES_ASSERTION(root->editScene(menu->clone()), "Cannot edit a scene that is not in this model");
    EXPECT_KES_ASSERTION(root->selectAndEditScene(menu->clone(), true), "Cannot select scene that is not in this model");
    EXPECT_KES_ASSERTION(root->selectScenes({home, menu->clone()}), "Cannot select scenes that are not in this model");
}

TEST_F(Scenes, AddingASceneNamesItFreelyAndEditsIt)
{
    const cg::Rect frame(cg::Point(400, 0), cg::Size(100, 200));
    struct Case {
        const char *proposed, *expected;
    };
    const KesModelPtr named = model({scene("Scene 1"), scene("Scene 2")});
    for (const Case &c : {Case{"Scene 1", "Scene 3"}, Case{"a:b", "ab"}, Case{"Fresh", "Fresh"}}) {
        const KesModelPtr added = KesModelNavigator::navigatorWithModel(named)->addSceneWithProposedName(QString::fromUtf8(c.proposed), frame);
        ASSERT_EQ(added->scenes().size(), 3u);
        const KesScenePtr &scene = added->scenes().back();
        EXPECT_EQ(scene->name(), QString::fromUtf8(c.expected)) << c.proposed;
        EXPECT_EQ(added->editedScene(), scene);
        EXPECT_EQ(added->selectedScenes(), (KesSceneArray{scene}));
        EXPECT_EQ(scene->frameWithoutContext(), frame);
        EXPECT_TRUE(scene->rootLayer()->sublayers().empty());
    }
}

TEST_F(Scenes, RearrangingDeletingAndTheHomeScene)
{
    const KesScenePtr &home = doc->scenes()[0], &menu = doc->scenes()[1], &third = doc->scenes()[2];
    const KesModelPtr rearranged = root->rearrangeScenes({third, home, menu});
    EXPECT_EQ(rearranged->scenes(), (KesSceneArray{third, home, menu}));
    EXPECT_KES_ASSERTION(root->rearrangeScenes({third, home}),
                         "When rearranging scenes, no scenes must be added or removed, only order can be changed.");
    EXPECT_KES_ASSERTION(root->rearrangeScenes({third, home, scene("Extra")}),
                         "When rearranging scenes, no scenes must be added or removed, only order can be changed.");

    EXPECT_EQ(root->makeHomeScene(menu)->scenes(), (KesSceneArray{menu, home, third}));
    EXPECT_EQ(root->makeHomeScene(home), doc) << "already first: the same model";

    EXPECT_EQ(root->deleteScenes({home, menu, third})->scenes(), (KesSceneArray{home})) << "all of them: the first stays";
    EXPECT_EQ(root->deleteScenes({menu})->scenes(), (KesSceneArray{home, third}));
    const KesModelPtr selected = root->selectScenes({home});
    const KesModelPtr withoutHome = KesModelNavigator::navigatorWithModel(selected)->deleteSelectedScenes();
    ASSERT_EQ(withoutHome->scenes().size(), 2u);
    EXPECT_EQ(withoutHome->scenes()[0]->name(), QStringLiteral("Menu")) << "the next scene becomes the home scene";
    EXPECT_TRUE(withoutHome->selectedScenes().empty());
    EXPECT_EQ(withoutHome->editedScene(), nullptr);

    const KesModelPtr single = model({scene("Only")});
    EXPECT_EQ(KesModelNavigator::navigatorWithModel(single)->deleteScene(single->scenes()[0]), single);
}
