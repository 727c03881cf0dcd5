#include "storage/KesTextIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Texts of every length the word loop and its tail meet, identifiers'
// included, the empty one too.
TEST(KesTextIndexTest, FindsEachTextAtThePlaceItWasAdded)
{
    const std::vector<std::string> texts = {"", "a", "ab", "abcdefg", "abcdefgh", "abcdefghi", "AAAAAAAAAAAAAAAAAAAAAA==",
                                            "AAAAAAAAAAAAAAAAAAAAAQ==", "a longer text than one word or three"};
    KesTextIndex index;
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.find("a"), KesTextIndex::npos);
    for (const std::string &text : texts) {
        EXPECT_EQ(index.find(text), KesTextIndex::npos) << text;
        index.add(text, KesTextIndex::hashOf(text));
    }
    ASSERT_EQ(index.size(), texts.size());
    for (std::size_t place = 0; place < texts.size(); ++place) {
        EXPECT_EQ(index.find(texts[place]), place) << texts[place];
        EXPECT_EQ(index.text(place), texts[place]);
    }
    // A prefix, a longer text and one differing in its last byte are others.
    EXPECT_EQ(index.find("abcdef"), KesTextIndex::npos);
    EXPECT_EQ(index.find("abcdefghij"), KesTextIndex::npos);
    EXPECT_EQ(index.find("AAAAAAAAAAAAAAAAAAAAAg=="), KesTextIndex::npos);
    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.find("a"), KesTextIndex::npos);
}

TEST(KesTextIndexTest, EqualComparesWholeTexts)
{
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"abc", "ab", false},
        {"AAAAAAAAAAAAAAAAAAAAAA==", "AAAAAAAAAAAAAAAAAAAAAA==", true},
        {"AAAAAAAAAAAAAAAAAAAAAA==", "AAAAAAAAAAAAAAAAAAAAAQ==", false},
        {"BAAAAAAAAAAAAAAAAAAAAA==", "AAAAAAAAAAAAAAAAAAAAAA==", false},
    };
    for (const Case &c : cases) EXPECT_EQ(KesTextIndex::equal(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

// Many random texts, some repeated, added as the store adds them (only what
// find did not answer), through several growths, with and without a reserve:
// the places are those a std::unordered_map of first places gives.
TEST(KesTextIndexTest, AgreesWithAStandardMapOverRandomTexts)
{
    for (const std::size_t reserved : {std::size_t(0), std::size_t(5000)}) {
        std::mt19937 random(48);
        std::vector<std::string> kept;
        kept.reserve(20000);
        std::unordered_map<std::string, std::size_t> expected;
        KesTextIndex index;
        index.reserve(reserved);
        for (int i = 0; i < 20000; ++i) {
            std::string text(random() % 40, '\0');
            for (char &c : text) c = static_cast<char>('A' + random() % 4);
            const std::uint64_t hash = KesTextIndex::hashOf(text);
            const std::size_t found = index.find(text, hash);
            const auto it = expected.find(text);
            ASSERT_EQ(found, it == expected.end() ? KesTextIndex::npos : it->second) << text;
            if (found != KesTextIndex::npos) continue;
            expected.emplace(text, index.size());
            kept.push_back(text);
            index.add(kept.back(), hash);
        }
        ASSERT_EQ(index.size(), expected.size());
        for (const auto &[text, place] : expected) EXPECT_EQ(index.find(text), place);
    }
}

} // namespace
