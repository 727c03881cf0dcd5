#pragma once
// The decoder's own workings, shared by its sources only: the reading of a
// text parsed by simdjson in place (the element helpers, the key words and
// the thread's listed fields, the values' arena and the reading's string
// cache) and the declaration of TextReading, the decoder's reading of parsed
// texts value by value. Everything here is inline, so that the keyed
// decoder's questions (KesJSONDecoder.cpp), the text reading
// (KesJSONDecoder+Texts.cpp) and the whole-file batch
// (KesJSONDecoder+Batch.cpp) compile the hot helpers in place as one source
// did.

#include "foundation/KesJSONDecoder.h"

#include "foundation/KesBlockArena.h"
#include "foundation/KesCodingRegistry.h"
#include "foundation/KesCoderAdditions.h"
#include "foundation/KesIDHasher.h"
#include "foundation/KesJSONPrimitive.h"
#include "foundation/KesUniversalID.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CGGeometry.h"

#include "platform/core/NSIndexSet.h"

#include <QtCore/QHash>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace kes_json_decoding {

inline const QString kReferenceKey = QStringLiteral("#r");
inline const QString kNumberKey = QStringLiteral("#n");

inline QString classNameOf(const KesObject *object) { return object ? object->className() : QStringLiteral("nil"); }

inline QString stringFor(const ns::Dictionary &json, const QString &key)
{
    const auto *s = dynamic_cast<const ns::String *>(json.objectForKey(key).get());
    return s ? s->text() : QString();
}

} // namespace kes_json_decoding

using namespace kes_json_decoding;

// MARK: Parsed texts

// A text parsed by simdjson into its own document (its tape of values), which
// the decoder reads in place: no tree of platform objects is built between
// the text and the decoded values. simdjson accepts a subset of what the
// reference parser accepts (it refuses integers beyond 64 bits and a byte
// order mark, which the reference parser reads); a text it refuses goes to
// the reference parser, so acceptance and messages are as they were.
struct KesJSONDecoder::Text {
    simdjson::dom::document document;
    simdjson::dom::element root;
};

// Its fields are listed once, when its reader starts (ListedFields below).
struct KesJSONDecoder::TextObject {
    simdjson::dom::object object;
    std::size_t first = 0; // its first field in the thread's list
    std::size_t count = 0;
    // One bit per key word listed (keyBit below): a key asked for whose bit
    // is clear is not there, without a look at any field.
    std::uint64_t keyBits = 0;
    // Some key is written twice, so that a question must find its last field.
    bool repeatedKey = false;
    // Readers ask for the fields mostly in the order they were written, and
    // ask whether a key is there before reading it: a question starts at the
    // field that answered the one before.
    mutable std::size_t next = 0;
};

