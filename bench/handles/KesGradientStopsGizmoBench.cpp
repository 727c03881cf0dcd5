// The gradient gizmo's discs for a fill of 10,000 stops (a hue ramp, from
// bench/support/KesBenchEffectScenes.h) with the fill's popover open, at
// contents scale 2: the layer tree made at the first update, and updated
// again (recycled) as at each step of a drag, the selected stop changing
// between steps; beside it the same update of a gradient of ten stops.

#include "handles/KesGizmoFactory_Gradient.h"
#include "handles/KesGizmo_Gradient.h"
#include "model/KesModelSettings.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/layers/CALayer.h"

#include "KesBenchEffectScenes.h"

#include <benchmark/benchmark.h>

namespace {

// Times how long the gradient gizmo of one rectangle takes to answer its layer tree. The
// constructor of KesBenchGradientGizmo does the setup outside the timed loops: the model, two
// contexts that differ in the selected stop, and the gizmo. Both benchmarks go through its
// update(): the first passes no layer, so there is nothing to recycle, and the second hands in the
// tree made before its loop. The transformer answers points and paths as they come, so model and
// view space coincide.
class KesBenchGizmoTransformer final : public KesInteractionSpaceTransformer {
public:
    KesPoint3D viewPointForModelPoint(KesPoint3D m) const override { return m; }
    KesPoint3D modelPointForViewPoint(KesPoint3D v) const override { return v; }
    cg::PathRef viewPathForModelPath(const cg::PathRef &path) const override { return path; }
    cg::PathRef modelPathForViewPath(const cg::PathRef &path) const override { return path; }
    cg::Rect interactionRect() const override { return cg::Rect(-100000, -100000, 200000, 200000); }
    KesDouble contentsScale() const override { return 2; }
    KesDouble flatnessScale() const override { return 1; }
};

struct KesBenchGradientGizmo {
    explicit KesBenchGradientGizmo(int stops)
    {
        // The scene holds this one rectangle, so the front sublayer taken below is the ramp.
        const KesModelPtr model = KesModel::modelWithScenes(
            {KesScene::sceneWithName(QStringLiteral("S"), cg::Rect{{0, 0}, {300, 300}},
                                     {kesBenchEffectRectangle(QStringLiteral("Ramp"), 20, 20, 260, 260)
                                          ->replacingFill(KesFill::fillWithPaint(
                                              KesPaintGradientAxial::paintGradientAxialWithGradient(
                                                  kesBenchHueRamp(stops), KesNumber::numberWithValue(0), KesNumber::numberWithValue(0.5),
                                                  KesNumber::numberWithValue(1), KesNumber::numberWithValue(0.5), KesAttributeFillPrefix),
                                              true, KesAttributeFillPrefix))})},
            {});
        const KesLayerNavigatorPtr navigator =
            KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithIndex(0)->navigatorToRootLayer()->navigatorsToSublayers().front();
        const KesModelSettingsPtr settings = KesModelSettings::modelSettings()->replacingVisiblePopover(KesVisiblePopover_Fill);
        // The index is both the slot in contexts and the selected stop, so update(1, …) draws with
        // stop 1 selected; the gradient therefore needs at least two stops.
        for (std::uint64_t selected : {0, 1})
            contexts[selected] = std::dynamic_pointer_cast<const KesContext>(
                KesContext::emptyContext()->contextReplacingModel(model, settings->replacingSelectedGradientStop(selected), nullptr));
        gizmo = KesGizmo_Gradient::gizmoWithLayerNavigator(navigator, KesAttributeFillPrefix);
    }
    ca::LayerRef update(int context, const ca::LayerRef &recycled) const
    {
        ca::LayerRef layer;
        // The lambda fills the local by reference, so the transaction has to run it before
        // TransactionRun returns.
        ca::TransactionRun(false, [&] { layer = gizmo->layerInContext(contexts[context].get(), &transformer, recycled); });
        return layer;
    }
    // Declared first, so the factory is in place before the constructor's body makes the gizmo,
    // and is released after the gizmo is destroyed.
    const KesInstalled<KesGradientGizmoFactory>::Override factory{std::make_shared<KesGizmoFactory_Gradient>()};
    KesContextPtr contexts[2];
    KesGizmo_GradientPtr gizmo;
    KesBenchGizmoTransformer transformer;
};

void BM_GradientStopsGizmoFirstUpdate(benchmark::State &state)
{
    const KesBenchGradientGizmo document(int(state.range(0)));
    // The answered reference is a temporary that ends with the statement, so letting go of the
    // tree is timed as well.
    for (auto _ : state) benchmark::DoNotOptimize(document.update(0, nullptr).get());
    state.counters["stops"] = double(state.range(0));
}
BENCHMARK(BM_GradientStopsGizmoFirstUpdate)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GradientStopsGizmoUpdateAfterAnEdit(benchmark::State &state)
{
    const KesBenchGradientGizmo document(int(state.range(0)));
    const ca::LayerRef layer = document.update(0, nullptr);
    // The tree above was made with stop 0 selected, so starting at 1 makes the first timed round a
    // change too; after that the rounds alternate 0, 1, 0.
    int next = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(document.update(next, layer).get());
        next = 1 - next;
    }
    state.counters["stops"] = double(state.range(0));
}
BENCHMARK(BM_GradientStopsGizmoUpdateAfterAnEdit)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
