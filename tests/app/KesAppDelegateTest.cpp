#include "app/KesAppDelegate.h"
#include "app/KesAppRoles.h"
#include "app/KesApplication.h"
#include "app/KesLaunchEnvironment.h"
#include "commands/KesCommandClasses.h"
#include "document/KesDocument.h"
#include "editor/KesUsageEventSink.h"
#include "foundation/KesActivityLogger.h"
#include "foundation/KesUserDefaults.h"
#include "model/KesContentObject.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/ui/KesAlert.h"
#include "platform/ui/KesFilePanel.h"

#include "KesContextTestModels.h"
#include "KesLogCapture.h"
#include "KesTestFilePanel.h"
#include "KesTestWidgetApplication.h"
#include "KesTestWindowMaker.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Every step of a launch writes into one list, so the order shows.
using KesLaunchLog = QStringList;

// Splits an event in two: its name goes into the shared launch log, where its place among the
// other steps counts, and its data goes into a list beside it. Both are references, so the log and
// the list must outlive the sink.
class LoggingUsageSink final : public KesUsageEventSink {
public:
    LoggingUsageSink(KesLaunchLog &log, std::vector<ns::DictionaryPtr> &data) : m_log(log), m_data(data) {}
    void sendUsageEvent(const QString &name, const ns::DictionaryPtr &data) override
    {
        // The documents' commands report their own use; the launch's events are the application's.
        if (name.startsWith(QLatin1String("repository_"))) return;
        // Reached only for names that pass the prefix check, so the data list holds one entry for
        // each "event ..." line in the log.
        m_log << QStringLiteral("event ") + name;
        m_data.push_back(data);
    }

private:
    KesLaunchLog &m_log;
    std::vector<ns::DictionaryPtr> &m_data;
};

// The values are public and are read anew on each call, so a test can change them between two
// launches while the same object stays installed.
class FixedLaunchEnvironment final : public KesLaunchEnvironment {
public:
    QStringList screens{QStringLiteral("{1440, 900}")};
    QString style = QStringLiteral("Light");
    QStringList screenSizes() const override { return screens; }
    QString interfaceStyle() const override { return style; }
};

class LoggingMirror final : public KesMirrorDiscovery {
public:
    explicit LoggingMirror(KesLaunchLog &log) : m_log(log) {}
    void launch() override { m_log << QStringLiteral("mirror"); }

private:
    KesLaunchLog &m_log;
};

// Each window made leaves a log entry, which lets a test count creations as well as see where in
// the launch one happened.
class WelcomeMaker final : public KesWelcomeWindowMaker {
public:
    explicit WelcomeMaker(KesLaunchLog &log) : m_log(log) {}
    QWidget *makeWelcomeWindow() override
    {
        m_log << QStringLiteral("welcome made");
        auto *window = new QWidget;
        window->resize(400, 300);
        return window;
    }

private:
    KesLaunchLog &m_log;
};

// The controller of a document window: records the actions it gets.
class RecordingController final : public KesActionTarget {
public:
    RecordingController()
    {
        // The sender is kept only as a pointer to compare; nothing here uses the object behind it.
        addAction(QStringLiteral("openFeedback:"), [this](QObject *sender) { feedbackSenders.push_back(sender); });
    }
    std::vector<QObject *> feedbackSenders;
};

// Takes the application's place as the receiver of "terminate:", so a request to end is recorded
// and the test process goes on running.
class RecordingApplication final : public KesActionTarget {
public:
    RecordingApplication()
    {
        addAction(QStringLiteral("terminate:"), [this](QObject *sender) { terminateSenders.push_back(sender); });
    }
    std::vector<QObject *> terminateSenders;
};

// An import the test completes with the model it chooses.
class ScriptedImport final : public KesImportSession {
public:
    // Does not call the completion: it is stored, and the import stays pending until a test calls
    // it with a model. There is no progress source to return, which agrees with
    // shouldShowProgress() being false.
    KesProgressSourcePtr beginImportingAllObjectsWithCompletion(Completion done) override
    {
        completion = std::move(done);
        return nullptr;
    }
    void cancel() override {}
    bool shouldShowProgress() const override { return false; }
    Completion completion;
};

// Gives validation the one thing these tests vary, the action name, without a real menu.
class MenuItem final : public KesValidatedItem {
public:
    explicit MenuItem(QString action) : m_action(std::move(action)) {}
    QString actionName() const override { return m_action; }

private:
    QString m_action;
};

