// Encoding and decoding a nested structure of 100,000 plain values (arrays,
// sets, dictionaries, data, index sets, strings and numbers) through the
// object JSON coder and decoder.

#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSIndexSet.h"
#include "platform/core/NSScalars.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::size_t countValues(const KesObject *o)
{
    std::size_t n = 1;
    if (const auto *a = dynamic_cast<const ns::Array *>(o)) for (const auto &e : *a) n += countValues(e.get());
    else if (const auto *s = dynamic_cast<const ns::Set *>(o)) s->forEach([&](const KesObjectPtr &m) { n += countValues(m.get()); });
    else if (const auto *d = dynamic_cast<const ns::Dictionary *>(o))
        d->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { n += countValues(k.get()) + countValues(v.get()); });
    return n;
}

// 1,000 records of 100 values each.
KesObjectPtr makeStructure()
{
    auto records = ns::MutableArray::array();
    for (int r = 0; r < 1000; ++r) {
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

const KesObjectPtr &structure()
{
    static const KesObjectPtr s = [] {
        KesObjectPtr made = makeStructure();
        std::fprintf(stderr, "structure: %zu values\n", countValues(made.get()));
        return made;
    }();
    return s;
}

const QByteArray &encoded()
{
    static const QByteArray data = [] {
        KesError error;
        QByteArray d = KesJSONCoder::jsonDataForObject(structure(), &error);
        if (d.isEmpty()) std::abort();
        std::fprintf(stderr, "JSON text: %lld bytes\n", static_cast<long long>(d.size()));
        return d;
    }();
    return data;
}

void BM_EncodeJSON(benchmark::State &state)
{
    const KesObjectPtr &s = structure();
    std::size_t bytes = 0;
    for (auto _ : state) {
        KesError error;
        QByteArray d = KesJSONCoder::jsonDataForObject(s, &error);
        bytes += static_cast<std::size_t>(d.size());
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_EncodeJSON)->Unit(benchmark::kMillisecond);

void BM_DecodeJSON(benchmark::State &state)
{
    const QByteArray &d = encoded();
    for (auto _ : state) {
        KesError error;
        KesObjectPtr o = KesJSONDecoder::objectFromJSONData(d, &error);
        if (!o) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(o);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * d.size());
}
BENCHMARK(BM_DecodeJSON)->Unit(benchmark::kMillisecond);

void BM_ParseJSONText(benchmark::State &state)
{
    const QByteArray &d = encoded();
    for (auto _ : state) {
        KesError error;
        KesObjectPtr tree = KesJSONDecoder::JSONObjectWithData(d, &error);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * d.size());
}
BENCHMARK(BM_ParseJSONText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
