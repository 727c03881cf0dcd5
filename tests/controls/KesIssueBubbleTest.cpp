// The issue bubble: its size for a message, its place above the anchor, its
// outline and look, and its fading out when it resigns key.
#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheetIcons.h"
#include "controls/containers/VVArrowPanelView.h"
#include "controls/containers/VVErrorController.h"
#include "controls/containers/VVErrorPanel.h"
#include "platform/core/KesInstalled.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/text/CTAttributedString.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesViewAnimation.h"

#include "KesControlsTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtGui/QTextDocument>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>
#include <gtest/gtest.h>
#include <cmath>

namespace {

class KesIssueBubbleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesRunLoop::main().setClock(clock);
        window.setGeometry(100, 100, 600, 400);
        target = new KesPlatformView(&window);
        target->setFrame(cg::Rect(200, 100, 80, 40));
        window.show();
    }
    void TearDown() override { KesRunLoop::main().reset(); }
    void advance(double seconds)
    {
        clock->advance(seconds);
        KesRunLoop::main().runOnce();
    }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(50);
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    KesPlatformView window;
    KesPlatformView *target = nullptr;
};

TEST_F(KesIssueBubbleTest, TheSizeIsTheMessageLaidOut250WidePlusTwenty)
{
    const QString line = QStringLiteral("The shape is missing in the destination scene.");
    const ct::AttributedString measured(line, VVArrowPanelView::font());
    const double oneLine = ct::AttributedStringBoundingSize(measured, 250).height;
    EXPECT_EQ(VVArrowPanelView::errorSizeForMessage(line), cg::Size(290, std::round(oneLine) + 20));
    EXPECT_EQ(VVArrowPanelView::font()->postScriptName(), QStringLiteral("Inter-Medium"));
    EXPECT_EQ(VVArrowPanelView::font()->size(), 13);
    const QString longer = line + QStringLiteral(" Add the shape to the destination scene or move it there, then try the magic drag again.");
    EXPECT_GT(VVArrowPanelView::errorSizeForMessage(longer).height, VVArrowPanelView::errorSizeForMessage(line).height);
}

TEST_F(KesIssueBubbleTest, TheTextLiesOverTheBodyFromTheFirstFrameOn)
{
    VVArrowPanelView view;
    // (20, 10, 60, 80) of a 100 × 100 view, the same either way up.
    EXPECT_EQ(view.textView()->geometry(), QRect(20, 10, 60, 80));
    EXPECT_TRUE(view.textView()->isReadOnly());
    view.show();
    view.setError(QStringLiteral("Update the app"));
    EXPECT_EQ(view.textView()->toPlainText(), QStringLiteral("Update the app"));
}

// One, two and three lines: the bubble is as high as its text plus 20, and
// every line lies inside the body (the bounds inset by 10).
TEST_F(KesIssueBubbleTest, EveryLineOfTheMessageLiesInsideTheBody)
{
    const QString one = QStringLiteral("The shape is missing in the destination scene.");
    const QString two = one + QStringLiteral(" Add it to both scenes.");
    const QString three = two + QStringLiteral(" Then the magic drag can move it from one scene to the other.");
    for (const QString &message : {one, two, three}) {
        VVArrowPanelView view;
        view.setError(message);
        const cg::Size size = view.errorSize();
        view.setFrame(cg::Rect(0, 0, size.width, size.height));
        view.show();
        const QRect body = QRect(0, 0, int(size.width), int(size.height)).adjusted(10, 10, -10, -10);
        const QRect text = view.textView()->geometry();
        EXPECT_TRUE(body.contains(text)) << message.toStdString();
        EXPECT_EQ(text.width(), 250);
        EXPECT_EQ(text.height(), int(size.height) - 20);
        QTextDocument *document = view.textView()->document();
        document->setTextWidth(text.width());
        EXPECT_LE(document->size().height(), text.height() + 1) << message.toStdString();
    }
}

TEST_F(KesIssueBubbleTest, TheOutlineHasAFourteenWideArrowInTheMiddleOfTheBottomEdge)
{
    VVArrowPanelView view;
    view.setFrame(cg::Rect(0, 0, 100, 100));
    const cg::PathRef path = view.bubblePath();
    // The body: the bounds inset by 10 with corners of radius 5, and the arrow's tip 3 above the bottom.
    const cg::Rect box = path->pathBoundingBox();
    EXPECT_NEAR(box.origin.x, 10, 1e-9);
    EXPECT_NEAR(box.origin.y, 3, 1e-9);
    EXPECT_NEAR(box.size.width, 80, 1e-9);
    EXPECT_NEAR(box.size.height, 87, 1e-9);
    bool sawTip = false;
    for (const cg::PathElement &element : path->elements())
        for (const cg::Point &point : element.points)
            if (point == cg::Point(50, 3)) sawTip = true;
    EXPECT_TRUE(sawTip);
    EXPECT_TRUE(path->containsPoint(cg::Point(47, 7)));
    EXPECT_FALSE(path->containsPoint(cg::Point(44, 5))); // outside the arrow's slope
}

