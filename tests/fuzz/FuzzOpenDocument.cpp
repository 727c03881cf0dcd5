// Opens arbitrary bytes as a document file, as the application opens a file
// the user picks: the bytes become the file, a repository opens it, and what
// opens is edited, undone, branched and saved in place. Any crash, assertion,
// hang or undefined behaviour is a fault: a damaged file owes the user an
// error and must stay as it was.
//
// Seeds: with FUZZ_OPEN_DOCUMENT_SEEDS naming a folder, the harness first
// writes small documents into it (a single version, two branches with an
// undone line, a merge), made by the repository itself, so that the corpus
// starts from files this program writes.

#include "KesFuzzHarness.h"
#include "model/KesModel.h"
#include "platform/core/KesAssertionHandler.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/KesLogSink.h"
#include "storage/KesFusion.h"
#include "storage/KesRepository.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Every question answered "undo first" (or "just do it" where that is not offered).
class Answers final : public KesRepositoryDelegate {
public:
    void repositoryDidChangeFocusedVersion(KesRepository &, const KesVersionPtr &) override {}
    std::int64_t documentFormatForRepository(const KesRepository &) override { return KesDocumentFormat_Current; }
    KesFocusIntent focusIntentForAddingNewVersion() override { return KesFocusIntent_UndoFirst; }
    KesFocusIntent focusIntentForChangingBranch() override { return KesFocusIntent_UndoFirst; }
    KesFocusIntent focusIntentForClosingDocument() override { return KesFocusIntent_UndoFirst; }
    KesFocusIntent focusIntentForAddingNewBranch() override { return KesFocusIntent_NewBranch; }
};

std::shared_ptr<Answers> answers() { static const auto delegate = std::make_shared<Answers>(); return delegate; }

KesRepositoryPtr makeRepository()
{
    KesRepositoryPtr repository = KesRepository::repositoryWithDelegate(answers());
    repository->setUsageEventSink([](const QString &) {});
    repository->setUserNameSource([] { return QStringLiteral("fuzz"); });
    repository->setModelMerge(&KesFusion::mergeModel);
    return repository;
}

KesModelPtr withScene(const KesModelPtr &model, const QString &name)
{
    KesSceneArray scenes = model->scenes();
    scenes.push_back(KesScene::sceneWithName(name, cg::Rect(0, 0, 64, 48), {}));
    return model->replacingScenes(scenes);
}

void edit(KesRepository &repository, const char *name)
{
    const KesVersionPtr focused = repository.focusedVersion();
    if (!focused || !focused->model()) return;
    repository.addNewVersionOfFocusedVersionWithModel(withScene(focused->model(), QString::fromLatin1(name)), QString::fromLatin1(name));
}

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    const auto seed = [&](const char *name, void (*make)(KesRepository &)) {
        KesRepositoryPtr repository = makeRepository();
        repository->addInitialModelVersion(KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("Start"), cg::Rect(0, 0, 64, 48), {})}, {}));
        make(*repository);
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        QFile::remove(path);
        if (repository->exportAsURL(QUrl::fromLocalFile(path), QUrl())) std::fprintf(stderr, "could not write the seed %s\n", name);
    };
    seed("one-version.tirra", [](KesRepository &) {});
    seed("undone-branch.tirra", [](KesRepository &r) {
        edit(r, "A");
        edit(r, "B");
        r.undo();
        edit(r, "C");
        r.addBranchFromVersion(r.focusedVersion(), QStringLiteral("Idea"));
        edit(r, "D");
    });
    seed("merge.tirra", [](KesRepository &r) {
        edit(r, "A");
        const KesBranchPtr main = r.focusedBranch();
        r.addBranchFromVersion(r.focusedVersion(), QStringLiteral("Idea"));
        edit(r, "B");
        r.mergeVersion(r.focusedVersion(), main);
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    KesFuzzInstallQuietLogAndAbortingAssertions();
    if (const char *folder = std::getenv("FUZZ_OPEN_DOCUMENT_SEEDS")) writeSeeds(QString::fromLocal8Bit(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.tirra"));
    const QString saved = dir.filePath(QStringLiteral("saved.tirra"));
    for (const QString &leftover : {path, saved, path + QStringLiteral("-journal"), saved + QStringLiteral("-journal")}) QFile::remove(leftover);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    KesRepositoryPtr repository = makeRepository();
    if (repository->openFromURL(QUrl::fromLocalFile(path))) {
        // Refused: nothing may have been built.
        if (!repository->allVersions().empty() || repository->focusedVersion()) std::abort();
        return 0;
    }
    repository->validate();
    edit(*repository, "Fuzz");
    repository->undo();
    edit(*repository, "Again");
    if (const KesVersionPtr focused = repository->focusedVersion()) repository->addBranchFromVersion(focused, QStringLiteral("Fuzzed"));
    edit(*repository, "Branch");
    repository->saveToURL(QUrl::fromLocalFile(saved), QUrl::fromLocalFile(path));
    repository->validate();
    return 0;
}
