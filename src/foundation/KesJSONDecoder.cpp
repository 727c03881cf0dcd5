#include "foundation/KesJSONDecoder.h"

#include "foundation/KesCodingRegistry.h"
#include "foundation/KesCoderAdditions.h"
#include "foundation/KesJSONPrimitive.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CGGeometry.h"

#include <QtCore/QHash>
#include <cmath>

namespace {

const QString kReferenceKey = QStringLiteral("#r");
const QString kNumberKey = QStringLiteral("#n");

QString classNameOf(const KesObject *object) { return object ? object->className() : QStringLiteral("nil"); }

QString stringFor(const ns::Dictionary &json, const QString &key)
{
    const auto *s = dynamic_cast<const ns::String *>(json.objectForKey(key).get());
    return s ? s->text() : QString();
}

} // namespace

// The texts of one decodeObjectsFromArrayOfJSONs call: objects are decoded on
// demand so that a reference may name a text that comes later.
struct KesJSONDecoder::Batch {
    std::vector<KesObjectPtr> trees;
    QHash<QString, std::size_t> indexOfCosmosID;
    std::vector<KesObjectPtr> objects;
    std::vector<int> state; // 0 not decoded, 1 in progress, 2 done
};

KesJSONDecoder::KesJSONDecoder(KesJSONDecoderDelegate *delegate) : m_delegate(delegate) {}
KesJSONDecoder::~KesJSONDecoder() = default;

KesObjectPtr KesJSONDecoder::objectForJSONRepresentation(const KesObjectPtr &json)
{
    if (failed() || !json || ns::isNull(json)) return nullptr;
    if (m_depth >= MaximumDepth) {
        fail(KesCodingError_Malformed, KesFormat("The JSON value nests deeper than %d levels", MaximumDepth));
        return nullptr;
    }
    struct DepthGuard {
        int &depth;
        explicit DepthGuard(int &d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_depth);

    if (const auto *object = dynamic_cast<const ns::Dictionary *>(json.get())) {
        if (const KesObjectPtr reference = object->objectForKey(kReferenceKey); reference && !object->objectForKey(JSON_CLASS_KEY)) {
            const auto *identifier = dynamic_cast<const ns::String *>(reference.get());
            if (!identifier) {
                fail(KesCodingError_Malformed, KesFormat("A reference must be a string (found %@)", reference->className()));
                return nullptr;
            }
            return resolveReference(identifier->text());
        }
        if (object->objectForKey(kNumberKey)) return readNumberValue(json);
        const KesObjectPtr tag = object->objectForKey(JSON_CLASS_KEY);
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
        const ns::Dictionary *saved = m_current;
        m_current = &json;
        object = type->initWithCoder ? type->initWithCoder(*this) : nullptr;
        m_current = saved;
    }
    if (!object && !failed()) fail(KesCodingError_Malformed, KesFormat("Could not read an object of class %@", className));
    return failed() ? nullptr : object;
}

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
        if (auto it = m_batch->indexOfCosmosID.constFind(cosmosID); it != m_batch->indexOfCosmosID.constEnd()) {
            const std::size_t i = *it;
            if (m_batch->state[i] == 2) return m_batch->objects[i];
            if (m_batch->state[i] == 1) {
                fail(KesCodingError_Reference, KesFormat("The object %@ refers to itself", cosmosID));
                return nullptr;
            }
            m_batch->state[i] = 1;
            const auto &tree = static_cast<const ns::Dictionary &>(*m_batch->trees[i]);
            KesObjectPtr object = decodeTaggedObject(tree, stringFor(tree, JSON_CLASS_KEY), true);
            m_batch->state[i] = 2;
            m_batch->objects[i] = object;
            if (object && m_delegate) m_delegate->didCreateObject(*this, object, cosmosID);
            return object;
        }
    }
    fail(KesCodingError_Reference, KesFormat("No object for the reference %@", cosmosID));
    return nullptr;
}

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

KesObjectPtr KesJSONDecoder::valueForKey(const QString &key) const { return m_current ? m_current->objectForKey(key) : nullptr; }

bool KesJSONDecoder::containsValueForKey(const QString &key) const { return valueForKey(key) != nullptr; }

KesObjectPtr KesJSONDecoder::decodeObjectForKey(const QString &key) { return objectForJSONRepresentation(valueForKey(key)); }

double KesJSONDecoder::decodeDoubleForKey(const QString &key)
{
    const KesObjectPtr value = valueForKey(key);
    if (!value || ns::isNull(value)) return 0;
    if (const auto *n = dynamic_cast<const ns::Number *>(value.get())) return n->doubleValue();
    fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a number (is class %@)", key, value->className()));
    return 0;
}

std::int64_t KesJSONDecoder::decodeIntegerForKey(const QString &key)
{
    const KesObjectPtr value = valueForKey(key);
    if (const auto *n = dynamic_cast<const ns::Number *>(value.get())) return n->integerValue();
    fail(KesCodingError_Malformed, KesFormat("Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"), classNameOf(value.get()),
                                             KesFormat("(key %@)", key)));
    return 0;
}

