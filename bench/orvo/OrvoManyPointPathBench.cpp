// Paths of many points on the GPU renderer: a star of N points and a
// self-crossing path of N points (bench/support/KesBenchManyPointPaths.h),
// each 300 units square. The path stage alone, per method: the exact
// triangulation (Clipper's merge under the fill rule, then the constrained
// triangulation) and the coverage fill (the CPU rasteriser's coverage as
// rectangles), both at scale 1, and the crossing count that chooses between
// them. Whole frames: one such layer in a 400 × 400 scene rendered
// offscreen by the rasterizer (composed, drawn in a pass that waits, read
// back): cold (the renderer's caches emptied, a new rasterizer) and after
// the layer moved (the contexts alternate between two models one move
// apart, two frames drawn before the timing). Wall-clock times for frames:
// the device works on threads of its own.

#include "Orvo/Device/OrvoDevice.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "Orvo/Device/OrvoResourceContext.h"
#include "Orvo/Paths/OrvoCoverageFill.h"
#include "Orvo/Paths/OrvoPath.h"
#include "Orvo/Paths/OrvoTriangulator.h"
#include "Orvo/Pipelines/OrvoRenderer.h"

#include "editor/KesContext.h"
#include "platform/geometry/CGPath.h"

#include "KesBenchManyPointPaths.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kOrvoManySide = 300;

OrvoPathPtr orvoManyPath(KesBenchManyPointShape shape, int points)
{
    const std::vector<KesPoint2D> corners = kesBenchManyPointCorners(shape, points, kOrvoManySide);
    cg::MutablePath path;
    path.moveTo(cg::Point(corners.front().x, corners.front().y));
    for (std::size_t i = 1; i < corners.size(); ++i) path.lineTo(cg::Point(corners[i].x, corners[i].y));
    path.closeSubpath();
    return OrvoPath::pathFromCGPath(std::move(path).copy(), false);
}

KesBenchManyPointShape orvoManyShape(const benchmark::State &state)
{
    return state.range(0) == 0 ? KesBenchManyPointShape::Star : KesBenchManyPointShape::Crossing;
}

void BM_OrvoManyPointExactTriangulation(benchmark::State &state)
{
    const OrvoPathPtr path = orvoManyPath(orvoManyShape(state), int(state.range(1)));
    const std::vector<OrvoPoint2DBuffer> polylines = path->flattenWithScale(1);
    std::size_t vertices = 0;
    for (auto _ : state) {
        vertices = OrvoTriangulatePolylines(polylines, nullptr, path->isEvenOdd()).count();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = double(vertices);
}
// Larger sizes take seconds to minutes each (a star of 3,000 points about
// 9 s, a self-crossing path of 1,000 about 4 s).
BENCHMARK(BM_OrvoManyPointExactTriangulation)
    ->ArgsProduct({{0}, {100, 250, 500, 1000}})
    ->ArgsProduct({{1}, {25, 50, 100, 200, 400}})
    ->Unit(benchmark::kMillisecond);

void BM_OrvoManyPointCoverageFill(benchmark::State &state)
{
    const OrvoPathPtr path = orvoManyPath(orvoManyShape(state), int(state.range(1)));
    const float scale = float(state.range(2));
    std::size_t vertices = 0;
    for (auto _ : state) {
        const std::vector<OrvoPoint2DBuffer> polylines = path->flattenWithScale(scale);
        vertices = OrvoCoverageFillTriangles(polylines, OrvoFloat2Make(path->bounds().max.x - path->bounds().min.x, path->bounds().max.y - path->bounds().min.y),
                                             scale, path->isEvenOdd())
                       .count();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_OrvoManyPointCoverageFill)
    ->ArgsProduct({{0}, {100, 1000, 10000}, {1}})
    ->ArgsProduct({{1}, {100, 1000, 10000}, {1}})
    ->ArgsProduct({{0, 1}, {10000}, {4}})
    ->Unit(benchmark::kMillisecond);

void BM_OrvoManyPointCrossingCount(benchmark::State &state)
{
    const OrvoPathPtr path = orvoManyPath(orvoManyShape(state), int(state.range(1)));
    const std::vector<OrvoPoint2DBuffer> polylines = path->flattenWithScale(1);
    std::size_t crossings = 0;
    for (auto _ : state) {
        crossings = OrvoPolylineCrossingCount(polylines, kOrvoExactFillCrossingBound);
        benchmark::DoNotOptimize(crossings);
    }
    state.counters["crossings"] = double(crossings);
}
BENCHMARK(BM_OrvoManyPointCrossingCount)->ArgsProduct({{0, 1}, {500}})->Unit(benchmark::kMillisecond);

// MARK: - Frames

constexpr std::int32_t kOrvoManyScene = 400;

OrvoRendererPtr orvoManyRenderer(benchmark::State &state)
{
    const mtl::DevicePtr device = OrvoDevice::device();
    if (!device) state.SkipWithError("no GPU device");
    return device ? OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(kOrvoManyScene, kOrvoManyScene)) : nullptr;
}

bool orvoManyRender(benchmark::State &state, const OrvoRasterizer &rasterizer, const KesContext &context)
{
    const cg::ImagePtr picture = rasterizer.imageOfScene(context.model()->scenes().front(), 1, true, context);
    benchmark::DoNotOptimize(picture);
    if (picture && std::int64_t(picture->width()) == kOrvoManyScene) return true;
    state.SkipWithError("the rasterizer made no picture of the scene");
    return false;
}

void BM_OrvoManyPointFrameCold(benchmark::State &state)
{
    const OrvoRendererPtr renderer = orvoManyRenderer(state);
    if (!renderer) return;
    const KesContextPtr context =
        KesContext::emptyContext()->replacingModel(kesBenchManyPointModel(orvoManyShape(state), int(state.range(1)), kOrvoManySide, 50, 50, kOrvoManyScene));
    for (auto _ : state) {
        renderer->returnPersistentBuffers();
        renderer->resourceContext()->triangleCache().filterObjectsUsingPredicate([](const KesKeyedCacheEntry &) { return false; });
        const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(renderer, 1);
        if (!orvoManyRender(state, *rasterizer, *context)) return;
    }
}
BENCHMARK(BM_OrvoManyPointFrameCold)->ArgsProduct({{0, 1}, {500, 4000, 10000}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrvoManyPointFrameAfterMove(benchmark::State &state)
{
    const OrvoRendererPtr renderer = orvoManyRenderer(state);
    if (!renderer) return;
    KesContextPtr contexts[2];
    contexts[0] = KesContext::emptyContext()->replacingModel(kesBenchManyPointModel(orvoManyShape(state), int(state.range(1)), kOrvoManySide, 50, 50, kOrvoManyScene));
    contexts[1] = KesContext::emptyContext()->replacingModel(kesBenchManyPointModel(orvoManyShape(state), int(state.range(1)), kOrvoManySide, 60, 55, kOrvoManyScene));
    const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(renderer, 1);
    if (!orvoManyRender(state, *rasterizer, *contexts[0]) || !orvoManyRender(state, *rasterizer, *contexts[1])) return;
    int next = 0;
    for (auto _ : state) {
        if (!orvoManyRender(state, *rasterizer, *contexts[next])) return;
        next = 1 - next;
    }
}
BENCHMARK(BM_OrvoManyPointFrameAfterMove)->ArgsProduct({{0, 1}, {500, 4000, 10000}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
