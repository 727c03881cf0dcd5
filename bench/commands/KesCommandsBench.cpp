// The canvas commands' drag steps as a designer waits on them, through the
// document, its processor and the application's registry.
//
// Moving: one drag step of KesAction_MoveLayerSelection (a dragged-pointer
// event reaching the command's loop, the step's model made from the starting
// model, the context published before the loop waits again), and the release
// (the one version added), with one layer selected in a document of 1,000 or
// 10,000 layers (scenes of 100 rectangles side by side). The landed edit
// step, BM_DocumentEditStep, runs in the same program as the pipeline's floor.
// The press of a move on the card scene of the window's drag benchmark and
// its first step (the snapping field gathered while the press waits), in a
// new document each time and after earlier presses of one document.
//
// Rubber band: one drag step of KesAction_SelectLayer's selection rectangle
// over the edited root of a scene of 10,000 rectangles.
//
// Timeline: one drag step of KesAction_MoveSelectionInTimeline, a keyframe
// pressed in the animation timeline of a scene of 100 or 1,000 animated
// layers, through an origin whose handles are the real builder's list.
//
// The events come from a source of this program that hands the loop one
// event each time it waits and counts the benchmark's iterations there, so
// an iteration is exactly one step of the loop; the clock is a manual one.

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "commands/KesCommandClasses.h"
#include "document/KesDocument.h"
#include "editor/KesCommandRegistry.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStream.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "navigators/KesSublayerHitMemo.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/ui/KesEventSource.h"
#include "platform/ui/KesInputState.h"
#include "platform/core/NSIndexSet.h"
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"
#include "timelines/core/layout/KesTimelineTransformer.h"
#include "values/KesNumber.h"

#include "KesBenchCardScene.h"
#include "KesBenchEditSteps.h"
#include "KesEditorTestSupport.h"
#include "KesTestDocument.h"
#include "KesTestSceneContext.h"
#include "KesTestTransformer.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>

namespace {

// The rectangles' grid: 20 × 20 at a pitch of 30, so a point at 25 in
// either direction from a grid corner lies between layers.
constexpr double benchPitch = 30, benchSide = 20;

KesLayerArray benchGridOfRectangles(int sceneIndex, int count, int columns)
{
    KesLayerArray layers;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QStringLiteral("Layer %1.%2").arg(sceneIndex).arg(i).toUtf8();
        layers.push_back(kes_test_document::layer(
            KesLayerKind_Rectangle, name.constData(),
            {{"left", (i % columns) * benchPitch}, {"top", (i / columns) * benchPitch}, {"width", benchSide}, {"height", benchSide}}));
    }
    return layers;
}

// S scenes of 100 rectangles in a 10 × 10 grid, side by side 400 apart.
KesModelPtr benchScenesOfHundred(int scenes)
{
    KesSceneArray all;
    for (int s = 0; s < scenes; ++s) {
        const QByteArray name = QStringLiteral("Scene %1").arg(s).toUtf8();
        all.push_back(kes_test_document::scene(name.constData(), benchGridOfRectangles(s, 100, 10), cg::Rect(s * 400.0, 0, 320, 480)));
    }
    return kes_test_document::model(all);
}

// The model with scene 0 selected and edited, its root edited and its layer
// of that index selected (none for a negative index).
KesModelPtr benchSelecting(const KesModelPtr &model, int layerIndex)
{
    const KesModelNavigatorPtr scenes = KesModelNavigator::navigatorWithModel(model);
    const KesModelPtr edited = scenes->selectAndEditScene(scenes->navigatorToSceneWithName(QStringLiteral("Scene 0"))->scene(), false);
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToSceneWithName(QStringLiteral("Scene 0"))->navigatorToRootLayer();
    KesLayerArray selected;
    if (layerIndex >= 0) selected.push_back(root->layer()->sublayers()[static_cast<std::size_t>(layerIndex)]);
    return kes_cast<KesModel>(root->editAllParentsAndSelectSublayers(selected));
}

// Hands the waiting loop the event `next` posts, on the manual clock.
class BenchStepSource final : public KesEventSource {
public:
    std::function<void()> next;

protected:
    void waitForEvents(KesPlatformEventMask) override
    {
        next();
        KesRunLoop::main().runOnce();
    }
};

