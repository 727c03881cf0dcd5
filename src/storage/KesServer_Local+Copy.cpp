// Save as from a file that still reads as a document: the rows the new file
// shares with it are copied as stored instead of encoded again.

#include "foundation/KesIDHasher.h"
#include "storage/KesServer_Local+Internals.h"
#include "storage/KesServer_Local.h"

#include <QtCore/QFileInfo>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace kes_server_local;

std::uint32_t KesServer_LocalStoredObjects::placeOf(const KesID &id) const
{
    if (m_slots.empty()) return kNoPlace;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = KesIDHasher{}(id) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t place = m_slots[slot];
        if (place == kNoPlace || m_ids[place].bytes == id.bytes) return place;
    }
}

bool KesServer_LocalStoredObjects::indexPlaces()
{
    std::size_t size = 16;
    while (size < 2 * m_ids.size()) size *= 2;
    m_slots.assign(size, kNoPlace);
    const std::size_t mask = size - 1;
    for (std::uint32_t place = 0; place < m_ids.size(); ++place) {
        std::size_t slot = KesIDHasher{}(m_ids[place]) & mask;
        for (; m_slots[slot] != kNoPlace; slot = (slot + 1) & mask)
            if (m_ids[m_slots[slot]].bytes == m_ids[place].bytes) return false;
        m_slots[slot] = place;
    }
    return true;
}

bool KesServer_LocalStoredObjects::takeIfStored(const KesID &id)
{
    const std::uint32_t place = placeOf(id);
    if (place == kNoPlace) return false;
    if (!m_isTaken[place]) {
        m_isTaken[place] = true;
        m_taken.push_back(place);
    }
    return true;
}

void KesServer_Local::copyStoredObjectsFrom(const KesServer_Local &source) { m_copySourcePath = source.m_database->databasePath(); }

KesSQLDatabaseErrorPtr KesServer_Local::readStoredObjects(const QString &path, KesServer_LocalStoredObjects *objects)
{
    KesSQLDatabase db(path);
    objects->m_path = path;
    // The links as their children's places in stored order, in one segment
    // per stretch of a parent: a file stores a parent's links together.
    struct Segment {
        std::uint32_t parent, begin, end;
    };
    std::vector<Segment> segments;
    std::vector<std::uint32_t> &children = objects->m_children;
    const auto placeOf = [&](const KesSQLDatabaseRowValues &row, int column, std::uint32_t *place) -> Error {
        std::string_view text;
        std::optional<KesID> id;
        if (row.textViewIfText(column, &text)) id = KesIDFromUTF8StringRepresentation(text);
        if (!id) return failure(QStringLiteral("a stored identifier is no identifier"));
        *place = objects->placeOf(*id);
        if (*place == KesServer_LocalStoredObjects::kNoPlace) return failure(QStringLiteral("a link names an object the file does not hold"));
        return nullptr;
    };
    const auto readObjects = [&] {
        return db.scanSQL(QStringLiteral("cosmosID"), QStringLiteral("Model"), [&](const KesSQLDatabaseRowValues &row) -> Error {
            std::string_view text;
            std::optional<KesID> id;
            if (row.textViewIfText(0, &text)) id = KesIDFromUTF8StringRepresentation(text);
            if (!id) return failure(QStringLiteral("a stored identifier is no identifier"));
            if (objects->m_ids.size() >= KesServer_LocalStoredObjects::kNoPlace) return failure(QStringLiteral("too many objects"));
            objects->m_ids.push_back(*id);
            return nullptr;
        });
    };
    const auto indexObjects = [&] { return objects->indexPlaces() ? nullptr : failure(QStringLiteral("an object is stored twice")); };
    // A parent's links lie together: only a change of parent is looked up.
    // A long history stores the same children in the same order under many
    // parents (each version's copy of a layer names the sublayers of the one
    // before), so a child is first taken to be the one that followed the
    // previous child when that was last met, and looked up only if it is not.
    constexpr std::uint32_t kNone = std::uint32_t(-1);
    std::vector<std::uint32_t> follower;
    std::uint32_t previous = kNone;
    std::string parentText;
    std::uint32_t parent = 0;
    const auto readLinks = [&] {
        follower.assign(objects->m_ids.size(), kNone);
        return db.scanSQL(QStringLiteral("cosmosID, childCosmosID"), QStringLiteral("ModelChild"), [&](const KesSQLDatabaseRowValues &row) -> Error {
            std::string_view text;
            if (!row.textViewIfText(0, &text) || text != parentText || segments.empty()) {
                if (Error e = placeOf(row, 0, &parent)) return e;
                parentText.assign(text);
                previous = kNone;
                if (!segments.empty()) segments.back().end = static_cast<std::uint32_t>(children.size());
                segments.push_back({parent, static_cast<std::uint32_t>(children.size()), 0});
            }
            std::uint32_t child = kNone;
            if (previous != kNone && follower[previous] != kNone && row.textViewIfText(1, &text)) {
                const std::optional<KesID> id = KesIDFromUTF8StringRepresentation(text);
                if (id && id->bytes == objects->m_ids[follower[previous]].bytes) child = follower[previous];
            }
            if (child == kNone)
                if (Error e = placeOf(row, 1, &child)) return e;
            if (previous != kNone) follower[previous] = child;
            previous = child;
            if (children.size() >= std::numeric_limits<std::uint32_t>::max()) return failure(QStringLiteral("too many links"));
            children.push_back(child);
            return nullptr;
        });
    };
    std::int64_t version = 0;
    const Error error = firstError(
        [&] { return db.openExisting(); }, [&] { return db.runSQL(QStringLiteral("BEGIN;")); },
        [&] { return getCurrentDatabaseVersion(&version, db); },
        [&] { return version > KesServer_LocalDatabaseVersion ? failure(QString::fromLatin1(fromFuture)) : nullptr; },
        [&] { return checkSchemaOf(db, "main"); }, readObjects, indexObjects, readLinks, [&] { return db.runSQL(QStringLiteral("COMMIT;")); });
    db.close();
    if (error) return error;
    if (!segments.empty()) segments.back().end = static_cast<std::uint32_t>(children.size());
    // Each object's children as one run, in stored order; only a parent
    // whose links lie apart has them gathered.
    const std::size_t count = objects->m_ids.size();
    std::vector<std::uint32_t> segmentsOf(count, 0);
    for (const Segment &segment : segments) ++segmentsOf[segment.parent];
    objects->m_runs.assign(count, {0, 0});
    if (std::all_of(segmentsOf.begin(), segmentsOf.end(), [](std::uint32_t n) { return n <= 1; })) {
        for (const Segment &segment : segments) objects->m_runs[segment.parent] = {segment.begin, segment.end};
    } else {
        std::vector<std::uint32_t> next(count, 0);
        for (const Segment &segment : segments) next[segment.parent] += segment.end - segment.begin;
        std::uint32_t begin = 0;
        for (std::size_t p = 0; p < count; ++p) {
            objects->m_runs[p] = {begin, begin + next[p]};
            next[p] = begin;
            begin = objects->m_runs[p].second;
        }
        std::vector<std::uint32_t> gathered(children.size());
        for (const Segment &segment : segments)
            for (std::uint32_t i = segment.begin; i < segment.end; ++i) gathered[next[segment.parent]++] = children[i];
        children.swap(gathered);
    }
    objects->m_isTaken.assign(count, false);
    return nullptr;
}

