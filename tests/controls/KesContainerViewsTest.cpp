// Embedding, desired sizes, the dark backdrop, the close buttons' hover
// area, the inspector's section view, the tab view and the trivial views.
#include "artwork/KesArtColor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/containers/KesAnimatedContentView.h"
#include "controls/containers/KesContainerView.h"
#include "controls/containers/KesDarkAnimatedContentView.h"
#include "controls/containers/KesFlippedView.h"
#include "controls/containers/KesSectionView.h"
#include "controls/containers/KesSemaphoreContainerView.h"
#include "controls/containers/KesSimpleBoxView.h"
#include "controls/containers/KesTabView.h"
#include "controls/containers/KesViewController.h"
#include "controls/containers/TestView.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/core/KesInstalled.h"
#include "platform/ui/KesInputState.h"

#include "KesPaintCounter.h"
#include "KesControlsTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLayout>
#include <gtest/gtest.h>

namespace {

// Has no manual clock, pointer or event script of its own. A test that depends on the pointer
// installs an input state itself.
class KesContainerViewsTest : public ::testing::Test {
protected:
    // Early enough here because the fixture has no widget members: every widget is made in a
    // test's body, after SetUp has run.
    void SetUp() override { KesTestWidgetApplication(); }
};

TEST_F(KesContainerViewsTest, AContainerEmbedsOneViewEdgeToEdgeAndKeepsItsController)
{
    KesContainerView container;
    container.setFrame(cg::Rect(0, 0, 300, 200));
    auto controller = std::make_shared<KesViewController>();
    QWidget *panel = controller->view();
    KesPlatformView elsewhere;
    // Gives the panel another parent first, so that embedding has to take it away from there and
    // not merely adopt a free view.
    panel->setParent(&elsewhere);
    container.setEmbeddedViewController(controller);
    EXPECT_EQ(container.embeddedView(), panel);
    EXPECT_EQ(container.embeddedViewController(), controller);
    EXPECT_EQ(panel->parentWidget(), &container);
    ASSERT_NE(container.layout(), nullptr);
    EXPECT_EQ(container.layout()->contentsMargins(), QMargins());
    // The layout places the child from now on. Autoresizing has to be off, or both would move the
    // view when the container changes size.
    EXPECT_FALSE(container.autoresizesSubviews());
    container.show();
    container.resize(320, 240);
    // Lays out at once. Otherwise the new geometry would wait for a layout event, and this test
    // runs no event loop.
    container.layout()->activate();
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 320, 240));

    // The same view again only replaces the stored controller.
    container.setEmbeddedView(panel, nullptr);
    EXPECT_EQ(container.embeddedView(), panel);
    EXPECT_EQ(container.embeddedViewController(), nullptr);
    EXPECT_EQ(panel->parentWidget(), &container);

    // Another view takes the place; the first leaves the container.
    auto *other = new KesPlatformView();
    container.setEmbeddedView(other);
    EXPECT_EQ(panel->parentWidget(), nullptr);
    EXPECT_EQ(other->parentWidget(), &container);
    // Counts layout items, not children: the first view's item must have left the layout along
    // with the view.
    EXPECT_EQ(container.layout()->count(), 1);
    delete panel;

    // Embedding null is ignored and does not empty the container: the view embedded before keeps
    // its place.
    container.embedView(nullptr); // nothing
    EXPECT_EQ(container.layout()->count(), 1);
}

// A view let go of in the turn it was embedded (a paint editor switching
// content twice before the next event) stays hidden: the show a layout
// queues for a new child must not turn it into a window of its own later.
TEST_F(KesContainerViewsTest, AViewReplacedInTheTurnItCameStaysHiddenOnceEventsRun)
{
    KesContainerView container;
    container.setFrame(cg::Rect(0, 0, 300, 200));
    container.show();
    // The outer container serves both passes, so in the second one it starts out holding the
    // replacement view from the first.
    for (const bool fromElsewhere : {false, true}) {
        SCOPED_TRACE(fromElsewhere ? "taken from another container" : "replaced");
        auto *first = new KesPlatformView();
        container.setEmbeddedView(first);
        // Lives for one pass only and takes the view embedded in it along when it goes. It is
        // shown before anything is embedded, so a view moved into it can become visible.
        KesContainerView second;
        second.show();
        // No events run between the first embedding and this line. That is the case under test:
        // whatever the first layout queued for the view is still waiting when the view leaves.
        if (fromElsewhere) second.setEmbeddedView(first);
        else container.setEmbeddedView(new KesPlatformView());
        // Delivers what both embeddings queued. Only after this could a wrongly kept show request
        // have opened a window.
        QCoreApplication::processEvents();
        EXPECT_EQ(first->parentWidget(), fromElsewhere ? &second : nullptr);
        EXPECT_EQ(first->isVisible(), fromElsewhere) << "shown where it went, else no stray window";
        if (fromElsewhere) {
            // Let go of in its new container's turn too.
            second.setEmbeddedView(new KesPlatformView());
            QCoreApplication::processEvents();
            EXPECT_FALSE(first->isVisible()) << "no stray window";
        }
        // Let go of in both passes, the view has no container left to delete it, so the test does.
        delete first;
    }
}

