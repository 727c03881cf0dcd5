/*
 * Builds small PDF pages in memory, each with one font dictionary in its resources, and checks
 * what the content object makes of it. The dictionary is fetched by name and then either turned
 * into a font directly or selected with a size, which changes the text state. Results are read
 * from the font, the text state, the captured log and the page's list of issues. Expected families
 * such as Inter and DejaVu Serif must be in the font catalog the tests run with, or the lookups
 * come out differently.
 */
#include "PDF/Content/VVPDFContent.h"

#include "KesLogCapture.h"
#include "KesTestSupport.h"
#include "PDF/VVPDFUnicodeMap.h"
#include "VVPDFContentFixtures.h"
#include "platform/text/CTFontCatalog.h"

#include <gtest/gtest.h>

namespace {

// A page whose resources hold the font dictionary text as /F1.
struct FontFixture {
    VVPDFTestPage page;
    VVPDFContentPtr content;
    ns::DictionaryPtr font;
};

// The extra objects are written into the document too, so the font text can refer to them, as
// "/ToUnicode 1 0 R" does further down. When the page cannot be made, content and font stay null,
// and callers have to check them before use.
FontFixture fontFixture(const QByteArray &font, const std::vector<QByteArray> &objects = {})
{
    FontFixture fixture;
    fixture.page = vvTestPage("", "<< /Font << /F1 " + font + " >> >>", objects);
    if (!fixture.page.page) return fixture;
    fixture.content = VVPDFContent::contentWithPage(fixture.page.page);
    fixture.font = fixture.content->fontDictionaryForName(QStringLiteral("F1"));
    return fixture;
}

// Sends the entries through a written and re-read page, so the values have the types the reader
// produces and not ones built by hand. The answer is null when the page or the font could not be
// had.
ns::DictionaryPtr descriptor(const QByteArray &entries)
{
    const FontFixture fixture = fontFixture("<< /Type /Font /FontDescriptor << " + entries + " >> >>");
    return fixture.font ? kes_cast<ns::Dictionary>(fixture.font->objectForKey(QStringLiteral("FontDescriptor"))) : nullptr;
}

} // namespace

