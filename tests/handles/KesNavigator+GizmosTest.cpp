/*
 * Builds small immutable documents, asks for their handle list and checks which handles appear and
 * in what order. The order matters because a press goes to the first handle that contains the
 * point, so the same list decides both presence and hit priority. Most tests reduce a list to its
 * class names and compare positions and counts; a few hit-test model points or read a handle's
 * navigator and key. The longest test sends one cache through a chain of edits and compares each
 * resulting list with one built without a cache, down to the model objects behind the handles.
 */
#include "platform/core/KesDynamicType.h"
#include "handles/KesGizmoFactory_Bezier.h"
#include "handles/KesGizmoFactory_Gradient.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesGizmo_Gradient.h"
#include "handles/KesGizmo_Home.h"
#include "handles/KesGizmo_LayerAnchor.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_LayerResize.h"
#include "handles/KesGizmo_LayerRotate.h"
#include "handles/KesNavigator+Gizmos.h"

#include "KesEventFixtures.h"
#include "KesHandlesFixtures.h"
#include "KesTestSupport.h"
#include "KesPathNavigatorFixtures.h"
#include "geometry/KesGeometryFactories.h"
#include "model/KesAnimationGroup.h"
#include "model/KesLibrary.h"
#include "model/KesModelSettings.h"
#include "model/KesSceneTransition.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kes_handles_test;

namespace {

// Both handle factories installed for the test's life.
struct InstalledHandleFactories {
    // The overrides last as long as this object, so a test declares it as a named local before it
    // builds any list. An unnamed temporary would be gone at the end of its own statement.
    const KesInstalled<KesGradientGizmoFactory>::Override gradients{std::make_shared<KesGizmoFactory_Gradient>()};
    const KesInstalled<KesBezierGizmoFactory>::Override beziers{std::make_shared<KesGizmoFactory_Bezier>()};
};

// The scene "S" edited and selected, with the named layers selected in its root.
KesModelPtr editedWithSelection(const KesModelPtr &model, const std::vector<const char *> &selected)
{
    // The names are looked up in the same model that is navigated below, so selectSublayers is
    // handed that model's own layer objects and not equal copies.
    KesLayerArray layers;
    for (const char *name : selected) layers.push_back(kes_navigators::layerNamed(model, name));
    // With no names the model passes through as it is: its root selection is not cleared, and only
    // the scene becomes selected and edited.
    const KesModelPtr withSelection =
        selected.empty() ? model
                         : kes_navigators::modelOf(KesModelNavigator::navigatorWithModel(model)
                                                       ->navigatorToSceneWithName("S")
                                                       ->navigatorToRootLayer()
                                                       ->selectSublayers(layers));
    // Selecting layers yields a new model, so the scene has to be fetched again from it. A scene
    // taken from the model passed in would bring back the state before the selection.
    const KesScenePtr scene = KesModelNavigator::navigatorWithModel(withSelection)->navigatorToSceneWithName("S")->scene();
    return withSelection->replacingSelectedScenes({scene}, scene, {}, nullptr);
}

// Null settings stand for the default ones. No cache is handed over, so the list is built from
// nothing, which is why the take-over test can use it as its reference.
KesGizmoList listOf(const KesModelPtr &model, KesModelSettingsPtr settings = nullptr)
{
    if (!settings) settings = KesModelSettings::modelSettings();
    return gizmosWithSettings(*KesModelNavigator::navigatorWithModel(model), *settings);
}

// Cuts off whatever the runtime type name puts before "KesGizmo", such as a namespace:
// "ns::KesGizmo_Home" becomes "KesGizmo_Home". Anything after the class name would stay and make
// the comparisons fail.
QString classOf(const KesPointerTargetPtr &gizmo)
{
    const QString name = QString::fromStdString(KesDynamicType(gizmo).name());
    return name.mid(name.indexOf("KesGizmo"));
}

// Keeps the order of the list and its duplicates, so indexOf, lastIndexOf and count on the result
// speak about the handles themselves.
QStringList classesOf(const KesGizmoList &list)
{
    QStringList out;
    for (const auto &g : list) out << classOf(g);
    return out;
}

// The first handle of the list containing the model point.
KesPointerTargetPtr hitIn(const KesGizmoList &list, KesPoint3D point, const KesContextPtr &context, const KesInteractionSpaceTransformer &t)
{
    // Scans from the front, so where handles overlap the earlier one wins. This is what turns the
    // order checks of the tests into checks of who takes a press; null means that no handle
    // contains the point.
    for (const auto &g : list)
        if (g->containsPoint(point, context.get(), &t)) return g;
    return nullptr;
}

} // namespace

