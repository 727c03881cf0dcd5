/*
 * Turns JSON into objects by one of two roads: straight from a parsed text, or through a tree of
 * foundation values when the text parser refuses the input. A tagged object's class comes from the
 * registry, and its initWithCoder calls back into the decode...ForKey methods. Those read
 * m_currentText when it is set and m_current otherwise, so whoever starts an object sets one,
 * clears the other and restores both afterwards. References go to the delegate first and then to
 * the batch. A failure is recorded in the decoder and the method returns null or zero, so failed()
 * tells an error from an absent value.
 */
#include "foundation/KesJSONDecoder.h"

#include "foundation/KesJSONDecoder+Batch.h"

// The plain form of the grouped lookup: it asks for one identifier after another, so a delegate
// gains from overriding it only if it can overlap the lookups. Each of the count slots is written,
// and a null means the object is not live, which makes the array reading resolve that reference on
// its own.
void KesJSONDecoderDelegate::objectsForIDs(KesJSONDecoder &decoder, const KesID *ids, std::size_t count, KesObjectPtr *objects)
{
    for (std::size_t i = 0; i < count; ++i) objects[i] = objectForID(decoder, ids[i]);
}

// The delegate may be null: references are then looked for in the batch only.
KesJSONDecoder::KesJSONDecoder(KesJSONDecoderDelegate *delegate) : m_delegate(delegate) {}
KesJSONDecoder::~KesJSONDecoder() = default;

