/*
 * Drives the platform's text view through a subclass that counts reported changes and records the
 * editing commands it is offered. Keys go straight into the key handler, which looks up a command
 * for the key, offers it to the subclass and falls back to ordinary editing when the offer is
 * declined. The fixture sets a 20-point font and a container 300 wide, both in model points. Sizes
 * are expected to stay the same in model points at any scale tested, while the laid-out document
 * grows with the scale.
 */
#include "KesUiTestSupport.h"

#include "platform/ui/KesPlatformTextView.h"

#include <QtCore/QMimeData>
#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextDocument>

#include <cmath>

namespace {

// Counts the changes it reports and the editing commands it is asked about.
class KesCountingTextView final : public KesPlatformTextView {
public:
    int changes = 0;
    std::vector<std::string> selectors;
    // The answer given to whatever command is offered, not to the newline alone. False lets the
    // key go on to the view's own handling.
    bool handleNewline = false;
    void type(int key, const QString &text)
    {
        // The event is handed over directly, so the view needs neither focus nor to be visible; it
        // stays hidden in these tests.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        keyPressEvent(&press);
    }
    using KesPlatformTextView::canInsertFromMimeData;
    using KesPlatformTextView::insertFromMimeData;

protected:
    void textDidChange() override { ++changes; }
    bool doCommandBySelector(const char *selector) override
    {
        selectors.emplace_back(selector);
        return handleNewline;
    }
};

class KesPlatformTextViewTest : public KesInputTest {
protected:
    void SetUp() override
    {
        KesInputTest::SetUp();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(20); // model points
        // The font has to be in the format before it is passed to the view. The tests use the same
        // format again to set attributes and to measure.
        characters.setFont(font);
        view.setTextAttributes(characters, QTextBlockFormat());
        view.setTextContainerWidth(300);
    }
    QTextCharFormat characters;
    KesCountingTextView view;
};

} // namespace

