#include "storage/KesServer_Local.h"

#include "KesTestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <array>
#include <csignal>
#include <optional>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>

namespace {

struct GetResult {
    KesServerVersionEntries versions;
    KesServerModelEntries models;
    KesServerBranchEntries branches;
    KesServerTagEntries tags;
    KesBranchIDPtr lastFocusedBranchID;
    std::int64_t time = -1;
    KesServerErrorPtr error;
    int calls = 0;
};

QString errorText(const KesServerErrorPtr &error) { return error ? error->description() : QStringLiteral("<no error>"); }

class LocalServer : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QUrl url(const char *name) const { return QUrl::fromLocalFile(path(name)); }

    static GetResult get(KesServer &server, std::int64_t time, std::vector<KesCosmosIDPtr> wanted = {}, std::vector<KesCosmosIDPtr> held = {},
                         bool all = true)
    {
        GetResult result;
        server.getVersionEntries(all, wanted, held, all, all, time,
                                 [&](const KesServerVersionEntries &v, const KesServerModelEntries &m, const KesServerBranchEntries &b,
                                     const KesServerTagEntries &t, const KesBranchIDPtr &focused, std::int64_t serverTime,
                                     const KesServerErrorPtr &error) {
                                     result = GetResult{v, m, b, t, focused, serverTime, error, result.calls + 1};
                                 });
        return result;
    }

    // The rows (identifier and text) a whole-file read gives for the wanted
    // objects, each checked against the object-by-object road's, which any
    // held object forces; empty when either read fails.
    static QStringList wholeReadRowsMatchingStepwise(KesServer &server, const std::vector<KesCosmosIDPtr> &wanted)
    {
        const GetResult whole = get(server, 0, wanted, {}, false);
        const GetResult stepwise = get(server, 0, wanted, {KesCosmosID::random()}, false);
        EXPECT_EQ(whole.error, nullptr) << errorText(whole.error).toStdString();
        EXPECT_EQ(stepwise.error, nullptr) << errorText(stepwise.error).toStdString();
        if (!whole.models || !stepwise.models) {
            ADD_FAILURE() << "a read gave no models";
            return {};
        }
        QStringList wholeRows, stepwiseRows;
        for (const auto &m : *whole.models) wholeRows.append(m->cosmosID()->stringRepresentation() + QString::fromUtf8(m->json()));
        for (const auto &m : *stepwise.models) stepwiseRows.append(m->cosmosID()->stringRepresentation() + QString::fromUtf8(m->json()));
        EXPECT_EQ(wholeRows, stepwiseRows);
        return wholeRows;
    }

    struct Batch {
        std::vector<KesServerVersionEntryPtr> versions;
        std::vector<KesServerModelEntryPtr> models;
        std::vector<KesServerBranchEntryPtr> branches;
        std::vector<KesServerTagEntryPtr> tags;
        KesBranchIDPtr focused;
    };

    static KesServerErrorPtr insert(KesServer &server, const Batch &batch, std::int64_t time)
    {
        KesServerErrorPtr result;
        int calls = 0;
        server.insertVersionEntries(batch.versions, batch.models, batch.branches, batch.tags, batch.focused, time,
                                    [&](const KesServerErrorPtr &error) {
                                        result = error;
                                        ++calls;
                                    });
        EXPECT_EQ(calls, 1);
        return result;
    }

    static KesServerModelEntryPtr model(const KesCosmosIDPtr &id, std::vector<KesCosmosIDPtr> children, const char *json)
    {
        return KesServerModelEntry::modelEntryWithCosmosID(id, std::move(children), QByteArray(json));
    }
    static KesServerVersionEntryPtr version(const KesVersionIDPtr &id, const KesCosmosIDPtr &cosmos, const KesVersionIDPtr &parent,
                                            const char *info = "Edit")
    {
        return KesServerVersionEntry::versionEntryWithVersionID(id, cosmos, parent, nullptr, parent == nullptr, QString::fromUtf8(info),
                                                                QStringLiteral("ada"), false, KesVersionKind_Normal, KesDocumentFormat_Current);
    }

    // A small history: root object A reaches B and C; a second version's
    // root D reaches B and E. One branch on the second version, one tag.
    Batch history()
    {
        Batch b;
        b.models = {model(a, {b1, c}, "{\"#c\":\"A\"}"), model(b1, {}, "{\"#c\":\"B\"}"), model(c, {}, "{\"#c\":\"C\",\"t\":\"Grüße\"}"),
                    model(d, {b1, e}, "{\"#c\":\"D\"}"), model(e, {}, "{\"#c\":\"E\"}")};
        b.versions = {version(v1, a, nullptr, "Created"), version(v2, d, v1, "Move")};
        b.branches = {KesServerBranchEntry::branchEntryWithBranchID(trunk, v2, QStringLiteral("Trunk"), KesBranchKind_Normal, false)};
        b.tags = {KesServerTagEntry::tagEntryWithVersionID(v1, QStringLiteral("First"))};
        b.focused = trunk;
        return b;
    }

    // Every row of every table as text, in key order: the file's stored form.
    QString dump(const QString &file)
    {
        KesSQLDatabase db(file);
        EXPECT_EQ(db.openExisting(), nullptr);
        QString out;
        const char *queries[] = {
            "SELECT * FROM Model ORDER BY cosmosID",        "SELECT * FROM Version ORDER BY versionID", "SELECT * FROM Tag ORDER BY versionID",
            "SELECT * FROM Branch ORDER BY branchID",       "SELECT * FROM ModelChild ORDER BY cosmosID, childCosmosID",
            "SELECT * FROM Settings",                       "PRAGMA user_version",
        };
        for (const char *query : queries) {
            out += QString::fromLatin1(query) + QLatin1Char('\n');
            EXPECT_EQ(db.runSelectSQL(QString::fromLatin1(query),
                                      [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
                                          for (int i = 0; i < row.columnCount(); ++i) {
                                              const QString text = row.textForColumn(i);
                                              out += text.isNull() ? QStringLiteral("NULL|") : text + QLatin1Char('|');
                                          }
                                          out += QLatin1Char('\n');
                                          return nullptr;
                                      }),
                      nullptr);
        }
        EXPECT_EQ(db.close(), nullptr);
        return out;
    }

    void run(const QString &file, const char *sql)
    {
        KesSQLDatabase db(file);
        ASSERT_EQ(db.openExisting(), nullptr);
        ASSERT_EQ(db.runSQL(QString::fromUtf8(sql)), nullptr) << sql;
        ASSERT_EQ(db.close(), nullptr);
    }

