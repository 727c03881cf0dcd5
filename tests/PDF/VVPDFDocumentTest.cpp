/*
 * Builds small PDFs in memory with the test writer, opens them through VVPDFDocument and checks
 * what comes back. Page boxes, the information dictionary and page counts are read from the
 * returned document, while input that cannot be opened shows up as a null pointer. That is why the
 * tests assert the pointer before they use it. One test goes through a file on disk instead, which
 * is where the URL gets a value.
 */
#include "PDF/VVPDFDocument.h"

#include "KesLogCapture.h"
#include "KesTestPDFWriter.h"
#include "KesTestSupport.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {
KesTestPDFDocument pagesOf(std::vector<KesTestPDFPage> pages)
{
    KesTestPDFDocument document;
    document.pages = std::move(pages);
    return document;
}
} // namespace

TEST(VVPDFDocumentTest, readsVersionPagesAndBoxes)
{
    KesTestPDFPage cropped;
    cropped.mediaBox = QRectF(0, 0, 200, 300);
    cropped.cropBox = QRectF(36, 36, 100, 100);
    KesTestPDFPage oversized;
    oversized.mediaBox = QRectF(0, 0, 100, 100);
    oversized.cropBox = QRectF(-50, -50, 400, 400);
    const auto document = VVPDFDocument::documentWithData(kesTestPDFWrite(pagesOf({cropped, oversized})));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->versionString(), QStringLiteral("1.7"));
    ASSERT_EQ(document->pages().size(), 2u);
    const VVPDFPagePtr &first = document->pages()[0];
    EXPECT_EQ(first->number(), 1u);
    // The bounds are the crop box moved to the origin. The frame is the media box in that same
    // space, so its origin becomes 0 - 36 = -36 on both axes while its size stays 200 by 300.
    EXPECT_EQ(first->bounds(), cg::Rect(0, 0, 100, 100));
    EXPECT_EQ(first->frame(), cg::Rect(-36, -36, 200, 300));
    EXPECT_EQ(first->rectForBox(cg::PDFBox::CropBox), cg::Rect(36, 36, 100, 100));
    EXPECT_EQ(first->document(), document);
    const VVPDFPagePtr &second = document->pages()[1];
    EXPECT_EQ(second->rectForBox(cg::PDFBox::CropBox), cg::Rect(0, 0, 100, 100)); // limited to the media box
    EXPECT_EQ(second->bounds(), cg::Rect(0, 0, 100, 100));
    EXPECT_EQ(document->bounds(), cg::Rect(0, 0, 100, 100));
    EXPECT_EQ(document->frame(), cg::Rect(-36, -36, 200, 300));
    EXPECT_TRUE(document->data().has_value());
    EXPECT_FALSE(document->URL().has_value());
}

TEST(VVPDFDocumentTest, aDocumentWithoutPagesHasNullBoundsAndFrame)
{
    const auto document = VVPDFDocument::documentWithData(kesTestPDFWrite(pagesOf({})));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->pages().empty());
    EXPECT_TRUE(document->bounds().isNull());
    EXPECT_TRUE(document->frame().isNull());
}

TEST(VVPDFDocumentTest, readsTheInformationDictionary)
{
    struct Case {
        const char *name;
        // Raw dictionary source. The doubled backslash leaves \351 in the PDF string, an octal
        // escape for byte 0xE9, which must read as é. <FEFF0041> is a UTF-16 byte order mark
        // followed by the letter A.
        QByteArray info;
        // A missing title is an empty optional, not an empty string, and an empty /Title () must
        // count as missing too.
        std::optional<QString> title;
        bool hasCreationDate;
    } cases[] = {
        {"UTF-16 title", "/Title <FEFF0041>", QStringLiteral("A"), false},
        {"empty title", "/Title ()", std::nullopt, false},
        {"single-byte title", "/Title (Caf\\351)", QStringLiteral("Caf\u00e9"), false},
        {"name title", "/Title /Named", QStringLiteral("Named"), false},
        {"valid date", "/CreationDate (D:20240315120000Z)", std::nullopt, true},
        {"D: without a date", "/CreationDate (D:soon)", std::nullopt, false},
    };
    for (const Case &c : cases) {
        KesTestPDFDocument pdf = pagesOf({KesTestPDFPage{}});
        pdf.info = c.info + " /Author (Someone) /Producer (Tests)";
        const auto document = VVPDFDocument::documentWithData(kesTestPDFWrite(pdf));
        ASSERT_NE(document, nullptr) << c.name;
        EXPECT_EQ(document->title(), c.title) << c.name;
        // Just the presence of a date is compared. Text that does not parse as one, such as
        // D:soon, must leave the date null and still give a document.
        EXPECT_EQ(document->creationDate() != nullptr, c.hasCreationDate) << c.name;
        EXPECT_EQ(document->author(), QStringLiteral("Someone")) << c.name;
        EXPECT_EQ(document->producer(), QStringLiteral("Tests")) << c.name;
        EXPECT_EQ(document->subject(), std::nullopt) << c.name;
    }
}

TEST(VVPDFDocumentTest, damagedInputGivesADocumentOrNone)
{
    KesTestPDFDocument two = pagesOf({KesTestPDFPage{}, KesTestPDFPage{}});
    two.pages[0].content = "0 0 m 100 100 l S";
    const QByteArray good = kesTestPDFWrite(two);
    struct Case {
        const char *name;
        QByteArray bytes;
        int pages; // -1: no document; -2: either, without a crash
    } cases[] = {
        {"truncated", good.left(good.size() / 3), -2},
        {"random bytes", kesTestPDFRandomBytes(2000, 3), -1},
        {"broken cross-reference table", kesTestPDFBrokenXref(good), 2},
        {"unknown password", kesTestPDFEncrypted(good, "secret", "owner"), -1},
    };
    for (const Case &c : cases) {
        KesLogCapture log;
        const auto document = VVPDFDocument::documentWithData(c.bytes);
        // A value of -2 enters neither branch, so the file cut to a third of its bytes only has to
        // get through the call. The broken cross-reference table is stricter: both pages must
        // still be found.
        if (c.pages == -1) {
            EXPECT_EQ(document, nullptr) << c.name;
        } else if (c.pages >= 0) {
            ASSERT_NE(document, nullptr) << c.name;
            EXPECT_EQ(int(document->pages().size()), c.pages) << c.name;
        }
    }
}

TEST(VVPDFDocumentTest, opensAFileAndAssertsItsUnderlyingDocument)
{
    // Deletes the folder and the PDF in it when it goes out of scope, so it has to live until the
    // end of the test.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("one.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kesTestPDFWrite(pagesOf({KesTestPDFPage{}})));
    // Closing flushes what QFile has buffered, so it must come before the document reads the path.
    file.close();
    const auto document = VVPDFDocument::documentWithURL(QUrl::fromLocalFile(path));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->URL(), QUrl::fromLocalFile(path));
    EXPECT_EQ(document->pages().size(), 1u);
    // A document without encryption counts as unlocked although no password was given.
    EXPECT_FALSE(document->isEncrypted());
    EXPECT_TRUE(document->isUnlocked());
    EXPECT_KES_ASSERTION(VVPDFDocument::initWithUnderlying(nullptr), "underlying");
}
