/*
 * Drives playback through a fake delegate, a clock moved by hand and a queue that takes the place
 * of the scheduler. Playback asks the delegate for the current state and sends it changes, while
 * each tick it schedules waits in the queue until run() reaches its due time. Most expected times
 * can therefore be worked out as start time plus elapsed clock time. The last test drops the queue
 * and lets the main run loop deliver the ticks.
 */
#include "animation/KesPlayback.h"

#include "platform/runloop/KesTimeSource.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace {

// Editor settings as the window controller keeps them: every change applies at once.
struct FakeEditor : KesPlaybackDelegate {
    KesTime time = 0;
    bool playing = false;
    bool recording = false;
    bool loops = false;
    KesTimeInterval span{0, 2};
    int timeChanges = 0;
    // When false, a time request is still counted but not stored, so playback reads back the old
    // time.
    bool applyTime = true;

    KesTime timeForPlayback(KesPlayback *) override { return time; }
    bool isPlayingForPlayback(KesPlayback *) override { return playing; }
    bool isRecordingForPlayback(KesPlayback *) override { return recording; }
    KesTimeInterval animationTimeIntervalForPlayback(KesPlayback *) override { return span; }
    bool shouldLoopPlayback(KesPlayback *) override { return loops; }
    void playbackWantsToChangeTime(KesPlayback *, KesTime t) override
    {
        ++timeChanges;
        if (applyTime) time = t;
    }
    void playbackWantsToChangeIsPlaying(KesPlayback *, bool p) override { playing = p; }
    void playbackWantsToChangeIsRecording(KesPlayback *, bool r) override { recording = r; }
};

struct PlaybackFixture : ::testing::Test {
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
    std::shared_ptr<FakeEditor> editor = std::make_shared<FakeEditor>();
    // Needs the editor, so it must stay declared after it: members are initialized in declaration
    // order.
    std::shared_ptr<KesPlayback> playback = KesPlayback::playbackWithDelegate(editor);
    struct Pending { double due; std::function<void()> block; };
    std::deque<Pending> pending;
    bool option = false, shift = false;
    int ticks = 0;

    void SetUp() override
    {
        // Clock, scheduler and modifier keys are replaced before a test can start playback. The
        // lambdas read option and shift when called, so a test may flip them at any point before
        // setIsPlaying.
        playback->clock = clock;
        playback->scheduler = [this](double delay, std::function<void()> block) {
            // Stores an absolute due time. run() looks at the front entry alone, so entries have
            // to arrive in due order, which a single chain of ticks does.
            pending.push_back({clock->now() + delay, std::move(block)});
        };
        playback->isOptionPressed = [this] { return option; };
        playback->isShiftPressed = [this] { return shift; };
    }
    // Moves the wall clock forward, running each tick when it is due.
    void run(double seconds)
    {
        const double end = clock->now() + seconds;
        // The small tolerance lets a tick due exactly at the end run even when its summed delays
        // have rounded slightly above it.
        while (!pending.empty() && pending.front().due <= end + 1e-12) {
            // The entry leaves the queue before its block runs, because the block may append the
            // next tick.
            Pending next = std::move(pending.front());
            pending.pop_front();
            // Each tick sees its own due time rather than the end of the whole step.
            clock->setNow(next.due);
            ++ticks;
            next.block();
        }
        // The last tick may fall short of the end; moving the rest of the way makes successive
        // calls add up.
        clock->setNow(end);
    }
};

} // namespace

TEST_F(PlaybackFixture, PlaysFromTheWallClockAtSixtyTicksASecond)
{
    editor->time = 0.5;
    playback->setIsPlaying(true);
    EXPECT_TRUE(editor->playing);
    EXPECT_EQ(playback->playingStartTime, 0.5);
    run(1.0);
    // 0.5 plus one second is 1.5, still inside the span of 0 to 2, so neither stopping nor looping
    // interferes.
    EXPECT_NEAR(editor->time, 1.5, 1e-6);
    EXPECT_NEAR(ticks, 60, 1);
    // One waiting tick means one chain; a second entry would double the tick rate.
    EXPECT_EQ(pending.size(), 1u);
}

TEST_F(PlaybackFixture, ShiftPlaysAtAFifthOfRealTime)
{
    editor->time = 0.5;
    shift = true;
    playback->setIsPlaying(true);
    EXPECT_TRUE(playback->isSlow);
    run(1.0);
    // One second at a fifth of the speed adds 0.2 to the start at 0.5.
    EXPECT_NEAR(editor->time, 0.7, 1e-6);
}

TEST_F(PlaybackFixture, StartingAtTheEndRewindsToZero)
{
    editor->time = 2;
    playback->setIsPlaying(true);
    EXPECT_EQ(playback->playingStartTime, 0);
    run(0.5);
    EXPECT_NEAR(editor->time, 0.5, 1e-6);
}

