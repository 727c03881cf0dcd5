/*
 * Draws single layers through a projective transform into a small PDF page and reads the result
 * back with external PDF tools. Each case builds a layer, which perspectivePage places in a model
 * of its own and renders. The page is then rasterised and probed at layer points, which
 * perspectivePoint carries through the same map in plain arithmetic. The content stream and the
 * list of embedded pictures show whether a layer stayed vector or became a bitmap. The map in
 * perspectiveToPage and the formula in perspectivePoint must change together.
 */
#include "export/CoreGraphics/KesSceneVectorRenderer.h"

#include "KesContextTestModels.h"
#include "KesTestMovie.h"
#include "KesTestPDF.h"
#include "KesTestSupport.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFContext.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesText.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"
#include "values/KesPaintFitMode.h"
#include "values/KesString.h"
#include "values/KesStrokeGeometry.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

#include <gtest/gtest.h>

using namespace kes_test_document;

namespace {

// Layer coordinates to the page: moved to (20, 15), then a projective map
// (w = 1 + 0.001 x) that no affine transform equals.
ca::Transform3D perspectiveToPage()
{
    ca::Transform3D projective;
    // With m14 set, w grows with x, so the right side of a layer is drawn smaller than the left.
    projective.m14 = 0.001;
    // The translation applies first, so w is taken from x + 20 and not from the layer's own x.
    // Swapping the two would move each probe.
    return ca::Transform3D::makeTranslation(20, 15, 0).concatenating(projective);
}

KesLayerPtr perspectiveBox(KesLayerKind kind, const char *name, const KesColorPtr &color, KesLayerArray sublayers = {})
{
    // The box starts at the origin, so probe coordinates can be read as distances from its left
    // and top edges: the interior is 0 to 50 by 0 to 30.
    return layer(kind, name, {{"left", 0}, {"top", 0}, {"width", 50}, {"height", 30}}, std::move(sublayers))
        ->changingAttributes(changes({{"fill_color", color}}))
        ->replacingIsClipping(false);
}

KesLayerPtr perspectiveStroked(const KesLayerPtr &layer, std::int64_t placement)
{
    // The width of 8 gives the probes their places around the left edge: a Center stroke covers x
    // from -4 to 4, an Outside one -8 to 0, an Inside one 0 to 8.
    return layer->changingAttributes(changes({{"stroke_isVisible", ns::Number::numberWithBool(true)},
                                              {"stroke_color", KesColor::blue()},
                                              {"stroke_width", KesNumber::numberWithValue(8)},
                                              {"stroke_placement", ns::Number::numberWithInteger(placement)}}));
}

KesFillPtr perspectiveImageFill()
{
    auto picture = cg::Context::createBitmap(4, 4);
    picture->setRGBFillColor(0, 0, 1, 1);
    // The bitmap context counts y upwards, so the rectangle at y = 0 is the lower half of the
    // picture. A renderer that forgot to turn it would swap the two colours.
    picture->fillRect(cg::Rect(0, 0, 4, 2));
    picture->setRGBFillColor(1, 0, 0, 1);
    picture->fillRect(cg::Rect(0, 2, 4, 2));
    return KesFill::fillWithPaint(KesPaintImage::paintImageWithImage(KesImage::imageWithResource(KesImageResource::imageResourceFromCGImage(picture->createImage(), 1)),
                                                                     KesPaintFitMode_Stretch, KesAttributeFillPrefix),
                                  true, KesAttributeFillPrefix);
}

// A video paint over a movie whose first frame is red.
KesFillPtr perspectiveVideoFill()
{
    const QByteArray movie = KesMakeTestMovie({});
    const KesImageResourcePtr resource = KesImageResource::imageResourceWithMovieUTI(QStringLiteral("public.mpeg-4"), movie, 1);
    return KesFill::fillWithPaint(KesPaintVideoManual::paintVideoWithVideo(KesImage::imageWithResource(resource), KesPaintFitMode_Stretch,
                                                                           KesNumber::numberWithValue(0), KesAttributeFillPrefix),
                                  true, KesAttributeFillPrefix);
}

KesFillPtr perspectiveRadialFill()
{
    // The first colour sits at the centre (0.5, 0.5), which is why the probe in the middle of the
    // 50 by 30 box expects red.
    return KesFill::fillWithPaint(KesPaintGradientRadial::paintGradientRadialWithGradient(KesGradient::gradientWithColors({KesColor::red(), KesColor::blue()}),
                                                                                          KesNumber::numberWithValue(0.5), KesNumber::numberWithValue(0.5),
                                                                                          KesNumber::numberWithValue(0.5), KesAttributeFillPrefix),
                                  true, KesAttributeFillPrefix);
}

// The layer (placed in a scene of a model of its own) drawn under the
// perspective into a 100 × 60 page with the scene's downward y.
QByteArray perspectivePage(const KesLayerPtr &layer, const KesSceneArray &others = {})
{
    // Home has to come first, because the layer to draw is fetched from the front scene. The other
    // scenes are there for symbols to find by name.
    KesSceneArray scenes{kesScene("Home", {layer}, {100, 60})};
    scenes.insert(scenes.end(), others.begin(), others.end());
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(kesModel(scenes));
    const KesLayerPtr placed = context->model()->scenes().front()->rootLayer()->sublayers().front();
    auto pdf = cg::PDFContext::create(cg::Rect(0, 0, 100, 60));
    pdf->beginPage();
    // The page's own y runs upwards. After both calls a scene y lands at 60 - y, so 0 is the top
    // edge and 60 the bottom one. The translation acts in the already flipped space, hence the
    // minus sign.
    pdf->scaleCTM(1, -1);
    pdf->translateCTM(0, -60);
    KesSceneVectorRenderer renderer;
    renderer.render3DLayer(*placed, true, perspectiveToPage(), 1, true, *pdf, *context);
    pdf->endPage();
    return pdf->close();
}

// A layer point on the page.
QPointF perspectivePoint(double x, double y)
{
    // For example (25, 15) gives w = 1.045 and the page point (43.06, 28.71). An affine map would
    // have left it at (45, 30).
    const double w = 1 + 0.001 * (x + 20);
    return QPointF((x + 20) / w, (y + 15) / w);
}

struct PerspectiveProbe {
    double x, y; // layer coordinates
    QColor color;
};

} // namespace

