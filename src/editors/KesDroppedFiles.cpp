/*
 * Turns a drag's or the pasteboard's content into one plain struct, so callers need not care which
 * of the two it came from. Both readers look for a URI list and for TIFF data independently, so a
 * result can hold both, either or neither. The list goes through one shared parser that keeps only
 * local files.
 */
#include "editors/KesDroppedFiles.h"

#include "foundation/KesStringAdditions.h"
#include "platform/core/KesLog.h"
#include "platform/ui/KesPasteboard.h"
#include "platform/uti/UTType.h"

#include <QtCore/QMimeData>

namespace {

// Splits at line feeds and trims each line, which also removes the carriage return of a CRLF
// ending. Blank lines, comments, invalid URLs and URLs that are not local files are skipped, and
// the rest keep their order.
QList<QUrl> kesLocalFilesOfList(const QByteArray &list)
{
    QList<QUrl> urls;
    for (QByteArray line : list.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QUrl url = QUrl::fromEncoded(line);
        if (url.isValid() && url.isLocalFile()) urls.append(url);
    }
    return urls;
}

} // namespace

KesDroppedFiles KesDroppedFiles::fromMimeData(const QMimeData *data)
{
    KesDroppedFiles dropped;
    if (!data) return dropped;
    if (data->hasFormat(QStringLiteral("text/uri-list"))) {
        // Says that a list was offered, not that it held usable files: a list naming only remote
        // URLs leaves this true and files empty.
        dropped.hasFileNames = true;
        dropped.files = kesLocalFilesOfList(data->data(QStringLiteral("text/uri-list")));
    }
    if (data->hasFormat(QStringLiteral("image/tiff"))) dropped.tiff = data->data(QStringLiteral("image/tiff"));
    return dropped;
}

KesDroppedFiles KesDroppedFiles::fromPasteboard(const KesPasteboard &pasteboard)
{
    KesDroppedFiles dropped;
    const QStringList types = pasteboard.types();
    // The pasteboard knows its content by its own type names, so the MIME names are translated
    // before they are looked up.
    const QString listType = KesPasteboard::typeForFormat(QStringLiteral("text/uri-list"));
    const QString tiffType = KesPasteboard::typeForFormat(QStringLiteral("image/tiff"));
    if (types.contains(listType)) {
        dropped.hasFileNames = true;
        dropped.files = kesLocalFilesOfList(pasteboard.dataForType(listType));
    }
    if (types.contains(tiffType)) dropped.tiff = pasteboard.dataForType(tiffType);
    return dropped;
}

QString KesDroppedFiles::firstFileType() const
{
    // constFirst() needs a non-empty list, so this test has to come first.
    if (files.isEmpty()) return QString();
    return kes::UTIFromString(ut::TypeOfFileAtPath(files.constFirst().toLocalFile()));
}

KesImageResourcePtr KesDroppedFiles::resourceForFile(const QUrl &url)
{
    KesError error;
    const KesImageResourcePtr resource = KesImageResource::imageResourceWithURL(url, 0, &error);
    if (!resource) KES_WARNING("Refused %@: %@", url.toLocalFile(), error.message);
    return resource;
}
