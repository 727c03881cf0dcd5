/*
 * Checks helpers that edit, query, walk and sort arrays, along with object comparison and
 * predicates. The editing helpers run from a table: letters() flattens each result into a string
 * such as "axcd", which is compared with the expected one. Most elements are the shared strings a,
 * b, c, d and x, so a test can compare by pointer, or by value with a fresh str("a"). Helpers that
 * take a constant array return a new one, while those that take a mutable array change it in
 * place, and the two kinds treat absent objects differently.
 */
#include "foundation/KesArrayAdditions.h"
#include "foundation/KesDictionaryAdditions.h"
#include "foundation/KesPredicates.h"
#include "platform/core/NSScalars.h"

#include "KesTestSupport.h"

#include <QtCore/QStringList>

using ns::num;
using ns::str;

namespace {

ns::ArrayPtr arr(std::initializer_list<KesObjectPtr> objects) { return ns::Array::arrayWithObjects(objects); }

// The elements as one string ("abc"), for compact expectations.
std::string letters(const ns::Array &array)
{
    std::string out;
    // Nothing separates the elements, so expectations stay unambiguous only while each element is
    // a single letter.
    for (const auto &o : array) out += o->description().toStdString();
    return out;
}

// Comparing these with == compares pointers, so o == b in a test means this very object and not
// merely an equal string.
const auto a = str("a"), b = str("b"), c = str("c"), d = str("d"), x = str("x");

} // namespace

