/*
 * Lets a test use the file store as if its calls returned values: the store answers through
 * callbacks, and the helpers copy what arrives into locals and hand them back, which works because
 * the answer comes before the call returns. A test builds a batch from the fixture's identifiers,
 * inserts it at the file's current time and reads it back. The raw SQL helpers open a second
 * connection to the same path, so they show what the file holds and not what a server object
 * remembers.
 */
#pragma once
// The local file store's test fixture: a file in a temporary folder, the
// read and insert calls answered in place, a small history of five objects
// over two versions, and the file's rows as text.

#include "storage/KesServer_Local.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace local_server_test {

// The starting values mark a callback that did not come: time stays -1, unlike the 0 of a new or
// damaged file, and calls stays 0. An absent list differs from an empty one: the kind was not
// asked for, or the read failed.
struct LocalServerRead {
    KesServerVersionEntries versions;
    KesServerModelEntries models;
    KesServerBranchEntries branches;
    KesServerTagEntries tags;
    KesBranchIDPtr lastFocusedBranchID;
    std::int64_t time = -1;
    KesServerErrorPtr error;
    int calls = 0;
};

inline QString errorText(const KesServerErrorPtr &error) { return error ? error->description() : QStringLiteral("<no error>"); }

class LocalServer : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QUrl url(const char *name) const { return QUrl::fromLocalFile(path(name)); }

    // An empty wanted list gives no models at all, and a false `all` leaves out versions, branches
    // and tags; the time comes back either way.
    static LocalServerRead get(KesServer &server, std::int64_t time, std::vector<KesCosmosIDPtr> wanted = {}, std::vector<KesCosmosIDPtr> held = {},
                         bool all = true)
    {
        LocalServerRead result;
        server.getVersionEntries(all, wanted, held, all, all, time,
                                 [&](const KesServerVersionEntries &v, const KesServerModelEntries &m, const KesServerBranchEntries &b,
                                     const KesServerTagEntries &t, const KesBranchIDPtr &focused, std::int64_t serverTime,
                                     const KesServerErrorPtr &error) {
                                     // The right side is built in full before the assignment, so
                                     // calls + 1 still sees the old count and a second callback
                                     // would leave 2.
                                     result = LocalServerRead{v, m, b, t, focused, serverTime, error, result.calls + 1};
                                 });
        return result;
    }

    // The rows (identifier and text) a whole-file read gives for the wanted
    // objects, each checked against the object-by-object road's, which any
    // held object forces; empty when either read fails.
    static QStringList wholeReadRowsMatchingStepwise(KesServer &server, const std::vector<KesCosmosIDPtr> &wanted)
    {
        const LocalServerRead whole = get(server, 0, wanted, {}, false);
        // A fresh random identifier names nothing in the file, so holding it changes the road
        // taken and not the rows expected. The lists are compared unsorted, so both roads must
        // agree on order too.
        const LocalServerRead stepwise = get(server, 0, wanted, {KesCosmosID::random()}, false);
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

    // What one insert carries. A test fills the members by position in braces, so their order
    // matters; a default Batch is the insert with nothing in it.
    struct Batch {
        std::vector<KesServerVersionEntryPtr> versions;
        std::vector<KesServerModelEntryPtr> models;
        std::vector<KesServerBranchEntryPtr> branches;
        std::vector<KesServerTagEntryPtr> tags;
        KesBranchIDPtr focused;
    };

    // The time must equal the clock the file holds, and a successful insert that carries something
    // moves that clock on by one: a new file takes 0, the next insert 1.
    static KesServerErrorPtr insert(KesServer &server, const Batch &batch, std::int64_t time)
    {
        KesServerErrorPtr result;
        int calls = 0;
        server.insertVersionEntries(batch.versions, batch.models, batch.branches, batch.tags, batch.focused, time,
                                    [&](const KesServerErrorPtr &error) {
                                        result = error;
                                        ++calls;
                                    });
        // Null stands for success, so without this count a callback that never came would pass as
        // a good insert.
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
        // Built anew at each call but from the fixture's identifiers, so inserting it twice in one
        // test names the same rows. C's text has letters outside ASCII to show that UTF-8 survives
        // storage.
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
        // SQLite promises no row order without ORDER BY; sorting lets two files filled in
        // different orders give equal dumps.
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
                                              // A null column and an empty text must look
                                              // different: the one gives NULL| and the other just
                                              // |.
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

    // ASSERT returns from the function it stands in, which must be void, so a failure here ends
    // run and not the test that called it.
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
        // Starts at -1 so that a failed lookup is not taken for version 0, which old files may
        // carry.
        std::int64_t version = -1;
        EXPECT_EQ(KesServer_Local::getCurrentDatabaseVersion(&version, db), nullptr);
        EXPECT_EQ(db.close(), nullptr);
        return version;
    }

    // GoogleTest makes a new fixture object for every test, so folder and identifiers are fresh
    // each time. The folder goes with the fixture, after the servers a test holds as locals.
    QTemporaryDir dir;
    KesCosmosIDPtr a = KesCosmosID::random(), b1 = KesCosmosID::random(), c = KesCosmosID::random(), d = KesCosmosID::random(),
                   e = KesCosmosID::random();
    KesVersionIDPtr v1 = KesVersionID::random(), v2 = KesVersionID::random();
    KesBranchIDPtr trunk = KesBranchID::random();
};

// An absent list gives an empty result. Duplicates stay in, so an object handed out twice makes
// the comparison with sorted() fail.
inline QStringList idsOf(const KesServerModelEntries &models)
{
    QStringList ids;
    if (models)
        for (const auto &m : *models) ids.append(m->cosmosID()->stringRepresentation());
    ids.sort();
    return ids;
}

inline QStringList sorted(std::initializer_list<KesCosmosIDPtr> ids)
{
    QStringList texts;
    for (const auto &id : ids) texts.append(id->stringRepresentation());
    texts.sort();
    return texts;
}

} // namespace local_server_test
