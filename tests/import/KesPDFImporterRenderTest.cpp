// A four-page PDF drawn with the PDF drawing context, each page scanned,
// optimised and converted, the model layers rendered on the GPU and compared
// with poppler's picture of the same page: shapes (rounded and turned ones
// among them), two lines of text, gradients, a PNG and a JPEG picture, a
// half-transparent group and a clipped group, and a page whose crop box
// starts at (36, 36). Every rectangle, circle, polygon and star of the page
// must come back as a native layer of its kind, not as a bezier. A
// designer's three-page flyer goes the whole way, through the import
// controller into scenes, each scene rendered against its page.

#include "KesImportFixture.h"
#include "KesPDFImportFixture.h"

#include "KesContextTestModels.h"
#include "KesTestGPU.h"
#include "KesTestImageComparison.h"
#include "KesTestPDF.h"
#include "KesTestPDFWriter.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "PDF/Content/VVPDFContent.h"
#include "PDF/VVPDFDocument.h"
#include "PDF/VVPDFPage.h"
#include "editor/KesContext.h"
#include "editor/KesImportError.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "model/KesSceneRasterizer.h"
#include "platform/graphics/CGPDFContext.h"
#include "platform/imageio/CGImage.h"
#include "platform/text/CTAttributedString.h"
#include "platform/text/CTFont.h"
#include "platform/text/CTFontCatalog.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <numbers>

using namespace kes_test;
using namespace kes_test_document;

namespace {

using std::numbers::pi;

// Fills one path in an opaque colour. beginPath drops any path left over from before, so a fill
// covers this shape alone; the colour stays set in the context until it is changed or the state is
// restored.
void fillPath(cg::Context &context, const ns::BezierPathPtr &path, double r, double g, double b)
{
    context.setRGBFillColor(r, g, b, 1);
    context.beginPath();
    context.addPath(*path->toPath());
    context.fillPath();
}

// One line of text with its baseline starting at the point, shown as text (a glyph run) in the embedded face.
void showText(cg::Context &context, const QString &text, const ct::FontRef &font, cg::RGBA color, cg::Point baseline)
{
    // An infinite width keeps the layout from wrapping, so the string stays on one line unless it
    // contains a line break.
    const ct::AttributedString string(text, font);
    context.setRGBFillColor(color.r, color.g, color.b, color.a);
    for (const ct::AttributedLine &line : ct::AttributedStringLayout(string, INFINITY)) {
        for (const ct::AttributedGlyphRun &run : line.runs) {
            cg::Context::GlyphRun glyphs;
            // File, face index and size are taken from the run, not from the font asked for, so
            // the glyph ids are stored with the face they belong to.
            glyphs.fontFile = run.font->member().file;
            glyphs.faceIndex = run.font->member().faceIndex;
            glyphs.fontSize = run.font->size();
            glyphs.text = text;
            cg::MutablePath outlines;
            for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                // The baseline argument alone sets the line's height: the line's own x origin is
                // added, its y origin is not, and each glyph adds its offset within the run.
                const cg::Point p(baseline.x + line.origin.x + run.positions[i].x, baseline.y + run.positions[i].y);
                glyphs.glyphs.push_back(run.glyphs[i]);
                glyphs.positions.push_back(p);
                const cg::AffineTransform place = cg::AffineTransform::makeTranslation(p.x, p.y);
                // A glyph without an outline, such as a space, may have no path. Its id and
                // position are already stored, so it remains in the run while nothing is added to
                // the outlines.
                if (const cg::PathRef glyph = run.font->createPathForGlyph(run.glyphs[i], &place)) outlines.addPath(*glyph);
            }
            glyphs.outlines = outlines.copy();
            context.fillGlyphs(glyphs);
        }
        // Just the first line is drawn; the loop ends here whatever the layout holds.
        break;
    }
}

