// Documents from the desktop: saving to a folder and reading the file back,
// Save As, revert (asked first), close with each answer, quit over two
// edited documents, new, open (a file already open comes forward, a damaged
// one shows its error), duplicate, the window titles, and the File menu's
// entries reaching the document of their own window.
#include "window/KesDocumentActions.h"

#include "document/KesDocument.h"
#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesAlert.h"
#include "window/KesMenuBar.h"

#include "KesEditorTestSupport.h"
#include "KesLogCapture.h"
#include "KesTestFilePanel.h"
#include "KesTestWidgetApplication.h"
#include "KesTestWindowMaker.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <csignal>
#include <sys/resource.h>

namespace {

// The number links edit(), which sends it, to the action class built in SetUp, which answers it.
constexpr long kesActionsEditCommand = 54;

// The bytes of a file, or nothing when it is not there.
std::optional<QByteArray> kesActionsBytes(const QString &path)
{
    // A missing file and an empty one stay distinct: nullopt for the first, an empty array for the
    // second. Comparing two results therefore also proves that a vanished file was not written
    // again, since nullopt equals only nullopt.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// Lets no file of this process grow past the limit while it lives, as a
// full disk would; the signal that the kernel sends with the refusal is
// ignored, so that the write fails with an error as on a full disk.
class KesActionsFileSizeLimit {
public:
    explicit KesActionsFileSizeLimit(rlim_t bytes)
    {
        // Keeps both the soft and the hard limit, so that the destructor can put back exactly what
        // was there.
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // The signal is ignored before the limit is lowered. Its default action ends the process,
        // so the other order would leave a moment in which a write elsewhere could kill the test
        // run.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops. The hard limit keeps its old value because an unprivileged
        // process cannot raise it again, and the destructor could then not restore the previous
        // state.
        const rlimit limit{bytes, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~KesActionsFileSizeLimit()
    {
        // The limit goes up before the handler returns, the reverse of the constructor, so no
        // write can meet the low limit with the default signal action in force.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would restore the limit and the handler a second time, when the first of the two
    // objects dies, while the other still counts on them.
    KesActionsFileSizeLimit(const KesActionsFileSizeLimit &) = delete;
    KesActionsFileSizeLimit &operator=(const KesActionsFileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// Names come in the order of the model's scenes, so comparisons with the result check order as
// well as content.
QStringList kesActionsSceneNames(const KesDocument &document)
{
    QStringList names;
    for (const KesScenePtr &scene : document.documentContext()->model()->scenes()) names << scene->name();
    return names;
}

class KesDocumentActionsTest : public KesEventTest {
protected:
    // Qt needs an application object before the first QWidget is created, and the window maker
    // installed in SetUp creates QMainWindows.
    KesDocumentActionsTest() { KesTestWidgetApplication(); }

    void SetUp() override
    {
        KesEventTest::SetUp();
        // From here alerts and file panels go to the scripted objects, which the tests load with
        // answers in advance and ask afterwards what was shown.
        installedAlerts.emplace(alerts);
        installedPanel.emplace(panel);
        // Command 54 with a model makes it the document's next version.
        m_edit = std::make_unique<KesActionClass>(
            QStringLiteral("KesTestEdit"),
            [](const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &) {
                // Both conditions must hold, the number and a KesModel as the command's data; the
                // perform function below casts that data without checking again.
                return stream->currentEvent()->isCommand<KesModel>(kesActionsEditCommand);
            },
            [](const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &delegate) -> KesSystemEventStreamPtr {
                delegate.setModel(kes_cast<KesModel>(stream->currentEvent()->commandData()));
                // Registering the undo is what lets a test call document->undo() and get the model
                // of the previous edit() back.
                delegate.registerUndoWithName(QStringLiteral("Edit"));
                return nullptr;
            });
        // The list holds a plain pointer into m_edit, so the fixture must keep m_edit alive for as
        // long as documents use this environment; TearDown clears the controller's environment
        // before the members are destroyed.
        environment.actionClasses = KesActionClassList{m_edit.get(), &KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
        // Usage events are swallowed and the user name is fixed, so results do not depend on the
        // account that runs the tests.
        environment.prepareRepository = [](KesRepository &repository) {
            repository.setUsageEventSink([](const QString &) {});
            repository.setUserNameSource([] { return QStringLiteral("ada"); });
        };
        // The controller needs the finished environment before a test makes its first document.
        // The fixture keeps its own as well, for the documents that scenesInFile() reads.
        controller().setDocumentEnvironment(environment);
        // Each document window: a main window with its menu bar and the document's actions.
        installedMaker.emplace(std::make_shared<KesTestWindowMaker>([](KesPlatformDocument &platformDocument) {
            auto *window = new QMainWindow;
            window->setMenuBar(new KesMenuBar(window));
            // The cast to a reference throws if the platform document is not a KesDocument, and
            // shared_from_this() needs a document already owned by a shared pointer, so the maker
            // can only run after a document's construction.
            KesDocumentActions::install(dynamic_cast<KesDocument &>(platformDocument).shared_from_this(), window);
            return std::vector<QWidget *>{window};
        }));
        // With controllerActions as the application's target, actions sent without a window, such
        // as openDocument: and terminate:, still find someone to answer them.
        KesActionRoad::setApplicationTargets(nullptr, nullptr, &controllerActions);
    }

    void TearDown() override
    {
        // Cleared first, because the target is a member of this fixture and would otherwise be
        // left behind as a dangling pointer for the next test.
        KesActionRoad::setApplicationTargets(nullptr, nullptr, nullptr);
        // A copy, since removeDocument() changes the controller's list while the loop runs; it
        // also keeps each document alive until its removal has returned.
        const std::vector<KesDocumentPtr> open = controller().documents();
        for (const KesDocumentPtr &document : open) controller().removeDocument(document.get());
        settle();
        // The environment and the overrides go only after the documents are closed, so that
        // closing still meets the scripted alerts, panel and window maker, not the real ones.
        controller().setDocumentEnvironment({});
        installedMaker.reset();
        installedPanel.reset();
        installedAlerts.reset();
        KesEventTest::TearDown();
    }

    static KesDocumentController &controller() { return KesDocumentController::shared(); }
    // Lets closed documents go (they leave on the next event-loop turn).
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

    KesDocumentPtr newDocument()
    {
        // Uses the same action as the menu's New, so the document gets its window from the
        // installed maker. The newest document is expected at the back of the controller's list.
        controllerActions.newDocument();
        EXPECT_FALSE(controller().documents().empty());
        return controller().documents().back();
    }
    static KesDocumentActions &actionsOf(const KesDocumentPtr &document)
    {
        // Asks the action road which document stop belongs to the window, the same stop that menu
        // actions reach. It exists because the window maker called KesDocumentActions::install();
        // a window made another way would trip the assertion.
        auto *actions = dynamic_cast<KesDocumentActions *>(KesActionRoad::windowDocumentOf(document->windows().front()));
        KES_ASSERT(actions != nullptr, "every test window has its document's actions");
        return *actions;
    }
    // Replaces the whole model instead of adding to it: edit({"Card"}) after edit({"Card",
    // "Detail"}) leaves one scene. A list must therefore repeat the scenes that should stay.
    static void edit(const KesDocumentPtr &document, const QStringList &scenes)
    {
        KesSceneArray list;
        for (const QString &name : scenes) list.push_back(KesScene::sceneWithName(name, cg::Rect(0, 0, 100, 50), {}));
        document->processEventStream(
            KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(kesActionsEditCommand, KesModel::modelWithScenes(list, {}))));
    }
    // Builds the address only and creates nothing, so a name may point into a folder that does not
    // exist, as the failing save below needs.
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(folder.filePath(name)); }
    // The scenes stored in the file, read by a document of its own.
    QStringList scenesInFile(const QUrl &file) const
    {
        KesPlatformErrorPtr error;
        // Reads from disk into a separate document, so the result shows what was written and not
        // what the edited document still holds in memory. A file that cannot be read fails the
        // test and gives an empty list.
        const KesDocumentPtr read = KesDocument::documentForURL(file, KesDocument::documentType(), &error, environment);
        EXPECT_NE(read, nullptr) << file.toLocalFile().toStdString();
        return read ? kesActionsSceneNames(*read) : QStringList();
    }
    // Runs an action reporting its outcome and answers that outcome.
    template <class Action>
    static std::optional<bool> outcome(Action action)
    {
        std::optional<bool> result;
        action([&](bool done) { result = done; });
        return result;
    }

    // The folder and what is in it are deleted with the fixture, so each test starts with an empty
    // one.
    QTemporaryDir folder;
    std::shared_ptr<KesScriptedAlertPresenter> alerts = std::make_shared<KesScriptedAlertPresenter>();
    std::shared_ptr<KesTestFilePanel> panel = std::make_shared<KesTestFilePanel>();
    int quits = 0;
    // Quitting is replaced by a counter, so a test can go all the way through terminate() and the
    // process lives on.
    KesDocumentControllerActions controllerActions{KesDocumentController::shared(), [this] { ++quits; }};
    KesDocumentEnvironment environment;
    // Optional, so that SetUp decides when each override begins and TearDown when it ends,
    // independent of the order in which members are constructed and destroyed.
    std::optional<KesInstalled<KesAlertPresenter>::Override> installedAlerts;
    std::optional<KesInstalled<KesFilePanel>::Override> installedPanel;
    std::optional<KesInstalled<KesDocumentWindowMaker>::Override> installedMaker;

private:
    std::unique_ptr<KesActionClass> m_edit;
};

} // namespace

TEST_F(KesDocumentActionsTest, AnUntitledDocumentAsksWhereToSaveThenSavesInPlaceAndTheFileReadsBack)
{
    const KesDocumentPtr document = newDocument();
    QWidget *window = document->windows().front();
    EXPECT_TRUE(window->isVisible());
    // The [*] is Qt's placeholder for the modified mark. windowTitle() returns it unchanged, and
    // whether the mark is shown is a separate state, isWindowModified(), so the tests check the
    // two apart.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled[*]"));
    // Its first version is in no file yet.
    EXPECT_TRUE(window->isWindowModified());

    edit(document, {"Card", "Detail"});
    // The answer is handed over before the action runs, because the panel is asked in the middle
    // of save(). The name has no suffix on purpose.
    panel->answerSaveWith(url(QStringLiteral("Card")));
    EXPECT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true);
    // Stops the test here when no request came, since the next lines index the first one.
    ASSERT_EQ(panel->saveRequests().size(), 1u);
    EXPECT_EQ(panel->saveRequests()[0].title, QStringLiteral("Save"));
    EXPECT_EQ(panel->saveRequests()[0].types, QStringList{"tirra"});
    EXPECT_EQ(panel->saveRequests()[0].suggestedName, QStringLiteral("Untitled"));
    EXPECT_EQ(panel->saveRequests()[0].parent, window);
    EXPECT_EQ(document->fileURL(), url(QStringLiteral("Card.tirra"))) << "the suffix is added";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Card.tirra[*]"));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(scenesInFile(url(QStringLiteral("Card.tirra"))), (QStringList{"Card", "Detail"}));
    edit(document, {"Card"});
    EXPECT_TRUE(window->isWindowModified()) << "the title shows unsaved changes";

    // Saved once, it saves where it is without asking.
    edit(document, {"Card", "Detail", "Settings"});
    EXPECT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true);
    // Still one request in all, the one from the first save: the second save did not open the
    // panel.
    EXPECT_EQ(panel->saveRequests().size(), 1u);
    EXPECT_EQ(scenesInFile(url(QStringLiteral("Card.tirra"))), (QStringList{"Card", "Detail", "Settings"}));
    EXPECT_TRUE(alerts->shownAlerts().empty());
}

TEST_F(KesDocumentActionsTest, SaveAsMovesTheDocumentToTheNewFileAndACancelledPanelSavesNothing)
{
    const KesDocumentPtr document = newDocument();
    edit(document, {"One"});
    // No answer: the panel is cancelled.
    EXPECT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), false);
    EXPECT_TRUE(document->fileURL().isEmpty());
    // A cancelled panel reports false like a failed save, but it must leave the document edited
    // and without a file.
    EXPECT_TRUE(document->isDocumentEdited());
    // Nothing at all may be left in the folder, not even a temporary file.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    panel->answerSaveWith(url(QStringLiteral("first.tirra")));
    ASSERT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true);
    edit(document, {"One", "Two"});
    panel->answerSaveWith(url(QStringLiteral("second")));
    EXPECT_EQ(outcome([&](auto done) { actionsOf(document).saveAs(done); }), true);
    // Three requests by now: index 0 is the cancelled save, 1 the save to first.tirra, 2 the Save
    // As checked below.
    ASSERT_EQ(panel->saveRequests().size(), 3u);
    EXPECT_EQ(panel->saveRequests()[2].title, QStringLiteral("Save As"));
    // The suggestion comes from the current file without its suffix, and the panel starts in that
    // file's folder.
    EXPECT_EQ(panel->saveRequests()[2].suggestedName, QStringLiteral("first"));
    EXPECT_EQ(panel->saveRequests()[2].directory, folder.path());
    EXPECT_EQ(document->fileURL(), url(QStringLiteral("second.tirra")));
    EXPECT_EQ(scenesInFile(url(QStringLiteral("first.tirra"))), QStringList{"One"}) << "the old file keeps what it had";
    EXPECT_EQ(scenesInFile(url(QStringLiteral("second.tirra"))), (QStringList{"One", "Two"}));
}

