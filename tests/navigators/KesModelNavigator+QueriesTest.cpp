/*
 * Checks the questions a model navigator answers about a document without changing it: which
 * transition is selected, whether scenes, layers or path points form the active selection, what
 * the inspector shows, and which events belong to given objects. Each case first builds a model in
 * the wanted state of selection and editing, then puts a fresh navigator on it and asks. Results
 * are compared as names where order matters and as pointers where the exact object matters.
 */
#include "KesEventFixtures.h"
#include "KesPathNavigatorFixtures.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// Home holds A, B and a group G with C; a snapshot goes from Home to
// Details, a click on A beeps, and Details has a click on its background.
struct Queries : ::testing::Test {
    // The event on B is listed before the one on A, against the order of the layers, so a result
    // in event order can be told from one in layer order.
    KesModelPtr doc = modelWithEvents({scene("Home", {rect("A"), rect("B"), group("G", {rect("C")})}), scene("Details")},
                                      {event("Home", click("B"), snapshot("Home", "Details")), event("Home", click("A"), KesEffectDebugBeep::effect()),
                                       event("Details", click("Scene Background"), KesEffectDebugBeep::effect())});
    KesModelNavigatorPtr root = KesModelNavigator::navigatorWithModel(doc);

    // Home selected and edited, with the given sublayers of its root selected.
    KesModelPtr editingHomeWith(const KesLayerArray &selected) const
    {
        const KesModelPtr edited = root->selectAndEditScene(doc->scenes()[0], true);
        // The remaining steps work on the model in which Home is already edited, because the
        // replaced root layer has to go into that one.
        const KesSceneNavigatorPtr home = KesModelNavigator::navigatorWithModel(edited)->navigatorToSceneWithIndex(0);
        const KesLayerPtr homeRoot = home->scene()->rootLayer();
        KesLayerArray same;
        // The given layers come from doc, so they are matched by name to the sublayers of the
        // edited Home. The result follows the order of the argument, and a layer that is not
        // directly under the root, such as C, is dropped without notice.
        for (const KesLayerPtr &l : selected)
            for (const KesLayerPtr &s : homeRoot->sublayers())
                if (s->name() == l->name()) same.push_back(s);
        return modelOf(home->replaceRootLayer(homeRoot->replacingSelectedSublayers(same, nullptr)));
    }
};

} // namespace

TEST_F(Queries, TheSelectedTransition)
{
    EXPECT_EQ(root->navigatorToSelectedTransition(), nullptr);
    // Event 0 is the snapshot to Details, the one transition in the document.
    const KesModelPtr transition = root->selectEvents({doc->events()[0]});
    const KesEventNavigatorPtr nav = KesModelNavigator::navigatorWithModel(transition)->navigatorToSelectedTransition();
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->event(), transition->events()[0]);
    EXPECT_EQ(KesModelNavigator::navigatorWithModel(root->selectEvents({doc->events()[1]}))->navigatorToSelectedTransition(), nullptr)
        << "a beep is no transition";
    EXPECT_EQ(KesModelNavigator::navigatorWithModel(root->selectEvents({doc->events()[0], doc->events()[1]}))->navigatorToSelectedTransition(), nullptr)
        << "only one selected event";

    // With an event selected and no scene or layer, the inspector shows that event.
    const KesNavigatorArray shown = KesModelNavigator::navigatorWithModel(transition)->inspectorSelectionNavigators();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->navigatedObject(), transition->events()[0]);
}

TEST_F(Queries, ActiveSelectionsAndWhatTheInspectorShows)
{
    struct Case {
        const char *name;
        KesModelPtr model;
        bool sceneSelection, layerSelection;
        QStringList shown;
    };
    const KesLayerPtr a = layerNamed(doc, "A"), g = layerNamed(doc, "G");
    // Two cases give their selection in reverse, Details before Home and G before A, and still
    // expect document order. The last two differ only in the selected layers: once a layer is
    // selected in the edited scene, the layers take the place of the scene as the active
    // selection.
    const std::vector<Case> cases = {
        {"nothing", doc, false, false, {}},
        {"two scenes", root->selectScenes({doc->scenes()[1], doc->scenes()[0]}), true, false, {"Home", "Details"}},
        {"edited scene", editingHomeWith({}), true, false, {"Home"}},
        {"layers in it", editingHomeWith({g, a}), false, true, {"A", "G"}},
    };
    for (const Case &c : cases) {
        const KesModelNavigatorPtr nav = KesModelNavigator::navigatorWithModel(c.model);
        EXPECT_EQ(nav->isActiveSceneSelection(), c.sceneSelection) << c.name;
        EXPECT_EQ(nav->isActiveLayerSelection(), c.layerSelection) << c.name;
        QStringList shown;
        for (const KesNavigatorPtr &n : nav->inspectorSelectionNavigators()) {
            // A navigator of neither kind adds no name, so an unexpected kind shows up as a
            // missing entry in the comparison.
            if (const auto s = kes_cast<KesSceneNavigator>(n)) shown << s->scene()->name();
            if (const auto l = kes_cast<KesLayerNavigator>(n)) shown << l->layer()->name();
        }
        EXPECT_EQ(shown, c.shown) << c.name;
    }
    // A is selected but not edited, so the deepest edited layer remains the root of Home.
    EXPECT_EQ(KesModelNavigator::navigatorWithModel(editingHomeWith({a}))->navigatorToDeepestEditedLayer()->layer()->kind(), KesLayerKind_Root);
    EXPECT_EQ(root->navigatorToDeepestEditedLayer(), nullptr);
}

