#pragma once
// The thin layer over SQLite through which the document file is read and
// written: one connection per open object, plain scripts, prepared statements
// run once per entry with values bound by a callback, rows handed to a
// callback. Every failure is a returned error (null on success); nothing is
// thrown or logged here. Values always travel bound, never pasted into SQL.
//
// Parameter and column numbers count from 0. Texts are bound and read as UTF-8.
// A connection reads its file through SQLite's default VFS, except that
// reads that run forward through it (a scan) are served from larger chunks
// read ahead, each kept only within one stretch of a lock.

#include "platform/core/KesFileFailure.h"
#include "platform/core/KesObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

class KesSQLDatabaseError;
using KesSQLDatabaseErrorPtr = std::shared_ptr<const KesSQLDatabaseError>;

class KesSQLDatabaseError final : public KesObject {
public:
    explicit KesSQLDatabaseError(QString info, KesFileFailureCause cause = KesFileFailureCause::Other) : m_info(std::move(info)), m_cause(cause) {}
    static KesSQLDatabaseErrorPtr errorWithInfo(const QString &info, KesFileFailureCause cause = KesFileFailureCause::Other)
    {
        return std::make_shared<const KesSQLDatabaseError>(info, cause);
    }

    // The complete message.
    const QString &info() const { return m_info; }
    // What the designer is told in place of the message.
    KesFileFailureCause cause() const { return m_cause; }
    QString className() const override { return QStringLiteral("KesSQLDatabaseError"); }
    // "[KesSQLDatabaseError %@]"
    QString description() const override;

private:
    QString m_info;
    KesFileFailureCause m_cause;
};

// A prepared statement handed to an input callback to bind one entry. It does
// not own the statement.
class KesSQLDatabaseInputStatement {
public:
    KesSQLDatabaseInputStatement(sqlite3_stmt *statement, sqlite3 *database) : m_statement(statement), m_database(database) {}

    // A null text binds SQL NULL; an empty one an empty text.
    KesSQLDatabaseErrorPtr setText(const QString &text, int parameter);
    // The same for text already in UTF-8; a null array binds SQL NULL.
    KesSQLDatabaseErrorPtr setUTF8Text(const QByteArray &text, int parameter);
    KesSQLDatabaseErrorPtr setInt64(std::int64_t value, int parameter);
    KesSQLDatabaseErrorPtr setNull(int parameter);

private:
    KesSQLDatabaseErrorPtr bindResult(int code) const;
    sqlite3_stmt *m_statement;
    sqlite3 *m_database;
};

// Texts of many rows copied one after another into a few large blocks, for a
// read that hands tens of thousands of them on at once and frees them
// together: one heap allocation apiece leaves that many scattered blocks for
// the heap to walk and merge when they go. Each text is an array of its own
// that shares its block's data (any copy of it keeps the block alive, and
// changing one copies it out first), followed in the block by at least
// `padding` bytes that belong to no text, the first of them a NUL, so that a
// parser that reads past a text's end can read it in place.
class KesSQLDatabaseTextBlocks {
public:
    explicit KesSQLDatabaseTextBlocks(qsizetype padding) : m_padding(padding > 0 ? padding : 1) {}
    QByteArray copy(std::string_view bytes);

private:
    // Below the heap's threshold for mapping a block of its own, so that a
    // block is not a round trip to the system; a longer text gets a block
    // of its length.
    static constexpr qsizetype kBlockBytes = 120 * 1024;
    QByteArray m_block;
    qsizetype m_used = 0;
    qsizetype m_padding;
};

// A prepared statement positioned on a result row, handed to a row callback.
// It does not own the statement.
class KesSQLDatabaseOutputStatement {
public:
    explicit KesSQLDatabaseOutputStatement(sqlite3_stmt *statement) : m_statement(statement) {}

