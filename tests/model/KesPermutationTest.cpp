/*
 * Checks permutations, held as lists of base indexes, and the merge of two reorderings of one
 * array that is built on them. A merge walks by adjacent swaps from the side with more inversions
 * to the other and answers the first permutation on the way with the greatest inversion count.
 * Slow versions written straight from the definitions are compared with the class on shuffled
 * input, while the fixed cases pin the choice among equal steps, the handling of repeated values
 * and the refusals.
 */
#include "model/KesPermutation.h"

#include "KesTestSupport.h"
#include "platform/core/NSScalars.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// Repeated indexes get through here without an assertion, which the inversion counts below need
// for values such as {1, 1, 0}.
KesPermutationPtr permutation(std::vector<std::uint64_t> values) { return std::make_shared<const KesPermutation>(std::move(values)); }

ns::ArrayPtr letters(const char *text)
{
    ns::Array::Storage elements;
    for (const char *c = text; *c; ++c) elements.push_back(ns::String::string(QString(QChar::fromLatin1(*c))));
    return ns::Array::arrayWithObjects(std::move(elements));
}

QString joined(const ns::Array &array)
{
    QString text;
    for (const KesObjectPtr &element : array) text += kes_cast<ns::String>(element)->text();
    return text;
}

// The base order comes first, and the indexes of both sides refer to it. Exchanging the other two
// arguments can change the result when both sides are equally far from the base.
QString merged(const char *original, const char *first, const char *second)
{
    return joined(*KesPermutation::mergedArrayFromOriginalArray(*letters(original), *letters(first), *letters(second)));
}

// The merge as its definition reads, one stepTowards and one inversion count
// per permutation of the walk.
std::vector<std::uint64_t> mergeByDefinition(const KesPermutation &first, const KesPermutation &second)
{
    // The comparison is strict, so a tie starts at the first side.
    const bool startWithSecond = second.distanceFromIdentity() > first.distanceFromIdentity();
    KesPermutationPtr current = permutation(startWithSecond ? second.values() : first.values());
    const KesPermutation &target = startWithSecond ? first : second;
    // Only a greater count replaces the best, so the earliest of equal permutations stays. The
    // loop ends because stepTowards returns null once the target is reached.
    KesPermutationPtr best = current;
    for (KesPermutationPtr next = current->stepTowards(target); next; next = next->stepTowards(target))
        if (next->distanceFromIdentity() > best->distanceFromIdentity()) best = next;
    return best->values();
}

// Looks at each pair once, in quadratic time, and counts equal values as out of order: {1, 1, 0}
// has the pairs (1,1), (1,0) and (1,0), which makes 3.
std::uint64_t inversionsByPairs(const std::vector<std::uint64_t> &values)
{
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = i + 1; j < values.size(); ++j) count += values[i] >= values[j] ? 1 : 0;
    return count;
}

} // namespace

TEST(KesPermutation, MergesTwoReorderingsKeepingTheReorderingOfEachSide)
{
    struct Case {
        const char *first, *second, *expected;
    };
    const Case cases[] = {
        {"cabdef", "abcdfe", "cabdfe"},
        {"dabcef", "abcefd", "dabcef"},
        {"fabcde", "bcdefa", "fbacde"}, // equally far from the base: the walk starts at the first
        {"abcdef", "abcdef", "abcdef"}, // neither side reorders
        {"abcdef", "bacdef", "bacdef"}, // only one side reorders
        {"fedcba", "abcdef", "fedcba"},
        {"acbdef", "abcdef", "acbdef"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " + " + c.second);
        EXPECT_EQ(merged("abcdef", c.first, c.second), QString::fromLatin1(c.expected));
        // The tied row is not checked with its sides exchanged here, because the walk then starts
        // at the other end and gives another order, as the check after the loop shows.
        if (std::string(c.first) != "fabcde") {
            EXPECT_EQ(merged("abcdef", c.second, c.first), QString::fromLatin1(c.expected));
        }
    }
    EXPECT_EQ(merged("abcdef", "bcdefa", "fabcde"), QStringLiteral("fbcdea"));
    // Empty arrays merge to an empty array, although permutationWithValues refuses a count of
    // zero.
    EXPECT_EQ(merged("", "", ""), QString());
    EXPECT_EQ(merged("x", "x", "x"), QStringLiteral("x"));
    // Three of the same identifiers, say, in any base order.
    EXPECT_EQ(merged("WYZX", "WYZX", "WXYZ"), QStringLiteral("WXYZ"));
}

