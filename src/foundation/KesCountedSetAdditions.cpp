/*
 * Scans a counted set once for its highest count and again for the members that reach it, and
 * gives map tables a subscript-style setter in which null means removal.
 */
#include "foundation/KesCountedSetAdditions.h"

#include <algorithm>

namespace kes {

std::size_t largestCount(const ns::CountedSet &set)
{
    std::size_t largest = 0;
    set.forEach([&](const KesObjectPtr &, std::size_t n) { largest = std::max(largest, n); });
    return largest;
}

ns::MutableSetPtr objectsWithLargestCount(const ns::CountedSet &set)
{
    const std::size_t largest = largestCount(set);
    auto out = ns::MutableSet::set();
    // Counts a 3, b 1, c 3 yield a and c; an empty set yields an empty result.
    set.forEach([&](const KesObjectPtr &member, std::size_t n) {
        if (n == largest) out->addObject(member);
    });
    return out;
}

KesObjectPtr objectForKeyedSubscript(const ns::MapTable &table, const KesObject *key) { return table.objectForKey(key); }

void setObjectForKeyedSubscript(ns::MapTable &table, KesObjectPtr object, KesObjectPtr key)
{
    if (!object) table.removeObjectForKey(key.get());
    else table.setObject(std::move(object), std::move(key));
}

} // namespace kes
