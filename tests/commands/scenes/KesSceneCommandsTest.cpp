// The scene commands through the real processor: selecting, moving,
// resizing and creating scenes on the canvas, and the scene commands of the
// menus and the layer browser.
#include "../KesCommandsTestSupport.h"
#include "KesTestNear.h"

#include "commands/scenes/KesAction_CreateScene.h"
#include "commands/scenes/KesAction_CreateSceneWithCommand.h"
#include "commands/scenes/KesAction_MoveScene.h"
#include "commands/scenes/KesAction_RearrangeScenesWithCommand.h"
#include "commands/scenes/KesAction_ResizeScene.h"
#include "commands/scenes/KesAction_SelectScene.h"
#include "commands/scenes/KesAction_SelectScenesWithCommand.h"
#include "editor/KesInterface_Overlays.h"
#include "foundation/KesValueBoxing.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "handles/KesGizmo_SceneResize.h"
#include "handles/KesGizmo_SceneTitleArea.h"
#include "model/KesTool.h"
#include "model/KesLayer.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSCollections.h"

using namespace kes_commands_test;

namespace {

// Three 100 × 100 scenes far apart, so no scene's edges snap another's:
// A at (0, 0) holding the layer L and the layer Out beyond its right edge,
// B at (1000, 0), C at (2000, 0).
KesModelPtr scenesDocument()
{
    // Out spans x = 150 to 190 while A's frame ends at x = 100, which lets a press at (170, 30)
    // hit a layer of A outside A's frame.
    return model({scene("A", {rect("L", 10, 10, 50, 50), rect("Out", 150, 10, 40, 40)}, cg::Rect(0, 0, 100, 100)), scene("B", {}, cg::Rect(1000, 0, 100, 100)),
                  scene("C", {}, cg::Rect(2000, 0, 100, 100))});
}

KesScenePtr sceneNamed(const KesModelPtr &model, const char *name)
{
    return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QString::fromUtf8(name))->scene();
}

KesSceneNavigatorPtr sceneNavigatorTo(const KesModelPtr &model, const char *name)
{
    return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QString::fromUtf8(name));
}

// The scenes named selected, the one edited (or none).
KesModelPtr selectingScenes(const KesModelPtr &model, std::initializer_list<const char *> names, const char *edited = nullptr)
{
    // Names are resolved in the model passed in, so the scenes given to the navigator belong to
    // that same model. Leaving out the edited name passes null, which is how the tables start with
    // scenes selected but none edited.
    KesSceneArray scenes;
    for (const char *name : names) scenes.push_back(sceneNamed(model, name));
    return KesModelNavigator::navigatorWithModel(model)->replaceSelectedScenes(scenes, edited ? sceneNamed(model, edited) : nullptr, {}, nullptr,
                                                                               true);
}

QStringList selectedSceneNames(const KesModelPtr &model)
{
    // The order of selectedScenes is kept, so comparisons with these lists check the order of the
    // selection as well as its members.
    QStringList names;
    for (const KesScenePtr &scene : model->selectedScenes()) names << scene->name();
    return names;
}

QString editedSceneName(const KesModelPtr &model)
{
    // The navigator is null when no scene is edited, so it is checked before its scene is read.
    const KesSceneNavigatorPtr edited = KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene();
    return edited ? edited->scene()->name() : QString();
}

cg::Rect frameOfScene(const KesModelPtr &model, const char *name) { return sceneNamed(model, name)->frameWithoutContext(); }

