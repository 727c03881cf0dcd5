#pragma once
// A permutation of indexes: for a reordering R of a base array X, value i is
// the index in X of the element at position i of R. It measures how far a
// reordering is from the base order (its inversions) and merges two
// reorderings of one array into one: the merge walks the shortest path of
// adjacent swaps from one reordering to the other and answers the first
// permutation on it that lies farthest from the base order, so that a
// reordering made on either side survives. Immutable; main thread only.

#include "platform/core/NSCollections.h"

#include <cstdint>
#include <memory>
#include <vector>

class KesPermutation;
using KesPermutationPtr = std::shared_ptr<const KesPermutation>;

class KesPermutation final : public KesObject {
public:
    // Copies count values, or zero-fills without values; count must be at
    // least 1 ("count > 0").
    KesPermutation(const std::uint64_t *values, std::uint64_t count);
    explicit KesPermutation(std::vector<std::uint64_t> values);
    static KesPermutationPtr permutationWithValues(const std::uint64_t *values, std::uint64_t count);

    // Value i is the unsigned integer the lookup holds for element i of the
    // array (0 when it holds none).
    static KesPermutationPtr permutationWithArray(const ns::Array &array, const ns::Dictionary &lookup);
    // Each element of the array -> its index as a number (a later equal
    // element replaces an earlier one).
    static ns::DictionaryPtr permutationLookupFromArray(const ns::Array &array);
    // From an array of numbers.
    static KesPermutationPtr permutationWithMapping(const ns::Array &mapping);

    std::uint64_t count() const { return static_cast<std::uint64_t>(m_values.size()); }
    const std::vector<std::uint64_t> &values() const { return m_values; }
    // The values as an array of numbers.
    ns::ArrayPtr mapping() const;
    // Element i is the base array's element at value i.
    ns::ArrayPtr buildArrayFromOriginalArray(const ns::Array &originalArray) const;

    // The number of pairs of positions i < j with value(i) >= value(j), by a
    // bottom-up merge sort of a copy; every merged value must be below count
    // ("result[index] < count").
    std::uint64_t distanceFromIdentity() const;
    // The number of pairs the two permutations order differently.
    std::uint64_t distanceFromPermutation(const KesPermutation &other) const;
    // Value i of the result is the position in the receiver of the index the
    // other permutation holds at i. Counts must be equal ("self.count == other.count").
    KesPermutationPtr permutationBySubtractingPermutation(const KesPermutation &other) const;
    // One merge step of the inversion count: merges two sorted runs into
    // result (taking the left element while it is strictly smaller than the
    // right one) and answers the inversions between them.
    static std::uint64_t numberOfInversionsFromMergingArray(const std::uint64_t *left, std::uint64_t leftLength,
                                                            const std::uint64_t *right, std::uint64_t rightLength,
                                                            std::uint64_t *result);
    // The permutation one adjacent swap closer to the target, nil when there
    // is none. Counts must be equal ("self.count == other.count").
    KesPermutationPtr stepTowards(const KesPermutation &target) const;

    // The merge of two reorderings of one base array: on the walk of
    // stepTowards from the one nearer the base order (the first on a tie)
    // to the other, the first permutation that reaches the greatest
    // inversion count. Both must be permutations of the same count.
    static KesPermutationPtr mergePermutation(const KesPermutation &first, const KesPermutation &second);
    // The merged order of two reorderings of a base array; all three hold the
    // same elements, each once. Empty for an empty base array.
    static ns::ArrayPtr mergedArrayFromOriginalArray(const ns::Array &originalArray, const ns::Array &reorderedArray1,
                                                     const ns::Array &reorderedArray2);

    QString className() const override { return QStringLiteral("KesPermutation"); }
    // The values, each in a column as wide as the decimal digits of count
    // (one more when that is above 1), on one line.
    QString description() const override;

private:
    std::vector<std::uint64_t> m_values;
};
