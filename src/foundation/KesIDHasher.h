#pragma once
// Hashing and equality of identifiers for tables: every table keyed by an
// identifier's bytes (KesID) takes KesIDHasher and KesIDEqual, and every
// table keyed by an identifier object (a KesUniversalID or any kind of it,
// held by pointer) takes KesUniversalIDHasher and KesUniversalIDEqual.
//
// Identifiers come from files and peers as well as from the random source,
// so a table's hash of them is seeded (platform/core/KesSeededHash.h): a
// file cannot hold identifiers picked to share a slot. A table takes its
// slot from the hash's low bits (and a trie its bits from the lowest up), so
// every byte of the identifier reaches all of them: the two words, each
// XORed with a secret, are multiplied as 128-bit numbers, the halves of the
// product folded and multiplied by a secret once more. The hash lives only
// in memory (tables and their tags); nothing stores it or sends it to a
// peer, and it changes from one process to the next. KesIDHash, the
// identifier object's hash(), is another thing: a fixed fold of the bytes,
// kept for the objects' hashing; no table of identifiers takes its slot
// from it.

#include "foundation/KesUniversalID.h"
#include "platform/core/KesSeededHash.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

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
        return static_cast<std::size_t>(KesSeededHashOfWords(low, high));
    }
};

struct KesIDEqual {
    bool operator()(const KesID &a, const KesID &b) const noexcept { return a.bytes == b.bytes; }
};

// The seeded hash of an identifier object's bytes; a null pointer, or an
// object that is no identifier, hashes as its own hash() (0 for null).
struct KesUniversalIDHasher {
    template <class Pointer>
    std::size_t operator()(const Pointer &identifier) const
    {
        using Element = std::remove_cv_t<std::remove_reference_t<decltype(*identifier)>>;
        if constexpr (std::is_base_of_v<KesUniversalID, Element>) {
            return identifier ? KesIDHasher{}(identifier->id()) : 0;
        } else {
            if (!identifier) return 0;
            if (const auto *universal = dynamic_cast<const KesUniversalID *>(&*identifier)) return KesIDHasher{}(universal->id());
            return static_cast<std::size_t>(identifier->hash());
        }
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
