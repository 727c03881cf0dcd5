/*
 * Encodes pixel buffers into a new movie file, H.264 in MP4 or ProRes in QuickTime. The factory
 * claims the file, opens the encoder and writes the header; appendFrame then pads, converts and
 * encodes one picture at a time, and finish flushes the encoder and completes the file. The open
 * flag ties these together: it marks the file as unfinished and this writer's to delete, so a
 * failure, a cancel or destruction before finish removes it. Frames must come in rising time
 * order.
 */
#include "platform/media/KesMovieWriter.h"

#include "platform/core/KesFormat.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

enum KesMovieWriterError : long { KesMovieWriterErrorExists = 10, KesMovieWriterErrorOpen = 11, KesMovieWriterErrorEncode = 12, KesMovieWriterErrorFinish = 13 };

bool writerFail(KesError *error, long code, const QString &message) { return KesSetError(error, KesMediaErrorDomain, code, message); }

QString writerAVError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

struct KesMovieWriter::Private {
    QString path;
    QSize size;
    QSize encoded;
    Format format = Format::H264MPEG4;
    AVFormatContext *container = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    SwsContext *scaler = nullptr;
    AVFrame *picture = nullptr;
    AVPacket *packet = nullptr;
    QByteArray padded; // the BGRA frame grown to the encoded size
    // Starting at -1 lets the first frame have time 0 and refuses negative times.
    std::int64_t lastTime = -1;
    std::int64_t frameDuration = 1; // the last gap between frames, in the time scale
    bool headerWritten = false;
    // True from the claiming of the file until it is finished or abandoned; abandon deletes the
    // file at path only while this is set.
    bool open = false;

    ~Private() { release(); }

    // May run more than once, since freed pointers become null and the free calls accept null. The
    // output file is closed here because freeing the container does not close it; the stream is
    // freed with the container.
    void release()
    {
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (container) {
            if (container->pb) avio_closep(&container->pb);
            avformat_free_context(container);
            container = nullptr;
        }
    }

    // Stops and removes what was written.
    void abandon()
    {
        release();
        if (open) QFile::remove(path);
        open = false;
    }

    // Writes every packet the encoder has ready.
    int drain()
    {
        int r;
        while ((r = avcodec_receive_packet(codec, packet)) == 0) {
            // Each frame lasts until the next; the encoder leaves that open,
            // and a movie of one frame of no length reads as none.
            if (packet->duration <= 0) packet->duration = frameDuration;
            // The muxer may replace the stream's time base when it writes the header. From 1/30 to
            // 1/15360, a time of 1 becomes 512.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (const int w = av_interleaved_write_frame(container, packet); w < 0) return w;
        }
        // EAGAIN means that the encoder wants more frames and EOF that it is fully flushed; both
        // are normal ends here.
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
    }
};

KesMovieWriter::KesMovieWriter(std::unique_ptr<Private> d) : d(std::move(d)) {}

KesMovieWriter::~KesMovieWriter() { cancel(); }

QSize KesMovieWriter::pixelSize() const { return d->size; }
QSize KesMovieWriter::encodedSize() const { return d->encoded; }
bool KesMovieWriter::isOpen() const { return d->open; }

