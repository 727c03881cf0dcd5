/*
 * Reads three streams through the bridge and checks that their bytes are decoded on request, not
 * when the page dictionary is bridged. One stream cannot be decoded, one is a JPEG and one is a
 * form with resources.
 */
#include "PDF/Bridge/VVPDFStream.h"

#include "KesLogCapture.h"
#include "KesTestPDFWriter.h"
#include "KesTestSupport.h"
#include "PDF/Bridge/VVPDFBridge.h"
#include "platform/pdf/CGPDFDocument.h"

#include <gtest/gtest.h>

TEST(VVPDFStreamTest, loadsDataOnlyWhenAskedFor)
{
    KesTestPDFDocument pdf;
    // The stream claims to be deflated but is plain text, so the failure can surface only when
    // something tries to decode it.
    pdf.objects.push_back(kesTestPDFStream("/Filter /FlateDecode", "not deflated"));
    pdf.objects.push_back(kesTestPDFStream("/Filter /DCTDecode /Subtype /Image", "\xFF\xD8\xFF\xE0"));
    pdf.objects.push_back(kesTestPDFStream("/Subtype /Form /Resources << /Font << >> >>", "BT ET"));
    KesTestPDFPage page;
    page.entries = "/S [1 0 R 2 0 R 3 0 R]";
    pdf.pages.push_back(page);
    const auto document = cg::PDFDocument::createWithData(kesTestPDFWrite(pdf));
    ASSERT_NE(document, nullptr);
    KesLogCapture log;
    const auto streams = kes_cast<ns::Array>(VVPDFBridgeDictionary(document->page(1)->dictionary)->objectForKey(QStringLiteral("S")));
    ASSERT_EQ(streams->count(), 3u);
    EXPECT_TRUE(log.lines.isEmpty()); // nothing decoded yet
    const auto broken = kes_cast<VVPDFStream>(streams->objectAtIndex(0));
    // A failed decode gives no value and a log line, which keeps it distinct from a stream that is
    // merely empty.
    EXPECT_FALSE(broken->data().has_value());
    EXPECT_TRUE(log.contains("Failed to read stream data."));
    const auto jpeg = kes_cast<VVPDFStream>(streams->objectAtIndex(1));
    EXPECT_TRUE(jpeg->isJPEG());
    EXPECT_FALSE(jpeg->string().has_value());
    // The bytes come back just as they were written: JPEG data is handed over still compressed.
    EXPECT_EQ(jpeg->data(), QByteArray("\xFF\xD8\xFF\xE0"));
    const auto form = kes_cast<VVPDFStream>(streams->objectAtIndex(2));
    EXPECT_FALSE(form->isJPEG());
    EXPECT_EQ(form->string(), QStringLiteral("BT ET"));
    ASSERT_NE(form->resources(), nullptr);
    EXPECT_NE(form->resources()->objectForKey(QStringLiteral("Font")), nullptr);
    EXPECT_TRUE(form->resourcesRef().isValid());
    EXPECT_EQ(kes_cast<ns::String>(form->dictionary()->objectForKey(QStringLiteral("Subtype")))->text(), QStringLiteral("Form"));
    // Wrapping an invalid object is a programming error that raises an assertion, not a null
    // result.
    EXPECT_KES_ASSERTION(VVPDFStream::streamWithUnderlying(cg::PDFObject()), "underlying");
}
