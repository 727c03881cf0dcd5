#include "storage/KesServer_Local.h"

#include "foundation/KesBlockArena.h"
#include "platform/core/KesFormat.h"

#include <QtCore/QHash>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>

namespace {

using Error = KesSQLDatabaseErrorPtr;

Error failure(const QString &info) { return KesSQLDatabaseError::errorWithInfo(info); }

// The tables of schema version 9, every identifier quoted.
const char *const creationScript =
    "CREATE TABLE `Model` (`cosmosID` CHAR(24) NOT NULL, `json` TEXT NOT NULL, PRIMARY KEY (`cosmosID`));"
    "CREATE TABLE `Version` (`versionID` CHAR(24) NOT NULL, `cosmosID` CHAR(24) NULL, `parentVersionID` CHAR(24), "
    "`secondaryParentVersionID` CHAR(24), `isInitialVersionOfNewBranch` INTEGER NOT NULL, `info` TEXT NOT NULL, "
    "`user` TEXT NOT NULL, `isDeleted` INTEGER NOT NULL, `time` INTEGER NOT NULL, `kind` INTEGER NOT NULL, "
    "`format` INTEGER NOT NULL, PRIMARY KEY(`versionID`), FOREIGN KEY(`cosmosID`) REFERENCES `Model`(`cosmosID`), "
    "FOREIGN KEY(`parentVersionID`) REFERENCES `Version`(`versionID`), "
    "FOREIGN KEY(`secondaryParentVersionID`) REFERENCES `Version`(`versionID`));"
    "CREATE INDEX `VersionCosmosIDIndex` ON `Version` (`cosmosID`);"
    "CREATE INDEX `VersionParentVersionIDIndex` ON `Version` (`parentVersionID`);"
    "CREATE INDEX `VersionSecondaryParentVersionIDIndex` ON `Version` (`secondaryParentVersionID`);"
    "CREATE INDEX `VersionTimeIndex` ON `Version` (`time`);"
    "CREATE TABLE `Tag` (`time` INTEGER NOT NULL, `versionID` CHAR(24) NOT NULL, `name` TEXT, PRIMARY KEY(`versionID`), "
    "FOREIGN KEY(`versionID`) REFERENCES `Version`(`versionID`));"
    "CREATE INDEX `TagTimeIndex` ON `Tag` (`time`);"
    "CREATE TABLE `Branch` (`time` INTEGER NOT NULL, `branchID` CHAR(24) NOT NULL, `versionID` CHAR(24) NOT NULL, `name` TEXT, "
    "`kind` INTEGER NOT NULL, `isDeleted` INTEGER NOT NULL, PRIMARY KEY (`branchID`), "
    "FOREIGN KEY(`versionID`) REFERENCES `Version`(`versionID`));"
    "CREATE INDEX `BranchTimeIndex` ON `Branch` (`time`);"
    "CREATE INDEX `BranchVersionIDIndex` ON `Branch` (`versionID`);"
    "CREATE TABLE `ModelChild` (`cosmosID` CHAR(24) NOT NULL, `childCosmosID` CHAR(24) NOT NULL, "
    "FOREIGN KEY(`cosmosID`) REFERENCES `Model`(`cosmosID`), FOREIGN KEY(`childCosmosID`) REFERENCES `Model`(`cosmosID`), "
    "PRIMARY KEY(`cosmosID`, `childCosmosID`));"
    "CREATE INDEX `ModelChildCosmosIDIndex` ON `ModelChild` (`cosmosID`);";

const char *const settingsScript =
    "CREATE TABLE `Settings` (`time` INTEGER, `lastFocusedBranchID` CHAR(24) NULL, `documentFormat` INTEGER NOT NULL);"
    "INSERT INTO `Settings` (`time`, `documentFormat`) VALUES (0, %ld);";

QString damaged(const QString &what) { return KesFormat("The document file is damaged: %@", what); }

// An identifier column read as stored: a text that names no identifier makes
// the read fail instead of reaching the identifier's assertions.
template <class ID>
Error readIDText(const QString &text, const char *name, bool optional, std::shared_ptr<const ID> *out)
{
    if (text.isNull()) {
        out->reset();
        return optional ? nullptr : failure(damaged(KesFormat("%s is missing.", name)));
    }
    const std::optional<KesID> id = KesIDFromStringRepresentation(text);
    *out = id ? std::make_shared<const ID>(*id) : nullptr;
    return *out ? nullptr : failure(damaged(KesFormat("%s \"%@\" is no identifier.", name, text)));
}

// A stored identifier is nearly always a text of the identifier's shape: it
// is read from its bytes, without a text of its own; anything else takes the
// general road, which words the refusal.
template <class ID>
Error readID(const KesSQLDatabaseOutputStatement &row, int column, const char *name, bool optional, std::shared_ptr<const ID> *out)
{
    std::string_view bytes;
    if (row.textViewIfText(column, &bytes))
        if (const std::optional<KesID> id = KesIDFromUTF8StringRepresentation(bytes)) {
            *out = std::make_shared<const ID>(*id);
            return nullptr;
        }
    return readIDText(row.textForColumn(column), name, optional, out);
}

Error bindID(KesSQLDatabaseInputStatement &statement, const KesUniversalIDPtr &id, int parameter)
{
    return id ? statement.setText(id->stringRepresentation(), parameter) : statement.setNull(parameter);
}

// Runs the steps in order and answers the first error.
template <class... Steps>
Error firstError(const Steps &...steps)
{
    Error error;
    ((error = error ? error : steps()), ...);
    return error;
}

// Texts by their place in the order they were added, in one open table
// probed in line: the link table asks it for each link it cannot place from
// the links before it, and the walk and the text scan once per object. A
// slot is the place and a tag of the text's hash (its slot is chosen by the
// tag's first bits, so that growing reads no text again), eight bytes, so
// that the table of a long history's 44,000 texts stays within a megabyte;
// a text whose tag matches is compared through its place's view. The texts
// themselves stay with the caller, who keeps them in place while the index
// is used.
class TextIndex {
public:
    static constexpr std::size_t npos = std::size_t(-1);

    static std::uint64_t hashOf(std::string_view text)
    {
        std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
        std::size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
            hash ^= hash >> 31;
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, text.data() + i, text.size() - i);
        hash = (hash ^ tail) * 0x94D049BB133111EBull;
        return hash ^ (hash >> 29);
    }

