// The tool, visibility and mode toggles through the real processor: choosing
// a tool (and what that ends), the Symbol tool's scene, the UI modes and the
// scenes' playheads, hiding a layer from the browser, and the perspective,
// blur, resizing and scrolling toggles of the selection.
#include "../KesCommandsTestSupport.h"
#include "KesPathNavigatorFixtures.h"

#include "commands/settings/KesAction_ChangeUIModeWithCommand.h"
#include "editor/KesInterface_Hint.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesResizingConfiguration.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "paths/KesPath.h"

using namespace kes_commands_test;

namespace {

using kes_path_navigators::contour;
using kes_path_navigators::pathOf;
using kes_path_navigators::pt;

// Every call builds the document anew, so a test that compares models or hands navigators to a
// command keeps one result in a variable. Nothing is selected here; tests that need a selection
// wrap the result in selecting(). Other has no layers and serves to show whether a change stays
// within Home.
KesModelPtr toggleDocument()
{
    return model({scene("Home", {rect("A"), rect("B"), kes_test_document::layer(KesLayerKind_Scroll, "Sc"),
                                 kes_path_navigators::bezier("P", pathOf({contour({pt(0, 0), pt(50, 0), pt(100, 20)})}), 100, 300)}),
                  scene("Other")});
}

// The document with the bezier layer in point editing.
KesModelPtr pointEditingDocument() { return modelOf(navigatorTo(toggleDocument(), "Home", "P")->navigatorToPath()->edit()); }

// A missing path navigator counts as not editing, so false covers both a closed path and a layer
// whose path cannot be reached.
bool isPointEditing(const KesModelPtr &model)
{
    const KesPathNavigatorPtr path = navigatorTo(model, "Home", "P")->navigatorToPath();
    return path && path->path()->isEdited();
}

// Packs one command into a stream of its own, ready for process(). What data must be depends on
// the command: a number for KesCommand_ChangeTool, a string for KesCommand_ActivateSymbolTool, a
// dictionary for KesCommand_ChangeUIMode, and null when none is given.
KesSystemEventStreamPtr toggleCommand(long command, KesObjectPtr data = nullptr)
{
    return KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, std::move(data)));
}

// Builds the one-entry dictionary that commands with named arguments read, such as uiMode or
// scrollingKind. The key goes through fromLatin1, so it has to stay plain Latin-1 text.
ns::DictionaryPtr toggleDataOf(const char *key, KesObjectPtr value)
{
    return ns::Dictionary::dictionaryWithPairs({{ns::String::string(QString::fromLatin1(key)), std::move(value)}});
}

class KesToggleCommandsTest : public KesCommandTest {
protected:
    // Reads the bridge at the moment of the call, so it gives the outcome only after process() has
    // run; before that it still returns the starting settings.
    KesModelSettingsPtr finalSettings() const { return bridge->current->settings(); }
    KesSystemEventStreamPtr escape() const
    {
        auto event = eventAt(KesSystemEventType_KeyDown, 0, 0);
        // 27 is the key code of Escape.
        event->setKeyPressed(27);
        return streamOf(event);
    }
    // names and data are parallel lists, so one index serves both, and entries with null data are
    // skipped. The first matching event whose value is a string or a number wins; numbers come
    // back as decimal text, which is why callers compare with QString::number. Without a match the
    // result is a null string.
    QString usageDataOf(const char *name, const char *key) const
    {
        for (std::size_t i = 0; i < std::size_t(usageEvents.names.size()); ++i)
            if (usageEvents.names[i] == QLatin1String(name) && usageEvents.data[i]) {
                const KesObjectPtr value = usageEvents.data[i]->objectForKey(QString::fromLatin1(key));
                if (const auto text = kes_cast<ns::String>(value)) return text->text();
                if (const auto number = kes_cast<ns::Number>(value)) return QString::number(number->integerValue());
            }
        return QString();
    }
};

} // namespace

