// Screenshots of the controls in real windows (on an X server of the test's
// own), compared with what the same widgets render; and the contact sheet of
// every control in its states, written for people to look at.
#include "controls/buttons/KesFontSearchField.h"
#include "controls/containers/KesLeftSplitView.h"
#include "controls/containers/KesPopoverFrameView.h"
#include "controls/containers/KesSectionView.h"
#include "controls/containers/KesSplitView.h"
#include "controls/containers/VVArrowPanelView.h"
#include "controls/containers/VVAuxiliaryTableView.h"
#include "controls/text/KesHorizontalLine.h"
#include "controls/text/KesInspectorTextView.h"
#include "controls/text/KesLinkTextView.h"
#include "controls/text/KesTransformIconLayer.h"
#include "controls/text/KesVerticallyCenteredTextfieldCell.h"
#include "controls/text/KesZoomLabel.h"
#include "platform/ui/KesViewAnimation.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/ui/KesInputState.h"

#include "KesAttributeFieldPanel.h"
#include "KesComboPopUpButtonPanel.h"
#include "KesControlsTestSupport.h"
#include "KesFontPopUpPanel.h"
#include "KesInspectorButtonsPanel.h"
#include "KesNameFieldPanel.h"
#include "KesNumericFieldPanel.h"
#include "KesPopUpButtonsPanel.h"
#include "KesSampleButtonsPanel.h"
#include "KesSmallButtonsPanel.h"
#include "KesTransportPanel.h"
#include "KesTestImageComparison.h"
#include "KesTestPeer.h"
#include "KesTestWidgetApplication.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

namespace {

// How many pixels of the picture are the colour, within a channel tolerance.
int kesCountNear(const QImage &picture, QColor color, int tolerance)
{
    // Counts by visiting each pixel and comparing it channel by channel, with alpha left out. A
    // null or empty picture has no rows, so the count is 0, which satisfies an "is not there"
    // check just as well. That is why callers first make sure that the picture loaded and has the
    // right size.
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The comparison is a bool added as 0 or 1. Both ends of the range count: tolerance 2
            // around 40 takes 38 to 42, and tolerance 0 takes only the exact value.
            count += std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance &&
                     std::abs(c.blue() - color.blue()) <= tolerance;
        }
    return count;
}

// The pattern shared by the screenshot tests: start a server, run a peer on it with a mode word
// and a folder, read back the paths the peer reports, and look at the pictures only after it has
// exited with 0. A match between screen and widget alone would also pass for two equally blank
// pictures, so colour counts follow it.
TEST(KesControlsScreenshotTest, TheBubbleWithTwoLinesOnScreen)
{
    // The server is declared before the peer that runs on it. Locals are destroyed in reverse
    // order, so the peer goes first and the server and the folder outlast it.
    KesTestXServer server;
    // With no server to be had the test counts as skipped, not failed. GTEST_SKIP returns from the
    // test body, so nothing below runs.
    if (server.problem) GTEST_SKIP() << server.problem;
    // The folder and what is in it are deleted when the test ends. Whatever is to be looked at
    // later has to be saved somewhere else, as the end of the test does.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("bubble"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    // QImage reads the file in its constructor. A path that is empty or can't be read gives a null
    // image and not an error, so the null check below is what reports it.
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_FALSE(screen.isNull());
    // The size is asserted, not just expected: the loops and probes below use fixed coordinates,
    // and these mean something only in a picture of exactly this size.
    ASSERT_EQ(screen.size(), QSize(310, 200));
    // The screen shows what the widgets render.
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // Not a blank window: the dark backdrop and a bubble body of the utility colours above the target.
    EXPECT_GT(kesCountNear(screen, QColor(40, 40, 40), 0), 20000);
    // The backdrop of 40, 40, 40 has a grey value of 40, so a threshold of 120 out of 255 leaves
    // it out and counts only what is drawn clearly brighter.
    int bright = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) bright += qGray(screen.pixel(x, y)) > 120;
    EXPECT_GT(bright, 5000);
    // The bubble stands above the target: nothing bright below the target's top (y up 50 → Qt 150).
    int brightBelow = 0;
    // The scan starts at row 160, ten rows under the target's top at 150, so a soft edge right at
    // the border doesn't count. From there to the bottom not one bright pixel is allowed.
    for (int y = 160; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) brightBelow += qGray(screen.pixel(x, y)) > 120;
    EXPECT_EQ(brightBelow, 0);
    // The picture goes next to the contact sheet under its own name. This relies on the sheet's
    // path containing "controls-contact-sheet": replace() leaves a path without it unchanged, and
    // the screenshot would then land on the sheet itself. The checks before this are EXPECTs,
    // which don't stop the test, so the picture is kept even when one of them fails.
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("bubble-screenshot"));
    screen.save(kept);
    std::cout << "Bubble screenshot: " << kept.toStdString() << "\n";
}

// The panel's size comes from the constants in its own header, but the strips cut out below are
// fixed: rows 0 to 54 for the play discs and rows 100 to 149 for the record rings. Moving a row of
// the panel means moving its strip here too.
TEST(KesControlsScreenshotTest, TheTransportButtonsAndSlidersOnScreen)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("transport"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.size(), QSize(kesTransportPanelWidth, kesTransportPanelHeight));
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // Not blank: the white play discs and the record rings show on the dark panel.
    const QColor white(255, 255, 255);
    // Each play disc is about 25 points across, and the on and pressed ones are whole.
    EXPECT_GT(kesCountNear(screen.copy(0, 0, 200, 55), white, 8), 4 * 300);
    // The colour is taken from the art sheet and not written out, so the check follows a change of
    // the artwork. Its components run from 0 to 1, hence fromRgbF, and alpha is dropped.
    const cg::RGBA record = KesArtSheetEditor::recordColor()->rgba();
    EXPECT_GT(kesCountNear(screen.copy(0, 100, 200, 50), QColor::fromRgbF(record.r, record.g, record.b), 10), 200);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("transport-screenshot"));
    screen.save(kept);
    std::cout << "Transport screenshot: " << kept.toStdString() << "\n";
}

