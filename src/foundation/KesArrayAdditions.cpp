/*
 * Edits, queries and walks over arrays of shared objects. Functions that take a const array leave
 * it alone and build a separate result: single edits work on a mutable copy, element-by-element
 * ones append to an empty array with reserved room, and contiguous parts are sliced from the
 * storage. Bulk membership tests go through ns::Set, ordering goes through KesCompareObjects, and
 * insertion of several objects goes through insertObjects, so its bounds check also covers the
 * copying variants. Nothing is kept between calls.
 */
#include "foundation/KesArrayAdditions.h"

#include "foundation/KesDictionaryAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

// The kind of a picks the rule, and b must be of the same kind for numbers and strings; a mixed
// pair is a caller's error. A nil a fails each cast and ends at the last assertion, which is why
// the message there tests a before asking for its class name.
KesComparisonResult KesCompareObjects(const KesObject *a, const KesObject *b, void *)
{
    if (const auto *x = dynamic_cast<const ns::Number *>(a)) {
        const auto *y = dynamic_cast<const ns::Number *>(b);
        KES_ASSERT(y != nullptr, "Cannot compare %@ with %@", a->className(), b ? b->className() : QStringLiteral("nil"));
        return static_cast<KesComparisonResult>(x->compare(*y));
    }
    if (const auto *x = dynamic_cast<const ns::String *>(a)) {
        const auto *y = dynamic_cast<const ns::String *>(b);
        KES_ASSERT(y != nullptr, "Cannot compare %@ with %@", a->className(), b ? b->className() : QStringLiteral("nil"));
        const int c = x->text().compare(y->text(), Qt::CaseSensitive);
        // QString::compare promises only the sign of its result, so the value is mapped and not
        // cast.
        return c < 0 ? KesOrderedAscending : c > 0 ? KesOrderedDescending : KesOrderedSame;
    }
    const auto *c = dynamic_cast<const KesComparable *>(a);
    KES_ASSERT(c != nullptr, "%@ does not respond to compare:", a ? a->className() : QStringLiteral("nil"));
    return c->compare(b);
}

