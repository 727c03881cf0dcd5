// The pointer the video renderer draws into each recorded frame: the arrow
// and the touch cursor images made anew for the frame's pressed phase and
// rendered at scale 2, as a recording at 60 frames a second needs them.

#include "artwork/KesArtSheet.h"
#include "artwork/KesArtSheetCursors.h"

#include <benchmark/benchmark.h>

namespace {

// The phase runs from 0 to 1 while the button goes down and on to 2 after it comes up.
double phaseOfFrame(long frame) { return double(frame % 40) / 20; }

void BM_RecordedFrameArrowCursor(benchmark::State &state)
{
    const KesArtColorPtr &record = KesArtSheet::recordColor();
    long frame = 0;
    for (auto _ : state) {
        const KesArtImagePtr image = KesArtSheetCursors::imageOfArrowCursor(record, phaseOfFrame(frame++));
        benchmark::DoNotOptimize(image->bitmapForScale(2));
    }
}
BENCHMARK(BM_RecordedFrameArrowCursor)->Unit(benchmark::kMicrosecond);

void BM_RecordedFrameTouchCursor(benchmark::State &state)
{
    long frame = 0;
    for (auto _ : state) {
        const KesArtImagePtr image = KesArtSheetCursors::imageOfTouchCursor(phaseOfFrame(frame++));
        benchmark::DoNotOptimize(image->bitmapForScale(2));
    }
}
BENCHMARK(BM_RecordedFrameTouchCursor)->Unit(benchmark::kMicrosecond);

} // namespace
