#pragma once
// A list of layers (a parent's sublayers, a selection, a walk's result)
// kept in chunks of 64 entries that copies of the list share. Copying a
// list copies its chunk pointers; changing an entry first gives the list a
// chunk of its own for it. So an edit that replaces one of a parent's
// 10,000 sublayers copies 157 chunk pointers and one chunk, where a flat
// array raised 10,000 reference counts (each in its own cache line) and
// wrote 160 KB of fresh memory for every version of the document.
//
// Reading is a vector's: random access, iterators in order. Every chunk
// but the last is full, so entry i is in chunk i / 64 at i % 64. Writing
// through a reference or a non-const iterator writes the list's own
// chunks: `begin()` of a non-const list gives it chunks of its own first,
// `operator[]` the one chunk. As with any shared storage, a reference or
// non-const iterator is not to be written through after the list was
// copied (it would write the copy too): take it again.

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class KesLayer;
using KesLayerPtr = std::shared_ptr<const KesLayer>;

class KesLayerArray {
    struct Chunk;
    using ChunkPtr = std::shared_ptr<Chunk>;

public:
    static constexpr std::size_t kChunkShift = 6;
    static constexpr std::size_t kChunkSize = std::size_t(1) << kChunkShift;

    using value_type = KesLayerPtr;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = KesLayerPtr &;
    using const_reference = const KesLayerPtr &;
    using pointer = KesLayerPtr *;
    using const_pointer = const KesLayerPtr *;

    template <bool Const>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = KesLayerPtr;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const KesLayerPtr &, KesLayerPtr &>;
        using pointer = std::conditional_t<Const, const KesLayerPtr *, KesLayerPtr *>;

        Iterator() = default;
        // A non-const iterator passes for a const one.
        template <bool C = Const, typename = std::enable_if_t<C>>
        Iterator(const Iterator<false> &other) : m_chunks(other.m_chunks), m_index(other.m_index)
        {
        }

