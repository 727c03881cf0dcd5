// One stream offered to the whole registry when no command accepts it: the
// road every pointer move, key and menu command takes before the commands
// are built, and the floor under every stream once they are. Each entry
// reads the context (three identity comparisons when nothing changed) and is
// asked; the stream ends with one published context and its change
// notification.

#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventProcessor.h"

#include "../../tests/support/KesTestProcessing.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ProcessStreamNoCommandAccepts(benchmark::State &state)
{
    const auto bridge = KesTestContextBridge::make(KesTestContext(KesTestModel()));
    const KesSystemEventStreamPtr stream = KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(54));
    for (auto _ : state) {
        bridge->processEventStream(stream);
        bridge->published.clear();
        bridge->log.clear();
    }
    state.counters["entries"] = static_cast<double>(KesSystemEventProcessor::actionClasses().size());
}
BENCHMARK(BM_ProcessStreamNoCommandAccepts);

// The same after a stream that left interfaces: the first read of the
// context rebuilds it once without them.
void BM_ProcessStreamNoCommandAcceptsAfterInterfaces(benchmark::State &state)
{
    const KesModelPtr model = KesTestModel();
    const KesInterfaceArrayPtr hovers =
        KesTestInterfaces({KesTestModelInterface::make("a"), KesTestModelInterface::make("a"), KesTestModelInterface::make("a")});
    const auto bridge = KesTestContextBridge::make(KesTestContext(model));
    const KesSystemEventStreamPtr stream = KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(54));
    for (auto _ : state) {
        state.PauseTiming();
        bridge->current = KesTestContext(model, KesTestSettings(), hovers);
        bridge->published.clear();
        bridge->log.clear();
        state.ResumeTiming();
        bridge->processEventStream(stream);
    }
}
BENCHMARK(BM_ProcessStreamNoCommandAcceptsAfterInterfaces);

} // namespace

BENCHMARK_MAIN();
