/*
 * Pins down what the set, dictionary, index set, counted set and map table helpers answer, by
 * content and often by identity too. Many helpers answer the receiver itself when nothing changes,
 * so the tests compare pointers as well as values, and they also record the helpers that make a
 * new object even then. The short builders below make the operands, and the shared strings serve
 * as both members and keys. Forbidden input is expected to raise an assertion with a known
 * message.
 */
#include "foundation/KesCollectionBehavior.h"
#include "foundation/KesCountedSetAdditions.h"
#include "foundation/KesDictionaryAdditions.h"
#include "foundation/KesIndexSetAdditions.h"
#include "foundation/KesSetAdditions.h"
#include "platform/core/NSScalars.h"

#include "KesTestSupport.h"

#include <QtCore/QHash>

using ns::num;
using ns::str;

namespace {

const auto a = str("a"), b = str("b"), c = str("c"), x = str("x");

ns::SetPtr set(std::initializer_list<KesObjectPtr> objects) { return ns::Set::setWithObjects(objects); }
ns::DictionaryPtr dict(std::initializer_list<std::pair<KesObjectPtr, KesObjectPtr>> pairs) { return ns::Dictionary::dictionaryWithPairs(pairs); }
ns::NullPtr null() { return ns::Null::null(); }

// Strings that differ only in case must hash alike as well as compare equal, or a lookup of
// "ALPHA" could miss a stored "Alpha"; hence the hash is taken from the lowercased text. Both
// functions cast without checking, so a set with this behaviour may hold strings only and may be
// asked for strings only.
KesCollectionBehaviorPtr caseInsensitive()
{
    return std::make_shared<const KesCollectionBehavior>(KesCollectionBehavior{
        [](const KesObject *o) { return static_cast<KesHashValue>(qHash(static_cast<const ns::String *>(o)->text().toLower())); },
        [](const KesObject *l, const KesObject *r) {
            return static_cast<const ns::String *>(l)->text().compare(static_cast<const ns::String *>(r)->text(), Qt::CaseInsensitive) == 0;
        }});
}

} // namespace

