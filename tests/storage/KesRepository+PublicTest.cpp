/*
 * Exercises how a repository of versions and branches behaves when users edit, undo, redo, revert,
 * switch branch, close and merge. Three fixtures build on one another's base: one drives edits and
 * checks the version graph, one swaps in the real model merge and checks scene contents, and a
 * parameterized one runs six operations against the same diverged history. In most tests the
 * history is built first, then the focus is moved to a past version, and the next operation has to
 * reconcile that focus with the branch's head. Whether the focus got there by undo or by picking
 * from the history decides if the delegate is asked.
 */
#include "storage/KesFusion.h"
#include "storage/KesRepository.h"

#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "values/KesNumber.h"

#include "KesLogCapture.h"
#include "KesRepositoryFixture.h"
#include "KesTestSupport.h"

#include <functional>
#include <ostream>
#include <string>

namespace {

// Two ways to put versions on a branch: append() builds one by hand and skips the path of a local
// edit, while editAs() takes that path under another user's name. Both work on the repository, the
// current user and the counters that the base fixture holds.
class KesRepositoryEditing : public KesRepositoryTest {
protected:
    // A version put on the focused branch directly, as a server would.
    KesVersionPtr append(const char *info, KesVersionKind kind, const char *user = "ada")
    {
        // The new version, the moved head and the moved focus belong to one change, so all three
        // steps sit between beginChanges() and endChanges().
        repository->beginChanges();
        // The parent is the branch's head, not the focused version. The two differ while the focus
        // is on a past version.
        const KesVersionPtr head = repository->focusedBranch()->version();
        const KesModelPtr model = KesTestStateModel(QString::fromUtf8(info));
        const KesVersionPtr v = KesVersion::versionWithModel({.model = model,
                                                             .versionID = KesVersionID::random(),
                                                             .info = QString::fromUtf8(info),
                                                             .user = QString::fromUtf8(user),
                                                             .cosmosID = repository->cosmos()->cosmosIDForCosmosObject(model),
                                                             .parentVersion = head,
                                                             .kind = kind,
                                                             .time = repository->time()});
        repository->addVersion(v);
        repository->focusedBranch()->updateToVersion(v, repository->time());
        // An internal version moves the head but leaves the focus where it was. After B, I
        // (internal) and C, the focus goes from B straight to C.
        if (kind != KesVersionKind_Internal) repository->setFocusedVersion(v);
        repository->endChanges();
        return v;
    }
    KesVersionPtr editAs(const char *user, const char *info)
    {
        // The user is put back after the edit, so an undo that follows runs as the earlier user.
        // Tests depend on this: Bob edits, then ada undoes.
        const QString me = currentUser;
        currentUser = QString::fromUtf8(user);
        const KesVersionPtr v = edit(info);
        currentUser = me;
        return v;
    }
};

TEST_F(KesRepositoryEditing, AnEditAtTheHeadAddsOneNormalVersionAndAsksNothing)
{
    const KesVersionPtr first = start();
    // Taken after start(), so the check below counts the edit alone. Adding a version, moving the
    // head and moving the focus must together give one notification, not three.
    const int before = notifications;
    const KesVersionPtr v = edit("Move");
    EXPECT_EQ(v->info(), QStringLiteral("Move"));
    EXPECT_EQ(v->kind(), KesVersionKind_Normal);
    EXPECT_EQ(v->parentVersion(), first);
    EXPECT_EQ(repository->focusedVersion(), v);
    EXPECT_EQ(mainBranch()->version(), v);
    EXPECT_EQ(repository->allVersions().size(), 2u);
    EXPECT_TRUE(delegate->questions.isEmpty());
    EXPECT_EQ(notifications, before + 1);
    EXPECT_EQ(events.last(), QStringLiteral("repository_add_new_version_of_focused_version"));
    EXPECT_EQ(repository->undoActionName(), QStringLiteral("Move"));
}

// An undo moves the focus and leaves the head alone, which is what makes redo possible: with A, B,
// C and one undo, the focus is B while Main still ends at C.
TEST_F(KesRepositoryEditing, UndoAndRedoWalkTheUsersVersions)
{
    // Declarators in one declaration are evaluated from left to right, so the history is A, then
    // B, then C.
    const KesVersionPtr a = start(), b = edit("B"), c = edit("C");
    EXPECT_EQ(repository->versionAfterRedo(), nullptr);
    repository->undo();
    EXPECT_EQ(repository->focusedVersion(), b);
    // An undo stores the answer UndoFirst in advance. The next edit therefore goes ahead without
    // asking the delegate, unlike one made after picking a past version from the history.
    EXPECT_EQ(repository->intent(), KesFocusIntent_UndoFirst);
    EXPECT_EQ(mainBranch()->version(), c);
    EXPECT_EQ(repository->redoActionName(), QStringLiteral("C"));
    repository->undo();
    EXPECT_EQ(repository->focusedVersion(), a);
    EXPECT_FALSE(repository->canUndo());
    // At the first version an undo has nowhere to go. It must leave the focus, send no
    // notification and leave the change depth at 0, since an unbalanced begin would hold back
    // later changes.
    const int before = notifications;
    repository->undo();
    EXPECT_EQ(repository->focusedVersion(), a);
    EXPECT_EQ(repository->changeDepth(), 0);
    EXPECT_EQ(notifications, before);
    repository->redo();
    EXPECT_EQ(repository->focusedVersion(), b);
    repository->redo();
    EXPECT_EQ(repository->focusedVersion(), c);
    EXPECT_FALSE(repository->canRedo());
    repository->redo();
    EXPECT_EQ(repository->focusedVersion(), c);
    // Three undos and three redos were called, but the third of each found nothing to do and must
    // not be recorded as an event.
    EXPECT_EQ(events.filter(QStringLiteral("repository_undo")).size(), 2);
    EXPECT_EQ(events.filter(QStringLiteral("repository_redo")).size(), 2);
}

// An undo looks for the current user's newest version that is not internal and lands below it,
// passing over internal versions on the way down as well. From C, whose parent is the internal I,
// it lands on B.
TEST_F(KesRepositoryEditing, UndoPassesInternalVersionsAndOtherUsersVersions)
{
    start();
    const KesVersionPtr b = edit("B");
    append("I", KesVersionKind_Internal);
    append("C", KesVersionKind_Normal);
    repository->undo();
    EXPECT_EQ(repository->focusedVersion(), b);

    // Bob's newer version is passed over to ada's newest, and undo lands below it.
    const KesVersionPtr d = edit("D");
    const KesVersionPtr e = edit("E");
    ASSERT_EQ(repository->focusedVersion(), e);
    // The focus is now on Bob's version while the current user is ada again. The undo skips his
    // version, finds E as her newest and lands on E's parent, D.
    editAs("bob", "Bob's");
    repository->undo();
    EXPECT_EQ(repository->focusedVersion(), d);
}

TEST_F(KesRepositoryEditing, AnEditAfterAnUndoSplitsTheUndoneLineOff)
{
    const KesVersionPtr a = start(), b = edit("B"), c = edit("C");
    // The focus is now B and the head is still C, so the edit below has one version, C, to move
    // out of the way.
    repository->undo();
    // Drops the merges recorded so far.
    merges.clear();
    KesVersionPtr result;
    {
        // The edit's own version already split C's line off, so making C a
        // branch start changes nothing, and the version says so.
        KesLogCapture log;
        result = edit("Edit");
        EXPECT_EQ(log.lines.filter(QStringLiteral("No change in version.")).size(), 1) << log.text().toStdString();
    }
    EXPECT_TRUE(delegate->questions.isEmpty());
    ASSERT_EQ(repository->allBranches().size(), 2u);
    const KesBranchPtr undone = repository->allBranches().back();
    EXPECT_EQ(undone->name(), QStringLiteral("Undone"));
    EXPECT_EQ(undone->kind(), KesBranchKind_Undone);
    EXPECT_EQ(repository->lastAddedUndoBranch(), undone);
    EXPECT_EQ(undone->version()->info(), QStringLiteral("Undone"));
    // The undone work keeps its own history: a closing version with C's model is added on top of
    // C, and C is marked as a branch start. Walking back from the new version therefore stops at C
    // and does not run on into Main.
    EXPECT_EQ(undone->version()->parentVersion(), c);
    EXPECT_EQ(undone->version()->model(), c->model());
    EXPECT_TRUE(c->isInitialVersionOfNewBranch());
    EXPECT_EQ(undone->version()->initialBranchVersion(), c);

    // The edit itself is internal, on B; the clean undo's merge into it is the result.
    const KesVersionPtr editVersion = result->parentVersion();
    EXPECT_EQ(result->info(), QStringLiteral("Undo ada and Edit"));
    EXPECT_EQ(result->kind(), KesVersionKind_Normal);
    EXPECT_EQ(editVersion->info(), QStringLiteral("Edit"));
    EXPECT_EQ(editVersion->kind(), KesVersionKind_Internal);
    EXPECT_EQ(editVersion->parentVersion(), b);
    // The merged head has two parents: the edit as its first and the clean undo as its second.
    // Both are internal, so the user sees one step, not three.
    EXPECT_EQ(result->secondaryParentVersion()->info(), QStringLiteral("Undo ada"));
    EXPECT_EQ(result->secondaryParentVersion()->kind(), KesVersionKind_Internal);
    EXPECT_EQ(mainBranch()->version(), result);
    EXPECT_EQ(mainBranch()->name(), QStringLiteral("Main"));
    EXPECT_EQ(repository->focusedVersion(), result);
    EXPECT_EQ(repository->intent(), KesFocusIntent_NotAsked);
    EXPECT_TRUE(events.contains(QStringLiteral("repository_undoing_when_adding_new_version")));

    // One undo takes back the whole merged edit. It passes the internal "Edit" version between the
    // result and B.
    repository->undo();
    EXPECT_EQ(repository->focusedVersion(), b);
    (void)a;
}

// The server's newer head already holds all the edit brings, so the last
// merge answers that head itself, which is normal already: its kind is still
// set, and the version says that nothing changed.
TEST_F(KesRepositoryEditing, AnEditMergedIntoANewerHeadThatHoldsItAlreadyAnswersThatHead)
{
    start();
    const KesVersionPtr b = edit("B");
    repository->beginChanges();
    const KesModelPtr model = KesTestStateModel(QStringLiteral("R"));
    const KesVersionPtr r = KesVersion::versionWithModel({.model = model,
                                                         .versionID = KesVersionID::random(),
                                                         .info = QStringLiteral("R"),
                                                         .user = QStringLiteral("bob"),
                                                         .cosmosID = repository->cosmos()->cosmosIDForCosmosObject(model),
                                                         .parentVersion = b,
                                                         .isInitialVersionOfNewBranch = true,
                                                         .time = repository->time()});
    repository->addVersion(r);
    // R becomes a head that has arrived but is not yet taken in: Main still ends at B until the
    // next edit reconciles the two.
    repository->setPendingFocusedBranchVersion(r);
    repository->endChanges();
    // Every merge from here on hands back its first model and so brings in nothing from the
    // second. It is set after B was made, so it affects the edit of D alone.
    repository->setModelMerge([](const KesModelPtr &merged, const KesModelPtr &, const KesModelPtr &) { return merged; });

    KesLogCapture log;
    const KesVersionPtr result = edit("D");
    EXPECT_EQ(result, r);
    EXPECT_EQ(r->kind(), KesVersionKind_Normal);
    EXPECT_EQ(log.lines.filter(QStringLiteral("No change in version.")).size(), 1) << log.text().toStdString();
    EXPECT_EQ(mainBranch()->version(), r);
    // Once R has been taken in as Main's head it must no longer be pending, or it would be merged
    // again later.
    EXPECT_EQ(repository->pendingFocusedBranchVersion(), nullptr);
}

TEST_F(KesRepositoryEditing, EditingAPastVersionFromTheHistoryAsks)
{
    const KesVersionPtr a = start(), b = edit("B");
    // Focusing on a past version from the history, not by undo, leaves the intent at NotAsked, so
    // the edit has to ask what to do with the newer version B.
    repository->focusOnBranch(mainBranch(), a);
    EXPECT_EQ(repository->intent(), KesFocusIntent_NotAsked);

    delegate->answers = {KesFocusIntent_Cancel};
    const std::size_t count = repository->allVersions().size();
    const int before = notifications;
    // A cancelled edit answers null and leaves no trace: no version, no notification, and the
    // intent stays NotAsked so that the next edit asks again.
    EXPECT_EQ(edit("Cancelled"), nullptr);
    EXPECT_EQ(repository->allVersions().size(), count);
    EXPECT_EQ(notifications, before);
    EXPECT_EQ(repository->intent(), KesFocusIntent_NotAsked);

    delegate->answers = {KesFocusIntent_NewBranch};
    const KesVersionPtr v = edit("Idea");
    EXPECT_EQ(delegate->questions, (QStringList{"adding", "adding"}));
    EXPECT_EQ(mainBranch()->version(), b);
    const KesBranchPtr branch = repository->allBranches().back();
    EXPECT_EQ(branch->name(), QStringLiteral("New Branch"));
    EXPECT_EQ(branch->version(), v);
    // The edit is itself the start of the new branch, although its parent A lies on Main. Main
    // keeps B as its head.
    EXPECT_EQ(v->initialBranchVersion(), v);
    EXPECT_EQ(v->parentVersion(), a);
    EXPECT_EQ(repository->focusedBranch(), branch);
    EXPECT_TRUE(events.contains(QStringLiteral("repository_new_branch_when_adding_new_version")));

    // Asking is a programming error when the stored answer makes no sense.
    repository->focusOnBranch(branch, a);
    // JustDoIt is a valid answer when changing branch or closing, where the past version can
    // simply be left. An edit has to go somewhere, so for adding it is refused with an assertion.
    repository->setIntent(KesFocusIntent_JustDoIt);
    EXPECT_KES_ASSERTION(edit("x"), "Invalid intent for adding new version of focused version");
}

TEST_F(KesRepositoryEditing, CancellingABranchChangeChangesNothingAndAsksAgainNextTime)
{
    const KesVersionPtr a = start();
    edit("B");
    // This also moves the focus to the new branch, which is why the next line can read it from
    // there.
    repository->addBranchFromVersion(a, QStringLiteral("Idea"));
    const KesBranchPtr idea = repository->focusedBranch();
    repository->focusOnBranch(mainBranch(), a);
    // The answers are used up in order: the first change of branch is cancelled, the second goes
    // through. Since the cancel is not remembered as an intent, "changing" is asked twice.
    delegate->answers = {KesFocusIntent_Cancel, KesFocusIntent_JustDoIt};
    repository->focusOnBranch(idea);
    EXPECT_EQ(repository->focusedBranch(), mainBranch());
    EXPECT_EQ(repository->focusedVersion(), a);
    EXPECT_EQ(repository->intent(), KesFocusIntent_NotAsked);
    repository->focusOnBranch(idea);
    EXPECT_EQ(repository->focusedBranch(), idea);
    EXPECT_EQ(delegate->questions, (QStringList{"changing", "changing"}));
}

// An edit at the head of an undone branch continues that branch in place and starts no other. The
// branch then holds live work, so its kind becomes Normal and its name changes from "Undone" to
// "New Branch".
TEST_F(KesRepositoryEditing, EditingAtTheHeadOfAnUndoneBranchMakesItANewBranch)
{
    start();
    edit("B");
    edit("C");
    repository->undo();
    edit("Edit");
    const KesBranchPtr undone = repository->lastAddedUndoBranch();
    repository->focusOnBranch(undone);
    const KesVersionPtr v = edit("More");
    EXPECT_EQ(undone->version(), v);
    EXPECT_EQ(undone->kind(), KesBranchKind_Normal);
    EXPECT_EQ(undone->name(), QStringLiteral("New Branch"));
}

TEST_F(KesRepositoryEditing, TheCleanUndoTakesOutOnlyTheUsersRuns)
{
    start();
    edit("base");
    const KesVersionPtr y = editAs("bob", "Y");
    const KesVersionPtr u2 = edit("U2");
    const KesVersionPtr u1 = edit("U1");
    const KesVersionPtr x = editAs("bob", "X");
    // Undo stacks run from the newest version to the oldest. Here ada's run U1, U2 lies between
    // Bob's X and Y.
    const KesRepository::Versions stack{x, u1, u2, y};
    merges.clear();
    repository->beginChanges();
    const KesVersionPtr clean = repository->addCleanUndoVersionForUser(QStringLiteral("ada"), stack);
    repository->endChanges();
    ASSERT_EQ(merges.size(), 1u);
    // One merge removes the whole run. Over U1 as the common parent, X contributes what Bob did
    // after the run, and Y contributes the absence of U1 and U2. Using U2 as the parent would
    // leave U1 looking like part of X's work.
    EXPECT_EQ(merges[0].model, x->model());
    EXPECT_EQ(merges[0].otherModel, y->model());
    EXPECT_EQ(merges[0].commonParent, u1->model());
    EXPECT_EQ(clean->model()->scenes().front()->name(), QStringLiteral("merged"));
    EXPECT_EQ(clean->info(), QStringLiteral("Undo ada"));
    EXPECT_EQ(clean->parentVersion(), x);
    EXPECT_TRUE(clean->isInitialVersionOfNewBranch());
    EXPECT_EQ(clean->kind(), KesVersionKind_Internal);

    // Only the user's versions: the focused version's model, no merge.
    merges.clear();
    repository->beginChanges();
    // With no other user's version in the stack there is nothing to keep, so the clean undo takes
    // the focused model as it is.
    const KesVersionPtr own = repository->addCleanUndoVersionForUser(QStringLiteral("ada"), {u1, u2});
    // A null user stands for all users: Bob's X counts as undone too, so again no merge is needed
    // and the text becomes "Undo everything".
    const KesVersionPtr everything = repository->addCleanUndoVersionForUser(QString(), {x, u1});
    repository->endChanges();
    EXPECT_TRUE(merges.empty());
    EXPECT_EQ(own->model(), repository->focusedVersion()->model());
    EXPECT_EQ(everything->info(), QStringLiteral("Undo everything"));
}

// A stack holds the versions to undo, from the head down to but not including the target. Its end
// is decided by where the given user's undo steps land, so a target that no step reaches does not
// stop it.
TEST_F(KesRepositoryEditing, UndoStacksRunThroughVersionsNoStepLandsOn)
{
    const KesVersionPtr a = start();
    edit("B");
    const KesVersionPtr bob1 = editAs("bob", "Bob 1");
    const KesVersionPtr bob2 = editAs("bob", "Bob 2");
    const KesVersionPtr c = edit("C");
    // Steps land on Bob 2 (below C) and on A (below B).
    EXPECT_EQ(infos(repository->undoStackToVersion(bob2, QStringLiteral("ada"))), (QStringList{"C"}));
    EXPECT_EQ(infos(repository->undoStackToVersion(a, QStringLiteral("ada"))), (QStringList{"C", "Bob 2", "Bob 1", "B"}));
    // No step lands on Bob 1: the stack runs on to the end.
    EXPECT_EQ(infos(repository->undoStackToVersion(bob1, QStringLiteral("ada"))), (QStringList{"C", "Bob 2", "Bob 1", "B"}));
    // Over every user's versions the stack stops there.
    EXPECT_EQ(infos(repository->undoStackToVersion(bob1, QString())), (QStringList{"C", "Bob 2"}));
    // The target is the head itself, so there is nothing above it to undo.
    EXPECT_TRUE(repository->undoStackToVersion(c, QStringLiteral("ada")).empty());
}

TEST_F(KesRepositoryEditing, UndoToAVersionAndRevertCommitTheUndoAsANewHead)
{
    const KesVersionPtr a = start();
    edit("B");
    const KesVersionPtr bob = editAs("bob", "Bob's");
    edit("C");
    // Only C lies above Bob's version. It moves to an undone branch, and the undo becomes a new
    // normal version at Main's head, so history is added to and not cut back.
    repository->revertToVersion(bob);
    const KesVersionPtr reverted = repository->focusedVersion();
    EXPECT_EQ(mainBranch()->version(), reverted);
    EXPECT_EQ(reverted->kind(), KesVersionKind_Normal);
    EXPECT_EQ(reverted->info(), QStringLiteral("Undo"));
    EXPECT_EQ(repository->lastAddedUndoBranch()->version()->info(), QStringLiteral("Undone"));
    EXPECT_EQ(repository->intent(), KesFocusIntent_NotAsked);
    EXPECT_EQ(events.last(), QStringLiteral("repository_revert_to_version"));

    // Unlike the revert, this leaves the intent at UndoFirst. The undo is committed all the same:
    // head and focus are equal, and a second undone branch brings the count to three with Main.
    repository->undoToVersion(a);
    EXPECT_EQ(mainBranch()->version(), repository->focusedVersion());
    EXPECT_EQ(repository->intent(), KesFocusIntent_UndoFirst);
    EXPECT_EQ(repository->allBranches().size(), 3u);
    EXPECT_EQ(events.last(), QStringLiteral("repository_undo_to_version"));
}

TEST_F(KesRepositoryEditing, ClosingOnAPastVersionAsksWhetherToUndoFirst)
{
    const KesVersionPtr a = start();
    edit("B");
    repository->focusOnBranch(mainBranch(), a);
    // JustDoIt lets the close go on without committing an undo. The focus stays on A and the
    // intent goes back to NotAsked, so the answer does not carry over to a later edit.
    delegate->answers = {KesFocusIntent_JustDoIt};
    repository->commitPendingBranchUndoIfNeeded();
    EXPECT_EQ(repository->intent(), KesFocusIntent_NotAsked);
    EXPECT_EQ(repository->focusedVersion(), a);
    // The close was cancelled: the next edit asks.
    delegate->answers = {KesFocusIntent_Cancel};
    EXPECT_EQ(edit("x"), nullptr);

    // UndoFirst commits the pending undo at closing time: B goes to an undone branch, and Main
    // gets a new head that is also the focus, which is then no longer on a past version.
    delegate->answers = {KesFocusIntent_UndoFirst};
    repository->commitPendingBranchUndoIfNeeded();
    EXPECT_EQ(delegate->questions, (QStringList{"closing", "adding", "closing"}));
    EXPECT_EQ(mainBranch()->version(), repository->focusedVersion());
    EXPECT_EQ(repository->lastAddedUndoBranch()->name(), QStringLiteral("Undone"));
    EXPECT_FALSE(repository->isFocusOnPastVersion());
}

} // namespace

