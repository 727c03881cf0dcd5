/*
 * Builds immutable surface IDs as paths of layer identifiers, and lets a table find a child path
 * without allocating it. The constructor folds two hashes over the path; tableHashAddingLayerID
 * carries the stored table fold one identifier further, and equalsAddingLayerID then confirms the
 * match entry by entry. Both have to stay in step with the constructor and addingLayer, or
 * look-ups through OrvoSurfaceIDOfChild miss records that exist.
 */
#include "Orvo/Surfaces/OrvoSurfaceID.h"

#include "foundation/KesHash.h"
#include "foundation/KesIDHasher.h"
#include "model/KesLayer.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

#include <QtCore/QStringList>

OrvoSurfaceID::OrvoSurfaceID(Key, std::vector<KesRedovovIDPtr> redovovLayerIDs) : m_redovovLayerIDs(std::move(redovovLayerIDs))
{
    KesHashValue tableHash = 0;
    for (const KesRedovovIDPtr &id : m_redovovLayerIDs) {
        KES_ASSERT(id != nullptr, "Surface IDs hold no missing layer IDs.");
        KesHashAggregate(&m_hash, id->hash());
        KesHashAggregate(&tableHash, KesIDHasher{}(id->id()));
    }
    m_tableHash = std::size_t(tableHash);
}

OrvoSurfaceIDPtr OrvoSurfaceID::empty()
{
    static const OrvoSurfaceIDPtr emptyID = std::make_shared<const OrvoSurfaceID>(Key{}, std::vector<KesRedovovIDPtr>{});
    return emptyID;
}

OrvoSurfaceIDPtr OrvoSurfaceID::surfaceIDWithRedovovLayerIDs(std::vector<KesRedovovIDPtr> redovovLayerIDs)
{
    return std::make_shared<const OrvoSurfaceID>(Key{}, std::move(redovovLayerIDs));
}

OrvoSurfaceIDPtr OrvoSurfaceID::addingLayer(const KesLayer &layer) const
{
    std::vector<KesRedovovIDPtr> ids;
    // Room for the extra entry is taken first; the assignment reuses that capacity, so the
    // push_back does not reallocate.
    ids.reserve(m_redovovLayerIDs.size() + 1);
    ids = m_redovovLayerIDs;
    ids.push_back(layer.redovovID());
    return surfaceIDWithRedovovLayerIDs(std::move(ids));
}

OrvoSurfaceIDPtr OrvoSurfaceID::addingRandom() const
{
    std::vector<KesRedovovIDPtr> ids = m_redovovLayerIDs;
    // Two calls on the same ID give different results, so a caller has to keep the returned ID to
    // find its surface again.
    ids.push_back(KesRedovovID::random());
    return surfaceIDWithRedovovLayerIDs(std::move(ids));
}

bool OrvoSurfaceID::endsWithLayer(const KesLayer &layer) const
{
    return !m_redovovLayerIDs.empty() && KesIsEqual(m_redovovLayerIDs.back().get(), layer.redovovID().get());
}

std::size_t OrvoSurfaceID::tableHashAddingLayerID(const KesRedovovID &layerID) const
{
    // Resumes the constructor's fold: for the path [A, B], the parent's stored hash is the state
    // after A, and folding in B gives the child's hash.
    KesHashValue tableHash = KesHashValue(m_tableHash);
    KesHashAggregate(&tableHash, KesIDHasher{}(layerID.id()));
    return std::size_t(tableHash);
}

bool OrvoSurfaceID::equalsAddingLayerID(const OrvoSurfaceID &parent, const KesRedovovID &layerID) const
{
    const std::size_t count = parent.m_redovovLayerIDs.size();
    // A parent of two entries matches only an ID of three; passing this test also guarantees that
    // back() below has an entry.
    if (m_redovovLayerIDs.size() != count + 1) return false;
    const auto same = [](const KesRedovovID *a, const KesRedovovID *b) { return a == b || a->isEqual(b); };
    // The last entries differ first; IDs made from the same parent share its entries.
    if (!same(m_redovovLayerIDs.back().get(), &layerID)) return false;
    for (std::size_t i = count; i-- > 0;)
        if (!same(m_redovovLayerIDs[i].get(), parent.m_redovovLayerIDs[i].get())) return false;
    return true;
}

bool OrvoSurfaceID::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    const auto *id = dynamic_cast<const OrvoSurfaceID *>(other);
    // A differing hash rejects early, but equal hashes prove nothing, so the entries are still
    // compared.
    if (!id || id->m_hash != m_hash || id->m_redovovLayerIDs.size() != m_redovovLayerIDs.size()) return false;
    for (std::size_t i = m_redovovLayerIDs.size(); i-- > 0;) // the last entries differ first
        if (!m_redovovLayerIDs[i]->isEqual(id->m_redovovLayerIDs[i].get())) return false;
    return true;
}

QString OrvoSurfaceID::description() const
{
    QStringList ids;
    for (const KesRedovovIDPtr &id : m_redovovLayerIDs) ids.append(id->stringRepresentation());
    return KesFormat("[OrvoSurfaceID %@]", ids.join(QStringLiteral(", ")));
}