// Holds a delegate's whole surroundings. Member order matters: members are built from top to
// bottom and destroyed in reverse, so the log and the temporary folder stand above what refers to
// them.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt needs its application object before any widget is constructed.
        KesTestWidgetApplication();
        KesRunLoop::main().reset();
        // With the manual clock, time on the run loop moves only when a test advances it, so a
        // delay of seconds is tested without waiting.
        KesRunLoop::main().setClock(clock);
        // The preferences live in a file in the temporary folder, so a test neither reads nor
        // changes those of the person running it.
        defaults.emplace(std::make_shared<KesDefaults>(dir.filePath(QStringLiteral("preferences.json"))));
        KesDocumentEnvironment environment;
        environment.actionClasses = KesCommandClasses();
        environment.prepareRepository = [](KesRepository &repository) {
            // The repositories get a sink that drops their events and a fixed user name, so
            // neither depends on the machine.
            repository.setUsageEventSink([](const QString &) {});
            repository.setUserNameSource([] { return QStringLiteral("ada"); });
        };
        // Keeps the objects of every import asked for, but only the latest session: a second
        // import replaces `import`, so a test must complete the first one before starting another.
        environment.importSessionFactory = [this](const std::vector<KesContentObjectPtr> &objects, bool) {
            importedObjects.push_back(objects);
            import = std::make_shared<ScriptedImport>();
            return import;
        };
        KesDocumentController::shared().setDocumentEnvironment(environment);
        // The lambdas read the fixture when they run, not now. A test can therefore still set
        // deviceAvailable after this point, up to the launch itself.
        steps.checkDevice = [this] {
            log << QStringLiteral("device check");
            return deviceAvailable;
        };
        steps.initializeCrashReporting = [this] {
            // Reads the default at the very moment of this step. The "YES" or "NO" in the log thus
            // shows whether the default was already registered when crash reporting started.
            const bool registered = KesInstalled<KesDefaults>::current()->boolForKey(QStringLiteral("NSApplicationCrashOnExceptions"));
            log << QStringLiteral("crash reporting, crash on exceptions %1").arg(registered ? "YES" : "NO");
            return true;
        };
        steps.openURLOnDesktop = [this](const QUrl &url) {
            openedURLs << url.toString();
            return true;
        };
        // Counts the request to quit, which would otherwise end the test run.
        steps.quit = [this] { ++quits; };
    }
    // The controller, the road, the activity logger and the run loop are shared by the whole
    // process, so what one test leaves in them would show up in the next.
    void TearDown() override
    {
        closeEverything();
        KesDocumentController::shared().setDocumentEnvironment({});
        // The road may point at `application` and the delegate, which both belong to the fixture
        // and end with it.
        KesActionRoad::setApplicationTargets(nullptr, nullptr, nullptr);
        KesActivityLogger::shared().clearAll();
        KesRunLoop::main().reset();
    }

    // The delegate, its welcome window and every document go.
    void closeEverything()
    {
        // The delegate goes first, so it is no longer there while the documents are taken away.
        delegate.reset();
        // Each removal shortens the controller's own list, so the loop asks for the last document
        // anew each time and does not iterate over a list that changes under it.
        KesDocumentController &controller = KesDocumentController::shared();
        while (!controller.documents().empty()) controller.removeDocument(controller.documents().back().get());
    }
    // Destroys an earlier delegate, if there is one, and hands the current `steps` to the new one.
    // A test that replaces a step does so before this call.
    KesAppDelegate &makeDelegate()
    {
        delegate.emplace(application, steps);
        return *delegate;
    }
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    // A saved document of one scene of the given name.
    QString savedDocument(const char *name, const char *sceneName)
    {
        const KesDocumentPtr document = KesDocument::documentWithContext(
            KesContext::emptyContext()->replacingModel(kesModel({kesScene(sceneName)}), KesModelSettings::modelSettings(), KesEmptyInterfaceArray()),
            KesDocumentController::shared().documentEnvironment());
        // Starts as an error, not as null. If the completion did not run before saveToURL
        // returned, the check below would fail instead of passing by accident.
        KesPlatformErrorPtr error = std::make_shared<const KesPlatformError>();
        document->saveToURL(QUrl::fromLocalFile(path(name)), KesDocument::documentType(), KesSaveOperation::SaveAs,
                            [&](const KesPlatformErrorPtr &e) { error = e; });
        EXPECT_EQ(error, nullptr);
        return path(name);
    }
    // The QFile closes when the function returns, which flushes the contents, so the caller can
    // open the path right away.
    QString writtenFile(const char *name, const QByteArray &contents) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    }
    QString imageFile(const char *name) const
    {
        // A real PNG of 8 by 8 pixels, so the file is a valid image by its contents and not just
        // by its name.
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path(name), "PNG"));
        return path(name);
    }
    static QStringList sceneNames(const KesDocumentPtr &document)
    {
        QStringList names;
        for (const KesScenePtr &scene : document->documentContext()->model()->scenes()) names << scene->name();
        return names;
    }
    const std::vector<KesDocumentPtr> &documents() const { return KesDocumentController::shared().documents(); }

    QTemporaryDir dir;
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000);
    // Filled in SetUp; until then no override of the defaults is installed.
    std::optional<KesInstalled<KesDefaults>::Override> defaults;
    KesLaunchLog log;
    std::vector<ns::DictionaryPtr> eventData;
    KesInstalled<KesUsageEventSink>::Override usage{std::make_shared<LoggingUsageSink>(log, eventData)};
    // The fixture keeps its own pointer beside the installed one; through it a test changes what
    // the delegate will read.
    std::shared_ptr<FixedLaunchEnvironment> launchEnvironment = std::make_shared<FixedLaunchEnvironment>();
    KesInstalled<KesLaunchEnvironment>::Override installedEnvironment{launchEnvironment};
    KesInstalled<KesMirrorDiscovery>::Override mirror{std::make_shared<LoggingMirror>(log)};
    KesInstalled<KesWelcomeWindowMaker>::Override welcome{std::make_shared<WelcomeMaker>(log)};
    std::shared_ptr<KesScriptedAlertPresenter> alerts = std::make_shared<KesScriptedAlertPresenter>();
    KesInstalled<KesAlertPresenter>::Override installedAlerts{alerts};
    std::shared_ptr<KesTestFilePanel> panel = std::make_shared<KesTestFilePanel>();
    KesInstalled<KesFilePanel>::Override installedPanel{panel};
    std::vector<std::unique_ptr<RecordingController>> controllers;
    // Each document window is a plain window with a recording controller.
    KesInstalled<KesDocumentWindowMaker>::Override windows{std::make_shared<KesTestWindowMaker>([this](KesPlatformDocument &) {
        log << QStringLiteral("document window");
        auto *window = new QWidget;
        // The fixture owns the controllers, so the pointer given to the road stays valid for the
        // test. They are added in the order the windows are made: controllers[1] belongs to the
        // second document window.
        controllers.push_back(std::make_unique<RecordingController>());
        KesActionRoad::setWindowController(window, controllers.back().get());
        return std::vector<QWidget *>{window};
    })};
    // Collects the log output of the test, so that expected failures can be looked up in it.
    KesLogCapture quietLog;

    bool deviceAvailable = true;
    KesAppDelegateSteps steps;
    RecordingApplication application;
    // Optional because a test may need several in turn: the launch test ends one and makes the
    // next for each case.
    std::optional<KesAppDelegate> delegate;
    QStringList openedURLs;
    int quits = 0;
    std::vector<std::vector<KesContentObjectPtr>> importedObjects;
    std::shared_ptr<ScriptedImport> import;
};

TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrderAndEndsWithOneUntitledDocument)
{
    const struct {
        const char *name;
        QStringList screens;
        QString style;
        bool showsWelcome;
        QString expectedStyle;
    } cases[] = {
        {"one screen, no style setting", {"{1440, 900}"}, "Light", false, "Light"},
        {"two screens, dark, welcome", {"{1440, 900}", "{1920, 1080}"}, "Dark", true, "Dark"},
        {"an unknown style counts as light", {"{1280, 800}"}, "", false, "Light"},
    };
    // Every case is a complete launch with a new delegate, in the same fixture.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The log and the event data only grow, so the lines of the case before would stand in
        // front of this one's.
        log.clear();
        eventData.clear();
        launchEnvironment->screens = c.screens;
        launchEnvironment->style = c.style;
        // Set before the launch, as it decides whether the welcome window is made during it.
        KesUserDefaults::setShowsWelcome(c.showsWelcome);
        KesAppDelegate &app = makeDelegate();
        // A launch has two parts, and the second runs only if the first returned true. The empty
        // list means that no files were given.
        ASSERT_TRUE(app.applicationWillFinishLaunching());
        app.finishLaunching({});

        // The comparison is exact, so an extra, missing or displaced step fails. For the second
        // case the log is these four lines, then "welcome made", then "document window".
        QStringList expected{"device check", "crash reporting, crash on exceptions YES", "event app_launch", "mirror"};
        if (c.showsWelcome) expected << "welcome made";
        expected << "document window";
        EXPECT_EQ(log, expected);
        ASSERT_EQ(eventData.size(), 1u);
        const auto screens = kes_cast<ns::Array>(eventData[0]->objectForKey(QStringLiteral("screens")));
        ASSERT_NE(screens, nullptr);
        QStringList sent;
        for (const KesObjectPtr &each : screens->objects()) sent << kes_cast<ns::String>(each)->text();
        EXPECT_EQ(sent, c.screens);
        // The third case sets an empty style and expects "Light" to be sent, so the raw setting is
        // not passed on.
        EXPECT_EQ(kes_cast<ns::String>(eventData[0]->objectForKey(QStringLiteral("style")))->text(), c.expectedStyle);
        // Two entries, screens and style: anything added to the event later fails here.
        EXPECT_EQ(eventData[0]->count(), 2u);
        EXPECT_EQ(app.isWelcomeWindowVisible(), c.showsWelcome);
        // The crash default is registered, never stored.
        EXPECT_FALSE(KesInstalled<KesDefaults>::current()->hasPersistentValue(QStringLiteral("NSApplicationCrashOnExceptions")));

        ASSERT_EQ(documents().size(), 1u);
        EXPECT_EQ(sceneNames(documents()[0]), QStringList{"Scene 1"});
        ASSERT_EQ(documents()[0]->windows().size(), 1u);
        EXPECT_TRUE(documents()[0]->windows()[0]->isVisible());
        // Without this the next case would find two documents where it expects one.
        closeEverything();
    }
}

