/*
 * Checks marked-content sequences, above all the AAPL:Style ones that describe a shadow. Most
 * tests install operator handlers, scan a short content stream and then look at the layers it made
 * and the marks still open. The others call the mark methods directly, with property lists read
 * from a page's resources. A shadow belongs to the layers drawn while its sequence is open, so the
 * order of the operators decides the results.
 */
#include "PDF/Content/VVPDFContent.h"

#include "KesLogCapture.h"
#include "KesTestSupport.h"
#include "PDF/VVPDFBezierLayer.h"
#include "VVPDFContentFixtures.h"

#include <gtest/gtest.h>

namespace {

// Used both inline in a content stream and as a named resource, so it has to be valid PDF text in
// either place. Color has a single number because DeviceGray has one component.
const QByteArray kShadowStyle = "<< /Type /PropertyList /Style << /Type /Style /Subtype /Shadow /ColorSpace /DeviceGray "
                                "/Color [0.5] /Radius 4 /Offset [2 -2] >> >>";

} // namespace

TEST(VVPDFContentMarksTest, aShadowSequenceGivesItsLayersTheShadow)
{
    VVPDFTestHandlers handlers;
    vvInstallPathTestHandlers(handlers);
    vvInstallMarkTestHandlers(handlers);
    // Inline, and by name from the resources' "Properties".
    const QByteArray contents[] = {"/AAPL:Style " + kShadowStyle + " BDC 0 0 10 10 re f EMC 20 20 5 5 re f",
                                   "/AAPL:Style /S1 BDC 0 0 10 10 re f EMC 20 20 5 5 re f"};
    for (const QByteArray &text : contents) {
        // Both rounds get the same resources, but only the second text looks up S1; the expected
        // layers are the same for both.
        const VVPDFTestPage page = vvTestPage(text, "<< /Properties << /S1 " + kShadowStyle + " >> >>");
        ASSERT_NE(page.page, nullptr);
        const VVPDFContentPtr content = vvScannedContent(page);
        const VVPDFLayerArray layers = content->rootGroupLayer()->sublayers();
        // The first rectangle is filled between BDC and EMC and the second after EMC, so only
        // layer 0 may carry the shadow.
        ASSERT_EQ(layers->size(), 2u);
        const std::optional<ns::Shadow> &shadow = layers->at(0)->shadow();
        ASSERT_TRUE(shadow.has_value());
        EXPECT_EQ(shadow->shadowBlurRadius, 4);
        EXPECT_EQ(shadow->shadowOffset, cg::Size(2, -2));
        ASSERT_TRUE(shadow->shadowColor.has_value());
        EXPECT_EQ(shadow->shadowColor->components, std::vector<double>({0.5}));
        EXPECT_FALSE(layers->at(1)->shadow().has_value());
        // The end of the sequence also has to clear the shadow on the content itself, or later
        // layers would pick it up.
        EXPECT_FALSE(content->shadow().has_value());
    }
}

TEST(VVPDFContentMarksTest, theShadowsDrawnImitationIsLeftOut)
{
    VVPDFTestHandlers handlers;
    vvInstallPathTestHandlers(handlers);
    vvInstallMarkTestHandlers(handlers);
    // A one-pixel, 8-bit gray image needs just one data byte. It stands inside the StyleContent
    // sequence, and the rectangle after EMC shows that normal drawing resumes.
    const VVPDFTestPage page = vvTestPage("/AAPL:StyleContent BMC BI /W 1 /H 1 /BPC 8 /CS /G ID \x80\nEI EMC 0 0 1 1 re f");
    ASSERT_NE(page.page, nullptr);
    const VVPDFContentPtr content = vvScannedContent(page);
    ASSERT_EQ(content->rootGroupLayer()->sublayers()->size(), 1u);
    // The one remaining layer is the path, so the image left no layer behind.
    EXPECT_NE(std::dynamic_pointer_cast<VVPDFBezierLayer>(content->rootGroupLayer()->sublayers()->at(0)), nullptr);
    // If this were still set after EMC, the content that follows could be taken for part of the
    // imitation.
    EXPECT_FALSE(content->isBuildingShadowPlaceholder());
    EXPECT_TRUE(page.page->internalIssues().empty());
}

