#include "storage/KesRepository.h"

#include "model/KesLayer.h"
#include "model/KesModelStatistics.h"
#include "model/KesScene.h"
#include "platform/core/NSScalars.h"
#include "platform/system/KesBundle.h"
#include "storage/KesRepositoryError.h"
#include "storage/KesSQLDatabase.h"
#include "storage/KesServer_Local.h"
#include "values/KesNumber.h"

#include "KesLogCapture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DocumentFormatCheck : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    // A new document file with the given statements run on it afterwards.
    QString file(const QString &name, const char *sql)
    {
        KesServer_Local::serverWithURL(QUrl::fromLocalFile(path(name)));
        if (sql) {
            KesSQLDatabase db(path(name));
            EXPECT_EQ(db.openExisting(), nullptr);
            EXPECT_EQ(db.runSQL(QString::fromUtf8(sql)), nullptr) << sql;
            EXPECT_EQ(db.close(), nullptr);
        }
        return path(name);
    }

    QTemporaryDir dir;
};

struct FormatCase {
    const char *sql;
    std::int64_t code; // 0: the file opens
    const char *reason;
    const char *suggestion;
};

TEST_F(DocumentFormatCheck, AnswersByTheFilesSchemaAndFormat)
{
    KesBundle::setInfoDictionaryValue(QStringLiteral("KesSupportMailAddress"), QStringLiteral("help@example.org"));
    const FormatCase cases[] = {
        {nullptr, 0, "", ""},
        {"UPDATE Settings SET documentFormat = 0;", 0, "", ""},
        {"UPDATE Settings SET documentFormat = 43;", 6, "This document was created in newer version of Tirra.", "Please update Tirra to open this document."},
        {"UPDATE Settings SET documentFormat = 1000000;", 7, "This document was created in an unknown version of Tirra.",
         "Please contact us on help@example.org"},
        {"PRAGMA user_version = 10;", 6, "This document was created in future version of Tirra.", "Please update Tirra to open this document."},
    };
    int index = 0;
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.sql ? c.sql : "a new file");
        auto server = KesServer_Local::serverWithExistingURL(QUrl::fromLocalFile(file(QStringLiteral("f%1.tirra").arg(index++), c.sql)));
        auto error = std::make_shared<const KesPlatformError>();
        EXPECT_EQ(KesRepository::canOpenDocumentFromServer(*server, &error), c.code == 0);
        if (c.code == 0) {
            EXPECT_EQ(error, nullptr);
            continue;
        }
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain, KesBundle::bundleIdentifier());
        EXPECT_EQ(error->code, c.code);
        EXPECT_EQ(error->localizedDescription, QString());
        EXPECT_EQ(error->localizedFailureReason, QString::fromUtf8(c.reason));
        EXPECT_EQ(error->localizedRecoverySuggestion, QString::fromUtf8(c.suggestion));
    }
    KesBundle::resetInfoDictionary();
}

