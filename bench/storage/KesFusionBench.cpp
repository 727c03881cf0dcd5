// The three-way merge of two branches of one document against their common
// ancestor. The document: one scene whose root holds groups of 200
// rectangles (1,000 rectangles in 5 groups, up to 10,000 in 50). Each side
// changes 100 rectangles: 70 get a new opacity or fill colour (10 of them
// on both sides), 30 move to another group, and each side reorders one
// group of 200 siblings of its own.

#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "storage/KesFusion.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <algorithm>
#include <chrono>
#include <benchmark/benchmark.h>
#include <random>
#include <unordered_map>

namespace {

// Times merges of three models that makeBranches builds once, before the loop: it plans the edits
// of two sides, and sideOf applies each plan to the same ancestor. One benchmark times the merge
// as a whole, the other calls its steps itself and sums the time of each. Fixed seeds give each
// run the same plan. The group size is also the stride of the keys in sideOf, so indexes must stay
// below it for keys to be unique.
constexpr int groupSize = 200;

struct Edits {
    // Places in both lists refer to the ancestor's order, before any move or reordering.
    std::vector<std::pair<int, int>> properties; // (group, index)
    std::vector<std::pair<std::pair<int, int>, int>> moves; // (group, index) -> group
    int reorderedGroup = 0;
    unsigned seed = 0;
    double opacity = 0.5;
};

struct Branches {
    KesModelPtr o, a, b;
};

// Applies one side's plan in three stages: changed copies of layers, then moves, then the
// reordering. Properties go first because they are looked up by ancestor place, which moves and
// shuffling would upset.
KesModelPtr sideOf(const KesModelPtr &o, const Edits &edits)
{
    const KesLayerPtr root = o->scenes().front()->rootLayer();
    std::vector<KesLayerArray> groups;
    for (const KesLayerPtr &g : root->sublayers()) groups.push_back(g->sublayers());
    // One number per place: group 3, index 17 gives 3 * 200 + 17 = 617.
    const auto key = [](int g, int i) { return static_cast<long>(g) * groupSize + i; };
    std::unordered_map<long, KesLayerPtr> changed;
    for (std::size_t n = 0; n < edits.properties.size(); ++n) {
        const auto [g, i] = edits.properties[n];
        auto d = ns::MutableDictionary::dictionary();
        // The position in the list picks the attribute: even gets opacity, odd gets fill colour.
        if (n % 2 == 0)
            d->setObject(KesNumber::numberWithValue(edits.opacity), QStringLiteral("opacity"));
        else
            d->setObject(KesColor::colorWithRed(edits.opacity, 0.2, 0.4, 1), QStringLiteral("fill_color"));
        changed[key(g, i)] = groups[g][i]->changingAttributes(d);
    }
    std::unordered_map<long, int> movedTo;
    for (const auto &[from, to] : edits.moves) movedTo[key(from.first, from.second)] = to;
    std::vector<KesLayerArray> result(groups.size());
    // Arrivals are kept apart from the layers that stay, so the shuffle below reorders only the
    // latter.
    std::vector<KesLayerArray> arriving(groups.size());
    for (int g = 0; g < static_cast<int>(groups.size()); ++g)
        for (int i = 0; i < static_cast<int>(groups[g].size()); ++i) {
            const auto c = changed.find(key(g, i));
            const KesLayerPtr layer = c != changed.end() ? c->second : groups[g][i];
            const auto m = movedTo.find(key(g, i));
            (m != movedTo.end() ? arriving[m->second] : result[g]).push_back(layer);
        }
    std::mt19937 random(edits.seed);
    std::shuffle(result[edits.reorderedGroup].begin(), result[edits.reorderedGroup].end(), random);
    KesLayerArray newGroups;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Arrivals are appended after the shuffle, in ancestor order, at the end of their new
        // group.
        result[g].insert(result[g].end(), arriving[g].begin(), arriving[g].end());
        newGroups.push_back(root->sublayers()[g]->replacingSublayers(result[g]));
    }
    return o->replacingScenes({o->scenes().front()->replacingRootLayer(root->replacingSublayers(newGroups))});
}

