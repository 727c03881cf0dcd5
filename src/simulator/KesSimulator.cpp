/*
 * Drives one root simulation unit from a repeating timer and turns its running context into
 * surfaces for the GPU view, scene snapshots and recorded samples. Input takes a detour:
 * handleSystemEvent only queues it and the next tick hands it to the unit, while a new model,
 * start scene or size goes to the unit at once. Drawing and recording both read the unit's running
 * scene and context when they are called, so the unit has to be brought up to date first. The
 * timer's existence is what counts as running, and recording depends on it.
 */
#include "simulator/KesSimulator.h"

#include "Orvo/Device/OrvoMTKView.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "Orvo/Paints/OrvoTextureKeys.h"
#include "Orvo/Pipelines/OrvoRenderer.h"
#include "Orvo/Surfaces/OrvoSurfaceComposer.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesWeakTimer.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"
#include "platform/geometry/CATransform3D.h"
#include "platform/layers/CAAnimation.h"
#include "platform/ui/KesInputState.h"
#include "simulator/KesSimulationUnit.h"
#include "simulator/KesSimulationUnitRunningState.h"
#include "simulator/KesSimulatorFrameView.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"

KesSimulatorPtr KesSimulator::simulator()
{
    // The root unit needs its delegate as a shared pointer, which does not exist until make_shared
    // returns, so the unit is made here and not in the constructor.
    auto simulator = std::make_shared<KesSimulator>(Key{});
    simulator->m_rootUnit = KesSimulationUnit::unitWithDelegate(simulator, simulator->absoluteTime(), nullptr);
    return simulator;
}

KesSimulator::KesSimulator(Key) : m_surfaceComposer(std::make_unique<OrvoSurfaceComposer>()), m_orvoView(OrvoMTKView::view())
{
    m_view = new KesSimulatorFrameView(m_orvoView);
    m_viewGuard = m_view;
}

// A parent widget that took the view in may already have destroyed it; the QPointer then reads
// null, which prevents a second delete.
KesSimulator::~KesSimulator()
{
    // A view no player took into its tree is the simulator's own.
    if (m_viewGuard && !m_viewGuard->parentWidget()) delete m_viewGuard.data();
}

double KesSimulator::absoluteTime() const { return ca::CurrentMediaTime(); }

// ---- lifecycle

void KesSimulator::play()
{
    // Playing again while running stops the old timer first, so that two timers never drive the
    // ticks together.
    if (m_timer) m_timer->invalidate();
    m_timer = KesWeakTimer::scheduledTimerWithTimeInterval<KesSimulator>(1.0 / 60, shared_from_this(), &KesSimulator::tick, nullptr, true, true);
    m_timer->setTolerance(0);
    // The time is brought up to date before the reset, so the initial scene does not start at the
    // time of the last tick.
    m_rootUnit->updateAbsoluteTime(absoluteTime());
    m_rootUnit->resetToInitialScene();
    refreshContent();
}

void KesSimulator::stop()
{
    // The samples finishRecording returns are dropped here, so a caller who wants them must call
    // it before stop.
    if (m_timer) m_timer->invalidate();
    m_timer.reset();
    finishRecording();
}

void KesSimulator::reset() { m_rootUnit->resetToInitialScene(); }

// The timer is left alone: a running simulator keeps ticking after this and isRunning stays true.
void KesSimulator::deactivate()
{
    if (m_orvoView) m_orvoView->renderer()->stopAllVideos();
    m_rootUnit->resetInteraction();
}

void KesSimulator::tick(KesRunLoopTimer &) { tick(); }

void KesSimulator::tick()
{
    m_rootUnit->updateAbsoluteTime(absoluteTime());
    m_rootUnit->processPendingSceneAppearance();
    m_rootUnit->processCommandsAndNotifications();
    m_rootUnit->evaluateTimers();
    // The queue is moved out before the loop because handling an event may queue another, and
    // growing the vector being walked would invalidate its iterators.
    const std::vector<KesSystemEventPtr> events = std::move(m_systemEventsSinceLastTick);
    // A moved-from vector is valid but its contents are unspecified; clearing makes the queue
    // surely empty.
    m_systemEventsSinceLastTick.clear();
    for (const KesSystemEventPtr &event : events) m_rootUnit->interpretSystemEvent(event);
    if (m_rootUnit->needsRendering()) {
        // Hovers come before the frame, so a change under a resting pointer shows in this frame
        // and not the next.
        m_rootUnit->updateHoversForLastPointerPosition();
        refreshContent();
    }
    recordCurrentSampleIfPossible();
}

