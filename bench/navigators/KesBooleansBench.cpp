// Two costs of the canvas's shape edits: the union of two closed outlines of
// 500 cubic curves each (wavy rings that cross each other at many points), as
// the boolean commands and the stroke conversion compute it, and finding the
// layer under the pointer in a scene of 1,000 layers.

#include "KesTestSceneContext.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/booleans/CGPathBooleans.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A closed ring of cubic curves whose radius waves 12 times around.
cg::PathRef wavyRing(int curves, double centreX)
{
    cg::MutablePath path;
    const auto at = [&](double angle) {
        const double radius = 1000 + 60 * std::sin(12 * angle);
        return cg::Point(centreX + radius * std::cos(angle), radius * std::sin(angle));
    };
    const double step = 2 * M_PI / curves;
    path.moveTo(at(0));
    for (int i = 0; i < curves; ++i) {
        const double a = i * step;
        path.curveTo(at(a + step / 3), at(a + 2 * step / 3), at(a + step));
    }
    path.closeSubpath();
    return path.copy();
}

void BM_UnionOfTwo500CurvePaths(benchmark::State &state)
{
    const cg::PathRef first = wavyRing(500, 0);
    const cg::PathRef second = wavyRing(500, 700);
    for (auto _ : state) {
        const cg::PathRef result = cg::PathByCombining(first, second, cg::PathOperation::Union);
        if (!result || result->isEmpty()) state.SkipWithError("the union failed");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_UnionOfTwo500CurvePaths)->Unit(benchmark::kMillisecond);

// 1,000 rectangles of 20 × 20 on a grid of 40 columns; the point lies on the last one.
void BM_HitTestInASceneOf1000Layers(benchmark::State &state)
{
    KesLayerArray layers;
    for (int i = 0; i < 1000; ++i) {
        auto attributes = ns::MutableDictionary::dictionary();
        attributes->setObject(KesNumber::numberWithValue((i % 40) * 25.0), QStringLiteral("left"));
        attributes->setObject(KesNumber::numberWithValue((i / 40) * 25.0), QStringLiteral("top"));
        attributes->setObject(KesNumber::numberWithValue(20), QStringLiteral("width"));
        attributes->setObject(KesNumber::numberWithValue(20), QStringLiteral("height"));
        layers.push_back(KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("R%1").arg(i), {}, attributes));
    }
    const KesModelPtr model = KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect(0, 0, 1000, 640), layers)}, {});
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("Home"))->navigatorToRootLayer();
    KesTestSceneContext context;
    const KesPoint3D point = {39 * 25.0 + 10, 24 * 25.0 + 10, 0};
    for (auto _ : state) {
        const KesLayerNavigatorPtr hit = root->navigatorToTransitiveSublayerAtPoint(point, 1, true, context);
        if (!hit) state.SkipWithError("nothing was hit");
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitTestInASceneOf1000Layers)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
