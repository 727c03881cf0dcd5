/*
 * Checks a PDF reader against files built in memory. Each test describes a document, has the test
 * writer turn it into bytes, sometimes damages those bytes, and opens the result with
 * createWithData. It then follows pages, dictionaries and streams through the returned document
 * and compares them with what was written. A file that cannot be opened gives a null document,
 * while one that opens must have usable pages. The extra objects a test adds are numbered from 1
 * in the order they are pushed, and the references in the page entries rely on that.
 */
#include "platform/pdf/CGPDFDocument.h"

#include "KesLogCapture.h"
#include "KesTestPDFWriter.h"

#include <gtest/gtest.h>

namespace {

// Most tests need a single page; the document is returned by value, so the caller can still add
// objects or change the page before writing it.
KesTestPDFDocument onePage(KesTestPDFPage page = {})
{
    KesTestPDFDocument document;
    document.pages.push_back(page);
    return document;
}

QByteArray deflated(const QByteArray &data)
{
    QByteArray out = qCompress(data, 9);
    return out.mid(4); // qCompress prefixes the length; the rest is a zlib stream
}

} // namespace

TEST(CGPDFDocumentTest, readsVersionPagesBoxesAndRotation)
{
    KesTestPDFDocument document;
    document.version = "1.4";
    KesTestPDFPage first;
    first.mediaBox = QRectF(0, 0, 200, 100);
    // The box runs from y = 10 to y = 510, but the media box ends at 100. The crop box is cut to
    // it, which leaves a height of 100 - 10 = 90.
    first.cropBox = QRectF(10, 10, 50, 500); // taller than the media box
    // Rotations are brought into the range from 0 up to 360, so -90 reads as 270.
    first.rotation = -90;
    document.pages.push_back(first);
    KesTestPDFPage second;
    // The corners are (100, 50) and (0, 0), which read as a box at the origin, 100 wide and 50
    // high. The page has no crop box of its own, so that one equals the media box.
    second.mediaBox = QRectF(100, 50, -100, -50); // corners given the other way round
    document.pages.push_back(second);
    const auto pdf = cg::PDFDocument::createWithData(kesTestPDFWrite(document));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->majorVersion(), 1);
    EXPECT_EQ(pdf->minorVersion(), 4);
    ASSERT_EQ(pdf->numberOfPages(), 2u);
    // Pages are numbered from 1: with two pages, both 0 and 3 are out of range and give null.
    EXPECT_EQ(pdf->page(0), nullptr);
    EXPECT_EQ(pdf->page(3), nullptr);
    const cg::PDFPage *page = pdf->page(1);
    EXPECT_EQ(page->number, 1u);
    EXPECT_EQ(page->rotation, 270);
    EXPECT_EQ(page->mediaBox, cg::Rect(0, 0, 200, 100));
    EXPECT_EQ(page->cropBox, cg::Rect(10, 10, 50, 90));
    EXPECT_EQ(pdf->page(2)->mediaBox, cg::Rect(0, 0, 100, 50));
    EXPECT_EQ(pdf->page(2)->cropBox, cg::Rect(0, 0, 100, 50));
    EXPECT_FALSE(pdf->isEncrypted());
    EXPECT_TRUE(pdf->allowsCopying());
}

TEST(CGPDFDocumentTest, inheritsBoxesRotationAndResourcesFromThePageTree)
{
    KesTestPDFDocument document;
    // These entries go into the root of the page tree and not into the page. The font reference 1
    // 0 R names the object pushed on the next line.
    document.pagesEntries = "/MediaBox [0 0 300 400] /Rotate 180 /Resources << /Font << /F1 1 0 R >> >>";
    document.objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    KesTestPDFPage page;
    document.pages.push_back(page);
    QByteArray bytes = kesTestPDFWrite(document);
    // The page's own media box removed, so it inherits the root's.
    bytes.replace("/MediaBox [0 0 612 792]", "                       ");
    const auto pdf = cg::PDFDocument::createWithData(bytes);
    ASSERT_NE(pdf, nullptr);
    ASSERT_EQ(pdf->numberOfPages(), 1u);
    EXPECT_EQ(pdf->page(1)->mediaBox, cg::Rect(0, 0, 300, 400));
    EXPECT_EQ(pdf->page(1)->rotation, 180);
    // Goes through the inherited resources and resolves the reference on the way, so the result is
    // the font dictionary itself.
    const cg::PDFObject font = pdf->page(1)->resources.dictionaryObjectForKey("Font").dictionaryObjectForKey("F1");
    QByteArray name;
    ASSERT_TRUE(font.dictionaryObjectForKey("BaseFont").getName(&name));
    EXPECT_EQ(name, "Helvetica");
    // An object reached by a reference has an identity other than 0.
    EXPECT_NE(font.identity(), 0u);
}

