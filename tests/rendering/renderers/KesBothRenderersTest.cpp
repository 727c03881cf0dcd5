// Small scenes through both renderers: the GPU renderer's rasterizer draws
// the scene offscreen on the test device, the layer renderer paints the
// scene's layer tree as the canvas does; each picture must show the scene's
// pixels, and the two pictures must agree.
#include "Orvo/Device/OrvoRasterizer.h"
#include "rendering/KesCALayerComposer.h"

#include "KesContextTestModels.h"
#include "KesTestGPU.h"
#include "KesTestImageComparison.h"
#include "KesTestSupport.h"

#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "paths/KesPath.h"
#include "platform/graphics/CGContext.h"
#include "platform/layers/CALayerPainting.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesText.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <QtCore/QDir>
#include <optional>
#include <set>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

using namespace kes_test_document;

namespace {

constexpr int kBothWidth = 96, kBothHeight = 64;

KesLayerPtr kesBothBox(KesLayerKind kind, const char *name, double x, double y, double w, double h)
{
    return layer(kind, name, {{"left", x}, {"top", y}, {"width", w}, {"height", h}});
}

KesLayerPtr kesBothStroked(std::int64_t placement)
{
    return kesBothBox(KesLayerKind_Rectangle, "Stroked", 20, 12, 56, 40)
        ->changingAttributes(changes({{"fill_color", KesColor::red()},
                                      {"stroke_isVisible", ns::Number::numberWithBool(true)},
                                      {"stroke_color", KesColor::blue()},
                                      {"stroke_width", KesNumber::numberWithValue(6)},
                                      {"stroke_placement", ns::Number::numberWithInteger(placement)}}))
        // A clipping rectangle's layer masks to its bounds, its own outer
        // stroke included, where the GPU renderer clips only the children.
        ->replacingIsClipping(false);
}

KesFillPtr kesBothAxialFill()
{
    return KesFill::fillWithPaint(
        KesPaintGradientAxial::paintGradientAxialWithGradient(KesGradient::gradientWithColors({KesColor::red(), KesColor::blue()}),
                                                              KesNumber::numberWithValue(0), KesNumber::numberWithValue(0.5),
                                                              KesNumber::numberWithValue(1), KesNumber::numberWithValue(0.5), KesAttributeFillPrefix),
        true, KesAttributeFillPrefix);
}

KesGradientPtr kesBothRedToBlue()
{
    return KesGradient::gradientWithColors({KesColor::red(), KesColor::blue()});
}

KesFillPtr kesBothRadialFill()
{
    return KesFill::fillWithPaint(KesPaintGradientRadial::paintGradientRadialWithGradient(kesBothRedToBlue(), KesNumber::numberWithValue(0.5),
                                                                                          KesNumber::numberWithValue(0.5), KesNumber::numberWithValue(0.5),
                                                                                          KesAttributeFillPrefix),
                                  true, KesAttributeFillPrefix);
}

KesFillPtr kesBothAngularFill()
{
    return KesFill::fillWithPaint(KesPaintGradientAngular::paintGradientAngularWithGradient(kesBothRedToBlue(), KesNumber::numberWithValue(0.5),
                                                                                            KesNumber::numberWithValue(0.5), KesAttributeFillPrefix),
                                  true, KesAttributeFillPrefix);
}

// A 4 × 4 picture, red on its top half and blue below, stretched over the box.
KesFillPtr kesBothImageFill()
{
    auto picture = cg::Context::createBitmap(4, 4);
    picture->setRGBFillColor(0, 0, 1, 1);
    picture->fillRect(cg::Rect(0, 0, 4, 2));
    picture->setRGBFillColor(1, 0, 0, 1);
    picture->fillRect(cg::Rect(0, 2, 4, 2));
    const KesImageResourcePtr resource = KesImageResource::imageResourceFromCGImage(picture->createImage(), 1);
    KES_ASSERT(resource);
    return KesFill::fillWithPaint(
        KesPaintImage::paintImageWithImage(KesImage::imageWithResource(resource), KesPaintFitMode_Stretch, KesAttributeFillPrefix), true,
        KesAttributeFillPrefix);
}

// A 56 × 40 square ring: the outer square clockwise, the inner one the
// other way round, so that either fill rule leaves the hole open.
KesLayerPtr kesBothRing()
{
    cg::MutablePath ring;
    ring.moveTo(cg::Point(0, 0));
    ring.lineTo(cg::Point(56, 0));
    ring.lineTo(cg::Point(56, 40));
    ring.lineTo(cg::Point(0, 40));
    ring.closeSubpath();
    ring.moveTo(cg::Point(18, 10));
    ring.lineTo(cg::Point(18, 30));
    ring.lineTo(cg::Point(38, 30));
    ring.lineTo(cg::Point(38, 10));
    ring.closeSubpath();
    return kesBothBox(KesLayerKind_Bezier, "Ring", 20, 12, 56, 40)
        ->changingAttributes(changes({{"path", KesPath::pathFromCGPath(ring.copy())},
                                      {"fill_isVisible", ns::Number::numberWithBool(true)},
                                      {"fill_color", KesColor::red()},
                                      {"stroke_isVisible", ns::Number::numberWithBool(false)}}));
}

// A Bezier layer of one closed contour through the points (the layer's own
// coordinates), filled red without a stroke.
KesLayerPtr kesBothPolyline(const char *name, const std::vector<cg::Point> &points, double x = 20, double w = 56)
{
    cg::MutablePath path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    path.closeSubpath();
    return kesBothBox(KesLayerKind_Bezier, name, x, 12, w, 40)
        ->changingAttributes(changes({{"path", KesPath::pathFromCGPath(path.copy())},
                                      {"fill_isVisible", ns::Number::numberWithBool(true)},
                                      {"fill_color", KesColor::red()},
                                      {"stroke_isVisible", ns::Number::numberWithBool(false)}}));
}

// A circle of 2,000 corners filling its 40-point square.
KesLayerPtr kesBothManyCorneredCircle()
{
    std::vector<cg::Point> points;
    for (int i = 0; i < 2000; ++i) points.push_back(cg::Point(20 + 20 * std::cos(i * M_PI / 1000), 20 + 20 * std::sin(i * M_PI / 1000)));
    return kesBothPolyline("Circle", points, 28, 40);
}

// 2,000 points spread over the layer at random (a fixed seed), joined in
// turn: a path crossing itself some hundred thousand times.
KesLayerPtr kesBothSelfCrossingPath()
{
    std::vector<cg::Point> points;
    std::uint32_t state = 12345;
    const auto next = [&] { return (state = state * 1664525u + 1013904223u) / 4294967296.0; };
    for (int i = 0; i < 2000; ++i) {
        const double x = 56 * next();
        points.push_back(cg::Point(x, 40 * next()));
    }
    return kesBothPolyline("Crossing", points);
}

KesLayerPtr kesBothRedBox(const char *name, double x, double y, double w, double h)
{
    return kesBothBox(KesLayerKind_Rectangle, name, x, y, w, h)->changingAttributes(changes({{"fill_color", KesColor::red()}}));
}

// A point of the picture and the colour it must show there (opaque, as
// every scene here has its white background).
struct KesBothProbe {
    int x, y;
    QColor color;
    int tolerance = 0;
};

struct KesBothScene {
    const char *name;
    KesLayerArray layers;
    std::vector<KesBothProbe> probes;
    // The pixels where the renderers' antialiasing may differ; none when
    // the renderers are known to draw the scene differently.
    std::optional<KesImageTolerance> agreement = KesImageTolerance{.channelTolerance = 12, .pixelBudget = 400};
    // Where the renderers are meant to differ, what each alone must show.
    std::vector<KesBothProbe> gpuProbes = {}, layerProbes = {};
    // Drawn by the GPU renderer only (the layer renderer flattens depth).
    bool gpuOnly = false;
    // The model's other scenes, after the one drawn (a symbol's scene).
    KesSceneArray otherScenes = {};
    // Where the pictures are compared; null for the whole of them.
    QRect agreementArea = {};
};

// A red box on a blue ground, 20 × 20: the scene the symbols show.
KesScenePtr kesBothCard()
{
    return kesScene("Card", {kesBothBox(KesLayerKind_Rectangle, "Ground", 0, 0, 20, 20)->changingAttributes(changes({{"fill_color", KesColor::blue()}})),
                             kesBothRedBox("Centre", 5, 5, 10, 10)},
                    {20, 20});
}

KesLayerPtr kesBothBadge()
{
    return kesBothBox(KesLayerKind_Symbol, "Badge", 28, 12, 40, 40)->replacingSymbol(kesSymbolLayer("Badge", "Card")->symbol());
}

// The badge symbol detached from its scene, as Arrange > Detach leaves it.
KesLayerArray kesBothDetachedBadge()
{
    const KesModelPtr model = kesModel({kesScene("Home", {kesBothBadge()}, {kBothWidth, kBothHeight}), kesBothCard()});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    const KesModelPtr detached = KesModelNavigator::navigatorWithModel(model)->detachSymbolsMatchingPredicate(
        [](const KesRedovovIDPtr &, const std::optional<QString> &) { return true; }, *context);
    return detached->sceneWithName("Home")->rootLayer()->sublayers();
}

// Arrange > Create Symbol on a red card with a blue border, selected in
// the edited scene: the model holds Home with the symbol, and the card's
// own scene.
KesModelPtr kesBothCreatedSymbol()
{
    const KesLayerPtr card = kesBothRedBox("Card", 28, 12, 40, 30)->changingAttributes(
        changes({{"stroke_isVisible", ns::Number::numberWithBool(true)}, {"stroke_color", KesColor::blue()}, {"stroke_width", KesNumber::numberWithValue(4)}}));
    KesModelPtr model = kesModel({kesScene("Home", {card}, {kBothWidth, kBothHeight})});
    const auto root = [](const KesModelPtr &m) { return KesModelNavigator::navigatorWithModel(m)->navigatorToSceneWithIndex(0)->navigatorToRootLayer(); };
    model = kes_cast<KesModel>(root(model)->selectSublayers({card}));
    model = kes_cast<KesModel>(root(model)->edit());
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    return KesModelNavigator::navigatorWithModel(model)->extractSelectedLayersIntoSymbolInContext(*context);
}

// The same symbol detached again.
KesModelPtr kesBothDetachedCreatedSymbol()
{
    const KesModelPtr model = kesBothCreatedSymbol();
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    return KesModelNavigator::navigatorWithModel(model)->detachSymbolsMatchingPredicate(
        [](const KesRedovovIDPtr &, const std::optional<QString> &) { return true; }, *context);
}

std::vector<KesBothScene> kesBothScenes()
{
    const QColor white(Qt::white), red(Qt::red), blue(Qt::blue);
    return {
        {"rectangle", {kesBothBox(KesLayerKind_Rectangle, "Box", 20, 12, 56, 40)->changingAttributes(changes({{"fill_color", KesColor::red()}}))},
         {{48, 32, red}, {10, 32, white}, {21, 13, red}, {18, 32, white}, {48, 10, white}}},
        {"oval", {kesBothBox(KesLayerKind_Oval, "Oval", 20, 12, 56, 40)->changingAttributes(changes({{"fill_color", KesColor::red()}}))},
         {{48, 32, red}, {22, 14, white}, {73, 49, white}, {48, 14, red}}},
        {"star", {kesBothBox(KesLayerKind_Star, "Star", 28, 12, 40, 40)->changingAttributes(changes({{"fill_color", KesColor::red()}}))},
         {{48, 34, red}, {30, 14, white}, {66, 50, white}}},
        // Past the points or crossings the GPU triangulates exactly, a path
        // is filled from its coverage: the same antialiased edges.
        {"star of 10,000 points",
         {kesBothBox(KesLayerKind_Star, "Star", 28, 12, 40, 40)
              ->replacingGeometry(KesGeometryFactories::geometryStar(KesNumber::numberWithValue(28), KesNumber::numberWithValue(12),
                                                                    KesNumber::numberWithValue(40), KesNumber::numberWithValue(40), 10000, 0.5))
              ->changingAttributes(changes({{"fill_color", KesColor::red()}}))},
         {{48, 32, red}, {30, 14, white}, {66, 50, white}}},
        {"circle of 2,000 corners", {kesBothManyCorneredCircle()}, {{48, 32, red}, {30, 14, white}, {66, 50, white}, {48, 14, red}},
         KesImageTolerance{.channelTolerance = 8, .pixelBudget = 0}},
        {"self-crossing path of 2,000 points", {kesBothSelfCrossingPath()}, {{10, 32, white}, {90, 60, white}, {48, 6, white}}},
        {"polygon", {kesBothBox(KesLayerKind_Polygon, "Polygon", 28, 12, 40, 40)->changingAttributes(changes({{"fill_color", KesColor::red()}}))},
         {{48, 38, red}, {30, 14, white}, {66, 14, white}}},
        {"clipping group",
         {kesBothBox(KesLayerKind_Rectangle, "Clip", 16, 12, 40, 40)
              ->changingAttributes(changes({{"fill_color", KesColor::red()}}))
              ->replacingSublayers(KesLayerArray{
                  kesBothBox(KesLayerKind_Rectangle, "Child", 20, 10, 40, 20)->changingAttributes(changes({{"fill_color", KesColor::blue()}}))})},
         {{20, 40, red}, {40, 30, blue}, {54, 30, blue}, {62, 30, white}}},
        // A mask child shows its unfilled holder's other children only where
        // it is (a filled holder's own fill is masked by the layer renderer
        // too, while the GPU renderer draws it whole).
        {"mask",
         {kesBothBox(KesLayerKind_Rectangle, "Holder", 0, 0, 96, 64)
              ->changingAttributes(changes({{"fill_isVisible", ns::Number::numberWithBool(false)}}))
              ->replacingSublayers(KesLayerArray{
                  kesBothBox(KesLayerKind_Oval, "Mask", 16, 12, 30, 40)->replacingIsMask(true),
                  kesBothBox(KesLayerKind_Rectangle, "Masked", 16, 12, 60, 40)->changingAttributes(changes({{"fill_color", KesColor::red()}}))})},
         {{31, 32, red}, {60, 32, white}, {17, 13, white}}},
        {"centred stroke", {kesBothStroked(0)}, {{48, 32, red}, {18, 32, blue}, {22, 32, blue}, {15, 32, white}, {25, 32, red}}},
        {"inside stroke", {kesBothStroked(1)}, {{48, 32, red}, {18, 32, white}, {22, 32, blue}, {27, 32, red}}},
        {"outside stroke", {kesBothStroked(2)}, {{48, 32, red}, {16, 32, blue}, {21, 32, red}, {12, 32, white}}},
        {"axial gradient", {kesBothBox(KesLayerKind_Rectangle, "Gradient", 16, 12, 64, 40)->replacingFill(kesBothAxialFill())},
         {{17, 32, red, 12}, {78, 32, blue, 12}, {48, 32, QColor(128, 0, 128), 12}, {8, 32, white}},
         // The GPU ramp eases in and out where the layer renderer's is
         // linear: up to 25 levels apart a quarter of the way along.
         KesImageTolerance{.channelTolerance = 26, .pixelBudget = 400}},
        {"shadow",
         {kesBothBox(KesLayerKind_Rectangle, "Card", 24, 12, 40, 30)
              ->changingAttributes(changes({{"fill_color", KesColor::red()}, {"outerShadow_isVisible", ns::Number::numberWithBool(true)}}))
              ->replacingIsClipping(false)},
         {{44, 27, red}, {93, 4, white, 4}},
         // The GPU blurs the shadow about twice as wide (its deviation the
         // radius, the layer renderer's half of it).
         std::nullopt},
        {"text with an emoji",
         {layer(KesLayerKind_Text, "Title", {{"left", 8}, {"top", 8}, {"width", 80}, {"height", 40}})
              ->replacingText(KesText::textWithString({.string = KesString::stringWithValue(QStringLiteral("H\U0001F600")),
                                                       .fontName = KesString::stringWithValue(QStringLiteral("Inter-Regular")),
                                                       .fontSize = KesNumber::numberWithValue(24),
                                                       .characterSpacing = KesNumber::numberWithValue(0),
                                                       .lineSpacing = KesNumber::numberWithValue(0)}))},
         {{4, 4, white}, {90, 60, white}}},
        {"bezier with a hole", {kesBothRing()}, {{24, 32, red}, {48, 32, white}, {72, 32, red}, {48, 16, red}, {48, 48, red}, {10, 32, white}}},
        // Red at the centre to blue on the circle touching the square's sides.
        // Beyond the circle, in the square's corners, the layer renderer
        // continues the end colour as its shape drawing asks, while the GPU
        // renderer's gradient strip has nothing beyond its ends: the two
        // pictures are compared within the circle only, where the GPU ramp's
        // easing keeps them up to 25 levels apart.
        {"radial gradient",
         {kesBothBox(KesLayerKind_Rectangle, "Radial", 28, 12, 40, 40)->replacingFill(kesBothRadialFill())},
         {{48, 32, red, 12}, {58, 32, QColor(128, 0, 128), 16}, {67, 32, blue, 8}, {20, 32, white}},
         KesImageTolerance{.channelTolerance = 26, .pixelBudget = 40},
         {{30, 14, white}},
         {{30, 14, blue}},
         false,
         {},
         QRect(34, 18, 28, 28)},
        // A turn from red upwards through the right, the bottom and the left.
        // (The GPU ramp eases as for the axial gradient.)
        {"angular gradient",
         {kesBothBox(KesLayerKind_Rectangle, "Angular", 28, 12, 40, 40)->replacingFill(kesBothAngularFill())},
         {{48, 47, QColor(128, 0, 128), 16}, {63, 32, QColor(191, 0, 64), 30}, {33, 32, QColor(64, 0, 191), 30}, {20, 32, white}},
         KesImageTolerance{.channelTolerance = 26, .pixelBudget = 400}},
        // Both renderers sample the picture smoothly; the GPU's image sampler
        // reads transparent past the picture's edges, so its outer half
        // pixel of the picture fades over the box's border, where the layer
        // renderer's stays whole: the pictures are compared inside that band.
        {"image",
         {kesBothBox(KesLayerKind_Rectangle, "Photo", 20, 12, 56, 40)->replacingFill(kesBothImageFill())},
         {{48, 22, red}, {48, 42, blue}, {18, 32, white}, {48, 10, white}},
         KesImageTolerance{.channelTolerance = 12, .pixelBudget = 40},
         {{20, 22, QColor(255, 128, 128), 24}},
         {{20, 22, red}, {75, 51, blue}},
         false,
         {},
         QRect(27, 17, 42, 30)},
        // The layer renderer draws no blur: its box keeps hard edges where
        // the GPU's fades out on both sides of them.
        {"blur",
         {kesBothRedBox("Blurred", 28, 16, 40, 32)->replacingBlur(KesBlur::blurWithKind(KesBlurKind_Layer, 4))},
         {{48, 32, red, 4}, {5, 5, white, 4}},
         std::nullopt,
         {{28, 32, QColor(255, 128, 128), 48}, {25, 32, QColor(255, 187, 187), 40}, {48, 14, QColor(255, 165, 165), 40}},
         {{28, 32, red}, {27, 32, white}}},
        // A frosted box, white at a quarter, over a red and blue backdrop.
        // The GPU keeps the blurred backdrop as far as the box's rendering
        // covers, here a quarter, under that rendering, over the sharp
        // backdrop: 1/4 white + 3/16 blurred + 9/16 sharp, so that next to
        // the boundary the other side's colour leaks in (the blurred
        // backdrop there about half red, half blue). The layer renderer
        // draws no blur, only the fill over the sharp backdrop.
        {"background blur",
         {kesBothRedBox("Red", 0, 0, 48, 64),
          kesBothBox(KesLayerKind_Rectangle, "Blue", 48, 0, 48, 64)->changingAttributes(changes({{"fill_color", KesColor::blue()}})),
          kesBothBox(KesLayerKind_Rectangle, "Frost", 24, 16, 48, 32)
              ->changingAttributes(changes({{"fill_color", KesColor::colorWithRed(1, 1, 1, 0.25)}}))
              ->replacingBlur(KesBlur::blurWithKind(KesBlurKind_Background, 6))},
         {{10, 8, red}, {86, 56, blue}, {26, 32, QColor(255, 64, 64), 8}, {70, 32, QColor(64, 64, 255), 8}},
         std::nullopt,
         {{47, 32, QColor(231, 64, 88), 10}, {49, 32, QColor(88, 64, 231), 10}},
         {{47, 32, QColor(255, 64, 64), 4}, {49, 32, QColor(64, 64, 255), 4}}},
        // The symbol shows its scene, a red box on a blue ground, fitted
        // into the symbol's square.
        {"symbol",
         {kesBothBadge()},
         {{20, 32, white}, {48, 8, white}, {48, 32, red}, {30, 14, blue}, {66, 50, blue}},
         KesImageTolerance{.channelTolerance = 12, .pixelBudget = 400},
         {},
         {},
         false,
         {kesBothCard()}},
        // Detached, the symbol is a rectangle holding a copy of its scene's
        // layers, scaled to fit as the symbol showed them: twice their size,
        // filling the 40-point square. (The layer renderer flattens the copy
        // at its own size before scaling it, so its outermost pixels are
        // soft where the GPU's are sharp.)
        {"detached symbol", kesBothDetachedBadge(), {{20, 32, white}, {48, 8, white}, {48, 32, red}, {30, 14, blue}, {66, 50, blue}, {29, 32, blue}, {66, 32, blue}, {68, 32, white}, {48, 52, white}},
         KesImageTolerance{.channelTolerance = 12, .pixelBudget = 400}, {}, {}, false, {kesBothCard()}},
        {"created symbol", kesBothCreatedSymbol()->scenes()[0]->rootLayer()->sublayers(),
         {{48, 27, red}, {28, 27, blue}, {67, 27, blue}, {48, 12, blue}, {48, 41, blue}, {20, 27, white}, {48, 50, white}},
         KesImageTolerance{.channelTolerance = 12, .pixelBudget = 400}, {}, {}, false, {kesBothCreatedSymbol()->scenes()[1]}},
        {"created symbol detached", kesBothDetachedCreatedSymbol()->scenes()[0]->rootLayer()->sublayers(),
         {{48, 27, red}, {28, 27, blue}, {67, 27, blue}, {48, 12, blue}, {48, 41, blue}, {20, 27, white}, {48, 50, white}},
         KesImageTolerance{.channelTolerance = 12, .pixelBudget = 400}, {}, {}, false, {kesBothDetachedCreatedSymbol()->scenes()[1]}},
        // Turned 60° about its left edge the box shows half its width, its
        // far edge shorter than the near one.
        {"turned in depth",
         {kesBothRedBox("Turned", 20, 12, 56, 40)->changingAttributes(changes({{"rotationY", KesNumber::numberWithValue(60)}}))},
         {{34, 32, red}, {22, 13, red}, {46, 17, red}, {46, 13, white}, {52, 32, white}, {18, 32, white}},
         std::nullopt,
         {},
         {},
         true},
    };
}

QImage kesBothOpaque(const QImage &image)
{
    QImage flat(image.size(), QImage::Format_ARGB32_Premultiplied);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

class KesBothRenderersTest : public KesGPUTest {
protected:
    // The GPU renderer's offscreen picture of the scene, with its background.
    static QImage gpuPicture(const KesScenePtr &scene, const KesContext &context)
    {
        const std::shared_ptr<OrvoRasterizer> rasterizer = OrvoRasterizer::rasterizerForSceneSize(KesSize2D{kBothWidth, kBothHeight}, 1);
        if (!rasterizer) return QImage();
        const cg::ImagePtr picture = rasterizer->imageOfScene(scene, context);
        return picture ? kesBothOpaque(picture->qImage()) : QImage();
    }

    static QImage layerPicture(const KesScenePtr &scene, const KesContext &context)
    {
        KesCALayerComposer composer;
        const ca::LayerRef root = composer.CALayerForScene(*scene, context);
        QImage picture(kBothWidth, kBothHeight, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        if (root) ca::LayerRenderInPainter(*root, painter);
        painter.end();
        return kesBothOpaque(picture);
    }
};

::testing::AssertionResult kesBothShows(const QImage &picture, const std::vector<KesBothProbe> &probes)
{
    for (const KesBothProbe &probe : probes) {
        const QColor shown = QColor::fromRgba(picture.pixel(probe.x, probe.y));
        const int off = std::max({std::abs(shown.red() - probe.color.red()), std::abs(shown.green() - probe.color.green()),
                                  std::abs(shown.blue() - probe.color.blue())});
        if (off > probe.tolerance)
            return ::testing::AssertionFailure() << "(" << probe.x << ", " << probe.y << ") shows " << shown.name().toStdString() << ", not "
                                                 << probe.color.name().toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(KesBothRenderersTest, EachSceneShowsItsPixelsInBothRenderersAlike)
{
    for (const KesBothScene &c : kesBothScenes()) {
        SCOPED_TRACE(c.name);
        KesSceneArray scenes{kesScene("Home", c.layers, {kBothWidth, kBothHeight})};
        scenes.insert(scenes.end(), c.otherScenes.begin(), c.otherScenes.end());
        const KesModelPtr model = kesModel(scenes);
        const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
        const KesScenePtr scene = model->scenes().front();
        const QImage gpu = gpuPicture(scene, *context);
        ASSERT_FALSE(gpu.isNull());
        const QString stem = QDir::temp().filePath(QStringLiteral("KesBothRenderersTest-%1").arg(QString::fromUtf8(c.name).replace(' ', '-')));
        gpu.save(stem + QStringLiteral("-gpu.png"));
        EXPECT_TRUE(kesBothShows(gpu, c.probes)) << "GPU renderer";
        EXPECT_TRUE(kesBothShows(gpu, c.gpuProbes)) << "GPU renderer";
        if (c.gpuOnly) continue;
        const QImage layers = layerPicture(scene, *context);
        layers.save(stem + QStringLiteral("-layers.png"));
        EXPECT_TRUE(kesBothShows(layers, c.probes)) << "layer renderer";
        EXPECT_TRUE(kesBothShows(layers, c.layerProbes)) << "layer renderer";
        if (c.agreement) {
            const QRect area = c.agreementArea.isNull() ? gpu.rect() : c.agreementArea;
            EXPECT_TRUE(kesImagesMatch(gpu.copy(area), layers.copy(area), *c.agreement));
        }
    }
}

namespace {

// Each pixel as the background, the fill or the stroke of a stroked
// rectangle (white, red, blue), whichever it is nearest.
int kesBothStrokeClass(QRgb pixel)
{
    const QColor c = QColor::fromRgba(pixel);
    const int toWhite = std::max({255 - c.red(), 255 - c.green(), 255 - c.blue()});
    const int toRed = std::max({255 - c.red(), c.green(), c.blue()});
    const int toBlue = std::max({c.red(), c.green(), 255 - c.blue()});
    if (toWhite <= toRed && toWhite <= toBlue) return 0;
    return toRed <= toBlue ? 1 : 2;
}

// Every pixel's class in one picture is found within one pixel of it in
// the other: the edges of the fill and the stroke lie at most a pixel apart.
::testing::AssertionResult kesBothCoverageWithinAPixel(const QImage &a, const QImage &b)
{
    const auto near = [](const QImage &in, int x, int y, int wanted) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < in.width() && ny < in.height() && kesBothStrokeClass(in.pixel(nx, ny)) == wanted) return true;
            }
        return false;
    };
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!near(b, x, y, kesBothStrokeClass(a.pixel(x, y))))
                return ::testing::AssertionFailure() << "the GPU's (" << x << ", " << y << ") is further than a pixel from its like";
            if (!near(a, x, y, kesBothStrokeClass(b.pixel(x, y))))
                return ::testing::AssertionFailure() << "the layer renderer's (" << x << ", " << y << ") is further than a pixel from its like";
        }
    return ::testing::AssertionSuccess();
}

} // namespace

