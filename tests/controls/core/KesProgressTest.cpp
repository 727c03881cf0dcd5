// The progress tree: advances, shares, callbacks, finishing, time, titles,
// text forms and waiting. Headless: no widget application.
#include "controls/core/KesProgress.h"
#include "platform/runloop/KesRunLoop.h"

#include "KesLogCapture.h"
#include "KesTestSupport.h"

#include <QtCore/QThread>
#include <gtest/gtest.h>

namespace {

// Each callback's progress (by title) and advance, in calling order.
struct CallLog {
    // Kept in one list across all progresses, so the order between parent and child callbacks can
    // be compared as well as the amounts.
    std::vector<std::pair<QString, double>> calls;
    KesProgressSource::Callback recorder(const QString &name)
    {
        // The callback holds a bare pointer to this log and its own copy of the name, so it may
        // only be called while the log is alive and at the same address.
        return [this, name](const KesProgressSource &, double advance) { calls.push_back({name, advance}); };
    }
};

class KesProgressTest : public ::testing::Test {
protected:
    // Time moves only when a test calls advance on this clock, which is why elapsed times can be
    // compared exactly.
    void SetUp() override { KesRunLoop::main().setClock(clock); }
    // The main run loop outlives the fixture, so it is reset before the next test uses it.
    void TearDown() override { KesRunLoop::main().reset(); }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(500);
};

TEST_F(KesProgressTest, AdvancesAreCutToWhatIsLeftAndWorkNeverGoesBack)
{
    const KesProgressPtr root = KesProgress::progressWithTotalWork(10);
    root->advanceWorkBy(3);
    EXPECT_EQ(root->completedWork(), 3);
    // 3 + 9 would make 12; only the 7 left are added, and the cut step still counts as one
    // advancement.
    root->advanceWorkBy(9);
    EXPECT_EQ(root->completedWork(), 10);
    EXPECT_EQ(root->advancements(), 2);

    const KesProgressPtr other = KesProgress::progressWithTotalWork(10);
    other->setCompletedWork(6);
    CallLog log;
    other->addCallback(log.recorder(QStringLiteral("other")));
    other->setCompletedWork(4);
    other->advanceWorkBy(-3); // negative: nothing
    EXPECT_EQ(other->completedWork(), 6);
    // Only the step to 6 counts; the refused moves to 4 and by -3 do not.
    EXPECT_EQ(other->advancements(), 1);
    // Registered at 6: called at once with 6, and never since.
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].second, 6);
}

TEST_F(KesProgressTest, AChildAdvancesItsParentInProportionAndTheParentHearsFirst)
{
    const KesProgressPtr parent = KesProgress::progressWithTotalWork(10);
    // The child's 2 units stand for 4 of the parent's 10, so each child unit is worth 2 parent
    // units.
    const KesProgressPtr child = parent->childForWork(4, 2);
    EXPECT_EQ(child->parentWork(), 4);
    EXPECT_EQ(child->depth(), 1u);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(parent->completedWork(), 0); // nothing reserved
    CallLog log;
    parent->addCallback(log.recorder(QStringLiteral("parent")));
    child->addCallback(log.recorder(QStringLiteral("child")));
    // Registering can itself call back, so those entries are dropped before the step under test.
    log.calls.clear();
    child->advanceWorkBy(1);
    EXPECT_EQ(parent->completedWork(), 2);
    ASSERT_EQ(log.calls.size(), 2u);
    // Each callback gets the advance in its own progress's units: 2 for the parent, 1 for the
    // child.
    EXPECT_EQ(log.calls[0], std::make_pair(QStringLiteral("parent"), 2.0));
    EXPECT_EQ(log.calls[1], std::make_pair(QStringLiteral("child"), 1.0));
    // The usual pattern: the parent advanced by the same share afterwards.
    parent->advanceWorkBy(4);
    // The 2 that already came through the child count towards the 4, so the parent stands at 4 and
    // not 6.
    EXPECT_EQ(parent->completedWork(), 4);

    // Asked for more than is left, a child stands for what is left.
    const KesProgressPtr nearlyDone = KesProgress::progressWithTotalWork(10);
    nearlyDone->advanceWorkBy(9);
    EXPECT_EQ(nearlyDone->childForWork(5, 3)->parentWork(), 1);
    EXPECT_EQ(child->findUnfinishedParent(), parent);
    parent->finish();
    // With its only ancestor finished, the child has none left to find.
    EXPECT_EQ(child->findUnfinishedParent(), nullptr);
}

