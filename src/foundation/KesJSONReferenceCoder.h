#pragma once
// Gathers, for every object with an instance identity reachable from some
// roots, the identifiers of the objects it references, walking through the
// primitive forms and the codable objects written inline.

#include "foundation/KesCoding.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <unordered_set>
#include <vector>

class KesJSONReferenceCoder;

class KesJSONReferenceCoderDelegate {
public:
    virtual ~KesJSONReferenceCoderDelegate() = default;
    virtual QString cosmosIDForObject(KesJSONReferenceCoder &coder, const KesObjectPtr &object) = 0;
};

class KesJSONReferenceCoder final : public KesCoder {
public:
    explicit KesJSONReferenceCoder(KesJSONReferenceCoderDelegate *delegate);

    // Identifier of every reachable object with an identity (roots included)
    // -> the identifiers it references, each once, in the order first met.
    static QMap<QString, QStringList> cosmosIDsToUsedCosmosIDsForObjects(const std::vector<KesObjectPtr> &roots,
                                                                         KesJSONReferenceCoderDelegate *delegate);

    // Nothing for nil; an object with an identity joins the children of the
    // object being gathered and is queued; a primitive hands on what it holds;
    // any other codable object is walked through its encodeWithCoder.
    void gatherReferencesFromObject(const KesObjectPtr &object);

    void encodeObject(const KesObjectPtr &object, const QString &key) override { (void)key; gatherReferencesFromObject(object); }
    void encodeDouble(double, const QString &) override {}
    void encodeInteger(std::int64_t, const QString &) override {}
    void encodeBool(bool, const QString &) override {}
    void encodeCGPoint(const cg::Point &, const QString &) override {}
    void encodeRedovovIDOfObject(const KesRedovovIdentity &) override {}

private:
    KesJSONReferenceCoderDelegate *m_delegate;
    // The identifiers the object being gathered references, in the order
    // first met, and the same as a set: an object may reference thousands.
    QStringList m_children;
    std::unordered_set<QString> m_childSet;
    std::vector<KesObjectPtr> m_queue;
};
