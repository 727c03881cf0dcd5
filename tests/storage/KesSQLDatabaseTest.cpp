#include "storage/KesSQLDatabase.h"

#include "KesTestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

class SQLDatabase : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    KesSQLDatabasePtr openDatabase(const char *name, const char *script = "CREATE TABLE T (a INTEGER PRIMARY KEY, b TEXT);")
    {
        auto db = KesSQLDatabase::databaseWithPath(path(name));
        EXPECT_EQ(db->open(), nullptr);
        EXPECT_EQ(db->runSQL(QString::fromLatin1(script)), nullptr);
        return db;
    }
    static QString info(const KesSQLDatabaseErrorPtr &error) { return error ? error->info() : QStringLiteral("<no error>"); }

    QTemporaryDir dir;
};

TEST_F(SQLDatabase, StatementsOnAClosedDatabaseFailAndLeaveTheFileAlone)
{
    auto db = KesSQLDatabase::databaseWithPath(path("never.sqlite"));
    const auto noRows = [](KesSQLDatabaseOutputStatement &) -> KesSQLDatabaseErrorPtr { return nullptr; };
    const auto bind = [](KesSQLDatabaseInputStatement &s, std::size_t) { return s.setInt64(1, 0); };
    const KesSQLDatabaseErrorPtr errors[] = {
        db->runSQL(QStringLiteral("CREATE TABLE T (a);")),
        db->runSelectSQL(QStringLiteral("SELECT 1"), noRows),
        db->runSelectSQL(QStringLiteral("SELECT ?"), 1, bind, noRows),
        db->runInsertSQL(QStringLiteral("INSERT INTO T VALUES (?)"), 1, bind),
    };
    for (const auto &error : errors) EXPECT_EQ(info(error), QStringLiteral("SQL Error: Database is not opened."));
    EXPECT_FALSE(db->exists());

    // An existing file keeps its bytes.
    auto written = openDatabase("kept.sqlite");
    ASSERT_EQ(written->close(), nullptr);
    QFile file(path("kept.sqlite"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    EXPECT_EQ(info(written->runSQL(QStringLiteral("DROP TABLE T;"))), QStringLiteral("SQL Error: Database is not opened."));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// A statement without end (a file may bring one as a view or trigger) is
// interrupted in each way a statement runs; the connection serves the next.
TEST_F(SQLDatabase, AStatementWithoutEndIsInterruptedAndTheNextRuns)
{
    auto db = openDatabase("endless.sqlite");
    const char *const endless = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT count(*) FROM r";
    const auto noRows = [](KesSQLDatabaseOutputStatement &) -> KesSQLDatabaseErrorPtr { return nullptr; };
    const KesSQLDatabaseErrorPtr errors[] = {
        db->runSelectSQL(QString::fromLatin1(endless), noRows),
        db->runSQL(QString::fromLatin1(endless)),
        db->runInsertSQL(QStringLiteral("INSERT INTO T (b) %1").arg(QString::fromLatin1(endless).replace(QStringLiteral("count(*)"), QStringLiteral("n"))), 1,
                         [](KesSQLDatabaseInputStatement &, std::size_t) { return KesSQLDatabaseErrorPtr(); }),
    };
    for (const KesSQLDatabaseErrorPtr &error : errors) {
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->info().contains(QStringLiteral("interrupt"))) << error->info().toStdString();
    }
    std::int64_t one = 0;
    EXPECT_EQ(db->runSelectSQL(QStringLiteral("SELECT 1"),
                               [&](KesSQLDatabaseOutputStatement &row) {
                                   one = row.int64ForColumn(0);
                                   return KesSQLDatabaseErrorPtr();
                               }),
              nullptr);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(db->close(), nullptr);
}

TEST_F(SQLDatabase, SyntaxErrorsReportSQLitesMessageWithOrWithoutTheCode)
{
    auto db = openDatabase("syntax.sqlite");
    EXPECT_EQ(info(db->runSQL(QStringLiteral("SELEC 1;"))), QStringLiteral("near \"SELEC\": syntax error"));
    EXPECT_EQ(info(db->runSelectSQL(QStringLiteral("SELEC 1"), nullptr)), QStringLiteral("SQL Error: 1 message: near \"SELEC\": syntax error"));
    EXPECT_EQ(db->close(), nullptr);
}

TEST_F(SQLDatabase, ARowCallbackErrorStopsTheQuery)
{
    auto db = openDatabase("rows.sqlite", "CREATE TABLE T (a INTEGER); INSERT INTO T VALUES (1), (2), (3);");
    int rows = 0;
    const auto error = db->runSelectSQL(QStringLiteral("SELECT a FROM T ORDER BY a"), [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
        ++rows;
        return row.int64ForColumn(0) == 2 ? KesSQLDatabaseError::errorWithInfo(QStringLiteral("stop")) : nullptr;
    });
    EXPECT_EQ(info(error), QStringLiteral("stop"));
    EXPECT_EQ(rows, 2);
    // The statement was finalized: the connection closes.
    EXPECT_EQ(db->close(), nullptr);
}

TEST_F(SQLDatabase, AFailingInsertKeepsTheRowsBeforeItAndBindsNothingAfter)
{
    auto db = openDatabase("insert.sqlite");
    ASSERT_EQ(db->runSQL(QStringLiteral("BEGIN;")), nullptr);
    const std::vector<int> keys{1, 1, 3};
    std::vector<int> bound;
    const auto error = db->runInsertSQL<int>(QStringLiteral("INSERT INTO T (a, b) VALUES (?, ?)"), keys,
                                             [&](KesSQLDatabaseInputStatement &s, const int &key) -> KesSQLDatabaseErrorPtr {
                                                 bound.push_back(key);
                                                 if (auto e = s.setInt64(key, 0)) return e;
                                                 return s.setText(QStringLiteral("x"), 1);
                                             });
    EXPECT_EQ(info(error), QStringLiteral("SQL Error: 19 message: UNIQUE constraint failed: T.a"));
    EXPECT_EQ(bound, (std::vector<int>{1, 1}));
    std::vector<std::int64_t> stored;
    db->runSelectSQL(QStringLiteral("SELECT a FROM T"), [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
        stored.push_back(row.int64ForColumn(0));
        return nullptr;
    });
    EXPECT_EQ(stored, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(db->runSQL(QStringLiteral("ROLLBACK;")), nullptr);
    EXPECT_EQ(db->close(), nullptr);
}

TEST_F(SQLDatabase, TextsKeepNullEmptyAndUnicodeApart)
{
    auto db = openDatabase("texts.sqlite");
    const std::vector<QString> texts{QString(), QStringLiteral(""), QStringLiteral("Grüße ✓ 🎨"), QStringLiteral("'); DROP TABLE T; --")};
    ASSERT_EQ(db->runInsertSQL(QStringLiteral("INSERT INTO T (a, b) VALUES (?, ?)"), texts.size(),
                               [&](KesSQLDatabaseInputStatement &s, std::size_t i) -> KesSQLDatabaseErrorPtr {
                                   if (auto e = s.setInt64(static_cast<std::int64_t>(i), 0)) return e;
                                   return s.setText(texts[i], 1);
                               }),
              nullptr);
    std::vector<QString> read;
    std::vector<QByteArray> bytes;
    ASSERT_EQ(db->runSelectSQL(QStringLiteral("SELECT b FROM T ORDER BY a"), [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
        read.push_back(row.textForColumn(0));
        bytes.push_back(row.utf8TextForColumn(0));
        return nullptr;
    }),
              nullptr);
    ASSERT_EQ(read.size(), texts.size());
    EXPECT_TRUE(read[0].isNull());
    EXPECT_TRUE(bytes[0].isNull());
    EXPECT_FALSE(read[1].isNull());
    EXPECT_TRUE(read[1].isEmpty());
    EXPECT_FALSE(bytes[1].isNull());
    EXPECT_EQ(read[2], texts[2]);
    EXPECT_EQ(bytes[2], texts[2].toUtf8());
    EXPECT_EQ(read[3], texts[3]);
    EXPECT_EQ(db->close(), nullptr);
}

// The short cuts of a read against the general column calls, over a table
// of every kind of stored value: the view of a text (and nothing for any
// other value), and the texts copied into shared blocks, which must hold the
// same bytes, stay apart, keep their padding and their block after the rest
// are gone, and copy themselves out when changed. Texts long and short, so
// that blocks fill and a text longer than a block gets one of its own.
TEST_F(SQLDatabase, ViewsAndBlockTextsReadAsTheColumnCalls)
{
    auto db = openDatabase("values.sqlite", "CREATE TABLE T (a INTEGER PRIMARY KEY, b);");
    ASSERT_EQ(db->runSQL(QStringLiteral("INSERT INTO T (b) VALUES (NULL), (''), ('plain'), ('Grüße ✓ 🎨'), (42), (-2.5), (x'00616200'), (x''), "
                                        "(CAST('a text' AS BLOB)), ('with' || char(0) || 'inside');")),
              nullptr);
    std::vector<QByteArray> longTexts;
    for (int i = 0; i < 400; ++i) longTexts.push_back(QByteArray(i % 7 == 0 ? 3000 : 1 + (i * 37) % 900, static_cast<char>('a' + i % 26)));
    longTexts.push_back(QByteArray(300 * 1024, 'z'));
    longTexts.push_back(QByteArray(5, 'y'));
    ASSERT_EQ(db->runInsertSQL(QStringLiteral("INSERT INTO T (b) VALUES (?)"), longTexts.size(),
                               [&](KesSQLDatabaseInputStatement &s, std::size_t i) { return s.setUTF8Text(longTexts[i], 0); }),
              nullptr);

    constexpr qsizetype padding = 64;
    struct Read {
        bool isText;
        QByteArray bytes, view, block;
        bool viewed;
    };
    std::vector<Read> reads;
    {
        KesSQLDatabaseTextBlocks blocks(padding);
        ASSERT_EQ(db->runSelectSQL(QStringLiteral("SELECT b FROM T ORDER BY a"), [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
            // The type first: reading a value as text makes it a text too.
            Read read;
            std::string_view view;
            read.viewed = row.textViewIfText(0, &view);
            if (read.viewed) read.view = QByteArray(view.data(), static_cast<qsizetype>(view.size()));
            read.isText = row.isTextColumn(0);
            read.block = row.paddedUTF8TextForColumn(0, blocks);
            read.bytes = row.utf8TextForColumn(0);
            reads.push_back(std::move(read));
            return nullptr;
        }),
                  nullptr);
    }
    ASSERT_EQ(reads.size(), 10 + longTexts.size());
    for (std::size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE(i);
        const Read &read = reads[i];
        EXPECT_EQ(read.viewed, read.isText);
        if (read.viewed) {
            EXPECT_EQ(read.view, read.bytes);
        }
        EXPECT_EQ(read.block.isNull(), read.bytes.isNull());
        EXPECT_EQ(read.block, read.bytes);
        if (read.block.isNull()) continue;
        EXPECT_EQ(read.block.constData()[read.block.size()], '\0');
        // The room a parser reading in place relies on: the array's own
        // free space, not the block's whole capacity.
        EXPECT_GE(const_cast<QByteArray &>(read.block).data_ptr().freeSpaceAtEnd(), padding);
        EXPECT_GE(read.block.capacity() - read.block.size(), padding);
    }
    EXPECT_EQ(reads[4].block, QByteArray("42"));
    EXPECT_EQ(reads[6].block, QByteArray("\0ab\0", 4));
    EXPECT_FALSE(reads[7].block.isNull());
    for (std::size_t i = 0; i < longTexts.size(); ++i) ASSERT_EQ(reads[10 + i].block, longTexts[i]) << i;

    // The texts of one block are arrays of their own.
    QByteArray changed = reads[11].block;
    changed[0] = '!';
    changed.append("more");
    EXPECT_EQ(reads[11].block, longTexts[1]);
    EXPECT_EQ(reads[12].block, longTexts[2]);
    // What is kept after the rest are freed still reads the same.
    const QByteArray kept = reads[200].block, last = reads.back().block;
    reads.clear();
    EXPECT_EQ(kept, longTexts[190]);
    EXPECT_EQ(last, longTexts.back());
    EXPECT_EQ(db->close(), nullptr);
}

TEST_F(SQLDatabase, SelectWithEntriesRunsOncePerEntryAndNothingForNone)
{
    auto db = openDatabase("entries.sqlite", "CREATE TABLE T (a INTEGER, b TEXT); INSERT INTO T VALUES (1, 'x'), (2, 'y'), (2, 'z');");
    const std::vector<std::int64_t> keys{2, 5, 1};
    QStringList found;
    const auto collect = [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
        found.append(row.textForColumn(0));
        return nullptr;
    };
    const KesSQLDatabase::InputCallback<std::int64_t> bind = [](KesSQLDatabaseInputStatement &s, const std::int64_t &key) { return s.setInt64(key, 0); };
    ASSERT_EQ(db->runSelectSQL(QStringLiteral("SELECT b FROM T WHERE a = ? ORDER BY b"), keys, bind, collect), nullptr);
    EXPECT_EQ(found, (QStringList{QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("x")}));
    EXPECT_EQ(db->runSelectSQL(QStringLiteral("SELEC"), std::vector<std::int64_t>{}, bind, collect)->info().left(12), QStringLiteral("SQL Error: 1"));
    EXPECT_EQ(db->runInsertSQL(QStringLiteral("INSERT INTO T VALUES (?, 'w')"), std::vector<std::int64_t>{}, bind), nullptr);
    EXPECT_EQ(db->close(), nullptr);
}

TEST_F(SQLDatabase, OpeningAgainReleasesTheFirstConnectionAndItsLock)
{
    auto db = openDatabase("twice.sqlite");
    ASSERT_EQ(db->runSQL(QStringLiteral("BEGIN IMMEDIATE;")), nullptr);
    ASSERT_EQ(db->open(), nullptr);
    auto other = KesSQLDatabase::databaseWithPath(path("twice.sqlite"));
    ASSERT_EQ(other->open(), nullptr);
    EXPECT_EQ(other->runSQL(QStringLiteral("INSERT INTO T (a) VALUES (1);")), nullptr);
    EXPECT_EQ(other->close(), nullptr);
    EXPECT_EQ(db->close(), nullptr);
}

TEST_F(SQLDatabase, OpenExistingNeverCreatesAFile)
{
    auto db = KesSQLDatabase::databaseWithPath(path("missing.sqlite"));
    EXPECT_EQ(info(db->openExisting()), QStringLiteral("SQL Error: 14 Unable to open database"));
    EXPECT_FALSE(db->isOpen());
    EXPECT_FALSE(db->exists());
    EXPECT_EQ(db->open(), nullptr);
    EXPECT_TRUE(db->exists());
    EXPECT_EQ(db->close(), nullptr);
}

TEST_F(SQLDatabase, BackupCopiesTheFileAndNeverOverwrites)
{
    auto db = openDatabase("source.sqlite");
    ASSERT_EQ(db->close(), nullptr);
    EXPECT_EQ(db->backupToPath(path("copy.sqlite")), nullptr);
    QFile source(path("source.sqlite")), copy(path("copy.sqlite"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(source.readAll(), copy.readAll());
    source.close();
    copy.close();

    QFile other(path("other"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("kept");
    other.close();
    const auto error = db->backupToPath(path("other"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->info().startsWith(QStringLiteral("Could not backup SQL database: "))) << error->info().toStdString();
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("kept"));
    EXPECT_EQ(error->description(), QStringLiteral("[KesSQLDatabaseError %1]").arg(error->info()));
}

} // namespace

namespace {

// What a read makes of one value, through either road.
struct ReadValue {
    bool viewed = false;
    QByteArray view, block;
    bool operator==(const ReadValue &other) const
    {
        return viewed == other.viewed && view == other.view && block == other.block && block.isNull() == other.block.isNull();
    }
};

template <class Row>
ReadValue readValue(const Row &row, int column, KesSQLDatabaseTextBlocks &blocks)
{
    ReadValue read;
    std::string_view view;
    read.viewed = row.textViewIfText(column, &view);
    if (read.viewed) read.view = QByteArray(view.data(), static_cast<qsizetype>(view.size()));
    read.block = row.paddedUTF8TextForColumn(column, blocks);
    return read;
}

} // namespace

// A scan hands each row's values as the statement's column calls read them,
// rows in the same order: every kind of stored value, texts long enough to
// lie on pages of their own, a file that stores its texts in UTF-16, an empty
// table, and views as the source, one of them ordered.
TEST_F(SQLDatabase, AScanReadsTheRowsAsTheColumnCalls)
{
    std::string longText(20000, 'q');
    const std::string values = "(NULL, 1), ('', 'x'), ('plain', NULL), ('Grüße ✓ 🎨', 2.5), (42, x'00'), (-2.5, ''), (x'00616200', 'b'), (x'', 7), "
                               "(CAST('a text' AS BLOB), 'c'), ('with' || char(0) || 'inside', 'd'), ('" +
                               longText + "', '" + longText + "z')";
    const struct {
        const char *name, *script, *columns, *source;
        std::size_t rows;
    } cases[] = {
        {"scan8.sqlite", "CREATE TABLE T (a, b);", "a, b", "T", 11},
        {"scan16.sqlite", "PRAGMA encoding = 'UTF-16le'; CREATE TABLE T (a, b);", "a, b", "T", 11},
        {"scanswapped.sqlite", "CREATE TABLE T (a, b);", "b, a, b", "T", 11},
        {"scanview.sqlite", "CREATE TABLE T (a, b); CREATE VIEW V AS SELECT b AS a, a AS b FROM T WHERE a IS NOT NULL;", "a, b", "V", 10},
        {"scanordered.sqlite", "CREATE TABLE T (a, b); CREATE VIEW V AS SELECT a, b FROM T ORDER BY CAST(b AS TEXT) DESC, a;", "a, b", "V", 11},
        {"scanempty.sqlite", "CREATE TABLE T (a, b); CREATE TABLE E (a, b);", "a, b", "E", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto db = openDatabase(c.name, c.script);
        ASSERT_EQ(db->runSQL(QString::fromStdString("INSERT INTO T VALUES " + values + ";")), nullptr);
        KesSQLDatabaseTextBlocks blocks(8);
        std::vector<std::vector<ReadValue>> selected, scanned;
        ASSERT_EQ(db->runSelectSQL(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.columns), QLatin1String(c.source)),
                                   [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
                                       selected.emplace_back();
                                       for (int i = 0; i < row.columnCount(); ++i) selected.back().push_back(readValue(row, i, blocks));
                                       return nullptr;
                                   }),
                  nullptr);
        ASSERT_EQ(db->scanSQL(QLatin1String(c.columns), QLatin1String(c.source), [&](const KesSQLDatabaseRowValues &row) -> KesSQLDatabaseErrorPtr {
            scanned.emplace_back();
            for (int i = 0; i < row.columnCount(); ++i) scanned.back().push_back(readValue(row, i, blocks));
            return nullptr;
        }),
                  nullptr);
        EXPECT_EQ(selected.size(), c.rows);
        ASSERT_EQ(scanned.size(), selected.size());
        for (std::size_t r = 0; r < selected.size(); ++r) {
            ASSERT_EQ(scanned[r].size(), selected[r].size()) << r;
            for (std::size_t i = 0; i < selected[r].size(); ++i) EXPECT_TRUE(scanned[r][i] == selected[r][i]) << r << " " << i;
        }
        EXPECT_EQ(db->close(), nullptr);
    }
}

// A scan stops at its callback's first error and answers it, carries what
// the callback throws out to its caller, answers SQLite's error for a source
// it cannot read, and leaves no function behind for a later statement, a
// view or a trigger of the file to call.
TEST_F(SQLDatabase, AScanStopsAtItsCallbacksErrorAndLeavesNothingBehind)
{
    auto db = openDatabase("scanstop.sqlite", "CREATE TABLE T (a); INSERT INTO T VALUES (1), (2), (3), (4);"
                                              "CREATE VIEW Calls AS SELECT a, kes_scan_rows(a) AS b FROM T;");
    int calls = 0;
    const auto stopAtTwo = [&](const KesSQLDatabaseRowValues &) -> KesSQLDatabaseErrorPtr {
        return ++calls == 2 ? KesSQLDatabaseError::errorWithInfo(QStringLiteral("stop here")) : nullptr;
    };
    EXPECT_EQ(info(db->scanSQL(QStringLiteral("a"), QStringLiteral("T"), stopAtTwo)), QStringLiteral("stop here"));
    EXPECT_EQ(calls, 2);

    calls = 0;
    const auto throwAtThree = [&](const KesSQLDatabaseRowValues &) -> KesSQLDatabaseErrorPtr {
        if (++calls == 3) throw std::runtime_error("thrown");
        return nullptr;
    };
    EXPECT_THROW(db->scanSQL(QStringLiteral("a"), QStringLiteral("T"), throwAtThree), std::runtime_error);
    EXPECT_EQ(calls, 3);

    const auto none = [](const KesSQLDatabaseRowValues &) -> KesSQLDatabaseErrorPtr { return nullptr; };
    EXPECT_EQ(info(db->scanSQL(QStringLiteral("a"), QStringLiteral("Missing"), none)), QStringLiteral("SQL Error: 1 message: no such table: Missing"));
    calls = 0;
    const auto count = [&](const KesSQLDatabaseRowValues &) -> KesSQLDatabaseErrorPtr {
        ++calls;
        return nullptr;
    };
    EXPECT_EQ(info(db->scanSQL(QStringLiteral("a"), QStringLiteral("Calls"), count)), QStringLiteral("SQL Error: 1 message: unsafe use of kes_scan_rows()"));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(info(db->runSelectSQL(QStringLiteral("SELECT kes_scan_rows(a) FROM T"), nullptr)),
              QStringLiteral("SQL Error: 1 message: no such function: kes_scan_rows"));
    // The connection reads on as before.
    std::int64_t sum = 0;
    EXPECT_EQ(db->runSelectSQL(QStringLiteral("SELECT sum(a) FROM T"), [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
        sum = row.int64ForColumn(0);
        return nullptr;
    }),
              nullptr);
    EXPECT_EQ(sum, 10);
    EXPECT_EQ(db->close(), nullptr);

    auto closed = KesSQLDatabase::databaseWithPath(path("scanclosed.sqlite"));
    EXPECT_EQ(info(closed->scanSQL(QStringLiteral("a"), QStringLiteral("T"), none)), QStringLiteral("SQL Error: Database is not opened."));
}

namespace {

// How the rows of T from rowid `from` on differ from `count` rows of 1,500
// times the letter and the rowid: "" when they do not, else the first row
// that does (the rows are too long to print whole).
std::string differenceFromRows(KesSQLDatabase &db, char letter, int count, int from = 0)
{
    int a = from;
    std::string difference;
    const KesSQLDatabaseErrorPtr error =
        db.runSelectSQL(QStringLiteral("SELECT a, b FROM T WHERE a >= %1 ORDER BY a").arg(from), [&](KesSQLDatabaseOutputStatement &row) {
            const std::string expected = std::string(1500, letter) + std::to_string(a);
            if (difference.empty() && (row.int64ForColumn(0) != a || row.utf8TextForColumn(1).toStdString() != expected))
                difference = "row " + std::to_string(a) + " differs";
            ++a;
            return KesSQLDatabaseErrorPtr();
        });
    if (error) return error->info().toStdString();
    if (difference.empty() && a != count) difference = std::to_string(a - from) + " rows";
    return difference;
}

} // namespace

// The connections read a file that they run forward through in chunks
// larger than a page; what another connection writes between two reads is
// always what the second read sees, whether the reader's last chunk covers
// the changed pages or not (the second read starts in the last rows, which
// the first left in its chunk), in a file with a rollback journal and in one
// in WAL mode, whose readers keep their lock on the file between reads. The
// file has a table with an index that grow together, so that a scan's pages
// lie among the index's as in a document file.
TEST_F(SQLDatabase, ReadsAheadSeeEveryWriteOfAnotherConnection)
{
    constexpr int rows = 1000;
    for (const char *mode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(mode);
        const QByteArray name = QByteArray("ahead-") + mode + ".sqlite";
        auto writer = openDatabase(name.constData(), "CREATE TABLE T (a INTEGER PRIMARY KEY, b TEXT); CREATE INDEX TB ON T (b);");
        ASSERT_EQ(writer->runSQL(QStringLiteral("PRAGMA journal_mode = %1;").arg(QLatin1String(mode))), nullptr);
        ASSERT_EQ(writer->runSQL(QStringLiteral("WITH RECURSIVE n(a) AS (SELECT 0 UNION ALL SELECT a + 1 FROM n WHERE a < %1) "
                                                "INSERT INTO T SELECT a, printf('%.1500c', 'x') || a FROM n;")
                                     .arg(rows - 1)),
                  nullptr);
        auto reader = KesSQLDatabase::databaseWithPath(path(name.constData()));
        ASSERT_EQ(reader->openExisting(), nullptr);
        for (const char letter : {'y', 'z'}) {
            const char before = letter == 'y' ? 'x' : 'y';
            ASSERT_EQ(reader->runSQL(QStringLiteral("BEGIN;")), nullptr);
            EXPECT_EQ(differenceFromRows(*reader, before, rows), "");
            ASSERT_EQ(reader->runSQL(QStringLiteral("COMMIT;")), nullptr);
            // In place: the same pages, new bytes; WAL's checkpoint puts them into the file itself.
            ASSERT_EQ(writer->runSQL(QStringLiteral("UPDATE T SET b = replace(b, '%1', '%2');").arg(QChar::fromLatin1(before)).arg(QChar::fromLatin1(letter))),
                      nullptr);
            ASSERT_EQ(writer->runSQL(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);")), nullptr);
            EXPECT_EQ(differenceFromRows(*reader, letter, rows, rows - 20), "");
            EXPECT_EQ(differenceFromRows(*reader, letter, rows), "");
            // And within one transaction, reading ahead and writing in turn.
            ASSERT_EQ(reader->runSQL(QStringLiteral("BEGIN IMMEDIATE;")), nullptr);
            EXPECT_EQ(differenceFromRows(*reader, letter, rows), "");
            ASSERT_EQ(reader->runSQL(QStringLiteral("UPDATE T SET b = b WHERE a % 7 = 0;")), nullptr);
            EXPECT_EQ(differenceFromRows(*reader, letter, rows), "");
            ASSERT_EQ(reader->runSQL(QStringLiteral("COMMIT;")), nullptr);
        }
        EXPECT_EQ(reader->close(), nullptr);
        EXPECT_EQ(writer->close(), nullptr);
    }
}

// Texts longer than a page overflow their leaf into pages written just
// before and after it, so a scan reads back behind the chunk it last read
// ahead and into gaps between chunks. Every row reads as written, through the
// whole-table scan and through a select that starts inside the table, and
// after rows were deleted and grown so that the overflow pages moved about.
TEST_F(SQLDatabase, ReadsAheadOfOverflowingTextsSeeTheirBytes)
{
    constexpr int rows = 400;
    // A row's length: from a few bytes to five pages, none repeating in a run.
    const auto length = [](int a, int round) { return 1 + (a * 7919 + round * 104729) % 20000; };
    const auto expected = [&](int a, int round) { return std::string(static_cast<std::size_t>(length(a, round)), char('a' + (a + round) % 26)); };
    auto db = openDatabase("overflow.sqlite", "CREATE TABLE T (a INTEGER PRIMARY KEY, b TEXT); CREATE TABLE U (a INTEGER PRIMARY KEY, b TEXT);"
                                              "CREATE INDEX TB ON T (substr(b, 1, 8));");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(db->runSQL(QStringLiteral("BEGIN;")), nullptr);
        if (round == 0) {
            // T's rows among U's, whose pages then lie between T's.
            for (int a = 0; a < rows; ++a) {
                ASSERT_EQ(db->runSQL(QStringLiteral("INSERT INTO T VALUES (%1, printf('%.%2c', '%3'));")
                                         .arg(a)
                                         .arg(length(a, round))
                                         .arg(QChar::fromLatin1(char('a' + (a + round) % 26)))),
                          nullptr);
                ASSERT_EQ(db->runSQL(QStringLiteral("INSERT INTO U VALUES (%1, printf('%.%2c', 'u'));").arg(a).arg(3000 + a % 9000)), nullptr);
            }
        } else {
            ASSERT_EQ(db->runSQL(QStringLiteral("DELETE FROM U WHERE a % 3 = 0;")), nullptr);
            for (int a = 0; a < rows; ++a)
                ASSERT_EQ(db->runSQL(QStringLiteral("UPDATE T SET b = printf('%.%2c', '%3') WHERE a = %1;")
                                         .arg(a)
                                         .arg(length(a, round))
                                         .arg(QChar::fromLatin1(char('a' + (a + round) % 26)))),
                          nullptr);
        }
        ASSERT_EQ(db->runSQL(QStringLiteral("COMMIT;")), nullptr);
        ASSERT_EQ(db->close(), nullptr);
        ASSERT_EQ(db->openExisting(), nullptr);
        int a = 0;
        std::string difference;
        const KesSQLDatabaseErrorPtr scanError =
            db->scanSQL(QStringLiteral("b"), QStringLiteral("T"), [&](const KesSQLDatabaseRowValues &row) -> KesSQLDatabaseErrorPtr {
                std::string_view text;
                if (difference.empty() && (!row.textViewIfText(0, &text) || text != expected(a, round)))
                    difference = "row " + std::to_string(a) + " differs";
                ++a;
                return nullptr;
            });
        EXPECT_EQ(info(scanError), QStringLiteral("<no error>"));
        EXPECT_EQ(difference, "");
        EXPECT_EQ(a, rows);
        for (const int from : {0, rows / 3, rows - 5}) {
            a = from;
            difference.clear();
            const KesSQLDatabaseErrorPtr selectError = db->runSelectSQL(
                QStringLiteral("SELECT a, b FROM T WHERE a >= %1 ORDER BY a").arg(from), [&](KesSQLDatabaseOutputStatement &row) {
                    if (difference.empty() && (row.int64ForColumn(0) != a || row.utf8TextForColumn(1).toStdString() != expected(a, round)))
                        difference = "row " + std::to_string(a) + " differs";
                    ++a;
                    return KesSQLDatabaseErrorPtr();
                });
            EXPECT_EQ(info(selectError), QStringLiteral("<no error>"));
            EXPECT_EQ(difference, "") << "from " << from;
            EXPECT_EQ(a, rows);
        }
    }
    EXPECT_EQ(db->close(), nullptr);
}

// A file cut short fails its read with SQLite's error, as one read a page
// at a time does, whether the cut falls inside a chunk read ahead or not.
TEST_F(SQLDatabase, AFileCutShortFailsItsReadsAhead)
{
    auto db = openDatabase("cut.sqlite", "CREATE TABLE T (a INTEGER PRIMARY KEY, b TEXT);");
    ASSERT_EQ(db->runSQL(QStringLiteral("WITH RECURSIVE n(a) AS (SELECT 0 UNION ALL SELECT a + 1 FROM n WHERE a < 599) "
                                        "INSERT INTO T SELECT a, printf('%.1500c', 'x') || a FROM n;")),
              nullptr);
    ASSERT_EQ(db->close(), nullptr);
    const qint64 size = QFileInfo(path("cut.sqlite")).size();
    for (const qint64 cut : {size - 4096, size / 2 + 100, size / 3}) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(QFile::resize(path("cut.sqlite"), cut));
        ASSERT_EQ(db->openExisting(), nullptr);
        const KesSQLDatabaseErrorPtr error = db->scanSQL(QStringLiteral("a, b"), QStringLiteral("T"), [](const KesSQLDatabaseRowValues &) {
            return KesSQLDatabaseErrorPtr();
        });
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->info().startsWith(QStringLiteral("SQL Error: 11 "))) << error->info().toStdString();
        db->close();
    }
}
