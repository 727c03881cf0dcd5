// One scrub seek of the movie preview on a 1280 × 720 movie: the seek asked
// with the scrubbing tolerance (1/10 s), decoded on the preview's worker and
// its frame handed back to the main thread; beside copyCGImageAtTime, the
// exact frame at the same times, read on the calling thread. The times step
// forward 1/25 s at a time across the movie and wrap, as a pointer moving
// right across the preview asks them.

#include "editors/KesMoviePreviewPlayer.h"

#include "Orvo/Device/KesVideoLoader.h"
#include "platform/media/KesMovieReader.h"
#include "platform/runloop/KesRunLoop.h"

#include "KesTestMovie.h"

#include <QtCore/QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

const QByteArray &kesBenchMovie()
{
    static const QByteArray bytes = [] {
        KesTestMovieOptions options;
        options.width = 1280;
        options.height = 720;
        options.seconds = 4;
        return KesMakeTestMovie(options);
    }();
    return bytes;
}

double kesNextTime(double t) { return t + 1.0 / 25 > 3.9 ? 0 : t + 1.0 / 25; }

void BM_PreviewSeek(benchmark::State &state)
{
    const auto player = KesMoviePreviewPlayer::playerWithLoader(KesVideoLoader::videoLoaderWithData(kesBenchMovie(), QStringLiteral("public.mpeg-4")));
    if (!player) return state.SkipWithError("no movie");
    double t = 0;
    for (auto _ : state) {
        bool done = false;
        player->seekToTime(t, KesMoviePreviewPlayer::kScrubTolerance, KesMoviePreviewPlayer::kScrubTolerance, [&](bool, double) { done = true; });
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            KesRunLoop::main().runOnce();
        }
        t = kesNextTime(t);
    }
}
BENCHMARK(BM_PreviewSeek)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExactFrameAtTime(benchmark::State &state)
{
    const auto reader = KesMovieReader::movieReaderWithData(kesBenchMovie(), QStringLiteral("public.mpeg-4"));
    if (!reader) return state.SkipWithError("no movie");
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader->copyCGImageAtTime(t));
        t = kesNextTime(t);
    }
}
BENCHMARK(BM_ExactFrameAtTime)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
