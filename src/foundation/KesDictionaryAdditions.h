#pragma once
// Dictionary merging (flat and nested), key renaming and filtering, value
// mapping and inversion, and get-or-insert on mutable dictionaries. Like the
// set operations, they take the receiver as a shared pointer: several answer
// it unchanged, and a dictionary with a collection behaviour keeps it in
// results built from its own mutable copy.

#include "platform/core/NSCollections.h"

#include <functional>

namespace kes {

ns::DictionaryPtr dictionaryByAddingEntriesFromDictionary(const ns::DictionaryPtr &dictionary, const ns::Dictionary &other);
ns::DictionaryPtr dictionaryByUpdatingExistingEntriesFromDictionary(const ns::DictionaryPtr &dictionary, const ns::Dictionary &other);
// Deep merge: nested dictionaries merge, every other value of other wins.
ns::DictionaryPtr dictionaryByAddingEntriesFromNestedDictionary(const ns::DictionaryPtr &dictionary, const ns::Dictionary &other);
// Deep removal: other is a tree of the same shape whose null leaves name the entries to delete.
ns::DictionaryPtr dictionaryByRemovingEntriesInNestedDictionary(const ns::DictionaryPtr &dictionary, const ns::Dictionary &other);
// Simultaneous renaming of keys (old key -> new key).
ns::DictionaryPtr dictionaryByUpdatingKeys(const ns::DictionaryPtr &dictionary, const ns::Dictionary &mapping);
ns::DictionaryPtr dictionaryByRemovingKeys(const ns::DictionaryPtr &dictionary, const ns::Set &keys); // always a new dictionary
ns::DictionaryPtr dictionaryWithKeysInSet(const ns::DictionaryPtr &dictionary, const ns::Set &keys);
// A new plain mutable dictionary of the block's results; nil results leave their key out.
ns::MutableDictionaryPtr mapValues(const ns::Dictionary &dictionary, const std::function<KesObjectPtr(const KesObjectPtr &value)> &block);
bool containsAllEntriesFromDictionary(const ns::Dictionary &dictionary, const ns::Dictionary &other);
// The keys in ascending order of their values (compare:).
ns::ArrayPtr keysSortedByValue(const ns::Dictionary &dictionary);
// The values for the keys of a collection (an array or a set); keys without a value add nothing.
ns::MutableSetPtr setOfObjectsForKeySet(const ns::Dictionary &dictionary, const KesObject &keys);
// Each value mapped to the mutable set of the keys that have it.
ns::MutableDictionaryPtr invertedDictionaryToSets(const ns::Dictionary &dictionary);
// Nested dictionaries and arrays count their own values; others count 1.
std::size_t recursiveCount(const ns::Dictionary &dictionary);

// Get-or-insert (they change the receiver): the value for the key; when there
// is none, the block's result (or a new empty mutable collection), stored first.
KesObjectPtr objectForKey(ns::MutableDictionary &dictionary, const KesObjectPtr &key, const std::function<KesObjectPtr()> &insertIfMissing);
// The flag is not consulted: a missing entry is always created.
ns::MutableArrayPtr arrayForKey(ns::MutableDictionary &dictionary, const KesObjectPtr &key, bool insertIfMissing = true);
ns::MutableSetPtr setForKey(ns::MutableDictionary &dictionary, const KesObjectPtr &key, bool insertIfMissing = true);
ns::MutableDictionaryPtr dictionaryForKey(ns::MutableDictionary &dictionary, const KesObjectPtr &key, bool insertIfMissing = true);

} // namespace kes
