#include "KesEditorTestSupport.h"
#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"
#include "KesTestWindowMaker.h"
#include "KesUsageEventRecorder.h"

#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "document/KesDocument.h"
#include "model/KesCosmos.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesValueBoxing.h"
#include "foundation/KesWeakTimer.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesAlert.h"
#include "model/KesLayer.h"
#include "storage/KesSQLDatabase.h"
#include "storage/KesServer_Local.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cmath>
#include <optional>

namespace {

constexpr long editCommand = 54;

KesModelPtr modelOfScenes(const QStringList &names)
{
    KesSceneArray scenes;
    for (const QString &name : names) scenes.push_back(KesScene::sceneWithName(name, cg::Rect(0, 0, 100, 50), {}));
    return KesModel::modelWithScenes(scenes, {});
}

QStringList sceneNames(const KesModelPtr &model)
{
    QStringList names;
    for (const KesScenePtr &scene : model->scenes()) names << scene->name();
    return names;
}

class MirrorRecorder final : public KesDocumentMirror {
public:
    void didChangeFocusedVersion() override { ++changes; }
    int changes = 0;
};

// An import the test finishes by hand.
class ScriptedProgress final : public KesProgressSource {
public:
    double progress() const override { return m_progress; }
    QString titleWithCount() const override { return QStringLiteral("Importing %1 of 2").arg(m_progress < 1 ? 1 : 2); }
    bool isFinished() const override { return m_finished; }
    void addCallback(Callback callback) override
    {
        callback(*this, m_progress);
        m_callbacks.push_back(std::move(callback));
    }
    void advance(double progress, bool finished = false)
    {
        const double increase = progress - m_progress;
        m_progress = progress;
        m_finished = finished;
        for (const Callback &callback : m_callbacks) callback(*this, increase);
    }

private:
    double m_progress = 0;
    bool m_finished = false;
    std::vector<Callback> m_callbacks;
};

class ScriptedImportError final : public KesImportError {
public:
    QString info() const override { return QStringLiteral("The file is damaged."); }
};

class ScriptedImporter final : public KesImportSession {
public:
    ScriptedImporter(bool createLayers, bool showsProgress) : createLayers(createLayers), showsProgress(showsProgress) {}
    KesProgressSourcePtr beginImportingAllObjectsWithCompletion(Completion done) override
    {
        completion = std::move(done);
        return progress;
    }
    void cancel() override { cancelled = true; }
    bool shouldShowProgress() const override { return showsProgress; }

    bool createLayers, showsProgress, cancelled = false;
    Completion completion;
    std::shared_ptr<ScriptedProgress> progress = std::make_shared<ScriptedProgress>();
};

class RecordingPanel final : public KesProgressPanel {
public:
    void showProgressPanelOnWindow(QWidget *) override { log << QStringLiteral("show"); }
    void updateProgress(double progress, const QString &message) override { log << QStringLiteral("%1 %2").arg(progress).arg(message); }
    void hideProgressPanel() override { log << QStringLiteral("hide"); }
    bool didClickCancel() const override { return cancelClicked; }
    QStringList log;
    bool cancelClicked = false;
};

class KesDocumentTest : public KesEventTest {
protected:
    void SetUp() override
    {
        KesEventTest::SetUp();
        installedAlerts.emplace(alerts);
        usageEvents.emplace();
        // The edit command: command 54 with a model makes it the working
        // model and registers the step.
        m_edit = std::make_unique<KesActionClass>(
            QStringLiteral("KesTestEdit"),
            [](const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &) {
                return stream->currentEvent()->isCommand<KesModel>(editCommand);
            },
            [this](const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &delegate) -> KesSystemEventStreamPtr {
                pausedDuringCommands << (document && document->repository()->areRemoteUpdatesDisabled());
                delegate.setModel(kes_cast<KesModel>(stream->currentEvent()->commandData()));
                delegate.registerUndoWithName(QStringLiteral("Edit"));
                return nullptr;
            });
        // The repository-focus command, recording each run.
        const KesActionClass &focus = KesActionClassOf<KesAction_RepositoryFocusWithCommand>();
        m_focus = std::make_unique<KesActionClass>(
            focus.className(),
            [&focus](const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate) {
                return focus.canExecuteEventStream(stream, context, delegate);
            },
            [this, &focus](const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate) {
                ++focusRuns;
                pausedDuringCommands << (document && document->repository()->areRemoteUpdatesDisabled());
                return focus.executeEventStream(stream, context, delegate);
            });
        // The import command, recording the data it is given.
        m_import = std::make_unique<KesActionClass>(
            QStringLiteral("KesTestImport"),
            [](const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &) {
                return stream->currentEvent()->isCommand<ns::Dictionary>(KesCommand_Import);
            },
            [this](const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &) -> KesSystemEventStreamPtr {
                importData.push_back(kes_cast<ns::Dictionary>(stream->currentEvent()->commandData()));
                return nullptr;
            });
        environment.actionClasses = KesActionClassList{m_edit.get(), m_focus.get(), m_import.get()};
        environment.importSessionFactory = [this](const std::vector<KesContentObjectPtr> &objects, bool createLayers) {
            importedObjects = objects.size();
            importer = std::make_shared<ScriptedImporter>(createLayers, importShowsProgress);
            return importer;
        };
        environment.progressPanelFactory = [this] { return panel; };
        environment.prepareRepository = [](KesRepository &repository) {
            repository.setUsageEventSink([](const QString &) {});
            repository.setUserNameSource([] { return QStringLiteral("ada"); });
        };
        WDMNotificationCenter::addGlobalObserver(this, [this](const KesNotification &n) { savedObjects.push_back(n.object); }, KesDocumentHasBeenSaved);
    }
    void TearDown() override
    {
        WDMNotificationCenter::removeObserver(this);
        usageEvents.reset();
        installedAlerts.reset();
        KesEventTest::TearDown();
    }

