#pragma once
// How the inspector summarises one attribute over a multiple selection: the
// equality every multivalue of the inspector's binder holds, and the fold of
// the selected objects' values into one multivalue (the binder reads each
// object's value; the fold converts and combines them in selection order).
//
// The equality looks at the value the multivalue holds: a double-valued
// number or a KesNumber compares tolerantly (1e-4, NaN equal to NaN) with a
// second value of the same family; anything else, integers and booleans
// included, compares exactly. It is therefore not symmetric, and the outcome
// for a selection can depend on the order of the selected objects.

#include "foundation/KesMultivalue.h"

#include <functional>
#include <vector>

// The first value is the one the multivalue holds, the second the value
// being combined. A second value of another family than a double-valued
// number or a KesNumber first is an internal error; a nil first value is
// equal to nothing.
bool KesBinderMultivalueEqualityFunction(const KesObjectPtr &first, const KesObjectPtr &second);

// What the binder answers for one selected object: its value of the
// attribute in the current context (a value, a KesMultivalue, or nil).
using KesBinderValueReader = std::function<KesObjectPtr(const KesObjectPtr &selectedObject)>;

// The multivalue of the attribute over the selected objects, in order: an
// empty one with the equality above, each value combined (a KesNumber as a
// double-valued number, a KesString as its text, a multivalue as a
// multivalue, anything else as it is). An object without a value, like an
// empty selection, answers the empty multivalue.
KesMultivaluePtr KesBinderMultivalueForSelection(const std::vector<KesObjectPtr> &selectedObjects, const KesBinderValueReader &valueOf);
