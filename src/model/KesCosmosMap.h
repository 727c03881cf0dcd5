#pragma once
// The two directions of the identity map: cosmosID → weak reference and
// object (by address) → cosmosID, always the same number of entries. The
// map holds its objects weakly: a pair whose object died is stale, ignored by
// lookups and removed when its ID or address is assigned again, or by
// collectGarbage. Confined to the main thread (asserted), without a lock.

#include "foundation/KesIDWordHash.h"
#include "foundation/KesUniversalID.h"
#include "model/KesWeakContainer.h"

#include <memory>
#include <vector>

class KesCosmosMap {
public:
    // The object's ID while this very object holds it; nil otherwise.
    KesCosmosIDPtr cosmosIDForCosmosObject(const KesObjectPtr &cosmosObject) const;
    // The live object of the ID, or nil.
    KesObjectPtr cosmosObjectForCosmosID(const KesCosmosID &cosmosID) const { return cosmosObjectForID(cosmosID.id()); }
    // The same by the identifier's bytes.
    KesObjectPtr cosmosObjectForID(const KesID &id) const;
    // The same for each of count identifiers, their reads overlapped.
    void cosmosObjectsForIDs(const KesID *ids, std::size_t count, KesObjectPtr *objects) const;
    // Enters the pair; the ID must have no live object and the object no ID
    // (both asserted); stale pairs of either are replaced.
    void setCosmosID(const KesCosmosIDPtr &cosmosID, const KesObjectPtr &cosmosObject);
    void removeOldEntryPairForCosmosID(const KesCosmosID &cosmosID);
    // What a decoded object's entry takes: nothing when the object holds a
    // live ID already (false), else setCosmosID with the ID made of the
    // bytes by makeID, each table probed once where the two steps probed
    // each several times (half a million objects on opening a history).
    // makeID may answer nil: the ID object is then made of the bytes when
    // first asked for, as most decoded objects never are (44,000 IDs made
    // and freed on opening a history).
    template <class MakeID>
    bool enterUnlessIdentified(const KesID &id, const KesObjectPtr &object, const MakeID &makeID)
    {
        if (identifiedObject(object)) return false;
        enterNew(makeID(), id, object);
        return true;
    }
    void removeOldEntryPairForWeakCosmosObject(const KesWeakContainer &container);
    // Removes every stale pair.
    void collectGarbage();

    std::size_t count() const { return m_count; }

private:
    static std::size_t hashOfID(const KesID &id) { return KesIDWordHash(id); }
    // Both directions are open tables probed in line: a lookup reads one
    // slot (a cache line) and the object's control block, where nodes and
    // weak containers cost a miss each, half a million times on opening a
    // long history. An empty slot has address 0 (no object has it); a pair
    // is removed by moving its run's later slots back.
    struct alignas(64) ByID {
        KesID id;
        std::uint64_t address = 0; // the object's, when it was entered
        // Nil until first asked for, when entered without one.
        mutable KesCosmosIDPtr cosmosID;
        std::weak_ptr<const KesObject> object;
    };
    struct ByAddress {
        std::uint64_t address = 0;
        KesID id;
    };
    bool identifiedObject(const KesObjectPtr &object) const;
    // The pair whose live object this is, or nil.
    const ByID *liveEntryOf(const KesObjectPtr &cosmosObject) const;
    void enterNew(const KesCosmosIDPtr &cosmosID, const KesID &id, const KesObjectPtr &object);
    const ByID *findID(const KesID &id) const;
    const ByAddress *findAddress(std::uint64_t address) const;
    void eraseID(const KesID &id);
    void eraseAddress(std::uint64_t address);
    void insert(const KesCosmosIDPtr &cosmosID, const KesID &id, const KesObjectPtr &object);

    std::vector<ByID> m_byID;
    std::vector<ByAddress> m_byAddress;
    std::size_t m_count = 0; // pairs, the same in both tables
};