    std::int64_t userVersion(const QString &file)
    {
        KesSQLDatabase db(file);
        EXPECT_EQ(db.openExisting(), nullptr);
        std::int64_t version = -1;
        EXPECT_EQ(KesServer_Local::getCurrentDatabaseVersion(&version, db), nullptr);
        EXPECT_EQ(db.close(), nullptr);
        return version;
    }

    QTemporaryDir dir;
    KesCosmosIDPtr a = KesCosmosID::random(), b1 = KesCosmosID::random(), c = KesCosmosID::random(), d = KesCosmosID::random(),
                   e = KesCosmosID::random();
    KesVersionIDPtr v1 = KesVersionID::random(), v2 = KesVersionID::random();
    KesBranchIDPtr trunk = KesBranchID::random();
};

QStringList idsOf(const KesServerModelEntries &models)
{
    QStringList ids;
    if (models)
        for (const auto &m : *models) ids.append(m->cosmosID()->stringRepresentation());
    ids.sort();
    return ids;
}

QStringList sorted(std::initializer_list<KesCosmosIDPtr> ids)
{
    QStringList texts;
    for (const auto &id : ids) texts.append(id->stringRepresentation());
    texts.sort();
    return texts;
}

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
    const GetResult empty = get(*server, 0);
    EXPECT_EQ(empty.error, nullptr);
    EXPECT_EQ(empty.time, 0);
    EXPECT_TRUE(empty.versions && empty.versions->empty());
    EXPECT_FALSE(empty.models.has_value());
    EXPECT_EQ(empty.lastFocusedBranchID, nullptr);
    EXPECT_FALSE(server->database()->isOpen());
}

// A disk that fills while a new file is made (here: writes past three pages
// fail, as the process's file size limit makes them): the whole schema goes
// with the failure, so no file holds some tables and no settings row.
TEST_F(LocalServer, AFileWhoseCreationFailsHoldsNoPartOfTheSchema)
{
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 3 * 4096 + 100;
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < small.rlim_cur) GTEST_SKIP() << "the file size limit is lower already";
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto server = KesServer_Local::serverWithURL(url("full.tirra"));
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
    const GetResult read = get(*first, 0, {a, d});
    ASSERT_EQ(read.error, nullptr) << errorText(read.error).toStdString();
    EXPECT_EQ(read.calls, 1);
    EXPECT_EQ(read.time, 1);
    ASSERT_TRUE(read.lastFocusedBranchID);
    EXPECT_TRUE(read.lastFocusedBranchID->isEqual(trunk.get()));
    ASSERT_EQ(read.versions->size(), 2u);
    ASSERT_EQ(read.branches->size(), 1u);
    ASSERT_EQ(read.tags->size(), 1u);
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
    batch.models = {model(root, children, "{\"#c\":\"R\"}"), model(other, {children[7], children[3]}, "{\"#c\":\"O\"}")};
    for (const KesCosmosIDPtr &child : children) batch.models.push_back(model(child, {}, "{\"#c\":\"L\"}"));
    batch.versions = {version(v1, root, nullptr, "Created")};
    auto server = KesServer_Local::serverWithURL(url("links.tirra"));
    ASSERT_EQ(insert(*server, batch, 0), nullptr);

    QStringList expected;
    for (const KesCosmosIDPtr &child : children) expected << root->stringRepresentation() + QLatin1Char('|') + child->stringRepresentation();
    for (const KesCosmosIDPtr &child : {children[7], children[3]})
        expected << other->stringRepresentation() + QLatin1Char('|') + child->stringRepresentation();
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
    firstBatch.versions.pop_back();
    firstBatch.branches = {KesServerBranchEntry::branchEntryWithBranchID(trunk, v1, QStringLiteral("Trunk"), KesBranchKind_Normal, false)};
    ASSERT_EQ(insert(*server, firstBatch, 0), nullptr);
    Batch secondBatch;
    secondBatch.versions = {version(v2, d, v1)};
    secondBatch.branches = {KesServerBranchEntry::branchEntryWithBranchID(trunk, v2, QStringLiteral("Trunk"), KesBranchKind_Normal, false)};
    ASSERT_EQ(insert(*server, secondBatch, 1), nullptr);

    const GetResult later = get(*server, 1, {d}, {a});
    ASSERT_EQ(later.error, nullptr) << errorText(later.error).toStdString();
    EXPECT_EQ(later.time, 2);
    ASSERT_EQ(later.versions->size(), 1u);
    EXPECT_TRUE(later.versions->front()->versionID()->isEqual(v2.get()));
    ASSERT_EQ(later.branches->size(), 1u);
    EXPECT_TRUE(later.branches->front()->versionID()->isEqual(v2.get()));
    EXPECT_TRUE(later.tags->empty());
    // B is reached from the held root A, so only D and E come back.
    EXPECT_EQ(idsOf(later.models), sorted({d, e}));
    EXPECT_EQ(idsOf(get(*server, 0, {d}).models), sorted({d, b1, e}));

    const GetResult kindsLeftOut = get(*server, 0, {}, {}, false);
    EXPECT_EQ(kindsLeftOut.error, nullptr);
    EXPECT_FALSE(kindsLeftOut.versions || kindsLeftOut.models || kindsLeftOut.branches || kindsLeftOut.tags);
    EXPECT_EQ(kindsLeftOut.time, 2);
}

