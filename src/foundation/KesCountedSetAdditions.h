#pragma once
// The most frequent members of a counted set, and subscripts on map tables.

#include "platform/core/NSCountedSet.h"
#include "platform/core/NSMapTable.h"

namespace kes {

// The largest count of any member; 0 when empty.
std::size_t largestCount(const ns::CountedSet &set);
// A new plain mutable set of every member tied for the largest count.
ns::MutableSetPtr objectsWithLargestCount(const ns::CountedSet &set);

// The table's object for the key (nil when missing).
KesObjectPtr objectForKeyedSubscript(const ns::MapTable &table, const KesObject *key);
// Stores the object for the key; nil removes the key's entry.
void setObjectForKeyedSubscript(ns::MapTable &table, KesObjectPtr object, KesObjectPtr key);

} // namespace kes