TEST_F(KesToggleCommandsTest, EscapeAndTheToolCommandChooseTheTool)
{
    struct Case {
        const char *name;
        KesTool before;
        bool pointEditing;
        long toolCommand; // -1: Escape
        KesTool after;
        const char *usageTool; // null: no "change_tool"
    };
    // The two rows with a null usageTool leave the tool as it was, and no event is expected for
    // them. In point editing Escape must not fall back to Select: the Bezier tool stays, unlike
    // Rectangle in the first row.
    const Case cases[] = {
        {"Escape with a creating tool", KesTool_Rectangle, false, -1, KesTool_Select, "Select"},
        {"Escape with Select", KesTool_Select, false, -1, KesTool_Select, nullptr},
        {"Escape in point editing", KesTool_Bezier, true, -1, KesTool_Bezier, nullptr},
        {"command 100", KesTool_Select, false, KesTool_Oval, KesTool_Oval, "Oval"},
        {"command 100 from a creating tool", KesTool_Rectangle, false, KesTool_Star, KesTool_Star, "Star"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr document = c.pointEditing ? pointEditingDocument() : selecting(toggleDocument(), "Home", {"A"});
        // Starting again for each row matters: startOn drops the usage events and undo titles of
        // the row before, otherwise the change_tool of the first row would fail the second, which
        // expects none.
        startOn(document, KesModelSettings::modelSettings()->replacingTool(c.before));
        process(c.toolCommand < 0 ? escape() : toggleCommand(KesCommand_ChangeTool, ns::num(c.toolCommand)));
        EXPECT_EQ(finalSettings()->tool(), c.after);
        EXPECT_EQ(usageEvents.names.contains("change_tool"), c.usageTool != nullptr);
        if (c.usageTool) {
            EXPECT_EQ(usageDataOf("change_tool", "tool"), QString::fromLatin1(c.usageTool));
        }
        // The tool lives in the settings and not in the model, so choosing one must leave nothing
        // to undo.
        EXPECT_TRUE(undoTitles().isEmpty());
    }
}

TEST_F(KesToggleCommandsTest, ACreatingToolEndsPointEditingWithoutAStep)
{
    struct Case {
        KesTool tool;
        bool stillEditing;
    };
    // Rectangle and Text make new layers and so close the path being edited. Zoom, Select and
    // Bezier can be used while its points are edited and must leave it open.
    const Case cases[] = {{KesTool_Rectangle, false}, {KesTool_Text, false}, {KesTool_Zoom, true}, {KesTool_Select, true}, {KesTool_Bezier, true}};
    for (const Case &c : cases) {
        startOn(pointEditingDocument(), KesModelSettings::modelSettings()->replacingTool(KesTool_Bezier));
        process(toggleCommand(KesCommand_ChangeTool, ns::num(static_cast<long>(c.tool))));
        EXPECT_EQ(isPointEditing(finalModel()), c.stillEditing) << c.tool;
        EXPECT_EQ(finalSettings()->tool(), c.tool);
        EXPECT_TRUE(undoTitles().isEmpty()) << c.tool;
        // Ending the editing changes the model but adds no step, so the processor has to register
        // the changed model itself. Otherwise the next undo would go back to a model with the path
        // still in point editing. The rows that keep editing must meet the same condition.
        EXPECT_EQ(processor().modelRegisteredForLastUndo(), finalModel()) << "the ended editing is the undo base";
    }
}

TEST_F(KesToggleCommandsTest, TheZoomToolShowsItsHintAndCursor)
{
    startOn(toggleDocument());
    process(toggleCommand(KesCommand_ChangeTool, ns::num(static_cast<long>(KesTool_Zoom))));
    const KesInterfaceArrayPtr interfaces = finalInterfaces();
    ASSERT_NE(interfaces, nullptr);
    EXPECT_TRUE(KesShowsCursorLike(interfaces, KesInterface_Cursor::interfaceWithCursorForTool(KesTool_Zoom)));
    // The expected hint is built here without modifier keys and compared by its description,
    // because the one shown is a different object.
    const QString hint = KesInterface_Hint::hintForZoomToolWithModifierKeys(0)->description();
    bool hinted = false;
    // The hint may stand anywhere among the interfaces, so the whole array is searched and one
    // match is enough.
    for (const KesInterfacePtr &i : *interfaces)
        if (const auto shown = kes_cast<KesInterface_Hint>(i)) hinted = hinted || shown->description() == hint;
    EXPECT_TRUE(hinted);
}

TEST_F(KesToggleCommandsTest, TheSymbolToolKeepsTheSceneItWasChosenWith)
{
    const KesModelPtr document = toggleDocument();
    // The command gets a scene name but the settings keep an ID. The ID is taken from the same
    // document the test starts on, and compared with isEqual rather than by pointer.
    const KesRedovovIDPtr other = document->sceneWithName(QStringLiteral("Other"))->redovovID();
    startOn(document);
    process(toggleCommand(KesCommand_ActivateSymbolTool, ns::String::string(QStringLiteral("Other"))));
    EXPECT_EQ(finalSettings()->tool(), KesTool_Symbol);
    ASSERT_NE(finalSettings()->symbolToolSceneID(), nullptr);
    EXPECT_TRUE(finalSettings()->symbolToolSceneID()->isEqual(other.get()));
    EXPECT_EQ(usageDataOf("change_tool", "tool"), QStringLiteral("Symbol"));

    // An unknown name is no error: the Symbol tool is still chosen, only without a scene. Callers
    // of symbolToolSceneID() must therefore expect null.
    startOn(document);
    process(toggleCommand(KesCommand_ActivateSymbolTool, ns::String::string(QStringLiteral("No Such Scene"))));
    EXPECT_EQ(finalSettings()->tool(), KesTool_Symbol);
    EXPECT_EQ(finalSettings()->symbolToolSceneID(), nullptr);

    // The general tool command carries only a tool number and has no place for a scene name, so it
    // refuses the Symbol tool with an assertion.
    startOn(document);
    EXPECT_KES_ASSERTION(process(toggleCommand(KesCommand_ChangeTool, ns::num(static_cast<long>(KesTool_Symbol)))),
                         "Symbol tool is activated using other command");
}

TEST_F(KesToggleCommandsTest, TheAnimationModeStartsAndLeavesEveryPlayheadAtZero)
{
    struct Case {
        KesUIMode before, after;
        double time;
    };
    // Going into Animation or out of it sets the time to 0. A change between Normal and Hooks
    // touches no playhead, so the 2.5 set below must survive in both directions.
    const Case cases[] = {
        {KesUIMode_Normal, KesUIMode_Animation, 0},
        {KesUIMode_Animation, KesUIMode_Hooks, 0},
        {KesUIMode_Normal, KesUIMode_Hooks, 2.5},
        {KesUIMode_Hooks, KesUIMode_Normal, 2.5},
    };
    for (const Case &c : cases) {
        // Both scenes start at 2.5, a value other than zero, so that a reset can be seen, and
        // Other shows that it reaches beyond the scene Home.
        startOn(toggleDocument(), KesModelSettings::modelSettings()
                                      ->replacingUIMode(c.before)
                                      ->replacingTime(2.5, QStringLiteral("Home"))
                                      ->replacingTime(2.5, QStringLiteral("Other")));
        process(toggleCommand(KesCommand_ChangeUIMode, toggleDataOf("uiMode", ns::num(static_cast<long>(c.after)))));
        EXPECT_EQ(finalSettings()->uiMode(), c.after);
        for (const char *sceneName : {"Home", "Other"})
            EXPECT_EQ(finalSettings()->timeForSceneName(QString::fromLatin1(sceneName)), c.time) << c.before << " → " << c.after << " " << sceneName;
        // The event holds the new mode as a number, which usageDataOf turns into text.
        EXPECT_EQ(usageDataOf("change_ui_mode", "mode"), QString::number(c.after));
        EXPECT_TRUE(undoTitles().isEmpty());
    }
    startOn(toggleDocument());
    EXPECT_KES_ASSERTION(process(toggleCommand(KesCommand_ChangeUIMode, toggleDataOf("uiMode", ns::num(static_cast<long>(KesUIMode_Transition))))),
                         "This action cannot handle entering Transition mode.");
    // Straight to the command: showing the document would leave the transition mode.
    registry.clear();
    // The registry has just been emptied, so this class alone is there to take the command, and
    // startWith hands over a ready context in place of startOn.
    commandClass(KesActionClassOf<KesAction_ChangeUIModeWithCommand>());
    startWith(contextFor(toggleDocument(), KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Transition)));
    EXPECT_KES_ASSERTION(process(toggleCommand(KesCommand_ChangeUIMode, toggleDataOf("uiMode", ns::num(static_cast<long>(KesUIMode_Normal))))),
                         "This action cannot handle exiting Transition mode.");
}

