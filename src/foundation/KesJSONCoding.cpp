// The primitive forms of the platform's plain values, and the foundation's
// entries in the class registry.

#include "foundation/KesArrayAdditions.h"
#include "foundation/KesCodingRegistry.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "foundation/KesJSONPrimitive.h"
#include "foundation/KesJSONReferenceCoder.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSIndexSet.h"
#include "platform/core/NSScalars.h"

#include <cmath>
#include <mutex>

namespace {

// Turns plain values into trees made only of JSON types, and reads such trees back. Writing
// switches on the object's kind: strings and numbers stand for themselves, an array becomes a JSON
// array, and sets, dictionaries, data and index sets become an object with a class tag and one or
// two payload keys. Nested values go back through the coder or decoder, so these functions handle
// one level each. A reader that meets bad input records the error on the decoder and answers nil.
// The readers take effect through KesRegisterFoundationClasses, which hands them to the registry
// under their class names.
const QString kValues = QStringLiteral("values");
const QString kKeys = QStringLiteral("keys");
const QString kData = QStringLiteral("data");
const QString kIndexes = QStringLiteral("indexes");

// The form comes back mutable so that the caller can add its payload. The name given here must be
// the one the matching reader passes to checkedForm, or the written form is refused when read.
ns::MutableDictionaryPtr taggedForm(const char *className)
{
    auto form = ns::MutableDictionary::dictionary();
    form->setObject(ns::String::string(QString::fromLatin1(className)), JSON_CLASS_KEY);
    return form;
}

// One output element per input object, in the same order. The dictionary form depends on this, as
// its keys and values are paired by position.
ns::ArrayPtr arrayOfObjects(const std::vector<KesObjectPtr> &objects, KesJSONCoder &coder)
{
    ns::Array::Storage out;
    out.reserve(objects.size());
    for (const auto &o : objects) out.push_back(coder.jsonRepresentationForObject(o));
    return std::make_shared<const ns::Array>(std::move(out));
}

// The shape checks of the readers: damaged input is a decoding error.
const ns::Dictionary *checkedForm(const KesObjectPtr &json, const char *className, KesJSONDecoder &decoder)
{
    // The cast of a nil json is nil too, so a missing form and one of the wrong type both end
    // here, which is why the message tests json. The pointer answered is borrowed: it is good only
    // while the caller holds json.
    const auto *form = dynamic_cast<const ns::Dictionary *>(json.get());
    if (!form) {
        decoder.fail(KesCodingError_Malformed, KesFormat("The %s form must be a JSON object (found %@)", className, json ? json->className() : QStringLiteral("nothing")));
        return nullptr;
    }
    // A missing tag, a tag that is not a string and the tag of another class are all refused
    // alike: an NSSet form given to readDictionary stops here, before its payload is looked at.
    const auto *tag = dynamic_cast<const ns::String *>(form->objectForKey(JSON_CLASS_KEY).get());
    if (!tag || tag->text() != QLatin1String(className)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("The %s form must have the class tag \"%s\"", className, className));
        return nullptr;
    }
    return form;
}

// A string is its own JSON form, so the object passed in is answered itself, with no copy made;
// readNumber does the same.
KesObjectPtr readString(const KesObjectPtr &json, KesJSONDecoder &decoder)
{
    if (!kes_isKind<ns::String>(json.get())) {
        decoder.fail(KesCodingError_Malformed, KesFormat("Expected a JSON string (found %@)", json->className()));
        return nullptr;
    }
    return json;
}

KesObjectPtr readNumber(const KesObjectPtr &json, KesJSONDecoder &decoder)
{
    if (!kes_isKind<ns::Number>(json.get())) {
        decoder.fail(KesCodingError_Malformed, KesFormat("Expected a JSON number (found %@)", json->className()));
        return nullptr;
    }
    return json;
}

KesObjectPtr readArray(const KesObjectPtr &json, KesJSONDecoder &decoder) { return KesArrayFromJSONRepresentation(json, decoder); }

KesObjectPtr readSet(const KesObjectPtr &json, KesJSONDecoder &decoder)
{
    const ns::Dictionary *form = checkedForm(json, "NSSet", decoder);
    if (!form) return nullptr;
    // No separate test for an absent "values": KesArrayFromJSONRepresentation reports a nil array
    // itself.
    const auto values = KesArrayFromJSONRepresentation(form->objectForKey(kValues), decoder);
    if (!values) return nullptr;
    ns::KesOrderedTable members;
    // Repeated members are dropped without an error and the first one stays: a, b, a gives a set
    // of a and b. The table holds key and value pairs, so a member goes in as a key with a nil
    // value.
    for (const auto &v : *values)
        if (members.find(v.get()) == ns::KesOrderedTable::npos) members.insert(v, nullptr);
    return std::make_shared<const ns::Set>(std::move(members));
}

} // namespace

