#include "storage/KesSQLDatabase.h"

#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <algorithm>
#include <cstring>
#include <exception>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

const char *const notOpened = "SQL Error: Database is not opened.";

// The progress handler runs once per this many virtual machine instructions.
constexpr int instructionsPerTick = 1000;
// A statement may run this many ticks, plus one per this many bytes of the
// file: a hundred times and more what a scan or the object closure needs.
constexpr std::int64_t baseTickBudget = 20'000;
constexpr std::int64_t fileBytesPerTick = 4;

} // namespace

KesFileFailureCause KesSQLDatabase::causeOfFailure(sqlite3 *database, const QString &path)
{
    const int failedWrite = takeLastFailedWriteErrno();
    const int code = sqlite3_extended_errcode(database);
    const int systemError = failedWrite ? failedWrite : sqlite3_system_errno(database);
    const KesFileFailureCause cause = KesFileFailureCauseOfSQLiteResult(code, systemError, path);
    // The designer reads the cause instead; the store's own words are for support.
    if (cause != KesFileFailureCause::Other)
        KesLog("SQLite result %d (errno %d) on %@: %@", code, systemError, path, QString::fromUtf8(sqlite3_errmsg(database)));
    return cause;
}

namespace {

KesSQLDatabaseErrorPtr codeError(int code, sqlite3 *database)
{
    const char *path = sqlite3_db_filename(database, "main");
    return KesSQLDatabaseError::errorWithInfo(KesFormat("SQL Error: %d message: %@", code, QString::fromUtf8(sqlite3_errmsg(database))),
                                              KesSQLDatabase::causeOfFailure(database, path ? QString::fromUtf8(path) : QString()));
}

bool textViewOfValue(sqlite3_value *value, std::string_view *bytes)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT) return false;
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    const int length = sqlite3_value_bytes(value);
    *bytes = text ? std::string_view(text, static_cast<std::size_t>(length)) : std::string_view("", 0);
    return true;
}

QByteArray paddedCopyOfValue(sqlite3_value *value, KesSQLDatabaseTextBlocks &blocks)
{
    if (sqlite3_value_type(value) == SQLITE_NULL) return QByteArray();
    // Any other value as utf8TextForColumn gives it: a number in its text
    // form, a blob's bytes as they are.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    const int length = sqlite3_value_bytes(value);
    return blocks.copy(text ? std::string_view(text, static_cast<std::size_t>(length)) : std::string_view());
}

// The scan's function: its name is the connection's only while a scan runs,
// and only a statement's own text may call it, never a view or trigger of
// the file. What the callback throws is carried past SQLite's own frames.
const char *const scanFunction = "kes_scan_rows";
constexpr int scanFunctionFlags = SQLITE_UTF8 | SQLITE_DIRECTONLY;

struct Scan {
    const KesSQLDatabase::ScanCallback &callback;
    KesSQLDatabaseErrorPtr error;
    std::exception_ptr exception;
};

void scanStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    auto *scan = static_cast<Scan *>(sqlite3_user_data(context));
    try {
        if (KesSQLDatabaseErrorPtr error = scan->callback(KesSQLDatabaseRowValues(values, count))) {
            scan->error = std::move(error);
            sqlite3_result_error(context, "the scan was stopped", -1);
        }
    } catch (...) {
        scan->exception = std::current_exception();
        sqlite3_result_error_nomem(context);
    }
}

void scanFinal(sqlite3_context *context) { sqlite3_result_null(context); }

} // namespace

QString KesSQLDatabaseError::description() const { return KesFormat("[KesSQLDatabaseError %@]", m_info); }

KesSQLDatabaseErrorPtr KesSQLDatabaseInputStatement::bindResult(int code) const
{
    return code == SQLITE_OK ? nullptr : codeError(code, m_database);
}

KesSQLDatabaseErrorPtr KesSQLDatabaseInputStatement::setText(const QString &text, int parameter)
{
    if (text.isNull()) return setNull(parameter);
    return setUTF8Text(text.toUtf8(), parameter);
}

KesSQLDatabaseErrorPtr KesSQLDatabaseInputStatement::setUTF8Text(const QByteArray &text, int parameter)
{
    if (text.isNull()) return setNull(parameter);
    // Copied: the array may be a temporary of the caller.
    return bindResult(sqlite3_bind_text64(m_statement, parameter + 1, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                          SQLITE_TRANSIENT, SQLITE_UTF8));
}

KesSQLDatabaseErrorPtr KesSQLDatabaseInputStatement::setInt64(std::int64_t value, int parameter)
{
    return bindResult(sqlite3_bind_int64(m_statement, parameter + 1, value));
}

