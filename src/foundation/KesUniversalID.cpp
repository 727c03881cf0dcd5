#include "foundation/KesUniversalID.h"

#include "foundation/KesCodingRegistry.h"
#include "foundation/KesHash.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QRandomGenerator>
#include <array>
#include <cstring>
#include <mutex>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Bytes 16 at a time; the sextet of an alphabet byte and whether each is one.
// Bytes from 0x80 compare below every range as signed bytes, so they are off
// the alphabet with the rest.
struct KesSextetLanes {
    __m128i values;
    __m128i letters;
};

inline KesSextetLanes sextetLanes(__m128i bytes)
{
    const auto within = [bytes](char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(high + 1)), bytes));
    };
    const __m128i upper = within('A', 'Z');
    const __m128i lower = within('a', 'z');
    const __m128i digit = within('0', '9');
    const __m128i plus = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+'));
    const __m128i slash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'));
    const __m128i letters = _mm_or_si128(_mm_or_si128(_mm_or_si128(upper, lower), _mm_or_si128(digit, plus)), slash);
    const __m128i shift = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(upper, _mm_set1_epi8(-'A')), _mm_and_si128(lower, _mm_set1_epi8(static_cast<char>(26 - 'a')))),
        _mm_or_si128(_mm_or_si128(_mm_and_si128(digit, _mm_set1_epi8(52 - '0')), _mm_and_si128(plus, _mm_set1_epi8(62 - '+'))),
                     _mm_and_si128(slash, _mm_set1_epi8(63 - '/'))));
    // Off the alphabet (the padding, the zeros past the text) reads as 0.
    return {_mm_and_si128(_mm_add_epi8(bytes, shift), letters), letters};
}

// Four sextets to one 24-bit group in each 32-bit lane, the first sextet highest.
inline __m128i groupLanes(__m128i sextets)
{
    const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(sextets, _mm_set1_epi16(0x00FF)), 6), _mm_srli_epi16(sextets, 8));
    return _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
}

// Exactly 24 characters: 21 of the alphabet, a 22nd that carries only the
// last two bits (its four spare bits zero), then "==". Qt's base64 reader
// ignores the spare bits, so without this check "…AB==" and "…AA==" would
// both read as the same 16 bytes. The bytes are read in place: identifiers
// are read once per reference when a document opens, and Qt's reader needs
// two arrays for each. Nothing for any other text, or for all-zero bytes.
// The 22 characters are classified and turned into sextets 16 at a time,
// with one test for all of them. UTF-16 units past 0xFF narrow to 0xFF or
// 0, both off the alphabet, so a QString reads as its Latin-1 bytes would.
template <class Unit>
std::optional<KesID> idFromUnits(const Unit *units, std::size_t size)
{
    if (size != 24 || units[22] != '=' || units[23] != '=') return std::nullopt;
    __m128i head;
    __m128i tail;
    if constexpr (sizeof(Unit) == 1) {
        head = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
        tail = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(units + 16));
    } else {
        static_assert(sizeof(Unit) == 2);
        head = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(units)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + 8)));
        tail = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(units + 16)), _mm_setzero_si128());
    }
    const KesSextetLanes first = sextetLanes(head);
    const KesSextetLanes second = sextetLanes(tail);
    // All of the first 16 and the 6 after them in the alphabet.
    if (_mm_movemask_epi8(first.letters) != 0xFFFF || (_mm_movemask_epi8(second.letters) & 0x3F) != 0x3F) return std::nullopt;
    alignas(16) std::uint32_t groups[8];
    _mm_store_si128(reinterpret_cast<__m128i *>(groups), groupLanes(first.values));
    _mm_store_si128(reinterpret_cast<__m128i *>(groups + 4), groupLanes(second.values));
    // The sixth group is the 21st and 22nd sextets and two zeros: its first
    // byte is the last of the identifier, its second the 22nd's spare bits.
    if (groups[5] & 0xFF00u) return std::nullopt;
    // The 16 bytes, first byte highest, as two words; SSE2 means x86, so
    // little-endian stores put them back in order after a swap.
    const std::uint64_t high = (std::uint64_t(groups[0]) << 40) | (std::uint64_t(groups[1]) << 16) | (groups[2] >> 8);
    const std::uint64_t low =
        (std::uint64_t(groups[2] & 0xFFu) << 56) | (std::uint64_t(groups[3]) << 32) | (std::uint64_t(groups[4]) << 8) | (groups[5] >> 16);
    if ((high | low) == 0) return std::nullopt;
    const std::uint64_t words[2] = {__builtin_bswap64(high), __builtin_bswap64(low)};
    KesID id;
    std::memcpy(id.bytes.data(), words, KES_ID_BYTE_COUNT);
    return id;
}
#else
// The value of each base64 letter, -1 for any other character.
constexpr std::array<std::int8_t, 128> kSextets = [] {
    std::array<std::int8_t, 128> sextets{};
    sextets.fill(-1);
    const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) sextets[static_cast<std::size_t>(alphabet[i])] = static_cast<std::int8_t>(i);
    return sextets;
}();