namespace kes {

namespace {

// Reserving sets aside room without adding elements, so the count is still 0 and callers append.
ns::MutableArrayPtr emptied(std::size_t capacity)
{
    auto out = ns::MutableArray::array();
    out->storage().reserve(capacity);
    return out;
}

// Copies the half-open range [from, to). There is no check here: callers must ensure from <= to <=
// count.
ns::ArrayPtr slice(const ns::Array &array, std::size_t from, std::size_t to)
{
    const auto &o = array.objects();
    return ns::Array::arrayWithObjects(ns::Array::Storage(o.begin() + static_cast<std::ptrdiff_t>(from), o.begin() + static_cast<std::ptrdiff_t>(to)));
}

// Accepts a set or an array, so callers can pass either as a plain object; another class is a
// caller's error.
bool collectionContains(const KesObject &collection, const KesObject *object)
{
    if (const auto *s = dynamic_cast<const ns::Set *>(&collection)) return s->containsObject(object);
    if (const auto *a = dynamic_cast<const ns::Array *>(&collection)) return a->containsObject(object);
    KES_FAIL("Object must be an array or a set (is class %@). %@", collection.className(), QString());
}

} // namespace

ns::MutableArrayPtr arrayByReplacingObjectAtIndex(const ns::Array &array, std::size_t index, KesObjectPtr object)
{
    auto out = array.mutableCopy();
    if (index == out->count()) out->addObject(std::move(object));
    else out->replaceObjectAtIndex(index, std::move(object));
    return out;
}

ns::MutableArrayPtr arrayByInsertingObject(const ns::Array &array, KesObjectPtr object, std::size_t index)
{
    auto out = array.mutableCopy();
    out->insertObject(std::move(object), index);
    return out;
}

ns::MutableArrayPtr arrayByInsertingObjectsFromArray(const ns::Array &array, const ns::Array &objects, std::size_t index)
{
    auto out = array.mutableCopy();
    insertObjects(*out, objects, index);
    return out;
}

ns::MutableArrayPtr arrayByRemovingObject(const ns::Array &array, const KesObject *object)
{
    auto out = array.mutableCopy();
    out->removeObject(object);
    return out;
}

ns::ArrayPtr arrayByRemovingObjectAtIndex(const ns::Array &array, std::size_t index)
{
    // The upper bound is computed signed, so an empty array reports [0 .. -1] and not a wrapped
    // huge number.
    KES_ASSERT(index < array.count(), "index %lu beyond bounds [0 .. %ld]", index, static_cast<long>(array.count()) - 1);
    auto out = array.mutableCopy();
    out->removeObjectAtIndex(index);
    return out->copy();
}

ns::ArrayPtr arrayWithoutFirstObject(const ns::Array &array)
{
    KES_ASSERT(!array.isEmpty(), "arrayWithoutFirstObject of an empty array");
    return slice(array, 1, array.count());
}

ns::ArrayPtr arrayWithoutLastObject(const ns::Array &array)
{
    // Without this check, count() - 1 would wrap around on an empty array and slice would read far
    // out of bounds.
    KES_ASSERT(!array.isEmpty(), "arrayWithoutLastObject of an empty array");
    return slice(array, 0, array.count() - 1);
}

ns::ArrayPtr subarrayToIndex(const ns::Array &array, std::size_t index)
{
    KES_ASSERT(index <= array.count(), "index %lu beyond bounds [0 .. %lu]", index, array.count());
    return slice(array, 0, index);
}

ns::ArrayPtr subarrayFromIndex(const ns::Array &array, std::size_t index)
{
    KES_ASSERT(index <= array.count(), "index %lu beyond bounds [0 .. %lu]", index, array.count());
    return slice(array, index, array.count());
}

ns::ArrayPtr reversedArray(const ns::Array &array)
{
    const auto &o = array.objects();
    return ns::Array::arrayWithObjects(ns::Array::Storage(o.rbegin(), o.rend()));
}

// Takes the last k elements and puts them in front. For [1 2 3 4 5], n = 7 gives k = 2 and [4 5 1
// 2 3]; n = -1 gives k = 4 and [2 3 4 5 1].
ns::ArrayPtr arrayByShiftingBy(const ns::Array &array, std::int64_t n)
{
    // Also protects the remainder below from a division by zero.
    KES_ASSERT(!array.isEmpty(), "arrayByShiftingBy: of an empty array");
    const auto count = static_cast<std::int64_t>(array.count());
    std::int64_t k = n % count; // truncating: keeps the sign of n
    if (k < 0) k += count;
    const auto &o = array.objects();
    ns::Array::Storage out;
    out.reserve(o.size());
    out.insert(out.end(), o.end() - k, o.end());
    out.insert(out.end(), o.begin(), o.end() - k);
    return ns::Array::arrayWithObjects(std::move(out));
}

// Drops the moved elements, then inserts the whole of objects in its own order. The index refers
// to positions in the original array: for [a b c d], moving [a b] to index 4 leaves [c d], lowers
// the insertion point to 2 and gives [c d a b]. Objects that were not in the array are inserted as
// well.
ns::MutableArrayPtr arrayByRearrangingObjects(const ns::Array &array, const ns::Array &objects, std::int64_t index)
{
    const auto moved = set(objects);
    auto out = emptied(array.count());
    std::int64_t insertion = index;
    for (std::size_t i = 0; i < array.count(); ++i) {
        const auto &element = array[i];
        if (moved->containsObject(element.get())) {
            // Only elements dropped before the index shift the target; those at or after it leave
            // the insertion point where it was.
            if (static_cast<std::int64_t>(i) < index) --insertion;
        } else {
            out->addObject(element);
        }
    }
    KES_ASSERT(insertion >= 0, "insertion index %ld is negative", static_cast<long>(insertion));
    insertObjects(*out, objects, static_cast<std::size_t>(insertion));
    return out;
}

ns::MutableArrayPtr arrayByReplacingObject(const ns::Array &array, const KesObject *a, const KesObjectPtr &b)
{
    auto out = emptied(array.count());
    for (const auto &element : array) out->addObject(KesIsEqual(element.get(), a) ? b : element);
    return out;
}

// For [a b c b] with the collection {b, c} and objects [x y] the result is [a x y]. When no
// element matches, objects is not inserted at all; when objects is empty, the matches are simply
// removed.
ns::MutableArrayPtr arrayByReplacingObjects(const ns::Array &array, const KesObject &collection, const ns::Array &objects)
{
    auto out = emptied(array.count());
    bool replaced = false;
    for (const auto &element : array) {
        if (!collectionContains(collection, element.get())) out->addObject(element);
        else if (!replaced) {
            replaced = true;
            for (const auto &o : objects) out->addObject(o);
        }
    }
    return out;
}

// Each element is looked up once and the replacement is not looked up again: with a→b and b→c, an
// a becomes b, not c. Elements without an entry stay.
ns::MutableArrayPtr arrayByReplacingObjectsUsingDictionary(const ns::Array &array, const ns::Dictionary &dictionary)
{
    auto out = emptied(array.count());
    for (const auto &element : array) {
        KesObjectPtr replacement = dictionary.objectForKey(element.get());
        out->addObject(replacement ? replacement : element);
    }
    return out;
}

// Swaps elements for equal instances from other while keeping the array's order and length. The
// search scans the pool for each element, so the cost grows with the product of both counts.
ns::MutableArrayPtr arrayByReplacingObjectsWithEqualObjectsFromArray(const ns::Array &array, const ns::Array &other)
{
    auto pool = other.mutableCopy();
    auto out = emptied(array.count());
    for (const auto &element : array) {
        KesObjectPtr result = element;
        for (std::size_t i = 0; i < pool->count(); ++i) {
            if ((*pool)[i]->isEqual(element.get())) {
                result = (*pool)[i];
                // A used instance leaves the pool, so of two equal elements the second needs a
                // second equal object in other, or stays as it is.
                pool->removeObjectAtIndex(i);
                break;
            }
        }
        out->addObject(result);
    }
    return out;
}

ns::MutableArrayPtr arrayWithObjectsInSet(const ns::Array &array, const ns::Set &set)
{
    auto out = emptied(array.count());
    for (const auto &element : array)
        if (set.containsObject(element.get())) out->addObject(element);
    return out;
}

ns::MutableArrayPtr arrayByRemovingObjectsInSet(const ns::Array &array, const ns::Set &set)
{
    auto out = emptied(array.count());
    for (const auto &element : array)
        if (!set.containsObject(element.get())) out->addObject(element);
    return out;
}

ns::MutableArrayPtr map(const ns::Array &array, const ObjectBlock &block)
{
    auto out = emptied(array.count());
    for (const auto &element : array) {
        KesObjectPtr result = block(element);
        // A nil result is stopped here because it would leave a hole in the array; mapDroppingNil
        // is the variant for blocks that may answer nil.
        KES_ASSERT(result != nullptr, "map: the block answered nil for %@", element);
        out->addObject(std::move(result));
    }
    return out;
}

ns::MutableArrayPtr mapDroppingNil(const ns::Array &array, const ObjectBlock &block)
{
    auto out = emptied(array.count());
    for (const auto &element : array)
        if (KesObjectPtr result = block(element)) out->addObject(std::move(result));
    return out;
}

ns::MutableArrayPtr filter(const ns::Array &array, const TestBlock &block)
{
    auto out = emptied(array.count());
    for (const auto &element : array)
        if (block(element)) out->addObject(element);
    return out;
}

// The block runs once per element of array, with nil once other has run out; surplus elements of
// other are ignored. Nil results are dropped, so positions in the result need not match those in
// array.
ns::MutableArrayPtr zipWithArray(const ns::Array &array, const ns::Array &other, const ZipBlock &block)
{
    auto out = ns::MutableArray::array();
    enumerateZippedWithArray(array, other, [&](const KesObjectPtr &element, const KesObjectPtr &otherOrNil) {
        if (KesObjectPtr result = block(element, otherOrNil)) out->addObject(std::move(result));
    });
    return out;
}

KesObjectPtr at(const ns::Array &array, std::int64_t index)
{
    const auto count = static_cast<std::int64_t>(array.count());
    // With three elements, -1 becomes 2, the last one; -4 becomes -1 and is caught by the range
    // check below.
    if (index < 0) index += count;
    if (index < 0 || index >= count) return nullptr;
    const auto &element = array[static_cast<std::size_t>(index)];
    return ns::isNull(element) ? nullptr : element;
}

// Unlike at, negative indexes are out of range here, and a stored null object is returned as it
// is.
KesObjectPtr objectOrNilAtIndex(const ns::Array &array, std::int64_t index)
{
    if (index < 0 || index >= static_cast<std::int64_t>(array.count())) return nullptr;
    return array[static_cast<std::size_t>(index)];
}

KesObjectPtr secondLastObject(const ns::Array &array)
{
    KES_ASSERT(array.count() >= 2, "secondLastObject needs two elements (has %lu)", array.count());
    return array[array.count() - 2];
}

KesObjectPtr top(const ns::Array &array) { return array.lastObject(); }

bool containsObjectPassingTest(const ns::Array &array, const TestBlock &block)
{
    for (const auto &element : array)
        if (block(element)) return true;
    return false;
}

// Duplicates do not count, since both sides are compared as sets: [a] contains all of [a a].
bool containsAllObjectsFromArray(const ns::Array &array, const ns::Array &objects)
{
    return containsAllObjectsFromSet(array, *set(objects));
}

bool containsAllObjectsFromSet(const ns::Array &array, const ns::Set &other)
{
    const auto own = set(array);
    // A smaller set cannot hold all of a larger one, so the subset walk is skipped.
    if (own->count() < other.count()) return false;
    return other.isSubsetOfSet(*own);
}

bool hasPrefix(const ns::Array &array, const ns::Array &prefix)
{
    if (array.count() < prefix.count()) return false;
    for (std::size_t i = 0; i < prefix.count(); ++i)
        if (!prefix[i]->isEqual(array[i].get())) return false;
    return true;
}

// Compares from the end. With five elements and a suffix of two the offset is 3, so suffix[1]
// meets array[4] and then suffix[0] meets array[3]. An empty suffix matches every array.
bool hasSuffix(const ns::Array &array, const ns::Array &suffix)
{
    if (array.count() < suffix.count()) return false;
    const std::size_t offset = array.count() - suffix.count();
    for (std::size_t i = suffix.count(); i-- > 0;)
        if (!suffix[i]->isEqual(array[offset + i].get())) return false;
    return true;
}

// Collects the elements that belong to the set, in array order, and requires the array to start
// with exactly that run. The order within the run is free: [a b c] has the prefix set {b, a},
// while [a c b] does not, because c interrupts the run.
bool hasPrefixSet(const ns::Array &array, const ns::Set &set)
{
    const auto r = arrayWithObjectsInSet(array, set);
    return r->count() == set.count() && hasPrefix(array, *r);
}

bool hasSuffixSet(const ns::Array &array, const ns::Set &set)
{
    const auto r = arrayWithObjectsInSet(array, set);
    return r->count() == set.count() && hasSuffix(array, *r);
}

std::size_t lastIndexOfObject(const ns::Array &array, const KesObject *object)
{
    for (std::size_t i = array.count(); i-- > 0;) {
        const KesObject *element = array[i].get();
        // The identity test comes first so that a nil object can be compared without calling a
        // method on it.
        if (element == object || (object && object->isEqual(element))) return i;
    }
    return ns::Array::npos;
}

bool isSorted(const ns::Array &array)
{
    // Starting at 1 avoids count() - 1, so arrays of no or one element pass without a comparison.
    // Equal neighbours are in order.
    for (std::size_t i = 1; i < array.count(); ++i)
        if (KesCompareObjects(array[i - 1].get(), array[i].get()) == KesOrderedDescending) return false;
    return true;
}

// Halves the range [low, high) until it is empty; the array must already be sorted by
// KesCompareObjects. For 3 in [1 3 3 5], beforeFirstEqual narrows high to 2, then 1, and answers
// 1; otherwise low moves to 3 and the answer is 3. An empty array answers 0.
std::size_t insertionIndexOfObject(const ns::Array &array, const KesObject *object, bool beforeFirstEqual)
{
    std::size_t low = 0, high = array.count();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const KesComparisonResult c = KesCompareObjects(array[mid].get(), object);
        const bool goRight = beforeFirstEqual ? c == KesOrderedAscending : c != KesOrderedDescending;
        if (goRight) low = mid + 1;
        else high = mid;
    }
    return low;
}