TEST_F(KesProgressTest, FinishingAdvancesTheRestThenTellsEveryoneUpTheTree)
{
    const KesProgressPtr parent = KesProgress::progressWithTotalWork(10);
    const KesProgressPtr child = parent->childForWork(5, 5);
    child->advanceWorkBy(2);
    CallLog log;
    parent->addCallback(log.recorder(QStringLiteral("parent")));
    child->addCallback(log.recorder(QStringLiteral("child")));
    log.calls.clear();
    clock->advance(1.5);
    child->finish();
    // The 3 units left go out first, parent before child. The finish is then told with an advance
    // of 0 in the opposite order, child before parent.
    const std::vector<std::pair<QString, double>> expected = {
        {QStringLiteral("parent"), 3}, {QStringLiteral("child"), 3}, {QStringLiteral("child"), 0}, {QStringLiteral("parent"), 0}};
    EXPECT_EQ(log.calls, expected);
    EXPECT_TRUE(child->isFinished());
    EXPECT_EQ(child->dateFinished(), 501.5);
    EXPECT_EQ(child->timeElapsed(), 1.5);
    // A title change is a change too.
    log.calls.clear();
    // Even on a finished child the change reaches both callbacks, its own and the parent's.
    child->setTitle(QStringLiteral("Frames"));
    EXPECT_EQ(log.calls.size(), 2u);
}

TEST_F(KesProgressTest, ANaNIsAProgrammingError)
{
    const KesProgressPtr progress = KesProgress::root();
    // NaN compares false with everything, so cutting to the range could not be relied on to stop
    // it. The expected text quotes the checked condition, parameter name included.
    EXPECT_KES_ASSERTION(progress->advanceWorkBy(std::nan("")), "Invalid parameter not satisfying: !isnan(advancement)");
    EXPECT_KES_ASSERTION(progress->setCompletedWork(std::nan("")), "Invalid parameter not satisfying: !isnan(rawCompletedWork)");
}

