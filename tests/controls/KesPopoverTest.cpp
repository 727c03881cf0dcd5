// The value editors' popover: its geometry for a content size, its place
// beside the positioning rectangle, opening and closing on the manual clock,
// following the inspector, the Escape monitor and the wheel sent on.
#include "controls/containers/KesAnimatedContentView.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "controls/containers/KesPopover.h"
#include "controls/containers/KesPopoverFrameView.h"
#include "controls/containers/KesPopoverWindow.h"
#include "controls/containers/KesScrollView.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/layers/CAAnimationGroup+Kestor.h"
#include "platform/layers/CALayer.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesViewAnimation.h"

#include "KesControlsTestSupport.h"
#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

namespace {

// A row that keeps the wheel events it hears.
class KesWheelRecordingView : public KesPlatformView {
public:
    using KesPlatformView::KesPlatformView;
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        event->accept();
    }
};

// A window 600 × 800 whose scroll view (Qt (10, 50), 300 × 600) holds a
// tall document with an 80 × 20 row at Qt (100, 200): in the window's y-up
// coordinates the scroll view starts at (10, 150) and the row's centre is at (150, 540).
class KesPopoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        window.setGeometry(100, 50, 600, 800);
        scroll = new KesScrollView(&window);
        scroll->setGeometry(10, 50, 300, 600);
        auto *document = new QWidget();
        document->resize(300, 2000);
        scroll->setDocumentView(document);
        row = new KesWheelRecordingView(document);
        row->setGeometry(100, 200, 80, 20);
        content = new KesAnimatedContentView();
        content->setFrame(cg::Rect(0, 0, 198, 278));
        editor = new QLineEdit(content);
        window.show();
        popover = KesPopover::popoverWithView(content, cg::Rect::zero(), row, 5, nullptr);
        content->setDesiredSize(cg::Size(198, 278));
    }
    void TearDown() override
    {
        popover.reset();
        delete content.data();
        KesRunLoop::main().reset();
    }
    void advance(double seconds)
    {
        clock->advance(seconds);
        KesRunLoop::main().runUntilIdle();
    }
    void openUntilReady()
    {
        popover->updatePositionWithAnimation(false);
        popover->open();
        KesRunLoop::main().runUntilIdle();
        advance(0.2);
        ASSERT_EQ(popover->state(), KesPopoverState_Ready);
    }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(300);
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    KesPlatformView window;
    KesScrollView *scroll = nullptr;
    KesWheelRecordingView *row = nullptr;
    QPointer<KesAnimatedContentView> content;
    QLineEdit *editor = nullptr;
    std::shared_ptr<KesPopover> popover;
};

TEST_F(KesPopoverTest, TheContentsDesiredSizeGivesTheDrawnPopoverTheClipViewAndTheContentsPlace)
{
    EXPECT_EQ(popover->state(), KesPopoverState_Initialized);
    EXPECT_EQ(popover->desiredSize(), cg::Size(220, 300));
    popover->updatePositionWithAnimation(false);
    KesPopoverWindow *w = popover->window();
    EXPECT_EQ(w->windowFrame().size, cg::Size(220, 700));
    EXPECT_EQ(w->size(), QSize(220, 700));
    EXPECT_EQ(w->parentWidget(), &window);
    EXPECT_EQ(popover->popoverFrameView()->visualHeight(), 300);
    // Below the drawn part, and in the strip above the arrow's tip, clicks reach what lies beneath.
    EXPECT_EQ(w->mask().boundingRect(), QRect(0, 8, 220, 292));
    EXPECT_EQ(popover->popoverFrameView()->geometry(), QRect(0, 0, 220, 700));
    EXPECT_EQ(w->clipView()->geometry(), QRect(0, 0, 220, 290));
    EXPECT_EQ(content->parentWidget(), w->clipView());
    EXPECT_EQ(content->geometry(), QRect(11, 11, 198, 278));
    EXPECT_EQ(content->autoresizingMask(), unsigned(KesViewMaxYMargin));

    // The same view again rebuilds nothing; another takes a new frame and clip view.
    KesPopoverFrameView *frameView = popover->popoverFrameView();
    popover->setContentView(content);
    EXPECT_EQ(popover->popoverFrameView(), frameView);
    QWidget plain;
    plain.resize(50, 40);
    popover->setContentView(&plain);
    EXPECT_NE(popover->popoverFrameView(), frameView);
    EXPECT_EQ(plain.geometry(), QRect(11, 11, 50, 40));
    EXPECT_EQ(content->parentWidget(), nullptr); // the old content left the window
    // A plain view changes the size only through the setter.
    EXPECT_EQ(popover->desiredSize(), cg::Size(220, 300));
    popover->setDesiredSize(cg::Size(72, 62));
    popover->updatePositionWithAnimation(false);
    EXPECT_EQ(popover->window()->clipView()->geometry(), QRect(0, 0, 72, 52));
    popover->setContentView(content);
    plain.setParent(nullptr);

    EXPECT_KES_ASSERTION(popover->animatedContentViewDidChangeDesiredSize(content, cg::Size(10, 10)),
                         "NSEqualSizes(animatedContentView.desiredSize, newDesiredContentSize)");
    EXPECT_EQ(KesPopover::frameRectForContentRect(cg::Rect(0, 0, 220, 700)), cg::Rect(-11, -11, 242, 722));
    EXPECT_EQ(KesPopover::contentRectForFrameRect(cg::Rect(5, 5, 242, 722)), cg::Rect(11, 11, 220, 700));
}

