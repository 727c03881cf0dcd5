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

namespace {

const QString kReferenceKey = QStringLiteral("#r");
const QString kNumberKey = QStringLiteral("#n");

QString classNameOf(const KesObject *object) { return object ? object->className() : QStringLiteral("nil"); }

QString stringFor(const ns::Dictionary &json, const QString &key)
{
    const auto *s = dynamic_cast<const ns::String *>(json.objectForKey(key).get());
    return s ? s->text() : QString();
}

} // namespace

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

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// The parser keeps its buffers from text to text; each thread has its own.
simdjson::dom::parser &threadParser()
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
bool parseText(const QByteArray &data, simdjson::dom::document &document, simdjson::dom::element &root)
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
simdjson::dom::object objectOf(const element &e)
{
    simdjson::dom::object o;
    if (e.get(o) != simdjson::SUCCESS) return {};
    return o;
}
simdjson::dom::array arrayOf(const element &e)
{
    simdjson::dom::array a;
    if (e.get(a) != simdjson::SUCCESS) return {};
    return a;
}
std::string_view stringOf(const element &e)
{
    std::string_view text;
    if (e.get(text) != simdjson::SUCCESS) return {};
    return text;
}
template <class T>
T scalarOf(const element &e)
{
    T value{};
    if (e.get(value) != simdjson::SUCCESS) return {};
    return value;
}

QString textOf(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Whether the text is what standard Base64 encoding with padding gives for
// some bytes: groups of four characters of the alphabet, "=" only to pad the
// last group, and the bits a padded group leaves over all zero (else two
// texts would stand for the same bytes).
bool isCanonicalBase64(std::string_view text)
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
bool keyIs(std::string_view text, const QString &key)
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
bool lookUp(const simdjson::dom::object &object, const QString &key, element &value)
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
std::uint64_t keyWord(std::string_view key)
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
std::optional<std::uint64_t> keyWord(const QString &key)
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
bool sameKeyOfWord(std::string_view text, const QString &key)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(key.constData());
    const std::size_t size = text.size();
    for (std::size_t i = 6; i + 1 < size; ++i)
        if (units[i] != static_cast<unsigned char>(text[i])) return false;
    return true;
}
// The bit of a key word among an object's keyBits.
std::uint64_t keyBit(std::uint64_t word) { return std::uint64_t(1) << ((word * 0x9E3779B97F4A7C15ull) >> 58); }

// The fields of the objects whose readers run on this thread, innermost
// last: a reader asks for a key at a time, and each question would otherwise
// walk the object's fields in the document again.
struct Field {
    std::uint64_t word;
    std::string_view key;
    element value;
};
thread_local std::vector<Field> threadFields;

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

bool isNumber(element_type type)
{
    return type == element_type::INT64 || type == element_type::UINT64 || type == element_type::DOUBLE || type == element_type::BOOL;
}

// The number of a value (below, with the values' arena).
ns::NumberPtr numberOf(const element &value);

// The class of the value the tree would hold, for messages.
QString classNameOf(const element &value)
{
    switch (value.type()) {
    case element_type::OBJECT: return QStringLiteral("NSMutableDictionary");
    case element_type::ARRAY: return QStringLiteral("NSMutableArray");
    case element_type::STRING: return QStringLiteral("NSString");
    case element_type::NULL_VALUE: return QStringLiteral("NSNull");
    default: return QStringLiteral("NSNumber");
    }
}

KesObjectPtr treeOf(const element &value);

ns::MutableDictionaryPtr treeOf(const simdjson::dom::object &object)
{
    auto dictionary = ns::MutableDictionary::dictionary();
    for (auto field : object) dictionary->setObject(treeOf(field.value), textOf(field.key));
    return dictionary;
}

// The tree of a value, as the reference parser builds it: for the readers of
// primitive forms of our own, which read trees, and for messages.
KesObjectPtr treeOf(const element &value)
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
bool referenceText(const element &value, std::string_view &cosmosID)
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

QString stringAt(const simdjson::dom::object &object, const QString &key)
{
    element value;
    if (!lookUp(object, key, value) || value.type() != element_type::STRING) return QString();
    return textOf(stringOf(value));
}

} // namespace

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

namespace {

// Documents kept on this thread from text to text. A batch's texts are
// checked one after the other through one document; a large one (beyond
// KeptParses below) is parsed again, into a document of its own, while its
// object is decoded: a document's tape
// is eight bytes per byte of its text, and holding every text's document for
// the whole batch (a history's 44,000 texts on opening) took and gave back a
// block of that size per text. Decoding nests (a text's references decode
// the texts they name), so a few documents are in use at once. What is kept
// is bounded, so that a large text leaves little held.
class TextPool {
public:
    // In text bytes: the documents' memory is about eleven times as much.
    static constexpr std::size_t kKeptCapacity = std::size_t(512) << 10;

    // The smallest kept document that holds the text, else the largest
    // (which the parse grows), else a new one.
    simdjson::dom::document take(std::size_t textBytes)
    {
        if (m_kept.empty()) return {};
        std::size_t best = 0;
        for (std::size_t i = 1; i < m_kept.size(); ++i) {
            const std::size_t have = m_kept[i].capacity(), chosen = m_kept[best].capacity();
            const bool fits = have >= textBytes, chosenFits = chosen >= textBytes;
            if (fits != chosenFits ? fits : fits ? have < chosen : have > chosen) best = i;
        }
        simdjson::dom::document document = std::move(m_kept[best]);
        m_kept[best] = std::move(m_kept.back());
        m_kept.pop_back();
        m_capacity -= document.capacity();
        return document;
    }
    void giveBack(simdjson::dom::document &&document)
    {
        const std::size_t capacity = document.capacity();
        if (capacity == 0 || m_capacity + capacity > kKeptCapacity) return;
        m_capacity += capacity;
        m_kept.push_back(std::move(document));
    }

private:
    std::vector<simdjson::dom::document> m_kept;
    std::size_t m_capacity = 0;
};

TextPool &threadTextPool()
{
    thread_local TextPool pool;
    return pool;
}

// A document of the pool while in scope, with the root of its text.
struct PooledText {
    simdjson::dom::document document;
    simdjson::dom::element root;
    explicit PooledText(std::size_t textBytes) : document(threadTextPool().take(textBytes)) {}
    ~PooledText() { threadTextPool().giveBack(std::move(document)); }
    PooledText(const PooledText &) = delete;
    PooledText &operator=(const PooledText &) = delete;
};

// The first parse of a batch's small texts, kept for the reading that comes
// later, so that a text is parsed once. A small text is parsed straight into
// the batch's memory (a tape block and a string block, with room for what
// the parse may write), and what the parse used, its tape and its string
// bytes (about twice the text), is kept in place: the room after it goes to
// the next text. A text beyond kLargestText, or beyond the batch's budget,
// is parsed again when read.
class KeptParses {
public:
    static constexpr std::size_t kLargestText = std::size_t(64) << 10;
    static constexpr std::size_t kBudget = std::size_t(96) << 20;

    KeptParses()
    {
        // The document only lends its capacity: its buffers are the blocks'
        // while a text is parsed into them, nil otherwise.
        if (m_document.allocate(kLargestText) != simdjson::SUCCESS) std::abort();
        m_document.tape.reset();
        m_document.string_buf.reset();
    }
    ~KeptParses() { unplace(); }
    KeptParses(const KeptParses &) = delete;
    KeptParses &operator=(const KeptParses &) = delete;

    // A document over the blocks' next room, where a text of textBytes
    // parses; nil beyond kLargestText. Until the next place or unplace.
    simdjson::dom::document *place(std::size_t textBytes)
    {
        unplace();
        if (textBytes > kLargestText) return nullptr;
        // What the document's own buffers would be for the text.
        const std::size_t capacity = std::max(textBytes, simdjson::dom::MINIMAL_DOCUMENT_CAPACITY);
        const std::size_t tapeWords = SIMDJSON_ROUNDUP_N(capacity + 3, 64);
        const std::size_t stringBytes = SIMDJSON_ROUNDUP_N(5 * capacity / 3 + simdjson::SIMDJSON_PADDING, 64);
        m_document.tape.reset(m_tapes.room(tapeWords));
        m_document.string_buf.reset(reinterpret_cast<std::uint8_t *>(m_strings.room(wordsFor(stringBytes))));
        return &m_document;
    }
    void unplace()
    {
        (void)m_document.tape.release();
        (void)m_document.string_buf.release();
    }

