// Path queries that run per pointer move and per frame: the nearest point on
// a long path and the flattening of curves. Counters give the time per segment.

#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesLinePath.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Both path builders loop this many times and perSegment() divides by it, so the per-segment
// figures stay right when it changes.
constexpr int kSegments = 1000;

// A closed wandering path of 1,000 cubic segments across a 2,000-unit canvas.
cg::PathRef curvePath()
{
    // The fixed seed gives each benchmark that calls this the same curves, so their figures can be
    // compared.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> step(-40, 40);
    cg::MutablePath m;
    cg::Point p(1000, 1000);
    m.moveTo(p);
    for (int i = 0; i < kSegments; ++i) {
        const cg::Point c1(p.x + step(rng), p.y + step(rng));
        // The end is drawn before the second control point, which is placed relative to it.
        const cg::Point end(p.x + step(rng), p.y + step(rng));
        const cg::Point c2(end.x + step(rng), end.y + step(rng));
        m.curveTo(c1, c2, end);
        p = end;
    }
    m.closeSubpath();
    return m.copy();
}

// The same with straight segments.
cg::PathRef linePath()
{
    // Same seed as curvePath(), but two draws a segment instead of six, so the corners don't match
    // the curves' ends.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> step(-40, 40);
    cg::MutablePath m;
    cg::Point p(1000, 1000);
    m.moveTo(p);
    for (int i = 0; i < kSegments; ++i) {
        p = cg::Point(p.x + step(rng), p.y + step(rng));
        m.lineTo(p);
    }
    m.closeSubpath();
    return m.copy();
}

// The rate multiplies the segments by the iterations and divides by the time; inverting it gives
// seconds per segment. For example, 10 iterations in 1 ms are 10,000,000 segments a second, shown
// as 100 ns.
benchmark::Counter perSegment() { return benchmark::Counter(kSegments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert); }

void BM_NearestPointCubicPath(benchmark::State &state)
{
    const cg::PathRef path = curvePath();
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> coord(800, 1200);
    // A new point is drawn for each query, so the figure includes two random draws as well as the
    // search.
    for (auto _ : state) benchmark::DoNotOptimize(KesCGPathClosestPointToPoint(path, {coord(rng), coord(rng)}));
    state.counters["per_segment"] = perSegment();
}
BENCHMARK(BM_NearestPointCubicPath);

void BM_NearestPointLinePath(benchmark::State &state)
{
    const cg::PathRef path = linePath();
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> coord(800, 1200);
    for (auto _ : state) benchmark::DoNotOptimize(KesCGPathClosestPointToPoint(path, {coord(rng), coord(rng)}));
    state.counters["per_segment"] = perSegment();
}
BENCHMARK(BM_NearestPointLinePath);

// Tolerance 0.15 (the line paths' tolerance at zoom 1) and 0.0375 (zoom 4).
void BM_FlattenCubicPath(benchmark::State &state)
{
    const cg::PathRef path = curvePath();
    const double tolerance = 0.15 / static_cast<double>(state.range(0));
    std::size_t elements = 0;
    for (auto _ : state) {
        const cg::PathRef flat = path->copyByFlattening(tolerance);
        elements = flat->elementCount();
        benchmark::DoNotOptimize(flat);
    }
    state.counters["per_segment"] = perSegment();
    // The move and the close are taken off, leaving the lines: 8,002 elements would give 8 lines
    // per curve.
    state.counters["lines_per_curve"] = static_cast<double>(elements - 2) / kSegments;
}
BENCHMARK(BM_FlattenCubicPath)->Arg(1)->Arg(4);

void BM_LinePathByFlattening(benchmark::State &state)
{
    const cg::PathRef path = curvePath();
    const ca::Transform3D zoom = ca::Transform3D::makeScale(2, 2, 1);
    for (auto _ : state) benchmark::DoNotOptimize(KesLinePath::linePathByFlatteningPath(path, zoom, 1));
    // Counted per source curve, not per line produced.
    state.counters["per_segment"] = perSegment();
}
BENCHMARK(BM_LinePathByFlattening);

} // namespace

BENCHMARK_MAIN();