KesObjectPtr KesDictionaryFromDecodedKeysAndValues(const ns::Array &keys, const ns::Array &values, KesJSONDecoder &decoder)
{
    // Must come before the loop, which indexes both arrays by the count of keys alone.
    if (keys.count() != values.count()) {
        decoder.fail(KesCodingError_Malformed, KesFormat("The NSDictionary form has %lu keys but %lu values", keys.count(), values.count()));
        return nullptr;
    }
    ns::KesOrderedTable entries;
    // Pairing is by position: keys a, b with values 1, 2 give a = 1 and b = 2.
    for (std::size_t i = 0; i < keys.count(); ++i) entries.insert(keys[i], values[i]);
    return std::make_shared<const ns::Dictionary>(std::move(entries));
}

namespace {

KesObjectPtr readDictionary(const KesObjectPtr &json, KesJSONDecoder &decoder)
{
    const ns::Dictionary *form = checkedForm(json, "NSDictionary", decoder);
    if (!form) return nullptr;
    // The values are decoded before the keys, though the writer sets the keys first. When both
    // lists are damaged, the error comes from the values and the keys are not read.
    const auto values = KesArrayFromJSONRepresentation(form->objectForKey(kValues), decoder);
    if (!values) return nullptr;
    const auto keys = KesArrayFromJSONRepresentation(form->objectForKey(kKeys), decoder);
    if (!keys) return nullptr;
    return KesDictionaryFromDecodedKeysAndValues(*keys, *values, decoder);
}

// Strict base64: the standard alphabet with padding, nothing ignored.
KesObjectPtr readData(const KesObjectPtr &json, KesJSONDecoder &decoder)
{
    const ns::Dictionary *form = checkedForm(json, "NSData", decoder);
    if (!form) return nullptr;
    const KesObjectPtr text = form->objectForKey(kData);
    const auto *base64EncodedString = dynamic_cast<const ns::String *>(text.get());
    if (!base64EncodedString) {
        decoder.fail(KesCodingError_Malformed, text ? QStringLiteral("The NSData form's \"data\" must be a string") : QStringLiteral("The NSData form has no \"data\""));
        return nullptr;
    }
    // toLatin1 loses characters outside Latin-1, so the text is also compared with its way back
    // below.
    const QByteArray encoded = base64EncodedString->text().toLatin1();
    // For example, "TQ==" decodes to the single byte 0x4D and encodes to the same text, so it is
    // accepted; "TQ" stands for the same byte but would encode to "TQ==", so it is refused.
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Re-encoding must give the very text: refuses missing padding, stray
    // characters, line breaks and non-Latin-1 text.
    if (!decoded || decoded.decoded.toBase64() != encoded || QString::fromLatin1(encoded) != base64EncodedString->text()) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("The NSData form's \"data\" is not valid Base64"));
        return nullptr;
    }
    return ns::Data::data(decoded.decoded);
}

KesObjectPtr readIndexSet(const KesObjectPtr &json, KesJSONDecoder &decoder)
{
    const ns::Dictionary *form = checkedForm(json, "NSIndexSet", decoder);
    if (!form) return nullptr;
    const KesObjectPtr list = form->objectForKey(kIndexes);
    const auto *indexes = dynamic_cast<const ns::Array *>(list.get());
    if (!indexes) {
        decoder.fail(KesCodingError_Malformed, list ? QStringLiteral("The NSIndexSet form's \"indexes\" must be an array") : QStringLiteral("The NSIndexSet form has no \"indexes\""));
        return nullptr;
    }
    auto out = std::make_shared<ns::MutableIndexSet>();
    // The elements are read directly as numbers, not through the decoder, so an index cannot be a
    // reference or a tagged form.
    for (const auto &indexObject : *indexes) {
        const auto *n = dynamic_cast<const ns::Number *>(indexObject.get());
        // A boolean is also an ns::Number and has to be ruled out first. Signed integers must not
        // be negative, and a floating value must be whole: 3 and 3.0 pass, while -1, 2.5 and true
        // are refused. The last test keeps out npos, which is not a valid index.
        const bool valid = n && !n->isBoolean()
            && (n->isIntegral() ? n->kind() == ns::Number::Kind::Unsigned || n->integerValue() >= 0
                                : n->doubleValue() >= 0 && std::floor(n->doubleValue()) == n->doubleValue())
            && n->unsignedIntegerValue() < ns::IndexSet::npos;
        if (!valid) {
            decoder.fail(KesCodingError_Malformed, KesFormat("The NSIndexSet form holds %@, which is not an index", indexObject));
            return nullptr;
        }
        out->addIndex(n->unsignedIntegerValue());
    }
    return out;
}

} // namespace