namespace {

// Each state adds one scene to the one before.
class KesRepositoryMerging : public KesRepositoryTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next line already uses the repository. The
        // real merge then replaces the one that the base fixture installed, so scene names show
        // what was truly kept.
        KesRepositoryTest::SetUp();
        repository->setModelMerge(&KesFusion::mergeModel);
    }
    KesVersionPtr add(const char *user, const char *scene)
    {
        currentUser = QString::fromUtf8(user);
        // The scenes come from the focused version, not the head. After an undo the new scene is
        // thus added to the past state, as a user's edit would be.
        KesSceneArray scenes = repository->focusedVersion()->model()->scenes();
        scenes.push_back(KesScene::sceneWithName(QString::fromUtf8(scene), cg::Rect(0, 0, 100, 100), {}));
        const KesVersionPtr v =
            repository->addNewVersionOfFocusedVersionWithModel(repository->focusedVersion()->model()->replacingScenes(scenes), QString::fromUtf8(scene));
        // The user goes back to "ada" whatever it was before, unlike editAs(), which restores the
        // earlier one.
        currentUser = QStringLiteral("ada");
        return v;
    }
    static QStringList sceneNames(const KesVersionPtr &version)
    {
        QStringList names;
        for (const KesScenePtr &s : version->model()->scenes()) names << s->name();
        return names;
    }
};

