/*
 * Opens a movie held in memory with FFmpeg and decodes single still pictures from it on request.
 * videoPlayerWithData() wires a Private whose MemoryInput feeds the demuxer and whose Deadline can
 * interrupt it, then opens the container, the best video stream and its decoder.
 * copyCGImageAtTime() later seeks and decodes with that same demuxer and decoder, so its calls
 * take turns under a lock. FFmpeg keeps raw pointers into Private, which therefore must stay at
 * one address for as long as the player lives.
 */
#include "platform/media/KesVideoPlayer.h"

#include "platform/core/KesFormat.h"

#include <QtGui/QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

// Fills in the error under the media domain; the callers here ignore the result and return null
// themselves.
bool fail(KesError *error, long code, const QString &message)
{
    return KesSetError(error, KesMediaErrorDomain, code, message);
}

QString averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// The in-memory bytes as FFmpeg's input, seekable.
struct MemoryInput {
    QByteArray data;
    qint64 position = 0;

    // Hands over at most the bytes that remain and reports the end as AVERROR_EOF rather than 0.
    // With 100,000 bytes and requests of 65,536, the calls give 65,536, then 34,464, then the end.
    static int read(void *opaque, uint8_t *buffer, int size)
    {
        auto *m = static_cast<MemoryInput *>(opaque);
        const qint64 left = m->data.size() - m->position;
        if (left <= 0) return AVERROR_EOF;
        const int n = int(std::min<qint64>(left, size));
        std::memcpy(buffer, m->data.constData() + m->position, size_t(n));
        m->position += n;
        return n;
    }
    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *m = static_cast<MemoryInput *>(opaque);
        // A question about the total size, not a move, so the position stays.
        if (whence & AVSEEK_SIZE) return m->data.size();
        qint64 target = offset;
        // AVSEEK_FORCE is a hint that may be combined with the origin, so it is masked off before
        // the comparison.
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = m->position + offset; break;
        case SEEK_END: target = m->data.size() + offset; break;
        default: return -1;
        }
        // The position just past the last byte is allowed; the next read there reports the end.
        if (target < 0 || target > m->data.size()) return -1;
        m->position = target;
        return target;
    }
};

// The one demuxer the declared movie types use (QuickTime, MPEG-4, M4A,
// 3GPP, 3GPP2, Motion JPEG 2000). Nothing is probed: a playlist, a manifest
// or a concatenation list in the bytes would make FFmpeg fetch URLs or open
// files while a document is read.
const char *const kMovieDemuxers = "mov,mp4,m4a,3gp,3g2,mj2";

// Stored bytes are the whole movie: any further stream the demuxer asks for
// (a reference, a segment, a data reference) is refused.
int refuseNestedOpen(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **)
{
    return AVERROR(EPERM);
}

// A bound on each FFmpeg operation, checked by FFmpeg's loops through the
// interrupt callback, so that hostile bytes cannot keep decoding busy.
struct Deadline {
    std::atomic<std::int64_t> end{0}; // steady-clock nanoseconds

    static std::int64_t now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }
    void start(double seconds) { end = now() + std::int64_t(seconds * 1e9); }
    // FFmpeg polls this during blocking work; a nonzero answer makes the operation give up,
    // usually with AVERROR_EXIT.
    static int expired(void *opaque) { return now() > static_cast<Deadline *>(opaque)->end.load() ? 1 : 0; }
};

} // namespace

struct KesVideoPlayer::Private {
    MemoryInput input;
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    int stream = -1;
    double duration = 0;
    double timeLimit = KesVideoPlayer::defaultTimeLimit;
    Deadline deadline;
    // Guards the demuxer position, the decoder state and the deadline, which the const
    // copyCGImageAtTime() changes.
    std::mutex lock;

