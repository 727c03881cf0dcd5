/*
 * Runs the pointer and keyboard move commands on a document with two scenes and checks positions,
 * selection, undo titles, usage events and what the canvas was shown. A gesture test first queues
 * the later events, such as drags, releases or key-ups, and then processes the press or key-down
 * that starts the command, which takes the queued events in its own loop. Modifier keys reach it
 * in two ways: the starting event carries its own, while those of the queued events come from the
 * shared input state. Other tests call the commands' class functions directly, without a gesture.
 * Tests that loop over gestures set the fixture up and tear it down for each case.
 */
#include "../KesCommandsTestSupport.h"

#include "commands/transform/KesAction_MoveLayerSelection.h"
#include "commands/transform/KesAction_MoveLayerSelectionWithKeyboard.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSingleEventStream.h"
#include "handles/KesGizmo_AddEvent.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_LayerSelection.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "KesTestInteractionEvents.h"

#include <functional>

using namespace kes_commands_test;

namespace {

// Home holds A (10, 10) and B (200, 300), both 50 × 50, far from each
// other's and the scene's magnets; Other lies to the right of Home.
KesModelPtr twoScenes()
{
    return model({scene("Home", {rect("A", 10, 10), rect("B", 200, 300)}), scene("Other", {}, cg::Rect(400, 0, 320, 480))});
}

// Expected place of a layer, relative to the scene that holds it and not to the canvas.
struct Position {
    const char *scene;
    const char *layer;
    double left, top;
};

class KesMoveLayerSelectionTest : public KesCommandTest {
protected:
    // The two move commands alone, so that what the selection command before
    // them does to a press stays out of these tables.
    void startMoving(const KesModelPtr &model, KesModelSettingsPtr settings = nullptr)
    {
        startOn(model, std::move(settings),
                {&KesActionClassOf<KesAction_MoveLayerSelection>(), &KesActionClassOf<KesAction_MoveLayerSelectionWithKeyboard>()});
    }
    // A failed ASSERT here leaves only this helper, so the calling test goes on with its other
    // checks. Positions are compared exactly, which works because the tests use whole numbers.
    void expectPositions(const KesModelPtr &model, std::initializer_list<Position> positions)
    {
        for (const Position &p : positions) {
            const KesLayerNavigatorPtr navigator = navigatorTo(model, p.scene, p.layer);
            ASSERT_NE(navigator, nullptr) << p.layer << " in " << p.scene;
            EXPECT_EQ(numberOf(navigator->layer(), "left"), p.left) << p.layer;
            EXPECT_EQ(numberOf(navigator->layer(), "top"), p.top) << p.layer;
        }
    }
    bool showsDragCopyCursor(const KesInterfaceArrayPtr &interfaces) const
    {
        return KesShowsCursorLike(interfaces, KesInterface_Cursor::interfaceWithCursorDragCopy());
    }
};

} // namespace