namespace kes_json_decoding {

using simdjson::dom::element;
using simdjson::dom::element_type;

// The parser keeps its buffers from text to text; each thread has its own.
inline simdjson::dom::parser &threadParser()
{
    thread_local simdjson::dom::parser parser = [] {
        simdjson::dom::parser p;
        // Nested arrays and objects beyond the decoder's depth are refused.
        if (p.allocate(4096, KesJSONDecoder::MaximumDepth) != simdjson::SUCCESS) std::abort();
        return p;
    }();
    return parser;
}

// Whether simdjson accepts the text; the document holds it when it does.
// A text with a NUL byte is never JSON and simdjson refuses it wherever the
// byte is (unescaped inside a string, an atom of its own outside one), so the
// reference parser words its refusal without a scan of every text for NULs
// here (KesJSONDecoder.TextsWithANulAreRefusedByTheReferenceParser).
inline bool parseText(const QByteArray &data, simdjson::dom::document &document, simdjson::dom::element &root)
{
    const auto size = static_cast<std::size_t>(data.size());
    simdjson::dom::parser &parser = threadParser();
    // The text is read in place when its buffer has the parser's padding.
    const bool padded = data.capacity() - data.size() >= static_cast<qsizetype>(simdjson::SIMDJSON_PADDING);
    auto result = parser.parse_into_document(document, data.constData(), size, !padded);
    if (result.error() != simdjson::SUCCESS) return false;
    root = result.value_unsafe();
    // A parser that met a very large text gives its buffers back.
    if (parser.capacity() > (std::size_t(64) << 20)) {
        simdjson::dom::parser fresh;
        if (fresh.allocate(4096, KesJSONDecoder::MaximumDepth) == simdjson::SUCCESS) parser = std::move(fresh);
    }
    return true;
}

// The value of an element whose type was checked (copied out, so that no
// reference into a temporary result outlives it).
inline simdjson::dom::object objectOf(const element &e)
{
    simdjson::dom::object o;
    if (e.get(o) != simdjson::SUCCESS) return {};
    return o;
}
inline simdjson::dom::array arrayOf(const element &e)
{
    simdjson::dom::array a;
    if (e.get(a) != simdjson::SUCCESS) return {};
    return a;
}
inline std::string_view stringOf(const element &e)
{
    std::string_view text;
    if (e.get(text) != simdjson::SUCCESS) return {};
    return text;
}
template <class T>
inline T scalarOf(const element &e)
{
    T value{};
    if (e.get(value) != simdjson::SUCCESS) return {};
    return value;
}

inline QString textOf(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Whether the text is what standard Base64 encoding with padding gives for
// some bytes: groups of four characters of the alphabet, "=" only to pad the
// last group, and the bits a padded group leaves over all zero (else two
// texts would stand for the same bytes).
inline bool isCanonicalBase64(std::string_view text)
{
    const auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4 != 0) return false;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t characters = text.size() - padding;
    for (std::size_t i = 0; i < characters; ++i)
        if (sextet(text[i]) < 0) return false;
    if (padding == 0) return true;
    // One "=" leaves 2 bits of the last character over, two leave 4.
    const int last = sextet(text[characters - 1]);
    return (last & (padding == 1 ? 0x3 : 0xF)) == 0;
}

// Whether a key of the text (UTF-8) is the key asked for.
inline bool keyIs(std::string_view text, const QString &key)
{
    const auto count = static_cast<std::size_t>(key.size());
    if (text.size() < count) return false; // UTF-8 never has fewer bytes than UTF-16 units
    const char16_t *units = reinterpret_cast<const char16_t *>(key.constData());
    if (text.size() == count) {
        for (std::size_t i = 0; i < count; ++i)
            if (units[i] >= 0x80 || units[i] != static_cast<unsigned char>(text[i])) return false;
        return true;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (units[i] >= 0x80) return textOf(text) == key;
    return false;
}

// The value under the key; a key written twice answers its last value, as the tree does.
inline bool lookUp(const simdjson::dom::object &object, const QString &key, element &value)
{
    bool found = false;
    for (auto field : object) {
        if (keyIs(field.key, key)) {
            value = field.value;
            found = true;
        }
    }
    return found;
}

// A key's length, last byte and first bytes in one word: a question compares
// a word per field, and the whole key only where the words agree. The last
// byte tells apart the keys of one stem ("rotationX", "rotationY", "layoutX").
inline std::uint64_t keyWord(std::string_view key)
{
    const std::size_t size = key.size();
    std::uint64_t word = static_cast<std::uint64_t>(std::min<std::size_t>(size, 0xFF)) << 56;
    if (size == 0) return word;
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[size - 1])) << 48;
    if constexpr (std::endian::native == std::endian::little) {
        if (size >= 8) {
            std::uint64_t head;
            std::memcpy(&head, key.data(), sizeof head);
            return word | (head & 0xFFFFFFFFFFFFull);
        }
    }
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 6); ++i)
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])) << (8 * i);
    return word;
}

// The word of a key asked for, when it is ASCII (its UTF-8 is its units).
// Readers ask half a million questions on opening a history: the units are
// read four at a time, and the first six packed into bytes without a loop.
inline std::optional<std::uint64_t> keyWord(const QString &key)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(key.constData());
    const auto size = static_cast<std::size_t>(key.size());
    const auto four = [units](std::size_t at) {
        std::uint64_t word;
        std::memcpy(&word, units + at, sizeof word);
        return word;
    };
    // Four units in the low four bytes, once none has a bit above the seventh.
    const auto packed = [](std::uint64_t word) {
        return (word & 0xFF) | ((word >> 8) & 0xFF00) | ((word >> 16) & 0xFF0000) | ((word >> 24) & 0xFF000000);
    };
    constexpr std::uint64_t kHigh = 0xFF80FF80FF80FF80ull;
    if (size < 4) {
        std::uint64_t word = static_cast<std::uint64_t>(size) << 56;
        if (size == 0) return word;
        std::uint16_t high = 0;
        for (std::size_t k = 0; k < size; ++k) {
            high |= units[k];
            word |= static_cast<std::uint64_t>(units[k]) << (8 * k);
        }
        if (high & 0xFF80) return std::nullopt;
        return word | static_cast<std::uint64_t>(units[size - 1]) << 48;
    }
    // None of the units may have a bit above the seventh (the last four
    // are read again where the size is not a multiple of four).
    std::uint64_t high = four(size - 4);
    for (std::size_t i = 0; i + 4 <= size; i += 4) high |= four(i);
    if (high & kHigh) return std::nullopt;
    std::uint64_t word = static_cast<std::uint64_t>(std::min<std::size_t>(size, 0xFF)) << 56;
    word |= static_cast<std::uint64_t>(units[size - 1]) << 48;
    word |= packed(four(0));
    if (size >= 6) return word | packed(four(2)) >> 16 << 32;
    if (size == 5) return word | static_cast<std::uint64_t>(units[4]) << 32;
    return word;
}

