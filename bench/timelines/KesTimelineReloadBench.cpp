// What the timelines do once per frame at most (their reload runs at most
// every 1/60 s): the animation timeline shown again after one keyframe of a
// 100-layer scene moved (each layer's "left" and "top" keyframed three
// times, every row open) — the handle list, the rows' height, the overlay's
// layers and the timeline inspector's reading — beside building the handle
// list alone; and the driver editor laid out again after an edit of a scene
// with 50 drivers of one slave each — every view's handles and overlay —
// beside the drivers' handle lists alone.

#include "KesBenchPublishingBridge.h"
#include "KesBenchWidgetMain.h"
#include "KesTimelineFixtures.h"

#include "controls/containers/KesInspectorMetrics.h"
#include "editor/KesContext.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/runloop/KesRunLoop.h"
#include "timelines/controllers/KesAnimationTimelineController.h"
#include "timelines/controllers/KesHooksController.h"
#include "timelines/core/builders/KesDriverGizmoBuilders.h"
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"
#include "timelines/views/KesHookView.h"
#include "timelines/views/KesHookViewCore.h"
#include "timelines/views/KesTimelineView.h"
#include "values/KesNumber.h"

#include <QtWidgets/QWidget>

namespace {

using namespace kes_timeline;

constexpr int kLayers = 100;
constexpr int kDrivers = 50;

KesModelPtr editedModelOf(const KesLayerArray &layers)
{
    const KesModelPtr model = kes_test_document::model({scene("S", layers)});
    return kes_cast<KesModel>(KesModelNavigator::navigatorWithModel(model)->selectAndEditScene(model->scenes()[0], true));
}

KesContextPtr contextOf(const KesModelPtr &model, KesUIMode mode)
{
    return KesContext::emptyContext()->replacingModel(model, KesModelSettings::modelSettings()->replacingUIMode(mode), KesEmptyInterfaceArray());
}

// The scene's layers; the first one's second "left" keyframe at the time.
KesModelPtr animatedScene(double movedTime)
{
    KesLayerArray layers;
    for (int i = 0; i < kLayers; ++i) {
        const QByteArray name = QStringLiteral("L%1").arg(i).toUtf8();
        const double t = i == 0 ? movedTime : 1;
        layers.push_back(with(with(rect(name.constData()), "left", keys({0, t, 3}, {0, 50, 100})), "top", keys({0, 1.5, 3}, {0, 20, 40})));
    }
    return editedModelOf(layers);
}

// Drivers "M<i>".left each driving "S<i>".top; the first slave's second keyframe at the value.
KesModelPtr drivenScene(double movedValue)
{
    KesLayerArray layers;
    for (int i = 0; i < kDrivers; ++i) {
        const QByteArray master = QStringLiteral("M%1").arg(i).toUtf8(), slave = QStringLiteral("S%1").arg(i).toUtf8();
        layers.push_back(rect(master.constData(), 10));
        layers.push_back(with(rect(slave.constData()), "top", keys({0, i == 0 ? movedValue : 50, 100}, {0, 1, 2}, {}, {}, master.constData(), "left")));
    }
    return editedModelOf(layers);
}

struct ShownTimeline {
    QWidget window;
    std::shared_ptr<KesBenchPublishingBridge> bridge;
    std::shared_ptr<KesAnimationTimelineController> controller;
    explicit ShownTimeline(const KesContextPtr &context) : bridge(std::make_shared<KesBenchPublishingBridge>(context))
    {
        window.resize(1200 + int(KesInspectorWidth()), 400);
        controller = KesAnimationTimelineController::timelineControllerWithContextBridge(bridge, nullptr);
        controller->view()->setParent(&window);
        controller->view()->setGeometry(0, 0, window.width(), window.height());
        window.show();
        QCoreApplication::processEvents();
        KesRunLoop::main().runUntilIdle();
    }
};

void BM_TimelineReload100Layers(benchmark::State &state)
{
    const KesContextPtr contexts[] = {contextOf(animatedScene(1), KesUIMode_Animation), contextOf(animatedScene(1.25), KesUIMode_Animation)};
    ShownTimeline shown(contexts[0]);
    if (shown.controller->timelineView()->timelineGizmos().size() < std::size_t(kLayers * 6)) state.SkipWithError("the rows are not all shown");
    int next = 1;
    for (auto _ : state) {
        shown.bridge->setContext(contexts[next]);
        shown.controller->ensureTimelineContextIsUpToDate();
        next ^= 1;
    }
    state.counters["handles"] = double(shown.controller->timelineView()->timelineGizmos().size());
}
BENCHMARK(BM_TimelineReload100Layers)->Unit(benchmark::kMillisecond);

// The floor: the handle list of the same edits, built alone.
void BM_TimelineGizmos100Layers(benchmark::State &state)
{
    const KesModelPtr models[] = {animatedScene(1), animatedScene(1.25)};
    int next = 1;
    std::size_t count = 0;
    for (auto _ : state) {
        const auto gizmos = animationTimelineGizmos(KesModelNavigator::navigatorWithModel(models[next])->navigatorToEditedScene());
        count = gizmos.size();
        benchmark::DoNotOptimize(gizmos.data());
        next ^= 1;
    }
    state.counters["handles"] = double(count);
}
BENCHMARK(BM_TimelineGizmos100Layers)->Unit(benchmark::kMillisecond);

// A scene of 10,000 plain rectangles and "A" keyframed on left, one
// rectangle at the given left: the canvas drag of a layer without animation
// that the animation timeline follows.
KesModelPtr plainScene(double movedLeft)
{
    static const KesLayerArray plain = [] {
        KesLayerArray layers;
        for (int i = 0; i < 9999; ++i) layers.push_back(rect(QStringLiteral("R%1").arg(i).toUtf8().constData(), i % 100 * 10, i / 100 * 10));
        return layers;
    }();
    static const KesLayerPtr animated = with(rect("A"), "left", keys({0, 1, 3}, {0, 50, 100}));
    KesLayerArray layers = plain;
    layers[5000] = with(layers[5000], "left", KesNumber::numberWithValue(movedLeft));
    layers.insert(layers.begin(), animated);
    return editedModelOf(layers);
}

// The timeline following such moves: one coalesced reload per move.
void BM_TimelineReloadAfterAPlainLayerMoved10000(benchmark::State &state)
{
    const KesModelPtr start = plainScene(0);
    std::vector<KesContextPtr> contexts;
    KesContextPtr context = contextOf(start, KesUIMode_Animation);
    for (int i = 1; i <= 64; ++i) {
        // Each move an edit of the last model, as a drag's steps are.
        const KesLayerNavigatorPtr moved = KesModelNavigator::navigatorWithModel(context->model())->navigatorToEditedScene()->navigatorToLayerWithName(QStringLiteral("R5000"));
        const KesModelPtr next = kes_cast<KesModel>(moved->replaceWith(with(moved->layer(), "left", KesNumber::numberWithValue(i))));
        context = context->replacingModel(next);
        contexts.push_back(context);
    }
    ShownTimeline shown(contextOf(start, KesUIMode_Animation));
    std::size_t next = 0;
    for (auto _ : state) {
        shown.bridge->setContext(contexts[next]);
        shown.controller->ensureTimelineContextIsUpToDate();
        next = (next + 1) % contexts.size();
        if (next == 0) {
            state.PauseTiming();
            shown.bridge->setContext(contextOf(start, KesUIMode_Animation));
            shown.controller->ensureTimelineContextIsUpToDate();
            state.ResumeTiming();
        }
    }
    state.counters["handles"] = double(shown.controller->timelineView()->timelineGizmos().size());
}
BENCHMARK(BM_TimelineReloadAfterAPlainLayerMoved10000)->Unit(benchmark::kMillisecond);

// The floor: the same scene's handle list built alone, from nothing.
void BM_TimelineGizmosOfAPlainScene10000(benchmark::State &state)
{
    const KesModelPtr model = plainScene(1);
    std::size_t count = 0;
    for (auto _ : state) {
        const auto gizmos = animationTimelineGizmos(KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene());
        count = gizmos.size();
        benchmark::DoNotOptimize(gizmos.data());
    }
    state.counters["handles"] = double(count);
}
BENCHMARK(BM_TimelineGizmosOfAPlainScene10000)->Unit(benchmark::kMillisecond);

struct ShownDrivers {
    QWidget window;
    std::shared_ptr<KesBenchPublishingBridge> bridge;
    std::shared_ptr<KesHooksController> controller;
    explicit ShownDrivers(const KesContextPtr &context) : bridge(std::make_shared<KesBenchPublishingBridge>(context))
    {
        window.resize(1200, 600);
        auto *placeholder = new QWidget(&window);
        placeholder->setGeometry(0, 0, 1200, 600);
        controller = KesHooksController::timelineControllerWithContextBridge(bridge, placeholder);
        controller->view()->setGeometry(0, 0, 1200, 600);
        window.show();
        QCoreApplication::processEvents();
        controller->ensureHookContextsAreUpToDate();
    }
};

void BM_DriverEditorLayout50Drivers(benchmark::State &state)
{
    const KesContextPtr contexts[] = {contextOf(drivenScene(50), KesUIMode_Hooks), contextOf(drivenScene(60), KesUIMode_Hooks)};
    ShownDrivers shown(contexts[0]);
    if (shown.controller->hookViews().size() != std::size_t(kDrivers)) state.SkipWithError("the drivers are not all shown");
    int next = 1;
    for (auto _ : state) {
        shown.bridge->setContext(contexts[next]);
        shown.controller->ensureHookContextsAreUpToDate();
        next ^= 1;
    }
}
BENCHMARK(BM_DriverEditorLayout50Drivers)->Unit(benchmark::kMillisecond);

// The floor: every driver's handle list for the same edits, built alone.
void BM_DriverGizmos50Drivers(benchmark::State &state)
{
    const KesModelPtr models[] = {drivenScene(50), drivenScene(60)};
    int next = 1;
    std::size_t count = 0;
    for (auto _ : state) {
        const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(models[next])->navigatorToEditedScene();
        count = 0;
        for (const KesSceneNavigator::KesHook &hook : scene->hooksIncludingEmptyMasterHooks({})) {
            const auto gizmos = gizmosForHook(scene, hook, {});
            count += gizmos.size();
            benchmark::DoNotOptimize(gizmos.data());
        }
        next ^= 1;
    }
    state.counters["handles"] = double(count);
}
BENCHMARK(BM_DriverGizmos50Drivers)->Unit(benchmark::kMillisecond);

} // namespace

KES_BENCH_WIDGET_MAIN()
