#include "storage/KesRepository.h"

#include "model/KesModelStatistics.h"
#include "platform/core/NSScalars.h"
#include "platform/system/KesBundle.h"
#include "storage/KesRepositoryError.h"
#include "storage/KesSQLDatabase.h"
#include "storage/KesServer_Local.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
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
    EXPECT_EQ(error->localizedFailureReason, QStringLiteral("Cannot open document because of error: SQL Error: 14 Unable to open database"));
    EXPECT_TRUE(error->localizedRecoverySuggestion.startsWith(QStringLiteral("Please contact us on ")));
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

#include "KesRepositoryFixture.h"

namespace {

class RepositoryFiles : public KesRepositoryTest {
protected:
    QUrl url(const char *name) const { return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name))); }
    // A second copy of the application opening the file.
    KesRepositoryPtr opened(const char *name, KesPlatformErrorPtr *error)
    {
        auto reader = KesRepository::repositoryWithDelegate(readerDelegate);
        reader->setUsageEventSink([](const QString &) {});
        *error = reader->openFromURL(url(name));
        return reader;
    }
    QStringList historyOf(const char *name)
    {
        KesPlatformErrorPtr error;
        const auto reader = opened(name, &error);
        EXPECT_EQ(error, nullptr) << (error ? error->localizedFailureReason.toStdString() : "");
        return infos(reader->allVersions());
    }

    QTemporaryDir dir;
    std::shared_ptr<KesTestRepositoryDelegate> readerDelegate = std::make_shared<KesTestRepositoryDelegate>();
};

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

TEST_F(RepositoryFiles, SavingInPlaceFromAMissingFileFailsWithTheCopyError)
{
    start();
    ASSERT_EQ(repository->saveAsURL(url("a.tirra"), QUrl()), nullptr);
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("a.tirra"))));
    const KesPlatformErrorPtr error = repository->saveToURL(url("b.tirra"), url("a.tirra"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, 1);
    EXPECT_TRUE(error->localizedFailureReason.startsWith(QStringLiteral("[KesServerError 'database backup' "))) << error->localizedFailureReason.toStdString();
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
        {"notes.txt", 1, "[KesServerError 'database' SQL Error: 26 message: file is not a database]"},
        {"missing.tirra", 7, "Cannot open document because of error: SQL Error: 14 Unable to open database"},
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
