// The window controller's actions and their validation: which command each
// action sends, with what data and along which route, what the few actions
// with logic of their own do, and the rules that enable, title and check
// menu entries and toolbar items for small selections.

#include "KesUIControllerFixture.h"
#include "KesUsageEventRecorder.h"

#include "foundation/KesValueBoxing.h"
#include "model/KesLayer.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/NSValue.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesFilePanel.h"
#include "platform/ui/KesMenuItems.h"
#include "styles/KesStroke.h"
#include "window/menus/KesMenuSceneSizes.h"

#include <QtGui/QAction>
#include <gtest/gtest.h>

#include <cmath>

using namespace kes_ui_test;
using namespace kes_test_document;

namespace {

// A menu entry being validated: it keeps the title, state and tag it is given.
class ActionEntry final : public KesValidatedItem {
public:
    // A title of "untouched" and a state of -1 are values the tests never expect validation to
    // write, so a check can tell an entry that was left alone from one that was set.
    explicit ActionEntry(QString action, qint64 tag = 0, QObject *sender = nullptr) : m_action(std::move(action)), m_tag(tag), m_sender(sender) {}
    QString actionName() const override { return m_action; }
    QString title() const override { return m_title; }
    void setTitle(const QString &title) override { m_title = title; }
    int state() const override { return m_state; }
    void setState(int state) override { m_state = state; }
    qint64 tag() const override { return m_tag; }
    // Validation may look at the menu item behind an entry, as the new-scene entries do with their
    // preset. Most entries here have none and answer null.
    QObject *sender() override { return m_sender; }

private:
    QString m_action, m_title = QStringLiteral("untouched");
    int m_state = -1;
    qint64 m_tag;
    QObject *m_sender;
};

// The scene "Home" edited, holding the layers, with those at the indexes selected.
KesModelPtr editingWith(KesLayerArray layers, std::initializer_list<int> selected)
{
    // The scene "Card" is there only as a second, unedited scene. Indexes count layers from the
    // back, so in a scene of three layers 2 is the frontmost.
    return editingFirstSceneSelecting(model({scene("Home", std::move(layers)), scene("Card")}), selected);
}

// The stroke is what makes the stroke conversion available; the plain rectangles of the other
// documents do not offer it.
KesLayerPtr stroked(const char *name) { return layer(KesLayerKind_Oval, name)->replacingStroke(KesStroke::defaultBezierStroke()); }

// The data of a sent command, written plainly: "", "6", "Buttons".
QString dataOf(const KesTestRecordingBridge::Sent &sent) { return sent.data ? sent.data->description() : QString(); }

// A file panel answering the files it is given, and remembering what it was asked.
class ImportPanelDouble final : public KesFilePanel {
public:
    // The two single-file questions always answer as if cancelled, since importing goes through
    // the question for several files.
    std::optional<QUrl> chooseFileToOpen(const QString &, const QStringList &, QWidget *) override { return std::nullopt; }
    std::optional<QUrl> chooseSaveURL(const QString &, const QString &, const QString &, const QString &, QWidget *) override { return std::nullopt; }
    std::optional<QList<QUrl>> chooseFilesToOpen(const KesFilePanelOpenOptions &options, QWidget *) override
    {
        // The request is kept even when the answer is empty, so a test can read the wording of a
        // panel that was cancelled.
        asked.push_back(options);
        return answer;
    }
    std::vector<KesFilePanelOpenOptions> asked;
    // Empty stands for a cancelled panel. Once set, the same files answer every later request.
    std::optional<QList<QUrl>> answer;
};

class KesUIControllerActionsTest : public KesUIControllerTest {
protected:
    // Opening a window can itself send commands. They are dropped after one turn, so that those
    // sent during the turn go too and a test counts only what its own actions send.
    Window &openQuietly(const KesContextPtr &context)
    {
        Window &w = open(context);
        turn();
        bridge->sent.clear();
        return w;
    }
    // The check is that the controller knows the action, not that it does anything. A failed
    // ASSERT_TRUE leaves only this helper, so the calling test goes on with its next line.
    void act(const char *action, QObject *sender = nullptr) { ASSERT_TRUE(controller().perform(QString::fromLatin1(action), sender)) << action; }
    // Whether the transition's edited layer has selected layers.
    bool hasSelectionInTransition()
    {
        // A missing model or edited scene counts as no selection. Otherwise the navigator walks
        // down to the innermost edited layer, whose selected sublayers decide.
        const KesModelPtr mixed = controller().context()->model();
        if (!mixed || !mixed->editedScene()) return false;
        const KesLayerNavigatorPtr deepest = KesModelNavigator::navigatorWithModel(mixed)->navigatorToDeepestEditedLayer();
        return deepest && !deepest->layer()->selectedSublayers().empty();
    }
    bool valid(const char *action)
    {
        ActionEntry entry{QString::fromLatin1(action)};
        // An action the controller has no answer for counts as invalid here. Tests that must tell
        // "no answer" from "disabled" compare the result of validate with a std::optional<bool>
        // instead.
        return controller().validate(entry).value_or(false);
    }
};

// ---- actions

TEST_F(KesUIControllerActionsTest, EachActionSendsItsCommandWithItsData)
{
    // Current expects a command without a transformer; EditorTransformer expects the scene's
    // editor view to be passed along with it.
    enum Route { Current, EditorTransformer };
    // Related actions share a command and differ only in its data: all six aligning actions send
    // 17, with 1 to 6. An empty string stands for a command without data.
    const struct {
        const char *action;
        long command;
        const char *data;
        Route route;
    } cases[] = {
        {"selectAll:", 9, "", Current},
        {"copy:", 115, "", Current},
        {"cut:", 116, "", Current},
        {"paste:", 117, "", EditorTransformer},
        {"pasteStyle:", 118, "", Current},
        {"duplicate:", 119, "", EditorTransformer},
        {"toggleBoldface:", 52, "", Current},
        {"toggleItalics:", 53, "", Current},
        {"bringToFront:", 16, "", Current},
        {"bringForward:", 15, "", Current},
        {"sendBackward:", 13, "", Current},
        {"sendToBack:", 14, "", Current},
        {"alignToLeft:", 17, "1", Current},
        {"alignToRight:", 17, "2", Current},
        {"alignToTop:", 17, "3", Current},
        {"alignToBottom:", 17, "4", Current},
        {"alignToCenterHorizontally:", 17, "5", Current},
        {"alignToCenterVertically:", 17, "6", Current},
        {"distributeHorizontally:", 18, "1", Current},
        {"distributeVertically:", 18, "2", Current},
        {"flipVertically:", 19, "1", Current},
        {"flipHorizontally:", 19, "2", Current},
        {"moveAnchorToCenter:", 20, "", Current},
        {"convertToBezier:", 41, "", Current},
        {"convertStrokeToBezier:", 42, "", Current},
        {"booleanUnion:", 32, "", Current},
        {"booleanIntersection:", 31, "", Current},
        {"booleanDifference:", 33, "", Current},
        {"embedSelectionInRectangle:", 3, "0", Current},
        {"embedSelectionInGroup:", 3, "6", Current},
        {"embedSelectionInScroll:", 3, "7", Current},
        {"unembedSelection:", 4, "", Current},
        {"extractSelectionAsSymbol:", 221, "", Current},
        {"detachSelectedSymbol:", 222, "", Current},
        {"jumpToPreviousScene:", 224, "", Current},
        {"toggleSnapToGuides:", 185, "1", Current},
        {"toggleSnapToPixelGrid:", 185, "2", Current},
    };
    openQuietly(contextOf(editingWith({rect("A"), rect("B")}, {0})));
    // One window serves all the rows, so the view expected as transformer can be read once before
    // the loop.
    const KesEditorViewPtr sceneEditor = window->canvas->view;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        bridge->sent.clear();
        act(c.action);
        // This has to be an ASSERT, because the lines after it index the first command. It also
        // catches an action that sends its command twice.
        ASSERT_EQ(bridge->sent.size(), 1u);
        EXPECT_EQ(bridge->sent[0].command, c.command);
        EXPECT_EQ(dataOf(bridge->sent[0]), QString::fromLatin1(c.data));
        EXPECT_EQ(bridge->sent[0].transformer, c.route == EditorTransformer ? KesTransformerPtr(sceneEditor) : nullptr);
    }
    // The snap settings are bit masks: unsigned numbers.
    bridge->sent.clear();
    // The table compares descriptions, in which a signed and an unsigned 2 look alike, so the
    // number itself is read here.
    act("toggleSnapToPixelGrid:");
    EXPECT_EQ(kes_cast<ns::Number>(bridge->sent.at(0).data)->unsignedIntegerValue(), 2u);
}

