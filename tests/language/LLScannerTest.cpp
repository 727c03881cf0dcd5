/*
 * Checks how a text is cut into tokens, in the decimal-point and the decimal-comma notation. The
 * tables run scan(), which passes an error place and so gets the strict behaviour, and compare a
 * printed token list or the error's message and range. A separate test passes no error place and
 * shows which mistakes are then repaired instead of refused. The remaining tests cover NUL
 * characters, comment tokens, number conversion and the source object that tokens and errors
 * carry.
 */
#include "LanguageTestSupport.h"

#include "KesTestSupport.h"

#include <cmath>

namespace {

// Compact form of a token list: descriptions joined by blanks.
QString describe(const std::vector<LLToken> &tokens)
{
    QStringList parts;
    for (const LLToken &t : tokens) parts << t.description();
    return parts.join(u' ');
}

// The expected tokens are in the form of describe(): the token, then its range as {location,
// length}. With comma set, the text is read in the decimal-comma notation.
struct TokenCase {
    const char16_t *text;
    bool comma;
    const char *tokens;
};

TEST(LLScanner, TokenListsInBothNotations)
{
    const TokenCase cases[] = {
        {u"", false, "[END] ({1, 1})"},
        {u"   ", false, "[END] ({4, 1})"},
        {u"0", false, "[NUM 0] ({0, 1}) [END] ({2, 1})"},
        {u"0.5", false, "[NUM 0.5] ({0, 3}) [END] ({4, 1})"},
        {u"10", false, "[NUM 10] ({0, 2}) [END] ({3, 1})"},
        {u"1,5", false, "[NUM 1] ({0, 1}) , ({1, 1}) [NUM 5] ({2, 1}) [END] ({4, 1})"},
        {u"1,5", true, "[NUM 1.5] ({0, 3}) [END] ({4, 1})"},
        {u"max(1;2)", true,
         "[ID max] ({0, 3}) ( ({3, 1}) [NUM 1] ({4, 1}) , ({5, 1}) [NUM 2] ({6, 1}) ) ({7, 1}) [END] ({9, 1})"},
        {u".5", false, ". ({0, 1}) [NUM 5] ({1, 1}) [END] ({3, 1})"},
        {u"1.2.3", false, "[NUM 1.2] ({0, 3}) . ({3, 1}) [NUM 3] ({4, 1}) [END] ({6, 1})"},
        {u"2x", false, "[NUM 2] ({0, 1}) [ID x] ({1, 1}) [END] ({3, 1})"},
        {u"x_1", false, "[ID x_1] ({0, 3}) [END] ({4, 1})"},
        {u"\u03C0*2", false, "[ID \u03C0] ({0, 2}) * ({1, 1}) [NUM 2] ({2, 1}) [END] ({4, 1})"},
        {u"\u03A0r", false, "[ID \u03A0] ({0, 2}) [ID r] ({1, 1}) [END] ({3, 1})"},
        {u"'a\"b' \"c'd\" ''", false, "[STR a\"b] ({0, 5}) [STR c'd] ({6, 5}) [STR ] ({12, 2}) [END] ({15, 1})"},
        {u"5 // note", false, "[NUM 5] ({0, 1}) [END] ({10, 1})"},
        {u"/*/5", false, "[NUM 5] ({3, 1}) [END] ({5, 1})"},
        {u"1 /* a */ + 2", false, "[NUM 1] ({0, 1}) + ({10, 1}) [NUM 2] ({12, 1}) [END] ({14, 1})"},
        {u"\t1\r\n", false, "[NUM 1] ({1, 1}) [END] ({5, 1})"},
        {u"+-*/%()?:.", false,
         "+ ({0, 1}) - ({1, 1}) * ({2, 1}) / ({3, 1}) % ({4, 1}) ( ({5, 1}) ) ({6, 1}) ? ({7, 1}) : ({8, 1}) . ({9, 1}) [END] ({11, 1})"},
        {u"! != < <= > >= == && ||", false,
         "! ({0, 1}) != ({2, 2}) < ({5, 1}) <= ({7, 2}) > ({10, 1}) >= ({12, 2}) == ({15, 2}) && ({18, 2}) || ({21, 2}) [END] ({24, 1})"},
        {u"12345678901234", false, "[NUM 12345678901234] ({0, 14}) [END] ({15, 1})"},
    };
    for (const TokenCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        ScanResult r = scan(text, c.comma);
        // The list is read on the next line, so a refused text must stop the test here.
        ASSERT_TRUE(r.tokens) << S(text) << ": " << S(r.error.message());
        EXPECT_EQ(S(describe(*r.tokens)), c.tokens) << S(text);
    }
}

struct ErrorCase {
    const char16_t *text;
    bool comma;
    const char16_t *message;
    std::uint64_t location, length;
};

TEST(LLScanner, ErrorsWithMessagesAndPositions)
{
    // A number may have 14 characters with its separator counted, so 1234567890123.4 is refused
    // for its 15 although it has 14 digits. A single =, & or | is reported where its second
    // character was expected: index 3 for the sign at 2. An unclosed string or comment reports one
    // more than the characters left, {0, 5} for the four of 'abc.
    const ErrorCase cases[] = {
        {u"05", false, u"Invalid number '05'", 0, 2},
        {u"007", false, u"Invalid number '00'", 0, 2},
        {u"123456789012345", false, u"Number '123456789012345' has too many digits.", 0, 16},
        {u"1234567890123.4", false, u"Number '1234567890123.4' has too many digits.", 0, 16},
        {u"1.5", true, u"Decimal point is not allowed here", 1, 2},
        {u"1, 5", true, u"Missing digits after the decimal separator in this number", 0, 2},
        {u"1.", false, u"Missing digits after the decimal separator in this number", 0, 2},
        {u"x + 12.", false, u"Missing digits after the decimal separator in this number", 4, 3},
        {u"6/*2", false, u"This comment is missing closing", 1, 4},
        {u"'abc", false, u"This string is missing closing '", 0, 5},
        {u"1 + \"ab", false, u"This string is missing closing \"", 4, 4},
        {u"a = b", false, u"Unknown operator, did you mean '=='?", 3, 1},
        {u"a & b", false, u"Unknown operator, did you mean '&&'?", 3, 1},
        {u"a |", false, u"Unknown operator, did you mean '||'?", 3, 1},
        {u"90\u00B0", false, u"Unknown, invalid character '\u00B0'", 2, 1},
        {u"_x", false, u"Unknown, invalid character '_'", 0, 1},
        {u"max(1;2)", false, u"Unknown, invalid character ';'", 5, 1},
        {u"1,5,5", true, u"Unknown, invalid character ','", 3, 1},
        {u"\u00E9", false, u"Unknown, invalid character '\u00E9'", 0, 1},
    };
    for (const ErrorCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        ScanResult r = scan(text, c.comma);
        EXPECT_FALSE(r.tokens) << S(text);
        EXPECT_EQ(S(r.error.message()), S(QString::fromUtf16(c.message))) << S(text);
        EXPECT_EQ(r.error.position().location, c.location) << S(text);
        EXPECT_EQ(r.error.position().length, c.length) << S(text);
    }
}

TEST(LLScanner, NulInsideTheTextIsAnInvalidCharacterNotTheEnd)
{
    // The text is joined from parts because it must hold the NUL between 1 and +2. The scanner
    // therefore has to go by the length of the text and not by a terminator.
    const QString text = QStringLiteral("1") + QChar(0) + QStringLiteral("+2");
    ScanResult r = scan(text);
    EXPECT_FALSE(r.tokens);
    EXPECT_EQ(r.error.message(), QStringLiteral("Unknown, invalid character '") + QChar(0) + QStringLiteral("'"));
    EXPECT_EQ(r.error.position().location, 1u);
    // Inside a string it is an ordinary character.
    ScanResult s = scan(QStringLiteral("'a") + QChar(0) + QStringLiteral("b'"));
    ASSERT_TRUE(s.tokens);
    // The value keeps a, NUL and b, so nothing was cut off at the NUL.
    EXPECT_EQ(KesDescribe(s.tokens->front().value()).size(), 3);
}

TEST(LLScanner, CommentsOnlyWhenRequested)
{
    ScanResult r = scan(QStringLiteral("1 /* a */ // b\n2"), false, true);
    ASSERT_TRUE(r.tokens);
    // A comment's text lacks its first slash and, for a block comment, the closing sign. The range
    // covers the whole comment, and for a line comment also the line break: 10 to 14 here, so 2
    // follows at 15.
    EXPECT_EQ(S(describe(*r.tokens)), "[NUM 1] ({0, 1}) * a  ({2, 7}) / b ({10, 5}) [NUM 2] ({15, 1}) [END] ({17, 1})");
}

TEST(LLScanner, LenientWithoutAnErrorPlace)
{
    // The null last argument is what makes the scanner lenient; the other arguments are as in the
    // strict tests.
    auto lenient = [](const char *text, bool comma) {
        auto t = LLScanner::tokensByScanningCode(QString::fromUtf8(text), nullptr, false, comma, nullptr);
        return t ? describe(*t) : QStringLiteral("null");
    };
    EXPECT_EQ(S(lenient("05", false)), "[NUM 5] ({0, 2}) [END] ({3, 1})");
    // The point does not belong to a number in comma notation, so the text falls into three tokens
    // where the strict scanner reports an error.
    EXPECT_EQ(S(lenient("1.5", true)), "[NUM 1] ({0, 1}) . ({1, 1}) [NUM 5] ({2, 1}) [END] ({4, 1})");
    EXPECT_EQ(S(lenient("1.", false)), "[NUM 1] ({0, 2}) [END] ({3, 1})");
    // A single = is taken as ==, with length 2 as if both characters were there.
    EXPECT_EQ(S(lenient("a = b", false)), "[ID a] ({0, 1}) == ({2, 2}) [ID b] ({4, 1}) [END] ({6, 1})");
    EXPECT_EQ(S(lenient("'ab", false)), "[STR ab] ({0, 3}) [END] ({4, 1})");
    // Leniency has a limit: a character that starts no token still gives no list.
    EXPECT_EQ(S(lenient("1 ; 2", false)), "null");
}

TEST(LLScanner, FloatFromStringDividesOnceForEachFractionDigit)
{
    // The expected values repeat the divisions one by one, because the comparison is exact and
    // dividing once by 100 or 1000 can round differently.
    EXPECT_EQ(LLScanner::floatFromString(QStringLiteral("1.25")), 125.0 / 10.0 / 10.0);
    // Both separators are accepted here, whatever the notation of the text.
    EXPECT_EQ(LLScanner::floatFromString(QStringLiteral("0,1")), 1.0 / 10.0);
    EXPECT_EQ(LLScanner::floatFromString(QStringLiteral("123.456")), 123456.0 / 10.0 / 10.0 / 10.0);
    EXPECT_EQ(LLScanner::floatFromString(QString()), 0.0);
    EXPECT_KES_ASSERTION(LLScanner::floatFromString(QStringLiteral("1.2.3")), "multiple decimal separators in the string");
    EXPECT_KES_ASSERTION(LLScanner::floatFromString(QStringLiteral("1a")), "unexpected character in the string");
}

TEST(LLScanner, TokenTextsAndSources)
{
    const KesObjectPtr source = ns::str("field");
    auto tokens = LLScanner::tokensByScanningCode(QStringLiteral("1;2"), source, false, true, nullptr);
    ASSERT_TRUE(tokens);
    // The semicolon of the comma notation becomes the same separator token as a comma, and
    // messages quote it as one.
    EXPECT_EQ((*tokens)[1].prettyDescription(), QStringLiteral(","));
    // Pointer comparison: the tokens share the source object they were given, END included.
    for (const LLToken &t : *tokens) EXPECT_EQ(t.source().get(), source.get());
    LLError error;
    EXPECT_FALSE(LLScanner::tokensByScanningCode(QStringLiteral("#"), source, false, false, &error));
    EXPECT_EQ(error.source().get(), source.get());
    EXPECT_EQ(error.description(), error.message());
    // An unknown tag prints as (null) and still shows its range.
    EXPECT_EQ(S(LLToken(99, nullptr, LLRange{0, 1}, nullptr).description()), "(null) ({0, 1})");
}

} // namespace
