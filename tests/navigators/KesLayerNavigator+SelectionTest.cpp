/*
 * Drives selection, edit marks, layer mappings and attribute changes through navigators over one
 * small tree in two scenes. An edit returns a new root object, so results are read by walking
 * again from that model, while a navigator taken earlier still describes the older one. A layer
 * keeps two separate records about its sublayers: which are selected and which one is edited. The
 * edited marks, followed from the root layer down, form the path to the layer being worked on.
 * Where an edit changes nothing, the same model instance is expected back.
 */
#include "KesNavigatorFixtures.h"

#include "platform/core/NSCollections.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// Home: root ⟶ A (L (Deep), M), B, with A selecting M; Other: root ⟶ C.
struct Tree {
    KesModelPtr model = build();

    // Static because it runs while the model member is being initialized, before the Tree is
    // complete.
    static KesModelPtr build()
    {
        // M is made first so that the same instance can be both a sublayer of A and its selection.
        const KesLayerPtr m = rect("M");
        const KesLayerPtr a = group("A", {group("L", {rect("Deep")}), m})->replacingSelectedSublayers({m}, nullptr);
        return modelOf(KesModel::modelWithScenes({scene("Home", {a, rect("B")}), scene("Other", {rect("C")})}, {}));
    }
    KesLayerNavigatorPtr at(const char *name, const char *sceneName = "Home") const { return navigatorTo(model, sceneName, name); }
};

// Gives a dash when no sublayer is edited, so that case can be compared as a string too. The root
// layer is reached under the name Scene Background.
QString editedName(const KesModelPtr &model, const char *name, const char *sceneName = "Home")
{
    const KesLayerPtr edited = navigatorTo(model, sceneName, name)->layer()->editedSublayer();
    return edited ? edited->name() : QStringLiteral("-");
}

} // namespace

TEST(LayerNavigatorSelection, SelectingTogglingAndClearing)
{
    Tree tree;
    const KesLayerNavigatorPtr a = tree.at("A");
    // The current selection changes nothing, down to the model's instance.
    EXPECT_EQ(a->selectSublayers(a->layer()->selectedSublayers()), tree.model);

    const KesLayerPtr l = a->sublayerAtIndex(0), m = a->sublayerAtIndex(1);
    // Each layer passed is flipped on its own: from the selection {M}, toggling M and L takes M
    // out and brings L in. The same call on the result turns {L} back into {M}.
    const KesModelPtr toggled = modelOf(a->toggleSelectedSublayers({m, l}));
    EXPECT_EQ(namesOf(navigatorTo(toggled, "Home", "A")->layer()->selectedSublayers()), QStringList({"L"}));
    const KesLayerNavigatorPtr again = navigatorTo(toggled, "Home", "A");
    const KesModelPtr back = modelOf(again->toggleSelectedSublayers({again->sublayerAtIndex(1), again->sublayerAtIndex(0)}));
    EXPECT_EQ(namesOf(navigatorTo(back, "Home", "A")->layer()->selectedSublayers()), QStringList({"M"}));

    // The test's matches replace the selection instead of adding to it, so M is dropped although
    // it was selected before.
    const KesModelPtr passing = modelOf(a->selectSublayersPassingTest([](const KesLayerPtr &layer) { return layer->kind() == KesLayerKind_Group; }));
    EXPECT_EQ(namesOf(navigatorTo(passing, "Home", "A")->layer()->selectedSublayers()), QStringList({"L"}));

    // Marking L as edited leaves the selection at M, since the two records are independent. The
    // clearing call below resets both.
    const KesModelPtr editing = modelOf(a->editSublayer(l));
    EXPECT_EQ(editedName(editing, "A"), QStringLiteral("L"));
    EXPECT_EQ(namesOf(navigatorTo(editing, "Home", "A")->layer()->selectedSublayers()), QStringList({"M"}));
    const KesModelPtr cleared = modelOf(navigatorTo(editing, "Home", "A")->unselectAndUneditSublayers());
    EXPECT_TRUE(navigatorTo(cleared, "Home", "A")->layer()->selectedSublayers().empty());
    EXPECT_EQ(editedName(cleared, "A"), QStringLiteral("-"));
}