    // Equal texts; an identifier's compared in a few words, without a call.
    static bool equal(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size()) return false;
        if (a.size() == kIdentifierSize) return std::memcmp(a.data(), b.data(), kIdentifierSize) == 0;
        return std::memcmp(a.data(), b.data(), a.size()) == 0;
    }

    std::size_t size() const { return m_texts.size(); }
    bool empty() const { return m_texts.empty(); }
    std::string_view text(std::size_t place) const { return m_texts[place]; }
    void clear()
    {
        m_texts.clear();
        m_slots.clear();
    }

    std::size_t find(std::string_view text, std::uint64_t hash) const
    {
        if (m_slots.empty()) return npos;
        const std::uint32_t tag = tagOf(hash);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = tag >> m_shift;; i = (i + 1) & mask) {
            const Slot slot = m_slots[i];
            if (slot.placePlusOne == 0) return npos;
            if (slot.tag == tag && equal(m_texts[slot.placePlusOne - 1], text)) return slot.placePlusOne - 1;
        }
    }
    std::size_t find(std::string_view text) const { return find(text, hashOf(text)); }

    // Room for `count` texts without growing.
    void reserve(std::size_t count)
    {
        if (2 * count > m_slots.size()) grow(2 * count);
        m_texts.reserve(count);
    }

    // Adds a text that find did not answer, at the next place.
    void add(std::string_view text, std::uint64_t hash)
    {
        if (2 * (m_texts.size() + 1) > m_slots.size()) grow();
        place(Slot{tagOf(hash), static_cast<std::uint32_t>(m_texts.size() + 1)});
        m_texts.push_back(text);
    }

private:
    static constexpr std::size_t kIdentifierSize = 24;
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t placePlusOne = 0; // 0: empty
    };
    static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    void place(Slot slot)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = slot.tag >> m_shift;
        while (m_slots[i].placePlusOne != 0) i = (i + 1) & mask;
        m_slots[i] = slot;
    }
    void grow(std::size_t atLeast = 0)
    {
        std::size_t size = m_slots.empty() ? 64 : 2 * m_slots.size();
        while (size < atLeast) size *= 2;
        std::vector<Slot> old(size, Slot{});
        old.swap(m_slots);
        m_shift = 32;
        for (std::size_t n = size; n > 1; n >>= 1) --m_shift;
        for (const Slot &slot : old)
            if (slot.placePlusOne != 0) place(slot);
    }

    std::vector<std::string_view> m_texts;
    std::vector<Slot> m_slots;
    int m_shift = 32; // the tag's bits below the slot number
};

// The places a scan expects next when its rows come as a walk down the links
// meets them, which is how a document saves its objects: after a parent its
// children, the last one first, and after a child's subtree the children
// before it. The children of each parent met are pushed in stored order, and
// a row's text is first sought among the few places on top; a match drops
// what lay above it (objects the scan has no row for). Each try compares
// texts met a few rows before, still in cache, where a lookup in the index
// reads a slot anywhere in a table of megabytes and then the text it names.
// A scan that finds its row elsewhere clears the stack, which so holds no
// more than the links of the parents met since, and never more than
// kMostPlaces: a damaged file (a row stored twice under a parent linked to
// itself) could otherwise push the same children again and again. A guess is
// only ever a hint, so what is dropped costs a lookup, never an answer.
class ExpectedPlaces {
public:
    static constexpr std::size_t npos = std::size_t(-1);

    // The place on top that `matches`, popped with what lay above it, or npos.
    template <class Matches>
    std::size_t take(const Matches &matches)
    {
        const std::size_t size = m_places.size(), depth = std::min(size, kDepth);
        for (std::size_t i = 1; i <= depth; ++i) {
            const std::uint32_t place = m_places[size - i];
            if (matches(static_cast<std::size_t>(place))) {
                m_places.resize(size - i);
                return place;
            }
        }
        return npos;
    }
    // The oldest guesses go first: the top is what the next rows ask.
    void push(std::span<const std::uint32_t> places)
    {
        const std::size_t count = std::min(places.size(), kMostPlaces);
        if (m_places.size() + count > kMostPlaces) m_places.clear();
        m_places.insert(m_places.end(), places.end() - count, places.end());
    }
    void clear() { m_places.clear(); }

private:
    static constexpr std::size_t kDepth = 8;
    static constexpr std::size_t kMostPlaces = std::size_t(1) << 18;
    std::vector<std::uint32_t> m_places;
};

// Every link of the file, read in one pass over the table. A read that holds
// nothing yet (opening a file) reaches nearly every stored object, and one
// scan costs far less than one probe per object. Only text parents are kept,
// as only a text matches the walk's bound identifier. The table is scanned
// in its stored order, which costs SQLite about half of what a scan of the
// link index does; the walk puts the children it has not met yet in the
// index's order itself (by their bytes, as the index collates texts), which
// for a long history is a few of a parent's hundreds. Each distinct text is
// kept once, and a link is the place of its child's text (half a million
// links name some 44,000 objects on opening a long history).
class LinkTable {
public:
    Error read(KesSQLDatabase &db)
    {
        // A parent's links mostly lie together: its children go straight in,
        // one segment per stretch of a parent, and only a change of parent is
        // looked up.
        struct Segment {
            std::size_t parent, begin, end;
        };
        std::vector<Segment> segments;
        std::vector<std::uint32_t> segmentsOfText;
        // A long history stores the same children in the same order under
        // many parents (each version's copy of a layer names the sublayers
        // of the one before), so a child is first tried against the child
        // that followed the previous one when it was last met. Its text lies
        // with the texts met just before it; the index's slot for it lies
        // anywhere in a table of megabytes.
        constexpr std::uint32_t kNone = std::uint32_t(-1);
        std::vector<std::uint32_t> follower;
        std::uint32_t previous = kNone;
        // The parent of the segment being read, as kept (its block never moves).
        std::string_view currentParent;
        ExpectedPlaces expected;
        const auto readRow = [&](const KesSQLDatabaseRowValues &row) -> Error {
            // A file of very many links is walked by the indexed statements
            // rather than held whole.
            if (m_bytes > kMostTextBytes) return failure(QStringLiteral("too many links to hold"));
            std::string_view parent, child;
            if (!row.textViewIfText(0, &parent)) return nullptr;
            if (segments.empty() || !TextIndex::equal(currentParent, parent)) {
                // A parent is nearly always a child met a few links before:
                // one of the last segment's, or of one before it.
                if (!segments.empty()) {
                    segments.back().end = m_children.size();
                    expected.push(std::span(m_children).subspan(segments.back().begin));
                }
                const auto isParent = [&](std::size_t place) { return TextIndex::equal(m_texts.text(place), parent); };
                std::size_t place = expected.take(isParent);
                if (place == ExpectedPlaces::npos) {
                    expected.clear();
                    place = !m_texts.empty() && isParent(m_texts.size() - 1) ? m_texts.size() - 1 : intern(parent);
                }
                if (segmentsOfText.size() <= place) segmentsOfText.resize(place + 1, 0);
                ++segmentsOfText[place];
                segments.push_back(Segment{place, m_children.size(), m_children.size()});
                currentParent = m_texts.text(place);
                previous = kNone;
            }
            // A link that is no text names no stored object.
            if (row.textViewIfText(1, &child)) {
                std::uint32_t place = kNone;
                if (previous != kNone) {
                    const std::uint32_t guess = follower[previous];
                    if (guess != kNone && TextIndex::equal(m_texts.text(guess), child)) place = guess;
                }
                if (place == kNone) {
                    place = static_cast<std::uint32_t>(intern(child));
                    if (follower.size() < m_texts.size()) follower.resize(m_texts.size(), kNone);
                }
                if (previous != kNone) follower[previous] = place;
                previous = place;
                m_children.push_back(place);
                m_bytes += sizeof(std::uint32_t);
            }
            return nullptr;
        };
        // Read inside SQLite's loop over the table, in its stored order.
        if (Error error = db.scanSQL(QStringLiteral("cosmosID, childCosmosID"), QStringLiteral("ModelChild"), readRow)) return error;
        if (!segments.empty()) segments.back().end = m_children.size();
        m_runs.assign(m_texts.size(), {0, 0});
        if (std::all_of(segmentsOfText.begin(), segmentsOfText.end(), [](std::uint32_t n) { return n <= 1; })) {
            for (const Segment &segment : segments) m_runs[segment.parent] = {segment.begin, segment.end};
        } else {
            // Some parent's links lie apart: each parent's are gathered into
            // one run, in stored order.
            std::vector<std::size_t> next(m_texts.size(), 0);
            for (const Segment &segment : segments) next[segment.parent] += segment.end - segment.begin;
            std::size_t begin = 0;
            for (std::size_t p = 0; p < m_texts.size(); ++p) {
                m_runs[p] = {begin, begin + next[p]};
                next[p] = begin;
                begin = m_runs[p].second;
            }
            std::vector<std::uint32_t> gathered(m_children.size());
            for (const Segment &segment : segments)
                for (std::size_t i = segment.begin; i < segment.end; ++i) gathered[next[segment.parent]++] = m_children[i];
            m_children.swap(gathered);
        }
        return nullptr;
    }

