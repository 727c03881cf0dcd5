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

#include "platform/layers/CALayerPainting.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesText.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <QtCore/QDir>
#include <optional>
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
};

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
        const KesModelPtr model = kesModel({kesScene("Home", c.layers, {kBothWidth, kBothHeight})});
        const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
        const KesScenePtr scene = model->scenes().front();
        const QImage gpu = gpuPicture(scene, *context);
        ASSERT_FALSE(gpu.isNull());
        const QImage layers = layerPicture(scene, *context);
        const QString stem = QDir::temp().filePath(QStringLiteral("KesBothRenderersTest-%1").arg(QString::fromUtf8(c.name).replace(' ', '-')));
        gpu.save(stem + QStringLiteral("-gpu.png"));
        layers.save(stem + QStringLiteral("-layers.png"));
        EXPECT_TRUE(kesBothShows(gpu, c.probes)) << "GPU renderer";
        EXPECT_TRUE(kesBothShows(layers, c.probes)) << "layer renderer";
        if (c.agreement) {
            EXPECT_TRUE(kesImagesMatch(gpu, layers, *c.agreement));
        }
    }
}