// A ramp of two colours drawn axially across the middle of the first box and
// radially from the centre of the second out to half its width.
void drawGradients(cg::Context &c, cg::RGBA from, cg::RGBA to, const cg::Rect &axialBox, const cg::Rect &radialBox)
{
    const cg::DrawingGradientRef ramp = cg::DrawingGradient::create({from, to});
    // Halfway up the box, so both ends of the axis lie on the left and right edges at one height
    // and the colour changes along x alone.
    const double axialY = axialBox.origin.y + axialBox.size.height / 2;
    // Each gradient has its own save and restore, because a clip can only be narrowed: without the
    // restore the second box would be intersected with the first and nothing of it would be
    // painted.
    c.saveGState();
    c.clipToRect(axialBox);
    c.drawLinearGradient(*ramp, cg::Point(axialBox.origin.x, axialY), cg::Point(axialBox.origin.x + axialBox.size.width, axialY), 0);
    c.restoreGState();
    const cg::Point centre(radialBox.origin.x + radialBox.size.width / 2, radialBox.origin.y + radialBox.size.height / 2);
    c.saveGState();
    c.clipToRect(radialBox);
    // Both circles share a centre and the first has no radius, so the ramp starts at a point. The
    // boxes passed in are square, so a width of 200 gives a last circle of radius 100 that touches
    // all four edges.
    c.drawRadialGradient(*ramp, centre, 0, centre, radialBox.size.width / 2, 0);
    c.restoreGState();
}

// A picture of four coloured quadrants, width × height pixels.
QImage quadrants(int width, int height)
{
    // A new QImage has undefined pixels, so the four rectangles must cover it completely. The
    // right and lower ones take the remainder of the division: a height of 75 is split into 37 and
    // 38 rows.
    QImage picture(width, height, QImage::Format_RGBA8888);
    QPainter painter(&picture);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(230, 40, 40));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(40, 160, 60));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(40, 80, 220));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(240, 200, 40));
    return picture;
}

cg::ImagePtr pictureOf(const QImage &image)
{
    // Four bytes a pixel keep QImage's rows free of padding, so the whole buffer can be copied as
    // width × height × 4 bytes. The byte array makes a copy and doesn't depend on the image
    // afterwards.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray bytes(reinterpret_cast<const char *>(rgba.constBits()), rgba.sizeInBytes());
    return cg::ImageCreateWithRGBAData(bytes, cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB), cg::ImageAlphaInfo::Last, std::size_t(rgba.width()),
                                       std::size_t(rgba.height()));
}

// The size is used three times: for the picture drawn on page 3, for the JPEG made from the same
// quadrants, and for the call that puts the JPEG into the finished file. It must differ from the
// other picture's 100 × 75.
constexpr int kJPEGWidth = 64, kJPEGHeight = 48;

QByteArray jpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so the picture is first converted to a format without one. The
    // high quality keeps the flat colours close to those drawn.
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 95);
    return bytes;
}

