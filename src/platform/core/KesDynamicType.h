#pragma once
// The exact class of the object a pointer (raw or shared) points to. Taken
// through a reference, so that the operand of typeid has no call in it: a
// smart pointer's operator* inside typeid is evaluated at run time, which
// compilers rightly warn about.

#include <typeinfo>

template <class Pointer>
const std::type_info &KesDynamicType(const Pointer &pointer)
{
    const auto &object = *pointer;
    return typeid(object);
}