TEST_F(KesUIControllerActionsTest, WhileATransitionIsEditedOnlyToolsAndJumpsReachTheDocument)
{
    const KesModelPtr document = magicMove();
    openQuietly(contextOf(document));
    // The transition mode arrives as a second context, so the open window goes through the change
    // of mode instead of starting in it.
    publish(contextOf(document, {.uiMode = KesUIMode_Transition}));
    bridge->sent.clear();
    // Since act requires every action to be performed, an empty list means that they were taken
    // elsewhere and not that they were unknown.
    for (const char *action : {"paste:", "duplicate:", "copy:", "selectAll:", "alignToLeft:", "toggleSnapToGuides:"}) act(action);
    EXPECT_TRUE(bridge->sent.empty()) << "the transition container takes them";

    controller().changeTool(KesTool_Oval);
    act("toggleZoomTool:");
    act("jumpToPreviousScene:");
    // Choosing the oval and toggling the zoom both send 100, the tool change, and the jump sends
    // 224. These still pass while the container takes the editing actions.
    EXPECT_EQ(bridge->commands(), (std::vector<long>{100, 100, 224}));
    EXPECT_EQ(dataOf(bridge->sent[0]), QStringLiteral("2"));
}

TEST_F(KesUIControllerActionsTest, ToolsComeFromButtonsByNameFromMenusByTagAndTheZoomToggle)
{
    openQuietly(contextOf(twoScenes()));
    // The names are the ones toolbar buttons carry. The numbers run from 1 to 11; tool 0 has no
    // row and is reached through the zoom toggle at the end of the test.
    const struct {
        const char *name;
        long tool;
    } names[] = {{"Rectangle", 1}, {"Oval", 2}, {"Bezier", 3}, {"Text", 4},  {"Polygon", 5},     {"Star", 6},
                 {"Scroll", 7},    {"Scene", 8}, {"Zoom", 9},  {"Symbol", 10}, {"EventTarget", 11}};
    QWidget holder;
    KesToolbarButton *button = KesToolbarButton::fromBuilder(&holder);
    for (const auto &n : names) {
        SCOPED_TRACE(n.name);
        bridge->sent.clear();
        button->setToolName(QString::fromLatin1(n.name));
        act("changeToolWithButton:", button);
        // The menu form of the item stands for its button.
        QAction menuForm(QStringLiteral("form"));
        // The menu item carries its button as a QWidget pointer in its data, and the action must
        // find the tool name through it. The variant's type matters, because a value stored as
        // another pointer type would not be read back.
        menuForm.setData(QVariant::fromValue<QWidget *>(button));
        act("changeToolWithButton:", &menuForm);
        ASSERT_EQ(bridge->commands(), (std::vector<long>{100, 100}));
        EXPECT_EQ(dataOf(bridge->sent[0]), QString::number(n.tool));
        EXPECT_EQ(dataOf(bridge->sent[1]), QString::number(n.tool));
    }
    button->setToolName(QStringLiteral("Lasso"));
    // An unknown name has to stop with an assertion that quotes it, so a mistyped button does not
    // quietly choose some other tool.
    EXPECT_KES_ASSERTION(act("changeToolWithButton:", button), "Tool not handled 'Lasso'");

    bridge->sent.clear();
    QAction entry(QStringLiteral("Star"));
    // Menu entries name their tool by number in the tag, where buttons use a name.
    KesMenuItemSetTag(entry, KesTool_Star);
    act("changeToolWithMenu:", &entry);
    EXPECT_EQ(dataOf(bridge->sent.at(0)), QStringLiteral("6"));

    // The zoom toggle reads the current tool: from Oval to Zoom, from Zoom to Select.
    const auto toggleFrom = [&](KesTool tool) {
        // Only the tool is replaced in the context in use, so the rest of the document and
        // settings stay as they were between the two toggles.
        publish(bridge->currentContext()->replacingSettings(bridge->currentContext()->settings()->replacingTool(tool)));
        // Cleared after publishing, so that the first command left is the toggle's own.
        bridge->sent.clear();
        act("toggleZoomTool:");
        return dataOf(bridge->sent.at(0));
    };
    EXPECT_EQ(toggleFrom(KesTool_Oval), QStringLiteral("9"));
    EXPECT_EQ(toggleFrom(KesTool_Zoom), QStringLiteral("0"));
}

