// Encoding and decoding a 5,000-layer model through the identity map, as a
// document's versions are written and read: 10 scenes of 500 layers (ovals
// and rectangles by turns), each layer a stored text of its own. Beside
// them, in the same run, nlohmann's DOM parse and dump of the very texts the
// encoder wrote: the floor a general JSON library sets for reading and
// writing the same bytes (it makes no objects and resolves no identifiers,
// so the goal is a ratio, not parity).

#include "model/KesCosmos.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelRegistry.h"
#include "model/KesScene.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <malloc.h>

namespace {

constexpr int kScenes = 10, kLayersPerScene = 500;

KesModelPtr makeModel()
{
    KesSceneArray scenes;
    for (int s = 0; s < kScenes; ++s) {
        KesLayerArray layers;
        for (int i = 0; i < kLayersPerScene; ++i)
            layers.push_back(KesLayer::layerForKind(i % 2 ? KesLayerKind_Oval : KesLayerKind_Rectangle, QStringLiteral("Layer %1").arg(i), {}, nullptr));
        scenes.push_back(KesScene::sceneWithName(QStringLiteral("Scene %1").arg(s), cg::Rect{{0, 0}, {375, 667}}, layers));
    }
    return KesModel::modelWithScenes(scenes, {});
}

// The texts of the model, written once (a fresh map), shared by the runs.
struct Written {
    KesModelPtr model;
    std::vector<QByteArray> jsons;
    std::int64_t bytes = 0;
    Written()
    {
        KesRegisterModelClasses();
        // A text of megabytes given back to the system and faulted in anew
        // on every run would measure the kernel: both sides keep their heap.
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        model = makeModel();
        KesCosmos cosmos;
        const auto encoded = cosmos.jsonEncodedCosmosObjects({cosmos.cosmosIDForCosmosObject(model)}, {});
        if (!encoded) return;
        for (const KesJSONEncodedObject &object : *encoded) {
            jsons.push_back(object.json);
            bytes += object.json.size();
        }
    }
};

const Written &written()
{
    static const Written w;
    return w;
}

void report(benchmark::State &state, std::size_t texts, std::int64_t bytes)
{
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["texts"] = static_cast<double>(texts);
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Every text written, each object getting its identifier on the way (a fresh map per run).
void BM_EncodeLayerModel(benchmark::State &state)
{
    const Written &w = written();
    std::int64_t bytes = 0;
    std::size_t texts = 0;
    for (auto _ : state) {
        KesCosmos cosmos;
        const auto encoded = cosmos.jsonEncodedCosmosObjects({cosmos.cosmosIDForCosmosObject(w.model)}, {});
        if (!encoded) {
            state.SkipWithError("the model was not encoded");
            break;
        }
        texts = encoded->size();
        bytes = 0;
        for (const KesJSONEncodedObject &object : *encoded) bytes += object.json.size();
        benchmark::DoNotOptimize(encoded->data());
    }
    report(state, texts, bytes);
}
BENCHMARK(BM_EncodeLayerModel)->Unit(benchmark::kMillisecond);

// Every text parsed and decoded into a fresh map, as when a document is opened.
void BM_DecodeLayerModel(benchmark::State &state)
{
    const Written &w = written();
    for (auto _ : state) {
        KesCosmos reader;
        const bool ok = reader.importCosmosObjectsFromJSONs(w.jsons, [] {});
        if (!ok) {
            state.SkipWithError("the texts were not decoded");
            break;
        }
        benchmark::DoNotOptimize(ok);
    }
    report(state, w.jsons.size(), w.bytes);
}
BENCHMARK(BM_DecodeLayerModel)->Unit(benchmark::kMillisecond);

// nlohmann's DOM parse of the same texts (the trees dropped each run).
void BM_NlohmannParseLayerModel(benchmark::State &state)
{
    const Written &w = written();
    std::vector<nlohmann::json> trees(w.jsons.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < w.jsons.size(); ++i) trees[i] = nlohmann::json::parse(w.jsons[i].constData(), w.jsons[i].constData() + w.jsons[i].size());
        benchmark::DoNotOptimize(trees.data());
    }
    report(state, w.jsons.size(), w.bytes);
}
BENCHMARK(BM_NlohmannParseLayerModel)->Unit(benchmark::kMillisecond);

// nlohmann's dump of the same texts' trees, parsed once outside the measure.
void BM_NlohmannDumpLayerModel(benchmark::State &state)
{
    const Written &w = written();
    std::vector<nlohmann::json> trees;
    trees.reserve(w.jsons.size());
    for (const QByteArray &json : w.jsons) trees.push_back(nlohmann::json::parse(json.constData(), json.constData() + json.size()));
    std::vector<std::string> texts(trees.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < trees.size(); ++i) texts[i] = trees[i].dump();
        benchmark::DoNotOptimize(texts.data());
    }
    report(state, w.jsons.size(), w.bytes);
}
BENCHMARK(BM_NlohmannDumpLayerModel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
