/*
 * Copies value graphs deeply by testing each object's class at run time. KesDuplicate leaves the
 * copy to an adopter of the interface, and hands a collection to the typed overload in kes, which
 * calls KesDuplicate again for each element. Nothing records what has been copied: an object
 * reached by two paths gets a duplicate for each, and the graph must have no cycles, or the
 * recursion would not end.
 */
#include "foundation/KesDuplicable.h"

#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

namespace {

QString classNameOf(const KesObject *object) { return object ? object->className() : QStringLiteral("nil"); }

#define KES_ASSERT_DUPLICABLE(object)                                                             \
    KES_ASSERT(KesConformsToDuplicable(object), "Object must conform to %@ (is class %@). %@",    \
               QStringLiteral("KesDuplicable"), classNameOf(object), QString())

} // namespace

bool KesConformsToDuplicable(const KesObject *object)
{
    if (!object) return false;
    return dynamic_cast<const KesDuplicable *>(object) || dynamic_cast<const ns::Array *>(object)
        || dynamic_cast<const ns::Set *>(object) || dynamic_cast<const ns::Dictionary *>(object)
        || dynamic_cast<const ns::String *>(object) || dynamic_cast<const ns::Number *>(object);
}

KesObjectPtr KesDuplicate(const KesObject *object)
{
    KES_ASSERT_DUPLICABLE(object);
    // Adopters come first, so a collection class that adopts the interface makes its own copy and
    // skips the element-by-element one below.
    if (const auto *d = dynamic_cast<const KesDuplicable *>(object)) return d->duplicate();
    if (const auto *a = dynamic_cast<const ns::Array *>(object)) return kes::duplicate(*a);
    if (const auto *s = dynamic_cast<const ns::Set *>(object)) return kes::duplicate(*s);
    if (const auto *d = dynamic_cast<const ns::Dictionary *>(object)) return kes::duplicate(*d);
    if (const auto *s = dynamic_cast<const ns::String *>(object)) return std::make_shared<const ns::String>(s->text());
    return object->self(); // a number's copy is the number itself
}

namespace kes {

ns::MutableArrayPtr duplicate(const ns::Array &array)
{
    auto result = ns::MutableArray::array();
    result->storage().reserve(array.count());
    for (const auto &object : array) {
        KES_ASSERT_DUPLICABLE(object.get());
        result->addObject(KesDuplicate(object.get()));
    }
    return result;
}

ns::MutableSetPtr duplicate(const ns::Set &set)
{
    auto result = ns::MutableSet::set();
    // The result compares members with its own equality, so duplicates that are equal there end up
    // as one member.
    set.forEach([&](const KesObjectPtr &object) {
        KES_ASSERT_DUPLICABLE(object.get());
        result->addObject(KesDuplicate(object.get()));
    });
    return result;
}

ns::MutableDictionaryPtr duplicate(const ns::Dictionary &dictionary)
{
    auto result = ns::MutableDictionary::dictionary();
    dictionary.forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
        KES_ASSERT(KesConformsToDuplicable(key.get()), "Object must conform to %@ (is class %@). %@",
                   QStringLiteral("KesDuplicable"), classNameOf(key.get()), QString());
        KES_ASSERT(KesConformsToDuplicable(value.get()), "Object must conform to %@ (is class %@). %@",
                   QStringLiteral("KesDuplicable"), classNameOf(value.get()), QString());
        // Keys are duplicated like values. Looking up an original key finds its entry only if the
        // key's duplicate still equals it, which fails for keys whose copy takes a new identity.
        result->setObject(KesDuplicate(value.get()), KesDuplicate(key.get()));
    });
    return result;
}

} // namespace kes