// Whether a key of the text is the ASCII key asked for, once their words
// agree: the same length, the same first six and last bytes.
inline bool sameKeyOfWord(std::string_view text, const QString &key)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(key.constData());
    const std::size_t size = text.size();
    for (std::size_t i = 6; i + 1 < size; ++i)
        if (units[i] != static_cast<unsigned char>(text[i])) return false;
    return true;
}
// The bit of a key word among an object's keyBits.
inline std::uint64_t keyBit(std::uint64_t word) { return std::uint64_t(1) << ((word * 0x9E3779B97F4A7C15ull) >> 58); }

// The fields of the objects whose readers run on this thread, innermost
// last: a reader asks for a key at a time, and each question would otherwise
// walk the object's fields in the document again.
struct Field {
    std::uint64_t word;
    std::string_view key;
    element value;
};
inline thread_local std::vector<Field> threadFields;

// The object's fields on the thread's list while in scope, with the bits of
// their keys and whether a key is written twice.
struct ListedFields {
    std::size_t first, count;
    std::uint64_t keyBits = 0;
    bool repeatedKey = false;
    explicit ListedFields(const simdjson::dom::object &object) : first(threadFields.size())
    {
        for (auto field : object) {
            const std::uint64_t word = keyWord(field.key);
            const std::uint64_t bit = keyBit(word);
            // Only a key whose bit is taken can be a repeat: the earlier fields are looked at then.
            if ((keyBits & bit) && !repeatedKey) {
                for (std::size_t i = first; i < threadFields.size(); ++i)
                    if (threadFields[i].word == word && threadFields[i].key == field.key) repeatedKey = true;
            }
            keyBits |= bit;
            threadFields.push_back({word, field.key, field.value});
        }
        count = threadFields.size() - first;
    }
    ~ListedFields() { threadFields.resize(first); }
    ListedFields(const ListedFields &) = delete;
    ListedFields &operator=(const ListedFields &) = delete;
};

inline bool isNumber(element_type type)
{
    return type == element_type::INT64 || type == element_type::UINT64 || type == element_type::DOUBLE || type == element_type::BOOL;
}

// The number of a value, made in the reading's arena when it has one
// (KesJSONDecoder+Texts.cpp, where the arena's allocator is compiled in
// place into the readings that make most numbers).
ns::NumberPtr numberOf(const element &value);

// The class of the value the tree would hold, for messages.
inline QString classNameOf(const element &value)
{
    switch (value.type()) {
    case element_type::OBJECT: return QStringLiteral("NSMutableDictionary");
    case element_type::ARRAY: return QStringLiteral("NSMutableArray");
    case element_type::STRING: return QStringLiteral("NSString");
    case element_type::NULL_VALUE: return QStringLiteral("NSNull");
    default: return QStringLiteral("NSNumber");
    }
}

inline KesObjectPtr treeOf(const element &value);

inline ns::MutableDictionaryPtr treeOf(const simdjson::dom::object &object)
{
    auto dictionary = ns::MutableDictionary::dictionary();
    for (auto field : object) dictionary->setObject(treeOf(field.value), textOf(field.key));
    return dictionary;
}

