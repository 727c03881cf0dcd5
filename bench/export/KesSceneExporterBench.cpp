// The PNG kind's file of the 1920 × 1080 card scene of L layers
// (bench/support/KesBenchCardScene.h), cold: each iteration makes the
// rasterizer, renders the scene on the machine's device (lavapipe without a
// GPU), reads it back and encodes the PNG, as an export does (the device's
// pipelines, made once per process, are not counted). The peer: rsvg-convert
// rendering the same scene as SVG to a PNG of the same size, in the same run.
// Wall-clock times: the device works on threads of its own.

#include "export/KesSceneExporter_PNG.h"

#include "Orvo/Device/OrvoDevice.h"
#include "editor/KesContext.h"

#include "KesBenchCardScene.h"
#include "KesBenchRsvgConvert.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PNGExporterCardSceneCold(benchmark::State &state)
{
    if (!OrvoDevice::device()) return state.SkipWithError("no GPU device");
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(kesBenchModelOfLayers(int(state.range(0))));
    const KesScenePtr scene = context->model()->scenes().front();
    const auto exporter = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_PNG>(1);
    // The first picture makes the device's pipelines.
    if (exporter->singleResourceForScene(*scene, *context).isEmpty()) return state.SkipWithError("no picture");
    for (auto _ : state) {
        KesError error;
        const QByteArray png = exporter->singleResourceForScene(*scene, *context, &error);
        if (png.isEmpty()) return state.SkipWithError(error.message.toUtf8().constData());
        benchmark::DoNotOptimize(png.constData());
    }
    state.counters["layers"] = double(state.range(0));
}
BENCHMARK(BM_PNGExporterCardSceneCold)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RsvgConvertCardScene(benchmark::State &state) { kesBenchRsvgConvertCardScene(state, QStringLiteral("tirra-bench-export-png")); }
// The peer takes about a minute a frame at 1,000 layers: one iteration.
BENCHMARK(BM_RsvgConvertCardScene)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