// A stroked rectangle's fill and stroke cover the same pixels in both
// renderers, to within a pixel at their edges, for each placement.
TEST_F(KesBothRenderersTest, StrokedRectanglesCoverTheSamePixelsWithinAPixel)
{
    for (const auto &[name, placement] : {std::pair{"centred", 0}, std::pair{"inside", 1}, std::pair{"outside", 2}}) {
        SCOPED_TRACE(name);
        const KesModelPtr model = kesModel({kesScene("Home", {kesBothStroked(placement)}, {kBothWidth, kBothHeight})});
        const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
        const KesScenePtr scene = model->scenes().front();
        const QImage gpu = gpuPicture(scene, *context);
        ASSERT_FALSE(gpu.isNull());
        EXPECT_TRUE(kesBothCoverageWithinAPixel(gpu, layerPicture(scene, *context)));
    }
}

namespace {

// Whether a pixel of a picture on white is neither the ground nor the fill.
bool kesBothIsEdge(QRgb pixel, QRgb fill)
{
    return pixel != qRgb(255, 255, 255) && pixel != fill;
}

// The picture enlarged eight times, pixel for pixel, to be looked at.
void kesBothSaveCrop(const QImage &picture, const QRect &area, const QString &name)
{
    const QImage crop = picture.copy(area).scaled(area.size() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    crop.save(QDir::temp().filePath(QStringLiteral("KesBothRenderersTest-edge-%1.png").arg(name)));
}

} // namespace

// The edges of an oval and of a line of text are covered smoothly by both
// renderers alike: the pixels where either picture shows neither the ground
// nor the fill are compared with the other renderer's, and the GPU's edge
// takes many shades, not a stair of two. The 8× enlargements are kept in the
// temporary folder to be looked at.
TEST_F(KesBothRenderersTest, OvalAndTextEdgesAreAntialiasedAlike)
{
    const KesLayerPtr text = layer(KesLayerKind_Text, "Title", {{"left", 6}, {"top", 10}, {"width", 84}, {"height", 40}})
                                 ->replacingText(KesText::textWithString({.string = KesString::stringWithValue(QStringLiteral("Ag&Wy")),
                                                                          .fontName = KesString::stringWithValue(QStringLiteral("Inter-Regular")),
                                                                          .fontSize = KesNumber::numberWithValue(24),
                                                                          .characterSpacing = KesNumber::numberWithValue(0),
                                                                          .lineSpacing = KesNumber::numberWithValue(0)}));
    const struct {
        const char *name;
        KesLayerPtr layer;
        QRgb fill;
        // How many shades the GPU's edge pixels take at least.
        int shades;
    } cases[] = {
        // Not clipping: the layer renderer's clip to the bounds is aliased,
        // cutting the oval's outermost pixels where its box ends within one.
        {"oval",
         kesBothBox(KesLayerKind_Oval, "Oval", 18.3, 12.6, 60, 40)->changingAttributes(changes({{"fill_color", KesColor::red()}}))->replacingIsClipping(false),
         qRgb(255, 0, 0), 17},
        {"text", text, qRgb(0, 0, 0), 17},
    };
    // The tolerance the suite's scenes are compared with.
    const int tolerance = KesBothScene{}.agreement->channelTolerance;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr model = kesModel({kesScene("Home", {c.layer}, {kBothWidth, kBothHeight})});
        const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
        const KesScenePtr scene = model->scenes().front();
        const QImage gpu = gpuPicture(scene, *context).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(gpu.isNull());
        const QImage layers = layerPicture(scene, *context).convertToFormat(QImage::Format_RGB32);
        const QString name = QString::fromUtf8(c.name);
        kesBothSaveCrop(gpu, gpu.rect(), name + QStringLiteral("-gpu"));
        kesBothSaveCrop(layers, layers.rect(), name + QStringLiteral("-layers"));

        std::set<QRgb> gpuShades, layerShades;
        int edges = 0, apart = 0, largest = 0;
        for (int y = 0; y < gpu.height(); ++y)
            for (int x = 0; x < gpu.width(); ++x) {
                const QRgb g = gpu.pixel(x, y), l = layers.pixel(x, y);
                if (kesBothIsEdge(g, c.fill)) gpuShades.insert(g);
                if (kesBothIsEdge(l, c.fill)) layerShades.insert(l);
                if (!kesBothIsEdge(g, c.fill) && !kesBothIsEdge(l, c.fill)) continue;
                ++edges;
                const int off = std::max({std::abs(qRed(g) - qRed(l)), std::abs(qGreen(g) - qGreen(l)), std::abs(qBlue(g) - qBlue(l))});
                largest = std::max(largest, off);
                if (off > tolerance) ++apart;
            }
        EXPECT_GT(edges, 60);
        EXPECT_GE(int(gpuShades.size()), c.shades) << "the layer renderer's edge takes " << layerShades.size();
        // Each renderer flattens curves its own way (the GPU's chords fall up
        // to a sixth of a pixel inside a tight bend, the layer renderer's
        // inside the oval's slopes): most edge pixels agree within the
        // suite's tolerance, and none is far off.
        EXPECT_LE(apart, edges / 5) << "of " << edges << " edge pixels";
        EXPECT_LE(largest, 3 * tolerance);
        // The whole pictures, as the suite compares its scenes.
        EXPECT_TRUE(kesImagesMatch(gpu, layers, *KesBothScene{}.agreement));
    }
}

