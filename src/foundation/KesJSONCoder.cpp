/*
 * Turns object graphs into JSON along two paths that must give the same bytes: straight to text
 * through a writer, or as a tree of dictionaries. An object's encodeWithCoder calls back into the
 * encode methods, which pick the path by whether a dictionary or only a text frame is current.
 * Objects with an identity are written as references and put on a stack, which encodedObjects
 * empties one record at a time. The first error stays in the coder and is checked after writing,
 * so callers of the encode methods get no result to test.
 */
#include "foundation/KesJSONCoder.h"

#include "foundation/KesJSONDecoder.h"
#include "foundation/KesJSONPrimitive.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesJSONText.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSIndexSet.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CGGeometry.h"

#include <cmath>
#include <unordered_set>

namespace {

const QString kReferenceKey = QStringLiteral("#r");

// A large structure does not fit the caches, and writing it mostly waits for
// each value's first line: an array's elements are asked for a few places
// ahead, a dictionary's values while its keys are written.
constexpr std::size_t kPrefetchDistance = 4;

static_assert(KesJSONTextWriter::MaximumDepth == KesJSONDecoder::MaximumDepth, "a text the coder writes can always be read back");

// The writer's failure as a coding error: a double JSON cannot hold, or a
// value of the wrong shape.
KesError writingError(const KesJSONTextWriter &writer)
{
    // Only a non-finite double has a code of its own; every other failure of the writer is
    // reported as malformed.
    const long code = writer.failure() == KesJSONTextWriter::Failure::NotFinite ? KesCodingError_NotANumber : KesCodingError_Malformed;
    return KesError{KesCodingErrorDomain, code, writer.failureMessage(), {}};
}

} // namespace

// Lives on the stack of writeTaggedObject for as long as one object's fields are written; m_frame
// points to the innermost one.
struct KesJSONCoder::TextFrame {
    std::vector<QString> keys;
    // A key written twice: the tree keeps the first place with the last
    // value, so the object is written again through the tree.
    bool duplicate = false;
};

KesJSONCoder::KesJSONCoder(KesJSONCoderDelegate *delegate) : m_delegate(delegate) {}
KesJSONCoder::~KesJSONCoder() = default;

void KesJSONCoder::fail(long code, const QString &message)
{
    // Later errors are often consequences of the first, so the first one is kept.
    if (m_failed) return;
    m_failed = true;
    m_error = KesError{KesCodingErrorDomain, code, message, {}};
}

KesObjectPtr KesJSONCoder::jsonRepresentationForObject(const KesObjectPtr &object)
{
    if (!object) return ns::Null::null();
    const KesCodable *codable = KesAsCodable(object.get());
    // Identity is tested before the primitive form, here and in writeObject, so an object that has
    // both becomes a reference on either path.
    if (codable && codable->hasKesCosmosID()) {
        if (!m_delegate) {
            fail(KesCodingError_Reference, KesFormat("No identifier for %@: the coder has no delegate", object->className()));
            return ns::Null::null();
        }
        auto reference = ns::MutableDictionary::dictionary();
        reference->setObject(ns::String::string(referenceForObject(object)), kReferenceKey);
        return reference;
    }
    if (KesIsJSONPrimitive(object.get())) return KesJSONPrimitiveRepresentation(*object, *this);
    KES_ASSERT(codable != nullptr, "Object must conform to %@ (is class %@). %@", QStringLiteral("KesCodable"), object->className(), QString());
    return encodeTaggedObject(object, nullptr);
}

// Prefers the identifier object and takes the text from it; the delegate is asked for a text only
// when it has no object. The delegate is used unchecked, so callers make sure there is one.
QString KesJSONCoder::identifierForObject(const KesObjectPtr &object, KesCosmosIDPtr *identifier)
{
    *identifier = m_delegate->cosmosIDObjectForObject(*this, object);
    return *identifier ? (*identifier)->stringRepresentation() : m_delegate->cosmosIDForObject(*this, object);
}

QString KesJSONCoder::referenceForObject(const KesObjectPtr &object)
{
    addObjectForWriting(object);
    KesCosmosIDPtr identifier;
    const QString cosmosID = identifierForObject(object, &identifier);
    // Text and object are appended together under the same test, so m_childObjects stays parallel
    // to m_children when the delegate answers objects. A second reference to the same identifier
    // adds nothing to either list, but is still written in the JSON.
    if (m_childSet.insert(cosmosID).second) {
        m_children << cosmosID;
        if (identifier) m_childObjects.push_back(std::move(identifier));
    }
    return cosmosID;
}