TEST(VVPDFContentFontsTest, subsetTagsWeightsSlantsAndTraits)
{
    struct Name {
        const char *name, *expected;
    };
    // A tag is six capital letters and a plus sign with a name after it. Without the plus, or with
    // lower-case letters among the six, the name is kept whole. "ABCDEF+" is kept as well, since
    // cutting the tag would leave an empty name.
    const Name names[] = {{"ABCDEF+Times-Roman", "Times-Roman"}, {"ABCDEFTimes", "ABCDEFTimes"}, {"ABCdef+Times", "ABCdef+Times"},
                          {"ABCDEF+", "ABCDEF+"}, {"", ""}};
    for (const Name &n : names)
        EXPECT_EQ(VVPDFContent::fontNameByRemovingSubsetTag(QString::fromUtf8(n.name)), QString::fromUtf8(n.expected));

    struct Weight {
        const char *entries;
        double weight;
        double slant;
    };
    // Weight 400 is the zero point: 250 lies halfway down to 100, which is -1, and 1000 ends at 1.
    // The slant has the opposite sign of the angle and fits a division by 30, so -12 gives 0.4,
    // while 45 would give -1.5 and is held at -1. A missing entry counts as zero.
    const Weight weights[] = {{"/FontWeight 700", 0.6, 0},     {"/FontWeight 250", -0.5, 0}, {"/FontWeight 400", 0, 0},
                              {"/FontWeight 1000", 1, 0},      {"/FontWeight 100", -1, 0},   {"", 0, 0},
                              {"/ItalicAngle -12", 0, 0.4},   {"/ItalicAngle 45", 0, -1}};
    for (const Weight &w : weights) {
        const ct::FontTraits traits = VVPDFContent::fontTraitsFromDictionary(descriptor(w.entries));
        EXPECT_NEAR(traits.weight, w.weight, 1e-12) << w.entries;
        EXPECT_NEAR(traits.slant, w.slant, 1e-12) << w.entries;
    }

    // 34 is 32 + 2, the nonsymbolic and serif bits of the PDF descriptor flags, and neither sets a
    // trait.
    EXPECT_EQ(VVPDFContent::fontSymbolitTraitsForFlags(34), 0u);
    // 65 is 64 + 1, italic and fixed pitch. The serif bit is absent, and that alone adds the
    // sans-serif class.
    EXPECT_EQ(VVPDFContent::fontSymbolitTraitsForFlags(65), ct::kFontMonoSpaceTrait | ct::kFontItalicTrait | ct::kFontClassSansSerif);
    // The script bit decides the class even when the serif bit is set beside it.
    EXPECT_EQ(VVPDFContent::fontSymbolitTraitsForFlags(8 | 2), ct::kFontClassScripts);
    // The stretch is reduced to a direction: the traits do not tell SemiCondensed from a stronger
    // condensing. Normal and a missing value both add nothing.
    EXPECT_EQ(VVPDFContent::fontSymbolitTraitsForFontStretch(QStringLiteral("SemiCondensed")), ct::kFontCondensedTrait);
    EXPECT_EQ(VVPDFContent::fontSymbolitTraitsForFontStretch(QStringLiteral("UltraExpanded")), ct::kFontExpandedTrait);
    EXPECT_EQ(VVPDFContent::fontSymbolitTraitsForFontStretch(QStringLiteral("Normal")), 0u);
    EXPECT_EQ(VVPDFContent::fontSymbolitTraitsForFontStretch(std::nullopt), 0u);
    // Flags and stretch end up in one mask, so neither source may overwrite the bits of the other.
    EXPECT_EQ(VVPDFContent::fontTraitsFromDictionary(descriptor("/Flags 65 /FontStretch /Condensed")).symbolic,
              ct::kFontMonoSpaceTrait | ct::kFontItalicTrait | ct::kFontClassSansSerif | ct::kFontCondensedTrait);
}

