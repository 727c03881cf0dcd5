/*
 * Reads encoded image bytes into pictures and writes pictures back out as encoded bytes, naming
 * formats by type identifier. Creating a source settles its format, type and picture count without
 * keeping any decoded pixels. Properties and pictures are then both served by one decoding step,
 * which runs on first request for an index and keeps its result under a lock. Qt's readers do the
 * decoding, except that TIFF goes through separate TIFF functions when Qt has no plugin for it.
 * One table links format names and type identifiers in both directions.
 */
#include "platform/imageio/CGImageSource.h"

#include "platform/core/KesFormat.h"
#include "platform/imageio/KesBitmapWriters.h"
#include "platform/uti/UTType.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

#include <cmath>
#include <map>
#include <mutex>

namespace imageio {

namespace {

// Searches take the first matching row, so row order matters where an identifier repeats:
// public.jpeg maps back to "jpeg", not "jpg", while both names map to public.jpeg.
struct FormatType {
    const char *format;
    const char *uti;
};

// Qt's reader format names and the type identifiers they stand for.
const FormatType kFormats[] = {
    {"png", "public.png"},          {"jpeg", "public.jpeg"},       {"jpg", "public.jpeg"},
    {"gif", "com.compuserve.gif"},  {"bmp", "com.microsoft.bmp"},  {"ico", "com.microsoft.ico"},
    {"cur", "com.microsoft.cur"},   {"tif", "public.tiff"},        {"tiff", "public.tiff"},
    {"webp", "org.webmproject.webp"}, {"pbm", "public.pbm"},       {"pgm", "public.pgm"},
    {"ppm", "public.ppm"},          {"xbm", "public.xbitmap-image"}, {"xpm", "public.xpm"},
    {"tga", "com.truevision.tga-image"}, {"icns", "com.apple.icns"}, {"jp2", "public.jpeg-2000"},
    {"wbmp", "com.wap.wbmp"},       {"heic", "public.heic"},       {"heif", "public.heic"},
    {"svg", "public.svg-image"},    {"svgz", "public.svg-image"},
};

QByteArray readerFormatForType(const QString &uti)
{
    for (const FormatType &f : kFormats)
        if (ut::TypeEqual(uti, QString::fromLatin1(f.uti))) return QByteArray(f.format);
    return QByteArray();
}

// Codes used in this file: 1 for no bytes, 2 for an unrecognised format, 3 for a picture that
// cannot be decoded, 4 for a format without a type identifier, 5 for a type that cannot be
// written, 6 for a failed encoding.
bool fail(KesError *error, long code, const QString &message)
{
    return KesSetError(error, KesImageIOErrorDomain, code, message);
}

} // namespace

// The bytes and the format are set once by create() and only read afterwards; the lock guards the
// map of decoded pictures, which changes even in const calls.
struct ImageSource::Private {
    QByteArray data;
    QByteArray format;
    mutable std::mutex lock;
    // Keyed by picture index. Entries stay until the source is destroyed, and copies handed out
    // share their pixels.
    mutable std::map<std::size_t, QImage> decoded;