TEST_F(KesUIControllerActionsTest, NewScenesTakeTheProposedOrThePresetSizeNextToTheSelectedScenes)
{
    // The second scene is selected, which makes the place of the new one depend on the bounds of
    // that selection.
    const KesModelPtr m = selecting(twoScenes(), {1});
    openQuietly(contextOf(m));
    const cg::Size proposed = m->sizeForNewScene();
    // The tag decides which size counts. With 100 the entry stands for the proposed size and its
    // own 1024 by 768 is ignored; with 0 the preset's 1366 by 768 is used. An item that is no
    // preset also gets the proposed size.
    const struct {
        const char *what;
        std::optional<cg::Size> preset;
        qint64 tag;
        cg::Size expected;
    } cases[] = {
        {"no preset", std::nullopt, 0, proposed},
        {"the proposed size's entry", cg::Size(1024, 768), 100, proposed},
        {"a preset", cg::Size(1366, 768), 0, cg::Size(1366, 768)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bridge->sent.clear();
        QAction plain(QStringLiteral("New Scene"));
        // Declared outside the condition so that a preset is still alive when the action reads it.
        std::optional<KesMenuItemSceneSize> preset;
        if (c.preset) {
            preset.emplace(QStringLiteral("preset"), nullptr, QStringLiteral("createScene:"), QString(), c.preset->width, c.preset->height,
                           QStringLiteral("Device"));
            KesMenuItemSetTag(*preset, long(c.tag));
        }
        act("createScene:", preset ? static_cast<QAction *>(&*preset) : &plain);
        ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_CreateScene});
        const cg::Rect frame = kes::CGRectValue(*kes_cast<ns::Value>(bridge->sent[0].data));
        // The expected place comes from the model's own placement. What is tested is that the
        // action hands it the right size and the selected scenes' bounds, not how the place is
        // found.
        const KesPoint2D place = m->bestPositionForSize(KesSize2D{c.expected.width, c.expected.height}, m->selectedScenesBoundsWithoutContext());
        EXPECT_EQ(frame, cg::Rect(place.x, place.y, c.expected.width, c.expected.height));
    }
}

