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

// A slot holds the low half of its key's hash (which also gives its home:
// tables stay below 2^32 slots) and the place of its pair plus one.
using Slot = std::uint64_t;
constexpr std::uint32_t tagOf(std::size_t hash) { return static_cast<std::uint32_t>(hash); }
constexpr Slot slotOf(std::uint32_t tag, std::uint32_t place) { return (Slot(tag) << 32) | (Slot(place) + 1); }
constexpr std::uint32_t tagOfSlot(Slot slot) { return static_cast<std::uint32_t>(slot >> 32); }
constexpr std::uint32_t placeOfSlot(Slot slot) { return static_cast<std::uint32_t>(slot) - 1; }

// Both tables keep at most half their slots full, so that a lookup of an
// absent key (every object a reading enters) ends after a slot or two.
constexpr std::size_t kFirstSlots = 64;

std::size_t slotsFor(std::size_t pairs)
{
    std::size_t size = kFirstSlots;
    while (2 * (pairs + 1) > size) size *= 2;
    return size;
}

// Moves the slots into a table of the size (their tags give their homes).
void resize(std::vector<Slot> &table, std::size_t size)
{
    std::vector<Slot> old = std::move(table);
    table.assign(size, 0);
    const std::size_t mask = size - 1;
    for (const Slot slot : old) {
        if (!slot) continue;
        std::size_t i = tagOfSlot(slot) & mask;
        while (table[i]) i = (i + 1) & mask;
        table[i] = slot;
    }
}

void put(std::vector<Slot> &table, std::uint32_t tag, std::uint32_t place)
{
    const std::size_t mask = table.size() - 1;
    std::size_t i = tag & mask;
    while (table[i]) i = (i + 1) & mask;
    table[i] = slotOf(tag, place);
}

// Empties the slot of the place and moves later slots of its run back where
// their own probes would look, so that no lookup stops short of its key.
void erase(std::vector<Slot> &table, std::uint32_t tag, std::uint32_t place)
{
    const std::size_t mask = table.size() - 1;
    const Slot wanted = slotOf(tag, place);
    std::size_t hole = tag & mask;
    while (table[hole] != wanted) {
        KES_ASSERT_TEXT(table[hole] != 0, "pairContainer == cosmosObjectContainer");
        hole = (hole + 1) & mask;
    }
    for (std::size_t i = (hole + 1) & mask; table[i]; i = (i + 1) & mask) {
        const std::size_t home = tagOfSlot(table[i]) & mask;
        // The slot stays when its home lies cyclically in (hole, i].
        const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (stays) continue;
        table[hole] = table[i];
        hole = i;
    }
    table[hole] = 0;
}

// The bit of the identifier among the waiting pairs' tags.
std::uint64_t waitingBitOf(const KesID &id) { return std::uint64_t(1) << (tagOf(KesIDHasher{}(id)) % 64); }

} // namespace

KesCosmosMap::KesCosmosMap() = default;
KesCosmosMap::~KesCosmosMap() = default;

KesCosmosMap::Place KesCosmosMap::findID(const KesID &id) const
{
    if (m_byID.empty()) return kNoPlace;
    const std::size_t mask = m_byID.size() - 1;
    const std::uint32_t tag = tagOf(hashOfID(id));
    for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
        const Slot slot = m_byID[i];
        if (!slot) return kNoPlace;
        if (tagOfSlot(slot) == tag && sameID(pairAt(placeOfSlot(slot)).id, id)) return placeOfSlot(slot);
    }
}

KesCosmosMap::Place KesCosmosMap::findAddress(std::uint64_t address) const
{
    if (m_byAddress.empty()) return kNoPlace;
    const std::size_t mask = m_byAddress.size() - 1;
    const std::uint32_t tag = tagOf(hashOfAddress(address));
    for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
        const Slot slot = m_byAddress[i];
        if (!slot) return kNoPlace;
        if (tagOfSlot(slot) == tag && pairAt(placeOfSlot(slot)).address == address) return placeOfSlot(slot);
    }
}

