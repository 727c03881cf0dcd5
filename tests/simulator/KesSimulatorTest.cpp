/*
 * Drives KesSimulator through its public calls: a test sets a model, plays, hands in system events
 * and moves time on by hand. Events wait in a queue until the run loop's timer fires a tick, so
 * most tests hand something in, call tick and then read the current scene. The cases cover the
 * timer, the order of events, the choice of start scene, idle ticks, size and zoom, recording and
 * deactivation. The last one plays a longer session and checks that the model comes out unchanged.
 */
#include "KesSimulatorTestSupport.h"

#include "Orvo/Device/OrvoMTKView.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "foundation/KesWeakTimer.h"
#include "model/KesModelSettings.h"
#include "platform/geometry/CATransform3D.h"
#include "platform/runloop/KesRunLoop.h"
#include "simulator/KesSimulator.h"
#include "simulator/KesSimulatorFrameView.h"
#include "KesTestMovie.h"
#include "platform/ui/KesBeepSink.h"
#include "simulator/KesSimulationOverride.h"
#include "simulator/KesSimulationUnitRunningState.h"
#include "styles/KesFill.h"
#include "styles/KesPaintVideo.h"
#include "values/KesNumber.h"
#include "values/KesImageResource.h"

namespace {

using namespace kes_simulator_test;

class KesSimulatorDriverTest : public KesSimulatorTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first and its tear-down last, so the simulator lives entirely
        // within the clock, input and run loop state that the base fixture looks after.
        KesSimulatorTest::SetUp();
        simulator = KesSimulator::simulator();
    }
    void TearDown() override
    {
        simulator.reset();
        KesSimulatorTest::TearDown();
    }
    // Two buttons on A whose clicks go to B and C; B and C are still.
    KesModelPtr buttons()
    {
        // One covers 10 to 60 across and Two 100 to 150, both 10 to 60 down. The tests below
        // therefore click One at 20, 20 and Two at 120, 20. B and C have no layers, so a click
        // there finds nothing.
        return modelWithEvents({scene("A", {rect("One", 10, 10, 50, 50), rect("Two", 100, 10, 50, 50)}), scene("B"), scene("C")},
                               {event("A", click("One"), KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("B"))),
                                event("A", click("Two"), KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("C")))});
    }
    // The default step is one interval of the simulator's timer, so one call stands for one tick.
    void tick(double seconds = 1.0 / 60)
    {
        clock->advance(seconds);
        KesRunLoop::main().runUntilIdle();
    }
    KesSimulatorPtr simulator;
};

TEST_F(KesSimulatorDriverTest, PlayStopAndTheTimer)
{
    EXPECT_DOUBLE_EQ(simulator->zoom(), 1.0);
    EXPECT_FALSE(simulator->isRunning());
    EXPECT_EQ(simulator->rootUnit()->baseContext(), nullptr);
    ASSERT_TRUE(simulator->view());
    EXPECT_TRUE(simulator->view()->isFlipped());
    EXPECT_EQ(simulator->view()->autoresizingMask(), KesPlatformView::autoresizingMaskForFlexibleSize());

    simulator->setBaseModel(buttons());
    simulator->play();
    ASSERT_TRUE(simulator->timer());
    // The interval has to match the step of the fixture's tick, or one call would no longer mean
    // one tick throughout these tests.
    EXPECT_DOUBLE_EQ(simulator->timer()->timer()->interval(), 1.0 / 60);
    EXPECT_DOUBLE_EQ(simulator->timer()->tolerance(), 0);
    EXPECT_TRUE(simulator->timer()->isRepeating());
    EXPECT_TRUE(simulator->timer()->shouldFireDuringMouseTracking());
    // Ticks go on while the pointer is tracked.
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 20, 20, 1));
    {
        // Within this scope the run loop is in event tracking mode. A timer that did not fire in
        // that mode would leave the click waiting and the scene would still be A.
        KesRunLoopModeScope tracking(KesRunLoopMode::EventTracking);
        tick();
    }
    EXPECT_EQ(simulator->currentScene()->name(), qs("B"));
    // Play while running restarts from the start scene.
    simulator->play();
    // Play shows the start scene at once, with no tick in between.
    EXPECT_EQ(simulator->currentScene()->name(), qs("A"));
    simulator->startRecording();
    // Stopping throws away a recording in progress along with its samples, so a caller who wants
    // them must call finishRecording first.
    simulator->stop();
    EXPECT_FALSE(simulator->timer());
    EXPECT_FALSE(simulator->isRecording());
    EXPECT_FALSE(simulator->recordedSamples());
    // A null event is a caller's mistake and is caught by an assertion, here even with the
    // simulator stopped.
    EXPECT_KES_ASSERTION(simulator->handleSystemEvent(nullptr), "event != nil");
}

