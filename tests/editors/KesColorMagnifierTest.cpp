// The screen colour magnifier over a picture of the test's own: what it
// reports on opening, moving, a click and Escape, unsafe places, the capture
// square and the pixel read, the loupe's shift at the screen's edges, the
// window made key again when the application comes back, and the desktop's
// picker taking the pick instead of the window.
#include "editors/KesColorMagnifier.h"
#include "editors/KesColorMagnifierView.h"
#include "editors/KesColorMagnifierWindow.h"

#include "foundation/WDMNotificationCenter.h"
#include "platform/system/KesDesktopColorPicker.h"

#include "../controls/KesControlsEventScript.h"

#include <QtGui/QScreen>
#include <QtTest/QTest>

namespace {

// Opens the magnifier over a painted 400 × 300 picture and records what it tells its delegate, so
// each reported colour can be traced to a known pixel. The fixture sets the delegate and the
// picture source first; a test then places the scripted pointer, calls showWindow, and ends with a
// click, Escape or cancelOperation. The pointer has to be placed before opening, because opening
// already reads it. Reports gather in the shared delegate, so tests that open more than once clear
// it in between.
struct KesRecordingMagnifierDelegate final : KesColorMagnifierDelegate {
    struct Pick {
        KesColorPtr color;
        bool continuously;
    };
    // Hands out the same object at each call, so a test can tell that a reported colour is the
    // start itself and not an equal one.
    KesColorPtr originalColorForMagnifier(KesColorMagnifier &) override { return original; }
    void colorMagnifierDidPickColor(KesColorMagnifier &, const KesColorPtr &color, bool continuously) override { picks.push_back({color, continuously}); }
    void colorMagnifierDidClose() override { ++closes; }
    bool isSafePickLocation(cg::Point) override { return safe; }
    // Pure green occurs nowhere in the painted picture, so the start cannot be mistaken for a
    // pixel that was read.
    KesColorPtr original = KesColor::colorWithRed(0, 1, 0, 1);
    std::vector<Pick> picks;
    int closes = 0;
    bool safe = true;
};

// A desktop picker that answers at once.
struct KesAnsweringDesktopPicker final : KesDesktopColorPicker {
    bool isAvailable() override { return true; }
    // Calls back before it returns, so the outcome is settled by the time showWindow comes back
    // and no event loop has to run.
    void pickColor(std::function<void(const KesDesktopPickedColor &)> done) override
    {
        ++asked;
        done(answer);
    }
    KesDesktopPickedColor answer;
    int asked = 0;
};

const QColor kesBlue(0, 0, 255), kesOrange(255, 128, 0);

// Allows less than one step of 255 per channel: a green of 0.5 gives 127.5 and matches 128. Alpha
// is not compared, so a test that cares checks it separately.
bool kesIs(const KesColorPtr &color, const QColor &expected)
{
    const WDMRGB rgb = color->rgb();
    return std::abs(rgb.red * 255 - expected.red()) < 1 && std::abs(rgb.green * 255 - expected.green()) < 1 && std::abs(rgb.blue * 255 - expected.blue()) < 1;
}

class KesColorMagnifierTest : public KesControlsEventTest {
protected:
    void SetUp() override
    {
        KesControlsEventTest::SetUp();
        // Blue on the left of x = 300, orange from there on; the pixel (x, y) of the
        // corner square below (0 … 11) has red x and green y, to find each pixel.
        picture = QImage(400, 300, QImage::Format_RGB32);
        // A new QImage of a given size holds undefined pixels, so the whole picture is painted
        // before the corner square goes over it.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) picture.setPixelColor(x, y, x < 300 ? kesBlue : kesOrange);
        // The square covers 94 to 105 on both axes, which is the capture area for a pointer at
        // (100, 100). Steps of 20 end at 220, within a channel's range.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) picture.setPixelColor(94 + x, 94 + y, QColor(x * 20, y * 20, 7));
        magnifier->setDelegate(delegate);
        // Stands in for the screen grab and ignores the point asked for. Bounds of 400 × 300 for
        // as many pixels make one point one pixel, which the coordinates in the tests rely on.
        magnifier->setPictureTaker([this](cg::Point) {
            ++pictures;
            return KesScreenPicture{picture, cg::Rect(0, 0, 400, 300)};
        });
    }
    void TearDown() override
    {
        // The magnifier is let go before the base fixture takes down the input and clock it set
        // up.
        magnifier.reset();
        KesControlsEventTest::TearDown();
    }
    // Moves the scripted pointer first and then asks for the update directly, since the update
    // places the window by the pointer's current location.
    void moveTo(cg::Point point)
    {
        input->setPointerLocation(point);
        magnifier->updateWindowPosition();
    }
    QImage picture;
    int pictures = 0;
    std::shared_ptr<KesRecordingMagnifierDelegate> delegate = std::make_shared<KesRecordingMagnifierDelegate>();
    std::shared_ptr<KesColorMagnifier> magnifier = KesColorMagnifier::make();
};

} // namespace

