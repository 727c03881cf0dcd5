/*
 * Checks the navigator that wraps a whole model: finding scenes, selecting and editing them,
 * adding, reordering and deleting them, and finding the layer under a canvas point. Operations
 * that change something return a new model and leave the one they were called on as it was, so the
 * tests wrap each result in a new navigator before going on. Where there is nothing to change, the
 * same model object comes back, which the tests check by pointer. Scenes passed in must be objects
 * of the model being asked; clones and outsiders raise assertions.
 */
#include "KesNavigatorFixtures.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

struct Scenes : ::testing::Test {
    // Declared before root because members are initialised in this order and root is built from
    // doc.
    KesModelPtr doc = model({scene("Home", {rect("Button")}), scene("Menu"), scene("Home 2")});
    KesModelNavigatorPtr root = KesModelNavigator::navigatorWithModel(doc);
};

} // namespace

TEST_F(Scenes, ConstructionAndIdentity)
{
    EXPECT_KES_ASSERTION(KesModelNavigator::navigatorWithModel(nullptr), "KesModelNavigator model shouldn't be nil");
    EXPECT_EQ(root->navigatedObject(), doc);
    // The root of the navigator chain counts as its own parent model, while its parent is null, so
    // code walking upwards ends here.
    EXPECT_EQ(root->navigatorToParentModel(), root);
    EXPECT_EQ(root->parent(), nullptr);
    // The new parent is a different navigator over the same model, and root still returns itself.
    // The next line shows the same for an unchanged root object.
    EXPECT_EQ(root->equivalentNavigatorWithNewParent(KesModelNavigator::navigatorWithModel(doc)), root);
    EXPECT_EQ(root->equivalentNavigatorWithNewRootObject(doc), root);
    // Deleting a scene gives a different model, so the equivalent navigator can no longer be root
    // and must wrap the newer model.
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
    // This lookup goes by object, where the one above goes by redovovID.
    EXPECT_EQ(root->indexOfScene(menu.get()), 1u);
    EXPECT_EQ(root->indexOfScene(menu->clone().get()), KesModelNavigator::notFound) << "the very object";
    EXPECT_EQ(root->navigatorToSceneWithRedovovID(menu->redovovID())->scene(), menu);
    // A newly made scene shares the name Menu but not the identity. Lookup by redovovID answers a
    // miss with null, whereas the lookups by index, name and object further down assert.
    EXPECT_EQ(root->navigatorToSceneWithRedovovID(scene("Menu")->redovovID()), nullptr);
    EXPECT_EQ(root->navigatorToEditedScene(), nullptr);
    EXPECT_EQ(root->navigatorsToScenes().size(), 3u);
    EXPECT_EQ(root->navigatorsToScenes()[2]->scene(), doc->scenes()[2]);
    EXPECT_EQ(root->navigatorToSceneWithIndex(0)->parent(), root);
    // Valid indices are 0 to 2 for the three scenes, so 3 is the first one out of range.
    EXPECT_KES_ASSERTION(root->navigatorToSceneWithIndex(3), "Scene index is out of bounds");
    EXPECT_KES_ASSERTION(root->navigatorToSceneWithName(QStringLiteral("Gone")), "No scene with name 'Gone' is in this model");
    EXPECT_KES_ASSERTION(root->navigatorToScene(menu->clone().get()), "is in this model");
    // Building a scene navigator directly gets the same protection: the scene must be an object
    // held by the parent's model.
    EXPECT_KES_ASSERTION(KesSceneNavigator::navigatorWithScene(menu->clone(), root), "doesn't contain scene");
}

