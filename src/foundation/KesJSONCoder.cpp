#include "foundation/KesJSONCoder.h"

#include "foundation/KesJSONPrimitive.h"
#include "foundation/KesJSONWriter.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSIndexSet.h"
#include "platform/core/NSScalars.h"

#include <cmath>
#include <unordered_set>

namespace {

const QString kReferenceKey = QStringLiteral("#r");

} // namespace

namespace {

// The JSON arrays and objects a part of the text opens, counted against the
// reader's depth as the tree writer counts them. Writing goes on past the
// depth, so that an error of the coder met later still comes first.
struct Nesting {
    KesJSONTextWriter &writer;
    int levels;
    Nesting(KesJSONTextWriter &w, int n) : writer(w), levels(n)
    {
        for (int i = 0; i < levels; ++i) writer.enter();
    }
    ~Nesting() { release(); }
    void release()
    {
        for (int i = 0; i < levels; ++i) writer.leave();
        levels = 0;
    }
};

} // namespace

struct KesJSONCoder::TextFrame {
    std::vector<QString> keys;
    // A key written twice: the tree form keeps the first place with the last
    // value, so the object is written again through the tree.
    bool duplicate = false;
};

KesJSONCoder::KesJSONCoder(KesJSONCoderDelegate *delegate) : m_delegate(delegate) {}
KesJSONCoder::~KesJSONCoder() = default;

void KesJSONCoder::fail(long code, const QString &message)
{
    if (m_failed) return;
    m_failed = true;
    m_error = KesError{KesCodingErrorDomain, code, message, {}};
}

KesObjectPtr KesJSONCoder::jsonRepresentationForObject(const KesObjectPtr &object)
{
    if (!object) return ns::Null::null();
    const KesCodable *codable = KesAsCodable(object.get());
    if (codable && codable->hasKesCosmosID()) {
        if (!m_delegate) {
            fail(KesCodingError_Reference, KesFormat("No identifier for %@: the coder has no delegate", object->className()));
            return ns::Null::null();
        }
        const QString cosmosID = m_delegate->cosmosIDForObject(*this, object);
        if (!m_children.contains(cosmosID)) m_children << cosmosID;
        m_queue.push_back(object);
        auto reference = ns::MutableDictionary::dictionary();
        reference->setObject(ns::String::string(cosmosID), kReferenceKey);
        return reference;
    }
    if (KesIsJSONPrimitive(object.get())) return KesJSONPrimitiveRepresentation(*object, *this);
    KES_ASSERT(codable != nullptr, "Object must conform to %@ (is class %@). %@", QStringLiteral("KesCodable"), object->className(), QString());
    return encodeTaggedObject(object, nullptr);
}

KesObjectPtr KesJSONCoder::encodeTaggedObject(const KesObjectPtr &object, const QString *cosmosID)
{
    auto json = ns::MutableDictionary::dictionary();
    json->setObject(ns::String::string(object->className()), JSON_CLASS_KEY);
    if (cosmosID) json->setObject(ns::String::string(*cosmosID), kReferenceKey);
    ns::MutableDictionary *saved = m_current;
    m_current = json.get();
    KesAsCodable(object.get())->encodeWithCoder(*this);
    m_current = saved;
    return json;
}

void KesJSONCoder::setValue(KesObjectPtr value, const QString &key)
{
    KES_ASSERT(m_current != nullptr, "Keys can only be encoded inside encodeWithCoder (key %@)", key);
    m_current->setObject(std::move(value), key);
}

void KesJSONCoder::writeKey(const QString &key)
{
    for (const QString &written : m_frame->keys)
        if (written == key) m_frame->duplicate = true;
    m_frame->keys.push_back(key);
    m_writer->put(',');
    m_writer->writeString(key);
    m_writer->put(':');
}

void KesJSONCoder::writeReference(const QString &cosmosID)
{
    const Nesting nesting(*m_writer, 1);
    m_writer->writeLiteral("{\"#r\":");
    m_writer->writeString(cosmosID);
    m_writer->put('}');
}