// A document on the model with the application's registry, the manual clock,
// input state and the step source installed, and a camera of zoom 1.
class BenchCanvas {
public:
    explicit BenchCanvas(const KesModelPtr &model, KesSystemEventOriginPtr pressOrigin = std::make_shared<KesTestOrigin>(),
                         KesTransformerPtr pressTransformer = std::make_shared<KesTestTransformer>(1, KesVector2D{0, 0}, cg::Rect(-1000, -1000, 4000, 4000)))
        : origin(std::move(pressOrigin)), transformer(std::move(pressTransformer))
    {
        if (!KesCommandRegistry::hasApplicationClasses()) KesCommandRegistry::setApplicationClasses(KesCommandClasses());
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(model),
                                                    KesBenchDocumentEnvironment(KesCommandRegistry::actionClasses()));
    }
    ~BenchCanvas() { KesRunLoop::main().reset(); }

    // Posts a pointer event at the model point, 50 ms after the one before.
    void post(KesPlatformEventType type, double x, double y, long clicks = 0)
    {
        clock->advance(0.05);
        const cg::Point where = {x, y};
        KesPlatformEvent event = kesPlatformEvent(type, where, clicks);
        event.timestamp = clock->now();
        input->setPointerLocation(where);
        source->postEvent(event);
    }
    // A press at the model point, processed until the command's loop ends;
    // it carries the origin's handle under the point, as a view's hit test gives.
    void press(double x, double y)
    {
        clock->advance(0.05);
        const KesPoint3D view = transformer->viewPointForModelPoint({x, y, 0});
        input->setPointerLocation({view.x, view.y});
        auto event = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, origin, transformer);
        event->setPointerPosition({x, y, 0});
        event->setPointerPressCount(1);
        const KesContext *context = document->documentContext().get();
        for (const KesPointerTargetPtr &gizmo : origin->gizmosForContext(context))
            if (gizmo && gizmo->containsPoint({x, y, 0}, context, transformer.get())) {
                event->setGizmo(gizmo);
                break;
            }
        document->processEventStream(KesSystemEventStream::eventStreamWithCurrentEvent(event, transformer, nullptr));
    }
    std::size_t versions() const { return document->repository()->allVersions().size(); }

    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    std::shared_ptr<BenchStepSource> source = std::make_shared<BenchStepSource>();
    KesSystemEventOriginPtr origin;
    KesTransformerPtr transformer;
    KesInstalled<KesInputStateSource>::Override installedInput{input};
    KesInstalled<KesEventSource>::Override installedSource{source};
    KesDocumentPtr document;
};

// Untimed steps first: the first steps of a drag prepare what every later
// step reuses.
constexpr int benchWarmSteps = 3;

// Runs one gesture from the press, each drag step one iteration: the pointer
// goes to `pointAt(step)`; the release comes once the benchmark is done.
void benchTimeDragSteps(benchmark::State &state, BenchCanvas &canvas, cg::Point press, const std::function<cg::Point(int)> &pointAt,
                        int warmSteps = benchWarmSteps)
{
    int step = 0;
    canvas.source->next = [&] {
        ++step;
        const bool more = step <= warmSteps || state.KeepRunning();
        const cg::Point p = pointAt(step);
        canvas.post(more ? KesPlatformEventType_LeftMouseDragged : KesPlatformEventType_LeftMouseUp, p.x, p.y, more ? 0 : 1);
    };
    canvas.press(press.x, press.y);
    if (step <= warmSteps) state.SkipWithError(QStringLiteral("the press ended after %1 steps").arg(step).toUtf8().constData());
}

// The selected layer: the middle of scene 0's grid, its centre at (160, 160).
constexpr int benchMovedLayer = 55;
constexpr double benchMovedCentre = 5 * benchPitch + benchSide / 2;