class KesSceneCommandsTest : public KesCommandTest {
protected:
    // Every case of a table starts with a source of its own, so events a
    // case left unread never reach the next one.
    void SetUp() override
    {
        source = std::make_shared<KesScriptedEventSource>(input);
        KesCommandTest::SetUp();
    }
    // Tells press which handle of the scene to put on the pointer-down event: none for canvas and
    // layer hits, the title area for moves, the outline for clicks on a scene's body.
    enum class Gizmo { None, Title, Outline };
    // A press at the point with the handle of the named scene, the drags and
    // the release at the last point, through the classes given.
    void press(const KesModelPtr &model, std::initializer_list<const KesActionClass *> classes, KesPoint2D at, Gizmo gizmo, const char *gizmoScene,
               std::vector<KesPoint2D> drags, std::uint64_t modifiers = 0, KesModelSettingsPtr settings = nullptr)
    {
        // The run is started and the drags and the release are queued before the press is
        // processed, because an action that takes the press reads the following events from the
        // source while process is still running.
        startOn(model, std::move(settings), classes);
        input->setModifierFlags(modifiers);
        // Times rise by 0.1 from event to event: the first drag comes at 0.3, the second at 0.4,
        // and the release 0.1 after the last of them. Without drags the release is at 0.3.
        double t = 0.2;
        for (const KesPoint2D &p : drags) drag(t += 0.1, p.x, p.y);
        // With no drags the release falls on the press point, which makes the gesture a plain
        // click.
        const KesPoint2D last = drags.empty() ? at : drags.back();
        release(t + 0.1, last.x, last.y);
        auto event = eventAt(KesSystemEventType_PointerDown, at.x, at.y, modifiers);
        if (gizmo == Gizmo::Title) {
            // The title stays under the pointer when the stream is handed on.
            const auto title = KesGizmo_SceneTitleArea::gizmoWithSceneNavigator(sceneNavigatorTo(model, gizmoScene), false);
            origin->gizmos = {title};
            event->setGizmo(title);
        }
        // Unlike the title, the outline is put on the event alone and not among the origin's
        // gizmos.
        if (gizmo == Gizmo::Outline) event->setGizmo(KesGizmo_SceneOutline::gizmoWithSceneNavigator(sceneNavigatorTo(model, gizmoScene), false));
        process(streamOf(event));
    }
    // Folds runs of equal values together, so published types 0, 0, 5, 5, 0 become {0, 5, 0}.
    // Tests can then check the changes of type without depending on how many settings were
    // published in between.
    std::vector<long> runloopTypes() const
    {
        std::vector<long> types;
        for (const KesModelSettingsPtr &settings : publishedSettings())
            if (types.empty() || types.back() != settings->runloopType()) types.push_back(settings->runloopType());
        return types;
    }
};

} // namespace

