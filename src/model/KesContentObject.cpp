/*
 * Wraps bytes from a file or the pasteboard together with their type identifier and the content
 * type worked out from it. bestUTIForContentObjectFromUTIs picks one of several offered types, and
 * contentObjectWithUTI builds the object, turning file URL text into an object for the file
 * itself. The bytes stay behind a provider until readData asks for them.
 * KesContentObjectSourceForModel offers the same steps through an interface by forwarding to the
 * static functions.
 */
#include "model/KesContentObject.h"

#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/NSScalars.h"
#include "platform/uti/UTType.h"
#include "values/KesImageResource.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

const QString kFileURL = QStringLiteral("public.file-url");
const QString kSketchPasteboard = QStringLiteral("com.bohemiancoding.sketch.v3");

bool conformsToAny(const QString &uti, const QStringList &types)
{
    for (const QString &type : types)
        if (kes::conformsToUTI(uti, type)) return true;
    return false;
}

bool conformsToAny(const QString &uti, const QSet<QString> &types)
{
    for (const QString &type : types)
        if (kes::conformsToUTI(uti, type)) return true;
    return false;
}

// The URL of a pasted or dropped file, when it names something the reader may
// open: a local regular file (not a device, a pipe or a folder, which would
// block or never end) of a size a resource may have.
bool isReadableFileURL(const QUrl &url)
{
    if (!url.isValid() || !url.isLocalFile()) return false;
    const QFileInfo info(url.toLocalFile());
    return info.exists() && info.isFile() && info.size() <= KesImageResourceMaximumFileSize;
}

KesContentObjectPtr fromFileURLText(const QByteArray &text)
{
    // Trimming drops surrounding whitespace such as a final newline. StrictMode leaves malformed
    // text as an invalid URL instead of repairing it, and isReadableFileURL then refuses it.
    const QUrl url(QString::fromUtf8(text).trimmed(), QUrl::StrictMode);
    return isReadableFileURL(url) ? KesContentObject::contentObjectFromURL(url) : nullptr;
}

} // namespace

// Members are initialised in the order the header declares them, so m_contentType reads UTI before
// m_UTI moves from it. Declaring m_UTI first would classify a moved-from string.
KesContentObject::KesContentObject(QString UTI, QUrl URL, QString name, DataProvider dataProvider)
    : m_name(std::move(name)), m_contentType(contentTypeFromUTI(UTI)), m_UTI(std::move(UTI)), m_URL(std::move(URL)),
      m_dataProvider(std::move(dataProvider))
{
}

KesContentObjectPtr KesContentObject::contentObjectFromURL(const QUrl &URL)
{
    const QString path = URL.toLocalFile();
    const QString uti = kes::UTIFromString(ut::TypeOfFileAtPath(path));
    // completeBaseName cuts at the last dot: "logo.v2.png" gives "logo.v2". The lambda owns a copy
    // of the path, so it can run long after this call.
    return std::make_shared<KesContentObject>(uti, URL, QFileInfo(path).completeBaseName(), [path]() -> QByteArray {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return QByteArray();
        return file.readAll();
    });
}

KesContentObjectPtr KesContentObject::contentObjectWithUTI(const QString &UTI, const QByteArray &data)
{
    if (ut::TypeEqual(UTI, kFileURL)) return fromFileURLText(data);
    return std::make_shared<KesContentObject>(UTI, QUrl(), QString(), [data] { return data; });
}

KesContentObjectPtr KesContentObject::contentObjectWithUTI(const QString &UTI, const DataProvider &dataProvider)
{
    // Calling an empty std::function throws, so a missing provider gives null here. For other
    // types it is stored as it is, and readData tests it.
    if (ut::TypeEqual(UTI, kFileURL)) return dataProvider ? fromFileURLText(dataProvider()) : nullptr;
    return std::make_shared<KesContentObject>(UTI, QUrl(), QString(), dataProvider);
}

