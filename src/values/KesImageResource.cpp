/*
 * Turns bytes, files and bitmaps into immutable picture resources that keep the original bytes
 * beside a decoded picture. Files and bitmaps are first reduced to bytes and then go through
 * imageResourceWithUTI, which picks the image, movie or texture path by type. Each path decodes
 * before it constructs, because the constructor asserts a resolved scale, a positive size and a
 * picture. Loading problems are reported through the error argument with a null result, while
 * broken preconditions are assertions. Coding stores the bytes but neither the picture nor the
 * duration, so decoding derives both again.
 */
#include "values/KesImageResource.h"

#include "foundation/KesDataMedia.h"
#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/media/KesMovieReader.h"
#include "platform/uti/UTType.h"
#include "values/WDMRGB.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>

namespace {

void warn(const char *operation, const QString &message) { KesLog("%s WARNING: %@", operation, message); }

// Made for use as "return fail(...), nullptr": the comma operator drops the bool and returns the
// null pointer.
bool fail(KesError *error, long code, const QString &message) { return KesSetError(error, KesImageResourceErrorDomain, code, message); }

// Passes the lower layer's error on, or fills one of our own.
bool forward(KesError *error, const KesError &cause, long code, const QString &message)
{
    // The code is the caller's own; of the cause only the text survives, placed after the caller's
    // message.
    return fail(error, code, cause.message.isEmpty() ? message : KesFormat("%@ %@", message, cause.message));
}

// Codes within KesImageResourceErrorDomain. NotDecodable also covers a failure to encode, and
// FileURL covers both a refused reference and one that is no local file URL.
enum Code : long { NoData = 1, NotDecodable = 2, NoFrame = 3, NotAFile = 4, FileURL = 5, TooLarge = 6, NoType = 7, Unreadable = 8 };

} // namespace

// Decodes nothing itself: the picture, size and duration must already belong to the given bytes. A
// scale of 0, which the factories take as "detect it", is not allowed here.
KesImageResource::KesImageResource(const QString &uti, const QByteArray &data, double scale, KesSize2D pixelSize, cg::ImagePtr image, double duration)
{
    KES_ASSERT(kes::isDeclaredUTI(uti), "UTI must be known to system.");
    m_uti = kes::duplicate(uti);
    KES_ASSERT(!data.isEmpty(), "Data must be provided.");
    m_data = data;
    KES_ASSERT(KesIsReal(scale) && scale != 0, "Scale must be resolved at this stage.");
    KES_ASSERT(scale > 0, "Negative scale?!");
    m_scale = scale;
    KES_ASSERT(pixelSize.width > 0 && pixelSize.height > 0, "Invalid image size.");
    // Fractions are rounded up, so 10.5 becomes 11. initWithCoder sets the size afterwards to
    // avoid this.
    m_pixelSize = KesSize2D{KesCeil(pixelSize.width), KesCeil(pixelSize.height)};
    KES_ASSERT(image != nullptr, "You must decode the image before this -init.");
    m_image = std::move(image);
    m_duration = duration;
}

bool KesImageResource::isVideo() const { return kes::conformsToUTI(m_uti, KesUTI_Movie); }