    // A null text for SQL NULL, else the text (an empty text stays empty, not null).
    QString textForColumn(int column) const;
    // The column's bytes as stored, without a round trip through UTF-16; a
    // null array for SQL NULL.
    QByteArray utf8TextForColumn(int column) const;
    // The same bytes without a copy, valid until the statement steps on; a
    // null array for SQL NULL.
    QByteArray utf8TextViewForColumn(int column) const;
    // The bytes of utf8TextForColumn copied into the blocks, with the
    // blocks' padding after them; a null array for SQL NULL.
    QByteArray paddedUTF8TextForColumn(int column, KesSQLDatabaseTextBlocks &blocks) const;
    bool isNullColumn(int column) const;
    // The stored bytes of a text value without a copy, valid until the
    // statement steps on; false for any other value.
    bool textViewIfText(int column, std::string_view *bytes) const;
    // Whether the value is stored as a text (not a number, blob or NULL).
    bool isTextColumn(int column) const;
    int columnCount() const;
    // SQLite's integer conversion of the value.
    std::int64_t int64ForColumn(int column) const;

private:
    sqlite3_stmt *m_statement;
};

// The values of one row of a scan, handed to its callback and valid only
// during the call. Each reads as the output statement's call of the same name
// reads a column.
class KesSQLDatabaseRowValues {
public:
    KesSQLDatabaseRowValues(sqlite3_value **values, int count) : m_values(values), m_count(count) {}

    bool textViewIfText(int column, std::string_view *bytes) const;
    QByteArray paddedUTF8TextForColumn(int column, KesSQLDatabaseTextBlocks &blocks) const;
    int columnCount() const { return m_count; }

private:
    sqlite3_value **m_values;
    int m_count;
};

class KesSQLDatabase;

// A query of one text parameter kept prepared on an open connection, asked
// again and again while the caller decides what to ask next (a walk that
// stops wherever the file already holds what it meets). It must go before
// its connection closes.
class KesSQLDatabaseLookup {
public:
    KesSQLDatabaseLookup(sqlite3_stmt *statement, KesSQLDatabase *database) : m_statement(statement), m_database(database) {}
    ~KesSQLDatabaseLookup();
    KesSQLDatabaseLookup(const KesSQLDatabaseLookup &) = delete;
    KesSQLDatabaseLookup &operator=(const KesSQLDatabaseLookup &) = delete;
    // Whether the query answers a row for the text; an error leaves the
    // answer false.
    bool answersRow(std::string_view text, KesSQLDatabaseErrorPtr *error);

private:
    sqlite3_stmt *m_statement;
    KesSQLDatabase *m_database;
};

class KesSQLDatabase;
using KesSQLDatabasePtr = std::shared_ptr<KesSQLDatabase>;

class KesSQLDatabase {
public:
    using RowCallback = std::function<KesSQLDatabaseErrorPtr(KesSQLDatabaseOutputStatement &)>;
    using IndexedInputCallback = std::function<KesSQLDatabaseErrorPtr(KesSQLDatabaseInputStatement &, std::size_t)>;
    using ScanCallback = std::function<KesSQLDatabaseErrorPtr(const KesSQLDatabaseRowValues &)>;
    template <class Entry>
    using InputCallback = std::function<KesSQLDatabaseErrorPtr(KesSQLDatabaseInputStatement &, const Entry &)>;

    explicit KesSQLDatabase(QString path) : m_databasePath(std::move(path)) {}
    ~KesSQLDatabase();
    KesSQLDatabase(const KesSQLDatabase &) = delete;
    KesSQLDatabase &operator=(const KesSQLDatabase &) = delete;

    static KesSQLDatabasePtr databaseWithPath(const QString &path) { return std::make_shared<KesSQLDatabase>(path); }

    const QString &databasePath() const { return m_databasePath; }
    bool isOpen() const { return m_database != nullptr; }
    // Whether a file exists at the path.
    bool exists() const;

    // Opens the connection, creating an empty file when there is none.
    // "SQL Error: %d Unable to open database". An object that is already open
    // closes its connection first, so no connection (and no lock it holds) is
    // left behind.
    KesSQLDatabaseErrorPtr open();
    // The same, but a missing file is an error and nothing is created.
    KesSQLDatabaseErrorPtr openExisting();
    // "SQL Error: %d Unable to close database"; the handle is then kept.
    KesSQLDatabaseErrorPtr close();