TEST_F(DocumentFormatCheck, AFileThatCannotBeOpenedFailsWithTheOpenErrorAndIsNotCreated)
{
    auto server = KesServer_Local::serverWithExistingURL(QUrl::fromLocalFile(path(QStringLiteral("missing.tirra"))));
    KesPlatformErrorPtr error;
    EXPECT_FALSE(KesRepository::canOpenDocumentFromServer(*server, &error));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, 7);
    // A cause the designer can act on is said in a sentence, without the
    // support address; the store's own words go to the log.
    EXPECT_EQ(error->localizedFailureReason,
              QStringLiteral("Cannot open document because of error: The file or its folder is gone: it was moved, renamed or deleted."));
    EXPECT_EQ(error->cause, KesFileFailureCause::Gone);
    EXPECT_FALSE(error->localizedRecoverySuggestion.contains(QStringLiteral("Please contact us on ")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.tirra"))));
}

TEST_F(DocumentFormatCheck, AFileThatIsNoDatabasePassesTheCheck)
{
    // Its schema version cannot be read, so it counts as one of the oldest
    // files; reading its history is what refuses it.
    QFile text(path(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text\n");
    text.close();
    auto server = KesServer_Local::serverWithExistingURL(QUrl::fromLocalFile(path(QStringLiteral("notes.txt"))));
    KesPlatformErrorPtr error;
    EXPECT_TRUE(KesRepository::canOpenDocumentFromServer(*server, &error));
    EXPECT_EQ(error, nullptr);
}

TEST(RepositoryPlatformError, CarriesTheKindAsCodeAndTheInfoAsFailureReason)
{
    const KesServerError serverError(KesServerErrorKind_DatabaseBackup, QStringLiteral("No space left"));
    const KesPlatformErrorPtr error = KesRepository::NSErrorForRepositoryError(*KesRepositoryError::errorWithServerError(serverError));
    EXPECT_EQ(error->domain, KesBundle::bundleIdentifier());
    EXPECT_EQ(error->code, 1);
    EXPECT_EQ(error->localizedDescription, QString());
    EXPECT_EQ(error->localizedFailureReason, QStringLiteral("[KesServerError 'database backup' No space left]"));
    EXPECT_EQ(error->localizedRecoverySuggestion, QString());
}

} // namespace

#include "KesRepositoryFilesFixture.h"

namespace {

TEST_F(RepositoryFiles, SaveAsCarriesTheWholeHistoryAndLaterSavesGoToTheNewFile)
{
    start();
    edit("one");
    edit("two");
    ASSERT_EQ(repository->saveAsURL(url("a.tirra"), QUrl()), nullptr);
    EXPECT_EQ(historyOf("a.tirra"), (QStringList{"New Document", "one", "two"}));

    // Saving in place copies the file read from and adds what it lacks; the
    // file read from stays as it was.
    edit("three");
    ASSERT_EQ(repository->saveToURL(url("b.tirra"), url("a.tirra")), nullptr);
    EXPECT_EQ(historyOf("b.tirra"), (QStringList{"New Document", "one", "two", "three"}));
    EXPECT_EQ(historyOf("a.tirra"), (QStringList{"New Document", "one", "two"}));

    // An exported copy holds everything; the repository keeps its own file.
    const auto ownFile = repository->localServer();
    ASSERT_EQ(repository->exportAsURL(url("c.tirra"), QUrl()), nullptr);
    EXPECT_EQ(repository->localServer(), ownFile);
    EXPECT_EQ(historyOf("c.tirra"), (QStringList{"New Document", "one", "two", "three"}));
    QStringList fileEvents;
    for (const QString &event : events)
        if (!event.startsWith(QStringLiteral("repository_add"))) fileEvents << event;
    EXPECT_EQ(fileEvents, (QStringList{"repository_save_as", "repository_save_to", "save_data", "repository_export_as", "save_data"}));

    // The opened copy focuses the branch the file names.
    KesPlatformErrorPtr error;
    const auto reader = opened("b.tirra", &error);
    ASSERT_NE(reader->focusedBranch(), nullptr);
    EXPECT_EQ(reader->focusedVersion()->info(), QStringLiteral("three"));
    EXPECT_EQ(reader->focusedVersion(), reader->focusedBranch()->version());
}

TEST_F(RepositoryFiles, SavingAndExportingSendTheStatisticsOfTheFocusedModel)
{
    std::vector<std::pair<QString, ns::DictionaryPtr>> sent;
    repository->setUsageEventSink([&](const QString &name, const ns::DictionaryPtr &data) { sent.emplace_back(name, data); });
    start();
    const KesModelPtr twoScenes = KesModel::modelWithScenes(
        {KesScene::sceneWithName(QStringLiteral("a"), cg::Rect(0, 0, 10, 10), {}), KesScene::sceneWithName(QStringLiteral("b"), cg::Rect(0, 0, 20, 20), {})},
        {});
    ASSERT_NE(repository->addNewVersionOfFocusedVersionWithModel(twoScenes, QStringLiteral("two")), nullptr);
    ASSERT_EQ(repository->saveAsURL(url("a.tirra"), QUrl()), nullptr);
    ASSERT_EQ(repository->saveToURL(url("b.tirra"), url("a.tirra")), nullptr);
    ASSERT_EQ(repository->exportAsURL(url("c.tirra"), QUrl()), nullptr);

    const ns::DictionaryPtr expected = KesModelStatistics::statisticsForModel(*twoScenes).jsonRepresentation();
    int withStatistics = 0;
    for (const auto &[name, data] : sent) {
        if (name != QStringLiteral("save_data")) {
            EXPECT_EQ(data, nullptr) << name.toStdString();
            continue;
        }
        ++withStatistics;
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->isEqual(expected.get())) << data->description().toStdString();
        const auto scenes = kes_cast<ns::Number>(data->objectForKey(QStringLiteral("numberOfScenes")));
        ASSERT_NE(scenes, nullptr);
        EXPECT_EQ(scenes->integerValue(), 2);
    }
    EXPECT_EQ(withStatistics, 2);
}

// A file or folder the designer may read but not write opens, and reading
// it writes nothing.
TEST_F(RepositoryFiles, AReadOnlyFileInAReadOnlyFolderOpensAndStaysAsItWas)
{
    start();
    ASSERT_EQ(repository->saveAsURL(url("a.tirra"), QUrl()), nullptr);
    const QString file = dir.filePath(QStringLiteral("a.tirra"));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray before = read.readAll();
    read.close();
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions folderBefore = QFile::permissions(dir.path());
    ASSERT_TRUE(QFile::setPermissions(file, readable));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    KesPlatformErrorPtr error;
    const auto reader = opened("a.tirra", &error);
    QFile::setPermissions(dir.path(), folderBefore);
    EXPECT_EQ(error, nullptr) << (error ? error->localizedFailureReason.toStdString() : "");
    EXPECT_EQ(reader->allVersions().size(), repository->allVersions().size());
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.tirra"});
}

TEST_F(RepositoryFiles, SavingInPlaceFromAMissingFileFailsWithTheCopyError)
{
    start();
    ASSERT_EQ(repository->saveAsURL(url("a.tirra"), QUrl()), nullptr);
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("a.tirra"))));
    const KesPlatformErrorPtr error = repository->saveToURL(url("b.tirra"), url("a.tirra"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, 1);
    EXPECT_EQ(error->localizedFailureReason, QStringLiteral("The file or its folder is gone: it was moved, renamed or deleted."));
    EXPECT_EQ(error->cause, KesFileFailureCause::Gone);
    EXPECT_TRUE(error->localizedRecoverySuggestion.contains(QStringLiteral("Save As"))) << error->localizedRecoverySuggestion.toStdString();
}

