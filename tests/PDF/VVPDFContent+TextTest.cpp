/*
 * Scans short text streams and checks the attributed strings and layers that come out. A stream
 * becomes a page with one font, the scan turns it into a content object, and helpers walk its
 * group tree to gather text layers or count text clips. The tests that show text install handlers
 * before scanning; others scan an empty page just to get a content object whose methods they call
 * directly. Expected kerns, expansions and line heights are worked out from the operands and the
 * font size, so most numbers follow from the 12 in `/F1 12 Tf`.
 */
#include "PDF/Content/VVPDFContent.h"

#include "KesLogCapture.h"
#include "KesTestSupport.h"
#include "PDF/VVPDFTextLayer.h"
#include "VVPDFContentFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The sole resource of the scanned pages; the streams therefore have to select their font as /F1.
const QByteArray kFonts = "<< /Font << /F1 << /Type /Font /BaseFont /Helvetica >> >> >>";

// Keeps the page beside the content, so that a test can still read the issues the scan recorded on
// it.
struct Scanned {
    VVPDFTestPage page;
    VVPDFContentPtr content;
};

Scanned scanText(const QByteArray &text)
{
    Scanned scanned;
    scanned.page = vvTestPage(text, kFonts);
    // Without a page the content stays null, which the callers can assert on.
    if (scanned.page.page) scanned.content = vvScannedContent(scanned.page);
    return scanned;
}

// The text layers of a group, in order (nested groups included).
void collectTextLayers(const VVPDFGroupLayerPtr &group, std::vector<VVPDFTextLayerPtr> &found)
{
    // Depth first, so the order found is the order of the sublayers. A group's clip is not visited
    // as such, just its sublayers.
    for (const VVPDFLayerPtr &layer : *group->sublayers()) {
        if (auto text = std::dynamic_pointer_cast<VVPDFTextLayer>(layer)) found.push_back(text);
        else if (auto nested = std::dynamic_pointer_cast<VVPDFGroupLayer>(layer)) collectTextLayers(nested, found);
    }
}

std::vector<VVPDFTextLayerPtr> textLayers(const Scanned &scanned)
{
    std::vector<VVPDFTextLayerPtr> found;
    // A failed scan also gives an empty list. A test that expects no text must therefore assert
    // the content first.
    if (scanned.content) collectTextLayers(scanned.content->rootGroupLayer(), found);
    return found;
}

// The groups whose clip is a text layer.
std::size_t textClipGroups(const VVPDFGroupLayerPtr &group)
{
    // The group passed in counts as well, then the nested ones are added.
    std::size_t count = std::dynamic_pointer_cast<VVPDFTextLayer>(group->clip()) ? 1 : 0;
    for (const VVPDFLayerPtr &layer : *group->sublayers())
        if (auto nested = std::dynamic_pointer_cast<VVPDFGroupLayer>(layer)) count += textClipGroups(nested);
    return count;
}

ct::FontRef helvetica(double size) { return ct::Font::create(QStringLiteral("Helvetica"), size); }

} // namespace

