/*
 * Parses a CMap into a table from codes to text and decodes shown strings with it. All parsing
 * happens in the constructor: mapFromCMap finds the code size, cuts out the mapping sections and
 * hands each to the parser for its kind, and both parsers read hex strings through
 * enumerateHexesInString and store through addToMap. Decoding then cuts the data into codes of
 * that size and looks each one up. Whenever parsing leaves no table or a code size of 0, decoding
 * uses the simple encoding instead.
 */
#include "PDF/VVPDFUnicodeMap.h"

#include "PDF/Helpers/VVPDFFormatters.h"
#include "PDF/Helpers/VVPDFLog.h"
#include "platform/core/NSScalars.h"

#include <cmath>

namespace {

// UseCMap chains deeper than this are left out.
constexpr int kVVUseCMapDepthLimit = 16;
// A range entry maps at most this many codes.
constexpr quint64 kVVRangeLimit = 0x10000;

// The destination's bytes as UTF-16 big-endian; an odd last byte is dropped.
QString textOfDestination(const QByteArray &bytes)
{
    // Each UTF-16 unit becomes one QChar, so a character beyond U+FFFF arrives as its surrogate
    // pair. The unsigned casts keep bytes from 0x80 up from being sign-extended into the high
    // byte.
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]))));
    return text;
}

quint64 codeOf(const QByteArray &bytes)
{
    return VVPDFUnicodeMap::integerAtAddress(reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()));
}

} // namespace

VVPDFUnicodeMapPtr VVPDFUnicodeMap::unicodeMap() { return unicodeMapWithEncoding(cf::kStringEncodingMacRoman, nullptr); }

VVPDFUnicodeMapPtr VVPDFUnicodeMap::unicodeMapWithEncoding(cf::StringEncoding encoding, const VVPDFStreamPtr &CMap)
{
    return std::make_shared<const VVPDFUnicodeMap>(encoding, CMap);
}

// The source text is kept even when parsing yields no mappings, so a set source() does not imply a
// set map().
VVPDFUnicodeMap::VVPDFUnicodeMap(cf::StringEncoding encoding, const VVPDFStreamPtr &CMap) : m_encoding(encoding)
{
    if (!CMap) return;
    m_source = CMap->string();
    m_map = mapFromCMap(CMap);
}

QString VVPDFUnicodeMap::description() const { return cf::StringGetNameOfEncoding(m_encoding); }

// Missing data stays missing, while empty data is an empty string before any table or encoding is
// consulted.
std::optional<QString> VVPDFUnicodeMap::stringFromData(const std::optional<QByteArray> &data) const
{
    if (!data) return std::nullopt;
    if (data->isEmpty()) return QString();
    return stringFromData(*data, m_encoding);
}

// Codes absent from the table are skipped without a replacement character, so the result can be
// shorter than the data, or empty when no code is known.
std::optional<QString> VVPDFUnicodeMap::stringFromData(const QByteArray &data, cf::StringEncoding encoding) const
{
    if (m_characterSize != 0 && m_map) {
        if (m_map->isEmpty()) return std::nullopt;
        QString text;
        enumerateCodePointsOfSize(m_characterSize, data, [&](quint64 code) {
            const auto found = m_map->constFind(code);
            if (found != m_map->constEnd()) text += *found;
        });
        return text;
    }
    return cf::StringCreateWithBytes(data, encoding);
}

