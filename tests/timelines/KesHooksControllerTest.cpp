// The driver editor offscreen: the drivers controller over a recording
// bridge lays out one driver view per driver, coalesces contexts on a
// manual clock, fills its bottom bar and builds its two menus; the driver
// views open the value popover for their own driver only, send the edits,
// select their master when focused and set themselves up again when moved.

#include "KesHookTestSupport.h"
#include "KesTestRecordingBridge.h"
#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"

#include "animation/KesAttribute.h"
#include "canvas/KesEditorView.h"
#include "controls/transport/KesAddMasterHookButton.h"
#include "editor/KesInterface_EditValueInTimeline.h"
#include "editors/KesEditorLayouts.h"
#include "editors/KesValueEditorPopover.h"
#include "model/KesCommand.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "timelines/controllers/KesHookBottomView.h"
#include "timelines/controllers/KesHooksController.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayhead.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"
#include "timelines/views/KesHookView.h"

#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

using namespace kes_hook_test;

namespace {

// "Knob"'s top drives "Lamp"'s opacity; "Dial"'s opacity and "Gauge"'s top
// follow "Boss"'s left; "Free"'s top is to drive (an empty master). The
// scene navigator walks the topmost layer first: 0, 2 and 1 slaves.
KesLayerArray threeDriverLayers(bool bossDrives = true)
{
    // Layers are listed from the bottom up, so a topmost-first walk meets Free first, Boss's
    // driver next and Knob's last. With bossDrives false the same six layers remain and just the
    // two keyed attributes go: Boss then drives nothing, while Knob's driver is untouched. The
    // deletion test relies on that to remove the middle driver alone.
    return {rect("Knob", 0, 40),
            with(rect("Lamp"), "opacity", keys({0, 40}, {0, 1}, {}, {}, "Knob", "top")),
            rect("Boss", 100),
            bossDrives ? with(rect("Dial"), "opacity", keys({20, 50}, {0, 1}, {}, {}, "Boss", "left")) : rect("Dial"),
            bossDrives ? with(rect("Gauge"), "top", keys({30, 80}, {0, 1}, {}, {}, "Boss", "left")) : rect("Gauge"),
            rect("Free")};
}
KesModelPtr threeDrivers() { return editedModel(threeDriverLayers()); }

// Shared ground for the tests below. open() puts a context into a recording bridge and builds the
// controller over it; publish() hands over a later context; both then let one frame pass. Commands
// the controller and its views send back pile up in bridge->sent, which a test clears before the
// action whose commands it counts.
struct HooksController : ::testing::Test {
    // Must stay the first member. Members are constructed in declaration order, and Qt needs its
    // application object before the window member, a QWidget, can be made.
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    // Shared with the main run loop by the constructor, so a timer falls due when a test advances
    // this clock, not when real time passes.
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(50);
    std::shared_ptr<KesTestRecordingBridge> bridge;
    std::shared_ptr<KesHooksController> controller;
    QWidget window;

    HooksController()
    {
        installKesEditorLayouts();
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        window.resize(1000, 600);
    }
    ~HooksController() override
    {
        // The controller is released while the window is still whole. Left to the implicit member
        // destruction, which runs in reverse order, the window and its child widgets would go
        // first and the controller after them.
        controller.reset();
        // The main run loop outlives the fixture, so it is reset on both sides of a test to keep
        // one test's timers out of the next.
        KesRunLoop::main().reset();
    }

