#pragma once
// The object JSON coder: writes values as JSON, class-tagged codable objects
// as JSON objects filled by their encodeWithCoder, and objects with an
// instance identity as references {"#r": identifier} to JSON texts of their
// own. Output is deterministic: the same objects give the same bytes (keys in
// the order written, sets and dictionaries in their insertion order).

#include "foundation/KesCoding.h"
#include "foundation/KesUniversalID.h"

#include <QtCore/QByteArray>
#include <QtCore/QHashFunctions>
#include <QtCore/QStringList>
#include <optional>
#include <unordered_set>
#include <vector>

class KesJSONCoder;
class KesJSONTextWriter;
namespace ns { class MutableDictionary; }

// Assigns the identifiers of objects with an instance identity (their text form).
class KesJSONCoderDelegate {
public:
    virtual ~KesJSONCoderDelegate() = default;
    virtual QString cosmosIDForObject(KesJSONCoder &coder, const KesObjectPtr &object) = 0;
    // The identifier itself, for a delegate that keeps it as an object (its
    // text is then cosmosIDForObject's): the written objects hand it over, and
    // a store needs not read hundreds of thousands of texts back. Nil when
    // the delegate has only texts.
    virtual KesCosmosIDPtr cosmosIDObjectForObject(KesJSONCoder &coder, const KesObjectPtr &object) { (void)coder; (void)object; return nullptr; }
    virtual bool shouldEncodeCosmosObject(KesJSONCoder &coder, const KesObjectPtr &object) { (void)coder; (void)object; return true; }
};

struct KesJSONEncodedObject {
    QString cosmosID;
    QStringList children; // identifiers it references, each once, in the order first met
    QByteArray json;      // its JSON text (UTF-8)
    // The same identifiers as objects, when the delegate answers them
    // (cosmosIDObjectForObject); else nil and empty.
    KesCosmosIDPtr cosmosIDObject;
    std::vector<KesCosmosIDPtr> childObjects;
};

class KesJSONCoder final : public KesCoder {
public:
    explicit KesJSONCoder(KesJSONCoderDelegate *delegate = nullptr);
    ~KesJSONCoder() override;

    // Every object reachable from the roots that the delegate accepts, each
    // once: {"#c": class, "#r": identifier, fields…}. Objects wait on a stack,
    // so the last root comes first and a run for one root starts with it.
    // The roots must hold no object twice (asserted). Nothing, with the
    // error, when a value cannot be written (a NaN or infinite double).
    static std::optional<std::vector<KesJSONEncodedObject>> encodedObjects(const std::vector<KesObjectPtr> &roots,
                                                                           KesJSONCoderDelegate *delegate, KesError *error);
    // The text of one stored object of its own (the first record of its run);
    // empty with the error when it cannot be written.
    static QByteArray encodedDataForObject(const KesObjectPtr &object, KesJSONCoderDelegate *delegate, KesError *error);
    // The JSON text of one value; objects with an identity inside it are
    // written as references (their own texts are not made). An empty result
    // with the error when a value cannot be written.
    static QByteArray jsonDataForObject(const KesObjectPtr &object, KesError *error, KesJSONCoderDelegate *delegate = nullptr);
    // The JSON text of a JSON value (a tree of platform objects); refuses
    // doubles JSON cannot hold and objects that are not JSON values.
    static QByteArray dataWithJSONObject(const KesObjectPtr &json, KesError *error);

    // The JSON value written for an object: null for nil, a reference for an
    // object with an identity (queued for its own text), the primitive form
    // of a primitive, else {"#c": class name, …} filled by encodeWithCoder.
    KesObjectPtr jsonRepresentationForObject(const KesObjectPtr &object);

    void encodeObject(const KesObjectPtr &object, const QString &key) override;
    void encodeDouble(double value, const QString &key) override;
    void encodeInteger(std::int64_t value, const QString &key) override;
    void encodeBool(bool value, const QString &key) override;
    // {"#c": "KesPoint2D", "x", "y"}, both stored as doubles are.
    void encodeCGPoint(const cg::Point &point, const QString &key) override;

    // The first error met while writing (a value JSON cannot hold).
    void fail(long code, const QString &message);
    bool failed() const { return m_failed; }
    const KesError &error() const { return m_error; }

private:
    // The keys of the object being written straight to text.
    struct TextFrame;

    KesObjectPtr encodeTaggedObject(const KesObjectPtr &object, const QString *cosmosID);
    // Puts a cosmos object on the stack once, when the delegate lets it through.
    void addObjectForWriting(const KesObjectPtr &object);
    // The reference {"#r": identifier} of a cosmos object, queued for its own text.
    QString referenceForObject(const KesObjectPtr &object);
    // The delegate's identifier of an object, as text and (when it has one) object.
    QString identifierForObject(const KesObjectPtr &object, KesCosmosIDPtr *identifier);
    void setValue(KesObjectPtr value, const QString &key);

    // Writing straight to text: the bytes the tree of jsonRepresentationForObject
    // would give, in the same order, with the same objects queued.
    void writeObject(const KesObjectPtr &object);
    void writeTaggedObject(const KesObjectPtr &object, const QString *cosmosID);
    bool writesText() const { return m_frame && !m_current; }
    void writeKey(const QString &key);

    KesJSONCoderDelegate *m_delegate;
    ns::MutableDictionary *m_current = nullptr;
    KesJSONTextWriter *m_writer = nullptr;
    TextFrame *m_frame = nullptr;
    // The identifiers the object being written references, in the order first
    // met, and the same as a set: an object may reference thousands.
    QStringList m_children;
    std::vector<KesCosmosIDPtr> m_childObjects; // beside m_children when the delegate answers objects
    std::unordered_set<QString> m_childSet;
    std::vector<KesObjectPtr> m_queue;
    std::unordered_set<const KesObject *> m_added;
    bool m_failed = false;
    KesError m_error;
};