TEST(KesSetAdditions, AlgebraAndIdentity)
{
    const ns::SetPtr ab = set({a, b});
    const auto bc = set({b, c});
    const auto identity = [](const KesObjectPtr &m) { return m; };
    // Builds a new string with the same text, so the mapped set is equal to the original while its
    // members are different objects.
    const auto copyOf = [](const KesObjectPtr &m) -> KesObjectPtr { return str(m->description().toUtf8().constData()); };
    // isReceiver tells whether the result must be the very object ab; where it is false, an equal
    // but separate set is demanded, not merely allowed.
    struct Row { const char *name; ns::SetPtr result; ns::SetPtr expected; bool isReceiver; };
    // Toggling takes a member out if present and puts it in if absent: {a, b} against {b, c} gives
    // {a, c}. Map answers the receiver only when the function hands back the same member objects,
    // so equal copies give a new set. Filter makes a new set even when every member passes.
    const Row rows[] = {
        {"add present", kes::setByAddingObjectIfNotAlreadyThere(ab, str("a")), ab, true},
        {"add new", kes::setByAddingObjectIfNotAlreadyThere(ab, c), set({a, b, c}), false},
        {"add nil", kes::setByAddingNonNilObject(ab, nullptr), ab, true},
        {"remove", kes::setByRemovingObject(ab, a.get()), set({b}), false},
        {"remove set", kes::setByRemovingObjectsFromSet(ab, *bc), set({a}), false},
        {"remove array", kes::setByRemovingObjectsFromArray(ab, *ns::Array::arrayWithObjects({b, x})), set({a}), false},
        {"intersect set", kes::setByIntersectionWithSet(ab, *bc), set({b}), false},
        {"intersect array", kes::setByIntersectionWithArray(ab, *ns::Array::arrayWithObjects({a})), set({a}), false},
        {"toggle nil", kes::setBySymmetricDifferenceWithObject(ab, nullptr), ab, true},
        {"toggle present", kes::setBySymmetricDifferenceWithObject(ab, a), set({b}), false},
        {"toggle absent", kes::setBySymmetricDifferenceWithObject(ab, c), set({a, b, c}), false},
        {"symmetric difference", kes::setBySymmetricDifferenceWithSet(ab, *bc), set({a, c}), false},
        {"symmetric difference with itself", kes::setBySymmetricDifferenceWithSet(ab, *ab), ns::Set::set(), false},
        {"replace absent", kes::setByReplacingObject(ab, x.get(), c), ab, true},
        {"replace present", kes::setByReplacingObject(ab, a.get(), c), set({b, c}), false},
        {"replace by dictionary", kes::setByReplacingObjectsUsingDictionary(ab, *dict({{a, x}})), set({x, b}), false},
        {"toggling selection", kes::setUpdatedBySet(ab, bc, true), set({a, c}), false},
        {"map identity", kes::map(ab, identity), ab, true},
        {"map equal copies", kes::map(ab, copyOf), ab, false},
        {"map dropping nil, identity", kes::mapDroppingNil(ab, identity), ab, true},
        {"map dropping nil", kes::mapDroppingNil(ab, [](const KesObjectPtr &m) { return m == a ? nullptr : m; }), set({b}), false},
        {"filter", kes::filter(ab, [](const KesObjectPtr &m) { return m == b; }), set({b}), false},
        {"filter everything", kes::filter(ab, [](const KesObjectPtr &) { return true; }), ab, false},
    };
    for (const auto &row : rows) {
        EXPECT_TRUE(row.result->isEqual(row.expected.get())) << row.name << ": " << row.result->description().toStdString();
        EXPECT_EQ(row.result.get() == ab.get(), row.isReceiver) << row.name;
    }
    EXPECT_EQ(ab->count(), 2u); // never changed

    // A replacing selection answers the argument itself, even when equal.
    const ns::SetPtr equalToAb = set({a, b});
    EXPECT_EQ(kes::setUpdatedBySet(ab, equalToAb, false).get(), equalToAb.get());
    // An empty set maps to itself.
    const ns::SetPtr empty = ns::Set::set();
    EXPECT_EQ(kes::map(empty, [](const KesObjectPtr &) { return KesObjectPtr(); }).get(), empty.get());
    // A null answer from the function is an error for map, while mapDroppingNil takes it as a
    // removal. The empty set above passes with the same function because there is no member to
    // call it on.
    EXPECT_KES_ASSERTION(kes::map(ab, [](const KesObjectPtr &) { return KesObjectPtr(); }), "nil");

    EXPECT_TRUE(kes::containsObjectPassingTest(*ab, [](const KesObjectPtr &m) { return m == b; }));
    // Duplicates in the argument don't matter, and an empty collection is contained in any set.
    // For a dictionary the keys are looked up, not the values: a is a member of ab, the number 1
    // is not.
    EXPECT_TRUE(kes::containsAllObjects(*ab, *ns::Array::arrayWithObjects({b, a, a})));
    EXPECT_TRUE(kes::containsAllObjects(*ab, *ns::Array::array()));
    EXPECT_FALSE(kes::containsAllObjects(*ab, *bc));
    EXPECT_TRUE(kes::containsAllObjects(*ab, *dict({{a, num(1)}})));
}

