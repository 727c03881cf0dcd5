/*
 * Runs the file store against real SQLite files and checks both its answers and what it leaves on
 * disk. A typical test makes a server on a fresh path, inserts a batch, and then reads it back or
 * inspects the file through a second connection. Inserts are chained by time: each passes the
 * clock left by the last one, 0 for a new file, then 1, then 2. Several refusals are checked with
 * a dump taken before and compared afterwards, which covers the clock as well as the rows. Many
 * error texts are compared word for word, so rewording a message means changing its test.
 */
#include "KesServer_LocalFixture.h"
#include "KesTestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using namespace local_server_test;

TEST_F(LocalServer, ANewFileHasTheSchemaOneSettingsRowAndTheCurrentFormat)
{
    auto server = KesServer_Local::serverWithURL(url("new.tirra"));
    ASSERT_TRUE(QFileInfo::exists(path("new.tirra")));
    EXPECT_EQ(userVersion(path("new.tirra")), 9);
    KesSQLDatabase db(path("new.tirra"));
    ASSERT_EQ(db.openExisting(), nullptr);
    QStringList tables;
    QString settings;
    db.runSelectSQL(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), [&](KesSQLDatabaseOutputStatement &row) {
        tables.append(row.textForColumn(0));
        return KesSQLDatabaseErrorPtr();
    });
    // The subquery puts the row count beside the values, so a second settings row would show as 2
    // at the end. The expected text reads: time 0, no focused branch, format 42, one row.
    db.runSelectSQL(QStringLiteral("SELECT time, lastFocusedBranchID, documentFormat, (SELECT COUNT(*) FROM Settings) FROM Settings"),
                    [&](KesSQLDatabaseOutputStatement &row) {
                        settings = KesFormat("%ld %@ %ld %ld", row.int64ForColumn(0), row.isNullColumn(1) ? QStringLiteral("NULL") : row.textForColumn(1),
                                             row.int64ForColumn(2), row.int64ForColumn(3));
                        return KesSQLDatabaseErrorPtr();
                    });
    // Never a write-ahead log: a copy of the file alone is the whole document.
    QString journal;
    db.runSelectSQL(QStringLiteral("PRAGMA journal_mode"), [&](KesSQLDatabaseOutputStatement &row) {
        journal = row.textForColumn(0);
        return KesSQLDatabaseErrorPtr();
    });
    ASSERT_EQ(db.close(), nullptr);
    EXPECT_EQ(tables, (QStringList{"Branch", "Model", "ModelChild", "Settings", "Tag", "Version"}));
    EXPECT_EQ(settings, QStringLiteral("0 NULL 42 1"));
    EXPECT_EQ(journal, QStringLiteral("delete"));

    std::int64_t format = 0;
    EXPECT_EQ(server->getDocumentFormat(&format), nullptr);
    EXPECT_EQ(format, 42);
    const LocalServerRead empty = get(*server, 0);
    EXPECT_EQ(empty.error, nullptr);
    EXPECT_EQ(empty.time, 0);
    EXPECT_TRUE(empty.versions && empty.versions->empty());
    // No objects were asked for, so the models are absent, while the versions were asked for and
    // come back as an empty list.
    EXPECT_FALSE(empty.models.has_value());
    EXPECT_EQ(empty.lastFocusedBranchID, nullptr);
    EXPECT_FALSE(server->database()->isOpen());
}

// A disk that fills while a new file is made (here: writes past three pages
// fail, as the process's file size limit makes them): the whole schema goes
// with the failure, so no file holds some tables and no settings row.
TEST_F(LocalServer, AFileWhoseCreationFailsHoldsNoPartOfTheSchema)
{
    // The limit and the signal handler belong to the whole process, so their old values are kept
    // to be put back for the tests that follow.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // 3 * 4096 + 100 is 12388 bytes: three whole pages fit and the fourth is cut off after 100
    // bytes, so creation can begin but not finish.
    small.rlim_cur = 3 * 4096 + 100;
    // A soft limit may not exceed the hard one, so where the hard limit is lower still setrlimit
    // would fail, and the test is skipped.
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < small.rlim_cur) GTEST_SKIP() << "the file size limit is lower already";
    // By default SIGXFSZ kills the process; when it is ignored, the write fails with an error that
    // SQLite can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto server = KesServer_Local::serverWithURL(url("full.tirra"));
    // The hard limit was left alone, so an unprivileged process may raise the soft one again. This
    // comes before the checks, which need normal file access.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    KesSQLDatabase db(path("full.tirra"));
    ASSERT_EQ(db.openExisting(), nullptr);
    QStringList tables;
    ASSERT_EQ(db.runSelectSQL(QStringLiteral("SELECT name FROM sqlite_master"),
                              [&](KesSQLDatabaseOutputStatement &row) {
                                  tables.append(row.textForColumn(0));
                                  return KesSQLDatabaseErrorPtr();
                              }),
              nullptr);
    ASSERT_EQ(db.close(), nullptr);
    EXPECT_EQ(tables, QStringList()) << tables.join(QStringLiteral(", ")).toStdString();
    EXPECT_NE(get(*server, 0).error, nullptr);
}

