#pragma once
// The states behind a compression stream. Internal to the area.

#include "platform/compression/KesCompressionStream.h"

#include <cstdint>
#include <vector>

namespace kes::lzfse {

struct CodedBlock;

class StreamState {
public:
    virtual ~StreamState() = default;
    virtual KesCompressionStatus process(KesCompressionStream *stream, bool finalize) = 0;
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

    std::vector<std::uint8_t> m_in;
    std::size_t m_pos = 0;
    std::vector<std::uint8_t> m_out;
    std::size_t m_given = 0;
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
