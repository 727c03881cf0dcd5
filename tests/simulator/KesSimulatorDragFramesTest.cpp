/*
 * Plays prototypes through the whole simulator and judges them by the pixels of the frames it
 * draws. A test sends a pointer or scroll event, then calls frameAfter, which moves the manual
 * clock, runs the run loop and returns the finished picture. Colour helpers find the layers in
 * that picture, and the interactor's state is checked beside it. Chosen frames are kept with a
 * label and saved at the end of a test as one contact sheet. Without a GPU device the tests return
 * at once.
 */
#include "KesSimulatorDragFixtures.h"
#include "KesTestGPU.h"

#include "Orvo/Device/OrvoMTKView.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "Orvo/Pipelines/OrvoRenderer.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesMagicMove_Build.h"
#include "simulator/KesSimulator.h"
#include "simulator/KesSimulatorFrameView.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "values/KesColor.h"

#include <QtCore/QDir>
#include <QtGui/QPainter>

namespace {

using namespace kes_simulator_test;

// The fill is opaque and its channels run from 0 to 1, while the pixel helpers compare from 0 to
// 255.
KesLayerPtr coloured(const KesLayerPtr &layer, double r, double g, double b)
{
    return layer->replacingFill(
        KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(r, g, b, 1), KesAttributeFillPrefix), true, KesAttributeFillPrefix));
}

// Each channel may be off by the tolerance on its own; alpha is not compared.
bool isNear(QRgb pixel, int r, int g, int b, int tolerance = 24)
{
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance && std::abs(qBlue(pixel) - b) <= tolerance;
}

// Counts the blue pixels of the whole row, whether or not they touch. With a single blue card in
// the scene that is the width of the card still in view.
int blueRun(const QImage &frame, int y)
{
    int count = 0;
    for (int x = 0; x < frame.width(); ++x) count += isNear(frame.pixel(x, y), 0, 0, 255) ? 1 : 0;
    return count;
}

// The first column of the row's blue run; -1 without one.
int firstBlue(const QImage &frame, int y)
{
    for (int x = 0; x < frame.width(); ++x)
        if (isNear(frame.pixel(x, y), 0, 0, 255)) return x;
    return -1;
}

// 300 × 200 scenes: a paged scroll area of three pages (red, green, blue),
// and a blue card on white.
class KesSimulatorDragFramesTest : public KesGPUTest {
protected:
    // The run loop is cleared and given the manual clock before the simulator is created, so the
    // simulator starts out on the test's time. With no device the simulator stays null, which is
    // why each test checks the device first.
    void SetUp() override
    {
        KesGPUTest::SetUp();
        if (!device) return;
        KesTestWidgetApplication();
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        simulator = KesSimulator::simulator();
        simulator->view()->resize(300, 200);
        simulator->view()->updateDrawableSize();
    }
    void TearDown() override
    {
        // The simulator goes before the run loop is reset. After a skipped set-up the pointer is
        // null and resetting it does nothing.
        simulator.reset();
        KesRunLoop::main().reset();
        KesGPUTest::TearDown();
    }
    // The order matters: the clock moves first so that the ticks become due, the run loop carries
    // them out, and then the result is drawn. The readback has to finish before the newest frame
    // is taken, and the copy keeps the picture from depending on the view's later frames.
    QImage frameAfter(double seconds)
    {
        clock->advance(seconds);
        KesRunLoop::main().runUntilIdle();
        simulator->orvoView()->drawRect();
        simulator->orvoView()->renderTarget().waitForReadbacks();
        return simulator->orvoView()->newestFrame().copy();
    }
    // Ends with one tick, so the scene has been drawn once before a test sends its first event.
    void play(const KesLayerArray &layers)
    {
        simulator->setBaseModel(modelWithEvents({scene("A", layers, cg::Rect(0, 0, 300, 200))}, {}));
        simulator->play();
        frameAfter(kTick);
    }
    void keep(const char *label, const QImage &frame) { sheet.emplace_back(QString::fromUtf8(label), frame); }
    void saveSheet(const char *fileName)
    {
        // Four cells to a row, with the row count rounded up: 12 frames give (12 + 3) / 4 = 3 rows
        // and a height of 3 * 125 + 10 = 385.
        QImage contact(4 * 160 + 10, int((sheet.size() + 3) / 4) * 125 + 10, QImage::Format_ARGB32_Premultiplied);
        contact.fill(Qt::lightGray);
        {
            // The inner block ends the painter before the image is saved. Each 300 × 200 frame is
            // drawn at half size, with its label below.
            QPainter painter(&contact);
            for (std::size_t i = 0; i < sheet.size(); ++i) {
                const int x = 10 + int(i % 4) * 160, y = 10 + int(i / 4) * 125;
                painter.drawImage(QRect(x, y, 150, 100), sheet[i].second);
                painter.drawText(QPoint(x, y + 114), sheet[i].first);
            }
        }
        const QString path = QDir::current().absoluteFilePath(QString::fromUtf8(fileName));
        EXPECT_TRUE(contact.save(path)) << path.toStdString();
    }

    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    KesSimulatorPtr simulator;
    std::vector<std::pair<QString, QImage>> sheet;
};

