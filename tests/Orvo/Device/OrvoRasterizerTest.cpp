#include "Orvo/Device/OrvoRasterizer.h"

#include "Orvo/Surfaces/OrvoUtilities+Images.h"

#include "KesContextTestModels.h"
#include "KesLogCapture.h"
#include "KesTestGPU.h"
#include "KesTestModelEvaluationContext.h"
#include "KesTestSupport.h"
#include "interaction/KesTransitionModelMixer+Snapshots.h"
#include "model/KesSceneRasterizerFactory.h"
#include "platform/core/KesInstalled.h"
#include "styles/KesFill.h"
#include "styles/KesPaintImage.h"
#include "values/KesColor.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"

#include <set>
#include <string_view>

using namespace kes_test_document;

namespace {

constexpr std::uint32_t kRasterRed = 0xffff0000, kRasterWhite = 0xffffffff, kRasterBlue = 0xff0000ff;

// A white scene of the size with red boxes (left, top, width, height).
KesScenePtr rasterScene(cg::Size size, std::initializer_list<cg::Rect> boxes)
{
    KesLayerArray layers;
    for (const cg::Rect &r : boxes) {
        layers.push_back(layer(KesLayerKind_Rectangle, "Box",
                               {{"left", r.origin.x}, {"top", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}})
                             ->changingAttributes(changes({{"fill_color", KesColor::red()}})));
    }
    return kesScene("Home", layers, size);
}

// Rasterizes scenes of the editor's context.
class OrvoRasterizerTest : public KesGPUTest {
protected:
    // The scene in a context of a model of its own, as the composer reads it.
    const KesContext &contextFor(const KesScenePtr &scene)
    {
        contexts.push_back(KesContext::emptyContext()->replacingModel(kesModel({scene})));
        return *contexts.back();
    }
    KesScenePtr placed(const KesScenePtr &scene) { return contexts.back()->model()->scenes().front(); }

    std::vector<KesContextPtr> contexts;
};

// The pixel of a 0x2002 picture's bytes as 0xAARRGGBB.
std::uint32_t rasterPixel(const QByteArray &data, std::size_t width, int x, int y)
{
    const auto *p = reinterpret_cast<const std::uint8_t *>(data.constData()) + (std::size_t(y) * width + std::size_t(x)) * 4;
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

std::uint32_t rasterPixel(const cg::Image &image, int x, int y) { return rasterPixel(image.data(), image.width(), x, y); }

// Every pixel of the rows (top inclusive, bottom exclusive) has the colour.
::testing::AssertionResult rasterRowsAre(const cg::Image &image, int top, int bottom, std::uint32_t color)
{
    const QByteArray data = image.data();
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < int(image.width()); ++x) {
            const std::uint32_t pixel = rasterPixel(data, image.width(), x, y);
            if (pixel != color) return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << pixel;
        }
    return ::testing::AssertionSuccess();
}

} // namespace

// Renderers are at most 2048 pixels a side and at least one.
TEST(OrvoRasterizerSize, RenderersOfScaledScenesAreTruncatedAndBounded)
{
    struct Case {
        KesSize2D scene;
        double scale;
        OrvoSize expected;
    };
    for (const Case &c : {Case{{375, 812}, 3, {1125, 2048}}, Case{{100.9, 50.5}, 1, {100, 50}}, Case{{100, 100}, 0.004, {1, 1}},
                          Case{{3000, 10}, 1, {2048, 10}}}) {
        SCOPED_TRACE(c.scene.width);
        EXPECT_TRUE(OrvoSizeEqual(OrvoRasterizer::textureSizeForSceneSize(c.scene, c.scale), c.expected));
    }
    EXPECT_KES_ASSERTION(OrvoRasterizer::rasterizerForSceneSize({10, 10}, 0), "scale != 0");
}

