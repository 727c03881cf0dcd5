#pragma once
// Small predicates over arrays and interface conformance.

#include "platform/core/NSCollections.h"

#include <functional>

// No object occurs twice by identity (pointer).
bool KesAreObjectsUnique(const ns::Array &array);
// No two objects are equal (isEqual and hash).
bool KesAreObjectsDistinct(const ns::Array &array);

// A block answering whether an object adopts the interface T.
template <class T>
std::function<bool(const KesObject *)> KesProtocolConformancePredicate()
{
    return [](const KesObject *object) { return dynamic_cast<const T *>(object) != nullptr; };
}
