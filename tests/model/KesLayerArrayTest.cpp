// The layer list's chunks shared between copies: every change answers as a
// vector's, and no change shows through another copy.
#include "model/KesLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Layers named L0, L1 and so on. They are separate objects, so comparing pointers is enough to
// notice an entry that moved or was lost.
std::vector<KesLayerPtr> someLayers(std::size_t count)
{
    std::vector<KesLayerPtr> layers;
    for (std::size_t i = 0; i < count; ++i)
        layers.push_back(KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("L%1").arg(i), {}, nullptr));
    return layers;
}

std::vector<KesLayerPtr> entriesOf(const KesLayerArray &list) { return std::vector<KesLayerPtr>(list.begin(), list.end()); }

} // namespace

// Each change is made to a list and to a vector of the same entries, from
// lists of sizes around the chunks' edges, each list a copy of another that
// must keep what it held.
TEST(KesLayerArray, EveryChangeAnswersAsAVectorsAndLeavesTheCopiesAlone)
{
    // As many as the largest size tried below; the start vectors are cut from the front of this
    // pool.
    const std::vector<KesLayerPtr> pool = someLayers(300);
    const KesLayerPtr extra = KesLayer::layerForKind(KesLayerKind_Oval, QStringLiteral("Extra"), {}, nullptr);
    struct Change {
        const char *name;
        std::function<void(KesLayerArray &)> onList;
        std::function<void(std::vector<KesLayerPtr> &)> onVector;
    };
    // Wraps one generic change twice, once for each container, so both go through the same source
    // text. The change is copied into both wrappers, while extra is held by reference and must
    // outlive them.
    const auto both = [](const char *name, auto change) {
        return Change{name, [change](KesLayerArray &l) { change(l); }, [change](std::vector<KesLayerPtr> &v) { change(v); }};
    };
    // Size 0 runs through here too, so changes that need an entry check for one first. The long
    // erase takes entries 3 to 69 and so crosses the edge at 64. The last change is written out
    // because the two containers are reached through different erase functions.
    const Change changes[] = {
        both("an entry replaced in the middle", [&](auto &l) { if (!l.empty()) l[l.size() / 2] = extra; }),
        both("the first and the last replaced", [&](auto &l) { if (!l.empty()) { l.front() = extra; l.back() = extra; } }),
        both("one pushed", [&](auto &l) { l.push_back(extra); }),
        both("one popped", [&](auto &l) { if (!l.empty()) l.pop_back(); }),
        both("inserted at the start", [&](auto &l) { l.insert(l.begin(), extra); }),
        both("two inserted in the middle", [&](auto &l) { l.insert(l.begin() + std::ptrdiff_t(l.size() / 2), {extra, extra}); }),
        both("the list inserted into itself", [&](auto &l) { const auto copy = l; l.insert(l.begin() + std::ptrdiff_t(l.size() / 3), copy.begin(), copy.end()); }),
        both("the first erased", [&](auto &l) { if (!l.empty()) l.erase(l.begin()); }),
        both("a run erased across chunks", [&](auto &l) { if (l.size() > 70) l.erase(l.begin() + 3, l.begin() + 70); }),
        both("shrunk to 65", [&](auto &l) { l.resize(std::min<std::size_t>(l.size(), 65)); }),
        both("grown by 70", [&](auto &l) { l.resize(l.size() + 70, extra); }),
        both("reversed by its iterators", [&](auto &l) { std::reverse(l.begin(), l.end()); }),
        both("sorted by name", [&](auto &l) { std::sort(l.begin(), l.end(), [](const KesLayerPtr &a, const KesLayerPtr &b) { return a->name() > b->name(); }); }),
        both("cleared and refilled", [&](auto &l) { l.clear(); l.push_back(extra); }),
        {"every second erased", [](KesLayerArray &l) { std::size_t i = 0; erase_if(l, [&](const KesLayerPtr &) { return i++ % 2 == 1; }); },
         [](std::vector<KesLayerPtr> &v) { std::size_t i = 0; std::erase_if(v, [&](const KesLayerPtr &) { return i++ % 2 == 1; }); }},
    };
    // A chunk holds 64 entries, so 63, 64 and 65 are one short, exactly full and one over; 128 and
    // 129 do the same for two chunks, and 300 is four full chunks and 44 entries.
    for (const std::size_t size : {0, 1, 63, 64, 65, 128, 129, 300}) {
        const std::vector<KesLayerPtr> start(pool.begin(), pool.begin() + std::ptrdiff_t(size));
        for (const Change &change : changes) {
            SCOPED_TRACE(testing::Message() << change.name << ", " << size << " entries");
            const KesLayerArray original(start.begin(), start.end());
            // The copy is taken before the change, so the change starts on chunks that original
            // still holds.
            KesLayerArray list = original;
            std::vector<KesLayerPtr> vector = start;
            change.onList(list);
            change.onVector(vector);
            EXPECT_EQ(entriesOf(list), vector);
            EXPECT_EQ(list.size(), vector.size());
            // The entries were compared through iterators above; this reads them by index, which
            // has to find the right chunk by itself.
            for (std::size_t i = 0; i < vector.size(); ++i) ASSERT_EQ(list[i], vector[i]) << i;
            EXPECT_EQ(entriesOf(original), start) << "the copy changed";
            // Some changes do nothing at some sizes, such as a pop from an empty list, so the
            // vector says whether the list should still equal its original.
            EXPECT_EQ(list == original, vector == start);
        }
    }
}

TEST(KesLayerArray, AnEditedCopyReadsOnlyTheChunksItNoLongerShares)
{
    const std::vector<KesLayerPtr> layers = someLayers(200);
    const KesLayerArray original(layers.begin(), layers.end());
    KesLayerArray edited = original;
    // Entry 130 lies in chunk 130 / 64 = 2, which covers 128 to 191. Writing to it gives edited a
    // chunk 2 of its own.
    edited[130] = layers[0];
    // 200 entries fill three chunks and part of a fourth, so the indices 0 to 3 cover the list.
    for (std::size_t chunk = 0; chunk < 4; ++chunk) EXPECT_EQ(edited.sharesChunkWith(original, chunk), chunk != 2) << chunk;
    std::vector<std::size_t> read;
    // Chunks still shared are skipped, as they cannot differ. Reading starts at 128, the first
    // entry of chunk 2, and ends at 130, where the callback first answers false.
    EXPECT_FALSE(KesLayerArray::holdsWhereTheyDiffer(edited, original, [&](std::size_t i) {
        read.push_back(i);
        return edited[i] == original[i];
    }));
    // front and back must not be called on an empty vector.
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.front(), 128u);
    EXPECT_EQ(read.back(), 130u);
    EXPECT_NE(edited, original);
    edited[130] = layers[130];
    EXPECT_EQ(edited, original) << "equal entries in a chunk of its own";
}
