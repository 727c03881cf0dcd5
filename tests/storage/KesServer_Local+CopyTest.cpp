/*
 * Drives the copying of stored rows from one file to a new one. The target is pointed at a source,
 * hands out the stored objects once, has the wanted identifiers taken from them, gets them back,
 * and writes their rows in its next insert. The steps must run in that order. Between the taking
 * and the insert a case may change either file through a separate connection, and the tables are
 * then read back the same way.
 */
#include "KesServer_LocalFixture.h"
#include "KesTestSupport.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>

// Save as copying another file's stored rows.

namespace {

using namespace local_server_test;

TEST_F(LocalServer, ACopyOfStoredRowsWritesWhatTheTakenObjectsReachOrFailsWhole)
{
    ASSERT_EQ(insert(*KesServer_Local::serverWithURL(url("source.tirra")), history(), 0), nullptr);
    // An ASSERT in here leaves only the lambda, not the test; the failure is still recorded.
    const auto run = [&](const char *file, const QString &sql) {
        KesSQLDatabase db(path(file));
        ASSERT_EQ(db.openExisting(), nullptr);
        ASSERT_EQ(db.runSQL(sql), nullptr) << sql.toStdString();
        ASSERT_EQ(db.close(), nullptr);
    };
    // This lambda returns a value, which ASSERT macros do not allow, so it uses EXPECT.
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
    // The same form as the ModelChild query below builds, parent, bar, child, so the lists compare
    // as text.
    const auto link = [](const KesCosmosIDPtr &from, const KesCosmosIDPtr &to) { return from->stringRepresentation() + QLatin1Char('|') + to->stringRepresentation(); };
    QStringList allLinks = {link(a, b1), link(a, c), link(d, b1), link(d, e)}, dLinks = {link(d, b1), link(d, e)};
    // The queries return sorted rows, and the identifiers' order is not known here, so the
    // expected lists are sorted too.
    allLinks.sort();
    dLinks.sort();
    // Taking d alone must bring d, b1 and e with the links d to b1 and d to e, but neither a nor
    // c. In the last case the c put in by hand is all that remains after the failure.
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
        // Each case works on its own copy, because some delete rows from the source.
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
        // The batch is empty, so any rows found afterwards come from the copy alone.
        EXPECT_EQ(insert(*target, {}, 0) != nullptr, k.fails);
        // Read after failures too: an empty list shows that no part of the copy stayed behind.
        EXPECT_EQ(rows(targetName.constData(), "SELECT cosmosID FROM Model ORDER BY cosmosID"), k.objects);
        EXPECT_EQ(rows(targetName.constData(), "SELECT cosmosID || '|' || childCosmosID FROM ModelChild ORDER BY 1"), k.links);
        // The copy went with the insert.
        EXPECT_EQ(insert(*target, {}, k.fails ? 0 : 1), nullptr);
    }
    // A new file that holds an object is offered nothing to copy.
    const auto target = KesServer_Local::serverWithURL(url("holding.tirra"));
    // This opens an existing file, so the server above must have made it and its tables first.
    run("holding.tirra", QStringLiteral("INSERT INTO Model (cosmosID, json) VALUES ('%1', '{}');").arg(cText));
    target->copyStoredObjectsFrom(*KesServer_Local::serverWithExistingURL(url("source.tirra")));
    EXPECT_EQ(target->takeStoredObjectsToCopy(), nullptr);
}

} // namespace
