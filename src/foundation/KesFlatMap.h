#pragma once
// A hash table of one array of slots: open addressing with linear probing,
// so that filling a table with thousands of entries costs no allocation per
// entry (the context cache fills a scene's tables with one entry per layer,
// and a node table's nodes were most of a first build's allocations). The
// subset of std::unordered_map those tables use: find, count, at, emplace,
// operator[], reserve and iteration; no erasing, and any insertion may move
// the entries. At most half full; the slot is the hash's low bits, so the
// hash must spread keys over them (pointers mixed, identifiers with
// KesIDHasher).

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

template <class K, class V, class Hash = std::hash<K>, class Equal = std::equal_to<K>>
class KesFlatMap {
    struct Slot {
        std::pair<K, V> entry;
        bool used = false;
    };

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;

    template <class S, class E>
    class Iterator {
    public:
        Iterator() = default;
        Iterator(S *slot, S *end) : m_slot(slot), m_end(end) { skip(); }
        E &operator*() const { return m_slot->entry; }
        E *operator->() const { return &m_slot->entry; }
        Iterator &operator++()
        {
            ++m_slot;
            skip();
            return *this;
        }
        bool operator==(const Iterator &other) const { return m_slot == other.m_slot; }
        bool operator!=(const Iterator &other) const { return m_slot != other.m_slot; }

    private:
        void skip()
        {
            while (m_slot != m_end && !m_slot->used) ++m_slot;
        }
        S *m_slot = nullptr;
        S *m_end = nullptr;
    };
    using iterator = Iterator<Slot, value_type>;
    using const_iterator = Iterator<const Slot, const value_type>;

    iterator begin() { return {m_slots.data(), m_slots.data() + m_slots.size()}; }
    iterator end() { return {m_slots.data() + m_slots.size(), m_slots.data() + m_slots.size()}; }
    const_iterator begin() const { return {m_slots.data(), m_slots.data() + m_slots.size()}; }
    const_iterator end() const { return {m_slots.data() + m_slots.size(), m_slots.data() + m_slots.size()}; }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Room for the number of entries without moving them again.
    void reserve(std::size_t count)
    {
        std::size_t capacity = 8;
        while (capacity < 2 * count) capacity *= 2;
        if (capacity > m_slots.size()) rehash(capacity);
    }

    const_iterator find(const K &key) const
    {
        const Slot *slot = slotFor(key);
        return slot ? const_iterator(slot, m_slots.data() + m_slots.size()) : end();
    }
    iterator find(const K &key)
    {
        Slot *slot = const_cast<Slot *>(slotFor(key));
        return slot ? iterator(slot, m_slots.data() + m_slots.size()) : end();
    }
    std::size_t count(const K &key) const { return slotFor(key) ? 1 : 0; }
    const V &at(const K &key) const
    {
        const Slot *slot = slotFor(key);
        if (!slot) throw std::out_of_range("KesFlatMap::at");
        return slot->entry.second;
    }
    // Adds the entry unless the key is there; the entry and whether it was added.
    template <class... Args>
    std::pair<iterator, bool> emplace(const K &key, Args &&...args)
    {
        auto [slot, added] = place(key);
        if (added) slot->entry.second = V(std::forward<Args>(args)...);
        return {iterator(slot, m_slots.data() + m_slots.size()), added};
    }
    V &operator[](const K &key) { return place(key).first->entry.second; }

private:
    const Slot *slotFor(const K &key) const
    {
        if (m_size == 0) return nullptr;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(Hash{}(key)) & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (!slot.used) return nullptr;
            if (Equal{}(slot.entry.first, key)) return &slot;
        }
    }
    // The key's slot, taken (with a default value) when the key is new.
    std::pair<Slot *, bool> place(const K &key)
    {
        if (Slot *held = const_cast<Slot *>(slotFor(key))) return {held, false};
        if (2 * (m_size + 1) > m_slots.size()) rehash(std::max<std::size_t>(8, 2 * m_slots.size()));
        Slot &slot = freeSlotFor(key);
        slot.used = true;
        slot.entry.first = key;
        ++m_size;
        return {&slot, true};
    }
    Slot &freeSlotFor(const K &key)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = static_cast<std::size_t>(Hash{}(key)) & mask;
        while (m_slots[i].used) i = (i + 1) & mask;
        return m_slots[i];
    }
    void rehash(std::size_t capacity)
    {
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(capacity));
        for (Slot &slot : old)
            if (slot.used) {
                Slot &moved = freeSlotFor(slot.entry.first);
                moved.entry = std::move(slot.entry);
                moved.used = true;
            }
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
};
