// The scene size, timeline, transition and symbol-scene boxes, over the
// real attribute and section commands; the time, duration and transition
// edits through the events they send.

#include "KesInspectorSelectionBoxesFixture.h"

#include "KesLogCapture.h"
#include "KesTestInteractionEvents.h"
#include "KesTimelineFixtures.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesCheckBox.h"
#include "controls/text/KesAttributeTextField.h"
#include "inspector/boxes/KesInspectorBox_SceneDimensions.h"
#include "inspector/boxes/KesInspectorBox_SymbolScene.h"
#include "inspector/boxes/KesInspectorBox_Timeline.h"
#include "inspector/boxes/KesInspectorBox_Transition.h"
#include "model/KesCommand.h"
#include "window/menus/KesMenuSceneSizes.h"

using namespace kes_inspector_test;
using namespace kes_test_document;

namespace {

using KesInspectorSceneBoxesTest = KesInspectorSelectionBoxesTest;

// The scene's frame starts at the origin, so scenes made here differ only in name, size and
// layers. Without layers the scene is empty, which is enough for the size boxes.
KesScenePtr sized(const char *name, double width, double height, KesLayerArray layers = {})
{
    return scene(name, std::move(layers), cg::Rect(0, 0, width, height));
}

// Searches depth first: an item's submenu is gone through before the item's own title is compared,
// so a size nested under a device is found. The first matching title in menu order ends the search
// at that level, and null comes back if that item is a plain action and not a scene size.
KesMenuItemSceneSize *itemTitled(const QMenu &menu, const QString &title)
{
    for (QAction *item : menu.actions()) {
        if (item->menu())
            if (KesMenuItemSceneSize *found = itemTitled(*item->menu(), title)) return found;
        if (item->text() == title) return dynamic_cast<KesMenuItemSceneSize *>(item);
    }
    return nullptr;
}

} // namespace

TEST_F(KesInspectorSceneBoxesTest, ThePresetTitleNamesTheMatchingDevice)
{
    // B is one point wider than A, enough to lose the preset match and read as a custom size. C
    // shares A's width and differs in height alone, so selecting both shows that the height counts
    // too. The 200 × 200 of D is the size the menu treats as the default.
    show(selectingScenes(model({sized("A", 375, 812), sized("B", 376, 812), sized("C", 375, 667), sized("D", 200, 200)}, {}), {0}));
    const auto dimensions = box<KesInspectorBox_SceneDimensions>("KesInspectorBox_SceneDimensions");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_SceneDimensions"));
    struct Case {
        std::vector<int> scenes;
        const char *title;
        bool multiple;
    };
    for (const Case &c : {Case{{0}, "iPhone X, Xs", false}, Case{{1}, "Custom Size", false}, Case{{2, 0}, "Multiple Sizes", true},
                          Case{{3}, "Default Size", false}}) {
        SCOPED_TRACE(c.title);
        selectScenes(c.scenes);
        EXPECT_EQ(dimensions->presetPopUp()->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(dimensions->presetPopUp()->isMultiple(), c.multiple);
    }
    // A landscape size matches its own item, depth first.
    KesMenuItemSceneSize *landscape = dimensions->itemMatchingWidth(667, 375);
    ASSERT_TRUE(landscape);
    // 667 × 375 is the size of scene C turned on its side. Reading the width back proves that the
    // portrait item of 375 × 667 was not accepted with its sides swapped.
    EXPECT_EQ(landscape->sceneWidth(), 667);
    EXPECT_FALSE(dimensions->itemMatchingWidth(0, 0)) << "device headings are no sizes";
}

TEST_F(KesInspectorSceneBoxesTest, APresetSetsBothSizesInOneStepAndTheDefaultHasNoKey)
{
    show(selectingScenes(model({sized("A", 375, 812), sized("B", 320, 480)}, {}), {0}));
    const auto dimensions = box<KesInspectorBox_SceneDimensions>("KesInspectorBox_SceneDimensions");
    selectScenes({0, 1});
    KesMenuItemSceneSize *ipad = itemTitled(*dimensions->presetMenu(), QStringLiteral("(768 × 1024) Portrait"));
    ASSERT_TRUE(ipad);
    // The count is taken before the action so that the new width and height can be shown to make
    // one undo step together: steps + 1, not steps + 2.
    const std::size_t steps = harness.undoTitles().size();
    dimensions->performMenuAction(QStringLiteral("presetChanged:"), *ipad);
    // The recorder keeps every numbered command sent since the test began, so comparing the whole
    // list also proves that no second event went out for the other dimension.
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_AdjustAttributeValue});
    EXPECT_EQ(harness.undoTitles().size(), steps + 1);
    EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Change Scene Size"));
    for (const KesScenePtr &scene : current().model()->selectedScenes()) {
        EXPECT_EQ(scene->sizeWithoutContext().width, 768);
        EXPECT_EQ(scene->sizeWithoutContext().height, 1024);
    }
    // The menu item is titled by its size and orientation, but the closed pop-up names the device.
    // Both scenes now measure 768 × 1024, so the title is no longer that of a mixed selection.
    EXPECT_EQ(dimensions->presetPopUp()->title(), QStringLiteral("iPad"));

    QAction *defaultEntry = nullptr;
    for (QAction *item : dimensions->presetMenu()->actions())
        if (KesMenuItemTag(*item) == KesMenuSceneSizes::defaultItemTag) defaultEntry = item;
    ASSERT_TRUE(defaultEntry);
    EXPECT_TRUE(defaultEntry->shortcut().isEmpty());
    const auto application = KesMenuSceneSizes::menuWithSceneSizesForTarget(nullptr, QStringLiteral("newScene:"));
    for (QAction *item : application->actions())
        if (KesMenuItemTag(*item) == KesMenuSceneSizes::defaultItemTag) {
            EXPECT_FALSE(item->shortcut().isEmpty()) << "the application's menu keeps N";
        }

    // isEditable is announced around every context, and off in the transition editor.
    std::vector<KesKeyValueChangePhase> phases;
    // The callback writes into the local phases vector by reference, so the observer has to be
    // removed before the test body returns. It is added after the earlier selections, which keeps
    // their announcements out of the list.
    dimensions->addObserverForKey(this, QStringLiteral("isEditable"), [&](const QString &, KesKeyValueChangePhase phase) { phases.push_back(phase); });
    EXPECT_TRUE(dimensions->isEditable());
    publish(current().model(), settings()->replacingUIMode(KesUIMode_Transition));
    EXPECT_FALSE(dimensions->isEditable());
    EXPECT_FALSE(dimensions->widthField()->isEnabled());
    // One published context gives exactly one pair, the announcement before the change and then
    // the one after it.
    EXPECT_EQ(phases, (std::vector<KesKeyValueChangePhase>{KesKeyValueChangePhase::WillChange, KesKeyValueChangePhase::DidChange}));
    dimensions->removeObserver(this);
}