TEST_F(LocalServer, WhatIsInsertedReadsBackAndWritesTheSameFile)
{
    auto first = KesServer_Local::serverWithURL(url("first.tirra"));
    ASSERT_EQ(insert(*first, history(), 0), nullptr);
    const LocalServerRead read = get(*first, 0, {a, d});
    ASSERT_EQ(read.error, nullptr) << errorText(read.error).toStdString();
    EXPECT_EQ(read.calls, 1);
    EXPECT_EQ(read.time, 1);
    ASSERT_TRUE(read.lastFocusedBranchID);
    EXPECT_TRUE(read.lastFocusedBranchID->isEqual(trunk.get()));
    ASSERT_EQ(read.versions->size(), 2u);
    ASSERT_EQ(read.branches->size(), 1u);
    ASSERT_EQ(read.tags->size(), 1u);
    // A and D together reach all five objects, and B, linked from both, must appear once.
    EXPECT_EQ(idsOf(read.models), sorted({a, b1, c, d, e}));
    for (const auto &m : *read.models) EXPECT_FALSE(m->childrenCosmosIDs().has_value());
    const auto &branch = read.branches->front();
    EXPECT_EQ(branch->name(), QStringLiteral("Trunk"));
    EXPECT_TRUE(branch->versionID()->isEqual(v2.get()));

    // Write what was read into a second file (children from the first
    // batch, since a read carries none): every table holds the same bytes.
    Batch again{*read.versions, {}, *read.branches, *read.tags, read.lastFocusedBranchID};
    const Batch original = history();
    for (const auto &m : *read.models) {
        for (const auto &o : original.models)
            if (o->cosmosID()->isEqual(m->cosmosID().get())) again.models.push_back(KesServerModelEntry::modelEntryWithCosmosID(m->cosmosID(), o->childrenCosmosIDs(), m->json()));
    }
    auto second = KesServer_Local::serverWithURL(url("second.tirra"));
    ASSERT_EQ(insert(*second, again, 0), nullptr);
    EXPECT_EQ(dump(path("second.tirra")), dump(path("first.tirra")));
    EXPECT_TRUE(dump(path("first.tirra")).contains(QStringLiteral("Grüße")));
}

// The link rows hold each identifier's text as the identifier gives it,
// one row per link, over enough random identifiers that every character of
// the text form appears in them.
TEST_F(LocalServer, LinkRowsHoldTheIdentifiersTexts)
{
    std::vector<KesCosmosIDPtr> children;
    for (int i = 0; i < 400; ++i) children.push_back(KesCosmosID::random());
    const KesCosmosIDPtr root = KesCosmosID::random(), other = KesCosmosID::random();
    Batch batch;
    // `other` links to two objects that root links to as well, given in the order 7, 3, so a child
    // can have several parents. The table should hold 400 + 2 = 402 rows.
    batch.models = {model(root, children, "{\"#c\":\"R\"}"), model(other, {children[7], children[3]}, "{\"#c\":\"O\"}")};
    for (const KesCosmosIDPtr &child : children) batch.models.push_back(model(child, {}, "{\"#c\":\"L\"}"));
    batch.versions = {version(v1, root, nullptr, "Created")};
    auto server = KesServer_Local::serverWithURL(url("links.tirra"));
    ASSERT_EQ(insert(*server, batch, 0), nullptr);

    QStringList expected;
    for (const KesCosmosIDPtr &child : children) expected << root->stringRepresentation() + QLatin1Char('|') + child->stringRepresentation();
    for (const KesCosmosIDPtr &child : {children[7], children[3]})
        expected << other->stringRepresentation() + QLatin1Char('|') + child->stringRepresentation();
    // The identifier texts are ASCII and of one length, so sorting the joined strings gives the
    // same order as SQLite's sort by the two columns.
    expected.sort();
    KesSQLDatabase db(path("links.tirra"));
    ASSERT_EQ(db.openExisting(), nullptr);
    QStringList rows;
    ASSERT_EQ(db.runSelectSQL(QStringLiteral("SELECT cosmosID, childCosmosID FROM ModelChild ORDER BY cosmosID, childCosmosID"),
                              [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
                                  rows << row.textForColumn(0) + QLatin1Char('|') + row.textForColumn(1);
                                  return nullptr;
                              }),
              nullptr);
    EXPECT_EQ(rows, expected);
}