// Beyond the match with the widgets, this test pins where the popover stands: first its content
// box by area and top edge, then four single points around the arrow.
TEST(KesControlsScreenshotTest, ThePopoverOpenBesideARowWithItsArrow)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("popover"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    // This serves as the null check too: a null image has the size 0 by 0, so a picture that
    // failed to load stops the test here.
    ASSERT_EQ(screen.size(), QSize(320, 240));
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // The popover hangs 9 below the row's centre (Qt (160, 50)): the window's top at 59, the
    // content 11 in (its box 10 lower still), the arrow's tip over the row's middle.
    const QColor box(90, 160, 230);
    EXPECT_GT(kesCountNear(screen, box, 3), 198 * 108 * 9 / 10);
    // Together with the next check this fixes the box's top edge to the pixel. Counting down, 59 +
    // 11 + 10 = 80: rows 0 to 79 hold nothing of the box, and row 80 is filled from x 31 to x 228,
    // its whole width of 198. A shift of one pixel in either direction fails one of the two.
    EXPECT_EQ(kesCountNear(screen.copy(0, 0, 320, 80), box, 3), 0);
    EXPECT_EQ(kesCountNear(screen.copy(31, 80, 198, 1), box, 3), 198);
    // Above the tip and beside the arrow the backdrop shows (lit a little by the glow); the
    // arrow and the strip of body above the box are black.
    const auto nearBackground = [&](int x, int y) { return kesCountNear(screen.copy(x, y, 1, 1), QColor(40, 40, 40), 8) == 1; };
    // Cropping to one pixel makes the count 1 or 0, so the helper answers yes or no. The tolerance
    // of 8 accepts 32 to 48, which leaves room for the glow. This point is in the arrow's column
    // but only 5 rows under the window's top, still over the tip; the next is off to the arrow's
    // side.
    EXPECT_TRUE(nearBackground(160, 64));
    EXPECT_TRUE(nearBackground(100, 70));
    // The limit of 30 lies under the backdrop's 40, so bare backdrop can't pass for the black of
    // the popover. Row 73 is inside the arrow, and row 77 is in the strip just over the box, which
    // starts at 80.
    EXPECT_LT(qGray(screen.pixel(160, 73)), 30);
    EXPECT_LT(qGray(screen.pixel(100, 77)), 30);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("popover-screenshot"));
    screen.save(kept);
    std::cout << "Popover screenshot: " << kept.toStdString() << "\n";
}

// The fields are told apart by index: 0 plain, 1 hovered, 4 being edited. The checks compare
// amounts of colour per field and not exact shapes, since the match with the widget picture
// already covers the shapes.
TEST(KesControlsScreenshotTest, TheNumericFieldsHoveredAndEditingOnScreen)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("numbers"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.size(), QSize(kesNumericFieldPanelWidth, kesNumericFieldPanelHeight));
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // Not blank: the values in the accent colour, the hover's highlight and the edit's selection.
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    const QColor accentColour = QColor::fromRgbF(accent.r, accent.g, accent.b);
    const QColor ground(40, 40, 40);
    // Fields are 60 wide and stand 62 apart, starting at x 5. Field 4, for example, starts at 5 +
    // 62 * 4 = 253. The lambda reads the screenshot by reference and returns a crop with its own
    // coordinates.
    const auto cell = [&](int i) { return screen.copy(5 + 62 * i, 0, 60, 31); };
    // Thin glyphs blend into the ground at their edges, so few pixels have the pure accent colour:
    // the tolerance is wide (40) and the count asked for is low. The selection in the next line is
    // a filled area, so it gets a narrow tolerance and a high count.
    EXPECT_GT(kesCountNear(cell(0), accentColour, 40), 10);
    EXPECT_GT(kesCountNear(cell(4), accentColour, 10), 150); // the selection
    // The hover's rounded highlight covers most of its field; the plain field keeps the ground.
    const int cellPixels = 60 * 31;
    // Counted here are the pixels that are not ground: all 1860 of a field less those near 40, 40,
    // 40. Hovered, more than 700 must differ; plain, fewer than 200, which leaves room for the
    // digits but not for a highlight.
    EXPECT_GT(cellPixels - kesCountNear(cell(1), ground, 4), 700);
    EXPECT_LT(cellPixels - kesCountNear(cell(0), ground, 4), 200);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("numbers-screenshot"));
    screen.save(kept);
    std::cout << "Numeric field screenshot: " << kept.toStdString() << "\n";
}

// Six cells in two rows of three. The checks use 0 as the plain field, 1 as the hovered one, 2 as
// the one with the placeholder and 4 as the one being edited.
TEST(KesControlsScreenshotTest, TheNameFieldsWithThePlaceholderOnScreen)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("names"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.size(), QSize(kesNameFieldPanelWidth, kesNameFieldPanelHeight));
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // Not blank: the names in the accent colour, the placeholder in the primary
    // colour, and the edit's selection.
    const auto colour = [](const KesArtColorPtr &color) {
        const cg::RGBA c = color->rgba();
        return QColor::fromRgbF(c.r, c.g, c.b);
    };
    // Three cells to a row, 105 apart across and 35 down. Cell 4 is column 1 of row 1, so it
    // starts at x 5 + 105 = 110 and y 5 + 35 = 40.
    const auto cell = [&](int i) { return screen.copy(5 + 105 * (i % 3), 5 + 35 * (i / 3), 100, 30); };
    EXPECT_GT(kesCountNear(cell(0), colour(KesInspectorArtSheet::accentColor()), 40), 10);
    EXPECT_GT(kesCountNear(cell(2), colour(KesInspectorArtSheet::primaryColor()), 40), 10);
    // The count above shows that something is drawn in the primary colour; this one shows that no
    // accent is drawn as well. A placeholder painted like a real name would fail here.
    EXPECT_EQ(kesCountNear(cell(2), colour(KesInspectorArtSheet::accentColor()), 10), 0);
    EXPECT_GT(kesCountNear(cell(4), colour(KesInspectorArtSheet::accentColor()), 10), 150);
    // The hovered field is lit: brighter than the plain one behind its text.
    EXPECT_GT(qGray(cell(1).pixel(95, 22)), qGray(cell(0).pixel(95, 22)));
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("names-screenshot"));
    screen.save(kept);
    std::cout << "Name field screenshot: " << kept.toStdString() << "\n";
}

