// Whole frames of the GPU renderer on the machine's device (lavapipe
// without a GPU): the 1920 × 1080 card scene of L layers (bench/support)
// rendered offscreen by the rasterizer into a picture (composed into
// surfaces, drawn into the rasterizer's texture in a pass that waits, read
// back). Cold: the renderer's caches emptied (surface cache and atlas,
// triangles, gradient and image textures) and a new rasterizer on it (a new
// composer), so the pipelines made once are not counted. After one layer
// moved: the rasterizer of the last frames sees one card's oval at another
// place (the contexts alternate between two models one move apart, two
// frames drawn before the timing; the card is one in view at every size),
// unchanged surfaces drawn from the cache. The peer: rsvg-convert rendering
// the equivalent SVG (bench/support/KesBenchCardSceneSVG.h) to a PNG of the
// same size, in the same run (the process's start and the PNG's encoding are part of
// its figure). Wall-clock times: the device works on threads of its own.
// Each benchmark also counts what its last frame asked of the device
// (mtl::commandCounts): command buffers, encoders, compute dispatches, draws,
// blits (copies and transfers) and pipeline barriers, cold also the
// renderer-sized buffers its lender made (buffers); both the CPU time of all
// the process's threads per frame (processCPU_ms, the device's threads among
// them: steadier than the wall clock on a shared machine), after a move also
// a composition's share (once_compose_ms). With
// TIRRA_BENCH_FRAME_PICTURES set to a folder, the frame after a move and a
// new renderer's frame of the same scene are saved there as PNGs and the
// pixels in which they differ counted (picturesDifferingPixels).

#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Device/OrvoDevice.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "Orvo/Device/OrvoResourceContext.h"
#include "Orvo/Pipelines/OrvoRenderer.h"

#include "editor/KesContext.h"

#include "KesBenchCardScene.h"
#include "KesBenchRsvgConvert.h"
#include "KesBenchMovedLayer.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

constexpr std::int32_t kOrvoFrameWidth = 1920, kOrvoFrameHeight = 1080;
// The middle card of the rows inside the 1080 visible rows: the middle card
// of all of them at 1,000 layers, one in view at 10,000 (where the middle
// card of all lies far below the frame and its move changes no pixel).
constexpr std::size_t kOrvoFrameMovedCard =
    std::size_t(kKesBenchCardsPerRow) * std::size_t((kOrvoFrameHeight - 2) / kKesBenchCardHeight) / 2;

// Renders the context's first scene into a picture, failing the benchmark
// when there is none.
// TIRRA_BENCH_ORVO_FRAME_PNG=<prefix> writes each benchmark's last picture
// to <prefix>-<layers>-<cold|moved>.png, for comparing pictures between
// builds; TIRRA_BENCH_ORVO_UNBATCHED=1 records each kernel alone, in order.
void orvoFrameSavePicture(const cg::ImagePtr &picture, std::int64_t layers, const char *kind)
{
    const QByteArray prefix = qgetenv("TIRRA_BENCH_ORVO_FRAME_PNG");
    if (prefix.isEmpty() || !picture) return;
    const QByteArray data = picture->data();
    const QImage image(reinterpret_cast<const uchar *>(data.constData()), int(picture->width()), int(picture->height()), int(picture->width()) * 4,
                       QImage::Format_ARGB32_Premultiplied);
    image.save(QString::fromUtf8(prefix) + QStringLiteral("-%1-%2.png").arg(layers).arg(QString::fromLatin1(kind)));
}

void orvoFrameChooseBatching() { OrvoContext::setBatchesWork(qgetenv("TIRRA_BENCH_ORVO_UNBATCHED") != "1"); }

cg::ImagePtr g_orvoFrameLastPicture;
const bool g_orvoFrameSavesPictures = !qgetenv("TIRRA_BENCH_ORVO_FRAME_PNG").isEmpty();

