// Text layers: the text style's font, size, spacing and alignments, the
// characters or their override, the box grown as the text behaviour asks,
// and the fill of the text's colour.

#include "sketch/SketchText.h"
#include "sketch/SketchTextMeasurer.h"

#include "platform/core/NSScalars.h"
#include "styles/KesText.h"

#include "KesLogCapture.h"
#include "KesTestSketchConversion.h"
#include "KesTestSupport.h"

#include <map>

namespace {

// Measures by a table of natural widths and one line height.
class KesTestTextMeasurer final : public SketchTextMeasurer {
public:
    // Looked up by the string alone; font and size play no part. A string not listed measures 0,
    // so by default no box grows in width.
    std::map<QString, double> widths;
    double height = 17;
    // Both measuring methods append the font name they were handed. It is mutable because they are
    // const, and it grows over the whole test, so a check on the latest call reads the last entry.
    mutable std::vector<QString> fontsAsked;
    double naturalWidth(const QString &string, const QString &fontName, double) const override
    {
        fontsAsked.push_back(fontName);
        const auto found = widths.find(string);
        return found == widths.end() ? 0 : found->second;
    }
    double lineHeight(const QString &, const QString &fontName, double, double) const override
    {
        fontsAsked.push_back(fontName);
        return height;
    }
};

// A null textStyle leaves the key out altogether, which is a different input from a text style
// with default contents. Behaviour 0, the default, is the automatic width; 1 fixes the width and 2
// the whole size.
SketchJSON textWithStyle(const std::string &characters, SketchJSON textStyle, SketchJSON frame = sketchRect(100, 10, 80, 20), int behaviour = 0)
{
    SketchJSON json = sketchTextLayer("T1", characters, std::move(frame), behaviour);
    json["style"] = sketchStyle();
    if (!textStyle.is_null()) json["style"]["textStyle"] = std::move(textStyle);
    return json;
}

// Callers pass only the paragraph fields they care about; the class name is added here, and the
// result is set into the encoded attributes beside the font.
SketchJSON paragraphAttributes(SketchJSON paragraph, const std::string &font = "Inter-Regular", double size = 14)
{
    SketchJSON attributes = sketchEncodedAttributes(font, size);
    paragraph["_class"] = "paragraphStyle";
    attributes["paragraphStyle"] = std::move(paragraph);
    return attributes;
}

class SketchTextTest : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If no layer
    // comes out it returns null, so a test that wants to stop cleanly asserts on the result.
    KesLayerPtr convert(const SketchJSON &json, const SketchOverrides &overrides = {})
    {
        SketchConversion c = sketchConvert(json, importer, {0, 0}, {0, 0}, overrides);
        EXPECT_EQ(c.error, nullptr) << (c.error ? c.error->info().toStdString() : "");
        EXPECT_EQ(c.layers.size(), 1u);
        return c.layers.empty() ? nullptr : c.layers.front();
    }
    // The members declared below are initialised before this body runs, so both exist here. The
    // importer and the test share one measurer, which lets a test change the widths afterwards.
    SketchTextTest() { importer.setTextMeasurer(measurer); }
    std::shared_ptr<KesTestTextMeasurer> measurer = std::make_shared<KesTestTextMeasurer>();
    // One importer serves every conversion in a test, so its warnings add up from call to call.
    SketchImporter importer;
};

TEST_F(SketchTextTest, WithoutATextStyleIsHelveticaTwelveLeftTopInTheEmptyFill)
{
    // Behaviour 2 keeps the frame as it is, so the position and size below are those of the
    // document and owe nothing to measuring.
    const KesLayerPtr layer = convert(textWithStyle("Hi", nullptr, sketchRect(100, 10, 80, 20), 2));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->kind(), KesLayerKind_Text);
    const KesTextPtr &text = layer->text();
    EXPECT_EQ(text->stringInContext(nullptr), "Hi");
    EXPECT_EQ(text->fontNameInContext(nullptr), "Helvetica");
    EXPECT_EQ(text->fontSizeInContext(nullptr), 12);
    EXPECT_EQ(text->characterSpacingInContext(nullptr), 0);
    EXPECT_EQ(text->lineSpacingInContext(nullptr), 0);
    EXPECT_TRUE(text->isWrapped());
    EXPECT_EQ(text->horizontalAlignmentMode(), KesTextHorizontalAlignmentMode_Left);
    EXPECT_EQ(text->verticalAlignmentMode(), KesTextVerticalAlignmentMode_Top);
    EXPECT_EQ(text->truncationMode(), KesTextTruncationMode_End);
    // Without a text style there is no text colour to fall back on, and the fill stays invisible.
    // An existing text style without a colour gives visible black instead, as the next test shows.
    EXPECT_FALSE(layer->fill()->isVisible());
    EXPECT_EQ(sketchPositionOf(layer->geometry()), cg::Point(100, 10));
    EXPECT_EQ(sketchSizeOf(layer->geometry()), cg::Size(80, 20));
}