    KesDocumentPtr untitled()
    {
        document = KesDocument::untitledDocument(environment);
        return document;
    }
    void edit(const KesModelPtr &model)
    {
        document->processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(editCommand, model)));
    }
    QUrl url(const char *name) const { return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name))); }
    KesPlatformErrorPtr save(const QUrl &to, KesSaveOperation operation)
    {
        KesPlatformErrorPtr result = std::make_shared<const KesPlatformError>();
        bool called = false;
        document->saveToURL(to, KesDocument::documentType(), operation, [&](const KesPlatformErrorPtr &error) {
            result = error;
            called = true;
        });
        EXPECT_TRUE(called);
        return result;
    }
    QString storePath() const { return document->repository()->localServer()->database()->databasePath(); }

    QTemporaryDir dir;
    std::shared_ptr<KesScriptedAlertPresenter> alerts = std::make_shared<KesScriptedAlertPresenter>();
    std::optional<KesInstalled<KesAlertPresenter>::Override> installedAlerts;
    KesDocumentEnvironment environment;
    KesDocumentPtr document;
    std::optional<KesUsageEventRecorder> usageEvents;
    int focusRuns = 0;
    QList<bool> pausedDuringCommands;
    std::vector<KesNotificationObject> savedObjects;
    std::vector<ns::DictionaryPtr> importData;
    std::shared_ptr<ScriptedImporter> importer;
    std::size_t importedObjects = 0;
    bool importShowsProgress = false;
    std::shared_ptr<RecordingPanel> panel = std::make_shared<RecordingPanel>();

private:
    std::unique_ptr<KesActionClass> m_edit, m_focus, m_import;
};

TEST_F(KesDocumentTest, ANewUntitledDocumentHoldsOneVersionOfOneEmptyScene)
{
    untitled();
    const auto &versions = document->repository()->allVersions();
    ASSERT_EQ(versions.size(), 1u);
    const KesModelPtr &model = versions.front()->model();
    ASSERT_EQ(model->scenes().size(), 1u);
    const KesScenePtr &scene = model->scenes().front();
    EXPECT_EQ(scene->name(), QStringLiteral("Scene 1"));
    EXPECT_EQ(scene->frameWithoutContext(), cg::Rect(0, 0, 320, 568));
    EXPECT_TRUE(scene->rootLayer()->sublayers().empty());
    EXPECT_TRUE(model->events().empty());
    EXPECT_EQ(sceneNames(document->documentContext()->model()), QStringList{"Scene 1"});
    EXPECT_EQ(document->fileType(), KesDocument::documentType());
    EXPECT_EQ(document->repository()->documentFormat(), 42);
}