// A 375 × 812 scene at scale 3 is two tiles of a 1125 × 2048 renderer, rows
// 0–2047 and 2048–2435, with no seam between them.
TEST_F(OrvoRasterizerTest, TallScenesAreComposedOfTilesWithoutASeam)
{
    if (!device) return;
    const KesScenePtr scene = rasterScene({375, 812}, {cg::Rect(0, 600, 375, 200)});
    const KesContext &context = contextFor(scene);
    const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerForSceneSize({375, 812}, 3);
    ASSERT_TRUE(rasterizer);
    EXPECT_TRUE(OrvoSizeEqual(rasterizer->renderer()->size(), OrvoSizeMake(1125, 2048)));
    const cg::ImagePtr image = rasterizer->imageOfScene(placed(scene), context);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 1125u);
    EXPECT_EQ(image->height(), 2436u);
    EXPECT_EQ(image->bitmapInfo(), OrvoBitmapInfoBGRAPremultiplied);
    EXPECT_TRUE(rasterRowsAre(*image, 0, 1800, kRasterWhite));
    EXPECT_TRUE(rasterRowsAre(*image, 1800, 2400, kRasterRed)) << "across the tiles' edge at row 2048";
    EXPECT_TRUE(rasterRowsAre(*image, 2400, 2436, kRasterWhite));
}

// A renderer smaller than the picture still covers all of it: tiles step by
// the renderer's size, so no stripes are left between them.
TEST_F(OrvoRasterizerTest, TilesStepByTheRenderersSize)
{
    if (!device) return;
    const KesScenePtr scene = rasterScene({100, 90}, {cg::Rect(0, 0, 100, 90)});
    const KesContext &context = contextFor(scene);
    const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(48, 40)), 1);
    EXPECT_EQ(rasterizer->sceneSize().width, 48);
    EXPECT_EQ(rasterizer->sceneSize().height, 40);
    const cg::ImagePtr image = rasterizer->imageOfScene(placed(scene), 1, context, cg::Rect::null(), false, nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 100u);
    EXPECT_EQ(image->height(), 90u);
    EXPECT_TRUE(rasterRowsAre(*image, 0, 90, kRasterRed));
}

// An extent picks scaled scene pixels from its origin on; a scene scaled
// below a pixel still gives one; the drawing goes on top, once, over the
// picture's rect.
TEST_F(OrvoRasterizerTest, ExtentsSmallScalesAndCustomDrawing)
{
    if (!device) return;
    const KesScenePtr scene = rasterScene({100, 100}, {cg::Rect(5, 10, 1, 1)});
    const KesContext &context = contextFor(scene);
    const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerForSceneSize({100, 100}, 2);
    ASSERT_TRUE(rasterizer);

    std::vector<cg::Rect> drawnIn;
    const cg::ImagePtr part = rasterizer->imageOfScene(placed(scene), 2, context, cg::Rect(10, 20, 50, 40), false,
                                                       [&](cg::Context &bitmap, const cg::Rect &rect) {
                                                           drawnIn.push_back(rect);
                                                           bitmap.setRGBFillColor(0, 0, 1, 1);
                                                           bitmap.fillRect(cg::Rect(40, 0, 10, 10));
                                                       });
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width(), 50u);
    EXPECT_EQ(part->height(), 40u);
    EXPECT_EQ(part->bitmapInfo(), OrvoBitmapInfoBGRAPremultiplied);
    EXPECT_EQ(drawnIn, std::vector<cg::Rect>{cg::Rect(0, 0, 50, 40)});
    EXPECT_EQ(rasterPixel(*part, 0, 0), kRasterRed) << "scaled scene pixel (10, 20)";
    EXPECT_EQ(rasterPixel(*part, 1, 1), kRasterRed);
    EXPECT_EQ(rasterPixel(*part, 2, 2), 0u);
    EXPECT_EQ(rasterPixel(*part, 45, 35), kRasterBlue) << "drawn at the bottom, y up";
    EXPECT_EQ(rasterPixel(*part, 45, 5), 0u);

    const cg::ImagePtr tiny = rasterizer->imageOfScene(placed(scene), 0.004, true, context);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width(), 1u);
    EXPECT_EQ(tiny->height(), 1u);
}

