// The universal editor and the value-editor popover: the editor of each
// value type, when the hosted editor stays and when it is replaced, the
// kind reaching a number editor only, the popover's own set-up, the first
// key typed, and the reports passed on with tracking and the stop selection.
#include "KesEditorsTestSupport.h"

#include "editors/KesColorEditorController.h"
#include "editors/KesNumberEditorController.h"
#include "editors/KesStringEditorController.h"
#include "editors/KesUniversalValueProviderEditor.h"

#include "controls/text/KesInspectorTextView.h"
#include "controls/text/KesTextField.h"
#include "editor/KesContext.h"
#include "foundation/WDMNotificationCenter.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include "KesTestSupport.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

KesValueProviderPtr kesNumber(double v) { return KesNumber::numberWithValue(v); }
KesValueProviderPtr kesString(const QString &s) { return KesString::stringWithValue(s); }

} // namespace

namespace {

struct KesUniversalEditorFixture : testing::Test {
    KesStandInLayouts layouts;
    KesContextPtr context = KesContext::emptyContext();
};

// Null both when nothing is hosted and when the hosted editor is a real one, so callers can use it
// to tell the two kinds apart.
std::shared_ptr<KesStandInEditor> standIn(const KesUniversalValueProviderEditor &universal)
{
    return std::dynamic_pointer_cast<KesStandInEditor>(universal.editor());
}

} // namespace

TEST_F(KesUniversalEditorFixture, EachValueTypeHostsTheEditorOfTheTable)
{
    struct Case {
        long type;
        bool allowOverrides;
        const char *expectedClass;
    };
    // The override flag makes a difference for type 1, which is why that type is listed twice with
    // different classes.
    const std::vector<Case> cases = {
        {1, true, "KesNumberEditorController"},   {1, false, "KesNumberEditorWithoutOverridesController"},
        {2, true, "KesStringEditorController"},   {3, true, "KesColorEditorController"},
        {4, true, "KesGradientEditorController"}, {5, false, "KesShadowEditorController"},
        {6, true, "KesImageEditorController"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expectedClass);
        const auto universal = KesUniversalValueProviderEditor::make();
        universal->setValueProvider(KesRetypedValue::ofType(c.type), c.allowOverrides, context);
        ASSERT_TRUE(universal->editor());
        EXPECT_EQ(universal->valueType(), c.type);
        QString className;
        if (auto editor = standIn(*universal)) className = editor->className;
        else if (dynamic_cast<KesNumberEditorWithoutOverridesController *>(universal->editor().get()))
            className = QStringLiteral("KesNumberEditorWithoutOverridesController");
        else if (dynamic_cast<KesNumberEditorController *>(universal->editor().get())) className = QStringLiteral("KesNumberEditorController");
        else if (dynamic_cast<KesStringEditorController *>(universal->editor().get())) className = QStringLiteral("KesStringEditorController");
        else if (dynamic_cast<KesColorEditorController *>(universal->editor().get())) className = QStringLiteral("KesColorEditorController");
        EXPECT_EQ(className, QString::fromUtf8(c.expectedClass));
        // The editor's view is the universal view's only subview, at the origin.
        const auto children = universal->view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // Asserted and not just expected, since front() on an empty list is undefined.
        ASSERT_EQ(children.size(), 1);
        EXPECT_EQ(children.front(), universal->editor()->view());
        EXPECT_EQ(children.front()->pos(), QPoint(0, 0));
    }
    const auto universal = KesUniversalValueProviderEditor::make();
    // Type 7 lies just past the last one in the table, and the message has to name the number it
    // was given.
    EXPECT_KES_ASSERTION(universal->setValueProvider(KesRetypedValue::ofType(7), true, context), "Invalid value provider type: 7");
}

TEST_F(KesUniversalEditorFixture, TheHostedEditorChangesOnlyWithTheType)
{
    const auto universal = KesUniversalValueProviderEditor::make();
    // Without overrides, a string, then with overrides: the string replaced the first editor.
    universal->setValueProvider(kesNumber(1), false, context);
    universal->setValueProvider(kesString(QStringLiteral("a")), false, context);
    // The flag is read when an editor is created. The string in between discarded the first number
    // editor, so this number gets a new one, made with overrides.
    universal->setValueProvider(kesNumber(2), true, context);
    EXPECT_TRUE(dynamic_cast<KesNumberEditorController *>(universal->editor().get()));
    EXPECT_FALSE(dynamic_cast<KesNumberEditorWithoutOverridesController *>(universal->editor().get()));

    // With overrides right after without: the editor without overrides stays.
    const auto other = KesUniversalValueProviderEditor::make();
    other->setValueProvider(kesNumber(1), false, context);
    const KesValueProviderEditorPtr first = other->editor();
    // The type is 1 both times, so nothing is rebuilt and the new flag has no effect on the class;
    // the value itself still arrives, as the 3 in the field shows.
    other->setValueProvider(kesNumber(3), true, context);
    EXPECT_EQ(other->editor(), first);
    EXPECT_TRUE(dynamic_cast<KesNumberEditorWithoutOverridesController *>(other->editor().get()));
    EXPECT_DOUBLE_EQ(static_cast<KesNumberEditorController *>(other->editor().get())->textField()->doubleValue(), 3);
}

