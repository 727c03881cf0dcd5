#pragma once
// Answers worked out once for one immutable object and remembered beside it,
// for facts a value cannot change (what lies below a layer, what the
// replacing pipeline learnt of a model it made, a decoded object's checks).
// Entries are keyed by the object's address and hold it weakly: an object
// that is gone answers nothing, and since the weak reference keeps its
// allocation no other object can take its address meanwhile. Entries of gone
// objects are swept whenever the table has doubled, so the cost stays
// proportional to the live entries, and all at once when a document closes
// (KesSweepIdentityTables), so that its objects' memory goes back then.

#include "platform/core/KesObject.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

// What every table answers to a sweep of all of them.
class KesSweptIdentityTable {
public:
    KesSweptIdentityTable(const KesSweptIdentityTable &) = delete;
    KesSweptIdentityTable &operator=(const KesSweptIdentityTable &) = delete;
    // Removes the entries of gone objects.
    virtual void sweep() = 0;

    // A table of one thread is listed for that thread, a shared one
    // (KesIdentityMemo) for every thread; a memo's own table is swept by
    // the memo, under its lock.
    enum class Listing { Thread, Shared, Unlisted };

protected:
    explicit KesSweptIdentityTable(Listing listing);
    virtual ~KesSweptIdentityTable();

private:
    Listing m_listing;
};

// Sweeps the calling thread's tables and the shared ones.
void KesSweepIdentityTables();

// One thread's table; answers are handed out by reference and stay valid
// while their object lives.
template <class Value>
class KesIdentityTable final : public KesSweptIdentityTable {
public:
    explicit KesIdentityTable(Listing listing = Listing::Thread) : KesSweptIdentityTable(listing) {}

    // The answer for a live object stored earlier, or nothing.
    const Value *find(const KesObject &object) const
    {
        const auto found = m_entries.find(&object);
        return found != m_entries.end() && !found->second.owner.expired() ? &found->second.value : nullptr;
    }

    // Stores the answer and hands it back. An object not held by a shared
    // pointer is never found again.
    const Value &store(const KesObject &object, Value value)
    {
        if (m_entries.size() >= m_sweepAt) sweep();
        return m_entries.insert_or_assign(&object, Entry{object.weak_from_this(), std::move(value)}).first->second.value;
    }

    // The stored answer, worked out and stored when there is none.
    template <class Compute>
    const Value &findOrStore(const KesObject &object, Compute &&compute)
    {
        if (const Value *found = find(object)) return *found;
        return store(object, compute());
    }

    // The entries, gone objects' among them until a sweep.
    std::size_t count() const { return m_entries.size(); }

    void sweep() override
    {
        for (auto it = m_entries.begin(); it != m_entries.end();) it = it->second.owner.expired() ? m_entries.erase(it) : std::next(it);
        m_sweepAt = std::max<std::size_t>(kFirstSweep, 2 * m_entries.size());
    }

private:
    static constexpr std::size_t kFirstSweep = 1024;
    struct Entry {
        std::weak_ptr<const KesObject> owner;
        Value value;
    };
    std::unordered_map<const KesObject *, Entry> m_entries;
    std::size_t m_sweepAt = kFirstSweep;
};

// The same table shared by several threads; answers are handed out as copies.
template <class Value>
class KesIdentityMemo final : public KesSweptIdentityTable {
public:
    KesIdentityMemo() : KesSweptIdentityTable(Listing::Shared), m_table(Listing::Unlisted) {}
    ~KesIdentityMemo() override = default;

    std::optional<Value> find(const KesObject &object) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Value *found = m_table.find(object);
        return found ? std::optional<Value>(*found) : std::nullopt;
    }

    // Runs `visit` with the memo locked, handing it a finder of the kept
    // answers (pointers valid during the visit only): many look-ups at one lock.
    template <class Visit>
    void findUnderOneLock(Visit &&visit) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        visit([this](const KesObject &object) { return m_table.find(object); });
    }

    void store(const KesObject &object, Value value)
    {
        if (object.weak_from_this().expired()) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_table.store(object, std::move(value));
    }

    std::size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_table.count();
    }

    void sweep() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_table.sweep();
    }

private:
    mutable std::mutex m_mutex;
    KesIdentityTable<Value> m_table;
};