        reference operator*() const { return m_chunks[m_index >> kChunkShift]->items[m_index & (kChunkSize - 1)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }

        Iterator &operator++() { return ++m_index, *this; }
        Iterator operator++(int) { Iterator was = *this; ++m_index; return was; }
        Iterator &operator--() { return --m_index, *this; }
        Iterator operator--(int) { Iterator was = *this; --m_index; return was; }
        Iterator &operator+=(difference_type n) { return m_index = std::size_t(difference_type(m_index) + n), *this; }
        Iterator &operator-=(difference_type n) { return *this += -n; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator &a, const Iterator &b) { return difference_type(a.m_index) - difference_type(b.m_index); }
        friend bool operator==(const Iterator &a, const Iterator &b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const Iterator &a, const Iterator &b) { return a.m_index <=> b.m_index; }

        // The entry's place in its list.
        std::size_t index() const { return m_index; }

    private:
        friend class KesLayerArray;
        template <bool>
        friend class Iterator;
        Iterator(const ChunkPtr *chunks, std::size_t index) : m_chunks(chunks), m_index(index) {}
        const ChunkPtr *m_chunks = nullptr;
        std::size_t m_index = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    KesLayerArray() = default;
    KesLayerArray(const KesLayerArray &other) : m_chunks(other.m_chunks), m_size(other.m_size) { markShared(other); }
    KesLayerArray(KesLayerArray &&other) noexcept
        : m_chunks(std::move(other.m_chunks)), m_size(std::exchange(other.m_size, 0)), m_mayShare(other.m_mayShare.load(std::memory_order_relaxed))
    {
        other.m_chunks.clear();
    }
    KesLayerArray &operator=(const KesLayerArray &other)
    {
        if (this != &other) {
            m_chunks = other.m_chunks;
            m_size = other.m_size;
            markShared(other);
        }
        return *this;
    }
    KesLayerArray &operator=(KesLayerArray &&other) noexcept
    {
        m_chunks = std::move(other.m_chunks);
        m_size = std::exchange(other.m_size, 0);
        m_mayShare.store(other.m_mayShare.load(std::memory_order_relaxed), std::memory_order_relaxed);
        other.m_chunks.clear();
        return *this;
    }
    explicit KesLayerArray(size_type count, const KesLayerPtr &value = {}) { assign(count, value); }
    KesLayerArray(std::initializer_list<KesLayerPtr> values) { append(values.begin(), values.end()); }
    KesLayerArray(const std::vector<KesLayerPtr> &values) { append(values.begin(), values.end()); }
    template <typename InputIt, typename = std::enable_if_t<!std::is_integral_v<InputIt>>>
    KesLayerArray(InputIt first, InputIt last)
    {
        append(first, last);
    }

    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_type max_size() const { return std::vector<ChunkPtr>().max_size(); }
    size_type capacity() const { return m_chunks.capacity() * kChunkSize; }
    void reserve(size_type count) { m_chunks.reserve((count + kChunkSize - 1) / kChunkSize); }
    void shrink_to_fit() { m_chunks.shrink_to_fit(); }

    const KesLayerPtr &operator[](size_type i) const { return m_chunks[i >> kChunkShift]->items[i & (kChunkSize - 1)]; }
    KesLayerPtr &operator[](size_type i) { return ownChunk(i >> kChunkShift).items[i & (kChunkSize - 1)]; }
    const KesLayerPtr &at(size_type i) const;
    KesLayerPtr &at(size_type i);
    const KesLayerPtr &front() const { return (*this)[0]; }
    KesLayerPtr &front() { return (*this)[0]; }
    const KesLayerPtr &back() const { return (*this)[m_size - 1]; }
    KesLayerPtr &back() { return (*this)[m_size - 1]; }

    const_iterator begin() const { return {m_chunks.data(), 0}; }
    const_iterator end() const { return {m_chunks.data(), m_size}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    iterator begin() { return ownAllChunks(), iterator(m_chunks.data(), 0); }
    iterator end() { return ownAllChunks(), iterator(m_chunks.data(), m_size); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const_reverse_iterator crbegin() const { return rbegin(); }
    const_reverse_iterator crend() const { return rend(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }

    void clear()
    {
        m_chunks.clear();
        m_size = 0;
        m_mayShare.store(false, std::memory_order_relaxed);
    }
    void push_back(const KesLayerPtr &value) { slotForNewLast() = value; }
    void push_back(KesLayerPtr &&value) { slotForNewLast() = std::move(value); }
    template <typename... Args>
    KesLayerPtr &emplace_back(Args &&...args)
    {
        KesLayerPtr &slot = slotForNewLast();
        slot = KesLayerPtr(std::forward<Args>(args)...);
        return slot;
    }
    void pop_back();
    void resize(size_type count, const KesLayerPtr &value = {});
    void assign(size_type count, const KesLayerPtr &value);
    template <typename InputIt, typename = std::enable_if_t<!std::is_integral_v<InputIt>>>
    void assign(InputIt first, InputIt last)
    {
        clear();
        append(first, last);
    }
    void assign(std::initializer_list<KesLayerPtr> values) { assign(values.begin(), values.end()); }
    void swap(KesLayerArray &other) noexcept
    {
        m_chunks.swap(other.m_chunks);
        std::swap(m_size, other.m_size);
        const bool mayShare = m_mayShare.load(std::memory_order_relaxed);
        m_mayShare.store(other.m_mayShare.load(std::memory_order_relaxed), std::memory_order_relaxed);
        other.m_mayShare.store(mayShare, std::memory_order_relaxed);
    }

    iterator insert(const_iterator position, const KesLayerPtr &value) { return insert(position, &value, &value + 1); }
    iterator insert(const_iterator position, size_type count, const KesLayerPtr &value) { return insert(position, KesLayerArray(count, value)); }
    iterator insert(const_iterator position, std::initializer_list<KesLayerPtr> values) { return insert(position, values.begin(), values.end()); }
    template <typename InputIt, typename = std::enable_if_t<!std::is_integral_v<InputIt>>>
    iterator insert(const_iterator position, InputIt first, InputIt last)
    {
        // The inserted entries first, as they may be read from this list.
        return insert(position, KesLayerArray(first, last));
    }
    template <typename... Args>
    iterator emplace(const_iterator position, Args &&...args)
    {
        return insert(position, KesLayerPtr(std::forward<Args>(args)...));
    }
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last);

    friend bool operator==(const KesLayerArray &a, const KesLayerArray &b);

    // Whether entries [chunk * 64, chunk * 64 + 64) of the two lists are one
    // stored chunk (so equal entry by entry): walks comparing two lists skip
    // what a copy shares.
    static constexpr std::size_t chunkOf(std::size_t index) { return index >> kChunkShift; }
    bool sharesChunkWith(const KesLayerArray &other, std::size_t chunk) const
    {
        return chunk < m_chunks.size() && chunk < other.m_chunks.size() && m_chunks[chunk] == other.m_chunks[chunk];
    }

    // Whether `check(i)` holds at every place i where two lists of one size
    // may differ: chunks the two share are skipped whole, so comparing a
    // list with the copy it was edited from reads only the edited chunks.
    template <typename Check>
    static bool holdsWhereTheyDiffer(const KesLayerArray &a, const KesLayerArray &b, Check &&check)
    {
        for (std::size_t i = 0; i < a.m_size;) {
            if ((i & (kChunkSize - 1)) == 0 && a.sharesChunkWith(b, i >> kChunkShift)) {
                i += kChunkSize;
                continue;
            }
            if (!check(i)) return false;
            ++i;
        }
        return true;
    }

private:
    struct Chunk {
        KesLayerPtr items[kChunkSize];
    };

    Chunk &ownChunk(std::size_t chunk);
    void ownAllChunks();
    KesLayerPtr &slotForNewLast();
    std::vector<KesLayerPtr> entriesFrom(std::size_t from);
    iterator insert(const_iterator position, KesLayerArray &&inserted);
    template <typename InputIt>
    void append(InputIt first, InputIt last)
    {
        if constexpr (std::is_base_of_v<std::forward_iterator_tag, typename std::iterator_traits<InputIt>::iterator_category>)
            reserve(m_size + size_type(std::distance(first, last)));
        for (; first != last; ++first) push_back(*first);
    }

    // After a copy both lists may share chunks; once a list has made every
    // chunk its own, its non-const iterators need not look again. Atomic:
    // copying a list, which marks it, may happen on several threads at once.
    void markShared(const KesLayerArray &other)
    {
        const bool shares = !m_chunks.empty();
        m_mayShare.store(shares, std::memory_order_relaxed);
        if (shares) other.m_mayShare.store(true, std::memory_order_relaxed);
    }

    std::vector<ChunkPtr> m_chunks;
    size_type m_size = 0;
    mutable std::atomic<bool> m_mayShare = false;
};

inline bool operator!=(const KesLayerArray &a, const KesLayerArray &b) { return !(a == b); }
// Removes the entries the predicate holds for, keeping the others' order;
// answers how many went.
template <typename Predicate>
KesLayerArray::size_type erase_if(KesLayerArray &list, Predicate predicate)
{
    KesLayerArray kept;
    kept.reserve(list.size());
    for (const KesLayerPtr &entry : std::as_const(list))
        if (!predicate(entry)) kept.push_back(entry);
    const KesLayerArray::size_type erased = list.size() - kept.size();
    if (erased) list = std::move(kept);
    return erased;
}
inline void swap(KesLayerArray &a, KesLayerArray &b) noexcept { a.swap(b); }
