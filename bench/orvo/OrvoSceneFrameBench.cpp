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
// the equivalent SVG, which the benchmark writes, to a PNG of the same size,
// in the same run (the process's start and the PNG's encoding are part of
// its figure). Wall-clock times: the device works on threads of its own.

#include "Orvo/Device/OrvoDevice.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "Orvo/Device/OrvoResourceContext.h"
#include "Orvo/Pipelines/OrvoRenderer.h"

#include "editor/KesContext.h"

#include "KesBenchCardScene.h"
#include "KesBenchMovedLayer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTextStream>
#include <benchmark/benchmark.h>

namespace {

constexpr std::int32_t kOrvoFrameWidth = 1920, kOrvoFrameHeight = 1080;
// The middle card of the rows inside the 1080 visible rows: the middle card
// of all of them at 1,000 layers, one in view at 10,000 (where the middle
// card of all lies far below the frame and its move changes no pixel).
constexpr std::size_t kOrvoFrameMovedCard =
    std::size_t(kKesBenchCardsPerRow) * std::size_t((kOrvoFrameHeight - 2) / kKesBenchCardHeight) / 2;

// Renders the context's first scene into a picture, failing the benchmark
// when there is none.
bool orvoFrameRender(benchmark::State &state, const OrvoRasterizer &rasterizer, const KesContext &context)
{
    const cg::ImagePtr picture = rasterizer.imageOfScene(context.model()->scenes().front(), 1, true, context);
    benchmark::DoNotOptimize(picture);
    if (picture && std::int64_t(picture->width()) == kOrvoFrameWidth && std::int64_t(picture->height()) == kOrvoFrameHeight) return true;
    state.SkipWithError("the rasterizer made no 1920 × 1080 picture");
    return false;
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

void BM_OrvoSceneFrameCold(benchmark::State &state)
{
    const OrvoRendererPtr renderer = orvoFrameRenderer(state);
    if (!renderer) return;
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(kesBenchModelOfLayers(int(state.range(0))));
    for (auto _ : state) {
        orvoFrameEmptyCaches(*renderer);
        const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(renderer, 1);
        if (!orvoFrameRender(state, *rasterizer, *context)) return;
    }
    state.counters["layers"] = double(state.range(0));
}
BENCHMARK(BM_OrvoSceneFrameCold)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrvoSceneFrameAfterOneLayerMoved(benchmark::State &state)
{
    const OrvoRendererPtr renderer = orvoFrameRenderer(state);
    if (!renderer) return;
    const KesModelPtr model = kesBenchModelOfLayers(int(state.range(0)));
    KesContextPtr contexts[2];
    contexts[0] = KesContext::emptyContext()->replacingModel(model);
    contexts[1] = contexts[0]->replacingModel(kesBenchWithOneLayerMoved(model, kOrvoFrameMovedCard));
    const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(renderer, 1);
    // The first composition's surfaces may not be drawn from the cache; the
    // second hands the unmoved ones on as cacheable, and draws them into it.
    if (!orvoFrameRender(state, *rasterizer, *contexts[0]) || !orvoFrameRender(state, *rasterizer, *contexts[1])) return;
    int next = 0;
    for (auto _ : state) {
        if (!orvoFrameRender(state, *rasterizer, *contexts[next])) return;
        next = 1 - next;
    }
    state.counters["layers"] = double(state.range(0));
    // What the last frame took from the surface cache and what it drew anew.
    const OrvoFrameCacheUse &use = renderer->lastFrameCacheUse();
    state.counters["cachedRects"] = double(use.rectsUsed);
    state.counters["cachedPixels"] = double(use.pixelsUsed);
    state.counters["drawnRects"] = double(use.rectsNotUsed);
    state.counters["drawnPixels"] = double(use.pixelsNotUsed);
}
BENCHMARK(BM_OrvoSceneFrameAfterOneLayerMoved)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The card scene as SVG: the same cards, children, gradient, stroke, drop
// shadows and text.
QString orvoSceneSVG(int layers)
{
    QString svg;
    QTextStream out(&svg);
    out << "<svg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080' viewBox='0 0 1920 1080'>\n"
        << "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>"
        << "</linearGradient><filter id='s' x='-20%' y='-20%' width='140%' height='140%'>"
        // The shadow as a chain of the basic filters (the peer draws no element of a drop-shadow filter).
        << "<feGaussianBlur in='SourceAlpha' stdDeviation='2'/><feOffset dy='2' result='b'/><feFlood flood-opacity='0.5'/>"
        << "<feComposite in2='b' operator='in'/><feMerge><feMergeNode/><feMergeNode in='SourceGraphic'/></feMerge></filter></defs>\n"
        << "<rect width='1920' height='1080' fill='white'/>\n";
    constexpr int perRow = 1920 / 64;
    for (int card = 0; card < layers / 6; ++card) {
        const double x = 2 + 64 * (card % perRow) * 0.999, y = 2 + 60 * (card / perRow);
        out << "<g transform='translate(" << x << ' ' << y << ")'>"
            << "<rect width='60' height='56' fill='#d8d8d8' stroke='#979797' stroke-width='2' filter='url(#s)'/>"
            << "<ellipse cx='13' cy='13' rx='9' ry='9' fill='red'/>"
            << "<polygon points='35,4 37.1,10.1 43.6,10.2 38.4,14.1 40.3,20.3 35,16.6 29.7,20.3 31.6,14.1 26.4,10.2 32.9,10.1' fill='#d8d8d8' stroke='#979797'/>"
            << "<rect x='46' y='4' width='14' height='18' fill='url(#g)'/>"
            << "<polygon points='13,26 22,40 4,40' fill='#d8d8d8' stroke='#979797'/>"
            << "<text x='4' y='54' font-family='Inter' font-size='12' fill='black'>Text " << card << "</text></g>\n";
    }
    out << "</svg>\n";
    return svg;
}

void BM_RsvgConvertSceneFrame(benchmark::State &state)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (program.isEmpty()) return state.SkipWithError("rsvg-convert is not installed (librsvg2-bin)");
    const QString folder = QDir::temp().filePath(QStringLiteral("tirra-bench-orvo-frame"));
    QDir().mkpath(folder);
    const QString input = folder + QStringLiteral("/scene-%1.svg").arg(state.range(0));
    const QString output = folder + QStringLiteral("/scene-%1.png").arg(state.range(0));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write the SVG");
        file.write(orvoSceneSVG(int(state.range(0))).toUtf8());
    }
    for (auto _ : state) {
        QProcess rsvg;
        rsvg.start(program, {QStringLiteral("-w"), QStringLiteral("1920"), QStringLiteral("-h"), QStringLiteral("1080"), QStringLiteral("-o"), output, input});
        if (!rsvg.waitForFinished(-1) || rsvg.exitCode() != 0) return state.SkipWithError("rsvg-convert failed");
    }
    state.counters["layers"] = double(state.range(0));
}
// At 1,000 layers a frame takes the peer about a minute (its filters work on
// surfaces of the whole canvas), so 10,000 are not run.
BENCHMARK(BM_RsvgConvertSceneFrame)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