TEST_F(KesUIControllerActionsTest, SymbolsPickedAndJumpedToByTheirSceneName)
{
    openQuietly(contextOf(twoScenes()));
    QAction entry(QStringLiteral("Card"));
    // The entry holds the scene itself, while the command carries only its name.
    entry.setData(QVariant::fromValue(twoScenes()->scenes().at(1)));
    act("pickSymbolFromItem:", &entry);
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_ActivateSymbolTool});
    EXPECT_EQ(dataOf(bridge->sent[0]), QStringLiteral("Card"));

    bridge->sent.clear();
    // Performing does not ask validation first: the action is accepted and simply sends nothing,
    // and the check below shows that it is disabled as well.
    act("jumpToSymbolScene:");
    EXPECT_TRUE(bridge->sent.empty()) << "no symbol selected";
    EXPECT_FALSE(valid("jumpToSymbolScene:"));
    EXPECT_FALSE(valid("jumpToPreviousScene:")) << "nothing to jump back to";
}

TEST_F(KesUIControllerActionsTest, PreferencesPanelsAndPlaybackToggles)
{
    // Created before the window, so that events from its opening would be caught too.
    KesUsageEventRecorder events;
    // Click-through is switched on in the context's settings, which is where the toggle has to
    // read the value it reverses.
    openQuietly(contextOf(selecting(twoScenes(), {0}), {.clickThrough = true}));
    act("toggleIsShowingHints:");
    EXPECT_FALSE(KesUserDefaults::isShowingHints());
    act("toggleClickThroughSelection:");
    EXPECT_FALSE(KesUserDefaults::clickThroughSelection()) << "the opposite of the settings' value";

    act("showLayersBrowser:");
    act("showHistoryBrowser:");
    act("toggleShowSimulator:");
    bridge->sent.clear();
    act("togglePlay:");
    // The list is exact and in order, so it also shows that the hints and click-through toggles
    // record no event of their own.
    EXPECT_EQ(events.names, (QStringList{"show_layers_browser", "show_history_browser", "show_simulator", "toggle_play"}));
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_ChangeIsPlaying});
    EXPECT_EQ(dataOf(bridge->sent[0]), QStringLiteral("YES"));
    // The window is closed so that the recording cases start from a new controller, with nothing
    // left of the playback just asked for.
    window.reset();

    // Recording either way stops playback: the clock asks for the other
    // recording mode, then for playing to stop.
    for (KesRecordingMode before : {KesRecordingMode_Basic, KesRecordingMode_Recording}) {
        SCOPED_TRACE(before);
        openQuietly(contextOf(selecting(twoScenes(), {0}), {.uiMode = KesUIMode_Animation, .playing = true, .recording = before}));
        // Set by hand so that finding it false further down proves that the action stopped the
        // transport.
        window->transport->play = true;
        act("toggleRecord:");
        // The clock itself may ask to stop first; the last request is to stop.
        ASSERT_GE(bridge->sent.size(), 2u);
        // The first and last commands are checked instead of fixed positions, because a further
        // request to stop may lie between them.
        EXPECT_EQ(bridge->sent.front().command, KesCommand_ChangeRecordingMode);
        EXPECT_EQ(bridge->sent.back().command, KesCommand_ChangeIsPlaying);
        const auto mode = kes_cast<ns::Dictionary>(bridge->sent[0].data)->objectForKey(QStringLiteral("recordingMode"));
        // The command asks for the opposite mode: Recording before gives 0, Basic before gives 1.
        EXPECT_EQ(kes_cast<ns::Number>(mode)->integerValue(), before == KesRecordingMode_Recording ? 0 : 1);
        EXPECT_EQ(dataOf(bridge->sent.back()), QStringLiteral("NO"));
        EXPECT_FALSE(window->transport->play);
        window.reset();
    }
    openQuietly(contextOf(twoScenes()));
    act("toggleLoop:");
    // Looping is read from the controller itself, and the second toggle must bring back the
    // starting value.
    EXPECT_TRUE(controller().shouldLoopPlayback());
    act("toggleLoop:");
    EXPECT_FALSE(controller().shouldLoopPlayback());
}

TEST_F(KesUIControllerActionsTest, RenderersSwitchAndTheirEntriesTickTheOneInUse)
{
    openQuietly(contextOf(twoScenes()));
    const KesEditorViewPtr view = window->canvas->view;
    // Each action is followed by a look at both entries, so the second round also checks that the
    // first renderer loses its tick.
    for (const auto &[action, renderer] : {std::pair{"useOrvoRendering:", 2L}, std::pair{"useCARendering:", 0L}}) {
        SCOPED_TRACE(action);
        act(action);
        EXPECT_EQ(view->renderer(), renderer);
        ActionEntry ca(QStringLiteral("useCARendering:")), orvo(QStringLiteral("useOrvoRendering:"));
        // The entry of the renderer in use is ticked and disabled, the other one unticked and
        // enabled. With renderer 2 the Orvo entry has state 1 and is off, while the CA entry has
        // state 0 and is on.
        EXPECT_EQ(controller().validate(ca), std::optional<bool>(renderer != 0));
        EXPECT_EQ(controller().validate(orvo), std::optional<bool>(renderer != 2));
        EXPECT_EQ(ca.state(), renderer == 0 ? 1 : 0);
        EXPECT_EQ(orvo.state(), renderer == 2 ? 1 : 0);
    }
}