// Containers add only their contents, not themselves: [1 [2 3] []] counts 3.
std::size_t recursiveCount(const ns::Array &array)
{
    std::size_t n = 0;
    for (const auto &element : array) {
        if (const auto *a = dynamic_cast<const ns::Array *>(element.get())) n += recursiveCount(*a);
        else if (const auto *d = dynamic_cast<const ns::Dictionary *>(element.get())) n += recursiveCount(*d);
        else n += 1;
    }
    return n;
}

ns::SetPtr set(const ns::Array &array) { return ns::Set::setWithObjects(array.objects()); }

ns::ArrayPtr arrayWithObjectIfNonnull(const KesObjectPtr &object)
{
    if (!object) return nullptr;
    return ns::Array::arrayWithObjects({object});
}

void enumerateZippedWithArray(const ns::Array &array, const ns::Array &other, const ZipVisitor &block)
{
    for (std::size_t i = 0; i < array.count(); ++i) block(array[i], i < other.count() ? other[i] : nullptr);
}

// When the arrays differ in length the longer one supplies the element argument, so the block must
// not assume which array an element came from.
bool evaluatePairsWithArray(const ns::Array &array, const ns::Array &other, const PairBlock &block)
{
    // The test is strict, so equal lengths keep the given order and the swapped call cannot swap
    // again.
    if (array.count() < other.count()) return evaluatePairsWithArray(other, array, block);
    for (std::size_t i = 0; i < array.count(); ++i)
        if (!block(i, array[i], i < other.count() ? other[i] : nullptr)) return false;
    return true;
}