TEST_F(Scenes, SelectionShorthands)
{
    const KesScenePtr &home = doc->scenes()[0], &menu = doc->scenes()[1];
    // A layer selection that the shorthands reset.
    const KesSceneNavigatorPtr homeNavigator = root->navigatorToSceneWithIndex(0);
    const KesLayerPtr homeRoot = home->rootLayer();
    // Selects every sublayer of Home's root, which is just Button, and puts the changed root back.
    // The result is a new model in which Home has a layer selection to lose.
    const KesModelPtr selectedLayer = modelOf(homeNavigator->replaceRootLayer(homeRoot->replacingSelectedSublayers(homeRoot->sublayers(), nullptr)));
    const KesModelNavigatorPtr withLayer = KesModelNavigator::navigatorWithModel(selectedLayer);
    // This is Home as it stands in the new model, not the scene named "Home 2". It has to be
    // fetched again because scenes are matched by object and replacing the root made a new Home.
    const KesScenePtr home2 = selectedLayer->scenes()[0];
    const KesScenePtr menu2 = selectedLayer->scenes()[1];
    ASSERT_EQ(home2->rootLayer()->selectedSublayers().size(), 1u);

    // Editing a scene also selects it and clears its layer selection. The results are compared
    // with scenes of the returned model, since the reset replaces the scene object.
    const KesModelPtr edited = withLayer->editScene(home2);
    EXPECT_EQ(edited->selectedScenes(), (KesSceneArray{edited->scenes()[0]}));
    EXPECT_EQ(edited->editedScene(), edited->scenes()[0]);
    EXPECT_TRUE(edited->scenes()[0]->rootLayer()->selectedSublayers().empty()) << "the layer selection is reset";

    // The second argument says whether to reset the layer selection; with false, Button stays
    // selected.
    const KesModelPtr kept = withLayer->selectAndEditScene(home2, false);
    EXPECT_EQ(kept->editedScene(), kept->scenes()[0]);
    EXPECT_EQ(kept->scenes()[0]->rootLayer()->selectedSublayers().size(), 1u) << "kept when not asked to reset";

    // Leaving edit mode does not deselect: the scene stays selected with nothing being edited.
    const KesModelPtr stopped = KesModelNavigator::navigatorWithModel(edited)->stopEditingScene();
    EXPECT_EQ(stopped->editedScene(), nullptr);
    EXPECT_EQ(stopped->selectedScenes().size(), 1u);

    // The number of scenes decides the edit state: two selected scenes leave none edited, a single
    // one becomes the edited scene, and an empty list clears both.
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
    // One foreign scene is enough to reject the whole list, even though home is valid.
    EXPECT_KES_ASSERTION(root->selectScenes({home, menu->clone()}), "Cannot select scenes that are not in this model");
}

