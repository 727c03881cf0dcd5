/*
 * Keeps a codec object behind the stream's untyped state pointer: init creates it, process
 * forwards to it and destroy frees it. The whole-buffer decoder runs that same cycle itself.
 */
#include "platform/compression/KesCompressionStream.h"

#include "platform/compression/KesLZFSEInternal.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> s_initialised{0};
}

KesCompressionStatus KesCompressionStreamInit(KesCompressionStream *stream, int operation, int algorithm)
{
    // Cleared first, so after a failed init process answers Error and destroy has nothing to free.
    // A stream in use must be destroyed before another init, or its codec leaks.
    stream->state = nullptr;
    if (algorithm != KesCompressionAlgorithm_LZFSE) return KesCompressionStatus::Error;
    // The encoder receives its block kind here, so encoderBlockKind has to be set before init.
    if (operation == KesCompressionOperation_Decode) stream->state = new kes::lzfse::Decoder;
    else if (operation == KesCompressionOperation_Encode) stream->state = new kes::lzfse::Encoder(stream->encoderBlockKind);
    else return KesCompressionStatus::Error;
    ++s_initialised;
    return KesCompressionStatus::Ok;
}

KesCompressionStatus KesCompressionStreamProcess(KesCompressionStream *stream, int flags)
{
    auto *state = static_cast<kes::lzfse::StreamState *>(stream->state);
    if (!state) return KesCompressionStatus::Error;
    return state->process(stream, (flags & KesCompressionFlag_Finalize) != 0);
}

KesCompressionStatus KesCompressionStreamDestroy(KesCompressionStream *stream)
{
    delete static_cast<kes::lzfse::StreamState *>(stream->state);
    stream->state = nullptr;
    return KesCompressionStatus::Ok;
}

std::uint64_t KesCompressionStreamsInitialised() { return s_initialised.load(); }

QByteArray KesLZFSEEncode(const QByteArray &bytes, KesLZFSEBlockKind kind)
{
    const std::vector<std::uint8_t> out =
        kes::lzfse::encode(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()), kind);
    return QByteArray(reinterpret_cast<const char *>(out.data()), qsizetype(out.size()));
}

std::optional<QByteArray> KesLZFSEDecode(const QByteArray &bytes, std::size_t outputLimit)
{
    KesCompressionStream stream;
    if (KesCompressionStreamInit(&stream, KesCompressionOperation_Decode, KesCompressionAlgorithm_LZFSE) != KesCompressionStatus::Ok) return {};
    // Setting the limit after init is early enough, as the decoder reads it on every process call.
    stream.outputLimit = outputLimit;
    stream.src_ptr = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    stream.src_size = std::size_t(bytes.size());
    QByteArray out;
    std::uint8_t buffer[65536];
    KesCompressionStatus status;
    do {
        stream.dst_ptr = buffer;
        stream.dst_size = sizeof buffer;
        // All input is handed over in the first call and later calls drain output. Finalize turns
        // a stream cut short into Error, so the loop cannot wait for more input.
        status = KesCompressionStreamProcess(&stream, KesCompressionFlag_Finalize);
        // dst_size now holds the unused space; the call that answers End may also have delivered
        // bytes.
        out.append(reinterpret_cast<const char *>(buffer), qsizetype(sizeof buffer - stream.dst_size));
    } while (status == KesCompressionStatus::Ok);
    KesCompressionStreamDestroy(&stream);
    if (status != KesCompressionStatus::End) return {};
    return out;
}
