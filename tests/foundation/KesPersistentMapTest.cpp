// The persistent map made in one pass against the same entries assigned one
// by one, and edits of its copies against edits of the assigned map's.

#include "foundation/KesPersistentMap.h"

#include "KesHashTableTestKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace kes_hash_table_test;

template <class Hash>
using Map = KesPersistentMap<std::uint64_t, int, Hash, std::equal_to<std::uint64_t>>;

template <class Hash>
void expectOnePassAnswersAsAssigned(std::size_t count)
{
    const std::vector<std::uint64_t> keys = keysOf(count, 7 + count);
    std::vector<std::pair<std::uint64_t, int>> entries;
    const std::uint64_t token = Map<Hash>::newEditToken();
    Map<Hash> assigned;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        entries.emplace_back(keys[i], static_cast<int>(i));
        assigned.assign(keys[i], static_cast<int>(i), token);
    }
    const Map<Hash> built = Map<Hash>::withEntries(entries, Map<Hash>::newEditToken());
    EXPECT_EQ(built.empty(), keys.empty());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int *found = built.find(keys[i]);
        ASSERT_NE(found, nullptr) << "key " << i << " of " << count;
        EXPECT_EQ(*found, static_cast<int>(i));
    }
    for (const std::uint64_t absent : keysOf(50, 1000 + count))
        EXPECT_EQ(built.find(absent) == nullptr, assigned.find(absent) == nullptr) << "absent key of " << count;

    // Later edits of a copy change the copy alone, as on an assigned map.
    Map<Hash> edited = built, editedAssigned = assigned;
    const std::uint64_t later = Map<Hash>::newEditToken();
    for (std::size_t i = 0; i < keys.size(); i += 3) {
        edited.erase(keys[i], later);
        editedAssigned.erase(keys[i], later);
    }
    for (std::size_t i = 1; i < keys.size(); i += 3) {
        edited.assign(keys[i], -1, later);
        editedAssigned.assign(keys[i], -1, later);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int *a = edited.find(keys[i]), *b = editedAssigned.find(keys[i]);
        ASSERT_EQ(a == nullptr, b == nullptr) << "edited key " << i << " of " << count;
        if (a) {
            EXPECT_EQ(*a, *b);
        }
        ASSERT_NE(built.find(keys[i]), nullptr) << "the original keeps key " << i;
        EXPECT_EQ(*built.find(keys[i]), static_cast<int>(i));
    }
}

TEST(KesPersistentMap, AMapMadeInOnePassAnswersAsTheSameEntriesAssignedOneByOne)
{
    // Sizes around the node's width and the point where nodes are bucketed.
    for (const std::size_t count : {0, 1, 2, 3, 16, 17, 63, 64, 65, 200, 3000}) {
        expectOnePassAnswersAsAssigned<SpreadHash>(count);
        expectOnePassAnswersAsAssigned<LowDigitsHash>(count);
        if (count <= 200) expectOnePassAnswersAsAssigned<CollidingHash>(count);
    }
}

} // namespace
