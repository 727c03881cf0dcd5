// The attribute field: its editor and label frames in both layouts, the
// axis icons, the shrinking font and where the smaller value sits, the step
// with Shift's absolute increment, the drag's direction, a click that edits,
// a disabled field, the label text and a cell of the wrong class.
#include "controls/text/KesAttributeTextField.h"
#include "controls/text/KesAttributeTextFieldCell.h"
#include "controls/text/KesInspectorAttributeLabelText.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "foundation/NSKeyValueBinding+Kestor.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/NSCursor+KestorAdditions.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"
#include "KesTestSupport.h"

#include <QtWidgets/QApplication>

#include <limits>

namespace {

// Stands in for the model object behind a bound field. It ignores the key, so whatever key path is
// bound reads and writes the one number. Value writes and tracking notifications go into the same
// log, which lets a test check their order relative to each other as well as their count.
class KesAttributeFieldRecorder final : public KesKeyValueCoding, public KesBindingDelegate {
public:
    KesObjectPtr valueForKey(const QString &) const override { return ns::Number::numberWithDouble(value); }
    void setValueForKey(const KesObjectPtr &object, const QString &) override
    {
        // The cast is unchecked: a control bound to this recorder has to push a non-null
        // ns::Number.
        value = std::static_pointer_cast<const ns::Number>(object)->doubleValue();
        // QString::number writes a whole double without decimals, so 3.0 is logged as "3", the
        // form the expectations compare with.
        log.push_back(QString::number(value));
    }
    void controlDidBeginTracking(KesBindable *) override { log.push_back(QStringLiteral("begin")); }
    void controlDidEndTracking(KesBindable *) override { log.push_back(QStringLiteral("end")); }
    double value = 0;
    std::vector<QString> log;
};

// Measures on one unwrapped line and with the inspector font, whatever font the field currently
// uses. The result therefore stays comparable with the 41 point limit even after a field has
// shrunk its own font.
double kesInspectorWidthOf(const QString &text)
{
    const double unbounded = std::numeric_limits<double>::max();
    return ct::AttributedStringBoundingSize(ct::AttributedString(text, KesArtSheet::inspectorFont()), unbounded, unbounded).width;
}

class KesAttributeTextFieldTest : public KesControlsEventTest {
protected:
    // Builds a field at (10, 10) as a child of the fixture's window, which owns and deletes it, so
    // the returned reference stays valid for the whole test. Each call adds another field at the
    // same spot; a test that needs two side by side has to move one itself.
    KesAttributeTextField &make(double width, double height = 40, bool horizontal = false, std::optional<QString> icon = std::nullopt)
    {
        auto *field = new KesAttributeTextField(&window);
        field->setFrame(cg::Rect(10, 10, width, height));
        field->setLabel(QStringLiteral("X"));
        field->setIsHorizontal(horizontal);
        field->setIconName(std::move(icon));
        // Label, layout and icon name are set before this call, the order in which a nib load sets
        // properties and then wakes the object.
        field->awakeFromNib();
        field->setAction(QStringLiteral("takeValue:"));
        field->setTarget(target);
        window.resize(300, 120);
        window.show();
        // Qt leaves a child hidden when it is added to a parent that is already visible, so from
        // the second make() in a test on, window.show() alone would not show the field.
        field->show();
        return *field;
    }
    // A percent field: the value shows × 100.
    static void makePercent(KesAttributeTextField &field)
    {
        auto formatter = KesNumberFormatter::numberFormatterWithFractions(0);
        formatter->setMultiplier(100.0);
        field.setFormatter(formatter);
    }
    QWidget window;
};

} // namespace

