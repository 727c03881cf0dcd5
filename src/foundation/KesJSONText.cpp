// JSON text <-> trees of platform objects. The writer is our own so that the
// bytes are fully determined (key order as inserted, numbers in their
// shortest exact form; the object coder writes through it too). The parser
// here is nlohmann's, driven through its SAX interface so that nesting depth
// is bounded and no intermediate document is built: the decoder reads texts
// with simdjson and comes here for the texts simdjson refuses, so that what
// is accepted and every parse error's message stay this parser's.

#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "foundation/KesJSONWriter.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

// MARK: Writing

KesJSONTextWriter::KesJSONTextWriter(qsizetype reserve)
{
    m_data.resize(reserve > 16 ? reserve : 16);
    m_p = m_data.data();
    m_end = m_p + m_data.size();
}

void KesJSONTextWriter::fail(long code, const QString &message)
{
    if (m_failed) return;
    m_failed = true;
    m_error = KesError{KesCodingErrorDomain, code, message, {}};
}

bool KesJSONTextWriter::enter()
{
    if (++m_depth > KesJSONDecoder::MaximumDepth)
        fail(KesCodingError_Malformed, KesFormat("The value nests deeper than %d levels and could not be read back", KesJSONDecoder::MaximumDepth));
    return !m_failed;
}

void KesJSONTextWriter::grow(std::size_t needed)
{
    const qsizetype used = size();
    const qsizetype wanted = used + static_cast<qsizetype>(needed);
    m_data.resize(wanted > 2 * m_data.size() ? wanted : 2 * m_data.size());
    m_p = m_data.data() + used;
    m_end = m_data.data() + m_data.size();
}

QByteArray KesJSONTextWriter::take()
{
    m_data.truncate(size());
    QByteArray out = std::move(m_data);
    m_data = QByteArray();
    m_p = m_end = nullptr;
    return out;
}

void KesJSONTextWriter::writeValue(const KesObject *value)
{
    if (m_failed) return;
    if (!value) { writeNull(); return; }
    switch (value->objectKind()) {
    case KesObjectKind::Null: writeNull(); return;
    case KesObjectKind::String: writeString(static_cast<const ns::String *>(value)->text()); return;
    case KesObjectKind::Number: writeNumber(*static_cast<const ns::Number *>(value)); return;
    case KesObjectKind::Array: {
        const bool go = enter();
        if (!go) { leave(); return; }
        put('[');
        bool first = true;
        for (const auto &element : *static_cast<const ns::Array *>(value)) {
            if (!first) put(',');
            first = false;
            writeValue(element.get());
        }
        put(']');
        leave();
        return;
    }
    case KesObjectKind::Dictionary: {
        if (!enter()) { leave(); return; }
        put('{');
        bool first = true;
        static_cast<const ns::Dictionary *>(value)->forEach([&](const KesObjectPtr &key, const KesObjectPtr &v) {
            if (key->objectKind() != KesObjectKind::String) {
                fail(KesCodingError_Malformed, KesFormat("JSON object keys must be strings (found %@)", key->className()));
                return;
            }
            if (!first) put(',');
            first = false;
            writeString(static_cast<const ns::String *>(key.get())->text());
            put(':');
            writeValue(v.get());
        });
        put('}');
        leave();
        return;
    }
    default: break;
    }
    fail(KesCodingError_Malformed, KesFormat("%@ is not a JSON value", value->className()));
}

void KesJSONTextWriter::writeNumber(const ns::Number &n)
{
    switch (n.kind()) {
    case ns::Number::Kind::Bool: writeBool(n.boolValue()); return;
    case ns::Number::Kind::Integer: writeInteger(n.integerValue()); return;
    case ns::Number::Kind::Unsigned: writeUnsigned(n.unsignedIntegerValue()); return;
    case ns::Number::Kind::Double: break;
    }
    const double d = n.doubleValue();
    if (!std::isfinite(d)) {
        fail(KesCodingError_NotANumber, KesFormat("The number %g cannot be written as JSON", d));
        return;
    }
    writeDouble(d);
}

