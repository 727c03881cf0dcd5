/*
 * Plays magic moves through a KesSimulator on a GPU device and checks pixels of the frames it
 * draws. The fixture puts a manual clock under the main run loop, so a test decides how much time
 * passes between two pictures. One test follows a card whose place, width and colour change
 * together, the other a transition inside a symbol while the parent scene stays put. Both also
 * save their frames side by side as a PNG in the working directory. Without a device the tests
 * return early and check nothing.
 */
#include "KesSimulatorTestSupport.h"
#include "KesTestGPU.h"

#include "Orvo/Device/OrvoRasterizer.h"
#include "platform/runloop/KesRunLoop.h"
#include "simulator/KesSimulator.h"
#include "simulator/KesSimulatorFrameView.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "values/KesColor.h"

#include <QtCore/QDir>
#include <QtGui/QPainter>

namespace {

using namespace kes_simulator_test;

// Colour components run from 0 to 1 here, while the pixel checks use 0 to 255: a card made with 1,
// 0, 0 is looked for as 255, 0, 0.
KesLayerPtr paintedCard(const char *name, double left, double top, double width, double height, double r, double g, double b)
{
    return rect(name, left, top, width, height)
        ->replacingFill(KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(r, g, b, 1), KesAttributeFillPrefix), true,
                                              KesAttributeFillPrefix));
}

// Each channel is compared by itself, limits included, and alpha is ignored. With a tolerance of
// 24, a red of 231 still passes for 255 and 230 does not.
bool nearColour(QRgb pixel, int r, int g, int b, int tolerance = 24)
{
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance && std::abs(qBlue(pixel) - b) <= tolerance;
}

// The card's one run of coloured (not white) pixels on a row: its first and
// last column; (-2, number of runs) when the row has not exactly one.
std::pair<int, int> cardSpan(const QImage &frame, int y)
{
    int first = -1, last = -1, runs = 0;
    bool inside = false;
    for (int x = 0; x < frame.width(); ++x) {
        // A pixel counts as coloured once some channel falls below 215, so faintly tinted edge
        // pixels are taken for white.
        const bool coloured = !nearColour(frame.pixel(x, y), 255, 255, 255, 40);
        // A run is counted where white turns to colour. Two pictures of the card with white
        // between them give 2 runs and so (-2, 2), while a single card on columns 10 to 49 gives
        // (10, 49).
        if (coloured && !inside) ++runs;
        inside = coloured;
        if (!coloured) continue;
        if (first < 0) first = x;
        last = x;
    }
    return runs == 1 ? std::make_pair(first, last) : std::make_pair(-2, runs);
}

class KesSimulatorMagicMoveFramesTest : public KesGPUTest {
protected:
    void SetUp() override
    {
        KesGPUTest::SetUp();
        // Without a device the simulator stays null, which is why each test checks the device
        // again before using it.
        if (!device) return;
        KesTestWidgetApplication();
        KesRunLoop::main().reset();
        // The manual clock and input go in before the simulator is created, so it runs on them
        // from the start.
        KesRunLoop::main().setClock(clock);
        installedInput.emplace(input);
        simulator = KesSimulator::simulator();
        // The view has the size of the test scenes, so a pixel's column and row can be read as
        // scene coordinates.
        simulator->view()->resize(240, 80);
        simulator->view()->updateDrawableSize();
    }
    void TearDown() override
    {
        // The simulator goes first, while the input override and the run loop it works with are
        // still in place.
        simulator.reset();
        installedInput.reset();
        KesRunLoop::main().reset();
        KesGPUTest::TearDown();
    }
    QImage frameAfter(double seconds)
    {
        // The order matters: time moves, the due ticks run, the view draws, and the readback
        // finishes before the newest frame is fetched. The copy keeps the picture from depending
        // on the view's own image once later frames are drawn.
        clock->advance(seconds);
        KesRunLoop::main().runUntilIdle();
        simulator->orvoView()->drawRect();
        simulator->orvoView()->renderTarget().waitForReadbacks();
        return simulator->orvoView()->newestFrame().copy();
    }
    static void saveSheet(const std::vector<std::pair<QString, QImage>> &frames, const char *file)
    {
        // Each frame takes 250 columns, 240 for the picture and 10 for the gap, so five frames
        // make a sheet 1260 wide. The rows below the picture hold the label.
        QImage contact(int(frames.size()) * 250 + 10, 110, QImage::Format_ARGB32_Premultiplied);
        contact.fill(Qt::lightGray);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&contact);
            for (std::size_t i = 0; i < frames.size(); ++i) {
                painter.drawImage(QPoint(10 + int(i) * 250, 10), frames[i].second);
                painter.drawText(QPoint(10 + int(i) * 250, 104), frames[i].first);
            }
        }
        const QString path = QDir::current().absoluteFilePath(QString::fromUtf8(file));
        EXPECT_TRUE(contact.save(path)) << path.toStdString();
    }

    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    std::optional<KesInstalled<KesInputStateSource>::Override> installedInput;
    KesSimulatorPtr simulator;
};

