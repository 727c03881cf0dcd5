// The box base and the box views.

#include "KesInspectorTestSupport.h"
#include "KesTestSupport.h"
#include "KesTransitionFixtures.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "inspector/KesInspectorAttributeLabel.h"
#include "inspector/KesInspectorBackgroundView.h"
#include "inspector/KesInspectorLabel.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/boxes/KesInspectorBox_CornerHeader.h"
#include "inspector/boxes/KesInspectorBox_OvalHeader.h"
#include "model/KesScene.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace kes_inspector_test;
using namespace kes_test_document;

namespace {

using KesInspectorBoxTest = KesInspectorTest;

// A subclass of a box class, to compare with its superclass.
// A subclass of a box class that keeps its superclass's nib.
class CornerHeaderVariant final : public KesInspectorBox_CornerHeader {
protected:
    // Asks whether the other box is of this class or one derived from it. A plain corner header
    // fails the cast, and this makes the comparison of the two classes depend on which side asks.
    bool isKindOfReceiverClass(const KesInspectorBox &other) const override { return dynamic_cast<const CornerHeaderVariant *>(&other) != nullptr; }
};

} // namespace

TEST_F(KesInspectorBoxTest, ABoxIsMadeFromItsOwnNibAndComparesByClassAndNib)
{
    EXPECT_KES_ASSERTION((KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_CornerHeader>(QStringLiteral("KesInspectorBox_OvalHeader"),
                                                                                              QStringLiteral("corner"), nullptr)),
                         "[NSStringFromClass(self) isEqualToString: nibName]");
    // The macro above checks the condition; this second call is made to read the message. If
    // nothing were thrown the block would pass silently, so it relies on the macro's check.
    try {
        KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_CornerHeader>(QStringLiteral("KesInspectorBox_OvalHeader"), QStringLiteral("corner"), nullptr);
    } catch (const KesAssertionError &error) {
        EXPECT_TRUE(error.failure.summary.contains(
            QStringLiteral("Inspector box initialized with wrong nib. KesInspectorBox_CornerHeader != KesInspectorBox_OvalHeader")))
            << error.failure.summary.toStdString();
    }
    const auto nib = QStringLiteral("KesInspectorBox_CornerHeader");
    // Two separate objects with the same class and nib: they have to compare equal by value and,
    // being equal, give the same hash.
    const auto a = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_CornerHeader>(nib, QStringLiteral("corner"), nullptr);
    const auto b = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_CornerHeader>(nib, QStringLiteral("corner"), nullptr);
    const auto oval = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_OvalHeader>(QStringLiteral("KesInspectorBox_OvalHeader"),
                                                                                          QStringLiteral("oval"), nullptr);
    EXPECT_TRUE(a->isEqualToBox(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqualToBox(*oval));
    // It has the same nib and section as the first box, so only the class can make a difference in
    // the two comparisons below.
    const auto variant = KesInspectorBox::inspectorBoxWithNibName<CornerHeaderVariant>(nib, QStringLiteral("corner"), nullptr);
    EXPECT_FALSE(variant->isEqualToBox(*a)) << "a box is not equal to an instance of its superclass";
    // The receiver's class decides, so equality is not symmetric here. Code that swaps the two
    // sides of isEqualToBox can get another answer.
    EXPECT_TRUE(a->isEqualToBox(*variant)) << "but an instance of a subclass is equal to it";
    EXPECT_EQ(a->nibName(), nib);
    EXPECT_EQ(a->sectionName(), QStringLiteral("corner"));
}

TEST_F(KesInspectorBoxTest, TheBoxViewSetsOnlyTheComponentThatChanged)
{
    struct Case {
        const char *name;
        double y, height;
        cg::Rect expected;
    };
    // In the first row both values are off by 0.00005 and the frame has to keep exactly 20 and 40.
    // In each of the others one component moves while x, width and the unchanged value stay as
    // they were.
    const Case cases[] = {
        {"within the tolerance", 20.00005, 40.00005, cg::Rect(5, 20, 180, 40)},
        {"another y", 30, 40, cg::Rect(5, 30, 180, 40)},
        {"another height", 20, 55, cg::Rect(5, 20, 180, 55)},
    };
    // Declared outside the loop so that it outlives the views, each of which leaves its parent
    // when it is destroyed at the end of a pass.
    QWidget parent;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesInspectorBoxView view(&parent);
        view.setFrame(cg::Rect(5, 20, 180, 40));
        view.setY(c.y);
        view.setHeight(c.height);
        EXPECT_EQ(view.frame(), c.expected);
    }
    EXPECT_TRUE(KesInspectorBoxView().wantsLayer()) << "layer-backed from creation";
}

