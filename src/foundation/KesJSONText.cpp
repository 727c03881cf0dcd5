// JSON text <-> trees of platform objects. The writer is our own so that the
// bytes are fully determined (key order as inserted, numbers in their
// shortest exact form); the parser is nlohmann's, driven through its SAX
// interface so that nesting depth is bounded and no intermediate document
// is built.

#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// MARK: Writing

class Writer {
public:
    std::string out;
    bool failed = false;
    KesError error;

    void fail(long code, const QString &message)
    {
        if (failed) return;
        failed = true;
        error = KesError{KesCodingErrorDomain, code, message, {}};
    }

    void write(const KesObject *value)
    {
        if (failed) return;
        if (!value || ns::isNull(value)) { out += "null"; return; }
        if (const auto *s = dynamic_cast<const ns::String *>(value)) { writeString(s->text()); return; }
        if (const auto *n = dynamic_cast<const ns::Number *>(value)) { writeNumber(*n); return; }
        if (const auto *a = dynamic_cast<const ns::Array *>(value)) {
            out += '[';
            bool first = true;
            for (const auto &element : *a) {
                if (!first) out += ',';
                first = false;
                write(element.get());
            }
            out += ']';
            return;
        }
        if (const auto *d = dynamic_cast<const ns::Dictionary *>(value)) {
            out += '{';
            bool first = true;
            d->forEach([&](const KesObjectPtr &key, const KesObjectPtr &v) {
                const auto *k = dynamic_cast<const ns::String *>(key.get());
                if (!k) { fail(KesCodingError_Malformed, KesFormat("JSON object keys must be strings (found %@)", key->className())); return; }
                if (!first) out += ',';
                first = false;
                writeString(k->text());
                out += ':';
                write(v.get());
            });
            out += '}';
            return;
        }
        fail(KesCodingError_Malformed, KesFormat("%@ is not a JSON value", value->className()));
    }

    void writeNumber(const ns::Number &n)
    {
        char buffer[64];
        switch (n.kind()) {
        case ns::Number::Kind::Bool: out += n.boolValue() ? "true" : "false"; return;
        case ns::Number::Kind::Integer: {
            auto r = std::to_chars(buffer, buffer + sizeof buffer, n.integerValue());
            out.append(buffer, r.ptr);
            return;
        }
        case ns::Number::Kind::Unsigned: {
            auto r = std::to_chars(buffer, buffer + sizeof buffer, n.unsignedIntegerValue());
            out.append(buffer, r.ptr);
            return;
        }
        case ns::Number::Kind::Double: break;
        }
        const double d = n.doubleValue();
        if (!std::isfinite(d)) {
            fail(KesCodingError_NotANumber, KesFormat("The number %g cannot be written as JSON", d));
            return;
        }
        // The shortest text that reads back as the same double (a double the
        // coder narrowed to single precision is written as that double).
        auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
        std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));
        out += text;
        if (text.find_first_of(".eE") == std::string_view::npos) out += ".0"; // a double stays a double when read back
    }

    void writeString(const QString &text)
    {
        static const char hex[] = "0123456789abcdef";
        const QByteArray utf8 = text.toUtf8();
        out += '"';
        for (char c : utf8) {
            const auto u = static_cast<unsigned char>(c);
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out += hex[u >> 4];
                    out += hex[u & 15];
                } else {
                    out += c;
                }
            }
        }
        out += '"';
    }
};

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
    Writer writer;
    writer.write(json.get());
    if (writer.failed) {
        if (error) *error = writer.error;
        return {};
    }
    return QByteArray(writer.out.data(), static_cast<qsizetype>(writer.out.size()));
}

KesObjectPtr KesJSONDecoder::JSONObjectWithData(const QByteArray &data, KesError *error)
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