void KesCosmosMap::removePair(Place place)
{
    Pair &pair = pairAt(place);
    erase(m_byID, tagOf(hashOfID(pair.id)), place);
    erase(m_byAddress, tagOf(hashOfAddress(pair.address)), place);
    pair = Pair{};
    m_free.push_back(place);
    --m_count;
}

void KesCosmosMap::reserve(std::size_t count)
{
    settle();
    const std::size_t size = slotsFor(m_count + count);
    if (size > m_byID.size()) resize(m_byID, size);
    if (size > m_byAddress.size()) resize(m_byAddress, size);
}

void KesCosmosMap::insert(const KesCosmosIDPtr &cosmosID, const KesID &id, const KesObjectPtr &object)
{
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object.get()));
    if (2 * (m_count + 1) > m_byID.size()) {
        const std::size_t size = std::max(slotsFor(m_count + 1), 2 * m_byID.size());
        resize(m_byID, size);
        resize(m_byAddress, size);
    }
    Place place;
    if (!m_free.empty()) {
        place = m_free.back();
        m_free.pop_back();
    } else {
        KES_ASSERT(m_used < kNoPlace);
        if ((m_used >> kBlockShift) == m_blocks.size()) m_blocks.push_back(std::make_unique<Pair[]>(std::size_t(1) << kBlockShift));
        place = m_used++;
    }
    pairAt(place) = Pair{id, address, cosmosID, object};
    put(m_byID, tagOf(hashOfID(id)), place);
    put(m_byAddress, tagOf(hashOfAddress(address)), place);
    ++m_count;
}

const KesCosmosMap::Pair *KesCosmosMap::liveEntryOf(const KesObjectPtr &cosmosObject) const
{
    const Place found = findAddress(reinterpret_cast<std::uintptr_t>(cosmosObject.get()));
    if (found == kNoPlace) return nullptr;
    const Pair &stored = pairAt(found);
    // A stale pair of an earlier object at the same address does not count:
    // while the entered object lives, no other can have its address.
    return stored.object.expired() ? nullptr : &stored;
}

KesCosmosIDPtr KesCosmosMap::cosmosIDForCosmosObject(const KesObjectPtr &cosmosObject) const
{
    assertMainThread();
    settle();
    KES_ASSERT_TEXT(cosmosObject != nullptr, "cosmosObject != nil");
    const Pair *stored = liveEntryOf(cosmosObject);
    if (!stored) return nullptr;
    // Made once: every later request answers the same object.
    if (!stored->cosmosID) stored->cosmosID = KesCosmosID::cosmosIDFromBytes(stored->id.bytes.data(), stored->id.bytes.size());
    return stored->cosmosID;
}

KesObjectPtr KesCosmosMap::cosmosObjectForID(const KesID &id) const
{
    assertMainThread();
    settleIfWaiting(id);
    const Place found = findID(id);
    return found != kNoPlace ? pairAt(found).object.lock() : nullptr;
}

