/*
 * Checks how a slab-based pool rounds, lays out, reuses and frees its fixed-size slots, and how
 * shared objects sit in such slots. The tests learn the pool's state from slot addresses, the slab
 * count and the number of slots in use. The first tests fill slabs exactly, since a new slab is
 * opened only when no slot is left. Later ones cover an oversized slot, four threads on one pool,
 * and an allocator whose slots outlive the object while a weak reference remains.
 */
#include "foundation/KesSlotPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace {

std::uintptr_t address(const void *p) { return reinterpret_cast<std::uintptr_t>(p); }

// Slots of 100 bytes (two lines) in 4 kB slabs: 63 taken a slab.
constexpr std::size_t kSlot = 100;
constexpr std::size_t kSlab = 4096;

TEST(SlotPool, SlotsAreCarvedSideBySideOnCacheLines)
{
    KesSlotPool pool(kSlot, kSlab);
    EXPECT_EQ(pool.slotBytes(), 128u);
    // 64 bytes of the slab are not available for slots: (4096 - 64) / 128 gives 31 whole slots.
    EXPECT_EQ(pool.slotsPerSlab(), (kSlab - 64) / 128);
    std::vector<void *> taken;
    for (std::size_t i = 0; i < pool.slotsPerSlab(); ++i) taken.push_back(pool.take());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(address(taken[i]) % KesSlotPool::kSlotAlignment, 0u) << i;
        if (i > 0) {
            // Equal distances hold only because nothing has been given back yet, so all these
            // slots are freshly carved.
            EXPECT_EQ(address(taken[i]) - address(taken[i - 1]), pool.slotBytes()) << i;
        }
    }
    EXPECT_EQ(pool.slabCount(), 1u);
    void *next = pool.take(); // the slab is full
    EXPECT_EQ(pool.slabCount(), 2u);
    taken.push_back(next);
    for (void *slot : taken) pool.give(slot);
    EXPECT_EQ(pool.slotsInUse(), 0u);
}

TEST(SlotPool, GivenSlotsAreTakenAgainBeforeNewOnes)
{
    KesSlotPool pool(kSlot, kSlab);
    void *a = pool.take();
    void *b = pool.take();
    void *c = pool.take();
    pool.give(b);
    EXPECT_EQ(pool.take(), b);
    // A slot given back in a full slab is used once the slab being carved is full too.
    std::vector<void *> rest;
    while (pool.slabCount() == 1) rest.push_back(pool.take());
    // The loop stops on the take that opened the second slab, so the last element is that slab's
    // first slot.
    void *inSecondSlab = rest.back();
    pool.give(a);
    void *d = pool.take();
    EXPECT_EQ(address(d), address(inSecondSlab) + pool.slotBytes()) << "carving the newest slab goes on";
    // Once that slab is full, the slot given back in the first one is next.
    for (std::size_t k = 2; k < pool.slotsPerSlab(); ++k) rest.push_back(pool.take());
    EXPECT_EQ(pool.slabCount(), 2u);
    // The pointer needs no new variable: a is in use again and is given back once below.
    EXPECT_EQ(pool.take(), a);
    for (void *slot : {a, b, c, d}) pool.give(slot);
    for (void *slot : rest) pool.give(slot);
    EXPECT_EQ(pool.slotsInUse(), 0u);
}

TEST(SlotPool, EmptySlabsGoBackToTheSystemButOne)
{
    KesSlotPool pool(kSlot, kSlab);
    std::vector<void *> taken;
    for (std::size_t i = 0; i < 3 * pool.slotsPerSlab(); ++i) taken.push_back(pool.take());
    EXPECT_EQ(pool.slabCount(), 3u);
    for (void *slot : taken) pool.give(slot);
    EXPECT_EQ(pool.slabCount(), 1u);
    EXPECT_EQ(pool.slotsInUse(), 0u);

    // Taking and giving around a slab's end keeps the spare slab.
    taken.clear();
    for (std::size_t i = 0; i < pool.slotsPerSlab(); ++i) taken.push_back(pool.take());
    for (int round = 0; round < 10; ++round) {
        void *slot = pool.take();
        EXPECT_EQ(pool.slabCount(), 2u);
        // This empties the second slab while the first is still full, so it is the only empty slab
        // and stays as the spare.
        pool.give(slot);
        EXPECT_EQ(pool.slabCount(), 2u);
    }
    for (void *slot : taken) pool.give(slot);
    EXPECT_EQ(pool.slabCount(), 1u);
}

