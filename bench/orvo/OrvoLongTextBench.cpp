// A long text in one layer through both renderers: a 300 × 300 scene holding
// one 280 × 280 text layer of 12-point Inter, wrapped, centred both ways,
// whose string is N bytes of words (one paragraph) or short lines. First
// frame: a string the process has not laid out before (its first and last
// words differ per iteration), the renderer's caches emptied (the GPU
// renderer's triangles, a new rasterizer; the layer renderer, a new
// composer). The glyph outlines of the text's face stay for the process, so
// a cold figure is a run of one iteration. Edit: after a first frame, a
// string one character longer at a new place per iteration, drawn by the
// same rasterizer or composer. Wall-clock times (the device works on
// threads of its own); the process's peak resident memory is reported as a
// counter, so a figure for memory comes from a run of one benchmark alone
// (--benchmark_filter).

#include "Orvo/Device/OrvoDevice.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "Orvo/Device/OrvoResourceContext.h"
#include "Orvo/Pipelines/OrvoRenderer.h"
#include "editor/KesContext.h"
#include "platform/layers/CALayerPainting.h"
#include "rendering/KesCALayerComposer.h"
#include "styles/KesText.h"
#include "values/KesString.h"

#include "KesBenchCardScene.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int kLongTextSceneSize = 300;

// Words of a few lengths, one paragraph (or a line feed after every few
// words for the short lines), to the given number of bytes.
QString longTextString(std::int64_t bytes, bool shortLines)
{
    static const char *const words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit", "sed", "do",
                                        "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "dolore", "magna", "aliqua", "enim"};
    QString text;
    text.reserve(qsizetype(bytes) + 16);
    std::uint32_t state = 12345;
    int inLine = 0;
    while (text.size() < bytes) {
        state = state * 1664525u + 1013904223u;
        text += QLatin1String(words[(state >> 16) % 20]);
        text += shortLines && ++inLine % 2 == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text;
}

KesContextPtr longTextContext(const QString &string)
{
    const KesTextPtr text = KesText::textWithString({.string = KesString::stringWithValue(string),
                                                     .fontName = KesString::stringWithValue(QStringLiteral("Inter-Regular")),
                                                     .fontSize = KesNumber::numberWithValue(12),
                                                     .characterSpacing = KesNumber::numberWithValue(0),
                                                     .lineSpacing = KesNumber::numberWithValue(0)});
    const KesLayerPtr layer = kesBenchLayer(KesLayerKind_Text, QStringLiteral("Long text"), 10, 10, 280, 280)->replacingText(text);
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect{{0, 0}, {kLongTextSceneSize, kLongTextSceneSize}}, {layer});
    return KesContext::emptyContext()->replacingModel(KesModel::modelWithScenes({scene}, {}));
}

// The string with its first and last characters replaced by the
// iteration's number, so that no layout of an earlier iteration can be
// taken over (neither the paragraphs at its start nor those at its end).
QString longTextFresh(const QString &base, std::int64_t iteration)
{
    return QString::number(iteration) + base.mid(5, base.size() - 10) + QString::number(iteration);
}

// One more character at a place that moves with the iteration.
QString longTextEdited(const QString &base, std::int64_t iteration)
{
    QString edited = base;
    edited.insert(qsizetype((iteration * 7919) % (base.size() - 1)), QLatin1Char('x'));
    return edited;
}

void longTextMemoryCounters(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakMB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["bytes"] = double(state.range(0));
}

OrvoRendererPtr longTextRenderer(benchmark::State &state)
{
    const mtl::DevicePtr device = OrvoDevice::device();
    if (!device) state.SkipWithError("no GPU device");
    return device ? OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(kLongTextSceneSize, kLongTextSceneSize)) : nullptr;
}

bool longTextGPUFrame(benchmark::State &state, const OrvoRasterizer &rasterizer, const KesContext &context)
{
    const cg::ImagePtr picture = rasterizer.imageOfScene(context.model()->scenes().front(), 1, true, context);
    benchmark::DoNotOptimize(picture);
    if (picture && picture->width() == kLongTextSceneSize) return true;
    state.SkipWithError("the rasterizer made no picture");
    return false;
}

void longTextLayerFrame(KesCALayerComposer &composer, const KesContext &context, QImage &target)
{
    const ca::LayerRef root = composer.CALayerForScene(*context.model()->scenes().front(), context);
    root->setShouldRasterize(true);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    ca::LayerRenderInPainter(*root, painter);
}

void BM_LongTextFirstFrameGPU(benchmark::State &state)
{
    const OrvoRendererPtr renderer = longTextRenderer(state);
    if (!renderer) return;
    const QString base = longTextString(state.range(0), state.range(1) != 0);
    std::int64_t iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const KesContextPtr context = longTextContext(longTextFresh(base, iteration++));
        renderer->resourceContext()->triangleCache().filterObjectsUsingPredicate([](const KesKeyedCacheEntry &) { return false; });
        renderer->returnPersistentBuffers();
        state.ResumeTiming();
        const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(renderer, 1);
        if (!longTextGPUFrame(state, *rasterizer, *context)) return;
    }
    longTextMemoryCounters(state);
}

void BM_LongTextEditFrameGPU(benchmark::State &state)
{
    const OrvoRendererPtr renderer = longTextRenderer(state);
    if (!renderer) return;
    const QString base = longTextString(state.range(0), state.range(1) != 0);
    const OrvoRasterizerPtr rasterizer = OrvoRasterizer::rasterizerWithRenderer(renderer, 1);
    if (!longTextGPUFrame(state, *rasterizer, *longTextContext(base))) return;
    std::int64_t iteration = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const KesContextPtr context = longTextContext(longTextEdited(base, iteration++));
        state.ResumeTiming();
        if (!longTextGPUFrame(state, *rasterizer, *context)) return;
    }
    longTextMemoryCounters(state);
}

void BM_LongTextFirstFrameLayers(benchmark::State &state)
{
    const QString base = longTextString(state.range(0), state.range(1) != 0);
    QImage target(kLongTextSceneSize, kLongTextSceneSize, QImage::Format_ARGB32_Premultiplied);
    std::int64_t iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const KesContextPtr context = longTextContext(longTextFresh(base, iteration++));
        state.ResumeTiming();
        KesCALayerComposer composer;
        longTextLayerFrame(composer, *context, target);
        benchmark::DoNotOptimize(target.constBits());
    }
    longTextMemoryCounters(state);
}

void BM_LongTextEditFrameLayers(benchmark::State &state)
{
    const QString base = longTextString(state.range(0), state.range(1) != 0);
    QImage target(kLongTextSceneSize, kLongTextSceneSize, QImage::Format_ARGB32_Premultiplied);
    KesCALayerComposer composer;
    longTextLayerFrame(composer, *longTextContext(base), target);
    std::int64_t iteration = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const KesContextPtr context = longTextContext(longTextEdited(base, iteration++));
        state.ResumeTiming();
        longTextLayerFrame(composer, *context, target);
        benchmark::DoNotOptimize(target.constBits());
    }
    longTextMemoryCounters(state);
}

// 100 KB and 1 MB of words; 100,000 short lines (about 1.3 MB).
void longTextSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Args({100'000, 0})->Args({1'000'000, 0})->Args({1'300'000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_LongTextFirstFrameGPU)->Apply(longTextSizes);
BENCHMARK(BM_LongTextEditFrameGPU)->Apply(longTextSizes);
BENCHMARK(BM_LongTextFirstFrameLayers)->Apply(longTextSizes);
BENCHMARK(BM_LongTextEditFrameLayers)->Apply(longTextSizes);

} // namespace

BENCHMARK_MAIN();
