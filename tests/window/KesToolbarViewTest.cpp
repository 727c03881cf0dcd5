// The mode strip: which buttons each mode shows, their titles and colours,
// the measured width, the centred frame, and the animation of the changes.
#include "window/KesToolbarView.h"

#include "artwork/KesArtSheetEditor.h"
#include "controls/transport/KesLoopButton.h"
#include "controls/transport/KesMainButton.h"
#include "controls/transport/KesPlayButton.h"
#include "controls/transport/KesRecordButton.h"
#include "foundation/KesMath.h"

#include "KesWindowTestSupport.h"

namespace {

// The buttons are children of the strip and the strip is a child of the window, so Qt deletes them
// all with the window member and the raw pointers need no cleanup.
class KesToolbarViewTest : public KesToolbarTest {
protected:
    // Wiring stops short of awakeFromNib: each test wakes the strip itself, which lets one of them
    // set a mode beforehand.
    KesToolbarViewTest()
    {
        window.resize(900, 60);
        strip = new KesToolbarView(&window);
        // The centre lies at 300 + 300 / 2 = 450. Later layouts change the width but must keep
        // this centre, and the frame check below relies on that number.
        strip->setGeometry(300, 10, 300, 41);
        animation = new KesMainButton(strip);
        transition = new KesMainButton(strip);
        hook = new KesMainButton(strip);
        play = new KesPlayButton(strip);
        record = new KesRecordButton(strip);
        loop = new KesLoopButton(strip);
        // The width of 100 is only a start that layout replaces with one measured from the title,
        // while the top of 4 and the height of 33 must survive every layout.
        for (KesMainButton *b : {animation, transition, hook}) b->setGeometry(0, 4, 100, 33);
        // Unlike the editor buttons, transport buttons keep the widths given here, so 27 and 31
        // enter directly into the expected strip widths.
        play->setGeometry(0, 7, 27, 27);
        record->setGeometry(0, 7, 31, 27);
        loop->setGeometry(0, 7, 27, 27);
        strip->setEditorButtons(animation, transition, hook);
        strip->setTransportButtons(play, record, loop);
    }
    // Jumps the strip and all six buttons to the end of their animations. Without it, frames and
    // alpha values read right after a mode change would be those of a change still under way.
    void settle()
    {
        for (QWidget *w : std::initializer_list<QWidget *>{strip, animation, transition, hook, play, record, loop})
            KesViewAnimator::finishAnimations(w);
    }
    QWidget window;
    KesToolbarView *strip;
    KesMainButton *animation, *transition, *hook;
    KesPlayButton *play;
    KesRecordButton *record;
    KesLoopButton *loop;
};

} // namespace

TEST_F(KesToolbarViewTest, StaysInvisibleUntilAModeShowsAButton)
{
    strip->setMode(3); // before waking, a mode is kept but lays nothing out
    EXPECT_EQ(strip->layoutCount(), 0);
    // Going back to 0 before waking means the strip must start from the latest mode, not from the
    // 3 it was given first.
    strip->setMode(0);
    strip->awakeFromNib();
    settle();
    EXPECT_EQ(strip->mode(), 0);
    EXPECT_DOUBLE_EQ(KesViewAnimator::alphaValue(strip), 0);
    for (QWidget *w : std::initializer_list<QWidget *>{animation, transition, hook, play, record, loop})
        EXPECT_DOUBLE_EQ(KesViewAnimator::alphaValue(w), 0);
    // With no buttons only the two end margins remain: 4 + 4 = 8.
    EXPECT_EQ(strip->width(), 8);
}

