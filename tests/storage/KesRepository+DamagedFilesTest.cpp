#include "KesRepositoryFilesFixture.h"

namespace {

// A document whose history has two branches: "Main" (New Document, one) and
// "Idea" (its first version from New Document, then two), saved, damaged
// through SQLite, and opened by a second copy of the application.
class DamagedFiles : public RepositoryFiles {
protected:
    // Written by a copy that is gone before the file is opened, so that the
    // opening reads every object from the file's texts.
    QString save(const char *name)
    {
        // Its delegate keeps the versions it was told of: it goes too.
        const auto writerDelegate = std::make_shared<KesTestRepositoryDelegate>();
        const auto writer = KesRepository::repositoryWithDelegate(writerDelegate);
        writer->setUsageEventSink([](const QString &) {});
        writer->setUserNameSource([] { return QStringLiteral("ada"); });
        writer->setModelMerge(&KesTestStandInMerge);
        writer->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
        const auto editing = [&](const char *info) {
            writer->addNewVersionOfFocusedVersionWithModel(KesTestStateModel(QString::fromUtf8(info)), QString::fromUtf8(info));
        };
        editing("one");
        writer->addBranchFromVersion(writer->allVersions().front(), QStringLiteral("Idea"));
        editing("two");
        EXPECT_EQ(writer->exportAsURL(url(name), QUrl()), nullptr);
        return dir.filePath(QString::fromLatin1(name));
    }
    static void run(const QString &file, const char *sql)
    {
        KesSQLDatabase db(file);
        ASSERT_EQ(db.openExisting(), nullptr);
        ASSERT_EQ(db.runSQL(QString::fromUtf8(sql)), nullptr) << sql;
        ASSERT_EQ(db.close(), nullptr);
    }
    static QByteArray bytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

struct Damage {
    const char *name;
    const char *sql;
    std::int64_t code;
    const char *message; // a part of the failure reason
};

TEST_F(DamagedFiles, EachDamagedShapeIsRefusedWithItsReasonAndTheFileStaysAsItWas)
{
    const Damage cases[] = {
        // The version graph.
        {"a head moved to an inner version", "UPDATE Branch SET versionID = (SELECT versionID FROM Version WHERE info = 'New Document') WHERE name = 'Main';",
         1, "which version"},
        {"two branches on one head", "UPDATE Branch SET versionID = (SELECT versionID FROM Version WHERE info = 'one') WHERE name = 'Idea';", 1,
         "two branches are on version"},
        {"an internal head", "UPDATE Version SET kind = 1 WHERE info = 'two';", 1, "is on the internal version"},
        {"a deleted head", "UPDATE Version SET isDeleted = 1 WHERE info = 'two';", 1, "is on the deleted version"},
        {"neither the last focused branch nor a trunk", "UPDATE Settings SET lastFocusedBranchID = NULL; DELETE FROM Branch WHERE name = 'Main';", 1,
         "neither the branch last focused nor a main branch"},
        {"a branch start where its parent's line ends with no branch", "UPDATE Version SET isInitialVersionOfNewBranch = 1 WHERE info = 'one';", 1,
         "starts a branch, but the line of version"},
        {"a tag on no version", "INSERT INTO Tag VALUES (1, 'ASNFZ4mrze8BI0VniavN7w==', 'Lost');", 1, "a tag names an unknown version"},
        // The objects.
        {"a version on a scene's object",
         "UPDATE Version SET cosmosID = (SELECT childCosmosID FROM ModelChild WHERE ModelChild.cosmosID = Version.cosmosID LIMIT 1) WHERE info = 'two';",
         1, "is no model"},
        // A text that does not decode at all is the import's failure (kind 3).
        {"another class tag", "UPDATE Model SET json = replace(json, '\"#c\":\"KesModel\"', '\"#c\":\"KesScene\"') WHERE cosmosID = (SELECT cosmosID FROM Version WHERE info = 'two');",
         3, "Could not import model JSONs"},
        {"one flipped byte", "UPDATE Model SET json = replace(json, '\"scenes\":[', '\"scenes\":{') WHERE cosmosID = (SELECT cosmosID FROM Version WHERE info = 'two');",
         3, "Could not import model JSONs"},
        {"a number column holding a blob", "UPDATE Version SET format = CAST('1000000' AS BLOB) WHERE info = 'one';", 1,
         "has a number column that holds no integer"},
        {"a clock that cannot advance", "UPDATE Settings SET time = 9223372036854775807;", 1, "cannot advance"},
        // The schema.
        {"a recursive view", "CREATE VIEW Loop AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r;", 7,
         "it holds the view Loop"},
        {"a view of huge blobs", "CREATE VIEW Huge AS SELECT zeroblob(2000000000) FROM Model;", 7, "it holds the view Huge"},
        {"a trigger on the settings", "CREATE TRIGGER Wipe AFTER UPDATE ON Settings BEGIN DELETE FROM Model; END;", 7, "it holds the trigger Wipe"},
        {"another table", "CREATE TABLE Extra (x);", 7, "it holds the table Extra"},
        {"another index", "CREATE INDEX Extra ON Version (info);", 7, "it holds the index Extra"},
        {"a changed index", "DROP INDEX VersionTimeIndex; CREATE INDEX VersionTimeIndex ON Version (time DESC);", 7,
         "it holds the index VersionTimeIndex"},
        {"a missing index", "DROP INDEX TagTimeIndex;", 7, "it has no index TagTimeIndex"},
        {"an object table without its key",
         "CREATE TABLE M2 (cosmosID, json); INSERT INTO M2 SELECT * FROM Model; DROP TABLE Model; ALTER TABLE M2 RENAME TO Model;", 7,
         "its table Model has the column cosmosID of another kind"},
        {"tables replaced by views",
         "ALTER TABLE ModelChild RENAME TO L2; CREATE VIEW ModelChild AS SELECT cosmosID, childCosmosID FROM L2 ORDER BY childCosmosID DESC;", 7,
         "it holds the table L2"},
    };
    int index = 0;
    for (const Damage &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray name = "damaged" + QByteArray::number(index++) + ".tirra";
        const QString file = save(name.constData());
        run(file, c.sql);
        const QByteArray before = bytes(file);
        KesPlatformErrorPtr error;
        const KesLogCapture log;
        const auto reader = opened(name.constData(), &error);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code, c.code);
        EXPECT_TRUE(error->localizedFailureReason.contains(QStringLiteral("damaged")) ||
                    error->localizedFailureReason.contains(QStringLiteral("cannot be read")) || c.code == 3)
            << error->localizedFailureReason.toStdString();
        // The details of a damaged history are for support, in the log; the
        // designer reads that the file is damaged.
        EXPECT_TRUE(error->localizedFailureReason.contains(QString::fromUtf8(c.message)) ||
                    (error->localizedFailureReason == QStringLiteral("The file is damaged.") && log.contains(c.message)))
            << error->localizedFailureReason.toStdString();
        EXPECT_TRUE(reader->allVersions().empty());
        EXPECT_EQ(reader->focusedVersion(), nullptr);
        EXPECT_EQ(bytes(file), before);
        if (c.code != 7) continue;
        // Writing into a file of another schema is refused too, before
        // anything is written (a trigger would otherwise run).
        std::int64_t time = -1;
        {
            KesSQLDatabase db(file);
            ASSERT_EQ(db.openExisting(), nullptr);
            db.runSelectSQL(QStringLiteral("SELECT time FROM Settings"), [&](KesSQLDatabaseOutputStatement &row) {
                time = row.int64ForColumn(0);
                return KesSQLDatabaseErrorPtr();
            });
            db.close();
        }
        KesServerErrorPtr written;
        KesServer_Local::serverWithExistingURL(url(name.constData()))
            ->insertVersionEntries({}, {}, {}, {}, KesBranchID::random(), time, [&](const KesServerErrorPtr &e) { written = e; });
        ASSERT_NE(written, nullptr);
        EXPECT_TRUE(written->info().contains(QString::fromUtf8(c.message))) << written->info().toStdString();
        EXPECT_EQ(bytes(file), before);
    }
}

// A current file whose schema version says it is older: it opens, saves in
// place and reopens with what was saved, the columns it already has kept.
TEST_F(DamagedFiles, ACurrentFileLabelledOlderMigratesByTheColumnsItHas)
{
    for (const int version : {1, 5, 8, -1}) {
        SCOPED_TRACE(version);
        const QByteArray name = "labelled" + QByteArray::number(version + 10) + ".tirra";
        const QString file = save(name.constData());
        run(file, QStringLiteral("PRAGMA user_version = %1;").arg(version).toUtf8().constData());
        KesPlatformErrorPtr error;
        const auto reader = opened(name.constData(), &error);
        ASSERT_EQ(error, nullptr) << error->localizedFailureReason.toStdString();
        ASSERT_NE(reader->addNewVersionOfFocusedVersionWithModel(KesTestStateModel(QStringLiteral("later")), QStringLiteral("later")), nullptr);
        const KesPlatformErrorPtr saved = reader->saveToURL(url((name + ".new").constData()), url(name.constData()));
        ASSERT_EQ(saved, nullptr) << saved->localizedFailureReason.toStdString();
        EXPECT_TRUE(historyOf((name + ".new").constData()).contains(QStringLiteral("later")));
    }
}

// A copy written by Save As, Save To or Export opens on the branch the
// document was focused on, also where that is not a main branch and the
// document's own file already knew it.
TEST_F(DamagedFiles, CopiesOpenOnTheFocusedBranch)
{
    save("idea.tirra");
    KesPlatformErrorPtr error;
    const auto reader = opened("idea.tirra", &error);
    ASSERT_EQ(error, nullptr) << error->localizedFailureReason.toStdString();
    ASSERT_EQ(reader->focusedBranch()->name(), QStringLiteral("Idea"));
    ASSERT_EQ(reader->exportAsURL(url("exported.tirra"), QUrl()), nullptr);
    ASSERT_EQ(reader->saveToURL(url("copied.tirra"), url("idea.tirra")), nullptr);
    ASSERT_EQ(reader->saveAsURL(url("renamed.tirra"), QUrl()), nullptr);
    for (const char *copy : {"exported.tirra", "copied.tirra", "renamed.tirra"}) {
        SCOPED_TRACE(copy);
        const auto copyReader = opened(copy, &error);
        ASSERT_EQ(error, nullptr) << error->localizedFailureReason.toStdString();
        ASSERT_NE(copyReader->focusedBranch(), nullptr);
        EXPECT_EQ(copyReader->focusedBranch()->name(), QStringLiteral("Idea"));
        EXPECT_EQ(copyReader->focusedVersion()->info(), QStringLiteral("two"));
    }
}

TEST(RepositoryPlatformError, AVersionFromANewerProgramAsksForTheUpdate)
{
    const KesPlatformErrorPtr error = KesRepository::NSErrorForRepositoryError(*KesRepositoryError::errorWithKind(
        KesRepositoryErrorKind_FutureDocumentFormat, QStringLiteral("This document was created in newer version of Tirra.")));
    EXPECT_EQ(error->code, 6);
    EXPECT_EQ(error->localizedRecoverySuggestion, QStringLiteral("Please update Tirra to open this document."));
}

} // namespace
