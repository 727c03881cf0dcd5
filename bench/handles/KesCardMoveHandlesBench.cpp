// The handle work of one drag step on the card scene of the window's drag
// benchmark (bench/support: cards of six layers in rows, one scene, its
// middle card selected): the steps go by turns to two models made before,
// the card 3 units right of where it is in the other, so each step's model
// differs from the last as a drag step's does (the card and the root are
// new objects, every other card the same), and the step builds the canvas's
// list from the last one (the canvas's own source, which takes over the
// outlines of the cards the move left alone) and hands the overlay the
// handles that draw.
//
// The second argument is how the list reaches the overlay. 0, as main did
// until this round: the canvas answered its cached list by copy, turned the
// copy into interfaces, and the overlay's update skipped those that draw
// nothing (a plain outline per visible layer) one by one. 1, as the canvas
// does now: the handles that draw are picked once with the list, and the
// overlay gets only those.

#include "editor/KesContext.h"
#include "editor/KesPointerTarget.h"
#include "handles/KesGizmoFactory_Bezier.h"
#include "handles/KesGizmoFactory_Gradient.h"
#include "handles/KesNavigator+Gizmos.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"

#include "KesBenchCardScene.h"

#include <benchmark/benchmark.h>

namespace {

KesContextPtr kesCardBenchContext(const KesModelPtr &model, const KesModelSettingsPtr &settings)
{
    return std::dynamic_pointer_cast<const KesContext>(KesContext::emptyContext()->contextReplacingModel(model, settings, nullptr));
}

KesLayerNavigatorPtr kesCardBenchRoot(const KesModelPtr &model)
{
    return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
}

void BM_HandlesOfACardMoveStep(benchmark::State &state)
{
    const KesInstalled<KesGradientGizmoFactory>::Override gradients{std::make_shared<KesGizmoFactory_Gradient>()};
    const KesInstalled<KesBezierGizmoFactory>::Override beziers{std::make_shared<KesGizmoFactory_Bezier>()};
    const int layers = static_cast<int>(state.range(0));
    const bool pickedWithTheList = state.range(1) != 0;
    const int card = std::min(kKesBenchCardsPerRow * ((1080 - 2) / int(kKesBenchCardHeight)) / 2, layers / 12);
    const KesModelSettingsPtr settings = KesModelSettings::modelSettings();
    KesModelPtr model = kesBenchModelOfLayers(layers);
    {
        const KesModelNavigatorPtr scenes = KesModelNavigator::navigatorWithModel(model);
        model = scenes->selectAndEditScene(model->scenes().front(), false);
        const KesLayerNavigatorPtr root = kesCardBenchRoot(model);
        model = kes_cast<KesModel>(root->editAllParentsAndSelectSublayers({root->layer()->sublayers()[static_cast<std::size_t>(card)]}));
    }
    const KesModelPtr moved = kes_cast<KesModel>(kesCardBenchRoot(model)->moveSublayersByOffset({3, 0, 0}, true, *kesCardBenchContext(model, settings)));
    const KesModelPtr models[2] = {model, moved};
    const std::shared_ptr<const KesGizmoListSource> source = KesNavigatorGizmoLists().sourceForOneCanvas();
    source->gizmosWithSettings(model, settings);
    std::size_t step = 0, handles = 0, drawing = 0;
    for (auto _ : state) {
        const KesGizmoList list = source->gizmosWithSettings(models[++step % 2], settings);
        std::vector<KesInterfacePtr> handed;
        if (pickedWithTheList) {
            std::vector<KesInterfacePtr> picked;
            for (const KesPointerTargetPtr &gizmo : list)
                if (!gizmo->drawsNothing()) picked.push_back(gizmo);
            handed = picked;
        } else {
            const KesGizmoList answered = list;
            handed = std::vector<KesInterfacePtr>(answered.begin(), answered.end());
        }
        std::size_t drawn = 0;
        for (auto it = handed.rbegin(); it != handed.rend(); ++it)
            if (!(*it)->drawsNothing()) ++drawn;
        handles = list.size();
        drawing = drawn;
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["layers"] = layers;
    state.counters["handles"] = static_cast<double>(handles);
    state.counters["drawing"] = static_cast<double>(drawing);
}
BENCHMARK(BM_HandlesOfACardMoveStep)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
