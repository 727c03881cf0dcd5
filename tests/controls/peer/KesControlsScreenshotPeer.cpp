// Runs on a test's own X server: shows a control in a real window, then
// writes what the screen shows and what the widgets render into the folder
// given, and reports both paths ("screen <path>", "widget <path>").
//
//   kes_controls_screenshot_peer bubble|transport|popover|numbers|buttons|samples <folder>
#include "../KesInspectorButtonsPanel.h"
#include "../KesSampleButtonsPanel.h"
#include "../KesNumericFieldPanel.h"
#include "../KesTransportPanel.h"
#include "controls/containers/KesAnimatedContentView.h"
#include "controls/containers/KesPopover.h"
#include "controls/containers/KesScrollView.h"
#include "controls/containers/VVErrorController.h"
#include "controls/containers/VVErrorPanel.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <cstdio>

namespace {

// Turns the event loop until the window is on screen and painted (the
// guard is against hanging, not a timing the picture depends on).
void kesWaitUntilShown(QWidget &window)
{
    QElapsedTimer guard;
    guard.start();
    while ((!window.windowHandle() || !window.windowHandle()->isExposed()) && guard.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

int kesReport(QWidget &window, const QString &folder, const QString &name)
{
    kesWaitUntilShown(window);
    const QImage screen = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage widget = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString screenPath = QDir(folder).filePath(name + QStringLiteral("-screen.png"));
    const QString widgetPath = QDir(folder).filePath(name + QStringLiteral("-widget.png"));
    if (!screen.save(screenPath) || !widget.save(widgetPath)) return 2;
    std::printf("screen %s\nwidget %s\n", qPrintable(screenPath), qPrintable(widgetPath));
    std::fflush(stdout);
    return 0;
}

// The popover's content in the screenshot: a pale box below a clear strip, so the arrow shows above it.
class KesScreenshotEditorView final : public KesAnimatedContentView {
public:
    using KesAnimatedContentView::KesAnimatedContentView;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect().adjusted(0, 10, 0, 0), QColor(90, 160, 230));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 3) return 1;
    const QString mode = QString::fromUtf8(argv[1]);
    const QString folder = QString::fromUtf8(argv[2]);
    if (mode == QStringLiteral("bubble")) {
        KesPlatformView window;
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setGeometry(0, 0, 310, 200);
        QPalette dark = window.palette();
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        window.setPalette(dark);
        window.setAutoFillBackground(true);
        auto *target = new KesPlatformView(&window);
        target->setFrame(cg::Rect(115, 20, 80, 30));
        window.show();
        kesWaitUntilShown(window);
        VVErrorController controller;
        controller.showError(QStringLiteral("The new magic drag has no shape to move. Add one in both scenes."),
                             cg::Rect(0, 0, 80, 30), target, 2);
        return kesReport(window, folder, QStringLiteral("bubble"));
    }
    if (mode == QStringLiteral("transport")) {
        // A still moment: both pictures show the same frame of the animations.
        auto clock = std::make_shared<KesManualTimeSource>(1000);
        KesRunLoop::main().setClock(clock);
        const auto panel = kesMakeTransportPanel();
        // The pointer rests over the timeline slider at 7: the hover it shows is the real one.
        QCursor::setPos(kesTransportPanelTimelinePointer);
        panel->show();
        kesWaitUntilShown(*panel);
        kesPoseTransportPanel(*panel, *clock);
        return kesReport(*panel, folder, QStringLiteral("transport"));
    }
    if (mode == QStringLiteral("popover")) {
        // An inspector row in a scroll view, the popover open beside it, its arrow pointing up at the row.
        KesPlatformView window;
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setGeometry(0, 0, 320, 240);
        QPalette dark = window.palette();
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        window.setPalette(dark);
        window.setAutoFillBackground(true);
        auto *scroll = new KesScrollView(&window);
        scroll->setGeometry(40, 0, 240, 240);
        auto *document = new QWidget();
        document->resize(240, 1000);
        scroll->setDocumentView(document);
        auto *row = new KesPlatformView(document);
        row->setGeometry(80, 40, 80, 20);
        auto *editor = new KesScreenshotEditorView();
        editor->setFrame(cg::Rect(0, 0, 198, 118));
        window.show();
        kesWaitUntilShown(window);
        const auto popover = KesPopover::popoverWithView(editor, cg::Rect::zero(), row, 150 - (80 + 40), nullptr);
        editor->setDesiredSize(cg::Size(198, 118));
        popover->updatePositionWithAnimation(false);
        popover->open();
        QElapsedTimer guard;
        guard.start();
        while (popover->state() != KesPopoverState_Ready && guard.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        return kesReport(window, folder, QStringLiteral("popover"));
    }
    if (mode == QStringLiteral("numbers")) {
        const auto panel = kesMakeNumericFieldPanel();
        // The pointer away from the fields: the hover shown is the posed one.
        QCursor::setPos(QPoint(600, 400));
        panel->show();
        kesWaitUntilShown(*panel);
        panel->activateWindow();
        kesPoseNumericFieldPanel(*panel);
        return kesReport(*panel, folder, QStringLiteral("numbers"));
    }
    if (mode == QStringLiteral("buttons")) {
        auto clock = std::make_shared<KesManualTimeSource>(1000);
        KesRunLoop::main().setClock(clock);
        const auto panel = kesMakeInspectorButtonsPanel();
        // The pointer away from the buttons: the hover shown is the posed one.
        QCursor::setPos(QPoint(600, 400));
        panel->show();
        kesWaitUntilShown(*panel);
        kesPoseInspectorButtonsPanel(*panel, *clock);
        return kesReport(*panel, folder, QStringLiteral("buttons"));
    }
    if (mode == QStringLiteral("samples")) {
        auto clock = std::make_shared<KesManualTimeSource>(1000);
        KesRunLoop::main().setClock(clock);
        const auto panel = kesMakeSampleButtonsPanel();
        // The pointer away from the buttons: only the posed one is lit.
        QCursor::setPos(QPoint(600, 400));
        panel->show();
        kesWaitUntilShown(*panel);
        kesPoseSampleButtonsPanel(*panel, *clock);
        return kesReport(*panel, folder, QStringLiteral("samples"));
    }
    return 1;
}
