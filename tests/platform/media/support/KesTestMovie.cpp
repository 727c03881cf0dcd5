/*
 * Encodes a short movie with FFmpeg into a temporary folder and returns the finished file's bytes.
 * The pictures are encoded first, each filled with one colour, and the optional tone after them;
 * both encoders pass their packets through the same drain step, which retimes them for the
 * container and muxes them. The order matters throughout: encoders open before their parameters
 * are copied to the streams, the header precedes the first packet, and the trailer is written and
 * the file closed before it is read back.
 */
#include "KesTestMovie.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <cmath>

namespace {

// Converts the colour to limited-range YUV, where luma starts at 16 and chroma is centred on 128.
// Red 0xFF0000 gives y = 81, u = 90 and v = 239 after truncation.
void fillYUV(AVFrame *frame, unsigned rgb)
{
    const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    const int y = int(0.257 * r + 0.504 * g + 0.098 * b + 16);
    const int u = int(-0.148 * r - 0.291 * g + 0.439 * b + 128);
    const int v = int(0.439 * r - 0.368 * g - 0.071 * b + 128);
    for (int row = 0; row < frame->height; ++row) memset(frame->data[0] + row * frame->linesize[0], y, size_t(frame->width));
    // In 4:2:0 each chroma plane has half the rows and half the columns. The halves round down, so
    // an odd size would leave the last chroma row or column unfilled.
    for (int row = 0; row < frame->height / 2; ++row) {
        memset(frame->data[1] + row * frame->linesize[1], u, size_t(frame->width / 2));
        memset(frame->data[2] + row * frame->linesize[2], v, size_t(frame->width / 2));
    }
}

// Moves every packet the encoder has ready into the file. It is called after each frame sent, and
// once more after the null frame that ends the stream.
bool drain(AVCodecContext *codec, AVFormatContext *format, AVStream *stream, AVPacket *packet)
{
    int r;
    while ((r = avcodec_receive_packet(codec, packet)) == 0) {
        if (packet->duration == 0) packet->duration = 1; // one frame, so the movie lasts to the end of its last frame
        // The encoder counts in its own time base, but avformat_write_header may have chosen
        // another one for the stream, so the times must be converted just before writing.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's reference and leaves the packet blank, so the loop can
        // reuse it without an unref.
        if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
    // EAGAIN means the encoder wants another frame and EOF that it is fully flushed; both are
    // normal ends. Any other code is a failure.
    return r == AVERROR(EAGAIN) || r == AVERROR_EOF;
}

} // namespace

QByteArray KesMakeTestMovie(const KesTestMovieOptions &o, QString *message)
{
    const auto failed = [&](const char *why) {
        if (message) *message = QString::fromUtf8(why);
        return QByteArray();
    };
    // The folder and the movie in it are deleted when this object goes out of scope, so the bytes
    // have to be read before returning.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movie.") + QString::fromLatin1(o.container));
    const QByteArray pathBytes = path.toLocal8Bit();

    AVFormatContext *format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, o.container, pathBytes.constData()) < 0) return failed("no muxer");
    // Without libx264 the movie falls back to MPEG-4 Part 2, so the codec of the result depends on
    // how FFmpeg was built.
    const AVCodec *encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder) encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder) return failed("no encoder");
    AVStream *stream = avformat_new_stream(format, nullptr);
    AVCodecContext *codec = avcodec_alloc_context3(encoder);
    codec->width = o.width;
    codec->height = o.height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational{1, 25};
    codec->framerate = AVRational{25, 1};
    codec->gop_size = 12;
    // MP4 and MOV keep the codec's setup data in the container's header rather than in the
    // packets. The flag has to be set before the encoder opens, as opening produces that data.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (std::string(encoder->name) == "libx264") av_opt_set(codec->priv_data, "preset", "ultrafast", 0);
    if (avcodec_open2(codec, encoder, nullptr) < 0) return failed("encoder does not open");
    avcodec_parameters_from_context(stream->codecpar, codec);
    stream->time_base = codec->time_base;

    AVCodecContext *sound = nullptr;
    AVStream *soundStream = nullptr;
    if (o.soundSampleRate > 0) {
        const AVCodec *soundEncoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!soundEncoder) return failed("no sound encoder");
        soundStream = avformat_new_stream(format, nullptr);
        sound = avcodec_alloc_context3(soundEncoder);
        sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
        sound->sample_rate = o.soundSampleRate;
        av_channel_layout_default(&sound->ch_layout, 1);
        // One tick per sample, so a block's pts is simply the index of its first sample.
        sound->time_base = AVRational{1, o.soundSampleRate};
        sound->bit_rate = 64000;
        if (format->oformat->flags & AVFMT_GLOBALHEADER) sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(sound, soundEncoder, nullptr) < 0) return failed("sound encoder does not open");
        avcodec_parameters_from_context(soundStream->codecpar, sound);
        soundStream->time_base = sound->time_base;
    }
    if (avio_open(&format->pb, pathBytes.constData(), AVIO_FLAG_WRITE) < 0) return failed("cannot write");
    if (avformat_write_header(format, nullptr) < 0) return failed("header");

    AVFrame *frame = av_frame_alloc();
    frame->format = codec->pix_fmt;
    frame->width = o.width;
    frame->height = o.height;
    av_frame_get_buffer(frame, 0);
    AVPacket *packet = av_packet_alloc();
    // Adding 0.5 rounds to the nearest frame: 2.0 seconds give int(50.5) = 50 frames, with pts 0
    // to 49.
    const int frames = int(o.seconds * 25 + 0.5);
    bool ok = true;
    for (int i = 0; i < frames && ok; ++i) {
        // The encoder may still hold a reference to the previous picture's buffer; this makes a
        // private copy in that case, so that refilling does not alter a frame still waiting to be
        // encoded.
        av_frame_make_writable(frame);
        fillYUV(frame, i == 0 ? o.firstRGB : o.restRGB);
        frame->pts = i;
        ok = avcodec_send_frame(codec, frame) >= 0 && drain(codec, format, stream, packet);
    }
    // A null frame tells the encoder that no more input comes, which releases the packets it held
    // back for lookahead or reordering.
    avcodec_send_frame(codec, nullptr);
    ok = ok && drain(codec, format, stream, packet);
    if (sound) {
        AVFrame *samples = av_frame_alloc();
        samples->format = sound->sample_fmt;
        // The block length is set by the encoder and known only once it is open.
        samples->nb_samples = sound->frame_size;
        samples->sample_rate = sound->sample_rate;
        av_channel_layout_copy(&samples->ch_layout, &sound->ch_layout);
        av_frame_get_buffer(samples, 0);
        const int total = int(o.seconds * o.soundSampleRate);
        for (int start = 0; start < total && ok; start += sound->frame_size) {
            av_frame_make_writable(samples);
            // The last block may be shorter. With blocks of 1024, two seconds at 44100 Hz are
            // 88200 samples: 86 full blocks and one of 136.
            samples->nb_samples = std::min(sound->frame_size, total - start);
            auto *data = reinterpret_cast<float *>(samples->data[0]);
            // The phase follows the sample's position in the whole tone, not in the block, so
            // there is no click where blocks meet.
            for (int i = 0; i < samples->nb_samples; ++i) data[i] = 0.5f * float(std::sin(2 * M_PI * 440 * (start + i) / o.soundSampleRate));
            samples->pts = start;
            ok = avcodec_send_frame(sound, samples) >= 0 && drain(sound, format, soundStream, packet);
        }
        avcodec_send_frame(sound, nullptr);
        ok = ok && drain(sound, format, soundStream, packet);
        av_frame_free(&samples);
        avcodec_free_context(&sound);
    }
    // For MP4 and MOV this writes the index, without which the file cannot be played, so it has to
    // come before the file is closed.
    av_write_trailer(format);
    avio_closep(&format->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_free_context(format);
    if (!ok) return failed("encoding failed");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return failed("cannot read back");
    return file.readAll();
}