    // A script of one or more statements; SQLite's own message on failure.
    KesSQLDatabaseErrorPtr runSQL(const QString &sql);
    KesSQLDatabaseErrorPtr runSelectSQL(const QString &sql, const RowCallback &callback);
    // Per entry in order: bind, step through the rows, reset. An empty list runs nothing.
    KesSQLDatabaseErrorPtr runSelectSQL(const QString &sql, std::size_t entryCount, const IndexedInputCallback &inputCallback,
                                        const RowCallback &callback);
    // Per entry in order: bind, step once (which must finish the statement), reset.
    KesSQLDatabaseErrorPtr runInsertSQL(const QString &sql, std::size_t entryCount, const IndexedInputCallback &inputCallback);
    // The rows `SELECT columns FROM source` answers, each handed to the
    // callback from inside SQLite's own loop over them (an aggregate
    // function of the connection's, there for the scan), in the order of
    // that statement's scan. A statement that steps back out for each row
    // and a column call for each value cost about as much as the scan itself
    // over the half a million links of a long history. A callback's error
    // stops the scan and is answered; otherwise SQLite's.
    KesSQLDatabaseErrorPtr scanSQL(const QString &columns, const QString &source, const ScanCallback &callback);
    // Prepares a query of one text parameter for `KesSQLDatabaseLookup`.
    KesSQLDatabaseErrorPtr prepareLookup(const QString &sql, std::unique_ptr<KesSQLDatabaseLookup> *lookup);

    template <class Entry>
    KesSQLDatabaseErrorPtr runSelectSQL(const QString &sql, const std::vector<Entry> &entries, const InputCallback<Entry> &inputCallback,
                                        const RowCallback &callback)
    {
        return runSelectSQL(sql, entries.size(), [&](KesSQLDatabaseInputStatement &s, std::size_t i) { return inputCallback(s, entries[i]); },
                            callback);
    }
    template <class Entry>
    KesSQLDatabaseErrorPtr runInsertSQL(const QString &sql, const std::vector<Entry> &entries, const InputCallback<Entry> &inputCallback)
    {
        return runInsertSQL(sql, entries.size(), [&](KesSQLDatabaseInputStatement &s, std::size_t i) { return inputCallback(s, entries[i]); });
    }

    // Attaches another file to the open connection under `name` (a name of
    // the caller's own, pasted into the SQL; the path is bound), outside any
    // transaction. The budget of work grows by that file's share, since a
    // statement may now read all of it. Closing detaches it.
    KesSQLDatabaseErrorPtr attachDatabase(const QString &path, const char *name);
    // Copies the file to another path; fails when the target exists.
    // "Could not backup SQL database: %@"
    KesSQLDatabaseErrorPtr backupToPath(const QString &path) const;

    // What the designer is told of a failed call on the connection: by its
    // result code, the errno of a write that failed under it and the file.
    static KesFileFailureCause causeOfFailure(sqlite3 *database, const QString &path);
    // Sets the path; an open connection stays on the old file.
    void changePath(const QString &path) { m_databasePath = path; }

private:
    friend class KesSQLDatabaseLookup;
    // The name of the VFS every connection opens its file with: the default
    // one, except that reads running forward through the main file are
    // answered from chunks far larger than a page (KesSQLDatabase+ReadAhead.cpp).
    static const char *readAheadVFSName();
    // The errno of this thread's last failed write through that VFS (0 when
    // none failed since it was last taken), which SQLite itself has lost by
    // the time the statement fails; taking it clears it.
    static int takeLastFailedWriteErrno();
    KesSQLDatabaseErrorPtr openWithFlags(int flags);
    // Prepares the SQL on the connection; nothing is left to finalize on failure.
    KesSQLDatabaseErrorPtr prepareStatement(const QString &sql, sqlite3_stmt **statement);
    template <class Run>
    KesSQLDatabaseErrorPtr runPrepared(const QString &sql, const Run &run);
    KesSQLDatabaseErrorPtr stepRows(sqlite3_stmt *statement, const RowCallback &callback);
    // Every step of a statement (and every script) runs under SQLite's
    // progress handler with a budget of work: a fixed part and a part
    // proportional to the file's size when it was opened, far above what any
    // statement of the document file needs, so that no schema object or
    // content a file brings makes a statement run without end. Over it the
    // statement is interrupted and fails.
    void startBoundedWork()
    {
        m_progressTicks = 0;
        takeLastFailedWriteErrno();
    }
    static int progressTick(void *database);

    QString m_databasePath;
    sqlite3 *m_database = nullptr;
    std::int64_t m_progressTicks = 0;
    std::int64_t m_progressTickBudget = 0;
};
