/*
 * Exports whole scenes as PDF and checks the pages from the outside: pixels of the rasterised
 * page, operators in the content, extracted text, fonts and embedded pictures. Most tests go
 * through pdfOf, which stores a fresh context in the fixture and exports the first scene of its
 * model. Separate tests cover programming errors, which must stop the drawing with a known message
 * both flat and in perspective, and a reference scene whose PDF is compared with the PNG export on
 * a GPU device. Pictures of the pages go to a folder in the temporary directory for viewing.
 */
#include "export/CoreGraphics/KesSceneVectorRenderer.h"
#include "export/KesSceneExporter_PDF.h"
#include "export/KesSceneExporter_PNG.h"

#include "KesContextTestModels.h"
#include "KesTestMovie.h"
#include "KesLogCapture.h"
#include "KesTestGPU.h"
#include "KesTestImageComparison.h"
#include "KesTestPDF.h"
#include "KesTestSupport.h"
#include "platform/graphics/CGPDFContext.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesPaintImage.h"
#include "styles/KesStroke.h"
#include "platform/graphics/CGContext.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesPaintFitMode.h"
#include "styles/KesText.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"
#include "values/KesString.h"
#include "values/KesStrokeGeometry.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

using namespace kes_test_document;

namespace {

KesLayerPtr vectorBox(KesLayerKind kind, const char *name, double x, double y, double w, double h, const KesColorPtr &color,
                      KesLayerArray sublayers = {})
{
    // Clipping is switched off so that sublayers reaching past the bounds are not cut, and a probe
    // there tells about drawing order or masks alone.
    return layer(kind, name, {{"left", x}, {"top", y}, {"width", w}, {"height", h}}, std::move(sublayers))
        ->changingAttributes(changes({{"fill_color", color}}))
        ->replacingIsClipping(false);
}

KesLayerPtr vectorHidden(const KesLayerPtr &layer)
{
    // The copy of the parts is changed and a new layer made from it, so the sublayers stay visible
    // themselves. That is what the first drawing case needs: a visible child under an invisible
    // parent.
    KesLayer::Parts parts = layer->parts();
    parts.isVisible = false;
    return KesLayer::layerWithParts(parts);
}

KesLayerPtr vectorStroked(const KesLayerPtr &layer, const KesColorPtr &color, double width, std::int64_t placement)
{
    // This changes attributes of a stroke the layer must already have. Text layers are made
    // without one and need replacingStroke first.
    return layer->changingAttributes(changes({{"stroke_isVisible", ns::Number::numberWithBool(true)},
                                              {"stroke_color", color},
                                              {"stroke_width", KesNumber::numberWithValue(width)},
                                              {"stroke_placement", ns::Number::numberWithInteger(placement)}}));
}

KesLayerPtr vectorText(const char *name, const char *string, double x, double y, double w, double h)
{
    return layer(KesLayerKind_Text, name, {{"left", x}, {"top", y}, {"width", w}, {"height", h}})
        ->replacingText(KesText::textWithString({.string = KesString::stringWithValue(QString::fromUtf8(string)),
                                                 .fontName = KesString::stringWithValue(QStringLiteral("Inter-Regular")),
                                                 .fontSize = KesNumber::numberWithValue(18),
                                                 .characterSpacing = KesNumber::numberWithValue(0),
                                                 .lineSpacing = KesNumber::numberWithValue(0)}))
        ->changingAttributes(changes({{"fill_color", KesColor::black()}}));
}

KesFillPtr vectorAxialFill()
{
    // The ramp runs from (0, 0.5) to (1, 0.5), a level line with red on the left and blue on the
    // right.
    return KesFill::fillWithPaint(KesPaintGradientAxial::paintGradientAxialWithGradient(KesGradient::gradientWithColors({KesColor::red(), KesColor::blue()}),
                                                                                        KesNumber::numberWithValue(0), KesNumber::numberWithValue(0.5),
                                                                                        KesNumber::numberWithValue(1), KesNumber::numberWithValue(0.5),
                                                                                        KesAttributeFillPrefix),
                                  true, KesAttributeFillPrefix);
}

// A video paint over a movie whose first frame is red.
KesFillPtr vectorVideoFill()
{
    const KesImageResourcePtr resource = KesImageResource::imageResourceWithMovieUTI(QStringLiteral("public.mpeg-4"), KesMakeTestMovie({}), 1);
    return KesFill::fillWithPaint(KesPaintVideoManual::paintVideoWithVideo(KesImage::imageWithResource(resource), KesPaintFitMode_Stretch,
                                                                           KesNumber::numberWithValue(0), KesAttributeFillPrefix),
                                  true, KesAttributeFillPrefix);
}

QString vectorPicturePath(const QString &name)
{
    // The folder is shared with the perspective tests. The prefixes "vector-" and "perspective-"
    // keep their files apart.
    const QDir dir(QDir::temp().filePath(QStringLiteral("tirra-export-pictures")));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}

// A colour probe of a rendered page, in scene points.
struct Probe {
    // The default tolerance absorbs rounding in blended colours. Cases with decoded video or thin
    // drawing set a wider one of their own.
    double x, y;
    QColor color;
    int tolerance = 12;
};

::testing::AssertionResult vectorPixelNear(const QImage &page, double scale, const Probe &probe)
{
    // The product is cut to a whole pixel, not rounded: (20, 15) at scale 2 reads pixel (40, 30).
    // A probe should keep a point or so away from edges, where antialiasing mixes the colours.
    const QColor c = page.pixelColor(int(probe.x * scale), int(probe.y * scale));
    const int d = std::max({std::abs(c.red() - probe.color.red()), std::abs(c.green() - probe.color.green()), std::abs(c.blue() - probe.color.blue())});
    if (d <= probe.tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << probe.x << ", " << probe.y << ") " << c.red() << " " << c.green() << " " << c.blue() << ", expected "
                                         << probe.color.red() << " " << probe.color.green() << " " << probe.color.blue();
}

class SceneVectorRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests of this fixture need no
        // check of their own.
        if (!kesTestPDFToolsAvailable()) GTEST_SKIP() << "poppler-utils and qpdf are not installed";
    }
    // The first scene exported as PDF in a context of a model of them all.
    QByteArray pdfOf(const KesSceneArray &scenes, KesError *error = nullptr)
    {
        // The context is kept in the fixture, and a further call replaces it together with its
        // model. Tests that export twice keep the returned bytes, not the scenes.
        context = KesContext::emptyContext()->replacingModel(kesModel(scenes));
        // The scene is fetched from the model rather than from the argument, so that symbols
        // looked up through the context and the scene being drawn come from one model.
        const KesScenePtr scene = context->model()->scenes().front();
        return KesSceneExporter::defaultExporterWithScale<KesSceneExporter_PDF>(1)->singleResourceForScene(*scene, *context, error);
    }
    KesContextPtr context;
};