TEST_F(KesInspectorBoxTest, TheBackgroundHugsTheRightEdgeAndSwallowsPresses)
{
    QWidget superview;
    superview.resize(1000, 600);
    auto *background = new KesInspectorBackgroundView(&superview);
    background->setFrame(cg::Rect(0, 0, 300, 600));
    // The frame set above starts at the left edge and is 300 wide; this call gives it the
    // inspector's width and moves it to the right, to x 820 for a width of 180 or x 806 for 194.
    background->viewWasSubstituted();
    const double width = KesInspectorWidth();
    // The width follows the desktop's scroller style, so the expected value is chosen the same
    // way. A legacy scroller takes 14 points beside the 180 of content.
    EXPECT_EQ(width, KesPreferredScrollerStyle() == KesScrollerStyle::Overlay ? 180.0 : 194.0);
    EXPECT_EQ(background->frame(), cg::Rect(1000 - width, 0, width, 600));
    EXPECT_EQ(KesInspectorWidthForScrollerStyle(KesScrollerStyle::Legacy), 194);
    EXPECT_EQ(KesInspectorWidthForScrollerStyle(KesScrollerStyle::Overlay), 180);
    // The line is the last point of the 180 wide content, at the same place in either style. With
    // a legacy scroller it therefore separates the content from the scroller.
    EXPECT_EQ(background->scrollerLineRect(), cg::Rect(179, 0, 1, 600));
    EXPECT_EQ(background->isScrollerLineHidden(), KesPreferredScrollerStyle() == KesScrollerStyle::Overlay);

    // A press on empty inspector space stops at the background.
    struct Spy : QObject {
        bool pressed = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress) pressed = true;
            // Returning false lets the event go on, so the spy observes without changing what
            // happens to the press.
            return false;
        }
    } spy;
    superview.installEventFilter(&spy);
    superview.show();
    // Qt hands a mouse press that a widget ignores on to its parent. The spy on the parent
    // therefore stays untouched only if the background accepts the press.
    QTest::mouseClick(background, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(spy.pressed) << "the press reached the window behind the inspector";
}

TEST_F(KesInspectorBoxTest, SelectedLayersAreTheLayersAndTheScenesRootLayers)
{
    const KesModelPtr twoScenes = model({scene("Home", {rect("Title")}), scene("Card", {rect("Photo")})});
    const KesModelPtr scenesSelected = KesModelNavigator::navigatorWithModel(twoScenes)->selectScenes({twoScenes->scenes()[0], twoScenes->scenes()[1]});
    const auto box = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_CornerHeader>(QStringLiteral("KesInspectorBox_CornerHeader"),
                                                                                           QStringLiteral("corner"), nullptr);
    box->setContext(KesTestContext(scenesSelected));
    const KesLayerArray roots = box->selectedLayers();
    ASSERT_EQ(roots.size(), 2u);
    // A selected scene counts as its root layer, in the order of the scenes, so a box can edit
    // scenes and layers through one list.
    EXPECT_EQ(roots[0], twoScenes->scenes()[0]->rootLayer());
    EXPECT_EQ(roots[1], twoScenes->scenes()[1]->rootLayer());

    // Here layers are selected instead, and the result is the chosen layer itself, not the root
    // layer that holds it.
    box->setContext(KesTestContext(selectingLayers(twoScenes, {0})));
    ASSERT_EQ(box->selectedLayers().size(), 1u);
    EXPECT_EQ(box->selectedLayers()[0]->name(), QStringLiteral("Title"));

    using namespace kes_navigators;
    box->setContext(KesTestContext(transitionModel({kes_test_document::rect("A")}, {kes_test_document::rect("A")})));
    EXPECT_TRUE(box->selectedLayers().empty()) << "a transition contributes no layer";
}

