// Deleting by the Delete key and command 2 (events, a gradient stop, path
// points, scenes with the dialog for scenes used as symbols, layers), the
// dialog's answers 225 and 226, and detaching symbols.

#include "../KesCommandsTestSupport.h"

#include "KesBeepCounter.h"
#include "KesEventFixtures.h"
#include "KesPathNavigatorFixtures.h"
#include "KesTestInteractionEvents.h"

#include "commands/structure/KesAction_DeleteSelectionInSceneEditor.h"
#include "commands/structure/KesAction_DeleteSymbolScenes.h"
#include "commands/structure/KesAction_DetachSymbol.h"
#include "model/KesSymbol.h"
#include "navigators/KesPathNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "values/KesGradient.h"

using namespace kes_commands_test;
using kes_navigators::symbolLayer;
using kes_test_document::group;

namespace {

// Works in two steps: a gradient fill with the default axial paint comes first, then the attribute
// change swaps in a gradient with the wanted number of stops. The colours are random, which does
// no harm as the tests only count stops.
KesLayerPtr gradientRectangle(const char *name, std::size_t stops)
{
    const KesLayerPtr plain = rect(name)->replacingFill(
        KesFill::fillWithPaint(KesPaintGradientAxial::defaultPaintWithAttributePrefix(KesAttributeFillPrefix), true, KesAttributeFillPrefix));
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesGradient::randomGradientWithCount(stops), QStringLiteral("fill_gradient"));
    return plain->changingAttributes(changes);
}

// Reads the gradient back through the same attribute that gradientRectangle sets. It gives 0 when
// the value is no gradient, which cannot be mistaken for the two stops expected after a deletion.
std::size_t fillStopsOf(const KesModelPtr &model, const char *name)
{
    const auto gradient = kes_cast<KesGradient>(navigatorTo(model, "Home", name)->valueForAttribute(QStringLiteral("fill_gradient"), *contextFor(model)));
    return gradient ? gradient->count() : 0;
}

// Keeps the model's scene order, so a comparison also notices scenes that changed places.
QStringList sceneNamesOf(const KesModelPtr &model)
{
    QStringList names;
    for (const KesScenePtr &scene : model->scenes()) names << scene->name();
    return names;
}

// Hands the scenes over in the order of the names, which lets a test select them in another order
// than the model's. The names must belong to scenes of the model, as the navigators are used
// without a check.
KesModelPtr deleteTestSelectingScenes(const KesModelPtr &model, std::initializer_list<const char *> names)
{
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model);
    KesSceneArray scenes;
    for (const char *name : names) scenes.push_back(navigator->navigatorToSceneWithName(QString::fromUtf8(name))->scene());
    return navigator->selectScenes(scenes);
}

// Builds the argument that the dialog's answers carry: an array of string objects with the scenes'
// names, not the scenes themselves.
ns::ArrayPtr namesData(std::initializer_list<const char *> names)
{
    ns::Array::Storage strings;
    for (const char *name : names) strings.push_back(ns::String::string(QString::fromUtf8(name)));
    return ns::Array::arrayWithObjects(std::move(strings));
}

class KesDeleteCommandsTest : public KesCommandTest {
protected:
    void runCommand(long command, const KesObjectPtr &data = nullptr)
    {
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, data)));
    }
    // Starts anew before it deletes, so a test can call it several times and read the undo titles
    // and interfaces of the latest deletion alone.
    void deleteIn(const KesModelPtr &model, KesModelSettingsPtr settings = nullptr)
    {
        startOn(model, std::move(settings));
        runCommand(KesCommand_Delete);
    }
    // Returns the first interface of the wanted type, or null when there is none, so the tests use
    // it both to read a dialog and to show that none was opened.
    template <class T>
    std::shared_ptr<const T> finalInterface() const
    {
        for (const KesInterfacePtr &i : *finalInterfaces())
            if (auto found = kes_cast<T>(i)) return found;
        return nullptr;
    }
    // Counts on from one deletion to the next, so a test that runs several cases has to set the
    // count back itself.
    KesBeepCounter beeps;
};

} // namespace