std::shared_ptr<const VVPDFCodeMap> VVPDFUnicodeMap::mapFromCMap(const VVPDFStreamPtr &CMap, int depth)
{
    if (!CMap) return nullptr;
    VVPDFCodeMap result;
    const KesObjectPtr used = CMap->dictionary() ? CMap->dictionary()->objectForKey(QStringLiteral("UseCMap")) : nullptr;
    // The base CMap is parsed before this one's own sections, whose insertions then replace
    // inherited mappings for the same code. The order also matters for m_characterSize, which the
    // recursive call writes too: the outermost CMap must set it last. The depth limit ends a chain
    // that leads back to itself.
    if (const auto base = kes_cast<VVPDFStream>(used)) {
        if (depth < kVVUseCMapDepthLimit) {
            if (const auto inherited = mapFromCMap(base, depth + 1)) result = *inherited;
        }
    } else if (const auto name = kes_cast<ns::String>(used)) {
        VVLogImportError("CMap uses the predefined CMap %@, which is left out", VVQuotedString(name->text()));
    }
    const std::optional<QString> text = CMap->string();
    if (!text) return nullptr;
    const CodeRange range = codeSpaceRangeFromCMapContents(*text);
    if (range.location == kNotFound) {
        VVLogImportError("Failed to load CMap, code-space range was not found");
        return nullptr;
    }
    // The length is high minus low, not a count, so this sum is the high code itself, even if the
    // subtraction wrapped.
    const quint64 high = range.location + range.length;
    // The bytes needed to hold the high code: 0xFF gives log2(256) / 8 = 1, 0x100 gives slightly
    // more than 1 and rounds up to 2, 0xFFFF gives 2. A high code of 0 gives size 0, which sends
    // decoding to the simple encoding.
    m_characterSize = high == ~quint64(0) ? 8 : std::size_t(std::ceil(std::log2(double(high) + 1) / 8));

    static const QString beginChar = QStringLiteral("beginbfchar"), endChar = QStringLiteral("endbfchar");
    static const QString beginRange = QStringLiteral("beginbfrange"), endRange = QStringLiteral("endbfrange");
    qsizetype at = 0;
    for (;;) {
        const qsizetype nextChar = rangeOfSubstring(beginChar, *text, at);
        const qsizetype nextRange = rangeOfSubstring(beginRange, *text, at);
        if (nextChar < 0 && nextRange < 0) break;
        // Takes whichever section opens first, so sections are read in text order and a later
        // mapping replaces an earlier one for the same code.
        const bool simple = nextRange < 0 || (nextChar >= 0 && nextChar < nextRange);
        const qsizetype bodyStart = simple ? nextChar + beginChar.size() : nextRange + beginRange.size();
        const QString &end = simple ? endChar : endRange;
        qsizetype bodyEnd = rangeOfSubstring(end, *text, bodyStart);
        // A section without its closing keyword ends with the text.
        if (bodyEnd < 0) bodyEnd = text->size();
        const QString body = text->mid(bodyStart, bodyEnd - bodyStart);
        const VVPDFCodeMap section = simple ? dictionaryWithSimpleMappingString(body) : dictionaryWithRangedMappingString(body);
        for (auto it = section.constBegin(); it != section.constEnd(); ++it) result.insert(it.key(), it.value());
        // After an unclosed section this is the text's size, where neither keyword can be found,
        // and the loop ends.
        at = std::min<qsizetype>(bodyEnd + end.size(), text->size());
    }
    // An empty table becomes nullptr, so that decoding falls back to the encoding rather than
    // finding no text.
    if (result.isEmpty()) return nullptr;
    return std::make_shared<const VVPDFCodeMap>(std::move(result));
}

// Reads the first two hex strings of the first code-space section: <00> <FF> gives location 0 and
// length 255. Without a low code the location stays kNotFound, which makes mapFromCMap give up. A
// missing high code counts as 0.
VVPDFUnicodeMap::CodeRange VVPDFUnicodeMap::codeSpaceRangeFromCMapContents(const QString &contents) const
{
    CodeRange range;
    const std::optional<QString> body =
        substringFromString(contents, QStringLiteral("begincodespacerange"), QStringLiteral("endcodespacerange"));
    if (!body) return range;
    std::optional<quint64> low, high;
    enumerateHexesInString(*body, [&](std::size_t index, const QByteArray &bytes, bool) {
        if (index == 0) low = codeOf(bytes);
        else if (index == 1) high = codeOf(bytes);
    });
    if (!low) return range;
    range.location = *low;
    range.length = high.value_or(0) - *low;
    return range;
}

// Hex strings alternate between source code and destination: <01> <0041> <02> <0042> maps 1 to "A"
// and 2 to "B". A duplicated code is logged and its later destination wins. A last code without a
// destination adds nothing.
VVPDFCodeMap VVPDFUnicodeMap::dictionaryWithSimpleMappingString(const QString &string) const
{
    VVPDFCodeMap map;
    quint64 code = 0;
    enumerateHexesInString(string, [&](std::size_t index, const QByteArray &bytes, bool) {
        if (index % 2 == 0) {
            code = codeOf(bytes);
            return;
        }
        if (map.contains(code))
            VVLogImportError("CMap contains duplicated source code-point: %@", QString::asprintf("%g", double(code)));
        addToMap(map, code, bytes, 0);
    });
    return map;
}

// Walks entries of low code, high code and destination as a small state machine. <10> <12> <0041>
// maps 0x10, 0x11 and 0x12 to "A", "B" and "C". With a bracketed list each code has its own
// destination: <10> <12> [<0041> <0058>] maps 0x10 to "A" and 0x11 to "X", and leaves 0x12
// unmapped.
VVPDFCodeMap VVPDFUnicodeMap::dictionaryWithRangedMappingString(const QString &string) const
{
    VVPDFCodeMap map;
    enum class Expect { Low, High, Destination, List } expect = Expect::Low;
    quint64 low = 0, count = 0, listIndex = 0;
    enumerateHexesInString(string, [&](std::size_t, const QByteArray &bytes, bool inBrackets) {
        if (expect == Expect::List) {
            if (inBrackets) {
                // List items beyond the range's count are still consumed, but map nothing.
                if (listIndex < count) addToMap(map, low + listIndex, bytes, 0);
                ++listIndex;
                return;
            }
            expect = Expect::Low; // the list has ended: this is the next entry's low code
        }
        switch (expect) {
        case Expect::Low:
            low = codeOf(bytes);
            expect = Expect::High;
            break;
        case Expect::High: {
            const quint64 high = codeOf(bytes);
            if (high < low) {
                VVLogImportError("CMap contains decreasing range of characters.");
                // A count of 0 lets the entry's destination be read without mapping it, so the
                // next entry still starts at its low code.
                count = 0;
            } else {
                // The size wraps to 0 when the range covers every 64-bit code, so that case takes
                // the limit directly.
                count = std::min<quint64>(high - low + 1 == 0 ? kVVRangeLimit : high - low + 1, kVVRangeLimit);
            }
            expect = Expect::Destination;
            break;
        }
        case Expect::Destination:
            if (inBrackets) {
                if (count > 0) addToMap(map, low, bytes, 0);
                // Item 0 was stored just above, so the list goes on at the second code.
                listIndex = 1;
                expect = Expect::List;
                break;
            }
            for (quint64 c = 0; c < count; ++c) addToMap(map, low + c, bytes, unsigned(c));
            expect = Expect::Low;
            break;
        case Expect::List: break;
        }
    });
    return map;
}

