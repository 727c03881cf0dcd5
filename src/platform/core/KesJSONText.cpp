// The writer is our own so that the bytes are fully determined whatever the
// options; the doubles of the form preferences and uploads have always
// written come from nlohmann's formatter, the one that wrote them until now.
// The reader is nlohmann's parser, driven through its SAX interface so that
// nesting depth is bounded and no intermediate document is built.

#include "platform/core/KesJSONText.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// MARK: Writing

KesJSONTextWriter::KesJSONTextWriter(qsizetype reserve) : KesJSONTextWriter(Options{}, reserve) {}

KesJSONTextWriter::KesJSONTextWriter(const Options &options, qsizetype reserve)
    : m_options(options)
{
    m_data.resize(reserve > 16 ? reserve : 16);
    m_p = m_data.data();
    m_end = m_p + m_data.size();
}

void KesJSONTextWriter::fail(Failure failure, const QString &message)
{
    if (failed()) return;
    m_failure = failure;
    m_message = message;
}

bool KesJSONTextWriter::enter()
{
    if (++m_depth > m_options.maximumDepth)
        fail(Failure::TooDeep, KesFormat("The value nests deeper than %d levels and could not be read back", m_options.maximumDepth));
    return !failed();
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

void KesJSONTextWriter::newline()
{
    // Inside a container, m_depth is the level of its elements.
    const auto tabs = static_cast<std::size_t>(m_depth) * static_cast<std::size_t>(m_options.indentTabs);
    if (static_cast<std::size_t>(m_end - m_p) < tabs + 1) grow(tabs + 1);
    *m_p++ = '\n';
    std::memset(m_p, '\t', tabs);
    m_p += tabs;
}

void KesJSONTextWriter::writeValue(const KesObject *value)
{
    if (failed()) return;
    if (!value) { writeNull(); return; }
    switch (value->objectKind()) {
    case KesObjectKind::Null: writeNull(); return;
    case KesObjectKind::String: writeString(static_cast<const ns::String *>(value)->text()); return;
    case KesObjectKind::Number: writeNumber(*static_cast<const ns::Number *>(value)); return;
    case KesObjectKind::Array: writeArray(*value); return;
    case KesObjectKind::Dictionary:
        if (m_options.keys == Options::KeyOrder::SortedByUTF8) writeDictionarySorted(*value);
        else writeDictionary(*value);
        return;
    default: break;
    }
    if (m_options.othersAsDescription) {
        writeString(value->description());
        return;
    }
    fail(Failure::NotJSON, KesFormat("%@ is not a JSON value", value->className()));
}

void KesJSONTextWriter::writeArray(const KesObject &array)
{
    if (!enter()) { leave(); return; }
    put('[');
    bool first = true;
    for (const auto &element : static_cast<const ns::Array &>(array)) {
        if (!first) put(',');
        first = false;
        if (m_options.indentTabs) newline();
        writeValue(element.get());
    }
    leave();
    if (m_options.indentTabs && !first) newline();
    put(']');
}

bool KesJSONTextWriter::keyText(const KesObject &key, QString *text)
{
    if (key.objectKind() == KesObjectKind::String) {
        *text = static_cast<const ns::String &>(key).text();
        return true;
    }
    if (m_options.othersAsDescription) {
        *text = key.description();
        return true;
    }
    fail(Failure::NotJSON, KesFormat("JSON object keys must be strings (found %@)", key.className()));
    return false;
}

void KesJSONTextWriter::writeDictionary(const KesObject &dictionary)
{
    if (!enter()) { leave(); return; }
    put('{');
    bool first = true;
    QString key;
    static_cast<const ns::Dictionary &>(dictionary).forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        if (!keyText(*k, &key)) return;
        if (!first) put(',');
        first = false;
        if (m_options.indentTabs) newline();
        writeString(key);
        if (m_options.indentTabs) writeLiteral(": ");
        else put(':');
        writeValue(v.get());
    });
    leave();
    if (m_options.indentTabs && !first) newline();
    put('}');
}

void KesJSONTextWriter::writeDictionarySorted(const KesObject &dictionary)
{
    if (!enter()) { leave(); return; }
    struct Entry {
        QByteArray key;
        const KesObject *value;
    };
    std::vector<Entry> entries;
    QString key;
    static_cast<const ns::Dictionary &>(dictionary).forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        if (keyText(*k, &key)) entries.push_back(Entry{key.toUtf8(), v.get()});
    });
    const auto bytes = [](const QByteArray &b) { return std::string_view(b.constData(), static_cast<std::size_t>(b.size())); };
    // Equal keys stay in the order given, so the last of them is the one written.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) { return bytes(a.key) < bytes(b.key); });
    put('{');
    bool first = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + 1 < entries.size() && entries[i + 1].key == entries[i].key) continue;
        if (!first) put(',');
        first = false;
        if (m_options.indentTabs) newline();
        writeUTF8String(entries[i].key.constData(), static_cast<std::size_t>(entries[i].key.size()));
        if (m_options.indentTabs) writeLiteral(": ");
        else put(':');
        writeValue(entries[i].value);
    }
    leave();
    if (m_options.indentTabs && !first) newline();
    put('}');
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
        if (m_options.nonFiniteAsNull) writeNull();
        else fail(Failure::NotFinite, KesFormat("The number %g cannot be written as JSON", d));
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
    // The digits that read back as the same double (a double the coder
    // narrowed to single precision is written as that double).
    if (static_cast<std::size_t>(m_end - m_p) < kNumberRoom) grow(kNumberRoom);
    if (m_options.doubles == Options::Doubles::Shortest) m_p = writeDoubleText(m_p, d);
    else m_p = nlohmann::detail::to_chars(m_p, m_end, d);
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