TEST_F(KesDocumentActionsTest, ASaveThatFailsShowsTheErrorAndKeepsTheChanges)
{
    const KesDocumentPtr document = newDocument();
    edit(document, {"One"});
    // Saving does not create missing folders, so this destination fails although the test's folder
    // itself is writable.
    panel->answerSaveWith(url(QStringLiteral("missing-folder/a.tirra")));
    EXPECT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), false);
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    // Another place would keep the changes, so it is offered; declined here.
    EXPECT_EQ(alerts->shownAlerts()[0].buttons, (QStringList{"Save As…", "Cancel"}));
    EXPECT_TRUE(document->isDocumentEdited());
    // The document must not take on a destination that was never written, or its next save would
    // go there without asking.
    EXPECT_TRUE(document->fileURL().isEmpty());
}

// Each way a save or an open fails for a reason the designer can act on:
// the alert says it in a sentence (the store's code goes to the log, the
// support address is not named), Save As is offered where another file
// keeps the changes, and the file on disk keeps its bytes.
TEST_F(KesDocumentActionsTest, SaveAndOpenFailuresSayWhyOfferSaveAsWhereItHelpsAndLeaveTheFileAlone)
{
    using Spoil = std::function<std::shared_ptr<void>(const QString &file)>;
    const auto chmodFor = [](const QString &path, QFile::Permissions permissions) {
        const QFile::Permissions before = QFile::permissions(path);
        EXPECT_TRUE(QFile::setPermissions(path, permissions));
        // A shared pointer built with a deleter runs it even when it holds null. The return value
        // thus serves as a guard: when the last copy goes, the old permissions come back. Path and
        // permissions are captured by value because the guard outlives this call.
        return std::shared_ptr<void>(nullptr, [path, before](void *) { QFile::setPermissions(path, before); });
    };
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // Only the write permission is missing. The execute bits must stay, since without them the
    // file inside could not be reached at all and the case would test another failure.
    const QFile::Permissions readOnlyFolder = readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    struct Case {
        const char *name;
        bool saving;
        // Damages the file or its surroundings after a good save. The returned pointer holds the
        // damage in place until it is dropped; an empty pointer means that there is nothing to
        // undo.
        Spoil spoil;
        const char *sentence;
        bool offersSaveAs;
        const char *logged; // what the store said, for support; null when nothing reached it
    };
    // The two full-disk rows differ in their limit. 1024 bytes stop the copy of the file early,
    // while a limit equal to the file's present size lets a copy of that size through and refuses
    // the write that first makes it grow.
    const Case cases[] = {
        {"a read-only file", true, [&](const QString &file) { return chmodFor(file, readOnly); }, "The file is read-only.", true, nullptr},
        {"a read-only folder", true, [&](const QString &file) { return chmodFor(QFileInfo(file).absolutePath(), readOnlyFolder); },
         "The folder that holds the file is read-only.", true, nullptr},
        {"a full disk before the copy is whole", true,
         [](const QString &) { return std::make_shared<KesActionsFileSizeLimit>(1024); }, "The disk is full.", true,
         "Could not backup SQL database: File too large"},
        {"a full disk while the changes are written", true,
         [](const QString &file) { return std::make_shared<KesActionsFileSizeLimit>(static_cast<rlim_t>(QFileInfo(file).size())); },
         "The disk is full.", true, "SQLite result 778 (errno 27)"},
        {"a file that vanished", true,
         [](const QString &file) {
             EXPECT_TRUE(QFile::remove(file));
             return std::shared_ptr<void>();
         },
         "The file or its folder is gone: it was moved, renamed or deleted.", true, "Could not backup SQL database: No such file or directory"},
        {"a text file", false,
         [](const QString &file) {
             // The local QFile is flushed and closed when the lambda returns, so the new bytes are
             // on disk before the test takes its snapshot.
             QFile text(file);
             EXPECT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
             text.write("Shopping list: paper, ink, a ruler.\n");
             return std::shared_ptr<void>();
         },
         "The file is not a Tirra document.", false, "SQL Error: 26"},
        {"a truncated file", false,
         [](const QString &file) {
             QFile document(file);
             // Half of the file keeps its beginning, so it is still recognised for what it is and
             // reported as damaged, unlike the text file above.
             EXPECT_TRUE(document.resize(document.size() / 2));
             return std::shared_ptr<void>();
         },
         "The file is damaged.", false, "SQLite result 11 "},
        {"a file that vanished", false,
         [](const QString &file) {
             EXPECT_TRUE(QFile::remove(file));
             return std::shared_ptr<void>();
         },
         "The file or its folder is gone: it was moved, renamed or deleted.", false, "SQL Error: 14"},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, because one of them takes the write permission from
        // the folder; Qt replaces the XXXXXX with letters that make the name unique.
        QTemporaryDir place(folder.filePath(QStringLiteral("case-%1-XXXXXX").arg(index++)));
        const QString file = place.filePath(QStringLiteral("Board.tirra"));
        const KesDocumentPtr document = newDocument();
        edit(document, {"Saved"});
        panel->answerSaveWith(QUrl::fromLocalFile(file));
        // A good save comes first, so every case starts from an existing, readable file holding
        // the one scene.
        ASSERT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true);
        // Enough that writing it makes the file grow.
        QStringList scenes;
        for (int i = 0; i < 300; ++i) scenes << QStringLiteral("An unsaved scene with a long name, number %1").arg(i);
        edit(document, scenes);
        // To test opening, the document must be closed first. While it is open, opening its file
        // would only bring it forward and never read the damaged bytes.
        if (!c.saving) controller().removeDocument(document.get());

        // The presenter collects alerts over all cases, so each case compares with the count it
        // started from.
        const std::size_t alertsBefore = alerts->shownAlerts().size();
        // Capturing starts after the good save, so a match can only come from the attempt that is
        // meant to fail.
        KesLogCapture log;
        // Declared outside the block below because it is compared once the damage has been lifted.
        std::optional<QByteArray> bytes;
        {
            const std::shared_ptr<void> spoiled = c.spoil(file);
            // The snapshot is taken after the damage, so the check is that the attempt changed
            // nothing. For the vanished file both sides are nullopt, which shows that no new file
            // took its place.
            bytes = kesActionsBytes(file);
            if (c.saving) {
                EXPECT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), false);
            } else {
                // Opening reports no outcome, so its failure is read from the alert and from the
                // list of documents.
                panel->answerOpenWith(QUrl::fromLocalFile(file));
                controllerActions.openDocument();
            }
        }
        // The guard has ended with the block, so permissions and limit are back and the file can
        // be read normally.
        EXPECT_EQ(kesActionsBytes(file), bytes) << "the file is as it was";
        ASSERT_EQ(alerts->shownAlerts().size(), alertsBefore + 1);
        const KesAlert &alert = alerts->shownAlerts().back();
        EXPECT_EQ(alert.messageText, c.saving ? QStringLiteral("The document “Board.tirra” could not be saved.")
                                              : QStringLiteral("The document “Board.tirra” could not be opened."));
        EXPECT_TRUE(alert.informativeText.contains(QString::fromUtf8(c.sentence))) << alert.informativeText.toStdString();
        EXPECT_FALSE(alert.informativeText.contains(QStringLiteral("support@"))) << alert.informativeText.toStdString();
        EXPECT_FALSE(alert.informativeText.contains(QStringLiteral("SQL"))) << alert.informativeText.toStdString();
        // Save As is offered only for the saving rows; a failed open has no changes to rescue and
        // gets a plain OK.
        EXPECT_EQ(alert.buttons, c.offersSaveAs ? (QStringList{"Save As…", "Cancel"}) : QStringList{"OK"});
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << log.text().toStdString();
        }
        if (c.saving) {
            EXPECT_TRUE(document->isDocumentEdited()) << "the changes are still unsaved";
            // Once the cause is gone, the next save writes every change kept.
            if (QFileInfo::exists(file)) {
                // The limit or the permission is restored by now, so the same document saves in
                // place. All 300 scenes must arrive, which shows that the failed attempt dropped
                // none. The vanished file is skipped because there is no file to return to.
                EXPECT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true);
                EXPECT_EQ(scenesInFile(QUrl::fromLocalFile(file)), scenes);
            }
        } else {
            EXPECT_TRUE(controller().documents().empty());
        }
        // The opening rows expect the controller's list to be empty at their end, so no document
        // may stay over from a saving row.
        if (c.saving) controller().removeDocument(document.get());
    }
}

