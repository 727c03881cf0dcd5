// The number formatters and value transformers: reading typed text (numbers,
// infinity, expressions in displayed units, clamping, the fallback), writing
// values (rounding once, the multiplier's digits, negative zero), the suffix
// kept at the end while typing, the factories, and the three transformers.
// Headless: no widget is made.
#include "controls/core/KesNumberFormatter.h"
#include "controls/core/KesValueTransformers.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"

#include "KesTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Makes a formatter with up to two fraction digits; an absent bound leaves that side open.
KesNumberFormatterPtr plainWithMaximum(std::optional<double> minimum, std::optional<double> maximum)
{
    auto formatter = KesNumberFormatter::numberFormatterWithFractions(2);
    formatter->setMinimum(minimum);
    formatter->setMaximum(maximum);
    return formatter;
}

// Reads text the way a field would and checks the outcome on the way: success, no error and a
// number object. If the object is not a number it returns NaN, which also fails the caller's
// comparison.
double readValue(const KesNumberFormatter &formatter, const QString &text)
{
    KesObjectPtr value;
    // Starts with a text in it, so the check below proves that the formatter cleared the error and
    // did not just leave it alone.
    QString error = QStringLiteral("unset");
    // Reading succeeds even for text that is no number; such text turns into the fallback and is
    // not refused.
    EXPECT_TRUE(formatter.getObjectValue(value, text, &error));
    EXPECT_TRUE(error.isEmpty());
    const auto number = std::dynamic_pointer_cast<const ns::Number>(value);
    EXPECT_TRUE(number) << text.toStdString();
    return number ? number->doubleValue() : NAN;
}

} // namespace