    // The bridge holds its context before the controller exists, so the controller finds it at
    // creation. The placeholder is a child of the window, and Qt deletes it along with its parent
    // if it is still there. The width of 1000 set here enters the zoom-to-fit arithmetic further
    // down.
    void open(const KesContextPtr &context)
    {
        bridge = std::make_shared<KesTestRecordingBridge>(context);
        auto *placeholder = new QWidget(&window);
        placeholder->setGeometry(0, 0, 1000, 600);
        controller = KesHooksController::timelineControllerWithContextBridge(bridge, placeholder);
        controller->view()->setGeometry(0, 0, 1000, 600);
        window.show();
        settle();
    }
    // The reload's 1/60 s has passed.
    void settle()
    {
        // The extra microsecond absorbs rounding: the sum of the clock's start and 1/60 could
        // otherwise fall a hair short of the timer's due time, and the reload would not run.
        clock->advance(1.0 / 60 + 1e-6);
        KesRunLoop::main().runUntilIdle();
    }
    // For tests that care about the result of a new context. A test that looks at the state before
    // the frame calls bridge->setContext() itself and settles later.
    void publish(const KesContextPtr &context)
    {
        bridge->setContext(context);
        settle();
    }
    std::vector<KesHookView *> views() const { return controller->hookViews(); }
    // Gives names such as "Boss.left". Tests find a driver view by this when its position in the
    // list is not what they check.
    QString masterOf(const KesHookView *view) const
    {
        const auto master = view->core()->masterHookNavigator();
        return master->layerName() + QLatin1Char('.') + master->attributeName();
    }
    // Separators appear as a dash, and the texts keep their leading spaces, so a test can check
    // the indentation. Without a shown menu the list is empty.
    std::vector<QString> menuTitles() const
    {
        std::vector<QString> titles;
        if (QMenu *menu = controller->shownMenu())
            for (QAction *a : menu->actions()) titles.push_back(a->isSeparator() ? QStringLiteral("—") : a->text());
        return titles;
    }
    // Compares trimmed texts, so "D" finds the indented "    D" of a nested layer. The first match
    // wins, and no match gives null. A menu must be shown already, as shownMenu() is dereferenced
    // without a check.
    QAction *menuItem(const QString &text) const
    {
        for (QAction *a : controller->shownMenu()->actions())
            if (a->text().trimmed() == text) return a;
        return nullptr;
    }
};

// Walks the gizmos in the core's own order and returns the first whose dynamic type is T or
// derived from it, or null when there is none.
template <class T>
std::shared_ptr<const T> firstGizmo(const KesHookView *view)
{
    for (const KesInterfacePtr &g : view->core()->gizmos())
        if (auto found = std::dynamic_pointer_cast<const T>(g)) return found;
    return nullptr;
}

} // namespace

TEST_F(HooksController, DriversStackByTheirSlavesAboveTheBottomBar)
{
    open(contextWithEmptyMasters(threeDrivers(), {{"Free", "top"}}));
    const std::vector<KesHookView *> shown = views();
    // Stops the test here on a wrong count, since the lines below index the three rows directly.
    ASSERT_EQ(shown.size(), 3u);
    struct Row {
        double y, height;
    };
    std::vector<Row> rows;
    for (const KesHookView *view : shown) rows.push_back({view->frame().origin.y, view->frame().size.height});
    // 0, 2 and 1 slaves in the scene navigator's order.
    std::vector<std::size_t> slaves;
    // hook() holds the master as well as its slaves, hence the minus one: Boss's array has three
    // entries for two slaves.
    for (const KesHookView *view : shown) slaves.push_back(view->core()->hook().size() - 1);
    ASSERT_EQ(slaves, (std::vector<std::size_t>{0, 2, 1}));
    // A row is 76 points high plus 19 for each slave: 76 for none, 76 + 2 * 19 = 114 for two, 76 +
    // 19 = 95 for one. Each row starts where the one before ends, so the bar sits at 76 + 114 + 95
    // = 285, and its 30 points make the total 315.
    EXPECT_EQ(rows[0].y, 0);
    EXPECT_EQ(rows[0].height, 76);
    EXPECT_EQ(rows[1].y, 76);
    EXPECT_EQ(rows[1].height, 114);
    EXPECT_EQ(rows[2].y, 190);
    EXPECT_EQ(rows[2].height, 95);
    EXPECT_EQ(controller->hookBottomView()->frame().origin.y, 285);
    EXPECT_EQ(controller->timelinesView()->height(), 315);
}

TEST_F(HooksController, WithoutDriversOnlyTheBottomBarShows)
{
    // A lone layer with no followers and no empty master leaves the driver list empty, so the bar
    // moves up to 0 and its 30 points are the whole height.
    open(contextWithEmptyMasters(editedModel({rect("Boss")})));
    EXPECT_TRUE(views().empty());
    EXPECT_EQ(controller->hookBottomView()->frame().origin.y, 0);
    EXPECT_EQ(controller->timelinesView()->height(), 30);
}