// The objects a read hands out, compared with what one recursive query over
// the same file gives, order included: shared children, a cycle, links to
// objects the file does not hold, a link stored as a blob, held objects that
// cover part of what is wanted.
TEST_F(LocalServer, ObjectsComeInTheOrderAndNumberOfOneRecursiveQuery)
{
    const QString file = path("closure.tirra");
    auto server = KesServer_Local::serverWithURL(url("closure.tirra"));
    std::vector<KesCosmosIDPtr> ids;
    for (int i = 0; i < 12; ++i) ids.push_back(KesCosmosID::random());
    // 0 -> 2 3 4; 1 -> 3 5; 3 -> 6 7; 5 -> 7 8; 6 -> 0 (a cycle); 8 -> 9; 10 -> 11 7.
    Batch batch;
    const std::vector<std::vector<int>> graph = {{2, 3, 4}, {3, 5}, {}, {6, 7}, {}, {7, 8}, {0}, {}, {9}, {}, {11, 7}, {}};
    for (std::size_t i = 0; i < graph.size(); ++i) {
        std::vector<KesCosmosIDPtr> children;
        for (int child : graph[i]) children.push_back(ids[static_cast<std::size_t>(child)]);
        batch.models.push_back(model(ids[i], children, "{\"#c\":\"X\"}"));
    }
    batch.versions = {version(v1, ids[0], nullptr)};
    batch.branches = {KesServerBranchEntry::branchEntryWithBranchID(trunk, v1, QStringLiteral("Trunk"), KesBranchKind_Normal, false)};
    ASSERT_EQ(insert(*server, batch, 0), nullptr);
    // 9 is linked but not stored; 4 links to an unknown object; 2 holds a blob link.
    run(file, "DELETE FROM Model WHERE cosmosID = '" + ids[9]->stringRepresentation().toUtf8() + "';");
    run(file, "INSERT INTO ModelChild VALUES ('" + ids[4]->stringRepresentation().toUtf8() + "', '0123456789abcdef01234567');");
    run(file, "INSERT INTO ModelChild VALUES ('" + ids[2]->stringRepresentation().toUtf8() + "', CAST('" +
                  ids[11]->stringRepresentation().toUtf8() + "' AS BLOB));");

    const auto recursiveQuery = [&](const std::vector<int> &wanted, const std::vector<int> &held) {
        KesSQLDatabase db(file);
        EXPECT_EQ(db.openExisting(), nullptr);
        const auto fill = [&](const char *table, const std::vector<int> &from) {
            for (int i : from)
                EXPECT_EQ(db.runSQL(QStringLiteral("INSERT INTO %1 VALUES ('%2');").arg(QLatin1String(table), ids[static_cast<std::size_t>(i)]->stringRepresentation())),
                          nullptr);
        };
        EXPECT_EQ(db.runSQL(QStringLiteral("CREATE TEMPORARY TABLE IncludeID (cosmosID TEXT); CREATE TEMPORARY TABLE ExcludeID (cosmosID TEXT);")), nullptr);
        fill("IncludeID", wanted);
        fill("ExcludeID", held);
        QStringList out;
        EXPECT_EQ(db.runSelectSQL(QStringLiteral("WITH RECURSIVE "
                                                 "Included(cosmosID) AS (SELECT cosmosID FROM IncludeID UNION "
                                                 "SELECT ModelChild.childCosmosID FROM ModelChild JOIN Included ON ModelChild.cosmosID = Included.cosmosID), "
                                                 "Excluded(cosmosID) AS (SELECT cosmosID FROM ExcludeID UNION "
                                                 "SELECT ModelChild.childCosmosID FROM ModelChild JOIN Excluded ON ModelChild.cosmosID = Excluded.cosmosID) "
                                                 "SELECT DISTINCT Included.cosmosID, Model.json FROM Included JOIN Model ON Model.cosmosID = Included.cosmosID "
                                                 "WHERE Included.cosmosID NOT IN (SELECT cosmosID FROM Excluded)"),
                                  [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
                                      out.append(row.textForColumn(0));
                                      return nullptr;
                                  }),
                  nullptr);
        EXPECT_EQ(db.close(), nullptr);
        return out;
    };
    const struct {
        std::vector<int> wanted, held;
        std::size_t count;
    } cases[] = {
        {{0}, {}, 6},  {{1}, {}, 9},      {{1, 0}, {}, 9}, {{0, 1, 0}, {}, 9}, {{10, 1}, {}, 11},
        {{1}, {3}, 3}, {{0, 10}, {5}, 7}, {{0}, {6}, 0},   {{9}, {}, 0},       {{11, 1}, {0}, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "case with " << c.count << " objects");
        std::vector<KesCosmosIDPtr> wanted, held;
        for (int i : c.wanted) wanted.push_back(ids[static_cast<std::size_t>(i)]);
        for (int i : c.held) held.push_back(ids[static_cast<std::size_t>(i)]);
        const GetResult objects = get(*server, 0, wanted, held, false);
        ASSERT_EQ(objects.error, nullptr) << errorText(objects.error).toStdString();
        QStringList order;
        if (c.count) {
            ASSERT_TRUE(objects.models);
            for (const auto &m : *objects.models) order.append(m->cosmosID()->stringRepresentation());
        }
        EXPECT_EQ(order, recursiveQuery(c.wanted, c.held));
        EXPECT_EQ(static_cast<std::size_t>(order.size()), c.count);
        // A read that holds nothing reads the file whole; holding an object
        // the file lacks changes no answer but takes the object-by-object road.
        held.push_back(KesCosmosID::random());
        const GetResult stepwise = get(*server, 0, wanted, held, false);
        ASSERT_EQ(stepwise.error, nullptr) << errorText(stepwise.error).toStdString();
        ASSERT_EQ(stepwise.models.has_value(), objects.models.has_value());
        if (!objects.models) continue;
        ASSERT_EQ(stepwise.models->size(), objects.models->size());
        for (std::size_t i = 0; i < objects.models->size(); ++i) {
            EXPECT_TRUE((*stepwise.models)[i]->cosmosID()->isEqual((*objects.models)[i]->cosmosID().get()));
            EXPECT_EQ((*stepwise.models)[i]->json(), (*objects.models)[i]->json());
        }
    }
}

