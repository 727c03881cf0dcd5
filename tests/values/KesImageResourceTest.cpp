/*
 * Checks image resources, which pair encoded bytes with a type, a scale, a pixel size and a
 * decoded picture, and the images that group them. Small helpers draw PNGs in memory, so the tests
 * need no picture files beside them. Most resources come from the factory functions, which find or
 * check the type and decode the bytes. The constructor is called directly where a test wants bytes
 * and picture that do not belong together. The storage tests write an image inside a holder, read
 * it back and compare the texts of two passes; the classes have to be registered before anything
 * is decoded.
 */
#include "values/KesImage.h"
#include "values/KesImageResource.h"

#include "KesTestMovie.h"
#include "KesTestSupport.h"
#include "KesValuesTestSupport.h"
#include "KesTestIdentifiers.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "platform/core/KesLog.h"
#include "KesLogCapture.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>

#include <cmath>

namespace {

// Draws a picture of one colour and encodes it as PNG. With dpi 0 the resolution setters are
// skipped and the image keeps Qt's default resolution, which the tests below rely on not to change
// the scale.
QByteArray png(int w, int h, int dpi = 0, QColor colour = QColor(200, 30, 40))
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    if (dpi > 0) {
        // Qt keeps the resolution as whole dots per metre: 144 dpi gives 144 / 0.0254 = 5669.3,
        // stored as 5669, and 72 dpi gives 2835. Converted back, 5669 is 143.99 dpi, so a reader
        // cannot count on exactly 144.
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    }
    QByteArray bytes;
    // The buffer writes straight into bytes and keeps a pointer to it, so bytes is declared first
    // and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// Collects the log while alive.
QString writeFile(const QTemporaryDir &dir, const QString &relative, const QByteArray &bytes)
{
    const QString path = dir.filePath(relative);
    // QFile creates no folders, and the relative path may name some, as in
    // "drawable-xhdpi/icon.png".
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // EXPECT and not ASSERT, because ASSERT leaves with a bare return and does not compile in a
    // function that returns a value. The file is closed by its destructor on return, so the caller
    // can read the path at once.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The default bytes are encoded anew for each call. Two calls with the same scale therefore give
// separate objects with equal content, which the sharing tests need.
KesImageResourcePtr resourceAt(double scale, const QByteArray &bytes = png(4, 4))
{
    return KesImageResource::imageResourceWithUTI(QStringLiteral("public.png"), bytes, scale);
}

// Writes the objects (each with its own texts) and reads them back.
std::shared_ptr<const ns::Array> roundTrip(const std::vector<KesObjectPtr> &roots, std::vector<QByteArray> *texts, KesError *error)
{
    // Encodes the roots, keeps the texts for the caller to compare, and decodes those same texts.
    // One delegate serves both directions, so the identifiers written by the coder are resolved by
    // the object that handed them out.
    KesRegisterValuesClasses();
    KesTestIdentifiers delegate;
    const auto encoded = KesJSONCoder::encodedObjects(roots, &delegate, error);
    if (!encoded) {
        // The failure is recorded here because callers may pass no error object; the null result
        // then stops them at their own check.
        ADD_FAILURE() << "encoding: " << (error ? error->message.toStdString() : "");
        return nullptr;
    }
    // The caller's vector may still hold the texts of an earlier pass.
    texts->clear();
    for (const KesJSONEncodedObject &e : *encoded) texts->push_back(e.json);
    // The decoder finds a class by the name stored under "#c", so the holder has to be known
    // before the next line.
    KesRegisterCodableClass<KesTestHolder>(QStringLiteral("KesTestHolder"));
    return KesJSONDecoder::decodeObjectsFromArrayOfJSONs(*texts, &delegate, error);
}

} // namespace

TEST(KesImageResource, ScaleFromNames)
{
    struct Case { const char *name; double scale; };
    const Case cases[] = {
        {"icon@2x.png", 2},   {"icon@3x~ipad.png", 3}, {"icon~iphone@2x.png", 2}, {"icon_4x", 4},     {"icon-xxhdpi.png", 3},
        {"icon-tvdpi", 1.33}, {"icon-ldpi", 0.75},     {"icon", 0},               {"ICON@2X.png", 0}, {"icon-xhdpi.png", 2},
        {"icon-hdpi", 1.5},   {"icon-xxxhdpi", 4},     {"a.b@2x.c", 2},           {"icon-nodpi", 1},  {"icon@2x~mac", 2},
    };
    // Doubles are compared exactly, so the density table has to hold the same literals as this
    // one, 1.33 for tvdpi included.
    for (const Case &c : cases) EXPECT_EQ(KesImageResource::scaleFromFilename(QString::fromUtf8(c.name)), c.scale) << c.name;
}

TEST(KesImageResource, PicturesFromBytes)
{
    // Neither type nor scale is given: the type is detected from the bytes, and the scale falls
    // back to 1.
    const KesImageResourcePtr r = KesImageResource::imageResourceWithData(png(20, 10));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->UTI(), "public.png");
    EXPECT_EQ(r->scale(), 1);
    EXPECT_TRUE(KesSize2DEqual(r->pixelSize(), {20, 10}));
    ASSERT_TRUE(r->CGImage());
    EXPECT_EQ(r->CGImage()->width(), 20u);
    EXPECT_FALSE(r->isVideo());
    EXPECT_EQ(r->duration(), 0);
    // 144 dots per inch means a double-resolution picture, whatever was asked.
    EXPECT_EQ(KesImageResource::imageResourceWithUTI("public.png", png(20, 10, 144), 3)->scale(), 2);
    // At 72 dpi the picture makes no claim of its own, so the requested scale of 3 stands.
    EXPECT_EQ(KesImageResource::imageResourceWithUTI("public.png", png(20, 10, 72), 3)->scale(), 3);
    // The size in points is the size in pixels divided by the scale: 100 × 50 pixels at 2 are 50 ×
    // 25 points.
    const KesImageResourcePtr at2 = KesImageResource::imageResourceWithUTI("public.png", png(100, 50), 2);
    EXPECT_TRUE(KesSize2DEqual(at2->pointSize(), {50, 25}));