// The same reading a character at a time.
template <class Unit>
std::optional<KesID> idFromUnits(const Unit *units, std::size_t size)
{
    if (size != 24 || units[22] != '=' || units[23] != '=') return std::nullopt;
    // Every character is looked up before any is tested: a character off
    // the alphabet reads as 0xFF, whose high bit survives the OR of all.
    std::uint32_t sextets[22];
    std::uint32_t any = 0;
    for (std::size_t i = 0; i < 22; ++i) {
        const auto unit = static_cast<std::uint32_t>(units[i]);
        sextets[i] = unit < kSextets.size() ? static_cast<std::uint8_t>(kSextets[unit]) : 0xFFu;
        any |= sextets[i];
    }
    // The 22nd carries two bits: "A", "Q", "g" or "w".
    if ((any & 0x80) || (sextets[21] & 0xF)) return std::nullopt;
    KesID id;
    for (std::size_t group = 0; group < 5; ++group) {
        const std::uint32_t *s = sextets + 4 * group;
        const std::uint32_t bits = (s[0] << 18) | (s[1] << 12) | (s[2] << 6) | s[3];
        id.bytes[3 * group] = static_cast<std::uint8_t>(bits >> 16);
        id.bytes[3 * group + 1] = static_cast<std::uint8_t>(bits >> 8);
        id.bytes[3 * group + 2] = static_cast<std::uint8_t>(bits);
    }
    id.bytes[15] = static_cast<std::uint8_t>((sextets[20] << 2) | (sextets[21] >> 4));
    if (KesIDIsZero(id)) return std::nullopt;
    return id;
}
#endif

KesID idFromData(const QByteArray &data)
{
    KesID id;
    std::memcpy(id.bytes.data(), data.constData(), KES_ID_BYTE_COUNT);
    return id;
}

} // namespace

KesID KesIDRandom()
{
    // A version-4 UUID: 122 random bits, never all zero. The bits come from a
    // generator of each thread's own, seeded once from the system's entropy:
    // QUuid asks the system source for every identifier, which on some
    // machines is a trapped CPU instruction of microseconds, and opening a
    // document makes one for each path, geometry and visual of every layer.
    thread_local QRandomGenerator generator = QRandomGenerator::securelySeeded();
    quint32 words[KES_ID_BYTE_COUNT / sizeof(quint32)];
    generator.fillRange(words);
    KesID id;
    std::memcpy(id.bytes.data(), words, KES_ID_BYTE_COUNT);
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
    return id;
}

bool KesIDIsEqual(const KesID &a, const KesID &b)
{
    for (std::size_t i = 0; i < KES_ID_BYTE_COUNT; ++i)
        if (a.bytes[i] != b.bytes[i]) return false;
    return true;
}

std::uint64_t KesIDHash(const KesID &id)
{
    KesHashValue seed = 0;
    for (std::uint8_t b : id.bytes) KesHashAggregate(&seed, KesHashForInteger(b));
    return seed;
}

bool KesIDIsZero(const KesID &id)
{
    for (std::uint8_t b : id.bytes)
        if (b != 0) return false;
    return true;
}

QString KesIDGetStringRepresentation(const KesID &id) { return QString::fromLatin1(KesIDGetData(id).toBase64()); }

