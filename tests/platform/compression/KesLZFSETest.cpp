#include "platform/compression/KesCompressionStream.h"

#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

namespace {

void put32(QByteArray &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.append(char(v >> (8 * i)));
}
void put16(QByteArray &out, std::uint16_t v)
{
    out.append(char(v));
    out.append(char(v >> 8));
}

QByteArray text(qsizetype size)
{
    QByteArray out;
    for (int i = 0; out.size() < size; ++i)
        out += QByteArray("{\"_class\":\"rectangle\",\"do_objectID\":\"") + QByteArray::number(i * 7919 % 100003) + "\",\"frame\":{\"x\":" +
               QByteArray::number(i % 640) + "}},\n";
    return out.left(size);
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray out(size, 0);
    QRandomGenerator generator(109);
    for (auto &c : out) c = char(generator.generate());
    return out;
}

// Decoding through a stream whose output buffer is small, input fed in pieces.
std::optional<QByteArray> decodeInPieces(const QByteArray &stream, std::size_t piece, std::size_t limit = SIZE_MAX)
{
    KesCompressionStream s;
    EXPECT_EQ(KesCompressionStreamInit(&s, KesCompressionOperation_Decode, KesCompressionAlgorithm_LZFSE), KesCompressionStatus::Ok);
    s.outputLimit = limit;
    QByteArray out;
    std::uint8_t buffer[4096];
    KesCompressionStatus status = KesCompressionStatus::Ok;
    for (qsizetype at = 0; at <= stream.size() && status == KesCompressionStatus::Ok; at += qsizetype(piece)) {
        const bool last = at + qsizetype(piece) >= stream.size();
        s.src_ptr = reinterpret_cast<const std::uint8_t *>(stream.constData()) + at;
        s.src_size = std::size_t(std::min<qsizetype>(qsizetype(piece), stream.size() - at));
        do {
            s.dst_ptr = buffer;
            s.dst_size = sizeof buffer;
            status = KesCompressionStreamProcess(&s, last ? KesCompressionFlag_Finalize : 0);
            out.append(reinterpret_cast<const char *>(buffer), qsizetype(sizeof buffer - s.dst_size));
        } while (status == KesCompressionStatus::Ok && (s.dst_size == 0 || last));
        if (last) break;
    }
    KesCompressionStreamDestroy(&s);
    if (status != KesCompressionStatus::End) return std::nullopt;
    return out;
}

TEST(KesLZFSE, EveryBlockKindTheEncoderWritesComesBackWholeAndInOrder)
{
    const struct {
        const char *name;
        QByteArray input;
    } inputs[] = {{"text", text(1 << 20)},
                  {"random", randomBytes(1 << 20)},
                  {"empty", QByteArray()},
                  {"one byte", QByteArray("x")},
                  // Matches 250,000 bytes back, near the format's farthest, all through 4 MB of output:
                  // the decoder must keep that much of what it already gave.
                  {"repeats far back", randomBytes(250000).repeated(17).left(4 << 20)}};
    const struct {
        KesLZFSEBlockKind kind;
        const char *magic;
    } kinds[] = {{KesLZFSEBlockKind::Stored, "bvx$"}, {KesLZFSEBlockKind::LZVN, "bvxn"}, {KesLZFSEBlockKind::FSE, "bvx2"}};
    for (const auto &input : inputs)
        for (const auto &kind : kinds) {
            SCOPED_TRACE(std::string(input.name) + " " + kind.magic);
            const QByteArray encoded = KesLZFSEEncode(input.input, kind.kind);
            EXPECT_TRUE(encoded.endsWith("bvx-"));
            if (!input.input.isEmpty()) {
                EXPECT_TRUE(encoded.startsWith(kind.magic));
            }
            if (kind.kind != KesLZFSEBlockKind::Stored && input.name == std::string("text")) {
                EXPECT_LT(encoded.size(), input.input.size() / 3);
            }
            if (kind.kind == KesLZFSEBlockKind::FSE && input.name == std::string("repeats far back")) {
                EXPECT_LT(encoded.size(), input.input.size() / 3);
            }
            EXPECT_EQ(KesLZFSEDecode(encoded), input.input);
            // Fed in odd pieces, drained through a 4096-byte buffer.
            EXPECT_EQ(decodeInPieces(encoded, 1000), input.input);
        }
}

TEST(KesLZFSE, StreamsBuiltByHandFromTheFormatDecode)
{
    // "bvx$": the bytes as they are.
    QByteArray stored = "bvx$";
    put32(stored, 5);
    stored += "hello";
    stored += "bvx-";

    // "bvxn": three literals with a match of six at distance three
    // (L 3, M 6: 11 011 000, distance 3), four literals, a match of the
    // previous distance (1111 0010: M 2), the end opcode and its padding.
    QByteArray lzvnPayload;
    lzvnPayload += char(0xd8);
    lzvnPayload += char(0x03);
    lzvnPayload += "abc";
    lzvnPayload += char(0xe4);
    lzvnPayload += "wxyz";
    lzvnPayload += char(0xf2);
    lzvnPayload += QByteArray("\x06\0\0\0\0\0\0\0", 8);
    QByteArray lzvn = "bvxn";
    put32(lzvn, 9 + 4 + 2);
    put32(lzvn, std::uint32_t(lzvnPayload.size()));
    lzvn += lzvnPayload + "bvx-";

    // "bvx1": four literals "a" (one symbol owning all 1024 states, read
    // with no bits) and one match L 4, M 8, D 4 (symbols owning all their
    // states; the distance's symbol 4 has one extra bit, a 0), so the
    // literal stream is eight zero bytes read with no padding and the match
    // stream one bit in its ninth byte, seven bits unused.
    QByteArray v1 = "bvx1";
    put32(v1, 12);            // raw bytes
    put32(v1, 8 + 9);         // payload
    put32(v1, 4);             // literals
    put32(v1, 1);             // matches
    put32(v1, 8);             // literal payload
    put32(v1, 9);             // match payload
    put32(v1, 0);             // literal bits
    for (int i = 0; i < 4; ++i) put16(v1, 0);
    put32(v1, std::uint32_t(-7)); // match bits
    for (int i = 0; i < 3; ++i) put16(v1, 0);
    for (int i = 0; i < 20; ++i) put16(v1, i == 4 ? 64 : 0);
    for (int i = 0; i < 20; ++i) put16(v1, i == 8 ? 64 : 0);
    for (int i = 0; i < 64; ++i) put16(v1, i == 4 ? 256 : 0);
    for (int i = 0; i < 256; ++i) put16(v1, i == 'a' ? 1024 : 0);
    v1 += QByteArray(2, 0); // the header's padding to 772 bytes
    ASSERT_EQ(v1.size(), 772);
    v1 += QByteArray(8, 0) + QByteArray(9, 0) + "bvx-";

    EXPECT_EQ(KesLZFSEDecode(stored), QByteArray("hello"));
    EXPECT_EQ(KesLZFSEDecode(lzvn), QByteArray("abcabcabcwxyzxy"));
    EXPECT_EQ(KesLZFSEDecode(v1), QByteArray("aaaaaaaaaaaa"));
    // Blocks of different kinds follow one another; a match may reach back
    // into an earlier block.
    EXPECT_EQ(KesLZFSEDecode(stored.chopped(4) + lzvn.chopped(4) + v1), QByteArray("hello") + "abcabcabcwxyzxy" + "aaaaaaaaaaaa");
}

TEST(KesLZFSE, DamagedAndHostileStreamsFail)
{
    const QByteArray coded = KesLZFSEEncode(text(100000), KesLZFSEBlockKind::FSE);
    const QByteArray lzvn = KesLZFSEEncode(text(100000), KesLZFSEBlockKind::LZVN);
    QByteArray flippedTable = coded;
    flippedTable[32] = char(flippedTable[32] ^ 0x5a); // the first byte of the frequency tables
    QByteArray distanceBeforeStart = "bvxn";
    put32(distanceBeforeStart, 4);
    const char lzvnOps[] = {char(0x48), 0x05, 'a', 0x06, 0, 0, 0, 0, 0, 0, 0}; // L 1, M 4, distance 5
    put32(distanceBeforeStart, sizeof lzvnOps);
    distanceBeforeStart += QByteArray(lzvnOps, sizeof lzvnOps) + "bvx-";
    QByteArray claims4GB = "bvx$";
    put32(claims4GB, 0xffffffffu);
    claims4GB += QByteArray(4096, 'x');
    QByteArray undefinedOpcode = lzvn;
    undefinedOpcode[12] = char(0x1e);

    const struct {
        const char *name;
        QByteArray stream;
    } cases[] = {
        {"cut in the middle", coded.left(coded.size() / 2)},
        {"cut before the end block", coded.chopped(4)},
        {"LZVN cut in the middle", lzvn.left(lzvn.size() / 2)},
        {"a flipped byte in a frequency table", flippedTable},
        {"a distance before the start", distanceBeforeStart},
        {"a stored block claiming 4 GB", claims4GB},
        {"an undefined LZVN opcode", undefinedOpcode},
        {"an unknown block magic", QByteArray("bvxZ\0\0\0\0bvx-", 12)},
        {"no end block at all", QByteArray("bv")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(KesLZFSEDecode(c.stream).has_value());
        EXPECT_FALSE(decodeInPieces(c.stream, 777).has_value());
    }
}

TEST(KesLZFSE, OutputPastTheLimitFailsWithoutTakingMore)
{
    // One literal and matches of the previous distance, 271 bytes for every
    // two of input: each block claims less than the limit, together more.
    QByteArray stream;
    for (int block = 0; block < 3; ++block) {
        QByteArray payload;
        payload += char(0xe1);
        payload += 'a';
        payload += char(0x08);
        payload += char(0x01); // sml_d: L 0, M 4, distance 1
        std::uint64_t raw = 5;
        while (raw + 271 <= (std::uint64_t(1) << 20) * 3) {
            payload += char(0xf0);
            payload += char(0xff);
            raw += 271;
        }
        payload += QByteArray("\x06\0\0\0\0\0\0\0", 8);
        stream += "bvxn";
        put32(stream, std::uint32_t(raw));
        put32(stream, std::uint32_t(payload.size()));
        stream += payload;
    }
    stream += "bvx-";
    const std::size_t limit = std::size_t(8) << 20;
    EXPECT_TRUE(KesLZFSEDecode(stream).has_value());
    EXPECT_FALSE(KesLZFSEDecode(stream, limit).has_value());
    EXPECT_FALSE(decodeInPieces(stream, 65536, limit).has_value());
}

TEST(KesLZFSE, OnlyLZFSEIsKnown)
{
    KesCompressionStream stream;
    EXPECT_EQ(KesCompressionStreamInit(&stream, KesCompressionOperation_Decode, 0x100), KesCompressionStatus::Error); // LZ4
    EXPECT_EQ(stream.state, nullptr);
    EXPECT_EQ(KesCompressionStreamInit(&stream, 7, KesCompressionAlgorithm_LZFSE), KesCompressionStatus::Error);
    EXPECT_EQ(KesCompressionStreamProcess(&stream, KesCompressionFlag_Finalize), KesCompressionStatus::Error);
}

TEST(KesGzip, InflatesAndRefusesDamagedOrTooLargeData)
{
    // "hello" gzipped by the format's rules: header, a stored deflate block, CRC-32 and size.
    const QByteArray gz = QByteArray::fromHex("1f8b08000000000000ff010500faff68656c6c6f86a6103605000000");
    EXPECT_TRUE(KesIsGzipData(gz));
    EXPECT_FALSE(KesIsGzipData("<svg"));
    EXPECT_EQ(KesGzipInflate(gz, 100), QByteArray("hello"));
    EXPECT_FALSE(KesGzipInflate(gz, 4).has_value());
    EXPECT_FALSE(KesGzipInflate(gz.left(gz.size() - 6), 100).has_value());
    EXPECT_FALSE(KesGzipInflate("\x1f\x8bgarbage", 100).has_value());
}

} // namespace