    // A mislabelled type is kept but warned about.
    KesLogCapture log;
    const KesImageResourcePtr labelled = KesImageResource::imageResourceWithUTI("public.jpeg", png(5, 5), 0);
    ASSERT_TRUE(labelled);
    EXPECT_EQ(labelled->UTI(), "public.jpeg");
    EXPECT_TRUE(log.contains("WARNING: Provided UTI (public.jpeg) is not conformant with real UTI (public.png)"));
}

// Goes through the ways in which bytes can fail: no type to detect, a type that is not supported,
// no bytes, a cut file, a bare signature and a false movie. Each gives a null result instead of an
// assertion, since such data can come from outside the program.
TEST(KesImageResource, WhatIsNoPicture)
{
    KesLogCapture log;
    KesError error;
    EXPECT_FALSE(KesImageResource::imageResourceWithData(QByteArray("just some text, no picture"), 0, &error));
    EXPECT_TRUE(log.contains("+[KesImageResource imageResourceWithUTI:data:scale:] WARNING: Failed to detect UTI from data:"));
    EXPECT_FALSE(KesImageResource::imageResourceWithUTI("public.plain-text", QByteArray("text"), 0, &error));
    EXPECT_TRUE(log.contains("WARNING: Unknown UTI: public.plain-text"));
    EXPECT_FALSE(KesImageResource::imageResourceWithUTI("public.png", QByteArray(), 0, &error));
    EXPECT_EQ(error.domain, KesImageResourceErrorDomain);
    QByteArray broken = png(30, 30);
    // The PNG signature and header chunk take 33 bytes, so 60 bytes still tell the size of the
    // picture while its pixel data is cut off. Reading the header alone would not show the damage;
    // the picture has to be decoded.
    broken.truncate(60);
    EXPECT_FALSE(KesImageResource::imageResourceWithUTI("public.png", broken, 0, &error));
    EXPECT_FALSE(KesImageResource::imageResourceWithUTI("public.png", QByteArray("\x89PNG garbage"), 0, &error));
    // The label names a supported type, but it does not replace opening the movie: 5000 equal
    // bytes are refused.
    EXPECT_FALSE(KesImageResource::imageResourceWithUTI("public.mpeg-4", QByteArray(5000, 'x'), 0, &error));
    EXPECT_FALSE(error.message.isEmpty());
}

