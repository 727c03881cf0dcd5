#include "Orvo/Device/OrvoCALayer.h"
#include "Orvo/Device/OrvoMTKView.h"
#include "Orvo/Device/OrvoRasterizer.h"

#include "KesContextTestModels.h"
#include "KesTestGPU.h"
#include "KesTestImageComparison.h"
#include "KesTestSupport.h"
#include "artwork/KesArtSheetEditor.h"
#include "platform/runloop/KesTimeSource.h"
#include "styles/KesText.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <QtCore/QDir>
#include <algorithm>
#include <deque>
#include <set>

using namespace kes_test_document;

namespace {

// Stands in for the renderer's frame: records each frame's settings, answers
// the qualities it was given (then 1), and fills the texture with a colour
// so that the readback has something to show.
struct RecordedFrames {
    std::vector<OrvoFrameSettings> frames;
    std::deque<std::int64_t> qualities;
    QRgb color = 0xff3366ccu;

    OrvoRenderTarget::FrameRendering rendering()
    {
        return [this](OrvoRenderer &, const OrvoSurfaceArray &, const OrvoFrameSettings &settings, OrvoRendererDrawableProvider &provider) {
            frames.push_back(settings);
            const OrvoRendererDrawablePtr drawable = provider.nextDrawable();
            const mtl::TexturePtr texture = drawable->texture();
            kesWriteTexture(texture, kesSolidImage(int(texture->width()), int(texture->height()), color));
            drawable->presentWithCommandBuffer(nullptr);
            if (qualities.empty()) return std::int64_t(1);
            const std::int64_t quality = qualities.front();
            qualities.pop_front();
            return quality;
        };
    }
    std::vector<std::int64_t> minimumQualities() const
    {
        std::vector<std::int64_t> minimums;
        for (const OrvoFrameSettings &frame : frames) minimums.push_back(frame.minimumQuality);
        return minimums;
    }
};

OrvoSurfacePtr targetsSurface(OrvoPaintPtr fill)
{
    const OrvoBounds bounds{{0, 0}, {10, 10}};
    return OrvoSurface::surfaceWithParts({.name = QStringLiteral("root"),
                                          .surfaceID = OrvoSurfaceID::empty()->addingRandom(),
                                          .bounds = bounds,
                                          .fillPaths = OrvoPathArray{OrvoPath::pathFromRect(OrvoBoundsToCGRect(bounds))},
                                          .fill = std::move(fill)});
}

class OrvoOnScreenTargetsTest : public KesGPUTest {
protected:
    void SetUp() override
    {
        KesGPUTest::SetUp();
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        if (!device) return;
        layer = OrvoCALayer::layer();
        layer->renderTarget().setFrameRendering(recorded.rendering());
        layer->setBounds(cg::Rect(0, 0, 40.7, 30.2));
        layer->setRenderingScale(1.5);
    }
    void TearDown() override
    {
        layer.reset();
        KesRunLoop::main().reset();
        KesGPUTest::TearDown();
    }
    // The main loop's turns until nothing more is due now.
    static void turn() { KesRunLoop::main().runUntilIdle(); }
    // Advances the clock and lets what came due run; the GPU has finished
    // the frames in flight meanwhile.
    void after(double seconds)
    {
        if (layer) layer->renderTarget().waitForReadbacks();
        clock->advance(seconds);
        turn();
    }
    void moveCamera(double x) { layer->setCameraTransform(ca::Transform3D::makeTranslation(x, 0, 0)); }

    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
    RecordedFrames recorded;
    OrvoCALayerPtr layer;
};

TEST_F(OrvoOnScreenTargetsTest, TheCanvasRendersOnChangeWithItsSettingsAtItsDrawableSize)
{
    if (!device) return;
    layer->setDrawSceneBorders(true);
    moveCamera(10);
    EXPECT_TRUE(layer->needsDisplay());
    EXPECT_TRUE(recorded.frames.empty()); // nothing renders inside the call
    turn();
    ASSERT_EQ(recorded.frames.size(), 1u);
    // trunc(trunc(40.7) × 1.5) × trunc(trunc(30.2) × 1.5).
    EXPECT_EQ(layer->drawableSize().width, 60);
    EXPECT_EQ(layer->drawableSize().height, 45);
    EXPECT_TRUE(OrvoSizeEqual(layer->renderer()->size(), OrvoSizeMake(60, 45)));
    const OrvoFrameSettings &frame = recorded.frames[0];
    EXPECT_TRUE(frame.fillBackground);
    const cg::RGBA workspace = KesArtSheetEditor::workspaceColor()->rgba();
    EXPECT_FLOAT_EQ(frame.backgroundColor.x, float(workspace.r));
    EXPECT_FLOAT_EQ(frame.backgroundColor.z, float(workspace.b));
    EXPECT_FLOAT_EQ(frame.backgroundColor.w, 1);
    EXPECT_TRUE(frame.drawBorders);
    EXPECT_EQ(frame.antialiasing, OrvoAntialiasingJitter);
    EXPECT_EQ(frame.videoQuality, 1);
    EXPECT_EQ(frame.minimumQuality, 0);
    // The camera in pixels: the translation of 10 points, then the scale.
    const OrvoFloat4 p = OrvoMatrixTransformPoint(OrvoFloat2{2, 4}, frame.camera);
    EXPECT_FLOAT_EQ(p.x, 18);
    EXPECT_FLOAT_EQ(p.y, 6);
    // Nothing changed: a display request renders nothing.
    layer->setNeedsDisplay();
    turn();
    EXPECT_EQ(recorded.frames.size(), 1u);
    // A hidden layer renders nothing until shown and asked again.
    layer->setHidden(true);
    moveCamera(20);
    turn();
    EXPECT_EQ(recorded.frames.size(), 1u);
    layer->setHidden(false);
    layer->setNeedsDisplay();
    turn();
    EXPECT_EQ(recorded.frames.size(), 2u);
}

TEST_F(OrvoOnScreenTargetsTest, AQuickFrameIsRepeatedOnceInBestQualityAThirtiethOfASecondLater)
{
    if (!device) return;
    recorded.qualities = {0, 1};
    moveCamera(1);
    turn();
    EXPECT_TRUE(layer->needsRerenderingInBestQuality());
    EXPECT_FALSE(layer->needsSurfaceRendering());
    EXPECT_FALSE(layer->didRenderCurrentSurfacesInBestQuality());
    ASSERT_TRUE(layer->rerenderingTimer());
    EXPECT_NEAR(layer->rerenderingTimer()->fireDate() - clock->now(), 1.0 / 30, 1e-9);
    after(1.0 / 30 - 0.001);
    EXPECT_EQ(recorded.frames.size(), 1u);
    after(0.0011);
    EXPECT_EQ(recorded.minimumQualities(), (std::vector<std::int64_t>{0, 1}));
    EXPECT_FALSE(layer->needsRerenderingInBestQuality());
    EXPECT_TRUE(layer->didRenderCurrentSurfacesInBestQuality());
    // A frame of quality 1 schedules nothing more.
    EXPECT_FALSE(layer->rerenderingTimer());
    after(1);
    EXPECT_EQ(recorded.frames.size(), 2u);
}

TEST_F(OrvoOnScreenTargetsTest, ACameraChangeBeforeTheRepeatCancelsItAndOnlyTheLastFrameIsRepeated)
{
    if (!device) return;
    recorded.qualities = {0, 0, 1};
    moveCamera(1);
    turn();
    const KesRunLoopTimerPtr first = layer->rerenderingTimer();
    after(0.02);
    moveCamera(2);
    turn();
    EXPECT_FALSE(first->isValid());
    after(1.0 / 30 - 0.02 + 0.001); // the first repeat's date has passed
    EXPECT_EQ(recorded.minimumQualities(), (std::vector<std::int64_t>{0, 0}));
    after(0.02);
    EXPECT_EQ(recorded.minimumQualities(), (std::vector<std::int64_t>{0, 0, 1}));
    after(1);
    EXPECT_EQ(recorded.frames.size(), 3u);
}

TEST_F(OrvoOnScreenTargetsTest, ReusedScenesAreOptimisedOnlyOnceDrawnInBestQuality)
{
    if (!device) return;
    const KesModelPtr model = kesModel({kesScene("Home", {kes_test_document::layer(KesLayerKind_Rectangle, "A", {{"width", 10}, {"height", 10}})})});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    const auto cacheable = [&] {
        std::vector<bool> flags;
        for (const OrvoSurfacePtr &surface : layer->surfaces())
            surface->transitiveApplyBlock([&](const OrvoSurface &s) { flags.push_back(s.canDrawFromCache()); });
        return flags;
    };
    recorded.qualities = {0, 1};
    layer->scheduleDisplayOfScenes(model->scenes(), context);
    ASSERT_FALSE(layer->surfaces().empty());
    EXPECT_TRUE(layer->needsSurfaceRendering());
    layer->scheduleDisplayOfReusedScenes();
    EXPECT_TRUE(layer->shouldImmediatelyOptimizeSurfacesForReuseAfterRendering());
    turn(); // quality 0: still waiting
    EXPECT_EQ(cacheable(), std::vector<bool>(cacheable().size(), false));
    EXPECT_TRUE(layer->shouldImmediatelyOptimizeSurfacesForReuseAfterRendering());
    after(1.0 / 30 + 1e-6); // the best-quality repeat optimises
    EXPECT_EQ(cacheable(), std::vector<bool>(cacheable().size(), true));
    EXPECT_FALSE(layer->shouldImmediatelyOptimizeSurfacesForReuseAfterRendering());
    EXPECT_TRUE(layer->didRenderCurrentSurfacesInBestQuality());
    // New surfaces clear the mark; after a best-quality frame the optimisation is immediate.
    layer->scheduleDisplayOfScenes(model->scenes(), context);
    EXPECT_FALSE(layer->didRenderCurrentSurfacesInBestQuality());
    turn();
    layer->surfaces().front()->setCanDrawFromCache(false);
    layer->scheduleDisplayOfReusedScenes();
    EXPECT_TRUE(layer->surfaces().front()->canDrawFromCache());
    EXPECT_FALSE(layer->shouldImmediatelyOptimizeSurfacesForReuseAfterRendering());
}

TEST_F(OrvoOnScreenTargetsTest, ALayerWithoutWidthRendersNothingUntilItGetsOne)
{
    if (!device) return;
    layer->setBounds(cg::Rect(0, 0, 0.6, 30));
    moveCamera(1);
    turn();
    EXPECT_TRUE(recorded.frames.empty());
    EXPECT_EQ(layer->drawableSize().width, 0);
    EXPECT_EQ(layer->renderer()->size().width, 0);
    EXPECT_TRUE(layer->needsSurfaceRendering());
    layer->setBounds(cg::Rect(0, 0, 20, 30));
    turn();
    ASSERT_EQ(recorded.frames.size(), 1u);
    EXPECT_EQ(layer->renderer()->size().width, 30);
    EXPECT_FALSE(layer->needsSurfaceRendering());
}

TEST_F(OrvoOnScreenTargetsTest, TheCanvasKeepsOnlyTheTexturesOfThePicturesItIsGiven)
{
    if (!device) return;
    const QByteArray kept("kept picture"), dropped("dropped picture");
    mtl::TextureDescriptor descriptor;
    descriptor.width = descriptor.height = 2;
    for (const QByteArray &data : {kept, dropped})
        layer->renderer()->precacheImageTexture(device->newTexture(descriptor), OrvoImageKey::imageKeyWithData(data));
    layer->keepOnlyImageTexturesForKeys({kept});
    EXPECT_TRUE(layer->renderer()->imageTextureForImageData(kept));
    EXPECT_FALSE(layer->renderer()->imageTextureForImageData(dropped));
}

TEST_F(OrvoOnScreenTargetsTest, FramesShowOnceTheirReadbackCompletesAtTheRenderingScale)
{
    if (!device) return;
    int frames = 0;
    layer->setFrameObserver([&] { ++frames; });
    moveCamera(1);
    turn();
    // The frame went to the GPU; the layer did not wait for it.
    EXPECT_TRUE(layer->newestFrame().isNull());
    EXPECT_EQ(frames, 0);
    layer->renderTarget().waitForReadbacks();
    EXPECT_EQ(frames, 1);
    const QImage frame = layer->newestFrame();
    ASSERT_EQ(frame.size(), QSize(60, 45));
    // In the widgets' own format, so that painting it is a copy.
    EXPECT_EQ(frame.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(layer->renderTarget().newestFrameChange().has_value()) << "a picture made anew changed all of it";
    EXPECT_DOUBLE_EQ(frame.devicePixelRatio(), 1.5);
    EXPECT_EQ(frame.pixel(59, 44), 0xff3366ccu);
    EXPECT_EQ(frame.pixel(0, 0), 0xff3366ccu);
    // A hidden layer shows nothing.
    layer->setHidden(true);
    EXPECT_TRUE(layer->newestFrame().isNull());
}

TEST_F(OrvoOnScreenTargetsTest, ChangesWhileTheFramesInFlightAreBoundedShowOnlyTheNewestOnceOneCompletes)
{
    if (!device) return;
    // The camera's translation in pixels the frame was drawn with.
    const auto shown = [](const OrvoFrameSettings &frame) { return OrvoMatrixTransformPoint(OrvoFloat2{0, 0}, frame.camera).x / 1.5; };
    struct Case {
        std::size_t bound;
        // Frames rendered at once of the bound + 2 changes, and in all.
        std::size_t atOnce, total;
    };
    for (const Case &c : {Case{1, 1, 2}, Case{2, 2, 3}, Case{0, 4, 4}}) {
        SCOPED_TRACE(testing::Message() << "bound " << c.bound << ", " << c.total << " frames");
        turn();
        layer->renderTarget().waitForReadbacks();
        turn();
        recorded.frames.clear();
        layer->setFramesInFlight(c.bound);
        const std::size_t changes = c.bound == 0 ? c.total : c.bound + 2;
        for (std::size_t i = 1; i <= changes; ++i) {
            moveCamera(double(100 + i));
            turn();
        }
        EXPECT_EQ(recorded.frames.size(), c.atOnce);
        EXPECT_EQ(layer->waitsForFrameInFlight(), c.bound != 0);
        layer->renderTarget().waitForReadbacks();
        turn();
        ASSERT_EQ(recorded.frames.size(), c.total);
        // The states in between were skipped; the newest reached the screen.
        EXPECT_DOUBLE_EQ(shown(recorded.frames.back()), double(100 + changes));
        layer->renderTarget().waitForReadbacks();
        turn();
        EXPECT_EQ(recorded.frames.size(), c.total);
        EXPECT_FALSE(layer->waitsForFrameInFlight());
        EXPECT_FALSE(layer->needsSurfaceRendering());
    }

    // A frame lost on the GPU is drawn again, though nothing changed.
    layer->setFramesInFlight(1);
    recorded.frames.clear();
    layer->frameDidFinish(false);
    turn();
    ASSERT_EQ(recorded.frames.size(), 1u);
    EXPECT_DOUBLE_EQ(shown(recorded.frames.back()), 104);
    // Lost while another display waits: the waiting one draws the newest.
    moveCamera(7);
    turn();
    EXPECT_EQ(recorded.frames.size(), 1u);
    layer->frameDidFinish(false);
    turn();
    EXPECT_EQ(recorded.frames.size(), 1u); // the lost frame's readback is still counted in flight
    layer->renderTarget().waitForReadbacks();
    turn();
    ASSERT_EQ(recorded.frames.size(), 2u);
    EXPECT_DOUBLE_EQ(shown(recorded.frames.back()), 7);
}

TEST_F(OrvoOnScreenTargetsTest, ReadbacksCompleteBehindTheirFencesWhileTheLoopRuns)
{
    if (!device) return;
    RecordedFrames own;
    OrvoRenderTarget target(OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(8, 8)));
    target.setFrameRendering(own.rendering());
    for (QRgb color : {0xff0000ffu, 0xff00ff00u}) {
        own.color = color;
        ASSERT_TRUE(target.renderFrame({}, {}, 1));
    }
    // The poll timer takes them in order as their fences signal: the newest shows.
    for (int i = 0; i < 10000 && target.numberOfReadbacksInFlight() > 0; ++i) after(0.01);
    EXPECT_EQ(target.numberOfReadbacksInFlight(), 0u);
    EXPECT_EQ(target.newestFrame().pixel(3, 3), 0xff00ff00u);
    // A frame that presented nothing is skipped, and the canvas keeps its flags.
    const auto presentsNothing = [](OrvoRenderer &, const OrvoSurfaceArray &, const OrvoFrameSettings &, OrvoRendererDrawableProvider &) {
        return std::int64_t(1);
    };
    target.setFrameRendering(presentsNothing);
    EXPECT_FALSE(target.renderFrame({}, {}, 1));
    EXPECT_EQ(target.numberOfReadbacksInFlight(), 0u);
    layer->renderTarget().setFrameRendering(presentsNothing);
    moveCamera(3);
    turn();
    EXPECT_TRUE(layer->needsSurfaceRendering());
}

// Under the system clock no timer polls the fences: a thread waits on them
// and wakes the main loop, and the picture says when the GPU was done.
TEST_F(OrvoOnScreenTargetsTest, ReadbacksAreTakenAsTheirFencesSignalWithoutPolling)
{
    if (!device) return;
    KesRunLoop::main().setClock(nullptr);
    RecordedFrames own;
    OrvoRenderTarget target(OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(8, 8)));
    target.setFrameRendering(own.rendering());
    int frames = 0;
    target.setFrameObserver([&](bool completed) { frames += completed; });
    const std::size_t timers = KesRunLoop::main().timerCount();
    for (QRgb color : {0xff0000ffu, 0xff00ff00u}) {
        own.color = color;
        ASSERT_TRUE(target.renderFrame({}, {}, 1));
        EXPECT_EQ(KesRunLoop::main().timerCount(), timers);
        for (int i = 0; i < 100 && target.numberOfReadbacksInFlight() > 0; ++i)
            if (KesRunLoop::main().waitForQueuedBlock(5)) KesRunLoop::main().runOnce();
        EXPECT_EQ(target.numberOfReadbacksInFlight(), 0u);
        const QImage frame = target.newestFrame();
        EXPECT_EQ(frame.pixel(3, 3), color);
        // Its stamps, in the order of a frame's way to the screen.
        std::vector<qint64> stamps;
        for (const char *key : {kOrvoFrameBeganKey, kOrvoFrameSubmittedKey, kOrvoFrameCompletedKey, kOrvoFrameReadBackKey})
            stamps.push_back(frame.text(QLatin1String(key)).toLongLong());
        EXPECT_GT(stamps.front(), 0);
        EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end())) << stamps[0] << " " << stamps[1] << " " << stamps[2] << " " << stamps[3];
    }
    EXPECT_EQ(frames, 2);
    // A target that goes with a readback in flight lets the waiter finish it.
    {
        OrvoRenderTarget leaving(OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(8, 8)));
        leaving.setFrameRendering(own.rendering());
        ASSERT_TRUE(leaving.renderFrame({}, {}, 1));
    }
    KesRunLoop::main().runUntilIdle();
}

