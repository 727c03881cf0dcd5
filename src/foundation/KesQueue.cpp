/*
 * Keeps objects in one array with the newest at index 0, so trimming to the capacity cuts the
 * oldest from the end.
 */
#include "foundation/KesQueue.h"

#include "platform/core/KesAssert.h"

KesQueue::KesQueue(std::uint64_t capacity) : m_capacity(capacity), m_storage(ns::MutableArray::array()) {}

void KesQueue::setCapacity(std::uint64_t capacity)
{
    m_capacity = capacity;
    dropExceedingObjects();
}

void KesQueue::push(KesObjectPtr object)
{
    KES_ASSERT(object != nullptr);
    // Removing an equal entry first keeps the object from appearing twice: pushing a onto [b, a]
    // gives [a, b].
    m_storage->removeObject(object.get());
    m_storage->insertObject(std::move(object), 0);
    // With a capacity of 0 this drops the object just pushed.
    dropExceedingObjects();
}

KesObjectPtr KesQueue::pop()
{
    if (m_storage->isEmpty()) return nullptr;
    KesObjectPtr front = m_storage->firstObject();
    m_storage->removeObjectAtIndex(0);
    return front;
}

KesObjectPtr KesQueue::firstObject() const { return m_storage->firstObject(); }

void KesQueue::dropExceedingObjects()
{
    auto &items = m_storage->storage();
    if (items.size() > m_capacity) items.resize(static_cast<std::size_t>(m_capacity));
}