TEST_F(KesRepositoryMerging, ACleanUndoTakesTheUsersRunsOutOfOtherUsersWork)
{
    start();
    const KesVersionPtr y = add("bob", "Y");
    add("ada", "U2");
    const KesVersionPtr u1 = add("ada", "U1");
    const KesVersionPtr x = add("bob", "X");
    repository->beginChanges();
    // Index 2 is U2, as versions are kept in the order they were added: start, Y, U2, U1, X.
    const KesVersionPtr clean = repository->addCleanUndoVersionForUser(QStringLiteral("ada"), {x, u1, repository->allVersions()[2], y});
    repository->endChanges();
    // The merge of X and Y over U1: Bob's two scenes, none of ada's.
    EXPECT_EQ(sceneNames(clean), (QStringList{"start", "Y", "X"}));
}

TEST_F(KesRepositoryMerging, AnEditAfterAnUndoKeepsTheEditAndDropsTheUndone)
{
    start();
    add("ada", "B");
    const KesVersionPtr c = add("ada", "C");
    repository->undo();
    const KesVersionPtr result = add("ada", "D");
    // D was added on B, so its model holds start, B, D, and the clean undo brings in nothing of C.
    // C's scene lives on in the undone branch, checked next.
    EXPECT_EQ(sceneNames(result), (QStringList{"start", "B", "D"}));
    EXPECT_EQ(sceneNames(repository->lastAddedUndoBranch()->version()), sceneNames(c));
    // Nothing is newer than the clock once the merges are recorded.
    for (const KesVersionPtr &v : repository->allVersions()) EXPECT_LE(v->time(), repository->time());
}

} // namespace