TEST(CGPDFDocumentTest, readsTypedObjects)
{
    KesTestPDFPage page;
    // One element of each type, in the order of the types array below. The name holds the two
    // UTF-8 bytes of é, the string holds an escaped parenthesis, and the reference at the end
    // leads to the stream.
    page.entries = "/Test [null true 42 -2.5 /N\xC3\xA9 (a\\)b) [1] << /K 1 >> 1 0 R]";
    KesTestPDFDocument document = onePage(page);
    document.objects.push_back(kesTestPDFStream("", "abc"));
    const auto pdf = cg::PDFDocument::createWithData(kesTestPDFWrite(document));
    ASSERT_NE(pdf, nullptr);
    const cg::PDFObject array = pdf->page(1)->dictionary.dictionaryObjectForKey("Test");
    ASSERT_EQ(array.arrayCount(), 9u);
    using T = cg::PDFObjectType;
    const T types[] = {T::Null, T::Boolean, T::Integer, T::Real, T::Name, T::String, T::Array, T::Dictionary, T::Stream};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(array.arrayObjectAtIndex(i).type(), types[i]) << i;
    bool flag = false;
    EXPECT_TRUE(array.arrayObjectAtIndex(1).getBoolean(&flag));
    EXPECT_TRUE(flag);
    std::int64_t integer = 0;
    EXPECT_TRUE(array.arrayObjectAtIndex(2).getInteger(&integer));
    EXPECT_EQ(integer, 42);
    double real = 0;
    EXPECT_TRUE(array.arrayObjectAtIndex(3).getNumber(&real));
    EXPECT_EQ(real, -2.5);
    // A getter asked for the wrong type returns false and does not convert.
    EXPECT_FALSE(array.arrayObjectAtIndex(4).getNumber(&real));
    QByteArray bytes;
    EXPECT_TRUE(array.arrayObjectAtIndex(4).getName(&bytes));
    EXPECT_EQ(QString::fromUtf8(bytes), QStringLiteral("N\u00e9"));
    EXPECT_TRUE(array.arrayObjectAtIndex(5).getString(&bytes));
    EXPECT_EQ(bytes, "a)b");
    // One past the last of the nine elements gives an invalid object, which a caller can test for.
    EXPECT_FALSE(array.arrayObjectAtIndex(9).isValid());
    const cg::PDFStreamData data = array.arrayObjectAtIndex(8).streamData();
    EXPECT_TRUE(data.ok);
    EXPECT_EQ(data.bytes, "abc");
    // An operator is none of the types a file can hold, yet it can be an array element like other
    // objects, as the count of 2 shows.
    EXPECT_EQ(cg::PDFObject::operatorNamed("Tj").type(), T::Unknown);
    EXPECT_EQ(cg::PDFObject::arrayWithObjects({array.arrayObjectAtIndex(2), cg::PDFObject::operatorNamed("x")}).arrayCount(), 2u);
}