const QColor kWhite(255, 255, 255), kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 255, 0);

} // namespace

// The page is the scene's size in points at any export scale, and the
// exporter says so when the context cannot draw symbols.
TEST_F(SceneVectorRenderer, PagesAreTheSceneInPointsAtAnyScale)
{
    context = KesContext::emptyContext()->replacingModel(kesModel({kesScene("Home", {vectorBox(KesLayerKind_Rectangle, "Box", 10, 10, 50, 50, KesColor::red())}, {375, 667})}));
    const KesScenePtr scene = context->model()->scenes().front();
    // A scale of 3 would make a bitmap of 1125 by 2001 pixels, but the PDF page must stay at 375
    // by 667 points because vectors have no pixels to multiply.
    for (const double scale : {1.0, 3.0}) {
        SCOPED_TRACE(scale);
        const auto exporter = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_PDF>(scale);
        EXPECT_EQ(exporter->kind(), 4);
        EXPECT_EQ(exporter->extension(), QStringLiteral("pdf"));
        EXPECT_EQ(exporter->singleFilenameForScene(*scene, *context), QStringLiteral("Home.pdf"));
        const QByteArray pdf = exporter->singleResourceForScene(*scene, *context);
        EXPECT_EQ(kesTestPDFPageCount(pdf), 1);
        EXPECT_EQ(kesTestPDFPageSize(pdf), QSizeF(375, 667));
        // The document's information dictionary is empty: no title, author, subject or keywords.
        for (const char *field : {"Title", "Author", "Subject", "Keywords"}) EXPECT_TRUE(kesTestPDFInfo(pdf, QString::fromUtf8(field)).isNull()) << field;
    }
}