bool orvoFrameRender(benchmark::State &state, const OrvoRasterizer &rasterizer, const KesContext &context, cg::ImagePtr *kept = nullptr)
{
    const cg::ImagePtr picture = rasterizer.imageOfScene(context.model()->scenes().front(), 1, true, context);
    benchmark::DoNotOptimize(picture);
    if (kept) *kept = picture;
    // Held only when asked for: a picture held past its frame makes the
    // rasterizer copy it before reading the next frame's changes into it.
    if (g_orvoFrameSavesPictures) g_orvoFrameLastPicture = picture;
    if (picture && std::int64_t(picture->width()) == kOrvoFrameWidth && std::int64_t(picture->height()) == kOrvoFrameHeight) return true;
    state.SkipWithError("the rasterizer made no 1920 × 1080 picture");
    return false;
}

// What a frame asked of the device, as the benchmark's counters.
void orvoFrameCountCommands(benchmark::State &state, const mtl::CommandCounts &counts)
{
    state.counters["commandBuffers"] = double(counts.commandBuffers);
    state.counters["encoders"] = double(counts.encoders);
    state.counters["dispatches"] = double(counts.dispatches);
    state.counters["draws"] = double(counts.draws);
    state.counters["blits"] = double(counts.blits);
    state.counters["barriers"] = double(counts.barriers);
}

// The CPU time of every thread of the process (the device's among them) in
// milliseconds: on a shared machine a steadier figure of the work than the
// wall clock.
double orvoFrameProcessCPU()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Everything a frame leaves in the renderer for the next one.
void orvoFrameEmptyCaches(OrvoRenderer &renderer)
{
    renderer.returnPersistentBuffers();
    const auto none = [](const KesKeyedCacheEntry &) { return false; };
    renderer.resourceContext()->triangleCache().filterObjectsUsingPredicate(none);
    renderer.resourceContext()->gradientCache().filterObjectsUsingPredicate(none);
    renderer.keepOnlyImageTexturesForKeys({});
}

OrvoRendererPtr orvoFrameRenderer(benchmark::State &state)
{
    const mtl::DevicePtr device = OrvoDevice::device();
    if (!device) state.SkipWithError("no GPU device");
    return device ? OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(kOrvoFrameWidth, kOrvoFrameHeight)) : nullptr;
}

// The frame after a move against a new renderer's frame of the same scene,
// saved into TIRRA_BENCH_FRAME_PICTURES when it names a folder.
void orvoFrameComparePictures(benchmark::State &state, const OrvoRasterizer &rasterizer, const KesContext &context)
{
    const QString folder = qEnvironmentVariable("TIRRA_BENCH_FRAME_PICTURES");
    if (folder.isEmpty()) return;
    cg::ImagePtr moved, fresh;
    const OrvoRendererPtr renderer = orvoFrameRenderer(state);
    if (!renderer || !orvoFrameRender(state, rasterizer, context, &moved)
        || !orvoFrameRender(state, *OrvoRasterizer::rasterizerWithRenderer(renderer, 1), context, &fresh))
        return;
    const QImage a = moved->qImage().convertToFormat(QImage::Format_ARGB32), b = fresh->qImage().convertToFormat(QImage::Format_ARGB32);
    std::int64_t differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    state.counters["picturesDifferingPixels"] = double(differing);
    a.save(folder + QStringLiteral("/after-move-%1.png").arg(state.range(0)));
    b.save(folder + QStringLiteral("/fresh-%1.png").arg(state.range(0)));
}

