/*
 * Converts parsed PDF objects into plain dictionaries, arrays and scalars, and checks where that
 * conversion has to give up. Each document is written in memory, parsed again and bridged from its
 * page dictionary downward. Files can contain reference loops, very deep nesting or heavily shared
 * objects, so the bridge drops the offending element, logs the reason and keeps the rest.
 */
#include "PDF/Bridge/VVPDFBridge.h"

#include "KesLogCapture.h"
#include "KesTestPDFWriter.h"
#include "PDF/Bridge/VVPDFStream.h"
#include "platform/core/NSDate.h"
#include "platform/core/NSScalars.h"
#include "platform/pdf/CGPDFDocument.h"

#include <gtest/gtest.h>

namespace {

// A one-page document whose page dictionary has the entries, over the objects.
cg::PDFDocumentRef documentWith(const QByteArray &entries, std::vector<QByteArray> objects = {})
{
    KesTestPDFDocument pdf;
    pdf.objects = std::move(objects);
    KesTestPDFPage page;
    page.entries = entries;
    pdf.pages.push_back(page);
    return cg::PDFDocument::createWithData(kesTestPDFWrite(pdf));
}

} // namespace

TEST(VVPDFBridgeTest, bridgesEveryTypeToPlainValues)
{
    const auto pdf = documentWith("/Values [null true 7 2.5 /Name (bytes) (D:20240315120000Z) (D:never) [1] << /K /V >> 1 0 R] "
                                  "/Big 1000000000000.0 /Small -1000000000000.0 /Annots [] ",
                                  {kesTestPDFStream("/Type /XObject", "data")});
    ASSERT_NE(pdf, nullptr);
    const ns::MutableDictionaryPtr page = VVPDFBridgeDictionary(pdf->page(1)->dictionary);
    // A page's Parent leads back up the page tree, which lists the page again, so following it
    // would pull in the whole tree. Annots is given as an empty array above and is left out as
    // well.
    EXPECT_EQ(page->objectForKey(QStringLiteral("Parent")), nullptr);
    EXPECT_EQ(page->objectForKey(QStringLiteral("Annots")), nullptr);
    // Numbers are clamped to ±1e8: 1e12 comes back as 1e8, and its negative as -1e8.
    EXPECT_EQ(kes_cast<ns::Number>(page->objectForKey(QStringLiteral("Big")))->doubleValue(), 1e8);
    EXPECT_EQ(kes_cast<ns::Number>(page->objectForKey(QStringLiteral("Small")))->doubleValue(), -1e8);
    const auto values = kes_cast<ns::Array>(page->objectForKey(QStringLiteral("Values")));
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->count(), 11u);
    // A null inside an array keeps its slot as a null object, so the indices below match the order
    // in the source text.
    EXPECT_TRUE(ns::isNull(values->objectAtIndex(0)));
    EXPECT_TRUE(kes_cast<ns::Number>(values->objectAtIndex(1))->isBoolean());
    EXPECT_EQ(kes_cast<ns::Number>(values->objectAtIndex(2))->integerValue(), 7);
    EXPECT_EQ(kes_cast<ns::Number>(values->objectAtIndex(3))->doubleValue(), 2.5);
    // Names become strings, but PDF strings become raw data because their encoding is not known at
    // this point.
    EXPECT_EQ(kes_cast<ns::String>(values->objectAtIndex(4))->text(), QStringLiteral("Name"));
    EXPECT_EQ(kes_cast<ns::Data>(values->objectAtIndex(5))->bytes(), "bytes");
    // A string that parses as a PDF date becomes a date; "D:never" has the prefix but does not
    // parse, so it stays data.
    EXPECT_NE(kes_cast<ns::Date>(values->objectAtIndex(6)), nullptr);
    EXPECT_EQ(kes_cast<ns::Data>(values->objectAtIndex(7))->bytes(), "D:never");
    EXPECT_EQ(kes_cast<ns::Array>(values->objectAtIndex(8))->count(), 1u);
    EXPECT_EQ(kes_cast<ns::String>(kes_cast<ns::Dictionary>(values->objectAtIndex(9))->objectForKey(QStringLiteral("K")))->text(),
              QStringLiteral("V"));
    EXPECT_NE(kes_cast<VVPDFStream>(values->objectAtIndex(10)), nullptr);
}

