/*
 * Fills sets and dictionaries that were created empty with the behaviour, one member at a time, so
 * that behaviour judges each insertion against the members already added. The forms that start
 * from a set or dictionary leave their source unchanged, and the copy forms simply forward to the
 * mutable ones.
 */
#include "foundation/KesCollectionBehavior.h"

namespace kes {

ns::MutableSetPtr setWithBehavior(KesCollectionBehaviorPtr behavior) { return ns::MutableSet::set(std::move(behavior)); }

ns::MutableSetPtr setWithArray(const ns::Array &array, KesCollectionBehaviorPtr behavior)
{
    auto set = ns::MutableSet::set(std::move(behavior));
    for (const auto &object : array) set->addObject(object);
    return set;
}

ns::MutableSetPtr setWithBehavior(const ns::Array &array, KesCollectionBehaviorPtr behavior)
{
    return setWithArray(array, std::move(behavior));
}

ns::MutableSetPtr mutableCopyWithBehavior(const ns::Set &set, KesCollectionBehaviorPtr behavior)
{
    auto result = ns::MutableSet::set(std::move(behavior));
    set.forEach([&](const KesObjectPtr &object) { result->addObject(object); });
    return result;
}

ns::MutableSetPtr copyWithBehavior(const ns::Set &set, KesCollectionBehaviorPtr behavior)
{
    return mutableCopyWithBehavior(set, std::move(behavior));
}

ns::MutableDictionaryPtr dictionaryWithBehavior(KesCollectionBehaviorPtr behavior)
{
    return ns::MutableDictionary::dictionary(std::move(behavior));
}

ns::MutableDictionaryPtr mutableCopyWithBehavior(const ns::Dictionary &dictionary, KesCollectionBehaviorPtr behavior)
{
    auto result = ns::MutableDictionary::dictionary(std::move(behavior));
    // The visitor receives key then value, while setObject takes the value first, so the two swap
    // places here; passing them straight through would compile and store every entry reversed.
    dictionary.forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) { result->setObject(value, key); });
    return result;
}

ns::MutableDictionaryPtr copyWithBehavior(const ns::Dictionary &dictionary, KesCollectionBehaviorPtr behavior)
{
    return mutableCopyWithBehavior(dictionary, std::move(behavior));
}

} // namespace kes