TEST_F(KesProgressTest, TheRemainingTimeIsEstimatedFromThePaceAfterSevenAdvancements)
{
    const KesProgressPtr progress = KesProgress::progressWithTotalWork(100);
    EXPECT_EQ(progress->timeRemaining(), 0); // nothing done, no time gone
    clock->advance(2);
    EXPECT_EQ(progress->timeRemaining(), std::numeric_limits<double>::infinity());
    // The threshold counts steps, not work: seven are still too few, and the eighth below brings
    // the first estimate.
    for (int i = 0; i < 7; ++i) progress->advanceWorkBy(1);
    EXPECT_EQ(progress->formattedTimeRemaining(), QStringLiteral("estimating"));
    progress->advanceWorkBy(1);
    // 8 done in 2 s: 23 s to go.
    EXPECT_EQ(progress->timeRemaining(), 23);
    EXPECT_EQ(progress->formattedTimeRemaining(), QStringLiteral("23 seconds"));
    // 65 s for 8 units is 8.125 s each, times the 92 left.
    clock->advance(63);
    // 8 in 65 s: 747.5 s to go, rounded up to 748.
    EXPECT_EQ(progress->formattedTimeRemaining(), QStringLiteral("12 minutes, 28 seconds"));

    struct Case {
        double seconds;
        const char *text;
    };
    // At most two neighbouring units are written and a zero one is left out: 90061 s drops its
    // minute and second, and 86401 s gives "1 day" because its hours are 0.
    for (const Case &c : {Case{65, "1 minute, 5 seconds"}, Case{3600, "1 hour"}, Case{3661, "1 hour, 1 minute"}, Case{1, "1 second"},
                          Case{0, "0 seconds"}, Case{7322, "2 hours, 2 minutes"}, Case{90061, "1 day, 1 hour"},
                          Case{86401, "1 day"}}) {
        EXPECT_EQ(KesProgress::formattedDuration(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
    }
    // QString treats null and empty as equal, so either passes.
    EXPECT_EQ(KesProgress::formattedDuration(std::numeric_limits<double>::infinity()), QString());
}

TEST_F(KesProgressTest, TitlesCountTheItemAtWorkAndNeverPassTheTotal)
{
    const QString nbsp(QChar(0x00A0));
    const KesProgressPtr progress = KesProgress::progressWithTotalWork(10);
    // Two items are done and the third is half done, so the count shows 3 while the percentage
    // stays at 25.
    progress->setCompletedWork(2.5);
    EXPECT_EQ(progress->titleWithCount(), QStringLiteral("Processing... (3") + nbsp + QStringLiteral("of 10)"));
    EXPECT_EQ(progress->titleWithPercentage(), QStringLiteral("Processing... (25") + nbsp + QStringLiteral("%)"));
    progress->setTitle(QStringLiteral("Exporting"));
    // With all 10 done there is no eleventh item to show, so the count stays at 10.
    progress->setCompletedWork(10);
    EXPECT_EQ(progress->titleWithCount(), QStringLiteral("Exporting... (10") + nbsp + QStringLiteral("of 10)"));
}

TEST_F(KesProgressTest, DescriptionsInBothStates)
{
    const KesProgressPtr progress = KesProgress::progressWithTotalWork(8);
    progress->setCompletedWork(2);
    // Without a title the text starts with an address, which differs between runs, so only its
    // start is compared.
    EXPECT_TRUE(progress->description().startsWith(QStringLiteral("(0x")));
    progress->setTitle(QStringLiteral("Scenes"));
    EXPECT_EQ(progress->description(), QStringLiteral("Scenes: 2 of 8 (25%)"));
    clock->advance(0.25);
    progress->finish();
    EXPECT_EQ(progress->description(), QStringLiteral("Scenes: Finished (8 total) in 0.250s"));
    const KesProgressPtr unit = KesProgress::root();
    unit->setTitle(QStringLiteral("One"));
    unit->finish();
    EXPECT_EQ(unit->description(), QStringLiteral("One: Finished in 0.000s"));

    // The parent is already finished, yet a new child under it still starts out running.
    const KesProgressPtr child = progress->childForWork(0, 4);
    child->setTitle(QStringLiteral("Frames"));
    EXPECT_TRUE(child->debugDescription().contains(QStringLiteral(": \"Frames\"; 0/4; running; 0 x Scenes: Finished")));
    KesLogCapture capture;
    // No time has passed since the child was made, so the remaining time is 0 and not infinite.
    child->logWithRemaining(true);
    ASSERT_EQ(capture.lines.size(), 1);
    EXPECT_EQ(capture.lines.front(), QStringLiteral("  Frames: 0 of 4 (0%), remaining 0.000s"));
}

TEST_F(KesProgressTest, WaitingForAnotherThreadToFinish)
{
    const KesProgressPtr progress = KesProgress::progressWithTotalWork(3);
    std::unique_ptr<QThread> worker(QThread::create([progress] {
        progress->advanceWorkBy(1);
        progress->finish();
    }));
    worker->start();
    progress->waitUntilFinished();
    // The wait above can return while the worker is still leaving finish(), and a QThread must not
    // be destroyed while it runs.
    worker->wait();
    EXPECT_TRUE(progress->isFinished());
}

TEST_F(KesProgressTest, WaitingOnTheMainThreadRunsTheQueuedWork)
{
    const KesProgressPtr progress = KesProgress::progressWithTotalWork(2);
    KesRunLoop::main().perform([progress] {
        progress->advanceWorkBy(1);
        // Queued from inside a running block, so the wait has to go on past the work that was
        // queued when it began.
        KesRunLoop::main().perform([progress] { progress->finish(); });
    });
    progress->waitUntilFinishedButProcessCurrentRunLoop();
    EXPECT_TRUE(progress->isFinished());
    // One unit from the first block and the last one from finish().
    EXPECT_EQ(progress->completedWork(), 2);
}

// A worker that queues the finishing block only later (as an encoder does
// after its last frame) is waited for, not taken for a loop with no input.
TEST_F(KesProgressTest, WaitingOnTheMainThreadWaitsForWorkQueuedLaterFromAnotherThread)
{
    const KesProgressPtr progress = KesProgress::progressWithTotalWork(1);
    std::unique_ptr<QThread> worker(QThread::create([progress] {
        // The delay lets the main thread normally begin waiting with nothing queued.
        QThread::msleep(100);
        // The worker only queues the block; finish() itself runs on the main thread, inside the
        // wait.
        KesRunLoop::main().perform([progress] { progress->finish(); });
    }));
    worker->start();
    progress->waitUntilFinishedButProcessCurrentRunLoop();
    worker->wait();
    EXPECT_TRUE(progress->isFinished());
    EXPECT_EQ(KesRunLoop::main().pendingPerformCount(), 0u);
}

} // namespace