// What the vector drawing puts on the page, case by case, read back by the
// tools: the page's pixels at 144 dpi, its text and its operators.
TEST_F(SceneVectorRenderer, LayersDrawAsTheirVectorCases)
{
    // Cases are filled in by position, so one that sets a late field has to spell out the defaults
    // before it. A null text pointer or a count of -1 turns that check off.
    struct Case {
        const char *name;
        KesLayerArray layers;
        std::vector<Probe> probes = {};
        std::vector<const char *> contentHolds = {}, contentLacks = {}; // patterns of the uncompressed document
        const char *textFound = nullptr, *textMissing = nullptr;
        int images = -1; // -1: not counted
        KesSceneArray others = {};
        bool warnsOfMasks = false;
    };
    // Red covers (10, 10) to (50, 40) and Blue (30, 20) to (70, 50). They overlap around (40, 30),
    // the point probed to see which lies on top or how they blend.
    const KesLayerPtr red = vectorBox(KesLayerKind_Rectangle, "Red", 10, 10, 40, 30, KesColor::red());
    const KesLayerPtr blueOver = vectorBox(KesLayerKind_Rectangle, "Blue", 30, 20, 40, 30, KesColor::blue());
    // Expected blends are worked out by hand. In the group at 0.5, red over white gives (255, 128,
    // 128), and blue at half over that gives (128, 64, 191). Had the group been flattened before
    // fading, the overlap would be plain half blue, (128, 128, 255). In the single mask case the
    // point (11, 11) lies in the oval's box but outside the oval, so white there shows that the
    // clip follows the shape.
    const std::vector<Case> cases = {
        {"an invisible layer with visible sublayers",
         {vectorHidden(vectorBox(KesLayerKind_Rectangle, "Hidden", 10, 10, 60, 40, KesColor::red(),
                                 {vectorBox(KesLayerKind_Rectangle, "Inner", 5, 5, 20, 20, KesColor::blue())}))},
         {{20, 20, kWhite}, {40, 30, kWhite}}},
        {"every layer in z = 0: sublayer order, a group's members right after it",
         {red, group("Card", {vectorBox(KesLayerKind_Rectangle, "Green", 30, 20, 40, 30, KesColor::green())}),
          vectorBox(KesLayerKind_Rectangle, "Blue", 55, 5, 20, 20, KesColor::blue())},
         {{20, 15, kRed}, {40, 30, kGreen}, {60, 22, kBlue}}},
        {"colour text under a flat transform is text",
         {vectorText("Title", "Hello", 5, 5, 90, 40)},
         {},
         {"\\bTj\\b|\\bTJ\\b"},
         {},
         "Hello"},
        // Drawn as in perspective: the outlines clip the ramp, warped as a picture.
        {"gradient text is glyph outlines",
         {vectorText("Title", "Hello", 5, 5, 90, 40)->replacingFill(vectorAxialFill())},
         {},
         {"\\bW n\\b"},
         {"\\bTj\\b|\\bTJ\\b"},
         nullptr,
         "Hello",
         1},
        {"opacity 0.5 with fill and stroke: one group, no fill under the stroke",
         {kesWithOpacity(vectorStroked(vectorBox(KesLayerKind_Rectangle, "Faded", 20, 10, 50, 40, KesColor::red()), KesColor::blue(), 8, KesStrokePlacement_Center),
                         KesNumber::numberWithValue(0.5))},
         // The stroke's inner half lies over the fill: blue at half over white, no red through it.
         {{22, 30, QColor(128, 128, 255)}, {45, 30, QColor(255, 128, 128)}},
         {"/ca 0\\.5"}},
        {"a group at 0.5: each member faded, overlapping members show through",
         {kesWithOpacity(group("Faded", {red, blueOver}), KesNumber::numberWithValue(0.5))},
         {{20, 15, QColor(255, 128, 128)}, {60, 45, QColor(128, 128, 255)}, {40, 30, QColor(128, 64, 191), 16}}},
        {"Outside stroke never over the interior",
         {vectorStroked(vectorBox(KesLayerKind_Rectangle, "Out", 20, 15, 50, 30, KesColor::red()), KesColor::blue(), 8, KesStrokePlacement_Outside)},
         {{21, 30, kRed}, {17, 30, kBlue}, {45, 14, kBlue}, {45, 16, kRed}}},
        {"Inside stroke never over the exterior",
         {vectorStroked(vectorBox(KesLayerKind_Rectangle, "In", 20, 15, 50, 30, KesColor::red()), KesColor::blue(), 8, KesStrokePlacement_Inside)},
         {{21, 30, kBlue}, {19, 30, kWhite}, {45, 14, kWhite}, {45, 16, kBlue}, {45, 30, kRed}}},
        {"one simple mask clips by its bounds",
         {vectorBox(KesLayerKind_Rectangle, "Holder", 10, 10, 70, 40, KesColor::white(),
                    {vectorBox(KesLayerKind_Oval, "Mask", 0, 0, 30, 40, KesColor::black())->replacingIsMask(true),
                     vectorBox(KesLayerKind_Rectangle, "Masked", 0, 0, 70, 40, KesColor::red())})},
         {{25, 30, kRed}, {60, 30, kWhite}, {11, 11, kWhite}}},
        {"two masks: no mask at all, and the warning",
         {vectorBox(KesLayerKind_Rectangle, "Holder", 10, 10, 70, 40, KesColor::white(),
                    {vectorBox(KesLayerKind_Oval, "Mask", 0, 0, 30, 40, KesColor::black())->replacingIsMask(true),
                     vectorBox(KesLayerKind_Oval, "Mask 2", 40, 0, 20, 20, KesColor::black())->replacingIsMask(true),
                     vectorBox(KesLayerKind_Rectangle, "Masked", 0, 0, 70, 40, KesColor::red())})},
         {{25, 30, kRed}, {75, 45, kRed}},
         {},
         {},
         nullptr,
         nullptr,
         -1,
         {},
         true},
        {"a mask with a visible stroke: no mask at all, and the warning",
         {vectorBox(KesLayerKind_Rectangle, "Holder", 10, 10, 70, 40, KesColor::white(),
                    {vectorStroked(vectorBox(KesLayerKind_Oval, "Mask", 0, 0, 30, 40, KesColor::black()), KesColor::black(), 2, KesStrokePlacement_Center)
                         ->replacingIsMask(true),
                     vectorBox(KesLayerKind_Rectangle, "Masked", 0, 0, 70, 40, KesColor::red())})},
         {{75, 45, kRed}},
         {},
         {},
         nullptr,
         nullptr,
         -1,
         {},
         true},
        {"a video shows its first frame",
         {vectorBox(KesLayerKind_Rectangle, "Film", 20, 10, 60, 40, KesColor::white())->replacingFill(vectorVideoFill())},
         {{50, 30, kRed, 24}, {10, 30, kWhite}},
         {},
         {},
         nullptr,
         nullptr,
         1},
        {"a scene containing itself: the placeholder",
         {kesSymbolLayer("Self", "Home")->changingAttributes(numbers({{"left", 20}, {"top", 10}, {"width", 60}, {"height", 40}}))},
         {{30, 15, QColor(255, 230, 237)}, {50, 30, QColor(237, 13, 79), 24}, {20, 30, QColor(237, 13, 79), 24}}},
        {"a symbol whose scene cannot be found: the placeholder",
         {kesSymbolLayer("Lost", "Nowhere")->changingAttributes(numbers({{"left", 20}, {"top", 10}, {"width", 60}, {"height", 40}}))},
         {{30, 15, QColor(255, 230, 237)}}},
        {"a symbol containing itself: the inner instance is the placeholder",
         {kesSymbolLayer("Card", "Card", KesSymbolContentMode_Resize)->changingAttributes(numbers({{"left", 0}, {"top", 0}, {"width", 100}, {"height", 60}}))},
         {{5, 5, kBlue}, {30, 15, QColor(255, 230, 237)}},
         {},
         {},
         nullptr,
         nullptr,
         -1,
         {kesScene("Card",
                   {vectorBox(KesLayerKind_Rectangle, "Ground", 0, 0, 100, 60, KesColor::blue()),
                    kesSymbolLayer("Again", "Card", KesSymbolContentMode_Resize)->changingAttributes(numbers({{"left", 20}, {"top", 10}, {"width", 60}, {"height", 40}}))},
                   {100, 60})}},
        {"the outer shadow of a layer with sublayers is cast once",
         {vectorBox(KesLayerKind_Rectangle, "Card", 20, 10, 50, 30, KesColor::red(), {vectorBox(KesLayerKind_Rectangle, "Child", 30, 15, 30, 25, KesColor::blue())})
              ->changingAttributes(changes({{"outerShadow_isVisible", ns::Number::numberWithBool(true)}}))},
         {{30, 20, kRed}, {55, 35, kBlue}},
         {},
         {},
         nullptr,
         nullptr,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is made anew for each case, so the warnings counted at the end are those of
        // this case alone.
        KesLogCapture log;
        // The scene is always called Home, and the case of a scene containing itself relies on
        // that name: its symbol refers to Home.
        KesSceneArray scenes{kesScene("Home", c.layers, {100, 60})};
        scenes.insert(scenes.end(), c.others.begin(), c.others.end());
        KesError error;
        const QByteArray pdf = pdfOf(scenes, &error);
        // The exporter's message is printed on failure, since an empty result alone would not tell
        // why the export stopped.
        ASSERT_FALSE(pdf.isEmpty()) << error.message.toStdString();
        const QImage page = kesTestPDFRender(pdf, 144);
        ASSERT_FALSE(page.isNull());
        QString file = QString::fromUtf8(c.name).left(40);
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        page.save(vectorPicturePath(QStringLiteral("vector-%1.png").arg(file)));
        // The factor 2 belongs to the 144 dpi above: two pixels for each point of the 72 per inch.
        for (const Probe &probe : c.probes) EXPECT_TRUE(vectorPixelNear(page, 2, probe));
        const QString content = kesTestPDFContent(pdf);
        // The entries are regular expressions, hence the escaped dot in the opacity pattern. An
        // unescaped one would match any character there.
        for (const char *pattern : c.contentHolds) EXPECT_TRUE(content.contains(QRegularExpression(QString::fromUtf8(pattern)))) << pattern;
        for (const char *pattern : c.contentLacks) EXPECT_FALSE(content.contains(QRegularExpression(QString::fromUtf8(pattern)))) << pattern;
        // Extracted text tells real text from outlines. The gradient title looks like letters on
        // the page, yet its word must not be found here.
        const QString text = kesTestPDFText(pdf);
        if (c.textFound) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.textFound))) << text.toStdString();
        }
        if (c.textMissing) {
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.textMissing))) << text.toStdString();
        }
        if (c.images >= 0) {
            EXPECT_EQ(kesTestPDFImages(pdf).size(), qsizetype(c.images));
        }
        // The message is compared literally, so a change of its wording in the renderer has to be
        // made here as well. Otherwise the cases that expect a warning would count none.
        const qsizetype warnings = log.lines.filter(QStringLiteral("Support for masking in PDF export is not perfect. Only a single sublayer can be used as a "
                                                                   "mask, and only its fill can be used, and the fill must not contain any transparency."))
                                       .size();
        // Exactly one line is expected, so a renderer that repeated the warning for each mask
        // would fail the case with two masks.
        EXPECT_EQ(warnings, c.warnsOfMasks ? 1 : 0);
    }
}

