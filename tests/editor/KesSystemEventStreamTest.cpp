/*
 * Checks how a tracking loop reads events from a stream: which events it gets, which are filtered
 * out, and what the delegates hear. The fixture puts a scripted source and a clock under test
 * control, so events arrive at set times without real waiting. A test builds a stream on a press,
 * queues platform events, and asks for the next event matching a mask; the event returned becomes
 * the stream's current one. A press starts a short filter against small drags, and its handle is
 * carried by the events that follow it.
 */
#include "KesEditorTestSupport.h"

#include "editor/KesSystemEventStream.h"

namespace {

constexpr std::uint64_t kDragOrUp = KesSystemEventType_PointerDragged | KesSystemEventType_PointerUp;

// Records what a stream tells its delegates.
class Recorder final : public KesSystemEventStreamDelegate, public KesSystemEventStreamOriginDelegate {
public:
    // Keeps the stream's current event as it is before the wait, which lets a test prove that the
    // delegate was told before anything new was taken.
    void eventStreamWillWaitForNextEvent(KesSystemEventStreamProtocol &stream) override
    {
        ++waits;
        currentAtWait = stream.currentEvent();
    }
    // Receives one call per event the stream accepts, in order; filtered drags do not appear.
    void eventStream(KesSystemEventStreamProtocol &, const KesPlatformEvent &event) override { accepted.push_back(event.type); }
    int waits = 0;
    KesSystemEventPtr currentAtWait;
    std::vector<unsigned> accepted;
};

class KesSystemEventStreamTest : public KesEventTest {
protected:
    // The model point as a screen point through the fixture's transformer.
    static cg::Point screen(double x, double y) { return {2 * x + 10, 2 * y + 20}; }

    // A press at the model origin, now, on the handle when given.
    std::shared_ptr<KesSystemEventStream> pressStream(KesPointerTargetPtr gizmo = nullptr, std::uint64_t type = KesSystemEventType_PointerDown)
    {
        auto press = KesSystemEvent::eventWithType(type, origin, transformer);
        press->setGizmo(std::move(gizmo));
        // The recorder goes in as the origin delegate only. The stream has no delegate until
        // eventStreamWithDelegate() returns one that does, so tests that count waits must use that
        // stream.
        return KesSystemEventStream::eventStreamWithCurrentEvent(press, transformer, recorder);
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

} // namespace

TEST_F(KesSystemEventStreamTest, APressRecordsItsTimeAndPlace)
{
    clock->setNow(at(3));
    const auto stream = pressStream();
    EXPECT_EQ(stream->lastPointerDownTime(), at(3));
    EXPECT_EQ(stream->origin(), origin); // the event's
    EXPECT_EQ(stream->delegate(), nullptr);
    const auto moved = pressStream(nullptr, KesSystemEventType_PointerMoved);
    // A stream that does not begin with a press has 0 as its press time.
    EXPECT_EQ(moved->lastPointerDownTime(), 0);
}

TEST_F(KesSystemEventStreamTest, DragsNearThePressAreDroppedForAFifthOfASecond)
{
    struct Case {
        const char *name;
        double distance;
        double after;
        bool returned;
    };
    // A drag is dropped only when it is both near and early. A distance of exactly 2 still counts
    // as near, while exactly 0.2 s is no longer early.
    const Case cases[] = {
        {"near and early", 1.5, 0.1, false},
        {"near but late", 1.5, 0.25, true},
        {"far and early", 2.5, 0.05, true},
        {"exactly at the distance", 2.0, 0.1, false},
        {"at the time", 1.0, 0.2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same moment, so the loop is reset and the clock set back
        // before the clock is handed to it again.
        KesRunLoop::main().reset();
        clock->setNow(start);
        KesRunLoop::main().setClock(clock);
        // A returned drag leaves the release unread, so a new source keeps it from leaking into
        // the next case.
        source = std::make_shared<KesScriptedEventSource>(input);
        const KesInstalled<KesEventSource>::Override installed(source);
        const auto stream = pressStream();
        source->addEvent(at(c.after), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, screen(c.distance, 0)));
        // Gives the call something to return when the drag is dropped; the type that comes back
        // then tells which of the two happened.
        source->addEvent(at(1), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, screen(c.distance, 0)));
        const KesSystemEventPtr next = stream->nextEventMatchingMask(kDragOrUp);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->type(), c.returned ? KesSystemEventType_PointerDragged : KesSystemEventType_PointerUp);
        EXPECT_DOUBLE_EQ(next->pointerPosition().x, c.distance);
        EXPECT_EQ(stream->currentEvent(), next);
    }
}