    ~Private()
    {
        // The format goes before the I/O context it reads through. Closing it leaves that context
        // alone because of AVFMT_FLAG_CUSTOM_IO, so it is freed here, with the buffer taken from
        // io since FFmpeg may have replaced the one first allocated.
        if (codec) avcodec_free_context(&codec);
        if (format) avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // Converts the pixel format at unchanged size; a null image means that no converter exists for
    // the frame's format.
    QImage toImage(const AVFrame *frame) const
    {
        QImage image(frame->width, frame->height, QImage::Format_RGBA8888);
        SwsContext *sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width, frame->height,
                                         AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!sws) return QImage();
        uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
        int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
        sws_freeContext(sws);
        return image;
    }
};

KesVideoPlayer::KesVideoPlayer(std::unique_ptr<Private> p) : d(std::move(p)) {}
KesVideoPlayer::~KesVideoPlayer() = default;

std::unique_ptr<KesVideoPlayer> KesVideoPlayer::videoPlayerWithData(const QByteArray &data, const QString &uti, KesError *error)
{
    return videoPlayerWithData(data, uti, defaultTimeLimit, error);
}

// The type string plays no part: the bytes are read as the mov family whatever it says.
std::unique_ptr<KesVideoPlayer> KesVideoPlayer::videoPlayerWithData(const QByteArray &data, const QString &, double timeLimit, KesError *error)
{
    if (data.isEmpty()) {
        fail(error, 1, QStringLiteral("No movie bytes."));
        return nullptr;
    }
    auto p = std::make_unique<Private>();
    p->input.data = data;
    const int bufferSize = 1 << 16;
    auto *buffer = static_cast<unsigned char *>(av_malloc(bufferSize));
    // The 0 and the missing write callback make the context read-only.
    p->io = avio_alloc_context(buffer, bufferSize, 0, &p->input, &MemoryInput::read, nullptr, &MemoryInput::seek);
    const AVInputFormat *demuxer = av_find_input_format("mov");
    if (!p->io || !demuxer) {
        fail(error, 2, QStringLiteral("This system's FFmpeg cannot read movies."));
        return nullptr;
    }
    p->timeLimit = timeLimit;
    p->format = avformat_alloc_context();
    p->format->pb = p->io;
    p->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    p->format->format_whitelist = av_strdup(kMovieDemuxers);
    p->format->protocol_whitelist = av_strdup(""); // no protocol at all: the bytes come from memory
    // This and the two whitelists have to be in place before the open, which already parses the
    // bytes.
    p->format->io_open = &refuseNestedOpen;
    p->format->interrupt_callback = AVIOInterruptCB{&Deadline::expired, &p->deadline};
    // One time budget covers both the open and the stream analysis below.
    p->deadline.start(p->timeLimit);
    int r = avformat_open_input(&p->format, nullptr, demuxer, nullptr);
    if (r < 0) {
        p->format = nullptr; // freed by the failed open
        fail(error, 2, KesFormat("The movie cannot be opened: %@", averror(r)));
        return nullptr;
    }
    // The analysis can return success even though it was interrupted, so the deadline is checked
    // as well; a non-negative r in the branch therefore means that time ran out.
    if ((r = avformat_find_stream_info(p->format, nullptr)) < 0 || Deadline::expired(&p->deadline)) {
        fail(error, 2, r == AVERROR_EXIT || r >= 0 ? QStringLiteral("The movie takes too long to read.") : KesFormat("The movie cannot be read: %@", averror(r)));
        return nullptr;
    }
    const AVCodec *decoder = nullptr;
    p->stream = av_find_best_stream(p->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (p->stream < 0 || !decoder) {
        fail(error, 3, QStringLiteral("The movie has no video that can be decoded."));
        return nullptr;
    }
    AVStream *stream = p->format->streams[p->stream];
    p->codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(p->codec, stream->codecpar);
    if ((r = avcodec_open2(p->codec, decoder, nullptr)) < 0) {
        fail(error, 3, KesFormat("The movie's video cannot be decoded: %@", averror(r)));
        return nullptr;
    }
    // The container's duration counts AV_TIME_BASE units, so 2,500,000 is 2.5 s. Failing that, the
    // stream's own is used in its time base: 75 units of 1/30 s are also 2.5 s. With neither
    // known, the duration stays 0.
    if (p->format->duration != AV_NOPTS_VALUE && p->format->duration > 0)
        p->duration = double(p->format->duration) / AV_TIME_BASE;
    else if (stream->duration != AV_NOPTS_VALUE)
        p->duration = double(stream->duration) * av_q2d(stream->time_base);
    return std::unique_ptr<KesVideoPlayer>(new KesVideoPlayer(std::move(p)));
}

double KesVideoPlayer::duration() const { return d->duration; }

cg::ImagePtr KesVideoPlayer::copyCGImageAtTime(double seconds, KesError *error) const
{
    std::lock_guard<std::mutex> guard(d->lock);
    // Each call gets a fresh budget, shared by its seek and its decoding.
    d->deadline.start(d->timeLimit);
    AVStream *stream = d->format->streams[d->stream];
    const double timeBase = av_q2d(stream->time_base);
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // Seconds count from the stream's first timestamp, which need not be 0. At a time base of
    // 1/600, 0.1 s is unit 60; the small addition keeps a quotient rounded to just under 60 from
    // being floored to 59.
    const int64_t target = start + int64_t(std::floor(seconds / timeBase + 1e-6));
    // Seek to the key frame at or before the time, then decode forwards.
    av_seek_frame(d->format, d->stream, target, AVSEEK_FLAG_BACKWARD);
    // Drops frames left from the previous position and also ends the drained state an earlier call
    // may have left, in which the decoder accepts no more packets.
    avcodec_flush_buffers(d->codec);

    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    AVFrame *kept = av_frame_alloc();
    bool haveKept = false, done = false;
    // Takes the frames the decoder has ready and sets done once one starts after the target. For
    // target 15 and frames at 0, 10 and 20, it keeps 0, replaces it with 10, and stops at 20.
    const auto consider = [&]() {
        // Frames arrive in display order; keep the last one that starts at or before the time.
        while (avcodec_receive_frame(d->codec, frame) == 0) {
            const int64_t pts = frame->best_effort_timestamp;
            // The first frame is kept even if it starts too late, so a time before it still gives
            // a picture. A frame without a timestamp is kept too, as it cannot be compared.
            if (!haveKept || pts == AV_NOPTS_VALUE || pts <= target) {
                // Moving a reference overwrites the destination without releasing it, so the older
                // picture is released first.
                av_frame_unref(kept);
                av_frame_move_ref(kept, frame);
                haveKept = true;
                if (pts != AV_NOPTS_VALUE && pts > target) done = true;
            } else {
                av_frame_unref(frame);
                done = true;
            }
            if (done) break;
        }
    };
    // Ends on a found frame, on the deadline, or when no packet can be read. Emptying the decoder
    // after each packet leaves it room for the next.
    while (!done && !Deadline::expired(&d->deadline) && av_read_frame(d->format, packet) >= 0) {
        if (packet->stream_index == d->stream) avcodec_send_packet(d->codec, packet);
        av_packet_unref(packet);
        consider();
    }
    // Decoders hold back frames for reordering, and the movie's last ones come out just after this
    // null packet. A time past the end thus gives the last frame, and a frame kept before the
    // deadline passed is still returned.
    if (!done) {
        avcodec_send_packet(d->codec, nullptr); // drain
        consider();
    }
    cg::ImagePtr result;
    if (haveKept) {
        const QImage image = d->toImage(kept);
        if (!image.isNull()) result = std::make_shared<cg::Image>(image);
    }
    av_frame_free(&kept);
    av_frame_free(&frame);
    av_packet_free(&packet);
    // Also reached when a frame was decoded but could not be converted.
    if (!result) fail(error, 4, KesFormat("The movie has no frame at %g s.", seconds));
    return result;
}