    // Keeps the parse of the placed document; false (nothing kept) beyond the budget.
    bool keep(const std::uint64_t *&tape, const std::uint8_t *&strings)
    {
        const std::uint64_t *words = m_document.tape.get();
        const std::uint8_t *bytes = m_document.string_buf.get();
        // The root's first word gives the count of words, its last one included.
        const std::size_t wordCount = static_cast<std::size_t>(words[0] & simdjson::internal::JSON_VALUE_MASK);
        const std::size_t stringBytes = usedStringBytes(words, bytes, wordCount);
        const std::size_t taken = wordCount + wordsFor(stringBytes);
        if (m_total + taken * sizeof(std::uint64_t) > kBudget) return false;
        m_total += taken * sizeof(std::uint64_t);
        tape = m_tapes.take(wordCount);
        strings = reinterpret_cast<const std::uint8_t *>(m_strings.take(wordsFor(stringBytes)));
        return true;
    }

    // The string bytes a parse used: up to its last string's NUL (a
    // string's word gives its place in the string bytes, where its length,
    // its bytes and a NUL are). The parse writes the strings in the order
    // of the tape, so the last is the last string word. It is found level
    // by level: a level's values are walked over (its arrays and objects
    // skipped whole), and only the last array or object after its last
    // string, if any, is walked into; when that holds no string at all, the
    // tape after the last string found is read word by word.
    static std::size_t usedStringBytes(const std::uint64_t *words, const std::uint8_t *bytes, std::size_t wordCount)
    {
        constexpr std::size_t none = std::size_t(-1);
        const auto typeAt = [words](std::size_t i) { return static_cast<char>(words[i] >> 56); };
        const auto isNumber = [](char type) { return type == 'l' || type == 'u' || type == 'd'; };
        std::size_t best = none;
        // The root's value, between the root's two words.
        std::size_t begin = 1, end = wordCount - 1;
        for (;;) {
            std::size_t last = none, container = none;
            for (std::size_t i = begin; i < end;) {
                const char type = typeAt(i);
                if (type == '"') {
                    last = i;
                    container = none;
                    ++i;
                } else if (type == '{' || type == '[') {
                    container = i;
                    // Its word gives the index after its closing word.
                    i = static_cast<std::uint32_t>(words[i]);
                } else {
                    i += isNumber(type) ? 2 : 1;
                }
            }
            if (last != none) best = last;
            if (container != none) {
                begin = container + 1;
                end = static_cast<std::uint32_t>(words[container]) - 1;
                continue;
            }
            if (last == none) {
                for (std::size_t i = best == none ? 1 : best + 1; i + 1 < wordCount;) {
                    const char type = typeAt(i);
                    if (type == '"') best = i;
                    i += isNumber(type) ? 2 : 1;
                }
            }
            break;
        }
        if (best == none) return 0;
        const auto at = static_cast<std::size_t>(words[best] & simdjson::internal::JSON_VALUE_MASK);
        std::uint32_t length;
        std::memcpy(&length, bytes + at, sizeof length);
        return at + sizeof length + length + 1;
    }

private:
    static constexpr std::size_t kBlockWords = std::size_t(128) << 10;
    static std::size_t wordsFor(std::size_t bytes) { return (bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t); }

    // Blocks taken one after the other: a parse writes into the room at
    // the end, and what it used is taken from there.
    class Blocks {
    public:
        std::uint64_t *room(std::size_t words)
        {
            if (words > m_room) {
                const std::size_t blockWords = std::max(kBlockWords, words);
                m_blocks.push_back(std::make_unique_for_overwrite<std::uint64_t[]>(blockWords));
                m_next = m_blocks.back().get();
                m_room = blockWords;
            }
            return m_next;
        }
        const std::uint64_t *take(std::size_t words)
        {
            const std::uint64_t *p = m_next;
            m_next += words;
            m_room -= words;
            return p;
        }

    private:
        std::vector<std::unique_ptr<std::uint64_t[]>> m_blocks;
        std::uint64_t *m_next = nullptr;
        std::size_t m_room = 0;
    };

    simdjson::dom::document m_document;
    Blocks m_tapes, m_strings;
    std::size_t m_total = 0;
};

// A document over a kept parse while in scope (the copies stay the batch's).
struct KeptText {
    simdjson::dom::document document;
    KeptText(const std::uint64_t *tape, const std::uint8_t *strings)
    {
        document.tape.reset(const_cast<std::uint64_t *>(tape));
        document.string_buf.reset(const_cast<std::uint8_t *>(strings));
    }
    ~KeptText()
    {
        (void)document.tape.release();
        (void)document.string_buf.release();
    }
    KeptText(const KeptText &) = delete;
    KeptText &operator=(const KeptText &) = delete;
};

} // namespace

// The texts of one decodeObjectsFromArrayOfJSONs call: objects are decoded on
// demand so that a reference may name a text that comes later. A text is
// read in place when simdjson parsed it, else from its tree.
//
// Texts are found by their "#r": by its 16 bytes when it names an
// identifier (every stored object's does), else by its text. A text names at
// most one identifier and each identifier has one text, so the two indexes
// never disagree.
struct KesJSONDecoder::Batch {
    static constexpr std::size_t kIdentifierTextSize = 24;
    const std::vector<QByteArray> *jsons = nullptr;
    // What the batch knows of one text, together: a reference to the text
    // reads its slot in the index and this line, and nothing else of the
    // batch (the texts together are larger than the caches).
    struct alignas(64) Text {
        KesID id;                   // what its "#r" names, when named
        KesObjectPtr object;
        // Its kept first parse (nil: parsed again when read).
        const std::uint64_t *keptTape = nullptr;
        const std::uint8_t *keptStrings = nullptr;
        // Its class tag, among the kept string bytes (with a kept parse):
        // what classTag answers for it, found when the batch was checked.
        const char *keptTag = nullptr;
        std::uint32_t keptTagSize = 0;
        // 0 not decoded, 1 in progress, 2 done, 3 done and its object moved
        // to the batch's result, at the text's own index
        std::uint8_t state = 0;
        bool parsed = false;    // whether simdjson accepted the text
        bool named = false;     // whether its "#r" names an identifier
    };
    std::vector<Text> texts; // one per text, made with the batch
    // The objects answered so far, one per text in order (state 3).
    const std::vector<KesObjectPtr> *result = nullptr;
    KeptParses kept;
    // The places of the last long array of references read
    // (TextReading::elements): each identifier text the delegate answered
    // live and its object, nil elsewhere. Held until the batch ends, the
    // objects stay their identifiers' objects, so that the next such array
    // (a history's next root layer repeats all but one of the last one's
    // sublayers) answers a place whose text is the same without asking.
    struct ReferenceRun {
        std::vector<std::array<char, kIdentifierTextSize>> texts;
        std::vector<KesObjectPtr> objects;
    };
    ReferenceRun lastRun;

    explicit Batch(std::size_t count) : texts(count)
    {
        std::size_t size = 16;
        while (size < 2 * count) size *= 2;
        m_byID.assign(size, 0);
    }

