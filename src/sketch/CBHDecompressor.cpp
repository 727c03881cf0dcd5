/*
 * Sets up a CBHCompressTransformer for decoding, with the output limit in place before any data is
 * fed. decompressData is the one-shot path: create, append the whole input, finalize.
 */
#include "sketch/CBHDecompressor.h"

#include "platform/compression/KesCompressionStream.h"

std::unique_ptr<CBHDecompressor> CBHDecompressor::initWithAlgorithm(int algorithm, std::size_t bufferSize)
{
    auto transformer = CBHCompressTransformer::initWithAlgorithm(algorithm, KesCompressionOperation_Decode, bufferSize);
    if (!transformer) return nullptr;
    transformer->setOutputLimit(kOutputLimit);
    auto decompressor = std::unique_ptr<CBHDecompressor>(new CBHDecompressor);
    decompressor->m_transformer = std::move(transformer);
    return decompressor;
}

std::optional<QByteArray> CBHDecompressor::decompressData(const QByteArray &data, int algorithm)
{
    if (data.isEmpty()) return QByteArray();
    const auto decompressor = initWithAlgorithm(algorithm);
    if (!decompressor) return std::nullopt;
    // The result can be ignored: a failed append leaves the transformer's error flag set, and
    // finalizing then returns nothing.
    decompressor->appendData(data);
    return decompressor->finalizeDecompression();
}
