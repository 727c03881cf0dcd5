#pragma once
// Sets and dictionaries whose membership follows a collection behaviour (a
// hash and an equality function, in that order) instead of the members' own
// identity. The behaviour belongs to the collection and survives mutable
// copies and emptying.

#include "platform/core/NSCollections.h"

namespace kes {

// A new, empty mutable set with the behaviour.
ns::MutableSetPtr setWithBehavior(KesCollectionBehaviorPtr behavior);
// A new mutable set with the behaviour filled in array order; of several
// elements equal under the behaviour the first stays.
ns::MutableSetPtr setWithArray(const ns::Array &array, KesCollectionBehaviorPtr behavior);
// The array's elements in a set with the behaviour (setWithArray).
ns::MutableSetPtr setWithBehavior(const ns::Array &array, KesCollectionBehaviorPtr behavior);
// A new mutable set with the given behaviour holding the receiver's members;
// members equal under the new behaviour collapse to one.
ns::MutableSetPtr mutableCopyWithBehavior(const ns::Set &set, KesCollectionBehaviorPtr behavior);
// Exactly mutableCopyWithBehavior: the result is mutable.
ns::MutableSetPtr copyWithBehavior(const ns::Set &set, KesCollectionBehaviorPtr behavior);

// A new, empty mutable dictionary whose keys use the behaviour.
ns::MutableDictionaryPtr dictionaryWithBehavior(KesCollectionBehaviorPtr behavior);
// A new mutable dictionary whose keys use the behaviour, set to the receiver's entries.
ns::MutableDictionaryPtr mutableCopyWithBehavior(const ns::Dictionary &dictionary, KesCollectionBehaviorPtr behavior);
ns::MutableDictionaryPtr copyWithBehavior(const ns::Dictionary &dictionary, KesCollectionBehaviorPtr behavior);

} // namespace kes