TEST_F(AppDelegateTest, GivenFilesOpenInsteadOfTheUntitledDocument)
{
    // The scene is called "Card", unlike the "Scene 1" of an untitled document, so the name alone
    // shows which of the two was opened.
    const QString file = savedDocument("Card.tirra", "Card");
    KesAppDelegate &app = makeDelegate();
    app.finishLaunching({file});
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(sceneNames(documents()[0]), QStringList{"Card"});
    EXPECT_TRUE(documents()[0]->windows()[0]->isVisible());
    EXPECT_EQ(quits, 0);
}

TEST_F(AppDelegateTest, WithoutADeviceTheLaunchStopsBeforeAnythingElseAndForceQuitTerminates)
{
    deviceAvailable = false;
    KesAppDelegate &app = makeDelegate();
    EXPECT_FALSE(app.applicationWillFinishLaunching());
    // The exact list shows that neither crash reporting nor the launch event nor the mirror was
    // reached.
    EXPECT_EQ(log, QStringList{"device check"});
    EXPECT_TRUE(documents().empty());

    // No road targets have been set in this test yet, so the request reaches the application
    // object the delegate was constructed with. The recorded sender is the delegate, although null
    // was passed in.
    app.forceQuit(nullptr);
    ASSERT_EQ(application.terminateSenders.size(), 1u);
    EXPECT_EQ(application.terminateSenders[0], &app);
    // The same through the road, where the delegate follows the application.
    KesActionRoad::setApplicationTargets(&application, &app, nullptr);
    EXPECT_TRUE(KesActionRoad::sendAction(QStringLiteral("forceQuit:"), nullptr, nullptr));
    EXPECT_EQ(application.terminateSenders.size(), 2u);
}

TEST_F(AppDelegateTest, FilesHandedToTheApplicationOpenOrImport)
{
    KesAppDelegate &app = makeDelegate();
    const QString good = savedDocument("Card.tirra", "Card");
    // 4096 bytes of "x" under the document's own extension: the name promises a document that the
    // contents do not hold.
    const QString damaged = writtenFile("Damaged.tirra", QByteArray(4096, 'x'));
    const QString text = writtenFile("notes.txt", "nothing to import");

    // A document of our own type: YES at once, opened and shown; a second
    // hand-over brings the same one forward.
    EXPECT_TRUE(app.applicationOpenFile(good));
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(sceneNames(documents()[0]), QStringList{"Card"});
    // The count stays at one, so the path is matched with the document already open instead of
    // being loaded a second time.
    EXPECT_TRUE(app.applicationOpenFile(good));
    EXPECT_EQ(documents().size(), 1u);
    EXPECT_TRUE(alerts->shownAlerts().empty());

    // A damaged one: still YES, and the document's error is shown.
    EXPECT_TRUE(app.applicationOpenFile(damaged));
    EXPECT_EQ(documents().size(), 1u);
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("The document “Damaged.tirra” could not be opened."));
    EXPECT_FALSE(alerts->shownAlerts()[0].informativeText.isEmpty());

    // A file of no supported kind: NO, and no document.
    EXPECT_FALSE(app.applicationOpenFile(text));
    EXPECT_EQ(documents().size(), 1u);
    // A refused file does not even start an import session.
    EXPECT_TRUE(importedObjects.empty());
}

// Files handed over together: the ones that exist open, and however many are
// missing, one alert names them (one by its name alone).
TEST_F(AppDelegateTest, MissingFilesHandedOverTogetherShowOneAlert)
{
    KesAppDelegate &app = makeDelegate();
    const QString good = savedDocument("Card.tirra", "Card");
    QStringList handed{good};
    // Enough missing files to go past the number that the alert lists by name.
    for (int i = 0; i < 300; ++i) handed << dir.filePath(QStringLiteral("gone %1.tirra").arg(i));
    app.applicationOpenFiles(handed);
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(sceneNames(documents()[0]), QStringList{"Card"});
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("300 files could not be found."));
    const QStringList lines = alerts->shownAlerts()[0].informativeText.split(u'\n');
    // One line for each listed file and one for the rest. With 300 missing and "and 280 more" at
    // the end, 20 are listed, which makes 21 lines.
    ASSERT_EQ(lines.size(), KesAppDelegate::missingFilesListed + 1);
    EXPECT_EQ(lines.front(), dir.filePath(QStringLiteral("gone 0.tirra")));
    EXPECT_EQ(lines.back(), QStringLiteral("and 280 more"));

    // With a single file the message carries the name itself, without the folder, where the list
    // above gives full paths.
    app.applicationOpenFiles({dir.filePath(QStringLiteral("alone.tirra"))});
    ASSERT_EQ(alerts->shownAlerts().size(), 2u);
    EXPECT_EQ(alerts->shownAlerts()[1].messageText, QStringLiteral("The file “alone.tirra” could not be found."));
}

