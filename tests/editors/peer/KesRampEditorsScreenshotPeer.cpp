// Runs on a test's own X server: shows the gradient editor, the
// timing-function editor and the hue ramps in real windows and writes what
// the screen shows into the folder given, reporting each picture's path
// ("screen <path>") and what the test checks beside it.
//
//   kes_ramp_editors_screenshot_peer gradient|custom|spring|hues <folder>
//
// "gradient" shows the editor with three stops and the middle one
// selected, drags that stop above the ramp (its picture under the pointer,
// the disappearing-item cursor shown, written as "cursor <path>", since a
// grab of an X screen leaves the pointer out) and releases it there: the
// stop is deleted and the puff plays; the screen is written with the clock
// held at the puff's middle frame ("puff <x> <y>" is where it plays).
// "custom" shows a custom curve with the pointer over its first handle,
// "spring" a spring on a 2 s segment with its period line ("line <x>"),
// and "hues" the triangle inside the ring at hue 0.25.
#include "editors/KesCircularColorRampView.h"
#include "editors/KesEditorLayouts.h"
#include "editors/KesGradientEditorController.h"
#include "editors/KesPoofWindow.h"
#include "editors/KesTimingFunctionEditorController.h"
#include "editors/KesTriangleColorRampView.h"

#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_Spring.h"
#include "artwork/KesArtCursorArtwork.h"
#include "controls/containers/KesAnimatedContentView.h"
#include "editor/KesContext.h"
#include "model/KesModelSettings.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesRunLoop.h"
#include "values/KesGradient.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtGui/QCursor>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <cstdio>