TEST_F(LocalServer, ReadsOnlyRowsNewerThanTheTimeAndLeavesOutWhatTheCallerHolds)
{
    auto server = KesServer_Local::serverWithURL(url("times.tirra"));
    Batch firstBatch = history();
    // The first insert stores all five objects but just the first version. The branch must then
    // sit on v1, since a read refuses a branch whose version the file does not hold.
    firstBatch.versions.pop_back();
    firstBatch.branches = {KesServerBranchEntry::branchEntryWithBranchID(trunk, v1, QStringLiteral("Trunk"), KesBranchKind_Normal, false)};
    ASSERT_EQ(insert(*server, firstBatch, 0), nullptr);
    Batch secondBatch;
    secondBatch.versions = {version(v2, d, v1)};
    secondBatch.branches = {KesServerBranchEntry::branchEntryWithBranchID(trunk, v2, QStringLiteral("Trunk"), KesBranchKind_Normal, false)};
    ASSERT_EQ(insert(*server, secondBatch, 1), nullptr);

    // The first insert left the clock at 1 and the second at 2, so asking from 1 gives the
    // second's version and branch and no tag. Objects follow another rule: D and E went in with
    // the first insert and still come back, because what is wanted and what is held decides, not
    // the time.
    const LocalServerRead later = get(*server, 1, {d}, {a});
    ASSERT_EQ(later.error, nullptr) << errorText(later.error).toStdString();
    EXPECT_EQ(later.time, 2);
    ASSERT_EQ(later.versions->size(), 1u);
    EXPECT_TRUE(later.versions->front()->versionID()->isEqual(v2.get()));
    ASSERT_EQ(later.branches->size(), 1u);
    EXPECT_TRUE(later.branches->front()->versionID()->isEqual(v2.get()));
    EXPECT_TRUE(later.tags->empty());
    // B is reached from the held root A, so only D and E come back.
    EXPECT_EQ(idsOf(later.models), sorted({d, e}));
    // With nothing held B comes too, while A and C stay out since D does not reach them.
    EXPECT_EQ(idsOf(get(*server, 0, {d}).models), sorted({d, b1, e}));

    const LocalServerRead kindsLeftOut = get(*server, 0, {}, {}, false);
    EXPECT_EQ(kindsLeftOut.error, nullptr);
    EXPECT_FALSE(kindsLeftOut.versions || kindsLeftOut.models || kindsLeftOut.branches || kindsLeftOut.tags);
    EXPECT_EQ(kindsLeftOut.time, 2);
}

// The objects a read hands out, compared with what one recursive query over
// the same file gives, order included: shared children, a cycle, links to
// objects the file does not hold, a link stored as a blob, held objects that
// cover part of what is wanted.
TEST_F(LocalServer, TheTimeRule)
{
    // An insert must name exactly the clock the file holds, and one that carries something moves
    // it on by one. Here the history takes it from 0 to 1, the empty batch leaves it there, and
    // three inserts of a focused branch alone take it to 4.
    auto server = KesServer_Local::serverWithURL(url("clock.tirra"));
    ASSERT_EQ(insert(*server, history(), 0), nullptr);
    // Nothing to insert: success, no time advance, even with a wrong time.
    EXPECT_EQ(insert(*server, Batch{}, 7), nullptr);
    EXPECT_EQ(get(*server, 0).time, 1);
    // Only a branch to record: the clock advances.
    Batch focusOnly;
    focusOnly.focused = trunk;
    EXPECT_EQ(insert(*server, focusOnly, 1), nullptr);
    EXPECT_EQ(get(*server, 0).time, 2);
    ASSERT_EQ(insert(*server, focusOnly, 2), nullptr);
    ASSERT_EQ(insert(*server, focusOnly, 3), nullptr);

    const QString before = dump(path("clock.tirra"));
    // The clock is 4: time 5 is ahead of it and, further down, time 3 is behind. Both count as out
    // of date, because the times must be equal.
    const KesServerErrorPtr late = insert(*server, history(), 5);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->kind(), KesServerErrorKind_OutOfDate);
    EXPECT_EQ(late->info(), QStringLiteral("Attempting to insert out-of-date data to server. Current server time is 4, attempting to use insert "
                                           "time 5. The inserted time should be equal to last received server time."));
    EXPECT_EQ(insert(*server, history(), 3)->kind(), KesServerErrorKind_OutOfDate);
    EXPECT_EQ(dump(path("clock.tirra")), before);
    EXPECT_FALSE(server->database()->isOpen());
}

