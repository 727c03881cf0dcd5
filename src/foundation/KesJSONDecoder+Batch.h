#pragma once
// The whole-file batch's workings, shared by the decoder's sources only: the
// documents kept from text to text (TextPool, PooledText), the first parses
// of a batch's small texts kept for the reading that comes later
// (KeptParses, KeptText), and KesJSONDecoder::Batch, the texts of one
// decodeObjectsFromArrayOfJSONs call found by their identifiers. The text
// reading resolves references through the batch, so both read it here.

#include "foundation/KesJSONDecoder+Internals.h"

namespace kes_json_decoding {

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

inline TextPool &threadTextPool()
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

} // namespace kes_json_decoding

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