TEST(VVPDFContentMarksTest, refusedStylesAreLoggedWithTheirValue)
{
    struct Case {
        const char *name;
        QByteArray properties; // empty: none
        const char *log;       // nullptr: nothing logged
    };
    const Case cases[] = {
        {"another subtype", "<< /Style << /Subtype /Glow >> >>", "PDF Import Error: Unsupported Apple Style subtype \u201CGlow\u201D"},
        {"no subtype", "<< /Style << /Type /Style >> >>", "PDF Import Error: Unsupported Apple Style subtype \u201C\u201D"},
        {"wrong property list type", "<< /Type /Dict /Style << /Subtype /Shadow >> >>",
         "PDF Import Error: Marked content has wrong Property List type \u201CDict\u201D"},
        {"wrong style type", "<< /Style << /Type /Paint /Subtype /Shadow >> >>",
         "PDF Import Error: Apple Style dictionary has wrong type \u201CPaint\u201D"},
        {"style not a dictionary", "<< /Style 3 >>", nullptr},
        {"no properties", "", nullptr},
    };
    // No page is needed here, since the mark receives its properties directly.
    const VVPDFContentPtr content = VVPDFContent::contentWithPage(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ns::DictionaryPtr properties;
        // Without text the properties stay null, which is the case of a mark that has no property
        // list.
        if (!c.properties.isEmpty()) {
            const VVPDFTestPage page = vvTestPage("", "<< /Properties << /P " + c.properties + " >> >>");
            ASSERT_NE(page.page, nullptr);
            // Reading the list back from a page gives its entries the reader's own types. The
            // dictionary is still used after the page and this temporary content have gone out of
            // scope.
            properties = VVPDFContent::contentWithPage(page.page)->propertiesForName(QStringLiteral("P"));
            ASSERT_NE(properties, nullptr);
        }
        // Starts after the page has been read, so only messages from making the mark and asking
        // for its shadow are counted.
        KesLogCapture log;
        const VVPDFMarkPtr mark = content->mark(QStringLiteral("AAPL:Style"), properties);
        EXPECT_FALSE(content->shadowFromMark(mark).has_value());
        if (c.log) EXPECT_EQ(log.lines, QStringList({QString::fromUtf8(c.log)}));
        else EXPECT_TRUE(log.lines.isEmpty()) << log.text().toStdString();
    }
}

TEST(VVPDFContentMarksTest, pointsChangeNothingAndAnEndWithNothingOpenClosesNothing)
{
    VVPDFTestHandlers handlers;
    vvInstallPathTestHandlers(handlers);
    vvInstallMarkTestHandlers(handlers);
    // Neither MP nor DP opens anything, so the first EMC finds nothing to close. Outer and the
    // style are then opened and never closed, while Inner is opened and closed inside them, which
    // leaves two marks at the end of the scan.
    const VVPDFTestPage page = vvTestPage("/Tag1 MP /Tag2 << /A 1 >> DP EMC /Outer BMC /AAPL:Style " + kShadowStyle
                                              + " BDC /Inner BMC EMC 0 0 1 1 re f",
                                          "");
    ASSERT_NE(page.page, nullptr);
    const VVPDFContentPtr content = vvScannedContent(page);
    ASSERT_EQ(content->marks().size(), 2u);
    EXPECT_EQ(content->marks()[0]->tag(), QStringLiteral("Outer"));
    EXPECT_EQ(content->marks()[1]->tag(), QStringLiteral("AAPL:Style"));
    // A mark's parent is the innermost sequence that was open when it began.
    EXPECT_EQ(content->marks()[1]->parent(), content->marks()[0]);
    // The inner sequence's end leaves the shadow of the open one.
    EXPECT_TRUE(content->rootGroupLayer()->sublayers()->at(0)->shadow().has_value());
    const VVPDFMarkPtr inner = content->marks()[1];
    // Ending answers the mark it closed, here the innermost one, and null once nothing is open.
    EXPECT_EQ(content->endMark(), inner);
    // Outer is still open at this point, so the list is emptied by hand to reach the state with no
    // open mark.
    content->mutableMarks().clear();
    EXPECT_EQ(content->endMark(), nullptr);
    EXPECT_TRUE(content->marks().empty());
    // Making a mark does not open it: the list stays empty, and with nothing open the new mark has
    // no parent.
    const VVPDFMarkPtr point = content->mark(QStringLiteral("P"), nullptr);
    EXPECT_EQ(point->parent(), nullptr);
    EXPECT_TRUE(content->marks().empty());
}