TEST(KesNavigatorGizmos, EmptyModelAndTheEditedSceneFirst)
{
    EXPECT_TRUE(listOf(kes_test_document::model({})).empty());
    // "S" is second in the model, so a list that merely followed the order of the scenes would
    // begin with "A" and fail the check on the first key.
    const KesModelPtr two = kes_test_document::model({kes_test_document::scene("A"), kes_test_document::scene("S", {}, cg::Rect(400, 0, 320, 480))});
    const KesGizmoList list = listOf(editedWithSelection(two, {}));
    ASSERT_FALSE(list.empty());
    const auto first = std::dynamic_pointer_cast<const KesNavigatorGizmo>(list.front());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->layerEqualityKey().startsWith("S"));
    // A selected scene with no layer selected ends with its title area, its eight resize handles and its outline.
    const KesModelPtr edited = editedWithSelection(two, {});
    // Asks for the handles of the one scene directly, with an empty transition group, so that the
    // end of the list is the end of this scene's handles and not of the other scene's.
    const QStringList classes =
        classesOf(sceneGizmosWithTransitionGroup(*KesModelNavigator::navigatorWithModel(edited)->navigatorToSceneWithName("S"), {}));
    // Ten entries are 1 title area + 8 resize handles + 1 outline. With the first and last entry
    // fixed and eight resize handles counted among the ten, the resize handles must fill the
    // places between.
    const QStringList tail = classes.mid(classes.size() - 10);
    EXPECT_EQ(tail.front(), "KesGizmo_SceneTitleArea");
    EXPECT_EQ(tail.count("KesGizmo_SceneResize"), 8);
    EXPECT_EQ(tail.back(), "KesGizmo_SceneOutline");
}

TEST(KesNavigatorGizmos, ASelectedRectangleHitsItsResizeHandlesFirst)
{
    const InstalledHandleFactories factories;
    const KesModelPtr model = editedWithSelection(
        kes_test_document::model({kes_test_document::scene("S", {kes_navigators::rect("R", 0, 0, 100, 50)}, cg::Rect(0, 0, 600, 600))}), {"R"});
    const KesGizmoList list = listOf(model);
    const QStringList classes = classesOf(list);
    // Every resize handle precedes the rotate handle (a resize corner wins where the two overlap).
    const long lastResize = classes.lastIndexOf("KesGizmo_LayerResize_Single");
    // Asserted before the order is compared: lastIndexOf gives -1 for a class that is absent, and
    // -1 would satisfy the less-than check below.
    ASSERT_EQ(classes.count("KesGizmo_LayerResize_Single"), 8);
    EXPECT_LT(lastResize, classes.indexOf("KesGizmo_LayerRotate_Single"));
    // The selection frame comes after the handles it overlaps; the scene's root, which is edited, has no hover outline.
    EXPECT_LT(classes.indexOf("KesGizmo_LayerRotate_Single"), classes.indexOf("KesGizmo_LayerSelection_Single"));
    EXPECT_EQ(classes.count("KesGizmo_LayerSelection_Single"), 1);
    EXPECT_EQ(classes.count("KesGizmo_LayerOutline"), 0);
    // These settings, with the transform section disclosed, reach only the hit test through the
    // context. The list above was built with the default settings.
    const KesContextPtr context = contextFor(model, KesModelSettings::modelSettings()->replacingDisclosedSections(KesDisclosedSection_Transform));
    const KesTestTransformer t(1);
    // The point is the middle of the right edge: the rectangle starts at (0, 0) and is 100 by 50,
    // so x = 0 + 100 and y = 50 / 2 = 25. The scene also starts at (0, 0), so layer and model
    // coordinates agree. The handle found must therefore have 1 as the x of its rect point.
    const auto hit = std::dynamic_pointer_cast<const KesGizmo_LayerResize_Single>(hitIn(list, {100, 25, 0}, context, t));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rectPoint().x, 1);

    // While playing no resize, rotate or anchor handle is left; the scene's own handles remain.
    const QStringList playing = classesOf(listOf(model, KesModelSettings::modelSettings()->replacingIsPlaying(true)));
    for (const char *gone : {"KesGizmo_LayerResize_Single", "KesGizmo_LayerRotate_Single", "KesGizmo_LayerAnchor", "KesGizmo_LayerSelection_Single"})
        EXPECT_FALSE(playing.contains(gone));
    EXPECT_TRUE(playing.contains("KesGizmo_SceneOutline"));
    EXPECT_TRUE(playing.contains("KesGizmo_SceneTitleArea"));
    // Another run loop keeps the rotate handle but no selection, outline or resize handle.
    const QStringList running = classesOf(listOf(model, KesModelSettings::modelSettings()->replacingRunloopType(1)));
    for (const char *gone : {"KesGizmo_LayerResize_Single", "KesGizmo_LayerSelection_Single"}) EXPECT_FALSE(running.contains(gone));
    EXPECT_TRUE(running.contains("KesGizmo_LayerRotate_Single"));
}

