/*
 * Turns reorderings of an array into lists of base indexes, counts their inversions and merges two
 * of them. Arrays become index lists through a shared lookup, mergePermutation picks one list off
 * a walk of adjacent swaps, and the result is mapped back onto the base array. stepTowards defines
 * a single step of that walk and SwapWalk takes the same steps incrementally, so the candidate
 * test, the score and the tie rule must stay the same in both. The distance between two
 * permutations is reduced to a distance from identity by relabelling one with the positions of the
 * other.
 */
#include "model/KesPermutation.h"

#include "foundation/KesDescription.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The position of every index in a permutation of count indexes.
std::vector<std::uint64_t> positionsOf(const std::vector<std::uint64_t> &values)
{
    // For {2, 0, 1} the answer is {1, 2, 0}. A repeated value keeps its last position and an
    // absent index stays at 0, so this is a true inverse only for a real permutation.
    std::vector<std::uint64_t> positions(values.size(), 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        KES_ASSERT(values[i] < values.size(), "A permutation holds only indexes below its count.");
        positions[values[i]] = i;
    }
    return positions;
}

bool isPermutation(const std::vector<std::uint64_t> &values)
{
    std::vector<bool> seen(values.size(), false);
    for (std::uint64_t value : values) {
        // The range test must come first, since seen is indexed by the value. As many values as
        // indexes, all in range and none repeated, leave no index out, so gaps need no test of
        // their own.
        if (value >= values.size() || seen[value]) return false;
        seen[value] = true;
    }
    return true;
}

// The score of swapping positions i and i + 1 of c: how many of the two
// elements the swap moves away from their index in the base array.
int swapScore(const std::vector<std::uint64_t> &c, std::size_t i)
{
    // The element at i moves right, away from its index when that is at or below i; the one at i +
    // 1 moves left, away when its index is above i. The result is -2, 0 or 2: swapping {0, 1}
    // scores 2, swapping {1, 0} scores -2.
    return 2 * (c[i] <= i ? 1 : 0) + 2 * (c[i + 1] > i ? 1 : 0) - 2;
}

// Positions kept in two levels of bits, so that the lowest member is found
// by reading a few words however many positions there are.
class PositionSet {
public:
    explicit PositionSet(std::size_t size) : m_words((size + 63) / 64, 0), m_summary((m_words.size() + 63) / 64, 0) {}
    void insert(std::size_t p)
    {
        // Position 4200 is bit 40 of word 65, and word 65 is bit 1 of summary word 1.
        m_words[p / 64] |= bit(p % 64);
        m_summary[p / 4096] |= bit((p / 64) % 64);
    }
    void erase(std::size_t p)
    {
        std::uint64_t &word = m_words[p / 64];
        word &= ~bit(p % 64);
        // The summary bit goes only with the last member of its word. lowest() relies on a set
        // summary bit meaning a word that is not zero, because counting the trailing zeros of zero
        // is undefined.
        if (!word) m_summary[p / 4096] &= ~bit((p / 64) % 64);
    }
    // The lowest member, or npos.
    std::size_t lowest() const
    {
        for (std::size_t s = 0; s < m_summary.size(); ++s) {
            if (!m_summary[s]) continue;
            const std::size_t w = s * 64 + static_cast<std::size_t>(__builtin_ctzll(m_summary[s]));
            return w * 64 + static_cast<std::size_t>(__builtin_ctzll(m_words[w]));
        }
        return npos;
    }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    static std::uint64_t bit(std::size_t b) { return std::uint64_t(1) << b; }
    std::vector<std::uint64_t> m_words;
    std::vector<std::uint64_t> m_summary;
};

// The walk of stepTowards from a start to a target, taking each step in
// time independent of the count: a swap at p changes the candidacy and score
// of positions p - 1, p and p + 1 only, and the inversion count by exactly
// the order of the swapped pair. Equal, step for step, to calling
// stepTowards and distanceFromIdentity on every permutation of the walk.
class SwapWalk {
public:
    SwapWalk(const KesPermutation &start, const KesPermutation &target)
        : m_current(start.values())
        , m_inversions(start.distanceFromIdentity())
        , m_buckets{PositionSet(m_current.size()), PositionSet(m_current.size()), PositionSet(m_current.size())}
        , m_bucketOf(m_current.size(), kNone)
    {
        // Each element is relabelled with its place in the target, so the walk is over once these
        // labels ascend.
        const std::vector<std::uint64_t> targetPositions = positionsOf(target.values());
        m_targetPosition.resize(m_current.size());
        for (std::size_t i = 0; i < m_current.size(); ++i) m_targetPosition[i] = targetPositions[m_current[i]];
        for (std::size_t i = 0; i + 1 < m_current.size(); ++i) refresh(i);
    }