TEST_F(KesPopoverTest, ThePopoverHangsNinePointsBelowTheClampedCentreWithTheArrowOverIt)
{
    // The placement alone: the top edge, after positioning's 5-point drop, 9 below the anchor.
    for (const cg::Point anchor : {cg::Point(150, 540), cg::Point(0, 0), cg::Point(300, 12.5)}) {
        const cg::Point origin = KesPopover::originForAnchor(anchor, 80, cg::Size(220, 700), 5);
        EXPECT_EQ(origin.y - 5 + 700, anchor.y - 9);
        // The arrow's x in the window (220 − 10 − 40 − 5) lies over the anchor.
        EXPECT_EQ(origin.x + (220 - 10 - 40 - 5), anchor.x);
    }

    popover->updatePositionWithAnimation(false);
    EXPECT_TRUE(popover->isArrowVisible());
    EXPECT_EQ(popover->popoverFrameView()->pointerXPosition(), 165);
    EXPECT_EQ(popover->window()->windowFrame(), cg::Rect(-15, -169, 220, 700));
    EXPECT_EQ(popover->desiredOrigin(), cg::Point(-15, -169));
    // In Qt's terms: the top edge 9 below the row's centre (Qt y 260).
    EXPECT_EQ(popover->window()->geometry().topLeft(), QPoint(-15, 269));
    EXPECT_EQ(popover->ghostWindow()->windowFrame(), cg::Rect(-75, -229, 340, 820));

    // A zero rectangle took the bounds once: later bounds do not move it.
    EXPECT_EQ(popover->positioningRect(), cg::Rect(0, 0, 80, 20));
    row->resize(120, 40);
    EXPECT_EQ(popover->positioningRect(), cg::Rect(0, 0, 80, 20));
    row->resize(80, 20);

    struct Case {
        const char *name;
        QPoint rowAt;
        cg::Point anchor; // the clamped centre, window coordinates
    };
    const Case outside[] = {
        {"below the scroll view", QPoint(100, 700), cg::Point(150, 150)},
        {"beyond its width", QPoint(320, 200), cg::Point(310, 540)},
        {"left of it", QPoint(-100, 200), cg::Point(10, 540)},
    };
    for (const Case &c : outside) {
        SCOPED_TRACE(c.name);
        row->move(c.rowAt);
        EXPECT_FALSE(popover->isArrowVisible());
        EXPECT_EQ(popover->popoverFrameView()->pointerXPosition(), 165); // kept
        EXPECT_EQ(popover->originForPositioningRect(popover->positioningRect()), KesPopover::originForAnchor(c.anchor, 80, cg::Size(220, 700), 5));
    }
}

