// Identifiers a file can pick against a fixed hash, beside random ones in
// the same run. The crafted identifiers share their first eight bytes, the
// word that cancelled the constant of the identifier hash before it was
// seeded: under that hash they all hashed alike, so each insertion into a
// table of them walked every one before it. Two measures, each over crafted
// and random identifiers at several sizes:
//
// - inserting N identifiers into a table keyed by their bytes, with the
//   seeded hash the tables take, and with the unseeded one it replaced (the
//   "before", kept here only to show what the crafted set did to it);
// - decoding the texts of a model of N layers (scenes of 500) into a fresh
//   identity map, as opening a document does, after every identifier in the
//   texts was rewritten to a crafted or a random one.
//
// Goal: crafted identifiers cost within 1.5× of random ones at every size,
// and both grow linearly (8× the identifiers within 10× the time).

#include "foundation/KesIDHasher.h"
#include "model/KesCosmos.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelRegistry.h"
#include "model/KesScene.h"

#include <benchmark/benchmark.h>

#include <QtCore/QHash>
#include <cstring>
#include <random>
#include <unordered_set>

namespace {

enum Kind { Random = 0, Crafted = 1 };

KesID identifier(Kind kind, std::mt19937_64 &random)
{
    const std::uint64_t low = kind == Crafted ? 0x9E3779B97F4A7C15ull : random(), high = random();
    KesID id;
    std::memcpy(id.bytes.data(), &low, sizeof low);
    std::memcpy(id.bytes.data() + sizeof low, &high, sizeof high);
    return id;
}

std::vector<KesID> identifiers(Kind kind, std::size_t count)
{
    std::mt19937_64 random(count * 2 + kind);
    std::vector<KesID> ids;
    ids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) ids.push_back(identifier(kind, random));
    return ids;
}

// The identifier table hash before it was seeded.
struct UnseededIDHasher {
    std::size_t operator()(const KesID &id) const noexcept
    {
        std::uint64_t low, high;
        std::memcpy(&low, id.bytes.data(), sizeof low);
        std::memcpy(&high, id.bytes.data() + sizeof low, sizeof high);
        __extension__ using Wide = unsigned __int128;
        const Wide product = static_cast<Wide>(low ^ 0x9E3779B97F4A7C15ull) * static_cast<Wide>(high ^ 0xBF58476D1CE4E5B9ull);
        std::uint64_t hash = static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
        hash *= 0x94D049BB133111EBull;
        return static_cast<std::size_t>(hash ^ (hash >> 29));
    }
};

template <class Hasher>
void BM_InsertIdentifiers(benchmark::State &state)
{
    const std::vector<KesID> ids = identifiers(static_cast<Kind>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        std::unordered_set<KesID, Hasher, KesIDEqual> table;
        for (const KesID &id : ids) table.insert(id);
        if (table.size() != ids.size()) state.SkipWithError("identifiers were lost");
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
    state.counters["ns/id"] = benchmark::Counter(static_cast<double>(state.range(1)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE(BM_InsertIdentifiers, KesIDHasher)
    ->ArgNames({"crafted", "ids"})
    ->ArgsProduct({{Random, Crafted}, {2000, 4000, 8000, 16000}})
    ->Unit(benchmark::kMicrosecond);
// Before: the crafted set is quadratic, so it stops at 8,000.
BENCHMARK_TEMPLATE(BM_InsertIdentifiers, UnseededIDHasher)
    ->ArgNames({"crafted", "ids"})
    ->ArgsProduct({{Random, Crafted}, {2000, 4000, 8000}})
    ->Unit(benchmark::kMicrosecond);

// The texts of a model of `layers` layers, each identifier rewritten to one
// of the kind (the same identifier text for the same object everywhere).
std::vector<QByteArray> textsWithIdentifiers(Kind kind, int layers)
{
    KesRegisterModelClasses();
    KesSceneArray scenes;
    for (int s = 0; s * 500 < layers; ++s) {
        KesLayerArray sublayers;
        for (int i = 0; i < 500 && s * 500 + i < layers; ++i)
            sublayers.push_back(KesLayer::layerForKind(i % 2 ? KesLayerKind_Oval : KesLayerKind_Rectangle, QStringLiteral("Layer %1").arg(i), {}, nullptr));
        scenes.push_back(KesScene::sceneWithName(QStringLiteral("Scene %1").arg(s), cg::Rect{{0, 0}, {375, 667}}, sublayers));
    }
    const KesModelPtr model = KesModel::modelWithScenes(scenes, {});
    KesCosmos cosmos;
    const auto encoded = cosmos.jsonEncodedCosmosObjects({cosmos.cosmosIDForCosmosObject(model)}, {});
    if (!encoded) return {};
    std::mt19937_64 random(static_cast<std::uint64_t>(layers) * 2 + kind);
    QHash<QByteArray, QByteArray> rewritten;
    for (const KesJSONEncodedObject &object : *encoded)
        rewritten.insert(object.cosmosID.toLatin1(), KesIDGetStringRepresentation(identifier(kind, random)).toLatin1());
    std::vector<QByteArray> texts;
    for (const KesJSONEncodedObject &object : *encoded) {
        // Every quoted text that is an identifier of the batch.
        const QByteArray &json = object.json;
        QByteArray out;
        out.reserve(json.size());
        qsizetype i = 0;
        while (i < json.size()) {
            const qsizetype open = json.indexOf('"', i);
            if (open < 0) {
                out += json.mid(i);
                break;
            }
            const qsizetype close = json.indexOf('"', open + 1);
            if (close < 0) {
                out += json.mid(i);
                break;
            }
            const QByteArray inner = json.mid(open + 1, close - open - 1);
            const auto found = rewritten.constFind(inner);
            out += json.mid(i, open + 1 - i);
            out += found != rewritten.cend() ? *found : inner;
            out += '"';
            i = close + 1;
        }
        texts.push_back(out);
    }
    return texts;
}

void BM_DecodeModelIdentifiers(benchmark::State &state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const int layers = static_cast<int>(state.range(1));
    const std::vector<QByteArray> texts = textsWithIdentifiers(kind, layers);
    for (auto _ : state) {
        KesCosmos reader;
        KesError error;
        if (!reader.importCosmosObjectsFromJSONs(texts, [] {}, &error)) {
            state.SkipWithError(error.message.toUtf8().constData());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
    state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_DecodeModelIdentifiers)
    ->ArgNames({"crafted", "layers"})
    ->ArgsProduct({{Random, Crafted}, {2000, 4000, 8000, 16000}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
