// 601 prepared 1920 × 1080 BGRA frames (ten seconds at 60 frames a second
// and the closing frame) encoded to an H.264 MP4 through KesVideoEncoder:
// the provider copies each frame from four pictures made beforehand into the
// encoder's buffer, and the figure runs until the completion. The peer: the
// ffmpeg program encoding the same frames, read as raw video from its
// standard input (`ffmpeg -f rawvideo -pix_fmt bgra -s 1920x1080 -r 60 -i -
// -c:v libx264 -pix_fmt yuv420p`), in the same run; writing the frames into
// its pipe is part of its figure. Wall-clock times: both encode on threads
// of their own.

#include "export/KesVideoEncoder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSemaphore>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kMovieWidth = 1920, kMovieHeight = 1080, kMovieFrames = 601, kMovieRate = 60;

// Four frames of moving colour bands, so that the encoder has motion to code.
const std::vector<QByteArray> &movieFrames()
{
    static const std::vector<QByteArray> frames = [] {
        std::vector<QByteArray> made;
        for (int f = 0; f < 4; ++f) {
            QByteArray bytes(qsizetype(kMovieWidth) * kMovieHeight * 4, Qt::Uninitialized);
            auto *p = reinterpret_cast<unsigned char *>(bytes.data());
            for (int y = 0; y < kMovieHeight; ++y)
                for (int x = 0; x < kMovieWidth; ++x, p += 4) {
                    const int band = ((x + 24 * f) / 48 + y / 64) % 6;
                    p[0] = std::uint8_t(band * 40), p[1] = std::uint8_t(255 - band * 30), p[2] = std::uint8_t((x * 255) / kMovieWidth), p[3] = 0xff;
                }
            made.push_back(bytes);
        }
        return made;
    }();
    return frames;
}

void BM_VideoEncoderMP4(benchmark::State &state)
{
    static int argc = 1;
    static char name[] = "bench_export_movie";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    const std::vector<QByteArray> &frames = movieFrames();
    for (auto _ : state) {
        QTemporaryDir dir;
        KesVideoEncoder encoder(QUrl::fromLocalFile(dir.filePath(QStringLiteral("movie.mp4"))), {kMovieWidth, kMovieHeight}, KesVideoEncoderFormat_MP4);
        QSemaphore done;
        std::optional<KesError> failure;
        encoder.startEncodingWithSampleProvider(
            [&frames](std::int64_t index, cv::PixelBuffer &buffer) {
                if (index >= kMovieFrames) return KesMediaTime::invalid();
                const QByteArray &frame = frames[std::size_t(index % 4)];
                for (int y = 0; y < kMovieHeight; ++y)
                    std::memcpy(buffer.baseAddress() + std::size_t(y) * buffer.bytesPerRow(), frame.constData() + qsizetype(y) * kMovieWidth * 4,
                                std::size_t(kMovieWidth) * 4);
                return KesMediaTime::make(index, kMovieRate);
            },
            [&](const std::optional<KesError> &error) {
                failure = error;
                done.release();
            });
        done.acquire();
        if (failure) return state.SkipWithError(failure->message.toUtf8().constData());
    }
    state.counters["frames"] = kMovieFrames;
}
BENCHMARK(BM_VideoEncoderMP4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FFmpegProgramMP4(benchmark::State &state)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (program.isEmpty()) return state.SkipWithError("ffmpeg is not installed");
    const std::vector<QByteArray> &frames = movieFrames();
    for (auto _ : state) {
        QTemporaryDir dir;
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ffmpeg.start(program, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                               QStringLiteral("bgra"), QStringLiteral("-s"), QStringLiteral("1920x1080"), QStringLiteral("-r"), QStringLiteral("60"),
                               QStringLiteral("-i"), QStringLiteral("-"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                               QStringLiteral("yuv420p"), dir.filePath(QStringLiteral("movie.mp4"))});
        if (!ffmpeg.waitForStarted()) return state.SkipWithError("ffmpeg did not start");
        for (int i = 0; i < kMovieFrames; ++i) {
            ffmpeg.write(frames[std::size_t(i % 4)]);
            while (ffmpeg.bytesToWrite() > 0)
                if (!ffmpeg.waitForBytesWritten(-1)) return state.SkipWithError("ffmpeg stopped reading");
        }
        ffmpeg.closeWriteChannel();
        if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) return state.SkipWithError("ffmpeg failed");
    }
    state.counters["frames"] = kMovieFrames;
}
BENCHMARK(BM_FFmpegProgramMP4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