    // Takes one step; NO when the target is reached.
    bool step()
    {
        std::size_t p = PositionSet::npos;
        // Swaps that move both elements away from the base order are taken first, and the lowest
        // position wins within a bucket. From {1, 0, 2, 3} to {0, 1, 3, 2} both ends are
        // candidates: position 2 scores 2 and position 0 scores -2, so the walk makes the new swap
        // before it undoes the old one.
        for (int b = 2; b >= 0 && p == PositionSet::npos; --b) p = m_buckets[b].lowest();
        if (p == PositionSet::npos) return false;
        const std::uint64_t a = m_current[p], b = m_current[p + 1];
        // An ascending pair gains an inversion by the swap and a descending one loses it. Equal
        // values add and subtract 1, which matches distanceFromIdentity counting an equal pair in
        // either order.
        m_inversions = m_inversions + (b >= a ? 1 : 0) - (a >= b ? 1 : 0);
        std::swap(m_current[p], m_current[p + 1]);
        std::swap(m_targetPosition[p], m_targetPosition[p + 1]);
        // Both arrays must be swapped before this, as refresh reads them. The neighbouring pairs
        // each share one element with the swapped pair, and the guards skip pairs that would reach
        // past either end.
        if (p > 0) refresh(p - 1);
        refresh(p);
        if (p + 2 < m_current.size()) refresh(p + 1);
        return true;
    }

    std::uint64_t inversions() const { return m_inversions; }
    const std::vector<std::uint64_t> &current() const { return m_current; }

private:
    static constexpr std::uint8_t kNone = 255;

    void refresh(std::size_t i)
    {
        // A pair is a candidate when the target does not have it in ascending order. Scores -2, 0
        // and 2 become buckets 0, 1 and 2, the order in which step() searches downwards.
        const std::uint8_t bucket = m_targetPosition[i] >= m_targetPosition[i + 1]
            ? static_cast<std::uint8_t>((swapScore(m_current, i) + 2) / 2)
            : kNone;
        if (bucket == m_bucketOf[i]) return;
        if (m_bucketOf[i] != kNone) m_buckets[m_bucketOf[i]].erase(i);
        if (bucket != kNone) m_buckets[bucket].insert(i);
        m_bucketOf[i] = bucket;
    }

    std::vector<std::uint64_t> m_current;
    std::vector<std::uint64_t> m_targetPosition; // of the element at each position
    std::uint64_t m_inversions;
    std::array<PositionSet, 3> m_buckets; // candidates by score -2, 0, 2
    std::vector<std::uint8_t> m_bucketOf;
};

} // namespace

// MARK: Making

KesPermutation::KesPermutation(const std::uint64_t *values, std::uint64_t count)
{
    KES_ASSERT(count > 0);
    m_values = values ? std::vector<std::uint64_t>(values, values + count) : std::vector<std::uint64_t>(count, 0);
}

KesPermutation::KesPermutation(std::vector<std::uint64_t> values) : m_values(std::move(values))
{
    // The check reads the member because the parameter has already been moved from.
    KES_ASSERT_TEXT(!m_values.empty(), "count > 0");
}

KesPermutationPtr KesPermutation::permutationWithValues(const std::uint64_t *values, std::uint64_t count)
{
    return std::make_shared<const KesPermutation>(values, count);
}

KesPermutationPtr KesPermutation::permutationWithArray(const ns::Array &array, const ns::Dictionary &lookup)
{
    std::vector<std::uint64_t> values;
    values.reserve(array.count());
    for (const KesObjectPtr &element : array) {
        // An element whose lookup entry is missing or not a number becomes 0. With base [A, B, C],
        // the array [C, A, B] gives {2, 0, 1}.
        const auto index = kes_cast<ns::Number>(lookup.objectForKey(element.get()));
        values.push_back(index ? index->unsignedIntegerValue() : 0);
    }
    return std::make_shared<const KesPermutation>(std::move(values));
}

ns::DictionaryPtr KesPermutation::permutationLookupFromArray(const ns::Array &array)
{
    auto lookup = ns::MutableDictionary::dictionary();
    for (std::size_t i = 0; i < array.count(); ++i)
        lookup->setObject(ns::Number::numberWithUnsignedInteger(i), array[i]);
    return lookup;
}