TEST_F(HooksController, DeletingTheMiddleDriverKeepsTheOthersWithTheirZoomAndANewOneIsFitted)
{
    open(contextWithEmptyMasters(threeDrivers(), {{"Free", "top"}}));
    const std::vector<KesHookView *> before = views();
    ASSERT_EQ(before.size(), 3u);
    // Gives the last view a zoom of its own. If the controller rebuilt the view instead of keeping
    // it, the fitted zoom would replace this one and the comparison further down would fail.
    before[2]->core()->camera()->zoomTo(3, false);
    // Read back from the camera instead of assumed to be 3, so the later comparison holds whatever
    // limits the camera applies.
    const double zoom = before[2]->core()->camera()->zoom();

    // The middle driver goes: Dial and Gauge no longer follow Boss's left.
    const KesModelPtr without = editedModel(threeDriverLayers(false));
    publish(contextWithEmptyMasters(without, {{"Free", "top"}}));
    const std::vector<KesHookView *> after = views();
    ASSERT_EQ(after.size(), 2u);
    // These compare addresses, not contents: the views for Free's top and Knob's top must be the
    // same objects as before. Views are matched to drivers by master, not by position, since
    // Knob's view moves from index 2 to index 1.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[2]) << "the same view, moved up";
    EXPECT_EQ(after[1]->frame().origin.y, 76);
    EXPECT_EQ(after[1]->core()->camera()->zoom(), zoom) << "with its zoom";

    // A new driver's view is zoomed to fit.
    publish(contextWithEmptyMasters(without, {{"Free", "top"}, {"Gauge", "left"}}));
    const std::vector<KesHookView *> more = views();
    ASSERT_EQ(more.size(), 3u);
    KesHookView *added = nullptr;
    for (KesHookView *view : more)
        if (masterOf(view) == QStringLiteral("Gauge.left")) added = view;
    ASSERT_NE(added, nullptr);
    const KesTimeInterval content = added->core()->contentTimeInterval();
    // Of the 1000 points, 300 are kept free on each side, which leaves 400 for the content. Zoom
    // is points per unit of time, so a content interval of length 100 would give a zoom of 4.
    EXPECT_NEAR(added->core()->camera()->zoom(), (1000 - 600) / KesTimeIntervalDuration(content), 1e-6) << "300-point margins";
}

TEST_F(HooksController, ASettingsChangeKeepingModelAndEmptyMastersOnlyPassesTheContextOn)
{
    const KesContextPtr first = contextWithEmptyMasters(threeDrivers(), {{"Free", "top"}});
    open(first);
    const std::vector<KesHookView *> before = views();
    // A copy taken before the change. Its front entry is compared by address below, which tells a
    // kept driver array from one rebuilt with equal contents.
    const KesSceneNavigator::KesHook hook = before[1]->core()->hook();
    // The result is a new context object around the same model object and the same interfaces,
    // with only the settings differing. The controller may skip the layout here but must still
    // hand the context to its views, because they read the settings through it.
    const KesContextPtr recording = first->replacingModel(first->model(), first->settings()->replacingRecordingMode(KesRecordingMode_Recording),
                                                          first->interfaces());
    publish(recording);
    EXPECT_EQ(views(), before);
    EXPECT_EQ(before[1]->core()->context(), recording);
    EXPECT_EQ(before[1]->core()->hook().front(), hook.front()) << "the same driver array, not a new one";
}

TEST_F(HooksController, TenContextsWithinOneFrameGiveOneLayoutWithTheLast)
{
    open(contextWithEmptyMasters(threeDrivers()));
    const KesContextPtr shownBefore = controller->context();
    const std::size_t timersBefore = KesRunLoop::main().timerCount();
    KesContextPtr last;
    // threeDrivers() builds a fresh model on each pass, so none of the ten contexts can be passed
    // over as unchanged. That the timer count rises by just one is therefore due to coalescing.
    for (int i = 0; i < 10; ++i) {
        last = contextWithEmptyMasters(threeDrivers());
        bridge->setContext(last);
    }
    EXPECT_EQ(controller->context(), shownBefore) << "nothing before the frame";
    EXPECT_EQ(KesRunLoop::main().timerCount(), timersBefore + 1) << "one reload scheduled";
    // The pending reload does not keep the context it was scheduled for. Each arrival replaces the
    // waiting one, so the frame shows the tenth and the nine before it are never laid out.
    EXPECT_EQ(controller->contextWaitingToReplaceCurrentContextOnTick(), last);
    settle();
    EXPECT_EQ(controller->context(), last);

    // The waiting context told again schedules nothing more.
    const KesContextPtr next = contextWithEmptyMasters(threeDrivers());
    // Counted afresh, because the settle() above ran the earlier reload and the old count no
    // longer applies.
    const std::size_t timersNow = KesRunLoop::main().timerCount();
    bridge->setContext(next);
    bridge->setContext(next);
    EXPECT_EQ(KesRunLoop::main().timerCount(), timersNow + 1) << "the same context told twice waits once";
    // A press right away sees it: the view applies it before it handles input.
    views()[0]->core()->mouseMoved(KesPlatformEvent{});
    EXPECT_EQ(controller->context(), next);
    // The reload also runs while a drag tracks events.
    const KesContextPtr during = contextWithEmptyMasters(threeDrivers());
    bridge->setContext(during);
    {
        // While the scope lives the run loop runs in its event tracking mode. A timer registered
        // for the default mode alone would not fire inside it, and the drivers would stand still
        // for the length of a drag.
        const KesRunLoopModeScope tracking(KesRunLoopMode::EventTracking);
        settle();
    }
    EXPECT_EQ(controller->context(), during);
}