TEST_F(KesToolbarViewTest, EachModeShowsItsButtonsAndTitles)
{
    strip->awakeFromNib();
    // The shown buttons are listed from left to right, because the width check walks them in that
    // order to add up positions.
    struct Case {
        int mode;
        std::vector<QWidget *> shown;
        const char *animationTitle, *transitionTitle, *hookTitle;
    } cases[] = {
        {1, {}, "Edit Animation", "Edit Transition", "Edit Drivers"},
        {2, {animation, hook}, "Edit Animation", "Edit Transition", "Edit Drivers"},
        {3, {transition}, "Edit Animation", "Edit Transition", "Edit Drivers"},
        {4, {animation, play, record}, "Stop Editing Animation", "Edit Transition", "Edit Drivers"},
        {5, {animation}, "Stop Editing Animation", "Edit Transition", "Edit Drivers"},
        {6, {animation, record}, "Stop Editing Animation", "Edit Transition", "Edit Drivers"},
        {7, {hook}, "Edit Animation", "Edit Transition", "Stop Editing Drivers"},
        {8, {transition, play}, "Edit Animation", "Stop Editing Transition", "Edit Drivers"},
        {2, {animation, hook}, "Edit Animation", "Edit Transition", "Edit Drivers"},
    };
    // All rows run on one strip without a reset, so each also checks that the previous mode's
    // titles and buttons are undone. The repeated mode 2 comes after mode 8 for that reason.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        strip->setMode(c.mode);
        settle();
        EXPECT_EQ(animation->title(), QString::fromLatin1(c.animationTitle));
        EXPECT_EQ(transition->title(), QString::fromLatin1(c.transitionTitle));
        EXPECT_EQ(hook->title(), QString::fromLatin1(c.hookTitle));
        for (QWidget *w : std::initializer_list<QWidget *>{animation, transition, hook, play, record, loop}) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), w) != c.shown.end();
            EXPECT_DOUBLE_EQ(KesViewAnimator::alphaValue(w), shown ? 1 : 0);
            // A faded-out button must also be disabled, since an alpha of 0 alone does not stop a
            // widget from taking input.
            EXPECT_EQ(w->isEnabled(), shown);
        }
        EXPECT_EQ(animation->mainColor(), KesArtSheetEditor::recordColor());
        EXPECT_EQ(transition->mainColor(), KesArtSheetEditor::timeColor());
        EXPECT_EQ(hook->mainColor(), KesArtSheetEditor::hookColor());

        // The width, written out: 4 at each end, editor buttons 15 wider than
        // their title asks and 10 apart, transport buttons 10 after the one
        // before, overlapping by 2.
        double total = 4, x = 4;
        // Mode 4 with an animation button of width w: it sits at 4, and x becomes w + 14. Play
        // lands at w + 24 and moves x on by 10 + 27 - 2 to w + 49, record lands at w + 59 and
        // moves it to w + 88, and the end margin gives w + 92.
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            const bool last = i + 1 == c.shown.size();
            if (auto *editor = dynamic_cast<KesMainButton *>(c.shown[i])) {
                const double width = editor->intrinsicContentWidth() + 15;
                EXPECT_EQ(editor->geometry(), QRect(int(x), 4, int(width), 33));
                // The sums stay fractional and are cut to whole pixels only when compared, so that
                // rounding does not build up from button to button.
                total += width + (last ? 0 : 10);
                x += width + (last ? 0 : 10);
            } else {
                EXPECT_EQ(c.shown[i]->x(), int(x + 10));
                total += 10 + c.shown[i]->width() - 2;
                x += 10 + c.shown[i]->width() - 2;
            }
        }
        total += 4;
        // The left edge is rounded from the uncut total, while the width is cut. With no buttons
        // the total is 8, giving a left edge of 450 - 4 = 446.
        EXPECT_EQ(strip->geometry(), QRect(int(KesRound(450 - total * 0.5)), 10, int(total), 41));
        EXPECT_DOUBLE_EQ(KesViewAnimator::alphaValue(strip), c.shown.empty() ? 0 : 1);
    }
}

TEST_F(KesToolbarViewTest, WidthsOfTheTwoButtonModes)
{
    strip->awakeFromNib();
    strip->setMode(2);
    settle();
    EXPECT_EQ(strip->width(), int(4 + (animation->intrinsicContentWidth() + 15) + 10 + (hook->intrinsicContentWidth() + 15) + 4));
    strip->setMode(4);
    settle();
    // The two tens in a row are separate gaps: one follows the animation button because it is not
    // the last, the other leads into the play button.
    EXPECT_EQ(strip->width(), int(4 + (animation->intrinsicContentWidth() + 15) + 10 + 10 + (27 - 2) + 10 + (31 - 2) + 4));
    // The titles decide the widths: a longer title makes a wider button.
    EXPECT_GT(animation->intrinsicContentWidth(), hook->intrinsicContentWidth());
}

