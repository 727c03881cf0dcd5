#pragma once
// Hashes for tables whose keys come from outside the process: identifiers
// and texts read from a document, keys of a decoded JSON object, members of
// a decoded set. An unseeded hash is known to whoever writes the file, who
// can then pick keys that all land in one slot and make every insertion
// walk all the keys before it, so that opening the file takes time of the
// square of its size. Every such table takes its slot from these, which mix
// in secret words drawn once per process from the system's random source.
// The hashes live only in memory: nothing stores them or sends them to a
// peer, and an iteration order that follows them is already not one to rely
// on (identifiers are random).
//
// The mixing step is the folded 128-bit product of two words each XORed with
// a secret: a change in either word moves every bit of the product, by an
// amount that depends on the secrets, so no difference of keys is known to
// collide without them.

#include <cstddef>
#include <cstdint>
#include <cstring>

struct KesHashSecret {
    std::uint64_t words[4];
};

// Four words drawn from the system's random source (never all alike).
KesHashSecret KesMakeHashSecret();

// The process's secret, drawn on first use.
inline const KesHashSecret &KesHashSecrets() noexcept
{
    static const KesHashSecret secret = KesMakeHashSecret();
    return secret;
}

// The two halves of the product of a and b, folded.
inline std::uint64_t KesHashFoldedProduct(std::uint64_t a, std::uint64_t b) noexcept
{
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(a) * static_cast<Wide>(b);
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// Two words (an identifier's 16 bytes), every bit of either reaching every
// bit of the result.
inline std::uint64_t KesSeededHashOfWords(std::uint64_t low, std::uint64_t high) noexcept
{
    const KesHashSecret &s = KesHashSecrets();
    const std::uint64_t folded = KesHashFoldedProduct(low ^ s.words[0], high ^ s.words[1]);
    return KesHashFoldedProduct(folded ^ s.words[2], s.words[3]);
}

// A hash a table already has (an object's own hash()), spread by the secret
// over all the bits a table's slot is taken from: keys whose hashes differ
// land apart whatever those hashes are. Equal hashes stay equal, so the
// object's hash itself must not be one an outside text can make alike.
inline std::uint64_t KesSeededHashOfValue(std::uint64_t hash) noexcept { return KesSeededHashOfWords(hash, ~hash); }

// Bytes of any length (a text): 16 at a time, each block folded into the
// state through the secret; the length is in the first state, so texts that
// differ only in trailing zero bytes differ.
inline std::uint64_t KesSeededHashOfBytes(const void *data, std::size_t size) noexcept
{
    const KesHashSecret &s = KesHashSecrets();
    const auto *bytes = static_cast<const unsigned char *>(data);
    std::uint64_t state = s.words[2] ^ (static_cast<std::uint64_t>(size) * 0x9E3779B97F4A7C15ull);
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        std::uint64_t a, b;
        std::memcpy(&a, bytes + i, 8);
        std::memcpy(&b, bytes + i + 8, 8);
        state = KesHashFoldedProduct(a ^ s.words[0], b ^ state);
    }
    std::uint64_t tail[2] = {0, 0};
    if (size > i) std::memcpy(tail, bytes + i, size - i);
    state = KesHashFoldedProduct(tail[0] ^ s.words[1], tail[1] ^ state);
    return KesHashFoldedProduct(state ^ s.words[2], s.words[3]);
}

// For std::unordered_map and its kin keyed by a hash already made.
struct KesSeededValueHasher {
    std::size_t operator()(std::uint64_t hash) const noexcept { return static_cast<std::size_t>(KesSeededHashOfValue(hash)); }
};