TEST_F(KesSystemEventStreamTest, TheSameDragIsReturnedOnceTheTimeHasPassed)
{
    const auto stream = pressStream();
    // Both drags are at the same place, 1.5 from the press; only the time differs. At 0.1 s the
    // drag is dropped, at 0.25 s it is returned.
    source->addEvent(at(0.1), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, screen(1.5, 0)));
    source->addEvent(at(0.25), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, screen(1.5, 0)));
    const auto next = stream->nextEventMatchingMask(kDragOrUp);
    EXPECT_EQ(next->type(), KesSystemEventType_PointerDragged);
    EXPECT_DOUBLE_EQ(clock->now(), at(0.25));
    EXPECT_EQ(recorder->accepted.size(), 1u); // the dropped drag is no accepted event
}

TEST_F(KesSystemEventStreamTest, SecondaryDragsAndStreamsWithoutAPressAreNeverFiltered)
{
    const auto stream = pressStream();
    // At 0.01 s and 0.5 away a primary drag would be dropped, so getting this one back shows that
    // the filter leaves secondary drags alone.
    source->addEvent(at(0.01), kesPlatformEvent(KesPlatformEventType_RightMouseDragged, screen(0.5, 0)));
    EXPECT_EQ(stream->nextEventMatchingMask(KesSystemEventType_SecondaryPointerDragged)->type(), KesSystemEventType_SecondaryPointerDragged);

    // This stream begins with a move, so there is no press to measure time or distance from.
    const auto moved = pressStream(nullptr, KesSystemEventType_PointerMoved);
    source->addEvent(at(0.02), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, screen(0.5, 0)));
    EXPECT_EQ(moved->nextEventMatchingMask(kDragOrUp)->type(), KesSystemEventType_PointerDragged);
}

TEST_F(KesSystemEventStreamTest, APressInTheLoopStartsTheFilterAgain)
{
    const auto stream = pressStream(nullptr, KesSystemEventType_PointerMoved);
    // The press arrives inside the loop, and the filter must count from here: the drag is 0.1 s
    // later and 1 unit away, so it is dropped and the release comes next.
    source->addEvent(at(1), kesPlatformEvent(KesPlatformEventType_LeftMouseDown, screen(5, 5)));
    source->addEvent(at(1.1), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, screen(6, 5)));
    source->addEvent(at(1.3), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, screen(6, 5)));
    EXPECT_EQ(stream->nextEventMatchingMask(KesSystemEventType_PointerDown | kDragOrUp)->type(), KesSystemEventType_PointerDown);
    EXPECT_EQ(stream->lastPointerDownTime(), at(1));
    // The place is recorded with the time, in model coordinates, since the filter needs both.
    EXPECT_DOUBLE_EQ(stream->lastPointerDownPosition().x, 5);
    EXPECT_EQ(stream->nextEventMatchingMask(kDragOrUp)->type(), KesSystemEventType_PointerUp);
}

TEST_F(KesSystemEventStreamTest, ThePressesHandleSticksAndTheDelegatesAreTold)
{
    // The handle reaches only 1 unit from the model origin, so the drag to (40, 40) would miss it
    // if it were tested again.
    const auto handle = KesTestGizmo::make(cg::Rect(-1, -1, 2, 2));
    const auto stream = pressStream(handle)->eventStreamWithDelegate(recorder);
    const KesSystemEventPtr press = stream->currentEvent();
    source->addEvent(at(0.3), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, screen(40, 40)));
    source->addEvent(at(0.4), kesPlatformEvent(KesPlatformEventType_KeyDown)); // not asked for: stays queued
    source->addEvent(at(0.5), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, screen(40, 40)));
    const auto drag = stream->nextEventMatchingMask(kDragOrUp);
    EXPECT_EQ(drag->gizmo(), handle); // far off the handle, no new hit test
    EXPECT_EQ(recorder->waits, 1);
    EXPECT_EQ(recorder->currentAtWait, press); // told before the wait, once per call
    const auto up = stream->nextEventMatchingMask(kDragOrUp);
    EXPECT_EQ(up->gizmo(), handle);
    EXPECT_EQ(recorder->waits, 2);
    EXPECT_EQ(recorder->accepted, (std::vector<unsigned>{KesPlatformEventType_LeftMouseDragged, KesPlatformEventType_LeftMouseUp}));
    // The key press stayed queued while the later release was taken, because the mask alone
    // decides what a call may remove.
    EXPECT_EQ(source->pendingEventCount(), 1u);
    EXPECT_EQ(stream->nextEventMatchingMask(KesSystemEventType_KeyDown)->type(), KesSystemEventType_KeyDown);
}

