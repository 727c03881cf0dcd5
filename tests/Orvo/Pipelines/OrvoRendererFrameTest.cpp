#include "Orvo/Pipelines/OrvoRenderer.h"

#include "KesLogCapture.h"
#include "KesTestImageComparison.h"
#include "KesTestMovie.h"
#include "KesTestSupport.h"
#include "OrvoRendererTestSupport.h"

#include <QtCore/QDir>

#include <initializer_list>

namespace {

constexpr int kFrameWidth = 64, kFrameHeight = 48;
constexpr QRgb kFrameRed = 0xffff0000, kFrameGreen = 0xff00ff00, kFrameBlack = 0xff000000;

// A drawable of its own texture that records how it was presented.
class FrameRecordingDrawable final : public OrvoRendererDrawable {
public:
    explicit FrameRecordingDrawable(mtl::TexturePtr texture) : m_texture(std::move(texture)) {}
    mtl::TexturePtr texture() const override { return m_texture; }
    void presentWithCommandBuffer(const mtl::CommandBufferPtr &commandBuffer) override { presentedWith.push_back(commandBuffer); }
    std::vector<mtl::CommandBufferPtr> presentedWith;

private:
    mtl::TexturePtr m_texture;
};

class FrameDrawableProvider final : public OrvoRendererDrawableProvider {
public:
    OrvoRendererDrawablePtr nextDrawable() override
    {
        ++requests;
        return drawable;
    }
    std::shared_ptr<FrameRecordingDrawable> drawable;
    int requests = 0;
};

// Frames of a 64 × 48 renderer.
class OrvoRendererFrameTest : public OrvoRendererTest {
protected:
    void SetUp() override
    {
        OrvoRendererTest::SetUp();
        if (!device) return;
        renderer = OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(kFrameWidth, kFrameHeight));
    }

    // A colour texture of the size that shaders may write, holding the image.
    mtl::TexturePtr frameTexture(int width, int height, QRgb fill = 0)
    {
        mtl::TextureDescriptor descriptor;
        descriptor.width = std::uint32_t(width);
        descriptor.height = std::uint32_t(height);
        descriptor.usage = mtl::TextureUsageShaderRead | mtl::TextureUsageShaderWrite | mtl::TextureUsageRenderTarget;
        const mtl::TexturePtr texture = device->newTexture(descriptor);
        kesWriteTexture(texture, kesSolidImage(width, height, fill));
        return texture;
    }

    // The frame drawn into a texture that held opaque blue before.
    QImage frameIntoTexture(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, std::int64_t *quality = nullptr)
    {
        const mtl::TexturePtr texture = frameTexture(kFrameWidth, kFrameHeight, 0xff0000ff);
        const std::int64_t result = renderer->renderSurfaces(surfaces, settings, texture);
        if (quality) *quality = result;
        return kesReadTexture(texture);
    }

    // A picture of rects of premultiplied colours over transparent, later
    // rects over earlier ones.
    static QImage framePicture(std::initializer_list<std::pair<QRect, QRgb>> rects)
    {
        QImage image(kFrameWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const auto &[rect, color] : rects) painter.fillRect(rect, QColor::fromRgba(color));
        return image;
    }
};

OrvoSurfacePtr frameBox(OrvoBounds bounds, OrvoPaintPtr fill, float tx, float ty, bool cacheable = false,
                        OrvoSurfaceIDPtr surfaceID = OrvoSurfaceID::empty()->addingRandom(), OrvoSurfaceArray subsurfaces = {})
{
    return OrvoSurface::surfaceWithParts({.name = QStringLiteral("Box"),
                                          .surfaceID = std::move(surfaceID),
                                          .bounds = bounds,
                                          .subsurfaces = std::move(subsurfaces),
                                          .transformToParentSurfaceFromSurface = OrvoMatrixTranslate(OrvoMatrixIdentity(), tx, ty, 0),
                                          .fillPaths = OrvoPathArray{OrvoPath::pathFromRect(OrvoBoundsToCGRect(bounds))},
                                          .fill = std::move(fill),
                                          .canDrawFromCache = cacheable});
}

OrvoBounds frameBounds(float w, float h) { return OrvoBounds{{0, 0}, {w, h}}; }

