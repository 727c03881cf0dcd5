/*
 * Runs one recording at a time through a Session, which exists from a successful set-up until
 * destroyCaptureSession. Starting fits the window, opens the writer, starts the capture and only
 * then resumes the serial queue; each captured frame passes through that queue into handleFrame,
 * which stamps it and appends it to the film. Stopping sends a last operation through the same
 * queue, so the film is closed after the frames before it, and then returns to the main thread to
 * tear down and report. The session's mutex guards the writer, which the queue and the main thread
 * both touch.
 */
#include "simulator/player/KesSimulatorRecorder.h"

#include "simulator/player/KesSimulatorWindow.h"

#include "platform/core/KesAssert.h"
#include "platform/media/CVPixelBuffer.h"
#include "platform/media/KesMovieWriter.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/system/KesBundle.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtGui/QScreen>
#include <QtGui/QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kWatermarkStrip = 20;
constexpr double kScreenMargin = 10;
} // namespace

// What one recording owns; the frame handler reaches it from the queue.
struct KesSimulatorRecorder::Session {
    std::unique_ptr<KesScreenCapture> capture;
    KesOperationQueuePtr queue;
    std::mutex mutex; // the writer, between the queue and the tear-down
    // Null once the film has been finished or cancelled; handleFrame takes that as the sign to
    // drop late frames.
    std::unique_ptr<KesMovieWriter> writer;
    QString path;
    double startTime = 0;
    // In sixtieths of a second. It starts at -1 so that a first frame at time 0 still counts as
    // later.
    std::int64_t lastTime = -1;
    // Set by the first append that fails. Later frames are then ignored, and the stop hands out an
    // empty URL instead of a broken film.
    bool failed = false;
    QSize pixelSize;
};

KesSimulatorRecorder::KesSimulatorRecorder(QWidget *recordedView, KesSimulatorRecorderDelegate *delegate)
    : m_view(recordedView), m_delegate(delegate), m_captureMaker([] { return KesScreenCapture::x11(); })
{
}

KesSimulatorRecorder::~KesSimulatorRecorder()
{
    *m_alive = false;
    destroyCaptureSession();
}

QScreen *KesSimulatorRecorder::recordedScreen() const
{
    QWidget *window = recordedWindow();
    return window ? window->screen() : nullptr;
}

// ---- start

void KesSimulatorRecorder::startRecording()
{
    // A start during a recording, or while the last one is still being finished, is ignored
    // without telling the delegate.
    if (m_isRecording || m_isFinishing) return;
    // Asked before the window is fitted, because the answer changes both the room left at the
    // screen's bottom and the height of the recorded rectangle.
    m_includeWatermark = m_delegate->recorderShouldIncludeWatermark(*this);
    m_watermarkAuthor = m_delegate->watermarkAuthorForRecorder(*this).value_or(QString());
    m_isRecording = true;
    // While this is set, cancelRecording does nothing, so a cancel set off by the window's own
    // move cannot end the recording that is just starting.
    m_isAdjustingWindow = true;
    adjustWindowToFitIntoRecordedScreen();
    m_isAdjustingWindow = false;
    m_delegate->recorderDidChangeIsRecording(*this, true);
    KesError error;
    if (!initializeCaptureSession(&error)) {
        // Takes back whatever the set-up had reached. The delegate hears that recording is off
        // before it hears why.
        destroyCaptureSession();
        m_isRecording = false;
        m_delegate->recorderDidChangeIsRecording(*this, false);
        m_delegate->recorderDidFailWithError(*this, error);
        return;
    }
    // Frames that came meanwhile are handled only now, after the writer started.
    m_session->queue->resume();
}