TEST_F(KesColorMagnifierTest, MovesReportContinuouslyAndEscapeBringsBackTheStart)
{
    input->setPointerLocation({50, 50});
    magnifier->showWindow();
    ASSERT_TRUE(magnifier->isOpen());
    // Stops the test if nothing was reported, because the next lines index the list. More than one
    // report is allowed: the pixel under the pointer may follow the start.
    ASSERT_GE(delegate->picks.size(), 1u);
    EXPECT_EQ(delegate->picks[0].color, delegate->original) << "the start, first";
    EXPECT_TRUE(delegate->picks[0].continuously);
    EXPECT_EQ(pictures, 1);

    moveTo({350, 50});
    ASSERT_TRUE(kesIs(delegate->picks.back().color, kesOrange));
    EXPECT_TRUE(delegate->picks.back().continuously);
    EXPECT_EQ(pictures, 1) << "every move reads the one picture";
    // Half the size is added to the corner because QRect::center() comes out one pixel short for
    // even sizes.
    const QPoint centre = magnifier->window()->geometry().topLeft() + QPoint(KesColorMagnifierWindow::kWidth / 2, KesColorMagnifierWindow::kHeight / 2);
    EXPECT_EQ(centre, QPoint(350, 50)) << "the window is centred on the pointer";

    QTest::keyClick(magnifier->window(), Qt::Key_Escape);
    EXPECT_FALSE(magnifier->isOpen());
    // The last move reported orange, so this shows that Escape sends the start again, as a final
    // colour, and does not keep the last pixel.
    EXPECT_EQ(delegate->picks.back().color, delegate->original);
    EXPECT_FALSE(delegate->picks.back().continuously);
    EXPECT_EQ(delegate->closes, 1);
}

