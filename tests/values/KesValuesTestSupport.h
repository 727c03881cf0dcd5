/*
 * Keyed archiving and JSON are the two paths on which tests can write an object and read it back.
 * The keyed coder turns arrays and codable objects into nested values recursively, giving each
 * object a coder and a dictionary of its own. The decoder goes the other way: a dictionary holding
 * "$class" is built through the class registry, so a class other than KesNumber has to be
 * registered before an archive naming it is read. A failure inside a nested object is handed up
 * decoder by decoder until the outermost call returns null.
 */
#pragma once
// Helpers of the value tests (the evaluation context is the shared one): a
// keyed archive kept as nested dictionaries (the platform keyed archiver's
// model: each object a dictionary of its keys with its class name), and JSON
// round trips through the object coder.

#include "foundation/KesCodingRegistry.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "KesTestEvaluationContext.h"
#include "KesTestStoredForms.h"
#include "KesTestSupport.h"
#include "values/KesNumber.h"
#include "values/KesValue.h"
#include "values/KesValuesRegistry.h"

#include <QtCore/QHash>
#include <gtest/gtest.h>

#include <map>

// A keyed archive as nested dictionaries: doubles stay full doubles, objects
// that are codable become {"$class": name, keys…}, platform objects are kept.
class KesTestKeyedCoder final : public KesCoder {
public:
    ns::MutableDictionaryPtr archive = ns::MutableDictionary::dictionary();

    // The object must be non-null and codable, as both are used unchecked here; wrap tests for a
    // codable object before it recurses into this. The result is a copy of the coder's mutable
    // dictionary.
    static ns::DictionaryPtr archiveObject(const KesObjectPtr &object)
    {
        KesTestKeyedCoder coder;
        coder.archive->setObject(ns::str(object->className()), QStringLiteral("$class"));
        KesAsCodable(object.get())->encodeWithCoder(coder);
        return coder.archive->copy();
    }
    void encodeObject(const KesObjectPtr &object, const QString &key) override
    {
        // A null object writes no key at all, so on reading containsValueForKey answers false for
        // it.
        if (!object) return;
        archive->setObject(wrap(object), key);
    }
    void encodeDouble(double value, const QString &key) override { archive->setObject(ns::num(value), key); }
    void encodeInteger(std::int64_t value, const QString &key) override { archive->setObject(ns::Number::numberWithInteger(value), key); }
    void encodeBool(bool value, const QString &key) override { archive->setObject(ns::num(value), key); }

private:
    static KesObjectPtr wrap(const KesObjectPtr &object)
    {
        // Elements are wrapped one by one, so codable objects inside nested arrays become
        // dictionaries at whatever depth they lie.
        if (const auto array = kes_cast<ns::Array>(object)) {
            auto out = ns::MutableArray::array();
            for (const KesObjectPtr &e : *array) out->addObject(wrap(e));
            return out->copy();
        }
        if (KesAsCodable(object.get())) return archiveObject(object);
        return object;
    }
};

class KesTestKeyedDecoder final : public KesDecoder {
public:
    explicit KesTestKeyedDecoder(ns::DictionaryPtr archive) : m_archive(std::move(archive)) {}