// Colour text is real text in an embedded face: pdftotext finds it and
// pdffonts lists the font as embedded.
TEST_F(SceneVectorRenderer, ColourTextIsSelectableInAnEmbeddedFace)
{
    // The page is wider than in the other cases so that the 150 point text box fits on it and the
    // phrase can stay on one line.
    const QByteArray pdf = pdfOf({kesScene("Home", {vectorText("Title", "Export me", 5, 5, 150, 40)}, {160, 60})});
    EXPECT_TRUE(kesTestPDFText(pdf).contains(QStringLiteral("Export me")));
    const QStringList fonts = kesTestPDFFonts(pdf);
    // This is an ASSERT because the lines below index the first entry, which an empty list does
    // not have.
    ASSERT_EQ(fonts.size(), 1) << fonts.join(QLatin1Char('\n')).toStdString();
    // The name is searched for rather than compared, as an embedded subset carries a tag in front
    // of the font name and the line holds further columns.
    EXPECT_TRUE(fonts[0].contains(QStringLiteral("Inter"))) << fonts[0].toStdString();
    // The emb column: "yes".
    EXPECT_TRUE(fonts[0].contains(QRegularExpression(QStringLiteral("\\byes\\b")))) << fonts[0].toStdString();
}

// The clip that keeps an Outside stroke off the interior ends with the
// stroke: the layer's own text, drawn inside the bounds after it, stays
// whole. Inside the bounds the stroked page is the page of the text alone.
// (Text layers are made without a stroke; this one is given one, as a
// stored layer may carry both.)
TEST_F(SceneVectorRenderer, TextSurvivesTheClipOfAnOutsideStroke)
{
    const KesLayerPtr text = vectorText("Title", "Hello", 20, 15, 80, 30);
    // The bounds are (20, 15) to (100, 45). An Outside stroke of 6 fills x from 14 to 20 and 100
    // to 106, and y from 9 to 15 and 45 to 51. The blue probes further down sit in the middle of
    // those four bands.
    const KesLayerPtr outlined = vectorStroked(text->replacingStroke(KesStroke::defaultStroke()), KesColor::blue(), 6, KesStrokePlacement_Outside);
    // Without a visible stroke both pages would be the same and the comparison below would pass
    // without testing anything.
    ASSERT_TRUE(outlined->stroke() && outlined->stroke()->isVisible());
    const QByteArray plainPDF = pdfOf({kesScene("Home", {text}, {120, 60})});
    const QByteArray strokedPDF = pdfOf({kesScene("Home", {outlined}, {120, 60})});
    // Both pages are brought to one format without alpha, so that pixels can be compared value by
    // value.
    const QImage plain = kesTestPDFRender(plainPDF, 144).convertToFormat(QImage::Format_RGB32);
    const QImage stroked = kesTestPDFRender(strokedPDF, 144).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(stroked.isNull());
    plain.save(vectorPicturePath(QStringLiteral("vector-text-alone.png")));
    stroked.save(vectorPicturePath(QStringLiteral("vector-text-outside-stroke.png")));

    // The bounds in pixels are 160 by 60, starting at (40, 30). QRect's right and bottom are the
    // last pixels inside, 199 and 89, which is why the loops use <=.
    const QRect interior(2 * 20, 2 * 15, 2 * 80, 2 * 30);
    // Counting dark pixels guards against two equally empty pages, which would match each other.
    // Blue also counts as dark, with a grey value of 39, so the count cannot tell text from a
    // stroke that spilled inside. The image comparison does that.
    int inked = 0;
    for (int y = interior.top(); y <= interior.bottom(); ++y)
        for (int x = interior.left(); x <= interior.right(); ++x) inked += qGray(stroked.pixel(x, y)) < 128;
    EXPECT_GT(inked, 200) << "the text is missing from the stroked layer";
    // The bounds' own edge pixels are shared with the stroke's antialiasing.
    const QRect inner = interior.adjusted(1, 1, -1, -1);
    // A tolerance of 2 is enough because both pages come from the same rasteriser and should draw
    // the glyphs at the same place.
    EXPECT_TRUE(kesImagesMatch(stroked.copy(inner), plain.copy(inner), {.channelTolerance = 2}));
    // The stroke lies outside the bounds, all around them.
    for (const Probe &probe : {Probe{17, 30, kBlue}, Probe{103, 30, kBlue}, Probe{60, 12, kBlue}, Probe{60, 48, kBlue}, Probe{22, 17, kWhite}})
        EXPECT_TRUE(vectorPixelNear(stroked, 2, probe));
    // The pixels could also be right if the text had been turned into outlines. Finding the word
    // shows that it is still text.
    EXPECT_TRUE(kesTestPDFText(strokedPDF).contains(QStringLiteral("Hello")));
}