// A text of 2,001 short lines in a layer that shows four of them: each
// renderer draws only the lines its bounds show, and those are the lines
// the whole text places there. The pictures match those of a text holding
// only the lines around the shown ones (the lines are paragraphs of their
// own, so cutting the others away moves nothing): the first lines when the
// text is aligned to the top, the last ones at the bottom, the middle ones
// in the middle. The pictures are kept in the temporary folder to be looked at.
TEST_F(KesBothRenderersTest, ALongTextShowsTheLinesItsBoundsHoldInBothRenderers)
{
    constexpr int lines = 2001, kept = 10;
    const auto linesFrom = [](int first, int count) {
        QStringList text;
        for (int i = first; i < first + count; ++i) text << QStringLiteral("%1 ab").arg(i, 4, 10, QLatin1Char('0'));
        return text.join(QLatin1Char('\n'));
    };
    const auto textLayer = [](const QString &string, long vertical) {
        return layer(KesLayerKind_Text, "Long", {{"left", 0}, {"top", 0}, {"width", kBothWidth}, {"height", kBothHeight}})
            ->replacingText(KesText::textWithString({.string = KesString::stringWithValue(string),
                                                     .fontName = KesString::stringWithValue(QStringLiteral("Inter-Regular")),
                                                     .fontSize = KesNumber::numberWithValue(12),
                                                     .characterSpacing = KesNumber::numberWithValue(0),
                                                     .lineSpacing = KesNumber::numberWithValue(0),
                                                     .verticalAlignmentMode = vertical}));
    };
    const struct {
        const char *name;
        long vertical;
        int firstKept;
        int keptCount;
    } cases[] = {
        {"top", KesTextVerticalAlignmentMode_Top, 0, kept},
        {"middle", KesTextVerticalAlignmentMode_Middle, lines / 2 - kept, 2 * kept + 1},
        {"bottom", KesTextVerticalAlignmentMode_Bottom, lines - kept, kept},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto pictures = [&](const QString &string) {
            const KesModelPtr model = kesModel({kesScene("Home", {textLayer(string, c.vertical)}, {kBothWidth, kBothHeight})});
            const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
            return std::make_pair(gpuPicture(model->scenes().front(), *context).convertToFormat(QImage::Format_RGB32),
                                  layerPicture(model->scenes().front(), *context).convertToFormat(QImage::Format_RGB32));
        };
        const auto [gpu, layers] = pictures(linesFrom(0, lines));
        const auto [gpuCut, layersCut] = pictures(linesFrom(c.firstKept, c.keptCount));
        ASSERT_FALSE(gpu.isNull());
        const QString name = QStringLiteral("long-text-") + QString::fromUtf8(c.name);
        kesBothSaveCrop(gpu, gpu.rect(), name + QStringLiteral("-gpu"));
        kesBothSaveCrop(layers, layers.rect(), name + QStringLiteral("-layers"));
        kesBothSaveCrop(gpuCut, gpuCut.rect(), name + QStringLiteral("-gpu-cut"));
        // Ink on most rows: four lines of text, not a blank or a clipped picture.
        int inked = 0;
        for (int y = 0; y < gpu.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < gpu.width() && !ink; ++x) ink = qGray(gpu.pixel(x, y)) < 128;
            inked += ink;
        }
        EXPECT_GT(inked, kBothHeight / 3);
        // The middle of a block some 29,000 units tall and of one of 21 lines
        // differ in the last bits of their sums (and the GPU renderer's
        // positions are single-precision, good to about 1/500 of a unit
        // there): a few levels on an edge pixel.
        const KesImageTolerance same{.channelTolerance = 6, .pixelBudget = 0};
        EXPECT_TRUE(kesImagesMatch(gpu, gpuCut, same));
        EXPECT_TRUE(kesImagesMatch(layers, layersCut, same));
        EXPECT_TRUE(kesImagesMatch(gpu, layers, *KesBothScene{}.agreement));
    }
}