// A run ends where `Td` moves the text, while `T*` and `'` stay in the run and add a line break.
// So "Hel" and "lo" parted by `0 -14 Td` make two layers, but "a" and "b" parted by `'` make the
// one string "a\nb". Spaces and breaks after the last word are dropped, a string of nothing else
// gives no layer, and text shown outside `BT` and `ET` is ignored without an issue.
TEST(VVPDFContentTextTest, runsOfOneBaselineBecomeOneLayerEach)
{
    VVPDFTestHandlers handlers;
    vvInstallTextTestHandlers(handlers);
    struct Case {
        const char *name;
        QByteArray content;
        QStringList texts;
    };
    const Case cases[] = {
        {"one word", "BT /F1 12 Tf (Hello) Tj ET", {"Hello"}},
        {"a lone space", "BT /F1 12 Tf ( ) Tj ET", {}},
        {"two shows, one string", "BT /F1 12 Tf (Hel) Tj (lo) Tj ET", {"Hello"}},
        {"a move between them", "BT /F1 12 Tf (Hel) Tj 0 -14 Td (lo) Tj ET", {"Hel", "lo"}},
        {"trailing spaces and line breaks", "BT /F1 12 Tf 14 TL (Hi) Tj T* (  ) Tj T* ET", {"Hi"}},
        {"a line break inside the run", "BT /F1 12 Tf 14 TL (a) Tj (b) ' ET", {"a\nb"}},
        {"no open run", "/F1 12 Tf (lost) Tj", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Scanned scanned = scanText(c.content);
        ASSERT_NE(scanned.content, nullptr);
        QStringList texts;
        for (const VVPDFTextLayerPtr &layer : textLayers(scanned)) texts << layer->text()->string();
        EXPECT_EQ(texts, c.texts);
        EXPECT_TRUE(scanned.page.page->internalIssues().empty());
    }
    // The second run lies where the move put it, in the font's size.
    const std::vector<VVPDFTextLayerPtr> moved = textLayers(scanText("BT /F1 12 Tf 1 0 0 1 100 200 Tm (Hel) Tj 0 -14 Td (lo) Tj ET"));
    ASSERT_EQ(moved.size(), 2u);
    // The move of -14 is taken from the line's start at (100, 200), giving (100, 186). The matrix
    // holds no scale, as the size of 12 stays in the font.
    EXPECT_EQ(moved[1]->transform(), cg::AffineTransform::makeTranslation(100, 186));
    EXPECT_EQ(moved[1]->text()->attributesAtIndex(0).font->size(), 12);
    // The layer's own origin is on the baseline, so the part of the box below it has a negative y.
    EXPECT_LT(moved[1]->bounds().origin.y, 0);
}

TEST(VVPDFContentTextTest, spacingsBecomeKernAndScaleBecomesExpansion)
{
    VVPDFTestHandlers handlers;
    vvInstallTextTestHandlers(handlers);
    // An empty stream still yields a content object, which is all the direct call below needs.
    const Scanned scanned = scanText("");
    VVPDFContent &content = *scanned.content;

    // Word spacing goes after every word.
    ns::TextAttributes plain;
    plain.font = helvetica(12);
    ns::AttributedString words(QStringLiteral("a b"), plain);
    // Changes the string in place. The kern sits on a word's last character, so "a" and "b" get 2
    // and the space between them gets none; the final word is included although nothing follows
    // it.
    content.mutateAddWordSpacing(words, 2);
    EXPECT_EQ(words.attributesAtIndex(0).kern, 2.0);
    EXPECT_EQ(words.attributesAtIndex(1).kern, std::nullopt);
    EXPECT_EQ(words.attributesAtIndex(2).kern, 2.0);

    struct Case {
        const char *name;
        QByteArray content;
        // An empty optional means that the attribute is absent, which differs from a kern of 0.
        std::optional<double> lastKern;
        std::optional<double> expansion;
    };
    // Numbers in `TJ` are thousandths of the font size and count backwards: -500 at 12 points adds
    // 500 / 1000 · 12 = 6 to the character before it. At the start of a run there is no such
    // character, so nothing is set, and -0.4 comes to 0.0048 points and is dropped. The horizontal
    // scale is stored as a natural logarithm: 50 gives log(0.5), while 100 would give 0 and is
    // left out.
    const Case cases[] = {
        {"a number at the start of a run", "BT /F1 12 Tf [-500 (a)] TJ ET", std::nullopt, std::nullopt},
        {"a number after a string", "BT /F1 12 Tf [(a) -500] TJ ET", 6.0, std::nullopt},
        {"a small number", "BT /F1 12 Tf [(a) -0.4] TJ ET", std::nullopt, std::nullopt},
        {"character spacing", "BT /F1 12 Tf 1.5 Tc (a) Tj ET", 1.5, std::nullopt},
        {"word spacing", "BT /F1 12 Tf 2 Tw (a) Tj ET", 2.0, std::nullopt},
        {"full scale", "BT /F1 12 Tf 100 Tz (a) Tj ET", std::nullopt, std::nullopt},
        {"half scale", "BT /F1 12 Tf 50 Tz (a) Tj ET", std::nullopt, std::log(0.5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<VVPDFTextLayerPtr> layers = textLayers(scanText(c.content));
        ASSERT_EQ(layers.size(), 1u);
        // The spacing belongs after the shown string, so it is looked for on the last character.
        const ns::TextAttributes &last = layers[0]->text()->attributesAtIndex(layers[0]->text()->length() - 1);
        EXPECT_EQ(last.kern, c.lastKern);
        EXPECT_EQ(last.expansion, c.expansion);
    }
}

TEST(VVPDFContentTextTest, renderingModesFillStrokeAndClip)
{
    VVPDFTestHandlers handlers;
    vvInstallPathTestHandlers(handlers);
    vvInstallTextTestHandlers(handlers);
    struct Case {
        int mode;
        // Text layers directly under the root; text that merely clips is counted apart.
        std::size_t visible;
        std::size_t clips;
        // Mode 1 strokes without filling, which is expressed by a fill colour of alpha 0, not by a
        // missing one.
        bool transparentForeground;
        int strokeSign; // 0: no stroke
    };
    // Modes from 4 up also add the text to the clip, so 4 gives a visible layer and a clip group,
    // 7 a clip group alone, and 3 neither.
    const Case cases[] = {{0, 1, 0, false, 0}, {1, 1, 0, true, 1}, {2, 1, 0, false, -1}, {3, 0, 0, false, 0},
                          {4, 1, 1, false, 0}, {7, 0, 1, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // Fill and stroke get different colours, red and blue, so that a mix-up of the two would
        // show.
        const Scanned scanned = scanText("1 0 0 rg 0 0 1 RG 2 w BT /F1 12 Tf " + QByteArray::number(c.mode) + " Tr (Hi) Tj ET");
        ASSERT_NE(scanned.content, nullptr);
        const VVPDFGroupLayerPtr &root = scanned.content->rootGroupLayer();
        std::size_t visible = 0;
        // Not recursive on purpose: the text in a nested clip group must not count as visible.
        for (const VVPDFLayerPtr &layer : *root->sublayers())
            if (std::dynamic_pointer_cast<VVPDFTextLayer>(layer)) ++visible;
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(textClipGroups(root), c.clips);
        // Modes 3 and 7 have no visible text whose attributes could be compared.
        if (c.visible == 0) continue;
        const std::vector<VVPDFTextLayerPtr> layers = textLayers(scanned);
        const ns::TextAttributes &attributes = layers[0]->text()->attributesAtIndex(0);
        ASSERT_TRUE(attributes.foregroundColor.has_value());
        EXPECT_EQ(attributes.foregroundColor->alpha == 0, c.transparentForeground);
        if (c.strokeSign == 0) {
            EXPECT_FALSE(attributes.strokeWidth.has_value());
        } else {
            ASSERT_TRUE(attributes.strokeWidth.has_value());
            // The sign follows the attributed string convention: a positive width strokes alone, a
            // negative one strokes and fills. With `2 w`, mode 1 gives 2 and mode 2 gives -2.
            EXPECT_EQ(*attributes.strokeWidth, 2.0 * c.strokeSign);
            ASSERT_TRUE(attributes.strokeColor.has_value());
            EXPECT_EQ(attributes.strokeColor->components, std::vector<double>({0, 0, 1}));
        }
    }
    EXPECT_EQ(VVPDFTextState::descriptionForRenderingMode(6), QStringLiteral("fill, stroke, clip"));
    EXPECT_EQ(VVPDFTextState::descriptionForRenderingMode(3), QString());
}

TEST(VVPDFContentTextTest, theFontsOwnKerningIsReplacedByTheSpacingAskedFor)
{
    const Scanned scanned = scanText("");
    VVPDFContent &content = *scanned.content;
    const ct::FontRef font = helvetica(12);
    ASSERT_NE(font, nullptr);
    // The adjustment the font itself makes between the two letters at 12 points. Were it 0, the
    // cases below could not tell the font's kerning from none, hence the assertion.
    const double d = VVPDFContent::kerningOfString(QStringLiteral("AV"), font);
    ASSERT_NE(d, 0) << "the face kerns A and V";
    struct Case {
        const char *name;
        std::optional<double> kern;
        std::optional<double> expected;
    };
    // The tolerance is per point of font size: 0.00005 · 12 allows 0.0006, so a kern that is
    // 0.00048 away from the font's own counts as equal and the attribute is removed. A larger kern
    // keeps what exceeds the font's share: (d + 1) - d = 1.
    const Case cases[] = {
        {"no spacing: the font's kerning switched off", std::nullopt, 0.0},
        {"the font's own kerning within the tolerance", d + 0.00004 * 12, std::nullopt},
        {"more than the font's", d + 1, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ns::TextAttributes attributes;
        attributes.font = font;
        attributes.kern = c.kern;
        ns::AttributedString pair(QStringLiteral("AV"), attributes);
        // Works on the string in place, judging a character together with the one after it.
        content.mutateRemoveDefaultKerningWithTolerance(pair, 0.00005);
        if (c.expected) {
            ASSERT_TRUE(pair.attributesAtIndex(0).kern.has_value());
            EXPECT_NEAR(*pair.attributesAtIndex(0).kern, *c.expected, 1e-9);
        } else {
            EXPECT_FALSE(pair.attributesAtIndex(0).kern.has_value());
        }
        // Nothing follows the last character, so there is no pair to correct.
        EXPECT_EQ(pair.attributesAtIndex(1).kern, c.kern); // the last character keeps its own
    }
    // The switched-off pair is as wide as the two glyphs unkerned, the kerned one as the font sets it.
    ns::TextAttributes off;
    off.font = font;
    off.kern = 0.0;
    // An explicit kern of 0 turns the font's pair kerning off, whereas no kern at all leaves it
    // on. The two widths measured here depend on that difference.
    EXPECT_NEAR(ns::AttributedString(QStringLiteral("AV"), off).boundingRect().size.width,
                ns::StringWidthInFont(QStringLiteral("AV"), *font, false), 1e-9);
    ns::TextAttributes on;
    on.font = font;
    EXPECT_NEAR(ns::AttributedString(QStringLiteral("AV"), on).boundingRect().size.width,
                ns::StringWidthInFont(QStringLiteral("AV"), *font, true), 1e-9);
}

TEST(VVPDFContentTextTest, pairKerningIsCachedPerPointAndAskedOfTwoCharacters)
{
    const ct::FontRef font = helvetica(10);
    ASSERT_NE(font, nullptr);
    const VVPDFKerningCachePtr cache = VVPDFContent::cacheForFont(*font);
    // The count so far serves as the base, since the cache can outlive a single test.
    const std::size_t hits = cache->hits();
    const double first = VVPDFContent::kerningOfString(QStringLiteral("Te"), font);
    const double second = VVPDFContent::kerningOfString(QStringLiteral("Te"), font);
    // One hit from two calls: the first has to miss and fill the cache, so the pair "Te" must be
    // new to it at this point.
    EXPECT_EQ(cache->hits(), hits + 1);
    EXPECT_NEAR(second, first, 1e-12);
    // The cached value is per point, so 30 points give three times the kerning of 10. This is also
    // why both sizes share one cache.
    EXPECT_NEAR(VVPDFContent::kerningOfString(QStringLiteral("Te"), helvetica(30)), 3 * first, 1e-9);
    EXPECT_EQ(VVPDFContent::cacheForFont(*helvetica(30)), cache);
    // Without a font there is nothing to measure, and the answer is 0 with no assertion raised.
    EXPECT_EQ(VVPDFContent::kerningOfString(QStringLiteral("Te"), nullptr), 0);
    EXPECT_KES_ASSERTION(VVPDFContent::kerningOfString(QStringLiteral("T"), font), "string.length == 2");
}

TEST(VVPDFContentTextTest, lineHeightMultiplesAreRatiosOfTheFontsLineHeight)
{
    VVPDFTestHandlers handlers;
    vvInstallTextTestHandlers(handlers);
    // The first break has no style yet and takes the fallback; T* then computes the next line's.
    const std::vector<VVPDFTextLayerPtr> layers = textLayers(scanText("BT /F1 12 Tf 14 TL (a) Tj T* (b) Tj ET"));
    ASSERT_EQ(layers.size(), 1u);
    const ns::AttributedString &text = *layers[0]->text();
    ASSERT_EQ(text.string(), QStringLiteral("a\nb"));
    const ct::FontRef font = helvetica(12);
    // The leading of 14 divided by the font's natural line height at the same size.
    const double expected = 14 / font->lineHeight();
    // Runs over all three characters, the line break among them, as the style must not have a gap
    // inside the paragraph.
    for (qsizetype i = 0; i < text.length(); ++i) {
        const std::optional<ns::ParagraphStyle> &style = text.attributesAtIndex(i).paragraphStyle;
        ASSERT_TRUE(style.has_value()) << i;
        EXPECT_NEAR(style->lineHeightMultiple, expected, 1e-9) << i;
        EXPECT_LT(style->lineHeightMultiple, 2);
        EXPECT_EQ(style->headIndent, 0);
    }

    // A text matrix that scales by 2 doubles the leading and the font alike: the same multiple.
    const Scanned scaled = scanText("BT /F1 12 Tf 14 TL 2 0 0 2 0 0 Tm (a) Tj T* ET");
    // Leading and line height both double, and 28 / (2h) is again 14 / h. The style is read from
    // the content, where `T*` left it.
    ASSERT_TRUE(scaled.content->paragraphStyle().has_value());
    EXPECT_NEAR(scaled.content->paragraphStyle()->lineHeightMultiple, expected, 1e-9);

    // Without a font there is no line height: no multiple.
    const Scanned bare = scanText("");
    // The second argument is added to the head indent and does not replace it: 3 first, then 3 + 2
    // = 5.
    bare.content->setLeading(14, 3);
    ASSERT_TRUE(bare.content->paragraphStyle().has_value());
    EXPECT_EQ(bare.content->paragraphStyle()->lineHeightMultiple, 0);
    EXPECT_EQ(bare.content->paragraphStyle()->headIndent, 3);
    bare.content->setLeading(14, 2);
    EXPECT_EQ(bare.content->paragraphStyle()->headIndent, 5);
}

TEST(VVPDFContentTextTest, theShadowOfTheSequenceGoesOverTheWholeText)
{
    VVPDFTestHandlers handlers;
    vvInstallTextTestHandlers(handlers);
    vvInstallMarkTestHandlers(handlers);
    // The first text object lies between `BDC` and `EMC` and gets the shadow; the second comes
    // after `EMC` and shows that the style ends there.
    const std::vector<VVPDFTextLayerPtr> layers = textLayers(scanText(
        "/AAPL:Style << /Style << /Subtype /Shadow /ColorSpace /DeviceGray /Color [0] /Radius 3 /Offset [1 1] >> >> BDC "
        "BT /F1 12 Tf (ab) Tj ET EMC BT /F1 12 Tf (c) Tj ET"));
    ASSERT_EQ(layers.size(), 2u);
    // The index runs over the two characters of "ab", not over the two layers.
    for (qsizetype i = 0; i < 2; ++i) {
        ASSERT_TRUE(layers[0]->text()->attributesAtIndex(i).shadow.has_value());
        EXPECT_EQ(layers[0]->text()->attributesAtIndex(i).shadow->shadowBlurRadius, 3);
    }
    EXPECT_FALSE(layers[1]->text()->attributesAtIndex(0).shadow.has_value());
}
