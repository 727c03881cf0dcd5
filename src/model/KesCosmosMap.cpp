#include "model/KesCosmosMap.h"

#include "platform/core/KesAssert.h"
#include "platform/runloop/KesRunLoop.h"

#include <vector>

namespace {

void assertMainThread()
{
    KES_ASSERT_TEXT(KesIsMainThread(), "NSThread.currentThread.isMainThread",
                    "This class is not thread-safe and should only be called on the main thread (or made thread-safe).");
}

} // namespace

KesCosmosIDPtr KesCosmosMap::cosmosIDForCosmosObject(const KesObjectPtr &cosmosObject) const
{
    assertMainThread();
    KES_ASSERT_TEXT(cosmosObject != nullptr, "cosmosObject != nil");
    const auto found = m_weakCosmosObjectsToCosmosIDs.find(reinterpret_cast<std::uintptr_t>(cosmosObject.get()));
    if (found == m_weakCosmosObjectsToCosmosIDs.end()) return nullptr;
    const auto stored = m_cosmosIDsToWeakCosmosObjects.find(found->second.second->id());
    KES_ASSERT_TEXT(stored != m_cosmosIDsToWeakCosmosObjects.end(), "storedCosmosObjectContainer != nil");
    // A stale pair of an earlier object at the same address does not count.
    const KesObjectPtr held = stored->second.container->immutableObject();
    return held.get() == cosmosObject.get() ? found->second.second : nullptr;
}

KesObjectPtr KesCosmosMap::cosmosObjectForID(const KesID &id) const
{
    assertMainThread();
    const auto found = m_cosmosIDsToWeakCosmosObjects.find(id);
    return found == m_cosmosIDsToWeakCosmosObjects.end() ? nullptr : found->second.container->immutableObject();
}

void KesCosmosMap::setCosmosID(const KesCosmosIDPtr &cosmosID, const KesObjectPtr &cosmosObject)
{
    assertMainThread();
    KES_ASSERT(cosmosID != nullptr);
    const KesWeakContainerPtr container = KesWeakContainer::weakContainerWithImmutableObject(cosmosObject);
    KES_ASSERT_TEXT(cosmosObjectForCosmosID(*cosmosID) == nullptr, "[self cosmosObjectForCosmosID: cosmosID] == nil",
                    "Entry for such cosmosID is already in KesCosmosMap");
    KES_ASSERT_TEXT(cosmosIDForCosmosObject(cosmosObject) == nullptr, "[self cosmosIDForCosmosObject: cosmosObject] == nil",
                    "Entry for such cosmosObject is already in KesCosmosMap");
    removeOldEntryPairForCosmosID(*cosmosID);
    removeOldEntryPairForWeakCosmosObject(*container);
    m_cosmosIDsToWeakCosmosObjects[cosmosID->id()] = ByID{cosmosID, container};
    m_weakCosmosObjectsToCosmosIDs[container->pointerToImmutableObject()] = {container, cosmosID};
    KES_ASSERT_TEXT(m_weakCosmosObjectsToCosmosIDs.size() == m_cosmosIDsToWeakCosmosObjects.size(),
                    "self.weakCosmosObjectsToCosmosIDs.count == self.cosmosIDsToWeakCosmosObjects.count");
}

void KesCosmosMap::removeOldEntryPairForCosmosID(const KesCosmosID &cosmosID)
{
    const auto found = m_cosmosIDsToWeakCosmosObjects.find(cosmosID.id());
    if (found == m_cosmosIDsToWeakCosmosObjects.end()) return;
    const KesWeakContainerPtr container = found->second.container;
    m_cosmosIDsToWeakCosmosObjects.erase(found);
    if (container) m_weakCosmosObjectsToCosmosIDs.erase(container->pointerToImmutableObject());
}

void KesCosmosMap::removeOldEntryPairForWeakCosmosObject(const KesWeakContainer &container)
{
    const auto found = m_weakCosmosObjectsToCosmosIDs.find(container.pointerToImmutableObject());
    if (found == m_weakCosmosObjectsToCosmosIDs.end()) return;
    const KesCosmosIDPtr cosmosID = found->second.second;
    m_weakCosmosObjectsToCosmosIDs.erase(found);
    if (cosmosID) m_cosmosIDsToWeakCosmosObjects.erase(cosmosID->id());
}

void KesCosmosMap::collectGarbage()
{
    std::vector<std::pair<KesWeakContainerPtr, KesCosmosIDPtr>> snapshot;
    snapshot.reserve(m_weakCosmosObjectsToCosmosIDs.size());
    for (const auto &[address, pair] : m_weakCosmosObjectsToCosmosIDs) snapshot.push_back(pair);
    for (const auto &[container, cosmosID] : snapshot) {
        const auto pair = m_cosmosIDsToWeakCosmosObjects.find(cosmosID->id());
        KES_ASSERT_TEXT(pair != m_cosmosIDsToWeakCosmosObjects.end() && pair->second.container.get() == container.get(),
                        "pairContainer == cosmosObjectContainer");
        if (container->isEmpty()) {
            m_cosmosIDsToWeakCosmosObjects.erase(pair);
            m_weakCosmosObjectsToCosmosIDs.erase(container->pointerToImmutableObject());
        }
    }
}