TEST(KesSetAdditions, ResultsKeepTheReceiversBehaviour)
{
    const ns::SetPtr names = kes::setWithArray(*ns::Array::arrayWithObjects({str("Alpha"), str("Beta")}), caseInsensitive());
    // Each operation leaves "Beta" in its result, so the lookup of "BETA" below succeeds only if
    // the case-insensitive behaviour was carried over. The argument sets are made without it,
    // which shows that the receiver's behaviour decides. In the map case even the members are new
    // objects.
    const std::vector<ns::SetPtr> results = {
        kes::setByRemovingObject(names, str("ALPHA").get()),
        kes::setByIntersectionWithSet(names, *set({str("Beta")})),
        kes::setBySymmetricDifferenceWithSet(names, *set({str("gamma")})),
        kes::filter(names, [](const KesObjectPtr &) { return true; }),
        kes::setByReplacingObjectsUsingDictionary(names, *ns::Dictionary::dictionary()),
        kes::map(names, [](const KesObjectPtr &m) -> KesObjectPtr { return str(m->description().toUtf8().constData()); }),
    };
    for (const auto &r : results) {
        EXPECT_EQ(r->behavior(), names->behavior()) << r->description().toStdString();
        EXPECT_TRUE(r->containsObject(str("BETA").get())) << r->description().toStdString();
    }
    // "ALPHA" was enough to remove the stored "Alpha", so no spelling of it may be found any more.
    EXPECT_FALSE(results[0]->containsObject(str("alpha").get()));
}

TEST(KesDictionaryAdditions, FlatMergesAndFilters)
{
    const ns::DictionaryPtr abDict = dict({{a, num(1)}, {b, num(2)}});
    EXPECT_EQ(kes::dictionaryByAddingEntriesFromDictionary(abDict, *ns::Dictionary::dictionary()).get(), abDict.get());
    // Where both have the key, the argument's value wins: b goes from 2 to 3, and the new key c is
    // added.
    EXPECT_TRUE(kes::dictionaryByAddingEntriesFromDictionary(abDict, *dict({{b, num(3)}, {c, num(4)}}))
                    ->isEqual(dict({{a, num(1)}, {b, num(3)}, {c, num(4)}}).get()));
    EXPECT_EQ(kes::dictionaryByUpdatingExistingEntriesFromDictionary(abDict, *ns::Dictionary::dictionary()).get(), abDict.get());
    // Updating touches only keys that the receiver already has, so b becomes 3 and c is ignored.
    EXPECT_TRUE(kes::dictionaryByUpdatingExistingEntriesFromDictionary(abDict, *dict({{b, num(3)}, {c, num(4)}}))
                    ->isEqual(dict({{a, num(1)}, {b, num(3)}}).get()));

    // Unlike the merges above, removing no keys still makes a new dictionary, equal to the
    // receiver and immutable.
    auto removedNone = kes::dictionaryByRemovingKeys(abDict, *ns::Set::set());
    EXPECT_NE(removedNone.get(), abDict.get());
    EXPECT_TRUE(removedNone->isEqual(abDict.get()));
    EXPECT_FALSE(removedNone->isMutable());
    EXPECT_TRUE(kes::dictionaryByRemovingKeys(abDict, *set({a}))->isEqual(dict({{b, num(2)}}).get()));

    // The receiver comes back only when the set covers all its keys; keys it doesn't have, such as
    // x, are skipped.
    EXPECT_EQ(kes::dictionaryWithKeysInSet(abDict, *set({b, a})).get(), abDict.get());
    EXPECT_TRUE(kes::dictionaryWithKeysInSet(abDict, *ns::Set::set())->isEmpty());
    EXPECT_TRUE(kes::dictionaryWithKeysInSet(abDict, *set({x}))->isEmpty());
    EXPECT_TRUE(kes::dictionaryWithKeysInSet(abDict, *set({a, x}))->isEqual(dict({{a, num(1)}}).get()));

    // A null answer drops the entry: the value 1 under a disappears, and the value 2 under b
    // becomes 4.
    auto doubled = kes::mapValues(*abDict, [](const KesObjectPtr &v) -> KesObjectPtr {
        const auto n = static_cast<const ns::Number &>(*v).integerValue();
        return n == 1 ? nullptr : num(static_cast<int>(n * 2));
    });
    EXPECT_TRUE(doubled->isEqual(dict({{b, num(4)}}).get()));

    // Values are compared by equality, so the floating-point 1.0 matches the integer 1. A
    // different value under a present key fails, and so does an absent key.
    EXPECT_TRUE(kes::containsAllEntriesFromDictionary(*abDict, *dict({{a, num(1.0)}})));
    EXPECT_FALSE(kes::containsAllEntriesFromDictionary(*abDict, *dict({{a, num(2)}})));
    EXPECT_FALSE(kes::containsAllEntriesFromDictionary(*abDict, *dict({{x, num(1)}})));
    EXPECT_TRUE(kes::containsAllEntriesFromDictionary(*abDict, *ns::Dictionary::dictionary()));

    // Keys come in ascending order of their values: b has 1, c has 2, a has 3.
    auto sorted = kes::keysSortedByValue(*dict({{a, num(3)}, {b, num(1)}, {c, num(2)}}));
    EXPECT_TRUE(sorted->isEqual(ns::Array::arrayWithObjects({b, c, a}).get()));
    EXPECT_TRUE(kes::setOfObjectsForKeySet(*abDict, *set({a, x}))->isEqual(set({num(1)}).get()));
    // Keys that share a value end up in one set: a and b both held 1.
    auto inverted = kes::invertedDictionaryToSets(*dict({{a, num(1)}, {b, num(1)}, {c, num(2)}}));
    EXPECT_TRUE(KesIsEqual(inverted->objectForKey(num(1).get()), set({a, b})));
    EXPECT_TRUE(KesIsEqual(inverted->objectForKey(num(2).get()), set({c})));
    // Only leaves are counted, not the containers around them: two in the array, one in the inner
    // dictionary and one plain value make 4.
    EXPECT_EQ(kes::recursiveCount(*dict({{a, ns::Array::arrayWithObjects({num(1), num(2)})}, {b, dict({{c, num(3)}})}, {c, num(4)}})), 4u);
}