TEST(KesPermutation, TheMergeAnswersTheFirstPermutationThatReachesTheGreatestInversionCount)
{
    // From c a b d e f (2 inversions) the walk to a b c d f e goes through
    // c a b d f e (3) before it falls to 2 and 1: the farthest one wins, not the start.
    const auto first = permutation({2, 0, 1, 3, 4, 5}), second = permutation({0, 1, 2, 3, 5, 4});
    // The start is part of the list, so the number of steps is one less than its size.
    std::vector<std::vector<std::uint64_t>> walk{first->values()};
    for (auto p = first->stepTowards(*second); p; p = p->stepTowards(*second)) walk.push_back(p->values());
    // The swaps happen at positions 4 and 5, then 0 and 1, then 1 and 2. The order matters:
    // swapping at the front first would never reach the count of 3.
    EXPECT_EQ(walk, (std::vector<std::vector<std::uint64_t>>{{2, 0, 1, 3, 4, 5}, {2, 0, 1, 3, 5, 4}, {0, 2, 1, 3, 5, 4}, {0, 1, 2, 3, 5, 4}}));
    EXPECT_EQ(walk.size() - 1, first->distanceFromPermutation(*second));
    EXPECT_EQ(KesPermutation::mergePermutation(*first, *second)->values(), (std::vector<std::uint64_t>{2, 0, 1, 3, 5, 4}));
}

TEST(KesPermutation, TheMergeWalksAsStepTowardsDoesOnEveryReordering)
{
    // The fixed seed repeats the same cases on every run with one standard library. Another
    // library may shuffle differently, since the standard leaves std::shuffle's use of the
    // generator open.
    std::mt19937 random(17);
    for (std::size_t n : {1u, 2u, 3u, 5u, 8u, 13u, 40u}) {
        for (int trial = 0; trial < 30; ++trial) {
            std::vector<std::uint64_t> a(n), b(n);
            std::iota(a.begin(), a.end(), 0);
            // b is still the identity here. Odd trials shuffle it; even ones swap a single
            // neighbouring pair, for n = 5 and trial 6 at 6 % 4 = 2, so positions 2 and 3. A
            // single element has no pair, and the test for n > 1 also keeps the remainder from
            // dividing by zero.
            std::iota(b.begin(), b.end(), 0);
            std::shuffle(a.begin(), a.end(), random);
            // Nearby reorderings as well as unrelated ones.
            if (trial % 2) std::shuffle(b.begin(), b.end(), random);
            else if (n > 1) std::swap(b[trial % (n - 1)], b[trial % (n - 1) + 1]);
            SCOPED_TRACE(KesPermutation(a).description().toStdString() + " / " + KesPermutation(b).description().toStdString());
            EXPECT_EQ(KesPermutation::mergePermutation(KesPermutation(a), KesPermutation(b))->values(),
                      mergeByDefinition(KesPermutation(a), KesPermutation(b)));
            EXPECT_EQ(KesPermutation(a).distanceFromIdentity(), inversionsByPairs(a));
        }
    }
}

TEST(KesPermutation, CountsInversionsAndDistances)
{
    struct Case {
        std::vector<std::uint64_t> values;
        std::uint64_t inversions;
    };
    // A full reversal puts each pair out of order, so six values give 6 * 5 / 2 = 15. Five equal
    // values give 5 * 4 / 2 = 10 by the same count.
    const Case cases[] = {
        {{0}, 0}, {{0, 1, 2}, 0}, {{1, 0}, 1}, {{2, 1, 0}, 3}, {{5, 4, 3, 2, 1, 0}, 15}, {{4, 0, 1, 2, 3}, 4},
        {{1, 1, 0}, 3}, // equal values count as out of order
        {{0, 0, 0, 0, 0}, 10},
    };
    for (const Case &c : cases) EXPECT_EQ(permutation(c.values)->distanceFromIdentity(), c.inversions);

    const auto a = permutation({2, 0, 1, 3}), b = permutation({0, 1, 3, 2});
    // The distance agrees with the inversions of the difference {1, 2, 3, 0} checked below: three
    // values stand before the 0. It is the same from either side.
    EXPECT_EQ(a->distanceFromPermutation(*b), 3u);
    EXPECT_EQ(b->distanceFromPermutation(*a), 3u);
    EXPECT_EQ(a->distanceFromPermutation(*a), 0u);
    // The position in the receiver of the index the argument holds.
    EXPECT_EQ(a->permutationBySubtractingPermutation(*b)->values(), (std::vector<std::uint64_t>{1, 2, 3, 0}));

    // Both inputs must be sorted already, and the result needs room for both, here 3 + 2. The 2
    // passes 3 and 4, and the right-hand 3 passes the equal 3 and the 4, which makes 4 inversions.
    std::uint64_t result[5] = {};
    const std::uint64_t left[] = {1, 3, 4}, right[] = {2, 3};
    EXPECT_EQ(KesPermutation::numberOfInversionsFromMergingArray(left, 3, right, 2, result), 4u);
    EXPECT_EQ(std::vector<std::uint64_t>(result, result + 5), (std::vector<std::uint64_t>{1, 2, 3, 3, 4}));
}