void KesJSONCoder::addObjectForWriting(const KesObjectPtr &object)
{
    // An object the delegate declines is not remembered, so the delegate is asked again at the
    // next reference. The reference itself is written all the same; only the object's own record
    // is left out.
    if (m_added.count(object.get()) || !m_delegate->shouldEncodeCosmosObject(*this, object)) return;
    m_added.insert(object.get());
    m_queue.push_back(object);
}

// The tree counterpart of writeTaggedObject. The object must be codable, since the result of
// KesAsCodable is used unchecked; the class key goes in first, so it also comes first in the text.
KesObjectPtr KesJSONCoder::encodeTaggedObject(const KesObjectPtr &object, const QString *cosmosID)
{
    auto json = ns::MutableDictionary::dictionary();
    json->setObject(ns::String::string(object->className()), JSON_CLASS_KEY);
    if (cosmosID) json->setObject(ns::String::string(*cosmosID), kReferenceKey);
    ns::MutableDictionary *saved = m_current;
    // A current dictionary makes writesText false, so the fields encoded from here on go into the
    // tree even while a text is being written around it.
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
    // A linear search over the keys written so far, including the class and reference keys, so a
    // field that reuses one of those counts as a duplicate too. The key is still written;
    // writeTaggedObject sorts it out at the end.
    for (const QString &written : m_frame->keys)
        if (written == key) m_frame->duplicate = true;
    m_frame->keys.push_back(key);
    // The comma needs no test for a first key, because the class key is in the text before any
    // field.
    m_writer->put(',');
    m_writer->writeString(key);
    m_writer->put(':');
}

// Every JSON array and object is entered and left as the tree writer does,
// so that the nesting bound and its error are the same. Writing goes on
// after the writer has failed (its text is dropped) so that the coder's own
// errors, which come first, are still met.
void KesJSONCoder::writeObject(const KesObjectPtr &object)
{
    KesJSONTextWriter &w = *m_writer;
    if (!object) { w.writeNull(); return; }
    switch (object->objectKind()) {
    case KesObjectKind::String: w.writeString(static_cast<const ns::String &>(*object).text()); return;
    case KesObjectKind::Number: w.writeNumber(static_cast<const ns::Number &>(*object)); return;
    case KesObjectKind::Array: {
        w.enter();
        w.put('[');
        const ns::Array::Storage &elements = static_cast<const ns::Array &>(*object).objects();
        const std::size_t count = elements.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kPrefetchDistance < count) __builtin_prefetch(elements[i + kPrefetchDistance].get());
            if (i) w.put(',');
            writeObject(elements[i]);
        }
        w.put(']');
        w.leave();
        return;
    }
    case KesObjectKind::Set: {
        w.enter();
        w.writeLiteral("{\"#c\":\"NSSet\",\"values\":");
        // Entered a second time because the values array nests inside the tagged object; both
        // levels are left together after the closing brackets.
        w.enter();
        w.put('[');
        bool first = true;
        static_cast<const ns::Set &>(*object).forEach([&](const KesObjectPtr &member) {
            if (!first) w.put(',');
            first = false;
            writeObject(member);
        });
        w.writeLiteral("]}");
        w.leave();
        w.leave();
        return;
    }
    case KesObjectKind::Dictionary: {
        const auto &dictionary = static_cast<const ns::Dictionary &>(*object);
        w.enter();
        w.writeLiteral("{\"#c\":\"NSDictionary\",\"keys\":");
        w.enter();
        w.put('[');
        bool first = true;
        dictionary.forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
            __builtin_prefetch(value.get()); // written after all the keys
            if (!first) w.put(',');
            first = false;
            writeObject(key);
        });
        w.leave();
        w.writeLiteral("],\"values\":");
        w.enter();
        w.put('[');
        first = true;
        // The second pass relies on forEach giving the same order as the first, since a key and
        // its value are matched only by their position in the two arrays.
        dictionary.forEach([&](const KesObjectPtr &, const KesObjectPtr &value) {
            if (!first) w.put(',');
            first = false;
            writeObject(value);
        });
        w.writeLiteral("]}");
        w.leave();
        w.leave();
        return;
    }
    case KesObjectKind::Data: {
        w.enter();
        w.writeLiteral("{\"#c\":\"NSData\",\"data\":\"");
        w.writeBase64(static_cast<const ns::Data &>(*object).bytes());
        w.writeLiteral("\"}");
        w.leave();
        return;
    }
    case KesObjectKind::IndexSet: {
        w.enter();
        w.writeLiteral("{\"#c\":\"NSIndexSet\",\"indexes\":");
        w.enter();
        w.put('[');
        bool first = true;
        for (std::uint64_t i : static_cast<const ns::IndexSet &>(*object).indexes()) {
            if (!first) w.put(',');
            first = false;
            w.writeUnsigned(i);
        }
        w.writeLiteral("]}");
        w.leave();
        w.leave();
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
        const QString cosmosID = referenceForObject(object);
        w.enter();
        w.writeLiteral("{\"#r\":");
        w.writeString(cosmosID);
        w.put('}');
        w.leave();
        return;
    }
    if (KesIsJSONPrimitive(object.get())) {
        // A primitive of our own answers its form as a (small) tree.
        const KesObjectPtr form = KesJSONPrimitiveRepresentation(*object, *this);
        w.writeValue(form.get());
        return;
    }
    KES_ASSERT(codable != nullptr, "Object must conform to %@ (is class %@). %@", QStringLiteral("KesCodable"), object->className(), QString());
    writeTaggedObject(object, nullptr);
}

