/*
 * Demuxes and decodes a movie from a byte array with FFmpeg, handing out pictures and sound. A
 * factory opens one demuxer and one video decoder over the bytes. Pictures come either singly, by
 * seeking and decoding up to a time, or in steps, where seekToTime records a target and nextFrame
 * decodes towards it and onwards. Both ways move the same demuxer and decoder under one mutex, so
 * stepping needs a fresh seekToTime after a single picture. Sound runs through a second demuxer
 * made by startAudio and read by readAudio, which leaves the picture position alone.
 */
#include "platform/media/KesMovieReader.h"

#include "platform/core/KesFormat.h"

#include <QtGui/QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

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

    // FFmpeg's read callback. A short count is a normal answer: with 100 bytes left, a request for
    // 65536 returns 100, and the next call reports AVERROR_EOF rather than 0.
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
    // FFmpeg's seek callback. AVSEEK_SIZE asks for the total length and must not move the
    // position. A target outside the bytes is refused with the position unchanged; one exactly at
    // the end is accepted, and the next read then reports the end.
    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *m = static_cast<MemoryInput *>(opaque);
        if (whence & AVSEEK_SIZE) return m->data.size();
        qint64 target = offset;
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = m->position + offset; break;
        case SEEK_END: target = m->data.size() + offset; break;
        default: return -1;
        }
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
    // Zero until start is called, which counts as expired, so start has to come before the first
    // FFmpeg call that can check it.
    std::atomic<std::int64_t> end{0}; // steady-clock nanoseconds

    static std::int64_t now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }
    void start(double seconds) { end = now() + std::int64_t(seconds * 1e9); }
    static int expired(void *opaque) { return now() > static_cast<Deadline *>(opaque)->end.load() ? 1 : 0; }
};

// One demuxer over the bytes, with every restriction above. On failure the
// error is filled and whatever was made is left for the caller to free.
bool openMovieBytes(MemoryInput *input, Deadline *deadline, double timeLimit, AVIOContext **io, AVFormatContext **format, KesError *error)
{
    const int bufferSize = 1 << 16;
    // The I/O context takes over this buffer and may replace it with another, so it is later freed
    // through the context and not through this pointer.
    auto *buffer = static_cast<unsigned char *>(av_malloc(bufferSize));
    *io = avio_alloc_context(buffer, bufferSize, 0, input, &MemoryInput::read, nullptr, &MemoryInput::seek);
    const AVInputFormat *demuxer = av_find_input_format("mov");
    if (!*io || !demuxer) return fail(error, 2, QStringLiteral("This system's FFmpeg cannot read movies."));
    *format = avformat_alloc_context();
    (*format)->pb = *io;
    (*format)->flags |= AVFMT_FLAG_CUSTOM_IO;
    (*format)->format_whitelist = av_strdup(kMovieDemuxers);
    (*format)->protocol_whitelist = av_strdup(""); // no protocol at all: the bytes come from memory
    (*format)->io_open = &refuseNestedOpen;
    (*format)->interrupt_callback = AVIOInterruptCB{&Deadline::expired, deadline};
    deadline->start(timeLimit);
    int r = avformat_open_input(format, nullptr, demuxer, nullptr);
    if (r < 0) {
        *format = nullptr; // freed by the failed open
        return fail(error, 2, KesFormat("The movie cannot be opened: %@", averror(r)));
    }
    // An interrupted analysis may still return success with what it gathered, so the deadline is
    // checked as well; a non-negative result inside this branch therefore means that time ran out.
    if ((r = avformat_find_stream_info(*format, nullptr)) < 0 || Deadline::expired(deadline)) {
        return fail(error, 2,
                    r == AVERROR_EXIT || r >= 0 ? QStringLiteral("The movie takes too long to read.") : KesFormat("The movie cannot be read: %@", averror(r)));
    }
    return true;
}

