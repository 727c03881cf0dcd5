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

class KesServer_Local;
using KesServer_LocalPtr = std::shared_ptr<KesServer_Local>;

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
    KesSQLDatabaseErrorPtr checkSchema();
    // The names of the settings table's columns.
    KesSQLDatabaseErrorPtr readSettingsColumns(QStringList *columns);
    KesSQLDatabaseErrorPtr writeEntries(const std::vector<KesServerVersionEntryPtr> &versionEntries,
                                        const std::vector<KesServerModelEntryPtr> &modelEntries,
                                        const std::vector<KesServerBranchEntryPtr> &branchEntries,
                                        const std::vector<KesServerTagEntryPtr> &tagEntries, const KesBranchIDPtr &lastFocusedBranchID,
                                        std::int64_t time);

    KesSQLDatabasePtr m_database;
};