// Scenes and extents far beyond what is drawn: a picture of more than 2^26
// pixels is answered as none instead of asking for exabytes, and an extent
// a billion pixels from the scene renders only the tiles it shows.
TEST_F(OrvoRasterizerTest, PicturesOfExtremeSizesAndPlacesStayBounded)
{
    if (!device) return;
    const struct {
        const char *name;
        cg::Size sceneSize;
        double scale;
        cg::Rect extent;
        bool drawn;
    } cases[] = {
        {"a scene a billion wide", {1e9, 100}, 1, cg::Rect::null(), false},
        {"a scene at the float limit", {3.4e38, 3.4e38}, 1, cg::Rect::null(), false},
        {"a scene under a huge scale", {100, 100}, 1e9, cg::Rect::null(), false},
        {"an extent a billion to the right", {100, 100}, 1, cg::Rect(1e9, 0, 50, 40), true},
        {"an extent a billion to the left", {100, 100}, 1, cg::Rect(-1e9, -1e9, 50, 40), true},
        {"an extent beyond the int range", {100, 100}, 1, cg::Rect(-1e15, 3e12, 50, 40), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesScenePtr scene = rasterScene(c.sceneSize, {cg::Rect(0, 0, 10, 10)});
        const KesContext &context = contextFor(scene);
        const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(48, 40)), 1);
        KesLogCapture log;
        const cg::ImagePtr image = rasterizer->imageOfScene(placed(scene), c.scale, context, c.extent, false, nullptr);
        EXPECT_EQ(image != nullptr, c.drawn);
        if (!image) {
            EXPECT_TRUE(log.contains("is beyond what is drawn"));
            continue;
        }
        EXPECT_EQ(image->width(), 50u);
        EXPECT_TRUE(rasterRowsAre(*image, 0, 40, 0));
    }
}

// Each precached texture gets a token of its own under which the renderer
// finds it; a snapshot larger than the renderer is drawn whole, in tiles.
TEST_F(OrvoRasterizerTest, PrecachedTexturesAreFoundByTheirTokens)
{
    if (!device) return;
    const KesScenePtr scene = rasterScene({100, 90}, {cg::Rect(0, 0, 100, 90)});
    const KesContext &context = contextFor(scene);
    const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(48, 40)), 1);
    const QByteArray first = rasterizer->dataForPrecachedTextureOfScene(placed(scene), false, context);
    const QByteArray second = rasterizer->dataForPrecachedTextureOfScene(placed(scene), false, context);
    EXPECT_EQ(first.size(), 8);
    EXPECT_EQ(second.size(), 8);
    EXPECT_NE(first, second);
    const mtl::TexturePtr firstTexture = rasterizer->renderer()->imageTextureForImageData(first);
    const mtl::TexturePtr secondTexture = rasterizer->renderer()->imageTextureForImageData(second);
    ASSERT_TRUE(firstTexture && secondTexture);
    EXPECT_NE(firstTexture, secondTexture);
    EXPECT_EQ(firstTexture->width(), 100u);
    EXPECT_EQ(firstTexture->height(), 90u);
    const QImage pixels = kesReadTexture(firstTexture);
    std::set<QRgb> colors;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) colors.insert(reinterpret_cast<const QRgb *>(pixels.constScanLine(y))[x]);
    EXPECT_EQ(colors, std::set<QRgb>{kRasterRed});
}

