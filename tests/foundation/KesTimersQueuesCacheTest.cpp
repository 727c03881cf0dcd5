/*
 * Checks weak timers and delegate holders, a bounded queue, short-lived storage, delayed blocks
 * and a cache with costs and access moments. The fixture-based tests run on a clock that they
 * advance by hand and then turn the main run loop, so due work happens at known points without
 * waiting. Weak pointers and reset calls show who still owns an object. The cache tests read its
 * counters after each group of calls, so the order of those calls matters.
 */
#include "foundation/KesKeyedCache.h"
#include "foundation/KesOperationQueue+Delay.h"
#include "foundation/KesQueue.h"
#include "foundation/KesTemporaryStorage.h"
#include "foundation/KesWeakDelegateHolder.h"
#include "foundation/KesWeakTimer.h"
#include "platform/core/NSScalars.h"

#include "KesServicesTestSupport.h"
#include "KesTestSupport.h"

namespace {

// Timer target that records how often it was called and the user info it was last given.
struct Ticker {
    int ticks = 0;
    KesObjectPtr lastUserInfo;
    void tick(KesRunLoopTimer &timer)
    {
        ++ticks;
        lastUserInfo = timer.userInfo();
    }
};

using WeakTimerTest = KesServicesTest;

TEST_F(WeakTimerTest, ATimerNeitherKeepsNorCallsAReleasedTarget)
{
    auto target = std::make_shared<Ticker>();
    std::weak_ptr<Ticker> weak = target;
    auto timer = KesWeakTimer::scheduledTimerWithTimeInterval(1.0, target, &Ticker::tick, ns::str("info"), true, false);
    clock->advance(1.0);
    // Advancing the clock only makes the timer due; the call to tick happens when the run loop
    // turns.
    KesRunLoop::main().runOnce();
    EXPECT_EQ(target->ticks, 1);
    EXPECT_TRUE(KesIsEqual(target->lastUserInfo, ns::str("info")));

    target.reset();
    // The test held the only strong reference, so expiry shows that neither the weak timer nor the
    // run loop owns the target.
    EXPECT_TRUE(weak.expired());
    clock->advance(1.0);
    KesRunLoop::main().runOnce(); // nothing to call; the timer keeps running
    EXPECT_TRUE(timer->timer()->isValid());

    timer.reset(); // releasing the weak timer invalidates the platform timer
    EXPECT_EQ(KesRunLoop::main().timerCount(), 0u);
}

TEST_F(WeakTimerTest, OnlyMouseTrackingTimersFireDuringADrag)
{
    auto target = std::make_shared<Ticker>();
    auto tracking = std::make_shared<Ticker>();
    auto plain = KesWeakTimer::scheduledTimerWithTimeInterval(0.5, target, &Ticker::tick, nullptr, true, false);
    auto duringDrag = KesWeakTimer::scheduledTimerWithTimeInterval(0.5, tracking, &Ticker::tick, nullptr, true, true);
    // It shares target with the plain timer and is meant for mouse tracking, so had it been
    // scheduled, target would have ticked during the drag.
    auto unscheduled = KesWeakTimer::timerWithTimeInterval(0.5, target, &Ticker::tick, nullptr, true, true);
    {
        KesRunLoopModeScope drag(KesRunLoopMode::EventTracking);
        clock->advance(0.5);
        KesRunLoop::main().runOnce();
        EXPECT_EQ(target->ticks, 0);
        EXPECT_EQ(tracking->ticks, 1);
    }
    // The clock has not moved since the drag: the plain timer's missed tick is still due and fires
    // now, while the tracking timer has had its tick for 0.5 s.
    KesRunLoop::main().runOnce();
    EXPECT_EQ(target->ticks, 1);
    EXPECT_EQ(tracking->ticks, 1);
    EXPECT_FALSE(unscheduled->shouldFireDuringMouseTracking() == false);
}

TEST(WeakDelegateHolderTest, HoldsWeakly)
{
    auto delegate = std::make_shared<int>(3);
    KesWeakDelegateHolder<int> holder(delegate);
    EXPECT_EQ(holder.weakDelegate(), delegate);
    // Destroys the int, since this was its only strong reference; the holder must then give null
    // rather than a stale pointer.
    delegate.reset();
    EXPECT_EQ(holder.weakDelegate(), nullptr);
}

// Descriptions in array order, for comparing with string lists. The array and its elements must
// not be null.
QStringList texts(const ns::ArrayPtr &array)
{
    QStringList out;
    for (const auto &o : *array) out << o->description();
    return out;
}

TEST(QueueTest, MostRecentFirstWithinTheCapacity)
{
    KesQueue queue(5);
    EXPECT_EQ(queue.pop(), nullptr);
    // Six pushes into five places drop the oldest, A.
    for (const char *s : {"A", "B", "C", "D", "E", "F"}) queue.push(ns::str(s));
    EXPECT_EQ(texts(queue.allObjects()), (QStringList{"F", "E", "D", "C", "B"}));
    // An equal object already in the queue moves to the front instead of being held twice;
    // equality goes by value, as this is a new string object.
    queue.push(ns::str("C"));
    EXPECT_EQ(texts(queue.allObjects()), (QStringList{"C", "F", "E", "D", "B"}));
    EXPECT_EQ(queue.firstObject()->description(), "C");
    // Shrinking drops the least recent objects at once.
    queue.setCapacity(2);
    EXPECT_EQ(texts(queue.allObjects()), (QStringList{"C", "F"}));
    EXPECT_EQ(queue.pop()->description(), "C");
    EXPECT_EQ(queue.count(), 1u);
    queue.removeAllObjects();
    EXPECT_TRUE(queue.isEmpty());
}

using TemporaryStorageTest = KesServicesTest;

TEST_F(TemporaryStorageTest, ObjectsLiveAtLeastThreeSeconds)
{
    auto storage = KesTemporaryStorage::storage();
    auto object = std::make_shared<ns::String>(QStringLiteral("held"));
    std::weak_ptr<const ns::String> weak = object;
    storage->storeTemporarily(object);
    // From here on the storage is the only owner, so the weak pointer tells whether it still holds
    // the object.
    object.reset();

    clock->advance(2.9);
    storage->removeOldObjects();
    EXPECT_FALSE(weak.expired());
    // 2.9 + 1.1 = 4.0 s, past the three-second minimum.
    clock->advance(1.1); // the purge timer's first tick, 4 s after the start
    KesRunLoop::main().runOnce();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(storage->records().empty());

    auto record = KesTemporaryRecord::recordWithObject(ns::str("x"), 12.0);
    auto copy = record->copy();
    EXPECT_NE(copy.get(), record.get());
    // The copy is a new record that shares the held object.
    EXPECT_EQ(copy->object(), record->object());
    EXPECT_EQ(copy->time(), 12.0);
}

using DelayTest = KesServicesTest;

TEST_F(DelayTest, MainQueueBlocksRunAfterTheCurrentWork)
{
    std::vector<int> order;
    // The block is queued even though the caller is already on the main thread, so 1 is recorded
    // before 2.
    KesPerformOnMainQueue([&] { order.push_back(2); });
    order.push_back(1);
    KesOperationQueuePerformAfterDelay(KesOperationQueue::mainQueue(), 1.5, [&] { order.push_back(3); });
    // Running until idle does not wait for the delayed block, which needs the clock to move on.
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    clock->advance(1.5);
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(KeyedCacheTest, CostsMomentsAndCounters)
{
    KesKeyedCache cache;
    auto a = ns::str("a"), b = ns::str("b");
    cache.setObject(ns::num(1), 10, a);
    cache.setObject(ns::num(2), 20, b);
    EXPECT_EQ(cache.objectForKey(ns::str("a"))->description(), "1");
    cache.setObject(ns::num(3), 5, a);
    // Replacing an object swaps its cost: 10 + 20 - 10 + 5 = 25.
    EXPECT_EQ(cache.totalCost(), 25u);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.createdEntriesInThisMoment(), 2u);
    // Looking up an entry is not a read: it leaves the last access as it was, so a test can
    // inspect it.
    auto entry = cache.findEntryForKey(a);
    EXPECT_EQ(entry->lastAccess(), 0u); // a store resets the last read
    EXPECT_EQ(entry->creation(), 1u);

    EXPECT_EQ(cache.objectForKey(ns::str("missing")), nullptr);
    // So far there was one hit on a and one miss, yet the count is 1.
    EXPECT_EQ(cache.accessesInThisMoment(), 1u);
    cache.objectForKey(a);
    cache.objectForKey(b);
    EXPECT_EQ(cache.accessesInThisMoment(), 3u);
    cache.incrementMomentAndResetStats();
    // Moments start at 1, which leaves 0 free to mean "not read since stored".
    EXPECT_EQ(cache.currentMoment(), 2u);
    EXPECT_EQ(cache.accessesInThisMoment(), 0u);
    EXPECT_EQ(cache.createdEntriesInThisMoment(), 0u);
    cache.objectForKey(a);
    EXPECT_EQ(entry->lastAccess(), 2u);
    // b was last read before the moment moved on, so it keeps 1.
    EXPECT_EQ(cache.findEntryForKey(b)->lastAccess(), 1u);

    // Removing an unknown key changes nothing, the total cost included.
    cache.removeObjectForKey(ns::str("nothing"));
    EXPECT_EQ(cache.totalCost(), 25u);
    EXPECT_EQ(texts(cache.allObjectsExcludingKeys(ns::Set::setWithObjects({b}))), QStringList{"3"});
}

TEST(KeyedCacheTest, TheOwnerPrunesByCostAndAge)
{
    KesKeyedCache cache;
    for (int i = 0; i < 4; ++i) {
        // Costs 100, 200, 300 and 400 are stored at moments 1 to 4, and the last increment leaves
        // the cache at moment 5.
        cache.setObject(ns::num(i), 100 * (i + 1), ns::num(i));
        cache.incrementMomentAndResetStats();
    }
    cache.objectForKey(ns::num(0)); // read at moment 5
    // Keep what was read recently or is cheap.
    cache.filterObjectsUsingPredicate([&](const KesKeyedCacheEntry &e) { return e.lastAccess() >= 5 || e.cost() <= 200; });
    EXPECT_EQ(texts(cache.allObjects()), (QStringList{"0", "1"}));
    EXPECT_EQ(cache.totalCost(), 300u);
    cache.filterObjectsUsingPredicate([](const KesKeyedCacheEntry &) { return false; });
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0u);
}

TEST(KeyedCacheTest, MisuseFails)
{
    KesKeyedCache cache;
    // Storing null is not a way to remove an entry; it fails an assertion.
    EXPECT_KES_ASSERTION(cache.setObject(nullptr, 1, ns::str("a")), "To remove objects, use -removeObjectForKey: method.");
    EXPECT_KES_ASSERTION(cache.findEntryForKey(nullptr), "key != nil");
    cache.setObject(ns::num(1), 1, ns::str("a"));
    auto entry = cache.findEntryForKey(ns::str("a"));
    // Entries can be compared only with other entries, so a plain number is refused rather than
    // found unequal.
    EXPECT_KES_ASSERTION(entry->isEqual(ns::num(1).get()), "This -isEqual: only works with Key class of KesKeyedCacheEntry class.");
}

} // namespace
