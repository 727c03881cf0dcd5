#include "foundation/KesIDHasher.h"

#include "foundation/KesRedovovID.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>

namespace {

KesID baseID()
{
    std::mt19937_64 random(48);
    KesID id;
    for (std::uint8_t &byte : id.bytes) byte = static_cast<std::uint8_t>(random());
    return id;
}

// A table takes its slot from the hash's low bits, and a trie walks the
// bits from the lowest up: identifiers that differ in one byte only,
// whichever, must reach many of 1,024 values of the low ten bits and of the
// high ten. (256 random hashes reach about 226 of 1,024; a hash that leaves a
// byte out of those bits reaches one, or four.)
TEST(KesIDHasherTest, IdentifiersDifferingInOneByteSpreadOverTheLowAndHighBits)
{
    const KesID base = baseID();
    for (std::size_t position = 0; position < KES_ID_BYTE_COUNT; ++position) {
        std::set<std::size_t> homes, tops, hashes;
        for (int value = 0; value < 256; ++value) {
            KesID id = base;
            id.bytes[position] = static_cast<std::uint8_t>(value);
            homes.insert(KesIDHasher{}(id) & 1023);
            tops.insert(static_cast<std::uint64_t>(KesIDHasher{}(id)) >> 54);
            hashes.insert(KesIDHasher{}(id));
        }
        EXPECT_EQ(hashes.size(), 256u) << "byte " << position;
        EXPECT_GE(homes.size(), 160u) << "byte " << position;
        EXPECT_GE(tops.size(), 160u) << "byte " << position;
    }
}

// Identifiers come from files: a file can hold identifiers picked for an
// unseeded hash. Those whose first word cancels the old fixed constant all
// hashed alike (its product was 0), which made every insertion into a table
// of them walk all the others; the table's hash and the identifier objects'
// must still spread them over the low bits.
TEST(KesIDHasherTest, IdentifiersCraftedToShareAnUnseededHashSpreadOverTheLowBits)
{
    std::mt19937_64 random(5);
    std::set<std::size_t> homes, objectHomes;
    for (int i = 0; i < 1024; ++i) {
        const std::uint64_t low = 0x9E3779B97F4A7C15ull, high = random();
        KesID id;
        std::memcpy(id.bytes.data(), &low, sizeof low);
        std::memcpy(id.bytes.data() + sizeof low, &high, sizeof high);
        homes.insert(KesIDHasher{}(id) & 1023);
        objectHomes.insert(KesUniversalIDHasher{}(std::make_shared<const KesCosmosID>(id)) & 1023);
    }
    EXPECT_GE(homes.size(), 500u);
    EXPECT_GE(objectHomes.size(), 500u);
}

TEST(KesIDHasherTest, EqualityIsOfTheBytesAndForObjectsOfTheClassToo)
{
    const KesID a = baseID();
    KesID b = a;
    EXPECT_TRUE(KesIDEqual{}(a, b));
    EXPECT_EQ(KesIDHasher{}(a), KesIDHasher{}(b));
    b.bytes[KES_ID_BYTE_COUNT - 1] ^= 1;
    EXPECT_FALSE(KesIDEqual{}(a, b));

    const KesObjectPtr redovov = std::make_shared<const KesRedovovID>(a);
    const KesObjectPtr sameRedovov = std::make_shared<const KesRedovovID>(a);
    const KesObjectPtr cosmos = std::make_shared<const KesCosmosID>(a);
    const KesObjectPtr none;
    EXPECT_TRUE(KesUniversalIDEqual{}(redovov, sameRedovov));
    EXPECT_EQ(KesUniversalIDHasher{}(redovov), KesUniversalIDHasher{}(sameRedovov));
    // Any kind of pointer to an identifier: the table's hash of its bytes.
    EXPECT_EQ(KesUniversalIDHasher{}(redovov), KesIDHasher{}(a));
    EXPECT_EQ(KesUniversalIDHasher{}(std::make_shared<const KesCosmosID>(a)), KesIDHasher{}(a));
    EXPECT_FALSE(KesUniversalIDEqual{}(redovov, cosmos));
    EXPECT_FALSE(KesUniversalIDEqual{}(redovov, none));
    EXPECT_TRUE(KesUniversalIDEqual{}(none, none));
    EXPECT_EQ(KesUniversalIDHasher{}(none), 0u);
}

} // namespace
