// The main and left split views: limits, collapse and restore, resizing,
// the draggable divider, the animated move and the scroller-style refit.
#include "controls/containers/KesInspectorMetrics.h"
#include "controls/containers/KesLeftSplitView.h"
#include "controls/containers/KesSplitView.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/runloop/KesRunLoop.h"

#include "KesControlsTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleFactory>
#include <gtest/gtest.h>

namespace {

// Keeps the requests in order of arrival, so a test can check both how often the view asked and
// which view it passed along.
class CollapseRecorder final : public KesSplitViewCollapseDelegate {
public:
    void splitViewWantsCollapse(KesSplitView *splitView) override { asked.push_back(splitView); }
    std::vector<KesSplitView *> asked;
};

class KesSplitViewTest : public ::testing::Test {
protected:
    // The manual clock goes in before the view is laid out, so animation times count from 1000 and
    // move on only through advance().
    void SetUp() override
    {
        KesTestWidgetApplication();
        KesRunLoop::main().setClock(clock);
        layOut(600, 300);
    }
    // GoogleTest calls this before the fixture's members are destroyed, so the split view still
    // exists while the shared run loop is reset.
    void TearDown() override { KesRunLoop::main().reset(); }
    // A split view of the height, with its divider at the position the nib laid out.
    void layOut(int height, int divider)
    {
        // Assigning a new view destroys the previous one, so a pointer to the old view must not be
        // used after a second layout.
        split = std::make_unique<KesSplitView>();
        split->setGeometry(0, 0, 800, height);
        top = new QWidget();
        bottom = new QWidget();
        split->setTopView(top);
        split->setBottomView(bottom);
        split->show();
        // The height has to be set before this, because the limits depend on it: at 600 the
        // divider may stand from 100 to 405.
        split->setDividerPosition(divider);
    }
    // Turns the run loop after moving the manual clock on.
    void advance(double seconds)
    {
        clock->advance(seconds);
        KesRunLoop::main().runOnce();
    }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000);
    std::unique_ptr<KesSplitView> split;
    QWidget *top = nullptr;
    QWidget *bottom = nullptr;
};