TEST(LayerNavigatorSelection, EditMarksThePathAndSelectsTheSceneAlone)
{
    Tree tree;
    // Something edited below L, and the other scene selected, before the edit.
    const KesModelPtr before = modelOf(navigatorTo(modelOf(tree.at("L")->editSublayer(tree.at("Deep")->layer())), "Other", "C")
                                           ->navigatorToParentScene()
                                           ->navigatorToParentModel()
                                           ->replaceSelectedScenes({tree.model->scenes()[1]}, nullptr, {}, nullptr, false));
    // Editing L marks A in the root and L in A, and removes the old mark on Deep, so the path ends
    // at L. A's selection of M survives, and Home replaces Other as the selected scene.
    const KesModelPtr edited = modelOf(navigatorTo(before, "Home", "L")->edit());
    EXPECT_EQ(editedName(edited, "Scene Background"), QStringLiteral("A"));
    EXPECT_EQ(editedName(edited, "A"), QStringLiteral("L"));
    EXPECT_EQ(editedName(edited, "L"), QStringLiteral("-"));
    EXPECT_EQ(namesOf(navigatorTo(edited, "Home", "A")->layer()->selectedSublayers()), QStringList({"M"}));
    ASSERT_EQ(edited->selectedScenes().size(), 1u);
    EXPECT_EQ(edited->selectedScenes()[0]->name(), QStringLiteral("Home"));
    EXPECT_EQ(edited->editedScene(), edited->selectedScenes()[0]);
    EXPECT_TRUE(edited->selectedEvents().empty());
    EXPECT_FALSE(edited->editedEvent());

    // On a root layer only its own edited sublayer and the model's scenes change.
    const KesModelPtr rootEdited = modelOf(navigatorTo(edited, "Home", "Scene Background")->edit());
    // The root loses its mark on A, which ends the path there, but A's own mark on L is left in
    // place. The next check confirms that A is still the very same layer instance.
    EXPECT_EQ(editedName(rootEdited, "Scene Background"), QStringLiteral("-"));
    EXPECT_EQ(editedName(rootEdited, "A"), QStringLiteral("L"));
    EXPECT_EQ(navigatorTo(rootEdited, "Home", "A")->layer(), navigatorTo(edited, "Home", "A")->layer());

    // This starts again from the original tree, where A selects M, so the empty selection is the
    // work of this call.
    const KesModelPtr unselected = modelOf(tree.at("A")->editAndUnselectSublayers());
    EXPECT_TRUE(navigatorTo(unselected, "Home", "A")->layer()->selectedSublayers().empty());
    EXPECT_EQ(editedName(unselected, "Scene Background"), QStringLiteral("A"));
}

TEST(LayerNavigatorSelection, SelectingAlongANewPathInAnotherScene)
{
    Tree tree;
    const KesModelPtr homeEdited = modelOf(tree.at("A")->edit());
    const KesLayerNavigatorPtr otherRoot = navigatorTo(homeEdited, "Other", "Scene Background");
    // Home is the edited scene at this point. Selecting C in Other must move the edited scene as
    // well as set the selection.
    const KesModelPtr moved = modelOf(otherRoot->editAllParentsAndSelectSublayers({otherRoot->sublayerAtIndex(0)}));
    EXPECT_EQ(moved->editedScene()->name(), QStringLiteral("Other"));
    // Walks down from the edited scene. No sublayer is marked in Other's root, so the deepest
    // edited layer is the root itself, and that is where C is selected.
    const KesLayerNavigatorPtr deepest = KesModelNavigator::navigatorWithModel(moved)->navigatorToEditedScene()->navigatorToRootLayer()->navigatorToDeepestEditedLayer();
    EXPECT_EQ(deepest->layer()->name(), QStringLiteral("Scene Background"));
    EXPECT_EQ(namesOf(deepest->layer()->selectedSublayers()), QStringList({"C"}));
}