OrvoMatrix frameZoom(float scale) { return OrvoMatrixScale(OrvoMatrixIdentity(), scale, scale, 1); }

} // namespace

// Without surfaces the frame is the background, written as it is (not
// premultiplied), or transparent over whatever the texture held.
TEST_F(OrvoRendererFrameTest, AFrameWithoutSurfacesIsTheBackgroundOrTransparent)
{
    const OrvoColor background = OrvoFloat4Make(0.2f, 0.4f, 0.6f, 0.6f);
    const QRgb stored = qRgba(51, 102, 153, 153);

    FrameDrawableProvider provider;
    provider.drawable = std::make_shared<FrameRecordingDrawable>(frameTexture(kFrameWidth, kFrameHeight));
    EXPECT_EQ(renderer->renderSurfaces({}, {.fillBackground = true, .backgroundColor = background}, provider), 1);
    ASSERT_EQ(provider.drawable->presentedWith.size(), 1u);
    provider.drawable->presentedWith.front()->waitUntilCompleted();
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(provider.drawable->texture()), kesSolidImage(kFrameWidth, kFrameHeight, stored)));

    EXPECT_TRUE(kesImagesMatch(frameIntoTexture({}, {}), kesSolidImage(kFrameWidth, kFrameHeight, 0)));
    EXPECT_TRUE(kesImagesMatch(frameIntoTexture({}, {.fillBackground = true, .backgroundColor = background}),
                               kesSolidImage(kFrameWidth, kFrameHeight, stored)));
}

// The root's view-space minimum corner moves onto the whole pixel at or below
// it, by less than a pixel (a corner within 1e-6 of a whole pixel goes to
// that pixel), so that its edges are sharp even with antialiasing.
TEST_F(OrvoRendererFrameTest, RootSurfacesMoveOntoWholePixels)
{
    struct Case {
        const char *name;
        float x;
        float zoom;
        int firstColumn;
    };
    for (const Case &c : {
             Case{"at 10.3 drawn 0.3 to the left", 10.3f, 1, 10},
             Case{"at 9.9999995 drawn at exactly 10", 9.9999995f, 1, 10},
             Case{"at 10.7 drawn 0.7 to the left", 10.7f, 1, 10},
             Case{"at 5.15 zoomed twice drawn from 10", 5.15f, 2, 10},
         }) {
        SCOPED_TRACE(c.name);
        const OrvoSurfacePtr box = frameBox(frameBounds(10 / c.zoom, 8 / c.zoom), OrvoPaint_Color::red(), c.x, 2.5f / c.zoom);
        const QImage frame = frameIntoTexture({box}, {.camera = frameZoom(c.zoom), .antialiasing = OrvoAntialiasingJitter});
        const int top = 2;
        EXPECT_TRUE(kesImagesMatch(frame, framePicture({{QRect(c.firstColumn, top, 10, 8), kFrameRed}})));
    }
}

// Borders lie on the outermost pixels of the visible rect, clipped to the
// frame with it, and a visible rect without area has none; what a root's tree draws outside the root's bounds is not
// drawn.
TEST_F(OrvoRendererFrameTest, BordersFrameTheVisiblePartOfEachRoot)
{
    const OrvoSurfacePtr hanging = frameBox(OrvoBounds{{8, 8}, {30, 30}}, OrvoPaint_Color::green(), 0, 0);
    const OrvoSurfacePtr clipped = frameBox(frameBounds(16, 12), OrvoPaint_Color::red(), 2, 2, false, OrvoSurfaceID::empty()->addingRandom(), {hanging});
    const OrvoSurfacePtr overTheEdge = frameBox(frameBounds(40, 30), OrvoPaint_Color::red(), 30, 20);
    // A root without width has no visible pixels, so no border either.
    const OrvoSurfacePtr line = frameBox(OrvoBounds{{0, 0}, {0, 8}}, OrvoPaint_Color::red(), 50, 2);
    const QImage frame = frameIntoTexture({clipped, overTheEdge, line}, {.drawBorders = true});
    const QImage expected = framePicture({
        {QRect(2, 2, 16, 12), kFrameBlack},
        {QRect(3, 3, 14, 10), kFrameRed},
        {QRect(10, 10, 7, 3), kFrameGreen},
        {QRect(30, 20, 34, 28), kFrameBlack},
        {QRect(31, 21, 32, 26), kFrameRed},
    });
    EXPECT_TRUE(kesImagesMatch(frame, expected));
}

