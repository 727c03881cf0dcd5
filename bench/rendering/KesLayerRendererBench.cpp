// The layer renderer on a 1920 × 1080 scene of L layers: cards (rectangles
// with a 2-unit stroke and an outer shadow) holding an oval, a star, a
// rectangle with an axial gradient, a polygon and a text layer, as
// the canvas shows them (the scene's root rasterised, contents scale 1).
// Cold: a new composer builds every layer and every drawing layer draws its
// backing store. After one layer moved: the composer of the last frame sees
// one card's oval at another place (the contexts alternate between two models
// one move apart); only that oval's layers change, every other backing store
// is painted as it is.

#include "rendering/KesCALayerComposer.h"

#include "editor/KesContext.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/layers/CALayerPainting.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include "KesBenchMovedLayer.h"

#include <benchmark/benchmark.h>

namespace {

KesLayerPtr kesBenchLayer(KesLayerKind kind, const QString &name, double x, double y, double w, double h, KesLayerArray sublayers = {},
                          std::initializer_list<std::pair<const char *, KesObjectPtr>> more = {})
{
    auto attributes = ns::MutableDictionary::dictionary();
    attributes->setObject(KesNumber::numberWithValue(x), QStringLiteral("left"));
    attributes->setObject(KesNumber::numberWithValue(y), QStringLiteral("top"));
    attributes->setObject(KesNumber::numberWithValue(w), QStringLiteral("width"));
    attributes->setObject(KesNumber::numberWithValue(h), QStringLiteral("height"));
    for (const auto &[key, value] : more) attributes->setObject(value, QString::fromUtf8(key));
    return KesLayer::layerForKind(kind, name, sublayers, attributes);
}

KesFillPtr kesBenchGradientFill()
{
    static const KesFillPtr fill = KesFill::fillWithPaint(
        KesPaintGradientAxial::paintGradientAxialWithGradient(KesGradient::gradientWithColors({KesColor::red(), KesColor::blue()}),
                                                              KesNumber::numberWithValue(0), KesNumber::numberWithValue(0), KesNumber::numberWithValue(1),
                                                              KesNumber::numberWithValue(1), KesAttributeFillPrefix),
        true, KesAttributeFillPrefix);
    return fill;
}

constexpr double kKesBenchCardWidth = 64, kKesBenchCardHeight = 60;
constexpr int kKesBenchCardsPerRow = 1920 / 64;

// Cards of six layers each (the card and five children), in rows across the scene.
KesModelPtr kesBenchModelOfLayers(int layers)
{
    KesLayerArray cards;
    for (int card = 0; card < layers / 6; ++card) {
        const QString n = QString::number(card);
        const KesLayerArray children{
            kesBenchLayer(KesLayerKind_Oval, QStringLiteral("Oval ") + n, 4, 4, 18, 18, {}, {{"fill_color", KesColor::red()}}),
            kesBenchLayer(KesLayerKind_Star, QStringLiteral("Star ") + n, 26, 4, 18, 18),
            kesBenchLayer(KesLayerKind_Rectangle, QStringLiteral("Gradient ") + n, 46, 4, 14, 18)->replacingFill(kesBenchGradientFill()),
            kesBenchLayer(KesLayerKind_Polygon, QStringLiteral("Polygon ") + n, 4, 26, 18, 14),
            kesBenchLayer(KesLayerKind_Text, QStringLiteral("Text ") + n, 4, 42, 56, 16),
        };
        const double x = 2 + kKesBenchCardWidth * (card % kKesBenchCardsPerRow) * 0.999, y = 2 + kKesBenchCardHeight * (card / kKesBenchCardsPerRow);
        cards.push_back(kesBenchLayer(KesLayerKind_Rectangle, QStringLiteral("Card ") + n, x, y, kKesBenchCardWidth - 4, kKesBenchCardHeight - 4,
                                      children, {{"stroke_isVisible", ns::Number::numberWithBool(true)}, {"outerShadow_isVisible", ns::Number::numberWithBool(true)}}));
    }
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect{{0, 0}, {1920, 1080}}, cards);
    return KesModel::modelWithScenes({scene}, {});
}

// One frame: compose the scene, show it rasterised as the canvas does, paint it.
void kesBenchFrame(KesCALayerComposer &composer, const KesContext &context, QImage &target)
{
    const ca::LayerRef root = composer.CALayerForScene(*context.model()->scenes().front(), context);
    root->setShouldRasterize(true);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    ca::LayerRenderInPainter(*root, painter);
}

void BM_LayerRendererCold(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    const KesModelPtr model = kesBenchModelOfLayers(layers);
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        KesCALayerComposer composer;
        kesBenchFrame(composer, *context, target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["layers"] = layers;
}
BENCHMARK(BM_LayerRendererCold)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LayerRendererAfterOneLayerMoved(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    const KesModelPtr model = kesBenchModelOfLayers(layers);
    KesContextPtr contexts[2];
    contexts[0] = KesContext::emptyContext()->replacingModel(model);
    contexts[1] = contexts[0]->replacingModel(kesBenchWithOneLayerMoved(model));
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    KesCALayerComposer composer;
    kesBenchFrame(composer, *contexts[0], target);
    int next = 1;
    for (auto _ : state) {
        kesBenchFrame(composer, *contexts[next], target);
        benchmark::DoNotOptimize(target.constBits());
        next = 1 - next;
    }
    state.counters["layers"] = layers;
}
BENCHMARK(BM_LayerRendererAfterOneLayerMoved)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The composition alone after one layer moved (no painting), to tell the model side's share.
void BM_LayerRendererComposeAfterOneLayerMoved(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    const KesModelPtr model = kesBenchModelOfLayers(layers);
    KesContextPtr contexts[2];
    contexts[0] = KesContext::emptyContext()->replacingModel(model);
    contexts[1] = contexts[0]->replacingModel(kesBenchWithOneLayerMoved(model));
    KesCALayerComposer composer;
    composer.CALayerForScene(*contexts[0]->model()->scenes().front(), *contexts[0]);
    int next = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(composer.CALayerForScene(*contexts[next]->model()->scenes().front(), *contexts[next]).get());
        next = 1 - next;
    }
    state.counters["layers"] = layers;
}
BENCHMARK(BM_LayerRendererComposeAfterOneLayerMoved)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
