// One tick of the prototype engine (KesSimulator::tick) playing the 1,000-layer
// card scene (bench/support/KesBenchCardScene.h) with the first card's left
// animating and one pointer move queued per tick: the event interpreted
// (hit test and hover), the unit stepped, the next running state and context
// built, and the surface composed and handed to the GPU view (which draws on
// its own timer, not counted). The floor beside it: the same prototype past
// its freeze time, with no events. The run loop's clock is a manual one moved
// by 1/60 s a tick, so the timers never fire and only the tick is measured.
//
// The magic-move build (KesSimulationSceneBuilder, inside the tick of the
// click that starts the transition) from the card scene on screen to its
// copy with one layer moved, every card a rebuild; beside it, the
// continuing build of the same target, the floor of any scene switch.

#include "simulator/KesSimulationSceneBuilder.h"
#include "simulator/KesSimulator.h"

#include "Orvo/Device/OrvoDevice.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "model/KesModelSettings.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"

#include "KesBenchCardScene.h"
#include "KesBenchMovedLayer.h"
#include "KesBenchWidgetMain.h"

namespace {

// The card scene with its first card's left moving over a long time, so
// every tick has a scene time that matters.
KesModelPtr kesBenchAnimatedCards(bool animated)
{
    const KesModelPtr model = kesBenchModelOfLayers(1000);
    if (!animated) return model;
    const KesScenePtr scene = model->scenes().front();
    const KesLayerPtr first = scene->rootLayer()->sublayers().front();
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesValueProvider_Keyframed::keyframeProviderWithValueProviders({KesNumber::numberWithValue(2), KesNumber::numberWithValue(900)},
                                                                                      {0, 1000}, {KesTimingFunction_Linear::timingFunction()}),
                       QStringLiteral("left"));
    KesLayerArray sublayers = scene->rootLayer()->sublayers();
    sublayers.front() = first->changingAttributes(changes);
    return KesModel::modelWithScenes({scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers))}, {});
}

// The card scene with every card draggable.
KesModelPtr kesBenchDraggableCards()
{
    const KesScenePtr scene = kesBenchModelOfLayers(1000)->scenes().front();
    KesLayerArray cards = scene->rootLayer()->sublayers();
    for (KesLayerPtr &card : cards) card = card->replacingBehavior(KesLayerBehavior_DraggableXY);
    return KesModel::modelWithScenes({scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(cards))}, {});
}

struct KesBenchPlayer {
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    KesSimulatorPtr simulator;
    explicit KesBenchPlayer(bool animated) : KesBenchPlayer(kesBenchAnimatedCards(animated)) {}
    explicit KesBenchPlayer(const KesModelPtr &model)
    {
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        simulator = KesSimulator::simulator();
        simulator->setBaseModel(model);
        simulator->play();
    }
    void queue(std::uint64_t type, double x, double y)
    {
        const KesMutableSystemEventPtr event = KesSystemEvent::eventWithType(type, nullptr, nullptr);
        event->setPointerPosition({x, y, 0});
        simulator->handleSystemEvent(event);
    }
    ~KesBenchPlayer()
    {
        simulator.reset();
        KesRunLoop::main().reset();
    }
    void tick()
    {
        clock->advance(1.0 / 60);
        simulator->tick();
    }
};

void BM_SimulatorTick(benchmark::State &state)
{
    if (!OrvoDevice::device()) return state.SkipWithError("no GPU device");
    KesBenchPlayer player(true);
    player.tick();
    double x = 10;
    for (auto _ : state) {
        const KesMutableSystemEventPtr move = KesSystemEvent::eventWithType(KesSystemEventType_PointerMoved, nullptr, nullptr);
        x = x > 1900 ? 10 : x + 7;
        move->setPointerPosition({x, 30, 0});
        player.simulator->handleSystemEvent(move);
        player.tick();
    }
    state.counters["layers"] = 1000;
}
BENCHMARK(BM_SimulatorTick)->Unit(benchmark::kMillisecond);

void BM_SimulatorIdleTick(benchmark::State &state)
{
    if (!OrvoDevice::device()) return state.SkipWithError("no GPU device");
    KesBenchPlayer player(false);
    // Past the freeze time: nothing moves any more.
    for (int i = 0; i < 30; ++i) player.tick();
    for (auto _ : state) player.tick();
}
BENCHMARK(BM_SimulatorIdleTick)->Unit(benchmark::kMicrosecond);

