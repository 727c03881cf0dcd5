#pragma once
// A most-recent-first list with a capacity (recently chosen items). Pushing
// an object already present (by equality) moves it to the front; objects
// beyond the capacity, the oldest, are dropped.

#include "platform/core/NSCollections.h"

class KesQueue {
public:
    explicit KesQueue(std::uint64_t capacity);

    std::uint64_t capacity() const { return m_capacity; }
    // Drops at once what exceeds the new capacity.
    void setCapacity(std::uint64_t capacity);
    void push(KesObjectPtr object);
    // The most recent object, removed; nullptr when empty.
    KesObjectPtr pop();
    KesObjectPtr firstObject() const;
    bool isEmpty() const { return m_storage->isEmpty(); }
    std::size_t count() const { return m_storage->count(); }
    // Most recent first.
    ns::ArrayPtr allObjects() const { return m_storage->copy(); }
    void removeAllObjects() { m_storage->removeAllObjects(); }
    void dropExceedingObjects();

private:
    std::uint64_t m_capacity;
    ns::MutableArrayPtr m_storage;
};