TEST_F(KesToolbarViewTest, ChangesAnimateOverThreeTenthsOfASecondAndOnlyOnANewMode)
{
    strip->awakeFromNib();
    // Finishing whatever waking started leaves only the mode change's animations to be found
    // below.
    settle();
    const int woken = strip->layoutCount();
    strip->setMode(5);
    strip->setMode(5);
    // The second call with the same mode must not lay out again, or it would restart the running
    // animations.
    EXPECT_EQ(strip->layoutCount(), woken + 1);
    const std::optional<ca::Animation> fade = KesViewAnimator::runningAnimation(strip, QStringLiteral("alphaValue"));
    const std::optional<ca::Animation> move = KesViewAnimator::runningAnimation(animation, QStringLiteral("frame"));
    ASSERT_TRUE(fade && move);
    EXPECT_DOUBLE_EQ(fade->duration, 0.3);
    EXPECT_DOUBLE_EQ(move->duration, 0.3);
    // Half-way on the run loop's clock the strip is half faded in; at the end fully.
    clock->advance(0.15);
    KesRunLoop::main().runOnce();
    const double half = KesViewAnimator::alphaValue(strip);
    // The bounds are wide so that the check does not depend on the timing curve, only on the fade
    // being under way.
    EXPECT_GT(half, 0.05);
    EXPECT_LT(half, 0.95);
    // Together the two steps make 0.35 seconds, safely past the duration of 0.3.
    clock->advance(0.2);
    KesRunLoop::main().runOnce();
    EXPECT_DOUBLE_EQ(KesViewAnimator::alphaValue(strip), 1);
    // Finished animations must also leave the animator's list, not merely stop changing values.
    EXPECT_EQ(KesViewAnimator::runningAnimationCount(), 0u);
}

namespace {

// Kept outside the test because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList kesQtWarnings;
void kesRecordQtWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) kesQtWarnings.push_back(message);
}

} // namespace

TEST_F(KesToolbarViewTest, AShownStripPaintsItsFadedButtonsWithoutWarnings)
{
    // The strip and its buttons all fade through opacity effects; an opaque
    // strip must not nest its effect around its buttons' ones.
    for (KesTransportButton *b : std::initializer_list<KesTransportButton *>{play, record, loop}) b->awakeFromNib();
    strip->awakeFromNib();
    strip->setMode(4);
    settle();
    window.show();
    kesQtWarnings.clear();
    // The handler is in place only while the window is painted, and the previous one returns
    // before the checks, so their own output is not collected.
    const QtMessageHandler previous = qInstallMessageHandler(kesRecordQtWarning);
    const QImage picture = window.grab().toImage();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(kesQtWarnings.isEmpty()) << kesQtWarnings.join(QStringLiteral("\n")).toStdString();
    // The picture shows the black pill with the red animation button on it.
    const QPoint inside = strip->geometry().topLeft() + QPoint(3, 20);
    EXPECT_EQ(picture.pixelColor(inside), QColor(0, 0, 0));
    const QPoint face = strip->geometry().topLeft() + animation->geometry().topLeft() + QPoint(6, 16);
    const cg::RGBA red = KesArtSheetEditor::recordColor()->rgba();
    // The tolerance of 0.02 is about five steps of an 8-bit channel, enough for the rounding
    // between float and pixel colours.
    EXPECT_NEAR(picture.pixelColor(face).redF(), red.r, 0.02);
    EXPECT_NEAR(picture.pixelColor(face).greenF(), red.g, 0.02);
}

// Hidden buttons are only faded out and may still lie where a shown one is. Going through the
// modes in turn leaves them at places from earlier layouts, which is where such an overlap would
// show.
TEST_F(KesToolbarViewTest, APressReachesTheShownButtonNotAHiddenOneOverIt)
{
    strip->awakeFromNib();
    // Mode 1 shows no button, so there is nothing to press in it.
    for (int mode = 2; mode <= 8; ++mode) {
        SCOPED_TRACE(mode);
        strip->setMode(mode);
        settle();
        for (QWidget *button : std::initializer_list<QWidget *>{animation, transition, hook, play, record, loop}) {
            if (KesViewAnimator::alphaValue(button) < 1) continue;
            EXPECT_EQ(strip->childAt(button->geometry().center()), button) << button->metaObject()->className();
        }
    }
}
