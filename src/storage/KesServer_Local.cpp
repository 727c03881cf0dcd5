/*
 * Keeps a document's history of versions, objects, branches and tags in an SQLite file, with one
 * Settings row that holds the time of the last insert. Reads and inserts each open the database,
 * work inside one transaction and close it before the callback gets the result. A read checks
 * schema and contents first, then returns the rows newer than the caller's time together with the
 * file's current time. An insert must hand back exactly that time, and its rows are stamped one
 * higher, which is how a caller with stale data is detected. An insert also takes over m_copy, the
 * objects to be copied from another file.
 */
#include "storage/KesServer_Local.h"

#include "foundation/KesIDHasher.h"
#include "platform/core/KesFormat.h"
#include "storage/KesServer_Local+Internals.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

using namespace kes_server_local;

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

// The single row starts at time 0, so the first insert into a new file must pass 0 and stamps its
// rows 1. The placeholder takes the document format, which has to be given because the column is
// NOT NULL; lastFocusedBranchID stays null until an insert names a branch.
const char *const settingsScript =
    "CREATE TABLE `Settings` (`time` INTEGER, `lastFocusedBranchID` CHAR(24) NULL, `documentFormat` INTEGER NOT NULL);"
    "INSERT INTO `Settings` (`time`, `documentFormat`) VALUES (0, %ld);";

// A null pointer is stored as SQL NULL, which is how a version without a parent is written.
// Parameters count from 0, so the first question mark in a statement is parameter 0.
Error bindID(KesSQLDatabaseInputStatement &statement, const KesUniversalIDPtr &id, int parameter)
{
    return id ? statement.setText(id->stringRepresentation(), parameter) : statement.setNull(parameter);
}

// Dereferences the error, so call it only once a step has failed. It carries info and cause over
// unchanged and fixes the kind to the general database one; callers that need another kind build
// the error themselves.
KesServerErrorPtr databaseError(const Error &error)
{
    return KesServerError::errorWithKind(KesServerErrorKind_Database, error->info(), error->cause());
}

} // namespace

// Just ties the database object to a path; opening is left to the separate operations.
KesServer_Local::KesServer_Local(const QUrl &url) : m_database(KesSQLDatabase::databaseWithPath(url.toLocalFile())) {}

KesServer_LocalPtr KesServer_Local::serverWithURL(const QUrl &url)
{
    auto server = std::make_shared<KesServer_Local>(url);
    // The schema is written only for a path where no file exists yet. An existing file is left as
    // it is here: its schema is checked when it is read, and later columns are added by its next
    // insert.
    if (!server->m_database->exists()) server->initializeDatabase();
    return server;
}

// Unlike serverWithURL, this never creates a schema. The path is first put to the test when a read
// or insert calls openExisting.
KesServer_LocalPtr KesServer_Local::serverWithExistingURL(const QUrl &url) { return std::make_shared<KesServer_Local>(url); }

// Keeps this server and its database object, and with them a pending m_copy, and changes just the
// path. Operations open and close the database around their own work, so the path belongs to be
// changed between two of them.
void KesServer_Local::changeURL(const QUrl &url) { m_database->changePath(url.toLocalFile()); }

KesServerErrorPtr KesServer_Local::backupToURL(const QUrl &url) const
{
    // Backup failures get a kind of their own, so a caller can tell them from a failed read or
    // insert. A null result means success.
    if (Error error = m_database->backupToPath(url.toLocalFile())) return KesServerError::errorWithKind(KesServerErrorKind_DatabaseBackup, error->info(), error->cause());
    return nullptr;
}

// Needs a database that is already open. SQLite keeps user_version in the file header and reports
// 0 for a file that never set it. The value is stored from the row callback, so on failure the
// caller's variable keeps what it held before; callers set it to 0 first.
KesSQLDatabaseErrorPtr KesServer_Local::getCurrentDatabaseVersion(std::int64_t *version, KesSQLDatabase &database)
{
    return database.runSelectSQL(QStringLiteral("PRAGMA user_version;"), [&](KesSQLDatabaseOutputStatement &row) -> Error {
        *version = row.int64ForColumn(0);
        return nullptr;
    });
}