TEST_F(KesColorMagnifierTest, AClickTakesTheColourUnderThePointerOnlyWhereSafe)
{
    struct Case {
        const char *name;
        bool safe;
        cg::Point at;
        // Empty where the click must not produce a final colour.
        std::optional<QColor> final;
    };
    const std::vector<Case> cases = {
        {"over orange", true, {320, 200}, kesOrange},
        {"over blue", true, {100, 250}, kesBlue},
        {"over the picker", false, {320, 200}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same magnifier is reopened for all cases, so the records of the previous one must go
        // before the counts below mean anything.
        delegate->picks.clear();
        delegate->closes = 0;
        delegate->safe = c.safe;
        input->setPointerLocation(c.at);
        magnifier->showWindow();
        magnifier->mouseUp();
        EXPECT_FALSE(magnifier->isOpen());
        EXPECT_EQ(delegate->closes, 1);
        EXPECT_FALSE(magnifier->view()->sampleImage().isNull()) << "the loupe shows the pixels either way";
        if (!c.final) {
            // Exactly one report also shows that opening over an unsafe place does not report the
            // pixel there, although the loupe displays it.
            ASSERT_EQ(delegate->picks.size(), 1u) << "only the opening report";
            continue;
        }
        ASSERT_FALSE(delegate->picks.back().continuously);
        EXPECT_TRUE(kesIs(delegate->picks.back().color, *c.final));
        EXPECT_DOUBLE_EQ(delegate->picks.back().color->alpha(), 1);
    }
}

TEST_F(KesColorMagnifierTest, TheCaptureIsTwelvePixelsRoundThePointerAndTheReadPixelIsItsFifth)
{
    input->setPointerLocation({100.7, 100.2}); // rounded down to (100, 100)
    magnifier->showWindow();
    // The size and pixel checks below hold at scale 1, where 12 points are 12 pixels.
    EXPECT_DOUBLE_EQ(magnifier->backingScale(), 1);
    const QImage square = magnifier->view()->sampleImage();
    ASSERT_EQ(square.size(), QSize(12, 12));
    // The square starts 6 points up and left of the pointer.
    EXPECT_EQ(square.pixelColor(0, 0), QColor(0, 0, 7));
    // Column and row 11 are picture pixel (105, 105), painted 11 × 20 = 220 in red and green.
    EXPECT_EQ(square.pixelColor(11, 11), QColor(220, 220, 7));
    // (5, 5) counted from the bottom-left corner: column 5, row 6.
    EXPECT_TRUE(kesIs(delegate->picks.back().color, QColor(100, 120, 7)));
    magnifier->cancelOperation();

    // Past the picture's edge the square is clear, and nothing but the opening is reported there.
    delegate->picks.clear();
    // The capture square now runs from -56 to -45 on both axes, wholly outside the picture.
    input->setPointerLocation({-50, -50});
    magnifier->showWindow();
    EXPECT_EQ(magnifier->view()->sampleImage().pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(delegate->picks.size(), 1u);
    magnifier->cancelOperation();
}

TEST_F(KesColorMagnifierTest, TheLoupeShiftsUpAndLeftOnlyAtTheBottomRightOfTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // right() and bottom() name the last pixel inside the screen, so the pointer is still on it
    // while the loupe would hang over both edges.
    input->setPointerLocation({double(screen.right()), double(screen.bottom())});
    magnifier->showWindow();
    const cg::Point corner = magnifier->view()->loupeFrameOffset();
    EXPECT_LT(corner.x, 0);
    EXPECT_LT(corner.y, 0) << "up, in the view's y-down terms";
    // The window stays open through both moves, so the offset has to return to zero by being
    // worked out anew.
    moveTo({double(screen.left()), double(screen.top())});
    EXPECT_EQ(magnifier->view()->loupeFrameOffset(), (cg::Point{0, 0}));
    moveTo({double(screen.center().x()), double(screen.center().y())});
    EXPECT_EQ(magnifier->view()->loupeFrameOffset(), (cg::Point{0, 0}));
    magnifier->cancelOperation();
}

TEST_F(KesColorMagnifierTest, TheLoupeBecomesKeyAgainATenthOfASecondAfterTheApplicationReturns)
{
    input->setPointerLocation({50, 50});
    magnifier->showWindow();
    QWidget other;
    other.show();
    other.activateWindow();
    // Changes the active window inside Qt at once, where activateWindow may wait for the window
    // system.
    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(magnifier->window()->isActiveWindow());
    EXPECT_FALSE(magnifier->window()->hidesCursor());

    WDMNotificationCenter::postGlobalNotificationName(KesColorMagnifierWindow::applicationDidBecomeActiveNotification);
    // 0.05 s is short of the delay; the further 0.06 s below makes 0.11 s, just past a tenth. The
    // run loop is turned after each step so that timers now due can fire.
    clock->advance(0.05);
    KesRunLoop::main().runUntilIdle();
    EXPECT_FALSE(magnifier->window()->hidesCursor());
    clock->advance(0.06);
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(magnifier->window()->hidesCursor()) << "key, so the cursor is hidden";
    magnifier->cancelOperation();
    EXPECT_FALSE(magnifier->window()->hidesCursor());
}

TEST_F(KesColorMagnifierTest, TheDesktopsPickerTakesThePickAndTheWindowNeverOpens)
{
    struct Case {
        const char *name;
        KesDesktopPickedColor answer;
        // Whether the final colour must be the start, and whether the loupe must open after all.
        bool original, opens;
    };
    const std::vector<Case> cases = {
        {"picked", {KesDesktopPickedColor::Outcome::Picked, 1, 0.5, 0}, false, false},
        {"cancelled", {KesDesktopPickedColor::Outcome::Cancelled}, true, false},
        {"failed: the loupe instead", {KesDesktopPickedColor::Outcome::Failed}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto desktop = std::make_shared<KesAnsweringDesktopPicker>();
        desktop->answer = c.answer;
        // Installed before the magnifier is made and shown, and kept for this turn of the loop
        // alone, so the next case starts with its own picker.
        const KesInstalled<KesDesktopColorPicker>::Override installed(desktop);
        const auto fresh = KesColorMagnifier::make();
        delegate->picks.clear();
        delegate->closes = 0;
        fresh->setDelegate(delegate);
        // Needed for the failed case, where the loupe opens and reads a picture.
        fresh->setPictureTaker([this](cg::Point) { return KesScreenPicture{picture, cg::Rect(0, 0, 400, 300)}; });
        input->setPointerLocation({50, 50});
        fresh->showWindow();
        EXPECT_EQ(desktop->asked, 1);
        EXPECT_EQ(fresh->isOpen(), c.opens);
        if (c.opens) {
            fresh->cancelOperation();
            continue;
        }
        ASSERT_EQ(delegate->picks.size(), 2u) << "the opening and one final colour";
        EXPECT_TRUE(delegate->picks[0].continuously);
        EXPECT_FALSE(delegate->picks[1].continuously);
        if (c.original) EXPECT_EQ(delegate->picks[1].color, delegate->original);
        else EXPECT_TRUE(kesIs(delegate->picks[1].color, kesOrange));
        EXPECT_EQ(delegate->closes, 1) << "the picker's button goes off";
    }
}