// A text box exactly as tall as its line (the size the layout fits the text
// to): the descenders below the baseline are drawn whole in both renderers,
// as in a box with room to spare below; nothing of the line is clipped. The
// pictures are kept in the temporary folder to be looked at.
TEST_F(KesBothRenderersTest, ATextBoxAsTallAsItsLineDrawsItsDescenders)
{
    KesTextLayoutFields fields;
    fields.string = QStringLiteral("gjpqy");
    fields.fontName = QStringLiteral("Inter-Regular");
    fields.fontSize = 24;
    fields.isWrapped = false;
    fields.horizontalAlignmentMode = KesTextHorizontalAlignmentMode_Left;
    fields.verticalAlignmentMode = KesTextVerticalAlignmentMode_Top;
    const double lineHeight = KesTextLayout::fittingSizeForSize(fields, cg::Size(84, 1000)).height;
    ASSERT_GT(lineHeight, 20);
    ASSERT_LT(lineHeight, 40);
    const auto textIn = [&](double height) {
        return layer(KesLayerKind_Text, "Descenders", {{"left", 6}, {"top", 8}, {"width", 84}, {"height", height}})
            ->replacingText(KesText::textWithString({.string = KesString::stringWithValue(fields.string),
                                                     .fontName = KesString::stringWithValue(fields.fontName),
                                                     .fontSize = KesNumber::numberWithValue(fields.fontSize),
                                                     .characterSpacing = KesNumber::numberWithValue(0),
                                                     .lineSpacing = KesNumber::numberWithValue(0),
                                                     .isWrapped = false,
                                                     .horizontalAlignmentMode = KesTextHorizontalAlignmentMode_Left,
                                                     .verticalAlignmentMode = KesTextVerticalAlignmentMode_Top}));
    };
    const auto pictures = [&](double height) {
        const KesModelPtr model = kesModel({kesScene("Home", {textIn(height)}, {kBothWidth, kBothHeight})});
        const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
        return std::make_pair(gpuPicture(model->scenes().front(), *context).convertToFormat(QImage::Format_RGB32),
                              layerPicture(model->scenes().front(), *context).convertToFormat(QImage::Format_RGB32));
    };
    const auto [gpuRoomy, layersRoomy] = pictures(kBothHeight - 10);
    // At the two sizes a designer gets by fitting the box to its text: the
    // layout's height and that height rounded up to a whole unit. (A box
    // shorter than its line clips the line, in both renderers alike.)
    for (const double height : {lineHeight, std::ceil(lineHeight)}) {
    SCOPED_TRACE(height);
    const auto [gpuTight, layersTight] = pictures(height);
    ASSERT_FALSE(gpuTight.isNull());
    kesBothSaveCrop(gpuTight, gpuTight.rect(), QStringLiteral("descenders-%1-gpu").arg(height));
    kesBothSaveCrop(layersTight, layersTight.rect(), QStringLiteral("descenders-%1-layers").arg(height));
    // Ink on the rows of the descenders: the lowest quarter of the line.
    const auto inkBelow = [](const QImage &picture, int fromY) {
        int inked = 0;
        for (int y = fromY; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) inked += qGray(picture.pixel(x, y)) < 128;
        return inked;
    };
    const int descenderRows = 8 + int(lineHeight * 0.8);
    EXPECT_GT(inkBelow(gpuRoomy, descenderRows), 10);
    EXPECT_GT(inkBelow(gpuTight, descenderRows), 10) << "the GPU renderer clips the descenders";
    EXPECT_GT(inkBelow(layersTight, descenderRows), 10) << "the layer renderer clips the descenders";
    const KesImageTolerance same{.channelTolerance = 2, .pixelBudget = 0};
    EXPECT_TRUE(kesImagesMatch(gpuTight, gpuRoomy, same)) << "GPU renderer";
    EXPECT_TRUE(kesImagesMatch(layersTight, layersRoomy, same)) << "layer renderer";
    }
}

