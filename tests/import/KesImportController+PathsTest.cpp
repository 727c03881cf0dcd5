/*
 * Runs pictures, movies and pasted text through the import controller and checks the model that
 * comes out. The tests hand content objects to run(), whose second argument picks the form: true
 * puts the results as layers into the first scene, false gives them scenes of their own that
 * follow it. From there the checks descend from scene to layer to fill or text, with null checks
 * before a cast result is used. The last test imports nothing and calls the controller's naming
 * function directly.
 */
#include "KesImportFixture.h"
#include "KesTestDocument.h"
#include "KesTestMovie.h"

#include "platform/text/CTAttributedString.h"
#include "platform/text/CTFont.h"
#include "styles/KesFill.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesText.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesString.h"

#include <limits>

using namespace kes_import_test;
using kes_test_document::numberOf;

namespace {

// Walks from the layer through its fill, paint and image to the first resource. A paint or image
// of another class, or an image without resources, gives null, which the caller asserts on. The
// layer and its fill are dereferenced unchecked, so both must exist.
KesImageResourcePtr resourceOfImageLayer(const KesLayerPtr &layer)
{
    const auto paint = std::dynamic_pointer_cast<const KesPaintImage>(layer->fill()->paint());
    const auto image = paint ? std::dynamic_pointer_cast<const KesImage>(paint->image()) : nullptr;
    return image && !image->resources().empty() ? image->resources().front() : nullptr;
}

// ---- pictures

// The bytes kept are the shorter of the file's and their PNG re-encoding:
// an uncompressed picture shrinks, one already as our encoder
// writes it keeps its own bytes, and so does a JPEG, whose PNG is longer.
TEST_F(KesImportTest, APictureKeepsItsBytesUnlessItsReencodingIsStrictlyShorter)
{
    // Decoding this PNG and encoding it again yields "ours" below, so the first two cases hold the
    // same 40 by 20 picture and differ in their encoding alone. That isolates the rule under test:
    // the first must be replaced, the second must not.
    const QByteArray padded = png(40, 20, QColor(200, 30, 30), true);
    const cg::ImagePtr picture = KesImageResource::CGImageFromData(padded);
    ASSERT_NE(picture, nullptr);
    const QByteArray ours = KesImageResource::dataFromCGImage(*picture, QStringLiteral("public.png"));
    ASSERT_FALSE(ours.isEmpty());
    // The arithmetic gives the same uneven pixels on each run, and such a picture compresses badly
    // as PNG. At JPEG quality 30 the file is small, so its PNG re-encoding comes out longer and
    // the JPEG has to survive.
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) noise.setPixel(x, y, qRgb((x * 37 + y * 91) % 256, (x * y * 13) % 256, (x * 7 + y * y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(noise.save(&buffer, "JPEG", 30));

    // The flag "replaced" picks the checks: a replaced picture must be smaller and typed as PNG, a
    // kept one must hold its input bytes and its input UTI.
    struct Case {
        const char *name;
        QString UTI;
        QByteArray data;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"an uncompressed PNG", QStringLiteral("public.png"), padded, true},
        {"a PNG as our encoder writes it", QStringLiteral("public.png"), ours, false},
        {"a JPEG", QStringLiteral("public.jpeg"), jpeg, false},
    };
    for (const Case &c : cases) {
        // Imported alone and as a layer, so the picture is the front layer of the first scene.
        const ImportResult result = run({contentObject(c.UTI, c.data, QStringLiteral("pic"))}, true);
        ASSERT_NE(result.model, nullptr) << c.name;
        const KesImageResourcePtr resource = resourceOfImageLayer(firstSceneLayers(result.model).front());
        ASSERT_NE(resource, nullptr) << c.name;
        // In the second branch EXPECT_EQ receives two char pointers and compares addresses, not
        // contents. It passes while the resource and the case share one QByteArray buffer; a deep
        // copy along the way would fail it even with equal bytes.
        if (c.replaced) {
            EXPECT_LT(resource->data().size(), c.data.size()) << c.name;
            EXPECT_EQ(resource->UTI(), QStringLiteral("public.png")) << c.name;
        } else {
            // The very bytes read, not an equal re-encoding.
            EXPECT_EQ(resource->data().constData(), c.data.constData()) << c.name;
            EXPECT_EQ(resource->UTI(), c.UTI) << c.name;
        }
    }
}

TEST_F(KesImportTest, APictureImportedAsASceneGetsASceneOfItsOwnSize)
{
    // "@2x" in the name does not make the scene half or twice the layer.
    const ImportResult result = run({pngObject("icon@2x", 64, 32), contentObject(QStringLiteral("public.png"), png(8, 8))}, false);
    ASSERT_NE(result.model, nullptr);
    const KesSceneArray &scenes = result.model->scenes();
    // Two objects give three scenes: index 0 is the import's own first scene, so the pictures
    // start at index 1 and keep the order in which they were passed.
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[1]->name(), QStringLiteral("icon@2x"));
    EXPECT_EQ(scenes[1]->frameWithoutContext().size, cg::Size(64, 32));
    const KesLayerPtr &layer = scenes[1]->rootLayer()->sublayers().front();
    EXPECT_EQ(layer->name(), QStringLiteral("icon@2x"));
    // The layer fills its scene from the left edge: 64 by 32 in a scene of 64 by 32. Halving for
    // "@2x" would show here as 32 by 16.
    EXPECT_EQ(numberOf(layer, "width"), 64);
    EXPECT_EQ(numberOf(layer, "height"), 32);
    EXPECT_EQ(numberOf(layer, "left"), 0);
    // Pasted without a name.
    EXPECT_EQ(scenes[2]->name(), QStringLiteral("Image"));
}

// ---- movies

TEST_F(KesImportTest, AMovieBecomesALayerPlayingItOnceAtFullVolume)
{
    // Filled by the movie maker and printed if it returns no bytes, so a failure to build the
    // input can be told from a failure to import it.
    QString message;
    const QByteArray movie = KesMakeTestMovie({.width = 64, .height = 48}, &message);
    ASSERT_FALSE(movie.isEmpty()) << qPrintable(message);
    const ImportResult result = run({contentObject(QStringLiteral("public.mpeg-4"), movie, QStringLiteral("clip"))}, true);
    ASSERT_NE(result.model, nullptr);
    EXPECT_EQ(result.error, nullptr);
    const KesLayerPtr &layer = firstSceneLayers(result.model).front();
    EXPECT_EQ(layer->name(), QStringLiteral("clip"));
    EXPECT_EQ(layer->kind(), KesLayerKind_Rectangle);
    EXPECT_EQ(numberOf(layer, "width"), 64);
    EXPECT_EQ(numberOf(layer, "height"), 48);
    // The cast pins the exact kind of video paint; the playback checks below need its interface,
    // hence the assertion before them.
    const auto paint = std::dynamic_pointer_cast<const KesPaintVideoAutomatic>(layer->fill()->paint());
    ASSERT_NE(paint, nullptr);
    EXPECT_TRUE(layer->fill()->isVisible());
    EXPECT_EQ(paint->mode(), KesPaintFitMode_AspectFit);
    EXPECT_EQ(numberOf(paint->volume()), 1);
    EXPECT_EQ(paint->speed(), 1);
    EXPECT_EQ(paint->delay(), 0);
    EXPECT_EQ(paint->trimStart(), 0);
    EXPECT_EQ(paint->trimEnd(), 0);
    EXPECT_FALSE(paint->isLooping());
    EXPECT_EQ(paint->attributePrefix(), QStringLiteral("fill_"));
    const auto image = std::dynamic_pointer_cast<const KesImage>(paint->video());
    ASSERT_NE(image, nullptr);
    // A lower bound instead of an exact length, so small differences in how the duration is read
    // do not matter, while a zero or missing duration fails.
    EXPECT_GT(image->duration(), 1.5);
}

// ---- text

TEST_F(KesImportTest, PastedTextBecomesATextLayerMeasuredInTheDefaultFont)
{
    const QString oneLine = QStringLiteral("Hello");
    const QString twoLines = QStringLiteral("Hello\nworld");
    const ImportResult result =
        run({contentObject(QStringLiteral("public.utf8-plain-text"), oneLine.toUtf8()), contentObject(QStringLiteral("public.utf8-plain-text"), twoLines.toUtf8())},
            true);
    ASSERT_NE(result.model, nullptr);
    const KesLayerArray &layers = firstSceneLayers(result.model);
    ASSERT_EQ(layers.size(), 2u);
    // The same font and size that the layers are expected to report further down. The expected box
    // is measured with it here, so the test holds no pixel numbers that depend on the installed
    // font.
    const ct::FontRef font = ct::Font::create(QStringLiteral("HelveticaNeue"), 40);
    ASSERT_NE(font, nullptr);
    for (std::size_t i = 0; i < 2; ++i) {
        const QString text = i == 0 ? oneLine : twoLines;
        const KesLayerPtr &layer = layers[i];
        EXPECT_EQ(layer->kind(), KesLayerKind_Text);
        EXPECT_EQ(layer->name(), i == 0 ? oneLine : twoLines);
        // Layers of one import are stepped 10 points to the right: the first lies at 0, the second
        // at 10.
        EXPECT_EQ(numberOf(layer, "left"), 10.0 * double(i));
        const auto string = std::dynamic_pointer_cast<const KesString>(layer->attributeValueForName(QStringLiteral("string")));
        ASSERT_NE(string, nullptr);
        EXPECT_EQ(string->value(), text);
        // With an infinite width nothing wraps, so the newline in the second text is its sole line
        // break.
        const cg::Size size = ct::AttributedStringBoundingSize(ct::AttributedString(text, font), std::numeric_limits<double>::infinity());
        EXPECT_DOUBLE_EQ(numberOf(layer, "width"), size.width);
        EXPECT_DOUBLE_EQ(numberOf(layer, "height"), size.height);
        EXPECT_EQ(layer->text()->fontNameInContext(nullptr), QStringLiteral("HelveticaNeue"));
        EXPECT_EQ(layer->text()->fontSizeInContext(nullptr), 40);
    }
    // Two lines stand twice as tall as one in the same width of "Hello".
    EXPECT_NEAR(numberOf(layers[1], "height"), 2 * numberOf(layers[0], "height"), 1);

    // As a scene: one size for the scene and its layer; empty text imports nothing.
    const ImportResult scene = run({contentObject(QStringLiteral("public.utf8-plain-text"), oneLine.toUtf8()),
                                    contentObject(QStringLiteral("public.utf8-plain-text"), QByteArray(""))},
                                   false);
    ASSERT_NE(scene.model, nullptr);
    // The first scene and the one for "Hello" make two; had the empty text been imported there
    // would be three.
    ASSERT_EQ(scene.model->scenes().size(), 2u);
    EXPECT_EQ(scene.model->scenes()[1]->name(), oneLine);
    EXPECT_EQ(scene.model->scenes()[1]->frameWithoutContext().size.width, numberOf(layers[0], "width"));
}

TEST_F(KesImportTest, ATextLayerIsNamedAfterItsTextCutNearTwentyCharacters)
{
    struct Case {
        const char *name;
        QString text;
        QString layerName;
    };
    // Words end at 5, 11, 17, 21 and 26.
    const QString words = QStringLiteral("Hello there folks and more");
    // These 30 letters and digits offer no word end to cut at, so the name stops after 21
    // characters, in the middle of the word.
    const QString oneWord = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    const QString twenty = QStringLiteral("line one\nline two\n12");
    // A letter with its combining accent at 20–21 stays whole.
    const QString accented = QStringLiteral("abcdefghijklmnopqrste\u0301uvwxyzabcdefgh");
    // The limit lies just past twenty: "Hello there folks and" keeps 21 characters, while the text
    // of exactly 20 stays whole, line breaks included. In the accented text the "e" is at index 20
    // and its accent at 21, so a cut after 21 would part them and the name takes 22.
    const std::vector<Case> cases = {
        {"cut after the fourth word", words, QStringLiteral("Hello there folks and")},
        {"one long word", oneWord, oneWord.left(21)},
        {"exactly twenty", twenty, twenty},
        {"a composed character at twenty", accented, accented.left(22)},
        {"short", QStringLiteral("Hi"), QStringLiteral("Hi")},
    };
    ASSERT_EQ(words.size(), 26);
    ASSERT_EQ(twenty.size(), 20);
    for (const Case &c : cases) EXPECT_EQ(KesImportController::nameOfTextLayerFromString(c.text), c.layerName) << c.name;
}

} // namespace
