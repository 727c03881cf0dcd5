/*
 * Takes the application from launch to quit: it registers defaults, starts crash reporting, opens
 * or imports the files it was given, answers the application-level menu actions and quits once
 * nothing is left on screen. finishLaunching drives the start, and files go through
 * applicationOpenFile, which either opens a document or imports the content into a new untitled
 * one. An event filter on the application tracks document windows and queues a quit check when one
 * goes away. That check does nothing until finishLaunching has set m_finishedLaunching. Steps that
 * touch the outside world can be replaced through KesAppDelegateSteps.
 */
#include "app/KesAppDelegate.h"

#include "app/KesAppRoles.h"
#include "app/KesApplication.h"
#include "app/KesDeviceCheck.h"
#include "app/KesLaunchEnvironment.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesStartUpMarks.h"
#include "foundation/KesUserDefaults.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesContentObject.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/system/KesBundle.h"
#include "platform/ui/KesAlert.h"
#include "platform/ui/KesFilePanel.h"
#include "platform/uti/UTType.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QDesktopServices>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// Names the delegate constructed last. It is not owned here, and is null before the first one and
// after that one is destroyed.
KesAppDelegate *g_sharedAppDelegate = nullptr;

const QString kesAppCrashOnExceptionsKey = QStringLiteral("NSApplicationCrashOnExceptions");
const QString kesAppToggleWelcomeAction = QStringLiteral("toggleWelcomeWindow:");

QString kesHelpLink(const char *key)
{
    // A key missing from the bundle gives an empty string, which openURL logs and refuses.
    return KesBundle::objectForInfoDictionaryKey(QString::fromLatin1(key)).value_or(QString());
}

bool kesAppIsDocumentWindow(const QWidget *window)
{
    return window != nullptr && KesDocumentController::shared().documentForWindow(window) != nullptr;
}

} // namespace

QString KesHelpLinks::documentation() { return kesHelpLink("KesDocumentationURL"); }
QString KesHelpLinks::examples() { return kesHelpLink("KesExamplesURL"); }
QString KesHelpLinks::tutorials() { return kesHelpLink("KesTutorialsURL"); }
QString KesHelpLinks::mainPage() { return kesHelpLink("KesMainPageURL"); }
QString KesHelpLinks::mirrorDownload() { return kesHelpLink("KesMirrorDownloadURL"); }

