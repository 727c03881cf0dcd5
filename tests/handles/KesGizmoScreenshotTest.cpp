// A few overlays painted as the canvas paints them and compared with the
// pictures in images/: a single selection's resize and rotate handles at
// zoom 1 and 4, a selected scene's outline with its title, an axial
// gradient's handles beside a path in point editing, a hovered layer's
// outline with its name and a bundle of three cables between two scenes,
// all at contents scale 2. A failing comparison writes the drawn picture beside
// the expected one (see tests/support/KesTestImageComparison.h); a changed
// look is accepted by copying its actual.png over the picture here.
#include "handles/KesGizmoFactory_Bezier.h"
#include "handles/KesArcPath+Gizmos.h"
#include "handles/KesGizmoFactory_Gradient.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_LayerResize.h"
#include "handles/KesGizmo_LayerRotate.h"
#include "handles/KesGizmo_SceneOutline.h"

#include "KesEventFixtures.h"
#include "KesHandleScreenshots.h"
#include "KesHandlesFixtures.h"
#include "KesPathNavigatorFixtures.h"
#include "model/KesModelSettings.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace kes_handles_test;

class KesGizmoScreenshot : public HandleClock {};

TEST_F(KesGizmoScreenshot, ASelectedLayersResizeAndRotateHandles)
{
    const KesModelPtr model = kes_test_document::model({kes_test_document::scene("S", {rect("R", 30, 30, 60, 40)})});
    // The rotate handle shows with the Transform section open.
    const KesContextPtr context = contextFor(model, KesModelSettings::modelSettings()->replacingDisclosedSections(KesDisclosedSection_Transform));
    const KesLayerNavigatorPtr navigator = navigatorTo(model, "S", "R");
    std::vector<KesInterfacePtr> gizmos;
    for (const auto &handle : KesGizmo_LayerResize_Single::gizmosForAllRectPointsOfSelectedLayerNavigator(navigator)) gizmos.push_back(handle);
    gizmos.push_back(KesGizmo_LayerRotate_Single::gizmoWithLayerNavigator(navigator));

    struct Case {
        double zoom;
        KesVector2D shift;
        QSize viewSize;
        const char *picture;
    };
    for (const Case &k : {Case{1, {0, 0}, {120, 100}, "resize-rotate-zoom1.png"}, Case{4, {-100, -100}, {280, 200}, "resize-rotate-zoom4.png"}}) {
        SCOPED_TRACE(k.picture);
        const KesTestTransformer t(k.zoom, k.shift);
        EXPECT_TRUE(matchesPicture(paint(gizmos, context, t, k.viewSize), k.picture));
    }
}

TEST_F(KesGizmoScreenshot, ASelectedScenesOutlineWithItsTitle)
{
    const KesModelPtr model = kes_test_document::model({kes_test_document::scene("Home", {}, cg::Rect(0, 0, 160, 100))});
    const KesContextPtr context = contextFor(model);
    const auto scene = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("Home"));
    const KesTestTransformer t(1, {20, 40});
    const QImage drawn = paint({KesGizmo_SceneOutline::gizmoWithSceneNavigator(scene, true)}, context, t, {200, 160});
    EXPECT_TRUE(matchesPicture(drawn, "scene-outline-title.png"));
}

TEST_F(KesGizmoScreenshot, AnAxialGradientsHandlesAndAPathInPointEditing)
{
    const KesInstalled<KesGradientGizmoFactory>::Override gradients(std::make_shared<KesGizmoFactory_Gradient>());
    const KesInstalled<KesBezierGizmoFactory>::Override beziers(std::make_shared<KesGizmoFactory_Bezier>());
    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    const KesPaintPtr axial = KesPaintGradientAxial::paintGradientAxialWithGradient(
        KesGradient::gradientWithColors({KesColor::red(), KesColor::green(), KesColor::blue()}, std::vector<double>{0, 0.5, 0.8}), n(0), n(0.5), n(1),
        n(0.5), "fill_");
    using namespace kes_path_navigators;
    const KesPathPtr path = pathOf({contour({pt(0, 40), hp(50, 0, {-20, 0}, {20, 0}, 1), pt(100, 40)})}, true);
    const KesModelPtr model = kes_test_document::model({kes_test_document::scene(
        "S", {rect("R", 20, 20, 160, 60)->replacingFill(KesFill::fillWithPaint(axial, true, "fill_")), bezier("B", path, 40, 110)},
        cg::Rect(0, 0, 400, 400))});
    const KesContextPtr context = contextFor(model, KesModelSettings::modelSettings()->replacingVisiblePopover(KesVisiblePopover_Fill));
    const KesLayerNavigatorPtr filled = navigatorTo(model, "S", "R");
    std::vector<KesInterfacePtr> gizmos;
    const auto fillPaint = std::dynamic_pointer_cast<const KesPaintGradient>(filled->layer()->fill()->paint());
    for (const KesObjectPtr &h : fillPaint->gizmosForLayerNavigator(filled, "fill_")) gizmos.push_back(std::dynamic_pointer_cast<const KesInterface>(h));
    for (const KesObjectPtr &h : navigatorTo(model, "S", "B")->navigatorToPath()->bezierGizmos())
        gizmos.push_back(std::dynamic_pointer_cast<const KesInterface>(h));
    std::reverse(gizmos.begin(), gizmos.end()); // the first of a list lies on top
    const KesTestTransformer t(1);
    EXPECT_TRUE(matchesPicture(paint(gizmos, context, t, {200, 170}), "gradient-and-bezier-handles.png"));
}

TEST_F(KesGizmoScreenshot, AHoveredLayersOutlineWithItsName)
{
    const KesModelPtr model = kes_test_document::model({kes_test_document::scene("S", {rect("Profile Card", 30, 40, 120, 60)})});
    const KesTestTransformer t(1, {10, 10});
    const auto outline = KesGizmo_LayerOutline::gizmoWithLayerNavigator(navigatorTo(model, "S", "Profile Card"))->highlightedGizmo();
    EXPECT_TRUE(matchesPicture(paint({outline}, contextFor(model), t, {200, 130}), "hovered-layer-outline.png"));
}

TEST_F(KesGizmoScreenshot, ABundleOfThreeCables)
{
    using namespace kes_navigators;
    // Two transitions from A to B and one back share one port on each scene; the middle one is selected.
    const KesEffectTransitionPtr there = snapshot("A", "B"), back = snapshot("B", "A");
    const KesModelPtr plain = modelWithEvents({scene("A", {rect("Card", 10, 10, 40, 40)}, cg::Rect(0, 0, 100, 100)), scene("B", {}, cg::Rect(260, 70, 100, 100))},
                                              {event("A", click("Card"), there), event("A", click("Scene Background"), there),
                                               event("B", click("Scene Background"), back)});
    const KesModelPtr model = KesModelNavigator::navigatorWithModel(plain)->selectEvents({plain->events()[1]});
    const KesContextPtr context = contextFor(model);
    std::vector<KesInterfacePtr> gizmos;
    for (const auto &cable : KesArcPathGizmosForModel(model, KesModelSettings::modelSettings())) gizmos.push_back(cable);
    ASSERT_EQ(gizmos.size(), 3u);
    for (const char *name : {"A", "B"})
        gizmos.push_back(KesGizmo_SceneOutline::gizmoWithSceneNavigator(KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(qs(name)), true));
    const KesTestTransformer t(1, {20, 40});
    EXPECT_TRUE(matchesPicture(paint(gizmos, context, t, {400, 230}), "cable-bundle.png"));
}
