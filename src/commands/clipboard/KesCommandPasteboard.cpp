/*
 * Turns whatever the pasteboard holds into items that the content import can read. Local files
 * named by a URL list are preferred; only when there are none does the pasteboard as a whole
 * become one item. The import objects are built from these items.
 */
#include "commands/clipboard/KesCommandPasteboard.h"

#include <QtCore/QUrl>

namespace kes_clipboard {

KesPasteboardPtr generalPasteboard()
{
    if (KesPasteboardPtr installed = KesInstalled<KesPasteboard>::current()) return installed;
    return KesPasteboard::generalPasteboard();
}

std::vector<kes::KesPasteboardItem> pasteboardItems(const KesPasteboardPtr &pasteboard)
{
    std::vector<kes::KesPasteboardItem> items;
    if (!pasteboard) return items;
    const QStringList types = pasteboard->types();
    if (types.isEmpty()) return items;
    // A URL list travels as "text/uri-list": one URL a line, "#" lines are comments.
    const QString urlListType = KesPasteboard::typeForFormat(QStringLiteral("text/uri-list"));
    if (types.contains(urlListType)) {
        const QList<QByteArray> lines = pasteboard->dataForType(urlListType).split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            // Trimming also removes the carriage return of CRLF line ends, so a blank line is
            // really empty here.
            if (line.isEmpty() || line.startsWith('#')) continue;
            const QUrl url = QUrl::fromEncoded(line);
            if (!url.isValid() || !url.isLocalFile()) continue;
            const QByteArray encoded = url.toEncoded();
            // The closure owns a copy of the URL and gives it for any type asked.
            items.push_back({QStringList{QStringLiteral("public.file-url")}, [encoded](const QString &) { return encoded; }});
        }
        // A list of web links alone yields no item and falls through to the general item below.
        if (!items.empty()) return items;
    }
    // Capturing the shared pointer keeps the pasteboard alive until the data is asked for.
    items.push_back({types, [pasteboard](const QString &type) { return pasteboard->dataForType(type); }});
    return items;
}

std::vector<KesContentObjectPtr> contentObjects(const KesPasteboardPtr &pasteboard)
{
    std::vector<KesContentObjectPtr> objects;
    for (const KesObjectPtr &object : kes::contentObjects(pasteboardItems(pasteboard), KesContentObjectSourceForModel()))
        if (auto content = std::dynamic_pointer_cast<const KesContentObject>(object)) objects.push_back(std::const_pointer_cast<KesContentObject>(content));
    return objects;
}

} // namespace kes_clipboard