// A root entirely outside the frame is neither drawn nor bordered, yet an
// uncacheable tree still loses its cache entry (so the stale pixels are not
// used when it comes back), and the players of its videos keep running
// while others stop.
TEST_F(OrvoRendererFrameTest, ARootOutsideIsNotDrawnButItsCacheAndPlayersAreKeptUpToDate)
{
    const OrvoSurfaceIDPtr id = OrvoSurfaceID::empty()->addingRandom();
    const QImage redBox = framePicture({{QRect(10, 10, 20, 20), kFrameRed}});
    const QImage greenBox = framePicture({{QRect(10, 10, 20, 20), kFrameGreen}});
    EXPECT_TRUE(kesImagesMatch(frameIntoTexture({frameBox(frameBounds(20, 20), OrvoPaint_Color::red(), 10, 10, true, id)}, {}), redBox));
    // The cache answers for the ID while the tree arrives cacheable: the
    // stored red stands for a tree that is green now.
    EXPECT_TRUE(kesImagesMatch(frameIntoTexture({frameBox(frameBounds(20, 20), OrvoPaint_Color::green(), 10, 10, true, id)}, {}), redBox));

    QString message;
    const QByteArray movie = KesMakeTestMovie({}, &message);
    ASSERT_FALSE(movie.isEmpty()) << message.toStdString();
    const auto video = [&] {
        return OrvoPaint_Video::paintWithVideoData({.data = movie, .UTI = QStringLiteral("public.mpeg-4"),
                                                    .surfaceID = OrvoSurfaceID::empty()->addingRandom(), .rect = cg::Rect(0, 0, 20, 20)});
    };
    const OrvoPaint_VideoPtr shown = video(), gone = video();
    std::vector<KesVideoPlayerPtr> players;
    for (const OrvoPaint_VideoPtr &paint : {shown, gone}) {
        players.push_back(KesVideoPlayer::videoPlayerWithData(movie, QStringLiteral("public.mpeg-4")));
        renderer->resourceContext()->storeVideoPlayer(players.back(), OrvoVideoKey::videoKeyWithVideoPaint(paint));
        players.back()->playAtSpeed(1, 0, 0);
    }

    const OrvoSurfacePtr outside = frameBox(frameBounds(20, 20), shown, 100, 10, false, id);
    EXPECT_TRUE(kesImagesMatch(frameIntoTexture({outside}, {.drawBorders = true}), framePicture({})));
    EXPECT_TRUE(players[0]->isPlaying());
    EXPECT_FALSE(players[1]->isPlaying());

    EXPECT_TRUE(kesImagesMatch(frameIntoTexture({frameBox(frameBounds(20, 20), OrvoPaint_Color::green(), 10, 10, true, id)}, {}), greenBox));
    EXPECT_FALSE(players[0]->isPlaying()) << "a frame without its paint stops it";
}

// A pass that stretched a cache entry of another zoom reports 0; best quality
// draws anew and reports 1.
TEST_F(OrvoRendererFrameTest, StretchedCacheEntriesReportLowQuality)
{
    const OrvoSurfacePtr box = frameBox(frameBounds(10, 10), OrvoPaint_Color::red(), 4, 4, true);
    struct Step {
        const char *name;
        float zoom;
        std::int64_t minimumQuality;
        std::int64_t quality;
    };
    for (const Step &s : {Step{"drawn and stored", 1, 1, 1}, Step{"stretched", 2, 0, 0}, Step{"drawn anew", 2, 1, 1}}) {
        SCOPED_TRACE(s.name);
        std::int64_t quality = -1;
        frameIntoTexture({box}, {.camera = frameZoom(s.zoom), .minimumQuality = s.minimumQuality}, &quality);
        EXPECT_EQ(quality, s.quality);
    }
}

