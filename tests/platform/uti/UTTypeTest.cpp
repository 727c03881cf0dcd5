/*
 * Checks a registry of type identifiers from three sides: how one type conforms to another, how
 * extensions and MIME types map to identifiers, and how a file on disk is given its type. Lookups
 * that find no declared type are expected to give a dynamic identifier, and the same input must
 * give the same one again. The conformance rules also steer the lookups, since a caller can ask
 * for a type that conforms to a given parent. Files are written to a temporary directory so that
 * name and contents can be tried separately.
 */
#include "platform/uti/UTType.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

using namespace ut;

// Conformance reaches through several levels, so public.png is an image, data and an item. It runs
// one way only: an image is not a PNG.
TEST(UTType, Conformance)
{
    struct Case { const char *uti, *parent; bool conforms; };
    // An identifier conforms to itself even when it is not declared, but an undeclared one does
    // not conform to public.data. Letter case is ignored, as the PUBLIC.PNG row shows.
    const Case cases[] = {
        {"public.png", "public.image", true},
        {"public.png", "public.data", true},
        {"public.png", "public.item", true},
        {"public.jpeg", "public.image", true},
        {"public.mpeg-4", "public.movie", true},
        {"com.apple.quicktime-movie", "public.movie", true},
        {"com.apple.m4v-video", "public.movie", true},
        {"public.3gpp2", "public.movie", true},
        {"public.movie", "public.image", false},
        {"public.png", "public.movie", false},
        {"public.file-url", "public.url", true},
        {"public.plain-text", "public.image", false},
        {"PUBLIC.PNG", "public.image", true},
        {"public.image", "public.png", false},
        {"com.example.unknown", "com.example.unknown", true},
        {"com.example.unknown", "public.data", false},
        {"dyn.tirrametaltexture", "dyn.tirrametaltexture", true},
        {"dyn.tirrametaltexture", "public.image", false},
        {"", "public.data", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TypeConformsTo(QString::fromLatin1(c.uti), QString::fromLatin1(c.parent)), c.conforms) << c.uti << " → " << c.parent;
}

TEST(UTType, DeclaredDynamicAndTags)
{
    EXPECT_TRUE(TypeIsDeclared(kUTTypePNG));
    // The dyn. prefix does not stop an identifier from being declared.
    EXPECT_TRUE(TypeIsDeclared(QStringLiteral("dyn.tirrametaltexture")));
    EXPECT_FALSE(TypeIsDeclared(QStringLiteral("com.example.unknown")));
    EXPECT_TRUE(TypeIsDynamic(QStringLiteral("dyn.ah62d4rv4ge80")));
    EXPECT_FALSE(TypeIsDynamic(kUTTypeMPEG4));

    // Extensions are looked up without regard to case.
    EXPECT_EQ(TypeCreatePreferredIdentifierForFilenameExtension("PNG"), kUTTypePNG);
    EXPECT_EQ(TypeCreatePreferredIdentifierForFilenameExtension("jpg"), kUTTypeJPEG);
    EXPECT_EQ(TypeCreatePreferredIdentifierForFilenameExtension("mov"), kUTTypeQuickTimeMovie);
    EXPECT_EQ(TypeCreatePreferredIdentifierForFilenameExtension("m4v"), kUTTypeAppleM4V);
    // The second argument narrows the search to types conforming to it. PNG is no movie, so the
    // declared type is passed over and a dynamic one comes back.
    EXPECT_EQ(TypeCreatePreferredIdentifierForFilenameExtension("png", kUTTypeMovie).left(4), "dyn.");
    const QString unknown = TypeCreatePreferredIdentifierForFilenameExtension("xyzzy");
    EXPECT_TRUE(TypeIsDynamic(unknown));
    // A dynamic identifier must be repeatable, or two files with the same unknown extension would
    // seem to have different types.
    EXPECT_EQ(unknown, TypeCreatePreferredIdentifierForFilenameExtension("xyzzy"));

    EXPECT_EQ(TypeCopyPreferredFilenameExtension(kUTTypeJPEG), "jpeg");
    EXPECT_EQ(TypeCopyPreferredFilenameExtension(kUTTypeMPEG4), "mp4");
    // A type without a known extension gives an empty string here, not a dynamic value.
    EXPECT_EQ(TypeCopyPreferredFilenameExtension(QStringLiteral("com.example.unknown")), "");
    EXPECT_EQ(TypeCopyDescription(kUTTypePNG), "PNG image");
    EXPECT_TRUE(TypeEqual("Public.PNG", "public.png"));
}

TEST(UTType, IdentifiersForMIMETypes)
{
    struct Case {
        const char *mime;
        const char *conformingTo;
        const char *uti;
    };
    // For text/plain the charset parameter picks a more exact type, whether quoted, spaced or in
    // capitals. A parameter that says nothing about encoding, such as format=flowed, leaves
    // public.plain-text.
    const Case cases[] = {
        {"image/png", "", "public.png"},
        {"IMAGE/PNG", "", "public.png"},
        {"application/x-pdf", "", "com.adobe.pdf"},   // an alias of the shared MIME database
        {"text/plain", "", "public.plain-text"},       // the most specific type, not "public.text"
        {"text/plain;charset=utf-8", "", "public.utf8-plain-text"},
        {"text/plain; charset=\"UTF-8\"", "", "public.utf8-plain-text"},
        {"text/plain;charset=UTF-16LE", "", "public.utf16-plain-text"},
        {"text/plain;format=flowed", "", "public.plain-text"},
        {"application/pdf", "", "com.adobe.pdf"},
        {"application/illustrator", "", "com.adobe.illustrator.ai-image"},
        {"image/svg+xml", "public.image", "public.svg-image"},
        {"text/uri-list", "", "public.url"},
        {"video/mp4", "public.movie", "public.mpeg-4"},
        {"image/png", "public.movie", ""}, // no declared type conforms: dynamic
    };
    for (const Case &c : cases) {
        const QString uti = ut::TypeCreatePreferredIdentifierForMIMEType(QString::fromLatin1(c.mime), QString::fromLatin1(c.conformingTo));
        // Dynamic identifiers are not spelt out in the table; such a row checks only the kind of
        // the result.
        if (*c.uti) {
            EXPECT_EQ(uti, QString::fromLatin1(c.uti)) << c.mime;
        } else {
            EXPECT_TRUE(ut::TypeIsDynamic(uti)) << c.mime << " gave " << uti.toStdString();
        }
    }
    EXPECT_TRUE(ut::TypeIsDynamic(ut::TypeCreatePreferredIdentifierForMIMEType(QStringLiteral("application/x-tirra-unknown"))));
    // Case must not leak into a dynamic identifier: both spellings have to give the same one.
    EXPECT_EQ(ut::TypeCreatePreferredIdentifierForMIMEType(QStringLiteral("application/x-tirra-unknown")),
              ut::TypeCreatePreferredIdentifierForMIMEType(QStringLiteral("Application/X-Tirra-Unknown")));
    // With no MIME type there is nothing to build a dynamic identifier from. QString treats null
    // and empty as equal, so either would pass.
    EXPECT_EQ(ut::TypeCreatePreferredIdentifierForMIMEType(QString()), QString());
}

TEST(UTType, TypesOfFilesAndTheContentTypes)
{
    // Removes the directory and its files when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The QFile is closed as the lambda returns, so the bytes are on disk before the path reaches
    // the type lookup.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return dir.filePath(name);
    };
    // Two bytes are too few to tell a format, so the extension has to settle this one.
    EXPECT_EQ(ut::TypeOfFileAtPath(write(QStringLiteral("drawing.sketch"), "PK")), QStringLiteral("com.bohemiancoding.sketch.drawing.single"));
    EXPECT_EQ(ut::TypeOfFileAtPath(write(QStringLiteral("a.PDF"), "%PDF-1.4")), QStringLiteral("com.adobe.pdf"));
    // No extension: the contents decide.
    EXPECT_EQ(ut::TypeOfFileAtPath(write(QStringLiteral("picture"), QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"))), QStringLiteral("public.png"));
    // Neither the extension nor the empty contents say anything, which leaves a dynamic type.
    const QString unknown = ut::TypeOfFileAtPath(write(QStringLiteral("notes.tirraunknown"), QByteArray()));
    EXPECT_TRUE(ut::TypeIsDynamic(unknown)) << unknown.toStdString();
    EXPECT_EQ(ut::TypeOfFileAtPath(dir.path()), QStringLiteral("public.folder"));

    EXPECT_TRUE(ut::TypeConformsTo(QStringLiteral("com.adobe.illustrator.ai-image"), QStringLiteral("com.adobe.pdf")));
    EXPECT_TRUE(ut::TypeConformsTo(QStringLiteral("public.utf16-external-plain-text"), QStringLiteral("public.plain-text")));
    EXPECT_TRUE(ut::TypeConformsTo(QStringLiteral("com.bohemiancoding.sketch.drawing.single"), QStringLiteral("public.data")));
    // Conformance comes from what is declared, not from identifiers that start alike.
    EXPECT_FALSE(ut::TypeConformsTo(QStringLiteral("com.bohemiancoding.sketch.v3"), QStringLiteral("com.bohemiancoding.sketch.drawing")));
}
