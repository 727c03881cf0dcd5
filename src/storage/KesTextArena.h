#pragma once
// Copies of texts in blocks that never move, so that a copy's view stays
// valid for the arena's life and no growth copies what was kept: the store's
// whole-file read keeps each distinct identifier text of a file's links here
// while a KesTextIndex names them. An empty text is kept as an empty view
// that is still not a null one. Nothing is freed before the arena is.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class KesTextArena {
public:
    // Blocks of `blockBytes` (a longer text gets a block of its own size).
    explicit KesTextArena(std::size_t blockBytes = std::size_t(256) << 10) : m_blockBytes(blockBytes) {}
    KesTextArena(const KesTextArena &) = delete;
    KesTextArena &operator=(const KesTextArena &) = delete;

    // A copy of the text that stays in place.
    std::string_view append(std::string_view text);
    // The bytes of every text kept so far.
    std::size_t bytes() const { return m_bytes; }

private:
    static constexpr char kEmpty[1] = {};

    std::size_t m_blockBytes;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_blockNext = nullptr;
    std::size_t m_blockLeft = 0;
    std::size_t m_bytes = 0;
};
