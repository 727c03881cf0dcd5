#include "storage/KesSQLDatabase.h"

#include "KesTestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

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