// Opens and closes the database itself, unlike the migration and the readers below, which work
// inside the transaction of their caller.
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
    // The result of the rollback is dropped because the first error is the one worth reporting. If
    // BEGIN itself failed there is no transaction to undo, and the rollback merely fails too.
    if (error) db.runSQL(QStringLiteral("ROLLBACK;"));
    const Error closed = db.close();
    // A failing close is reported only if the steps before it succeeded, so it never hides the
    // error that came first.
    return error ? error : closed;
}

// Runs inside the insert's transaction, after the schema check and before the first row is
// written, so that a failed insert undoes the new columns as well. A file whose Settings has just
// the time column gets both columns; one that already has all three is left unchanged.
KesSQLDatabaseErrorPtr KesServer_Local::migrateToNewestDatabaseVersionIfNeeded()
{
    KesSQLDatabase &db = *m_database;
    std::int64_t version = 0;
    if (Error error = getCurrentDatabaseVersion(&version, db)) return error;
    // Each column is added when the file lacks it, whatever its version
    // says: a current file labelled older would otherwise fail every save
    // on the column it already has.
    QStringList columns;
    if (Error error = readSettingsColumns(&columns)) return error;
    if (!columns.contains(QStringLiteral("lastFocusedBranchID"))) {
        // The column must allow NULL, since the existing row has no focused branch to offer. ALTER
        // TABLE appends at the end, so adding this one before documentFormat gives the column
        // order that checkSchemaOf expects.
        if (Error error = db.runSQL(KesFormat("ALTER TABLE Settings ADD lastFocusedBranchID CHAR(24) NULL; PRAGMA user_version = %ld;",
                                              KesServer_LocalDatabaseVersion)))
            return error;
    }
    // SQLite adds a NOT NULL column only with a default that is not null. The default also fills
    // the existing Settings row, which writeSettings then updates in the same transaction.
    if (!columns.contains(QStringLiteral("documentFormat")))
        return db.runSQL(KesFormat("ALTER TABLE Settings ADD documentFormat INTEGER NOT NULL DEFAULT %ld;", KesDocumentFormat_Current));
    return nullptr;
}

KesSQLDatabaseErrorPtr KesServer_Local::readSettingsColumns(QStringList *columns)
{
    // The callback appends, so a list used before would keep names from an earlier call and make a
    // missing column look present.
    columns->clear();
    return m_database->runSelectSQL(QStringLiteral("SELECT name FROM pragma_table_info('Settings')"), [&](KesSQLDatabaseOutputStatement &row) {
        columns->append(row.textForColumn(0));
        return Error();
    });
}