TEST(KesNavigatorGizmos, TheStableOrderKeepsStopsBeforeTheGuideAndPointsBeforeSegments)
{
    const InstalledHandleFactories factories;
    // The axis runs from (0, 0.5) to (1, 0.5) in units of the layer. On the rectangle at (100,
    // 100), 200 wide and 100 high, that is from (100, 150) to (300, 150), and the stop at 0.5
    // falls on (200, 150), the point pressed below.
    const KesPaintPtr axial = KesPaintGradientAxial::paintGradientAxialWithGradient(
        KesGradient::gradientWithColors({KesColor::red(), KesColor::green(), KesColor::blue()}, std::vector<double>{0.2, 0.5, 0.8}),
        KesNumber::numberWithValue(0), KesNumber::numberWithValue(0.5), KesNumber::numberWithValue(1), KesNumber::numberWithValue(0.5), "fill_");
    const KesLayerPtr filled = kes_navigators::rect("R", 100, 100, 200, 100)->replacingFill(KesFill::fillWithPaint(axial, true, "fill_"));
    using namespace kes_path_navigators;
    // The path sits at (100, 300), so its middle point (50, 0) lies at (150, 300) in the model.
    // That is where the hit test below presses, on a point which the segments on both sides also
    // touch.
    const KesLayerPtr path = bezier("B", pathOf({contour({pt(0, 0), pt(50, 0, 1), pt(100, 20)})}, true), 100, 300);
    // Both passes use the same two layers and differ in which one is selected, so each kind of
    // handle is checked in a scene that also holds the other layer.
    for (const char *name : {"R", "B"}) {
        SCOPED_TRACE(name);
        KesModelPtr model =
            editedWithSelection(kes_test_document::model({kes_test_document::scene("S", {filled, path}, cg::Rect(0, 0, 600, 600))}), {name});
        // Selecting the path layer is not enough here: its path navigator has to be edited as
        // well. The result replaces the model before the context and the list are made, so that
        // both see the edited state.
        if (QString(name) == "B") model = kes_navigators::modelOf(navigatorTo(model, "S", "B")->navigatorToPath()->edit()); // point editing
        const KesContextPtr context = contextFor(model, KesModelSettings::modelSettings()->replacingVisiblePopover(KesVisiblePopover_Fill));
        const KesTestTransformer t(1);
        const KesGizmoList list = listOf(model);
        const QStringList classes = classesOf(list);
        if (QString(name) == "R") {
            EXPECT_LT(classes.indexOf("KesGizmo_Gradient"), classes.indexOf("KesGizmo_GradientGuide"));
            // The middle stop lies on the guide: the stops handle takes the press.
            EXPECT_EQ(classOf(hitIn(list, {200, 150, 0}, context, t)), "KesGizmo_Gradient");
        } else {
            // Compares the last control point with the first segment, so the check covers all the
            // points and not just one of them.
            EXPECT_LT(classes.lastIndexOf("KesGizmo_BezierControlPoint"), classes.indexOf("KesGizmo_BezierSegment"));
            EXPECT_FALSE(classes.contains("KesGizmo_LayerRotate_Single")); // edited: point handles, no transform handles
            EXPECT_EQ(classOf(hitIn(list, {150, 300, 0}, context, t)), "KesGizmo_BezierControlPoint");
        }
    }
}

TEST(KesNavigatorGizmos, HiddenLayersAndSimpleLines)
{
    const InstalledHandleFactories factories;
    using namespace kes_path_navigators;
    const KesLayerPtr line = bezier("Line", pathOf({contour({pt(0, 0), pt(50, 0)})}), 10, 10);
    const KesLayerPtr three = bezier("Three", pathOf({contour({pt(0, 0), pt(50, 0), pt(50, 50)})}), 10, 100);
    struct Case {
        const char *selected;
        bool points, transform;
    };
    // Two points make a simple line, which shows its points at once and has no rotate or resize
    // handles. A third point turns this around: transform handles, and no point handles until the
    // path is edited.
    const Case cases[] = {{"Line", true, false}, {"Three", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected);
        const KesModelPtr model =
            editedWithSelection(kes_test_document::model({kes_test_document::scene("S", {line, three}, cg::Rect(0, 0, 600, 600))}), {c.selected});
        const QStringList classes = classesOf(listOf(model));
        EXPECT_EQ(classes.contains("KesGizmo_BezierControlPoint"), c.points);
        EXPECT_EQ(classes.contains("KesGizmo_LayerRotate_Single"), c.transform);
        EXPECT_EQ(classes.contains("KesGizmo_LayerResize_Single"), c.transform);
    }
    const KesModelPtr shown = editedWithSelection(kes_test_document::model({kes_test_document::scene("S", {three}, cg::Rect(0, 0, 600, 600))}), {"Three"});
    const KesModelPtr hidden =
        kes_navigators::modelOf(navigatorTo(shown, "S", "Three")->changeIsVisible(false, *contextFor(shown)));
    // Establishes that the visible layer does have a rotate handle, without which its absence from
    // the hidden one would prove nothing.
    ASSERT_TRUE(classesOf(listOf(shown)).contains("KesGizmo_LayerRotate_Single"));
    EXPECT_FALSE(classesOf(listOf(hidden)).contains("KesGizmo_LayerRotate_Single"));
    // A hidden group gives no outline, not even of its visible sublayers; an unselected visible one outlines itself after its sublayers.
    const KesModelPtr groups = kes_test_document::model({kes_test_document::scene(
        "S", {kes_test_document::group("Shown", {kes_navigators::rect("A")}), kes_test_document::group("Hidden", {kes_navigators::rect("B")})})});
    // This model does not go through editedWithSelection, so no layer is selected by the test and
    // the groups are seen in their plain, unselected state.
    const KesModelPtr hiddenGroup = kes_navigators::modelOf(navigatorTo(groups, "S", "Hidden")->changeIsVisible(false, *contextFor(groups)));
    QStringList outlined;
    for (const KesPointerTargetPtr &g : listOf(hiddenGroup))
        if (const auto outline = std::dynamic_pointer_cast<const KesGizmo_LayerOutline>(g)) outlined << outline->layerNavigator()->layer()->name();
    // Only the first two names are pinned down: the sublayer "A", then its group. Other outlines
    // may follow, as long as neither the hidden group nor its sublayer is among them.
    EXPECT_EQ(outlined.mid(0, 2), (QStringList{"A", "Shown"}));
    EXPECT_FALSE(outlined.contains("B"));
    EXPECT_FALSE(outlined.contains("Hidden"));
}

