/*
 * Checks a scrolling engine that follows a drag, resists past the ends of its content, coasts
 * after release and bounces back or on to a page. A drag or push sets the state, and ticks then
 * measure the drag's velocity or advance the motion, taking the time from an injected clock. Most
 * tests advance the clock and call tick by hand; the last one lets the engine's own timer do it
 * through the main run loop.
 */
#include "animation/KesInertialEngine.h"

#include "platform/runloop/KesTimeSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct RecordingDelegate : KesInertialEngineDelegate {
    std::vector<double> values;
    void inertialEngine(KesInertialEngine *, double value) override { values.push_back(value); }
};

// The clock is declared before the engine because the engine's initialiser uses it. With 300
// visible of 1000 points, values range from 0 to 700.
struct EngineFixture : ::testing::Test {
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
    std::shared_ptr<KesInertialEngine> engine = std::make_shared<KesInertialEngine>(clock);
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    void SetUp() override
    {
        engine->delegate = delegate;
        engine->setVisibleLength(300);
        engine->setContentLength(1000);
    }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // The clock has to move before the tick: ticks too close together are dropped.
            clock->advance(KesInertialEngine::tickInterval);
            engine->tick();
        }
    }
};

} // namespace

TEST_F(EngineFixture, RubberBandPastTheEnds)
{
    engine->beginDragAt(700);
    engine->updateDraggedPositionTo(800);
    // The drag is 100 past the end at 700, and 300 * 55 / (55 + 300) lets about 46.5 of it show.
    EXPECT_NEAR(engine->value(), 700 + 300.0 * 100 * 0.55 / (55 + 300), 1e-9);
    EXPECT_NEAR(engine->value() - 700, 46.5, 0.05);
    // The step counts from the pointer's position of 800, not from the 746.5 shown, and so ends
    // 100 before the start.
    engine->updateDraggedPositionBy(-900);
    EXPECT_NEAR(engine->value(), -300.0 * 100 * 0.55 / (55 + 300), 1e-9);
    // However far the pointer goes, never more than the visible length past an end.
    EXPECT_LT(engine->adjustValueForRubberBand(1e12), 300);
}

TEST_F(EngineFixture, ReleaseVelocityDecidesBetweenFreezingAndDecelerating)
{
    for (double speed : {4.9, 5.0}) {
        engine->beginDragAt(100);
        // Set by hand with no tick before the release, so nothing measures it anew. The limit of 5
        // itself already coasts.
        engine->velocity = speed;
        engine->endDragAndDecelerate(true);
        EXPECT_EQ(engine->state, speed < 5 ? KesInertialEngine::State_Idle : KesInertialEngine::State_Decelerating) << speed;
    }
}

TEST_F(EngineFixture, DecelerationDecaysPerTickAndStops)
{
    engine->jumpTo(100);
    engine->pushWithVelocity(600);
    // Each tick moves by a sixtieth of the velocity, then slows it by the same
    // factor (0.998 per millisecond over the tick, about 0.967).
    tick();
    EXPECT_NEAR(engine->value(), 110, 1e-9);
    const double q = engine->velocity / 600;
    EXPECT_NEAR(q, 0.967, 0.001);
    tick();
    EXPECT_NEAR(engine->value(), 110 + 10 * q, 1e-9);
    EXPECT_NEAR(engine->velocity, 600 * q * q, 1e-9);
    // It stops once the velocity falls below 1 point per second, having
    // travelled the geometric sum of its steps.
    int ticks = 2;
    while (engine->isDecelerating() && ticks < 1000) { tick(); ++ticks; }
    EXPECT_TRUE(engine->isIdle());
    EXPECT_EQ(engine->velocity, 0);
    // The velocity after n ticks is 600 * q^n. It falls below 1 after ln(600) / -ln(q), about
    // 191.7, hence 192 ticks. The steps add up to about 304 points, so the value stays short of
    // the end at 700.
    EXPECT_EQ(ticks, int(std::ceil(std::log(600.0) / -std::log(q))));
    EXPECT_NEAR(engine->value(), 100 + 10 * (1 - std::pow(q, ticks)) / (1 - q), 1e-6);
}

TEST_F(EngineFixture, LeavingTheRangeBouncesBackWithoutOvershoot)
{
    engine->jumpTo(690);
    engine->pushWithVelocity(1200);
    // One tick moves by 1200 / 60 = 20, from 690 to 710, past the end at 700.
    tick();
    EXPECT_EQ(engine->state, KesInertialEngine::State_Bouncing);
    EXPECT_TRUE(engine->isInertiaBounce);
    double previous = engine->value();
    for (int i = 0; i < 120 && !engine->isIdle(); ++i) {
        tick();
        if (!engine->isIdle()) {
            // The value may come down towards 700 but must not pass below it.
            EXPECT_GT(engine->value(), 700 - 1e-9);
        }
        previous = engine->value();
    }
    EXPECT_TRUE(engine->isIdle());
    EXPECT_EQ(engine->value(), 700);
    EXPECT_EQ(previous, 700);
}

TEST_F(EngineFixture, BounceCurveStartsAtItsValueWithTheNegatedSlope)
{
    engine->isInertiaBounce = false;
    EXPECT_DOUBLE_EQ(engine->bounceValueInTime(0, 10, 0, 4), 10);
    const double h = 1e-7;
    // A forward difference over a tiny step gives the slope at the start: 4 passed in comes out as
    // -4.
    EXPECT_NEAR((engine->bounceValueInTime(h, 10, 0, 4) - 10) / h, -4, 1e-3);
}