TEST_F(KesToggleCommandsTest, TheBrowserHidesAndShowsOnlyTheLayerItNames)
{
    // Both layers are selected on purpose: if the command went by the selection instead of the
    // navigator in its data, B would be hidden too.
    const KesModelPtr document = selecting(toggleDocument(), "Home", {"A", "B"});
    startOn(document);
    process(toggleCommand(KesCommand_ChangeIsVisible,
                          ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("navigator")), navigatorTo(document, "Home", "A")},
                                                               {ns::String::string(QStringLiteral("isVisible")), ns::num(false)}})));
    EXPECT_FALSE(navigatorTo(finalModel(), "Home", "A")->layer()->isVisible());
    EXPECT_TRUE(navigatorTo(finalModel(), "Home", "B")->layer()->isVisible());
    // The second command needs a navigator into the model that the first one produced. One made
    // from document would point into an outdated model and run into the assertion checked at the
    // end of this test.
    const KesModelPtr hidden = finalModel();
    process(toggleCommand(KesCommand_ChangeIsVisible,
                          ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("navigator")), navigatorTo(hidden, "Home", "A")},
                                                               {ns::String::string(QStringLiteral("isVisible")), ns::num(true)}})));
    EXPECT_TRUE(navigatorTo(finalModel(), "Home", "A")->layer()->isVisible());
    EXPECT_EQ(undoTitles(), (QStringList{"Hide Layer", "Show Layer"}));
    // Hiding and showing report the same event name; only the undo titles tell them apart.
    EXPECT_EQ(usageEvents.names, (QStringList{"change_layer_visible", "change_layer_visible"}));

    // A navigator of another model than the shown one.
    EXPECT_KES_ASSERTION(process(toggleCommand(KesCommand_ChangeIsVisible,
                                               ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("navigator")), navigatorTo(document, "Home", "B")},
                                                                                    {ns::String::string(QStringLiteral("isVisible")), ns::num(false)}}))),
                         "navigator.navigatorToParentModel.model == context.model");
}