TEST_F(KesInspectorSceneBoxesTest, TheTimelineSpansTheAnimationAndSendsTimeAndDuration)
{
    // The keys lie at 0 and 2.5 seconds, which gives the slider its range and the duration field
    // its value. The second layer has a single key, so its animation has no length to span.
    const KesLayerPtr animated = kes_timeline::with(rect("Box"), "opacity", kes_timeline::keys({0, 2.5}, {0, 1}));
    const KesLayerPtr instant = kes_timeline::with(rect("Box"), "opacity", kes_timeline::keys({1}, {0}));
    show(selectingScenes(model({scene("Home", {animated}), scene("Still", {rect("Box")}), scene("Instant", {instant})}, {}), {0}));
    const auto timeline = box<KesInspectorBox_Timeline>("KesInspectorBox_Timeline");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_Timeline"));
    EXPECT_EQ(timeline->timeSlider()->minValue(), 0);
    EXPECT_EQ(timeline->timeSlider()->maxValue(), 2.5);
    EXPECT_EQ(timeline->durationField()->doubleValue(), 2.5);
    EXPECT_EQ(timeline->timeSlider()->settings(), settings());

    timeline->timeDidChange(1.25);
    // The whole list is compared here, while the later check looks only at the last entry, because
    // the recorder keeps adding to the same list. For the same reason the data of an event must be
    // read before the next edit is sent.
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_ChangeTime});
    EXPECT_EQ(kes_cast<ns::Number>(lastData()->objectForKey(QStringLiteral("time")))->doubleValue(), 1.25);
    // The event carries the scene's name beside the time, which tells the receiver whose time is
    // meant.
    EXPECT_EQ(kes_cast<ns::String>(lastData()->objectForKey(QStringLiteral("sceneName")))->text(), QStringLiteral("Home"));
    timeline->durationChanged(4);
    EXPECT_EQ(sentCommands().back(), KesCommand_ChangeSceneAnimationDuration);
    EXPECT_EQ(kes_cast<ns::Number>(lastData()->objectForKey(QStringLiteral("duration")))->doubleValue(), 4);
    EXPECT_TRUE(harness.undoTitles().isEmpty()) << "the recorder only listens";

    // The duration field keeps no animation of 0 seconds or less.
    const auto *formatter = dynamic_cast<const KesNumberFormatter *>(timeline->durationField()->formatter().get());
    // Both the cast and the presence of a minimum are asserted first, since the next line
    // dereferences them.
    ASSERT_TRUE(formatter && formatter->minimum());
    EXPECT_GT(*formatter->minimum(), 0);

    selectScenes({1});
    EXPECT_FALSE(inspectorShows("KesInspectorBox_Timeline")) << "no animation, no timeline";
    selectScenes({2});
    ASSERT_TRUE(inspectorShows("KesInspectorBox_Timeline"));
    EXPECT_EQ(timeline->timeSlider()->maxValue(), 5) << "an instant animation gets 0 to 5";
    selectScenes({0, 2});
    // Both of these scenes are animated and each shows the box when selected alone, so it is the
    // number of scenes that hides it here.
    EXPECT_FALSE(inspectorShows("KesInspectorBox_Timeline")) << "one scene only";
}