// The tree of a value, as the reference parser builds it: for the readers of
// primitive forms of our own, which read trees, and for messages.
inline KesObjectPtr treeOf(const element &value)
{
    switch (value.type()) {
    case element_type::OBJECT: return treeOf(objectOf(value));
    case element_type::ARRAY: {
        auto array = ns::MutableArray::array();
        for (element e : arrayOf(value)) array->storage().push_back(treeOf(e));
        return array;
    }
    case element_type::STRING: return std::make_shared<const ns::String>(textOf(stringOf(value)));
    case element_type::NULL_VALUE: return ns::Null::null();
    default: return numberOf(value);
    }
}

// Whether the value is a reference {"#r": …} with a string, as the
// reading of an object tells one (no class tag; the last "#r" counts).
inline bool referenceText(const element &value, std::string_view &cosmosID)
{
    if (value.type() != element_type::OBJECT) return false;
    element reference;
    bool hasReference = false;
    for (auto field : objectOf(value)) {
        if (field.key.size() != 2 || field.key[0] != '#') continue;
        if (field.key[1] == 'c') return false;
        if (field.key[1] == 'r') { reference = field.value; hasReference = true; }
    }
    if (!hasReference || reference.type() != element_type::STRING) return false;
    cosmosID = stringOf(reference);
    return true;
}

inline QString stringAt(const simdjson::dom::object &object, const QString &key)
{
    element value;
    if (!lookUp(object, key, value) || value.type() != element_type::STRING) return QString();
    return textOf(stringOf(value));
}

} // namespace kes_json_decoding

// The decoder's reading of parsed texts: the same values, errors and
// messages as its reading of trees, value by value.
struct KesJSONDecoder::TextReading {
    static KesObjectPtr object(KesJSONDecoder &decoder, const element &json);
    static ns::MutableArrayPtr array(KesJSONDecoder &decoder, const element *json);
    // The objects of a JSON array's elements, appended to the list; false
    // with the decoder's error as array() words it.
    static bool elements(KesJSONDecoder &decoder, const element *json, std::vector<KesObjectPtr> &out);
    static ns::StringPtr string(KesJSONDecoder &decoder, std::string_view utf8);
    static QString text(KesJSONDecoder &decoder, std::string_view utf8);
    // The class tag of a stored text's object, as stringAt(json, "#c") answers it.
    static QString classTag(KesJSONDecoder &decoder, const simdjson::dom::object &json);
    static KesObjectPtr taggedObject(KesJSONDecoder &decoder, const simdjson::dom::object &json, const QString &className, bool ownText);
    static KesObjectPtr foundationForm(KesJSONDecoder &decoder, KesJSONFoundationForm form, const simdjson::dom::object &json, const QString &className);
    // Whether identifier texts go to the delegate by their bytes (or there
    // is no delegate to ask), so that the decoder need not make their QString.
    static bool asksByID(const KesJSONDecoder &decoder);
    static bool lookUpField(const TextObject &object, const QString &key, element &value);
    // What readNumberValue answers for the number of a JSON number (isNumber).
    static KesObjectPtr numberValue(KesJSONDecoder &decoder, const element &value);
    // A reference to a text that names an identifier, when asksByID: what
    // resolveReference answers for the same text. known: the batch's text of
    // the identifier, when the caller knows it.
    static KesObjectPtr reference(KesJSONDecoder &decoder, const KesID &id, std::size_t known = std::size_t(-1));
    // The object of the batch's text i, decoded now unless it was; fresh
    // tells whether it was decoded by this call. Nil after an error.
    template <class CosmosIDText>
    static KesObjectPtr batchObject(KesJSONDecoder &decoder, std::size_t i, const CosmosIDText &cosmosID, bool &fresh);
};

namespace kes_json_decoding {

// The values of a large reading are made one after the other in blocks of
// their own: a document's values then lie close together, and neither making
// nor freeing them takes the general heap's lists one object at a time (a
// large document holds a million of them, and the heap's bookkeeping for that
// many scattered blocks cost more than the reading itself). (Blocks aligned
// to their size would spare the address before each value, but the heap's
// aligned allocations leave it fragmented, and every other allocation of the
// reading slows with it.)
class ValueArena : public KesBlockArena<8> {
public:
    // Room for any value's block: the largest is a set's or dictionary's.
    static constexpr std::size_t kLargestValue = 512;
    static constexpr std::size_t kFirstBlock = 4 * 1024;
    static_assert(4 * kAlign + kLargestValue <= kFirstBlock);

