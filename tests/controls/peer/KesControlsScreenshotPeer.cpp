// Runs on a test's own X server: shows a control in a real window, then
// writes what the screen shows and what the widgets render into the folder
// given, and reports both paths ("screen <path>", "widget <path>").
//
//   kes_controls_screenshot_peer bubble|transport|popover|numbers|names|zoom|popup|buttons|attributes|fonts|combo|small|samples <folder>
#include "../KesAttributeFieldPanel.h"
#include "../KesComboPopUpButtonPanel.h"
#include "../KesFontPopUpPanel.h"
#include "../KesInspectorButtonsPanel.h"
#include "../KesNameFieldPanel.h"
#include "../KesNumericFieldPanel.h"
#include "../KesSampleButtonsPanel.h"
#include "../KesSmallButtonsPanel.h"
#include "../KesTransportPanel.h"
#include "controls/containers/KesAnimatedContentView.h"
#include "controls/containers/KesPopover.h"
#include "controls/containers/KesScrollView.h"
#include "controls/containers/VVErrorController.h"
#include "controls/containers/VVErrorPanel.h"
#include "controls/buttons/KesPopUpButton.h"
#include "controls/text/KesZoomLabel.h"
#include "platform/ui/KesMenuItems.h"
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

// A frameless window on the inspector's dark ground.
void kesMakeDarkWindow(QWidget &window, QRect geometry)
{
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(geometry);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    window.setPalette(dark);
    window.setAutoFillBackground(true);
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

// Opens the menu without waiting for it to close, so the picture shows it open.
class KesScreenshotMenuPresenter final : public KesMenuPresenter {
public:
    QAction *popUpMenu(QMenu &menu, QAction *positioningItem, QPoint globalLocation) override
    {
        menu.popup(globalLocation, positioningItem);
        return nullptr;
    }
};

void kesPrintRect(const char *key, QRect rect)
{
    std::printf("%s %d %d %d %d\n", key, rect.x(), rect.y(), rect.width(), rect.height());
}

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
    if (mode == QStringLiteral("names")) {
        const auto panel = kesMakeNameFieldPanel();
        QCursor::setPos(QPoint(600, 400));
        panel->show();
        kesWaitUntilShown(*panel);
        panel->activateWindow();
        kesPoseNameFieldPanel(*panel);
        return kesReport(*panel, folder, QStringLiteral("names"));
    }
    if (mode == QStringLiteral("zoom")) {
        // The badge at 100 % and at 125 %, shown, low in a dark window.
        KesPlatformView window;
        kesMakeDarkWindow(window, QRect(0, 0, 160, 60));
        for (int i = 0; i < 2; ++i) {
            auto *label = new KesZoomLabel(&window);
            label->setGeometry(10 + 70 * i, 30, 60, 22);
            label->setZoom(i == 0 ? 1.0 : 1.25);
            label->showAnimated(false);
        }
        window.show();
        return kesReport(window, folder, QStringLiteral("zoom"));
    }
    if (mode == QStringLiteral("combo")) {
        // The format choosers with the real pointer resting on the second one.
        const auto panel = kesMakeComboPopUpButtonsPanel();
        panel->setWindowFlags(Qt::FramelessWindowHint);
        panel->move(0, 0);
        QCursor::setPos(kesComboPopUpButtonsPanelHoverPoint());
        panel->show();
        kesWaitUntilShown(*panel);
        kesSyncComboPopUpButtonsPanel(*panel);
        return kesReport(*panel, folder, QStringLiteral("combo"));
    }
    if (mode == QStringLiteral("popup")) {
        // The inspector pop-up pressed: its menu open with the selected item laid over the title.
        KesPlatformView window;
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setGeometry(0, 0, 320, 240);
        QPalette dark = window.palette();
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        window.setPalette(dark);
        window.setAutoFillBackground(true);
        auto *button = new KesPopUpButton(&window);
        button->setFrame(cg::Rect(40, 120, 140, 24));
        auto *menu = new QMenu;
        for (const char *title : {"Linear", "Ease In", "Ease Out", "Ease In Out"}) KesMenuAddItem(*menu, QString::fromLatin1(title));
        button->setMenu(menu);
        button->setAllowsTitleAndSelectedItemSync(true);
        button->awakeFromNib();
        button->selectItemAtIndex(2);
        QCursor::setPos(QPoint(600, 400));
        window.show();
        kesWaitUntilShown(window);
        const KesInstalled<KesMenuPresenter>::Override presenter(std::make_shared<KesScreenshotMenuPresenter>());
        KesPlatformEvent press;
        press.type = KesPlatformEventType_LeftMouseDown;
        press.locationOnScreen = button->convertPointToScreen({70, 12});
        button->mouseDown(press);
        kesWaitUntilShown(*menu);
        const QImage screen = window.screen()->grabWindow(0, 0, 0, 320, 240).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage widget = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString screenPath = QDir(folder).filePath(QStringLiteral("popup-screen.png"));
        const QString widgetPath = QDir(folder).filePath(QStringLiteral("popup-widget.png"));
        if (!screen.save(screenPath) || !widget.save(widgetPath)) return 2;
        const cg::Rect title = button->convertRectToView(button->titleRect(), nullptr);
        const QPoint titleTopLeft = window.mapToGlobal(QPoint(int(std::lround(title.minX())), int(std::lround(window.height() - title.maxY()))));
        kesPrintRect("menu", menu->geometry());
        kesPrintRect("item", menu->actionGeometry(button->selectedItem()).translated(menu->pos()));
        kesPrintRect("title", QRect(titleTopLeft, QSize(int(std::lround(title.width())), int(std::lround(title.height())))));
        std::printf("screen %s\nwidget %s\n", qPrintable(screenPath), qPrintable(widgetPath));
        std::fflush(stdout);
        return 0;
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
    if (mode == QStringLiteral("attributes")) {
        const auto panel = kesMakeAttributeFieldPanel();
        QCursor::setPos(QPoint(600, 400));
        panel->show();
        kesWaitUntilShown(*panel);
        panel->activateWindow();
        kesPoseAttributeFieldPanel(*panel);
        return kesReport(*panel, folder, QStringLiteral("attributes"));
    }
    if (mode == QStringLiteral("fonts")) {
        // The family pop-up open over its row: the used and recent sections, then the installed families.
        KesFontPopUpPanel panel = kesMakeFontPopUpPanel();
        QCursor::setPos(QPoint(900, 700));
        panel.view->show();
        kesWaitUntilShown(*panel.view);
        QMenu &menu = kesFontPopUpPanelFamilyMenu(panel);
        QAction *selected = nullptr;
        for (QAction *item : menu.actions())
            if (KesMenuItemState(*item) == 1) {
                selected = item;
                break;
            }
        menu.popup(panel.family->mapToGlobal(QPoint(-11, 14)), selected);
        return kesReport(menu, folder, QStringLiteral("fonts"));
    }
    if (mode == QStringLiteral("small")) {
        auto clock = std::make_shared<KesManualTimeSource>(1000);
        KesRunLoop::main().setClock(clock);
        const auto panel = kesMakeSmallButtonsPanel();
        // The pointer away from the buttons: the hover shown is the posed one.
        QCursor::setPos(QPoint(600, 400));
        panel->show();
        kesWaitUntilShown(*panel);
        kesPoseSmallButtonsPanel(*panel, *clock);
        return kesReport(*panel, folder, QStringLiteral("small"));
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
