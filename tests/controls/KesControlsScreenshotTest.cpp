// Screenshots of the controls in real windows (on an X server of the test's
// own), compared with what the same widgets render; and the contact sheet of
// every control in its states, written for people to look at.
#include "controls/containers/KesLeftSplitView.h"
#include "controls/containers/KesPopoverFrameView.h"
#include "controls/containers/KesSectionView.h"
#include "controls/containers/KesSplitView.h"
#include "controls/containers/VVArrowPanelView.h"
#include "controls/containers/VVAuxiliaryTableView.h"
#include "artwork/KesArtSheetEditor.h"

#include "KesControlsTestSupport.h"
#include "KesInspectorButtonsPanel.h"
#include "KesNumericFieldPanel.h"
#include "KesSampleButtonsPanel.h"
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
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            count += std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance &&
                     std::abs(c.blue() - color.blue()) <= tolerance;
        }
    return count;
}

TEST(KesControlsScreenshotTest, TheBubbleWithTwoLinesOnScreen)
{
    KesTestXServer server;
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KesTestPeer peer(server, QStringLiteral(KES_CONTROLS_SCREENSHOT_PEER), {QStringLiteral("bubble"), folder.path()});
    const QString screenPath = peer.waitFor(QStringLiteral("screen"));
    const QString widgetPath = peer.waitFor(QStringLiteral("widget"));
    ASSERT_EQ(peer.exitCode(), 0);
    const QImage screen(screenPath), widget(widgetPath);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.size(), QSize(310, 200));
    // The screen shows what the widgets render.
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // Not a blank window: the dark backdrop and a bubble body of the utility colours above the target.
    EXPECT_GT(kesCountNear(screen, QColor(40, 40, 40), 0), 20000);
    int bright = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) bright += qGray(screen.pixel(x, y)) > 120;
    EXPECT_GT(bright, 5000);
    // The bubble stands above the target: nothing bright below the target's top (y up 50 → Qt 150).
    int brightBelow = 0;
    for (int y = 160; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) brightBelow += qGray(screen.pixel(x, y)) > 120;
    EXPECT_EQ(brightBelow, 0);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("bubble-screenshot"));
    screen.save(kept);
    std::cout << "Bubble screenshot: " << kept.toStdString() << "\n";
}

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
    const cg::RGBA record = KesArtSheetEditor::recordColor()->rgba();
    EXPECT_GT(kesCountNear(screen.copy(0, 100, 200, 50), QColor::fromRgbF(record.r, record.g, record.b), 10), 200);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("transport-screenshot"));
    screen.save(kept);
    std::cout << "Transport screenshot: " << kept.toStdString() << "\n";
}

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
    ASSERT_EQ(screen.size(), QSize(320, 240));
    EXPECT_TRUE(kesImagesMatch(screen, widget, {.channelTolerance = 2, .pixelBudget = 0}));
    // The popover hangs 9 below the row's centre (Qt (160, 50)): the window's top at 59, the
    // content 11 in (its box 10 lower still), the arrow's tip over the row's middle.
    const QColor box(90, 160, 230);
    EXPECT_GT(kesCountNear(screen, box, 3), 198 * 108 * 9 / 10);
    EXPECT_EQ(kesCountNear(screen.copy(0, 0, 320, 80), box, 3), 0);
    EXPECT_EQ(kesCountNear(screen.copy(31, 80, 198, 1), box, 3), 198);
    // Above the tip and beside the arrow the backdrop shows (lit a little by the glow); the
    // arrow and the strip of body above the box are black.
    const auto nearBackground = [&](int x, int y) { return kesCountNear(screen.copy(x, y, 1, 1), QColor(40, 40, 40), 8) == 1; };
    EXPECT_TRUE(nearBackground(160, 64));
    EXPECT_TRUE(nearBackground(100, 70));
    EXPECT_LT(qGray(screen.pixel(160, 73)), 30);
    EXPECT_LT(qGray(screen.pixel(100, 77)), 30);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("popover-screenshot"));
    screen.save(kept);
    std::cout << "Popover screenshot: " << kept.toStdString() << "\n";
}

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
    const auto cell = [&](int i) { return screen.copy(5 + 62 * i, 0, 60, 31); };
    EXPECT_GT(kesCountNear(cell(0), accentColour, 40), 10);
    EXPECT_GT(kesCountNear(cell(4), accentColour, 10), 150); // the selection
    // The hover's rounded highlight covers most of its field; the plain field keeps the ground.
    const int cellPixels = 60 * 31;
    EXPECT_GT(cellPixels - kesCountNear(cell(1), ground, 4), 700);
    EXPECT_LT(cellPixels - kesCountNear(cell(0), ground, 4), 200);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("numbers-screenshot"));
    screen.save(kept);
    std::cout << "Numeric field screenshot: " << kept.toStdString() << "\n";
}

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
    EXPECT_EQ(kesCountNear(screen.copy(10, 10, 42, 20), accentColour, 12), 0);
    // The off box shows only its ring; the on, mixed and held boxes their 12-point dots.
    const auto boxAccent = [&](int row) { return kesCountNear(screen.copy(11, 40 + 30 * row, 30, 30), accentColour, 24); };
    EXPECT_LT(boxAccent(0), 20);
    for (const int row : {1, 2, 3}) EXPECT_GT(boxAccent(row), 40) << row;
    EXPECT_LT(boxAccent(3), boxAccent(1)) << "held, the box is smaller";
    // The corner picker's top-left and bottom-right cells are on (accent), the others not.
    EXPECT_GT(kesCountNear(screen.copy(160, 9, 19, 11), accentColour, 12), 60);
    EXPECT_GT(kesCountNear(screen.copy(180, 21, 19, 11), accentColour, 12), 60);
    EXPECT_EQ(kesCountNear(screen.copy(160, 21, 19, 11), accentColour, 12), 0);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("buttons-screenshot"));
    screen.save(kept);
    std::cout << "Inspector buttons screenshot: " << kept.toStdString() << "\n";
}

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
        const cg::Rect f = kesSampleButtonFrame(column, row);
        return screen.copy(int(f.origin.x) + 4, int(f.origin.y) + 4, int(f.size.width) - 8, int(f.size.height) - 8);
    };
    const auto distinct = [](const QImage &image) {
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
        return colours.size();
    };
    // Nothing: black with a red slash.
    EXPECT_GT(kesCountNear(swatch(0, 0), QColor(0, 0, 0), 10), 200);
    EXPECT_GT(kesCountNear(swatch(0, 0), QColor(255, 0, 0), 90), 5);
    // An opaque colour is one flat colour; the translucent one shows the checker's squares.
    EXPECT_EQ(distinct(swatch(1, 0)), 1u);
    EXPECT_EQ(kesCountNear(swatch(1, 0), QColor::fromRgbF(0.95f, 0.55f, 0.1f), 3), swatch(1, 0).width() * swatch(1, 0).height());
    EXPECT_GE(distinct(swatch(2, 0)), 2u);
    // The gradient runs from pink on the left to blue on the right.
    const QImage ramp = swatch(3, 0);
    EXPECT_GT(qRed(ramp.pixel(0, 5)), qBlue(ramp.pixel(0, 5)));
    EXPECT_GT(qBlue(ramp.pixel(ramp.width() - 1, 5)), qRed(ramp.pixel(ramp.width() - 1, 5)));
    // The on button's container is the accent; a resting one is not.
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    const QColor accentColour = QColor::fromRgbF(accent.r, accent.g, accent.b);
    const auto rim = [&](int column, int row) {
        const cg::Rect f = kesSampleButtonFrame(column, row);
        return screen.copy(int(f.origin.x) + 2, int(f.origin.y), int(f.size.width) - 4, 2);
    };
    EXPECT_GT(kesCountNear(rim(4, 0), accentColour, 12), 40);
    EXPECT_EQ(kesCountNear(rim(1, 0), accentColour, 12), 0);
    // The picture's quarters fill its swatch; the mixed selection has four columns of other looks.
    EXPECT_GT(kesCountNear(swatch(0, 1), QColor(230, 60, 40), 20), 20);
    EXPECT_GT(kesCountNear(swatch(0, 1), QColor(50, 90, 220), 20), 20);
    // Upright: the red quarter at the top left, the green one below it.
    EXPECT_EQ(kesCountNear(swatch(0, 1).copy(0, 0, 8, 4), QColor(230, 60, 40), 20), 32);
    EXPECT_EQ(kesCountNear(swatch(0, 1).copy(0, 14, 8, 4), QColor(40, 160, 90), 20), 32);
    EXPECT_GT(distinct(swatch(3, 1)), 4u);
    const QString kept = QStringLiteral(KES_CONTROLS_CONTACT_SHEET).replace(QStringLiteral("controls-contact-sheet"), QStringLiteral("samples-screenshot"));
    screen.save(kept);
    std::cout << "Sample buttons screenshot: " << kept.toStdString() << "\n";
}

