/*
 * Runs the JSON validator over tables of small cases: the form of identifiers, the types of values
 * and schemas, and the messages for values that do not conform. Values and schemas are written as
 * text and parsed by json(). check() folds the verdict and the message into one string, so a case
 * needs a single expected column.
 */
#include "storage/KesJSONValidator.h"

#include "foundation/KesJSONDecoder.h"

#include <gtest/gtest.h>

namespace {

KesObjectPtr json(const char *text)
{
    // Text that does not parse is reported together with the decoder's message, but the null value
    // is still returned and the calling case goes on with it.
    KesError error;
    KesObjectPtr value = KesJSONDecoder::JSONObjectWithData(QByteArray(text), &error);
    EXPECT_NE(value, nullptr) << text << ": " << error.message.toStdString();
    return value;
}

// Whether the text conforms, and the message when it does not.
QString check(const char *value, const char *schema)
{
    // The marker shows whether the validator wrote a message. Success must leave it alone,
    // otherwise the answer becomes "yes, but wrote ..." and matches no expected text.
    QString message = QStringLiteral("<untouched>");
    const bool conforms = KesJSONValidator::doesJSONObjectConformToSchema(json(value), json(schema), &message);
    return conforms ? (message == QLatin1String("<untouched>") ? QStringLiteral("yes") : QStringLiteral("yes, but wrote ") + message) : message;
}

} // namespace

