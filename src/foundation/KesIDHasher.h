#pragma once
// Hashing and equality of identifiers for tables: every table keyed by an
// identifier's bytes (KesID) takes KesIDHasher and KesIDEqual, and every
// table keyed by an identifier object (a KesUniversalID or any kind of it,
// held by pointer) takes KesUniversalIDHasher and KesUniversalIDEqual.
//
// Identifiers are random bytes, but a table takes its slot from the hash's
// low bits (and a trie its bits from the lowest up), so every byte of the
// identifier must reach all of them: the two words are multiplied as 128-bit
// numbers, the halves of the product folded and mixed once more, so that
// identifiers differing in any one byte, the last included, spread over the
// low bits as well as over the high ones. The hash lives only in memory
// (tables and their tags); nothing stores it or sends it to a peer, so it may
// change. KesIDHash, the identifier object's hash(), is another thing: a
// fixed fold of the bytes, kept for the objects' hashing.

#include "foundation/KesUniversalID.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

struct KesIDHasher {
    std::size_t operator()(const KesID &id) const noexcept
    {
        std::uint64_t low, high;
        static_assert(sizeof(id.bytes) == sizeof(low) + sizeof(high));
        std::memcpy(&low, id.bytes.data(), sizeof low);
        std::memcpy(&high, id.bytes.data() + sizeof low, sizeof high);
        return ofWords(low, high);
    }
    // The same hash of the bytes read as two words in memory order, for a
    // table that keeps identifiers as words.
    static std::size_t ofWords(std::uint64_t low, std::uint64_t high) noexcept
    {
        __extension__ using Wide = unsigned __int128;
        const Wide product = static_cast<Wide>(low ^ 0x9E3779B97F4A7C15ull) * static_cast<Wide>(high ^ 0xBF58476D1CE4E5B9ull);
        // The folded product still keeps a byte's change out of some bits
        // (the low bits of its low half move only with the low bytes): one
        // more multiply and shift spreads it over all of them.
        std::uint64_t hash = static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
        hash *= 0x94D049BB133111EBull;
        return static_cast<std::size_t>(hash ^ (hash >> 29));
    }
};

struct KesIDEqual {
    bool operator()(const KesID &a, const KesID &b) const noexcept { return a.bytes == b.bytes; }
};

// An identifier object's own hash (its class's hash of the bytes); a null
// pointer hashes as 0.
struct KesUniversalIDHasher {
    template <class Pointer>
    std::size_t operator()(const Pointer &identifier) const
    {
        return identifier ? static_cast<std::size_t>(identifier->hash()) : 0;
    }
};

// Equal only for identifiers of one class with the same bytes (or two nulls).
struct KesUniversalIDEqual {
    template <class Pointer>
    bool operator()(const Pointer &a, const Pointer &b) const
    {
        return KesIsEqual(a.get(), b.get());
    }
};