// In a selected scene whose entered group has two selected sublayers, the
// shared handles of the group lead the list, the group gets its box only
// while it is itself selected in its parent, and nothing gets an anchor.
TEST(KesNavigatorGizmos, AnEnteredGroupWithTwoSelectedSublayers)
{
    const KesModelPtr plain = kes_test_document::model({kes_test_document::scene(
        "S", {kes_test_document::group("G", {kes_navigators::rect("C1", 0, 0, 40, 40), kes_navigators::rect("C2", 60, 0, 40, 40)})},
        cg::Rect(0, 0, 600, 600))});
    const KesLayerNavigatorPtr group = navigatorTo(plain, "S", "G");
    // Enters the group and selects both of its sublayers in one step. Two selected layers are what
    // calls for the shared handles in place of the single ones.
    const KesModelPtr entered = kes_navigators::modelOf(group->editAllParentsAndSelectSublayers(group->layer()->sublayers()));
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(entered)->navigatorToSceneWithName("S")->navigatorToRootLayer();
    for (const bool groupSelected : {true, false}) {
        SCOPED_TRACE(groupSelected);
        // Changes only what the root selects; an empty array clears that selection. The group
        // stays entered with its two sublayers selected, so the shared handles are expected in
        // both passes and only the box depends on the flag.
        const KesModelPtr model =
            kes_navigators::modelOf(root->selectSublayers(groupSelected ? KesLayerArray{navigatorTo(entered, "S", "G")->layer()} : KesLayerArray{}));
        // Guards the premise of the test: changing the selection of the root must not have left
        // the group.
        ASSERT_EQ(KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName("S")->navigatorToDeepestEditedLayer()->layer()->name(), "G");
        const QStringList classes = classesOf(listOf(model));
        // Eight resize handles and then one rotate handle make nine entries, compared with the
        // first nine of the list, so nothing may stand before or between them.
        QStringList lead(8, "KesGizmo_LayerResize_Multiple");
        lead << "KesGizmo_LayerRotate_Multiple";
        EXPECT_EQ(classes.mid(0, 9), lead);
        // The shared selection frame follows the priority handles.
        EXPECT_EQ(classes.count("KesGizmo_LayerSelection_Multiple"), 1);
        EXPECT_EQ(classes.count("KesGizmo_LayerSelection_Single"), 0);
        EXPECT_EQ(classes.count("KesGizmo_Box"), groupSelected ? 1 : 0);
        EXPECT_FALSE(classes.contains("KesGizmo_LayerAnchor"));
        EXPECT_FALSE(classes.contains("KesGizmo_LayerResize_Single"));
    }
}

TEST(KesNavigatorGizmos, OnlyTheFirstSceneOfAGroupOfTwoOrMoreGetsTheHomeMarker)
{
    using namespace kes_navigators;
    // The event on "A" leads to "B" and so joins the two into one group. "Alone" has no event and
    // forms no group of two, so it must go without a marker.
    const KesModelPtr model = modelWithEvents({scene("A", {}, cg::Rect(0, 0, 100, 100)), scene("B", {}, cg::Rect(300, 0, 100, 100)),
                                               scene("Alone", {}, cg::Rect(0, 300, 100, 100))},
                                              {event("A", click("Scene Background"), snapshot("A", "B"))});
    std::vector<std::shared_ptr<const KesGizmo_Home>> homes;
    for (const KesPointerTargetPtr &g : listOf(model))
        if (auto home = std::dynamic_pointer_cast<const KesGizmo_Home>(g)) homes.push_back(home);
    ASSERT_EQ(homes.size(), 1u);
    const KesSceneArray first = model->orderedSceneTransitionGroups().front();
    EXPECT_EQ(first.size(), 2u);
    EXPECT_TRUE(homes[0]->layerEqualityKey().startsWith(first.front()->name()));
    // The cable comes after every scene's handles, and stays while playing.
    EXPECT_EQ(classOf(listOf(model).back()), "KesGizmo_SceneTransition");
    EXPECT_EQ(classOf(listOf(model, KesModelSettings::modelSettings()->replacingIsPlaying(true)).back()), "KesGizmo_SceneTransition");
    // The prefix check above cannot tell the scenes apart on its own, since a key that starts with
    // "Alone" also starts with "A". This check rules that scene out.
    EXPECT_TRUE(std::none_of(homes.begin(), homes.end(), [](const auto &h) { return h->layerEqualityKey().startsWith("Alone"); }));
}

