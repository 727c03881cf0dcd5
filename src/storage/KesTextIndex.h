#pragma once
// Texts by their place in the order they were added, in one open table
// probed in line: the store's whole-file read asks it for each link it
// cannot place from the links before it, and its walk and text scan once per
// object. A slot is the place and a tag of the text's hash (its slot is
// chosen by the tag's first bits, so that growing reads no text again),
// eight bytes, so that the table of a long history's 44,000 texts stays
// within a megabyte; a text whose tag matches is compared through its
// place's view. The texts themselves stay with the caller, who keeps them in
// place while the index is used (a KesTextArena, or the caller's own
// copies). No removal: an index is filled, read and dropped whole. The
// hash is seeded per process, and lives only in memory.

#include "platform/core/KesSeededHash.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class KesTextIndex {
public:
    static constexpr std::size_t npos = std::size_t(-1);

    // Seeded: the texts are a file's, which must not be able to pick texts
    // that share a slot.
    static std::uint64_t hashOf(std::string_view text) { return KesSeededHashOfBytes(text.data(), text.size()); }

    // Equal texts; an identifier's compared in a few words, without a call.
    static bool equal(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size()) return false;
        if (a.size() == kIdentifierSize) return std::memcmp(a.data(), b.data(), kIdentifierSize) == 0;
        return std::memcmp(a.data(), b.data(), a.size()) == 0;
    }

    std::size_t size() const { return m_texts.size(); }
    bool empty() const { return m_texts.empty(); }
    std::string_view text(std::size_t place) const { return m_texts[place]; }
    void clear()
    {
        m_texts.clear();
        m_slots.clear();
    }

    // The place of the text whose hash is `hash` (hashOf(text)), or npos.
    std::size_t find(std::string_view text, std::uint64_t hash) const
    {
        if (m_slots.empty()) return npos;
        const std::uint32_t tag = tagOf(hash);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = tag >> m_shift;; i = (i + 1) & mask) {
            const Slot slot = m_slots[i];
            if (slot.placePlusOne == 0) return npos;
            if (slot.tag == tag && equal(m_texts[slot.placePlusOne - 1], text)) return slot.placePlusOne - 1;
        }
    }
    std::size_t find(std::string_view text) const { return find(text, hashOf(text)); }

    // Room for `count` texts without growing.
    void reserve(std::size_t count)
    {
        if (2 * count > m_slots.size()) grow(2 * count);
        m_texts.reserve(count);
    }

    // Adds a text that find did not answer, at the next place; `hash` is
    // hashOf(text).
    void add(std::string_view text, std::uint64_t hash)
    {
        if (2 * (m_texts.size() + 1) > m_slots.size()) grow();
        place(Slot{tagOf(hash), static_cast<std::uint32_t>(m_texts.size() + 1)});
        m_texts.push_back(text);
    }

private:
    static constexpr std::size_t kIdentifierSize = 24;
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t placePlusOne = 0; // 0: empty
    };
    static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    void place(Slot slot)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = slot.tag >> m_shift;
        while (m_slots[i].placePlusOne != 0) i = (i + 1) & mask;
        m_slots[i] = slot;
    }
    // Doubles the table (to at least `atLeast` slots) and places every slot again.
    void grow(std::size_t atLeast = 0);

    std::vector<std::string_view> m_texts;
    std::vector<Slot> m_slots;
    int m_shift = 32; // the tag's bits below the slot number
};