void BM_OrvoSceneFrameCold(benchmark::State &state)
{
    const OrvoRendererPtr renderer = orvoFrameRenderer(state);
    if (!renderer) return;
    orvoFrameChooseBatching();
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(kesBenchModelOfLayers(int(state.range(0))));
    mtl::CommandCounts last;
    double cpu = 0;
    for (auto _ : state) {
        orvoFrameEmptyCaches(*renderer);
        const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(renderer, 1);
        const mtl::CommandCounts before = mtl::commandCounts();
        const double cpuBefore = orvoFrameProcessCPU();
        if (!orvoFrameRender(state, *rasterizer, *context)) return;
        cpu += orvoFrameProcessCPU() - cpuBefore;
        last = mtl::commandCounts() - before;
    }
    state.counters["processCPU_ms"] = cpu / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["layers"] = double(state.range(0));
    state.counters["buffers"] = double(renderer->bufferLender()->numberOfAllocatedBuffers());
    orvoFrameCountCommands(state, last);
    orvoFrameSavePicture(g_orvoFrameLastPicture, state.range(0), "cold");
    g_orvoFrameLastPicture = nullptr;
}
BENCHMARK(BM_OrvoSceneFrameCold)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrvoSceneFrameAfterOneLayerMoved(benchmark::State &state)
{
    const OrvoRendererPtr renderer = orvoFrameRenderer(state);
    if (!renderer) return;
    orvoFrameChooseBatching();
    const KesModelPtr model = kesBenchModelOfLayers(int(state.range(0)));
    KesContextPtr contexts[2];
    contexts[0] = KesContext::emptyContext()->replacingModel(model);
    contexts[1] = contexts[0]->replacingModel(kesBenchWithOneLayerMoved(model, kOrvoFrameMovedCard));
    const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(renderer, 1);
    // The first composition's surfaces may not be drawn from the cache; the
    // second hands the unmoved ones on as cacheable, and draws them into it.
    if (!orvoFrameRender(state, *rasterizer, *contexts[0]) || !orvoFrameRender(state, *rasterizer, *contexts[1])) return;
    int next = 0;
    mtl::CommandCounts last;
    const double cpuBefore = orvoFrameProcessCPU();
    for (auto _ : state) {
        const mtl::CommandCounts before = mtl::commandCounts();
        if (!orvoFrameRender(state, *rasterizer, *contexts[next])) return;
        last = mtl::commandCounts() - before;
        next = 1 - next;
    }
    orvoFrameSavePicture(g_orvoFrameLastPicture, state.range(0), next == 0 ? "moved" : "unmoved");
    g_orvoFrameLastPicture = nullptr;
    state.counters["processCPU_ms"] = (orvoFrameProcessCPU() - cpuBefore) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["layers"] = double(state.range(0));
    orvoFrameCountCommands(state, last);
    // What the last timed frame took from the surface cache and what it drew anew.
    const OrvoFrameCacheUse &use = renderer->lastFrameCacheUse();
    state.counters["cachedRects"] = double(use.rectsUsed);
    state.counters["cachedPixels"] = double(use.pixelsUsed);
    state.counters["drawnRects"] = double(use.rectsNotUsed);
    state.counters["drawnPixels"] = double(use.pixelsNotUsed);
    // The composition's share of a frame: the same alternation composed by
    // a composer of its own, one composition timed after two.
    OrvoSurfaceComposer composer;
    for (int i = 0; i < 2; ++i) composer.surfaceForScene(contexts[i]->model()->scenes().front(), KesPoint2D{0, 0}, true, *contexts[i]);
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(composer.surfaceForScene(contexts[0]->model()->scenes().front(), KesPoint2D{0, 0}, true, *contexts[0]));
    state.counters["once_compose_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    orvoFrameComparePictures(state, *rasterizer, *contexts[next]);
}
BENCHMARK(BM_OrvoSceneFrameAfterOneLayerMoved)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RsvgConvertSceneFrame(benchmark::State &state) { kesBenchRsvgConvertCardScene(state, QStringLiteral("tirra-bench-orvo-frame")); }
// At 1,000 layers a frame takes the peer about a minute (its filters work on
// surfaces of the whole canvas), so 10,000 are not run.
BENCHMARK(BM_RsvgConvertSceneFrame)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