TEST_F(KesUniversalEditorFixture, TwoValuesOfOneTypeKeepTheEditorAndThePopoverFollowsTheDesiredSizeOnly)
{
    const auto popover = KesValueEditorPopover::valueEditorPopover();
    const auto universal = popover->universalEditor();
    popover->setValueProvider(KesRetypedValue::ofType(KesTypeGradient), true, KesAttributeKind_Other, context);
    const auto editor = standIn(*universal);
    ASSERT_TRUE(editor);
    QWidget *view = editor->view();
    EXPECT_EQ(popover->contentSize(), (cg::Size{120, 40}));
    EXPECT_EQ(universal->view()->size(), QSize(120, 40));

    // The same size again: no size is published, and a size set meanwhile stays.
    popover->setContentSize({10, 10});
    popover->setValueProvider(KesRetypedValue::ofType(KesTypeGradient), true, KesAttributeKind_Other, context);
    EXPECT_EQ(universal->editor(), editor);
    EXPECT_EQ(editor->view(), view);
    // The editor was kept but not skipped: it was handed both values.
    EXPECT_EQ(editor->valuesGiven, 2);
    EXPECT_EQ(popover->contentSize(), (cg::Size{10, 10}));

    // A new desired size reaches the popover and both views.
    editor->nextSize = {150, 60};
    popover->setValueProvider(KesRetypedValue::ofType(KesTypeGradient), true, KesAttributeKind_Other, context);
    EXPECT_EQ(popover->contentSize(), (cg::Size{150, 60}));
    EXPECT_EQ(view->size(), QSize(150, 60));
    EXPECT_EQ(universal->view()->geometry(), QRect(0, 0, 150, 60));
}

TEST_F(KesUniversalEditorFixture, TheKindReachesANumberFieldAfterTheValueAndNothingElse)
{
    const auto universal = KesUniversalValueProviderEditor::make();
    universal->setValueProvider(kesNumber(0.5), true, KesAttributeKind_NormalizedPosition, context);
    KesTextField *field = static_cast<KesNumberEditorController *>(universal->editor().get())->textField();
    // The step shows that the kind arrived, and the 0.5 below that passing it on did not disturb
    // the value set before it.
    EXPECT_DOUBLE_EQ(field->increment(), KesAttributeDefaultStep(KesAttributeKind_NormalizedPosition));
    EXPECT_DOUBLE_EQ(field->doubleValue(), 0.5);

    for (const long type : {long(KesTypeString), long(KesTypeColor), long(KesTypeShadow)}) {
        SCOPED_TRACE(type);
        const auto other = KesUniversalValueProviderEditor::make();
        other->setValueProvider(KesRetypedValue::ofType(type), true, KesAttributeKind_NormalizedPosition, context);
        EXPECT_EQ(other->valueType(), type);
        if (auto editor = standIn(*other)) {
            // A count of 1 means that the kind did not cause the value to be given a second time.
            // A real editor makes standIn() null and is held to its value type alone.
            EXPECT_EQ(editor->valuesGiven, 1);
        }
    }
}

TEST_F(KesUniversalEditorFixture, WithoutAHostedEditorTheQueriesAnswerNothing)
{
    const auto universal = KesUniversalValueProviderEditor::make();
    // 0 is none of the types in the table, so it can stand for having no editor.
    EXPECT_EQ(universal->valueType(), 0);
    EXPECT_EQ(universal->context(), nullptr);
    EXPECT_EQ(universal->valueProvider(), nullptr);
    EXPECT_FALSE(universal->isTracking());
    EXPECT_EQ(universal->firstResponderView(), nullptr);
}

