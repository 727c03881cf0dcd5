/*
 * Checks what the simulator's view shows, by reading pixels from the GPU frames, from snapshots
 * and from the painted widget. The tests set a model of plain coloured rectangles, play it and
 * call frameAfter to move the manual clock and fetch the finished picture. Sampling points are
 * chosen where one colour alone is expected, or a mix in the middle of a fade. Other tests follow
 * the renderer's image cache and its film players. Several frames are saved as PNG files in the
 * working directory.
 */
#include "KesSimulatorTestSupport.h"
#include "KesTestGPU.h"
#include "KesTestMovie.h"

#include "Orvo/Device/KesVideoPlayer.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "Orvo/Device/OrvoResourceContext.h"
#include "Orvo/Paints/OrvoTextureKeys.h"
#include "Orvo/Pipelines/OrvoRenderer.h"
#include "platform/runloop/KesRunLoop.h"
#include "styles/KesPaintImage.h"
#include "values/KesImageResource.h"
#include "simulator/KesSimulator.h"
#include "simulator/KesSimulatorFrameView.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintVideo.h"
#include "values/KesNumber.h"
#include "values/KesColor.h"

#include <QtCore/QDir>
#include <QtGui/QPainter>

namespace {

using namespace kes_simulator_test;

// A rectangle with an opaque fill, so that a pixel inside it has the given colour whatever lies
// beneath.
KesLayerPtr painted(const char *name, double left, double top, double width, double height, double r, double g, double b)
{
    return rect(name, left, top, width, height)
        ->replacingFill(KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(r, g, b, 1), KesAttributeFillPrefix), true,
                                              KesAttributeFillPrefix));
}

// Scene A red with the button, scene B blue, both 80 × 60.
KesModelPtr transitionDocument(KesTransitionSnapshotStyle style)
{
    // The button covers 30 to 50 across and 20 to 40 down. Row 10 and the columns near both edges
    // are clear of it, and there scene A is plain red.
    const cg::Rect frame(0, 0, 80, 60);
    return modelWithEvents({scene("A", {painted("Red", 0, 0, 80, 60, 1, 0, 0), painted("Button", 30, 20, 20, 20, 1, 1, 0)}, frame),
                            scene("B", {painted("Blue", 0, 0, 80, 60, 0, 0, 1)}, frame)},
                           {event("A", click("Button"), snapshot("A", "B", style, 0.3))});
}

class KesSimulatorFrameViewTest : public KesGPUTest {
protected:
    // The manual clock and the manual input state are in place before the simulator is created, so
    // neither the real time nor the real pointer plays a part. The view's size matches the 80 × 60
    // scenes, so a pixel's coordinates are those of the scene.
    void SetUp() override
    {
        KesGPUTest::SetUp();
        if (!device) return;
        KesTestWidgetApplication();
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        installedInput.emplace(input);
        simulator = KesSimulator::simulator();
        simulator->view()->resize(80, 60);
        simulator->view()->updateDrawableSize();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of the set-up: the simulator goes first, while the input
        // source and the clock it was created with are still installed.
        simulator.reset();
        installedInput.reset();
        KesRunLoop::main().reset();
        KesGPUTest::TearDown();
    }
    // Moves the clock, lets the ticks and frames run, and waits for the
    // picture of what the last tick handed over: the view's own frame may
    // have come first in the turn, a frame before the tick.
    QImage frameAfter(double seconds)
    {
        clock->advance(seconds);
        KesRunLoop::main().runUntilIdle();
        // Draws once more after the loop is idle. The readback must then finish, or the newest
        // frame could still be an earlier one.
        simulator->orvoView()->drawRect();
        simulator->orvoView()->renderTarget().waitForReadbacks();
        return simulator->orvoView()->newestFrame().copy();
    }

    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    // Optional, so that the override starts in SetUp and ends in TearDown at a fixed point, ahead
    // of the destruction of the other members.
    std::optional<KesInstalled<KesInputStateSource>::Override> installedInput;
    KesSimulatorPtr simulator;
};

// Compares red, green and blue, each within the tolerance, and leaves alpha out. The snapshot test
// checks alpha separately for that reason.
bool isColour(QRgb pixel, int r, int g, int b, int tolerance = 24)
{
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance && std::abs(qBlue(pixel) - b) <= tolerance;
}