TEST_F(KesSystemEventStreamTest, WorkWhileWaitingRunsOnceTheDelegateIsToldAndBeforeTheSourceIsRead)
{
    const auto stream = pressStream()->eventStreamWithDelegate(recorder);
    source->addEvent(at(0.3), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, screen(40, 40)));
    source->addEvent(at(0.4), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, screen(40, 40)));
    // The starting values differ from the expected ones, so work that never runs fails the checks
    // instead of passing by chance.
    int runs = 0, waitsSeen = -1;
    std::size_t acceptedSeen = 1;
    const auto drag = stream->nextEventMatchingMask(kDragOrUp, [&] {
        ++runs;
        waitsSeen = recorder->waits;
        acceptedSeen = recorder->accepted.size();
    });
    EXPECT_EQ(drag->type(), KesSystemEventType_PointerDragged);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(waitsSeen, 1);     // after the delegate was told
    EXPECT_EQ(acceptedSeen, 0u); // before the drag was taken
    // Without work the stream reads as before.
    EXPECT_EQ(stream->nextEventMatchingMask(kDragOrUp, {})->type(), KesSystemEventType_PointerUp);
    // An empty work function is skipped, but the delegate is still told of the wait.
    EXPECT_EQ(recorder->waits, 2);
}

TEST_F(KesSystemEventStreamTest, DefaultModeTimersWaitOutADrag)
{
    std::vector<double> fired;
    // Repeats every 0.05 s, so it falls due many times before the release at 0.6 s; none of those
    // may fire while the loop is tracking.
    auto timer = KesRunLoopTimer::timer(0.05, true, [&](KesRunLoopTimer &) { fired.push_back(clock->now()); });
    KesRunLoop::main().addTimer(timer, KesRunLoopDefaultMode);
    const auto stream = pressStream();
    source->addEvent(at(0.3), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, screen(10, 0)));
    source->addEvent(at(0.6), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, screen(10, 0)));
    while (stream->currentEvent()->type() != KesSystemEventType_PointerUp) stream->nextEventMatchingMask(kDragOrUp);
    EXPECT_TRUE(fired.empty());
    // The tracking mode lasts only as long as a call waits, so the default mode is back as soon as
    // the stream returns.
    EXPECT_EQ(KesRunLoop::main().currentMode(), KesRunLoopMode::Default);
    KesRunLoop::main().runOnce();
    EXPECT_EQ(fired, std::vector<double>{at(0.6)}); // once, when the drag is over
}

TEST_F(KesSystemEventStreamTest, PeriodicEventsReachALoopThatAsksForThem)
{
    // The tick is expected to report the pointer's location at the input, here the model point (3,
    // 4), which is the screen point (16, 28).
    input->setPointerLocation(screen(3, 4));
    source->startPeriodicEvents(0);
    const auto stream = pressStream();
    // The mask must name periodic events, or the loop would not be given the tick.
    const auto tick = stream->nextEventMatchingMask(KesSystemEventType_Periodic | kDragOrUp);
    EXPECT_EQ(tick->type(), KesSystemEventType_Periodic);
    EXPECT_DOUBLE_EQ(tick->pointerPosition().y, 4);
    source->stopPeriodicEvents();
}

TEST_F(KesSystemEventStreamTest, RetargetingMakesANewStreamWithANewHitTest)
{
    // The two handles do not overlap: a covers x from 0 to 10 and b from 20 to 30, so x = 25 can
    // only hit b.
    const auto a = KesTestGizmo::make(cg::Rect(0, 0, 10, 10));
    const auto b = KesTestGizmo::make(cg::Rect(20, 0, 10, 10));
    origin->gizmos = {a, b};
    const auto stream = pressStream(a)->eventStreamWithDelegate(recorder);
    const auto moved = stream->eventStreamUpdatedForPointerPosition({25, 5, 0}, nullptr);
    ASSERT_NE(moved, stream);
    EXPECT_EQ(moved->currentEvent()->gizmo(), b);
    EXPECT_DOUBLE_EQ(moved->currentEvent()->pointerPosition().x, 25);
    EXPECT_NE(moved->currentEvent(), stream->currentEvent());
    EXPECT_EQ(stream->currentEvent()->gizmo(), a); // the receiver is unchanged
    // The call returns the general stream type; the cast reaches the members that show both
    // delegates and the transformer were carried over.
    auto &typed = static_cast<KesSystemEventStream &>(*moved);
    EXPECT_EQ(typed.delegate(), recorder);
    EXPECT_EQ(typed.originDelegate(), recorder);
    EXPECT_EQ(typed.transformer(), transformer);

    // With no handles left, the new hit test must give null and not fall back on the handle that
    // the old event still has.
    origin->gizmos = {};
    EXPECT_EQ(stream->eventStreamUpdatedForContext(nullptr)->currentEvent()->gizmo(), nullptr);
    EXPECT_TRUE(stream->description().contains(QStringLiteral("Pointer\u2193")));
}
