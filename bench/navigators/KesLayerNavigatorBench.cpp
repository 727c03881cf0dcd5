// One navigator edit: renaming a layer five groups deep and finding its
// navigator again in the new model, in documents of 1,000 and 10,000
// layers (100 layers a scene, one scene holding the nested groups). Only
// the ancestors may be rebuilt: the benchmark refuses to report when a
// sibling subtree or another scene stopped being shared by identity.

#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"

#include <benchmark/benchmark.h>

namespace {

KesLayerPtr rectangle(const QString &name) { return KesLayer::layerForKind(KesLayerKind_Rectangle, name); }

KesModelPtr document(int layers)
{
    const int scenes = layers / 100;
    KesSceneArray sceneArray;
    for (int s = 0; s < scenes; ++s) {
        KesLayerArray sublayers;
        int count = 1; // the root layer
        if (s == 0) {
            // Group 1 ⟶ … ⟶ Group 5 ⟶ Target, each group with a sibling rectangle beside the next.
            KesLayerPtr inner = rectangle(QStringLiteral("Target"));
            ++count;
            for (int depth = 5; depth >= 1; --depth) {
                inner = KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("Group %1").arg(depth),
                                               {inner, rectangle(QStringLiteral("Beside %1").arg(depth))}, nullptr);
                count += 2;
            }
            sublayers.push_back(inner);
        }
        for (int i = 0; count < 100; ++i, ++count) sublayers.push_back(rectangle(QStringLiteral("R%1").arg(i)));
        sceneArray.push_back(KesScene::sceneWithName(QStringLiteral("Scene %1").arg(s), cg::Rect(s * 400.0, 0, 320, 480), sublayers));
    }
    return KesModel::modelWithScenes(sceneArray, {});
}

KesLayerNavigatorPtr target(const KesModelPtr &model)
{
    return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("Scene 0"))->navigatorToLayerWithName(
        QStringLiteral("Target"));
}

void BM_RenameAFiveGroupsDeepLayerAndFindItsNavigatorAgain(benchmark::State &state)
{
    const KesModelPtr model = document(static_cast<int>(state.range(0)));
    const KesLayerNavigatorPtr navigator = target(model);
    const QString names[2] = {QStringLiteral("Target A"), QStringLiteral("Target B")};
    int turn = 0;
    for (auto _ : state) {
        const KesObjectPtr edited = navigator->replaceWith(navigator->layer()->replacingName(names[turn ^= 1]));
        KesNavigatorPtr again = navigator->equivalentNavigatorWithNewRootObject(edited);
        benchmark::DoNotOptimize(again);
    }

    // Only the path was rebuilt: every other scene and every sibling on the way is the old object.
    const auto edited = kes_cast<KesModel>(navigator->replaceWith(navigator->layer()->replacingName(names[0])));
    const auto again = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator->equivalentNavigatorWithNewRootObject(edited));
    if (!edited || !again || again->layer()->name() != names[0]) {
        state.SkipWithError("the renamed layer was not found again");
        return;
    }
    for (std::size_t s = 1; s < model->scenes().size(); ++s)
        if (edited->scenes()[s] != model->scenes()[s]) state.SkipWithError("another scene was rebuilt");
    KesNavigatorPtr oldLevel = navigator, newLevel = again;
    int rebuilt = 0;
    for (; oldLevel && newLevel; oldLevel = oldLevel->parent(), newLevel = newLevel->parent()) {
        const auto *oldLayer = dynamic_cast<const KesLayer *>(oldLevel->navigatedObject().get());
        const auto *newLayer = dynamic_cast<const KesLayer *>(newLevel->navigatedObject().get());
        if (!oldLayer || !newLayer) continue;
        ++rebuilt;
        for (std::size_t i = 0; i < oldLayer->sublayers().size() && i < newLayer->sublayers().size(); ++i) {
            const KesLayerPtr &child = oldLayer->sublayers()[i];
            if (child == newLayer->sublayers()[i]) continue;
            // Only the child on the path to the renamed layer may be new.
            bool holdsTarget = false;
            for (const KesLayerPtr &layer : child->allTransitiveLayers()) holdsTarget |= layer == navigator->layer();
            if (!holdsTarget) state.SkipWithError("a sibling off the path was rebuilt");
        }
    }
    state.counters["levels"] = rebuilt;
}
BENCHMARK(BM_RenameAFiveGroupsDeepLayerAndFindItsNavigatorAgain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same path with a change that renames nothing (the layer locked and
// unlocked), so the scene's reference update after a rename is left out.
void BM_LockAFiveGroupsDeepLayerAndFindItsNavigatorAgain(benchmark::State &state)
{
    const KesModelPtr model = document(static_cast<int>(state.range(0)));
    const KesLayerNavigatorPtr navigator = target(model);
    bool locked = false;
    for (auto _ : state) {
        const KesObjectPtr edited = navigator->replaceWith(navigator->layer()->replacingIsLocked(locked = !locked));
        KesNavigatorPtr again = navigator->equivalentNavigatorWithNewRootObject(edited);
        benchmark::DoNotOptimize(again);
    }
}
BENCHMARK(BM_LockAFiveGroupsDeepLayerAndFindItsNavigatorAgain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