TEST(VVPDFBridgeTest, leavesOutElementsOfUnknownType)
{
    const auto pdf = documentWith("/One 1");
    ASSERT_NE(pdf, nullptr);
    // An operator belongs in content streams and has no plain counterpart. The array is put
    // together by hand to get one in, and the bridged array is simply shorter, with one element
    // out of two.
    const cg::PDFObject array =
        cg::PDFObject::arrayWithObjects({pdf->page(1)->dictionary.dictionaryObjectForKey("One"), cg::PDFObject::operatorNamed("Tj")});
    KesLogCapture log;
    const ns::MutableArrayPtr bridged = VVPDFBridgeArray(array);
    EXPECT_EQ(bridged->count(), 1u);
    EXPECT_TRUE(log.contains("Cannot bridge object of unknown type."));
    EXPECT_TRUE(log.contains("Failed to get object from array."));
}

TEST(VVPDFBridgeTest, stopsAtCyclesAndDeepNesting)
{
    std::vector<QByteArray> chain;
    // Objects 1 to 600 each point to the next, object 601 ends the chain, and the looping
    // dictionary becomes object 602.
    for (int i = 1; i <= 600; ++i) chain.push_back("<< /Next " + QByteArray::number(i + 1) + " 0 R >>");
    chain.push_back("<< /End true >>");
    const int loop = int(chain.size()) + 1;
    chain.push_back("<< /Self [" + QByteArray::number(loop) + " 0 R] /Other << /Back " + QByteArray::number(loop) + " 0 R >> /A 1 >>");
    const auto pdf = documentWith("/Chain 1 0 R /Loop " + QByteArray::number(loop) + " 0 R", chain);
    ASSERT_NE(pdf, nullptr);
    KesLogCapture log;
    const ns::MutableDictionaryPtr page = VVPDFBridgeDictionary(pdf->page(1)->dictionary);
    const auto loopDictionary = kes_cast<ns::Dictionary>(page->objectForKey(QStringLiteral("Loop")));
    ASSERT_NE(loopDictionary, nullptr);
    // Just the reference that closes the loop is dropped. The array and dictionary that held it
    // remain, now empty.
    EXPECT_EQ(kes_cast<ns::Array>(loopDictionary->objectForKey(QStringLiteral("Self")))->count(), 0u);
    EXPECT_EQ(kes_cast<ns::Dictionary>(loopDictionary->objectForKey(QStringLiteral("Other")))->count(), 0u);
    EXPECT_TRUE(log.contains("Failed to bridge object: reference cycle."));
    // The chain is cut at the depth limit, well before its end.
    int depth = 0;
    for (auto link = kes_cast<ns::Dictionary>(page->objectForKey(QStringLiteral("Chain"))); link;
         link = kes_cast<ns::Dictionary>(link->objectForKey(QStringLiteral("Next"))))
        ++depth;
    // Uncut, the chain would count 601 links. The range leaves a few levels for what encloses it,
    // as the page dictionary takes part in the nesting too.
    EXPECT_GE(depth, 500);
    EXPECT_LE(depth, 512);
    EXPECT_TRUE(log.contains("nested deeper than 512 levels"));
}

TEST(VVPDFBridgeTest, objectsReachedManyTimesOverAreBridgedWithinABudget)
{
    // Each level refers to the next twice: 2^24 paths without the budget.
    std::vector<QByteArray> levels;
    // Object 25 is the shared leaf. No path here forms a cycle and the nesting is shallow, so
    // neither of the other two limits would stop the 16,777,216 visits; the count of bridged
    // objects has to.
    for (int i = 1; i <= 24; ++i) levels.push_back("[" + QByteArray::number(i + 1) + " 0 R " + QByteArray::number(i + 1) + " 0 R]");
    levels.push_back("0");
    const auto pdf = documentWith("/Fan 1 0 R", levels);
    ASSERT_NE(pdf, nullptr);
    KesLogCapture log;
    const ns::MutableDictionaryPtr page = VVPDFBridgeDictionary(pdf->page(1)->dictionary);
    // What was bridged before the budget ran out is kept, so the entry is still present.
    EXPECT_NE(page->objectForKey(QStringLiteral("Fan")), nullptr);
    EXPECT_TRUE(log.contains("Failed to bridge object: more than 1000000 objects."));
    EXPECT_LT(log.lines.size(), 10); // one line for the budget, not one per element left out
}