// Numbers are formatted straight into the text, with room made for the
// longest first: 24 characters, and the double writer copies its digits in
// fixed-size blocks that reach further.
constexpr std::size_t kNumberRoom = 64;

namespace {

// The text of a finite double as std::to_chars writes it, followed by ".0"
// when that text would read back as an integer: the shortest digits that
// read back as the same double, in fixed or scientific form, whichever is
// shorter (fixed on a tie), with at least two exponent digits. The digits
// come from Dragonbox, which finds the same shortest, nearest digits as the
// standard library's search in a third of its time; writing doubles was half
// of encoding a document. Needs kNumberRoom bytes at p.
char *writeDoubleText(char *p, double d)
{
    if (std::signbit(d)) {
        *p++ = '-';
        d = -d;
    }
    if (d == 0) {
        std::memcpy(p, "0.0", 3);
        return p + 3;
    }
    // The digits come without trailing zeros.
    const auto decimal = fmt::detail::dragonbox::to_decimal(d);
    const std::uint64_t significand = decimal.significand;
    const int exponent = decimal.exponent;
    // All 17 places are written, from two independent 8-digit halves, two
    // digits at a time; the leading zeros are skipped after.
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    const auto writeEight = [](char *out, std::uint32_t v) {
        const std::uint32_t high = v / 10000, low = v % 10000;
        std::memcpy(out, pairs + 2 * (high / 100), 2);
        std::memcpy(out + 2, pairs + 2 * (high % 100), 2);
        std::memcpy(out + 4, pairs + 2 * (low / 100), 2);
        std::memcpy(out + 6, pairs + 2 * (low % 100), 2);
    };
    // Room past the digits, so that they are copied in fixed-size blocks.
    char digits[48];
    const std::uint64_t rest = significand % 10000000000000000ull;
    digits[0] = static_cast<char>('0' + significand / 10000000000000000ull);
    writeEight(digits + 1, static_cast<std::uint32_t>(rest / 100000000));
    writeEight(digits + 9, static_cast<std::uint32_t>(rest % 100000000));
    int skipped = 0;
    while (digits[skipped] == '0') ++skipped;
    const char *const first = digits + skipped;
    const int count = 17 - skipped;
    const int point = count + exponent; // digits before the decimal point
    const int scientificExponent = point - 1;
    const int exponentMagnitude = scientificExponent < 0 ? -scientificExponent : scientificExponent;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + (exponentMagnitude >= 100 ? 3 : 2);
    const int fixedLength = exponent >= 0 ? count + exponent : point > 0 ? count + 1 : 2 - point + count;
    if (fixedLength <= scientificLength) {
        if (exponent >= 0) {
            // The fixed form of an integer is its exact value, which differs
            // from the shortest digits and zeros from 2^53 on.
            if (d >= 9007199254740992.0) p = std::to_chars(p, p + 24, d).ptr; // at most 23 digits here
            else {
                std::memcpy(p, first, 24);
                p += count;
                std::memset(p, '0', 24);
                p += exponent;
            }
            std::memcpy(p, ".0", 2);
            return p + 2;
        }
        if (point > 0) {
            std::memcpy(p, first, 24);
            p += point;
            *p++ = '.';
            std::memcpy(p, first + point, 24);
            return p + (count - point);
        }
        std::memcpy(p, "0.00000", 8);
        p += 2;
        if (-point > 5) std::memset(p, '0', 24);
        p += -point;
        std::memcpy(p, first, 24);
        return p + count;
    }
    *p++ = first[0];
    *p = '.';
    std::memcpy(p + 1, first + 1, 24);
    p += count > 1 ? count : 0;
    *p++ = 'e';
    *p++ = scientificExponent < 0 ? '-' : '+';
    if (exponentMagnitude >= 100) *p++ = static_cast<char>('0' + exponentMagnitude / 100);
    std::memcpy(p, pairs + 2 * (exponentMagnitude % 100), 2);
    return p + 2;
}

} // namespace

