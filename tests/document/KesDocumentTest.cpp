/*
 * Drives an untitled document through edits, undo and redo, closing and sync, and checks the
 * repository, the working model and the questions put to the user. An edit or undo goes in through
 * the document, and the tests then compare the version list, the change count and the fixture's
 * recordings. Where a question is expected, its answer is queued beforehand, because the alert is
 * answered while the call under test is still running. Several tests depend on which version is
 * focused: the first has no parent to undo to, and a past one makes an edit ask first.
 */
#include "KesDocumentFixture.h"

#include "KesTestWidgetApplication.h"

#include "foundation/KesWeakTimer.h"

using namespace kes_document_test;

namespace {

TEST_F(KesDocumentTest, ANewUntitledDocumentHoldsOneVersionOfOneEmptyScene)
{
    untitled();
    const auto &versions = document->repository()->allVersions();
    ASSERT_EQ(versions.size(), 1u);
    const KesModelPtr &model = versions.front()->model();
    ASSERT_EQ(model->scenes().size(), 1u);
    const KesScenePtr &scene = model->scenes().front();
    EXPECT_EQ(scene->name(), QStringLiteral("Scene 1"));
    EXPECT_EQ(scene->frameWithoutContext(), cg::Rect(0, 0, 320, 568));
    EXPECT_TRUE(scene->rootLayer()->sublayers().empty());
    EXPECT_TRUE(model->events().empty());
    EXPECT_EQ(sceneNames(document->documentContext()->model()), QStringList{"Scene 1"});
    EXPECT_EQ(document->fileType(), KesDocument::documentType());
    EXPECT_EQ(document->repository()->documentFormat(), 42);
}

TEST_F(KesDocumentTest, ALocalEditMarksTheDocumentChangedWithoutTheFocusCommandAndUndoRunsIt)
{
    auto mirror = std::make_shared<MirrorRecorder>();
    untitled()->setMirrorController(mirror);
    const KesModelPtr first = document->documentContext()->model();
    // Creating the document may already have run the focus command and raised the change count, so
    // both are measured from here.
    focusRuns = 0;
    const std::int64_t changes = document->changeCount();

    const KesModelPtr edited = modelOfScenes({"Scene 1", "Scene 2"});
    edit(edited);
    EXPECT_EQ(focusRuns, 0);
    EXPECT_EQ(document->changeCount(), changes + 1);
    ASSERT_EQ(document->repository()->allVersions().size(), 2u);
    EXPECT_EQ(document->repository()->focusedVersion()->info(), QStringLiteral("Edit"));
    // The edit keeps the very model it was given, so pointers are compared; after undo and redo
    // the test compares scene names.
    EXPECT_EQ(document->repository()->focusedVersion()->model(), edited);
    EXPECT_EQ(document->documentContext()->model(), edited);
    EXPECT_EQ(mirror->changes, 1);
    EXPECT_TRUE(document->canUndo());
    EXPECT_EQ(document->undoActionName(), document->repository()->undoActionName());

    // Undo comes back as the focus command, which makes the shown model the undo base.
    document->undo();
    EXPECT_EQ(focusRuns, 1);
    // Undo counts as one more change and does not take the edit's change back, hence 2 above the
    // start.
    EXPECT_EQ(document->changeCount(), changes + 2);
    EXPECT_EQ(sceneNames(document->documentContext()->model()), QStringList{"Scene 1"});
    EXPECT_EQ(document->eventProcessor()->modelRegisteredForLastUndo(), document->documentContext()->model());
    EXPECT_EQ(mirror->changes, 2);
    EXPECT_TRUE(usageEvents->names.contains(QStringLiteral("repository_focus_with_command")));

    document->redo();
    EXPECT_EQ(focusRuns, 2);
    EXPECT_EQ(sceneNames(document->documentContext()->model()), (QStringList{"Scene 1", "Scene 2"}));
    EXPECT_NE(first, nullptr);
}

TEST_F(KesDocumentTest, RemoteUpdatesArePausedExactlyWhileAStreamIsProcessed)
{
    untitled();
    EXPECT_FALSE(document->repository()->areRemoteUpdatesDisabled());
    pausedDuringCommands.clear();
    edit(modelOfScenes({"a"}));
    EXPECT_FALSE(document->repository()->areRemoteUpdatesDisabled());
    document->undo(); // the focus command runs inside a stream of its own
    EXPECT_FALSE(document->repository()->areRemoteUpdatesDisabled());
    // One entry comes from the edit and one from the focus command that undo runs; the checks in
    // between show that the pause ended after each.
    EXPECT_EQ(pausedDuringCommands, (QList<bool>{true, true}));
}

TEST_F(KesDocumentTest, AnEditTheUserCancelsIsDroppedAndTheWorkingModelReturnsToItsBase)
{
    untitled();
    edit(modelOfScenes({"a"}));
    // Viewing the first version from the history makes an edit one of a past version.
    const KesRepositoryPtr repository = document->repository();
    repository->focusOnBranch(repository->focusedBranch(), repository->allVersions().front());
    ASSERT_TRUE(repository->isFocusOnPastVersion());
    const KesModelPtr shown = document->documentContext()->model();
    alerts->answerWith({KesAlertThirdButtonReturn}); // "Cancel"
    edit(modelOfScenes({"b"}));
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("Undo or Add New Branch?"));
    // The two versions are the first and a. The cancelled b adds none, and the processor goes back
    // to the model shown before the edit.
    EXPECT_EQ(document->repository()->allVersions().size(), 2u);
    EXPECT_EQ(document->eventProcessor()->model(), shown);
    EXPECT_EQ(sceneNames(document->documentContext()->model()), QStringList{"Scene 1"});
}