// Save As from the alert of a failed save keeps every unsaved change in the
// new file; a later failing save told again names the new file.
TEST_F(KesDocumentActionsTest, SaveAsOfferedByAFailedSaveKeepsTheChangesInTheNewFile)
{
    const KesDocumentPtr document = newDocument();
    edit(document, {"One"});
    panel->answerSaveWith(url(QStringLiteral("locked.tirra")));
    ASSERT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true);
    edit(document, {"One", "Two"});
    ASSERT_TRUE(QFile::setPermissions(url(QStringLiteral("locked.tirra")).toLocalFile(), QFile::ReadOwner | QFile::ReadGroup));
    // Group and owner may still read, so the bytes can be taken; the snapshot is what the refused
    // save must leave behind.
    const QByteArray before = *kesActionsBytes(url(QStringLiteral("locked.tirra")).toLocalFile());

    alerts->answerWith({KesAlertFirstButtonReturn}); // Save As…
    // Two scripted answers are used up by one save(): the alert takes the first button, and that
    // leads to the panel, which takes this file.
    panel->answerSaveWith(url(QStringLiteral("copy.tirra")));
    // The outcome covers the whole chain. The first attempt failed, but the caller hears true
    // because the Save As that followed succeeded.
    EXPECT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true);
    EXPECT_EQ(document->fileURL(), url(QStringLiteral("copy.tirra")));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(scenesInFile(url(QStringLiteral("copy.tirra"))), (QStringList{"One", "Two"}));
    EXPECT_EQ(kesActionsBytes(url(QStringLiteral("locked.tirra")).toLocalFile()), before);
    EXPECT_EQ(panel->saveRequests().back().title, QStringLiteral("Save As"));
}