TEST(KesNavigatorGizmos, ATransitionPseudoSceneGetsNoSceneResizeHandles)
{
    KesSceneTransition::TransitionParts parts;
    // An ordinary scene is built just to borrow its root layer, so the transition scene has a
    // layer to outline.
    parts.rootLayer = KesScene::sceneWithName(QStringLiteral("S"), cg::Rect(0, 0, 200, 200), {kes_navigators::rect("R")})->rootLayer();
    parts.sourceSceneName = QStringLiteral("A");
    parts.destinationSceneName = QStringLiteral("B");
    parts.library = KesLibrary::emptyLibrary();
    parts.animationGroup = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None);
    parts.animationGroupBuildIn = KesAnimationGroup::animationGroupWithSelection(1, true, KesBuildKind_BuildIn);
    parts.animationGroupBuildOut = KesAnimationGroup::animationGroupWithSelection(2, false, KesBuildKind_BuildOut);
    parts.animationGroupRebuild = KesAnimationGroup::animationGroupWithSelection(4, true, KesBuildKind_Rebuild);
    const KesScenePtr pseudo = KesSceneTransition::sceneWithParts(std::move(parts));
    const KesModelPtr model = KesModel::modelWithScenes({pseudo}, {});
    // From here on the scene is read back from the model, and again after the selection, so that
    // the pointer given to navigatorToScene is one the navigated model holds.
    const KesScenePtr scene = model->scenes().front();
    const KesModelPtr selected = model->replacingSelectedScenes({scene}, scene, {}, nullptr);
    const KesSceneNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(selected)->navigatorToScene(selected->scenes().front().get());
    // A selected ordinary scene has resize handles, so their absence below means something only if
    // this scene is selected too.
    ASSERT_TRUE(navigator->isSelected());
    const QStringList classes = classesOf(sceneGizmosWithTransitionGroup(*navigator, {}));
    EXPECT_FALSE(classes.contains("KesGizmo_SceneResize"));
    EXPECT_TRUE(classes.contains("KesGizmo_SceneOutline"));
    EXPECT_TRUE(classes.contains("KesGizmo_LayerOutline")); // its layers are outlined as in any scene
}

// A single selected Scroll layer: its content handle and one bar per
// scrolling axis, ahead of the selection frame; while the layer is entered
// its bars go and the content handle stays.
TEST(KesNavigatorGizmos, AScrollLayersHandles)
{
    const auto number = [](double v) { return KesNumber::numberWithValue(v); };
    const KesLayerPtr scroll = kes_test_document::layer(KesLayerKind_Scroll, "Scroll")
                                   ->replacingGeometry(KesGeometryFactories::geometryScrollRect(number(100), number(100), number(100), number(100), true, true));
    // The geometry scrolls on both axes, so one bar per axis makes two bars, while there is a
    // single content handle.
    const KesModelPtr model = editedWithSelection(kes_test_document::model({kes_test_document::scene("S", {scroll}, cg::Rect(0, 0, 600, 600))}), {"Scroll"});
    const QStringList classes = classesOf(listOf(model));
    EXPECT_EQ(classes.count("KesGizmo_LayerScroll"), 2);
    EXPECT_EQ(classes.count("KesGizmo_LayerScrollContent"), 1);
    // Priority handles in the order the layer made them: resize, rotate, content, bars; the frame after them.
    EXPECT_LT(classes.indexOf("KesGizmo_LayerRotate_Single"), classes.indexOf("KesGizmo_LayerScrollContent"));
    EXPECT_LT(classes.indexOf("KesGizmo_LayerScrollContent"), classes.indexOf("KesGizmo_LayerScroll"));
    // Takes the last bar, so that both bars have to precede the frame; the line above takes the
    // first, so that the content handle has to precede both.
    EXPECT_LT(classes.lastIndexOf("KesGizmo_LayerScroll"), classes.indexOf("KesGizmo_LayerSelection_Single"));

    // Entered while still selected in its parent.
    const KesModelPtr entered = kes_navigators::modelOf(navigatorTo(model, "S", "Scroll")->edit());
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(entered)->navigatorToSceneWithName("S")->navigatorToRootLayer();
    // The selection is made on the entered model, with the layer looked up there. Using the layer
    // of the earlier model would name an object from before it was entered.
    const KesModelPtr selectedAndEntered = kes_navigators::modelOf(root->selectSublayers({navigatorTo(entered, "S", "Scroll")->layer()}));
    const QStringList inside = classesOf(listOf(selectedAndEntered));
    EXPECT_EQ(inside.count("KesGizmo_LayerScroll"), 0);
    EXPECT_EQ(inside.count("KesGizmo_LayerScrollContent"), 1);
}