TEST(CGPDFDocumentTest, decodesStreamDataButLeavesJPEGEncoded)
{
    const QByteArray text = "q 1 0 0 1 0 0 cm Q";
    KesTestPDFDocument document = onePage();
    // The five streams become objects 1 to 5, and the page lists them in that order, so index 0
    // below is object 1.
    document.objects.push_back(kesTestPDFStream("/Filter /FlateDecode", deflated(text)));
    document.objects.push_back(kesTestPDFStream("/Filter /DCTDecode", "\xFF\xD8\xFF\xE0 not really"));
    document.objects.push_back(kesTestPDFStream("/Filter [/ASCIIHexDecode /DCTDecode]", "FFD8FF>"));
    document.objects.push_back(kesTestPDFStream("/Filter /CCITTFaxDecode", "\x01\x02"));
    document.objects.push_back(kesTestPDFStream("/Filter /FlateDecode", "not deflate data"));
    KesTestPDFPage &page = document.pages[0];
    page.entries = "/S [1 0 R 2 0 R 3 0 R 4 0 R 5 0 R]";
    const auto pdf = cg::PDFDocument::createWithData(kesTestPDFWrite(document));
    ASSERT_NE(pdf, nullptr);
    const cg::PDFObject streams = pdf->page(1)->dictionary.dictionaryObjectForKey("S");
    KesLogCapture log;
    const cg::PDFStreamData flate = streams.arrayObjectAtIndex(0).streamData();
    EXPECT_TRUE(flate.ok);
    EXPECT_EQ(flate.bytes, text);
    EXPECT_EQ(flate.format, cg::PDFDataFormat::Raw);
    // The JPEG data comes back as stored, with its format saying so; the caller has to decode the
    // image. The bytes here are no real image, which shows that they are not examined.
    const cg::PDFStreamData jpeg = streams.arrayObjectAtIndex(1).streamData();
    EXPECT_TRUE(jpeg.ok);
    EXPECT_EQ(jpeg.format, cg::PDFDataFormat::JPEGEncoded);
    EXPECT_TRUE(jpeg.bytes.startsWith("\xFF\xD8"));
    const cg::PDFStreamData hexJPEG = streams.arrayObjectAtIndex(2).streamData();
    EXPECT_TRUE(hexJPEG.ok);
    EXPECT_EQ(hexJPEG.format, cg::PDFDataFormat::JPEGEncoded);
    // The filters run in order: the hex text FFD8FF becomes three bytes, and decoding then stops
    // before the DCT filter.
    EXPECT_EQ(hexJPEG.bytes, QByteArray("\xFF\xD8\xFF"));
    EXPECT_FALSE(streams.arrayObjectAtIndex(3).streamData().ok); // CCITT: not decodable
    EXPECT_FALSE(streams.arrayObjectAtIndex(4).streamData().ok); // damaged data
}

TEST(CGPDFDocumentTest, streamDataPastTheLimitReadsAsMissing)
{
    KesTestPDFDocument document = onePage();
    // Ten thousand equal bytes deflate to far fewer than 1000, so the limits below can only be
    // about the decoded size.
    document.objects.push_back(kesTestPDFStream("/Filter /FlateDecode", deflated(QByteArray(10000, '\0'))));
    document.pages[0].entries = "/S 1 0 R";
    const auto pdf = cg::PDFDocument::createWithData(kesTestPDFWrite(document));
    ASSERT_NE(pdf, nullptr);
    const cg::PDFObject stream = pdf->page(1)->dictionary.dictionaryObjectForKey("S");
    KesLogCapture log;
    EXPECT_FALSE(stream.streamData(1000).ok);
    EXPECT_TRUE(log.contains("stream data past 1000 bytes left out."));
    // The limit is inclusive: exactly 10000 decoded bytes still fit. The refused read before it
    // does not spoil the stream for this one.
    const cg::PDFStreamData whole = stream.streamData(10000);
    EXPECT_TRUE(whole.ok);
    EXPECT_EQ(whole.bytes.size(), 10000);
}

