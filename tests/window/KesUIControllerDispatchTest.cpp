// The window controller's command road: which bridge each command goes to,
// the editor switches, the playback clock's requests, the delegates' answers
// and Undo and Redo between a text field and the document, against doubles
// of the window's parts and a recording document bridge.

#include "KesUIControllerFixture.h"

#include "platform/ui/KesActionRoad.h"

#include <QtWidgets/QLineEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace kes_ui_test;

namespace {

// A menu entry being validated: it keeps the title and state it is given.
class EntryDouble final : public KesValidatedItem {
public:
    explicit EntryDouble(QString action) : m_action(std::move(action)) {}
    QString actionName() const override { return m_action; }
    QString title() const override { return m_title; }
    void setTitle(const QString &title) override { m_title = title; }
    int state() const override { return m_state; }
    void setState(int state) override { m_state = state; }

private:
    // The title starts as a word no validation would choose, so a test that reads "Undo" or "Redo"
    // knows the controller wrote it.
    QString m_action, m_title = QStringLiteral("untouched");
    // -1 lies outside the 0 and 1 the tests expect, so a state of 0 proves that validation set it
    // rather than left it alone.
    int m_state = -1;
};

// What a sent command carried, written plainly: "67 {recordingMode: 1}", "68 false".
QString describe(const KesTestRecordingBridge::Sent &sent)
{
    // Data that is neither a number nor a dictionary adds nothing, which is why a transition
    // toggle reads as a bare "61" in the expectations.
    QString text = QString::number(sent.command);
    if (const auto number = kes_cast<ns::Number>(sent.data)) text += number->boolValue() ? QStringLiteral(" true") : QStringLiteral(" false");
    if (const auto dictionary = kes_cast<ns::Dictionary>(sent.data)) {
        QStringList pairs;
        // The fixed key order keeps the text stable whatever order the dictionary holds its
        // entries in. A key missing from this list never shows up in the text, so a command that
        // gains a new key needs it added here before the tests can notice it.
        for (const char *key : {"uiMode", "recordingMode", "time", "sceneName"})
            if (const KesObjectPtr value = dictionary->objectForKey(QString::fromUtf8(key)))
                pairs << QStringLiteral("%1: %2").arg(QString::fromUtf8(key), value->description());
        text += QStringLiteral(" {%1}").arg(pairs.join(QStringLiteral(", ")));
    }
    return text;
}

// Keeps the order of sending, so comparing the whole list also catches an extra, missing or
// reordered command.
QStringList sentBy(const KesTestRecordingBridge &bridge)
{
    QStringList list;
    for (const auto &sent : bridge.sent) list << describe(sent);
    return list;
}

class KesUIControllerDispatchTest : public KesUIControllerTest {
protected:
    // Opens the window and lets the first turn pass, so only what the test
    // does is recorded. The document then answers the playback commands as
    // the real ones do, publishing settings with the new time, playing or
    // recording, so the clock sees each request take effect.
    Window &openQuietly(const KesContextPtr &context)
    {
        // The order matters here: the turn has to pass before the list is cleared, or commands
        // sent while opening would count as the test's own. The answering callback goes in last,
        // so it replies only to commands sent after this point.
        Window &w = open(context);
        turn();
        bridge->sent.clear();
        bridge->onSent = [this](const KesTestRecordingBridge::Sent &sent) { applyPlayback(sent); };
        return w;
    }
    void applyPlayback(const KesTestRecordingBridge::Sent &sent)
    {
        // Starting from the bridge's current context lets successive commands add up: after
        // recordingMode 1 and then playing false, the published settings hold both changes.
        const KesContextPtr current = bridge->currentContext();
        KesModelSettingsPtr settings = current->settings();
        // This is null for the play command, whose data is a plain number. The lambda below
        // dereferences it only when called, and only the recording and time branches call it.
        const auto dictionary = kes_cast<ns::Dictionary>(sent.data);
        const auto number = [&](const char *key) { return kes_cast<ns::Number>(dictionary->objectForKey(QString::fromUtf8(key))); };
        if (sent.command == KesCommand_ChangeIsPlaying) settings = settings->replacingIsPlaying(kes_cast<ns::Number>(sent.data)->boolValue());
        else if (sent.command == KesCommand_ChangeRecordingMode)
            settings = settings->replacingRecordingMode(KesRecordingMode(number("recordingMode")->integerValue()));
        else if (sent.command == KesCommand_ChangeTime)
            settings = settings->replacingTime(number("time")->doubleValue(), dictionary->objectForKey(QStringLiteral("sceneName"))->description());
        else
            return;
        // Reached only for the three playback commands. A mode command is recorded but not
        // answered, so the UI mode stays as it was until a test publishes another one.
        publish(current->replacingSettings(settings));
    }
};

TEST_F(KesUIControllerDispatchTest, CommandsGoToTheContainerWhileATransitionIsEditedAndTheToggleToTheDocument)
{
    const KesModelPtr document = magicMove();
    openQuietly(contextOf(document));
    // The shared pointer is converted to the base type so that both sides of the comparison have
    // the same type.
    EXPECT_EQ(controller().currentContextBridge(), std::shared_ptr<KesContextBridge>(bridge));
    controller().sendCommandToCurrentBridge(KesCommand_ChangeIsPlaying, ns::Number::numberWithBool(true));
    EXPECT_EQ(bridge->commands(), std::vector<long>{KesCommand_ChangeIsPlaying});
    EXPECT_EQ(bridge->sent[0].transformer, nullptr);

    // Publishing the transition mode is what moves the current bridge from the document to the
    // container; the same calls are then repeated to show the difference.
    publish(contextOf(document, {.uiMode = KesUIMode_Transition}));
    bridge->sent.clear();
    const std::shared_ptr<KesContextBridge> container = controller().transitionModelContainer();
    EXPECT_EQ(controller().currentContextBridge(), container);
    // The controller's own context follows the bridge: while the transition is edited it is the
    // container's nested context, not the one just published.
    EXPECT_EQ(controller().context(), controller().transitionModelContainer()->transitionContext());
    controller().sendCommandToCurrentBridge(KesCommand_ChangeIsPlaying, ns::Number::numberWithBool(true));
    // Even a mode command stays with the container when sent through the current bridge, in
    // contrast to changeUIMode below, which reaches the document.
    controller().sendCommandToCurrentBridge(KesCommand_ChangeUIMode);
    EXPECT_TRUE(bridge->sent.empty()) << "the document hears nothing of the current bridge's commands";
    controller().changeUIMode(KesUIMode_Transition);
    EXPECT_EQ(sentBy(*bridge), QStringList{"61"});
}

TEST_F(KesUIControllerDispatchTest, TheTextEditorsTextGoesToTheCurrentBridge)
{
    const KesModelPtr document = magicMove();
    openQuietly(contextOf(document));
    KesTextEditorView *editor = controller().textEditor();
    editor->setString(QStringLiteral("Title"));
    // The change notice is given by hand, as the editor would after typing. Exactly one command is
    // expected in total, so setString and the notice together must not send the text twice.
    controller().textEditorController()->textEditorDidChange(editor);
    // An assertion rather than an expectation, because the next line indexes the first sent
    // command and would read past an empty list.
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_EditText});
    EXPECT_EQ(bridge->sent[0].data->description(), QStringLiteral("Title"));

    publish(contextOf(document, {.uiMode = KesUIMode_Transition}));
    bridge->sent.clear();
    controller().textEditorController()->textEditorDidChange(editor);
    EXPECT_TRUE(bridge->sent.empty()) << "the nested context's processor took it";
}