TEST_F(AppDelegateTest, AnImageImportsIntoANewUntitledDocumentInPlaceOfItsEmptyScene)
{
    KesAppDelegate &app = makeDelegate();
    const QString image = imageFile("photo.png");
    EXPECT_TRUE(app.applicationOpenFile(image));
    ASSERT_EQ(documents().size(), 1u);
    const KesDocumentPtr document = documents()[0];
    EXPECT_TRUE(document->windows()[0]->isVisible());
    // One session with one object: the file is imported once, and the document is already there
    // and visible while the import is still pending.
    ASSERT_EQ(importedObjects.size(), 1u);
    ASSERT_EQ(importedObjects[0].size(), 1u);
    EXPECT_EQ(importedObjects[0][0]->URL(), QUrl::fromLocalFile(image));
    EXPECT_NE(importedObjects[0][0]->contentType(), 0);

    // The importer's model reaches the document through the import command.
    ASSERT_NE(import, nullptr);
    import->completion(kesModel({kesScene("photo", {kesLayer(KesLayerKind_Rectangle, "photo")})}), nullptr);
    // An exact list: "photo" added behind the "Scene 1" of the new document would fail.
    EXPECT_EQ(sceneNames(document), QStringList{"photo"});
}

// Answering YES for an import that never happened would tell the desktop the
// file was taken while nothing shows it.
TEST_F(AppDelegateTest, AnImportWithoutAnUntitledDocumentAnswersNo)
{
    int asked = 0;
    // Replaces the step before the delegate is made. It returns no document and clears the error,
    // so the delegate has to go by the missing document and not by an error.
    steps.openUntitledDocument = [&](KesPlatformErrorPtr *outError) -> KesDocumentPtr {
        ++asked;
        if (outError) outError->reset();
        return nullptr;
    };
    KesAppDelegate &app = makeDelegate();
    EXPECT_FALSE(app.importFromURL(QUrl::fromLocalFile(imageFile("photo.png"))));
    // Asked once and then given up, without a second try.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(importedObjects.empty());
    EXPECT_TRUE(documents().empty());
}

TEST_F(AppDelegateTest, SketchDocumentsAreChosenInThePanelAndImported)
{
    KesAppDelegate &app = makeDelegate();
    // Cancelled: nothing.
    app.openSketchDocument(nullptr);
    // The panel has no answer scripted yet, which counts as cancelling, but the request itself is
    // still recorded.
    ASSERT_EQ(panel->openRequests().size(), 1u);
    EXPECT_EQ(panel->openRequests()[0].types, QStringList{"sketch"});
    EXPECT_TRUE(documents().empty());

    // Two bytes are enough here, because the scripted import does not read the file.
    const QUrl chosen = QUrl::fromLocalFile(writtenFile("Design.sketch", "PK"));
    panel->answerOpenWith(chosen);
    // Goes through the action name this time, as a menu item would, and so also checks that the
    // name is registered.
    EXPECT_TRUE(app.perform(QStringLiteral("openSketchDocument:"), nullptr));
    ASSERT_EQ(importedObjects.size(), 1u);
    EXPECT_EQ(importedObjects[0][0]->URL(), chosen);
    EXPECT_EQ(documents().size(), 1u);
}

TEST_F(AppDelegateTest, TheWelcomeItemIsDisabledExactlyWhileTheWelcomeWindowShows)
{
    KesAppDelegate &app = makeDelegate();
    MenuItem toggle(QStringLiteral("toggleWelcomeWindow:"));
    MenuItem other(QStringLiteral("openURLForTutorials:"));
    // Never made: enabled.
    EXPECT_EQ(app.welcomeWindow(), nullptr);
    EXPECT_TRUE(app.validateMenuItem(toggle));

    app.toggleWelcomeWindow(nullptr);
    ASSERT_NE(app.welcomeWindow(), nullptr);
    EXPECT_TRUE(app.isWelcomeWindowVisible());
    EXPECT_FALSE(app.validateMenuItem(toggle));
    // The general validation must give the same answer as the menu's. An empty optional would mean
    // no opinion, so the test asks for a definite false.
    EXPECT_EQ(app.validate(toggle), std::optional<bool>(false));
    EXPECT_TRUE(app.validateMenuItem(other));

    QWidget *made = app.welcomeWindow();
    // The second toggle hides the window without destroying it; the pointer taken before it is
    // still used below.
    app.toggleWelcomeWindow(nullptr);
    EXPECT_FALSE(made->isVisible());
    EXPECT_TRUE(app.validateMenuItem(toggle));
    // Shown again: the same window, made once.
    app.showWelcomeWindow();
    EXPECT_EQ(app.welcomeWindow(), made);
    EXPECT_EQ(log.count(QStringLiteral("welcome made")), 1);
    app.hideWelcomeWindow();
    EXPECT_TRUE(app.validateMenuItem(toggle));
}

TEST_F(AppDelegateTest, WithoutAWelcomeWindowMakerShowingDoesNothing)
{
    // Lies over the fixture's own welcome maker for the length of this test.
    const KesInstalled<KesWelcomeWindowMaker>::Override none(nullptr);
    KesAppDelegate &app = makeDelegate();
    app.showWelcomeWindow();
    EXPECT_EQ(app.welcomeWindow(), nullptr);
    // The item is a temporary that lives until the end of this statement, long enough for the
    // call.
    EXPECT_TRUE(app.validateMenuItem(*std::make_unique<MenuItem>(QStringLiteral("toggleWelcomeWindow:"))));
}