namespace {

// A gradient paint of a kind the renderer does not know. It lays out
// nothing itself: the fields are an axial paint's, so that it is a complete
// paint everywhere but in the renderer's dispatch.
class VectorUnknownGradient final : public KesPaintGradient {
public:
    // The base class is built from the parameter, not from m_axial, because members are
    // initialised after the base.
    explicit VectorUnknownGradient(const KesPaintGradientAxialPtr &axial) : KesPaintGradient(axial->parts(), axial->attributePrefix()), m_axial(axial) {}
    // The value must be one that the renderer's dispatch does not handle. If a gradient kind with
    // this number were added there, the error cases would no longer reach the message they expect.
    KesGradientKind gradientKind() const override { return KesGradientKind(7); }
    // The table belongs to the axial paint, which m_axial keeps alive for as long as this object.
    const KesFieldTable<Parts> &fieldTable() const override { return m_axial->fieldTable(); }
    std::vector<KesObjectPtr> gizmosForLayerNavigator(const std::shared_ptr<const KesGradientHandleNavigator> &, const QString &) const override { return {}; }
    // The expected messages contain this name followed by a colon, so both have to be changed
    // together.
    QString className() const override { return QStringLiteral("VectorUnknownGradient"); }

protected:
    // The parts and prefix are ignored: a changed copy is still this unknown kind, with the axial
    // paint's values as they were. That way the kind survives whatever copying happens on the way
    // to the renderer.
    KesPaintGradientPtr make(const Parts &, const QString &) const override { return std::make_shared<VectorUnknownGradient>(m_axial); }
    std::vector<KesObjectPtr> geometryDescriptionComponents() const override { return {}; }
    KesTextFillColor textFillOfGradient(const KesGradient &, const cg::Rect &, const KesEvaluationContext *) const override { return {}; }
    void drawThumbnailOfGradient(const KesGradient &, const cg::Path &, cg::Context &, const KesEvaluationContext *) const override {}

private:
    // Shared by the copies that make returns, which is possible because none of them changes it.
    KesPaintGradientAxialPtr m_axial;
};

} // namespace

