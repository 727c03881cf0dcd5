#pragma once
// A repository over a scripted document: the delegate answers the focus
// questions from a queue and records what it was told, the current user can
// be switched, usage events and notifications are recorded, and the model
// merge can be the real one or a recording stand-in.

#include "foundation/WDMNotificationCenter.h"
#include "model/KesModel.h"
#include "storage/KesRepository.h"

#include "KesTestSupport.h"

#include <deque>
#include <gtest/gtest.h>

struct KesTestRepositoryDelegate final : KesRepositoryDelegate {
    std::deque<KesFocusIntent> answers;
    QStringList questions;
    std::vector<KesVersionPtr> focusedVersions;

    void repositoryDidChangeFocusedVersion(KesRepository &, const KesVersionPtr &version) override { focusedVersions.push_back(version); }
    std::int64_t documentFormatForRepository(const KesRepository &) override { return KesDocumentFormat_Current; }
    KesFocusIntent focusIntentForAddingNewVersion() override { return answer("adding"); }
    KesFocusIntent focusIntentForChangingBranch() override { return answer("changing"); }
    KesFocusIntent focusIntentForClosingDocument() override { return answer("closing"); }
    KesFocusIntent focusIntentForAddingNewBranch() override { return answer("branch"); }

    KesFocusIntent answer(const char *question)
    {
        questions << QString::fromLatin1(question);
        EXPECT_FALSE(answers.empty()) << "unexpected question " << question;
        if (answers.empty()) return KesFocusIntent_Cancel;
        const KesFocusIntent a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A model standing for one state of the document, told apart by its scene's name.
inline KesModelPtr KesTestStateModel(const QString &name)
{
    return KesModel::modelWithScenes({KesScene::sceneWithName(name, cg::Rect(0, 0, 100, 100), {})}, {});
}

// A stand-in merge: one side when the other is the base, else a new state.
inline KesModelPtr KesTestStandInMerge(const KesModelPtr &a, const KesModelPtr &b, const KesModelPtr &base)
{
    if (b == base) return a;
    if (a == base) return b;
    return KesTestStateModel(QStringLiteral("merged"));
}

// A version outside any repository; a version without parent starts a branch.
inline KesVersionPtr KesTestLooseVersion(const char *info, const KesVersionPtr &parent = nullptr, const KesVersionPtr &secondary = nullptr,
                                         const char *user = "ada")
{
    return KesVersion::versionWithModel({.model = KesModel::empty(),
                                         .versionID = KesVersionID::random(),
                                         .info = QString::fromUtf8(info),
                                         .user = QString::fromUtf8(user),
                                         .isDeleted = false,
                                         .cosmosID = KesCosmosID::random(),
                                         .parentVersion = parent,
                                         .secondaryParentVersion = secondary,
                                         .isInitialVersionOfNewBranch = parent == nullptr,
                                         .kind = KesVersionKind_Normal,
                                         .format = KesDocumentFormat_Current,
                                         .time = 1});
}

class KesRepositoryTest : public ::testing::Test {
protected:
    struct MergeCall {
        KesModelPtr model, otherModel, commonParent;
    };

    void SetUp() override
    {
        delegate = std::make_shared<KesTestRepositoryDelegate>();
        repository = KesRepository::repositoryWithDelegate(delegate);
        repository->setUsageEventSink([this](const QString &name) { events << name; });
        repository->setUserNameSource([this] { return currentUser; });
        repository->setModelMerge([this](const KesModelPtr &a, const KesModelPtr &b, const KesModelPtr &base) {
            merges.push_back({a, b, base});
            return KesTestStandInMerge(a, b, base);
        });
        WDMNotificationCenter::addObserver(
            this, [this](const KesNotification &) { ++notifications; }, KesRepositoryDidChangeNotification, repository.get());
    }
    void TearDown() override { WDMNotificationCenter::removeObserver(this); }

    // A repository holding "New Document" on "Main".
    KesVersionPtr start()
    {
        repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
        return repository->focusedVersion();
    }
    KesVersionPtr edit(const char *info)
    {
        return repository->addNewVersionOfFocusedVersionWithModel(KesTestStateModel(QString::fromUtf8(info)), QString::fromUtf8(info));
    }
    // The infos of the versions.
    static QStringList infos(const KesRepository::Versions &versions)
    {
        QStringList list;
        for (const KesVersionPtr &v : versions) list << v->info();
        return list;
    }
    const KesBranchPtr &mainBranch() const { return repository->allBranches().front(); }

    std::shared_ptr<KesTestRepositoryDelegate> delegate;
    KesRepositoryPtr repository;
    QString currentUser = QStringLiteral("ada");
    QStringList events;
    std::vector<MergeCall> merges;
    int notifications = 0;
};