// The card scene on screen at scene time 0; the base model holds, as
// "Moved", its copy with one layer moved (the same layer identities, so the
// two are never held by one model).
class KesBenchBuilderClient final : public KesSimulationSceneBuilderClient {
public:
    KesBenchBuilderClient()
    {
        const KesModelPtr cards = kesBenchModelOfLayers(1000);
        running = cards->scenes().front();
        target = kesBenchWithOneLayerMoved(cards)->scenes().front()->replacingName(QStringLiteral("Moved"));
        m_base = KesContext::emptyContext()->replacingModel(KesModel::modelWithScenes({target}, {}));
        m_running = KesContext::emptyContext()->replacingModel(KesModel::modelWithScenes({running}, {}));
    }
    KesModelPtr baseModel() const override { return m_base->model(); }
    KesContextPtr baseContext() const override { return m_base; }
    KesModelPtr runningModel() override { return m_running->model(); }
    KesContextPtr runningContext() override { return m_running; }
    KesScenePtr runningScene() override { return running; }
    KesSize2D runningSceneSize() override { return {0, 0}; }
    bool isLayerBuildingOut(const KesLayerPtr &) override { return false; }
    KesImagePtr makeSnapshotOfScene(const KesScenePtr &, const KesContextPtr &) override { return nullptr; }
    KesScenePtr running, target;

private:
    KesContextPtr m_base, m_running;
};

void BM_MagicMoveSceneBuild(benchmark::State &state)
{
    auto client = std::make_shared<KesBenchBuilderClient>();
    const auto effect = KesEffectTransition_MagicMove::transitionFromSceneNamed(client->running->name(), client->target->name());
    for (auto _ : state) {
        const KesSimulationSceneBuilderPtr builder = KesSimulationSceneBuilder::buildSceneForTransitionEffect(*effect, client);
        benchmark::DoNotOptimize(builder);
    }
    const KesSimulationSceneBuilderPtr last = KesSimulationSceneBuilder::buildSceneForTransitionEffect(*effect, client);
    state.counters["layers"] = double(last->scene()->allTransitiveLayers().size());
}
BENCHMARK(BM_MagicMoveSceneBuild)->Unit(benchmark::kMillisecond);

void BM_ContinuingSceneBuild(benchmark::State &state)
{
    auto client = std::make_shared<KesBenchBuilderClient>();
    for (auto _ : state) {
        const KesSimulationSceneBuilderPtr builder = KesSimulationSceneBuilder::buildContinuingScene(client->target, client);
        benchmark::DoNotOptimize(builder);
    }
}
BENCHMARK(BM_ContinuingSceneBuild)->Unit(benchmark::kMillisecond);

// The first card pressed between its children, then one primary drag queued
// per tick moving it back and forth: the follow-pointer effect performed, the
// engine moved, the drag-position override updated, the next running state and
// context built and the surface composed. The engines' own timers never fire
// (the run loop is not run), so only the tick is measured.
void BM_SimulatorDragTick(benchmark::State &state)
{
    if (!OrvoDevice::device()) return state.SkipWithError("no GPU device");
    KesBenchPlayer player(kesBenchDraggableCards());
    player.tick();
    player.queue(KesSystemEventType_PointerDown, 25, 26);
    player.tick();
    bool right = false;
    for (auto _ : state) {
        right = !right;
        player.queue(KesSystemEventType_PointerDragged, right ? 65 : 25, 26);
        player.tick();
    }
    state.counters["layers"] = 1000;
}
BENCHMARK(BM_SimulatorDragTick)->Unit(benchmark::kMillisecond);

// The floor beside it: the same draggable prototype with no events.
void BM_SimulatorDragIdleTick(benchmark::State &state)
{
    if (!OrvoDevice::device()) return state.SkipWithError("no GPU device");
    KesBenchPlayer player(kesBenchDraggableCards());
    for (int i = 0; i < 30; ++i) player.tick();
    for (auto _ : state) player.tick();
}
BENCHMARK(BM_SimulatorDragIdleTick)->Unit(benchmark::kMicrosecond);

} // namespace

KES_BENCH_WIDGET_MAIN();