// The save a few seconds after an edit fails on a read-only file: the
// window says so once, with Save As at hand, its title says the file is
// read-only, and the changes stay until a save succeeds.
TEST_F(KesDocumentActionsTest, AnAutosaveThatFailsIsToldOnceInTheWindowAndTheTitleMarksTheFileReadOnly)
{
    const KesDocumentPtr document = newDocument();
    edit(document, {"One"});
    panel->answerSaveWith(url(QStringLiteral("locked.tirra")));
    ASSERT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true);
    QWidget *window = document->windows().front();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("locked.tirra[*]"));
    const QString file = url(QStringLiteral("locked.tirra")).toLocalFile();
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
    const QByteArray before = *kesActionsBytes(file);

    // Two edits, each followed by an autosave that fails, so that a second alert would show up in
    // the count below.
    for (const char *scene : {"Two", "Three"}) {
        // Each round replaces the scene of the last one, so the final version holds One and Three,
        // without Two; the Save As at the end checks for exactly that.
        edit(document, {"One", QString::fromLatin1(scene)});
        // Moves the test's clock one step past the delay, and the run loop then does the work that
        // came due, so nothing waits in real time.
        clock->advance(document->autosaveDelay() + 1);
        KesRunLoop::main().runUntilIdle();
    }
    ASSERT_EQ(alerts->shownAlerts().size(), 1u) << "told once";
    const KesAlert &told = alerts->shownAlerts().front();
    EXPECT_EQ(told.messageText, QStringLiteral("The document “locked.tirra” could not be autosaved."));
    // Only the beginning is compared, which leaves room for further text after the reason.
    EXPECT_TRUE(told.informativeText.startsWith(QStringLiteral("The file is read-only."))) << told.informativeText.toStdString();
    EXPECT_EQ(told.buttons, (QStringList{"Save As…", "Cancel"}));
    // The read-only note stands before the [*] placeholder, so the modified mark comes after it.
    // Once the document has moved to free.tirra, the note is gone again.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("locked.tirra [Read-Only][*]"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(kesActionsBytes(file), before);

    // Saved elsewhere, every change is there.
    panel->answerSaveWith(url(QStringLiteral("free.tirra")));
    EXPECT_EQ(outcome([&](auto done) { actionsOf(document).saveAs(done); }), true);
    EXPECT_EQ(scenesInFile(url(QStringLiteral("free.tirra"))), (QStringList{"One", "Three"}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("free.tirra[*]"));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(KesDocumentActionsTest, RevertAsksFirstAndThenReadsTheSavedFileAgain)
{
    const KesDocumentPtr document = newDocument();
    // One item serves all three checks: each validate() asks the document again. The cast to
    // QMainWindow holds because the window maker creates nothing else.
    KesActionValidatedItem revertItem(*dynamic_cast<KesMenuBar *>(static_cast<QMainWindow *>(document->windows().front())->menuBar())
                                           ->itemForAction(QStringLiteral("revertDocumentToSaved:")));
    EXPECT_FALSE(KesActionRoad::validate(revertItem)) << "nothing saved to revert to";
    edit(document, {"Saved"});
    panel->answerSaveWith(url(QStringLiteral("r.tirra")));
    ASSERT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true);
    EXPECT_FALSE(KesActionRoad::validate(revertItem)) << "no changes since the save";
    edit(document, {"Saved", "Unsaved"});
    EXPECT_TRUE(KesActionRoad::validate(revertItem));

    alerts->answerWith({KesAlertSecondButtonReturn}); // Cancel
    EXPECT_EQ(outcome([&](auto done) { actionsOf(document).revert(done); }), false);
    // Cancel must leave the unsaved scene in the document, so that the second round has something
    // to revert.
    EXPECT_EQ(kesActionsSceneNames(*document), (QStringList{"Saved", "Unsaved"}));
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("Do you want to revert to the most recently saved version of the document “r.tirra”?"));
    EXPECT_EQ(alerts->shownAlerts()[0].buttons, (QStringList{"Revert", "Cancel"}));

    alerts->answerWith({KesAlertFirstButtonReturn});
    EXPECT_EQ(outcome([&](auto done) { actionsOf(document).revert(done); }), true);
    // Unsaved is gone from the model, which is now the stored version, so neither the document nor
    // its window may count as modified.
    EXPECT_EQ(kesActionsSceneNames(*document), QStringList{"Saved"});
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->windows().front()->isWindowModified());
}