// The order of the tests matters. Textures and file references are dealt with first, because their
// bytes are not to be read as a picture or movie. The type is detected from the bytes only when
// none was given; a given type is not replaced by a detected one. A scale of 0 leaves the choice
// of scale to the path taken.
KesImageResourcePtr KesImageResource::imageResourceWithUTI(const QString &givenUTI, const QByteArray &data, double scale, KesError *error,
                                                           KesFileURLOrigin fileURLOrigin)
{
    KES_ASSERT(scale >= 0);
    if (data.isEmpty()) return fail(error, NoData, QStringLiteral("No bytes were given for the picture.")), nullptr;
    QString uti = givenUTI;
    // The given scale is not used on this path; the texture resource has scale 1.
    if (!uti.isEmpty() && kes::conformsToUTI(uti, KesUTI_MetalTexture)) return imageResourceForTemporaryStorageOfPrecachedMetalTextureWithData(data);
    if (!uti.isEmpty() && kes::conformsToUTI(uti, ut::kUTTypeFileURL)) {
        if (fileURLOrigin != KesFileURLOrigin::ChosenByUser)
            return fail(error, FileURL, QStringLiteral("A file reference that was not chosen by the user is not followed.")), nullptr;
        // Trimming tolerates a line break after the URL. Strict mode makes a malformed URL invalid
        // instead of repairing it.
        const QUrl url(QString::fromUtf8(data).trimmed(), QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile()) return fail(error, FileURL, QStringLiteral("The file reference is no file URL.")), nullptr;
        return imageResourceWithURL(url, scale, error);
    }
    if (uti.isEmpty()) {
        // Kept apart from the caller's error: if detection fails, the caller gets the NoType
        // message below instead of this one.
        KesError detectError;
        uti = UTIForData(data, &detectError);
    }
    if (!uti.isEmpty() && kes::conformsToUTI(uti, KesUTI_Image)) return imageResourceWithImageUTI(uti, data, scale, error);
    if (!uti.isEmpty() && kes::conformsToUTI(uti, KesUTI_Movie)) return imageResourceWithMovieUTI(uti, data, scale, error);
    const char *operation = "+[KesImageResource imageResourceWithUTI:data:scale:]";
    if (!uti.isEmpty()) {
        warn(operation, KesFormat("Unknown UTI: %@", uti));
        fail(error, NoType, KesFormat("Unknown UTI: %@", uti));
    } else {
        // The description of the header goes to the log only; the caller's error carries a general
        // message.
        const QString header = kes::qtFormatHeader(data)->description();
        warn(operation, KesFormat("Failed to detect UTI from data: %@", header));
        fail(error, NoType, QStringLiteral("The bytes are neither a picture nor a movie of a known format."));
    }
    return nullptr;
}

KesImageResourcePtr KesImageResource::imageResourceWithImageUTI(const QString &uti, const QByteArray &data, double scale, KesError *error)
{
    KES_ASSERT(kes::conformsToUTI(uti, KesUTI_Image));
    const char *operation = "+[KesImageResource imageResourceWithImageUTI:data:scale:]";
    KesError cause;
    const auto source = imageio::ImageSource::create(data, uti, &cause);
    if (!source) return forward(error, cause, NotDecodable, QStringLiteral("Failed to decode image.")), nullptr;
    if (source->count() != 1) warn(operation, QStringLiteral("Passed multi-image format, will read only first image."));
    // A mismatch is only logged. The resource keeps the type it was given, not the one the source
    // found.
    if (!kes::isEqualToUTI(source->type(), uti))
        warn(operation, KesFormat("Provided UTI (%@) is not conformant with real UTI (%@)", uti, source->type()));
    imageio::ImageProperties properties;
    if (!source->propertiesAtIndex(0, &properties, &cause)) return forward(error, cause, NotDecodable, QStringLiteral("Failed to decode image.")), nullptr;
    cg::ImagePtr image = source->createImageAtIndex(0, &cause);
    if (!image) return forward(error, cause, NotDecodable, QStringLiteral("Failed to decode image.")), nullptr;
    // Must come before construction, where an empty size would fail an assertion instead of giving
    // the caller an error.
    if (properties.pixelWidth <= 0 || properties.pixelHeight <= 0) return fail(error, NotDecodable, QStringLiteral("The picture is empty.")), nullptr;
    // A dpiWidth of 144 gives scale 2 even when another scale was passed. Otherwise 0 becomes 1
    // and any other scale is kept: 72 with scale 3 stays 3.
    double resolved = properties.dpiWidth == 144 ? 2 : (scale == 0 ? 1 : scale);
    return std::make_shared<const KesImageResource>(uti, data, resolved, KesSize2D{properties.pixelWidth, properties.pixelHeight}, std::move(image), 0);
}