TEST_F(SketchTextTest, TheFillIsTheTextColourOrBlackUnlessTheStyleHasOne)
{
    const KesLayerPtr black = convert(textWithStyle("Hi", sketchTextStyle()));
    EXPECT_TRUE(black->fill()->isVisible());
    EXPECT_EQ(sketchFillColor(black->fill()), 0x000000ffu);
    SketchJSON coloured = sketchEncodedAttributes();
    coloured["MSAttributedStringColorAttribute"] = sketchColor(0, 0.5, 1, 1);
    const KesLayerPtr blue = convert(textWithStyle("Hi", sketchTextStyle(coloured)));
    // The green part 0.5 becomes 0.5 * 255 = 127.5, rounded up to 128, which is 80 in hexadecimal.
    EXPECT_EQ(sketchFillColor(blue->fill()), 0x0080ffffu);
    EXPECT_TRUE(blue->fill()->isVisible());
    SketchJSON filled = textWithStyle("Hi", sketchTextStyle(coloured));
    // The text style still asks for blue here, so a red result shows that the layer style's own
    // fill comes first.
    filled["style"]["fills"] = SketchJSON::array({sketchFill(1, 0, 0)});
    EXPECT_EQ(sketchFillColor(convert(filled)->fill()), 0xff0000ffu);
}

TEST_F(SketchTextTest, RunsInOtherFontsTakeTheTextStylesAndOverridesReplaceTheCharacters)
{
    SketchJSON json = textWithStyle("one two six", sketchTextStyle(sketchEncodedAttributes("Inter-Bold", 20)));
    // The three runs cover all 11 characters: 0 to 3, 4 to 7 and 8 to 10. None of them uses
    // Inter-Bold or size 20, so those values can only come from the text style.
    json["attributedString"]["attributes"] = {sketchStringAttribute(0, 4, sketchEncodedAttributes("Inter-Regular", 10)),
                                              sketchStringAttribute(4, 4, sketchEncodedAttributes("Inter-Medium", 11)),
                                              sketchStringAttribute(8, 3, sketchEncodedAttributes("Inter-SemiBold", 12))};
    const KesLayerPtr layer = convert(json);
    EXPECT_EQ(layer->text()->fontNameInContext(nullptr), "Inter-Bold");
    EXPECT_EQ(layer->text()->fontSizeInContext(nullptr), 20);

    SketchJSON upper = sketchEncodedAttributes();
    upper["MSAttributedStringTextTransformAttribute"] = 1;
    // The key joins the layer's id T1 with the property name. The ß shows that the transform is
    // applied to the override and by Unicode rules: one letter becomes SS, and six characters
    // become seven.
    const SketchOverrides overrides = {{"T1_stringValue", ns::String::string("straße")}};
    EXPECT_EQ(convert(textWithStyle("one", sketchTextStyle(upper)), overrides)->text()->stringInContext(nullptr), "STRASSE");
    // Without a text style there is no transform, so the override comes through as written.
    EXPECT_EQ(convert(textWithStyle("one", nullptr), overrides)->text()->stringInContext(nullptr), "straße");
    upper["MSAttributedStringTextTransformAttribute"] = 2;
    EXPECT_EQ(convert(textWithStyle("ONE Ä", sketchTextStyle(upper)))->text()->stringInContext(nullptr), "one ä");
}