TEST_F(EngineFixture, PagesAreChosenByDirection)
{
    engine->setVisibleLength(100);
    engine->setContentLength(500);
    engine->pageLength = 100;
    struct Case { double velocity; double target; };
    // From 130 a forward velocity goes on to the page at 200 and a backward one to 100. At rest
    // the nearer page wins, which is 100 as well.
    for (const Case &c : {Case{50, 200}, Case{-50, 100}, Case{0, 100}}) {
        engine->beginDragAt(130);
        engine->velocity = c.velocity;
        engine->endDragAndDecelerate(true);
        ASSERT_EQ(engine->state, KesInertialEngine::State_Bouncing);
        EXPECT_EQ(engine->findFinalValueOfBounce(), c.target) << c.velocity;
        for (int i = 0; i < 200 && !engine->isIdle(); ++i) tick();
        EXPECT_EQ(engine->value(), c.target) << c.velocity;
    }
}

TEST_F(EngineFixture, NearTargetEndsTheBounceAtTheNextTick)
{
    engine->jumpTo(700);
    engine->beginDragAt(700);
    // Resistance leaves about 0.33 of the 0.6 showing, close enough to 700 for one tick to finish.
    engine->updateDraggedPositionTo(700.6);
    engine->endDragAndDecelerate(true);
    tick();
    EXPECT_TRUE(engine->isIdle());
    EXPECT_EQ(engine->value(), 700);
}

TEST_F(EngineFixture, ShrinkingContentClampsAndTellsTheDelegate)
{
    engine->jumpTo(600);
    // Forgets what was reported so far, so the count below covers the change of length alone.
    delegate->values.clear();
    engine->setContentLength(700);
    // With 700 points of content and 300 visible, the largest value is 400.
    EXPECT_EQ(engine->value(), 400);
    ASSERT_EQ(delegate->values.size(), 1u);
    EXPECT_EQ(delegate->values[0], 400);
    engine->setValue(400);
    EXPECT_EQ(delegate->values.size(), 1u); // unchanged values are not reported
}

TEST_F(EngineFixture, CloseTicksAreDropped)
{
    engine->beginDragAt(100);
    tick();
    tick();
    EXPECT_EQ(engine->velocity, 0);
    engine->updateDraggedPositionTo(110);
    clock->advance(0.005);
    engine->tick();
    EXPECT_EQ(engine->velocity, 0); // only the time was recorded
    EXPECT_EQ(engine->previousMeasuredValue, 100);
    clock->advance(KesInertialEngine::tickInterval);
    engine->tick();
    // The dropped tick moved the time but not the measured value. The step is therefore 10 points
    // over a sixtieth of a second, 600; counted from the tick before, it would be about 462.
    EXPECT_DOUBLE_EQ(engine->velocity, 600);
}

TEST(KesInertialEngine, UnboundedContentNeitherClampsNorRubberBands)
{
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
    KesInertialEngine engine(clock);
    engine.setVisibleLength(300);
    engine.setContentLength(INFINITY);
    engine.beginDragAt(-50);
    // Without an end there is no start either: -50 is kept as it is.
    EXPECT_EQ(engine.value(), -50);
    engine.updateDraggedPositionTo(5000);
    EXPECT_EQ(engine.value(), 5000);
    EXPECT_FALSE(engine.isValueOutOfRange());
    engine.pageLength = 100;
    engine.endDragAndDecelerate(true); // paged: a bounce to the nearest page
    EXPECT_EQ(engine.state, KesInertialEngine::State_Bouncing);
    EXPECT_EQ(engine.findFinalValueOfBounce(), 5000);
}

#include "foundation/KesWeakTimer.h"
#include "platform/runloop/KesRunLoop.h"

// The engine's own timer ticks it at 60 Hz on the main run loop, also while
// the pointer is tracked, and stops with the engine.
TEST(KesInertialEngine, OwnTimerTicksDuringTrackingAndDiesWithTheEngine)
{
    auto clock = std::make_shared<KesManualTimeSource>();
    // The main run loop is shared by the whole process, so it is reset before and after. It gets
    // the engine's clock before the engine is made, so one advance both makes the timer due and
    // gives the engine its step.
    KesRunLoop::main().reset();
    KesRunLoop::main().setClock(clock);
    auto engine = KesInertialEngine::engine(clock);
    ASSERT_TRUE(engine->timer());
    EXPECT_TRUE(engine->timer()->shouldFireDuringMouseTracking());
    engine->setVisibleLength(300);
    engine->setContentLength(1000);
    engine->jumpTo(100);
    engine->pushWithVelocity(600);
    {
        KesRunLoopModeScope tracking(KesRunLoopMode::EventTracking);
        clock->advance(1.0 / 60);
        KesRunLoop::main().runUntilIdle();
    }
    EXPECT_NEAR(engine->value(), 110, 1e-9);
    std::weak_ptr<KesInertialEngine> weak = engine;
    engine.reset();
    // The timer must not keep the engine alive: the reference dropped above was the last one.
    EXPECT_TRUE(weak.expired());
    clock->advance(1.0 / 60);
    KesRunLoop::main().runUntilIdle();
    // Counted after another due time and a run of the loop, by when the timer must be gone.
    EXPECT_EQ(KesRunLoop::main().timerCount(), 0u);
    KesRunLoop::main().reset();
}
