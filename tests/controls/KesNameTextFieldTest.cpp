// The name field: its frames, the presses its margins let through to the
// views beneath, which presses reach it and which edit, the look when it
// cannot be edited and while it is edited, a field whose name can be
// selected and copied but not changed, the placeholder, the commit of
// a typed name, and a cell of the wrong class.
#include "controls/text/KesNameTextField.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "foundation/NSKeyValueBinding+Kestor.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/NSCursor+KestorAdditions.h"

#include "KesControlsEventScript.h"
#include "KesTestSupport.h"

#include <QtGui/QClipboard>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>

namespace {

// Lies beneath the name field as its sibling and counts the presses that come through. The handler
// does not call the base class, which would ignore the event and pass it on to the parent, so a
// press ends here.
class KesNameFieldPressCounter final : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Counts the presses the field lets through to its cell.
class KesCountingNameTextField final : public KesNameTextField {
public:
    using KesNameTextField::KesNameTextField;
    int cellPresses = 0;

protected:
    void cellMouseDown(const KesPlatformEvent &event) override
    {
        // Counted before the base class runs, so a press that reaches the cell counts whether or
        // not it opens an editor. The base call keeps the field's normal behaviour.
        ++cellPresses;
        KesNameTextField::cellMouseDown(event);
    }
};

// Serves both as the field's delegate and as the object its value is bound to. Both roles write to
// one log, which makes the order of begin, value and end visible. The key is ignored: there is
// just one value.
class KesNameFieldRecorder final : public KesKeyValueCoding, public KesControlTextEditingDelegate {
public:
    KesObjectPtr valueForKey(const QString &) const override { return ns::String::string(value); }
    void setValueForKey(const KesObjectPtr &object, const QString &) override
    {
        // The cast is unchecked, so the object handed in must be a string.
        value = std::static_pointer_cast<const ns::String>(object)->text();
        log.push_back(QStringLiteral("value ") + value);
    }
    void controlTextDidBeginEditing(KesNameTextField *) override { log.push_back(QStringLiteral("begin")); }
    void controlTextDidEndEditing(KesNameTextField *) override { log.push_back(QStringLiteral("end")); }
    QString value;
    std::vector<QString> log;
};

// The field's own painting where it lies in the field (a masked widget
// renders its mask's bounding rectangle at the target's origin).
QImage kesNamePainted(QWidget &field, QWidget::RenderFlags flags = QWidget::DrawChildren)
{
    // The picture starts out transparent and the flags leave out the window background, so any
    // alpha in it was painted by the field or its children.
    QImage image(field.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRect masked = field.mask().isEmpty() ? field.rect() : field.mask().boundingRect();
    // A mask whose bounding rectangle starts at (2, 5) is rendered at (2, 5). Pixel positions in
    // the picture are thus the field's own coordinates.
    field.render(&image, masked.topLeft(), QRegion(), flags);
    return image;
}

QColor kesNameTestColour(const KesArtColorPtr &color)
{
    const cg::RGBA c = color->rgba();
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a));
}

class KesNameTextFieldTest : public KesControlsEventTest {
protected:
    // Makes a field named Rectangle at (10, 10) in the shared window, with its action and target
    // set, and returns once the window is active. The window owns the field, so a test may delete
    // it early but need not. A second call adds another field in the same place.
    template <class Field = KesNameTextField> Field &make(double width = 200, double height = 30)
    {
        auto *field = new Field(&window);
        field->setFrame(cg::Rect(10, 10, width, height));
        field->awakeFromNib();
        field->setStringValue(QStringLiteral("Rectangle"));
        field->setAction(QStringLiteral("changeName:"));
        field->setTarget(target);
        window.resize(300, 80);
        window.show();
        field->show();
        window.activateWindow();
        // Keyboard focus needs an active window, and the tests that end an edit by clearing the
        // editor's focus depend on it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return *field;
    }
    QWidget window;
};

} // namespace