TEST_F(KesDocumentTest, ALocalEditMarksTheDocumentChangedWithoutTheFocusCommandAndUndoRunsIt)
{
    auto mirror = std::make_shared<MirrorRecorder>();
    untitled()->setMirrorController(mirror);
    const KesModelPtr first = document->documentContext()->model();
    focusRuns = 0;
    const std::int64_t changes = document->changeCount();

    const KesModelPtr edited = modelOfScenes({"Scene 1", "Scene 2"});
    edit(edited);
    EXPECT_EQ(focusRuns, 0);
    EXPECT_EQ(document->changeCount(), changes + 1);
    ASSERT_EQ(document->repository()->allVersions().size(), 2u);
    EXPECT_EQ(document->repository()->focusedVersion()->info(), QStringLiteral("Edit"));
    EXPECT_EQ(document->repository()->focusedVersion()->model(), edited);
    EXPECT_EQ(document->documentContext()->model(), edited);
    EXPECT_EQ(mirror->changes, 1);
    EXPECT_TRUE(document->canUndo());
    EXPECT_EQ(document->undoActionName(), document->repository()->undoActionName());

    // Undo comes back as the focus command, which makes the shown model the undo base.
    document->undo();
    EXPECT_EQ(focusRuns, 1);
    EXPECT_EQ(document->changeCount(), changes + 2);
    EXPECT_EQ(sceneNames(document->documentContext()->model()), QStringList{"Scene 1"});
    EXPECT_EQ(document->eventProcessor()->modelRegisteredForLastUndo(), document->documentContext()->model());
    EXPECT_EQ(mirror->changes, 2);
    EXPECT_TRUE(usageEvents->names.contains(QStringLiteral("repository_focus_with_command")));

    document->redo();
    EXPECT_EQ(focusRuns, 2);
    EXPECT_EQ(sceneNames(document->documentContext()->model()), (QStringList{"Scene 1", "Scene 2"}));
    EXPECT_NE(first, nullptr);
}

TEST_F(KesDocumentTest, RemoteUpdatesArePausedExactlyWhileAStreamIsProcessed)
{
    untitled();
    EXPECT_FALSE(document->repository()->areRemoteUpdatesDisabled());
    pausedDuringCommands.clear();
    edit(modelOfScenes({"a"}));
    EXPECT_FALSE(document->repository()->areRemoteUpdatesDisabled());
    document->undo(); // the focus command runs inside a stream of its own
    EXPECT_FALSE(document->repository()->areRemoteUpdatesDisabled());
    EXPECT_EQ(pausedDuringCommands, (QList<bool>{true, true}));
}

TEST_F(KesDocumentTest, AnEditTheUserCancelsIsDroppedAndTheWorkingModelReturnsToItsBase)
{
    untitled();
    edit(modelOfScenes({"a"}));
    // Viewing the first version from the history makes an edit one of a past version.
    const KesRepositoryPtr repository = document->repository();
    repository->focusOnBranch(repository->focusedBranch(), repository->allVersions().front());
    ASSERT_TRUE(repository->isFocusOnPastVersion());
    const KesModelPtr shown = document->documentContext()->model();
    alerts->answerWith({KesAlertThirdButtonReturn}); // "Cancel"
    edit(modelOfScenes({"b"}));
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("Undo or Add New Branch?"));
    EXPECT_EQ(document->repository()->allVersions().size(), 2u);
    EXPECT_EQ(document->eventProcessor()->model(), shown);
    EXPECT_EQ(sceneNames(document->documentContext()->model()), QStringList{"Scene 1"});
}

TEST_F(KesDocumentTest, TheFocusQuestionsMapEveryResponseToAnIntent)
{
    struct Case {
        KesFocusIntent (KesDocument::*question)();
        const char *message;
        QStringList buttons;
        std::vector<KesFocusIntent> answers; // for 1000, 1001, 1002 and any other response
    };
    const Case cases[] = {
        {&KesDocument::focusIntentForChangingBranch,
         "Undo before changing branch?",
         {"Undo and Change Branch", "Just Change Branch", "Cancel"},
         {2, 1, 4, 4}},
        {&KesDocument::focusIntentForClosingDocument, "Undo before closing document?", {"Just Close Document", "Undo and Close Document"}, {1, 2, 2, 2}},
        {&KesDocument::focusIntentForAddingNewVersion, "Undo or Add New Branch?", {"Undo and Change", "Add New Branch", "Cancel"}, {2, 3, 4, 4}},
        {&KesDocument::focusIntentForAddingNewBranch,
         "Undo Before Adding New Branch?",
         {"Undo and Add Brunch", "Just Add Branch", "Cancel"},
         {2, 3, 4, 4}},
    };
    untitled();
    edit(modelOfScenes({"a"})); // the focused version now has a parent
    for (const Case &c : cases) {
        const KesModalResponse responses[] = {KesAlertFirstButtonReturn, KesAlertSecondButtonReturn, KesAlertThirdButtonReturn, KesModalResponseCancel};
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t shown = alerts->shownAlerts().size();
            alerts->answerWith({responses[i]});
            EXPECT_EQ(((*document).*c.question)(), c.answers[i]) << c.message << " " << responses[i];
            ASSERT_EQ(alerts->shownAlerts().size(), shown + 1);
            const KesAlert &alert = alerts->shownAlerts().back();
            EXPECT_EQ(alert.messageText, QString::fromLatin1(c.message));
            EXPECT_EQ(alert.buttons, c.buttons);
            EXPECT_EQ(alert.style, KesAlertStyle::Warning);
        }
    }
}

