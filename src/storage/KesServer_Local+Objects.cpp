#include "storage/KesServer_Local+Internals.h"

#include "foundation/KesArenaAllocator.h"
#include "storage/KesTextArena.h"
#include "storage/KesTextIndex.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

using namespace kes_server_local;

namespace {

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
            if (segments.empty() || !KesTextIndex::equal(currentParent, parent)) {
                // A parent is nearly always a child met a few links before:
                // one of the last segment's, or of one before it.
                if (!segments.empty()) {
                    segments.back().end = m_children.size();
                    expected.push(std::span(m_children).subspan(segments.back().begin));
                }
                const auto isParent = [&](std::size_t place) { return KesTextIndex::equal(m_texts.text(place), parent); };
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
                    if (guess != kNone && KesTextIndex::equal(m_texts.text(guess), child)) place = guess;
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

    std::size_t intern(std::string_view text)
    {
        const std::uint64_t hash = KesTextIndex::hashOf(text);
        std::size_t place = m_texts.find(text, hash);
        if (place == KesTextIndex::npos) {
            place = m_texts.size();
            m_texts.add(m_arena.append(text), hash);
            m_bytes += text.size();
        }
        return place;
    }

    // Texts go into blocks that never move, so that a text's view stays
    // valid and no growth copies what was read.
    KesTextArena m_arena;
    std::size_t m_bytes = 0;
    // Every distinct text, parent or child; links as their child's place;
    // each text's run of m_children by its place (empty for a leaf).
    KesTextIndex m_texts;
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
Error reachableObjects(KesSQLDatabase &db, const std::vector<KesCosmosIDPtr> &roots, const KesTextIndex &held, std::vector<QByteArray> *order,
                       KesTextIndex *members)
{
    // Most links name an object met before: those are looked up in place,
    // and only a new object's text is copied. A member's place is its place
    // in the order, and its text the order's copy.
    const auto visit = [&](std::string_view id) {
        const std::uint64_t hash = KesTextIndex::hashOf(id);
        if ((!held.empty() && held.find(id, hash) != KesTextIndex::npos) || members->find(id, hash) != KesTextIndex::npos) return;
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
using EntryAllocator = KesArenaAllocator<T, EntryArena>;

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
    KesTextIndex otherRoots;
    order.reserve(links.textCount() + roots.size());
    placeOfPosition.reserve(links.textCount() + roots.size());
    otherRootTexts.reserve(roots.size());
    const auto list = [&](std::string_view text, std::size_t place) {
        if (place != KesTextIndex::npos) positionOfPlace[place] = static_cast<std::int32_t>(order.size());
        order.push_back(text);
        placeOfPosition.push_back(place);
    };
    for (const KesCosmosIDPtr &root : roots) {
        if (!root) continue;
        QByteArray text = root->stringRepresentation().toUtf8();
        const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
        const std::size_t place = links.placeOf(view);
        if (place != KesTextIndex::npos) {
            if (positionOfPlace[place] == kUnmet) list(links.text(place), place);
            continue;
        }
        const std::uint64_t hash = KesTextIndex::hashOf(view);
        if (otherRoots.find(view, hash) != KesTextIndex::npos) continue;
        otherRootTexts.push_back(std::move(text));
        const std::string_view kept(otherRootTexts.back().constData(), view.size());
        otherRoots.add(kept, hash);
        positionOfOtherRoot.push_back(static_cast<std::int32_t>(order.size()));
        list(kept, KesTextIndex::npos);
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
        if (place == KesTextIndex::npos) continue;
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
    std::size_t lastPlace = KesTextIndex::npos - 1; // so that the place after it is no place
    const Error error = db.scanSQL(QStringLiteral("cosmosID, json"), QStringLiteral("Model"), [&](const KesSQLDatabaseRowValues &row) -> Error {
        // Only a text matches the statement's bound identifier.
        std::string_view id;
        if (!row.textViewIfText(0, &id)) return nullptr;
        // The rows mostly come as the links were saved: a parent's children
        // after it, or the objects of one edit one after the other.
        const auto isRow = [&](std::size_t place) { return KesTextIndex::equal(links.text(place), id); };
        std::size_t place = expected.take(isRow);
        if (place == ExpectedPlaces::npos) {
            expected.clear();
            if (lastPlace + 1 < links.textCount() && isRow(lastPlace + 1)) place = lastPlace + 1;
        }
        std::int32_t position = kUnmet;
        std::uint64_t hash = 0;
        if (place == ExpectedPlaces::npos) {
            hash = KesTextIndex::hashOf(id);
            place = links.find(id, hash);
        }
        if (place != KesTextIndex::npos) {
            position = positionOfPlace[place];
            lastPlace = place;
            expected.push(links.childrenOf(place));
        } else if (const std::size_t other = otherRoots.empty() ? KesTextIndex::npos : otherRoots.find(id, hash); other != KesTextIndex::npos)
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

} // namespace

Error kes_server_local::modelEntries(KesSQLDatabase &db, const std::vector<KesCosmosIDPtr> &wanted, const std::vector<KesCosmosIDPtr> &without,
                                     std::vector<KesServerModelEntryPtr> *models)
{
    // What the held objects reach is left out; then the wanted objects'
    // texts, in the walk's order.
    std::vector<QByteArray> heldOrder, wantedOrder;
    KesTextIndex held, wantedSet;
    if (Error e = reachableObjects(db, without, {}, &heldOrder, &held)) return e;
    // With nothing held the walk reaches about the whole file: the links and
    // texts are read in one pass each. Should a pass fail, the indexed
    // statements read again, and report as they always did.
    if (held.empty()) {
        if (!wholeFileTexts(db, wanted, models)) return nullptr;
        models->clear();
    }
    if (Error e = reachableObjects(db, wanted, held, &wantedOrder, &wantedSet)) return e;
    return wantedTexts(db, wantedOrder, models);
}
