#pragma once
// A priority heap of values in the order of a comparator, handing out the one
// ordered first. Unlike a standard priority queue it also answers whether it
// holds a value ordered the same as a given one, how many it holds, every
// value in order, and visits every value; copies are independent heaps with
// the same contents and comparator.
//
// The comparator answers -1 when its first argument comes first, 0 when the
// two are ordered the same and 1 otherwise. Among values ordered the same,
// which comes first is not defined. Pointer values are held strongly and may
// never be null (asserted: "object != nil").

#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class KesBinaryHeap {
public:
    using Comparator = std::function<long(const T &, const T &)>;

    // Ordered by the values' own comparison: a member compare taking the other
    // value (through the pointer for pointer values), else operator<.
    KesBinaryHeap() : KesBinaryHeap(ownComparison()) {}
    // Asserts a comparator.
    explicit KesBinaryHeap(Comparator comparator) : m_comparator(std::move(comparator)) { KES_ASSERT(m_comparator != nullptr); }
    static KesBinaryHeap heapWithComparator(Comparator comparator) { return KesBinaryHeap(std::move(comparator)); }
    // One comparison, ascending unless descending.
    static KesBinaryHeap heapWithSelector(Comparator comparison, bool descending)
    {
        KES_ASSERT(comparison != nullptr);
        if (!descending) return KesBinaryHeap(std::move(comparison));
        return KesBinaryHeap([comparison](const T &a, const T &b) { return -sign(comparison(a, b)); });
    }
    // The first comparison that orders two values differently decides; the
    // same when all say same. Asserts a non-empty list.
    static KesBinaryHeap heapWithSortDescriptors(std::vector<Comparator> comparisons)
    {
        KES_ASSERT(!comparisons.empty());
        return KesBinaryHeap([comparisons = std::move(comparisons)](const T &a, const T &b) {
            for (const Comparator &c : comparisons)
                if (const long r = sign(c(a, b)); r != 0) return r;
            return 0L;
        });
    }
    // A copy with the same contents and comparator.
    KesBinaryHeap copy() const { return *this; }

    std::size_t count() const { return m_values.size(); }
    bool isEmpty() const { return m_values.empty(); }
    // The value ordered first; a default value (null) when empty.
    T firstObject() const { return m_values.empty() ? T() : m_values.front(); }
    bool containsObjectOrderedSameAs(const T &value) const { return countOfObjectsOrderedSameAs(value) > 0; }
    std::size_t countOfObjectsOrderedSameAs(const T &value) const
    {
        checkValue(value);
        return static_cast<std::size_t>(
            std::count_if(m_values.begin(), m_values.end(), [&](const T &held) { return m_comparator(held, value) == 0; }));
    }
    // Every value, the first first.
    std::vector<T> allObjects() const
    {
        std::vector<T> sorted = m_values;
        // Sorting a heap leaves its greatest value (the first) last.
        std::sort_heap(sorted.begin(), sorted.end(), after());
        std::reverse(sorted.begin(), sorted.end());
        return sorted;
    }
    // Calls the block with each value, in no particular order.
    void enumerateUsingBlock(const std::function<void(const T &)> &block) const
    {
        for (const T &value : m_values) block(value);
    }

    void addObject(T value)
    {
        checkValue(value);
        m_values.push_back(std::move(value));
        std::push_heap(m_values.begin(), m_values.end(), after());
    }
    template <class Range>
    void addObjectsFromArray(const Range &values)
    {
        for (const auto &value : values) addObject(value);
    }
    template <class Range>
    void addObjectsFromSet(const Range &values)
    {
        addObjectsFromArray(values);
    }
    // Removes and answers the first value; a default value when empty.
    T pullFirstObject()
    {
        if (m_values.empty()) return T();
        std::pop_heap(m_values.begin(), m_values.end(), after());
        T first = std::move(m_values.back());
        m_values.pop_back();
        return first;
    }
    void removeFirstObject() { pullFirstObject(); }
    void removeAllObjects() { m_values.clear(); }

    // The same heap only: copies are other heaps.
    bool isEqual(const KesBinaryHeap &other) const { return this == &other; }
    std::size_t hash() const { return std::hash<const void *>()(this); }

private:
    static long sign(long r) { return r < 0 ? -1 : r > 0 ? 1 : 0; }
    // The standard heap algorithms keep the greatest element first, so the
    // value the comparator puts first must be the "greatest".
    auto after() const
    {
        return [this](const T &a, const T &b) { return m_comparator(a, b) > 0; };
    }
    static void checkValue(const T &value)
    {
        if constexpr (requires { value == nullptr; }) KES_ASSERT_TEXT(!(value == nullptr), "object != nil");
        (void)value;
    }
    static Comparator ownComparison()
    {
        return [](const T &a, const T &b) -> long {
            if constexpr (requires { a->compare(*b); }) {
                return sign(static_cast<long>(a->compare(*b)));
            } else if constexpr (requires { a.compare(b); }) {
                return sign(static_cast<long>(a.compare(b)));
            } else {
                return a < b ? -1 : b < a ? 1 : 0;
            }
        };
    }

    Comparator m_comparator;
    std::vector<T> m_values;
};
