#pragma once
// Checks parsed JSON (the platform's object trees, as KesJSONDecoder gives
// them) against a schema before a remote server's reply is read. A schema is
// a dictionary: "__type" names the type, a dictionary schema maps each
// expected key (every key not starting with "__") to its value's schema, an
// array schema holds its elements' schema under "__element", and
// "__optional" true lets a value of any schema be null. A failure's message
// is the path of keys and indexes, each followed by "/", in front of the
// innermost message.

#include "platform/core/KesObject.h"

#include <QtCore/QString>

enum KesJSONType : long {
    KesJSONType_String = 0,        // a string not of the identifier form
    KesJSONType_UUIDInBase64 = 1,  // the 24-character text of 16 bytes
    KesJSONType_Dictionary = 2,
    KesJSONType_Array = 3,
    KesJSONType_Bool = 4,
    KesJSONType_Int = 5,           // an integer that fits 64 signed bits
    KesJSONType_Null = 6,
    KesJSONType_Unknown = 7,       // a fraction or exponent, an unsigned beyond 64 signed bits, anything else
};

class KesJSONValidator {
public:
    // Exactly 24 characters: 21 of the standard base64 alphabet, one of
    // "AQgw", then "==". An all-zero identifier has the form too.
    static bool isUUIDInBase64(const QString &text);
    static KesJSONType typeOfObject(const KesObjectPtr &object);
    // Type 7 for a schema that is no dictionary or names no known type.
    static KesJSONType typeInSchema(const KesObjectPtr &schema);
    // The message is written only on failure (it may be null).
    static bool doesJSONObjectConformToSchema(const KesObjectPtr &object, const KesObjectPtr &schema, QString *errorMessage);
};