// The four pages, 612 × 792; the fourth gets its crop box afterwards.
QByteArray drawnDocument()
{
    std::unique_ptr<cg::PDFContext> pdf = cg::PDFContext::create(cg::Rect(0, 0, 612, 792));
    // A failed context gives an empty array, which the tests assert against before they parse
    // anything.
    if (!pdf) return QByteArray();
    cg::Context &c = *pdf;

    // Page 1: shapes.
    pdf->beginPage();
    // The counts expected later come from this page: three shapes of kind Rectangle (plain,
    // rounded and turned by 20 degrees), one circle, one oval turned by 30 degrees, one star and
    // one hexagon. Adding a shape here means changing those counts.
    fillPath(c, polygonPath(rectangleCorners({160, 640}, 140, 90)), 0.85, 0.2, 0.2);
    fillPath(c, roundedRectanglePath({420, 640}, 160, 100, 24), 0.2, 0.65, 0.3);
    fillPath(c, ellipsePath({160, 420}, 70, 70), 0.2, 0.35, 0.85);
    fillPath(c, ellipsePath({430, 420}, 100, 55, 4, pi / 6), 0.95, 0.55, 0.1);
    fillPath(c, polygonPath(starPoints({160, 180}, 80, 32, 5)), 0.55, 0.25, 0.7);
    fillPath(c, polygonPath(regularPolygonPoints({430, 180}, 80, 6)), 0.1, 0.6, 0.6);
    fillPath(c, polygonPath(rectangleCorners({300, 300}, 90, 60, pi / 9)), 0.4, 0.4, 0.4);
    {
        // The page's one stroked path and the one layer expected to come back as a bezier. Its
        // corners make a long, uneven triangle that fits none of the native shapes.
        ns::BezierPathPtr line = polygonPath({{60, 60}, {560, 90}, {300, 40}});
        c.setRGBStrokeColor(0, 0, 0, 1);
        c.setLineWidth(4);
        c.setLineJoin(cg::LineJoin::Round);
        c.beginPath();
        c.addPath(*line->toPath());
        c.strokePath();
    }
    pdf->endPage();

    // Page 2: two lines of text in Inter.
    pdf->beginPage();
    {
        // Two calls draw two separate lines, and the test expects two text layers. Both colours
        // have a green part below one half, which the search for the first dark row depends on.
        const ct::FontRef font = ct::Font::create(QStringLiteral("Inter-Regular"), 32);
        showText(c, QStringLiteral("Shapes, layers and text"), font, cg::RGBA{0.1, 0.1, 0.1, 1}, cg::Point(72, 620));
        showText(c, QStringLiteral("come back from the page"), font, cg::RGBA{0.8, 0.2, 0.2, 1}, cg::Point(72, 560));
    }
    pdf->endPage();

    // Page 3: an axial and a radial gradient, a PNG and a JPEG picture.
    pdf->beginPage();
    {
        drawGradients(c, {0.9, 0.1, 0.1, 1}, {0.1, 0.2, 0.9, 1}, cg::Rect(72, 520, 220, 140), cg::Rect(330, 490, 200, 200));
        // Each picture is enlarged evenly, 100 × 75 pixels to 200 × 150 points and 64 × 48 to 192
        // × 144, so the quadrants keep their proportions.
        c.drawImage(cg::Rect(72, 200, 200, 150), pictureOf(quadrants(100, 75)));
        c.drawImage(cg::Rect(330, 200, 192, 144), pictureOf(quadrants(kJPEGWidth, kJPEGHeight)));
    }
    pdf->endPage();

    // Page 4: a group at half opacity, a clipped group, content near the crop box's corner.
    pdf->beginPage();
    {
        c.saveGState();
        // The opacity is set before the layer begins, so it applies to the finished group. The
        // rectangles overlap from (180, 550) to (280, 610): there the blue must hide the red
        // completely, whereas half opacity on each shape would let the red show through.
        c.setAlpha(0.5);
        c.beginTransparencyLayer();
        fillPath(c, polygonPath(rectangleCorners({200, 600}, 160, 100)), 0.9, 0.1, 0.1);
        fillPath(c, polygonPath(rectangleCorners({260, 560}, 160, 100)), 0.1, 0.2, 0.9);
        c.endTransparencyLayer();
        c.restoreGState();
        c.saveGState();
        c.beginPath();
        c.addPath(*ellipsePath({400, 300}, 90, 90)->toPath());
        // The circle spans 310 to 490 across and 210 to 390 up, and both rectangles reach beyond
        // it, so losing the clip would show at once. The restore below ends the clip before the
        // last square is drawn.
        c.clip();
        fillPath(c, polygonPath(rectangleCorners({360, 300}, 200, 260)), 0.2, 0.7, 0.3);
        fillPath(c, polygonPath(rectangleCorners({460, 300}, 100, 300)), 0.95, 0.8, 0.1);
        c.restoreGState();
        // The square starts at (56, 56), which is (20, 20) from the corner of the crop box. If the
        // crop origin were ignored, it would appear 36 points too far along both axes.
        fillPath(c, polygonPath(rectangleCorners({96, 96}, 80, 80)), 0.5, 0.2, 0.6);
    }
    pdf->endPage();

    // The file is complete only after close, so the JPEG and the crop box are put into the
    // finished bytes, not into the drawing context.
    QByteArray bytes = pdf->close();
    bytes = kesTestPDFWithJPEGImage(bytes, kJPEGWidth, kJPEGHeight, jpegOf(quadrants(kJPEGWidth, kJPEGHeight)));
    // Pages count from 0 here, so 3 is the fourth page. The box runs from 36 to 576 across and
    // from 36 to 756 up.
    return kesTestPDFWithCropBox(bytes, 3, QRectF(36, 36, 540, 720));
}

