#include "foundation/KesJSONCoder.h"

#include "foundation/KesJSONPrimitive.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CGGeometry.h"

#include <cmath>
#include <unordered_set>

namespace {

const QString kReferenceKey = QStringLiteral("#r");

} // namespace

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
        addObjectForWriting(object);
        const QString cosmosID = m_delegate->cosmosIDForObject(*this, object);
        if (!m_children.contains(cosmosID)) m_children << cosmosID;
        auto reference = ns::MutableDictionary::dictionary();
        reference->setObject(ns::String::string(cosmosID), kReferenceKey);
        return reference;
    }
    if (KesIsJSONPrimitive(object.get())) return KesJSONPrimitiveRepresentation(*object, *this);
    KES_ASSERT(codable != nullptr, "Object must conform to %@ (is class %@). %@", QStringLiteral("KesCodable"), object->className(), QString());
    return encodeTaggedObject(object, nullptr);
}

void KesJSONCoder::addObjectForWriting(const KesObjectPtr &object)
{
    if (m_added.count(object.get()) || !m_delegate->shouldEncodeCosmosObject(*this, object)) return;
    m_added.insert(object.get());
    m_queue.push_back(object);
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

void KesJSONCoder::encodeObject(const KesObjectPtr &object, const QString &key)
{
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
    setValue(ns::Number::numberWithDouble(KesRoundDoubleForCoding(value)), key);
}

void KesJSONCoder::encodeCGPoint(const cg::Point &point, const QString &key)
{
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        fail(KesCodingError_NotANumber, KesFormat("The point {%g, %g} for key %@ cannot be written as JSON", point.x, point.y, key));
        return;
    }
    auto json = ns::MutableDictionary::dictionary();
    json->setObject(ns::String::string(QStringLiteral("KesPoint2D")), JSON_CLASS_KEY);
    json->setObject(ns::Number::numberWithDouble(KesRoundDoubleForCoding(point.x)), QStringLiteral("x"));
    json->setObject(ns::Number::numberWithDouble(KesRoundDoubleForCoding(point.y)), QStringLiteral("y"));
    setValue(std::move(json), key);
}

void KesJSONCoder::encodeInteger(std::int64_t value, const QString &key) { setValue(ns::Number::numberWithInteger(value), key); }

void KesJSONCoder::encodeBool(bool value, const QString &key) { setValue(ns::Number::numberWithBool(value), key); }

QByteArray KesJSONCoder::jsonDataForObject(const KesObjectPtr &object, KesError *error, KesJSONCoderDelegate *delegate)
{
    KesJSONCoder coder(delegate);
    const KesObjectPtr json = coder.jsonRepresentationForObject(object);
    if (coder.failed()) {
        if (error) *error = coder.error();
        return {};
    }
    return dataWithJSONObject(json, error);
}

std::optional<std::vector<KesJSONEncodedObject>> KesJSONCoder::encodedObjects(const std::vector<KesObjectPtr> &roots,
                                                                              KesJSONCoderDelegate *delegate, KesError *error)
{
    KES_ASSERT(delegate != nullptr);
    {
        std::unordered_set<const KesObject *> distinct;
        for (const auto &root : roots) distinct.insert(root.get());
        KES_ASSERT_TEXT(distinct.size() == roots.size(), "objects.count == objects.set.count");
    }
    KesJSONCoder coder(delegate);
    std::vector<KesJSONEncodedObject> result;
    for (const auto &root : roots) {
        if (root) coder.addObjectForWriting(root);
    }
    while (!coder.m_queue.empty()) {
        const KesObjectPtr object = coder.m_queue.back();
        coder.m_queue.pop_back();
        const KesCodable *codable = KesAsCodable(object.get());
        KES_ASSERT(codable != nullptr, "Object must conform to %@ (is class %@). %@", QStringLiteral("KesCodable"), object->className(), QString());
        const QString cosmosID = delegate->cosmosIDForObject(coder, object);
        coder.m_children.clear();
        const KesObjectPtr json = coder.encodeTaggedObject(object, &cosmosID);
        QByteArray data;
        if (!coder.failed()) data = dataWithJSONObject(json, error);
        if (coder.failed() || data.isEmpty()) {
            if (coder.failed() && error) *error = coder.error();
            return std::nullopt;
        }
        result.push_back(KesJSONEncodedObject{cosmosID, coder.m_children, std::move(data)});
    }
    return result;
}

QByteArray KesJSONCoder::encodedDataForObject(const KesObjectPtr &object, KesJSONCoderDelegate *delegate, KesError *error)
{
    const auto encoded = encodedObjects({object}, delegate, error);
    return encoded && !encoded->empty() ? encoded->front().json : QByteArray();
}
