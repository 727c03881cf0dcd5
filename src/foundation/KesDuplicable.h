#pragma once
// Duplication: a copy of a value graph with fresh identities. Model objects
// give the copy new identifiers; the platform's collections duplicate their
// elements; strings and numbers simply copy.

#include "platform/core/KesObject.h"
#include "platform/core/NSCollections.h"

class KesDuplicable {
public:
    virtual ~KesDuplicable() = default;
    virtual KesObjectPtr duplicate() const = 0;
};

// Adopters of the interface, arrays, sets, dictionaries, strings and numbers.
bool KesConformsToDuplicable(const KesObject *object);
// The object's duplicate; the object must conform (asserted).
KesObjectPtr KesDuplicate(const KesObject *object);
inline KesObjectPtr KesDuplicate(const KesObjectPtr &object) { return KesDuplicate(object.get()); }

namespace kes {

// A new mutable array of the elements' duplicates, in order.
ns::MutableArrayPtr duplicate(const ns::Array &array);
// A new plain mutable set (no behaviour, whatever the receiver had) of the members' duplicates.
ns::MutableSetPtr duplicate(const ns::Set &set);
// A new plain mutable dictionary mapping each key's duplicate to its value's duplicate.
ns::MutableDictionaryPtr duplicate(const ns::Dictionary &dictionary);

} // namespace kes
