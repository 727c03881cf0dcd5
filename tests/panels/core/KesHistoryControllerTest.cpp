#include "panels/core/KesHistoryController.h"

#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "model/KesLayer.h"
#include "values/KesNumber.h"

#include "KesRepositoryFixture.h"
#include "KesTestSupport.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keeps what the controller sends to the list without holding any rows itself. The batches and
// selections pile up, while lastRemoved and title hold only the latest value.
struct ListDouble final : KesHistoryListView {
    std::vector<std::pair<int, int>> batches; // (removed, added)
    QStringList lastRemoved;                  // the items of the rows the last batch removed
    std::vector<int> selections;
    std::vector<std::pair<int, bool>> hovers;
    QString title;
    void replaceTopRows(const std::vector<KesVersionPtr> &removed, int added) override
    {
        batches.emplace_back(int(removed.size()), added);
        // Cleared for each batch, so an update that removes nothing leaves an empty list and not
        // the rows of an earlier one.
        lastRemoved.clear();
        for (const KesVersionPtr &v : removed) lastRemoved << v->historyItemDescription();
    }
    void selectRow(int row) override { selections.push_back(row); }
    void setRowHovered(int row, bool hovered) override { hovers.emplace_back(row, hovered); }
    void setTitle(const QString &t) override { title = t; }
};

struct GraphDouble final : KesHistoryGraphView {
    KesVersionNodePtr root;
    int calls = 0;
    bool lastAnimate = false;
    void setRootVersionNode(const KesVersionNodePtr &r, const KesVersionPtr &, bool animate) override
    {
        root = r;
        ++calls;
        lastAnimate = animate;
    }
};

// Answers sheets and alerts at once, inside the call, so a request has run its course when it
// returns. Only performOnNextPass is put off, until runLater. A test sets the answers in
// sheetResponse, typedName and deleteAnswer before it makes the request.
struct HostDouble final : KesHistoryPanelHost {
    std::vector<std::function<void()>> later;
    QStringList sheetTitles, sheetNames, alerts, errors;
    long sheetResponse = 1;
    QString typedName = QStringLiteral("Feature");
    bool deleteAnswer = true;
    void runBranchNameSheet(const QString &title, const QString &name, const QString &, NameCompletion completion) override
    {
        sheetTitles << title;
        sheetNames << name;
        completion(sheetResponse, typedName);
    }
    void runDeleteBranchAlert(const QString &message, const QString &informative, std::function<void(bool)> completion) override
    {
        alerts << message << informative;
        completion(deleteAnswer);
    }
    void showErrorAlert(const QString &message) override { errors << message; }
    void performOnNextPass(std::function<void()> block) override { later.push_back(std::move(block)); }
    void runLater()
    {
        // The queue is moved out before any block runs, because a block may schedule another. The
        // new one then lands in the emptied queue for a later pass and does not disturb this loop.
        // The clear is needed since a moved-from vector has no guaranteed content.
        auto blocks = std::move(later);
        later.clear();
        for (auto &b : blocks) b();
    }
};

} // namespace

class KesHistoryControllerTest : public KesRepositoryTest {
protected:
    void SetUp() override
    {
        KesRepositoryTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The defaults get a file in this test's own temporary directory, so no stored policy
        // carries over from one test to another.
        defaults = std::make_shared<KesDefaults>(dir.filePath(QStringLiteral("defaults.json")));
    }
    // Called after start() and after the edits the first update should see. A second call replaces
    // the controller but keeps the repository, defaults and doubles, which is how the policy test
    // reloads with another stored value.
    void load()
    {
        controller = KesHistoryController::controllerWithParts({repository, defaults, list, graph, host});
        controller->viewDidLoad();
    }
    QStringList rows() const
    {
        QStringList r;
        for (const auto &v : controller->historyItems()) r << v->info();
        return r;
    }
    // Declared before defaults and controller so that it is destroyed after them. The directory
    // then still exists while the fixture lets go of the objects that use its file.
    QTemporaryDir dir;
    KesDefaultsPtr defaults;
    std::shared_ptr<ListDouble> list = std::make_shared<ListDouble>();
    std::shared_ptr<GraphDouble> graph = std::make_shared<GraphDouble>();
    std::shared_ptr<HostDouble> host = std::make_shared<HostDouble>();
    std::shared_ptr<KesHistoryController> controller;
};

