// One navigator edit in documents of 1,000 and 10,000 layers (100 layers a
// scene): a layer five groups deep in one scene is renamed through its
// navigator, and its navigator is re-found in the new model. Only the
// ancestors may be rebuilt: the other scenes and the untouched sublayers of
// every ancestor stay shared by identity.

#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"

#include <benchmark/benchmark.h>

namespace {

KesLayerPtr rect(const QString &name) { return KesLayer::layerForKind(KesLayerKind_Rectangle, name); }

// Scene s: 89 rectangles at the root, then groups D1 > … > D5 (each with one
// rectangle beside the next group) around the target; 100 layers with the root.
KesScenePtr sceneNumber(int s)
{
    KesLayerPtr inner = rect(QStringLiteral("Target"));
    for (int depth = 5; depth >= 1; --depth)
        inner = KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("D%1").arg(depth), {rect(QStringLiteral("Beside %1").arg(depth)), inner}, nullptr);
    KesLayerArray sublayers;
    for (int i = 0; i < 88; ++i) sublayers.push_back(rect(QStringLiteral("R%1").arg(i)));
    sublayers.push_back(inner);
    return KesScene::sceneWithName(QStringLiteral("Scene %1").arg(s), cg::Rect(s * 400.0, 0, 320, 480), sublayers);
}

void BM_RenameFiveGroupsDeepAndRefind(benchmark::State &state)
{
    const int scenes = static_cast<int>(state.range(0)) / 100;
    KesSceneArray sceneArray;
    for (int s = 0; s < scenes; ++s) sceneArray.push_back(sceneNumber(s));
    KesModelPtr model = KesModel::modelWithScenes(sceneArray, {});
    KesLayerNavigatorPtr navigator =
        KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithIndex(2)->navigatorToLayerWithName(QStringLiteral("Target"));
    long step = 0;
    for (auto _ : state) {
        const KesModelPtr before = model;
        const QString name = (step++ % 2) ? QStringLiteral("Target") : QStringLiteral("Renamed");
        model = std::static_pointer_cast<const KesModel>(navigator->replaceWith(navigator->layer()->replacingName(name)));
        navigator = std::static_pointer_cast<const KesLayerNavigator>(navigator->equivalentNavigatorWithNewRootObject(model));
        benchmark::DoNotOptimize(navigator);
        if (!navigator || navigator->layer()->name() != name) state.SkipWithError("not re-found");
        if (model->scenes()[3] != before->scenes()[3] || model->scenes()[2]->rootLayer()->sublayers()[0] != before->scenes()[2]->rootLayer()->sublayers()[0])
            state.SkipWithError("more than the ancestors rebuilt");
    }
}
BENCHMARK(BM_RenameFiveGroupsDeepAndRefind)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
