/*
 * Runs one movie export at a time as an exchange between the main thread, which renders, and the
 * encoder's queue, which pulls frames. beginExportWithCompletion creates a shared state and hands
 * the encoder a provider; the provider asks for a frame, sleeps on the state's condition and
 * copies the picture into the encoder's buffer. renderFrameOnMainThread fills the state and wakes
 * the provider. Cancellation, failure and destruction go through the same state, making the
 * provider end the movie early. endExport then settles the outcome on the main thread and resets
 * the renderer.
 */
#include "export/KesVideoRenderer.h"

#include "Orvo/Device/OrvoRasterizer.h"
#include "Orvo/Surfaces/OrvoUtilities+Images.h"
#include "controls/core/KesProgress.h"
#include "model/KesModel.h"
#include "platform/core/KesAssert.h"
#include "platform/runloop/KesOperationQueue.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

// What the encoder's queue and the main thread share while one movie is
// made: the frame asked of the main thread and the picture it answered.
struct KesVideoRendererFrames {
    // Guards the request, the rendered picture with its index, the failure and the stop flag once
    // the provider is running.
    std::mutex mutex;
    std::condition_variable changed;
    std::int64_t requested = -1; // the last frame asked of the main thread
    std::int64_t renderedIndex = -1;
    // One slot is enough: the provider moves the picture out before it asks for the next frame, so
    // a new picture cannot replace one still needed.
    cg::ImagePtr rendered;
    std::optional<KesError> failure; // a frame could not be pictured
    bool stopped = false;            // cancelled: nobody waits for frames any more
    std::shared_ptr<void> encoder;   // kept until the movie has ended
};

// Exporting needs an owner of this kind: beginExportWithCompletion takes weak_from_this, which is
// empty for a renderer not held by a shared_ptr, and then no frame request would reach it.
std::shared_ptr<KesVideoRenderer> KesVideoRenderer::rendererWithSamples(KesVideoRendererSampleArray samples)
{
    return std::make_shared<KesVideoRenderer>(std::move(samples));
}

KesVideoRenderer::KesVideoRenderer(KesVideoRendererSampleArray samples) : m_samples(std::move(samples))
{
    KES_ASSERT_TEXT(!m_samples.empty(), "samples.count > 0");
    m_referenceTime = m_samples.front()->sampleTime();
    m_videoDuration = m_samples.back()->sampleTime() - m_referenceTime;
    const KesVideoRendererSample &first = *m_samples.front();
    // A missing model or scene leaves the size at zero, which is accepted here but stopped by the
    // assertion when an export begins.
    const KesScenePtr scene = first.model() ? first.model()->sceneWithName(first.sceneName()) : nullptr;
    if (scene) m_sceneSize = scene->sizeWithoutContext();
}

KesVideoRenderer::~KesVideoRenderer()
{
    // A provider still waiting for a frame would wait for ever: let it end the movie.
    if (!m_frames) return;
    {
        // The flag is set under the lock so that a provider between testing its condition and
        // falling asleep cannot miss the wake-up.
        const std::lock_guard<std::mutex> lock(m_frames->mutex);
        m_frames->stopped = true;
    }
    m_frames->changed.notify_all();
}

// The locked settings are read again for each frame, while the encoder got the picture size once
// at the start; a change midway would make the two disagree.
void KesVideoRenderer::requireIdle() const { KES_ASSERT_TEXT(!m_isExporting, "!self.isExporting"); }

void KesVideoRenderer::setIncludeWatermark(bool include)
{
    requireIdle();
    m_includeWatermark = include;
}

void KesVideoRenderer::setVideoFormat(KesVideoEncoderFormat format)
{
    requireIdle();
    m_videoFormat = format;
}

void KesVideoRenderer::setSceneScale(double scale)
{
    requireIdle();
    m_sceneScale = scale;
}

void KesVideoRenderer::setFrameRate(std::int64_t frameRate)
{
    requireIdle();
    m_frameRate = frameRate;
}

void KesVideoRenderer::setWatermarkAuthor(const std::optional<QString> &author)
{
    requireIdle();
    m_watermarkAuthor = author;
}

void KesVideoRenderer::setCursorType(KesRecordingCursorType type)
{
    requireIdle();
    m_cursorType = type;
}

void KesVideoRenderer::setTemporaryFolder(std::shared_ptr<const QTemporaryDir> folder)
{
    requireIdle();
    m_temporaryFolder = std::move(folder);
}

// A 400 × 300 scene at scale 2 gives 800 × 600, and 800 × 640 with the watermark.
cg::Size KesVideoRenderer::pictureSize() const
{
    const double band = m_includeWatermark ? watermarkHeight * m_sceneScale : 0;
    return cg::Size{m_sceneSize.width * m_sceneScale, m_sceneSize.height * m_sceneScale + band};
}

std::int64_t KesVideoRenderer::frameCount() const { return std::int64_t(double(m_frameRate) * m_videoDuration + 1); }

QUrl KesVideoRenderer::createFileURL() const
{
    const QString folder = m_temporaryFolder ? m_temporaryFolder->path() : QDir::tempPath();
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + KesVideoEncoderFormatGetFileExtension(m_videoFormat);
    return QUrl::fromLocalFile(QDir(folder).filePath(name));
}