void KesJSONTextWriter::writeDouble(double d)
{
    // The shortest text that reads back as the same double (a double the
    // coder narrowed to single precision is written as that double).
    if (static_cast<std::size_t>(m_end - m_p) < kNumberRoom) grow(kNumberRoom);
    m_p = writeDoubleText(m_p, d);
}

void KesJSONTextWriter::writeInteger(std::int64_t value)
{
    if (static_cast<std::size_t>(m_end - m_p) < kNumberRoom) grow(kNumberRoom);
    m_p = std::to_chars(m_p, m_end, value).ptr;
}

void KesJSONTextWriter::writeUnsigned(std::uint64_t value)
{
    if (static_cast<std::size_t>(m_end - m_p) < kNumberRoom) grow(kNumberRoom);
    m_p = std::to_chars(m_p, m_end, value).ptr;
}

void KesJSONTextWriter::writeBase64(const QByteArray &bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto count = static_cast<std::size_t>(bytes.size());
    const std::size_t length = (count + 2) / 3 * 4;
    if (static_cast<std::size_t>(m_end - m_p) < length) grow(length);
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const std::uint32_t group = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
        *m_p++ = alphabet[group >> 18];
        *m_p++ = alphabet[(group >> 12) & 63];
        *m_p++ = alphabet[(group >> 6) & 63];
        *m_p++ = alphabet[group & 63];
    }
    if (i < count) {
        const bool two = i + 1 < count;
        const std::uint32_t group = std::uint32_t(in[i]) << 16 | (two ? std::uint32_t(in[i + 1]) << 8 : 0);
        *m_p++ = alphabet[group >> 18];
        *m_p++ = alphabet[(group >> 12) & 63];
        *m_p++ = two ? alphabet[(group >> 6) & 63] : '=';
        *m_p++ = '=';
    }
}

namespace {

void writeEscaped(KesJSONTextWriter &w, unsigned char u)
{
    static const char hex[] = "0123456789abcdef";
    switch (u) {
    case '"': w.writeLiteral("\\\""); return;
    case '\\': w.writeLiteral("\\\\"); return;
    case '\n': w.writeLiteral("\\n"); return;
    case '\r': w.writeLiteral("\\r"); return;
    case '\t': w.writeLiteral("\\t"); return;
    case '\b': w.writeLiteral("\\b"); return;
    case '\f': w.writeLiteral("\\f"); return;
    default:
        if (u < 0x20) {
            const char escape[6] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 15]};
            w.writeRaw(escape, 6);
        } else {
            w.put(static_cast<char>(u));
        }
    }
}

} // namespace

void KesJSONTextWriter::writeString(const QString &text)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    const auto count = static_cast<std::size_t>(text.size());
    const qsizetype start = size();
    // Most texts of a document (keys, class names, identifiers) are ASCII
    // without escapes: written from the UTF-16 units themselves in one pass,
    // with room for the text and its quotes made first, and more only when an
    // escape needs it.
    const auto makeRoom = [this](std::size_t needed) {
        if (static_cast<std::size_t>(m_end - m_p) < needed) grow(needed);
    };
    makeRoom(count + 2);
    *m_p++ = '"';
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t u = units[i];
        if (u >= 0x80) {
            // Not ASCII after all: written again from its UTF-8 bytes.
            truncate(start);
            put('"');
            const QByteArray utf8 = text.toUtf8();
            for (char c : utf8) writeEscaped(*this, static_cast<unsigned char>(c));
            put('"');
            return;
        }
        if (u >= 0x20 && u != '"' && u != '\\') {
            *m_p++ = static_cast<char>(u);
        } else {
            writeEscaped(*this, static_cast<unsigned char>(u));
            makeRoom(count - i + 1);
        }
    }
    *m_p++ = '"';
}

namespace {

// MARK: Reading

class TreeBuilder {
public:
    using json = nlohmann::json;

    KesObjectPtr root;
    bool failed = false;
    KesError error;

