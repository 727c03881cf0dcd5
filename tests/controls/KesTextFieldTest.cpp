// The numeric field: the settings of every attribute kind, the step with the
// modifier keys, clamping on every road (typing, dragging, arrows), the
// drag's steps and the reports around it, the click on a mixed value, a
// field with another formatter, and the cursor stack after a press.
#include "controls/text/KesTextField.h"
#include "controls/text/KesTextFieldCell.h"
#include "controls/text/KesTextFieldEditor.h"

#include "foundation/NSKeyValueBinding+Kestor.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/NSCursor+KestorAdditions.h"

#include "KesControlsEventScript.h"
#include "KesTestSupport.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>

namespace {

// Bound to a field, it plays the model and also receives the tracking notices. Values and notices
// share one log, so a test can check how they interleave and not just how many there were.
class KesTextFieldRecorder final : public KesKeyValueCoding, public KesBindingDelegate {
public:
    KesObjectPtr valueForKey(const QString &) const override { return ns::Number::numberWithDouble(value); }
    void setValueForKey(const KesObjectPtr &object, const QString &) override
    {
        // The cast is unchecked, so this recorder suits only bindings that push numbers.
        value = std::static_pointer_cast<const ns::Number>(object)->doubleValue();
        log.push_back(QString::number(value));
    }
    void controlDidBeginTracking(KesBindable *) override { log.push_back(QStringLiteral("begin")); }
    void controlDidEndTracking(KesBindable *) override { log.push_back(QStringLiteral("end")); }
    double value = 0;
    std::vector<QString> log;
};

class KesTextFieldTest : public KesControlsEventTest {
protected:
    // The window is the field's parent and deletes it with the fixture, so tests hold plain
    // references. Changing by mouse is switched on because drags and arrow steps depend on it, and
    // the kind is set before the value so that the value meets that kind's formatter.
    KesTextField &make(KesAttributeKind kind, double value)
    {
        auto *field = new KesTextField(&window);
        field->setFrame(cg::Rect(10, 10, 60, 21));
        field->awakeFromNib();
        field->setCanChangeValueWithMouse(true);
        field->updateSettingsForAttributeKind(kind);
        field->setDoubleValue(value);
        field->setAction(QStringLiteral("takeValue:"));
        field->setTarget(target);
        window.resize(200, 60);
        window.show();
        field->show();
        return *field;
    }
    // Return commits the text but leaves the field editing, so a caller can still read the
    // editor's string and has to call endEditing() itself.
    void typeInto(KesTextField &field, const QString &text)
    {
        field.beginEditing();
        QTest::keyClicks(field.fieldEditor(), text);
        QTest::keyClick(field.fieldEditor(), Qt::Key_Return);
    }
    QWidget window;
};

} // namespace

