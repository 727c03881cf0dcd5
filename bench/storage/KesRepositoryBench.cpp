// Saving and merging in the opening benchmarks' document, against what
// SQLite alone spends on the same file and the merge of the models alone.
//
// Save as: the opened history (10 scenes of 500 layers, 1,000 versions; the
// size follows TIRRA_BENCH_OPEN_SIZE) written into a new file by the
// repository, against `VACUUM INTO` of the opened file, which rewrites the
// same rows and indexes; and the same save by a document without a file to
// copy from (every object encoded). Each reports the resident memory it
// added at its peak.
//
// Save in place: one new version (one layer's opacity) saved as the document
// saves it (the file copied beside itself, the new version sent into the
// copy, the copy renamed over the file), against the raw insert of that
// version's rows (its version, object and link rows and the branch moved) in
// one transaction into a copy of the file, and against the copy and the
// insert together.
//
// Undo: one undo of a one-layer edit in the opened history, beside the
// personalisation of the undone-to model alone.
//
// Merge: two branches from the head, 100 one-layer edits each (ten layers
// changed on both), the side merged into the trunk, against the merge of
// the three models alone; the merged model's check apart.

#include "document/KesDocument.h"
#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "storage/KesBranch.h"
#include "storage/KesFusion.h"
#include "storage/KesPersonalizator.h"
#include "storage/KesRepository.h"
#include "storage/KesServer_Local.h"
#include "storage/KesVersion.h"

#include "KesBenchEditSteps.h"
#include "KesBenchOpeningHistory.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sqlite3.h>

namespace {

// Opening shows the focused version through the pipeline's own command; the
// document's usage events are dropped, as they would be written to the
// settings file on every focus change.
KesDocumentEnvironment benchEnvironment()
{
    return KesBenchDocumentEnvironment(KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()});
}

void execute(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) qFatal("%s: %s", sql, message);
}

// The rows one query answers, every column as text (or null).
using Rows = std::vector<std::vector<std::optional<QByteArray>>>;

Rows selectRows(sqlite3 *db, const char *sql)
{
    Rows rows;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) qFatal("%s: %s", sql, sqlite3_errmsg(db));
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::optional<QByteArray>> row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) row.emplace_back();
            else row.emplace_back(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)), sqlite3_column_bytes(statement, c)));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

void insertRows(sqlite3 *db, const char *sql, const Rows &rows)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) qFatal("%s: %s", sql, sqlite3_errmsg(db));
    for (const auto &row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            const int parameter = static_cast<int>(c) + 1;
            if (row[c]) sqlite3_bind_text(statement, parameter, row[c]->constData(), static_cast<int>(row[c]->size()), SQLITE_STATIC);
            else sqlite3_bind_null(statement, parameter);
        }
        if (sqlite3_step(statement) != SQLITE_DONE) qFatal("%s: %s", sql, sqlite3_errmsg(db));
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}

QSet<QByteArray> storedObjects(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QSet<QByteArray> ids;
    for (const auto &row : selectRows(db, "SELECT cosmosID FROM Model")) ids.insert(*row[0]);
    sqlite3_close(db);
    return ids;
}

void copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to)) qFatal("copy failed");
}

// The history saved once, and a document that opened it.
struct OpenedHistory {
    QTemporaryDir dir;
    QString path;
    KesDocumentPtr document;

    OpenedHistory()
    {
        path = dir.filePath(QStringLiteral("bench.tirra"));
        KesBenchWriteOpeningHistory(QUrl::fromLocalFile(path), KesBenchOpeningSizeFromEnvironment(), benchEnvironment());
        KesPlatformErrorPtr error;
        document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, benchEnvironment());
        if (!document) qFatal("the file did not open");
    }
    KesRepository &repository() { return *document->repository(); }
};

