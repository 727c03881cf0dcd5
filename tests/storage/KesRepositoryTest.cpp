/*
 * Exercises the version graph in memory: adding, branching, merging, tagging and deleting
 * versions, and the checks that refuse a broken graph. Changes are made between beginChanges and
 * endChanges. Each bracket advances a logical clock and validates when it ends, and the outermost
 * one announces the change. Versions are stamped from that clock, which is what the time queries
 * rely on. Tests of ancestry use loose versions that are linked to each other but never
 * registered, while the others begin with start() or build a repository of their own.
 */
#include "storage/KesRepository.h"
#include "storage/KesServer_Remote.h"

#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "values/KesNumber.h"

#include "KesLogCapture.h"
#include "KesRepositoryFixture.h"
#include "KesTestSupport.h"

#include <algorithm>
#include <functional>

namespace {

TEST_F(KesRepositoryTest, TheFirstVersionIsNewDocumentOnTheTrunkMain)
{
    const KesVersionPtr first = start();
    ASSERT_EQ(repository->allVersions().size(), 1u);
    EXPECT_EQ(first->info(), QStringLiteral("New Document"));
    EXPECT_EQ(first->user(), QStringLiteral("ada"));
    EXPECT_TRUE(first->isInitialVersionOfNewBranch());
    EXPECT_EQ(first->kind(), KesVersionKind_Normal);
    // The version's cosmos ID must be the one the repository's cosmos holds for the model object,
    // or the version could not be matched to its stored model.
    EXPECT_EQ(first->cosmosID()->id().bytes, repository->cosmos()->cosmosIDForCosmosObject(first->model())->id().bytes);
    ASSERT_EQ(repository->allBranches().size(), 1u);
    EXPECT_EQ(mainBranch()->name(), QStringLiteral("Main"));
    EXPECT_EQ(mainBranch()->version(), first);
    EXPECT_TRUE(mainBranch()->isTrunk());
    EXPECT_EQ(repository->focusedBranch(), mainBranch());
    EXPECT_EQ(repository->focusedVersion(), first);
    EXPECT_EQ(repository->time(), 1);
    EXPECT_EQ(repository->timeOfLastChange(), 1);
    EXPECT_EQ(events, QStringList{"repository_add_initial_model_version"});
    EXPECT_EQ(delegate->focusedVersions, std::vector<KesVersionPtr>{first});
    EXPECT_EQ(notifications, 1);
    ASSERT_NE(repository->remoteServer(), nullptr);
    EXPECT_EQ(repository->remoteServer()->remotePath(), KesServer_Remote::endpointPath());
    EXPECT_EQ(repository->localServer(), nullptr);
    // The initial version can be added only once; a second call throws, even with an empty model.
    // The kind of exception is left open.
    EXPECT_ANY_THROW(repository->addInitialModelVersion(KesModel::empty()));
}

// A bracket checks what changed since the last check, not the whole history:
// the versions added or updated in it, with their parents and children;
// validate() still checks every version.
TEST_F(KesRepositoryTest, ABracketChecksTheVersionsChangedInItAndValidateChecksAll)
{
    struct Case {
        // Receives the version added in the bracket, or null when the link is broken outside one,
        // and the root of the history.
        const char *name;
        // Breaks a link after the edit, inside the open bracket or after it.
        std::function<void(const KesVersionPtr &edited, const KesVersionPtr &root)> breakLink;
        // Chooses which check has to notice the damage: endChanges() when true, validate() when
        // false.
        bool inBracket;
        // A version checked long before beside the one the bracket adds: a branch off the same parent.
        bool withSibling = false;
    };
    // The first three cases damage a version the bracket added or a direct neighbour of it. The
    // last damages the root, which no later bracket has reason to look at, so only the full check
    // is asked to find it.
    const Case cases[] = {
        {"the edited version", [](const KesVersionPtr &edited, const KesVersionPtr &root) { edited->updateWithPreferredChildVersion(root); }, true},
        {"its parent", [](const KesVersionPtr &edited, const KesVersionPtr &) { edited->parentVersion()->updateWithPreferredChildVersion(nullptr); }, true},
        // A sibling that starts a branch claims its parent's line.
        {"a sibling", [](const KesVersionPtr &edited, const KesVersionPtr &root) {
             // The edited version is skipped, so the damage sits only on the sibling, which the
             // bracket reaches through their shared parent.
             for (const KesVersionPtr &sibling : edited->parentVersion()->children())
                 if (sibling != edited) sibling->updateWithPreferredChildVersion(root);
         }, true, true},
        {"the root, long before", [](const KesVersionPtr &, const KesVersionPtr &root) { root->updateWithPreferredChildVersion(nullptr); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own repository, because the damage stays in the graph and would be
        // caught again in the next case.
        const KesRepositoryPtr fresh = KesRepository::repositoryWithDelegate(delegate);
        fresh->setUsageEventSink([](const QString &) {});
        fresh->setUserNameSource([] { return QStringLiteral("ada"); });
        fresh->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
        const KesVersionPtr root = fresh->focusedVersion();
        // Builds root, 0, 1, 2 in one line. An edit made next has 2 as its parent, which leaves
        // the root well outside its neighbourhood.
        for (int i = 0; i < 3; ++i) fresh->addNewVersionOfFocusedVersionWithModel(KesTestStateModel(QString::number(i)), QString::number(i));
        // The side version is added in a bracket that ends here, so it has already been checked
        // when the edit arrives. It starts a branch and does not take the focus, so the edit still
        // continues the same parent.
        if (c.withSibling) {
            fresh->beginChanges();
            fresh->addVersion(KesVersion::versionWithModel({.model = KesModel::empty(),
                                                            .versionID = KesVersionID::random(),
                                                            .info = QStringLiteral("side"),
                                                            .user = QStringLiteral("ada"),
                                                            .cosmosID = KesCosmosID::random(),
                                                            .parentVersion = fresh->focusedVersion(),
                                                            .isInitialVersionOfNewBranch = true,
                                                            .time = fresh->time()}));
            fresh->endChanges();
        }
        if (c.inBracket) {
            // The outer bracket keeps the change open after the edit has been added. The link is
            // then broken, and the outer endChanges() is the first check to see it.
            fresh->beginChanges();
            const KesVersionPtr edited = fresh->addNewVersionOfFocusedVersionWithModel(KesTestStateModel(QStringLiteral("edit")), QStringLiteral("edit"));
            c.breakLink(edited, root);
            EXPECT_KES_ASSERTION(fresh->endChanges(), "preferredChildVersion");
        } else {
            // There is no edited version here, so null is passed; the lambda of this case uses
            // only the root.
            c.breakLink(nullptr, root);
            EXPECT_KES_ASSERTION(fresh->validate(), "preferredChildVersion");
        }
    }
}

// The pauses are counted: two disables need two enables. After the first enable one pause is left
// and the server still defers its callbacks.
TEST_F(KesRepositoryTest, NestedPausesOfRemoteUpdatesHoldTheServerUntilTheOutermostEnds)
{
    const auto &server = repository->remoteServer();
    repository->disableRemoteUpdates();
    repository->disableRemoteUpdates();
    EXPECT_TRUE(server->shouldDeferCallback());
    repository->enableRemoteUpdates();
    EXPECT_TRUE(repository->areRemoteUpdatesDisabled());
    EXPECT_TRUE(server->shouldDeferCallback());
    repository->enableRemoteUpdates();
    EXPECT_FALSE(repository->areRemoteUpdatesDisabled());
    EXPECT_FALSE(server->shouldDeferCallback());
    // With the count back at zero, another enable is a caller's mistake and asserts instead of
    // going negative.
    EXPECT_KES_ASSERTION(repository->enableRemoteUpdates(), "enabled more often than disabled");
}

TEST_F(KesRepositoryTest, NestedBracketsAdvanceTheClockPerBracketAndAnnounceOnce)
{
    start();
    const std::int64_t validations = repository->validationCount();
    const std::int64_t time = repository->time();
    repository->beginChanges();
    repository->beginChanges();
    repository->endChanges();
    // The inner end validates but does not announce: the single notification counted so far is the
    // one from start().
    EXPECT_EQ(repository->validationCount(), validations + 1);
    EXPECT_EQ(notifications, 1);
    repository->endChanges();
    // Both brackets count, so the clock moves by 2 although observers hear of one change.
    EXPECT_EQ(repository->time(), time + 2);
    EXPECT_EQ(repository->timeOfLastChange(), time + 2);
    EXPECT_EQ(repository->validationCount(), validations + 2);
    EXPECT_EQ(notifications, 2);
    // The focus was not set: the delegate heard only of the first version.
    EXPECT_EQ(delegate->focusedVersions.size(), 1u);
    // Ending a bracket that was never begun asserts, so a missing beginChanges() shows up at once.
    EXPECT_KES_ASSERTION(repository->endChanges(), "m_changeDepth > 0");
}

TEST_F(KesRepositoryTest, ChangesAnObserverMakesWhileAnnouncedNestInTheSameBracket)
{
    start();
    const std::int64_t before = repository->timeOfLastChange();
    QList<std::int64_t> seenTimesOfLastChange;
    // Only the address of the token matters: it identifies the observer for removal, so it has to
    // stay alive until then.
    const int token = 0;
    WDMNotificationCenter::addObserver(
        &token,
        [&](const KesNotification &) {
            seenTimesOfLastChange << repository->timeOfLastChange();
            // Only the first call makes a change. Without this guard, an observer that answered
            // each announcement with a new bracket could keep setting off further ones.
            if (seenTimesOfLastChange.size() == 1) {
                repository->beginChanges();
                repository->endChanges();
            }
        },
        KesRepositoryDidChangeNotification, repository.get());
    repository->beginChanges();
    repository->endChanges();
    // The observer captures locals by reference, so it must be gone before this function returns.
    WDMNotificationCenter::removeObserver(&token);
    // One entry shows two things: the observer's own bracket caused no second announcement, and
    // the time of the last change still had its old value while observers were being told.
    EXPECT_EQ(seenTimesOfLastChange, QList<std::int64_t>{before});
    // One step comes from the test's bracket and one from the observer's.
    EXPECT_EQ(repository->timeOfLastChange(), before + 2);
}

TEST_F(KesRepositoryTest, TheUserChainStepsIntoAMergedLineOnlyWhereItIsTheUsersOwn)
{
    const KesVersionPtr root = KesTestLooseVersion("root");
    struct Case {
        const char *name, *primaryUser, *secondaryUser, *expected;
    };
    // The secondary parent is chosen only when it belongs to the user and the primary does not.
    // With both or neither belonging to the user, the primary wins.
    const Case cases[] = {
        {"only the merged-in line is mine", "bob", "ada", "secondary"},
        {"both are mine", "ada", "ada", "primary"},
        {"neither is mine", "bob", "cy", "primary"},
        {"only the main line is mine", "ada", "bob", "primary"},
    };
    for (const Case &c : cases) {
        const KesVersionPtr primary = KesTestLooseVersion("primary", root, nullptr, c.primaryUser);
        const KesVersionPtr secondary = KesTestLooseVersion("secondary", root, nullptr, c.secondaryUser);
        // The merge itself is ada's in every row, so the outcome depends on the authors of the two
        // parents alone.
        const KesVersionPtr merge = KesTestLooseVersion("merge", primary, secondary, "ada");
        EXPECT_EQ(repository->userChainParentVersionForVersion(merge, QStringLiteral("ada"))->info(), QString::fromUtf8(c.expected)) << c.name;
    }

    // Deleted versions are passed over; a chain ending in them ends with null.
    const KesVersionPtr gone = KesTestLooseVersion("gone", root);
    // The chain is root, gone, also gone, top. Two deleted versions in a row show that the search
    // keeps going past the first.
    const KesVersionPtr alsoGone = KesTestLooseVersion("also gone", gone);
    const KesVersionPtr top = KesTestLooseVersion("top", alsoGone);
    gone->updateIsDeletedAtTime(2);
    alsoGone->updateIsDeletedAtTime(2);
    EXPECT_EQ(repository->userChainParentVersionForVersion(top, QStringLiteral("ada")), root);
    // With the root deleted too, nothing is left to answer from top, and the root has no parent to
    // offer either.
    root->updateIsDeletedAtTime(2);
    EXPECT_EQ(repository->userChainParentVersionForVersion(top, QStringLiteral("ada")), nullptr);
    EXPECT_EQ(repository->userChainParentVersionForVersion(root, QStringLiteral("ada")), nullptr);
}

TEST_F(KesRepositoryTest, RegistrationAndLookUps)
{
    const KesVersionPtr first = start();
    const KesVersionPtr second = edit("Second");
    EXPECT_EQ(repository->childrenForVersion(first), KesRepository::Versions{second});
    EXPECT_EQ(repository->versionForVersionID(*second->versionID()), second);
    EXPECT_EQ(repository->branchForVersion(first), mainBranch());
    EXPECT_EQ(repository->branchForBranchID(*mainBranch()->branchID()), mainBranch());
    // A version can be registered only once; adding it again asserts rather than listing it twice.
    EXPECT_KES_ASSERTION(repository->addVersion(second), "!listed");

    // A line that ends at no branch's head.
    repository->beginChanges();
    // Marked as the start of a new branch, so it does not continue Main's line, yet no branch
    // record is added for it. That is why looking up its branch gives null.
    const KesVersionPtr stray = KesVersion::versionWithModel({.model = first->model(),
                                                              .versionID = KesVersionID::random(),
                                                              .info = QStringLiteral("stray"),
                                                              .user = QStringLiteral("ada"),
                                                              .cosmosID = first->cosmosID(),
                                                              .parentVersion = first,
                                                              .isInitialVersionOfNewBranch = true,
                                                              .time = repository->time()});
    repository->addVersion(stray);
    repository->endChanges();
    EXPECT_EQ(repository->branchForVersion(stray), nullptr);

    repository->beginChanges();
    // Both tags carry the same time, so the clock cannot tell them apart; the one added last is
    // the one found.
    repository->addTag(KesTag::tagWithVersionID(second->versionID(), QStringLiteral("one"), repository->time()));
    repository->addTag(KesTag::tagWithVersionID(second->versionID(), QStringLiteral("two"), repository->time()));
    repository->endChanges();
    EXPECT_EQ(repository->tagForVersionID(*second->versionID())->name(), QStringLiteral("two"));
    EXPECT_EQ(repository->tagForVersionID(*first->versionID()), nullptr);

    repository->deleteVersion(stray);
    EXPECT_TRUE(stray->isDeleted());
    // Deleting restamps the version with the current clock, so it counts as updated in queries by
    // time.
    EXPECT_EQ(stray->time(), repository->time());
    EXPECT_EQ(events.last(), QStringLiteral("repository_delete_version"));
}

TEST_F(KesRepositoryTest, VersionsUpdatedAfterATimeAreThoseStampedLater)
{
    const KesVersionPtr first = start();
    repository->beginChanges();
    // The clock is read inside the bracket, so `other` gets the time this open bracket stamps
    // with.
    const std::int64_t t = repository->time();
    const KesVersionPtr other = KesVersion::versionWithModel({.model = KesTestStateModel(QStringLiteral("other")),
                                                              .versionID = KesVersionID::random(),
                                                              .info = QStringLiteral("Other"),
                                                              .user = QStringLiteral("ada"),
                                                              .cosmosID = KesCosmosID::random(),
                                                              .parentVersion = first,
                                                              .isInitialVersionOfNewBranch = true,
                                                              .time = t});
    repository->addVersion(other);
    // The merge is stamped t + 1, one later than `other`, although the outer bracket is still
    // open.
    const KesVersionPtr merge =
        repository->addVersionByMergingVersion(other, first, KesVersionKind_Normal, QStringLiteral("Merge"), false);
    mainBranch()->updateToVersion(merge, t);
    repository->setFocusedVersion(merge);
    repository->endChanges();
    EXPECT_EQ(merge->time(), t + 1);
    // The comparison is strict: asking after t leaves out `other`, stamped exactly t, while asking
    // after t - 1 returns both in the order they were added.
    EXPECT_EQ(repository->versionsUpdatedAfterTime(t), KesRepository::Versions{merge});
    EXPECT_EQ(repository->versionsUpdatedAfterTime(t - 1), (KesRepository::Versions{other, merge}));
    // Only the version with the latest stamp counts as the last change, even though `other` was
    // added within the same outer bracket.
    EXPECT_EQ(repository->versionsUpdatedDuringLastChange(), KesRepository::Versions{merge});
}

TEST_F(KesRepositoryTest, NoRecordIsEverNewerThanTheClockAfterAMerge)
{
    start();
    edit("A");
    // Moves the work to a second branch, so that B is not yet on Main and the merge has something
    // to bring over.
    repository->addBranchFromVersion(repository->focusedVersion(), QStringLiteral("Idea"));
    edit("B");
    repository->mergeVersion(repository->focusedVersion(), mainBranch());
    const KesVersionPtr merge = repository->focusedVersion();
    // A merge advances the clock within its own change. A stamp beyond the clock could equal that
    // of a later edit, and a query by time would then miss that edit.
    for (const KesVersionPtr &v : repository->allVersions()) EXPECT_LE(v->time(), repository->time()) << v->description().toStdString();
    // The next change is stamped after the merge, so it is never taken for
    // a change already made.
    const KesVersionPtr next = edit("C");
    EXPECT_GT(next->time(), merge->time());
    EXPECT_EQ(repository->versionsUpdatedAfterTime(merge->time()), KesRepository::Versions{next});
}

TEST_F(KesRepositoryTest, ValidationCatchesBrokenGraphs)
{
    const KesVersionPtr first = start();
    // Internal versions are refused as a focus, so the assertion comes from the setter itself and
    // needs no bracket.
    EXPECT_KES_ASSERTION(repository->setFocusedVersion(KesVersion::versionWithModel({.model = nullptr,
                                                                                      .versionID = KesVersionID::random(),
                                                                                      .info = QStringLiteral("x"),
                                                                                      .cosmosID = KesCosmosID::random(),
                                                                                      .kind = KesVersionKind_Internal})),
                         "KesVersionKind_Internal");
    // A head that gains a continuing child.
    repository->beginChanges();
    // Unlike a version that starts a branch, this one continues its parent's line. Main still ends
    // at `first`, which now has a continuing child, and that contradicts being a branch's latest
    // version.
    repository->addVersion(KesVersion::versionWithModel({.model = first->model(),
                                                         .versionID = KesVersionID::random(),
                                                         .info = QStringLiteral("x"),
                                                         .cosmosID = first->cosmosID(),
                                                         .parentVersion = first,
                                                         .time = repository->time()}));
    EXPECT_KES_ASSERTION(repository->endChanges(), "Latest version of a branch must never have a preferred child");
}

TEST_F(KesRepositoryTest, TwoBranchesMayNotShareTheirFirstVersion)
{
    const KesVersionPtr first = start();
    repository->beginChanges();
    // `first` is already where Main begins, so a second branch on it would leave the two without
    // distinct starting points. Adding the record passes; the end of the bracket refuses it.
    repository->addBranch(KesBranch::branchWithBranchID(KesBranchID::random(), first, QStringLiteral("Twin"), KesBranchKind_Normal, false, 1));
    EXPECT_KES_ASSERTION(repository->endChanges(), "Each branch must have its own, unique initialBranchVersion.");
}

// ---- common ancestors and merges

TEST_F(KesRepositoryTest, TheYoungestCommonAncestorIsWhereTheLinesMeet)
{
    const KesVersionPtr root = KesTestLooseVersion("root");
    // The two lines leave S with different lengths, l1 to l2 and r1 to r3, so walking both back in
    // step would not meet at S. S has ancestors a and root, which are common too but older.
    const KesVersionPtr s = KesTestLooseVersion("S", KesTestLooseVersion("a", root));
    const KesVersionPtr left = KesTestLooseVersion("l2", KesTestLooseVersion("l1", s));
    const KesVersionPtr right = KesTestLooseVersion("r3", KesTestLooseVersion("r2", KesTestLooseVersion("r1", s)));
    EXPECT_EQ(repository->youngestCommonAncestorOfVersion(left, right), s);
    EXPECT_EQ(repository->youngestCommonAncestorOfVersion(right, left), s);
    // A version counts as its own ancestor: when one lies on the other's line, it is the answer
    // itself.
    EXPECT_EQ(repository->youngestCommonAncestorOfVersion(s, right), s);
    EXPECT_EQ(repository->youngestCommonAncestorOfVersion(right, s), s);
    EXPECT_EQ(repository->youngestCommonAncestorOfVersion(left, left), left);
    // Versions with no shared root give null, so callers must allow for that; a null argument, by
    // contrast, throws.
    EXPECT_EQ(repository->youngestCommonAncestorOfVersion(left, KesTestLooseVersion("elsewhere")), nullptr);

    // A merge M of P1 and P2, and Q made later from P2.
    const KesVersionPtr p1 = KesTestLooseVersion("P1", KesTestLooseVersion("p1a", s));
    const KesVersionPtr p2 = KesTestLooseVersion("P2", s);
    // P2 is only the secondary parent of M. A search along primary parents alone would pass P1 and
    // p1a and settle on S, which is older than P2.
    const KesVersionPtr m = KesTestLooseVersion("M", p1, p2);
    const KesVersionPtr q = KesTestLooseVersion("Q", KesTestLooseVersion("q1", KesTestLooseVersion("q0", p2)));
    EXPECT_EQ(repository->youngestCommonAncestorOfVersion(m, q), p2);
    EXPECT_EQ(repository->youngestCommonAncestorOfVersion(q, m), p2);
    EXPECT_ANY_THROW(repository->youngestCommonAncestorOfVersion(nullptr, q));
}

TEST_F(KesRepositoryTest, MergingInAnAncestorWithReuseAnswersTheVersionMergedInto)
{
    const KesVersionPtr first = start();
    const KesVersionPtr second = edit("Second");
    const std::size_t count = repository->allVersions().size();
    repository->beginChanges();
    // `first` is an ancestor of `second`, so with reuse allowed the answer is `second`, whichever
    // way round the two are given.
    EXPECT_EQ(repository->addVersionByMergingVersion(first, second, KesVersionKind_Normal, QStringLiteral("x"), true), second);
    EXPECT_EQ(repository->addVersionByMergingVersion(second, first, KesVersionKind_Normal, QStringLiteral("x"), true), second);
    repository->endChanges();
    EXPECT_EQ(repository->allVersions().size(), count);
    // The models were merged on both calls, with `first` as the common parent, although no version
    // was added. Reuse spares the version, not the merge.
    ASSERT_EQ(merges.size(), 2u);
    EXPECT_EQ(merges[0].commonParent, first->model());
}

TEST_F(KesRepositoryTest, MergingAVersionIntoABranchAlwaysAddsAMerge)
{
    const KesVersionPtr first = start();
    const KesVersionPtr head = edit("Second");
    // The time the next bracket will stamp with. The merge is expected one later, at t + 1,
    // because it advances the clock once more within that change.
    const std::int64_t t = repository->time() + 1;
    repository->mergeVersion(first, mainBranch());
    const KesVersionPtr merge = repository->focusedVersion();
    EXPECT_EQ(merge->info(), QStringLiteral("Merge"));
    EXPECT_EQ(merge->kind(), KesVersionKind_Normal);
    EXPECT_EQ(merge->parentVersion(), head);
    EXPECT_EQ(merge->secondaryParentVersion(), first);
    // What is merged in is already an ancestor of the head, so the content stays the head's. The
    // merge version is still added, unlike in a call that allows reuse.
    EXPECT_EQ(merge->model(), head->model());
    EXPECT_EQ(merge->time(), t + 1);
    EXPECT_EQ(mainBranch()->version(), merge);
    EXPECT_EQ(repository->focusedBranch(), mainBranch());
    EXPECT_EQ(events.last(), QStringLiteral("repository_merge_version_to_branch"));
}

TEST_F(KesRepositoryTest, AMergeNoContextCanBeBuiltOverIsRefusedAndChangesNothing)
{
    // A layer whose opacity reads its own: no evaluation context exists for it.
    KesLayer::Parts layer = KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("One"), {}, nullptr)->parts();
    // The time source of the keyframes is the opacity of the layer 'One', which is this very
    // layer, so computing the opacity would need the opacity first.
    layer.opacity = KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(
        KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("One"), QStringLiteral("opacity")), 0,
        KesNumber::numberWithValue(1));
    const KesModelPtr damaged =
        KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("A"), cg::Rect(0, 0, 10, 10), {KesLayer::layerWithParts(layer)})}, {});
    const KesVersionPtr first = start();
    edit("Idea");
    // Branches off `first`, so Main with "Idea" and this branch with its own edit have diverged,
    // and neither head is an ancestor of the other.
    repository->addBranchFromVersion(first, QStringLiteral("Other"));
    const KesVersionPtr head = edit("Other side");
    const KesBranchPtr other = repository->focusedBranch();
    // Replaces the model merge with one that ignores its inputs and returns the looping model,
    // while counting its calls.
    repository->setModelMerge([&](const KesModelPtr &, const KesModelPtr &, const KesModelPtr &) {
        merges.push_back({});
        return damaged;
    });
    // Drops merges recorded during the setup, so that the counts below belong to mergeVersion
    // alone.
    merges.clear();
    const std::size_t versions = repository->allVersions().size();
    const KesRepositoryErrorPtr error = repository->mergeVersion(mainBranch()->version(), other);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), KesRepositoryErrorKind_JSONImportFailed);
    EXPECT_EQ(error->info(), QStringLiteral("The versions cannot be merged: In scene 'A', references form a loop through the attribute 'opacity' of the layer 'One'"));
    // The merged model is tested before it becomes a version: after a refusal the number of
    // versions, the branch's head and the focus are as before.
    EXPECT_EQ(repository->allVersions().size(), versions);
    EXPECT_EQ(other->version(), head);
    EXPECT_EQ(repository->focusedVersion(), head);
    EXPECT_EQ(merges.size(), 1u);

    // A sound merge is made once, checked, and becomes the version.
    const KesModelPtr sound = KesTestStateModel(QStringLiteral("sound"));
    repository->setModelMerge([&](const KesModelPtr &, const KesModelPtr &, const KesModelPtr &) {
        merges.push_back({});
        return sound;
    });
    merges.clear();
    EXPECT_EQ(repository->mergeVersion(mainBranch()->version(), other), nullptr);
    // One call means the model that was checked is the same one that is stored; the merge is not
    // computed a second time after the check.
    EXPECT_EQ(merges.size(), 1u);
    EXPECT_EQ(other->version()->model(), sound);
}