TEST_F(HooksController, TheBottomBarNamesTheOneSelectedLayer)
{
    struct Case {
        std::vector<const char *> selected;
        bool button;
    };
    open(contextWithEmptyMasters(threeDrivers()));
    // The single selection stands between the two other cases, so the button has to appear and
    // then disappear again. Two selected layers count like none: there is no one layer to name,
    // and the info label takes the button's place.
    for (const Case &c : {Case{{"Boss", "Knob"}, false}, Case{{"Knob"}, true}, Case{{}, false}}) {
        publish(contextWithEmptyMasters(selecting(threeDrivers(), c.selected)));
        // isVisibleTo() tells whether the widget would show if the controller's view did, so the
        // result does not depend on the window really being on screen.
        EXPECT_EQ(controller->addMasterHookButton()->isVisibleTo(controller->view()), c.button) << c.selected.size();
        EXPECT_EQ(controller->infoLabel()->isVisibleTo(controller->view()), !c.button) << c.selected.size();
    }
    // The last case hid the button, yet its title is still the one it got when Knob was selected.
    EXPECT_EQ(controller->addMasterHookButton()->title(), QStringLiteral("Knob"));
}

TEST_F(HooksController, TheAddDriverMenuOffersWhatDoesNotDriveYetAndSendsCommand70)
{
    open(contextWithEmptyMasters(selecting(threeDrivers(), {"Boss"})));
    // Returns while the menu is still open, which lets the test read the entries and trigger one
    // of them.
    controller->beginAddNewMasterHook();
    const std::vector<QString> titles = menuTitles();
    ASSERT_GE(titles.size(), 3u);
    EXPECT_EQ(titles[0], QStringLiteral("Add driver for 'Boss' using attribute:"));
    // The heading is a menu entry like the others, but disabled, so it cannot be chosen and sent
    // as an attribute.
    EXPECT_FALSE(controller->shownMenu()->actions()[0]->isEnabled());
    EXPECT_EQ(titles[1], QStringLiteral("—"));
    EXPECT_EQ(menuItem(QStringLiteral("Left")), nullptr) << "Boss's left drives already";
    QAction *top = menuItem(QStringLiteral("Top"));
    ASSERT_NE(top, nullptr);
    std::string all;
    for (const QString &t : titles) all += t.toStdString() + "|";
    EXPECT_NE(menuItem(QStringLiteral("Rotation Z")), nullptr) << "capitalised words: " << all;
    // Qt takes a single ampersand in a menu text as the mark of a shortcut letter, so the title
    // has to carry two for one to show. menuItem() compares the raw text, hence both appear here.
    EXPECT_NE(menuItem(QStringLiteral("Fill && Stroke")), nullptr) << "an ampersand shows as itself, not as a mnemonic: " << all;
    top->trigger();
    ASSERT_FALSE(bridge->sent.empty());
    EXPECT_EQ(bridge->sent.back().command, KesCommand_AddMasterHook);
    // The command carries the attribute's own name, "top", and not the capitalised title. The
    // layer is not in the data.
    const auto name = kes_cast<ns::String>(bridge->sent.back().data);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("top"));
}