KesPermutationPtr KesPermutation::permutationWithMapping(const ns::Array &mapping)
{
    std::vector<std::uint64_t> values;
    values.reserve(mapping.count());
    for (const KesObjectPtr &object : mapping) {
        const auto number = kes_cast<ns::Number>(object);
        // Anything but a number becomes 0, and an empty mapping trips the constructor's assertion.
        values.push_back(number ? number->unsignedIntegerValue() : 0);
    }
    return std::make_shared<const KesPermutation>(std::move(values));
}

ns::ArrayPtr KesPermutation::mapping() const
{
    ns::Array::Storage numbers;
    numbers.reserve(m_values.size());
    for (std::uint64_t value : m_values) numbers.push_back(ns::Number::numberWithUnsignedInteger(value));
    return ns::Array::arrayWithObjects(std::move(numbers));
}

ns::ArrayPtr KesPermutation::buildArrayFromOriginalArray(const ns::Array &originalArray) const
{
    ns::Array::Storage elements;
    elements.reserve(m_values.size());
    // This reverses permutationWithArray: {2, 0, 1} over [A, B, C] gives [C, A, B]. Values are not
    // checked against the array's count here.
    for (std::uint64_t value : m_values) elements.push_back(originalArray.objectAtIndex(value));
    return ns::Array::arrayWithObjects(std::move(elements));
}

// MARK: Distances

std::uint64_t KesPermutation::numberOfInversionsFromMergingArray(const std::uint64_t *left, std::uint64_t leftLength,
                                                                 const std::uint64_t *right, std::uint64_t rightLength,
                                                                 std::uint64_t *result)
{
    // Both runs must be sorted, and result must have room for both without overlapping them.
    std::uint64_t inversions = 0, l = 0, r = 0, index = 0;
    while (l < leftLength && r < rightLength) {
        if (left[l] < right[r]) {
            result[index++] = left[l++];
        } else {
            result[index++] = right[r++];
            // The left run ascends, so every element still waiting in it is at least as large as
            // the right one just taken. Merging {1, 4} with {2, 3} adds 1 for the 2 and 1 for the
            // 3. Equal values count as inverted.
            inversions += leftLength - l;
        }
    }
    while (l < leftLength) result[index++] = left[l++];
    while (r < rightLength) result[index++] = right[r++];
    return inversions;
}

std::uint64_t KesPermutation::distanceFromIdentity() const
{
    const std::uint64_t count = this->count();
    std::vector<std::uint64_t> runs = m_values, merged(count);
    std::uint64_t inversions = 0;
    for (std::uint64_t width = 1; width < count; width *= 2) {
        for (std::uint64_t start = 0; start < count; start += 2 * width) {
            // Clamping handles a short tail: with count 5, width 2 and start 4, middle and end are
            // both 5. The right run is then empty, but the left one must still be copied, because
            // the buffers change roles after the pass.
            const std::uint64_t middle = std::min(start + width, count), end = std::min(start + 2 * width, count);
            std::uint64_t *result = merged.data() + start;
            inversions += numberOfInversionsFromMergingArray(runs.data() + start, middle - start, runs.data() + middle,
                                                             end - middle, result);
            for (std::uint64_t index = 0; index < end - start; ++index) KES_ASSERT(result[index] < count);
        }
        std::swap(runs, merged);
    }
    return inversions;
}

KesPermutationPtr KesPermutation::permutationBySubtractingPermutation(const KesPermutation &other) const
{
    KES_ASSERT_TEXT(count() == other.count(), "self.count == other.count");
    // Subtracting a permutation from itself gives the identity. With receiver {2, 0, 1} and other
    // {0, 1, 2} the result is {1, 2, 0}.
    const std::vector<std::uint64_t> positions = positionsOf(m_values);
    std::vector<std::uint64_t> values(other.m_values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        KES_ASSERT(other.m_values[i] < positions.size(), "A permutation holds only indexes below its count.");
        values[i] = positions[other.m_values[i]];
    }
    return std::make_shared<const KesPermutation>(std::move(values));
}

std::uint64_t KesPermutation::distanceFromPermutation(const KesPermutation &other) const
{
    // The receiver's elements are relabelled with their positions in other, so a pair is inverted
    // exactly where the two orders disagree.
    return other.permutationBySubtractingPermutation(*this)->distanceFromIdentity();
}