TEST(KesImageResource, EqualitySharingAndScale)
{
    const QByteArray bytes = png(300, 300);
    // Scales are compared with a tolerance. 2.00005 differs from 2 by 0.00005 and counts as the
    // same, 3 does not.
    const KesImageResourcePtr a = resourceAt(2, bytes), b = resourceAt(2.00005, bytes), c = resourceAt(3, bytes);
    QByteArray other = bytes;
    // Flips one bit close to the end and keeps the length, so a comparison of sizes or of the
    // first bytes would miss the difference.
    other[other.size() - 5] = char(other[other.size() - 5] ^ 1);
    EXPECT_TRUE(a->isEqualForAnimationTo(b.get()));
    EXPECT_EQ(a->hashForAnimation(), resourceAt(2, bytes)->hashForAnimation());
    EXPECT_FALSE(a->isEqualForAnimationTo(c.get()));
    // Built with the constructor and the picture of a, so the changed bytes are not decoded here
    // and are the one thing in which the two resources differ.
    const KesImageResource changed("public.png", other, 2, a->pixelSize(), a->CGImage(), 0);
    EXPECT_FALSE(a->isEqualForAnimationTo(&changed));
    // Plain equality is identity: equal content in another object is not enough.
    EXPECT_FALSE(a->isEqual(resourceAt(2, bytes).get()));

    // The new resource shares the encoded bytes and the decoded picture with the old one, which
    // the pointer comparisons below prove. Only the size in points follows the scale: 300 / 3 =
    // 100.
    const KesImageResourcePtr three = a->replacingScale(3);
    EXPECT_TRUE(KesSize2DEqual(three->pointSize(), {100, 100}));
    EXPECT_EQ(three->data().constData(), a->data().constData()); // the same bytes
    EXPECT_EQ(three->CGImage().get(), a->CGImage().get());
    // For the factory functions scale 0 asks for detection. Here there is nothing to detect, so it
    // is a mistake of the caller.
    EXPECT_KES_ASSERTION(a->replacingScale(0), "Detection makes no sense here.");
    // The order follows the scale with the same tolerance, so 2 and 2.00005 are a tie.
    EXPECT_EQ(a->compare(*b), KesOrderedSame);
    EXPECT_EQ(a->compare(*c), KesOrderedAscending);

    // Pixel sizes become whole numbers by rounding up, except that an excess within the tolerance
    // is dropped: 50.4 becomes 51, but 100.00005 stays 100 and does not grow to 101.
    const KesImageResource odd("public.png", bytes, 1, KesSize2D{100.00005, 50.4}, a->CGImage(), 0);
    EXPECT_EQ(odd.pixelSize().width, 100);
    EXPECT_EQ(odd.pixelSize().height, 51);
    // The constructor's preconditions follow: a known type, a scale that is not negative, a size
    // without a zero side and a picture that is already decoded. Breaking one asserts, unlike the
    // factories, which report an error for unusable data.
    EXPECT_KES_ASSERTION(KesImageResource("com.example.nothing", bytes, 1, KesSize2D{1, 1}, a->CGImage(), 0), "UTI must be known to system.");
    EXPECT_KES_ASSERTION(KesImageResource("public.png", bytes, -1, KesSize2D{1, 1}, a->CGImage(), 0), "Negative scale?!");
    EXPECT_KES_ASSERTION(KesImageResource("public.png", bytes, 1, KesSize2D{0, 1}, a->CGImage(), 0), "Invalid image size.");
    EXPECT_KES_ASSERTION(KesImageResource("public.png", bytes, 1, KesSize2D{1, 1}, nullptr, 0), "You must decode the image before this -init.");

    const KesImageResource described("public.png", QByteArray(2048, 'x'), 2, KesSize2D{20, 10}, a->CGImage(), 0);
    const QString text = described.description();
    for (const char *part : {".png", "2 KB", "20px×10px", "@2x"}) EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
}

