// The light preview sheet of the tool and menu icons (1449 × 268 points,
// 46 glyphs, about a hundred inner and drop shadows) drawn once per
// iteration at scale 1 and at scale 2.

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetIcons.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_IconsLightPreview(benchmark::State &state)
{
    using K = KesArtSheetIcons;
    const double scale = double(state.range(0));
    auto bitmap = cg::Context::createBitmap(int(std::ceil(1449 * scale)), int(std::ceil(268 * scale)), scale);
    KesArtContext context(*bitmap);
    int shadows = 0;
    context.setRecorder([&](const KesArtRecord &r) { shadows += r.kind == KesArtRecord::Kind::BeginLayer && r.shadowed; });
    const KesArtColorPtr background = KesArtColor::black()->withAlpha(0.5);
    for (auto _ : state) {
        bitmap->clearRect(cg::Rect(0, 0, 1449, 268));
        shadows = 0;
        K::drawLightPreview(context, K::utilityColorTop(), K::utilityColorBottom(), K::iconWarmNeutralTopColor(),
                            K::iconWarmNeutralBottomColor(), K::iconWarmNeutralBottomColor(), background, K::iconWarmNeutralTopColor(),
                            K::iconWarmNeutralBottomColor());
        benchmark::DoNotOptimize(bitmap->pixelAt(0, 0));
    }
    state.counters["shadow layers"] = double(shadows);
}
BENCHMARK(BM_IconsLightPreview)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