// The bytes of jsonRepresentationForObject written by the tree writer, with
// the plain values switched on their kind and codable objects filled by
// their encodeWithCoder straight into the text.
void KesJSONCoder::writeObject(const KesObjectPtr &object)
{
    KesJSONTextWriter &w = *m_writer;
    if (!object) { w.writeNull(); return; }
    switch (object->objectKind()) {
    case KesObjectKind::String: w.writeString(static_cast<const ns::String &>(*object).text()); return;
    case KesObjectKind::Number: w.writeNumber(static_cast<const ns::Number &>(*object)); return;
    case KesObjectKind::Array: {
        const Nesting nesting(w, 1);
        w.put('[');
        bool first = true;
        for (const KesObjectPtr &element : static_cast<const ns::Array &>(*object)) {
            if (!first) w.put(',');
            first = false;
            writeObject(element);
        }
        w.put(']');
        return;
    }
    case KesObjectKind::Set: {
        const Nesting nesting(w, 2);
        w.writeLiteral("{\"#c\":\"NSSet\",\"values\":[");
        bool first = true;
        static_cast<const ns::Set &>(*object).forEach([&](const KesObjectPtr &member) {
            if (!first) w.put(',');
            first = false;
            writeObject(member);
        });
        w.writeLiteral("]}");
        return;
    }
    case KesObjectKind::Dictionary: {
        const auto &dictionary = static_cast<const ns::Dictionary &>(*object);
        const Nesting nesting(w, 2);
        w.writeLiteral("{\"#c\":\"NSDictionary\",\"keys\":[");
        bool first = true;
        dictionary.forEach([&](const KesObjectPtr &key, const KesObjectPtr &) {
            if (!first) w.put(',');
            first = false;
            writeObject(key);
        });
        w.writeLiteral("],\"values\":[");
        first = true;
        dictionary.forEach([&](const KesObjectPtr &, const KesObjectPtr &value) {
            if (!first) w.put(',');
            first = false;
            writeObject(value);
        });
        w.writeLiteral("]}");
        return;
    }
    case KesObjectKind::Data: {
        const QByteArray base64 = static_cast<const ns::Data &>(*object).bytes().toBase64();
        const Nesting nesting(w, 1);
        w.writeLiteral("{\"#c\":\"NSData\",\"data\":\"");
        w.writeRaw(base64.constData(), static_cast<std::size_t>(base64.size()));
        w.writeLiteral("\"}");
        return;
    }
    case KesObjectKind::IndexSet: {
        const Nesting nesting(w, 2);
        w.writeLiteral("{\"#c\":\"NSIndexSet\",\"indexes\":[");
        bool first = true;
        for (std::uint64_t i : static_cast<const ns::IndexSet &>(*object).indexes()) {
            if (!first) w.put(',');
            first = false;
            w.writeUnsigned(i);
        }
        w.writeLiteral("]}");
        return;
    }
    default: break;
    }
    const KesCodable *codable = KesAsCodable(object.get());
    if (codable && codable->hasKesCosmosID()) {
        if (!m_delegate) {
            fail(KesCodingError_Reference, KesFormat("No identifier for %@: the coder has no delegate", object->className()));
            w.writeNull();
            return;
        }
        const QString cosmosID = m_delegate->cosmosIDForObject(*this, object);
        if (!m_children.contains(cosmosID)) m_children << cosmosID;
        m_queue.push_back(object);
        writeReference(cosmosID);
        return;
    }
    if (KesIsJSONPrimitive(object.get())) {
        w.writeValue(KesJSONPrimitiveRepresentation(*object, *this).get());
        return;
    }
    KES_ASSERT(codable != nullptr, "Object must conform to %@ (is class %@). %@", QStringLiteral("KesCodable"), object->className(), QString());
    writeTaggedObject(object, nullptr);
}

