/*
 * Enlarges the slot table, starting from 64 slots, and re-places each entry by its stored tag.
 */
#include "storage/KesTextIndex.h"

void KesTextIndex::grow(std::size_t atLeast)
{
    std::size_t size = m_slots.empty() ? 64 : 2 * m_slots.size();
    while (size < atLeast) size *= 2;
    std::vector<Slot> old(size, Slot{});
    old.swap(m_slots);
    m_shift = 32;
    // With 64 slots the shift ends at 26, leaving six tag bits.
    for (std::size_t n = size; n > 1; n >>= 1) --m_shift;
    for (const Slot &slot : old)
        if (slot.placePlusOne != 0) place(slot);
}
