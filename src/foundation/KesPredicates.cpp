/*
 * Finds repeats in an array: by pointer, when an element's first index is not its own, or by
 * equality, when a set of the elements comes out smaller.
 */
#include "foundation/KesPredicates.h"

bool KesAreObjectsUnique(const ns::Array &array)
{
    for (std::size_t i = 0; i < array.count(); ++i)
        if (array.indexOfObjectIdenticalTo(array[i].get()) != i) return false;
    return true;
}

bool KesAreObjectsDistinct(const ns::Array &array) { return ns::Set::setWithObjects(array.objects())->count() == array.count(); }