// Answers whether KesJSONPrimitiveRepresentation can be asked for the object. Nil and the Null
// kind are not primitives; a kind of Other counts only when its class implements KesJSONPrimitive.
bool KesIsJSONPrimitive(const KesObject *object)
{
    if (!object) return false;
    switch (object->objectKind()) {
    case KesObjectKind::String:
    case KesObjectKind::Number:
    case KesObjectKind::Array:
    case KesObjectKind::Set:
    case KesObjectKind::Dictionary:
    case KesObjectKind::Data:
    case KesObjectKind::IndexSet:
    // KesNumber has no case of its own in KesJSONPrimitiveRepresentation, which writes it through
    // the KesJSONPrimitive interface.
    case KesObjectKind::KesNumber: return true;
    case KesObjectKind::Null: return false;
    case KesObjectKind::Other: break;
    }
    return dynamic_cast<const KesJSONPrimitive *>(object) != nullptr;
}

// The object must be one KesIsJSONPrimitive accepts; anything else reaches KES_FAIL. The static
// casts rely on objectKind telling the true class.
KesObjectPtr KesJSONPrimitiveRepresentation(const KesObject &object, KesJSONCoder &coder)
{
    switch (object.objectKind()) {
    case KesObjectKind::String:
    case KesObjectKind::Number: return object.self();
    case KesObjectKind::Array: return KesJSONRepresentationFromArray(static_cast<const ns::Array &>(object), coder);
    case KesObjectKind::Set: {
        auto form = taggedForm("NSSet");
        form->setObject(arrayOfObjects(static_cast<const ns::Set &>(object).allObjects(), coder), kValues);
        return form;
    }
    case KesObjectKind::Dictionary: {
        const auto &d = static_cast<const ns::Dictionary &>(object);
        auto form = taggedForm("NSDictionary");
        // allKeys and allValues must list the entries in the same order, since the reader matches
        // them by position only.
        form->setObject(arrayOfObjects(d.allKeys(), coder), kKeys);
        form->setObject(arrayOfObjects(d.allValues(), coder), kValues);
        return form;
    }
    case KesObjectKind::Data: {
        auto form = taggedForm("NSData");
        // toBase64 with its default options, the standard alphabet with padding, is also what
        // readData compares against. Other options here would make written data unreadable.
        form->setObject(ns::String::string(QString::fromLatin1(static_cast<const ns::Data &>(object).bytes().toBase64())), kData);
        return form;
    }
    case KesObjectKind::IndexSet: {
        const auto &indexSet = static_cast<const ns::IndexSet &>(object);
        auto form = taggedForm("NSIndexSet");
        ns::Array::Storage indexes;
        indexes.reserve(indexSet.count());
        // Each index is written out singly, not as ranges: a set of 3 to 5 becomes [3, 4, 5]. A
        // large contiguous set therefore gives an equally long array.
        for (std::uint64_t i : indexSet.indexes()) indexes.push_back(ns::Number::numberWithUnsignedInteger(i));
        form->setObject(std::make_shared<const ns::Array>(std::move(indexes)), kIndexes);
        return form;
    }
    default: break;
    }
    if (const auto *p = dynamic_cast<const KesJSONPrimitive *>(&object)) return p->KesJSONPrimitiveRepresentationForCoder(coder);
    KES_FAIL("Object must be a JSON primitive (is class %@). %@", object.className(), QString());
}