TEST_F(AppDelegateTest, FeedbackGoesToTheControllerOfADocumentWindow)
{
    KesAppDelegate &app = makeDelegate();
    QObject sender;
    // No document: an untitled one opens, and its controller hears the action.
    app.openFeedback(&sender);
    ASSERT_EQ(documents().size(), 1u);
    ASSERT_EQ(controllers.size(), 1u);
    // The sender arrives unchanged: the delegate passes on the one it was given and does not put
    // itself in its place.
    EXPECT_EQ(controllers[0]->feedbackSenders, std::vector<QObject *>{&sender});
    EXPECT_TRUE(documents()[0]->windows()[0]->isVisible());

    // The current document wins over the first.
    const KesDocumentPtr second = KesDocumentController::shared().openUntitledDocumentAndDisplay(nullptr);
    // Which document is current follows from the active window, so activating the window is how
    // the test chooses one.
    QApplication::setActiveWindow(second->windows()[0]);
    app.openFeedback(&sender);
    EXPECT_EQ(controllers[1]->feedbackSenders.size(), 1u);
    EXPECT_EQ(controllers[0]->feedbackSenders.size(), 1u);
    // None current: the first document's.
    QApplication::setActiveWindow(nullptr);
    app.openFeedback(&sender);
    EXPECT_EQ(controllers[0]->feedbackSenders.size(), 2u);
    // Once a document exists, feedback uses it; the untitled one is opened only when there is
    // none.
    EXPECT_EQ(documents().size(), 2u);

    // A window without a controller: the action does not come back to the
    // delegate along the road.
    KesActionRoad::setApplicationTargets(&application, &app, nullptr);
    KesActionRoad::setWindowController(documents()[0]->windows()[0], nullptr);
    QApplication::setActiveWindow(documents()[0]->windows()[0]);
    // The delegate handles this action too and now stands on the road. If the action came back to
    // it, the call would go round in a circle, so returning at all is part of the check.
    app.openFeedback(&sender);
    EXPECT_EQ(controllers[0]->feedbackSenders.size(), 2u);
}

TEST_F(AppDelegateTest, HelpLinksOpenTheirHttpsPagesOnTheDesktop)
{
    KesAppDelegate &app = makeDelegate();
    const QStringList actions{"openURLForDocumentation:", "openURLForExamples:", "openURLForTutorials:", "openURLForMainPage:",
                              "openURLForMirror:"};
    for (const QString &action : actions) EXPECT_TRUE(app.perform(action, nullptr)) << action.toStdString();
    // Compared in order, so each action is tied to its own page and not merely to one of the five.
    EXPECT_EQ(openedURLs, (QStringList{KesHelpLinks::documentation(), KesHelpLinks::examples(), KesHelpLinks::tutorials(), KesHelpLinks::mainPage(),
                                      KesHelpLinks::mirrorDownload()}));
    for (const QString &url : openedURLs) EXPECT_TRUE(url.startsWith(QStringLiteral("https://"))) << url.toStdString();
    // A set drops duplicates, so equal sizes mean that no two actions share a page.
    EXPECT_EQ(QSet<QString>(openedURLs.begin(), openedURLs.end()).size(), openedURLs.size());

    // A string that makes no URL opens nothing.
    EXPECT_FALSE(app.openURL(QString()));
    EXPECT_FALSE(app.openURL(QStringLiteral("not a url")));
    // Still five: the refused strings did not reach the desktop step.
    EXPECT_EQ(openedURLs.size(), actions.size());

    // No list of screen-recording permissions here: the user is told so.
    app.openScreenRecordingSystemPreferences();
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(openedURLs.size(), actions.size());
}

TEST_F(AppDelegateTest, ClosingTheLastDocumentWindowQuitsUnlessTheWelcomeWindowShows)
{
    KesUserDefaults::setShowsWelcome(false);
    KesAppDelegate &app = makeDelegate();
    app.finishLaunching({});
    const KesDocumentPtr second = KesDocumentController::shared().openUntitledDocumentAndDisplay(nullptr);
    // Closing and showing windows can leave work in Qt's event queue, so the queue is run before
    // the state is checked, here and after each step below.
    QCoreApplication::processEvents();
    ASSERT_EQ(documents().size(), 2u);

    documents()[0]->windows()[0]->close();
    QCoreApplication::processEvents();
    // One document window is still open, so this close is not the last.
    EXPECT_EQ(quits, 0);

    // The File menu's Close takes the document out before its window goes.
    app.showWelcomeWindow();
    KesDocumentController::shared().removeDocument(second.get());
    second->windows()[0]->close();
    QCoreApplication::processEvents();
    // No document is left in the controller, yet the visible welcome window holds the quit back.
    EXPECT_EQ(quits, 0);
    // The welcome window was all that was left.
    app.hideWelcomeWindow();
    QCoreApplication::processEvents();
    // Exactly one: hiding the window asks to quit, and the earlier closes do not add late requests
    // of their own.
    EXPECT_EQ(quits, 1);
}

