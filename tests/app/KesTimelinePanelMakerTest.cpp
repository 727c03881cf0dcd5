// The composition root's timelines: the panel maker puts the real
// controller of each kind in the place of the window's timeline area, with
// no "…arrives in a later version of Tirra." note among its widgets; the
// drivers editor comes through the maker its library gives.
#include "KesTestDocument.h"
#include "KesTestRecordingBridge.h"
#include "KesTestWidgetApplication.h"
#include "KesTransitionFixtures.h"

#include "app/KesHooksTimelinePanel.h"
#include "app/KesTimelinePanelAdapter.h"
#include "app/KesTimelinePanelMaker.h"
#include "editors/KesEditorLayouts.h"
#include "navigators/KesTransitionModelMixer.h"
#include "timelines/core/builders/KesTimelineTransitionGizmoFactory.h"
#include "timelines/controllers/KesAnimationTimelineController.h"
#include "timelines/controllers/KesEmptyTimelinesController.h"
#include "timelines/controllers/KesTransitionTimelineController.h"
#include "window/KesWindowPlaceholders.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <gtest/gtest.h>

namespace {

// Every text a label of the view shows.
QStringList textsUnder(QWidget *view)
{
    // findChildren returns descendants and leaves out the view itself, so the view is tested for
    // being a placeholder separately from its children.
    QStringList texts;
    for (QLabel *label : view->findChildren<QLabel *>()) texts << label->text();
    if (auto *placeholder = dynamic_cast<KesPlaceholderView *>(view)) texts << placeholder->note();
    for (QWidget *child : view->findChildren<QWidget *>())
        if (auto *placeholder = dynamic_cast<KesPlaceholderView *>(child)) texts << placeholder->note();
    return texts;
}

// Gives each test a window with a plain area at a fixed place, and a recording bridge whose
// context holds a model with the one scene "S".
class KesTimelinePanelMakerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installKesEditorLayouts();
        area = new QWidget(&window);
        area->setGeometry(0, 400, 900, 220);
    }
    // Members are built in the order they are declared, and a QWidget needs an application object.
    // This member therefore has to stay above window; SetUp would be too late.
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    QWidget window;
    QWidget *area = nullptr;
    std::shared_ptr<KesTestRecordingBridge> bridge = std::make_shared<KesTestRecordingBridge>(
        std::dynamic_pointer_cast<const KesContext>(KesContext::emptyContext()->contextReplacingModel(
            kes_test_document::model({kes_test_document::scene("S")}), KesModelSettings::modelSettings(), nullptr)));
};