    bool null() { return add(ns::Null::null()); }
    bool boolean(bool v) { return add(ns::Number::numberWithBool(v)); }
    bool number_integer(json::number_integer_t v) { return add(ns::Number::numberWithInteger(v)); }
    bool number_unsigned(json::number_unsigned_t v)
    {
        if (v <= static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            return add(ns::Number::numberWithInteger(static_cast<std::int64_t>(v)));
        return add(ns::Number::numberWithUnsignedInteger(v));
    }
    bool number_float(json::number_float_t v, const json::string_t &) { return add(ns::Number::numberWithDouble(v)); }
    bool string(json::string_t &v) { return add(std::make_shared<const ns::String>(QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())))); }
    bool binary(json::binary_t &) { return fail(QStringLiteral("Binary values are not JSON")); }
    bool start_object(std::size_t)
    {
        auto d = ns::MutableDictionary::dictionary();
        ns::MutableDictionary *raw = d.get();
        if (!add(std::move(d))) return false;
        return push(Frame{nullptr, raw, {}});
    }
    bool key(json::string_t &k)
    {
        stack.back().key = QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size()));
        return true;
    }
    bool end_object() { stack.pop_back(); return true; }
    bool start_array(std::size_t)
    {
        auto a = ns::MutableArray::array();
        ns::MutableArray *raw = a.get();
        if (!add(std::move(a))) return false;
        return push(Frame{raw, nullptr, {}});
    }
    bool end_array() { stack.pop_back(); return true; }
    bool parse_error(std::size_t position, const std::string &, const nlohmann::detail::exception &ex)
    {
        return fail(KesFormat("The JSON text does not parse at byte %lu: %s", static_cast<unsigned long>(position), ex.what()));
    }

private:
    struct Frame {
        ns::MutableArray *array;
        ns::MutableDictionary *dictionary;
        QString key;
    };
    std::vector<Frame> stack;

    bool fail(const QString &message)
    {
        if (!failed) error = KesError{KesCodingErrorDomain, KesCodingError_Malformed, message, {}};
        failed = true;
        return false;
    }
    bool push(Frame frame)
    {
        if (stack.size() >= static_cast<std::size_t>(KesJSONDecoder::MaximumDepth))
            return fail(KesFormat("The JSON text nests deeper than %d levels", KesJSONDecoder::MaximumDepth));
        stack.push_back(std::move(frame));
        return true;
    }
    bool add(KesObjectPtr value)
    {
        if (stack.empty()) { root = std::move(value); return true; }
        Frame &top = stack.back();
        if (top.array) top.array->storage().push_back(std::move(value));
        else top.dictionary->setObject(std::move(value), top.key);
        return true;
    }
};

} // namespace

QByteArray KesJSONCoder::dataWithJSONObject(const KesObjectPtr &json, KesError *error)
{
    KesJSONTextWriter writer;
    writer.writeValue(json.get());
    if (writer.failed()) {
        if (error) *error = writer.error();
        return {};
    }
    return writer.take();
}

KesObjectPtr KesJSONDecoder::JSONTreeWithData(const QByteArray &data, KesError *error)
{
    // The parser takes a NUL byte for the end of the text, so "123" followed by
    // NUL would read as 123. A NUL is never JSON (not even inside a string).
    if (const char *nul = static_cast<const char *>(std::memchr(data.constData(), 0, static_cast<std::size_t>(data.size())))) {
        if (error)
            *error = KesError{KesCodingErrorDomain, KesCodingError_Malformed,
                              KesFormat("The JSON text does not parse at byte %lu: a NUL byte is not JSON", static_cast<unsigned long>(nul - data.constData())), {}};
        return nullptr;
    }
    TreeBuilder builder;
    const bool ok = nlohmann::json::sax_parse(data.constBegin(), data.constEnd(), &builder, nlohmann::json::input_format_t::json, true);
    if (!ok || builder.failed) {
        if (error) *error = builder.failed ? builder.error : KesError{KesCodingErrorDomain, KesCodingError_Malformed, QStringLiteral("The JSON text does not parse"), {}};
        return nullptr;
    }
    return builder.root;
}