OpenedHistory &openedHistory()
{
    static OpenedHistory history;
    return history;
}

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(static_cast<qsizetype>(std::strlen(field)) + 1).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// Starts the process's resident peak again from what it holds now.
void resetResidentPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Each round saves as from the opened file (the store the document read
// from), or, with `fromFile` false, as a document without a file does:
// every object encoded.
void saveAs(benchmark::State &state, bool fromFile)
{
    OpenedHistory &history = openedHistory();
    const QString target = history.dir.filePath(QStringLiteral("saved-as.tirra"));
    const std::shared_ptr<KesServer_Local> opened = history.repository().localServer();
    double peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        history.repository().setLocalServer(fromFile ? opened : nullptr);
        QFile::remove(target);
        const double before = statusMiB("VmRSS:");
        resetResidentPeak();
        state.ResumeTiming();
        if (const KesPlatformErrorPtr error = history.repository().saveAsURL(QUrl::fromLocalFile(target), QUrl())) {
            state.SkipWithError("the save failed");
            break;
        }
        state.PauseTiming();
        peakGrowth = std::max(peakGrowth, statusMiB("VmHWM:") - before);
        state.ResumeTiming();
    }
    // The resident memory the save added at its peak over what the process held before it.
    state.counters["peakGrowthMiB"] = peakGrowth;
    history.repository().setLocalServer(opened);
    state.counters["versions"] = static_cast<double>(history.repository().allVersions().size());
    state.counters["MB"] = static_cast<double>(QFileInfo(target).size()) / 1e6;
}

void BM_SaveAs(benchmark::State &state) { saveAs(state, true); }
BENCHMARK(BM_SaveAs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveAsEncodingEverything(benchmark::State &state) { saveAs(state, false); }
BENCHMARK(BM_SaveAsEncodingEverything)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveAsVacuumInto(benchmark::State &state)
{
    OpenedHistory &history = openedHistory();
    const QString target = history.dir.filePath(QStringLiteral("vacuumed.tirra"));
    const QByteArray statement = "VACUUM INTO '" + QFile::encodeName(target) + "'";
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(history.path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        execute(db, statement.constData());
        sqlite3_close(db);
    }
    state.counters["MB"] = static_cast<double>(QFileInfo(target).size()) / 1e6;
}
BENCHMARK(BM_SaveAsVacuumInto)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file the save-in-place rounds work on: the opened history saved as a
// file of its own, and each round's new version.
struct InPlace {
    QString path;
    int edits = 0;

    explicit InPlace(OpenedHistory &history) : path(history.dir.filePath(QStringLiteral("in-place.tirra")))
    {
        QFile::remove(path);
        if (history.repository().saveAsURL(QUrl::fromLocalFile(path), QUrl())) qFatal("save as failed");
    }
    void addVersion(KesRepository &repository)
    {
        const KesModelPtr model = repository.focusedVersion()->model();
        const std::size_t layers = model->scenes().front()->rootLayer()->sublayers().size();
        ++edits;
        const KesModelPtr edited = KesBenchWithOpacity(model, static_cast<std::size_t>(edits * 11) % layers, 0.1 + 0.001 * (edits % 500));
        if (!repository.addNewVersionOfFocusedVersionWithModel(edited, QStringLiteral("Saved edit %1").arg(edits))) qFatal("version refused");
    }
    // Saves as the document does: into a copy beside the file, renamed over it.
    bool save(KesRepository &repository)
    {
        const QString beside = path + QStringLiteral(".saving");
        if (repository.saveToURL(QUrl::fromLocalFile(beside), QUrl::fromLocalFile(path))) return false;
        return std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()) == 0;
    }
};

InPlace &inPlace()
{
    static InPlace file(openedHistory());
    return file;
}

