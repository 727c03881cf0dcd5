#pragma once
// The engine of the prototype player. It owns the root simulation unit that
// plays the document's model, the 1/60 s tick timer that drives it (it also
// fires while the pointer is tracked), the queue of input events that arrived
// since the last tick, the GPU view the running scene is drawn into with the
// widget that hosts it, the surface composer, an offscreen rasterizer for
// scene snapshots, and the samples of a recording.
//
// One tick, in order: the root unit's time moves on (scheduled scenes whose
// time has come take over), pending scene-appeared effects, commands and
// notifications, timers, then the queued events in arrival order (an event
// handed in meanwhile waits for the next tick); when the unit needs
// rendering, the hover for a still pointer and a new frame; then a sample
// while recording. Every time is read from the clock (absoluteTime, the
// main run loop's media clock), never counted in ticks, so a late or early
// timer does not make the prototype drift.
//
// Knows nothing of windows, menus or files; never changes the document.
// Main thread only.

#include "simulator/KesSimulationUnitDelegate.h"
#include "simulator/KesSimulatorDelegate.h"
#include "simulator/KesSimulatorForward.h"
#include "simulator/KesSimulatorSample.h"

#include "editor/KesEditorForward.h"
#include "foundation/KesGeometry2D.h"
#include "model/KesModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <memory>
#include <optional>
#include <vector>

class KesWeakTimer;
class KesRunLoopTimer;
class OrvoMTKView;
class OrvoRasterizer;
class OrvoSurfaceComposer;
using OrvoMTKViewPtr = std::shared_ptr<OrvoMTKView>;

class KesSimulator final : public KesSimulationUnitDelegate, public std::enable_shared_from_this<KesSimulator> {
    struct Key {};

public:
    // Stopped: a root unit without base context, no timer, zoom 1.
    static KesSimulatorPtr simulator();
    explicit KesSimulator(Key);
    ~KesSimulator() override;
    KesSimulator(const KesSimulator &) = delete;
    KesSimulator &operator=(const KesSimulator &) = delete;

    void play();
    void stop();
    void reset();
    bool isRunning() const { return m_timer != nullptr; }
    void activate() {}
    void deactivate();
    void tick(KesRunLoopTimer &timer);
    void tick();
    // The event must not be nil ("event != nil").
    void handleSystemEvent(const KesSystemEventPtr &event);

    KesModelPtr baseModel() const;
    void setBaseModel(const KesModelPtr &model);
    const std::optional<QString> &initialSceneName() const { return m_initialSceneName; }
    void setInitialSceneName(const std::optional<QString> &name);
    std::optional<QString> effectiveInitialSceneNameInModel(const KesModelPtr &model) const;
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // (0, 0) clears the custom size.
    void setSceneSize(KesSize2D size);
    KesSize2D sceneSize() const;
    KesSize2D originalSceneSize() const;
    KesScenePtr currentScene() const;

    bool isRecording() const { return m_isRecording; }
    void startRecording();
    // The samples, or nil when there were none; the simulator lets them go.
    std::optional<KesSimulatorSampleArray> finishRecording();
    void recordCurrentSampleIfPossible();
    const std::optional<KesSimulatorSampleArray> &recordedSamples() const { return m_recordedSamples; }

    void refreshContent();
    void clearImageCache();

    // The media clock's time, in seconds.
    double absoluteTime() const;
    const KesSimulationUnitPtr &rootUnit() const { return m_rootUnit; }
    KesSimulatorFrameView *view() const { return m_viewGuard ? m_view : nullptr; }
    const OrvoMTKViewPtr &orvoView() const { return m_orvoView; }
    // Made on demand; replaced once the backing scale times the zoom changes.
    const std::shared_ptr<OrvoRasterizer> &orvoRasterizer();
    const std::unique_ptr<KesWeakTimer> &timer() const { return m_timer; }
    const std::vector<KesSystemEventPtr> &systemEventsSinceLastTick() const { return m_systemEventsSinceLastTick; }
    KesSimulatorDelegatePtr delegate() const { return m_delegate.lock(); }
    void setDelegate(const KesSimulatorDelegatePtr &delegate) { m_delegate = delegate; }

    // ---- the root unit's delegate
    void simulationUnitDidChangeRunningScene(KesSimulationUnit &unit, const KesScenePtr &scene) override;
    void simulationUnitDidChangeRunningContext(KesSimulationUnit &, const KesContextPtr &) override {}
    KesImagePtr simulationUnitMakeSnapshotOfScene(KesSimulationUnit &unit, const KesScenePtr &scene, const KesContextPtr &context) override;
    void simulationUnitSendingNotification(KesSimulationUnit &, const QString &) override {}

private:
    std::unique_ptr<KesWeakTimer> m_timer;
    KesSimulationUnitPtr m_rootUnit;
    std::vector<KesSystemEventPtr> m_systemEventsSinceLastTick;
    std::optional<KesSimulatorSampleArray> m_recordedSamples;
    std::unique_ptr<OrvoSurfaceComposer> m_surfaceComposer;
    OrvoMTKViewPtr m_orvoView;
    // The widget, and the guard that tells whether it still exists.
    KesSimulatorFrameView *m_view = nullptr;
    QPointer<QWidget> m_viewGuard;
    std::shared_ptr<OrvoRasterizer> m_orvoRasterizer;
    std::optional<QString> m_initialSceneName;
    KesSimulatorDelegateWeakPtr m_delegate;
    double m_zoom = 1.0;
    bool m_isRecording = false;
};
