#pragma once
// Index shifting for a list that gains or loses a row, range filtering, the
// mean index and a readable list of indexes. Every result is a new set.

#include "platform/core/NSIndexSet.h"

#include <cstdint>

namespace kes {

// After a row is inserted at i: each index at or above i plus one.
ns::MutableIndexSetPtr indexSetByInsertingObjectIntoIndexedArrayAtIndex(const ns::IndexSet &indexSet, std::uint64_t i);
// After the row at i is removed: i dropped, indexes above it minus one.
ns::MutableIndexSetPtr indexSetByRemovingObjectFromIndexedArrayFromIndex(const ns::IndexSet &indexSet, std::uint64_t i);
ns::MutableIndexSetPtr indexesInRange(const ns::IndexSet &indexSet, ns::Range range);
// The sum of the indexes divided by their count, rounded down; npos when empty.
std::uint64_t meanIndex(const ns::IndexSet &indexSet);
// «1-3, 5 and 7», «1, 3, 5, 7, 9 and 2 more»; a null QString for an empty set.
QString indexDescription(const ns::IndexSet &indexSet);

} // namespace kes