// The outline of a closed Bezier path whose closing segment is straight
// (the last point and the first without handles) is stroked along that
// segment too, in both renderers: a triangle of three straight sides, open
// inside, its closing side (from the last corner back to the first) as
// dark as the others.
TEST_F(KesBothRenderersTest, AClosedBezierPathIsStrokedAlongItsStraightClosingSegment)
{
    cg::MutablePath triangle;
    triangle.moveTo(cg::Point(0, 40));
    triangle.lineTo(cg::Point(28, 0));
    triangle.lineTo(cg::Point(56, 40));
    triangle.closeSubpath();
    const KesLayerPtr outline = kesBothBox(KesLayerKind_Bezier, "Triangle", 20, 12, 56, 40)
                                    ->changingAttributes(changes({{"path", KesPath::pathFromCGPath(triangle.copy())},
                                                                  {"fill_isVisible", ns::Number::numberWithBool(false)},
                                                                  {"stroke_isVisible", ns::Number::numberWithBool(true)},
                                                                  {"stroke_color", KesColor::blue()},
                                                                  {"stroke_width", KesNumber::numberWithValue(4)},
                                                                  {"stroke_placement", ns::Number::numberWithInteger(0)}}));
    const KesModelPtr model = kesModel({kesScene("Home", {outline}, {kBothWidth, kBothHeight})});
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    const KesScenePtr scene = model->scenes().front();
    const QImage gpu = gpuPicture(scene, *context);
    ASSERT_FALSE(gpu.isNull());
    const QImage layers = layerPicture(scene, *context);
    kesBothSaveCrop(gpu, gpu.rect(), QStringLiteral("closing-segment-gpu"));
    kesBothSaveCrop(layers, layers.rect(), QStringLiteral("closing-segment-layers"));
    const QColor white(Qt::white), blue(Qt::blue);
    // The closing side is the bottom edge at y = 52; the two sides drawn as
    // segments meet at the top corner (48, 12).
    const std::vector<KesBothProbe> probes{{48, 52, blue, 8}, {30, 52, blue, 8}, {66, 52, blue, 8}, {34, 32, blue, 40}, {48, 40, white}, {48, 58, white}};
    EXPECT_TRUE(kesBothShows(gpu, probes)) << "GPU renderer";
    EXPECT_TRUE(kesBothShows(layers, probes)) << "layer renderer";
    EXPECT_TRUE(kesImagesMatch(gpu, layers, *KesBothScene{}.agreement));
}