TEST(KesPermutation, StepsTowardsATargetOneAdjacentSwapAtATime)
{
    const auto p = permutation({3, 1, 0, 2});
    EXPECT_EQ(p->stepTowards(*p), nullptr);
    EXPECT_EQ(permutation({0})->stepTowards(*permutation({0})), nullptr);
    const auto target = permutation({0, 1, 2, 3});
    std::uint64_t steps = 0;
    // The counter grows after the body, so the first step is checked with 0: from a distance of 4
    // it must leave 4 - 0 - 1 = 3.
    for (auto q = p; (q = q->stepTowards(*target)); ++steps) EXPECT_EQ(q->distanceFromPermutation(*target), p->distanceFromPermutation(*target) - steps - 1);
    EXPECT_EQ(steps, 4u);
    // Of the candidates, the swap that moves both elements off their base
    // index wins over one that moves one, and the lowest position among equals.
    EXPECT_EQ(permutation({0, 1, 2})->stepTowards(*permutation({1, 0, 2}))->values(), (std::vector<std::uint64_t>{1, 0, 2}));
    // The swaps at positions 0 and 2 both move two elements off their base index, so the lower
    // position wins.
    EXPECT_EQ(permutation({0, 1, 2, 3})->stepTowards(*permutation({1, 0, 3, 2}))->values(), (std::vector<std::uint64_t>{1, 0, 2, 3}));
    // Swapping the front pair would bring two elements home. The later pair goes first because it
    // moves two away, which lets a merge reach its greatest count early.
    EXPECT_EQ(permutation({1, 0, 2, 3})->stepTowards(*permutation({0, 1, 3, 2}))->values(), (std::vector<std::uint64_t>{1, 0, 3, 2}));
}

TEST(KesPermutation, MakesAndAppliesPermutations)
{
    const std::uint64_t values[] = {2, 0, 1};
    const auto p = KesPermutation::permutationWithValues(values, 3);
    EXPECT_EQ(p->count(), 3u);
    // A value names the base index that goes to its position: 2, 0, 1 picks c, a, b.
    EXPECT_EQ(joined(*p->buildArrayFromOriginalArray(*letters("abc"))), QStringLiteral("cab"));
    EXPECT_EQ(KesPermutation::permutationWithMapping(*p->mapping())->values(), p->values());
    // Without a source the values are all zero, which is a buffer of the right size and not a
    // reordering.
    EXPECT_EQ(KesPermutation::permutationWithValues(nullptr, 4)->values(), (std::vector<std::uint64_t>(4, 0)));

    const ns::DictionaryPtr lookup = KesPermutation::permutationLookupFromArray(*letters("abca"));
    // The repeated letter keeps its last index, so "abca" gives a = 3, b = 1 and c = 2.
    EXPECT_EQ(lookup->count(), 3u);
    EXPECT_EQ(kes_cast<ns::Number>(lookup->objectForKey(QStringLiteral("a")))->unsignedIntegerValue(), 3u);
    // The unknown x becomes index 0, with no sign that it was missing.
    EXPECT_EQ(KesPermutation::permutationWithArray(*letters("bxc"), *lookup)->values(), (std::vector<std::uint64_t>{1, 0, 2}));
}

TEST(KesPermutation, DescribesItsValuesInColumns)
{
    // Keeps what stands between the opening bracket and the last character, so the checks do not
    // depend on the text in front.
    const auto describedValues = [](std::vector<std::uint64_t> values) {
        const QString text = permutation(std::move(values))->description();
        return text.mid(text.indexOf(u'(') + 1).chopped(1);
    };
    EXPECT_EQ(describedValues({0}), QStringLiteral("0"));
    EXPECT_EQ(describedValues({2, 0, 1}), QStringLiteral("201"));
    // With 10 among the values each column is three characters wide, while single digits alone are
    // written without gaps.
    std::vector<std::uint64_t> eleven(11);
    std::iota(eleven.begin(), eleven.end(), 0);
    EXPECT_EQ(describedValues(eleven), QStringLiteral("  0  1  2  3  4  5  6  7  8  9 10"));
    EXPECT_TRUE(permutation({0})->description().startsWith(QStringLiteral("KesPermutation")));
}

TEST(KesPermutation, RefusesWhatIsNoPermutation)
{
    EXPECT_KES_ASSERTION(KesPermutation::permutationWithValues(nullptr, 0), "count > 0");
    // The index 5 is out of range for two values; the count finds this, so asking for the distance
    // is enough to reveal it.
    EXPECT_KES_ASSERTION(permutation({0, 5})->distanceFromIdentity(), "result[index] < count");
    EXPECT_KES_ASSERTION(permutation({0, 1})->permutationBySubtractingPermutation(*permutation({0})), "self.count == other.count");
    EXPECT_KES_ASSERTION(permutation({0, 1})->stepTowards(*permutation({0, 1, 2})), "self.count == other.count");
    // Repeated indexes would let the walk swap two equal positions for ever.
    EXPECT_KES_ASSERTION(KesPermutation::mergePermutation(*permutation({0, 0}), *permutation({1, 0})),
                         "Only reorderings of one array can be merged.");
    // permutationWithArray gives an unknown letter the index 0, so "ax" over the base "ab" reads
    // as {0, 0}, which is no reordering.
    EXPECT_KES_ASSERTION(KesPermutation::mergedArrayFromOriginalArray(*letters("ab"), *letters("ab"), *letters("ax")),
                         "Only reorderings of one array can be merged.");
}
