#include "model/KesLayerArray.h"

#include <stdexcept>

const KesLayerPtr &KesLayerArray::at(size_type i) const
{
    if (i >= m_size) throw std::out_of_range("KesLayerArray::at");
    return (*this)[i];
}

KesLayerPtr &KesLayerArray::at(size_type i)
{
    if (i >= m_size) throw std::out_of_range("KesLayerArray::at");
    return (*this)[i];
}

// A chunk another list also holds is copied before it is written: the use
// count cannot rise from 1 behind our back, as only this list holds it then.
KesLayerArray::Chunk &KesLayerArray::ownChunk(std::size_t chunk)
{
    ChunkPtr &stored = m_chunks[chunk];
    if (stored.use_count() != 1) stored = std::make_shared<Chunk>(*stored);
    return *stored;
}

void KesLayerArray::ownAllChunks()
{
    if (!m_mayShare.load(std::memory_order_relaxed)) return;
    for (std::size_t chunk = 0; chunk < m_chunks.size(); ++chunk) ownChunk(chunk);
    m_mayShare.store(false, std::memory_order_relaxed);
}

KesLayerPtr &KesLayerArray::slotForNewLast()
{
    const std::size_t slot = m_size & (kChunkSize - 1);
    if (slot == 0) {
        m_chunks.push_back(std::make_shared<Chunk>());
        ++m_size;
        return m_chunks.back()->items[0];
    }
    Chunk &last = ownChunk(m_chunks.size() - 1);
    ++m_size;
    return last.items[slot];
}

void KesLayerArray::pop_back()
{
    const std::size_t slot = (m_size - 1) & (kChunkSize - 1);
    if (slot == 0) m_chunks.pop_back();
    else ownChunk(m_chunks.size() - 1).items[slot].reset();
    --m_size;
}

void KesLayerArray::resize(size_type count, const KesLayerPtr &value)
{
    if (count >= m_size) {
        reserve(count);
        while (m_size < count) push_back(value);
        return;
    }
    // The kept last chunk lets go of the entries past the new end.
    m_chunks.resize((count + kChunkSize - 1) / kChunkSize);
    m_size = count;
    if (const std::size_t kept = count & (kChunkSize - 1)) {
        Chunk &last = ownChunk(m_chunks.size() - 1);
        for (std::size_t slot = kept; slot < kChunkSize; ++slot) last.items[slot].reset();
    }
}

void KesLayerArray::assign(size_type count, const KesLayerPtr &value)
{
    clear();
    resize(count, value);
}

// The entries from a place on, for a change that moves them: a chunk of the
// list's own gives its entries up, a shared one copies them.
std::vector<KesLayerPtr> KesLayerArray::entriesFrom(std::size_t from)
{
    std::vector<KesLayerPtr> entries;
    entries.reserve(m_size - from);
    for (std::size_t i = from; i < m_size; ++i) {
        ChunkPtr &chunk = m_chunks[i >> kChunkShift];
        KesLayerPtr &entry = chunk->items[i & (kChunkSize - 1)];
        entries.push_back(chunk.use_count() == 1 ? std::move(entry) : entry);
    }
    return entries;
}

KesLayerArray::iterator KesLayerArray::insert(const_iterator position, KesLayerArray &&inserted)
{
    const std::size_t at = position.index();
    if (!inserted.empty()) {
        // The entries from the place on move behind the inserted ones.
        std::vector<KesLayerPtr> tail = entriesFrom(at);
        resize(at);
        append(inserted.cbegin(), inserted.cend());
        for (KesLayerPtr &entry : tail) push_back(std::move(entry));
    }
    return begin() + difference_type(at);
}

KesLayerArray::iterator KesLayerArray::erase(const_iterator first, const_iterator last)
{
    const std::size_t from = first.index(), to = last.index();
    if (from < to) {
        std::vector<KesLayerPtr> tail = entriesFrom(to);
        resize(from);
        for (KesLayerPtr &entry : tail) push_back(std::move(entry));
    }
    return begin() + difference_type(from);
}

bool operator==(const KesLayerArray &a, const KesLayerArray &b)
{
    if (a.m_size != b.m_size) return false;
    for (std::size_t chunk = 0; chunk < a.m_chunks.size(); ++chunk) {
        if (a.m_chunks[chunk] == b.m_chunks[chunk]) continue;
        const std::size_t count = std::min(KesLayerArray::kChunkSize, a.m_size - chunk * KesLayerArray::kChunkSize);
        if (!std::equal(a.m_chunks[chunk]->items, a.m_chunks[chunk]->items + count, b.m_chunks[chunk]->items)) return false;
    }
    return true;
}