TEST_F(KesUIControllerActionsTest, PlayheadStepsAndTheirOffsets)
{
    // Of the two flags that matter, 0x20000 wins: together with 0x80000 the step is 1.0, not 0.1.
    // The flag 0x100000 changes nothing and leaves the plain step of 0.25.
    const struct {
        quint64 flags;
        double offset;
    } offsets[] = {{0, 0.25}, {0x20000, 1.0}, {0x80000, 0.1}, {0x20000 | 0x80000, 1.0}, {0x100000, 0.25}};
    // Comparing doubles exactly works because the expected steps are the same literals and no sum
    // comes between.
    for (const auto &o : offsets) EXPECT_EQ(KesUIController::timeOffsetForFlags(o.flags), o.offset) << o.flags;

    // Without an edited scene the playhead stays.
    openQuietly(contextOf(twoScenes(), {.uiMode = KesUIMode_Animation}));
    for (const char *action : {"moveToTimelineStart:", "moveToTimelineEnd:", "nextKeyframe:", "previousKeyframe:"}) {
        act(action);
        // The check asks only that the time is still a number after a move with no scene to take a
        // start, an end or keyframes from.
        EXPECT_FALSE(std::isnan(controller().playback()->time())) << action;
    }
    // The rule looks at the mode alone: the action is offered here although no scene is being
    // edited.
    EXPECT_TRUE(valid("nextKeyframe:"));
    window.reset();
    openQuietly(contextOf(twoScenes()));
    EXPECT_FALSE(valid("moveToTimelineStart:")) << "only in the animation and transition editors";
}

TEST_F(KesUIControllerActionsTest, TheImportPanelAsksForSeveralSupportedFilesAndImportsIntoTheEditedScene)
{
    auto panel = std::make_shared<ImportPanelDouble>();
    // Kept as a named local so that the replacement lasts through all the actions below. The test
    // holds its own pointer to read what the panel was asked.
    KesInstalled<KesFilePanel>::Override installed(panel);
    // "Home" is edited with nothing selected, so the import below must go to that scene itself.
    const KesModelPtr m = editingWith({rect("A")}, {});
    openQuietly(contextOf(m));

    // Both menu entries ask with the same panel, and the difference checked here is the order of
    // the formats in the message: the video entry puts the films first, the image entry puts them
    // last.
    act("importVideoFileFromMenu:");
    act("importImageFileFromMenu:");
    ASSERT_EQ(panel->asked.size(), 2u);
    EXPECT_EQ(panel->asked[0].title, QStringLiteral("Import to Tirra"));
    EXPECT_EQ(panel->asked[0].message, QStringLiteral("Supported files: MP4, MOV, M4V, Sketch, PNG, JPEG, PDF, SVG, AI"));
    EXPECT_EQ(panel->asked[1].message, QStringLiteral("Supported files: Sketch, PNG, JPEG, PDF, SVG, AI, MP4, MOV"));
    EXPECT_TRUE(panel->asked[0].allowsMultipleSelection);
    for (const char *suffix : {"png", "jpg", "pdf", "svg", "ai", "sketch", "mp4", "mov"})
        EXPECT_TRUE(panel->asked[0].suffixes.contains(QString::fromLatin1(suffix))) << suffix;
    const QStringList types = KesUIController::importPanelTypes();
    // Only the last four types are compared, so the ones before them may change without touching
    // this test.
    EXPECT_EQ(types.mid(types.size() - 4),
              (QStringList{"com.bohemiancoding.sketch.drawing.single", "com.adobe.pdf", "com.adobe.illustrator.ai-image", "public.svg-image"}));
    EXPECT_TRUE(window->document->imports.empty()) << "a cancelled panel imports nothing";

    // The test creates neither file, because the document double only records what it is handed.
    panel->answer = QList<QUrl>{QUrl::fromLocalFile(folder.filePath(QStringLiteral("a.png"))), QUrl::fromLocalFile(folder.filePath(QStringLiteral("b.svg")))};
    act("importImageFileFromMenu:");
    ASSERT_EQ(window->document->imports.size(), 1u);
    const auto &import = window->document->imports[0];
    EXPECT_EQ(import.count, 2u);
    ASSERT_NE(import.navigator, nullptr);
    EXPECT_EQ(import.navigator->scene()->name(), QStringLiteral("Home"));
    // An import from the menu has no point to go to, which shows as NaN in all three coordinates.
    // It needs isnan, since NaN is not equal even to itself.
    EXPECT_TRUE(std::isnan(import.point.x) && std::isnan(import.point.y) && std::isnan(import.point.z));
}

TEST_F(KesUIControllerActionsTest, TheHandoffExportOnlyLogsItsName)
{
    openQuietly(contextOf(twoScenes()));
    // Capturing starts after the window is open, so the opening's own messages stay out of the log
    // that is searched.
    testing::internal::CaptureStderr();
    act("exportHandoff:");
    act("simulate:");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("-[KesUIController(Toolbar) exportHandoff:]"), std::string::npos) << log;
    EXPECT_TRUE(bridge->sent.empty());
}

// ---- validation

