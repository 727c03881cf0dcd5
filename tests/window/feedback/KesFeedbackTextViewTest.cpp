/*
 * Drives a feedback text view and its prompt in a real, shown window, placed between a line edit
 * and a button so that the focus has somewhere to go in both directions. Each test gets fresh
 * widgets from the fixture, sends them synthetic keys, and checks both what the view reports and
 * what its viewport paints. The pixel checks take the bottom right pixel of a grabbed viewport as
 * the background and count whatever differs from it as ink.
 */
#include "window/feedback/KesFeedbackTextView.h"

#include "KesTestWidgetApplication.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace {

// Collects the regions the viewport is painted in.
class FeedbackPaintRecorder final : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The regions are united, so a repaint split over several paint events still counts as one
        // covered area. The filter returns false, which lets the viewport go on and paint itself.
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

class FeedbackTextViewTest : public ::testing::Test {
protected:
    FeedbackTextViewTest()
    {
        window.setGeometry(60, 60, 360, 240);
        before.setGeometry(10, 10, 200, 24);
        message.setGeometry(10, 44, 300, 120);
        after.setGeometry(10, 180, 100, 30);
        window.show();
        message.setFocus();
    }

    // The viewport's inked pixels right of where a short typed word ends:
    // only the long prompt reaches there.
    int promptInk()
    {
        const QImage picture = message.viewport()->grab().toImage();
        const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
        int count = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 60; x < picture.width(); ++x)
                if (picture.pixel(x, y) != background) ++count;
        return count;
    }

    // Members are constructed in the order of their declaration, so this one creates the widget
    // application before the widgets below, as Qt requires.
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    // Declared before its children and so destroyed after them: each child leaves the window
    // first, and the window never tries to delete a member object.
    QWidget window;
    QLineEdit before{&window};
    KesFeedbackTextView message{&window};
    QPushButton after{QStringLiteral("Send"), &window};
};

TEST_F(FeedbackTextViewTest, ThePromptIsLightGreySystemTextAt12PixelsInTheInsetShiftedBounds)
{
    EXPECT_EQ(KesFeedbackTextView::placeholderString(), QStringLiteral("Please, tell us what we can do better."));
    const QFont font = KesFeedbackTextView::placeholderFont();
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(font.family(), QApplication::font().family());
    const QColor grey = KesFeedbackTextView::placeholderColor();
    // Two thirds of 255 is 170. The tolerance is smaller than one 8-bit step, about 0.0039, so no
    // neighbouring grey passes.
    EXPECT_NEAR(grey.redF(), 2.0 / 3.0, 0.003);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());

    const QRect viewport = message.viewport()->rect();
    // Left and right move in by 5 and 3, while top and bottom both move up by 1, so the height
    // stays. A viewport 300 wide gives a prompt 292 wide that starts at x 5.
    EXPECT_EQ(message.placeholderRect(), QRectF(viewport).adjusted(5, -1, -3, -1));

    // Drawn left-aligned from the rectangle's left edge.
    const QImage picture = message.viewport()->grab().toImage();
    picture.save(QStringLiteral(KES_WINDOW_FEEDBACK_PICTURES "/feedback-message-empty.png"));
    const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
    // Starting past the last column and at the brightest value makes a picture without ink fail
    // the checks below.
    int firstInk = picture.width();
    int darkest = 255;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background) {
                firstInk = std::min(firstInk, x);
                darkest = std::min(darkest, picture.pixelColor(x, y).value());
            }
    // The strokes' cores are the grey itself, never darker.
    EXPECT_NEAR(darkest, grey.value(), 2);
    EXPECT_GE(firstInk, 5);
    EXPECT_LE(firstInk, 8);
    EXPECT_GT(promptInk(), 30);
}

TEST_F(FeedbackTextViewTest, ThePromptShowsOnlyWhileTheTextIsEmptyAndComesBackWithTheLastDeletion)
{
    ASSERT_TRUE(message.drawsPlaceholder());
    QTest::keyClicks(&message, QStringLiteral("Hi"));
    EXPECT_EQ(message.toPlainText(), QStringLiteral("Hi"));
    EXPECT_FALSE(message.drawsPlaceholder());
    message.viewport()->grab().toImage().save(QStringLiteral(KES_WINDOW_FEEDBACK_PICTURES "/feedback-message-typed.png"));
    EXPECT_EQ(promptInk(), 0);

    // One letter is left after this, so the prompt has to stay hidden.
    QTest::keyClick(&message, Qt::Key_Backspace);
    EXPECT_FALSE(message.drawsPlaceholder());
    EXPECT_EQ(promptInk(), 0);

    // The last deletion repaints the whole prompt at once, not only the
    // deleted letter's line: in a narrow field the prompt wraps over several.
    message.resize(110, 120);
    // Delivers the repaint caused by the resize before the recorder is installed, so that it
    // records just what the deletion repaints.
    QCoreApplication::processEvents();
    FeedbackPaintRecorder recorder;
    message.viewport()->installEventFilter(&recorder);
    QTest::keyClick(&message, Qt::Key_Backspace);
    // Repaints are queued, so they have to be delivered while the recorder is still installed.
    QCoreApplication::processEvents();
    message.viewport()->removeEventFilter(&recorder);
    EXPECT_TRUE(message.drawsPlaceholder());
    // The prompt's rectangle starts at y -1, outside the viewport, where nothing can be painted.
    // Without the clipping the region could not contain it.
    EXPECT_TRUE(recorder.painted.contains(message.placeholderRect().toAlignedRect() & message.viewport()->rect()));
    EXPECT_GT(promptInk(), 30);
}

TEST_F(FeedbackTextViewTest, TypedTextStartsWhereThePromptStands)
{
    // Set from the program too, the text keeps the padding the prompt lines up with.
    message.setPlainText(QStringLiteral("I"));
    // A cursor made from the document stands at position 0, so this is the caret in front of the
    // "I".
    const QRect caret = message.cursorRect(QTextCursor(message.document()));
    EXPECT_NEAR(caret.left(), message.placeholderRect().left(), 1.5);
    EXPECT_NEAR(caret.top(), message.placeholderRect().top(), 1.5);
}

TEST_F(FeedbackTextViewTest, TabAndShiftTabMoveTheFocusInsteadOfTyping)
{
    QTest::keyClicks(&message, QStringLiteral("ab"));
    QTest::keyClick(&message, Qt::Key_Tab);
    // The window is asked rather than the application, so the check holds even when the window is
    // not the active one.
    EXPECT_EQ(window.focusWidget(), &after);
    message.setFocus();
    QTest::keyClick(&message, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.focusWidget(), &before);
    EXPECT_EQ(message.toPlainText(), QStringLiteral("ab"));
    // Return still types a new line.
    message.setFocus();
    // The caret still stands behind "ab", since moving the focus away and back did not move it.
    QTest::keyClick(&message, Qt::Key_Return);
    EXPECT_EQ(message.toPlainText(), QStringLiteral("ab\n"));
}

} // namespace