TEST_F(KesIssueBubbleTest, TheBubbleStandsAboveItsAnchorAndGrowsUpwards)
{
    VVErrorController controller;
    const QString message = QStringLiteral("A newly added magic drag has no shape to move.");
    controller.showError(message, cg::Rect(0, 0, 80, 40), target, 2);
    ASSERT_NE(controller.panel(), nullptr);
    EXPECT_TRUE(controller.isShown());
    EXPECT_EQ(controller.targetView(), target);
    VVErrorPanel *panel = controller.panel();
    EXPECT_EQ(panel->parentWidget(), &window);
    // The anchor is the rectangle's (mid x, max y) in the window: (240, 140) y up.
    const cg::Size size = VVArrowPanelView::errorSizeForMessage(message);
    EXPECT_EQ(panel->frame(), cg::Rect(240 - 145, 140, 290, size.height));
    EXPECT_TRUE(panel->isKeyWindow());

    // A longer message: taller, the bottom still at the anchor.
    const QString longer = message + QStringLiteral(" Give the event a shape that exists and moves in the destination scene.");
    controller.showError(longer, cg::Rect(0, 0, 80, 40), target, 2);
    const cg::Rect taller = controller.panel()->frame();
    EXPECT_EQ(taller.origin.y, 140);
    EXPECT_GT(taller.size.height, size.height);
    controller.hideError();
    EXPECT_FALSE(controller.isShown());
    EXPECT_EQ(controller.panel(), nullptr);
}

// In a window too small to hold it (a popover's), the bubble is a window of
// its own over that window, standing above the same anchor on the screen.
TEST_F(KesIssueBubbleTest, AWindowTooSmallForTheBubbleGetsItAsAWindowOfItsOwn)
{
    KesPlatformView small;
    small.setGeometry(300, 300, 200, 90);
    auto *button = new KesPlatformView(&small);
    button->setFrame(cg::Rect(110, 10, 80, 23));
    small.show();
    VVErrorController controller;
    const QString message = QStringLiteral("Please update the Tirra Mirror app on Old Pad.");
    controller.showError(message, cg::Rect(0, 0, 80, 0), button, 3);
    VVErrorPanel *panel = controller.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(panel->parentWidget(), &small) << "it goes with its window";
    const cg::Size size = VVArrowPanelView::errorSizeForMessage(message);
    EXPECT_EQ(panel->width(), 290);
    EXPECT_EQ(panel->height(), int(std::ceil(size.height)));
    // The arrow's tip at the rectangle's (mid x, max y): the button's bottom
    // edge (it is not flipped), 150, 10 y up in the window, so 80 from its top.
    const QPoint tip = small.mapToGlobal(QPoint(150, 90 - 10));
    EXPECT_NEAR(panel->geometry().center().x(), tip.x(), 1);
    EXPECT_EQ(panel->geometry().bottom() + 1, tip.y());
    // One that fits stays inside its window, as before.
    controller.showError(message, cg::Rect(0, 0, 80, 40), target, 2);
    EXPECT_FALSE(controller.panel()->isWindow());
}

TEST_F(KesIssueBubbleTest, WithoutAViewTheAnchorIsThePointer)
{
    auto input = std::make_shared<KesManualInputState>();
    KesInstalled<KesInputStateSource>::Override installed(input);
    const QPoint pointer = window.mapToGlobal(QPoint(300, 250));
    input->setPointerLocation(cg::Point(pointer.x(), pointer.y()));
    EXPECT_EQ(VVErrorPanel::anchorInTopLevel(cg::Rect(), nullptr, &window), cg::Point(300, 400 - 250));
    EXPECT_EQ(VVErrorPanel::frameForAnchor(cg::Point(300.4, 150.2), cg::Size(290, 41)), cg::Rect(155, 150, 291, 42));
}

TEST_F(KesIssueBubbleTest, FocusMovingToTheDocumentWindowFadesTheBubble)
{
    auto *field = new QLineEdit(&window);
    field->show();
    VVErrorController controller;
    controller.showError(QStringLiteral("Check the device's companion app."), cg::Rect(0, 0, 80, 40), target, 3);
    VVErrorPanel *panel = controller.panel();
    field->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(panel->isKeyWindow());
    advance(0.1);
    EXPECT_GT(KesViewAnimator::alphaValue(panel), 0);
    EXPECT_LT(KesViewAnimator::alphaValue(panel), 1);
    advance(0.2);
    EXPECT_FALSE(controller.isShown());
}

TEST_F(KesIssueBubbleTest, TheBodyIsTheUtilityGradientUnderAShadow)
{
    VVArrowPanelView view;
    view.setFrame(cg::Rect(0, 0, 290, 60));
    const QImage picture = kesPainted(view);
    // Inside the body near its top (y up 45 → Qt 15) the top colour, near its bottom the bottom colour.
    const cg::RGBA top = KesArtSheetIcons::utilityColorTop()->rgba(), bottom = KesArtSheetIcons::utilityColorBottom()->rgba();
    const QColor high = picture.pixelColor(145, 16), low = picture.pixelColor(145, 47);
    EXPECT_NEAR(high.redF(), top.r, 0.08);
    EXPECT_NEAR(low.redF(), bottom.r, 0.08);
    // The shadow falls below the body: the band under the bottom edge is darkened, not empty.
    EXPECT_GT(picture.pixelColor(30, 52).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(view.arrowPoint(), cg::Point(145, 30));
}

} // namespace