TEST(KesJSONValidator, TheIdentifierFormIsTwentyFourCharactersOfBase64WithoutSpareBits)
{
    // Sixteen bytes are 128 bits, while 22 base64 characters carry 132, so the last four bits of
    // the final character must be zero. "A" (0) and "w" (48) meet this and "B" (1) does not. The
    // "-" and "_" of the URL alphabet are refused too.
    const struct {
        const char *text;
        bool expected;
    } cases[] = {
        {"AAAAAAAAAAAAAAAAAAAAAA==", true}, // sixteen zero bytes still have the form
        {"q83vEjRWeJCrze8SNFZ4kA==", true},
        {"+/+/+/+/+/+/+/+/+/+/+w==", true},
        {"q83vEjRWeJCrze8SNFZ4kB==", false}, // spare bits set
        {"q83vEjRWeJCrze8SNFZ4kA=", false},
        {"q83vEjRWeJCrze8SNFZ4kA===", false},
        {"q83vEjRWeJCrze8SNFZ4k-==", false},
        {"q83vEjRWeJCrze8SNF_4kA==", false},
        {"q83vEjRWeJCrze8SNFZ4kAA=", false},
        {"", false},
    };
    for (const auto &c : cases) EXPECT_EQ(KesJSONValidator::isUUIDInBase64(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(KesJSONValidator, TypesOfValuesAndSchemas)
{
    // A string of the identifier form gets a type of its own. Numbers count as Int only when
    // written as integers within the signed 64-bit range: the lowest such value passes, while 1.5,
    // 1e3 and 2^64 - 1 are Unknown.
    const struct {
        const char *value;
        KesJSONType type;
    } values[] = {
        {"\"text\"", KesJSONType_String}, {"\"q83vEjRWeJCrze8SNFZ4kA==\"", KesJSONType_UUIDInBase64}, {"{}", KesJSONType_Dictionary},
        {"[]", KesJSONType_Array},        {"true", KesJSONType_Bool},                                 {"-9223372036854775808", KesJSONType_Int},
        {"null", KesJSONType_Null},       {"1.5", KesJSONType_Unknown},                               {"1e3", KesJSONType_Unknown},
        {"18446744073709551615", KesJSONType_Unknown},
    };
    for (const auto &c : values) EXPECT_EQ(KesJSONValidator::typeOfObject(json(c.value)), c.type) << c.value;
    // A null pointer is no JSON value, unlike a parsed null, which has the type Null.
    EXPECT_EQ(KesJSONValidator::typeOfObject(nullptr), KesJSONType_Unknown);

    // A type name not in use, a "__type" that is no string, a missing one and a schema that is no
    // dictionary all give Unknown.
    const struct {
        const char *schema;
        KesJSONType type;
    } schemas[] = {
        {"{\"__type\":\"string\"}", KesJSONType_String}, {"{\"__type\":\"UUIDInBase64\"}", KesJSONType_UUIDInBase64},
        {"{\"__type\":\"dictionary\"}", KesJSONType_Dictionary}, {"{\"__type\":\"array\"}", KesJSONType_Array},
        {"{\"__type\":\"bool\"}", KesJSONType_Bool}, {"{\"__type\":\"int\"}", KesJSONType_Int}, {"{\"__type\":\"null\"}", KesJSONType_Null},
        {"{\"__type\":\"number\"}", KesJSONType_Unknown}, {"{\"__type\":5}", KesJSONType_Unknown}, {"{}", KesJSONType_Unknown},
        {"[\"string\"]", KesJSONType_Unknown},
    };
    for (const auto &c : schemas) EXPECT_EQ(KesJSONValidator::typeInSchema(json(c.schema)), c.type) << c.schema;
}

TEST(KesJSONValidator, MessagesNameThePathToTheInnermostFailure)
{
    // "__optional" lets the value of "parent" be null but does not let the key be left out, as the
    // cases with and without it show.
    const char *const version = "{\"__type\":\"dictionary\",\"user\":{\"__type\":\"string\"},\"kind\":{\"__type\":\"int\"},"
                                "\"parent\":{\"__type\":\"UUIDInBase64\",\"__optional\":true}}";
    // The "__element" schema applies to each entry of the array, and the entry's index, counted
    // from zero, becomes a step of the path: "versions/1/kind/" is the second entry.
    const char *const list = "{\"__type\":\"dictionary\",\"versions\":{\"__type\":\"array\",\"__element\":"
                             "{\"__type\":\"dictionary\",\"user\":{\"__type\":\"string\"},\"kind\":{\"__type\":\"int\"}}}}";
    // The numbers in the messages are the values of KesJSONType, so reordering that enumeration
    // changes these texts: here 0 is the string, 1 the identifier, 4 the bool and 5 the int.
    const struct {
        const char *value;
        const char *schema;
        const char *message;
    } cases[] = {
        {"{\"user\":\"ada\",\"kind\":1,\"parent\":null}", version, "yes"},
        {"{\"user\":\"ada\",\"kind\":1,\"parent\":\"q83vEjRWeJCrze8SNFZ4kA==\"}", version, "yes"},
        // A text of the identifier form is no string.
        {"{\"user\":\"q83vEjRWeJCrze8SNFZ4kA==\",\"kind\":1,\"parent\":null}", version, "user/Expected type 0 but 1 given."},
        {"{\"user\":\"ada\",\"kind\":1.5,\"parent\":null}", version, "kind/Unknown type of json object"},
        {"{\"user\":null,\"kind\":1,\"parent\":null}", version, "user/Expected type 0, but null given."},
        {"{\"user\":\"ada\",\"kind\":1}", version, "Dictionary doesn't have expected set of keys. Expected: {(kind, parent, user)}, given: {(kind, user)}"},
        {"{\"versions\":[{\"user\":\"ada\",\"kind\":1},{\"user\":\"bob\",\"kind\":true}]}", list, "versions/1/kind/Expected type 5 but 4 given."},
        {"{\"versions\":[]}", list, "yes"},
        {"null", "{\"__type\":\"null\"}", "yes"},
        {"3", "{\"__type\":\"int\",\"__optional\":true}", "yes"},
        {"\"x\"", "{\"__type\":\"float\"}", "Unknown type in schema"},
        {"[1]", "{\"__type\":\"array\"}", "0/Unknown type in schema"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const QString message = check(c.value, c.schema);
        if (QByteArray(c.message).startsWith("Dictionary")) {
            // The two sets are printed by the platform's set description.
            EXPECT_TRUE(message.startsWith(QStringLiteral("Dictionary doesn't have expected set of keys. Expected: "))) << message.toStdString();
            // Only the presence of the key names is checked, not their order or which of the two
            // sets they stand in.
            for (const char *key : {"kind", "parent", "user"}) EXPECT_TRUE(message.contains(QString::fromLatin1(key))) << message.toStdString();
        } else {
            EXPECT_EQ(message, QString::fromUtf8(c.message));
        }
    }
}