TEST(KesArrayAdditions, CopyOnWriteEdits)
{
    const auto abcd = arr({a, b, c, d});
    // In the rows that replace [b c] by [x], the replaced objects give way to a single x at their
    // place, and if they are absent nothing is inserted. The zip row walks the receiver's length:
    // x is the partner of a, while b and c get nil as partner and are kept, giving "xbc".
    struct Row { const char *name; ns::ArrayPtr result; const char *expected; };
    // A shift moves elements to the right and wraps by the count: 5 over four elements leaves 1
    // and gives "dabc", -5 leaves -1 and gives "bcda", and -4 gives back the old order. The target
    // of a rearrangement counts in the array before the removal: taking out a leaves "bcd", and
    // since a stood before index 3 it goes in at 2, giving "bcad". Moving c to 1 needs no such
    // correction, as c stood behind the target. A foreign object such as x is simply inserted.
    const Row rows[] = {
        {"replace at 1", kes::arrayByReplacingObjectAtIndex(*abcd, 1, x), "axcd"},
        {"replace at count appends", kes::arrayByReplacingObjectAtIndex(*abcd, 4, x), "abcdx"},
        {"insert at 0", kes::arrayByInsertingObject(*abcd, x, 0), "xabcd"},
        {"insert block", kes::arrayByInsertingObjectsFromArray(*abcd, *arr({x, x}), 2), "abxxcd"},
        {"remove every b", kes::arrayByRemovingObject(*arr({b, a, b}), str("b").get()), "a"},
        {"remove at 2", kes::arrayByRemovingObjectAtIndex(*abcd, 2), "abd"},
        {"without first", kes::arrayWithoutFirstObject(*abcd), "bcd"},
        {"without last", kes::arrayWithoutLastObject(*abcd), "abc"},
        {"to index 2", kes::subarrayToIndex(*abcd, 2), "ab"},
        {"from index 2", kes::subarrayFromIndex(*abcd, 2), "cd"},
        {"reversed", kes::reversedArray(*abcd), "dcba"},
        {"shift 1", kes::arrayByShiftingBy(*abcd, 1), "dabc"},
        {"shift -1", kes::arrayByShiftingBy(*abcd, -1), "bcda"},
        {"shift count+1", kes::arrayByShiftingBy(*abcd, 5), "dabc"},
        {"shift -count", kes::arrayByShiftingBy(*abcd, -4), "abcd"},
        {"shift -5", kes::arrayByShiftingBy(*abcd, -5), "bcda"},
        {"rearrange c to 1", kes::arrayByRearrangingObjects(*abcd, *arr({c}), 1), "acbd"},
        {"rearrange a to 3", kes::arrayByRearrangingObjects(*abcd, *arr({a}), 3), "bcad"},
        {"rearrange a foreign object", kes::arrayByRearrangingObjects(*abcd, *arr({x}), 2), "abxcd"},
        {"replace b by x", kes::arrayByReplacingObject(*arr({a, b, b}), b.get(), x), "axx"},
        {"replace [b c] by [x]", kes::arrayByReplacingObjects(*abcd, *arr({b, c}), *arr({x})), "axd"},
        {"replace {b c} by [x]", kes::arrayByReplacingObjects(*abcd, *ns::Set::setWithObjects({c, b}), *arr({x})), "axd"},
        {"replace absent [b c]", kes::arrayByReplacingObjects(*arr({a, d}), *arr({b, c}), *arr({x})), "ad"},
        {"replace by dictionary", kes::arrayByReplacingObjectsUsingDictionary(*abcd, *ns::Dictionary::dictionaryWithPairs({{b, x}, {d, a}})), "axca"},
        {"objects in set", kes::arrayWithObjectsInSet(*arr({a, b, a, c}), *ns::Set::setWithObjects({a, c})), "aac"},
        {"objects not in set", kes::arrayByRemovingObjectsInSet(*arr({a, b, a, c}), *ns::Set::setWithObjects({a})), "bc"},
        {"map", kes::map(*abcd, [](const KesObjectPtr &o) -> KesObjectPtr { return str((o->description() + "!").toUtf8().constData()); }), "a!b!c!d!"},
        {"map dropping nil", kes::mapDroppingNil(*abcd, [](const KesObjectPtr &o) { return o == b ? nullptr : o; }), "acd"},
        {"filter", kes::filter(*abcd, [](const KesObjectPtr &o) { return o == a || o == d; }), "ad"},
        {"zip", kes::zipWithArray(*arr({a, b, c}), *arr({x}), [](const KesObjectPtr &e, const KesObjectPtr &o) { return o ? o : e; }), "xbc"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(letters(*row.result), row.expected) << row.name;
        // Matters for rows such as the shift by -4, whose letters equal the receiver's: even then
        // the result has to be another array.
        EXPECT_NE(row.result.get(), abcd.get()) << row.name;
    }
    EXPECT_EQ(letters(*abcd), "abcd"); // the receiver never changes

    // Emptied mutable copies are new mutable arrays even when nothing changed.
    auto same = kes::arrayByReplacingObject(*abcd, x.get(), a);
    EXPECT_TRUE(same->isMutable());
    // Plain equality looks at the elements, so a mutable array can equal an immutable one.
    EXPECT_TRUE(same->isEqual(abcd.get()));

    // Wrapping by a count of zero has no meaning, so an empty array is a failed precondition here
    // and not an empty result.
    EXPECT_KES_ASSERTION(kes::arrayByShiftingBy(*ns::Array::array(), 1), "empty");
    EXPECT_KES_ASSERTION(kes::arrayWithoutFirstObject(*ns::Array::array()), "empty");
    // map refuses nil from the function; mapDroppingNil is the variant that accepts it and leaves
    // the element out.
    EXPECT_KES_ASSERTION(kes::map(*abcd, [](const KesObjectPtr &) { return KesObjectPtr(); }), "nil");
}

TEST(KesArrayAdditions, EqualObjectsReplaceTheEarliestOnce)
{
    auto p = str("a"); // equal to the first two elements, another object
    // Both leading elements equal p, but p is used up by the first match. Index 1 therefore keeps
    // its own object, where replacing by mere equality would have put p there as well.
    auto result = kes::arrayByReplacingObjectsWithEqualObjectsFromArray(*arr({a, str("a"), b}), *arr({p}));
    ASSERT_EQ(result->count(), 3u);
    EXPECT_EQ(result->objectAtIndex(0), p);
    EXPECT_NE(result->objectAtIndex(1), p);
}

TEST(KesArrayAdditions, Queries)
{
    const auto abc = arr({a, b, c});
    const auto withNull = arr({a, ns::Null::null()});
    // For three elements, at accepts -3 to 2 and counts negative indexes from the end, so -1 is c
    // and -3 is a. objectOrNilAtIndex takes a negative index as out of range. Past either end both
    // give nil.
    struct IndexRow { std::int64_t index; KesObjectPtr at, orNil; };
    const IndexRow indexRows[] = {
        {0, a, a}, {2, c, c}, {-1, c, nullptr}, {-3, a, nullptr}, {-4, nullptr, nullptr}, {3, nullptr, nullptr},
    };
    for (const auto &row : indexRows) {
        EXPECT_EQ(kes::at(*abc, row.index), row.at) << row.index;
        EXPECT_EQ(kes::objectOrNilAtIndex(*abc, row.index), row.orNil) << row.index;
    }
    // at turns a stored null object into nullptr, whereas objectOrNilAtIndex hands it out as it
    // is.
    EXPECT_EQ(kes::at(*withNull, 1), nullptr);
    EXPECT_EQ(kes::objectOrNilAtIndex(*withNull, 1), ns::Null::null());
    EXPECT_EQ(kes::secondLastObject(*abc), b);
    EXPECT_KES_ASSERTION(kes::secondLastObject(*arr({a})), "two elements");
    EXPECT_EQ(kes::top(*abc), c);
    // Reading the top of an empty array gives nil, unlike pop, which asserts.
    EXPECT_EQ(kes::top(*ns::Array::array()), nullptr);

    EXPECT_TRUE(kes::containsObjectPassingTest(*abc, [](const KesObjectPtr &o) { return o == b; }));
    EXPECT_FALSE(kes::containsObjectPassingTest(*ns::Array::array(), [](const KesObjectPtr &) { return true; }));
    // The order differs and str("a") is a fresh object, so containment goes by equality.
    EXPECT_TRUE(kes::containsAllObjectsFromArray(*abc, *arr({c, str("a")})));
    EXPECT_FALSE(kes::containsAllObjectsFromArray(*abc, *arr({x})));
    // With nothing to look for, the answer is true even though no element was matched.
    EXPECT_TRUE(kes::containsAllObjectsFromSet(*abc, *ns::Set::set()));
    EXPECT_TRUE(kes::containsOnlyInstancesOfClass<ns::String>(*abc));
    EXPECT_FALSE(kes::containsOnlyInstancesOfClass<ns::String>(*arr({a, num(1)})));
    EXPECT_TRUE(kes::containsOnlyInstancesOfClass<ns::Array>(*arr({ns::Array::array(), ns::MutableArray::array()}))); // kinds count
    EXPECT_TRUE(kes::containsOnlyInstancesOfClass<ns::Number>(*ns::Array::array()));

    // An empty affix fits at both ends, the whole array is its own prefix and suffix, and an affix
    // longer than the array fits at neither.
    struct AffixRow { ns::ArrayPtr array, affix; bool prefix, suffix; };
    const AffixRow affixRows[] = {
        {abc, arr({a, b}), true, false},
        {abc, arr({b, c}), false, true},
        {abc, ns::Array::array(), true, true},
        {arr({a}), abc, false, false},
        {abc, abc, true, true},
    };
    for (const auto &row : affixRows) {
        EXPECT_EQ(kes::hasPrefix(*row.array, *row.affix), row.prefix) << letters(*row.affix);
        EXPECT_EQ(kes::hasSuffix(*row.array, *row.affix), row.suffix) << letters(*row.affix);
    }
    const auto ab = ns::Set::setWithObjects({a, b});
    EXPECT_TRUE(kes::hasPrefixSet(*abc, *ns::Set::set()));
    EXPECT_TRUE(kes::hasPrefixSet(*arr({b, a, c}), *ab));
    // As many leading elements are examined as the set has members, here two. In [a c b] the
    // second is foreign; in [a a b] both belong to the set but b is missing, so a repeat cannot
    // stand in for a member. The order within the prefix is free.
    EXPECT_FALSE(kes::hasPrefixSet(*arr({a, c, b}), *ab));
    EXPECT_FALSE(kes::hasPrefixSet(*arr({a, a, b}), *ab));
    EXPECT_TRUE(kes::hasSuffixSet(*arr({c, b, a}), *ab));

    EXPECT_EQ(kes::lastIndexOfObject(*arr({a, b, a}), str("a").get()), 2u);
    EXPECT_EQ(kes::lastIndexOfObject(*abc, x.get()), ns::Array::npos);

    EXPECT_TRUE(kes::isSorted(*arr({num(1), num(1), num(2)})));
    EXPECT_FALSE(kes::isSorted(*arr({num(2), num(1)})));
    EXPECT_TRUE(kes::isSorted(*ns::Array::array()));
    // Equal neighbours do not break the order, even when they are separate objects.
    EXPECT_TRUE(kes::isSorted(*arr({a, b, str("b")})));

    const auto sorted = arr({num(1), num(2), num(2), num(3)});
    // The flag chooses the end of a run of equal elements: in [1 2 2 3] the value 2 goes to index
    // 1 with true and to 3, behind the run, with false. For an absent value such as 9 the flag
    // makes no difference and the index is 4, the count.
    struct InsertRow { int value; bool first; std::size_t index; };
    for (const auto &row : {InsertRow{2, true, 1}, InsertRow{2, false, 3}, InsertRow{0, true, 0}, InsertRow{9, false, 4}, InsertRow{9, true, 4}})
        EXPECT_EQ(kes::insertionIndexOfObject(*sorted, num(row.value).get(), row.first), row.index) << row.value << row.first;
    EXPECT_EQ(kes::insertionIndexOfObject(*ns::Array::array(), num(1).get(), true), 0u);

    const auto nested = arr({num(1), arr({num(2), num(3)}), ns::Dictionary::dictionaryWithPairs({{a, num(4)}}), ns::Array::array()});
    // The number gives 1, the inner array 2, the dictionary with its one pair 1 and the empty
    // array 0; the containers themselves are not counted.
    EXPECT_EQ(kes::recursiveCount(*nested), 4u);
    EXPECT_EQ(kes::set(*arr({a, str("a"), b}))->count(), 2u);
    EXPECT_EQ(kes::arrayWithObjectIfNonnull(nullptr), nullptr);
    EXPECT_EQ(kes::arrayWithObjectIfNonnull(a)->count(), 1u);
}

TEST(KesArrayAdditions, WalkingTwoArrays)
{
    std::vector<std::string> calls;
    // Returning true keeps the walk going to its end. Each call is noted as index, element and
    // partner, so "011" means index 0 with 1 and 1.
    auto record = [&](std::size_t i, const KesObjectPtr &e, const KesObjectPtr &o) {
        calls.push_back(std::to_string(i) + e->description().toStdString() + (o ? o->description().toStdString() : "nil"));
        return true;
    };
    // The receiver is the shorter array, so the second call passes the other array's 2 in the
    // first object place and nil in the second.
    EXPECT_TRUE(kes::evaluatePairsWithArray(*arr({num(1)}), *arr({num(1), num(2)}), record));
    EXPECT_EQ(calls, (std::vector<std::string>{"011", "12nil"})); // the longer array is walked
    calls.clear();
    EXPECT_TRUE(kes::evaluatePairsWithArray(*ns::Array::array(), *ns::Array::array(), record));
    EXPECT_TRUE(calls.empty());
    int seen = 0;
    EXPECT_FALSE(kes::evaluatePairsWithArray(*arr({a, b, c}), *arr({a, x, c}), [&](std::size_t, const KesObjectPtr &e, const KesObjectPtr &o) {
        ++seen;
        return KesIsEqual(e, o);
    }));
    EXPECT_EQ(seen, 2); // stops at the first NO

    calls.clear();
    // Unlike evaluatePairsWithArray, this walk ends with the receiver: the third x is never
    // visited.
    kes::enumerateZippedWithArray(*arr({a, b}), *arr({x, x, x}), [&](const KesObjectPtr &e, const KesObjectPtr &o) {
        calls.push_back(e->description().toStdString() + (o ? o->description().toStdString() : "nil"));
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"ax", "bx"}));
}