TEST_F(KesSimulatorDragFramesTest, WheelStepsScrollAPagedAreaThatSettlesOnItsSecondPage)
{
    if (!device) return;
    // The three pages stand side by side, each as wide as the scroll area, so the colour in view
    // tells the offset.
    const KesLayerPtr pages = scrollArea("Pages", true)->replacingSublayers({coloured(rect("Red", 0, 0, 300, 200), 1, 0, 0),
                                                                             coloured(rect("Green", 300, 0, 300, 200), 0, 1, 0),
                                                                             coloured(rect("Blue", 600, 0, 300, 200), 0, 0, 1)});
    play({pages});
    keep("start", frameAfter(kTick));
    for (int step = 0; step < 4; ++step) {
        // Each step moves the content 40 pt to the left and so raises the scroll offset by 40.
        // Four steps give 160.
        simulator->handleSystemEvent(scrollEvent(KesSystemEventGesturePhase_Instant, 150, 100, -40, 0));
        frameAfter(kTick);
    }
    const QImage scrolled = frameAfter(kTick);
    keep("4 wheel steps", scrolled);
    // 160 pt on: red on the left, green on the right.
    EXPECT_TRUE(isNear(scrolled.pixel(70, 100), 255, 0, 0));
    // Green begins at 300 - 160 = 140 on screen, so column 70 is still red and column 220 is
    // green.
    EXPECT_TRUE(isNear(scrolled.pixel(220, 100), 0, 255, 0));
    QImage frame;
    // These frames go on the contact sheet unchecked; they show the way to the page boundary.
    for (int i = 0; i < 6; ++i) keep(qPrintable(QStringLiteral("+%1 s").arg(0.1 * (i + 1))), frameAfter(0.1));
    keep("settled", frame = frameAfter(1));
    // An offset of 160 is just past half a page of 300, so the area settles on the second page.
    // Green near both edges shows that this page fills the view.
    EXPECT_TRUE(isNear(frame.pixel(2, 100), 0, 255, 0));
    EXPECT_DOUBLE_EQ(scrollOffsetOf(simulator->rootUnit(), "Pages").x, 300);
    EXPECT_TRUE(isNear(frame.pixel(295, 100), 0, 255, 0));
    EXPECT_FALSE(simulator->rootUnit()->interactor().isRunning());
    saveSheet("simulator-wheel-scroll.png");
}

TEST_F(KesSimulatorDragFramesTest, ADraggedCardBouncesBackAtItsBounds)
{
    if (!device) return;
    // The card covers 130 to 170 across and 80 to 120 down. Row 100 therefore cuts through its
    // middle, and the press at (150, 100) lands at its centre.
    play({coloured(rect("Back", 0, 0, 300, 200), 1, 1, 1), coloured(card("Card", 130, 80), 0, 0, 1)});
    const QImage start = frameAfter(kTick);
    keep("start", start);
    const int full = blueRun(start, 100);
    EXPECT_NEAR(full, 40, 2);
    // Flung to the left: the card's position stays between 0 and the scene's width.
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 150, 100));
    for (int step = 1; step <= 6; ++step) {
        // A tick passes before each move, so the moves come at different times and the drag has a
        // speed when it is let go.
        frameAfter(kTick);
        simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerDragged, 150 - 20 * step, 100));
    }
    keep("dragged", frameAfter(kTick));
    // The pointer has gone 120 pt to the left, which puts the card's left edge near 10. It is
    // still inside the scene, so what carries it past the edge is the motion after the release.
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 30, 100));
    std::vector<int> runs;
    for (int i = 0; i < 40; ++i) {
        const QImage frame = frameAfter(kTick);
        runs.push_back(blueRun(frame, 100));
        // The limit keeps the sheet at three full rows: two frames before the release, nine from
        // ticks 0 to 32, and the settled one.
        if (i % 4 == 0 && sheet.size() < 11) keep(qPrintable(QStringLiteral("released +%1").arg(i)), frame);
    }
    const QImage settled = frameAfter(1);
    keep("settled", settled);
    // Past the scene's edge it shows less of itself, then comes back to stand at the edge.
    EXPECT_LT(*std::min_element(runs.begin(), runs.end()), full - 4);
    // Blue at column 2 together with the full width in the next check puts the card's left edge at
    // 0, give or take a pixel.
    EXPECT_TRUE(isNear(settled.pixel(2, 100), 0, 0, 255));
    EXPECT_NEAR(blueRun(settled, 100), full, 1);
    EXPECT_FALSE(simulator->rootUnit()->interactor().isRunning());
    saveSheet("simulator-drag-bounce.png");
}