TEST_F(KesPopoverTest, OpeningGrowsTheSnapshotForPointTwoSecondsAndClosingEndsInClosed)
{
    popover->updatePositionWithAnimation(false);
    popover->open();
    EXPECT_EQ(popover->state(), KesPopoverState_Opening);
    KesRunLoop::main().runUntilIdle(); // the snapshot is taken at a later turn
    ca::Layer &layer = *popover->animLayer();
    EXPECT_EQ(popover->window()->alphaValue(), 0);
    ASSERT_TRUE(layer.contents());
    // Over the window's place in the ghost, the anchor at the arrow.
    EXPECT_EQ(layer.frame(), cg::Rect(60, 60, 220, 700));
    EXPECT_EQ(layer.anchorPoint(), cg::Point(170.0 / 220, 15.0 / 700));
    EXPECT_EQ(layer.contentsGravity(), ca::GravityCenter);
    // Ghost over popover over content.
    const QObjectList &order = window.children();
    EXPECT_GT(order.indexOf(popover->ghostWindow()), order.indexOf(popover->window()));
    EXPECT_GT(order.indexOf(popover->window()), order.indexOf(scroll));

    advance(0.1);
    const double half = ca::MediaTimingFunction::defaultFunction().valueAt(0.5);
    EXPECT_NEAR(layer.presentationValueForKeyPath(QStringLiteral("transform.scale")).number(), half, 1e-9);
    EXPECT_NEAR(layer.presentationOpacity(), 0.5, 1e-6);
    EXPECT_EQ(popover->state(), KesPopoverState_Opening);
    {
        // The snapshot grows from the arrow's place (the ghost's (235, 75)): at this scale
        // its drawn part reaches from the arrow down about 0.8 × 300 and across 0.8 × 220.
        const QImage ghost = kesPainted(*popover->ghostWindow());
        int inside = 0, outside = 0;
        for (int y = 0; y < ghost.height(); ++y)
            for (int x = 0; x < ghost.width(); ++x) {
                if (qAlpha(ghost.pixel(x, y)) < 16) continue;
                (x >= 95 && x <= 280 && y >= 55 && y <= 320 ? inside : outside) += 1;
            }
        EXPECT_GT(inside, 25000);
        EXPECT_EQ(outside, 0);
    }
    advance(0.1);
    EXPECT_EQ(popover->state(), KesPopoverState_Ready);
    EXPECT_EQ(popover->window()->alphaValue(), 1);
    EXPECT_EQ(KesViewAnimator::alphaValue(popover->ghostWindow()), 0);
    EXPECT_KES_ASSERTION(popover->open(), "self.state == KesPopoverState_Initialized");

    popover->close();
    EXPECT_EQ(popover->state(), KesPopoverState_Closing);
    EXPECT_NEAR(layer.presentationValueForKeyPath(QStringLiteral("transform.scale")).number(), 1, 1e-9);
    advance(0.2);
    EXPECT_EQ(popover->state(), KesPopoverState_Closed);
    EXPECT_EQ(popover->ghostWindow(), nullptr);
    EXPECT_FALSE(popover->window()->isVisible());
    EXPECT_KES_ASSERTION(popover->close(), "self.state == KesPopoverState_Ready || self.state == KesPopoverState_Opening");
}

TEST_F(KesPopoverTest, AClosingDuringTheOpeningShrinksFromFullSize)
{
    popover->updatePositionWithAnimation(false);
    popover->open();
    KesRunLoop::main().runUntilIdle();
    advance(0.1);
    popover->close();
    ca::Layer &layer = *popover->animLayer();
    EXPECT_NEAR(layer.presentationValueForKeyPath(QStringLiteral("transform.scale")).number(), 1, 1e-9);
    EXPECT_NEAR(layer.presentationOpacity(), 1, 1e-6);
    advance(0.1);
    EXPECT_NEAR(layer.presentationValueForKeyPath(QStringLiteral("transform.scale")).number(),
                1 - ca::MediaTimingFunction::defaultFunction().valueAt(0.5), 1e-9);
    EXPECT_EQ(popover->state(), KesPopoverState_Closing); // the open animation's unfinished stop changes nothing
    advance(0.1);
    EXPECT_EQ(popover->state(), KesPopoverState_Closed);
}

TEST_F(KesPopoverTest, AClosingBeforeTheSnapshotLeavesNothingToOpen)
{
    popover->updatePositionWithAnimation(false);
    popover->open();
    popover->close(); // the snapshot step is still queued
    advance(0.2);
    EXPECT_EQ(popover->state(), KesPopoverState_Closed);
    EXPECT_EQ(popover->ghostWindow(), nullptr);
    EXPECT_FALSE(popover->window()->isVisible());
}