TEST_F(KesSimulatorDriverTest, EventsWaitForTheNextTickAndRunInArrivalOrder)
{
    simulator->setBaseModel(buttons());
    simulator->play();
    // The click on Two goes in first and leads to C. Had the two been taken in the other order,
    // the click on One would have led to B.
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 120, 20, 1));
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 20, 20, 1));
    // Handing in an event does not change the scene by itself.
    EXPECT_EQ(simulator->currentScene()->name(), qs("A"));
    tick();
    // The second click found no button in C: the first event's transition won.
    EXPECT_EQ(simulator->currentScene()->name(), qs("C"));
    EXPECT_TRUE(simulator->systemEventsSinceLastTick().empty());
    // reset leaves the timer; its result is drawn on the next tick.
    simulator->reset();
    // Unlike stop, reset keeps the simulator running, so the tick below needs no new play.
    EXPECT_TRUE(simulator->isRunning());
    tick();
    EXPECT_EQ(simulator->currentScene()->name(), qs("A"));
}

// A beep that hands the simulator an event, as an event arriving while a tick interprets.
class HandingInBeep final : public KesBeepSink {
public:
    // The callback runs inside beep, and so in the middle of the tick that is carrying out the
    // beep effect.
    explicit HandingInBeep(std::function<void()> handIn) : m_handIn(std::move(handIn)) {}
    void beep() override
    {
        ++beeps;
        m_handIn();
    }
    int beeps = 0;

private:
    std::function<void()> m_handIn;
};

TEST_F(KesSimulatorDriverTest, AnEventHandedInWhileATickInterpretsWaitsForTheNextTick)
{
    // One layer answers to two causes: a click beeps and a pointer down goes to B. The event
    // handed in from the beep is the pointer down, so the scene shows in which tick it was acted
    // on.
    const KesModelPtr model = modelWithEvents({scene("A", {rect("One", 10, 10, 50, 50)}), scene("B")},
                                              {beepOn("A", click("One")),
                                               event("A", on<KesCausePointerDown>("One"), KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("B")))});
    simulator->setBaseModel(model);
    simulator->play();
    const auto sink = std::make_shared<HandingInBeep>([&] { simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 20, 20)); });
    // The sink receives beeps while this override lives, which is to the end of the test.
    KesInstalled<KesBeepSink>::Override installed(sink);
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 20, 20, 1));
    tick();
    EXPECT_EQ(sink->beeps, 1);
    // The pointer down is still queued after the tick that was running when it arrived: it was
    // neither interpreted early nor lost when that tick's own events were cleared.
    EXPECT_EQ(simulator->systemEventsSinceLastTick().size(), 1u);
    EXPECT_EQ(simulator->currentScene()->name(), qs("A"));
    tick();
    EXPECT_TRUE(simulator->systemEventsSinceLastTick().empty());
    EXPECT_EQ(simulator->currentScene()->name(), qs("B"));
}

TEST_F(KesSimulatorDriverTest, ANewStartSceneClearsTheViewAndRestartsThere)
{
    simulator->setBaseModel(buttons());
    simulator->play();
    ASSERT_TRUE(simulator->orvoView());
    // Play has already composed the start scene, without a tick.
    EXPECT_FALSE(simulator->orvoView()->surfaces().empty());
    simulator->setInitialSceneName(qs("C"));
    // The old picture goes at once, but the new start scene is composed only by the next tick,
    // which is why the surfaces are checked both before and after it.
    EXPECT_TRUE(simulator->orvoView()->surfaces().empty());
    tick();
    EXPECT_EQ(simulator->currentScene()->name(), qs("C"));
    EXPECT_FALSE(simulator->orvoView()->surfaces().empty());
}