// The tree road's counterpart of TextReading::object. Null comes back both for a JSON null and for
// a failure, so a caller that needs a value checks failed() before it reports a null of its own.
KesObjectPtr KesJSONDecoder::objectForJSONRepresentation(const KesObjectPtr &json)
{
    if (failed() || !json || ns::isNull(json)) return nullptr;
    // Tested before the guard counts this value: at MaximumDepth - 1 a value is still read, and
    // the values inside it are refused.
    if (m_depth >= MaximumDepth) {
        fail(KesCodingError_Malformed, KesFormat("The JSON value nests deeper than %d levels", MaximumDepth));
        return nullptr;
    }
    // Gives the level back on every return below, the failing ones included.
    struct DepthGuard {
        int &depth;
        explicit DepthGuard(int &d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_depth);

    if (const auto *object = dynamic_cast<const ns::Dictionary *>(json.get())) {
        // A reference counts as one only without a class tag; an object that has both keys is read
        // as a tagged object.
        if (const KesObjectPtr reference = object->objectForKey(kReferenceKey); reference && !object->objectForKey(JSON_CLASS_KEY)) {
            const auto *identifier = dynamic_cast<const ns::String *>(reference.get());
            if (!identifier) {
                fail(KesCodingError_Malformed, KesFormat("A reference must be a string (found %@)", reference->className()));
                return nullptr;
            }
            return resolveReference(identifier->text());
        }
        // Tested before the tag is required, so a number's object form is read with or without
        // one.
        if (object->objectForKey(kNumberKey)) return readNumberValue(json);
        const KesObjectPtr tag = object->objectForKey(JSON_CLASS_KEY);
        // The cast of a null tag is null too, so one test catches both a missing tag and one that
        // is not a string; the message then tells them apart.
        const auto *tagText = dynamic_cast<const ns::String *>(tag.get());
        if (!tagText) {
            fail(KesCodingError_Malformed, tag ? QStringLiteral("The class tag \"#c\" must be a string") : QStringLiteral("A JSON object has no class tag \"#c\""));
            return nullptr;
        }
        return decodeTaggedObject(*object, tagText->text());
    }
    // Strings and numbers read as themselves and arrays element by element:
    // the foundation's own readers, without a registry lookup per element.
    if (kes_isKind<ns::String>(json.get()) || kes_isKind<ns::Number>(json.get())) return json;
    if (kes_isKind<ns::Array>(json.get())) return KesArrayFromJSONRepresentation(json, *this);
    fail(KesCodingError_Malformed, KesFormat("%@ is not a JSON value", json->className()));
    return nullptr;
}

// Makes the object of a tagged dictionary. With ownText the name is looked up among the aliases
// for objects that have a text of their own, otherwise among those for inline objects. The
// dictionary must outlive the call, since m_current points to it while the class reads its keys.
KesObjectPtr KesJSONDecoder::decodeTaggedObject(const ns::Dictionary &json, const QString &className, bool ownText)
{
    const KesCodingClassPtr type =
        KesCodingRegistry::classNamed(className, ownText ? KesCodingAliasScope::OwnTexts : KesCodingAliasScope::InlineObjects);
    if (!type) {
        fail(KesCodingError_UnknownClass, KesFormat("Unknown class %@", className));
        return nullptr;
    }
    KesObjectPtr object;
    if (type->isKesJSONPrimitive()) {
        object = type->objectWithKesJSONRepresentation(json.self(), *this);
    } else {
        // initWithCoder may decode nested objects, which come through here again, so the enclosing
        // object's source is put back afterwards. m_currentText has to be cleared as well: the
        // decode methods test it first and would otherwise read this object's keys from the
        // enclosing text object.
        const ns::Dictionary *saved = m_current;
        const TextObject *savedText = m_currentText;
        m_current = &json;
        m_currentText = nullptr;
        object = type->initWithCoder ? type->initWithCoder(*this) : nullptr;
        m_current = saved;
        m_currentText = savedText;
    }
    // A null without a recorded error becomes an error here, and an object made while something
    // inside it failed is dropped, so a partly read object is not handed out.
    if (!object && !failed()) fail(KesCodingError_Malformed, KesFormat("Could not read an object of class %@", className));
    return failed() ? nullptr : object;
}

// The order matters: the delegate first accepts or refuses the identifier's text, then may answer
// with a live object, and only then is the batch searched.
KesObjectPtr KesJSONDecoder::resolveReference(const QString &cosmosID)
{
    if (m_delegate && !m_delegate->acceptsCosmosID(*this, cosmosID)) {
        fail(KesCodingError_Malformed, KesFormat("Invalid identifier text: %@", cosmosID));
        return nullptr;
    }
    // A live object is reused rather than decoded again.
    if (m_delegate) {
        if (KesObjectPtr live = m_delegate->objectForCosmosID(*this, cosmosID)) return live;
    }
    if (m_batch) {
        if (const std::size_t i = m_batch->find(cosmosID); i != Batch::npos) {
            // batchObject sets this only when it reads the entry in this very call. A second
            // reference to the same entry gets the stored object with fresh still false, so the
            // delegate is not told of its creation again.
            bool fresh = false;
            KesObjectPtr object = TextReading::batchObject(*this, i, cosmosID, fresh);
            if (fresh && object && m_delegate) m_delegate->didCreateObject(*this, object, cosmosID);
            return object;
        }
    }
    fail(KesCodingError_Reference, KesFormat("No object for the reference %@", cosmosID));
    return nullptr;
}

// Takes either a plain number or the dictionary form that has the number key; both go to the
// registered number class, which must be one that reads JSON directly.
KesObjectPtr KesJSONDecoder::readNumberValue(const KesObjectPtr &json)
{
    const KesCodingClassPtr type = KesCodingRegistry::classNamed(QStringLiteral("KesNumber"));
    if (!type || !type->isKesJSONPrimitive()) {
        fail(KesCodingError_UnknownClass, QStringLiteral("Unknown class KesNumber"));
        return nullptr;
    }
    KesObjectPtr object = type->objectWithKesJSONRepresentation(json, *this);
    if (!object && !failed()) fail(KesCodingError_Malformed, QStringLiteral("Could not read a number"));
    return failed() ? nullptr : object;
}

// Serves the tree road only: while a text object is being read m_current is null, and so is the
// answer.
KesObjectPtr KesJSONDecoder::valueForKey(const QString &key) const { return m_current ? m_current->objectForKey(key) : nullptr; }

bool KesJSONDecoder::containsValueForKey(const QString &key) const
{
    if (m_currentText) {
        element value;
        return TextReading::lookUpField(*m_currentText, key, value);
    }
    return valueForKey(key) != nullptr;
}

// A missing key and a null value both give null without a failure; a class that needs the value
// has to check for itself.
KesObjectPtr KesJSONDecoder::decodeObjectForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        return TextReading::lookUpField(*m_currentText, key, value) ? TextReading::object(*this, value) : nullptr;
    }
    return objectForJSONRepresentation(valueForKey(key));
}

// A missing key or a null reads as 0 without a failure; any other value that is not a number
// fails.
double KesJSONDecoder::decodeDoubleForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        if (!TextReading::lookUpField(*m_currentText, key, value) || value.type() == element_type::NULL_VALUE) return 0;
        // The common case is read in place; integers go through numberOf, so 3 becomes a number
        // object and then 3.0.
        if (value.type() == element_type::DOUBLE) return scalarOf<double>(value);
        if (isNumber(value.type())) return numberOf(value)->doubleValue();
        fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a number (is class %@)", key, classNameOf(value)));
        return 0;
    }
    const KesObjectPtr value = valueForKey(key);
    if (!value || ns::isNull(value)) return 0;
    if (const auto *n = dynamic_cast<const ns::Number *>(value.get())) return n->doubleValue();
    fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a number (is class %@)", key, value->className()));
    return 0;
}