void KesJSONCoder::writeTaggedObject(const KesObjectPtr &object, const QString *cosmosID)
{
    KesJSONTextWriter &w = *m_writer;
    const qsizetype start = w.size();
    const std::size_t queued = m_queue.size();
    const qsizetype children = m_children.size();
    Nesting nesting(w, 1);
    w.writeLiteral("{\"#c\":");
    w.writeString(object->className());
    TextFrame frame;
    frame.keys.push_back(JSON_CLASS_KEY);
    if (cosmosID) {
        w.writeLiteral(",\"#r\":");
        w.writeString(*cosmosID);
        frame.keys.push_back(kReferenceKey);
    }
    TextFrame *savedFrame = m_frame;
    ns::MutableDictionary *savedCurrent = m_current;
    m_frame = &frame;
    m_current = nullptr;
    KesAsCodable(object.get())->encodeWithCoder(*this);
    m_frame = savedFrame;
    m_current = savedCurrent;
    if (!frame.duplicate) {
        w.put('}');
        return;
    }
    w.truncate(start);
    nesting.release();
    m_queue.resize(queued);
    while (m_children.size() > children) m_children.removeLast();
    w.writeValue(encodeTaggedObject(object, cosmosID).get());
}

void KesJSONCoder::encodeObject(const KesObjectPtr &object, const QString &key)
{
    if (writesText()) {
        writeKey(key);
        writeObject(object);
        return;
    }
    ns::MutableDictionary *target = m_current;
    KesObjectPtr value = jsonRepresentationForObject(object);
    m_current = target;
    setValue(std::move(value), key);
}

void KesJSONCoder::encodeDouble(double value, const QString &key)
{
    if (!std::isfinite(value)) {
        fail(KesCodingError_NotANumber, KesFormat("The double %g for key %@ cannot be written as JSON", value, key));
        return;
    }
    if (writesText()) {
        writeKey(key);
        m_writer->writeDouble(KesRoundDoubleForCoding(value));
        return;
    }
    setValue(ns::Number::numberWithDouble(KesRoundDoubleForCoding(value)), key);
}

void KesJSONCoder::encodeInteger(std::int64_t value, const QString &key)
{
    if (writesText()) {
        writeKey(key);
        m_writer->writeInteger(value);
        return;
    }
    setValue(ns::Number::numberWithInteger(value), key);
}

void KesJSONCoder::encodeBool(bool value, const QString &key)
{
    if (writesText()) {
        writeKey(key);
        m_writer->writeBool(value);
        return;
    }
    setValue(ns::Number::numberWithBool(value), key);
}

QByteArray KesJSONCoder::jsonDataForObject(const KesObjectPtr &object, KesError *error, KesJSONCoderDelegate *delegate)
{
    KesJSONCoder coder(delegate);
    KesJSONTextWriter writer;
    coder.m_writer = &writer;
    coder.writeObject(object);
    coder.m_writer = nullptr;
    if (coder.failed() || writer.failed()) {
        if (error) *error = coder.failed() ? coder.error() : writer.error();
        return {};
    }
    return writer.take();
}

std::optional<std::vector<KesJSONEncodedObject>> KesJSONCoder::encodedObjects(const std::vector<KesObjectPtr> &roots,
                                                                              KesJSONCoderDelegate *delegate, KesError *error)
{
    KES_ASSERT(delegate != nullptr);
    KesJSONCoder coder(delegate);
    std::vector<KesJSONEncodedObject> result;
    std::unordered_set<const KesObject *> seen;
    coder.m_queue = roots;
    for (std::size_t next = 0; next < coder.m_queue.size(); ++next) {
        const KesObjectPtr object = coder.m_queue[next];
        if (!object || !seen.insert(object.get()).second) continue;
        if (!delegate->shouldEncodeCosmosObject(coder, object)) continue;
        const KesCodable *codable = KesAsCodable(object.get());
        KES_ASSERT(codable != nullptr, "Object must conform to %@ (is class %@). %@", QStringLiteral("KesCodable"), object->className(), QString());
        const QString cosmosID = delegate->cosmosIDForObject(coder, object);
        coder.m_children.clear();
        KesJSONTextWriter writer(256);
        coder.m_writer = &writer;
        coder.writeTaggedObject(object, &cosmosID);
        coder.m_writer = nullptr;
        if (coder.failed() || writer.failed()) {
            if (error) *error = coder.failed() ? coder.error() : writer.error();
            return std::nullopt;
        }
        result.push_back(KesJSONEncodedObject{cosmosID, coder.m_children, writer.take()});
    }
    return result;
}
