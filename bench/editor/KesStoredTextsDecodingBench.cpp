// Decoding proper on opening: the stored texts of the opening benchmark's
// file (10 scenes of 500 layers, each version after the first changing one
// layer of the first scene), read with SQLite alone and decoded into a fresh
// identity map. The models' texts are left out, so that what is measured is
// the decoder, the map and the layers' readers, without the checks a model
// runs on its scenes when it is read (KesDecodedModelCheck).
//
// TIRRA_BENCH_OPEN_SIZE="scenes,layers,versions" as for the document
// benchmark; 10,500,1 is the base alone.

#include "document/KesDocument.h"
#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "model/KesCosmos.h"
#include "model/KesModelRegistry.h"

#include "KesBenchOpeningHistory.h"

#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

struct StoredTexts {
    std::vector<QByteArray> jsons;
    std::vector<KesCosmosIDPtr> scenes; // the scenes' identifiers: they hold every other object
};

// The stored texts but the models', padded as the store reads them.
StoredTexts storedTexts()
{
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("bench.tirra")));
    KesDocumentEnvironment environment;
    // Opening shows the focused version through the pipeline's own command.
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    environment.prepareRepository = [](KesRepository &repository) {
        repository.setUsageEventSink([](const QString &) {});
        repository.setUserNameSource([] { return QStringLiteral("bench"); });
    };
    KesBenchWriteOpeningHistory(url, KesBenchOpeningSizeFromEnvironment(), environment);
    StoredTexts texts;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(url.toLocalFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT json FROM Model", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        const int bytes = sqlite3_column_bytes(statement, 0);
        const std::string_view json(text, static_cast<std::size_t>(bytes));
        if (json.starts_with("{\"#c\":\"KesModel\"")) continue;
        if (json.starts_with("{\"#c\":\"KesScene\",\"#r\":\""))
            texts.scenes.push_back(KesCosmosID::cosmosIDFromStringRepresentation(QString::fromLatin1(json.substr(23, 24))));
        QByteArray padded;
        padded.reserve(bytes + 64);
        padded.append(text, bytes);
        texts.jsons.push_back(std::move(padded));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return texts;
}

void BM_DecodeStoredTexts(benchmark::State &state)
{
    KesRegisterModelClasses();
    const StoredTexts texts = storedTexts();
    std::int64_t bytes = 0;
    for (const QByteArray &json : texts.jsons) bytes += json.size();
    for (auto _ : state) {
        auto reader = std::make_unique<KesCosmos>();
        std::vector<KesObjectPtr> scenes;
        KesError error;
        const bool imported = reader->importCosmosObjectsFromJSONs(texts.jsons, [&] {
            for (const KesCosmosIDPtr &id : texts.scenes) scenes.push_back(reader->cosmosObjectForCosmosID(*id));
        }, &error);
        if (!imported || std::find(scenes.begin(), scenes.end(), nullptr) != scenes.end()) {
            state.SkipWithError(imported ? "a scene was not read" : qPrintable(error.message));
            break;
        }
        // The objects and the map are freed outside the measure.
        state.PauseTiming();
        scenes.clear();
        reader.reset();
        state.ResumeTiming();
    }
    state.counters["texts"] = static_cast<double>(texts.jsons.size());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DecodeStoredTexts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
