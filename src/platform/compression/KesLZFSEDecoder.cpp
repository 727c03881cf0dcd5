// The LZFSE decoder: whole blocks are decoded once their input has arrived
// and the output before them has been given, into an output that keeps as
// much given output as back-references can reach.

#include "platform/compression/KesLZFSEInternal.h"
#include "platform/compression/KesLZFSEFormat.h"

#include <cstring>

namespace kes::lzfse {

struct CodedBlock {
    std::uint32_t rawBytes = 0;
    std::uint32_t literals = 0;
    std::uint32_t matches = 0;
    std::uint32_t literalPayload = 0;
    std::uint32_t lmdPayload = 0;
    std::int32_t literalBits = 0;
    std::uint32_t literalState[4] = {};
    std::int32_t lmdBits = 0;
    std::uint32_t lState = 0, mState = 0, dState = 0;
    std::uint16_t lFreq[kLSymbols] = {};
    std::uint16_t mFreq[kMSymbols] = {};
    std::uint16_t dFreq[kDSymbols] = {};
    std::uint16_t literalFreq[kLiteralSymbols] = {};
};

namespace {

std::uint32_t load32(const std::uint8_t *p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t load16(const std::uint8_t *p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint64_t load64(const std::uint8_t *p) { return std::uint64_t(load32(p)) | std::uint64_t(load32(p + 4)) << 32; }

// A coded stream read backwards from its end: the encoder pushed bits
// forwards, so the last bits written are the first read. The stream's last
// byte carries -bits (0 to 7) unused high bits, which must be zero.
class BackwardBits {
public:
    bool init(const std::uint8_t *begin, const std::uint8_t *end, int bits)
    {
        m_begin = begin;
        m_p = end;
        if (bits > 0 || bits < -7) return false;
        const int bytes = bits == 0 ? 7 : 8;
        if (end - begin < bytes) return false;
        for (int i = 0; i < bytes; ++i) m_accum = m_accum << 8 | *--m_p;
        m_count = bits == 0 ? 56 : 64 + bits;
        return m_count == 64 || (m_accum >> m_count) == 0;
    }
    // At least 56 bits ready, while the block has them: one refill serves
    // a match's three values, or four literals.
    void refill()
    {
        while (m_count <= 56 && m_p > m_begin) {
            m_accum = m_accum << 8 | *--m_p;
            m_count += 8;
        }
    }
    // n bits of those made ready; false when the bits ran out before the block's start.
    bool take(int n, std::uint32_t *value)
    {
        if (n > m_count) return false;
        m_count -= n;
        if (n == 0) {
            *value = 0;
            return true;
        }
        *value = std::uint32_t(m_accum >> m_count);
        m_accum = m_count == 0 ? 0 : (m_accum & (~std::uint64_t(0) >> (64 - m_count)));
        return true;
    }

private:
    const std::uint8_t *m_begin = nullptr;
    const std::uint8_t *m_p = nullptr;
    std::uint64_t m_accum = 0;
    int m_count = 0;
};

struct Entry {
    std::uint8_t bits = 0;      // state bits read (value bits included for values)
    std::uint8_t valueBits = 0; // extra bits of the value
    std::int32_t delta = 0;
    std::int32_t base = 0;      // the symbol, or the value's base
};

// The decoding table of one set of frequencies, or false when they do not
// add up to the number of states. All zero is a table that must not be used.
bool buildTable(const std::uint16_t *freq, int nsymbols, int nstates, const std::uint8_t *extraBits, const std::int32_t *bases,
                std::vector<Entry> *table, bool *empty)
{
    int sum = 0;
    for (int i = 0; i < nsymbols; ++i) sum += freq[i];
    *empty = sum == 0;
    if (sum == 0) return true;
    if (sum != nstates) return false;
    table->assign(std::size_t(nstates), Entry{});
    int state = 0;
    for (int i = 0; i < nsymbols; ++i) {
        const int f = freq[i];
        if (f == 0) continue;
        const int k = stateShift(f, nstates);
        const int j0 = ((2 * nstates) >> k) - f;
        const int vbits = extraBits ? extraBits[i] : 0;
        const int base = bases ? bases[i] : i;
        for (int j = 0; j < f; ++j) {
            Entry &e = (*table)[std::size_t(state++)];
            e.valueBits = std::uint8_t(vbits);
            e.base = base;
            if (j < j0) {
                e.bits = std::uint8_t(k + vbits);
                e.delta = ((f + j) << k) - nstates;
            } else {
                e.bits = std::uint8_t(k - 1 + vbits);
                e.delta = (j - j0) << (k - 1);
            }
        }
    }
    return true;
}

// One value from the bits made ready (at most 23 bits for a value of the
// format, 10 for a literal).
bool decodeValue(const std::vector<Entry> &table, std::uint32_t *state, BackwardBits &in, std::int32_t *value)
{
    const Entry &e = table[*state];
    std::uint32_t bits = 0;
    if (!in.take(e.bits, &bits)) return false;
    *state = std::uint32_t(e.delta) + (bits >> e.valueBits);
    *value = e.base + std::int32_t(bits & ((1u << e.valueBits) - 1));
    return true;
}

// One frequency of a "bvx2" header: a prefix code read from the low bits.
int frequencyCodeBits(std::uint32_t bits, int *value)
{
    const std::uint32_t b = bits & 31;
    if ((b & 3) == 0) return *value = 0, 2;
    if ((b & 3) == 2) return *value = 1, 2;
    if ((b & 7) == 1) return *value = 2, 3;
    if ((b & 7) == 5) return *value = 3, 3;
    if ((b & 15) == 7) return *value = int(8 + ((bits >> 4) & 15)), 8;
    if ((b & 15) == 15) return *value = int(24 + ((bits >> 4) & 1023)), 14;
    // (b & 7) == 3: five bits, 4 to 7.
    return *value = int(4 + ((b >> 3) & 3)), 5;
}

bool readV2Header(const std::uint8_t *p, std::size_t available, CodedBlock *block, std::size_t *headerSize)
{
    if (available < std::size_t(kV2FixedHeaderSize)) return false;
    block->rawBytes = load32(p + 4);
    const std::uint64_t f0 = load64(p + 8), f1 = load64(p + 16), f2 = load64(p + 24);
    const auto field = [](std::uint64_t v, int at, int width) { return std::uint32_t((v >> at) & ((std::uint64_t(1) << width) - 1)); };
    block->literals = field(f0, 0, 20);
    block->literalPayload = field(f0, 20, 20);
    block->matches = field(f0, 40, 20);
    block->literalBits = std::int32_t(field(f0, 60, 3)) - 7;
    for (int i = 0; i < 4; ++i) block->literalState[i] = field(f1, 10 * i, 10);
    block->lmdPayload = field(f1, 40, 20);
    block->lmdBits = std::int32_t(field(f1, 60, 3)) - 7;
    *headerSize = field(f2, 0, 32);
    block->lState = field(f2, 32, 10);
    block->mState = field(f2, 42, 10);
    block->dState = field(f2, 52, 10);
    return true;
}

bool readV2Frequencies(const std::uint8_t *begin, const std::uint8_t *end, CodedBlock *block)
{
    std::uint16_t *tables[4] = {block->lFreq, block->mFreq, block->dFreq, block->literalFreq};
    const int counts[4] = {kLSymbols, kMSymbols, kDSymbols, kLiteralSymbols};
    std::uint32_t accum = 0;
    int count = 0;
    const std::uint8_t *p = begin;
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < counts[t]; ++i) {
            while (count <= 24 && p < end) {
                accum |= std::uint32_t(*p++) << count;
                count += 8;
            }
            int value = 0;
            const int n = frequencyCodeBits(accum, &value);
            if (n > count) return false;
            tables[t][i] = std::uint16_t(value);
            accum >>= n;
            count -= n;
        }
    return true;
}

} // namespace

bool Decoder::append(std::size_t n, const std::uint8_t *from)
{
    if (n > m_limit - produced()) return false;
    if (n) std::memcpy(m_out.extend(n), from, n);
    return true;
}

bool Decoder::copyMatch(std::size_t distance, std::size_t length)
{
    if (length == 0) return true;
    // The output kept reaches back as far as any distance of the format, so
    // a distance past it is one before the start of the output.
    if (distance == 0 || distance > m_out.size()) return false;
    if (length > m_limit - produced()) return false;
    std::uint8_t *d = m_out.extend(length);
    const std::uint8_t *s = d - distance;
    if (distance >= length) {
        std::memcpy(d, s, length);
    } else if (distance >= 8) {
        // Overlapping: whole words of the part already written.
        std::size_t i = 0;
        for (; i + 8 <= length; i += 8) std::memcpy(d + i, s + i, 8);
        for (; i < length; ++i) d[i] = s[i];
    } else {
        for (std::size_t i = 0; i < length; ++i) d[i] = s[i];
    }
    return true;
}

// Answers 1 when a block was decoded, 0 when its input has not all arrived,
// -1 when the stream is damaged.
int Decoder::decodeOneBlock()
{
    const std::uint8_t *p = m_in.data() + m_pos;
    const std::size_t available = m_in.size() - m_pos;
    if (available < 4) return 0;
    const std::uint32_t magic = load32(p);
    if (magic == kEndMagic) {
        m_pos += 4;
        m_ended = true;
        return 1;
    }
    if (magic == kStoredMagic) {
        if (available < 8) return 0;
        const std::uint32_t n = load32(p + 4);
        if (n > m_limit - produced()) return -1;
        if (available - 8 < n) return 0;
        append(n, p + 8);
        m_pos += 8 + std::size_t(n);
        return 1;
    }
    if (magic == kLZVNMagic) {
        if (available < 12) return 0;
        const std::uint32_t raw = load32(p + 4);
        const std::uint32_t payload = load32(p + 8);
        if (raw > m_limit - produced()) return -1;
        if (available - 12 < payload) return 0;
        if (!decodeLZVN(p + 12, payload, raw)) return -1;
        m_pos += 12 + std::size_t(payload);
        return 1;
    }
    if (magic == kV1Magic || magic == kV2Magic) {
        CodedBlock block;
        std::size_t headerSize = 0;
        if (magic == kV1Magic) {
            if (available < std::size_t(kV1HeaderSize)) return 0;
            block.rawBytes = load32(p + 4);
            block.literals = load32(p + 12);
            block.matches = load32(p + 16);
            block.literalPayload = load32(p + 20);
            block.lmdPayload = load32(p + 24);
            block.literalBits = std::int32_t(load32(p + 28));
            for (int i = 0; i < 4; ++i) block.literalState[i] = load16(p + 32 + 2 * i);
            block.lmdBits = std::int32_t(load32(p + 40));
            block.lState = load16(p + 44);
            block.mState = load16(p + 46);
            block.dState = load16(p + 48);
            const std::uint8_t *f = p + 50;
            for (auto &v : block.lFreq) v = load16(f), f += 2;
            for (auto &v : block.mFreq) v = load16(f), f += 2;
            for (auto &v : block.dFreq) v = load16(f), f += 2;
            for (auto &v : block.literalFreq) v = load16(f), f += 2;
            headerSize = kV1HeaderSize;
        } else {
            if (!readV2Header(p, available, &block, &headerSize)) return 0;
            if (headerSize < std::size_t(kV2FixedHeaderSize) || headerSize > 4096) return -1;
            if (available < headerSize) return 0;
            if (!readV2Frequencies(p + kV2FixedHeaderSize, p + headerSize, &block)) return -1;
        }
        if (block.rawBytes > m_limit - produced()) return -1;
        if (block.literals > kMaxLiteralsField || block.matches > kMaxLiteralsField) return -1;
        const std::uint64_t total = std::uint64_t(headerSize) + block.literalPayload + block.lmdPayload;
        if (available < total) return 0;
        const std::uint8_t *literalPayload = p + headerSize;
        if (!decodeCoded(block, literalPayload, literalPayload + block.literalPayload, literalPayload + block.literalPayload + block.lmdPayload))
            return -1;
        m_pos += std::size_t(total);
        return 1;
    }
    return -1;
}

bool Decoder::decodeCoded(const CodedBlock &block, const std::uint8_t *literals, const std::uint8_t *lmd, const std::uint8_t *end)
{
    const std::size_t start = m_out.size();
    // Literals: four interleaved states, four literals at a time.
    std::vector<std::uint8_t> buffer((std::size_t(block.literals) + 3) & ~std::size_t(3));
    if (block.literals > 0) {
        std::vector<Entry> table;
        bool empty = false;
        if (!buildTable(block.literalFreq, kLiteralSymbols, kLiteralStates, nullptr, nullptr, &table, &empty) || empty) return false;
        std::uint32_t state[4];
        for (int i = 0; i < 4; ++i) {
            state[i] = block.literalState[i];
            if (state[i] >= std::uint32_t(kLiteralStates)) return false;
        }
        BackwardBits in;
        if (!in.init(literals, lmd, block.literalBits)) return false;
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            if ((i & 3) == 0) in.refill();
            std::int32_t symbol = 0;
            if (!decodeValue(table, &state[i & 3], in, &symbol)) return false;
            buffer[i] = std::uint8_t(symbol);
        }
    }
    std::size_t literal = 0;
    if (block.matches > 0) {
        std::vector<Entry> lTable, mTable, dTable;
        bool lEmpty = false, mEmpty = false, dEmpty = false;
        if (!buildTable(block.lFreq, kLSymbols, kLStates, kLExtraBits, kLBase, &lTable, &lEmpty) || lEmpty) return false;
        if (!buildTable(block.mFreq, kMSymbols, kMStates, kMExtraBits, kMBase, &mTable, &mEmpty) || mEmpty) return false;
        if (!buildTable(block.dFreq, kDSymbols, kDStates, kDExtraBits, kDBase, &dTable, &dEmpty) || dEmpty) return false;
        std::uint32_t l = block.lState, m = block.mState, d = block.dState;
        if (l >= std::uint32_t(kLStates) || m >= std::uint32_t(kMStates) || d >= std::uint32_t(kDStates)) return false;
        BackwardBits in;
        if (!in.init(lmd, end, block.lmdBits)) return false;
        std::int32_t distance = 0;
        for (std::uint32_t i = 0; i < block.matches; ++i) {
            std::int32_t L = 0, M = 0, D = 0;
            in.refill();
            if (!decodeValue(lTable, &l, in, &L) || !decodeValue(mTable, &m, in, &M) || !decodeValue(dTable, &d, in, &D)) return false;
            if (D != 0) distance = D;
            if (std::size_t(L) > buffer.size() - literal) return false;
            if (!append(std::size_t(L), buffer.data() + literal)) return false;
            literal += std::size_t(L);
            if (!copyMatch(std::size_t(distance), std::size_t(M))) return false;
        }
    }
    return m_out.size() - start == block.rawBytes;
}

bool Decoder::decodeLZVN(const std::uint8_t *p, std::size_t size, std::uint32_t rawBytes)
{
    const std::size_t start = m_out.size();
    const std::uint8_t *end = p + size;
    std::size_t distance = 0;
    while (p < end) {
        const std::uint8_t op = *p;
        std::size_t L = 0, M = 0, opLength = 1;
        bool newDistance = false;
        std::size_t D = 0;
        if (op == 0x06) {
            // The end: the opcode and seven bytes of padding.
            if (end - p < 8) return false;
            break;
        }
        if (op == 0x0e || op == 0x16) {
            ++p;
            continue;
        }
        if (op >= 0xf0) {
            if (op == 0xf0) {
                if (end - p < 2) return false;
                M = std::size_t(p[1]) + 16;
                opLength = 2;
            } else {
                M = op & 15;
            }
        } else if (op >= 0xe0) {
            if (op == 0xe0) {
                if (end - p < 2) return false;
                L = std::size_t(p[1]) + 16;
                opLength = 2;
            } else {
                L = op & 15;
            }
        } else if (op >= 0xa0 && op < 0xc0) {
            if (end - p < 3) return false;
            const std::uint32_t w = std::uint32_t(p[1]) | std::uint32_t(p[2]) << 8;
            L = (op >> 3) & 3;
            M = (((op & 7) << 2) | (w & 3)) + 3;
            D = w >> 2;
            newDistance = true;
            opLength = 3;
        } else if ((op >= 0x70 && op < 0x80) || (op < 0x40 && (op & 7) == 6)) {
            return false; // undefined opcodes
        } else {
            L = op >> 6;
            M = ((op >> 3) & 7) + 3;
            if ((op & 7) == 7) {
                if (end - p < 3) return false;
                D = std::size_t(p[1]) | std::size_t(p[2]) << 8;
                newDistance = true;
                opLength = 3;
            } else if ((op & 7) == 6) {
                opLength = 1; // the previous distance
            } else {
                if (end - p < 2) return false;
                D = std::size_t(op & 7) << 8 | p[1];
                newDistance = true;
                opLength = 2;
            }
        }
        p += opLength;
        if (std::size_t(end - p) < L) return false;
        if (!append(L, p)) return false;
        p += L;
        if (newDistance) distance = D;
        if (!copyMatch(distance, M)) return false;
    }
    if (p >= end) return false; // no end opcode
    return m_out.size() - start == rawBytes;
}

// The farthest back a match can reach: a coded block's largest distance
// (an LZVN distance has 16 bits).
constexpr std::size_t kWindow = std::size_t(kMaxD);

void Decoder::give(KesCompressionStream *stream)
{
    const std::size_t n = std::min(m_out.size() - m_given, stream->dst_size);
    if (!n) return;
    std::memcpy(stream->dst_ptr, m_out.data() + m_given, n);
    stream->dst_ptr += n;
    stream->dst_size -= n;
    m_given += n;
}

void Decoder::forgetGivenOutput()
{
    // Only once a good deal can go, so that moving the window stays a small
    // share of the work.
    if (m_given < 4 * kWindow) return;
    const std::size_t n = m_given - kWindow;
    m_out.dropFront(n);
    m_forgotten += n;
    m_given -= n;
}

KesCompressionStatus Decoder::process(KesCompressionStream *stream, bool finalize)
{
    if (m_failed) return KesCompressionStatus::Error;
    if (stream->src_size) {
        if (!m_ended) m_in.insert(m_in.end(), stream->src_ptr, stream->src_ptr + stream->src_size);
        stream->src_ptr += stream->src_size;
        stream->src_size = 0;
    }
    m_limit = stream->outputLimit;
    for (;;) {
        give(stream);
        if (m_given < m_out.size()) return KesCompressionStatus::Ok; // the destination is full
        if (m_ended) return KesCompressionStatus::End;
        if (!stream->dst_size) return KesCompressionStatus::Ok;
        // Everything decoded was given: the next block.
        forgetGivenOutput();
        const int result = decodeOneBlock();
        if (result < 0) {
            m_failed = true;
            return KesCompressionStatus::Error;
        }
        if (m_pos > (1u << 20) && m_pos * 2 > m_in.size()) {
            m_in.erase(m_in.begin(), m_in.begin() + std::ptrdiff_t(m_pos));
            m_pos = 0;
        }
        if (result == 0) {
            if (!finalize) return KesCompressionStatus::Ok; // more input is wanted
            // The input ended inside a block or before the end block.
            m_failed = true;
            return KesCompressionStatus::Error;
        }
    }
}

} // namespace kes::lzfse
