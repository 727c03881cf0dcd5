/*
 * Derives new dictionaries from existing ones by merging, removing, renaming, filtering and
 * mapping entries, and offers lookups that create a missing collection on first use. The deriving
 * functions leave the receiver unchanged, and several return the receiver itself when there is
 * nothing to do. The creating lookups, in contrast, modify the dictionary they are given. The
 * nested merge and removal recurse into inner dictionaries, and the inversion to sets builds on
 * setForKey.
 */
#include "foundation/KesDictionaryAdditions.h"

#include "foundation/KesArrayAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <algorithm>

namespace kes {

ns::DictionaryPtr dictionaryByAddingEntriesFromDictionary(const ns::DictionaryPtr &dictionary, const ns::Dictionary &other)
{
    // The same instance comes back here, so a caller must not take the result for a separate copy.
    if (other.isEmpty()) return dictionary;
    auto out = dictionary->mutableCopy();
    // For a key in both, the value from other wins.
    other.forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { out->setObject(v, k); });
    return out;
}

ns::DictionaryPtr dictionaryByUpdatingExistingEntriesFromDictionary(const ns::DictionaryPtr &dictionary, const ns::Dictionary &other)
{
    if (other.isEmpty()) return dictionary;
    auto out = dictionary->mutableCopy();
    other.forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        // Updating {a: 1} with {a: 2, b: 3} gives {a: 2}: b is passed over because the receiver
        // has no such key.
        if (out->objectForKey(k.get())) out->setObject(v, k);
    });
    return out;
}

// Merges inner dictionaries instead of replacing them: {a: {x: 1}} with {a: {y: 2}, b: 3} gives
// {a: {x: 1, y: 2}, b: 3}. If either value is not a dictionary, the one from other replaces the
// current one.
ns::DictionaryPtr dictionaryByAddingEntriesFromNestedDictionary(const ns::DictionaryPtr &dictionary, const ns::Dictionary &other)
{
    auto work = dictionary->mutableCopy();
    bool changed = false;
    other.forEach([&](const KesObjectPtr &key, const KesObjectPtr &otherValue) {
        const KesObjectPtr current = work->objectForKey(key.get());
        if (!current) {
            work->setObject(otherValue, key);
            changed = true;
            return;
        }
        KesObjectPtr newValue = otherValue;
        const auto currentDictionary = kes_cast<ns::Dictionary>(current);
        const auto *otherDictionary = dynamic_cast<const ns::Dictionary *>(otherValue.get());
        if (currentDictionary && otherDictionary) newValue = dictionaryByAddingEntriesFromNestedDictionary(currentDictionary, *otherDictionary);
        // Equal values do not count as a change; if no key brings one, the receiver itself is
        // returned.
        if (!KesIsEqual(newValue, current)) {
            work->setObject(newValue, key);
            changed = true;
        }
    });
    return changed ? work->copy() : dictionary;
}

namespace {

// nil in, nil out: an absent receiver has nothing to remove.
ns::DictionaryPtr removeNested(const ns::DictionaryPtr &dictionary, const ns::Dictionary &other)
{
    if (!dictionary) return nullptr;
    return dictionaryByRemovingEntriesInNestedDictionary(dictionary, other);
}

} // namespace

// other mirrors the receiver's shape, with a null object where an entry is to go: {a: {x: 1, y:
// 2}, b: 3} with {a: {x: null}, b: null} gives {a: {y: 2}}. An inner dictionary that loses its
// last entry stays under its key as an empty one.
ns::DictionaryPtr dictionaryByRemovingEntriesInNestedDictionary(const ns::DictionaryPtr &dictionary, const ns::Dictionary &other)
{
    auto work = dictionary->mutableCopy();
    bool changed = false;
    other.forEach([&](const KesObjectPtr &key, const KesObjectPtr &otherValue) {
        if (ns::isNull(otherValue)) {
            work->removeObjectForKey(key.get());
            changed = true;
            return;
        }
        const KesObjectPtr current = work->objectForKey(key.get());
        const auto currentDictionary = kes_cast<ns::Dictionary>(current);
        const auto *otherDictionary = dynamic_cast<const ns::Dictionary *>(otherValue.get());
        KES_ASSERT(!current || currentDictionary, "The value for %@ must be a dictionary (is class %@)", key, current->className());
        KES_ASSERT(otherDictionary != nullptr, "The removal for %@ must be a dictionary or null (is class %@)", key, otherValue->className());
        const ns::DictionaryPtr outcome = removeNested(currentDictionary, *otherDictionary);
        if (!KesIsEqual(outcome, current)) {
            if (outcome) work->setObject(outcome, key);
            else work->removeObjectForKey(key.get());
            changed = true;
        }
    });
    return changed ? work->copy() : dictionary;
}