namespace {

// The returned function shares ownership of the rasterizer, which therefore lives as long as
// m_rasterizer holds the function. An empty function tells beginExportWithCompletion that nothing
// can be rendered.
KesVideoRenderer::FrameRasterizer kesVideoRendererOffscreenRasterizer(cg::Size pictureSize, double scale)
{
    // The rasterizer's tile is the picture itself (up to its limit), so a
    // frame is one render read back in place.
    const std::shared_ptr<OrvoRasterizer> rasterizer =
        OrvoRasterizer::rasterizerForSceneSize(KesSize2D{pictureSize.width / scale, pictureSize.height / scale}, scale);
    if (!rasterizer) return {};
    return [rasterizer](const KesScenePtr &scene, double sceneScale, const KesContext &context, const cg::Rect &extent,
                        const KesVideoRenderer::CustomDrawing &drawing) {
        return rasterizer->imageOfScene(scene, sceneScale, context, extent, true, drawing);
    };
}

void kesVideoRendererStartEncoder(const QUrl &url, cg::Size pictureSize, KesVideoEncoderFormat format, KesVideoEncoder::SampleProvider provider,
                                  KesVideoEncoder::CompletionHandler completion, std::shared_ptr<void> *keep)
{
    auto encoder = std::make_shared<KesVideoEncoder>(url, pictureSize, format);
    *keep = encoder;
    encoder->startEncodingWithSampleProvider(std::move(provider), std::move(completion));
}

// The picture's rows at the buffer's own stride, never past either.
void kesVideoRendererCopyRows(const cg::Image &picture, cv::PixelBuffer &buffer)
{
    // Owns the redrawn picture while the plain pointer below refers to it.
    cg::ImagePtr converted;
    const cg::Image *image = &picture;
    if (picture.bitmapInfo() != OrvoBitmapInfoBGRAPremultiplied) {
        converted = cg::ImageCreateRedrawn(picture, picture.colorSpace(), OrvoBitmapInfoBGRAPremultiplied);
        if (!converted) return;
        image = converted.get();
    }
    const QByteArray bytes = image->data();
    unsigned char *base = buffer.baseAddress();
    if (!base) return;
    // Picture and buffer may differ in size, since the picture's size can be fractional and the
    // encoder rounds up; the smaller side bounds the copy both ways.
    const std::size_t rows = std::min(image->height(), buffer.height());
    const std::size_t rowBytes = std::min(image->width(), buffer.width()) * 4;
    const std::size_t sourceStride = image->width() * 4;
    // Source rows are packed, buffer rows may be padded. At 101 pixels a row is 404 bytes; with a
    // buffer stride of 448, row 2 is read at 808 and written at 896.
    for (std::size_t row = 0; row < rows; ++row) std::memcpy(base + row * buffer.bytesPerRow(), bytes.constData() + row * sourceStride, rowBytes);
}

} // namespace

// Everything the callbacks rely on must be in place before the encoder starts at the end, because
// its queue may pull the first frame at once.
std::shared_ptr<KesProgress> KesVideoRenderer::beginExportWithCompletion(Completion completion)
{
    requireIdle();
    KES_ASSERT_TEXT(m_sceneSize.width > 0 && m_sceneSize.height > 0, "sceneSize.width > 0 && sceneSize.height > 0");
    m_isExporting = true;
    m_isCancelled = false;
    m_completion = std::move(completion);
    const QUrl url = createFileURL();
    const std::int64_t frames = frameCount();
    m_progress = KesProgress::progressWithTotalWork(double(frames));
    m_rasterizer = m_rasterizerMaker ? m_rasterizerMaker(pictureSize(), m_sceneScale) : kesVideoRendererOffscreenRasterizer(pictureSize(), m_sceneScale);
    m_context = KesContext::emptyContext();
    m_lastSampleIndex = 0;
    auto state = std::make_shared<KesVideoRendererFrames>();
    m_frames = state;
    // The export still starts: the provider sees this failure on its first pull and ends the
    // movie, so the error reaches the completion by the usual way through endExport. No lock is
    // needed, as no other thread knows the state yet.
    if (!m_rasterizer) state->failure = KesError{QStringLiteral("KesVideoRendererErrorDomain"), 1, QStringLiteral("No graphics device is available to render the movie."), {}};

    // Queued work holds the renderer weakly, so an export does not keep it alive; the destructor
    // releases a waiting provider.
    const std::weak_ptr<KesVideoRenderer> weakMe = weak_from_this();
    const std::int64_t frameRate = m_frameRate;
    const auto ask = [weakMe, state](std::int64_t index) {
        {
            const std::lock_guard<std::mutex> lock(state->mutex);
            // Frames are often asked for twice, first ahead of time and then by their own pull.
            // After frame 0 is taken, frame 1 is requested; pull 1 asks again, finds requested
            // already 1 and queues nothing.
            if (state->requested >= index) return;
            state->requested = index;
        }
        KesOperationQueue::mainQueue()->addOperation([weakMe, index] {
            if (const auto me = weakMe.lock()) me->renderFrameOnMainThread(index);
        });
    };
    const KesProgressPtr progress = m_progress;
    KesVideoEncoder::SampleProvider provider = [state, ask, frames, frameRate, progress](std::int64_t index, cv::PixelBuffer &buffer) {
        // Indices start at 0, so with 151 frames the pull for index 151 ends the movie.
        if (index >= frames) return KesMediaTime::invalid();
        ask(index);
        cg::ImagePtr image;
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            // The condition is tested before sleeping and after each wake-up, which covers a frame
            // finished ahead of its pull as well as wake-ups meant for something else.
            state->changed.wait(lock, [&] { return state->stopped || state->failure || state->renderedIndex == index; });
            // To the encoder this looks like a normal end of the movie. endExport learns the real
            // reason from the state's failure or the cancelled flag.
            if (state->stopped || state->failure) return KesMediaTime::invalid();
            image = std::move(state->rendered);
        }
        // The next frame renders on the main thread while this one encodes.
        if (index + 1 < frames) ask(index + 1);
        if (image) kesVideoRendererCopyRows(*image, buffer);
        KesOperationQueue::mainQueue()->addOperation([progress] { progress->advanceWorkBy(1); });
        // The frame's time is index / frameRate seconds: frame 90 at 60 is shown at 1.5 s.
        return KesMediaTime::make(index, std::int32_t(frameRate));
    };
    // The encoder may report from any thread, so the ending is passed on to the main thread, where
    // the renderer's members are used.
    KesVideoEncoder::CompletionHandler ended = [weakMe, url](const std::optional<KesError> &error) {
        KesOperationQueue::mainQueue()->addOperation([weakMe, url, error] {
            if (const auto me = weakMe.lock()) me->endExport(url, error);
        });
    };
    if (m_encoderStarter) m_encoderStarter(url, pictureSize(), m_videoFormat, std::move(provider), std::move(ended));
    else kesVideoRendererStartEncoder(url, pictureSize(), m_videoFormat, std::move(provider), std::move(ended), &state->encoder);
    return m_progress;
}