    // The number of distinct texts, and each by its place.
    std::size_t textCount() const { return m_texts.size(); }
    std::string_view text(std::size_t place) const { return m_texts.text(place); }
    std::size_t placeOf(std::string_view text) const { return m_texts.find(text); }
    std::size_t find(std::string_view text, std::uint64_t hash) const { return m_texts.find(text, hash); }

    // The places of the children of the text at `place`, in stored order.
    std::span<const std::uint32_t> childrenOf(std::size_t place) const
    {
        return {m_children.data() + m_runs[place].first, m_runs[place].second - m_runs[place].first};
    }

private:
    static constexpr std::size_t kMostTextBytes = std::size_t(256) << 20;
    // Texts go into blocks that never move, so that a text's view stays valid
    // and no growth copies what was read.
    static constexpr std::size_t kBlockBytes = std::size_t(256) << 10;
    static constexpr char kEmpty[1] = {};

    std::size_t intern(std::string_view text)
    {
        const std::uint64_t hash = TextIndex::hashOf(text);
        std::size_t place = m_texts.find(text, hash);
        if (place == TextIndex::npos) {
            place = m_texts.size();
            m_texts.add(append(text), hash);
        }
        return place;
    }

    std::string_view append(std::string_view text)
    {
        const std::size_t size = text.size();
        // An empty text is still a text, not a null one.
        if (size == 0) return std::string_view(kEmpty, 0);
        if (m_blockLeft < size) {
            const std::size_t block = std::max(kBlockBytes, size);
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(block));
            m_blockNext = m_blocks.back().get();
            m_blockLeft = block;
        }
        char *at = m_blockNext;
        std::memcpy(at, text.data(), size);
        m_blockNext += size;
        m_blockLeft -= size;
        m_bytes += size;
        return std::string_view(at, size);
    }

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_blockNext = nullptr;
    std::size_t m_blockLeft = 0;
    std::size_t m_bytes = 0;
    // Every distinct text, parent or child; links as their child's place;
    // each text's run of m_children by its place (empty for a leaf).
    TextIndex m_texts;
    std::vector<std::uint32_t> m_children;
    std::vector<std::pair<std::size_t, std::size_t>> m_runs;
};