void KesSimulator::handleSystemEvent(const KesSystemEventPtr &event)
{
    KES_ASSERT_TEXT(event != nullptr, "event != nil");
    m_systemEventsSinceLastTick.push_back(event);
}

// ---- model and start scene

KesModelPtr KesSimulator::baseModel() const { return m_rootUnit->baseModel(); }

void KesSimulator::setBaseModel(const KesModelPtr &model)
{
    // Compares pointers, so handing in the same model object again leaves the running prototype
    // undisturbed.
    if (model == baseModel()) return;
    m_rootUnit->updateAbsoluteTime(absoluteTime());
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(model);
    const std::optional<QString> name = effectiveInitialSceneNameInModel(model);
    // A null model or one without scenes yields no name, and the unit then keeps the base context
    // it had.
    if (context && name) m_rootUnit->updateBaseContext(context, name);
}

void KesSimulator::setInitialSceneName(const std::optional<QString> &name)
{
    if (m_orvoView) {
        m_orvoView->renderer()->stopAllVideos();
        m_orvoView->setSurfaces({});
    }
    // The name is kept even when the present model has no such scene, because setBaseModel looks
    // it up again in each new model.
    m_initialSceneName = name;
    const std::optional<QString> effective = effectiveInitialSceneNameInModel(baseModel());
    if (effective && m_rootUnit->baseContext()) m_rootUnit->updateBaseContext(m_rootUnit->baseContext(), effective);
}

// Falls back in steps. With scenes A, B and C, where B is selected, a wanted name "C" gives C; an
// unknown or unset name gives B, and A if nothing were selected.
std::optional<QString> KesSimulator::effectiveInitialSceneNameInModel(const KesModelPtr &model) const
{
    if (!model || model->scenes().empty()) return std::nullopt;
    if (m_initialSceneName)
        if (const KesScenePtr scene = model->sceneWithName(*m_initialSceneName)) return scene->name();
    const KesSceneArray selected = model->orderedSelectedScenes();
    if (!selected.empty()) return selected.front()->name();
    return model->scenes().front()->name();
}

void KesSimulator::setZoom(double zoom)
{
    m_zoom = zoom;
    if (m_orvoView) m_orvoView->setCameraTransform(ca::Transform3D::makeScale(zoom, zoom, zoom));
}

void KesSimulator::setSceneSize(KesSize2D size)
{
    // Both sides must be 0 to clear the size; (0, 100) is passed on as it is. NaN in both sides is
    // the mark for no custom size.
    if (size.width == 0 && size.height == 0)
        m_rootUnit->setRunningSceneSize({NAN, NAN});
    else
        m_rootUnit->setRunningSceneSize(size);
}

KesSize2D KesSimulator::sceneSize() const { return m_rootUnit->runningSceneSize(); }

KesSize2D KesSimulator::originalSceneSize() const { return m_rootUnit->baseSceneSize(); }

KesScenePtr KesSimulator::currentScene() const { return m_rootUnit->runningScene(); }

// ---- drawing

void KesSimulator::refreshContent()
{
    // Without a running context the last surfaces stay on the view. With one, the unit's rendering
    // is flushed even when there is no GPU view to draw into.
    const KesContextPtr context = m_rootUnit->runningContext();
    if (!context) return;
    m_rootUnit->flushRendering();
    if (!m_orvoView) return;
    const OrvoSurfacePtr surface = m_surfaceComposer->surfaceForScene(m_rootUnit->runningScene(), {0, 0}, true, *context);
    m_orvoView->setSurfaces({surface});
}

void KesSimulator::clearImageCache()
{
    if (!m_orvoView) return;
    std::vector<OrvoImageKeyPtr> keys;
    m_rootUnit->gatherAllTransitiveResourcesFromAllTransitiveModels()->forEach([&](const KesObjectPtr &object) {
        if (const auto resource = kes_cast<KesImageResource>(object)) keys.push_back(OrvoImageKey::imageKeyWithData(resource->data()));
    });
    m_orvoView->renderer()->keepOnlyImageTexturesForKeys(keys);
}

