// Opening, typing into and closing the canvas text editor, entering layers,
// Escape, and bold and italic, through the real processor.

#include "../KesCommandsTestSupport.h"
#include "KesPathNavigatorFixtures.h"

#include "commands/text/KesAction_ChangeString.h"
#include "commands/text/KesAction_EscapeEditingContent.h"
#include "commands/text/KesAction_StartEditingLayer.h"
#include "commands/text/KesAction_StartEditingLayerText.h"
#include "commands/text/KesAction_StopEditingLayerText.h"
#include "commands/text/KesAction_ToggleBold.h"
#include "commands/text/KesAction_ToggleItalic.h"
#include "navigators/KesEditedTextSettingsEntry.h"
#include "navigators/KesPathNavigator.h"
#include "paths/KesPath.h"
#include "values/KesString.h"

using namespace kes_commands_test;

namespace {

// The frame goes in as numbers with the new layer, while the string and the font name need
// KesString values and are set in a second step. The layer is 80 by 30, so T at (10, 10) covers x
// from 10 to 90 and y from 10 to 40.
KesLayerPtr textLayer(const char *name, double left, double top, const char *font = "Inter-Regular")
{
    const KesLayerPtr plain = kes_test_document::layer(KesLayerKind_Text, name, {{"left", left}, {"top", top}, {"width", 80}, {"height", 30}});
    return plain->changingAttributes(kes_test_document::changes(
        {{"string", KesString::stringWithValue(QStringLiteral("Hello"))}, {"fontName", KesString::stringWithValue(QString::fromUtf8(font))}}));
}

// Home: the text T (10, 10), the rectangle R (200, 10), the group G (10, 200)
// holding g1 and the text gt, the empty scroll layer S (200, 200) and the
// group Deep holding the group Inner with the text Nested (10, 350) and the
// empty scroll layer Pane (100, 350).
KesModelPtr textDocument()
{
    const KesLayerPtr g = kes_test_document::group("G", {rect("g1", 10, 200), textLayer("gt", 60, 200)});
    const KesLayerPtr scroll = kes_test_document::layer(KesLayerKind_Scroll, "S", {{"left", 200}, {"top", 200}, {"width", 50}, {"height", 50}});
    const KesLayerPtr pane = kes_test_document::layer(KesLayerKind_Scroll, "Pane", {{"left", 100}, {"top", 350}, {"width", 50}, {"height", 50}});
    // Nested and Pane lie two groups below the scene, so they serve both the click that must not
    // reach that deep and the click-through that must.
    const KesLayerPtr deep = kes_test_document::group("Deep", {kes_test_document::group("Inner", {textLayer("Nested", 10, 350), pane})});
    return model({scene("Home", {textLayer("T", 10, 10), rect("R", 200, 10), g, scroll, deep}, cg::Rect(0, 0, 320, 480))});
}

// The entry is tied to a navigator of the given model, so a test has to start on that same model.
// Null settings are replaced by default ones, and settings passed in keep their other values.
KesModelSettingsPtr editingText(const KesModelPtr &model, const char *layerName, KesModelSettingsPtr settings = nullptr)
{
    if (!settings) settings = KesModelSettings::modelSettings();
    return settings->replacingEditedText(KesEditedTextSettingsEntry::entryWithNavigator(navigatorTo(model, "Home", layerName)));
}

// A value that is not a KesString gives an empty string, so this result cannot tell a missing text
// from an empty one. A missing layer is not handled, since the pointer is followed unchecked.
QString stringOf(const KesModelPtr &model, const char *layerName)
{
    const auto value = kes_cast<KesString>(layerNamed(model, layerName)->valueForAttribute(QStringLiteral("string"), *contextFor(model)));
    return value ? value->value() : QString();
}

// Null settings and settings without an edited text both give an empty name, which the tests read
// as a closed editor.
QString editedTextName(const KesModelSettingsPtr &settings)
{
    return settings && settings->editedText() ? settings->editedText()->layer()->name() : QString();
}

class KesTextCommandsTest : public KesCommandTest {
protected:
    // This is the press alone. A gesture of several clicks also needs the release of the click
    // before, which the tests send first, and the count says which click of the gesture it is.
    KesMutableSystemEventPtr clickAt(double x, double y, std::uint64_t count)
    {
        auto press = eventAt(KesSystemEventType_PointerDown, x, y);
        press->setPointerPressCount(count);
        return press;
    }
    KesModelSettingsPtr finalSettings() const { return bridge->current->settings(); }
    // The cast gives null if the bridge's current context is not a KesContext, and the callers use
    // the result unchecked.
    KesContextPtr currentContext() const { return std::dynamic_pointer_cast<const KesContext>(bridge->current); }
    // The data is the whole new text and not the key that was typed, so typing "Hi!" is sent as
    // "H", "Hi" and "Hi!".
    void type(const char *text) { process(KesSystemEvent::eventWithCommand(KesCommand_EditText, ns::String::string(QString::fromUtf8(text)))->stream()); }
};

bool holdsSelectAll(const KesInterfaceArrayPtr &interfaces)
{
    for (const KesInterfacePtr &i : *interfaces)
        if (kes_cast<KesInterface_SelectAllInTextEditor>(i)) return true;
    return false;
}

} // namespace