// A frame the renderer drew over the last one in place is read back only
// where it changed, over the picture before: with frames in flight, after a
// frame another rendering drew, after one that presented nothing, the
// picture is each time the frame a new renderer draws.
TEST_F(OrvoOnScreenTargetsTest, FramesDrawnInPlaceAreReadBackWhereTheyChanged)
{
    if (!device) return;
    constexpr int width = 48, height = 40;
    const OrvoSurfaceIDPtr rootID = OrvoSurfaceID::empty()->addingRandom();
    const OrvoSurfaceIDPtr movingID = rootID->addingRandom();
    const auto box = [](OrvoSurfaceIDPtr id, float w, float h, float x, float y, OrvoPaintPtr fill, bool cacheable) {
        const OrvoBounds bounds{{0, 0}, {w, h}};
        return OrvoSurface::surfaceWithParts({.name = QStringLiteral("Box"),
                                              .surfaceID = std::move(id),
                                              .bounds = bounds,
                                              .transformToParentSurfaceFromSurface = OrvoMatrixTranslate(OrvoMatrixIdentity(), x, y, 0),
                                              .fillPaths = OrvoPathArray{OrvoPath::pathFromRect(OrvoBoundsToCGRect(bounds))},
                                              .fill = std::move(fill),
                                              .canDrawFromCache = cacheable});
    };
    const OrvoSurfacePtr still = box(rootID->addingRandom(), 10, 10, 3.5f, 4, OrvoPaint_Color::red(), true);
    const auto root = [&](float x, float y) {
        const OrvoBounds bounds{{0, 0}, {float(width), float(height)}};
        return OrvoSurface::surfaceWithParts({.name = QStringLiteral("Root"),
                                              .surfaceID = rootID,
                                              .bounds = bounds,
                                              .subsurfaces = {still, box(movingID, 12.5f, 9, x, y, OrvoPaint_Color::green(), false)},
                                              .fillPaths = OrvoPathArray{OrvoPath::pathFromRect(OrvoBoundsToCGRect(bounds))},
                                              .fill = OrvoPaint_Color::white(),
                                              .shouldAntialias = false});
    };
    const OrvoFrameSettings settings{.fillBackground = true, .backgroundColor = OrvoFloat4Make(0.25f, 0.5f, 0.75f, 1), .drawBorders = true,
                                     .antialiasing = OrvoAntialiasingJitter};
    const auto fresh = [&](const OrvoSurfacePtr &shown) {
        const OrvoRendererPtr another = OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(width, height));
        mtl::TextureDescriptor descriptor;
        descriptor.width = width;
        descriptor.height = height;
        descriptor.usage = mtl::TextureUsageShaderRead | mtl::TextureUsageShaderWrite | mtl::TextureUsageRenderTarget;
        const mtl::TexturePtr texture = device->newTexture(descriptor);
        another->renderSurfaces({shown}, settings, texture);
        return kesReadTexture(texture);
    };
    OrvoRenderTarget target(OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(width, height)));
    const auto shows = [&](const OrvoSurfacePtr &shown) {
        target.waitForReadbacks();
        return target.newestFrame().format() == QImage::Format_ARGB32_Premultiplied && target.newestFrame() == fresh(shown);
    };
    ASSERT_TRUE(target.renderFrame({root(20.25f, 6)}, settings, 1));
    EXPECT_TRUE(shows(root(20.25f, 6)));
    // Three moves in flight at once, each read back where it changed.
    const std::pair<float, float> places[] = {{24.5f, 10.5f}, {30, 25.5f}, {8, 20}};
    for (const auto &[x, y] : places) {
        ASSERT_TRUE(target.renderFrame({root(x, y)}, settings, 1));
        EXPECT_TRUE(target.renderer()->lastFrameChangedRectOfTexture(target.resultTexture()).has_value()) << "drawn in place";
    }
    EXPECT_TRUE(shows(root(8, 20)));
    // What the three changed of the picture: the moving box's places, not all of it.
    const std::optional<OrvoIntegralRect> change = target.newestFrameChange();
    ASSERT_TRUE(change.has_value());
    EXPECT_LE(change->minX, 8);
    EXPECT_LE(change->minY, 6);
    EXPECT_GE(change->maxX, 43);
    EXPECT_GE(change->maxY, 35);
    EXPECT_GT(change->minX, 0) << "the still box and the left edge did not change";
    // Another rendering writes the texture: the renderer's next frame there
    // is drawn and read back whole.
    RecordedFrames other;
    target.setFrameRendering(other.rendering());
    ASSERT_TRUE(target.renderFrame({root(8, 20)}, settings, 1));
    target.setFrameRendering(OrvoRenderTarget::rendererFrameRendering());
    ASSERT_TRUE(target.renderFrame({root(24.5f, 10.5f)}, settings, 1));
    EXPECT_TRUE(shows(root(24.5f, 10.5f)));
    // A frame that presented nothing, then a move.
    target.setFrameRendering([](OrvoRenderer &, const OrvoSurfaceArray &, const OrvoFrameSettings &, OrvoRendererDrawableProvider &) {
        return std::int64_t(1);
    });
    EXPECT_FALSE(target.renderFrame({root(30, 25.5f)}, settings, 1));
    target.setFrameRendering(OrvoRenderTarget::rendererFrameRendering());
    for (const auto &[x, y] : places) {
        ASSERT_TRUE(target.renderFrame({root(x, y)}, settings, 1));
        EXPECT_TRUE(shows(root(x, y)));
    }
    target.newestFrame().save(QDir::temp().filePath(QStringLiteral("OrvoOnScreenTargetsTest-inPlace.png")));
}