// Keeps each report in order with its sender, so a test can check how often the delegate was told
// as well as what it was told.
class SizeRecorder final : public KesAnimatedContentViewDelegate {
public:
    void animatedContentViewDidChangeDesiredSize(KesAnimatedContentView *view, cg::Size size) override { calls.push_back({view, size}); }
    std::vector<std::pair<KesAnimatedContentView *, cg::Size>> calls;
};

TEST_F(KesContainerViewsTest, TheSameDesiredSizeTwiceTellsTheDelegateOnce)
{
    KesAnimatedContentView content;
    auto delegate = std::make_shared<SizeRecorder>();
    content.setDelegate(delegate);
    content.setDesiredSize(cg::Size(198, 278));
    // Equal to the size already stored, so it must not reach the delegate.
    content.setDesiredSize(cg::Size(198, 278));
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(delegate->calls[0].first, &content);
    EXPECT_EQ(delegate->calls[0].second, cg::Size(198, 278));
    // updateDesiredSize wants the frame's size.
    content.setFrame(cg::Rect(0, 0, 120, 90));
    // The frame's 120 × 90 differs from the stored 198 × 278, so this counts as a change and makes
    // the second report.
    content.updateDesiredSize();
    ASSERT_EQ(delegate->calls.size(), 2u);
    EXPECT_EQ(delegate->calls[1].second, cg::Size(120, 90));
    EXPECT_FALSE(content.allowsVibrancy());
}

TEST_F(KesContainerViewsTest, ADarkContentViewLaysABlackBackdropUnderItsWindowsFrame)
{
    KesPlatformView frameView;
    frameView.setFrame(cg::Rect(0, 0, 220, 300));
    // Made before the content view, so it is already in the frame view's child list when the
    // backdrop arrives. The backdrop still has to end up beneath it.
    auto *sibling = new KesPlatformView(&frameView);
    auto *content = new KesDarkAnimatedContentView();
    // The content view is made without a parent, and being put into the frame view is what brings
    // the backdrop.
    content->setParent(&frameView);
    const auto backdrops = frameView.findChildren<KesPlatformView *>(QStringLiteral("KesDarkBackdrop"));
    ASSERT_EQ(backdrops.size(), 1);
    KesPlatformView *backdrop = backdrops.front();
    EXPECT_EQ(backdrop->frame(), cg::Rect(0, 0, 220, 300));
    EXPECT_EQ(backdrop->autoresizingMask(), 18u);
    // Qt paints children in list order, so index 0 is the bottom of the stack. Any other place
    // would let the black cover a sibling.
    EXPECT_EQ(frameView.children().indexOf(backdrop), 0);
    EXPECT_LT(frameView.children().indexOf(backdrop), frameView.children().indexOf(sibling));
    QImage picture = kesPainted(frameView);
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(0, 0, 0));
    // It follows the frame's size.
    frameView.setFrame(cg::Rect(0, 0, 300, 400));
    EXPECT_EQ(backdrop->frame(), cg::Rect(0, 0, 300, 400));
    // A view without a window adds nothing.
    KesDarkAnimatedContentView alone;
    EXPECT_TRUE(alone.findChildren<KesPlatformView *>().isEmpty());
}

