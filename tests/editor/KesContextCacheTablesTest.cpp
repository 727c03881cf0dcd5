// The context cache's own tables against the general ones they stand for:
// the persistent map made in one pass against the same entries assigned one
// by one, and the open-addressing table against std::unordered_map.

#include "editor/KesContextCacheTables.h"
#include "editor/KesPersistentMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Hashes of every shape the trie meets: well spread, sharing their low
// digits (so nodes nest deep), and colliding whole (lists below 64 bits).
struct SpreadHash {
    // Leaves spreading to the header's own mixer.
    std::uint64_t operator()(std::uint64_t key) const { return kes_context_cache::mixedBits(key); }
};
struct LowDigitsHash {
    // The shift clears the low 18 bits and 0x2a5 fills them with one pattern, so two hashes can
    // differ only from bit 18 upward. A trie that takes its digits from the low end must pass all
    // the shared ones before it can part two keys.
    std::uint64_t operator()(std::uint64_t key) const { return (kes_context_cache::mixedBits(key) << 18) | 0x2a5; }
};
struct CollidingHash {
    // At most five different hashes come out, so 200 keys put about 40 on one hash and only key
    // equality can tell them apart.
    std::uint64_t operator()(std::uint64_t key) const { return key % 5; }
};

template <class Hash>
using Map = KesPersistentMap<std::uint64_t, int, Hash, std::equal_to<std::uint64_t>>;

// Draws distinct keys from a seeded generator; the same count and seed give the same keys in the
// same order, so a failure can be repeated.
std::vector<std::uint64_t> keysOf(std::size_t count, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> keys;
    std::unordered_map<std::uint64_t, bool> seen;
    while (keys.size() < count) {
        // Setting the lowest bit makes the keys odd, so 0 is never among them; the flat map test
        // relies on that when it asks for key 0.
        const std::uint64_t key = random() | 1;
        // A repeated draw is skipped, which lets index i stand for one key and one expected value
        // in the callers.
        if (seen.emplace(key, true).second) keys.push_back(key);
    }
    return keys;
}

// Makes one map from the whole entry list and another by repeated assign, compares their answers,
// then applies the same erasures and assignments to a copy of each. A failed ASSERT leaves this
// helper alone, so the test goes on with the next count.
template <class Hash>
void expectOnePassAnswersAsAssigned(std::size_t count)
{
    const std::vector<std::uint64_t> keys = keysOf(count, 7 + count);
    std::vector<std::pair<std::uint64_t, int>> entries;
    const std::uint64_t token = Map<Hash>::newEditToken();
    Map<Hash> assigned;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        entries.emplace_back(keys[i], static_cast<int>(i));
        assigned.assign(keys[i], static_cast<int>(i), token);
    }
    const Map<Hash> built = Map<Hash>::withEntries(entries, Map<Hash>::newEditToken());
    EXPECT_EQ(built.empty(), keys.empty());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int *found = built.find(keys[i]);
        ASSERT_NE(found, nullptr) << "key " << i << " of " << count;
        EXPECT_EQ(*found, static_cast<int>(i));
    }
    // Both maps are asked and their answers compared, so the check still holds if a drawn key
    // happens to be present.
    for (const std::uint64_t absent : keysOf(50, 1000 + count))
        EXPECT_EQ(built.find(absent) == nullptr, assigned.find(absent) == nullptr) << "absent key of " << count;

    // Later edits of a copy change the copy alone, as on an assigned map.
    Map<Hash> edited = built, editedAssigned = assigned;
    // A fresh token, different from those the two maps were made with, marks these edits as
    // belonging to the copies.
    const std::uint64_t later = Map<Hash>::newEditToken();
    // Indexes 0, 3, 6 and so on are erased, 1, 4, 7 get -1, and 2, 5, 8 stay as they were. With 17
    // keys that is 6 erased, 6 changed and 5 untouched.
    for (std::size_t i = 0; i < keys.size(); i += 3) {
        edited.erase(keys[i], later);
        editedAssigned.erase(keys[i], later);
    }
    for (std::size_t i = 1; i < keys.size(); i += 3) {
        edited.assign(keys[i], -1, later);
        editedAssigned.assign(keys[i], -1, later);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int *a = edited.find(keys[i]), *b = editedAssigned.find(keys[i]);
        ASSERT_EQ(a == nullptr, b == nullptr) << "edited key " << i << " of " << count;
        if (a) {
            EXPECT_EQ(*a, *b);
        }
        // Asked for erased and reassigned keys as well: an edit that wrote into a node shared with
        // the copy would show here as a missing key or a -1.
        ASSERT_NE(built.find(keys[i]), nullptr) << "the original keeps key " << i;
        EXPECT_EQ(*built.find(keys[i]), static_cast<int>(i));
    }
}