// Compares an open database with the tables and indexes a document must have, first by the names
// in sqlite_master, then column by column. The schema argument is SQLite's name for that database,
// such as main or the name given when attaching a file. Null means the two agree; otherwise the
// first difference found is returned as damage.
KesSQLDatabaseErrorPtr KesServer_Local::checkSchemaOf(KesSQLDatabase &db, const char *schema)
{
    // One expected column. primaryKey is its place in the primary key counted from 1, or 0 if it
    // is not part of it, as SQLite reports it: in ModelChild, cosmosID has 1 and childCosmosID has
    // 2. An optional column may be absent, but if present it must match like the others.
    struct Column {
        const char *name, *type;
        bool notNull;
        int primaryKey;
        bool optional;
    };
    struct Table {
        const char *name;
        std::vector<Column> columns;
    };
    // The order of columns counts, because rows are matched by position. A change to either
    // creation script needs the same change here, or newly made files would be refused as damaged.
    static const std::vector<Table> tables = {
        {"Model", {{"cosmosID", "CHAR(24)", true, 1, false}, {"json", "TEXT", true, 0, false}}},
        {"Version",
         {{"versionID", "CHAR(24)", true, 1, false},
          {"cosmosID", "CHAR(24)", false, 0, false},
          {"parentVersionID", "CHAR(24)", false, 0, false},
          {"secondaryParentVersionID", "CHAR(24)", false, 0, false},
          {"isInitialVersionOfNewBranch", "INTEGER", true, 0, false},
          {"info", "TEXT", true, 0, false},
          {"user", "TEXT", true, 0, false},
          {"isDeleted", "INTEGER", true, 0, false},
          {"time", "INTEGER", true, 0, false},
          {"kind", "INTEGER", true, 0, false},
          {"format", "INTEGER", true, 0, false}}},
        {"Tag", {{"time", "INTEGER", true, 0, false}, {"versionID", "CHAR(24)", true, 1, false}, {"name", "TEXT", false, 0, false}}},
        {"Branch",
         {{"time", "INTEGER", true, 0, false},
          {"branchID", "CHAR(24)", true, 1, false},
          {"versionID", "CHAR(24)", true, 0, false},
          {"name", "TEXT", false, 0, false},
          {"kind", "INTEGER", true, 0, false},
          {"isDeleted", "INTEGER", true, 0, false}}},
        {"ModelChild", {{"cosmosID", "CHAR(24)", true, 1, false}, {"childCosmosID", "CHAR(24)", true, 2, false}}},
        // Older files lack the two later columns until their first save adds them.
        {"Settings",
         {{"time", "INTEGER", false, 0, false}, {"lastFocusedBranchID", "CHAR(24)", false, 0, true}, {"documentFormat", "INTEGER", true, 0, true}}},
    };
    // The indexes as the creation script words them, and the ones SQLite
    // makes for the primary keys.
    QHash<QString, QString> indexes;
    // Splitting at semicolons works because no statement in the script contains one inside a text.
    // The part between the first two backquotes is the name: CREATE INDEX `TagTimeIndex` ON `Tag`
    // (`time`) is stored under TagTimeIndex. SQLite keeps the statement's text without the
    // semicolon, so the whole wording can be compared, and an index of the right name over other
    // columns is still refused.
    for (const QString &statement : QString::fromLatin1(creationScript).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (statement.startsWith(QLatin1String("CREATE INDEX `")))
            indexes.insert(statement.section(QLatin1Char('`'), 1, 1), statement);
    // SQLite names the index behind a table's first key after the table, for example
    // sqlite_autoindex_Model_1. Settings has no primary key and so adds no name here.
    QSet<QString> automatic;
    for (const Table &table : tables)
        if (std::any_of(table.columns.begin(), table.columns.end(), [](const Column &c) { return c.primaryKey > 0; }))
            automatic.insert(QStringLiteral("sqlite_autoindex_%1_1").arg(QLatin1String(table.name)));

    // The row callback collects what does not belong and lets the query finish; the first entry is
    // reported afterwards.
    QStringList problems;
    QSet<QString> seen;
    // A schema name cannot be bound as a parameter in FROM, so it is pasted into the text. It must
    // therefore be a name fixed by the program, not text taken from a file or a user.
    const QString master = QStringLiteral("SELECT type, name, sql FROM %1.sqlite_master").arg(QLatin1String(schema));
    Error error = db.runSelectSQL(master, [&](KesSQLDatabaseOutputStatement &row) -> Error {
        const QString type = row.textForColumn(0), name = row.textForColumn(1), sql = row.textForColumn(2);
        seen.insert(name);
        if (type == QLatin1String("table") &&
            std::any_of(tables.begin(), tables.end(), [&](const Table &t) { return name == QLatin1String(t.name); }))
            return nullptr;
        // An index passes with the script's exact wording, or as an automatic one, for which
        // SQLite stores no SQL. Triggers and views match neither this test nor the one for tables,
        // so they are refused; a trigger would otherwise run its own statements during an insert.
        if (type == QLatin1String("index") && ((indexes.contains(name) && indexes.value(name) == sql) || (automatic.contains(name) && sql.isNull())))
            return nullptr;
        problems.append(KesFormat("it holds the %@ %@, which is no part of a document.", type, name));
        return nullptr;
    });
    if (error) return error;
    if (!problems.isEmpty()) return failure(damaged(problems.front()));
    // Looking up the name alone is enough: an entry with a table's name but another type, such as
    // a view called Tag, has already ended the check as a problem.
    for (const Table &table : tables)
        if (!seen.contains(QLatin1String(table.name))) return failure(damaged(KesFormat("it has no table %s.", table.name)));
    for (auto index = indexes.constBegin(); index != indexes.constEnd(); ++index)
        if (!seen.contains(index.key())) return failure(damaged(KesFormat("it has no index %@.", index.key())));

    for (const Table &table : tables) {
        // The position of the next expected column, which moves on with each row. Take a Settings
        // table with time and documentFormat: time matches position 0, then lastFocusedBranchID at
        // position 1 is skipped as optional and documentFormat matches position 2. With time
        // alone, positions 1 and 2 remain for the loop after the query, which accepts them as
        // optional.
        std::size_t next = 0;
        error = db.runSelectSQL(
            QStringLiteral("SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo(?, ?)"), 1,
            [&](KesSQLDatabaseInputStatement &s, std::size_t) {
                // Here both names are arguments of a table-valued function, so they can be bound
                // rather than pasted in.
                return firstError([&] { return s.setText(QLatin1String(table.name), 0); }, [&] { return s.setText(QLatin1String(schema), 1); });
            },
            [&](KesSQLDatabaseOutputStatement &row) -> Error {
                const QString name = row.textForColumn(0);
                // A later column may be missing from an older file, never out of place.
                while (next < table.columns.size() && table.columns[next].optional && name != QLatin1String(table.columns[next].name)) ++next;
                // Null once the expected columns are used up, which makes a surplus column in the
                // file a failure.
                const Column *expected = next < table.columns.size() ? &table.columns[next] : nullptr;
                ++next;
                // Declared types are compared without regard to case. The last test needs
                // table_xinfo: the plain table_info leaves out hidden and generated columns, so a
                // table holding one would look right.
                if (!expected || name != QLatin1String(expected->name) ||
                    row.textForColumn(1).compare(QLatin1String(expected->type), Qt::CaseInsensitive) != 0 ||
                    (row.int64ForColumn(2) != 0) != expected->notNull || row.int64ForColumn(3) != expected->primaryKey || row.int64ForColumn(4) != 0)
                    return failure(damaged(KesFormat("its table %s has the column %@ of another kind.", table.name, name)));
                return nullptr;
            });
        if (error) return error;
        // Whatever the rows did not reach is missing from the file. A table for which the query
        // gave no rows at all fails here on its first required column.
        for (; next < table.columns.size(); ++next)
            if (!table.columns[next].optional) return failure(damaged(KesFormat("its table %s lacks a column.", table.name)));
    }
    return nullptr;
}

KesSQLDatabaseErrorPtr KesServer_Local::readTime(std::int64_t *time)
{
    *time = 0;
    // The time stays 0 if Settings has no row. The database must be open; reads and inserts both
    // call this inside their transaction, so the time belongs to the same state of the file as the
    // rows.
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
    // Turns a function that words the problem into a row callback that fails on the first row it
    // gets. The queries using it therefore select violations, and no row means the check passed.
    // The function is captured by value because the callback outlives this call.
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
    // One version without a parent is normal, so a single row is no error and report cannot be
    // used. Two rows are enough to prove the damage and to name both versions; an empty file gives
    // none and passes.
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
    // The left join keeps a branch whose version is not found and fills the version's columns with
    // nulls, which is what the WHERE clause looks for.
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
        // A live version whose cosmosID is null is caught as well, since NULL never equals a key
        // and the join finds no object for it.
        return db.runSelectSQL(QStringLiteral("SELECT Version.versionID, Version.cosmosID FROM Version LEFT JOIN Model ON "
                                              "Model.cosmosID = Version.cosmosID WHERE Model.cosmosID IS NULL AND Version.isDeleted = 0 LIMIT 1"),
                               report([](KesSQLDatabaseOutputStatement &row) {
                                   return KesFormat("version %@ names the object %@, which the file does not hold.", row.textForColumn(0),
                                                    row.textForColumn(1));
                               }));
    };
    // Gives its one row only if there are versions and no branches. A new file has neither and
    // passes.
    const auto noBranch = [&] {
        return db.runSelectSQL(QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM Version) AND NOT EXISTS (SELECT 1 FROM Branch)"),
                               report([](KesSQLDatabaseOutputStatement &) { return QStringLiteral("it holds versions but no branch to focus."); }));
    };
    // A number column holding a text or blob would be read as SQLite's
    // conversion of it, another value than the one stored.
    const auto notIntegers = [&] {
        return db.runSelectSQL(
            QStringLiteral("SELECT 'version', versionID FROM Version WHERE typeof(format) != 'integer' OR typeof(kind) != 'integer' OR "
                           "typeof(isDeleted) != 'integer' OR typeof(isInitialVersionOfNewBranch) != 'integer' OR typeof(time) != 'integer' "
                           "UNION ALL SELECT 'branch', branchID FROM Branch WHERE typeof(kind) != 'integer' OR typeof(isDeleted) != 'integer' OR "
                           "typeof(time) != 'integer' UNION ALL SELECT 'tag', versionID FROM Tag WHERE typeof(time) != 'integer' "
                           "UNION ALL SELECT 'settings', 'row' FROM Settings WHERE typeof(time) NOT IN ('integer', 'null') LIMIT 1"),
            report([](KesSQLDatabaseOutputStatement &row) {
                return KesFormat("the %@ %@ has a number column that holds no integer.", row.textForColumn(0), row.textForColumn(1));
            }));
    };
    // The type check comes first because the checks after it compare format and isDeleted as
    // numbers.
    return firstError(notIntegers, unknownFormat, secondRoot, unknownHead, missingModel, noBranch);
}

