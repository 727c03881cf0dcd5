// The open-addressing table against std::unordered_map over random steps.

#include "foundation/KesFlatMap.h"

#include "KesHashTableTestKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

using namespace kes_hash_table_test;

// Applies one random sequence to both maps and compares the answers at each step. The seed fixes
// keys and steps, so a failure can be repeated. With 3000 steps over 400 keys, most steps meet a
// key used before.
template <class Hash>
void expectFlatMapAnswersAsUnorderedMap(std::uint64_t seed)
{
    using Flat = KesFlatMap<std::uint64_t, std::vector<int>, Hash>;
    Flat flat;
    std::unordered_map<std::uint64_t, std::vector<int>> general;
    std::mt19937_64 random(seed);
    const std::vector<std::uint64_t> keys = keysOf(400, seed);
    // Odd seeds start with reserved room, seed 2 grows from nothing. 150 is below the 400 keys, so
    // reserving does not rule out later growth.
    if (seed % 2) flat.reserve(150);
    for (int step = 0; step < 3000; ++step) {
        const std::uint64_t key = keys[random() % keys.size()];
        switch (random() % 4) {
        case 0: {
            // On a present key, emplace must report false and keep the old vector; {step} would
            // show up as a difference.
            const auto a = flat.emplace(key, std::vector<int>{step});
            const auto b = general.emplace(key, std::vector<int>{step});
            ASSERT_EQ(a.second, b.second);
            EXPECT_EQ(a.first->first, key);
            EXPECT_EQ(a.first->second, b.first->second);
            break;
        }
        case 1:
            // A new key must first get an empty vector.
            flat[key].push_back(step);
            general[key].push_back(step);
            break;
        default: {
            const auto a = flat.find(key);
            const auto b = general.find(key);
            // Must stop on a mismatch, since the iterators are dereferenced next.
            ASSERT_EQ(a == flat.end(), b == general.end());
            EXPECT_EQ(flat.count(key), general.count(key));
            if (b != general.end()) {
                EXPECT_EQ(a->second, b->second);
                EXPECT_EQ(flat.at(key), b->second);
            }
        }
        }
        ASSERT_EQ(flat.size(), general.size());
    }
    const Flat copy = flat;
    std::size_t visited = 0;
    for (const auto &[key, value] : copy) {
        ++visited;
        ASSERT_EQ(general.count(key), 1U);
        EXPECT_EQ(general.at(key), value);
    }
    EXPECT_EQ(visited, general.size());
    // Depends on keysOf not yielding 0.
    EXPECT_THROW(flat.at(0), std::out_of_range);
}

TEST(KesFlatMap, AnswersAsAnUnorderedMap)
{
    for (const std::uint64_t seed : {1, 2, 3}) {
        expectFlatMapAnswersAsUnorderedMap<SpreadHash>(seed);
        expectFlatMapAnswersAsUnorderedMap<CollidingHash>(seed);
    }
    // Lookups and iteration must work before anything was inserted.
    const KesFlatMap<std::uint64_t, int, SpreadHash> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.find(1), empty.end());
    EXPECT_EQ(empty.begin(), empty.end());
}

} // namespace
