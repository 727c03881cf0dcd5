#pragma once
// Objects made one after the other in blocks of their own, for readings that
// make tens of thousands of small objects and free them together: the
// general heap's lists are then neither walked when the objects are made nor
// merged when they are freed. Each object is preceded by the address of its
// block. A block goes back to the heap when the last object in it is freed,
// on whatever thread, and the arena has moved on; an object kept after the
// rest keeps its block. Blocks grow from the first size to the largest,
// which should stay below the heap's threshold for mapping blocks of their
// own, so that a block is not a round trip to the system.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

template <std::size_t Align>
class KesBlockArena {
public:
    static constexpr std::size_t kAlign = Align;
    static_assert(Align >= sizeof(void *) && (Align & (Align - 1)) == 0);

    KesBlockArena(std::size_t firstBlockBytes, std::size_t largestBlockBytes) : m_nextSize(firstBlockBytes), m_largest(largestBlockBytes) {}
    ~KesBlockArena() { leave(); }
    KesBlockArena(const KesBlockArena &) = delete;
    KesBlockArena &operator=(const KesBlockArena &) = delete;

    void *allocate(std::size_t bytes)
    {
        bytes = kHeader + ((bytes + kAlign - 1) & ~(kAlign - 1));
        if (static_cast<std::size_t>(m_end - m_next) < bytes) refill(bytes);
        char *p = m_next;
        m_next += bytes;
        ++m_made;
        std::memcpy(p + kHeader - sizeof m_block, &m_block, sizeof m_block);
        return p + kHeader;
    }

    static void deallocate(void *memory)
    {
        Block *block;
        std::memcpy(&block, static_cast<char *>(memory) - sizeof block, sizeof block);
        release(block, 1);
    }

private:
    // While the arena makes objects in a block, the block's count holds a
    // bias no number of frees reaches; leaving it trades the bias for the
    // number of objects made, so that making one counts nothing atomically.
    struct Block {
        std::atomic<std::uint64_t> live{kHeld};
    };
    static constexpr std::uint64_t kHeld = std::uint64_t(1) << 62;
    // The block's address sits just before each object, in a header that
    // keeps the object's alignment.
    static constexpr std::size_t kHeader = kAlign;
    static constexpr std::size_t kStart = (sizeof(Block) + kAlign - 1) & ~(kAlign - 1);

    static void release(Block *block, std::uint64_t count)
    {
        if (block->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
            block->~Block();
            std::free(block);
        }
    }

    void leave()
    {
        if (!m_block) return;
        release(m_block, kHeld - m_made);
        m_block = nullptr;
    }

    void refill(std::size_t bytes)
    {
        const std::size_t size = m_nextSize;
        if (kStart + bytes > size) throw std::bad_alloc();
        leave();
        m_nextSize = std::min(m_nextSize * 2, m_largest);
        void *raw = std::malloc(size);
        if (!raw) throw std::bad_alloc();
        m_block = new (raw) Block;
        m_made = 0;
        m_next = static_cast<char *>(raw) + kStart;
        m_end = static_cast<char *>(raw) + size;
    }

    Block *m_block = nullptr;
    char *m_next = nullptr;
    char *m_end = nullptr;
    std::uint64_t m_made = 0;
    std::size_t m_nextSize;
    std::size_t m_largest;
};