TEST_F(KesSimulatorFrameViewTest, SnapshotTransitionsShowBothScenesOnTheirWayAndEndOnTheTarget)
{
    if (!device) return;
    struct Case {
        const char *name;
        const char *label;
        KesTransitionSnapshotStyle style;
        // The middle frames: what the left and right edges show.
        std::function<void(const QImage &, double)> middle;
    };
    const Case cases[] = {
        {"cross fade", "fade", KesTransitionSnapshotStyle_CrossFade,
         [](const QImage &frame, double) {
             // The sample is at the left, clear of the button, where A is pure red and B pure
             // blue. Both channels above 30 can therefore only come from a mix of the two.
             const QRgb centre = frame.pixel(5, 30);
             EXPECT_GT(qRed(centre), 30) << "red still shows";
             EXPECT_GT(qBlue(centre), 30) << "blue already shows";
             EXPECT_EQ(frame.pixel(5, 30), frame.pixel(75, 30)) << "the whole picture fades at once";
         }},
        {"push left", "push", KesTransitionSnapshotStyle_PushLeft,
         [](const QImage &frame, double) {
             // Row 10 passes above the button, so the left edge is plain red for as long as A
             // still covers it.
             EXPECT_TRUE(isColour(frame.pixel(2, 10), 255, 0, 0)) << "A leaves on the left";
             EXPECT_TRUE(isColour(frame.pixel(77, 10), 0, 0, 255)) << "B comes in on the right";
         }},
        {"slide from the right", "slide", KesTransitionSnapshotStyle_SlideFromRight,
         [](const QImage &frame, double) {
             EXPECT_TRUE(isColour(frame.pixel(2, 10), 255, 0, 0)) << "A stays on the left";
             EXPECT_TRUE(isColour(frame.pixel(77, 10), 0, 0, 255)) << "B slides over it from the right";
         }},
    };
    std::vector<std::pair<QString, QImage>> sheet;
    for (const Case &c : cases) {
        // One simulator serves all three styles. Setting the next model and playing it starts
        // again from scene A.
        simulator->setBaseModel(transitionDocument(c.style));
        simulator->play();
        frameAfter(1.0 / 60);
        // The point (40, 30) is the middle of the button, and a pointer-up with no press before it
        // is enough to start the transition.
        simulator->handleSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 40, 30, 1));
        std::vector<QImage> frames{frameAfter(1.0 / 60)};
        // The frames stand at 0, 0.1, 0.2 and 0.3 s after the first. The last step reaches the
        // duration of 0.3 s, so the transition must be over by then.
        for (int i = 0; i < 3; ++i) frames.push_back(frameAfter(0.1));
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Stops the test on a wrong size, because the pixel reads below need coordinates
            // inside the image.
            ASSERT_EQ(frames[i].size(), QSize(80, 60)) << c.name << " frame " << i;
            sheet.emplace_back(QStringLiteral("%1 %2 s").arg(QString::fromUtf8(c.label)).arg(0.1 * double(i)), frames[i]);
        }
        // The first frame comes a tick after the click and still shows A whole, with its button:
        // the transition begins in that tick and not at the time of the event.
        EXPECT_TRUE(isColour(frames[0].pixel(5, 30), 255, 0, 0)) << c.name << ": A alone at the start";
        EXPECT_TRUE(isColour(frames[0].pixel(40, 30), 255, 255, 0)) << c.name << ": with its button";
        c.middle(frames[1], 0.1);
        c.middle(frames[2], 0.2);
        EXPECT_TRUE(isColour(frames[3].pixel(5, 30), 0, 0, 255)) << c.name << ": B alone at the end";
        EXPECT_TRUE(isColour(frames[3].pixel(75, 30), 0, 0, 255)) << c.name << ": B alone at the end";
        // The blue picture could also be the last frame of the transition. A layer named Blue in
        // the current scene shows that the real B has taken over.
        EXPECT_EQ(simulator->currentScene()->layerWithName(qs("Blue")) != nullptr, true) << c.name;
    }

    // The contact sheet: one row per style, one column per time.
    QImage contact(4 * 90 + 10, 3 * 80 + 10, QImage::Format_ARGB32_Premultiplied);
    contact.fill(Qt::white);
    {
        QPainter painter(&contact);
        for (std::size_t i = 0; i < sheet.size(); ++i) {
            // Three styles of four frames make twelve cells. Frame 5 is the second time of the
            // second style and lands at x 100, y 90.
            const int x = 10 + int(i % 4) * 90, y = 10 + int(i / 4) * 80;
            painter.drawImage(QPoint(x, y), sheet[i].second);
            painter.drawText(QPoint(x, y + 72), sheet[i].first);
        }
    }
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("simulator-transitions.png"));
    EXPECT_TRUE(contact.save(path)) << path.toStdString();
}