TEST_F(KesRepositoryTest, ABranchFromAPastVersionAsksNothingAndLeavesItsLineAlone)
{
    const KesVersionPtr first = start();
    const KesVersionPtr second = edit("Second");
    // Puts the focus on a version Main has already moved past, so the branch starts behind the
    // head.
    repository->focusOnBranch(mainBranch(), first);
    // Cleared after the focusing above, so the focus event expected at the end is the one
    // addBranchFromVersion causes itself.
    events.clear();
    repository->addBranchFromVersion(first, QStringLiteral("Idea"));
    EXPECT_TRUE(delegate->questions.isEmpty());
    EXPECT_EQ(mainBranch()->version(), second);
    ASSERT_EQ(repository->allBranches().size(), 2u);
    const KesBranchPtr idea = repository->allBranches().back();
    EXPECT_EQ(idea->name(), QStringLiteral("Idea"));
    EXPECT_EQ(idea->kind(), KesBranchKind_Normal);
    EXPECT_EQ(repository->focusedBranch(), idea);
    EXPECT_EQ(repository->focusedVersion(), idea->version());
    // The branch gets a version of its own, with the model of `first` and `first` as parent.
    // Pointing it at `first` directly would break the rule that branches do not share their first
    // version.
    EXPECT_EQ(idea->version()->info(), QStringLiteral("New Branch"));
    EXPECT_EQ(idea->version()->model(), first->model());
    EXPECT_EQ(idea->version()->parentVersion(), first);
    EXPECT_FALSE(idea->isTrunk());
    EXPECT_EQ(repository->intent(), KesFocusIntent_NotAsked);
    EXPECT_EQ(events, (QStringList{"repository_focus_on_branch", "repository_add_branch_from_version"}));
}

