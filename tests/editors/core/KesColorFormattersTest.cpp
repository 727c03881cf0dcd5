// The colour formatters: the hexadecimal field's writing, reading, expansion
// and correction while typing, and the six component formatters' showing
// and reading of one component. Headless: no widget is made.
#include "editors/core/KesColorComponentFormatter.h"
#include "editors/core/KesColorHexFormatter.h"

#include "platform/core/NSScalars.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Parses the text and unwraps the number. The -1 returned when the value is missing or is no
// ns::Number lies outside the 0 to 1 range of a component, so a failed conversion cannot pass for
// a legitimate 0. The check on getObjectValue does not stop the test, so the caller still gets a
// number to compare.
double readComponent(const KesNumberFormatter &formatter, const QString &text)
{
    KesObjectPtr value;
    EXPECT_TRUE(formatter.getObjectValue(value, text));
    const auto number = std::dynamic_pointer_cast<const ns::Number>(value);
    return number ? number->doubleValue() : -1;
}

// The way back from readComponent: the component goes in boxed as a double, so the tests state
// components as plain numbers and leave all scaling to the formatter.
QString showComponent(const KesNumberFormatter &formatter, double component)
{
    return formatter.stringForObjectValue(ns::Number::numberWithDouble(component));
}

} // namespace

TEST(KesColorHexFormatterTest, WritesSixDigitsInItsCaseClampedTo24Bits)
{
    // An expected value of nullopt means that the formatter gives no text at all, which differs
    // from giving an empty one.
    struct Case {
        const char *name;
        KesObjectPtr value;
        bool uppercase;
        std::optional<QString> expected;
    };
    // 0x1000000 is one more than 0xFFFFFF. Clamping gives #FFFFFF, where keeping only the low 24
    // bits would give #000000, so this row tells the two apart. The text "#123456" looks like a
    // colour but is a string object, and only number objects are written.
    const std::vector<Case> cases = {
        {"upper case", ns::Number::numberWithUnsignedInteger(0x1A2B3C), true, QStringLiteral("#1A2B3C")},
        {"lower case", ns::Number::numberWithUnsignedInteger(0x1A2B3C), false, QStringLiteral("#1a2b3c")},
        {"above 24 bits", ns::Number::numberWithUnsignedInteger(0x1000000), true, QStringLiteral("#FFFFFF")},
        {"zero", ns::Number::numberWithInteger(0), false, QStringLiteral("#000000")},
        {"not a number", ns::String::string(QStringLiteral("#123456")), true, std::nullopt},
        {"nothing", nullptr, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KesColorHexFormatter(c.uppercase).stringForObjectValue(c.value), c.expected);
    }
    // The static writer takes no case and writes lower case, which agrees with a formatter
    // constructed without an argument.
    EXPECT_EQ(KesColorHexFormatter::stringFromHex(0xABCDEF), QStringLiteral("#abcdef"));
    EXPECT_FALSE(KesColorHexFormatter().isUppercase());
}