// Steps the caller left empty get their real implementation here, so later code can call these
// four unchecked. openUntitledDocument gets no default and is tested at each call instead.
KesAppDelegate::KesAppDelegate(KesActionTarget &application, KesAppDelegateSteps steps) : m_application(application), m_steps(std::move(steps))
{
    if (!m_steps.checkDevice) m_steps.checkDevice = &KesCheckDeviceBeforeLaunch;
    if (!m_steps.initializeCrashReporting) m_steps.initializeCrashReporting = &KesApplication::initializeCrashReporting;
    if (!m_steps.openURLOnDesktop) m_steps.openURLOnDesktop = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (!m_steps.quit) m_steps.quit = [] { QCoreApplication::quit(); };
    g_sharedAppDelegate = this;
    addActions();
    // Window activations name the main window; closes may leave nothing to reach.
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

KesAppDelegate::~KesAppDelegate()
{
    WDMNotificationCenter::removeObserver(this);
    // Cleared only if it still points here, so destroying an older delegate does not unset a newer
    // one.
    if (g_sharedAppDelegate == this) g_sharedAppDelegate = nullptr;
    delete m_welcomeWindow.data();
}

KesAppDelegate *KesAppDelegate::shared() { return g_sharedAppDelegate; }

void KesAppDelegate::addActions()
{
    addAction(QStringLiteral("forceQuit:"), [this](QObject *sender) { forceQuit(sender); });
    addAction(QStringLiteral("openSketchDocument:"), [this](QObject *sender) { openSketchDocument(sender); });
    addAction(QStringLiteral("openFeedback:"), [this](QObject *sender) { openFeedback(sender); });
    addAction(QStringLiteral("openURLForDocumentation:"), [this](QObject *sender) { openURLForDocumentation(sender); });
    addAction(QStringLiteral("openURLForExamples:"), [this](QObject *sender) { openURLForExamples(sender); });
    addAction(QStringLiteral("openURLForTutorials:"), [this](QObject *sender) { openURLForTutorials(sender); });
    addAction(QStringLiteral("openURLForMainPage:"), [this](QObject *sender) { openURLForMainPage(sender); });
    addAction(QStringLiteral("openURLForMirror:"), [this](QObject *sender) { openURLForMirror(sender); });
    addAction(kesAppToggleWelcomeAction, [this](QObject *sender) { toggleWelcomeWindow(sender); });
    // One validator answers for each action above; validateMenuItem tells them apart by name.
    addValidator(QStringLiteral("validateMenuItem:"), [this](KesValidatedItem &item) { return validateMenuItem(item); });
}

// ---- launch

bool KesAppDelegate::applicationWillFinishLaunching() { return m_steps.checkDevice(); }

void KesAppDelegate::applicationDidFinishLaunching()
{
    // Registered, never stored: an exception nobody handles ends the process
    // and reaches the crash reporter.
    KesInstalled<KesDefaults>::current()->registerDefaults(ns::Dictionary::dictionaryWithPairs({{ns::str(kesAppCrashOnExceptionsKey), ns::num(true)}}));
    m_steps.initializeCrashReporting();

    const auto environment = KesInstalled<KesLaunchEnvironment>::current();
    const QStringList screens = environment ? environment->screenSizes() : QStringList();
    // Anything but exactly "Dark" is reported as "Light", and so is a missing environment.
    const QString style = environment && environment->interfaceStyle() == QLatin1String("Dark") ? QStringLiteral("Dark") : QStringLiteral("Light");
    ns::Array::Storage screenStrings;
    for (const QString &screen : screens) screenStrings.push_back(ns::str(screen));
    KesSendUsageEvent(QStringLiteral("app_launch"), ns::Dictionary::dictionaryWithPairs({
                                                        {ns::str("screens"), ns::Array::arrayWithObjects(std::move(screenStrings))},
                                                        {ns::str("style"), ns::str(style)},
                                                    }));

    if (const auto mirroring = KesInstalled<KesMirrorDiscovery>::current()) mirroring->launch();
    // Runs before any file is opened. A visible welcome window then keeps the later quit check
    // from ending the application.
    if (KesUserDefaults::showsWelcome()) showWelcomeWindow();
}

// The order matters. Defaults and crash reporting are set up before any file is touched, and
// m_finishedLaunching is set after the last file, so a window that closes while files are still
// opening cannot end the application.
void KesAppDelegate::finishLaunching(const QStringList &files)
{
    KesStartUpMarks::mark("launch-finishing");
    applicationDidFinishLaunching();
    for (const QString &path : files)
        if (!applicationOpenFile(path)) KesLog("Could not open “%@”: Tirra cannot open or import files of its kind.", path);
    // Depends on files having been given, not on their having opened. Started with two files of an
    // unknown kind, the application logs both, opens no untitled document and leaves the decision
    // to the quit check below.
    if (files.isEmpty() && applicationShouldOpenUntitledFile()) {
        KesPlatformErrorPtr error;
        if (!openUntitledDocument(&error) && error) KesDocumentController::shared().presentError(error);
    }
    m_finishedLaunching = true;
    KesStartUpMarks::mark("launch-finished");
    // Files that all failed leave nothing to work in.
    queueQuitCheck();
}

KesDocumentPtr KesAppDelegate::openUntitledDocument(KesPlatformErrorPtr *outError)
{
    // A replaced step takes over completely, and the document controller is not asked.
    if (m_steps.openUntitledDocument) return m_steps.openUntitledDocument(outError);
    return KesDocumentController::shared().openUntitledDocumentAndDisplay(outError);
}

void KesAppDelegate::openNewDocumentIfNeeded()
{
    if (!KesDocumentController::shared().documents().empty()) return;
    // The error is dropped, so a failure here shows the user nothing.
    KesPlatformErrorPtr ignored;
    openUntitledDocument(&ignored);
}

void KesAppDelegate::forceQuit(QObject *) { m_application.perform(QStringLiteral("terminate:"), this); }

// ---- files

bool KesAppDelegate::applicationOpenFile(const QString &path)
{
    const QString type = ut::TypeOfFileAtPath(path);
    // Made absolute first, because a relative name from the command line would give a relative
    // URL.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    KesDocumentController &controller = KesDocumentController::shared();
    if (controller.handlesDocumentType(type)) {
        // The callback holds its own copy of url, so it does not depend on this call still
        // running.
        controller.openDocumentWithContentsOfURL(url, true, [url](const KesDocumentPtr &, bool, const KesPlatformErrorPtr &error) {
            if (error) KesDocumentController::shared().presentError(error, KesDocumentController::notOpenedTitle(url));
        });
        // True means the type is handled, not that the file opened. A failure reaches the user
        // through the callback above, so callers log just the files that could be neither handled
        // nor imported.
        return true;
    }
    return importFromURL(url);
}

void KesAppDelegate::applicationOpenFiles(const QStringList &paths)
{
    // Missing files are collected and reported in one alert after the loop, while files of an
    // unsupported kind are just logged. One bad path does not stop the others from opening.
    QStringList missing;
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path)) {
            missing << path;
            continue;
        }
        if (!applicationOpenFile(path)) KesLog("Could not open “%@”: Tirra cannot open or import files of its kind.", path);
    }
    if (missing.isEmpty()) return;
    const auto presenter = KesInstalled<KesAlertPresenter>::current();
    if (!presenter) return;
    KesAlert alert;
    // A single missing file is named in the title without its folder; the list below shows the
    // paths as they were given.
    alert.messageText = missing.size() == 1 ? QStringLiteral("The file “%1” could not be found.").arg(QFileInfo(missing.front()).fileName())
                                            : QStringLiteral("%1 files could not be found.").arg(missing.size());
    QStringList lines = missing.mid(0, missingFilesListed);
    // Two files beyond missingFilesListed add the line "and 2 more"; exactly missingFilesListed
    // files add none.
    if (missing.size() > missingFilesListed) lines << QStringLiteral("and %1 more").arg(missing.size() - missingFilesListed);
    alert.informativeText = lines.join(u'\n');
    alert.buttons = QStringList{QStringLiteral("OK")};
    alert.style = KesAlertStyle::Warning;
    presenter->beginSheetModalForWindow(mainWindow(), alert, [](KesModalResponse) {});
}