TEST_F(KesSimulatorDriverTest, AnIdleTickComposesNothingButStillRecords)
{
    simulator->setBaseModel(buttons());
    simulator->play();
    // Past the still scene's freeze time (a quarter of a second).
    for (int i = 0; i < 20; ++i) tick();
    ASSERT_TRUE(simulator->orvoView());
    const OrvoSurfaceArray before = simulator->orvoView()->surfaces();
    // The context and the surfaces are kept to compare by identity. The 20 ticks above cover about
    // 0.33 s, beyond the 0.25 s freeze time, so from here a tick has nothing to recompute.
    const KesContextPtr context = simulator->rootUnit()->runningContext();
    simulator->startRecording();
    tick();
    EXPECT_EQ(simulator->rootUnit()->runningContext(), context);
    ASSERT_EQ(simulator->orvoView()->surfaces().size(), before.size());
    if (!before.empty()) {
        EXPECT_EQ(simulator->orvoView()->surfaces().front(), before.front());
    }
    // One sample comes from startRecording itself and one from the idle tick.
    EXPECT_EQ(simulator->recordedSamples()->size(), 2u);
}

TEST_F(KesSimulatorDriverTest, BaseModelsAndTheEffectiveStartScene)
{
    const KesModelPtr model = buttons();
    simulator->setBaseModel(model);
    simulator->play();
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 20, 20, 1));
    tick();
    // The same model object does not restart.
    simulator->setBaseModel(model);
    EXPECT_EQ(simulator->currentScene()->name(), qs("B"));
    // A model without scenes leaves the unit as it was.
    simulator->setBaseModel(modelWithEvents({}, {}));
    EXPECT_EQ(simulator->currentScene()->name(), qs("B"));
    // The model without scenes was not taken over: baseModel still gives the earlier one.
    EXPECT_EQ(simulator->baseModel(), model);
    // Another model restarts at its effective start scene.
    simulator->setBaseModel(buttons());
    // The call to buttons builds a new object with the same content, so what decides on a restart
    // is whether the object is the same, not whether the content is.
    EXPECT_EQ(simulator->currentScene()->name(), qs("A"));

    // Index 2 is scene C, so the selected scene differs from both the named scene B and the first
    // scene A, and each case can tell which rule gave its answer.
    const KesModelPtr selected = KesModelNavigator::navigatorWithModel(model)->selectScenes({model->scenes()[2]});
    struct Case {
        const char *what;
        std::optional<QString> name;
        KesModelPtr model;
        std::optional<QString> effective;
    };
    // The cases follow the order of fallback: the named scene, the first selected scene, the first
    // scene, then no name at all.
    const Case cases[] = {
        {"the named scene", qs("B"), selected, qs("B")},
        {"a name no scene has: the first selected", qs("Gone"), selected, qs("C")},
        {"nothing selected: the first scene", qs("Gone"), model, qs("A")},
        {"no scenes", qs("A"), modelWithEvents({}, {}), std::nullopt},
    };
    for (const Case &c : cases) {
        simulator->setInitialSceneName(c.name);
        // The answer is worked out for the model passed in, not for the one the simulator is
        // playing.
        EXPECT_EQ(simulator->effectiveInitialSceneNameInModel(c.model), c.effective) << c.what;
    }
}