TEST_F(AppDelegateTest, ALaunchWhoseFilesAllFailQuitsOnceNothingIsLeft)
{
    KesUserDefaults::setShowsWelcome(false);
    KesAppDelegate &app = makeDelegate();
    // A text file is not a document and cannot be imported. Because a file was given, no untitled
    // document takes its place, which leaves the application without a window.
    app.finishLaunching({writtenFile("notes.txt", "text")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(documents().empty());
    EXPECT_EQ(quits, 1);
    // The failure is at least logged with the file's name.
    EXPECT_TRUE(quietLog.contains("notes.txt"));
}

// ---- the responder-chain diagnostic

QStringList kesResponderEntries()
{
    QStringList texts;
    // Takes the message texts of this one category in the order the logger returns them, which is
    // the form the tests compare.
    for (const KesActivityEntryPtr &entry : KesActivityLogger::shared().entriesForCategory(QStringLiteral("NSResponders"))) texts << entry->message;
    return texts;
}

TEST_F(AppDelegateTest, EachResponderEntryStartsWithItsPaddedIndexAndInjectedOnesIndentMore)
{
    // Two spaces, the index filled up to three characters, two more spaces if injected, then the
    // text. So 7 injected has four spaces before "<X>", 42 has one and 123 none; 4567 is wider
    // than the column and is not cut.
    const struct {
        qint64 index;
        bool injected;
        const char *text;
    } cases[] = {
        {0, false, "  0  <X>"}, {7, true, "  7    <X>"}, {42, false, "  42 <X>"}, {123, false, "  123<X>"}, {4567, true, "  4567  <X>"},
    };
    for (const auto &c : cases) {
        KesActivityLogger::shared().clearAll();
        // A copy, because the function advances the index through the pointer and the case is
        // const.
        qint64 index = c.index;
        KesApplication::logResponder(QStringLiteral("<X>"), &index, c.injected);
        EXPECT_EQ(kesResponderEntries(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(index, c.index + 1);
    }
    // No responder: no entry, the same index.
    KesActivityLogger::shared().clearAll();
    qint64 index = 3;
    KesApplication::logResponder(QString(), &index, true);
    EXPECT_TRUE(kesResponderEntries().isEmpty());
    EXPECT_EQ(index, 3);
}

TEST_F(AppDelegateTest, TheFullResponderChainListsTheWindowsThenTheApplicationsObjectsAndRunsAgainLater)
{
    KesAppDelegate &app = makeDelegate();
    const KesDocumentPtr document = KesDocumentController::shared().openUntitledDocumentAndDisplay(nullptr);
    QWidget *window = document->windows()[0];
    window->setObjectName(QStringLiteral("documentWindow"));
    auto *frame = new QFrame(window);
    frame->setObjectName(QStringLiteral("panel"));
    auto *field = new QLineEdit(frame);
    // The window is activated before the focus is set, since Qt gives keyboard focus only within
    // the active window.
    QApplication::setActiveWindow(window);
    field->setFocus();
    // The chain starts at the focus, so without it the whole expected list would be off.
    ASSERT_EQ(window->focusWidget(), field);

    // This entry must be missing from the result, which shows that each run clears the category
    // before it writes.
    KesActivityLogger::shared().logCategory(QStringLiteral("NSResponders"), QStringLiteral("stale"));
    KesApplication::logFullResponderChain();
    const QStringList first = kesResponderEntries();
    // From the focused field up through its parents to the window, its controller and its
    // document, then the application and its helpers. Entries 4, 6 and 7 are the injected ones and
    // have the wider indent.
    const QStringList expected{
        QStringLiteral("  0  ") + KesApplication::describeResponder(field),
        QStringLiteral("  1  ") + KesApplication::describeResponder(frame),
        QStringLiteral("  2  ") + KesApplication::describeResponder(window),
        QStringLiteral("  3  ") + KesApplication::describeResponder(controllers[0].get()),
        QStringLiteral("  4    <KesDocument: 0x%1>").arg(reinterpret_cast<quintptr>(document.get()), 0, 16),
        QStringLiteral("  5  ") + KesApplication::describeResponder(QCoreApplication::instance()),
        QStringLiteral("  6    ") + KesApplication::describeResponder(static_cast<QObject *>(&app)),
        QStringLiteral("  7    <KesDocumentController: 0x%1>").arg(reinterpret_cast<quintptr>(&KesDocumentController::shared()), 0, 16),
    };
    EXPECT_EQ(first, expected);
    EXPECT_TRUE(first[1].contains(QStringLiteral("QFrame \"panel\"")));
    EXPECT_TRUE(first[3].contains(QStringLiteral("RecordingController")));

    // Again 3.0 s later on the run loop's clock, from the focus as it is then.
    window->setFocus();
    clock->advance(2.9);
    KesRunLoop::main().runUntilIdle();
    // At 2.9 s nothing has run yet; the remaining 0.1 s below brings the clock to the full 3.0.
    EXPECT_EQ(kesResponderEntries(), first);
    clock->advance(0.1);
    KesRunLoop::main().runUntilIdle();
    const QStringList second = kesResponderEntries();
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(second[0], QStringLiteral("  0  ") + KesApplication::describeResponder(window));
    // The field and the frame are gone from the chain, so 8 entries become 6. It also shows that
    // the second run replaces the first, as adding to it would give 14.
    EXPECT_EQ(second.size(), first.size() - 2);
}

TEST_F(AppDelegateTest, TheMainWindowFollowsWhenAnotherWindowIsKey)
{
    KesAppDelegate &app = makeDelegate();
    const KesDocumentPtr document = KesDocumentController::shared().openUntitledDocumentAndDisplay(nullptr);
    QWidget *window = document->windows()[0];
    QApplication::setActiveWindow(window);
    // A bare window that belongs to no document and has no controller; it closes when the test
    // ends.
    QWidget panel;
    panel.show();
    QApplication::setActiveWindow(&panel);
    QCoreApplication::processEvents();
    // The key window has changed, but the main window stays with the document.
    EXPECT_EQ(app.mainWindow(), window);

    KesApplication::logFullResponderChain();
    const QStringList entries = kesResponderEntries();
    // A shorter list stops the test here, before the indexing below.
    ASSERT_GE(entries.size(), 4);
    // The key panel first, then the main window; no current document (the
    // panel is no document's window).
    EXPECT_EQ(entries[0], QStringLiteral("  0  ") + KesApplication::describeResponder(&panel));
    EXPECT_EQ(entries[1], QStringLiteral("  1  ") + KesApplication::describeResponder(window));
    EXPECT_EQ(entries[2], QStringLiteral("  2  ") + KesApplication::describeResponder(controllers[0].get()));
    // The application follows the controller directly. In the full chain a document stood between
    // them; here there is no current one to inject.
    EXPECT_EQ(entries[3], QStringLiteral("  3  ") + KesApplication::describeResponder(QCoreApplication::instance()));
}

// ---- the application object, one per process: in a probe of its own

struct KesProbeRun {
    // Kept apart from the exit code, which means something only after a normal exit.
    QProcess::ExitStatus status;
    int code;
    QStringList lines;
    QString errors;
};

// Runs the probe to its end and returns what it printed, with standard output split into lines and
// empty ones left out. Standard error stays one text, to be searched.
KesProbeRun kesRunApplicationProbe(const QStringList &arguments)
{
    QProcess probe;
    probe.start(QStringLiteral(KES_APPLICATION_PROBE), arguments);
    // Waits for up to 60 seconds, so a probe that hangs becomes a failed check and does not block
    // the run.
    EXPECT_TRUE(probe.waitForFinished(60000));
    return {probe.exitStatus(), probe.exitCode(), QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QString::fromUtf8(probe.readAllStandardError())};
}

TEST(ApplicationObjectTest, TerminateMarksTheLaunchStoppedOrLeavesItToTheHandler)
{
    const KesProbeRun plain = kesRunApplicationProbe({QStringLiteral("terminate")});
    EXPECT_EQ(plain.code, 0);
    // The delegate, not Qt, decides when the last window closing quits.
    EXPECT_EQ(plain.lines, (QStringList{"quits-on-last-window 0", "terminated 1"}));
    const KesProbeRun handled = kesRunApplicationProbe({QStringLiteral("handler")});
    // The handler runs while the launch is not yet marked as stopped; the mark follows afterwards.
    // Without a handler the mark is the direct result.
    EXPECT_EQ(handled.lines, (QStringList{"quits-on-last-window 0", "handler 1 terminated 0", "terminated 1"}));
}

TEST(ApplicationObjectTest, AnExceptionFromAnEventHandlerIsReportedAndEndsTheProcessWhileTheDefaultSaysSo)
{
    // The second argument is the value of the crash default the probe runs with.
    const KesProbeRun kept = kesRunApplicationProbe({QStringLiteral("exception"), QStringLiteral("NO")});
    EXPECT_EQ(kept.status, QProcess::NormalExit);
    // value() gives an empty string when the line is missing, so a probe with too little output
    // fails the comparison and does not break the test.
    EXPECT_EQ(kept.lines.value(1), QStringLiteral("survived handled 0"));
    EXPECT_TRUE(kept.errors.contains(QStringLiteral("*** Uncaught exception std::runtime_error: boom"))) << kept.errors.toStdString();

    const KesProbeRun ended = kesRunApplicationProbe({QStringLiteral("exception"), QStringLiteral("YES")});
    // The process has to go down abnormally; an orderly exit with an error code would not pass.
    EXPECT_EQ(ended.status, QProcess::CrashExit);
    EXPECT_FALSE(ended.lines.contains(QStringLiteral("survived handled 0")));
    // The report must be written out before the process ends, or it would be lost with it. It is
    // the same text in both runs, so the default decides only what follows the report.
    EXPECT_TRUE(ended.errors.contains(QStringLiteral("*** Uncaught exception std::runtime_error: boom"))) << ended.errors.toStdString();
}

} // namespace
