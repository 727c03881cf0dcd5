// The binder reading all its keys and their "__MULTI" twins for 1,000
// selected rectangles, as one inspector update's bound controls do, beside
// the same attribute reads of the navigators folded by hand (the floor).

#include "KesBenchPublishingBridge.h"
#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"
#include "inspector/core/KesBinder.h"
#include "interaction/KesBinderMultivalue.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"

#include <benchmark/benchmark.h>

namespace {

// One scene of the rectangles, all of them selected.
KesContextPtr selectedRectangles(int count)
{
    KesLayerArray layers;
    for (int i = 0; i < count; ++i) layers.push_back(KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("R%1").arg(i)));
    const KesModelPtr model = KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect(0, 0, 320, 480), layers)}, {});
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(model)->editScene(model->scenes().front());
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToDeepestEditedLayer();
    const auto selected = kes_cast<KesModel>(root->selectSublayers(root->layer()->sublayers()));
    return KesContext::emptyContext()->replacingModel(selected, KesModelSettings::modelSettings(), KesEmptyInterfaceArray());
}

void BM_BinderReadAllKeys1000(benchmark::State &state)
{
    KesBenchPublishingBridge bridge(selectedRectangles(1000));
    const KesBinderPtr binder = KesBinder::binder();
    binder->setContextBridge(&bridge);
    binder->update();
    if (binder->selectedObjects().size() != 1000) state.SkipWithError("the rectangles are not all selected");
    QStringList twins;
    for (const QString &key : KesBinder::supportedAttributes()) twins << key + KesBinder::multipleSuffix();
    for (auto _ : state) {
        // One update's reads: the binder folds each key once per context.
        binder->update();
        for (qsizetype i = 0; i < twins.size(); ++i) {
            benchmark::DoNotOptimize(binder->valueForKey(KesBinder::supportedAttributes()[i]));
            benchmark::DoNotOptimize(binder->valueForKey(twins[i]));
        }
    }
}
BENCHMARK(BM_BinderReadAllKeys1000)->Unit(benchmark::kMillisecond);

// The floor: the same valueForAttribute calls, twice a key as the value and
// its twin read, each run folded by hand into "single or mixed".
void BM_NavigatorValuesAllKeys1000(benchmark::State &state)
{
    const KesContextPtr context = selectedRectangles(1000);
    const KesNavigatorArray navigators = KesModelNavigator::navigatorWithModel(context->model())->inspectorSelectionNavigators();
    std::vector<KesLayerNavigatorPtr> layers;
    for (const KesNavigatorPtr &navigator : navigators) layers.push_back(kes_cast<KesLayerNavigator>(navigator));
    const auto fold = [&](const QString &key) {
        KesObjectPtr first;
        bool mixed = false;
        for (const KesLayerNavigatorPtr &layer : layers) {
            KesObjectPtr value = layer->valueForAttribute(key, *context);
            if (!value) return std::pair<KesObjectPtr, bool>{nullptr, false};
            if (!first) first = std::move(value);
            else if (!mixed && !KesBinderMultivalueEqualityFunction(first, value)) mixed = true;
        }
        return std::pair<KesObjectPtr, bool>{first, mixed};
    };
    for (auto _ : state) {
        for (const QString &key : KesBinder::supportedAttributes()) {
            benchmark::DoNotOptimize(fold(key));
            benchmark::DoNotOptimize(fold(key));
        }
    }
}
BENCHMARK(BM_NavigatorValuesAllKeys1000)->Unit(benchmark::kMillisecond);

} // namespace