void BM_SaveInPlaceOneVersion(benchmark::State &state)
{
    OpenedHistory &history = openedHistory();
    InPlace &file = inPlace();
    for (auto _ : state) {
        state.PauseTiming();
        file.addVersion(history.repository());
        state.ResumeTiming();
        if (!file.save(history.repository())) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveInPlaceOneVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows one saved version added: read back from a save of one version.
struct VersionRows {
    QString base; // the file before the version
    Rows versions, models, links, branches;

    VersionRows()
    {
        OpenedHistory &history = openedHistory();
        InPlace &file = inPlace();
        base = history.dir.filePath(QStringLiteral("before-version.tirra"));
        copyFile(file.path, base);
        const QSet<QByteArray> before = storedObjects(base);
        file.addVersion(history.repository());
        if (!file.save(history.repository())) qFatal("save failed");
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(file.path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        versions = selectRows(db, "SELECT versionID, cosmosID, parentVersionID, secondaryParentVersionID, isInitialVersionOfNewBranch, info, "
                                  "user, isDeleted, time, kind, format FROM Version WHERE time = (SELECT MAX(time) FROM Version)");
        branches = selectRows(db, "SELECT branchID, versionID, name, time, kind, isDeleted FROM Branch WHERE time = (SELECT MAX(time) FROM Branch)");
        for (auto &row : selectRows(db, "SELECT cosmosID, json FROM Model"))
            if (!before.contains(*row[0])) models.push_back(std::move(row));
        QSet<QByteArray> added;
        for (const auto &row : models) added.insert(*row[0]);
        for (auto &row : selectRows(db, "SELECT cosmosID, childCosmosID FROM ModelChild"))
            if (added.contains(*row[0])) links.push_back(std::move(row));
        sqlite3_close(db);
        std::sort(links.begin(), links.end());
    }
};

const VersionRows &versionRows()
{
    static const VersionRows rows;
    return rows;
}

// One new version's rows written straight through SQLite in one transaction.
void insertVersionRows(sqlite3 *db, const VersionRows &rows)
{
    execute(db, "BEGIN;");
    insertRows(db, "INSERT INTO Version (versionID, cosmosID, parentVersionID, secondaryParentVersionID, isInitialVersionOfNewBranch, info, "
                   "user, isDeleted, time, kind, format) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               rows.versions);
    insertRows(db, "INSERT INTO Model (cosmosID, json) VALUES (?, ?)", rows.models);
    insertRows(db, "INSERT INTO ModelChild (cosmosID, childCosmosID) VALUES (?, ?)", rows.links);
    insertRows(db, "REPLACE INTO Branch (branchID, versionID, name, time, kind, isDeleted) VALUES (?, ?, ?, ?, ?, ?)", rows.branches);
    execute(db, "COMMIT;");
}

void BM_SaveInPlaceRawInsert(benchmark::State &state)
{
    const VersionRows &rows = versionRows();
    const QString target = rows.base + QStringLiteral(".raw");
    for (auto _ : state) {
        state.PauseTiming();
        copyFile(rows.base, target);
        state.ResumeTiming();
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(target).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        insertVersionRows(db, rows);
        sqlite3_close(db);
    }
    state.counters["objects"] = static_cast<double>(rows.models.size());
    state.counters["links"] = static_cast<double>(rows.links.size());
}
BENCHMARK(BM_SaveInPlaceRawInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

// The raw insert with the copy of the whole file a save in place starts with
// (SQLite's backup of the file beside it), the floor of the store's save.
void BM_SaveInPlaceRawBackupAndInsert(benchmark::State &state)
{
    const VersionRows &rows = versionRows();
    const QString target = rows.base + QStringLiteral(".raw");
    for (auto _ : state) {
        QFile::remove(target);
        sqlite3 *source = nullptr, *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(rows.base).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_open_v2(QFile::encodeName(target).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_backup *backup = sqlite3_backup_init(db, "main", source, "main");
        sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        sqlite3_close(source);
        insertVersionRows(db, rows);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_SaveInPlaceRawBackupAndInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- undo

// One undo in the opened history (its head changes one layer): the focus
// moves to the version before, the document carries the user's editing
// state over to it and shows it; the redo that restores the head is not
// timed. Beside it, that carrying over alone (the personalised model).
void BM_Undo(benchmark::State &state)
{
    OpenedHistory &history = openedHistory();
    KesRepository &repository = history.repository();
    const KesVersionPtr head = repository.focusedVersion();
    for (auto _ : state) {
        repository.undo();
        state.PauseTiming();
        if (repository.focusedVersion() == head) state.SkipWithError("nothing was undone");
        repository.redo();
        if (repository.focusedVersion() != head) state.SkipWithError("the redo did not return to the head");
        state.ResumeTiming();
    }
    state.counters["layers"] = static_cast<double>(KesBenchOpeningSizeFromEnvironment().scenes * KesBenchOpeningSizeFromEnvironment().layers);
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);

void BM_UndoPersonalizationOnly(benchmark::State &state)
{
    OpenedHistory &history = openedHistory();
    KesRepository &repository = history.repository();
    const KesModelPtr shown = history.document->documentContext()->model();
    const KesModelPtr previous = repository.versionAfterUndo()->model();
    for (auto _ : state) benchmark::DoNotOptimize(KesPersonalizator::personalizeModel(previous, shown).get());
}
BENCHMARK(BM_UndoPersonalizationOnly)->Unit(benchmark::kMillisecond);

// ---- merge

// The model with one layer of a scene at another opacity.
KesModelPtr withOpacity(const KesModelPtr &model, std::size_t sceneIndex, std::size_t layer, double opacity)
{
    KesSceneArray scenes = model->scenes();
    const KesScenePtr &scene = scenes[sceneIndex % scenes.size()];
    KesLayerArray sublayers = scene->rootLayer()->sublayers();
    KesLayer::Parts parts = sublayers[layer % sublayers.size()]->parts();
    parts.opacity = KesNumber::numberWithValue(opacity);
    sublayers[layer % sublayers.size()] = KesLayer::layerWithParts(parts);
    scenes[sceneIndex % scenes.size()] = scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers));
    return model->replacingScenes(scenes);
}

// Two branches from the head of the opened history, 100 edits each: the side
// branch changes layers of the even scenes, the trunk of the odd ones, and
// ten layers are changed on both (to different opacities).
struct TwoBranches {
    KesBranchPtr trunk, side;
    KesModelPtr base;

    TwoBranches(KesRepository &repository, int round)
    {
        trunk = repository.focusedBranch();
        base = trunk->version()->model();
        repository.addBranchFromVersion(trunk->version(), QStringLiteral("Side %1").arg(round));
        side = repository.focusedBranch();
        edit(repository, 0, round);
        if (repository.focusOnBranch(trunk)) qFatal("focus refused");
        edit(repository, 1, round);
    }
    static void edit(KesRepository &repository, int parity, int round)
    {
        for (int e = 0; e < 100; ++e) {
            const std::size_t scene = e < 10 ? 2 : static_cast<std::size_t>(2 * (e % 5) + parity);
            const std::size_t layer = e < 10 ? static_cast<std::size_t>(e * 3) : static_cast<std::size_t>(e * 13 + round);
            const double opacity = 0.2 + 0.3 * parity + 0.001 * e;
            const KesModelPtr model = withOpacity(repository.focusedVersion()->model(), scene, layer, opacity);
            if (!repository.addNewVersionOfFocusedVersionWithModel(model, QStringLiteral("Branch edit"))) qFatal("version refused");
        }
    }
};

void BM_MergeBranches(benchmark::State &state)
{
    KesRepository &repository = openedHistory().repository();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const TwoBranches branches(repository, round++);
        state.ResumeTiming();
        if (repository.mergeVersion(branches.side->version(), branches.trunk)) {
            state.SkipWithError("the merge was refused");
            break;
        }
    }
    state.counters["versions"] = static_cast<double>(repository.allVersions().size());
}
BENCHMARK(BM_MergeBranches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// Its floor: the three models merged alone, and the merged model's check.
void BM_MergeBranchesModelsOnly(benchmark::State &state)
{
    KesRepository &repository = openedHistory().repository();
    static int round = 1000;
    const TwoBranches branches(repository, round++);
    KesModelPtr merged;
    for (auto _ : state) {
        merged = KesFusion::mergeModel(branches.side->version()->model(), branches.trunk->version()->model(), branches.base);
        benchmark::DoNotOptimize(merged.get());
    }
    if (merged == branches.trunk->version()->model()) state.SkipWithError("the merge changed nothing");
}
BENCHMARK(BM_MergeBranchesModelsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The merged model's check as a merge asks it, beside the scenes found
// sound before; repeated, the model's own remembered answer.
void BM_MergeBranchesCheck(benchmark::State &state)
{
    KesRepository &repository = openedHistory().repository();
    static int round = 2000;
    const TwoBranches branches(repository, round++);
    const KesModelPtr merged = KesFusion::mergeModel(branches.side->version()->model(), branches.trunk->version()->model(), branches.base);
    for (auto _ : state) {
        const QString problem = merged->evaluationProblem();
        if (!problem.isEmpty()) state.SkipWithError("the merged model has a problem");
    }
}
BENCHMARK(BM_MergeBranchesCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

// The check's walk over every layer (what a model no sound scenes near it
// costs, and what every merge's check cost before sound scenes were kept).
void BM_MergeBranchesCheckWalkingEveryLayer(benchmark::State &state)
{
    KesRepository &repository = openedHistory().repository();
    static int round = 3000;
    const TwoBranches branches(repository, round++);
    const KesModelPtr merged = KesFusion::mergeModel(branches.side->version()->model(), branches.trunk->version()->model(), branches.base);
    for (auto _ : state) {
        const QString problem = KesModel::evaluationProblemOfScenesWalkingEveryLayer(merged->scenes());
        if (!problem.isEmpty()) state.SkipWithError("the merged model has a problem");
    }
}
BENCHMARK(BM_MergeBranchesCheckWalkingEveryLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