TEST_F(KesDocumentTest, OnTheFirstVersionChangingBranchOrClosingAsksNothing)
{
    untitled();
    EXPECT_EQ(document->focusIntentForChangingBranch(), KesFocusIntent_JustDoIt);
    EXPECT_EQ(document->focusIntentForClosingDocument(), KesFocusIntent_JustDoIt);
    EXPECT_TRUE(alerts->shownAlerts().empty());
}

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

TEST_F(KesDocumentTest, TheCloudMenuOpensUnderItsButton)
{
    KesTestMenuButton ui;
    untitled();
    // Without a menu, or without a sender, nothing opens.
    document->showCloudMenu(&ui.button);
    document->showCloudMenu(nullptr);
    ui.button.setMenu(&ui.menu);
    document->showCloudMenu(&ui.button);
    EXPECT_TRUE(ui.menu.isVisible());
    EXPECT_EQ(ui.menu.pos(), ui.belowButton());
}

TEST_F(KesDocumentTest, ReviewingUnsavedDocumentsFirstSettlesEachPendingBranchUndo)
{
    untitled();
    edit(modelOfScenes({"a"}));
    edit(modelOfScenes({"b"}));
    // A past version with a parent: closing on it asks.
    const KesRepositoryPtr repository = document->repository();
    repository->focusOnBranch(repository->focusedBranch(), repository->allVersions()[1]);
    ASSERT_TRUE(repository->isFocusOnPastVersion());
    KesDocumentController::shared().addDocument(document);
    QStringList order;
    alerts->answerWith({KesAlertFirstButtonReturn}); // "Just Close Document"
    KesDocumentController::shared().reviewUnsavedDocuments([&] { order << QStringLiteral("review:%1").arg(alerts->shownAlerts().size()); });
    KesDocumentController::shared().removeDocument(document.get());
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("Undo before closing document?"));
    EXPECT_EQ(order, QStringList{"review:1"});
    // Closing asks the same question of its own.
    alerts->answerWith({KesAlertFirstButtonReturn});
    EXPECT_TRUE(document->canCloseDocument());
    EXPECT_EQ(alerts->shownAlerts().size(), 2u);
}

TEST_F(KesDocumentTest, TheFirstSyncStartsTheOnlySyncTimer)
{
    untitled();
    EXPECT_EQ(document->syncTimer(), nullptr);
    document->sync();
    const KesWeakTimer *timer = document->syncTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isRepeating());
    EXPECT_FALSE(timer->shouldFireDuringMouseTracking());
    document->sync();
    EXPECT_EQ(document->syncTimer(), timer);
}

// Until an importer is installed, every import (the menu, a paste, a drop,
// a file handed to the application) says so and changes nothing.
TEST_F(KesDocumentTest, WithoutAnImporterAnImportSaysItIsNotAvailableAndChangesNothing)
{
    environment.importSessionFactory = nullptr;
    untitled();
    EXPECT_FALSE(document->canImportContent());
    const std::size_t versions = document->repository()->allVersions().size();
    const KesModelPtr before = document->documentContext()->model();
    document->importContentObjects(std::vector<KesContentObjectPtr>(1), true);
    document->importContentObjects(std::vector<KesContentObjectPtr>(2), nullptr, KesPoint3D{10, 20, 0});
    ASSERT_EQ(alerts->shownAlerts().size(), 2u);
    for (const KesAlert &alert : alerts->shownAlerts()) {
        EXPECT_EQ(alert.messageText, QStringLiteral("Import is not available."));
        EXPECT_EQ(alert.informativeText, QStringLiteral("This version of Tirra cannot import images, videos or documents yet. Nothing has been changed."));
        EXPECT_EQ(alert.buttons, QStringList{"OK"});
    }
    EXPECT_EQ(document->repository()->allVersions().size(), versions);
    EXPECT_EQ(document->documentContext()->model(), before);
}