// What a layer under perspective becomes on the page.
TEST(SceneVectorRendererPerspective, LayersAreMappedPointByPoint)
{
    if (!kesTestPDFToolsAvailable()) GTEST_SKIP() << "poppler-utils and qpdf are not installed";
    const QColor red(255, 0, 0), blue(0, 0, 255), white(255, 255, 255);
    // The picture count is compared in each case, while the operator count can be switched off
    // where the number of fills is not the point.
    struct Case {
        const char *name;
        KesLayerPtr layer;
        std::vector<PerspectiveProbe> probes;
        int fills;  // fill operators ("f" ending a line of a content stream); -1 not counted
        int images; // pictures drawn
        KesSceneArray others = {};
    };
    // The stroke cases probe both sides of the left edge, since that is where the placements
    // differ. The two fills of the first case are the interior and the stroke's outline, which is
    // itself filled as a path.
    const std::vector<Case> cases = {
        {"colour fill and Center stroke: two vector fills",
         perspectiveStroked(perspectiveBox(KesLayerKind_Rectangle, "Box", KesColor::red()), KesStrokePlacement_Center),
         {{10, 15, red}, {1, 15, blue}, {-3, 15, blue}, {-6, 15, white}},
         2,
         0},
        {"Outside stroke keeps off the interior",
         perspectiveStroked(perspectiveBox(KesLayerKind_Rectangle, "Box", KesColor::red()), KesStrokePlacement_Outside),
         {{2, 15, red}, {-3, 15, blue}, {25, 15, red}},
         -1,
         0},
        {"Inside stroke keeps off the exterior",
         perspectiveStroked(perspectiveBox(KesLayerKind_Rectangle, "Box", KesColor::red()), KesStrokePlacement_Inside),
         {{2, 15, blue}, {-2, 15, white}, {25, 15, red}},
         -1,
         0},
        {"a gradient lands as a warped picture", perspectiveBox(KesLayerKind_Rectangle, "Box", KesColor::red())->replacingFill(perspectiveRadialFill()),
         {{25, 15, red}, {-3, 15, white}}, -1, 1},
        // Red on the picture's top half, blue on its bottom half, upright.
        {"an image lands as a warped picture, upright", perspectiveBox(KesLayerKind_Rectangle, "Box", KesColor::red())->replacingFill(perspectiveImageFill()),
         {{25, 5, red}, {25, 25, blue}}, -1, 1},
        {"a video leaves the shape unpainted", perspectiveBox(KesLayerKind_Rectangle, "Box", KesColor::red())->replacingFill(perspectiveVideoFill()),
         {{25, 15, white}}, 0, 0},
        {"an outer shadow is one picture under the layer",
         perspectiveBox(KesLayerKind_Rectangle, "Box", KesColor::red())->changingAttributes(changes({{"outerShadow_isVisible", ns::Number::numberWithBool(true)}})),
         {{25, 15, red}},
         -1,
         1},
        {"an emoji is drawn from its bitmap",
         layer(KesLayerKind_Text, "Smile", {{"left", 0}, {"top", 0}, {"width", 50}, {"height", 30}})
             ->replacingText(KesText::textWithString({.string = KesString::stringWithValue(QStringLiteral("\U0001F600")),
                                                      .fontName = KesString::stringWithValue(QStringLiteral("Inter-Regular")),
                                                      .fontSize = KesNumber::numberWithValue(20),
                                                      .characterSpacing = KesNumber::numberWithValue(0),
                                                      .lineSpacing = KesNumber::numberWithValue(0)}))
             ->changingAttributes(changes({{"fill_color", KesColor::black()}})),
         {{2, 2, white}},
         0,
         1},
        {"a symbol draws its sublayers first, its contents over them",
         layer(KesLayerKind_Symbol, "Badge", {{"left", 0}, {"top", 0}, {"width", 50}, {"height", 30}},
               {layer(KesLayerKind_Rectangle, "Under", {{"left", 0}, {"top", 0}, {"width", 50}, {"height", 30}})
                    ->changingAttributes(changes({{"fill_color", KesColor::blue()}}))})
             ->replacingSymbol(kesSymbolLayer("Badge", "Card", KesSymbolContentMode_Resize)->symbol())
             ->changingAttributes(changes({{"fill_isVisible", ns::Number::numberWithBool(false)}})),
         {{25, 15, red}},
         -1,
         0,
         {kesScene("Card", {layer(KesLayerKind_Rectangle, "Ground", {{"left", 0}, {"top", 0}, {"width", 50}, {"height", 30}})
                                ->changingAttributes(changes({{"fill_color", KesColor::red()}}))},
                   {50, 30})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray pdf = perspectivePage(c.layer, c.others);
        // An ASSERT leaves the whole test, so the cases after a failed one are not run. The EXPECT
        // checks below let the loop go on.
        ASSERT_FALSE(pdf.isEmpty());
        // At 144 dpi a point is two pixels, so the 100 by 60 page becomes 200 by 120. The factor 2
        // applied to the probes depends on this.
        const QImage page = kesTestPDFRender(pdf, 144);
        ASSERT_FALSE(page.isNull());
        QString file = QString::fromUtf8(c.name).left(40);
        // Runs of other characters collapse into one hyphen to give a plain file name. Names that
        // agree in their first 40 characters would write the same file.
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        const QDir dir(QDir::temp().filePath(QStringLiteral("tirra-export-pictures")));
        dir.mkpath(QStringLiteral("."));
        // The result of saving is not checked: the pictures are for looking at and do not decide
        // the test.
        page.save(dir.filePath(QStringLiteral("perspective-%1.png").arg(file)));
        for (const PerspectiveProbe &probe : c.probes) {
            // The layer point (25, 15) becomes (86.1, 57.4) after doubling and is rounded to pixel
            // (86, 57).
            const QPointF p = perspectivePoint(probe.x, probe.y) * 2;
            const QColor got = page.pixelColor(p.toPoint());
            const int d = std::max({std::abs(got.red() - probe.color.red()), std::abs(got.green() - probe.color.green()), std::abs(got.blue() - probe.color.blue())});
            EXPECT_LE(d, 40) << "layer point (" << probe.x << ", " << probe.y << ") is " << got.red() << " " << got.green() << " " << got.blue();
        }
        const QString content = kesTestPDFContent(pdf);
        if (c.fills >= 0) {
            // The operator must end its line and must not follow a slash, a dot or a word
            // character, so resource names and longer operators are left out. An even-odd fill,
            // "f*", is not counted either.
            EXPECT_EQ(content.count(QRegularExpression(QStringLiteral("(?<![/\\w.])f(?=\\r?\\n)"))), c.fills);
            // A stroke under perspective has to arrive as a filled outline: a stroke operator
            // would use one line width along the whole path, while the projection changes the
            // width with x.
            EXPECT_FALSE(content.contains(QRegularExpression(QStringLiteral("(?<![/\\w.])S(?=\\r?\\n)"))));
        }
        EXPECT_EQ(kesTestPDFImages(pdf).size(), qsizetype(c.images));
    }
}
