// A keyframe dragged in the offscreen timeline with the application's
// commands behind it: the scripted press, drags and release reach the
// commands through the view's stream, and the keyframe lands where the
// pointer went.
#include "KesTestProcessing.h"
#include "KesTimelineWidgetFixture.h"

#include "commands/KesCommandClasses.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"

#include <gtest/gtest.h>

using namespace kes_timeline_widgets;

namespace {

// One test plays a whole drag through the view and checks the resulting keyframe times in the
// document. The window is laid out and the zoom fixed first, because the pointer positions are
// worked out from the keyframe's place on the screen.
class KesTimelineDragTest : public TimelineWidgetTest {};

TEST_F(KesTimelineDragTest, AKeyframeDragged100PointsAtZoom100LandsOneSecondLater)
{
    const KesModelPtr model = leftKeyframedAt({0, 1, 3});
    const auto document = KesTestContextBridge::make(contextOf(model), KesCommandClasses());
    window = new QWidget;
    // The inspector's width is added so that 800 points remain for the timeline beside it.
    window->resize(800 + int(KesInspectorWidth()), 200);
    controller = KesAnimationTimelineController::timelineControllerWithContextBridge(document, nullptr);
    controller->view()->setParent(window);
    controller->view()->setGeometry(0, 0, window->width(), window->height());
    window->show();
    settle();
    // At zoom 100 one second is 100 points wide. The view has to be updated after the camera
    // moves, before any position is read from it.
    view()->camera()->zoomTo(100, false);
    view()->updateEverythingAfterCameraMove();
    ASSERT_NEAR(view()->camera()->zoom(), 100, 1e-9);

    std::shared_ptr<const KesGizmo_AnimationKeyframe> keyframe;
    for (const KesInterfacePtr &gizmo : view()->timelineGizmos())
        if (auto k = std::dynamic_pointer_cast<const KesGizmo_AnimationKeyframe>(gizmo))
            if (std::abs(k->time() - 1) < 1e-9) keyframe = k;
    ASSERT_TRUE(keyframe);
    const KesPoint3D centre = view()->viewPointForModelPoint(keyframe->keyframeCenter());
    const auto screen = [&](double dx) {
        const QPointF p = view()->mapToGlobal(QPointF(centre.x + dx, centre.y));
        return cg::Point(p.x(), p.y());
    };
    input->setPointerLocation(screen(0));
    // Four drags go 25, 50, 75 and 100 points to the right of the keyframe's centre. They and the
    // release are queued before mouseDown, which consumes them while it runs.
    for (int step = 1; step <= 4; ++step) source->addEvent(at(0.1 * step), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, screen(25.0 * step)));
    source->addEvent(at(0.6), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, screen(100)));
    view()->mouseDown(kesPlatformEvent(KesPlatformEventType_LeftMouseDown, screen(0), 1));
    settle();
    // 100 points / 100 points per second = 1 s, so the keyframe at 1 lands at 2 while 0 and 3
    // stay.
    EXPECT_EQ(kes_timeline::timesOf(KesTestContextOf(document->context()).model(), "L", "left"), (std::vector<double>{0, 2, 3}));
}

} // namespace