// Stricter than the double and bool readings: a missing key or a null is a failure here, not 0.
std::int64_t KesJSONDecoder::decodeIntegerForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        // Kept because value holds nothing to ask a type of when the key is missing; each test
        // below checks it first, and the message then names the class as nil.
        const bool present = TextReading::lookUpField(*m_currentText, key, value);
        if (present && value.type() == element_type::INT64) return scalarOf<std::int64_t>(value);
        if (present && isNumber(value.type())) return numberOf(value)->integerValue();
        fail(KesCodingError_Malformed, KesFormat("Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"),
                                                 present ? classNameOf(value) : QStringLiteral("nil"), KesFormat("(key %@)", key)));
        return 0;
    }
    const KesObjectPtr value = valueForKey(key);
    if (const auto *n = dynamic_cast<const ns::Number *>(value.get())) return n->integerValue();
    fail(KesCodingError_Malformed, KesFormat("Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"), classNameOf(value.get()),
                                             KesFormat("(key %@)", key)));
    return 0;
}

bool KesJSONDecoder::decodeBoolForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        if (!TextReading::lookUpField(*m_currentText, key, value) || value.type() == element_type::NULL_VALUE) return false;
        if (value.type() == element_type::BOOL) return scalarOf<bool>(value);
        if (isNumber(value.type())) return numberOf(value)->boolValue();
        fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a number (is class %@)", key, classNameOf(value)));
        return false;
    }
    const KesObjectPtr value = valueForKey(key);
    if (!value || ns::isNull(value)) return false;
    if (const auto *n = dynamic_cast<const ns::Number *>(value.get())) return n->boolValue();
    fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a number (is class %@)", key, value->className()));
    return false;
}

// The key must be present, but a null under it gives null without a failure.
KesObjectPtr KesJSONDecoder::decodeValueProviderForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        if (!TextReading::lookUpField(*m_currentText, key, value)) {
            fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
            return nullptr;
        }
        // object() would return the plain number; here it has to become what the number class
        // makes of it.
        if (isNumber(value.type())) return TextReading::numberValue(*this, value);
        return TextReading::object(*this, value);
    }
    const KesObjectPtr value = valueForKey(key);
    if (!value) {
        fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
        return nullptr;
    }
    if (kes_isKind<ns::Number>(value.get())) return readNumberValue(value);
    return objectForJSONRepresentation(value);
}

// A missing key gives (0, 0), but a null under the key fails, unlike in decodeDoubleForKey. For
// example {"#c": "KesPoint2D", "x": 1, "y": 2.5} gives (1, 2.5): x goes through numberOf, y is
// read directly.
cg::Point KesJSONDecoder::decodeCGPointForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        if (!TextReading::lookUpField(*m_currentText, key, value)) return cg::Point(0, 0);
        // Only the point's object form is a point here; the keyed archivers' "{x, y}" text is not.
        element x, y;
        if (value.type() == element_type::OBJECT) {
            const simdjson::dom::object point = objectOf(value);
            if (stringAt(point, JSON_CLASS_KEY) == QStringLiteral("KesPoint2D") && lookUp(point, QStringLiteral("x"), x) && isNumber(x.type()) &&
                lookUp(point, QStringLiteral("y"), y) && isNumber(y.type())) {
                const double px = x.type() == element_type::DOUBLE ? scalarOf<double>(x) : numberOf(x)->doubleValue();
                const double py = y.type() == element_type::DOUBLE ? scalarOf<double>(y) : numberOf(y)->doubleValue();
                if (std::isfinite(px) && std::isfinite(py)) return cg::Point(px, py);
            }
        }
        fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a point {\"#c\": \"KesPoint2D\", \"x\", \"y\"}", key));
        return cg::Point(0, 0);
    }
    const KesObjectPtr value = valueForKey(key);
    if (!value) return cg::Point(0, 0);
    const auto *point = dynamic_cast<const ns::Dictionary *>(value.get());
    // x and y stay null when the value is no dictionary, so the single condition below covers
    // every wrong shape; its order keeps null pointers from being followed.
    const auto *x = point ? dynamic_cast<const ns::Number *>(point->objectForKey(QStringLiteral("x")).get()) : nullptr;
    const auto *y = point ? dynamic_cast<const ns::Number *>(point->objectForKey(QStringLiteral("y")).get()) : nullptr;
    if (!point || stringFor(*point, JSON_CLASS_KEY) != QStringLiteral("KesPoint2D") || !x || !y || !std::isfinite(x->doubleValue()) ||
        !std::isfinite(y->doubleValue())) {
        fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a point {\"#c\": \"KesPoint2D\", \"x\", \"y\"}", key));
        return cg::Point(0, 0);
    }
    return cg::Point(x->doubleValue(), y->doubleValue());
}