TEST_F(KesUniversalEditorFixture, ThePopoverIsSemitransientDarkAndItsEditorsDelegate)
{
    // Not const, because the test gives up its reference further down to destroy the popover.
    auto popover = KesValueEditorPopover::valueEditorPopover();
    EXPECT_EQ(popover->behavior(), KesPopoverBehavior_Semitransient);
    EXPECT_EQ(popover->appearance(), KesPopoverAppearance::VibrantDark);
    EXPECT_EQ(popover->universalEditor()->delegate().get(), static_cast<KesValueProviderEditorDelegate *>(popover.get()));
    // The popover holds the universal editor, so this link back must not own the popover;
    // otherwise the reset() below could not destroy it.
    EXPECT_EQ(popover->universalEditor()->popover(), popover);

    // Registered for its own did-show notice: the popover window takes the keyboard.
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    popover->setValueProvider(kesNumber(4), true, KesAttributeKind_Other, context);
    popover->showRelativeToRect({10, 10, 20, 20}, &owner, KesRectEdge_MinY);
    // Lets the events that showing the popover has queued run before the focus is checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(popover->isShown());
    EXPECT_EQ(popover->popoverWindow()->focusWidget(), popover->popoverWindow());

    // Gone: its notice reaches no one (posting must not call a destroyed popover).
    KesPlatformPopover *raw = popover.get();
    popover.reset();
    KesNotificationCenter::defaultCenter().postNotificationName(KesPopoverDidShowNotification, raw);
}

TEST_F(KesUniversalEditorFixture, ReportsReachTheOwnerWithTheEditorsTrackingAndTheStopSelection)
{
    const auto popover = KesValueEditorPopover::valueEditorPopover();
    const auto owner = std::make_shared<KesRecordingPopoverOwner>();
    popover->setValueProvider(KesRetypedValue::ofType(KesTypeGradient), true, KesAttributeKind_Other, context);
    const auto editor = standIn(*popover->universalEditor());
    ASSERT_TRUE(editor);

    // Before the owner is the delegate, reports go nowhere.
    editor->report(kesNumber(0));
    popover->setDelegate(owner);
    // The flag is changed between the reports, so the owner must be told the state at the time of
    // each one: true with the 1, false with the 2.
    editor->tracking = true;
    editor->report(kesNumber(1));
    editor->tracking = false;
    editor->report(kesNumber(2));
    editor->selectStop(3);
    ASSERT_EQ(owner->reports.size(), 2u);
    EXPECT_TRUE(owner->reports[0].tracking);
    EXPECT_FALSE(owner->reports[1].tracking);
    // A gradient editor is reporting numbers here: the popover passes on what it gets without
    // looking at its type. The unchecked cast relies on kesNumber() having made the value.
    EXPECT_DOUBLE_EQ(std::static_pointer_cast<const KesNumber>(owner->reports[1].provider)->doubleValue(), 2);
    EXPECT_EQ(owner->stops, (std::vector<std::size_t>{3}));
}

TEST_F(KesUniversalEditorFixture, TheFirstKeyTypedGoesToTheEditorsFirstResponder)
{
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    // The caller gets the reference, and each block below keeps it in a local, so one popover is
    // gone before the next opens over the same owner.
    const auto show = [&](const KesValueProviderPtr &value) {
        auto popover = KesValueEditorPopover::valueEditorPopover();
        popover->setValueProvider(value, true, KesAttributeKind_Other, context);
        popover->showRelativeToRect({10, 10, 20, 20}, &owner, KesRectEdge_MinY);
        // The popover holds the keyboard, as right after it opened.
        popover->popoverWindow()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        return popover;
    };

    // A number: the key shows in the field.
    {
        const auto popover = show(kesNumber(12));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        // One call does two things: it moves the keyboard from the popover window to the field and
        // hands over the key, so the digit that started the editing is not lost. It replaces the
        // 12 instead of being added to it.
        popover->keyDown(&key);
        // The cast is unchecked and holds because the value is a number, whose editor answers with
        // its text field.
        auto *field = static_cast<KesTextField *>(popover->universalEditor()->firstResponderView());
        // Asserted first, because the field editor is used right after it.
        ASSERT_TRUE(field->isEditing());
        EXPECT_EQ(field->fieldEditor()->string(), QStringLiteral("7"));
        // Once the field has the keyboard, further keys are not routed again.
        popover->keyDown(&key);
        EXPECT_EQ(field->fieldEditor()->string(), QStringLiteral("7"));
    }
    // A string: the text view only takes the focus.
    {
        const auto popover = show(kesString(QStringLiteral("abc")));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        popover->keyDown(&key);
        auto *text = static_cast<KesInspectorTextView *>(popover->universalEditor()->firstResponderView());
        EXPECT_EQ(text->window()->focusWidget(), text);
        // The x is not inserted and the text is not replaced, unlike in the number field.
        EXPECT_EQ(text->string(), QStringLiteral("abc"));
    }
    // A colour: nothing happens.
    {
        const auto popover = show(KesRetypedValue::ofType(KesTypeColor));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        popover->keyDown(&key);
        // The focus stays on the popover window, where show() put it, so the key was neither
        // routed nor did it move the keyboard.
        EXPECT_EQ(popover->popoverWindow()->focusWidget(), popover->popoverWindow());
    }
}
