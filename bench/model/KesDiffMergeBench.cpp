// The three-way merge of two reorderings of one sibling list: both sides
// reorder every element (two independent shuffles, the longest swap walks)
// or move a few elements each (what a designer's edits usually do). The
// permutation merge walks up to n(n - 1)/2 adjacent swaps; the definition
// recounts the inversions of every permutation on the walk, which the
// "recount" benchmarks measure at small sizes for comparison.

#include "model/KesDiff.h"
#include "model/KesPermutation.h"

#include "../../tests/model/KesTestDiff.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

std::vector<KesTestItemPtr> siblings(std::size_t n)
{
    std::vector<KesTestItemPtr> items;
    items.reserve(n);
    for (std::size_t i = 0; i < n; ++i) items.push_back(KesTestItem::item(QStringLiteral("Layer %1").arg(i)));
    return items;
}

// Every element reordered, or `moves` elements each taken out and put back elsewhere.
std::vector<KesTestItemPtr> reordered(std::vector<KesTestItemPtr> items, std::mt19937 &random, std::size_t moves)
{
    if (moves == 0) {
        std::shuffle(items.begin(), items.end(), random);
        return items;
    }
    for (std::size_t m = 0; m < moves; ++m) {
        const std::size_t from = random() % items.size(), to = random() % items.size();
        KesTestItemPtr item = items[from];
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
    }
    return items;
}

void mergeOfTwoReorderings(benchmark::State &state, std::size_t moves)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::mt19937 random(9114);
    const std::vector<KesTestItemPtr> common = siblings(n);
    const ns::ArrayPtr commonArray = KesDiff::arrayOf(common);
    const auto diffA = KesDiff::diffFromOldArray<KesTestDiff>(commonArray, KesDiff::arrayOf(reordered(common, random, moves)));
    const auto diffB = KesDiff::diffFromOldArray<KesTestDiff>(commonArray, KesDiff::arrayOf(reordered(common, random, moves)));
    const KesDiff::MergeBlock block = [](const KesObjectPtr &, const KesObjectPtr &a, const KesObjectPtr &) { return a; };
    for (auto _ : state) benchmark::DoNotOptimize(diffA->arrayByMergingWithDiff(*diffB, block));
    state.SetComplexityN(state.range(0));
}

void BM_MergeShuffledSiblings(benchmark::State &state) { mergeOfTwoReorderings(state, 0); }
void BM_MergeSiblingsWithTenMovesEach(benchmark::State &state) { mergeOfTwoReorderings(state, 10); }

std::vector<std::uint64_t> shuffledIndexes(std::size_t n, std::mt19937 &random)
{
    std::vector<std::uint64_t> values(n);
    std::iota(values.begin(), values.end(), 0);
    std::shuffle(values.begin(), values.end(), random);
    return values;
}

void BM_PermutationMerge(benchmark::State &state)
{
    std::mt19937 random(9114);
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const KesPermutation a(shuffledIndexes(n, random)), b(shuffledIndexes(n, random));
    state.counters["steps"] = static_cast<double>(a.distanceFromPermutation(b));
    for (auto _ : state) benchmark::DoNotOptimize(KesPermutation::mergePermutation(a, b));
    state.SetComplexityN(state.range(0));
}

// The merge as defined: stepTowards and a fresh inversion count per permutation.
void BM_PermutationMergeRecounting(benchmark::State &state)
{
    std::mt19937 random(9114);
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const KesPermutation a(shuffledIndexes(n, random)), b(shuffledIndexes(n, random));
    for (auto _ : state) {
        const bool startWithB = b.distanceFromIdentity() > a.distanceFromIdentity();
        const KesPermutation &target = startWithB ? a : b;
        KesPermutationPtr best = std::make_shared<const KesPermutation>(startWithB ? b.values() : a.values());
        std::uint64_t bestCount = best->distanceFromIdentity();
        for (KesPermutationPtr p = best->stepTowards(target); p; p = p->stepTowards(target)) {
            const std::uint64_t count = p->distanceFromIdentity();
            if (count > bestCount) {
                bestCount = count;
                best = p;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_MergeShuffledSiblings)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_MergeSiblingsWithTenMovesEach)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_PermutationMerge)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_PermutationMergeRecounting)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