namespace {

// UndoFirst cannot be carried out when the stack for the current user is empty. The edit then
// falls back to a new branch from the focused version, so Bob's work on Main is neither undone nor
// built upon.
TEST_F(KesRepositoryEditing, UndoingFirstWithNothingOfTheUsersToUndoStartsABranch)
{
    currentUser = QStringLiteral("bob");
    const KesVersionPtr a = start();
    const KesVersionPtr b = edit("Bob's");
    currentUser = QStringLiteral("ada");
    repository->focusOnBranch(mainBranch(), a);
    ASSERT_TRUE(repository->undoStackToVersion(a, QStringLiteral("ada")).empty());
    delegate->answers = {KesFocusIntent_UndoFirst};
    const KesVersionPtr v = edit("Ada's");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(mainBranch()->version(), b);
    EXPECT_EQ(repository->focusedBranch()->version(), v);
    EXPECT_EQ(repository->focusedBranch()->name(), QStringLiteral("New Branch"));
    EXPECT_EQ(v->parentVersion(), a);
    // The edit is the finished result here. Where an undo is committed along with it, the edit is
    // internal and the merge on top is the normal version.
    EXPECT_EQ(v->kind(), KesVersionKind_Normal);
}

} // namespace

namespace {

// A model no evaluation context can be built over: a layer whose opacity reads its own.
KesModelPtr modelWithALoopOfReferences()
{
    // A layer is changed by taking its parts, editing them and building a new layer from them. The
    // reference finds its layer by name, so both places must say "One" for the loop to close.
    KesLayer::Parts layer = KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("One"), {}, nullptr)->parts();
    layer.opacity = KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(
        KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("One"), QStringLiteral("opacity")), 0,
        KesNumber::numberWithValue(1));
    return KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("A"), cg::Rect(0, 0, 10, 10), {KesLayer::layerWithParts(layer)})}, {});
}