KesImageResourcePtr KesImageResource::imageResourceWithMovieUTI(const QString &uti, const QByteArray &data, double scale, KesError *error)
{
    KES_ASSERT(kes::conformsToUTI(uti, KesUTI_Movie));
    KesError cause;
    const auto reader = KesMovieReader::movieReaderWithData(data, uti, &cause);
    if (!reader) return forward(error, cause, NoFrame, QStringLiteral("The movie cannot be read.")), nullptr;
    // The frame at time 0 stands for the whole movie: it is the resource's picture, and its width
    // and height become the pixel size.
    cg::ImagePtr frame = reader->copyCGImageAtTime(0, &cause);
    if (!frame) return forward(error, cause, NoFrame, QStringLiteral("The movie has no first frame.")), nullptr;
    const KesSize2D size{double(frame->width()), double(frame->height())};
    return std::make_shared<const KesImageResource>(uti, data, scale == 0 ? 1 : scale, size, std::move(frame), reader->duration());
}

// Reads the whole file and hands its bytes to imageResourceWithUTI. An empty or invalid URL is an
// ordinary error, but a valid URL that is not local is a programming error.
KesImageResourcePtr KesImageResource::imageResourceWithURL(const QUrl &url, double scale, KesError *error)
{
    if (!url.isValid() || url.isEmpty()) return fail(error, NotAFile, QStringLiteral("No file was given.")), nullptr;
    KES_ASSERT(url.isLocalFile(), "Don’t try to load from network, please.");
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    // Regular files only: a device, a pipe or a folder would block, never end or make no sense.
    if (!info.exists() || !info.isFile()) return fail(error, NotAFile, KesFormat("“%@” is not a file.", info.fileName())), nullptr;
    // Checked before opening, so that an oversized file is not read into memory. The shift by 20
    // gives whole units of 1048576 bytes, rounded down, for the message.
    if (info.size() > KesImageResourceMaximumFileSize)
        return fail(error, TooLarge, KesFormat("“%@” is too large (%lld MB; at most %lld MB).", info.fileName(), (long long)(info.size() >> 20),
                                               (long long)(KesImageResourceMaximumFileSize >> 20))),
               nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(error, Unreadable, KesFormat("“%@” cannot be read.", info.fileName())), nullptr;
    // The file may have grown since its size was asked for. Reading one byte past the limit shows
    // this without reading the rest: a file of exactly the limit passes, one byte more is refused.
    const QByteArray data = file.read(KesImageResourceMaximumFileSize + 1);
    if (data.size() > KesImageResourceMaximumFileSize) return fail(error, TooLarge, KesFormat("“%@” is too large.", info.fileName())), nullptr;
    // This type comes from the extension; imageResourceWithUTI looks at the bytes for a type only
    // when it is empty.
    const QString uti = kes::UTIForExtension(info.suffix());
    // The file name is asked first, then the folder's name, then 1 is used. For
    // "drawable-xhdpi/icon.png" the file name gives 0 and the folder gives 2. A scale passed by
    // the caller skips all of this.
    if (scale == 0) {
        scale = scaleFromFilename(info.fileName());
        if (scale == 0) scale = scaleFromFilename(info.dir().dirName());
        if (scale == 0) scale = 1;
    }
    // The file's own bytes decide what it is; the user's choice is honoured only for this one file.
    return imageResourceWithUTI(uti, data, scale, error, KesFileURLOrigin::Untrusted);
}

KesImageResourcePtr KesImageResource::imageResourceFromCGImage(const cg::ImagePtr &image, double scale, KesError *error)
{
    KES_ASSERT(image != nullptr);
    // A resource needs encoded bytes, so the bitmap is written as PNG and then decoded again from
    // it. The picture held afterwards is the decoded one, not the object passed in.
    const QByteArray png = dataFromCGImage(*image, ut::kUTTypePNG, error);
    // dataFromCGImage has already filled the error.
    if (png.isEmpty()) return nullptr;
    return imageResourceWithUTI(ut::kUTTypePNG, png, scale, error);
}

