// The platform popover: a child window of the owner's window beside the
// rectangle on the preferred edge, sized to its content plus the frame and
// the arrow; the did-show notice; will-close and did-close; and what closes
// a semitransient popover (a press elsewhere in the owner's window, Escape)
// and what does not (a press inside it, an application-defined popover).
#include "platform/ui/KesPlatformPopover.h"

#include "platform/notification/KesNotificationCenter.h"
#include "platform/ui/KesPlatformView.h"

#include "KesTestWidgetApplication.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Makes its view on first request, and again if the last one was destroyed, since the `QPointer`
// then reads null.
struct KesContentController final : KesPopoverContentViewController {
    QWidget *popoverContentView() override
    {
        if (!view) view = new QWidget();
        return view;
    }
    QPointer<QWidget> view;
};

// Notes at each call whether the popover still counts as shown, so a test checks the order and the
// state together.
struct KesClosingDelegate final : KesPlatformPopoverDelegate {
    void popoverWillClose(KesPlatformPopover *popover) override { events.push_back(popover->isShown() ? "will (shown)" : "will (hidden)"); }
    void popoverDidClose(KesPlatformPopover *popover) override { events.push_back(popover->isShown() ? "did (shown)" : "did (hidden)"); }
    std::vector<std::string> events;
};

// An unflipped view (y up) in a shown owner window.
struct KesPopoverOwner {
    // Comes before `window`, since members are built in order of declaration and a `QWidget` needs
    // the application to exist.
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    KesPopoverOwner()
    {
        window.setGeometry(200, 150, 400, 300);
        view = new KesPlatformView(&window);
        view->setGeometry(0, 0, 400, 300);
        window.show();
    }
    QWidget window;
    KesPlatformView *view = nullptr;
};

// Gives a popover that is set up but not shown; the caller owns it and shows it itself.
std::unique_ptr<KesPlatformPopover> kesPopover(cg::Size contentSize, KesPopoverBehavior behavior)
{
    auto popover = std::make_unique<KesPlatformPopover>();
    popover->setContentViewController(std::make_shared<KesContentController>());
    popover->setContentSize(contentSize);
    popover->setBehavior(behavior);
    return popover;
}

} // namespace