TEST_F(HooksController, ACopysAttributeIsOfferedThoughItSharesTheValueOfOneThatDrives)
{
    // Copying a layer shares its values: "Copy"'s opacity is the very object of "Boss"'s.
    const KesValueProviderPtr shared = KesNumber::numberWithValue(0.5);
    // Whether an attribute drives has to be decided by layer and attribute name together. A
    // comparison of value objects would take Copy's opacity for Boss's and leave it out of the
    // menu.
    const KesModelPtr model = editedModel({with(rect("Boss"), "opacity", shared), with(rect("Copy"), "opacity", shared)});
    // Checks the premise by address: if the two layers held separate values, the test would pass
    // without proving anything.
    ASSERT_EQ(layerNamed(model, "Boss")->attributeValueForName(QStringLiteral("opacity")),
              layerNamed(model, "Copy")->attributeValueForName(QStringLiteral("opacity")));
    open(contextWithEmptyMasters(selecting(model, {"Copy"}), {{"Boss", "opacity"}}));
    ASSERT_EQ(views().size(), 1u);
    controller->beginAddNewMasterHook();
    EXPECT_NE(menuItem(QStringLiteral("Opacity")), nullptr) << "Copy's opacity drives nothing";

    // The same model with the selection turned round. Now the selected layer is the one whose
    // opacity is an empty master, so the entry has to go.
    publish(contextWithEmptyMasters(selecting(model, {"Boss"}), {{"Boss", "opacity"}}));
    controller->beginAddNewMasterHook();
    EXPECT_EQ(menuItem(QStringLiteral("Opacity")), nullptr) << "Boss's does";
}

TEST_F(HooksController, AMenuElementThatIsNeitherTitleNorAttributeIsAnInternalError)
{
    open(contextWithEmptyMasters(selecting(threeDrivers(), {"Boss"})));
    // A menu of the test's own is enough, since the elements are passed in directly and no
    // selection has to produce them.
    QMenu menu;
    EXPECT_KES_ASSERTION(controller->addMenuItemsForElements(menu, {ns::Number::numberWithInteger(3)}), "Expecting NSString or KesAttribute, got 3");
}

TEST_F(HooksController, TheLayerMenuListsTheLayersDepthFirstChecksTheSelectedOneAndSendsCommand7)
{
    const KesModelPtr model = selecting(editedModel({rect("A"), group("G", {rect("C"), rect("D")}), rect("B")}), {"G"});
    open(contextWithEmptyMasters(model));
    controller->beginChangeLayer();
    // The model lists A, G with C and D inside, then B. Walked from the last sublayer to the
    // first, with a group ahead of its contents, that gives B, G, D, C, A; C and D get four spaces
    // for their one level of depth.
    const std::vector<QString> titles = menuTitles();
    EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("B"), QStringLiteral("G"), QStringLiteral("    D"), QStringLiteral("    C"), QStringLiteral("A")}))
        << "the last sublayer first, a group's sublayers one level further in";
    std::vector<QString> checked;
    for (QAction *a : controller->shownMenu()->actions())
        if (a->isChecked()) checked.push_back(a->text());
    EXPECT_EQ(checked, std::vector<QString>{QStringLiteral("G")});

    menuItem(QStringLiteral("D"))->trigger();
    ASSERT_FALSE(bridge->sent.empty());
    EXPECT_EQ(bridge->sent.back().command, KesCommand_SelectLayers);
    // The data names the new selection as a set of layer objects and, beside it, a navigator to
    // the layer that contains them. For D that parent is G, not the scene's root.
    const auto data = kes_cast<ns::Dictionary>(bridge->sent.back().data);
    ASSERT_NE(data, nullptr);
    const auto layers = kes_cast<ns::Set>(data->objectForKey(QStringLiteral("selectedLayers")));
    ASSERT_NE(layers, nullptr);
    EXPECT_TRUE(layers->containsObject(layerNamed(model, "D").get()));
    const auto parent = kes_cast<KesLayerNavigator>(data->objectForKey(QStringLiteral("parentNavigator")));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->layer()->name(), QStringLiteral("G"));
}

