#include "app/KesFirstFrameReport.h"

#include "Orvo/Device/OrvoRenderTarget.h"
#include "canvas/KesCanvasWidget.h"
#include "editor/KesCanvasRenderer.h"
#include "foundation/KesStartUpMarks.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <utility>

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
    const QByteArray frames = qgetenv(kFramesEnvironmentVariable);
    report->setReportsFrames(!frames.isEmpty() && frames != "0");
    if (const QByteArray paints = qgetenv(kPaintsEnvironmentVariable); !paints.isEmpty() && paints != "0") {
        if (std::FILE *file = std::fopen(paints.constData(), "w"))
            report->setPaintSink([file](const QString &line) {
                std::fputs(qPrintable(line + QLatin1Char('\n')), file);
                std::fflush(file);
            });
    }
    QCoreApplication::instance()->installEventFilter(report);
    // Pointer events are taken where they arrive from the window system:
    // a drag's tracking loop takes them before any widget sees them.
    if (report->m_reportsFrames) QCoreApplication::instance()->installNativeEventFilter(report);
    return report;
}

KesFirstFrameReport *KesFirstFrameReport::s_current = nullptr;

KesFirstFrameReport::KesFirstFrameReport(Sink sink, QObject *parent) : QObject(parent), m_sink(std::move(sink))
{
    if (!s_current) s_current = this;
}

KesFirstFrameReport::~KesFirstFrameReport()
{
    if (s_current == this) s_current = nullptr;
}

namespace {

qint64 kesFirstFrameNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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
    if (!canvas && m_paintSink) reportPaint(static_cast<QWidget *>(watched), *event);
    if (!canvas || !canvas->isVisible()) return false;
    if (m_reportsFrames) reportFrame(canvas);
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

bool KesFirstFrameReport::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !message) return false;
    // The X protocol's pointer events: motion, press and release, in the
    // core protocol (6, 4, 5) or as the input extension's generic events
    // (35) of the same numbers, whose kind is the 16 bits at byte 8.
    const auto *bytes = static_cast<const std::uint8_t *>(message);
    const std::uint8_t type = bytes[0] & 0x7f;
    std::uint16_t kind = type;
    if (type == 35) std::memcpy(&kind, bytes + 8, sizeof kind);
    if (kind == 4 || kind == 5 || kind == 6) m_sink(QStringLiteral("canvas-pointer %1").arg(kesFirstFrameNow()));
    return false;
}

// A canvas painting a frame it has not shown: the line goes out once the
// paint is done (as the first frame's), with the time its rendering began.
void KesFirstFrameReport::reportFrame(QWidget *widget)
{
    const auto *canvas = static_cast<KesCanvasWidget *>(widget);
    const KesEditorViewPtr &view = canvas->editorView();
    if (!view || view->renderer() != 2 || !view->canvasRenderer()) return;
    const QImage frame = view->canvasRenderer()->newestFrame();
    if (frame.isNull()) return;
    std::erase_if(m_shownFrames, [](const auto &shown) { return shown.first.isNull(); });
    auto shown = std::find_if(m_shownFrames.begin(), m_shownFrames.end(), [&](const auto &entry) { return entry.first == widget; });
    if (shown == m_shownFrames.end()) {
        shown = m_shownFrames.insert(m_shownFrames.end(), {QPointer<QWidget>(widget), 0});
        // Where the canvas shows the model on the screen, so that the
        // benchmark can point at a layer: screen = model × scale + offset.
        const KesPoint3D origin = view->screenPointForViewPoint(view->viewPointForModelPoint({0, 0, 0}));
        const KesPoint3D unit = view->screenPointForViewPoint(view->viewPointForModelPoint({1, 1, 0}));
        const KesPoint3D corner = view->screenPointForViewPoint({0, 0, 0});
        m_sink(QStringLiteral("canvas-transform %1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(unit.x - origin.x)
                   .arg(unit.y - origin.y)
                   .arg(origin.x)
                   .arg(origin.y)
                   .arg(corner.x)
                   .arg(corner.y)
                   .arg(view->frameSize().width)
                   .arg(view->frameSize().height));
    }
    if (shown->second == frame.cacheKey()) return;
    shown->second = frame.cacheKey();
    const auto stamp = [&](const char *key) {
        const QString text = frame.text(QLatin1String(key));
        return text.isEmpty() ? QStringLiteral("0") : text;
    };
    const QString stamps = QStringList{stamp(kOrvoFrameBeganKey), stamp(kOrvoFrameSubmittedKey), stamp(kOrvoFrameCompletedKey), stamp(kOrvoFrameReadBackKey)}
                               .join(QLatin1Char(' '));
    m_paintedFrames.push_back({stamp(kOrvoFrameBeganKey), stamps, kesFirstFrameNow()});
    // Told once the window's repaint, with its flush, is done (see
    // windowUpdateDone); a paint outside a window's update is told at the
    // next turn of the event loop.
    QMetaObject::invokeMethod(this, [this] { tellPaintedFrames(); }, Qt::QueuedConnection);
}

void KesFirstFrameReport::tellPaintedFrames()
{
    if (m_paintedFrames.empty()) return;
    const qint64 painted = kesFirstFrameNow();
    for (const PaintedFrame &frame : std::exchange(m_paintedFrames, {})) {
        m_sink(QStringLiteral("canvas-frame %1 %2").arg(painted).arg(frame.began));
        m_sink(QStringLiteral("canvas-frame-stages %1 %2 %3").arg(frame.stamps).arg(frame.paintBegan).arg(painted));
    }
}

void KesFirstFrameReport::windowUpdateDone()
{
    if (s_current) s_current->tellPaintedFrames();
}

void KesFirstFrameReport::reportPaint(QWidget *widget, const QEvent &paint)
{
    QString classes;
    for (const QWidget *at = widget; at; at = at->isWindow() ? nullptr : at->parentWidget()) {
        int status = 0;
        char *name = abi::__cxa_demangle(typeid(*at).name(), nullptr, nullptr, &status);
        if (!classes.isEmpty()) classes += QLatin1Char('<');
        classes += QLatin1String(status == 0 && name ? name : typeid(*at).name());
        std::free(name);
    }
    // One field of the line: a file-local class is named without its namespace.
    classes.remove(QStringLiteral("(anonymous namespace)::"));
    classes.remove(QLatin1Char(' '));
    const QRect bounds = static_cast<const QPaintEvent &>(paint).region().boundingRect();
    const QPoint at = widget->mapTo(widget->window(), bounds.topLeft());
    m_paintSink(QStringLiteral("widget-paint %1 %2x%3+%4+%5 %6").arg(kesFirstFrameNow()).arg(bounds.width()).arg(bounds.height()).arg(at.x()).arg(at.y()).arg(classes));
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
