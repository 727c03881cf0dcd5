/*
 * Keeps objects in a hashed set of entries in which an entry stands for its key: it hashes as the
 * key does and equals it, so a bare key is enough to find its entry. Single lookups, stores and
 * removals go through findEntryForKey, and whatever changes the set or an entry's cost also
 * adjusts the running total. objectForKey and setObject stamp entries with the current moment,
 * which moves only in incrementMomentAndResetStats.
 */
#include "foundation/KesKeyedCache.h"
#include "platform/core/KesDynamicType.h"

#include "platform/core/KesAssert.h"

#include <typeinfo>

// The hash is read before key is moved from, which relies on m_hash being declared ahead of m_key.
KesKeyedCacheEntry::KesKeyedCacheEntry(KesObjectPtr key, KesObjectPtr object, std::uint64_t cost, std::uint64_t moment)
    : m_hash(key ? key->hash() : 0), m_creation(moment), m_key(std::move(key))
{
    updateWithObject(std::move(object), cost, moment);
}

KesObjectPtr KesKeyedCacheEntry::accessObjectAtMoment(std::uint64_t moment)
{
    m_lastAccess = moment;
    return m_object;
}

void KesKeyedCacheEntry::updateWithObject(KesObjectPtr object, std::uint64_t cost, std::uint64_t moment)
{
    m_object = std::move(object);
    m_cost = cost;
    m_lastChange = moment;
    // The cache's moments start at 1, so 0 marks an entry not read since its last change.
    m_lastAccess = 0;
}

bool KesKeyedCacheEntry::isEqual(const KesObject *other) const
{
    if (!other) return false;
    if (typeid(*other) == typeid(KesKeyedCacheEntry)) return KesIsEqual(m_key.get(), static_cast<const KesKeyedCacheEntry *>(other)->m_key.get());
    // A lookup probes the set with a bare key, so an object of the key's own class is compared by
    // the key itself.
    if (m_key && typeid(*other) == KesDynamicType(m_key)) return m_key->isEqual(other);
    KES_FAIL("This -isEqual: only works with Key class of KesKeyedCacheEntry class.");
}

KesKeyedCache::KesKeyedCache() : m_entries(ns::MutableSet::set()) {}

KesKeyedCacheEntryPtr KesKeyedCache::mutableEntry(const KesObjectPtr &member)
{
    // Every member was made here as a mutable entry.
    return std::const_pointer_cast<KesKeyedCacheEntry>(std::static_pointer_cast<const KesKeyedCacheEntry>(member));
}

KesKeyedCacheEntryPtr KesKeyedCache::findEntryForKey(const KesObjectPtr &key) const
{
    if (!key) KesAssertionFailed(__FILE__, __LINE__, QStringLiteral("-[KesKeyedCache findEntryForKey:]"), "key != nil", QString());
    auto member = m_entries->member(key.get());
    return member ? mutableEntry(member) : nullptr;
}

KesObjectPtr KesKeyedCache::objectForKey(const KesObjectPtr &key)
{
    auto entry = findEntryForKey(key);
    if (!entry) return nullptr;
    // Only hits count; a miss has already returned.
    ++m_accessesInThisMoment;
    return entry->accessObjectAtMoment(m_currentMoment);
}

void KesKeyedCache::setObject(KesObjectPtr object, std::uint64_t cost, const KesObjectPtr &key)
{
    if (!object)
        KesAssertionFailed(__FILE__, __LINE__, QStringLiteral("-[KesKeyedCache setObject:cost:forKey:]"), "object != nil",
                           QStringLiteral("To remove objects, use -removeObjectForKey: method."));
    if (auto entry = findEntryForKey(key)) {
        // The old cost comes off here and the new one is added at the end: with a total of 10, a
        // cost going from 4 to 7 gives 6, then 13.
        m_totalCost -= entry->cost();
        // The entry can change while it is in the set because its hash and equality rest on the
        // key alone. Its creation moment stays.
        entry->updateWithObject(std::move(object), cost, m_currentMoment);
    } else {
        m_entries->addObject(std::make_shared<KesKeyedCacheEntry>(key, std::move(object), cost, m_currentMoment));
        ++m_createdEntriesInThisMoment;
    }
    m_totalCost += cost;
}

void KesKeyedCache::removeObjectForKey(const KesObjectPtr &key)
{
    auto entry = findEntryForKey(key);
    if (!entry) return;
    m_entries->removeObject(entry.get());
    // The local pointer shares ownership, so the cost is still readable after the set has dropped
    // the entry.
    m_totalCost -= entry->cost();
}

void KesKeyedCache::filterObjectsUsingPredicate(const Predicate &keep)
{
    auto kept = ns::MutableSet::set();
    // The total falls during the walk while m_entries stays whole until the end, so a predicate
    // that reads the cache sees the lowered total with the old count.
    m_entries->forEach([&](const KesObjectPtr &member) {
        auto entry = mutableEntry(member);
        if (keep(*entry)) kept->addObject(member);
        else m_totalCost -= entry->cost();
    });
    m_entries = kept;
}

ns::ArrayPtr KesKeyedCache::allObjectsExcludingKeys(const ns::SetPtr &keys) const
{
    ns::Array::Storage objects;
    m_entries->forEach([&](const KesObjectPtr &member) {
        auto entry = mutableEntry(member);
        // A null set excludes nothing. Reading objects here leaves access stamps and counters
        // alone.
        if (!keys || !keys->containsObject(entry->key().get())) objects.push_back(entry->object());
    });
    return ns::Array::arrayWithObjects(std::move(objects));
}

void KesKeyedCache::incrementMomentAndResetStats()
{
    ++m_currentMoment;
    m_accessesInThisMoment = 0;
    m_createdEntriesInThisMoment = 0;
}