// The renderer's frames queue their readback at the end of their own
// command buffer: a move costs no command buffer more than the frame, and
// shows what a frame presented without its context shows, whose readback
// is committed after it on its own.
TEST_F(OrvoOnScreenTargetsTest, TheRenderersFramesAreReadBackByTheirOwnCommandBuffer)
{
    if (!device) return;
    constexpr int width = 40, height = 32;
    const OrvoSurfaceIDPtr rootID = OrvoSurfaceID::empty()->addingRandom();
    const OrvoSurfaceIDPtr movingID = rootID->addingRandom();
    const auto root = [&](float x) {
        const OrvoBounds box{{0, 0}, {9, 7}}, all{{0, 0}, {float(width), float(height)}};
        const OrvoSurfacePtr moving = OrvoSurface::surfaceWithParts({.name = QStringLiteral("Box"),
                                                                     .surfaceID = movingID,
                                                                     .bounds = box,
                                                                     .transformToParentSurfaceFromSurface = OrvoMatrixTranslate(OrvoMatrixIdentity(), x, 6, 0),
                                                                     .fillPaths = OrvoPathArray{OrvoPath::pathFromRect(OrvoBoundsToCGRect(box))},
                                                                     .fill = OrvoPaint_Color::green()});
        return OrvoSurface::surfaceWithParts({.name = QStringLiteral("Root"),
                                              .surfaceID = rootID,
                                              .bounds = all,
                                              .subsurfaces = {moving},
                                              .fillPaths = OrvoPathArray{OrvoPath::pathFromRect(OrvoBoundsToCGRect(all))},
                                              .fill = OrvoPaint_Color::white(),
                                              .shouldAntialias = false});
    };
    const OrvoFrameSettings settings{.fillBackground = true, .backgroundColor = OrvoFloat4Make(0.25f, 0.5f, 0.75f, 1), .antialiasing = OrvoAntialiasingJitter};
    // The renderer's frame with a drawable that hides its context: presented by command buffer alone.
    class WithoutContext final : public OrvoRendererDrawableProvider {
    public:
        explicit WithoutContext(OrvoRendererDrawableProvider &target) : m_target(target) {}
        OrvoRendererDrawablePtr nextDrawable() override
        {
            class Drawable final : public OrvoRendererDrawable {
            public:
                explicit Drawable(OrvoRendererDrawablePtr shown) : m_shown(std::move(shown)) {}
                mtl::TexturePtr texture() const override { return m_shown->texture(); }
                void presentWithCommandBuffer(const mtl::CommandBufferPtr &commandBuffer) override { m_shown->presentWithCommandBuffer(commandBuffer); }

            private:
                OrvoRendererDrawablePtr m_shown;
            };
            const OrvoRendererDrawablePtr shown = m_target.nextDrawable();
            return shown ? std::make_shared<Drawable>(shown) : nullptr;
        }
        bool drawablesKeepTheirPixels() const override { return m_target.drawablesKeepTheirPixels(); }

    private:
        OrvoRendererDrawableProvider &m_target;
    };
    OrvoRenderTarget inFrame(OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(width, height)));
    OrvoRenderTarget afterFrame(OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(width, height)));
    afterFrame.setFrameRendering([](OrvoRenderer &renderer, const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &frame, OrvoRendererDrawableProvider &provider) {
        WithoutContext hidden(provider);
        return renderer.renderSurfaces(surfaces, frame, hidden);
    });
    const auto commandBuffersOf = [&](OrvoRenderTarget &target, float x) {
        const mtl::CommandCounts before = mtl::commandCounts();
        EXPECT_TRUE(target.renderFrame({root(x)}, settings, 1));
        return (mtl::commandCounts() - before).commandBuffers;
    };
    for (const float x : {3.0f, 11.5f, 24.0f, 30.5f}) {
        SCOPED_TRACE(x);
        const std::uint64_t own = commandBuffersOf(inFrame, x), after = commandBuffersOf(afterFrame, x);
        EXPECT_EQ(own + 1, after) << "the readback has a command buffer of its own";
        inFrame.waitForReadbacks();
        afterFrame.waitForReadbacks();
        EXPECT_FALSE(inFrame.newestFrame().isNull());
        EXPECT_TRUE(inFrame.newestFrame() == afterFrame.newestFrame());
        EXPECT_EQ(inFrame.newestFrameChange().has_value(), x != 3.0f) << "after the first frame, only the moved box is read back";
    }
    inFrame.newestFrame().save(QDir::temp().filePath(QStringLiteral("OrvoOnScreenTargetsTest-ownCommandBuffer.png")));
}

