/*
 * Checks a heap that hands out its smallest value first, as judged by a comparator, a selector or
 * a list of sort descriptors. Values go in singly or in groups and come out by pulling, which
 * removes them, or through allObjects, which lists them in order and leaves the heap alone. Items
 * carry a rank for ordering and a tag that tells equal ranks apart.
 */
#include "platform/core/KesBinaryHeap.h"
#include "platform/core/NSScalars.h"

#include "KesTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Item {
    int rank;
    int tag;
};
using ItemPtr = std::shared_ptr<const Item>;

ItemPtr item(int rank, int tag) { return std::make_shared<const Item>(Item{rank, tag}); }

// Only the rank counts, so items with different tags can compare as equal.
long byRank(const ItemPtr &a, const ItemPtr &b) { return a->rank < b->rank ? -1 : a->rank > b->rank ? 1 : 0; }

TEST(KesBinaryHeapTest, HandsOutValuesInComparatorOrderAgainstASortedReference)
{
    std::mt19937 random(7);
    KesBinaryHeap<int> heap;
    std::vector<int> reference;
    for (int i = 0; i < 500; ++i) {
        // Only 50 distinct values over 500 rounds force many duplicates into the heap.
        const int value = static_cast<int>(random() % 50);
        heap.addObject(value);
        reference.push_back(value);
        // Pulling between insertions tests the order while the heap is still growing. It happens
        // at i = 0, 7, ... 497, 72 times, so 428 values remain for the checks below.
        if (i % 7 == 0) {
            std::sort(reference.begin(), reference.end());
            EXPECT_EQ(heap.pullFirstObject(), reference.front());
            reference.erase(reference.begin());
        }
    }
    std::sort(reference.begin(), reference.end());
    EXPECT_EQ(heap.allObjects(), reference);
    EXPECT_EQ(heap.count(), reference.size());
    EXPECT_EQ(heap.firstObject(), reference.front());
    // Reading in order leaves the heap as it was.
    EXPECT_EQ(heap.count(), reference.size());
    std::vector<int> pulled;
    while (!heap.isEmpty()) pulled.push_back(heap.pullFirstObject());
    EXPECT_EQ(pulled, reference);
    // Pulling from an empty heap gives a default value, 0 for int, and does not fail.
    EXPECT_EQ(heap.pullFirstObject(), 0);
}

TEST(KesBinaryHeapTest, NumbersByTheirOwnComparisonDescendingComeLargestFirst)
{
    // The final true reverses the selector's order, so the largest number becomes the first
    // object.
    auto heap = KesBinaryHeap<ns::NumberPtr>::heapWithSelector(
        [](const ns::NumberPtr &a, const ns::NumberPtr &b) { return static_cast<long>(a->compare(*b)); }, true);
    for (int n : {3, 9, 1, 7, 5}) heap.addObject(ns::Number::numberWithInteger(n));
    std::vector<std::int64_t> order;
    for (const auto &n : heap.allObjects()) order.push_back(n->integerValue());
    EXPECT_EQ(order, (std::vector<std::int64_t>{9, 7, 5, 3, 1}));
    EXPECT_EQ(heap.firstObject()->integerValue(), 9);
    KesBinaryHeap<ns::NumberPtr> ascending;
    ascending.addObjectsFromArray(heap.allObjects());
    EXPECT_EQ(ascending.firstObject()->integerValue(), 1);
}

TEST(KesBinaryHeapTest, EquallyOrderedValuesAreCountedAndCopiesAreIndependent)
{
    auto heap = KesBinaryHeap<ItemPtr>::heapWithComparator(byRank);
    heap.addObjectsFromArray(std::vector<ItemPtr>{item(2, 0), item(1, 1), item(2, 2), item(3, 3)});
    // The probe is matched by rank alone: its tag 9 occurs nowhere in the heap, yet both items of
    // rank 2 count.
    EXPECT_EQ(heap.countOfObjectsOrderedSameAs(item(2, 9)), 2u);
    EXPECT_TRUE(heap.containsObjectOrderedSameAs(item(3, 9)));
    EXPECT_FALSE(heap.containsObjectOrderedSameAs(item(4, 9)));
    int visited = 0;
    heap.enumerateUsingBlock([&](const ItemPtr &) { ++visited; });
    EXPECT_EQ(visited, 4);

    auto copy = heap.copy();
    // Holding the same values does not make a copy equal to its source; a heap does equal itself.
    EXPECT_FALSE(copy.isEqual(heap));
    EXPECT_TRUE(heap.isEqual(heap));
    // This drops the item of rank 1 from the copy alone, so the copy now starts at rank 2 and the
    // source still at 1.
    copy.removeFirstObject();
    EXPECT_EQ(copy.count(), 3u);
    EXPECT_EQ(heap.count(), 4u);
    EXPECT_EQ(heap.firstObject()->rank, 1);
    EXPECT_EQ(copy.firstObject()->rank, 2);
    copy.removeAllObjects();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy.firstObject(), nullptr);
}

TEST(KesBinaryHeapTest, TheFirstDescriptorThatTellsTwoValuesApartDecides)
{
    auto byTagDescending = [](const ItemPtr &a, const ItemPtr &b) { return a->tag > b->tag ? -1L : a->tag < b->tag ? 1L : 0L; };
    auto heap = KesBinaryHeap<ItemPtr>::heapWithSortDescriptors({byRank, byTagDescending});
    heap.addObjectsFromSet(std::vector<ItemPtr>{item(2, 1), item(1, 4), item(2, 8), item(1, 6)});
    std::vector<int> tags;
    for (const auto &i : heap.allObjects()) tags.push_back(i->tag);
    // Rank 1 comes first with tags 6 and 4, then rank 2 with 8 and 1: the tag decides only between
    // equal ranks.
    EXPECT_EQ(tags, (std::vector<int>{6, 4, 8, 1}));
}

TEST(KesBinaryHeapTest, NullValuesAndMissingComparatorsAreRefused)
{
    auto heap = KesBinaryHeap<ItemPtr>::heapWithComparator(byRank);
    EXPECT_KES_ASSERTION(heap.addObject(nullptr), "object != nil");
    EXPECT_KES_ASSERTION(heap.containsObjectOrderedSameAs(nullptr), "object != nil");
    EXPECT_KES_ASSERTION(heap.countOfObjectsOrderedSameAs(nullptr), "object != nil");
    EXPECT_ANY_THROW(KesBinaryHeap<ItemPtr>::heapWithComparator(nullptr));
    EXPECT_ANY_THROW(KesBinaryHeap<ItemPtr>::heapWithSortDescriptors({}));
}

} // namespace