TEST(LayerNavigatorSelection, MappingsReachTheLayersBelowInTheirOrder)
{
    Tree tree;
    const KesLayerNavigatorPtr root = tree.at("Scene Background");
    const KesLayerPtr oldL = tree.at("L")->layer();
    // Pairs what the mapping receives with the layer as it stood in the tree. The two differ once
    // something below has been replaced.
    std::vector<std::pair<KesLayerPtr, KesLayerPtr>> seen;
    const KesModelPtr mapped = modelOf(root->replaceSublayersByMapping(
        [&](const KesLayerPtr &layer, const KesLayerPtr &original) {
            seen.emplace_back(layer, original);
            return layer->name() == QLatin1String("Deep") ? layer->replacingName(QStringLiteral("Deeper")) : layer;
        },
        true));
    // Children before their parents; the root itself is not passed.
    QStringList order;
    for (const auto &[layer, original] : seen) order << original->name();
    // For A (L (Deep), M), B this gives Deep, then L, then M, and A only after both of its
    // sublayers, with B last.
    EXPECT_EQ(order, QStringList({"Deep", "L", "M", "A", "B"}));
    for (const auto &[layer, original] : seen) {
        if (original != oldL) continue;
        // The intermediate layer arrives rebuilt around its mapped sublayer.
        EXPECT_NE(layer, original);
        // Deep was mapped before L was visited, so L already carries the renamed sublayer when it
        // reaches the mapping.
        EXPECT_EQ(layer->sublayers()[0]->name(), QStringLiteral("Deeper"));
    }
    EXPECT_TRUE(layerNamed(mapped, "Deeper"));

    // Without transitivity only the direct sublayers, each as it is.
    seen.clear();
    // The mapping hands back what it was given, so no layer changes and the original model
    // instance is returned.
    EXPECT_EQ(root->replaceSublayersByMapping(
                  [&](const KesLayerPtr &layer, const KesLayerPtr &original) {
                      seen.emplace_back(layer, original);
                      return layer;
                  },
                  false),
              tree.model);
    // Two calls are expected, for A and B; L, M and Deep lie deeper and are not visited.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, seen[0].second);

    // Only the selection is mapped; an empty selection changes nothing.
    const KesModelPtr renamed = modelOf(tree.at("A")->replaceSelectedSublayersByMapping(
        [](const KesLayerPtr &layer, const KesLayerPtr &) { return layer->replacingName(QStringLiteral("Picked")); }));
    // A selects M alone, so M becomes Picked in its old place while L keeps its name.
    EXPECT_EQ(namesOf(navigatorTo(renamed, "Home", "A")->layer()->sublayers()), QStringList({"L", "Picked"}));
    // The root has no selected sublayers, so the layer called Never does not enter the tree.
    EXPECT_EQ(root->replaceSelectedSublayersByMapping([](const KesLayerPtr &, const KesLayerPtr &) { return rect("Never"); }), tree.model);
}

TEST(LayerNavigatorSelection, ChangingAttributesStoresTheValues)
{
    Tree tree;
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesNumber::numberWithValue(75), QStringLiteral("width"));
    const KesModelPtr changed = modelOf(tree.at("B")->changeAttributes(changes));
    // The width is a plain number, so a newly made context is enough to evaluate it.
    const auto width = kes_cast<KesNumber>(navigatorTo(changed, "Home", "B")->layer()->valueForAttribute(QStringLiteral("width"), KesTestSceneContext()));
    ASSERT_TRUE(width);
    EXPECT_DOUBLE_EQ(width->doubleValue(), 75);
}
