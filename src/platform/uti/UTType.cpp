/*
 * Answers questions about type identifiers from one fixed table: which types are declared, which
 * conform to which, and what extension, MIME type and description each has. Lookups by identifier
 * use a lower-case index, and conformance climbs the parent lists. Lookups by tag scan the
 * declarations, forward for extensions and backward for MIME types, so the order of the table
 * decides between entries that share a tag. A tag that finds nothing gets an identifier built from
 * its own bytes. TypeOfFileAtPath joins these steps, with Qt's MIME database as its second source.
 */
#include "platform/uti/UTType.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMimeDatabase>

#include <vector>

namespace ut {

namespace {

// The index holds positions rather than pointers, because the vector moves its elements as it
// grows. Nothing is added after the constructor, so the pointers that find gives out stay good.
struct Table {
    std::vector<TypeDeclaration> declarations;
    QHash<QString, std::size_t> byIdentifier; // lower-case identifier → index

    Table()
    {
        const auto add = [&](const char *identifier, QStringList parents, QStringList extensions, const char *mime, const char *description) {
            // The size is read before push_back, so it is the position the new entry is about to
            // take; in the other order each index would be one too high. An identifier added twice
            // would be found under its later entry, while the scans by tag would see both.
            byIdentifier.insert(QString::fromLatin1(identifier).toLower(), declarations.size());
            declarations.push_back({QString::fromLatin1(identifier), std::move(parents), std::move(extensions), QString::fromLatin1(mime),
                                    QString::fromUtf8(description)});
        };
        const QStringList none;
        // The two roots, public.item and public.content, are separate. public.data leads only to
        // public.item, so a type conforms to public.content only if it or an ancestor names that
        // root or a type below it.
        add("public.item", none, none, "", "item");
        add("public.content", none, none, "", "content");
        add("public.data", {"public.item"}, none, "application/octet-stream", "data");
        add("public.composite-content", {"public.content"}, none, "", "composite content");
        add("public.archive", {"public.data"}, none, "", "archive");
        add("public.zip-archive", {"public.data", "public.archive"}, {"zip"}, "application/zip", "ZIP archive");
        add("public.folder", {"public.item"}, none, "", "folder");

        // Shares "text/plain" with public.plain-text and has to stay above it: the MIME lookup
        // runs from the end, so the later entry wins.
        add("public.text", {"public.data", "public.content"}, none, "text/plain", "text");
        add("public.plain-text", {"public.text"}, {"txt", "text"}, "text/plain", "plain text");
        // The MIME lookup compares whole strings, so this spelling, without a blank after the
        // semicolon, must match what normalisedMIMEType builds. The same goes for the UTF-16 entry
        // below.
        add("public.utf8-plain-text", {"public.plain-text"}, none, "text/plain;charset=utf-8", "Unicode text");
        add("public.utf16-plain-text", {"public.plain-text"}, none, "text/plain;charset=utf-16", "Unicode text (UTF-16)");
        // The empty MIME type leaves "text/plain;charset=utf-16" to the entry above, since the
        // lookup skips empty ones.
        add("public.utf16-external-plain-text", {"public.plain-text"}, none, "", "Unicode text (UTF-16 with byte order mark)");
        add("public.json", {"public.text"}, {"json"}, "application/json", "JSON");
        add("public.xml", {"public.text"}, {"xml"}, "application/xml", "XML");
        add("public.html", {"public.text"}, {"html", "htm"}, "text/html", "HTML");
        add("public.url", {"public.data"}, none, "text/uri-list", "URL");
        add("public.file-url", {"public.url"}, none, "", "file URL");

        add("public.image", {"public.data", "public.content"}, none, "", "image");
        add("public.png", {"public.image"}, {"png"}, "image/png", "PNG image");
        // The first extension is the preferred one: public.jpeg gives "jpeg", while "jpg" and
        // "jpe" are only recognised. Extensions must be written in lower case here, because the
        // lookup lowers only what it is asked for.
        add("public.jpeg", {"public.image"}, {"jpeg", "jpg", "jpe"}, "image/jpeg", "JPEG image");
        add("com.compuserve.gif", {"public.image"}, {"gif"}, "image/gif", "GIF image");
        add("com.microsoft.bmp", {"public.image"}, {"bmp"}, "image/bmp", "Windows bitmap image");
        add("com.microsoft.ico", {"public.image"}, {"ico"}, "image/vnd.microsoft.icon", "Windows icon image");
        add("com.microsoft.cur", {"public.image"}, {"cur"}, "image/x-win-bitmap", "Windows cursor");
        add("public.tiff", {"public.image"}, {"tiff", "tif"}, "image/tiff", "TIFF image");
        add("org.webmproject.webp", {"public.image"}, {"webp"}, "image/webp", "WebP image");
        add("public.pbm", {"public.image"}, {"pbm"}, "image/x-portable-bitmap", "portable bitmap image");
        add("public.pgm", {"public.image"}, {"pgm"}, "image/x-portable-graymap", "portable graymap image");
        add("public.ppm", {"public.image"}, {"ppm"}, "image/x-portable-pixmap", "portable pixmap image");
        add("public.xbitmap-image", {"public.image"}, {"xbm"}, "image/x-xbitmap", "X bitmap image");
        add("public.xpm", {"public.image"}, {"xpm"}, "image/x-xpixmap", "X pixmap image");
        add("com.truevision.tga-image", {"public.image"}, {"tga"}, "image/x-tga", "Targa image");
        add("com.apple.icns", {"public.image"}, {"icns"}, "image/x-icns", "Apple icon image");
        add("public.jpeg-2000", {"public.image"}, {"jp2", "j2k"}, "image/jp2", "JPEG 2000 image");
        add("com.wap.wbmp", {"public.image"}, {"wbmp"}, "image/vnd.wap.wbmp", "wireless bitmap image");
        add("public.heic", {"public.image"}, {"heic"}, "image/heic", "HEIC image");
        add("public.svg-image", {"public.image"}, {"svg", "svgz"}, "image/svg+xml", "SVG image");
        add("com.adobe.pdf", {"public.data", "public.composite-content"}, {"pdf"}, "application/pdf", "PDF document");
        // Conforming to PDF brings PDF's parents along, so this type is also public.data and
        // public.composite-content.
        add("com.adobe.illustrator.ai-image", {"com.adobe.pdf"}, {"ai"}, "application/illustrator", "Adobe Illustrator document");
        add("com.bohemiancoding.sketch.drawing", {"public.data", "public.composite-content"}, none, "", "Sketch document");
        add("com.bohemiancoding.sketch.drawing.single", {"com.bohemiancoding.sketch.drawing"}, {"sketch"}, "", "Sketch document");
        add("com.bohemiancoding.sketch.v3", {"public.data"}, none, "", "Sketch pasteboard data");

        add("public.audiovisual-content", {"public.data", "public.content"}, none, "", "audiovisual content");
        add("public.movie", {"public.audiovisual-content"}, none, "", "movie");
        add("com.apple.quicktime-movie", {"public.movie"}, {"mov", "qt"}, "video/quicktime", "QuickTime movie");
        add("public.mpeg-4", {"public.movie"}, {"mp4", "mpeg4"}, "video/mp4", "MPEG-4 movie");
        add("com.apple.m4v-video", {"public.movie"}, {"m4v"}, "video/x-m4v", "Apple MPEG-4 movie");
        add("public.3gpp", {"public.movie"}, {"3gp", "3gpp"}, "video/3gpp", "3GPP movie");
        add("public.3gpp2", {"public.movie"}, {"3g2", "3gp2"}, "video/3gpp2", "3GPP2 movie");

        // The application's documents: their type is the application's identifier.
        add(KES_DOCUMENT_TYPE_IDENTIFIER, {"public.data"}, {"tirra"}, "application/x-tirra", "Tirra document");

        // The system's own placeholder for picture data already prepared for the GPU.
        add("dyn.tirrametaltexture", {"public.data"}, none, "", "prepared texture");
    }

