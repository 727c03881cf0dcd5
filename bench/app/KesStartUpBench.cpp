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
//
// Where the time goes: the application writes its start-up marks (see
// src/foundation/KesStartUpMarks.h) with the first-frame report; each
// benchmark shows every step as a counter "NN_step", the mean over its
// launches of the milliseconds from the launch to that step, and writes the
// same steps with the time each took after the one before on standard error.
#include "KesBenchCoreMain.h"
#include "KesBenchEditSteps.h"
#include "KesBenchOpeningHistory.h"
#include "KesTestDesktop.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <map>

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

// The steps of a launch in the order they happen (the canvas composes its
// scenes while the window is built); a mark the list does not know is shown
// after them.
const QStringList &benchStartUpSteps()
{
    static const QStringList steps{
        QStringLiteral("main"),                     // the executable and its libraries loaded
        QStringLiteral("device-checked"),           // the application object, the Vulkan device
        QStringLiteral("roles-installed"),          // the composition root's document roles
        QStringLiteral("launch-finishing"),         // the event loop's first turn
        QStringLiteral("window-build-begin"),       // the document read (or made untitled)
        QStringLiteral("renderer-scenes-composed"), // the canvas's scenes turned into GPU surfaces
        QStringLiteral("window-built"),             // the window, its menu bar and panels
        QStringLiteral("controller-first-update"),  // the window controller set up and updated
        QStringLiteral("launch-finished"),          // the window shown
        QStringLiteral("canvas-first-paint"),       // the canvas on screen, scenes not yet
        QStringLiteral("renderer-frame-begin"),     // the first frame with scenes starts
        QStringLiteral("renderer-frame-submitted"), // its command buffers committed
        QStringLiteral("renderer-frame-completed"), // the device finished it, read back
        QStringLiteral("first-frame"),              // the canvas painted it
    };
    return steps;
}

// Milliseconds from the launch to each mark the run wrote.
std::map<QString, double> benchStartUpMarks(const KesTestDesktopProgram &run)
{
    std::map<QString, double> marks;
    const QString prefix = QStringLiteral("start-up-mark ");
    for (const QString &line : run.output().split(QLatin1Char('\n'))) {
        if (!line.startsWith(prefix)) continue;
        const QStringList fields = line.mid(prefix.size()).trimmed().split(QLatin1Char(' '));
        bool ok = false;
        const qint64 at = fields.size() == 2 ? fields[1].toLongLong(&ok) : 0;
        if (ok) marks.emplace(fields[0], double(at - run.steadyNanosecondsAtStart()) * 1e-6);
    }
    return marks;
}

// The counter name that keeps a step in its place in the output.
std::string benchStepCounterName(const QString &step)
{
    qsizetype index = benchStartUpSteps().indexOf(step);
    if (index < 0) index = benchStartUpSteps().size();
    return QStringLiteral("%1_%2").arg(index + 1, 2, 10, QLatin1Char('0')).arg(step).toStdString();
}

// The resident memory of a running process in MiB (its VmRSS), 0 when unknown.
double benchResidentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Each launch's time to its first frame and its steps; also what the window
// holds in memory then, beside the size of the file it opened (if any).
void benchTimeFirstFrame(benchmark::State &state, const char *name, const QString &program, const QStringList &arguments,
                         const QString &openedFile = {})
{
    KesTestDesktop &desktop = benchDesktop();
    if (desktop.problem()) {
        state.SkipWithError(desktop.problem());
        return;
    }
    std::map<std::string, double> sums;
    std::map<std::string, QString> stepOfCounter;
    double residentSum = 0;
    for (auto _ : state) {
        KesTestDesktopHome home;
        // The document's window alone: the welcome window stays for its own launches.
        home.writeShowsWelcome(false);
        KesTestDesktopProgram run(desktop, home, program, arguments, KesTestVulkanDriver::CPU,
                                  {{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")}});
        if (!run.waitForLine(QStringLiteral("first-frame "))) {
            state.SkipWithError(qPrintable(QStringLiteral("no first frame: ") + run.output().right(400)));
            break;
        }
        const double firstFrame = double(run.nanosecondsToLastLine()) * 1e-9;
        state.SetIterationTime(firstFrame);
        residentSum += benchResidentMiB(run.pid());
        std::map<QString, double> marks = benchStartUpMarks(run);
        marks[QStringLiteral("first-frame")] = firstFrame * 1e3;
        for (const auto &[step, milliseconds] : marks) {
            const std::string name = benchStepCounterName(step);
            sums[name] += milliseconds;
            stepOfCounter[name] = step;
        }
    }
    if (state.iterations() == 0 || sums.empty()) return;
    // The map's order is the steps' order, by their numbered names.
    double before = 0;
    std::fprintf(stderr, "%s, mean of %lld launches: ms from the launch (ms after the step before)\n", name,
                 static_cast<long long>(state.iterations()));
    for (const auto &[name, sum] : sums) {
        const double mean = sum / double(state.iterations());
        state.counters[name] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
        std::fprintf(stderr, "  %-26s %8.1f (%+8.1f)\n", qPrintable(stepOfCounter[name]), mean, mean - before);
        before = mean;
    }
    const double resident = residentSum / double(state.iterations());
    state.counters["resident_MiB"] = resident;
    std::fprintf(stderr, "%s: %.1f MiB resident at the first frame", name, resident);
    if (!openedFile.isEmpty()) {
        const double fileMiB = double(QFileInfo(openedFile).size()) / (1024 * 1024);
        state.counters["file_MiB"] = fileMiB;
        state.counters["resident_per_file"] = resident / fileMiB;
        std::fprintf(stderr, ", %.2f times the opened file's %.1f MiB", resident / fileMiB, fileMiB);
    }
    std::fprintf(stderr, "\n");
}

void BM_FirstFrameMinimalQtWindow(benchmark::State &state)
{
    benchTimeFirstFrame(state, "BM_FirstFrameMinimalQtWindow", QStringLiteral(KES_BENCH_MINIMAL_WINDOW), {});
}
BENCHMARK(BM_FirstFrameMinimalQtWindow)->UseManualTime()->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_FirstFrameUntitledDocument(benchmark::State &state)
{
    benchTimeFirstFrame(state, "BM_FirstFrameUntitledDocument", QStringLiteral(KES_BENCH_TIRRA), {});
}
BENCHMARK(BM_FirstFrameUntitledDocument)->UseManualTime()->MinTime(4)->Unit(benchmark::kMillisecond);

void BM_FirstFrameOpeningHistory(benchmark::State &state)
{
    const QString file = benchHistory().url.toLocalFile();
    benchTimeFirstFrame(state, "BM_FirstFrameOpeningHistory", QStringLiteral(KES_BENCH_TIRRA), {file}, file);
}
BENCHMARK(BM_FirstFrameOpeningHistory)->UseManualTime()->MinTime(4)->Unit(benchmark::kMillisecond);

// The same file opened headless, as the document benchmarks open it.
void BM_OpenDocument(benchmark::State &state)
{
    KesBenchTimeOpeningDocument(state, benchHistory().url, KesBenchDocumentEnvironment({}));
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

} // namespace

KES_BENCH_CORE_MAIN()
