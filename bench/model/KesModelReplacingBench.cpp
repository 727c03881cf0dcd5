// One attribute change of one layer through the model's replacing pipeline
// (scene diff, events following renames, transition groups, consistent
// names, symbol references, one size per group) in documents of 1,000 and
// 10,000 layers: 100 layers a scene, events linking scenes in groups of five.
// Unchanged scenes must stay shared by identity.

#include "model/KesModel.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include "../../tests/support/KesTestEvents.h"

#include <benchmark/benchmark.h>

namespace {
KesModelPtr document(int layers)
{
    const int scenes = layers / 100;
    KesSceneArray sceneArray;
    for (int s = 0; s < scenes; ++s) {
        KesLayerArray sublayers;
        // The root layer counts as one of the scene's 100 layers.
        for (int i = 0; i < 99; ++i) sublayers.push_back(KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("R%1").arg(i)));
        sceneArray.push_back(KesScene::sceneWithName(QStringLiteral("Scene %1").arg(s), cg::Rect(s * 400.0, 0, 320, 480), sublayers));
    }
    KesModelEventSourceArray events;
    for (int s = 0; s < scenes; ++s)
        if (s % 5 != 4 && s + 1 < scenes)
            events.push_back(KesTestEvent::transition(QStringLiteral("Scene %1").arg(s), QStringLiteral("Scene %1").arg(s + 1)));
    return KesModel::modelWithScenes(sceneArray, events);
}

void BM_OneAttributeChangeThroughTheReplacingPipeline(benchmark::State &state)
{
    const KesModelPtr model = document(static_cast<int>(state.range(0)));
    const KesScenePtr scene = model->scenes()[2];
    const KesLayerPtr root = scene->rootLayer();
    const auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(ns::Number::numberWithBool(false), QStringLiteral("isVisible"));
    KesLayerArray sublayers = root->sublayers();
    sublayers[10] = sublayers[10]->changingAttributes(changes);
    const KesScenePtr changed = scene->replacingRootLayer(root->replacingSublayers(sublayers));
    KesSceneArray scenes = model->scenes();
    scenes[2] = changed;
    for (auto _ : state) {
        const KesModelPtr result = model->replacingScenes(scenes);
        benchmark::DoNotOptimize(result);
        if (result->scenes()[3] != model->scenes()[3] || result->scenes()[2] != changed) state.SkipWithError("scenes not shared");
    }
}
BENCHMARK(BM_OneAttributeChangeThroughTheReplacingPipeline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
