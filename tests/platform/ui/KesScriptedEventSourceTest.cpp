/*
 * Runs a scripted event source on the fixture's manual clock, which starts at 1000.0. Asking for
 * an event moves that clock to the event's time, so a test plays half a second of input without
 * really waiting. On the way the main run loop fires what falls due, which is how the timer and
 * periodic tests observe the wait. The masks decide which events a request may return.
 */
#include "KesUiTestSupport.h"

#include "platform/ui/KesScriptedEventSource.h"

namespace {

KesPlatformEvent eventOfType(KesPlatformEventType type, cg::Point where = {})
{
    KesPlatformEvent e;
    e.type = type;
    e.locationOnScreen = where;
    return e;
}

constexpr KesPlatformEventMask kMouse = KesPlatformEventMaskFromType(KesPlatformEventType_LeftMouseDragged) |
                                        KesPlatformEventMaskFromType(KesPlatformEventType_LeftMouseUp);

class KesScriptedEventSourceTest : public KesInputTest {
protected:
    // Built from the base fixture's input, which is already initialised because base members come
    // first. SetUp later installs that same object, so pointer moves made by the script show in
    // it.
    std::shared_ptr<KesScriptedEventSource> source = std::make_shared<KesScriptedEventSource>(input);
};

} // namespace

TEST_F(KesScriptedEventSourceTest, PlaysTheScriptOnTheManualClock)
{
    // Added later event first: the drag at 1000.2 must still come out before the release at
    // 1000.5, so order follows time and not insertion.
    source->addEvent(1000.5, eventOfType(KesPlatformEventType_LeftMouseUp, {3, 4}));
    source->addEvent(1000.2, eventOfType(KesPlatformEventType_LeftMouseDragged, {1, 2}));
    const KesPlatformEvent drag = source->nextEventMatchingMask(kMouse);
    EXPECT_EQ(drag.type, KesPlatformEventType_LeftMouseDragged);
    EXPECT_DOUBLE_EQ(clock->now(), 1000.2);
    EXPECT_EQ(input->pointerLocation().x, 1); // the pointer follows the script
    EXPECT_EQ(source->nextEventMatchingMask(kMouse).type, KesPlatformEventType_LeftMouseUp);
    EXPECT_DOUBLE_EQ(clock->now(), 1000.5);
    EXPECT_EQ(source->scriptedEventCount(), 0u);
    EXPECT_KES_ASSERTION(source->nextEventMatchingMask(kMouse), "no further event");
}

TEST_F(KesScriptedEventSourceTest, DefaultModeTimersWaitOutTheWait)
{
    int defaultFired = 0;
    int commonFired = 0;
    auto defaultTimer = KesRunLoopTimer::timer(0.1, false, [&](KesRunLoopTimer &) { ++defaultFired; });
    auto commonTimer = KesRunLoopTimer::timer(0.1, false, [&](KesRunLoopTimer &) { ++commonFired; });
    KesRunLoop::main().addTimer(defaultTimer, KesRunLoopDefaultMode);
    KesRunLoop::main().addTimer(commonTimer, KesRunLoopCommonModes);
    // Both timers fall due at 1000.1, inside the wait that ends at 1000.3, so only their modes can
    // explain a difference.
    source->addEvent(1000.3, eventOfType(KesPlatformEventType_LeftMouseUp));
    source->nextEventMatchingMask(kMouse);
    EXPECT_EQ(commonFired, 1);
    EXPECT_EQ(defaultFired, 0);
    KesRunLoop::main().runOnce(); // back in the default mode
    EXPECT_EQ(defaultFired, 1);
}

TEST_F(KesScriptedEventSourceTest, PeriodicEventsEveryThirtiethOfASecondOneAtATime)
{
    source->startPeriodicEvents(0);
    source->addEvent(1000.5, eventOfType(KesPlatformEventType_LeftMouseUp));
    const KesPlatformEventMask periodic = KesPlatformEventMaskFromType(KesPlatformEventType_Periodic);
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) times.push_back(source->nextEventMatchingMask(periodic).timestamp);
    EXPECT_NEAR(times[1] - times[0], KesPeriodicEventPeriod, 1e-9);
    EXPECT_NEAR(times[2] - times[1], KesPeriodicEventPeriod, 1e-9);
    // Ticks nobody reads do not pile up: at most one waits.
    EXPECT_EQ(source->nextEventMatchingMask(kMouse).type, KesPlatformEventType_LeftMouseUp);
    // The wait up to 1000.5 spans many periods after the third tick, yet a single tick is left,
    // and stopping removes that one too.
    EXPECT_EQ(source->pendingEventCount(), 1u);
    source->stopPeriodicEvents();
    EXPECT_EQ(source->pendingEventCount(), 0u);
}