TEST_F(KesTextCommandsTest, ADoubleClickWithTheSelectToolOpensTheEditorOnADirectTextSublayer)
{
    struct Case {
        const char *name;
        KesTool tool;
        KesPoint2D at;
        // An empty name means that no editor may open, and then no usage event is expected either.
        QString edited;
    };
    // The point (20, 20) lies in T, (210, 20) in R and (20, 360) in Nested. The last one hits a
    // text too, but two groups down, so it is no direct sublayer of the edited scene.
    const Case cases[] = {
        {"the text under the pointer", KesTool_Select, {20, 20}, QStringLiteral("T")},
        {"another tool does not", KesTool_Rectangle, {20, 20}, QString()},
        {"a rectangle is no text", KesTool_Select, {210, 20}, QString()},
        {"a text nested deeper is not the edited layer's own", KesTool_Select, {20, 360}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The first click of the gesture selected the text.
        startOn(selecting(textDocument(), "Home", {"T"}), KesModelSettings::modelSettings()->replacingTool(c.tool),
                {&KesActionClassOf<KesAction_StartEditingLayerText>()});
        // The release ends the first click at the same point, so that the press with a count of 2
        // follows as the second click.
        release(0.1, c.at.x, c.at.y);
        process(streamOf(clickAt(c.at.x, c.at.y, 2)));
        EXPECT_EQ(editedTextName(finalSettings()), c.edited);
        EXPECT_EQ(usageEvents.names, c.edited.isEmpty() ? QStringList{} : QStringList{"start_editing_layer_text"});
        EXPECT_TRUE(undoTitles().isEmpty());
        TearDown();
    }
}

// The second press opens the editor and the third asks it to select everything. The full registry
// is at work here, including the action that closes the editor, which must let a triple click
// pass.
TEST_F(KesTextCommandsTest, ATripleClickAsksTheOpenEditorToSelectAllAndKeepsTheEditedText)
{
    startOn(selecting(textDocument(), "Home", {"T"}));
    release(0.1, 20, 20);
    process(streamOf(clickAt(20, 20, 2)));
    release(0.2, 20, 20);
    process(streamOf(clickAt(20, 20, 3)));
    EXPECT_EQ(editedTextName(finalSettings()), QStringLiteral("T"));
    EXPECT_TRUE(holdsSelectAll(finalInterfaces()));
    EXPECT_TRUE(usageEvents.names.contains(QStringLiteral("start_editing_layer_text")));
    EXPECT_TRUE(undoTitles().isEmpty());
}

TEST_F(KesTextCommandsTest, TypingThenAClickElsewhereRegistersOneChangeTextAndSelectsTheClickedLayer)
{
    startOn(selecting(textDocument(), "Home", {"T"}));
    release(0.1, 20, 20);
    process(streamOf(clickAt(20, 20, 2)));
    ASSERT_EQ(editedTextName(finalSettings()), QStringLiteral("T"));
    // Opening the editor recorded events of its own, which would otherwise mix with those of the
    // typing counted below.
    usageEvents.names.clear();

    for (const char *text : {"H", "Hi", "Hi!"}) type(text);
    EXPECT_EQ(stringOf(finalModel(), "T"), QStringLiteral("Hi!"));
    // Each edit changes the model and sends its usage event at once, but no undo step is
    // registered while the editor is open.
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_EQ(usageEvents.names.count(QStringLiteral("change_layer_text_string")), 3);

    // Moving over the canvas, entering and leaving it and hovers keep the edit open.
    process(streamOf(eventAt(KesSystemEventType_PointerMoved, 210, 20)));
    process(streamOf(eventAt(KesSystemEventType_PointerExited, 210, 20)));
    process(streamOf(eventAt(KesSystemEventType_PointerEntered, 210, 20)));
    process(KesSystemEvent::eventWithCommand(KesCommand_HoverWithCommand, ns::Dictionary::dictionaryWithPairs({}))->stream());
    EXPECT_EQ(editedTextName(finalSettings()), QStringLiteral("T"));

    // The list is emptied so that first() below tells which action handled the click first.
    usageEvents.names.clear();
    release(0.2, 210, 20);
    process(streamOf(clickAt(210, 20, 1)));
    // The three edits end up as one step, registered when the click closes the editor.
    EXPECT_EQ(undoTitles(), QStringList{"Change Text"});
    EXPECT_EQ(editedTextName(finalSettings()), QString());
    // Closing comes before selecting: the same click first ends the edit and is then handled again
    // to select R.
    EXPECT_EQ(usageEvents.names.first(), QStringLiteral("stop_editing_layer_text"));
    EXPECT_EQ(selectionNamesOf(finalModel(), "Home"), QStringList{"R"});
    EXPECT_EQ(stringOf(finalModel(), "T"), QStringLiteral("Hi!"));
}

TEST_F(KesTextCommandsTest, StoppingTheEditDecidesInItsOrder)
{
    struct Case {
        const char *name;
        // Each event is made by a function, so it is built inside the loop after that row's SetUp
        // and not while the table is filled.
        std::function<KesSystemEventPtr()> event;
        bool editing, stops;
    };
    // The inner function copies the number, because the parameter of the outer one is gone by the
    // time the row is run.
    const auto command = [](long number) { return [number] { return KesSystemEventPtr(KesSystemEvent::eventWithCommand(number)); }; };
    // Some events must leave the editor open although it is active: a triple click, the typing
    // itself, pointer moves and hovers. Other commands, keys and a single click close it, and with
    // nothing edited even the stop command is declined.
    const Case cases[] = {
        {"nothing is edited", command(KesCommand_StopEditingText), false, false},
        {"a triple click", [&] { return KesSystemEventPtr(clickAt(20, 20, 3)); }, true, false},
        {"command 55", command(KesCommand_StopEditingText), true, true},
        {"command 54", [] { return KesSystemEventPtr(KesSystemEvent::eventWithCommand(KesCommand_EditText, ns::String::string(QStringLiteral("x")))); }, true, false},
        {"a move", [&] { return KesSystemEventPtr(eventAt(KesSystemEventType_PointerMoved, 20, 20)); }, true, false},
        {"a hover command", command(KesCommand_HoverWithCommand), true, false},
        {"another command", command(KesCommand_ToggleBold), true, true},
        {"a key", [&] { return KesSystemEventPtr(eventAt(KesSystemEventType_KeyDown, 20, 20)); }, true, true},
        {"a single click", [&] { return KesSystemEventPtr(clickAt(20, 20, 1)); }, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const KesModelPtr doc = selecting(textDocument(), "Home", {"T"});
        // Both the start model and the edited text entry come from doc, so the entry's navigator
        // belongs to the current model. ChangeString is listed too, since the typing below needs
        // it.
        startOn(doc, c.editing ? editingText(doc, "T") : nullptr,
                {&KesActionClassOf<KesAction_ChangeString>(), &KesActionClassOf<KesAction_StopEditingLayerText>()});
        // Typed text to close as one step.
        if (c.editing) type("Hi");
        usageEvents.names.clear();
        const KesSystemEventPtr event = c.event();
        // The action is asked directly, so a refusal is its own answer and not the result of
        // another action taking the event first.
        const bool takes = KesActionClassOf<KesAction_StopEditingLayerText>().canExecuteEventStream(streamOf(event), currentContext().get(), processor());
        EXPECT_EQ(takes, c.stops);
        if (takes) {
            const KesSystemEventStreamPtr stream = streamOf(event);
            // A null result ends the handling. For a single click a stream comes back instead, so
            // the same event that closed the editor can still select a layer.
            const KesSystemEventStreamPtr next = KesActionClassOf<KesAction_StopEditingLayerText>().executeEventStream(stream, currentContext().get(), processor());
            // Only the request to stop ends the walk; anything else is handled next.
            EXPECT_EQ(next == nullptr, event->type() == KesSystemEventType_Command && event->command() == KesCommand_StopEditingText);
            EXPECT_EQ(undoTitles(), QStringList{"Change Text"});
            EXPECT_EQ(usageEvents.names, QStringList{"stop_editing_layer_text"});
        }
        TearDown();
    }
}

TEST_F(KesTextCommandsTest, ADoubleClickEntersLayersWithSublayersAndScrollLayers)
{
    struct Case {
        const char *name;
        KesPoint2D at;
        bool clickThrough;
        // Null means that no layer may be entered, and the scene's root must then remain the
        // deepest edited layer.
        const char *entered;
        QStringList selectedInside;
    };
    // At (20, 210) the double click enters only G and selects g1 within it. With click-through,
    // (110, 360) goes past Deep and Inner straight to Pane, which is empty and so has nothing to
    // select.
    const Case cases[] = {
        {"a group, then the layer under the pointer inside it is selected", {20, 210}, false, "G", {"g1"}},
        {"an empty scroll layer", {210, 210}, false, "S", {}},
        {"a rectangle is not entered", {210, 20}, false, nullptr, {}},
        {"click-through enters the deepest layer under the pointer", {110, 360}, true, "Pane", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The scene starts with nothing selected, so a selection found inside the entered layer
        // was made by the double click itself.
        startOn(selecting(textDocument(), "Home", {}), KesModelSettings::modelSettings()->replacingClickThroughSelection(c.clickThrough));
        release(0.1, c.at.x, c.at.y);
        process(streamOf(clickAt(c.at.x, c.at.y, 2)));
        const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(finalModel())->navigatorToDeepestEditedLayer();
        if (c.entered) {
            EXPECT_EQ(edited->layer()->name(), QString::fromUtf8(c.entered));
            EXPECT_TRUE(usageEvents.names.contains(QStringLiteral("start_editing_layer")));
            EXPECT_EQ(kes_navigators::namesOf(edited->layer()->orderedSelectedSublayers()), c.selectedInside);
            // Entering is no step of its own.
            EXPECT_TRUE(undoTitles().isEmpty());
        } else {
            EXPECT_EQ(edited->layer()->kind(), KesLayerKind_Root);
            EXPECT_FALSE(usageEvents.names.contains(QStringLiteral("start_editing_layer")));
        }
        TearDown();
    }
}

TEST_F(KesTextCommandsTest, EscapeFinishesAnExtensionThenLeavesThePathAndClosesAText)
{
    using namespace kes_path_navigators;
    const KesModelPtr plain = nestedModel(pathOf({contour({pt(0, 0), pt(40, 0), pt(40, 40)})}));
    const KesModelPtr edited = modelOf(pathNavigatorTo(plain)->edit());
    const KesPathNavigatorPtr path = pathNavigatorTo(edited);
    // The extension starts from the contour's last point, (40, 40), and gives the first Escape
    // something to finish before the path itself.
    const KesModelPtr extending = modelOf(path->startExtendingFromPoint(path->path()->contours()[0]->points().back()));
    ASSERT_TRUE(pathNavigatorTo(extending)->path()->isBeingExtended());
    startOn(extending, nullptr, {&KesActionClassOf<KesAction_EscapeEditingContent>()});
    // Each call makes a new key event, so the presses do not share one object.
    const auto escape = [&] {
        auto key = eventAt(KesSystemEventType_KeyDown, 0, 0);
        key->setKeyPressed(27);
        return key;
    };
    process(streamOf(escape()));
    // One Escape undoes one level: the first ends the extension and keeps the path in editing, and
    // the second leaves the path. Both send the same usage event, and neither adds an undo step.
    EXPECT_TRUE(pathOfLayer(layerNamed(finalModel(), "Shape"))->isEdited());
    EXPECT_FALSE(pathOfLayer(layerNamed(finalModel(), "Shape"))->isBeingExtended());
    process(streamOf(escape()));
    EXPECT_FALSE(pathOfLayer(layerNamed(finalModel(), "Shape"))->isEdited());
    EXPECT_EQ(usageEvents.names, (QStringList{"stop_editing_bezier", "stop_editing_bezier"}));
    EXPECT_TRUE(undoTitles().isEmpty());
    // Nothing is edited any more: the next Escape is not this command's.
    EXPECT_FALSE(KesActionClassOf<KesAction_EscapeEditingContent>().canExecuteEventStream(streamOf(escape()), currentContext().get(), processor()));

    SetUp();
    const KesModelPtr doc = selecting(textDocument(), "Home", {"T"});
    startOn(doc, editingText(doc, "T"), {&KesActionClassOf<KesAction_ChangeString>(), &KesActionClassOf<KesAction_EscapeEditingContent>()});
    // The typed text is an open change without an undo step, so the title expected below comes
    // from the Escape.
    type("Hi");
    usageEvents.names.clear();
    process(streamOf(escape()));
    EXPECT_EQ(undoTitles(), QStringList{"Change Text"});
    // Escape has a usage event of its own here, different from the "stop_editing_layer_text" sent
    // when a click or command closes the editor.
    EXPECT_EQ(usageEvents.names, QStringList{"stop_editing_text"});
    EXPECT_EQ(editedTextName(finalSettings()), QString());
}

TEST_F(KesTextCommandsTest, BoldAndItalicMakeAMixedSelectionAllOfTheFace)
{
    struct Case {
        long command;
        QString title, usage;
        // A pointer to a member function lets both rows share one check. The long it returns is a
        // three-way state, which can also describe a selection that only partly has the face.
        long (KesLayerNavigator::*face)(const KesNavigatorContext &) const;
    };
    const Case cases[] = {
        {KesCommand_ToggleBold, QStringLiteral("Toggle Bold"), QStringLiteral("toggle_bold"), &KesLayerNavigator::hasSelectionBoldFontInContext},
        {KesCommand_ToggleItalic, QStringLiteral("Toggle Italic"), QStringLiteral("toggle_italic"), &KesLayerNavigator::hasSelectionItalicFontInContext},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.usage.toStdString());
        SetUp();
        // One layer has both faces and the other has neither, so the selection is mixed for bold
        // as well as for italic. Toggling has to turn the face on for both, not off for Styled.
        const KesModelPtr doc = model({scene("Home", {textLayer("Styled", 10, 10, "Inter-BoldItalic"), textLayer("Plain", 10, 100)})});
        startOn(selecting(doc, "Home", {"Styled", "Plain"}));
        process(KesSystemEvent::eventWithCommand(c.command)->stream());
        const KesLayerNavigatorPtr root = rootOf(finalModel(), "Home");
        // The navigator is dereferenced first because the smart pointer has no ->* operator, and
        // the outer parentheses are needed because a call binds tighter than .* does.
        EXPECT_EQ(((*root).*c.face)(*currentContext()), KesTriState_On);
        EXPECT_EQ(undoTitles(), QStringList{c.title});
        EXPECT_EQ(usageEvents.names, QStringList{c.usage});
        TearDown();
    }
    // Their execution restates the trigger.
    const KesContextPtr empty = KesContext::emptyContext();
    EXPECT_KES_ASSERTION(KesActionClassOf<KesAction_ToggleBold>().executeEventStream(KesSystemEvent::eventWithCommand(KesCommand_ToggleBold)->stream(),
                                                                                     empty.get(), processor()),
                         "Requires selected layers.");
    // The data alone is enough to fail here: the message shows that the command is expected
    // without any, and this check comes before the one for selected layers.
    EXPECT_KES_ASSERTION(KesActionClassOf<KesAction_ToggleItalic>().executeEventStream(
                             KesSystemEvent::eventWithCommand(KesCommand_ToggleItalic, ns::String::string(QStringLiteral("x")))->stream(), empty.get(),
                             processor()),
                         "isCommand: KesCommand_ToggleItalic withDataClass: nil");
    // Asked beforehand, the action simply declines when nothing is selected. Only executing it
    // regardless raises an assertion.
    EXPECT_FALSE(KesActionClassOf<KesAction_ToggleItalic>().canExecuteEventStream(KesSystemEvent::eventWithCommand(KesCommand_ToggleItalic)->stream(),
                                                                                  empty.get(), processor()));
}