TEST_F(KesDocumentTest, ImportsHandTheImportCommandTheirDestinationPointAndModel)
{
    untitled();
    const KesModelPtr present = document->documentContext()->model();
    const KesModelPtr imported = modelOfScenes({"Imported"});
    const std::vector<KesContentObjectPtr> objects(2);
    EXPECT_TRUE(document->canImportContent());

    // As new scenes: the present model's navigator, no point, the first scene removed.
    document->importContentObjects(objects, true);
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(importedObjects, 2u);
    EXPECT_FALSE(importer->createLayers);
    importer->completion(imported, nullptr);
    ASSERT_EQ(importData.size(), 1u);
    const auto destination = kes_cast<KesModelNavigator>(importData[0]->objectForKey(QStringLiteral("destinationNavigator")));
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->model(), present);
    EXPECT_EQ(importData[0]->objectForKey(QStringLiteral("sourceModel")), imported);
    const KesPoint3D none = kes::KesPoint3DValue(*kes_cast<ns::Value>(importData[0]->objectForKey(QStringLiteral("point"))));
    EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y) && std::isnan(none.z));
    EXPECT_TRUE(kes_cast<ns::Number>(importData[0]->objectForKey(QStringLiteral("shouldDeleteInitialScene")))->boolValue());

    // Into a scene at a point: layers, and the initial scene kept. An error
    // and a model both arriving show the alert and still import.
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(present)->navigatorToSceneWithIndex(0);
    document->importContentObjects(objects, scene, KesPoint3D{10, 20, 0});
    EXPECT_TRUE(importer->createLayers);
    importer->completion(imported, std::make_shared<ScriptedImportError>());
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("Could not import file."));
    EXPECT_EQ(alerts->shownAlerts()[0].informativeText, QStringLiteral("The file is damaged."));
    EXPECT_EQ(alerts->shownAlerts()[0].buttons, QStringList{"OK"});
    EXPECT_EQ(alerts->shownAlerts()[0].style, KesAlertStyle::Critical);
    ASSERT_EQ(importData.size(), 2u);
    EXPECT_EQ(importData[1]->objectForKey(QStringLiteral("destinationNavigator")), scene);
    const KesPoint3D at = kes::KesPoint3DValue(*kes_cast<ns::Value>(importData[1]->objectForKey(QStringLiteral("point"))));
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 20);
    EXPECT_FALSE(kes_cast<ns::Number>(importData[1]->objectForKey(QStringLiteral("shouldDeleteInitialScene")))->boolValue());

    // An error alone imports nothing.
    document->importContentObjects(objects, false);
    importer->completion(nullptr, std::make_shared<ScriptedImportError>());
    EXPECT_EQ(alerts->shownAlerts().size(), 2u);
    EXPECT_EQ(importData.size(), 2u);
}

TEST_F(KesDocumentTest, ALongImportShowsItsProgressAndTheSheetsCancelStopsIt)
{
    untitled();
    importShowsProgress = true;
    document->importContentObjects(std::vector<KesContentObjectPtr>(2), false);
    importer->progress->advance(0.5);
    panel->cancelClicked = true;
    importer->progress->advance(1, true);
    EXPECT_EQ(panel->log, (QStringList{"show", "0 Importing 1 of 2", "0.5 Importing 1 of 2", "1 Importing 2 of 2", "hide"}));
    EXPECT_TRUE(importer->cancelled);

    // A short import shows no sheet.
    panel->log.clear();
    importShowsProgress = false;
    document->importContentObjects(std::vector<KesContentObjectPtr>(1), false);
    importer->progress->advance(1, true);
    EXPECT_TRUE(panel->log.isEmpty());
}

} // namespace