// The objects the roots reach through ModelChild, the roots included, each
// once and in the order a recursive query's queue would give them: breadth
// first, a parent's children in the order of the link index (by identifier
// text). An object in `held` is neither listed nor followed, since whatever
// it reaches is held too. Walked with a hash set rather than as one recursive
// query, whose temporary B-trees cost a probe per link (500 a version when a
// layer names its sublayers) and spill to a file; one indexed statement per
// level.
Error reachableObjects(KesSQLDatabase &db, const std::vector<KesCosmosIDPtr> &roots, const TextIndex &held, std::vector<QByteArray> *order,
                       TextIndex *members)
{
    // Most links name an object met before: those are looked up in place,
    // and only a new object's text is copied. A member's place is its place
    // in the order, and its text the order's copy.
    const auto visit = [&](std::string_view id) {
        const std::uint64_t hash = TextIndex::hashOf(id);
        if ((!held.empty() && held.find(id, hash) != TextIndex::npos) || members->find(id, hash) != TextIndex::npos) return;
        order->emplace_back(id.data(), static_cast<qsizetype>(id.size()));
        const QByteArray &copy = order->back();
        members->add(std::string_view(copy.constData(), static_cast<std::size_t>(copy.size())), hash);
    };
    for (const KesCosmosIDPtr &root : roots)
        if (root) {
            const QByteArray text = root->stringRepresentation().toUtf8();
            visit(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        }
    // One level of the walk per statement: the queue's order is level order.
    std::size_t begin = 0;
    while (begin < order->size()) {
        const std::size_t end = order->size();
        const Error error = db.runSelectSQL(
            QStringLiteral("SELECT childCosmosID FROM ModelChild WHERE cosmosID = ? ORDER BY childCosmosID"), end - begin,
            [&](KesSQLDatabaseInputStatement &s, std::size_t i) { return s.setUTF8Text((*order)[begin + i], 0); },
            [&](KesSQLDatabaseOutputStatement &row) -> Error {
                // A link that is no text names no stored object.
                std::string_view child;
                if (row.textViewIfText(0, &child)) visit(child);
                return nullptr;
            });
        if (error) return error;
        begin = end;
    }
    return nullptr;
}

// The stored texts of the wanted objects, in the order of `wanted`, each
// checked as it is taken, from one indexed statement per object.
Error wantedTexts(KesSQLDatabase &db, const std::vector<QByteArray> &wanted, std::vector<KesServerModelEntryPtr> *models)
{
    return db.runSelectSQL(
        QStringLiteral("SELECT cosmosID, json FROM Model WHERE cosmosID = ?"), wanted.size(),
        [&](KesSQLDatabaseInputStatement &s, std::size_t i) { return s.setUTF8Text(wanted[i], 0); },
        [&](KesSQLDatabaseOutputStatement &row) -> Error {
            KesCosmosIDPtr cosmosID;
            if (Error e = readID(row, 0, "cosmosID", false, &cosmosID)) return e;
            const QByteArray json = row.utf8TextForColumn(1);
            if (json.isEmpty()) return failure(damaged(KesFormat("the object %@ has no JSON.", cosmosID->stringRepresentation())));
            models->push_back(KesServerModelEntry::modelEntryWithCosmosID(cosmosID, std::nullopt, json));
            return nullptr;
        });
}

// The JSON decoder parses a text in place, without copying it into a padded
// buffer of its own, when this many bytes of capacity follow it.
constexpr qsizetype kDecoderPadding = 64;

// The entries of a whole-file read and their identifiers, made one after the
// other in blocks of their own: an open makes some 44,000 of each and frees
// them all after the import, and one heap allocation apiece left the heap's
// lists to be walked when they were made and merged when they were freed.
class EntryArena : public KesBlockArena<alignof(std::max_align_t)> {
public:
    EntryArena() : KesBlockArena(64 * 1024, 64 * 1024) {}
};

template <class T>
struct EntryAllocator {
    using value_type = T;
    explicit EntryAllocator(EntryArena &arena) : arena(&arena) {}
    template <class U>
    EntryAllocator(const EntryAllocator<U> &other) : arena(other.arena)
    {
    }
    T *allocate(std::size_t n)
    {
        static_assert(alignof(T) <= EntryArena::kAlign);
        if (n != 1) throw std::bad_alloc();
        return static_cast<T *>(arena->allocate(sizeof(T)));
    }
    // Through the object's block, never the arena, which is gone by then.
    void deallocate(T *p, std::size_t) { EntryArena::deallocate(p); }
    template <class U>
    bool operator==(const EntryAllocator<U> &) const
    {
        return true;
    }

    EntryArena *arena;
};

// What reachableObjects and wantedTexts give with nothing held, from one pass
// over each table: a read that holds nothing yet (opening a file) reaches
// nearly every stored object, and one scan costs far less than one probe per
// object. The walk runs over the link table's places, so that a link met
// again is one array read; a root the table does not name (an object without
// links) is kept in an index of its own.
Error wholeFileTexts(KesSQLDatabase &db, const std::vector<KesCosmosIDPtr> &roots, std::vector<KesServerModelEntryPtr> *models)
{
    LinkTable links;
    if (Error error = links.read(db)) return error;
    // The walk's order as texts; each link table place's position in it, or
    // kUnmet; the order's link table places (npos for the other roots).
    constexpr std::int32_t kUnmet = -1, kTaken = -2;
    std::vector<std::string_view> order;
    std::vector<std::size_t> placeOfPosition;
    std::vector<std::int32_t> positionOfPlace(links.textCount(), kUnmet);
    std::vector<QByteArray> otherRootTexts;
    std::vector<std::int32_t> positionOfOtherRoot;
    TextIndex otherRoots;
    order.reserve(links.textCount() + roots.size());
    placeOfPosition.reserve(links.textCount() + roots.size());
    otherRootTexts.reserve(roots.size());
    const auto list = [&](std::string_view text, std::size_t place) {
        if (place != TextIndex::npos) positionOfPlace[place] = static_cast<std::int32_t>(order.size());
        order.push_back(text);
        placeOfPosition.push_back(place);
    };
    for (const KesCosmosIDPtr &root : roots) {
        if (!root) continue;
        QByteArray text = root->stringRepresentation().toUtf8();
        const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
        const std::size_t place = links.placeOf(view);
        if (place != TextIndex::npos) {
            if (positionOfPlace[place] == kUnmet) list(links.text(place), place);
            continue;
        }
        const std::uint64_t hash = TextIndex::hashOf(view);
        if (otherRoots.find(view, hash) != TextIndex::npos) continue;
        otherRootTexts.push_back(std::move(text));
        const std::string_view kept(otherRootTexts.back().constData(), view.size());
        otherRoots.add(kept, hash);
        positionOfOtherRoot.push_back(static_cast<std::int32_t>(order.size()));
        list(kept, TextIndex::npos);
    }
    // Only the children not met before are put in the index's order: by
    // their bytes, the first eight as a number nearly always deciding between
    // random identifiers. Distinct places hold distinct texts, and a long
    // history's parent names hundreds of children met before.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> fresh;
    const auto prefixOf = [](std::string_view text) {
        std::uint64_t prefix = 0;
        for (std::size_t i = 0; i < 8; ++i) prefix = (prefix << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
        return prefix;
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t place = placeOfPosition[i];
        if (place == TextIndex::npos) continue;
        fresh.clear();
        for (const std::uint32_t child : links.childrenOf(place)) {
            if (positionOfPlace[child] != kUnmet) continue;
            positionOfPlace[child] = kTaken;
            fresh.emplace_back(prefixOf(links.text(child)), child);
        }
        if (fresh.size() > 1)
            std::sort(fresh.begin(), fresh.end(), [&](const auto &a, const auto &b) {
                return a.first != b.first ? a.first < b.first : links.text(a.second) < links.text(b.second);
            });
        // The queue grows while its parent's children are listed.
        for (const auto &[prefix, child] : fresh) list(links.text(child), child);
    }

    // Rows by the wanted text's position in the order; a text stored twice
    // keeps its rows' order, as the indexed statement would give them. Each
    // entry is made while its row's bytes are at hand; a row the indexed
    // statements would refuse fails the pass, and they then report it.
    struct Row {
        KesServerModelEntryPtr entry;
        qsizetype next = -1;
    };
    std::vector<Row> rows;
    rows.reserve(order.size());
    EntryArena arena;
    KesSQLDatabaseTextBlocks texts(kDecoderPadding);
    std::vector<std::pair<qsizetype, qsizetype>> rowsOfPosition(order.size(), {-1, -1}); // first and last row
    ExpectedPlaces expected;
    std::size_t lastPlace = TextIndex::npos - 1; // so that the place after it is no place
    const Error error = db.scanSQL(QStringLiteral("cosmosID, json"), QStringLiteral("Model"), [&](const KesSQLDatabaseRowValues &row) -> Error {
        // Only a text matches the statement's bound identifier.
        std::string_view id;
        if (!row.textViewIfText(0, &id)) return nullptr;
        // The rows mostly come as the links were saved: a parent's children
        // after it, or the objects of one edit one after the other.
        const auto isRow = [&](std::size_t place) { return TextIndex::equal(links.text(place), id); };
        std::size_t place = expected.take(isRow);
        if (place == ExpectedPlaces::npos) {
            expected.clear();
            if (lastPlace + 1 < links.textCount() && isRow(lastPlace + 1)) place = lastPlace + 1;
        }
        std::int32_t position = kUnmet;
        std::uint64_t hash = 0;
        if (place == ExpectedPlaces::npos) {
            hash = TextIndex::hashOf(id);
            place = links.find(id, hash);
        }
        if (place != TextIndex::npos) {
            position = positionOfPlace[place];
            lastPlace = place;
            expected.push(links.childrenOf(place));
        } else if (const std::size_t other = otherRoots.empty() ? TextIndex::npos : otherRoots.find(id, hash); other != TextIndex::npos)
            position = positionOfOtherRoot[other];
        if (position < 0) return nullptr;
        const std::optional<KesID> parsed = KesIDFromUTF8StringRepresentation(id);
        if (!parsed) return failure(QStringLiteral("no identifier"));
        QByteArray json = row.paddedUTF8TextForColumn(1, texts);
        if (json.isEmpty()) return failure(QStringLiteral("no text"));
        const qsizetype index = static_cast<qsizetype>(rows.size());
        KesCosmosIDPtr cosmosID = std::allocate_shared<KesCosmosID>(EntryAllocator<KesCosmosID>(arena), *parsed);
        rows.push_back(Row{std::allocate_shared<KesServerModelEntry>(EntryAllocator<KesServerModelEntry>(arena), std::move(cosmosID),
                                                                     std::nullopt, std::move(json))});
        auto &[first, last] = rowsOfPosition[static_cast<std::size_t>(position)];
        if (first < 0) first = index;
        else rows[static_cast<std::size_t>(last)].next = index;
        last = index;
        return nullptr;
    });
    if (error) return error;
    models->reserve(rows.size());
    for (std::size_t position = 0; position < order.size(); ++position)
        for (qsizetype i = rowsOfPosition[position].first; i >= 0; i = rows[static_cast<std::size_t>(i)].next)
            models->push_back(std::move(rows[static_cast<std::size_t>(i)].entry));
    return nullptr;
}

KesServerErrorPtr databaseError(const Error &error) { return KesServerError::errorWithKind(KesServerErrorKind_Database, error->info()); }

const char *const fromFuture = "Database format is from future version of Tirra, cannot read it";

} // namespace

KesServer_Local::KesServer_Local(const QUrl &url) : m_database(KesSQLDatabase::databaseWithPath(url.toLocalFile())) {}

KesServer_LocalPtr KesServer_Local::serverWithURL(const QUrl &url)
{
    auto server = std::make_shared<KesServer_Local>(url);
    if (!server->m_database->exists()) server->initializeDatabase();
    return server;
}

KesServer_LocalPtr KesServer_Local::serverWithExistingURL(const QUrl &url) { return std::make_shared<KesServer_Local>(url); }

void KesServer_Local::changeURL(const QUrl &url) { m_database->changePath(url.toLocalFile()); }

KesServerErrorPtr KesServer_Local::backupToURL(const QUrl &url) const
{
    if (Error error = m_database->backupToPath(url.toLocalFile())) return KesServerError::errorWithKind(KesServerErrorKind_DatabaseBackup, error->info());
    return nullptr;
}

KesSQLDatabaseErrorPtr KesServer_Local::getCurrentDatabaseVersion(std::int64_t *version, KesSQLDatabase &database)
{
    return database.runSelectSQL(QStringLiteral("PRAGMA user_version;"), [&](KesSQLDatabaseOutputStatement &row) -> Error {
        *version = row.int64ForColumn(0);
        return nullptr;
    });
}

KesSQLDatabaseErrorPtr KesServer_Local::initializeDatabase()
{
    KesSQLDatabase &db = *m_database;
    if (Error error = db.open()) return error;
    // One transaction, so a failure leaves no half-made schema that a later
    // store would take for a document.
    Error error = firstError([&] { return db.runSQL(QStringLiteral("BEGIN;")); },
                             [&] { return db.runSQL(QString::fromLatin1(creationScript)); },
                             [&] { return db.runSQL(KesFormat(settingsScript, KesDocumentFormat_Current)); },
                             [&] { return db.runSQL(KesFormat("PRAGMA user_version = %ld;", KesServer_LocalDatabaseVersion)); },
                             [&] { return db.runSQL(QStringLiteral("COMMIT;")); });
    if (error) db.runSQL(QStringLiteral("ROLLBACK;"));
    const Error closed = db.close();
    return error ? error : closed;
}

KesSQLDatabaseErrorPtr KesServer_Local::migrateToNewestDatabaseVersionIfNeeded()
{
    KesSQLDatabase &db = *m_database;
    std::int64_t version = 0;
    if (Error error = getCurrentDatabaseVersion(&version, db)) return error;
    if (version <= 0) {
        if (Error error = db.runSQL(KesFormat("ALTER TABLE Settings ADD lastFocusedBranchID CHAR(24) NULL; PRAGMA user_version = %ld;",
                                              KesServer_LocalDatabaseVersion)))
            return error;
    }
    if (version <= 8)
        return db.runSQL(KesFormat("ALTER TABLE Settings ADD documentFormat INTEGER NOT NULL DEFAULT %ld;", KesDocumentFormat_Current));
    return nullptr;
}

KesSQLDatabaseErrorPtr KesServer_Local::readTime(std::int64_t *time)
{
    *time = 0;
    return m_database->runSelectSQL(QStringLiteral("SELECT time FROM Settings LIMIT 1;"), [&](KesSQLDatabaseOutputStatement &row) -> Error {
        *time = row.int64ForColumn(0);
        return nullptr;
    });
}

KesSQLDatabaseErrorPtr KesServer_Local::checkWholeFile()
{
    // What a receive relies on, checked over the whole file so that a damaged
    // or foreign file is refused before any of it is applied.
    KesSQLDatabase &db = *m_database;
    const auto report = [](auto describe) {
        return [describe](KesSQLDatabaseOutputStatement &row) -> Error { return failure(damaged(describe(row))); };
    };
    const auto unknownFormat = [&] {
        return db.runSelectSQL(
            QStringLiteral("SELECT versionID FROM Version WHERE format = ? LIMIT 1"), 1,
            [](KesSQLDatabaseInputStatement &s, std::size_t) { return s.setInt64(KesDocumentFormat_Invalid, 0); },
            report([](KesSQLDatabaseOutputStatement &row) {
                return KesFormat("version %@ has the unknown format %ld.", row.textForColumn(0), KesDocumentFormat_Invalid);
            }));
    };
    const auto secondRoot = [&] {
        QStringList roots;
        Error error = db.runSelectSQL(QStringLiteral("SELECT versionID FROM Version WHERE parentVersionID IS NULL LIMIT 2"),
                                      [&](KesSQLDatabaseOutputStatement &row) -> Error {
                                          roots.append(row.textForColumn(0));
                                          return nullptr;
                                      });
        if (!error && roots.size() > 1) error = failure(damaged(KesFormat("versions %@ and %@ both have no parent.", roots[0], roots[1])));
        return error;
    };
    const auto unknownHead = [&] {
        return db.runSelectSQL(QStringLiteral("SELECT Branch.branchID, Branch.versionID FROM Branch LEFT JOIN Version ON "
                                              "Version.versionID = Branch.versionID WHERE Version.versionID IS NULL LIMIT 1"),
                               report([](KesSQLDatabaseOutputStatement &row) {
                                   return KesFormat("branch %@ is on the unknown version %@.", row.textForColumn(0), row.textForColumn(1));
                               }));
    };
    // A version deleted before it was first saved had no model left to
    // write: only a live version needs its object.
    const auto missingModel = [&] {
        return db.runSelectSQL(QStringLiteral("SELECT Version.versionID, Version.cosmosID FROM Version LEFT JOIN Model ON "
                                              "Model.cosmosID = Version.cosmosID WHERE Model.cosmosID IS NULL AND Version.isDeleted = 0 LIMIT 1"),
                               report([](KesSQLDatabaseOutputStatement &row) {
                                   return KesFormat("version %@ names the object %@, which the file does not hold.", row.textForColumn(0),
                                                    row.textForColumn(1));
                               }));
    };
    const auto noBranch = [&] {
        return db.runSelectSQL(QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM Version) AND NOT EXISTS (SELECT 1 FROM Branch)"),
                               report([](KesSQLDatabaseOutputStatement &) { return QStringLiteral("it holds versions but no branch to focus."); }));
    };
    return firstError(unknownFormat, secondRoot, unknownHead, missingModel, noBranch);
}