    // The text whose "#r" names the identifier, or npos.
    std::size_t find(const KesID &id) const
    {
        const std::size_t mask = m_byID.size() - 1;
        const auto tag = static_cast<std::uint32_t>(KesIDHasher{}(id));
        for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = m_byID[i];
            if (slot == 0) return npos;
            if (static_cast<std::uint32_t>(slot >> 32) == tag && sameID(texts[textOf(slot)].id, id)) return textOf(slot);
        }
    }
    std::size_t find(const QString &cosmosID) const
    {
        if (const std::optional<KesID> id = KesIDFromStringRepresentation(cosmosID)) return find(*id);
        const auto it = m_byText.constFind(cosmosID);
        return it == m_byText.constEnd() ? npos : *it;
    }
    // Asks for the slot where a find of the identifier starts.
    void prefetch(const KesID &id) const { __builtin_prefetch(&m_byID[tagOf(id) & (m_byID.size() - 1)]); }
    // A named text's entry for addAll: its tag and its index.
    std::uint64_t entryOf(std::size_t text) const { return (std::uint64_t(tagOf(texts[text].id)) << 32) | text; }
    // Names each listed text (entryOf) by its identifier; answers the first
    // text in order whose identifier an earlier text has, or npos. The
    // slots are taken in the order of their homes, so that the writes
    // go through the index (larger than the caches) in runs instead of at
    // random; which text is answered does not depend on that order.
    std::size_t addAll(const std::vector<std::uint64_t> &entries)
    {
        const std::size_t mask = m_byID.size() - 1;
        const int slotBits = std::countr_zero(m_byID.size());
        constexpr int kBucketBits = 11;
        const int shift = std::max(0, slotBits - kBucketBits);
        const auto bucketOf = [&](std::uint64_t entry) { return ((entry >> 32) & mask) >> shift; };
        std::vector<std::uint32_t> starts((mask >> shift) + 2, 0);
        for (const std::uint64_t entry : entries) ++starts[bucketOf(entry) + 1];
        for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
        std::vector<std::uint64_t> sorted(entries.size());
        for (const std::uint64_t entry : entries) sorted[starts[bucketOf(entry)]++] = entry;
        // Of texts that share an identifier, the slot keeps the first; each
        // meeting of two names the later, and the first text in order to
        // repeat an earlier one is the earliest so named.
        std::size_t repeated = npos;
        for (const std::uint64_t entry : sorted) {
            const auto tag = static_cast<std::uint32_t>(entry >> 32);
            const auto text = static_cast<std::uint32_t>(entry);
            std::size_t i = tag & mask;
            bool placed = false;
            for (; m_byID[i] != 0; i = (i + 1) & mask) {
                if (static_cast<std::uint32_t>(m_byID[i] >> 32) != tag || !sameID(texts[textOf(m_byID[i])].id, texts[text].id)) continue;
                const std::size_t other = textOf(m_byID[i]);
                repeated = std::min(repeated, std::max<std::size_t>(other, text));
                if (text < other) m_byID[i] = slotOf(tag, text);
                placed = true;
                break;
            }
            if (!placed) m_byID[i] = slotOf(tag, text);
        }
        return repeated;
    }
    bool add(const QString &cosmosID, std::size_t text)
    {
        if (m_byText.contains(cosmosID)) return false;
        m_byText.insert(cosmosID, text);
        return true;
    }

    // The tree of a text simdjson refuses (made when first needed: few
    // batches have any).
    KesObjectPtr &treeAt(std::size_t text)
    {
        if (m_trees.empty()) m_trees.resize(texts.size());
        return m_trees[text];
    }

    static constexpr std::size_t npos = std::size_t(-1);

private:
    std::vector<KesObjectPtr> m_trees;
    static bool sameID(const KesID &a, const KesID &b) { return std::memcmp(a.bytes.data(), b.bytes.data(), KES_ID_BYTE_COUNT) == 0; }
    static std::size_t textOf(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }
    static std::uint64_t slotOf(std::uint32_t tag, std::size_t text) { return (std::uint64_t(tag) << 32) | (text + 1); }
    static std::uint32_t tagOf(const KesID &id) { return static_cast<std::uint32_t>(KesIDHasher{}(id)); }
    // Open, at most half full: each slot the low half of the identifier's
    // hash (which gives its home too) and its text's index + 1; 0 is empty.
    std::vector<std::uint64_t> m_byID;
    QHash<QString, std::size_t> m_byText;
};

namespace {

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
thread_local ValueArena *currentArena = nullptr;

// Allocates from the current arena, which is set whenever this allocator is
// used; it holds nothing itself, so that a value's block (which keeps a copy
// of it) grows by nothing.
template <class T>
struct ArenaAllocator {
    using value_type = T;
    ArenaAllocator() = default;
    template <class U>
    ArenaAllocator(const ArenaAllocator<U> &) {}
    T *allocate(std::size_t n)
    {
        static_assert(alignof(T) <= ValueArena::kAlign && sizeof(T) <= ValueArena::kLargestValue);
        if (n != 1) throw std::bad_alloc();
        return static_cast<T *>(currentArena->allocate(sizeof(T)));
    }
    void deallocate(T *p, std::size_t) { ValueArena::deallocate(p); }
    template <class U>
    bool operator==(const ArenaAllocator<U> &) const { return true; }
};

// A decoded value, made in the reading's arena when it has one.
template <class T, class... Args>
std::shared_ptr<T> makeValue(Args &&...args)
{
    if (!currentArena) return std::make_shared<T>(std::forward<Args>(args)...);
    return std::allocate_shared<T>(ArenaAllocator<T>(), std::forward<Args>(args)...);
}

// The number of a decoded value, as Number's own constructors make it
// (booleans are its two shared numbers, unsigned values that fit are integers).
ns::NumberPtr numberOf(const element &value)
{
    using Kind = ns::Number::Kind;
    switch (value.type()) {
    case element_type::INT64: {
        const std::int64_t v = scalarOf<std::int64_t>(value);
        return makeValue<ns::Number>(Kind::Integer, v, static_cast<std::uint64_t>(v), static_cast<double>(v));
    }
    case element_type::UINT64: {
        const std::uint64_t v = scalarOf<std::uint64_t>(value);
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return makeValue<ns::Number>(Kind::Integer, static_cast<std::int64_t>(v), v, static_cast<double>(v));
        return makeValue<ns::Number>(Kind::Unsigned, static_cast<std::int64_t>(v), v, static_cast<double>(v));
    }
    case element_type::DOUBLE: return makeValue<ns::Number>(Kind::Double, 0, 0, scalarOf<double>(value));
    case element_type::BOOL: return ns::Number::numberWithBool(scalarOf<bool>(value));
    default: return nullptr;
    }
}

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

    ns::StringPtr string(std::string_view utf8)
    {
        if (utf8.size() > kShortText) return makeValue<ns::String>(textOf(utf8));
        if (m_cells.empty()) m_cells.resize(m_cellCount);
        Cell &cell = m_cells[std::hash<std::string_view>{}(utf8) & (m_cellCount - 1)];
        if (!cell.string || std::string_view(cell.text, cell.size) != utf8) {
            cell.string = makeValue<ns::String>(textOf(utf8));
            std::memcpy(cell.text, utf8.data(), utf8.size());
            cell.size = static_cast<std::uint8_t>(utf8.size());
        }
        return cell.string;
    }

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
thread_local CurrentReading currentReading;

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

Reading *readingOf(const KesJSONDecoder &decoder) { return currentReading.decoder == &decoder ? currentReading.reading : nullptr; }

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

} // namespace


// MARK: Reading parsed texts