// MARK: Merging

KesPermutationPtr KesPermutation::stepTowards(const KesPermutation &target) const
{
    KES_ASSERT_TEXT(count() == target.count(), "self.count == other.count");
    const std::size_t n = m_values.size();
    if (n == 1) return nullptr;
    const KesPermutationPtr s = target.permutationBySubtractingPermutation(*this);
    std::size_t winner = n;
    int bestScore = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Neighbours already in the target's order are left alone, so with distinct values each
        // swap settles one disagreeing pair. From {0, 1, 2} to {2, 0, 1} the labels are {1, 2, 0};
        // only position 1 qualifies, and the step gives {0, 2, 1}.
        if (s->m_values[i] < s->m_values[i + 1]) continue;
        const int score = swapScore(m_values, i);
        // Only a strictly better score replaces the winner, so the lowest position wins a tie, as
        // in SwapWalk::step.
        if (winner == n || score > bestScore) {
            winner = i;
            bestScore = score;
        }
    }
    if (winner == n) return nullptr;
    std::vector<std::uint64_t> values = m_values;
    std::swap(values[winner], values[winner + 1]);
    return std::make_shared<const KesPermutation>(std::move(values));
}

KesPermutationPtr KesPermutation::mergePermutation(const KesPermutation &first, const KesPermutation &second)
{
    KES_ASSERT_TEXT(first.count() == second.count(), "self.count == other.count");
    // With repeated or out-of-range values the walk could swap two equal
    // positions for ever; the merge is only defined for reorderings.
    KES_ASSERT(isPermutation(first.m_values) && isPermutation(second.m_values),
               "Only reorderings of one array can be merged.");
    const bool startWithSecond = second.distanceFromIdentity() > first.distanceFromIdentity();
    const KesPermutation &start = startWithSecond ? second : first;
    const KesPermutation &target = startWithSecond ? first : second;

    // The first permutation of the walk that reaches the greatest inversion
    // count. Keeping every new best would copy the values at each of up to
    // n(n - 1)/2 steps, so the walk is taken once to find the step and once
    // more up to it.
    std::uint64_t bestStep = 0, steps = 0;
    {
        SwapWalk walk(start, target);
        std::uint64_t best = walk.inversions();
        while (walk.step()) {
            ++steps;
            // A strict comparison keeps the earliest step at the greatest count. The walk ends at
            // the target, so the result has at least as many inversions as either input.
            if (walk.inversions() > best) {
                best = walk.inversions();
                bestStep = steps;
            }
        }
    }
    if (bestStep == 0) return std::make_shared<const KesPermutation>(start.m_values);
    SwapWalk walk(start, target);
    // The walk is deterministic, so replaying bestStep steps arrives at the same permutation as
    // the first pass.
    for (std::uint64_t step = 0; step < bestStep; ++step) walk.step();
    return std::make_shared<const KesPermutation>(walk.current());
}

ns::ArrayPtr KesPermutation::mergedArrayFromOriginalArray(const ns::Array &originalArray, const ns::Array &reorderedArray1,
                                                         const ns::Array &reorderedArray2)
{
    // A permutation cannot be empty, so an empty base array is answered before one is made.
    if (originalArray.isEmpty()) return ns::Array::array();
    // Both reorderings are read through one lookup, so equal indexes mean the same base element.
    // Base [A, B, C, D] with [B, A, C, D] and [A, B, D, C] merges to [B, A, D, C].
    const ns::DictionaryPtr lookup = permutationLookupFromArray(originalArray);
    const KesPermutationPtr merged =
        mergePermutation(*permutationWithArray(reorderedArray1, *lookup), *permutationWithArray(reorderedArray2, *lookup));
    return merged->buildArrayFromOriginalArray(originalArray);
}

// MARK: Description

QString KesPermutation::description() const
{
    // This is the width of the greatest index, count - 1: 1 for a count of 10, 2 for 11. Wider
    // columns get one more place to separate the values, while single digits run together, so {2,
    // 0, 1} prints as 201.
    const int digits = static_cast<int>(std::ceil(std::log10(static_cast<double>(count()))));
    const int width = digits > 1 ? digits + 1 : digits;
    QString text;
    for (std::uint64_t value : m_values) text += QStringLiteral("%1").arg(value, width);
    return KesDescription::descriptionOfObject(this, {ns::String::string(text)}, false);
}