TEST_F(KesNameTextFieldTest, A200PointFieldEditsAndDrawsInItsFixedFrames)
{
    KesNameTextField &field = make(200, 30);
    // These frames are in the field's own coordinates, so its origin of (10, 10) does not enter.
    // Across the 200 points the visual bounds leave 2 on each side, the title 5 on each side, and
    // the editor 3 on the left and 5 on the right.
    EXPECT_EQ(field.visualBounds(), cg::Rect(2, 5, 196, 20));
    EXPECT_EQ(field.titleRect(), cg::Rect(5, 4, 190, 25));
    ASSERT_NE(field.nameCell(), nullptr);
    EXPECT_EQ(field.nameCell()->editorFrame(), cg::Rect(3, 4, 192, 25));
    field.beginEditing();
    ASSERT_NE(field.fieldEditor(), nullptr);
    EXPECT_EQ(field.fieldEditor()->geometry(), QRect(3, 4, 192, 25));
    // The line sits at y 3 of the editor, 16 high, whatever the font's metrics.
    EXPECT_EQ(field.fieldEditor()->caretRect().top(), 3);
    EXPECT_EQ(field.fieldEditor()->caretRect().height(), 16);
    // Starting an edit selects the whole name, the nine letters of Rectangle.
    EXPECT_EQ(field.fieldEditor()->selectedRange(), (KesPlatformTextView::Range{0, 9}));
    // One editor per cell, kept for the next edit; a cell without a field edits in a zero-wide frame.
    KesTextFieldEditor *first = field.fieldEditor();
    field.endEditing();
    field.beginEditing();
    EXPECT_EQ(field.fieldEditor(), first);
    // The editor is 8 narrower than its field: 200 gives 192. Without a field the width counts as
    // 0, which gives -8, and the rectangle is left that way.
    EXPECT_EQ(KesNameTextFieldCell().editorFrame(), cg::Rect(3, 4, -8, 25));
}

TEST_F(KesNameTextFieldTest, PressesInTheMarginsReachTheViewBeneath)
{
    // Fills the whole window, so any press the field lets through lands here and is counted.
    auto *behind = new KesNameFieldPressCounter(&window);
    behind->setGeometry(0, 0, 300, 80);
    KesNameTextField &field = make<KesCountingNameTextField>(200, 30);
    field.raise();
    auto &counted = static_cast<KesCountingNameTextField &>(field);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // 1 point inside the left edge and the top edge: outside the visual bounds.
    for (const QPoint margin : {QPoint(11, 25), QPoint(100, 11)}) {
        // The click goes to the window, so Qt itself picks the widget that gets it. Sent to the
        // field directly, it would skip the very choice that is tested. The point (11, 25) is (1,
        // 15) in the field, left of the visual bounds, which start at x 2.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, margin);
        EXPECT_EQ(field.hitTest(cg::Point(margin.x(), margin.y())), nullptr);
    }
    EXPECT_EQ(behind->presses, 2);
    EXPECT_EQ(counted.cellPresses, 0);
    // This is the centre of the field: 10 + 100 across and 10 + 15 down.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(110, 25));
    EXPECT_EQ(field.hitTest(cg::Point(110, 25)), &field);
    EXPECT_EQ(behind->presses, 2);
    EXPECT_EQ(counted.cellPresses, 1);
}

TEST_F(KesNameTextFieldTest, OnlyAnEnabledOrEditableFieldTakesThePressAndOnlyBothEdit)
{
    struct Row {
        bool enabled, editable;
        int reaches;
        bool edits;
    };
    // One of the two flags is enough for the press to reach the cell, but an edit needs both. The
    // fields here are not made selectable; the next test shows that a selectable one opens a
    // read-only editor.
    for (const Row row : {Row{true, true, 1, true}, Row{true, false, 1, false}, Row{false, true, 1, false}, Row{false, false, 0, false}}) {
        auto &field = make<KesCountingNameTextField>();
        field.setEnabled(row.enabled);
        field.setEditable(row.editable);
        field.mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, field, {50, 15}));
        EXPECT_EQ(field.cellPresses, row.reaches) << row.enabled << row.editable;
        EXPECT_EQ(field.fieldEditor() != nullptr && field.isEditing(), row.edits) << row.enabled << row.editable;
        // Each row starts with a fresh field. Otherwise the fields would pile up in the same place
        // in the window, an open editor among them.
        delete &field;
    }
}