namespace {

void kesTurnFor(int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Turns the event loop until the window is on screen and painted (the guard
// is against hanging, not a timing the picture depends on).
void kesShown(QWidget &window)
{
    QElapsedTimer guard;
    guard.start();
    while ((!window.windowHandle() || !window.windowHandle()->isExposed()) && guard.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    kesTurnFor(200);
}

void kesGround(QWidget &window, QRect geometry)
{
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(geometry);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(52, 52, 56));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

int kesScreen(const QString &folder, const QString &name, QRect area)
{
    const QImage picture =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage().convertToFormat(QImage::Format_RGB32);
    const QString path = QDir(folder).filePath(name + QStringLiteral("-screen.png"));
    if (!picture.save(path)) return 2;
    std::printf("screen %s\n", qPrintable(path));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 3) return 1;
    const QString mode = QString::fromUtf8(argv[1]);
    const QString folder = QString::fromUtf8(argv[argc - 1]);
    const KesInstalled<KesDefaults>::Override preferences(std::make_shared<KesDefaults>(QDir(folder).filePath(QStringLiteral("preferences.json"))));
    const KesInstalled<KesCursorArtwork>::Override artwork(std::make_shared<KesArtCursorArtwork>());
    // A still moment: the puff stays at the frame the clock is held at.
    auto clock = std::make_shared<KesManualTimeSource>(1000);
    KesRunLoop::main().setClock(clock);
    installKesEditorLayouts();

    if (mode == QStringLiteral("gradient")) {
        QWidget window;
        kesGround(window, QRect(0, 0, 300, 520));
        const auto editor = KesGradientEditorController::make();
        const KesGradientPtr gradient = KesGradient::gradientWithColors(
            KesColorArray{KesColor::colorWithHue(0.02, 0.9, 1, 1), KesColor::colorWithHue(0.33, 0.9, 0.8, 0.5), KesColor::colorWithHue(0.6, 0.9, 1, 1)},
            std::vector<double>{0, 0.5, 1});
        editor->setValueProvider(gradient, KesContext::emptyContext()->replacingSettings(
                                               KesContext::emptyContext()->settings()->replacingSelectedGradientStop(1)));
        editor->view()->setParent(&window);
        editor->view()->move(26, 20);
        window.show();
        kesShown(window);
        if (const int written = kesScreen(folder, QStringLiteral("gradient"), window.geometry())) return written;

        // The middle stop dragged above the ramp: faded, its picture under the pointer.
        KesGradientRampController &ramp = *editor->gradientRamp();
        KesGradientRampView &rampView = *ramp.view();
        const cg::Point above = rampView.convertPointToScreen({99, 52});
        QCursor::setPos(int(above.x), int(above.y));
        KesDraggingSession session(&rampView, ramp.selectedStop()->frame(), {13, 20}, ramp);
        session.moveTo(above);
        kesTurnFor(300);
        const QCursor *shown = QApplication::overrideCursor();
        if (!shown) return 4;
        const QString cursorPath = QDir(folder).filePath(QStringLiteral("delete-zone-cursor.png"));
        if (!shown->pixmap().toImage().save(cursorPath)) return 2;
        std::printf("cursor %s\n", qPrintable(cursorPath));
        std::printf("dragimage %d\n", session.isShowingImage() ? 1 : 0);
        if (const int written = kesScreen(folder, QStringLiteral("gradient-delete-zone"), window.geometry())) return written;

        // Released there: deleted, and the puff's middle frame.
        ramp.draggingSessionEndedAtPoint(session, above, KesDragOperationNone);
        clock->advance(KesPoofWindow::duration / 2);
        if (KesPoofWindow *poof = KesPoofWindow::current()) poof->showFrameNow();
        kesTurnFor(400);
        std::printf("stops %zu\n", ramp.editedGradient()->count());
        std::printf("puff %d %d\n", int(above.x), int(above.y));
        return kesScreen(folder, QStringLiteral("gradient-puff"), window.geometry());
    }
    if (mode == QStringLiteral("custom") || mode == QStringLiteral("spring")) {
        QWidget window;
        kesGround(window, QRect(0, 0, 260, 180));
        const auto editor = KesTimingFunctionEditorController::make();
        editor->view()->setParent(&window);
        editor->view()->move(14, 14);
        const bool spring = mode == QStringLiteral("spring");
        const KesTimingFunctionPtr function = spring ? KesTimingFunctionPtr(KesTimingFunction_Spring::timingFunctionWithPeriod(0.5))
                                                     : KesTimingFunctionPtr(KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.3, 0.1}, {0.6, 1.0}));
        editor->setMultiTimingFunction(KesTimingFunctionCurveView::multivalueOfFunction(function, KesMultivalueKind_Single));
        editor->setDuration(2);
        window.show();
        kesShown(window);
        KesTimingFunctionCurveView &curve = *editor->curveView();
        if (spring) {
            const QPoint line = curve.mapToGlobal(QPoint(int(curve.periodLineRect().minX()), 0));
            std::printf("line %d %d %d\n", line.x(), line.y(), curve.height());
        } else {
            // The pointer over the first handle: its hover is the real one.
            const cg::Rect handle = curve.rectForControlHandle({0.3, 0.1});
            const cg::Point centre = curve.convertPointToScreen({handle.midX(), handle.midY()});
            QCursor::setPos(int(std::lround(centre.x)), int(std::lround(centre.y)));
            kesTurnFor(300);
            curve.updateTrackingAreas();
            kesTurnFor(300);
            std::printf("hovered %d\n", curve.mouseOverHandle1() ? 1 : 0);
            std::printf("handle %d %d\n", int(std::lround(centre.x)), int(std::lround(centre.y)));
        }
        return kesScreen(folder, mode, window.geometry());
    }
    if (mode == QStringLiteral("hues")) {
        QWidget window;
        kesGround(window, QRect(0, 0, 240, 240));
        auto *ring = new KesCircularColorRampView(&window);
        ring->setGeometry(20, 20, 200, 200);
        auto *triangle = new KesTriangleColorRampView({200, 200}, &window);
        triangle->move(20, 20);
        ring->setHue(0.25);
        triangle->setHue(0.25);
        triangle->setSaturation(0.6);
        triangle->setBrightness(0.85);
        window.show();
        kesShown(window);
        const QPoint knob = ring->mapToGlobal(ring->qtPointFromPoint({ring->knobRectForHue(0.25).midX(), ring->knobRectForHue(0.25).midY()}).toPoint());
        const KesTriangle t = triangle->triangle();
        const QPoint corner = triangle->mapToGlobal(triangle->qtPointFromPoint(triangle->turnedPoint({t.a.x, t.a.y})).toPoint());
        std::printf("knob %d %d\n", knob.x(), knob.y());
        std::printf("corner %d %d\n", corner.x(), corner.y());
        return kesScreen(folder, QStringLiteral("hues"), window.geometry());
    }
    return 1;
}