namespace {

struct DepthGuard {
    int &depth;
    explicit DepthGuard(int &d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

} // namespace

KesObjectPtr KesJSONDecoder::TextReading::object(KesJSONDecoder &decoder, const element &json)
{
    const element_type type = json.type();
    if (decoder.failed() || type == element_type::NULL_VALUE) return nullptr;
    if (decoder.m_depth >= MaximumDepth) {
        decoder.fail(KesCodingError_Malformed, KesFormat("The JSON value nests deeper than %d levels", MaximumDepth));
        return nullptr;
    }
    DepthGuard guard(decoder.m_depth);
    switch (type) {
    case element_type::STRING: return string(decoder, stringOf(json));
    case element_type::ARRAY: return array(decoder, &json);
    case element_type::OBJECT: {
        const simdjson::dom::object object = objectOf(json);
        // One pass over the fields for the three keys that say what the object is.
        element reference, tag;
        bool hasReference = false, hasTag = false, hasNumber = false;
        for (auto field : object) {
            if (field.key.size() != 2 || field.key[0] != '#') continue;
            if (field.key[1] == 'r') { reference = field.value; hasReference = true; }
            else if (field.key[1] == 'c') { tag = field.value; hasTag = true; }
            else if (field.key[1] == 'n') hasNumber = true;
        }
        if (hasReference && !hasTag) {
            if (reference.type() != element_type::STRING) {
                decoder.fail(KesCodingError_Malformed, KesFormat("A reference must be a string (found %@)", classNameOf(reference)));
                return nullptr;
            }
            const std::string_view cosmosID = stringOf(reference);
            if (asksByID(decoder)) {
                if (const std::optional<KesID> id = KesIDFromUTF8StringRepresentation(cosmosID)) return TextReading::reference(decoder, *id);
            } else if (decoder.m_delegate) {
                if (KesObjectPtr live = decoder.m_delegate->liveObjectForUTF8CosmosID(decoder, cosmosID)) return live;
            }
            return decoder.resolveReference(textOf(cosmosID));
        }
        if (hasNumber) return decoder.readNumberValue(treeOf(object));
        if (!hasTag || tag.type() != element_type::STRING) {
            decoder.fail(KesCodingError_Malformed, hasTag ? QStringLiteral("The class tag \"#c\" must be a string") : QStringLiteral("A JSON object has no class tag \"#c\""));
            return nullptr;
        }
        return taggedObject(decoder, object, text(decoder, stringOf(tag)), false);
    }
    default: return numberOf(json);
    }
}

bool KesJSONDecoder::TextReading::elements(KesJSONDecoder &decoder, const element *json, std::vector<KesObjectPtr> &out)
{
    if (!json) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A JSON array is missing"));
        return false;
    }
    if (json->type() != element_type::ARRAY) {
        decoder.fail(KesCodingError_Malformed, KesFormat("Expected a JSON array (found %@)", classNameOf(*json)));
        return false;
    }
    const simdjson::dom::array elements = arrayOf(*json);
    out.reserve(out.size() + elements.size());
    const auto append = [&](KesObjectPtr object, std::size_t i) {
        if (!object) {
            if (!decoder.failed()) decoder.fail(KesCodingError_Malformed, KesFormat("Unexpected null at index %lu of a JSON array", i));
            return false;
        }
        out.push_back(std::move(object));
        return true;
    };
    std::size_t i = 0;
    // The run's room is on the stack, so that deep nesting takes the plain road.
    // (Well within the depth limit, which a reference meets like any value.)
    constexpr int kRunDepth = 32;
    static_assert(kRunDepth < MaximumDepth);
    if (!decoder.m_delegate || !decoder.m_delegate->answersByIdentifier() || elements.size() < 2 || decoder.m_depth > kRunDepth) {
        for (element e : elements)
            if (!append(TextReading::object(decoder, e), i++)) return false;
        return true;
    }
    // References come in runs (a layer's sublayers, a model's scenes): the
    // live objects of up to a run of them are asked for together, so that the
    // delegate's lookups overlap instead of waiting on memory one by one.
    // A reference answered nil (not live yet) is read on its own, in turn,
    // as is every other element; an answered object stays the identifier's
    // object while it is held, so reading in order answers the same.
    constexpr std::size_t kRun = 32;
    // A place answered by the last long array's object (asked[] beyond the run).
    constexpr std::size_t kRemembered = kRun + 1;
    element run[kRun];
    std::size_t asked[kRun];
    KesID ids[kRun];
    KesObjectPtr live[kRun];
    // Only long arrays are remembered, so that the short ones read between
    // two root layers (a model's scenes, a layer's fills) leave the memory be.
    constexpr std::size_t kLongArray = 64;
    constexpr std::size_t kTextSize = Batch::kIdentifierTextSize;
    Batch *const batch = elements.size() >= kLongArray ? decoder.m_batch : nullptr;
    // The last long array's places, taken out for the reading (an array
    // read inside this one, a new sublayer's own, starts afresh) and made
    // this one's as it is read: a place that repeats the last array's text
    // keeps its text and object, any other is written anew. The last
    // array's objects that this one does not repeat are held until it is
    // read, as the whole last array was.
    Batch::ReferenceRun places;
    std::vector<KesObjectPtr> unrepeated;
    const auto forget = [&](std::size_t place) {
        if (places.objects[place]) unrepeated.push_back(std::move(places.objects[place]));
    };
    if (batch) {
        places = std::move(batch->lastRun);
        batch->lastRun = {};
        for (std::size_t place = elements.size(); place < places.objects.size(); ++place) forget(place);
        places.texts.resize(elements.size());
        places.objects.resize(elements.size());
    }
    auto it = elements.begin();
    const auto end = elements.end();
    while (it != end) {
        std::size_t count = 0, idCount = 0;
        for (; it != end && count < kRun; ++it, ++count) {
            run[count] = *it;
            asked[count] = kRun;
            std::string_view cosmosID;
            const std::size_t place = i + count;
            if (!referenceText(run[count], cosmosID)) {
                if (batch) forget(place);
                continue;
            }
            if (batch) {
                // Only an identifier text was answered live, so the same
                // bytes name the same identifier.
                if (cosmosID.size() == kTextSize && places.objects[place] &&
                    std::memcmp(places.texts[place].data(), cosmosID.data(), kTextSize) == 0) {
                    asked[count] = kRemembered;
                    // Its count goes up below, a run from now, and would
                    // wait on memory: the counts of a make_shared object
                    // are just before it (for any other the hint is wasted).
                    __builtin_prefetch(reinterpret_cast<const char *>(places.objects[place].get()) - sizeof(void *), 1);
                    continue;
                }
                forget(place);
                if (cosmosID.size() == kTextSize) std::memcpy(places.texts[place].data(), cosmosID.data(), kTextSize);
            }
            if (const std::optional<KesID> id = KesIDFromUTF8StringRepresentation(cosmosID)) {
                ids[idCount] = *id;
                asked[count] = idCount++;
            }
        }
        if (idCount) decoder.m_delegate->objectsForIDs(decoder, ids, idCount, live);
        // The references answered nil are read from the batch below, one by
        // one: their slots are asked for together.
        if (decoder.m_batch)
            for (std::size_t k = 0; k < idCount; ++k)
                if (!live[k]) decoder.m_batch->prefetch(ids[k]);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t place = i;
            KesObjectPtr object;
            if (asked[k] == kRemembered) {
                object = places.objects[place];
            } else if (asked[k] < kRun && live[asked[k]]) {
                object = std::move(live[asked[k]]);
                if (batch) places.objects[place] = object;
            } else if (asked[k] < kRun) {
                // What object() does with a reference to an identifier,
                // from the identifier read above.
                if (!decoder.failed()) {
                    DepthGuard guard(decoder.m_depth);
                    object = TextReading::reference(decoder, ids[asked[k]]);
                }
            } else {
                object = TextReading::object(decoder, run[k]);
            }
            if (!append(std::move(object), i++)) return false;
        }
        for (std::size_t k = 0; k < idCount; ++k) live[k] = nullptr;
    }
    if (batch) batch->lastRun = std::move(places);
    return true;
}

ns::MutableArrayPtr KesJSONDecoder::TextReading::array(KesJSONDecoder &decoder, const element *json)
{
    auto out = makeValue<ns::MutableArray>();
    if (!elements(decoder, json, out->storage())) return nullptr;
    return out;
}

ns::StringPtr KesJSONDecoder::TextReading::string(KesJSONDecoder &decoder, std::string_view utf8)
{
    if (Reading *reading = readingOf(decoder)) return reading->string(utf8);
    return std::make_shared<const ns::String>(textOf(utf8));
}

QString KesJSONDecoder::TextReading::text(KesJSONDecoder &decoder, std::string_view utf8)
{
    if (Reading *reading = readingOf(decoder)) return reading->string(utf8)->text();
    return textOf(utf8);
}

// The tag's text is shared through the reading, as the class names of
// inline objects are: a batch's texts name a few classes many times.
QString KesJSONDecoder::TextReading::classTag(KesJSONDecoder &decoder, const simdjson::dom::object &json)
{
    element tag;
    bool found = false;
    for (auto field : json) {
        if (field.key.size() == 2 && field.key[0] == '#' && field.key[1] == 'c') {
            tag = field.value;
            found = true;
        }
    }
    if (!found || tag.type() != element_type::STRING) return QString();
    return text(decoder, stringOf(tag));
}

KesObjectPtr KesJSONDecoder::TextReading::taggedObject(KesJSONDecoder &decoder, const simdjson::dom::object &json, const QString &className, bool ownText)
{
    const KesCodingClassPtr type =
        KesCodingRegistry::classNamed(className, ownText ? KesCodingAliasScope::OwnTexts : KesCodingAliasScope::InlineObjects);
    if (!type) {
        decoder.fail(KesCodingError_UnknownClass, KesFormat("Unknown class %@", className));
        return nullptr;
    }
    KesObjectPtr object;
    if (type->isKesJSONPrimitive()) {
        const KesJSONFoundationForm form = KesJSONFoundationFormOfReader(type->objectWithKesJSONRepresentation);
        object = form != KesJSONFoundationForm::None ? foundationForm(decoder, form, json, className)
                                                     : type->objectWithKesJSONRepresentation(treeOf(json), decoder);
    } else {
        const ns::Dictionary *savedTree = decoder.m_current;
        const TextObject *savedText = decoder.m_currentText;
        const ListedFields fields(json);
        TextObject current;
        current.object = json;
        current.first = fields.first;
        current.count = fields.count;
        current.keyBits = fields.keyBits;
        current.repeatedKey = fields.repeatedKey;
        decoder.m_current = nullptr;
        decoder.m_currentText = &current;
        object = type->initWithCoder ? type->initWithCoder(decoder) : nullptr;
        decoder.m_current = savedTree;
        decoder.m_currentText = savedText;
    }
    if (!object && !decoder.failed()) decoder.fail(KesCodingError_Malformed, KesFormat("Could not read an object of class %@", className));
    return decoder.failed() ? nullptr : object;
}