// The demuxer goes first because it still refers to the I/O context, which its custom I/O flag
// keeps it from closing. Null pointers are skipped, so half-opened state can be passed too.
void closeMovieBytes(AVIOContext **io, AVFormatContext **format)
{
    if (*format) avformat_close_input(format);
    if (*io) {
        av_freep(&(*io)->buffer);
        avio_context_free(io);
    }
}

// The movie's first audio stream, read through a demuxer of its own so that
// sound and pictures are read independently.
struct MovieSound {
    // The I/O context keeps a raw pointer to this member, and the interrupt callback one to
    // deadline, so the object must stay at one address once opened. Moving the unique_ptr that
    // holds it is fine.
    MemoryInput input;
    Deadline deadline;
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *resampler = nullptr;
    int stream = -1;
    int channelCount = 0;
    // Samples made per second of movie, not per second of playback: 24000 when playing at 48000
    // and double speed.
    int outputRate = 0;
    double startTime = 0;
    bool skipChecked = false;
    bool atEnd = false;
    QByteArray pending;

    ~MovieSound()
    {
        if (resampler) swr_free(&resampler);
        if (codec) avcodec_free_context(&codec);
        closeMovieBytes(&io, &format);
    }

    // Converts one decoded frame and queues it in pending. Null samples with a count of 0 flush
    // the resampler, and a framePts of -1 means that the time is unknown.
    void append(const std::uint8_t **samples, int count, double framePts)
    {
        // An upper bound that includes samples the resampler still holds; fewer may really be
        // made, hence the truncation below. A float sample takes 4 bytes, and interleaving needs a
        // single plane.
        const int room = swr_get_out_samples(resampler, count);
        if (room <= 0) return;
        QByteArray out(qsizetype(room) * channelCount * 4, Qt::Uninitialized);
        std::uint8_t *planes[1] = {reinterpret_cast<std::uint8_t *>(out.data())};
        const int made = swr_convert(resampler, planes, room, samples, count);
        if (made <= 0) return;
        out.truncate(qsizetype(made) * channelCount * 4);
        if (!skipChecked && framePts >= 0) {
            // The seek lands on a packet at or before the start: drop what
            // lies before it.
            skipChecked = true;
            // With a start of 2.0 s, a frame at 1.98 s, a rate of 48000 and two channels, 0.02 ×
            // 48000 = 960 sample frames are cut, or 960 × 2 × 4 = 7680 bytes. Rounding before
            // multiplying by the channels keeps the cut from splitting a sample frame.
            const qsizetype skip = qsizetype(std::llround(std::max(0.0, startTime - framePts) * outputRate)) * channelCount * 4;
            out.remove(0, std::min(skip, out.size()));
        }
        pending.append(out);
    }

    // Adds the output of one decoded frame to pending, or sets atEnd. The decoder is asked first
    // and fed when it has nothing to give, because a packet may yield several frames or none.
    void decodeMore()
    {
        AVPacket *packet = av_packet_alloc();
        AVFrame *frame = av_frame_alloc();
        const double timeBase = av_q2d(format->streams[stream]->time_base);
        bool gotFrame = false;
        while (!gotFrame && !atEnd) {
            const int r = avcodec_receive_frame(codec, frame);
            if (r == 0) {
                const double pts = frame->best_effort_timestamp == AV_NOPTS_VALUE ? -1 : double(frame->best_effort_timestamp) * timeBase;
                append(const_cast<const std::uint8_t **>(frame->extended_data), frame->nb_samples, pts);
                av_frame_unref(frame);
                gotFrame = true;
            } else if (r == AVERROR_EOF) {
                append(nullptr, 0, -1); // what the resampler still holds
                atEnd = true;
            } else if (Deadline::expired(&deadline) || av_read_frame(format, packet) < 0) {
                // A null packet starts draining: the decoder hands over the frames it holds and
                // then answers AVERROR_EOF, which ends the loop above. Running out of time takes
                // the same way out as running out of packets.
                avcodec_send_packet(codec, nullptr);
            } else {
                if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
                av_packet_unref(packet);
            }
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
};

} // namespace

struct KesMovieReader::Private {
    MemoryInput input;
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    int stream = -1;
    double duration = 0;
    double timeLimit = KesMovieReader::defaultTimeLimit;
    Deadline deadline;
    // Serialises the calls that seek or decode, which share the demuxer, the decoder, the deadline
    // and the sound. duration, pixelSize and hasAudio do not take it.
    std::mutex lock;
    // Decoding forward: the time a seek asked for, and a frame decoded past
    // it that the next call answers.
    std::optional<int64_t> seekTarget;
    AVFrame *queued = nullptr;
    bool hasAudio = false;
    std::unique_ptr<MovieSound> sound;