// A designer's flyer, three pages of 612 × 792: shapes (rounded and turned
// rectangles, a circle, a star), two lines of text in Inter, and an axial and
// a radial gradient beside a PNG.
QByteArray flyerDocument()
{
    std::unique_ptr<cg::PDFContext> pdf = cg::PDFContext::create(cg::Rect(0, 0, 612, 792));
    if (!pdf) return QByteArray();
    cg::Context &c = *pdf;

    pdf->beginPage();
    // Four shapes that must each come back native: two of kind Rectangle, one circle and one star.
    // Nothing is stroked, so the test can ask for no bezier at all on this page.
    fillPath(c, roundedRectanglePath({180, 620}, 200, 120, 30), 0.2, 0.65, 0.3);
    fillPath(c, polygonPath(rectangleCorners({430, 620}, 140, 80, pi / 7)), 0.85, 0.2, 0.2);
    fillPath(c, ellipsePath({180, 330}, 90, 90), 0.2, 0.35, 0.85);
    fillPath(c, polygonPath(starPoints({430, 330}, 100, 40, 5)), 0.95, 0.6, 0.1);
    pdf->endPage();

    pdf->beginPage();
    {
        const ct::FontRef font = ct::Font::create(QStringLiteral("Inter-Regular"), 36);
        showText(c, QStringLiteral("Summer sale this weekend"), font, cg::RGBA{0.1, 0.1, 0.1, 1}, cg::Point(60, 600));
        showText(c, QStringLiteral("Everything half price"), font, cg::RGBA{0.2, 0.3, 0.8, 1}, cg::Point(60, 530));
    }
    pdf->endPage();

    pdf->beginPage();
    {
        drawGradients(c, {0.95, 0.75, 0.1, 1}, {0.6, 0.1, 0.5, 1}, cg::Rect(60, 480, 240, 200), cg::Rect(330, 480, 220, 220));
        // 120 × 90 pixels drawn at 300 × 225 points, an even enlargement of 2.5. No JPEG is put
        // into this document, so the one picture is expected back as PNG.
        c.drawImage(cg::Rect(156, 120, 300, 225), pictureOf(quadrants(120, 90)));
    }
    pdf->endPage();
    return pdf->close();
}

// The first row, from the top, with a pixel whose green channel is below half: the top of dark text.
int firstDarkRow(const QImage &image)
{
    // Rows are scanned from the top and the first hit ends the search. Green serves for both text
    // colours: 0.1 is about 26 and 0.2 is 51, both under 128, while the white page is 255. An
    // image without dark pixels gives -1.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGreen(image.pixel(x, y)) < 128) return y;
    return -1;
}

// Every layer of the tree, depth first.
void collect(const KesLayerPtr &layer, KesLayerArray &all)
{
    // A parent goes in before its sublayers. The array is added to and not cleared, so callers
    // start with an empty one.
    all.push_back(layer);
    for (const KesLayerPtr &sublayer : layer->sublayers()) collect(sublayer, all);
}

class KesPDFImporterRenderTest : public KesGPUTest {
protected:
    void SetUp() override
    {
        // The base class goes first. The factory has to be in place before a test asks
        // KesSceneRasterizer for a rasterizer.
        KesGPUTest::SetUp();
        OrvoInstallSceneRasterizerFactory();
    }

    // The page scanned, optimised and converted.
    KesLayerPtr convertedPage(const VVPDFPagePtr &page)
    {
        const VVPDFContentPtr content = VVPDFContent::contentWithPage(page);
        // The order matters: the scan fills the content, then the root group is taken from it,
        // optimised in place and converted last.
        content->scan();
        const VVPDFGroupLayerPtr root = content->rootGroupLayer();
        root->optimizeForDocumentSize(page->frame().size);
        // Setting SHAPES_DEBUG in the environment prints the optimised PDF tree, which helps to
        // tell a scanning problem from a conversion problem.
        if (qEnvironmentVariableIsSet("SHAPES_DEBUG")) qInfo().noquote() << root->description();
        // The origin of the crop box is passed beside the bounds so that page coordinates can be
        // moved to it. It is (36, 36) for the fourth page.
        return KesPDFImporter::buildKesLayerFromPDFLayer(root, page->bounds(), {}, page->rectForBox(cg::PDFBox::CropBox).origin);
    }