// The drawable variant presents its drawable with the pass's command buffer;
// without a drawable it draws nothing, says so and asks to be drawn again;
// one of another size than the renderer is a fault.
TEST_F(OrvoRendererFrameTest, FramesGoIntoTheProvidersDrawable)
{
    const OrvoSurfacePtr box = frameBox(frameBounds(20, 10), OrvoPaint_Color::red(), 5, 6);
    FrameDrawableProvider provider;
    provider.drawable = std::make_shared<FrameRecordingDrawable>(frameTexture(kFrameWidth, kFrameHeight));
    EXPECT_EQ(renderer->renderSurfaces({box}, {}, provider), 1);
    EXPECT_EQ(provider.requests, 1);
    ASSERT_EQ(provider.drawable->presentedWith.size(), 1u);
    ASSERT_TRUE(provider.drawable->presentedWith.front());
    provider.drawable->presentedWith.front()->waitUntilCompleted();
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(provider.drawable->texture()), framePicture({{QRect(5, 6, 20, 10), kFrameRed}})));

    FrameDrawableProvider none;
    {
        KesLogCapture log;
        EXPECT_EQ(renderer->renderSurfaces({box}, {.fillBackground = true}, none), 0);
        EXPECT_TRUE(log.contains("Drawable is nil in OrvoRenderer"));
    }
    EXPECT_EQ(none.requests, 1);

    FrameDrawableProvider wrong;
    wrong.drawable = std::make_shared<FrameRecordingDrawable>(frameTexture(32, 32));
    EXPECT_KES_ASSERTION(renderer->renderSurfaces({box}, {}, wrong), "Drawable has different size than renderer.");
}

// A frame of one root rebuilt around a moved child draws only the child's old
// and new places again over the last frame's pixels, and shows exactly what a
// new renderer draws of it; a root whose own look changed is drawn whole.
TEST_F(OrvoRendererFrameTest, ARebuiltRootIsDrawnAgainOnlyWhereItsChildrenChanged)
{
    if (!device) return;
    const OrvoSurfaceIDPtr rootID = OrvoSurfaceID::empty()->addingRandom();
    const OrvoSurfaceIDPtr movingID = rootID->addingRandom();
    const auto shadowed = [&](float tx, float ty) {
        const OrvoBounds bounds = frameBounds(12.5f, 9);
        return OrvoSurface::surfaceWithParts({.name = QStringLiteral("Moving"),
                                              .surfaceID = movingID,
                                              .bounds = bounds,
                                              .transformToParentSurfaceFromSurface = OrvoMatrixTranslate(OrvoMatrixIdentity(), tx, ty, 0),
                                              .fillPaths = OrvoPathArray{OrvoPath::pathFromRect(OrvoBoundsToCGRect(bounds))},
                                              .fill = OrvoPaint_Color::green(),
                                              .shadowColor = OrvoFloat4Make(0, 0, 0, 0.5f),
                                              .shadowBlurRadius = 2,
                                              .shadowOffset = OrvoFloat2Make(1, 2)});
    };
    const OrvoSurfacePtr still = frameBox(frameBounds(10, 10), OrvoPaint_Color::red(), 3.5f, 4, false, rootID->addingRandom());
    const OrvoSurfacePtr other = frameBox(frameBounds(14, 8), OrvoPaint_Color::blue(), 40, 30.25f, false, rootID->addingRandom());
    const auto root = [&](OrvoSurfacePtr moving, OrvoPaintPtr fill) {
        return frameBox(frameBounds(kFrameWidth, kFrameHeight), std::move(fill), 0, 0, false, rootID, {still, std::move(moving), other});
    };
    const OrvoFrameSettings settings{.antialiasing = OrvoAntialiasingJitter};
    const auto fresh = [&](const OrvoSurfacePtr &surface) {
        const OrvoRendererPtr another = OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(kFrameWidth, kFrameHeight));
        const mtl::TexturePtr texture = frameTexture(kFrameWidth, kFrameHeight);
        another->renderSurfaces({surface}, settings, texture);
        return kesReadTexture(texture);
    };

    const OrvoSurfacePtr before = root(shadowed(20.25f, 6), OrvoPaint_Color::white());
    const OrvoSurfacePtr after = root(shadowed(24.5f, 10.5f), OrvoPaint_Color::white());
    const QImage first = frameIntoTexture({before}, settings);
    EXPECT_FALSE(renderer->lastFrameRedrewOnlyChanges());
    EXPECT_TRUE(first == fresh(before));
    // The unchanged children are handed on as the composer hands them on.
    still->setCanDrawFromCache(true);
    other->setCanDrawFromCache(true);
    struct Step {
        const char *frame;
        OrvoSurfacePtr root;
        bool inParts;
    };
    OrvoSurfacePtr last = before;
    for (const Step &step : {Step{"the child moved", after, true}, Step{"moved back", root(shadowed(20.25f, 6), OrvoPaint_Color::white()), true},
                             Step{"nothing changed", nullptr, true}, Step{"the root's own fill changed", root(shadowed(20.25f, 6), OrvoPaint_Color::black()), false}}) {
        SCOPED_TRACE(step.frame);
        const OrvoSurfacePtr shown = step.root ? step.root : last;
        const QImage frame = frameIntoTexture({shown}, settings);
        last = shown;
        EXPECT_EQ(renderer->lastFrameRedrewOnlyChanges(), step.inParts);
        EXPECT_TRUE(frame == fresh(shown));
    }
    // A root smaller than the frame: around the kept pixels the frame is
    // clear, whatever the buffer it is drawn in held before.
    {
        SCOPED_TRACE("a root smaller than the frame");
        const auto small = [&](float tx) {
            return frameBox(frameBounds(52, 36), OrvoPaint_Color::white(), 4, 4, false, rootID, {still, shadowed(tx, 6), other});
        };
        for (const float tx : {20.25f, 14.5f}) {
            const QImage frame = frameIntoTexture({small(tx)}, settings);
            EXPECT_TRUE(frame == fresh(small(tx)));
        }
        EXPECT_TRUE(renderer->lastFrameRedrewOnlyChanges());
    }
    // The move shows: the child's new place is green, its old one white.
    const QImage moved = frameIntoTexture({after}, settings);
    moved.save(QDir::temp().filePath(QStringLiteral("OrvoRendererFrameTest-moved.png")));
    EXPECT_EQ(moved.pixel(30, 14), kFrameGreen);
    EXPECT_EQ(moved.pixel(21, 7), 0xffffffffu);

    // The canvas's quick frames of a drag ask for no more than a fast
    // approximation; coming out in best quality (nothing here is stretched),
    // they too build on the frame before and are built on.
    const OrvoFrameSettings quick{.antialiasing = OrvoAntialiasingJitter, .minimumQuality = 0};
    for (const Step &step : {Step{"a quick frame after a best one", before, true}, Step{"a quick frame after a quick one", after, true}}) {
        SCOPED_TRACE(step.frame);
        const QImage frame = frameIntoTexture({step.root}, quick);
        EXPECT_EQ(renderer->lastFrameRedrewOnlyChanges(), step.inParts);
        EXPECT_TRUE(frame == fresh(step.root));
    }
}