TEST(KesDictionaryAdditions, NestedMergeRemovalAndRenaming)
{
    const ns::DictionaryPtr nested = dict({{a, dict({{str("x"), num(1)}, {str("y"), num(2)}})}});
    // Both sides hold a dictionary under a, so these are merged and x survives beside the new y. A
    // plain overwrite of a would have lost x.
    EXPECT_TRUE(kes::dictionaryByAddingEntriesFromNestedDictionary(nested, *dict({{a, dict({{str("y"), num(3)}})}, {b, num(4)}}))
                    ->isEqual(dict({{a, dict({{str("x"), num(1)}, {str("y"), num(3)}})}, {b, num(4)}}).get()));
    const ns::DictionaryPtr y2 = dict({{a, dict({{str("y"), num(2)}})}});
    // The merged value is equal but a different object, and still the receiver is answered: change
    // is judged by equality here.
    EXPECT_EQ(kes::dictionaryByAddingEntriesFromNestedDictionary(y2, *dict({{a, dict({{str("y"), num(2)}})}})).get(), y2.get());
    // A value that isn't a dictionary can't be merged, so it replaces the whole inner dictionary.
    EXPECT_TRUE(kes::dictionaryByAddingEntriesFromNestedDictionary(y2, *dict({{a, num(5)}}))->isEqual(dict({{a, num(5)}}).get()));

    const ns::DictionaryPtr tree = dict({{a, dict({{str("x"), num(1)}, {str("y"), num(2)}})}, {b, num(3)}});
    // The argument has the shape of the tree: a nested dictionary means descend, and a null object
    // marks the entry to remove. Here only x under a goes.
    EXPECT_TRUE(kes::dictionaryByRemovingEntriesInNestedDictionary(tree, *dict({{a, dict({{str("x"), null()}})}}))
                    ->isEqual(dict({{a, dict({{str("y"), num(2)}})}, {b, num(3)}}).get()));
    EXPECT_TRUE(kes::dictionaryByRemovingEntriesInNestedDictionary(tree, *dict({{b, null()}}))
                    ->isEqual(dict({{a, dict({{str("x"), num(1)}, {str("y"), num(2)}})}}).get()));
    // Removing below an absent key changes nothing.
    EXPECT_EQ(kes::dictionaryByRemovingEntriesInNestedDictionary(tree, *dict({{c, dict({{str("x"), null()}})}})).get(), tree.get());
    // The argument wants to descend into b, but b holds the number 3, which has no entries to
    // remove.
    EXPECT_KES_ASSERTION(kes::dictionaryByRemovingEntriesInNestedDictionary(tree, *dict({{b, dict({{str("x"), null()}})}})), "must be a dictionary");

    const ns::DictionaryPtr abc = dict({{a, num(1)}, {b, num(2)}, {c, num(3)}});
    // The argument maps old keys to new ones. Keys it doesn't mention, here b, stay as they are,
    // and so does a key mapped to itself.
    EXPECT_TRUE(kes::dictionaryByUpdatingKeys(abc, *dict({{a, x}, {c, c}}))->isEqual(dict({{x, num(1)}, {b, num(2)}, {c, num(3)}}).get()));
    EXPECT_EQ(kes::dictionaryByUpdatingKeys(abc, *dict({{a, a}})).get(), abc.get());
    // A swap works only if values are read from the unchanged original: renaming a to b in place
    // would overwrite the 2 before it could move to a.
    EXPECT_TRUE(kes::dictionaryByUpdatingKeys(abc, *dict({{a, b}, {b, a}}))->isEqual(dict({{a, num(2)}, {b, num(1)}, {c, num(3)}}).get()));
}

