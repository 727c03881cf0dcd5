// SVG text into one-page PDFs: page sizes as a browser measures the svg
// element, the completion's timing, texts that do not load, outside
// references that are never read or fetched, and the one-run rule.

#include "import/KesSVGToPDFConverter.h"

#include "PDF/Content/VVPDFContent.h"
#include "PDF/VVPDFDocument.h"
#include "PDF/VVPDFPage.h"
#include "geometry/KesGeometryShapes.h"
#include "import/KesPDFImporter.h"

#include "KesLoopbackHTTPServer.h"
#include "KesTestPDF.h"
#include "platform/core/KesAssert.h"
#include "platform/pdf/CGPDFDocument.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <numbers>

namespace {

// Shared by a test and the completion it passes in, so a late call still lands where the test
// looks. The count separates a completion that never came (0) from one that came without data (1,
// with data empty) and from one that came twice.
struct Conversion {
    int calls = 0;
    // Empty before the completion has run and also after a conversion that gave no PDF, so it
    // means something only together with calls.
    std::optional<QByteArray> data;
};

std::shared_ptr<Conversion> convert(const QString &svg)
{
    // The lambda holds its own reference to the result, so a completion that runs after the test
    // has dropped its pointer still writes to a living object.
    auto result = std::make_shared<Conversion>();
    KesSVGToPDFConverter::convertSVGString(svg, [result](const std::optional<QByteArray> &data) {
        ++result->calls;
        result->data = data;
    });
    // Returned before the run loop has turned, which lets a test look at the state between the
    // call and its completion.
    return result;
}

std::shared_ptr<Conversion> convertAndWait(const QString &svg)
{
    auto result = convert(svg);
    // The completion is delivered from the main run loop, so without this pass the result would
    // still show zero calls.
    KesRunLoop::main().runUntilIdle();
    return result;
}

cg::Size pageSize(const QByteArray &pdf)
{
    const cg::PDFDocumentRef document = cg::PDFDocument::createWithData(pdf);
    // NaN equals no number, so a PDF that cannot be opened, or that has any page count but one,
    // cannot match an expected size. The caller's size check therefore covers the page count too.
    if (!document || document->numberOfPages() != 1) return cg::Size(NAN, NAN);
    return document->page(1)->rectForBox(cg::PDFBox::MediaBox).size;
}

TEST(KesSVGToPDFConverterTest, PagesTakeTheSizeTheSVGElementIsLaidOutAt)
{
    // Percentages are taken of a 50 × 50 area: 50% by 200% gives 25 × 100. With a viewBox alone
    // the width fills the 50 and the height follows the ratio, 50 × 100 / 200 = 25; a width of 120
    // gives 60 the same way. Lacking both, a missing side falls back to 300 or 150. An inch and
    // 72pt are both 96 units, and 10.6 × 20.4 rounds to 11 × 20.
    const struct {
        const char *name;
        const char *svg;
        cg::Size size;
    } cases[] = {
        {"200 × 100", "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><rect width='200' height='100' fill='red'/></svg>", {200, 100}},
        {"larger than any paper", "<svg xmlns='http://www.w3.org/2000/svg' width='20000' height='15000'/>", {20000, 15000}},
        {"width 100%", "<svg xmlns='http://www.w3.org/2000/svg' width='100%' height='30'/>", {50, 30}},
        {"both percentages", "<svg xmlns='http://www.w3.org/2000/svg' width='50%' height='200%'/>", {25, 100}},
        {"no size, no viewBox", "<svg xmlns='http://www.w3.org/2000/svg'><circle r='10'/></svg>", {300, 150}},
        {"no size, a viewBox", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 200 100'/>", {50, 25}},
        {"width only, a viewBox", "<svg xmlns='http://www.w3.org/2000/svg' width='120' viewBox='0 0 200 100'/>", {120, 60}},
        {"height only, no viewBox", "<svg xmlns='http://www.w3.org/2000/svg' height='40'/>", {300, 40}},
        {"absolute units", "<svg xmlns='http://www.w3.org/2000/svg' width='1in' height='72pt'/>", {96, 96}},
        {"rounded to whole points", "<svg xmlns='http://www.w3.org/2000/svg' width='10.6' height='20.4'/>", {11, 20}},
    };
    for (const auto &c : cases) {
        const auto result = convertAndWait(QString::fromUtf8(c.svg));
        EXPECT_EQ(result->calls, 1) << c.name;
        // Stops the test before an empty optional is dereferenced below; the cases after the
        // failing one are then not run.
        ASSERT_TRUE(result->data.has_value()) << c.name;
        EXPECT_EQ(pageSize(*result->data), c.size) << c.name;
    }
}

TEST(KesSVGToPDFConverterTest, ThePageHasNoMargins)
{
    // The page is drawn by outside tools, so a machine without them skips the test instead of
    // failing it.
    if (!kesTestPDFToolsAvailable()) GTEST_SKIP() << "poppler's tools are missing";
    // The blue square covers x 150 to 200 and y 0 to 50 from the top. A page drawn upside down
    // would show it in the lower right, and a margin would shift both colours away from the probed
    // pixels.
    const auto result = convertAndWait(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
                                                      "<rect width='200' height='100' fill='#ff0000'/><rect x='150' y='0' width='50' height='50' fill='#0000ff'/></svg>"));
    ASSERT_TRUE(result->data.has_value());
    EXPECT_EQ(kesTestPDFPageCount(*result->data), 1);
    // A PDF point is 1/72 inch, so at 72 dots per inch one pixel is one point and the pixel
    // positions below are the SVG's own coordinates.
    const QImage page = kesTestPDFRender(*result->data, 72);
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(page.size(), QSize(200, 100));
    // Red to the very corners, blue in the upper right: drawn from the top, unshifted.
    EXPECT_EQ(page.pixelColor(0, 0).rgb(), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixelColor(199, 99).rgb(), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixelColor(199, 0).rgb(), qRgb(0, 0, 255));
    // The square's lower left pixel, and on the next line its diagonal neighbour just outside.
    // Together they hold the edges to the exact pixel, so even a shift by one would show.
    EXPECT_EQ(page.pixelColor(150, 49).rgb(), qRgb(0, 0, 255));
    EXPECT_EQ(page.pixelColor(149, 50).rgb(), qRgb(255, 0, 0));
    page.save(QDir::temp().filePath(QStringLiteral("svg-margins.png")));
}

TEST(KesSVGToPDFConverterTest, TheCompletionComesOnceAfterTheCallReturns)
{
    const auto result = convert(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"));
    // Still zero although the call has returned: a caller can finish its own setup before the
    // completion runs.
    EXPECT_EQ(result->calls, 0);
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(result->calls, 1);
    // A second pass with nothing new started; a completion queued twice would raise the count to 2
    // here.
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(result->calls, 1);
}

TEST(KesSVGToPDFConverterTest, TextsThatDoNotLoadGiveNoData)
{
    // The last text differs from the others: it is well-formed SVG, but its width of 0 leaves no
    // page to draw, and it ends the same way as a text that is not SVG.
    const char *texts[] = {"<html><body><p>no svg here</p></body></html>", "this is not XML <<<", "", "<svg xmlns='http://www.w3.org/2000/svg' width='0' height='10'/>"};
    for (const char *text : texts) {
        const auto result = convertAndWait(QString::fromUtf8(text));
        // A failure is reported by calling the completion with no value, so a caller waiting for
        // the answer is not left hanging.
        EXPECT_EQ(result->calls, 1) << text;
        EXPECT_FALSE(result->data.has_value()) << text;
    }
}

TEST(KesSVGToPDFConverterTest, OutsideReferencesAreNeitherReadNorFetched)
{
    // Reads and fetches are caught in three independent ways: a file watch, a local server that
    // records its requests, and the colours of the finished page.
    if (!kesTestPDFToolsAvailable()) GTEST_SKIP() << "poppler's tools are missing";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("red.png"));
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    const QString styles = folder.filePath(QStringLiteral("styles.css"));
    {
        // The inner block closes the file, and so writes it out, before the watch below is added.
        // Otherwise the test's own opening of the file could be counted as a read.
        QFile file(styles);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // In SVG a style rule beats a fill attribute, so if this sheet were applied the black
        // square of the drawing would turn red.
        file.write("rect { fill: red; }");
    }
    // Without the non-blocking flag the read further down would wait forever in the good case,
    // when no event has arrived.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // A watch on a folder also reports what happens to the files directly inside it, so one watch
    // covers both the picture and the style sheet.
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(folder.path()).constData(), IN_OPEN | IN_ACCESS), 0);

    KesLoopbackHTTPServer server;
    const QString address = server.url(QByteArrayLiteral("/picture.png")).toString();
    // Each way of pointing outside appears here: a style sheet instruction, an import rule, images
    // by file URL, bare path and HTTP, and a use element. The arg call with three values fills the
    // markers in a single pass, so a percent sign in a path is not taken for another marker.
    const QString svg = QStringLiteral("<?xml-stylesheet href='file://%1' type='text/css'?>"
                                       "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' height='100'>"
                                       "<style>@import url(file://%1);</style>"
                                       "<image href='file://%2' x='0' y='0' width='50' height='50'/>"
                                       "<image xlink:href='%2' x='50' y='0' width='50' height='50'/>"
                                       "<image href='%3' x='0' y='50' width='50' height='50'/>"
                                       "<use href='file://%1#a'/>"
                                       "<rect x='75' y='75' width='25' height='25' fill='black'/>"
                                       "</svg>")
                            .arg(styles, picture, address);
    const auto result = convertAndWait(svg);
    ASSERT_TRUE(result->data.has_value());
    // One more pass, so that a load still queued after the completion is counted as well.
    KesRunLoop::main().runUntilIdle();

    char events[4096];
    // A positive result is the size of the events read. With an empty queue the non-blocking read
    // returns -1, which passes.
    EXPECT_LE(read(watch, events, sizeof events), 0) << "a watched file was opened";
    close(watch);
    EXPECT_TRUE(server.requests.isEmpty()) << "the loopback server was asked";

    const QImage page = kesTestPDFRender(*result->data, 72);
    ASSERT_FALSE(page.isNull());
    page.save(QDir::temp().filePath(QStringLiteral("svg-outside.png")));
    // These are the centres of the three 50 × 50 image boxes; white means that nothing was drawn
    // there.
    for (const QPoint p : {QPoint(25, 25), QPoint(75, 25), QPoint(25, 75)}) EXPECT_EQ(page.pixelColor(p).rgb(), qRgb(255, 255, 255)) << p.x() << "," << p.y();
    // The page's own drawing is there, without the style sheet's red.
    EXPECT_EQ(page.pixelColor(90, 90).rgb(), qRgb(0, 0, 0));
}

