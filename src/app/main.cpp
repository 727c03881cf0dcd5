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
#include "platform/ui/KesActionRoad.h"
#include "window/KesDocumentActions.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <cstdio>

namespace {

// Command-line arguments that are files; options Qt took are gone by then.
QStringList kesMainFiles(const QStringList &arguments)
{
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-'))) files << arguments[i];
    return files;
}

// Whether the window system Qt would use is there; Qt itself would abort
// with a message that says less.
bool kesMainHasDisplay()
{
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty()) return x11 || wayland;
    if (platform.startsWith(QLatin1String("xcb"))) return x11;
    if (platform.startsWith(QLatin1String("wayland"))) return wayland;
    // offscreen, vnc and the like need no display.
    return true;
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
    KesApplication application(argc, argv);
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
    return status;
}
