#pragma once
// What the LZFSE decoder and encoder share: the block magics, the value
// tables of lengths and distances, the numbers of states of the entropy
// tables and the bit order of the coded streams. Internal to the area.

#include <cstdint>

namespace kes::lzfse {

// Block magics, little-endian in the stream.
inline constexpr std::uint32_t kEndMagic = 0x2d787662;    // "bvx-"
inline constexpr std::uint32_t kStoredMagic = 0x24787662; // "bvx$"
inline constexpr std::uint32_t kV1Magic = 0x31787662;     // "bvx1"
inline constexpr std::uint32_t kV2Magic = 0x32787662;     // "bvx2"
inline constexpr std::uint32_t kLZVNMagic = 0x6e787662;   // "bvxn"

inline constexpr int kLiteralStates = 1024;
inline constexpr int kLStates = 64;
inline constexpr int kMStates = 64;
inline constexpr int kDStates = 256;
inline constexpr int kLiteralSymbols = 256;
inline constexpr int kLSymbols = 20;
inline constexpr int kMSymbols = 20;
inline constexpr int kDSymbols = 64;

// The size of a "bvx1" header: seven counts, the literal bits and four
// states, the match bits and three states, then the four frequency tables
// as 16-bit values, padded to a multiple of four bytes.
inline constexpr int kV1HeaderSize = 772;
inline constexpr int kV2FixedHeaderSize = 32;

// What one coded block may hold: both writers of the format keep to these,
// and the decoder refuses more (the literal buffer is sized by them).
inline constexpr std::uint32_t kMatchesPerBlock = 10000;
inline constexpr std::uint32_t kLiteralsPerBlock = 4 * kMatchesPerBlock;
inline constexpr std::uint32_t kMaxLiteralsField = 1u << 20;

inline constexpr std::uint8_t kLExtraBits[kLSymbols] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 5, 8};
inline constexpr std::int32_t kLBase[kLSymbols] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 28, 60};
inline constexpr std::uint8_t kMExtraBits[kMSymbols] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 5, 8, 11};
inline constexpr std::int32_t kMBase[kMSymbols] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 24, 56, 312};
inline constexpr std::uint8_t kDExtraBits[kDSymbols] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5,
                                                        5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9, 10, 10,
                                                        10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15, 15};
inline constexpr std::int32_t kDBase[kDSymbols] = {
    0,     1,     2,     3,     4,     6,     8,     10,    12,    16,     20,     24,     28,     36,     44,     52,
    60,    76,    92,    108,   124,   156,   188,   220,   252,   316,    380,    444,    508,    636,    764,    892,
    1020,  1276,  1532,  1788,  2044,  2556,  3068,  3580,  4092,  5116,   6140,   7164,   8188,   10236,  12284,  14332,
    16380, 20476, 24572, 28668, 32764, 40956, 49148, 57340, 65532, 81916, 98300, 114684, 131068, 163836, 196604, 229372};
inline constexpr std::int32_t kMaxL = 315;
inline constexpr std::int32_t kMaxM = 2359;
inline constexpr std::int32_t kMaxD = 262139;

// A table's state k and its bit count: a symbol of frequency f owns f
// consecutive states; a state of it reads k or k - 1 bits, where k makes
// nstates <= f << k < 2 * nstates.
inline int stateShift(int frequency, int nstates)
{
    int k = 0;
    while ((frequency << k) < nstates) ++k;
    return k;
}

} // namespace kes::lzfse
