// What needs the renderer: Sketch's PDF images (the first page drawn at its
// crop box's size, upright), SVG shapes arriving as native layers, and a
// page whose content cannot all be read.

#include "KesImportFixture.h"
#include "KesTestGPU.h"
#include "KesTestPDFWriter.h"

#include "import/KesSketchImportProvider.h"
#include "sketch/SketchImportProvider.h"
#include "sketch/SketchImporter.h"

#include "Orvo/Device/OrvoRasterizer.h"
#include "editor/KesImportError.h"
#include "platform/graphics/CGPDFContext.h"
#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>

#include <zlib.h>

namespace kes_import_test {
namespace {

// A PDF of 200 × 100 pages, one per content stream, turned by the rotation.
QByteArray pdfWithContent(const QList<QByteArray> &streams, int rotate = 0)
{
    KesTestPDFDocument document;
    document.version = "1.4";
    // The pages share one size and one rotation and differ only in their stream, and their order
    // is that of the list, so the second stream is page 2.
    for (const QByteArray &stream : streams) document.pages.push_back({QRectF(0, 0, 200, 100), {}, rotate, {}, stream, {}, {}, {}});
    return kesTestPDFWrite(document);
}

// The bytes gzipped, as an ".svgz" file holds its SVG.
QByteArray gzipped(const QByteArray &bytes)
{
    z_stream z{};
    // 15 asks for zlib's largest window, and adding 16 makes it write a gzip header and trailer in
    // place of the zlib ones.
    deflateInit2(&z, 6, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked for after the stream is set up, so it fits these settings. With that much
    // room a single deflate call can finish the whole input.
    QByteArray out(int(deflateBound(&z, uLong(bytes.size()))) + 32, 0);
    // The cast only satisfies zlib's older pointer type; deflate does not write to its input.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer from its worst-case size to the bytes really written, so no zeros trail the
    // gzip data.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// The run loop is reset before and after each test, so work left pending by one import cannot run
// in the middle of the next. The rasterizer factory is installed once the base class has done its
// own setup.
class KesVectorImportRenderTest : public KesGPUTest {
protected:
    void SetUp() override
    {
        KesGPUTest::SetUp();
        OrvoInstallSceneRasterizerFactory();
        KesRunLoop::main().reset();
    }
    void TearDown() override
    {
        // Pending work is dropped before the base class tears down what it set up, the reverse of
        // the order in SetUp.
        KesRunLoop::main().reset();
        KesGPUTest::TearDown();
    }
    ImportResult run(const std::vector<KesContentObjectPtr> &objects, bool createLayers)
    {
        // The completion writes to this local by reference, so it has to run inside the
        // runUntilIdle call below, before the function returns. The called flag tells a completion
        // with a null model from no completion at all.
        ImportResult result;
        KesImportController::controllerWithContentObjects(objects, createLayers)
            ->beginImportingAllObjectsWithCompletion([&result](const KesModelPtr &model, const KesImportErrorPtr &error) {
                result.called = true;
                result.model = model;
                result.error = error;
            });
        KesRunLoop::main().runUntilIdle();
        return result;
    }
    // Its lines are added to the failure message when a damaged page goes unreported.
    KesLogCapture log;
    // As a member it lives exactly as long as the fixture, which gtest makes anew for each test.
    KesInstalled<KesSketchImportProvider>::Override sketch{std::make_shared<SketchImportProvider>()};
};

TEST_F(KesVectorImportRenderTest, APDFImageIsItsFirstPageAtItsCropBoxSizeUpright)
{
    // A red square at the page's bottom-left corner.
    const QByteArray square = "1 0 0 rg 0 0 50 50 re f";
    // PDF's y runs up from the bottom, so the square fills the image's rows 50 to 99 at the left.
    // That is why (10, 90) is probed for red and (190, 10) for the clear background.
    const cg::ImagePtr flat = SketchImporter::CGImageFromPDFData(pdfWithContent({square}));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->width(), 200u);
    EXPECT_EQ(flat->height(), 100u);
    const QImage flatPicture = flat->qImage().convertToFormat(QImage::Format_ARGB32);
    flatPicture.save(QDir::temp().filePath(QStringLiteral("sketch-pdf-image.png")));
    EXPECT_EQ(flatPicture.pixelColor(10, 90).red(), 255);
    EXPECT_EQ(flatPicture.pixelColor(190, 10).alpha(), 0) << "a clear background";
    // Turned a quarter: 100 × 200, the bottom-left corner now at the top left.
    const cg::ImagePtr turned = SketchImporter::CGImageFromPDFData(pdfWithContent({square}, 90));
    ASSERT_TRUE(turned);
    // A quarter turn swaps the sides. The square then fills rows and columns 0 to 49, so (10, 10)
    // is inside it and (90, 190), the opposite corner, stays clear.
    EXPECT_EQ(turned->width(), 100u);
    EXPECT_EQ(turned->height(), 200u);
    const QImage turnedPicture = turned->qImage().convertToFormat(QImage::Format_ARGB32);
    turnedPicture.save(QDir::temp().filePath(QStringLiteral("sketch-pdf-image-turned.png")));
    EXPECT_EQ(turnedPicture.pixelColor(10, 10).red(), 255);
    EXPECT_EQ(turnedPicture.pixelColor(10, 10).alpha(), 255);
    EXPECT_EQ(turnedPicture.pixelColor(90, 190).alpha(), 0);
    // A header with no document behind it gives a null image, not an exception.
    EXPECT_EQ(SketchImporter::CGImageFromPDFData("%PDF-1.4 damaged"), nullptr);
}

TEST_F(KesVectorImportRenderTest, SVGShapesArriveAsNativeLayers)
{
    // The polygon's ten corners lie around (250, 50), at distances 40 and 16 in turn: the top one
    // is at y 10, the inner one at the bottom at y 66. It has to be recognised as a star from
    // these points alone.
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"120\">"
                           "<rect x=\"10\" y=\"10\" width=\"80\" height=\"60\" rx=\"10\" fill=\"#ff0000\"/>"
                           "<circle cx=\"150\" cy=\"50\" r=\"40\" fill=\"#00ff00\"/>"
                           "<polygon points=\"250.0000,10.0000 259.4046,37.0557 288.0423,37.6393 265.2169,54.9443 273.5114,82.3607 250.0000,66.0000 226.4886,82.3607 234.7831,54.9443 211.9577,37.6393 240.5954,37.0557\" fill=\"#0000ff\"/>"
                           "</svg>";
    const ImportResult result = run({contentObject(QStringLiteral("public.svg-image"), svg, QStringLiteral("Shapes.svg"))}, false);
    ASSERT_TRUE(result.called);
    EXPECT_EQ(result.error, nullptr);
    ASSERT_NE(result.model, nullptr);
    // The model holds one scene more than was imported, and the imported scenes start at index 1.
    // The counts of 3 and 4 further down follow the same rule.
    ASSERT_EQ(result.model->scenes().size(), 2u);
    const KesScenePtr &scene = result.model->scenes()[1];
    EXPECT_EQ(scene->name(), "Shapes.svg");
    EXPECT_EQ(scene->frameWithoutContext().size, cg::Size(300, 120));
    QList<long> kinds;
    // The root layer is skipped by identity so that its own kind cannot satisfy the checks below.
    // They look for kinds with contains, so extra layers such as groups do no harm.
    for (const KesLayerPtr &layer : scene->rootLayer()->allTransitiveLayers())
        if (layer != scene->rootLayer()) kinds << long(layer->kind());
    EXPECT_TRUE(kinds.contains(KesLayerKind_Rectangle)) << kinds.size();
    EXPECT_TRUE(kinds.contains(KesLayerKind_Oval));
    EXPECT_TRUE(kinds.contains(KesLayerKind_Star));

    // The same gzipped in an ".svgz" file, and pasted as text without a name.
    const ImportResult compressed =
        run({contentObject(QStringLiteral("public.svg-image"), gzipped(svg), QStringLiteral("Shapes.svgz")),
             contentObject(QStringLiteral("public.utf8-plain-text"), svg)},
            false);
    EXPECT_EQ(compressed.error, nullptr) << (compressed.error ? compressed.error->info().toStdString() : "");
    ASSERT_NE(compressed.model, nullptr);
    ASSERT_EQ(compressed.model->scenes().size(), 3u);
    // Scenes follow the order of the content objects. One with a file name passes it to its scene,
    // extension included; the nameless text becomes "SVG".
    EXPECT_EQ(compressed.model->scenes()[1]->name(), "Shapes.svgz");
    EXPECT_EQ(compressed.model->scenes()[1]->frameWithoutContext().size, cg::Size(300, 120));
    EXPECT_EQ(compressed.model->scenes()[2]->name(), "SVG");
}

TEST_F(KesVectorImportRenderTest, APageWhoseContentCannotAllBeReadIsImportedAndReported)
{
    const QByteArray good = "1 0 0 rg 10 10 50 50 re f";
    // The blue square comes before the damage and is complete, so it can still be painted although
    // the rest of the stream cannot be read.
    const QByteArray garbage = "0 0 1 rg 10 10 50 50 re f (unterminated <<<< ]]] BT /F9 Tf ) ) \x01\x02 q Q Q Q";
    struct Case {
        const char *name;
        QByteArray pdf;
        bool secondPageHasLayers; // what was read before the damage
    };
    const Case cases[] = {
        {"garbage after a square", pdfWithContent({good, garbage, good}), true},
        // Page 2's stream is object 6: a file that lost it reads as a page that cannot be read at all.
        {"the stream lost from the file", kesTestPDFWithObjectLost(pdfWithContent({good, good, good}), 6), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult result = run({contentObject(QStringLiteral("com.adobe.pdf"), c.pdf, QStringLiteral("Three.pdf"))}, false);
        ASSERT_TRUE(result.called);
        // Damage does not cost the import its result: the model and the error arrive together, so
        // an error alone does not mean that nothing was imported.
        ASSERT_NE(result.model, nullptr);
        // One scene plus three pages, so page n is at index n and the damaged page 2 is at index
        // 2.
        ASSERT_EQ(result.model->scenes().size(), 4u);
        ASSERT_NE(result.error, nullptr) << "the damaged page was not reported: " << log.lines.join("\n").toStdString();
        EXPECT_EQ(result.error->info(), QStringLiteral("Could not import all of Three.pdf. Failed to parse page 2."));
        // The other pages arrive whole, the damaged one with what could be read.
        EXPECT_FALSE(result.model->scenes()[1]->rootLayer()->sublayers().empty());
        // The flag says that layers exist while the left side asks whether there are none, hence
        // the negation. Garbage after a square leaves that square; a lost stream leaves an empty
        // scene, which still keeps its place.
        EXPECT_EQ(result.model->scenes()[2]->rootLayer()->sublayers().empty(), !c.secondPageHasLayers);
        EXPECT_FALSE(result.model->scenes()[3]->rootLayer()->sublayers().empty());
    }
}

} // namespace
} // namespace kes_import_test
