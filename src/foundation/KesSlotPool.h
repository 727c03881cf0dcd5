#pragma once
// Equal slots carved in order from large slabs, for objects that are made by
// the thousand and then walked one after another every frame. The general
// heap scatters such objects among the small allocations made with them, so
// a walk over them touches memory in an order no prefetcher follows and its
// speed changes from one process to the next with the heap's layout. A slot
// pool keeps them side by side at one stride, each slot starting on a cache
// line.
//
// Freed slots are reused before new ones are carved, and a slab whose slots
// are all free goes back to the system, except one such slab that is kept
// for what is made next. The pool is shared by every thread (one lock per take and give).
//
// KesSlotAllocator hands a pool's slots to std::allocate_shared, so that the
// shared object and its counts sit in one slot.

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>

class KesSlotPool {
public:
    static constexpr std::size_t kSlotAlignment = 64;
    static constexpr std::size_t kDefaultSlabBytes = std::size_t{1} << 20;

    // slotBytes is rounded up to whole cache lines; a slab holds at least one slot.
    explicit KesSlotPool(std::size_t slotBytes, std::size_t slabBytes = kDefaultSlabBytes);
    ~KesSlotPool();
    KesSlotPool(const KesSlotPool &) = delete;
    KesSlotPool &operator=(const KesSlotPool &) = delete;

    // A slot of slotBytes, aligned to kSlotAlignment; throws std::bad_alloc.
    void *take();
    // Gives back a slot this pool took.
    void give(void *slot) noexcept;

    std::size_t slotBytes() const { return m_slotBytes; }
    std::size_t slotsPerSlab() const { return m_slotsPerSlab; }
    // Slabs held and slots in use, for tests and diagnostics.
    std::size_t slabCount() const;
    std::size_t slotsInUse() const;

private:
    struct Slab;
    Slab *slabOf(void *slot) const;
    void unlinkRoomy(Slab *slab);
    void linkRoomy(Slab *slab);
    Slab *newSlab();

    const std::size_t m_slotBytes;
    const std::size_t m_slabBytes;
    const std::size_t m_slotsPerSlab;
    mutable std::mutex m_lock;
    Slab *m_roomy = nullptr; // slabs with a free or uncarved slot, the one to take from first
    std::size_t m_slabs = 0;
    std::size_t m_emptySlabs = 0;
    std::size_t m_inUse = 0;
};

// The pool of slots that fit U, one per type for the whole process. It is
// never destroyed, so that objects freed while the process exits still have
// somewhere to go back to.
template <class U>
KesSlotPool &KesSlotPoolFor()
{
    static KesSlotPool *pool = new KesSlotPool(sizeof(U));
    return *pool;
}

template <class T>
struct KesSlotAllocator {
    using value_type = T;
    static_assert(alignof(T) <= KesSlotPool::kSlotAlignment, "A slot is aligned to a cache line only");

    KesSlotAllocator() noexcept = default;
    template <class U>
    KesSlotAllocator(const KesSlotAllocator<U> &) noexcept
    {
    }

    // allocate_shared asks for one object; anything else goes to the heap.
    T *allocate(std::size_t n)
    {
        if (n == 1) return static_cast<T *>(KesSlotPoolFor<T>().take());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        if (n == 1) KesSlotPoolFor<T>().give(p);
        else std::allocator<T>().deallocate(p, n);
    }

    template <class U>
    bool operator==(const KesSlotAllocator<U> &) const noexcept
    {
        return true;
    }
};
