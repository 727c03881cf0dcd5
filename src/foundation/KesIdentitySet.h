#pragma once
// A set of shared objects compared by identity, enumerated in insertion
// order. The model's sets of selected members (points, contours) hold the
// very objects of their arrays, and two such sets are equal when they hold
// the same objects, whatever the order.

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

template <class T>
class KesIdentitySet {
public:
    using Pointer = std::shared_ptr<const T>;

    KesIdentitySet() = default;
    explicit KesIdentitySet(const std::vector<Pointer> &members)
    {
        for (const Pointer &m : members) insert(m);
    }

    // Adds a member not yet held (nil is never held); answers whether it was added.
    bool insert(const Pointer &member)
    {
        if (!member || !m_index.insert(member.get()).second) return false;
        m_members.push_back(member);
        return true;
    }
    bool contains(const T *member) const { return member && m_index.count(member) != 0; }
    bool contains(const Pointer &member) const { return contains(member.get()); }
    std::size_t count() const { return m_members.size(); }
    bool isEmpty() const { return m_members.empty(); }
    // The members in the order they were added.
    const std::vector<Pointer> &members() const { return m_members; }
    typename std::vector<Pointer>::const_iterator begin() const { return m_members.begin(); }
    typename std::vector<Pointer>::const_iterator end() const { return m_members.end(); }
    Pointer anyObject() const { return m_members.empty() ? nullptr : m_members.front(); }

    bool operator==(const KesIdentitySet &other) const
    {
        if (count() != other.count()) return false;
        for (const Pointer &m : m_members)
            if (!other.contains(m.get())) return false;
        return true;
    }

private:
    std::vector<Pointer> m_members;
    std::unordered_set<const T *> m_index;
};
