#pragma once
// The short primitive forms in which the object JSON coder writes the plain
// values that model properties hold: strings and numbers as themselves,
// arrays as JSON arrays, and sets, dictionaries, data and index sets as JSON
// objects tagged with "#c". JSON values are trees of platform objects
// (ns::Dictionary with string keys, ns::Array, ns::String, ns::Number,
// ns::Null), as the platform's JSON serialisation gives them.

#include "platform/core/NSCollections.h"

#include <QtCore/QString>
#include <functional>

class KesJSONCoder;
class KesJSONDecoder;
class KesJSONReferenceCoder;

inline const QString JSON_CLASS_KEY = QStringLiteral("#c");

// Classes of our own written in a primitive form (the animatable number is
// one); they register their reader with KesCodingRegistry::registerPrimitiveClass.
class KesJSONPrimitive {
public:
    virtual ~KesJSONPrimitive() = default;
    // The JSON value that stands for the receiver.
    virtual KesObjectPtr KesJSONPrimitiveRepresentationForCoder(KesJSONCoder &coder) const = 0;
    // Hands every object the receiver holds to the reference coder.
    virtual void KesJSONGatherReferencesForCoder(KesJSONReferenceCoder &coder) const = 0;
};

// Adopters of KesJSONPrimitive and the platform's strings, numbers, arrays,
// sets, dictionaries, data and index sets (mutable kinds included).
bool KesIsJSONPrimitive(const KesObject *object);
// The primitive form of a primitive object.
KesObjectPtr KesJSONPrimitiveRepresentation(const KesObject &object, KesJSONCoder &coder);
void KesJSONGatherReferences(const KesObject &object, KesJSONReferenceCoder &coder);

// The coder's form of each element, in order.
ns::ArrayPtr KesJSONRepresentationFromArray(const ns::Array &array, KesJSONCoder &coder);
// The decoder's object for each element, in order. A missing value, a value
// that is not an array or an element that reads as nothing (JSON null from
// damaged input) is a decoding error: nil, with the error on the decoder.
ns::MutableArrayPtr KesArrayFromJSONRepresentation(const KesObjectPtr &array, KesJSONDecoder &decoder);
// The dictionary of a decoded "NSDictionary" form: keys and values pair up in
// order; unequal counts are a decoding error (nil, with the error on the decoder).
KesObjectPtr KesDictionaryFromDecodedKeysAndValues(const ns::Array &keys, const ns::Array &values, KesJSONDecoder &decoder);

// The foundation's forms that the decoder reads straight from a parsed text;
// None for any other reader (a class of our own, or a reader registered in
// place of the foundation's).
enum class KesJSONFoundationForm { None, Set, Dictionary, Data, IndexSet };
KesJSONFoundationForm KesJSONFoundationFormOfReader(const std::function<KesObjectPtr(const KesObjectPtr &, KesJSONDecoder &)> &reader);
