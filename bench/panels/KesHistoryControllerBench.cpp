// The history panel over one branch of 10,000 versions (one scene of one
// layer; the opening benchmarks' history saved and opened): the
// controller's first update (its 10,000 rows, the key versions and the
// graph's tree) against walking the same chain with the repository's
// user-chain parents alone (the floor), and the update after one new
// version on the listed branch (one row inserted). The list draws only the
// rows in view, so the update's cost is the panel's.

#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "panels/core/KesHistoryController.h"
#include "storage/KesRepository.h"

#include "KesBenchOpeningHistory.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

KesDocumentEnvironment benchEnvironment()
{
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    environment.prepareRepository = [](KesRepository &repository) {
        repository.setUsageEventSink([](const QString &) {});
        repository.setUserNameSource([] { return QStringLiteral("bench"); });
    };
    return environment;
}

struct OpenedHistory {
    QTemporaryDir dir;
    KesDocumentPtr document;
    OpenedHistory()
    {
        const QString path = dir.filePath(QStringLiteral("history.tirra"));
        KesBenchOpeningSize size{.scenes = 1, .layers = 1, .versions = 10000};
        if (qEnvironmentVariableIsSet("TIRRA_BENCH_OPEN_SIZE")) size = KesBenchOpeningSizeFromEnvironment();
        KesBenchWriteOpeningHistory(QUrl::fromLocalFile(path), size, benchEnvironment());
        KesPlatformErrorPtr error;
        document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, benchEnvironment());
        if (!document) qFatal("the file did not open");
    }
};

OpenedHistory &openedHistory()
{
    static OpenedHistory history;
    return history;
}

struct CountingList final : KesHistoryListView {
    long rows = 0;
    void replaceTopRows(const std::vector<KesVersionPtr> &removed, int added) override { rows += added - int(removed.size()); }
    void selectRow(int) override {}
    void setRowHovered(int, bool) override {}
    void setTitle(const QString &) override {}
};

struct TreeGraph final : KesHistoryGraphView {
    KesVersionNodePtr root;
    void setRootVersionNode(const KesVersionNodePtr &r, const KesVersionPtr &, bool) override { root = r; }
};

void BM_HistoryOpening10000(benchmark::State &state)
{
    const KesRepositoryPtr &repository = openedHistory().document->repository();
    auto list = std::make_shared<CountingList>();
    auto graph = std::make_shared<TreeGraph>();
    for (auto _ : state) {
        // Not observing: the update runs once, as at load.
        auto controller = KesHistoryController::controllerWithParts({repository, nullptr, list, graph, {}});
        controller->updateWithAnimation(false);
        benchmark::DoNotOptimize(controller->historyItems().size());
    }
    state.counters["rows"] = double(list->rows) / double(state.iterations());
}
BENCHMARK(BM_HistoryOpening10000)->Unit(benchmark::kMillisecond);

void BM_ChainWalk10000(benchmark::State &state)
{
    const KesRepositoryPtr &repository = openedHistory().document->repository();
    for (auto _ : state) {
        std::vector<KesVersionPtr> chain;
        for (KesVersionPtr v = repository->focusedBranch()->version(); v; v = repository->userChainParentVersionForVersion(v)) chain.push_back(v);
        benchmark::DoNotOptimize(chain.size());
    }
}
BENCHMARK(BM_ChainWalk10000)->Unit(benchmark::kMillisecond);

void BM_HistoryNewVersion10000(benchmark::State &state)
{
    const KesRepositoryPtr &repository = openedHistory().document->repository();
    auto list = std::make_shared<CountingList>();
    auto graph = std::make_shared<TreeGraph>();
    auto controller = KesHistoryController::controllerWithParts({repository, nullptr, list, graph, {}});
    controller->updateWithAnimation(false);
    KesModelPtr model = repository->focusedVersion()->model();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model = KesBenchWithOpacity(model, 0, ++step % 2 ? 0.25 : 0.5);
        repository->addNewVersionOfFocusedVersionWithModel(model, QStringLiteral("Bench %1").arg(step));
        list->rows = 0;
        state.ResumeTiming();
        controller->updateWithAnimation(true);
    }
    if (list->rows != 1) state.SkipWithError("the update did not insert exactly one row");
}
BENCHMARK(BM_HistoryNewVersion10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