// An operation that merges on a past version; true when it was refused.
struct LocalMerge {
    const char *name;
    // Operations report a refusal in different ways, so each case turns its own result into one
    // bool. It gets S as the version to go back to and Other as the second branch.
    std::function<bool(KesRepository &, const KesVersionPtr &first, const KesBranchPtr &other)> refused;
};
// googletest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// failure would show the struct's raw bytes.
void PrintTo(const LocalMerge &merge, std::ostream *os) { *os << merge.name; }

// Main holds S, B (ada), X (bob) and C (ada), with the branch Other from S;
// the focus is undone to X, and Bob's head R, diverged from B, arrived
// meanwhile. Every operation below merges R or the clean undo into a new head.
class KesRepositoryLocalMerges : public KesRepositoryEditing, public ::testing::WithParamInterface<LocalMerge> {
protected:
    // Returns void because ASSERT_EQ can only be used in a function that does.
    void build()
    {
        s = start();
        b = edit("B");
        x = editAs("bob", "X");
        c = edit("C");
        repository->addBranchFromVersion(s, QStringLiteral("Other"));
        other = repository->focusedBranch();
        // Adding Other moved the focus there. It has to be back on Main before the undo, so that
        // the undo walks Main's versions: C is ada's newest, so it lands on X.
        repository->focusOnBranch(mainBranch());
        repository->undo();
        ASSERT_EQ(repository->focusedVersion(), x);
        repository->beginChanges();
        const KesModelPtr model = KesTestStateModel(QStringLiteral("R"));
        r = KesVersion::versionWithModel({.model = model,
                                          .versionID = KesVersionID::random(),
                                          .info = QStringLiteral("R"),
                                          .user = QStringLiteral("bob"),
                                          .cosmosID = repository->cosmos()->cosmosIDForCosmosObject(model),
                                          .parentVersion = b,
                                          .isInitialVersionOfNewBranch = true,
                                          .time = repository->time()});
        repository->addVersion(r);
        repository->setPendingFocusedBranchVersion(r);
        repository->endChanges();
    }