bool KesJSONDecoder::decodeBoolForKey(const QString &key)
{
    const KesObjectPtr value = valueForKey(key);
    if (!value || ns::isNull(value)) return false;
    if (const auto *n = dynamic_cast<const ns::Number *>(value.get())) return n->boolValue();
    fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a number (is class %@)", key, value->className()));
    return false;
}

KesObjectPtr KesJSONDecoder::decodeValueProviderForKey(const QString &key)
{
    const KesObjectPtr value = valueForKey(key);
    if (!value) {
        fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", key));
        return nullptr;
    }
    if (kes_isKind<ns::Number>(value.get())) return readNumberValue(value);
    return objectForJSONRepresentation(value);
}

cg::Point KesJSONDecoder::decodeCGPointForKey(const QString &key)
{
    const KesObjectPtr value = valueForKey(key);
    if (!value) return cg::Point(0, 0);
    // Texts written before points had their own form hold the keyed-archive text "{x, y}".
    if (const auto *text = dynamic_cast<const ns::String *>(value.get())) {
        cg::Point stored(0, 0);
        if (kes::CGPointFromString(text->text(), &stored)) return stored;
        fail(KesCodingError_Malformed, KesFormat("The point for key %@ is not the text of a finite point", key));
        return cg::Point(0, 0);
    }
    const auto *point = dynamic_cast<const ns::Dictionary *>(value.get());
    const auto *x = point ? dynamic_cast<const ns::Number *>(point->objectForKey(QStringLiteral("x")).get()) : nullptr;
    const auto *y = point ? dynamic_cast<const ns::Number *>(point->objectForKey(QStringLiteral("y")).get()) : nullptr;
    if (!point || stringFor(*point, JSON_CLASS_KEY) != QStringLiteral("KesPoint2D") || !x || !y || !std::isfinite(x->doubleValue()) ||
        !std::isfinite(y->doubleValue())) {
        fail(KesCodingError_Malformed, KesFormat("The value for key %@ must be a point {\"#c\": \"KesPoint2D\", \"x\", \"y\"}", key));
        return cg::Point(0, 0);
    }
    return cg::Point(x->doubleValue(), y->doubleValue());
}

std::shared_ptr<const ns::Array> KesJSONDecoder::decodeArrayOfValueProvidersForKey(const QString &key)
{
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

KesObjectPtr KesJSONDecoder::objectFromJSONData(const QByteArray &data, KesError *error, KesJSONDecoderDelegate *delegate)
{
    const KesObjectPtr tree = JSONObjectWithData(data, error);
    if (!tree) return nullptr;
    KesJSONDecoder decoder(delegate);
    KesObjectPtr object = decoder.objectForJSONRepresentation(tree);
    if (decoder.failed()) {
        if (error) *error = decoder.error();
        return nullptr;
    }
    return object;
}

ns::ArrayPtr KesJSONDecoder::decodeObjectsFromArrayOfJSONs(const std::vector<QByteArray> &jsons, KesJSONDecoderDelegate *delegate, KesError *error)
{
    Batch batch;
    for (std::size_t i = 0; i < jsons.size(); ++i) {
        KesError parseError;
        KesObjectPtr tree = JSONObjectWithData(jsons[i], &parseError);
        const auto *object = dynamic_cast<const ns::Dictionary *>(tree.get());
        if (tree && (!object || stringFor(*object, JSON_CLASS_KEY).isEmpty() || stringFor(*object, kReferenceKey).isEmpty()))
            parseError = KesError{KesCodingErrorDomain, KesCodingError_Malformed,
                                  QStringLiteral("A stored object must be a JSON object with a class tag \"#c\" and an identifier \"#r\""), {}};
        if (!parseError.isNull()) {
            KesLog("%@: Decoding Error: %@", QStringLiteral("KesJSONDecoder"), parseError.message);
            if (error) *error = parseError;
            return nullptr;
        }
        const QString cosmosID = stringFor(*object, kReferenceKey);
        if (batch.indexOfCosmosID.contains(cosmosID)) {
            parseError = KesError{KesCodingErrorDomain, KesCodingError_Malformed, KesFormat("Two stored objects share the identifier %@", cosmosID), {}};
            KesLog("%@: Decoding Error: %@", QStringLiteral("KesJSONDecoder"), parseError.message);
            if (error) *error = parseError;
            return nullptr;
        }
        batch.indexOfCosmosID.insert(cosmosID, i);
        batch.trees.push_back(std::move(tree));
    }
    batch.objects.resize(batch.trees.size());
    batch.state.assign(batch.trees.size(), 0);

    KesJSONDecoder decoder(delegate);
    decoder.m_batch = &batch;
    auto result = ns::MutableArray::array();
    for (std::size_t i = 0; i < batch.trees.size(); ++i) {
        const auto &tree = static_cast<const ns::Dictionary &>(*batch.trees[i]);
        KesObjectPtr object = decoder.resolveReference(stringFor(tree, kReferenceKey));
        if (decoder.failed() || !object) {
            if (error) *error = decoder.failed() ? decoder.error() : KesError{KesCodingErrorDomain, KesCodingError_Malformed, QStringLiteral("Could not read an object"), {}};
            return nullptr;
        }
        result->addObject(std::move(object));
    }
    return result;
}