KesImageResourcePtr KesImageResource::imageResourceForTemporaryStorageOfPrecachedMetalTextureWithData(const QByteArray &data)
{
    KES_ASSERT(data.size() >= 4, "Data must be provided.");
    // The texture itself is not decoded. Its first four bytes, read as one RGBA pixel, supply the
    // 1 × 1 picture that the constructor insists on, while all the bytes are kept as the data.
    cg::ImagePtr pixel = cg::ImageCreateWithRGBAData(data.left(4), WDMRGBSpaceGetCGColorSpace(WDMRGBSpace_SRGB), cg::ImageAlphaInfo::PremultipliedLast, 1, 1);
    return std::make_shared<const KesImageResource>(KesUTI_MetalTexture, data, 1, KesSize2D{1, 1}, std::move(pixel), 0);
}

double KesImageResource::scaleFromFilename(const QString &filename)
{
    QString name = filename;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    for (const char *device : {"~iphone", "~ipad", "~mac"})
        if (name.endsWith(QLatin1String(device))) name.chop(qsizetype(strlen(device)));
    struct Suffix { const char *text; double scale; };
    static const Suffix suffixes[] = {
        {"@1x", 1},      {"_1x", 1},       {"-1x", 1},     {"-mdpi", 1},   {"-nodpi", 1}, {"-ldpi", 0.75}, {"-tvdpi", 1.33},
        {"-hdpi", 1.5},  {"@2x", 2},       {"_2x", 2},     {"-2x", 2},     {"-xhdpi", 2}, {"@3x", 3},      {"_3x", 3},
        {"-3x", 3},      {"-xxhdpi", 3},   {"@4x", 4},     {"_4x", 4},     {"-4x", 4},    {"-xxxhdpi", 4},
    };
    // "-xxhdpi" also ends with "-xhdpi" and "-hdpi": the longest suffix decides.
    double best = 0;
    qsizetype bestLength = 0;
    for (const Suffix &s : suffixes) {
        const qsizetype length = qsizetype(strlen(s.text));
        if (name.endsWith(QLatin1String(s.text)) && length > bestLength) best = s.scale, bestLength = length;
    }
    return best;
}

// An empty string means failure. Movies are tried first, so bytes that both tests would accept
// count as a movie.
QString KesImageResource::UTIForData(const QByteArray &data, KesError *error)
{
    const QString movie = kes::movieUTI(data);
    if (!movie.isEmpty()) return movie;
    KesError cause;
    const auto source = imageio::ImageSource::create(data, QString(), &cause);
    if (!source) return forward(error, cause, NotDecodable, QStringLiteral("Failed to decode image.")), QString();
    if (source->count() != 1) warn("+[KesImageResource UTIForData:]", QStringLiteral("Passed multi-image format, will read only first image."));
    return source->type();
}

QByteArray KesImageResource::dataFromCGImage(const cg::Image &image, const QString &uti, KesError *error)
{
    KES_ASSERT(!uti.isEmpty());
    KesError cause;
    const QByteArray data = imageio::DataFromImage(image, uti, &cause);
    // The empty result itself tells the caller of the failure; forward only fills the error, so
    // its return value is not needed.
    if (data.isEmpty()) forward(error, cause, NotDecodable, QStringLiteral("Failed to encode image."));
    return data;
}

cg::ImagePtr KesImageResource::CGImageFromData(const QByteArray &data, KesError *error)
{
    KesError cause;
    // The empty type gives the source no hint, so the format has to be found from the bytes.
    const auto source = imageio::ImageSource::create(data, QString(), &cause);
    if (!source) return forward(error, cause, NotDecodable, QStringLiteral("Failed to decode image.")), nullptr;
    cg::ImagePtr image = source->createImageAtIndex(0, &cause);
    if (!image) forward(error, cause, NotDecodable, QStringLiteral("Failed to decode image."));
    return image;
}

