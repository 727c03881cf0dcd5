/*
 * Checks what a page records about trouble and how it hands out its resources. Issues are reported
 * directly in the first test, and in the last one they come from scanning damaged contents. Both
 * use small three-page documents written in memory, so that page numbers in messages can be
 * checked and a fault on one page can be seen not to touch its neighbours.
 */
#include "PDF/VVPDFPage.h"

#include "KesLogCapture.h"
#include "KesTestPDFWriter.h"
#include "KesTestSupport.h"
#include "PDF/Content/VVPDFContent.h"
#include "PDF/VVPDFDocument.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
VVPDFDocumentPtr threePages()
{
    KesTestPDFDocument pdf;
    pdf.pages.resize(3);
    // Only the third page gets resources, which lets one document serve both the present and the
    // absent case.
    pdf.pages[2].resources = "<< /ColorSpace << /CS0 /DeviceRGB >> >>";
    return VVPDFDocument::documentWithData(kesTestPDFWrite(pdf));
}
} // namespace

TEST(VVPDFPageTest, recordsEachIssueOnceAndLogsItOnce)
{
    const auto document = threePages();
    ASSERT_NE(document, nullptr);
    // Indexes start at 0 and page numbers in messages at 1, so this page is called page 3.
    const VVPDFPagePtr page = document->pages()[2];
    KesLogCapture log;
    page->reportLimitedSupport(QStringLiteral("Soft Masks"));
    // Repeats the report above and must add neither an issue nor a log line. Six reports therefore
    // leave five of each.
    page->reportLimitedSupport(QStringLiteral("Soft Masks"));
    page->reportParseFailure();
    page->reportUnsupportedFeature(std::nullopt);
    page->reportMissingFont(std::nullopt);
    page->reportLimitedSupport(std::nullopt);
    ASSERT_EQ(page->internalIssues().size(), 5u);
    EXPECT_EQ(page->internalIssues()[0]->message(), QStringLiteral("Some Soft Masks on page 3 are not supported."));
    EXPECT_EQ(page->internalIssues()[1]->label(), QStringLiteral("page 3"));
    // A report without a name falls back to a fixed label that differs by kind of issue, as this
    // line and the next two show.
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
    // Both arguments are required. Each call leaves out one, and the assertion text must name the
    // missing one.
    EXPECT_KES_ASSERTION(VVPDFPage::pageWithUnderlying(nullptr, document), "underlying");
    EXPECT_KES_ASSERTION(VVPDFPage::pageWithUnderlying(&document->pages()[0]->underlying(), nullptr), "document");
}

TEST(VVPDFPageTest, contentsThatCannotBeReadRecordAParseFailureAndKeepWhatWasRead)
{
    // Three pages, each a 10 × 10 square; page 2's stream is object 6.
    const auto threeSquares = [](const std::function<void(KesTestPDFPage &)> &damage) {
        KesTestPDFDocument pdf;
        pdf.pages.resize(3);
        // The normal content is set on all pages before the damage is applied, so a case can
        // replace it or keep it and spoil only the filter or the reference. Only the second page
        // is ever passed to damage.
        for (KesTestPDFPage &page : pdf.pages) page.content = "0 0 10 10 re f";
        damage(pdf.pages[1]);
        return kesTestPDFWrite(pdf);
    };
    const auto unchanged = [](KesTestPDFPage &) {};
    struct Case {
        const char *name;
        QByteArray pdf;
        std::size_t layers; // what page 2 still brings
        bool fails;
    };
    // What could be read before the failure is kept: with [6 0 R 99 0 R] the first stream still
    // brings its square, and the page fails as well. Contents of null count as an empty page and
    // not as a failure, while a number does fail. Naming stream 6 twice draws its square twice,
    // giving two layers.
    const Case cases[] = {
        {"the stream lost from the file", kesTestPDFWithObjectLost(threeSquares(unchanged), 6), 0, true},
        {"Flate data that is not zlib",
         threeSquares([](KesTestPDFPage &p) { p.contentEntries = "/Filter /FlateDecode", p.content = "not zlib at all"; }), 0, true},
        {"an unknown filter", threeSquares([](KesTestPDFPage &p) { p.contentEntries = "/Filter /NoSuchDecode"; }), 0, true},
        {"an array whose second stream is lost", threeSquares([](KesTestPDFPage &p) { p.contents = "[6 0 R 99 0 R]"; }), 1, true},
        {"contents of another kind", threeSquares([](KesTestPDFPage &p) { p.contents = "42"; }), 0, true},
        {"contents written as null: an empty page", threeSquares([](KesTestPDFPage &p) { p.contents = "null"; }), 0, false},
        {"an array of streams", threeSquares([](KesTestPDFPage &p) { p.contents = "[6 0 R 6 0 R]"; }), 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesLogCapture log;
        const auto document = VVPDFDocument::documentWithData(c.pdf);
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->pages().size(), 3u);
        std::vector<std::size_t> layers;
        for (const VVPDFPagePtr &page : document->pages()) {
            // Each page is scanned with a content of its own, so nothing can carry over from the
            // damaged page to the third.
            const VVPDFContentPtr content = VVPDFContent::contentWithPage(page);
            content->scan();
            layers.push_back(content->rootGroupLayer()->sublayers()->size());
        }
        // The pages around the damaged one must each still bring their single square.
        EXPECT_EQ(layers, (std::vector<std::size_t>{1, c.layers, 1}));
        EXPECT_TRUE(document->pages()[0]->internalIssues().empty());
        EXPECT_TRUE(document->pages()[2]->internalIssues().empty());
        const auto &issues = document->pages()[1]->internalIssues();
        if (c.fails) {
            // A failure must be recorded once per page, however the contents were damaged.
            ASSERT_EQ(issues.size(), 1u);
            EXPECT_EQ(issues[0]->type(), VVPDFIssueTypeParseFailure);
            EXPECT_EQ(issues[0]->message(), QStringLiteral("Failed to parse page 2."));
        } else {
            EXPECT_TRUE(issues.empty());
        }
    }
}