TEST_F(LocalServer, AnEmptyInsertNeverOpensTheFile)
{
    auto server = KesServer_Local::serverWithExistingURL(url("absent.tirra"));
    // Opening an absent file would give an error, so success here shows that the empty batch is
    // answered without trying.
    EXPECT_EQ(insert(*server, Batch{}, 0), nullptr);
    EXPECT_FALSE(QFileInfo::exists(path("absent.tirra")));
}

TEST_F(LocalServer, AnotherTextForAStoredObjectFailsTheWholeInsert)
{
    auto server = KesServer_Local::serverWithURL(url("texts.tirra"));
    ASSERT_EQ(insert(*server, history(), 0), nullptr);
    // The same text again replaces the row by itself.
    Batch same;
    // This batch carries a model, so the clock moves to 2 although the text is the same; the
    // refused inserts below must use that time to get past the time rule.
    same.models = {model(a, {b1, c}, "{\"#c\":\"A\"}")};
    ASSERT_EQ(insert(*server, same, 1), nullptr);

    const QString before = dump(path("texts.tirra"));
    const auto v3 = KesVersionID::random();
    const auto f = KesCosmosID::random();
    Batch changed;
    // The new version and F are acceptable by themselves, and A's changed text comes last. If the
    // insert kept anything it had written before the clash, F or v3 would show in the dump.
    changed.versions = {version(v3, f, v2)};
    changed.models = {model(f, {a}, "{\"#c\":\"F\"}"), model(a, {}, "{\"#c\":\"A2\"}")};
    changed.focused = trunk;
    const KesServerErrorPtr error = insert(*server, changed, 2);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), KesServerErrorKind_Database);
    EXPECT_EQ(error->info(), QStringLiteral("Attempt to insert cosmos object whose cosmosID (%1) is already in database, but whose JSON is different "
                                            "from the one in the database. JSON:\n{\"#c\":\"A2\"} \n\nJSON in database: {\"#c\":\"A\"}")
                                 .arg(a->stringRepresentation()));
    // The dump includes the settings row, so the clock is unchanged too and the next insert uses 2
    // again.
    EXPECT_EQ(dump(path("texts.tirra")), before);

    // Two texts for one new object within one insert are refused the same way.
    Batch twice;
    twice.models = {model(f, {}, "{\"#c\":\"F\"}"), model(f, {}, "{\"#c\":\"G\"}")};
    const KesServerErrorPtr doubled = insert(*server, twice, 2);
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->kind(), KesServerErrorKind_Database);
    EXPECT_TRUE(doubled->info().startsWith(QStringLiteral("Attempt to insert cosmos object whose cosmosID (%1)").arg(f->stringRepresentation())));
    EXPECT_EQ(dump(path("texts.tirra")), before);
}

// A file as older releases wrote it: no settings columns beyond the time.
class OlderFile : public LocalServer {
protected:
    QString makeFile(const char *name, int version, bool withFormat)
    {
        auto server = KesServer_Local::serverWithURL(url(name));
        const QString file = path(name);
        // Copying the time into a one-column table and renaming that table keeps the settings row,
        // and so the clock at 0, while the other columns go. The lines below add back what the
        // wanted version had.
        run(file, "CREATE TABLE S2 (`time` INTEGER); INSERT INTO S2 SELECT time FROM Settings; DROP TABLE Settings; ALTER TABLE S2 RENAME TO Settings;");
        if (version > 0) run(file, "ALTER TABLE Settings ADD lastFocusedBranchID CHAR(24) NULL;");
        if (withFormat) run(file, "ALTER TABLE Settings ADD documentFormat INTEGER NOT NULL DEFAULT 42;");
        run(file, QStringLiteral("PRAGMA user_version = %1;").arg(version).toUtf8().constData());
        return file;
    }
};