TEST_F(KesInspectorBoxTest, TheAttributeLabelDrawsItsTriangleAfterTheTextAndSendsItsActionOnAPress)
{
    // Only a missing label is refused. A label that is present but empty is allowed, as the second
    // case below shows.
    EXPECT_KES_ASSERTION(KesInspectorAttributeLabel::attributedLabelForLabel(std::nullopt, false, false, 0.5), "label != nil");
    try {
        KesInspectorAttributeLabel::attributedLabelForLabel(std::nullopt, false, false, 0.5);
    } catch (const KesAssertionError &error) {
        EXPECT_TRUE(error.failure.summary.contains(QStringLiteral("Self.label must not be nil"))) << error.failure.summary.toStdString();
    }

    struct Spy : QObject {
        int presses = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress) ++presses;
            return false;
        }
    };
    // The two counts complement each other: a press either sends the action or goes through to the
    // parent, never both.
    struct Case {
        const char *name;
        bool popUp;
        std::optional<QString> label;
        int actions, pressesBelow;
    };
    const Case cases[] = {
        {"with a pop-up action", true, QStringLiteral("Blur"), 1, 0},
        {"with a pop-up action and no text", true, QString(), 1, 0},
        {"without", false, QStringLiteral("Blur"), 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget box;
        box.resize(180, 40);
        Spy spy;
        box.installEventFilter(&spy);
        auto *label = new KesInspectorAttributeLabel(&box);
        label->setFrame(cg::Rect(10, 10, 120, 16));
        label->setLabel(c.label);
        label->setHasPopUpAction(c.popUp);
        // The action goes to the target with the label as its sender.
        auto menuTarget = std::make_shared<KesActionTarget>();
        std::vector<QObject *> senders;
        menuTarget->addAction(QStringLiteral("showBlurMenu:"), [&senders](QObject *sender) { senders.push_back(sender); });
        label->setTarget(menuTarget);
        label->setAction(QStringLiteral("showBlurMenu:"));
        box.show();
        if (c.popUp) {
            // Right after the upper-cased text with its kerning, 7 × 7 at y 4.
            const double textWidth =
                c.label->isEmpty() ? 0
                                   : std::ceil(ct::AttributedStringBoundingSize(KesInspectorAttributeLabel::attributedLabelForLabel(QStringLiteral("BLUR"), false, false, 0.5), 120, 16).width + 2) - 2;
            // The triangle's x is the measured width plus 2, rounded up. A width of 27.3 would
            // give a textWidth of 28 and a triangle at 30; an empty text puts it at 2.
            EXPECT_EQ(label->triangleRect(), cg::Rect(textWidth + 2, 4, 7, 7));
            EXPECT_GT(label->triangleRect().origin.x, c.label->isEmpty() ? 1.0 : 20.0);
        } else {
            EXPECT_EQ(label->triangleRect(), cg::Rect());
        }
        // With the text "Blur" this point is left of the triangle, so a press on the text has to
        // send the action too.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 8));
        EXPECT_EQ(int(senders.size()), c.actions);
        if (!senders.empty()) {
            EXPECT_EQ(senders.front(), label);
        }
        EXPECT_EQ(spy.presses, c.pressesBelow);
    }
    // The caption's text is the label upper-cased: "BLUR" and "Blur" measure differently.
    const ct::AttributedString upper = KesInspectorAttributeLabel::attributedLabelForLabel(QStringLiteral("BLUR"), false, false, 0.5);
    const ct::AttributedString lower = KesInspectorAttributeLabel::attributedLabelForLabel(QStringLiteral("Blur"), false, false, 0.5);
    // Shows that the triangle check above means something: had the label measured "Blur" as typed,
    // the width would not be that of "BLUR".
    EXPECT_NE(ct::AttributedStringBoundingSize(upper, 120, 16).width, ct::AttributedStringBoundingSize(lower, 120, 16).width);
}

TEST_F(KesInspectorBoxTest, TheInspectorLabelTakesNoClicksAndSitsThreePointsLower)
{
    QWidget box;
    box.resize(180, 40);
    struct Spy : QObject {
        int presses = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress) ++presses;
            return false;
        }
    } spy;
    box.installEventFilter(&spy);
    auto *label = new KesInspectorLabel(QStringLiteral("Width"), &box);
    label->setFrame(cg::Rect(10, 10, 60, 14));
    // Called by hand, since no nib loads this label. It moves y from 10 to 7 and leaves x and the
    // size alone.
    label->awakeFromNib();
    EXPECT_EQ(label->frame(), cg::Rect(10, 7, 60, 14));
    box.show();
    // The press is aimed at the label itself, yet the parent has to count it, unlike a press on an
    // attribute label with a pop-up action.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.presses, 1) << "the press reaches what lies below the label";
}