TEST_F(KesDocumentActionsTest, ClosingAnEditedDocumentAsksAndFollowsEachAnswer)
{
    struct Case {
        const char *name;
        // True: the document is saved once before the edit, so the question names that file.
        // False: it stays untitled.
        bool hasFile;
        KesModalResponse answer;
        // Whether the panel gets a place to return. An untitled document whose answer is Save but
        // whose panel has none is cancelled there, and then it must not close.
        bool panelAnswers;
        bool closes;
        QStringList inFile; // empty: the file keeps the saved scene only
    };
    // Escape arrives as a response of its own and not as the third button, so it has a row beside
    // Cancel; both must keep the document open.
    const Case cases[] = {
        {"Save, with a file", true, KesAlertFirstButtonReturn, false, true, {"Saved", "Edited"}},
        {"Save, untitled, a place chosen", false, KesAlertFirstButtonReturn, true, true, {"Saved", "Edited"}},
        {"Save, untitled, the panel cancelled", false, KesAlertFirstButtonReturn, false, false, {}},
        {"Don’t Save", true, KesAlertSecondButtonReturn, false, true, {}},
        {"Cancel", true, KesAlertThirdButtonReturn, false, false, {}},
        {"Escape", true, KesModalResponseCancel, false, false, {}},
    };
    int fileNumber = 0;
    for (const Case &c : cases) {
        const QUrl file = url(QStringLiteral("close%1.tirra").arg(++fileNumber));
        KesDocumentPtr document = newDocument();
        edit(document, {"Saved"});
        if (c.hasFile) {
            panel->answerSaveWith(file);
            ASSERT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true) << c.name;
        }
        // The file, if there is one, now holds Saved alone while the document has both scenes.
        // What the file holds afterwards tells whether the answer led to a write.
        edit(document, {"Saved", "Edited"});
        if (c.panelAnswers) panel->answerSaveWith(file);
        const std::size_t asked = alerts->shownAlerts().size();
        alerts->answerWith({c.answer});
        // A QPointer turns null when its widget is destroyed, so the window's end can be checked
        // without touching freed memory.
        QPointer<QWidget> window = document->windows().front();
        EXPECT_EQ(outcome([&](auto done) { actionsOf(document).close(done); }), c.closes) << c.name;
        ASSERT_EQ(alerts->shownAlerts().size(), asked + 1) << c.name;
        const KesAlert &question = alerts->shownAlerts().back();
        EXPECT_EQ(question.messageText, QStringLiteral("Do you want to save the changes made to the document “%1”?").arg(c.hasFile ? file.fileName() : "Untitled"))
            << c.name;
        EXPECT_EQ(question.buttons, (QStringList{"Save", "Don’t Save", "Cancel"})) << c.name;
        const bool open = std::find(controller().documents().begin(), controller().documents().end(), document) != controller().documents().end();
        EXPECT_EQ(open, !c.closes) << c.name;
        // The window is only hidden at this point and not yet destroyed, so it can still be asked;
        // it goes further down, after settle().
        EXPECT_EQ(window->isVisible(), !c.closes) << c.name;
        // The untitled row with a cancelled panel never had a file, so there is nothing to read.
        if (c.hasFile || c.panelAnswers) {
            EXPECT_EQ(scenesInFile(file), c.inFile.isEmpty() ? QStringList{"Saved"} : c.inFile) << c.name;
        }
        // The test's own reference has to go before settle(), or it would keep the document, and
        // the window with it, alive.
        document.reset();
        settle();
        EXPECT_EQ(window.isNull(), c.closes) << c.name << ": a closed document's window goes with it";
        // A row that cancelled leaves its document open. It is removed through the controller,
        // which asks nothing, so the next row starts without it.
        if (!c.closes) controller().removeDocument(controller().documents().back().get());
        settle();
    }
}