// A frame into a texture only this renderer writes (the on-screen target's,
// the rasterizer's) leaves the last frame where it is: the frame after a
// change draws the changed places again in place and reports them, and
// shows exactly what a new renderer draws, move after move. Each case moves
// something another way; each frame is checked whole, so a pixel left
// stale anywhere (the old place, a shadow's or a mask's reach, the frame's
// edge, the backdrop or the borders) fails it.
TEST_F(OrvoRendererFrameTest, AFrameOverTheLastOneInItsOwnTextureRedrawsOnlyTheChangesInPlace)
{
    if (!device) return;
    const OrvoSurfaceIDPtr rootID = OrvoSurfaceID::empty()->addingRandom();
    const OrvoSurfaceIDPtr movingID = rootID->addingRandom();
    const OrvoSurfaceIDPtr innerID = movingID->addingRandom();
    const OrvoSurfacePtr still = frameBox(frameBounds(10, 10), OrvoPaint_Color::red(), 3.5f, 4, true, rootID->addingRandom());
    const OrvoSurfacePtr other = frameBox(frameBounds(14, 8), OrvoPaint_Color::blue(), 40, 30.25f, true, rootID->addingRandom());
    // The root's mask: its left two thirds.
    const OrvoSurfacePtr mask = frameBox(frameBounds(42, kFrameHeight), OrvoPaint_Color::white(), 0, 0, true, rootID->addingRandom());
    const auto parts = [](OrvoSurfaceIDPtr id, OrvoBounds bounds, OrvoPaintPtr fill, float x, float y) {
        return OrvoSurface::Parts{.name = QStringLiteral("Moving"),
                                  .surfaceID = std::move(id),
                                  .bounds = bounds,
                                  .transformToParentSurfaceFromSurface = OrvoMatrixTranslate(OrvoMatrixIdentity(), x, y, 0),
                                  .fillPaths = OrvoPathArray{OrvoPath::pathFromRect(OrvoBoundsToCGRect(bounds))},
                                  .fill = std::move(fill)};
    };
    struct Case {
        const char *name;
        // The root's moved child at a place.
        std::function<OrvoSurfacePtr(float x, float y)> moving;
        bool masked = false;
    };
    const Case cases[] = {
        {"a child with a shadow moved",
         [&](float x, float y) {
             OrvoSurface::Parts p = parts(movingID, frameBounds(12.5f, 9), OrvoPaint_Color::green(), x, y);
             p.shadowColor = OrvoFloat4Make(0, 0, 0, 0.5f);
             p.shadowBlurRadius = 2;
             p.shadowOffset = OrvoFloat2Make(1, 2);
             return OrvoSurface::surfaceWithParts(std::move(p));
         }},
        {"a child moved under the root's mask",
         [&](float x, float y) { return OrvoSurface::surfaceWithParts(parts(movingID, frameBounds(12.5f, 9), OrvoPaint_Color::green(), x, y)); },
         true},
        {"a child moved inside a group with a shadow",
         [&](float x, float y) {
             OrvoSurface::Parts group = parts(movingID, frameBounds(30, 24), nullptr, 16, 4);
             group.fillPaths = OrvoPathArray{};
             group.subsurfaces = {OrvoSurface::surfaceWithParts(parts(innerID, frameBounds(9, 7.5f), OrvoPaint_Color::green(), x - 16, y - 4))};
             group.shadowColor = OrvoFloat4Make(0, 0, 0, 0.75f);
             group.shadowBlurRadius = 1;
             group.shadowOffset = OrvoFloat2Make(-2, 3);
             return OrvoSurface::surfaceWithParts(std::move(group));
         }},
        {"a group of two moved",
         [&](float x, float y) {
             OrvoSurface::Parts group = parts(movingID, frameBounds(16, 12), nullptr, x, y);
             group.fillPaths = OrvoPathArray{};
             group.subsurfaces = {frameBox(frameBounds(8, 6), OrvoPaint_Color::green(), 0, 0, false, innerID),
                                  frameBox(frameBounds(6.5f, 5), OrvoPaint_Color::black(), 9.5f, 6.75f, false, movingID->addingRandom())};
             return OrvoSurface::surfaceWithParts(std::move(group));
         }},
    };
    const auto root = [&](const Case &c, float x, float y) {
        // Larger than the frame, so that a child reaches past the frame's
        // edge and not past the root's own bounds; see-through, so that the
        // backdrop shows in every piece.
        OrvoSurface::Parts p = parts(rootID, frameBounds(kFrameWidth + 16, kFrameHeight + 16), OrvoPaint_Color::paintWithColor({1, 1, 0.5f, 0.5f}), 0, 0);
        p.subsurfaces = {still, c.moving(x, y), other};
        if (c.masked) p.maskSubsurfaces = {mask};
        p.shouldAntialias = false;
        return OrvoSurface::surfaceWithParts(std::move(p));
    };
    // The canvas's frames (a background, borders, into its drawable) and the
    // rasterizer's (clear, into its texture).
    struct Target {
        const char *name;
        OrvoFrameSettings settings;
        bool drawable;
    };
    const Target targets[] = {
        {"over a background, with borders", {.fillBackground = true, .backgroundColor = OrvoFloat4Make(0.5f, 0.5f, 0.5f, 1), .drawBorders = true,
                                              .antialiasing = OrvoAntialiasingJitter}, true},
        {"over transparent", {.antialiasing = OrvoAntialiasingJitter}, false},
    };
    // A place, another (overlapping the first), one reaching past the
    // frame's corner, and back: three moves in a row.
    const std::pair<float, float> places[] = {{20.25f, 6}, {24.5f, 10.5f}, {57.5f, 42}, {20.25f, 6}};
    class KeepingProvider final : public OrvoRendererDrawableProvider {
    public:
        OrvoRendererDrawablePtr nextDrawable() override { return drawable; }
        bool drawablesKeepTheirPixels() const override { return true; }
        std::shared_ptr<FrameRecordingDrawable> drawable;
    };
    for (const Target &target : targets) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(target.name) + ", " + c.name);
            const OrvoRendererPtr drawing = OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(kFrameWidth, kFrameHeight));
            const mtl::TexturePtr texture = frameTexture(kFrameWidth, kFrameHeight, 0xff0000ff);
            KeepingProvider provider;
            provider.drawable = std::make_shared<FrameRecordingDrawable>(texture);
            const auto frame = [&](const OrvoSurfacePtr &shown) {
                if (target.drawable) {
                    drawing->renderSurfaces({shown}, target.settings, provider);
                    provider.drawable->presentedWith.back()->waitUntilCompleted();
                } else {
                    drawing->renderSurfaces({shown}, target.settings, texture, true);
                }
                return kesReadTexture(texture);
            };
            const auto fresh = [&](const OrvoSurfacePtr &shown) {
                const OrvoRendererPtr another = OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(kFrameWidth, kFrameHeight));
                const mtl::TexturePtr own = frameTexture(kFrameWidth, kFrameHeight);
                another->renderSurfaces({shown}, target.settings, own);
                return kesReadTexture(own);
            };
            OrvoSurfacePtr shown = root(c, places[0].first, places[0].second);
            EXPECT_TRUE(frame(shown) == fresh(shown));
            EXPECT_FALSE(drawing->lastFrameChangedRectOfTexture(texture).has_value()) << "the first frame writes all of it";
            for (std::size_t i = 1; i < std::size(places); ++i) {
                SCOPED_TRACE(i);
                // The unchanged children are handed on as the composer hands them on.
                for (const OrvoSurfacePtr &s : {still, other, mask}) s->setCanDrawFromCache(true);
                shown = root(c, places[i].first, places[i].second);
                const QImage drawn = frame(shown);
                EXPECT_TRUE(drawing->lastFrameRedrewOnlyChanges());
                const std::optional<OrvoIntegralRect> changed = drawing->lastFrameChangedRectOfTexture(texture);
                ASSERT_TRUE(changed.has_value()) << "drawn in place";
                EXPECT_FALSE(OrvoIntegralRectIsEmpty(*changed));
                EXPECT_LT(std::int64_t(OrvoIntegralRectWidth(*changed)) * OrvoIntegralRectHeight(*changed), std::int64_t(kFrameWidth) * kFrameHeight);
                const QImage expected = fresh(shown);
                EXPECT_TRUE(drawn == expected);
                if (drawn != expected) {
                    drawn.save(QDir::temp().filePath(QStringLiteral("OrvoRendererFrameTest-inPlace.png")));
                    expected.save(QDir::temp().filePath(QStringLiteral("OrvoRendererFrameTest-inPlace-expected.png")));
                }
            }
            // The same root again changes nothing.
            EXPECT_TRUE(frame(shown) == fresh(shown));
            const std::optional<OrvoIntegralRect> none = drawing->lastFrameChangedRectOfTexture(texture);
            ASSERT_TRUE(none.has_value());
            EXPECT_TRUE(OrvoIntegralRectIsEmpty(*none));
            // Another texture is drawn whole, and says nothing of the first.
            const mtl::TexturePtr another = frameTexture(kFrameWidth, kFrameHeight, 0xff0000ff);
            drawing->renderSurfaces({root(c, places[1].first, places[1].second)}, target.settings, another, true);
            EXPECT_FALSE(drawing->lastFrameRedrewOnlyChanges());
            EXPECT_FALSE(drawing->lastFrameChangedRectOfTexture(texture).has_value());
            EXPECT_FALSE(drawing->lastFrameChangedRectOfTexture(another).has_value());
            // Back in the first texture, which holds an older frame than the
            // renderer's last: drawn whole again.
            shown = root(c, places[2].first, places[2].second);
            EXPECT_TRUE(frame(shown) == fresh(shown));
            EXPECT_FALSE(drawing->lastFrameChangedRectOfTexture(texture).has_value());
        }
    }
}
