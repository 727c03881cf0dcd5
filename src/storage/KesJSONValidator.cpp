/*
 * Walks a parsed JSON tree and a schema tree side by side and reports the first place where they
 * differ. At each level the schema's type name and the object's kind both become a KesJSONType
 * code, and equal codes decide whether there is a dictionary or array to descend into. Children go
 * through the same check recursively, and each level puts its key or index in front of the message
 * that comes back.
 */
#include "storage/KesJSONValidator.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QSet>

namespace {

// Compares code units with the ASCII ranges, because QChar's own letter test would also accept
// letters outside the alphabet, such as "é".
bool isBase64Character(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/';
}

bool isExpectedKey(const QString &key) { return !key.startsWith(QLatin1String("__")); }

void fail(QString *message, const QString &text)
{
    if (message) *message = text;
}

// The keys of a dictionary as a set of strings, for the message.
ns::SetPtr keySet(const QSet<QString> &keys)
{
    QStringList sorted(keys.begin(), keys.end());
    sorted.sort();
    std::vector<KesObjectPtr> objects;
    objects.reserve(static_cast<std::size_t>(sorted.size()));
    for (const QString &key : sorted) objects.push_back(ns::String::string(key));
    return ns::Set::setWithObjects(objects);
}

} // namespace

bool KesJSONValidator::isUUIDInBase64(const QString &text)
{
    if (text.size() != 24) return false;
    for (int i = 0; i < 21; ++i)
        if (!isBase64Character(text[i])) return false;
    // Twenty-one characters carry 126 of the 128 bits, so this one holds the last two bits
    // followed by four zero bits. Its value can only be 0, 16, 32 or 48, which are A, Q, g and w.
    const char16_t last = text[21].unicode();
    if (last != 'A' && last != 'Q' && last != 'g' && last != 'w') return false;
    return text[22] == QLatin1Char('=') && text[23] == QLatin1Char('=');
}

KesJSONType KesJSONValidator::typeOfObject(const KesObjectPtr &object)
{
    if (!object) return KesJSONType_Unknown;
    switch (object->objectKind()) {
    case KesObjectKind::String:
        // The two string types exclude each other: a text that happens to have the identifier form
        // gives code 1 and is refused by a schema asking for "string", code 0.
        return isUUIDInBase64(static_cast<const ns::String &>(*object).text()) ? KesJSONType_UUIDInBase64 : KesJSONType_String;
    case KesObjectKind::Dictionary: return KesJSONType_Dictionary;
    case KesObjectKind::Array: return KesJSONType_Array;
    case KesObjectKind::Null: return KesJSONType_Null;
    case KesObjectKind::Number: {
        const auto &number = static_cast<const ns::Number &>(*object);
        if (number.kind() == ns::Number::Kind::Bool) return KesJSONType_Bool;
        if (number.kind() == ns::Number::Kind::Integer) return KesJSONType_Int;
        return KesJSONType_Unknown;
    }
    default: return KesJSONType_Unknown;
    }
}

KesJSONType KesJSONValidator::typeInSchema(const KesObjectPtr &schema)
{
    if (!schema || schema->objectKind() != KesObjectKind::Dictionary) return KesJSONType_Unknown;
    const KesObjectPtr type = static_cast<const ns::Dictionary &>(*schema).objectForKey(QStringLiteral("__type"));
    if (!type || type->objectKind() != KesObjectKind::String) return KesJSONType_Unknown;
    // The position of a name is its KesJSONType value, so "array" at index 3 gives
    // KesJSONType_Array. A new type must keep this order, the enum and the loop bound in step.
    static const QString names[] = {QStringLiteral("string"), QStringLiteral("UUIDInBase64"), QStringLiteral("dictionary"), QStringLiteral("array"),
                                    QStringLiteral("bool"),   QStringLiteral("int"),          QStringLiteral("null")};
    const QString &name = static_cast<const ns::String &>(*type).text();
    for (long code = 0; code < 7; ++code)
        if (names[code] == name) return static_cast<KesJSONType>(code);
    return KesJSONType_Unknown;
}

bool KesJSONValidator::doesJSONObjectConformToSchema(const KesObjectPtr &object, const KesObjectPtr &schema, QString *errorMessage)
{
    const KesJSONType a = typeInSchema(schema);
    const KesJSONType b = typeOfObject(object);
    if (a == KesJSONType_Unknown) {
        fail(errorMessage, QStringLiteral("Unknown type in schema"));
        return false;
    }
    // A null or non-dictionary schema gave type 7 and has already returned, which makes this cast
    // valid.
    const auto &schemaDictionary = static_cast<const ns::Dictionary &>(*schema);
    if (b == KesJSONType_Null) {
        const KesObjectPtr optional = schemaDictionary.objectForKey(QStringLiteral("__optional"));
        const bool isOptional = optional && optional->objectKind() == KesObjectKind::Number && static_cast<const ns::Number &>(*optional).boolValue();
        if (isOptional || a == KesJSONType_Null) return true;
        fail(errorMessage, KesFormat("Expected type %ld, but null given.", static_cast<long>(a)));
        return false;
    }
    if (b == KesJSONType_Unknown) {
        fail(errorMessage, QStringLiteral("Unknown type of json object"));
        return false;
    }
    if (a != b) {
        fail(errorMessage, KesFormat("Expected type %ld but %ld given.", static_cast<long>(a), static_cast<long>(b)));
        return false;
    }
    if (a == KesJSONType_Dictionary) {
        const auto &dictionary = static_cast<const ns::Dictionary &>(*object);
        QSet<QString> expected, given;
        schemaDictionary.forEach([&](const KesObjectPtr &key, const KesObjectPtr &) {
            if (const QString name = key->description(); isExpectedKey(name)) expected.insert(name);
        });
        dictionary.forEach([&](const KesObjectPtr &key, const KesObjectPtr &) { given.insert(key->description()); });
        // Keys must match in both directions, so a missing key and a surplus one both fail.
        // "__optional" permits a null value, not an absent key.
        if (expected != given) {
            fail(errorMessage, KesFormat("Dictionary doesn't have expected set of keys. Expected: %@, given: %@", keySet(expected)->description(),
                                         keySet(given)->description()));
            return false;
        }
        bool conforms = true;
        schemaDictionary.forEach([&](const KesObjectPtr &key, const KesObjectPtr &valueSchema) {
            // forEach goes on after a failure, so the flag skips the remaining keys and keeps the
            // first message from being overwritten.
            if (!conforms) return;
            const QString name = key->description();
            if (!isExpectedKey(name)) return;
            QString inner;
            if (!doesJSONObjectConformToSchema(dictionary.objectForKey(name), valueSchema, &inner)) {
                conforms = false;
                // If key "a" holds an array whose first element is true where an integer is
                // expected, the message grows from "Expected type 5 but 4 given." to "0/Expected…"
                // and then "a/0/Expected…".
                fail(errorMessage, KesFormat("%@/%@", name, inner));
            }
        });
        return conforms;
    }
    if (a == KesJSONType_Array) {
        // A missing "__element" shows only when there is an element to check: an empty array
        // conforms, any other fails at index 0 with "Unknown type in schema".
        const KesObjectPtr element = schemaDictionary.objectForKey(QStringLiteral("__element"));
        const auto &array = static_cast<const ns::Array &>(*object);
        for (std::size_t i = 0; i < array.count(); ++i) {
            QString inner;
            if (!doesJSONObjectConformToSchema(array[i], element, &inner)) {
                fail(errorMessage, KesFormat("%lu/%@", static_cast<unsigned long>(i), inner));
                return false;
            }
        }
    }
    return true;
}