TEST_F(SketchTextTest, AlignmentsSpacingAndVerticalAlignmentByBehaviour)
{
    // In the document 1 is right and 2 is centre, so the numbers need mapping. The last row has a
    // value with no counterpart among those tested, and it falls back to left.
    const struct {
        std::int64_t alignment;
        long mode;
    } alignments[] = {{0, KesTextHorizontalAlignmentMode_Left},   {1, KesTextHorizontalAlignmentMode_Right},     {2, KesTextHorizontalAlignmentMode_Center},
                      {3, KesTextHorizontalAlignmentMode_Justified}, {4, KesTextHorizontalAlignmentMode_Left}};
    for (const auto &a : alignments) {
        const KesLayerPtr layer = convert(textWithStyle("Hi", sketchTextStyle(paragraphAttributes({{"alignment", a.alignment}}))));
        EXPECT_EQ(layer->text()->horizontalAlignmentMode(), a.mode) << a.alignment;
    }
    SketchJSON kerned = sketchEncodedAttributes("Inter-Regular", 12);
    kerned["kerning"] = 1.2;
    // The model's spacing is relative to the font size: 1.2 / 12 = 0.1. The tolerance is there
    // because these fractions are not exact in binary.
    EXPECT_NEAR(convert(textWithStyle("Hi", sketchTextStyle(kerned)))->text()->characterSpacingInContext(nullptr), 0.1, 1e-12);
    // A size of 0 has no spacing relative to it.
    kerned["MSAttributedStringFontAttribute"]["attributes"]["size"] = 0;
    EXPECT_EQ(convert(textWithStyle("Hi", sketchTextStyle(kerned)))->text()->characterSpacingInContext(nullptr), 0);

    // The vertical alignment counts only for behaviour 2. The first and last rows ask for 2 and 1
    // under other behaviours and get 0, and the unknown value 5 gives 0 as well.
    const struct {
        int behaviour, verticalAlignment;
        long mode;
    } verticals[] = {{1, 2, 0}, {2, 2, 2}, {2, 1, 1}, {2, 0, 0}, {2, 5, 0}, {0, 1, 0}};
    for (const auto &v : verticals) {
        const KesLayerPtr layer =
            convert(textWithStyle("Hi", sketchTextStyle(sketchEncodedAttributes(), v.verticalAlignment), sketchRect(0, 0, 80, 40), v.behaviour));
        EXPECT_EQ(layer->text()->verticalAlignmentMode(), v.mode) << v.behaviour << " " << v.verticalAlignment;
    }
}

TEST_F(SketchTextTest, AutomaticWidthGrowsByTheNaturalWidthPlusTenAndMovesByItsAlignment)
{
    // "wide" needs 87.3 + 10 = 97.3, rounded up to 98, which is 18 more than the frame. Right
    // alignment moves the left edge by all of it, 100 - 18 = 82; centred and justified move it by
    // half, to 91; left stays at 100. "narrow" needs only 70 and keeps 80. "just" and "over"
    // bracket the rounding: 97.00005 still counts as 97, while 97.001 goes up to 98.
    measurer->widths = {{"wide", 87.3}, {"narrow", 60}, {"just", 87.00005}, {"over", 87.001}};
    const struct {
        const char *characters;
        std::int64_t alignment;
        double x, width;
    } cases[] = {
        {"wide", 1, 82, 98}, {"wide", 2, 91, 98}, {"wide", 3, 91, 98}, {"wide", 0, 100, 98},
        {"narrow", 1, 100, 80}, {"just", 0, 100, 97}, {"over", 0, 100, 98},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.characters + std::string(" ") + std::to_string(c.alignment));
        const KesLayerPtr layer = convert(textWithStyle(c.characters, sketchTextStyle(paragraphAttributes({{"alignment", c.alignment}}))));
        EXPECT_NEAR(sketchPositionOf(layer->geometry()).x, c.x, 1e-9);
        EXPECT_EQ(sketchSizeOf(layer->geometry()), cg::Size(c.width, 20));
    }
    // A font that is not installed stays the model's font name; the
    // measuring is handed the name as read.
    const KesLayerPtr missing = convert(textWithStyle("wide", sketchTextStyle(sketchEncodedAttributes("NoSuchFont-Regular", 14))));
    EXPECT_EQ(missing->text()->fontNameInContext(nullptr), "NoSuchFont-Regular");
    EXPECT_EQ(measurer->fontsAsked.back(), "NoSuchFont-Regular");
}

TEST_F(SketchTextTest, FixedWidthGrowsToOneLineButNeverShrinksAndFixedSizeStays)
{
    // The natural width of 500 is far beyond the frame's 80, so a width that stays 80 shows that
    // these behaviours ignore it. For behaviour 1 the height is the larger of frame and line
    // height: 40 against 17 stays 40, 10 against 17 becomes 17. The unknown behaviour 7 acts like
    // the fixed size.
    measurer->widths = {{"Hi", 500}};
    const struct {
        int behaviour;
        double frameHeight;
        cg::Size size;
    } cases[] = {{1, 40, {80, 40}}, {1, 10, {80, 17}}, {2, 10, {80, 10}}, {7, 10, {80, 10}}};
    for (const auto &c : cases) {
        const KesLayerPtr layer = convert(textWithStyle("Hi", sketchTextStyle(), sketchRect(100, 10, 80, c.frameHeight), c.behaviour));
        EXPECT_EQ(sketchSizeOf(layer->geometry()), c.size) << c.behaviour << " " << c.frameHeight;
    }
}

