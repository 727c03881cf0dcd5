#pragma once
// One decompression through a transformer made for decoding.

#include "sketch/CBHCompressTransformer.h"

class CBHDecompressor {
public:
    // What one decompression may produce: as much as one archive entry.
    static constexpr std::size_t kOutputLimit = std::size_t(256) << 20;

    // Empty input gives empty output at once, without a stream; nothing on failure.
    static std::optional<QByteArray> decompressData(const QByteArray &data, int algorithm);

    static std::unique_ptr<CBHDecompressor> initWithAlgorithm(int algorithm, std::size_t bufferSize = 4096);
    bool appendData(const QByteArray &data) { return m_transformer->appendData(data); }
    std::optional<QByteArray> finalizeDecompression() { return m_transformer->finalizeTransformer(); }

private:
    std::unique_ptr<CBHCompressTransformer> m_transformer;
};
