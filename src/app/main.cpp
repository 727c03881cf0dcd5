// The process entry of Tirra: hands the files to a copy already running, or
// starts the application: the roles of each start-up step just before it,
// the device check before the event loop, the rest of the launch on its
// first turn.

#include "app/KesAppDelegate.h"
#include "app/KesApplication.h"
#include "app/KesApplicationServices.h"
#include "app/KesFirstFrameReport.h"
#include "app/KesRunningCopy.h"
#include "app/KesUpdateController.h"
#include "document/KesDocument.h"
#include "foundation/KesStartUpMarks.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/ui/KesActionRoad.h"
#include "window/KesDocumentActions.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Command-line arguments that are files; options Qt took are gone by then.
QStringList kesMainFiles(const QStringList &arguments)
{
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-'))) files << arguments[i];
    return files;
}

// Whether a window system Qt could use is named; Qt itself would abort
// with a message that says less. The platform may be a list tried in turn.
bool kesMainHasDisplay()
{
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty()) return x11 || wayland;
    for (const QString &name : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (name.startsWith(QLatin1String("xcb"))) {
            if (x11) return true;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (wayland) return true;
        } else {
            return true; // offscreen, vnc and the like need no display
        }
    }
    return false;
}

// A Wayland session whose Qt has no Wayland plugin (or whose compositor
// does not answer) still has its X server for X applications: when the
// platform is left to Qt, which would pick Wayland alone there, X is tried
// after it. A platform the user names is kept as named.
void kesMainAddXFallback()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY")) return;
    const bool waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (waylandSession) qputenv("QT_QPA_PLATFORM", "wayland;xcb");
}

// The display the start tried, for the sentence below.
QString kesMainDisplayNamed()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY") && (platform.isEmpty() || platform.contains(QLatin1String("xcb")));
    if (x11) return QStringLiteral("the X display “%1”").arg(qEnvironmentVariable("DISPLAY"));
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return QStringLiteral("the Wayland display “%1”").arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    return QStringLiteral("a Wayland compositor");
}

QtMessageHandler kesMainPreviousHandler = nullptr;
// The platform Qt said it has no plugin for, while connecting.
QString kesMainMissingPlatform;

// While the application connects to the window system: Qt ends a start
// whose display cannot be opened with a fatal message (which tells the user
// to reinstall) and an abort that leaves a core; that becomes one sentence
// and exit status 1, and the window system's warnings before it, which say
// the same in Qt's words, are left out.
void kesMainStartUpMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        const QString sentence =
            kesMainMissingPlatform.isEmpty()
                ? QStringLiteral("Tirra cannot open its window: %1 cannot be opened (no display server answers there).\n").arg(kesMainDisplayNamed())
                : QStringLiteral("Tirra cannot open its window: this system cannot show “%1” windows (Qt's %1 platform plugin is not installed).\n")
                      .arg(kesMainMissingPlatform);
        std::fputs(sentence.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        // Qt names a platform it has no plugin for in quotes.
        static const QString missing = QStringLiteral("Could not find the Qt platform plugin \"");
        if (const qsizetype at = message.indexOf(missing); at >= 0) {
            const qsizetype start = at + missing.size();
            kesMainMissingPlatform = message.mid(start, message.indexOf(QLatin1Char('"'), start) - start);
        }
        return;
    }
    if (kesMainPreviousHandler)
        kesMainPreviousHandler(type, context, message);
    else
        std::fputs((qFormatLogMessage(type, context, message) + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

} // namespace

int main(int argc, char **argv)
{
    KesStartUpMarks::mark("main");
    if (!kesMainHasDisplay()) {
        std::fputs("Tirra needs a display to open its window on, and there is none here (DISPLAY or WAYLAND_DISPLAY is not set).\n"
                   "Start it from a graphical session, or under a virtual X server (xvfb-run sh scripts/run-app.sh).\n",
                   stderr);
        return 1;
    }
    kesMainAddXFallback();
    kesMainPreviousHandler = qInstallMessageHandler(kesMainStartUpMessage);
    KesApplication application(argc, argv);
    qInstallMessageHandler(kesMainPreviousHandler);
    KesFirstFrameReport::installIfAsked();
    const QStringList files = kesMainFiles(QCoreApplication::arguments());

    // A copy already running opens the files and comes forward; this one ends.
    const QString socketPath = KesRunningCopy::defaultSocketPath();
    if (!files.isEmpty() && KesRunningCopy::handOverFiles(socketPath, files)) return 0;

    KesApplicationServices::installBeforeDeviceCheck();
    KesAppDelegate delegate(application);
    // Quitting reviews the unsaved documents first; their review ends the loop.
    KesDocumentControllerActions documentActions(KesDocumentController::shared(), [&application] { application.terminateNow(); });
    application.setTerminationHandler([&documentActions] { documentActions.terminate(); });
    // What the platform's main nib held beside the delegate: the menu's update check.
    KesUpdateController updates;
    application.addAction(QStringLiteral("checkForUpdates:"), [&updates](QObject *sender) { updates.checkForUpdates(sender); });
    KesActionRoad::setApplicationTargets(&application, &delegate, &documentActions);
    // The alert runs before the loop, so its button ends the process here.
    if (!delegate.applicationWillFinishLaunching() || application.isTerminated()) return 0;
    KesStartUpMarks::mark("device-checked");

    KesApplicationServices::installBeforeLaunchFinishes();
    KesApplicationServices::installDocumentRoles();
    KesStartUpMarks::mark("roles-installed");

    KesRunningCopy runningCopy(socketPath, [&delegate](const QStringList &handed) { delegate.applicationOpenFiles(handed); });
    runningCopy.listen();

    QTimer::singleShot(0, &delegate, [&delegate, files] { delegate.finishLaunching(files); });
    const int status = QCoreApplication::exec();
    KesActionRoad::setApplicationTargets(nullptr, nullptr, nullptr);
    // Documents own their windows: they go while the application still
    // exists, the ones whose last reference waits in a queued event too
    // (left to the application's destructor, a window's teardown would post
    // events while Qt holds the event queue's lock).
    KesDocumentController &controller = KesDocumentController::shared();
    while (!controller.documents().empty()) controller.removeDocument(controller.documents().back().get());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The preferences are written in the background: what was set lands
    // before the process ends.
    KesInstalled<KesDefaults>::current()->synchronize();
    return status;
}
