#include "platform/runloop/KesOperationQueue.h"
#include "platform/runloop/KesRunLoop.h"

#include "KesTestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>
#include <atomic>
#include <mutex>
#include <vector>
#include <thread>

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
    }
    void TearDown() override { KesRunLoop::main().reset(); }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
};

TEST_F(RunLoopTest, TimersFireWhenDueInTheirModesOnly)
{
    auto &loop = KesRunLoop::main();
    std::vector<QString> fired;
    auto defaultTimer = KesRunLoopTimer::timer(1.0, true, [&](KesRunLoopTimer &) { fired.push_back("default"); });
    auto commonTimer = KesRunLoopTimer::timer(1.0, true, [&](KesRunLoopTimer &) { fired.push_back("common"); });
    loop.addTimer(defaultTimer, KesRunLoopDefaultMode);
    loop.addTimer(commonTimer, KesRunLoopCommonModes);

    clock->advance(0.5);
    loop.runOnce();
    EXPECT_TRUE(fired.empty());

    clock->advance(0.6);
    {
        KesRunLoopModeScope drag(KesRunLoopMode::EventTracking);
        loop.runOnce();
        EXPECT_EQ(fired, (std::vector<QString>{"common"}));
    }
    // Back in the default mode the deferred timer fires at once.
    loop.runOnce();
    EXPECT_EQ(fired, (std::vector<QString>{"common", "default"}));
    EXPECT_EQ(loop.currentMode(), KesRunLoopMode::Default);
}

