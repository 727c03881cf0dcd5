#pragma once
// An answer worked out once for one immutable object and remembered beside
// it, for facts a value cannot change (what lies below a layer, what the
// replacing pipeline learnt of a model it made). Entries are keyed by the
// object's address and hold it weakly: an object that is gone answers
// nothing, so a new object at its address never sees its answer, and entries
// of gone objects are dropped as the table grows. Objects not held by a
// shared pointer are never remembered. Safe to use from several threads.

#include "platform/core/KesObject.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

template <class Value>
class KesIdentityMemo {
public:
    std::optional<Value> find(const KesObject &object) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_entries.find(&object);
        if (it == m_entries.end() || it->second.owner.expired()) return std::nullopt;
        return it->second.value;
    }

    void store(const KesObject &object, Value value)
    {
        std::weak_ptr<const KesObject> owner = object.weak_from_this();
        if (owner.expired()) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.insert_or_assign(&object, Entry{std::move(owner), std::move(value)});
        if (m_entries.size() < m_sweepAt) return;
        for (auto it = m_entries.begin(); it != m_entries.end();) it = it->second.owner.expired() ? m_entries.erase(it) : std::next(it);
        m_sweepAt = std::max<std::size_t>(kFirstSweep, 2 * m_entries.size());
    }

private:
    static constexpr std::size_t kFirstSweep = 4096;
    struct Entry {
        std::weak_ptr<const KesObject> owner;
        Value value;
    };
    mutable std::mutex m_mutex;
    std::unordered_map<const KesObject *, Entry> m_entries;
    std::size_t m_sweepAt = kFirstSweep;
};