TEST_F(KesSimulatorDriverTest, SceneSizeZoomAndSnapshots)
{
    simulator->setBaseModel(buttons());
    simulator->play();
    // The new size is taken up by the scene on the next tick.
    simulator->setSceneSize({200, 100});
    tick();
    EXPECT_DOUBLE_EQ(simulator->sceneSize().width, 200);
    EXPECT_DOUBLE_EQ(simulator->currentScene()->sizeWithoutContext().height, 100);
    simulator->setSceneSize({0, 0});
    // A size of zero means no custom size. It is stored as a bad size, and after the next tick the
    // scene is back at its own width of 320.
    EXPECT_TRUE(KesSize2DIsBad(simulator->rootUnit()->dirtyState().customSceneSize()));
    tick();
    EXPECT_DOUBLE_EQ(simulator->sceneSize().width, 320);
    EXPECT_DOUBLE_EQ(simulator->originalSceneSize().width, 320);

    ASSERT_TRUE(simulator->orvoView());
    simulator->setZoom(2);
    // Zoom reaches the camera at once, without a tick, and scales all three axes alike.
    EXPECT_TRUE(simulator->orvoView()->cameraTransform() == ca::Transform3D::makeScale(2, 2, 2));

    const std::shared_ptr<OrvoRasterizer> first = simulator->orvoRasterizer();
    ASSERT_TRUE(first);
    // The rasterizer's scale is the view's rendering scale times the zoom, so at zoom 2 it is
    // twice the rendering scale.
    EXPECT_DOUBLE_EQ(first->scale(), simulator->orvoView()->renderingScale() * 2);
    // The rasterizer is kept as long as that product stays the same. A change of zoom or of
    // rendering scale leads to a new one, as the next checks show.
    EXPECT_EQ(simulator->orvoRasterizer(), first);
    simulator->setZoom(1);
    const std::shared_ptr<OrvoRasterizer> second = simulator->orvoRasterizer();
    // The test still holds the first rasterizer, so a new one cannot turn up at the same address
    // and pass for the old.
    EXPECT_NE(second, first);
    simulator->orvoView()->setRenderingScale(2);
    EXPECT_NE(simulator->orvoRasterizer(), second);

    const KesImagePtr picture = simulator->simulationUnitMakeSnapshotOfScene(*simulator->rootUnit(), simulator->currentScene(),
                                                                             simulator->rootUnit()->runningContext());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->resources().size(), 1u);
    EXPECT_EQ(picture->resources().front()->UTI(), KesUTI_MetalTexture);
    // The snapshot has scale 1 even though the view's rendering scale was just set to 2.
    EXPECT_DOUBLE_EQ(picture->resources().front()->scale(), 1.0);
}

TEST_F(KesSimulatorDriverTest, RecordingSamples)
{
    simulator->setBaseModel(buttons());
    simulator->startRecording();
    // Recording needs a running simulator; before play the request has no effect.
    EXPECT_FALSE(simulator->isRecording());
    EXPECT_FALSE(simulator->recordedSamples());
    simulator->play();
    simulator->setZoom(2);
    // The input state takes the pointer in screen coordinates. At zoom 2 the view point 200, 100
    // is the scene point 100, 50, which the sample is checked against below.
    input->setPointerLocation(simulator->view()->convertPointToScreen({200, 100}));
    simulator->startRecording();
    // The first sample is taken by startRecording itself, before any tick.
    ASSERT_EQ(simulator->recordedSamples()->size(), 1u);
    const KesSimulatorSamplePtr first = simulator->recordedSamples()->front();
    // No button has changed yet, so the cursor's state has lasted as long as the sample time
    // itself.
    EXPECT_DOUBLE_EQ(first->cursorStateDuration(), first->sampleTime());
    EXPECT_FALSE(first->isCursorPressed());
    EXPECT_DOUBLE_EQ(first->cursorPosition().x, 100);
    // y up from the scene's bottom edge, as the movie renderer reads it.
    EXPECT_DOUBLE_EQ(first->cursorPosition().y, simulator->currentScene()->sizeWithoutContext().height - 50);
    EXPECT_EQ(first->sceneName(), qs("A"));
    tick();
    tick();
    ASSERT_EQ(simulator->recordedSamples()->size(), 3u);
    const KesSimulatorSamplePtr third = simulator->recordedSamples()->back();
    // The two ticks add up to 2/60 s, compared with a small tolerance because the clock adds up
    // fractions.
    EXPECT_NEAR(third->sampleTime() - first->sampleTime(), 2.0 / 60, 1e-9);
    EXPECT_NEAR(third->cursorStateDuration(), first->cursorStateDuration() + 2.0 / 60, 1e-9);
    input->setPressedMouseButtons(1);
    tick();
    // The tick that finds the button pressed starts the duration again at 0, whereas the unpressed
    // state above kept growing by 1/60 s a tick.
    EXPECT_DOUBLE_EQ(simulator->recordedSamples()->back()->cursorStateDuration(), 0);
    EXPECT_TRUE(simulator->recordedSamples()->back()->isCursorPressed());
    const std::optional<KesSimulatorSampleArray> samples = simulator->finishRecording();
    ASSERT_TRUE(samples);
    // One sample from the start and three from ticks make 4.
    EXPECT_EQ(samples->size(), 4u);
    // Finishing hands the samples over and ends the recording, so a second call has nothing to
    // return.
    EXPECT_FALSE(simulator->finishRecording());

    // A recording started with a button down begins at 0.
    simulator->startRecording();
    EXPECT_DOUBLE_EQ(simulator->recordedSamples()->front()->cursorStateDuration(), 0);
}

