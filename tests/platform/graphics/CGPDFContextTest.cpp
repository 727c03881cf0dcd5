#include "platform/graphics/CGPDFContext.h"

#include "platform/color/CGColorSpace.h"
#include "platform/imageio/CGImage.h"

#include "KesTestImageComparison.h"
#include "KesTestPDF.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

#include <functional>

using namespace cg;

namespace {

using PDFDrawing = std::function<void(Context &)>;

// The drawing as a one-page document of w × h points.
QByteArray pdfDocumentOf(double w, double h, const PDFDrawing &draw)
{
    auto pdf = PDFContext::create(Rect(0, 0, w, h));
    if (!pdf) return {};
    pdf->beginPage();
    draw(*pdf);
    pdf->endPage();
    return pdf->close();
}

// The same drawing in a bitmap at the scale, on white, rows from the top.
QImage pdfBitmapOf(int w, int h, double scale, const PDFDrawing &draw)
{
    auto bitmap = Context::createBitmap(int(w * scale), int(h * scale), scale);
    bitmap->setRGBFillColor(1, 1, 1, 1);
    bitmap->fillRect(Rect(0, 0, w, h));
    draw(*bitmap);
    return bitmap->bitmapImage().convertToFormat(QImage::Format_RGB32);
}

QString pdfPicturePath(const QString &name)
{
    const QDir dir(QDir::temp().filePath(QStringLiteral("tirra-pdf-pictures")));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}

// A 2 × 2 picture: top row red, green; bottom row blue, white.
ImagePtr pdfQuadrantPicture(bool interpolate = true)
{
    QImage image(2, 2, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::green);
    image.setPixelColor(0, 1, Qt::blue);
    image.setPixelColor(1, 1, Qt::white);
    auto picture = std::make_shared<Image>(image, ColorSpaceGetNamed(ColorSpaceName::SRGB));
    picture->setShouldInterpolate(interpolate);
    return picture;
}

class PDFContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kesTestPDFToolsAvailable()) GTEST_SKIP() << "poppler-utils and qpdf are not installed";
    }
};

} // namespace

// Documents are refused for boxes PDF cannot hold; a page is the media box in points.
TEST_F(PDFContextTest, PagesHaveTheMediaBoxInPoints)
{
    for (const Rect &bad : {Rect(0, 0, 0, 10), Rect(0, 0, 10, -0.0), Rect(0, 0, 20000, 10), Rect(0, 0, NAN, 10)}) EXPECT_FALSE(PDFContext::create(bad));
    const QByteArray pdf = pdfDocumentOf(375, 667, [](Context &c) { c.fillRect(Rect(10, 10, 20, 20)); });
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(kesTestPDFPageCount(pdf), 1);
    EXPECT_EQ(kesTestPDFPageSize(pdf), QSizeF(375, 667));
    // Closing twice answers nothing the second time.
    auto once = PDFContext::create(Rect(0, 0, 10, 10));
    once->beginPage();
    EXPECT_FALSE(once->close().isEmpty());
    EXPECT_TRUE(once->close().isEmpty());
}