TEST_F(Queries, NavigatorsToObjectsAndTheEventsListedForThem)
{
    // C lies inside the group G, so finding it needs a search below the direct sublayers of the
    // root.
    const KesLayerPtr c = layerNamed(doc, "C");
    const auto toC = kes_cast<KesLayerNavigator>(root->navigatorToObject(c.get()));
    ASSERT_TRUE(toC);
    EXPECT_EQ(toC->navigatorToParentScene()->scene(), doc->scenes()[0]);
    EXPECT_EQ(root->navigatorToObject(rect("C").get()), nullptr) << "the very object";
    EXPECT_EQ(root->navigatorToObject(doc->scenes()[1].get())->navigatedObject(), doc->scenes()[1]);

    const auto events = [&](const std::vector<KesObjectPtr> &objects) {
        QStringList names;
        // The cast is unchecked and holds because the events of this model are all KesEvent
        // objects. A cause without a layer name would leave the part before the @ empty.
        for (const KesModelEventSourcePtr &e : root->eventsForObjects(objects))
            names << std::static_pointer_cast<const KesEvent>(e)->cause()->layerName().value_or(QString()) + QStringLiteral("@") + e->sceneName();
        return names;
    };
    EXPECT_EQ(events({doc->scenes()[0]}), (QStringList{"B@Home", "A@Home"}));
    EXPECT_EQ(events({layerNamed(doc, "A")}), (QStringList{"A@Home"}));
    // C has no event of its own, and those of the scene around it are not listed for it.
    EXPECT_EQ(events({c}), QStringList());
    // Details brings in its own event at index 2 and the event given directly is at index 1, so
    // the answer reverses the order of the arguments.
    EXPECT_EQ(events({doc->scenes()[1], doc->events()[1]}), (QStringList{"A@Home", "Scene Background@Details"})) << "in event order";
    EXPECT_EQ(events({rect("A")}), QStringList()) << "a layer of no scene of the model";
}

TEST(QueriesOfPaths, APathPointSelectionIsActiveOnlyInAnEditedBezierWithASelectedContour)
{
    using namespace kes_path_navigators;
    // Only the first point carries the given selection; 0 leaves the whole path without a selected
    // point.
    const auto triangle = [](std::uint64_t firstSelection) {
        return pathOf({contour({pt(0, 0, firstSelection), pt(10, 0), pt(10, 10)}, true)});
    };
    const KesModelPtr plain = nestedModel(triangle(0)), selected = nestedModel(triangle(KesPathPointSelection_Center));
    // Three conditions have to hold together: the path is edited, its bezier is the deepest edited
    // layer, and a point is selected. The cases that fail each leave out at least one of them.
    struct Case {
        const char *label;
        KesModelPtr model;
        bool active;
    } cases[] = {
        {"nothing edited", selected, false},
        {"the path edited, nothing selected in it", modelOf(pathNavigatorTo(plain)->edit()), false},
        {"the path edited with a selected point", modelOf(pathNavigatorTo(selected)->edit()), true},
        {"the bezier the deepest edited layer, its path not edited", modelOf(navigatorTo(selected, "Home", "Shape")->edit()), false},
        {"an edited path, but a group above it the deepest edited layer",
         modelOf(navigatorTo(modelOf(pathNavigatorTo(selected)->edit()), "Home", "Inner")->editAndUnselectSublayers()), false},
    };
    for (const Case &c : cases) {
        const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(c.model);
        EXPECT_EQ(navigator->isActivePathPointSelection(), c.active) << c.label;
    }
}