KesSQLDatabaseErrorPtr KesSQLDatabaseInputStatement::setNull(int parameter) { return bindResult(sqlite3_bind_null(m_statement, parameter + 1)); }

int KesSQLDatabaseOutputStatement::columnCount() const { return sqlite3_column_count(m_statement); }

bool KesSQLDatabaseOutputStatement::isNullColumn(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

bool KesSQLDatabaseOutputStatement::isTextColumn(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_TEXT; }

// Through the column's value: each column call finds the column again and
// settles the connection's error state after it, and over the million link
// columns of opening a long history three such calls a column cost about a
// quarter of SQLite's own stepping. The value is read at once, on the
// connection's one thread, as the column calls would read it.
bool KesSQLDatabaseOutputStatement::textViewIfText(int column, std::string_view *bytes) const
{
    return textViewOfValue(sqlite3_column_value(m_statement, column), bytes);
}

QByteArray KesSQLDatabaseOutputStatement::utf8TextForColumn(int column) const
{
    if (isNullColumn(column)) return QByteArray();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const int length = sqlite3_column_bytes(m_statement, column);
    // An empty text is an empty, non-null array.
    return text ? QByteArray(text, length) : QByteArray("");
}

QByteArray KesSQLDatabaseOutputStatement::paddedUTF8TextForColumn(int column, KesSQLDatabaseTextBlocks &blocks) const
{
    return paddedCopyOfValue(sqlite3_column_value(m_statement, column), blocks);
}

bool KesSQLDatabaseRowValues::textViewIfText(int column, std::string_view *bytes) const { return textViewOfValue(m_values[column], bytes); }

QByteArray KesSQLDatabaseRowValues::paddedUTF8TextForColumn(int column, KesSQLDatabaseTextBlocks &blocks) const
{
    return paddedCopyOfValue(m_values[column], blocks);
}

QByteArray KesSQLDatabaseTextBlocks::copy(std::string_view bytes)
{
    const auto size = static_cast<qsizetype>(bytes.size());
    const qsizetype needed = size + m_padding;
    if (m_block.capacity() - m_used < needed) {
        m_block = QByteArray();
        m_block.reserve(std::max(kBlockBytes, needed));
        m_used = 0;
    }
    // A copy of the block's data pointer holds one more reference to the
    // block; pointed at the text, it is the text's own array.
    QByteArray::DataPointer text = m_block.data_ptr();
    text.ptr += m_used;
    text.size = size;
    if (size > 0) std::memcpy(text.ptr, bytes.data(), bytes.size());
    text.ptr[size] = '\0';
    m_used += needed;
    return QByteArray(std::move(text));
}

QByteArray KesSQLDatabaseOutputStatement::utf8TextViewForColumn(int column) const
{
    if (isNullColumn(column)) return QByteArray();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const int length = sqlite3_column_bytes(m_statement, column);
    return text ? QByteArray::fromRawData(text, length) : QByteArray("");
}

QString KesSQLDatabaseOutputStatement::textForColumn(int column) const
{
    if (isNullColumn(column)) return QString();
    const QByteArray bytes = utf8TextForColumn(column);
    QString text = QString::fromUtf8(bytes);
    if (text.isNull()) text = QStringLiteral("");
    return text;
}

std::int64_t KesSQLDatabaseOutputStatement::int64ForColumn(int column) const { return sqlite3_column_int64(m_statement, column); }

KesSQLDatabase::~KesSQLDatabase()
{
    if (m_database) sqlite3_close_v2(m_database);
}

bool KesSQLDatabase::exists() const { return QFileInfo::exists(m_databasePath); }

// A connection belongs to one object and is used by one thread at a time, so
// SQLite need not lock it around every call: reading a column otherwise takes
// and releases its mutex, several times a row over half a million rows.
KesSQLDatabaseErrorPtr KesSQLDatabase::open() { return openWithFlags(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX); }

KesSQLDatabaseErrorPtr KesSQLDatabase::openExisting() { return openWithFlags(SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX); }

KesSQLDatabaseErrorPtr KesSQLDatabase::openWithFlags(int flags)
{
    // A second open would otherwise leak the first connection together with
    // any transaction and lock it still holds.
    if (m_database) {
        sqlite3_close_v2(m_database);
        m_database = nullptr;
    }
    sqlite3 *database = nullptr;
    const int code = sqlite3_open_v2(m_databasePath.toUtf8().constData(), &database, flags, readAheadVFSName());
    if (code != SQLITE_OK) {
        // SQLite hands out a connection even when opening fails; it holds
        // nothing useful beyond the errno of the call that failed.
        const int systemError = database ? sqlite3_system_errno(database) : 0;
        sqlite3_close(database);
        return KesSQLDatabaseError::errorWithInfo(KesFormat("SQL Error: %d Unable to open database", code),
                                                  KesFileFailureCauseOfSQLiteResult(code, systemError, m_databasePath));
    }
    m_database = database;
    m_progressTickBudget = baseTickBudget + QFileInfo(m_databasePath).size() / fileBytesPerTick;
    startBoundedWork();
    sqlite3_progress_handler(m_database, instructionsPerTick, &KesSQLDatabase::progressTick, this);
    return nullptr;
}

int KesSQLDatabase::progressTick(void *database)
{
    auto *self = static_cast<KesSQLDatabase *>(database);
    return ++self->m_progressTicks > self->m_progressTickBudget ? 1 : 0;
}

KesSQLDatabaseErrorPtr KesSQLDatabase::close()
{
    const int code = sqlite3_close(m_database);
    if (code != SQLITE_OK) return KesSQLDatabaseError::errorWithInfo(KesFormat("SQL Error: %d Unable to close database", code));
    m_database = nullptr;
    return nullptr;
}

KesSQLDatabaseErrorPtr KesSQLDatabase::runSQL(const QString &sql)
{
    if (!m_database) return KesSQLDatabaseError::errorWithInfo(QString::fromUtf8(notOpened));
    char *message = nullptr;
    startBoundedWork();
    const int code = sqlite3_exec(m_database, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (code == SQLITE_OK) return nullptr;
    const QString info = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(code));
    sqlite3_free(message);
    return KesSQLDatabaseError::errorWithInfo(info, causeOfFailure(m_database, m_databasePath));
}

KesSQLDatabaseErrorPtr KesSQLDatabase::prepareStatement(const QString &sql, sqlite3_stmt **statement)
{
    *statement = nullptr;
    if (!m_database) return KesSQLDatabaseError::errorWithInfo(QString::fromUtf8(notOpened));
    const QByteArray text = sql.toUtf8();
    startBoundedWork();
    const int prepared = sqlite3_prepare_v2(m_database, text.constData(), static_cast<int>(text.size()), statement, nullptr);
    if (prepared == SQLITE_OK) return nullptr;
    sqlite3_finalize(*statement);
    *statement = nullptr;
    return codeError(prepared, m_database);
}

template <class Run>
KesSQLDatabaseErrorPtr KesSQLDatabase::runPrepared(const QString &sql, const Run &run)
{
    sqlite3_stmt *statement = nullptr;
    if (KesSQLDatabaseErrorPtr error = prepareStatement(sql, &statement)) return error;
    KesSQLDatabaseErrorPtr result = run(statement);
    // Finalizing repeats the code of a failed last step, so a run that stopped
    // on a step reports that step's code with the connection's message.
    const int finalized = sqlite3_finalize(statement);
    if (finalized != SQLITE_OK) result = codeError(finalized, m_database);
    return result;
}

KesSQLDatabaseErrorPtr KesSQLDatabase::prepareLookup(const QString &sql, std::unique_ptr<KesSQLDatabaseLookup> *lookup)
{
    lookup->reset();
    sqlite3_stmt *statement = nullptr;
    if (KesSQLDatabaseErrorPtr error = prepareStatement(sql, &statement)) return error;
    *lookup = std::make_unique<KesSQLDatabaseLookup>(statement, this);
    return nullptr;
}

KesSQLDatabaseLookup::~KesSQLDatabaseLookup() { sqlite3_finalize(m_statement); }

bool KesSQLDatabaseLookup::answersRow(std::string_view text, KesSQLDatabaseErrorPtr *error)
{
    const int bound = sqlite3_bind_text(m_statement, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (bound != SQLITE_OK) {
        *error = codeError(bound, m_database->m_database);
        return false;
    }
    m_database->startBoundedWork();
    const int code = sqlite3_step(m_statement);
    const int reset = sqlite3_reset(m_statement);
    if (code != SQLITE_ROW && code != SQLITE_DONE) *error = codeError(code, m_database->m_database);
    else if (reset != SQLITE_OK) *error = codeError(reset, m_database->m_database);
    return code == SQLITE_ROW;
}

KesSQLDatabaseErrorPtr KesSQLDatabase::stepRows(sqlite3_stmt *statement, const RowCallback &callback)
{
    for (;;) {
        startBoundedWork();
        const int code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            KesSQLDatabaseOutputStatement row(statement);
            if (KesSQLDatabaseErrorPtr error = callback ? callback(row) : nullptr) return error;
            continue;
        }
        if (code == SQLITE_DONE) return nullptr;
        return codeError(code, m_database);
    }
}

KesSQLDatabaseErrorPtr KesSQLDatabase::runSelectSQL(const QString &sql, const RowCallback &callback)
{
    return runPrepared(sql, [&](sqlite3_stmt *statement) { return stepRows(statement, callback); });
}

KesSQLDatabaseErrorPtr KesSQLDatabase::runSelectSQL(const QString &sql, std::size_t entryCount, const IndexedInputCallback &inputCallback,
                                                    const RowCallback &callback)
{
    return runPrepared(sql, [&](sqlite3_stmt *statement) -> KesSQLDatabaseErrorPtr {
        for (std::size_t i = 0; i < entryCount; ++i) {
            KesSQLDatabaseInputStatement input(statement, m_database);
            if (KesSQLDatabaseErrorPtr error = inputCallback(input, i)) return error;
            if (KesSQLDatabaseErrorPtr error = stepRows(statement, callback)) return error;
            const int reset = sqlite3_reset(statement);
            if (reset != SQLITE_OK) return codeError(reset, m_database);
        }
        return nullptr;
    });
}

KesSQLDatabaseErrorPtr KesSQLDatabase::runInsertSQL(const QString &sql, std::size_t entryCount, const IndexedInputCallback &inputCallback)
{
    return runPrepared(sql, [&](sqlite3_stmt *statement) -> KesSQLDatabaseErrorPtr {
        for (std::size_t i = 0; i < entryCount; ++i) {
            KesSQLDatabaseInputStatement input(statement, m_database);
            if (KesSQLDatabaseErrorPtr error = inputCallback(input, i)) return error;
            startBoundedWork();
            const int step = sqlite3_step(statement);
            if (step != SQLITE_DONE) return codeError(step, m_database);
            const int reset = sqlite3_reset(statement);
            if (reset != SQLITE_OK) return codeError(reset, m_database);
        }
        return nullptr;
    });
}

KesSQLDatabaseErrorPtr KesSQLDatabase::scanSQL(const QString &columns, const QString &source, const ScanCallback &callback)
{
    if (!m_database) return KesSQLDatabaseError::errorWithInfo(QString::fromUtf8(notOpened));
    Scan scan{callback, nullptr, nullptr};
    const int created = sqlite3_create_function_v2(m_database, scanFunction, -1, scanFunctionFlags, &scan, nullptr, scanStep, scanFinal, nullptr);
    if (created != SQLITE_OK) return codeError(created, m_database);
    // The one row the aggregate answers says nothing.
    KesSQLDatabaseErrorPtr result = runPrepared(QStringLiteral("SELECT %1(%2) FROM %3").arg(QLatin1String(scanFunction), columns, source),
                                                [&](sqlite3_stmt *statement) { return stepRows(statement, nullptr); });
    sqlite3_create_function_v2(m_database, scanFunction, -1, scanFunctionFlags, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (scan.exception) std::rethrow_exception(scan.exception);
    return scan.error ? scan.error : result;
}

KesSQLDatabaseErrorPtr KesSQLDatabase::attachDatabase(const QString &path, const char *name)
{
    const QByteArray utf8 = path.toUtf8();
    KesSQLDatabaseErrorPtr error = runInsertSQL(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(name)), 1,
                                                [&](KesSQLDatabaseInputStatement &s, std::size_t) { return s.setUTF8Text(utf8, 0); });
    if (!error) m_progressTickBudget += QFileInfo(path).size() / fileBytesPerTick;
    return error;
}

KesSQLDatabaseErrorPtr KesSQLDatabase::backupToPath(const QString &path) const
{
    // Copied by hand rather than with QFile::copy, whose error keeps no
    // errno to tell a full disk from a read-only folder. The copy is the
    // owner's to write whatever the source's permissions, since the save
    // goes on writing into it.
    const auto fail = [&](const QString &failedPath) {
        const int code = errno;
        return KesSQLDatabaseError::errorWithInfo(KesFormat("Could not backup SQL database: %@", QString::fromLocal8Bit(std::strerror(code))),
                                                  KesFileFailureCauseOfSystemError(code, failedPath));
    };
    const int source = ::open(QFile::encodeName(m_databasePath).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return fail(m_databasePath);
    const int copy = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (copy < 0) {
        const KesSQLDatabaseErrorPtr error = fail(path);
        ::close(source);
        return error;
    }
    KesSQLDatabaseErrorPtr error;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = fail(m_databasePath);
            break;
        }
        if (got == 0) break;
        ssize_t written = 0;
        while (written < got) {
            const ssize_t put = ::write(copy, buffer + written, static_cast<std::size_t>(got - written));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) {
                error = fail(path);
                break;
            }
            written += put;
        }
        if (error) break;
    }
    if (::close(copy) != 0 && !error) error = fail(path);
    ::close(source);
    if (error) QFile::remove(path);
    return error;
}
