// The inspector's update after a model change with a scene selected whose
// ten layers carry 100 events: each round is an edit of the document
// elsewhere, so the cards stay, and every card rebuilds its cause menu (the
// model is new) and refreshes its editor. Beside it the floor: the same
// 100 cause lists and effect titles, without cards or menus.

#include "KesBenchPublishingBridge.h"
#include "KesBenchWidgetMain.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"
#include "inspector/KesInspectorController.h"
#include "inspector/core/KesInspectorEffectTypes.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEvent.h"
#include "model/KesModel.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

namespace {

// Home with layers R0 … R9, each clicked to jump to one of ten scenes: 100
// events. Each call makes a new model of the same document, Home selected.
KesContextPtr sceneSelected()
{
    KesLayerArray layers;
    KesSceneArray scenes;
    for (int i = 0; i < 10; ++i) layers.push_back(KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("R%1").arg(i)));
    scenes.push_back(KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect(0, 0, 320, 480), layers));
    KesModelEventSourceArray events;
    for (int k = 0; k < 10; ++k) {
        const QString target = QStringLiteral("Detail %1").arg(k);
        scenes.push_back(KesScene::sceneWithName(target, cg::Rect(0, 0, 320, 480), {}));
        // One transition per pair of scenes, shared by the layers' events.
        const KesEffectPtr jump = KesEffectTransition_Instant::transitionFromSceneNamed(QStringLiteral("Home"), target);
        for (int i = 0; i < 10; ++i)
            events.push_back(KesEvent::eventWithSceneName(QStringLiteral("Home"), KesCausePointerClick::causeWithLayerName(QStringLiteral("R%1").arg(i)), jump));
    }
    const KesModelPtr model = KesModel::modelWithScenes(scenes, events);
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(model)->editScene(model->scenes().front());
    const KesModelPtr none = kes_cast<KesModel>(KesModelNavigator::navigatorWithModel(edited)->navigatorToDeepestEditedLayer()->selectSublayers({}));
    const KesModelPtr selected = none->replacingSelectedScenes({none->scenes().front()}, nullptr, {}, nullptr);
    return KesContext::emptyContext()->replacingModel(selected, KesModelSettings::modelSettings(), KesEmptyInterfaceArray());
}

std::size_t cardCount(const KesInspectorController &inspector)
{
    std::size_t cards = 0;
    for (const KesInspectorBoxDescriptionPtr &box : inspector.boxes())
        if (box->nibName() == QLatin1String("KesInspectorBox_Event")) ++cards;
    return cards;
}

// The same document after an edit elsewhere (Home's last layer moved): a
// new model whose events are those of the first, as an undo step leaves them.
KesContextPtr edited(const KesContextPtr &context)
{
    const KesModelPtr &model = context->model();
    const KesScenePtr home = model->scenes().front();
    KesLayerArray layers = home->rootLayer()->sublayers();
    layers.back() = layers.back()->changingAttributes(ns::Dictionary::dictionaryWithPairs({{ns::str("left"), KesNumber::numberWithValue(40)}}));
    KesSceneArray scenes = model->scenes();
    scenes.front() = home->replacingRootLayer(home->rootLayer()->replacingSublayers(layers));
    return context->replacingModel(model->replacingScenes(scenes), context->settings(), KesEmptyInterfaceArray());
}

void BM_EventSectionUpdate100(benchmark::State &state)
{
    const KesContextPtr first = sceneSelected(), second = edited(first);
    QWidget window;
    window.resize(int(KesInspectorWidth()), 900);
    const auto inspector = std::make_shared<KesInspectorController>();
    inspector->view()->setParent(&window);
    window.show();
    const auto bridge = std::make_shared<KesBenchPublishingBridge>();
    inspector->setContextBridge(bridge);
    bridge->setContext(first);
    inspector->update();
    if (cardCount(*inspector) != 100) state.SkipWithError("the 100 cards are not shown");
    bool odd = false;
    for (auto _ : state) {
        bridge->setContext(odd ? first : second);
        odd = !odd;
        inspector->update();
        // What the window's event loop does between two updates: the menus let go of go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_EventSectionUpdate100)->Unit(benchmark::kMillisecond);

void BM_EventCauseLists100(benchmark::State &state)
{
    const KesContextPtr context = sceneSelected();
    const KesModelPtr &model = context->model();
    const KesSceneNavigatorPtr home = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QStringLiteral("Home"));
    for (auto _ : state) {
        std::size_t entries = 0;
        for (const KesModelEventSourcePtr &source : model->events()) {
            const auto event = std::static_pointer_cast<const KesEvent>(source);
            const KesLayerNavigatorPtr layer = home->navigatorToLayerWithName(*event->cause()->layerName());
            entries += KesEventNavigator::causesForEventsForLayer(layer, nullptr)->count();
            benchmark::DoNotOptimize(KesInspectorEffectTypes::titleForEffect(*event->effect()));
        }
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_EventCauseLists100)->Unit(benchmark::kMillisecond);

} // namespace