void BM_MoveLayerSelectionDragStep(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    BenchCanvas canvas(benchSelecting(benchScenesOfHundred(layers / 100), benchMovedLayer));
    const std::size_t versionsBefore = canvas.versions();
    // Two places by turns, so every step makes another model.
    benchTimeDragSteps(state, canvas, {benchMovedCentre, benchMovedCentre}, [](int step) {
        const double d = step % 2 ? 13 : 7;
        return cg::Point{benchMovedCentre + d, benchMovedCentre + d};
    });
    if (canvas.versions() != versionsBefore + 1) state.SkipWithError("the drag added no version");
    state.counters["layers"] = static_cast<double>(layers);
}
BENCHMARK(BM_MoveLayerSelectionDragStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The release: each iteration is a whole gesture (press and drags untimed)
// whose release is timed, the layer going 20 units right and back by turns.
void BM_MoveLayerSelectionRelease(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    BenchCanvas canvas(benchSelecting(benchScenesOfHundred(layers / 100), benchMovedLayer));
    const std::size_t versionsBefore = canvas.versions();
    std::size_t gestures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double from = benchMovedCentre + (gestures % 2 ? 20 : 0), to = benchMovedCentre + (gestures % 2 ? 0 : 20);
        int step = 0;
        canvas.source->next = [&] {
            ++step;
            const double x = from + (to - from) * step / benchWarmSteps;
            if (step < benchWarmSteps) {
                canvas.post(KesPlatformEventType_LeftMouseDragged, x, benchMovedCentre);
                return;
            }
            if (step == benchWarmSteps) {
                canvas.post(KesPlatformEventType_LeftMouseDragged, to, benchMovedCentre);
                return;
            }
            state.ResumeTiming();
            canvas.post(KesPlatformEventType_LeftMouseUp, to, benchMovedCentre, 1);
        };
        canvas.press(from, benchMovedCentre);
        ++gestures;
    }
    if (canvas.versions() != versionsBefore + gestures) state.SkipWithError("a release added no version");
    state.counters["layers"] = static_cast<double>(layers);
}
BENCHMARK(BM_MoveLayerSelectionRelease)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
// The history deepens by a version a release: 300 releases from a new
// document, so both sizes are measured over the same history.
BENCHMARK(BM_MoveLayerSelectionRelease)->Name("BM_MoveLayerSelectionRelease300")->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The pipeline's floor: the landed edit step, one opacity change in S scenes
// of 100 layers.
// The press of a move on the card scene of the window's benchmark (cards of
// six layers in rows, all in one scene), in a view as large as the window's
// canvas around the middle card, and its first drag step: the snapping
// field gathered while the press waits (every layer's transform and bounds
// asked), then the step. Each iteration is a whole gesture with its release
// untimed, the card going 20 units right and back by turns. Cold: a new
// document each iteration, whose layers no press met before; later: the
// presses after the first, in one document, where a walk may answer the
// cards a move left as they were from the last press.
void benchTimeCardPresses(benchmark::State &state, bool cold)
{
    const int layers = static_cast<int>(state.range(0));
    const KesModelPtr cards = kesBenchModelOfLayers(layers);
    const int card = std::min(kKesBenchCardsPerRow * ((1080 - 2) / int(kKesBenchCardHeight)) / 2, layers / 12);
    const auto selecting = [&](const KesModelPtr &model) {
        const KesModelNavigatorPtr scenes = KesModelNavigator::navigatorWithModel(model);
        const KesModelPtr edited = scenes->selectAndEditScene(model->scenes().front(), false);
        const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
        return kes_cast<KesModel>(root->editAllParentsAndSelectSublayers({root->layer()->sublayers()[static_cast<std::size_t>(card)]}));
    };
    const double x = kesBenchCardX(card) + (kKesBenchCardWidth - 4) / 2, y = kesBenchCardY(card) + (kKesBenchCardHeight - 4) / 2;
    const auto view = std::make_shared<KesTestTransformer>(1, KesVector2D{0, 0}, cg::Rect(x - 423, y - 349, 846, 698));
    std::unique_ptr<BenchCanvas> canvas;
    std::size_t gestures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold || !canvas) {
            canvas.reset();
            // A document of its own: its context names every layer anew.
            canvas = std::make_unique<BenchCanvas>(selecting(cards), std::make_shared<KesTestOrigin>(), view);
            if (!cold) {
                // The first press of the document, untimed.
                int step = 0;
                canvas->source->next = [&] { canvas->post(++step == 1 ? KesPlatformEventType_LeftMouseDragged : KesPlatformEventType_LeftMouseUp, x + 20, y, step == 1 ? 0 : 1); };
                canvas->press(x, y);
                ++gestures;
            }
        }
        const double from = x + (gestures % 2 ? 20 : 0), to = x + (gestures % 2 ? 0 : 20);
        int step = 0;
        canvas->source->next = [&] {
            if (++step == 1) {
                canvas->post(KesPlatformEventType_LeftMouseDragged, to, y);
                return;
            }
            state.PauseTiming();
            canvas->post(KesPlatformEventType_LeftMouseUp, to, y, 1);
        };
        state.ResumeTiming();
        canvas->press(from, y);
        state.ResumeTiming();
        ++gestures;
    }
    state.counters["layers"] = static_cast<double>(layers);
}
void BM_MoveLayerSelectionPressOnCards(benchmark::State &state) { benchTimeCardPresses(state, false); }
void BM_MoveLayerSelectionPressOnCardsCold(benchmark::State &state) { benchTimeCardPresses(state, true); }
// The peer: the same presses with the sublayer hit test making a navigator
// for every card above the pressed one and testing it in full.
void BM_MoveLayerSelectionPressOnCardsFullHitWalk(benchmark::State &state)
{
    const KesSublayerHitFullWalk walk;
    benchTimeCardPresses(state, false);
}
// What the press asks first of a card no one selected: which of the scene
// root's cards lies under the pointer, on the middle card of the card scene
// (every card above it in z-order tested), and the same with every one of
// them given a navigator and tested in full.
void benchTimeSublayerHitOnCards(benchmark::State &state, bool fullWalk)
{
    const int layers = static_cast<int>(state.range(0));
    const KesModelPtr cards = kesBenchModelOfLayers(layers);
    const int card = std::min(kKesBenchCardsPerRow * ((1080 - 2) / int(kKesBenchCardHeight)) / 2, layers / 12);
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(cards)->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
    const KesPoint3D point = {kesBenchCardX(card) + (kKesBenchCardWidth - 4) / 2, kesBenchCardY(card) + (kKesBenchCardHeight - 4) / 2, 0};
    const KesLayer *pressed = root->layer()->sublayers()[static_cast<std::size_t>(card)].get();
    KesTestSceneContext context;
    std::optional<KesSublayerHitFullWalk> walk;
    if (fullWalk) walk.emplace();
    for (auto _ : state) {
        const KesLayerNavigatorPtr hit = root->navigatorToSublayerAtPoint(point, false, 1, context);
        if (!hit || hit->layer().get() != pressed) state.SkipWithError("the middle card was not hit");
        benchmark::DoNotOptimize(hit);
    }
    state.counters["layers"] = static_cast<double>(layers);
}
void BM_SublayerHitOnCards(benchmark::State &state) { benchTimeSublayerHitOnCards(state, false); }
void BM_SublayerHitOnCardsFullWalk(benchmark::State &state) { benchTimeSublayerHitOnCards(state, true); }
BENCHMARK(BM_SublayerHitOnCards)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SublayerHitOnCardsFullWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveLayerSelectionPressOnCards)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveLayerSelectionPressOnCardsFullHitWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveLayerSelectionPressOnCardsCold)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DocumentEditStep(benchmark::State &state)
{
    KesBenchDocumentEditStep(state, {&KesActionClassOf<KesBenchOpacityCommand>()});
}
BENCHMARK(BM_DocumentEditStep)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
// The same over 300 steps from a new document, the peer of the 300 releases.
BENCHMARK(BM_DocumentEditStep)->Name("BM_DocumentEditStep300")->Arg(10)->Arg(100)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The rubber band over 10,000 rectangles in a 100 × 100 grid under the
// edited root: pressed between the first layers, dragged to cover 10 × 10
// and 11 × 11 of them by turns, so every step selects another set.
void BM_SelectLayerRubberBandStep(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    const KesModelPtr model = kes_test_document::model(
        {kes_test_document::scene("Scene 0", benchGridOfRectangles(0, layers, 100), cg::Rect(0, 0, 100 * benchPitch, 100 * benchPitch))});
    BenchCanvas canvas(benchSelecting(model, -1));
    benchTimeDragSteps(state, canvas, {25, 25}, [](int step) {
        const double d = step % 2 ? 10 * benchPitch : 11 * benchPitch;
        return cg::Point{d, d};
    });
    // What the last band selected (10 × 10 or 11 × 11 rectangles).
    const KesModelPtr selected = kes_cast<KesModel>(canvas.document->documentContext()->model());
    state.counters["selected"] = static_cast<double>(
        KesModelNavigator::navigatorWithModel(selected)->navigatorToDeepestEditedLayer()->layer()->orderedSelectedSublayers().size());
    state.counters["layers"] = static_cast<double>(layers);
}
BENCHMARK(BM_SelectLayerRubberBandStep)->Arg(10000)->Unit(benchmark::kMicrosecond);