    // Puts the layer alone into a scene of the page's size and renders it at scale 2, so 612 × 792
    // points become 1224 × 1584 pixels. A missing rasterizer or image gives a null QImage, which
    // the caller asserts against.
    QImage rendered(const KesLayerPtr &layer, cg::Size size)
    {
        contexts.push_back(KesContext::emptyContext()->replacingModel(kesModel({kesScene("Page", {layer}, size)})));
        const KesScenePtr scene = contexts.back()->model()->scenes().front();
        const auto rasterizer = KesSceneRasterizer::rasterizerForSceneSize(size.width, size.height, 2);
        if (!rasterizer) return QImage();
        const cg::ImagePtr image = rasterizer->imageOfScene(scene, *contexts.back());
        return image ? image->qImage().convertToFormat(QImage::Format_ARGB32) : QImage();
    }

    // Holds the context of every rendering until the test ends, so models and scenes outlive the
    // calls that drew them.
    std::vector<KesContextPtr> contexts;
};

TEST_F(KesPDFImporterRenderTest, PagesComeBackAsTheyWereDrawn)
{
    // Without a GPU device the test returns before checking anything; without poppler's tools it
    // is reported as skipped, as there is no picture to compare with.
    if (!device) return;
    if (!kesTestPDFToolsAvailable()) GTEST_SKIP() << "poppler's tools are missing";
    const QByteArray pdf = drawnDocument();
    ASSERT_FALSE(pdf.isEmpty());
    const VVPDFDocumentPtr document = VVPDFDocument::documentWithData(pdf);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->pages().size(), 4u);
    // A fixed folder under the system's temporary directory: each run overwrites the images of the
    // last one.
    const QString folder = QDir::temp().filePath(QStringLiteral("shapes-import-render"));
    QDir().mkpath(folder);

    const struct {
        const char *name;
        KesImageTolerance tolerance; // the budget as a share of the page's pixels, in per mille
        int perMille;
    } pages[] = {
        {"shapes", {.channelTolerance = 24}, 30},
        {"text", {.channelTolerance = 48}, 60},
        {"gradients and pictures", {.channelTolerance = 24}, 30},
        {"groups and crop box", {.channelTolerance = 24}, 30},
    };
    // Kept for the checks after the loop, which look at layer kinds and names page by page and
    // need the index to match the page.
    std::vector<KesLayerArray> layersOfPages;
    for (std::size_t index = 0; index < 4; ++index) {
        SCOPED_TRACE(pages[index].name);
        const VVPDFPagePtr &page = document->pages()[index];
        const KesLayerPtr converted = convertedPage(page);
        ASSERT_NE(converted, nullptr);
        const QImage drawn = rendered(converted, page->bounds().size);
        // The tool counts pages from 1. At 144 dots per inch, twice the 72 points of an inch, its
        // picture has the same size as the model's rendering at scale 2.
        const QImage expected = kesTestPDFRenderPage(pdf, int(index) + 1, 144).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(drawn.isNull());
        ASSERT_FALSE(expected.isNull());
        // Both pictures are written before the comparison, so they can be looked at when it fails.
        drawn.save(QDir(folder).filePath(QStringLiteral("page%1-model.png").arg(index + 1)));
        expected.save(QDir(folder).filePath(QStringLiteral("page%1-pdf.png").arg(index + 1)));
        KesImageTolerance tolerance = pages[index].tolerance;
        // Multiplied first and divided last, since 30 / 1000 would be 0 in whole numbers. A page
        // of 1224 × 1584 has 1938816 pixels, so 30 per mille allows 58164 of them to differ.
        tolerance.pixelBudget = qsizetype(expected.width()) * expected.height() * pages[index].perMille / 1000;
        EXPECT_TRUE(kesImagesMatch(drawn, expected, tolerance));
        // Text sits on the page's baseline, not a descent below it.
        if (index == 1) {
            // Two rows at scale 2 are one point. The pixel budget alone could accept text that is
            // shifted a little, as glyphs cover a small part of the page.
            EXPECT_NEAR(firstDarkRow(drawn), firstDarkRow(expected), 2);
        }
        KesLayerArray all;
        collect(converted, all);
        layersOfPages.push_back(all);
    }

    // Turns layers into entries such as Circle:1, the name and the numeric kind. A layer is left
    // out when it has the rectangle kind and also a name starting with Group; otherwise groups
    // would be counted among the rectangles.
    const auto kindsAndNames = [](const KesLayerArray &layers) {
        QStringList names;
        for (const KesLayerPtr &layer : layers)
            if (layer->kind() != KesLayerKind_Rectangle || !layer->name().startsWith(QLatin1String("Group")))
                names << QStringLiteral("%1:%2").arg(layer->name()).arg(long(layer->kind()));
        return names;
    };
    // The shapes page: every shape native, the stroked line a bezier.
    const QStringList shapes = kindsAndNames(layersOfPages[0]);
    // contains compares whole entries, so each of these names must occur without a suffix, whereas
    // filter below matches part of an entry and counts every layer of a kind.
    for (const char *expected : {"Rectangle:0", "Circle:1", "Oval:1", "Star:2", "Hexagon:3", "Bezier:4"})
        EXPECT_TRUE(shapes.contains(QString::fromUtf8(expected))) << expected << " in " << shapes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(shapes.filter(QStringLiteral(":0")).size(), 3) << shapes.join(QLatin1Char(' ')).toStdString(); // two rectangles and the rounded one
    EXPECT_EQ(shapes.filter(QStringLiteral(":4")).size(), 1) << shapes.join(QLatin1Char(' ')).toStdString();

    const QStringList text = kindsAndNames(layersOfPages[1]);
    // One text layer for each line drawn: a line split into several layers, or two lines joined
    // into one, changes the count.
    EXPECT_EQ(text.filter(QStringLiteral(":5")).size(), 2) << text.join(QLatin1Char(' ')).toStdString();

    // The JPEG keeps its bytes; the other picture is PNG.
    QStringList types;
    // Layers without a fill, with another paint or with an image that has no resources drop out
    // through the null casts, so the gradients add nothing. The type comes from the first resource
    // of each image.
    for (const KesLayerPtr &layer : layersOfPages[2])
        if (const auto paint = std::dynamic_pointer_cast<const KesPaintImage>(layer->fill() ? layer->fill()->paint() : nullptr))
            if (const auto image = std::dynamic_pointer_cast<const KesImage>(paint->image()); image && !image->resources().empty())
                types << image->resources().front()->UTI();
    // Sorted because the order of the layers on the page is not what is being checked.
    types.sort();
    EXPECT_EQ(types, (QStringList{"public.jpeg", "public.png"}));
}