TEST_F(KesInspectorSceneBoxesTest, TheTransitionShowsItsDurationAndSendsTheBareNumber)
{
    const KesEventPtr move = kes_test::magicMoveEvent(QStringLiteral("Home"), QStringLiteral("Detail"));
    const KesEventPtr jump = kes_test::jumpEvent(QStringLiteral("Detail"), QStringLiteral("Home"));
    const KesModelPtr document = model({scene("Home"), scene("Detail", {}, cg::Rect(400, 0, 320, 480))}, {move, jump});
    // Only the event is selected, with no scene beside it, so the inspector has a transition as
    // its subject.
    show(document->replacingSelectedScenes({}, nullptr, {move}, nullptr));
    const auto transition = box<KesInspectorBox_Transition>("KesInspectorBox_Transition");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_Transition"));
    EXPECT_EQ(transition->durationField()->doubleValue(), transition->effect()->calculateTimeInterval().max);
    EXPECT_GT(transition->duration(), 0);
    EXPECT_TRUE(transition->durationField()->isEnabled());
    transition->durationField()->setDoubleValue(0.8);
    // Setting the value and then ending the edit by hand plays the part of typing into the field.
    // The two calls together must send exactly one event.
    transition->controlTextDidEndEditing();
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_ChangeTransitionDuration});
    // The data is taken straight from the recorder, because lastData() casts to a dictionary and
    // this command sends a plain number.
    const auto bare = kes_cast<ns::Number>(sent.back().data);
    ASSERT_TRUE(bare) << "the data is the number itself";
    EXPECT_EQ(bare->doubleValue(), 0.8);

    publish(document->replacingSelectedScenes({}, nullptr, {jump}, nullptr), settings());
    EXPECT_FALSE(transition->durationField()->isEnabled()) << "an instant transition has no duration to change";

    // The capture has to exist before the lookup to catch its message. An unknown key must give
    // null and log exactly one line.
    KesLogCapture log;
    EXPECT_EQ(transition->valueForKey(QStringLiteral("effectTitle")), nullptr);
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("undefinedKey: effectTitle")});
}

TEST_F(KesInspectorSceneBoxesTest, UsableAsSymbolFoldsTheScenesAndAClickSetsAll)
{
    const KesModelPtr document = model({scene("A"), scene("B"), scene("C")}, {});
    // Replacing the flag yields a new scene and leaves the document as it was, so the changed
    // scene has to be put back through replacingScenes below.
    const KesScenePtr unusable = document->scenes()[2]->replacingCanBeUsedAsSymbol(false);
    show(selectingScenes(document->replacingScenes({document->scenes()[0], document->scenes()[1], unusable}), {0}));
    const auto symbol = box<KesInspectorBox_SymbolScene>("KesInspectorBox_SymbolScene");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_SymbolScene"));
    struct Case {
        std::vector<int> scenes;
        int state;
    };
    // The flags of the three scenes are true, true and false. All of them together fold to the
    // mixed state -1, the first alone gives 1 and the third alone gives 0.
    for (const Case &c : {Case{{0, 1, 2}, -1}, Case{{0}, 1}, Case{{2}, 0}}) {
        selectScenes(c.scenes);
        EXPECT_EQ(symbol->checkBox()->state(), c.state) << c.scenes.size();
    }
    EXPECT_EQ(symbol->checkBox()->title(), QStringLiteral("Usable as Symbol"));
    selectScenes({0, 1, 2});
    // The state is set before the handler is called, since a real click has already moved the
    // check box by then. The handler's one event must then reach all three scenes, including the
    // two that were usable before.
    symbol->checkBox()->setState(1);
    symbol->checkBoxClicked();
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_AdjustAttributeValue});
    for (const KesScenePtr &scene : current().model()->scenes()) EXPECT_TRUE(scene->canBeUsedAsSymbol());

    publish(current().model(), settings()->replacingUIMode(KesUIMode_Transition));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_SymbolScene"));
}
