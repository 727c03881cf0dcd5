/*
 * Checks the JSON writer and reader against literal texts and object trees. Writer tests mostly go
 * through written(), which runs one writer over a value and hands back its bytes; expected
 * failures use a writer made by hand, because written() reports a failure as a test error. Reader
 * tests look at the result of read(), which holds either a tree or a null tree with a failure, a
 * position and a message. Both sides have a nesting limit of 512 levels, and the tests probe it
 * exactly at the limit and one level past it.
 */
#include "platform/core/KesJSONText.h"

#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

using ns::num;
using ns::str;

namespace {

using Options = KesJSONTextWriter::Options;

// A failure is reported with the writer's message but does not end the test, so the caller's
// comparison still runs on whatever take() gives.
QByteArray written(const KesObjectPtr &value, const Options &options = {})
{
    KesJSONTextWriter writer(options, 16);
    writer.writeValue(value.get());
    EXPECT_FALSE(writer.failed()) << writer.failureMessage().toStdString();
    return writer.take();
}

Options fixedForm()
{
    Options options;
    options.doubles = Options::Doubles::FixedFrom1eMinus4To1e15;
    return options;
}

} // namespace

TEST(KesJSONTextWriter, StringsAreEscapedOnlyWhereJSONRequires)
{
    const struct {
        const char *name;
        QString text;
        QByteArray expected;
    } cases[] = {
        {"plain", QStringLiteral("abc"), R"("abc")"},
        {"empty", QString(), R"("")"},
        {"quote and backslash", QStringLiteral("a\"b\\c"), R"("a\"b\\c")"},
        {"short escapes", QStringLiteral("\n\r\t\b\f"), R"("\n\r\t\b\f")"},
        {"other controls in lowercase hex", QStringLiteral("\x01\x1f") + QChar(0), R"("\u0001\u001f\u0000")"},
        {"slash and DEL as they are", QStringLiteral("/\x7f"), "\"/\x7f\""},
        {"non-ASCII as UTF-8, escapes still", QString::fromUtf8("é\n漢😀\""), "\"\xc3\xa9\\n\xe6\xbc\xa2\xf0\x9f\x98\x80\\\"\""},
        {"a lone surrogate as a question mark", QString(QChar(0xd800)), R"("?")"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(written(str(c.text)), c.expected) << c.name;
        // A key is escaped as a value is, whatever the key order.
        Options sorted;
        sorted.keys = Options::KeyOrder::SortedByUTF8;
        // The expected text of the value serves for the key too: the empty string, written as ""
        // above, must give {"":1} here.
        EXPECT_EQ(written(ns::Dictionary::dictionaryWithPairs({{str(c.text), num(1)}}), sorted), "{" + c.expected + ":1}") << c.name;
    }
}

TEST(KesJSONTextWriter, NumbersInEitherDoubleForm)
{
    const struct {
        KesObjectPtr number;
        QByteArray shortest;
        // The text under fixedForm(). In this table it differs from the shortest form only for 1e5
        // (100000.0 against 1e+05) and 1e-4 (0.0001 against 1e-04).
        QByteArray fixed;
    } cases[] = {
        {ns::Number::numberWithInteger(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808", "-9223372036854775808"},
        {ns::Number::numberWithUnsignedInteger(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615", "18446744073709551615"},
        {ns::Number::numberWithBool(false), "false", "false"},
        {num(-0.0), "-0.0", "-0.0"},
        {num(0.1), "0.1", "0.1"},
        {num(100.0), "100.0", "100.0"},
        {num(1e4), "10000.0", "10000.0"},
        {num(1e5), "1e+05", "100000.0"},
        {num(123456789012345.0), "123456789012345.0", "123456789012345.0"},
        {num(1e15), "1e+15", "1e+15"},
        {num(1e21), "1e+21", "1e+21"},
        {num(1e-4), "1e-04", "0.0001"},
        {num(1.5e-4), "0.00015", "0.00015"},
        {num(1e-5), "1e-05", "1e-05"},
        {num(-2.5e-7), "-2.5e-07", "-2.5e-07"},
        {num(5e-324), "5e-324", "5e-324"},
        {num(1e100), "1e+100", "1e+100"},
        {num(std::numeric_limits<double>::max()), "1.7976931348623157e+308", "1.7976931348623157e+308"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(written(c.number), c.shortest) << c.shortest.constData();
        EXPECT_EQ(written(c.number, fixedForm()), c.fixed) << c.fixed.constData();
    }

    // Whatever the double, the fixed form reads back as it, and is fixed
    // exactly from 1e-4 up to below 1e15.
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        double d;
        // Copying the bits reaches doubles of every size, subnormal ones included. It also yields
        // NaN and infinities, which JSON has no number for, so those rounds are skipped whole.
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        // Few random bit patterns fall in the fixed range, so a second value is built as a whole
        // number from -1000000 to 1000000 times a power of ten from -15 to 14. Remainders of
        // 1250000 and 12, for example, give 250000 times 10^-3, which is 250.
        const double decimal = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) * std::pow(10.0, static_cast<int>(random() % 30) - 15);
        for (double value : {d, decimal}) {
            const QByteArray text = written(num(value), fixedForm());
            // Compared exactly, not within a tolerance: the text must carry enough digits to give
            // the same double back.
            ASSERT_EQ(std::strtod(text.constData(), nullptr), value) << text.constData();
            const double magnitude = std::fabs(value);
            // Zero is written as 0.0 although it lies below 1e-4, so it needs its own condition.
            // The upper bound is exclusive: 1e15 itself takes an exponent.
            const bool fixed = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
            ASSERT_EQ(!text.contains('e'), fixed) << text.constData();
            // Without a point or an exponent the text would read back as an integer, as 5 does
            // against 5.0 in the reader's test below.
            ASSERT_TRUE(text.contains('.') || text.contains('e')) << text.constData();
        }
    }
}

TEST(KesJSONTextWriter, OptionsShapeTheText)
{
    // The keys are given as b, é, a, B. By UTF-8 bytes they sort as B (42), a (61), b (62), é (c3
    // a9) in hex, so capitals come before small letters and é comes last.
    const auto value = ns::Dictionary::dictionaryWithPairs({
        {str("b"), ns::Array::arrayWithObjects({num(1), ns::Array::array(), ns::Dictionary::dictionary()})},
        {str("\xc3\xa9"), ns::Null::null()},
        {str("a"), ns::Dictionary::dictionaryWithPairs({{str("z"), num(true)}})},
        {str("B"), str("x")},
    });
    Options sorted;
    sorted.keys = Options::KeyOrder::SortedByUTF8;
    Options indented = sorted;
    indented.indentTabs = 1;
    Options twoTabs;
    twoTabs.indentTabs = 2;
    const struct {
        const char *name;
        Options options;
        QByteArray expected;
    } cases[] = {
        {"as given", {}, R"({"b":[1,[],{}],"é":null,"a":{"z":true},"B":"x"})"},
        {"sorted by UTF-8 bytes", sorted, R"({"B":"x","a":{"z":true},"b":[1,[],{}],"é":null})"},
        {"indented, empty containers closed at once", indented,
         "{\n\t\"B\": \"x\",\n\t\"a\": {\n\t\t\"z\": true\n\t},\n\t\"b\": [\n\t\t1,\n\t\t[],\n\t\t{}\n\t],\n\t\"\xc3\xa9\": null\n}"},
        {"two tabs per level", twoTabs,
         "{\n\t\t\"b\": [\n\t\t\t\t1,\n\t\t\t\t[],\n\t\t\t\t{}\n\t\t],\n\t\t\"\xc3\xa9\": null,\n\t\t\"a\": {\n\t\t\t\t\"z\": true\n\t\t},\n\t\t\"B\": \"x\"\n}"},
    };
    for (const auto &c : cases) EXPECT_EQ(written(value, c.options), c.expected) << c.name;
    EXPECT_EQ(written(ns::Array::array(), indented), "[]");

    // Keys that are equal as text are written once, sorted, with the last value.
    const auto twice = ns::Dictionary::dictionaryWithPairs({{str(QString(QChar(0xd800))), num(1)}, {str("a"), num(2)}, {str(QString(QChar(0xdc00))), num(3)}});
    // The two lone surrogates are different strings, but each is written as a question mark.
    // Sorting brings the equal texts together and keeps the later value, 3; the question mark (3f
    // in hex) sorts before a (61).
    EXPECT_EQ(written(twice, sorted), R"({"?":3,"a":2})");
    // In the given order equal texts are not merged, so the object holds the key "?" twice.
    EXPECT_EQ(written(twice), R"({"?":1,"a":2,"?":3})");
}

TEST(KesJSONTextWriter, WhatJSONCannotHoldFailsOrIsReplaced)
{
    Options lenient;
    lenient.nonFiniteAsNull = true;
    lenient.othersAsDescription = true;
    const auto data = ns::Data::data("ab");
    const struct {
        const char *name;
        KesObjectPtr value;
        KesJSONTextWriter::Failure failure;
        QString message;
        QByteArray lenientText;
    } cases[] = {
        {"NaN", num(NAN), KesJSONTextWriter::Failure::NotFinite, QStringLiteral("The number nan cannot be written as JSON"), "null"},
        {"infinity", ns::Array::arrayWithObjects({num(-INFINITY)}), KesJSONTextWriter::Failure::NotFinite,
         QStringLiteral("The number -inf cannot be written as JSON"), "[null]"},
        {"data", data, KesJSONTextWriter::Failure::NotJSON, QStringLiteral("NSData is not a JSON value"), "\"{length = 2, bytes = 0x6162}\""},
        {"a key that is not text", ns::Dictionary::dictionaryWithPairs({{num(3), str("x")}}), KesJSONTextWriter::Failure::NotJSON,
         QStringLiteral("JSON object keys must be strings (found NSNumber)"), R"({"3":"x"})"},
    };
    for (const auto &c : cases) {
        // The default options are the strict ones, under which each case must fail; the same value
        // then goes through the lenient options and must succeed.
        KesJSONTextWriter writer;
        writer.writeValue(c.value.get());
        EXPECT_EQ(writer.failure(), c.failure) << c.name;
        EXPECT_EQ(writer.failureMessage(), c.message) << c.name;
        EXPECT_EQ(written(c.value, lenient), c.lenientText) << c.name;
    }

    // Nesting past the depth a reader takes fails, unless the options allow more.
    KesObjectPtr deep = num(1);
    // Wraps the number in as many arrays as the limit allows. The text is then 512 opening
    // brackets, the digit 1 and 512 closing brackets, 1025 bytes in all.
    for (int i = 0; i < KesJSONTextWriter::MaximumDepth; ++i) deep = ns::Array::arrayWithObjects({deep});
    EXPECT_EQ(written(deep).size(), 2 * KesJSONTextWriter::MaximumDepth + 1);
    // One array more than the limit: refused by default, and two bytes longer once the options
    // raise the limit.
    deep = ns::Array::arrayWithObjects({deep});
    KesJSONTextWriter bounded;
    bounded.writeValue(deep.get());
    EXPECT_EQ(bounded.failure(), KesJSONTextWriter::Failure::TooDeep);
    EXPECT_EQ(bounded.failureMessage(), QStringLiteral("The value nests deeper than 512 levels and could not be read back"));
    Options unbounded;
    unbounded.maximumDepth = std::numeric_limits<int>::max();
    EXPECT_EQ(written(deep, unbounded).size(), 2 * KesJSONTextWriter::MaximumDepth + 3);
}

TEST(KesJSONTextReader, TreesKindsAndOrderFollowTheOptions)
{
    using Reader = KesJSONTextReader;
    Reader::Options sorted;
    sorted.keys = Reader::Options::KeyOrder::SortedByUTF8;
    // The key b comes twice. The expected results keep it at its first place but with its last
    // value, 5.
    const QByteArray keys = R"({"b":1,"\u00e9":2,"a":3,"B":4,"b":5})";
    // The third number is one above the largest signed 64-bit integer and so becomes unsigned; the
    // fourth is one above the largest unsigned one and becomes a double. -0 stays an integer,
    // while a point or an exponent makes a double even of a whole value.
    const QByteArray numbers = R"([5,-5,9223372036854775808,18446744073709551616,-0,5.0,1E2])";
    const auto keyOrder = [](const KesObjectPtr &tree) {
        QStringList out;
        kes_cast<ns::Dictionary>(tree)->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { out << k->description() + "=" + v->description(); });
        return out.join(QLatin1Char(' '));
    };
    const auto kinds = [](const KesObjectPtr &tree) {
        QString out;
        // The kind's enum value is used as an index into the letters, so reordering the enum would
        // change the expected strings.
        for (const auto &n : *kes_cast<ns::Array>(tree)) out += "BIUD"[static_cast<int>(kes_cast<ns::Number>(n)->kind())];
        return out;
    };
    EXPECT_EQ(keyOrder(Reader::read(keys).tree), QString::fromUtf8("b=5 é=2 a=3 B=4"));
    EXPECT_EQ(keyOrder(Reader::read(keys, sorted).tree), QString::fromUtf8("B=4 a=3 b=5 é=2"));
    EXPECT_EQ(kinds(Reader::read(numbers).tree), QStringLiteral("IIUDIDD"));
    // In a raw literal the backslashes reach the reader as they stand, so it is the reader that
    // decodes the escapes and joins the surrogate pair into one character.
    const auto nested = Reader::read(R"({"a":[null,true,"x\n\u00e9\ud83d\ude00"]})").tree;
    ASSERT_TRUE(nested);
    const auto array = kes_cast<ns::Array>(kes_cast<ns::Dictionary>(nested)->objectForKey(QStringLiteral("a")));
    ASSERT_TRUE(array);
    EXPECT_TRUE(ns::isNull(array->objectAtIndex(0)));
    EXPECT_EQ(array->objectAtIndex(2)->description(), QString::fromUtf8("x\né😀"));
}

TEST(KesJSONTextReader, RefusedTextsSayWhereAndWhy)
{
    using Reader = KesJSONTextReader;
    Reader::Options nulEnds;
    nulEnds.nulEndsTheText = true;
    // One level past the limit. Its first 600 bytes hold all 513 opening brackets, so in the last
    // case below the depth is exceeded before the stray commas are met.
    const QByteArray deep = QByteArray(513, '[') + QByteArray(513, ']');
    const struct {
        const char *name;
        QByteArray text;
        Reader::Options options;
        Reader::Failure failure;
        // Errors with the parser's bracketed prefix count bytes from 1: in "[1,]" the closing
        // bracket is byte 4, and an empty text gives 1. The refused NUL after "[1]" is given by
        // its index from 0, which is 3, and nesting too deep gives 0.
        std::size_t position;
        const char *messageStart;
    } cases[] = {
        {"a trailing comma", "[1,]", {}, Reader::Failure::Syntax, 4, "[json.exception.parse_error.101]"},
        {"nothing", "", {}, Reader::Failure::Syntax, 1, "[json.exception.parse_error.101]"},
        {"text after the value", "[1] 2", {}, Reader::Failure::Syntax, 5, "[json.exception.parse_error.101]"},
        {"invalid UTF-8", "\"\xff\"", {}, Reader::Failure::Syntax, 2, "[json.exception.parse_error.101]"},
        {"a NUL byte", QByteArray("[1]\0", 4), {}, Reader::Failure::Syntax, 3, "a NUL byte is not JSON"},
        {"a NUL byte in a string, even when it ends the text", QByteArray("[\"\0\"]", 5), nulEnds, Reader::Failure::Syntax, 3,
         "[json.exception.parse_error.101]"},
        {"too deep", deep, {}, Reader::Failure::TooDeep, 0, "The JSON text nests deeper than 512 levels"},
        {"too deep before a syntax error", deep.left(600) + ",,", {}, Reader::Failure::TooDeep, 0, "The JSON text nests"},
    };
    for (const auto &c : cases) {
        const Reader::Result result = Reader::read(c.text, c.options);
        EXPECT_EQ(result.tree, nullptr) << c.name;
        EXPECT_EQ(result.failure, c.failure) << c.name;
        EXPECT_EQ(result.position, c.position) << c.name;
        EXPECT_TRUE(result.message.startsWith(QString::fromUtf8(c.messageStart))) << c.name << ": " << result.message.toStdString();
    }
    // The length is passed because the text holds a NUL, where a plain C string would end. With
    // nulEnds the bytes after it are ignored.
    EXPECT_EQ(Reader::read(QByteArray("[1]\0garbage", 11), nulEnds).tree->description(), Reader::read("[1]").tree->description());
    // Dropping one bracket at each end leaves 512 levels, exactly the limit, which is accepted.
    EXPECT_TRUE(Reader::read(deep.mid(1, 1024)).tree);
}
