/*
 * Drives the text editor through the shared fixture and checks what crosses between it and the
 * model in each direction. Tests call edit() to push a context into the controller, then act on
 * the editor with simulated keys or a request. They read the outcome from the editor's string and
 * selection and from the events recorded by the bridge. edit() has to come first, since the later
 * steps work on the editor's text.
 */
#include "KesTextEditorTestSupport.h"

#include "editor/KesInterface_Requests.h"
#include "platform/core/NSScalars.h"

#include <QtTest/QTest>

namespace {

using KesTextEditorControllerTest = KesTextEditorTest;

// A null or non-string object yields the placeholder text, so a wrong payload fails the comparison
// readably instead of crashing.
QString stringOf(const KesObjectPtr &data)
{
    const auto string = std::dynamic_pointer_cast<const ns::String>(data);
    return string ? string->text() : QStringLiteral("(not a string)");
}

} // namespace

TEST_F(KesTextEditorControllerTest, EachKeystrokeSendsTheWholeStringOnceAsCommand54)
{
    edit();
    QTest::keyClicks(editor, QStringLiteral("ab"));
    EXPECT_EQ(editor->string(), QStringLiteral("Hello worldab"));
    const std::vector<KesSystemEventPtr> sent = commands(KesCommand_EditText);
    // Stops the test here on a mismatch, because the lines below index sent[0] and sent[1].
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(bridge->events.size(), 2u) << "nothing else reached the bridge";
    EXPECT_EQ(stringOf(sent[0]->commandData()), QStringLiteral("Hello worlda"));
    EXPECT_EQ(stringOf(sent[1]->commandData()), QStringLiteral("Hello worldab"));

    // The model's answer equals the editor's string: the view is left alone.
    editor->setSelectedRange({2, 3});
    edit({.string = QStringLiteral("Hello worldab")});
    EXPECT_EQ(editor->selectedRange(), (KesPlatformTextView::Range{2, 3}));
    EXPECT_EQ(commands(KesCommand_EditText).size(), 2u);
}

TEST_F(KesTextEditorControllerTest, TheModelsTextComesBackWithoutStartingAStream)
{
    edit();
    // The string changes from the model (an undo, a refused edit) inside the
    // bridge's change notification: sending it back would nest processing.
    edit({.string = QStringLiteral("Goodbye")});
    EXPECT_EQ(editor->string(), QStringLiteral("Goodbye"));
    EXPECT_EQ(bridge->nested, 0);
    EXPECT_TRUE(bridge->events.empty());
    // Typing afterwards still reports.
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(commands(KesCommand_EditText).size(), 1u);
}

TEST_F(KesTextEditorControllerTest, TheSelectAllRequestSelectsTheWholeTextAndTheUpdateKeepsIt)
{
    edit();
    KesRunLoop::main().runUntilIdle();
    edit({}, {KesInterface_SelectAllInTextEditor::interface()});
    // "Hello world" has 11 characters, so 0 and 11 cover all of it.
    EXPECT_EQ(editor->selectedRange(), (KesPlatformTextView::Range{0, 11}));
    // Draining the loop again lets deferred work run, which could otherwise reset the selection
    // after the first check.
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(editor->selectedRange(), (KesPlatformTextView::Range{0, 11}));
}

TEST_F(KesTextEditorControllerTest, TheEditorIsAnOverlayThatClaimsNothingEvenOnceGone)
{
    const KesPlatformEvent click = kesPlatformEvent(KesPlatformEventType_LeftMouseDown, {150, 100}, 1);
    edit();
    EXPECT_FALSE(canvas->doesAnyOverlayHandleEvent(click));
    // Destroys the editor's container while the controller is still alive, so the calls below must
    // cope without an editor.
    delete container;
    EXPECT_EQ(controller->textEditor(), nullptr);
    EXPECT_FALSE(canvas->doesAnyOverlayHandleEvent(click));
    // Contexts and camera moves after that reach no editor.
    edit();
    canvas->camera()->zoomTo(2, {0, 0}, false);
    // Leaves no stale pointer to the deleted container for code that runs after the test body.
    container = nullptr;
}