TEST_F(HooksController, ZoomsGoToTheFocusedDriverViewAndTheWheelToTheOneUnderThePointer)
{
    open(contextWithEmptyMasters(threeDrivers(), {{"Free", "top"}}));
    const std::vector<KesHookView *> shown = views();
    const double zoom0 = shown[0]->core()->camera()->zoom(), zoom1 = shown[1]->core()->camera()->zoom();
    controller->zoomTimelineIn();
    EXPECT_EQ(shown[0]->core()->camera()->zoom(), zoom0) << "no driver view focused: nothing";
    // Qt gives keyboard focus to widgets of the active window, so the window is activated first
    // and the events are processed before the focus is read.
    QApplication::setActiveWindow(&window);
    shown[1]->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != shown[1]) GTEST_SKIP() << "the offscreen platform gives no focus";
    controller->zoomTimelineIn();
    EXPECT_EQ(shown[0]->core()->camera()->zoom(), zoom0);
    // Compares the zoom the camera is heading for. A zoom command is animated, and as the clock
    // has not advanced since, the current zoom need not have changed yet.
    EXPECT_NE(shown[1]->core()->camera()->desiredZoom(), zoom1);

    KesPlatformEvent wheel;
    wheel.type = KesPlatformEventType_ScrollWheel;
    wheel.scrollingDeltaX = 40;
    wheel.hasPreciseScrollingDeltas = true;
    // The pointer is placed in the third view while the second has the focus, so a wheel event
    // sent by focus would reach the wrong view and the checks below would notice.
    const QPoint inThird = shown[2]->mapToGlobal(QPoint(500, 40));
    wheel.locationOnScreen = cg::Point(inThird.x(), inThird.y());
    EXPECT_EQ(controller->hookViewAtLocation(wheel.locationOnScreen), shown[2]);
    const double focus2 = shown[2]->core()->camera()->desiredFocusPoint().x, focus0 = shown[0]->core()->camera()->desiredFocusPoint().x;
    controller->scrollWheel(wheel);
    EXPECT_NE(shown[2]->core()->camera()->desiredFocusPoint().x, focus2);
    EXPECT_EQ(shown[0]->core()->camera()->desiredFocusPoint().x, focus0);
    const QPoint below = controller->hookBottomView()->mapToGlobal(QPoint(500, 10));
    EXPECT_EQ(controller->hookViewAtLocation(cg::Point(below.x(), below.y())), nullptr) << "outside every driver view";
}

// ---- the driver views

TEST_F(HooksController, AKeyframeRequestOpensThePopoverOnlyInItsDriversViewAndEditsSendCommand64)
{
    const KesContextPtr first = contextWithEmptyMasters(threeDrivers(), {{"Free", "top"}});
    open(first);
    const std::vector<KesHookView *> shown = views();
    const auto keyframe = firstGizmo<KesGizmo_Keyframe>(shown[2]);
    ASSERT_NE(keyframe, nullptr) << "Lamp's keyframe in Knob's driver";
    // A vector of one element: the request travels inside the context's interfaces, where each
    // driver view can look for a keyframe of its own.
    const auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(1, KesInterface_EditKeyframeValue::interfaceWithKeyframe(keyframe));
    // Model and settings are passed on unchanged, so the views taken above remain the shown ones
    // and can be checked through the same pointers.
    publish(first->replacingModel(first->model(), first->settings(), interfaces));
    EXPECT_EQ(shown[0]->core()->valueEditorPopover(), nullptr);
    EXPECT_EQ(shown[1]->core()->valueEditorPopover(), nullptr);
    ASSERT_NE(shown[2]->core()->valueEditorPopover(), nullptr);

    bridge->sent.clear();
    shown[2]->core()->popoverDidChangeValueProvider(KesNumber::numberWithValue(0.25), true);
    ASSERT_EQ(bridge->sent.size(), 1u);
    EXPECT_EQ(bridge->sent[0].command, KesCommand_ChangeKeyframeValues);
    const auto data = kes_cast<ns::Dictionary>(bridge->sent[0].data);
    ASSERT_NE(data, nullptr);
    const auto keyframes = kes_cast<ns::Array>(data->objectForKey(QStringLiteral("keyframes")));
    ASSERT_NE(keyframes, nullptr);
    EXPECT_EQ(keyframes->count(), 1u);
    // The command refers to the keyframe gizmo itself, not to a copy. The cast brings both
    // pointers to the common base class, so that the same address is compared.
    EXPECT_EQ(keyframes->objectAtIndex(0).get(), static_cast<const KesObject *>(keyframe.get()));

    // Closing has to drop the request along with the popover. A request left behind would still
    // mark this view as editing a value that has no editor any more.
    shown[2]->core()->popoverWillClose();
    EXPECT_EQ(shown[2]->core()->valueEditorPopover(), nullptr);
    EXPECT_EQ(shown[2]->core()->editValueInterface(), nullptr);
}