TEST_F(OrvoOnScreenTargetsTest, TheRenderersFrameShowsTheSurfacesOverTheWorkspaceColour)
{
    if (!device) return;
    layer->renderTarget().setFrameRendering(OrvoRenderTarget::rendererFrameRendering());
    layer->setSurfaces({targetsSurface(OrvoPaint_Color::red())});
    moveCamera(4); // the surface covers pixels 6 to 21 across and 0 to 15 down at scale 1.5
    turn();
    layer->renderTarget().waitForReadbacks();
    const QImage frame = layer->newestFrame();
    ASSERT_EQ(frame.size(), QSize(60, 45));
    const cg::RGBA workspace = KesArtSheetEditor::workspaceColor()->rgba();
    const QColor background = QColor::fromRgbF(float(workspace.r), float(workspace.g), float(workspace.b));
    for (const QPoint inside : {QPoint(7, 1), QPoint(20, 14)}) EXPECT_EQ(frame.pixelColor(inside), QColor(Qt::red)) << inside.x();
    for (const QPoint outside : {QPoint(4, 4), QPoint(23, 10), QPoint(10, 17), QPoint(59, 44)}) {
        const QColor pixel = frame.pixelColor(outside);
        EXPECT_NEAR(pixel.red(), background.red(), 1) << outside.x();
        EXPECT_NEAR(pixel.blue(), background.blue(), 1) << outside.x();
        EXPECT_EQ(pixel.alpha(), 255);
    }
}