TEST(SlotPool, ASlotLargerThanTheSlabGetsASlabOfItsOwn)
{
    KesSlotPool pool(10000, kSlab);
    // 10000 is rounded up to the next multiple of 64, which is 157 * 64 = 10048.
    EXPECT_EQ(pool.slotBytes(), 10048u);
    EXPECT_EQ(pool.slotsPerSlab(), 1u);
    void *a = pool.take();
    void *b = pool.take();
    EXPECT_NE(a, b);
    static_cast<char *>(a)[pool.slotBytes() - 1] = 1; // the whole slot is usable
    pool.give(a);
    pool.give(b);
}

TEST(SlotPool, ThreadsNeverShareASlot)
{
    KesSlotPool pool(kSlot, kSlab);
    constexpr int kThreads = 4, kSlots = 2000;
    // Sized before the threads start, so the outer vector never reallocates and each thread
    // appends only to its own element.
    std::vector<std::vector<void *>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSlots; ++i) {
                void *slot = pool.take();
                *static_cast<int *>(slot) = t;
                // Of 2000 slots a thread gives back 667 at once and keeps 1333, so reuse by other
                // threads mixes with fresh carving.
                if (i % 3 == 0) pool.give(slot);
                else kept[t].push_back(slot);
            }
        });
    for (auto &thread : threads) thread.join();
    std::set<void *> distinct;
    for (int t = 0; t < kThreads; ++t)
        for (void *slot : kept[t]) {
            // A slot handed to two threads would carry the later writer's number. Reading is free
            // of races because the threads have been joined.
            EXPECT_EQ(*static_cast<int *>(slot), t);
            distinct.insert(slot);
        }
    std::size_t keptCount = 0;
    for (auto &k : kept) keptCount += k.size();
    EXPECT_EQ(distinct.size(), keptCount);
    EXPECT_EQ(pool.slotsInUse(), keptCount);
    for (auto &k : kept)
        for (void *slot : k) pool.give(slot);
    EXPECT_EQ(pool.slotsInUse(), 0u);
}

struct Counted {
    // A plain int is enough, as the objects are made and destroyed on one thread.
    static inline int alive = 0;
    double payload[5] = {};
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

TEST(SlotPool, SharedObjectsLiveInTheirPoolUntilTheLastWeakReference)
{
    const KesSlotAllocator<Counted> allocator;
    auto first = std::allocate_shared<Counted>(allocator);
    auto second = std::allocate_shared<Counted>(allocator);
    EXPECT_EQ(Counted::alive, 2);
    // The object and its counts share one slot, and the two taken are neighbours.
    EXPECT_EQ(address(second.get()) - address(first.get()), 64u);

    std::weak_ptr<Counted> weak = first;
    // Kept for comparing addresses only; it must not be dereferenced after the reset below.
    const Counted *firstAddress = first.get();
    first.reset();
    EXPECT_EQ(Counted::alive, 1);
    auto third = std::allocate_shared<Counted>(allocator);
    EXPECT_NE(third.get(), firstAddress) << "the counts a weak reference reads are still in that slot";
    // The last weak reference releases the counts and with them the slot, which the next
    // allocation then receives.
    weak.reset();
    auto fourth = std::allocate_shared<Counted>(allocator);
    EXPECT_EQ(fourth.get(), firstAddress);
}

} // namespace