    KesVersionPtr s, b, x, c, r;
    KesBranchPtr other;
};

TEST_P(KesRepositoryLocalMerges, AMergeNoContextCanBeBuiltOverIsRefusedAndChangesNothing)
{
    build();
    const KesModelPtr damaged = modelWithALoopOfReferences();
    // Set after build(), whose own steps need merges that work. A merge where one side equals the
    // base is answered with the other side, as a real merge would; the damaged model comes back
    // only when both sides have changed.
    repository->setModelMerge([&](const KesModelPtr &a, const KesModelPtr &m, const KesModelPtr &base) {
        merges.push_back({a, m, base});
        return m == base ? a : a == base ? m : damaged;
    });
    const std::size_t versions = repository->allVersions().size();
    const std::size_t branches = repository->allBranches().size();
    const KesVersionPtr otherHead = other->version();
    EXPECT_TRUE(GetParam().refused(*repository, s, other));
    EXPECT_EQ(repository->allVersions().size(), versions);
    EXPECT_EQ(repository->allBranches().size(), branches);
    EXPECT_EQ(repository->focusedVersion(), x);
    EXPECT_EQ(repository->focusedBranch(), mainBranch());
    EXPECT_EQ(mainBranch()->version(), c);
    EXPECT_EQ(other->version(), otherHead);
    // R must still be pending after the refusal, or the head that had arrived would be lost to the
    // next attempt.
    EXPECT_EQ(repository->pendingFocusedBranchVersion(), r);
    // Shows that a merge was really tried. Without this check the test would also pass if the
    // operation gave up earlier for some other reason.
    EXPECT_FALSE(merges.empty());
}