TEST(KesPlatformPopoverTest, StandsBesideTheRectangleOnThePreferredEdgeSizedToItsContent)
{
    KesPopoverOwner owner;
    const int inset = KesPlatformPopover::kContentInset, arrow = KesPlatformPopover::kArrowLength;
    // The rectangle (100, 100, 40, 20) of an unflipped 300-point-high view is Qt's (100, 180, 40, 20).
    const QPoint origin = owner.view->mapToGlobal(QPoint(0, 0));
    struct Case {
        const char *name;
        KesRectEdge edge;
        QPoint tip;       // in the view's Qt coordinates
        QSize size;
    };
    // The 100 x 50 content has the inset on both sides, and the arrow adds its length only along
    // the axis it points on: to the height for the y edges, to the width for the x edges.
    const QSize vertical(100 + 2 * inset, 50 + 2 * inset + arrow), horizontal(100 + 2 * inset + arrow, 50 + 2 * inset);
    // Each tip is the middle of the rectangle's edge in Qt's coordinates. Min y lies at 300 - 100
    // = 200 and max y at 300 - 120 = 180, with x = 100 + 40 / 2 = 120; the side edges have y = 180
    // + 20 / 2 = 190.
    const std::vector<Case> cases = {
        {"min y: below in an unflipped view", KesRectEdge_MinY, QPoint(120, 200), vertical},
        {"max y: above", KesRectEdge_MaxY, QPoint(120, 180), vertical},
        {"min x: left", KesRectEdge_MinX, QPoint(100, 190), horizontal},
        {"max x: right", KesRectEdge_MaxX, QPoint(140, 190), horizontal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto popover = kesPopover({100, 50}, KesPopoverBehavior_ApplicationDefined);
        popover->showRelativeToRect({100, 100, 40, 20}, owner.view, c.edge);
        ASSERT_TRUE(popover->isShown());
        EXPECT_EQ(popover->popoverWindow()->parentWidget(), &owner.window);
        EXPECT_TRUE(popover->popoverWindow()->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(popover->arrowTipOnScreen(), origin + c.tip);
        EXPECT_EQ(popover->windowFrameOnScreen().size(), c.size);
        // Grown by one pixel each way, because the tip can lie on the frame's outer border, which
        // `QRect::contains` counts as outside at the right and bottom.
        EXPECT_TRUE(popover->windowFrameOnScreen().adjusted(-1, -1, 1, 1).contains(popover->arrowTipOnScreen()));
        // The content view had no parent when made, so this holds only if showing put it into the
        // popover's window.
        EXPECT_EQ(popover->contentViewController()->popoverContentView()->window(), popover->popoverWindow());
    }
    // A new content size and positioning rectangle move a shown popover.
    auto popover = kesPopover({100, 50}, KesPopoverBehavior_ApplicationDefined);
    popover->showRelativeToRect({100, 100, 40, 20}, owner.view, KesRectEdge_MinY);
    popover->setContentSize({60, 30});
    // No second show is needed. The new rectangle has its middle at x = 0 + 40 / 2 = 20 and its
    // lower edge still at 200.
    popover->setPositioningRect({0, 100, 40, 20});
    EXPECT_EQ(popover->windowFrameOnScreen().size(), QSize(60 + 2 * inset, 30 + 2 * inset + arrow));
    EXPECT_EQ(popover->arrowTipOnScreen(), origin + QPoint(20, 200));
}

TEST(KesPlatformPopoverTest, EachShowPostsItsNoticeAndClosingTellsTheDelegateTwice)
{
    KesPopoverOwner owner;
    auto popover = kesPopover({80, 40}, KesPopoverBehavior_Semitransient);
    int shows = 0;
    // The address of `shows` is the observer's identity, used again to remove it. It has to go
    // before the test returns, as the callback holds a reference to the local.
    KesNotificationCenter::defaultCenter().addObserver(&shows, [&](const KesNotification &) { ++shows; }, KesPopoverDidShowNotification,
                                                       popover.get());
    const auto delegate = std::make_shared<KesClosingDelegate>();
    popover->setDelegate(delegate);
    popover->showRelativeToRect({10, 10, 10, 10}, owner.view, KesRectEdge_MinY);
    // Shown again without a close between, the popover posts a second notice, yet no closing pair
    // is recorded for the first show.
    popover->showRelativeToRect({20, 10, 10, 10}, owner.view, KesRectEdge_MinY);
    EXPECT_EQ(shows, 2);
    popover->close();
    // Closing a popover that is already hidden tells the delegate nothing.
    popover->close();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will (shown)", "did (hidden)"}));
    EXPECT_FALSE(popover->isShown());
    KesNotificationCenter::defaultCenter().removeObserver(&shows);
}

// Owners drop their popover as they hear it will close: a shared popover
// closed by a press in the owner's window, by Escape or by its owner's call
// finishes its close (did-close heard, window hidden) and only then goes,
// with its window.
TEST(KesPlatformPopoverTest, APopoverItsOwnerLetsGoOfInWillCloseFinishesClosingFirst)
{
    struct Owner final : KesPlatformPopoverDelegate {
        void popoverWillClose(KesPlatformPopover *) override
        {
            // A weak reference taken before the reset shows whether something else keeps the
            // popover alive through its close; if nothing did, the popover would be destroyed in
            // the middle of its own call.
            const std::weak_ptr<KesPlatformPopover> letGo = held;
            held.reset();
            heard.push_back(letGo.expired() ? "will (gone)" : "will (still closing)");
        }
        void popoverDidClose(KesPlatformPopover *popover) override { heard.push_back(popover->isShown() ? "did (shown)" : "did (hidden)"); }
        // The one strong reference the test has to the popover, so resetting it in will-close
        // really lets go.
        std::shared_ptr<KesPlatformPopover> held;
        std::vector<std::string> heard;
    };
    struct Case {
        const char *name;
        // Takes the popover by reference, so acting on it adds no owner.
        std::function<void(KesPopoverOwner &, KesPlatformPopover &)> act;
    };
    const std::vector<Case> cases = {
        {"a press in the owner's window", [](KesPopoverOwner &o, KesPlatformPopover &) { QTest::mouseClick(o.view, Qt::LeftButton, {}, QPoint(300, 20)); }},
        {"Escape in the popover", [](KesPopoverOwner &, KesPlatformPopover &p) { QTest::keyClick(p.popoverWindow(), Qt::Key_Escape); }},
        {"the owner's own close", [](KesPopoverOwner &, KesPlatformPopover &p) { p.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesPopoverOwner owner;
        const auto delegate = std::make_shared<Owner>();
        delegate->held = std::shared_ptr<KesPlatformPopover>(kesPopover({80, 40}, KesPopoverBehavior_Semitransient));
        // Weak, so that the test doesn't keep alive what it expects to be gone.
        const std::weak_ptr<KesPlatformPopover> popover = delegate->held;
        delegate->held->setDelegate(delegate);
        delegate->held->showRelativeToRect({10, 10, 10, 10}, owner.view, KesRectEdge_MinY);
        const QPointer<QWidget> window = delegate->held->popoverWindow();
        KesPlatformPopover *const shown = delegate->held.get(); // the owner's is the only hold
        // After this `shown` points to a destroyed popover and `held` is null, so only the weak
        // and guarded pointers are used below.
        c.act(owner, *shown);
        ASSERT_EQ(delegate->heard, (std::vector<std::string>{"will (still closing)", "did (hidden)"}));
        EXPECT_TRUE(popover.expired()) << "gone once closed";
        EXPECT_TRUE(window.isNull()) << "with its window";
        EXPECT_TRUE(owner.window.isVisible());
    }
}

TEST(KesPlatformPopoverTest, SemitransientAndTransientPopoversCloseWhenTheDesignerWorksElsewhere)
{
    struct Case {
        const char *name;
        KesPopoverBehavior behavior;
        std::function<void(KesPopoverOwner &, KesPlatformPopover &)> act;
        bool closes;
    };
    // Each popover points at (10, 10, 10, 10), near the view's lower left, and stands below it.
    // The press at Qt's (300, 20) is near the upper right, so it lands clear of the popover.
    const std::vector<Case> cases = {
        {"a press in the owner's window", KesPopoverBehavior_Semitransient,
         [](KesPopoverOwner &o, KesPlatformPopover &) { QTest::mouseClick(o.view, Qt::LeftButton, {}, QPoint(300, 20)); }, true},
        {"Escape in the popover", KesPopoverBehavior_Semitransient,
         [](KesPopoverOwner &, KesPlatformPopover &p) { QTest::keyClick(p.popoverWindow(), Qt::Key_Escape); }, true},
        // It shows without taking the keyboard: Escape typed where the focus stayed closes it.
        {"Escape in the owner's window", KesPopoverBehavior_Semitransient,
         [](KesPopoverOwner &o, KesPlatformPopover &) { QTest::keyClick(o.view, Qt::Key_Escape); }, true},
        {"Escape in the owner's window, transient", KesPopoverBehavior_Transient,
         [](KesPopoverOwner &o, KesPlatformPopover &) { QTest::keyClick(o.view, Qt::Key_Escape); }, true},
        {"Escape in the owner's window, application-defined", KesPopoverBehavior_ApplicationDefined,
         [](KesPopoverOwner &o, KesPlatformPopover &) { QTest::keyClick(o.view, Qt::Key_Escape); }, false},
        {"a press inside the popover", KesPopoverBehavior_Semitransient,
         [](KesPopoverOwner &, KesPlatformPopover &p) {
             QTest::mouseClick(p.contentViewController()->popoverContentView(), Qt::LeftButton, {}, QPoint(5, 5));
         },
         false},
        {"a press in another window", KesPopoverBehavior_Semitransient,
         [](KesPopoverOwner &, KesPlatformPopover &) {
             // A window of its own, with no parent link to the owner's; it lives only for the
             // click.
             QWidget other;
             other.show();
             QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(5, 5));
         },
         false},
        {"a press in the owner's window, application-defined", KesPopoverBehavior_ApplicationDefined,
         [](KesPopoverOwner &o, KesPlatformPopover &) { QTest::mouseClick(o.view, Qt::LeftButton, {}, QPoint(300, 20)); }, false},
        {"the application deactivated, semitransient", KesPopoverBehavior_Semitransient,
         [](KesPopoverOwner &, KesPlatformPopover &) {
             // Sent directly to the application object, so the case doesn't depend on the desktop
             // really moving the focus.
             QEvent deactivate(QEvent::ApplicationDeactivate);
             QApplication::sendEvent(qApp, &deactivate);
         },
         false},
        // Transient: a press in any other window, or the application losing
        // the focus; a press on the view it points at is that view's.
        {"a press in another window, transient", KesPopoverBehavior_Transient,
         [](KesPopoverOwner &, KesPlatformPopover &) {
             // The same act as for the semitransient popover above, with the opposite outcome.
             QWidget other;
             other.show();
             QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(5, 5));
         },
         true},
        {"a press in the owner's window beside the view, transient", KesPopoverBehavior_Transient,
         [](KesPopoverOwner &o, KesPlatformPopover &) {
             // The view fills the 400-wide window at first. Narrowed to 200, it no longer covers x
             // = 300, so the press falls on the window itself and not on the view the popover
             // points at.
             o.view->setGeometry(0, 0, 200, 300);
             QTest::mouseClick(&o.window, Qt::LeftButton, {}, QPoint(300, 20));
         },
         true},
        {"a press on the view it points at, transient", KesPopoverBehavior_Transient,
         [](KesPopoverOwner &o, KesPlatformPopover &) { QTest::mouseClick(o.view, Qt::LeftButton, {}, QPoint(300, 20)); }, false},
        {"a press inside the popover, transient", KesPopoverBehavior_Transient,
         [](KesPopoverOwner &, KesPlatformPopover &p) {
             QTest::mouseClick(p.contentViewController()->popoverContentView(), Qt::LeftButton, {}, QPoint(5, 5));
         },
         false},
        {"the application deactivated, transient", KesPopoverBehavior_Transient,
         [](KesPopoverOwner &, KesPlatformPopover &) {
             QEvent deactivate(QEvent::ApplicationDeactivate);
             QApplication::sendEvent(qApp, &deactivate);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new owner and popover for each case, as an act may close or change them. Declared
        // first, `owner` is destroyed last, after the popover whose window is its child.
        KesPopoverOwner owner;
        auto popover = kesPopover({80, 40}, c.behavior);
        popover->showRelativeToRect({10, 10, 10, 10}, owner.view, KesRectEdge_MinY);
        c.act(owner, *popover);
        EXPECT_EQ(!popover->isShown(), c.closes);
    }
}
