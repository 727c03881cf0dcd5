#pragma once
// Uniform type identifiers: the system's own table of declared types with
// their conformance graph, file-name extensions and descriptions, standing in
// for the platform's type-identifier services. Identifiers compare without
// regard to letter case. An identifier the table does not declare conforms
// only to itself; identifiers beginning with "dyn." are dynamic (made up for
// a tag the system does not know).

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace ut {

bool TypeIsDeclared(const QString &uti);
bool TypeIsDynamic(const QString &uti);
bool TypeEqual(const QString &a, const QString &b);
// Whether the first type conforms to the second (every type conforms to itself).
bool TypeConformsTo(const QString &uti, const QString &conformsTo);
// The preferred file-name extension without the dot, or an empty string.
QString TypeCopyPreferredFilenameExtension(const QString &uti);
// The declared MIME type, or an empty string.
QString TypeCopyPreferredMIMEType(const QString &uti);
// The readable description, or an empty string for an undeclared type.
QString TypeCopyDescription(const QString &uti);

struct TypeDeclaration {
    QString identifier;
    QStringList conformsTo; // the direct parents
    QStringList extensions; // preferred first
    QString mimeType;
    QString description;
};
// The declaration of a declared type, or nullptr.
const TypeDeclaration *TypeCopyDeclaration(const QString &uti);

// The preferred declared type for a file-name extension (without the dot,
// any case) that conforms to the given type (none: any); a dynamic identifier
// when no declared type has the extension.
QString TypeCreatePreferredIdentifierForFilenameExtension(const QString &extension, const QString &conformingTo = QString());

// The most specific declared type with the MIME type (a clipboard format or a
// file type of the shared MIME database; aliases and parent types of that
// database are followed) that conforms to the given type (none: any); a
// dynamic identifier when none is declared. A charset parameter of UTF-8 or
// UTF-16 selects the Unicode text types; other parameters are ignored.
QString TypeCreatePreferredIdentifierForMIMEType(const QString &mimeType, const QString &conformingTo = QString());
// The type of the file at the path: by its extension when a declared type has
// it, else by its contents (the shared MIME database), else a dynamic type of
// its extension ("public.data" without one); "public.folder" for a folder.
QString TypeOfFileAtPath(const QString &path);

// Identifiers used across the system.
inline const QString kUTTypeItem = QStringLiteral("public.item");
inline const QString kUTTypeData = QStringLiteral("public.data");
inline const QString kUTTypeImage = QStringLiteral("public.image");
inline const QString kUTTypePNG = QStringLiteral("public.png");
inline const QString kUTTypeJPEG = QStringLiteral("public.jpeg");
inline const QString kUTTypeMovie = QStringLiteral("public.movie");
inline const QString kUTTypeQuickTimeMovie = QStringLiteral("com.apple.quicktime-movie");
inline const QString kUTTypeMPEG4 = QStringLiteral("public.mpeg-4");
inline const QString kUTTypeAppleM4V = QStringLiteral("com.apple.m4v-video");
inline const QString kUTType3GPP = QStringLiteral("public.3gpp");
inline const QString kUTType3GPP2 = QStringLiteral("public.3gpp2");
inline const QString kUTTypeURL = QStringLiteral("public.url");
inline const QString kUTTypeFileURL = QStringLiteral("public.file-url");
inline const QString kUTTypePlainText = QStringLiteral("public.plain-text");
inline const QString kUTTypePDF = QStringLiteral("com.adobe.pdf");
inline const QString kUTTypeUTF8PlainText = QStringLiteral("public.utf8-plain-text");
inline const QString kUTTypeUTF16PlainText = QStringLiteral("public.utf16-plain-text");
inline const QString kUTTypeUTF16ExternalPlainText = QStringLiteral("public.utf16-external-plain-text");
inline const QString kUTTypeSVG = QStringLiteral("public.svg-image");

} // namespace ut
