#pragma once
// Reading pictures from bytes (the platform's image source) and writing them
// (image destination), over Qt's image readers and writers. Types are uniform
// type identifiers; a format the reader recognises but the type table does
// not name is refused with an error, never guessed.

#include "platform/core/KesError.h"
#include "platform/imageio/CGImage.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace imageio {

inline const QString KesImageIOErrorDomain = QStringLiteral("KesImageIOErrorDomain");

struct ImageProperties {
    double pixelWidth = 0;
    double pixelHeight = 0;
    // Resolution in dots per inch rounded to whole dots (files that store
    // dots per metre, such as PNG, read as the nearest whole number); 0 when
    // the format carries none.
    double dpiWidth = 0;
    double dpiHeight = 0;
};

class ImageSource {
public:
    // A reader over the bytes, or nullptr (with an error) when no reader can
    // be opened: empty bytes, or bytes no reader recognises. The hint is a
    // type identifier tried before the bytes are examined.
    static std::unique_ptr<ImageSource> create(const QByteArray &data, const QString &typeHint, KesError *error);
    ~ImageSource();

    // The detected type identifier.
    const QString &type() const { return m_type; }
    // The number of pictures (frames of an animated format).
    std::size_t count() const { return m_count; }
    // Properties of a picture; false (with an error) when it cannot be read.
    bool propertiesAtIndex(std::size_t index, ImageProperties *properties, KesError *error) const;
    // The decoded picture, or nullptr (with an error).
    cg::ImagePtr createImageAtIndex(std::size_t index, KesError *error) const;

private:
    struct Private;
    explicit ImageSource(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
    QString m_type;
    std::size_t m_count = 0;
};

// The type identifier of one of the reader's format names ("png", "jpeg"),
// or an empty string with an error when the table has none for it.
QString TypeIdentifierForReaderFormat(const QByteArray &format, KesError *error);
// Every type identifier the reader accepts (formats without one are left out).
QStringList CopyTypeIdentifiers();
// The picture encoded in the type (PNG not interlaced), or empty bytes with an error.
QByteArray DataFromImage(const cg::Image &image, const QString &type, KesError *error);

} // namespace imageio
