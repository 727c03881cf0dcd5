// The document's two roads that a user waits on.
//
// One edit step: a stream reaches the document, a command of the benchmark's
// own switches one layer's opacity and registers the step, the repository
// adds the version, and the processor publishes the new context (its cache
// rebuilt for the edited scene). Documents of S scenes of 100 layers, one
// scene of 1,000 or 10,000 layers, and the opened history below.
//
// Opening: a document file of 5,000 layers (10 scenes of 500) with 1,000
// versions, each changing one layer, opened into a new document (format
// check, every version, branch and model read and decoded, the head focused
// and shown through the focus command), against the same rows read with
// SQLite alone; and the memory the opened document keeps.

#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "document/KesDocument.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesUsageEventSink.h"
#include "platform/core/NSScalars.h"

#include "KesBenchEditSteps.h"
#include "KesBenchOpeningHistory.h"
#include "KesBenchRawSQLite.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr long opacityCommand = KesBenchOpacityCommandNumber;

constexpr long groupedOpacityCommand = 55;

// Command 55 with a number: the last layer of the last group of the first
// scene takes it as its opacity (the scene's layers sit in groups).
class BenchGroupedOpacityCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("BenchGroupedOpacityCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
    {
        return stream->currentEvent()->isCommand<ns::Number>(groupedOpacityCommand);
    }
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
    {
        const double opacity = kes_cast<ns::Number>(stream->currentEvent()->commandData())->doubleValue();
        const KesModelPtr &model = context->model();
        const KesScenePtr &scene = model->scenes().front();
        KesLayerArray groups = scene->rootLayer()->sublayers();
        KesLayerArray layers = groups.back()->sublayers();
        KesLayer::Parts parts = layers.back()->parts();
        parts.opacity = KesNumber::numberWithValue(opacity);
        layers.back() = KesLayer::layerWithParts(parts);
        groups.back() = groups.back()->replacingSublayers(std::move(layers));
        KesSceneArray scenes = model->scenes();
        scenes.front() = scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(std::move(groups)));
        delegate.setModel(model->replacingScenes(scenes));
        delegate.registerUndoWithName(QStringLiteral("Opacity"));
        return nullptr;
    }
};

// One scene of N layers in groups of 100 under its root layer.
KesModelPtr groupedSceneModel(int layers)
{
    KesLayerArray groups;
    for (int g = 0; g * 100 < layers; ++g) {
        KesLayerArray members;
        for (int i = 0; i < 100; ++i)
            members.push_back(KesLayer::layerForKind(i % 2 ? KesLayerKind_Oval : KesLayerKind_Rectangle, QStringLiteral("Layer %1.%2").arg(g).arg(i), {}, nullptr));
        groups.push_back(KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("Group %1").arg(g), members, nullptr));
    }
    return KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("Scene 0"), cg::Rect{{0, 0}, {375, 667}}, groups)}, {});
}

KesDocumentEnvironment benchEnvironment()
{
    return KesBenchDocumentEnvironment({&KesActionClassOf<KesBenchOpacityCommand>(), &KesActionClassOf<BenchGroupedOpacityCommand>(),
                                        &KesActionClassOf<KesAction_RepositoryFocusWithCommand>()});
}