// Only the screen's picture is asked for in this test. There is no widget rendering to compare
// with, so the colour counts below carry the whole check.
TEST(KesControlsScreenshotTest, TheZoomBadgesLowInTheirWindowOnScreen)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("zoom"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.size(), QSize(160, 60));
    // The lit badge's fill on the left, the plain one's white rim and text on the right.
    const cg::RGBA guide = KesArtSheetEditor::guideColor()->rgba();
    // Each badge is 60 by 22, or 1320 pixels, starting at row 30. Over 400 of the left one must
    // have the guide colour, and the same crop 70 further right must have none, so a lit look on
    // both badges fails.
    EXPECT_GT(kesCountNear(screen.copy(10, 30, 60, 22), QColor::fromRgbF(guide.r, guide.g, guide.b), 10), 400);
    EXPECT_EQ(kesCountNear(screen.copy(80, 30, 60, 22), QColor::fromRgbF(guide.r, guide.g, guide.b), 10), 0);
    // Grey above 110 is well clear of a dark ground and counts the rim and the digits. They are
    // thin lines, so more than 40 pixels are enough to show that the plain badge is there at all.
    int bright = 0;
    const QImage plain = screen.copy(80, 30, 60, 22);
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) bright += qGray(plain.pixel(x, y)) > 110;
    EXPECT_GT(bright, 40);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("zoom-screenshot"));
    screen.save(kept);
    std::cout << "Zoom badge screenshot: " << kept.toStdString() << "\n";
}

// A view that draws a vertically centred cell over its bounds.
class KesSheetCentredCellView final : public KesPlatformView {
public:
    // Public, so that the one who makes the view can set the cell's text directly; the view adds
    // nothing to it but a frame to draw in.
    KesVerticallyCenteredTextfieldCell cell;

protected:
    // The area to be redrawn is ignored and the cell is drawn over the full bounds each time, so
    // its centring depends only on the view's size. isFlipped() tells the cell which way the
    // view's y axis runs.
    void drawRect(cg::Context &context, const cg::Rect &) override { cell.drawWithFrame(context, bounds(), isFlipped()); }
};

// A view on the inspector's dark ground, for the contact sheet.
std::unique_ptr<KesPlatformView> kesSheetDarkGround(int width, int height)
{
    // The caller owns the view, and through Qt's parenting also the children put into it, which
    // are deleted along with it. Children also inherit the palette, so a child that needs another
    // colour has to set its own.
    auto ground = std::make_unique<KesPlatformView>();
    ground->resize(width, height);
    QPalette dark = ground->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    ground->setPalette(dark);
    // The palette only names the colour; this makes Qt fill the widget with it before it paints.
    // Both are needed for the dark ground.
    ground->setAutoFillBackground(true);
    return ground;
}

// Besides the two pictures the peer reports three rectangles: the open menu, its chosen item and
// the button's title. The checks on place use these numbers, and the checks on drawing use the
// part of the screenshot inside the menu's rectangle.
TEST(KesControlsScreenshotTest, TheInspectorPopUpOpenWithItsSelectionOverTheTitle)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("popup"), folder.path()});
    const auto rectOf = [&](const char *key) {
        // A rectangle comes as four whole numbers parted by single blanks: x, y, width, height.
        // "10 20 100 80" becomes QRect(10, 20, 100, 80). Any other number of parts gives an empty
        // rectangle, which the assertion on the menu below turns into a failure.
        const QStringList parts = peer.waitFor(QString::fromLatin1(key)).split(QLatin1Char(' '));
        return parts.size() == 4 ? QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()) : QRect();
    };
    const QRect menu = rectOf("menu"), item = rectOf("item"), title = rectOf("title");
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_EQ(screen.size(), QSize(320, 240));
    ASSERT_FALSE(menu.isEmpty());
    // copy() fills whatever lies outside the picture with blank pixels instead of failing. Only a
    // menu that lies wholly on the screen gives a crop that can be compared fairly with its own
    // rendering.
    ASSERT_TRUE(QRect(0, 0, 320, 240).contains(menu));
    // What the screen shows of the menu is the menu's own rendering, and it is not blank.
    const QImage shownMenu = screen.copy(menu);
    EXPECT_TRUE(kesImagesMatch(shownMenu, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // Less than a tenth of the menu may have the backdrop's colour, so the menu covers what is
    // behind it. The next check takes a pixel 3 in from the top right corner as the menu's ground
    // and asks for more than 100 pixels that differ from it.
    EXPECT_LT(kesCountNear(shownMenu, QColor(40, 40, 40), 4), menu.width() * menu.height() / 10);
    EXPECT_GT(shownMenu.width() * shownMenu.height() - kesCountNear(shownMenu, shownMenu.pixelColor(menu.width() - 3, 3), 8), 100)
        << "the titles are drawn";
    // The chosen item lies over the title: their middles within a few points, the item's text starting near the title's.
    EXPECT_NEAR(item.center().y(), title.center().y(), 6) << "item " << item.y() << " title " << title.y();
    // The item must span the title on both sides. QRect::right() is left + width - 1, one less
    // than the geometric edge, but that holds for both rectangles, so the comparison is fair.
    EXPECT_LE(item.left(), title.left());
    EXPECT_GE(item.right(), title.right());
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("popup-screenshot"));
    screen.save(kept);
    std::cout << "Pop-up screenshot: " << kept.toStdString() << "\n";
}