// A save as into a new file skips the per-object check against stored texts
// (there are none) and takes the links from the identifiers the coder hands
// over. The file it writes holds, table by table and row by row, what a file
// already holding an object gets through the check; every object's link rows
// are the identifiers its text references.
TEST_F(RepositoryFiles, ASaveAsIntoANewFileWritesTheRowsTheCheckedPathWrites)
{
    struct Size {
        int scenes, layers, versions;
    };
    const Size sizes[] = {{1, 3, 2}, {3, 300, 40}};
    int index = 0;
    for (const Size &size : sizes) {
        SCOPED_TRACE(size.layers);
        KesSceneArray scenes;
        for (int s = 0; s < size.scenes; ++s) {
            KesLayerArray layers;
            for (int l = 0; l < size.layers; ++l)
                layers.push_back(KesLayer::layerForKind(l % 2 ? KesLayerKind_Oval : KesLayerKind_Rectangle, QStringLiteral("Layer %1").arg(l), {}, nullptr));
            scenes.push_back(KesScene::sceneWithName(QStringLiteral("Scene %1").arg(s), cg::Rect(0, 0, 375, 667), layers));
        }
        KesModelPtr model = KesModel::modelWithScenes(scenes, {});
        repository = KesRepository::repositoryWithDelegate(delegate);
        repository->setUsageEventSink([](const QString &) {});
        repository->addInitialModelVersion(model);
        for (int v = 1; v < size.versions; ++v) {
            const KesScenePtr &scene = model->scenes().front();
            KesLayerArray layers = scene->rootLayer()->sublayers();
            KesLayer::Parts parts = layers[static_cast<std::size_t>(v * 37 % size.layers)]->parts();
            parts.opacity = KesNumber::numberWithValue(v % 2 ? 0.5 : 0.75);
            layers[static_cast<std::size_t>(v * 37 % size.layers)] = KesLayer::layerWithParts(parts);
            KesSceneArray changed = model->scenes();
            changed.front() = scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(std::move(layers)));
            model = model->replacingScenes(changed);
            ASSERT_NE(repository->addNewVersionOfFocusedVersionWithModel(model, QStringLiteral("Edit %1").arg(v)), nullptr);
        }
        const QString fresh = QStringLiteral("fresh%1.tirra").arg(index), checked = QStringLiteral("checked%1.tirra").arg(index);
        // The checked file holds one object before the save, taken out after.
        KesServer_Local::serverWithURL(QUrl::fromLocalFile(dir.filePath(checked)));
        runOn(checked, "INSERT INTO Model (cosmosID, json) VALUES ('stand-in', '{}');");
        // The focused branch is written only to the first file saved to:
        // both compared files come after it.
        ASSERT_EQ(repository->saveAsURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("first%1.tirra").arg(index))), QUrl()), nullptr);
        ASSERT_EQ(repository->saveAsURL(QUrl::fromLocalFile(dir.filePath(fresh)), QUrl()), nullptr);
        ASSERT_EQ(repository->saveAsURL(QUrl::fromLocalFile(dir.filePath(checked)), QUrl()), nullptr);
        runOn(checked, "DELETE FROM Model WHERE cosmosID = 'stand-in';");
        ++index;

        const QHash<QString, QStringList> rows = rowsOf(fresh);
        EXPECT_EQ(rows, rowsOf(checked));
        EXPECT_EQ(rows.value(QStringLiteral("Version")).size(), size.versions);

        // Each object's links: the references in its text after its own.
        static const QRegularExpression reference(QStringLiteral("\"#r\":\"([^\"]*)\""));
        QStringList expected;
        for (const QString &row : rows.value(QStringLiteral("Model"))) {
            const QString id = row.section(QLatin1Char('|'), 0, 0);
            QStringList children;
            auto match = reference.globalMatch(row.section(QLatin1Char('|'), 1));
            ASSERT_TRUE(match.hasNext());
            EXPECT_EQ(match.next().captured(1), id);
            while (match.hasNext()) {
                const QString child = match.next().captured(1);
                if (!children.contains(child)) children << child;
            }
            for (const QString &child : children) expected << id + QLatin1Char('|') + child;
        }
        QStringList links = rows.value(QStringLiteral("ModelChild"));
        expected.sort();
        links.sort();
        EXPECT_EQ(links, expected);
        EXPECT_GT(links.size(), size.scenes * size.layers);
    }
}