// Of several selected layers, only groups (their boxes) and simple lines (their points) have handles of their own.
TEST(KesNavigatorGizmos, SeveralSelectedLayersKeepTheBoxesOfGroupsAndThePointsOfSimpleLines)
{
    const InstalledHandleFactories factories;
    using namespace kes_path_navigators;
    // A contour of two points is a simple line, so its two points are the only control points
    // expected in the list below.
    const KesLayerPtr line = bezier("Line", pathOf({contour({pt(0, 0), pt(50, 0)})}), 10, 10);
    const KesModelPtr model = editedWithSelection(
        kes_test_document::model({kes_test_document::scene(
            "S", {line, kes_test_document::group("G", {kes_navigators::rect("C", 100, 100, 40, 40)}), kes_navigators::rect("R", 200, 0, 40, 40)},
            cg::Rect(0, 0, 600, 600))}),
        {"Line", "G", "R"});
    const QStringList classes = classesOf(listOf(model));
    // The group gives its box and the line its points. The plain rectangle adds nothing of its own
    // and is covered by the one shared selection frame.
    EXPECT_EQ(classes.count("KesGizmo_Box"), 1);
    EXPECT_EQ(classes.count("KesGizmo_BezierControlPoint"), 2);
    EXPECT_EQ(classes.count("KesGizmo_LayerSelection_Multiple"), 1);
    for (const char *none : {"KesGizmo_LayerSelection_Single", "KesGizmo_LayerAnchor", "KesGizmo_LayerRotate_Single"}) EXPECT_FALSE(classes.contains(none));
}

namespace {

// Every level of a navigator's chain, from the navigator up to the model:
// the object navigated at each level.
std::vector<const KesObject *> chainOf(const KesNavigatorPtr &navigator)
{
    // The raw pointers keep nothing alive. They serve to compare objects by identity, while the
    // caller still holds the navigators they came from.
    std::vector<const KesObject *> chain;
    for (KesNavigatorPtr n = navigator; n; n = n->parent()) chain.push_back(n->navigatedObject().get());
    return chain;
}

// The two lists of the model hold handles of the same classes in the same
// order, each pair with the same key, hash and fields and with navigators
// through the very same objects of the model.
void expectEqualLists(const KesGizmoList &taken, const KesGizmoList &rebuilt, const KesModelPtr &model)
{
    // Equal lengths are needed before both lists are indexed together. A failed ASSERT leaves only
    // this helper, and the calling test goes on to its next step.
    ASSERT_EQ(taken.size(), rebuilt.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        SCOPED_TRACE(i);
        const KesPointerTarget &a = *taken[i], &b = *rebuilt[i];
        // Must come before the casts below: once both handles are of the same class they share its
        // interfaces, so the reference casts of the second handle cannot throw.
        ASSERT_EQ(classOf(taken[i]), classOf(rebuilt[i]));
        if (const auto *sa = dynamic_cast<const KesGizmoSubstitutable *>(&a)) {
            EXPECT_TRUE(sa->isEqualForGizmoSubstitution(&b));
            // Equal handles must also have equal hashes, or a hashed lookup would miss a handle
            // that compares as equal.
            EXPECT_EQ(sa->hashForGizmoSubstitution(), dynamic_cast<const KesGizmoSubstitutable &>(b).hashForGizmoSubstitution());
        }
        if (const auto *ra = dynamic_cast<const KesInterfaceRecyclable *>(&a)) {
            EXPECT_TRUE(ra->isEqualForLayerRecyclation(&b));
            EXPECT_EQ(ra->hashForLayerRecyclation(), dynamic_cast<const KesInterfaceRecyclable &>(b).hashForLayerRecyclation());
        }
        const auto *na = dynamic_cast<const KesNavigatorGizmo *>(&a), *nb = dynamic_cast<const KesNavigatorGizmo *>(&b);
        ASSERT_EQ(na == nullptr, nb == nullptr);
        // A handle without a navigator has no key, highlight or model objects to compare, so the
        // checks end here for it.
        if (!na) continue;
        EXPECT_EQ(na->layerEqualityKey(), nb->layerEqualityKey());
        EXPECT_EQ(na->isHighlighted(), nb->isHighlighted());
        // Held in locals because the layer navigators below are plain pointers into them.
        const KesNavigatorPtr first = na->navigator(), second = nb->navigator();
        // Compares addresses at each level up to the model. A handle taken over from the last list
        // that still navigated the old model would fail here, even if its layers looked just the
        // same.
        EXPECT_EQ(chainOf(first), chainOf(second));
        const auto *la = dynamic_cast<const KesLayerNavigator *>(first.get());
        const auto *lb = dynamic_cast<const KesLayerNavigator *>(second.get());
        ASSERT_EQ(la == nullptr, lb == nullptr);
        if (la) {
            EXPECT_EQ(la->layerEqualityKey(), na->layerEqualityKey());
            EXPECT_EQ(la->layerTransitionEqualityKey(), lb->layerTransitionEqualityKey());
        }
        EXPECT_TRUE(na->isValidForModel(model.get()));
    }
}

} // namespace