// Scenes new to the renderer holding more surfaces than a frame's budget
// are drawn in steps: the first frame draws what fits (at least one scene),
// each later frame, once the one before has completed, the next visible
// ones over what the cache holds of the earlier ones; a scene out of view
// waits for nothing. Meanwhile the layer says it is busy, and the last
// step shows every scene as one frame would.
TEST_F(OrvoOnScreenTargetsTest, ManyNewScenesAreDrawnInStepsVisibleOnesFirst)
{
    if (!device) return;
    // Three visible scenes of four surfaces each (at x = 0, 12 and 24
    // points, 15 pixels wide at scale 1.5) and one far out of view.
    const auto scene = [](float x, OrvoPaintPtr fill) {
        const OrvoBounds bounds{{0, 0}, {10, 10}};
        OrvoSurfaceArray children;
        for (int i = 0; i < 3; ++i) children.push_back(targetsSurface(fill));
        return OrvoSurface::surfaceWithParts({.name = QStringLiteral("scene"),
                                              .surfaceID = OrvoSurfaceID::empty()->addingRandom(),
                                              .bounds = bounds,
                                              .subsurfaces = children,
                                              .transformToParentSurfaceFromSurface = OrvoMatrixTranslate(OrvoMatrixIdentity(), x, 0, 0),
                                              .fillPaths = OrvoPathArray{OrvoPath::pathFromRect(OrvoBoundsToCGRect(bounds))},
                                              .fill = fill});
    };
    const OrvoSurfaceArray scenes{scene(0, OrvoPaint_Color::red()), scene(500, OrvoPaint_Color::green()), scene(12, OrvoPaint_Color::green()),
                                  scene(24, OrvoPaint_Color::blue())};
    std::vector<OrvoSurfaceArray> drawn;
    const OrvoRenderTarget::FrameRendering real = OrvoRenderTarget::rendererFrameRendering();
    layer->renderTarget().setFrameRendering(
        [&](OrvoRenderer &renderer, const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, OrvoRendererDrawableProvider &provider) {
            drawn.push_back(surfaces);
            return real(renderer, surfaces, settings, provider);
        });
    std::vector<bool> busy;
    layer->setFrameObserver([&] { busy.push_back(layer->isDrawingInSteps()); });
    layer->setSurfacesPerStep(8);
    layer->setSurfaces(scenes);
    turn();
    ASSERT_EQ(drawn.size(), 1u);
    // Two scenes fit the budget of eight; the one out of view costs nothing.
    EXPECT_EQ(drawn[0], (OrvoSurfaceArray{scenes[0], scenes[1], scenes[2]}));
    EXPECT_TRUE(layer->isDrawingInSteps());
    // The next step waits for this frame.
    turn();
    EXPECT_EQ(drawn.size(), 1u);
    layer->renderTarget().waitForReadbacks();
    const QImage first = layer->newestFrame();
    turn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1], scenes);
    EXPECT_FALSE(layer->isDrawingInSteps());
    layer->renderTarget().waitForReadbacks();
    const QImage last = layer->newestFrame();
    turn();
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_EQ(busy, (std::vector<bool>{true, true, false, false}));

    ASSERT_EQ(last.size(), QSize(60, 45));
    const QColor workspace = first.pixelColor(59, 44);
    EXPECT_EQ(first.pixelColor(7, 7), QColor(Qt::red));
    EXPECT_EQ(first.pixelColor(25, 7), QColor(Qt::green));
    EXPECT_EQ(first.pixelColor(43, 7), workspace);
    // The earlier scenes come from the cache in the last step.
    EXPECT_EQ(last.pixelColor(7, 7), QColor(Qt::red));
    EXPECT_EQ(last.pixelColor(25, 7), QColor(Qt::green));
    EXPECT_EQ(last.pixelColor(43, 7), QColor(Qt::blue));
    EXPECT_GT(layer->renderer()->lastFrameCacheUse().rectsUsed, 0);

    // Once the scenes are shown, new ones replacing them (an edit) are
    // drawn all in one frame, so none of them vanishes for a frame; an
    // empty canvas draws its next scenes in steps again, a few new surfaces
    // in one frame, and one scene whole however large it is.
    struct Case {
        const char *what;
        bool emptiedFirst;
        std::int64_t budget;
        std::size_t scenes;
        std::size_t drawnInFirstFrame;
        bool inSteps;
    };
    for (const Case &c : {Case{"edited", false, 8, 3, 3, false}, Case{"emptied, then opened", true, 8, 3, 2, true},
                          Case{"emptied, then a few", true, 1000, 3, 3, false}, Case{"emptied, then one large scene", true, 2, 1, 1, false}}) {
        SCOPED_TRACE(c.what);
        if (c.emptiedFirst) {
            layer->setSurfaces({});
            turn();
            layer->renderTarget().waitForReadbacks();
        }
        drawn.clear();
        layer->setSurfacesPerStep(c.budget);
        OrvoSurfaceArray next{scene(0, OrvoPaint_Color::blue()), scene(12, OrvoPaint_Color::blue()), scene(24, OrvoPaint_Color::blue())};
        next.resize(c.scenes);
        layer->setSurfaces(next);
        turn();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].size(), c.drawnInFirstFrame);
        EXPECT_EQ(layer->isDrawingInSteps(), c.inSteps);
        EXPECT_EQ(drawn[0].back()->canDrawFromCache(), c.inSteps);
        for (int step = 0; step < 4 && layer->isDrawingInSteps(); ++step) {
            layer->renderTarget().waitForReadbacks();
            turn();
        }
        layer->renderTarget().waitForReadbacks();
        EXPECT_FALSE(layer->isDrawingInSteps());
    }
}

