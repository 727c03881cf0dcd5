#pragma once
// The application's delegate: the launch sequence, the files handed to the
// application, the welcome window, the help pages and the feedback action.
// One instance for the process (shared()), a target of the action road after
// the application itself. Main thread only.
//
// Launch: applicationWillFinishLaunching() runs before the event loop (the
// device check; false means the process ends by returning from main), and
// applicationDidFinishLaunching() on the loop's first turn: the registered
// default crash-on-exceptions, crash reporting, the usage event
// "app_launch", mirror-device discovery and the welcome window when the
// preference asks for it. The application then opens the files it was given,
// or an untitled document (applicationShouldOpenUntitledFile()).
//
// Closing the last document window quits unless the welcome window shows:
// this desktop has no menu bar left to reach once the windows are gone.

#include "document/KesDocument.h"
#include "platform/ui/KesActionRoad.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <functional>

class QWidget;

// The steps of the delegate that reach beyond the process, each replaceable
// (tests record or refuse them); an empty one does what the application does.
struct KesAppDelegateSteps {
    // True when the process can run (the GPU device check and its alert).
    std::function<bool()> checkDevice;
    // Sets up crash reporting and sends an earlier crash's report.
    std::function<bool()> initializeCrashReporting;
    // A new untitled document, joined and displayed; null when none could be made.
    std::function<KesDocumentPtr(KesPlatformErrorPtr *outError)> openUntitledDocument;
    // Hands a URL to the desktop's opener; false when it refused.
    std::function<bool(const QUrl &url)> openURLOnDesktop;
    // Asked when the last document window closed and nothing is left to reach.
    std::function<void()> quit;
};

// The web pages behind the help links and the welcome window's cards: https
// addresses kept with the bundle's information (see KesBundle).
struct KesHelpLinks {
    static QString documentation();
    static QString examples();
    static QString tutorials();
    static QString mainPage();
    // The download page of the companion application that shows mirrored
    // documents on phones and tablets.
    static QString mirrorDownload();
};

class KesAppDelegate final : public QObject, public KesActionTarget {
public:
    // `application` answers "terminate:" (forceQuit: sends it there).
    explicit KesAppDelegate(KesActionTarget &application, KesAppDelegateSteps steps = {});
    ~KesAppDelegate() override;
    KesAppDelegate(const KesAppDelegate &) = delete;
    KesAppDelegate &operator=(const KesAppDelegate &) = delete;

    // The process's delegate (the last one made that is still alive).
    static KesAppDelegate *shared();

    // ---- launch
    // The device check; false once its alert's only button was pressed.
    bool applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    bool applicationShouldOpenUntitledFile() const { return true; }
    // What the application does on the event loop's first turn: "did
    // finish", then each file through applicationOpenFile() (one that cannot
    // be opened is logged), or the untitled document when none was given.
    void finishLaunching(const QStringList &files);
    // Opens an untitled document when no document is open (errors ignored).
    void openNewDocumentIfNeeded();
    // Terminates the application: "terminate:" to the application with the
    // delegate as sender.
    void forceQuit(QObject *sender);

    // ---- files
    // A document of the application's own type opens (or comes forward) and
    // the answer is YES at once, an opening error being presented; any other
    // file is imported.
    bool applicationOpenFile(const QString &path);
    // Files handed over together (by another launch): the ones that exist go
    // through applicationOpenFile(); the missing ones are named in one alert
    // (the first twenty, and how many more), however many there are.
    void applicationOpenFiles(const QStringList &paths);
    static constexpr int missingFilesListed = 20;
    // Imports the file into a new untitled document, replacing its empty
    // first scene. NO for a file of no supported kind (no document is made)
    // and when no untitled document could be opened (nothing was imported).
    bool importFromURL(const QUrl &url);
    // Asks for one Sketch drawing and imports it.
    void openSketchDocument(QObject *sender);

    // ---- feedback and help
    // Brings the current document's window forward (else the first
    // document's, else a new untitled one's) and sends "openFeedback:" to
    // that window's controller (nothing when it has none).
    void openFeedback(QObject *sender);
    void openURLForDocumentation(QObject *sender);
    void openURLForExamples(QObject *sender);
    void openURLForTutorials(QObject *sender);
    void openURLForMainPage(QObject *sender);
    void openURLForMirror(QObject *sender);
    // This desktop has no list of applications allowed to record the screen:
    // the user is told so (the simulator offers this when recording fails).
    void openScreenRecordingSystemPreferences();
    // Opens the URL the string makes with the desktop; false for a string
    // that makes no URL, or when the desktop refused.
    bool openURL(const QString &string);

    // ---- the welcome window
    // Made on the first show (through the installed KesWelcomeWindowMaker;
    // nothing without one) and kept; brought to the front, active, centred.
    void showWelcomeWindow();
    void hideWelcomeWindow();
    void toggleWelcomeWindow(QObject *sender);
    QWidget *welcomeWindow() const { return m_welcomeWindow; }
    bool isWelcomeWindowVisible() const;
    // Every item is enabled except the welcome toggle while the welcome
    // window shows.
    bool validateMenuItem(KesValidatedItem &item) const;

    // ---- windows
    // The document window active last, while it still exists.
    QWidget *mainWindow() const;
    // Once launching has finished: quits when no document window, no welcome
    // window and no dialog (an error being shown) is visible.
    void quitIfNothingLeftToReach();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KesDocumentPtr openUntitledDocument(KesPlatformErrorPtr *outError);
    void addActions();
    void queueQuitCheck();

    KesActionTarget &m_application;
    KesAppDelegateSteps m_steps;
    QPointer<QWidget> m_welcomeWindow;
    QPointer<QWidget> m_mainWindow;
    QSet<const QWidget *> m_documentWindows;
    bool m_quitCheckQueued = false;
    bool m_finishedLaunching = false;
};