TEST_F(OlderFile, MigratesInsideItsFirstInsertsTransaction)
{
    for (const int version : {0, 5}) {
        SCOPED_TRACE(version);
        const QByteArray name = QByteArray("old") + QByteArray::number(version) + ".tirra";
        const QString file = makeFile(name.constData(), version, false);
        auto server = KesServer_Local::serverWithExistingURL(url(name.constData()));
        // Starts at -1 so that the 0 expected below must have been written by the call: it is the
        // answer for a file whose settings have no format column.
        std::int64_t format = -1;
        ASSERT_EQ(server->getDocumentFormat(&format), nullptr);
        EXPECT_EQ(format, 0);
        const LocalServerRead before = get(*server, 0);
        ASSERT_EQ(before.error, nullptr) << errorText(before.error).toStdString();
        EXPECT_EQ(before.lastFocusedBranchID, nullptr);

        // A failing first insert undoes its migration too.
        Batch broken = history();
        // A second, different text for A makes the batch clash with itself. The version number
        // must then still be the old one, which also shows that the reads before it did not
        // migrate the file.
        broken.models.push_back(model(a, {}, "{\"#c\":\"other\"}"));
        ASSERT_NE(insert(*server, broken, 0), nullptr);
        EXPECT_EQ(userVersion(file), version);
        EXPECT_EQ(server->getDocumentFormat(&format), nullptr);
        EXPECT_EQ(format, 0);

        // Time 0 is still right because the failed insert left the clock alone. This insert
        // migrates, and the file ends at version 9 with format 42 and the focused branch stored.
        ASSERT_EQ(insert(*server, history(), 0), nullptr);
        EXPECT_EQ(userVersion(file), 9);
        EXPECT_EQ(server->getDocumentFormat(&format), nullptr);
        EXPECT_EQ(format, 42);
        const LocalServerRead after = get(*server, 0);
        ASSERT_TRUE(after.lastFocusedBranchID);
        EXPECT_TRUE(after.lastFocusedBranchID->isEqual(trunk.get()));
    }
}

TEST_F(LocalServer, AFileFromAFutureVersionIsNeitherReadNorWritten)
{
    auto server = KesServer_Local::serverWithURL(url("future.tirra"));
    ASSERT_EQ(insert(*server, history(), 0), nullptr);
    // 10 is one above the current 9. The tables stay as they were, so the number alone causes the
    // refusal.
    run(path("future.tirra"), "PRAGMA user_version = 10;");
    const QString before = dump(path("future.tirra"));
    std::int64_t format = 0;
    const KesServerErrorPtr error = server->getDocumentFormat(&format);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), KesServerErrorKind_DatabaseFromFuture);
    EXPECT_EQ(error->info(), QStringLiteral("Database format is from future version of Tirra, cannot read it"));
    // The failed call overwrites the 0 set above, which would otherwise read as the format of an
    // old file.
    EXPECT_EQ(format, KesDocumentFormat_Invalid);
    // Writing would relabel the newer schema as 9.
    Batch focusOnly;
    focusOnly.focused = trunk;
    // Time 1 is the file's clock, so this refusal comes from the version and not from the time
    // rule.
    EXPECT_EQ(errorText(insert(*server, focusOnly, 1)),
              QStringLiteral("[KesServerError 'database from future' Database format is from future version of Tirra, cannot read it]"));
    EXPECT_EQ(get(*server, 0).error->kind(), KesServerErrorKind_DatabaseFromFuture);
    EXPECT_EQ(dump(path("future.tirra")), before);
    EXPECT_EQ(userVersion(path("future.tirra")), 10);
}