// Needs at least 600 layers: with two groups, side b's step of two groups would lead back to the
// same group. A remainder below 200 is dropped by the division.
Branches makeBranches(int layerCount)
{
    const int groupCount = layerCount / groupSize;
    KesLayerArray groups;
    for (int g = 0; g < groupCount; ++g) {
        KesLayerArray rects;
        for (int i = 0; i < groupSize; ++i)
            rects.push_back(KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Layer %1-%2").arg(g).arg(i), {}, nullptr));
        groups.push_back(KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("Group %1").arg(g), rects, nullptr));
    }
    const KesModelPtr o = KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect(0, 0, 1000, 1000), groups)}, {});

    // Changes spread over the document; indexes that no two edits of one side share.
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> places;
    for (int g = 0; g < groupCount; ++g)
        for (int i = 0; i < groupSize; ++i) places.emplace_back(g, i);
    std::shuffle(places.begin(), places.end(), random);
    Edits a, b;
    std::size_t next = 0;
    // Hands out consecutive slices of the shuffled places, so no two calls share one. The calls
    // below use 10 + 60 + 60 + 30 + 30 = 190 places, which must exist.
    const auto take = [&](int count) {
        std::vector<std::pair<int, int>> taken(places.begin() + static_cast<long>(next), places.begin() + static_cast<long>(next + count));
        next += count;
        return taken;
    };
    const std::vector<std::pair<int, int>> both = take(10);
    a.properties = take(60);
    b.properties = take(60);
    // The shared places land at positions 60 to 69 on both sides, so each gets the same attribute
    // on both but with different values: 0.5 on a, 0.25 on b.
    a.properties.insert(a.properties.end(), both.begin(), both.end());
    b.properties.insert(b.properties.end(), both.begin(), both.end());
    // With 5 groups, a layer of group 4 moves to group 0 on side a; on side b it would move to
    // group 1.
    for (const auto &place : take(30)) a.moves.push_back({place, (place.first + 1) % groupCount});
    for (const auto &place : take(30)) b.moves.push_back({place, (place.first + 2) % groupCount});
    a.reorderedGroup = 0;
    b.reorderedGroup = 1;
    a.seed = 11;
    b.seed = 12;
    b.opacity = 0.25;
    const KesModelPtr sideA = sideOf(o, a), sideB = sideOf(o, b);
    // The ancestor is the oldest and side b the newest.
    sideA->setTimeStamp(o->timeStamp() + 1);
    sideB->setTimeStamp(o->timeStamp() + 2);
    return {o, sideA, sideB};
}

void BM_MergeBranches(benchmark::State &state)
{
    const Branches branches = makeBranches(static_cast<int>(state.range(0)));
    std::size_t layers = 0;
    for (auto _ : state) {
        // The order here is b, a, ancestor, while the constructor in BM_MergeSteps takes the
        // ancestor first.
        const KesModelPtr merged = KesFusion::mergeModel(branches.b, branches.a, branches.o);
        // This count is inside the loop, so its walk is part of the measured time.
        layers = merged->scenes().front()->rootLayer()->allTransitiveLayers().size();
        benchmark::DoNotOptimize(merged);
    }
    state.counters["layers"] = static_cast<double>(layers);
}
BENCHMARK(BM_MergeBranches)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same merge step by step: the milliseconds of each step per merge.
void BM_MergeSteps(benchmark::State &state)
{
    const Branches branches = makeBranches(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double totals[8] = {};
    // Names match totals by position: the first seven follow the order of the laps below, the last
    // is the whole.
    const char *const names[8] = {"layers", "events", "scenes", "parents", "survivors", "eventMerge", "assembly", "all"};
    for (auto _ : state) {
        // Built anew each round and before the clock starts, so construction is in none of the
        // counters, though the benchmark's own time includes it.
        KesFusion fusion(branches.o, branches.a, branches.b);
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        int step = 0;
        // Charges the time since the previous lap to the next slot. Seven laps fill slots 0 to 6;
        // an eighth would run into the slot of the whole.
        const auto lap = [&] {
            const Clock::time_point now = Clock::now();
            totals[step++] += std::chrono::duration<double, std::milli>(now - last).count();
            last = now;
        };
        fusion.precacheAllLayers();
        lap();
        fusion.precacheAllEvents();
        lap();
        fusion.resolveScenes();
        lap();
        fusion.resolveParentForEveryLayer();
        lap();
        fusion.resolveLayers();
        lap();
        fusion.resolveEvents();
        lap();
        benchmark::DoNotOptimize(fusion.assembleFinalModel());
        lap();
        totals[7] += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    // Sums become averages: 50 ms over 10 rounds is reported as 5.
    for (int i = 0; i < 8; ++i) state.counters[names[i]] = totals[i] / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MergeSteps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
