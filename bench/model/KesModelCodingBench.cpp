// Encoding and decoding a document-sized graph of stored objects through the
// identity map. There is no layer class yet, so the 5,000 "layers" are 5,000
// variables of one library, each holding a keyframed animation (four
// keyframes, ease-in-out) that is a stored object of its own: 10,001 texts,
// about as many as a 5,000-layer model's layers and their animations.

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "model/KesCosmos.h"
#include "model/KesLibrary.h"
#include "model/KesModelRegistry.h"
#include "values/KesNumber.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLayers = 5000;

KesLibraryPtr makeModel()
{
    const auto ease = KesTimingFunction_EaseInEaseOut::timingFunction();
    std::vector<KesVariablePtr> variables;
    variables.reserve(kLayers);
    for (int i = 0; i < kLayers; ++i) {
        const double base = i % 97 + 0.25;
        const auto animation = KesValueProvider_Keyframed::keyFrameValueProviderWithType(
            KesTypeNumber, nullptr,
            {KesNumber::numberWithValue(base), KesNumber::numberWithValue(base + 40.5), KesNumber::numberWithValue(base - 10, 2.5),
             KesNumber::numberWithValue(base + 5)},
            {0, 0.5 + (i % 7) * 0.1, 1.5, 2.5}, {ease, ease, ease}, nullptr, nullptr);
        variables.push_back(KesVariable::variableWithName(QStringLiteral("Layer %1").arg(i), animation));
    }
    return KesLibrary::libraryWithVariables(std::move(variables));
}

std::vector<KesJSONEncodedObject> encode(KesCosmos &cosmos, const KesObjectPtr &root)
{
    auto encoded = cosmos.jsonEncodedCosmosObjects({cosmos.cosmosIDForCosmosObject(root)}, {});
    return encoded ? std::move(*encoded) : std::vector<KesJSONEncodedObject>{};
}

void report(benchmark::State &state, const std::vector<KesJSONEncodedObject> &encoded)
{
    std::int64_t bytes = 0;
    for (const auto &object : encoded) bytes += object.json.size();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(encoded.size()));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["texts"] = static_cast<double>(encoded.size());
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Every text written, each object getting its identifier on the way (a fresh map per run).
void BM_EncodeModel(benchmark::State &state)
{
    KesRegisterModelClasses();
    const auto model = makeModel();
    std::vector<KesJSONEncodedObject> encoded;
    for (auto _ : state) {
        KesCosmos cosmos;
        encoded = encode(cosmos, model);
        benchmark::DoNotOptimize(encoded.data());
    }
    report(state, encoded);
}
BENCHMARK(BM_EncodeModel)->Unit(benchmark::kMillisecond);

// Every text parsed and decoded into a fresh map, as when a document is opened.
void BM_DecodeModel(benchmark::State &state)
{
    KesRegisterModelClasses();
    KesCosmos writer;
    const auto encoded = encode(writer, makeModel());
    std::vector<QByteArray> jsons;
    for (const auto &object : encoded) jsons.push_back(object.json);
    for (auto _ : state) {
        KesCosmos reader;
        bool ok = reader.importCosmosObjectsFromJSONs(jsons, [] {});
        benchmark::DoNotOptimize(ok);
    }
    report(state, encoded);
}
BENCHMARK(BM_DecodeModel)->Unit(benchmark::kMillisecond);

// A new version after one edit: only the changed objects travel.
void BM_EncodeOneEditAgainstThePreviousVersion(benchmark::State &state)
{
    KesRegisterModelClasses();
    KesCosmos cosmos;
    const auto model = makeModel();
    auto variables = model->variables();
    variables[kLayers / 2] = KesVariable::variableWithName(QStringLiteral("Edited"), KesNumber::numberWithValue(1));
    const auto edited = KesLibrary::libraryWithVariables(variables);
    encode(cosmos, model);
    std::vector<KesJSONEncodedObject> encoded;
    for (auto _ : state) {
        encoded = *cosmos.jsonEncodedCosmosObjects({cosmos.cosmosIDForCosmosObject(edited)}, {cosmos.cosmosIDForCosmosObject(model)});
        benchmark::DoNotOptimize(encoded.data());
    }
    report(state, encoded);
}
BENCHMARK(BM_EncodeOneEditAgainstThePreviousVersion)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
