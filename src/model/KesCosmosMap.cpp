#include "model/KesCosmosMap.h"

#include "platform/core/KesAssert.h"
#include "platform/runloop/KesRunLoop.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void assertMainThread()
{
    KES_ASSERT_TEXT(KesIsMainThread(), "NSThread.currentThread.isMainThread",
                    "This class is not thread-safe and should only be called on the main thread (or made thread-safe).");
}

bool sameID(const KesID &a, const KesID &b) { return std::memcmp(a.bytes.data(), b.bytes.data(), KES_ID_BYTE_COUNT) == 0; }

// Addresses are aligned and close together: their bits are mixed before
// they pick a slot.
std::size_t hashOfAddress(std::uint64_t address)
{
    address ^= address >> 29;
    address *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(address ^ (address >> 32));
}

// Both tables keep at most half their slots full, so that a lookup of an
// absent key (every object a reading enters) ends after a slot or two.
constexpr std::size_t kFirstSlots = 64;

template <class Slot, class IsEmpty, class SlotOf>
void grow(std::vector<Slot> &table, std::size_t count, const IsEmpty &isEmpty, const SlotOf &slotOf)
{
    if (2 * (count + 1) <= table.size()) return;
    std::vector<Slot> old = std::move(table);
    table = std::vector<Slot>(old.empty() ? kFirstSlots : 2 * old.size());
    const std::size_t mask = table.size() - 1;
    for (Slot &slot : old) {
        if (isEmpty(slot)) continue;
        std::size_t i = slotOf(slot) & mask;
        while (!isEmpty(table[i])) i = (i + 1) & mask;
        table[i] = std::move(slot);
    }
}

// Empties the slot at `hole` and moves later slots of its run back where
// their own probes would look, so that no lookup stops short of its key.
template <class Slot, class IsEmpty, class SlotOf>
void eraseAt(std::vector<Slot> &table, std::size_t hole, const IsEmpty &isEmpty, const SlotOf &slotOf)
{
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = (hole + 1) & mask; !isEmpty(table[i]); i = (i + 1) & mask) {
        const std::size_t home = slotOf(table[i]) & mask;
        // The slot stays when its home lies cyclically in (hole, i].
        const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (stays) continue;
        table[hole] = std::move(table[i]);
        hole = i;
    }
    table[hole] = Slot{};
}

} // namespace

const KesCosmosMap::ByID *KesCosmosMap::findID(const KesID &id) const
{
    if (m_byID.empty()) return nullptr;
    const std::size_t mask = m_byID.size() - 1;
    for (std::size_t i = hashOfID(id) & mask;; i = (i + 1) & mask) {
        const ByID &slot = m_byID[i];
        if (slot.address == 0) return nullptr;
        if (sameID(slot.id, id)) return &slot;
    }
}

const KesCosmosMap::ByAddress *KesCosmosMap::findAddress(std::uint64_t address) const
{
    if (m_byAddress.empty()) return nullptr;
    const std::size_t mask = m_byAddress.size() - 1;
    for (std::size_t i = hashOfAddress(address) & mask;; i = (i + 1) & mask) {
        const ByAddress &slot = m_byAddress[i];
        if (slot.address == 0) return nullptr;
        if (slot.address == address) return &slot;
    }
}

void KesCosmosMap::eraseID(const KesID &id)
{
    if (const ByID *slot = findID(id))
        eraseAt(
            m_byID, static_cast<std::size_t>(slot - m_byID.data()), [](const ByID &s) { return s.address == 0; },
            [](const ByID &s) { return hashOfID(s.id); });
}

void KesCosmosMap::eraseAddress(std::uint64_t address)
{
    if (const ByAddress *slot = findAddress(address))
        eraseAt(
            m_byAddress, static_cast<std::size_t>(slot - m_byAddress.data()), [](const ByAddress &s) { return s.address == 0; },
            [](const ByAddress &s) { return hashOfAddress(s.address); });
}