TEST(VVPDFContentFontsTest, standardNamesDescendantsAndDescriptorsResolveToInstalledFaces)
{
    struct Case {
        const char *name;
        QByteArray font;
        const char *family;
        bool italic;
        bool bold;
    };
    // The italic and bold columns describe the face that is found, not the one the name asks for:
    // Courier-BoldOblique ends at a face that is bold but not italic. In the composite case the
    // outer BaseFont is not installed, and the descendant's Helvetica-Bold decides. The last two
    // cases have an unknown BaseFont, so the descriptor has to supply family, weight and slant.
    const Case cases[] = {
        {"Times-Roman", "<< /Type /Font /BaseFont /Times-Roman >>", "DejaVu Serif", false, false},
        {"Times-Italic, upright", "<< /Type /Font /BaseFont /Times-Italic >>", "DejaVu Serif", false, false},
        {"Times-Bold", "<< /Type /Font /BaseFont /ABCDEF+Times-Bold >>", "DejaVu Serif", false, true},
        {"Helvetica", "<< /Type /Font /BaseFont /Helvetica >>", "Inter", false, false},
        {"Helvetica-BoldOblique", "<< /Type /Font /BaseFont /Helvetica-BoldOblique >>", "Inter", true, true},
        {"Courier", "<< /Type /Font /BaseFont /Courier >>", "DejaVu Sans Mono", false, false},
        {"Courier-BoldOblique", "<< /Type /Font /BaseFont /Courier-BoldOblique >>", "DejaVu Sans Mono", false, true},
        {"a composite font's descendant",
         "<< /Type /Font /Subtype /Type0 /BaseFont /XYZABC+NotThere /DescendantFonts [<< /Type /Font /BaseFont /Helvetica-Bold >>] >>",
         "Inter", false, true},
        {"a descriptor's family and weight",
         "<< /Type /Font /BaseFont /NotInstalled /FontDescriptor << /FontName /Inter /FontWeight 700 >> >>", "Inter", false, true},
        {"a descriptor's italic flag",
         "<< /Type /Font /BaseFont /NotInstalled /FontDescriptor << /FontName /Inter /Flags 64 /ItalicAngle -12 >> >>", "Inter",
         true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FontFixture fixture = fontFixture(c.font);
        ASSERT_NE(fixture.font, nullptr);
        const ct::FontRef font = fixture.content->fontFromFontDictionary(fixture.font);
        ASSERT_NE(font, nullptr);
        // The dictionary carries no size, so the font comes out at size 1. The real size is given
        // when the font is selected with useFontDictionary.
        EXPECT_EQ(font->size(), 1);
        EXPECT_EQ(font->familyName(), QString::fromUtf8(c.family));
        EXPECT_EQ(font->member().isItalic, c.italic);
        EXPECT_EQ(font->member().isBold, c.bold);
        // A standard name served by another family counts as found and must not be reported as a
        // missing font.
        EXPECT_TRUE(fixture.page.page->internalIssues().empty());
    }
}

TEST(VVPDFContentFontsTest, missingFontsWrongTypesAndEncodingsAreReported)
{
    struct Case {
        const char *name;
        QByteArray font;
        const char *log;   // nullptr: nothing logged
        const char *issue; // nullptr: no issue
    };
    const Case cases[] = {
        {"not installed, no descriptor", "<< /Type /Font /BaseFont /NoSuchFace >>", nullptr, "Font NoSuchFace is missing on page 1."},
        {"another type", "<< /Type /XObject /BaseFont /Helvetica >>", "PDF Import Error: Invalid Font dictionary with type \u201CXObject\u201D",
         nullptr},
        {"differences", "<< /Type /Font /BaseFont /Helvetica /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [32 /space] >> >>",
         nullptr, "Some Text Encodings on page 1 are not supported."},
        {"an unknown encoding", "<< /Type /Font /BaseFont /Helvetica /Encoding /StandardEncodingX >>", nullptr,
         "Some Text Encodings on page 1 are not supported."},
        {"a map that yields nothing", "<< /Type /Font /BaseFont /Helvetica /ToUnicode 1 0 R >>",
         "PDF Import Error: Failed to load CMap, code-space range was not found", "Some Text Encodings on page 1 are not supported."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The stream becomes object 1, which only the last case refers to. It maps a character but
        // declares no code-space range, so loading the map fails with the logged message.
        const FontFixture fixture = fontFixture(c.font, {kesTestPDFStream("", "1 beginbfchar <01> <0041> endbfchar")});
        ASSERT_NE(fixture.font, nullptr);
        KesLogCapture log;
        // Selecting the same font twice lets the count below show that the second call adds no
        // further issue to the page.
        fixture.content->useFontDictionary(fixture.font, 12);
        fixture.content->useFontDictionary(fixture.font, 12);
        // Only the presence of the message is checked, so the number of times it is logged stays
        // open.
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log)) << log.text().toStdString();
        }
        const auto &issues = fixture.page.page->internalIssues();
        if (c.issue) {
            ASSERT_EQ(issues.size(), 1u); // once per page
            EXPECT_EQ(issues[0]->message(), QString::fromUtf8(c.issue));
        } else {
            EXPECT_TRUE(issues.empty());
        }
        // A font that is missing, of the wrong type or oddly encoded still leaves some font in the
        // text state, at the size asked for. Text drawn afterwards can rely on that.
        ASSERT_NE(fixture.content->graphicsState()->text()->font, nullptr);
        EXPECT_EQ(fixture.content->graphicsState()->text()->font->size(), 12);
    }
}