// The information dictionary holds what it was given, read back by pdfinfo:
// text outside ASCII and PDF's string delimiters survive cairo's escaping,
// and an empty field is left out rather than written empty.
TEST_F(PDFContextTest, TheInformationDictionaryHoldsTheGivenFields)
{
    struct Case {
        const char *name;
        PDFInfo info;
        std::vector<std::pair<const char *, QString>> fields; // a null value: the field is absent
    };
    PDFInfo titled;
    titled.title = QStringLiteral("Home");
    const std::vector<Case> cases = {
        {"every field",
         {QStringLiteral("Home (draft) \\ 2"), QStringLiteral("Zoë Ångström"), QStringLiteral("Onboarding — step 1"), QStringLiteral("cards, 375×667"),
          QStringLiteral("Tirra")},
         {{"Title", QStringLiteral("Home (draft) \\ 2")},
          {"Author", QStringLiteral("Zoë Ångström")},
          {"Subject", QStringLiteral("Onboarding — step 1")},
          {"Keywords", QStringLiteral("cards, 375×667")},
          {"Creator", QStringLiteral("Tirra")}}},
        {"only a title", titled, {{"Title", QStringLiteral("Home")}, {"Author", QString()}, {"Subject", QString()}, {"Keywords", QString()}}},
        {"nothing", {}, {{"Title", QString()}, {"Author", QString()}, {"Subject", QString()}, {"Keywords", QString()}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto pdf = PDFContext::create(Rect(0, 0, 100, 50), c.info);
        ASSERT_TRUE(pdf);
        pdf->beginPage();
        pdf->fillRect(Rect(10, 10, 20, 20));
        const QByteArray bytes = pdf->close();
        ASSERT_EQ(kesTestPDFPageCount(bytes), 1);
        for (const auto &[field, value] : c.fields) {
            const QString read = kesTestPDFInfo(bytes, QString::fromUtf8(field));
            EXPECT_EQ(read.isNull(), value.isNull()) << field << ": " << read.toStdString();
            if (!value.isNull()) {
                EXPECT_EQ(read, value) << field;
            }
        }
        // cairo names itself the producer whatever the fields say.
        EXPECT_TRUE(kesTestPDFInfo(bytes, QStringLiteral("Producer")).startsWith(QStringLiteral("cairo")));
    }
}

// What each drawing call writes: vectors with their fill rule, strokes,
// shadings for ramps, images with their interpolation flag, groups with
// their alpha; and the page, rendered back, is the bitmap's drawing.
TEST_F(PDFContextTest, DrawingCallsBecomeTheirPDFOperators)
{
    struct Case {
        const char *name;
        PDFDrawing draw;
        std::vector<const char *> mustHold; // patterns the uncompressed document matches
        std::vector<const char *> mustNotHold;
        int images; // pdfimages rows
        // Viewers resample smooth pictures with kernels of their own: only
        // the picture's corners are compared.
        bool comparePixels = true;
    };
    const auto ring = [](Context &c) {
        c.beginPath();
        c.addRect(Rect(10, 10, 60, 40));
        c.addRect(Rect(25, 20, 30, 20));
    };
    const std::vector<Case> cases = {
        {"even-odd fill",
         [&](Context &c) {
             c.setRGBFillColor(1, 0, 0, 1);
             ring(c);
             c.fillPath(FillRule::EvenOdd);
         },
         {"\\bf\\*"},
         {"/Image", "\\bsh\\b"},
         0},
        {"non-zero fill",
         [&](Context &c) {
             c.setRGBFillColor(0, 0, 1, 1);
             ring(c);
             c.fillPath();
         },
         {"\\bf\\b"},
         {"\\bf\\*", "/Image"},
         0},
        {"stroke",
         [](Context &c) {
             c.setRGBStrokeColor(0, 0.5, 0, 1);
             c.setLineWidth(6);
             c.setLineJoin(LineJoin::Round);
             c.strokeRect(Rect(15, 15, 50, 30));
         },
         {"\\bS\\b", "\\b1 j\\b"},
         {"/Image"},
         0},
        {"linear ramp padded",
         [](Context &c) {
             c.clipToRect(Rect(10, 10, 60, 40));
             const auto ramp = DrawingGradient::create({RGBA{1, 0, 0, 1}, RGBA{0, 0, 1, 1}});
             c.drawLinearGradient(*ramp, Point(25, 0), Point(55, 0), GradientDrawsBeforeStartLocation | GradientDrawsAfterEndLocation);
         },
         {"/ShadingType 2", "/Extend \\[\\s*true\\s+true\\s*\\]", "\\bsh\\b"},
         {"/Image"},
         0},
        {"radial ramp",
         [](Context &c) {
             const auto ramp = DrawingGradient::create({RGBA{1, 1, 0, 1}, RGBA{0, 0.5, 0, 1}});
             c.clipToRect(Rect(10, 10, 60, 40));
             c.drawRadialGradient(*ramp, Point(40, 30), 0, Point(40, 30), 20, GradientDrawsBeforeStartLocation | GradientDrawsAfterEndLocation);
         },
         {"/ShadingType 3", "\\bsh\\b"},
         {"/Image"},
         0},
        {"smooth picture",
         [](Context &c) { c.drawImage(Rect(10, 10, 60, 40), pdfQuadrantPicture()); },
         {"/Interpolate true"},
         {},
         1,
         false},
        {"blocky picture",
         [](Context &c) { c.drawImage(Rect(10, 10, 60, 40), pdfQuadrantPicture(false)); },
         {"/Image"},
         {"/Interpolate true"},
         1},
        {"transparency layer at half alpha",
         [](Context &c) {
             c.setAlpha(0.5);
             c.beginTransparencyLayer();
             c.setRGBFillColor(1, 0, 0, 1);
             c.fillRect(Rect(10, 10, 40, 30));
             c.setRGBFillColor(0, 0, 1, 1);
             c.fillRect(Rect(30, 20, 40, 30));
             c.endTransparencyLayer();
         },
         {"/ca 0\\.5", "/Group", "\\bDo\\b"},
         {"/Image"},
         0},
        {"shadowed transparency layer",
         [](Context &c) {
             c.setShadowRGBA(Size(3, -5), 4, RGBA{0, 0, 0.5, 0.6});
             c.beginTransparencyLayer();
             c.setRGBFillColor(1, 0, 0, 1);
             c.fillRect(Rect(10, 25, 30, 25));
             c.setRGBFillColor(0, 0.6, 0, 1);
             c.fillRect(Rect(30, 15, 35, 25));
             c.endTransparencyLayer();
         },
         // One shadow of the pair, both fills vectors over it.
         {"\\bf\\b"},
         {},
         1},
        {"shadowed fill",
         [](Context &c) {
             c.setShadowRGBA(Size(4, -4), 6, RGBA{0, 0, 0, 0.5});
             c.setRGBFillColor(1, 0, 0, 1);
             c.fillRect(Rect(15, 20, 40, 25));
         },
         // The shadow is a picture; the fill stays a vector over it.
         {"\\bf\\b"},
         {},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray pdf = pdfDocumentOf(80, 60, c.draw);
        ASSERT_FALSE(pdf.isEmpty());
        const QString content = kesTestPDFContent(pdf);
        ASSERT_FALSE(content.isEmpty());
        for (const char *pattern : c.mustHold) EXPECT_TRUE(content.contains(QRegularExpression(QString::fromUtf8(pattern)))) << pattern;
        for (const char *pattern : c.mustNotHold) EXPECT_FALSE(content.contains(QRegularExpression(QString::fromUtf8(pattern)))) << pattern;
        EXPECT_EQ(kesTestPDFImages(pdf).size(), qsizetype(c.images)) << kesTestPDFImages(pdf).join(QLatin1Char('\n')).toStdString();
        // At 144 dpi the page is the bitmap's drawing at 2×.
        const QImage page = kesTestPDFRender(pdf, 144).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull());
        page.save(pdfPicturePath(QStringLiteral("pdf-context-%1.png").arg(QString::fromUtf8(c.name).replace(QLatin1Char(' '), QLatin1Char('-')))));
        const QImage expected = pdfBitmapOf(80, 60, 2, c.draw);
        if (c.comparePixels) {
            EXPECT_TRUE(kesImagesMatch(page, expected, {.channelTolerance = 24, .pixelBudget = 160 * 120 * 3 / 100}));
        } else {
            for (const QPoint p : {QPoint(22, 22), QPoint(136, 22), QPoint(22, 98), QPoint(136, 98)})
                EXPECT_TRUE(kesImagesMatch(page.copy(QRect(p, QSize(2, 2))), expected.copy(QRect(p, QSize(2, 2))), {.channelTolerance = 48})) << p.x() << ", " << p.y();
        }
    }
}
