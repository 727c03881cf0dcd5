// The box base and the box views.

#include "KesInspectorTestSupport.h"
#include "KesTestSupport.h"
#include "KesTransitionFixtures.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "inspector/KesInspectorBackgroundView.h"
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
    bool isKindOfReceiverClass(const KesInspectorBox &other) const override { return dynamic_cast<const CornerHeaderVariant *>(&other) != nullptr; }
};

} // namespace

TEST_F(KesInspectorBoxTest, ABoxIsMadeFromItsOwnNibAndComparesByClassAndNib)
{
    EXPECT_KES_ASSERTION((KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_CornerHeader>(QStringLiteral("KesInspectorBox_OvalHeader"),
                                                                                              QStringLiteral("corner"), nullptr)),
                         "[NSStringFromClass(self) isEqualToString: nibName]");
    try {
        KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_CornerHeader>(QStringLiteral("KesInspectorBox_OvalHeader"), QStringLiteral("corner"), nullptr);
    } catch (const KesAssertionError &error) {
        EXPECT_TRUE(error.failure.summary.contains(
            QStringLiteral("Inspector box initialized with wrong nib. KesInspectorBox_CornerHeader != KesInspectorBox_OvalHeader")))
            << error.failure.summary.toStdString();
    }
    const auto nib = QStringLiteral("KesInspectorBox_CornerHeader");
    const auto a = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_CornerHeader>(nib, QStringLiteral("corner"), nullptr);
    const auto b = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_CornerHeader>(nib, QStringLiteral("corner"), nullptr);
    const auto oval = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_OvalHeader>(QStringLiteral("KesInspectorBox_OvalHeader"),
                                                                                          QStringLiteral("oval"), nullptr);
    EXPECT_TRUE(a->isEqualToBox(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqualToBox(*oval));
    const auto variant = KesInspectorBox::inspectorBoxWithNibName<CornerHeaderVariant>(nib, QStringLiteral("corner"), nullptr);
    EXPECT_FALSE(variant->isEqualToBox(*a)) << "a box is not equal to an instance of its superclass";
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
    const Case cases[] = {
        {"within the tolerance", 20.00005, 40.00005, cg::Rect(5, 20, 180, 40)},
        {"another y", 30, 40, cg::Rect(5, 30, 180, 40)},
        {"another height", 20, 55, cg::Rect(5, 20, 180, 55)},
    };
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
    background->viewWasSubstituted();
    const double width = KesInspectorWidth();
    EXPECT_EQ(width, KesPreferredScrollerStyle() == KesScrollerStyle::Overlay ? 180.0 : 194.0);
    EXPECT_EQ(background->frame(), cg::Rect(1000 - width, 0, width, 600));
    EXPECT_EQ(KesInspectorWidthForScrollerStyle(KesScrollerStyle::Legacy), 194);
    EXPECT_EQ(KesInspectorWidthForScrollerStyle(KesScrollerStyle::Overlay), 180);
    EXPECT_EQ(background->scrollerLineRect(), cg::Rect(179, 0, 1, 600));
    EXPECT_EQ(background->isScrollerLineHidden(), KesPreferredScrollerStyle() == KesScrollerStyle::Overlay);

    // A press on empty inspector space stops at the background.
    struct Spy : QObject {
        bool pressed = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress) pressed = true;
            return false;
        }
    } spy;
    superview.installEventFilter(&spy);
    superview.show();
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
    EXPECT_EQ(roots[0], twoScenes->scenes()[0]->rootLayer());
    EXPECT_EQ(roots[1], twoScenes->scenes()[1]->rootLayer());

    box->setContext(KesTestContext(selectingLayers(twoScenes, {0})));
    ASSERT_EQ(box->selectedLayers().size(), 1u);
    EXPECT_EQ(box->selectedLayers()[0]->name(), QStringLiteral("Title"));

    using namespace kes_navigators;
    box->setContext(KesTestContext(transitionModel({kes_test_document::rect("A")}, {kes_test_document::rect("A")})));
    EXPECT_TRUE(box->selectedLayers().empty()) << "a transition contributes no layer";
}