TEST(KesPersistentMap, AMapMadeInOnePassAnswersAsTheSameEntriesAssignedOneByOne)
{
    // Sizes around the node's width and the point where nodes are bucketed.
    for (const std::size_t count : {0, 1, 2, 3, 16, 17, 63, 64, 65, 200, 3000}) {
        expectOnePassAnswersAsAssigned<SpreadHash>(count);
        expectOnePassAnswersAsAssigned<LowDigitsHash>(count);
        // With five hashes, 3000 keys would put about 600 on each, so the colliding case stops at
        // 200.
        if (count <= 200) expectOnePassAnswersAsAssigned<CollidingHash>(count);
    }
}

// Runs 3000 random steps on both tables in parallel. About half of them can insert, one quarter
// through emplace and one through operator[], and the rest look up; sizes are compared after every
// step.
template <class Hash>
void expectFlatMapAnswersAsUnorderedMap(std::uint64_t seed)
{
    using Flat = kes_context_cache::FlatMap<std::uint64_t, std::vector<int>, Hash>;
    Flat flat;
    std::unordered_map<std::uint64_t, std::vector<int>> general;
    std::mt19937_64 random(seed);
    const std::vector<std::uint64_t> keys = keysOf(400, seed);
    // Seeds 1 and 3 start with room reserved for 150 entries, fewer than the 400 possible keys,
    // while seed 2 starts with no reservation.
    if (seed % 2) flat.reserve(150);
    for (int step = 0; step < 3000; ++step) {
        const std::uint64_t key = keys[random() % keys.size()];
        switch (random() % 4) {
        case 0: {
            // On a key already present, emplace must report false and leave the old vector in
            // place, which the comparison of the two values shows.
            const auto a = flat.emplace(key, std::vector<int>{step});
            const auto b = general.emplace(key, std::vector<int>{step});
            ASSERT_EQ(a.second, b.second);
            EXPECT_EQ(a.first->first, key);
            EXPECT_EQ(a.first->second, b.first->second);
            break;
        }
        case 1:
            // For a new key operator[] must first create an empty vector; for a known one it must
            // return the stored vector, so that the steps pile up in order.
            flat[key].push_back(step);
            general[key].push_back(step);
            break;
        default: {
            const auto a = flat.find(key);
            const auto b = general.find(key);
            // Must stop on a mismatch, as the lines below dereference both iterators after
            // checking only one.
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
    // Walking a copy tests copying and iteration together.
    const Flat copy = flat;
    std::size_t visited = 0;
    for (const auto &[key, value] : copy) {
        ++visited;
        ASSERT_EQ(general.count(key), 1U);
        EXPECT_EQ(general.at(key), value);
    }
    // The loop checks only the entries it meets; the count is what reveals a skipped one.
    EXPECT_EQ(visited, general.size());
    EXPECT_THROW(flat.at(0), std::out_of_range);
}

TEST(KesContextCacheTables, TheOpenAddressingTableAnswersAsAnUnorderedMap)
{
    for (const std::uint64_t seed : {1, 2, 3}) {
        expectFlatMapAnswersAsUnorderedMap<SpreadHash>(seed);
        expectFlatMapAnswersAsUnorderedMap<CollidingHash>(seed);
    }
    // Nothing was ever put into this table, so lookup and iteration must cope with having no
    // entries at all.
    const kes_context_cache::FlatMap<std::uint64_t, int, SpreadHash> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.find(1), empty.end());
    EXPECT_EQ(empty.begin(), empty.end());
}

} // namespace
