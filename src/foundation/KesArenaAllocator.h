#pragma once
// An allocator of single objects from a KesBlockArena, for
// std::allocate_shared: a reading that makes tens of thousands of shared
// objects (the store's whole-file read makes an entry and an identifier per
// stored object) takes them one after the other from the arena's blocks. An
// object goes back through its own block, never the arena, so it may outlive
// the arena that made it. Only one object at a time: anything else (a
// container's array) is refused with std::bad_alloc.

#include "foundation/KesBlockArena.h"

#include <cstddef>
#include <new>

template <class T, class Arena>
struct KesArenaAllocator {
    using value_type = T;
    explicit KesArenaAllocator(Arena &arena) : arena(&arena) {}
    template <class U>
    KesArenaAllocator(const KesArenaAllocator<U, Arena> &other) : arena(other.arena)
    {
    }
    T *allocate(std::size_t n)
    {
        static_assert(alignof(T) <= Arena::kAlign);
        if (n != 1) throw std::bad_alloc();
        return static_cast<T *>(arena->allocate(sizeof(T)));
    }
    void deallocate(T *p, std::size_t) { Arena::deallocate(p); }
    template <class U>
    bool operator==(const KesArenaAllocator<U, Arena> &) const
    {
        return true;
    }

    Arena *arena;
};
