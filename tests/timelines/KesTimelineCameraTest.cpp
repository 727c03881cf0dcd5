// The timeline view along time: the content interval, the zoom limits, zoom
// to fit, the scroller, the floating ruler and a view without width.
#include "KesTimelineWidgetFixture.h"

#include "timelines/core/gizmos/KesHookRulerCALayer.h"

#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

using namespace kes_timeline_widgets;

namespace {

class KesTimelineCameraTest : public TimelineWidgetTest {};

TEST_F(KesTimelineCameraTest, TheContentRunsToTheEndOfTheScenesAnimationOrFiveSeconds)
{
    struct Case {
        std::vector<double> times;
        double end;
    };
    // The interval starts at 0 even when the first keyframe lies at 0.5, and ends at the last
    // keyframe. A single keyframe at 0 would give an empty interval, so it falls back to five
    // seconds just as a scene without animation does.
    for (const Case &c : {Case{{0, 3}, 3}, Case{{0.5, 7.25}, 7.25}, Case{{0}, 5}, Case{{}, 5}}) {
        SCOPED_TRACE(c.end);
        const KesModelPtr model = c.times.empty() ? edited(kes_test_document::model({scene("S", {rect("Plain")})})) : leftKeyframedAt(c.times);
        open(contextOf(model));
        EXPECT_EQ(view()->contentTimeInterval().min, 0);
        EXPECT_DOUBLE_EQ(view()->contentTimeInterval().max, c.end);
        // Each case opens a window of its own. The controller goes before the window whose widgets
        // it uses, and the pointer is cleared so that nothing deletes it twice.
        controller.reset();
        delete window;
        window = nullptr;
    }
}

TEST_F(KesTimelineCameraTest, An800PointViewZoomsBetweenItsLimitsAndFitsAThreeSecondSceneAt200)
{
    open(contextOf(leftKeyframedAt({0, 3})), 800);
    ASSERT_EQ(view()->width(), 800);
    EXPECT_DOUBLE_EQ(view()->camera()->minZoom(), 1.0 / 6000);
    EXPECT_DOUBLE_EQ(view()->camera()->maxZoom(), 4800);
    // Fitting leaves 100 points on each side: (800 - 200) / 3 = 200 points per second.
    EXPECT_DOUBLE_EQ(view()->camera()->zoom(), 200);
    // The scene shows between 100-point margins.
    EXPECT_NEAR(view()->xFromTime(0), 100, 1e-9);
    EXPECT_NEAR(view()->xFromTime(3), 700, 1e-9);
    // The padded content fills the view exactly, so it is not longer than
    // the visible span: the range runs one span before the padded start.
    EXPECT_NEAR(view()->focusTimeInterval().min, -4.5, 1e-9);
    EXPECT_NEAR(view()->focusTimeInterval().max, -0.5, 1e-9);
}

TEST_F(KesTimelineCameraTest, TheScrollerShowsTheFocusAndMovesIt)
{
    open(contextOf(leftKeyframedAt({0, 30})), 800);
    QScrollBar *scroller = view()->scroller();
    ASSERT_TRUE(scroller);
    // Along the bottom of the controller's view.
    EXPECT_EQ(scroller->parentWidget(), controller->view());
    EXPECT_EQ(scroller->geometry().bottom(), controller->view()->height() - 1);
    // Fitted, the content fills the view and the knob has no room to move, so the test zooms in
    // and gives the animation two seconds.
    view()->zoomIn();
    for (int i = 0; i < 120; ++i) advance(1.0 / 60);
    const double knob = view()->scrollerKnobProportion();
    // The visible width over the padded content's width: at a zoom of 40 that is 800 / (1200 +
    // 200), about 0.57.
    EXPECT_NEAR(knob, 800 / (30 * view()->camera()->zoom() + 200), 1e-3);
    // Dragging the knob to the end shows the content's end at the right edge, 100 points in.
    scroller->setValue(scroller->maximum());
    EXPECT_NEAR(view()->xFromTime(30), 700, 1);
    EXPECT_NEAR(view()->scrollerValue(), 1, 1e-9);
}

TEST_F(KesTimelineCameraTest, AVerticalScrollMovesTheRulerWithTheVisibleTopButNeverTheFocus)
{
    std::vector<double> times{0, 1, 2};
    KesLayerArray layers;
    for (int i = 0; i < 8; ++i)
        layers.push_back(kes_timeline::with(kes_timeline::with(rect(QStringLiteral("L%1").arg(i).toUtf8().constData()), "left", kes_timeline::keys(times, {0, 1, 2})),
                                            "top", kes_timeline::keys(times, {0, 1, 2})));
    open(contextOf(edited(kes_test_document::model({scene("S", layers)}))), 800, 160);
    // Without overflow the scroll bar would have no range, and the value 50 set below would be
    // clamped.
    ASSERT_GT(view()->height(), controller->timelineScrollView()->viewport()->height());
    const double focus = view()->camera()->focusPoint().x;
    controller->timelineScrollView()->verticalScrollBar()->setValue(50);
    settle();
    EXPECT_EQ(view()->rulerLayer()->position().y, 50);
    EXPECT_EQ(view()->camera()->focusPoint().x, focus);
    EXPECT_EQ(view()->interactionRect().origin.y, 50);
}

TEST_F(KesTimelineCameraTest, AViewWithoutWidthLeavesTheLimitsAsTheyAre)
{
    open(contextOf(leftKeyframedAt({0, 3})), 800);
    const double minZoom = view()->camera()->minZoom(), maxZoom = view()->camera()->maxZoom();
    view()->resize(0, view()->height());
    // The limits are derived from the width, so a width of 0 would spoil them; the update must
    // keep the old ones.
    view()->updateCamera();
    EXPECT_EQ(view()->camera()->minZoom(), minZoom);
    EXPECT_EQ(view()->camera()->maxZoom(), maxZoom);
    EXPECT_GT(view()->camera()->maxZoom(), 0);
}

TEST_F(KesTimelineCameraTest, TheZoomCommandsOfTheControllerReachTheCamera)
{
    open(contextOf(leftKeyframedAt({0, 3})), 800);
    controller->zoomTimelineIn();
    // The zoom is animated, so 120 frames pass first, and the tolerance of 1 allows for a
    // remainder.
    for (int i = 0; i < 120; ++i) advance(1.0 / 60);
    EXPECT_NEAR(view()->camera()->zoom(), 400, 1);
    controller->zoomTimelineToFit();
    for (int i = 0; i < 240; ++i) advance(1.0 / 60);
    EXPECT_NEAR(view()->camera()->zoom(), 200, 1);
}

} // namespace
