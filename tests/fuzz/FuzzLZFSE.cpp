// Decodes arbitrary bytes as an LZFSE stream, under an output limit, through
// the stream fed in pieces and drained through a small buffer. Any crash,
// hang, read out of bounds or output past the limit is a fault.
//
// Seeds: with FUZZ_LZFSE_SEEDS naming a folder, the harness first writes a
// stream of each block kind the encoder writes into it.

#include "KesFuzzHarness.h"
#include "platform/compression/KesCompressionStream.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kLimit = std::size_t(16) << 20;

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    QByteArray text;
    for (int i = 0; i < 400; ++i) text += "{\"_class\":\"rectangle\",\"name\":\"Box " + QByteArray::number(i) + "\"},";
    const struct {
        const char *name;
        KesLZFSEBlockKind kind;
    } kinds[] = {{"stored", KesLZFSEBlockKind::Stored}, {"lzvn", KesLZFSEBlockKind::LZVN}, {"fse", KesLZFSEBlockKind::FSE}};
    for (const auto &k : kinds) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(k.name)));
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        file.write(KesLZFSEEncode(text, k.kind));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    KesFuzzInstallQuietLogAndAbortingAssertions();
    if (const char *folder = std::getenv("FUZZ_LZFSE_SEEDS")) writeSeeds(QString::fromLocal8Bit(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    KesCompressionStream stream;
    if (KesCompressionStreamInit(&stream, KesCompressionOperation_Decode, KesCompressionAlgorithm_LZFSE) != KesCompressionStatus::Ok) std::abort();
    stream.outputLimit = kLimit;
    std::uint8_t buffer[4096];
    std::size_t produced = 0;
    KesCompressionStatus status = KesCompressionStatus::Ok;
    // Input in two pieces, so that blocks arrive split.
    const std::size_t half = size / 2;
    for (int piece = 0; piece < 2 && status == KesCompressionStatus::Ok; ++piece) {
        stream.src_ptr = data + (piece ? half : 0);
        stream.src_size = piece ? size - half : half;
        do {
            stream.dst_ptr = buffer;
            stream.dst_size = sizeof buffer;
            status = KesCompressionStreamProcess(&stream, piece ? KesCompressionFlag_Finalize : 0);
            produced += sizeof buffer - stream.dst_size;
        } while (status == KesCompressionStatus::Ok && (piece == 1 || stream.dst_size == 0));
    }
    KesCompressionStreamDestroy(&stream);
    if (produced > kLimit) std::abort();
    // What decodes decodes the same way at once.
    const std::optional<QByteArray> whole = KesLZFSEDecode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), kLimit);
    if (status == KesCompressionStatus::End && (!whole || std::size_t(whole->size()) != produced)) std::abort();
    return 0;
}