TEST_F(KesSceneCommandsTest, SelectingScenesByClickModifierClickAndRubberBand)
{
    const KesModelPtr document = scenesDocument();
    struct Case {
        const char *name;
        KesModelPtr start;
        KesPoint2D at;
        Gizmo gizmo;
        const char *gizmoScene;
        std::vector<KesPoint2D> drags;
        std::uint64_t modifiers;
        QStringList selected;
        QString edited;
        // True when the action returns no stream, so the press goes to no later action; false when
        // it hands a stream on.
        bool endsWalk;
    };
    // The title presses at y = -5 lie just above the scenes' frames. The band from (900, 300) to
    // (2050, 50) covers x = 900 to 2050 and so touches B and only the left half of C, which is
    // enough to select both; stopping at x = 1050 it touches B alone. With Shift the scenes
    // touched are toggled against the start: from {A, B}, touching B and C drops B and adds C,
    // giving {A, C}.
    const Case cases[] = {
        {"Shift on the body of the only selected scene keeps it", selectingScenes(document, {"A"}, "A"), {80, 80}, Gizmo::Outline, "A", {}, kShift,
         {"A"}, "A", false},
        {"Shift on its title toggles it off", selectingScenes(document, {"A"}, "A"), {50, -5}, Gizmo::Title, "A", {}, kShift, {}, "", true},
        {"a press on a layer of the edited scene leaves the scenes alone, even beyond its frame", selectingScenes(document, {"A"}, "A"), {170, 30},
         Gizmo::None, nullptr, {}, 0, {"A"}, "A", false},
        {"a click on another scene's body selects and edits it", selectingScenes(document, {"A"}, "A"), {1050, 50}, Gizmo::Outline, "B", {}, 0, {"B"},
         "B", false},
        {"Command on another scene adds it and ends the walk", selectingScenes(document, {"A"}, "A"), {1050, 50}, Gizmo::Outline, "B", {}, kCommand,
         {"A", "B"}, "", true},
        {"a plain title press on a selected scene keeps the selection", selectingScenes(document, {"A", "B"}), {1050, -5}, Gizmo::Title, "B", {}, 0,
         {"A", "B"}, "", false},
        {"a click on empty canvas clears the scenes", selectingScenes(document, {"A"}, "A"), {500, 500}, Gizmo::None, nullptr, {}, 0, {}, "", false},
        {"a band over two scenes selects both", selectingScenes(document, {"A"}, "A"), {900, 300}, Gizmo::None, nullptr, {{1500, 250}, {2050, 50}}, 0,
         {"B", "C"}, "", false},
        {"a band over one scene selects and edits it", document, {900, 300}, Gizmo::None, nullptr, {{1050, 50}}, 0, {"B"}, "B", false},
        {"Shift toggles the band against the starting selection", selectingScenes(document, {"A", "B"}), {900, 300}, Gizmo::None, nullptr,
         {{2050, 50}}, kShift, {"A", "C"}, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Only the selecting action takes part, so the selection, the usage event and the returned
        // stream checked below come from it alone.
        press(c.start, {&KesActionClassOf<KesAction_SelectScene>()}, c.at, c.gizmo, c.gizmoScene, c.drags, c.modifiers);
        EXPECT_EQ(selectedSceneNames(finalModel()), c.selected);
        EXPECT_EQ(editedSceneName(finalModel()), c.edited);
        ASSERT_EQ(ran.back(), "KesAction_SelectScene");
        EXPECT_EQ(returned.back() == nullptr, c.endsWalk);
        EXPECT_EQ(usageEvents.names, QStringList{"select_scene"});
        EXPECT_TRUE(bridge->versions.empty()); // selection is no undo step
        // The selection leaves no version, yet the model registered for undo moves on to the final
        // one, so the new selection becomes the base that the next undo step starts from.
        EXPECT_EQ(processor().modelRegisteredForLastUndo(), finalModel());
        if (!c.drags.empty()) {
            // The band showed while it ran and is gone at the end.
            bool shown = false;
            // The rectangle is gone by the end of the gesture, so every list published on the way
            // has to be searched for it.
            for (const KesInterfaceArrayPtr &interfaces : publishedInterfaces())
                for (const KesInterfacePtr &i : *interfaces) shown = shown || kes_cast<KesInterface_SelectionRectangle>(i) != nullptr;
            EXPECT_TRUE(shown);
            EXPECT_TRUE(finalInterfaces()->empty());
        }
        TearDown();
    }
}

TEST_F(KesSceneCommandsTest, TheZoomToolSelectsNoScene)
{
    const KesModelPtr document = scenesDocument();
    auto event = eventAt(KesSystemEventType_PointerDown, 1050, 50);
    startOn(document);
    // The action is only asked whether it would take the press. Event and document are the same in
    // both questions and only the tool differs, so the refusal can come only from the Zoom tool.
    EXPECT_FALSE(KesActionClassOf<KesAction_SelectScene>().canExecuteEventStream(
        streamOf(event), contextFor(document, KesModelSettings::modelSettings()->replacingTool(KesTool_Zoom)).get(), processor()));
    EXPECT_TRUE(KesActionClassOf<KesAction_SelectScene>().canExecuteEventStream(
        streamOf(event), contextFor(document, KesModelSettings::modelSettings()->replacingTool(KesTool_Rectangle)).get(), processor()));
}

TEST_F(KesSceneCommandsTest, MovingScenesByTheirTitles)
{
    const KesModelPtr document = scenesDocument();
    // Selecting stands before moving, the same order in which the usage events are expected below.
    const std::initializer_list<const KesActionClass *> classes = {&KesActionClassOf<KesAction_SelectScene>(), &KesActionClassOf<KesAction_MoveScene>()};

    // The press selects B and the move drags it in the same press.
    press(selectingScenes(document, {"A"}, "A"), classes, {1050, -5}, Gizmo::Title, "B", {{1070, 20}, {1087, 48}});
    // The press at (1050, -5) and the last drag at (1087, 48) are (37, 53) apart, which takes B
    // from (1000, 0) to (1037, 53). A stays where it was because the press on B's title has
    // already replaced the selection.
    EXPECT_TRUE(kesNear(frameOfScene(finalModel(), "B"), cg::Rect(1037, 53, 100, 100)));
    EXPECT_TRUE(kesNear(frameOfScene(finalModel(), "A"), cg::Rect(0, 0, 100, 100)));
    EXPECT_EQ(undoTitles(), QStringList{"Move Scene"});
    EXPECT_EQ(usageEvents.names, (QStringList{"select_scene", "move_scene"}));
    // The runloop type changes to 5 for the drag and has to be back at 0 once the gesture is over.
    EXPECT_EQ(runloopTypes(), (std::vector<long>{0, 5, 0}));
    EXPECT_EQ(returned.back(), nullptr);

    // Option copies the selected scenes at the insertion index and moves the copies.
    SetUp();
    const KesModelPtr twoSelected = selectingScenes(document, {"A", "B"});
    press(twoSelected, classes, {1050, -5}, Gizmo::Title, "B", {{1070, 20}, {1087, 48}}, kOption);
    const KesSceneArray &scenes = finalModel()->scenes();
    // Three scenes and one copy of each of the two selected make five.
    ASSERT_EQ(scenes.size(), 5u);
    EXPECT_EQ(selectedSceneNames(finalModel()).size(), 2);
    for (const KesScenePtr &copy : finalModel()->selectedScenes()) {
        // The copies become the selection in place of the originals, and they must be new objects,
        // so the pointers are compared with the scenes of the starting model.
        EXPECT_NE(copy, sceneNamed(twoSelected, "A"));
        EXPECT_NE(copy, sceneNamed(twoSelected, "B"));
    }
    // The index is asked of the starting model, since the final one already holds the copies. The
    // copy of A comes first and the copy of B follows it, each moved by (37, 53), while the
    // original B stays at (1000, 0).
    const std::size_t index = twoSelected->indexForInsertingPastedScenes();
    EXPECT_TRUE(kesNear(scenes[index]->frameWithoutContext(), cg::Rect(37, 53, 100, 100)));
    EXPECT_TRUE(kesNear(scenes[index + 1]->frameWithoutContext(), cg::Rect(1037, 53, 100, 100)));
    EXPECT_TRUE(kesNear(frameOfScene(finalModel(), "B"), cg::Rect(1000, 0, 100, 100)));
    EXPECT_EQ(undoTitles(), QStringList{"Move Scene"});

    // A click on the title of one of several selected scenes selects it
    // alone; a selection is no undo step.
    SetUp();
    press(twoSelected, classes, {1050, -5}, Gizmo::Title, "B", {});
    EXPECT_EQ(selectedSceneNames(finalModel()), QStringList{"B"});
    EXPECT_EQ(editedSceneName(finalModel()), "B");
    EXPECT_TRUE(undoTitles().isEmpty()) << undoTitles().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(bridge->versions.empty());
    // The move action reports its usage even when the pointer never moved and no undo step came of
    // it.
    EXPECT_EQ(usageEvents.names, (QStringList{"select_scene", "move_scene"}));

    // So does a click on the title of the scene whose layer is selected: the
    // layer is deselected, and the next undo still reaches the last edit.
    SetUp();
    const KesModelPtr sceneOfA = selectingScenes(document, {"A"}, "A");
    const KesLayerNavigatorPtr rootOfA = sceneNavigatorTo(sceneOfA, "A")->navigatorToRootLayer();
    // Selects the root layer's first sublayer, L, while its parents are edited, so the click on
    // A's title starts from a selected layer and not from a bare scene selection.
    const KesModelPtr layerSelected = kes_cast<KesModel>(rootOfA->editAllParentsAndSelectSublayers({rootOfA->layer()->sublayers().front()}));
    press(layerSelected, classes, {50, -5}, Gizmo::Title, "A", {});
    EXPECT_EQ(selectedSceneNames(finalModel()), QStringList{"A"});
    EXPECT_TRUE(sceneNavigatorTo(finalModel(), "A")->navigatorToRootLayer()->layer()->orderedSelectedSublayers().empty()) << "L is deselected";
    EXPECT_TRUE(undoTitles().isEmpty()) << undoTitles().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(bridge->versions.empty());

    // With Shift the same click changes nothing here (the toggle ended the walk before).
    SetUp();
    press(twoSelected, {&KesActionClassOf<KesAction_MoveScene>()}, {1050, -5}, Gizmo::Title, "B", {}, kShift);
    EXPECT_EQ(selectedSceneNames(finalModel()), (QStringList{"A", "B"}));
    EXPECT_TRUE(bridge->versions.empty());
}

TEST(KesSceneMagnetSettings, GuidesUnlessCommandLimitingWithShiftAlwaysGridWithoutMeasurements)
{
    struct Case {
        std::uint64_t modifiers;
        KesMagnetSettings expected;
    };
    // Command clears 1 and Shift adds 2, independently of each other: a bare press gives 1 + 4 +
    // 16 = 21, and both keys together give 2 + 4 + 16 = 22. The values 4 and 16 are in every row,
    // and Control with Option gives the same result as no key.
    const Case cases[] = {{0, 1 | 4 | 16}, {kCommand, 4 | 16}, {kShift, 1 | 2 | 4 | 16}, {kShift | kCommand, 2 | 4 | 16}, {kControl | kOption, 1 | 4 | 16}};
    for (const Case &c : cases) EXPECT_EQ(KesAction_MoveScene::magnetSettingsWithModifierKeys(c.modifiers), c.expected) << c.modifiers;
}

TEST_F(KesSceneCommandsTest, ResizingASceneByItsHandles)
{
    // B alone selected, its outline showing; the right edge handle at (1100, 50).
    const KesModelPtr document = selectingScenes(scenesDocument(), {"B"}, "B");
    struct Case {
        const char *name;
        // Names the handle by its direction from the middle of the frame: 1 is right, -1 is left
        // or top, and 0 means the handle does not pull on that axis.
        KesRectPoint rectPoint;
        KesPoint2D from, to;
        std::uint64_t modifiers;
        cg::Rect expected;
    };
    // Pulling the right edge 40 further gives a width of 140. Option moves the left edge by the
    // same 40, so x = 960 and the width is 180. Shift keeps the 1 : 1 ratio, and the extra 40 of
    // height is split above and below, hence y = -20. A pointer at x = 900 lies left of the fixed
    // edge at 1000, so the width stops at 1 and the scene does not flip. The corner keeps right =
    // 1100 and bottom = 100, giving 120 × 130.
    const Case cases[] = {
        {"the right edge keeps the left edge", {1, 0}, {1100, 50}, {1140, 50}, 0, cg::Rect(1000, 0, 140, 100)},
        {"the right edge only changes the width", {1, 0}, {1100, 50}, {1140, 90}, 0, cg::Rect(1000, 0, 140, 100)},
        {"with Option both sides move", {1, 0}, {1100, 50}, {1140, 50}, kOption, cg::Rect(960, 0, 180, 100)},
        {"with Shift the height follows the ratio", {1, 0}, {1100, 50}, {1140, 50}, kShift, cg::Rect(1000, -20, 140, 140)},
        {"never narrower than 1", {1, 0}, {1100, 50}, {900, 50}, 0, cg::Rect(1000, 0, 1, 100)},
        {"the top left corner keeps the bottom right", {-1, -1}, {1000, 0}, {980, -30}, 0, cg::Rect(980, -30, 120, 130)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startOn(document, nullptr, {&KesActionClassOf<KesAction_ResizeScene>()});
        input->setModifierFlags(c.modifiers);
        // The first drag goes halfway and the second to the end. The frame has to follow from the
        // whole distance since the press: adding up the offsets of both drags would give 20 + 40 =
        // 60 instead of 40.
        drag(0.3, (c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2);
        drag(0.4, c.to.x, c.to.y);
        release(0.5, c.to.x, c.to.y);
        // The press is built by hand because the resize handle carries a rectPoint, which the
        // Gizmo choice of press cannot express.
        auto event = eventAt(KesSystemEventType_PointerDown, c.from.x, c.from.y, c.modifiers);
        event->setGizmo(KesGizmo_SceneResize::gizmoWithSceneNavigator(sceneNavigatorTo(document, "B"), c.rectPoint));
        process(streamOf(event));
        EXPECT_TRUE(kesNear(frameOfScene(finalModel(), "B"), c.expected));
        EXPECT_EQ(undoTitles(), QStringList{"Resize Scene"});
        EXPECT_EQ(usageEvents.names, QStringList{"resize_scene"});
        EXPECT_EQ(runloopTypes(), (std::vector<long>{0, 3, 0}));
        EXPECT_TRUE(finalInterfaces()->empty());
        TearDown();
    }
}

TEST_F(KesSceneCommandsTest, CreatingScenesWithTheSceneTool)
{
    const KesModelSettingsPtr sceneTool = KesModelSettings::modelSettings()->replacingTool(KesTool_Scene);
    const std::initializer_list<const KesActionClass *> classes = {&KesActionClassOf<KesAction_CreateScene>()};
    struct Case {
        const char *name;
        KesModelPtr start;
        std::vector<KesPoint2D> drags;
        cg::Rect expected;
    };
    // The last selected scene gives a click its size.
    const KesModelPtr oneSelected = model({scene("A", {}, cg::Rect(0, 0, 100, 100)), scene("Wide", {}, cg::Rect(1000, 0, 200, 60))});
    // A click at (500, 300) centres the new frame: 200 × 60 starts at (500 - 100, 300 - 30) =
    // (400, 270), and 320 × 568 at (500 - 160, 300 - 284) = (340, 16). A drag to (560, 380) spans
    // 60 × 80 from the press. Dragging up and left does not turn the frame over; it stays at the
    // press with sides of 1.
    const Case cases[] = {
        {"a click makes the size for new scenes centred on it", selectingScenes(oneSelected, {"Wide"}, "Wide"), {}, cg::Rect(400, 270, 200, 60)},
        {"a drag spans the press and the pointer", oneSelected, {{540, 330}, {560, 380}}, cg::Rect(500, 300, 60, 80)},
        {"up or left of the press each side is 1", oneSelected, {{450, 280}, {400, 250}}, cg::Rect(500, 300, 1, 1)},
        {"a document without scenes gives a click a new document's first size", model({}), {}, cg::Rect(340, 16, 320, 568)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        press(c.start, classes, {500, 300}, Gizmo::None, nullptr, c.drags, 0, sceneTool);
        const KesSceneArray &scenes = finalModel()->scenes();
        // Checked with ASSERT because back() below needs at least one scene, and the last case
        // starts from a document that has none.
        ASSERT_EQ(scenes.size(), c.start->scenes().size() + 1);
        const KesScenePtr &created = scenes.back();
        EXPECT_TRUE(kesNear(created->frameWithoutContext(), c.expected));
        EXPECT_EQ(selectedSceneNames(finalModel()), QStringList{created->name()});
        EXPECT_EQ(editedSceneName(finalModel()), created->name());
        // The tool goes back to Select after one scene, so the next press does not create another.
        EXPECT_EQ(bridge->current->settings()->tool(), KesTool_Select);
        EXPECT_EQ(undoTitles(), QStringList{"Create Scene"});
        EXPECT_EQ(usageEvents.names, QStringList{"create_scene"});
        EXPECT_EQ(returned.back(), nullptr);
        TearDown();
    }
}

TEST_F(KesSceneCommandsTest, CreatingAndSelectingScenesByCommand)
{
    const KesModelPtr document = scenesDocument();
    startOn(document);
    // The command carries the frame as a boxed rectangle, and the scene takes it as it is, without
    // any centring.
    process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_CreateScene, kes::valueWithCGRect(cg::Rect(10, 700, 200, 300)))));
    ASSERT_EQ(finalModel()->scenes().size(), 4u);
    EXPECT_TRUE(kesNear(finalModel()->scenes().back()->frameWithoutContext(), cg::Rect(10, 700, 200, 300)));
    EXPECT_EQ(selectedSceneNames(finalModel()), QStringList{finalModel()->scenes().back()->name()});
    bool focused = false;
    // The request to focus the camera has to name the new scene's frame and apply unconditionally.
    // If there were several such requests, the last one in the list would decide.
    for (const KesInterfacePtr &i : *finalInterfaces())
        if (const auto camera = kes_cast<KesInterface_CameraFocusRect>(i))
            focused = camera->rect() == cg::Rect(10, 700, 200, 300) && !camera->onlyIfNeeded();
    EXPECT_TRUE(focused);
    EXPECT_EQ(undoTitles(), QStringList{"Create Scene"});
    EXPECT_EQ(usageEvents.names, QStringList{"create_scene"});

    // Selecting by command: the model's order, no undo step.
    startOn(document);
    // The set is built with C before A, but a set has no order of its own, so the result A, C has
    // to come from the order of the model.
    const auto set = ns::Set::setWithObjects({sceneNamed(document, "C"), sceneNamed(document, "A")});
    process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_SelectScenes, set)));
    EXPECT_EQ(selectedSceneNames(finalModel()), (QStringList{"A", "C"}));
    EXPECT_TRUE(bridge->versions.empty());
    EXPECT_EQ(processor().modelRegisteredForLastUndo(), finalModel());
    EXPECT_EQ(usageEvents.names, QStringList{"select_scenes_with_command"});
}

