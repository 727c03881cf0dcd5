// The application's icons: the application icon drawn from its vectors into
// a 1024 × 1024 bitmap; the document icon's picture rendered at scale 1 and
// 2 from its vectors (a fresh image each time, as on its first use), and the
// kept image drawn once its picture at that scale is cached.

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ApplicationIconInto1024(benchmark::State &state)
{
    auto bitmap = cg::Context::createBitmap(1024, 1024);
    KesArtContext context(*bitmap);
    for (auto _ : state) {
        bitmap->clearRect(cg::Rect(0, 0, 1024, 1024));
        KesArtSheet::drawTirraIconUniversal(context, false);
        benchmark::DoNotOptimize(bitmap->pixelAt(512, 512));
    }
}
BENCHMARK(BM_ApplicationIconInto1024)->Unit(benchmark::kMillisecond);

void BM_DocumentIconFirstRendering(benchmark::State &state)
{
    const double scale = double(state.range(0));
    for (auto _ : state) {
        const KesArtImagePtr image = KesArtImage::imageWithSize(cg::Size(1024, 1024), false, [](KesArtContext &context, const cg::Rect &) {
            KesArtSheet::drawTirraDocumentIcon(context);
            return true;
        });
        benchmark::DoNotOptimize(image->bitmapForScale(scale));
    }
}
BENCHMARK(BM_DocumentIconFirstRendering)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_DocumentIconCachedImageDrawn(benchmark::State &state)
{
    const double scale = double(state.range(0));
    auto bitmap = cg::Context::createBitmap(int(1024 * scale), int(1024 * scale), scale);
    KesArtContext context(*bitmap);
    const KesArtImagePtr image = KesArtSheet::imageOfTirraDocumentIcon();
    image->drawInRect(context, cg::Rect(0, 0, 1024, 1024)); // renders and keeps the picture at this scale
    for (auto _ : state) {
        image->drawInRect(context, cg::Rect(0, 0, 1024, 1024));
        benchmark::DoNotOptimize(bitmap->pixelAt(512, 512));
    }
}
BENCHMARK(BM_DocumentIconCachedImageDrawn)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