void KesCosmosMap::cosmosObjectsForIDs(const KesID *ids, std::size_t count, KesObjectPtr *objects) const
{
    assertMainThread();
    for (std::size_t i = 0; i < count && m_waitingCount; ++i) settleIfWaiting(ids[i]);
    if (m_byID.empty()) {
        for (std::size_t i = 0; i < count; ++i) objects[i] = nullptr;
        return;
    }
    // Each read would wait on memory (the tables are larger than the
    // caches, and so are the pairs and the objects), so the reads are
    // pipelined, a few identifiers apart: an identifier's slot is asked
    // for, then the pair its tag names, then the counts of the object found,
    // then the object is locked. An object made by make_shared has its
    // counts just before it; for any other the hint is wasted, never wrong.
    constexpr std::size_t kAhead = 8;
    constexpr std::size_t kRing = 4 * kAhead;
    const std::size_t mask = m_byID.size() - 1;
    std::size_t at[kRing];        // the slot where the identifier's probe goes on
    Place candidate[kRing];       // the first pair of the identifier's tag
    const Pair *found[kRing];
    const auto tagOfAsked = [&](std::size_t k) { return tagOf(hashOfID(ids[k])); };
    // The first pair at or after slot i whose tag is the identifier's, or none.
    const auto probe = [&](std::size_t k, std::size_t i) {
        const std::uint32_t tag = tagOfAsked(k);
        for (;; i = (i + 1) & mask) {
            const Slot slot = m_byID[i];
            if (!slot) {
                at[k % kRing] = i;
                return kNoPlace;
            }
            if (tagOfSlot(slot) == tag) {
                at[k % kRing] = i;
                return placeOfSlot(slot);
            }
        }
    };
    for (std::size_t i = 0; i < count + 3 * kAhead; ++i) {
        if (i < count) __builtin_prefetch(&m_byID[tagOfAsked(i) & mask]);
        if (i >= kAhead && i - kAhead < count) {
            const std::size_t k = i - kAhead;
            const Place place = probe(k, tagOfAsked(k) & mask);
            candidate[k % kRing] = place;
            if (place != kNoPlace) __builtin_prefetch(&pairAt(place));
        }
        if (i >= 2 * kAhead && i - 2 * kAhead < count) {
            const std::size_t k = i - 2 * kAhead;
            Place place = candidate[k % kRing];
            // Another identifier of the same tag: the probe goes on.
            while (place != kNoPlace && !sameID(pairAt(place).id, ids[k])) place = probe(k, (at[k % kRing] + 1) & mask);
            const Pair *pair = place != kNoPlace ? &pairAt(place) : nullptr;
            if (pair) __builtin_prefetch(reinterpret_cast<const char *>(static_cast<std::uintptr_t>(pair->address)) - sizeof(void *));
            found[k % kRing] = pair;
        }
        if (i >= 3 * kAhead && i - 3 * kAhead < count) {
            const std::size_t k = i - 3 * kAhead;
            const Pair *pair = found[k % kRing];
            objects[k] = pair ? pair->object.lock() : nullptr;
        }
    }
}

void KesCosmosMap::setCosmosID(const KesCosmosIDPtr &cosmosID, const KesObjectPtr &cosmosObject)
{
    assertMainThread();
    settle();
    KES_ASSERT(cosmosID != nullptr);
    // A nil object fails as the weak container it once went into did.
    if (!cosmosObject) KesWeakContainer::weakContainerWithImmutableObject(cosmosObject);
    KES_ASSERT_TEXT(cosmosObjectForCosmosID(*cosmosID) == nullptr, "[self cosmosObjectForCosmosID: cosmosID] == nil",
                    "Entry for such cosmosID is already in KesCosmosMap");
    KES_ASSERT_TEXT(cosmosIDForCosmosObject(cosmosObject) == nullptr, "[self cosmosIDForCosmosObject: cosmosObject] == nil",
                    "Entry for such cosmosObject is already in KesCosmosMap");
    removeOldEntryPairForCosmosID(*cosmosID);
    const Place old = findAddress(reinterpret_cast<std::uintptr_t>(cosmosObject.get()));
    if (old != kNoPlace) removePair(old);
    insert(cosmosID, cosmosID->id(), cosmosObject);
}

bool KesCosmosMap::identifiedObject(const KesObjectPtr &object) const
{
    assertMainThread();
    settle();
    KES_ASSERT_TEXT(object != nullptr, "cosmosObject != nil");
    return liveEntryOf(object) != nullptr;
}