// Arguments and encoder are checked before the file is created, so those failures leave nothing on
// disk. Once the file is claimed, later failures go through the failed lambda, which deletes it
// again.
std::unique_ptr<KesMovieWriter> KesMovieWriter::movieWriterAtPath(const QString &path, QSize pixelSize, int timeScale, Format format, KesError *error)
{
    if (pixelSize.width() <= 0 || pixelSize.height() <= 0 || timeScale <= 0) {
        writerFail(error, KesMovieWriterErrorOpen, KesFormat("A movie of %ld × %ld pixels at time scale %ld cannot be written.", long(pixelSize.width()),
                                                       long(pixelSize.height()), long(timeScale)));
        return nullptr;
    }
    const bool h264 = format == Format::H264MPEG4;
    const char *encoderName = h264 ? "libx264" : "prores_ks";
    const AVCodec *encoder = avcodec_find_encoder_by_name(encoderName);
    if (!encoder) {
        writerFail(error, KesMovieWriterErrorOpen, KesFormat("This system's FFmpeg has no %@ encoder.", QString::fromLatin1(encoderName)));
        return nullptr;
    }

    // The file is claimed before FFmpeg opens it, so that an existing file
    // (or one made meanwhile) is never replaced.
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        const int reason = errno;
        writerFail(error, reason == EEXIST ? KesMovieWriterErrorExists : KesMovieWriterErrorOpen,
             reason == EEXIST ? KesFormat("The movie \u201C%@\u201D already exists.", path)
                              : KesFormat("The movie \u201C%@\u201D cannot be created: %@", path, QString::fromLocal8Bit(std::strerror(reason))));
        return nullptr;
    }
    ::close(fd);

    auto d = std::make_unique<Private>();
    d->path = path;
    d->size = pixelSize;
    d->format = format;
    d->open = true;
    // 4:2:0 chroma has half the size in both directions, so H.264 sizes are rounded up to even:
    // 101 becomes 102 and 100 stays 100. The 4:4:4 format needs no rounding.
    d->encoded = h264 ? QSize((pixelSize.width() + 1) & ~1, (pixelSize.height() + 1) & ~1) : pixelSize;
    const auto failed = [&](const QString &message) {
        d->abandon();
        writerFail(error, KesMovieWriterErrorOpen, KesFormat("The movie \u201C%@\u201D cannot be started: %@", path, message));
        return nullptr;
    };

    // The "file:" protocol by name: whatever the path holds, it is a file.
    const QByteArray url = "file:" + nativePath;
    int r = avformat_alloc_output_context2(&d->container, nullptr, h264 ? "mp4" : "mov", url.constData());
    if (r < 0 || !d->container) return failed(writerAVError(r));
    d->container->protocol_whitelist = av_strdup("file");
    d->stream = avformat_new_stream(d->container, nullptr);
    d->codec = avcodec_alloc_context3(encoder);
    d->picture = av_frame_alloc();
    d->packet = av_packet_alloc();
    if (!d->stream || !d->codec || !d->picture || !d->packet) return failed(QStringLiteral("out of memory"));

    AVCodecContext *c = d->codec;
    c->width = d->encoded.width();
    c->height = d->encoded.height();
    // Presentation times count in these units: at time scale 600, a time of 20 is 1/30 s.
    c->time_base = AVRational{1, timeScale};
    c->pix_fmt = h264 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV444P10LE;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    // Such containers keep the codec's headers themselves instead of in the packets, and the
    // encoder has to be told before it is opened.
    if (d->container->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    if (!h264) av_dict_set(&options, "profile", "4444", 0);
    r = avcodec_open2(c, encoder, &options);
    av_dict_free(&options);
    if (r < 0) return failed(writerAVError(r));
    if ((r = avcodec_parameters_from_context(d->stream->codecpar, c)) < 0) return failed(writerAVError(r));
    d->stream->time_base = c->time_base;

    d->picture->format = c->pix_fmt;
    d->picture->width = c->width;
    d->picture->height = c->height;
    // ProRes writes the tags of each frame into its frame header.
    d->picture->color_primaries = c->color_primaries;
    d->picture->color_trc = c->color_trc;
    d->picture->colorspace = c->colorspace;
    d->picture->color_range = c->color_range;
    if ((r = av_frame_get_buffer(d->picture, 0)) < 0) return failed(writerAVError(r));
    d->scaler = sws_getContext(c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height, c->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                               nullptr, nullptr, nullptr);
    if (!d->scaler) return failed(QStringLiteral("no colour conversion to the encoder's pixels"));
    // sRGB values in full range to BT.709 video range.
    const int *bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // The 1 is full range in and the 0 video range out: in 8-bit terms white goes from 255 to 235
    // and black from 0 to 16. The last three values are neutral brightness, contrast and
    // saturation, 1 << 16 being 1.0 in fixed point.
    sws_setColorspaceDetails(d->scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

    if ((r = avio_open(&d->container->pb, url.constData(), AVIO_FLAG_WRITE)) < 0) return failed(writerAVError(r));
    AVDictionary *muxing = nullptr;
    // Puts the index before the media data; the muxer does this in av_write_trailer by moving what
    // was written.
    av_dict_set(&muxing, "movflags", "+faststart", 0);
    r = avformat_write_header(d->container, &muxing);
    av_dict_free(&muxing);
    if (r < 0) return failed(writerAVError(r));
    d->headerWritten = true;
    return std::unique_ptr<KesMovieWriter>(new KesMovieWriter(std::move(d)));
}

// A failure while the writer is open, a wrong size or time included, abandons the whole movie and
// its file, so later calls report that it is not being written. The pixels are read through
// bytes(), so the buffer need not be locked. Alpha is dropped, as neither encoder format has it.
bool KesMovieWriter::appendFrame(const cv::PixelBuffer &frame, std::int64_t presentationTime, KesError *error)
{
    const auto failed = [&](const QString &message) {
        d->abandon();
        return writerFail(error, KesMovieWriterErrorEncode, KesFormat("A frame of the movie \u201C%@\u201D cannot be written: %@", d->path, message));
    };
    if (!d->open) return writerFail(error, KesMovieWriterErrorEncode, KesFormat("The movie \u201C%@\u201D is not being written.", d->path));
    if (frame.width() != std::size_t(d->size.width()) || frame.height() != std::size_t(d->size.height()))
        return failed(KesFormat("the frame is %ld × %ld pixels, not %ld × %ld", long(frame.width()), long(frame.height()), long(d->size.width()),
                                long(d->size.height())));
    if (presentationTime <= d->lastTime) return failed(KesFormat("its time %ld does not follow %ld", long(presentationTime), long(d->lastTime)));

    // Rows grown to the encoded size by repeating the last column and row.
    const int w = d->encoded.width(), h = d->encoded.height();
    const int rowBytes = w * 4;
    d->padded.resize(qsizetype(rowBytes) * h);
    const auto *source = reinterpret_cast<const unsigned char *>(frame.bytes().constData());
    auto *target = reinterpret_cast<unsigned char *>(d->padded.data());
    const std::size_t sourceRow = std::size_t(d->size.width()) * 4;
    for (int y = 0; y < h; ++y) {
        // For a 101 × 101 movie encoded at 102 × 102, row 101 repeats row 100 and column 101
        // repeats column 100. Source rows are stepped by the buffer's own row length, which may
        // exceed width × 4.
        const unsigned char *from = source + std::size_t(std::min(y, d->size.height() - 1)) * frame.bytesPerRow();
        unsigned char *to = target + std::size_t(y) * std::size_t(rowBytes);
        std::memcpy(to, from, sourceRow);
        for (int x = d->size.width(); x < w; ++x) std::memcpy(to + x * 4, from + sourceRow - 4, 4);
    }

    // The encoder may still refer to the previous picture's buffer, and writing into that would
    // change a frame already sent; in that case this provides a fresh buffer.
    int r = av_frame_make_writable(d->picture);
    if (r < 0) return failed(writerAVError(r));
    const uint8_t *planes[1] = {target};
    const int strides[1] = {rowBytes};
    sws_scale(d->scaler, planes, strides, 0, h, d->picture->data, d->picture->linesize);
    d->picture->pts = presentationTime;
    // Set before draining, which gives it to packets without a length. Times 0 and 20 make it 20;
    // a lone frame keeps the initial 1.
    if (d->lastTime >= 0) d->frameDuration = presentationTime - d->lastTime;
    if ((r = avcodec_send_frame(d->codec, d->picture)) < 0 || (r = d->drain()) < 0) return failed(writerAVError(r));
    d->lastTime = presentationTime;
    return true;
}

// The order matters: the null frame makes the encoder release its delayed packets, these must be
// written before the trailer, and the trailer before the file is closed.
bool KesMovieWriter::finish(KesError *error)
{
    if (!d->open) return writerFail(error, KesMovieWriterErrorFinish, KesFormat("The movie \u201C%@\u201D is not being written.", d->path));
    const auto failed = [&](int r) {
        d->abandon();
        return writerFail(error, KesMovieWriterErrorFinish, KesFormat("The movie \u201C%@\u201D cannot be completed: %@", d->path, writerAVError(r)));
    };
    int r = avcodec_send_frame(d->codec, nullptr);
    if (r < 0 || (r = d->drain()) < 0) return failed(r);
    if ((r = av_write_trailer(d->container)) < 0) return failed(r);
    // Closing flushes buffered bytes, so a write error can first show here. The pointer becomes
    // null, which keeps release from closing the file twice.
    if ((r = avio_closep(&d->container->pb)) < 0) return failed(r);
    d->release();
    d->open = false;
    return true;
}

// Does nothing once the movie is finished or abandoned, so a completed file stays.
void KesMovieWriter::cancel()
{
    if (d && d->open) d->abandon();
}