TEST(KesNumberFormatterTest, TypedTextReadsAsClampedNumbersWithTheFallbackForTheRest)
{
    struct Case {
        const char *name;
        // A function and not a formatter, so each row gets a fresh one with its own bounds.
        std::function<KesNumberFormatterPtr()> make;
        QString text;
        double expected;
    };
    const auto seconds = [] { return std::make_shared<KesNumberSecondsFormatter>(); };
    // Text that gives no usable number becomes 0, which is then clamped: empty text gives 2 with a
    // minimum of 2, and -2 with a maximum of -2. Infinity takes the maximum, and without one it
    // falls back in the same way, so a minimum of 4 gives 4. Percent text is evaluated in
    // displayed units with the suffix removed, then divided by 100: "50/2%" is 25, which reads as
    // 0.25.
    const std::vector<Case> cases = {
        {"infinity to the maximum", [] { return plainWithMaximum(std::nullopt, 30); }, QStringLiteral("\u221E"), 30},
        {"infinity without maximum", [] { return plainWithMaximum(std::nullopt, std::nullopt); }, QStringLiteral("\u221E"), 0},
        {"infinity, minimum above 0", [] { return plainWithMaximum(4, std::nullopt); }, QStringLiteral("\u221E"), 4},
        {"minus infinity to the minimum", [] { return plainWithMaximum(-3, std::nullopt); }, QStringLiteral("-\u221E"), -3},
        {"empty", [] { return plainWithMaximum(std::nullopt, std::nullopt); }, QString(), 0},
        {"empty, minimum above 0", [] { return plainWithMaximum(2, 9); }, QString(), 2},
        {"empty, maximum below 0", [] { return plainWithMaximum(-9, -2); }, QString(), -2},
        {"not a number", [] { return plainWithMaximum(std::nullopt, std::nullopt); }, QStringLiteral("abc"), 0},
        {"above the range", [] { return plainWithMaximum(0, 30); }, QStringLiteral("45"), 30},
        {"below the range", [] { return plainWithMaximum(1, 30); }, QStringLiteral("-7"), 1},
        {"spaces around", [] { return plainWithMaximum(std::nullopt, std::nullopt); }, QStringLiteral("  12.5 "), 12.5},
        {"expression", [] { return plainWithMaximum(std::nullopt, std::nullopt); }, QStringLiteral("2+3*4"), 14},
        {"expression by zero", [] { return plainWithMaximum(std::nullopt, std::nullopt); }, QStringLiteral("1/0"), 0},
        {"rectangle expression", [] { return plainWithMaximum(std::nullopt, std::nullopt); }, QStringLiteral("makeRect(1,2,3,4)"), 0},
        {"seconds below 0", seconds, QStringLiteral("-2"), 0},
        {"seconds with suffix", seconds, QStringLiteral("1.5 s"), 1.5},
        {"percent", [] { return KesNumberFormatter::percentFormatter(); }, QStringLiteral("50%"), 0.5},
        {"percent without suffix", [] { return KesNumberFormatter::percentFormatter(); }, QStringLiteral("75"), 0.75},
        {"percent product", [] { return KesNumberFormatter::percentFormatter(); }, QStringLiteral("10*3"), 0.3},
        {"percent quotient with suffix", [] { return KesNumberFormatter::percentFormatter(); }, QStringLiteral("50/2%"), 0.25},
        {"percent quotient", [] { return KesNumberFormatter::percentFormatter(); }, QStringLiteral("50/2"), 0.25},
        {"degrees", [] { return KesNumberFormatter::degreesFormatter(); }, QStringLiteral("180\u00B0"), M_PI},
        {"expressions off", [] {
             auto f = plainWithMaximum(std::nullopt, std::nullopt);
             // With expressions off, "2+3" is not a number and gives the fallback 0, not 5.
             f->setAllowsExpressions(false);
             return f;
         }, QStringLiteral("2+3"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance allows for the division out of displayed units, as from 180 degrees to pi.
        EXPECT_NEAR(readValue(*c.make(), c.text), c.expected, 1e-12);
    }
}

TEST(KesNumberFormatterTest, ValuesAreRoundedOnceAndWrittenInDisplayedUnits)
{
    // The expected text is compared exactly, so digits, sign and suffix all count.
    struct Case {
        const char *name;
        std::function<KesNumberFormatterPtr()> make;
        KesObjectPtr value;
        QString expected;
    };
    const auto number = [](double v) { return ns::Number::numberWithDouble(v); };
    const auto percent = [] { return KesNumberFormatter::percentFormatter(); };
    const auto degrees = [] { return KesNumberFormatter::degreesFormatter(); };
    const auto twoDigits = [] { return KesNumberFormatter::numberFormatterWithFractions(2); };
    // The value is scaled first and rounded after: 0.125 becomes 12.5 and then 13. 1.005 is held
    // in binary as slightly less, yet is written as 1.01, so the rounding goes by the decimal
    // value. One radian is 57.2958 degrees, written with one digit. A missing value gives empty
    // text, while an object that is no number gives "NaN".
    const std::vector<Case> cases = {
        {"half percent", percent, number(0.5), QStringLiteral("50%")},
        {"eighth rounds up once", percent, number(0.125), QStringLiteral("13%")},
        {"pi in degrees", degrees, number(M_PI), QStringLiteral("180\u00B0")},
        {"quarter turn and a bit", degrees, number(1.0), QStringLiteral("57.3\u00B0")},
        {"negative zero", twoDigits, number(-0.0), QStringLiteral("0")},
        {"negative zero in degrees", degrees, number(-0.0), QStringLiteral("0\u00B0")},
        {"leading zero", twoDigits, number(0.25), QStringLiteral("0.25")},
        {"half away from zero", twoDigits, number(1.005), QStringLiteral("1.01")},
        {"trailing zeros dropped", twoDigits, number(2.5), QStringLiteral("2.5")},
        {"static fractions", [] { return KesNumberFormatter::numberFormatterWithStaticFractions(2); }, number(2.5), QStringLiteral("2.50")},
        {"seconds", [] { return std::make_shared<KesNumberSecondsFormatter>(); }, number(0), QStringLiteral("0 s")},
        {"nil", twoDigits, nullptr, QString()},
        {"not a number object", twoDigits, ns::String::string(QStringLiteral("x")), QStringLiteral("NaN")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make()->stringForObjectValue(c.value), c.expected);
    }

    // The seconds formatter reads -2 as 0 and shows it so.
    KesNumberSecondsFormatter seconds;
    KesObjectPtr value;
    seconds.getObjectValue(value, QStringLiteral("-2"));
    EXPECT_EQ(seconds.stringForObjectValue(value), QStringLiteral("0 s"));
}

// The check edits the text and the selection in place. It returns false when it had to correct
// something and true when the typed text can stand as it is.
TEST(KesNumberFormatterTest, TheSuffixStaysAtTheEndAndTheCaretBeforeIt)
{
    const auto percent = KesNumberFormatter::percentFormatter();
    // "5%", the caret after "%", typing "1".
    QString text = QStringLiteral("5%1");
    // The caret stands after the three characters of "5%1".
    int location = 3, length = 0;
    // The last three arguments are the text before the edit and its selection: the caret was at 2,
    // behind the suffix.
    EXPECT_FALSE(percent->isPartialStringValid(text, location, length, QStringLiteral("5%"), 2, 0));
    EXPECT_EQ(text, QStringLiteral("51%"));
    // The digit has moved in front of the suffix and the caret with it, so the next digit typed
    // lands in the right place.
    EXPECT_EQ(location, 2);
    EXPECT_EQ(length, 0);

    // Typing before the suffix changes nothing.
    text = QStringLiteral("51%");
    location = 2;
    EXPECT_TRUE(percent->isPartialStringValid(text, location, length, QStringLiteral("5%"), 1, 0));
    EXPECT_EQ(location, 2);

    // A selection reaching over the suffix is cut at the text's end; a lost suffix comes back.
    text = QStringLiteral("12");
    location = 1;
    // From 1 with a length of 5 the selection would end at 6, far past the text.
    length = 5;
    EXPECT_FALSE(percent->isPartialStringValid(text, location, length, QStringLiteral("12%"), 2, 1));
    EXPECT_EQ(text, QStringLiteral("12%"));
    EXPECT_EQ(location, 1);
    // With the suffix back the text has three characters, so from 1 a length of 2 is what remains.
    EXPECT_EQ(length, 2);

    // Without a suffix the text is left alone.
    const auto plain = KesNumberFormatter::numberFormatterWithFractions(1);
    text = QStringLiteral("7%");
    location = 2;
    // A "%" means nothing special to a formatter that has no suffix, so it is neither moved nor
    // removed.
    EXPECT_TRUE(plain->isPartialStringValid(text, location, length, QStringLiteral("7"), 1, 0));
    EXPECT_EQ(text, QStringLiteral("7%"));
}

TEST(KesNumberFormatterTest, FactoriesKeepTheClassDefaultsAndOnlyAUsableMultiplier)
{
    // A multiplier of 1 changes nothing, and 0, NaN and infinity cannot be divided out again, so
    // none of the four is stored. The suffix and the digits given with them still take effect.
    for (const double kept : {1.0, 0.0, double(NAN), double(INFINITY)}) {
        const auto formatter = KesNumberFormatter::numberFormatterWithFractions(3, kept, QStringLiteral("px"));
        EXPECT_FALSE(formatter->multiplier()) << kept;
        EXPECT_EQ(formatter->suffix(), QStringLiteral("px"));
        EXPECT_EQ(formatter->maximumFractionDigits(), 3u);
    }
    EXPECT_EQ(KesNumberFormatter::numberFormatterWithFractions(0, 255, QString())->multiplier(), 255.0);

    // A percent formatter keeps its multiplier 100 through the factory that leaves it,
    // and a degrees one its suffix.
    const auto percent = KesNumberFormatter::numberFormatterWithFractions<KesNumberPercentFormatter>(1, 1, QStringLiteral("%"));
    // The 1 passed in counts as no multiplier and leaves the class's own 100 in place.
    EXPECT_EQ(percent->multiplier(), 100.0);
    // 0.1234 times 100 is 12.34, cut to one fraction digit.
    EXPECT_EQ(percent->stringForObjectValue(ns::Number::numberWithDouble(0.1234)), QStringLiteral("12.3%"));
    const auto degrees = KesNumberFormatter::numberFormatterWithFractions<KesNumberDegreesFormatter>(0);
    // The multiplier is 1 although pi is written as 180, so the step between radians and degrees
    // does not go through the multiplier.
    EXPECT_EQ(degrees->multiplier(), 1.0);
    EXPECT_EQ(degrees->suffix(), QStringLiteral("\u00B0"));
    EXPECT_EQ(degrees->minimumIntegerDigits(), 1u);
    EXPECT_TRUE(degrees->allowsExpressions());
    EXPECT_EQ(degrees->positiveInfinitySymbol(), QStringLiteral("\u221E"));
    EXPECT_EQ(degrees->negativeInfinitySymbol(), QStringLiteral("-\u221E"));

    // The seconds formatter's minimum; the locale switch.
    KesNumberSecondsFormatter seconds;
    EXPECT_EQ(seconds.minimum(), 0.0);
    // With a minimum of 0 the fallback is 0 too, so bad text in a seconds field gives a valid
    // time.
    EXPECT_EQ(seconds.fallbackNumber()->doubleValue(), 0.0);
    EXPECT_FALSE(seconds.isLocalized());
    seconds.setLocalized(false);
    // Without localisation the plain C locale is used, so the text does not depend on the user's
    // settings.
    EXPECT_EQ(seconds.locale()->language(), QLocale::C);
    EXPECT_FALSE(seconds.isLocalized());
}

TEST(KesNumberFormatterTest, ClampingKeepsNaNAgainstAMinimumOnlyAndTheMultiplierDividesOut)
{
    KesNumberFormatter formatter;
    formatter.setMinimum(0.0);
    // With just a minimum set, NaN passes through unchanged, so a caller cannot count on a number
    // within range here.
    EXPECT_TRUE(std::isnan(formatter.numberClampedToAllowedRange(ns::Number::numberWithDouble(NAN))->doubleValue()));
    formatter.setMaximum(5.0);
    // Once there is a maximum as well, NaN comes out as that maximum.
    EXPECT_EQ(formatter.numberClampedToAllowedRange(ns::Number::numberWithDouble(NAN))->doubleValue(), 5.0);
    // Nothing in gives nothing out, for clamping and also for the division below.
    EXPECT_EQ(formatter.numberClampedToAllowedRange(nullptr), nullptr);
    // Without a multiplier the number stays as it is; with 4 set below, 7 becomes 1.75.
    EXPECT_EQ(formatter.numberDividedByMultiplier(ns::Number::numberWithInteger(7))->doubleValue(), 7.0);
    formatter.setMultiplier(4.0);
    EXPECT_EQ(formatter.numberDividedByMultiplier(ns::Number::numberWithInteger(7))->doubleValue(), 1.75);
    EXPECT_EQ(formatter.numberDividedByMultiplier(nullptr), nullptr);
}

TEST(KesValueTransformersTest, PercentScalesAndTheMixedFlagPicksTheLook)
{
    // Has to come before the lookups, which find the transformers by their registered names.
    KesRegisterControlsValueTransformers();
    const auto percent = KesValueTransformer::valueTransformerForName(QStringLiteral("KesPercentValueTransformer"));
    ASSERT_TRUE(percent);
    const auto forward = std::dynamic_pointer_cast<const ns::Number>(percent->transformedValue(ns::Number::numberWithDouble(0.25)));
    ASSERT_TRUE(forward);
    // The expected value is calculated in single precision, as the transformer does it. The result
    // is exactly 25 here, so the order of conversion does not show.
    EXPECT_EQ(forward->doubleValue(), double(0.25f * 100.0f));
    const auto back = std::dynamic_pointer_cast<const ns::Number>(percent->reverseTransformedValue(ns::String::string(QStringLiteral("30"))));
    ASSERT_TRUE(back);
    // Here it does show: 30 / 100 in single precision, widened to double, is not equal to the
    // double 0.3.
    EXPECT_EQ(back->doubleValue(), double(30.0f / 100.0f));
    EXPECT_EQ(percent->transformedValue(nullptr), nullptr);
    // A null pointer passes through as null, but the null object is a real object without a float
    // value and raises the assertion.
    EXPECT_KES_ASSERTION(percent->transformedValue(ns::Null::null()), "Value (NSNull) does not respond to -floatValue.");

    const auto color = KesValueTransformer::valueTransformerForName(QStringLiteral("KesMultipleToColorValueTransformer"));
    const auto font = KesValueTransformer::valueTransformerForName(QStringLiteral("KesMultipleToFontValueTransformer"));
    ASSERT_TRUE(color && font);
    // These two go one way: a colour or a font cannot be turned back into a flag.
    EXPECT_FALSE(color->allowsReverseTransformation());
    EXPECT_FALSE(font->allowsReverseTransformation());
    const auto colorOf = [&](const KesObjectPtr &flag) {
        return std::dynamic_pointer_cast<const KesArtColorValue>(color->transformedValue(flag))->color;
    };
    const auto fontOf = [&](const KesObjectPtr &flag) {
        return std::dynamic_pointer_cast<const KesFontValue>(font->transformedValue(flag))->font;
    };
    EXPECT_EQ(colorOf(ns::Number::numberWithBool(true)), KesInspectorArtSheet::multipleColor());
    EXPECT_EQ(fontOf(ns::Number::numberWithBool(true)), KesArtSheet::inspectorSectionFontItalic());
    // A false number, no object at all and the string "YES" all give the plain look. The string
    // shows that just a true number object counts as mixed, not text that reads like a yes.
    for (const KesObjectPtr &plain : {KesObjectPtr(ns::Number::numberWithBool(false)), KesObjectPtr(),
                                      KesObjectPtr(ns::String::string(QStringLiteral("YES")))}) {
        EXPECT_EQ(colorOf(plain), KesInspectorArtSheet::accentColor());
        EXPECT_EQ(fontOf(plain), KesArtSheet::inspectorSectionFont());
    }
    // Were the two colours equal, the colour checks above would pass whatever the flag did.
    EXPECT_NE(KesInspectorArtSheet::multipleColor(), KesInspectorArtSheet::accentColor());
}