TEST_F(KesSimulatorFrameViewTest, AZoomOfTwoDoublesTheFramesContent)
{
    if (!device) return;
    const cg::Rect frame(0, 0, 80, 60);
    simulator->setBaseModel(modelWithEvents({scene("A", {painted("Mark", 10, 10, 10, 10, 0, 1, 0)}, frame)}, {}));
    simulator->play();
    const QImage one = frameAfter(1.0 / 60);
    // The zoom is changed while the prototype plays, and the next frame already has to show it.
    simulator->setZoom(2);
    const QImage two = frameAfter(1.0 / 60);
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    EXPECT_TRUE(isColour(one.pixel(15, 15), 0, 255, 0));
    // The mark covers 10 to 20 on both axes at first and 20 to 40 after doubling. The point (30,
    // 30) is outside the first and inside the second, while (22, 22) and (42, 42) test the corners
    // of the larger one.
    EXPECT_FALSE(isColour(one.pixel(30, 30), 0, 255, 0));
    EXPECT_TRUE(isColour(two.pixel(30, 30), 0, 255, 0));
    EXPECT_TRUE(isColour(two.pixel(22, 22), 0, 255, 0));
    EXPECT_FALSE(isColour(two.pixel(42, 42), 0, 255, 0));
    // These two pictures are for looking at; whether the saving succeeds is not checked.
    one.save(QDir::current().absoluteFilePath(QStringLiteral("simulator-zoom-1.png")));
    two.save(QDir::current().absoluteFilePath(QStringLiteral("simulator-zoom-2.png")));
}

TEST_F(KesSimulatorFrameViewTest, SnapshotsHaveTheSceneBackgroundOnlyForTheRootUnit)
{
    if (!device) return;
    const cg::Rect frame(0, 0, 80, 60);
    simulator->setBaseModel(modelWithEvents({scene("A", {painted("Mark", 10, 10, 10, 10, 0, 1, 0)}, frame)}, {}));
    simulator->play();
    // The child is there to be passed as the unit asking for a snapshot. With the root as its
    // delegate and a layer of its own it does not count as the root.
    const KesSimulationUnitPtr child = KesSimulationUnit::unitWithDelegate(simulator->rootUnit(), clock->now(), rect("Symbol"));
    const auto pixelOfSnapshot = [&](KesSimulationUnit &unit, int x, int y) {
        // Scene and context are the same for both units, so a difference between the pictures can
        // come from the unit alone.
        const KesImagePtr picture = simulator->simulationUnitMakeSnapshotOfScene(unit, simulator->currentScene(), simulator->rootUnit()->runningContext());
        const mtl::TexturePtr texture = simulator->orvoView()->renderer()->imageTextureForImageData(picture->resources().front()->data());
        EXPECT_TRUE(texture);
        // Without a texture the result is 0, which is also fully transparent and would satisfy the
        // child's alpha check. The expectation above makes the test fail in that case.
        return texture ? kesReadTexture(texture).pixel(x, y) : QRgb(0);
    };
    EXPECT_EQ(qAlpha(pixelOfSnapshot(*simulator->rootUnit(), 50, 40)), 255) << "the root's snapshot has the scene background";
    EXPECT_TRUE(isColour(pixelOfSnapshot(*simulator->rootUnit(), 15, 15), 0, 255, 0));
    EXPECT_EQ(qAlpha(pixelOfSnapshot(*child, 50, 40)), 0) << "a symbol's snapshot is transparent";
    EXPECT_TRUE(isColour(pixelOfSnapshot(*child, 15, 15), 0, 255, 0));
}

TEST_F(KesSimulatorFrameViewTest, ClearingTheImageCacheKeepsThePrototypesPicturesOnly)
{
    if (!device) return;
    const auto picture = [](const char *bytes) { return KesImageResource::imageResourceWithUTI(KesUTI_MetalTexture, QByteArray(bytes), 1.0); };
    const auto filled = [](const char *name, const KesImageResourcePtr &resource) {
        return rect(name)->replacingFill(KesFill::fillWithPaint(
            KesPaintImage::paintImageWithImage(KesImage::imageWithResource(resource), 0, KesAttributeFillPrefix), true, KesAttributeFillPrefix));
    };
    // The bytes are not real pictures. They serve as distinct cache keys, and the textures are put
    // into the cache by hand below.
    const KesImageResourcePtr one = picture("one!"), two = picture("two!");
    simulator->setBaseModel(modelWithEvents({scene("A", {filled("One", one), filled("Two", two)})}, {}));
    simulator->play();
    const OrvoRendererPtr &renderer = simulator->orvoView()->renderer();
    // The size and content of the textures do not matter, since the test asks whether they are in
    // the cache and not what they show.
    mtl::TextureDescriptor descriptor;
    descriptor.width = 2;
    descriptor.height = 2;
    // Image keys are the bytes' address and length: the very byte arrays of the resources.
    const QByteArray third("three");
    // The list holds copies, but copies of a QByteArray share their data, so address and length,
    // and with them the key, stay the same.
    for (const QByteArray &bytes : {one->data(), two->data(), third})
        renderer->precacheImageTexture(device->newTexture(descriptor), OrvoImageKey::imageKeyWithData(bytes));
    // The third picture belongs to no layer. It has to be found before the clearing, or its
    // absence afterwards would prove nothing.
    ASSERT_TRUE(renderer->imageTextureForImageData(third));
    simulator->clearImageCache();
    EXPECT_TRUE(renderer->imageTextureForImageData(one->data()));
    EXPECT_TRUE(renderer->imageTextureForImageData(two->data()));
    EXPECT_FALSE(renderer->imageTextureForImageData(third));
}