// ---- The timeline

// The animation timeline as the commands see it: its handles are the real
// builder's list for the edited scene, made once per model as the view's are.
class BenchTimelineOrigin final : public KesSystemEventOrigin {
public:
    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_AnimationEditor; }
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override
    {
        if (!context || !context->model()) return {};
        if (context->model() == m_model) return m_targets;
        m_model = context->model();
        m_targets.clear();
        if (const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(m_model)->navigatorToEditedScene())
            for (const KesInterfacePtr &gizmo : animationTimelineGizmos(scene))
                if (auto target = std::dynamic_pointer_cast<const KesPointerTarget>(gizmo)) m_targets.push_back(target);
        return m_targets;
    }

private:
    mutable KesModelPtr m_model;
    mutable std::vector<KesPointerTargetPtr> m_targets;
};

// Linear keyframes of "left", 0 to 100, at the two times.
KesValueProviderPtr benchKeys(double first, double second)
{
    const KesValueProvider_Keyframed::Values values{KesNumber::numberWithValue(0), KesNumber::numberWithValue(100)};
    return KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesTypeNumber, nullptr, values, {first, second},
                                                                     {KesTimingFunction_Linear::timingFunction()}, ns::IndexSet::indexSet(),
                                                                     ns::IndexSet::indexSet());
}