// Pictures of one scene after one box moved: a one-tile picture right after
// the last one reads back only what the frame changed, over the last
// picture's bytes, and leaves a picture still held as it was; a tiled
// picture, or one after another frame drew into the tile texture, is drawn
// and read whole. Every picture is what a new rasterizer makes.
TEST_F(OrvoRasterizerTest, PicturesAfterAMoveAreWhatANewRasterizerMakes)
{
    if (!device) return;
    const auto moved = [](const KesScenePtr &scene, std::size_t index, double x, double y) {
        KesLayerArray boxes = scene->rootLayer()->sublayers();
        boxes[index] = boxes[index]->changingAttributes(changes({{"left", KesNumber::numberWithValue(x)}, {"top", KesNumber::numberWithValue(y)}}));
        return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(boxes));
    };
    const auto picture = [&](const OrvoRasterizer &rasterizer, const KesScenePtr &scene) {
        const KesContext &context = contextFor(scene);
        return rasterizer.imageOfScene(placed(scene), 1, context, cg::Rect::null(), true, nullptr);
    };
    const auto fresh = [&](const KesScenePtr &scene, OrvoSize size) {
        return picture(*OrvoRasterizer::rasterizerWithRenderer(OrvoRenderer::rendererWithDevice(device, size), 1), scene)->data();
    };
    struct Case {
        const char *name;
        cg::Size scene;
        OrvoSize renderer;
        // The moved box's places: in the one-tile scene, then over the
        // tiles' edge at x = 48 and y = 40 of the tiled one.
        std::vector<cg::Point> places;
        bool inParts;
        // The moving layer an oval (a path drawn through the atlas) between
        // half-transparent neighbours, the one below and the one above it.
        bool translucent = false;
    };
    const Case cases[] = {
        {"one tile", {48, 40}, OrvoSizeMake(48, 40), {{24.5, 10}, {30, 26.5}, {8, 22}, {20, 10}}, true},
        {"tiles", {100, 90}, OrvoSizeMake(48, 40), {{40, 30}, {44.5, 36}, {52, 42}, {20, 10}}, false},
        // Over the one below, under the one above, partly past the right
        // and bottom edges, partly past the left edge, back.
        {"translucent neighbours", {48, 40}, OrvoSizeMake(48, 40), {{5.5, 4}, {31, 26.5}, {43, 36}, {-4.5, 18}, {20, 10}}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(OrvoRenderer::rendererWithDevice(device, c.renderer), 1);
        KesLayerArray boxes;
        for (const auto &[name, r] : {std::pair{"Still", cg::Rect(2, 3, 10, 8)}, std::pair{"Moving", cg::Rect(20, 10, 9, 7)},
                                      std::pair{"Other", cg::Rect(30, 25, 12, 9)}}) {
            const bool moving = std::string_view(name) == "Moving";
            const KesColorPtr fill = !c.translucent ? KesColor::red()
                                     : moving       ? KesColor::colorWithRed(0.9, 0.1, 0.2, 1)
                                                    : KesColor::colorWithRed(0.1, 0.3, 0.9, 0.5);
            boxes.push_back(layer(c.translucent && moving ? KesLayerKind_Oval : KesLayerKind_Rectangle, name,
                                  {{"left", r.origin.x}, {"top", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}})
                                ->changingAttributes(changes({{"fill_color", fill}})));
        }
        KesScenePtr scene = kesScene("Home", boxes, c.scene);
        cg::ImagePtr held = picture(*rasterizer, scene);
        ASSERT_TRUE(held);
        EXPECT_EQ(held->data(), fresh(scene, c.renderer));
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            SCOPED_TRACE(i);
            const QByteArray before = held->data();
            scene = moved(scene, 1, c.places[i].x, c.places[i].y);
            // Every other picture is still held while the next is made.
            const cg::ImagePtr next = picture(*rasterizer, scene);
            ASSERT_TRUE(next);
            EXPECT_EQ(rasterizer->renderer()->lastFrameRedrewOnlyChanges(), c.inParts);
            EXPECT_EQ(next->data(), fresh(scene, c.renderer));
            EXPECT_EQ(held->data(), before) << "a picture held does not change";
            if (i % 2 == 0) held = next;
        }
        // Another frame into the tile texture, then a move.
        EXPECT_EQ(rasterizer->dataForPrecachedTextureOfScene(placed(scene), false, contextFor(scene)).size(), 8);
        scene = moved(scene, 1, c.places[1].x, c.places[1].y);
        EXPECT_EQ(picture(*rasterizer, scene)->data(), fresh(scene, c.renderer));
    }
}

// The rasterizer installed as the application installs it, making the
// pictures of a snapshot transition: each snapshot is the scene's picture at
// the source size and the scale.
namespace {
using Mixer = KesTransitionModelMixerSnapshots;
using InstalledFactory = KesInstalled<KesSceneRasterizerFactory>;
} // namespace

class TransitionModelSnapshotsOnTheGPU : public KesGPUTest {};