    ~Private()
    {
        if (queued) av_frame_free(&queued);
        if (codec) avcodec_free_context(&codec);
        closeMovieBytes(&io, &format);
    }

    // The next frame in display order, or false at the end.
    bool decodeFrame(AVFrame *frame)
    {
        AVPacket *packet = av_packet_alloc();
        bool got = false, drained = false;
        while (!got) {
            const int r = avcodec_receive_frame(codec, frame);
            if (r == 0) {
                got = true;
            } else if (r == AVERROR_EOF || drained || Deadline::expired(&deadline)) {
                break;
            } else if (av_read_frame(format, packet) < 0) {
                // The decoder may still hold frames it delayed for reordering. This call takes the
                // first of them; later calls get the rest from the receive at the top of the loop
                // until that answers AVERROR_EOF.
                avcodec_send_packet(codec, nullptr);
                drained = true;
                // One more receive after draining; a second EOF ends it.
                if (avcodec_receive_frame(codec, frame) == 0) got = true;
                break;
            } else {
                if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
                av_packet_unref(packet);
            }
        }
        av_packet_free(&packet);
        return got;
    }

    // The frame converted to four bytes a pixel into rows of the given length.
    // swscale's vector converters write whole blocks of 8 pixels and drop
    // the last block of a row when the row's length cannot hold it, leaving
    // up to 7 columns at the right unwritten (a width of 102 lost 6). So the
    // conversion goes into rows padded to a multiple of 64 bytes, which
    // always hold the blocks, and is copied out row by row.
    static bool convertRows(SwsContext *sws, const AVFrame *frame, uint8_t *out, int outBytesPerRow)
    {
        const int rowBytes = frame->width * 4;
        // A width of 102 gives 408 bytes, padded to 448, which is 112 pixels or 14 whole blocks.
        // The buffer has a further 64 bytes of slack behind the last row.
        const int padded = (rowBytes + 63) / 64 * 64;
        uint8_t *buffer = static_cast<uint8_t *>(av_malloc(std::size_t(padded) * std::size_t(frame->height) + 64));
        if (!buffer) return false;
        uint8_t *planes[4] = {buffer, nullptr, nullptr, nullptr};
        int strides[4] = {padded, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
        for (int y = 0; y < frame->height; ++y)
            std::memcpy(out + std::size_t(y) * std::size_t(outBytesPerRow), buffer + std::size_t(y) * std::size_t(padded), std::size_t(rowBytes));
        av_free(buffer);
        return true;
    }

    // Blue, green, red, alpha bytes, premultiplied.
    std::optional<KesMovieFrame> toFrame(const AVFrame *frame) const
    {
        KesMovieFrame result;
        result.width = frame->width;
        result.height = frame->height;
        result.bytesPerRow = frame->width * 4;
        const int64_t pts = frame->best_effort_timestamp;
        AVStream *s = format->streams[stream];
        const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        // Times count from the stream's own start: with a time base of 1/600, a start of 1200 and
        // a timestamp of 1500, the frame is at 300 / 600 = 0.5 s. A frame without a timestamp gets
        // 0.
        result.time = pts == AV_NOPTS_VALUE ? 0 : double(pts - start) * av_q2d(s->time_base);
        result.bytes = QByteArray(qsizetype(result.bytesPerRow) * frame->height, Qt::Uninitialized);
        SwsContext *sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width, frame->height, AV_PIX_FMT_BGRA,
                                         SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!sws) return std::nullopt;
        const bool converted = convertRows(sws, frame, reinterpret_cast<uint8_t *>(result.bytes.data()), result.bytesPerRow);
        sws_freeContext(sws);
        if (!converted) return std::nullopt;
        const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
        // swscale does not premultiply. Formats without alpha come out with alpha 255, for which
        // multiplying changes nothing, so they skip this pass.
        if (descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA)) {
            auto *p = reinterpret_cast<uint8_t *>(result.bytes.data());
            for (qsizetype i = 0; i < result.bytes.size(); i += 4) {
                const unsigned a = p[i + 3];
                // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) /
                // 255 = 100.
                for (int c = 0; c < 3; ++c) p[i + c] = uint8_t((p[i + c] * a + 127) / 255);
            }
        }
        return result;
    }

