// The surface composer on a scene of L layers: cards (rectangles) of nine
// rectangles each under the scene's root. Cold: a new composer builds every
// surface. After one layer moved: the composer of the last composition sees
// one card's child at another place (the contexts alternate between two
// models, each one move apart, so every composition follows one move); the
// moved layer, its card and the root are rebuilt, every other card is handed
// on with one record lookup per surface.

#include "Orvo/Surfaces/OrvoSurfaceComposer.h"

#include "editor/KesContext.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include "KesBenchMovedLayer.h"

#include <benchmark/benchmark.h>

namespace {

KesLayerPtr rectangle(const QString &name, double x, double y, double size, KesLayerArray sublayers = {})
{
    auto place = ns::MutableDictionary::dictionary();
    place->setObject(KesNumber::numberWithValue(x), QStringLiteral("left"));
    place->setObject(KesNumber::numberWithValue(y), QStringLiteral("top"));
    place->setObject(KesNumber::numberWithValue(size), QStringLiteral("width"));
    place->setObject(KesNumber::numberWithValue(size), QStringLiteral("height"));
    return KesLayer::layerForKind(KesLayerKind_Rectangle, name, sublayers, place);
}

// Cards of ten layers each (the card and nine children) in rows of 10.
KesModelPtr modelOfLayers(int layers)
{
    KesLayerArray cards;
    for (int card = 0; card < layers / 10; ++card) {
        KesLayerArray children;
        for (int i = 0; i < 9; ++i) children.push_back(rectangle(QStringLiteral("Item %1.%2").arg(card).arg(i), 4 + 10 * (i % 3), 4 + 10 * (i / 3), 8));
        cards.push_back(rectangle(QStringLiteral("Card %1").arg(card), 40 * (card % 10), 40 * (card / 10), 36, children));
    }
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect{{0, 0}, {400, 40.0 * (layers / 100 + 1)}}, cards);
    return KesModel::modelWithScenes({scene}, {});
}

std::size_t surfaceCount(const OrvoSurface &root)
{
    std::size_t count = 0;
    root.transitiveApplyBlock([&](const OrvoSurface &) { ++count; });
    return count;
}

void BM_ComposeCold(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    const KesModelPtr model = modelOfLayers(layers);
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    OrvoSurfacePtr root;
    for (auto _ : state) {
        OrvoSurfaceComposer composer;
        root = composer.surfacesForScenes(model->scenes(), *context).front();
        benchmark::DoNotOptimize(root.get());
    }
    if (surfaceCount(*root) != std::size_t(layers) + 1) state.SkipWithError("not every layer got a surface");
    state.counters["layers"] = layers;
}
BENCHMARK(BM_ComposeCold)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ComposeAfterOneLayerMoved(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    const KesModelPtr model = modelOfLayers(layers);
    KesContextPtr contexts[2];
    contexts[0] = KesContext::emptyContext()->replacingModel(model);
    contexts[1] = contexts[0]->replacingModel(kesBenchWithOneLayerMoved(model));
    OrvoSurfaceComposer composer;
    OrvoSurfacePtr last = composer.surfacesForScenes(contexts[0]->model()->scenes(), *contexts[0]).front();
    int next = 1;
    std::size_t handedOn = 0;
    for (auto _ : state) {
        const OrvoSurfacePtr root = composer.surfacesForScenes(contexts[next]->model()->scenes(), *contexts[next]).front();
        benchmark::DoNotOptimize(root.get());
        // The first card is handed on: the same surface object.
        if (root->subsurfaces().front() == last->subsurfaces().front()) ++handedOn;
        last = root;
        next = 1 - next;
    }
    if (handedOn != std::size_t(state.iterations())) state.SkipWithError("unchanged cards were rebuilt");
    state.counters["layers"] = layers;
}
BENCHMARK(BM_ComposeAfterOneLayerMoved)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
