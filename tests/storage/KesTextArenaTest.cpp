#include "storage/KesTextArena.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Copies stay in place and intact while more texts (some longer than a
// block) fill later blocks; an empty text is an empty view, not a null one.
TEST(KesTextArenaTest, CopiesStayInPlaceAcrossBlocks)
{
    KesTextArena arena(16);
    const std::vector<std::string> texts = {"first", "", "a text longer than one block of sixteen", "0123456789", "0123456789", "x"};
    std::vector<std::string_view> copies;
    std::size_t bytes = 0;
    for (const std::string &text : texts) {
        copies.push_back(arena.append(text));
        bytes += text.size();
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(copies[i], texts[i]);
        EXPECT_NE(copies[i].data(), nullptr);
        if (!texts[i].empty()) {
            EXPECT_NE(copies[i].data(), texts[i].data());
        }
    }
    EXPECT_EQ(arena.bytes(), bytes);
}

} // namespace
