#pragma once
// The exact class of the object a pointer (raw or shared) points to. Taken
// through a reference, so that the operand of typeid has no call in it: a
// smart pointer's operator* inside typeid is evaluated at run time, which
// compilers rightly warn about. And facts remembered per class.

#include <typeinfo>
#include <unordered_map>

class KesObject;

template <class Pointer>
const std::type_info &KesDynamicType(const Pointer &pointer)
{
    const auto &object = *pointer;
    return typeid(object);
}

// Facts about an object's class, worked out by find once per class and
// thread and remembered: a walk over a model meets the same few classes
// thousands of times, and the casts that find them cost more than a lookup.
// find must answer from the class alone.
template <class Facts, Facts (*find)(const KesObject &)>
Facts KesClassFacts(const KesObject &object)
{
    thread_local std::unordered_map<const std::type_info *, Facts> known;
    const auto [at, added] = known.try_emplace(&typeid(object));
    if (added) at->second = find(object);
    return at->second;
}