void KesServer_Local::getVersionEntries(bool versionEntries, const std::vector<KesCosmosIDPtr> &modelEntriesForCosmosIDs,
                                        const std::vector<KesCosmosIDPtr> &withoutCosmosIDs, bool branchEntries, bool tagEntries,
                                        std::int64_t newerThanTime, const GetCallback &callback)
{
    KesSQLDatabase &db = *m_database;
    if (Error error = db.openExisting()) {
        db.close();
        callback(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr, 0, databaseError(error));
        return;
    }
    KesServerVersionEntries versions;
    KesServerModelEntries models;
    KesServerBranchEntries branches;
    KesServerTagEntries tags;
    KesBranchIDPtr lastFocusedBranchID;
    std::int64_t time = 0;
    std::int64_t databaseVersion = 0;
    bool fromFutureFile = false;

    const auto bindTime = [newerThanTime](KesSQLDatabaseInputStatement &s, std::size_t) { return s.setInt64(newerThanTime, 0); };
    const Error error = firstError(
        [&] { return db.runSQL(QStringLiteral("BEGIN;")); },
        [&] {
            if (getCurrentDatabaseVersion(&databaseVersion, db)) databaseVersion = 0;
            // A newer schema may mean something else by the same columns.
            fromFutureFile = databaseVersion > KesServer_LocalDatabaseVersion;
            return fromFutureFile ? failure(QString::fromLatin1(::fromFuture)) : nullptr;
        },
        [&]() -> Error { return versionEntries || branchEntries ? checkWholeFile() : nullptr; },
        [&]() -> Error {
            if (!branchEntries) return nullptr;
            branches.emplace();
            return db.runSelectSQL(QStringLiteral("SELECT branchID, versionID, name, kind, isDeleted FROM Branch WHERE time > ?"), 1, bindTime,
                                   [&](KesSQLDatabaseOutputStatement &row) -> Error {
                                       KesBranchIDPtr branchID;
                                       KesVersionIDPtr versionID;
                                       if (Error e = readID(row, 0, "branchID", false, &branchID)) return e;
                                       if (Error e = readID(row, 1, "versionID", false, &versionID)) return e;
                                       branches->push_back(KesServerBranchEntry::branchEntryWithBranchID(
                                           branchID, versionID, row.textForColumn(2), static_cast<KesBranchKind>(row.int64ForColumn(3)),
                                           row.int64ForColumn(4) != 0));
                                       return nullptr;
                                   });
        },
        [&]() -> Error {
            if (!tagEntries) return nullptr;
            tags.emplace();
            return db.runSelectSQL(QStringLiteral("SELECT versionID, name FROM Tag WHERE time > ?"), 1, bindTime,
                                   [&](KesSQLDatabaseOutputStatement &row) -> Error {
                                       KesVersionIDPtr versionID;
                                       if (Error e = readID(row, 0, "versionID", false, &versionID)) return e;
                                       tags->push_back(KesServerTagEntry::tagEntryWithVersionID(versionID, row.textForColumn(1)));
                                       return nullptr;
                                   });
        },
        [&]() -> Error {
            if (!versionEntries) return nullptr;
            versions.emplace();
            return db.runSelectSQL(
                QStringLiteral("SELECT versionID, cosmosID, parentVersionID, secondaryParentVersionID, isInitialVersionOfNewBranch, info, "
                               "user, isDeleted, kind, format FROM Version WHERE time > ?"),
                1, bindTime, [&](KesSQLDatabaseOutputStatement &row) -> Error {
                    KesServerVersionEntry::Parts parts;
                    if (Error e = readID(row, 0, "versionID", false, &parts.versionID)) return e;
                    if (Error e = readID(row, 1, "cosmosID", false, &parts.cosmosID)) return e;
                    if (Error e = readID(row, 2, "parentVersionID", true, &parts.parentVersionID)) return e;
                    if (Error e = readID(row, 3, "secondaryParentVersionID", true, &parts.secondaryParentVersionID)) return e;
                    parts.isInitialVersionOfNewBranch = row.int64ForColumn(4) != 0;
                    parts.info = row.textForColumn(5);
                    parts.user = row.textForColumn(6);
                    parts.isDeleted = row.int64ForColumn(7) != 0;
                    parts.kind = static_cast<KesVersionKind>(row.int64ForColumn(8));
                    parts.format = row.int64ForColumn(9);
                    if (parts.info.isNull() || parts.user.isNull())
                        return failure(damaged(KesFormat("version %@ has no info or user.", parts.versionID->stringRepresentation())));
                    versions->push_back(std::make_shared<const KesServerVersionEntry>(std::move(parts)));
                    return nullptr;
                });
        },
        [&]() -> Error {
            if (modelEntriesForCosmosIDs.empty()) return nullptr;
            models.emplace();
            // What the held objects reach is left out; then the wanted
            // objects' texts, in the walk's order.
            std::vector<QByteArray> heldOrder, wanted;
            TextIndex held, wantedSet;
            if (Error e = reachableObjects(db, withoutCosmosIDs, {}, &heldOrder, &held)) return e;
            // With nothing held the walk reaches about the whole file: the
            // links and texts are read in one pass each. Should a pass fail,
            // the indexed statements read again, and report as they always did.
            if (held.empty()) {
                if (!wholeFileTexts(db, modelEntriesForCosmosIDs, &*models)) return nullptr;
                models->clear();
            }
            if (Error e = reachableObjects(db, modelEntriesForCosmosIDs, held, &wanted, &wantedSet)) return e;
            return wantedTexts(db, wanted, &*models);
        },
        [&] { return readTime(&time); },
        [&]() -> Error {
            if (databaseVersion <= 0) return nullptr;
            return db.runSelectSQL(QStringLiteral("SELECT lastFocusedBranchID FROM Settings LIMIT 1;"), [&](KesSQLDatabaseOutputStatement &row) {
                return readID(row, 0, "lastFocusedBranchID", true, &lastFocusedBranchID);
            });
        },
        [&] { return db.runSQL(QStringLiteral("COMMIT;")); });
    // Closing ends an open transaction.
    db.close();
    if (error) {
        const KesServerErrorKind kind = fromFutureFile ? KesServerErrorKind_DatabaseFromFuture : KesServerErrorKind_Database;
        callback(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr, 0, KesServerError::errorWithKind(kind, error->info()));
        return;
    }
    callback(versions, models, branches, tags, lastFocusedBranchID, time, nullptr);
}