// Files whose tables are not as this system makes them (an object table
// without its key that holds one object twice, each row its own text, and
// links stored twice; tables replaced by views, one of them ordered) are
// refused before either road reads an object, with one reason.
TEST_F(LocalServer, ReshapedTablesAreRefusedByTheWholeFileAndTheStepwiseRead)
{
    const struct {
        const char *name, *reshape;
    } cases[] = {
        {"unkeyed.tirra", "CREATE TABLE M2 (cosmosID, json); INSERT INTO M2 SELECT * FROM Model; INSERT INTO M2 SELECT cosmosID, '{\"#c\":\"Again\"}' "
                          "FROM Model WHERE json = '{\"#c\":\"B\"}'; INSERT INTO M2 SELECT * FROM Model WHERE json = '{\"#c\":\"A\"}'; "
                          "DROP TABLE Model; ALTER TABLE M2 RENAME TO Model; CREATE TABLE L2 (cosmosID, childCosmosID); "
                          "INSERT INTO L2 SELECT * FROM ModelChild; INSERT INTO L2 SELECT * FROM ModelChild; DROP TABLE ModelChild; "
                          "ALTER TABLE L2 RENAME TO ModelChild;"},
        {"views.tirra", "ALTER TABLE Model RENAME TO M2; ALTER TABLE ModelChild RENAME TO L2; "
                        "CREATE VIEW Model AS SELECT cosmosID, json FROM M2 UNION ALL SELECT cosmosID, json || ' ' FROM M2 ORDER BY json DESC; "
                        "CREATE VIEW ModelChild AS SELECT cosmosID, childCosmosID FROM L2 ORDER BY childCosmosID DESC;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto server = KesServer_Local::serverWithURL(url(c.name));
        const KesCosmosIDPtr root = KesCosmosID::random(), a = KesCosmosID::random(), b = KesCosmosID::random(), d = KesCosmosID::random();
        Batch batch;
        batch.models = {model(root, {a, b}, "{\"#c\":\"R\"}"), model(a, {d}, "{\"#c\":\"A\"}"), model(b, {d}, "{\"#c\":\"B\"}"),
                        model(d, {}, "{\"#c\":\"D\"}")};
        batch.versions = {version(v1, root, nullptr)};
        batch.branches = {KesServerBranchEntry::branchEntryWithBranchID(trunk, v1, QStringLiteral("Trunk"), KesBranchKind_Normal, false)};
        ASSERT_EQ(insert(*server, batch, 0), nullptr);
        run(path(c.name), c.reshape);

        const GetResult whole = get(*server, 0, {root}, {}, false);
        const GetResult stepwise = get(*server, 0, {root}, {KesCosmosID::random()}, false);
        ASSERT_NE(whole.error, nullptr);
        ASSERT_NE(stepwise.error, nullptr);
        EXPECT_TRUE(whole.error->info().startsWith(QStringLiteral("The document file is damaged: "))) << whole.error->info().toStdString();
        EXPECT_EQ(whole.error->info(), stepwise.error->info());
        EXPECT_FALSE(whole.models || stepwise.models);
    }
}

// The whole-file read puts each parent's children in the order of the link
// index whatever order the links were stored in, as the object-by-object road
// (one indexed statement per parent) does on the same file: a parent of 240
// children stored shuffled, among them identifiers that share their first
// twelve letters or all but the last, children with children of their own,
// and links of one parent stored apart from the others.
TEST_F(LocalServer, TheWholeFileReadOrdersChildrenAsTheLinkIndex)
{
    const QString file = path("order.tirra");
    auto server = KesServer_Local::serverWithURL(url("order.tirra"));
    std::mt19937 random(11);
    const auto idOf = [&](const std::array<std::uint8_t, 16> &bytes) { return KesCosmosID::cosmosIDFromBytes(bytes.data(), bytes.size()); };
    const auto randomBytes = [&] {
        std::array<std::uint8_t, 16> bytes;
        for (auto &b : bytes) b = static_cast<std::uint8_t>(random());
        return bytes;
    };
    std::vector<KesCosmosIDPtr> children;
    const std::array<std::uint8_t, 16> shared = randomBytes();
    for (int i = 0; i < 240; ++i) {
        std::array<std::uint8_t, 16> bytes = randomBytes();
        if (i % 3 == 0) std::copy(shared.begin(), shared.begin() + 9, bytes.begin());
        if (i % 12 == 0) {
            std::copy(shared.begin(), shared.end() - 1, bytes.begin());
            bytes.back() = static_cast<std::uint8_t>(i);
        }
        children.push_back(idOf(bytes));
    }
    std::shuffle(children.begin(), children.end(), random);
    const KesCosmosIDPtr root = KesCosmosID::random(), apart = KesCosmosID::random();
    Batch batch;
    batch.models.push_back(model(root, children, "{\"#c\":\"R\"}"));
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Every tenth child names five others, so that the walk meets them again.
        std::vector<KesCosmosIDPtr> grandchildren;
        if (i % 10 == 0)
            for (std::size_t k = 1; k <= 5; ++k) grandchildren.push_back(children[(i + 37 * k) % children.size()]);
        batch.models.push_back(model(children[i], grandchildren, "{\"#c\":\"C\"}"));
    }
    batch.models.push_back(model(apart, {}, "{\"#c\":\"X\"}"));
    std::shuffle(batch.models.begin() + 1, batch.models.end(), random);
    ASSERT_EQ(insert(*server, batch, 0), nullptr);
    run(file, "INSERT INTO ModelChild VALUES ('" + root->stringRepresentation().toUtf8() + "', '" + apart->stringRepresentation().toUtf8() + "');");

    const GetResult whole = get(*server, 0, {root}, {}, false);
    const GetResult stepwise = get(*server, 0, {root}, {KesCosmosID::random()}, false);
    ASSERT_EQ(whole.error, nullptr) << errorText(whole.error).toStdString();
    ASSERT_EQ(stepwise.error, nullptr) << errorText(stepwise.error).toStdString();
    ASSERT_TRUE(whole.models && stepwise.models);
    QStringList wholeOrder, stepwiseOrder;
    for (const auto &m : *whole.models) wholeOrder.append(m->cosmosID()->stringRepresentation());
    for (const auto &m : *stepwise.models) stepwiseOrder.append(m->cosmosID()->stringRepresentation());
    EXPECT_EQ(wholeOrder, stepwiseOrder);
    ASSERT_EQ(wholeOrder.size(), 242);
    // The root's children come next, by their texts' bytes.
    const QStringList firstLevel = wholeOrder.mid(1);
    EXPECT_TRUE(std::is_sorted(firstLevel.begin(), firstLevel.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); }));
}

