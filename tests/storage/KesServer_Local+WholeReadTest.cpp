#include "KesServer_LocalFixture.h"
#include "KesTestSupport.h"

#include <QtCore/QFile>
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <gtest/gtest.h>
#include <random>

// Reading a whole file at once: the rows, their order and number against the
// object-by-object road, the links' order, damaged and repeated rows, and the
// memory the read holds.

namespace {

using namespace local_server_test;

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
        const LocalServerRead objects = get(*server, 0, wanted, held, false);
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
        const LocalServerRead stepwise = get(*server, 0, wanted, held, false);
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

        const LocalServerRead whole = get(*server, 0, {root}, {}, false);
        const LocalServerRead stepwise = get(*server, 0, {root}, {KesCosmosID::random()}, false);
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

    const LocalServerRead whole = get(*server, 0, {root}, {}, false);
    const LocalServerRead stepwise = get(*server, 0, {root}, {KesCosmosID::random()}, false);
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
        const LocalServerRead whole = get(*server, 0, c.wanted, {}, false);
        const LocalServerRead stepwise = get(*server, 0, c.wanted, {KesCosmosID::random()}, false);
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
        const LocalServerRead whole = get(*looped, 0, {a}, {}, false);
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

    LocalServerRead whole = get(*server, 0, {a}, {}, false);
    const LocalServerRead stepwise = get(*server, 0, {a}, {KesCosmosID::random()}, false);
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

} // namespace
