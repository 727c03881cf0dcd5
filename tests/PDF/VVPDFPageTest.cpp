#include "PDF/VVPDFPage.h"

#include "KesLogCapture.h"
#include "KesTestPDFWriter.h"
#include "KesTestSupport.h"
#include "PDF/VVPDFDocument.h"

#include <gtest/gtest.h>

namespace {
VVPDFDocumentPtr threePages()
{
    KesTestPDFDocument pdf;
    pdf.pages.resize(3);
    pdf.pages[2].resources = "<< /ColorSpace << /CS0 /DeviceRGB >> >>";
    return VVPDFDocument::documentWithData(kesTestPDFWrite(pdf));
}
} // namespace

TEST(VVPDFPageTest, recordsEachIssueOnceAndLogsItOnce)
{
    const auto document = threePages();
    ASSERT_NE(document, nullptr);
    const VVPDFPagePtr page = document->pages()[2];
    KesLogCapture log;
    page->reportLimitedSupport(QStringLiteral("Soft Masks"));
    page->reportLimitedSupport(QStringLiteral("Soft Masks"));
    page->reportParseFailure();
    page->reportUnsupportedFeature(std::nullopt);
    page->reportMissingFont(std::nullopt);
    page->reportLimitedSupport(std::nullopt);
    ASSERT_EQ(page->internalIssues().size(), 5u);
    EXPECT_EQ(page->internalIssues()[0]->message(), QStringLiteral("Some Soft Masks on page 3 are not supported."));
    EXPECT_EQ(page->internalIssues()[1]->label(), QStringLiteral("page 3"));
    EXPECT_EQ(page->internalIssues()[2]->label(), QStringLiteral("Unspecified feature"));
    EXPECT_EQ(page->internalIssues()[3]->label(), QStringLiteral("???"));
    EXPECT_EQ(page->internalIssues()[4]->label(), QStringLiteral("features"));
    ASSERT_EQ(log.lines.size(), 5);
    EXPECT_EQ(log.lines[0], QStringLiteral("PDF Import Error: Some Soft Masks on page 3 are not supported."));
}

TEST(VVPDFPageTest, bridgesItsResourcesAndAssertsItsArguments)
{
    const auto document = threePages();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->pages()[0]->resources(), nullptr);
    const ns::DictionaryPtr resources = document->pages()[2]->resources();
    ASSERT_NE(resources, nullptr);
    EXPECT_NE(kes_cast<ns::Dictionary>(resources->objectForKey(QStringLiteral("ColorSpace"))), nullptr);
    EXPECT_KES_ASSERTION(VVPDFPage::pageWithUnderlying(nullptr, document), "underlying");
    EXPECT_KES_ASSERTION(VVPDFPage::pageWithUnderlying(&document->pages()[0]->underlying(), nullptr), "document");
}