void VVPDFUnicodeMap::addToMap(VVPDFCodeMap &map, quint64 source, const QByteArray &destination, unsigned offset)
{
    // A destination without digits maps nothing.
    if (destination.size() < 2) return;
    QByteArray bytes = destination;
    // The offset goes into the last byte of the whole UTF-16 units.
    const qsizetype last = (bytes.size() & ~qsizetype(1)) - 1;
    // Three bytes give last = (3 & ~1) - 1 = 1, because the third will be dropped. For a surrogate
    // pair the low surrogate is stepped. The sum wraps within this byte and does not carry: 00FF
    // with offset 1 gives 0000.
    bytes[last] = char((static_cast<unsigned char>(bytes[last]) + offset) % 256);
    map.insert(source, textOfDestination(bytes));
}

// Unlike the mapping sections, this needs both keywords, with the first closing one after the
// first opening one; otherwise there is no result.
std::optional<QString> VVPDFUnicodeMap::substringFromString(const QString &string, const QString &between, const QString &andText)
{
    const qsizetype start = string.indexOf(between);
    const qsizetype end = string.indexOf(andText);
    if (start < 0 || end < 0 || end < start + between.size()) return std::nullopt;
    return string.mid(start + between.size(), end - start - between.size());
}

qsizetype VVPDFUnicodeMap::rangeOfSubstring(const QString &substring, const QString &string, qsizetype fromIndex)
{
    if (fromIndex > string.size()) return -1;
    return string.indexOf(substring, fromIndex);
}

const QString &VVPDFUnicodeMap::hexadecimalCharacterSet()
{
    static const QString set = QStringLiteral("0123456789abcdefABCDEF ");
    return set;
}

// Calls the block for each <...> run of hex digits, with a running index and whether it stands
// inside square brackets. Brackets are looked for only in the text skipped between runs. Spaces
// inside a run are removed, so <00 41> yields the two bytes 00 and 41.
void VVPDFUnicodeMap::enumerateHexesInString(const QString &string, const HexBlock &block)
{
    const QString &hex = hexadecimalCharacterSet();
    int depth = 0;
    std::size_t index = 0;
    qsizetype at = 0;
    while (at < string.size()) {
        const qsizetype open = string.indexOf(QLatin1Char('<'), at);
        const qsizetype skippedEnd = open < 0 ? string.size() : open;
        const QStringView skipped = QStringView(string).mid(at, skippedEnd - at);
        if (skipped.contains(QLatin1Char('['))) ++depth;
        if (skipped.contains(QLatin1Char(']'))) --depth;
        if (depth > 1) VVLogImportError("CMap character range contains nested brackets.");
        if (open < 0) break;
        qsizetype end = open + 1;
        while (end < string.size() && hex.contains(string[end])) ++end;
        // An empty run such as <> or the first sign of << is not reported and takes no index.
        if (end > open + 1) {
            QString digits = string.mid(open + 1, end - open - 1);
            digits.remove(QLatin1Char(' '));
            block(index++, dataFromHex(digits), depth != 0);
        }
        // Resumes at the sign that ended the run, since it may itself be the next opening one. The
        // position still advances by at least one character.
        at = end;
    }
}

QByteArray VVPDFUnicodeMap::dataFromHex(const QString &hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        bool ok = false;
        const int value = QStringView(hex).mid(i, 2).toInt(&ok, 16);
        bytes.append(char(ok ? value : 0));
    }
    return bytes;
}

// With size 2, five bytes yield two codes. A size of 0 must return early, because the loop would
// never advance.
void VVPDFUnicodeMap::enumerateCodePointsOfSize(std::size_t size, const QByteArray &data, const std::function<void(quint64 code)> &block)
{
    if (size == 0) return;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    // A shorter rest at the end is left out.
    for (std::size_t at = 0; at + size <= std::size_t(data.size()); at += size) block(integerAtAddress(bytes + at, size));
}

quint64 VVPDFUnicodeMap::integerAtAddress(const unsigned char *bytes, std::size_t count)
{
    // A single byte has to be handled first, because the next test would turn it into 0. The bytes
    // 01 02 combine to 0x0102 = 258.
    if (count == 1) return bytes[0];
    if (count != 2 && count != 4 && count < 8) return 0;
    const std::size_t used = std::min<std::size_t>(count, 8);
    quint64 value = 0;
    for (std::size_t i = 0; i < used; ++i) value = value << 8 | bytes[i];
    return value;
}