TEST_F(TransitionModelSnapshotsOnTheGPU, TheRenderersRasterizerPicturesBothScenes)
{
    using namespace kes_test_document;
    const KesLayerPtr box = layer(KesLayerKind_Rectangle, "Box", {{"left", 0}, {"top", 0}, {"width", 16}, {"height", 48}})
                                ->changingAttributes(changes({{"fill_color", KesColor::red()}}));
    const KesModelPtr documentModel =
        KesModel::modelWithScenes({scene("A", {box}, cg::Rect(0, 0, 32, 48)), scene("B", {}, cg::Rect(0, 0, 64, 10))}, {});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(documentModel);
    const auto effect = KesEffectTransition_Snapshot::transitionWithSourceSceneName(QStringLiteral("A"), QStringLiteral("B"),
                                                                                    KesTransitionSnapshotStyle_SlideFromLeft, 0.5);
    KesModelPtr model;
    {
        const InstalledFactory::Override restored(nullptr);
        OrvoInstallSceneRasterizerFactory();
        model = Mixer::transitionModelFromScene(documentModel->scenes()[0], documentModel->scenes()[1], *effect, 2, *context);
    }
    ASSERT_EQ(model->scenes().size(), 1u);
    const KesLayerArray &layers = model->scenes().front()->rootLayer()->sublayers();
    ASSERT_EQ(layers.size(), 2u);
    std::vector<cg::ImagePtr> pictures;
    for (const KesLayerPtr &snapshot : layers) {
        const auto paint = kes_cast<KesPaintImage>(snapshot->fill()->paint());
        const auto image = paint ? kes_cast<KesImage>(paint->image()) : nullptr;
        ASSERT_TRUE(image && !image->resources().empty());
        pictures.push_back(image->resources().front()->CGImage());
        ASSERT_TRUE(pictures.back());
    }
    EXPECT_EQ(pictures[0]->width(), 64u);
    EXPECT_EQ(pictures[0]->height(), 96u);
    EXPECT_EQ(pictures[1]->width(), 128u);
    EXPECT_EQ(pictures[1]->height(), 20u);
    // The source: red on its left half, the white background on the right.
    const QImage source = pictures[0]->qImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(source.pixel(10, 50), 0xffff0000u);
    EXPECT_EQ(source.pixel(50, 50), 0xffffffffu);
    // The target at its own size, wider than the source's renderer: white
    // throughout, its second tile too.
    const QImage target = pictures[1]->qImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(target.pixel(10, 5), 0xffffffffu);
    EXPECT_EQ(target.pixel(120, 15), 0xffffffffu);
}

// Any model context will do, not only the editor's: the rasterizer asks
// its scene context for the render keys and symbol scenes.
TEST_F(TransitionModelSnapshotsOnTheGPU, AContextOtherThanTheEditorsIsRendered)
{
    using namespace kes_test_document;
    const KesLayerPtr box = layer(KesLayerKind_Rectangle, "Box", {{"left", 0}, {"top", 0}, {"width", 16}, {"height", 48}})
                                ->changingAttributes(changes({{"fill_color", KesColor::red()}}));
    const KesModelPtr documentModel =
        KesModel::modelWithScenes({scene("A", {box}, cg::Rect(0, 0, 32, 48)), scene("B", {}, cg::Rect(0, 0, 64, 10))}, {});
    KesTestModelEvaluationContext context;
    const auto effect = KesEffectTransition_Snapshot::transitionWithSourceSceneName(QStringLiteral("A"), QStringLiteral("B"),
                                                                                    KesTransitionSnapshotStyle_CrossFade, 0.5);
    KesModelPtr model;
    {
        const InstalledFactory::Override restored(nullptr);
        OrvoInstallSceneRasterizerFactory();
        model = Mixer::transitionModelFromScene(documentModel->scenes()[0], documentModel->scenes()[1], *effect, 1, context);
    }
    ASSERT_TRUE(model && model->scenes().size() == 1u);
    const KesLayerArray &layers = model->scenes().front()->rootLayer()->sublayers();
    ASSERT_EQ(layers.size(), 2u);
    const auto paint = kes_cast<KesPaintImage>(layers[0]->fill()->paint());
    const auto image = paint ? kes_cast<KesImage>(paint->image()) : nullptr;
    ASSERT_TRUE(image && !image->resources().empty() && image->resources().front()->CGImage());
    const QImage source = image->resources().front()->CGImage()->qImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(source.size(), QSize(32, 48));
    EXPECT_EQ(source.pixel(4, 24), 0xffff0000u);
    EXPECT_EQ(source.pixel(28, 24), 0xffffffffu);
}