// Programming errors stop the drawing with their messages, under a flat
// transform and in perspective alike.
TEST_F(SceneVectorRenderer, ProgrammingErrorsStopTheDrawing)
{
    // The prefix is a parameter because the same paint is needed once for a fill and once for a
    // stroke, and each has its own attribute prefix.
    const auto unknown = [](const QString &prefix) {
        return std::make_shared<VectorUnknownGradient>(KesPaintGradientAxial::paintGradientAxialWithGradient(
            KesGradient::gradientWithColors({KesColor::red(), KesColor::blue()}), KesNumber::numberWithValue(0), KesNumber::numberWithValue(0.5),
            KesNumber::numberWithValue(1), KesNumber::numberWithValue(0.5), prefix));
    };
    const KesFillPtr unknownFill = KesFill::fillWithPaint(unknown(KesAttributeFillPrefix), true, KesAttributeFillPrefix);
    // The stroke's paint is replaced and its other values are kept, so the layer handed in must
    // already have a stroke. The case passes it through vectorStroked first, which also makes that
    // stroke visible.
    const auto strokedInUnknown = [&](const KesLayerPtr &layer) { return layer->replacingStroke(layer->stroke()->replacingPaint(unknown(KesAttributeStrokePrefix))); };
    // This layer is never drawn. It supplies a geometry that is not resizable, which the text
    // layer in the last case is then given.
    const KesLayerPtr bezier = KesLayer::layerForKind(KesLayerKind_Bezier, QStringLiteral("Pen"));
    struct Case {
        const char *name;
        KesLayerPtr layer;
        const char *message;
    };
    // The messages are the texts the assertions must carry. The two gradient cases share one
    // message, so the case name in the trace tells which of them failed.
    const std::vector<Case> cases = {
        {"a fill of an unknown gradient kind", vectorBox(KesLayerKind_Rectangle, "Odd", 10, 10, 40, 30, KesColor::red())->replacingFill(unknownFill),
         "Gradient Kind not handled: VectorUnknownGradient:"},
        {"a stroke of an unknown gradient kind",
         strokedInUnknown(vectorStroked(vectorBox(KesLayerKind_Rectangle, "Odd", 10, 10, 40, 30, KesColor::red()), KesColor::blue(), 4, KesStrokePlacement_Center)),
         "Gradient Kind not handled: VectorUnknownGradient:"},
        {"a text layer whose geometry is not resizable", vectorText("Title", "Hello", 5, 5, 90, 40)->replacingGeometry(bezier->geometry()),
         "[layer.geometry isKindOfClass: KesGeometryResizable.class]"},
    };
    // Layer coordinates to the page through a projective map no affine transform equals.
    ca::Transform3D projective;
    // No translation is needed here, unlike in the perspective tests, since nothing is probed and
    // the map just has to be truly projective.
    projective.m14 = 0.001;
    for (const Case &c : cases) {
        context = KesContext::emptyContext()->replacingModel(kesModel({kesScene("Home", {c.layer}, {100, 60})}));
        const KesScenePtr scene = context->model()->scenes().front();
        const KesLayerPtr placed = scene->rootLayer()->sublayers().front();
        for (const bool perspective : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (perspective ? ", in perspective" : ", flat"));
            // Each run gets a page of its own, because the drawing stops midway and leaves its
            // graphics state unfinished. For the same reason the page is neither ended nor closed.
            auto pdf = cg::PDFContext::create(cg::Rect(0, 0, 100, 60));
            pdf->beginPage();
            if (perspective) {
                KesSceneVectorRenderer renderer;
                // This enters at a single layer with a transform given by the caller, while
                // renderScene below starts from the scene. The same programming error must be
                // caught on both ways.
                EXPECT_KES_ASSERTION(renderer.render3DLayer(*placed, true, projective, 1, true, *pdf, *context), c.message);
            } else {
                EXPECT_KES_ASSERTION(KesSceneVectorRenderer::renderScene(*scene, *pdf, *context), c.message);
            }
        }
    }
}