// The foundation's readers of the same forms, reading the text in place.
KesObjectPtr KesJSONDecoder::TextReading::foundationForm(KesJSONDecoder &decoder, KesJSONFoundationForm form, const simdjson::dom::object &json,
                                                         const QString &className)
{
    const char *formName = form == KesJSONFoundationForm::Set ? "NSSet"
                           : form == KesJSONFoundationForm::Dictionary ? "NSDictionary"
                           : form == KesJSONFoundationForm::Data ? "NSData"
                                                                 : "NSIndexSet";
    if (className != QLatin1String(formName)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("The %s form must have the class tag \"%s\"", formName, formName));
        return nullptr;
    }
    element value;
    switch (form) {
    case KesJSONFoundationForm::Set: {
        List values(decoder);
        if (!elements(decoder, lookUp(json, QStringLiteral("values"), value) ? &value : nullptr, values.objects)) return nullptr;
        ns::KesOrderedTable members;
        // Inserting keeps the first of equal members.
        for (auto &v : values.objects) members.insert(std::move(v), nullptr);
        return makeValue<ns::Set>(std::move(members));
    }
    case KesJSONFoundationForm::Dictionary: {
        List values(decoder), keys(decoder);
        if (!elements(decoder, lookUp(json, QStringLiteral("values"), value) ? &value : nullptr, values.objects)) return nullptr;
        if (!elements(decoder, lookUp(json, QStringLiteral("keys"), value) ? &value : nullptr, keys.objects)) return nullptr;
        // As the foundation's reader pairs them (KesDictionaryFromDecodedKeysAndValues).
        if (keys.objects.size() != values.objects.size()) {
            decoder.fail(KesCodingError_Malformed,
                         KesFormat("The NSDictionary form has %lu keys but %lu values", keys.objects.size(), values.objects.size()));
            return nullptr;
        }
        ns::KesOrderedTable entries;
        for (std::size_t i = 0; i < keys.objects.size(); ++i) entries.insert(std::move(keys.objects[i]), std::move(values.objects[i]));
        return makeValue<ns::Dictionary>(std::move(entries));
    }
    case KesJSONFoundationForm::Data: {
        const bool present = lookUp(json, QStringLiteral("data"), value);
        if (!present || value.type() != element_type::STRING) {
            decoder.fail(KesCodingError_Malformed, present ? QStringLiteral("The NSData form's \"data\" must be a string")
                                                           : QStringLiteral("The NSData form has no \"data\""));
            return nullptr;
        }
        const std::string_view text = stringOf(value);
        // Strict base64: the standard alphabet with padding, nothing ignored,
        // exactly the text that encoding the bytes gives back. Decoded from
        // the parsed text in place.
        bool valid = isCanonicalBase64(text);
        QByteArray bytes;
        if (valid) {
            // Read through a constant view, so the parser's buffer is never decoded into.
            const QByteArray encoded = QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
            auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
            valid = static_cast<bool>(decoded);
            bytes = std::move(decoded.decoded);
        }
        if (!valid) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("The NSData form's \"data\" is not valid Base64"));
            return nullptr;
        }
        return makeValue<ns::Data>(std::move(bytes));
    }
    case KesJSONFoundationForm::IndexSet: {
        const bool present = lookUp(json, QStringLiteral("indexes"), value);
        if (!present || value.type() != element_type::ARRAY) {
            decoder.fail(KesCodingError_Malformed, present ? QStringLiteral("The NSIndexSet form's \"indexes\" must be an array")
                                                           : QStringLiteral("The NSIndexSet form has no \"indexes\""));
            return nullptr;
        }
        auto out = makeValue<ns::MutableIndexSet>();
        for (element e : arrayOf(value)) {
            if (e.type() == element_type::INT64) {
                const std::int64_t i = scalarOf<std::int64_t>(e);
                if (i >= 0 && static_cast<std::uint64_t>(i) < ns::IndexSet::npos) {
                    out->addIndex(static_cast<std::uint64_t>(i));
                    continue;
                }
            } else if (const ns::NumberPtr n = numberOf(e)) {
                const bool valid = !n->isBoolean()
                    && (n->isIntegral() ? n->kind() == ns::Number::Kind::Unsigned || n->integerValue() >= 0
                                        : n->doubleValue() >= 0 && std::floor(n->doubleValue()) == n->doubleValue())
                    && n->unsignedIntegerValue() < ns::IndexSet::npos;
                if (valid) {
                    out->addIndex(n->unsignedIntegerValue());
                    continue;
                }
            }
            decoder.fail(KesCodingError_Malformed, KesFormat("The NSIndexSet form holds %@, which is not an index", treeOf(e)));
            return nullptr;
        }
        return out;
    }
    case KesJSONFoundationForm::None: break;
    }
    return nullptr;
}

void KesJSONDecoderDelegate::objectsForIDs(KesJSONDecoder &decoder, const KesID *ids, std::size_t count, KesObjectPtr *objects)
{
    for (std::size_t i = 0; i < count; ++i) objects[i] = objectForID(decoder, ids[i]);
}

KesJSONDecoder::KesJSONDecoder(KesJSONDecoderDelegate *delegate) : m_delegate(delegate) {}
KesJSONDecoder::~KesJSONDecoder() = default;