TEST_F(KesSimulatorDragFramesTest, AMagicDragHoldsItsTransitionWhereThePointerIsAlongTheLine)
{
    if (!device) return;
    // The card's magic move takes it 200 pt to the right in 0.5 s, evenly, so
    // that the time a distance along the line gives puts it under the pointer.
    const auto builds = buildsTable(
        {{"Card", KesBuildKind_Rebuild, "left", KesMagicMove_Rebuild::buildWithTimingFunction(KesTimingFunction_Linear::timingFunction(), {0, 0.5}, 0, false)}});
    // A function and not a shared layer, so that each scene gets a background of its own.
    const auto back = [] { return coloured(rect("Back", 0, 0, 300, 200), 1, 1, 1); };
    const cg::Rect frame(0, 0, 300, 200);
    const KesModelPtr model = modelWithEvents(
        {scene("A", {back(), coloured(rect("Card", 30, 80, 40, 40), 0, 0, 1)}, frame), scene("B", {back(), coloured(rect("Card", 230, 80, 40, 40), 0, 0, 1)}, frame)},
        {event("A", on<KesCausePointerMagicDrag>("Card"), magicMoveWithBuilds(builds)->replacingDefaultTransitionInterval({0, 0.5}))});
    simulator->setBaseModel(model);
    simulator->play();
    frameAfter(kTick);
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 50, 100));
    const QImage pressed = frameAfter(kTick);
    keep("pressed", pressed);
    // The press alone makes the magic drag active; the pointer has not moved yet.
    ASSERT_TRUE(simulator->rootUnit()->interactor().isMagicDragActive());
    EXPECT_NEAR(firstBlue(pressed, 100), 30, 1);
    EXPECT_NEAR(blueRun(pressed, 100), 40, 2);
    EXPECT_TRUE(isNear(pressed.pixel(150, 100), 255, 255, 255));
    struct Step {
        const char *label;
        double x, y;
        int cardLeft;
    };
    // The press was at x 50 and the line is 200 pt long. A pointer at x 100 has gone 50 pt, a
    // quarter of the way, which puts the card's left edge at 30 + 50 = 80. The third step moves 60
    // pt across the line and leaves the card where it was.
    const Step steps[] = {{"a quarter", 100, 100, 80}, {"half", 150, 100, 130}, {"half, 60 pt across", 150, 160, 130}, {"three quarters", 200, 100, 180}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.label);
        simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerDragged, step.x, step.y));
        const QImage picture = frameAfter(kTick);
        keep(step.label, picture);
        // One card, whole, on the line: the transition is held, not playing on.
        EXPECT_NEAR(firstBlue(picture, 100), step.cardLeft, 1);
        EXPECT_NEAR(blueRun(picture, 100), 40, 2);
        // Rows 75 and 125 lie just outside the card's 80 to 120, so blue there would mean that it
        // had left the line or grown.
        EXPECT_EQ(firstBlue(picture, 75), -1);
        EXPECT_EQ(firstBlue(picture, 125), -1);
        // No event comes in this quarter of a second. A transition that played on would carry the
        // card 100 pt further in that time.
        EXPECT_NEAR(firstBlue(frameAfter(0.25), 100), step.cardLeft, 1);
    }
    // Let go at three quarters: it glides on to the end, where the target takes over.
    simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 200, 100));
    std::vector<int> lefts;
    for (int i = 1; i <= 60; ++i) {
        const QImage picture = frameAfter(kTick);
        lefts.push_back(firstBlue(picture, 100));
        if (i == 3 || i == 6 || i == 12) keep(qPrintable(QStringLiteral("released +%1 ticks").arg(i)), picture);
    }
    const QImage settled = frameAfter(kTick);
    keep("settled", settled);
    // Equal neighbours count as sorted, so the card may stand still at the end. A frame without
    // the card gives -1 and would break the order once the card had been seen.
    EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end())) << "it never goes back";
    EXPECT_EQ(lefts.front(), 180) << "the release is taken in that tick";
    EXPECT_GT(lefts[2], 180);
    EXPECT_FALSE(simulator->rootUnit()->interactor().isMagicDragActive());
    EXPECT_EQ(simulator->currentScene()->name(), qs("B"));
    EXPECT_NEAR(firstBlue(settled, 100), 230, 1);
    EXPECT_NEAR(blueRun(settled, 100), 40, 2);
    // Playing the transition changes the scene shown and leaves the simulator with the model it
    // was given.
    EXPECT_EQ(simulator->baseModel(), model);
    saveSheet("simulator-magic-drag.png");
}

} // namespace
