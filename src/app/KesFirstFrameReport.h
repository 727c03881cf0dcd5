#pragma once
// The moment a document window first shows its canvas with the scenes
// painted (with the GPU renderer, once its first frame is done), reported on
// standard error when the environment asks for it:
//
//     TIRRA_REPORT_FIRST_FRAME=1 tirra   →   "first-frame <window id>"
//
// once for each window, the window's X id in decimal. The start-up
// benchmarks time the launch to the first such line and the window tests
// wait on them before they look at a window. Without the variable nothing
// is installed, and with it the report only watches: it filters no event
// away.
//
// With TIRRA_REPORT_FRAMES=1 as well, the report also writes, for the drag
// benchmark of the real window, every pointer event the application
// receives from the X server and every paint of a canvas that shows a GPU
// frame it had not shown, in
// nanoseconds of the monotonic clock every process shares:
//
//     "canvas-pointer <received>"
//     "canvas-frame <painted> <rendering began>"
//     "canvas-frame-stages <rendering began> <committed> <GPU done>
//                          <read back> <paint began> <painted>"
//
// the second line of a frame following its first: where its time went, the
// renderer's stamps of the picture first (0 where a renderer gave none).
// A frame is painted once the application has handled its window's update
// (the repaint and the flush of the window's contents, windowUpdateDone),
// or, painted outside one, at the event loop's next turn.
// and, before a canvas's first such frame, where it shows the model on the
// screen and where the canvas lies on it: "canvas-transform <scale x>
// <scale y> <offset x> <offset y> <left> <top> <width> <height>".
//
// With TIRRA_REPORT_PAINTS=<file> as well, every paint of any other widget
// of the application goes to that file (not standard error: a reader busy
// elsewhere would hold the application up), to find the widgets a change
// paints though nothing they show changed: "widget-paint <painted>
// <width>x<height>+<x>+<y> <classes>", the bounds of the region painted in
// the window's coordinates and the classes of the widget and its parents up
// to its window, the widget's first, joined by "<".

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <vector>

class QWidget;

class KesFirstFrameReport final : public QObject, public QAbstractNativeEventFilter {
public:
    static constexpr const char *kEnvironmentVariable = "TIRRA_REPORT_FIRST_FRAME";
    static constexpr const char *kFramesEnvironmentVariable = "TIRRA_REPORT_FRAMES";
    static constexpr const char *kPaintsEnvironmentVariable = "TIRRA_REPORT_PAINTS";

    // Installs a report that writes to standard error on the application
    // when the variable is set to anything but "" or "0"; answers it (the
    // application owns it), else nullptr. Call once the application object
    // exists.
    static KesFirstFrameReport *installIfAsked();

    using Sink = std::function<void(const QString &line)>;
    // A report that hands its lines to the sink; it watches the
    // application's events while installed on the application.
    explicit KesFirstFrameReport(Sink sink, QObject *parent = nullptr);
    ~KesFirstFrameReport() override;
    // Whether every pointer event and new frame of a canvas is reported too.
    void setReportsFrames(bool reports) { m_reportsFrames = reports; }
    // Where every paint of a widget but a canvas is reported too; none by default.
    void setPaintSink(Sink sink) { m_paintSink = std::move(sink); }

    // Called by the application once it has handled a window's update
    // request, the repaint of the window's widgets and the flush of their
    // contents to the screen: the canvas frames painted in it are told
    // painted now, before the event loop's next turn runs (that may be a
    // drag's next move, whose work is not the paint's).
    static void windowUpdateDone();

    // Notes the window system's pointer events while frames are reported.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reportAfterPainting(QWidget *window);
    void reportFrame(QWidget *canvas);
    void reportPaint(QWidget *widget, const QEvent &paint);
    void tellPaintedFrames();

    // The first report made, which the application tells of its windows' updates.
    static KesFirstFrameReport *s_current;

    Sink m_sink;
    // The windows whose first frame was reported or is about to be.
    std::vector<QPointer<QWidget>> m_windows;
    bool m_reportsFrames = false;
    Sink m_paintSink;
    // The frame each canvas showed last (its picture's cache key).
    std::vector<std::pair<QPointer<QWidget>, qint64>> m_shownFrames;
    // Canvas frames painted but not yet told: their rendering's beginning,
    // the renderer's stamps and when the paint began.
    struct PaintedFrame {
        QString began, stamps;
        qint64 paintBegan = 0;
    };
    std::vector<PaintedFrame> m_paintedFrames;
};