// One captioned cell of the contact sheet.
struct KesSheetCell {
    QString caption;
    QImage picture;
};

TEST(KesControlsScreenshotTest, TheContactSheetShowsEveryControlInItsStates)
{
    KesTestWidgetApplication();
    std::vector<KesSheetCell> cells;
    {
        VVArrowPanelView bubble;
        bubble.setError(QStringLiteral("The new magic drag has no shape to move. Add one in both scenes."));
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
        QStandardItemModel model(3, 1);
        for (int row = 0; row < 3; ++row) model.setItem(row, 0, new QStandardItem(QStringLiteral("Device %1").arg(row + 1)));
        VVAuxiliaryTableView table;
        table.setModel(&model);
        table.horizontalHeader()->hide();
        table.verticalHeader()->hide();
        table.horizontalHeader()->setStretchLastSection(true);
        table.resize(200, 80);
        table.selectRow(1);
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
        panel->show();
        kesPoseNumericFieldPanel(*panel);
        QApplication::processEvents();
        cells.push_back({QStringLiteral("Numeric field: plain, hovered, mixed, disabled, editing"), kesPainted(*panel)});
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
        auto clock = std::make_shared<KesManualTimeSource>(1000);
        KesRunLoop::main().setClock(clock);
        const auto panel = kesMakeSampleButtonsPanel();
        kesPoseSampleButtonsPanel(*panel, *clock);
        cells.push_back({QStringLiteral("Sample buttons: one kind to four, one on"), kesPainted(*panel)});
        KesRunLoop::main().reset();
    }

    // Cells in one column, each under its caption, on a mid grey.
    int width = 0, height = 0;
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
        painter.drawText(QRect(10, y + 4, width - 20, 20), Qt::AlignLeft | Qt::AlignVCenter, cell.caption);
        painter.drawImage(QPoint(10, y + 28), cell.picture);
        y += cell.picture.height() + 40;
    }
    painter.end();
    const QString path = QStringLiteral(KES_CONTROLS_CONTACT_SHEET);
    ASSERT_TRUE(sheet.save(path));
    std::cout << "Contact sheet: " << path.toStdString() << "\n";
    for (const KesSheetCell &cell : cells) EXPECT_FALSE(cell.picture.isNull()) << cell.caption.toStdString();
}

} // namespace