// One cache carried through a sequence of edits, as the canvas carries its
// source through a session: after each edit the list that takes over the
// last one's outlines equals the list built from nothing, and the outlines of
// the last list it left out still answer their layers in the last model.
TEST(KesNavigatorGizmos, TheListTakenOverFromTheLastOneEqualsAFullRebuild)
{
    const InstalledHandleFactories factories;
    using kes_navigators::modelOf;
    const KesModelPtr start = editedWithSelection(
        kes_test_document::model({kes_test_document::scene("S",
                                                           {rect("A", 0, 0, 40, 40), rect("B", 50, 0, 40, 40), rect("C", 100, 0, 40, 40),
                                                            kes_test_document::group("G", {rect("G1", 0, 60, 30, 30), rect("G2", 40, 60, 30, 30)})},
                                                           cg::Rect(0, 0, 600, 600)),
                                  kes_test_document::scene("T", {rect("X", 0, 0, 20, 20)}, cg::Rect(700, 0, 320, 480))}),
        {"A"});
    const auto rootOf = [](const KesModelPtr &model, const char *scene) {
        return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(scene)->navigatorToRootLayer();
    };
    const auto layerOf = [](const KesModelPtr &model, const char *name) { return kes_navigators::layerNamed(model, name); };
    // The root of S with its sublayers given by the mapping of the present ones.
    const auto rearranged = [&](const KesModelPtr &m, const std::function<KesLayerArray(const KesLayerArray &)> &sublayers) {
        const KesLayerNavigatorPtr root = rootOf(m, "S");
        return modelOf(root->replaceWith(root->layer()->replacingSublayers(sublayers(root->layer()->sublayers()))));
    };
    // Compares pointers, so the layer to leave out must come from the same model as the array. An
    // equal copy would match nothing, and the array would come back whole.
    const auto without = [](const KesLayerArray &layers, const KesLayerPtr &left) {
        KesLayerArray out;
        for (const KesLayerPtr &layer : layers)
            if (layer != left) out.push_back(layer);
        return out;
    };
    struct Step {
        const char *name;
        std::function<KesModelPtr(const KesModelPtr &)> edit;
        // The run loop the list is built for (its hidden handles left out).
        long runloop = 0;
    };
    // Each step edits the result of the one before, so their order matters: "N" must be added
    // before it is grouped into "K", and "K" must exist before it is ungrouped. "G" is renamed
    // only after the last step that looks it up by that name. Going back to the start returns the
    // very first model object, so layers older than the last list come back.
    const std::vector<Step> steps = {
        {"the selected layer moved", [&](const KesModelPtr &m) { return modelOf(rootOf(m, "S")->moveSublayersByOffset({5, 7, 0}, true, *contextFor(m))); }},
        {"moved again", [&](const KesModelPtr &m) { return modelOf(rootOf(m, "S")->moveSublayersByOffset({-3, 1, 0}, true, *contextFor(m))); }},
        {"a layer added", [&](const KesModelPtr &m) { return modelOf(rootOf(m, "S")->addNewSublayer(rect("N"), cg::Rect(10, 200, 30, 30))); }},
        {"the selection changed", [&](const KesModelPtr &m) { return modelOf(rootOf(m, "S")->selectSublayers({layerOf(m, "B"), layerOf(m, "G")})); }},
        {"a selected group moved with its sublayers", [&](const KesModelPtr &m) {
             return modelOf(rootOf(m, "S")->moveSublayersByOffset({4, 4, 0}, true, *contextFor(m)));
         }},
        {"brought to front", [&](const KesModelPtr &m) { return modelOf(rootOf(m, "S")->bringSelectionToFront()); }},
        {"sent to back", [&](const KesModelPtr &m) { return modelOf(rootOf(m, "S")->sendSelectionToBack()); }},
        {"a layer deleted", [&](const KesModelPtr &m) { return modelOf(rootOf(m, "S")->removeSublayers({layerOf(m, "C")})); }},
        {"a layer moved into the group", [&](const KesModelPtr &m) {
             const KesLayerPtr a = layerOf(m, "A"), g = layerOf(m, "G");
             KesLayerArray inside = g->sublayers();
             inside.push_back(a);
             const KesLayerPtr moved = g->replacingSublayers(inside);
             return rearranged(m, [&](const KesLayerArray &layers) {
                 KesLayerArray out = without(layers, a);
                 // Puts the enlarged group in the place of the old one, so the order of the other
                 // layers is kept. The layer was taken out of the root first, so it occurs once,
                 // inside the group.
                 std::replace(out.begin(), out.end(), g, moved);
                 return out;
             });
         }},
        {"two layers grouped", [&](const KesModelPtr &m) {
             const KesLayerPtr b = layerOf(m, "B"), n = layerOf(m, "N");
             const KesLayerPtr grouped = kes_test_document::group("K", {b, n});
             return rearranged(m, [&](const KesLayerArray &layers) {
                 KesLayerArray out = without(without(layers, b), n);
                 out.push_back(grouped);
                 return out;
             });
         }},
        {"the group ungrouped", [&](const KesModelPtr &m) {
             const KesLayerPtr k = layerOf(m, "K");
             return rearranged(m, [&](const KesLayerArray &layers) {
                 KesLayerArray out = without(layers, k);
                 // The sublayers join the end of the root in the order they had in "K", so "B"
                 // comes before "N".
                 out.insert(out.end(), k->sublayers().begin(), k->sublayers().end());
                 return out;
             });
         }},
        {"a group entered", [&](const KesModelPtr &m) {
             const KesLayerNavigatorPtr group = navigatorTo(m, "S", "G");
             // Selects just the first sublayer, which gives the next step a selection inside the
             // group to move.
             return modelOf(group->editAllParentsAndSelectSublayers({group->layer()->sublayers().front()}));
         }},
        {"moved inside the group", [&](const KesModelPtr &m) { return modelOf(navigatorTo(m, "S", "G")->moveSublayersByOffset({2, 2, 0}, true, *contextFor(m))); }},
        {"a sublayer of the group deleted", [&](const KesModelPtr &m) { return modelOf(navigatorTo(m, "S", "G")->removeSublayers({layerOf(m, "G2")})); }},
        {"a layer hidden", [&](const KesModelPtr &m) { return modelOf(navigatorTo(m, "S", "B")->changeIsVisible(false, *contextFor(m))); }},
        {"a layer shown again", [&](const KesModelPtr &m) { return modelOf(navigatorTo(m, "S", "B")->changeIsVisible(true, *contextFor(m))); }},
        {"a group renamed", [&](const KesModelPtr &m) { return modelOf(navigatorTo(m, "S", "G")->renameTo("H", false)); }},
        {"the other scene edited", [&](const KesModelPtr &m) {
             // Replaces both the selected scenes and the edited scene, so "S" loses its place at
             // the front of the list to "T".
             const KesScenePtr other = KesModelNavigator::navigatorWithModel(m)->navigatorToSceneWithName("T")->scene();
             return m->replacingSelectedScenes({other}, other, {}, nullptr);
         }},
        {"a layer of the other scene selected", [&](const KesModelPtr &m) { return modelOf(rootOf(m, "T")->selectSublayers({layerOf(m, "X")})); }},
        {"undone to the start", [&](const KesModelPtr &) { return start; }},
        {"the same model again", [&](const KesModelPtr &m) { return m; }},
        {"the run loop running", [&](const KesModelPtr &m) { return m; }, 1},
        {"moved while the run loop runs", [&](const KesModelPtr &m) { return modelOf(rootOf(m, "S")->moveSublayersByOffset({1, 2, 0}, true, *contextFor(m))); }, 1},
        {"the run loop stopped", [&](const KesModelPtr &m) { return m; }},
        {"moved once it stopped", [&](const KesModelPtr &m) { return modelOf(rootOf(m, "S")->moveSublayersByOffset({2, 1, 0}, true, *contextFor(m))); }},
    };
    KesModelSettingsPtr settings = KesModelSettings::modelSettings();
    // One cache serves the whole run. A fresh one for each step would have no earlier list to take
    // handles from, and the take-over would go untested.
    KesGizmoListCache cache;
    KesModelPtr model = start;
    KesGizmoList taken = gizmosWithSettings(*KesModelNavigator::navigatorWithModel(model), *settings, &cache);
    KesGizmoList rebuilt = listOf(model);
    expectEqualLists(taken, rebuilt, model);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const KesModelPtr last = model;
        model = step.edit(model);
        ASSERT_TRUE(model);
        // Starts from the default settings each time, so a run loop type of 1 does not carry over
        // into a later step that gives none.
        settings = KesModelSettings::modelSettings()->replacingRunloopType(step.runloop);
        // The old handles are kept alive across the next build. Otherwise a new handle could be
        // given the address of a freed one, and the search by pointer below would count it as
        // taken over.
        const KesGizmoList lastTaken = std::move(taken), lastRebuilt = std::move(rebuilt);
        taken = gizmosWithSettings(*KesModelNavigator::navigatorWithModel(model), *settings, &cache);
        rebuilt = listOf(model, settings);
        expectEqualLists(taken, rebuilt, model);
        // A handle the new list took over answers the new model; each of the others the last one.
        KesGizmoList left, leftRebuilt;
        for (std::size_t i = 0; i < lastTaken.size(); ++i) {
            // A handle taken over is the same object in both lists, so comparing pointers is
            // enough to find it.
            if (std::find(taken.begin(), taken.end(), lastTaken[i]) != taken.end()) continue;
            left.push_back(lastTaken[i]);
            leftRebuilt.push_back(lastRebuilt[i]);
        }
        // Checked against the model before the edit: building the new list must not have
        // redirected handles it left behind, which others may still hold.
        expectEqualLists(left, leftRebuilt, last);
    }
    // A canvas's own source builds each list from the one before and answers the same.
    const std::shared_ptr<const KesGizmoListSource> source = KesNavigatorGizmoLists().sourceForOneCanvas();
    ASSERT_TRUE(source);
    // Goes from the start to the final model and back with one source, so the last round asks for
    // a model seen before, but not the one just before it.
    for (const KesModelPtr &m : {start, model, start}) expectEqualLists(source->gizmosWithSettings(m, settings), listOf(m, settings), m);
}
