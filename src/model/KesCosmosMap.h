#pragma once
// The two directions of the identity map: cosmosID → weak reference and
// object (by address) → cosmosID, always the same number of entries. The
// map holds its objects weakly: a pair whose object died is stale, ignored by
// lookups and removed when its ID or address is assigned again, or by
// collectGarbage. Confined to the main thread (asserted), without a lock.

#include "foundation/KesIDHasher.h"
#include "foundation/KesUniversalID.h"
#include "model/KesWeakContainer.h"

#include <cstdint>
#include <memory>
#include <vector>

class KesCosmosMap {
public:
    KesCosmosMap();
    ~KesCosmosMap();
    KesCosmosMap(const KesCosmosMap &) = delete;
    KesCosmosMap &operator=(const KesCosmosMap &) = delete;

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
    // What enterUnlessIdentified does, with the ID object made when first
    // asked for, done soon rather than now: the pair waits, its slots asked
    // for, among a few others, and all that wait are entered in turn before
    // the map answers anything that they could change or changes anything
    // else. (Each entry waited on two slots of tables larger than the
    // caches; now they come while the reading goes on.) Answers nothing: an
    // object identified already stays as it is, and the assertions of the
    // entry come when it is made.
    void enterDecodedSoon(const KesID &id, KesObjectPtr object);
    // Enters every pair still waiting, so that the map holds none of their
    // objects strongly past the reading that decoded them.
    void enterWaitingNow() { settle(); }
    void removeOldEntryPairForWeakCosmosObject(const KesWeakContainer &container);
    // Removes every stale pair.
    void collectGarbage();
    // Room for count more pairs without the tables growing: a reading that
    // enters up to that many objects sizes them once, instead of doubling
    // them a dozen times on the way (each time moving every slot into a
    // fresh block of memory).
    void reserve(std::size_t count);

    std::size_t count() const
    {
        settle();
        return m_count;
    }

private:
    static std::size_t hashOfID(const KesID &id) { return KesIDHasher{}(id); }
    // The pairs themselves lie in blocks that never move, each pair in one
    // cache line; a pair removed leaves its place to the next one entered.
    // Both directions are open tables of eight-byte slots, each a tag of
    // the key's hash and the pair's place, at most half full: a lookup of
    // an absent key (every object a reading enters, every reference to a
    // text not read yet) reads one slot of a table an eighth the size of
    // the pairs, and a lookup that finds its key reads the pair it names
    // and the object's control block. An empty slot is 0; a slot is removed
    // by moving its run's later slots back.
    struct alignas(64) Pair {
        KesID id;
        std::uint64_t address = 0; // the object's, when it was entered; 0 for a free place
        // Nil until first asked for, when entered without one.
        mutable KesCosmosIDPtr cosmosID;
        std::weak_ptr<const KesObject> object;
    };
    using Place = std::uint32_t;
    static constexpr Place kNoPlace = ~Place(0);
    static constexpr std::size_t kBlockShift = 10; // 1,024 pairs (64 KB) a block
    using Slots = std::vector<std::uint64_t>;

    Pair &pairAt(Place place) const { return m_blocks[place >> kBlockShift][place & ((Place(1) << kBlockShift) - 1)]; }
    bool identifiedObject(const KesObjectPtr &object) const;
    // The pair whose live object this is, or nil.
    const Pair *liveEntryOf(const KesObjectPtr &cosmosObject) const;
    void enterNew(const KesCosmosIDPtr &cosmosID, const KesID &id, const KesObjectPtr &object);
    Place findID(const KesID &id) const;
    Place findAddress(std::uint64_t address) const;
    void removePair(Place place);
    void insert(const KesCosmosIDPtr &cosmosID, const KesID &id, const KesObjectPtr &object);

    // The pairs waiting to be entered (enterDecodedSoon), in order, and a
    // bit for each of their identifiers' tags (tag % 64): an identifier
    // whose bit is clear is not among them.
    struct Waiting {
        KesID id;
        KesObjectPtr object;
    };
    static constexpr std::size_t kWaiting = 8;
    // Enters the waiting pairs. Const for the questions that answer as if
    // they were entered; the map is never a const object while any waits.
    void settle() const
    {
        if (m_waitingCount) const_cast<KesCosmosMap *>(this)->enterWaiting();
    }
    void settleIfWaiting(const KesID &id) const;
    void enterWaiting();
    void enterNow(const KesID &id, const KesObjectPtr &object);

    std::vector<std::unique_ptr<Pair[]>> m_blocks;
    Place m_used = 0;            // places ever handed out
    std::vector<Place> m_free;   // places of removed pairs, for the next ones
    Slots m_byID, m_byAddress;
    std::size_t m_count = 0; // pairs, the same in both tables
    Waiting m_waiting[kWaiting];
    std::size_t m_waitingCount = 0;
    std::uint64_t m_waitingTags = 0;
};
