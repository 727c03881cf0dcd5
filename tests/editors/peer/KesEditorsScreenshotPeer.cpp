// Runs on a test's own X server: shows an editor in real windows and writes
// what the screen shows into the folder given, reporting each picture's path
// ("screen <path>") and what the test checks beside it.
//
//   kes_editors_screenshot_peer colour <mode 1-4>|number|string|palette|loupe|paint <kind 0-5>|stroke|shadow <folder>
//
// "paint" shows the fill editor on one of its six kinds (the image well with
// a picture, the movie preview with the pointer over it, so the seek line
// shows) and reports the preview's rectangle ("preview x y w h") for the
// movie; "stroke" the stroke editor of a dashed stroke; "shadow" the shadow
// editor with the pointer on the circle control's ring ("ring x y" and
// "over <0|1>").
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
#include "editors/KesFillEditorController.h"
#include "editors/KesImageEditorController.h"
#include "editors/KesShadowCircleControl.h"
#include "editors/KesShadowEditorController.h"
#include "editors/KesStrokeEditorController.h"
#include "editors/KesVideoEditorController.h"
#include "editors/core/KesShadowCircleGeometry.h"
#include "editors/KesValueEditorPopover.h"

#include "controls/containers/KesAnimatedContentView.h"
#include "controls/containers/KesContainerView.h"
#include "editor/KesContext.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesRunLoop.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "values/KesImage.h"
#include "values/KesNumber.h"

#include "KesTestMovie.h"
#include "values/KesString.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <cstdio>
#include <functional>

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

// The paint of a kind for the peer's fill editor: a colour, three gradients
// of the same stops, an image of a picture drawn here, a movie made here.
KesPaintPtr kesPeerPaint(long kind, const QString &folder)
{
    const QString fill = QStringLiteral("fill_");
    const KesGradientPtr stops = KesGradient::gradientWithColors({KesColor::colorWithHue(0.58, 0.7, 0.9, 1), KesColor::colorWithHue(0.9, 0.6, 0.95, 1)});
    switch (kind) {
    case 0: return KesPaintColor::paintColorWithColor(KesColor::colorWithHue(0.58, 0.7, 0.85, 1), fill);
    case 1: return KesPaintGradientAxial::defaultPaintWithAttributePrefix(fill)->replacingContent(stops);
    case 2: return KesPaintGradientRadial::defaultPaintWithAttributePrefix(fill)->replacingContent(stops);
    case 3: return KesPaintGradientAngular::defaultPaintWithAttributePrefix(fill)->replacingContent(stops);
    case 4: {
        QImage picture(160, 100, QImage::Format_ARGB32);
        picture.fill(QColor(250, 200, 40));
        QPainter painter(&picture);
        painter.setBrush(QColor(220, 40, 90));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(40, 10, 80, 80));
        painter.end();
        const QString path = QDir(folder).filePath(QStringLiteral("picture.png"));
        picture.save(path);
        return KesPaintImage::defaultPaintWithAttributePrefix(fill)->replacingContent(
            KesImage::imageWithResource(KesImageResource::imageResourceWithURL(QUrl::fromLocalFile(path))));
    }
    default: {
        KesTestMovieOptions options;
        options.width = 160;
        options.height = 90;
        options.firstRGB = 0xE0205A;
        options.restRGB = 0x2080E0;
        const QByteArray bytes = KesMakeTestMovie(options);
        return KesPaintVideo::defaultPaintWithAttributePrefix(fill)->replacingContent(
            KesImage::imageWithResource(KesImageResource::imageResourceWithUTI(QString(), bytes)));
    }
    }
}

// Turns the event loop and the main run loop (whose queue brings the movie's frames).
void kesTurnUntil(const std::function<bool()> &done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        KesRunLoop::main().runOnce();
    }
}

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
    if (mode == QStringLiteral("paint")) {
        const long kind = QString::fromUtf8(argv[2]).toLong();
        QWidget window;
        kesDarkWindow(window, QRect(0, 0, 264, 500));
        const auto editor = KesFillEditorController::make();
        editor->view()->setParent(&window);
        editor->view()->move(8, 8);
        editor->setFills({KesFill::fillWithPaint(kesPeerPaint(kind, folder), true, QStringLiteral("fill_"))}, KesContext::emptyContext());
        window.show();
        kesWaitUntilShown(window);
        if (kind == 5) {
            KesVideoResourceView *preview = editor->paintEditor()->videoEditor()->videoView();
            kesTurnUntil([&] { return preview->player() && preview->player()->currentFrame(); });
            const QPoint at = preview->mapToGlobal(QPoint(preview->width() * 3 / 4, preview->height() / 2));
            QCursor::setPos(at);
            kesTurn(100);
            preview->updateTrackingAreas();
            preview->scrubToPointerX(preview->width() * 3 / 4);
            kesTurnUntil([&] { return !preview->isSeeking(); });
            kesTurn(200);
            preview->update();
            kesTurn(200);
            const QRect area(preview->mapToGlobal(QPoint(0, 0)), preview->size());
            std::printf("preview %d %d %d %d\n", area.x(), area.y(), area.width(), area.height());
            std::printf("pointer %d\n", at.x());
        }
        static const char *names[] = {"colour", "axial", "radial", "angular", "image", "movie"};
        return kesWriteScreen(folder, QStringLiteral("paint-") + QString::fromUtf8(names[std::clamp(kind, 0L, 5L)]), window.geometry());
    }
    if (mode == QStringLiteral("stroke")) {
        QWidget window;
        kesDarkWindow(window, QRect(0, 0, 264, 640));
        const auto editor = KesStrokeEditorController::make();
        editor->view()->setParent(&window);
        editor->view()->move(8, 8);
        const KesStrokePtr dashed = KesStroke::defaultStroke()->replacingPattern(KesStrokePatternDashed::patternWithDash(
            KesNumber::numberWithValue(6), KesNumber::numberWithValue(3), KesNumber::numberWithValue(0), QStringLiteral("stroke_")));
        editor->setStrokes({dashed}, KesContext::emptyContext());
        window.show();
        kesWaitUntilShown(window);
        return kesWriteScreen(folder, QStringLiteral("stroke-dashed"), window.geometry());
    }
    if (mode == QStringLiteral("shadow")) {
        QWidget window;
        kesDarkWindow(window, QRect(0, 0, 264, 640));
        const auto editor = KesShadowEditorController::make();
        editor->view()->setParent(&window);
        editor->view()->move(8, 8);
        editor->setValueProvider(KesShadow::shadowWithColor(KesColor::colorWithHue(0, 0, 0, 0.6), KesVector2D{4, 6}, 5), KesContext::emptyContext());
        window.show();
        kesWaitUntilShown(window);
        KesShadowCircleControl *control = editor->shadowSpreader()->circleControl();
        // The ring's right edge: the knob at (120, 70) in the control's y-up points, radius 5 × 5 + 11.
        const KesPoint2D knob = KesShadowCircleGeometry::convertPointToGrid({4, 6});
        const double radius = KesShadowCircleGeometry::ringRadius(5);
        const QPoint ring = control->mapToGlobal(QPoint(int(knob.x + radius), control->height() - int(knob.y)));
        QCursor::setPos(ring);
        kesTurn(100);
        control->updateTrackingAreas();
        kesTurn(200);
        std::printf("ring %d %d\n", ring.x(), ring.y());
        std::printf("over %d\n", control->isOverOutline() ? 1 : 0);
        return kesWriteScreen(folder, QStringLiteral("shadow-ring-hovered"), window.geometry());
    }
    return 1;
}
