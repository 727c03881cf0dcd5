// The small text classes: the inspector's text view (Return, the nested
// resign, hover and focus colours, the label), the inspector's field
// editor, the vertically centred cell, the link view, the zoom badge and
// its flash on the manual clock, and the attributed-string shorthands.
#include "controls/text/KesInspectorTextFieldEditor.h"
#include "controls/text/KesInspectorTextView.h"
#include "controls/text/KesLinkTextView.h"
#include "controls/text/KesVerticallyCenteredTextfieldCell.h"
#include "controls/text/KesZoomLabel.h"
#include "controls/text/NSAttributedString+WDMAdditions.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/ui/KesViewAnimation.h"
#include "platform/ui/NSCursor+KestorAdditions.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>

namespace {

// Keeps the text of each notice in order, so a test can check both how often the view reported an
// edit and what it held at that moment. With resignAgain set it calls back into the view from
// inside the notice, which is how the nested resign is reached.
class KesTextViewDelegateRecorder final : public KesInspectorTextViewChangeDelegate {
public:
    void didChangeValueOfInspectorTextView(KesInspectorTextView *textView) override
    {
        // Read during the notice, so text typed later doesn't alter an entry already recorded.
        texts.push_back(textView->string());
        // The box's own work may ask the view to give up the focus again.
        if (resignAgain) nestedAnswers.push_back(textView->resignFirstResponderStatus());
    }
    std::vector<QString> texts;
    // One answer for each nested request; stays empty while resignAgain is false.
    std::vector<bool> nestedAnswers;
    bool resignAgain = false;
};

// Stands in for the view's label and holds only the flag, so a test sees directly what the view
// passed on.
class KesTextViewLabelRecorder final : public KesInspectorMouseOverLabel {
public:
    bool isMouseOver() const override { return mouseOver; }
    void setIsMouseOver(bool over) override { mouseOver = over; }
    bool mouseOver = false;
};

// Adds a real window to the event fixture. Views are made before or after the window is shown, and
// time passes only through advance(), on the fixture's manual clock.
class KesTextViewsTest : public KesControlsEventTest {
protected:
    template <class View> View &add(QRect geometry)
    {
        // The window is the Qt parent and deletes the view, so the reference returned is good
        // until the fixture goes and a test must not delete it.
        auto *view = new View(&window);
        view->setGeometry(geometry);
        view->show();
        return *view;
    }
    void showWindow()
    {
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        // Focus checks need an active window. A failed ASSERT leaves only this helper, not the
        // calling test, which runs on with the failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Moves the clock and turns the run loop once.
    void advance(double seconds)
    {
        // The clock moves first, so that the single turn after it sees the new time. An animation
        // that starts in that turn has not progressed yet; another advance() is needed to see it
        // move.
        clock->advance(seconds);
        KesRunLoop::main().runOnce();
    }
    QWidget window;
};

} // namespace

TEST_F(KesTextViewsTest, ReturnEndsTheEditOnceAndKeepsTheFocus)
{
    auto &view = add<KesInspectorTextView>(QRect(10, 10, 160, 60));
    auto &other = add<QWidget>(QRect(200, 10, 40, 40));
    other.setFocusPolicy(Qt::StrongFocus);
    showWindow();
    auto delegate = std::make_shared<KesTextViewDelegateRecorder>();
    view.setValueChangeDelegate(delegate);
    view.setFocus();
    QTest::keyClicks(&view, QStringLiteral("Hello"));
    QTest::keyClick(&view, Qt::Key_Return);
    // One notice, and the text carries no line break: Return is taken as the end of the edit, not
    // typed.
    EXPECT_EQ(delegate->texts, (std::vector<QString>{"Hello"}));
    EXPECT_TRUE(view.hasFocus());
    EXPECT_EQ(view.string(), QStringLiteral("Hello"));
    // The line-break commands still type a new line, and tell no one.
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&view, QStringLiteral("World"));
    EXPECT_EQ(view.string(), QStringLiteral("Hello\nWorld"));
    EXPECT_EQ(delegate->texts.size(), 1u);
    // Leaving for another view ends the edit once more; a delegate that asks
    // again within its notice gets true and no second notice.
    delegate->resignAgain = true;
    // Moving the focus makes the view resign and send its second notice, inside which the recorder
    // asks it to resign again.
    other.setFocus();
    // Two entries, not three: the nested request added none, though it was made while the second
    // notice was still running.
    EXPECT_EQ(delegate->texts, (std::vector<QString>{"Hello", "Hello\nWorld"}));
    EXPECT_EQ(delegate->nestedAnswers, (std::vector<bool>{true}));
    // The mark that a resign is under way is down again afterwards, so a later edit can end
    // normally.
    EXPECT_FALSE(view.isResigningFirstResponder());
    EXPECT_FALSE(view.hasFocus());
}

