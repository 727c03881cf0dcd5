// The progress sheet: what it shows for each update, Cancel and Escape, the
// pump's pace on the manual clock, and a window that goes away mid-pump.
#include "controls/core/KesProgress.h"
#include "controls/containers/KesProgressWindowController.h"
#include "platform/runloop/KesRunLoop.h"

#include "KesTestWidgetApplication.h"

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace {

// Drives a progress sheet over a document window with a manual clock and a counting event pump, so
// that the pace can be checked without waiting. Set-up hands the clock to the shared run loop,
// hooks the pump and shows the sheet; the tests then send updates, clicks and keys and read back
// the label, bar and button. Whatever a test puts in onPump runs inside updateProgress, so it can
// read the run loop's mode or destroy the window in the middle of a call. Tear-down resets the run
// loop because it is shared beyond one test.
class KesProgressWindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesTestWidgetApplication();
        // The clock goes in before the sheet is shown, since the moment of showing counts for the
        // pace: an update at that same instant does not pump.
        KesRunLoop::main().setClock(clock);
        documentWindow = std::make_unique<QWidget>();
        documentWindow->resize(400, 300);
        documentWindow->show();
        sheet->setEventPump([this] {
            ++pumps;
            if (onPump) onPump();
        });
        sheet->showProgressPanelOnWindow(documentWindow.get());
    }
    void TearDown() override { KesRunLoop::main().reset(); }
    // Time stands at 100 until a test advances it, so updates in a row share one instant.
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(100);
    std::unique_ptr<QWidget> documentWindow;
    // Declared after the document window, so the fixture lets go of the sheet before that window
    // is destroyed.
    std::shared_ptr<KesProgressWindowController> sheet = KesProgressWindowController::controller();
    int pumps = 0;
    std::function<void()> onPump;
};

TEST_F(KesProgressWindowControllerTest, TheSheetShowsTheStatusAndTheBar)
{
    QDialog *window = sheet->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::WindowModal);
    // As a child in Qt's ownership, the dialog dies with the document window; the test that closes
    // the window mid-pump relies on this.
    EXPECT_EQ(window->parentWidget(), documentWindow.get());
    EXPECT_TRUE(sheet->isProgressPanelVisible());
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Preparing\u2026"));

    sheet->updateProgress(0.25, QStringLiteral("Exporting... (1 of 4)"));
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Exporting... (1 of 4)"));
    EXPECT_EQ(sheet->indicator()->maximum(), 1000);
    // The fraction is scaled to the bar's maximum: 0.25 of 1000 is 250.
    EXPECT_EQ(sheet->indicator()->value(), 250);
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());

    // A full fraction makes the bar indeterminate, which Qt shows when minimum and maximum are
    // both 0. The empty text brings back the preparing message.
    sheet->updateProgress(1, QString());
    EXPECT_EQ(sheet->indicator()->maximum(), 0); // indeterminate
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Preparing\u2026"));

    // A second show of a visible sheet does nothing.
    sheet->showProgressPanelOnWindow(documentWindow.get());
    EXPECT_EQ(sheet->window(), window);
    sheet->hideProgressPanel();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(sheet->isProgressPanelVisible());
}

TEST_F(KesProgressWindowControllerTest, CancelKeepsCancellingOnScreen)
{
    sheet->updateProgress(0.5, QStringLiteral("Half"));
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet->didClickCancel());
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Cancelling\u2026"));
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    // After a cancel, an update changes neither text nor bar: the value stays at 500 from the 0.5
    // above, not 750.
    sheet->updateProgress(0.75, QStringLiteral("Later"));
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Cancelling\u2026"));
    EXPECT_EQ(sheet->indicator()->value(), 500);
}

