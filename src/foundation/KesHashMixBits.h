#pragma once
// A bijective mix of a 64-bit hash (the splitmix64 finaliser): every input
// bit reaches every output bit, so a table may take its slot, or a trie its
// digits, from any bits of the result. Used where the incoming hash is weak
// in some bits (aligned pointers, Qt's string hash) and by the tests that
// need well-spread keys.

#include <cstdint>

constexpr std::uint64_t KesHashMixBits(std::uint64_t x) noexcept
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}