TEST_F(KesTextViewsTest, HoverOrFocusLightsTheBackgroundAndTheLabelFollows)
{
    auto &view = add<KesInspectorTextView>(QRect(10, 10, 160, 60));
    showWindow();
    // The window's activation may have given it the focus.
    view.clearFocus();
    // The plain colour is expected only with neither hover nor focus, so the checks below mean
    // nothing if the view still has the focus.
    ASSERT_FALSE(view.hasFocus());
    auto label = std::make_shared<KesTextViewLabelRecorder>();
    view.setLabel(label);
    const auto plain = KesInspectorArtSheet::textFieldBackgroundColor();
    const auto focus = KesInspectorArtSheet::textFieldFocus();
    EXPECT_EQ(view.backgroundColor(), plain);
    // Called directly, so the result doesn't depend on where the real pointer is.
    view.mouseEntered();
    EXPECT_EQ(view.backgroundColor(), focus);
    EXPECT_TRUE(view.isMouseOver());
    EXPECT_TRUE(label->mouseOver);
    view.mouseExited();
    EXPECT_EQ(view.backgroundColor(), plain);
    EXPECT_FALSE(label->mouseOver);
    // Focused, it stays lit without the pointer until the focus goes.
    view.setFocus();
    EXPECT_EQ(view.backgroundColor(), focus);
    view.clearFocus();
    EXPECT_EQ(view.backgroundColor(), plain);
    // The colour shows: the painted background differs between the two.
    const QImage dark = kesPainted(view);
    view.mouseEntered();
    const QImage lit = kesPainted(view);
    // The view is 160 by 60 and empty, so this point near its lower right corner shows background
    // and no text.
    EXPECT_NE(dark.pixel(150, 50), lit.pixel(150, 50));
    // Rules out a plain state that paints nothing, which would also differ from the lit one.
    EXPECT_GT(qAlpha(dark.pixel(150, 50)), 0);
}

