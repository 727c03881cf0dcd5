/*
 * Examines a movie file in two independent ways: a walk over its raw boxes finds whether the index
 * precedes the media, and FFmpeg then opens it, reports the stream's parameters and decodes the
 * pictures to count them. The first decoded picture is also checked for repeated edges, in its own
 * planes and bit depth. Results gather in one probe, which is returned early with a message when a
 * step fails, keeping what was found until then.
 */
#include "KesTestMovieProbe.h"

#include <QtCore/QFile>

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace {

// The top-level boxes in order: 'moov' must come before 'mdat'.
bool indexComesFirst(const QByteArray &bytes)
{
    // A box starts with its size, four bytes with the highest first and the header included, then
    // a four-letter type. A first box of size 32 therefore puts the next one at offset 32.
    qint64 at = 0;
    while (at + 8 <= bytes.size()) {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
        quint64 size = quint64(p[0]) << 24 | quint64(p[1]) << 16 | quint64(p[2]) << 8 | p[3];
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "moov") return true;
        if (type == "mdat") return false;
        // A size of 1 means that the real size follows the type as a 64-bit number, as for very
        // large boxes.
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i) size = size << 8 | p[i];
        }
        // No box is smaller than its 8-byte header. Stopping here also keeps a size of 0 from
        // looping forever at the same offset.
        if (size < 8) return false;
        at += qint64(size);
    }
    return false;
}

// Compares every plane's last column and row with the one before, in
// samples of the plane's own depth.
void compareEdges(const AVFrame *frame, KesTestMovieProbe *probe)
{
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    if (!d) return;
    // Both start as true and any differing sample in any plane clears them, so a plane too small
    // to compare leaves them as they are.
    probe->lastColumnRepeated = probe->lastRowRepeated = true;
    for (int plane = 0; plane < 3; ++plane) {
        const int shiftX = plane ? d->log2_chroma_w : 0, shiftY = plane ? d->log2_chroma_h : 0;
        // Chroma sizes round up: a 4:2:0 picture 101 wide has 51 chroma columns.
        const int w = AV_CEIL_RSHIFT(frame->width, shiftX), h = AV_CEIL_RSHIFT(frame->height, shiftY);
        const int bytes = d->comp[plane].depth > 8 ? 2 : 1;
        const uint8_t *base = frame->data[plane];
        const int stride = frame->linesize[plane];
        if (w < 2 || h < 2) continue;
        // Lossy coding moves samples a little, chroma at a sharp edge most:
        // within 12 steps of 8 bits.
        const int tolerance = 12 << (d->comp[plane].depth - 8);
        // Depths above 8 bits are read as two bytes, low byte first. For 12 bits the tolerance is
        // 12 << 4 = 192, the same share of the range as 12 is in 8 bits.
        const auto sample = [&](int x, int y) {
            const uint8_t *p = base + y * stride + x * bytes;
            return bytes == 2 ? int(p[0] | p[1] << 8) : int(p[0]);
        };
        for (int y = 0; y < h; ++y)
            if (std::abs(sample(w - 1, y) - sample(w - 2, y)) > tolerance) probe->lastColumnRepeated = false;
        for (int x = 0; x < w; ++x)
            if (std::abs(sample(x, h - 1) - sample(x, h - 2)) > tolerance) probe->lastRowRepeated = false;
    }
}

} // namespace

KesTestMovieProbe KesProbeTestMovie(const QString &path)
{
    KesTestMovieProbe probe;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        probe.message = QStringLiteral("no file");
        return probe;
    }
    probe.indexFirst = indexComesFirst(file.readAll());

    AVFormatContext *format = nullptr;
    // The explicit protocol keeps a name such as "concat:a.mp4" from being taken for one of
    // FFmpeg's own protocols.
    const QByteArray url = "file:" + QFile::encodeName(path);
    if (avformat_open_input(&format, url.constData(), nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0) {
        probe.message = QStringLiteral("not a movie");
        // A failed open has already freed the context and set it to null; only a failure to find
        // the stream info leaves one to close.
        if (format) avformat_close_input(&format);
        return probe;
    }
    probe.container = QString::fromUtf8(format->iformat->name);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        probe.message = QStringLiteral("no video stream");
        avformat_close_input(&format);
        return probe;
    }
    const AVCodecParameters *p = format->streams[index]->codecpar;
    probe.codec = QString::fromUtf8(avcodec_get_name(p->codec_id));
    // FFmpeg returns null for a profile or format it has no name for; the field then stays empty.
    if (const char *profile = avcodec_profile_name(p->codec_id, p->profile)) probe.profile = QString::fromUtf8(profile);
    if (const char *name = av_get_pix_fmt_name(AVPixelFormat(p->format))) probe.pixelFormat = QString::fromUtf8(name);
    probe.primaries = QString::fromUtf8(av_color_primaries_name(p->color_primaries));
    probe.transfer = QString::fromUtf8(av_color_transfer_name(p->color_trc));
    probe.matrix = QString::fromUtf8(av_color_space_name(p->color_space));
    probe.width = p->width;
    probe.height = p->height;

    // Frames counted by decoding them all.
    const AVCodec *decoder = avcodec_find_decoder(p->codec_id);
    AVCodecContext *codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (codec && avcodec_parameters_to_context(codec, p) >= 0 && avcodec_open2(codec, decoder, nullptr) >= 0) {
        AVPacket *packet = av_packet_alloc();
        AVFrame *frame = av_frame_alloc();
        const auto receive = [&] {
            while (avcodec_receive_frame(codec, frame) == 0) {
                // The count is raised after the comparison with 0, so only the first picture has
                // its edges compared.
                if (probe.frames++ == 0) compareEdges(frame, &probe);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0) receive();
            av_packet_unref(packet);
        }
        // An empty packet makes the decoder give out the pictures it still holds for reordering;
        // without it the count could fall short.
        avcodec_send_packet(codec, nullptr);
        receive();
        av_frame_free(&frame);
        av_packet_free(&packet);
        // Set once the packets have been run through an opened decoder, even if no picture came
        // out, so a movie without frames can still be ok.
        probe.ok = true;
    } else {
        probe.message = QStringLiteral("no decoder");
    }
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return probe;
}