void KesJSONCoder::writeTaggedObject(const KesObjectPtr &object, const QString *cosmosID)
{
    KesJSONTextWriter &w = *m_writer;
    // These three marks, taken before anything is written, let the attempt be undone as a whole if
    // a duplicate key turns up.
    const qsizetype start = w.size();
    const std::size_t queued = m_queue.size();
    const qsizetype children = m_children.size();
    w.enter();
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
    // With a frame set and no current dictionary, writesText is true for the fields of this
    // object. Both pointers are put back afterwards, so an enclosing object goes on with its own
    // keys.
    m_current = nullptr;
    KesAsCodable(object.get())->encodeWithCoder(*this);
    m_frame = savedFrame;
    m_current = savedCurrent;
    w.put('}');
    w.leave();
    // Fields x = 1, y = 2, x = 3 would leave two x keys in the text; written through the tree they
    // become x = 3, y = 2.
    if (!frame.duplicate) return;
    // Taken back, with what it queued, and written through the tree.
    w.truncate(start);
    // Must come before the queue is cut, while the entries can still be read. Objects left in
    // m_added would be taken for queued in the second pass and never get a record.
    for (std::size_t i = queued; i < m_queue.size(); ++i) m_added.erase(m_queue[i].get());
    m_queue.resize(queued);
    // Only identifiers first met inside this object are withdrawn. Those of the enclosing object,
    // met earlier, stay in both the list and the set.
    while (m_children.size() > children) {
        m_childSet.erase(m_children.last());
        m_children.removeLast();
    }
    if (m_childObjects.size() > static_cast<std::size_t>(children)) m_childObjects.resize(static_cast<std::size_t>(children));
    // By now the writer has left this object's level and m_frame is the enclosing one again, so
    // the tree is written at the same place and depth as the text it replaces. This runs
    // encodeWithCoder a second time for the same object.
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
    // The nested value is built in full before it is stored, and the target is put back as
    // current, so the value lands in the dictionary of the object that asked for it.
    KesObjectPtr value = jsonRepresentationForObject(object);
    m_current = target;
    setValue(std::move(value), key);
}

