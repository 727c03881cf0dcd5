// Drawing-layer offscreens (shadows and transparency layers) against the
// size of the bitmap, and the recording watermark over a full frame.

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"

#include <benchmark/benchmark.h>

namespace {

// Fifty 16 × 16 squares spread over the bitmap.
cg::Rect square(int i, int size)
{
    const int room = std::max(1, size - 16);
    return cg::Rect((i * 37) % room, (i * 53) % room, 16, 16);
}

void BM_FiftyShadowedFills(benchmark::State &state)
{
    const int size = int(state.range(0));
    auto bitmap = cg::Context::createBitmap(size, size);
    bitmap->setShadowRGBA(cg::Size(0, -3), 6, cg::RGBA{0, 0, 0, 0.5});
    bitmap->setRGBFillColor(1, 0.5, 0, 1);
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) bitmap->fillRect(square(i, size));
        benchmark::DoNotOptimize(bitmap->pixelAt(0, 0));
    }
}
BENCHMARK(BM_FiftyShadowedFills)->Arg(64)->Arg(320)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_FiftyMultiplyLayers(benchmark::State &state)
{
    const int size = int(state.range(0));
    auto bitmap = cg::Context::createBitmap(size, size);
    bitmap->setRGBFillColor(0.8, 0.8, 0.8, 1);
    bitmap->fillRect(cg::Rect(0, 0, size, size));
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            bitmap->saveGState();
            bitmap->setBlendMode(cg::BlendMode::Multiply);
            bitmap->beginTransparencyLayer();
            bitmap->setRGBFillColor(1, 0.5, 0, 1);
            bitmap->fillRect(square(i, size));
            bitmap->endTransparencyLayer();
            bitmap->restoreGState();
        }
        benchmark::DoNotOptimize(bitmap->pixelAt(0, 0));
    }
}
BENCHMARK(BM_FiftyMultiplyLayers)->Arg(64)->Arg(320)->Arg(1024)->Unit(benchmark::kMillisecond);

// A 1920 × 1080 frame drawn at a video scale of 2: the rectangle in points is half the pixels.
void BM_WatermarkOverAFullFrame(benchmark::State &state)
{
    auto bitmap = cg::Context::createBitmap(1920, 1080, 2);
    KesArtContext context(*bitmap);
    for (auto _ : state) {
        KesArtSheet::drawRecordingOverlay(context, cg::Rect(0, 0, 960, 540), QStringLiteral("Ann Example"));
        benchmark::DoNotOptimize(bitmap->pixelAt(0, 0));
    }
}
BENCHMARK(BM_WatermarkOverAFullFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