KesObjectPtr KesJSONDecoder::objectForJSONRepresentation(const KesObjectPtr &json)
{
    if (failed() || !json || ns::isNull(json)) return nullptr;
    if (m_depth >= MaximumDepth) {
        fail(KesCodingError_Malformed, KesFormat("The JSON value nests deeper than %d levels", MaximumDepth));
        return nullptr;
    }
    struct DepthGuard {
        int &depth;
        explicit DepthGuard(int &d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_depth);

    if (const auto *object = dynamic_cast<const ns::Dictionary *>(json.get())) {
        if (const KesObjectPtr reference = object->objectForKey(kReferenceKey); reference && !object->objectForKey(JSON_CLASS_KEY)) {
            const auto *identifier = dynamic_cast<const ns::String *>(reference.get());
            if (!identifier) {
                fail(KesCodingError_Malformed, KesFormat("A reference must be a string (found %@)", reference->className()));
                return nullptr;
            }
            return resolveReference(identifier->text());
        }
        if (object->objectForKey(kNumberKey)) return readNumberValue(json);
        const KesObjectPtr tag = object->objectForKey(JSON_CLASS_KEY);
        const auto *tagText = dynamic_cast<const ns::String *>(tag.get());
        if (!tagText) {
            fail(KesCodingError_Malformed, tag ? QStringLiteral("The class tag \"#c\" must be a string") : QStringLiteral("A JSON object has no class tag \"#c\""));
            return nullptr;
        }
        return decodeTaggedObject(*object, tagText->text());
    }
    // Strings and numbers read as themselves and arrays element by element:
    // the foundation's own readers, without a registry lookup per element.
    if (kes_isKind<ns::String>(json.get()) || kes_isKind<ns::Number>(json.get())) return json;
    if (kes_isKind<ns::Array>(json.get())) return KesArrayFromJSONRepresentation(json, *this);
    fail(KesCodingError_Malformed, KesFormat("%@ is not a JSON value", json->className()));
    return nullptr;
}

KesObjectPtr KesJSONDecoder::decodeTaggedObject(const ns::Dictionary &json, const QString &className, bool ownText)
{
    const KesCodingClassPtr type =
        KesCodingRegistry::classNamed(className, ownText ? KesCodingAliasScope::OwnTexts : KesCodingAliasScope::InlineObjects);
    if (!type) {
        fail(KesCodingError_UnknownClass, KesFormat("Unknown class %@", className));
        return nullptr;
    }
    KesObjectPtr object;
    if (type->isKesJSONPrimitive()) {
        object = type->objectWithKesJSONRepresentation(json.self(), *this);
    } else {
        const ns::Dictionary *saved = m_current;
        const TextObject *savedText = m_currentText;
        m_current = &json;
        m_currentText = nullptr;
        object = type->initWithCoder ? type->initWithCoder(*this) : nullptr;
        m_current = saved;
        m_currentText = savedText;
    }
    if (!object && !failed()) fail(KesCodingError_Malformed, KesFormat("Could not read an object of class %@", className));
    return failed() ? nullptr : object;
}

KesObjectPtr KesJSONDecoder::resolveReference(const QString &cosmosID)
{
    if (m_delegate && !m_delegate->acceptsCosmosID(*this, cosmosID)) {
        fail(KesCodingError_Malformed, KesFormat("Invalid identifier text: %@", cosmosID));
        return nullptr;
    }
    // A live object is reused rather than decoded again.
    if (m_delegate) {
        if (KesObjectPtr live = m_delegate->objectForCosmosID(*this, cosmosID)) return live;
    }
    if (m_batch) {
        if (const std::size_t i = m_batch->find(cosmosID); i != Batch::npos) {
            bool fresh = false;
            KesObjectPtr object = TextReading::batchObject(*this, i, cosmosID, fresh);
            if (fresh && object && m_delegate) m_delegate->didCreateObject(*this, object, cosmosID);
            return object;
        }
    }
    fail(KesCodingError_Reference, KesFormat("No object for the reference %@", cosmosID));
    return nullptr;
}

bool KesJSONDecoder::TextReading::asksByID(const KesJSONDecoder &decoder) { return !decoder.m_delegate || decoder.m_delegate->answersByIdentifier(); }

// resolveReference's steps for the text of the identifier, asked by its
// bytes: the delegate accepts it, and its text is made only for a message.
KesObjectPtr KesJSONDecoder::TextReading::reference(KesJSONDecoder &decoder, const KesID &id, std::size_t known)
{
    KesJSONDecoderDelegate *delegate = decoder.m_delegate;
    // The batch's slot is asked for while the delegate looks (each waits
    // on memory, and most references the delegate does not answer go there).
    if (decoder.m_batch && known == Batch::npos) decoder.m_batch->prefetch(id);
    if (delegate) {
        if (KesObjectPtr live = delegate->objectForID(decoder, id)) return live;
    }
    if (decoder.m_batch) {
        if (const std::size_t i = known != Batch::npos ? known : decoder.m_batch->find(id); i != Batch::npos) {
            bool fresh = false;
            KesObjectPtr object = batchObject(decoder, i, id, fresh);
            if (fresh && object && delegate) delegate->didCreateObjectForID(decoder, object, id);
            return object;
        }
    }
    decoder.fail(KesCodingError_Reference, KesFormat("No object for the reference %@", KesIDGetStringRepresentation(id)));
    return nullptr;
}

namespace {
QString messageTextOf(const QString &cosmosID) { return cosmosID; }
QString messageTextOf(const KesID &id) { return KesIDGetStringRepresentation(id); }
} // namespace

template <class CosmosIDText>
KesObjectPtr KesJSONDecoder::TextReading::batchObject(KesJSONDecoder &decoder, std::size_t i, const CosmosIDText &cosmosID, bool &fresh)
{
    Batch &batch = *decoder.m_batch;
    Batch::Text &entry = batch.texts[i];
    if (entry.state == 2) return entry.object;
    if (entry.state == 3) return (*batch.result)[i];
    if (entry.state == 1) {
        decoder.fail(KesCodingError_Reference, KesFormat("The object %@ refers to itself", messageTextOf(cosmosID)));
        return nullptr;
    }
    entry.state = 1;
    KesObjectPtr object;
    bool read = false;
    if (entry.parsed && entry.keptTape) {
        const KeptText kept(entry.keptTape, entry.keptStrings);
        const simdjson::dom::object json = objectOf(kept.document.root());
        object = taggedObject(decoder, json, text(decoder, std::string_view(entry.keptTag, entry.keptTagSize)), true);
        read = true;
    } else if (entry.parsed) {
        // The text parsed when the batch was checked, and parses
        // again the same (short of memory, its tree reads the same).
        PooledText text(static_cast<std::size_t>((*batch.jsons)[i].size()));
        if (parseText((*batch.jsons)[i], text.document, text.root)) {
            const simdjson::dom::object json = objectOf(text.root);
            object = taggedObject(decoder, json, classTag(decoder, json), true);
            read = true;
        }
    }
    if (!read) {
        KesObjectPtr &tree = batch.treeAt(i);
        if (!tree) tree = JSONTreeWithData((*batch.jsons)[i], nullptr);
        const auto *dictionary = dynamic_cast<const ns::Dictionary *>(tree.get());
        if (!dictionary) {
            decoder.fail(KesCodingError_Malformed, QStringLiteral("Could not read an object"));
            return nullptr;
        }
        object = decoder.decodeTaggedObject(*dictionary, stringFor(*dictionary, JSON_CLASS_KEY), true);
    }
    entry.state = 2;
    entry.object = object;
    fresh = true;
    return object;
}

KesObjectPtr KesJSONDecoder::readNumberValue(const KesObjectPtr &json)
{
    const KesCodingClassPtr type = KesCodingRegistry::classNamed(QStringLiteral("KesNumber"));
    if (!type || !type->isKesJSONPrimitive()) {
        fail(KesCodingError_UnknownClass, QStringLiteral("Unknown class KesNumber"));
        return nullptr;
    }
    KesObjectPtr object = type->objectWithKesJSONRepresentation(json, *this);
    if (!object && !failed()) fail(KesCodingError_Malformed, QStringLiteral("Could not read a number"));
    return failed() ? nullptr : object;
}

namespace {

// The registered number class, asked of the registry again only after a
// registration: a document's values are mostly plain numbers.
const KesCodingClass *numberClass()
{
    thread_local std::uint64_t generation = 0;
    thread_local KesCodingClassPtr known;
    const std::uint64_t now = KesCodingRegistry::generation();
    if (generation != now || !known) {
        known = KesCodingRegistry::classNamed(QStringLiteral("KesNumber"));
        generation = now;
    }
    return known.get();
}

} // namespace

// readNumberValue of the value's number, read straight from the value when
// the number class reads plain numbers by their value.
KesObjectPtr KesJSONDecoder::TextReading::numberValue(KesJSONDecoder &decoder, const element &value)
{
    const element_type type = value.type();
    const KesCodingClass *reader = type == element_type::BOOL ? nullptr : numberClass();
    if (!reader || !reader->isKesJSONPrimitive() || !reader->objectWithPlainNumber) return decoder.readNumberValue(numberOf(value));
    const double number = type == element_type::DOUBLE  ? scalarOf<double>(value)
                          : type == element_type::INT64 ? static_cast<double>(scalarOf<std::int64_t>(value))
                                                        : static_cast<double>(scalarOf<std::uint64_t>(value));
    KesObjectPtr object = reader->objectWithPlainNumber(number, decoder);
    if (!object && !decoder.failed()) decoder.fail(KesCodingError_Malformed, QStringLiteral("Could not read a number"));
    return decoder.failed() ? nullptr : object;
}

KesObjectPtr KesJSONDecoder::valueForKey(const QString &key) const { return m_current ? m_current->objectForKey(key) : nullptr; }

// lookUp over the listed fields: the last field of the key.
bool KesJSONDecoder::TextReading::lookUpField(const TextObject &object, const QString &key, element &value)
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

bool KesJSONDecoder::containsValueForKey(const QString &key) const
{
    if (m_currentText) {
        element value;
        return TextReading::lookUpField(*m_currentText, key, value);
    }
    return valueForKey(key) != nullptr;
}

KesObjectPtr KesJSONDecoder::decodeObjectForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        return TextReading::lookUpField(*m_currentText, key, value) ? TextReading::object(*this, value) : nullptr;
    }
    return objectForJSONRepresentation(valueForKey(key));
}

