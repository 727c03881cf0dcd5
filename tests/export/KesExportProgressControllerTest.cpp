/*
 * Sends the export progress controller the will and did messages of an export and checks the
 * progress tree, the panel calls and the text that result. The fixture gives a test its own
 * controller and a recording panel, so what was shown can be read back as lists. A full run goes
 * from generating into scene, exporter and frame, back out through the matching ends, and then
 * through saving, after which the panel is hidden. Cancelling travels the other way, from the
 * panel's flag to the controller's answer.
 */
#include "export/KesExportProgressController.h"

#include "KesTestSupport.h"
#include "controls/core/KesProgress.h"

#include <QtCore/QStringList>

namespace {

// The sheet as the controller drives it.
struct SheetLog final : KesProgressPanel {
    // Holds show and hide alone. Fractions and texts go to updates, so a test can compare this
    // list exactly however many updates arrive.
    QStringList calls;
    std::vector<std::pair<double, QString>> updates;
    bool cancelClicked = false;
    void showProgressPanelOnWindow(QWidget *) override { calls << QStringLiteral("show"); }
    void updateProgress(double progress, const QString &message) override { updates.emplace_back(progress, message); }
    void hideProgressPanel() override { calls << QStringLiteral("hide"); }
    bool didClickCancel() const override { return cancelClicked; }
    // Folds a run of equal texts into one entry, since a text may be sent again as the fraction
    // moves. A text that returns after a different one is listed twice.
    QStringList messages() const
    {
        QStringList shown;
        for (const auto &[fraction, message] : updates)
            if (shown.isEmpty() || shown.back() != message) shown << message;
        return shown;
    }
};

struct ProgressController : ::testing::Test {
    // Must stay above controller: members are initialised in the order they are declared, and the
    // controller is built with this pointer.
    std::shared_ptr<SheetLog> sheet = std::make_shared<SheetLog>();
    std::shared_ptr<KesExportProgressController> controller = KesExportProgressController::controllerWithDocumentWindow(nullptr, sheet);
};

} // namespace

TEST_F(ProgressController, LevelsAdvanceOncePerSceneAndTheMessageNamesEachScene)
{
    EXPECT_EQ(controller->message(), QString(""));
    controller->willGenerateResourcesWithScenes(3);
    EXPECT_EQ(sheet->calls, QStringList{"show"});
    const KesProgressPtr generating = controller->currentProgress();
    EXPECT_EQ(generating->parent(), controller->rootProgress());
    EXPECT_DOUBLE_EQ(generating->parentWork(), 0.95);
    EXPECT_EQ(generating->totalWork(), 3);
    const char *names[] = {"Home", "#TRANSITION", "Detail"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        controller->willExportSceneWithName(QString::fromUtf8(names[i]), 1);
        EXPECT_EQ(controller->currentProgress()->parent(), generating);
        controller->willUseExporterWithFrames(1);
        controller->didGenerateFrameWithinExporter();
        controller->didEndUsingExporter();
        controller->didEndExportingScene();
        EXPECT_EQ(controller->currentProgress(), generating);
        // The scene has closed its own level and counts as one unit here, so the value goes 1, 2,
        // 3 out of 3.
        EXPECT_EQ(generating->completedWork(), i + 1);
    }
    controller->didEndGeneratingResources();
    controller->willSaveResources(3);
    const KesProgressPtr saving = controller->currentProgress();
    EXPECT_EQ(saving->parent(), controller->rootProgress());
    EXPECT_EQ(saving->totalWork(), 3);
    for (int i = 0; i < 3; ++i) controller->didSaveResource();
    controller->didEndSavingResources();
    EXPECT_EQ(sheet->calls, (QStringList{"show", "hide"}));
    EXPECT_TRUE(controller->rootProgress()->isFinished());
    // The first is the registration's own call, before any message.
    EXPECT_EQ(sheet->messages(), (QStringList{"", "Exporting Home\u2026", "Exporting Transition\u2026", "Exporting Detail\u2026", "Saving files"}));
    EXPECT_EQ(sheet->updates.back().first, 1);
}

TEST_F(ProgressController, LongFrameCountsShowTheTimeLeft)
{
    struct Case {
        quint64 frames;
        bool estimate;
    };
    // 17 and 16 stand on either side of the change: after one finished frame, 17 frames show an
    // estimate and 16 do not.
    for (const Case &c : {Case{61, true}, Case{17, true}, Case{16, false}, Case{1, false}}) {
        SCOPED_TRACE(c.frames);
        auto log = std::make_shared<SheetLog>();
        const auto made = KesExportProgressController::controllerWithDocumentWindow(nullptr, log);
        made->willGenerateResourcesWithScenes(1);
        made->willExportSceneWithName(QStringLiteral("Home"), 1);
        made->willUseExporterWithFrames(c.frames);
        made->didGenerateFrameWithinExporter();
        const QString shown = log->updates.back().second;
        // Just the start is compared, because the test does not fix the time inside the brackets.
        if (c.estimate) EXPECT_TRUE(shown.startsWith(QStringLiteral("Exporting Home\u2026   ("))) << shown.toStdString();
        else EXPECT_EQ(shown, QStringLiteral("Exporting Home\u2026"));
        EXPECT_GT(log->updates.back().first, 0);
    }
}

TEST_F(ProgressController, CancelStaysAndACancelledExportStillHidesTheSheet)
{
    controller->willGenerateResourcesWithScenes(2);
    controller->willExportSceneWithName(QStringLiteral("Home"), 1);
    controller->willUseExporterWithFrames(61);
    EXPECT_FALSE(controller->exportShouldCancel());
    sheet->cancelClicked = true;
    EXPECT_TRUE(controller->exportShouldCancel());
    sheet->cancelClicked = false; // the sheet resets its own flag
    // The panel's flag is down again, so a true answer must come from what the controller kept.
    EXPECT_TRUE(controller->exportShouldCancel());
    controller->didEndUsingExporter();
    // The provider stops without its ends; the command still saves nothing.
    controller->willSaveResources(0);
    controller->didEndSavingResources();
    EXPECT_EQ(sheet->calls, (QStringList{"show", "hide"}));

    // cancelClicked is false by now, so on this new controller the true answer comes from
    // setExportShouldCancel.
    auto fresh = KesExportProgressController::controllerWithDocumentWindow(nullptr, sheet);
    fresh->setExportShouldCancel(true);
    EXPECT_TRUE(fresh->exportShouldCancel());
}

TEST_F(ProgressController, UnbalancedMessagesStop)
{
    controller->willSaveResources(1);
    controller->didEndSavingResources();
    // The first end closed the one open level, so the second finds no current progress and must
    // assert.
    EXPECT_KES_ASSERTION(controller->didEndSavingResources(),
                         "current progress should still exist, but it doesn't. Maybe unballanced will/did pairs in this class.");
}