TEST_F(KesSimulatorDriverTest, DeactivatingReleasesAHeldButton)
{
    // The beep hangs on the pointer up, which the test never hands in, so a beep can come only
    // from the release that deactivating brings about.
    const KesModelPtr model = modelWithEvents({scene("A", {rect("One", 10, 10, 50, 50)})}, {beepOn("A", on<KesCausePointerUp>("One"))});
    simulator->setBaseModel(model);
    simulator->play();
    KesBeepCounter beeps;
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 20, 20));
    tick();
    EXPECT_EQ(beeps.beeps, 0);
    simulator->deactivate();
    // The release is interpreted within deactivate, with no tick in between.
    EXPECT_EQ(beeps.beeps, 1);
}

TEST_F(KesSimulatorDriverTest, ASessionLeavesTheDocumentUntouched)
{
    const KesImagePtr movie = KesImage::imageWithResource(
        KesImageResource::imageResourceWithMovieUTI(QStringLiteral("public.mpeg-4"), KesMakeTestMovie({}), 1.0));
    // The film sits at 200 to 240 across, away from both buttons, so the pointer never touches it
    // in this test. It plays silently at normal speed.
    const KesLayerPtr film = rect("Film", 200, 10, 40, 30)->replacingFill(KesFill::fillWithPaint(
        KesPaintVideoAutomatic::paintVideoWithVideo(movie, 0, {.volume = KesNumber::numberWithValue(0), .speed = 1}, KesAttributeFillPrefix), true,
        KesAttributeFillPrefix));
    const KesModelPtr model = modelWithEvents(
        {scene("A", {rect("One", 10, 10, 50, 50), rect("Two", 100, 10, 50, 50), film}), scene("B", {rect("Back", 10, 10, 50, 50)})},
        {event("A", click("One"), snapshot("A", "B", KesTransitionSnapshotStyle_CrossFade, 0.3)),
         event("A", on<KesCausePointerEnter>("Two"), KesEffectDebugBeep::effect()),
         event("B", click("Back"), KesEffectTransition_Instant::transitionFromSceneNamed(qs("B"), qs("A")))});
    // These are copies of the lists as they stand before play, to compare with the model's lists
    // at the end.
    const KesSceneArray scenes = model->scenes();
    const KesModelEventSourceArray events = model->events();
    simulator->setBaseModel(model);
    simulator->play();
    KesBeepCounter beeps;
    // A hover, with the film playing on its own clock.
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerMoved, 120, 20));
    tick();
    tick();
    const auto override = simulator->rootUnit()->runningState()->override();
    ASSERT_TRUE(override);
    // The film's playback time is held in the running state's override, by layer name and then by
    // attribute, so the film can advance without its layer in the model changing.
    const KesVideoPlaybackData filmClock = override->playbackDataForAttributesForLayers().value(qs("Film")).value(KesSimulationOverrideFillVideoTime);
    EXPECT_TRUE(filmClock.isPlaying());
    EXPECT_GT(filmClock.currentEffectiveTime(), 0);
    // A click on One, and its cross fade to B.
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 20, 20));
    tick();
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 20, 20, 1));
    tick();
    // Thirty ticks are 0.5 s, longer than the 0.3 s cross fade, so the transition is over before
    // the scene is read and the next click is handed in.
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_EQ(simulator->currentScene()->name(), qs("B"));
    // The same point now falls on Back, which has in B the place One has in A.
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 20, 20, 1));
    tick();
    EXPECT_EQ(simulator->currentScene()->name(), qs("A"));
    EXPECT_EQ(simulator->baseModel(), model);
    EXPECT_EQ(model->scenes(), scenes);
    EXPECT_EQ(model->events(), events);
    // None of the model's effects sends a command, so nothing may be left here.
    EXPECT_TRUE(simulator->rootUnit()->interactor().commandsSent().empty());
    // The one beep is from the pointer entering Two. The clicks add none, and the return to A
    // finds the pointer over One.
    EXPECT_EQ(beeps.beeps, 1);
}

} // namespace
