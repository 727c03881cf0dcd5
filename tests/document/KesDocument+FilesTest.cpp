#include "KesDocumentFixture.h"

#include "KesLogCapture.h"
#include "KesTestWidgetApplication.h"
#include "KesTestWindowMaker.h"

#include "interaction/KesCauseTimer.h"
#include "interaction/KesEffectCommand.h"
#include "interaction/KesEvent.h"
#include "interaction/KesInteractionRegistry.h"
#include "model/KesCosmos.h"
#include "model/KesLayer.h"
#include "model/KesSymbol.h"
#include "storage/KesSQLDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

using namespace kes_document_test;

namespace {

TEST_F(KesDocumentTest, SaveOperationsMapOntoTheRepositoryAndOnlySuccessfulWritesAnnounceThemselves)
{
    untitled();
    edit(modelOfScenes({"a"}));
    const KesModelPtr model = document->documentContext()->model();
    const auto savedModel = static_cast<KesNotificationObject>(model->redovovID().get());

    // Save as: the new file holds the history, and the change count is cleared.
    ASSERT_EQ(save(url("a.tirra"), KesSaveOperation::SaveAs), nullptr);
    EXPECT_EQ(savedObjects, std::vector<KesNotificationObject>{savedModel});
    EXPECT_EQ(document->changeCount(), 0);
    EXPECT_EQ(document->fileURL(), url("a.tirra"));

    // Export: a fresh file; the document's own file and count stay.
    edit(modelOfScenes({"b"}));
    const std::int64_t changes = document->changeCount();
    ASSERT_EQ(save(url("copy.tirra"), KesSaveOperation::SaveTo), nullptr);
    EXPECT_EQ(savedObjects.size(), 2u);
    EXPECT_EQ(document->changeCount(), changes);
    EXPECT_EQ(document->fileURL(), url("a.tirra"));
    EXPECT_EQ(storePath(), url("a.tirra").toLocalFile());

    // A failed save announces nothing and leaves the count alone.
    const KesPlatformErrorPtr error = save(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing/b.tirra"))), KesSaveOperation::Save);
    EXPECT_NE(error, nullptr);
    EXPECT_EQ(savedObjects.size(), 2u);
    EXPECT_EQ(document->changeCount(), changes);

    // Saving in place, then opening the file again in a second document.
    ASSERT_EQ(save(url("a.tirra"), KesSaveOperation::Save), nullptr);
    EXPECT_EQ(document->changeCount(), 0);
    KesPlatformErrorPtr openError;
    const KesDocumentPtr opened = KesDocument::documentForURL(url("a.tirra"), KesDocument::documentType(), &openError, environment);
    ASSERT_NE(opened, nullptr) << openError->localizedFailureReason.toStdString();
    EXPECT_EQ(opened->repository()->allVersions().size(), 3u);
    EXPECT_EQ(sceneNames(opened->documentContext()->model()), QStringList{"b"});
    EXPECT_EQ(opened->changeCount(), 0);
    EXPECT_FALSE(opened->isDocumentEdited());
    const KesDocumentPtr copy = KesDocument::documentForURL(url("copy.tirra"), KesDocument::documentType(), &openError, environment);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->repository()->allVersions().size(), 3u);
}

// What the window shows after an undo is what a save writes: the file opens
// on the version undone to, not on the branch's head the undo left behind.
// A save (in place, as a new file, or a copy elsewhere) makes the undo
// permanent first; after a redo back to the head there is nothing to make
// permanent. An autosave writes the history as it stands and leaves the
// redo to the designer.
TEST_F(KesDocumentTest, AFileSavedAfterAnUndoOpensOnWhatTheWindowShowed)
{
    struct Case {
        const char *name;
        int undos;
        bool redo;
        KesSaveOperation operation;
        QStringList opensOn;
        bool canRedoAfter;
    };
    const Case cases[] = {
        {"save in place after an undo", 1, false, KesSaveOperation::Save, {"kept"}, false},
        {"save as after an undo", 1, false, KesSaveOperation::SaveAs, {"kept"}, false},
        {"a copy saved elsewhere after an undo", 1, false, KesSaveOperation::SaveTo, {"kept"}, false},
        {"save in place after two undos", 2, false, KesSaveOperation::Save, {"first"}, false},
        {"save in place after an undo and its redo", 1, true, KesSaveOperation::Save, {"kept", "undone"}, false},
        {"an autosave after an undo", 1, false, KesSaveOperation::AutosaveInPlace, {"kept", "undone"}, true},
    };
    int fileNumber = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("undone%1.tirra").arg(++fileNumber);
        const QUrl file = QUrl::fromLocalFile(dir.filePath(name));
        const QUrl other = QUrl::fromLocalFile(dir.filePath(QStringLiteral("other-") + name));
        untitled();
        edit(modelOfScenes({"first"}));
        edit(modelOfScenes({"kept"}));
        edit(modelOfScenes({"kept", "undone"}));
        ASSERT_EQ(save(file, KesSaveOperation::SaveAs), nullptr);
        for (int i = 0; i < c.undos; ++i) document->undo();
        if (c.redo) document->redo();
        const QStringList shown = sceneNames(document->documentContext()->model());
        const QUrl to = c.operation == KesSaveOperation::Save || c.operation == KesSaveOperation::AutosaveInPlace ? file : other;
        ASSERT_EQ(save(to, c.operation), nullptr);
        EXPECT_EQ(sceneNames(document->documentContext()->model()), shown) << "the window still shows what it showed";
        EXPECT_EQ(document->canRedo(), c.canRedoAfter);
        EXPECT_EQ(document->isDocumentEdited(), c.operation == KesSaveOperation::SaveTo) << "only a copy leaves the document's own file behind";
        KesPlatformErrorPtr error;
        const KesDocumentPtr opened = KesDocument::documentForURL(to, KesDocument::documentType(), &error, environment);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(sceneNames(opened->documentContext()->model()), c.opensOn);
        if (c.operation != KesSaveOperation::AutosaveInPlace) {
            EXPECT_EQ(c.opensOn, shown);
        }
        // The undone edit stays in the history, and an undo still goes back before what was saved.
        EXPECT_TRUE(opened->canUndo());
    }
}