// On a screen {0, 0, 1920, 1080} with the visible area {0, 30, 1920, 1050} and a watermark, x is
// 10, y is 40, right is 1910 and bottom is min(1070, 1060) = 1060, giving {10, 40, 1900, 1020}.
// Without the watermark the bottom is 1070 and the height 1030.
cg::Rect KesSimulatorRecorder::maximumRecordedRect(const cg::Rect &s, const cg::Rect &v, bool watermark)
{
    const double bottomInset = watermark ? kWatermarkStrip : 0;
    const double x = std::max(s.origin.x, v.origin.x + kScreenMargin);
    const double y = std::max(s.origin.y, v.origin.y + kScreenMargin);
    const double right = std::min(v.origin.x + v.size.width - kScreenMargin, s.origin.x + s.size.width);
    // y down: the bottom edge keeps B above the screen's bottom edge.
    const double bottom = std::min(v.origin.y + v.size.height - kScreenMargin, s.origin.y + s.size.height - bottomInset);
    return {x, y, right - x, bottom - y};
}

cg::Rect KesSimulatorRecorder::maximumRecordedRect() const
{
    QScreen *screen = recordedScreen();
    KES_ASSERT_TEXT(screen != nullptr, "screen != nil");
    const QRect s = screen->geometry(), v = screen->availableGeometry();
    return maximumRecordedRect({double(s.x()), double(s.y()), double(s.width()), double(s.height())},
                               {double(v.x()), double(v.y()), double(v.width()), double(v.height())}, m_includeWatermark);
}

cg::Rect KesSimulatorRecorder::fittedFrame(const cg::Rect &f, const cg::Rect &m)
{
    cg::Rect r;
    r.size.width = std::min(f.size.width, m.size.width);
    r.size.height = std::min(f.size.height, m.size.height);
    r.origin.x = std::max(f.origin.x, m.origin.x);
    r.origin.y = std::max(f.origin.y, m.origin.y);
    // The size was cut to M's first, so pulling the frame back from the right or bottom edge
    // cannot push it past the left or top. In M {10, 40, 1900, 1020} the frame {1800, 0, 400, 300}
    // moves to y 40, then its right edge 2200 passes 1910 and x becomes 1510.
    if (r.origin.x + r.size.width > m.origin.x + m.size.width) r.origin.x = m.origin.x + m.size.width - r.size.width;
    if (r.origin.y + r.size.height > m.origin.y + m.size.height) r.origin.y = m.origin.y + m.size.height - r.size.height;
    return r;
}

void KesSimulatorRecorder::adjustWindowToFitIntoRecordedScreen()
{
    QWidget *window = recordedWindow();
    KES_ASSERT_TEXT(window != nullptr, "window != nil");
    KES_ASSERT_TEXT(recordedScreen() != nullptr, "screen != nil");
    auto *simulatorWindow = dynamic_cast<KesSimulatorWindow *>(window);
    // Brought to the front first, since the capture films an area of the screen and not the window
    // itself.
    if (simulatorWindow) simulatorWindow->makeKeyAndOrderFront();
    const QRect g = window->frameGeometry();
    const cg::Rect frame{double(g.x()), double(g.y()), double(g.width()), double(g.height())};
    const cg::Rect fitted = fittedFrame(frame, maximumRecordedRect());
    if (fitted == frame) return;
    if (simulatorWindow) simulatorWindow->setFrame(fitted, true, true);
    else window->setGeometry(int(fitted.origin.x), int(fitted.origin.y), int(fitted.size.width), int(fitted.size.height));
}

cg::Rect KesSimulatorRecorder::calculateRecordedRect() const
{
    KES_ASSERT_TEXT(recordedWindow() != nullptr, "window != nil");
    const QPoint topLeft = m_view->mapToGlobal(QPoint(0, 0));
    cg::Rect r{double(topLeft.x()), double(topLeft.y()), double(m_view->width()), double(m_view->height())};
    if (m_includeWatermark) r.size.height += kWatermarkStrip;
    return r;
}