// Undone and then saved, the document has nothing left to ask about: the
// close (or the quit) commits the undo, writes that commit into the file it
// was saved to, and closes without a question; the file then opens on what
// was saved, not on the undone edit. Undone and not saved, it still asks.
TEST_F(KesDocumentActionsTest, UndoneAndSavedTheDocumentClosesAndQuitsWithoutAQuestion)
{
    struct Case {
        const char *name;
        bool savedAfterUndo;
        bool quit;
    };
    const Case cases[] = {
        {"close after Save As", true, false},
        {"quit after Save As", true, true},
        {"close, the undo not saved", false, false},
    };
    int fileNumber = 0;
    for (const Case &c : cases) {
        const QUrl first = url(QStringLiteral("undone%1.tirra").arg(++fileNumber));
        const QUrl second = url(QStringLiteral("undone%1-as.tirra").arg(fileNumber));
        KesDocumentPtr document = newDocument();
        edit(document, {"Kept"});
        edit(document, {"Kept", "Undone"});
        // The file is written with both scenes before the undo, so after the undo document and
        // file differ: Kept against Kept and Undone.
        panel->answerSaveWith(first);
        ASSERT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true) << c.name;
        document->undo();
        ASSERT_EQ(kesActionsSceneNames(*document), QStringList{"Kept"}) << c.name;
        if (c.savedAfterUndo) {
            panel->answerSaveWith(second);
            ASSERT_EQ(outcome([&](auto done) { actionsOf(document).saveAs(done); }), true) << c.name;
            EXPECT_FALSE(document->isDocumentEdited()) << c.name;
        }
        const std::size_t asked = alerts->shownAlerts().size();
        // The counter runs on over the rows, so only the difference counts.
        const int quitsBefore = quits;
        // The answer is the same in every row, so one that no question used up cannot change what
        // a later row does.
        alerts->answerWith({KesAlertSecondButtonReturn}); // Don't Save, should it ask
        if (c.quit) {
            EXPECT_EQ(outcome([&](auto done) { controllerActions.terminate(done); }), true) << c.name;
            EXPECT_EQ(quits, quitsBefore + 1) << c.name;
        } else {
            EXPECT_EQ(outcome([&](auto done) { actionsOf(document).close(done); }), true) << c.name;
        }
        EXPECT_TRUE(controller().documents().empty()) << c.name;
        // Saved after the undo, the count stays as it was; otherwise exactly one question was
        // added.
        EXPECT_EQ(alerts->shownAlerts().size(), asked + (c.savedAfterUndo ? 0 : 1)) << c.name;
        // The saved rows look at the Save As file, where the undone scene must be missing. The
        // other row looks at the first file, which still has it, because the undo was never
        // written.
        if (c.savedAfterUndo) EXPECT_EQ(scenesInFile(second), QStringList{"Kept"}) << c.name << ": the file opens on what was saved";
        else EXPECT_EQ(scenesInFile(first), (QStringList{"Kept", "Undone"})) << c.name << ": Don't Save writes nothing";
        document.reset();
        settle();
    }
}