TEST_P(KesRepositoryLocalMerges, ASoundMergeIsMadeOnceAndApplied)
{
    build();
    const std::size_t versions = repository->allVersions().size();
    merges.clear();
    EXPECT_FALSE(GetParam().refused(*repository, s, other));
    EXPECT_GT(repository->allVersions().size(), versions);
    EXPECT_EQ(repository->pendingFocusedBranchVersion(), nullptr);
    // What was worked out before is what was applied: no pair merged twice.
    for (std::size_t i = 0; i < merges.size(); ++i)
        for (std::size_t j = i + 1; j < merges.size(); ++j)
            EXPECT_FALSE(merges[i].model == merges[j].model && merges[i].otherModel == merges[j].otherModel) << "merges " << i << " and " << j;
}

// Runs both tests above once for each of the six operations. The last argument names each run
// after its operation, so names must be unique and made of letters and digits, as googletest
// requires of test names.
INSTANTIATE_TEST_SUITE_P(
    PastVersion, KesRepositoryLocalMerges,
    ::testing::Values(
        LocalMerge{"AnEdit",
                   [](KesRepository &repository, const KesVersionPtr &, const KesBranchPtr &) {
                       // An edit answers the new version, so null means it was refused. The
                       // operations below are the other way round: they answer something non-null
                       // when refused.
                       return repository.addNewVersionOfFocusedVersionWithModel(KesTestStateModel(QStringLiteral("D")), QStringLiteral("D")) ==
                              nullptr;
                   }},
        LocalMerge{"UndoToAVersion",
                   [](KesRepository &repository, const KesVersionPtr &first, const KesBranchPtr &) {
                       return repository.undoToVersion(first) != nullptr;
                   }},
        LocalMerge{"RevertToAVersion",
                   [](KesRepository &repository, const KesVersionPtr &first, const KesBranchPtr &) {
                       return repository.revertToVersion(first) != nullptr;
                   }},
        LocalMerge{"ChangingBranch",
                   [](KesRepository &repository, const KesVersionPtr &, const KesBranchPtr &other) {
                       // Leaving Main with an undo pending commits that undo first, and this is
                       // where the merge comes from. Closing, below, gets its merge in the same
                       // way.
                       return repository.focusOnBranch(other) != nullptr;
                   }},
        LocalMerge{"Closing",
                   [](KesRepository &repository, const KesVersionPtr &, const KesBranchPtr &) {
                       return repository.commitPendingBranchUndoIfNeeded() != nullptr;
                   }},
        LocalMerge{"MergingABranch",
                   [](KesRepository &repository, const KesVersionPtr &, const KesBranchPtr &other) {
                       // The first branch in the list is Main, so Other's head is merged into the
                       // branch that has both the pending undo and R waiting.
                       return repository.mergeVersion(other->version(), repository.allBranches().front()) != nullptr;
                   }}),
    [](const ::testing::TestParamInfo<LocalMerge> &info) { return std::string(info.param.name); });

} // namespace
