#pragma once
// A map from object references to object references kept as one growable
// array of pairs, in insertion order. Adding appends without searching (a
// key added twice has two pairs) and a lookup scans from the front for the
// identical key. Neither keys nor objects are owned: whoever fills it keeps
// them alive. The context cache holds its provider-to-scene pairs in one,
// sized up front for the expected count.

#include "platform/core/KesObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class KesNaiveDictionary final {
public:
    struct Pair {
        const KesObject *key;
        const KesObject *object;
    };

    // Room for the given number of pairs; 0 is a programming error ("Initial
    // capacity of KesNaiveDictionary must be at least 1").
    explicit KesNaiveDictionary(std::uint64_t initialCapacity);
    static std::unique_ptr<KesNaiveDictionary> dictionaryWithInitialCapacity(std::uint64_t initialCapacity);
    ~KesNaiveDictionary();
    KesNaiveDictionary(const KesNaiveDictionary &) = delete;
    KesNaiveDictionary &operator=(const KesNaiveDictionary &) = delete;

    // Appends the pair; a full array first doubles.
    void addObject(const KesObject *object, const KesObject *key);
    // The object of the first pair whose key is the identical reference; nil when none.
    const KesObject *objectForKey(const KesObject *key) const;
    bool hasObjectForKey(const KesObject *key) const { return objectForKey(key) != nullptr; }
    // Every pair's key in insertion order, repeats included.
    std::vector<const KesObject *> allKeysMutable() const;
    // The key of every pair whose object is the identical reference, in insertion order.
    void enumerateKeysForValue(const KesObject *value, const std::function<void(const KesObject *key)> &block) const;
    void enumerateKeysUsingBlock(const std::function<void(const KesObject *key)> &block) const;
    std::uint64_t count() const { return m_count; }
    std::uint64_t capacity() const { return m_capacity; }
    // The pairs in insertion order.
    const Pair *begin() const { return m_array; }
    const Pair *end() const { return m_array + m_count; }

private:
    std::uint64_t m_capacity = 0;
    Pair *m_array = nullptr;
    std::uint64_t m_count = 0;
};