const QSet<QString> &KesImageResource::supportedImageUTIs()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. C++ makes this initialisation happen once even with several threads.
    static const QSet<QString> set = [] {
        const QStringList list = imageio::CopyTypeIdentifiers();
        return QSet<QString>(list.begin(), list.end());
    }();
    return set;
}

const QSet<QString> &KesImageResource::supportedVideoUTIs()
{
    // This list does not limit loading: imageResourceWithUTI accepts a type that conforms to the
    // movie type, whether it is listed here or not.
    static const QSet<QString> set = {ut::kUTTypeQuickTimeMovie, ut::kUTTypeMPEG4, ut::kUTTypeAppleM4V};
    return set;
}

const QSet<QString> &KesImageResource::supportedUTIs()
{
    static const QSet<QString> set = supportedImageUTIs() + supportedVideoUTIs();
    return set;
}

KesImageResourcePtr KesImageResource::replacingScale(double scale) const
{
    KES_ASSERT(scale != 0, "Detection makes no sense here.");
    // The decoded picture and the bytes are reused, so nothing is decoded again. A negative or
    // unreal scale is caught by the constructor's assertions.
    return std::make_shared<const KesImageResource>(m_uti, m_data, scale, m_pixelSize, m_image, m_duration);
}

// Only the scale counts, so "same" here does not mean equal resources. KesImage sorts by this, and
// its stable sort keeps such resources in their given order.
KesComparisonResult KesImageResource::compare(const KesImageResource &other) const { return KesCompareDoubles(m_scale, other.m_scale); }

bool KesImageResource::isEqualForAnimationTo(const KesObject *other) const
{
    KES_ASSERT(kes_isKind<KesImageResource>(other), "Object must be of class %@ (is class %@). %@", QStringLiteral("KesImageResource"),
               other ? other->className() : QStringLiteral("nil"), QString());
    const auto &o = *static_cast<const KesImageResource *>(other);
    // The bytes come last, so they are compared only when type, scale and size agree. The picture
    // and the duration are left out; the factories derive them from the bytes.
    return m_uti == o.m_uti && KesEqual(m_scale, o.m_scale) && KesSize2DEqual(m_pixelSize, o.m_pixelSize) && m_data == o.m_data;
}

KesHashValue KesImageResource::hashForAnimation() const
{
    // Covers the same four fields as isEqualForAnimationTo; a field added to one belongs in the
    // other too. Hashing includes the data, so the cost can grow with the file.
    const KesHashValue h[4] = {qHash(m_uti), KesHashForDouble(m_scale), KesSize2DHash(m_pixelSize), qHash(m_data)};
    return _KesHashCombine(h, 4);
}

KesObjectPtr KesImageResource::duplicate() const
{
    return std::make_shared<const KesImageResource>(m_uti, m_data, m_scale, m_pixelSize, m_image, m_duration);
}

// The keys must match those in initWithCoder. The picture and the duration are not written,
// because decoding obtains them from the bytes again.
void KesImageResource::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeObject(ns::str(m_uti), QStringLiteral("UTI"), coder, {});
    KesDefaultCoding::encodeObject(ns::Data::data(m_data), QStringLiteral("data"), coder, {});
    KesDefaultCoding::encodeDouble(m_scale, QStringLiteral("scale"), coder, {});
    coder.encodeDouble(m_pixelSize.width, QStringLiteral("pixelSize_width"));
    coder.encodeDouble(m_pixelSize.height, QStringLiteral("pixelSize_height"));
}