void KesJSONCoder::encodeDouble(double value, const QString &key)
{
    // Tested before the path is chosen, so both paths report the same error, naming the key.
    // Nothing is written for the field, and the failed flag makes the callers drop the whole text.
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

void KesJSONCoder::encodeCGPoint(const cg::Point &point, const QString &key)
{
    // Both coordinates are tested before the key is written, so a point is never left half
    // written.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        fail(KesCodingError_NotANumber, KesFormat("The point {%g, %g} for key %@ cannot be written as JSON", point.x, point.y, key));
        return;
    }
    if (writesText()) {
        KesJSONTextWriter &w = *m_writer;
        writeKey(key);
        // The point counts as one nesting level here, as its dictionary does on the tree path, and
        // the keys follow the same order as the tree below.
        w.enter();
        w.writeLiteral("{\"#c\":\"KesPoint2D\",\"x\":");
        w.writeDouble(KesRoundDoubleForCoding(point.x));
        w.writeLiteral(",\"y\":");
        w.writeDouble(KesRoundDoubleForCoding(point.y));
        w.put('}');
        w.leave();
        return;
    }
    auto json = ns::MutableDictionary::dictionary();
    json->setObject(ns::String::string(QStringLiteral("KesPoint2D")), JSON_CLASS_KEY);
    json->setObject(ns::Number::numberWithDouble(KesRoundDoubleForCoding(point.x)), QStringLiteral("x"));
    json->setObject(ns::Number::numberWithDouble(KesRoundDoubleForCoding(point.y)), QStringLiteral("y"));
    setValue(std::move(json), key);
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

QByteArray KesJSONCoder::dataWithJSONObject(const KesObjectPtr &json, KesError *error)
{
    KesJSONTextWriter writer;
    writer.writeValue(json.get());
    if (writer.failed()) {
        if (error) *error = writingError(writer);
        return {};
    }
    return writer.take();
}

QByteArray KesJSONCoder::jsonDataForObject(const KesObjectPtr &object, KesError *error, KesJSONCoderDelegate *delegate)
{
    KesJSONCoder coder(delegate);
    KesJSONTextWriter writer;
    // No frame exists yet: writeObject writes the value itself, and a frame appears only once a
    // tagged object is entered. Objects queued by references are discarded with the coder.
    coder.m_writer = &writer;
    coder.writeObject(object);
    coder.m_writer = nullptr;
    // The coder's error takes precedence, as it can name the key or class concerned, while the
    // writer knows only the text.
    if (coder.failed() || writer.failed()) {
        if (error) *error = coder.failed() ? coder.error() : writingError(writer);
        return {};
    }
    return writer.take();
}

std::optional<std::vector<KesJSONEncodedObject>> KesJSONCoder::encodedObjects(const std::vector<KesObjectPtr> &roots,
                                                                              KesJSONCoderDelegate *delegate, KesError *error)
{
    KES_ASSERT(delegate != nullptr);
    {
        // A null root takes part in this count, so one is tolerated and skipped below, but two
        // would trip the assertion.
        std::unordered_set<const KesObject *> distinct;
        for (const auto &root : roots) distinct.insert(root.get());
        KES_ASSERT_TEXT(distinct.size() == roots.size(), "objects.count == objects.set.count");
    }
    KesJSONCoder coder(delegate);
    std::vector<KesJSONEncodedObject> result;
    for (const auto &root : roots) {
        // Roots pass the delegate's test as well, so a declined root gets no record.
        if (root) coder.addObjectForWriting(root);
    }
    while (!coder.m_queue.empty()) {
        // The pointer is copied before the pop, which would otherwise release what may be the last
        // hold on the object. Writing it can push more: with roots A and B, B is written first,
        // then what B newly references, then A.
        const KesObjectPtr object = coder.m_queue.back();
        coder.m_queue.pop_back();
        const KesCodable *codable = KesAsCodable(object.get());
        KES_ASSERT(codable != nullptr, "Object must conform to %@ (is class %@). %@", QStringLiteral("KesCodable"), object->className(), QString());
        KesCosmosIDPtr identifier;
        const QString cosmosID = coder.identifierForObject(object, &identifier);
        // The child lists belong to one record and start empty each time, whereas m_added lasts
        // for the whole run and keeps an object from being written twice.
        coder.m_children.clear();
        coder.m_childObjects.clear();
        coder.m_childSet.clear();
        KesJSONTextWriter writer(256);
        coder.m_writer = &writer;
        coder.writeTaggedObject(object, &cosmosID);
        coder.m_writer = nullptr;
        if (coder.failed() || writer.failed()) {
            if (error) *error = coder.failed() ? coder.error() : writingError(writer);
            // One failure gives up the whole run, including the records already finished.
            return std::nullopt;
        }
        // A delegate answers objects for every identifier or for none.
        KES_ASSERT(coder.m_childObjects.empty() || coder.m_childObjects.size() == static_cast<std::size_t>(coder.m_children.size()));
        result.push_back(KesJSONEncodedObject{cosmosID, coder.m_children, writer.take(), std::move(identifier), coder.m_childObjects});
    }
    return result;
}

QByteArray KesJSONCoder::encodedDataForObject(const KesObjectPtr &object, KesJSONCoderDelegate *delegate, KesError *error)
{
    // The whole reachable graph is encoded although only the first record is kept, so a failure in
    // a referenced object also empties the result. If the delegate declines the object, the result
    // is empty with no error set.
    const auto encoded = encodedObjects({object}, delegate, error);
    return encoded && !encoded->empty() ? encoded->front().json : QByteArray();
}