// Escape is the cancel key; Return and Enter, typed with the sheet or its
// button focused, leave the operation running.
TEST_F(KesProgressWindowControllerTest, EscapeIsCancelAndReturnIsNot)
{
    struct Case {
        Qt::Key key;
        bool onButton;
        bool cancels;
    };
    for (const Case &c : {Case{Qt::Key_Escape, false, true}, Case{Qt::Key_Escape, true, true}, Case{Qt::Key_Return, false, false},
                          Case{Qt::Key_Return, true, false}, Case{Qt::Key_Enter, false, false}, Case{Qt::Key_Enter, true, false}}) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << (c.onButton ? " on the button" : " on the sheet"));
        // A new controller for each case, because a cancel sticks and would carry over into the
        // next.
        const auto fresh = KesProgressWindowController::controller();
        fresh->showProgressPanelOnWindow(documentWindow.get());
        QWidget *target = c.onButton ? static_cast<QWidget *>(fresh->cancelButton()) : fresh->window();
        if (c.onButton) fresh->cancelButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, c.key);
        EXPECT_EQ(fresh->didClickCancel(), c.cancels);
        // A plain QDialog closes on Escape; this one has to stay up until hideProgressPanel.
        EXPECT_TRUE(fresh->window()->isVisible());
        fresh->hideProgressPanel();
    }
}

TEST_F(KesProgressWindowControllerTest, TheSheetPumpsAtMostThirtyTimesASecondInTheTrackingMode)
{
    // Starts as Default, so the check for EventTracking also fails if the pump never ran.
    KesRunLoopMode modeDuringPump = KesRunLoopMode::Default;
    onPump = [&] { modeDuringPump = KesRunLoop::main().currentMode(); };
    sheet->updateProgress(0.1, QStringLiteral("a"));
    EXPECT_EQ(pumps, 0); // shown just now
    // One thirtieth of a second is about 0.0333, so 0.034 is just enough for a pump.
    clock->advance(0.034);
    sheet->updateProgress(0.2, QStringLiteral("b"));
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(modeDuringPump, KesRunLoopMode::EventTracking);
    EXPECT_EQ(KesRunLoop::main().currentMode(), KesRunLoopMode::Default);
    // Counted from the last pump, 0.02 is too soon; the next step makes it 0.04 and the pump runs
    // again.
    clock->advance(0.02);
    sheet->updateProgress(0.3, QStringLiteral("c"));
    EXPECT_EQ(pumps, 1);
    clock->advance(0.02);
    sheet->updateProgress(0.4, QStringLiteral("d"));
    EXPECT_EQ(pumps, 2);
    EXPECT_EQ(sheet->lastUIUpdate(), clock->now());
}

TEST_F(KesProgressWindowControllerTest, AWindowClosedDuringThePumpLeavesTheSheetUntouched)
{
    // Destroys the dialog, with its label, bar and button, while updateProgress is still running,
    // so nothing after the pump may use them.
    onPump = [this] { documentWindow.reset(); };
    // A whole second makes the pump due; without it the update would not pump and the window would
    // stay open.
    clock->advance(1);
    sheet->updateProgress(0.5, QStringLiteral("Closing"));
    EXPECT_EQ(sheet->window(), nullptr);
    // Nothing left to touch, and nothing breaks.
    clock->advance(1);
    sheet->updateProgress(0.6, QStringLiteral("After"));
    sheet->cancelOperation();
    sheet->hideProgressPanel();
    EXPECT_FALSE(sheet->isProgressPanelVisible());
}

TEST_F(KesProgressWindowControllerTest, AProgressTreeDrivesTheSheetThroughItsRoles)
{
    const KesProgressPtr progress = KesProgress::progressWithTotalWork(4);
    progress->setTitle(QStringLiteral("Importing"));
    KesProgressPanelPtr panel = sheet;
    KesProgressSourcePtr source = progress;
    // The callback holds the sheet by value but reads the progress through its argument, so the
    // progress does not keep itself alive.
    source->addCallback([panel](const KesProgressSource &node, double) {
        panel->updateProgress(node.progress(), node.titleWithCount());
        if (node.isFinished()) panel->hideProgressPanel();
    });
    // One of four units done gives 0.25, or 250 on the bar, while the title counts the unit now
    // under way, the second.
    progress->advanceWorkBy(1);
    EXPECT_EQ(sheet->indicator()->value(), 250);
    EXPECT_EQ(sheet->statusLabel()->text(), QStringLiteral("Importing... (2\u00A0of 4)"));
    progress->finish();
    EXPECT_FALSE(sheet->isProgressPanelVisible());
}

} // namespace