// Each control is probed by a fixed crop: the segments along the top left, the check boxes in a
// column under them, the corner picker further right. The accent colour marks what is on, so
// counting it in a crop tells the state.
TEST(KesControlsScreenshotTest, TheInspectorButtonsInTheirStatesOnScreen)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("buttons"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.size(), QSize(kesInspectorButtonsPanelWidth, kesInspectorButtonsPanelHeight));
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    const QColor accentColour = QColor::fromRgbF(accent.r, accent.g, accent.b);
    // The selected middle segment's glyph in the accent colour, the others not.
    EXPECT_GT(kesCountNear(screen.copy(52, 10, 42, 20), accentColour, 12), 20);
    // The segments are 42 wide, the first from x 10 and the middle one from x 52. Zero accent
    // pixels here shows that the selection colours one segment and doesn't spill into its
    // neighbour.
    EXPECT_EQ(kesCountNear(screen.copy(10, 10, 42, 20), accentColour, 12), 0);
    // The off box shows only its ring; the on, mixed and held boxes their 12-point dots.
    const auto boxAccent = [&](int row) { return kesCountNear(screen.copy(11, 40 + 30 * row, 30, 30), accentColour, 24); };
    // The boxes are 30 apart, the first crop starting at y 40, so row 3 starts at 40 + 90 = 130.
    // The limits differ because the ring alone leaves a few pixels close to the accent: fewer than
    // 20 means off, more than 40 means a dot.
    EXPECT_LT(boxAccent(0), 20);
    for (const int row : {1, 2, 3}) EXPECT_GT(boxAccent(row), 40) << row;
    EXPECT_LT(boxAccent(3), boxAccent(1)) << "held, the box is smaller";
    // The corner picker's top-left and bottom-right cells are on (accent), the others not.
    EXPECT_GT(kesCountNear(screen.copy(160, 9, 19, 11), accentColour, 12), 60);
    // The picker's cells are 20 apart across and 12 down, and each crop of 19 by 11 has 209
    // pixels. The two cells that are on need more than 60 in the accent. The cell probed for
    // having none is the bottom left one.
    EXPECT_GT(kesCountNear(screen.copy(180, 21, 19, 11), accentColour, 12), 60);
    EXPECT_EQ(kesCountNear(screen.copy(160, 21, 19, 11), accentColour, 12), 0);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("buttons-screenshot"));
    screen.save(kept);
    std::cout << "Inspector buttons screenshot: " << kept.toStdString() << "\n";
}

// The upper row holds cells of 60 by 40, stepping by 62; below them, at y 50, are two wide rows of
// 150 by 30. Cell 0 is plain, 1 hovered and 4 being edited.
TEST(KesControlsScreenshotTest, TheAttributeRowsInBothLayoutsOnScreen)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("attributes"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.size(), QSize(kesAttributeFieldPanelWidth, kesAttributeFieldPanelHeight));
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // Not blank: values in the accent colour in every cell but the edited one, whose
    // selection is the accent colour; the hovered cell's highlight; the horizontal rows' values.
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    const QColor accentColour = QColor::fromRgbF(accent.r, accent.g, accent.b);
    const QColor ground(40, 40, 40);
    const auto cell = [&](int i) { return screen.copy(5 + 62 * i, 5, 60, 40); };
    for (int i : {0, 2}) EXPECT_GT(kesCountNear(cell(i), accentColour, 40), 10) << i;
    EXPECT_GT(kesCountNear(cell(4), accentColour, 10), 100);
    // Both sides count pixels that are not ground, so the 60 * 40 cancels out: the hovered cell
    // must have at least 301 more of them than the plain one. Measuring against the plain cell
    // takes out the text, which both cells show.
    EXPECT_GT(60 * 40 - kesCountNear(cell(1), ground, 4), 60 * 40 - kesCountNear(cell(0), ground, 4) + 300);
    EXPECT_GT(kesCountNear(screen.copy(5, 50, 150, 30), accentColour, 40), 10);
    EXPECT_GT(kesCountNear(screen.copy(160, 50, 150, 30), accentColour, 40), 10);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("attributes-screenshot"));
    screen.save(kept);
    std::cout << "Attribute field screenshot: " << kept.toStdString() << "\n";
}

// No exact size is asserted here, unlike in the other tests, because the menu's size depends on
// the fonts and on how Qt breaks it into columns. Only a lowest height is asked for, and the
// ground colour is sampled from the picture itself.
TEST(KesControlsScreenshotTest, TheFontFamilyMenuOpenWithItsFirstSectionsOnScreen)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("fonts"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // The test's screen is small: Qt lays the long menu out in columns; the first holds the first sections.
    EXPECT_GE(screen.height(), 5 * 20);
    // Not blank: the rows of the first sections hold dark glyphs on the menu's light ground, and the
    // drawn names are wider than an icon (each name as one picture, not squeezed into the icon column).
    const QColor ground = screen.pixelColor(screen.width() - 3, screen.height() / 2);
    // Each band is 18 high and they step by 22 from y 4, so the five start at 4, 26, 48, 70 and
    // 92. Only the left half is read, to stay within the first column. A pixel counts as drawn
    // when it is more than 60 away from the ground in some channel.
    for (int row = 0; row < 5; ++row) {
        const QImage band = screen.copy(0, 4 + row * 22, screen.width() / 2, 18);
        EXPECT_GT(band.width() * band.height() - kesCountNear(band, ground, 60), 20) << "row " << row;
    }
    // Measures how far the dark pixels of one row reach. Columns are scanned from left to right,
    // so the first hit sets the left end and each later one moves the right end. Ink from x 30 to
    // x 110 gives 80; no ink at all gives 0.
    const auto inkedWidth = [&](int top) {
        int first = -1, last = -1;
        for (int x = 0; x < screen.width() / 2; ++x)
            for (int y = top; y < top + 18; ++y)
                if (qGray(screen.pixel(x, y)) < 100) {
                    if (first < 0) first = x;
                    last = x;
                }
        return first < 0 ? 0 : last - first;
    };
    // The third row starts at 4 + 2 * 22 = 48. A name squeezed into an icon's space would stay far
    // under 60 across.
    EXPECT_GT(inkedWidth(4 + 2 * 22), 60) << "the used family \"DejaVu Serif\" drawn in its face";
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("fonts-screenshot"));
    screen.save(kept);
    std::cout << "Font menu screenshot: " << kept.toStdString() << "\n";
}

// Five choosers, of which number 1 is the hovered one. The panel's own helper gives each chooser's
// rectangle, so the crops follow the layout without numbers repeated here.
TEST(KesControlsScreenshotTest, TheColourFormatChoosersWithTheRealPointerOverOne)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("combo"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_EQ(screen.size(), QSize(kesComboPanelWidth, kesComboPanelHeight));
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // Each chooser's captions show in its columns; the hovered one's in the accent colour.
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    const QColor accentColour = QColor::fromRgbF(accent.r, accent.g, accent.b);
    const auto face = [&](int i) { return screen.copy(kesComboPopUpButtonsPanelCell(i)); };
    // The pixel at (100, 20) serves as the sample of each chooser's own face, since the hovered
    // and plain faces differ in colour. Whatever is more than 12 away from it is taken as caption
    // or arrow, and more than 40 such pixels are needed.
    for (int i = 0; i < 5; ++i) EXPECT_GT(face(i).width() * face(i).height() - kesCountNear(face(i), face(i).pixelColor(100, 20), 12), 40) << "chooser " << i;
    EXPECT_GT(kesCountNear(face(1), accentColour, 30), 20) << "the hovered captions";
    // The same colour and the same tolerance as for the hovered chooser, but none allowed. Without
    // this, captions drawn in the accent everywhere would pass.
    EXPECT_EQ(kesCountNear(face(0), accentColour, 30), 0) << "the plain captions";
    // The hover's border tint lifts the hovered face above the plain one.
    EXPECT_NE(face(1).pixelColor(100, 20), face(0).pixelColor(100, 20));
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("combo-screenshot"));
    screen.save(kept);
    std::cout << "Format chooser screenshot: " << kept.toStdString() << "\n";
}