TEST_F(KesSplitViewTest, LimitsByHeightAndCollapsedFlag)
{
    struct Case {
        const char *name;
        int height;
        double position;
        bool collapsed;
        double expected;
    };
    // The maximum is the height less 195, so 600 gives 405 and 250 gives 55. In the short view the
    // minimum of 100 lies beyond that maximum, and 150 comes back as 55. The collapsed flag
    // bypasses both limits and answers the full height, even for a proposal of 0.
    const Case cases[] = {
        {"within", 600, 300, false, 300}, {"below the top minimum", 600, 50, false, 100},
        {"above the bottom minimum", 600, 500, false, 405}, {"too short: the maximum wins", 250, 150, false, 55},
        {"collapsed: the full height", 600, 300, true, 600}, {"collapsed from below", 600, 0, true, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        split->setGeometry(0, 0, 800, c.height);
        EXPECT_EQ(split->limitedDividerPosition(c.position, c.collapsed), c.expected);
    }
    // These two hand the proposed coordinate back unchanged, even a 5 that is below the top
    // minimum; the limiting is done by limitedDividerPosition.
    EXPECT_EQ(split->constrainedMinCoordinate(5, 1, false), 5);
    EXPECT_EQ(split->constrainedMaxCoordinate(5000, 1, true), 5000);
}

TEST_F(KesSplitViewTest, CollapsingPutsTheDividerAtTheBottomAndRestoringReturnsWithinTheLimits)
{
    split->setIsCollapsed(true, false, 0);
    EXPECT_TRUE(split->isCollapsed());
    EXPECT_EQ(split->dividerPosition(), 600);
    EXPECT_EQ(bottom->height(), 0);
    // A collapsed view leaves nothing to grab: the draggable area is empty whatever the divider's
    // own rectangle is.
    EXPECT_EQ(split->splitViewEffectiveRect(split->dividerRect(), split->dividerRect(), 0), cg::Rect());
    split->setIsCollapsed(false, false, 0);
    EXPECT_EQ(split->dividerPosition(), 300);
    EXPECT_EQ(bottom->geometry(), QRect(0, 300, 800, 300));

    // A stored position beyond the limits comes back limited.
    for (const auto &[stored, restored] : {std::pair{50.0, 100.0}, std::pair{500.0, 405.0}}) {
        split->setIsCollapsed(true, false, 0);
        // The position is stored while the view is collapsed, so it is the restore that has to
        // apply the limits.
        split->setUncollapsedDividerPosition(stored);
        split->setIsCollapsed(false, false, 0);
        EXPECT_EQ(split->dividerPosition(), restored);
    }
}

TEST_F(KesSplitViewTest, ASecondCollapseKeepsThePositionLaidOutInTheNib)
{
    // The view's own set-up collapses it, and the window's set-up collapses it again.
    split->setDividerPosition(250);
    split->awakeFromNib();
    // The divider already stands at 600 here. If this call stored that as the position to return
    // to, the restore would end at the limit of 405 instead of 250.
    split->setIsCollapsed(true, false, 0);
    split->setIsCollapsed(false, false, 0);
    EXPECT_EQ(split->dividerPosition(), 250);
}

TEST_F(KesSplitViewTest, TheDraggableRectangleAndTheDoubleClick)
{
    auto delegate = std::make_shared<CollapseRecorder>();
    split->setCollapseDelegate(delegate);
    split->setLeftDraggingInset(40);
    split->setRightDraggingInset(60);
    // The insets cut 40 and 60 from the width of 800, leaving 700 from x 40. The divider itself
    // has no height, so the area reaches from 10 points before its line to 5 after it.
    EXPECT_EQ(split->splitViewEffectiveRect(cg::Rect(0, 300, 800, 0), cg::Rect(), 0), cg::Rect(40, 290, 700, 15));

    KesPlatformEvent doubleClick;
    doubleClick.type = KesPlatformEventType_LeftMouseDown;
    doubleClick.clickCount = 2;
    // The event carries a screen position, so the point on the divider is converted first. Its y
    // of 300 falls inside the draggable range of 290 to 305.
    doubleClick.locationOnScreen = split->convertPointToScreen(cg::Point(400, 300));
    split->mouseDown(doubleClick);
    ASSERT_EQ(delegate->asked.size(), 1u);
    EXPECT_EQ(delegate->asked[0], split.get());
    // Collapsed, a double click is any other click: no request, and no drag either.
    split->setIsCollapsed(true, false, 0);
    split->mouseDown(doubleClick);
    EXPECT_EQ(delegate->asked.size(), 1u);
    EXPECT_EQ(split->dividerPosition(), 600);
}

TEST_F(KesSplitViewTest, ResizingChangesTheTopViewUntilItReachesItsMinimum)
{
    // The bottom view keeps its 300 points, so the top view takes the whole change: 700 less 300
    // is 400.
    split->resize(800, 700);
    EXPECT_EQ(top->height(), 400);
    EXPECT_EQ(bottom->geometry(), QRect(0, 400, 800, 300));
    // Keeping the bottom at 300 would leave 50 for the top. The top stops at 100 instead, and the
    // bottom gives way to 250.
    split->resize(800, 350);
    EXPECT_EQ(top->height(), 100);
    EXPECT_EQ(bottom->geometry(), QRect(0, 100, 800, 250));
}

TEST_F(KesSplitViewTest, TheAnimatedMoveLastsHalfASecondFromTheDelayOn)
{
    split->setDividerPosition(200, true, 0.3);
    const auto animation = KesViewAnimator::runningAnimation(split.get(), QStringLiteral("dividerPosition"));
    ASSERT_TRUE(animation.has_value());
    EXPECT_EQ(animation->duration, 0.5);
    EXPECT_EQ(animation->beginTime, 1000.3);
    EXPECT_EQ(animation->timingFunction, ca::MediaTimingFunction::defaultFunction());
    // The target is stored at once, while dividerPosition() keeps answering the position in
    // flight. Code that needs the final place must read this one.
    EXPECT_EQ(split->uncollapsedDividerPosition(), 200);

    advance(0.2); // still waiting for the delay
    EXPECT_EQ(split->dividerPosition(), 300);
    // The clock now reads 1000.55, which is 0.25 seconds into a move of 0.5. A linear move from
    // 300 to 200 would stand at exactly 250.
    advance(0.35); // halfway: the default curve is past half at the middle
    EXPECT_GT(split->dividerPosition(), 200);
    EXPECT_LT(split->dividerPosition(), 250);
    advance(0.3);
    EXPECT_EQ(split->dividerPosition(), 200);
    EXPECT_EQ(KesViewAnimator::runningAnimationCount(), 0u);
}

// A style whose scroll bars are overlay ones.
class OverlayScrollerStyle final : public QProxyStyle {
public:
    // Every hint but the transient one goes on to the base style, so the scroller style is the one
    // thing this changes.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ScrollBar_Transient) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

TEST(KesLeftSplitViewTest, TheDividerStaysBetweenTheWidthsAndTheViewFitsBesideTheInspector)
{
    KesTestWidgetApplication();
    KesPlatformView window;
    window.setGeometry(0, 0, 1194, 600);
    auto *split = new KesLeftSplitView(&window);
    split->setGeometry(0, 0, 1000, 600);
    auto *left = new QWidget();
    auto *right = new QWidget();
    split->setLeftView(left);
    split->setRightView(right);
    window.show();

    // With a width of 1000 the divider stays from 190 to 500: 100 is raised to 190, 300 passes and
    // 700 is lowered to 500.
    for (const auto &[proposed, expected] : {std::pair{100.0, 190.0}, std::pair{300.0, 300.0}, std::pair{700.0, 500.0}}) {
        split->setPositionOfDivider(proposed);
        EXPECT_EQ(split->dividerPosition(), expected) << proposed;
    }
    // The divider takes one point at 500, so the right view starts at 501 and gets the remaining
    // 499.
    EXPECT_EQ(right->geometry(), QRect(501, 0, 499, 600));
    EXPECT_EQ(split->splitViewConstrainMinCoordinate(7, 1), 7);

    split->awakeFromNib();
    EXPECT_EQ(split->dividerPosition(), 190);
    const double legacy = KesInspectorWidthForScrollerStyle(KesScrollerStyle::Legacy);
    EXPECT_EQ(legacy, 194);
    EXPECT_EQ(KesInspectorWidthForScrollerStyle(KesScrollerStyle::Overlay), 180);
    EXPECT_EQ(split->width(), 1194 - KesInspectorWidth());

    // A new application style that turns overlay scroll bars on refits the view.
    const QString before = QApplication::style()->name();
    // The application takes ownership of this style and uses it process-wide, so the former style
    // is created again by name at the end for the tests that follow.
    QApplication::setStyle(new OverlayScrollerStyle());
    EXPECT_EQ(KesPreferredScrollerStyle(), KesScrollerStyle::Overlay);
    EXPECT_EQ(split->width(), 1194 - 180);
    // Resizing keeps the sidebar's width and gives the rest to the right view.
    split->resize(900, 500);
    // The sidebar's 190 and the divider's one point leave 709 of the 900 to the right view.
    EXPECT_EQ(left->geometry(), QRect(0, 0, 190, 500));
    EXPECT_EQ(right->geometry(), QRect(191, 0, 709, 500));
    QApplication::setStyle(QStyleFactory::create(before));
}

TEST(KesLeftSplitViewTest, TheDividerIsOnePointOfTheSidebarSeparatorColour)
{
    KesTestWidgetApplication();
    KesLeftSplitView split;
    split.setGeometry(0, 0, 800, 40);
    auto *left = new QWidget();
    split.setLeftView(left);
    split.setRightView(new QWidget());
    split.setPositionOfDivider(200);
    const QImage picture = kesPainted(split);
    // Column 200 is the divider. Column 202 already lies in the right view, a bare widget, so a
    // line drawn too wide would show there.
    EXPECT_GT(picture.pixelColor(200, 20).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(202, 20).alpha(), 0);
    EXPECT_EQ(split.dividerRect(), cg::Rect(200, 0, 1, 40));
}

} // namespace
