/*
 * Keeps indexes in a std::set, which gives order and uniqueness, behind an immutable base class
 * and a mutable subclass that share the same storage. Reading, comparing and copying live in the
 * base; the subclass adds only the changes and its class name. Memory grows with the number of
 * indexes, not the number of runs.
 */
#pragma once
// A sorted set of unsigned indexes, as the platform's index sets.

#include "platform/core/KesObject.h"

#include <set>
#include <vector>

namespace ns {

class IndexSet;
class MutableIndexSet;
using IndexSetPtr = std::shared_ptr<const IndexSet>;
using MutableIndexSetPtr = std::shared_ptr<MutableIndexSet>;

struct Range {
    std::uint64_t location = 0;
    std::uint64_t length = 0;
    // Exclusive: a range at 5 of length 3 ends at 8 and holds 5, 6 and 7.
    std::uint64_t end() const { return location + length; }
};

class IndexSet : public KesObject {
public:
    static IndexSetPtr indexSet();
    static IndexSetPtr indexSetWithIndexes(std::initializer_list<std::uint64_t> indexes);
    static IndexSetPtr indexSetWithRange(Range range);
    IndexSet() = default;
    explicit IndexSet(std::set<std::uint64_t> indexes) : m_indexes(std::move(indexes)) {}

    std::size_t count() const { return m_indexes.size(); }
    bool isEmpty() const { return m_indexes.empty(); }
    bool containsIndex(std::uint64_t index) const { return m_indexes.count(index) != 0; }
    const std::set<std::uint64_t> &indexes() const { return m_indexes; }
    // Runs of consecutive indexes, ascending.
    std::vector<Range> ranges() const;
    std::uint64_t firstIndex() const; // npos when empty
    std::uint64_t lastIndex() const;

    IndexSetPtr copy() const;
    MutableIndexSetPtr mutableCopy() const;

    QString className() const override { return QStringLiteral("NSIndexSet"); }
    KesObjectKind objectKind() const override { return KesObjectKind::IndexSet; }
    bool isEqual(const KesObject *other) const override;
    // Equal sets have equal counts, so this agrees with isEqual; different sets of the same size
    // collide. Adding to or removing from a mutable set can change its hash.
    KesHashValue hash() const override { return count(); }
    QString description() const override;

    // The largest signed 64-bit value, 2^63 - 1, not the largest unsigned one.
    static constexpr std::uint64_t npos = static_cast<std::uint64_t>(-1) >> 1;

protected:
    std::set<std::uint64_t> m_indexes;
};

class MutableIndexSet final : public IndexSet {
public:
    using IndexSet::IndexSet;
    void addIndex(std::uint64_t index) { m_indexes.insert(index); }
    void addIndexesInRange(Range range);
    void removeIndex(std::uint64_t index) { m_indexes.erase(index); }
    void removeAllIndexes() { m_indexes.clear(); }
    QString className() const override { return QStringLiteral("NSMutableIndexSet"); }
};

} // namespace ns