// Hands each directly held object to the coder, which decides what to do with it; nothing is
// written here. The leaf kinds return early as they hold no other objects. An object that is no
// primitive is passed over, where KesJSONPrimitiveRepresentation would fail.
void KesJSONGatherReferences(const KesObject &object, KesJSONReferenceCoder &coder)
{
    switch (object.objectKind()) {
    case KesObjectKind::Array:
        for (const auto &element : static_cast<const ns::Array &>(object)) coder.gatherReferencesFromObject(element);
        return;
    case KesObjectKind::Set:
        static_cast<const ns::Set &>(object).forEach([&](const KesObjectPtr &member) { coder.gatherReferencesFromObject(member); });
        return;
    case KesObjectKind::Dictionary:
        static_cast<const ns::Dictionary &>(object).forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
            coder.gatherReferencesFromObject(key);
            coder.gatherReferencesFromObject(value);
        });
        return;
    case KesObjectKind::String:
    case KesObjectKind::Number:
    case KesObjectKind::Data:
    case KesObjectKind::IndexSet:
    case KesObjectKind::Null: return;
    default: break;
    }
    if (const auto *p = dynamic_cast<const KesJSONPrimitive *>(&object)) p->KesJSONGatherReferencesForCoder(coder);
}

KesJSONFoundationForm KesJSONFoundationFormOfReader(const std::function<KesObjectPtr(const KesObjectPtr &, KesJSONDecoder &)> &reader)
{
    using Reader = KesObjectPtr (*)(const KesObjectPtr &, KesJSONDecoder &);
    // target answers non-nil only when the std::function holds a plain function pointer of exactly
    // this type. A reader wrapped in a lambda would give None, so the readers must be registered
    // as bare functions for their forms to be recognised.
    const Reader *function = reader.target<Reader>();
    if (!function) return KesJSONFoundationForm::None;
    if (*function == &readSet) return KesJSONFoundationForm::Set;
    if (*function == &readDictionary) return KesJSONFoundationForm::Dictionary;
    if (*function == &readData) return KesJSONFoundationForm::Data;
    if (*function == &readIndexSet) return KesJSONFoundationForm::IndexSet;
    // The string, number and array readers end here too, as they have no tagged form.
    return KesJSONFoundationForm::None;
}

ns::ArrayPtr KesJSONRepresentationFromArray(const ns::Array &array, KesJSONCoder &coder) { return arrayOfObjects(array.objects(), coder); }

ns::MutableArrayPtr KesArrayFromJSONRepresentation(const KesObjectPtr &array, KesJSONDecoder &decoder)
{
    if (!array) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A JSON array is missing"));
        return nullptr;
    }
    const auto *elements = dynamic_cast<const ns::Array *>(array.get());
    if (!elements) {
        decoder.fail(KesCodingError_Malformed, KesFormat("Expected a JSON array (found %@)", array->className()));
        return nullptr;
    }
    auto out = ns::MutableArray::array();
    out->storage().reserve(elements->count());
    for (std::size_t i = 0; i < elements->count(); ++i) {
        KesObjectPtr object = decoder.objectForJSONRepresentation((*elements)[i]);
        // A nil with the decoder already failed keeps the earlier, more precise error. A nil
        // without one gets the message with its index: [1, null, 2] reports index 1. Either way
        // the elements decoded so far are dropped.
        if (!object) {
            // A null element is not part of the format: refuse rather than guess.
            if (!decoder.failed()) decoder.fail(KesCodingError_Malformed, KesFormat("Unexpected null at index %lu of a JSON array", i));
            return nullptr;
        }
        out->storage().push_back(std::move(object));
    }
    return out;
}

void KesRegisterFoundationClasses()
{
    static std::once_flag once;
    // Later calls do nothing, and a call made from another thread during the first waits until the
    // registration is complete.
    std::call_once(once, [] {
        KesCodingRegistry::registerPrimitiveClass(QStringLiteral("NSString"), readString);
        KesCodingRegistry::registerPrimitiveClass(QStringLiteral("NSNumber"), readNumber);
        KesCodingRegistry::registerPrimitiveClass(QStringLiteral("NSArray"), readArray);
        KesCodingRegistry::registerPrimitiveClass(QStringLiteral("NSSet"), readSet);
        KesCodingRegistry::registerPrimitiveClass(QStringLiteral("NSDictionary"), readDictionary);
        KesCodingRegistry::registerPrimitiveClass(QStringLiteral("NSData"), readData);
        KesCodingRegistry::registerPrimitiveClass(QStringLiteral("NSIndexSet"), readIndexSet);
        // Documents written before the magic-move layer key was renamed.
        KesCodingRegistry::registerAlias(QStringLiteral("KesLayerTransitionKey"), QStringLiteral("KesMagicMoveLayerKey"),
                                         KesCodingAliasScope::InlineObjects);
    });
}
