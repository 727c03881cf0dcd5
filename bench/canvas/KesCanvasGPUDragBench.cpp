// One drag step of the selected card on the canvas, as the window runs it
// but without a window: a dragged-pointer event reaches the move command's
// loop (KesAction_MoveLayerSelection through the document and the
// application's registry), the step's model is published, the canvas
// rebuilds its handle list and overlay and its GPU renderer (OrvoCALayer on
// the machine's device, lavapipe without a GPU) draws the frame, which is
// read back and painted with the overlay into a picture the size of the
// canvas, as the canvas widget paints it. An iteration is one step, from the
// event handed to the loop to that picture.
//
// The document is the renderer benchmarks' card scene (bench/support) of
// 1,000 or 10,000 layers in a canvas of 1920 × 1080 at zoom 1, its scene
// selected and edited and one card in view selected; the pointer moves the
// card between two places by turns, so every step makes another model.
// BM_DragStepMovesTheSelectedCardFirstStep times the first step of a new
// gesture (each iteration a gesture of one step), the step a designer
// feels as the card starts to move.
//
// Real time: the device works on threads of its own.

#include "Orvo/Device/OrvoCALayer.h"
#include "Orvo/Pipelines/OrvoRenderer.h"
#include "canvas/KesEditorView.h"
#include "commands/KesCommandClasses.h"
#include "document/KesDocument.h"
#include "editor/KesCamera.h"
#include "editor/KesCommandRegistry.h"
#include "editor/KesGizmoListSource.h"
#include "editor/KesInterfacesManager.h"
#include "foundation/KesLinePath.h"
#include "geometry/KesMagneticField.h"
#include "geometry/KesMagnetSources.h"
#include "handles/KesGizmoFactory_Bezier.h"
#include "handles/KesGizmoFactory_Gradient.h"
#include "handles/KesNavigator+Gizmos.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/layers/CALayerPainting.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesEventSource.h"
#include "platform/ui/KesInputState.h"

#include "KesBenchCardScene.h"
#include "KesBenchEditSteps.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

constexpr int kDragWidth = 1920, kDragHeight = 1080;
// The card moved: the middle one of those in view (as the frame benchmark's),
// or the middle one of all when that comes first (all 166 cards of 1,000 layers are in view).
constexpr int kDragCard = kKesBenchCardsPerRow * ((kDragHeight - 2) / int(kKesBenchCardHeight)) / 2;
int dragCardOf(int cards) { return std::min(kDragCard, cards / 2); }

// The model with its scene selected and edited and the card selected.
KesModelPtr dragSelectingCard(const KesModelPtr &model)
{
    const KesModelNavigatorPtr scenes = KesModelNavigator::navigatorWithModel(model);
    const KesModelPtr edited = scenes->selectAndEditScene(model->scenes().front(), false);
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
    return kes_cast<KesModel>(root->editAllParentsAndSelectSublayers({root->layer()->sublayers()[std::size_t(dragCardOf(int(root->layer()->sublayers().size())))]}));
}

// Hands the waiting loop the event `next` posts.
class DragStepSource final : public KesEventSource {
public:
    std::function<void()> next;

protected:
    void waitForEvents(KesPlatformEventMask) override { next(); }
};

// The handle lists, each list's making timed into `spent` (in ms), the canvas's own source too.
class TimedGizmoLists final : public KesGizmoListSource {
public:
    TimedGizmoLists(std::shared_ptr<const KesGizmoListSource> lists, double *spent) : m_lists(std::move(lists)), m_spent(spent) {}
    std::vector<KesPointerTargetPtr> gizmosWithSettings(const KesModelPtr &model, const KesModelSettingsPtr &settings) const override
    {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<KesPointerTargetPtr> list = m_lists->gizmosWithSettings(model, settings);
        *m_spent += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return list;
    }
    std::shared_ptr<const KesGizmoListSource> sourceForOneCanvas() const override
    {
        const std::shared_ptr<const KesGizmoListSource> own = m_lists->sourceForOneCanvas();
        return own ? std::make_shared<TimedGizmoLists>(own, m_spent) : nullptr;
    }

private:
    std::shared_ptr<const KesGizmoListSource> m_lists;
    double *m_spent;
};

