// The inspector's coalesced update when the selection moves between two
// sets of 1,000 rectangles of a 2,000-layer scene: the binder's refresh, the
// show rule, every bound control re-reading, the stacking and both box
// phases. Beside it the floor: the same boxes stacked again, without the
// binder, the show rule or the boxes' updates.

#include "KesBenchPublishingBridge.h"
#include "KesBenchWidgetMain.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"
#include "inspector/KesInspectorController.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"

#include <QtWidgets/QWidget>

namespace {

// The scene of 2,000 rectangles with the first or the second thousand selected.
std::pair<KesContextPtr, KesContextPtr> twoSelections()
{
    KesLayerArray layers;
    for (int i = 0; i < 2000; ++i) layers.push_back(KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("R%1").arg(i)));
    const KesModelPtr model = KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect(0, 0, 320, 480), layers)}, {});
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(model)->editScene(model->scenes().front());
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToDeepestEditedLayer();
    const KesLayerArray &all = root->layer()->sublayers();
    const auto select = [&](int from) {
        const KesLayerArray chosen(all.begin() + from, all.begin() + from + 1000);
        return KesContext::emptyContext()->replacingModel(kes_cast<KesModel>(root->selectSublayers(chosen)), KesModelSettings::modelSettings(),
                                                          KesEmptyInterfaceArray());
    };
    return {select(0), select(1000)};
}

struct Shown {
    QWidget window;
    KesInspectorControllerPtr inspector = std::make_shared<KesInspectorController>();
    std::shared_ptr<KesBenchPublishingBridge> bridge = std::make_shared<KesBenchPublishingBridge>();
    Shown()
    {
        window.resize(int(KesInspectorWidth()), 900);
        inspector->view()->setParent(&window);
        window.show();
        inspector->setContextBridge(bridge);
    }
};

void BM_InspectorUpdateAfterSelection1000(benchmark::State &state)
{
    const auto [first, second] = twoSelections();
    Shown shown;
    shown.bridge->setContext(first);
    shown.inspector->update();
    if (shown.inspector->selectedObjects().size() != 1000) state.SkipWithError("the rectangles are not selected");
    bool odd = false;
    for (auto _ : state) {
        shown.bridge->setContext(odd ? first : second);
        odd = !odd;
        shown.inspector->update();
    }
}
BENCHMARK(BM_InspectorUpdateAfterSelection1000)->Unit(benchmark::kMillisecond);

void BM_InspectorUpdateUnbound1000(benchmark::State &state)
{
    const auto [first, second] = twoSelections();
    Shown shown;
    shown.bridge->setContext(first);
    shown.inspector->update();
    for (auto _ : state) shown.inspector->updateBoxViewsAndScrollToBox(nullptr);
}
BENCHMARK(BM_InspectorUpdateUnbound1000)->Unit(benchmark::kMillisecond);

} // namespace

KES_BENCH_WIDGET_MAIN()