// Calls the callback exactly once, on every path. A kind of entry that was not asked for comes
// back as nullopt, while one asked for without matching rows comes back as an empty list. The time
// limit is exclusive: with newerThanTime 4, rows stamped 5 or higher are returned. Objects are the
// exception, being chosen by identifier and not by time.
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
    // Lives outside the steps because the error kind is chosen after they have run, when a failure
    // alone would not tell a newer file from a damaged one.
    bool fromFutureFile = false;

    const auto bindTime = [newerThanTime](KesSQLDatabaseInputStatement &s, std::size_t) { return s.setInt64(newerThanTime, 0); };
    // All steps share one transaction, so the rows and the time describe the same state of the
    // file. Without it, another writer could commit between two queries, and the caller would
    // receive a time that covers rows it never got.
    const Error error = firstError(
        [&] { return db.runSQL(QStringLiteral("BEGIN;")); },
        [&] {
            // An unreadable version counts as 0 and does not end the read; the schema check that
            // follows decides about the file. The insert is stricter and stops at the same
            // failure.
            if (getCurrentDatabaseVersion(&databaseVersion, db)) databaseVersion = 0;
            // A newer schema may mean something else by the same columns.
            fromFutureFile = databaseVersion > KesServer_LocalDatabaseVersion;
            return fromFutureFile ? failure(QString::fromLatin1(kes_server_local::fromFuture)) : nullptr;
        },
        [&] { return checkSchema(); },
        [&]() -> Error { return versionEntries || branchEntries ? checkWholeFile() : nullptr; },
        [&]() -> Error {
            if (!branchEntries) return nullptr;
            // Filled in before the query, so that a result without rows still differs from a kind
            // that was not requested. Tags, versions and objects do the same.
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
                    // Both parents are read with the flag set to true, as a null is legitimate
                    // there: the first version has no parent. The version's own identifier and its
                    // object's are read with false.
                    if (Error e = readID(row, 2, "parentVersionID", true, &parts.parentVersionID)) return e;
                    if (Error e = readID(row, 3, "secondaryParentVersionID", true, &parts.secondaryParentVersionID)) return e;
                    parts.isInitialVersionOfNewBranch = row.int64ForColumn(4) != 0;
                    parts.info = row.textForColumn(5);
                    parts.user = row.textForColumn(6);
                    parts.isDeleted = row.int64ForColumn(7) != 0;
                    parts.kind = static_cast<KesVersionKind>(row.int64ForColumn(8));
                    parts.format = row.int64ForColumn(9);
                    // Tests for null and not for emptiness, so a version with an empty info or
                    // user text is accepted.
                    if (parts.info.isNull() || parts.user.isNull())
                        return failure(damaged(KesFormat("version %@ has no info or user.", parts.versionID->stringRepresentation())));
                    versions->push_back(std::make_shared<const KesServerVersionEntry>(std::move(parts)));
                    return nullptr;
                });
        },
        [&]() -> Error {
            // An empty request leaves the result as nullopt and runs no query.
            if (modelEntriesForCosmosIDs.empty()) return nullptr;
            models.emplace();
            return modelEntries(db, modelEntriesForCosmosIDs, withoutCosmosIDs, &*models);
        },
        [&] { return readTime(&time); },
        [&]() -> Error {
            // A file with version 0 may lack this column, and selecting it would fail the whole
            // read. The branch then stays null, which the caller also gets when none was ever
            // stored.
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
        // Lists filled before the failure are dropped, so the caller never sees part of a history.
        // As the database is already closed, the callback can start another operation on this
        // server.
        callback(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr, 0, KesServerError::errorWithKind(kind, error->info(), error->cause()));
        return;
    }
    callback(versions, models, branches, tags, lastFocusedBranchID, time, nullptr);
}

