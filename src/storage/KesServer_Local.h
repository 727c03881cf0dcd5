#pragma once
// The document file seen as a server: one SQLite file holding every stored
// model object once (its JSON text), the references between objects, every
// version, branch and tag, and one settings row with the file's clock, the
// last focused branch and the document format (schema version 9 in
// user_version). Each call opens the file, runs inside one transaction and
// closes it again, so the file is whole whenever no call runs; the callback
// is called exactly once, before the call returns.
//
// Only creating a store for a new file makes a file; every call on an
// existing store refuses a missing file instead of leaving an empty one.

#include "storage/KesSQLDatabase.h"
#include "storage/KesServer.h"

#include <QtCore/QUrl>
#include <cstdint>
#include <utility>
#include <vector>

class KesServer_Local;
using KesServer_LocalPtr = std::shared_ptr<KesServer_Local>;

// The objects another document file holds and the links between them, read
// for a save as: what the save would write that the file already holds is
// copied row by row from it instead of being encoded again. Objects are
// immutable, so a stored identifier's row is the object's text and its links
// are what it reaches.
class KesServer_LocalStoredObjects {
public:
    // Whether the file holds the object; a held one is taken for copying,
    // together with everything it reaches there.
    bool takeIfStored(const KesID &id);
    bool takesAny() const { return !m_taken.empty(); }

private:
    friend class KesServer_Local;
    QString m_path;
    static constexpr std::uint32_t kNoPlace = std::uint32_t(-1);
    // The place of a stored object, or kNoPlace.
    std::uint32_t placeOf(const KesID &id) const;
    // Fills the look-up table from m_ids; false when an object is stored twice.
    bool indexPlaces();

    // Each stored object's identifier and the places of its children (a run
    // of m_children, begin and end) by place; the look-up table is open
    // addressing over the places (a power of two of slots, at most half
    // full), as a table of nodes costs a cache miss or two a look-up.
    std::vector<KesID> m_ids;
    std::vector<std::uint32_t> m_slots;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_runs;
    std::vector<std::uint32_t> m_children;
    std::vector<std::uint32_t> m_taken;
    std::vector<bool> m_isTaken;
};

// Whether the document file holds an object, asked one object at a time on
// a connection of its own kept open (only read, in one transaction) for as long as
// this lives: a send that walks a new version's model stops at every object
// the file has already, so a save after one edit asks about the few objects
// the edit made and their children, not about the whole model. A file holds
// an object only with everything it reaches, since an insert writes a model
// whole. It must go before the file is written again.
class KesServer_LocalHeldObjects {
public:
    explicit KesServer_LocalHeldObjects(KesSQLDatabasePtr database, std::unique_ptr<KesSQLDatabaseLookup> lookup)
        : m_database(std::move(database)), m_lookup(std::move(lookup)) {}
    ~KesServer_LocalHeldObjects();
    // False also when the file cannot answer: the object is then written again.
    bool holds(const KesCosmosID &id);

private:
    KesSQLDatabasePtr m_database;
    std::unique_ptr<KesSQLDatabaseLookup> m_lookup;
    bool m_failed = false;
};

inline constexpr std::int64_t KesServer_LocalDatabaseVersion = 9;

class KesServer_Local final : public KesServer {
public:
    explicit KesServer_Local(const QUrl &url);

    // The store for a file URL; a missing file is created and initialised
    // (a failure there shows at the store's first call).
    static KesServer_LocalPtr serverWithURL(const QUrl &url);
    // The store for a file that must already exist (opening a document): no
    // file is ever created, and the first call on a missing one fails.
    static KesServer_LocalPtr serverWithExistingURL(const QUrl &url);

    const KesSQLDatabasePtr &database() const { return m_database; }

    // Points the store at another path without touching either file.
    void changeURL(const QUrl &url);
    // Copies the current file to a new path; kind 4 with the copy error's message.
    KesServerErrorPtr backupToURL(const QUrl &url) const;

