#pragma once
// Copy-on-write set algebra. Operations take the receiver as a shared
// pointer because several answer the receiver itself when nothing would
// change (compare by identity to detect a change). A "mutable copy" is the
// receiver's own, so a set with a collection behaviour keeps comparing by it.

#include "platform/core/NSCollections.h"

#include <functional>

namespace kes {

using SetBlock = std::function<KesObjectPtr(const KesObjectPtr &member)>;
using SetTest = std::function<bool(const KesObjectPtr &member)>;

ns::SetPtr setByAddingObjectIfNotAlreadyThere(const ns::SetPtr &set, const KesObjectPtr &object);
ns::SetPtr setByAddingNonNilObject(const ns::SetPtr &set, const KesObjectPtr &object);
ns::MutableSetPtr setByRemovingObject(const ns::SetPtr &set, const KesObject *object);
ns::MutableSetPtr setByRemovingObjectsFromSet(const ns::SetPtr &set, const ns::Set &other);
ns::MutableSetPtr setByRemovingObjectsFromArray(const ns::SetPtr &set, const ns::Array &array);
ns::MutableSetPtr setByIntersectionWithSet(const ns::SetPtr &set, const ns::Set &other);
ns::MutableSetPtr setByIntersectionWithArray(const ns::SetPtr &set, const ns::Array &array);
ns::SetPtr setBySymmetricDifferenceWithObject(const ns::SetPtr &set, const KesObjectPtr &object);
ns::MutableSetPtr setBySymmetricDifferenceWithSet(const ns::SetPtr &set, const ns::Set &other);
ns::SetPtr setByReplacingObject(const ns::SetPtr &set, const KesObject *a, const KesObjectPtr &b);
ns::MutableSetPtr setByReplacingObjectsUsingDictionary(const ns::SetPtr &set, const ns::Dictionary &dictionary);
// YES: the toggled selection (symmetric difference); NO: the given set itself.
ns::SetPtr setUpdatedBySet(const ns::SetPtr &set, const ns::SetPtr &other, bool usingSymmetricDifference);
// The receiver when every result is the very member it came from; nil results are a caller's error.
ns::SetPtr map(const ns::SetPtr &set, const SetBlock &block);
// The same with nil results left out (a nil result counts as a change).
ns::SetPtr mapDroppingNil(const ns::SetPtr &set, const SetBlock &block);
ns::MutableSetPtr filter(const ns::SetPtr &set, const SetTest &block); // always a new set
bool containsObjectPassingTest(const ns::Set &set, const SetTest &block);
// Every object of the collection (an array, a set or a dictionary's keys) is a member.
bool containsAllObjects(const ns::Set &set, const KesObject &collection);

} // namespace kes