// The controller's opening: a file opens once (a second open, however its
// path is spelt, brings the same document forward), an untitled document
// joins with its window shown, and the active window names the current one.
TEST_F(KesDocumentTest, TheControllerOpensEachFileOnceAndKnowsTheDocumentOfTheActiveWindow)
{
    untitled();
    edit(modelOfScenes({"saved"}));
    ASSERT_EQ(save(url("a.tirra"), KesSaveOperation::SaveAs), nullptr);
    document.reset();

    KesTestWidgetApplication();
    std::vector<QWidget *> made;
    const KesInstalled<KesDocumentWindowMaker>::Override maker(std::make_shared<KesTestWindowMaker>([&](KesPlatformDocument &) {
        made.push_back(new QWidget);
        return std::vector<QWidget *>{made.back()};
    }));
    KesDocumentController controller;
    controller.setDocumentEnvironment(environment);

    struct Opened {
        KesDocumentPtr document;
        bool alreadyOpen = false;
        KesPlatformErrorPtr error;
        int calls = 0;
    };
    const auto open = [&](const QUrl &at, bool display) {
        Opened result;
        controller.openDocumentWithContentsOfURL(at, display, [&](KesDocumentPtr d, bool already, KesPlatformErrorPtr e) {
            result = {std::move(d), already, std::move(e), result.calls + 1};
        });
        return result;
    };

    const Opened first = open(url("a.tirra"), true);
    ASSERT_EQ(first.calls, 1);
    ASSERT_NE(first.document, nullptr);
    EXPECT_FALSE(first.alreadyOpen);
    EXPECT_EQ(first.error, nullptr);
    EXPECT_EQ(sceneNames(first.document->documentContext()->model()), QStringList{"saved"});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->isVisible());
    EXPECT_EQ(controller.documents(), std::vector<KesDocumentPtr>{first.document});

    const QUrl otherSpelling = QUrl::fromLocalFile(dir.path() + QStringLiteral("/./a.tirra"));
    EXPECT_EQ(controller.documentForURL(otherSpelling), first.document);
    made[0]->hide();
    const Opened again = open(otherSpelling, true);
    EXPECT_EQ(again.document, first.document);
    EXPECT_TRUE(again.alreadyOpen);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->isVisible());
    EXPECT_EQ(controller.documents().size(), 1u);
    EXPECT_EQ(controller.documentForURL(url("b.tirra")), nullptr);

    // Opened without display: it joins, and no window is made.
    untitled();
    ASSERT_EQ(save(url("c.tirra"), KesSaveOperation::SaveAs), nullptr);
    const Opened hidden = open(url("c.tirra"), false);
    ASSERT_NE(hidden.document, nullptr);
    EXPECT_TRUE(hidden.document->windows().empty());
    EXPECT_EQ(controller.documents().size(), 2u);

    KesPlatformErrorPtr error = std::make_shared<const KesPlatformError>();
    const KesDocumentPtr untitledOne = controller.openUntitledDocumentAndDisplay(&error);
    EXPECT_EQ(error, nullptr);
    ASSERT_NE(untitledOne, nullptr);
    EXPECT_EQ(sceneNames(untitledOne->documentContext()->model()), QStringList{"Scene 1"});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[1]->isVisible());
    EXPECT_EQ(controller.documents().back(), untitledOne);
    EXPECT_EQ(controller.documentForWindow(made[1]), untitledOne);
    EXPECT_EQ(controller.documentForWindow(nullptr), nullptr);

    made[1]->activateWindow();
    QApplication::setActiveWindow(made[1]);
    EXPECT_EQ(controller.currentDocument(), untitledOne);
    QApplication::setActiveWindow(made[0]);
    EXPECT_EQ(controller.currentDocument(), first.document);
    for (QWidget *window : made) delete window;
    EXPECT_EQ(controller.currentDocument(), nullptr);
}

// A file that cannot be read completes once with an error that names it,
// adds nothing, and presenting the error shows its texts with one "OK".
TEST_F(KesDocumentTest, TheControllerReportsAFileItCannotOpenAndPresentsTheError)
{
    QFile junk(dir.filePath(QStringLiteral("junk.tirra")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    KesDocumentController controller;
    controller.setDocumentEnvironment(environment);
    int calls = 0;
    KesPlatformErrorPtr error;
    controller.openDocumentWithContentsOfURL(url("junk.tirra"), true, [&](KesDocumentPtr d, bool already, KesPlatformErrorPtr e) {
        ++calls;
        EXPECT_EQ(d, nullptr);
        EXPECT_FALSE(already);
        error = std::move(e);
    });
    EXPECT_EQ(calls, 1);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(controller.documents().empty());
    EXPECT_EQ(error->localizedDescription, QStringLiteral("The document “junk.tirra” could not be opened."));
    ASSERT_FALSE(error->localizedFailureReason.isEmpty());

    controller.presentError(error);
    controller.presentError(nullptr);
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    const KesAlert &shown = alerts->shownAlerts()[0];
    EXPECT_EQ(shown.messageText, error->localizedDescription);
    EXPECT_TRUE(shown.informativeText.startsWith(error->localizedFailureReason));
    EXPECT_TRUE(shown.informativeText.endsWith(error->localizedRecoverySuggestion));
    EXPECT_EQ(shown.buttons, QStringList{"OK"});
}