TEST_F(KesAttributeTextFieldTest, EditorAndLabelFramesInBothLayoutsAndTheAxisIcons)
{
    EXPECT_EQ(make(50).editorFrame(), cg::Rect(1, 40 - 22, 50, 21));
    // The editor is as wide as the field up to 60 points: a field of 50 gives 50, one of 80 still
    // gives 60.
    EXPECT_EQ(make(80).editorFrame(), cg::Rect(1, 40 - 22, 60, 21));
    KesAttributeTextField &inline_ = make(150, 30, true);
    // In a row the editor is placed from the right edge: 150 - 55 = 95, and 45 wide, so it ends 10
    // points before the edge.
    EXPECT_EQ(inline_.editorFrame(), cg::Rect(150 - 55, 2, 45, 26));
    EXPECT_EQ(inline_.labelFrame(), cg::Rect(30, 0, 75, 30));
    inline_.setLabel(QString());
    EXPECT_EQ(inline_.labelFrame(), cg::Rect(0, 0, 30, 30));
    EXPECT_EQ(make(50).labelFrame(), cg::Rect(0, -1, 50, 14));

    struct Row {
        const char *iconName;
        bool horizontal;
        const char *axis; // nullptr: no icon
        cg::Rect iconFrame;
    };
    const Row rows[] = {
        {"transformX", false, "x", cg::Rect(2, 0, 23, 20)},
        {"transformY", false, "y", cg::Rect(2, 0, 23, 20)},
        {"transformZ", true, "z", cg::Rect(2, 6, 23, 20)},
        {"opacity", false, nullptr, cg::Rect::zero()},
    };
    for (const Row &row : rows) {
        KesAttributeTextField &field = make(60, 40, row.horizontal, QString::fromLatin1(row.iconName));
        SCOPED_TRACE(row.iconName);
        // An icon name without an axis gets no layer, yet the label frame is empty too, although
        // make() has set the label "X".
        if (!row.axis) {
            EXPECT_EQ(field.transformIconLayer(), nullptr);
            EXPECT_EQ(field.labelFrame(), cg::Rect::zero());
            continue;
        }
        ASSERT_NE(field.transformIconLayer(), nullptr);
        EXPECT_EQ(field.transformIconLayer()->axis(), QString::fromLatin1(row.axis));
        // The icon frame is y down like the view. For the "transformZ" row it reaches from y 6 to
        // 26, which puts the layer at 40 - 26 = 14 in the y up tree.
        EXPECT_EQ(field.transformIconFrame(), row.iconFrame);
        // The layer tree is y up: the same frame seen from the bottom edge.
        EXPECT_EQ(field.transformIconLayer()->frame(), cg::Rect(2, 40 - row.iconFrame.maxY(), 23, 20));
        EXPECT_NE(field.transformIconLayer()->superlayer(), nullptr);
        if (!row.horizontal) {
            EXPECT_EQ(field.labelFrame(), cg::Rect(0, 0, 23, 20));
        }
        // Hovering the field spins its icon.
        field.setMouseOver(true);
        EXPECT_TRUE(field.transformIconLayer()->mouseOver());
    }
}

TEST_F(KesAttributeTextFieldTest, AWideValueShrinksTheFontDrawsLowerAndMovesTheEditor)
{
    KesAttributeTextField &field = make(60);
    field.setDoubleValue(1);
    // Guards the premise: the value has to fit in 41 points at the regular font, or the size 12
    // expected next would prove nothing.
    ASSERT_LE(kesInspectorWidthOf(field.stringValue()), 41);
    EXPECT_EQ(field.font()->size(), 12);
    const cg::Point regular = field.valueOrigin();
    EXPECT_EQ(regular, cg::Point(5, 40 - 22));

    field.setDoubleValue(123456.25);
    ASSERT_GT(kesInspectorWidthOf(field.stringValue()), 41) << field.stringValue().toStdString();
    EXPECT_TRUE(field.shouldUseSmallerFontSize());
    EXPECT_EQ(field.font()->size(), 11);
    // The smaller text starts at y 19 instead of 18, which with y down is one point lower.
    EXPECT_EQ(field.valueOrigin(), cg::Point(5, 40 - 22 + 1));
    field.becomeFirstResponder();
    ASSERT_TRUE(field.isEditing());
    // One point higher, one narrower and two taller than the value area (y down).
    EXPECT_EQ(field.fieldEditor()->geometry(), QRect(1, 40 - 22 - 1, 60 - 1, 21 + 2));
    EXPECT_NEAR(field.fieldEditor()->baselineOffset(), 15, 0.5);
    EXPECT_EQ(field.fieldEditor()->editorFont()->size(), 11);
    field.endEditing();
    // A shorter value keeps the smaller font until a larger one is set.
    field.setDoubleValue(2);
    EXPECT_EQ(field.font()->size(), 11);
    // Setting the larger font again undoes the shrink, and the editor opened next gets the full
    // value area back, without the offsets used for the smaller font.
    field.setFont(KesArtSheet::inspectorFont());
    EXPECT_EQ(field.font()->size(), 12);
    field.becomeFirstResponder();
    EXPECT_EQ(field.fieldEditor()->geometry(), QRect(1, 40 - 22, 60, 21));
}