TEST(VVPDFContentFontsTest, aNameTheResourcesLackSelectsTheDefaultFont)
{
    const FontFixture fixture = fontFixture("<< /Type /Font /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    ASSERT_NE(fixture.content, nullptr);
    KesLogCapture log;
    // The resources hold only F1, so looking up F9 brings no usable dictionary. Selecting the
    // result must still work and fall back to the default font.
    const QString description = fixture.content->useFontDictionary(fixture.content->fontDictionaryForName(QStringLiteral("F9")), -10);
    // The quotes are empty because there is no Type entry to show. Comparing the whole list also
    // proves that nothing else was logged.
    EXPECT_EQ(log.lines, QStringList({QStringLiteral("PDF Import Error: Invalid Font dictionary with type \u201C\u201D")}));
    const VVPDFTextState &text = *fixture.content->graphicsState()->text();
    ASSERT_NE(text.font, nullptr);
    EXPECT_EQ(text.font->postScriptName(), VVPDFContent::defaultFont()->postScriptName());
    // The size was given as -10; the font takes its magnitude.
    EXPECT_EQ(text.font->size(), 10);
    ASSERT_NE(text.unicodeMap, nullptr);
    // The fallback sets the encoding along with the font: Mac Roman, with no map source behind it.
    // The description ends with the readable name of that encoding.
    EXPECT_EQ(text.unicodeMap->encoding(), cf::kStringEncodingMacRoman);
    EXPECT_FALSE(text.unicodeMap->source().has_value());
    EXPECT_TRUE(description.endsWith(QStringLiteral("Western (Mac OS Roman)"))) << description.toStdString();

    // WinAnsiEncoding without a map decodes 0x80 as the euro sign.
    fixture.content->useFontDictionary(fixture.font, 12);
    // In Mac Roman the same byte is "Ä", so the euro sign also proves that the encoding of the
    // earlier fallback has been replaced.
    EXPECT_EQ(fixture.content->decodeString(QByteArray("\x80")), QStringLiteral("\u20AC"));
    EXPECT_EQ(fixture.content->graphicsState()->text()->font->familyName(), QStringLiteral("DejaVu Sans Mono"));
}

TEST(VVPDFContentFontsTest, matchingByTraitsMakesEveryAskedTraitMandatory)
{
    const ct::FontCatalog &catalog = ct::FontCatalog::shared();
    ct::FontTraits bold;
    bold.weight = 0.6;
    // A weight of 0.6, the value FontWeight 700 gives above, is enough to choose the bold face; no
    // symbolic trait is set.
    const ct::FontMember *member = catalog.memberMatching(QStringLiteral("Inter"), &bold);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->postScriptName, QStringLiteral("Inter-Bold"));
    ct::FontTraits mono;
    mono.symbolic = ct::kFontMonoSpaceTrait;
    // Inter exists but has no monospaced face, so the answer is null and not the nearest face of
    // the family.
    EXPECT_EQ(catalog.memberMatching(QStringLiteral("Inter"), &mono), nullptr);
    ASSERT_NE(catalog.memberMatching(QStringLiteral("DejaVu Sans Mono"), &mono), nullptr);
    EXPECT_TRUE(catalog.memberMatching(QStringLiteral("DejaVu Sans Mono"), &mono)->isMonospace);
    // Null traits ask for nothing beyond the name, so here the unknown name alone causes the null
    // answer.
    EXPECT_EQ(catalog.memberMatching(QStringLiteral("NoSuchFamily"), nullptr), nullptr);
    // The catalog accepts a face's PostScript name as well as a family name.
    ASSERT_NE(catalog.memberMatching(QStringLiteral("Inter-Regular"), nullptr), nullptr);
    const ct::FontRef inter = ct::Font::create(QStringLiteral("Inter-Regular"), 10);
    ASSERT_NE(inter, nullptr);
    EXPECT_DOUBLE_EQ(inter->lineHeight(), inter->ascent() + inter->descent() + inter->leading());
}
