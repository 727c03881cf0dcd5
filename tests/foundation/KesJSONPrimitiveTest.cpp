/*
 * Pins the JSON text of the basic value kinds and the errors that broken text must give. Values go
 * through write to bytes and through read back to objects, and the bytes of a second write must
 * match the first. Doubles coded under a key get a test of their own, since they take another path
 * than number objects. Broken texts go straight to KesJSONDecoder, where a null result and a
 * filled KesError are the expected outcome.
 */
#include "KesFoundationFixtures.h"
#include "KesJSONTestSupport.h"

#include "foundation/KesCodingRegistry.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "foundation/KesJSONPrimitive.h"
#include "foundation/KesJSONReferenceCoder.h"
#include "platform/core/KesJSONText.h"
#include "platform/core/NSIndexSet.h"
#include "platform/geometry/CGGeometry.h"

#include "KesTestIdentifiers.h"
#include "KesTestSupport.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <charconv>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

using ns::num;
using ns::str;

using namespace kes_json_test;

TEST(KesJSONPrimitive, FormsAreByteExact)
{
    // Used in two rows, alone and as a dictionary value, so both must show the same text for it.
    auto set = ns::Set::setWithObjects({num(1), num(2)});
    struct Row { KesObjectPtr value; const char *json; };
    // The text tells the kinds apart: the integer 42 has no fraction, while the double 2.0 keeps
    // its ".0". Bytes holding a NUL are built with an explicit length, as a plain C string would
    // end at the first zero. The bytes fb ff give "+/8=", which covers both special Base64
    // characters and the padding.
    const Row rows[] = {
        {str("a\"b\\c\n\x01"), R"("a\"b\\c\n\u0001")"},
        {str("\u00e9\u6f22"), "\"\u00e9\u6f22\""},
        {str("a\"\t\u00e9"), "\"a\\\"\\t\u00e9\""}, // escapes before the first non-ASCII unit
        {num(1e21), "1e+21"},
        {num(-1e300 * 1e8), "-1e+308"},
        {num(42), "42"},
        {num(-7), "-7"},
        {num(2.5), "2.5"},
        {num(2.0), "2.0"},
        {num(0.1), "0.1"},
        {num(true), "true"},
        {ns::Array::array(), "[]"},
        {ns::Array::arrayWithObjects({num(1), str("x"), num(false)}), R"([1,"x",false])"},
        {ns::Set::set(), R"({"#c":"NSSet","values":[]})"},
        {set, R"({"#c":"NSSet","values":[1,2]})"},
        {ns::Dictionary::dictionary(), R"({"#c":"NSDictionary","keys":[],"values":[]})"},
        {ns::Dictionary::dictionaryWithPairs({{str("a"), set}}), R"({"#c":"NSDictionary","keys":["a"],"values":[{"#c":"NSSet","values":[1,2]}]})"},
        {ns::Dictionary::dictionaryWithPairs({{num(3), str("three")}}), R"({"#c":"NSDictionary","keys":[3],"values":["three"]})"},
        {ns::Data::data(QByteArray("\x00\x01\x02", 3)), R"({"#c":"NSData","data":"AAEC"})"},
        {ns::Data::data(QByteArray()), R"({"#c":"NSData","data":""})"},
        {ns::Data::data(QByteArray("\xfb\xff", 2)), R"({"#c":"NSData","data":"+/8="})"},
        {ns::IndexSet::indexSetWithIndexes({6, 0, 5}), R"({"#c":"NSIndexSet","indexes":[0,5,6]})"},
        {ns::Array::arrayWithObjects({ns::Array::arrayWithObjects({ns::Set::setWithObjects({str("deep")})})}), R"([[{"#c":"NSSet","values":["deep"]}]])"},
    };
    for (const auto &row : rows) {
        const QByteArray json = write(row.value);
        EXPECT_EQ(json, QByteArray(row.json)) << KesDescribe(row.value).toStdString();
        // Round trip: equal values; writing again gives the same bytes.
        KesObjectPtr back = read(json);
        EXPECT_TRUE(KesIsEqual(back, row.value)) << row.json;
        // Guards the kind as well as the value: if 2.0 came back as the integer 2, this second
        // text would be "2".
        EXPECT_EQ(write(back), json) << row.json;
    }
}

TEST(KesJSONPrimitive, RoundTripKinds)
{
    // A boolean stays a boolean; number keys stay numbers; sets come back
    // immutable and plain, arrays and index sets mutable.
    auto b = kes_cast<ns::Array>(read("[true,1]"));
    // The lines below dereference the cast result, so a null must end the test here.
    ASSERT_TRUE(b);
    EXPECT_TRUE(kes_cast<ns::Number>(b->objectAtIndex(0))->isBoolean());
    EXPECT_FALSE(kes_cast<ns::Number>(b->objectAtIndex(1))->isBoolean());
    EXPECT_TRUE(b->isMutable());

    auto d = kes_cast<ns::Dictionary>(read(R"({"#c":"NSDictionary","keys":[1,"1"],"values":["n","s"]})"));
    ASSERT_TRUE(d);
    // The number 1 and the string "1" are separate keys. If number keys were turned into text, the
    // two entries would collide and one value would be lost.
    EXPECT_TRUE(KesIsEqual(d->objectForKey(num(1).get()), str("n")));
    EXPECT_TRUE(KesIsEqual(d->objectForKey(QStringLiteral("1")), str("s")));
    EXPECT_FALSE(d->isMutable());

    auto s = kes_cast<ns::Set>(read(R"({"#c":"NSSet","values":["x","x"]})"));
    ASSERT_TRUE(s);
    // A repeated member is merged, not refused: two "x" in the text give a set of one.
    EXPECT_EQ(s->count(), 1u);
    EXPECT_FALSE(s->isMutable());

    auto i = kes_cast<ns::IndexSet>(read(R"({"#c":"NSIndexSet","indexes":[3,1]})"));
    ASSERT_TRUE(i);
    // The text lists 3 before 1, so the indexes may arrive in any order.
    EXPECT_TRUE(i->isEqual(ns::IndexSet::indexSetWithIndexes({1, 3}).get()));
    EXPECT_EQ(i->className(), QStringLiteral("NSMutableIndexSet"));
}

TEST(KesJSONPrimitive, DoublesAreDeterministic)
{
    // Coded doubles are narrowed to single precision and written in the
    // shortest text that reads back as the same float.
    struct Level final : KesObject, KesCodable {
        double v;
        explicit Level(double v) : v(v) {}
        void encodeWithCoder(KesCoder &coder) const override { coder.encodeDouble(v, QStringLiteral("v")); }
        QString className() const override { return QStringLiteral("Level"); }
    };
    // Narrowing shows in the digits: the float nearest to 0.1, taken as a double again, needs the
    // text 0.10000000149011612. A number object is not narrowed and gives plain 0.1 in the first
    // test.
    EXPECT_EQ(write(std::make_shared<Level>(0.1)), QByteArray(R"({"#c":"Level","v":0.10000000149011612})"));
    EXPECT_EQ(write(std::make_shared<Level>(1.0 / 3.0)), QByteArray(R"({"#c":"Level","v":0.3333333432674408})"));
    // 1e300 is beyond the range of a float and ends at the largest finite one, about 3.4e38,
    // instead of turning into infinity, which the loop below shows to be an error.
    EXPECT_EQ(write(std::make_shared<Level>(1e300)), QByteArray(R"({"#c":"Level","v":3.4028234663852886e+38})"));

    // Non-finite doubles cannot be written as JSON: an error, not invalid text.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        KesError error;
        EXPECT_TRUE(KesJSONCoder::jsonDataForObject(std::make_shared<Level>(bad), &error).isEmpty());
        EXPECT_EQ(error.code, KesCodingError_NotANumber);
        // Cleared so that the code checked below must come from the second call, where the number
        // sits in an array instead of under a coded key.
        error = {};
        EXPECT_TRUE(KesJSONCoder::jsonDataForObject(ns::Array::arrayWithObjects({num(bad)}), &error).isEmpty());
        EXPECT_EQ(error.code, KesCodingError_NotANumber);
    }
}

TEST(KesJSONPrimitive, MalformedInputIsADecodingError)
{
    struct Row { const char *json; const char *message; };
    // Each message is a fragment that the error must contain. In the raw strings "\n" stays a JSON
    // escape, so that text parses and the line break is refused later, as Base64. "AAE" fails for
    // its missing padding.
    const Row rows[] = {
        {R"([1,2)", "does not parse"},
        {R"({"#c":"NSSet","values":[1,)", "does not parse"},
        {"", "does not parse"},
        {"\xff", "does not parse"},
        {R"({"values":[1]})", "no class tag"},
        {R"({"#c":7})", "class tag \"#c\" must be a string"},
        {R"({"#c":"NSSet"})", "A JSON array is missing"},
        {R"({"#c":"NSSet","values":{"a":1}})", "Expected a JSON array"},
        {R"({"#c":"NSSet","values":[{"a":1}]})", "A JSON object has no class tag"},
        {R"({"#c":"NSSet","values":"x"})", "Expected a JSON array"},
        {R"({"#c":"NSSet","values":[1,null]})", "Unexpected null at index 1"},
        {R"({"#c":"NSDictionary","keys":["a","b"],"values":[1]})", "2 keys but 1 values"},
        {R"({"#c":"NSDictionary","keys":["a"]})", "A JSON array is missing"},
        {R"({"#c":"NSDictionary","keys":[null],"values":[1]})", "Unexpected null"},
        {R"({"#c":"NSData"})", "has no \"data\""},
        {R"({"#c":"NSData","data":5})", "must be a string"},
        {R"({"#c":"NSData","data":"AAE"})", "not valid Base64"},
        {R"({"#c":"NSData","data":"AA\nEC"})", "not valid Base64"},
        {R"({"#c":"NSData","data":"AA*C"})", "not valid Base64"},
        {R"({"#c":"NSIndexSet"})", "has no \"indexes\""},
        {R"({"#c":"NSIndexSet","indexes":5})", "must be an array"},
        {R"({"#c":"NSIndexSet","indexes":["1"]})", "not an index"},
        {R"({"#c":"NSIndexSet","indexes":[-1]})", "not an index"},
        {R"({"#c":"NSIndexSet","indexes":[1.5]})", "not an index"},
        {R"({"#c":"NSString"})", "Expected a JSON string"},
        {R"({"#c":"NSArray"})", "Expected a JSON array"},
        {R"({"#r":"AAAA"})", "No object for the reference AAAA"},
        {R"({"#r":3})", "reference must be a string"},
        {R"({"#c":"Swatch","tag":3})", "Object for key tag must be of class NSString"},
    };
    // The last row expects a complaint about the key tag, so the class must be known before the
    // loop starts.
    KesRegisterCodableClass<Swatch>(QStringLiteral("Swatch"));
    for (const auto &row : rows) {
        KesError error;
        EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(QByteArray(row.json), &error)) << row.json;
        EXPECT_EQ(error.domain, KesCodingErrorDomain) << row.json;
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(row.message))) << row.json << " -> " << error.message.toStdString();
    }

    // Nesting is bounded.
    KesError error;
    // The brackets balance, so the depth alone is the reason to refuse this text.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_FALSE(KesJSONDecoder::objectFromJSONData(deep, &error));
    EXPECT_TRUE(error.message.contains(QStringLiteral("deeper than"))) << error.message.toStdString();
}