// With the message box itself: Escape on the question answers Cancel, so the
// window stays and the file is not written.
TEST_F(KesDocumentActionsTest, EscapeOnTheSaveQuestionClosesNothingAndWritesNothing)
{
    const KesDocumentPtr document = newDocument();
    edit(document, {"Kept"});
    panel->answerSaveWith(url(QStringLiteral("kept.tirra")));
    ASSERT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true);
    edit(document, {"Kept", "Unsaved"});
    const std::optional<QByteArray> before = kesActionsBytes(url(QStringLiteral("kept.tirra")).toLocalFile());
    // Covers the scripted presenter until the end of this test, so the question appears as a real
    // message box.
    const KesInstalled<KesAlertPresenter>::Override boxes(KesAlertPresenter::builtIn());

    // outcome() does not fit here: close() returns while the box is still open, and the answer
    // comes with the key press further down. The variable therefore has to live as long as the
    // test.
    std::optional<bool> closed;
    actionsOf(document).close([&](bool done) { closed = done; });
    // The presenter hands out no box, so it is looked up among the application's top-level
    // widgets; only a visible one counts as the open question.
    QMessageBox *question = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) question = box;
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Do you want to save the changes made to the document “kept.tirra”?"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(question, &escape);
    // Delivers calls that the key press has queued, so the state checked below is the final one.
    settle();

    // The comparison also fails if close() never reported, since an empty optional does not equal
    // false.
    EXPECT_EQ(closed, false);
    ASSERT_EQ(controller().documents().size(), 1u);
    EXPECT_TRUE(document->windows().front()->isVisible());
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(kesActionsBytes(url(QStringLiteral("kept.tirra")).toLocalFile()), before);
}

TEST_F(KesDocumentActionsTest, AnUneditedDocumentClosesWithoutAQuestion)
{
    {
        // The inner block ends the test's own reference. With it alive, the window could not be
        // gone after settle() at the end.
        const KesDocumentPtr saved = newDocument();
        panel->answerSaveWith(url(QStringLiteral("clean.tirra")));
        ASSERT_EQ(outcome([&](auto done) { actionsOf(saved).save(done); }), true);
    }
    QPointer<QWidget> window = controller().documents().front()->windows().front();
    // Through the road, as the window's own close button sends it.
    EXPECT_TRUE(KesActionRoad::sendAction(QStringLiteral("performClose:"), window, window));
    EXPECT_TRUE(alerts->shownAlerts().empty());
    EXPECT_TRUE(controller().documents().empty());
    // The close action may come from an event that the window is still handling, so the window
    // must not be destroyed before that event has returned.
    EXPECT_FALSE(window.isNull()) << "the window outlives the event that closed it";
    settle();
    EXPECT_TRUE(window.isNull());
}

TEST_F(KesDocumentActionsTest, TheWindowsOwnCloseRequestAsksTheSameQuestion)
{
    // No edit is needed: a new document's first version is in no file yet, which is enough for the
    // question. The temporary pointer ends with this line, so the test holds nothing that would
    // keep the window.
    QPointer<QWidget> window = newDocument()->windows().front();
    alerts->answerWith({KesAlertThirdButtonReturn, KesAlertSecondButtonReturn}); // Cancel, then Don't Save
    // QWidget::close() returns false when the close event is refused, here because of the Cancel.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller().documents().size(), 1u);
    // The return is false again although the document does close: the event is refused either way,
    // and the window disappears through the document. The result of close() therefore does not
    // tell the two answers apart, and the checks below do.
    EXPECT_FALSE(window->close()) << "the document closes its window itself";
    EXPECT_EQ(alerts->shownAlerts().size(), 2u);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(controller().documents().empty());
    settle();
    EXPECT_TRUE(window.isNull());
}

TEST_F(KesDocumentActionsTest, QuitReviewsEveryEditedDocumentAndACancelKeepsTheRestOpen)
{
    const KesDocumentPtr first = newDocument();
    const KesDocumentPtr second = newDocument();
    // Three documents for three situations: first has a file and new changes, second has changes
    // and no file, clean has neither changes nor a question to expect.
    const KesDocumentPtr clean = newDocument();
    panel->answerSaveWith(url(QStringLiteral("clean.tirra")));
    ASSERT_EQ(outcome([&](auto done) { actionsOf(clean).save(done); }), true);
    edit(first, {"First"});
    panel->answerSaveWith(url(QStringLiteral("first.tirra")));
    ASSERT_EQ(outcome([&](auto done) { actionsOf(first).save(done); }), true);
    edit(first, {"First", "More"});
    edit(second, {"Second"});

    // Save the first, cancel at the second: nothing quits, both stay open.
    alerts->answerWith({KesAlertFirstButtonReturn, KesAlertThirdButtonReturn});
    EXPECT_EQ(outcome([&](auto done) { controllerActions.terminate(done); }), false);
    EXPECT_EQ(quits, 0);
    ASSERT_EQ(alerts->shownAlerts().size(), 2u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("Do you want to save the changes made to the document “first.tirra”?"));
    EXPECT_EQ(alerts->shownAlerts()[1].messageText, QStringLiteral("Do you want to save the changes made to the document “Untitled”?"));
    // The Save for first has written its file but has not closed it. Closing waits until all
    // questions are answered, so a late Cancel still finds every document open.
    EXPECT_EQ(controller().documents().size(), 3u);
    EXPECT_EQ(scenesInFile(url(QStringLiteral("first.tirra"))), (QStringList{"First", "More"}));
    EXPECT_FALSE(first->isDocumentEdited());

    // Again: only the second is still edited; Don't Save, and everything closes and quits.
    alerts->answerWith({KesAlertSecondButtonReturn});
    EXPECT_TRUE(KesActionRoad::sendAction(QStringLiteral("terminate:"), nullptr, nullptr));
    // Two questions from the first round and one from this: first was saved then, so only second
    // is asked about again.
    EXPECT_EQ(alerts->shownAlerts().size(), 3u) << "the saved documents ask nothing";
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(controller().documents().empty());
    // The test's own pointers keep the documents alive after the quit, so their windows can still
    // be asked whether they are hidden.
    for (const KesDocumentPtr &document : {first, second, clean}) EXPECT_FALSE(document->windows().front()->isVisible());
}

