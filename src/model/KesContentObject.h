#pragma once
// A piece of outside content on its way into a document (a file opened or
// dropped, an item of the pasteboard): its type identifier, where it came
// from, a display name, the kind of content decided from the type, and its
// bytes, read at most once and only when asked for.

#include "foundation/KesCoderAdditions.h"
#include "model/KesModelForward.h"
#include "platform/core/KesObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <functional>

enum KesContentType : long {
    KesContentType_Other = 0,
    KesContentType_Image = 1,
    KesContentType_Video = 2,
    KesContentType_Movie = 3,
    KesContentType_Text = 4,
    KesContentType_Document = 5, // a vector document to import: Sketch, PDF, Illustrator, SVG
};

// The platform's string encodings that content can name.
enum KesStringEncoding : unsigned long {
    KesStringEncoding_ASCII = 1,
    KesStringEncoding_UTF8 = 4,
    KesStringEncoding_Unicode = 10, // UTF-16
};

class KesContentObject final : public KesObject {
public:
    // Produces the bytes; a null QByteArray is "no data".
    using DataProvider = std::function<QByteArray()>;

    KesContentObject(QString UTI, QUrl URL, QString name, DataProvider dataProvider);

    // A file the user chose: its type from the file, its name without the
    // extension; the provider reads the whole file when called.
    static KesContentObjectPtr contentObjectFromURL(const QUrl &URL);
    // Pasted or dropped data. For "public.file-url" the data is the UTF-8 text
    // of a URL, and the result is the file's content object only when the URL
    // names a local regular file of at most KesImageResourceMaximumFileSize
    // bytes (nothing otherwise); any other type gives an object of that type
    // that answers the data.
    static KesContentObjectPtr contentObjectWithUTI(const QString &UTI, const QByteArray &data);
    // The same with a provider; for "public.file-url" it is called at once.
    static KesContentObjectPtr contentObjectWithUTI(const QString &UTI, const DataProvider &dataProvider);
    // The first type conforming to Sketch pasteboard data; else the first that
    // is a file URL or has content; else an empty string.
    static QString bestUTIForContentObjectFromUTIs(const QStringList &UTIs);
    static KesContentType contentTypeFromUTI(const QString &UTI);
    static KesStringEncoding bestStringEncodingFromUTI(const QString &UTI);

    const QString &name() const { return m_name; } // empty for content that is not a file
    KesContentType contentType() const { return m_contentType; }
    const QString &UTI() const { return m_UTI; }
    const QUrl &URL() const { return m_URL; }
    const DataProvider &dataProvider() const { return m_dataProvider; }
    void setDataProvider(DataProvider provider) { m_dataProvider = std::move(provider); }
    const QByteArray &cachedData() const { return m_cachedData; }
    void setCachedData(QByteArray data) { m_cachedData = std::move(data); }

    // Calls the provider once when nothing is cached, caches its answer and
    // lets the provider go; the cached bytes (null for none).
    QByteArray readData();

    QString className() const override { return QStringLiteral("KesContentObject"); }
    QString description() const override;

private:
    QString m_name;
    KesContentType m_contentType;
    QString m_UTI;
    QUrl m_URL;
    DataProvider m_dataProvider;
    QByteArray m_cachedData;
};

// The pasteboard reader's answers (foundation's paste and drop code asks them).
class KesContentObjectSourceForModel final : public kes::KesContentObjectSource {
public:
    QString bestUTIForContentObjectFromUTIs(const QStringList &types) const override;
    KesObjectPtr contentObjectWithUTI(const QString &type, std::function<QByteArray()> dataProvider) const override;
    long contentTypeOfContentObject(const KesObject &object) const override;
};
