#pragma once
// A compression stream: initialised for an algorithm and an operation, fed
// input and drained of output through caller-owned buffers by process, and
// destroyed. The one algorithm built is LZFSE (0x801), our own codec:
//
// - the decoder reads every block of the format: "bvx$" (stored bytes),
//   "bvxn" (LZVN opcodes), "bvx1" and "bvx2" (literals, lengths and
//   distances coded with finite-state entropy tables) and "bvx-" (the end);
// - the encoder writes "bvx$", "bvxn" or "bvx2" blocks.
//
// Input comes from outside, so no size a header claims is trusted for an
// allocation: output grows as it is produced, and a stream whose output
// passes the limit (outputLimit, unlimited unless set) fails. A distance
// before the start of the output, a table whose frequencies do not add up
// to its number of states, bits read past a block and a stream cut short
// all make process answer KesCompressionStatus::Error.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QtCore/QByteArray>

enum class KesCompressionStatus { Ok = 0, End = 1, Error = -1 };
enum KesCompressionOperation { KesCompressionOperation_Encode = 0, KesCompressionOperation_Decode = 1 };
enum KesCompressionFlags { KesCompressionFlag_Finalize = 1 };
inline constexpr int KesCompressionAlgorithm_LZFSE = 0x801;

// The block kinds the encoder can write.
enum class KesLZFSEBlockKind { Stored, LZVN, FSE };

struct KesCompressionStream {
    std::uint8_t *dst_ptr = nullptr;
    std::size_t dst_size = 0;
    const std::uint8_t *src_ptr = nullptr;
    std::size_t src_size = 0;
    // Output beyond this many bytes fails the stream (decoding only).
    std::size_t outputLimit = SIZE_MAX;
    // For encoding: the kind of every block written.
    KesLZFSEBlockKind encoderBlockKind = KesLZFSEBlockKind::FSE;
    void *state = nullptr;
};

// Error for an unknown algorithm or operation; the stream then holds nothing.
KesCompressionStatus KesCompressionStreamInit(KesCompressionStream *stream, int operation, int algorithm);
// Consumes input and fills output. Ok: call again (more output is pending
// or more input is wanted); End: the stream ended and all output was given;
// Error: the stream is damaged or past its limit, for good.
KesCompressionStatus KesCompressionStreamProcess(KesCompressionStream *stream, int flags);
KesCompressionStatus KesCompressionStreamDestroy(KesCompressionStream *stream);
// How many streams were initialised in this process, for tests that check
// that nothing was started.
std::uint64_t KesCompressionStreamsInitialised();

// Whole-buffer helpers over the stream.
QByteArray KesLZFSEEncode(const QByteArray &bytes, KesLZFSEBlockKind kind = KesLZFSEBlockKind::FSE);
std::optional<QByteArray> KesLZFSEDecode(const QByteArray &bytes, std::size_t outputLimit = SIZE_MAX);

// gzip (".svgz"): the inflated bytes, or nothing when the data is damaged or
// inflates past the limit.
std::optional<QByteArray> KesGzipInflate(const QByteArray &bytes, std::size_t outputLimit);
bool KesIsGzipData(const QByteArray &bytes);