TEST(KesArrayAdditions, MutableArrayOperations)
{
    // The steps build on one another. pop takes the last b and leaves "abc", the nil is ignored,
    // and d makes it "abcd".
    auto m = arr({a, b, c, b})->mutableCopy();
    EXPECT_EQ(kes::pop(*m), b);
    kes::addObjectIfNonnull(*m, nullptr);
    kes::addObjectIfNonnull(*m, d);
    EXPECT_EQ(letters(*m), "abcd");
    kes::removeObjectsInSet(*m, *ns::Set::setWithObjects({b, d}));
    EXPECT_EQ(letters(*m), "ac");
    kes::insertObjects(*m, *arr({x, x}), 1);
    EXPECT_EQ(letters(*m), "axxc");
    // Replaces just the first x, unlike arrayByReplacingObject, which replaces every equal
    // element.
    kes::replaceObject(*m, x.get(), b);
    EXPECT_EQ(letters(*m), "abxc");
    // An absent object is an error here, whereas arrayByReplacingObject answers it with an equal
    // copy.
    EXPECT_KES_ASSERTION(kes::replaceObject(*m, d.get(), a), "not in the array");
    auto empty = ns::MutableArray::array();
    EXPECT_KES_ASSERTION(kes::pop(*empty), "empty");
}

