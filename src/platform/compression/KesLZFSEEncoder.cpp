// The LZFSE encoder: a greedy match finder over the whole input, whose
// literals and matches are written as stored, LZVN or entropy-coded blocks.
// It keeps to the limits of one coded block that every decoder of the
// format sizes its buffers by.

#include "platform/compression/KesLZFSEFormat.h"
#include "platform/compression/KesLZFSEInternal.h"

#include <algorithm>
#include <cstring>

namespace kes::lzfse {
namespace {

// Emits the low byte first whatever the host's byte order, so kEndMagic, 0x2d787662, comes out as
// 62 76 78 2d, which reads "bvx-".
void put32(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void put64(std::vector<std::uint8_t> &out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
// The copy allows p to have any alignment. The value serves only for hashing and equality tests,
// so the host's byte order does not matter, but four bytes must be readable at p.
std::uint32_t read32(const std::uint8_t *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// An offset into the input with L literals, then M bytes copied from D bytes back. L is zero where
// two matches touch, and M and D are zero together.
struct Sequence {
    std::size_t literalStart;
    std::size_t L;
    std::size_t M;
    std::size_t D;
};

// Greedy matches of at least four bytes within the window, each at most
// maxMatch long; the literals before each, the last sequence without a match.
std::vector<Sequence> findMatches(const std::uint8_t *data, std::size_t begin, std::size_t end, std::size_t window, std::size_t maxMatch)
{
    std::vector<Sequence> sequences;
    // Holds the latest position seen for each 16-bit hash, plus one, so that zero can mean an
    // empty slot.
    std::vector<std::uint32_t> table(std::size_t(1) << 16, 0);
    std::size_t i = begin, literal = begin;
    while (i + 4 <= end) {
        const std::uint32_t word = read32(data + i);
        const std::uint32_t h = (word * 2654435761u) >> 16;
        const std::size_t candidate = table[h];
        table[h] = std::uint32_t(i + 1);
        // Different words can share a hash, so the four bytes themselves are compared before the
        // candidate counts as a match.
        if (candidate && candidate - 1 >= begin && i - (candidate - 1) <= window && read32(data + candidate - 1) == word) {
            const std::size_t from = candidate - 1;
            // The source may run into the bytes being matched. In "aaaaaaaa" the second byte
            // matches the first and grows to length 7 at distance 1, so a decoder has to copy such
            // a match in ascending order.
            std::size_t length = 4;
            while (i + length < end && length < maxMatch && data[from + length] == data[i + length]) ++length;
            sequences.push_back({literal, i - literal, length, i - from});
            // Positions inside the match are not entered in the table, so no later match is found
            // through them.
            i += length;
            literal = i;
        } else {
            ++i;
        }
    }
    if (end > literal) sequences.push_back({literal, end - literal, 0, 0});
    return sequences;
}

// ---- stored and LZVN blocks

void writeStored(std::vector<std::uint8_t> &out, const std::uint8_t *data, std::size_t size)
{
    for (std::size_t at = 0; at < size;) {
        // Pieces of at most 1 MiB, each with its own header. Empty input writes no block at all.
        const std::size_t n = std::min<std::size_t>(size - at, std::size_t(1) << 20);
        put32(out, kStoredMagic);
        put32(out, std::uint32_t(n));
        out.insert(out.end(), data + at, data + at + n);
        at += n;
    }
}

void writeLZVN(std::vector<std::uint8_t> &out, const std::uint8_t *data, std::size_t size)
{
    for (std::size_t at = 0; at < size;) {
        const std::size_t n = std::min<std::size_t>(size - at, std::size_t(1) << 20);
        // Built apart from the output because the payload's size stands in the header before it.
        std::vector<std::uint8_t> payload;
        // Each block is searched on its own, so its matches never reach back before its first
        // byte. 65535 is the largest distance that two bytes can hold.
        for (const Sequence &s : findMatches(data, at, at + n, 65535, std::size_t(1) << 20)) {
            for (std::size_t left = s.L, from = s.literalStart; left > 0;) {
                // One opcode covers at most 271 literals: up to 15 fit in its low nibble, longer
                // runs put the length less 16 in a second byte. 300 literals become e0 ff with 271
                // bytes, then e0 0d with the other 29.
                const std::size_t chunk = std::min<std::size_t>(left, 271);
                if (chunk >= 16) {
                    payload.push_back(0xe0);
                    payload.push_back(std::uint8_t(chunk - 16));
                } else {
                    payload.push_back(std::uint8_t(0xe0 | chunk));
                }
                payload.insert(payload.end(), data + from, data + from + chunk);
                from += chunk;
                left -= chunk;
            }
            if (s.M == 0) continue;
            // The opcode with the distance carries 3 to 10 bytes of the match, and the rest
            // follows in opcodes that reuse that distance. A length of 300 gives 3f and two
            // distance bytes for 10, f0 ff for 271 and f0 03 for 19. Matches have at least four
            // bytes, so first - 3 cannot go negative.
            const std::size_t first = std::min<std::size_t>(s.M, 10);
            payload.push_back(std::uint8_t(((first - 3) << 3) | 7));
            payload.push_back(std::uint8_t(s.D));
            payload.push_back(std::uint8_t(s.D >> 8));
            for (std::size_t left = s.M - first; left > 0;) {
                const std::size_t chunk = std::min<std::size_t>(left, 271);
                if (chunk >= 16) {
                    payload.push_back(0xf0);
                    payload.push_back(std::uint8_t(chunk - 16));
                } else {
                    payload.push_back(std::uint8_t(0xf0 | chunk));
                }
                left -= chunk;
            }
        }
        // The end-of-stream opcode takes eight bytes, the last seven zero.
        payload.push_back(0x06);
        payload.insert(payload.end(), 7, 0);
        put32(out, kLZVNMagic);
        put32(out, std::uint32_t(n));
        put32(out, std::uint32_t(payload.size()));
        out.insert(out.end(), payload.begin(), payload.end());
        at += n;
    }
}

// ---- entropy-coded blocks

// Counts scaled to frequencies that add up to the number of states, every
// symbol met keeping at least one state.
void normalize(const std::vector<std::uint32_t> &counts, int nstates, std::uint16_t *freq)
{
    std::uint64_t total = 0;
    for (auto c : counts) total += c;
    const std::size_t n = counts.size();
    for (std::size_t i = 0; i < n; ++i) freq[i] = 0;
    if (total == 0) return;
    int sum = 0;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (counts[i] == 0) continue;
        freq[i] = std::uint16_t(std::max<std::uint64_t>(1, std::uint64_t(counts[i]) * std::uint64_t(nstates) / total));
        sum += freq[i];
        if (counts[i] > counts[largest]) largest = i;
    }
    if (sum < nstates) freq[largest] = std::uint16_t(freq[largest] + (nstates - sum));
    while (sum > nstates) {
        // Take from the largest frequencies first, never below one.
        std::size_t at = 0;
        for (std::size_t i = 1; i < n; ++i)
            if (freq[i] > freq[at]) at = i;
        const int take = std::min<int>(sum - nstates, freq[at] - 1);
        freq[at] = std::uint16_t(freq[at] - take);
        sum -= take;
    }
}

// Packs values into bytes from the low bit up. Fewer than eight bits wait between calls, and a
// value must have no bits above its n, or they would mix with the next one. finish() has to come
// before bytes() is used, as it writes the last partial byte.
class ForwardBits {
public:
    ForwardBits() { m_bytes.assign(8, 0); } // room for the decoder's first read
    void push(std::uint32_t value, int n)
    {
        m_accum |= std::uint64_t(value) << m_count;
        m_count += n;
        while (m_count >= 8) {
            m_bytes.push_back(std::uint8_t(m_accum));
            m_accum >>= 8;
            m_count -= 8;
        }
    }
    // The bytes and the bit count of the last byte's unused high bits, negated.
    int finish()
    {
        if (m_count == 0) return 0;
        m_bytes.push_back(std::uint8_t(m_accum));
        const int unused = 8 - m_count;
        m_count = 0;
        m_accum = 0;
        return -unused;
    }
    const std::vector<std::uint8_t> &bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_accum = 0;
    int m_count = 0;
};

// Gives each symbol a run of consecutive states in symbol order, as long as its frequency. The
// decoder's table must use the same order.
struct EncoderTable {
    std::vector<int> freq, offset;
    int nstates = 0;
    EncoderTable(const std::uint16_t *f, int nsymbols, int states) : freq(f, f + nsymbols), offset(std::size_t(nsymbols), 0), nstates(states)
    {
        int at = 0;
        for (int i = 0; i < nsymbols; ++i) {
            offset[std::size_t(i)] = at;
            at += f[i];
        }
    }
    // The inverse of one decoding step: the bits that lead from the state
    // the symbol's entry stands for to the given state, pushed below the
    // value bits, and the entry's own state becomes the current one.
    void encode(std::uint32_t *state, int symbol, ForwardBits &out, std::uint32_t valueBits = 0, int valueCount = 0) const
    {
        const int f = freq[std::size_t(symbol)];
        const int k = stateShift(f, nstates);
        const int s = int(*state);
        // States below s0 are reached with k - 1 bits, the others with k. With 64 states and f =
        // 5, k is 4 and s0 is 16: state 10 gives entry 4 and the 3-bit value 2, state 40 gives
        // entry 1 and the 4-bit value 8. When f equals nstates, k and s0 are zero, so the first
        // branch is not taken and no bits are written.
        const int s0 = (f << k) - nstates;
        int j, bits, n;
        if (s < s0) {
            n = k - 1;
            j = ((2 * nstates) >> k) - f + (s >> n);
            bits = s & ((1 << n) - 1);
        } else {
            n = k;
            j = ((s + nstates) >> k) - f;
            bits = (s + nstates) & ((1 << k) - 1);
        }
        // The stream is read from its end, so what is pushed last is read first: the state bits,
        // then the value bits.
        if (valueCount) out.push(valueBits, valueCount);
        out.push(std::uint32_t(bits), n);
        *state = std::uint32_t(offset[std::size_t(symbol)] + j);
    }
};

// Finds the last base not above the value; the caller stores the difference in extra bits. A
// literal length of 25 gives symbol 17 with base 20 and the remainder 5 in three bits. The last
// symbol takes everything larger, so callers keep values within kMaxL, kMaxM and kMaxD.
int symbolOf(std::int32_t value, const std::int32_t *bases, int nsymbols)
{
    int symbol = 0;
    while (symbol + 1 < nsymbols && bases[symbol + 1] <= value) ++symbol;
    return symbol;
}

struct LMD {
    std::int32_t L, M, D;
};

// Counts symbols, scales the counts, then codes both streams backwards before writing the header,
// which needs their sizes and final states. The caller keeps to the block limits, since the counts
// and sizes share packed fields.
void writeCodedBlock(std::vector<std::uint8_t> &out, const std::vector<std::uint8_t> &literalsIn, const std::vector<LMD> &lmds, std::uint32_t rawBytes)
{
    // Four states take turns on the literals, so their number must be a multiple of four.
    // Repeating the last byte adds no new symbol, and no L counts the padding.
    std::vector<std::uint8_t> literals = literalsIn;
    while (literals.size() % 4) literals.push_back(literals.back());

    std::vector<std::uint32_t> literalCounts(kLiteralSymbols, 0), lCounts(kLSymbols, 0), mCounts(kMSymbols, 0), dCounts(kDSymbols, 0);
    for (auto c : literals) ++literalCounts[c];
    for (const LMD &v : lmds) {
        ++lCounts[std::size_t(symbolOf(v.L, kLBase, kLSymbols))];
        ++mCounts[std::size_t(symbolOf(v.M, kMBase, kMSymbols))];
        ++dCounts[std::size_t(symbolOf(v.D, kDBase, kDSymbols))];
    }
    std::uint16_t literalFreq[kLiteralSymbols], lFreq[kLSymbols], mFreq[kMSymbols], dFreq[kDSymbols];
    normalize(literalCounts, kLiteralStates, literalFreq);
    normalize(lCounts, kLStates, lFreq);
    normalize(mCounts, kMStates, mFreq);
    normalize(dCounts, kDStates, dFreq);

    ForwardBits literalBits;
    std::uint32_t literalState[4] = {0, 0, 0, 0};
    if (!literals.empty()) {
        const EncoderTable table(literalFreq, kLiteralSymbols, kLiteralStates);
        // Entropy coding runs in reverse: the last literal goes in first, so that decoding yields
        // the first one first. The states start at zero here, which is where a decoder finishes.
        for (std::size_t i = literals.size(); i >= 4; i -= 4)
            for (int q = 3; q >= 0; --q) table.encode(&literalState[q], literals[i - 4 + std::size_t(q)], literalBits);
    }
    const int literalPad = literalBits.finish();

    ForwardBits lmdBits;
    std::uint32_t l = 0, m = 0, d = 0;
    if (!lmds.empty()) {
        const EncoderTable lTable(lFreq, kLSymbols, kLStates), mTable(mFreq, kMSymbols, kMStates), dTable(dFreq, kDSymbols, kDStates);
        for (std::size_t i = lmds.size(); i-- > 0;) {
            const LMD &v = lmds[i];
            const int ds = symbolOf(v.D, kDBase, kDSymbols), ms = symbolOf(v.M, kMBase, kMSymbols), ls = symbolOf(v.L, kLBase, kLSymbols);
            // D, M, L is the reverse of the order in which a decoder reads them back.
            dTable.encode(&d, ds, lmdBits, std::uint32_t(v.D - kDBase[ds]), kDExtraBits[ds]);
            mTable.encode(&m, ms, lmdBits, std::uint32_t(v.M - kMBase[ms]), kMExtraBits[ms]);
            lTable.encode(&l, ls, lmdBits, std::uint32_t(v.L - kLBase[ls]), kLExtraBits[ls]);
        }
    }
    const int lmdPad = lmdBits.finish();

    // The frequency tables, each value in its prefix code, low bits first.
    std::vector<std::uint8_t> tables;
    std::uint64_t accum = 0;
    int count = 0;
    // The low bits tell the code's length. A frequency of 6 becomes 19 in five bits, 10 becomes 39
    // in eight. The longest form has ten bits for v - 24, enough for 1000, the most that 1024
    // states can need.
    const auto pushCode = [&](int v) {
        std::uint32_t code;
        int n;
        if (v == 0) code = 0, n = 2;
        else if (v == 1) code = 2, n = 2;
        else if (v == 2) code = 1, n = 3;
        else if (v == 3) code = 5, n = 3;
        else if (v < 8) code = std::uint32_t(3 | (v - 4) << 3), n = 5;
        else if (v < 24) code = std::uint32_t(7 | (v - 8) << 4), n = 8;
        else code = std::uint32_t(15 | (v - 24) << 4), n = 14;
        accum |= std::uint64_t(code) << count;
        count += n;
        while (count >= 8) {
            tables.push_back(std::uint8_t(accum));
            accum >>= 8;
            count -= 8;
        }
    };
    for (auto v : lFreq) pushCode(v);
    for (auto v : mFreq) pushCode(v);
    for (auto v : dFreq) pushCode(v);
    for (auto v : literalFreq) pushCode(v);
    if (count) tables.push_back(std::uint8_t(accum));

    const std::uint64_t literalPayload = literalBits.bytes().size(), lmdPayload = lmdBits.bytes().size();
    // Both paddings lie between -7 and 0, so adding 7 makes them fit three bits. The sizes and
    // counts take 20 bits each.
    const std::uint64_t f0 = std::uint64_t(literals.size()) | literalPayload << 20 | std::uint64_t(lmds.size()) << 40 | std::uint64_t(literalPad + 7) << 60;
    std::uint64_t f1 = lmdPayload << 40 | std::uint64_t(lmdPad + 7) << 60;
    // States are below 1024, so each fits its ten bits.
    for (int q = 0; q < 4; ++q) f1 |= std::uint64_t(literalState[q]) << (10 * q);
    const std::uint64_t headerSize = std::uint64_t(kV2FixedHeaderSize) + tables.size();
    const std::uint64_t f2 = headerSize | std::uint64_t(l) << 32 | std::uint64_t(m) << 42 | std::uint64_t(d) << 52;
    put32(out, kV2Magic);
    put32(out, rawBytes);
    put64(out, f0);
    put64(out, f1);
    put64(out, f2);
    out.insert(out.end(), tables.begin(), tables.end());
    out.insert(out.end(), literalBits.bytes().begin(), literalBits.bytes().end());
    out.insert(out.end(), lmdBits.bytes().begin(), lmdBits.bytes().end());
}

// Matches are searched over the whole input once, so one may reach back into earlier blocks. The
// search also caps them at kMaxM, so no match needs splitting, only literal runs do.
void writeCoded(std::vector<std::uint8_t> &out, const std::uint8_t *data, std::size_t size)
{
    std::vector<std::uint8_t> literals;
    std::vector<LMD> lmds;
    std::uint64_t raw = 0;
    const auto flush = [&] {
        // Without triples there is nothing to write, so empty input yields no coded block.
        if (lmds.empty()) return;
        writeCodedBlock(out, literals, lmds, std::uint32_t(raw));
        literals.clear();
        lmds.clear();
        raw = 0;
    };
    for (const Sequence &s : findMatches(data, 0, size, std::size_t(kMaxD), std::size_t(kMaxM))) {
        std::size_t from = s.literalStart, left = s.L;
        for (;;) {
            if (lmds.size() >= kMatchesPerBlock || literals.size() + 4 > kLiteralsPerBlock) flush();
            // Literals stay at or below 39996, so the subtraction cannot wrap and the padding to a
            // multiple of four stays within the limit.
            const std::size_t room = kLiteralsPerBlock - 4 - literals.size();
            const std::size_t chunk = std::min({left, std::size_t(kMaxL), room});
            literals.insert(literals.end(), data + from, data + from + chunk);
            from += chunk;
            left -= chunk;
            if (left == 0) {
                lmds.push_back({std::int32_t(chunk), std::int32_t(s.M), std::int32_t(s.D)});
                raw += chunk + s.M;
                break;
            }
            // A piece of a longer run carries no match; the last piece takes it. With room in the
            // block, 700 literals become 315, 315 and 70.
            lmds.push_back({std::int32_t(chunk), 0, 0});
            raw += chunk;
        }
    }
    flush();
}

} // namespace

// The end magic follows whatever the kind, so empty input gives just those four bytes.
std::vector<std::uint8_t> encode(const std::uint8_t *data, std::size_t size, KesLZFSEBlockKind kind)
{
    std::vector<std::uint8_t> out;
    switch (kind) {
    case KesLZFSEBlockKind::Stored: writeStored(out, data, size); break;
    case KesLZFSEBlockKind::LZVN: writeLZVN(out, data, size); break;
    case KesLZFSEBlockKind::FSE: writeCoded(out, data, size); break;
    }
    put32(out, kEndMagic);
    return out;
}

// Input is only collected until finalize is set, then encoded in one go. Later calls hand out the
// rest as the caller provides space, returning Ok while bytes remain and End once all are given.
KesCompressionStatus Encoder::process(KesCompressionStream *stream, bool finalize)
{
    if (stream->src_size) {
        m_in.insert(m_in.end(), stream->src_ptr, stream->src_ptr + stream->src_size);
        stream->src_ptr += stream->src_size;
        stream->src_size = 0;
    }
    if (!finalize && !m_encoded) return KesCompressionStatus::Ok;
    if (!m_encoded) {
        m_out = encode(m_in.data(), m_in.size(), m_kind);
        m_in.clear();
        m_encoded = true;
    }
    const std::size_t n = std::min(m_out.size() - m_given, stream->dst_size);
    if (n) {
        std::memcpy(stream->dst_ptr, m_out.data() + m_given, n);
        stream->dst_ptr += n;
        stream->dst_size -= n;
        m_given += n;
    }
    return m_given < m_out.size() ? KesCompressionStatus::Ok : KesCompressionStatus::End;
}

} // namespace kes::lzfse