// A long history as a document saves it: each version's root reaches its
// scenes' root layers, and each new root layer names the children of the one
// before but one, whose replacement sorts anywhere among them; children share
// objects of their own. The whole-file read must hand out what the stepwise road
// does, in its order, for the wanted roots in any order, with roots asked for
// twice, a root without links, one the file does not hold, and an object no
// root reaches.
TEST_F(LocalServer, AHistoryOfSharedChildrenReadsWholeAsStepwise)
{
    auto server = KesServer_Local::serverWithURL(url("history.tirra"));
    std::mt19937 random(23);
    Batch batch;
    const auto add = [&](std::vector<KesCosmosIDPtr> children, const QByteArray &json) {
        const KesCosmosIDPtr id = KesCosmosID::random();
        batch.models.push_back(KesServerModelEntry::modelEntryWithCosmosID(id, std::move(children), json));
        return id;
    };
    const KesCosmosIDPtr sharedFill = add({}, "{\"#c\":\"Fill\"}");
    std::vector<std::vector<KesCosmosIDPtr>> layers(3);
    for (auto &scene : layers)
        for (int i = 0; i < 40; ++i)
            scene.push_back(add(i % 4 ? std::vector<KesCosmosIDPtr>{} : std::vector<KesCosmosIDPtr>{sharedFill}, "{\"#c\":\"L\"}"));
    std::vector<KesCosmosIDPtr> scenes, roots;
    for (auto &scene : layers) scenes.push_back(add({add(scene, "{\"#c\":\"Root\"}")}, "{\"#c\":\"Scene\"}"));
    for (int v = 0; v < 30; ++v) {
        if (v > 0) {
            const std::size_t s = random() % layers.size();
            const QByteArray json = "{\"#c\":\"L\",\"v\":" + QByteArray::number(v) + "}";
            layers[s][random() % layers[s].size()] = add({add({}, "{\"#c\":\"Style\"}"), sharedFill}, json);
            scenes[s] = add({add(layers[s], "{\"#c\":\"Root\"}")}, "{\"#c\":\"Scene\"}");
        }
        roots.push_back(add(scenes, "{\"#c\":\"Model\"}"));
    }
    const KesCosmosIDPtr leaf = add({}, "{\"#c\":\"Leaf\"}");
    add({leaf}, "{\"#c\":\"Orphan\"}");
    std::shuffle(batch.models.begin(), batch.models.end(), random);
    batch.versions = {version(v1, roots.front(), nullptr)};
    batch.branches = {KesServerBranchEntry::branchEntryWithBranchID(trunk, v1, QStringLiteral("Trunk"), KesBranchKind_Normal, false)};
    ASSERT_EQ(insert(*server, batch, 0), nullptr);

    std::vector<KesCosmosIDPtr> reversed(roots.rbegin(), roots.rend()), twice = roots, withOthers = {leaf, roots[7], KesCosmosID::random()};
    twice.insert(twice.end(), roots.begin(), roots.begin() + 10);
    withOthers.insert(withOthers.end(), roots.begin() + 3, roots.end());
    withOthers.push_back(leaf);
    const struct {
        const char *name;
        std::vector<KesCosmosIDPtr> wanted;
    } cases[] = {{"in version order", roots}, {"newest first", reversed}, {"some twice", twice}, {"with a leaf and an unknown root", withOthers}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const GetResult whole = get(*server, 0, c.wanted, {}, false);
        const GetResult stepwise = get(*server, 0, c.wanted, {KesCosmosID::random()}, false);
        ASSERT_EQ(whole.error, nullptr) << errorText(whole.error).toStdString();
        ASSERT_EQ(stepwise.error, nullptr) << errorText(stepwise.error).toStdString();
        ASSERT_TRUE(whole.models && stepwise.models);
        ASSERT_EQ(whole.models->size(), stepwise.models->size());
        EXPECT_GT(whole.models->size(), 150u);
        for (std::size_t i = 0; i < whole.models->size(); ++i) {
            EXPECT_TRUE((*whole.models)[i]->cosmosID()->isEqual((*stepwise.models)[i]->cosmosID().get())) << "at " << i;
            EXPECT_EQ((*whole.models)[i]->json(), (*stepwise.models)[i]->json()) << "at " << i;
        }
    }
}

// The whole-file read seeks each row's object first where the rows before
// it suggest (after a parent its children, the last first, as a document
// saves them; the object after the last one met) and only then in its
// index. Whatever order the rows lie in, it must answer as the
// object-by-object road does: the tables stored in the walk's own order, in
// its reverse and shuffled, with objects whose identifiers differ from a
// neighbour's in the last byte only, an object the table of texts lacks, a
// link to a text that names no identifier, an object two parents share and
// a parent whose links lie apart.
TEST_F(LocalServer, TheWholeFileReadAnswersAsStepwiseWhateverTheRowOrder)
{
    std::mt19937 random(31);
    const auto randomBytes = [&] {
        std::array<std::uint8_t, 16> bytes;
        for (auto &byte : bytes) byte = static_cast<std::uint8_t>(random());
        return bytes;
    };
    struct Object {
        KesCosmosIDPtr cosmosID;
        QByteArray id, json;
        std::vector<std::size_t> children;
    };
    std::vector<Object> objects;
    const auto add = [&](const std::array<std::uint8_t, 16> &bytes) {
        const KesCosmosIDPtr id = KesCosmosID::cosmosIDFromBytes(bytes.data(), bytes.size());
        objects.push_back({id, id->stringRepresentation().toUtf8(), "{\"#c\":\"O\",\"n\":" + QByteArray::number(objects.size()) + "}", {}});
        return objects.size() - 1;
    };
    const std::size_t root = add(randomBytes());
    for (int i = 0; i < 6; ++i) {
        const std::size_t child = add(randomBytes());
        objects[root].children.push_back(child);
        std::array<std::uint8_t, 16> bytes = randomBytes();
        for (int k = 0; k < 4; ++k) {
            // Neighbours that differ in their last byte.
            bytes.back() = static_cast<std::uint8_t>(bytes.back() + 1);
            const std::size_t grandchild = add(bytes);
            objects[child].children.push_back(grandchild);
            if (k == 1)
                for (int n = 0; n < 3; ++n) {
                    const std::size_t next = add(randomBytes());
                    objects[grandchild].children.push_back(next);
                }
        }
    }
    objects[5].children.push_back(objects[root].children.back()); // shared
    const std::size_t missing = objects[objects[root].children[2]].children[1];

    // The walk's order: a parent, then its children from the last.
    std::vector<std::size_t> walk, stack = {root};
    std::vector<bool> met(objects.size(), false);
    while (!stack.empty()) {
        const std::size_t next = stack.back();
        stack.pop_back();
        if (met[next]) continue;
        met[next] = true;
        walk.push_back(next);
        for (const std::size_t child : objects[next].children) stack.push_back(child);
    }
    ASSERT_EQ(walk.size(), objects.size());
    std::vector<std::size_t> reversed(walk.rbegin(), walk.rend()), shuffled = walk;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const struct {
        const char *name;
        const std::vector<std::size_t> &rows;
        bool shuffleLinks;
    } cases[] = {{"walk.tirra", walk, false}, {"reversed.tirra", reversed, false}, {"shuffled.tirra", shuffled, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto server = KesServer_Local::serverWithURL(url(c.name));
        Batch batch;
        batch.versions = {version(v1, objects[root].cosmosID, nullptr)};
        batch.branches = {KesServerBranchEntry::branchEntryWithBranchID(trunk, v1, QStringLiteral("Trunk"), KesBranchKind_Normal, false)};
        batch.models = {model(objects[root].cosmosID, {}, objects[root].json)};
        ASSERT_EQ(insert(*server, batch, 0), nullptr);
        QByteArray sql = "BEGIN; DELETE FROM Model; DELETE FROM ModelChild;";
        std::vector<QByteArray> links;
        for (const std::size_t row : c.rows) {
            if (row != missing) sql += "INSERT INTO Model VALUES ('" + objects[row].id + "', '" + objects[row].json + "');";
            for (const std::size_t child : objects[row].children)
                links.push_back("INSERT INTO ModelChild VALUES ('" + objects[row].id + "', '" + objects[child].id + "');");
            if (row == objects[root].children[3]) links.push_back("INSERT INTO ModelChild VALUES ('" + objects[row].id + "', 'x');");
        }
        if (c.shuffleLinks) std::shuffle(links.begin(), links.end(), random);
        // The root's first link, stored again after all the others.
        links.push_back("DELETE FROM ModelChild WHERE cosmosID = '" + objects[root].id + "' AND childCosmosID = '" +
                        objects[objects[root].children[0]].id + "';");
        links.push_back("INSERT INTO ModelChild VALUES ('" + objects[root].id + "', '" + objects[objects[root].children[0]].id + "');");
        for (const QByteArray &link : links) sql += link;
        sql += "COMMIT;";
        run(path(c.name), sql.constData());

        const std::vector<KesCosmosIDPtr> wanted = {objects[root].cosmosID};
        EXPECT_EQ(static_cast<std::size_t>(wholeReadRowsMatchingStepwise(*server, wanted).size()), objects.size() - 1);
    }
}

// The peak of the process's resident memory since the last reset, in bytes
// (nothing when the system keeps none), and the reset, which answers the
// peak it starts from: the memory resident then.
std::optional<std::int64_t> peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return std::nullopt;
}
std::optional<std::int64_t> resetPeakResidentBytes()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) return std::nullopt;
    clear.close();
    return peakResidentBytes();
}