TEST(KesArrayAdditions, TopologicalOrder)
{
    // Elements are "name" or "name<parent" or "name<parent<secondary".
    auto part = [](const KesObjectPtr &o, int n) -> KesObjectPtr {
        const QStringList parts = o->description().split(QLatin1Char('<'));
        // A missing part gives nil, which is how an element says that it has no parent or no
        // secondary parent.
        return n < parts.size() ? ns::String::string(parts[n]) : nullptr;
    };
    auto sort = [&](std::initializer_list<const char *> names) {
        ns::Array::Storage elements;
        for (const char *n : names) elements.push_back(str(n));
        // The three functions give an element's own key, its parent's key and its secondary
        // parent's key. They build the strings afresh at each call, so the sort has to match keys
        // by equality and not by pointer.
        auto result = kes::arrayBySortingTopologically(*ns::Array::arrayWithObjects(elements), [&](const KesObjectPtr &o) { return part(o, 0); },
                                                       [&](const KesObjectPtr &o) { return part(o, 1); },
                                                       [&](const KesObjectPtr &o) { return part(o, 2); });
        QStringList out;
        for (const auto &o : *result) out << o->description().split(QLatin1Char('<')).front();
        return out.join(QLatin1Char(' ')).toStdString();
    };
    // Elements without any relation come out in reverse input order.
    EXPECT_EQ(sort({"a", "b", "c"}), "c b a");
    EXPECT_EQ(sort({"child<parent", "parent"}), "parent child");
    // m has to wait for both root and side. Although side comes after m in the input, it is placed
    // before it, and tip follows m as its child.
    EXPECT_EQ(sort({"root", "m<root<side", "side<root", "tip<m"}), "root side m tip");
    EXPECT_EQ(sort({"a<b", "b<a"}), "a b"); // a cycle: the child that closes it comes first
    EXPECT_EQ(sort({}), "");
}