TEST_F(LocalServer, ADamagedFileIsRefusedWholeByTheRead)
{
    // Each entry is a label, the SQL that damages the stored history, and a part of the expected
    // message. The read asks for A, which reaches B and C, so damage to those objects is met on
    // the way. Versions are checked without a link to A: when D's row is deleted, A does not reach
    // D, yet the version on D still makes the read fail.
    const struct {
        const char *name;
        const char *damage;
        const char *message;
    } cases[] = {
        {"unknown format", "UPDATE Version SET format = 1000000 WHERE parentVersionID IS NOT NULL;", "has the unknown format 1000000."},
        {"second root", "UPDATE Version SET parentVersionID = NULL;", "both have no parent."},
        {"branch on an unknown version", "DELETE FROM Version WHERE parentVersionID IS NOT NULL;", "is on the unknown version"},
        {"version without its model", "DELETE FROM Model WHERE json = '{\"#c\":\"D\"}';", "which the file does not hold."},
        {"no branch to focus", "DELETE FROM Branch;", "it holds versions but no branch to focus."},
        {"identifier that is no identifier", "UPDATE Tag SET versionID = 'not an identifier';", "versionID \"not an identifier\" is no identifier."},
        {"missing cosmosID", "UPDATE Version SET cosmosID = NULL WHERE parentVersionID IS NULL;", "which the file does not hold."},
        {"object without its text", "UPDATE Model SET json = '' WHERE json = '{\"#c\":\"C\",\"t\":\"Grüße\"}';", "has no JSON."},
        {"linked object whose identifier is no identifier",
         "INSERT INTO Model VALUES ('not an identifier', '{}'); INSERT INTO ModelChild SELECT cosmosID, 'not an identifier' FROM Model WHERE json = "
         "'{\"#c\":\"B\"}';",
         "cosmosID \"not an identifier\" is no identifier."},
    };
    int index = 0;
    // Inside this loop c is the case and hides the fixture's identifier c.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray name = "damaged" + QByteArray::number(index++) + ".tirra";
        auto server = KesServer_Local::serverWithURL(url(name.constData()));
        ASSERT_EQ(insert(*server, history(), 0), nullptr);
        run(path(name.constData()), c.damage);
        const LocalServerRead read = get(*server, 0, {a});
        ASSERT_NE(read.error, nullptr);
        EXPECT_EQ(read.error->kind(), KesServerErrorKind_Database);
        EXPECT_TRUE(read.error->info().startsWith(QStringLiteral("The document file is damaged: "))) << read.error->info().toStdString();
        EXPECT_TRUE(read.error->info().contains(QString::fromUtf8(c.message))) << read.error->info().toStdString();
        // Nothing read before the damage was found is handed out, and the time is 0 although the
        // file's clock stands at 1, so a caller does not take the failure for progress.
        EXPECT_FALSE(read.versions || read.models || read.branches || read.tags || read.lastFocusedBranchID);
        EXPECT_EQ(read.time, 0);
        EXPECT_FALSE(server->database()->isOpen());
        // The same refusal when the objects are read one by one.
        const LocalServerRead stepwise = get(*server, 0, {a}, {KesCosmosID::random()});
        // The held identifier matches nothing in the file, so it covers no part of A; it just
        // switches to the other road, which must word its refusal the same way.
        ASSERT_NE(stepwise.error, nullptr);
        EXPECT_EQ(stepwise.error->info(), read.error->info());
    }
}