// setCosmosID's steps and assertions for an object known to hold no live
// ID, each table probed once more (the slots read just before).
void KesCosmosMap::enterNew(const KesCosmosIDPtr &cosmosID, const KesID &id, const KesObjectPtr &object)
{
    assertMainThread();
    KES_ASSERT(cosmosID == nullptr || sameID(cosmosID->id(), id));
    if (!object) KesWeakContainer::weakContainerWithImmutableObject(object);
    if (const Place old = findID(id); old != kNoPlace) {
        KES_ASSERT_TEXT(pairAt(old).object.expired(), "[self cosmosObjectForCosmosID: cosmosID] == nil",
                        "Entry for such cosmosID is already in KesCosmosMap");
        removePair(old);
    }
    if (const Place old = findAddress(reinterpret_cast<std::uintptr_t>(object.get())); old != kNoPlace) removePair(old);
    insert(cosmosID, id, object);
}

void KesCosmosMap::removeOldEntryPairForCosmosID(const KesCosmosID &cosmosID)
{
    settle();
    if (const Place found = findID(cosmosID.id()); found != kNoPlace) removePair(found);
}

void KesCosmosMap::removeOldEntryPairForWeakCosmosObject(const KesWeakContainer &container)
{
    settle();
    if (const Place found = findAddress(container.pointerToImmutableObject()); found != kNoPlace) removePair(found);
}

void KesCosmosMap::collectGarbage()
{
    settle();
    // The pairs stay where they are as others are removed.
    for (Place place = 0; place < m_used; ++place) {
        const Pair &pair = pairAt(place);
        if (pair.address != 0 && pair.object.expired()) removePair(place);
    }
}

// Entering a waiting pair changes the answers for its own identifier only:
// a stale pair it replaces at its object's address answered nil for its
// identifier, and so does its absence.
void KesCosmosMap::settleIfWaiting(const KesID &id) const
{
    if (!m_waitingCount || !(m_waitingTags & waitingBitOf(id))) return;
    for (std::size_t i = 0; i < m_waitingCount; ++i)
        if (sameID(m_waiting[i].id, id)) {
            settle();
            return;
        }
}

void KesCosmosMap::enterNow(const KesID &id, const KesObjectPtr &object)
{
    if (liveEntryOf(object)) return;
    enterNew(nullptr, id, object);
}

void KesCosmosMap::enterWaiting()
{
    // Taken out first: the entries below ask the map as anyone would.
    const std::size_t count = m_waitingCount;
    Waiting waiting[kWaiting];
    for (std::size_t i = 0; i < count; ++i) waiting[i] = std::move(m_waiting[i]);
    m_waitingCount = 0;
    m_waitingTags = 0;
    for (std::size_t i = 0; i < count; ++i) enterNow(waiting[i].id, waiting[i].object);
}

void KesCosmosMap::enterDecodedSoon(const KesID &id, KesObjectPtr object)
{
    assertMainThread();
    KES_ASSERT_TEXT(object != nullptr, "cosmosObject != nil");
    if (m_waitingCount == kWaiting) {
        // The oldest waited longest: its slots are here.
        Waiting oldest = std::move(m_waiting[0]);
        for (std::size_t i = 1; i < kWaiting; ++i) m_waiting[i - 1] = std::move(m_waiting[i]);
        --m_waitingCount;
        m_waitingTags = 0;
        for (std::size_t i = 0; i < m_waitingCount; ++i) m_waitingTags |= waitingBitOf(m_waiting[i].id);
        enterNow(oldest.id, oldest.object);
    }
    // What the entry will read: the slots of the identifier and the address.
    const std::uint32_t tag = tagOf(hashOfID(id));
    if (!m_byID.empty()) __builtin_prefetch(&m_byID[tag & (m_byID.size() - 1)]);
    if (!m_byAddress.empty())
        __builtin_prefetch(&m_byAddress[tagOf(hashOfAddress(reinterpret_cast<std::uintptr_t>(object.get()))) & (m_byAddress.size() - 1)]);
    m_waiting[m_waitingCount++] = Waiting{id, std::move(object)};
    m_waitingTags |= waitingBitOf(id);
}