TEST_F(KesSimulatorMagicMoveFramesTest, ACardMovesGrowsAndChangesColourAsOnePicture)
{
    if (!device) return;
    // A red 40-point card at 10 moves 100 points, doubles its width and turns blue over 0.5 s.
    const cg::Rect frame(0, 0, 240, 80);
    const auto builds = buildsTable({{"Card", KesBuildKind_Rebuild, "left", rebuildOver(0, 0.5)},
                                     {"Card", KesBuildKind_Rebuild, "width", rebuildOver(0, 0.5)},
                                     {"Card", KesBuildKind_Rebuild, "fill_color", rebuildOver(0, 0.5)}});
    const KesModelPtr model = modelWithEvents({scene("A", {paintedCard("Card", 10, 20, 40, 40, 1, 0, 0)}, frame),
                                               scene("B", {paintedCard("Card", 110, 20, 80, 40, 0, 0, 1)}, frame)},
                                              {event("A", click("Card"), magicMoveWithBuilds(builds))});
    simulator->setBaseModel(model);
    simulator->play();
    frameAfter(1.0 / 60);
    // The point lies inside the card, which covers 10 to 50 across and 20 to 60 down. The click is
    // acted on in the next tick, the one that yields the 0 s frame.
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 30, 40, 1));
    std::vector<std::pair<QString, QImage>> sheet;
    sheet.emplace_back(QStringLiteral("0 s"), frameAfter(1.0 / 60));
    // The labels count from the frame that took the click: four steps of 0.125 s reach 0.5 s, the
    // end of the builds.
    for (int i = 1; i <= 4; ++i) sheet.emplace_back(QStringLiteral("%1 s").arg(0.125 * i), frameAfter(0.125));
    saveSheet(sheet, "simulator-magic-move.png");

    double lastLeft = -1, lastWidth = 0;
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        SCOPED_TRACE(sheet[i].first.toStdString());
        const QImage &picture = sheet[i].second;
        ASSERT_EQ(picture.size(), QSize(240, 80));
        // One card on the row, never two pictures.
        const auto [first, last] = cardSpan(picture, 40);
        ASSERT_GE(first, 0) << "runs of colour: " << last;
        // Both columns are part of the card, so 10 to 49 is a width of 40.
        const double width = last - first + 1;
        EXPECT_GE(first, lastLeft);
        // The width may shrink by one pixel between frames, since both edges are rounded to whole
        // columns; the left edge may not go back at all.
        EXPECT_GE(width, lastWidth - 1);
        lastLeft = first;
        lastWidth = width;
        const QRgb centre = picture.pixel((first + last) / 2, 40);
        if (i == 0) {
            EXPECT_NEAR(first, 10, 2);
            EXPECT_NEAR(width, 40, 2);
            EXPECT_TRUE(nearColour(centre, 255, 0, 0));
        } else if (i == sheet.size() - 1) {
            EXPECT_NEAR(first, 110, 2);
            EXPECT_NEAR(width, 80, 2);
            EXPECT_TRUE(nearColour(centre, 0, 0, 255));
        } else {
            // The frames in between must be clear of both ends, 10 and 110, by more than the 2
            // pixels allowed there.
            EXPECT_GT(first, 12);
            EXPECT_LT(first, 108);
            EXPECT_GT(qRed(centre), 20) << "still reddish";
            EXPECT_GT(qBlue(centre), 20) << "already bluish";
        }
    }
    EXPECT_EQ(simulator->currentScene()->name(), qs("B"));
}

TEST_F(KesSimulatorMagicMoveFramesTest, ASymbolsOwnTransitionRunsInsideTheStillParent)
{
    if (!device) return;
    // Home: a green strip and the symbol; the symbol's knob moves right and turns blue on its click.
    const cg::Rect frame(0, 0, 240, 80);
    const cg::Rect symbolFrame(0, 0, 100, 50);
    const KesModelPtr model = modelWithEvents(
        {scene("Home", {paintedCard("Strip", 0, 70, 240, 10, 0, 1, 0), with(symbolLayer("Button", "Button Scene"), {{"left", num(20)}, {"top", num(10)}, {"width", num(100)}, {"height", num(50)}})},
               frame),
         scene("Button Scene", {paintedCard("Knob", 0, 0, 50, 50, 1, 0, 0)}, symbolFrame),
         scene("Pressed", {paintedCard("Knob", 50, 0, 50, 50, 0, 0, 1)}, symbolFrame)},
        {event("Button Scene", click("Knob"),
               KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("Button Scene"), qs("Pressed"))->replacingDefaultTransitionInterval({0, 0.5}))});
    simulator->setBaseModel(model);
    simulator->play();
    frameAfter(1.0 / 60);
    // The symbol stands at 20, 10 in Home, so this point is 20, 20 inside it, on the knob.
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 40, 30, 1));
    std::vector<std::pair<QString, QImage>> sheet;
    sheet.emplace_back(QStringLiteral("0 s"), frameAfter(1.0 / 60));
    for (int i = 1; i <= 2; ++i) sheet.emplace_back(QStringLiteral("%1 s").arg(0.25 * i), frameAfter(0.25));
    saveSheet(sheet, "simulator-symbol-transition.png");
    // The parent stands still: its scene and its strip.
    EXPECT_EQ(simulator->currentScene()->name(), qs("Home"));
    for (const auto &[label, picture] : sheet) {
        SCOPED_TRACE(label.toStdString());
        // This pixel is in the strip, which starts at row 70, and well clear of the symbol, which
        // ends at column 120 and row 60.
        EXPECT_TRUE(nearColour(picture.pixel(200, 75), 0, 255, 0));
    }
    // The knob: red on the left, between on its way, blue on the right.
    EXPECT_TRUE(nearColour(sheet[0].second.pixel(30, 35), 255, 0, 0));
    // The knob's left edge travels from 20 to 70 and its right edge from 70 to 120, so column 70
    // is covered on the way whatever the timing curve.
    const QRgb middle = sheet[1].second.pixel(70, 35);
    EXPECT_GT(qRed(middle), 20);
    EXPECT_GT(qBlue(middle), 20);
    EXPECT_TRUE(nearColour(sheet[2].second.pixel(100, 35), 0, 0, 255));
    // Where the knob started there must be plain background again, so no picture of the old state
    // is left behind.
    EXPECT_TRUE(nearColour(sheet[2].second.pixel(30, 35), 255, 255, 255, 40));
}

} // namespace