void KesCosmosMap::insert(const KesCosmosIDPtr &cosmosID, const KesID &id, const KesObjectPtr &object)
{
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object.get()));
    grow(
        m_byID, m_count, [](const ByID &s) { return s.address == 0; }, [](const ByID &s) { return hashOfID(s.id); });
    grow(
        m_byAddress, m_count, [](const ByAddress &s) { return s.address == 0; }, [](const ByAddress &s) { return hashOfAddress(s.address); });
    std::size_t mask = m_byID.size() - 1;
    std::size_t i = hashOfID(id) & mask;
    while (m_byID[i].address != 0) i = (i + 1) & mask;
    m_byID[i] = ByID{id, address, cosmosID, object};
    mask = m_byAddress.size() - 1;
    i = hashOfAddress(address) & mask;
    while (m_byAddress[i].address != 0) i = (i + 1) & mask;
    m_byAddress[i] = ByAddress{address, id};
    ++m_count;
}

const KesCosmosMap::ByID *KesCosmosMap::liveEntryOf(const KesObjectPtr &cosmosObject) const
{
    const ByAddress *found = findAddress(reinterpret_cast<std::uintptr_t>(cosmosObject.get()));
    if (!found) return nullptr;
    const ByID *stored = findID(found->id);
    KES_ASSERT_TEXT(stored != nullptr, "storedCosmosObjectContainer != nil");
    // A stale pair of an earlier object at the same address does not count:
    // while the entered object lives, no other can have its address.
    return stored->object.expired() ? nullptr : stored;
}

KesCosmosIDPtr KesCosmosMap::cosmosIDForCosmosObject(const KesObjectPtr &cosmosObject) const
{
    assertMainThread();
    KES_ASSERT_TEXT(cosmosObject != nullptr, "cosmosObject != nil");
    const ByID *stored = liveEntryOf(cosmosObject);
    if (!stored) return nullptr;
    // Made once: every later request answers the same object.
    if (!stored->cosmosID) stored->cosmosID = KesCosmosID::cosmosIDFromBytes(stored->id.bytes.data(), stored->id.bytes.size());
    return stored->cosmosID;
}

KesObjectPtr KesCosmosMap::cosmosObjectForID(const KesID &id) const
{
    assertMainThread();
    const ByID *found = findID(id);
    return found ? found->object.lock() : nullptr;
}

void KesCosmosMap::cosmosObjectsForIDs(const KesID *ids, std::size_t count, KesObjectPtr *objects) const
{
    assertMainThread();
    if (m_byID.empty()) {
        for (std::size_t i = 0; i < count; ++i) objects[i] = nullptr;
        return;
    }
    // Each read would wait on memory (the table is larger than the caches,
    // and so are the objects), so the reads are pipelined: an identifier's
    // slot is asked for a few identifiers ahead of its probe, and the counts
    // of the object found a few ahead of its lock. An object made by
    // make_shared has its counts just before it; for any other the hint is
    // wasted, never wrong.
    constexpr std::size_t kAhead = 8;
    const std::size_t mask = m_byID.size() - 1;
    const ByID *found[2 * kAhead] = {};
    const auto slotOf = [&](std::size_t i) { return &m_byID[hashOfID(ids[i]) & mask]; };
    for (std::size_t i = 0; i < count + 2 * kAhead; ++i) {
        if (i < count) __builtin_prefetch(slotOf(i));
        if (i >= kAhead && i - kAhead < count) {
            const std::size_t k = i - kAhead;
            const ByID *slot = nullptr;
            for (std::size_t j = static_cast<std::size_t>(slotOf(k) - m_byID.data());; j = (j + 1) & mask) {
                if (m_byID[j].address == 0) break;
                if (sameID(m_byID[j].id, ids[k])) {
                    slot = &m_byID[j];
                    __builtin_prefetch(reinterpret_cast<const char *>(static_cast<std::uintptr_t>(slot->address)) - sizeof(void *));
                    break;
                }
            }
            found[k % (2 * kAhead)] = slot;
        }
        if (i >= 2 * kAhead && i - 2 * kAhead < count) {
            const std::size_t k = i - 2 * kAhead;
            const ByID *slot = found[k % (2 * kAhead)];
            objects[k] = slot ? slot->object.lock() : nullptr;
        }
    }
}