namespace {

// An 8 × 8 picture of four coloured quarters, stretched over its box.
KesFillPtr vectorImageFill()
{
    // The context counts y upwards, so the quarters at y = 4 form the upper row: orange and green
    // above, blue and yellow below. Four different colours make a mirrored or turned picture show
    // up in the comparison.
    auto picture = cg::Context::createBitmap(8, 8);
    const struct {
        cg::Rect r;
        double red, green, blue;
    } quarters[] = {{cg::Rect(0, 4, 4, 4), 1, 0.5, 0}, {cg::Rect(4, 4, 4, 4), 0, 0.6, 0.3}, {cg::Rect(0, 0, 4, 4), 0.2, 0.2, 0.8}, {cg::Rect(4, 0, 4, 4), 0.9, 0.9, 0.2}};
    for (const auto &q : quarters) {
        picture->setRGBFillColor(q.red, q.green, q.blue, 1);
        picture->fillRect(q.r);
    }
    return KesFill::fillWithPaint(KesPaintImage::paintImageWithImage(KesImage::imageWithResource(KesImageResource::imageResourceFromCGImage(picture->createImage(), 1)),
                                                                     KesPaintFitMode_Stretch, KesAttributeFillPrefix),
                                  true, KesAttributeFillPrefix);
}

KesFillPtr vectorRadialFill()
{
    // The colours differ from the axial ramp's red and blue, so the two ovals cannot be mistaken
    // for each other in the saved pictures.
    return KesFill::fillWithPaint(KesPaintGradientRadial::paintGradientRadialWithGradient(KesGradient::gradientWithColors({KesColor::green(), KesColor::blue()}),
                                                                                          KesNumber::numberWithValue(0.5), KesNumber::numberWithValue(0.5),
                                                                                          KesNumber::numberWithValue(0.5), KesAttributeFillPrefix),
                                  true, KesAttributeFillPrefix);
}

// Rectangles with colour fills and the three stroke placements, ovals with
// linear and radial gradients, a rotated group, an image fill and colour
// text: every kind the page keeps as vectors (no perspective, shadows or
// angular gradients).
KesScenePtr vectorReferenceScene()
{
    const auto box = [](KesLayerKind kind, const char *name, double x, double y, double w, double h) {
        return layer(kind, name, {{"left", x}, {"top", y}, {"width", w}, {"height", h}})->replacingIsClipping(false);
    };
    // The width of 10 is chosen with the rows in mind: the Center stroke ends at y = 95, the
    // Inside one stays within 120 to 180, and the Outside one begins at 200. No stroke touches its
    // neighbour, so each placement can be judged separately.
    const auto stroked = [&](const char *name, double y, std::int64_t placement) {
        return vectorStroked(box(KesLayerKind_Rectangle, name, 30, y, 140, 60)->changingAttributes(changes({{"fill_color", KesColor::colorWithRed(1, 0.8, 0.2, 1)}})),
                             KesColor::colorWithRed(0.1, 0.2, 0.7, 1), 10, placement);
    };
    // The layers are laid out side by side without covering each other, so a difference between
    // the two exports can be traced to one kind of drawing. The turned group adds slanted edges,
    // and its child shows that the group's rotation reaches its members.
    return kesScene("Reference",
                    {stroked("Center", 30, KesStrokePlacement_Center), stroked("Inside", 120, KesStrokePlacement_Inside),
                     stroked("Outside", 210, KesStrokePlacement_Outside),
                     box(KesLayerKind_Oval, "Linear", 210, 30, 130, 90)->replacingFill(vectorAxialFill()),
                     box(KesLayerKind_Oval, "Radial", 210, 150, 130, 130)->replacingFill(vectorRadialFill()),
                     group("Turned", {box(KesLayerKind_Rectangle, "Tile", 60, 320, 120, 80)->changingAttributes(changes({{"fill_color", KesColor::red()}}))})
                         ->changingAttributes(numbers({{"rotationZ", 20}})),
                     box(KesLayerKind_Rectangle, "Photo", 220, 330, 120, 90)->replacingFill(vectorImageFill()),
                     vectorText("Caption", "Colour text", 40, 470, 300, 60)->changingAttributes(changes({{"fill_color", KesColor::colorWithRed(0.8, 0.1, 0.3, 1)}}))},
                    {375, 667});
}

class SceneVectorRendererOnDevice : public KesGPUTest {};

} // namespace