ns::DictionaryPtr dictionaryByUpdatingKeys(const ns::DictionaryPtr &dictionary, const ns::Dictionary &mapping)
{
    auto moved = ns::MutableDictionary::dictionary();
    bool changed = false;
    // Values are collected from the unchanged receiver before anything is removed, so keys can
    // trade places: {a: 1, b: 2} with a to b and b to a gives {b: 1, a: 2}. Old keys the receiver
    // lacks are ignored.
    mapping.forEach([&](const KesObjectPtr &oldKey, const KesObjectPtr &newKey) {
        const KesObjectPtr value = dictionary->objectForKey(oldKey.get());
        if (value && !KesIsEqual(newKey, oldKey)) {
            moved->setObject(value, newKey);
            changed = true;
        }
    });
    if (!changed) return dictionary;
    auto work = dictionary->mutableCopy();
    // Old keys go before the moved values come in; the other way round, this pass would delete a
    // value just stored under a key that is itself renamed.
    mapping.forEach([&](const KesObjectPtr &oldKey, const KesObjectPtr &newKey) {
        if (!KesIsEqual(newKey, oldKey)) work->removeObjectForKey(oldKey.get());
    });
    moved->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { work->setObject(v, k); });
    return work->copy();
}

ns::DictionaryPtr dictionaryByRemovingKeys(const ns::DictionaryPtr &dictionary, const ns::Set &keys)
{
    auto work = dictionary->mutableCopy();
    keys.forEach([&](const KesObjectPtr &k) { work->removeObjectForKey(k.get()); });
    return work->copy();
}

ns::DictionaryPtr dictionaryWithKeysInSet(const ns::DictionaryPtr &dictionary, const ns::Set &keys)
{
    // The receiver is returned when it has exactly the wanted keys; wanted keys it lacks are
    // ignored below.
    if (ns::Set::setWithObjects(dictionary->allKeys())->isEqual(&keys)) return dictionary;
    if (keys.isEmpty()) return ns::Dictionary::dictionary();
    auto out = dictionary->mutableCopy();
    out->removeAllObjects();
    dictionary->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        if (keys.containsObject(k.get())) out->setObject(v, k);
    });
    return out;
}

ns::MutableDictionaryPtr mapValues(const ns::Dictionary &dictionary, const std::function<KesObjectPtr(const KesObjectPtr &value)> &block)
{
    auto out = ns::MutableDictionary::dictionary();
    dictionary.forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        // A nil result drops the key, so the block can filter as well as convert.
        if (KesObjectPtr result = block(v)) out->setObject(std::move(result), k);
    });
    return out;
}

bool containsAllEntriesFromDictionary(const ns::Dictionary &dictionary, const ns::Dictionary &other)
{
    bool all = true;
    other.forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        // The flag turns the visits after a mismatch into no-ops. An empty other leaves it true.
        if (!all) return;
        const KesObjectPtr own = dictionary.objectForKey(k.get());
        if (!own || !own->isEqual(v.get())) all = false;
    });
    return all;
}

ns::ArrayPtr keysSortedByValue(const ns::Dictionary &dictionary)
{
    std::vector<std::pair<KesObjectPtr, KesObjectPtr>> entries;
    dictionary.forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { entries.emplace_back(k, v); });
    // stable_sort needs a strict order, so equal values must compare false; their keys then stay
    // in the order in which forEach gave them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return KesCompareObjects(a.second.get(), b.second.get()) == KesOrderedAscending; });
    ns::Array::Storage keys;
    for (auto &e : entries) keys.push_back(std::move(e.first));
    return ns::Array::arrayWithObjects(std::move(keys));
}