TEST_F(KesContainerViewsTest, TheCloseButtonsAreaPostsEnterAndExitWithItselfAsObject)
{
    // Installed before the area exists, so that the area reads the test's pointer from the start
    // and not the real one.
    auto input = std::make_shared<KesManualInputState>();
    KesInstalled<KesInputStateSource>::Override installed(input);
    KesPlatformView window;
    window.setFrame(cg::Rect(0, 0, 200, 200));
    window.show();
    auto *area = new KesSemaphoreContainerView(&window);
    area->setFrame(cg::Rect(0, 140, 60, 60)); // the window's top-left corner
    area->show();
    std::vector<std::pair<QString, const void *>> heard;
    // Only its address matters: it identifies the observer, so one removal below ends the
    // observation of both names.
    const int observer = 0;
    for (const QString &name : {KesTrafficButtonMouseEnter, KesTrafficButtonMouseExit})
        WDMNotificationCenter::addGlobalObserver(&observer, [&heard](const KesNotification &note) { heard.push_back({note.name, note.object}); }, name);

    // Takes a point in the window's y-up coordinates and has the area compare it with its
    // rectangle. As with the buttons, no mouse event is sent.
    const auto pointerAt = [&](cg::Point inWindow) {
        input->setPointerLocation(window.convertPointToScreen(inWindow));
        area->resyncTrackingAreas();
    };
    ASSERT_EQ(area->trackingAreas().size(), 1u);
    EXPECT_EQ(area->trackingAreas()[0].rect, area->bounds());
    pointerAt(cg::Point(100, 50)); // outside: the assumed inside ends
    // Inside the area, which spans x 0 to 60 and y 140 to 200.
    pointerAt(cg::Point(20, 180));
    // Comes before the ASSERT on purpose: a failed one returns at once, and an observer still
    // registered would then write to a list that no longer exists.
    WDMNotificationCenter::removeObserver(&observer);
    ASSERT_EQ(heard.size(), 2u);
    // The notification carries its object as a plain address, so the area is converted to the same
    // type before the two are compared.
    EXPECT_EQ(heard[0], std::make_pair(KesTrafficButtonMouseExit, static_cast<const void *>(area)));
    EXPECT_EQ(heard[1], std::make_pair(KesTrafficButtonMouseEnter, static_cast<const void *>(area)));
}

TEST_F(KesContainerViewsTest, ASectionMirrorsItsLayoutAndChangesOneComponentAtATime)
{
    KesSectionView section;
    section.setFrame(cg::Rect(0, 0, 200, 100));
    auto *row = new QWidget(&section);
    row->setGeometry(5, 10, 150, 20);
    section.awakeFromNib();
    // The row is flipped within the section's height of 100: 100 - 10 - 20 = 70. Its x and its
    // size stay as they were.
    EXPECT_EQ(row->geometry(), QRect(5, 70, 150, 20));

    section.setY(40);
    EXPECT_EQ(section.y(), 40);
    section.setHeight(120);
    // Both earlier changes show together: the new height has not undone the y of 40, and the width
    // is still 200.
    EXPECT_EQ(section.frame(), cg::Rect(0, 40, 200, 120));
    // Within KesEqual's tolerance nothing is set (a set would round to the
    // whole point and move the frame by 1).
    KesPlatformView parent;
    parent.setFrame(cg::Rect(0, 0, 300, 300));
    section.setParent(&parent);
    section.setFrame(cg::Rect(0, 40, 200, 120));
    const QRect before = section.geometry();
    // Moves by 0.00005, inside the tolerance, so the frame should not be set at all. The geometry
    // is compared in whole pixels, where a needless rounding would show as a shift.
    section.setY(40 + 5e-5);
    section.setHeight(120 - 5e-5);
    EXPECT_EQ(section.geometry(), before);
    // The parent is declared after the section and so is destroyed first. Still attached, the
    // section would be deleted by it and then destroyed a second time at the end of the test.
    section.setParent(nullptr);

    EXPECT_TRUE(section.hasSeparator());
    // The height is 120 by now, so the last one-point row starts at 119. The width is 200 less 1
    // at each end.
    EXPECT_EQ(section.separatorRect(), cg::Rect(1, 119, 198, 1));
    section.setSectionName(QStringLiteral("Shadow"));
    EXPECT_EQ(section.description(), QStringLiteral("[KesSectionView Shadow]"));
}

TEST_F(KesContainerViewsTest, TheSectionsSeparatorIsThePrimaryColourOverBlackAlongTheBottom)
{
    KesSectionView section;
    section.setFrame(cg::Rect(0, 0, 40, 10));
    // The section is 10 high, so row 9 of the picture is its bottom row and holds the whole
    // separator.
    const QImage picture = kesPainted(section);
    const QColor line = picture.pixelColor(20, 9);
    EXPECT_EQ(picture.pixelColor(0, 9).alpha(), 0);  // inset 1 at each end
    EXPECT_EQ(picture.pixelColor(39, 9).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(20, 8).alpha(), 0); // one point high
    // Opaque although the line's colour is only 0.35 strong, because black lies under it.
    EXPECT_EQ(line.alpha(), 255);
    // 0.35 of the primary colour over black.
    const cg::RGBA primary = KesInspectorArtSheet::primaryColor()->rgba();
    // Over black only the colour's own share remains: a component of 0.8 would come out as 0.8 ×
    // 0.35 = 0.28. The tolerance of 0.01 is wider than one 8-bit step, about 0.004.
    EXPECT_NEAR(line.redF(), primary.r * 0.35, 0.01);
    EXPECT_NEAR(line.greenF(), primary.g * 0.35, 0.01);
    EXPECT_NEAR(line.blueF(), primary.b * 0.35, 0.01);
    section.setHasSeparator(false);
    EXPECT_EQ(kesPainted(section).pixelColor(20, 9).alpha(), 0);
}

