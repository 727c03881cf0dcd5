// The autosave after one edit, as the window makes it between two drags: the
// renderer benchmarks' card scene of 1,000 or 10,000 layers (bench/support)
// saved to a file and opened by a document as the application opens it;
// before each round one new version moves one card (untimed), and the round
// is the document's autosave in place (the file copied beside itself, the
// copy brought up to date, renamed over the file).
//
// Floors on the same file: the rows that one save added (its version, model
// objects, their links and the moved branch) inserted straight through
// SQLite in one transaction into a copy of the file made beforehand, and the
// same with the byte copy of the whole file that a save in place starts
// with.
#include "document/KesDocument.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "storage/KesRepository.h"
#include "values/KesNumber.h"

#include "KesBenchCardScene.h"
#include "KesBenchEditSteps.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

void autosaveExecute(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) qFatal("%s: %s", sql, message);
}

using AutosaveRows = std::vector<std::vector<std::optional<QByteArray>>>;

AutosaveRows autosaveSelect(sqlite3 *db, const char *sql)
{
    AutosaveRows rows;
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

void autosaveInsert(sqlite3 *db, const char *sql, const AutosaveRows &rows)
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

QSet<QByteArray> autosaveStoredObjects(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QSet<QByteArray> ids;
    for (const auto &row : autosaveSelect(db, "SELECT cosmosID FROM Model")) ids.insert(*row[0]);
    sqlite3_close(db);
    return ids;
}

// The byte copy a save in place makes of the file, as plain reads and writes.
void autosaveCopyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to)) qFatal("copy failed");
}

// The card document of a layer count, opened from its file; each edit moves
// the middle card sideways by one point more than the last.
struct AutosavedCards {
    QTemporaryDir dir;
    QString path;
    KesDocumentPtr document;
    int edits = 0;

    explicit AutosavedCards(int layers) : path(dir.filePath(QStringLiteral("Cards %1.tirra").arg(layers)))
    {
        const KesDocumentPtr writer =
            KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(kesBenchModelOfLayers(layers)), KesBenchDocumentEnvironment({}));
        if (writer->repository()->saveAsURL(QUrl::fromLocalFile(path), QUrl())) qFatal("the card document could not be saved");
        KesPlatformErrorPtr error;
        document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, KesBenchDocumentEnvironment({}));
        if (!document) qFatal("the card document did not open");
    }
    void moveOneCard()
    {
        KesRepository &repository = *document->repository();
        const KesModelPtr model = repository.focusedVersion()->model();
        const KesScenePtr &scene = model->scenes().front();
        KesLayerArray cards = scene->rootLayer()->sublayers();
        KesLayerPtr &card = cards[cards.size() / 2];
        ++edits;
        auto moved = ns::MutableDictionary::dictionary();
        moved->setObject(KesNumber::numberWithValue(kesBenchCardX(int(cards.size() / 2)) + edits % 100 + 1), QStringLiteral("left"));
        card = card->changingAttributes(moved);
        const KesModelPtr edited = model->replacingScenes({scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(cards))});
        if (!repository.addNewVersionOfFocusedVersionWithModel(edited, QStringLiteral("Move"))) qFatal("version refused");
        document->updateChangeCount(KesDocumentChange::Done);
    }
    bool autosave()
    {
        bool saved = false;
        document->autosaveWithCompletion([&](const KesPlatformErrorPtr &error) { saved = !error; });
        return saved;
    }
};

AutosavedCards &autosavedCards(int layers)
{
    static std::map<int, std::unique_ptr<AutosavedCards>> documents;
    std::unique_ptr<AutosavedCards> &cards = documents[layers];
    if (!cards) cards = std::make_unique<AutosavedCards>(layers);
    return *cards;
}

