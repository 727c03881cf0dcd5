// The benchmarks' card scene (bench/support/KesBenchCardScene.h) through
// both renderers, and its SVG twin through rsvg-convert, the benchmarks'
// peer: all three draw the same cards, so that the peer's figure is of the
// same picture. The pictures of the first row of cards are kept in the
// temporary folder to be looked at.
#include "Orvo/Device/OrvoRasterizer.h"
#include "rendering/KesCALayerComposer.h"

#include "KesBenchCardScene.h"
#include "KesBenchCardSceneSVG.h"

#include "KesTestGPU.h"
#include "KesTestImageComparison.h"
#include "KesTestSupport.h"

#include "editor/KesContext.h"
#include "platform/layers/CALayerPainting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace {

// Ten cards: the first row's left third, where every part of a card shows.
constexpr int kTwinLayers = 60;
const QRect kTwinArea(0, 0, 660, 80);

QImage kesTwinOnWhite(const QImage &image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

QImage kesTwinGPU(const KesModelPtr &model)
{
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    const std::shared_ptr<OrvoRasterizer> rasterizer = OrvoRasterizer::rasterizerForSceneSize(KesSize2D{1920, 1080}, 1);
    if (!rasterizer) return QImage();
    const cg::ImagePtr picture = rasterizer->imageOfScene(model->scenes().front(), *context);
    return picture ? kesTwinOnWhite(picture->qImage()).copy(kTwinArea) : QImage();
}

QImage kesTwinLayers(const KesModelPtr &model)
{
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    KesCALayerComposer composer;
    const ca::LayerRef root = composer.CALayerForScene(*model->scenes().front(), *context);
    QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (root) ca::LayerRenderInPainter(*root, painter);
    painter.end();
    return kesTwinOnWhite(picture).copy(kTwinArea);
}

// rsvg-convert's picture of the twin, or a null image when the program is missing.
QImage kesTwinSVG(QString *error)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (program.isEmpty()) {
        *error = QStringLiteral("rsvg-convert is not installed (librsvg2-bin)");
        return QImage();
    }
    const QString input = QDir::temp().filePath(QStringLiteral("KesCardSceneTwinTest.svg"));
    const QString output = QDir::temp().filePath(QStringLiteral("KesCardSceneTwinTest-rsvg.png"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(kesBenchCardSceneSVG(kTwinLayers).toUtf8()) < 0) {
        *error = QStringLiteral("cannot write the SVG");
        return QImage();
    }
    file.close();
    QProcess rsvg;
    rsvg.start(program, {QStringLiteral("-w"), QStringLiteral("1920"), QStringLiteral("-h"), QStringLiteral("1080"), QStringLiteral("-o"), output, input});
    if (!rsvg.waitForFinished(60000) || rsvg.exitCode() != 0) {
        *error = QStringLiteral("rsvg-convert failed: ") + QString::fromUtf8(rsvg.readAllStandardError());
        return QImage();
    }
    return kesTwinOnWhite(QImage(output)).copy(kTwinArea);
}

// Every pixel of the picture within the tolerance of one of the other's
// within a pixel of it: text and curved edges are rasterised by three
// different programs, so an edge may fall half a pixel apart.
::testing::AssertionResult kesTwinAlikeWithinAPixel(const QImage &a, const QImage &b, int tolerance, qsizetype budget)
{
    qsizetype off = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= b.width() || ny >= b.height()) continue;
                    const QRgb q = b.pixel(nx, ny);
                    found = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) <= tolerance;
                }
            if (found) continue;
            if (off++ == 0) firstX = x, firstY = y;
        }
    if (off <= budget) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << off << " pixels have no like within a pixel (budget " << budget << "), the first at (" << firstX << ", "
                                         << firstY << ")";
}

// The darkest shade along a column from y0 to y1: a shadow's trace below a card.
int kesTwinDarkest(const QImage &picture, int x, int y0, int y1)
{
    int darkest = 255;
    for (int y = y0; y <= y1; ++y) darkest = std::min(darkest, qGray(picture.pixel(x, y)));
    return darkest;
}

class KesCardSceneTwinTest : public KesGPUTest {};

} // namespace

TEST_F(KesCardSceneTwinTest, TheRenderersAndTheSVGTwinDrawTheSameCards)
{
    const KesModelPtr model = kesBenchModelOfLayers(kTwinLayers);
    QString error;
    const QImage svg = kesTwinSVG(&error);
    if (svg.isNull()) GTEST_SKIP() << error.toStdString();
    const QImage gpu = kesTwinGPU(model);
    ASSERT_FALSE(gpu.isNull());
    const QImage layers = kesTwinLayers(model);
    const QDir folder(QDir::temp());
    gpu.save(folder.filePath(QStringLiteral("KesCardSceneTwinTest-gpu.png")));
    layers.save(folder.filePath(QStringLiteral("KesCardSceneTwinTest-layers.png")));
    svg.save(folder.filePath(QStringLiteral("KesCardSceneTwinTest-svg.png")));

    // Each card casts its shadow below it in all three: the rows under the
    // first card's bottom edge (y 58 and its stroke's outer half) darken.
    const int bottom = int(kesBenchCardY(0) + kKesBenchCardHeight - 4 + kKesBenchCardStrokeWidth / 2);
    for (const auto &[name, picture] : {std::pair{"GPU", &gpu}, std::pair{"layer renderer", &layers}, std::pair{"rsvg-convert", &svg}}) {
        SCOPED_TRACE(name);
        EXPECT_LT(kesTwinDarkest(*picture, 30, bottom, bottom + 3), 235) << "no shadow below the card";
        EXPECT_GT(kesTwinDarkest(*picture, 30, bottom + 8, bottom + 8), 250) << "the shadow reaches too far";
        // The card's face keeps its grey, the oval its red.
        EXPECT_EQ(picture->pixel(30, 30), qRgb(0xd8, 0xd8, 0xd8));
        EXPECT_EQ(picture->pixel(int(kesBenchCardX(0) + 13), int(kesBenchCardY(0) + 13)), qRgb(255, 0, 0));
    }

    // The GPU renderer's picture, which the benchmarks time against the
    // peer's, agrees with it pixel for pixel but for edges, text and the
    // GPU's eased gradient ramp (up to 25 levels a quarter of the way along).
    // (The layer renderer keeps its known differences, src/rendering/README.md.)
    EXPECT_TRUE(kesTwinAlikeWithinAPixel(gpu, svg, 28, kTwinArea.width() * kTwinArea.height() / 200));
    EXPECT_TRUE(kesTwinAlikeWithinAPixel(svg, gpu, 28, kTwinArea.width() * kTwinArea.height() / 200));
}
