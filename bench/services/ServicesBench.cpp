// Costs of the shared services that run on every recorded usage event: a
// change of the preferences holding a queue of waiting events (applied in
// memory, written in the background), recording one event on the calling
// thread, and the form body of one upload.

#include "foundation/WDMAnalytics.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

ns::ArrayPtr events(std::size_t count)
{
    ns::Array::Storage items;
    for (std::size_t i = 0; i < count; ++i)
        items.push_back(ns::Dictionary::dictionaryWithPairs({
            {ns::str("platform"), ns::str("Debian GNU/Linux 12 (bookworm), linux 6.1.0")},
            {ns::str("product"), ns::str("org.tirra.Tirra 1")},
            {ns::str("name"), ns::str("send_layers_to_back")},
            {ns::str("data"), ns::Dictionary::dictionaryWithPairs({{ns::str("count"), ns::num(3)}})},
            {ns::str("userID"), ns::str("6F9619FF-8B86-D011-B42D-00C04FC964FF")},
            {ns::str("time"), ns::str("2019-05-04 13:07:09.123")},
            {ns::str("number"), ns::str(QString::number(i))},
        }));
    return ns::Array::arrayWithObjects(std::move(items));
}

void BM_WritePreferencesWithQueue(benchmark::State &state)
{
    QTemporaryDir dir;
    KesDefaults defaults(dir.filePath("preferences.json"));
    const auto queue = events(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) defaults.setObject(queue, "WDMAnalyticsEvents");
}
BENCHMARK(BM_WritePreferencesWithQueue)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// Recording one usage event with the given number of events already waiting
// (no endpoint: nothing leaves), as a press does on the main thread. With
// the second argument 1 every event waits for its write, as when each change
// was written before the call returned: the floor of the old behaviour.
void BM_RecordUsageEvent(benchmark::State &state)
{
    QTemporaryDir dir;
    const auto defaults = std::make_shared<KesDefaults>(dir.filePath("preferences.json"));
    const KesInstalled<KesDefaults>::Override installed(defaults);
    const auto waiting = static_cast<std::size_t>(state.range(0));
    const bool waits = state.range(1) != 0;
    WDMAnalytics::reset();
    defaults->setObject(events(waiting), WDMAnalytics::kEventsKey);
    defaults->synchronize();
    std::size_t recorded = 0;
    for (auto _ : state) {
        WDMAnalytics::sendEventWithName(QStringLiteral("move_layers"));
        if (waits) defaults->synchronize();
        // The queue keeps its size: every event recorded beyond it goes.
        if (++recorded % 64 == 0) {
            state.PauseTiming();
            defaults->setObject(events(waiting), WDMAnalytics::kEventsKey);
            defaults->synchronize();
            state.ResumeTiming();
        }
    }
    defaults->synchronize(); // after the loop: not timed
    state.counters["writes"] = benchmark::Counter(static_cast<double>(defaults->writesCompleted()) / static_cast<double>(recorded + 1),
                                                  benchmark::Counter::kDefaults);
    WDMAnalytics::reset();
}
BENCHMARK(BM_RecordUsageEvent)->Args({100, 0})->Args({100, 1})->Args({450, 0})->Args({450, 1})->Unit(benchmark::kMicrosecond);

void BM_UploadBody(benchmark::State &state)
{
    const auto batch = events(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(WDMAnalytics::formBodyForEvents(batch));
}
BENCHMARK(BM_UploadBody)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
