#pragma once
// The array vocabulary of the immutable model: copy-on-write edits, mapping
// and filtering, tolerant element queries, walks over two arrays, a
// binary-search insertion index, a topological order and the stack
// operations of mutable arrays. Only the operations on ns::MutableArray
// change their receiver. "Emptied mutable copy" operations always answer a
// new mutable array, never the receiver. An index out of range where no rule
// is given is a caller's error (asserted).

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"

#include <cstdint>
#include <functional>

namespace ns { class Dictionary; }

// Objects ordered by compare: (besides numbers and strings).
class KesComparable {
public:
    virtual ~KesComparable() = default;
    virtual KesComparisonResult compare(const KesObject *other) const = 0;
};

// a's compare: with b: numbers by value, strings by their UTF-16 code units,
// adopters of KesComparable by their own rule; the context is ignored.
KesComparisonResult KesCompareObjects(const KesObject *a, const KesObject *b, void *context = nullptr);

namespace kes {

using ObjectBlock = std::function<KesObjectPtr(const KesObjectPtr &element)>;
using TestBlock = std::function<bool(const KesObjectPtr &element)>;
using ZipBlock = std::function<KesObjectPtr(const KesObjectPtr &element, const KesObjectPtr &otherOrNil)>;
using ZipVisitor = std::function<void(const KesObjectPtr &element, const KesObjectPtr &otherOrNil)>;
using PairBlock = std::function<bool(std::size_t index, const KesObjectPtr &element, const KesObjectPtr &otherOrNil)>;

// Copy-on-write edits.
ns::MutableArrayPtr arrayByReplacingObjectAtIndex(const ns::Array &array, std::size_t index, KesObjectPtr object); // index == count appends
ns::MutableArrayPtr arrayByInsertingObject(const ns::Array &array, KesObjectPtr object, std::size_t index);
ns::MutableArrayPtr arrayByInsertingObjectsFromArray(const ns::Array &array, const ns::Array &objects, std::size_t index);
ns::MutableArrayPtr arrayByRemovingObject(const ns::Array &array, const KesObject *object); // every equal element
ns::ArrayPtr arrayByRemovingObjectAtIndex(const ns::Array &array, std::size_t index);
ns::ArrayPtr arrayWithoutFirstObject(const ns::Array &array); // the receiver must not be empty
ns::ArrayPtr arrayWithoutLastObject(const ns::Array &array);  // the receiver must not be empty
ns::ArrayPtr subarrayToIndex(const ns::Array &array, std::size_t index);
ns::ArrayPtr subarrayFromIndex(const ns::Array &array, std::size_t index);
ns::ArrayPtr reversedArray(const ns::Array &array);
// Rotation to the right by n (negative: to the left); the receiver must not be empty.
ns::ArrayPtr arrayByShiftingBy(const ns::Array &array, std::int64_t n);
// Moves the objects as one block to the index (adjusted for those dropped before it).
ns::MutableArrayPtr arrayByRearrangingObjects(const ns::Array &array, const ns::Array &objects, std::int64_t index);
ns::MutableArrayPtr arrayByReplacingObject(const ns::Array &array, const KesObject *a, const KesObjectPtr &b);
// Elements contained in the collection (an array or a set) give way to all of
// objects, once, at the first of them.
ns::MutableArrayPtr arrayByReplacingObjects(const ns::Array &array, const KesObject &collection, const ns::Array &objects);
ns::MutableArrayPtr arrayByReplacingObjectsUsingDictionary(const ns::Array &array, const ns::Dictionary &dictionary);
// Each object of other replaces at most one element, the earliest equal one.
ns::MutableArrayPtr arrayByReplacingObjectsWithEqualObjectsFromArray(const ns::Array &array, const ns::Array &other);
ns::MutableArrayPtr arrayWithObjectsInSet(const ns::Array &array, const ns::Set &set);
ns::MutableArrayPtr arrayByRemovingObjectsInSet(const ns::Array &array, const ns::Set &set);

// Mapping and filtering.
ns::MutableArrayPtr map(const ns::Array &array, const ObjectBlock &block); // nil results are a caller's error
ns::MutableArrayPtr mapDroppingNil(const ns::Array &array, const ObjectBlock &block);
ns::MutableArrayPtr filter(const ns::Array &array, const TestBlock &block);
ns::MutableArrayPtr zipWithArray(const ns::Array &array, const ns::Array &other, const ZipBlock &block);

// The selector family: an element "responds" when it is of kind T.
template <class T, class R>
ns::MutableArrayPtr mapSelector(const ns::Array &array, R (T::*method)() const)
{
    auto out = ns::MutableArray::array();
    for (const auto &element : array) {
        const auto *t = dynamic_cast<const T *>(element.get());
        KES_ASSERT(t != nullptr, "%@ does not respond to the selector", element->className());
        out->addObject((t->*method)());
    }
    return out;
}
template <class T, class R>
ns::MutableArrayPtr mapSelectorWhenAvailable(const ns::Array &array, R (T::*method)() const)
{
    auto out = ns::MutableArray::array();
    for (const auto &element : array) {
        const auto *t = dynamic_cast<const T *>(element.get());
        out->addObject(t ? KesObjectPtr((t->*method)()) : element);
    }
    return out;
}
template <class T, class R>
ns::MutableArrayPtr mapSelectorWhenAvailableAndDropTheRest(const ns::Array &array, R (T::*method)() const)
{
    auto out = ns::MutableArray::array();
    for (const auto &element : array)
        if (const auto *t = dynamic_cast<const T *>(element.get())) out->addObject((t->*method)());
    return out;
}

// Queries.
// Negative indexes count from the end; nil out of range and for the null object.
KesObjectPtr at(const ns::Array &array, std::int64_t index);
KesObjectPtr objectOrNilAtIndex(const ns::Array &array, std::int64_t index);
KesObjectPtr secondLastObject(const ns::Array &array); // needs two elements
KesObjectPtr top(const ns::Array &array);              // the last element, nil when empty
bool containsObjectPassingTest(const ns::Array &array, const TestBlock &block);
bool containsAllObjectsFromArray(const ns::Array &array, const ns::Array &objects);
bool containsAllObjectsFromSet(const ns::Array &array, const ns::Set &set);
template <class T>
bool containsOnlyInstancesOfClass(const ns::Array &array)
{
    for (const auto &element : array)
        if (!dynamic_cast<const T *>(element.get())) return false;
    return true;
}
bool hasPrefix(const ns::Array &array, const ns::Array &prefix);
bool hasSuffix(const ns::Array &array, const ns::Array &suffix);
bool hasPrefixSet(const ns::Array &array, const ns::Set &set);
bool hasSuffixSet(const ns::Array &array, const ns::Set &set);
std::size_t lastIndexOfObject(const ns::Array &array, const KesObject *object); // npos when none
bool isSorted(const ns::Array &array);
// The index that keeps the ascending order of the sorted receiver: before the
// first equal element, or after the last one.
std::size_t insertionIndexOfObject(const ns::Array &array, const KesObject *object, bool beforeFirstEqual);
// Nested arrays and dictionaries count their own elements; others count 1.
std::size_t recursiveCount(const ns::Array &array);
ns::SetPtr set(const ns::Array &array);
// An array of the one object; nil (not an empty array) for nil.
ns::ArrayPtr arrayWithObjectIfNonnull(const KesObjectPtr &object);

// Walking two arrays.
void enumerateZippedWithArray(const ns::Array &array, const ns::Array &other, const ZipVisitor &block);
// Walks the longer array (its elements first in the block's arguments) and
// stops with NO at the first NO.
bool evaluatePairsWithArray(const ns::Array &array, const ns::Array &other, const PairBlock &block);

// Stack and editing operations (they change the receiver).
KesObjectPtr pop(ns::MutableArray &array); // called only on a non-empty array
void addObjectIfNonnull(ns::MutableArray &array, KesObjectPtr object);
void removeObjectsInSet(ns::MutableArray &array, const ns::Set &set);
void insertObjects(ns::MutableArray &array, const ns::Array &objects, std::size_t index);
void replaceObject(ns::MutableArray &array, const KesObject *a, KesObjectPtr b); // a must be present

// Every element after the elements its parent identifiers name (a depth-first
// walk from the last element); each element once.
ns::MutableArrayPtr arrayBySortingTopologically(const ns::Array &array, const ObjectBlock &identifier, const ObjectBlock &parentIdentifier,
                                                const ObjectBlock &secondaryParentIdentifier);

} // namespace kes