    // A save as from the document's file: the objects `source`'s file holds
    // may be copied from it by the next send.
    void copyStoredObjectsFrom(const KesServer_Local &source);
    // For a send about to encode its objects, once: the source's objects,
    // when this file holds no object yet and the source reads as a document
    // (nil otherwise: everything is encoded).
    std::shared_ptr<KesServer_LocalStoredObjects> takeStoredObjectsToCopy();
    // The next insert copies, inside its transaction, the rows of the objects
    // taken and of what they reach; it fails when this file holds objects by
    // then, or the source does not read as a document any more.
    void copyInNextInsert(std::shared_ptr<KesServer_LocalStoredObjects> objects) { m_copy = std::move(objects); }
    // The objects the file holds, to be asked while a send chooses what to
    // encode; nil when the file cannot be read.
    std::shared_ptr<KesServer_LocalHeldObjects> heldObjects() const;

    void getVersionEntries(bool versionEntries, const std::vector<KesCosmosIDPtr> &modelEntriesForCosmosIDs,
                           const std::vector<KesCosmosIDPtr> &withoutCosmosIDs, bool branchEntries, bool tagEntries, std::int64_t newerThanTime,
                           const GetCallback &callback) override;
    void insertVersionEntries(const std::vector<KesServerVersionEntryPtr> &versionEntries, const std::vector<KesServerModelEntryPtr> &modelEntries,
                              const std::vector<KesServerBranchEntryPtr> &branchEntries, const std::vector<KesServerTagEntryPtr> &tagEntries,
                              const KesBranchIDPtr &lastFocusedBranchID, std::int64_t time, const InsertCallback &callback) override;

    // The file's document format (0 for files older than the column); the
    // out-value is 1000000 whenever the call fails. Kind 6 for a schema newer than 9.
    KesServerErrorPtr getDocumentFormat(std::int64_t *format);

    // "PRAGMA user_version;" of an open database.
    static KesSQLDatabaseErrorPtr getCurrentDatabaseVersion(std::int64_t *version, KesSQLDatabase &database);
    // Creates the tables and the settings row of a new file, in one transaction.
    KesSQLDatabaseErrorPtr initializeDatabase();
    // Brings an older schema to version 9; runs only inside an insert's transaction.
    KesSQLDatabaseErrorPtr migrateToNewestDatabaseVersionIfNeeded();

private:
    KesSQLDatabaseErrorPtr readTime(std::int64_t *time);
    KesSQLDatabaseErrorPtr checkWholeFile();
    // Refuses a file whose schema holds anything but the document's tables
    // (with the columns of its schema version or an older one) and their
    // indexes: a view, a trigger, another table or index, a changed column,
    // which SQLite would run or keep up to date with every statement.
    KesSQLDatabaseErrorPtr checkSchema() { return checkSchemaOf(*m_database, "main"); }
    // The same for a schema of a connection ("main" or an attached file's name).
    static KesSQLDatabaseErrorPtr checkSchemaOf(KesSQLDatabase &db, const char *schema);
    // Reads the objects and links of the document file at the path.
    static KesSQLDatabaseErrorPtr readStoredObjects(const QString &path, KesServer_LocalStoredObjects *objects);
    // The rows of the taken objects and of what they reach, from the file
    // attached as "source" into this one, which holds no object yet.
    KesSQLDatabaseErrorPtr copyStoredRows(const KesServer_LocalStoredObjects &objects);
    // The names of the settings table's columns.
    KesSQLDatabaseErrorPtr readSettingsColumns(QStringList *columns);
    KesSQLDatabaseErrorPtr writeEntries(const std::vector<KesServerVersionEntryPtr> &versionEntries,
                                        const std::vector<KesServerModelEntryPtr> &modelEntries,
                                        const std::vector<KesServerBranchEntryPtr> &branchEntries,
                                        const std::vector<KesServerTagEntryPtr> &tagEntries, const KesBranchIDPtr &lastFocusedBranchID,
                                        std::int64_t time, const KesServer_LocalStoredObjects *copied);

    KesSQLDatabasePtr m_database;
    QString m_copySourcePath;
    std::shared_ptr<KesServer_LocalStoredObjects> m_copy;
};
