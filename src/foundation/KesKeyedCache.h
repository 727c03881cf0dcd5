#pragma once
// A keyed store of objects in which every entry records its cost and three
// moments (made, last changed, last read). The cache never evicts: it keeps
// the running total of the costs and per-moment counters, and its owner
// drops entries with a predicate that sees all of that. A moment is a
// counter that the owner advances. Keys have value equality and hashing, and
// all keys of one cache are of one class. Used from one thread.

#include "platform/core/NSCollections.h"

#include <cstdint>
#include <functional>

class KesKeyedCacheEntry;
using KesKeyedCacheEntryPtr = std::shared_ptr<KesKeyedCacheEntry>;

class KesKeyedCacheEntry final : public KesObject {
public:
    KesKeyedCacheEntry(KesObjectPtr key, KesObjectPtr object, std::uint64_t cost, std::uint64_t moment);

    KesObjectPtr accessObjectAtMoment(std::uint64_t moment);
    void updateWithObject(KesObjectPtr object, std::uint64_t cost, std::uint64_t moment);

    std::uint64_t creation() const { return m_creation; }
    const KesObjectPtr &key() const { return m_key; }
    const KesObjectPtr &object() const { return m_object; }
    std::uint64_t cost() const { return m_cost; }
    std::uint64_t lastAccess() const { return m_lastAccess; }
    std::uint64_t lastChange() const { return m_lastChange; }

    QString className() const override { return QStringLiteral("KesKeyedCacheEntry"); }
    // Equal to an entry with an equal key, and to a bare key equal to its own.
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return m_hash; }

private:
    KesHashValue m_hash;
    std::uint64_t m_creation;
    KesObjectPtr m_key;
    KesObjectPtr m_object;
    std::uint64_t m_cost = 0;
    std::uint64_t m_lastAccess = 0;
    std::uint64_t m_lastChange = 0;
};

class KesKeyedCache {
public:
    using Predicate = std::function<bool(const KesKeyedCacheEntry &)>;

    KesKeyedCache();

    std::size_t count() const { return m_entries->count(); }
    KesKeyedCacheEntryPtr findEntryForKey(const KesObjectPtr &key) const;
    KesObjectPtr objectForKey(const KesObjectPtr &key);
    void setObject(KesObjectPtr object, std::uint64_t cost, const KesObjectPtr &key);
    void removeObjectForKey(const KesObjectPtr &key);
    // Keeps the entries for which the predicate answers YES (called once per
    // entry, in set order).
    void filterObjectsUsingPredicate(const Predicate &keep);
    // In set order.
    ns::ArrayPtr allObjectsExcludingKeys(const ns::SetPtr &keys) const;
    ns::ArrayPtr allObjects() const { return allObjectsExcludingKeys(ns::Set::set()); }
    void incrementMomentAndResetStats();

    std::uint64_t totalCost() const { return m_totalCost; }
    std::uint64_t currentMoment() const { return m_currentMoment; }
    std::uint64_t accessesInThisMoment() const { return m_accessesInThisMoment; }
    std::uint64_t createdEntriesInThisMoment() const { return m_createdEntriesInThisMoment; }
    ns::SetPtr entries() const { return m_entries->copy(); }

private:
    static KesKeyedCacheEntryPtr mutableEntry(const KesObjectPtr &member);

    std::uint64_t m_totalCost = 0;
    std::uint64_t m_currentMoment = 1;
    std::uint64_t m_accessesInThisMoment = 0;
    std::uint64_t m_createdEntriesInThisMoment = 0;
    ns::MutableSetPtr m_entries;
};