// The reference page, rendered back at 144 dpi, is the PNG kind's picture
// at 2× within the rasterisers' differences; its one picture is the image
// fill, its text is text in an embedded face.
TEST_F(SceneVectorRendererOnDevice, TheReferencePageMatchesThePicture)
{
    // The PNG export is what needs the device. Without one there is no picture to compare with,
    // and the body ends before anything is exported.
    if (!device) return;
    if (!kesTestPDFToolsAvailable()) GTEST_SKIP() << "poppler-utils and qpdf are not installed";
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(kesModel({vectorReferenceScene()}));
    const KesScenePtr scene = context->model()->scenes().front();
    KesError error;
    // The PDF is exported at scale 1 and rasterised at 144 dpi, the PNG at scale 2. Both end up at
    // 750 by 1334 pixels, which the comparison needs.
    const QByteArray pdf = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_PDF>(1)->singleResourceForScene(*scene, *context, &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.message.toStdString();
    EXPECT_EQ(kesTestPDFPageSize(pdf), QSizeF(375, 667));
    const QByteArray png = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_PNG>(2)->singleResourceForScene(*scene, *context, &error);
    ASSERT_FALSE(png.isEmpty()) << error.message.toStdString();
    const QImage picture = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    const QImage page = kesTestPDFRender(pdf, 144).convertToFormat(QImage::Format_RGB32);
    // Both pictures are saved before they are compared, so a failed run leaves them behind for
    // viewing.
    picture.save(vectorPicturePath(QStringLiteral("vector-reference-png.png")));
    page.save(vectorPicturePath(QStringLiteral("vector-reference-pdf.png")));
    // The budget is 750 * 1334 * 3 / 100 = 30015 pixels, three in a hundred, that may differ by
    // more than 24, mainly along antialiased edges. The division has to come last: in whole
    // numbers 3 / 100 alone is 0.
    EXPECT_TRUE(kesImagesMatch(page, picture, {.channelTolerance = 24, .pixelBudget = 750 * 1334 * 3 / 100}));

    // Gradients in a flat scene must stay vectors. A second picture in this list would mean that
    // one of them, or the text, had been turned into a bitmap, which the pixel comparison alone
    // could miss.
    EXPECT_EQ(kesTestPDFImages(pdf).size(), 1) << kesTestPDFImages(pdf).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(kesTestPDFText(pdf).contains(QStringLiteral("Colour text")));
    const QStringList fonts = kesTestPDFFonts(pdf);
    // One font is expected because the scene has a single text layer. The check also protects the
    // index below.
    ASSERT_EQ(fonts.size(), 1);
    EXPECT_TRUE(fonts[0].contains(QStringLiteral("Inter"))) << fonts[0].toStdString();
}
