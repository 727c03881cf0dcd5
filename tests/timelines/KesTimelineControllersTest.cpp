// The controllers under the canvas offscreen: the coalesced reload and its
// run-loop modes, the context a press sees, the empty controller, the
// transition controller's animation groups, and the assertion of a
// missing bridge.
#include "KesTimelineWidgetFixture.h"
#include "KesTransitionFixtures.h"

#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "navigators/KesTransitionModelMixer.h"
#include "platform/core/NSScalars.h"
#include "timelines/controllers/KesEmptyTimelinesController.h"
#include "timelines/controllers/KesTransitionTimelineController.h"
#include "timelines/core/builders/KesTimelineTransitionGizmoFactory.h"

#include <QtWidgets/QLabel>
#include <gtest/gtest.h>

using namespace kes_timeline_widgets;

namespace {

// The tests put a timeline controller over a recording bridge and move time on by hand with
// advance(). A new context handed to the bridge waits in the controller until kReloadInterval has
// passed or a press asks for an event stream, and the tests look at the view on both sides of that
// moment. Contexts are compared by pointer, so two contexts over the same model still count as
// different. The last tests leave reloading aside: they check which animation group an object
// stands for, and that wrong arguments throw KesAssertionError with a fixed message.
class KesTimelineControllersTest : public TimelineWidgetTest {
protected:
    // A new context object over the model (new settings each time).
    static KesContextPtr fresh(const KesModelPtr &model) { return contextOf(model); }
};

TEST_F(KesTimelineControllersTest, TenContextsWithinAFrameAreShownOnceAsTheLast)
{
    // Ten changes 1 ms apart take 10 ms in all, which has to stay below kReloadInterval for the
    // checks inside the loop to hold. The last context has its second keyframe at 1.0 + 9 = 10 s.
    const KesModelPtr model = leftKeyframedAt({0, 1});
    open(contextOf(model));
    const KesContextPtr shown = view()->timelineContext();
    KesContextPtr last;
    for (int i = 0; i < 10; ++i) {
        last = fresh(leftKeyframedAt({0, 1.0 + i}));
        bridge->setContext(last);
        advance(0.001);
        // Nothing in between reaches the view.
        EXPECT_EQ(view()->timelineContext(), shown);
    }
    // One reload waits, holding the newest context.
    EXPECT_EQ(controller->contextWaitingToReplaceCurrentContextOnTick(), last);
    EXPECT_NE(view()->timelineContext(), last);
    // A full interval from here is enough, since the waiting reload was scheduled earlier.
    // Afterwards view and controller agree on the context and the waiting slot is empty again.
    advance(KesAnimationTimelineController::kReloadInterval);
    EXPECT_EQ(view()->timelineContext(), last);
    EXPECT_EQ(controller->context(), last);
    EXPECT_FALSE(controller->contextWaitingToReplaceCurrentContextOnTick());

    // A notice of the very context that waits schedules nothing more.
    const KesContextPtr next = fresh(model);
    bridge->setContext(next);
    // Counted after setContext, so the number already includes the timer of the waiting reload. A
    // second timer for the same context would raise it.
    const std::size_t waiting = KesRunLoop::main().timerCount();
    KesContextBridgePostChangeNotification(bridge.get());
    EXPECT_EQ(KesRunLoop::main().timerCount(), waiting);
    advance(KesAnimationTimelineController::kReloadInterval);
    EXPECT_EQ(view()->timelineContext(), next);
}

TEST_F(KesTimelineControllersTest, APressRightAfterAChangeSeesTheNewContext)
{
    open(contextOf(leftKeyframedAt({0, 1})));
    const KesContextPtr changed = fresh(leftKeyframedAt({0, 2}));
    // No time passes between the change and the press, so the reload timer can't have fired.
    // Asking for the event stream must itself bring the waiting context in, or the press would act
    // on gizmos of the old document.
    bridge->setContext(changed);
    ASSERT_NE(view()->timelineContext(), changed);
    view()->eventStreamWithNSEvent(kesPlatformEvent(KesPlatformEventType_LeftMouseDown));
    EXPECT_EQ(view()->timelineContext(), changed);
}

TEST_F(KesTimelineControllersTest, TheReloadFiresInsideADragsTrackingLoop)
{
    open(contextOf(leftKeyframedAt({0, 1})));
    const KesContextPtr changed = fresh(leftKeyframedAt({0, 2}));
    {
        // The scope keeps the run loop in the event tracking mode up to the closing brace. A
        // reload timer scheduled for the default mode alone would not fire here, and the view
        // would keep the old context for the whole drag.
        const KesRunLoopModeScope tracking(KesRunLoopMode::EventTracking);
        bridge->setContext(changed);
        advance(KesAnimationTimelineController::kReloadInterval);
        EXPECT_EQ(view()->timelineContext(), changed);
    }
}

TEST_F(KesTimelineControllersTest, StreamsGoToTheBridgeAndPlayingToThePlayable)
{
    open(contextOf(leftKeyframedAt({0, 1})));
    const auto playable = std::make_shared<RecordingPlayable>();
    controller->setPlayableController(playable);
    controller->setIsPlaying(true);
    EXPECT_TRUE(controller->isPlaying());
    // A press pauses playback while its command runs, then resumes it.
    source->addEvent(at(0.1), kesPlatformEvent(KesPlatformEventType_LeftMouseUp));
    // The release is queued first because mouseDown takes the rest of the gesture from the source
    // before it returns. The three toggles are the start by setIsPlaying, the pause for the
    // command and the resume after it, so playback is on again at the end.
    view()->mouseDown(kesPlatformEvent(KesPlatformEventType_LeftMouseDown));
    EXPECT_EQ(bridge->sent.size(), 1u);
    EXPECT_TRUE(playable->playing);
    EXPECT_EQ(playable->toggles, 3);
}

TEST_F(KesTimelineControllersTest, TheEmptyControllerShowsItsMessageAndIgnoresZoomsAndStreams)
{
    QWidget placeholderHost;
    // The placeholder needs a parent and a geometry of its own, since the controller's view has to
    // take over both: the same host and the rectangle 0, 20, 300 x 120.
    auto *placeholder = new QWidget(&placeholderHost);
    placeholder->setGeometry(0, 20, 300, 120);
    const auto empty = KesEmptyTimelinesController::timelineControllerWithViewToSubstitute(placeholder);
    EXPECT_EQ(empty->view()->parentWidget(), &placeholderHost);
    EXPECT_EQ(empty->view()->geometry(), QRect(0, 20, 300, 120));
    for (const char *message : {"Select a scene to edit animations inside the scene.", "Select a scene to edit drivers inside the scene.",
                                "Select a transition between two scenes to edit it", "No Editor Selected"}) {
        empty->setMessage(QString::fromUtf8(message));
        EXPECT_EQ(empty->messageLabel()->text(), QString::fromUtf8(message));
    }
    // With no timeline to act on, these calls have to return without effect, even for a null
    // stream. The context stays null throughout.
    empty->zoomTimelineIn();
    empty->zoomTimelineToFit();
    empty->processEventStream(nullptr);
    EXPECT_FALSE(empty->context());
}

TEST_F(KesTimelineControllersTest, TheTransitionControllerFindsTheAnimationGroupOfAnObject)
{
    // Installed before the controller opens, so that the transition's gizmos are built by this
    // factory.
    const KesInstalled<KesTransitionTimelineGizmoFactory>::Override factory(std::make_shared<KesTimelineTransitionGizmoFactory>());
    using namespace kes_navigators;
    const auto table = buildsTable({{"Kept", KesBuildKind_Rebuild, "left", rebuildOver(0.2, 0.8)}});
    const KesModelPtr document = transitionModel({rect("Kept")}, {rect("Kept", 40)}, magicMoveWithBuilds(table));
    // The controller works on the mixed model that joins both scenes, not on the document itself,
    // and its context is put in the transition UI mode.
    const KesModelPtr model = KesTransitionModelMixer::transitionModelWithModel(document, *contextOf(document));
    const auto transition = open<KesTransitionTimelineController>(contextOf(model, KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Transition)));
    const auto scene = std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene());
    ASSERT_TRUE(scene);
    // Navigators are compared through the animation group they lead to, so two separate navigator
    // objects for one group count as equal. A null navigator gives null and is not dereferenced.
    const auto groupOf = [](const KesAnimationGroupNavigatorPtr &navigator) { return navigator ? navigator->animationGroup() : nullptr; };
    // The argument selects the group: null means the whole transition, the numbers 1, 2 and 3 the
    // build-in, build-out and rebuild groups, and a layer its own group.
    EXPECT_EQ(groupOf(transition->animationGroupNavigatorForObject(nullptr)), groupOf(scene->navigatorToAnimationGroup()));
    EXPECT_EQ(groupOf(transition->animationGroupNavigatorForObject(ns::num(1))), groupOf(scene->navigatorToAnimationGroupBuildIn()));
    EXPECT_EQ(groupOf(transition->animationGroupNavigatorForObject(ns::num(2))), groupOf(scene->navigatorToAnimationGroupBuildOut()));
    EXPECT_EQ(groupOf(transition->animationGroupNavigatorForObject(ns::num(3))), groupOf(scene->navigatorToAnimationGroupRebuild()));
    const KesLayerNavigatorPtr kept = scene->navigatorToRootLayer()->navigatorToSublayerAtIndex(0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(groupOf(transition->animationGroupNavigatorForObject(kept->layer())), groupOf(kept->navigatorToAnimationGroup()));
    // Anything else is a programming error.
    for (const KesObjectPtr &other : {KesObjectPtr(ns::num(7)), KesObjectPtr(ns::str("Kept")), KesObjectPtr(rect("Elsewhere"))}) {
        // The three objects fail in different ways: a number outside 1 to 3, a string even though
        // it spells a layer's name, and a layer that is not part of this transition. ADD_FAILURE
        // is reached only when the call returns without throwing.
        try {
            transition->animationGroupNavigatorForObject(other);
            ADD_FAILURE() << "no failure";
        } catch (const KesAssertionError &error) {
            EXPECT_EQ(error.failure.message, QStringLiteral("Failed to find animationGroupNavigator for this object."));
        }
    }
}

TEST_F(KesTimelineControllersTest, AControllerWithoutABridgeIsAProgrammingError)
{
    try {
        // The check on the bridge comes at construction, so a controller without one never comes
        // to exist.
        KesAnimationTimelineController::timelineControllerWithContextBridge(nullptr, nullptr);
        ADD_FAILURE() << "no failure";
    } catch (const KesAssertionError &error) {
        EXPECT_EQ(error.failure.message, QStringLiteral("contextBridge must not be nil here."));
    }
}

} // namespace