// One unreadable element fails the whole array, while an empty array gives an empty result and not
// null. In [3, null] the 3 goes through the number class, then the null comes back without an
// error and is reported here.
std::shared_ptr<const ns::Array> KesJSONDecoder::decodeArrayOfValueProvidersForKey(const QString &key)
{
    if (m_currentText) {
        element value;
        if (!TextReading::lookUpField(*m_currentText, key, value)) {
            fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
            return nullptr;
        }
        if (value.type() != element_type::ARRAY) {
            fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be an array (is class %@)", key, classNameOf(value)));
            return nullptr;
        }
        auto out = ns::MutableArray::array();
        for (element e : arrayOf(value)) {
            KesObjectPtr provider = isNumber(e.type()) ? TextReading::numberValue(*this, e) : TextReading::object(*this, e);
            if (!provider) {
                // An element that failed has already recorded its own, more exact error, which is
                // kept.
                if (!failed()) fail(KesCodingError_Malformed, KesFormat("Unexpected null among the values for key %@", key));
                return nullptr;
            }
            out->addObject(std::move(provider));
        }
        return out;
    }
    const KesObjectPtr value = valueForKey(key);
    if (!value) {
        fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
        return nullptr;
    }
    const auto *array = dynamic_cast<const ns::Array *>(value.get());
    if (!array) {
        fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be an array (is class %@)", key, value->className()));
        return nullptr;
    }
    auto out = ns::MutableArray::array();
    for (const auto &element : *array) {
        KesObjectPtr provider = kes_isKind<ns::Number>(element.get()) ? readNumberValue(element) : objectForJSONRepresentation(element);
        if (!provider) {
            if (!failed()) fail(KesCodingError_Malformed, KesFormat("Unexpected null among the values for key %@", key));
            return nullptr;
        }
        out->addObject(std::move(provider));
    }
    return out;
}

// A text that is just null gives null and leaves error untouched, so a null result alone does not
// mean failure.
KesObjectPtr KesJSONDecoder::objectFromJSONData(const QByteArray &data, KesError *error, KesJSONDecoderDelegate *delegate)
{
    // The thread's document is reused from text to text (its tape is as long
    // as the text); a decoding inside a decoding, or a very large text, has
    // one of its own.
    thread_local Text shared;
    // A class or delegate called during the decoding may decode another text on this thread.
    // Parsing that into the shared document would overwrite the values the outer decoding is still
    // reading.
    thread_local bool sharedInUse = false;
    std::unique_ptr<Text> own;
    Text *text = &shared;
    // The limit is 64 * 2^20 = 67,108,864 bytes; a text of exactly that size still uses the shared
    // document. A larger one gets a document that is freed on return, so the thread does not hold
    // on to its memory.
    const bool large = data.size() > (qsizetype(64) << 20);
    if (sharedInUse || large) {
        own = std::make_unique<Text>();
        text = own.get();
    }
    // Only the call that took the shared document clears the flag; a nested call with its own
    // document leaves it set for the outer one.
    struct Use {
        bool taken;
        explicit Use(bool take) : taken(take) { if (taken) sharedInUse = true; }
        ~Use() { if (taken) sharedInUse = false; }
    } use(text == &shared);
    if (parseText(data, text->document, text->root)) {
        Reading reading(static_cast<std::size_t>(data.size()));
        KesJSONDecoder decoder(delegate);
        // Declared last, so that it ends first, while the decoder and the reading it was given
        // still exist.
        const ReadingScope scope(decoder, reading);
        KesObjectPtr object = TextReading::object(decoder, text->root);
        if (decoder.failed()) {
            if (error) *error = decoder.error();
            return nullptr;
        }
        return object;
    }
    // The parser's refusal is not final: the tree reader decides whether the text is accepted, and
    // fills in error if not. The decoder below then starts with no text object, so its keys are
    // read from the tree.
    const KesObjectPtr tree = JSONTreeWithData(data, error);
    if (!tree) return nullptr;
    KesJSONDecoder decoder(delegate);
    KesObjectPtr object = decoder.objectForJSONRepresentation(tree);
    if (decoder.failed()) {
        if (error) *error = decoder.error();
        return nullptr;
    }
    return object;
}

// Gives the plain tree of values: no decoder is involved, so class tags and references stay
// ordinary dictionary entries.
KesObjectPtr KesJSONDecoder::JSONObjectWithData(const QByteArray &data, KesError *error)
{
    Text text;
    if (parseText(data, text.document, text.root)) return treeOf(text.root);
    return JSONTreeWithData(data, error);
}
