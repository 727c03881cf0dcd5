#include "foundation/KesSlotPool.h"

#include "platform/core/KesAssert.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

// A slab is aligned to its own size, so a slot finds its slab by masking its
// address. The slab's bookkeeping takes its first cache line.
struct KesSlotPool::Slab {
    Slab *previous = nullptr;
    Slab *next = nullptr;
    void *free = nullptr; // given-back slots, each holding the next one's address
    std::size_t carved = 0;
    std::size_t live = 0;
    bool roomy = false;
};

namespace {

constexpr std::size_t kHeaderBytes = KesSlotPool::kSlotAlignment;

std::size_t wholeLines(std::size_t bytes)
{
    const std::size_t a = KesSlotPool::kSlotAlignment;
    return (std::max<std::size_t>(bytes, sizeof(void *)) + a - 1) / a * a;
}

std::size_t slabBytesFor(std::size_t slot, std::size_t wanted) { return std::bit_ceil(std::max(wanted, kHeaderBytes + slot)); }

} // namespace

KesSlotPool::KesSlotPool(std::size_t slotBytes, std::size_t slabBytes)
    : m_slotBytes(wholeLines(slotBytes)), m_slabBytes(slabBytesFor(m_slotBytes, slabBytes)),
      m_slotsPerSlab((m_slabBytes - kHeaderBytes) / m_slotBytes)
{
    static_assert(sizeof(Slab) <= kHeaderBytes);
}

KesSlotPool::~KesSlotPool()
{
    KES_ASSERT(m_inUse == 0, "A slot pool destroyed with %zu slots in use", m_inUse);
    while (Slab *slab = m_roomy) {
        m_roomy = slab->next;
        slab->~Slab();
        std::free(slab);
    }
}

KesSlotPool::Slab *KesSlotPool::slabOf(void *slot) const
{
    return reinterpret_cast<Slab *>(reinterpret_cast<std::uintptr_t>(slot) & ~(std::uintptr_t{m_slabBytes} - 1));
}

void KesSlotPool::linkRoomy(Slab *slab)
{
    // Behind the others: the slab being carved stays first, so that objects
    // made together lie together.
    slab->roomy = true;
    slab->next = nullptr;
    slab->previous = nullptr;
    if (!m_roomy) {
        m_roomy = slab;
        return;
    }
    Slab *last = m_roomy;
    while (last->next) last = last->next;
    last->next = slab;
    slab->previous = last;
}

void KesSlotPool::unlinkRoomy(Slab *slab)
{
    if (slab->previous) slab->previous->next = slab->next;
    else m_roomy = slab->next;
    if (slab->next) slab->next->previous = slab->previous;
    slab->previous = slab->next = nullptr;
    slab->roomy = false;
}

KesSlotPool::Slab *KesSlotPool::newSlab()
{
    void *memory = std::aligned_alloc(m_slabBytes, m_slabBytes);
    if (!memory) throw std::bad_alloc();
    auto *slab = new (memory) Slab;
    ++m_slabs;
    ++m_emptySlabs;
    slab->roomy = true;
    slab->next = m_roomy;
    if (m_roomy) m_roomy->previous = slab;
    m_roomy = slab;
    return slab;
}

void *KesSlotPool::take()
{
    std::lock_guard lock(m_lock);
    Slab *slab = m_roomy ? m_roomy : newSlab();
    if (slab->live == 0) --m_emptySlabs;
    void *slot;
    if (slab->free) {
        slot = slab->free;
        slab->free = *static_cast<void **>(slot);
    } else {
        slot = reinterpret_cast<char *>(slab) + kHeaderBytes + slab->carved * m_slotBytes;
        ++slab->carved;
    }
    ++slab->live;
    ++m_inUse;
    if (!slab->free && slab->carved == m_slotsPerSlab) unlinkRoomy(slab);
    return slot;
}

void KesSlotPool::give(void *slot) noexcept
{
    if (!slot) return;
    std::lock_guard lock(m_lock);
    Slab *slab = slabOf(slot);
    *static_cast<void **>(slot) = slab->free;
    slab->free = slot;
    --slab->live;
    --m_inUse;
    if (!slab->roomy) linkRoomy(slab);
    if (slab->live > 0) return;
    // One empty slab is kept, so that a pool that takes and gives around a
    // slab's end does not ask the system for a slab every time.
    if (m_emptySlabs == 0) ++m_emptySlabs;
    else {
        unlinkRoomy(slab);
        --m_slabs;
        slab->~Slab();
        std::free(slab);
    }
}

std::size_t KesSlotPool::slabCount() const
{
    std::lock_guard lock(m_lock);
    return m_slabs;
}

std::size_t KesSlotPool::slotsInUse() const
{
    std::lock_guard lock(m_lock);
    return m_inUse;
}
