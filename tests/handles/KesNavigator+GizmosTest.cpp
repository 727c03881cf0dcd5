#include "handles/KesGizmoFactory_Bezier.h"
#include "handles/KesGizmoFactory_Gradient.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesGizmo_Gradient.h"
#include "handles/KesGizmo_LayerAnchor.h"
#include "handles/KesGizmo_LayerResize.h"
#include "handles/KesGizmo_LayerRotate.h"
#include "handles/KesNavigator+Gizmos.h"

#include "KesHandlesFixtures.h"
#include "KesPathNavigatorFixtures.h"
#include "model/KesModelSettings.h"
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
    const KesInstalled<KesGradientGizmoFactory>::Override gradients{std::make_shared<KesGizmoFactory_Gradient>()};
    const KesInstalled<KesBezierGizmoFactory>::Override beziers{std::make_shared<KesGizmoFactory_Bezier>()};
};

// The scene "S" edited and selected, with the named layers selected in its root.
KesModelPtr editedWithSelection(const KesModelPtr &model, const std::vector<const char *> &selected)
{
    KesLayerArray layers;
    for (const char *name : selected) layers.push_back(kes_navigators::layerNamed(model, name));
    const KesModelPtr withSelection =
        selected.empty() ? model
                         : kes_navigators::modelOf(KesModelNavigator::navigatorWithModel(model)
                                                       ->navigatorToSceneWithName("S")
                                                       ->navigatorToRootLayer()
                                                       ->selectSublayers(layers));
    const KesScenePtr scene = KesModelNavigator::navigatorWithModel(withSelection)->navigatorToSceneWithName("S")->scene();
    return withSelection->replacingSelectedScenes({scene}, scene, {}, nullptr);
}

KesGizmoList listOf(const KesModelPtr &model, KesModelSettingsPtr settings = nullptr)
{
    if (!settings) settings = KesModelSettings::modelSettings();
    return gizmosWithSettings(*KesModelNavigator::navigatorWithModel(model), *settings);
}

QString classOf(const KesPointerTargetPtr &gizmo)
{
    const QString name = QString::fromStdString(typeid(*gizmo).name());
    return name.mid(name.indexOf("KesGizmo"));
}

QStringList classesOf(const KesGizmoList &list)
{
    QStringList out;
    for (const auto &g : list) out << classOf(g);
    return out;
}

// The first handle of the list containing the model point.
KesPointerTargetPtr hitIn(const KesGizmoList &list, KesPoint3D point, const KesContextPtr &context, const KesInteractionSpaceTransformer &t)
{
    for (const auto &g : list)
        if (g->containsPoint(point, context.get(), &t)) return g;
    return nullptr;
}

} // namespace

TEST(KesNavigatorGizmos, EmptyModelAndTheEditedSceneFirst)
{
    EXPECT_TRUE(listOf(kes_test_document::model({})).empty());
    const KesModelPtr two = kes_test_document::model({kes_test_document::scene("A"), kes_test_document::scene("S", {}, cg::Rect(400, 0, 320, 480))});
    const KesGizmoList list = listOf(editedWithSelection(two, {}));
    ASSERT_FALSE(list.empty());
    const auto first = std::dynamic_pointer_cast<const KesNavigatorGizmo>(list.front());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->layerEqualityKey().startsWith("S"));
    // A selected scene with no layer selected ends with its title area, its eight resize handles and its outline.
    const KesModelPtr edited = editedWithSelection(two, {});
    const QStringList classes =
        classesOf(sceneGizmosWithTransitionGroup(*KesModelNavigator::navigatorWithModel(edited)->navigatorToSceneWithName("S"), {}));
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
    ASSERT_EQ(classes.count("KesGizmo_LayerResize_Single"), 8);
    EXPECT_LT(lastResize, classes.indexOf("KesGizmo_LayerRotate_Single"));
    const KesContextPtr context = contextFor(model, KesModelSettings::modelSettings()->replacingDisclosedSections(KesDisclosedSection_Transform));
    const KesTestTransformer t(1);
    const auto hit = std::dynamic_pointer_cast<const KesGizmo_LayerResize_Single>(hitIn(list, {100, 25, 0}, context, t));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rectPoint().x, 1);

    // While playing no resize, rotate or anchor handle is left; the scene's own handles remain.
    const QStringList playing = classesOf(listOf(model, KesModelSettings::modelSettings()->replacingIsPlaying(true)));
    for (const char *gone : {"KesGizmo_LayerResize_Single", "KesGizmo_LayerRotate_Single", "KesGizmo_LayerAnchor"}) EXPECT_FALSE(playing.contains(gone));
    EXPECT_TRUE(playing.contains("KesGizmo_SceneOutline"));
    EXPECT_TRUE(playing.contains("KesGizmo_SceneTitleArea"));
}

TEST(KesNavigatorGizmos, TheStableOrderKeepsStopsBeforeTheGuideAndPointsBeforeSegments)
{
    const InstalledHandleFactories factories;
    const KesPaintPtr axial = KesPaintGradientAxial::paintGradientAxialWithGradient(
        KesGradient::gradientWithColors({KesColor::red(), KesColor::green(), KesColor::blue()}, std::vector<double>{0.2, 0.5, 0.8}),
        KesNumber::numberWithValue(0), KesNumber::numberWithValue(0.5), KesNumber::numberWithValue(1), KesNumber::numberWithValue(0.5), "fill_");
    const KesLayerPtr filled = kes_navigators::rect("R", 100, 100, 200, 100)->replacingFill(KesFill::fillWithPaint(axial, true, "fill_"));
    using namespace kes_path_navigators;
    const KesLayerPtr path = bezier("B", pathOf({contour({pt(0, 0), pt(50, 0, 1), pt(100, 20)})}, true), 100, 300);
    for (const char *name : {"R", "B"}) {
        SCOPED_TRACE(name);
        KesModelPtr model =
            editedWithSelection(kes_test_document::model({kes_test_document::scene("S", {filled, path}, cg::Rect(0, 0, 600, 600))}), {name});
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
    ASSERT_TRUE(classesOf(listOf(shown)).contains("KesGizmo_LayerRotate_Single"));
    EXPECT_FALSE(classesOf(listOf(hidden)).contains("KesGizmo_LayerRotate_Single"));
}