// Loads resources by URL and keeps two cases apart: a URL passed by the calling code, and a URL
// that arrives as the data of a resource.
TEST(KesImageResource, FilesAndFileURLs)
{
    QTemporaryDir dir;
    struct Case { const char *path; int dpi; double scale; };
    // The cases fix the order of precedence for the scale. The resolution in the file wins over
    // the name (144 dpi beats "@3x" and gives 2), the file name wins over its folder ("@3x" beats
    // "drawable-xhdpi"), the folder counts when the name is silent, and 1 is left when nothing
    // says more.
    const Case cases[] = {
        {"drawable-xhdpi/icon.png", 0, 2}, {"images/icon.png", 0, 1}, {"drawable-xhdpi/icon@3x.png", 0, 3}, {"x/retina@3x.png", 144, 2},
    };
    for (const Case &c : cases) {
        const QString path = writeFile(dir, QString::fromUtf8(c.path), png(8, 8, c.dpi));
        KesError error;
        const KesImageResourcePtr r = KesImageResource::imageResourceWithURL(QUrl::fromLocalFile(path), 0, &error);
        ASSERT_TRUE(r) << c.path << " " << error.message.toStdString();
        EXPECT_EQ(r->scale(), c.scale) << c.path;
    }

    const QString path = writeFile(dir, "pasted/pic.png", png(6, 6));
    const QByteArray url = QUrl::fromLocalFile(path).toString().toUtf8();
    KesError error;
    // A file URL inside pasteboard or document data is not followed …
    EXPECT_FALSE(KesImageResource::imageResourceWithUTI("public.file-url", url, 0, &error));
    EXPECT_TRUE(error.message.contains("not chosen by the user"));
    // … one the user chose is.
    const KesImageResourcePtr chosen = KesImageResource::imageResourceWithUTI("public.file-url", url, 0, &error, KesFileURLOrigin::ChosenByUser);
    ASSERT_TRUE(chosen) << error.message.toStdString();
    EXPECT_TRUE(KesSize2DEqual(chosen->pixelSize(), {6, 6}));
    // The user's choice opens the way for file URLs alone. Another scheme, or text that is no URL,
    // is still refused, and with an error, because this text is data.
    EXPECT_FALSE(KesImageResource::imageResourceWithUTI("public.file-url", "http://example.com/a.png", 0, &error, KesFileURLOrigin::ChosenByUser));
    EXPECT_FALSE(KesImageResource::imageResourceWithUTI("public.file-url", "not a url at all %%", 0, &error, KesFileURLOrigin::ChosenByUser));

    // Only regular files, and not too large ones.
    EXPECT_FALSE(KesImageResource::imageResourceWithURL(QUrl::fromLocalFile(dir.path()), 0, &error));
    // A device that delivers bytes without end: reading it to find its size would never finish, so
    // the kind of file has to be checked before reading.
    EXPECT_FALSE(KesImageResource::imageResourceWithURL(QUrl::fromLocalFile("/dev/zero"), 0, &error));
    EXPECT_FALSE(KesImageResource::imageResourceWithURL(QUrl::fromLocalFile(dir.filePath("missing.png")), 0, &error));
    const QString huge = dir.filePath("huge.png");
    {
        // The block closes the file before it is loaded. One byte above the maximum is enough to
        // be refused.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(KesImageResourceMaximumFileSize + 1)); // sparse: nothing is written
    }
    EXPECT_FALSE(KesImageResource::imageResourceWithURL(QUrl::fromLocalFile(huge), 0, &error));
    EXPECT_TRUE(error.message.contains("too large"));
    // A network URL handed over directly is a programming mistake and asserts, while the same kind
    // of URL inside data, above, is an ordinary error.
    EXPECT_KES_ASSERTION(KesImageResource::imageResourceWithURL(QUrl("https://example.com/a.png")), "Don’t try to load from network, please.");
}