// An object linked to itself among 16,384 children, whose row is stored
// 8,192 times, would make the whole-file read expect the same children again
// at every one of those rows. A Model table that can hold a row twice has lost
// its primary key, so the file is refused before anything is read: the
// refusal comes with its reason and costs none of the read's memory (guesses
// of where rows lie are bounded besides, at 2^18 places).
TEST_F(LocalServer, AnObjectLinkedToItselfAndStoredOverAndOverIsRefusedWithinTheReadsMemory)
{
    auto server = KesServer_Local::serverWithURL(url("looped.tirra"));
    Batch batch;
    batch.models = {model(a, {}, "{\"#c\":\"Loop\"}")};
    batch.versions = {version(v1, a, nullptr)};
    batch.branches = {KesServerBranchEntry::branchEntryWithBranchID(trunk, v1, QStringLiteral("Trunk"), KesBranchKind_Normal, false)};
    ASSERT_EQ(insert(*server, batch, 0), nullptr);
    const QByteArray id = a->stringRepresentation().toUtf8();
    for (const char *keyed : {"", "CREATE INDEX M2Index ON Model (cosmosID); "}) {
        SCOPED_TRACE(keyed);
        const char *name = *keyed ? "looped-indexed.tirra" : "looped-plain.tirra";
        ASSERT_TRUE(QFile::copy(path("looped.tirra"), path(name)));
        run(path(name),
            ("BEGIN; CREATE TABLE M2 (cosmosID CHAR(24) NOT NULL, json TEXT NOT NULL); "
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 8192) INSERT INTO M2 SELECT cosmosID, json FROM Model, n; "
             "DROP TABLE Model; ALTER TABLE M2 RENAME TO Model; " +
             QByteArray(keyed) +
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 16384) "
             "INSERT INTO ModelChild SELECT '" + id + "', printf('child %05d', i) FROM n; "
             "INSERT INTO ModelChild VALUES ('" + id + "', '" + id + "'); COMMIT;")
                .constData());
        auto looped = KesServer_Local::serverWithExistingURL(url(name));
        const std::optional<std::int64_t> before = resetPeakResidentBytes();
        const GetResult whole = get(*looped, 0, {a}, {}, false);
        const std::optional<std::int64_t> peak = peakResidentBytes();
        ASSERT_NE(whole.error, nullptr);
        EXPECT_TRUE(errorText(whole.error).contains(QStringLiteral("The document file is damaged"))) << errorText(whole.error).toStdString();
        EXPECT_FALSE(whole.models);
        if (before && peak) EXPECT_LT(*peak - *before, std::int64_t(256) << 20);
        else ADD_FAILURE() << "no peak of resident memory to read";
    }
}