TEST_F(KesNameTextFieldTest, ASelectableFieldThatCannotBeEditedLetsItsNameBeCopiedButNotChanged)
{
    KesNameTextField &field = make();
    auto recorder = std::make_shared<KesNameFieldRecorder>();
    field.setDelegate(recorder);
    // The order matters: the test is that a selectable field stays so through setEditable(false).
    // A field for which this was never called loses its I-beam at that point, as the next test
    // shows.
    field.setSelectable(true);
    field.setEditable(false);
    EXPECT_TRUE(field.isSelectable()) << "made selectable, it stays so when it stops being editable";
    // Called after the flags are set, so that the cursor is worked out from the new state.
    field.invalidateCursorRects();
    const KesCursorPtr ibeam = field.cursorAtPoint({100, 15});
    ASSERT_NE(ibeam, nullptr) << "the text can be selected";
    EXPECT_TRUE(ibeam->isEqual(KesCursorAdditions::kestorCursorIBeamWhite().get()));

    field.mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, field, {50, 15}));
    ASSERT_TRUE(field.isEditing()) << "a press opens the editor for selecting";
    KesTextFieldEditor *editor = field.fieldEditor();
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(editor->selectedRange(), (KesPlatformTextView::Range{0, 9})) << "the whole name, ready to copy";
    QTest::keyClicks(editor, QStringLiteral("Hero"));
    EXPECT_EQ(editor->string(), QStringLiteral("Rectangle")) << "typing changes nothing";
    // The clipboard is shared beyond this test, so it is emptied first. A name left there by an
    // earlier copy would otherwise pass for this one.
    QApplication::clipboard()->clear();
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Rectangle"));

    // Return and leaving send nothing, and the delegate hears of no edit.
    QTest::keyClick(editor, Qt::Key_Return);
    editor->clearFocus();
    EXPECT_FALSE(field.isEditing());
    EXPECT_EQ(field.stringValue(), QStringLiteral("Rectangle"));
    EXPECT_TRUE(target->actions.empty());
    EXPECT_TRUE(recorder->log.empty());

    // Editable again, the same editor types.
    field.setEditable(true);
    field.beginEditing();
    EXPECT_FALSE(field.fieldEditor()->isReadOnly());
    QTest::keyClicks(field.fieldEditor(), QStringLiteral("Hero"));
    QTest::keyClick(field.fieldEditor(), Qt::Key_Return);
    EXPECT_EQ(field.stringValue(), QStringLiteral("Hero"));
    // Return has committed the name but left the edit open, so there is no end yet. No value is
    // logged either, because the recorder is only the delegate here and not bound.
    EXPECT_EQ(recorder->log, (std::vector<QString>{"begin"}));

    // Neither editable nor selectable: a press opens nothing.
    field.endEditing();
    field.setEditable(false);
    // Turning editing off leaves the field selectable, so this flag has to be cleared by itself
    // before a press opens nothing.
    field.setSelectable(false);
    EXPECT_FALSE(field.isSelectable());
    field.mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, field, {50, 15}));
    EXPECT_FALSE(field.isEditing());
}

TEST_F(KesNameTextFieldTest, AFieldThatCannotBeEditedDrawsAtHalfOpacityWithoutAnIBeam)
{
    KesNameTextField &editable = make();
    editable.invalidateCursorRects();
    const KesCursorPtr ibeam = editable.cursorAtPoint({100, 15});
    ASSERT_NE(ibeam, nullptr);
    EXPECT_TRUE(ibeam->isEqual(KesCursorAdditions::kestorCursorIBeamWhite().get()));
    // Only the visual bounds show it.
    EXPECT_EQ(editable.cursorAtPoint({1, 15}), nullptr);
    const QImage full = kesNamePainted(editable);

    // This field lies exactly over the first one in the window, but each is rendered by itself, so
    // the two pictures do not mix.
    KesNameTextField &fixed = make();
    fixed.setEditable(false);
    fixed.invalidateCursorRects();
    EXPECT_EQ(fixed.cursorAtPoint({100, 15}), nullptr);
    const QImage half = kesNamePainted(fixed);
    // The background's alpha halves; the text, the same in both, too.
    const QPoint ground(190, 20);
    // The point lies near the right end of the visual bounds, beyond the short name, so it shows
    // background alone. It must have some alpha, since half of nothing would also be nothing.
    EXPECT_GT(qAlpha(full.pixel(ground)), 0);
    // Alpha is a whole number from 0 to 255, so an exact half may not exist: 255 gives 127. The
    // tolerance of 2 takes up such rounding.
    EXPECT_NEAR(qAlpha(half.pixel(ground)), qAlpha(full.pixel(ground)) / 2, 2);
}

TEST_F(KesNameTextFieldTest, WhileEditedTheBackgroundIsLitAndOnlyTheEditorShowsTheText)
{
    KesNameTextField &field = make();
    ASSERT_FALSE(field.isHovered());
    const QColor accent = kesNameTestColour(KesInspectorArtSheet::accentColor());
    // Counts the nearly opaque pixels within 30 of the accent colour in each channel. The faint
    // edges of the letters are left out, while small rounding differences still count.
    const auto accentPixels = [&](const QImage &picture) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                count += c.alpha() > 200 && std::abs(c.red() - accent.red()) < 30 && std::abs(c.green() - accent.green()) < 30 &&
                         std::abs(c.blue() - accent.blue()) < 30;
            }
        return count;
    };
    // Without the flag for children, the picture leaves out child widgets, so text drawn by the
    // editor cannot be taken for the field's own.
    const auto ownPainting = [&] { return kesNamePainted(field, QWidget::RenderFlags()); };
    const QImage plain = ownPainting();
    // Shows that the count does find the name in a plain field; without this, the count of 0 at
    // the end would prove nothing.
    EXPECT_GT(accentPixels(plain), 20);
    field.setIsHovered(true);
    const QImage hovered = ownPainting();
    field.setIsHovered(false);

    field.beginEditing();
    ASSERT_TRUE(field.isEditing());
    const QImage editing = ownPainting();
    // Lit as when hovered although the pointer is elsewhere, and no text of its own.
    const QPoint ground(190, 20);
    EXPECT_EQ(editing.pixel(ground), hovered.pixel(ground));
    // Were the lit and the plain background the same colour, the check above would pass without
    // any lighting.
    EXPECT_NE(editing.pixel(ground), plain.pixel(ground));
    EXPECT_EQ(accentPixels(editing), 0);
}