TEST_F(KesDocumentTest, TheFocusQuestionsMapEveryResponseToAnIntent)
{
    struct Case {
        KesFocusIntent (KesDocument::*question)();
        const char *message;
        QStringList buttons;
        std::vector<KesFocusIntent> answers; // for 1000, 1001, 1002 and any other response
    };
    // Closing is the odd one: its first button means just close, so 1000 gives 1, and with two
    // buttons the other responses all give 2. The other three questions have Cancel third, so 1002
    // and an unlisted response both give 4.
    const Case cases[] = {
        {&KesDocument::focusIntentForChangingBranch,
         "Undo before changing branch?",
         {"Undo and Change Branch", "Just Change Branch", "Cancel"},
         {2, 1, 4, 4}},
        {&KesDocument::focusIntentForClosingDocument, "Undo before closing document?", {"Just Close Document", "Undo and Close Document"}, {1, 2, 2, 2}},
        {&KesDocument::focusIntentForAddingNewVersion, "Undo or Add New Branch?", {"Undo and Change", "Add New Branch", "Cancel"}, {2, 3, 4, 4}},
        {&KesDocument::focusIntentForAddingNewBranch,
         "Undo Before Adding New Branch?",
         {"Undo and Add Brunch", "Just Add Branch", "Cancel"},
         {2, 3, 4, 4}},
    };
    untitled();
    edit(modelOfScenes({"a"})); // the focused version now has a parent
    for (const Case &c : cases) {
        // Entry i pairs with answers[i]; the last is a response that belongs to no button. For
        // changing branch, i = 1 is the second button, Just Change Branch, and expects 1.
        const KesModalResponse responses[] = {KesAlertFirstButtonReturn, KesAlertSecondButtonReturn, KesAlertThirdButtonReturn, KesModalResponseCancel};
        for (std::size_t i = 0; i < 4; ++i) {
            // The presenter keeps its alerts across all 16 rounds, so each round checks for one
            // more and reads the last.
            const std::size_t shown = alerts->shownAlerts().size();
            alerts->answerWith({responses[i]});
            EXPECT_EQ(((*document).*c.question)(), c.answers[i]) << c.message << " " << responses[i];
            ASSERT_EQ(alerts->shownAlerts().size(), shown + 1);
            const KesAlert &alert = alerts->shownAlerts().back();
            EXPECT_EQ(alert.messageText, QString::fromLatin1(c.message));
            EXPECT_EQ(alert.buttons, c.buttons);
            EXPECT_EQ(alert.style, KesAlertStyle::Warning);
        }
    }
}

TEST_F(KesDocumentTest, OnTheFirstVersionChangingBranchOrClosingAsksNothing)
{
    untitled();
    // The focused version has no parent, so there is nothing to undo and both answers come back
    // without an alert.
    EXPECT_EQ(document->focusIntentForChangingBranch(), KesFocusIntent_JustDoIt);
    EXPECT_EQ(document->focusIntentForClosingDocument(), KesFocusIntent_JustDoIt);
    EXPECT_TRUE(alerts->shownAlerts().empty());
}

TEST_F(KesDocumentTest, TheCloudMenuOpensUnderItsButton)
{
    KesTestMenuButton ui;
    untitled();
    // Without a menu, or without a sender, nothing opens.
    document->showCloudMenu(&ui.button);
    document->showCloudMenu(nullptr);
    ui.button.setMenu(&ui.menu);
    document->showCloudMenu(&ui.button);
    EXPECT_TRUE(ui.menu.isVisible());
    EXPECT_EQ(ui.menu.pos(), ui.belowButton());
}

TEST_F(KesDocumentTest, ReviewingUnsavedDocumentsFirstSettlesEachPendingBranchUndo)
{
    untitled();
    edit(modelOfScenes({"a"}));
    edit(modelOfScenes({"b"}));
    // A past version with a parent: closing on it asks.
    const KesRepositoryPtr repository = document->repository();
    // With the first version, a and b in that order, index 1 is a: it has a parent and is not the
    // newest.
    repository->focusOnBranch(repository->focusedBranch(), repository->allVersions()[1]);
    ASSERT_TRUE(repository->isFocusOnPastVersion());
    // The controller is shared beyond this test, so the document is taken out again before the
    // ASSERT that follows the review, which would leave the test early on failure.
    KesDocumentController::shared().addDocument(document);
    QStringList order;
    alerts->answerWith({KesAlertFirstButtonReturn}); // "Just Close Document"
    // The callback notes how many alerts had been shown when it ran: review:1 means the question
    // came first, review:0 would mean it came too late.
    KesDocumentController::shared().reviewUnsavedDocuments([&] { order << QStringLiteral("review:%1").arg(alerts->shownAlerts().size()); });
    KesDocumentController::shared().removeDocument(document.get());
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("Undo before closing document?"));
    EXPECT_EQ(order, QStringList{"review:1"});
    // Closing asks the same question of its own.
    alerts->answerWith({KesAlertFirstButtonReturn});
    EXPECT_TRUE(document->canCloseDocument());
    EXPECT_EQ(alerts->shownAlerts().size(), 2u);
}

TEST_F(KesDocumentTest, TheFirstSyncStartsTheOnlySyncTimer)
{
    untitled();
    EXPECT_EQ(document->syncTimer(), nullptr);
    document->sync();
    const KesWeakTimer *timer = document->syncTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isRepeating());
    EXPECT_FALSE(timer->shouldFireDuringMouseTracking());
    document->sync();
    // The same pointer shows that a second sync keeps the first timer and does not start another
    // in its place.
    EXPECT_EQ(document->syncTimer(), timer);
}

} // namespace