TEST_F(KesTextViewsTest, TheFieldEditorHasTheInspectorsColoursAndKeepsTheWhiteIBeam)
{
    auto &editor = add<KesInspectorTextFieldEditor>(QRect(10, 10, 100, 20));
    showWindow();
    const KesCursorPtr ibeam = KesCursorAdditions::kestorCursorIBeamWhite();
    ASSERT_NE(editor.cursor(), nullptr);
    EXPECT_TRUE(editor.cursor()->isEqual(ibeam.get()));
    EXPECT_EQ(editor.palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(editor.palette().color(QPalette::HighlightedText), QColor(Qt::black));
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    // Typed text takes the accent colour from the character attributes, while the palette's own
    // text colour is white; the two are set apart and checked apart.
    EXPECT_EQ(editor.textCharacterAttributes().foreground().color(), QColor::fromRgbF(float(accent.r), float(accent.g), float(accent.b), float(accent.a)));
    // Another view's cursor on the editor gives way on the next move.
    editor.viewport()->setCursor(Qt::PointingHandCursor);
    editor.mouseMoved();
    EXPECT_EQ(editor.viewport()->cursor().shape(), ibeam->qtCursor().shape());
}

namespace {
// A cell whose text needs a given height.
class KesCentredCellOfHeight final : public KesVerticallyCenteredTextfieldCell {
public:
    explicit KesCentredCellOfHeight(double height) : m_height(height) {}
    // Ignores the bounds' height and any font, so the expected places follow from the given
    // numbers alone.
    cg::Size cellSizeForBounds(const cg::Rect &bounds) const override { return cg::Size(bounds.width(), m_height); }

private:
    double m_height;
};
} // namespace

// The offset is half the spare height, rounded: bounds 30 and text 17 leave 13, half is 6.5, so y
// is 7 and the height stays 17. For text 40 in bounds 30 the spare height is negative, so the
// rectangle stays at 0 with the full 30.
TEST_F(KesTextViewsTest, TheCentredCellMovesItsTextByHalfTheSpareHeightInWholePoints)
{
    struct Row {
        double boundsHeight, textHeight, y, height;
    };
    for (const Row row : {Row{30, 17, 7, 17},   // 6.5 rounds away from zero
                          Row{30, 16, 7, 16},   //
                          Row{29, 16, 7, 16},   // 6.5 again
                          Row{30, 18, 6, 18},   //
                          Row{30, 30, 0, 30},   // no spare height
                          Row{30, 40, 0, 30}}) { // taller text is not moved
        const KesCentredCellOfHeight cell(row.textHeight);
        EXPECT_EQ(cell.drawingRectForBounds(cg::Rect(0, 0, 100, row.boundsHeight)), cg::Rect(0, row.y, 100, row.height))
            << row.boundsHeight << " " << row.textHeight;
    }
    // An edit starts at the centred place, centred once.
    KesCentredCellOfHeight cell(17);
    cell.setAttributedStringValue(ct::AttributedString(QStringLiteral("Title")));
    // Declared after the fixture's window and so destroyed before it; if the edit makes it a child
    // of the window, Qt takes it off the parent's list first and it isn't deleted twice.
    KesPlatformTextView editor;
    showWindow();
    cell.editWithFrame(cg::Rect(0, 0, 100, 30), &window, editor);
    EXPECT_EQ(editor.geometry(), QRect(0, 7, 100, 17));
    EXPECT_EQ(editor.string(), QStringLiteral("Title"));
    // The flag is already down when the call returns, though the editor keeps its place.
    EXPECT_FALSE(cell.isEditingOrSelecting());
    cell.selectWithFrame(cg::Rect(0, 20, 100, 30), &window, editor, 1, 3);
    // The offset adds to the frame's own origin: 20 + 7 = 27.
    EXPECT_EQ(editor.geometry(), QRect(0, 27, 100, 17));
    EXPECT_EQ(editor.selectedRange(), (KesPlatformTextView::Range{1, 3}));
    // The measured text of a real cell is centred the same way.
    KesVerticallyCenteredTextfieldCell measured;
    measured.setAttributedStringValue(ct::AttributedString(QStringLiteral("Title"), KesArtSheet::inspectorFont()));
    const double needed = measured.cellSizeForBounds(cg::Rect(0, 0, 100, 40)).height;
    ASSERT_GT(needed, 0);
    // With the text strictly between 0 and 40 high there is spare height, so the centring is
    // tested and not the case of taller text.
    ASSERT_LT(needed, 40);
    // Repeats the subtraction in float, as the result can differ from the measured double in its
    // last digits; comparing with needed itself could fail.
    EXPECT_EQ(measured.drawingRectForBounds(cg::Rect(0, 0, 100, 40)).height(), double(40.0f - (40.0f - float(needed))));
}

namespace {
// Records the address in place of opening it, so a click in the test starts no browser.
class KesRecordingLinkTextView final : public KesLinkTextView {
public:
    using KesLinkTextView::KesLinkTextView;
    std::vector<QString> opened;

protected:
    void openLink(const QString &url) override { opened.push_back(url); }
};
} // namespace

TEST_F(KesTextViewsTest, TheLinkPhraseBecomesALinkWithThePointingHand)
{
    auto &view = add<KesRecordingLinkTextView>(QRect(10, 10, 280, 40));
    showWindow();
    view.setString(QStringLiteral("Read the guide for more."));
    view.setLinkName(QStringLiteral("guide"));
    view.setUrl(QStringLiteral("https://example.org/guide"));
    view.awakeFromNib();
    // "guide" covers indexes 9 to 13 of the 24 characters, and 23 is the closing full stop.
    const long at = 9, length = 5, last = 23;
    for (long i = 0; i <= last; ++i) {
        const bool inLink = i >= at && i < at + length;
        EXPECT_EQ(view.linkAtIndex(i), inLink ? QStringLiteral("https://example.org/guide") : QString()) << i;
        const KesCursorPtr cursor = view.cursorAtIndex(i);
        if (i == last) {
            // The last character has no cursor of its own, while 0 to 22 have the arrow or the
            // hand.
            EXPECT_EQ(cursor, nullptr);
        } else {
            ASSERT_NE(cursor, nullptr) << i;
            EXPECT_EQ(cursor->system(), inLink ? KesCursor::System::PointingHand : KesCursor::System::Arrow) << i;
        }
    }
    const cg::Rect link = view.linkRect();
    ASSERT_GT(link.width(), 10);
    ASSERT_GT(link.height(), 5);
    view.mouseMovedTo(cg::Point(link.midX(), link.midY()));
    EXPECT_EQ(view.cursor()->system(), KesCursor::System::PointingHand);
    // Still on the phrase's line but 20 points before it, so only the horizontal place decides the
    // cursor.
    view.mouseMovedTo(cg::Point(link.minX() - 20, link.midY()));
    EXPECT_EQ(view.cursor()->system(), KesCursor::System::Arrow);
    // A click on the phrase opens the address; one beside it does not.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(int(link.minX()) - 20, int(link.midY())));
    // Checked between the clicks, so the single entry below must come from the second one.
    EXPECT_TRUE(view.opened.empty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(int(link.midX()), int(link.midY())));
    EXPECT_EQ(view.opened, (std::vector<QString>{"https://example.org/guide"}));
}

TEST_F(KesTextViewsTest, ALinkViewWithoutItsPhraseGetsNoLinkAndNoCursor)
{
    auto &view = add<KesRecordingLinkTextView>(QRect(10, 10, 280, 40));
    showWindow();
    view.setString(QStringLiteral("Nothing to follow here."));
    view.setLinkName(QStringLiteral("guide"));
    view.setUrl(QStringLiteral("https://example.org/guide"));
    view.awakeFromNib();
    for (long i = 0; i < long(view.string().size()); ++i) {
        EXPECT_EQ(view.linkAtIndex(i), QString()) << i;
        // Without the phrase not even the arrow is set, unlike the text around a link that was
        // found.
        EXPECT_EQ(view.cursorAtIndex(i), nullptr) << i;
    }
    EXPECT_EQ(view.linkRect(), cg::Rect::zero());
}

TEST_F(KesTextViewsTest, TheZoomBadgeShowsTheRoundedPercentLitAtOneHundred)
{
    struct Row {
        double zoom;
        const char *title;
        bool highlighted;
    };
    KesZoomLabel label;
    EXPECT_EQ(label.zoom(), 1.0);
    // A new badge starts fully transparent and appears only when flashed or shown.
    EXPECT_EQ(KesViewAnimator::alphaValue(&label), 0);
    // The title and the light follow different rules. 0.9995 and 1.0015 both round to 100%, but
    // only the first is close enough to 1 to be lit; 0.125 is 12.5 percent and rounds up to 13.
    // The rows share one label, so the light must also go out and come back.
    for (const Row row : {Row{1.25, "125%", false}, Row{0.9995, "100%", true}, Row{0.5, "50%", false}, Row{1.0015, "100%", false},
                          Row{0.125, "13%", false}, Row{1.0, "100%", true}}) {
        label.setZoom(row.zoom);
        EXPECT_EQ(label.title(), QString::fromUtf8(row.title)) << row.zoom;
        EXPECT_EQ(label.isHighlighted(), row.highlighted) << row.zoom;
    }
}

TEST_F(KesTextViewsTest, ASecondFlashKeepsTheBadgeUpUntilASecondAfterIt)
{
    auto &label = add<KesZoomLabel>(QRect(10, 10, 60, 22));
    label.flashVisible();
    EXPECT_EQ(KesViewAnimator::alphaValue(&label), 1);
    advance(0.6);
    // Restarts the wait: the hide due at 1.0 s moves to 1.6 s. Had the first one stayed pending,
    // the badge would already be fading at the 1.5 s check.
    label.flashVisible();
    advance(0.9); // 1.5 s after the first flash
    EXPECT_EQ(KesViewAnimator::alphaValue(&label), 1);
    EXPECT_TRUE(label.hasScheduledFlashHide());
    advance(0.1); // 1.0 s after the second: the hide begins, animated
    // Nothing is scheduled once the hide begins, even though the fade is still to run.
    EXPECT_FALSE(label.hasScheduledFlashHide());
    advance(0.1);
    EXPECT_LT(KesViewAnimator::alphaValue(&label), 1);
    EXPECT_GT(KesViewAnimator::alphaValue(&label), 0);
    // 0.6 s after the hide began, by which time the fade must be over.
    advance(0.5);
    EXPECT_EQ(KesViewAnimator::alphaValue(&label), 0);
    // Shown and hidden at once, with nothing pending.
    label.showAnimated(false);
    // Read without turning the run loop: unanimated, the alpha is set within the call.
    EXPECT_EQ(KesViewAnimator::alphaValue(&label), 1);
    label.hideAnimated(false);
    EXPECT_EQ(KesViewAnimator::alphaValue(&label), 0);
}

TEST(KesAttributedStringAdditionsTest, TheShorthandsSetOnlyWhatTheyAreGiven)
{
    const ct::AttributedString plain = kes::attributedString(QStringLiteral("Plain"), nullptr, std::nullopt);
    EXPECT_EQ(plain.string(), QStringLiteral("Plain"));
    // Text without font or colour still makes one run, with both left unset.
    ASSERT_EQ(plain.runs().size(), 1u);
    EXPECT_EQ(plain.runs()[0].font, nullptr);
    EXPECT_FALSE(plain.runs()[0].color.has_value());

    const ct::FontRef font = KesArtSheet::inspectorFont();
    const cg::RGBA red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    ct::AttributedString text = kes::attributedString(QStringLiteral("Name"), font, red);
    kes::appendString(text, QStringLiteral(": "), KesStringAttributes{nullptr, blue, std::nullopt});
    kes::appendString(text, QStringLiteral("value"), nullptr, std::nullopt);
    EXPECT_EQ(text.string(), QStringLiteral("Name: value"));
    // One run for each piece. The appended ones don't take over the font or colour before them:
    // the last was given neither and has neither.
    ASSERT_EQ(text.runs().size(), 3u);
    EXPECT_EQ(text.runs()[0].font, font);
    EXPECT_EQ(text.runs()[1].color, std::optional<cg::RGBA>(blue));
    EXPECT_EQ(text.runs()[2].font, nullptr);
    EXPECT_FALSE(text.runs()[2].color.has_value());
    // An added attribute covers the whole string as it is now.
    kes::addAttribute(text, KesStringAttributes{nullptr, red, std::nullopt});
    // Summing the lengths shows that the colour leaves no gap, without fixing how many runs
    // remain, since equal neighbours might be joined. Here the sum must be 4 + 2 + 5 = 11.
    int covered = 0;
    for (const ct::AttributedRun &run : text.runs()) {
        EXPECT_EQ(run.color, std::optional<cg::RGBA>(red));
        covered += run.length;
    }
    EXPECT_EQ(covered, text.string().size());
}