TEST(KesDictionaryAdditions, GetOrInsert)
{
    auto m = ns::MutableDictionary::dictionary();
    // The array made for the missing key is stored in the dictionary itself, so what is added
    // through the returned pointer shows up in later lookups.
    auto list = kes::arrayForKey(*m, a);
    list->addObject(num(1));
    EXPECT_EQ(kes::arrayForKey(*m, a).get(), list.get());
    EXPECT_EQ(static_cast<const ns::Array &>(*m->objectForKey(a.get())).count(), 1u);
    kes::setForKey(*m, b, false)->addObject(num(2)); // the flag is not consulted
    kes::dictionaryForKey(*m, c)->setObject(num(3), x);
    EXPECT_EQ(m->count(), 3u);
    // Counts how often the factory runs: the second lookup finds the stored 9, so the factory for
    // 10 must not be called.
    int made = 0;
    auto value = kes::objectForKey(*m, x, [&] { ++made; return num(9); });
    EXPECT_EQ(kes::objectForKey(*m, x, [&] { ++made; return num(10); }).get(), value.get());
    EXPECT_EQ(made, 1);
    // An immutable array already under the key can't be handed out for editing, so the lookup
    // asserts instead of replacing it.
    m->setObject(ns::Array::array(), str("frozen"));
    EXPECT_KES_ASSERTION(kes::arrayForKey(*m, str("frozen")), "Object must be of class NSMutableArray");
}