    ValueArena() : KesBlockArena(kFirstBlock, 64 * 1024) {}
};

// The arena of the reading on this thread now, when it has one.
inline thread_local ValueArena *currentArena = nullptr;

// Keys, class names and short values repeat throughout a document: each
// short text is made into a string once per reading and shared from then on
// (strings are immutable, so only their identity tells the copies apart).
// The cache is direct-mapped, so a text that misses takes the place of the
// one before it and the cache never grows.
struct Reading {
    explicit Reading(std::size_t textBytes)
    {
        while (m_cellCount < 4096 && m_cellCount * 64 < textBytes) m_cellCount *= 2;
        if (textBytes >= kArenaText) arena.emplace();
    }

    ns::StringPtr string(std::string_view utf8);

    // A list to fill, empty; given back once read, so that the next form
    // reuses its room.
    std::vector<KesObjectPtr> takeList()
    {
        if (m_spare.empty()) return {};
        std::vector<KesObjectPtr> list = std::move(m_spare.back());
        m_spare.pop_back();
        return list;
    }
    void giveBack(std::vector<KesObjectPtr> &&list)
    {
        list.clear();
        if (list.capacity() <= 4096) m_spare.push_back(std::move(list));
    }

private:
    static constexpr std::size_t kShortText = 32;
    // Small texts' values are few, and a block of the arena would mostly be
    // room they never use.
    static constexpr std::size_t kArenaText = 8 * 1024;
    // The cell keeps its text's bytes: the documents they were read from
    // are reused while the reading goes on.
    struct Cell {
        ns::StringPtr string;
        std::uint8_t size = 0;
        char text[kShortText];
    };
    std::size_t m_cellCount = 64;
    std::vector<Cell> m_cells;
    std::vector<std::vector<KesObjectPtr>> m_spare;

public:
    std::optional<ValueArena> arena;
};

// The reading of the decoder that reads parsed texts on this thread now:
// set by the calls that parse, for the decoder they make, and put back as
// it was when they return (a decoding may start another inside it).
struct CurrentReading {
    const KesJSONDecoder *decoder = nullptr;
    Reading *reading = nullptr;
};
inline thread_local CurrentReading currentReading;

struct ReadingScope {
    CurrentReading saved;
    ValueArena *savedArena;
    ReadingScope(const KesJSONDecoder &decoder, Reading &reading) : saved(currentReading), savedArena(currentArena)
    {
        currentReading = {&decoder, &reading};
        currentArena = reading.arena ? &*reading.arena : nullptr;
    }
    ~ReadingScope()
    {
        currentReading = saved;
        currentArena = savedArena;
    }
    ReadingScope(const ReadingScope &) = delete;
    ReadingScope &operator=(const ReadingScope &) = delete;
};

inline Reading *readingOf(const KesJSONDecoder &decoder) { return currentReading.decoder == &decoder ? currentReading.reading : nullptr; }

// A list of the reading's spare room (or of its own, outside a reading),
// given back when done.
struct List {
    Reading *reading;
    std::vector<KesObjectPtr> objects;
    explicit List(const KesJSONDecoder &decoder) : reading(readingOf(decoder))
    {
        if (reading) objects = reading->takeList();
    }
    ~List()
    {
        if (reading) reading->giveBack(std::move(objects));
    }
    List(const List &) = delete;
    List &operator=(const List &) = delete;
};

} // namespace kes_json_decoding



// lookUp over the listed fields: the last field of the key.
inline bool KesJSONDecoder::TextReading::lookUpField(const TextObject &object, const QString &key, element &value)
{
    const Field *fields = threadFields.data() + object.first;
    const std::size_t count = object.count;
    const std::optional<std::uint64_t> word = keyWord(key);
    if (!word || object.repeatedKey || key.size() > 0xFF) {
        // From the end, so that a key written twice answers its last value.
        for (std::size_t i = count; i-- > 0;) {
            if (word ? fields[i].word == *word && keyIs(fields[i].key, key) : keyIs(fields[i].key, key)) {
                value = fields[i].value;
                return true;
            }
        }
        return false;
    }
    if (!(object.keyBits & keyBit(*word))) return false;
    // Each key is there at most once: the first field found from where the
    // last question was answered is the one.
    std::size_t i = object.next < count ? object.next : 0;
    for (std::size_t n = 0; n < count; ++n) {
        if (fields[i].word == *word && sameKeyOfWord(fields[i].key, key)) {
            value = fields[i].value;
            object.next = i;
            return true;
        }
        if (++i == count) i = 0;
    }
    return false;
}
