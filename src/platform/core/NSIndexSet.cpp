/*
 * Builds, compares and prints sets of indexes. The members are stored one by one; ranges() works
 * out the runs anew at each call, and description prints from them. The immutable factories share
 * or wrap a finished set, and indexSetWithRange fills a mutable set first and hands out its copy.
 */
#include "platform/core/NSIndexSet.h"

#include "platform/core/KesFormat.h"

namespace ns {

IndexSetPtr IndexSet::indexSet()
{
    static const IndexSetPtr empty = std::make_shared<const IndexSet>();
    return empty;
}

IndexSetPtr IndexSet::indexSetWithIndexes(std::initializer_list<std::uint64_t> indexes)
{
    return std::make_shared<const IndexSet>(std::set<std::uint64_t>(indexes));
}

IndexSetPtr IndexSet::indexSetWithRange(Range range)
{
    auto s = std::make_shared<MutableIndexSet>();
    s->addIndexesInRange(range);
    return s->copy();
}

std::vector<Range> IndexSet::ranges() const
{
    std::vector<Range> out;
    for (std::uint64_t i : m_indexes) {
        // A run grows while the next index equals its exclusive end, which works because the set
        // iterates in ascending order: 1, 2, 3, 7 gives {1, 3} and {7, 1}.
        if (!out.empty() && out.back().end() == i) ++out.back().length;
        else out.push_back({i, 1});
    }
    return out;
}

std::uint64_t IndexSet::firstIndex() const { return m_indexes.empty() ? npos : *m_indexes.begin(); }
std::uint64_t IndexSet::lastIndex() const { return m_indexes.empty() ? npos : *m_indexes.rbegin(); }

IndexSetPtr IndexSet::copy() const
{
    // An immutable set can stand for its own copy. A mutable one must have its indexes duplicated,
    // or later changes would show through the copy.
    if (!dynamic_cast<const MutableIndexSet *>(this)) return std::static_pointer_cast<const IndexSet>(self());
    return std::make_shared<const IndexSet>(m_indexes);
}

MutableIndexSetPtr IndexSet::mutableCopy() const { return std::make_shared<MutableIndexSet>(m_indexes); }

bool IndexSet::isEqual(const KesObject *other) const
{
    const auto *s = dynamic_cast<const IndexSet *>(other);
    return s && s->m_indexes == m_indexes;
}

QString IndexSet::description() const
{
    QString out = KesFormat("<%@: %p>[number of indexes: %lu (in %lu ranges), indexes: (", className(), static_cast<const void *>(this),
                            count(), ranges().size());
    bool first = true;
    for (const Range &r : ranges()) {
        if (!first) out += QLatin1Char(' ');
        first = false;
        // The printed upper bound is inclusive, hence the minus one: {4, 3} prints as 4-6.
        out += r.length == 1 ? QString::number(r.location) : KesFormat("%lu-%lu", r.location, r.end() - 1);
    }
    return out + QStringLiteral(")]");
}

void MutableIndexSet::addIndexesInRange(Range range)
{
    for (std::uint64_t i = range.location; i < range.end(); ++i) m_indexes.insert(i);
}

} // namespace ns