void KesJSONTextWriter::writeUTF8String(const char *bytes, std::size_t count)
{
    put('"');
    for (std::size_t i = 0; i < count; ++i) writeEscaped(*this, static_cast<unsigned char>(bytes[i]));
    put('"');
}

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
            const QByteArray utf8 = text.toUtf8();
            writeUTF8String(utf8.constData(), static_cast<std::size_t>(utf8.size()));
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

// MARK: Reading

namespace {

class TreeBuilder {
public:
    using json = nlohmann::json;

    explicit TreeBuilder(const KesJSONTextReader::Options &options) : m_options(options) {}

    KesObjectPtr root;
    KesJSONTextReader::Result result;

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
    bool binary(json::binary_t &) { return syntax(0, QStringLiteral("Binary values are not JSON")); }
    bool start_object(std::size_t)
    {
        auto d = ns::MutableDictionary::dictionary();
        ns::MutableDictionary *raw = d.get();
        if (!add(std::move(d))) return false;
        return push(Frame{nullptr, raw, {}, {}});
    }
    bool key(json::string_t &k)
    {
        m_stack.back().key = std::move(k);
        return true;
    }
    bool end_object()
    {
        Frame &top = m_stack.back();
        for (auto &[key, value] : top.sorted) top.dictionary->setObject(std::move(value), QString::fromStdString(key));
        m_stack.pop_back();
        return true;
    }
    bool start_array(std::size_t)
    {
        auto a = ns::MutableArray::array();
        ns::MutableArray *raw = a.get();
        if (!add(std::move(a))) return false;
        return push(Frame{raw, nullptr, {}, {}});
    }
    bool end_array() { m_stack.pop_back(); return true; }
    bool parse_error(std::size_t position, const std::string &, const nlohmann::detail::exception &ex)
    {
        return syntax(position, QString::fromUtf8(ex.what()));
    }

    bool syntax(std::size_t position, const QString &message)
    {
        if (result.failure == KesJSONTextReader::Failure::None) {
            result.failure = KesJSONTextReader::Failure::Syntax;
            result.position = position;
            result.message = message;
        }
        return false;
    }

private:
    struct Frame {
        ns::MutableArray *array;
        ns::MutableDictionary *dictionary;
        std::string key;
        // The values of a dictionary whose keys are sorted, until it ends.
        std::map<std::string, KesObjectPtr> sorted;
    };
    const KesJSONTextReader::Options &m_options;
    std::vector<Frame> m_stack;

    bool push(Frame frame)
    {
        if (m_stack.size() >= static_cast<std::size_t>(KesJSONTextReader::MaximumDepth)) {
            if (result.failure == KesJSONTextReader::Failure::None) {
                result.failure = KesJSONTextReader::Failure::TooDeep;
                result.message = KesFormat("The JSON text nests deeper than %d levels", KesJSONTextReader::MaximumDepth);
            }
            return false;
        }
        m_stack.push_back(std::move(frame));
        return true;
    }
    bool add(KesObjectPtr value)
    {
        if (m_stack.empty()) { root = std::move(value); return true; }
        Frame &top = m_stack.back();
        if (top.array) top.array->storage().push_back(std::move(value));
        else if (m_options.keys == KesJSONTextReader::Options::KeyOrder::SortedByUTF8) top.sorted[top.key] = std::move(value);
        else top.dictionary->setObject(std::move(value), QString::fromStdString(top.key));
        return true;
    }
};

} // namespace

KesJSONTextReader::Result KesJSONTextReader::read(const QByteArray &text) { return read(text, Options{}); }

KesJSONTextReader::Result KesJSONTextReader::read(const QByteArray &text, const Options &options)
{
    TreeBuilder builder(options);
    // The parser takes a NUL byte outside a string for the end of the text,
    // so "123" followed by NUL would read as 123.
    if (!options.nulEndsTheText) {
        if (const char *nul = static_cast<const char *>(std::memchr(text.constData(), 0, static_cast<std::size_t>(text.size())))) {
            builder.syntax(static_cast<std::size_t>(nul - text.constData()), QStringLiteral("a NUL byte is not JSON"));
            return builder.result;
        }
    }
    const bool ok = nlohmann::json::sax_parse(text.constBegin(), text.constEnd(), &builder, nlohmann::json::input_format_t::json, true);
    if (ok && builder.result.failure == Failure::None) builder.result.tree = std::move(builder.root);
    else if (builder.result.failure == Failure::None) builder.syntax(0, QString());
    return builder.result;
}
