// The context rebuilt after one attribute change: a document of S scenes of
// L layers each, one layer's opacity switched between two values, and the
// context replaced by the new model. Every other scene is recycled by
// reference; the edited scene is indexed and evaluated afresh and its
// layers' render identities are kept wherever they did not change.

#include "editor/KesContext.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "values/KesNumber.h"

#include <benchmark/benchmark.h>

namespace {

KesScenePtr sceneOfLayers(int index, int layers)
{
    KesLayerArray sublayers;
    for (int i = 0; i < layers; ++i)
        sublayers.push_back(KesLayer::layerForKind(i % 2 ? KesLayerKind_Oval : KesLayerKind_Rectangle, QStringLiteral("Layer %1").arg(i), {}, nullptr));
    return KesScene::sceneWithName(QStringLiteral("Scene %1").arg(index), cg::Rect{{0, 0}, {375, 667}}, sublayers);
}

// The model with the first scene's last layer at another opacity.
KesModelPtr withOpacity(const KesModelPtr &model, double opacity)
{
    const KesScenePtr &scene = model->scenes().front();
    KesLayerArray sublayers = scene->rootLayer()->sublayers();
    KesLayer::Parts parts = sublayers.back()->parts();
    parts.opacity = KesNumber::numberWithValue(opacity);
    sublayers.back() = KesLayer::layerWithParts(parts);
    KesSceneArray scenes = model->scenes();
    scenes.front() = scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers));
    return model->replacingScenes(scenes);
}

void BM_ContextRebuildAfterOneAttributeChange(benchmark::State &state)
{
    const int scenes = static_cast<int>(state.range(0)), layers = static_cast<int>(state.range(1));
    KesSceneArray all;
    for (int i = 0; i < scenes; ++i) all.push_back(sceneOfLayers(i, layers));
    const KesModelPtr first = KesModel::modelWithScenes(all, {});
    const KesModelPtr second = withOpacity(first, 0.5);
    KesContextPtr context = KesContext::emptyContext()->replacingModel(first);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        context = context->replacingModel(flip ? second : first);
        benchmark::DoNotOptimize(context.get());
    }
    // The unchanged scenes keep their layer lists (recycled, not rebuilt).
    const KesContextPtr next = context->replacingModel(context->model() == first ? second : first);
    const KesScenePtr &last = first->scenes().back();
    if (&next->cache()->layersForScene(last.get()) != &context->cache()->layersForScene(last.get())) state.SkipWithError("an unchanged scene was rebuilt");
    state.counters["layers"] = static_cast<double>(scenes * layers);
}
BENCHMARK(BM_ContextRebuildAfterOneAttributeChange)->Args({10, 100})->Args({100, 100})->Unit(benchmark::kMicrosecond);

// The first context of the same documents: every scene indexed and evaluated.
void BM_ContextFirstBuild(benchmark::State &state)
{
    const int scenes = static_cast<int>(state.range(0)), layers = static_cast<int>(state.range(1));
    KesSceneArray all;
    for (int i = 0; i < scenes; ++i) all.push_back(sceneOfLayers(i, layers));
    const KesModelPtr model = KesModel::modelWithScenes(all, {});
    for (auto _ : state) benchmark::DoNotOptimize(KesContext::emptyContext()->replacingModel(model).get());
    state.counters["layers"] = static_cast<double>(scenes * layers);
}
BENCHMARK(BM_ContextFirstBuild)->Args({10, 100})->Args({100, 100})->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
