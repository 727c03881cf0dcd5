#pragma once
// The two directions of the identity map: cosmosID → weak container and
// container (by address) → cosmosID, always the same number of entries. The
// map holds its objects weakly: a pair whose object died is stale, ignored by
// lookups and removed when its ID or address is assigned again, or by
// collectGarbage. Confined to the main thread (asserted), without a lock.

#include "foundation/KesUniversalID.h"
#include "model/KesWeakContainer.h"

#include <cstring>
#include <unordered_map>

class KesCosmosMap {
public:
    // The object's ID while this very object holds it; nil otherwise.
    KesCosmosIDPtr cosmosIDForCosmosObject(const KesObjectPtr &cosmosObject) const;
    // The live object of the ID, or nil.
    KesObjectPtr cosmosObjectForCosmosID(const KesCosmosID &cosmosID) const { return cosmosObjectForID(cosmosID.id()); }
    // The same by the identifier's bytes.
    KesObjectPtr cosmosObjectForID(const KesID &id) const;
    // Enters the pair; the ID must have no live object and the object no ID
    // (both asserted); stale pairs of either are replaced.
    void setCosmosID(const KesCosmosIDPtr &cosmosID, const KesObjectPtr &cosmosObject);
    void removeOldEntryPairForCosmosID(const KesCosmosID &cosmosID);
    void removeOldEntryPairForWeakCosmosObject(const KesWeakContainer &container);
    // Removes every stale pair.
    void collectGarbage();

    std::size_t count() const { return m_cosmosIDsToWeakCosmosObjects.size(); }

private:
    // Identifiers are random bytes: two words of them, mixed, spread as well
    // as the identifier's general hash, which folds in byte by byte.
    struct IDHash {
        std::size_t operator()(const KesID &id) const
        {
            std::uint64_t low, high;
            std::memcpy(&low, id.bytes.data(), sizeof low);
            std::memcpy(&high, id.bytes.data() + sizeof low, sizeof high);
            return static_cast<std::size_t>(low ^ (high * 0x9E3779B97F4A7C15ull));
        }
    };
    struct IDEqual {
        bool operator()(const KesID &a, const KesID &b) const { return std::memcmp(a.bytes.data(), b.bytes.data(), KES_ID_BYTE_COUNT) == 0; }
    };
    struct ByID {
        KesCosmosIDPtr cosmosID;
        KesWeakContainerPtr container;
    };
    std::unordered_map<KesID, ByID, IDHash, IDEqual> m_cosmosIDsToWeakCosmosObjects;
    // Keyed by the container's address, which is what its equality compares.
    std::unordered_map<std::uint64_t, std::pair<KesWeakContainerPtr, KesCosmosIDPtr>> m_weakCosmosObjectsToCosmosIDs;
};
