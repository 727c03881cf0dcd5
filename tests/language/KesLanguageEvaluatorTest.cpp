/*
 * Evaluates short texts through the static calls of KesLanguageEvaluator and compares the answers.
 * The general form returns an object or null, checked by its description, kind or text; the double
 * form returns an optional number. A table covers the two readings of a comma, as a decimal sign
 * or between arguments, along with texts that give no value.
 */
#include "LanguageTestSupport.h"

#include "language/KesLanguageEvaluator.h"

#include <cmath>

namespace {

struct EntryCase {
    const char16_t *text;
    const char *description; // nullptr: no value
};

TEST(KesLanguageEvaluator, BothReadings)
{
    // max(1,5) gives 5 because the comma parts two arguments; read as a decimal sign it would
    // leave max one argument short. In max(1,5; 2) the semicolon parts the arguments, so 1.5 and 2
    // give 2. Fourteen digits are still a number, fifteen are not.
    const EntryCase cases[] = {
        {u"1.5", "1.5"},
        {u"1,5", "1.5"},
        {u"2,5+1", "3.5"},
        {u"max(1,5)", "5"},
        {u"max(1;2)", "2"},
        {u"max(1,5; 2)", "2"},
        {u"max(1,5, 2)", nullptr},
        {u"", nullptr},
        {u"   ", nullptr},
        {u"05", nullptr},
        {u"123456789012345", nullptr},
        {u"12345678901234", "12345678901234"},
        {u"abc", nullptr},
        {u"abc(1)", nullptr},
        {u"(3+4)/2", "3.5"},
        {u"10*3", "30"},
        {u"10 % 4", "2"},
        {u"1 < 2", "1"},
        {u"1 == 1", "YES"},
        {u"'12'", "12"},
        {u"sin(90) + cos(0) * 2", "3"},
        {u"90\u00B0", nullptr},
        {u"1 / 0", "inf"},
    };
    for (const EntryCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const KesObjectPtr value = KesLanguageEvaluator::evaluateExpression(text);
        if (!c.description) EXPECT_FALSE(value) << S(text) << " gave " << S(KesDescribe(value));
        else EXPECT_EQ(S(KesDescribe(value)), c.description) << S(text);
    }
    EXPECT_EQ(S(KesDescribe(KesLanguageEvaluator::evaluateExpression(QStringLiteral("'12'")))), "12");
    // The description 12 would fit a number as well, so the kind is checked too.
    EXPECT_TRUE(kes_isKind<ns::String>(KesLanguageEvaluator::evaluateExpression(QStringLiteral("'12'")).get()));
    // The second argument decides whether the decimal comma is accepted; leaving it out, as the
    // table does, accepts 1,5.
    EXPECT_FALSE(KesLanguageEvaluator::evaluateExpression(QStringLiteral("1,5"), false));
    EXPECT_TRUE(KesLanguageEvaluator::evaluateExpression(QStringLiteral("1,5"), true));
}

// A text is answered as the text, also when it holds no number; points,
// sizes and rectangles, which have no double value, are no value. The double
// form answers only numbers.
TEST(KesLanguageEvaluator, TextsAreAnsweredAndGeometryIsNoValue)
{
    for (const char *text : {"makePoint(1, 2)", "makeSize(1, 2)", "makeRect(1, 2, 3, 4)"})
        EXPECT_FALSE(KesLanguageEvaluator::evaluateExpression(QString::fromUtf8(text))) << text;
    struct Case { const char *text, *value; };
    for (const Case &c : {Case{"'abc'", "abc"}, Case{"''", ""}, Case{"'1 2'", "1 2"}, Case{"stringFromNumber(0 / 0)", "nan"}}) {
        const auto value = kes_cast<ns::String>(KesLanguageEvaluator::evaluateExpression(QString::fromUtf8(c.text)));
        // An empty text must still be an object, and the next line dereferences it.
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value->text(), QString::fromUtf8(c.value)) << c.text;
        EXPECT_FALSE(KesLanguageEvaluator::doubleValueOfExpression(QString::fromUtf8(c.text))) << c.text;
    }
    EXPECT_EQ(KesLanguageEvaluator::doubleValueOfExpression(QStringLiteral("' -2.5 '")), -2.5);
    EXPECT_EQ(KesLanguageEvaluator::doubleValueOfExpression(QStringLiteral("1 < 2")), 1.0);
    EXPECT_EQ(KesLanguageEvaluator::doubleValueOfExpression(QStringLiteral("2,5 * 2")), 5.0);
    EXPECT_FALSE(KesLanguageEvaluator::doubleValueOfExpression(QStringLiteral("1 +")));
    EXPECT_FALSE(KesLanguageEvaluator::doubleValueOfExpression(QStringLiteral("makePoint(1, 2)")));
    // Infinity counts as a number here, so the optional holds a value and can be dereferenced.
    EXPECT_TRUE(std::isinf(*KesLanguageEvaluator::doubleValueOfExpression(QStringLiteral("1 / 0"))));
}

TEST(KesLanguageEvaluator, SourceOfTokensAndErrors)
{
    LLError error;
    auto tokens = LLScanner::tokensByScanningCode(QStringLiteral("1"), KesLanguageEvaluator::source(), false, false, &error);
    EXPECT_EQ(tokens->front().source()->className(), QStringLiteral("KesLanguageEvaluator"));
}

} // namespace