TEST_F(KesAttributeTextFieldTest, ShiftStepsByTheShiftIncrementAndReversedDragRaisesOnTheWayDown)
{
    KesAttributeTextField &field = make(60);
    makePercent(field);
    // Both increments are in displayed units, so the multiplier of 100 divides them: 0.01 becomes
    // 0.0001 of the stored value per point. The Shift increment replaces the step and does not
    // scale it: 10 / 100 = 0.1.
    field.setIncrement(0.01);
    field.setShiftIncrement(10);
    struct Case {
        std::uint64_t flags;
        bool reversed;
        double dy; // pointer motion, y down
        double change;
    };
    const Case cases[] = {
        {KesPlatformModifierFlag_Shift, false, -1, 0.1}, // up one point
        {0, false, -1, 0.0001},
        {0, false, 3, -0.0003},
        {0, true, 1, 0.0001},
        {KesPlatformModifierFlag_Option, false, -2, 0.0001}, // half the step
        // Every point moves it, however fine the step: the value is compared exactly.
        {KesPlatformModifierFlag_Option, false, -1, 0.00005},
        {KesPlatformModifierFlag_Option, false, -3, 0.00015},
    };
    // Each case starts again from 0.5, so changes don't add up between rows. Motion and release
    // are scripted before the press, because the press call is what plays the whole drag through.
    for (const Case &c : cases) {
        field.setDoubleValue(0.5);
        field.setReversedDrag(c.reversed);
        input->setModifierFlags(c.flags);
        dragTo(field, {20, 10 + c.dy});
        releaseAt(field, {20, 10 + c.dy});
        pressAt(field, {20, 10});
        // The tolerance lies far below the smallest expected change, 0.00005, so a step that was
        // rounded away would show.
        EXPECT_NEAR(field.doubleValue() - 0.5, c.change, 1e-12) << c.flags << " " << c.dy;
    }
    // The last row leaves Option set, which would halve the arrow step checked next.
    input->setModifierFlags(0);
    // Arrows step as the drag does.
    field.setDoubleValue(0.5);
    EXPECT_TRUE(field.controlTextViewDoCommandBySelector("moveUp:"));
    EXPECT_NEAR(field.doubleValue(), 0.5001, 1e-12);
    input->setModifierFlags(KesPlatformModifierFlag_Shift);
    // With Shift held this command lowers the value by the Shift increment, from 0.5001 to 0.4001.
    EXPECT_TRUE(field.controlTextViewDoCommandBySelector("moveParagraphForwardAndModifySelection:"));
    EXPECT_NEAR(field.doubleValue(), 0.4001, 1e-12);
    // A command that isn't a step returns false, which tells the editor that the field did not
    // handle it.
    EXPECT_FALSE(field.controlTextViewDoCommandBySelector("insertTab:"));
}