// Covers the resources whose bytes are no still picture: movies, which are represented by a
// decoded frame, and stored textures, which get a placeholder picture.
TEST(KesImageResource, MoviesAndPlaceholders)
{
    QString message;
    const QByteArray movie = KesMakeTestMovie({}, &message);
    ASSERT_FALSE(movie.isEmpty()) << message.toStdString();
    // The type comes from the bytes alone; no name or label is passed.
    EXPECT_EQ(KesImageResource::UTIForData(movie), "public.mpeg-4");
    KesError error;
    const KesImageResourcePtr r = KesImageResource::imageResourceWithData(movie, 0, &error);
    ASSERT_TRUE(r) << error.message.toStdString();
    EXPECT_TRUE(r->isVideo());
    EXPECT_NEAR(r->duration(), 2.0, 1e-3);
    EXPECT_TRUE(KesSize2DEqual(r->pixelSize(), {64, 48}));
    // Looks at the centre of the 64 × 48 frame. The tolerance of 16 allows for lossy video
    // compression.
    EXPECT_NEAR(r->CGImage()->qImage().pixelColor(32, 24).red(), 255, 16);
    const KesImagePtr image = KesImage::imageWithResource(r);
    EXPECT_NEAR(image->duration(), 2.0, 1e-3);

    // Another container must give another type, so detection has to tell the two related formats
    // apart.
    KesTestMovieOptions mov;
    mov.container = "mov";
    EXPECT_EQ(KesImageResource::UTIForData(KesMakeTestMovie(mov)), "com.apple.quicktime-movie");

    // The length 8 is passed explicitly because the data begins with a zero byte, at which a plain
    // C string would end.
    const KesImageResourcePtr placeholder =
        KesImageResource::imageResourceForTemporaryStorageOfPrecachedMetalTextureWithData(QByteArray("\x00\xff\x00\xff" "more", 8));
    EXPECT_EQ(placeholder->UTI(), "dyn.tirrametaltexture");
    EXPECT_EQ(placeholder->data().size(), 8);
    EXPECT_TRUE(KesSize2DEqual(placeholder->pixelSize(), {1, 1}));
    EXPECT_EQ(placeholder->CGImage()->qImage().pixelColor(0, 0), QColor(0, 255, 0));
    // The general factory takes this type too, with bytes that are no picture file, and does not
    // replace the type by a detected one.
    EXPECT_EQ(KesImageResource::imageResourceWithUTI("dyn.tirrametaltexture", QByteArray("abcd"), 0)->UTI(), "dyn.tirrametaltexture");

    EXPECT_TRUE(KesImageResource::supportedImageUTIs().contains("public.png"));
    EXPECT_TRUE(KesImageResource::supportedUTIs().contains("com.apple.m4v-video"));
    EXPECT_EQ(KesImageResource::supportedVideoUTIs().size(), 3);
    // A bare picture, here the frame of the movie, has no encoded bytes yet, so this function
    // encodes it as PNG. The result is a still picture and no longer a movie.
    const KesImageResourcePtr fromPicture = KesImageResource::imageResourceFromCGImage(r->CGImage(), 2);
    ASSERT_TRUE(fromPicture);
    EXPECT_EQ(fromPicture->UTI(), "public.png");
    EXPECT_TRUE(fromPicture->data().startsWith("\x89PNG"));
}

TEST(KesImage, SortedSharedAndSwitching)
{
    const QByteArray bytes = png(4, 4);
    // r2 and r2b tie in scale but differ in colour, so their order in an image shows whether
    // sorting disturbs equal elements.
    const KesImageResourcePtr r1 = resourceAt(1), r2 = resourceAt(2), r3 = resourceAt(3), r2b = resourceAt(2.00005, png(4, 4, 0, Qt::blue));
    const KesImagePtr sorted = KesImage::imageWithResources({r3, r1, r2});
    // Resources are sorted by ascending scale, whatever order they are given in. The arrays
    // compare pointers, so the same objects must come back.
    EXPECT_EQ(sorted->resources(), (KesImageResourceArray{r1, r2, r3}));
    // On a tie the given order is kept, which needs a stable sort. The next line gives the pair
    // the other way round, so that an accidental order cannot pass both.
    EXPECT_EQ(KesImage::imageWithResources({r2b, r2})->resources(), (KesImageResourceArray{r2b, r2}));
    EXPECT_EQ(KesImage::imageWithResources({r2, r2b})->resources(), (KesImageResourceArray{r2, r2b}));

    // A null resource makes an empty image, not an image with a null element.
    const KesImagePtr none = KesImage::imageWithResource(nullptr);
    EXPECT_TRUE(none->resources().empty());
    EXPECT_EQ(none->duration(), 0);
    EXPECT_TRUE(none->isEqualForAnimationTo(KesImage::zero().get()));
    EXPECT_TRUE(KesImage::random()->resources().empty());

    const KesImagePtr A = KesImage::imageWithResource(r1), B = KesImage::imageWithResource(r3);
    // Pictures are not blended: the start is answered until the phase is within 0.0001 of 1, then
    // the end. 0.9998 is still too far away, 0.99995 is near enough. NaN stays with the start.
    for (double phase : {0.0, 0.5, 0.9998, double(NAN)}) EXPECT_EQ(A->interpolateToValue(B, phase).get(), A.get()) << phase;
    for (double phase : {0.99995, 1.0, 1.2}) EXPECT_EQ(A->interpolateToValue(B, phase).get(), B.get()) << phase;
    EXPECT_FALSE(A->supportsArithmetics());
    EXPECT_KES_ASSERTION(A->add(B), "Arithmetics not supported.");
    EXPECT_KES_ASSERTION(A->multiplyByConstant(2), "Arithmetics not supported.");
    // The class of the other value is checked even at phase 1, where no calculation is needed.
    EXPECT_KES_ASSERTION(A->interpolateToValue(KesNumber::numberWithValue(1), 1), "[other isKindOfClass: [KesImage class]]");

    // Content-equal resources are one member of an animation set, and images reuse it.
    const KesImageResourcePtr twin = resourceAt(1);
    // In animation mode the set compares by content. It holds r1 and r2, and adding twin, which
    // equals r1, leaves the count at 2.
    const ns::MutableSetPtr shared = KesImage::imageWithResources({r1, r2})->allTransitiveResourcesWithMode(KesResourceSetMode_Animation);
    shared->addObject(twin);
    EXPECT_EQ(shared->count(), 2u);
    // Swaps twin for the equal member of the set, so that equal content is held in memory once.
    const KesImagePtr reused = KesImage::imageWithResource(twin)->reusingTransitiveResources(*shared);
    EXPECT_EQ(reused->resources()[0].get(), r1.get());
    // With an empty set there is nothing to reuse, and the image keeps its own resource.
    const KesImagePtr kept = KesImage::imageWithResource(twin)->reusingTransitiveResources(*KesResourceSetForMode(KesResourceSetMode_Animation));
    EXPECT_EQ(kept->resources()[0].get(), twin.get());
    // In identity mode the same two resources count as two, because they are separate objects.
    EXPECT_EQ(KesImage::imageWithResources({r1, twin})->allTransitiveResourcesWithMode(KesResourceSetMode_Identity)->count(), 2u);
    EXPECT_TRUE(A->isEqualForAnimationTo(KesImage::imageWithResource(twin).get()));
    EXPECT_EQ(A->hashForAnimation(), KesImage::imageWithResource(twin)->hashForAnimation());
}