TEST_F(KesPlatformTextViewTest, StartsHiddenWithoutPaddingFrameOrRichText)
{
    EXPECT_TRUE(view.isHidden());
    EXPECT_EQ(view.document()->documentMargin(), 0);
    EXPECT_EQ(view.frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(view.acceptRichText());
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
    QMimeData picture;
    picture.setImageData(QImage(4, 4, QImage::Format_ARGB32));
    EXPECT_FALSE(view.canInsertFromMimeData(&picture)) << "no graphics imported";
    QMimeData marked;
    marked.setHtml(QStringLiteral("<b>bold</b>"));
    marked.setText(QStringLiteral("bold"));
    // The data holds both forms; the plain text is what gets in, so no bold weight appears in the
    // document's HTML.
    view.insertFromMimeData(&marked);
    EXPECT_FALSE(view.toHtml().contains(QStringLiteral("font-weight:700")));
    EXPECT_EQ(view.string(), QStringLiteral("bold"));
}

TEST_F(KesPlatformTextViewTest, OnlyTypingReportsAChange)
{
    // Text, attributes and scale set from code change the document, but must not be reported as
    // the user's edits.
    view.setString(QStringLiteral("Hi"));
    view.setTextAttributes(characters, QTextBlockFormat());
    view.scaleUnitSquare(2);
    EXPECT_EQ(view.changes, 0);
    view.type(Qt::Key_A, QStringLiteral("a"));
    // The letter lands after "Hi", so the caret stands at the end once the text has been set.
    EXPECT_EQ(view.string(), QStringLiteral("Hia"));
    EXPECT_EQ(view.changes, 1);
}

TEST_F(KesPlatformTextViewTest, ReturnIsOfferedAsInsertNewlineFirst)
{
    view.setString(QStringLiteral("Hi"));
    view.handleNewline = true;
    view.type(Qt::Key_Return, QStringLiteral("\r"));
    // The command was offered once and taken, so the key went no further and the text has no line
    // break.
    EXPECT_EQ(view.selectors, (std::vector<std::string>{"insertNewline:"}));
    EXPECT_EQ(view.string(), QStringLiteral("Hi"));
    view.handleNewline = false;
    view.type(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(view.document()->blockCount(), 2) << "not handled: the text view breaks the line";
}

TEST_F(KesPlatformTextViewTest, OneKeyTableNamesTheEditingCommands)
{
    struct Row {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *command; // nullptr: the key only types or moves the caret
    };
    const Qt::KeyboardModifiers altShift = Qt::AltModifier | Qt::ShiftModifier;
    // The keypad flag makes no difference, as for Up and Enter. Shift with Tab and Backtab are two
    // spellings of one command. Alt with Up has no command until Shift is added.
    const std::vector<Row> rows = {
        {Qt::Key_Return, Qt::NoModifier, "insertNewline:"},
        {Qt::Key_Enter, Qt::KeypadModifier, "insertNewline:"},
        {Qt::Key_Tab, Qt::NoModifier, "insertTab:"},
        {Qt::Key_Tab, Qt::ShiftModifier, "insertBacktab:"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "insertBacktab:"},
        {Qt::Key_Escape, Qt::NoModifier, "cancelOperation:"},
        {Qt::Key_Up, Qt::NoModifier, "moveUp:"},
        {Qt::Key_Up, Qt::KeypadModifier, "moveUp:"},
        {Qt::Key_Up, Qt::ShiftModifier, "moveUpAndModifySelection:"},
        {Qt::Key_Up, altShift, "moveParagraphBackwardAndModifySelection:"},
        {Qt::Key_Down, Qt::NoModifier, "moveDown:"},
        {Qt::Key_Down, Qt::ShiftModifier, "moveDownAndModifySelection:"},
        {Qt::Key_Down, altShift, "moveParagraphForwardAndModifySelection:"},
        {Qt::Key_B, Qt::MetaModifier, "moveBackward:"},
        {Qt::Key_F, Qt::MetaModifier, "moveForward:"},
        {Qt::Key_Up, Qt::AltModifier, nullptr},
        {Qt::Key_Down, Qt::ControlModifier, nullptr},
        {Qt::Key_B, Qt::NoModifier, nullptr},
        {Qt::Key_F, Qt::ControlModifier, nullptr},
        {Qt::Key_Left, Qt::NoModifier, nullptr},
    };
    for (const Row &row : rows) {
        const char *command = KesPlatformTextView::commandForKey(row.key, row.modifiers);
        // The string comparison accepts null on both sides, so rows without a command need no
        // separate check.
        EXPECT_STREQ(command, row.command) << row.key << " " << row.modifiers.toInt();
    }
    // An unhandled command lets the key through: "b" is typed, Escape is offered and ignored.
    view.setString(QString());
    view.selectors.clear();
    view.type(Qt::Key_Escape, QString());
    view.type(Qt::Key_B, QStringLiteral("b"));
    // "b" is missing from the list because it has no command and so is never offered.
    EXPECT_EQ(view.selectors, (std::vector<std::string>{"cancelOperation:"}));
    EXPECT_EQ(view.string(), QStringLiteral("b"));
}

TEST_F(KesPlatformTextViewTest, TheUsedSizeIsMeasuredInModelPointsAtEveryScale)
{
    view.setString(QStringLiteral("Measure"));
    const cg::Size one = view.usedTextSize();
    // One line of the font at 20 model points, measured as the layout measures it.
    QFont pixels = characters.font();
    // Converts the size so that a model point is one pixel: at 96 dots per inch, 20 × 72 / 96 is
    // 15 points, which is 20 pixels.
    pixels.setPointSizeF(20 * 72.0 / view.logicalDpiY());
    pixels.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(pixels);
    EXPECT_NEAR(one.height, metrics.height(), 1.5);
    EXPECT_NEAR(one.width, metrics.horizontalAdvance(QStringLiteral("Measure")), 2);

    view.scaleUnitSquare(2);
    EXPECT_DOUBLE_EQ(view.unitScale(), 2);
    const cg::Size two = view.usedTextSize();
    // The tolerance leaves room for the font's metrics not growing by exactly two.
    EXPECT_NEAR(two.height, one.height, 1);
    EXPECT_NEAR(two.width, one.width, 2);
    // Rendered at twice the size on the widget.
    EXPECT_NEAR(view.document()->size().height(), 2 * one.height, 2);

    // Lines break at the container's width in model points.
    view.setString(QStringLiteral("Measure Measure Measure Measure"));
    // One and a half words of width hold one word but not two, so the four words take four lines.
    view.setTextContainerWidth(one.width * 1.5);
    EXPECT_NEAR(view.usedTextSize().height, 4 * one.height, 4);
}

TEST_F(KesPlatformTextViewTest, SelectsRangesAndWords)
{
    view.setString(QStringLiteral("Hello big world"));
    view.setSelectedRange({6, 3});
    EXPECT_EQ(view.selectedRange(), (KesPlatformTextView::Range{6, 3}));
    view.setSelectedRange({10, 99});
    // The text has 15 characters, so from 10 there are 5 left of the 99 asked for.
    EXPECT_EQ(view.selectedRange(), (KesPlatformTextView::Range{10, 5})) << "clamped to the text";
    // Index 7 is the "i" of "big", and the range covers the whole word from 6.
    EXPECT_EQ(view.wordRangeAtIndex(7), (KesPlatformTextView::Range{6, 3}));
    EXPECT_EQ(view.wordRangeAtIndex(0), (KesPlatformTextView::Range{0, 5}));
}