TEST_F(KesAttributeTextFieldTest, AClickOnTheValueAreaEditsOnceTheFieldWantsItsTextSelected)
{
    KesAttributeTextField &field = make(60);
    auto recorder = std::make_shared<KesAttributeFieldRecorder>();
    recorder->value = 0;
    field.bind(NSValueBinding, recorder.get(), QStringLiteral("value"));
    // The label area (y 5) is outside the value area; no edit either way before wantsSelectAll.
    releaseAt(field, {20, 30});
    pressAt(field, {20, 30});
    EXPECT_FALSE(field.isEditing());
    EXPECT_EQ(recorder->log, (std::vector<QString>{"begin", "end"})) << "a click without motion pushes nothing";
    field.setWantsSelectAll(true);
    // The value area starts at y 18 (40 - 22), so a click at y 5 lands on the label and starts no
    // edit even now.
    releaseAt(field, {20, 5});
    pressAt(field, {20, 5});
    EXPECT_FALSE(field.isEditing());
    releaseAt(field, {20, 30});
    pressAt(field, {20, 30});
    ASSERT_TRUE(field.isEditing());
    EXPECT_EQ(field.fieldEditor()->selectedRange().length, field.stringValue().size());
    EXPECT_FALSE(field.mouseOver()) << "a click inside clears the hover";
    // A press while editing ends the edit, and the scrub goes through the binding.
    dragTo(field, {20, 27});
    releaseAt(field, {20, 27});
    // Cleared after the motion and release are scripted, so all the entries expected below come
    // from the press. Moving up from y 30 to 27 raises the bound 0 by three points to 3, which is
    // written during the tracking and once more after it ends.
    recorder->log.clear();
    pressAt(field, {20, 30});
    EXPECT_EQ(recorder->log, (std::vector<QString>{"begin", "0", "3", "end", "3"}));
    // The bound value travels through the binding alone; no action reaches the target.
    EXPECT_TRUE(target->actions.empty());
}

// A press on one field ends the edit open in another of the window (it is
// committed before the drag), not only its own.
TEST_F(KesAttributeTextFieldTest, APressEndsTheEditOfAnotherFieldOfTheWindow)
{
    KesAttributeTextField &edited = make(60);
    KesAttributeTextField &pressed = make(60);
    // make() puts both fields at the same place, so this one is moved clear of the other.
    pressed.setFrame(cg::Rect(100, 10, 60, 40));
    edited.setDoubleValue(1);
    // Qt gives a widget keyboard focus only in the active window, and the focusWidget() check
    // below depends on that.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(edited.becomeFirstResponder());
    ASSERT_EQ(QApplication::focusWidget(), edited.fieldEditor());
    ASSERT_TRUE(edited.isEditing());
    edited.fieldEditor()->setString(QStringLiteral("7"));
    releaseAt(pressed, {20, 30});
    pressAt(pressed, {20, 30});
    EXPECT_FALSE(edited.isEditing()) << "the other field's edit ended";
    EXPECT_EQ(edited.doubleValue(), 7) << "and what was typed counts";
    // wantsSelectAll was not set on this field, so the click ends the other edit without opening
    // one here.
    EXPECT_FALSE(pressed.isEditing());
}

TEST_F(KesAttributeTextFieldTest, ADisabledFieldIgnoresDragsAndArrowsAndKeepsItsCursors)
{
    KesAttributeTextField &field = make(60);
    field.setDoubleValue(4);
    // The cursor areas are rebuilt after each change of state, before they are queried.
    field.invalidateCursorRects();
    EXPECT_EQ(field.cursorAtPoint({20, 20}), KesCursorAdditions::cursorValueChangeVerticalDrag());
    EXPECT_EQ(field.cursorAtPoint({0.5, 20}), nullptr) << "inset by one point";
    // Editing with the pointer over the value area: the white I-beam there only.
    field.becomeFirstResponder();
    // The cursor while editing depends on where the pointer is, so it is placed inside the value
    // area, which starts at y 18.
    input->setPointerLocation(field.convertPointToScreen({20, 30}));
    field.invalidateCursorRects();
    EXPECT_EQ(field.cursorAtPoint({20, 30}), KesCursorAdditions::kestorCursorIBeamWhite());
    EXPECT_EQ(field.cursorAtPoint({20, 5}), nullptr);
    field.endEditing();
    field.invalidateCursorRects();
    field.setEnabled(false);
    // Ten points up, from y 10 to 0, would change an enabled field's value.
    dragTo(field, {20, 0});
    releaseAt(field, {20, 0});
    pressAt(field, {20, 10});
    EXPECT_EQ(field.doubleValue(), 4);
    EXPECT_FALSE(field.controlTextViewDoCommandBySelector("moveUp:"));
    EXPECT_EQ(field.doubleValue(), 4);
    field.invalidateCursorRects();
    EXPECT_EQ(field.cursorAtPoint({20, 20}), KesCursorAdditions::cursorValueChangeVerticalDrag());
    EXPECT_TRUE(target->actions.empty());
}