// Stores an image with a picture and a movie, reads it back from JSON and from the keyed form, and
// then feeds the decoder damaged resources.
TEST(KesImage, StoredForms)
{
    QString message;
    const QByteArray movie = KesMakeTestMovie({}, &message);
    const KesImageResourcePtr picture = resourceAt(2, png(20, 10)), video = KesImageResource::imageResourceWithData(movie);
    ASSERT_TRUE(video);
    const KesImagePtr image = KesImage::imageWithResources({picture, video});

    std::vector<QByteArray> texts, again;
    KesError error;
    const KesObjectPtr holder = KesTestHolder::holding(image);
    const auto objects = roundTrip({holder}, &texts, &error);
    ASSERT_TRUE(objects) << error.code << " " << error.message.toStdString();
    ASSERT_EQ(texts.size(), 3u); // the holder, then each resource under its own identifier
    // The holder's text carries references in place of the resources. Identifiers follow the
    // sorted order: the movie is id1, the picture id2.
    EXPECT_TRUE(texts[0].contains("\"#c\":\"KesImage\",\"resources\":[{\"#r\":\"id1\"},{\"#r\":\"id2\"}]")) << texts[0].toStdString();
    // Sorted by scale: the movie (scale 1) comes before the picture (scale 2).
    // The coder's stack writes the last reference first: the picture, then the movie.
    EXPECT_TRUE(texts[2].startsWith("{\"#c\":\"KesImageResource\",\"#r\":\"id1\",\"UTI\":\"public.mpeg-4\",\"data\":{\"#c\":\"NSData\",\"data\":\""));
    EXPECT_TRUE(texts[1].startsWith("{\"#c\":\"KesImageResource\",\"#r\":\"id2\",\"UTI\":\"public.png\",\"data\":{\"#c\":\"NSData\",\"data\":\""));
    EXPECT_TRUE(texts[1].endsWith("\"scale\":2.0,\"pixelSize_width\":20.0,\"pixelSize_height\":10.0}")) << texts[1].toStdString();

    const auto back = KesAs<KesTestHolder>(objects->objectAtIndex(0));
    ASSERT_TRUE(back);
    const auto image2 = KesAs<KesImage>(back->value);
    ASSERT_TRUE(image2);
    EXPECT_TRUE(image2->isEqualForAnimationTo(image.get()));
    // Index 1 is the picture, since the movie with scale 1 sorts first. Comparing a pixel shows
    // that the picture is decoded again after reading.
    EXPECT_EQ(image2->resources()[1]->CGImage()->qImage().pixelColor(3, 3), picture->CGImage()->qImage().pixelColor(3, 3));
    EXPECT_EQ(image2->resources()[0]->duration(), video->duration());
    EXPECT_EQ(image2->duration(), video->duration()); // the first (smallest scale) resource is the movie
    // Writes the decoded holder once more. Equal texts mean that saving a document again without
    // an edit leaves its bytes unchanged.
    ASSERT_TRUE(roundTrip({back}, &again, &error));
    EXPECT_EQ(again, texts); // byte-exact

    const auto keyed = KesAs<KesImage>(KesTestKeyedDecoder::unarchiveObject(KesTestKeyedCoder::archiveObject(image)));
    ASSERT_TRUE(keyed);
    EXPECT_TRUE(keyed->isEqualForAnimationTo(image.get()));

    // Damaged resources are refused.
    const QString pngBase64 = QString::fromLatin1(png(3, 3).toBase64());
    // A template with the base64 data as %1 and the scale as %2, from which the damaged variants
    // below are derived by one change each.
    const QString good = QStringLiteral("{\"#c\":\"KesImageResource\",\"UTI\":\"public.png\",\"data\":{\"#c\":\"NSData\",\"data\":\"%1\"},"
                                        "\"scale\":%2,\"pixelSize_width\":3,\"pixelSize_height\":3}");
    // The undamaged template has to be readable, or the refusals below would prove nothing about
    // the damage.
    EXPECT_TRUE(KesDecodeJSON(good.arg(pngBase64, "1").toUtf8().constData(), &error)) << error.message.toStdString();
    struct Bad { QString json; };
    // Tries scales that are zero or negative, data that is no PNG, an unknown type, missing fields
    // and a resource list of the wrong kind. The coder writes 8 decimals, so a scale of 1e-9 or a
    // width of 4e-9 would be stored as 0, a value that is refused on reading.
    for (const QString &bad : {good.arg(pngBase64, "0"), good.arg(pngBase64, "-2"), good.arg(QStringLiteral("AAEC"), "1"),
                               // positive, but written as 0 (the next save would not read back)
                               good.arg(pngBase64, "1e-9"), good.arg(pngBase64, "1").replace("\"pixelSize_width\":3", "\"pixelSize_width\":4e-9"),
                               good.arg(pngBase64, "1").replace("public.png", "com.example.none"),
                               QStringLiteral("{\"#c\":\"KesImageResource\",\"UTI\":\"public.png\"}"),
                               QStringLiteral("{\"#c\":\"KesImage\",\"resources\":[3]}"), QStringLiteral("{\"#c\":\"KesImage\",\"resources\":5}")}) {
        EXPECT_FALSE(KesDecodeJSON(bad.toUtf8().constData(), &error)) << bad.toStdString();
        EXPECT_FALSE(error.message.isEmpty());
    }
    // A missing resource list is allowed and means an empty image; just a list of the wrong kind
    // is an error.
    const auto empty = KesAs<KesImage>(KesDecodeJSON("{\"#c\":\"KesImage\"}", &error));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->resources().empty());
}

