#include "platform/core/KesSeededHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// A table takes its slot from the low bits: of 1,024 keys, how many of the
// 1,024 values of the low ten bits their hashes reach (random hashes reach
// about 650; keys that all share a slot reach one).
std::size_t lowSlotsReached(const std::vector<std::uint64_t> &hashes)
{
    std::set<std::uint64_t> reached;
    for (std::uint64_t hash : hashes) reached.insert(hash & 1023);
    return reached.size();
}

// The text hash the store's index had before it was seeded, for the fixture
// below: a word XORed in, a multiply, a shift. A difference in the top bit
// of a word passes a multiply unchanged, and the shift moves it to bit 32 as
// well, so the next word can cancel it: a text of k 16-byte blocks has 2^k
// variants with one unseeded hash, whatever the starting state.
std::uint64_t unseededTextHash(const std::string &text)
{
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    hash = (hash ^ tail) * 0x94D049BB133111EBull;
    return hash ^ (hash >> 29);
}

std::vector<std::string> textsCraftedToCollideUnseeded()
{
    const std::string base = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
    std::vector<std::string> texts;
    for (unsigned variant = 0; variant < 1024; ++variant) {
        std::string text = base.substr(0, 160); // ten blocks
        for (unsigned block = 0; block < 10; ++block) {
            if (!(variant >> block & 1)) continue;
            // The top bit of the block's first word, and bits 63 and 32 of its second.
            text[block * 16 + 7] = static_cast<char>(text[block * 16 + 7] ^ 0x80);
            text[block * 16 + 15] = static_cast<char>(text[block * 16 + 15] ^ 0x80);
            text[block * 16 + 12] = static_cast<char>(text[block * 16 + 12] ^ 0x01);
        }
        texts.push_back(text);
    }
    return texts;
}

// Keys picked to share one hash, or one slot, under an unseeded hash land
// apart under the seeded one: two-word keys whose first word cancels the
// unseeded identifier hash's constant (the product was 0 for all), texts
// built from a difference the unseeded text hash cannot see, and hashes
// that differ only above the bits a table's slot is taken from.
TEST(KesSeededHashTest, KeysCraftedAgainstAnUnseededHashLandApart)
{
    std::mt19937_64 random(7);
    std::vector<std::uint64_t> words, texts, values;
    for (int i = 0; i < 1024; ++i) words.push_back(KesSeededHashOfWords(0x9E3779B97F4A7C15ull, random()));
    const std::vector<std::string> crafted = textsCraftedToCollideUnseeded();
    std::set<std::uint64_t> unseeded;
    for (const std::string &text : crafted) {
        unseeded.insert(unseededTextHash(text));
        texts.push_back(KesSeededHashOfBytes(text.data(), text.size()));
    }
    ASSERT_EQ(unseeded.size(), 1u) << "the fixture no longer collides";
    for (std::uint64_t k = 0; k < 1024; ++k) values.push_back(KesSeededHashOfValue(k << 32));

    const struct {
        const char *name;
        const std::vector<std::uint64_t> &hashes;
    } cases[] = {{"words", words}, {"texts", texts}, {"values", values}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::set<std::uint64_t>(c.hashes.begin(), c.hashes.end()).size(), 1024u);
        EXPECT_GE(lowSlotsReached(c.hashes), 500u);
    }
}

// Equal keys hash alike, and a text's length takes part: texts that differ
// only in trailing zero bytes, or in one byte anywhere, hash apart.
TEST(KesSeededHashTest, EqualKeysAlikeAndEveryByteAndTheLengthCount)
{
    const std::string text(40, 'a');
    EXPECT_EQ(KesSeededHashOfBytes(text.data(), text.size()), KesSeededHashOfBytes(std::string(40, 'a').data(), 40));
    EXPECT_EQ(KesSeededHashOfWords(1, 2), KesSeededHashOfWords(1, 2));
    EXPECT_NE(KesSeededHashOfWords(1, 2), KesSeededHashOfWords(2, 1));
    const std::string zeros(20, '\0');
    std::set<std::uint64_t> byLength;
    for (std::size_t n = 0; n <= zeros.size(); ++n) byLength.insert(KesSeededHashOfBytes(zeros.data(), n));
    EXPECT_EQ(byLength.size(), zeros.size() + 1);
    std::set<std::uint64_t> byByte{KesSeededHashOfBytes(text.data(), text.size())};
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string changed = text;
        changed[i] = 'b';
        byByte.insert(KesSeededHashOfBytes(changed.data(), changed.size()));
    }
    EXPECT_EQ(byByte.size(), text.size() + 1);
}

} // namespace