TEST_F(KesTextFieldTest, EveryKindSetsStepRangeSuffixDigitsAndMultiplier)
{
    struct Row {
        KesAttributeKind kind;
        double increment;
        std::optional<double> minimum, maximum;
        const char *suffix;
        unsigned digits;
        double multiplier; // 1: unchanged (the factory's)
    };
    const std::optional<double> none;
    // The percent kinds keep fractions as their values: an increment of 0.01 with a multiplier of
    // 100 is one percent on show. Their ranges are in the same raw units, so a ratio's maximum is
    // 1.0 and not 100.
    const std::vector<Row> rows = {
        {KesAttributeKind_Other, 1, none, none, "", 2, 1},
        {KesAttributeKind_Position, 1, none, none, "", 2, 1},
        {KesAttributeKind_NormalizedPosition, 0.01, none, none, "%", 0, 100},
        {KesAttributeKind_Dimension, 1, 0.1, none, "", 2, 1},
        {KesAttributeKind_NormalizedDimension, 0.01, 0.001, none, "%", 0, 100},
        {KesAttributeKind_Scale, 0.01, 0.0, none, "%", 0, 100},
        {KesAttributeKind_Angle, 1, none, none, "\u00B0", 1, 1},
        {KesAttributeKind_Ratio, 0.01, 0.0, 1.0, "%", 0, 100},
        {KesAttributeKind_Sides, 1, 3.0, none, "", 2, 1},
        {KesAttributeKind_PageCount, 1, 1.0, 30.0, "", 2, 1},
        {KesAttributeKind_PageOffset, 1, 1.0, 30.0, "", 2, 1},
        {KesAttributeKind_Magnitude, 1, 0.0, none, "", 2, 1},
        {KesAttributeKind_Time, 1, 0.0, none, " s", 2, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(long(row.kind));
        // Each row gets a new field, because a kind leaves some formatter settings alone and would
        // otherwise show what the row before it had set.
        KesTextField field;
        field.updateSettingsForAttributeKind(row.kind);
        const KesNumberFormatter &formatter = *field.numberFormatter();
        EXPECT_DOUBLE_EQ(field.increment(), row.increment);
        EXPECT_EQ(formatter.minimum(), row.minimum);
        EXPECT_EQ(formatter.maximum(), row.maximum);
        EXPECT_EQ(formatter.suffix(), QString::fromUtf8(row.suffix));
        EXPECT_EQ(formatter.maximumFractionDigits(), row.digits);
        // A missing multiplier reads as 0 here, which no row expects, so it fails the comparison.
        EXPECT_EQ(formatter.multiplier().value_or(0), row.multiplier);
    }
    // The unchanged columns keep what a percent kind set.
    KesTextField field;
    // Dimension on a new field has a multiplier of 1 and 2 digits, as in the table. After Scale it
    // keeps 100 and 0, so the order in which kinds are applied to one field matters.
    field.updateSettingsForAttributeKind(KesAttributeKind_Scale);
    field.updateSettingsForAttributeKind(KesAttributeKind_Dimension);
    EXPECT_EQ(field.numberFormatter()->multiplier(), 100.0);
    EXPECT_EQ(field.numberFormatter()->maximumFractionDigits(), 0u);
    EXPECT_KES_ASSERTION(field.updateSettingsForAttributeKind(KesAttributeKind(13)), "Unexpected attribute kind");
}

TEST_F(KesTextFieldTest, TheStepFollowsOptionAndShiftAndZeroReadsAsTheDefault)
{
    KesTextField field;
    struct Case {
        double increment;
        std::uint64_t flags;
        double expected;
    };
    // Shift multiplies by the shift increment of 10, so 2 becomes 20. Option makes the step finer,
    // 0.1 to 0.01 and 1 to 0.5. Together they combine: 0.5 times 10 is 5.
    const std::vector<Case> cases = {
        {0.1, KesPlatformModifierFlag_Option, 0.01},
        {1, KesPlatformModifierFlag_Option, 0.5},
        {1, KesPlatformModifierFlag_Option | KesPlatformModifierFlag_Shift, 5},
        {2, KesPlatformModifierFlag_Shift, 20},
        {2, 0, 2},
    };
    for (const Case &c : cases) {
        field.setIncrement(c.increment);
        input->setModifierFlags(c.flags);
        // The getter works in the modifier keys held at the moment of the call, so it can differ
        // from the value just set.
        EXPECT_DOUBLE_EQ(field.increment(), c.expected) << c.increment << " " << c.flags;
    }
    input->setModifierFlags(KesPlatformModifierFlag_Shift);
    field.setIncrement(0);
    field.setShiftIncrement(0);
    // Both zeros read as their defaults, 1 and 10, so the step with Shift is 1 times 10.
    EXPECT_EQ(field.increment(), 10);
    input->setModifierFlags(0);
    EXPECT_EQ(field.increment(), 1);
    EXPECT_EQ(field.shiftIncrement(), 10);
}

TEST_F(KesTextFieldTest, AScaleFieldShowsPercentsAndStepsByTheIncrementOverTheMultiplier)
{
    KesTextField &field = make(KesAttributeKind_Scale, 0.5);
    EXPECT_EQ(field.stringValue(), QStringLiteral("50%"));
    // One step is the increment over the multiplier, 0.01 / 100 = 0.0001, which takes 0.5 to
    // 0.5001.
    EXPECT_TRUE(field.controlTextViewDoCommandBySelector("moveUp:"));
    EXPECT_NEAR(field.doubleValue(), 0.5001, 1e-12);
    input->setModifierFlags(KesPlatformModifierFlag_Shift);
    // Forward lowers the value, and Shift makes the step ten times as large: 0.5001 less 0.001 is
    // 0.4991.
    EXPECT_TRUE(field.controlTextViewDoCommandBySelector("moveForward:"));
    EXPECT_NEAR(field.doubleValue(), 0.4991, 1e-12);
    input->setModifierFlags(0);
    // False leaves the command to the text view. It sends no action either, so the count stays at
    // the two steps above.
    EXPECT_FALSE(field.controlTextViewDoCommandBySelector("insertTab:"));
    EXPECT_EQ(target->actions.size(), 2u);
    // The editor's keys: Up and Meta-B raise, Down and Meta-F lower, and the text follows.
    field.beginEditing();
    QTest::keyClick(field.fieldEditor(), Qt::Key_Up);
    QTest::keyClick(field.fieldEditor(), Qt::Key_B, Qt::MetaModifier);
    // Two steps up from 0.4991, one for each key.
    EXPECT_NEAR(field.doubleValue(), 0.4993, 1e-12);
    QTest::keyClick(field.fieldEditor(), Qt::Key_Down);
    QTest::keyClick(field.fieldEditor(), Qt::Key_F, Qt::MetaModifier);
    EXPECT_NEAR(field.doubleValue(), 0.4991, 1e-12);
    // The value is 49.91 percent, but a percent kind shows no fraction digits, so the text rounds
    // to 50%. The text alone does not tell the exact value.
    EXPECT_EQ(field.fieldEditor()->string(), QStringLiteral("50%"));
    field.endEditing();
    // Without value change by mouse, and disabled, the arrows are the text view's.
    field.setCanChangeValueWithMouse(false);
    EXPECT_FALSE(field.controlTextViewDoCommandBySelector("moveUp:"));
    field.setCanChangeValueWithMouse(true);
    field.setEnabled(false);
    EXPECT_FALSE(field.controlTextViewDoCommandBySelector("moveUp:"));
}

TEST_F(KesTextFieldTest, ARatioClampsOnEveryRoadAndAPageCountDraggedToZeroShowsOne)
{
    KesTextField &ratio = make(KesAttributeKind_Ratio, 0.99);
    // The text is read as a percentage: 150 means 1.5, which is over the maximum of 1.0, and the
    // editor is rewritten to match the limited value.
    typeInto(ratio, QStringLiteral("150"));
    EXPECT_EQ(ratio.doubleValue(), 1.0);
    EXPECT_EQ(ratio.fieldEditor()->string(), QStringLiteral("100%"));
    // The line sits at a fixed place: the caret from y 4, 13 high, whatever the font.
    EXPECT_EQ(ratio.fieldEditor()->caretRect().top(), 4);
    EXPECT_EQ(ratio.fieldEditor()->caretRect().height(), 13);
    EXPECT_EQ(ratio.fieldEditor()->geometry(), QRect(0, 0, 60, 21));
    ratio.endEditing();

    ratio.setDoubleValue(0.99995);
    // A step of 0.0001 would give 1.00005, so the arrows have to clamp after adding.
    ratio.controlTextViewDoCommandBySelector("moveUp:");
    EXPECT_EQ(ratio.doubleValue(), 1.0);

    ratio.setDoubleValue(0.9);
    // The drag and the release are scripted ahead of the press, because the press handles them
    // itself until the button is up. This one covers 2010 points; even at 0.0001 a point that adds
    // 0.201 and takes 0.9 past the maximum.
    dragTo(ratio, {20, -2000});
    releaseAt(ratio, {20, -2000});
    pressAt(ratio, {20, 10});
    EXPECT_EQ(ratio.doubleValue(), 1.0);

    KesTextField &pages = make(KesAttributeKind_PageCount, 3);
    // Thirty points the other way would take 3 to -27, so the value stops at the page count's
    // minimum of 1.
    dragTo(pages, {20, 40});
    releaseAt(pages, {20, 40});
    pressAt(pages, {20, 10});
    EXPECT_EQ(pages.doubleValue(), 1.0);
    EXPECT_EQ(pages.stringValue(), QStringLiteral("1"));
}

TEST_F(KesTextFieldTest, EachPointOfDragIsOneStepBetweenBeginAndEnd)
{
    KesTextField &field = make(KesAttributeKind_Position, 10);
    auto recorder = std::make_shared<KesTextFieldRecorder>();
    // Binding is the only link made between the two, so the begin and end notices also reach the
    // recorder through it.
    field.bind(NSValueBinding, recorder.get(), QStringLiteral("value"));
    // The field is y-up: moving the pointer down (lower y) raises the value.
    dragTo(field, {20, 7});
    // The pointer is 5.6 points from the press at y 10, and the value becomes 16, a whole number
    // of steps above the starting 10.
    dragTo(field, {20, 4.4});
    releaseAt(field, {200, 4});
    pressAt(field, {20, 10});
    // The two drags push 13 and 16, the release pushes 16 again, and one more push follows the end
    // notice. A model that groups changes between begin and end must expect that last value
    // outside the group.
    EXPECT_EQ(recorder->log, (std::vector<QString>{"begin", "13", "16", "16", "end", "16"}));
    EXPECT_TRUE(target->actions.empty());
    // Ended outside: no editing.
    EXPECT_FALSE(field.isEditing());

    // Inverted, the same direction lowers the value: two points from 10 to 8 take 16 to 14.
    field.setInvertVerticalDrag(true);
    recorder->log.clear();
    dragTo(field, {20, 8});
    releaseAt(field, {20, 8});
    pressAt(field, {20, 10});
    EXPECT_EQ(recorder->log, (std::vector<QString>{"begin", "14", "14", "end", "14"}));
    field.endEditing();

    // Horizontal: right raises.
    field.setInvertVerticalDrag(false);
    field.setDragHorizontal(true);
    recorder->log.clear();
    dragTo(field, {25, 10});
    releaseAt(field, {25, 10});
    pressAt(field, {20, 10});
    // Five points to the right add five steps to the 14 left by the previous drag.
    EXPECT_EQ(field.doubleValue(), 19);
}

TEST_F(KesTextFieldTest, AClickEditsPushingOnceUnlessTheValueIsMixed)
{
    KesTextField &field = make(KesAttributeKind_Position, 5);
    auto recorder = std::make_shared<KesTextFieldRecorder>();
    recorder->value = 5;
    field.bind(NSValueBinding, recorder.get(), QStringLiteral("value"));
    releaseAt(field, {20, 10});
    pressAt(field, {20, 10});
    // A plain click still reports a tracking session and pushes the unchanged value once, and no
    // push follows the end notice as it does after a drag.
    EXPECT_EQ(recorder->log, (std::vector<QString>{"begin", "5", "end"}));
    EXPECT_TRUE(field.isEditing());
    field.endEditing();

    field.setIsMultiple(true);
    recorder->log.clear();
    releaseAt(field, {20, 10});
    pressAt(field, {20, 10});
    // A field showing a mixed value pushes nothing on a click, so merely starting to edit does not
    // send its single value to the model.
    EXPECT_EQ(recorder->log, (std::vector<QString>{"begin", "end"}));
    EXPECT_TRUE(field.isEditing());
    // The press pushed its cursor and took only that one away; re-layouts
    // under the pointer and an exit push none.
    EXPECT_EQ(KesCursor::currentPushed(), nullptr);
    // With a cursor of someone else's on the stack, a press that popped once too often would
    // remove it, and one that popped too little would leave its own on top.
    const KesCursorPtr other = KesCursor::arrowCursor();
    KesCursor::push(other);
    releaseAt(field, {20, 10});
    pressAt(field, {20, 10});
    for (int i = 0; i < 10; ++i) field.resyncTrackingAreas();
    field.setMouseOver(false);
    EXPECT_EQ(KesCursor::currentPushed(), other);
    KesCursor::pop();
    // A single pop empties the stack, which shows that nothing had been left underneath either.
    EXPECT_EQ(KesCursor::currentPushed(), nullptr);
}

TEST_F(KesTextFieldTest, AnotherFormatterStepsByTheRawIncrementWithoutClamping)
{
    KesTextField &field = make(KesAttributeKind_Ratio, 0.5);
    // A plain object is no number formatter, so updating the kind must cope without one, and the
    // multiplier falls back to 1.
    field.setFormatter(std::make_shared<KesObject>());
    field.updateSettingsForAttributeKind(KesAttributeKind_Ratio);
    EXPECT_EQ(field.formatterMultiplier(), 1);
    field.setIncrement(1);
    field.controlTextViewDoCommandBySelector("moveUp:");
    // The whole increment of 1 is added to 0.5. With the number formatter the step would be 0.01
    // and the result would be held at 1.0.
    EXPECT_EQ(field.doubleValue(), 1.5);
    EXPECT_EQ(field.clampToValidValue(-7), -7);
    const cg::Rect tight = field.tightTrackingRect();
    EXPECT_EQ(tight, cg::Rect(2, 1, 58, 17));
}

namespace {
// A field that sees a mouse button held, as during a press elsewhere.
class KesTextFieldUnderPress final : public KesTextField {
public:
    using KesTextField::KesTextField;
    // Tests switch this to choose the button state without a real press, since the field asks
    // isMouseButtonDown() before it accepts the focus.
    bool buttonDown = true;

protected:
    bool isMouseButtonDown() const override { return buttonDown; }
};

// It reports another class name, and that name is what the refusal message has to quote.
class KesOtherCell final : public KesObject {
public:
    QString className() const override { return QStringLiteral("NSTextFieldCell"); }
};
} // namespace

TEST_F(KesTextFieldTest, EachCellKeepsOneEditorAndAnotherCellClassIsRefused)
{
    KesTextField &first = make(KesAttributeKind_Position, 1);
    KesTextField &second = make(KesAttributeKind_Position, 2);
    KesTextFieldCell &cell = *first.textFieldCell();
    KesTextFieldEditor *editor = cell.fieldEditorForView(&first);
    // Asking again for the same view returns the same editor, so the pointer held here stays good
    // for the caret check further down.
    EXPECT_EQ(cell.fieldEditorForView(&first), editor);
    second.beginEditing();
    EXPECT_NE(second.fieldEditor(), editor);
    EXPECT_EQ(cell.editorFrame(), first.bounds());
    // A cell that belongs to no field has no bounds to take the frame from and answers the zero
    // rectangle.
    EXPECT_EQ(KesTextFieldCell().editorFrame(), cg::Rect::zero());
    // The caret is white again after an edit, whatever it was meanwhile.
    first.beginEditing();
    editor->setInsertionPointColor(Qt::red);
    first.endEditing();
    EXPECT_EQ(editor->insertionPointColor(), QColor(Qt::white));

    KesTextField wrong;
    wrong.setCell(std::make_shared<KesOtherCell>());
    EXPECT_KES_ASSERTION(wrong.awakeFromNib(), "Object must be of class KesTextFieldCell (is class NSTextFieldCell). ");
    EXPECT_FALSE(wrong.becomeFirstResponder() && wrong.isEditing()) << "no cell of its own: nothing edits";
}

TEST_F(KesTextFieldTest, WhileAButtonIsDownOnlyTheFieldsOwnPressGrantsTheFocus)
{
    auto *field = new KesTextFieldUnderPress(&window);
    field->setFrame(cg::Rect(10, 10, 60, 21));
    field->awakeFromNib();
    field->setCanChangeValueWithMouse(true);
    window.show();
    EXPECT_FALSE(field->acceptsFirstResponder());
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());
    // The refused request still leaves the wish to select all the text set.
    EXPECT_TRUE(field->wantsSelectAll());
    // The press itself grants it at the release, then takes it back.
    releaseAt(*field, {20, 10});
    pressAt(*field, {20, 10});
    EXPECT_TRUE(field->isEditing());
    // The permission given by the press lasts only for that press; the editing it started goes on
    // without it.
    EXPECT_FALSE(field->canRespond());
    field->endEditing();
    field->buttonDown = false;
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->canRespond()) << "a field that may change by mouse keeps responding once focused";
}

