// Frames of the GPU renderer on the machine's device (lavapipe without a
// GPU) for documents of heavy effects (bench/support/KesBenchEffectScenes.h):
// 3,000 shadows, 500 blurred layers, a background blur of a million points
// and a gradient of 10,000 stops, each a 300 × 300 scene drawn by the
// rasterizer at scale 1 and at scale 4 (a close-up) on a renderer of a
// window's canvas. First frame: the renderer's caches emptied and a new
// rasterizer (a new composer), as when the document opens. After an edit:
// the rasterizer of the last frames sees the scene's first layer one point
// further (the contexts alternate between the two models, two frames drawn
// before the timing). Wall-clock times: the device works on threads of its
// own.

#include "Orvo/Device/OrvoDevice.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "Orvo/Device/OrvoResourceContext.h"
#include "Orvo/Pipelines/OrvoRenderer.h"

#include "editor/KesContext.h"

#include "KesBenchEffectScenes.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::int32_t kOrvoEffectsWidth = 1280, kOrvoEffectsHeight = 800;

bool orvoEffectsRender(benchmark::State &state, const OrvoRasterizer &rasterizer, const KesContext &context, double scale)
{
    const cg::ImagePtr picture = rasterizer.imageOfScene(context.model()->scenes().front(), scale, true, context);
    benchmark::DoNotOptimize(picture);
    if (picture) return true;
    state.SkipWithError("the rasterizer made no picture");
    return false;
}

void orvoEffectsEmptyCaches(OrvoRenderer &renderer)
{
    renderer.returnPersistentBuffers();
    const auto none = [](const KesKeyedCacheEntry &) { return false; };
    renderer.resourceContext()->triangleCache().filterObjectsUsingPredicate(none);
    renderer.resourceContext()->gradientCache().filterObjectsUsingPredicate(none);
    renderer.keepOnlyImageTexturesForKeys({});
}

OrvoRendererPtr orvoEffectsRenderer(benchmark::State &state)
{
    const mtl::DevicePtr device = OrvoDevice::device();
    if (!device) state.SkipWithError("no GPU device");
    return device ? OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(kOrvoEffectsWidth, kOrvoEffectsHeight)) : nullptr;
}

void orvoEffectsLabel(benchmark::State &state)
{
    state.SetLabel(std::string(kesBenchEffectName(KesBenchEffect(state.range(0)))) + " at scale " + std::to_string(state.range(1)));
}

void BM_OrvoEffectsFirstFrame(benchmark::State &state)
{
    const OrvoRendererPtr renderer = orvoEffectsRenderer(state);
    if (!renderer) return;
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(kesBenchEffectModel(KesBenchEffect(state.range(0))));
    for (auto _ : state) {
        orvoEffectsEmptyCaches(*renderer);
        const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(renderer, 1);
        if (!orvoEffectsRender(state, *rasterizer, *context, double(state.range(1)))) return;
    }
    orvoEffectsLabel(state);
}

void BM_OrvoEffectsFrameAfterAnEdit(benchmark::State &state)
{
    const OrvoRendererPtr renderer = orvoEffectsRenderer(state);
    if (!renderer) return;
    const KesModelPtr model = kesBenchEffectModel(KesBenchEffect(state.range(0)));
    const KesContextPtr contexts[2] = {KesContext::emptyContext()->replacingModel(model),
                                       KesContext::emptyContext()->replacingModel(kesBenchEffectMoved(model))};
    const double scale = double(state.range(1));
    const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(renderer, 1);
    if (!orvoEffectsRender(state, *rasterizer, *contexts[0], scale) || !orvoEffectsRender(state, *rasterizer, *contexts[1], scale)) return;
    int next = 0;
    for (auto _ : state) {
        if (!orvoEffectsRender(state, *rasterizer, *contexts[next], scale)) return;
        next = 1 - next;
    }
    orvoEffectsLabel(state);
}

void orvoEffectsCases(benchmark::internal::Benchmark *benchmark)
{
    for (const KesBenchEffect effect : {KesBenchEffect::Shadows, KesBenchEffect::LayerBlurs, KesBenchEffect::BackgroundBlur, KesBenchEffect::GradientStops})
        for (const int scale : {1, 4}) benchmark->Args({long(effect), scale});
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}
BENCHMARK(BM_OrvoEffectsFirstFrame)->Apply(orvoEffectsCases);
BENCHMARK(BM_OrvoEffectsFrameAfterAnEdit)->Apply(orvoEffectsCases);

} // namespace

BENCHMARK_MAIN();