// Expects an open transaction on a file that has all current columns, and leaves the commit to the
// caller. The time passed in is the new one, already raised by one. The steps are defined first
// and run by the last line, whose order matters.
KesSQLDatabaseErrorPtr KesServer_Local::writeEntries(const std::vector<KesServerVersionEntryPtr> &versionEntries,
                                                     const std::vector<KesServerModelEntryPtr> &modelEntries,
                                                     const std::vector<KesServerBranchEntryPtr> &branchEntries,
                                                     const std::vector<KesServerTagEntryPtr> &tagEntries, const KesBranchIDPtr &lastFocusedBranchID,
                                                     std::int64_t time, const KesServer_LocalStoredObjects *copied)
{
    KesSQLDatabase &db = *m_database;
    using Input = KesSQLDatabaseInputStatement;
    // REPLACE overwrites a row with the same versionID and gives it the new time. A version sent
    // again, for instance to mark it deleted, is therefore returned once more to a reader that had
    // already received it.
    const auto writeVersions = [&] {
        return db.runInsertSQL<KesServerVersionEntryPtr>(
            QStringLiteral("REPLACE INTO Version (versionID, cosmosID, parentVersionID, secondaryParentVersionID, isInitialVersionOfNewBranch, "
                           "info, user, isDeleted, time, kind, format) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            versionEntries, [time](Input &s, const KesServerVersionEntryPtr &v) {
                // The numbers follow the order of the columns in the statement above, counted from
                // 0; a column added there shifts the ones after it.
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
    // An object's text must not change once stored. The same identifier with the same text is
    // accepted; with a different text the insert fails before anything in Model is overwritten.
    const auto checkModels = [&]() -> Error {
        // One insert naming one object with two texts would otherwise keep
        // whichever came last.
        std::unordered_map<KesCosmosIDPtr, const QByteArray *, KesUniversalIDHasher, KesUniversalIDEqual> texts;
        texts.reserve(modelEntries.size());
        for (const KesServerModelEntryPtr &entry : modelEntries) {
            // The map points at the texts inside the entries and does not copy them, which works
            // because the entries outlive it. When the identifier is already present, emplace
            // leaves the first text in place, and the later entry is compared with that one.
            const auto [found, added] = texts.emplace(entry->cosmosID(), &entry->json());
            if (!added && *found->second != entry->json()) return changedText(entry, *found->second);
        }
        // A file holding no object yet (a save as) has no stored text to
        // differ from: one query per object would find nothing.
        bool holdsObjects = false;
        if (Error e = db.runSelectSQL(QStringLiteral("SELECT 1 FROM Model LIMIT 1"), [&](KesSQLDatabaseOutputStatement &) -> Error {
                holdsObjects = true;
                return nullptr;
            }))
            return e;
        if (!holdsObjects) return nullptr;
        // The copied rows were left out of the entries because this file
        // held none of them: it must not have gained any since.
        if (copied) return failure(QStringLiteral("The file gained objects while the save was prepared."));
        // The row callback is not told which entry its row belongs to, so the binding callback
        // records it. The query yields a row only if the stored text differs, so a row always
        // means a conflict.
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
        // In the order of the table's primary key (the identifiers' texts,
        // compared byte by byte as SQLite compares them): each row then goes
        // next to the one before in the table and its index, where rows in
        // the objects' order would land on a page of their own each. A save
        // as writes hundreds of thousands: the texts are made in place.
        struct Link {
            // The texts are held inside the struct, so sorting moves plain characters and follows
            // no pointers. Parents are compared first, and children only decide between links of
            // the same parent.
            LinkIDText parent, child;
            bool operator<(const Link &other) const
            {
                const int first = std::memcmp(parent.data(), other.parent.data(), parent.size());
                return first != 0 ? first < 0 : std::memcmp(child.data(), other.child.data(), child.size()) < 0;
            }
        };
        // Counted beforehand so that the list is allocated once. An entry without a list of
        // children adds no links.
        std::size_t count = 0;
        for (const KesServerModelEntryPtr &entry : modelEntries)
            if (entry->childrenCosmosIDs()) count += entry->childrenCosmosIDs()->size();
        std::vector<Link> links;
        links.reserve(count);
        for (const KesServerModelEntryPtr &entry : modelEntries)
            if (entry->childrenCosmosIDs()) {
                // Made once per object and then copied into each of its links.
                const LinkIDText parent = linkIDText(entry->cosmosID());
                for (const KesCosmosIDPtr &child : *entry->childrenCosmosIDs()) links.push_back({parent, linkIDText(child)});
            }
        std::sort(links.begin(), links.end());
        const auto bindText = [](Input &s, const LinkIDText &text, int parameter) {
            // A text starting with a zero character stands for no identifier and is bound as NULL,
            // which the NOT NULL columns refuse. fromRawData does not copy, so the characters must
            // stay in place while the statement uses them; they belong to the sorted list, which
            // lives until the insert returns.
            return text[0] ? s.setUTF8Text(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())), parameter) : s.setNull(parameter);
        };
        // A link that is repeated, or already in the file, replaces itself and leaves one row.
        return db.runInsertSQL<Link>(QStringLiteral("REPLACE INTO ModelChild (cosmosID, childCosmosID) VALUES (?, ?)"), links,
                                     [&](Input &s, const Link &link) {
                                         return firstError([&] { return bindText(s, link.parent, 0); }, [&] { return bindText(s, link.child, 1); });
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
    // The key is the versionID, so a version has at most one tag, and a new one replaces the old
    // name.
    const auto writeTags = [&] {
        return db.runInsertSQL<KesServerTagEntryPtr>(QStringLiteral("REPLACE INTO Tag (versionID, name, time) VALUES (?, ?, ?)"), tagEntries,
                                                     [time](Input &s, const KesServerTagEntryPtr &t) {
                                                         return firstError([&] { return bindID(s, t->versionID(), 0); },
                                                                           [&] { return s.setText(t->name(), 1); },
                                                                           [&] { return s.setInt64(time, 2); });
                                                     });
    };
    // Wraps a binding that needs only the statement into the form that also receives an index, for
    // statements run once.
    const auto bindOne = [](auto bind) { return [bind](Input &s, std::size_t) { return bind(s); }; };
    // The updates have no WHERE clause because Settings holds a single row. Without a focused
    // branch the stored one is kept. The format and user_version are written last, in the same
    // transaction, so a rollback takes the new label back together with the rows.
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
    const auto copyModels = [&]() -> Error { return copied ? copyStoredRows(*copied) : nullptr; };
    // checkModels has to come before both steps that fill Model. After writeModels the old texts
    // would be gone and no conflict could be found; after copyModels the table would no longer be
    // empty, and each save that copies rows would be refused.
    return firstError(writeVersions, checkModels, copyModels, writeModels, writeChildren, writeBranches, writeTags, writeSettings);
}

// Accepts entries only from a caller that knows the file's latest state. If the file is at 7 and
// the caller passes 7, the rows and Settings are stamped 8. If another insert has raised the file
// to 8 meanwhile, the same call fails as out of date and changes nothing. The callback is called
// once on every path.
void KesServer_Local::insertVersionEntries(const std::vector<KesServerVersionEntryPtr> &versionEntries,
                                           const std::vector<KesServerModelEntryPtr> &modelEntries,
                                           const std::vector<KesServerBranchEntryPtr> &branchEntries,
                                           const std::vector<KesServerTagEntryPtr> &tagEntries, const KesBranchIDPtr &lastFocusedBranchID,
                                           std::int64_t time, const InsertCallback &callback)
{
    // What this insert copies is taken now, whatever becomes of it.
    std::shared_ptr<KesServer_LocalStoredObjects> copied = std::exchange(m_copy, nullptr);
    // With nothing to take, the source file need not be attached, and writeEntries treats the
    // insert as an ordinary one.
    if (copied && !copied->takesAny()) copied.reset();
    // An insert without content succeeds without opening the file, so the stored time does not
    // advance either.
    if (versionEntries.empty() && modelEntries.empty() && branchEntries.empty() && tagEntries.empty() && !lastFocusedBranchID && !copied) {
        callback(nullptr);
        return;
    }
    KesSQLDatabase &db = *m_database;
    // Used for each failure up to the commit. The rollback must come before the close, and the
    // results of both are dropped in favour of the error that led here. The callback comes last,
    // when the database is closed again.
    const auto fail = [&](const KesServerErrorPtr &error) {
        db.runSQL(QStringLiteral("ROLLBACK;"));
        db.close();
        callback(error);
    };
    // A file is attached outside a transaction; closing detaches it.
    if (Error error = firstError([&] { return db.openExisting(); },
                                 [&] { return copied ? db.attachDatabase(copied->m_path, "source") : nullptr; },
                                 [&] { return db.runSQL(QStringLiteral("BEGIN;")); })) {
        fail(databaseError(error));
        return;
    }
    std::int64_t current = 0;
    // Read inside the transaction, so that the comparison and the writes rest on the same state of
    // the file.
    if (Error error = readTime(&current)) {
        fail(databaseError(error));
        return;
    }
    // A time ahead of the file's is refused as well as one behind it: either way the caller's
    // history is not the one stored here.
    if (time != current) {
        fail(KesServerError::errorWithKind(KesServerErrorKind_OutOfDate,
                                           KesFormat("Attempting to insert out-of-date data to server. Current server time is %ld, attempting to use "
                                                     "insert time %ld. The inserted time should be equal to last received server time.",
                                                     current, time)));
        return;
    }
    // Writing into a newer schema and then labelling it 9 would damage it.
    std::int64_t databaseVersion = 0;
    // A version that cannot be read ends the insert, because writing would put the current label
    // on a file of unknown layout.
    if (Error error = getCurrentDatabaseVersion(&databaseVersion, db)) {
        fail(databaseError(error));
        return;
    }
    if (databaseVersion > KesServer_LocalDatabaseVersion) {
        fail(KesServerError::errorWithKind(KesServerErrorKind_DatabaseFromFuture, QString::fromLatin1(fromFuture)));
        return;
    }
    // The schema is checked before the migration, which is why it tolerates the two later columns
    // being absent. The migration must then finish before writeEntries, whose updates name both
    // columns.
    if (Error error = firstError([&] { return checkSchema(); }, [&] { return migrateToNewestDatabaseVersionIfNeeded(); },
                                 [&] {
                                     return writeEntries(versionEntries, modelEntries, branchEntries, tagEntries, lastFocusedBranchID, current + 1,
                                                         copied.get());
                                 },
                                 [&] { return db.runSQL(QStringLiteral("COMMIT;")); })) {
        fail(databaseError(error));
        return;
    }
    // The transaction is already committed at this point, so there is nothing to roll back and
    // fail is not used.
    if (Error error = db.close()) {
        callback(databaseError(error));
        return;
    }
    callback(nullptr);
}

// The output is set to the invalid format at once and gets the real value only after commit and
// close have succeeded, so on any error the caller finds the invalid format there.
KesServerErrorPtr KesServer_Local::getDocumentFormat(std::int64_t *format)
{
    *format = KesDocumentFormat_Invalid;
    KesSQLDatabase &db = *m_database;
    if (Error error = firstError([&] { return db.openExisting(); }, [&] { return db.runSQL(QStringLiteral("BEGIN;")); })) {
        db.close();
        return databaseError(error);
    }
    std::int64_t version = 0;
    // A file whose schema version cannot be read counts as one of the
    // oldest; reading its history is what refuses it.
    const bool readable = getCurrentDatabaseVersion(&version, db) == nullptr;
    if (!readable) version = 0;
    if (version > KesServer_LocalDatabaseVersion) {
        db.close();
        return KesServerError::errorWithKind(KesServerErrorKind_DatabaseFromFuture, QString::fromLatin1(fromFuture));
    }
    // Skipped if the version could not be read: such a file is reported with format 0 and no
    // error.
    if (Error error = readable ? checkSchema() : nullptr) {
        db.close();
        return databaseError(error);
    }
    std::int64_t read = KesDocumentFormat_Invalid;
    // Newer files have been turned away above, so the other branch takes the older ones. They get
    // format 0 without a query, since their Settings table may lack the documentFormat column.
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
        // If the commit fails, the close listed after it has not done its work, so the database is
        // closed here.
        db.close();
        return databaseError(error);
    }
    *format = read;
    return nullptr;
}
