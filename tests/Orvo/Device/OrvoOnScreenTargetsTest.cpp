#include "OrvoOnScreenTargetsFixture.h"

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