TEST_F(KesHistoryControllerTest, ReadsAndWritesTheViewPolicy)
{
    start();
    // Policies 0, 1 and 2 are accepted. A stored 7 is read as 0, and loading also writes the 0
    // back, so the defaults hold a valid value afterwards.
    const struct {
        const char *name;
        std::optional<int> stored;
        long expected;
    } cases[] = {{"missing", std::nullopt, 0}, {"7", 7, 0}, {"1", 1, 1}, {"2", 2, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            defaults->setInteger(*c.stored, KesHistoryController::defaultViewPolicyKey());
        else
            defaults->removeObjectForKey(KesHistoryController::defaultViewPolicyKey());
        load();
        EXPECT_EQ(controller->viewPolicy(), c.expected);
        EXPECT_EQ(defaults->integerForKey(KesHistoryController::defaultViewPolicyKey()), c.expected);
    }
    controller->changeViewPolicy(2);
    EXPECT_EQ(defaults->integerForKey(KesHistoryController::defaultViewPolicyKey()), 2);
    EXPECT_FALSE(graph->lastAnimate);
}

TEST_F(KesHistoryControllerTest, TitlesTheList)
{
    // " Branch" is added only when the name does not already end in that word, whatever its case:
    // "mybranch" stays as it is, while "Main" becomes "Main Branch".
    const std::pair<const char *, const char *> cases[] = {{"Feature Branch", "Versions of Feature Branch"},
                                                           {"mybranch", "Versions of mybranch"},
                                                           {"Main", "Versions of Main Branch"}};
    for (const auto &[name, title] : cases) EXPECT_EQ(KesHistoryController::titleForBranchName(QString::fromUtf8(name)), QString::fromUtf8(title));
}

// The row diff: each step changes the repository through its own operations
// and names the batch the list should receive.
TEST_F(KesHistoryControllerTest, ReplacesOnlyTheRowsAboveTheCommonItem)
{
    start();
    KesVersionPtr a = edit("a");
    KesVersionPtr b = edit("b");
    // Drops the events of the edits, so the check for focus events below sees only what loading
    // caused. Loading must neither move the focus nor ask a question.
    events.clear();
    load();
    EXPECT_EQ(rows(), (QStringList{"b", "a", "New Document"}));
    // Stops the test here if no batch came, as back() on an empty vector is undefined.
    ASSERT_EQ(list->batches.size(), 1u);
    EXPECT_EQ(list->batches.back(), std::make_pair(0, 3)); // the first update: all in, none out
    EXPECT_EQ(list->selections.back(), 0);
    EXPECT_EQ(list->title, QStringLiteral("Versions of Main Branch"));
    EXPECT_TRUE(delegate->questions.isEmpty());
    EXPECT_TRUE(events.filter(QStringLiteral("focus")).isEmpty());

    // The steps build on one another in the same repository. Moving the focus along the listed
    // chain still sends a batch, an empty one, as the last batch before it was (0, 3). In the last
    // step the rows c, b, a, New Document become New Branch, a, New Document: a is the first
    // common item, so the two rows above it go and one comes in.
    const struct {
        const char *name;
        std::function<void()> change;
        std::pair<int, int> batch;
        QStringList rowsAfter;
        QStringList removedRows; // handed to the list, which fades them out
    } steps[] = {
        {"focusing a past version", [&] { repository->focusOnBranch(mainBranch(), a); }, {0, 0}, {"b", "a", "New Document"}, {}},
        {"back to the head", [&] { repository->focusOnBranch(mainBranch(), b); }, {0, 0}, {"b", "a", "New Document"}, {}},
        {"a new version on the listed branch", [&] { edit("c"); }, {0, 1}, {"c", "b", "a", "New Document"}, {}},
        {"a branch started from a listed version",
         [&] {
             repository->addBranchFromVersion(a, QStringLiteral("Idea"));
         },
         {2, 1}, {"New Branch", "a", "New Document"}, {"c", "b"}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_EQ(list->batches.back(), s.batch);
        EXPECT_EQ(rows(), s.rowsAfter);
        EXPECT_EQ(list->lastRemoved, s.removedRows);
    }
    EXPECT_EQ(list->title, QStringLiteral("Versions of Idea Branch"));
}

TEST_F(KesHistoryControllerTest, ReplacesEveryRowWhenOnlyOtherVersionsChanged)
{
    start();
    KesVersionPtr a = edit("a");
    repository->addBranchFromVersion(a, QStringLiteral("Idea"));
    // Adding a branch also focuses it, so it is picked up here before the focus returns to Main,
    // the branch to be listed.
    KesBranchPtr idea = repository->focusedBranch();
    repository->focusOnBranch(mainBranch(), a);
    load();
    const std::size_t before = list->batches.size();
    // Renaming the other branch stamps versions off the listed chain only.
    repository->renameBranch(idea, QStringLiteral("Idea 2"));
    ASSERT_GT(list->batches.size(), before);
    const auto batch = list->batches.back();
    // The listed chain has the same length before and after, so as many rows must come in as went
    // out.
    EXPECT_EQ(batch.first, batch.second);
}

TEST_F(KesHistoryControllerTest, HoveringAVersionOutsideTheListChangesNoRow)
{
    start();
    KesVersionPtr a = edit("a");
    repository->addBranchFromVersion(a, QStringLiteral("Idea"));
    KesVersionPtr ideaHead = repository->focusedVersion();
    repository->focusOnBranch(mainBranch(), a);
    load();
    // The head of Idea is not on Main's chain and has no row, so the list must hear nothing. The
    // version a is Main's head, which puts it in row 0.
    controller->branchViewDidHoverVersion(ideaHead);
    EXPECT_TRUE(list->hovers.empty());
    controller->branchViewDidHoverVersion(a);
    ASSERT_EQ(list->hovers.size(), 1u);
    EXPECT_EQ(list->hovers[0], std::make_pair(0, true));
}

TEST_F(KesHistoryControllerTest, WorksOutKeyBranchesAndVersions)
{
    // One branch: the head and the root, the root's only child the head.
    start();
    edit("a");
    KesVersionPtr head = edit("b");
    load();
    ASSERT_EQ(controller->keyBranches().size(), 1u);
    // The chain is New Document, a, b, but a neither starts nor ends a branch nor has a second
    // branch leaving it. It gets no node, and the root's node leads straight to b.
    EXPECT_EQ(controller->keyVersionCount(), 2u);
    ASSERT_NE(graph->root, nullptr);
    ASSERT_EQ(graph->root->children().size(), 1u);
    EXPECT_EQ(graph->root->children()[0]->version, head);
    EXPECT_TRUE(graph->root->isOnFocusedBranch && graph->root->children()[0]->isOnFocusedBranch);
}

TEST_F(KesHistoryControllerTest, HangsTwoBranchesFromOneVersionNearerTheRootFirst)
{
    start();
    KesVersionPtr a = edit("a");
    repository->addBranchFromVersion(a, QStringLiteral("One"));
    // Puts the head of One a step further from the root than the head of Two, although One was
    // made first. The children of a must therefore follow distance and not the order of creation.
    edit("one");
    repository->addBranchFromVersion(a, QStringLiteral("Two"));
    load();
    EXPECT_EQ(controller->keyBranches().size(), 3u);
    const auto nodes = controller->keyVersionNodes();
    KesVersionNodePtr aNode;
    for (const auto &n : nodes)
        if (n->version == a) aNode = n;
    // Stops here when a has no node, since the lines below dereference it.
    ASSERT_NE(aNode, nullptr);
    ASSERT_EQ(aNode->children().size(), 2u);
    EXPECT_LE(aNode->children()[0]->version->distanceFromRootVersion(), aNode->children()[1]->version->distanceFromRootVersion());
}

TEST_F(KesHistoryControllerTest, FollowsThePolicyForUndoneBranches)
{
    start();
    edit("a");
    KesVersionPtr b = edit("b");
    repository->undo();
    // Queued before the edit, because editing on a past version makes the repository ask its
    // question during the call. This answer is what leaves b on an "Undone" branch.
    delegate->answers.push_back(KesFocusIntent_UndoFirst);
    edit("c"); // the undone line becomes an "Undone" branch
    ASSERT_TRUE(repository->lastAddedUndoBranch());
    KesBranchPtr undone = repository->lastAddedUndoBranch();
    load();
    EXPECT_EQ(controller->keyBranches().size(), 1u); // policy 0 hides it
    EXPECT_FALSE(controller->isKeyVersion(b));
    controller->changeViewPolicy(1);
    EXPECT_EQ(controller->keyBranches().size(), 2u);

    // Focused on the hidden branch under policy 0: one pass later the first
    // key branch is focused; a cancelled question is not asked again.
    repository->focusOnBranch(undone, undone->version());
    controller->changeViewPolicy(0);
    // Changing the policy hides the focused branch but must not move the focus within the same
    // call. It only schedules one block, and the focus reaches Main when that block runs.
    EXPECT_EQ(repository->focusedBranch(), undone);
    ASSERT_EQ(host->later.size(), 1u);
    host->runLater();
    EXPECT_EQ(repository->focusedBranch(), mainBranch());

    // The focus moved, so nothing is scheduled again.
    EXPECT_TRUE(host->later.empty());
    repository->focusOnBranch(undone, undone->version());
    controller->changeViewPolicy(2);
    // Drops whatever was scheduled while the hidden branch was focused under policy 0. Policy 2 is
    // in force now and the branch should stay focused for the rename.
    host->later.clear();

    // Renamed, the branch is an ordinary one and policy 0 shows it.
    controller->renameFocusedBranch();
    EXPECT_EQ(host->sheetTitles.back(), QStringLiteral("Please type new name of this branch"));
    EXPECT_EQ(undone->kind(), KesBranchKind_Normal);
    EXPECT_EQ(undone->name(), QStringLiteral("Feature"));
}

TEST_F(KesHistoryControllerTest, ComputesPhasesAndChains)
{
    start();
    KesVersionPtr root = repository->focusedVersion();
    KesVersionPtr a = edit("a");
    KesVersionPtr b = edit("b");
    load();
    EXPECT_EQ(controller->versionsBetween(root, b), (std::vector<KesVersionPtr>{root, a, b}));
    // The phase is the position along the chain divided by its number of steps: in root, a, b the
    // version a is at 1 of 2, which gives 0.5. From a to a there are no steps to divide by, and
    // the result is defined as 0.
    EXPECT_EQ(controller->branchViewPhaseForVersion(a, root, b), 0.5);
    EXPECT_EQ(controller->branchViewPhaseForVersion(a, a, a), 0);
    // Going back from a phase to a version takes the nearest one, with a half going to the later:
    // 0.5 of the single step from a to b gives b.
    EXPECT_EQ(controller->branchViewVersionBetween(a, b, 0.5), b);
    EXPECT_EQ(controller->branchViewVersionBetween(root, b, 0.0), root);
}

TEST_F(KesHistoryControllerTest, ConstrainsTheSplitView)
{
    // Only divider 0 is limited, to keep 200 free on both sides: a proposed 50 is raised to 200,
    // and 900 in a length of 600 is lowered to 600 - 200 = 400. Divider 1 gets its proposed value
    // back.
    EXPECT_EQ(KesHistoryController::constrainedMinCoordinate(50, 0), 200);
    EXPECT_EQ(KesHistoryController::constrainedMinCoordinate(50, 1), 50);
    EXPECT_EQ(KesHistoryController::constrainedMaxCoordinate(900, 600, 0), 400);
    EXPECT_EQ(KesHistoryController::constrainedMaxCoordinate(900, 600, 1), 900);
    // The area that takes the pointer is larger than the drawn line: from y 100 and height 1 it
    // grows to y 90 and height 40, with x and width unchanged.
    const cg::Rect r = KesHistoryController::effectiveDividerRect(cg::Rect(0, 100, 80, 1));
    EXPECT_EQ(r, cg::Rect(0, 90, 80, 40));
}

// Every request is one repository operation with its usage event.
TEST_F(KesHistoryControllerTest, TurnsEachRequestIntoOneOperation)
{
    start();
    KesVersionPtr a = edit("a");
    edit("b");
    load();
    // The requests run in order on one repository, so each meets the state the earlier ones left.
    // Values such as the focused version are read inside the lambda, when its turn comes, and not
    // when the table is built.
    const struct {
        const char *event;
        std::function<void()> request;
    } cases[] = {
        {"repository_focus_on_branch_version", [&] { controller->wantsFocusOnVersion(a); }},
        {"repository_focus_on_branch", [&] { controller->branchButtonClicked(mainBranch()); }},
        {"repository_undo_to_version", [&] { controller->wantsUndoToVersion(a); }},
        {"repository_revert_to_version", [&] { controller->wantsRevertToVersion(a); }},
        {"repository_add_branch_from_version", [&] { controller->wantsBranchFromVersion(a); }},
        {"repository_merge_version_to_branch", [&] { controller->wantsMergeVersionToBranch(repository->focusedVersion(), mainBranch()); }},
        {"repository_rename_branch", [&] { controller->renameFocusedBranch(); }},
        {"repository_delete_branch", [&] { controller->deleteFocusedBranch(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.event);
        // Refilled for each request, so a question the repository asks finds an answer, and
        // answers left over from the request before do not pile up.
        delegate->answers.assign(4, KesFocusIntent_JustDoIt);
        events.clear();
        c.request();
        // Looks for the event among all those recorded, as an operation may report others beside
        // it.
        EXPECT_TRUE(events.contains(QString::fromUtf8(c.event))) << events.join(QLatin1Char(',')).toStdString();
    }
    // The host double stores the message and then the informative text, so index 0 is the title
    // and index 1 the text that quotes the branch name. value() gives an empty string when no
    // alert came, which fails the check without stopping the test.
    EXPECT_EQ(host->alerts.value(0), QStringLiteral("Delete Branch?"));
    EXPECT_TRUE(host->alerts.value(1).contains(QStringLiteral("\u2018")));
}

TEST_F(KesHistoryControllerTest, CancelledSheetsAndKeptBranchesChangeNothing)
{
    start();
    KesVersionPtr a = edit("a");
    load();
    // Any sheet now answers with this response but still passes the typed name "Feature". The
    // controller has to go by the response, or the rename below would go through.
    host->sheetResponse = -1001;
    host->deleteAnswer = false;
    events.clear();
    controller->wantsBranchFromVersion(a);
    controller->renameFocusedBranch();
    controller->deleteFocusedBranch();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(repository->allBranches().size(), 1u);
    EXPECT_EQ(mainBranch()->name(), QStringLiteral("Main"));
}

// The deferred focus asks the repository's question when a past version is
// focused; once the designer cancels it, the panel does not ask again until
// the focused branch or the policy changes.
TEST_F(KesHistoryControllerTest, AsksTheDeferredFocusQuestionOnce)
{
    start();
    edit("a");
    KesVersionPtr b = edit("b");
    edit("c");
    // Two steps back from c reach a, so the edit of d leaves both b and c on the undone branch.
    // That makes b a past version of it, and moving the focus away from there raises a question.
    repository->undo();
    repository->undo();
    delegate->answers.push_back(KesFocusIntent_UndoFirst);
    edit("d");
    const KesBranchPtr undone = repository->lastAddedUndoBranch();
    ASSERT_TRUE(undone);
    ASSERT_EQ(undone->kind(), KesBranchKind_Undone);
    load();
    // The focus goes to b and not to the branch's head. Under policy 0 this branch is hidden, so
    // the update that follows schedules the move back to a shown branch.
    repository->focusOnBranch(undone, b);
    ASSERT_EQ(repository->focusedBranch(), undone);
    ASSERT_TRUE(repository->isFocusOnPastVersion());
    ASSERT_EQ(host->later.size(), 1u);
    // Forgets the questions asked by the edits above, so the count of 1 below belongs to the
    // deferred focus alone.
    delegate->questions.clear();
    delegate->answers.assign(1, KesFocusIntent_Cancel);
    host->runLater();
    EXPECT_EQ(delegate->questions.size(), 1);
    EXPECT_EQ(repository->focusedBranch(), undone);
    // Further updates meet the same focused branch and the same policy, so none of them may
    // schedule the move again after the cancel.
    for (int i = 0; i < 3; ++i) controller->updateWithAnimation(true);
    EXPECT_TRUE(host->later.empty());
    EXPECT_EQ(delegate->questions.size(), 1);
    // Another policy is another state: the focus is tried once more.
    controller->changeViewPolicy(1);
    // Coming back to policy 0 counts as a change even though its value is the one that was
    // cancelled under. One new block is waiting afterwards.
    controller->changeViewPolicy(0);
    EXPECT_EQ(host->later.size(), 1u);
}

// A merge whose model no evaluation context can be built over is refused by
// the repository: its message goes to the alert, and nothing else changes.
TEST_F(KesHistoryControllerTest, ShowsARefusedMergeInAnAlert)
{
    // A layer whose opacity reads its own.
    KesLayer::Parts layer = KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("One"), {}, nullptr)->parts();
    // The opacity is keyframed over a time taken from the opacity of layer "One", which is this
    // same layer. Working out the value would need the value itself, so no context can be built.
    layer.opacity = KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(
        KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("One"), QStringLiteral("opacity")), 0,
        KesNumber::numberWithValue(1));
    const KesModelPtr damaged =
        KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("A"), cg::Rect(0, 0, 10, 10), {KesLayer::layerWithParts(layer)})}, {});
    const KesVersionPtr first = start();
    edit("Idea");
    repository->addBranchFromVersion(first, QStringLiteral("Other"));
    const KesVersionPtr head = edit("Other side");
    load();
    // Replaces the merge so that it returns the damaged model whatever it is given. The lambda
    // refers to the local variable, which outlives the request below.
    repository->setModelMerge([&](const KesModelPtr &, const KesModelPtr &, const KesModelPtr &) { return damaged; });
    const std::size_t versions = repository->allVersions().size();
    const std::size_t batches = list->batches.size();
    controller->wantsMergeVersionToBranch(mainBranch()->version(), repository->focusedBranch());
    ASSERT_EQ(host->errors.size(), 1);
    // Only the start is compared, as the rest is the repository's own reason for refusing.
    EXPECT_TRUE(host->errors[0].startsWith(QStringLiteral("The versions cannot be merged: "))) << host->errors[0].toStdString();
    EXPECT_EQ(repository->allVersions().size(), versions);
    EXPECT_EQ(repository->focusedVersion(), head);
    EXPECT_EQ(list->batches.size(), batches);
}

// A change that stamped a version deep in the list and left the chain as it
// was: the rows above it are removed and inserted again; its row and those
// below stay.
TEST_F(KesHistoryControllerTest, ReplacesTheRowsAboveAnUpdatedVersion)
{
    start();
    KesVersionPtr a = edit("a");
    edit("b");
    edit("c");
    load();
    // A copy of the chain from before the stamp, to show at the end that the same versions are
    // still listed in the same order.
    const std::vector<KesVersionPtr> before = controller->historyItems();
    repository->beginChanges();
    a->updateWithKind(KesVersionKind_RemoteMerge, repository->time());
    repository->endChanges();
    // The rows are c, b, a, New Document, and the stamped a is at index 2. The two rows above it
    // leave and return, which gives (2, 2).
    EXPECT_EQ(list->batches.back(), std::make_pair(2, 2));
    EXPECT_EQ(controller->historyItems(), before);
}