// Every layer of the tree but the groups, as "name:kind".
void collectShapes(const KesLayerPtr &layer, QStringList &shapes, std::vector<KesLayerPtr> &layers)
{
    // A group is left out of both lists, but its sublayers are still visited. The two lists grow
    // together, so an index in one names the same layer in the other.
    if (!layer->name().startsWith(QLatin1String("Group"))) {
        shapes << QStringLiteral("%1:%2").arg(layer->name()).arg(long(layer->kind()));
        layers.push_back(layer);
    }
    for (const KesLayerPtr &sublayer : layer->sublayers()) collectShapes(sublayer, shapes, layers);
}

TEST(KesSVGToPDFConverterTest, SVGShapesComeBackAsNativeLayers)
{
    // A five-point star of radii 60 and 24, point up (SVG's y runs down).
    QStringList star;
    // Ten corners, 36 degrees apart, alternate between the outer and inner radius. The first lies
    // at -90 degrees, (100, 170); the second at -54 degrees, about (114.107, 210.584).
    for (int i = 0; i < 10; ++i) {
        const double angle = -std::numbers::pi / 2 + std::numbers::pi * i / 5, radius = i % 2 == 0 ? 60 : 24;
        star << QStringLiteral("%1,%2").arg(100 + radius * std::cos(angle), 0, 'f', 6).arg(230 + radius * std::sin(angle), 0, 'f', 6);
    }
    const auto result = convertAndWait(QStringLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' width='600' height='400'>"
        "<rect x='20' y='20' width='160' height='100' rx='12' fill='#d03030'/>"
        "<circle cx='300' cy='80' r='55' fill='#3050d0'/>"
        "<ellipse cx='480' cy='80' rx='90' ry='45' fill='#30a050'/>"
        "<polygon points='%1' fill='#8040a0'/>"
        "<polygon points='360,180 403.301270,205 403.301270,255 360,280 316.698730,255 316.698730,205' fill='#20a0a0'/>"
        "<path d='M 450 300 C 500 200 560 380 590 300 L 520 390 Z' fill='#f0a020'/>"
        "</svg>").arg(star.join(QLatin1Char(' '))));
    ASSERT_TRUE(result->data.has_value());
    const VVPDFDocumentPtr document = VVPDFDocument::documentWithData(*result->data);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->pages().size(), 1u);
    const VVPDFPagePtr &page = document->pages().front();
    EXPECT_EQ(page->bounds().size, cg::Size(600, 400));
    const VVPDFContentPtr content = VVPDFContent::contentWithPage(page);
    // The order matters: the content is scanned first, the resulting tree is then optimized
    // against the page's size, and the importer converts that tree last.
    content->scan();
    content->rootGroupLayer()->optimizeForDocumentSize(page->frame().size);
    const KesLayerPtr converted = KesPDFImporter::buildKesLayerFromPDFLayer(content->rootGroupLayer(), page->bounds(), {},
                                                                            page->rectForBox(cg::PDFBox::CropBox).origin);
    QStringList shapes;
    std::vector<KesLayerPtr> layers;
    collectShapes(converted, shapes, layers);
    // Circle and Oval share kind 1 and differ only by name, which is why both are compared. The
    // order is that of the elements in the SVG.
    EXPECT_EQ(shapes, (QStringList{"Rectangle:0", "Circle:1", "Oval:1", "Star:2", "Hexagon:3", "Bezier:4"}));
    ASSERT_EQ(layers.size(), 6u);
    // The cast gives null if the first shape came back as some other geometry, so the check below
    // it must come before the radius is read.
    const auto rounded = std::dynamic_pointer_cast<const KesGeometryRoundRect>(layers[0]->geometry());
    ASSERT_NE(rounded, nullptr);
    // PDF paths hold lines and curves but no corner radius, so the rx of 12 has to be recovered
    // from the curves; the tolerance allows for that.
    EXPECT_NEAR(rounded->cornerRadius()->doubleValueInContext(nullptr), 12, 0.2);
}

TEST(KesSVGToPDFConverterTest, AConverterRunsOnce)
{
    int calls = 0;
    const KesSVGToPDFConverterPtr converter = KesSVGToPDFConverter::converterWithSVGString(
        QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"), [&](const std::optional<QByteArray> &) { ++calls; });
    converter->startConversion();
    EXPECT_TRUE(converter->isConverting());
    // The failure line is reached only if the second start returns normally. The condition's text
    // then tells which of the two guards refused.
    try {
        converter->startConversion();
        ADD_FAILURE() << "no failure while converting";
    } catch (const KesAssertionError &error) {
        EXPECT_EQ(error.failure.condition, QStringLiteral("!self.isConverting"));
    }
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(converter->isDone());
    EXPECT_FALSE(converter->isConverting());
    EXPECT_TRUE(converter->pdfData().has_value());
    try {
        // By now isConverting is false again, so it is the isDone guard that has to refuse this
        // start.
        converter->startConversion();
        ADD_FAILURE() << "no failure when done";
    } catch (const KesAssertionError &error) {
        EXPECT_EQ(error.failure.condition, QStringLiteral("!self.isDone"));
    }
    // Neither refused start led to another completion.
    EXPECT_EQ(calls, 1);
}

} // namespace