// A save as from the file the document was read from copies what that file
// holds of the objects it writes, as stored, and encodes only the rest. The
// file it writes holds the rows a save encoding every object writes, and
// reads back as the same history, version by version. A file read from that
// is gone or does not read as a document is not copied from. One stored text
// is given a leading space after the opening (a text of another encoding of
// the same object), which tells whether the rows were copied.
TEST_F(RepositoryFiles, ASaveAsCopyingTheStoredObjectsWritesWhatEncodingThemWrites)
{
    struct Case {
        const char *name;
        bool editAfterOpening; // one more version, and one deleted
        const char *sourceSQL; // run on the file read from after the opening
        bool removeSource;
        bool copies;
    };
    const Case cases[] = {
        {"opened and saved as", false, nullptr, false, true},
        {"edited after opening", true, nullptr, false, true},
        {"an object nothing reaches", true,
         "INSERT INTO Model (cosmosID, json) VALUES ('ABEiM0RVZneImaq7zN3u/w==', '{}');"
         "INSERT INTO ModelChild SELECT 'ABEiM0RVZneImaq7zN3u/w==', cosmosID FROM Model WHERE cosmosID != 'ABEiM0RVZneImaq7zN3u/w==' LIMIT 3;",
         false, true},
        {"a parent's links stored apart", false,
         "CREATE TEMP TABLE Moved AS SELECT * FROM ModelChild WHERE rowid = (SELECT min(rowid) FROM ModelChild WHERE cosmosID IN "
         "(SELECT cosmosID FROM ModelChild GROUP BY cosmosID HAVING count(*) > 1));"
         "DELETE FROM ModelChild WHERE rowid = (SELECT min(rowid) FROM ModelChild WHERE cosmosID IN "
         "(SELECT cosmosID FROM ModelChild GROUP BY cosmosID HAVING count(*) > 1));"
         "INSERT INTO ModelChild SELECT * FROM Moved;",
         false, true},
        {"the file read from is gone", true, nullptr, true, false},
        {"the file read from holds a view", false, "CREATE VIEW Extra AS SELECT 1;", false, false},
        {"a link of the file read from names no object", false, "INSERT INTO ModelChild SELECT cosmosID, 'ABEiM0RVZneImaq7zN3u/w==' FROM Model LIMIT 1;",
         false, false},
    };
    saveBranchedHistory(dir.filePath(QStringLiteral("history.tirra")));
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = QStringLiteral("source%1.tirra").arg(index), encoded = QStringLiteral("encoded%1.tirra").arg(index),
                      copied = QStringLiteral("copied%1.tirra").arg(index);
        ++index;
        ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("history.tirra")), dir.filePath(source)));
        KesPlatformErrorPtr error;
        const auto reader = KesRepository::repositoryWithDelegate(readerDelegate);
        reader->setUsageEventSink([](const QString &) {});
        ASSERT_EQ(reader->openFromURL(QUrl::fromLocalFile(dir.filePath(source))), nullptr);
        if (c.editAfterOpening) {
            ASSERT_NE(reader->addNewVersionOfFocusedVersionWithModel(withOpacity(reader->focusedVersion()->model(), 11, 0.25), QStringLiteral("Later")),
                      nullptr);
            const KesModelPtr kept = reader->focusedVersion()->model();
            reader->deleteVersion(reader->addNewVersionOfFocusedVersionWithModel(withOpacity(kept, 12, 0.35), QStringLiteral("Later gone")));
            ASSERT_NE(reader->addNewVersionOfFocusedVersionWithModel(withOpacity(kept, 13, 0.45), QStringLiteral("Last")), nullptr);
        }
        runOn(source, "UPDATE Model SET json = ' ' || json WHERE cosmosID = (SELECT cosmosID FROM Version WHERE parentVersionID IS NULL);");
        if (c.sourceSQL) runOn(source, c.sourceSQL);
        if (c.removeSource) {
            ASSERT_TRUE(QFile::remove(dir.filePath(source)));
        }

        const auto readFrom = reader->localServer();
        reader->setLocalServer(nullptr);
        ASSERT_EQ(reader->saveAsURL(QUrl::fromLocalFile(dir.filePath(encoded)), QUrl()), nullptr);
        reader->setLocalServer(readFrom);
        ASSERT_EQ(reader->saveAsURL(QUrl::fromLocalFile(dir.filePath(copied)), QUrl()), nullptr);
        EXPECT_EQ(reader->localServer()->database()->databasePath(), dir.filePath(copied));

        // Table by table the same rows, the copied text apart.
        QHash<QString, QStringList> expected = rowsOf(encoded), written = rowsOf(copied);
        int spaced = 0;
        for (QString &row : written[QStringLiteral("Model")])
            if (row.section(QLatin1Char('|'), 1).startsWith(QLatin1Char(' '))) {
                ++spaced;
                row.replace(row.indexOf(QLatin1Char('|')) + 1, 1, QString());
            }
        EXPECT_EQ(spaced, c.copies ? 1 : 0);
        ASSERT_EQ(written.keys().size(), expected.keys().size());
        for (auto table = expected.begin(); table != expected.end(); ++table) {
            SCOPED_TRACE(table.key().toStdString());
            QStringList want = table.value(), got = written.value(table.key());
            want.sort();
            got.sort();
            EXPECT_EQ(got, want);
        }
        EXPECT_FALSE(expected.value(QStringLiteral("Model")).join(QLatin1Char('\n')).contains(QStringLiteral("ABEiM0RVZneImaq7zN3u/w==")));
        const QStringList history = historyRowsOf(encoded);
        EXPECT_EQ(history.size(), reader->allVersions().size());
        EXPECT_EQ(historyRowsOf(copied), history);
    }
}