bool KesAppDelegate::importFromURL(const QUrl &url)
{
    const KesContentObjectPtr content = KesContentObject::contentObjectFromURL(url);
    // Checked before a document is made, so a file that cannot be imported leaves no empty
    // untitled document behind.
    if (!content || content->contentType() == 0) return false;
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = openUntitledDocument(&error);
    // Without a document nothing was imported, so the import is not reported as done.
    if (!document) {
        if (error) KesDocumentController::shared().presentError(error);
        return false;
    }
    document->importContentObjects({content}, true);
    return true;
}

void KesAppDelegate::openSketchDocument(QObject *)
{
    const auto panel = KesInstalled<KesFilePanel>::current();
    if (!panel) return;
    const std::optional<QUrl> chosen = panel->chooseFileToOpen(QStringLiteral("Open Sketch Document"), QStringList{QStringLiteral("sketch")}, mainWindow());
    if (chosen) importFromURL(*chosen);
}

// ---- feedback and help

void KesAppDelegate::openFeedback(QObject *sender)
{
    KesDocumentController &controller = KesDocumentController::shared();
    KesDocumentPtr document = controller.currentDocument();
    // Falls back step by step: the current document, then the first open one, then a new untitled
    // one. If even that fails, the action ends without a message.
    if (!document && !controller.documents().empty()) document = controller.documents().front();
    if (!document) {
        KesPlatformErrorPtr ignored;
        document = openUntitledDocument(&ignored);
    }
    if (!document) return;
    KesDocumentController::displayDocument(*document);
    const std::vector<QWidget *> windows = document->windows();
    if (windows.empty()) return;
    // To the window's controller itself: along the road a window without
    // one would bring the action back here.
    if (KesActionTarget *controller = KesActionRoad::windowControllerOf(windows.front()))
        controller->perform(QStringLiteral("openFeedback:"), sender);
}

void KesAppDelegate::openURLForDocumentation(QObject *) { openURL(KesHelpLinks::documentation()); }
void KesAppDelegate::openURLForExamples(QObject *) { openURL(KesHelpLinks::examples()); }
void KesAppDelegate::openURLForTutorials(QObject *) { openURL(KesHelpLinks::tutorials()); }
void KesAppDelegate::openURLForMainPage(QObject *) { openURL(KesHelpLinks::mainPage()); }
void KesAppDelegate::openURLForMirror(QObject *) { openURL(KesHelpLinks::mirrorDownload()); }

void KesAppDelegate::openScreenRecordingSystemPreferences()
{
    const auto presenter = KesInstalled<KesAlertPresenter>::current();
    if (!presenter) return;
    KesAlert alert;
    alert.messageText = QStringLiteral("Screen recording is not managed by Tirra.");
    alert.informativeText = QStringLiteral("This desktop keeps no list of applications allowed to record the screen. "
                                           "If recording fails, check the screen-sharing settings of your desktop.");
    alert.buttons = QStringList{QStringLiteral("OK")};
    alert.style = KesAlertStyle::Informational;
    presenter->beginSheetModalForWindow(mainWindow(), alert, [](KesModalResponse) {});
}

bool KesAppDelegate::openURL(const QString &string)
{
    const QUrl url(string, QUrl::StrictMode);
    // The scheme is tested separately because a relative text such as "help/index" parses as a
    // valid URL, yet names nothing the desktop could open.
    if (string.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        KesLog("Could not open URL: %@", string);
        return false;
    }
    return m_steps.openURLOnDesktop(url);
}