// Reads all fields first, then checks them one by one, and decodes the picture last. Bad stored
// data must end in a decoder failure here, since the constructor would meet it with an assertion.
KesImageResourcePtr KesImageResource::initWithCoder(KesDecoder &decoder)
{
    // An object of another kind becomes null in the cast and is refused by the checks below, as a
    // missing one is.
    const auto uti = kes_cast<ns::String>(KesDefaultCoding::decodeObject(QStringLiteral("UTI"), decoder, {}));
    const auto data = kes_cast<ns::Data>(KesDefaultCoding::decodeObject(QStringLiteral("data"), decoder, {}));
    const double scale = KesDefaultCoding::decodeDouble(QStringLiteral("scale"), decoder, {});
    const double width = decoder.decodeDoubleForKey(QStringLiteral("pixelSize_width"));
    const double height = decoder.decodeDoubleForKey(QStringLiteral("pixelSize_height"));
    if (decoder.failed()) return nullptr;
    // The stored fields are taken as they are, but a resource must still be
    // drawable: a type, bytes, a usable scale and a picture decoded from them.
    if (!uti || uti->text().isEmpty() || !kes::isDeclaredUTI(uti->text()))
        return decoder.fail(KesCodingError_Malformed, QStringLiteral("An image resource needs a known type identifier.")), nullptr;
    if (!data || data->length() == 0) return decoder.fail(KesCodingError_Malformed, QStringLiteral("An image resource needs its bytes.")), nullptr;
    // Judged as they will be written again: a value too small to survive the
    // stored rounding would make the next save unreadable.
    if (!KesIsReal(scale) || KesRoundDoubleForCoding(scale) <= 0)
        return decoder.fail(KesCodingError_Malformed, KesFormat("An image resource needs a positive scale (is %g).", scale)), nullptr;
    if (!KesIsReal(width) || !KesIsReal(height) || KesRoundDoubleForCoding(width) <= 0 || KesRoundDoubleForCoding(height) <= 0)
        return decoder.fail(KesCodingError_Malformed, QStringLiteral("An image resource needs a pixel size.")), nullptr;
    cg::ImagePtr image;
    double duration = 0;
    KesError cause;
    // Each branch may leave the picture null without reporting it; the one check after them turns
    // that into a decoder failure.
    if (kes::conformsToUTI(uti->text(), KesUTI_Movie)) {
        const auto reader = KesMovieReader::movieReaderWithData(data->bytes(), uti->text(), &cause);
        if (reader) {
            image = reader->copyCGImageAtTime(0, &cause);
            duration = reader->duration();
        }
    } else if (kes::isEqualToUTI(uti->text(), KesUTI_MetalTexture)) {
        // Data that is too short leaves the picture null and so fails as malformed, where the
        // texture factory would assert.
        if (data->length() >= 4)
            image = cg::ImageCreateWithRGBAData(data->bytes().left(4), WDMRGBSpaceGetCGColorSpace(WDMRGBSpace_SRGB), cg::ImageAlphaInfo::PremultipliedLast, 1, 1);
    } else {
        image = CGImageFromData(data->bytes(), &cause);
    }
    if (!image) return decoder.fail(KesCodingError_Malformed, KesFormat("The stored picture cannot be decoded. %@", cause.message)), nullptr;
    // The 1 × 1 size only satisfies the constructor, which would round the stored one up. The
    // object is created non-const so that the next line can set the real size before anyone else
    // holds it.
    auto resource = std::make_shared<KesImageResource>(uti->text(), data->bytes(), scale, KesSize2D{1, 1}, std::move(image), duration);
    resource->m_pixelSize = KesSize2D{width, height}; // as stored, not rounded
    return resource;
}

QString KesImageResource::description() const
{
    // The size is in units of 1000 bytes, rounded down: 2999 bytes show as 2 KB, and fewer than
    // 1000 as 0 KB.
    return KesDescription::descriptionOfObject(this,
                                               {ns::str(KesFormat(".%@", kes::UTIFileExtension(m_uti))),
                                                ns::str(KesFormat("%lu KB", static_cast<unsigned long>(m_data.size() / 1000))),
                                                ns::str(KesFormat("%gpx×%gpx", m_pixelSize.width, m_pixelSize.height)), ns::str(KesFormat("@%gx", m_scale))},
                                               false);
}