// The whole-file read makes its entries, their identifiers and their texts
// in shared blocks; each must still stand on its own as the stepwise road's
// do: the same identifier and text, an object that answers for itself, the
// room after the text that the decoder reads in place, and an entry or an
// identifier kept after the rest are freed still whole. Enough objects and
// text for several blocks of each.
TEST_F(LocalServer, TheWholeFileReadsEntriesStandOnTheirOwn)
{
    auto server = KesServer_Local::serverWithURL(url("entries.tirra"));
    Batch batch;
    std::vector<KesCosmosIDPtr> children;
    for (int i = 0; i < 1500; ++i) {
        children.push_back(KesCosmosID::random());
        const QByteArray json = "{\"#c\":\"L\",\"n\":\"" + QByteArray(40 + (i * 53) % 700, static_cast<char>('a' + i % 26)) + "\"}";
        batch.models.push_back(KesServerModelEntry::modelEntryWithCosmosID(children.back(), {}, json));
    }
    batch.models.push_back(KesServerModelEntry::modelEntryWithCosmosID(a, children, "{\"#c\":\"Root\"}"));
    batch.versions = {version(v1, a, nullptr)};
    batch.branches = {KesServerBranchEntry::branchEntryWithBranchID(trunk, v1, QStringLiteral("Trunk"), KesBranchKind_Normal, false)};
    ASSERT_EQ(insert(*server, batch, 0), nullptr);

    GetResult whole = get(*server, 0, {a}, {}, false);
    const GetResult stepwise = get(*server, 0, {a}, {KesCosmosID::random()}, false);
    ASSERT_EQ(whole.error, nullptr) << errorText(whole.error).toStdString();
    ASSERT_EQ(stepwise.error, nullptr) << errorText(stepwise.error).toStdString();
    ASSERT_TRUE(whole.models && stepwise.models);
    ASSERT_EQ(whole.models->size(), 1501u);
    ASSERT_EQ(stepwise.models->size(), whole.models->size());
    for (std::size_t i = 0; i < whole.models->size(); ++i) {
        SCOPED_TRACE(i);
        const KesServerModelEntryPtr &entry = (*whole.models)[i];
        EXPECT_TRUE(entry->cosmosID()->isEqual((*stepwise.models)[i]->cosmosID().get()));
        EXPECT_EQ(entry->json(), (*stepwise.models)[i]->json());
        EXPECT_EQ(entry->self().get(), entry.get());
        EXPECT_EQ(entry->cosmosID()->self().get(), entry->cosmosID().get());
        QByteArray json = entry->json();
        EXPECT_EQ(json.constData()[json.size()], '\0');
        EXPECT_GE(json.data_ptr().freeSpaceAtEnd(), 64);
    }
    const KesServerModelEntryPtr keptEntry = (*whole.models)[700];
    const KesCosmosIDPtr keptID = (*whole.models)[1200]->cosmosID();
    const QByteArray entryText = (*stepwise.models)[700]->json();
    const QString idText = (*stepwise.models)[1200]->cosmosID()->stringRepresentation();
    whole.models.reset();
    EXPECT_EQ(keptEntry->json(), entryText);
    EXPECT_EQ(keptEntry->cosmosID()->stringRepresentation(), (*stepwise.models)[700]->cosmosID()->stringRepresentation());
    EXPECT_EQ(keptID->stringRepresentation(), idText);
}

// A save as's copy of stored rows writes, inside the insert's transaction,
// what the taken objects reach in the file saved from: both tables whole when
// that is every object, else the reached objects and their links. A file
// saved from that lost a row since it was read, or a new file that gained an
// object, fails the insert and leaves the new file without objects; a new
// file that holds objects is never offered a copy.
TEST_F(LocalServer, ACopyOfStoredRowsWritesWhatTheTakenObjectsReachOrFailsWhole)
{
    ASSERT_EQ(insert(*KesServer_Local::serverWithURL(url("source.tirra")), history(), 0), nullptr);
    const auto run = [&](const char *file, const QString &sql) {
        KesSQLDatabase db(path(file));
        ASSERT_EQ(db.openExisting(), nullptr);
        ASSERT_EQ(db.runSQL(sql), nullptr) << sql.toStdString();
        ASSERT_EQ(db.close(), nullptr);
    };
    const auto rows = [&](const char *file, const char *sql) {
        KesSQLDatabase db(path(file));
        EXPECT_EQ(db.openExisting(), nullptr);
        QStringList out;
        EXPECT_EQ(db.runSelectSQL(QString::fromLatin1(sql),
                                  [&](KesSQLDatabaseOutputStatement &row) -> KesSQLDatabaseErrorPtr {
                                      out << row.textForColumn(0);
                                      return nullptr;
                                  }),
                  nullptr);
        EXPECT_EQ(db.close(), nullptr);
        return out;
    };
    const QString cText = c->stringRepresentation(), eText = e->stringRepresentation();
    struct Case {
        const char *name;
        std::vector<KesCosmosIDPtr> taken;
        QString sourceSQL, targetSQL; // run after the take
        bool fails;
        QStringList objects, links;
    };
    const auto link = [](const KesCosmosIDPtr &from, const KesCosmosIDPtr &to) { return from->stringRepresentation() + QLatin1Char('|') + to->stringRepresentation(); };
    QStringList allLinks = {link(a, b1), link(a, c), link(d, b1), link(d, e)}, dLinks = {link(d, b1), link(d, e)};
    allLinks.sort();
    dLinks.sort();
    const Case cases[] = {
        {"every object reached", {a, d}, {}, {}, false, sorted({a, b1, c, d, e}), allLinks},
        {"one version's objects", {d}, {}, {}, false, sorted({d, b1, e}), dLinks},
        {"an object gone from the file saved from", {a, d}, QStringLiteral("DELETE FROM Model WHERE cosmosID = '%1';").arg(cText), {}, true, {}, {}},
        {"a link gone from the file saved from", {d}, QStringLiteral("DELETE FROM ModelChild WHERE childCosmosID = '%1';").arg(eText), {}, true, {}, {}},
        {"the new file gained an object", {d}, {}, QStringLiteral("INSERT INTO Model (cosmosID, json) VALUES ('%1', '{}');").arg(cText), true, {cText}, {}},
    };
    int index = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QByteArray sourceName = QStringLiteral("source%1.tirra").arg(index).toUtf8(), targetName = QStringLiteral("target%1.tirra").arg(index).toUtf8();
        ++index;
        ASSERT_TRUE(QFile::copy(path("source.tirra"), path(sourceName.constData())));
        const auto source = KesServer_Local::serverWithExistingURL(url(sourceName.constData()));
        const auto target = KesServer_Local::serverWithURL(url(targetName.constData()));
        target->copyStoredObjectsFrom(*source);
        const auto stored = target->takeStoredObjectsToCopy();
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(target->takeStoredObjectsToCopy(), nullptr); // taken once
        for (const KesCosmosIDPtr &id : k.taken) EXPECT_TRUE(stored->takeIfStored(id->id()));
        EXPECT_FALSE(stored->takeIfStored(KesCosmosID::random()->id()));
        if (!k.sourceSQL.isEmpty()) run(sourceName.constData(), k.sourceSQL);
        if (!k.targetSQL.isEmpty()) run(targetName.constData(), k.targetSQL);
        target->copyInNextInsert(stored);
        EXPECT_EQ(insert(*target, {}, 0) != nullptr, k.fails);
        EXPECT_EQ(rows(targetName.constData(), "SELECT cosmosID FROM Model ORDER BY cosmosID"), k.objects);
        EXPECT_EQ(rows(targetName.constData(), "SELECT cosmosID || '|' || childCosmosID FROM ModelChild ORDER BY 1"), k.links);
        // The copy went with the insert.
        EXPECT_EQ(insert(*target, {}, k.fails ? 0 : 1), nullptr);
    }
    // A new file that holds an object is offered nothing to copy.
    const auto target = KesServer_Local::serverWithURL(url("holding.tirra"));
    run("holding.tirra", QStringLiteral("INSERT INTO Model (cosmosID, json) VALUES ('%1', '{}');").arg(cText));
    target->copyStoredObjectsFrom(*KesServer_Local::serverWithExistingURL(url("source.tirra")));
    EXPECT_EQ(target->takeStoredObjectsToCopy(), nullptr);
}