std::shared_ptr<KesServer_LocalStoredObjects> KesServer_Local::takeStoredObjectsToCopy()
{
    const QString source = std::exchange(m_copySourcePath, QString());
    if (source.isEmpty()) return nullptr;
    // A save as onto the file it came from writes into it as it always did.
    const QString here = QFileInfo(m_database->databasePath()).canonicalFilePath();
    if (here.isEmpty() || here == QFileInfo(source).canonicalFilePath()) return nullptr;
    KesSQLDatabase &db = *m_database;
    bool holdsObjects = true;
    const Error error = firstError([&] { return db.openExisting(); }, [&] { return db.runSQL(QStringLiteral("BEGIN;")); },
                                   [&] { return checkSchema(); },
                                   [&] {
                                       holdsObjects = false;
                                       return db.runSelectSQL(QStringLiteral("SELECT 1 FROM Model LIMIT 1"), [&](KesSQLDatabaseOutputStatement &) -> Error {
                                           holdsObjects = true;
                                           return nullptr;
                                       });
                                   },
                                   [&] { return db.runSQL(QStringLiteral("COMMIT;")); });
    db.close();
    if (error || holdsObjects) return nullptr;
    auto objects = std::make_shared<KesServer_LocalStoredObjects>();
    // A source that does not read whole is no source: everything is encoded.
    if (readStoredObjects(source, objects.get())) return nullptr;
    return objects;
}

