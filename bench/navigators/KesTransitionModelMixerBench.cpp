// Editing a magic move between two scenes of 500 layers each (450 layers
// both hold, 50 only one of them holds, in groups of ten): mixing the
// transition into its one editable scene, and writing one edit of it (one
// rebuilt layer's end position) back into the document. The magic-move
// updater is installed, as in the application, so the write-back's model
// change re-derives the magic move too.

#include "animation/KesValueProvider_Preview.h"
#include "editor/KesContext.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesEvent.h"
#include "interaction/KesMagicMoveSceneDiffUpdater.h"
#include "navigators/KesMagicMoveUpdater.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesNavigatorsRegistry.h"
#include "navigators/KesTransitionModelMixer.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <benchmark/benchmark.h>
#include <optional>

namespace {

KesLayerPtr rectangle(const QString &name, double left)
{
    auto attributes = ns::MutableDictionary::dictionary();
    attributes->setObject(KesNumber::numberWithValue(left), QStringLiteral("left"));
    return KesLayer::layerForKind(KesLayerKind_Rectangle, name, {}, attributes);
}

// 50 groups of 9 rectangles (500 layers); the odd ones out only this side has.
KesScenePtr scene(const QString &name, const QString &ownPrefix, double offset)
{
    KesLayerArray groups;
    for (int g = 0; g < 50; ++g) {
        KesLayerArray sublayers;
        for (int r = 0; r < 8; ++r) sublayers.push_back(rectangle(QStringLiteral("Shared %1.%2").arg(g).arg(r), offset + r));
        sublayers.push_back(rectangle(QStringLiteral("%1 %2").arg(ownPrefix).arg(g), offset));
        groups.push_back(KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("Group %1").arg(g), sublayers, nullptr));
    }
    return KesScene::sceneWithName(name, cg::Rect(0, 0, 320, 480), groups);
}

struct Document {
    KesModelPtr model;
    KesContextPtr context;
};

Document document()
{
    KesRegisterNavigatorsClasses();
    const auto effect = KesEffectTransition_MagicMove::transitionFromSceneNamed(QStringLiteral("A"), QStringLiteral("B"));
    const KesEventPtr event = KesEvent::eventWithSceneName(QStringLiteral("A"), nullptr, effect);
    const KesModelPtr model = KesModel::modelWithScenes({scene(QStringLiteral("A"), QStringLiteral("Leaving"), 0),
                                                         scene(QStringLiteral("B"), QStringLiteral("Coming"), 100)},
                                                        {event});
    const KesModelPtr selected = KesModelNavigator::navigatorWithModel(model)->selectEvents({model->events().front()});
    return {selected, KesContext::emptyContext()->replacingModel(selected, KesModelSettings::modelSettings(), KesEmptyInterfaceArray())};
}

void BM_MixAMagicMoveBetweenTwo500LayerScenes(benchmark::State &state)
{
    const Document d = document();
    for (auto _ : state) benchmark::DoNotOptimize(KesTransitionModelMixer::transitionModelWithModel(d.model, *d.context));
}
BENCHMARK(BM_MixAMagicMoveBetweenTwo500LayerScenes)->Unit(benchmark::kMillisecond);

// Argument 1: with the magic-move updater installed (as in the
// application); 0: without it, to show the share of its re-derivation.
void BM_WriteOneEditOfTheMixedModelBack(benchmark::State &state)
{
    const Document d = document();
    std::optional<KesInstalled<KesMagicMoveSceneDiffUpdater>::Override> none;
    if (state.range(0) == 0) none.emplace(nullptr);
    const KesModelPtr mixedModel = KesTransitionModelMixer::transitionModelWithModel(d.model, *d.context);
    const QString edited = QStringLiteral("Shared 25.3###REBUILD");
    const KesModelPtr editedModel = KesModelNavigator::navigatorWithModel(mixedModel)->replaceSublayersByTransitiveMapping(
        [&](const KesLayerPtr &mapped, const KesLayerPtr &) {
            if (mapped->name() != edited) return mapped;
            const auto preview = kes_cast<KesValueProvider_PreviewRebuild>(mapped->attributeValueForName(QStringLiteral("left")));
            auto changes = ns::MutableDictionary::dictionary();
            changes->setObject(preview->replacingStartValue(preview->startValue(), KesNumber::numberWithValue(250)), QStringLiteral("left"));
            return mapped->changingAttributes(changes);
        });
    const KesContextPtr transitionContext =
        KesContext::emptyContext()->replacingModel(editedModel, KesModelSettings::modelSettings(), KesEmptyInterfaceArray());
    KesModelPtr result;
    for (auto _ : state) {
        result = KesTransitionModelMixer::modelByApplyingTransitionModel(editedModel, *transitionContext, d.model, *d.context);
        benchmark::DoNotOptimize(result);
    }
    const auto layer = result->sceneWithName(QStringLiteral("B"))->layerWithName(QStringLiteral("Shared 25.3"));
    const auto left = layer ? kes_cast<KesNumber>(layer->attributeValueForName(QStringLiteral("left"))) : nullptr;
    if (!left || left->doubleValue() != 250) state.SkipWithError("the edit did not reach the target scene");
}
BENCHMARK(BM_WriteOneEditOfTheMixedModelBack)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