TEST_F(PlaybackFixture, StopsExactlyAtTheEndWithoutLooping)
{
    editor->time = 0.5;
    playback->setIsPlaying(true);
    run(1.6);
    // 0.5 plus 1.6 would be 2.1; the exact comparison shows that the time is clamped to the end of
    // the span.
    EXPECT_EQ(editor->time, 2);
    EXPECT_FALSE(editor->playing);
    run(1.0);
    EXPECT_TRUE(pending.empty()); // the tick chain ended
}

TEST_F(PlaybackFixture, LoopsFromZero)
{
    editor->loops = true;
    editor->time = 0.5;
    playback->setIsPlaying(true);
    EXPECT_TRUE(playback->isLooping);
    run(1.53); // the tick after 2 s restarts the run at 0
    EXPECT_TRUE(editor->playing);
    EXPECT_EQ(playback->playingStartTime, 0);
    const double restart = playback->playingStartTimeInterval;
    run(0.25);
    // The editor holds the time of the latest tick, which can lag the clock by up to one tick.
    EXPECT_NEAR(editor->time, clock->now() - restart, 1.0 / 60);
}

TEST_F(PlaybackFixture, OptionInvertsTheLoopingPreference)
{
    for (bool preference : {true, false}) {
        // Reset for the second pass, since setIsPlaying changes nothing while the editor is
        // already playing.
        editor->playing = false;
        editor->loops = preference;
        option = true;
        playback->setIsPlaying(true);
        EXPECT_EQ(playback->isLooping, !preference);
    }
}

TEST_F(PlaybackFixture, EmptySpanStopsAtTheFirstTick)
{
    editor->span = KesTimeIntervalEmptySeed;
    editor->time = 0.3;
    playback->setIsPlaying(true);
    // No run() is needed: setIsPlaying performs the first tick itself, and that tick already stops
    // playback.
    EXPECT_FALSE(editor->playing);
    EXPECT_EQ(editor->time, 0);
    EXPECT_TRUE(pending.empty());
}

TEST_F(PlaybackFixture, SettersSendOnlyRealChanges)
{
    editor->time = 1;
    // A difference of 0.000005 counts as no change and is not sent, while the step to 1.1 is.
    playback->setTime(1.000005);
    EXPECT_EQ(editor->timeChanges, 0);
    playback->setTime(1.1);
    EXPECT_EQ(editor->timeChanges, 1);
    playback->setIsRecording(true);
    EXPECT_TRUE(editor->recording);

    playback->setIsPlaying(true);
    // Both flags are set to the opposite of what a fresh start would choose here, so a second
    // start that recomputed them would be noticed.
    playback->isLooping = true;
    playback->isSlow = true;
    shift = false;
    playback->setIsPlaying(true); // already playing: nothing changes
    EXPECT_TRUE(playback->isLooping);
    EXPECT_TRUE(playback->isSlow);
}

TEST_F(PlaybackFixture, ADelegateThatDoesNotApplyTheTimeBreaksTheContract)
{
    editor->time = 0.5;
    playback->setIsPlaying(true);
    editor->applyTime = false;
    // 0.02 s is just over one sixtieth, enough for one queued tick to send a new time and find the
    // old one still in place.
    EXPECT_KES_ASSERTION(run(0.02), "Time not assigned properly");
}

#include "platform/runloop/KesRunLoop.h"

// With the real scheduler the ticks come from the main run loop, and they keep
// coming while a drag tracks the pointer.
TEST(KesPlayback, TicksOnTheMainRunLoopDuringTracking)
{
    auto clock = std::make_shared<KesManualTimeSource>();
    KesRunLoop::main().reset();
    // The loop and playback share one clock, so timers fall due exactly as the test advances it.
    KesRunLoop::main().setClock(clock);
    auto editor = std::make_shared<FakeEditor>();
    auto playback = KesPlayback::playbackWithDelegate(editor);
    playback->clock = clock;
    playback->setIsPlaying(true);
    {
        KesRunLoopModeScope tracking(KesRunLoopMode::EventTracking);
        // Thirty steps of a sixtieth make the half second expected below.
        for (int i = 0; i < 30; ++i) {
            clock->advance(1.0 / 60);
            KesRunLoop::main().runUntilIdle();
        }
    }
    EXPECT_NEAR(editor->time, 0.5, 1.0 / 60);
    EXPECT_TRUE(editor->playing);
    playback->setIsPlaying(false);
    // One more step gives a tick left over from before the stop the chance to run; no timer may
    // remain afterwards.
    clock->advance(1.0 / 60);
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(KesRunLoop::main().timerCount(), 0u);
    // The main run loop is shared by the whole process, so the manual clock must not stay behind
    // for later tests.
    KesRunLoop::main().reset();
}