TEST_F(Scenes, AddingASceneNamesItFreelyAndEditsIt)
{
    const cg::Rect frame(cg::Point(400, 0), cg::Size(100, 200));
    struct Case {
        const char *proposed, *expected;
    };
    // With "Scene 1" and "Scene 2" both taken, proposing "Scene 1" counts on to "Scene 3". The
    // other two cases show that a colon is dropped from a name and that a free name is used
    // unchanged.
    const KesModelPtr named = model({scene("Scene 1"), scene("Scene 2")});
    for (const Case &c : {Case{"Scene 1", "Scene 3"}, Case{"a:b", "ab"}, Case{"Fresh", "Fresh"}}) {
        const KesModelPtr added = KesModelNavigator::navigatorWithModel(named)->addSceneWithProposedName(QString::fromUtf8(c.proposed), frame);
        ASSERT_EQ(added->scenes().size(), 3u);
        // The new scene goes to the end of the list and becomes both the edited and the only
        // selected scene.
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
    // Reordering keeps the scene objects themselves, so the new list can be compared by pointer.
    const KesModelPtr rearranged = root->rearrangeScenes({third, home, menu});
    EXPECT_EQ(rearranged->scenes(), (KesSceneArray{third, home, menu}));
    EXPECT_KES_ASSERTION(root->rearrangeScenes({third, home}),
                         "When rearranging scenes, no scenes must be added or removed, only order can be changed.");
    // The count matches here but Menu has been swapped for an outsider, so comparing lengths alone
    // would not catch it.
    EXPECT_KES_ASSERTION(root->rearrangeScenes({third, home, scene("Extra")}),
                         "When rearranging scenes, no scenes must be added or removed, only order can be changed.");

    // Menu moves to the front and the others keep their relative order, because the home scene is
    // simply the first in the list.
    EXPECT_EQ(root->makeHomeScene(menu)->scenes(), (KesSceneArray{menu, home, third}));
    EXPECT_EQ(root->makeHomeScene(home), doc) << "already first: the same model";

    EXPECT_EQ(root->deleteScenes({home, menu, third})->scenes(), (KesSceneArray{home})) << "all of them: the first stays";
    EXPECT_EQ(root->deleteScenes({menu})->scenes(), (KesSceneArray{home, third}));
    // Selecting a single scene also makes it the edited one, so deleting it has to clear both the
    // selection and the edited scene.
    const KesModelPtr selected = root->selectScenes({home});
    const KesModelPtr withoutHome = KesModelNavigator::navigatorWithModel(selected)->deleteSelectedScenes();
    ASSERT_EQ(withoutHome->scenes().size(), 2u);
    EXPECT_EQ(withoutHome->scenes()[0]->name(), QStringLiteral("Menu")) << "the next scene becomes the home scene";
    EXPECT_TRUE(withoutHome->selectedScenes().empty());
    EXPECT_EQ(withoutHome->editedScene(), nullptr);

    // A model keeps at least one scene, so deleting the last one changes nothing and returns the
    // same model.
    const KesModelPtr single = model({scene("Only")});
    EXPECT_EQ(KesModelNavigator::navigatorWithModel(single)->deleteScene(single->scenes()[0]), single);
}

namespace {

// Home (0, 0, 200 × 200) holds Wide, reaching from x 150 past its frame over
// Menu to x 450, and Card with Title; Menu (300, 0, 200 × 200) holds Item.
struct CanvasHits {
    // Layer positions are relative to their scene. Item covers x 300 to 400 and y 50 to 150 on the
    // canvas, Title covers x 10 to 60 and y 100 to 150, and Wide spans only y 10 to 30.
    KesModelPtr doc = model({scene("Home", {rect("Wide", 150, 10, 300, 20), group("Card", {rect("Title", 10, 100, 50, 50)})},
                                   cg::Rect(cg::Point(0, 0), cg::Size(200, 200))),
                             scene("Menu", {rect("Item", 0, 50, 100, 100)}, cg::Rect(cg::Point(300, 0), cg::Size(200, 200)))});
    KesTestSceneContext context;

    // A miss becomes the text "nil", so the table can state hits and misses alike as names.
    static QString nameOf(const KesLayerNavigatorPtr &navigator) { return navigator ? navigator->layer()->name() : QStringLiteral("nil"); }
};

} // namespace

TEST(ModelNavigatorHits, TheSceneUnderThePointElseTheEditedOrSelectedScene)
{
    CanvasHits hits;
    const KesModelNavigatorPtr root = KesModelNavigator::navigatorWithModel(hits.doc);
    const KesModelPtr homeEdited = root->editScene(hits.doc->scenes()[0]);
    const KesModelPtr cardEdited = modelOf(navigatorTo(hits.doc, "Home", "Card")->edit());
    // Selecting two scenes leaves none edited and no single selected scene, so there is nothing to
    // fall back on outside the frames.
    const KesModelPtr bothSelected = root->selectScenes({hits.doc->scenes()[0], hits.doc->scenes()[1]});
    // At (320, 15) the point is inside Menu and on Wide, but above Item, which starts at y 50. At
    // (250, 15) it is on Wide in the gap between Home's right edge at 200 and Menu's left edge at
    // 300.
    const KesPoint3D overMenuOnWide{320, 15, 0}, onItem{320, 60, 0}, besideOnWide{250, 15, 0}, onTitle{20, 120, 0}, nowhere{1000, 1000, 0};
    struct Case {
        const char *label;
        KesModelPtr model;
        KesPoint3D point;
        // The three lookups differ in where they start. A click tries the edited scene first, so
        // Wide is hit even over Menu. The visible lookup takes the scene under the point and turns
        // to the edited one only outside every frame, so at (320, 15) it finds nothing. With Card
        // edited, the click and the lookup below the edited layer stay inside Card and miss Wide,
        // while the visible lookup still finds it.
        const char *click, *visible, *belowEdited;
    } cases[] = {
        {"nothing edited: the scene under the point", hits.doc, onItem, "Item", "Item", "Item"},
        {"a group clicks as a whole, its sublayer is the deepest", hits.doc, onTitle, "Card", "Title", "Title"},
        {"outside every scene without an edited one", hits.doc, besideOnWide, "nil", "nil", "nil"},
        {"the edited scene's layer over another scene", homeEdited, overMenuOnWide, "Wide", "nil", "nil"},
        {"the edited scene's layer outside every scene", homeEdited, besideOnWide, "Wide", "Wide", "Wide"},
        {"the edited scene misses: the scene under the point", homeEdited, onItem, "Item", "Item", "Item"},
        {"nothing anywhere", homeEdited, nowhere, "nil", "nil", "nil"},
        {"inside the edited group", cardEdited, onTitle, "Title", "Title", "Title"},
        {"outside the edited group", cardEdited, besideOnWide, "nil", "Wide", "nil"},
        {"two selected scenes: none to fall back on", bothSelected, besideOnWide, "nil", "nil", "nil"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(c.model);
        // A click yields a direct sublayer of the deepest edited layer: at (20, 120) that is Card
        // as a whole, and Title once Card itself is being edited.
        EXPECT_EQ(CanvasHits::nameOf(navigator->navigatorToSublayerOfDeepestEditedLayerAtPoint(c.point, false, 1, hits.context)),
                  QString::fromUtf8(c.click));
        EXPECT_EQ(CanvasHits::nameOf(navigator->navigatorToVisibleLayerAtPoint(c.point, 1, hits.context)), QString::fromUtf8(c.visible));
        EXPECT_EQ(CanvasHits::nameOf(navigator->navigatorToTransitiveSublayerOfDeepestEditedLayerAtPoint(c.point, 1, hits.context)),
                  QString::fromUtf8(c.belowEdited));
    }
    // The answer belongs to the model asked.
    const KesLayerNavigatorPtr wide = KesModelNavigator::navigatorWithModel(homeEdited)->navigatorToVisibleLayerAtPoint(besideOnWide, 1, hits.context);
    ASSERT_TRUE(wide);
    // Walking back up from the layer must reach the very model object that was asked, so an edit
    // made through this navigator builds on homeEdited and not on hits.doc.
    EXPECT_EQ(wide->navigatorToParentScene()->navigatorToParentModel()->model(), homeEdited);
}