TEST_F(KesDocumentActionsTest, OpenBringsAnOpenFileForwardAndShowsTheErrorOfADamagedOne)
{
    const KesDocumentPtr saved = newDocument();
    edit(saved, {"Stored"});
    panel->answerSaveWith(url(QStringLiteral("stored.tirra")));
    ASSERT_EQ(outcome([&](auto done) { actionsOf(saved).save(done); }), true);
    // Closed first, so that the open below has to read the file and cannot just find the document
    // in the list.
    controller().removeDocument(saved.get());

    panel->answerOpenWith(url(QStringLiteral("stored.tirra")));
    EXPECT_TRUE(KesActionRoad::sendAction(QStringLiteral("openDocument:"), nullptr, nullptr));
    ASSERT_EQ(panel->openRequests().size(), 1u);
    EXPECT_EQ(panel->openRequests()[0].types, QStringList{"tirra"});
    ASSERT_EQ(controller().documents().size(), 1u);
    const KesDocumentPtr opened = controller().documents().front();
    EXPECT_EQ(kesActionsSceneNames(*opened), QStringList{"Stored"});
    EXPECT_TRUE(opened->windows().front()->isVisible());

    // The same file again: no second document.
    panel->answerOpenWith(url(QStringLiteral("stored.tirra")));
    controllerActions.openDocument();
    EXPECT_EQ(controller().documents().size(), 1u);

    QFile junk(folder.filePath(QStringLiteral("junk.tirra")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a document");
    // Closing writes out the buffered bytes, so the open below reads the text and not an empty
    // file.
    junk.close();
    panel->answerOpenWith(url(QStringLiteral("junk.tirra")));
    controllerActions.openDocument();
    // The damaged file adds no document, and the one already open stays.
    EXPECT_EQ(controller().documents().size(), 1u);
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].buttons, QStringList{"OK"});

    controllerActions.openDocument(); // cancelled: nothing
    EXPECT_EQ(controller().documents().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
}

TEST_F(KesDocumentActionsTest, DuplicateWithoutHistoryOpensAnUntitledCopyInItsOwnWindow)
{
    const KesDocumentPtr document = newDocument();
    edit(document, {"A", "B"});
    panel->answerSaveWith(url(QStringLiteral("Mockup.tirra")));
    ASSERT_EQ(outcome([&](auto done) { actionsOf(document).save(done); }), true);
    EXPECT_TRUE(KesActionRoad::sendAction(QStringLiteral("duplicateWithoutHistory:"), document->windows().front(), nullptr));
    ASSERT_EQ(controller().documents().size(), 2u);
    const KesDocumentPtr copy = controller().documents().back();
    EXPECT_EQ(kesActionsSceneNames(*copy), (QStringList{"A", "B"}));
    // The title carries the file suffix although no file exists yet; the empty fileURL() is what
    // makes the first save ask for a place.
    EXPECT_EQ(copy->windows().front()->windowTitle(), QStringLiteral("Mockup Without History.tirra[*]"));
    EXPECT_TRUE(copy->fileURL().isEmpty());
    // Its first save asks where.
    panel->answerSaveWith(url(QStringLiteral("copy")));
    EXPECT_EQ(outcome([&](auto done) { actionsOf(copy).save(done); }), true);
    // The suggested name is the title's name without the suffix, which is added again on saving:
    // copy becomes copy.tirra.
    EXPECT_EQ(panel->saveRequests().back().suggestedName, QStringLiteral("Mockup Without History"));
    EXPECT_EQ(scenesInFile(url(QStringLiteral("copy.tirra"))), (QStringList{"A", "B"}));
}

TEST_F(KesDocumentActionsTest, TheMenuBarOfEachWindowActsOnItsOwnDocument)
{
    const KesDocumentPtr first = newDocument();
    const KesDocumentPtr second = newDocument();
    edit(first, {"First"});
    edit(second, {"Second"});
    // Each window has a menu bar of its own from the window maker, so the entry triggered below
    // belongs to the first window.
    auto *bar = dynamic_cast<KesMenuBar *>(static_cast<QMainWindow *>(first->windows().front())->menuBar());
    ASSERT_NE(bar, nullptr);
    // The second window is the active one; the first window's Save is still the first document's.
    second->windows().front()->activateWindow();
    panel->answerSaveWith(url(QStringLiteral("first")));
    bar->itemForAction(QStringLiteral("saveDocument:"))->trigger();
    EXPECT_EQ(first->fileURL(), url(QStringLiteral("first.tirra")));
    EXPECT_TRUE(second->fileURL().isEmpty());

    auto *secondBar = dynamic_cast<KesMenuBar *>(static_cast<QMainWindow *>(second->windows().front())->menuBar());
    // The document of the window does not take New, so the action travels on to the controller's
    // target set in SetUp.
    secondBar->itemForAction(QStringLiteral("newDocument:"))->trigger();
    EXPECT_EQ(controller().documents().size(), 3u) << "New reaches the document controller from any window";
}

// The mirror buttons' action reaches the document's mirroring through the
// window's document stop, with the pressed button as its sender; without a
// mirroring nobody else is asked and nothing happens.
TEST_F(KesDocumentActionsTest, TheMirrorToggleGoesToTheDocumentsMirroring)
{
    class Mirror final : public KesDocumentMirror {
    public:
        void didChangeFocusedVersion() override {}
        void toggleMirrorPopover(QObject *sender) override { senders.push_back(sender); }
        // Records every call, so the test can tell one press from two and see which sender
        // arrived.
        std::vector<QObject *> senders;
    };
    const KesDocumentPtr document = newDocument();
    QWidget *window = document->windows().front();
    QObject button;
    EXPECT_TRUE(KesActionRoad::sendAction(QStringLiteral("toggleMirrorPopover:"), window, &button)) << "answered without a mirroring too";
    const auto mirror = std::make_shared<Mirror>();
    document->setMirrorController(mirror);
    EXPECT_TRUE(KesActionRoad::sendAction(QStringLiteral("toggleMirrorPopover:"), window, &button));
    // Exactly one entry: the press sent before the mirroring was set is neither kept nor delivered
    // later.
    EXPECT_EQ(mirror->senders, std::vector<QObject *>{&button});
}