TEST_F(SketchTextTest, RotatedTextsStartFromTheFrameCentre)
{
    SketchJSON json = textWithStyle("Hi", sketchTextStyle(), sketchRect(10, 20, 100, 40), 2);
    json["rotation"] = 30;
    const KesLayerPtr layer = convert(json);
    EXPECT_EQ(sketchPositionOf(layer->geometry()), cg::Point(60, 40));
    EXPECT_EQ(sketchRotationZOf(layer->geometry()), -30);
}

TEST_F(SketchTextTest, WarnsOfWhatTheModelTextCannotCarryInOrder)
{
    // The minimum and maximum line heights together give a single warning. The list is compared as
    // a whole, so both the order and the absence of repeats matter.
    SketchJSON attributes = paragraphAttributes({{"paragraphSpacing", 4}, {"minimumLineHeight", 20}, {"maximumLineHeight", 20}});
    attributes["strikethroughStyle"] = 1;
    attributes["underlineStyle"] = 1;
    convert(textWithStyle("Hi", sketchTextStyle(attributes)));
    EXPECT_EQ(importer.warnings(), (QStringList{"Custom paragraph spacing is not supported.", "Custom paragraph line height is not supported.",
                                                "Strikethrough style is not supported.", "Underline style is not supported."}));
    // The fixture's importer already holds the four warnings above, so this check needs its own.
    // Line heights of 0 count as not set.
    SketchImporter quiet;
    SketchErrorPtr error;
    const SketchLayerPtr record = SketchLayer::newWithJSON(
        sketchTree(textWithStyle("Hi", sketchTextStyle(paragraphAttributes({{"minimumLineHeight", 0}, {"maximumLineHeight", 0}})))), quiet, &error);
    record->KesLayersWithOffset({0, 0}, "Scene", {0, 0}, {}, quiet, &error);
    EXPECT_TRUE(quiet.warnings().isEmpty());
}

TEST_F(SketchTextTest, SharedTextStylesAndLayerStylesNamedByOverrides)
{
    QHash<QString, SketchStylePtr> textStyles, layerStyles;
    SketchErrorPtr error;
    SketchJSON shared = sketchStyle();
    // The shared style's font and size have to show up in the result, since the layer brings a
    // text style of its own that the override must replace.
    shared["textStyle"] = sketchTextStyle(sketchEncodedAttributes("Inter-Bold", 30));
    textStyles.insert("TS", SketchStyle::newWithJSON(sketchTree(shared), importer, &error));
    importer.setTextStyleForID(textStyles);
    // The override's value is the id under which the importer knows the shared style, not the
    // style itself.
    const SketchOverrides overrides = {{"T1_textStyle", ns::String::string("TS")}};
    const KesLayerPtr layer = convert(textWithStyle("Hi", sketchTextStyle()), overrides);
    EXPECT_EQ(layer->text()->fontNameInContext(nullptr), "Inter-Bold");
    EXPECT_EQ(layer->text()->fontSizeInContext(nullptr), 30);
}

// The real measuring: the platform's text layout, Helvetica through the
// substitution table (Inter Regular).
TEST(SketchTextMeasuring, TheBuiltInMeasurerLaysOutInTheSubstitutedFace)
{
    // This test does without the fixture, whose importer measures by the table.
    const auto measurer = SketchTextMeasurer::builtIn();
    const double width = measurer->naturalWidth("Hello, designer", "Helvetica", 14);
    std::printf("natural width of \"Hello, designer\" in Helvetica 14: %.4f\n", width);
    EXPECT_GT(width, 80);
    EXPECT_LT(width, 120);
    // Equal widths to the last bit mean that both names end up in the same face.
    EXPECT_EQ(measurer->naturalWidth("Hello, designer", "Helvetica", 14), measurer->naturalWidth("Hello, designer", "Inter-Regular", 14));
    EXPECT_GT(measurer->lineHeight("Hello", "Helvetica", 14, 200), 14);
    SketchImporter importer;
    KesLogCapture quiet;
    // An importer measures by the text layout unless told otherwise.
    EXPECT_EQ(importer.textMeasurer(), measurer);
    const KesLayerPtr layer = sketchOnlyLayer(textWithStyle("Hello, designer", sketchTextStyle(sketchEncodedAttributes("Helvetica", 14))), importer);
    // The width is known to exceed 80 by now, so the box must have grown to the measured width
    // plus 10, rounded up; the 80 mirrors the frame as the lower bound.
    EXPECT_EQ(sketchSizeOf(layer->geometry()).width, std::max(80.0, KesCeil(width + 10)));
    // The substitution serves the measuring only; the model's text keeps the name from the
    // document.
    EXPECT_EQ(layer->text()->fontNameInContext(nullptr), "Helvetica");
}

} // namespace