    // Gives red, green, blue, alpha with straight alpha, unlike toFrame, so no multiplication
    // follows. A null image means that the conversion failed.
    QImage toImage(const AVFrame *frame) const
    {
        QImage image(frame->width, frame->height, QImage::Format_RGBA8888);
        SwsContext *sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width, frame->height,
                                         AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!sws) return QImage();
        const bool converted = convertRows(sws, frame, image.bits(), int(image.bytesPerLine()));
        sws_freeContext(sws);
        return converted ? image : QImage();
    }
};

KesMovieReader::KesMovieReader(std::unique_ptr<Private> p) : d(std::move(p)) {}
KesMovieReader::~KesMovieReader() = default;

std::unique_ptr<KesMovieReader> KesMovieReader::movieReaderWithData(const QByteArray &data, const QString &uti, KesError *error)
{
    return movieReaderWithData(data, uti, defaultTimeLimit, error);
}

std::unique_ptr<KesMovieReader> KesMovieReader::movieReaderWithData(const QByteArray &data, const QString &, double timeLimit, KesError *error)
{
    if (data.isEmpty()) {
        fail(error, 1, QStringLiteral("No movie bytes."));
        return nullptr;
    }
    auto p = std::make_unique<Private>();
    p->input.data = data;
    p->timeLimit = timeLimit;
    if (!openMovieBytes(&p->input, &p->deadline, timeLimit, &p->io, &p->format, error)) return nullptr;
    int r = 0;
    const AVCodec *decoder = nullptr;
    // FFmpeg's choice among the video streams, passing over those it has no decoder for; with
    // several tracks it need not be the first.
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
    // The container's length is in microseconds, so 2500000 gives 2.5 s. Without a positive one
    // the video stream's own length is used, and with neither the duration stays 0.
    if (p->format->duration != AV_NOPTS_VALUE && p->format->duration > 0)
        p->duration = double(p->format->duration) / AV_TIME_BASE;
    else if (stream->duration != AV_NOPTS_VALUE)
        p->duration = double(stream->duration) * av_q2d(stream->time_base);
    const AVCodec *audioDecoder = nullptr;
    p->hasAudio = av_find_best_stream(p->format, AVMEDIA_TYPE_AUDIO, -1, -1, &audioDecoder, 0) >= 0 && audioDecoder;
    return std::unique_ptr<KesMovieReader>(new KesMovieReader(std::move(p)));
}

double KesMovieReader::duration() const { return d->duration; }

