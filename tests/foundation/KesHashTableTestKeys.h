#pragma once
// Keys and hash shapes for the tests of the hash tables of src/foundation
// (KesPersistentMap, KesFlatMap), which compare each table against the
// standard one it stands for.

#include "foundation/KesHashMixBits.h"

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace kes_hash_table_test {

// Well-spread hashes: a bijective mix of the key.
inline std::uint64_t spread(std::uint64_t x) { return KesHashMixBits(x); }

// Hashes of every shape the trie meets: well spread, sharing their low
// digits (so nodes nest deep), and colliding whole (lists below 64 bits).
struct SpreadHash {
    std::uint64_t operator()(std::uint64_t key) const { return spread(key); }
};
struct LowDigitsHash {
    std::uint64_t operator()(std::uint64_t key) const { return (spread(key) << 18) | 0x2a5; }
};
struct CollidingHash {
    std::uint64_t operator()(std::uint64_t key) const { return key % 5; }
};

inline std::vector<std::uint64_t> keysOf(std::size_t count, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> keys;
    std::unordered_map<std::uint64_t, bool> seen;
    while (keys.size() < count) {
        const std::uint64_t key = random() | 1;
        if (seen.emplace(key, true).second) keys.push_back(key);
    }
    return keys;
}

} // namespace kes_hash_table_test