KesSQLDatabaseErrorPtr KesServer_Local::copyStoredRows(const KesServer_LocalStoredObjects &objects)
{
    KesSQLDatabase &db = *m_database;
    std::int64_t version = 0;
    if (Error error = firstError(
            [&] {
                return db.runSelectSQL(QStringLiteral("PRAGMA source.user_version;"), [&](KesSQLDatabaseOutputStatement &row) -> Error {
                    version = row.int64ForColumn(0);
                    return nullptr;
                });
            },
            [&] { return version > KesServer_LocalDatabaseVersion ? failure(QString::fromLatin1(fromFuture)) : nullptr; },
            [&] { return checkSchemaOf(db, "source"); }))
        return error;
    // What the taken objects reach, each once, parents before their children.
    std::vector<bool> reached(objects.m_ids.size(), false);
    std::vector<std::uint32_t> order;
    order.reserve(objects.m_ids.size());
    for (const std::uint32_t place : objects.m_taken)
        if (!reached[place]) {
            reached[place] = true;
            order.push_back(place);
        }
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::uint32_t c = objects.m_runs[order[i]].first; c < objects.m_runs[order[i]].second; ++c)
            if (const std::uint32_t child = objects.m_children[c]; !reached[child]) {
                reached[child] = true;
                order.push_back(child);
            }
    // Reaching every stored object (the usual case, as every link's object is
    // stored), the tables are copied whole: into empty tables of the same
    // shape SQLite moves the stored records and index entries as they are,
    // as a vacuum does, instead of inserting them one by one.
    // The rows copied must be the ones read: a file changed since would
    // otherwise leave this one short of objects without a word.
    const auto countIs = [&](const char *table, std::size_t expected) {
        std::int64_t count = -1;
        return firstError(
            [&] {
                return db.runSelectSQL(QStringLiteral("SELECT count(*) FROM main.%1").arg(QLatin1String(table)),
                                       [&](KesSQLDatabaseOutputStatement &row) -> Error {
                                           count = row.int64ForColumn(0);
                                           return nullptr;
                                       });
            },
            [&] {
                return count == static_cast<std::int64_t>(expected) ? nullptr
                                                                     : failure(QStringLiteral("The file saved from changed while it was copied."));
            });
    };
    if (order.size() == objects.m_ids.size())
        return firstError([&] { return db.runSQL(QStringLiteral("INSERT INTO main.Model SELECT * FROM source.Model;")); },
                          [&] { return db.runSQL(QStringLiteral("INSERT INTO main.ModelChild SELECT * FROM source.ModelChild;")); },
                          [&] { return countIs("Model", objects.m_ids.size()); }, [&] { return countIs("ModelChild", objects.m_children.size()); });
    std::vector<LinkIDText> texts;
    texts.reserve(order.size());
    for (const std::uint32_t place : order) texts.push_back(linkIDText(objects.m_ids[place]));
    const auto copyObjects = [&] {
        return db.runInsertSQL(QStringLiteral("INSERT INTO main.Model SELECT cosmosID, json FROM source.Model WHERE cosmosID = ?"), texts.size(),
                               [&](KesSQLDatabaseInputStatement &s, std::size_t i) { return s.setUTF8Text(textView(texts[i]), 0); });
    };
    // Links in the order of their key, as a save writes them.
    const auto copyLinks = [&] {
        std::sort(texts.begin(), texts.end());
        return db.runInsertSQL(QStringLiteral("INSERT INTO main.ModelChild SELECT cosmosID, childCosmosID FROM source.ModelChild WHERE cosmosID = ? "
                                              "ORDER BY childCosmosID"),
                               texts.size(), [&](KesSQLDatabaseInputStatement &s, std::size_t i) { return s.setUTF8Text(textView(texts[i]), 0); });
    };
    std::size_t links = 0;
    for (const std::uint32_t place : order) links += objects.m_runs[place].second - objects.m_runs[place].first;
    return firstError(copyObjects, copyLinks, [&] { return countIs("Model", order.size()); }, [&] { return countIs("ModelChild", links); });
}

std::shared_ptr<KesServer_LocalHeldObjects> KesServer_Local::heldObjects() const
{
    const KesSQLDatabasePtr db = KesSQLDatabase::databaseWithPath(m_database->databasePath());
    std::unique_ptr<KesSQLDatabaseLookup> lookup;
    // One read transaction for every question, not one each.
    if (db->openExisting() || db->runSQL(QStringLiteral("BEGIN;")) ||
        db->prepareLookup(QStringLiteral("SELECT 1 FROM Model WHERE cosmosID = ?"), &lookup)) {
        lookup.reset();
        db->close();
        return nullptr;
    }
    return std::make_shared<KesServer_LocalHeldObjects>(db, std::move(lookup));
}

KesServer_LocalHeldObjects::~KesServer_LocalHeldObjects()
{
    // The statement goes before the connection, and the read ends before the
    // file is written.
    m_lookup.reset();
    m_database->runSQL(QStringLiteral("COMMIT;"));
    m_database->close();
}

bool KesServer_LocalHeldObjects::holds(const KesCosmosID &id)
{
    if (m_failed) return false;
    KesSQLDatabaseErrorPtr error;
    const bool held = m_lookup->answersRow(id.stringRepresentation().toUtf8().toStdString(), &error);
    if (error) m_failed = true;
    return held && !error;
}