    // The error is written only on failure and is otherwise left as the caller had it. An object
    // that was built although its decoder failed is dropped, so a non-null result means the whole
    // tree was read.
    static KesObjectPtr unarchiveObject(const ns::DictionaryPtr &archive, KesError *error = nullptr)
    {
        KesTestKeyedDecoder decoder(archive);
        const KesObjectPtr object = decoder.readObject(archive);
        if (decoder.failed() && error) *error = decoder.error();
        return decoder.failed() ? nullptr : object;
    }
    bool containsValueForKey(const QString &key) const override { return m_archive->objectForKey(key) != nullptr; }
    KesObjectPtr decodeObjectForKey(const QString &key) override { return unwrap(m_archive->objectForKey(key)); }
    double decodeDoubleForKey(const QString &key) override
    {
        // When the value isn't a number the result is 0 and the decoder does not fail; the integer
        // and bool readers do the same with 0 and false.
        const auto n = kes_cast<ns::Number>(m_archive->objectForKey(key));
        return n ? n->doubleValue() : 0;
    }
    std::int64_t decodeIntegerForKey(const QString &key) override
    {
        const auto n = kes_cast<ns::Number>(m_archive->objectForKey(key));
        return n ? n->integerValue() : 0;
    }
    bool decodeBoolForKey(const QString &key) override
    {
        const auto n = kes_cast<ns::Number>(m_archive->objectForKey(key));
        return n && n->boolValue();
    }

private:
    KesObjectPtr readObject(const ns::DictionaryPtr &archive)
    {
        const auto name = kes_cast<ns::String>(archive->objectForKey(QStringLiteral("$class")));
        // The object reads its keys from its own dictionary, not from the one that contains it,
        // hence a decoder for each level.
        KesTestKeyedDecoder inner(archive);
        // Numbers are primitives in JSON; the keyed archive uses their keyed form.
        if (name && name->text() == QStringLiteral("KesNumber")) {
            KesObjectPtr number = KesNumber::initWithCoder(inner);
            if (inner.failed()) fail(inner.error().code, inner.error().message);
            return number;
        }
        const KesCodingClassPtr type = name ? KesCodingRegistry::classNamed(name->text()) : nullptr;
        // A dictionary without a class name, a name not in the registry and a class without an
        // initialiser all end in the same error.
        if (!type || !type->initWithCoder) {
            fail(KesCodingError_UnknownClass, QStringLiteral("unknown class"));
            return nullptr;
        }
        KesObjectPtr object = type->initWithCoder(inner);
        // The inner decoder is gone after the return, so its error has to be copied here or the
        // failure would be lost.
        if (inner.failed()) fail(inner.error().code, inner.error().message);
        return object;
    }
    KesObjectPtr unwrap(const KesObjectPtr &object)
    {
        if (!object) return nullptr;
        if (const auto array = kes_cast<ns::Array>(object)) {
            auto out = ns::MutableArray::array();
            for (const KesObjectPtr &e : *array) {
                KesObjectPtr u = unwrap(e);
                // One element that can't be read gives up the whole array; skipping it would shift
                // the elements after it.
                if (!u) return nullptr;
                out->addObject(u);
            }
            return out->copy();
        }
        // A dictionary without "$class" is plain data and is returned as it is, its contents not
        // unwrapped.
        if (const auto d = kes_cast<ns::Dictionary>(object))
            if (d->objectForKey(QStringLiteral("$class"))) return readObject(d);
        return object;
    }
    ns::DictionaryPtr m_archive;
};

// A codable object holding one value provider under "v", so that numbers are
// read where the decoder reads value providers (plain JSON numbers included).
class KesTestHolder final : public KesObject, public KesCodable {
public:
    KesObjectPtr value;
    static std::shared_ptr<const KesTestHolder> holding(KesObjectPtr v)
    {
        auto h = std::make_shared<KesTestHolder>();
        h->value = std::move(v);
        return h;
    }
    static KesObjectPtr initWithCoder(KesDecoder &decoder)
    {
        KesObjectPtr v = decoder.decodeValueProviderForKey(QStringLiteral("v"));
        // A null value without a failure still gives a holder, with a null value in it.
        return decoder.failed() ? nullptr : holding(v);
    }
    void encodeWithCoder(KesCoder &coder) const override { coder.encodeValueProvider(value, QStringLiteral("v")); }
    QString className() const override { return QStringLiteral("KesTestHolder"); }
};

// The JSON text of a value, read back and written again (with the values' classes registered).
inline KesJSONRoundTrip KesRoundTripJSON(const KesObjectPtr &value)
{
    // Reading looks classes up by name, so both registrations come before the round trip.
    KesRegisterValuesClasses();
    KesRegisterCodableClass<KesTestHolder>(QStringLiteral("KesTestHolder"));
    return kesWriteReadWrite(value);
}

// Registers the values' classes only; KesTestHolder is registered by KesRoundTripJSON. The text
// ends at its first zero byte.
inline KesObjectPtr KesDecodeJSON(const char *text, KesError *error)
{
    KesRegisterValuesClasses();
    return KesJSONDecoder::objectFromJSONData(QByteArray(text), error);
}

// The failed cast is recorded with the object's real class name, but the test goes on and receives
// null, so a caller must check the result before using it.
template <class T>
std::shared_ptr<const T> KesAs(const KesObjectPtr &object)
{
    auto typed = kes_cast<T>(object);
    EXPECT_TRUE(typed != nullptr) << (object ? object->className().toStdString() : std::string("nil"));
    return typed;
}