// A document of the card scene on a canvas with its GPU renderer, the
// handle lists and the application's registry installed.
class DragCanvas {
public:
    explicit DragCanvas(int layers)
    {
        if (!KesCommandRegistry::hasApplicationClasses()) KesCommandRegistry::setApplicationClasses(KesCommandClasses());
        KesRunLoop::main().reset();
        document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(dragSelectingCard(kesBenchModelOfLayers(layers))),
                                                    KesBenchDocumentEnvironment(KesCommandRegistry::actionClasses()));
        renderer = OrvoCALayer::layer();
        if (!renderer) return;
        renderer->setFrameObserver([this] { ++frames; });
        view = KesEditorView::editorViewWithSize({kDragWidth, kDragHeight}, renderer);
        view->setContextBridge(document);
        view->setIsActive(true);
        // The scene fills the canvas at zoom 1.
        view->camera()->zoomTo(1, false);
        view->camera()->setNormalizedFocusPoint({0.5, 0.5});
        waitForFrame();
        const int card = dragCardOf(layers / 6);
        cardCentre = {kesBenchCardX(card) + (kKesBenchCardWidth - 4) / 2, kesBenchCardY(card) + (kKesBenchCardHeight - 4) / 2, 0};
    }
    ~DragCanvas() { KesRunLoop::main().reset(); }

    // The screen point of a model point.
    cg::Point screen(KesPoint3D model) const
    {
        const KesPoint3D s = view->screenPointForViewPoint(view->viewPointForModelPoint(model));
        return {s.x, s.y};
    }
    KesPlatformEvent event(KesPlatformEventType type, KesPoint3D model, long clicks = 0)
    {
        KesPlatformEvent e;
        e.type = type;
        e.locationOnScreen = screen(model);
        e.clickCount = clicks;
        e.timestamp = KesRunLoop::main().now();
        input->setPointerLocation(e.locationOnScreen);
        return e;
    }
    // Turns the main loop until the renderer has read a frame back since the count was taken.
    bool waitForFrame()
    {
        const std::uint64_t before = frames;
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (frames == before) {
            if (!KesRunLoop::main().runOnce()) std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (std::chrono::steady_clock::now() > guard) return false;
        }
        return true;
    }
    // The canvas as the widget paints it: the workspace, the frame, the overlay.
    void paint()
    {
        picture.fill(Qt::gray);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(QPointF(0, 0), renderer->newestFrame());
        ca::LayerRenderInPainter(*view->layer(), painter);
        painter.end();
        benchmark::DoNotOptimize(picture.constBits());
    }

    // The time the canvas's handle lists took, in ms.
    double handleListMs = 0;
    KesInstalled<KesGizmoListSource>::Override lists{std::make_shared<TimedGizmoLists>(std::make_shared<KesNavigatorGizmoLists>(), &handleListMs)};
    KesInstalled<KesGradientGizmoFactory>::Override gradients{std::make_shared<KesGizmoFactory_Gradient>()};
    KesInstalled<KesBezierGizmoFactory>::Override beziers{std::make_shared<KesGizmoFactory_Bezier>()};
    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    std::shared_ptr<DragStepSource> source = std::make_shared<DragStepSource>();
    KesInstalled<KesInputStateSource>::Override installedInput{input};
    KesInstalled<KesEventSource>::Override installedSource{source};
    KesDocumentPtr document;
    OrvoCALayerPtr renderer;
    KesEditorViewPtr view;
    std::uint64_t frames = 0;
    KesPoint3D cardCentre{};
    QImage picture{kDragWidth, kDragHeight, QImage::Format_ARGB32_Premultiplied};
};

// Where the pointer is at a step: two places by turns, 7 and 13 units off the press.
KesPoint3D dragPointAt(const KesPoint3D &press, int step)
{
    const double d = step % 2 ? 13 : 7;
    return {press.x + d, press.y + d, 0};
}

