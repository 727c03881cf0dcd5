#pragma once
// A hash of an identifier for tables on hot paths. Identifiers are random
// bytes, so their two words, mixed, spread as well as KesIDHash, which folds
// in the bytes one by one at many times the cost.

#include "foundation/KesUniversalID.h"

#include <cstdint>
#include <cstring>

inline std::size_t KesIDWordHash(const KesID &id)
{
    std::uint64_t low, high;
    static_assert(sizeof(id.bytes) == sizeof(low) + sizeof(high));
    std::memcpy(&low, id.bytes.data(), sizeof low);
    std::memcpy(&high, id.bytes.data() + sizeof low, sizeof high);
    return static_cast<std::size_t>(low ^ (high * 0x9E3779B97F4A7C15ull));
}