KesSQLDatabaseErrorPtr KesServer_Local::writeEntries(const std::vector<KesServerVersionEntryPtr> &versionEntries,
                                                     const std::vector<KesServerModelEntryPtr> &modelEntries,
                                                     const std::vector<KesServerBranchEntryPtr> &branchEntries,
                                                     const std::vector<KesServerTagEntryPtr> &tagEntries, const KesBranchIDPtr &lastFocusedBranchID,
                                                     std::int64_t time)
{
    KesSQLDatabase &db = *m_database;
    using Input = KesSQLDatabaseInputStatement;
    const auto writeVersions = [&] {
        return db.runInsertSQL<KesServerVersionEntryPtr>(
            QStringLiteral("REPLACE INTO Version (versionID, cosmosID, parentVersionID, secondaryParentVersionID, isInitialVersionOfNewBranch, "
                           "info, user, isDeleted, time, kind, format) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            versionEntries, [time](Input &s, const KesServerVersionEntryPtr &v) {
                return firstError([&] { return bindID(s, v->versionID(), 0); }, [&] { return bindID(s, v->cosmosID(), 1); },
                                  [&] { return bindID(s, v->parentVersionID(), 2); }, [&] { return bindID(s, v->secondaryParentVersionID(), 3); },
                                  [&] { return s.setInt64(v->isInitialVersionOfNewBranch() ? 1 : 0, 4); }, [&] { return s.setText(v->info(), 5); },
                                  [&] { return s.setText(v->user(), 6); }, [&] { return s.setInt64(v->isDeleted() ? 1 : 0, 7); },
                                  [&] { return s.setInt64(time, 8); }, [&] { return s.setInt64(v->kind(), 9); },
                                  [&] { return s.setInt64(v->format(), 10); });
            });
    };
    const auto changedText = [](const KesServerModelEntryPtr &entry, const QByteArray &stored) {
        return failure(KesFormat("Attempt to insert cosmos object whose cosmosID (%@) is already in database, but whose JSON is different from the "
                                 "one in the database. JSON:\n%@ \n\nJSON in database: %@",
                                 entry->cosmosID()->stringRepresentation(), QString::fromUtf8(entry->json()), QString::fromUtf8(stored)));
    };
    const auto checkModels = [&]() -> Error {
        // One insert naming one object with two texts would otherwise keep
        // whichever came last.
        QHash<QString, const QByteArray *> texts;
        for (const KesServerModelEntryPtr &entry : modelEntries) {
            const QString id = entry->cosmosID()->stringRepresentation();
            const auto found = texts.constFind(id);
            if (found == texts.constEnd()) texts.insert(id, &entry->json());
            else if (**found != entry->json()) return changedText(entry, **found);
        }
        std::size_t index = 0;
        return db.runSelectSQL(
            QStringLiteral("SELECT cosmosID, json FROM Model WHERE cosmosID = ? AND json != ?"), modelEntries.size(),
            [&](Input &s, std::size_t i) {
                index = i;
                return firstError([&] { return bindID(s, modelEntries[i]->cosmosID(), 0); },
                                  [&] { return s.setUTF8Text(modelEntries[i]->json(), 1); });
            },
            [&](KesSQLDatabaseOutputStatement &row) { return changedText(modelEntries[index], row.utf8TextForColumn(1)); });
    };
    const auto writeModels = [&] {
        return db.runInsertSQL<KesServerModelEntryPtr>(QStringLiteral("REPLACE INTO Model (cosmosID, json) VALUES (?, ?)"), modelEntries,
                                                       [](Input &s, const KesServerModelEntryPtr &m) {
                                                           return firstError([&] { return bindID(s, m->cosmosID(), 0); },
                                                                             [&] { return s.setUTF8Text(m->json(), 1); });
                                                       });
    };
    const auto writeChildren = [&] {
        std::vector<std::pair<KesCosmosIDPtr, KesCosmosIDPtr>> links;
        for (const KesServerModelEntryPtr &entry : modelEntries)
            if (entry->childrenCosmosIDs())
                for (const KesCosmosIDPtr &child : *entry->childrenCosmosIDs()) links.emplace_back(entry->cosmosID(), child);
        return db.runInsertSQL<std::pair<KesCosmosIDPtr, KesCosmosIDPtr>>(
            QStringLiteral("REPLACE INTO ModelChild (cosmosID, childCosmosID) VALUES (?, ?)"), links,
            [](Input &s, const std::pair<KesCosmosIDPtr, KesCosmosIDPtr> &link) {
                return firstError([&] { return bindID(s, link.first, 0); }, [&] { return bindID(s, link.second, 1); });
            });
    };
    const auto writeBranches = [&] {
        return db.runInsertSQL<KesServerBranchEntryPtr>(
            QStringLiteral("REPLACE INTO Branch (branchID, versionID, name, time, kind, isDeleted) VALUES (?, ?, ?, ?, ?, ?)"), branchEntries,
            [time](Input &s, const KesServerBranchEntryPtr &b) {
                return firstError([&] { return bindID(s, b->branchID(), 0); }, [&] { return bindID(s, b->versionID(), 1); },
                                  [&] { return s.setText(b->name(), 2); }, [&] { return s.setInt64(time, 3); },
                                  [&] { return s.setInt64(b->kind(), 4); }, [&] { return s.setInt64(b->isDeleted() ? 1 : 0, 5); });
            });
    };
    const auto writeTags = [&] {
        return db.runInsertSQL<KesServerTagEntryPtr>(QStringLiteral("REPLACE INTO Tag (versionID, name, time) VALUES (?, ?, ?)"), tagEntries,
                                                     [time](Input &s, const KesServerTagEntryPtr &t) {
                                                         return firstError([&] { return bindID(s, t->versionID(), 0); },
                                                                           [&] { return s.setText(t->name(), 1); },
                                                                           [&] { return s.setInt64(time, 2); });
                                                     });
    };
    const auto bindOne = [](auto bind) { return [bind](Input &s, std::size_t) { return bind(s); }; };
    const auto writeSettings = [&] {
        return firstError(
            [&] { return db.runInsertSQL(QStringLiteral("UPDATE Settings SET time = ?"), 1, bindOne([time](Input &s) { return s.setInt64(time, 0); })); },
            [&]() -> Error {
                if (!lastFocusedBranchID) return nullptr;
                return db.runInsertSQL(QStringLiteral("UPDATE Settings SET lastFocusedBranchID = ?"), 1,
                                       bindOne([&](Input &s) { return bindID(s, lastFocusedBranchID, 0); }));
            },
            [&] {
                return db.runInsertSQL(QStringLiteral("UPDATE Settings SET documentFormat = ?;"), 1,
                                       bindOne([](Input &s) { return s.setInt64(KesDocumentFormat_Current, 0); }));
            },
            [&] { return db.runSQL(KesFormat("PRAGMA user_version = %ld;", KesServer_LocalDatabaseVersion)); });
    };
    return firstError(writeVersions, checkModels, writeModels, writeChildren, writeBranches, writeTags, writeSettings);
}