KesObjectPtr pop(ns::MutableArray &array)
{
    KES_ASSERT(!array.isEmpty(), "pop of an empty array");
    // Holds a reference before the removal, so the object survives leaving the array.
    KesObjectPtr last = array.lastObject();
    array.removeLastObject();
    return last;
}

void addObjectIfNonnull(ns::MutableArray &array, KesObjectPtr object)
{
    if (object) array.addObject(std::move(object));
}

void removeObjectsInSet(ns::MutableArray &array, const ns::Set &set)
{
    std::erase_if(array.storage(), [&](const KesObjectPtr &o) { return set.containsObject(o.get()); });
}

void insertObjects(ns::MutableArray &array, const ns::Array &objects, std::size_t index)
{
    KES_ASSERT(index <= array.count(), "index %lu beyond bounds [0 .. %lu]", index, array.count());
    auto &storage = array.storage();
    storage.insert(storage.begin() + static_cast<std::ptrdiff_t>(index), objects.begin(), objects.end());
}

// Changes one position in place, whereas arrayByReplacingObject swaps every equal element of a
// copy.
void replaceObject(ns::MutableArray &array, const KesObject *a, KesObjectPtr b)
{
    const std::size_t index = array.indexOfObject(a);
    KES_ASSERT(index != ns::Array::npos, "replaceObject: the object to replace is not in the array");
    array.replaceObjectAtIndex(index, std::move(b));
}