// This marks the export and returns; the handler runs later from endExport, once the encoder has
// reported its end. A second call while cancelling is ignored and its handler dropped.
void KesVideoRenderer::cancelExportWithCompletion(CancellationHandler handler)
{
    if (!m_isExporting || m_isCancelled) return;
    m_cancellationHandler = std::move(handler);
    m_isCancelled = true;
    if (m_frames) {
        const std::lock_guard<std::mutex> lock(m_frames->mutex);
        m_frames->stopped = true;
    }
    if (m_frames) m_frames->changed.notify_all();
}

void KesVideoRenderer::renderFrameOnMainThread(std::int64_t index)
{
    const std::shared_ptr<KesVideoRendererFrames> state = m_frames;
    // A request queued earlier can arrive after the export was cancelled or has ended, so the
    // state is checked again here.
    if (!m_isExporting || !state || m_isCancelled) return;
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        if (state->failure) return;
    }
    // Rendering happens outside the lock, leaving the provider free to take the previous picture
    // meanwhile.
    const cg::ImagePtr image = blurredImageForFrameAtVideoTime(double(index) / double(m_frameRate));
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        if (image) {
            // Picture and index change under one lock, so the provider cannot match the new index
            // with an old picture.
            state->rendered = image;
            state->renderedIndex = index;
        } else {
            state->failure = KesError{QStringLiteral("KesVideoRendererErrorDomain"), 2,
                                      QStringLiteral("Frame %1 of the movie could not be rendered.").arg(index), {}};
        }
    }
    state->changed.notify_all();
}

void KesVideoRenderer::endExport(const QUrl &url, const std::optional<KesError> &error)
{
    const std::shared_ptr<KesVideoRendererFrames> state = m_frames;
    std::optional<KesError> failure = error;
    // The encoder's own error takes precedence; the state is consulted when the encoder reported
    // success, as it does after the provider cut the movie short.
    if (!failure && state) {
        const std::lock_guard<std::mutex> lock(state->mutex);
        failure = state->failure;
    }
    const bool cancelled = m_isCancelled;
    // Whatever went wrong, no partial movie stays behind.
    if (cancelled || failure) QFile::remove(url.toLocalFile());
    // A cancelled export goes this way even if it also failed, and the error is not reported.
    // Either handler runs before the reset below, so isExporting is still true inside it and a new
    // export cannot begin there.
    if (cancelled) {
        if (m_cancellationHandler) m_cancellationHandler();
    } else if (m_completion) {
        m_completion(url, failure);
    }

    // The progress is moved out and finished last, so whatever reacts to its finish finds the
    // renderer idle.
    const KesProgressPtr progress = std::move(m_progress);
    m_rasterizer = nullptr;
    m_context = nullptr;
    m_motionBlurBuffer = {};
    m_imageUnpackBuffer = {};
    m_cancellationHandler = nullptr;
    m_completion = nullptr;
    m_frames = nullptr;
    m_lastSampleIndex = 0;
    m_isCancelled = false;
    m_isExporting = false;
    if (progress) progress->finish();
}