double KesJSONDecoder::decodeDoubleForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        if (!TextReading::lookUpField(*m_currentText, key, value) || value.type() == element_type::NULL_VALUE) return 0;
        if (value.type() == element_type::DOUBLE) return scalarOf<double>(value);
        if (isNumber(value.type())) return numberOf(value)->doubleValue();
        fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a number (is class %@)", key, classNameOf(value)));
        return 0;
    }
    const KesObjectPtr value = valueForKey(key);
    if (!value || ns::isNull(value)) return 0;
    if (const auto *n = dynamic_cast<const ns::Number *>(value.get())) return n->doubleValue();
    fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a number (is class %@)", key, value->className()));
    return 0;
}

std::int64_t KesJSONDecoder::decodeIntegerForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        const bool present = TextReading::lookUpField(*m_currentText, key, value);
        if (present && value.type() == element_type::INT64) return scalarOf<std::int64_t>(value);
        if (present && isNumber(value.type())) return numberOf(value)->integerValue();
        fail(KesCodingError_Malformed, KesFormat("Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"),
                                                 present ? classNameOf(value) : QStringLiteral("nil"), KesFormat("(key %@)", key)));
        return 0;
    }
    const KesObjectPtr value = valueForKey(key);
    if (const auto *n = dynamic_cast<const ns::Number *>(value.get())) return n->integerValue();
    fail(KesCodingError_Malformed, KesFormat("Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"), classNameOf(value.get()),
                                             KesFormat("(key %@)", key)));
    return 0;
}

bool KesJSONDecoder::decodeBoolForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        if (!TextReading::lookUpField(*m_currentText, key, value) || value.type() == element_type::NULL_VALUE) return false;
        if (value.type() == element_type::BOOL) return scalarOf<bool>(value);
        if (isNumber(value.type())) return numberOf(value)->boolValue();
        fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a number (is class %@)", key, classNameOf(value)));
        return false;
    }
    const KesObjectPtr value = valueForKey(key);
    if (!value || ns::isNull(value)) return false;
    if (const auto *n = dynamic_cast<const ns::Number *>(value.get())) return n->boolValue();
    fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a number (is class %@)", key, value->className()));
    return false;
}

KesObjectPtr KesJSONDecoder::decodeValueProviderForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        if (!TextReading::lookUpField(*m_currentText, key, value)) {
            fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
            return nullptr;
        }
        if (isNumber(value.type())) return TextReading::numberValue(*this, value);
        return TextReading::object(*this, value);
    }
    const KesObjectPtr value = valueForKey(key);
    if (!value) {
        fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
        return nullptr;
    }
    if (kes_isKind<ns::Number>(value.get())) return readNumberValue(value);
    return objectForJSONRepresentation(value);
}

cg::Point KesJSONDecoder::decodeCGPointForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        if (!TextReading::lookUpField(*m_currentText, key, value)) return cg::Point(0, 0);
        // Texts written before points had their own form hold the keyed-archive text "{x, y}".
        if (value.type() == element_type::STRING) {
            cg::Point stored(0, 0);
            if (kes::CGPointFromString(textOf(stringOf(value)), &stored)) return stored;
            fail(KesCodingError_Malformed, KesFormat("The point for key %@ is not the text of a finite point", key));
            return cg::Point(0, 0);
        }
        element x, y;
        if (value.type() == element_type::OBJECT) {
            const simdjson::dom::object point = objectOf(value);
            if (stringAt(point, JSON_CLASS_KEY) == QStringLiteral("KesPoint2D") && lookUp(point, QStringLiteral("x"), x) && isNumber(x.type()) &&
                lookUp(point, QStringLiteral("y"), y) && isNumber(y.type())) {
                const double px = x.type() == element_type::DOUBLE ? scalarOf<double>(x) : numberOf(x)->doubleValue();
                const double py = y.type() == element_type::DOUBLE ? scalarOf<double>(y) : numberOf(y)->doubleValue();
                if (std::isfinite(px) && std::isfinite(py)) return cg::Point(px, py);
            }
        }
        fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a point {\"#c\": \"KesPoint2D\", \"x\", \"y\"}", key));
        return cg::Point(0, 0);
    }
    const KesObjectPtr value = valueForKey(key);
    if (!value) return cg::Point(0, 0);
    // Texts written before points had their own form hold the keyed-archive text "{x, y}".
    if (const auto *text = dynamic_cast<const ns::String *>(value.get())) {
        cg::Point stored(0, 0);
        if (kes::CGPointFromString(text->text(), &stored)) return stored;
        fail(KesCodingError_Malformed, KesFormat("The point for key %@ is not the text of a finite point", key));
        return cg::Point(0, 0);
    }
    const auto *point = dynamic_cast<const ns::Dictionary *>(value.get());
    const auto *x = point ? dynamic_cast<const ns::Number *>(point->objectForKey(QStringLiteral("x")).get()) : nullptr;
    const auto *y = point ? dynamic_cast<const ns::Number *>(point->objectForKey(QStringLiteral("y")).get()) : nullptr;
    if (!point || stringFor(*point, JSON_CLASS_KEY) != QStringLiteral("KesPoint2D") || !x || !y || !std::isfinite(x->doubleValue()) ||
        !std::isfinite(y->doubleValue())) {
        fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a point {\"#c\": \"KesPoint2D\", \"x\", \"y\"}", key));
        return cg::Point(0, 0);
    }
    return cg::Point(x->doubleValue(), y->doubleValue());
}

std::shared_ptr<const ns::Array> KesJSONDecoder::decodeArrayOfValueProvidersForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        if (!TextReading::lookUpField(*m_currentText, key, value)) {
            fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
            return nullptr;
        }
        if (value.type() != element_type::ARRAY) {
            fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be an array (is class %@)", key, classNameOf(value)));
            return nullptr;
        }
        auto out = ns::MutableArray::array();
        for (element e : arrayOf(value)) {
            KesObjectPtr provider = isNumber(e.type()) ? TextReading::numberValue(*this, e) : TextReading::object(*this, e);
            if (!provider) {
                if (!failed()) fail(KesCodingError_Malformed, KesFormat("Unexpected null among the values for key %@", key));
                return nullptr;
            }
            out->addObject(std::move(provider));
        }
        return out;
    }
    const KesObjectPtr value = valueForKey(key);
    if (!value) {
        fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
        return nullptr;
    }
    const auto *array = dynamic_cast<const ns::Array *>(value.get());
    if (!array) {
        fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be an array (is class %@)", key, value->className()));
        return nullptr;
    }
    auto out = ns::MutableArray::array();
    for (const auto &element : *array) {
        KesObjectPtr provider = kes_isKind<ns::Number>(element.get()) ? readNumberValue(element) : objectForJSONRepresentation(element);
        if (!provider) {
            if (!failed()) fail(KesCodingError_Malformed, KesFormat("Unexpected null among the values for key %@", key));
            return nullptr;
        }
        out->addObject(std::move(provider));
    }
    return out;
}

KesObjectPtr KesJSONDecoder::objectFromJSONData(const QByteArray &data, KesError *error, KesJSONDecoderDelegate *delegate)
{
    // The thread's document is reused from text to text (its tape is as long
    // as the text); a decoding inside a decoding, or a very large text, has
    // one of its own.
    thread_local Text shared;
    thread_local bool sharedInUse = false;
    std::unique_ptr<Text> own;
    Text *text = &shared;
    const bool large = data.size() > (qsizetype(64) << 20);
    if (sharedInUse || large) {
        own = std::make_unique<Text>();
        text = own.get();
    }
    struct Use {
        bool taken;
        explicit Use(bool take) : taken(take) { if (taken) sharedInUse = true; }
        ~Use() { if (taken) sharedInUse = false; }
    } use(text == &shared);
    if (parseText(data, text->document, text->root)) {
        Reading reading(static_cast<std::size_t>(data.size()));
        KesJSONDecoder decoder(delegate);
        const ReadingScope scope(decoder, reading);
        KesObjectPtr object = TextReading::object(decoder, text->root);
        if (decoder.failed()) {
            if (error) *error = decoder.error();
            return nullptr;
        }
        return object;
    }
    const KesObjectPtr tree = JSONTreeWithData(data, error);
    if (!tree) return nullptr;
    KesJSONDecoder decoder(delegate);
    KesObjectPtr object = decoder.objectForJSONRepresentation(tree);
    if (decoder.failed()) {
        if (error) *error = decoder.error();
        return nullptr;
    }
    return object;
}

