/*
 * Checks how pasteboard data and files become content objects. A list of type identifiers is
 * reduced to the best one, that type decides the content type and text encoding, and the bytes
 * come from a provider that is asked as late as possible. A file URL is the exception: it is
 * resolved at once and the object takes on the type of the file it names. The last test runs the
 * whole path from pasteboard items to objects.
 */
#include "model/KesContentObject.h"

#include "KesTestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

// The file is closed when the function returns, so the bytes are on disk by the time the caller
// uses the path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return dir.filePath(name);
}

QByteArray fileURLText(const QString &path) { return QUrl::fromLocalFile(path).toString().toUtf8(); }

} // namespace

// The order in which the rules are tried matters, since an identifier can fit more than one:
// com.adobe.illustrator.ai-image and public.svg-image are documents although their names contain
// image. Only the Unicode text types count as Text, so public.plain-text is Other and keeps the
// ASCII default.
TEST(KesContentObject, ContentTypesAndEncodingsFromTypeIdentifiers)
{
    struct Case {
        const char *uti;
        KesContentType type;
        KesStringEncoding encoding;
    };
    const Case cases[] = {
        {"com.bohemiancoding.sketch.v3", KesContentType_Document, KesStringEncoding_ASCII},
        {"com.bohemiancoding.sketch.drawing.single", KesContentType_Document, KesStringEncoding_ASCII},
        {"com.adobe.pdf", KesContentType_Document, KesStringEncoding_ASCII}, // before the image row
        {"com.adobe.illustrator.ai-image", KesContentType_Document, KesStringEncoding_ASCII},
        {"public.svg-image", KesContentType_Document, KesStringEncoding_ASCII},
        {"public.png", KesContentType_Image, KesStringEncoding_ASCII},
        {"public.jpeg", KesContentType_Image, KesStringEncoding_ASCII},
        {"public.mpeg-4", KesContentType_Video, KesStringEncoding_ASCII},
        {"public.movie", KesContentType_Movie, KesStringEncoding_ASCII},
        {"public.utf8-plain-text", KesContentType_Text, KesStringEncoding_UTF8},
        {"public.utf16-plain-text", KesContentType_Text, KesStringEncoding_Unicode},
        {"public.utf16-external-plain-text", KesContentType_Text, KesStringEncoding_Unicode},
        {"public.plain-text", KesContentType_Other, KesStringEncoding_ASCII},
        {"public.html", KesContentType_Other, KesStringEncoding_ASCII},
        {"public.file-url", KesContentType_Other, KesStringEncoding_ASCII},
        {"dyn.ext.7a7a", KesContentType_Other, KesStringEncoding_ASCII},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KesContentObject::contentTypeFromUTI(QString::fromLatin1(c.uti)), c.type) << c.uti;
        EXPECT_EQ(KesContentObject::bestStringEncodingFromUTI(QString::fromLatin1(c.uti)), c.encoding) << c.uti;
    }
}

// Apart from Sketch types, the first usable identifier in the item's own order wins, so swapping
// public.png and public.file-url swaps the result. A file URL is usable here even though its
// content type is Other. HTML and plain text are not usable, and a list without a usable type
// gives an empty string.
TEST(KesContentObject, BestTypeOfAPasteboardItem)
{
    const auto best = [](QStringList utis) { return KesContentObject::bestUTIForContentObjectFromUTIs(utis); };
    // The Sketch pass comes first, whatever the order.
    EXPECT_EQ(best({"public.utf8-plain-text", "com.bohemiancoding.sketch.v3"}), QStringLiteral("com.bohemiancoding.sketch.v3"));
    EXPECT_EQ(best({"public.html", "public.png", "public.file-url"}), QStringLiteral("public.png"));
    EXPECT_EQ(best({"public.html", "public.file-url", "public.png"}), QStringLiteral("public.file-url"));
    EXPECT_EQ(best({"public.html", "public.plain-text"}), QString());
    EXPECT_EQ(best({}), QString());
}