void KesServer_Local::insertVersionEntries(const std::vector<KesServerVersionEntryPtr> &versionEntries,
                                           const std::vector<KesServerModelEntryPtr> &modelEntries,
                                           const std::vector<KesServerBranchEntryPtr> &branchEntries,
                                           const std::vector<KesServerTagEntryPtr> &tagEntries, const KesBranchIDPtr &lastFocusedBranchID,
                                           std::int64_t time, const InsertCallback &callback)
{
    if (versionEntries.empty() && modelEntries.empty() && branchEntries.empty() && tagEntries.empty() && !lastFocusedBranchID) {
        callback(nullptr);
        return;
    }
    KesSQLDatabase &db = *m_database;
    const auto fail = [&](const KesServerErrorPtr &error) {
        db.runSQL(QStringLiteral("ROLLBACK;"));
        db.close();
        callback(error);
    };
    if (Error error = firstError([&] { return db.openExisting(); }, [&] { return db.runSQL(QStringLiteral("BEGIN;")); })) {
        fail(databaseError(error));
        return;
    }
    std::int64_t current = 0;
    if (Error error = readTime(&current)) {
        fail(databaseError(error));
        return;
    }
    if (time != current) {
        fail(KesServerError::errorWithKind(KesServerErrorKind_OutOfDate,
                                           KesFormat("Attempting to insert out-of-date data to server. Current server time is %ld, attempting to use "
                                                     "insert time %ld. The inserted time should be equal to last received server time.",
                                                     current, time)));
        return;
    }
    // Writing into a newer schema and then labelling it 9 would damage it.
    std::int64_t databaseVersion = 0;
    if (Error error = getCurrentDatabaseVersion(&databaseVersion, db)) {
        fail(databaseError(error));
        return;
    }
    if (databaseVersion > KesServer_LocalDatabaseVersion) {
        fail(KesServerError::errorWithKind(KesServerErrorKind_DatabaseFromFuture, QString::fromLatin1(fromFuture)));
        return;
    }
    if (Error error = firstError([&] { return migrateToNewestDatabaseVersionIfNeeded(); },
                                 [&] { return writeEntries(versionEntries, modelEntries, branchEntries, tagEntries, lastFocusedBranchID, current + 1); },
                                 [&] { return db.runSQL(QStringLiteral("COMMIT;")); })) {
        fail(databaseError(error));
        return;
    }
    if (Error error = db.close()) {
        callback(databaseError(error));
        return;
    }
    callback(nullptr);
}