TEST(CGPDFDocumentTest, damagedFilesGiveNoDocumentOrAReadableOne)
{
    KesTestPDFDocument two;
    two.pages.resize(2);
    two.pages[0].content = "0 0 m 10 10 l S";
    const QByteArray good = kesTestPDFWrite(two);
    KesTestPDFDocument loop = onePage();
    // The replacement is as long as the text it replaces, so the offsets in the cross-reference
    // table still hold and the loop is the only damage.
    const QByteArray looped = [&] {
        QByteArray bytes = kesTestPDFWrite(loop);
        // The page tree's kid is the tree itself.
        bytes.replace("/Kids [3 0 R ]", "/Kids [2 0 R ]");
        return bytes;
    }();
    const QByteArray wrongKids = [&] {
        QByteArray bytes = kesTestPDFWrite(loop);
        bytes.replace("/Kids [3 0 R ]", "/Kids 42     ");
        return bytes;
    }();
    const QByteArray noPages = [&] {
        QByteArray bytes = kesTestPDFWrite(loop);
        bytes.replace("/Pages 2 0 R", "/Pages 9 0 R");
        return bytes;
    }();
    const QByteArray huge = [&] {
        KesTestPDFPage page;
        // The integer is too large for 64 bits and 1e400 is beyond the range of a double. The box
        // side of 1e300 fits, but its area would not.
        page.entries = "/Big 99999999999999999999999999 /Real 1e400";
        page.mediaBox = QRectF(0, 0, 1e300, 1e300);
        return kesTestPDFWrite(onePage(page));
    }();
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() / 2)},
        {"header only", good.left(20)},
        {"random bytes", kesTestPDFRandomBytes(4096, 7)},
        {"random bytes after a header", "%PDF-1.7\n" + kesTestPDFRandomBytes(4096, 8)},
        {"broken xref", kesTestPDFBrokenXref(good)},
        {"page tree loop", looped},
        {"kids of the wrong type", wrongKids},
        {"missing pages", noPages},
        {"huge numbers", huge},
        {"unknown password", kesTestPDFEncrypted(good, "secret", "owner")},
    };
    for (const Case &c : cases) {
        KesLogCapture log;
        const auto pdf = cg::PDFDocument::createWithData(c.bytes);
        // Either outcome is allowed for a damaged file. What is ruled out is a document that
        // reports pages it cannot give, or a page without a media box.
        if (!pdf) continue;
        for (std::size_t n = 1; n <= pdf->numberOfPages(); ++n) {
            const cg::PDFPage *page = pdf->page(n);
            ASSERT_NE(page, nullptr) << c.name;
            EXPECT_FALSE(page->mediaBox.isNull()) << c.name;
            (void)page->dictionary.dictionaryKeys();
        }
    }
    // Here null is required: a file whose password is not known must not open halfway.
    EXPECT_EQ(cg::PDFDocument::createWithData(kesTestPDFEncrypted(good, "secret", "owner")), nullptr);
    const auto recovered = cg::PDFDocument::createWithData(kesTestPDFBrokenXref(good));
    ASSERT_NE(recovered, nullptr); // qpdf's recovery rebuilds the table
    EXPECT_EQ(recovered->numberOfPages(), 2u);
}

TEST(CGPDFDocumentTest, opensEncryptedFilesWithAnEmptyUserPassword)
{
    const QByteArray encrypted = kesTestPDFEncrypted(kesTestPDFWrite(onePage()), "", "owner");
    // Stops the test if the encrypted file could not be made, as the checks below would then say
    // nothing about encryption.
    ASSERT_FALSE(encrypted.isEmpty());
    const auto pdf = cg::PDFDocument::createWithData(encrypted);
    ASSERT_NE(pdf, nullptr);
    EXPECT_TRUE(pdf->isEncrypted());
    // The document is unlocked as soon as it is created, without a call that supplies a password.
    EXPECT_TRUE(pdf->isUnlocked());
    // Being able to read the file does not lift its restrictions: copying and printing stay
    // forbidden, whereas the plain file in the first test allows copying.
    EXPECT_FALSE(pdf->allowsCopying());
    EXPECT_FALSE(pdf->allowsPrinting());
    EXPECT_EQ(pdf->numberOfPages(), 1u);
}

TEST(CGPDFDocumentTest, opensFilesAndRefusesMissingOnes)
{
    KesLogCapture log;
    // A path that leads nowhere ends like damaged data, with a null document.
    EXPECT_EQ(cg::PDFDocument::createWithFile(QStringLiteral("/nonexistent/file.pdf")), nullptr);
}
