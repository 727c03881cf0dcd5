// Building the outline of a large closed contour with every corner rounded:
// the work a bezier path does once each time one of its contours changes.

#include "paths/KesPath.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A star-like ring of points, alternately out and in, every point asking for a corner radius.
KesPathContourArray roundedRing(int count)
{
    KesPathPointArray points;
    points.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * i / count;
        const double r = i % 2 ? 900 : 1000;
        points.push_back(KesPathPoint::pointWithPosition({r * std::cos(angle), r * std::sin(angle)}, 10.0));
    }
    return {KesPathContour::contourWithPoints(std::move(points), true)};
}

void BM_BuildRoundedCGPath(benchmark::State &state)
{
    const KesPathContourArray contours = roundedRing(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(KesPath::buildCGPathOfContours(contours));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildRoundedCGPath)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same contour without radii: the cost of rounding is the difference.
void BM_BuildSharpCGPath(benchmark::State &state)
{
    const KesPathContourArray ring = roundedRing(int(state.range(0)));
    KesPathPointArray points;
    for (const auto &p : ring[0]->points()) points.push_back(p->replacingRadius(0));
    const KesPathContourArray contours = {KesPathContour::contourWithPoints(std::move(points), true)};
    for (auto _ : state) benchmark::DoNotOptimize(KesPath::buildCGPathOfContours(contours));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildSharpCGPath)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