// The toolbar's scene views and the transition editor show one scene with
// its frame's origin at the point asked for, with or without its background.
TEST_F(OrvoOnScreenTargetsTest, OneSceneIsShownAtTheOriginWithOrWithoutItsBackground)
{
    if (!device) return;
    layer->renderTarget().setFrameRendering(OrvoRenderTarget::rendererFrameRendering());
    layer->setRenderingScale(1); // a 40 × 30 drawable
    const KesLayerPtr box = kes_test_document::layer(KesLayerKind_Rectangle, "Box", {{"left", 2}, {"top", 2}, {"width", 6}, {"height", 6}})
                                ->changingAttributes(changes({{"fill_color", KesColor::red()}}));
    // The scene's frame lies far from the origin it is shown at.
    const KesModelPtr model = kesModel({scene("Home", {box}, cg::Rect(100, 200, 20, 10))});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    const cg::RGBA workspace = KesArtSheetEditor::workspaceColor()->rgba();
    const QColor background = QColor::fromRgbF(float(workspace.r), float(workspace.g), float(workspace.b));
    const auto shown = [&](bool drawBackground) {
        layer->scheduleDisplayOfScene(model->scenes()[0], KesPoint2D{10, 5}, drawBackground, context);
        EXPECT_EQ(layer->surfaces().size(), 1u);
        EXPECT_TRUE(layer->needsSurfaceRendering());
        turn();
        layer->renderTarget().waitForReadbacks();
        return layer->newestFrame();
    };
    const auto near = [](QColor a, QColor b) { return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 && std::abs(a.blue() - b.blue()) <= 1; };

    const QImage withBackground = shown(true);
    ASSERT_EQ(withBackground.size(), QSize(40, 30));
    EXPECT_EQ(withBackground.pixelColor(15, 10), QColor(Qt::red)); // the box, 2 to 8 from the origin
    EXPECT_EQ(withBackground.pixelColor(25, 10), QColor(Qt::white)); // the scene's own fill
    EXPECT_TRUE(near(withBackground.pixelColor(9, 10), background)); // left of the scene
    EXPECT_TRUE(near(withBackground.pixelColor(25, 16), background)); // below it

    const QImage withoutBackground = shown(false);
    EXPECT_EQ(withoutBackground.pixelColor(15, 10), QColor(Qt::red));
    EXPECT_TRUE(near(withoutBackground.pixelColor(25, 10), background));

    // Without a context there is nothing to show.
    layer->scheduleDisplayOfScene(model->scenes()[0], KesPoint2D{10, 5}, true, nullptr);
    EXPECT_TRUE(layer->surfaces().empty());
}