// The two pills are compared with colours worked out in the test: the hook colour laid over the
// dark ground at a given strength. Probing both parts of each pill shows that the light follows
// the pointer from one part to the other.
TEST(KesControlsScreenshotTest, TheSmallButtonsAndTheDriverPillWithEachPartHoveredOnScreen)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("small"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.size(), QSize(kesSmallButtonsPanelWidth, kesSmallButtonsPanelHeight));
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // Each pill lights the part under the pointer: the hook colour in full
    // there, thinned over the dark ground elsewhere.
    const cg::RGBA hook = KesArtSheetEditor::hookColor()->rgba();
    const auto over = [&](double alpha) {
        // Ordinary blending per channel: colour * alpha + ground * (1 - alpha), with the ground at
        // 40 of 255. A channel that is full in the hook colour gives 0.6 * 255 + 0.4 * 40 = 169 at
        // alpha 0.6, and at alpha 1 the ground drops out.
        const double ground = 40 / 255.0;
        return QColor::fromRgbF(hook.r * alpha + ground * (1 - alpha), hook.g * alpha + ground * (1 - alpha), hook.b * alpha + ground * (1 - alpha));
    };
    // Probes clear of the texts: left of the words, and under the right part's words.
    const auto probe = [&](int pill, int x, int y, int w, int h) { return screen.copy(kesSmallButtonsPillX + x, kesSmallButtonsPillTop[pill] + y, w, h); };
    // The crop is 3 by 4, and all 12 of its pixels must match. The probes on the right part are 20
    // by 2 and ask for all 40. One stray pixel of text inside a probe fails it, so the probes have
    // to move if the words do.
    EXPECT_EQ(kesCountNear(probe(0, 3, 5, 3, 4), over(1), 6), 12) << "left part lit";
    EXPECT_EQ(kesCountNear(probe(0, 120, 11, 20, 2), over(0.6), 6), 40) << "right part at rest";
    EXPECT_EQ(kesCountNear(probe(1, 120, 11, 20, 2), over(0.8), 6), 40) << "right part lit";
    // The dimmed left part lets the ground (and its own shadow) through: darker than the lit one.
    const QColor lit = probe(0, 4, 7, 1, 1).pixelColor(0, 0), dimmed = probe(1, 4, 7, 1, 1).pixelColor(0, 0);
    // The 10 added to the dimmed side asks for a clear difference in lightness, so one caused by
    // rounding doesn't pass.
    EXPECT_LT(dimmed.lightness() + 10, lit.lightness());
    // The hovered HUD close button differs from the plain one.
    EXPECT_FALSE(kesImagesMatch(screen.copy(10, 10, 20, 20), screen.copy(36, 10, 20, 20)));
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("small-screenshot"));
    screen.save(kept);
    std::cout << "Small buttons screenshot: " << kept.toStdString() << "\n";
}

// The buttons stand in a grid addressed by column and row. Crops of the inside show what paint a
// button holds, and crops of the upper rim show whether it is on.
TEST(KesControlsScreenshotTest, SampleButtonsShowTheirPaintsOnScreen)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("samples"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.size(), QSize(kesSampleButtonsPanelWidth, kesSampleButtonsPanelHeight));
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // The swatch of a button: inside its 1-point mask, off the frame.
    const auto swatch = [&](int column, int row) {
        // The frame comes in floating point and is cut down to whole pixels, then taken in by 4 on
        // every side. A button 50 wide, say, gives a swatch 42 wide. The inset keeps the mask's
        // soft edge out, without which the "one flat colour" check couldn't hold.
        const cg::Rect f = kesSampleButtonFrame(column, row);
        return screen.copy(int(f.origin.x) + 4, int(f.origin.y) + 4, int(f.size.width) - 8, int(f.size.height) - 8);
    };
    const auto distinct = [](const QImage &image) {
        // A set keeps one entry for each different pixel value, so its size is the number of
        // colours: 1 for a flat swatch, at least 2 once the checker shows through a translucent
        // one.
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
        return colours.size();
    };
    // Nothing: black with a red slash.
    EXPECT_GT(kesCountNear(swatch(0, 0), QColor(0, 0, 0), 10), 200);
    // The slash is a thin slanted line whose edges mix with the black, so the red is counted with
    // a wide tolerance of 90 and only a few pixels are asked for.
    EXPECT_GT(kesCountNear(swatch(0, 0), QColor(255, 0, 0), 90), 5);
    // An opaque colour is one flat colour; the translucent one shows the checker's squares.
    EXPECT_EQ(distinct(swatch(1, 0)), 1u);
    // The number expected is the whole area of the swatch, so each pixel must have the colour. The
    // tolerance of 3 takes up the rounding from fractions to 8 bits.
    EXPECT_EQ(kesCountNear(swatch(1, 0), QColor::fromRgbF(0.95f, 0.55f, 0.1f), 3), swatch(1, 0).width() * swatch(1, 0).height());
    EXPECT_GE(distinct(swatch(2, 0)), 2u);
    // The gradient runs from pink on the left to blue on the right.
    const QImage ramp = swatch(3, 0);
    // Row 5 is read at its first and last column. Comparing red with blue at each end tests the
    // direction: a gradient running the other way would fail both lines.
    EXPECT_GT(qRed(ramp.pixel(0, 5)), qBlue(ramp.pixel(0, 5)));
    EXPECT_GT(qBlue(ramp.pixel(ramp.width() - 1, 5)), qRed(ramp.pixel(ramp.width() - 1, 5)));
    // The on button's container is the accent; a resting one is not.
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    const QColor accentColour = QColor::fromRgbF(accent.r, accent.g, accent.b);
    const auto rim = [&](int column, int row) {
        const cg::Rect f = kesSampleButtonFrame(column, row);
        // The top two rows of the frame, 2 in from either side so that the corners stay out. This
        // is the container around the swatch, which changes colour when the button is on.
        return screen.copy(int(f.origin.x) + 2, int(f.origin.y), int(f.size.width) - 4, 2);
    };
    EXPECT_GT(kesCountNear(rim(4, 0), accentColour, 12), 40);
    EXPECT_EQ(kesCountNear(rim(1, 0), accentColour, 12), 0);
    // The picture's quarters fill its swatch; the mixed selection has four columns of other looks.
    EXPECT_GT(kesCountNear(swatch(0, 1), QColor(230, 60, 40), 20), 20);
    EXPECT_GT(kesCountNear(swatch(0, 1), QColor(50, 90, 220), 20), 20);
    // Upright: the red quarter at the top left, the green one below it.
    EXPECT_EQ(kesCountNear(swatch(0, 1).copy(0, 0, 8, 4), QColor(230, 60, 40), 20), 32);
    // Each crop is 8 by 4, and all 32 pixels must match. Checking one quarter at the top and
    // another from row 14 on catches a picture drawn upside down, which the plain counts above
    // would let through.
    EXPECT_EQ(kesCountNear(swatch(0, 1).copy(0, 14, 8, 4), QColor(40, 160, 90), 20), 32);
    EXPECT_GT(distinct(swatch(3, 1)), 4u);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("samples-screenshot"));
    screen.save(kept);
    std::cout << "Sample buttons screenshot: " << kept.toStdString() << "\n";
}