TEST_F(RunLoopTest, RepeatingTimersSkipMissedDatesAndOneShotsEnd)
{
    auto &loop = KesRunLoop::main();
    int repeats = 0, once = 0;
    auto repeating = KesRunLoopTimer::timer(2.0, true, [&](KesRunLoopTimer &) { ++repeats; });
    auto oneShot = KesRunLoopTimer::timer(2.0, false, [&](KesRunLoopTimer &) { ++once; });
    loop.addTimer(repeating, KesRunLoopDefaultMode);
    loop.addTimer(oneShot, KesRunLoopDefaultMode);
    const double start = clock->now();

    clock->advance(7.0); // three dates passed: one fire, next date after now
    loop.runOnce();
    EXPECT_EQ(repeats, 1);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(oneShot->isValid());
    EXPECT_DOUBLE_EQ(repeating->fireDate(), start + 8.0);
    EXPECT_EQ(loop.timerCount(), 1u);

    repeating->invalidate();
    clock->advance(10);
    loop.runOnce();
    EXPECT_EQ(repeats, 1);
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(RunLoopTest, InvalidatingReleasesTheCallback)
{
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> weak = held;
    auto timer = KesRunLoopTimer::timer(1, true, [held](KesRunLoopTimer &) {});
    held.reset();
    EXPECT_FALSE(weak.expired());
    timer->invalidate();
    EXPECT_TRUE(weak.expired());
}

TEST_F(RunLoopTest, PerformNeverRunsInlineAndWaitsForItsModes)
{
    auto &loop = KesRunLoop::main();
    std::vector<int> order;
    loop.perform([&] { order.push_back(1); });
    loop.performInModes(KesRunLoopDefaultMode, [&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    {
        KesRunLoopModeScope modal(KesRunLoopMode::ModalPanel);
        loop.runOnce();
        EXPECT_EQ(order, (std::vector<int>{1}));
    }
    loop.runOnce();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(loop.pendingPerformCount(), 0u);
}

// Waiting for a block answers once one the current mode allows is queued
// from another thread, and after the timeout when none is.
TEST_F(RunLoopTest, WaitingForAQueuedBlockWakesOnlyForBlocksOfTheMode)
{
    auto &loop = KesRunLoop::main();
    EXPECT_FALSE(loop.waitForQueuedBlock(0.02));
    loop.performInModes(KesRunLoopDefaultMode, [] {});
    {
        KesRunLoopModeScope modal(KesRunLoopMode::ModalPanel);
        EXPECT_FALSE(loop.waitForQueuedBlock(0.02)) << "a default-mode block waits while a panel is modal";
    }
    EXPECT_TRUE(loop.waitForQueuedBlock(0));
    loop.runOnce();
    std::thread worker([&loop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop.perform([] {});
    });
    EXPECT_TRUE(loop.waitForQueuedBlock(30));
    worker.join();
    EXPECT_EQ(loop.pendingPerformCount(), 1u);
}

TEST_F(RunLoopTest, BlocksQueuedFromAWorkerRunOnTheMainThread)
{
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    (void)app;

    auto worker = KesOperationQueue::serialQueue(QStringLiteral("worker"));
    std::atomic<bool> ranOnWorker{false};
    bool ranOnMain = false;
    worker->addOperation([&] {
        ranOnWorker = worker->isCurrent();
        KesOperationQueue::mainQueue()->addOperation([&] { ranOnMain = KesIsMainThread(); });
    });
    QDeadlineTimer deadline(10000);
    while (!ranOnMain && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        KesRunLoop::main().runOnce();
    }
    EXPECT_TRUE(ranOnWorker);
    EXPECT_TRUE(ranOnMain);
}

// A queue runs what was added before its last reference went, whether that
// reference goes on another thread (which then waits for the queue) or in
// one of the queue's own operations: a session's last work (its network
// manager's deletion, a completion) is never dropped.
TEST_F(RunLoopTest, OperationsAddedBeforeTheLastReferenceGoesStillRun)
{
    // A worker's event loop runs only under an application object.
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    (void)app;
    constexpr int count = 20;
    std::atomic<int> ran{0};
    for (int i = 0; i < count; ++i) {
        auto queue = KesOperationQueue::serialQueue(QStringLiteral("short-lived"));
        queue->addOperation([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), count) << "ended on another thread";

    ran = 0;
    for (int i = 0; i < count; ++i) {
        auto holder = std::make_shared<KesOperationQueuePtr>(KesOperationQueue::serialQueue(QStringLiteral("self-ending")));
        // The last reference goes inside the first operation, once the caller's holder is gone.
        (*holder)->addOperation([holder] {
            while (holder.use_count() > 1) std::this_thread::yield();
            holder->reset();
        });
        (*holder)->addOperation([&] { ++ran; });
        holder.reset();
        QDeadlineTimer deadline(5000);
        while (ran.load() <= i && !deadline.hasExpired()) std::this_thread::yield();
    }
    EXPECT_EQ(ran.load(), count) << "ended on its own thread";
}

TEST_F(RunLoopTest, DelayedOperationsWaitForTheClock)
{
    bool ran = false;
    KesOperationQueue::mainQueue()->performAfterDelay(2.0, [&] { ran = true; });
    KesRunLoop::main().runUntilIdle();
    EXPECT_FALSE(ran);
    clock->advance(2.0);
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(ran);
}

} // namespace

namespace {

TEST(RunLoopDriverTest, QtsEventLoopTurnsTheLoopOnTheSystemClock)
{
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    KesRunLoop::main().reset();
    bool fired = false, performed = false;
    auto timer = KesRunLoopTimer::timer(0.001, false, [&](KesRunLoopTimer &) { fired = true; });
    KesRunLoop::main().addTimer(timer, KesRunLoopDefaultMode);
    KesRunLoop::main().perform([&] { performed = true; });
    // Only Qt's event loop turns here: the driver must run the block and the timer.
    QDeadlineTimer guard(10000);
    while (!(fired && performed) && !guard.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(performed);
    EXPECT_TRUE(fired);
    KesRunLoop::main().reset();
}

// The first wake-up may come from a worker thread (a block queued for the
// main queue): the driver made there must still wait for fire dates on the
// main thread. Run alone, this test is the first to wake the loop.
TEST(RunLoopDriverTest, ADriverFirstWokenFromAWorkerWaitsForFireDates)
{
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    KesRunLoop::main().reset();
    std::atomic<bool> performed{false};
    QThread *worker = QThread::create([&] { KesRunLoop::main().perform([&] { performed = true; }); });
    worker->start();
    worker->wait();
    delete worker;
    bool fired = false;
    KesRunLoop::main().addTimer(KesRunLoopTimer::timer(0.001, false, [&](KesRunLoopTimer &) { fired = true; }), KesRunLoopDefaultMode);
    QDeadlineTimer guard(10000);
    while (!(fired && performed) && !guard.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(performed);
    EXPECT_TRUE(fired);
    KesRunLoop::main().reset();
}

} // namespace

// A queue made suspended keeps what is added until it is resumed, then runs
// it in order, followed by what comes later.
TEST_F(RunLoopTest, ASuspendedQueueRunsNothingUntilResumedThenEverythingInOrder)
{
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    (void)app;
    auto queue = KesOperationQueue::suspendedSerialQueue(QStringLiteral("suspended"));
    std::mutex mutex;
    std::vector<int> order;
    const auto add = [&](int n) {
        queue->addOperation([&, n] {
            const std::lock_guard<std::mutex> lock(mutex);
            order.push_back(n);
        });
    };
    add(1);
    add(2);
    QThread::msleep(50);
    EXPECT_TRUE(queue->isSuspended());
    {
        const std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(order.empty());
    }
    queue->resume();
    EXPECT_FALSE(queue->isSuspended());
    add(3);
    QDeadlineTimer deadline(10000);
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (order.size() == 3 || deadline.hasExpired()) break;
        }
        QThread::msleep(2);
    }
    const std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // A queue never suspended answers so.
    EXPECT_FALSE(KesOperationQueue::serialQueue(QStringLiteral("plain"))->isSuspended());
}