// Makes the three kinds one after the other in the same window. The first panel replaces the plain
// area and each later one replaces the view of the panel before it, so a real timeline view is
// substituted too.
TEST_F(KesTimelinePanelMakerTest, EachKindTakesTheAreasPlaceWithItsRealController)
{
    // The override is a local of the test, so it stays in place while the loop below makes its
    // panels.
    const KesInstalled<KesTransitionTimelineGizmoFactory>::Override factory(std::make_shared<KesTimelineTransitionGizmoFactory>());
    using namespace kes_navigators;
    const KesModelPtr document = transitionModel({rect("Kept")}, {rect("Kept", 40)},
                                                 magicMoveWithBuilds(buildsTable({{"Kept", KesBuildKind_Rebuild, "left", rebuildOver(0.2, 0.8)}})));
    // The transition's context is built in two steps, because the mixer takes a context along with
    // the document: this one holds the plain document, and the next replaces that with the model
    // the mixer makes from it.
    const auto documentContext = std::dynamic_pointer_cast<const KesContext>(
        KesContext::emptyContext()->contextReplacingModel(document, KesModelSettings::modelSettings(), nullptr));
    const auto transitionBridge = std::make_shared<KesTestRecordingBridge>(std::dynamic_pointer_cast<const KesContext>(
        documentContext->contextReplacingModel(KesTransitionModelMixer::transitionModelWithModel(document, *documentContext), KesModelSettings::modelSettings(), nullptr)));
    KesTimelinePanelMaker maker;
    struct Case {
        KesTimelineKind kind;
        // A lambda that captures nothing converts to this plain function pointer. Each one casts
        // to the controller class of its kind and gives false for a controller of another class.
        bool (*isReal)(const KesTimelineControllerPtr &);
    };
    const Case cases[] = {
        {KesTimelineKind::Animation, [](const KesTimelineControllerPtr &c) { return dynamic_cast<KesAnimationTimelineController *>(c.get()) != nullptr; }},
        {KesTimelineKind::Transition, [](const KesTimelineControllerPtr &c) { return dynamic_cast<KesTransitionTimelineController *>(c.get()) != nullptr; }},
        {KesTimelineKind::Empty, [](const KesTimelineControllerPtr &c) { return dynamic_cast<KesEmptyTimelinesController *>(c.get()) != nullptr; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        // The empty kind has an entry point of its own that takes just the area; the other two
        // kinds are asked for by kind and need a bridge.
        const std::shared_ptr<KesTimelinePanel> panel = c.kind == KesTimelineKind::Empty ? maker.timelineControllerWithViewToSubstitute(area)
                                                                                          : maker.timelineControllerWithContextBridge(
                                                                                                c.kind, c.kind == KesTimelineKind::Transition ? transitionBridge : bridge, area);
        const auto *adapter = dynamic_cast<const KesTimelinePanelAdapter *>(panel.get());
        // The controller is reached through the adapter, so a panel of another class has to end
        // the test here, before the null pointer is used.
        ASSERT_TRUE(adapter);
        EXPECT_EQ(panel->kind(), c.kind);
        EXPECT_TRUE(c.isReal(adapter->controller()));
        ASSERT_TRUE(panel->view());
        EXPECT_EQ(panel->view()->parentWidget(), &window);
        // The window has no layout, so the view must take over the rectangle of the widget it
        // replaces. From the second pass on that rectangle comes from the previous panel's view,
        // and a shift in one pass would show in the next.
        EXPECT_EQ(panel->view()->geometry(), QRect(0, 400, 900, 220));
        for (const QString &text : textsUnder(panel->view())) EXPECT_FALSE(text.contains(QStringLiteral("arrives in a later version"))) << text.toStdString();
        panel->setMessage(QStringLiteral("No Editor Selected"));
        // The next pass substitutes this view, which makes three replacements in a row over the
        // loop.
        area = panel->view();
    }
}

TEST_F(KesTimelinePanelMakerTest, TheNewViewTakesThePlaceholdersSlotInItsLayout)
{
    QWidget column;
    auto *layout = new QVBoxLayout(&column);
    auto *above = new QWidget;
    auto *place = new QWidget;
    layout->addWidget(above);
    // The widget to replace sits at index 1, below another one, so a view put at the front of the
    // layout would be noticed.
    layout->addWidget(place);
    column.resize(600, 400);
    KesTimelinePanelMaker maker;
    const std::shared_ptr<KesTimelinePanel> animation = maker.timelineControllerWithContextBridge(KesTimelineKind::Animation, bridge, place);
    EXPECT_EQ(layout->indexOf(animation->view()), 1);
    const std::shared_ptr<KesTimelinePanel> empty = maker.timelineControllerWithViewToSubstitute(animation->view());
    EXPECT_EQ(layout->indexOf(empty->view()), 1);
    // Still two items after two replacements: the replaced widgets have left the layout, and the
    // new view was not merely added beside them.
    EXPECT_EQ(layout->count(), 2);
    // It follows the column's width from now on.
    column.show();
    column.resize(700, 400);
    QCoreApplication::processEvents();
    // The column was 600 wide and is now 700. The layout's margins take some of that, so the test
    // asks for more than the old width and not for exactly 700.
    EXPECT_GT(empty->view()->width(), 600);
}

TEST_F(KesTimelinePanelMakerTest, TheDriversKindIsTheDriverEditorInThePlaceholdersSlot)
{
    QWidget column;
    auto *layout = new QVBoxLayout(&column);
    layout->addWidget(new QWidget);
    auto *place = new QWidget;
    layout->addWidget(place);
    // The maker is a temporary that is gone after this statement, so the panel has to work without
    // it.
    const std::shared_ptr<KesTimelinePanel> drivers = KesTimelinePanelMaker().timelineControllerWithContextBridge(KesTimelineKind::Hooks, bridge, place);
    EXPECT_EQ(drivers->kind(), KesTimelineKind::Hooks);
    // Here the panel itself is cast, where the first test casts to the adapter and then asks for
    // its controller.
    EXPECT_TRUE(dynamic_cast<KesHooksTimelinePanel *>(drivers.get()));
    EXPECT_EQ(layout->indexOf(drivers->view()), 1);
}

} // namespace