void KesCosmosMap::setCosmosID(const KesCosmosIDPtr &cosmosID, const KesObjectPtr &cosmosObject)
{
    assertMainThread();
    KES_ASSERT(cosmosID != nullptr);
    // A nil object fails as the weak container it once went into did.
    if (!cosmosObject) KesWeakContainer::weakContainerWithImmutableObject(cosmosObject);
    KES_ASSERT_TEXT(cosmosObjectForCosmosID(*cosmosID) == nullptr, "[self cosmosObjectForCosmosID: cosmosID] == nil",
                    "Entry for such cosmosID is already in KesCosmosMap");
    KES_ASSERT_TEXT(cosmosIDForCosmosObject(cosmosObject) == nullptr, "[self cosmosIDForCosmosObject: cosmosObject] == nil",
                    "Entry for such cosmosObject is already in KesCosmosMap");
    removeOldEntryPairForCosmosID(*cosmosID);
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(cosmosObject.get()));
    if (const ByAddress *old = findAddress(address)) {
        const KesID oldID = old->id;
        eraseAddress(address);
        eraseID(oldID);
        --m_count;
    }
    insert(cosmosID, cosmosID->id(), cosmosObject);
}

bool KesCosmosMap::identifiedObject(const KesObjectPtr &object) const
{
    assertMainThread();
    KES_ASSERT_TEXT(object != nullptr, "cosmosObject != nil");
    return liveEntryOf(object) != nullptr;
}

// setCosmosID's steps and assertions for an object known to hold no live
// ID, with the slot of the ID found once.
void KesCosmosMap::enterNew(const KesCosmosIDPtr &cosmosID, const KesID &id, const KesObjectPtr &object)
{
    assertMainThread();
    KES_ASSERT(cosmosID == nullptr || sameID(cosmosID->id(), id));
    if (!object) KesWeakContainer::weakContainerWithImmutableObject(object);
    if (const ByID *old = findID(id)) {
        KES_ASSERT_TEXT(old->object.expired(), "[self cosmosObjectForCosmosID: cosmosID] == nil", "Entry for such cosmosID is already in KesCosmosMap");
        const std::uint64_t address = old->address;
        eraseAt(
            m_byID, static_cast<std::size_t>(old - m_byID.data()), [](const ByID &s) { return s.address == 0; },
            [](const ByID &s) { return hashOfID(s.id); });
        eraseAddress(address);
        --m_count;
    }
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object.get()));
    if (const ByAddress *old = findAddress(address)) {
        const KesID oldID = old->id;
        eraseAt(
            m_byAddress, static_cast<std::size_t>(old - m_byAddress.data()), [](const ByAddress &s) { return s.address == 0; },
            [](const ByAddress &s) { return hashOfAddress(s.address); });
        eraseID(oldID);
        --m_count;
    }
    insert(cosmosID, id, object);
}

void KesCosmosMap::removeOldEntryPairForCosmosID(const KesCosmosID &cosmosID)
{
    const ByID *found = findID(cosmosID.id());
    if (!found) return;
    const std::uint64_t address = found->address;
    eraseID(cosmosID.id());
    eraseAddress(address);
    --m_count;
}

void KesCosmosMap::removeOldEntryPairForWeakCosmosObject(const KesWeakContainer &container)
{
    const ByAddress *found = findAddress(container.pointerToImmutableObject());
    if (!found) return;
    const KesID id = found->id;
    eraseAddress(container.pointerToImmutableObject());
    eraseID(id);
    --m_count;
}

void KesCosmosMap::collectGarbage()
{
    // The stale pairs are found first: removing one moves others back.
    std::vector<KesID> stale;
    for (const ByID &slot : m_byID)
        if (slot.address != 0 && slot.object.expired()) stale.push_back(slot.id);
    for (const KesID &id : stale) {
        const ByID *slot = findID(id);
        const std::uint64_t address = slot->address;
        KES_ASSERT_TEXT(findAddress(address) != nullptr && sameID(findAddress(address)->id, id), "pairContainer == cosmosObjectContainer");
        eraseID(id);
        eraseAddress(address);
        --m_count;
    }
}
