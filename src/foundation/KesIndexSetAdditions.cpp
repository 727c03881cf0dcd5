/*
 * Derives shifted, clipped, averaged and printable forms of an index set. The first three
 * functions collect into a fresh set as they walk the indexes; the last two reduce the set to a
 * number or a text.
 */
#include "foundation/KesIndexSetAdditions.h"

#include "platform/core/KesFormat.h"

#include <QtCore/QStringList>

namespace kes {

ns::MutableIndexSetPtr indexSetByInsertingObjectIntoIndexedArrayAtIndex(const ns::IndexSet &indexSet, std::uint64_t i)
{
    auto out = std::make_shared<ns::MutableIndexSet>();
    for (std::uint64_t index : indexSet.indexes()) out->addIndex(index >= i ? index + 1 : index);
    return out;
}

ns::MutableIndexSetPtr indexSetByRemovingObjectFromIndexedArrayFromIndex(const ns::IndexSet &indexSet, std::uint64_t i)
{
    auto out = std::make_shared<ns::MutableIndexSet>();
    for (std::uint64_t index : indexSet.indexes()) {
        if (index == i) continue;
        // Only an index above i is lowered, so the subtraction cannot wrap below zero; with i = 3,
        // {2, 3, 5} becomes {2, 4}.
        out->addIndex(index > i ? index - 1 : index);
    }
    return out;
}

ns::MutableIndexSetPtr indexesInRange(const ns::IndexSet &indexSet, ns::Range range)
{
    auto out = std::make_shared<ns::MutableIndexSet>();
    const auto &indexes = indexSet.indexes();
    // The walk starts at the first index not below the location, so the difference cannot wrap,
    // and no end of range is computed that could overflow.
    for (auto it = indexes.lower_bound(range.location); it != indexes.end() && *it - range.location < range.length; ++it) out->addIndex(*it);
    return out;
}

std::uint64_t meanIndex(const ns::IndexSet &indexSet)
{
    if (indexSet.isEmpty()) return ns::IndexSet::npos;
    // The quotient and remainder are kept apart so that the sum cannot overflow.
    const std::uint64_t n = indexSet.count();
    std::uint64_t quotient = 0, remainder = 0;
    for (std::uint64_t index : indexSet.indexes()) {
        quotient += index / n;
        remainder += index % n;
        // The remainder was below n before the addition, so at most one is carried. For {3, 4, 6}
        // the pair goes 1 r 0, 2 r 1, 4 r 1, and the mean is 4.
        quotient += remainder / n;
        remainder %= n;
    }
    return quotient;
}

QString indexDescription(const ns::IndexSet &indexSet)
{
    if (indexSet.isEmpty()) return QString();
    QStringList parts;
    std::uint64_t unlisted = indexSet.count();
    for (const ns::Range &range : indexSet.ranges()) {
        if (range.length == 1) parts << QString::number(range.location);
        else parts << KesFormat("%lu-%lu", static_cast<unsigned long>(range.location), static_cast<unsigned long>(range.location + range.length - 1));
        unlisted -= range.length;
        // Five parts at most are listed, while unlisted counts indexes, not ranges: {1, 3, 5, 7,
        // 9, 11, 12} ends in «2 more».
        if (parts.size() > 4) break;
    }
    if (parts.size() == 1) return parts.front();
    if (unlisted > 0) parts << KesFormat("%lu more", static_cast<unsigned long>(unlisted));
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + KesFormat(" and %@", last);
}

} // namespace kes