// ---- the welcome window

void KesAppDelegate::showWelcomeWindow()
{
    // Made on first use and kept, since hiding does not delete it. Without a maker, or if the
    // maker returns nothing, the call ends quietly and the next one tries again.
    if (!m_welcomeWindow) {
        const auto maker = KesInstalled<KesWelcomeWindowMaker>::current();
        if (maker) m_welcomeWindow = maker->makeWelcomeWindow();
        if (!m_welcomeWindow) return;
    }
    QWidget &window = *m_welcomeWindow;
    if (const QScreen *screen = window.screen()) {
        // Centred by its outer frame within the area left free by panels. In an area of 1920 by
        // 1040 at the origin, a frame of 800 by 600 gets its top left corner at (560, 220).
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    window.raise();
    window.activateWindow();
}

void KesAppDelegate::hideWelcomeWindow()
{
    if (m_welcomeWindow) m_welcomeWindow->hide();
}

void KesAppDelegate::toggleWelcomeWindow(QObject *)
{
    if (isWelcomeWindowVisible())
        hideWelcomeWindow();
    else
        showWelcomeWindow();
}

bool KesAppDelegate::isWelcomeWindowVisible() const { return m_welcomeWindow && m_welcomeWindow->isVisible(); }

bool KesAppDelegate::validateMenuItem(KesValidatedItem &item) const
{
    // Only the welcome item can be refused, and that is while its window is visible.
    if (item.actionName() != kesAppToggleWelcomeAction) return true;
    return !isWelcomeWindowVisible();
}

// ---- windows

QWidget *KesAppDelegate::mainWindow() const
{
    // The active window counts only if it belongs to a document. With a dialog or the welcome
    // window in front, the answer is the document window that was activated last.
    if (QWidget *active = QApplication::activeWindow(); kesAppIsDocumentWindow(active)) return active;
    return m_mainWindow;
}

void KesAppDelegate::quitIfNothingLeftToReach()
{
    // Cleared before the early returns, so that a check that finds something still open does not
    // block the next one from being queued.
    m_quitCheckQueued = false;
    if (!m_finishedLaunching || isWelcomeWindowVisible()) return;
    for (const KesDocumentPtr &document : KesDocumentController::shared().documents())
        for (const QWidget *window : document->windows())
            if (window->isVisible()) return;
    // An alert (an opening error, say) still waits for its answer.
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isModal()) return;
    m_steps.quit();
}

void KesAppDelegate::queueQuitCheck()
{
    // Several events in one turn, such as the Close and Hide of the same window, lead to a single
    // check.
    if (m_quitCheckQueued) return;
    m_quitCheckQueued = true;
    // With this as the timer's context, a check still pending when the delegate is destroyed does
    // not run.
    QTimer::singleShot(0, this, [this] { quitIfNothingLeftToReach(); });
}

bool KesAppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The filter sees the events of every object on the application's thread, so the cheap type
    // test comes before the cast and the document lookups.
    if (type != QEvent::Show && type != QEvent::WindowActivate && type != QEvent::Hide && type != QEvent::Close) return false;
    // By the object's present class: a widget being destroyed still says it
    // is one once only its QObject part is left, and is then no widget.
    auto *widget = watched->isWidgetType() ? dynamic_cast<QWidget *>(watched) : nullptr;
    if (!widget || !widget->isWindow()) return false;
    switch (type) {
    case QEvent::Show:
        // Remembered while shown: a closing document may leave the
        // controller before its window goes.
        if (kesAppIsDocumentWindow(widget) && !m_documentWindows.contains(widget)) {
            m_documentWindows.insert(widget);
            // Connected once per window, as the set already contains one that is shown again. By
            // the time destroyed arrives the widget part is gone, so the pointer serves only as a
            // key and must not be dereferenced. Queueing here also covers a window deleted without
            // being closed.
            connect(widget, &QObject::destroyed, this, [this, widget] {
                m_documentWindows.remove(widget);
                queueQuitCheck();
            });
        }
        break;
    case QEvent::WindowActivate:
        // Dialogs and the welcome window leave the remembered window as it was, so alerts keep
        // attaching to the last document used.
        if (kesAppIsDocumentWindow(widget)) m_mainWindow = widget;
        break;
    case QEvent::Hide:
    case QEvent::Close:
        // Checked a turn later, when the window is gone from the screen.
        // Dialogs count: the last one closing after a failed open leaves
        // nothing either.
        if (m_documentWindows.contains(widget) || kesAppIsDocumentWindow(widget) || widget == m_welcomeWindow || widget->isModal()) queueQuitCheck();
        break;
    default:
        break;
    }
    // False lets the event go on to its receiver; the filter just watches.
    return false;
}