TEST(KesImageNSImage, ResourcesBecomeBitmapsOfThePointSize)
{
    const auto picture = [](std::size_t w, std::size_t h) {
        // Four bytes per pixel with the value 255 give opaque white; 8 × 4 pixels need 128 bytes.
        return cg::ImageCreateWithRGBAData(QByteArray(int(w * h * 4), char(255)), nullptr, cg::ImageAlphaInfo::Last, w, h);
    };
    // Both resources measure 8 × 4 points, as 16 / 2 = 8 and 8 / 2 = 4. They can therefore stand
    // for one platform image with two representations.
    const KesImagePtr image = KesImage::imageWithResources({KesImageResource::imageResourceFromCGImage(picture(8, 4), 1),
                                                            KesImageResource::imageResourceFromCGImage(picture(16, 8), 2)});
    const ns::ImagePtr platform = image->nsImage();
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->size(), cg::Size(8, 4));
    ASSERT_EQ(platform->representations().size(), 2u);
    EXPECT_EQ(platform->representations()[1]->pixelsWide(), 16);
    // Asking for scale 2 picks the representation with 16 pixels for 8 points.
    EXPECT_EQ(platform->CGImageForScale(2)->width(), 16u);
    // Without resources there is no size to give, so the answer is null and callers have to expect
    // it.
    EXPECT_EQ(KesImage::zero()->nsImage(), nullptr);
}