TEST_F(HooksController, ATypedDriverValueSendsCommand111AndZoomsOutToShowIt)
{
    const KesContextPtr first = contextWithEmptyMasters(threeDrivers(), {{"Free", "top"}});
    open(first);
    KesHookView *bossLeft = nullptr;
    for (KesHookView *view : views())
        if (masterOf(view) == QStringLiteral("Boss.left")) bossLeft = view;
    ASSERT_NE(bossLeft, nullptr);
    const auto playhead = firstGizmo<KesGizmo_HookPlayhead>(bossLeft);
    ASSERT_NE(playhead, nullptr);
    const auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(1, KesInterface_EditPlayheadValue::interfaceWithPlayhead(playhead));
    publish(first->replacingModel(first->model(), first->settings(), interfaces));
    ASSERT_NE(bossLeft->core()->valueEditorPopover(), nullptr);
    for (KesHookView *view : views()) {
        if (view == bossLeft) continue;
        EXPECT_EQ(view->core()->valueEditorPopover(), nullptr);
    }

    // Taken before the edit, for comparison with the zoom the camera heads for afterwards. The
    // edit also moves the camera, but that stays within the view: the bridge receives one command,
    // not two.
    const double zoom = bossLeft->core()->camera()->zoom();
    bridge->sent.clear();
    bossLeft->core()->popoverDidChangeValueProvider(KesNumber::numberWithValue(5000), false);
    ASSERT_EQ(bridge->sent.size(), 1u);
    EXPECT_EQ(bridge->sent[0].command, KesCommand_AdjustAttributeValueOfLayer);
    // The data is nested: the layer's name beside a dictionary from attribute name to new value,
    // here "Boss" with the one entry "left".
    const auto data = kes_cast<ns::Dictionary>(bridge->sent[0].data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(kes_cast<ns::String>(data->objectForKey(QStringLiteral("layerName")))->text(), QStringLiteral("Boss"));
    const auto attributes = kes_cast<ns::Dictionary>(data->objectForKey(QStringLiteral("attributes")));
    ASSERT_NE(attributes, nullptr);
    ASSERT_NE(attributes->objectForKey(QStringLiteral("left")), nullptr);
    EXPECT_LT(bossLeft->core()->camera()->desiredZoom(), zoom) << "5000 lies outside the view: it zooms out";

    // A value already shown leaves the camera alone.
    const double settled = bossLeft->core()->camera()->desiredZoom();
    const KesTimeInterval visible = bossLeft->core()->visibleTimeInterval();
    // The middle of the visible interval is certain to be inside it, whatever the camera's state,
    // so no zoom is due.
    bossLeft->core()->zoomOutToIncludeTimeInVisibleInterval((visible.min + visible.max) / 2);
    EXPECT_EQ(bossLeft->core()->camera()->desiredZoom(), settled);
}

TEST_F(HooksController, AHoverShowsOnlyInThePressedViewWhileAPressLasts)
{
    open(contextWithEmptyMasters(threeDrivers(), {{"Free", "top"}}));
    const std::vector<KesHookView *> shown = views();
    // The controller is told which view's core holds the press. From then on the other views turn
    // interfaces down, so dragging across a neighbour does not light up its gizmos.
    controller->setHookViewWithActiveInteraction(shown[1]->core().get());
    EXPECT_FALSE(shown[0]->core()->wantsInterface(nullptr));
    EXPECT_TRUE(shown[1]->core()->wantsInterface(nullptr));
    // Null ends the press, so no view is singled out when the test closes.
    controller->setHookViewWithActiveInteraction(nullptr);
}

TEST_F(HooksController, FocusSelectsTheDriversMaster)
{
    open(contextWithEmptyMasters(threeDrivers(), {{"Free", "top"}}));
    KesHookView *view = views()[1];
    bridge->sent.clear();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    // Delivered straight to the view and handled before the call returns, so this test works even
    // where the platform gives no real focus.
    QApplication::sendEvent(view, &focusIn);
    ASSERT_EQ(bridge->sent.size(), 1u);
    EXPECT_EQ(bridge->sent[0].command, KesCommand_SelectMasterHook);
    const auto master = kes_cast<KesLayerAttributeNavigator>(bridge->sent[0].data);
    ASSERT_NE(master, nullptr);
    // Compared by what the navigators point at, since the sent one need not be the same object as
    // the one the view holds.
    EXPECT_TRUE(master->isEquivalentTo(*view->core()->masterHookNavigator()));
}

TEST_F(HooksController, AViewMovedOutAndInAgainSetsItselfUpAgainWithOneOfEach)
{
    open(contextWithEmptyMasters(threeDrivers(), {{"Free", "top"}}));
    KesHookView *view = views()[0];
    QWidget *rows = view->parentWidget();
    const int setUps = view->core()->setUpCount();
    // Holding the old camera keeps its memory in use, so a new camera cannot turn up at the same
    // address and pass for the old one.
    const KesCameraPtr camera = view->core()->camera();
    view->setParent(nullptr);
    view->setParent(rows);
    // One more, not two: being taken out of its parent does not count as a set-up, being put back
    // does.
    EXPECT_EQ(view->core()->setUpCount(), setUps + 1);
    EXPECT_NE(view->core()->camera(), camera) << "a new camera";
    // A second set-up that merely added its parts would leave two rulers, two overlays and two
    // scrollers. The counts show that the earlier ones were removed or reused.
    EXPECT_EQ(view->core()->layer()->sublayers().size(), 2u) << "one ruler and one overlay";
    EXPECT_EQ(view->findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly).size(), 1) << "one scroller";
    EXPECT_EQ(view->core()->camera()->zoom(), view->core()->camera()->zoom());
    EXPECT_EQ(controller->hookViewForOrigin(view->core().get()), view) << "its events' origin names it";
}

