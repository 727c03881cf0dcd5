// Encoding and decoding a nested structure of 100,000 plain values (arrays,
// sets, dictionaries, data, index sets, strings and numbers) and ten times it
// through the object JSON coder and decoder, with nlohmann's dump and DOM
// parse of the same text as the peer in the same program. The argument is
// the number of records (100 values each).

#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSIndexSet.h"
#include "platform/core/NSScalars.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// glibc moves its mmap and trim thresholds with the history of the process,
// after which a text of megabytes may be given back and faulted in anew on
// every run of one side and not of the other. Fixed thresholds measure both
// sides with the same allocator.
const bool fixedAllocatorThresholds = [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
}();

std::size_t countValues(const KesObject *o)
{
    std::size_t n = 1;
    if (const auto *a = dynamic_cast<const ns::Array *>(o)) for (const auto &e : *a) n += countValues(e.get());
    else if (const auto *s = dynamic_cast<const ns::Set *>(o)) s->forEach([&](const KesObjectPtr &m) { n += countValues(m.get()); });
    else if (const auto *d = dynamic_cast<const ns::Dictionary *>(o))
        d->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { n += countValues(k.get()) + countValues(v.get()); });
    return n;
}

// Records of 100 values each.
KesObjectPtr makeStructure(int count)
{
    auto records = ns::MutableArray::array();
    for (int r = 0; r < count; ++r) {
        auto record = ns::MutableDictionary::dictionary();
        record->setObject(ns::str(QStringLiteral("Layer %1 \"copy\"").arg(r)), QStringLiteral("name"));
        record->setObject(ns::num(r), QStringLiteral("index"));
        record->setObject(ns::num(r % 2 == 0), QStringLiteral("visible"));
        auto weights = ns::MutableArray::array();
        for (int i = 0; i < 66; ++i) weights->addObject(ns::num(r * 0.25 + i / 7.0));
        record->setObject(weights, QStringLiteral("weights"));
        std::vector<KesObjectPtr> tags;
        for (int i = 0; i < 10; ++i) tags.push_back(ns::str(QStringLiteral("tag-%1").arg((r + i) % 37)));
        record->setObject(ns::Set::setWithObjects(tags), QStringLiteral("tags"));
        record->setObject(ns::Data::data(QByteArray(48, static_cast<char>(r))), QStringLiteral("thumbnail"));
        record->setObject(ns::IndexSet::indexSetWithIndexes({0, 2, 3, 5, 8, 13, 21}), QStringLiteral("rows"));
        auto nested = ns::MutableDictionary::dictionary();
        nested->setObject(ns::Array::arrayWithObjects({ns::num(1), ns::num(2.5), ns::str("x")}), QStringLiteral("a"));
        nested->setObject(ns::num(-r), QStringLiteral("b"));
        record->setObject(nested, QStringLiteral("nested"));
        records->addObject(record);
    }
    return records;
}

const KesObjectPtr &structure(int count)
{
    static std::map<int, KesObjectPtr> made;
    KesObjectPtr &s = made[count];
    if (!s) {
        s = makeStructure(count);
        std::fprintf(stderr, "structure of %d records: %zu values\n", count, countValues(s.get()));
    }
    return s;
}

// The text of the structure. A peer's benchmark makes the structure only for
// the text and frees it before it measures, so that the peer's heap is its own.
const QByteArray &encoded(int count, bool keepStructure = true)
{
    static std::map<int, QByteArray> texts;
    QByteArray &d = texts[count];
    if (d.isEmpty()) {
        KesError error;
        d = KesJSONCoder::jsonDataForObject(keepStructure ? structure(count) : makeStructure(count), &error);
        if (d.isEmpty()) std::abort();
        std::fprintf(stderr, "JSON text of %d records: %lld bytes\n", count, static_cast<long long>(d.size()));
    }
    return d;
}

void BM_EncodeJSON(benchmark::State &state)
{
    const KesObjectPtr &s = structure(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        KesError error;
        QByteArray d = KesJSONCoder::jsonDataForObject(s, &error);
        bytes += static_cast<std::size_t>(d.size());
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_EncodeJSON)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The peer of encoding: nlohmann's DOM of the same text, dumped.
void BM_NlohmannDump(benchmark::State &state)
{
    const QByteArray &d = encoded(static_cast<int>(state.range(0)), false);
    const nlohmann::json document = nlohmann::json::parse(d.constBegin(), d.constEnd());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = document.dump();
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_NlohmannDump)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DecodeJSON(benchmark::State &state)
{
    const QByteArray &d = encoded(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        KesError error;
        KesObjectPtr o = KesJSONDecoder::objectFromJSONData(d, &error);
        if (!o) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(o);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * d.size());
}
BENCHMARK(BM_DecodeJSON)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The peer of decoding: nlohmann's DOM parse of the same text.
void BM_NlohmannParse(benchmark::State &state)
{
    const QByteArray &d = encoded(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(d.constBegin(), d.constEnd());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * d.size());
}
BENCHMARK(BM_NlohmannParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ParseJSONText(benchmark::State &state)
{
    const QByteArray &d = encoded(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        KesError error;
        KesObjectPtr tree = KesJSONDecoder::JSONObjectWithData(d, &error);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * d.size());
}
BENCHMARK(BM_ParseJSONText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
