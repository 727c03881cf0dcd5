// Styles: their records and the model's fills, strokes, shadows, blur,
// opacity and winding rule made of them.

#include "sketch/SketchBorder.h"
#include "sketch/SketchError.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchInnerShadow.h"
#include "sketch/SketchShadow.h"
#include "sketch/SketchStyle.h"

#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "values/KesImage.h"
#include "values/KesPaintFitMode.h"
#include "values/KesShadow.h"

#include "KesLogCapture.h"
#include "KesTestSketchFixtures.h"
#include "KesTestSupport.h"

#include <functional>

namespace {

// Makes a red fill record without contextSettings. Keys in more are merged last, so they replace a
// default such as patternFillType or add a missing key; nested objects are replaced whole, not
// merged.
SketchJSON fill(int type, SketchJSON more = SketchJSON::object())
{
    SketchJSON json = {{"_class", "fill"},      {"color", sketchColor(1, 0, 0, 1)}, {"fillType", type},          {"isEnabled", true},
                       {"noiseIndex", 0},       {"noiseIntensity", 0},              {"patternFillType", 1},      {"patternTileScale", 1}};
    json.update(more);
    return json;
}

// Green, where fill() is red, so a check on the colour shows which record a paint came from. The
// thickness of 3 is what the stroke tests expect back as the width.
SketchJSON border(int type, SketchJSON more = SketchJSON::object())
{
    SketchJSON json = {{"_class", "border"}, {"color", sketchColor(0, 1, 0, 1)}, {"fillType", type}, {"isEnabled", true}, {"position", 1}, {"thickness", 3}};
    json.update(more);
    return json;
}

// Both shadow lists use records of the same shape, so the class is a parameter, and passing the
// wrong one gives the mismatch cases. Unlike fill() and border(), this includes contextSettings,
// because a shadow cannot be read without it.
SketchJSON shadow(const char *jsonClass = "shadow", SketchJSON more = SketchJSON::object())
{
    SketchJSON json = {{"_class", jsonClass}, {"color", sketchColor(0, 0, 0, 0.5)}, {"blurRadius", 8},  {"contextSettings", sketchContextSettings()},
                       {"isEnabled", true},   {"offsetX", 2},                       {"offsetY", 3},     {"spread", 0}};
    json.update(more);
    return json;
}

// The type selects the kind of blur. Rows use a radius of 37 so that a radius kept from the record
// can be told from one that the conversion replaces with 10.
SketchJSON blur(int type, double radius, bool enabled = true)
{
    return {{"_class", "blur"}, {"center", "{0.5, 0.5}"}, {"isEnabled", enabled}, {"motionAngle", 0}, {"radius", radius}, {"type", type}};
}

// The cap comes before the join in the parameter list; both are plain ints, so swapped arguments
// would compile unnoticed.
SketchJSON borderOptions(SketchJSON dashes, int cap = 0, int join = 0)
{
    return {{"_class", "borderOptions"}, {"dashPattern", std::move(dashes)}, {"isEnabled", true}, {"lineCapStyle", cap}, {"lineJoinStyle", join}};
}

// Merges the given keys over the fixture's base style, which supplies what a style needs to be
// read. The row that tests a missing miterLimit therefore builds its JSON by hand instead.
SketchJSON style(SketchJSON more)
{
    SketchJSON json = sketchStyle();
    json.update(more);
    return json;
}

// A row expects either a failed read or a passing check. Rows with a failure text leave check
// empty, which works because the test returns before calling it.
struct StyleCase {
    const char *name;
    SketchJSON json;
    std::function<void(const SketchStylePtr &, SketchImporter &)> check;
    const char *failure = nullptr; // the Format error, when the style fails
};

class Styles : public testing::TestWithParam<StyleCase> {};

// Reads the style once and passes it on with the same importer, so warnings from the read and from
// any conversion inside the check collect in one list. Each row gets a fresh importer and starts
// with an empty list.
TEST_P(Styles, ReadAndConvert)
{
    const StyleCase &c = GetParam();
    KesLogCapture quiet;
    SketchImporter importer;
    SketchErrorPtr error;
    const SketchStylePtr read = SketchStyle::newWithJSON(sketchTree(c.json), importer, &error);
    if (c.failure) {
        // An ASSERT, since the error may be dereferenced below only if the read really failed.
        ASSERT_EQ(read, nullptr);
        EXPECT_EQ(error->kind(), SketchErrorKind_Format);
        EXPECT_EQ(error->info(), QString::fromUtf8(c.failure));
        return;
    }
    ASSERT_NE(read, nullptr) << error->info().toStdString();
    c.check(read, importer);
}

// Looks at the warnings of the read alone, as it converts nothing.
void noWarnings(const SketchStylePtr &, SketchImporter &importer) { EXPECT_EQ(importer.warnings(), QStringList()); }

// Converts the style's fills anew on each call and may add warnings to the importer, so a check
// that compares warnings must do so after calling this. The style needs at least one fill.
KesPaintPtr fillPaint(const SketchStylePtr &style, SketchImporter &importer) { return style->KesFillsWithImporter(importer).at(0)->paint(); }
// The same for borders: the first stroke is returned, so the style needs at least one border.
KesStrokePtr stroke(const SketchStylePtr &style, SketchImporter &importer) { return style->KesStrokesWithImporter(importer).at(0); }

// A gradient fill or border without a gradient of its own gets an axial one from white to black
// that ends at y = 1. The prefix is the only difference between the two uses: "fill_" for fills
// and "stroke_" for borders.
void isDefaultGradient(const KesPaintPtr &paint, const char *prefix)
{
    const auto axial = std::dynamic_pointer_cast<const KesPaintGradientAxial>(paint);
    ASSERT_NE(axial, nullptr);
    EXPECT_EQ(axial->attributePrefix(), prefix);
    const auto gradient = std::dynamic_pointer_cast<const KesGradient>(axial->gradient());
    EXPECT_TRUE(gradient->colors()[0]->isWhite());
    EXPECT_TRUE(gradient->colors()[1]->isBlack());
    EXPECT_EQ(sketchValue(axial->endPointY()), 1);
}

// Returns a check for the fit mode of an image fill. The expected warnings default to none and are
// compared as a whole list, so a row without them also proves that the conversion stayed silent.
std::function<void(const SketchStylePtr &, SketchImporter &)> fitMode(long mode, QStringList warnings = {})
{
    // The captures are copies because the closure is stored in the test table and runs long after
    // this function has returned.
    return [mode, warnings](const SketchStylePtr &style, SketchImporter &importer) {
        const auto paint = std::dynamic_pointer_cast<const KesPaintImage>(fillPaint(style, importer));
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(paint->mode(), mode);
        // Has to follow the call to fillPaint, which is what runs the conversion that may warn.
        EXPECT_EQ(importer.warnings(), warnings);
    };
}

// Returns a check for the dash pattern, where nullopt stands for no pattern at all. One value
// serves as both dash and gap, so {4} gives 4 and 4; of {4, 2, 8} the first two are used and the 8
// is dropped.
std::function<void(const SketchStylePtr &, SketchImporter &)> dashes(std::optional<std::pair<double, double>> expected)
{
    return [expected](const SketchStylePtr &style, SketchImporter &importer) {
        const auto pattern = std::dynamic_pointer_cast<const KesStrokePatternDashed>(stroke(style, importer)->pattern());
        if (!expected) {
            // Tests the stroke's pattern itself and not the cast result, since a failed cast would
            // also be null for a pattern of another class.
            EXPECT_EQ(stroke(style, importer)->pattern(), nullptr);
            return;
        }
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(sketchValue(pattern->dash()), expected->first);
        EXPECT_EQ(sketchValue(pattern->gap()), expected->second);
        EXPECT_EQ(sketchValue(pattern->phase()), 0);
    };
}

// Returns a check for a converted blur. Type 3 gives kind 1, while types 0, 1 and 2 give kind 0.
// Types 2 and 3 turn the radius of 37 into 10, whereas types 0 and 1 keep 37. Zoom and motion blur
// are still converted, but each adds a warning.
std::function<void(const SketchStylePtr &, SketchImporter &)> blurred(long kind, double radius, QStringList warnings = {})
{
    return [=](const SketchStylePtr &style, SketchImporter &importer) {
        const KesBlurPtr blur = style->KesBlurWithImporter(importer);
        ASSERT_NE(blur, nullptr);
        EXPECT_EQ(blur->kind(), kind);
        // Compared with a tiny tolerance, so rounding in the conversion does not fail the test.
        EXPECT_NEAR(sketchValue(blur->radius()), radius, 1e-12);
        EXPECT_EQ(importer.warnings(), warnings);
    };
}

// Expected for a style without a blur, for a disabled one and for an unknown type such as 9: all
// three convert to null instead of an error.
void noBlur(const SketchStylePtr &style, SketchImporter &importer) { EXPECT_EQ(style->KesBlurWithImporter(importer), nullptr); }

// Converts the fills only for the warnings this causes. The opacity rows bracket a tolerance:
// 0.99995 counts as fully opaque and stays silent, while 0.999 is reported.
std::function<void(const SketchStylePtr &, SketchImporter &)> fillWarnings(QStringList warnings)
{
    return [warnings](const SketchStylePtr &style, SketchImporter &importer) {
        style->KesFillsWithImporter(importer);
        EXPECT_EQ(importer.warnings(), warnings);
    };
}

// Ten fills that would each call for the tiling warning. The row that uses them expects the text
// once, so the repeated warning must not be listed again.
std::vector<SketchJSON> tenTiledFills()
{
    std::vector<SketchJSON> fills;
    // Fill type 4 is the image fill, and patternFillType 0 overrides the default of 1 to ask for
    // tiling, which falls back to aspect fit.
    for (int i = 0; i < 10; ++i) fills.push_back(fill(4, {{"patternFillType", 0}}));
    return fills;
}

// Each row gives a name, a style and a check, with the failure text last. The first rows show that
// the base style winds even-odd, while an explicit 0 and also 2 give non-zero. Enum values outside
// the known ones fall back to a default, whereas a missing required key, a wrong class or a wrong
// value type fails the read.
INSTANTIATE_TEST_SUITE_P(
    Records, Styles,
    testing::Values(
        StyleCase{"WindingRuleAbsent", sketchStyle(),
                  [](const SketchStylePtr &s, SketchImporter &) { EXPECT_EQ(s->KesWindingRule(), KesWindingRule_EvenOdd); }},
        StyleCase{"WindingRuleZero", style({{"windingRule", 0}}),
                  [](const SketchStylePtr &s, SketchImporter &) { EXPECT_EQ(s->KesWindingRule(), KesWindingRule_NonZero); }},
        StyleCase{"WindingRuleOther", style({{"windingRule", 2}}),
                  [](const SketchStylePtr &s, SketchImporter &) { EXPECT_EQ(s->KesWindingRule(), KesWindingRule_NonZero); }},
        StyleCase{"WithoutMiterLimit", {{"_class", "style"}}, nullptr, "Expecting number for key: miterLimit, got: (null) in: SketchStyle"},
        StyleCase{"ShadowWithoutContextSettings", style({{"shadows", {[] { auto s = shadow(); s.erase("contextSettings"); return s; }()}}}), nullptr,
                  "Expecting key contextSettings in: SketchShadow"},
        StyleCase{"FillAndBorderWithoutContextSettings", style({{"fills", {fill(0)}}, {"borders", {border(0)}}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) {
                      // Neither record has contextSettings here, and both are still read and
                      // converted. A shadow in the same situation fails the whole style, as the
                      // row above shows.
                      EXPECT_EQ(s->KesFillsWithImporter(importer).size(), 1u);
                      EXPECT_EQ(s->KesStrokesWithImporter(importer).size(), 1u);
                      EXPECT_EQ(s->opacity(), 1);
                  }},
        StyleCase{"InnerShadowAmongShadows", style({{"shadows", {shadow("innerShadow")}}}), nullptr,
                  "Expecting dictionary class shadow, got: innerShadow in: SketchShadow"},
        StyleCase{"ShadowAmongInnerShadows", style({{"innerShadows", {shadow("shadow")}}}), nullptr,
                  "Expecting dictionary class innerShadow, got: shadow in: SketchInnerShadow"},
        StyleCase{"ShadowsOfTheirClasses", style({{"shadows", {shadow()}}, {"innerShadows", {shadow("innerShadow")}}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) {
                      // The style holds one shadow of each class, so a count of 1 in each place
                      // shows that the two lists are not mixed.
                      EXPECT_EQ(s->innerShadows.size(), 1u);
                      // Inner shadows are kept on the style and never converted.
                      EXPECT_EQ(s->outerKesShadowContainersWithImporter(importer).size(), 1u);
                  }},
        StyleCase{"FillGradientWithoutGradient", style({{"fills", {fill(1)}}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) { isDefaultGradient(fillPaint(s, importer), "fill_"); }},
        StyleCase{"BorderGradientWithoutGradient", style({{"borders", {border(1)}}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) { isDefaultGradient(stroke(s, importer)->paint(), "stroke_"); }},
        StyleCase{"BorderPattern", style({{"borders", {border(4)}}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) {
                      // Type 4 gives an image paint for a fill, but a border falls back to its
                      // plain colour, here the green of border(), and does so without a warning.
                      const auto paint = std::dynamic_pointer_cast<const KesPaintColor>(stroke(s, importer)->paint());
                      ASSERT_NE(paint, nullptr);
                      EXPECT_EQ(std::dynamic_pointer_cast<const KesColor>(paint->color())->rgb().green, 1);
                      EXPECT_EQ(importer.warnings(), QStringList());
                  }},
        StyleCase{"FillImageWithoutImage", style({{"fills", {fill(4)}}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) {
                      // The paint keeps its image type even though the record names no image; the
                      // image it holds simply has no resources.
                      const auto paint = std::dynamic_pointer_cast<const KesPaintImage>(fillPaint(s, importer));
                      ASSERT_NE(paint, nullptr);
                      EXPECT_TRUE(std::dynamic_pointer_cast<const KesImage>(paint->image())->resources().empty());
                  }},
        StyleCase{"FillOfAnUnknownType", style({{"fills", {fill(7)}}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) {
                      // An unknown type is not an error: the fill becomes a plain colour, and the
                      // warning names the number that was found.
                      EXPECT_NE(std::dynamic_pointer_cast<const KesPaintColor>(fillPaint(s, importer)), nullptr);
                      EXPECT_EQ(importer.warnings(), QStringList{"Fill type 7 is not supported"});
                  }},
        StyleCase{"BorderOfAnUnknownType", style({{"borders", {border(7)}}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) {
                      // Borders follow the same fallback as fills, with their own wording in the
                      // warning.
                      EXPECT_NE(std::dynamic_pointer_cast<const KesPaintColor>(stroke(s, importer)->paint()), nullptr);
                      EXPECT_EQ(importer.warnings(), QStringList{"Border type 7 is not supported"});
                  }},
        StyleCase{"TenTiledFills", style({{"fills", tenTiledFills()}}), fitMode(KesPaintFitMode_AspectFit, {"Tiled image filles are not supported."})},
        StyleCase{"PatternFill", style({{"fills", {fill(4, {{"patternFillType", 1}})}}}), fitMode(KesPaintFitMode_AspectFill)},
        StyleCase{"PatternStretch", style({{"fills", {fill(4, {{"patternFillType", 2}})}}}), fitMode(KesPaintFitMode_Stretch)},
        StyleCase{"PatternFit", style({{"fills", {fill(4, {{"patternFillType", 3}})}}}), fitMode(KesPaintFitMode_AspectFit)},
        StyleCase{"PatternOther", style({{"fills", {fill(4, {{"patternFillType", 9}})}}}), fitMode(KesPaintFitMode_Center)},
        StyleCase{"DashesNone", style({{"borders", {border(0)}}, {"borderOptions", borderOptions(SketchJSON::array())}}), dashes(std::nullopt)},
        StyleCase{"DashesOne", style({{"borders", {border(0)}}, {"borderOptions", borderOptions({4})}}), dashes(std::pair{4.0, 4.0})},
        StyleCase{"DashesThree", style({{"borders", {border(0)}}, {"borderOptions", borderOptions({4, 2, 8})}}), dashes(std::pair{4.0, 2.0})},
        StyleCase{"DashesWithoutOptions", style({{"borders", {border(0)}}}), dashes(std::nullopt)},
        StyleCase{"DashNotANumber", style({{"borderOptions", borderOptions({"a"})}}), nullptr, "Expecting number, got: a in: SketchBorderOptions"},
        StyleCase{"UnknownJoinCapAndPosition", style({{"borders", {border(0, {{"position", 7}})}}, {"borderOptions", borderOptions(SketchJSON::array(), 7, 7)}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) {
                      // The value 7 is unknown for the join, the cap and the position, and each
                      // has its own fallback: bevel, butt and centre.
                      const KesStrokePtr st = stroke(s, importer);
                      EXPECT_EQ(st->join(), KesStrokeJoin_Bevel);
                      EXPECT_EQ(st->cap(), KesStrokeCap_Butt);
                      EXPECT_EQ(st->placement(), KesStrokePlacement_Center);
                      // The stroke's miter limit is a fixed 1000 and is not taken from the style;
                      // the next row sets the style's limit to 4 and expects the same number.
                      EXPECT_EQ(sketchValue(st->miterLimit()), 1000);
                      EXPECT_EQ(sketchValue(st->width()), 3);
                      EXPECT_TRUE(st->isVisible());
                  }},
        StyleCase{"KnownJoinCapAndPosition", style({{"miterLimit", 4}, {"borders", {border(0, {{"position", 2}})}}, {"borderOptions", borderOptions(SketchJSON::array(), 2, 1)}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) {
                      // The options are passed as cap 2 and join 1, which become square and round,
                      // and position 2 places the stroke outside.
                      const KesStrokePtr st = stroke(s, importer);
                      EXPECT_EQ(st->join(), KesStrokeJoin_Round);
                      EXPECT_EQ(st->cap(), KesStrokeCap_Square);
                      EXPECT_EQ(st->placement(), KesStrokePlacement_Outside);
                      EXPECT_EQ(sketchValue(st->miterLimit()), 1000);
                  }},
        StyleCase{"ZoomBlur", style({{"blur", blur(2, 37)}}), blurred(0, 10, {"Zoom blur is not supported."})},
        StyleCase{"BackgroundBlur", style({{"blur", blur(3, 37)}}), blurred(1, 10)},
        StyleCase{"LayerBlur", style({{"blur", blur(0, 37)}}), blurred(0, 37)},
        StyleCase{"MotionBlur", style({{"blur", blur(1, 37)}}), blurred(0, 37, {"Motion blur is not supported."})},
        StyleCase{"DisabledBlur", style({{"blur", blur(0, 37, false)}}), noBlur},
        StyleCase{"UnknownBlur", style({{"blur", blur(9, 37)}}), noBlur},
        StyleCase{"NoBlur", sketchStyle(), noBlur},
        StyleCase{"ShadowBlurIsHalved", style({{"shadows", {shadow()}}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) {
                      // Only the blur radius is scaled: the record's 8 becomes 4, while the
                      // offsets 2 and 3 are carried over unchanged.
                      const auto container = s->outerKesShadowContainersWithImporter(importer).at(0);
                      const auto model = std::dynamic_pointer_cast<const KesShadow>(container->shadow());
                      EXPECT_EQ(model->blurRadius(), 4);
                      EXPECT_EQ(model->offset().x, 2);
                      EXPECT_EQ(model->offset().y, 3);
                      EXPECT_TRUE(container->isVisible());
                      EXPECT_EQ(container->attributePrefix(), "outerShadow_");
                      EXPECT_EQ(importer.warnings(), QStringList());
                  }},
        StyleCase{"ShadowSpread", style({{"shadows", {shadow("shadow", {{"spread", 2}})}}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) {
                      // The result is not needed; converting is what reports a spread other than
                      // zero, here 2. The default of 0 stays silent in the row above.
                      s->outerKesShadowContainersWithImporter(importer);
                      EXPECT_EQ(importer.warnings(), QStringList{"Shadow spread is not supported"});
                  }},
        StyleCase{"FillOpacityWithinTolerance", style({{"fills", {fill(0, {{"contextSettings", sketchContextSettings(0, 0.99995)}})}}}), fillWarnings({})},
        StyleCase{"FillOpacity", style({{"fills", {fill(0, {{"contextSettings", sketchContextSettings(0, 0.999)}})}}}),
                  fillWarnings({"Additional opacity is not supported for fills"})},
        StyleCase{"FillBlendMode", style({{"fills", {fill(0, {{"contextSettings", sketchContextSettings(3, 1)}})}}}),
                  fillWarnings({"Blend modes are not supported for fills"})},
        StyleCase{"BorderBlendModeAndOpacity", style({{"borders", {border(0, {{"contextSettings", sketchContextSettings(3, 0.5)}})}}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) {
                      // One border can give two warnings. The lists are compared in order, so the
                      // blend mode has to be reported before the opacity.
                      s->KesStrokesWithImporter(importer);
                      EXPECT_EQ(importer.warnings(), QStringList({"Blend modes are not supported for borders", "Additional opacity is not supported for borders"}));
                  }},
        StyleCase{"UnreadKey", style({{"extra", 1}}),
                  [](const SketchStylePtr &, SketchImporter &importer) {
                      // A key that no reader consumed does not fail the style but leaves a warning
                      // from the read. The text includes the line breaks and indentation of the
                      // printed key list, so it must match to the character.
                      EXPECT_EQ(importer.warnings(), QStringList{"PARSE ERROR: Unprocessed keys in dictionary: (\n    extra\n) in: SketchStyle"});
                  }},
        StyleCase{"ColorControlsAndDecorations",
                  style({{"colorControls", SketchJSON::object()}, {"do_objectID", "S"}, {"startDecorationType", 0}, {"endDecorationType", 0}}), noWarnings},
        StyleCase{"OpacityAndBlendModeOfTheStyle", style({{"contextSettings", sketchContextSettings(2, 0.25)}}),
                  [](const SketchStylePtr &s, SketchImporter &) {
                      // On the style itself, opacity and blend mode are supported and passed on as
                      // they stand, unlike those of a single fill or border, which only cause
                      // warnings.
                      EXPECT_EQ(s->opacity(), 0.25);
                      EXPECT_EQ(s->blendMode(), 2);
                  }},
        StyleCase{"DisabledEntriesAreKeptHidden",
                  style({{"fills", {fill(0, {{"isEnabled", false}})}}, {"borders", {border(0, {{"isEnabled", false}})}},
                         {"shadows", {shadow("shadow", {{"isEnabled", false}})}}}),
                  [](const SketchStylePtr &s, SketchImporter &importer) {
                      // Disabled fills, borders and shadows stay in their lists and are marked
                      // invisible, so positions do not shift. A disabled blur differs: it converts
                      // to null.
                      EXPECT_FALSE(s->KesFillsWithImporter(importer).at(0)->isVisible());
                      EXPECT_FALSE(s->KesStrokesWithImporter(importer).at(0)->isVisible());
                      EXPECT_FALSE(s->outerKesShadowContainersWithImporter(importer).at(0)->isVisible());
                  }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
