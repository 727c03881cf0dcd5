// The on-screen target's readbacks: frames shown once their readback
// completes, bounded in flight, taken as their fences signal, read back
// where they changed and by the frame's own command buffer.

#include "OrvoOnScreenTargetsFixture.h"

#include "KesContextTestModels.h"
#include "KesTestSupport.h"

#include <QtCore/QDir>

using namespace kes_test_document;

namespace {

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
} // namespace