QByteArray KesIDGetData(const KesID &id) { return QByteArray(reinterpret_cast<const char *>(id.bytes.data()), KES_ID_BYTE_COUNT); }

KesID KesIDFromNSString(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    KES_ASSERT_TEXT(static_cast<bool>(decoded), "data != nil");
    return KesIDFromNSData(decoded.decoded);
}

KesID KesIDFromNSData(const QByteArray &data)
{
    KES_ASSERT_TEXT(data.size() == KES_ID_BYTE_COUNT, "data.length == KES_ID_BYTE_COUNT");
    return idFromData(data);
}

KesID KesIDFromBytes(const void *bytes, std::size_t length)
{
    KES_ASSERT(length == KES_ID_BYTE_COUNT);
    KES_ASSERT(bytes != nullptr);
    KesID id;
    std::memcpy(id.bytes.data(), bytes, KES_ID_BYTE_COUNT);
    return id;
}

bool KesIDIsStringRepresentation(const QString &text) { return KesIDFromStringRepresentation(text).has_value(); }

std::optional<KesID> KesIDFromStringRepresentation(const QString &text, KesError *error)
{
    if (const std::optional<KesID> id = idFromUnits(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())))
        return id;
    KesSetError(error, KesCodingErrorDomain, KesCodingError_Malformed, KesFormat("Invalid identifier text: %@", text));
    return std::nullopt;
}

std::optional<KesID> KesIDFromUTF8StringRepresentation(std::string_view text)
{
    return idFromUnits(reinterpret_cast<const unsigned char *>(text.data()), text.size());
}

KesUniversalID::KesUniversalID(const KesID &newID) : m_id(newID)
{
    KES_ASSERT_TEXT(!KesIDIsZero(newID), "! KesIDIsZero(newID)");
}

KesUniversalIDPtr KesUniversalID::random() { return std::make_shared<const KesUniversalID>(KesIDRandom()); }

KesUniversalIDPtr KesUniversalID::universalIDFromStringRepresentation(const QString &text, KesError *error)
{
    return fromText<KesUniversalID>(text, error);
}

KesUniversalIDPtr KesUniversalID::universalIDFromBytes(const void *bytes, std::size_t length) { return fromBytes<KesUniversalID>(bytes, length); }

bool KesUniversalID::isEqual(const KesObject *other) const
{
    if (!other || typeid(*other) != typeid(*this)) return false;
    return KesIDIsEqual(static_cast<const KesUniversalID *>(other)->m_id, m_id);
}

QString KesUniversalID::description() const { return KesFormat("[%@ %@]", className(), stringRepresentation()); }

void KesUniversalID::encodeWithCoder(KesCoder &coder) const { coder.encodeObject(ns::Data::data(data()), QStringLiteral("id")); }

std::optional<KesID> KesUniversalID::decodeID(KesDecoder &decoder)
{
    const KesObjectPtr stored = decoder.decodeObjectForKey(QStringLiteral("id"));
    if (decoder.failed()) return std::nullopt;
    const auto *data = dynamic_cast<const ns::Data *>(stored.get());
    if (!data || data->length() != KES_ID_BYTE_COUNT || KesIDIsZero(idFromData(data->bytes()))) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("An identifier must be stored as 16 bytes that are not all zero under \"id\""));
        return std::nullopt;
    }
    return idFromData(data->bytes());
}

void KesRegisterIdentifierClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterCodableClass<KesUniversalID>(QStringLiteral("KesUniversalID"));
        KesRegisterCodableClass<KesRedovovID>(QStringLiteral("KesRedovovID"));
        KesRegisterCodableClass<KesCosmosID>(QStringLiteral("KesCosmosID"));
        KesRegisterCodableClass<KesVisualID>(QStringLiteral("KesVisualID"));
        KesRegisterCodableClass<KesGeometryID>(QStringLiteral("KesGeometryID"));
        KesRegisterCodableClass<KesPathID>(QStringLiteral("KesPathID"));
        KesRegisterCodableClass<KesVersionID>(QStringLiteral("KesVersionID"));
        KesRegisterCodableClass<KesBranchID>(QStringLiteral("KesBranchID"));
    });
}