TEST_F(KesDocumentTest, TheFileStoreFollowsTheSavedFileTheMomentItIsInPlace)
{
    untitled();
    ASSERT_EQ(save(url("a.tirra"), KesSaveOperation::SaveAs), nullptr);
    EXPECT_EQ(storePath(), url("a.tirra").toLocalFile());
    // What goes through the store before the next save reaches the saved
    // file, and no stray file is left beside it.
    edit(modelOfScenes({"between saves"}));
    bool synced = false;
    KesRepositoryErrorPtr syncError;
    document->repository()->syncWithServer(document->repository()->localServer(), [&](const KesRepositoryErrorPtr &e) {
        syncError = e;
        synced = true;
    });
    EXPECT_TRUE(synced);
    EXPECT_EQ(syncError, nullptr) << (syncError ? syncError->description().toStdString() : "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.tirra"});
    KesPlatformErrorPtr openError;
    const KesDocumentPtr opened = KesDocument::documentForURL(url("a.tirra"), KesDocument::documentType(), &openError, environment);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(sceneNames(opened->documentContext()->model()), QStringList{"between saves"});

    ASSERT_EQ(save(url("a.tirra"), KesSaveOperation::AutosaveInPlace), nullptr);
    EXPECT_EQ(storePath(), url("a.tirra").toLocalFile());
}