TEST_F(KesDeleteCommandsTest, SelectedEventsGoBeforeTheLayers)
{
    // A is selected inside Home, which gives the command a layer it could delete. The sublayer
    // names checked below show that the events are taken instead.
    const KesModelPtr layers = selecting(model({scene("Home", {rect("A"), rect("B")}), scene("Next")}), "Home", {"A"});
    for (std::size_t events : {1u, 2u}) {
        SCOPED_TRACE(events);
        KesModelEventSourceArray all = {kes_test::jumpEvent("Home", "Next"), kes_test::beepEvent("Next")};
        const KesModelPtr withEvents = KesModel::modelWithScenes(layers->scenes(), all);
        // Takes the first one or two events from the model itself, not from the list it was built
        // with. The cast is there because moving an iterator takes a signed distance.
        const KesModelEventSourceArray chosen(withEvents->events().begin(), withEvents->events().begin() + static_cast<long>(events));
        const KesModelPtr start = KesModelNavigator::navigatorWithModel(withEvents)->selectEvents(chosen);
        ASSERT_EQ(start->selectedEvents().size(), events);
        deleteIn(start);
        // One chosen event leaves 2 - 1 = 1, and two leave none.
        EXPECT_EQ(finalModel()->events().size(), 2 - events);
        EXPECT_EQ(kes_navigators::namesOf(rootOf(finalModel(), "Home")->layer()->sublayers()), (QStringList{"A", "B"}));
        // The title follows the number of events while the usage event keeps one name for both
        // cases.
        EXPECT_EQ(undoTitles(), QStringList{events == 1 ? "Delete Event" : "Delete Events"});
        EXPECT_EQ(usageEvents.names, QStringList{"delete_selected_event"});
    }
}

