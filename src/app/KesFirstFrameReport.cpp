#include "app/KesFirstFrameReport.h"

#include "canvas/KesCanvasWidget.h"
#include "editor/KesCanvasRenderer.h"
#include "foundation/KesStartUpMarks.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cstdio>

KesFirstFrameReport *KesFirstFrameReport::installIfAsked()
{
    const QByteArray asked = qgetenv(kEnvironmentVariable);
    if (asked.isEmpty() || asked == "0" || !QCoreApplication::instance()) return nullptr;
    auto *report = new KesFirstFrameReport(
        [](const QString &line) {
            std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
            std::fflush(stderr);
        },
        QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(report);
    return report;
}

KesFirstFrameReport::KesFirstFrameReport(Sink sink, QObject *parent) : QObject(parent), m_sink(std::move(sink)) {}

namespace {

// Whether this paint of the canvas shows its scenes: the layer renderer
// paints them with the canvas, the GPU renderer once its first frame is done.
bool kesFirstFrameShowsScenes(const KesCanvasWidget &canvas)
{
    const KesEditorViewPtr &view = canvas.editorView();
    if (!view || view->renderer() != 2) return true;
    return view->canvasRenderer() && !view->canvasRenderer()->newestFrame().isNull();
}

} // namespace

bool KesFirstFrameReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto *canvas = dynamic_cast<KesCanvasWidget *>(static_cast<QWidget *>(watched));
    if (!canvas || !canvas->isVisible()) return false;
    QWidget *window = canvas->window();
    if (window == canvas || !window->windowHandle() || !window->windowHandle()->isExposed()) return false;
    // The canvas's first paint on screen, with or without its scenes yet.
    KesStartUpMarks::mark("canvas-first-paint");
    if (!kesFirstFrameShowsScenes(*canvas)) return false;
    std::erase_if(m_windows, [](const QPointer<QWidget> &known) { return known.isNull(); });
    if (std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end()) return false;
    m_windows.emplace_back(window);
    reportAfterPainting(window);
    return false;
}

// The paint event arrives before the canvas paints, and the window's
// contents reach the screen after every widget of it has painted: the line
// waits for the next turn of the event loop.
void KesFirstFrameReport::reportAfterPainting(QWidget *window)
{
    QMetaObject::invokeMethod(
        this,
        [this, shown = QPointer<QWidget>(window)] {
            if (shown) m_sink(QStringLiteral("first-frame %1").arg(quint64(shown->winId())));
        },
        Qt::QueuedConnection);
}
