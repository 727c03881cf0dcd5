/*
 * Passes whole buffers straight to CBHDecompressor, where the empty input, failure and size rules
 * live; the LZFSE form just fixes the algorithm.
 */
#include "sketch/CBHCompressKit.h"

#include "sketch/CBHDecompressor.h"

#include "platform/compression/KesCompressionStream.h"

std::optional<QByteArray> decompressUsingAlgorithm(const QByteArray &data, int algorithm) { return CBHDecompressor::decompressData(data, algorithm); }

std::optional<QByteArray> decompressUsingLZFSE(const QByteArray &data) { return decompressUsingAlgorithm(data, KesCompressionAlgorithm_LZFSE); }