// A save in place writes into the copy of the file only the objects the
// copy lacks: afterwards the file holds what it held and everything a save
// into a new file writes, and nothing else, and reads back as that file does.
// The edits reach objects the file holds in many ways: through the version
// before (an edit), through an older version only (a layer taken back from
// the first version), or not at all (a save without edits, a second save).
TEST_F(RepositoryFiles, ASaveInPlaceWritesWhatTheFileLacksAndNothingElse)
{
    struct Case {
        const char *name;
        int edits;             // one-layer edits after opening
        bool layerFromTheFirst; // one more version with a layer of the first version's model
        bool twice;            // saved in place again after the first save
    };
    const Case cases[] = {
        {"one edit", 1, false, false},
        {"a layer of the first version taken back", 1, true, false},
        {"edits and a second save", 3, false, true},
        {"no edit", 0, false, false},
    };
    saveBranchedHistory(dir.filePath(QStringLiteral("history.tirra")));
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = QStringLiteral("kept%1.tirra").arg(index), saved = QStringLiteral("saved%1.tirra").arg(index),
                      again = QStringLiteral("again%1.tirra").arg(index), encoded = QStringLiteral("whole%1.tirra").arg(index);
        ++index;
        ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("history.tirra")), dir.filePath(source)));
        const auto reader = KesRepository::repositoryWithDelegate(readerDelegate);
        reader->setUsageEventSink([](const QString &) {});
        ASSERT_EQ(reader->openFromURL(url(source.toUtf8().constData())), nullptr);
        for (int e = 0; e < c.edits; ++e)
            ASSERT_NE(reader->addNewVersionOfFocusedVersionWithModel(withOpacity(reader->focusedVersion()->model(), 11 + e, 0.2 + 0.1 * e),
                                                                     QStringLiteral("Later %1").arg(e)),
                      nullptr);
        if (c.layerFromTheFirst) {
            KesVersionPtr first = reader->focusedVersion();
            while (first->parentVersion()) first = first->parentVersion();
            // The first edit of the history changed layer 7 of the first scene.
            const KesModelPtr head = reader->focusedVersion()->model();
            KesLayerArray layers = head->scenes().front()->rootLayer()->sublayers();
            layers[7] = first->model()->scenes().front()->rootLayer()->sublayers()[7];
            KesSceneArray scenes = head->scenes();
            scenes.front() = scenes.front()->replacingRootLayer(scenes.front()->rootLayer()->replacingSublayers(std::move(layers)));
            ASSERT_NE(reader->addNewVersionOfFocusedVersionWithModel(head->replacingScenes(scenes), QStringLiteral("Back")), nullptr);
        }
        ASSERT_EQ(reader->saveToURL(url(saved.toUtf8().constData()), url(source.toUtf8().constData())), nullptr);
        QString written = saved;
        if (c.twice) {
            ASSERT_NE(reader->addNewVersionOfFocusedVersionWithModel(withOpacity(reader->focusedVersion()->model(), 20, 0.9), QStringLiteral("After")),
                      nullptr);
            ASSERT_EQ(reader->saveToURL(url(again.toUtf8().constData()), url(saved.toUtf8().constData())), nullptr);
            written = again;
        }
        // Every object encoded, into a file of its own.
        const auto inPlace = reader->localServer();
        reader->setLocalServer(nullptr);
        ASSERT_EQ(reader->saveAsURL(url(encoded.toUtf8().constData()), QUrl()), nullptr);
        reader->setLocalServer(inPlace);

        const QHash<QString, QStringList> before = rowsOf(source), whole = rowsOf(encoded), after = rowsOf(written);
        for (const char *table : {"Model", "ModelChild"}) {
            SCOPED_TRACE(table);
            const QString name = QString::fromLatin1(table);
            QStringList want = before.value(name) + whole.value(name), got = after.value(name);
            want.removeDuplicates();
            want.sort();
            got.sort();
            EXPECT_EQ(got, want);
        }
        EXPECT_EQ(after.value(QStringLiteral("Version")).size(), whole.value(QStringLiteral("Version")).size());
        // The same versions and models; a file that was saved into reads
        // its versions in the order of its clock, a new file in another.
        QStringList read = historyRowsOf(written), wanted = historyRowsOf(encoded);
        read.sort();
        wanted.sort();
        EXPECT_EQ(read, wanted);
    }
}