TEST_F(KesSimulatorFrameViewTest, TheWidgetSizesTheGPUViewAndPaintsItsNewestFrame)
{
    if (!device) return;
    KesSimulatorFrameView *view = simulator->view();
    EXPECT_TRUE(view->isFlipped());
    EXPECT_EQ(view->gpuView(), simulator->orvoView());
    // A size other than the one from SetUp, so the drawable has to follow the widget to pass.
    view->resize(64, 40);
    view->updateDrawableSize();
    // The widget is measured in points and the drawable in pixels; the rendering scale converts
    // one to the other.
    const double scale = simulator->orvoView()->renderingScale();
    EXPECT_DOUBLE_EQ(simulator->orvoView()->drawableWidth(), 64 * scale);
    EXPECT_DOUBLE_EQ(simulator->orvoView()->drawableHeight(), 40 * scale);

    const cg::Rect frame(0, 0, 64, 40);
    simulator->setBaseModel(modelWithEvents({scene("A", {painted("Left", 0, 0, 32, 40, 1, 0, 0), painted("Right", 32, 0, 32, 40, 0, 0, 1)}, frame)}, {}));
    simulator->play();
    const QImage newest = frameAfter(1.0 / 60);
    ASSERT_EQ(newest.size(), QSize(64, 40));
    // What the widget paints is the newest frame, left red, right blue, y down.
    const QImage shown = view->grab().toImage();
    // The grabbed picture must have the frame's size before its pixels are read at the frame's
    // coordinates.
    ASSERT_EQ(shown.size(), QSize(64, 40));
    EXPECT_TRUE(isColour(shown.pixel(5, 5), 255, 0, 0));
    EXPECT_TRUE(isColour(shown.pixel(58, 35), 0, 0, 255));
    shown.save(QDir::current().absoluteFilePath(QStringLiteral("simulator-frame-view.png")));

    // The frame's top row on top: a scene red above and blue below shows so.
    simulator->setBaseModel(modelWithEvents({scene("B", {painted("Top", 0, 0, 64, 20, 1, 0, 0), painted("Bottom", 0, 20, 64, 20, 0, 0, 1)}, frame)}, {}));
    // The first scene looks the same upside down, so it cannot show a vertical flip. With red
    // above and blue below, a flipped picture would swap the two samples.
    simulator->play();
    frameAfter(1.0 / 60);
    const QImage upright = view->grab().toImage();
    EXPECT_TRUE(isColour(upright.pixel(30, 5), 255, 0, 0));
    EXPECT_TRUE(isColour(upright.pixel(30, 35), 0, 0, 255));
    upright.save(QDir::current().absoluteFilePath(QStringLiteral("simulator-frame-view-upright.png")));
}

} // namespace

TEST_F(KesSimulatorFrameViewTest, DeactivatingStopsTheFilmsThePrototypePlays)
{
    if (!device) return;
    const KesImagePtr movie = KesImage::imageWithResource(
        KesImageResource::imageResourceWithMovieUTI(QStringLiteral("public.mpeg-4"), KesMakeTestMovie({}), 1.0));
    const KesLayerPtr film = rect("Film", 0, 0, 80, 60)->replacingFill(KesFill::fillWithPaint(
        KesPaintVideoAutomatic::paintVideoWithVideo(movie, 0, {.volume = KesNumber::numberWithValue(0), .speed = 1}, KesAttributeFillPrefix), true,
        KesAttributeFillPrefix));
    simulator->setBaseModel(modelWithEvents({scene("A", {film}, cg::Rect(0, 0, 80, 60))}, {}));
    simulator->play();
    frameAfter(1.0 / 60);
    frameAfter(1.0 / 60);
    // Asks the renderer anew at each call, so the counts before and after the deactivation reflect
    // the players that exist at that moment.
    const auto players = [&] { return simulator->orvoView()->renderer()->resourceContext()->allVideoPlayers(); };
    ASSERT_FALSE(players().empty()) << "the film was never drawn";
    const auto playing = [&] {
        int count = 0;
        // isPlaying adds 1 for a player that runs and 0 for one that does not.
        for (const KesVideoPlayerPtr &player : players()) count += player->isPlaying();
        return count;
    };
    // At least one film has to be running here, or the zero after the deactivation would hold for
    // a film that never started.
    ASSERT_GT(playing(), 0);
    simulator->deactivate();
    // No tick or frame comes between the two calls, so deactivate has to stop the players itself
    // and not leave it to the next drawing.
    EXPECT_EQ(playing(), 0);
}