TEST_F(KesMoveLayerSelectionTest, DragsMoveDuplicateAndCarryTheSelection)
{
    struct Case {
        const char *name;
        std::initializer_list<const char *> selected;
        std::uint64_t modifiers;
        // The layers move by the difference of the two points, wherever inside the layer the press
        // was. From (20, 20) to (50, 40) is (30, 20), which takes A from (10, 10) to (40, 30).
        KesPoint2D press, to;
        QString title, usageEvent;
        std::function<void(const KesModelPtr &)> check;
        // Stands last with a default, so that only the row for the transition mode has to name it.
        KesUIMode uiMode = KesUIMode_Normal;
    };
    const Case cases[] = {
        {"one layer", {"A"}, 0, {20, 20}, {50, 40}, "Move A", "move_layer_selection",
         [&](const KesModelPtr &m) {
             // B is checked too, to show that an unselected layer stays where it was.
             expectPositions(m, {{"Home", "A", 40, 30}, {"Home", "B", 200, 300}});
             EXPECT_EQ(selectionNamesOf(m, "Home"), QStringList{"A"});
         }},
        {"two layers", {"A", "B"}, 0, {210, 310}, {240, 330}, "Move Layers", "move_layer_selection",
         [&](const KesModelPtr &m) { expectPositions(m, {{"Home", "A", 40, 30}, {"Home", "B", 230, 320}}); }},
        {"Option duplicates: the originals stay, the copies move selected", {"A"}, kOption, {20, 20}, {50, 40}, "Move & Duplicate A",
         "move_and_duplicate_layer_selection",
         [&](const KesModelPtr &m) {
             expectPositions(m, {{"Home", "A", 10, 10}});
             const QStringList selected = selectionNamesOf(m, "Home");
             // Ends this check early if the selection is not a single layer, since the lines below
             // take its first name.
             ASSERT_EQ(selected.size(), 1);
             // The copy has a name of its own, so looking up the selected name finds the copy and
             // not the original.
             EXPECT_NE(selected.front(), "A");
             const KesLayerPtr copy = layerNamed(m, selected.front().toUtf8().constData());
             EXPECT_EQ(numberOf(copy, "left"), 40);
             EXPECT_EQ(numberOf(copy, "top"), 30);
             // A, B and the copy.
             EXPECT_EQ(m->sceneWithName("Home")->rootLayer()->sublayers().size(), 3u);
         }},
        {"Option in the transition mode only moves", {"A"}, kOption, {20, 20}, {50, 40}, "Move A", "move_layer_selection",
         [&](const KesModelPtr &m) {
             expectPositions(m, {{"Home", "A", 40, 30}});
             EXPECT_EQ(m->sceneWithName("Home")->rootLayer()->sublayers().size(), 2u);
         },
         KesUIMode_Transition},
        {"over another scene: into its root, selected, edited, under the pointer", {"A"}, 0, {20, 20}, {450, 40}, "Move A", "move_layer_selection",
         [&](const KesModelPtr &m) {
             // The drag is (430, 20), which puts A at (440, 30) on the canvas. Other begins at x =
             // 400, so inside its new scene A is at (40, 30): changing the parent must not make
             // the layer jump on screen.
             EXPECT_EQ(navigatorTo(m, "Home", "A"), nullptr);
             expectPositions(m, {{"Other", "A", 40, 30}, {"Home", "B", 200, 300}});
             EXPECT_EQ(selectionNamesOf(m, "Other"), QStringList{"A"});
             EXPECT_EQ(KesModelNavigator::navigatorWithModel(m)->navigatorToDeepestEditedLayer()->navigatorToParentScene()->scene()->name(), "Other");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the case a new event queue and a new bridge, so that the published models and
        // versions checked below belong to this gesture alone.
        SetUp();
        KesModelPtr start = selecting(twoScenes(), "Home", c.selected);
        if (c.uiMode == KesUIMode_Transition) {
            // The transition mode needs a selected transition.
            const KesModelPtr withEvent = start->replacingEvents({kes_test::jumpEvent(QStringLiteral("Home"), QStringLiteral("Other"))});
            // Selects the new event as the transition while keeping the edited scene, as the layer
            // to be dragged is in it.
            start = withEvent->replacingSelectedScenes({}, withEvent->editedScene(), {withEvent->events().front()}, nullptr);
        }
        startMoving(start, KesModelSettings::modelSettings()->replacingUIMode(c.uiMode));
        // If the mode did not hold, the Option row would run as an ordinary duplicating drag, so
        // the case stops here.
        ASSERT_EQ(bridge->current->settings()->uiMode(), c.uiMode);
        // The queued drags take their modifiers from here; the press below gets the same ones
        // directly.
        input->setModifierFlags(c.modifiers);
        // A halfway point makes the gesture at least two steps long. It does not affect the
        // result, which depends on the last point only.
        drag(0.3, (c.press.x + c.to.x) / 2, (c.press.y + c.to.y) / 2);
        drag(0.4, c.to.x, c.to.y);
        release(0.5, c.to.x, c.to.y);
        // Has to come after the drags and the release are queued, because the command consumes
        // them while this call runs.
        process(streamOf(eventAt(KesSystemEventType_PointerDown, c.press.x, c.press.y, c.modifiers)));
        c.check(finalModel());
        EXPECT_EQ(undoTitles(), QStringList{c.title});
        EXPECT_EQ(usageEvents.names, QStringList{c.usageEvent});
        // One move was recorded, and not as a keyboard move.
        EXPECT_EQ(keyboardFlags(), std::vector<bool>{false});
        // The canvas followed: each step handed its model over; the hint went
        // with the end, the drag-copy cursor showed while duplicating.
        ASSERT_GE(bridge->published.size(), 3u);
        // The cursor may show up in any of the published steps, so the flag collects over all of
        // them and is compared once at the end.
        bool copyCursorShown = false;
        for (const auto &published : bridge->published) copyCursorShown = copyCursorShown || showsDragCopyCursor(published->interfaces());
        EXPECT_EQ(copyCursorShown, c.title.startsWith("Move & Duplicate"));
        // A single moving layer's add-event button is shown hidden, on the
        // layer selected in the step's model; several layers have none.
        bool hiddenButtonShown = false;
        for (const auto &published : bridge->published)
            for (const KesInterfacePtr &i : *published->interfaces())
                if (const auto button = kes_cast<KesGizmo_AddEvent>(i)) {
                    EXPECT_TRUE(button->isHidden());
                    // While duplicating, the selected layer is the copy, so this also checks that
                    // the button has gone over to it.
                    EXPECT_EQ(button->layerNavigator()->navigatorToParentLayer()->layer()->selectedSublayers(),
                              KesLayerArray{button->layerNavigator()->layer()});
                    hiddenButtonShown = true;
                }
        // Without this the loop above would pass even if no button had been published at all.
        EXPECT_EQ(hiddenButtonShown, c.selected.size() == 1);
        EXPECT_TRUE(finalInterfaces()->empty());
        // The model on show must be the very object stored as the newest version, not merely an
        // equal one.
        EXPECT_EQ(finalModel().get(), bridge->versions.back().get());
        EXPECT_EQ(bridge->current->settings()->runloopType(), 0);
        TearDown();
        // The next case again expects exactly one usage event, so this case's entries must be gone
        // by then.
        usageEvents.names.clear();
        usageEvents.data.clear();
    }
}

TEST_F(KesMoveLayerSelectionTest, TheGrabbedLayerComesFromTheHandleUnderThePress)
{
    // Both layers are selected and A comes first, so a result of A can come from the fallback,
    // while B needs the handle or the pointer to decide.
    const KesModelPtr start = selecting(twoScenes(), "Home", {"A", "B"});
    const KesContextPtr context = contextFor(start);
    const KesLayerNavigatorPtr home = rootOf(start, "Home");
    struct Case {
        const char *name;
        // Set on the event by hand, so no hit test is involved and a row can pair a handle with a
        // pointer that lies elsewhere.
        KesPointerTargetPtr gizmo;
        KesPoint2D pointer;
        const char *grabbed;
    };
    const Case cases[] = {
        {"the frame of several layers: the one under the pointer", KesGizmo_LayerSelection_Multiple::gizmoWithParentLayerNavigator(home),
         {210, 310}, "B"},
        {"the frame of several layers, over the other", KesGizmo_LayerSelection_Multiple::gizmoWithParentLayerNavigator(home), {20, 20}, "A"},
        {"the frame of one layer: that layer wherever the pointer is", KesGizmo_LayerSelection_Single::gizmoWithLayerNavigator(navigatorTo(start, "Home", "B")),
         {20, 20}, "B"},
        {"a scene outline: the layer under the pointer in its root",
         KesGizmo_SceneOutline::gizmoWithSceneNavigator(home->navigatorToParentScene(), true), {210, 310}, "B"},
        // Another handle on a layer is no selection frame.
        {"another handle: the first selected layer", KesGizmo_LayerOutline::gizmoWithLayerNavigator(navigatorTo(start, "Home", "B")),
         {210, 310}, "A"},
        {"no handle: the first selected layer", nullptr, {210, 310}, "A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = eventAt(KesSystemEventType_PointerDown, c.pointer.x, c.pointer.y);
        event->setGizmo(c.gizmo);
        const KesLayerNavigatorPtr grabbed = KesAction_MoveLayerSelection::layerNavigatorForEvent(*event, *context);
        ASSERT_NE(grabbed, nullptr);
        EXPECT_EQ(grabbed->layer()->name(), QString::fromUtf8(c.grabbed));
    }
}

TEST_F(KesMoveLayerSelectionTest, ADragStepStartsAgainFromTheStartingModel)
{
    // Back to the start: the layer ends where it began and no version is added.
    const KesModelPtr start = selecting(twoScenes(), "Home", {"A"});
    startMoving(start);
    // The distances from the press are (40, 40), (60, 0) and (0, 0). Added up step by step they
    // would leave A at (110, 50); measured from the starting model, the last one alone counts and
    // A is back at (10, 10).
    drag(0.3, 60, 60);
    drag(0.4, 80, 20);
    drag(0.5, 20, 20);
    release(0.6, 20, 20);
    process(streamOf(eventAt(KesSystemEventType_PointerDown, 20, 20)));
    expectPositions(finalModel(), {{"Home", "A", 10, 10}});
    EXPECT_TRUE(bridge->versions.empty());
    // The gesture is still reported as a move although it changed nothing.
    EXPECT_EQ(usageEvents.names, QStringList{"move_layer_selection"});
}

TEST_F(KesMoveLayerSelectionTest, SnappingFollowsTheSceneUnderThePointerWhenItComesBack)
{
    // A ends 2 points right of B's edges and snaps onto them, whether the
    // drag went there straight or by way of the other scene.
    struct Case {
        const char *name;
        std::vector<KesPoint2D> steps;
    };
    // The drag is (192, 150), which would put A at (202, 160). B's left edge is at 200, so A snaps
    // 2 back, while its top at 160 has nothing near it. The second row first crosses Other, so the
    // magnets have to be those of Home again at the last step.
    const Case cases[] = {
        {"straight", {{120, 100}, {212, 170}}},
        {"by way of the other scene", {{500, 100}, {600, 200}, {212, 170}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startMoving(selecting(twoScenes(), "Home", {"A"}));
        double time = 0.3;
        // The time is advanced before it is used, so the drags come at about 0.4 s, 0.5 s and so
        // on, and the release follows the last one.
        for (const KesPoint2D &p : c.steps) drag(time += 0.1, p.x, p.y);
        release(time + 0.1, 212, 170);
        process(streamOf(eventAt(KesSystemEventType_PointerDown, 20, 20)));
        expectPositions(finalModel(), {{"Home", "A", 200, 160}});
        TearDown();
    }
}

TEST_F(KesMoveLayerSelectionTest, OptionSnapsTheCopyOntoTheOriginalWhateverThePressHeld)
{
    // The field is first gathered while the press waits, with the press's
    // keys: a drag with other keys snaps as its own keys ask. Dragged 2
    // right, a copy snaps back onto the original's edges; A itself, moving,
    // offers none and stays 2 right.
    struct Case {
        const char *name;
        std::uint64_t pressModifiers, dragModifiers;
        // 12 is the plain result, 10 + 2. 10 means that the copy has snapped back onto the
        // original.
        double left;       // of the moving layer
        // 2 when A itself moved, 3 when a copy was added.
        std::size_t layers; // in Home
    };
    const Case cases[] = {
        {"plain", 0, 0, 12, 2},
        {"Option held from the press", kOption, kOption, 10, 3},
        {"Option let go before the drag", kOption, 0, 12, 2},
        {"Option pressed after the press", 0, kOption, 10, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startMoving(selecting(twoScenes(), "Home", {"A"}));
        // Set apart from the press's own modifiers, which lets a row change the keys between the
        // press and the drag.
        input->setModifierFlags(c.dragModifiers);
        drag(0.3, 22, 20);
        release(0.4, 22, 20);
        process(streamOf(eventAt(KesSystemEventType_PointerDown, 20, 20, c.pressModifiers)));
        const KesModelPtr m = finalModel();
        EXPECT_EQ(m->sceneWithName("Home")->rootLayer()->sublayers().size(), c.layers);
        const QStringList selected = selectionNamesOf(m, "Home");
        ASSERT_EQ(selected.size(), 1);
        // The moving layer is found through the selection, as it is A in two rows and a copy with
        // another name in the others.
        EXPECT_EQ(numberOf(layerNamed(m, selected.front().toUtf8().constData()), "left"), c.left);
        TearDown();
    }
}

TEST_F(KesMoveLayerSelectionTest, AClickWithoutDragSelectsTheLayerUnderThePointer)
{
    struct Case {
        const char *name;
        std::uint64_t modifiers;
        bool clickThrough;
        QStringList selected;
        QStringList titles;
        QString usageEvent;
    };
    // Both layers are selected beforehand, so a plain click on B has to narrow the selection to B,
    // which is an undo step of its own. With Shift the selection stays, there is no undo step, and
    // the usage event is the one of a move.
    const Case cases[] = {
        {"plain: the one under the pointer", 0, false, {"B"}, {"Select Layer"}, "select_layer_in_move_layer_selection"},
        {"with click-through", 0, true, {"B"}, {"Select Layer"}, "select_layer_in_move_layer_selection"},
        {"Shift: nothing changes", kShift, false, {"A", "B"}, {}, "move_layer_selection"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startMoving(selecting(twoScenes(), "Home", {"A", "B"}),
                                     KesModelSettings::modelSettings()->replacingClickThroughSelection(c.clickThrough));
        input->setModifierFlags(c.modifiers);
        // Half a point away from the press and with no drag in between, which still counts as a
        // click.
        release(0.1, 210.5, 310);
        process(streamOf(eventAt(KesSystemEventType_PointerDown, 210, 310, c.modifiers)));
        EXPECT_EQ(selectionNamesOf(finalModel(), "Home"), c.selected);
        EXPECT_EQ(undoTitles(), c.titles);
        EXPECT_EQ(usageEvents.names, QStringList{c.usageEvent});
        TearDown();
        usageEvents.names.clear();
        usageEvents.data.clear();
    }
}

TEST_F(KesMoveLayerSelectionTest, TheTriggerNeedsAPressOnASelectedLayerWithTheSelectTool)
{
    struct Case {
        const char *name;
        KesPoint2D press;
        KesTool tool;
        std::uint64_t type;
        bool accepted;
    };
    // The first row is the only one accepted, and the others each change one thing about it: the
    // place of the press, the tool or the type of the event.
    const Case cases[] = {
        {"on the selected layer", {20, 20}, KesTool_Select, KesSystemEventType_PointerDown, true},
        {"on an unselected layer", {210, 310}, KesTool_Select, KesSystemEventType_PointerDown, false},
        {"on empty canvas", {100, 100}, KesTool_Select, KesSystemEventType_PointerDown, false},
        {"another tool", {20, 20}, KesTool_Rectangle, KesSystemEventType_PointerDown, false},
        {"a release", {20, 20}, KesTool_Select, KesSystemEventType_PointerUp, false},
    };
    const KesModelPtr start = selecting(twoScenes(), "Home", {"A"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesContextPtr context = contextFor(start, KesModelSettings::modelSettings()->replacingTool(c.tool));
        startMoving(start);
        // Only asks whether the command would start. Nothing is moved, so all rows can share one
        // starting model.
        EXPECT_EQ(KesActionClassOf<KesAction_MoveLayerSelection>().canExecuteEventStream(streamOf(eventAt(c.type, c.press.x, c.press.y)),
                                                                                          context.get(), processor()),
                  c.accepted);
    }
    // A NaN start ends the walk at once with nothing registered.
    startMoving(start);
    // Coordinates that are not numbers give no usable starting point, so the command returns null
    // and leaves neither a version nor a usage event behind.
    const auto nan = eventAt(KesSystemEventType_PointerDown, NAN, NAN);
    EXPECT_EQ(KesAction_MoveLayerSelection::executeEventStream(streamOf(nan), contextFor(start).get(), processor()), nullptr);
    EXPECT_TRUE(bridge->versions.empty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
    // Moving a selection requires a target layer prepared beforehand; a null one stops the
    // program.
    EXPECT_KES_ASSERTION(KesAction_MoveLayerSelection::modelByMovingSelection(rootOf(start, "Home"), rootOf(start, "Home"),
                                                                              nullptr, nullptr, {1, 0, 0}, false, *contextFor(start)),
                         "previouslyPreparedTargetLayerNavigator != NULL");
}

TEST_F(KesMoveLayerSelectionTest, MagnetSettingsFollowTheModifierKeys)
{
    struct Case {
        std::uint64_t modifiers;
        KesMagnetSettings pointer, keyboard;
    };
    // The settings are bits that the keys switch one by one. For the pointer, Shift adds 2,
    // Command removes 1 and Control removes 4, so all three turn 1 | 4 into 2. For the keyboard
    // only Command matters: it removes 1 and leaves 8.
    const Case cases[] = {
        {0, 1 | 4, 1 | 8},
        {kShift, 1 | 2 | 4, 1 | 8},
        {kCommand, 4, 8},
        {kControl, 1, 1 | 8},
        {kCommand | kShift | kControl, 2, 8},
    };
    for (const Case &c : cases) {
        const auto event = eventAt(KesSystemEventType_PointerDragged, 0, 0, c.modifiers);
        EXPECT_EQ(KesAction_MoveLayerSelection::magnetSettingsForEvent(*event), c.pointer) << c.modifiers;
        EXPECT_EQ(KesAction_MoveLayerSelectionWithKeyboard::magnetSettingsForEvent(*event), c.keyboard) << c.modifiers;
    }
    // The two masks have no bit in common: 0x806 sets bits 1, 2 and 11, 0x1600 sets bits 9, 10 and
    // 12.
    EXPECT_EQ(KesAction_MoveLayerSelection::actionLoopEventMask(), 0x806u);
    EXPECT_EQ(KesAction_MoveLayerSelectionWithKeyboard::actionLoopEventMask(), 0x1600u);
}

namespace {

constexpr char16_t kDownArrow = 0xF701, kRightArrow = 0xF703;

// Derives from the pointer fixture to reuse its way of starting and its position checks.
class KesMoveLayerSelectionWithKeyboardTest : public KesMoveLayerSelectionTest {
protected:
    // Makes the platform's form of a key event, as it goes into the queue. It sets no modifiers,
    // since these come from the shared input state.
    KesPlatformEvent key(KesPlatformEventType type, char16_t character, bool repeat = false)
    {
        KesPlatformEvent e = kesPlatformEvent(type);
        e.characterIgnoringAllModifiers = character;
        e.isARepeat = repeat;
        return e;
    }
    // Makes the editor's own form of a key-down, which is processed directly to start the command.
    KesSystemEventStreamPtr keyDown(char16_t character, std::uint64_t modifiers = 0)
    {
        auto event = eventAt(KesSystemEventType_KeyDown, 0, 0, modifiers);
        event->setKeyPressed(character);
        return streamOf(event);
    }
};

} // namespace

TEST_F(KesMoveLayerSelectionWithKeyboardTest, ArrowGesturesNudgeTheSelectionAsOneStep)
{
    struct Scripted {
        double at;
        KesPlatformEvent event;
    };
    struct Case {
        const char *name;
        char16_t key;
        std::uint64_t modifiers;
        std::vector<Scripted> script;
        double left, top;
    };
    // In the held row the first key-down moves 1 at once, the repeat at 0.1 s and the periodic
    // event at 0.2 s add nothing, and those at 0.6 and 0.63 s add 1 each: 10 + 3 = 13. In the last
    // row the key-up of the letter does not end the gesture; the arrow's own key-up does.
    const Case cases[] = {
        {"a tap", kRightArrow, 0, {{0.1, key(KesPlatformEventType_KeyUp, kRightArrow)}}, 11, 10},
        {"a Shift tap", kRightArrow, kShift, {{0.1, key(KesPlatformEventType_KeyUp, kRightArrow)}}, 20, 10},
        {"held: repeats and early periodic events are skipped, then one per event",
         kDownArrow,
         0,
         {{0.1, key(KesPlatformEventType_KeyDown, kDownArrow, true)},
          {0.2, kesPlatformEvent(KesPlatformEventType_Periodic)},
          {0.6, kesPlatformEvent(KesPlatformEventType_Periodic)},
          {0.63, kesPlatformEvent(KesPlatformEventType_Periodic)},
          {0.7, key(KesPlatformEventType_KeyUp, kDownArrow)}},
         10, 13},
        {"a letter changes nothing held", kRightArrow, 0,
         {{0.1, key(KesPlatformEventType_KeyUp, u'a')}, {0.2, key(KesPlatformEventType_KeyUp, kRightArrow)}}, 11, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startMoving(selecting(twoScenes(), "Home", {"A"}));
        input->setModifierFlags(c.modifiers);
        // The whole script must be in the queue before the key-down is processed, because the
        // command reads it while that call runs.
        for (const Scripted &s : c.script) source->addEvent(at(s.at), s.event);
        process(keyDown(c.key, c.modifiers));
        expectPositions(finalModel(), {{"Home", "A", c.left, c.top}});
        // However many steps the key made, the gesture leaves a single undo title.
        EXPECT_EQ(undoTitles(), QStringList{"Move A"});
        EXPECT_EQ(usageEvents.names, QStringList{"move_layer_selection"});
        EXPECT_EQ(keyboardFlags(), std::vector<bool>{true});
        // The hint stays after the gesture, until the next event replaces it.
        ASSERT_FALSE(finalInterfaces()->empty());
        EXPECT_NE(kes_cast<KesInterface_Hint>(finalInterfaces()->back()), nullptr);
        TearDown();
        usageEvents.names.clear();
        usageEvents.data.clear();
    }
}

TEST_F(KesMoveLayerSelectionWithKeyboardTest, TheTriggerNeedsAnArrowAndASelection)
{
    const KesModelPtr selected = selecting(twoScenes(), "Home", {"A"});
    // The same document with the selection in Home emptied, so that the last check differs from
    // the first in nothing but the selection.
    const KesModelPtr unselected = modelOf(rootOf(selected, "Home")->selectSublayers({}));
    startMoving(selected);
    const KesActionClass &keyboard = KesActionClassOf<KesAction_MoveLayerSelectionWithKeyboard>();
    EXPECT_TRUE(keyboard.canExecuteEventStream(keyDown(kRightArrow), contextFor(selected).get(), processor()));
    EXPECT_FALSE(keyboard.canExecuteEventStream(keyDown(u'a'), contextFor(selected).get(), processor()));
    EXPECT_FALSE(keyboard.canExecuteEventStream(keyDown(kRightArrow), contextFor(unselected).get(), processor()));
}