TEST_F(HooksController, ANilBridgeIsAnInternalError)
{
    // Both arguments are null, and the message shows that the bridge is the one complained about.
    EXPECT_KES_ASSERTION(KesHooksController::timelineControllerWithContextBridge(nullptr, nullptr), "contextBridge must not be nil here.");
}

TEST_F(HooksController, APressOnTheButtonsRightPartOpensTheAddDriverMenuAndOnItsLeftPartTheLayerMenu)
{
    open(contextWithEmptyMasters(selecting(threeDrivers(), {"Boss"})));
    KesAddMasterHookButton *button = controller->addMasterHookButton();
    // The button's title has to be laid out first: the midpoints of empty rectangles would not
    // tell its two parts apart.
    ASSERT_FALSE(button->layerAttributeRectangle().isEmpty());
    controller->beginShowMenu(cg::Point(button->layerAttributeRectangle().midX(), button->layerAttributeRectangle().midY()));
    ASSERT_NE(controller->shownMenu(), nullptr);
    EXPECT_EQ(menuTitles().front(), QStringLiteral("Add driver for 'Boss' using attribute:"));
    // The first menu is put away before the second press, so the next shownMenu() is judged on the
    // menu that press opens.
    controller->shownMenu()->hide();
    controller->beginShowMenu(cg::Point(button->layerNameRectangle().midX(), button->layerNameRectangle().midY()));
    ASSERT_NE(controller->shownMenu(), nullptr);
    EXPECT_EQ(menuTitles().front(), QStringLiteral("Free")) << "the topmost layer first";
    controller->shownMenu()->hide();
}

TEST_F(HooksController, ALetterKeyInADriverViewBecomesAStreamAndSpaceHoldsTheWindowsSpaceState)
{
    open(contextWithEmptyMasters(threeDrivers(), {{"Free", "top"}}));
    KesHookView *view = views()[0];
    // Hides the fixture's QWidget of the same name. This window is the one that holds the Space
    // state, which the view reaches after setWindow().
    const auto window = std::make_shared<KesCanvasWindow>();
    view->setWindow(window);
    bridge->sent.clear();
    KesPlatformEvent letter;
    letter.type = KesPlatformEventType_KeyDown;
    letter.characters = letter.charactersIgnoringModifiers = QStringLiteral("a");
    // The letter leaves through the bridge as one sent entry. That count of 1 is the baseline for
    // Space, which must change the window's state and send nothing.
    view->core()->keyDown(letter);
    EXPECT_EQ(bridge->sent.size(), 1u) << "unlike the timelines, a driver view keeps single letters";
    KesPlatformEvent space = letter;
    space.characters = space.charactersIgnoringModifiers = QStringLiteral(" ");
    view->core()->keyDown(space);
    EXPECT_TRUE(window->isSpacePressed());
    EXPECT_EQ(bridge->sent.size(), 1u) << "Space is no stream";
    space.type = KesPlatformEventType_KeyUp;
    // The release has to clear the state, or the window would go on believing Space is held.
    view->core()->keyUp(space);
    EXPECT_FALSE(window->isSpacePressed());
}