// Walks depth first with an explicit stack, so long parent chains do not deepen the call stack. An
// element stays on the stack until its parents are emitted. For [A B] with A the parent of B, B is
// visited, A is pushed and emitted, then B follows. Unrelated elements come out in reverse: [X Y]
// gives [Y X].
ns::MutableArrayPtr arrayBySortingTopologically(const ns::Array &array, const ObjectBlock &identifier, const ObjectBlock &parentIdentifier,
                                                const ObjectBlock &secondaryParentIdentifier)
{
    // Elements without an identifier are still sorted but cannot be found as parents. If two share
    // an identifier, the later one is found.
    auto byIdentifier = ns::MutableDictionary::dictionary();
    for (const auto &element : array)
        if (KesObjectPtr id = identifier(element)) byIdentifier->setObject(element, id);

    // Visited means the parents have been pushed; done means the element is in the result. Both go
    // by equality, so equal elements appear once.
    auto visited = ns::MutableSet::set();
    auto done = ns::MutableSet::set();
    auto stack = array.mutableCopy();
    auto result = emptied(array.count());

    // Answers nil for an unset block, a nil identifier or a parent outside the array; such an
    // element is treated as having no parent on that side.
    auto parentOf = [&](const KesObjectPtr &element, const ObjectBlock &block) -> KesObjectPtr {
        if (!block) return nullptr;
        KesObjectPtr id = block(element);
        return id ? byIdentifier->objectForKey(id.get()) : nullptr;
    };

    while (!stack->isEmpty()) {
        KesObjectPtr t = stack->lastObject();
        // Second sight of an element: whatever was pushed above it has been handled, so it can be
        // emitted. Copies left lower in the stack from the initial contents are already done and
        // are just popped.
        if (visited->containsObject(t.get())) {
            if (!done->containsObject(t.get())) {
                result->addObject(t);
                done->addObject(t);
            }
            stack->removeLastObject();
            continue;
        }
        visited->addObject(t);
        for (const auto &parent : {parentOf(t, parentIdentifier), parentOf(t, secondaryParentIdentifier)}) {
            // Skipping visited parents ends the walk on a cycle: if A and B name each other, the
            // second one reached is emitted first, before its own parent.
            if (parent && !done->containsObject(parent.get()) && !visited->containsObject(parent.get())) stack->addObject(parent);
        }
    }
    return result;
}

} // namespace kes