// One edited scene of animated rectangles, one timeline row each: "left"
// keyed from 0.5 to 2.3 s and from 2.5 to 3.5 s in steps of 0.3 and 0.25 s,
// so the keyframes of the other rows are magnets the dragged one passes.
KesModelPtr benchAnimatedScene(int layers)
{
    KesLayerArray rows = benchGridOfRectangles(0, layers, 100);
    for (int i = 0; i < layers; ++i) {
        auto changes = ns::MutableDictionary::dictionary();
        changes->setObject(benchKeys(0.5 + (i % 7) * 0.3, 2.5 + (i % 5) * 0.25), QStringLiteral("left"));
        rows[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i)]->changingAttributes(changes);
    }
    const KesModelPtr model = kes_test_document::model({kes_test_document::scene("Scene 0", rows, cg::Rect(0, 0, 100 * benchPitch, 100 * benchPitch))});
    return KesModelNavigator::navigatorWithModel(model)->editScene(model->scenes().front());
}

// The first keyframe of the first row, in the timeline's model space (time, row).
KesPoint3D benchFirstKeyframe(const BenchCanvas &canvas)
{
    for (const KesPointerTargetPtr &gizmo : canvas.origin->gizmosForContext(canvas.document->documentContext().get()))
        if (const auto keyframe = std::dynamic_pointer_cast<const KesGizmo_Keyframe>(gizmo); keyframe && keyframe->index() == 0)
            return keyframe->keyframeCenter();
    return {std::nan(""), std::nan(""), 0};
}

// One drag step of a pressed keyframe, at zoom 100 (a view point is 0.01 s):
// the pointer goes 0.6 and 0.95 s right of the keyframe at 0.5 s by turns
// (the keyframe snaps to the other rows' keyframes at 1.1 and 1.4 s). The
// stream keeps back drags within 2 model units (here seconds) of the press
// in its first 0.2 s, so the untimed warm-up runs past them. The release
// registers the move: one version.
void BM_MoveSelectionInTimelineDragStep(benchmark::State &state)
{
    const int layers = static_cast<int>(state.range(0));
    auto timeline = std::make_shared<KesTimelineTransformer>(0, 100);
    timeline->setSize({1000, 20.0 * layers + 100});
    BenchCanvas canvas(benchAnimatedScene(layers), std::make_shared<BenchTimelineOrigin>(), timeline);
    const KesPoint3D key = benchFirstKeyframe(canvas);
    if (std::isnan(key.x)) return state.SkipWithError("no keyframe handle in the timeline");
    const std::size_t versionsBefore = canvas.versions();
    const auto viewOf = [&](double t, double y) {
        const KesPoint3D v = timeline->viewPointForModelPoint({t, y, 0});
        return cg::Point{v.x, v.y};
    };
    constexpr int warm = 6;
    benchTimeDragSteps(state, canvas, {key.x, key.y}, [&](int step) { return viewOf(key.x + (step % 2 ? 0.6 : 0.95), key.y); }, warm);
    if (canvas.versions() != versionsBefore + 1)
        state.SkipWithError(QStringLiteral("the drag added %1 versions").arg(canvas.versions() - versionsBefore).toUtf8().constData());
    state.counters["layers"] = static_cast<double>(layers);
}
BENCHMARK(BM_MoveSelectionInTimelineDragStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