    // Both sides are lowered, so the case of the identifier does not matter. An undeclared
    // identifier gives nullptr.
    const TypeDeclaration *find(const QString &uti) const
    {
        const auto it = byIdentifier.constFind(uti.toLower());
        return it == byIdentifier.constEnd() ? nullptr : &declarations[*it];
    }
};

// Built on the first call, so a call made while other statics are being set up still finds a
// complete table.
const Table &table()
{
    static const Table t;
    return t;
}

// Equality comes before the lookup, so even an undeclared type conforms to itself. The climb goes
// depth first. For "public.png" and "public.content" it passes public.image, tries public.data and
// public.item without a match, then finds public.content as the second parent of public.image.
bool conforms(const Table &t, const QString &uti, const QString &target, int depth)
{
    if (TypeEqual(uti, target)) return true;
    if (depth > 32) return false; // the table has no cycles; this only guards a mistake in it
    const TypeDeclaration *d = t.find(uti);
    if (!d) return false;
    for (const QString &parent : d->conformsTo)
        if (conforms(t, parent, target, depth + 1)) return true;
    return false;
}

} // namespace

bool TypeIsDeclared(const QString &uti) { return table().find(uti) != nullptr; }

// Looks only at the prefix. The table declares "dyn.tirrametaltexture", so a type can be dynamic
// and declared at once.
bool TypeIsDynamic(const QString &uti) { return uti.startsWith(QLatin1String("dyn."), Qt::CaseInsensitive); }

bool TypeEqual(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool TypeConformsTo(const QString &uti, const QString &conformsTo)
{
    // Two empty strings would count as equal in conforms, so they are turned away first.
    if (uti.isEmpty() || conformsTo.isEmpty()) return false;
    return conforms(table(), uti, conformsTo, 0);
}

// An undeclared type and a declared one without extensions, such as public.image, both give an
// empty string.
QString TypeCopyPreferredFilenameExtension(const QString &uti)
{
    const TypeDeclaration *d = table().find(uti);
    return d && !d->extensions.isEmpty() ? d->extensions.first() : QString();
}

QString TypeCopyPreferredMIMEType(const QString &uti)
{
    const TypeDeclaration *d = table().find(uti);
    return d ? d->mimeType : QString();
}

QString TypeCopyDescription(const QString &uti)
{
    const TypeDeclaration *d = table().find(uti);
    return d ? d->description : QString();
}

// The pointer leads into the shared table, so the caller must not delete it. It is nullptr for an
// undeclared type.
const TypeDeclaration *TypeCopyDeclaration(const QString &uti) { return table().find(uti); }

// The first declaration with the extension that also passes conformingTo wins, so "JPG" gives
// public.jpeg. The extension comes without its dot. Failing that, the lowered extension is written
// in hex: "foo" gives "dyn.ext.666f6f", and "png" limited to public.text gives "dyn.ext.706e67".
// An empty extension gives the bare prefix.
QString TypeCreatePreferredIdentifierForFilenameExtension(const QString &extension, const QString &conformingTo)
{
    const QString ext = extension.toLower();
    if (!ext.isEmpty())
        for (const TypeDeclaration &d : table().declarations)
            if (d.extensions.contains(ext) && (conformingTo.isEmpty() || TypeConformsTo(d.identifier, conformingTo))) return d.identifier;
    // A dynamic identifier that names the tag, so that equal tags give equal identifiers.
    return QStringLiteral("dyn.ext.") + QString::fromLatin1(ext.toUtf8().toHex());
}

namespace {

// "Type/Subtype; Charset=UTF-8" → "type/subtype;charset=utf-8"; only the
// charset parameter names a type of its own (UTF-8 or UTF-16 text).
QString normalisedMIMEType(const QString &mime)
{
    // split gives at least one part even for an empty string, so first() always has something to
    // read.
    const QStringList parts = mime.toLower().split(QLatin1Char(';'));
    QString base = parts.first().trimmed();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString parameter = parts[i].trimmed();
        // Quotes are dropped so that charset="utf-8" is matched like the bare form.
        parameter.remove(QLatin1Char('"'));
        if (parameter == QLatin1String("charset=utf-8") || parameter == QLatin1String("charset=utf8")) return base + QStringLiteral(";charset=utf-8");
        // A prefix test, so utf-16le and utf-16be count as UTF-16 too.
        if (parameter.startsWith(QLatin1String("charset=utf-16"))) return base + QStringLiteral(";charset=utf-16");
    }
    // Other parameters are dropped: "text/html; charset=iso-8859-1" becomes "text/html".
    return base;
}

// The comparison is case-sensitive, so the MIME type has to arrive in the lower-case form that
// normalisedMIMEType gives.
QString declaredTypeForMIMEType(const QString &mime, const QString &conformingTo)
{
    // Later declarations are the more specific ones ("public.plain-text" after "public.text").
    const auto &declarations = table().declarations;
    for (auto d = declarations.rbegin(); d != declarations.rend(); ++d)
        if (!d->mimeType.isEmpty() && d->mimeType == mime && (conformingTo.isEmpty() || TypeConformsTo(d->identifier, conformingTo))) return d->identifier;
    return QString();
}

} // namespace

// The table is asked first, so a direct match never depends on the MIME database. A blank MIME
// type gives an empty string, unlike an empty extension, which gives a dynamic identifier.
QString TypeCreatePreferredIdentifierForMIMEType(const QString &mimeType, const QString &conformingTo)
{
    const QString mime = normalisedMIMEType(mimeType);
    if (mime.isEmpty()) return QString();
    if (QString found = declaredTypeForMIMEType(mime, conformingTo); !found.isEmpty()) return found;
    // Aliases and parents from the shared MIME database: "image/x-png" is
    // "image/png", an unknown XML dialect is at least XML.
    const QMimeDatabase database;
    // The charset is cut off for the database. "text/html;charset=utf-8" matches no declaration as
    // a whole, but is found here as "text/html" and gives public.html.
    const QMimeType known = database.mimeTypeForName(mime.section(QLatin1Char(';'), 0, 0));
    if (known.isValid()) {
        QStringList candidates{known.name()};
        // The type's own name goes before its ancestors, so a closer match is preferred. Ancestors
        // can reach "application/octet-stream", which is public.data and which TypeOfFileAtPath
        // passes over.
        candidates += known.allAncestors();
        for (const QString &candidate : candidates)
            if (QString found = declaredTypeForMIMEType(candidate, conformingTo); !found.isEmpty()) return found;
    }
    return QStringLiteral("dyn.mime.") + QString::fromLatin1(mime.toUtf8().toHex());
}

QString TypeOfFileAtPath(const QString &path)
{
    const QFileInfo info(path);
    // Tested before the extension, so a folder named "a.png" is still a folder.
    if (info.isDir()) return QStringLiteral("public.folder");
    const QString extension = info.suffix();
    const QString byExtension = TypeCreatePreferredIdentifierForFilenameExtension(extension);
    // A declared extension settles the type without a look at the contents, so this also works for
    // a path where no file exists yet. suffix() is the part after the last dot: "a.tar.gz" asks
    // for "gz".
    if (TypeIsDeclared(byExtension)) return byExtension;
    const QMimeDatabase database;
    const QMimeType mime = database.mimeTypeForFile(info, QMimeDatabase::MatchDefault);
    if (mime.isValid() && !mime.isDefault()) {
        // Plain data says nothing the extension would not say better.
        const QString byMIME = TypeCreatePreferredIdentifierForMIMEType(mime.name());
        // The generic answer is refused because the dynamic identifier returned below at least
        // keeps the extension.
        if (TypeIsDeclared(byMIME) && !TypeEqual(byMIME, QStringLiteral("public.data"))) return byMIME;
    }
    // A file "notes.foo" that the database does not recognise either ends as "dyn.ext.666f6f";
    // without an extension it is plain data.
    return extension.isEmpty() ? QStringLiteral("public.data") : byExtension;
}

} // namespace ut