TEST_F(KesDocumentTest, OpeningADocumentRemovesTheCopiesOfItThatInterruptedSavesLeft)
{
    untitled();
    edit(modelOfScenes({"saved"}));
    ASSERT_EQ(save(url("a.tirra"), KesSaveOperation::SaveAs), nullptr);
    // A save killed before its rename leaves a whole copy of the file under
    // a hidden name, and the journal of the transaction it was in.
    const QString copy = dir.filePath(QStringLiteral(".a.tirra.6c1f0e9a-2b7d-4e35-8a41-93d0c5b7e218.saving"));
    ASSERT_TRUE(QFile::copy(url("a.tirra").toLocalFile(), copy));
    QFile journal(copy + QStringLiteral("-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(512, '\0'));
    journal.close();

    KesPlatformErrorPtr error;
    const KesDocumentPtr opened = KesDocument::documentForURL(url("a.tirra"), KesDocument::documentType(), &error, environment);
    ASSERT_NE(opened, nullptr) << error->localizedFailureReason.toStdString();
    EXPECT_EQ(sceneNames(opened->documentContext()->model()), QStringList{"saved"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.tirra"});
}

// A style stored under another prefix than its own would give its layer two
// attributes of one name ("width" of the layer and of a stroke without a
// prefix): the file is refused with the reason, and left as it was.
TEST_F(KesDocumentTest, OpeningRefusesStylesStoredUnderAnotherPrefix)
{
    untitled();
    edit(KesModel::modelWithScenes(
        {KesScene::sceneWithName(QStringLiteral("Scene 1"), cg::Rect(0, 0, 100, 50), {KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Box"))})},
        {}));
    ASSERT_EQ(save(url("saved.tirra"), KesSaveOperation::SaveAs), nullptr);
    // Closed, so that opening decodes the file's objects instead of finding
    // them in the identity map.
    document.reset();
    struct Case {
        const char *name, *sql;
    };
    const Case cases[] = {
        {"a stroke without its prefix",
         R"(UPDATE Model SET json = replace(json, '"attributePrefix":"stroke_"', '"attributePrefix":""') WHERE json LIKE '{"#c":"KesStroke"%';)"},
        {"a fill's paint under the stroke's prefix",
         R"(UPDATE Model SET json = replace(json, '"attributePrefix":"fill_"', '"attributePrefix":"stroke_"') WHERE json LIKE '{"#c":"KesPaint%"fill_"%';)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".tirra"));
        ASSERT_TRUE(QFile::copy(url("saved.tirra").toLocalFile(), path));
        {
            KesSQLDatabase db(path);
            ASSERT_EQ(db.openExisting(), nullptr);
            ASSERT_EQ(db.runSQL(QString::fromUtf8(c.sql)), nullptr);
            ASSERT_EQ(db.close(), nullptr);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray damaged = file.readAll();
        file.close();
        ASSERT_NE(damaged, [&] {
            QFile saved(url("saved.tirra").toLocalFile());
            return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
        }()) << "the statement changed nothing";

        KesPlatformErrorPtr error;
        EXPECT_EQ(KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, environment), nullptr);
        ASSERT_NE(error, nullptr);
        EXPECT_FALSE(error->localizedFailureReason.isEmpty());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), damaged);
    }
}

TEST_F(KesDocumentTest, OpeningRefusesFilesItCannotRead)
{
    QFile junk(dir.filePath(QStringLiteral("junk.tirra")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    KesPlatformErrorPtr error;
    EXPECT_EQ(KesDocument::documentForURL(url("junk.tirra"), KesDocument::documentType(), &error, environment), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, 1);
    EXPECT_EQ(KesDocument::documentForURL(url("none.tirra"), KesDocument::documentType(), &error, environment), nullptr);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.tirra"))));
    EXPECT_KES_ASSERTION(KesDocument::documentForURL(url("junk.tirra"), QStringLiteral("public.png"), &error, environment),
                         "Unsupported document format: public.png");
}

TEST_F(KesDocumentTest, RevertingReadsTheFileIntoANewRepository)
{
    untitled();
    ASSERT_EQ(save(url("a.tirra"), KesSaveOperation::SaveAs), nullptr);
    edit(modelOfScenes({"unsaved"}));
    const KesRepositoryPtr before = document->repository();
    KesPlatformErrorPtr error;
    ASSERT_TRUE(document->revertToContentsOfURL(url("a.tirra"), KesDocument::documentType(), &error));
    EXPECT_NE(document->repository(), before);
    EXPECT_EQ(document->repository()->allVersions().size(), 1u);
    EXPECT_EQ(sceneNames(document->documentContext()->model()), QStringList{"Scene 1"});
    EXPECT_EQ(document->changeCount(), 0);
}

TEST_F(KesDocumentTest, ClosingADocumentSweepsItsObjectsOutOfTheIdentityMap)
{
    // Stale pairs would keep the objects' memory until the map next doubled.
    KesCosmos &cosmos = *KesCosmos::sharedCosmos();
    cosmos.sweepGoneObjects();
    const std::size_t before = cosmos.map().count();

    untitled();
    edit(modelOfScenes({"one", "two", "three"}));
    ASSERT_EQ(save(url("a.tirra"), KesSaveOperation::SaveAs), nullptr);
    ASSERT_GT(cosmos.map().count(), before);
    document.reset();
    EXPECT_EQ(cosmos.map().count(), before) << "the saved document's objects";

    KesPlatformErrorPtr error;
    document = KesDocument::documentForURL(url("a.tirra"), KesDocument::documentType(), &error, environment);
    ASSERT_TRUE(document);
    ASSERT_GT(cosmos.map().count(), before);
    document.reset();
    EXPECT_EQ(cosmos.map().count(), before) << "the opened document's objects";
}

// A Send Command event whose target layer is not picked yet is a whole
// event: it is saved, and read back with nothing to report.
TEST_F(KesDocumentTest, AnEventSendingACommandToNoLayerIsSavedAndReopens)
{
    KesRegisterInteractionClasses();
    // "A" holds the symbol layer "Button", which shows "B".
    const KesLayerPtr button = KesLayer::layerForKind(KesLayerKind_Symbol, QStringLiteral("Button"));
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("A"), cg::Rect(0, 0, 100, 50),
                                                      {KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Card")),
                                                       button->replacingSymbol(button->symbol()->replacingSceneName(QStringLiteral("B")))});
    const KesEventPtr event =
        KesEvent::eventWithSceneName(QStringLiteral("A"), KesCauseTimer::timerWithDelay(1), KesEffectCommand::effectWithLayerName(std::nullopt, QStringLiteral("go")));
    untitled();
    edit(KesModel::modelWithScenes({scene, KesScene::sceneWithName(QStringLiteral("B"), cg::Rect(200, 0, 100, 50), {})}, {event}));
    ASSERT_EQ(document->documentContext()->model()->events().size(), 1u);
    ASSERT_EQ(save(url("a.tirra"), KesSaveOperation::SaveAs), nullptr);
    // Closed first, so that opening reads every object from the file.
    document.reset();

    KesLogCapture log;
    KesPlatformErrorPtr error;
    const KesDocumentPtr opened = KesDocument::documentForURL(url("a.tirra"), KesDocument::documentType(), &error, environment);
    ASSERT_NE(opened, nullptr) << error->localizedFailureReason.toStdString();
    EXPECT_FALSE(log.contains("Model validation")) << log.lines.join(QStringLiteral("\n")).toStdString();
    const KesModelPtr model = opened->documentContext()->model();
    ASSERT_EQ(model->events().size(), 1u);
    const auto *effect = dynamic_cast<const KesEffectCommand *>(std::static_pointer_cast<const KesEvent>(model->events()[0])->effect().get());
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->layerName(), std::nullopt);
    EXPECT_EQ(effect->command(), QStringLiteral("go"));
}

TEST_F(KesDocumentTest, DuplicatingWithoutHistoryKeepsOnlyThePresentModel)
{
    untitled();
    edit(modelOfScenes({"a", "b"}));
    document->setDisplayName(QStringLiteral("Mockup.ext"));
    KesTestWidgetApplication();
    std::vector<KesPlatformDocument *> windowsMadeFor;
    const KesDocumentPtr duplicate = [&] {
        const KesInstalled<KesDocumentWindowMaker>::Override maker(std::make_shared<KesTestWindowMaker>([&](KesPlatformDocument &made) {
            windowsMadeFor.push_back(&made);
            return std::vector<QWidget *>{new QWidget};
        }));
        return document->duplicateWithoutHistory();
    }();
    EXPECT_EQ(duplicate->displayName(), QStringLiteral("Mockup Without History.ext"));
    // The duplicate's window is made and shown.
    EXPECT_EQ(windowsMadeFor, std::vector<KesPlatformDocument *>{duplicate.get()});
    ASSERT_EQ(duplicate->windows().size(), 1u);
    EXPECT_TRUE(duplicate->windows().front()->isVisible());
    ASSERT_EQ(duplicate->repository()->allVersions().size(), 1u);
    EXPECT_EQ(duplicate->repository()->allVersions().front()->model(), document->documentContext()->model());
    const auto &open = KesDocumentController::shared().documents();
    EXPECT_NE(std::find(open.begin(), open.end(), duplicate), open.end());
    KesDocumentController::shared().removeDocument(duplicate.get());

    document->setDisplayName(QStringLiteral("Mockup"));
    const KesDocumentPtr plain = document->duplicateWithoutHistory();
    EXPECT_EQ(plain->displayName(), QStringLiteral("Mockup Without History"));
    KesDocumentController::shared().removeDocument(plain.get());
}

} // namespace