ns::ArrayPtr KesJSONDecoder::decodeObjectsFromArrayOfJSONs(const std::vector<QByteArray> &jsons, KesJSONDecoderDelegate *delegate, KesError *error)
{
    Batch batch(jsons.size());
    batch.jsons = &jsons;
    std::size_t textBytes = 0;
    for (const QByteArray &json : jsons) textBytes += static_cast<std::size_t>(json.size());
    // Each text's "#r", by its bytes when it names an identifier (the
    // batch's texts[i].id), else as text (few batches have any).
    std::vector<QString> names;
    const auto nameText = [&](std::size_t i, QString name) {
        if (names.empty()) names.resize(jsons.size());
        names[i] = std::move(name);
    };
    const auto nameOf = [&](std::size_t i) { return names.empty() ? QString() : names[i]; };
    const auto refuse = [&](const KesError &refusal) {
        KesLog("%@: Decoding Error: %@", QStringLiteral("KesJSONDecoder"), refusal.message);
        if (error) *error = refusal;
    };
    const auto sharedName = [](const QString &name) {
        return KesError{KesCodingErrorDomain, KesCodingError_Malformed, KesFormat("Two stored objects share the identifier %@", name), {}};
    };
    // The named texts enter the index together after the texts are read
    // (Batch::addAll); the first text refused otherwise ends the reading,
    // and is refused unless a named text before it repeats an identifier,
    // so the first refusal in order is the one given.
    std::vector<std::uint64_t> named;
    named.reserve(jsons.size());
    KesError stopped;
    for (std::size_t i = 0; i < jsons.size(); ++i) {
        // Each text's first read waits on memory (the texts together are
        // larger than the caches): the texts a few ahead are asked for now,
        // their buffer's header (its capacity) and first lines.
        constexpr std::size_t kTextsAhead = 8;
        if (i + kTextsAhead < jsons.size()) {
            const char *ahead = jsons[i + kTextsAhead].constData();
            const auto lines = std::min<std::size_t>(static_cast<std::size_t>(jsons[i + kTextsAhead].size()) / 64 + 1, 4);
            __builtin_prefetch(ahead - 32);
            for (std::size_t line = 0; line < lines; ++line) __builtin_prefetch(ahead + 64 * line);
        }
        Batch::Text &entry = batch.texts[i];
        KesError parseError;
        KesObjectPtr tree;
        bool shaped = false;
        bool parsed = false;
        {
            // A small text parses into the batch's memory, kept when the
            // text is one of the batch's; a large one into a pooled document.
            const auto size = static_cast<std::size_t>(jsons[i].size());
            simdjson::dom::document *placed = batch.kept.place(size);
            std::optional<PooledText> pooled;
            if (!placed) pooled.emplace(size);
            element root;
            parsed = parseText(jsons[i], placed ? *placed : pooled->document, root);
            if (parsed && root.type() == element_type::OBJECT) {
                // The last of each key counts, as when the object is read.
                element reference, tag;
                bool hasReference = false, hasTag = false;
                for (auto field : objectOf(root)) {
                    if (field.key.size() != 2 || field.key[0] != '#') continue;
                    if (field.key[1] == 'r') { reference = field.value; hasReference = true; }
                    else if (field.key[1] == 'c') { tag = field.value; hasTag = true; }
                }
                const bool tagged = hasTag && tag.type() == element_type::STRING && !stringOf(tag).empty();
                if (tagged && hasReference && reference.type() == element_type::STRING && !stringOf(reference).empty()) {
                    // Read while the document still holds the text.
                    const std::string_view cosmosID = stringOf(reference);
                    shaped = true;
                    if (const std::optional<KesID> id = KesIDFromUTF8StringRepresentation(cosmosID)) {
                        entry.id = *id;
                        entry.named = true;
                    } else {
                        nameText(i, textOf(cosmosID));
                    }
                    if (placed && batch.kept.keep(entry.keptTape, entry.keptStrings)) {
                        // The tag's bytes lie in the kept string bytes.
                        const std::string_view tagText = stringOf(tag);
                        entry.keptTag = tagText.data();
                        entry.keptTagSize = static_cast<std::uint32_t>(tagText.size());
                    }
                }
            }
        }
        if (!parsed) {
            tree = JSONTreeWithData(jsons[i], &parseError);
            if (const auto *object = dynamic_cast<const ns::Dictionary *>(tree.get())) {
                const QString cosmosID = stringFor(*object, kReferenceKey);
                shaped = !stringFor(*object, JSON_CLASS_KEY).isEmpty() && !cosmosID.isEmpty();
                if (const std::optional<KesID> id = shaped ? KesIDFromStringRepresentation(cosmosID) : std::nullopt) {
                    entry.id = *id;
                    entry.named = true;
                } else {
                    nameText(i, cosmosID);
                }
            }
        }
        if ((parsed || tree) && !shaped)
            parseError = KesError{KesCodingErrorDomain, KesCodingError_Malformed,
                                  QStringLiteral("A stored object must be a JSON object with a class tag \"#c\" and an identifier \"#r\""), {}};
        if (!parseError.isNull()) {
            stopped = parseError;
            break;
        }
        if (entry.named) {
            named.push_back(batch.entryOf(i));
        } else if (!batch.add(nameOf(i), i)) {
            stopped = sharedName(nameOf(i));
            break;
        }
        if (tree) batch.treeAt(i) = std::move(tree);
        entry.parsed = parsed;
    }
    if (const std::size_t repeated = batch.addAll(named); repeated != Batch::npos) {
        refuse(sharedName(KesIDGetStringRepresentation(batch.texts[repeated].id)));
        return nullptr;
    }
    if (!stopped.isNull()) {
        refuse(stopped);
        return nullptr;
    }

    Reading reading(textBytes);
    KesJSONDecoder decoder(delegate);
    decoder.m_batch = &batch;
    const ReadingScope scope(decoder, reading);
    const bool byID = TextReading::asksByID(decoder);
    auto result = ns::MutableArray::array();
    result->storage().reserve(jsons.size());
    batch.result = &result->storage();
    // The texts' live objects are asked for a run ahead, as an array's
    // references are (TextReading::elements); on a first reading few are
    // live, and the others are asked again in turn, from memory now near.
    // Most texts are decoded already when their turn comes (a reference
    // named them): the object decoded is what the delegate would answer,
    // when it answers created objects, and it is not asked.
    const bool ownObjects = byID && delegate && delegate->answersCreatedObjects();
    constexpr std::size_t kAhead = 16;
    std::size_t asked[kAhead];
    KesObjectPtr live[kAhead];
    for (std::size_t i = 0; i < jsons.size(); ++i) {
        Batch::Text &entry = batch.texts[i];
        if (byID && delegate && i % kAhead == 0) {
            KesID run[kAhead];
            std::size_t count = 0;
            for (std::size_t k = 0; k < kAhead; ++k) {
                asked[k] = kAhead;
                if (i + k < jsons.size() && batch.texts[i + k].named && !(ownObjects && batch.texts[i + k].state == 2)) {
                    asked[k] = count;
                    run[count++] = batch.texts[i + k].id;
                }
            }
            for (std::size_t k = 0; k < kAhead; ++k) live[k] = nullptr;
            if (count) delegate->objectsForIDs(decoder, run, count, live);
        }
        KesObjectPtr object;
        if (entry.named && byID && ownObjects && entry.state == 2) {
            // Moved rather than copied: the object's counts are far from
            // here by now (a text's references decode most texts before
            // their turn), and the batch would count it down again when it ends.
            object = std::move(entry.object);
            entry.state = 3;
        } else if (entry.named && byID) {
            const std::size_t k = delegate ? asked[i % kAhead] : kAhead;
            // Each text is the only one of its identifier.
            object = k < kAhead && live[k] ? std::move(live[k]) : TextReading::reference(decoder, entry.id, i);
        } else {
            // An identifier's own text, when the delegate is asked by text.
            object = decoder.resolveReference(entry.named ? KesIDGetStringRepresentation(entry.id) : nameOf(i));
        }
        if (decoder.failed() || !object) {
            if (error) *error = decoder.failed() ? decoder.error() : KesError{KesCodingErrorDomain, KesCodingError_Malformed, QStringLiteral("Could not read an object"), {}};
            return nullptr;
        }
        result->addObject(std::move(object));
    }
    return result;
}

KesObjectPtr KesJSONDecoder::JSONObjectWithData(const QByteArray &data, KesError *error)
{
    Text text;
    if (parseText(data, text.document, text.root)) return treeOf(text.root);
    return JSONTreeWithData(data, error);
}