TEST_F(KesNameTextFieldTest, ThePlaceholderIsThePrimaryColourAtEightyPercentInTheFieldsFont)
{
    KesNameTextField &field = make();
    field.setStringValue(QString());
    const ct::FontRef font = KesArtSheet::inspectorFont();
    field.setPlaceholderString(QStringLiteral("Scene Name"));
    const ct::AttributedString &placeholder = field.placeholderAttributedString();
    EXPECT_EQ(placeholder.string(), QStringLiteral("Scene Name"));
    ASSERT_EQ(placeholder.runs().size(), 1u);
    cg::RGBA expected = KesInspectorArtSheet::primaryColor()->rgba();
    // The alpha is scaled, not replaced: a primary colour with an alpha of 0.5 would give 0.4.
    expected.a *= 0.8;
    ASSERT_TRUE(placeholder.runs()[0].color.has_value());
    EXPECT_EQ(*placeholder.runs()[0].color, expected);
    EXPECT_EQ(placeholder.runs()[0].font, field.font());
    // An empty field shows it.
    const QImage empty = kesNamePainted(field);
    field.setPlaceholderString(QString());
    // The two pictures differ only by the placeholder, so a difference means that it was drawn.
    EXPECT_NE(kesNamePainted(field), empty);
}

TEST_F(KesNameTextFieldTest, ATypedNameLeavesOnceThroughTheActionOrTheBinding)
{
    KesNameTextField &field = make();
    auto recorder = std::make_shared<KesNameFieldRecorder>();
    field.setDelegate(recorder);
    field.beginEditing();
    // The edit began with the whole name selected, so the typed letters replace it instead of
    // being added to it.
    QTest::keyClicks(field.fieldEditor(), QStringLiteral("Hero"));
    QTest::keyClick(field.fieldEditor(), Qt::Key_Return);
    EXPECT_EQ(field.stringValue(), QStringLiteral("Hero"));
    EXPECT_EQ(target->actions, (std::vector<QString>{"changeName:"}));
    // Return keeps the edit; ending it sends no second change.
    EXPECT_TRUE(field.isEditing());
    field.endEditing();
    EXPECT_EQ(target->actions.size(), 1u);
    EXPECT_EQ(recorder->log, (std::vector<QString>{"begin", "end"}));

    // Bound, the binding takes the text and the target hears nothing.
    field.bind(NSValueBinding, recorder.get(), QStringLiteral("name"));
    // Cleared after the binding is made, so the log holds the coming edit and nothing from before
    // it.
    recorder->log.clear();
    field.beginEditing();
    QTest::keyClicks(field.fieldEditor(), QStringLiteral("Villain"));
    // Losing the focus commits and ends the edit.
    field.fieldEditor()->clearFocus();
    EXPECT_EQ(recorder->value, QStringLiteral("Villain"));
    // The value stands between begin and end: the name is committed before the delegate hears that
    // the edit is over, so at that moment the bound object already holds it.
    EXPECT_EQ(recorder->log, (std::vector<QString>{"begin", "value Villain", "end"}));
    // This is still the one action of the first edit.
    EXPECT_EQ(target->actions.size(), 1u);
    EXPECT_FALSE(field.isEditing());
}

TEST_F(KesNameTextFieldTest, ACellOfAnotherClassFailsTheWakeUp)
{
    KesNameTextField &field = make();
    // The field has already woken up once with its proper cell inside make. Replacing the cell and
    // waking it again is what reaches the class check.
    field.setCell(std::make_unique<KesPlainTextFieldCell>());
    // The message gives the cell's platform class name, not the name of its C++ type.
    EXPECT_KES_ASSERTION(field.awakeFromNib(), "Object must be of class KesNameTextFieldCell (is class NSTextFieldCell).");
}