void BM_DocumentEditStep(benchmark::State &state)
{
    KesBenchDocumentEditStep(state, *benchEnvironment().actionClasses);
}
BENCHMARK(BM_DocumentEditStep)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
// The landed floor over the same 300 steps from a new document.
BENCHMARK(BM_DocumentEditStep)->Name("BM_DocumentEditStep300")->Arg(10)->Arg(100)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The same with a history of a fixed length, so the two sizes are compared
// at equal depth: each repetition starts a new document and makes 200 steps.
void BM_DocumentEditStep200(benchmark::State &state)
{
    const int scenes = static_cast<int>(state.range(0));
    const KesModelPtr model = KesBenchDocumentModel(scenes, 100);
    const KesSystemEventStreamPtr streams[] = {
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(opacityCommand, ns::Number::numberWithDouble(0.5))),
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(opacityCommand, ns::Number::numberWithDouble(0.25))),
    };
    KesDocumentPtr document;
    for (auto _ : state) {
        // The previous document is freed and the next made outside the measure.
        state.PauseTiming();
        document.reset();
        document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(model), benchEnvironment());
        state.ResumeTiming();
        for (int step = 0; step < 200; ++step) document->processEventStream(streams[step % 2]);
    }
    state.counters["layers"] = static_cast<double>(scenes * 100);
}
BENCHMARK(BM_DocumentEditStep200)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// One scene of N layers (N = 1,000 and 10,000), all under its root layer:
// the same step, one layer's opacity, in a single large scene. Every other
// layer of the scene stays the same object, so the step should cost what
// the changed layer and its ancestors cost, not N. The landed floor beside
// it is BM_DocumentEditStep (scenes of 100 layers) in the same run.
void BM_DocumentEditStepOneScene(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    const KesDocumentPtr document =
        KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(KesBenchDocumentModel(1, layers)), benchEnvironment());
    // The first edits of a scene fill the answers remembered per layer
    // (distinct names, hooks, symbol layers) and index it once: made before
    // the clock starts, as in an editor whose document is open.
    KesBenchTimeEditSteps(state, *document, opacityCommand, 10);
    state.counters["layers"] = static_cast<double>(layers);
}
// 300 steps from a new document, so both sizes are measured over the same history.
BENCHMARK(BM_DocumentEditStepOneScene)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The same scene sizes with the layers in groups of 100, a layer of the
// last group changed: the changed layer's ancestors hold 100 and N / 100
// sublayers, where the flat scene's root holds N.
void BM_DocumentEditStepOneSceneInGroups(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    const KesDocumentPtr document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(groupedSceneModel(layers)), benchEnvironment());
    // The first edits of a scene fill the answers remembered per layer
    // (distinct names, hooks, symbol layers) and index it once: made before
    // the clock starts, as in an editor whose document is open.
    KesBenchTimeEditSteps(state, *document, groupedOpacityCommand, 10);
    state.counters["layers"] = static_cast<double>(layers);
}
BENCHMARK(BM_DocumentEditStepOneSceneInGroups)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The step against the depth of the history: 1,000 layers (10 scenes of
// 100), a history of H versions made before the clock starts, then 2,000
// measured steps (fewer left the figure to the host's moods), so each size
// is measured over the same steps.
void BM_DocumentEditStepAfterHistory(benchmark::State &state)
{
    const int history = static_cast<int>(state.range(0));
    const KesDocumentPtr document =
        KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(KesBenchDocumentModel(10, 100)), benchEnvironment());
    const KesSystemEventStreamPtr streams[] = {
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(opacityCommand, ns::Number::numberWithDouble(0.5))),
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(opacityCommand, ns::Number::numberWithDouble(0.25))),
    };
    std::size_t step = 0;
    for (int v = 0; v < history; ++v) document->processEventStream(streams[step++ % 2]);
    for (auto _ : state) document->processEventStream(streams[step++ % 2]);
    state.counters["versions"] = static_cast<double>(document->repository()->allVersions().size());
}
BENCHMARK(BM_DocumentEditStepAfterHistory)->Arg(0)->Arg(500)->Arg(10000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The saved history of the opening benchmarks, made once.
struct SavedHistory {
    QTemporaryDir dir;
    QUrl url;

    SavedHistory()
    {
        url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("bench.tirra")));
        KesBenchWriteOpeningHistory(url, KesBenchOpeningSizeFromEnvironment(), benchEnvironment());
    }
};

SavedHistory &savedHistory()
{
    static SavedHistory history;
    return history;
}

void BM_OpenDocument(benchmark::State &state)
{
    KesBenchTimeOpeningDocument(state, savedHistory().url, benchEnvironment());
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

// The memory an open keeps: the process's resident size before and after
// the file is opened into a document (one open, in a process that opened
// nothing before: run it alone), beside the file's size. Writing the file
// first leaves transients of its own, handed back before the first figure so
// that the difference is the open's. The document stays open while the
// figures are read, as a window keeps it.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

void BM_OpenDocumentResidentMemory(benchmark::State &state)
{
    SavedHistory &history = savedHistory();
    const double fileMiB = static_cast<double>(QFileInfo(history.url.toLocalFile()).size()) / (1024.0 * 1024.0);
    KesDocumentPtr document;
    double before = 0, after = 0;
    for (auto _ : state) {
        malloc_trim(0);
        before = static_cast<double>(residentKiB()) / 1024.0;
        KesPlatformErrorPtr error;
        document = KesDocument::documentForURL(history.url, KesDocument::documentType(), &error, benchEnvironment());
        if (!document) {
            state.SkipWithError("the file did not open");
            return;
        }
        after = static_cast<double>(residentKiB()) / 1024.0;
    }
    state.counters["file_MiB"] = fileMiB;
    state.counters["resident_before_MiB"] = before;
    state.counters["resident_after_MiB"] = after;
    state.counters["opened_MiB"] = after - before;
    state.counters["opened_per_file"] = (after - before) / fileMiB;
    state.counters["resident_per_file"] = after / fileMiB;
}
BENCHMARK(BM_OpenDocumentResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The step in the opened history (10 scenes of 500 layers, 1,000 versions):
// the document as a user gets it from the file, one layer's opacity at a time.
void BM_DocumentEditStepOpenedHistory(benchmark::State &state)
{
    SavedHistory &history = savedHistory();
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(history.url, KesDocument::documentType(), &error, benchEnvironment());
    if (!document) {
        state.SkipWithError("the file did not open");
        return;
    }
    KesBenchTimeEditSteps(state, *document, opacityCommand);
}
BENCHMARK(BM_DocumentEditStepOpenedHistory)->Unit(benchmark::kMicrosecond);

// The rows opening reads, with SQLite alone: every version, branch and tag,
// every stored object and every reference between objects, each row's
// columns copied out.
void BM_OpenDocumentRawSQLite(benchmark::State &state)
{
    KesBenchMeasureRowsOfAnOpen(state, savedHistory().url.toLocalFile().toUtf8());
}
BENCHMARK(BM_OpenDocumentRawSQLite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