TEST_F(KesDeleteCommandsTest, AnOpenGradientLosesItsSelectedStopWhileItHasMoreThanTwo)
{
    // The stop goes only when three things hold together: the Fill popover is open, the chosen
    // stop exists and the gradient has more than two stops. The first case meets them, the others
    // break one each, and then the command falls through to deleting the layer.
    const struct {
        const char *name;
        std::size_t stops;
        KesVisiblePopover popover;
        std::uint64_t stop;
        bool stopGoes;
    } cases[] = {
        {"three stops, Fill open", 3, KesVisiblePopover_Fill, 1, true},
        {"two stops", 2, KesVisiblePopover_Fill, 1, false},
        {"a stop that is not there", 3, KesVisiblePopover_Fill, 5, false},
        {"the Stroke popover open", 3, KesVisiblePopover_Stroke, 1, false},
        {"no popover", 3, KesVisiblePopover_None, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr start = selecting(model({scene("Home", {gradientRectangle("G", c.stops), rect("Other")})}), "Home", {"G"});
        // The open popover and the chosen stop are kept in the settings, so they are passed beside
        // the model, in which only the layer is selected.
        deleteIn(start, KesModelSettings::modelSettings()->replacingVisiblePopover(c.popover)->replacingSelectedGradientStop(c.stop));
        if (c.stopGoes) {
            // Three stops become two and the rectangle stays, although it is selected as well.
            EXPECT_EQ(fillStopsOf(finalModel(), "G"), c.stops - 1);
            EXPECT_EQ(undoTitles(), QStringList{"Delete Color Stop"});
            EXPECT_EQ(usageEvents.names, QStringList{"delete_gradient_color_stop"});
        } else {
            EXPECT_EQ(selectionNamesOf(finalModel(), "Home"), QStringList{});
            // When the stop cannot go, the key is not ignored: the whole layer is deleted, and
            // only the unselected rectangle remains.
            EXPECT_EQ(kes_navigators::namesOf(rootOf(finalModel(), "Home")->layer()->sublayers()), QStringList{"Other"});
            EXPECT_EQ(undoTitles(), QStringList{"Delete Layer"});
            EXPECT_EQ(usageEvents.names, QStringList{"delete_layers"});
        }
    }
}

TEST_F(KesDeleteCommandsTest, LayersGoTogetherAndTheKeyComesOnlyFromTheSceneEditor)
{
    const KesModelPtr doc = model({scene("Home", {rect("A"), rect("B"), group("G", {rect("Inner")})})});
    startOn(selecting(doc, "Home", {"A", "G"}));
    runCommand(KesCommand_Delete);
    EXPECT_EQ(kes_navigators::namesOf(rootOf(finalModel(), "Home")->layer()->sublayers()), QStringList{"B"});
    // The title counts the selected layers, not what they contain: Inner disappears with G, yet
    // the number is 2.
    EXPECT_EQ(undoTitles(), QStringList{"Delete 2 Layers"});
    EXPECT_EQ(usageEvents.names, QStringList{"delete_layers"});

    // The delete keys from the canvas delete too; another key or another view does not.
    const struct {
        const char *name;
        char16_t key;
        KesSystemEventOriginKind origin;
        bool deletes;
    } keys[] = {
        {"backspace", 8, KesSystemEventOriginKind_SceneEditor, true},
        {"delete", 127, KesSystemEventOriginKind_SceneEditor, true},
        {"forward delete", 0xF728, KesSystemEventOriginKind_SceneEditor, true},
        {"a letter", u'a', KesSystemEventOriginKind_SceneEditor, false},
        {"from the timeline", 127, KesSystemEventOriginKind_AnimationEditor, false},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        const KesModelPtr start = selecting(doc, "Home", {"B"});
        // Names the delete action explicitly, so that these cases are about how it judges the key
        // and the view the key came from.
        startOn(start, nullptr, {&KesActionClassOf<KesAction_DeleteSelectionInSceneEditor>()});
        auto key = KesSystemEvent::eventWithType(KesSystemEventType_KeyDown, std::make_shared<KesTestOrigin>(k.origin), transformer);
        // The character is set on the event after its creation and has to be there before the
        // event goes into the stream, since the action tells the delete keys from a letter by it.
        key->setKeyPressed(k.key);
        process(streamOf(key));
        EXPECT_EQ(undoTitles(), k.deletes ? QStringList{"Delete Layer"} : QStringList{});
    }

    // An entered group without a selection keeps everything.
    const KesModelPtr entered = modelOf(navigatorTo(doc, "Home", "G")->editAllParentsAndSelectSublayers({}));
    // Being inside G does not make G the thing to delete. A scene that is edited with nothing
    // selected in it is treated differently: it goes, as the test of scene deletion shows.
    deleteIn(entered);
    EXPECT_EQ(finalModel(), entered);
    EXPECT_TRUE(undoTitles().isEmpty());
}

TEST_F(KesDeleteCommandsTest, PointEditingDeletesTheSelectedPoints)
{
    using namespace kes_path_navigators;
    // Two of the four points carry a 1 as third argument, which marks them as selected; these are
    // the ones the command has to take.
    const KesPathPtr path = pathOf({contour({pt(0, 0, 1), pt(50, 0), pt(50, 50, 1), pt(0, 50)})}, true);
    const KesModelPtr doc = model({scene("Home", {bezier("Shape", path)})});
    // Entering the path's editing mode is what directs the command at the points. The layer Shape
    // has to survive, as the lookup after the deletion relies on it.
    const KesModelPtr start = modelOf(navigatorTo(doc, "Home", "Shape")->navigatorToPath()->edit());
    deleteIn(start);
    const KesPathNavigatorPtr after = navigatorTo(finalModel(), "Home", "Shape")->navigatorToPath();
    ASSERT_TRUE(after);
    // Four points less the two selected ones.
    EXPECT_EQ(after->numberOfPathPointsInAllContours(), 2u);
    EXPECT_EQ(undoTitles(), QStringList{"Delete Path Points"});
    EXPECT_EQ(usageEvents.names, QStringList{"delete_path_points"});
}

TEST_F(KesDeleteCommandsTest, ScenesGoAndTheFirstSurvivesDeletingThemAll)
{
    const KesModelPtr doc = model({scene("Home", {rect("A")}), scene("Second"), scene("Third")});
    // The last case selects three scenes, but a model keeps at least one: the first stays, the
    // title counts the two that went, and a single beep reports the one held back. The second case
    // selects Third before Home to show that the order of selection does not matter.
    const struct {
        const char *name;
        KesModelPtr start;
        QStringList left;
        QString title;
        int beeps;
    } cases[] = {
        {"a scene edited with nothing selected inside", selecting(doc, "Second", {}), {"Home", "Third"}, "Delete Scene", 0},
        {"two scenes", deleteTestSelectingScenes(doc, {"Third", "Home"}), {"Second"}, "Delete 2 Scenes", 0},
        {"every scene", deleteTestSelectingScenes(doc, {"Home", "Second", "Third"}), {"Home"}, "Delete 2 Scenes", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and not to the case, so a beep from an earlier round
        // would otherwise be counted again.
        beeps.beeps = 0;
        deleteIn(c.start);
        EXPECT_EQ(sceneNamesOf(finalModel()), c.left);
        EXPECT_EQ(undoTitles(), QStringList{c.title});
        EXPECT_EQ(usageEvents.names, QStringList{"delete_scenes"});
        EXPECT_EQ(beeps.beeps, c.beeps);
        // No scene here is shown through a symbol, so there is nothing to ask about.
        EXPECT_FALSE(finalInterface<KesInterface_DeleteSymbolicatedSceneDialog>());
    }
}

TEST_F(KesDeleteCommandsTest, ScenesShownAsSymbolsElsewhereAreLeftToTheDialog)
{
    // "Used" and "Badge" appear in "Screen" through Symbol instances; "Plain" nowhere.
    const KesModelPtr doc =
        model({scene("Badge"), scene("Plain"), scene("Used"), scene("Screen", {symbolLayer("U", "Used"), symbolLayer("B", "Badge")})});
    // Screen, which shows Used and Badge, is not part of the selection. Those two are held back
    // for the dialog while Plain goes at once, which is why the title speaks of one scene although
    // three were selected.
    deleteIn(deleteTestSelectingScenes(doc, {"Used", "Plain", "Badge"}));
    EXPECT_EQ(sceneNamesOf(finalModel()), (QStringList{"Badge", "Used", "Screen"}));
    EXPECT_EQ(undoTitles(), QStringList{"Delete Scene"});
    const auto dialog = finalInterface<KesInterface_DeleteSymbolicatedSceneDialog>();
    ASSERT_TRUE(dialog);
    // In the model's scene order, not the selection's.
    EXPECT_EQ(dialog->sceneNames(), (QStringList{"Badge", "Used"}));

    // The scene showing them selected too: nothing is withheld.
    deleteIn(deleteTestSelectingScenes(doc, {"Used", "Screen"}));
    // Screen is the only scene that shows Used, and it goes in the same step, so no instance would
    // be left behind. Badge stays because it was not selected.
    EXPECT_EQ(sceneNamesOf(finalModel()), (QStringList{"Badge", "Plain"}));
    EXPECT_FALSE(finalInterface<KesInterface_DeleteSymbolicatedSceneDialog>());

    // Only withheld scenes: nothing changes but the dialog.
    deleteIn(deleteTestSelectingScenes(doc, {"Used"}));
    EXPECT_EQ(sceneNamesOf(finalModel()), sceneNamesOf(doc));
    // Opening the dialog is no edit: until the user answers, no version is recorded.
    EXPECT_TRUE(bridge->versions.empty());
    ASSERT_TRUE(finalInterface<KesInterface_DeleteSymbolicatedSceneDialog>());
    EXPECT_EQ(finalInterface<KesInterface_DeleteSymbolicatedSceneDialog>()->sceneNames(), QStringList{"Used"});
}

TEST_F(KesDeleteCommandsTest, TheDialogsAnswersDeleteOrDetachFirst)
{
    const KesModelPtr doc = model({scene("Badge", {rect("Dot")}), scene("Used"), scene("Screen", {symbolLayer("U", "Used"), symbolLayer("B", "Badge")})});
    // The first two cases differ in what happens to the instances before the scenes go. The last
    // two show that unknown names are dropped from the list: with Gone and Used one scene is
    // deleted, and with Gone alone the command runs but changes nothing.
    const struct {
        const char *name;
        long command;
        ns::ArrayPtr names;
        QStringList left;
        QStringList titles;
        bool instancesDetached;
    } cases[] = {
        {"just delete", KesCommand_DeleteSymbolScenes, namesData({"Used"}), {"Badge", "Screen"}, {"Delete Scene"}, false},
        {"detach and delete", KesCommand_DetachAndDeleteSymbolScenes, namesData({"Badge", "Used"}), {"Screen"}, {"Delete 2 Scenes"}, true},
        {"a name gone meanwhile is skipped", KesCommand_DeleteSymbolScenes, namesData({"Gone", "Used"}), {"Badge", "Screen"}, {"Delete Scene"}, false},
        {"no name left", KesCommand_DetachAndDeleteSymbolScenes, namesData({"Gone"}), {"Badge", "Used", "Screen"}, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startOn(doc);
        runCommand(c.command, c.names);
        EXPECT_EQ(sceneNamesOf(finalModel()), c.left);
        EXPECT_EQ(undoTitles(), c.titles);
        // The answers log no usage event, unlike the Delete command, which reports delete_scenes.
        EXPECT_TRUE(usageEvents.names.isEmpty());
        const KesLayerPtr b = navigatorTo(finalModel(), "Screen", "B")->layer();
        // B shows Badge, so it turns into ordinary layers only when the answer asks for detaching.
        // It keeps its name, which is why it can be looked up the same way in each case.
        EXPECT_EQ(b->kind() != KesLayerKind_Symbol, c.instancesDetached);
        // The detached instance holds a copy of the deleted scene's content.
        const KesScenePtr screen = KesModelNavigator::navigatorWithModel(finalModel())->navigatorToSceneWithName("Screen")->scene();
        // Dot exists only in Badge at the start, so finding it in Screen proves that the content
        // was copied before Badge was deleted.
        EXPECT_EQ(screen->layerWithName("Dot") != nullptr, c.instancesDetached);
    }
    // Without an array of names the answer is not taken.
    EXPECT_FALSE(KesActionClassOf<KesAction_DeleteSymbolScenes>().canExecuteEventStream(
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_DeleteSymbolScenes)), contextFor(doc).get(), processor()));
}

TEST_F(KesDeleteCommandsTest, DeletingTheSceneJumpedIntoShowsTheSceneJumpedFrom)
{
    const KesModelPtr doc = model({scene("Home", {symbolLayer("S", "Symbol")}), scene("Other"), scene("Symbol")});
    const KesRedovovIDPtr home = doc->scenes()[0]->redovovID();
    const KesRedovovIDPtr symbol = doc->scenes()[2]->redovovID();
    // The first argument is the scene jumped into and the second the one jumped from. Deleting the
    // first should bring the second back.
    const KesModelSettingsPtr jumped = KesModelSettings::modelSettings()->pushingToJumpStack(symbol, home);
    const KesModelPtr start = deleteTestSelectingScenes(doc, {"Symbol"});
    deleteIn(start, jumped);
    // Symbol is used by Home, which is not selected: withheld. Answer the dialog.
    ASSERT_TRUE(finalInterface<KesInterface_DeleteSymbolicatedSceneDialog>());
    // The first run only opened the dialog, so the answer is played as a run of its own from the
    // same model and the same settings, jump included.
    startOn(start, jumped);
    runCommand(KesCommand_DeleteSymbolScenes, namesData({"Symbol"}));
    EXPECT_EQ(sceneNamesOf(finalModel()), (QStringList{"Home", "Other"}));
    ASSERT_EQ(finalModel()->selectedScenes().size(), 1u);
    // The scene jumped from becomes both selected and edited, so the editor is not left without a
    // current scene.
    EXPECT_EQ(finalModel()->selectedScenes()[0]->name(), "Home");
    ASSERT_TRUE(finalModel()->editedScene());
    EXPECT_EQ(finalModel()->editedScene()->name(), "Home");
    const auto camera = finalInterface<KesInterface_CameraFocusRect>();
    ASSERT_TRUE(camera);
    // The camera has to move in any case, not just when Home is out of view, and it goes to Home's
    // full frame of 320 × 480.
    EXPECT_FALSE(camera->onlyIfNeeded());
    EXPECT_EQ(camera->rect(), cg::Rect(0, 0, 320, 480));
    // The entry for the jump is used up, so the stack no longer refers to a deleted scene.
    EXPECT_TRUE(bridge->current->settings()->sceneJumpStack()->isEmpty());

    // The Delete key does the same for a scene nobody shows.
    const KesModelPtr plain = model({scene("Home"), scene("Other"), scene("Target")});
    // The jump came from Other, the second scene. Landing there and not in Home shows that the
    // stack decides, and not the order of the scenes.
    deleteIn(deleteTestSelectingScenes(plain, {"Target"}),
             KesModelSettings::modelSettings()->pushingToJumpStack(plain->scenes()[2]->redovovID(), plain->scenes()[1]->redovovID()));
    EXPECT_EQ(finalModel()->editedScene()->name(), "Other");
    EXPECT_TRUE(finalInterface<KesInterface_CameraFocusRect>());
    EXPECT_TRUE(bridge->current->settings()->sceneJumpStack()->isEmpty());
    // A stack whose top is not a deleted scene changes nothing of the kind.
    EXPECT_EQ(KesAction_DeleteSelectionInSceneEditor::sceneIDForJumpingAfterDeletedScenes({plain->scenes()[0]},
                                                                                         *contextFor(plain, KesModelSettings::modelSettings()->pushingToJumpStack(
                                                                                                                 plain->scenes()[2]->redovovID(),
                                                                                                                 plain->scenes()[1]->redovovID()))),
              nullptr);
}

TEST_F(KesDeleteCommandsTest, DetachingTurnsOnlySelectedSymbolsIntoLayers)
{
    // S and T show the same scene, so a change to T would reveal that detaching works on the
    // symbol as a whole instead of on the chosen instance.
    const KesModelPtr doc = model({scene("Home", {symbolLayer("S", "Card"), symbolLayer("T", "Card"), rect("R")}), scene("Card", {rect("Face")})});
    // R is selected along with S but is no symbol, so it must not keep the command from detaching
    // S.
    startOn(selecting(doc, "Home", {"S", "R"}));
    runCommand(KesCommand_DetachSymbol);
    EXPECT_NE(navigatorTo(finalModel(), "Home", "S")->layer()->kind(), KesLayerKind_Symbol);
    EXPECT_EQ(navigatorTo(finalModel(), "Home", "T")->layer()->kind(), KesLayerKind_Symbol);
    EXPECT_EQ(undoTitles(), QStringList{"Detach From Symbol"});
    // One version is recorded for the whole command, which makes it a single step to undo.
    EXPECT_EQ(bridge->versions.size(), 1u);
    EXPECT_EQ(usageEvents.names, QStringList{"detach_from_symbol"});

    // No Symbol instance selected: no step, the usage event all the same.
    startOn(selecting(doc, "Home", {"R"}));
    runCommand(KesCommand_DetachSymbol);
    // With only a plain rectangle selected the command still runs, but it records no version, so
    // the user gets no empty undo step.
    EXPECT_TRUE(bridge->versions.empty());
    EXPECT_EQ(usageEvents.names, QStringList{"detach_from_symbol"});
}
