/*
 * Loads a whole movie into memory, then decodes single frames of it on a serial queue and shows
 * them in a layer. playerWithLoader reads the bytes at once on the caller's thread and hands the
 * reader to a Worker, which from then on is used only by queued operations. seekToTime queues the
 * decoding, and a second operation on the main queue passes the picture to showFrame before it
 * calls the completion. The player's own members are thus touched on the main thread only, and the
 * Worker needs no lock.
 */
#include "editors/KesMoviePreviewPlayer.h"

#include "Orvo/Device/KesVideoLoader.h"
#include "platform/media/KesMovieReader.h"
#include "platform/runloop/KesOperationQueue.h"

#include <QtGui/QImage>
#include <cmath>
#include <mutex>

// What lives on the worker: the reader and the frame it decoded last.
struct KesMoviePreviewPlayer::Worker {
    std::unique_ptr<KesMovieReader> reader;
    std::optional<KesMovieFrame> frame;
    // How far ahead decoding forward is tried before a seek of its own.
    static constexpr double kForwardReach = 1.0;

    // The frame for the time within the tolerances, and whether one was made.
    std::optional<KesMovieFrame> frameForTime(double t, double before, double after)
    {
        // With a tolerance of 0.1 each way, a frame at 1.00 answers a seek to 1.08, whose window
        // is 0.98 to 1.18, and nothing is decoded.
        if (frame && frame->time >= t - before && frame->time <= t + after) return frame;
        if (frame && t > frame->time && t - frame->time <= kForwardReach) {
            // Forward from the frame shown: no seek back to a key frame.
            while (std::optional<KesMovieFrame> next = reader->nextFrame()) {
                // With t at 2.0 and 0.1 after it, a next frame at 2.3 lies past 2.1. It has
                // already been read, so the reader must seek to get the frame before it.
                const bool past = next->time > t + after;
                if (past) {
                    // The next frame starts beyond the window: the one before it is shown at t.
                    reader->seekToTime(t);
                    frame = reader->nextFrame();
                    return frame;
                }
                // Frames short of the window are kept only until the next one is read. If the
                // movie ends first, the last of them is the answer.
                frame = std::move(next);
                if (frame->time >= t - before) return frame;
            }
            return frame;
        }
        // Reached for the first seek, for a time before the frame held and for one more than
        // kForwardReach ahead. Negative times become 0.
        reader->seekToTime(std::max(t, 0.0));
        if (std::optional<KesMovieFrame> next = reader->nextFrame()) frame = std::move(next);
        else return std::nullopt;
        return frame;
    }
};

namespace {

// The movie's bytes as a player asks for them: the length, then ranges.
QByteArray kesBytesThroughLoader(const KesVideoLoader &loader)
{
    // The length has to be known first, as it bounds the ranges below; a length of 0 gives no
    // bytes.
    KesVideoLoadingRequest info;
    info.wantsContentInformation = true;
    loader.shouldWaitForLoadingOfRequestedResource(info);
    QByteArray bytes;
    constexpr qint64 chunk = 1 << 20;
    for (qint64 offset = 0; offset < info.contentLength; offset += chunk) {
        KesVideoLoadingRequest request;
        request.requestedOffset = offset;
        // The last range is cut to what is left: 2.5 MiB is asked for as 1, 1 and 0.5 MiB.
        request.requestedLength = std::min(chunk, info.contentLength - offset);
        if (!loader.shouldWaitForLoadingOfRequestedResource(request)) break;
        bytes.append(request.respondedData);
    }
    return bytes;
}

cg::ImagePtr kesImageOfFrame(const KesMovieFrame &frame)
{
    const QImage picture(reinterpret_cast<const uchar *>(frame.bytes.constData()), frame.width, frame.height, frame.bytesPerRow,
                         QImage::Format_ARGB32_Premultiplied);
    // The QImage above only borrows the frame's bytes. The copy owns its pixels and can go to the
    // main thread after the frame is gone.
    return std::make_shared<cg::Image>(picture.copy());
}

} // namespace

std::shared_ptr<KesMoviePreviewPlayer> KesMoviePreviewPlayer::playerWithLoader(const std::shared_ptr<KesVideoLoader> &loader, KesError *error)
{
    if (!loader) return nullptr;
    std::unique_ptr<KesMovieReader> reader = KesMovieReader::movieReaderWithData(kesBytesThroughLoader(*loader), loader->UTI(), error);
    if (!reader) return nullptr;
    auto player = std::shared_ptr<KesMoviePreviewPlayer>(new KesMoviePreviewPlayer());
    player->m_loader = loader;
    player->m_duration = reader->duration();
    player->m_pixelSize = reader->pixelSize();
    player->m_worker = std::make_shared<Worker>();
    player->m_worker->reader = std::move(reader);
    // Serial, so that seeks run one at a time in the order asked; frameForTime relies on the frame
    // left by the seek before.
    player->m_queue = KesOperationQueue::serialQueue(QStringLiteral("KesMoviePreview"));
    player->m_layer = ca::Layer::make();
    player->m_layer->setContentsGravity(ca::GravityResizeAspect);
    player->m_layer->setAnchorPoint(cg::Point(0, 0));
    return player;
}

KesMoviePreviewPlayer::~KesMoviePreviewPlayer()
{
    // The worker's last operations may still hold it; the reader goes with the last of them.
    if (m_layer) m_layer->removeFromSuperlayer();
}

void KesMoviePreviewPlayer::seekToTime(double seconds, double toleranceBefore, double toleranceAfter, SeekCompletion completion)
{
    ++m_seeksStarted;
    const std::weak_ptr<KesMoviePreviewPlayer> self = weak_from_this();
    // The operation holds the Worker itself, so decoding never has to reach through the player,
    // which may be gone by then.
    const std::shared_ptr<Worker> worker = m_worker;
    m_queue->addOperation([worker, self, seconds, toleranceBefore, toleranceAfter, completion = std::move(completion)] {
        const std::optional<KesMovieFrame> frame = worker->frameForTime(seconds, toleranceBefore, toleranceAfter);
        cg::ImagePtr image = frame ? kesImageOfFrame(*frame) : nullptr;
        const double frameTime = frame ? frame->time : 0;
        KesOperationQueue::mainQueue()->addOperation([self, image, frameTime, seconds, completion] {
            const std::shared_ptr<KesMoviePreviewPlayer> player = self.lock();
            if (!player) return;
            // When no frame was made the earlier picture stays, and the completion hears false
            // with the time asked for, not a frame's time.
            if (image) player->showFrame(image, frameTime);
            if (completion) completion(image != nullptr, seconds);
        });
    });
}

void KesMoviePreviewPlayer::showFrame(const cg::ImagePtr &frame, double time)
{
    // Taken before the change: the rectangle depends on the picture's proportions, and the first
    // frame turns it from empty to real. Further frames of the same size leave it alone and the
    // observer is not called.
    const cg::Rect before = videoRect();
    m_frame = frame;
    m_frameTime = time;
    m_layer->setContents(frame);
    if (m_observer && !(videoRect() == before)) m_observer();
}

cg::Rect KesMoviePreviewPlayer::videoRect() const
{
    if (!m_frame) return cg::Rect();
    // In a layer of 200 × 200 a picture of 1920 × 1080 is fitted to 200 × 112.5, starting at y
    // 43.75.
    return m_layer->contentsFrameInBounds(m_layer->bounds());
}

void KesMoviePreviewPlayer::setPlayerLayerFrame(const cg::Rect &frame)
{
    const cg::Rect before = videoRect();
    m_layer->setFrame(frame);
    if (m_observer && !(videoRect() == before)) m_observer();
}
