// Runs on a test's own X server: shows an editor in real windows and writes
// what the screen shows into the folder given, reporting each picture's path
// ("screen <path>") and what the test checks beside it.
//
//   kes_editors_screenshot_peer colour <mode 1-4>|number|string|palette|loupe <folder>
//
// "loupe" shows a window of known colours (a blue ground with an orange
// square at (10, 10, 40, 40), as the desktop harness's probe draws), starts
// the screen picker over the square's top-left corner, writes the screen and
// the loupe's sample, then clicks inside the square and reports the final
// colour ("final <r> <g> <b>").
#include "editors/KesColorEditorController.h"
#include "editors/KesColorMagnifier.h"
#include "editors/KesColorMagnifierView.h"
#include "editors/KesColorMagnifierWindow.h"
#include "editors/KesEditorLayouts.h"
#include "editors/KesValueEditorPopover.h"

#include "controls/containers/KesContainerView.h"
#include "editor/KesContext.h"
#include "platform/defaults/KesDefaults.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <cstdio>

namespace {

void kesTurn(int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Turns the event loop until the window is on screen and painted (the guard
// is against hanging, not a timing the picture depends on).
void kesWaitUntilShown(QWidget &window)
{
    QElapsedTimer guard;
    guard.start();
    while ((!window.windowHandle() || !window.windowHandle()->isExposed()) && guard.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    kesTurn(200);
}

void kesDarkWindow(QWidget &window, QRect geometry, QColor ground = QColor(40, 40, 40))
{
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(geometry);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, ground);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

int kesWriteScreen(const QString &folder, const QString &name, QRect area = QRect())
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QImage picture = (area.isNull() ? screen->grabWindow(0) : screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()))
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    const QString path = QDir(folder).filePath(name + QStringLiteral("-screen.png"));
    if (!picture.save(path)) return 2;
    std::printf("screen %s\n", qPrintable(path));
    std::fflush(stdout);
    return 0;
}

// The window of known colours the loupe reads.
class KesProbeColours final : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(30, 90, 200));
        painter.fillRect(QRect(10, 10, 40, 40), QColor(250, 140, 20));
    }
};

