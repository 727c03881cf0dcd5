#pragma once
// Updating collections of model objects to newer objects of the same logical
// identity (the same redovovID).

#include "platform/core/NSCollections.h"

class KesCollectionRedovovID {
public:
    // The collection (an array or a set) with each member replaced by the
    // current object of the same redovovID, in the collection's order; members
    // no current object matches are left out. The collection itself when every
    // member was replaced by the very same object, else an immutable copy of
    // the collection's kind. Members must answer redovovID.
    static KesObjectPtr updateCollection(const KesObjectPtr &collection, const KesObjectPtr &currentObjects);
    // The same for a collection of collections: the outer collection itself
    // when no inner collection changed.
    static KesObjectPtr updateNestedCollection(const KesObjectPtr &collection, const KesObjectPtr &currentObjects);
};

namespace kes {

ns::ArrayPtr updateToObjectsWithMatchingRedovovID(const ns::ArrayPtr &array, const KesObjectPtr &currentObjects);
ns::SetPtr updateToObjectsWithMatchingRedovovID(const ns::SetPtr &set, const KesObjectPtr &currentObjects);
ns::ArrayPtr nestedUpdateToObjectsWithMatchingRedovovID(const ns::ArrayPtr &array, const KesObjectPtr &currentObjects);
ns::SetPtr nestedUpdateToObjectsWithMatchingRedovovID(const ns::SetPtr &set, const KesObjectPtr &currentObjects);

} // namespace kes