TEST_F(KesUIControllerDispatchTest, ChangeUIMode)
{
    // Asking for the mode already shown sends nothing, except for the transition mode. Entering or
    // leaving the transition editor is a toggle, command 61 without data, so both {Transition, 2}
    // and {Transition, 0} send it. Other changes send 66 with the requested mode.
    const struct {
        KesUIMode current;
        qint64 requested;
        const char *sent;
    } cases[] = {
        {KesUIMode_Animation, 1, ""},
        {KesUIMode_Normal, 1, "66 {uiMode: 1}"},
        {KesUIMode_Animation, 3, "66 {uiMode: 3}"},
        {KesUIMode_Hooks, 0, "66 {uiMode: 0}"},
        {KesUIMode_Normal, 2, "61"},
        {KesUIMode_Transition, 2, "61"},
        {KesUIMode_Transition, 0, "61"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " → " << c.requested);
        openQuietly(contextOf(selecting(twoScenes(), {0}), {.uiMode = c.current}));
        controller().changeUIMode(c.requested);
        EXPECT_EQ(sentBy(*bridge).join(QStringLiteral("; ")), QString::fromUtf8(c.sent));
        // Drops this row's window so that the next row opens one with nothing carried over.
        window.reset();
    }
}

TEST_F(KesUIControllerDispatchTest, EditorToggles)
{
    using Toggle = void (KesUIController::*)(QObject *);
    // The expected text fixes the order: recording first, then stopping playback, then the mode.
    // "close any editor" starts playing and recording in the animation mode, so it gives 67 with
    // 0, 68 false and 66 with 0. A step already in the wanted state is left out: "animations from
    // drivers" is already recording and sends only 66. An empty string means that nothing may be
    // sent.
    const struct {
        const char *row;
        // A pointer to member lets one loop run every switch, since they share the signature of an
        // action taking its sender.
        Toggle toggle;
        KesModelPtr model;
        Mode mode;
        const char *sent;
    } cases[] = {
        {"animations from scenes", &KesUIController::toggleAnimationEditor, selecting(twoScenes(), {0}), {}, "67 {recordingMode: 1}; 66 {uiMode: 1}"},
        {"animations while playing", &KesUIController::toggleAnimationEditor, selecting(twoScenes(), {0}), {.playing = true},
         "67 {recordingMode: 1}; 68 false; 66 {uiMode: 1}"},
        {"animations closed", &KesUIController::toggleAnimationEditor, selecting(twoScenes(), {0}),
         {.uiMode = KesUIMode_Animation, .recording = KesRecordingMode_Recording}, "67 {recordingMode: 0}; 66 {uiMode: 0}"},
        {"animations from drivers", &KesUIController::toggleAnimationEditor, selecting(twoScenes(), {0}),
         {.uiMode = KesUIMode_Hooks, .recording = KesRecordingMode_Recording}, "66 {uiMode: 1}"},
        {"animations in a transition", &KesUIController::toggleAnimationEditor, magicMove(), {.uiMode = KesUIMode_Transition}, ""},
        {"drivers from scenes", &KesUIController::toggleHooksEditor, selecting(twoScenes(), {0}), {}, "67 {recordingMode: 1}; 66 {uiMode: 3}"},
        {"drivers closed", &KesUIController::toggleHooksEditor, selecting(twoScenes(), {0}),
         {.uiMode = KesUIMode_Hooks, .recording = KesRecordingMode_Recording}, "67 {recordingMode: 0}; 66 {uiMode: 0}"},
        {"drivers in a transition", &KesUIController::toggleHooksEditor, magicMove(), {.uiMode = KesUIMode_Transition}, ""},
        {"transition with nothing to open", &KesUIController::toggleTransitionEditor, twoScenes(), {}, ""},
        {"transition with a snapshot transition", &KesUIController::toggleTransitionEditor, snapshotSelected(), {}, ""},
        {"transition of a magic move", &KesUIController::toggleTransitionEditor, magicMove(), {.recording = KesRecordingMode_Recording},
         "67 {recordingMode: 0}; 61"},
        {"transition of one scene", &KesUIController::toggleTransitionEditor, selecting(twoScenes(), {0}), {}, "61"},
        {"close any editor", &KesUIController::closeAnyEditor, selecting(twoScenes(), {0}),
         {.uiMode = KesUIMode_Animation, .playing = true, .recording = KesRecordingMode_Recording},
         "67 {recordingMode: 0}; 68 false; 66 {uiMode: 0}"},
        {"close in scenes", &KesUIController::closeAnyEditor, selecting(twoScenes(), {0}), {}, ""},
        {"close a transition editor showing no transition", &KesUIController::closeAnyEditor, selecting(twoScenes(), {0}),
         {.uiMode = KesUIMode_Transition}, "61"},
        {"animations or a magic move", &KesUIController::toggleAnimationsOrTransition, magicMove(), {}, "61"},
        {"animations or the scene", &KesUIController::toggleAnimationsOrTransition, selecting(twoScenes(), {0}), {},
         "67 {recordingMode: 1}; 66 {uiMode: 1}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        Window &w = openQuietly(contextOf(c.model, c.mode));
        // Forgets any focus change made while opening, so that the check below sees only what the
        // switch did.
        w.window->madeFirstResponder.clear();
        (controller().*c.toggle)(nullptr);
        EXPECT_EQ(sentBy(*bridge).join(QStringLiteral("; ")), QString::fromUtf8(c.sent));
        // Whatever a field still edits is committed before the mode changes.
        if (*c.sent) {
            // Exactly one focus change to the canvas is expected, even in a row that sends three
            // commands. Rows that send nothing are not checked for it.
            EXPECT_EQ(w.window->madeFirstResponder, std::vector<QWidget *>{&w.canvas->canvasWidget});
        }
        window.reset();
    }
}

TEST_F(KesUIControllerDispatchTest, AskingTheTimelinesToCollapseClosesTheEditor)
{
    Window &w = openQuietly(contextOf(selecting(twoScenes(), {0}), {.uiMode = KesUIMode_Animation}));
    w.split->delegate.lock()->splitViewWantsCollapse(*w.split);
    // Recording is off in this context, so no 67 comes before the mode command, unlike the
    // "animations closed" row above.
    EXPECT_EQ(sentBy(*bridge), QStringList{"66 {uiMode: 0}"});
}

TEST_F(KesUIControllerDispatchTest, EditorEntriesShowTheMode)
{
    // The editor entry is checked for both the animation and the transition mode, because one
    // entry switches whichever of the two applies. The drivers entry is disabled only during a
    // transition.
    const struct {
        KesUIMode mode;
        bool hooksEnabled;
        int hooksState, editorState;
    } cases[] = {
        {KesUIMode_Normal, true, 0, 0},
        {KesUIMode_Animation, true, 0, 1},
        {KesUIMode_Transition, false, 0, 1},
        {KesUIMode_Hooks, true, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        openQuietly(contextOf(magicMove(), {.uiMode = c.mode}));
        EntryDouble hooks(QStringLiteral("toggleHooksEditor:"));
        EntryDouble editor(QStringLiteral("toggleAnimationsOrTransition:"));
        // Comparing with a filled optional demands more than the right value: an empty answer,
        // meaning the controller gave no verdict, would fail too.
        EXPECT_EQ(controller().validate(hooks), std::optional<bool>(c.hooksEnabled));
        EXPECT_EQ(hooks.state(), c.hooksState);
        EXPECT_EQ(controller().validate(editor), std::optional<bool>(true));
        EXPECT_EQ(editor.state(), c.editorState);
        window.reset();
    }
}

TEST_F(KesUIControllerDispatchTest, TheActionTableAnswersTheEditorSwitchesAndUndo)
{
    openQuietly(contextOf(selecting(twoScenes(), {0})));
    for (const char *action : {"toggleTransitionEditor:", "toggleAnimationEditor:", "toggleHooksEditor:", "toggleAnimationsOrTransition:",
                               "closeAnyEditor:", "toggleLayersAndHistory:", "tirraUndo:", "tirraRedo:", "undo:", "redo:"})
        EXPECT_TRUE(controller().respondsTo(QString::fromUtf8(action))) << action;
    // Running the action by name must send the same two commands as the direct call in the
    // "animations from scenes" row.
    EXPECT_TRUE(controller().perform(QStringLiteral("toggleAnimationEditor:"), nullptr));
    EXPECT_EQ(sentBy(*bridge), (QStringList{"67 {recordingMode: 1}", "66 {uiMode: 1}"}));
}

// ---- playback

TEST_F(KesUIControllerDispatchTest, PlaybackReadsTheSettingsAndAsksThroughCommands)
{
    const KesModelPtr model = selecting(twoScenes(), {0});
    // The time is stored together with the scene name Home, and that name comes back in the time
    // command expected further down.
    const KesModelSettingsPtr settings = KesModelSettings::modelSettings()->replacingTime(1.5, QStringLiteral("Home"))->replacingIsPlaying(true);
    Window &w = openQuietly(KesContext::emptyContext()->replacingModel(model, settings, KesEmptyInterfaceArray()));
    KesPlayback &clock = *controller().playback();
    // 1.5, 2.25 and 2.5 are exact in binary floating point, so plain equality is enough in this
    // test.
    EXPECT_EQ(controller().time(), 1.5);
    EXPECT_EQ(clock.time(), 1.5);
    EXPECT_TRUE(controller().isPlaying());
    EXPECT_FALSE(controller().isRecording());

    // These three requests repeat what the settings already hold: time 1.5, playing, not
    // recording. Each must be dropped before it becomes a command.
    controller().playbackWantsToChangeTime(&clock, 1.5);
    controller().playbackWantsToChangeIsPlaying(&clock, true);
    controller().playbackWantsToChangeIsRecording(&clock, false);
    EXPECT_TRUE(bridge->sent.empty()) << "nothing changes, nothing is sent";

    controller().playbackWantsToChangeTime(&clock, 2.25);
    // The setters take the same road as the clock's requests: they send commands, and the
    // fixture's answer then publishes the new settings.
    controller().setIsPlaying(false);
    controller().setIsRecording(true);
    EXPECT_EQ(sentBy(*bridge), (QStringList{"65 {time: 2.25, sceneName: Home}", "68 false", "67 {recordingMode: 1}"}));

    controller().setShouldLoopPlayback(true);
    EXPECT_TRUE(controller().shouldLoopPlayback(&clock));
    w.transport->slider = 25;
    // The slider's position is scaled to a time: here 25 reads as 2.5.
    EXPECT_EQ(controller().sliderTime(), 2.5);
}

TEST_F(KesUIControllerDispatchTest, WithoutAnEditedSceneTimeIsZeroAndNotSent)
{
    // With two scenes selected there is no single edited scene. The time command carries a scene
    // name, so the request for time 3 has none to use and is dropped.
    openQuietly(contextOf(selecting(twoScenes(), {0, 1})));
    EXPECT_EQ(controller().time(), 0);
    EXPECT_TRUE(KesTimeIntervalIsNull(controller().animationTimeIntervalForPlayback(controller().playback().get())));
    controller().playbackWantsToChangeTime(controller().playback().get(), 3);
    EXPECT_TRUE(bridge->sent.empty());
}

// ---- delegates

TEST_F(KesUIControllerDispatchTest, TheContainersVersionsGoToTheDocumentAndBrowserKeysToTheCanvas)
{
    Window &w = openQuietly(contextOf(selecting(twoScenes(), {0})));
    EXPECT_TRUE(controller().transitionModelContainer(*controller().transitionModelContainer(), QStringLiteral("Move Layer")));
    w.document->acceptsVersions = false;
    // The document's refusal is passed back to the container as the return value. The log still
    // lists "Resize", which shows that the document was asked.
    EXPECT_FALSE(controller().transitionModelContainer(*controller().transitionModelContainer(), QStringLiteral("Resize")));
    EXPECT_EQ(w.document->log, (QStringList{"version:Move Layer", "version:Resize"}));

    auto canvasBridge = std::make_shared<KesTestRecordingBridge>(contextOf(selecting(twoScenes(), {0})));
    // The canvas gets a recording bridge of its own, so the command caused by the key can be
    // counted apart from those sent to the document.
    w.canvas->view->setContextBridge(canvasBridge);
    KesPlatformEvent key;
    key.type = KesPlatformEventType_KeyDown;
    key.keyCode = 51; // Delete
    // 127 is the ASCII delete character, while 8 below is backspace.
    key.characters = key.charactersIgnoringModifiers = QString(QChar(127));
    key.characterIgnoringAllModifiers = 8;
    w.browser->delegate.lock()->browserControllerWantsToForwardKeyDownEvent(*w.browser, key);
    EXPECT_EQ(canvasBridge->sent.size(), 1u) << "the active canvas turned the key into a stream";
}

TEST_F(KesUIControllerDispatchTest, ToggleLayersAndHistorySwitchesToTheOtherTab)
{
    Window &w = openQuietly(contextOf(twoScenes()));
    QStringList shown;
    // These handlers only note that they were called and do not switch the tab, so the test sets
    // the selected tab itself before toggling again.
    controller().addAction(QStringLiteral("showHistoryBrowser:"), [&](QObject *) { shown << QStringLiteral("history"); });
    controller().addAction(QStringLiteral("showLayersBrowser:"), [&](QObject *) { shown << QStringLiteral("layers"); });
    controller().toggleLayersAndHistory(nullptr);
    w.browserTab->selected = QStringLiteral("History");
    controller().toggleLayersAndHistory(nullptr);
    EXPECT_EQ(shown, (QStringList{"history", "layers"}));
}

// ---- undo and redo

TEST_F(KesUIControllerDispatchTest, UndoChoosesBetweenTheFocusedFieldAndTheDocument)
{
    Window &w = openQuietly(contextOf(twoScenes()));
    QLineEdit field;
    field.show();
    field.setFocus();
    // Real key clicks are needed, because QLineEdit clears its undo history when its text is set
    // from code.
    QTest::keyClicks(&field, QStringLiteral("abc"));
    ASSERT_TRUE(field.isUndoAvailable());

    // Nothing to undo anywhere.
    EntryDouble undo(QStringLiteral("tirraUndo:")), redo(QStringLiteral("tirraRedo:"));
    // The field has typing to undo, yet the answer is no: the window does not name it as its
    // responder yet, so it is not considered.
    EXPECT_EQ(controller().validate(undo), std::optional<bool>(false));
    EXPECT_EQ(undo.title(), QStringLiteral("Undo"));
    EXPECT_EQ(controller().validate(redo), std::optional<bool>(false));
    EXPECT_EQ(redo.title(), QStringLiteral("Redo"));

    // The document's own history while the canvas has the keyboard.
    w.document->undoable = true;
    EXPECT_EQ(controller().validate(undo), std::optional<bool>(true));
    EXPECT_EQ(undo.title(), QStringLiteral("Undo Move"));
    controller().tirraUndo(nullptr);
    EXPECT_EQ(w.document->log, QStringList{"undo"});

    // A field that can undo wins the Undo entry and undoes its own typing.
    w.window->responder = &field;
    EXPECT_TRUE(KesUIController::isUndoHandlingResponder(&field));
    EXPECT_FALSE(KesUIController::isUndoHandlingResponder(&w.canvas->canvasWidget));
    // The document can still undo as well, so the title "Undo Typing" shows that the field takes
    // precedence rather than merely filling in.
    EXPECT_EQ(controller().validate(undo), std::optional<bool>(true));
    EXPECT_EQ(undo.title(), QStringLiteral("Undo Typing"));
    controller().tirraUndo(nullptr);
    EXPECT_EQ(field.text(), QString());
    // The log still holds the single entry from before, so the field's undo did not also reach the
    // document.
    EXPECT_EQ(w.document->log, QStringList{"undo"});

    // For redo the document wins whenever it can redo.
    ASSERT_TRUE(field.isRedoAvailable());
    // The undo above gave the field something to redo. The document cannot redo yet, so the entry
    // falls to the field.
    EXPECT_EQ(controller().validate(redo), std::optional<bool>(true));
    EXPECT_EQ(redo.title(), QStringLiteral("Redo Typing"));
    w.document->redoable = true;
    EXPECT_EQ(controller().validate(redo), std::optional<bool>(true));
    EXPECT_EQ(redo.title(), QStringLiteral("Redo Resize"));
    controller().tirraRedo(nullptr);
    EXPECT_EQ(w.document->log, (QStringList{"undo", "redo"}));
    // Had the field been redone, "abc" would be back; the empty text shows that only the document
    // acted.
    EXPECT_EQ(field.text(), QString());

    // undo: and redo: never ask the field.
    controller().undo(nullptr);
    // The log ended with "redo" before this call, so an "undo" in last place must be new, even
    // though the field is still the responder.
    EXPECT_EQ(w.document->log.last(), QStringLiteral("undo"));
    EXPECT_EQ(field.text(), QString());
}

} // namespace