ns::MutableSetPtr setOfObjectsForKeySet(const ns::Dictionary &dictionary, const KesObject &keys)
{
    auto out = ns::MutableSet::set();
    auto add = [&](const KesObjectPtr &k) {
        // Keys without an entry are passed over, and equal values end up in the set once.
        if (KesObjectPtr v = dictionary.objectForKey(k.get())) out->addObject(std::move(v));
    };
    if (const auto *s = dynamic_cast<const ns::Set *>(&keys)) s->forEach(add);
    else if (const auto *a = dynamic_cast<const ns::Array *>(&keys)) for (const auto &k : *a) add(k);
    else KES_FAIL("Object must be an array or a set (is class %@). %@", keys.className(), QString());
    return out;
}

ns::MutableDictionaryPtr invertedDictionaryToSets(const ns::Dictionary &dictionary)
{
    auto out = ns::MutableDictionary::dictionary();
    // {a: 1, b: 1, c: 2} gives {1: {a, b}, 2: {c}}. The set for a value is created when its first
    // key arrives.
    dictionary.forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { setForKey(*out, v)->addObject(k); });
    return out;
}

// Counts leaves, not containers: {a: 1, b: {c: 2, d: 3}, e: {}} gives 1 + 2 + 0 = 3.
std::size_t recursiveCount(const ns::Dictionary &dictionary)
{
    std::size_t n = 0;
    dictionary.forEach([&](const KesObjectPtr &, const KesObjectPtr &v) {
        if (const auto *a = dynamic_cast<const ns::Array *>(v.get())) n += recursiveCount(*a);
        else if (const auto *d = dynamic_cast<const ns::Dictionary *>(v.get())) n += recursiveCount(*d);
        else n += 1;
    });
    return n;
}

// insertIfMissing runs just when the key has no value; its result is stored under the key and then
// returned.
KesObjectPtr objectForKey(ns::MutableDictionary &dictionary, const KesObjectPtr &key, const std::function<KesObjectPtr()> &insertIfMissing)
{
    if (KesObjectPtr value = dictionary.objectForKey(key.get())) return value;
    KesObjectPtr value = insertIfMissing();
    dictionary.setObject(value, key);
    return value;
}

namespace {

// The stored collections were made mutable here; a holder that put an
// immutable one under the key made a caller's error.
template <class M>
std::shared_ptr<M> mutableEntry(const KesObjectPtr &value, const char *kind)
{
    KES_ASSERT(dynamic_cast<const M *>(value.get()) != nullptr, "Object must be of class %@ (is class %@). %@", QString::fromLatin1(kind),
               value->className(), QString());
    // The static cast relies on the class check above. The result shares ownership with the object
    // it was given, so no copy comes between the caller and that object.
    return std::const_pointer_cast<M>(std::static_pointer_cast<const M>(value));
}

} // namespace

ns::MutableArrayPtr arrayForKey(ns::MutableDictionary &dictionary, const KesObjectPtr &key, bool)
{
    return mutableEntry<ns::MutableArray>(objectForKey(dictionary, key, [] { return ns::MutableArray::array(); }), "NSMutableArray");
}

ns::MutableSetPtr setForKey(ns::MutableDictionary &dictionary, const KesObjectPtr &key, bool)
{
    return mutableEntry<ns::MutableSet>(objectForKey(dictionary, key, [] { return ns::MutableSet::set(); }), "NSMutableSet");
}

ns::MutableDictionaryPtr dictionaryForKey(ns::MutableDictionary &dictionary, const KesObjectPtr &key, bool)
{
    return mutableEntry<ns::MutableDictionary>(objectForKey(dictionary, key, [] { return ns::MutableDictionary::dictionary(); }),
                                               "NSMutableDictionary");
}

} // namespace kes