QUrl KesSimulatorRecorder::generateRandomTemporaryURL()
{
    // The folder is made at the first need and kept for later recordings. QTemporaryDir removes it
    // with its contents when the recorder goes, so whoever receives a film's URL must copy or move
    // the file before then.
    if (!m_folder || !m_folder->isValid()) {
        // The application's private folder: a film of the screen never lies
        // in a shared one.
        m_folder = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tirra-recordings-XXXXXX"));
        if (m_folder->isValid()) QFile::setPermissions(m_folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mp4");
    return QUrl::fromLocalFile(QDir(m_folder->path()).filePath(name));
}

bool KesSimulatorRecorder::initializeCaptureSession(KesError *error)
{
    QWidget *window = recordedWindow();
    QScreen *screen = recordedScreen();
    if (!window || !screen)
        return KesSetError(error, KesScreenCaptureErrorDomain, KesScreenCaptureError_Refused, QStringLiteral("The player is not on a screen."));
    m_videoScale = window->devicePixelRatioF();
    // Measured after startRecording has fitted the window; a rectangle taken earlier would film
    // the old place.
    m_recordedRect = calculateRecordedRect();
    auto session = std::make_shared<Session>();
    session->queue = KesOperationQueue::suspendedSerialQueue(KesBundle::bundleIdentifier() + QStringLiteral(".recordingQueue"));
    session->capture = m_captureMaker ? m_captureMaker() : nullptr;
    if (!session->capture)
        return KesSetError(error, KesScreenCaptureErrorDomain, KesScreenCaptureError_Refused, QStringLiteral("The screen cannot be recorded."));
    // The crop in X screen pixels: the window's screen places it.
    const double scale = m_videoScale;
    const QRect screenGeometry = screen->geometry();
    const QPoint screenOrigin = screen->handle() ? screenGeometry.topLeft() : QPoint();
    // Points become pixels by the window's ratio: at a ratio of 2, a view at x 100 and 300 wide
    // gives a crop at 200, 600 wide. The writer is opened with this same size, and handleFrame
    // drops frames of another size.
    const QRect crop(int(std::lround(screenOrigin.x() * scale + (m_recordedRect.origin.x - screenOrigin.x()) * scale)),
                     int(std::lround(screenOrigin.y() * scale + (m_recordedRect.origin.y - screenOrigin.y()) * scale)),
                     int(std::lround(m_recordedRect.size.width * scale)), int(std::lround(m_recordedRect.size.height * scale)));
    session->pixelSize = crop.size();
    session->path = generateRandomTemporaryURL().toLocalFile();
    session->writer = KesMovieWriter::movieWriterAtPath(session->path, crop.size(), 60, KesMovieWriter::Format::H264MPEG4, error);
    if (!session->writer) return false;
    // Up to here a failure leaves m_session null, so the caller's tear-down has only the scale and
    // rectangle to reset.
    m_session = session;
    const std::weak_ptr<Session> weakSession = session;
    const std::weak_ptr<bool> alive = m_alive;
    const bool clicks = m_delegate->recorderShouldRecordClicks(*this);
    session->startTime = KesScreenCapture::now();
    const bool started = session->capture->start(
        crop, clicks,
        [this, weakSession, alive](KesScreenCaptureFrame &frame) {
            const std::shared_ptr<Session> s = weakSession.lock();
            if (!s) return;
            s->queue->addOperation([this, weakSession, alive, frame = std::move(frame)]() mutable {
                if (alive.expired()) return;
                if (const std::shared_ptr<Session> held = weakSession.lock()) handleFrame(*held, frame);
            });
        },
        [this, alive](const KesError &failure) {
            // A failure may be reported on another thread, while stopping and the delegate belong
            // to the main one.
            KesRunLoop::main().perform([this, alive, failure] {
                if (!alive.expired()) captureSessionRuntimeError(failure);
            });
        },
        error);
    if (!started) {
        session->writer->cancel();
        return false;
    }
    return true;
}

void KesSimulatorRecorder::handleFrame(Session &session, KesScreenCaptureFrame &frame)
{
    Session *s = &session;
    std::lock_guard<std::mutex> lock(s->mutex);
    if (!s->writer || s->failed || !s->writer->isOpen()) return;
    if (frame.width != s->pixelSize.width() || frame.height != s->pixelSize.height()) return;
    cv::PixelBuffer buffer(std::size_t(frame.width), std::size_t(frame.height), std::size_t(frame.bytesPerRow));
    buffer.lockBaseAddress();
    std::memcpy(buffer.baseAddress(), frame.pixels.constData(), std::size_t(frame.pixels.size()));
    buffer.unlockBaseAddress();
    // The capture clock, counted from the writer's start, in 1/60 s.
    const std::int64_t time = std::max<std::int64_t>(0, std::llround((frame.time - s->startTime) * 60));
    // Two frames in one sixtieth: the later one is dropped.
    if (time <= s->lastTime) return;
    s->lastTime = time;
    KesError error;
    if (!s->writer->appendFrame(buffer, time, &error)) {
        s->failed = true;
        const std::weak_ptr<bool> alive = m_alive;
        KesRunLoop::main().perform([this, alive, error] {
            if (!alive.expired()) m_delegate->recorderDidFailWithError(*this, error);
        });
    }
}

// ---- stop

void KesSimulatorRecorder::finishRecordingWithCompletion(Completion completion) { stopRecordingAsInterrupted(false, std::move(completion)); }
void KesSimulatorRecorder::cancelRecording() { stopRecordingAsInterrupted(true, nullptr); }

void KesSimulatorRecorder::stopRecordingAsInterrupted(bool interrupted, Completion completion)
{
    // A stop with nothing recording, or a second one while the first is still finishing, returns
    // here and its completion is never called.
    if (!m_isRecording || m_isFinishing) return;
    if (interrupted && m_isAdjustingWindow) return;
    m_isFinishing = true;
    const std::shared_ptr<Session> s = m_session;
    if (s && s->capture) s->capture->stop();
    const std::weak_ptr<bool> alive = m_alive;
    const auto finish = [this, alive, s, interrupted, completion] {
        if (alive.expired()) return;
        QString path;
        if (s) {
            // The lock ends with this block, because destroyCaptureSession takes the same mutex,
            // which is not recursive, and would otherwise wait for itself.
            std::lock_guard<std::mutex> lock(s->mutex);
            path = s->path;
            KesError error;
            if (s->writer && !s->failed && !s->writer->finish(&error)) path.clear();
            if (s->failed) path.clear();
            // The writer is let go before the tear-down, which cancels any writer it still finds
            // and so would cancel the finished film.
            s->writer.reset();
        }
        destroyCaptureSession();
        // Both flags fall before the delegate and the completion are called, so either may start
        // the next recording at once.
        m_isFinishing = false;
        m_isRecording = false;
        m_delegate->recorderDidChangeIsRecording(*this, false);
        // An empty URL tells the completion that there is no film: the set-up made no session, an
        // append failed or the writer could not finish.
        if (!interrupted && completion) completion(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    };
    if (!s) {
        finish();
        return;
    }
    // Behind every frame already queued, then back on the main thread.
    s->queue->resume();
    s->queue->addOperation([finish] { KesRunLoop::main().perform(finish); });
}

// Serves the destructor, a failed start and the end of a stop. Without a session it only resets
// the scale and rectangle, so calling it twice does no harm.
void KesSimulatorRecorder::destroyCaptureSession()
{
    if (m_session) {
        if (m_session->capture) m_session->capture->stop();
        std::lock_guard<std::mutex> lock(m_session->mutex);
        if (m_session->writer) m_session->writer->cancel();
        m_session->writer.reset();
    }
    m_session.reset();
    m_videoScale = 1;
    m_recordedRect = cg::Rect{0, 0, 0, 0};
}

void KesSimulatorRecorder::captureSessionRuntimeError(const KesError &error)
{
    // Cancelling only queues the end of the recording when there is a session, so here the
    // delegate hears the error before it hears that recording is off, the reverse of a failed
    // start.
    cancelRecording();
    m_delegate->recorderDidFailWithError(*this, error);
}
