// The process entry of Tirra: hands the files to a copy already running, or
// starts the application: the roles of each start-up step just before it,
// the device check before the event loop, the rest of the launch on its
// first turn.

#include "app/KesAppDelegate.h"
#include "app/KesApplication.h"
#include "app/KesApplicationServices.h"
#include "app/KesFirstFrameReport.h"
#include "app/KesRunningCopy.h"
#include "document/KesDocument.h"
#include "platform/ui/KesActionRoad.h"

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

bool kesMainHasDisplay()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv)
{
    if (!kesMainHasDisplay()) {
        std::fputs("Tirra needs a desktop to open its window on, and there is none here (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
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
    KesActionRoad::setApplicationTargets(&application, &delegate, nullptr);
    // The alert runs before the loop, so its button ends the process here.
    if (!delegate.applicationWillFinishLaunching() || application.isTerminated()) return 0;

    KesApplicationServices::installBeforeLaunchFinishes();
    KesApplicationServices::installDocumentRoles();

    KesRunningCopy runningCopy(socketPath, [&delegate](const QStringList &handed) {
        for (const QString &path : handed) delegate.applicationOpenFile(path);
    });
    runningCopy.listen();

    QTimer::singleShot(0, &delegate, [&delegate, files] { delegate.finishLaunching(files); });
    const int status = QCoreApplication::exec();
    KesActionRoad::setApplicationTargets(nullptr, nullptr, nullptr);
    // Documents own their windows: they go while the application still exists.
    KesDocumentController &controller = KesDocumentController::shared();
    while (!controller.documents().empty()) controller.removeDocument(controller.documents().back().get());
    return status;
}
