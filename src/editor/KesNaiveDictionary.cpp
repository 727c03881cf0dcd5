/*
 * Keeps key and object pointers in a malloc'ed array that grows by doubling and is searched
 * linearly by address. Pairs are only ever appended, so insertion order holds and an earlier pair
 * hides a later one with the same key.
 */
#include "editor/KesNaiveDictionary.h"

#include "platform/core/KesAssert.h"

#include <cstdlib>

KesNaiveDictionary::KesNaiveDictionary(std::uint64_t initialCapacity)
{
    KES_ASSERT(initialCapacity >= 1, "Initial capacity of KesNaiveDictionary must be at least 1");
    m_array = static_cast<Pair *>(std::malloc(sizeof(Pair) * initialCapacity));
    KES_ASSERT(m_array != nullptr, "");
    m_capacity = initialCapacity;
}

std::unique_ptr<KesNaiveDictionary> KesNaiveDictionary::dictionaryWithInitialCapacity(std::uint64_t initialCapacity)
{
    return std::make_unique<KesNaiveDictionary>(initialCapacity);
}

KesNaiveDictionary::~KesNaiveDictionary() { std::free(m_array); }

void KesNaiveDictionary::addObject(const KesObject *object, const KesObject *key)
{
    // Starting from 2, the capacity goes 2, 4, 8; the constructor's minimum of 1 matters, as
    // doubling 0 would add no room. The realloc may move the array, so pointers from begin() or
    // end() do not survive an add.
    if (m_count == m_capacity) {
        const std::uint64_t grown = m_count * 2;
        auto *array = static_cast<Pair *>(std::realloc(m_array, sizeof(Pair) * grown));
        KES_ASSERT(array != nullptr, "");
        m_array = array;
        m_capacity = grown;
    }
    m_array[m_count++] = {key, object};
}

const KesObject *KesNaiveDictionary::objectForKey(const KesObject *key) const
{
    for (const Pair &pair : *this)
        if (pair.key == key) return pair.object;
    return nullptr;
}

std::vector<const KesObject *> KesNaiveDictionary::allKeysMutable() const
{
    std::vector<const KesObject *> keys;
    keys.reserve(m_count);
    for (const Pair &pair : *this) keys.push_back(pair.key);
    return keys;
}

void KesNaiveDictionary::enumerateKeysForValue(const KesObject *value, const std::function<void(const KesObject *)> &block) const
{
    for (const Pair &pair : *this)
        if (pair.object == value) block(pair.key);
}

void KesNaiveDictionary::enumerateKeysUsingBlock(const std::function<void(const KesObject *)> &block) const
{
    // The block must not add pairs here, since growing could move the array under this loop.
    for (const Pair &pair : *this) block(pair.key);
}
