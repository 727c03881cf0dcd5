// Start-up of the real application on an X server of the benchmark's own,
// each launch with a fresh home on the CPU device (lavapipe), timed from the
// launch to the first painted frame the application reports on standard
// error (TIRRA_REPORT_FIRST_FRAME): with an untitled document, and opening
// the opening benchmarks' history (10 scenes of 500 layers, 1,000 versions).
// Beside them, in the same run, their floors: a minimal Qt program showing
// one window, and the headless open of the same file through the document.
//
// Each iteration is one launch, so the times are set by hand (manual time);
// the program is killed after its frame, outside the measure. The launches
// per repetition follow from a minimum time: a fixed iteration count with
// --benchmark_repetitions crashes this Google Benchmark's statistics.
#include "KesBenchEditSteps.h"
#include "KesBenchOpeningHistory.h"
#include "KesTestDesktop.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

namespace {

KesTestDesktop &benchDesktop()
{
    static KesTestDesktop desktop;
    return desktop;
}

// The opening history, written once into a folder of the run.
struct KesBenchStartUpHistory {
    QTemporaryDir dir;
    QUrl url;
    KesBenchStartUpHistory()
    {
        url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("History.tirra")));
        KesBenchWriteOpeningHistory(url, KesBenchOpeningSizeFromEnvironment(), KesBenchDocumentEnvironment({}));
    }
};

KesBenchStartUpHistory &benchHistory()
{
    static KesBenchStartUpHistory history;
    return history;
}

void benchTimeFirstFrame(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    KesTestDesktop &desktop = benchDesktop();
    if (desktop.problem()) {
        state.SkipWithError(desktop.problem());
        return;
    }
    for (auto _ : state) {
        KesTestDesktopHome home;
        KesTestDesktopProgram run(desktop, home, program, arguments, KesTestVulkanDriver::CPU,
                                  {{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")}});
        if (!run.waitForLine(QStringLiteral("first-frame "))) {
            state.SkipWithError(qPrintable(QStringLiteral("no first frame: ") + run.output().right(400)));
            break;
        }
        state.SetIterationTime(double(run.nanosecondsToLastLine()) * 1e-9);
    }
}

void BM_FirstFrameMinimalQtWindow(benchmark::State &state)
{
    benchTimeFirstFrame(state, QStringLiteral(KES_BENCH_MINIMAL_WINDOW), {});
}
BENCHMARK(BM_FirstFrameMinimalQtWindow)->UseManualTime()->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_FirstFrameUntitledDocument(benchmark::State &state)
{
    benchTimeFirstFrame(state, QStringLiteral(KES_BENCH_TIRRA), {});
}
BENCHMARK(BM_FirstFrameUntitledDocument)->UseManualTime()->MinTime(4)->Unit(benchmark::kMillisecond);

void BM_FirstFrameOpeningHistory(benchmark::State &state)
{
    benchTimeFirstFrame(state, QStringLiteral(KES_BENCH_TIRRA), {benchHistory().url.toLocalFile()});
}
BENCHMARK(BM_FirstFrameOpeningHistory)->UseManualTime()->MinTime(4)->Unit(benchmark::kMillisecond);

// The same file opened headless, as the document benchmarks open it.
void BM_OpenDocument(benchmark::State &state)
{
    KesBenchTimeOpeningDocument(state, benchHistory().url, KesBenchDocumentEnvironment({}));
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The document's services expect an application object, as in the application.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