void BM_DragStepMovesTheSelectedCard(benchmark::State &state)
{
    DragCanvas canvas(int(state.range(0)));
    if (!canvas.renderer) return state.SkipWithError("no GPU device");
    constexpr int warmSteps = 3;
    int step = 0;
    bool failed = false;
    // Where a timed step's time goes: the event to the view's update (the
    // command's step, the publication, the handles and overlay), the update
    // to the frame read back (composition, the GPU frame), the painting.
    using Clock = std::chrono::steady_clock;
    Clock::time_point posted;
    double update = 0, frame = 0, painting = 0, handleList = 0, handleListAtPost = 0;
    std::int64_t timed = 0, inParts = 0;
    mtl::CommandCounts commands, before;
    canvas.source->next = [&] {
        // The step before: its frame read back and painted.
        if (step > 0) {
            const Clock::time_point updated = Clock::now();
            if (!canvas.waitForFrame()) failed = true;
            const Clock::time_point drawn = Clock::now();
            canvas.paint();
            if (step > warmSteps) {
                update += std::chrono::duration<double, std::milli>(updated - posted).count();
                handleList += canvas.handleListMs - handleListAtPost;
                frame += std::chrono::duration<double, std::milli>(drawn - updated).count();
                painting += std::chrono::duration<double, std::milli>(Clock::now() - drawn).count();
                inParts += canvas.renderer->renderer()->lastFrameRedrewOnlyChanges();
                ++timed;
                const mtl::CommandCounts after = mtl::commandCounts();
                const mtl::CommandCounts one = after - before;
                commands = {commands.commandBuffers + one.commandBuffers, commands.encoders + one.encoders, commands.dispatches + one.dispatches,
                            commands.draws + one.draws, commands.blits + one.blits, commands.barriers + one.barriers};
            }
        }
        ++step;
        const bool more = !failed && (step <= warmSteps || state.KeepRunning());
        before = mtl::commandCounts();
        handleListAtPost = canvas.handleListMs;
        posted = Clock::now();
        canvas.source->postEvent(canvas.event(more ? KesPlatformEventType_LeftMouseDragged : KesPlatformEventType_LeftMouseUp,
                                              dragPointAt(canvas.cardCentre, step), more ? 0 : 1));
    };
    canvas.view->mouseDown(canvas.event(KesPlatformEventType_LeftMouseDown, canvas.cardCentre, 1));
    if (failed) return state.SkipWithError("a step drew no frame within a minute");
    if (step <= warmSteps) return state.SkipWithError("the press moved nothing (no move command ran)");
    state.counters["layers"] = double(state.range(0));
    if (timed == 0) return;
    const double n = double(timed);
    state.counters["update_ms"] = update / n;
    // Of the update: the canvas's handle list (its own source, taking over the last list).
    state.counters["handleList_ms"] = handleList / n;
    state.counters["frame_ms"] = frame / n;
    state.counters["paint_ms"] = painting / n;
    state.counters["framesInParts"] = double(inParts) / n;
    state.counters["dispatches"] = double(commands.dispatches) / n;
    state.counters["blits"] = double(commands.blits) / n;
    state.counters["barriers"] = double(commands.barriers) / n;
    state.counters["commandBuffers"] = double(commands.commandBuffers) / n;
    {
        std::size_t count = 0;
        std::function<void(const ca::LayerRef &)> walk = [&](const ca::LayerRef &l) { ++count; for (const auto &s : l->sublayers()) walk(s); };
        walk(canvas.view->layer());
        state.counters["once_viewLayers"] = double(count);
        const auto t0 = std::chrono::steady_clock::now();
        const auto list = KesNavigatorGizmoLists().gizmosWithSettings(canvas.document->documentContext()->model(), canvas.document->documentContext()->settings());
        state.counters["once_handles"] = double(list.size());
        state.counters["once_handleList_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const auto t1 = std::chrono::steady_clock::now();
        canvas.view->interfacesManager()->update();
        state.counters["once_overlay_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
        const auto t2 = std::chrono::steady_clock::now();
        canvas.renderer->scheduleDisplayOfScenes(canvas.document->documentContext()->model()->scenes(), canvas.document->documentContext());
        state.counters["once_compose_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t2).count();
        const auto t3 = std::chrono::steady_clock::now();
        QImage img(kDragWidth, kDragHeight, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&img);
        ca::LayerRenderInPainter(*canvas.view->layer(), painter);
        painter.end();
        state.counters["once_overlayPaint_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t3).count();
    }
}
BENCHMARK(BM_DragStepMovesTheSelectedCard)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first step of a gesture: press, one step (timed, to its painted
// frame), release; the card goes back and forth by turns.
void BM_DragStepMovesTheSelectedCardFirstStep(benchmark::State &state)
{
    DragCanvas canvas(int(state.range(0)));
    if (!canvas.renderer) return state.SkipWithError("no GPU device");
    bool failed = false;
    std::int64_t gestures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const KesPoint3D press = canvas.cardCentre;
        const double d = gestures % 2 ? -10 : 10;
        int step = 0;
        canvas.source->next = [&] {
            ++step;
            if (step == 1) {
                state.ResumeTiming();
                canvas.source->postEvent(canvas.event(KesPlatformEventType_LeftMouseDragged, {press.x + d, press.y, 0}));
                return;
            }
            if (step == 2) {
                if (!canvas.waitForFrame()) failed = true;
                canvas.paint();
                state.PauseTiming();
            }
            canvas.source->postEvent(canvas.event(KesPlatformEventType_LeftMouseUp, {press.x + d, press.y, 0}, 1));
        };
        canvas.view->mouseDown(canvas.event(KesPlatformEventType_LeftMouseDown, press, 1));
        canvas.cardCentre.x += d;
        // The release's frame, before the next gesture.
        if (!canvas.waitForFrame()) failed = true;
        ++gestures;
        state.ResumeTiming();
        if (failed) break;
    }
    if (failed) state.SkipWithError("a step drew no frame within a minute");
    state.counters["layers"] = double(state.range(0));
}
BENCHMARK(BM_DragStepMovesTheSelectedCardFirstStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The snapping field a move gathers at its first step, from the resting
// layers of the scene around the selected card, as the move command builds
// it (each card's path to the root composed once); the canvas of 1920 ×
// 1080, or the window's of 846 × 698, at zoom 1.
void BM_MoveSnappingFieldOfTheCards(benchmark::State &state)
{
    DragCanvas canvas(int(state.range(0)));
    if (!canvas.renderer) return state.SkipWithError("no GPU device");
    if (state.range(1)) canvas.view->setFrameSize({846, 698});
    const KesContextPtr context = canvas.document->documentContext();
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    const ca::Transform3D toRoot = edited->transformToRootParentInContext(*context);
    const KesLinePathPtr outline = edited->layer()->outlinePathOfCustomSublayers(edited->layer()->selectedSublayers(), toRoot, 1, *context);
    const cg::Rect selection = outline ? outline->boundingBox() : cg::Rect();
    std::size_t magnets = 0;
    for (auto _ : state) {
        const KesLayerNavigator::RootTransformMemo memo(context.get());
        const KesMagneticFieldPtr field =
            KesMagneticField::magneticFieldForMovingSelectionInLayerNavigator(edited, selection, false, false, canvas.view, context.get());
        magnets = field->magnets().size();
        benchmark::DoNotOptimize(field.get());
    }
    state.counters["layers"] = double(state.range(0));
    state.counters["magnets"] = double(magnets);
}
BENCHMARK(BM_MoveSnappingFieldOfTheCards)->Args({1000, 0})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer of the same run: the same layers' magnets gathered through a
// navigator made for every layer, each asked in turn (as a field was gathered
// before its walk tested the layers out of view from their transforms).
void BM_MoveSnappingMagnetsThroughEveryNavigator(benchmark::State &state)
{
    DragCanvas canvas(int(state.range(0)));
    if (!canvas.renderer) return state.SkipWithError("no GPU device");
    if (state.range(1)) canvas.view->setFrameSize({846, 698});
    const KesContextPtr context = canvas.document->documentContext();
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    KesMagneticField::LayerSet except;
    for (const KesLayerPtr &layer : edited->layer()->selectedSublayers()) except.push_back(layer.get());
    const cg::Rect visible = canvas.view->interactionRect();
    std::size_t magnets = 0;
    for (auto _ : state) {
        const KesLayerNavigator::RootTransformMemo memo(context.get());
        std::vector<KesMagnetPtr> all;
        for (const auto &navigator : KesMagneticField::navigatorsToSublayersOfLayerNavigator(edited, true, except))
            for (KesMagnetPtr &m : KesMagnetSources::magnetsForVisibleRect(navigator, visible, 31, 1, context.get())) all.push_back(std::move(m));
        magnets = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["layers"] = double(state.range(0));
    state.counters["magnets"] = double(magnets);
}
BENCHMARK(BM_MoveSnappingMagnetsThroughEveryNavigator)->Args({1000, 0})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The canvas's pictures and fonts want an application object, as in the application.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