// Frames from the key frame onwards replace one another as the candidate until one starts after
// the target. With frames at 0, 20 and 40 units and a target of 30, the frame at 20 is kept and
// the one at 40 stops the search.
cg::ImagePtr KesMovieReader::copyCGImageAtTime(double seconds, KesError *error) const
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->deadline.start(d->timeLimit);
    AVStream *stream = d->format->streams[d->stream];
    const double timeBase = av_q2d(stream->time_base);
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // Seconds become stream units, rounded down and shifted by the stream's start. The 1e-6
    // absorbs floating-point error, so that a quotient of 59.9999999999 counts as 60 and does not
    // pick the frame before.
    const int64_t target = start + int64_t(std::floor(seconds / timeBase + 1e-6));
    // Seek to the key frame at or before the time, then decode forwards.
    av_seek_frame(d->format, d->stream, target, AVSEEK_FLAG_BACKWARD);
    // Without the flush the decoder could go on handing out frames from before the seek, and after
    // an earlier drain it would accept no more packets.
    avcodec_flush_buffers(d->codec);

    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    AVFrame *kept = av_frame_alloc();
    bool haveKept = false, done = false;
    const auto consider = [&]() {
        // Frames arrive in display order; keep the last one that starts at or before the time.
        while (avcodec_receive_frame(d->codec, frame) == 0) {
            const int64_t pts = frame->best_effort_timestamp;
            // The first frame is kept whatever its time, which answers times before the movie's
            // first frame; if it is already past the target, the search ends there. A frame
            // without a timestamp counts as not later than the target.
            if (!haveKept || pts == AV_NOPTS_VALUE || pts <= target) {
                // Moving a reference overwrites the destination without releasing it, so the
                // previous candidate is let go first.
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
    while (!done && !Deadline::expired(&d->deadline) && av_read_frame(d->format, packet) >= 0) {
        if (packet->stream_index == d->stream) avcodec_send_packet(d->codec, packet);
        av_packet_unref(packet);
        consider();
    }
    if (!done) {
        // For a time within the last frame no later frame arrives to end the search, and the
        // decoder may still hold delayed frames; these get the same test.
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
    if (!result) fail(error, 4, KesFormat("The movie has no frame at %g s.", seconds));
    return result;
}

QSize KesMovieReader::pixelSize() const
{
    const AVCodecParameters *parameters = d->format->streams[d->stream]->codecpar;
    return QSize(parameters->width, parameters->height);
}

// Seeks and records the target without decoding; that work falls to the following nextFrame. A
// queued frame is thrown away because it belongs to the old position. Negative times count as 0.
void KesMovieReader::seekToTime(double seconds)
{
    std::lock_guard<std::mutex> guard(d->lock);
    AVStream *stream = d->format->streams[d->stream];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const int64_t target = start + int64_t(std::floor(std::max(0.0, seconds) / av_q2d(stream->time_base) + 1e-6));
    d->deadline.start(d->timeLimit);
    av_seek_frame(d->format, d->stream, target, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(d->codec);
    if (d->queued) av_frame_free(&d->queued);
    d->seekTarget = target;
}

// Takes its frame from a pending seek, else from the frame that seek decoded too far, else from
// plain forward decoding. The end of the movie, an expired deadline and a failed conversion give
// the same error 4.
std::optional<KesMovieFrame> KesMovieReader::nextFrame(KesError *error)
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->deadline.start(d->timeLimit);
    AVFrame *frame = av_frame_alloc();
    bool have = false;
    if (d->seekTarget) {
        // The last frame that starts at or before the time; the first one
        // after it waits for the next call.
        AVFrame *candidate = av_frame_alloc();
        while (d->decodeFrame(candidate)) {
            const int64_t pts = candidate->best_effort_timestamp;
            if (!have || pts == AV_NOPTS_VALUE || pts <= *d->seekTarget) {
                av_frame_unref(frame);
                av_frame_move_ref(frame, candidate);
                have = true;
            } else {
                // Ownership passes to queued, and clearing candidate keeps the free below from
                // releasing it. With frames at 0, 20 and 40 and a target of 30, this call answers
                // 20 and the next one 40.
                d->queued = candidate;
                candidate = nullptr;
                break;
            }
        }
        if (candidate) av_frame_free(&candidate);
        d->seekTarget.reset();
    } else if (d->queued) {
        // The move empties the queued frame and the free then sets the pointer to null, so the
        // following call decodes again.
        av_frame_move_ref(frame, d->queued);
        av_frame_free(&d->queued);
        have = true;
    } else {
        have = d->decodeFrame(frame);
    }
    std::optional<KesMovieFrame> result;
    if (have) result = d->toFrame(frame);
    av_frame_free(&frame);
    if (!result) fail(error, 4, QStringLiteral("The movie has no further frame."));
    return result;
}

bool KesMovieReader::hasAudio() const { return d->hasAudio; }

bool KesMovieReader::startAudio(double seconds, int sampleRate, int channelCount, double speed, KesError *error)
{
    std::lock_guard<std::mutex> guard(d->lock);
    // The earlier sound goes before the checks, so after a failed start readAudio answers nothing
    // instead of old samples.
    d->sound.reset();
    if (!d->hasAudio) return fail(error, 5, QStringLiteral("The movie has no sound."));
    // The speed test is written as a negation so that NaN is refused too.
    if (sampleRate <= 0 || channelCount <= 0 || !(speed > 0)) return fail(error, 5, QStringLiteral("The sound's output format is not usable."));
    auto sound = std::make_unique<MovieSound>();
    sound->input.data = d->input.data;
    if (!openMovieBytes(&sound->input, &sound->deadline, d->timeLimit, &sound->io, &sound->format, error)) return false;
    const AVCodec *decoder = nullptr;
    sound->stream = av_find_best_stream(sound->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (sound->stream < 0 || !decoder) return fail(error, 5, QStringLiteral("The movie has no sound."));
    AVStream *stream = sound->format->streams[sound->stream];
    sound->codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(sound->codec, stream->codecpar);
    int r = avcodec_open2(sound->codec, decoder, nullptr);
    if (r < 0) return fail(error, 5, KesFormat("The movie's sound cannot be decoded: %@", averror(r)));
    // Playing faster is resampling to fewer samples per second of movie.
    sound->channelCount = channelCount;
    // At 48000 and speed 2 this is 24000: a second of movie becomes 24000 samples, which the
    // caller plays at 48000 in half a second. The pitch rises with the speed.
    sound->outputRate = int(std::lround(sampleRate / speed));
    AVChannelLayout outputLayout;
    av_channel_layout_default(&outputLayout, channelCount);
    r = swr_alloc_set_opts2(&sound->resampler, &outputLayout, AV_SAMPLE_FMT_FLT, sound->outputRate, &sound->codec->ch_layout,
                            sound->codec->sample_fmt, sound->codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outputLayout);
    if (r < 0 || swr_init(sound->resampler) < 0) return fail(error, 5, QStringLiteral("The movie's sound cannot be resampled."));
    sound->startTime = std::max(0.0, seconds);
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    sound->deadline.start(d->timeLimit);
    av_seek_frame(sound->format, sound->stream, start + int64_t(sound->startTime / av_q2d(stream->time_base)), AVSEEK_FLAG_BACKWARD);
    d->sound = std::move(sound);
    return true;
}

// Decodes until enough bytes are pending and keeps the surplus for the next call. 512 sample
// frames in two channels are 512 × 2 × 4 = 4096 bytes. At the stream's end the answer is short,
// then empty; without a started stream it is empty at once.
QByteArray KesMovieReader::readAudio(int frameCount)
{
    std::lock_guard<std::mutex> guard(d->lock);
    MovieSound *sound = d->sound.get();
    if (!sound || frameCount <= 0) return {};
    const qsizetype wanted = qsizetype(frameCount) * sound->channelCount * 4;
    sound->deadline.start(d->timeLimit);
    while (sound->pending.size() < wanted && !sound->atEnd) sound->decodeMore();
    const QByteArray result = sound->pending.left(wanted);
    sound->pending.remove(0, result.size());
    return result;
}
