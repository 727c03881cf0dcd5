/*
 * Builds a document whose surroundings the test controls and records. SetUp fills the environment
 * with action classes and factories, untitled() creates the document from it, and edit() sends a
 * command through the document to the recording edit action. An import calls the session factory,
 * which leaves its importer in the fixture so that the test can run the completion or advance the
 * progress. The action classes and factories write into fixture members through this, so the
 * fixture has to outlive their use.
 */
#pragma once
// The document suites' fixture: an untitled document over a scripted
// environment whose actions are a recording edit command (command 54 with a
// model), the repository-focus command and a recording import command; alerts
// are scripted, usage events and saved-document notifications recorded, and
// imports and their progress sheet are doubles the test finishes by hand.

#include "KesEditorTestSupport.h"
#include "KesTestSupport.h"
#include "KesUsageEventRecorder.h"

#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "document/KesDocument.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/ui/KesAlert.h"
#include "storage/KesSQLDatabase.h"
#include "storage/KesServer_Local.h"

#include <QtCore/QTemporaryDir>
#include <optional>

namespace kes_document_test {

inline constexpr long editCommand = 54;

// The scenes share one frame and differ by name alone, which is enough for sceneNames to tell two
// models apart.
inline KesModelPtr modelOfScenes(const QStringList &names)
{
    KesSceneArray scenes;
    for (const QString &name : names) scenes.push_back(KesScene::sceneWithName(name, cg::Rect(0, 0, 100, 50), {}));
    return KesModel::modelWithScenes(scenes, {});
}

inline QStringList sceneNames(const KesModelPtr &model)
{
    QStringList names;
    for (const KesScenePtr &scene : model->scenes()) names << scene->name();
    return names;
}

class MirrorRecorder final : public KesDocumentMirror {
public:
    void didChangeFocusedVersion() override { ++changes; }
    void toggleMirrorPopover(QObject *sender) override { toggledBy.push_back(sender); }
    int changes = 0;
    std::vector<QObject *> toggledBy;
};

// An import the test finishes by hand.
class ScriptedProgress final : public KesProgressSource {
public:
    double progress() const override { return m_progress; }
    // The count is fixed at two, however many objects were passed: at 0.5 the title is Importing 1
    // of 2, and at 1 it is Importing 2 of 2.
    QString titleWithCount() const override { return QStringLiteral("Importing %1 of 2").arg(m_progress < 1 ? 1 : 2); }
    bool isFinished() const override { return m_finished; }
    void addCallback(Callback callback) override
    {
        // A new callback is told the current state at once, so a panel has an entry before the
        // first advance. The second argument is the increase, which for a fresh source at 0 is 0.
        callback(*this, m_progress);
        m_callbacks.push_back(std::move(callback));
    }
    // Takes the new total, not a step, and passes callbacks the difference: going from 0.5 to 1
    // reports 0.5. Progress and the finished flag are stored before the loop so that callbacks
    // reading them see the new state. A callback must not add another during the loop, since
    // growing the vector would invalidate the iteration.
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

inline KesImportErrorPtr damagedFileError() { return KesImportError::errorWithURL(QUrl(), QStringLiteral("The file is damaged.")); }

// Starting an import keeps the completion and hands back the progress without doing any work.
// Cancelling sets a flag and does not call the completion; a test that wants it called does so
// itself.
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

// Writes the show, update and hide calls as text lines, so one list comparison checks both order
// and content. The cancel flag is not cleared by showing or hiding.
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
                // A match needs both the number and a model as data, which is what lets the next
                // lambda cast the data without a check.
                return stream->currentEvent()->isCommand<KesModel>(editCommand);
            },
            [this](const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &delegate) -> KesSystemEventStreamPtr {
                // document is null until untitled() has assigned it, so a command run while the
                // document is being built is recorded as not paused.
                pausedDuringCommands << (document && document->repository()->areRemoteUpdatesDisabled());
                delegate.setModel(kes_cast<KesModel>(stream->currentEvent()->commandData()));
                delegate.registerUndoWithName(QStringLiteral("Edit"));
                return nullptr;
            });
        // The repository-focus command, recording each run.
        const KesActionClass &focus = KesActionClassOf<KesAction_RepositoryFocusWithCommand>();
        // The wrapper keeps the real command's name and passes both questions on to it. The
        // lambdas refer to the class object itself and not to the local reference, so they stay
        // usable after SetUp returns.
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
        // The list holds plain pointers; the unique_ptr members keep ownership.
        environment.actionClasses = KesActionClassList{m_edit.get(), m_focus.get(), m_import.get()};
        // Each import replaces importer, so a test reads it after the call that starts the import.
        // importShowsProgress is read here and can therefore change between imports of one
        // document.
        environment.importSessionFactory = [this](const std::vector<KesContentObjectPtr> &objects, bool createLayers) {
            importedObjects = objects.size();
            importer = std::make_shared<ScriptedImporter>(createLayers, importShowsProgress);
            return importer;
        };
        // Every request gets the same panel, so its log runs on until a test clears it.
        environment.progressPanelFactory = [this] { return panel; };
        environment.prepareRepository = [](KesRepository &repository) {
            repository.setUsageEventSink([](const QString &) {});
            repository.setUserNameSource([] { return QStringLiteral("ada"); });
        };
        // The fixture's address is the key under which TearDown removes the observer; the lambda
        // uses this and must not stay registered longer than the fixture lives.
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
        // Starts as a non-null error so that a callback that does not come cannot pass for a null
        // one. The lambda writes to locals, so the save has to report before saveToURL returns,
        // which the check on called enforces.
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

} // namespace kes_document_test
