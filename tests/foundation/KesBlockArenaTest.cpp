#include "foundation/KesArenaAllocator.h"
#include "foundation/KesBlockArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using Arena = KesBlockArena<16>;

// A value that counts its destruction, so that each shared object is seen to
// be destroyed exactly once whatever outlives what.
struct Counted {
    explicit Counted(int value, int *destroyed) : value(value), destroyed(destroyed) {}
    ~Counted() { ++*destroyed; }
    int value;
    int *destroyed;
};

TEST(KesBlockArenaTest, ObjectsAreAlignedApartAndOutliveTheArena)
{
    int destroyed = 0;
    std::vector<std::shared_ptr<Counted>> kept;
    {
        Arena arena(256, 1024);
        std::vector<std::shared_ptr<Counted>> made;
        for (int i = 0; i < 500; ++i) made.push_back(std::allocate_shared<Counted>(KesArenaAllocator<Counted, Arena>(arena), i, &destroyed));
        for (int i = 0; i < 500; ++i) {
            EXPECT_EQ(made[static_cast<std::size_t>(i)]->value, i);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made[static_cast<std::size_t>(i)].get()) % alignof(Counted), 0u);
        }
        // Every tenth object outlives the arena and the rest.
        for (std::size_t i = 0; i < made.size(); i += 10) kept.push_back(made[i]);
        made.clear();
        EXPECT_EQ(destroyed, 450);
    }
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i]->value, static_cast<int>(10 * i));
    kept.clear();
    EXPECT_EQ(destroyed, 500);
}

// Objects freed in a random order, half on another thread, free their blocks
// (the sanitizer build sees a block freed twice or never).
TEST(KesBlockArenaTest, ObjectsFreedInAnyOrderOnAnyThread)
{
    std::vector<void *> objects;
    {
        Arena arena(128, 512);
        for (int i = 0; i < 1000; ++i) {
            void *p = arena.allocate(1 + static_cast<std::size_t>(i % 40));
            std::memset(p, i & 0xff, 1 + static_cast<std::size_t>(i % 40));
            objects.push_back(p);
        }
    }
    std::shuffle(objects.begin(), objects.end(), std::mt19937(48));
    const std::vector<void *> other(objects.begin() + 500, objects.end());
    objects.resize(500);
    std::thread thread([&] {
        for (void *p : other) Arena::deallocate(p);
    });
    for (void *p : objects) Arena::deallocate(p);
    thread.join();
}

TEST(KesBlockArenaTest, AnAllocatorRefusesArraysAndTooLargeObjects)
{
    Arena arena(64, 64);
    KesArenaAllocator<int, Arena> allocator(arena);
    EXPECT_THROW(allocator.allocate(2), std::bad_alloc);
    EXPECT_THROW(arena.allocate(64), std::bad_alloc);
}

} // namespace
