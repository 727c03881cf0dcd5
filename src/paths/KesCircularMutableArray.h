#pragma once
// A mutable array indexed modulo its length, for walking a closed run of
// points where the neighbour of the last element is the first. Every
// indexed operation needs a non-empty array (asserted).

#include "platform/core/KesAssert.h"

#include <cstddef>
#include <vector>

template <class T>
class KesCircularMutableArray {
public:
    static KesCircularMutableArray arrayWithArray(const std::vector<T> &array) { return KesCircularMutableArray(array); }
    explicit KesCircularMutableArray(std::vector<T> array) : m_array(std::move(array)) {}

    // Element i modulo the count.
    const T &objectAtIndex(std::size_t i) const { return m_array[wrapped(i)]; }
    // The floored modulo of i: -1 is the last element, count the first.
    const T &operator[](long i) const { return m_array[floored(i)]; }
    void replaceObjectAtIndex(std::size_t i, T object) { m_array[wrapped(i)] = std::move(object); }
    // Inserts at i modulo the count: an index equal to the count inserts at the front.
    void insertObject(T object, std::size_t i) { m_array.insert(m_array.begin() + long(wrapped(i)), std::move(object)); }
    void addObject(T object) { m_array.push_back(std::move(object)); }
    std::size_t count() const { return m_array.size(); }
    std::vector<T> &array() { return m_array; }
    const std::vector<T> &array() const { return m_array; }

private:
    std::size_t wrapped(std::size_t i) const
    {
        KES_ASSERT(!m_array.empty(), "A circular array needs elements to be indexed.");
        return i % m_array.size();
    }
    std::size_t floored(long i) const
    {
        KES_ASSERT(!m_array.empty(), "A circular array needs elements to be indexed.");
        const long n = long(m_array.size());
        return std::size_t(((i % n) + n) % n);
    }

    std::vector<T> m_array;
};
