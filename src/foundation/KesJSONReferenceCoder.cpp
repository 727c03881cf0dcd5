/*
 * Walks the object graph breadth first: a queue seeded with the roots yields one object at a time,
 * and encoding it calls back into gatherReferencesFromObject, which fills that object's child list
 * and extends the same queue.
 */
#include "foundation/KesJSONReferenceCoder.h"

#include "foundation/KesJSONPrimitive.h"
#include "platform/core/KesAssert.h"

#include <unordered_set>

KesJSONReferenceCoder::KesJSONReferenceCoder(KesJSONReferenceCoderDelegate *delegate) : m_delegate(delegate) { KES_ASSERT(delegate != nullptr); }

void KesJSONReferenceCoder::gatherReferencesFromObject(const KesObjectPtr &object)
{
    if (!object) return;
    const KesCodable *codable = KesAsCodable(object.get());
    if (codable && codable->hasKesCosmosID()) {
        const QString cosmosID = m_delegate->cosmosIDForObject(*this, object);
        // A repeated identifier is listed once, though its object is queued again and dropped
        // later by the walk's seen set.
        if (m_childSet.insert(cosmosID).second) m_children << cosmosID;
        m_queue.push_back(object);
        return;
    }
    if (KesIsJSONPrimitive(object.get())) {
        KesJSONGatherReferences(*object, *this);
        return;
    }
    if (codable) codable->encodeWithCoder(*this);
}

QMap<QString, QStringList> KesJSONReferenceCoder::cosmosIDsToUsedCosmosIDsForObjects(const std::vector<KesObjectPtr> &roots,
                                                                                     KesJSONReferenceCoderDelegate *delegate)
{
    KesJSONReferenceCoder coder(delegate);
    QMap<QString, QStringList> result;
    std::unordered_set<const KesObject *> seen;
    coder.m_queue = roots;
    for (std::size_t next = 0; next < coder.m_queue.size(); ++next) {
        // Held by copy: encoding may append to the queue and reallocate it, leaving a reference
        // dangling.
        const KesObjectPtr object = coder.m_queue[next];
        // Raw addresses suffice because the queue keeps its objects alive throughout.
        if (!object || !seen.insert(object.get()).second) continue;
        coder.m_children.clear();
        coder.m_childSet.clear();
        if (const KesCodable *codable = KesAsCodable(object.get())) codable->encodeWithCoder(coder);
        else if (KesIsJSONPrimitive(object.get())) KesJSONGatherReferences(*object, coder);
        // An object that references nothing still gets an entry, with an empty list.
        result.insert(delegate->cosmosIDForObject(coder, object), coder.m_children);
    }
    return result;
}
