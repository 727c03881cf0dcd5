#include "model/KesCosmos.h"

#include "model/KesIdentityMemo.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"

#include <QtCore/QSet>

const KesCosmosPtr &KesCosmos::sharedCosmos()
{
    static const KesCosmosPtr shared = std::make_shared<KesCosmos>();
    return shared;
}

KesCosmosIDPtr KesCosmos::cosmosIDForCosmosObject(const KesObjectPtr &object)
{
    KES_ASSERT_TEXT(object != nullptr, "object != nil");
    if (KesCosmosIDPtr known = m_map.cosmosIDForCosmosObject(object)) return known;
    collectGarbageWhenGrown();
    KesCosmosIDPtr made = KesCosmosID::random();
    m_map.setCosmosID(made, object);
    return made;
}

// A stale pair keeps the allocation of its dead object (its control block
// outlives the object while the weak reference does), so stale pairs are
// swept whenever the map has doubled since the last sweep: the cost stays
// proportional to the live entries.
void KesCosmos::collectGarbageWhenGrown()
{
    if (m_map.count() < 1024 || m_map.count() < 2 * m_countAfterCollection) return;
    m_map.collectGarbage();
    m_countAfterCollection = m_map.count();
}

void KesCosmos::sweepGoneObjects()
{
    // Not while an import enters its objects: its batch holds them, but the
    // tables' sweeps are planned around it.
    if (m_importing > 0) return;
    m_map.collectGarbage();
    m_countAfterCollection = m_map.count();
    KesSweepIdentityTables();
}

QString KesCosmos::cosmosIDForObject(KesJSONCoder &, const KesObjectPtr &object) { return cosmosIDForCosmosObject(object)->stringRepresentation(); }

bool KesCosmos::shouldEncodeCosmosObject(KesJSONCoder &, const KesObjectPtr &) { return true; }

QString KesCosmos::cosmosIDForObject(KesJSONReferenceCoder &, const KesObjectPtr &object)
{
    return cosmosIDForCosmosObject(object)->stringRepresentation();
}

std::optional<KesID> KesCosmos::idOfText(const QString &cosmosID) const
{
    if (!m_acceptedText.isNull() && cosmosID == m_acceptedText) return m_acceptedID;
    return KesIDFromStringRepresentation(cosmosID);
}

KesObjectPtr KesCosmos::objectForCosmosID(KesJSONDecoder &, const QString &cosmosID)
{
    const std::optional<KesID> id = idOfText(cosmosID);
    return id ? m_map.cosmosObjectForID(*id) : nullptr;
}

void KesCosmos::didCreateObject(KesJSONDecoder &, const KesObjectPtr &object, const QString &cosmosID)
{
    // The decoder asked for the ID first, so it has no live object; an object
    // that already has an ID is one a class shares between its readers, and
    // keeps the ID it has.
    if (const std::optional<KesID> parsed = idOfText(cosmosID)) enterDecodedObject(object, *parsed);
}

void KesCosmos::enterDecodedObject(const KesObjectPtr &object, const KesID &id)
{
    // The ID object is made when first asked for. An import's objects are
    // entered soon after, a few at a time, while the reading goes on.
    if (m_importing > 0) {
        m_map.enterDecodedSoon(id, object);
        return;
    }
    m_map.enterUnlessIdentified(id, object, [&] {
        collectGarbageWhenGrown();
        return KesCosmosIDPtr();
    });
}

KesObjectPtr KesCosmos::objectForID(KesJSONDecoder &, const KesID &id) { return m_map.cosmosObjectForID(id); }

void KesCosmos::didCreateObjectForID(KesJSONDecoder &, const KesObjectPtr &object, const KesID &id) { enterDecodedObject(object, id); }

void KesCosmos::objectsForIDs(KesJSONDecoder &, const KesID *ids, std::size_t count, KesObjectPtr *objects)
{
    m_map.cosmosObjectsForIDs(ids, count, objects);
}

bool KesCosmos::acceptsCosmosID(KesJSONDecoder &, const QString &cosmosID)
{
    const std::optional<KesID> id = KesIDFromStringRepresentation(cosmosID);
    if (!id) return false;
    m_acceptedText = cosmosID;
    m_acceptedID = *id;
    return true;
}