TEST_F(KesToggleCommandsTest, PerspectiveAndBlurToggleWithoutAUsageEvent)
{
    KesModelPtr document = selecting(toggleDocument(), "Home", {"A"});
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(document);
    document = navigator->selectScenes({navigator->navigatorToSceneWithName(QStringLiteral("Home"))->scene()});
    // The starting value is read rather than assumed, and the next check makes sure Other has the
    // same one. Only then does Other still having it afterwards prove that the command left that
    // scene alone.
    const bool before = rootOf(document, "Home")->layer()->hasPerspective();
    ASSERT_EQ(rootOf(document, "Other")->layer()->hasPerspective(), before);
    startOn(document);
    process(toggleCommand(KesCommand_TogglePerspective, ns::num(!before)));
    EXPECT_EQ(rootOf(finalModel(), "Home")->layer()->hasPerspective(), !before);
    EXPECT_EQ(rootOf(finalModel(), "Other")->layer()->hasPerspective(), before) << "only the selected scene";
    EXPECT_EQ(undoTitles(), QStringList{"Toggle Perspective"});
    EXPECT_TRUE(usageEvents.names.isEmpty());

    // Blur goes by selected layers, where perspective went by selected scenes: A is selected and
    // must change, B is not and must stay without blur.
    startOn(selecting(toggleDocument(), "Home", {"A"}));
    process(toggleCommand(KesCommand_ToggleBlur, ns::num(true)));
    EXPECT_TRUE(navigatorTo(finalModel(), "Home", "A")->layer()->hasBlur());
    EXPECT_FALSE(navigatorTo(finalModel(), "Home", "B")->layer()->hasBlur());
    process(toggleCommand(KesCommand_ToggleBlur, ns::num(false)));
    EXPECT_FALSE(navigatorTo(finalModel(), "Home", "A")->layer()->hasBlur());
    EXPECT_EQ(undoTitles(), (QStringList{"Toggle Blur", "Toggle Blur"}));
    EXPECT_TRUE(usageEvents.names.isEmpty());
}

