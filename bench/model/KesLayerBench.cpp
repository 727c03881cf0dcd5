// One changingAttributes on a layer holding 1,000 sublayers: the sublayers
// are shared by the new layer, never copied.

#include "model/KesLayer.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <benchmark/benchmark.h>

// Times building a changed layer from a parent and a one-entry dictionary, both made before the
// loop so that their cost stays out of the measure.
static void BM_ChangingAttributesOfLayerWith1000Sublayers(benchmark::State &state)
{
    KesLayerArray sublayers;
    for (int i = 0; i < 1000; ++i) sublayers.push_back(KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("R%1").arg(i)));
    const KesLayerPtr layer = KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Parent"), sublayers, nullptr);
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(ns::Number::numberWithBool(false), QStringLiteral("isVisible"));
    for (auto _ : state) {
        // Declared inside the loop, so releasing each result is timed too.
        KesLayerPtr changed = layer->changingAttributes(changes);
        benchmark::DoNotOptimize(changed);
        // Compares addresses, not contents, so an equal copy still fails the run; the first
        // sublayer stands for all 1,000.
        if (changed->sublayers()[0].get() != sublayers[0].get()) state.SkipWithError("sublayers copied");
    }
}
BENCHMARK(BM_ChangingAttributesOfLayerWith1000Sublayers)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