KesServerErrorPtr KesServer_Local::getDocumentFormat(std::int64_t *format)
{
    *format = KesDocumentFormat_Invalid;
    KesSQLDatabase &db = *m_database;
    if (Error error = firstError([&] { return db.openExisting(); }, [&] { return db.runSQL(QStringLiteral("BEGIN;")); })) {
        db.close();
        return databaseError(error);
    }
    std::int64_t version = 0;
    if (getCurrentDatabaseVersion(&version, db)) version = 0;
    if (version > KesServer_LocalDatabaseVersion) {
        db.close();
        return KesServerError::errorWithKind(KesServerErrorKind_DatabaseFromFuture, QString::fromLatin1(fromFuture));
    }
    std::int64_t read = KesDocumentFormat_Invalid;
    if (version == KesServer_LocalDatabaseVersion) {
        if (Error error = db.runSelectSQL(QStringLiteral("SELECT documentFormat FROM Settings LIMIT 1;"), [&](KesSQLDatabaseOutputStatement &row) -> Error {
                read = row.int64ForColumn(0);
                return nullptr;
            })) {
            db.close();
            return databaseError(error);
        }
    } else {
        read = 0;
    }
    if (Error error = firstError([&] { return db.runSQL(QStringLiteral("COMMIT;")); }, [&] { return db.close(); })) {
        db.close();
        return databaseError(error);
    }
    *format = read;
    return nullptr;
}