    // Decodes one picture (once; later calls answer the kept one).
    bool decode(std::size_t index, QImage *out, QString *message) const
    {
        // Held through the whole decode, so two threads asking for one index never decode it
        // twice; requests for other indexes wait too.
        std::lock_guard<std::mutex> guard(lock);
        const auto it = decoded.find(index);
        if (it != decoded.end()) {
            *out = it->second;
            return true;
        }
        // Tests for the plugin just as create() does, so a source counted by the TIFF functions is
        // also decoded by them.
        if (format == "tiff" && !QImageReader::supportedImageFormats().contains("tiff")) {
            QImage image = TIFFImageFromData(data, index, message);
            // Returning before the emplace means a failure is not remembered, and the next call
            // tries again.
            if (image.isNull()) return false;
            decoded.emplace(index, image);
            *out = image;
            return true;
        }
        // Each decode starts a fresh reader at the first byte, which the skipping below depends
        // on.
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        // Orientation metadata is not applied, so width and height are those of the stored pixels.
        reader.setAutoTransform(false);
        // Where the format cannot jump, the earlier pictures are read and thrown away: index 2
        // reads pictures 0 and 1 here and leaves 2 for the read below. A null picture on the way
        // means the index cannot be reached.
        if (index > 0 && !reader.jumpToImage(int(index))) {
            for (std::size_t i = 0; i < index; ++i)
                if (reader.read().isNull()) {
                    *message = KesFormat("No picture at index %lu.", static_cast<unsigned long>(index));
                    return false;
                }
        }
        QImage image = reader.read();
        if (image.isNull()) {
            *message = KesFormat("The picture cannot be decoded: %@", reader.errorString());
            return false;
        }
        decoded.emplace(index, image);
        *out = image;
        return true;
    }
};

ImageSource::ImageSource(std::unique_ptr<Private> p) : d(std::move(p)) {}
// Defined here because Private is a complete type only in this file.
ImageSource::~ImageSource() = default;

std::unique_ptr<ImageSource> ImageSource::create(const QByteArray &data, const QString &typeHint, KesError *error)
{
    if (data.isEmpty()) {
        fail(error, 1, QStringLiteral("No bytes to read an image from."));
        return nullptr;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The type comes from the bytes; the hint only helps formats that carry no signature.
    QByteArray format = QImageReader::imageFormat(&buffer);
    // Without Qt's TIFF plugin, TIFF is read through libtiff.
    const bool ownTIFF = format.isEmpty() && TIFFDataHasSignature(data) && !QImageReader::supportedImageFormats().contains("tiff");
    // Qt did not recognise the bytes, so the name is set by hand; decode() compares against
    // exactly this spelling.
    if (ownTIFF) format = "tiff";
    if (format.isEmpty() && !typeHint.isEmpty()) {
        const QByteArray hinted = readerFormatForType(typeHint);
        if (!hinted.isEmpty()) {
            // Detection may have moved the read position, so the probe starts again from the first
            // byte.
            buffer.seek(0);
            QImageReader probe(&buffer, hinted);
            probe.setDecideFormatFromContent(false);
            // A hint is adopted only when the reader confirms it against the bytes; otherwise the
            // format stays empty and the call ends with code 2.
            if (probe.canRead()) format = hinted;
        }
    }
    if (format.isEmpty()) {
        fail(error, 2, QStringLiteral("The bytes are not an image of a known format."));
        return nullptr;
    }
    const QString type = TypeIdentifierForReaderFormat(format, error);
    // A readable format without a row in the table is refused, so a source that exists always has
    // a type.
    if (type.isEmpty()) return nullptr;

    buffer.seek(0);
    QImageReader reader(&buffer, format);
    const int n = ownTIFF ? int(TIFFImageCount(data)) : reader.imageCount();
    // A TIFF signature with no countable picture behind it is reported like an unknown format.
    if (ownTIFF && n == 0) {
        fail(error, 2, QStringLiteral("The bytes are not an image of a known format."));
        return nullptr;
    }

    auto p = std::make_unique<Private>();
    p->data = data;
    p->format = format;
    std::unique_ptr<ImageSource> source(new ImageSource(std::move(p)));
    source->m_type = type;
    // Qt answers 0 when a format cannot count its pictures, and a negative value is treated alike:
    // both become 1, while a count of 3 stays 3.
    source->m_count = n > 0 ? std::size_t(n) : 1;
    return source;
}

bool ImageSource::propertiesAtIndex(std::size_t index, ImageProperties *properties, KesError *error) const
{
    QImage image;
    QString message;
    // Even the size needs a full decode, but the picture is kept for a later createImageAtIndex.
    // On failure the caller's properties are left untouched.
    if (!d->decode(index, &image, &message)) return fail(error, 3, message);
    properties->pixelWidth = image.width();
    properties->pixelHeight = image.height();
    // Dots per metre back to whole dots per inch (144 dpi is stored as 5669 dots per metre).
    properties->dpiWidth = image.dotsPerMeterX() > 0 ? std::round(image.dotsPerMeterX() * 0.0254) : 0;
    // 2835 dots per metre × 0.0254 = 72.009, which rounds to 72; 0 stands for no resolution.
    properties->dpiHeight = image.dotsPerMeterY() > 0 ? std::round(image.dotsPerMeterY() * 0.0254) : 0;
    return true;
}

cg::ImagePtr ImageSource::createImageAtIndex(std::size_t index, KesError *error) const
{
    QImage image;
    QString message;
    if (!d->decode(index, &image, &message)) {
        fail(error, 3, message);
        return nullptr;
    }
    // Each call makes a new Image over the kept pixels, with no colour space attached.
    return std::make_shared<cg::Image>(image);
}

QString TypeIdentifierForReaderFormat(const QByteArray &format, KesError *error)
{
    // Lower-casing lets "PNG" match the table's "png".
    const QByteArray lower = format.toLower();
    for (const FormatType &f : kFormats)
        if (lower == f.format) return QString::fromLatin1(f.uti);
    fail(error, 4, KesFormat("The image format %@ has no type identifier.", QString::fromLatin1(format)));
    return QString();
}

QStringList CopyTypeIdentifiers()
{
    QStringList result;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        // No error is asked for, because a Qt format missing from the table is simply left out of
        // the list.
        const QString uti = TypeIdentifierForReaderFormat(format, nullptr);
        // "jpg" and "jpeg" give the same identifier, which is listed once.
        if (!uti.isEmpty() && !result.contains(uti)) result.append(uti);
    }
    return result;
}

QByteArray DataFromImage(const cg::Image &image, const QString &type, KesError *error)
{
    const QByteArray format = readerFormatForType(type);
    // Being able to read a type is not enough: Qt must also have a writer under the name the table
    // gives.
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) {
        fail(error, 5, KesFormat("Images cannot be written as %@.", type));
        return QByteArray();
    }
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image.qImage())) {
        fail(error, 6, KesFormat("Failed to encode image: %@", writer.errorString()));
        // Returns a new empty array, so partly written output never reaches the caller.
        return QByteArray();
    }
    return bytes;
}

} // namespace imageio
