// Substitution of placeholders by panel controllers' views, from both sides.
#include "controls/containers/KesSubstituteView.h"
#include "controls/containers/KesViewController.h"

#include "KesTestWidgetApplication.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A panel that can be told of its substitution and counts how often, so that both a missing and a
// repeated call show.
class SubstitutedPanel final : public KesPlatformView, public KesSubstitutedView {
public:
    void viewWasSubstituted() override { ++told; }
    int told = 0;
};

class PanelController final : public KesViewController {
public:
    // Counts the loads, to show that the view is made when it is first needed and not made again.
    int loads = 0;
    bool tellable = true;

protected:
    QWidget *loadView() override
    {
        ++loads;
        // The plain view lacks the callback interface, which makes it the case where there is
        // nobody to tell.
        return tellable ? static_cast<QWidget *>(new SubstitutedPanel()) : new KesPlatformView();
    }
};

class KesViewControllerTest : public ::testing::Test {
protected:
    // Must stay declared before the window. Members are built in order of declaration, and Qt
    // needs its application object before the first widget exists.
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    // A 400 × 300 window with a placeholder at (10, 20, 100, 200), flexible in both directions.
    KesPlatformView window;
    KesPlatformView *placeholder = nullptr;
    KesPlatformView *neighbour = nullptr;
    KesViewControllerTest()
    {
        window.setFrame(cg::Rect(0, 0, 400, 300));
        placeholder = new KesPlatformView(&window);
        placeholder->setFrame(cg::Rect(10, 20, 100, 200));
        placeholder->setAutoresizingMask(KesPlatformView::autoresizingMaskForFlexibleSize());
        // Made after the placeholder, so it comes later in the window's list of children and is
        // stacked above it.
        neighbour = new KesPlatformView(&window);
    }
};

TEST_F(KesViewControllerTest, TheControllersViewTakesThePlaceholdersPlaceFrameAndMaskOnce)
{
    PanelController controller;
    controller.setViewToSubstitute(placeholder);
    QPointer<QWidget> placeholderAlive = placeholder;
    controller.awakeFromNib();

    // The cast holds because the controller loads a substituted panel unless told otherwise.
    auto *panel = static_cast<SubstitutedPanel *>(controller.view());
    EXPECT_EQ(panel->parentWidget(), &window);
    EXPECT_EQ(panel->frame(), cg::Rect(10, 20, 100, 200));
    EXPECT_EQ(panel->autoresizingMask(), KesViewWidthSizable | KesViewHeightSizable);
    EXPECT_EQ(panel->told, 1);
    EXPECT_EQ(controller.viewToSubstitute(), nullptr);
    // The placeholder's place in the stacking order: still beneath its later sibling.
    const QObjectList children = window.children();
    // A view simply added to the window would land at the end of the list, above the neighbour,
    // and fail here.
    EXPECT_LT(children.indexOf(panel), children.indexOf(neighbour));
    // The placeholder is taken out of the window but not deleted, as it is still read here.
    EXPECT_EQ(placeholder->parentWidget(), nullptr);

    // A second substitution finds no placeholder and does nothing.
    controller.substituteViewIfPossible();
    EXPECT_EQ(panel->told, 1);
    EXPECT_EQ(controller.loads, 1);

    // The panel resizes with the window as the placeholder would have.
    window.setFrame(cg::Rect(0, 0, 500, 400));
    // The window grows by 100 each way and the margins are fixed, so the panel takes all of it:
    // 100 + 100 wide and 200 + 100 high.
    EXPECT_EQ(panel->frame().size, cg::Size(200, 300));
}

TEST_F(KesViewControllerTest, WithoutAPlaceholderNothingHappensAndTheViewIsNotLoaded)
{
    PanelController controller;
    controller.awakeFromNib();
    // Looking for a placeholder comes before loading, so a controller without one costs no view.
    EXPECT_EQ(controller.loads, 0);
    EXPECT_FALSE(controller.isViewLoaded());
}

TEST_F(KesViewControllerTest, APlaceholderWithoutASuperviewStillGivesItsFrameAndLosesItsField)
{
    KesPlatformView loose;
    loose.setFrame(cg::Rect(5, 6, 70, 80));
    loose.setAutoresizingMask(KesViewMinXMargin);
    PanelController controller;
    controller.tellable = false; // nothing answers viewWasSubstituted
    controller.setViewToSubstitute(&loose);
    controller.substituteViewIfPossible();
    auto *view = static_cast<KesPlatformView *>(controller.view());
    // There was no superview to hand over, so the new view has no parent either, and the test
    // deletes it at the end.
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_EQ(view->frame(), cg::Rect(5, 6, 70, 80));
    EXPECT_EQ(view->autoresizingMask(), unsigned(KesViewMinXMargin));
    EXPECT_EQ(controller.viewToSubstitute(), nullptr);
    delete view;
}

TEST_F(KesViewControllerTest, APlaceholderViewPutsItsReplacementInItsPlaceWithoutTellingIt)
{
    auto *substitute = new KesSubstituteView(&window);
    substitute->setFrame(cg::Rect(30, 40, 50, 60));
    substitute->setAutoresizingMask(KesViewMaxYMargin);
    auto *replacement = new SubstitutedPanel();
    substitute->setViewToSubstitute(replacement);
    substitute->awakeFromNib();
    EXPECT_EQ(replacement->parentWidget(), &window);
    EXPECT_EQ(replacement->frame(), cg::Rect(30, 40, 50, 60));
    EXPECT_EQ(replacement->autoresizingMask(), unsigned(KesViewMaxYMargin));
    // The replacement could be told, but this route does not do so; the call counted in the first
    // test comes from the controller.
    EXPECT_EQ(replacement->told, 0);
    EXPECT_EQ(substitute->viewToSubstitute(), nullptr);
}

TEST_F(KesViewControllerTest, ThePlaceholderViewHoldsItsReplacementWeakly)
{
    KesSubstituteView substitute;
    {
        KesPlatformView gone;
        // The inner scope ends with the replacement destroyed while the field still names it. The
        // field must then read as null instead of pointing at a dead view.
        substitute.setViewToSubstitute(&gone);
    }
    EXPECT_EQ(substitute.viewToSubstitute(), nullptr);
    substitute.substituteViewIfPossible(); // nothing to do, and no crash
}

} // namespace

// A placeholder that a layout places (the window's timeline area) gives its
// place in the layout to the replacement, which then follows the layout.
TEST_F(KesViewControllerTest, APlaceholderInALayoutGivesItsPlaceInTheLayout)
{
    // A plain widget with a layout: here the layout decides the size, not a frame and an
    // autoresizing mask.
    QWidget area;
    auto *column = new QVBoxLayout(&area);
    column->setContentsMargins(0, 0, 0, 0);
    auto *laidOut = new QWidget;
    column->addWidget(laidOut);
    area.resize(300, 200);
    area.show();
    PanelController controller;
    controller.setViewToSubstitute(laidOut);
    controller.substituteViewIfPossible();
    // The replacement sits in the slot the placeholder had, and the layout no longer knows the
    // placeholder.
    EXPECT_EQ(column->indexOf(controller.view()), 0);
    EXPECT_EQ(column->indexOf(laidOut), -1);
    area.resize(500, 250);
    // Lets posted layout events run before the size is read. With margins of 0 the view must then
    // match the area exactly.
    QApplication::processEvents();
    EXPECT_EQ(controller.view()->size(), QSize(500, 250)) << "it follows the area";
}