TEST_F(LocalServer, TheTimeRule)
{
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
    EXPECT_EQ(insert(*server, Batch{}, 0), nullptr);
    EXPECT_FALSE(QFileInfo::exists(path("absent.tirra")));
}

TEST_F(LocalServer, AnotherTextForAStoredObjectFailsTheWholeInsert)
{
    auto server = KesServer_Local::serverWithURL(url("texts.tirra"));
    ASSERT_EQ(insert(*server, history(), 0), nullptr);
    // The same text again replaces the row by itself.
    Batch same;
    same.models = {model(a, {b1, c}, "{\"#c\":\"A\"}")};
    ASSERT_EQ(insert(*server, same, 1), nullptr);

    const QString before = dump(path("texts.tirra"));
    const auto v3 = KesVersionID::random();
    const auto f = KesCosmosID::random();
    Batch changed;
    changed.versions = {version(v3, f, v2)};
    changed.models = {model(f, {a}, "{\"#c\":\"F\"}"), model(a, {}, "{\"#c\":\"A2\"}")};
    changed.focused = trunk;
    const KesServerErrorPtr error = insert(*server, changed, 2);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), KesServerErrorKind_Database);
    EXPECT_EQ(error->info(), QStringLiteral("Attempt to insert cosmos object whose cosmosID (%1) is already in database, but whose JSON is different "
                                            "from the one in the database. JSON:\n{\"#c\":\"A2\"} \n\nJSON in database: {\"#c\":\"A\"}")
                                 .arg(a->stringRepresentation()));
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
        std::int64_t format = -1;
        ASSERT_EQ(server->getDocumentFormat(&format), nullptr);
        EXPECT_EQ(format, 0);
        const GetResult before = get(*server, 0);
        ASSERT_EQ(before.error, nullptr) << errorText(before.error).toStdString();
        EXPECT_EQ(before.lastFocusedBranchID, nullptr);

        // A failing first insert undoes its migration too.
        Batch broken = history();
        broken.models.push_back(model(a, {}, "{\"#c\":\"other\"}"));
        ASSERT_NE(insert(*server, broken, 0), nullptr);
        EXPECT_EQ(userVersion(file), version);
        EXPECT_EQ(server->getDocumentFormat(&format), nullptr);
        EXPECT_EQ(format, 0);

        ASSERT_EQ(insert(*server, history(), 0), nullptr);
        EXPECT_EQ(userVersion(file), 9);
        EXPECT_EQ(server->getDocumentFormat(&format), nullptr);
        EXPECT_EQ(format, 42);
        const GetResult after = get(*server, 0);
        ASSERT_TRUE(after.lastFocusedBranchID);
        EXPECT_TRUE(after.lastFocusedBranchID->isEqual(trunk.get()));
    }
}

TEST_F(LocalServer, AFileFromAFutureVersionIsNeitherReadNorWritten)
{
    auto server = KesServer_Local::serverWithURL(url("future.tirra"));
    ASSERT_EQ(insert(*server, history(), 0), nullptr);
    run(path("future.tirra"), "PRAGMA user_version = 10;");
    const QString before = dump(path("future.tirra"));
    std::int64_t format = 0;
    const KesServerErrorPtr error = server->getDocumentFormat(&format);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), KesServerErrorKind_DatabaseFromFuture);
    EXPECT_EQ(error->info(), QStringLiteral("Database format is from future version of Tirra, cannot read it"));
    EXPECT_EQ(format, KesDocumentFormat_Invalid);
    // Writing would relabel the newer schema as 9.
    Batch focusOnly;
    focusOnly.focused = trunk;
    EXPECT_EQ(errorText(insert(*server, focusOnly, 1)),
              QStringLiteral("[KesServerError 'database from future' Database format is from future version of Tirra, cannot read it]"));
    EXPECT_EQ(get(*server, 0).error->kind(), KesServerErrorKind_DatabaseFromFuture);
    EXPECT_EQ(dump(path("future.tirra")), before);
    EXPECT_EQ(userVersion(path("future.tirra")), 10);
}

TEST_F(LocalServer, ADamagedFileIsRefusedWholeByTheRead)
{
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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray name = "damaged" + QByteArray::number(index++) + ".tirra";
        auto server = KesServer_Local::serverWithURL(url(name.constData()));
        ASSERT_EQ(insert(*server, history(), 0), nullptr);
        run(path(name.constData()), c.damage);
        const GetResult read = get(*server, 0, {a});
        ASSERT_NE(read.error, nullptr);
        EXPECT_EQ(read.error->kind(), KesServerErrorKind_Database);
        EXPECT_TRUE(read.error->info().startsWith(QStringLiteral("The document file is damaged: "))) << read.error->info().toStdString();
        EXPECT_TRUE(read.error->info().contains(QString::fromUtf8(c.message))) << read.error->info().toStdString();
        EXPECT_FALSE(read.versions || read.models || read.branches || read.tags || read.lastFocusedBranchID);
        EXPECT_EQ(read.time, 0);
        EXPECT_FALSE(server->database()->isOpen());
        // The same refusal when the objects are read one by one.
        const GetResult stepwise = get(*server, 0, {a}, {KesCosmosID::random()});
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
        const GetResult read = get(*server, 0);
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
    const KesServerErrorPtr again = server->backupToURL(url("b.tirra"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->kind(), KesServerErrorKind_DatabaseBackup);
    EXPECT_TRUE(again->info().startsWith(QStringLiteral("Could not backup SQL database: ")));
    server->changeURL(url("b.tirra"));
    EXPECT_EQ(get(*server, 0).time, 1);
    EXPECT_EQ(dump(path("b.tirra")), dump(path("a.tirra")));
    EXPECT_EQ(server->lastServerTimeReceived, 0);
    EXPECT_EQ(server->lastRepositoryTimeSent, 0);
    EXPECT_TRUE(server->currentRepositoryTimesReceived.isEmpty());
    EXPECT_EQ(server->currentlyReceivedVersionIDs->count(), 0u);
    EXPECT_FALSE(server->isSyncing);
}

} // namespace