// The inspector sets every section's separator at every update: only a
// change paints the section (and the boxes in it) again.
TEST_F(KesContainerViewsTest, TheSectionPaintsAgainOnlyWhenItsSeparatorChanges)
{
    KesSectionView section;
    section.setFrame(cg::Rect(0, 0, 40, 10));
    section.show();
    KesPaintCounter counter(section);
    // Sets the separator and tells whether that caused a paint. It reports yes or no, not the
    // number of paints, as one change may be painted in more than one go.
    const auto paintsAfter = [&](bool separator) {
        // Lets pending paints finish before the count is cleared. Otherwise the paint from the
        // first show would be blamed on the setter.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        counter.paints = 0;
        section.setHasSeparator(separator);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(section.hasSeparator(), separator);
        return counter.paints > 0;
    };
    // The four calls depend on their order, as each starts from the separator the one before left:
    // on to on, on to off, off to off, off to on.
    EXPECT_FALSE(paintsAfter(true)) << "a section has a separator from the start";
    EXPECT_TRUE(paintsAfter(false));
    EXPECT_FALSE(paintsAfter(false));
    EXPECT_TRUE(paintsAfter(true));
}

TEST_F(KesContainerViewsTest, TheTabViewShowsTheSegmentsPageAndClaimsEventsInsideItself)
{
    KesPlatformView window;
    window.setFrame(cg::Rect(0, 0, 300, 200));
    window.show();
    auto *tabs = new KesTabView(&window);
    tabs->setFrame(cg::Rect(10, 10, 100, 50));
    auto *first = new QWidget();
    auto *second = new QWidget();
    tabs->addTabViewItem(first);
    tabs->addTabViewItem(second);
    tabs->selectTabViewWithSegmentedControl(1);
    EXPECT_EQ(tabs->selectedTabViewItem(), second);
    // With two pages only 0 and 1 are valid. An index past the end leaves the selection as it is.
    tabs->selectTabViewWithSegmentedControl(5);
    EXPECT_EQ(tabs->selectedTabViewItem(), second);
    EXPECT_NE(dynamic_cast<KesFocusableUIPart *>(tabs), nullptr);

    KesPlatformEvent press;
    press.type = KesPlatformEventType_LeftMouseDown;
    // The view judges an event by its screen position, so the points are converted from the tab
    // view's own coordinates. This one is the middle of its 100 × 50.
    press.locationOnScreen = tabs->convertPointToScreen(cg::Point(50, 25));
    EXPECT_TRUE(tabs->grabsEvent(press));
    // Beyond the tab view's right edge at 100 but still inside the window, so the claim must
    // follow the view's own bounds.
    press.locationOnScreen = tabs->convertPointToScreen(cg::Point(150, 25));
    EXPECT_FALSE(tabs->grabsEvent(press));
}

TEST_F(KesContainerViewsTest, TheTrivialViews)
{
    EXPECT_TRUE(KesFlippedView().isFlipped());
    TestView marker;
    marker.setFrame(cg::Rect(0, 0, 10, 10));
    // Before awakeFromNib the marker view paints nothing, so the green seen afterwards comes from
    // that call.
    EXPECT_EQ(kesPainted(marker).pixelColor(5, 5).alpha(), 0);
    marker.awakeFromNib();
    EXPECT_EQ(kesPainted(marker).pixelColor(5, 5), QColor(0, 255, 0));
    KesSimpleBoxView box;
    box.setFrame(cg::Rect(0, 0, 60, 40));
    const QImage picture = kesPainted(box);
    // Counts the pixels that are not fully clear. The check asks only that the box draws
    // something, not where or in which colour.
    int painted = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) painted += picture.pixelColor(x, y).alpha() != 0;
    EXPECT_GT(painted, 0);
}

} // namespace