TEST_F(KesSceneCommandsTest, RearrangingAndImportingScenesFromTheBrowser)
{
    const KesModelPtr document = selectingScenes(scenesDocument(), {"A", "C"});
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(document);
    // Packs the arguments the command expects into a dictionary. The destination is the starting
    // document each time, and startOn puts it back, so one case never sees the order left by
    // another.
    const auto rearrange = [&](const KesModelNavigatorPtr &source, long index, bool move) {
        const auto data = ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("sourceNavigator")), source},
                                                               {ns::String::string(QStringLiteral("destinationNavigator")), navigator},
                                                               {ns::String::string(QStringLiteral("index")), ns::Number::numberWithInteger(index)},
                                                               {ns::String::string(QStringLiteral("shouldDeleteSource")), ns::Number::numberWithBool(move)}});
        startOn(document);
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_RearrangeScenes, data)));
    };
    const auto names = [](const KesModelPtr &model) {
        QStringList list;
        for (const KesScenePtr &scene : model->scenes()) list << scene->name();
        return list;
    };
    struct Case {
        long index;
        QStringList order;
    };
    // The index counts positions in the list before A and C are taken out. Index 3 is the end and
    // gives B, A, C. Index 2 is the gap before C, with A and B ahead of it; once A is lifted out
    // only B remains ahead, so the result is again B, A, C.
    for (const Case &c : {Case{0, {"A", "C", "B"}}, Case{3, {"B", "A", "C"}}, Case{2, {"B", "A", "C"}}}) {
        SCOPED_TRACE(c.index);
        rearrange(navigator, c.index, true);
        EXPECT_EQ(names(finalModel()), c.order);
        EXPECT_EQ(undoTitles(), QStringList{"Rearrange Scenes"});
        EXPECT_EQ(usageEvents.names, QStringList{"rearrange_scenes"});
    }

    // Copying in from another document: the copies at the index, the selection kept.
    const KesModelPtr other = selectingScenes(model({scene("X"), scene("Y")}), {"Y"}, "Y");
    // Only Y is selected in the other document, so only Y is copied and the count goes from three
    // to four. Keeping the source also changes the undo title and the usage event from rearranging
    // to importing.
    rearrange(KesModelNavigator::navigatorWithModel(other), 1, false);
    ASSERT_EQ(finalModel()->scenes().size(), 4u);
    EXPECT_EQ(finalModel()->scenes()[1]->name(), "Y");
    EXPECT_EQ(selectedSceneNames(finalModel()), (QStringList{"A", "C"}));
    EXPECT_EQ(undoTitles(), QStringList{"Import Scenes"});
    EXPECT_EQ(usageEvents.names, QStringList{"import_scenes_in_rearrange"});

    startOn(document);
    // A navigator stands here where the dictionary belongs; the command has to stop on the wrong
    // class and not treat it as an empty request.
    EXPECT_KES_ASSERTION(process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_RearrangeScenes, navigator))),
                         "Object must be of class");
}