TEST_F(KesPDFImporterRenderTest, ADesignersFlyerImportsAsScenesThatLookLikeItsPages)
{
    if (!device) return;
    if (!kesTestPDFToolsAvailable()) GTEST_SKIP() << "poppler's tools are missing";
    const QByteArray pdf = flyerDocument();
    ASSERT_FALSE(pdf.isEmpty());

    // This fixture doesn't derive from KesImportTest, so the shared main run loop is reset here
    // before the import and again after it.
    KesRunLoop::main().reset();
    kes_import_test::ImportResult result;
    // The name given to the content object comes back in the scene names checked below, as in
    // Flyer (Page 1 of 3). The false means that no layers are to be created.
    KesImportController::controllerWithContentObjects({kes_import_test::contentObject(QStringLiteral("com.adobe.pdf"), pdf, QStringLiteral("Flyer"))}, false)
        ->beginImportingAllObjectsWithCompletion([&result](const KesModelPtr &model, const KesImportErrorPtr &error) {
            result.called = true;
            result.model = model;
            result.error = error;
        });
    // The completion writes into a local variable through a reference, so the loop has to be run
    // while that variable is alive. The reset comes before the assertions, so a failing one can't
    // leave work behind for the next test.
    KesRunLoop::main().runUntilIdle();
    KesRunLoop::main().reset();
    ASSERT_TRUE(result.called);
    EXPECT_EQ(result.error, nullptr) << (result.error ? result.error->info().toStdString() : "");
    ASSERT_NE(result.model, nullptr);
    ASSERT_EQ(result.model->scenes().size(), 4u) << "the imported layers' scene and the three pages";

    const QString folder = QDir::temp().filePath(QStringLiteral("flyer-import-render"));
    QDir().mkpath(folder);
    // One context serves all three pages, because the imported model already contains every scene.
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(result.model);
    // For the first page the table also names the kinds to be counted; an empty list means that no
    // layer is looked up by name.
    const struct {
        const char *name;
        int channelTolerance;
        int perMille; // the share of the page's pixels allowed over the tolerance
        std::vector<std::pair<const char *, long>> kinds;
    } pages[] = {
        {"shapes", 24, 30, {{"Rectangle", KesLayerKind_Rectangle}, {"Circle", KesLayerKind_Oval}, {"Star", KesLayerKind_Star}}},
        {"text", 48, 60, {}},
        {"gradients and a picture", 24, 30, {}},
    };
    for (std::size_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(pages[index].name);
        // Scene 0 belongs to the imported layers, so page 1 is scene 1, and the last index reached
        // is 3 of the 4 scenes asserted above.
        const KesScenePtr scene = result.model->scenes()[index + 1];
        EXPECT_EQ(scene->name(), QStringLiteral("Flyer (Page %1 of 3)").arg(index + 1));
        // Fatal, because the rasterizer below is made for exactly this size and a scene of another
        // size couldn't be compared with its page.
        ASSERT_EQ(scene->frameWithoutContext().size, cg::Size(612, 792));
        const auto rasterizer = KesSceneRasterizer::rasterizerForSceneSize(612, 792, 2);
        ASSERT_NE(rasterizer, nullptr);
        const cg::ImagePtr image = rasterizer->imageOfScene(scene, *context);
        ASSERT_NE(image, nullptr);
        const QImage drawn = image->qImage().convertToFormat(QImage::Format_ARGB32);
        const QImage expected = kesTestPDFRenderPage(pdf, int(index) + 1, 144).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull());
        // Checked before the comparison, since the pixels of two pictures can only be paired when
        // their sizes agree.
        ASSERT_EQ(drawn.size(), expected.size());
        drawn.save(QDir(folder).filePath(QStringLiteral("page%1-scene.png").arg(index + 1)));
        expected.save(QDir(folder).filePath(QStringLiteral("page%1-pdf.png").arg(index + 1)));
        KesImageTolerance tolerance{.channelTolerance = pages[index].channelTolerance};
        // The same sum as for the drawn document: a share of the page in per mille, 58164 pixels
        // for the first and third pages and 116328 for the text.
        tolerance.pixelBudget = qsizetype(expected.width()) * expected.height() * pages[index].perMille / 1000;
        EXPECT_TRUE(kesImagesMatch(drawn, expected, tolerance));

        KesLayerArray all;
        collect(scene->rootLayer(), all);
        QStringList names;
        for (const KesLayerPtr &layer : all) names << QStringLiteral("%1:%2").arg(layer->name()).arg(long(layer->kind()));
        const QString seen = names.join(QLatin1Char(' '));
        for (const auto &[name, kind] : pages[index].kinds) {
            // Name and kind must both match. The name is compared by its beginning, so a second
            // rectangle with something added to its name still counts.
            const auto count = std::count_if(all.begin(), all.end(), [&](const KesLayerPtr &layer) {
                return layer->name().startsWith(QLatin1String(name)) && long(layer->kind()) == kind;
            });
            // The rounded and the turned rectangle, each under a name of its own.
            EXPECT_EQ(count, QLatin1String(name) == QLatin1String("Rectangle") ? 2 : 1) << name << " in " << seen.toStdString();
        }
        // The first page has filled shapes only, so a single layer of kind 4 means that a shape
        // was not recognised.
        if (index == 0) {
            EXPECT_EQ(names.filter(QStringLiteral(":4")).size(), 0) << "no shape left as a bezier: " << seen.toStdString();
        }
        if (index == 1) {
            // Two lines were drawn, so two text layers are expected, as on the text page of the
            // other document.
            EXPECT_EQ(names.filter(QStringLiteral(":5")).size(), 2) << seen.toStdString();
        }
        if (index == 2) {
            QStringList types;
            for (const KesLayerPtr &layer : all)
                if (const auto paint = std::dynamic_pointer_cast<const KesPaintImage>(layer->fill() ? layer->fill()->paint() : nullptr))
                    if (const auto picture = std::dynamic_pointer_cast<const KesImage>(paint->image()); picture && !picture->resources().empty())
                        types << picture->resources().front()->UTI();
            // No sorting is needed for a single entry, and a picture imported twice would fail as
            // well as a missing one.
            EXPECT_EQ(types, QStringList{QStringLiteral("public.png")});
        }
    }
}

} // namespace
