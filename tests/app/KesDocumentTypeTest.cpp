/*
 * Checks how the application's own document type is declared and how files are matched to it. The
 * first test asks the type registry about conformance, extension and MIME type, in both
 * directions. The second writes small files into a temporary folder and looks up their types,
 * showing that the extension decides and the content does not.
 */
#include "document/KesDocument.h"
#include "platform/uti/UTType.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

// Files handed to the application are told apart by type: its own
// documents open, anything else is imported.
TEST(KesDocumentTypeTest, TheDocumentsTypeIsDeclaredUnderTheApplicationsIdentifier)
{
    const QString type = KesDocument::documentType();
    ASSERT_FALSE(type.isEmpty());
    EXPECT_TRUE(ut::TypeIsDeclared(type));
    EXPECT_TRUE(ut::TypeConformsTo(type, ut::kUTTypeData));
    EXPECT_TRUE(ut::TypeConformsTo(type, ut::kUTTypeItem));
    EXPECT_FALSE(ut::TypeConformsTo(type, ut::kUTTypeImage));
    // Conformance runs one way: a document is data, but data in general is no document.
    EXPECT_FALSE(ut::TypeConformsTo(ut::kUTTypeData, type));
    EXPECT_EQ(ut::TypeCopyPreferredFilenameExtension(type), QStringLiteral("tirra"));
    EXPECT_EQ(ut::TypeCopyPreferredMIMEType(type), QStringLiteral("application/x-tirra"));
    // Upper case on purpose: the lookup must ignore the case of the extension.
    EXPECT_EQ(ut::TypeCreatePreferredIdentifierForFilenameExtension(QStringLiteral("TIRRA")), type);
    EXPECT_EQ(ut::TypeCreatePreferredIdentifierForMIMEType(QStringLiteral("application/x-tirra")), type);
}

TEST(KesDocumentTypeTest, AFileIsADocumentByItsExtensionWhateverItHolds)
{
    QTemporaryDir folder;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed when the lambda returns, so its bytes are on disk before the caller
        // looks up the type.
        return file.fileName();
    };
    // Fifteen characters and the terminating zero, which belongs to the 16-byte header of a
    // database.
    const QByteArray sqlite = QByteArray("SQLite format 3", 16);
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    const struct {
        const char *name;
        QByteArray bytes;
        QString type;
    } cases[] = {
        {"Card.tirra", sqlite, KesDocument::documentType()},
        {"Damaged.tirra", QByteArray("not a database"), KesDocument::documentType()},
        {"Picture.tirra", png, KesDocument::documentType()},
        {"Card.png", png, ut::kUTTypePNG},
    };
    for (const auto &c : cases) EXPECT_EQ(ut::TypeOfFileAtPath(write(QString::fromLatin1(c.name), c.bytes)), c.type) << c.name;
    // A database without the extension is no document.
    EXPECT_NE(ut::TypeOfFileAtPath(write(QStringLiteral("card"), sqlite)), KesDocument::documentType());
}

} // namespace