TEST(KesIndexSetAdditions, ShiftingAndDescriptions)
{
    const auto s = ns::IndexSet::indexSetWithIndexes({1, 2, 5});
    // Removing the element at 2 drops that index and moves later ones down, so 5 becomes 4.
    // Inserting at 2 moves every index from 2 on up: 2 becomes 3 and 5 becomes 6. In both cases 1
    // stays.
    EXPECT_TRUE(kes::indexSetByRemovingObjectFromIndexedArrayFromIndex(*s, 2)->isEqual(ns::IndexSet::indexSetWithIndexes({1, 4}).get()));
    EXPECT_TRUE(kes::indexSetByInsertingObjectIntoIndexedArrayAtIndex(*s, 2)->isEqual(ns::IndexSet::indexSetWithIndexes({1, 3, 6}).get()));
    // Ranges are a location and a length: {2, 3} covers 2 to 4, so 5 is left out, and a length of
    // 0 selects nothing.
    EXPECT_TRUE(kes::indexesInRange(*s, {2, 3})->isEqual(ns::IndexSet::indexSetWithIndexes({2}).get()));
    EXPECT_TRUE(kes::indexesInRange(*s, {0, 100})->isEqual(s.get()));
    EXPECT_TRUE(kes::indexesInRange(*s, {6, 0})->isEmpty());

    // The mean of 1 and 2 is 1.5, rounded down to 1. An empty set has no mean and answers npos.
    EXPECT_EQ(kes::meanIndex(*ns::IndexSet::indexSetWithIndexes({1, 2})), 1u);
    EXPECT_EQ(kes::meanIndex(*ns::IndexSet::indexSet()), ns::IndexSet::npos);
    // Four indexes near 2^62 add up to more than 64 bits can hold. Their offsets from the first,
    // 0, 2, 4 and 7, average 3.25, hence big + 3.
    const std::uint64_t big = std::uint64_t(1) << 62;
    EXPECT_EQ(kes::meanIndex(*ns::IndexSet::indexSetWithIndexes({big, big + 2, big + 4, big + 7})), big + 3); // no overflow of the sum

    struct Row { std::initializer_list<std::uint64_t> indexes; const char *text; };
    // A run such as 1 to 3 is written as one part. At most five parts are spelled out and the rest
    // is counted in indexes: 20 and 21 after five parts read "and 2 more".
    const Row rows[] = {
        {{1, 2, 3, 5, 7}, "1-3, 5 and 7"},
        {{1, 3, 5, 7, 9, 11, 13}, "1, 3, 5, 7, 9 and 2 more"},
        {{4}, "4"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "0-9"},
        {{1, 3}, "1 and 3"},
        {{1, 3, 5, 7, 9}, "1, 3, 5, 7 and 9"},
        {{1, 3, 5, 7, 9, 20, 21}, "1, 3, 5, 7, 9 and 2 more"},
    };
    for (const auto &row : rows) EXPECT_EQ(kes::indexDescription(*ns::IndexSet::indexSetWithIndexes(row.indexes)), QString::fromLatin1(row.text)) << row.text;
    // The answer for no indexes is a null string, which is stricter than an empty one.
    EXPECT_TRUE(kes::indexDescription(*ns::IndexSet::indexSet()).isNull());
}

TEST(KesCountedSetAdditions, LargestCountAndMapTables)
{
    // The separately made "b" counts together with b, so a and b both reach 2 and c stays at 1.
    // The tie puts both in the result.
    auto counted = ns::CountedSet::setWithObjects({a, b, a, str("b"), c});
    EXPECT_EQ(counted->countForObject(a.get()), 2u);
    EXPECT_EQ(kes::largestCount(*counted), 2u);
    auto top = kes::objectsWithLargestCount(*counted);
    EXPECT_TRUE(top->isEqual(set({a, b}).get()));
    EXPECT_EQ(top->behavior(), nullptr);
    EXPECT_EQ(kes::largestCount(*ns::CountedSet::set()), 0u);
    EXPECT_TRUE(kes::objectsWithLargestCount(*ns::CountedSet::set())->isEmpty());
    // Each removal takes the count down by one, so it takes two before a is gone.
    counted->removeObject(a.get());
    counted->removeObject(a.get());
    EXPECT_FALSE(counted->containsObject(a.get()));

    auto table = ns::MapTable::strongToStrongObjectsMapTable();
    kes::setObjectForKeyedSubscript(*table, num(1), a);
    EXPECT_TRUE(KesIsEqual(kes::objectForKeyedSubscript(*table, str("a").get()), num(1)));
    // Setting null removes the entry rather than storing a null, as the count of 0 confirms.
    kes::setObjectForKeyedSubscript(*table, nullptr, a);
    EXPECT_EQ(kes::objectForKeyedSubscript(*table, a.get()), nullptr);
    EXPECT_EQ(table->count(), 0u);
    EXPECT_EQ(kes::objectForKeyedSubscript(*table, x.get()), nullptr);
}