const std::shared_ptr<OrvoRasterizer> &KesSimulator::orvoRasterizer()
{
    // A backing scale of 2 at zoom 0.5 gives 1; a change to zoom 1 gives 2, and the next call
    // replaces the rasterizer. Without a GPU view none is made and the result is null, which the
    // snapshot code checks.
    const double scale = (m_orvoView ? m_orvoView->renderingScale() : 1) * m_zoom;
    if (m_orvoView && (!m_orvoRasterizer || m_orvoRasterizer->scale() != scale))
        m_orvoRasterizer = OrvoRasterizer::rasterizerWithRenderer(m_orvoView->renderer(), scale);
    return m_orvoRasterizer;
}

KesImagePtr KesSimulator::simulationUnitMakeSnapshotOfScene(KesSimulationUnit &unit, const KesScenePtr &scene, const KesContextPtr &context)
{
    const std::shared_ptr<OrvoRasterizer> &rasterizer = orvoRasterizer();
    if (!rasterizer || !scene || !context) return nullptr;
    const QByteArray data = rasterizer->dataForPrecachedTextureOfScene(scene, unit.isRoot(), *context);
    return KesImage::imageWithResource(KesImageResource::imageResourceWithUTI(KesUTI_MetalTexture, data, 1.0));
}

void KesSimulator::simulationUnitDidChangeRunningScene(KesSimulationUnit &, const KesScenePtr &scene)
{
    // The delegate is held weakly; the lock keeps it alive for the call, and once it is gone the
    // change is not reported.
    if (const KesSimulatorDelegatePtr delegate = m_delegate.lock()) delegate->simulatorDidChangeScene(*this, scene);
}

// ---- recording

void KesSimulator::startRecording()
{
    if (!isRunning()) return;
    // Samples of an earlier recording that were not fetched are discarded, and the first new one
    // is taken at once without waiting for a tick.
    m_recordedSamples = KesSimulatorSampleArray();
    m_isRecording = true;
    recordCurrentSampleIfPossible();
}

std::optional<KesSimulatorSampleArray> KesSimulator::finishRecording()
{
    m_isRecording = false;
    std::optional<KesSimulatorSampleArray> samples = std::move(m_recordedSamples);
    // A moved-from optional still holds a value, so it must be reset for the next call to return
    // nil.
    m_recordedSamples.reset();
    return samples;
}

void KesSimulator::recordCurrentSampleIfPossible()
{
    if (!isRunning() || !m_isRecording || !m_recordedSamples) return;
    const KesContextPtr context = m_rootUnit->runningContext();
    const KesScenePtr scene = m_rootUnit->runningScene();
    if (!context || !scene) return;
    const double t = absoluteTime();
    const KesSimulatorSamplePtr last = m_recordedSamples->empty() ? nullptr : m_recordedSamples->back();
    const double lastTime = last ? last->sampleTime() : 0;
    const bool lastPressed = last ? last->isCursorPressed() : false;
    const double lastDuration = last ? last->cursorStateDuration() : 0;
    const cg::Point location = view() ? view()->mouseLocation() : cg::Point(NAN, NAN);
    const bool pressed = KesInputState::pressedMouseButtons() != 0;
    // The view is flipped (y down); the renderer's pointer runs y up from
    // the scene's bottom edge.
    const double sceneHeight = scene->sizeWithoutContext().height;
    // With a scene height of 800 and zoom 0.5, a mouse location of (100, 150) becomes x = 200 and
    // y = 800 - 300 = 500. Without a view both are NaN.
    const KesPoint2D cursor{location.x / m_zoom, sceneHeight - location.y / m_zoom};
    // The last field is how long the button has kept its state: if the previous sample had 0.50 s
    // and 0.02 s have passed, it becomes 0.52, and a press or release sets it back to 0.
    m_recordedSamples->push_back(std::make_shared<const KesSimulatorSample>(
        t, scene->name(), context->settings()->timeForSceneName(scene->name()), context->model(), context->override(), context->symbolProvider(),
        cursor, pressed, pressed == lastPressed ? lastDuration + (t - lastTime) : 0));
}