TEST_F(KesRepositoryTest, RenamingMakesABranchOrdinaryAndDeletingChangesNothing)
{
    start();
    repository->beginChanges();
    // This record is never added to the repository and its version is a loose one, so renaming
    // cannot depend on finding the branch in the list.
    const KesBranchPtr undone = KesBranch::branchWithBranchID(KesBranchID::random(), KesTestLooseVersion("x"), QStringLiteral("Undone"),
                                                              KesBranchKind_Undone, false, 0);
    repository->endChanges();
    // Renaming works on any branch record.
    repository->renameBranch(undone, QStringLiteral("Kept"));
    EXPECT_EQ(undone->name(), QStringLiteral("Kept"));
    // Giving a name turns an Undone branch into a Normal one, and the record is stamped with the
    // clock after the change.
    EXPECT_EQ(undone->kind(), KesBranchKind_Normal);
    EXPECT_EQ(undone->time(), repository->time());
    EXPECT_EQ(events.last(), QStringLiteral("repository_rename_branch"));

    const KesBranchPtr main = mainBranch();
    const int before = notifications;
    repository->deleteBranch(main);
    EXPECT_EQ(events.last(), QStringLiteral("repository_delete_branch"));
    // The call is recorded as a usage event, but observers hear nothing, the record is not marked
    // deleted, and the branch can still be focused.
    EXPECT_EQ(notifications, before);
    EXPECT_FALSE(main->isDeleted());
    EXPECT_EQ(repository->allBranches().size(), 1u);
    repository->focusOnBranch(main);
    EXPECT_EQ(repository->focusedBranch(), main);
}

} // namespace
