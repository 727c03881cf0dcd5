#pragma once
// Decompression of whole buffers, as the Sketch pasteboard needs it. The
// output is bounded (CBHDecompressor::kOutputLimit): a few kilobytes cannot
// claim gigabytes.

#include <QtCore/QByteArray>

#include <optional>

std::optional<QByteArray> decompressUsingAlgorithm(const QByteArray &data, int algorithm);
std::optional<QByteArray> decompressUsingLZFSE(const QByteArray &data);