TEST_F(OrvoOnScreenTargetsTest, AFrameBelowItsMinimumQualityOrASecondPlayerRootFailsAnAssertion)
{
    if (!device) return;
    recorded.qualities = {0, 0};
    moveCamera(1);
    turn();
    ASSERT_TRUE(layer->needsRerenderingInBestQuality());
    EXPECT_KES_ASSERTION(layer->display(), "renderQuality >= minimumQuality");
    layer.reset();
    const OrvoMTKViewPtr view = OrvoMTKView::view();
    view->renderTarget().setFrameRendering(recorded.rendering());
    view->setSurfaces({targetsSurface(nullptr), targetsSurface(nullptr)});
    EXPECT_KES_ASSERTION(view->drawRect(), "Currently we assume there is at most one root surface being rendered");
}

TEST_F(OrvoOnScreenTargetsTest, ThePlayerFillsTheBackgroundUnlessItsOneSurfaceIsOpaque)
{
    if (!device) return;
    const struct {
        const char *what;
        OrvoSurfaceArray surfaces;
        bool fillsBackground;
    } cases[] = {
        {"an opaque colour", {targetsSurface(OrvoPaint_Color::red())}, false},
        {"a transparent colour", {targetsSurface(OrvoPaint_Color::paintWithColor({1, 0, 0, 0}))}, true},
        {"no fill", {targetsSurface(nullptr)}, true},
        {"no surface", {}, true},
    };
    for (const auto &c : cases) EXPECT_EQ(OrvoMTKView::shouldFillBackgroundForSurfaces(c.surfaces), c.fillsBackground) << c.what;
}