TEST(KesColorHexFormatterTest, ReadsShortTextsExpandedAndNeverFails)
{
    struct Case {
        QString text;
        std::uint32_t expected;
    };
    // The number of digits decides the expansion. One digit is repeated six times, two are
    // repeated three times (C0 gives C0C0C0), three are each doubled (F80 gives FF8800), and four
    // or five are filled with zeros on the right (1234 gives 123400). The hash is optional, and a
    // text with no hexadecimal digit in it reads as 0.
    const std::vector<Case> cases = {
        {QStringLiteral("#fff"), 0xFFFFFF}, {QStringLiteral("7"), 0x777777},     {QStringLiteral("#C0"), 0xC0C0C0},
        {QStringLiteral("#1234"), 0x123400}, {QStringLiteral("ABCDE"), 0xABCDE0}, {QStringLiteral("#F80"), 0xFF8800},
        {QStringLiteral("123456"), 0x123456}, {QString(), 0},                     {QStringLiteral("#"), 0},
        {QStringLiteral("zz"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        KesObjectPtr value;
        // A marker that must survive the call: reading reports success for every row, so the error
        // text must not be written either.
        QString error = QStringLiteral("untouched");
        EXPECT_TRUE(KesColorHexFormatter().getObjectValue(value, c.text, &error));
        EXPECT_EQ(error, QStringLiteral("untouched"));
        const auto number = std::dynamic_pointer_cast<const ns::Number>(value);
        // This has to end the test on failure, because the next line dereferences the number.
        ASSERT_TRUE(number);
        EXPECT_EQ(number->unsignedIntegerValue(), c.expected);
        // The static reader must agree with the object route for the same text, so that code
        // calling either one gets the same colour.
        EXPECT_EQ(KesColorHexFormatter::hexFromString(c.text), c.expected);
    }
    // Expansion drops the hash and hands back bare digits, so a caller that shows the result has
    // to add the hash itself.
    EXPECT_EQ(KesColorHexFormatter::stringByExpandingToFullLength(QStringLiteral("A")), QStringLiteral("AAAAAA"));
    EXPECT_EQ(KesColorHexFormatter::stringByExpandingToFullLength(QStringLiteral("#80")), QStringLiteral("808080"));
    // Seven digits come back unchanged: expansion only lengthens short texts and does not cut long
    // ones to six.
    EXPECT_EQ(KesColorHexFormatter::stringByExpandingToFullLength(QStringLiteral("1234567")), QStringLiteral("1234567"));
}

TEST(KesColorHexFormatterTest, TypingKeepsAHashAndSixDigitsWithTheCaretAfterTheHash)
{
    // The text, location and length are passed in and rewritten in place, so each row holds them
    // before and after the call. The boolean tells whether the proposed text could stand as it
    // was.
    struct Case {
        const char *name;
        bool uppercase;
        QString proposed;
        int location, length;
        bool valid;
        QString shown;
        int shownLocation, shownLength;
    };
    // An inserted hash moves the caret by one, so "ff" with the caret at 2 becomes "#FF" with it
    // at 3. The caret cannot pass the end of the corrected text: 8 becomes 7 once "12345678" is
    // cut to "#123456". For "1x" the selection from 0 of length 5 starts at 1 after the hash, and
    // only one character is left to select. A caret at 0 stays there when the text needs no
    // correction.
    const std::vector<Case> cases = {
        {"ff into an empty upper-case field", true, QStringLiteral("ff"), 2, 0, false, QStringLiteral("#FF"), 3, 0},
        {"pasting 12345678", true, QStringLiteral("12345678"), 8, 0, false, QStringLiteral("#123456"), 7, 0},
        {"a letter that is no digit", true, QStringLiteral("#12G4"), 5, 0, false, QStringLiteral("#124"), 4, 0},
        {"lower case made lower", false, QStringLiteral("#AB"), 3, 0, false, QStringLiteral("#ab"), 3, 0},
        {"already right", false, QStringLiteral("#ab"), 3, 0, true, QStringLiteral("#ab"), 3, 0},
        {"caret before the hash", true, QStringLiteral("#12"), 0, 0, true, QStringLiteral("#12"), 0, 0},
        {"selection cut to the text", true, QStringLiteral("1x"), 0, 5, false, QStringLiteral("#1"), 1, 1},
        {"everything deleted", true, QString(), 0, 0, false, QStringLiteral("#"), 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Working copies, since the call changes all three and the rows are constant.
        QString text = c.proposed;
        int location = c.location, length = c.length;
        // A result of false goes with a rewritten text, even where only the case of a letter
        // differs, as with "#AB" in a lower-case field. The last three arguments are the same for
        // every row, so no difference between rows comes from them.
        EXPECT_EQ(KesColorHexFormatter(c.uppercase).isPartialStringValid(text, location, length, QString(), 0, 0), c.valid);
        EXPECT_EQ(text, c.shown);
        EXPECT_EQ(location, c.shownLocation);
        EXPECT_EQ(length, c.shownLength);
    }
}

TEST(KesColorComponentFormatterTest, EachMemberShowsAndReadsOneComponent)
{
    using Make = std::function<KesColorComponentFormatterPtr()>;
    // Holds the factory rather than a finished formatter, so each row makes its own inside the
    // loop, under its own trace. The two texts are what components 0.5 and 1 must show as.
    struct Member {
        const char *name;
        Make make;
        QString half, whole;
    };
    // The byte row fixes the rounding: 0.5 × 255 is 127.5 and must show as 128. The static
    // fraction keeps three decimals even for whole values, while the plain fraction drops trailing
    // zeros.
    const std::vector<Member> members = {
        {"fraction", &KesColorComponentFormatter::fractionFormatter, QStringLiteral("0.5"), QStringLiteral("1")},
        {"static fraction", &KesColorComponentFormatter::staticFractionFormatter, QStringLiteral("0.500"), QStringLiteral("1.000")},
        {"percent", &KesColorComponentFormatter::percentFormatter, QStringLiteral("50%"), QStringLiteral("100%")},
        {"percent without sign", &KesColorComponentFormatter::percentWithoutPercentSignFormatter, QStringLiteral("50"), QStringLiteral("100")},
        {"byte", &KesColorComponentFormatter::byteFormatter, QStringLiteral("128"), QStringLiteral("255")},
        {"degrees", &KesColorComponentFormatter::degreesFormatter, QStringLiteral("180\u00B0"), QStringLiteral("360\u00B0")},
    };
    for (const Member &m : members) {
        SCOPED_TRACE(m.name);
        const KesColorComponentFormatterPtr formatter = m.make();
        EXPECT_EQ(showComponent(*formatter, 0.5), m.half);
        EXPECT_EQ(showComponent(*formatter, 1), m.whole);
        // Unreadable text gives 0 and still counts as read, because readComponent expects success.
        // Numbers outside the range are clamped after scaling: 1000 is about 2.78 turns in degrees
        // and 10 in percent, and both end at 1.
        EXPECT_DOUBLE_EQ(readComponent(*formatter, QStringLiteral("nonsense")), 0);
        EXPECT_DOUBLE_EQ(readComponent(*formatter, QStringLiteral("-4")), 0);
        EXPECT_DOUBLE_EQ(readComponent(*formatter, QStringLiteral("1000")), 1);
    }

    // One typed text followed through both directions: the component it reads as, and the text
    // that component then shows as.
    struct Typed {
        const char *name;
        Make make;
        QString text;
        double component;
        QString shown;
    };
    // Each unit has its own divisor: 300 / 255 exceeds 1 and is clamped, 90 / 360 gives 0.25, and
    // 50 / 100 gives 0.5. The degree sign may be typed or left out. "20+5" is worked out before
    // scaling, so it reads as 25 percent, or 0.25.
    const std::vector<Typed> typed = {
        {"byte 300", &KesColorComponentFormatter::byteFormatter, QStringLiteral("300"), 1, QStringLiteral("255")},
        {"byte negative", &KesColorComponentFormatter::byteFormatter, QStringLiteral("-20"), 0, QStringLiteral("0")},
        {"degrees 180", &KesColorComponentFormatter::degreesFormatter, QStringLiteral("180"), 0.5, QStringLiteral("180\u00B0")},
        {"degrees 180 with the sign", &KesColorComponentFormatter::degreesFormatter, QStringLiteral("180\u00B0"), 0.5, QStringLiteral("180\u00B0")},
        {"degrees 90", &KesColorComponentFormatter::degreesFormatter, QStringLiteral("90"), 0.25, QStringLiteral("90\u00B0")},
        {"percent 50", &KesColorComponentFormatter::percentFormatter, QStringLiteral("50"), 0.5, QStringLiteral("50%")},
        {"percent as an expression", &KesColorComponentFormatter::percentFormatter, QStringLiteral("20+5"), 0.25, QStringLiteral("25%")},
    };
    for (const Typed &t : typed) {
        SCOPED_TRACE(t.name);
        const KesColorComponentFormatterPtr formatter = t.make();
        const double component = readComponent(*formatter, t.text);
        EXPECT_NEAR(component, t.component, 1e-12);
        // Shows the component that was actually read, not the expected one, so a typed 300 must
        // come back as 255.
        EXPECT_EQ(showComponent(*formatter, component), t.shown);
    }
}
