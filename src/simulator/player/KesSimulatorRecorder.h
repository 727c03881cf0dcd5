#pragma once
// The low-quality recording of the prototype player: films the player
// view's area of the screen (the X screen, through the platform's capture)
// while the designer plays, and writes an H.264 MPEG-4 movie, index first,
// into the application's private temporary folder under a UUID name. Before
// filming it moves and shrinks the window so that it lies on its screen 10
// points inside the visible area; with a watermark the strip is filmed from
// the 20 points under the view and drawn into every frame.
//
// Frames arrive on the capture's thread and are handed to a serial queue of
// the recorder's own, made suspended and resumed once the writer has
// started. Start, stop, fitting and tear-down are the main thread's; the
// delegate (the recorded view) is told everything on the main thread.
// Screen rectangles are Qt's (y down).

#include "simulator/player/KesSimulatorRecorderDelegate.h"

#include "platform/geometry/CGGeometry.h"
#include "platform/media/KesScreenCapture.h"
#include "platform/runloop/KesOperationQueue.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class KesMovieWriter;
class QScreen;
class QTemporaryDir;

class KesSimulatorRecorder {
public:
    using Completion = std::function<void(const QUrl &url)>;
    using CaptureMaker = std::function<std::unique_ptr<KesScreenCapture>()>;

    // The view is held weakly; the delegate must outlive the recorder.
    KesSimulatorRecorder(QWidget *recordedView, KesSimulatorRecorderDelegate *delegate);
    ~KesSimulatorRecorder();

    void startRecording();
    void finishRecordingWithCompletion(Completion completion);
    void cancelRecording();
    void stopRecordingAsInterrupted(bool interrupted, Completion completion);

    bool isRecording() const { return m_isRecording; }
    bool isFinishing() const { return m_isFinishing; }
    bool isAdjustingWindow() const { return m_isAdjustingWindow; }
    bool includeWatermark() const { return m_includeWatermark; }
    double videoScale() const { return m_videoScale; }
    cg::Rect recordedRect() const { return m_recordedRect; }

    QWidget *recordedView() const { return m_view; }
    QWidget *recordedWindow() const { return m_view ? m_view->window() : nullptr; }
    QScreen *recordedScreen() const;

    // The screen's frame S and visible frame V: x = max(S.x, V.x + 10),
    // width to min(V.right − 10, S.right); y likewise, with the bottom kept
    // B above the screen's bottom (B 20 with the watermark, else 0).
    cg::Rect maximumRecordedRect() const;
    static cg::Rect maximumRecordedRect(const cg::Rect &screen, const cg::Rect &visible, bool watermark);
    // The frame F fitted into M: smaller, then moved inside.
    static cg::Rect fittedFrame(const cg::Rect &frame, const cg::Rect &maximum);
    void adjustWindowToFitIntoRecordedScreen();
    // The view's bounds on the screen; 20 points taller below with the watermark.
    cg::Rect calculateRecordedRect() const;
    // A new file in the private folder: a UUID with ".mp4".
    QUrl generateRandomTemporaryURL();

    // What films the screen (the X screen unless replaced).
    void setCaptureMaker(CaptureMaker maker) { m_captureMaker = std::move(maker); }

private:
    struct Session;
    bool initializeCaptureSession(KesError *error);
    void destroyCaptureSession();
    void handleFrame(Session &session, KesScreenCaptureFrame &frame);
    void captureSessionRuntimeError(const KesError &error);

    QPointer<QWidget> m_view;
    KesSimulatorRecorderDelegate *m_delegate;
    CaptureMaker m_captureMaker;
    std::shared_ptr<Session> m_session;
    std::shared_ptr<QTemporaryDir> m_folder;
    std::atomic<double> m_videoScale{1};
    cg::Rect m_recordedRect{0, 0, 0, 0};
    std::atomic<bool> m_includeWatermark{false};
    QString m_watermarkAuthor;
    std::atomic<bool> m_isRecording{false};
    std::atomic<bool> m_isFinishing{false};
    std::atomic<bool> m_isAdjustingWindow{false};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
