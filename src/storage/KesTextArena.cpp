/*
 * Copies texts one after another into the current block and starts a new block when the remainder
 * is too small, leaving that remainder unused.
 */
#include "storage/KesTextArena.h"

#include <algorithm>
#include <cstring>

std::string_view KesTextArena::append(std::string_view text)
{
    const std::size_t size = text.size();
    // Returned before any block exists, so memcpy never gets a null pointer.
    if (size == 0) return std::string_view(kEmpty, 0);
    if (m_blockLeft < size) {
        const std::size_t block = std::max(m_blockBytes, size);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(block));
        m_blockNext = m_blocks.back().get();
        m_blockLeft = block;
    }
    char *at = m_blockNext;
    std::memcpy(at, text.data(), size);
    m_blockNext += size;
    m_blockLeft -= size;
    m_bytes += size;
    return std::string_view(at, size);
}