struct KesPeerPicks final : KesColorMagnifierDelegate {
    KesColorPtr originalColorForMagnifier(KesColorMagnifier &) override { return KesColor::black(); }
    void colorMagnifierDidPickColor(KesColorMagnifier &, const KesColorPtr &color, bool continuously) override
    {
        if (!continuously) final = color;
    }
    void colorMagnifierDidClose() override {}
    bool isSafePickLocation(cg::Point) override { return true; }
    KesColorPtr final;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 3) return 1;
    const QString mode = QString::fromUtf8(argv[1]);
    const QString folder = QString::fromUtf8(argv[argc - 1]);
    // The picker's mode and palette live in preferences of the peer's own.
    const KesInstalled<KesDefaults>::Override preferences(std::make_shared<KesDefaults>(QDir(folder).filePath(QStringLiteral("preferences.json"))));
    installKesEditorLayouts();

    if (mode == QStringLiteral("colour") || mode == QStringLiteral("number") || mode == QStringLiteral("string")) {
        QWidget owner;
        kesDarkWindow(owner, QRect(0, 0, 440, 520), QColor(70, 70, 74));
        owner.show();
        kesWaitUntilShown(owner);
        KesValueProviderPtr value;
        QString name = mode;
        if (mode == QStringLiteral("colour")) {
            const long pickerMode = QString::fromUtf8(argv[2]).toLong();
            KesInstalled<KesDefaults>::current()->setInteger(pickerMode, KesColorPickerModeDefaultsKey);
            value = KesColor::colorWithHue(0.58, 0.7, 0.85, 0.8);
            name = QStringLiteral("colour-mode-%1").arg(pickerMode);
        } else if (mode == QStringLiteral("number")) value = KesNumber::numberWithValue(42.5);
        else value = KesString::stringWithValue(QStringLiteral("Hello, designer"));
        const auto popover = KesValueEditorPopover::valueEditorPopover();
        popover->setValueProvider(value, true, KesAttributeKind_Other, KesContext::emptyContext());
        popover->showRelativeToRect({190, 500, 40, 16}, &owner, KesRectEdge_MinY);
        kesWaitUntilShown(*popover->popoverWindow());
        return kesWriteScreen(folder, name, owner.geometry());
    }
    if (mode == QStringLiteral("palette")) {
        QWidget window;
        kesDarkWindow(window, QRect(0, 0, 250, 400));
        const auto picker = KesColorPickerController::make();
        picker->setOriginalColor(KesColor::colorWithHue(0, 0, 1, 1)); // the white swatch shows on
        picker->view()->setParent(&window);
        picker->view()->move(9, 12);
        window.show();
        kesWaitUntilShown(window);
        // The pointer over the orange swatch (index 7): it grows.
        KesPaletteSwatch *swatch = picker->swatchAtIndex(7);
        QCursor::setPos(swatch->mapToGlobal(swatch->rect().center()));
        kesTurn(300);
        swatch->updateTrackingAreas();
        kesTurn(500);
        const QRect palette(picker->paletteContainerView()->mapToGlobal(QPoint(0, 0)), picker->paletteContainerView()->size());
        std::printf("palette %d %d %d %d\n", palette.x(), palette.y(), palette.width(), palette.height());
        const QRect hovered(swatch->mapToGlobal(QPoint(0, 0)), swatch->size());
        std::printf("hovered %d %d %d %d\n", hovered.x(), hovered.y(), hovered.width(), hovered.height());
        KesPaletteSwatch *red = picker->swatchAtIndex(6);
        const QRect resting(red->mapToGlobal(QPoint(0, 0)), red->size());
        std::printf("resting %d %d %d %d\n", resting.x(), resting.y(), resting.width(), resting.height());
        return kesWriteScreen(folder, QStringLiteral("palette"), window.geometry());
    }
    if (mode == QStringLiteral("loupe")) {
        KesProbeColours probe;
        probe.setWindowFlags(Qt::FramelessWindowHint);
        probe.setGeometry(140, 240, 240, 160);
        probe.show();
        kesWaitUntilShown(probe);
        const QPoint corner = probe.mapToGlobal(QPoint(10, 10));
        QCursor::setPos(corner);
        kesTurn(200);
        const auto delegate = std::make_shared<KesPeerPicks>();
        const auto magnifier = KesColorMagnifier::make();
        magnifier->setDelegate(delegate);
        magnifier->showWindow();
        magnifier->updateWindowPosition();
        kesWaitUntilShown(*magnifier->window());
        std::printf("corner %d %d\n", corner.x(), corner.y());
        // The lens, where the artwork draws it in the window.
        const QPoint lens = magnifier->window()->mapToGlobal(QPoint(126, 5));
        std::printf("lens %d %d %d %d\n", lens.x(), lens.y(), 99, 99);
        const QString sample = QDir(folder).filePath(QStringLiteral("loupe-sample.png"));
        if (!magnifier->view()->sampleImage().save(sample)) return 2;
        std::printf("sample %s\n", qPrintable(sample));
        if (const int written = kesWriteScreen(folder, QStringLiteral("loupe"))) return written;
        // A click well inside the square.
        QCursor::setPos(probe.mapToGlobal(QPoint(30, 30)));
        kesTurn(100);
        magnifier->updateWindowPosition();
        magnifier->mouseUp();
        if (!delegate->final) return 3;
        const WDMRGB rgb = delegate->final->rgb();
        std::printf("final %d %d %d\n", int(std::lround(rgb.red * 255)), int(std::lround(rgb.green * 255)), int(std::lround(rgb.blue * 255)));
        std::fflush(stdout);
        return 0;
    }
    return 1;
}
