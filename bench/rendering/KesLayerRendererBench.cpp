// The layer renderer on a 1920 × 1080 scene of L layers: cards (rectangles
// with a 2-unit stroke and an outer shadow) holding an oval, a star, a
// rectangle with an axial gradient, a polygon and a text layer, as
// the canvas shows them (the scene's root rasterised, contents scale 1).
// Cold: a new composer builds every layer and every drawing layer draws its
// backing store. After one layer moved: the composer of the last frame sees
// one card's oval at another place (the contexts alternate between two models
// one move apart); only that oval's layers change, every other backing store
// is painted as it is.

#include "rendering/KesCALayerComposer.h"

#include "editor/KesContext.h"
#include "platform/layers/CALayerPainting.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include "KesBenchCardScene.h"
#include "KesBenchMovedLayer.h"

#include <benchmark/benchmark.h>

namespace {

// One frame: compose the scene, show it rasterised as the canvas does, paint it.
void kesBenchFrame(KesCALayerComposer &composer, const KesContext &context, QImage &target)
{
    const ca::LayerRef root = composer.CALayerForScene(*context.model()->scenes().front(), context);
    root->setShouldRasterize(true);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    ca::LayerRenderInPainter(*root, painter);
}

void BM_LayerRendererCold(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    const KesModelPtr model = kesBenchModelOfLayers(layers);
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        KesCALayerComposer composer;
        kesBenchFrame(composer, *context, target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["layers"] = layers;
}
BENCHMARK(BM_LayerRendererCold)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LayerRendererAfterOneLayerMoved(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    const KesModelPtr model = kesBenchModelOfLayers(layers);
    KesContextPtr contexts[2];
    contexts[0] = KesContext::emptyContext()->replacingModel(model);
    contexts[1] = contexts[0]->replacingModel(kesBenchWithOneLayerMoved(model));
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    KesCALayerComposer composer;
    kesBenchFrame(composer, *contexts[0], target);
    int next = 1;
    for (auto _ : state) {
        kesBenchFrame(composer, *contexts[next], target);
        benchmark::DoNotOptimize(target.constBits());
        next = 1 - next;
    }
    state.counters["layers"] = layers;
}
BENCHMARK(BM_LayerRendererAfterOneLayerMoved)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The composition alone after one layer moved (no painting), to tell the model side's share.
void BM_LayerRendererComposeAfterOneLayerMoved(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    const KesModelPtr model = kesBenchModelOfLayers(layers);
    KesContextPtr contexts[2];
    contexts[0] = KesContext::emptyContext()->replacingModel(model);
    contexts[1] = contexts[0]->replacingModel(kesBenchWithOneLayerMoved(model));
    KesCALayerComposer composer;
    composer.CALayerForScene(*contexts[0]->model()->scenes().front(), *contexts[0]);
    int next = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(composer.CALayerForScene(*contexts[next]->model()->scenes().front(), *contexts[next]).get());
        next = 1 - next;
    }
    state.counters["layers"] = layers;
    // Main layers the last composition updated: the moved one and those above it.
    state.counters["updated"] = double(composer.numberOfCALayersUpdatedInLastComposition());
}
BENCHMARK(BM_LayerRendererComposeAfterOneLayerMoved)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