TEST_F(KesPopoverTest, AWindowGoneBeforeTheSnapshotLeavesNothingToOpen)
{
    popover->updatePositionWithAnimation(false);
    popover->open();
    // The document window closing takes the popover's overlay with it while
    // the snapshot step is still queued.
    delete popover->window();
    KesRunLoop::main().runUntilIdle();
    advance(0.2);
    EXPECT_EQ(popover->window(), nullptr);
}

TEST_F(KesPopoverTest, ItFollowsTheInspectorsScrollingAndUpdatesAndTheWindowsResize)
{
    openUntilReady();
    const cg::Point start = popover->desiredOrigin();
    // Scrolling moves it at once.
    scroll->verticalScrollBar()->setValue(50);
    EXPECT_EQ(popover->desiredOrigin(), cg::Point(start.x, start.y + 50));
    EXPECT_EQ(KesViewAnimator::runningAnimation(popover->window(), QStringLiteral("frame")), std::nullopt);

    // Not while the inspector updates: the did-update moves it over 0.2 s.
    WDMNotificationCenter::postGlobalNotificationName(KesInspectorWillUpdateNotification);
    EXPECT_TRUE(popover->isInspectorChanging());
    scroll->verticalScrollBar()->setValue(100);
    EXPECT_EQ(popover->desiredOrigin(), cg::Point(start.x, start.y + 50));
    WDMNotificationCenter::postGlobalNotificationName(KesInspectorDidUpdateNotification);
    EXPECT_FALSE(popover->isInspectorChanging());
    EXPECT_EQ(popover->desiredOrigin(), cg::Point(start.x, start.y + 100));
    const auto move = KesViewAnimator::runningAnimation(popover->window(), QStringLiteral("frame"));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->duration, 0.2);
    EXPECT_EQ(move->timingFunction, ca::MediaTimingFunction::defaultFunction());
    EXPECT_TRUE(KesViewAnimator::runningAnimation(popover->ghostWindow(), QStringLiteral("frame")));
    advance(0.2);
    const int rowCentre = row->mapTo(&window, QPoint(0, 10)).y();
    EXPECT_EQ(popover->window()->geometry().top(), rowCentre + 9);

    // A taller window moves the origin, and the popover stays by the row.
    window.resize(600, 900);
    EXPECT_EQ(popover->desiredOrigin(), cg::Point(start.x, start.y + 200));
    EXPECT_EQ(popover->window()->geometry().top(), rowCentre + 9);
}

TEST_F(KesPopoverTest, EscapeInThePopoverClosesItAndEveryEventPassesOn)
{
    openUntilReady();
    popover->startMonitoring();
    EXPECT_TRUE(popover->isMonitoring());
    QLineEdit outside(&window);
    QTest::keyClick(&outside, Qt::Key_Escape);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(popover->state(), KesPopoverState_Ready);
    QTest::keyClicks(editor, QStringLiteral("12"));
    EXPECT_EQ(editor->text(), QStringLiteral("12")); // passed on
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(popover->state(), KesPopoverState_Closing);
    // Closing leaves the monitor in place; stopping removes it.
    EXPECT_TRUE(popover->isMonitoring());
    popover->stopMonitoring();
    EXPECT_FALSE(popover->isMonitoring());
}

TEST_F(KesPopoverTest, TheWheelOverThePopoverGoesToThePositioningView)
{
    openUntilReady();
    QWidget *w = popover->window();
    QWheelEvent wheel(QPointF(50, 50), w->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &wheel);
    EXPECT_EQ(row->wheels, 1);
}

TEST(KesPopoverFrameView, TheShapeHangsFromTheTopOrUpsideDownFromTheBottom)
{
    KesTestWidgetApplication();
    KesPopoverFrameView view(cg::Rect(0, 0, 220, 500));
    EXPECT_EQ(view.pointerXPosition(), 110);
    view.setVisualHeight(300);
    view.setArrowVisible(true);
    const auto inkInRows = [](const QImage &picture, int from, int to) {
        int ink = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < picture.width(); ++x) ink += qAlpha(picture.pixel(x, y)) > 128;
        return ink;
    };
    const QImage upright = kesPainted(view);
    EXPECT_GT(inkInRows(upright, 20, 280), 30000);
    EXPECT_EQ(inkInRows(upright, 340, 500), 0);
    view.setVerticallyFlipped(true);
    const QImage flipped = kesPainted(view);
    EXPECT_EQ(inkInRows(flipped, 0, 160), 0);
    EXPECT_GT(inkInRows(flipped, 220, 480), 30000);
}

} // namespace