TEST(KesArrayAdditions, CompareObjects)
{
    EXPECT_EQ(KesCompareObjects(num(1).get(), num(2.5).get()), KesOrderedAscending);
    EXPECT_EQ(KesCompareObjects(str("b").get(), str("B").get()), KesOrderedDescending); // code units: 'b' > 'B'
    EXPECT_EQ(KesCompareObjects(str("a").get(), str("a").get()), KesOrderedSame);
    // Objects of different kinds have no order between them, so the comparison fails instead of
    // picking a result.
    EXPECT_KES_ASSERTION(KesCompareObjects(num(1).get(), str("a").get()), "Cannot compare NSNumber with NSString");
}

TEST(KesPredicates, UniqueAndDistinct)
{
    auto s1 = str("same"), s2 = str("same");
    // Unique goes by identity and distinct by equality: two separate "same" strings pass the first
    // and fail the second, while one object listed twice fails both.
    EXPECT_TRUE(KesAreObjectsUnique(*arr({s1, s2})));
    EXPECT_FALSE(KesAreObjectsDistinct(*arr({s1, s2})));
    EXPECT_FALSE(KesAreObjectsUnique(*arr({s1, s1})));
    EXPECT_FALSE(KesAreObjectsDistinct(*arr({s1, s1})));
    EXPECT_TRUE(KesAreObjectsUnique(*ns::Array::array()));
    EXPECT_TRUE(KesAreObjectsDistinct(*arr({num(1), num(2)})));

    const auto isArray = KesProtocolConformancePredicate<ns::Array>();
    EXPECT_TRUE(isArray(ns::MutableArray::array().get()));
    EXPECT_FALSE(isArray(s1.get()));
    // A nil object is answered with false, so the predicate can be applied without a check
    // beforehand.
    EXPECT_FALSE(isArray(nullptr));
}
