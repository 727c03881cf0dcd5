#pragma once
// The states behind a compression stream. Internal to the area.

#include "platform/compression/KesCompressionStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kes::lzfse {

struct CodedBlock;

class StreamState {
public:
    virtual ~StreamState() = default;
    virtual KesCompressionStatus process(KesCompressionStream *stream, bool finalize) = 0;
};

// Output that grows as it is produced, without clearing what it adds.
class GrowingBytes {
public:
    ~GrowingBytes() { std::free(m_data); }
    std::size_t size() const { return m_size; }
    const std::uint8_t *data() const { return m_data; }
    // Room for n more bytes at the end, which the caller then fills.
    std::uint8_t *extend(std::size_t n)
    {
        if (m_size + n > m_capacity) {
            std::size_t capacity = m_capacity ? m_capacity : 65536;
            while (capacity < m_size + n) capacity *= 2;
            auto *grown = static_cast<std::uint8_t *>(std::realloc(m_data, capacity));
            if (!grown) std::abort();
            m_data = grown;
            m_capacity = capacity;
        }
        std::uint8_t *end = m_data + m_size;
        m_size += n;
        return end;
    }
    // Forgets the first n bytes; the rest moves to the start.
    void dropFront(std::size_t n)
    {
        std::memmove(m_data, m_data + n, m_size - n);
        m_size -= n;
    }

private:
    std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

class Decoder final : public StreamState {
public:
    KesCompressionStatus process(KesCompressionStream *stream, bool finalize) override;

private:
    int decodeOneBlock();
    bool decodeLZVN(const std::uint8_t *payload, std::size_t size, std::uint32_t rawBytes);
    bool decodeCoded(const CodedBlock &block, const std::uint8_t *literals, const std::uint8_t *lmd, const std::uint8_t *end);
    bool append(std::size_t n, const std::uint8_t *from);
    bool copyMatch(std::size_t distance, std::size_t length);
    void give(KesCompressionStream *stream);
    void forgetGivenOutput();
    // All output so far, given or not, forgotten or not.
    std::size_t produced() const { return m_forgotten + m_out.size(); }

    std::vector<std::uint8_t> m_in;
    std::size_t m_pos = 0;
    // The output not given yet, after as much given output as matches can
    // reach back into: blocks are decoded one at a time, each once the one
    // before has been given, so the output stays small and warm.
    GrowingBytes m_out;
    std::size_t m_forgotten = 0; // output given and dropped from m_out
    std::size_t m_given = 0;     // of m_out
    std::size_t m_limit = SIZE_MAX;
    bool m_ended = false;
    bool m_failed = false;
};

class Encoder final : public StreamState {
public:
    explicit Encoder(KesLZFSEBlockKind kind) : m_kind(kind) {}
    KesCompressionStatus process(KesCompressionStream *stream, bool finalize) override;

private:
    KesLZFSEBlockKind m_kind;
    std::vector<std::uint8_t> m_in;
    std::vector<std::uint8_t> m_out;
    std::size_t m_given = 0;
    bool m_encoded = false;
};

// The whole input as a stream of blocks of one kind, ended by "bvx-".
std::vector<std::uint8_t> encode(const std::uint8_t *data, std::size_t size, KesLZFSEBlockKind kind);

} // namespace kes::lzfse