TEST_F(OrvoOnScreenTargetsTest, ThePlayerDrawsSixtyTimesASecondAndRendersOnlyAfterAChange)
{
    if (!device) return;
    layer.reset(); // only the player draws here
    const OrvoMTKViewPtr view = OrvoMTKView::view();
    view->renderTarget().setFrameRendering(recorded.rendering());
    const auto tick = [&] { after(1.0 / 60 + 1e-6); };
    view->setDrawableSize(32.9, 24);
    view->setRenderingScale(2);
    ASSERT_TRUE(view->frameTimer());
    EXPECT_DOUBLE_EQ(view->frameTimer()->interval(), 1.0 / 60);
    view->setSurfaces({targetsSurface(OrvoPaint_Color::red())});
    tick();
    ASSERT_EQ(recorded.frames.size(), 1u);
    EXPECT_TRUE(OrvoSizeEqual(view->renderer()->size(), OrvoSizeMake(32, 24)));
    const OrvoFrameSettings &frame = recorded.frames[0];
    EXPECT_FALSE(frame.fillBackground);
    EXPECT_FLOAT_EQ(frame.backgroundColor.w, 0);
    EXPECT_FALSE(frame.drawBorders);
    EXPECT_EQ(frame.minimumQuality, 1);
    EXPECT_EQ(frame.videoQuality, 2);
    EXPECT_FLOAT_EQ(OrvoMatrixGetScale(frame.camera), 2);
    tick();
    EXPECT_EQ(recorded.frames.size(), 1u);
    view->setCameraTransform(ca::Transform3D::makeTranslation(1, 0, 0));
    tick();
    EXPECT_EQ(recorded.frames.size(), 2u);
    // A drawable without pixels skips the tick and keeps the change.
    view->setDrawableSize(0.5, 24);
    view->setSurfaces({});
    tick();
    EXPECT_EQ(recorded.frames.size(), 2u);
    EXPECT_TRUE(view->needsSurfaceRendering());
}

} // namespace

// The canvas and the offscreen rasterizer (exports, thumbnails, snapshots)
// draw one scene alike, antialiasing included: an oval, a star and a line
// of text at places off the pixel grid, at the scales 1 and 2, show the same
// pixels in the canvas's frame and in the rasterizer's picture. The pictures
// are kept in the temporary folder to be looked at.
TEST_F(OrvoOnScreenTargetsTest, TheCanvasAndTheRasterizerAntialiasAScenesEdgesAlike)
{
    if (!device) return;
    layer->renderTarget().setFrameRendering(OrvoRenderTarget::rendererFrameRendering());
    const KesLayerPtr oval = kes_test_document::layer(KesLayerKind_Oval, "Oval", {{"left", 6.3}, {"top", 4.6}, {"width", 30}, {"height", 21}})
                                 ->changingAttributes(changes({{"fill_color", KesColor::red()}}));
    const KesLayerPtr star = kes_test_document::layer(KesLayerKind_Star, "Star", {{"left", 40.4}, {"top", 3.7}, {"width", 22}, {"height", 22}})
                                 ->changingAttributes(changes({{"fill_color", KesColor::blue()}}));
    const KesLayerPtr text = kes_test_document::layer(KesLayerKind_Text, "Text", {{"left", 4.2}, {"top", 30.5}, {"width", 60}, {"height", 16}})
                                 ->replacingText(KesText::textWithString({.string = KesString::stringWithValue(QStringLiteral("Ag&Wy")),
                                                                          .fontName = KesString::stringWithValue(QStringLiteral("Inter-Regular")),
                                                                          .fontSize = KesNumber::numberWithValue(12),
                                                                          .characterSpacing = KesNumber::numberWithValue(0),
                                                                          .lineSpacing = KesNumber::numberWithValue(0)}));
    const KesModelPtr model = kesModel({scene("Home", {oval, star, text}, cg::Rect(0, 0, 66, 48))});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        layer->setBounds(cg::Rect(0, 0, 66, 48));
        layer->setRenderingScale(scale);
        layer->scheduleDisplayOfScene(model->scenes()[0], KesPoint2D{0, 0}, true, context);
        // The quick frame and its repeat in best quality, as the canvas shows them.
        turn();
        after(0.05);
        layer->renderTarget().waitForReadbacks();
        const QImage canvas = layer->newestFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const std::shared_ptr<OrvoRasterizer> rasterizer = OrvoRasterizer::rasterizerForSceneSize(KesSize2D{66, 48}, scale);
        ASSERT_TRUE(rasterizer);
        const cg::ImagePtr picture = rasterizer->imageOfScene(model->scenes()[0], *context);
        ASSERT_TRUE(picture);
        const QImage offscreen = picture->qImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(canvas.size(), offscreen.size());
        const QString stem = QDir::temp().filePath(QStringLiteral("OrvoOnScreenTargetsTest-antialiasing-%1").arg(scale));
        canvas.save(stem + QStringLiteral("-canvas.png"));
        offscreen.save(stem + QStringLiteral("-rasterizer.png"));
        // Edges take many shades in both, not a stair of two.
        std::set<QRgb> shades;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) shades.insert(offscreen.pixel(x, y));
        EXPECT_GT(shades.size(), 40u);
        EXPECT_TRUE(kesImagesMatch(offscreen, canvas, {.channelTolerance = 2, .pixelBudget = 0}));
    }
}