TEST_F(KesAttributeTextFieldTest, TheLabelTextAndTheCellsClass)
{
    struct Row {
        bool mouseOver, horizontal;
        const KesArtColorPtr &color;
        ct::FontRef font;
    };
    // Compared with the first row, hovering changes only the colour and the horizontal layout only
    // the font.
    const Row rows[] = {
        {false, false, KesInspectorArtSheet::p_two(), KesArtSheet::inspectorLabelFont()},
        {true, false, KesInspectorArtSheet::accentColor(), KesArtSheet::inspectorLabelFont()},
        {false, true, KesInspectorArtSheet::p_two(), KesArtSheet::inspectorFont()},
    };
    for (const Row &row : rows) {
        const ct::AttributedString label = KesAttributedLabelForLabel(QStringLiteral("W"), row.mouseOver, row.horizontal, 0.5);
        ASSERT_EQ(label.runs().size(), 1u);
        EXPECT_EQ(label.runs().front().color, row.color->rgba());
        EXPECT_EQ(label.runs().front().font, row.font);
        EXPECT_EQ(label.kern(), 0.5);
        EXPECT_EQ(label.paragraphStyle().lineBreakMode, ct::LineBreakMode::TruncatingTail);
    }
    // A missing label trips the assertion. An empty one is a different case: the frames test sets
    // an empty QString on a field.
    EXPECT_KES_ASSERTION(KesAttributedLabelForLabel(std::nullopt, false, false, 0), "Invalid parameter not satisfying: label");

    KesAttributeTextField field;
    // The cell is swapped before awakeFromNib, where its class is checked; the message names the
    // class actually found.
    field.setCell(std::make_shared<KesTextFieldCell>());
    EXPECT_KES_ASSERTION(field.awakeFromNib(), "Object must be of class KesAttributeTextFieldCell (is class KesTextFieldCell). ");
}

TEST_F(KesAttributeTextFieldTest, TheLabelIsDrawnWithTheKernOfItsString)
{
    // The ink from the first letter's left edge to the last one's right edge
    // grows by the kerning between each pair of letters.
    const auto inkSpan = [](const ct::AttributedString &text) {
        // The rectangle is much wider than the word even at the largest kerning, so the label's
        // tail truncation can't cut the ink being measured.
        auto bitmap = cg::Context::createBitmap(200, 20);
        ct::AttributedStringDrawInRect(*bitmap, text, cg::Rect(4, 0, 190, 20), false);
        int first = -1, last = -1;
        // Scans column by column and leaves a column at its first inked pixel. If nothing was
        // drawn, first and last both stay -1 and the span is 0, which the check for more than 10
        // catches.
        for (int x = 0; x < bitmap->width(); ++x)
            for (int y = 0; y < bitmap->height(); ++y)
                if (bitmap->pixelAt(x, y).a > 0) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return last - first;
    };
    const QString word = QStringLiteral("Width");
    const int plain = inkSpan(KesAttributedLabelForLabel(word, false, false, 0));
    ASSERT_GT(plain, 10);
    for (const double kerning : {-0.5, 1.0, 3.0}) {
        SCOPED_TRACE(kerning);
        const ct::AttributedString kerned = KesAttributedLabelForLabel(word, false, false, kerning);
        // "Width" has four gaps between its five letters, so a kerning of 3 should widen the ink
        // by 12 pixels and -0.5 narrow it by 2. One pixel of slack covers edges that fall between
        // columns.
        EXPECT_NEAR(inkSpan(kerned) - plain, kerning * (word.size() - 1), 1.0);
    }

    // The field draws that string: its picture changes with the kerning alone.
    KesAttributeTextField &field = make(60);
    field.setLabel(word);
    const QImage unkerned = kesPainted(field);
    field.setKerning(3);
    field.update();
    EXPECT_EQ(field.attributedLabel().kern(), 3);
    EXPECT_NE(kesPainted(field), unkerned);
}