// An identifier column is read as the text it holds, whatever the value is
// stored as: the tag's version stored in each way a file may hold it, read
// or refused as its text form decides.
TEST_F(LocalServer, IdentifierColumnsReadAsTheirTextForms)
{
    const QString text = v1->stringRepresentation();
    // The values are SQL expressions run on the stored row: the first leaves the column as it is,
    // the second changes its type but not its bytes. In base64, 22 characters carry 132 bits where
    // 16 bytes need 128, which leaves four spare bits in the last character; a text that sets one
    // is refused.
    const struct {
        const char *name;
        QString value;      // the SQL expression stored
        QString refusedAs; // the text the refusal quotes; null when the read succeeds
    } cases[] = {
        {"the text", QStringLiteral("versionID"), QString()},
        {"its bytes as a blob", QStringLiteral("CAST(versionID AS BLOB)"), QString()},
        {"the text and a space", QStringLiteral("versionID || ' '"), text + QStringLiteral(" ")},
        {"a number", QStringLiteral("42"), QStringLiteral("42")},
        {"all zero", QStringLiteral("'AAAAAAAAAAAAAAAAAAAAAA=='"), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA==")},
        {"spare bits set", QStringLiteral("'AAAAAAAAAAAAAAAAAAAAAB=='"), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAB==")},
        {"a text that is no UTF-8", QStringLiteral("CAST(x'ff' AS TEXT)"), QString::fromUtf8("\xff")},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray name = "ids" + QByteArray::number(index++) + ".tirra";
        auto server = KesServer_Local::serverWithURL(url(name.constData()));
        ASSERT_EQ(insert(*server, history(), 0), nullptr);
        run(path(name.constData()), ("UPDATE Tag SET versionID = " + c.value + ";").toUtf8().constData());
        const LocalServerRead read = get(*server, 0);
        if (c.refusedAs.isNull()) {
            ASSERT_EQ(read.error, nullptr) << errorText(read.error).toStdString();
            ASSERT_TRUE(read.tags && read.tags->size() == 1);
            EXPECT_TRUE(read.tags->front()->versionID()->isEqual(v1.get()));
            continue;
        }
        ASSERT_NE(read.error, nullptr);
        EXPECT_EQ(read.error->kind(), KesServerErrorKind_Database);
        EXPECT_EQ(read.error->info(), QStringLiteral("The document file is damaged: versionID \"%1\" is no identifier.").arg(c.refusedAs));
    }
}

TEST_F(LocalServer, OpeningNeverCreatesAFile)
{
    auto server = KesServer_Local::serverWithExistingURL(url("missing.tirra"));
    std::int64_t format = 0;
    // 14 is SQLite's code for a file it cannot open. The server was made for an existing file, so
    // neither the reads nor the insert below may create one.
    EXPECT_EQ(errorText(server->getDocumentFormat(&format)), QStringLiteral("[KesServerError 'database' SQL Error: 14 Unable to open database]"));
    EXPECT_EQ(format, KesDocumentFormat_Invalid);
    EXPECT_EQ(get(*server, 0).error->kind(), KesServerErrorKind_Database);
    EXPECT_EQ(insert(*server, history(), 0)->kind(), KesServerErrorKind_Database);
    EXPECT_FALSE(QFileInfo::exists(path("missing.tirra")));

    // A file that is no database has no schema version to read, so its
    // format reads as that of the oldest files; the read then refuses it.
    QFile text(path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("These are not the tables you are looking for.\n");
    text.close();
    // serverWithURL builds a schema in a new file; here the file exists and must be left as it is,
    // which the last check shows by its bytes.
    auto notes = KesServer_Local::serverWithURL(url("notes.txt"));
    EXPECT_EQ(notes->getDocumentFormat(&format), nullptr);
    EXPECT_EQ(format, 0);
    EXPECT_EQ(errorText(get(*notes, 0).error), QStringLiteral("[KesServerError 'database' SQL Error: 26 message: file is not a database]"));
    EXPECT_EQ(errorText(insert(*notes, history(), 0)), QStringLiteral("[KesServerError 'database' SQL Error: 26 message: file is not a database]"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), QByteArray("These are not the tables you are looking for.\n"));
}

TEST_F(LocalServer, BackupAndChangingTheURL)
{
    auto server = KesServer_Local::serverWithURL(url("a.tirra"));
    ASSERT_EQ(insert(*server, history(), 0), nullptr);
    EXPECT_EQ(server->backupToURL(url("b.tirra")), nullptr);
    // The target now exists, so the second backup is refused and does not overwrite it.
    const KesServerErrorPtr again = server->backupToURL(url("b.tirra"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->kind(), KesServerErrorKind_DatabaseBackup);
    EXPECT_TRUE(again->info().startsWith(QStringLiteral("Could not backup SQL database: ")));
    // From here the same server object reads the copy, whose clock is 1 like the original's. The
    // dump covers the rows of every table, so a backup that lost some would show.
    server->changeURL(url("b.tirra"));
    EXPECT_EQ(get(*server, 0).time, 1);
    EXPECT_EQ(dump(path("b.tirra")), dump(path("a.tirra")));
    // These fields are still zero, empty or false after an insert, a backup, a change of URL and a
    // read, so none of those calls leaves a mark in the syncing state.
    EXPECT_EQ(server->lastServerTimeReceived, 0);
    EXPECT_EQ(server->lastRepositoryTimeSent, 0);
    EXPECT_TRUE(server->currentRepositoryTimesReceived.isEmpty());
    EXPECT_EQ(server->currentlyReceivedVersionIDs->count(), 0u);
    EXPECT_FALSE(server->isSyncing);
}

} // namespace