TEST_F(KesToggleCommandsTest, ResizingPinsAndScrollingKindsChangeTheSelection)
{
    startOn(selecting(toggleDocument(), "Home", {"A"}));
    // Asks the parent, since the resizing configuration is worked out for its selected layers
    // together; with A alone selected the answer is that of A. The lambda fetches finalModel() at
    // each call, so it can be used again after the next command.
    const auto widthOf = [&] { return navigatorTo(finalModel(), "Home", "A")->navigatorToParentLayer()->resizingConfigurationForSelectedLayers()->isFlexible(KesResizingToggle_Width); };
    process(toggleCommand(KesCommand_MakeElastic, ns::num(static_cast<long>(KesResizingToggle_Width))));
    EXPECT_EQ(widthOf(), KesTriState_On);
    process(toggleCommand(KesCommand_MakeRigid, ns::num(static_cast<long>(KesResizingToggle_Width))));
    EXPECT_EQ(widthOf(), KesTriState_Off);
    EXPECT_EQ(undoTitles(), (QStringList{"Toggle Resizing", "Toggle Resizing"}));
    EXPECT_EQ(usageEvents.names, (QStringList{"toggle_resizing", "toggle_resizing"}));

    startOn(selecting(toggleDocument(), "Home", {"Sc"}));
    process(toggleCommand(KesCommand_ToggleScrolling, toggleDataOf("scrollingKind", ns::num(static_cast<long>(KesScrollingKind_VerticalPaging)))));
    // The scrolling kind is kept in the geometry, which has to be a KesGeometryScrollRect. For
    // another geometry the cast gives null, and the assertion below stops the test before it is
    // dereferenced.
    const auto *scroll = dynamic_cast<const KesGeometryScrollRect *>(navigatorTo(finalModel(), "Home", "Sc")->layer()->geometry().get());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->scrollingKind(), KesScrollingKind_VerticalPaging);
    EXPECT_EQ(undoTitles(), QStringList{"Toggle Scrolling"});
    EXPECT_EQ(usageEvents.names, QStringList{"toggle_scrolling"});
}

TEST_F(KesToggleCommandsTest, WithoutAnEditedLayerTheSelectionTogglesChangeNothing)
{
    const KesModelPtr document = toggleDocument();
    // The whole test rests on this: with no layer edited, the commands below have no parent whose
    // selection they could change. Should toggleDocument() ever come with a selection, this stops
    // the test before the loop misleads.
    ASSERT_EQ(KesModelNavigator::navigatorWithModel(document)->navigatorToDeepestEditedLayer(), nullptr);
    const std::pair<long, KesObjectPtr> commands[] = {
        {KesCommand_ToggleBlur, ns::num(true)},
        {KesCommand_MakeElastic, ns::num(static_cast<long>(KesResizingToggle_Width))},
        {KesCommand_ToggleScrolling, toggleDataOf("scrollingKind", ns::num(1L))},
    };
    for (const auto &[command, data] : commands) {
        startOn(document);
        process(toggleCommand(command, data));
        // Compares the pointers, so even an equal copy of the document would fail: the commands
        // must not produce a new model at all.
        EXPECT_EQ(finalModel(), document) << command;
        EXPECT_TRUE(undoTitles().isEmpty()) << command;
        EXPECT_TRUE(usageEvents.names.isEmpty()) << command;
    }
}