QString KesContentObject::bestUTIForContentObjectFromUTIs(const QStringList &UTIs)
{
    // A separate first pass lets Sketch data win from any position: for public.svg-image followed
    // by the Sketch pasteboard type, a single pass would return the SVG.
    for (const QString &uti : UTIs)
        if (kes::conformsToUTI(uti, kSketchPasteboard)) return uti;
    for (const QString &uti : UTIs)
        if (kes::conformsToUTI(uti, kFileURL) || contentTypeFromUTI(uti) != KesContentType_Other) return uti;
    return QString();
}

KesContentType KesContentObject::contentTypeFromUTI(const QString &UTI)
{
    static const QStringList documents = {QStringLiteral("com.bohemiancoding.sketch.drawing.single"), kSketchPasteboard,
                                          QStringLiteral("com.adobe.pdf"), QStringLiteral("com.adobe.illustrator.ai-image"),
                                          QStringLiteral("public.svg-image")};
    static const QStringList texts = {QStringLiteral("public.utf16-plain-text"), QStringLiteral("public.utf16-external-plain-text"),
                                      QStringLiteral("public.utf8-plain-text")};
    // The first match wins, so the order matters: a supported video type that also conforms to
    // public.movie is Video, and Movie is left for the unsupported ones.
    if (conformsToAny(UTI, documents)) return KesContentType_Document;
    if (conformsToAny(UTI, KesImageResource::supportedImageUTIs())) return KesContentType_Image;
    if (conformsToAny(UTI, KesImageResource::supportedVideoUTIs())) return KesContentType_Video;
    if (kes::conformsToUTI(UTI, QStringLiteral("public.movie"))) return KesContentType_Movie;
    if (conformsToAny(UTI, texts)) return KesContentType_Text;
    return KesContentType_Other;
}

KesStringEncoding KesContentObject::bestStringEncodingFromUTI(const QString &UTI)
{
    if (kes::conformsToUTI(UTI, QStringLiteral("public.utf16-plain-text")) || kes::conformsToUTI(UTI, QStringLiteral("public.utf16-external-plain-text")))
        return KesStringEncoding_Unicode;
    if (kes::conformsToUTI(UTI, QStringLiteral("public.utf8-plain-text"))) return KesStringEncoding_UTF8;
    // Conformance runs from the specific type to the general one, so a bare public.plain-text
    // matches neither test above and gets ASCII.
    return KesStringEncoding_ASCII;
}

QByteArray KesContentObject::readData()
{
    // The test is for null, not empty: an empty but non-null answer counts as cached. Bytes set
    // earlier through setCachedData keep the provider from being called.
    if (m_cachedData.isNull() && m_dataProvider) m_cachedData = m_dataProvider();
    // Dropped even after a null answer, which frees what the provider captured. A later call then
    // returns null without trying again, unless setDataProvider supplies a new one.
    m_dataProvider = nullptr;
    return m_cachedData;
}

QString KesContentObject::description() const
{
    return KesDescription::descriptionOfObject(this, {ns::String::string(m_UTI), ns::String::string(m_name), ns::String::string(m_URL.toString())});
}

QString KesContentObjectSourceForModel::bestUTIForContentObjectFromUTIs(const QStringList &types) const
{
    return KesContentObject::bestUTIForContentObjectFromUTIs(types);
}

KesObjectPtr KesContentObjectSourceForModel::contentObjectWithUTI(const QString &type, std::function<QByteArray()> dataProvider) const
{
    // An empty type is how bestUTIForContentObjectFromUTIs reports no match, so it yields no
    // object.
    if (type.isEmpty()) return nullptr;
    return KesContentObject::contentObjectWithUTI(type, dataProvider);
}

long KesContentObjectSourceForModel::contentTypeOfContentObject(const KesObject &object) const
{
    const auto *content = dynamic_cast<const KesContentObject *>(&object);
    // An object of another class answers 0, the same number as KesContentType_Other.
    return content ? static_cast<long>(content->contentType()) : 0L;
}