void BM_AutosaveAfterOneEdit(benchmark::State &state)
{
    AutosavedCards &cards = autosavedCards(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        cards.moveOneCard();
        state.ResumeTiming();
        if (!cards.autosave()) {
            state.SkipWithError("the autosave failed");
            break;
        }
    }
    state.counters["MB"] = static_cast<double>(QFileInfo(cards.path).size()) / 1e6;
}
BENCHMARK(BM_AutosaveAfterOneEdit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows one autosave added, read back from the file it wrote, and the
// file as it was before.
struct AutosaveAddedRows {
    QString before;
    AutosaveRows versions, models, links, branches;

    explicit AutosaveAddedRows(int layers)
    {
        AutosavedCards &cards = autosavedCards(layers);
        before = cards.dir.filePath(QStringLiteral("before.tirra"));
        autosaveCopyFile(cards.path, before);
        const QSet<QByteArray> held = autosaveStoredObjects(before);
        cards.moveOneCard();
        if (!cards.autosave()) qFatal("the autosave failed");
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(cards.path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        versions = autosaveSelect(db, "SELECT versionID, cosmosID, parentVersionID, secondaryParentVersionID, isInitialVersionOfNewBranch, info, "
                                      "user, isDeleted, time, kind, format FROM Version WHERE time = (SELECT MAX(time) FROM Version)");
        branches = autosaveSelect(db, "SELECT branchID, versionID, name, time, kind, isDeleted FROM Branch WHERE time = (SELECT MAX(time) FROM Branch)");
        for (auto &row : autosaveSelect(db, "SELECT cosmosID, json FROM Model"))
            if (!held.contains(*row[0])) models.push_back(std::move(row));
        QSet<QByteArray> added;
        for (const auto &row : models) added.insert(*row[0]);
        for (auto &row : autosaveSelect(db, "SELECT cosmosID, childCosmosID FROM ModelChild"))
            if (added.contains(*row[0])) links.push_back(std::move(row));
        sqlite3_close(db);
        std::sort(links.begin(), links.end());
    }
    void insertInto(sqlite3 *db) const
    {
        autosaveExecute(db, "BEGIN;");
        autosaveInsert(db, "INSERT INTO Version (versionID, cosmosID, parentVersionID, secondaryParentVersionID, isInitialVersionOfNewBranch, info, "
                           "user, isDeleted, time, kind, format) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       versions);
        autosaveInsert(db, "INSERT INTO Model (cosmosID, json) VALUES (?, ?)", models);
        autosaveInsert(db, "INSERT INTO ModelChild (cosmosID, childCosmosID) VALUES (?, ?)", links);
        autosaveInsert(db, "REPLACE INTO Branch (branchID, versionID, name, time, kind, isDeleted) VALUES (?, ?, ?, ?, ?, ?)", branches);
        autosaveExecute(db, "COMMIT;");
    }
};

const AutosaveAddedRows &autosaveAddedRows(int layers)
{
    static std::map<int, std::unique_ptr<AutosaveAddedRows>> rows;
    std::unique_ptr<AutosaveAddedRows> &added = rows[layers];
    if (!added) added = std::make_unique<AutosaveAddedRows>(layers);
    return *added;
}

// With `copying`, the round copies the file first, as the save does.
void autosaveFloor(benchmark::State &state, bool copying)
{
    const AutosaveAddedRows &rows = autosaveAddedRows(int(state.range(0)));
    const QString target = rows.before + QStringLiteral(".raw");
    for (auto _ : state) {
        if (!copying) state.PauseTiming();
        autosaveCopyFile(rows.before, target);
        if (!copying) state.ResumeTiming();
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(target).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        rows.insertInto(db);
        sqlite3_close(db);
    }
    state.counters["objects"] = static_cast<double>(rows.models.size());
    state.counters["links"] = static_cast<double>(rows.links.size());
}

void BM_AutosaveRawInsert(benchmark::State &state) { autosaveFloor(state, false); }
BENCHMARK(BM_AutosaveRawInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutosaveRawCopyAndInsert(benchmark::State &state) { autosaveFloor(state, true); }
BENCHMARK(BM_AutosaveRawCopyAndInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
