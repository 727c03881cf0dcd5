// The undo of Qt's text fields and views: which widgets have one, typing
// undone and redone under the name "Typing", read-only and destroyed fields.
#include "platform/ui/KesFieldUndo.h"

#include "platform/ui/KesPlatformTextView.h"

#include "KesUiTestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <functional>
#include <memory>

namespace {
// Runs the undo handle from KesFieldUndoForWidget against real Qt widgets that are typed into with
// simulated key strokes. A table gives each kind of field as a factory and a reader of its text,
// so one test body serves several widget classes. The handle is taken once and asked again after
// each change, so its answers have to follow the live field. The tests start with
// kesTestApplication() because Qt needs an application before a widget is built.
struct KesFieldKind {
    const char *name;
    std::function<QWidget *()> make;
    std::function<QString(QWidget *)> text;
};

// The factories make a widget only when a test calls them, after the application exists. The
// readers cast without a check, so a text function may be given only a widget from the make of its
// own row.
const std::vector<KesFieldKind> &kesFieldKinds()
{
    static const std::vector<KesFieldKind> kinds{
        {"line edit", [] { return new QLineEdit; }, [](QWidget *w) { return static_cast<QLineEdit *>(w)->text(); }},
        {"text edit", [] { return new QTextEdit; }, [](QWidget *w) { return static_cast<QTextEdit *>(w)->toPlainText(); }},
        {"plain text edit", [] { return new QPlainTextEdit; }, [](QWidget *w) { return static_cast<QPlainTextEdit *>(w)->toPlainText(); }},
        {"platform text view", [] { return new KesPlatformTextView; }, [](QWidget *w) { return static_cast<KesPlatformTextView *>(w)->string(); }},
    };
    return kinds;
}
} // namespace

TEST(KesFieldUndo, TypingIsUndoneAndRedoneUnderOneNameInEveryKindOfField)
{
    kesTestApplication();
    for (const KesFieldKind &kind : kesFieldKinds()) {
        // A widget without a parent belongs to the test; the pointer deletes it at the end of the
        // round, also when an ASSERT leaves early.
        std::unique_ptr<QWidget> field(kind.make());
        field->show();
        std::optional<KesFieldUndo> undo = KesFieldUndoForWidget(field.get());
        ASSERT_TRUE(undo.has_value()) << kind.name;
        EXPECT_FALSE(undo->canUndo()) << kind.name;
        EXPECT_EQ(undo->undoActionName(), QString()) << kind.name;

        QTest::keyClicks(field.get(), QStringLiteral("hello"));
        ASSERT_EQ(kind.text(field.get()), QStringLiteral("hello")) << kind.name;
        EXPECT_TRUE(undo->canUndo()) << kind.name;
        EXPECT_FALSE(undo->canRedo()) << kind.name;
        EXPECT_EQ(undo->undoActionName(), QStringLiteral("Typing")) << kind.name;

        // One undo takes back all five letters: the key strokes of "hello" have merged into one
        // step.
        undo->undo();
        EXPECT_EQ(kind.text(field.get()), QString()) << kind.name;
        EXPECT_TRUE(undo->canRedo()) << kind.name;
        EXPECT_EQ(undo->redoActionName(), QStringLiteral("Typing")) << kind.name;
        undo->redo();
        EXPECT_EQ(kind.text(field.get()), QStringLiteral("hello")) << kind.name;
    }
}

TEST(KesFieldUndo, WhatTheProgramSetsInThePlatformTextViewIsNotTyping)
{
    kesTestApplication();
    KesPlatformTextView view;
    view.show();
    QTextCharFormat characters;
    characters.setFontPointSize(24);
    view.setTextAttributes(characters, QTextBlockFormat());
    view.setString(QStringLiteral("Title"));
    std::optional<KesFieldUndo> undo = KesFieldUndoForWidget(&view);
    ASSERT_TRUE(undo.has_value());
    EXPECT_FALSE(undo->canUndo()) << "undoing would strip the attributes the model set";
    QTest::keyClicks(&view, QStringLiteral("!"));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Typing"));
    // Undo stops at the text the program set: the typed mark goes, "Title" stays and no further
    // step is left.
    undo->undo();
    EXPECT_EQ(view.string(), QStringLiteral("Title"));
    EXPECT_FALSE(undo->canUndo());
}

TEST(KesFieldUndo, OtherWidgetsHaveNoneAndReadOnlyOrDestroyedFieldsCannotUndo)
{
    kesTestApplication();
    QLabel label;
    QWidget plain;
    EXPECT_FALSE(KesFieldUndoForWidget(&label).has_value());
    EXPECT_FALSE(KesFieldUndoForWidget(&plain).has_value());
    EXPECT_FALSE(KesFieldUndoForWidget(nullptr).has_value());

    auto field = std::make_unique<QLineEdit>();
    field->show();
    QTest::keyClicks(field.get(), QStringLiteral("abc"));
    std::optional<KesFieldUndo> undo = KesFieldUndoForWidget(field.get());
    ASSERT_TRUE(undo.has_value());
    // Read-only blocks the history without dropping it: "abc" survives the undo() below, and
    // canUndo() is true again once the field is writable.
    field->setReadOnly(true);
    EXPECT_FALSE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    field->setReadOnly(false);
    EXPECT_TRUE(undo->canUndo());
    // The handle outlives its field from here on, so it must notice the deletion instead of
    // keeping a dangling pointer.
    field.reset();
    EXPECT_FALSE(undo->canUndo());
    undo->undo(); // nothing to reach, nothing happens
    EXPECT_EQ(undo->widget(), nullptr);
}
