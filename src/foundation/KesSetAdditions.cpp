/*
 * Derives sets from existing ones by editing a mutable copy, so the set passed in keeps its
 * members. Several functions hand back the very set they were given when there is nothing to
 * change, which lets a caller notice that by comparing pointers. The mapping and filtering
 * functions fill an emptied copy instead, and two tests at the end only read.
 */
#include "foundation/KesSetAdditions.h"

#include "platform/core/KesAssert.h"

namespace kes {

namespace {

ns::MutableSetPtr emptiedCopy(const ns::Set &set)
{
    // Starting from a copy rather than a plain new set keeps whatever mutableCopy carries over
    // besides the members.
    auto out = set.mutableCopy();
    out->removeAllObjects();
    return out;
}

// The platform's set-by-adding: a new set holding the members and the object.
ns::SetPtr setByAdding(const ns::Set &set, const KesObjectPtr &object)
{
    auto out = set.mutableCopy();
    out->addObject(object);
    return out->copy();
}

} // namespace

ns::SetPtr setByAddingObjectIfNotAlreadyThere(const ns::SetPtr &set, const KesObjectPtr &object)
{
    // A member that counts as equal wins: the set stays as it is and the new object is not stored.
    if (set->containsObject(object.get())) return set;
    return setByAdding(*set, object);
}

ns::SetPtr setByAddingNonNilObject(const ns::SetPtr &set, const KesObjectPtr &object)
{
    if (!object) return set;
    return setByAddingObjectIfNotAlreadyThere(set, object);
}

ns::MutableSetPtr setByRemovingObject(const ns::SetPtr &set, const KesObject *object)
{
    auto out = set->mutableCopy();
    out->removeObject(object);
    return out;
}

ns::MutableSetPtr setByRemovingObjectsFromSet(const ns::SetPtr &set, const ns::Set &other)
{
    auto out = set->mutableCopy();
    other.forEach([&](const KesObjectPtr &o) { out->removeObject(o.get()); });
    return out;
}

ns::MutableSetPtr setByRemovingObjectsFromArray(const ns::SetPtr &set, const ns::Array &array)
{
    return setByRemovingObjectsFromSet(set, *ns::Set::setWithObjects(array.objects()));
}

ns::MutableSetPtr setByIntersectionWithSet(const ns::SetPtr &set, const ns::Set &other)
{
    auto out = set->mutableCopy();
    // Walks the original's members while removing from the copy, so the loop never runs over the
    // set being changed.
    for (const auto &member : set->allObjects())
        if (!other.containsObject(member.get())) out->removeObject(member.get());
    return out;
}

ns::MutableSetPtr setByIntersectionWithArray(const ns::SetPtr &set, const ns::Array &array)
{
    // Membership is decided by the temporary set built from the array, not by the receiver.
    return setByIntersectionWithSet(set, *ns::Set::setWithObjects(array.objects()));
}

// Toggles one object: a member is removed, a missing object is added, and nil leaves the set
// alone.
ns::SetPtr setBySymmetricDifferenceWithObject(const ns::SetPtr &set, const KesObjectPtr &object)
{
    if (!object) return set;
    if (set->containsObject(object.get())) return setByRemovingObject(set, object.get());
    return setByAdding(*set, object);
}

ns::MutableSetPtr setBySymmetricDifferenceWithSet(const ns::SetPtr &set, const ns::Set &other)
{
    // The result is the union less the common members: {1, 2} with {2, 3} has {2} in common, a
    // union of {1, 2, 3}, and gives {1, 3}.
    const auto common = setByIntersectionWithSet(set, other);
    auto out = set->mutableCopy();
    other.forEach([&](const KesObjectPtr &o) { out->addObject(o); });
    common->forEach([&](const KesObjectPtr &o) { out->removeObject(o.get()); });
    return out;
}

ns::SetPtr setByReplacingObject(const ns::SetPtr &set, const KesObject *a, const KesObjectPtr &b)
{
    // Without this test, b would be added even when a was never a member. If b is already in the
    // set, the result is one member smaller.
    if (!set->containsObject(a)) return set;
    auto out = set->mutableCopy();
    out->removeObject(a);
    out->addObject(b);
    return out;
}

ns::MutableSetPtr setByReplacingObjectsUsingDictionary(const ns::SetPtr &set, const ns::Dictionary &dictionary)
{
    auto out = emptiedCopy(*set);
    set->forEach([&](const KesObjectPtr &member) {
        // Only original members are looked up, never replacements, so a dictionary that swaps a
        // and b works in one pass. Members with no entry stay, and two members with equal
        // replacements merge into one.
        KesObjectPtr replacement = dictionary.objectForKey(member.get());
        out->addObject(replacement ? replacement : member);
    });
    return out;
}

ns::SetPtr setUpdatedBySet(const ns::SetPtr &set, const ns::SetPtr &other, bool usingSymmetricDifference)
{
    // With the flag, the members of other are toggled in the set; without it, the set's members
    // play no part and other itself is returned, not a copy.
    if (usingSymmetricDifference) return setBySymmetricDifferenceWithSet(set, *other);
    return other;
}

ns::SetPtr map(const ns::SetPtr &set, const SetBlock &block)
{
    if (set->isEmpty()) return set;
    auto out = emptiedCopy(*set);
    bool changed = false;
    set->forEach([&](const KesObjectPtr &member) {
        KesObjectPtr result = block(member);
        KES_ASSERT(result != nullptr, "map: the block answered nil for %@", member);
        // Compares pointers, so a result that is equal to the member but a different object still
        // counts as a change and reaches the caller.
        if (result != member) changed = true;
        out->addObject(std::move(result));
    });
    return changed ? ns::SetPtr(out) : set;
}

ns::SetPtr mapDroppingNil(const ns::SetPtr &set, const SetBlock &block)
{
    if (set->isEmpty()) return set;
    auto out = emptiedCopy(*set);
    bool changed = false;
    set->forEach([&](const KesObjectPtr &member) {
        KesObjectPtr result = block(member);
        // Noted before the nil test, because a dropped member must count as a change; otherwise a
        // pass that only drops members would return the original set.
        if (result != member) changed = true;
        if (result) out->addObject(std::move(result));
    });
    return changed ? ns::SetPtr(out) : set;
}

ns::MutableSetPtr filter(const ns::SetPtr &set, const SetTest &block)
{
    // Unlike the mapping functions, this answers a new set even when every member passes.
    auto out = emptiedCopy(*set);
    set->forEach([&](const KesObjectPtr &member) {
        if (block(member)) out->addObject(member);
    });
    return out;
}

bool containsObjectPassingTest(const ns::Set &set, const SetTest &block)
{
    for (const auto &member : set.allObjects())
        if (block(member)) return true;
    return false;
}

bool containsAllObjects(const ns::Set &set, const KesObject &collection)
{
    // For a dictionary the keys are checked, not the values. An empty collection answers true.
    std::vector<KesObjectPtr> objects;
    if (const auto *a = dynamic_cast<const ns::Array *>(&collection)) objects = a->objects();
    else if (const auto *s = dynamic_cast<const ns::Set *>(&collection)) objects = s->allObjects();
    else if (const auto *d = dynamic_cast<const ns::Dictionary *>(&collection)) objects = d->allKeys();
    else KES_FAIL("Object must be an array, a set or a dictionary (is class %@). %@", collection.className(), QString());
    for (const auto &o : objects)
        if (!set.containsObject(o.get())) return false;
    return true;
}

} // namespace kes