TEST(KesContentObject, DataIsReadOnceAndOnlyWhenAsked)
{
    int calls = 0;
    const auto object = KesContentObject::contentObjectWithUTI(QStringLiteral("public.png"), [&] {
        ++calls;
        return QByteArray("png bytes");
    });
    ASSERT_TRUE(object);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(object->contentType(), KesContentType_Image);
    EXPECT_TRUE(object->name().isEmpty());
    EXPECT_TRUE(object->URL().isEmpty());
    EXPECT_EQ(object->readData(), QByteArray("png bytes"));
    EXPECT_EQ(object->readData(), QByteArray("png bytes"));
    EXPECT_EQ(calls, 1);
    // The provider is dropped after its first use, which also frees whatever its closure holds.
    EXPECT_FALSE(object->dataProvider());
    object->setDataProvider([&] { ++calls; return QByteArray("other"); });
    EXPECT_EQ(object->readData(), QByteArray("png bytes")); // the cache wins
    EXPECT_EQ(calls, 1);

    // A provider that gives nothing is let go as well.
    const auto empty = KesContentObject::contentObjectWithUTI(QStringLiteral("public.png"), [&] { ++calls; return QByteArray(); });
    // The first read calls the provider, taking calls from 1 to 2, and the second finds no
    // provider left. An empty result is therefore not tried again.
    EXPECT_TRUE(empty->readData().isNull());
    EXPECT_TRUE(empty->readData().isNull());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(KesContentObject::contentObjectWithUTI(QStringLiteral("public.utf8-plain-text"), QByteArray("text"))->readData(), QByteArray("text"));
}

// The object describes the file and not the URL it came from: its type becomes com.adobe.pdf and
// its data the file's bytes. The name loses only the last suffix, so Brochure.final.pdf becomes
// Brochure.final.
TEST(KesContentObject, FileURLsNameOnlyRegularFilesOfAResourceSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = writeFile(dir, QStringLiteral("Brochure.final.pdf"), "%PDF-1.4\n");
    const auto object = KesContentObject::contentObjectWithUTI(QStringLiteral("public.file-url"), fileURLText(pdf));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->name(), QStringLiteral("Brochure.final"));
    EXPECT_EQ(object->URL(), QUrl::fromLocalFile(pdf));
    EXPECT_EQ(object->UTI(), QStringLiteral("com.adobe.pdf"));
    EXPECT_EQ(object->contentType(), KesContentType_Document);
    EXPECT_EQ(object->readData(), QByteArray("%PDF-1.4\n"));

    int calls = 0;
    // Whether there is an object at all depends on the file the URL names, so the provider cannot
    // wait for readData here as it does for other types.
    const auto viaProvider = KesContentObject::contentObjectWithUTI(QStringLiteral("public.file-url"), [&] {
        ++calls;
        return fileURLText(pdf);
    });
    EXPECT_EQ(calls, 1); // asked at once for the URL
    ASSERT_TRUE(viaProvider);
    EXPECT_EQ(viaProvider->name(), QStringLiteral("Brochure.final"));

    // A folder, a missing file, a device, a remote URL or no URL at all give no content.
    for (const QByteArray &text : {fileURLText(dir.path()), fileURLText(dir.filePath(QStringLiteral("missing.png"))), QByteArray("file:///dev/zero"),
                                   QByteArray("https://example.com/a.png"), QByteArray("not a url"), QByteArray()})
        EXPECT_FALSE(KesContentObject::contentObjectWithUTI(QStringLiteral("public.file-url"), text)) << text.toStdString();

    // The import command's own path is unchanged: a file the user chose.
    const auto chosen = KesContentObject::contentObjectFromURL(QUrl::fromLocalFile(pdf));
    EXPECT_EQ(chosen->name(), QStringLiteral("Brochure.final"));
}

// Only the first of the three items gives an object. The second has no usable type, and the third
// names a device and not a regular file. Items that fail are left out of the result, so its
// positions need not match those of the items.
TEST(KesContentObject, PasteboardItemsBecomeContentObjects)
{
    const KesContentObjectSourceForModel source;
    const std::vector<kes::KesPasteboardItem> items = {
        {{"public.html", "public.png"}, [](const QString &type) { return type.toUtf8(); }},
        {{"public.html"}, [](const QString &type) { return type.toUtf8(); }},
        {{"public.file-url"}, [](const QString &) { return QByteArray("file:///dev/null"); }},
    };
    const auto objects = kes::contentObjects(items, source);
    ASSERT_EQ(objects.size(), 1u);
    // The source hands out const objects, while reading fills the object's cache and lets its
    // provider go, hence the cast.
    auto *content = const_cast<KesContentObject *>(dynamic_cast<const KesContentObject *>(objects[0].get()));
    ASSERT_TRUE(content);
    // The item's provider returns the name of the type it is asked for, so these bytes show that
    // public.png was requested and not public.html, which comes first in the item.
    EXPECT_EQ(content->readData(), QByteArray("public.png"));
}