TEST_F(KesUIControllerActionsTest, DefaultRulesFollowTheModeAndTheSelection)
{
    // Listed from back to front, which is what the arranging rules depend on: index 0 cannot go
    // further back and index 2 cannot come further forward.
    const KesLayerArray threeRects{rect("Back"), rect("Middle"), rect("Front")};
    const KesModelPtr nothingEdited = twoScenes();
    const KesModelPtr front = editingWith(threeRects, {2});
    const KesModelPtr back = editingWith(threeRects, {0});
    // With every layer selected there is nothing left to move past, so all four arranging actions
    // go off, while three layers are enough to distribute.
    const KesModelPtr all = editingWith(threeRects, {0, 1, 2});
    // Two layers are enough for a boolean and one too few to distribute.
    const KesModelPtr twoRects = editingWith(threeRects, {0, 1});
    // The group rules out the booleans although two layers are selected, yet it is enough to make
    // unembedding available.
    const KesModelPtr rectAndGroup = editingWith({rect("R"), group("G", {rect("In")})}, {0, 1});
    const KesModelPtr groupsOnly = editingWith({group("G", {rect("In")}), rect("R")}, {0});
    // A symbol is detached, not unembedded, so exactly one of these two actions is offered for it.
    const KesModelPtr symbol = editingWith({layer(KesLayerKind_Symbol, "S"), rect("R")}, {0});
    const KesModelPtr strokeOnly = editingWith({stroked("O"), group("G", {})}, {0});
    // The group is empty on purpose: unembedding is offered for a group whether or not it holds
    // layers, as the filled one above confirms.
    const KesModelPtr groupOnly = editingWith({group("G", {}), rect("R")}, {0});
    const KesModelPtr noScenes = model({});

    // These four lists hold whole families of actions for the loops at the end of the test. The
    // table names only some members of each.
    const char *arranging[] = {"bringToFront:", "bringForward:", "sendBackward:", "sendToBack:"};
    const char *aligning[] = {"showAlignments:", "alignToLeft:", "alignToCenterHorizontally:", "alignToRight:", "alignToTop:",
                              "alignToCenterVertically:", "alignToBottom:", "flipVertically:", "flipHorizontally:"};
    const char *embedding[] = {"showEmbeddingMenu:", "embedSelectionInGroup:", "embedSelectionInRectangle:", "embedSelectionInScroll:",
                               "extractSelectionAsSymbol:"};
    const char *booleans[] = {"booleanDifference:", "booleanIntersection:", "booleanUnion:", "showBooleans:"};

    // A row lists just the actions it is meant to prove. One that appears on neither side is not
    // checked for that selection.
    const struct {
        const char *what;
        KesModelPtr model;
        KesUIMode mode;
        std::vector<const char *> validActions, invalidActions;
    } cases[] = {
        {"no scene edited", nothingEdited, KesUIMode_Normal,
         {"createScene:", "paste:", "copy:", "pasteStyle:", "changeToolWithButton:", "changeToolWithMenu:", "showShapes:", "toggleShowSimulator:"},
         {"bringToFront:", "bringForward:", "sendBackward:", "sendToBack:", "alignToLeft:", "showAlignments:", "flipVertically:",
          "distributeVertically:", "embedSelectionInGroup:", "showEmbeddingMenu:", "unembedSelection:", "detachSelectedSymbol:",
          "booleanUnion:", "showBooleans:", "convertToBezier:", "convertStrokeToBezier:"}},
        {"the frontmost layer", front, KesUIMode_Normal, {"sendBackward:", "sendToBack:", "alignToLeft:", "embedSelectionInRectangle:"},
         {"bringToFront:", "bringForward:", "distributeHorizontally:", "booleanUnion:"}},
        {"the backmost layer", back, KesUIMode_Normal, {"bringToFront:", "bringForward:"}, {"sendBackward:", "sendToBack:"}},
        {"every layer", all, KesUIMode_Normal, {"distributeHorizontally:", "distributeVertically:", "booleanIntersection:"},
         {"bringToFront:", "bringForward:", "sendBackward:", "sendToBack:"}},
        {"two rectangles", twoRects, KesUIMode_Normal, {"booleanUnion:", "booleanDifference:", "showBooleans:", "convertToBezier:"},
         {"distributeHorizontally:", "distributeVertically:", "unembedSelection:", "detachSelectedSymbol:", "convertStrokeToBezier:"}},
        {"a rectangle and a group", rectAndGroup, KesUIMode_Normal, {"unembedSelection:"}, {"booleanUnion:", "showBooleans:"}},
        {"a group", groupOnly, KesUIMode_Normal, {"unembedSelection:"}, {"convertToBezier:", "detachSelectedSymbol:"}},
        {"a group with a layer", groupsOnly, KesUIMode_Normal, {"unembedSelection:"}, {}},
        {"a symbol", symbol, KesUIMode_Normal, {"detachSelectedSymbol:"}, {"unembedSelection:"}},
        {"a stroked oval", strokeOnly, KesUIMode_Normal, {"convertStrokeToBezier:", "convertToBezier:"}, {}},
        {"no scenes", noScenes, KesUIMode_Normal, {"createScene:"}, {"changeToolWithButton:", "showShapes:", "toggleShowSimulator:"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets a new window, so no validation result can depend on the selection of the
        // row before.
        openQuietly(contextOf(c.model, {.uiMode = c.mode}));
        for (const char *action : c.validActions) EXPECT_TRUE(valid(action)) << action;
        for (const char *action : c.invalidActions) EXPECT_FALSE(valid(action)) << action;
        window.reset();
    }
    // The whole groups with no scene edited.
    openQuietly(contextOf(nothingEdited));
    // Repeats the first row's document with complete families, which adds members the row leaves
    // out, such as flipHorizontally: and extractSelectionAsSymbol:.
    for (const char *action : aligning) EXPECT_FALSE(valid(action)) << action;
    for (const char *action : embedding) EXPECT_FALSE(valid(action)) << action;
    for (const char *action : booleans) EXPECT_FALSE(valid(action)) << action;
    for (const char *action : arranging) EXPECT_FALSE(valid(action)) << action;
}

TEST_F(KesUIControllerActionsTest, InTheTransitionEditorAligningStaysWhileEditingIsOff)
{
    const KesModelPtr document = magicMove();
    openQuietly(contextOf(document));
    publish(contextOf(document, {.uiMode = KesUIMode_Transition}));
    // Stops the test if the mode did not arrive. The results expected below would otherwise be
    // judged under the rules of another mode.
    ASSERT_EQ(controller().context()->settings()->uiMode(), KesUIMode_Transition);
    // The new-scene entry's own partner keeps it enabled; its default rule does not.
    EXPECT_FALSE(controller().isActionValid(QStringLiteral("createScene:")));
    for (const char *action : {"paste:", "duplicate:", "cut:", "embedSelectionInGroup:", "showEmbeddingMenu:", "bringToFront:",
                               "sendToBack:", "changeToolWithButton:", "convertToBezier:"})
        EXPECT_FALSE(valid(action)) << action;
    // These leave the document's structure alone or are taken by the transition container, so they
    // stay on while editing is off.
    for (const char *action : {"copy:", "pasteStyle:", "selectAll:"}) EXPECT_TRUE(valid(action)) << action;
    // Compared with the selection actually present and not with a fixed answer, because the
    // document decides whether the edited layer has selected sublayers.
    EXPECT_EQ(valid("alignToLeft:"), hasSelectionInTransition()) << "aligning follows the selection only";
}

TEST_F(KesUIControllerActionsTest, PartnersTitleAndCheckTheirEntries)
{
    // Titles follow the state only where the entry is enabled. Among scenes and in the drivers
    // editor all three states are on, and still the entries read "Play", "Record" and "Loop When
    // Playing".
    const struct {
        const char *what;
        KesUIMode mode;
        bool playing, recording, looping;
        const char *play, *record, *loop;
        bool playEnabled, recordEnabled, loopEnabled;
    } cases[] = {
        {"scenes", KesUIMode_Normal, true, true, true, "Play", "Record", "Loop When Playing", false, false, false},
        {"animations, still", KesUIMode_Animation, false, false, false, "Play", "Record", "Loop When Playing", true, true, true},
        {"animations, running", KesUIMode_Animation, true, true, true, "Stop", "Stop Recording", "Do Not Loop When Playing", true, true, true},
        {"drivers", KesUIMode_Hooks, true, true, true, "Play", "Record", "Loop When Playing", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openQuietly(contextOf(selecting(twoScenes(), {0}),
                              {.uiMode = c.mode, .playing = c.playing, .recording = c.recording ? KesRecordingMode_Recording : KesRecordingMode_Basic}));
        // Looping is not part of the context, so it is set on the controller after the window has
        // opened.
        controller().setShouldLoopPlayback(c.looping);
        ActionEntry play(QStringLiteral("togglePlay:")), record(QStringLiteral("toggleRecord:")), loop(QStringLiteral("toggleLoop:"));
        // Comparing with a filled optional makes the test fail when the controller gives no
        // answer, where a plain false would hide it.
        EXPECT_EQ(controller().validate(play), std::optional<bool>(c.playEnabled));
        EXPECT_EQ(controller().validate(record), std::optional<bool>(c.recordEnabled));
        EXPECT_EQ(controller().validate(loop), std::optional<bool>(c.loopEnabled));
        EXPECT_EQ(play.title(), QString::fromLatin1(c.play));
        EXPECT_EQ(record.title(), QString::fromLatin1(c.record));
        EXPECT_EQ(loop.title(), QString::fromLatin1(c.loop));
        window.reset();
    }

    // Check marks of the settings and preferences.
    const KesModelSettingsPtr snapping = KesModelSettings::modelSettings()->replacingSnapSettings(2)->replacingClickThroughSelection(true);
    // The snap setting 2 has only the pixel grid's bit: 2 & 1 is 0, so the guides entry is
    // unticked, and 2 & 2 is 2, so the grid entry is ticked.
    openQuietly(KesContext::emptyContext()->replacingModel(twoScenes(), snapping, KesEmptyInterfaceArray()));
    KesUserDefaults::setIsShowingHints(false);
    ActionEntry guides(QStringLiteral("toggleSnapToGuides:")), grid(QStringLiteral("toggleSnapToPixelGrid:")),
        hints(QStringLiteral("toggleIsShowingHints:")), clickThrough(QStringLiteral("toggleClickThroughSelection:"));
    // The loop goes over pointers so that validation writes the states into the entries read below
    // and not into copies. All four stay enabled, ticked or not.
    for (ActionEntry *entry : {&guides, &grid, &hints, &clickThrough}) EXPECT_EQ(controller().validate(*entry), std::optional<bool>(true));
    EXPECT_EQ(guides.state(), 0);
    EXPECT_EQ(grid.state(), 1);
    EXPECT_EQ(hints.state(), 0);
    EXPECT_EQ(clickThrough.state(), 1);
    EXPECT_FALSE(valid("stopAnyEditing:")) << "nothing is being edited";

    // The proposed size's preset reads the size of the next new scene.
    KesMenuItemSceneSize preset(QStringLiteral("(200 × 200) Default"), nullptr, QStringLiteral("createScene:"), QString(), 200, 200, QString());
    const cg::Size size = twoScenes()->sizeForNewScene();
    // Both entries share one preset and differ only in the tag. With 100 the title is rewritten
    // from the proposed size; with 0 it is left alone.
    ActionEntry proposed(QStringLiteral("createScene:"), 100, &preset), other(QStringLiteral("createScene:"), 0, &preset);
    EXPECT_EQ(controller().validate(proposed), std::optional<bool>(true));
    // The size is cut to whole numbers for the title, so 1024 by 768 would read "1024 × 768". The
    // preset's own 200 by 200 must not appear.
    EXPECT_EQ(proposed.title(), QStringLiteral("%1 × %2").arg(int(size.width)).arg(int(size.height)));
    controller().validate(other);
    EXPECT_EQ(other.title(), QStringLiteral("untouched"));
}

TEST_F(KesUIControllerActionsTest, ActualSizeIsOfferedOnlyAwayFromFullSize)
{
    openQuietly(contextOf(twoScenes()));
    KesCamera &camera = *window->canvas->view->camera();
    // Zoom counts as full size within a small tolerance: 1.0005 is 0.0005 away and still counts,
    // 1.002 is 0.002 away and does not. The limit lies somewhere between.
    const struct {
        double zoom;
        bool valid;
    } cases[] = {{1.0, false}, {1.0005, false}, {1.002, true}, {0.5, true}, {2.0, true}};
    for (const auto &c : cases) {
        camera.zoomTo(c.zoom, false);
        EXPECT_EQ(valid("zoomToActualSize:"), c.valid) << c.zoom;
    }
}

TEST_F(KesUIControllerActionsTest, TheUnembedToolbarItemNamesWhatItUndoes)
{
    // A single selected layer that holds others without being a group changes the label to
    // "Unembed", even beside a group. With nothing to undo the item is disabled and its label
    // falls back to "Ungroup".
    const struct {
        const char *what;
        KesModelPtr model;
        bool enabled;
        const char *label;
    } cases[] = {
        {"groups only", editingWith({group("G", {rect("In")}), group("H", {})}, {0, 1}), true, "Ungroup"},
        {"a rectangle holding layers", editingWith({group("G", {}), rect("R", {rect("In")})}, {0, 1}), true, "Unembed"},
        {"a plain rectangle", editingWith({rect("R")}, {0}), false, "Ungroup"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openQuietly(contextOf(c.model));
        KesToolbarItem item(QStringLiteral("Group"), nullptr);
        // A starting label that no row expects shows that validation writes the label every time,
        // even for the disabled item.
        item.setLabel(QStringLiteral("before"));
        // The answer is checked twice, as the return value and on the item, because validation
        // must also apply it.
        EXPECT_EQ(controller().validateToolbarItem(&item, QStringLiteral("unembedSelection:")), c.enabled);
        EXPECT_EQ(item.isEnabled(), c.enabled);
        EXPECT_EQ(item.label(), QString::fromLatin1(c.label));
        window.reset();
    }
}

TEST_F(KesUIControllerActionsTest, ToolbarItemsValidateOnTheNotification)
{
    openQuietly(contextOf(editingWith({rect("A"), rect("B")}, {0})));
    // Allocated with new because the item takes the view over; a local widget would be deleted a
    // second time.
    auto *holder = new QWidget; // the item's view, owned by the item
    KesToolbarButton *button = KesToolbarButton::fromBuilder(holder);
    button->setToolName(QStringLiteral("Combine"));
    button->setAction(QStringLiteral("showBooleans:"));
    KesToolbarItem item(QStringLiteral("Combine"), nullptr);
    item.setView(holder);
    item.setAction(QStringLiteral("showBooleans:"));
    // Shares ownership with the window's controller while pointing at it as an action target, so
    // the item never holds a second, separate count for the same object.
    item.setTarget(std::shared_ptr<KesActionTarget>(window->controller, window->controller.get()));
    // Waking comes last, once the view, action and target it works with are in place.
    item.awakeFromNib();
    controller().updateUserInterface();
    EXPECT_FALSE(item.isEnabled()) << "one layer selected takes part in no boolean";

    publish(contextOf(editingWith({rect("A"), rect("B")}, {0, 1})));
    turn();
    // The item is validated when the interface update is announced, so the new selection is
    // published first and the update asked for again afterwards.
    controller().updateUserInterface();
    EXPECT_TRUE(item.isEnabled());
}

} // namespace