namespace {
// A key press sent straight to the editor, as the window would deliver it.
void press(QWidget *editor, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = QString())
{
    // The event can live on the stack because sendEvent delivers it before returning and does not
    // take ownership. It also reaches the editor when the window is not active.
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(editor, &event);
}
} // namespace

TEST_F(KesTextFieldTest, TabCommitsAndMovesOnAndEscapeChangesNothing)
{
    KesTextField &first = make(KesAttributeKind_Position, 1);
    KesTextField &second = make(KesAttributeKind_Position, 2);
    QWidget::setTabOrder(&first, &second);
    first.beginEditing();
    first.fieldEditor()->setString(QStringLiteral("7"));
    // Escape neither ends the editing nor puts the old text back, so the typed 7 is still there
    // for Tab to commit.
    press(first.fieldEditor(), Qt::Key_Escape);
    EXPECT_TRUE(first.isEditing());
    EXPECT_EQ(first.fieldEditor()->string(), QStringLiteral("7"));
    press(first.fieldEditor(), Qt::Key_Tab);
    EXPECT_EQ(first.doubleValue(), 7);
    EXPECT_FALSE(first.isEditing());
    // The window is not active here, so no focus event follows: the next field of the loop has the focus.
    EXPECT_EQ(window.focusWidget(), &second);
    // Shift-Tab from the second field's editor commits it and gives the focus back.
    second.beginEditing();
    second.fieldEditor()->setString(QStringLiteral("5"));
    press(second.fieldEditor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(second.doubleValue(), 5);
    EXPECT_FALSE(second.isEditing());
    EXPECT_EQ(window.focusWidget(), &first);
    // Each of the two commits sent one action, and Escape sent none.
    EXPECT_EQ(target->actions.size(), 2u);
    // The fixture lets go of the Shift the press left held, for the tests that follow.
    releaseHeldModifiers();
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
}

TEST_F(KesTextFieldTest, TheSharedTransformersAndCursorsAreMadeOnce)
{
    // The addresses are compared, not the contents, so a transformer made anew at each call would
    // fail.
    EXPECT_EQ(&KesTextField::multipleFontValueTransformer(), &KesTextField::multipleFontValueTransformer());
    EXPECT_EQ(&KesTextField::multipleColorValueTransformer(), &KesTextField::multipleColorValueTransformer());
    const KesCursorPtr vertical = KesTextField::cursorResizeVertical();
    EXPECT_EQ(KesTextField::cursorResizeVertical().get(), vertical.get());
    EXPECT_EQ(vertical->name(), QStringLiteral("cursorWhiteResizeWithAngle"));
    EXPECT_EQ(vertical->angle(), 0);
    EXPECT_EQ(KesTextField::cursorResizeHorizontal()->name(), QStringLiteral("cursorResizeWithAngle"));
    EXPECT_EQ(KesTextField::cursorResizeHorizontal()->angle(), 90);
    // The hover cursor is the white vertical one, or the horizontal one for a sideways drag.
    KesTextField &field = make(KesAttributeKind_Position, 1);
    // The cursor rectangles are rebuilt after each change of state, since the cursor at a point
    // depends on the drag direction and on whether the field is editing.
    field.invalidateCursorRects();
    EXPECT_EQ(field.cursorAtPoint({20, 10}), vertical);
    field.setDragHorizontal(true);
    field.invalidateCursorRects();
    EXPECT_EQ(field.cursorAtPoint({20, 10}), KesTextField::cursorResizeHorizontal());
    field.beginEditing();
    field.invalidateCursorRects();
    EXPECT_EQ(field.cursorAtPoint({20, 10}), KesCursorAdditions::kestorCursorIBeamWhite());
}