KesObjectPtr KesCosmos::liveObjectForUTF8CosmosID(KesJSONDecoder &, std::string_view cosmosID)
{
    // A text that names no identifier takes the whole path, to be refused
    // with its message as it always was.
    const std::optional<KesID> id = KesIDFromUTF8StringRepresentation(cosmosID);
    return id ? m_map.cosmosObjectForID(*id) : nullptr;
}

bool KesCosmos::importCosmosObjectsFromJSONs(const std::vector<QByteArray> &jsons, const std::function<void()> &blockForCreatingStrongReferences,
                                             KesError *error)
{
    // The result holds the decoded objects while the block runs; whatever the
    // block does not keep is released with it.
    // The batch's objects are all alive while it is read, so stale pairs
    // are swept before and after it rather than at each doubling of the map
    // on the way, where every sweep walks the whole of the tables.
    collectGarbageWhenGrown();
    // Each text enters at most one object: the tables are sized once.
    m_map.reserve(jsons.size());
    ++m_importing;
    ns::ArrayPtr decoded = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(jsons, this, error);
    --m_importing;
    // What the block does not keep must go with the result, not wait here.
    m_map.enterWaitingNow();
    collectGarbageWhenGrown();
    if (!decoded) return false;
    if (blockForCreatingStrongReferences) blockForCreatingStrongReferences();
    return true;
}

std::optional<std::vector<KesJSONEncodedObject>> KesCosmos::jsonEncodedCosmosObjects(const std::vector<KesCosmosIDPtr> &includedCosmosObjectIDs,
                                                                                     const std::vector<KesCosmosIDPtr> &excludedCosmosObjectIDs,
                                                                                     KesError *error,
                                                                                     const std::function<bool(const KesCosmosID &)> &storedElsewhere)
{
    QSet<QString> distinct;
    for (const auto &id : includedCosmosObjectIDs) distinct.insert(id->stringRepresentation());
    KES_ASSERT_TEXT(static_cast<std::size_t>(distinct.size()) == includedCosmosObjectIDs.size(),
                    "includedCosmosObjectIDs.count == includedCosmosObjectIDs.set.count");
    const auto resolve = [&](const std::vector<KesCosmosIDPtr> &ids) {
        std::vector<KesObjectPtr> objects;
        for (const auto &id : ids) {
            KesObjectPtr object = m_map.cosmosObjectForCosmosID(*id);
            KES_ASSERT(object != nullptr, "No live object for %@", id);
            objects.push_back(std::move(object));
        }
        return objects;
    };
    const std::vector<KesObjectPtr> included = resolve(includedCosmosObjectIDs);
    const std::vector<KesObjectPtr> excluded = resolve(excludedCosmosObjectIDs);
    QSet<QString> closure;
    if (!excluded.empty()) {
        const auto used = KesJSONReferenceCoder::cosmosIDsToUsedCosmosIDsForObjects(excluded, this);
        for (auto it = used.cbegin(); it != used.cend(); ++it) closure.insert(it.key());
    }
    KesCosmosCoderExcluder excluder(*this, std::move(closure), storedElsewhere);
    return KesJSONCoder::encodedObjects(included, &excluder, error);
}

std::shared_ptr<KesCosmosCoderExcluder> KesCosmosCoderExcluder::excluderWithCosmos(KesCosmos &cosmos, QSet<QString> excludedCosmosIDs)
{
    return std::make_shared<KesCosmosCoderExcluder>(cosmos, std::move(excludedCosmosIDs));
}

QString KesCosmosCoderExcluder::cosmosIDForObject(KesJSONCoder &, const KesObjectPtr &object)
{
    return m_cosmos.cosmosIDForCosmosObject(object)->stringRepresentation();
}

KesCosmosIDPtr KesCosmosCoderExcluder::cosmosIDObjectForObject(KesJSONCoder &, const KesObjectPtr &object)
{
    return m_cosmos.cosmosIDForCosmosObject(object);
}

bool KesCosmosCoderExcluder::shouldEncodeCosmosObject(KesJSONCoder &, const KesObjectPtr &object)
{
    // Most writes exclude nothing: the identifier's text is made only for a
    // set to look it up in.
    if (m_excluded.isEmpty() && !m_storedElsewhere) return true;
    const KesCosmosIDPtr id = m_cosmos.cosmosIDForCosmosObject(object);
    if (m_storedElsewhere && m_storedElsewhere(*id)) return false;
    return m_excluded.isEmpty() || !m_excluded.contains(id->stringRepresentation());
}