// A save as that cannot write its file fails with its error and loses
// nothing: the file read from and the file in the way stay as they were, and
// a save as after it writes the whole history.
TEST_F(RepositoryFiles, ASaveAsThatCannotWriteItsFileFailsAndLosesNothing)
{
    saveBranchedHistory(dir.filePath(QStringLiteral("history.tirra")));
    const auto bytesOf = [&](const QString &file) {
        QFile f(dir.filePath(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    };
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, no document\n");
    text.close();
    const QByteArray history = bytesOf(QStringLiteral("history.tirra")), notes = bytesOf(QStringLiteral("notes.txt"));
    const char *const targets[] = {"notes.txt", "missing-folder/copy.tirra"};
    int index = 0;
    for (const char *target : targets) {
        SCOPED_TRACE(target);
        KesPlatformErrorPtr error;
        const auto reader = opened("history.tirra", &error);
        ASSERT_EQ(error, nullptr);
        QStringList versions = infos(reader->allVersions());
        versions.sort();
        EXPECT_NE(reader->saveAsURL(url(target), QUrl()), nullptr);
        EXPECT_EQ(bytesOf(QStringLiteral("history.tirra")), history);
        EXPECT_EQ(bytesOf(QStringLiteral("notes.txt")), notes);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing-folder"))));
        QStringList held = infos(reader->allVersions());
        held.sort();
        EXPECT_EQ(held, versions);
        const QByteArray later = QStringLiteral("later%1.tirra").arg(index++).toUtf8();
        ASSERT_EQ(reader->saveAsURL(url(later.constData()), QUrl()), nullptr);
        QStringList saved = historyOf(later.constData());
        saved.sort();
        EXPECT_EQ(saved, versions);
    }
}

TEST_F(RepositoryFiles, OpeningRefusesWhatItCannotReadAndNeverCreatesAFile)
{
    start();
    ASSERT_EQ(repository->saveAsURL(url("unknown.tirra"), QUrl()), nullptr);
    {
        KesSQLDatabase db(dir.filePath(QStringLiteral("unknown.tirra")));
        ASSERT_EQ(db.openExisting(), nullptr);
        ASSERT_EQ(db.runSQL(QStringLiteral("UPDATE Settings SET documentFormat = 1000000;")), nullptr);
        ASSERT_EQ(db.close(), nullptr);
    }
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text\n");
    text.close();

    struct Case {
        const char *file;
        std::int64_t code;
        const char *reason;
    };
    const Case cases[] = {
        {"unknown.tirra", 7, "This document was created in an unknown version of Tirra."},
        {"notes.txt", 1, "The file is not a Tirra document."},
        {"missing.tirra", 7, "Cannot open document because of error: The file or its folder is gone: it was moved, renamed or deleted."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        KesPlatformErrorPtr error;
        const auto reader = opened(c.file, &error);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code, c.code);
        EXPECT_EQ(error->localizedFailureReason, QString::fromLatin1(c.reason));
        EXPECT_TRUE(reader->allVersions().empty());
        EXPECT_EQ(reader->focusedVersion(), nullptr);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing.tirra"))));
}

} // namespace
