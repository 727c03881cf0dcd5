// Shows the toolbar panel in a real window on the test's X server, then
// writes what the screen shows and what the widgets render into the folder
// given, and reports both paths ("screen <path>", "widget <path>").
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"

#include "../KesToolbarPanel.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 1;
    const QString folder = QString::fromUtf8(argv[1]);
    // A still moment: the strips' fades end at once, on a clock that stands.
    KesRunLoop::main().setClock(std::make_shared<KesManualTimeSource>(1000));
    const std::unique_ptr<QWidget> panel = kesMakeToolbarPanel();
    panel->show();
    // Turns the event loop until the window is on screen and painted (a
    // guard against hanging, not a timing).
    QElapsedTimer guard;
    guard.start();
    while ((!panel->windowHandle() || !panel->windowHandle()->isExposed()) && guard.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    kesFinishAllAnimations(*panel);
    const QImage screen = panel->screen()->grabWindow(panel->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage widget = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString screenPath = QDir(folder).filePath(QStringLiteral("toolbar-screen.png"));
    const QString widgetPath = QDir(folder).filePath(QStringLiteral("toolbar-widget.png"));
    if (!screen.save(screenPath) || !widget.save(widgetPath)) return 2;
    std::printf("screen %s\nwidget %s\n", qPrintable(screenPath), qPrintable(widgetPath));
    std::fflush(stdout);
    return 0;
}