// One captioned cell of the contact sheet.
struct KesSheetCell {
    QString caption;
    // Holds the pixels themselves, so the widget it was painted from can be destroyed at the end
    // of its block, long before the sheet is put together.
    QImage picture;
};

// Works in the test's own process, with no peer or X server of its own. Each block builds a
// control, brings it into a state, paints it into a cell and destroys it; at the end the cells are
// laid out on one sheet. The looks are left to the reader: what can fail here is a null picture or
// a sheet that can't be saved.
TEST(KesControlsScreenshotTest, TheContactSheetShowsEveryControlInItsStates)
{
    // Comes before any widget is made: Qt needs its application object to exist when the first
    // QWidget is constructed.
    KesTestWidgetApplication();
    std::vector<KesSheetCell> cells;
    {
        VVArrowPanelView bubble;
        bubble.setError(QStringLiteral("The new magic drag has no shape to move. Add one in both scenes."));
        // The size depends on the text, so the message is set first and the frame is then made to
        // the size the bubble asks for.
        const cg::Size size = bubble.errorSize();
        bubble.setFrame(cg::Rect(0, 0, size.width, size.height));
        cells.push_back({QStringLiteral("Issue bubble, two lines"), kesPainted(bubble)});
    }
    {
        KesSectionView section;
        section.setFrame(cg::Rect(0, 0, 200, 40));
        cells.push_back({QStringLiteral("Section view with separator"), kesPainted(section)});
    }
    {
        KesLeftSplitView split;
        split.setGeometry(0, 0, 240, 80);
        split.setLeftView(new QWidget());
        split.setRightView(new QWidget());
        split.setPositionOfDivider(100);
        cells.push_back({QStringLiteral("Left split view, divider"), kesPainted(split)});
    }
    for (const bool arrow : {true, false}) {
        KesPopoverFrameView frame(cg::Rect(0, 0, 220, 160));
        frame.setVisualHeight(150);
        frame.setPointerXPosition(140);
        frame.setArrowVisible(arrow);
        cells.push_back({arrow ? QStringLiteral("Popover frame, arrow at x 140") : QStringLiteral("Popover frame, arrow hidden"), kesPainted(frame)});
    }
    for (const bool focused : {true, false}) {
        // Declared before the table because a Qt view doesn't own its model: in reverse order of
        // destruction the table goes first and is never left with a dead model. The items, on the
        // other hand, belong to the model once they are set.
        QStandardItemModel model(3, 1);
        for (int row = 0; row < 3; ++row) model.setItem(row, 0, new QStandardItem(QStringLiteral("Device %1").arg(row + 1)));
        VVAuxiliaryTableView table;
        table.setModel(&model);
        table.horizontalHeader()->hide();
        table.verticalHeader()->hide();
        table.horizontalHeader()->setStretchLastSection(true);
        table.resize(200, 80);
        table.selectRow(1);
        // The emphasized look goes with keyboard focus, and Qt gives that only to a visible widget
        // in the active window. Hence the order: show, activate, set or clear the focus, and let
        // the events run before painting.
        table.show();
        table.activateWindow();
        if (focused)
            table.setFocus();
        else
            table.clearFocus();
        QApplication::processEvents();
        cells.push_back({focused ? QStringLiteral("Table, selection emphasized") : QStringLiteral("Table, selection not emphasized"),
                         kesPainted(*table.viewport())});
    }
    {
        // The clock is driven by hand and starts at 1000, so the poses don't depend on how fast
        // the test runs. It is installed before the panel is made, and the run loop is reset only
        // after the panel is painted: making, posing and painting all see the same time.
        auto clock = std::make_shared<KesManualTimeSource>(1000);
        KesRunLoop::main().setClock(clock);
        const auto panel = kesMakeTransportPanel();
        kesPoseTransportPanel(*panel, *clock);
        cells.push_back({QStringLiteral("Transport: off, hovered, on, pressed; sliders"),
                         kesPainted(*panel)});
        KesRunLoop::main().reset();
    }
    {
        const auto panel = kesMakeNumericFieldPanel();
        // Shown before it is posed, because one field is to appear in the middle of an edit, and
        // that takes the focus, which a hidden widget can't hold. The events are run afterwards so
        // that the picture shows the settled state.
        panel->show();
        kesPoseNumericFieldPanel(*panel);
        QApplication::processEvents();
        cells.push_back({QStringLiteral("Numeric field: plain, hovered, mixed, disabled, editing"), kesPainted(*panel)});
    }
    {
        const auto panel = kesMakeNameFieldPanel();
        panel->show();
        kesPoseNameFieldPanel(*panel);
        QApplication::processEvents();
        cells.push_back({QStringLiteral("Name field: plain, hovered, placeholder, not editable, editing"), kesPainted(*panel)});
    }
    {
        // The inspector's text view plain and hovered, the link view, a centred cell and the zoom badge lit and plain.
        const auto ground = kesSheetDarkGround(320, 150);
        // The badges sit side by side at x 170 and x 240, low on the ground. Like the other
        // children they are made with the ground as parent, which owns and deletes them.
        for (int i = 0; i < 2; ++i) {
            auto *zoom = new KesZoomLabel(ground.get());
            zoom->setGeometry(170 + 70 * i, 90, 60, 22);
            zoom->setZoom(i == 0 ? 1.0 : 1.25);
            zoom->showAnimated(false);
            zoom->show();
        }
        for (int i = 0; i < 2; ++i) {
            auto *view = new KesInspectorTextView(ground.get());
            view->setGeometry(5 + 155 * i, 5, 150, 40);
            view->setString(i == 0 ? QStringLiteral("Text argument") : QStringLiteral("Hovered text,\nsecond line"));
            view->show();
            // No pointer moves in this test, so the hover is set off by calling the handler
            // directly, after the view has its text and is shown.
            if (i == 1) view->mouseEntered();
        }
        auto *link = new KesLinkTextView(ground.get());
        link->setGeometry(5, 55, 310, 20);
        link->setString(QStringLiteral("Read the guide for more."));
        link->setLinkName(QStringLiteral("guide"));
        link->setUrl(QStringLiteral("https://example.org/guide"));
        // A copy of the link's own palette is changed and set back, so only the link colour
        // differs and the other roles stay as they were inherited.
        QPalette light = link->palette();
        light.setColor(QPalette::Link, QColor(120, 180, 255));
        link->setPalette(light);
        link->show();
        // Called by hand, and only once the text, the link's name, its address and the palette are
        // all in place.
        link->awakeFromNib();
        auto *centred = new KesSheetCentredCellView();
        // From here on the ground owns the view. It needs no show() of its own: the ground isn't
        // visible yet, and showing a parent also shows the children that weren't hidden
        // explicitly.
        centred->setParent(ground.get());
        centred->setGeometry(5, 85, 150, 30);
        centred->cell.setAttributedStringValue(ct::AttributedString(QStringLiteral("Centred"), KesArtSheet::inspectorFont(),
                                                                   KesInspectorArtSheet::accentColor()->rgba()));
        centred->setAutoFillBackground(true);
        QPalette cellGround = centred->palette();
        // A lighter grey than the ground's 40 makes the edges of the cell's frame visible, so the
        // sheet shows whether the text really is in the middle.
        cellGround.setColor(QPalette::Window, QColor(70, 70, 70));
        centred->setPalette(cellGround);
        ground->show();
        QApplication::processEvents();
        // The window's activation gave the first text view the focus: the plain look has none.
        ground->setFocus();
        QApplication::processEvents();
        // Offscreen, the parent's render leaves out a child with an opacity effect placed lower
        // down (the badges' alpha is one): the badges are painted in by themselves.
        QImage picture = kesPainted(*ground);
        QPainter badges(&picture);
        // Goes through all children and picks out the badges by their type. A child's geometry is
        // given in its parent's coordinates, which are also those of the picture, so its top left
        // corner is where it is drawn.
        for (QObject *child : ground->children())
            if (auto *zoom = dynamic_cast<KesZoomLabel *>(child)) badges.drawImage(zoom->geometry().topLeft(), kesPainted(*zoom));
        // Ended before the picture is copied into the list, so no painter is still at work on
        // pixels that the list then shares.
        badges.end();
        cells.push_back({QStringLiteral("Text views plain, hovered; link; centred cell; zoom 100% and 125%"), picture});
    }
    {
        const char *captions[] = {"Pop-up: plain, hovered, mixed, disabled, with image; small, arrows right",
                                  "Attribute pop-up: plain, hovered, with image, mixed, disabled",
                                  "Button plain and pressed; add and delete: plain, hovered, pressed"};
        // The pointer far away: only the posed hover shows.
        auto pointer = std::make_shared<KesManualInputState>();
        pointer->setPointerLocation({-5000, -5000});
        // The override lasts as long as this named object, that is to the end of the block, and
        // covers all three panels. An unnamed one would be gone again at the end of its own
        // statement.
        const KesInstalled<KesInputStateSource>::Override installed(pointer);
        for (int row = 0; row < 3; ++row) {
            const auto panel = kesMakePopUpButtonsPanel(row);
            // The result is thrown away on purpose. The painting is needed for its side effect,
            // because the posing that follows works with the places of the laid out buttons.
            kesPainted(*panel); // lays the panel out
            kesPosePopUpButtonsPanel(*panel);
            cells.push_back({QString::fromLatin1(captions[row]), kesPainted(*panel)});
        }
    }
    {
        auto clock = std::make_shared<KesManualTimeSource>(1000);
        KesRunLoop::main().setClock(clock);
        const auto panel = kesMakeInspectorButtonsPanel();
        kesPoseInspectorButtonsPanel(*panel, *clock);
        cells.push_back({QStringLiteral("Segments; check boxes off, on, mixed, held; corners TL BR on, TR mixed; sections closed, held, open"),
                         kesPainted(*panel)});
        KesRunLoop::main().reset();
    }
    {
        const auto panel = kesMakeAttributeFieldPanel();
        panel->show();
        kesPoseAttributeFieldPanel(*panel);
        QApplication::processEvents();
        cells.push_back({QStringLiteral("Attribute fields: plain, hovered, 11-point value, disabled, editing; horizontal rows"),
                         kesPainted(*panel)});
    }
    {
        // The axis icons resting and hovered, at four times their size.
        QImage icons(6 * 23 * 4, 20 * 4, QImage::Format_ARGB32_Premultiplied);
        // A QImage made from a size and a format starts with undefined pixels, so it has to be
        // filled before icons with transparent parts are drawn over it.
        icons.fill(QColor(40, 40, 40));
        QPainter painter(&icons);
        int x = 0;
        // The outer loop gives the resting three, then the hovered three: six icons, each 23 * 4 =
        // 92 pixels wide, which makes up the image's width of 552.
        for (const bool over : {false, true})
            for (const char *axis : {"x", "y", "z"}) {
                KesTransformIconLayerRef icon = KesTransformIconLayer::layer();
                icon->setAxis(QString::fromLatin1(axis));
                icon->setBounds(cg::Rect(0, 0, 23, 20));
                // The bounds stay at 23 by 20 points while the scale makes the drawn contents 92
                // by 80 pixels. Axis, bounds, scale and hover are all set before display(), which
                // draws the layer with what it has at that moment.
                icon->setContentsScale(4);
                icon->setMouseOver(over);
                icon->display();
                // A layer without contents leaves its place empty. The position moves on either
                // way, so the icons after it stay where the caption says they are.
                if (icon->contents()) painter.drawImage(QPoint(x, 0), icon->contents()->qImage());
                x += 23 * 4;
            }
        painter.end();
        cells.push_back({QStringLiteral("Axis icons x, y, z resting, then hovered (4x)"), icons});
        KesHorizontalLine line;
        line.setFrame(cg::Rect(0, 0, 120, 5));
        line.awakeFromNib();
        line.setLineColor(KesInspectorArtSheet::p_two());
        cells.push_back({QStringLiteral("Horizontal line, 5 high"), kesPainted(line)});
    }
    {
        KesFontPopUpPanel panel = kesMakeFontPopUpPanel();
        panel.view->show();
        QApplication::processEvents();
        cells.push_back({QStringLiteral("Font pop-ups: family, face"), kesPainted(*panel.view)});
        // A reference to the panel's own menu, so it is good only as long as the panel is. It is
        // painted without ever being popped up.
        QMenu &menu = kesFontPopUpPanelFamilyMenu(panel);
        cells.push_back({QStringLiteral("Font family menu: used, recent, every family"), kesPainted(menu)});
        // A menu that has not been opened has neither its style applied nor its size worked out.
        // Polishing and then adjusting does both, in that order, since the size depends on the
        // style.
        panel.face->menu()->ensurePolished();
        panel.face->menu()->adjustSize();
        cells.push_back({QStringLiteral("Font face menu: upright, italic"), kesPainted(*panel.face->menu())});
    }
    for (const bool focused : {true, false}) {
        QWidget window;
        window.resize(220, 40);
        auto *field = new KesFontSearchField(&window);
        field->setGeometry(10, 8, 200, 24);
        field->setPlaceholderText(QStringLiteral("Search"));
        // Exists only to take the focus. In the second pass it holds the focus in place of the
        // search field; at 1 by 1 it takes no room, and only the field itself is painted into the
        // cell.
        auto *other = new QLineEdit(&window);
        other->setGeometry(0, 0, 1, 1);
        window.show();
        QApplication::setActiveWindow(&window);
        if (focused) field->setFocus();
        else other->setFocus();
        QApplication::processEvents();
        cells.push_back({focused ? QStringLiteral("Font search field, focused") : QStringLiteral("Font search field"), kesPainted(*field)});
    }
    {
        // The pointer over the hovered chooser only.
        const auto panel = kesMakeComboPopUpButtonsPanel();
        kesPainted(*panel); // lays the panel out
        auto pointer = std::make_shared<KesManualInputState>();
        // The hover point comes from the panel's own helper. The pointer is installed before the
        // panel is synced, since the sync is what brings the hover into the choosers.
        pointer->setPointerLocation(cg::Point(kesComboPopUpButtonsPanelHoverPoint().x(), kesComboPopUpButtonsPanelHoverPoint().y()));
        const KesInstalled<KesInputStateSource>::Override installed(pointer);
        kesSyncComboPopUpButtonsPanel(*panel);
        cells.push_back({QStringLiteral("Colour format chooser: plain, hovered, hexadecimal, pressed, disabled"), kesPainted(*panel)});
    }

    {
        auto clock = std::make_shared<KesManualTimeSource>(1000);
        KesRunLoop::main().setClock(clock);
        const auto panel = kesMakeSmallButtonsPanel();
        // Posing takes the clock as well as the panel, so states that need time to pass can be
        // reached by moving the clock on instead of waiting.
        kesPoseSmallButtonsPanel(*panel, *clock);
        cells.push_back({QStringLiteral("Small buttons; keyframe hovered, pressed selected; pill parts hovered"),
                         kesPainted(*panel)});
        KesRunLoop::main().reset();
    }
    {
        auto clock = std::make_shared<KesManualTimeSource>(1000);
        KesRunLoop::main().setClock(clock);
        const auto panel = kesMakeSampleButtonsPanel();
        kesPoseSampleButtonsPanel(*panel, *clock);
        cells.push_back({QStringLiteral("Sample buttons: one kind to four, one on"), kesPainted(*panel)});
        KesRunLoop::main().reset();
    }

    // Cells in one column, each under its caption, on a mid grey.
    int width = 0, height = 0;
    // Works out the sheet's size first, because a QImage can't grow while it is painted. The
    // widest picture plus 10 on either side gives the width. Each cell takes its picture's height
    // plus 40; a null picture counts as 0 high and still gets its caption.
    for (const KesSheetCell &cell : cells) {
        width = std::max(width, cell.picture.width() + 20);
        height += cell.picture.height() + 40;
    }
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    int y = 0;
    for (const KesSheetCell &cell : cells) {
        painter.setPen(Qt::black);
        // Inside a cell the caption takes rows 4 to 23 and the picture starts at row 28, which
        // leaves 12 free under it: 28 + 12 = 40.
        painter.drawText(QRect(10, y + 4, width - 20, 20), Qt::AlignLeft | Qt::AlignVCenter, cell.caption);
        painter.drawImage(QPoint(10, y + 28), cell.picture);
        // The same step as in the sum above. A picture 80 high moves the next cell down by 120. If
        // the two sums drift apart, the last cells are cut off or blank space is left at the end.
        y += cell.picture.height() + 40;
    }
    painter.end();
    const QString path = QStringLiteral(KES_CONTROLS_CONTACT_SHEET);
    ASSERT_TRUE(sheet.save(path));
    std::cout << "Contact sheet: " << path.toStdString() << "\n";
    // Checked last, once the sheet is on disk, so that it can be looked at even when a picture is
    // missing. The caption in the message tells which one.
    for (const KesSheetCell &cell : cells) EXPECT_FALSE(cell.picture.isNull()) << cell.caption.toStdString();
}

} // namespace
