// The decompression kit over the LZFSE stream: whole output through its
// fixed buffer, nothing for damaged or unbounded streams.

#include "sketch/CBHCompressKit.h"
#include "sketch/CBHCompressTransformer.h"
#include "sketch/CBHDecompressor.h"

#include "platform/compression/KesCompressionStream.h"

#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

namespace {

void kitPut32(QByteArray &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.append(char(v >> (8 * i)));
}

// LZVN blocks of one literal and matches of distance one, each block
// claiming 100 MB: a few megabytes that inflate past any bound.
QByteArray streamClaiming(std::uint64_t total)
{
    QByteArray stream;
    const std::uint64_t perBlock = std::uint64_t(100) << 20;
    for (std::uint64_t done = 0; done < total; done += perBlock) {
        QByteArray payload;
        payload += char(0xe1);
        payload += 'a';
        payload += char(0x08);
        payload += char(0x01);
        std::uint64_t raw = 5;
        while (raw + 271 <= perBlock) {
            payload += char(0xf0);
            payload += char(0xff);
            raw += 271;
        }
        payload += QByteArray("\x06\0\0\0\0\0\0\0", 8);
        stream += "bvxn";
        kitPut32(stream, std::uint32_t(raw));
        kitPut32(stream, std::uint32_t(payload.size()));
        stream += payload;
    }
    return stream + "bvx-";
}

TEST(CBHCompressKit, DecompressesWholeAndInOrderThroughItsBuffer)
{
    QByteArray text;
    for (int i = 0; text.size() < (1 << 20); ++i) text += "{\"name\":\"Layer " + QByteArray::number(i) + "\",\"x\":" + QByteArray::number(i % 97) + "},";
    text.truncate(1 << 20);
    QByteArray random(1 << 20, 0);
    QRandomGenerator generator(7);
    for (auto &c : random) c = char(generator.generate());
    for (const QByteArray &input : {text, random})
        for (const KesLZFSEBlockKind kind : {KesLZFSEBlockKind::Stored, KesLZFSEBlockKind::LZVN, KesLZFSEBlockKind::FSE}) {
            SCOPED_TRACE(int(kind));
            const std::optional<QByteArray> out = decompressUsingLZFSE(KesLZFSEEncode(input, kind));
            ASSERT_TRUE(out.has_value());
            EXPECT_TRUE(*out == input);
        }
}

TEST(CBHCompressKit, EmptyInputNeedsNoStreamAndDamageGivesNothing)
{
    const std::uint64_t before = KesCompressionStreamsInitialised();
    const std::optional<QByteArray> empty = decompressUsingLZFSE(QByteArray());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(KesCompressionStreamsInitialised(), before);

    const QByteArray coded = KesLZFSEEncode(QByteArray(100000, 'x') + "tail", KesLZFSEBlockKind::FSE);
    EXPECT_FALSE(decompressUsingLZFSE(coded.left(coded.size() / 2)).has_value());
    EXPECT_FALSE(decompressUsingLZFSE(QByteArray("not a stream")).has_value());
    // Another algorithm: no transformer at all.
    EXPECT_EQ(CBHCompressTransformer::initWithAlgorithm(0x100, KesCompressionOperation_Decode, 4096), nullptr);
    EXPECT_EQ(CBHDecompressor::initWithAlgorithm(0x205), nullptr);
    EXPECT_FALSE(decompressUsingAlgorithm(coded, 0x100).has_value());
}

TEST(CBHCompressKit, OutputStopsAtTheCap)
{
    // 4 GB claimed by a stream of a few megabytes: nothing, at 256 MB.
    const QByteArray stream = streamClaiming(std::uint64_t(4) << 30);
    EXPECT_LT(stream.size(), 40 << 20);
    EXPECT_FALSE(decompressUsingLZFSE(stream).has_value());
    // A stored block claiming 4 GB is refused before anything is read.
    QByteArray stored = "bvx$";
    kitPut32(stored, 0xffffffffu);
    EXPECT_FALSE(decompressUsingLZFSE(stored + QByteArray(100, 'x')).has_value());
}

} // namespace
