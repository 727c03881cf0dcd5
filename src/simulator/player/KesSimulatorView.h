#pragma once
// The player's view: ties the prototype engine to the window. It makes the
// engine when the window first becomes key, hands it the document's model
// whenever the document changes, forwards every mouse, key and scroll event
// to it, sizes the window around the running scene (10 points of margin at
// 100 %) and turns resizing into a zoom, keeps the scene title with its
// menu of scenes, the cursor and the transport (play and stop, reset,
// record). It is the screen recorder's delegate and, after a recording, runs
// the recording settings sheet and the export (KesSimulatorView+Recording).
//
// Coordinates: the view is flipped; a model point is a scene point (y down
// from the scene's top-left corner) and a view point is it times the zoom.
// The view's space (origin and transformer of its system events) is a
// shared object of its own that reads the view.
//
// Nothing the view does changes the document. Main thread only.

#include "simulator/KesSimulator.h"
#include "simulator/KesSimulatorDelegate.h"
#include "simulator/player/KesSimulatorRecorderDelegate.h"
#include "simulator/player/KesSimulatorWindowDelegate.h"

#include "editor/KesContextBridge.h"
#include "editor/KesEditorForward.h"
#include "editor/KesSystemEventOrigin.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "platform/ui/KesAlert.h"
#include "export/KesVideoRenderer.h"
#include "model/KesScene.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <functional>
#include <memory>
#include <optional>

class KesSimulatorRecorder;
class KesSimulatorRecordingSettingsPanel;
class KesSimulatorToolbarOptionsButton;
class KesSimulatorToolbarRecordButton;
class KesSimulatorViewSpace;
class KesSimulatorWindow;
class KesZoomLabel;
class QAction;
class QMenu;
class QToolButton;

class KesSimulatorView final : public KesPlatformView, public KesSimulatorWindowDelegate, public KesSimulatorRecorderDelegate {
public:
    static constexpr double SIMULATOR_MIN_MARGIN = 10;

    explicit KesSimulatorView(QWidget *parent = nullptr);
    ~KesSimulatorView() override;

    // ---- outlets (the builder sets them, then calls awakeFromNib)
    QPointer<KesZoomLabel> zoomLabel;
    QPointer<KesSimulatorToolbarRecordButton> recordingButton;
    QPointer<KesSimulatorToolbarOptionsButton> optionsButton;
    QPointer<QToolButton> simulatorTitle;
    QPointer<KesSimulatorRecordingSettingsPanel> recordingExportSettingsPanel;
    QPointer<QAction> touchCursorMenuItem, arrowCursorMenuItem, resetToHomeSceneMenuItem, resetToSelectedSceneMenuItem;
    // The document's display name, for the saved movie's name (empty: none).
    std::function<QString()> documentDisplayName;

    // Touch cursor, the check marks, the window's delegate, a new recorder.
    void awakeFromNib();
    KesSimulatorWindow *simulatorWindow() const;
    bool isFlipped() const override { return true; }

    // ---- the document
    void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge);
    void contextDidChange();
    const KesModelPtr &model() const { return m_model; }

    // ---- title and scenes
    void updateSceneMenu();
    void selectSceneForItem(QAction *item);
    void updateSimulatorTitleWithString(const QString &title);
    QMenu *sceneMenu() const;

    // ---- transport
    // state 1 plays (the title disabled), anything else stops.
    void togglePlayStop(long state);
    void toggleRecording();
    void reset();
    void zoomToDefault();
    void finishRecording();

    // ---- options
    void cursorTypeChanged(long tag);
    void resetBehaviorChanged(long tag);
    void updateSettingsMenu();
    std::int64_t cursorType() const { return m_cursorType; }
    void setCursorType(std::int64_t type);

    // ---- the engine
    void ensureSimulatorIsRunning();
    const KesSimulatorPtr &simulator() const { return m_simulator; }
    void simulatorDidChangeScene(KesSimulator &simulator, const KesScenePtr &scene);
    void updateViewWithScene(const KesScenePtr &scene);
    void sendEvent(const KesPlatformEvent &event);
    const KesScenePtr &lastScene() const { return m_lastScene; }
    cg::Size currentSceneSize() const { return m_currentSceneSize; }
    cg::Size preciseFrameSize() const { return m_preciseFrameSize; }
    // Whether the left button's press is being followed (the event-tracking mode).
    bool isTrackingPress() const { return m_trackingMode != nullptr; }

    // ---- geometry
    double zoom() const;
    cg::Size constrainedSizeForSize(cg::Size size) const;
    // A frame change: the zoom goes to the engine and the label.
    void frameDidChange();
    const std::shared_ptr<KesSimulatorViewSpace> &space() const { return m_space; }

    // ---- the window's delegate
    cg::Size windowWillResize(cg::Size proposedFrameSize) override;
    void windowWillStartLiveResize() override;
    void windowDidEndLiveResize() override;
    void windowWillMove() override;
    void windowDidBecomeKey() override;
    void windowDidResignKey() override;
    void windowWillClose() override;
    // A size the window manager gave (no live resize of ours): the scene is
    // fitted into it as a zoom.
    void windowDidResize() override;

    // ---- the recorder's delegate
    KesSimulatorRecorder *recorder() const { return m_recorder.get(); }
    void setRecorder(std::unique_ptr<KesSimulatorRecorder> recorder);
    void recorderDidChangeIsRecording(KesSimulatorRecorder &recorder, bool isRecording) override;
    bool recorderShouldRecordClicks(KesSimulatorRecorder &) override { return m_cursorType != 2; }
    bool recorderShouldIncludeWatermark(KesSimulatorRecorder &) override { return false; }
    std::optional<QString> watermarkAuthorForRecorder(KesSimulatorRecorder &) override { return std::nullopt; }
    void recorderDidFailWithError(KesSimulatorRecorder &recorder, const KesError &error) override;

    // ---- the recording's settings and export (KesSimulatorView+Recording.cpp)
    void presentRecordingExportOptions(const KesVideoRendererSampleArray &samples, const QUrl &screenVideoURL);
    void pickRecordingType();
    void toggleWatermark();
    void recordingSettingsFramerateWasChanged();
    void cancelRecordingSettings();
    void confirmRecordingSettings();
    void controlTextDidChange();
    void updateWatermarkTextField();
    void updateFramerateInTextFields();
    static QString framerateReplacedInText(const QString &text, std::int64_t framerate);
    // After the sheet: the response 0 discards the capture, else the save panel.
    void recordingSettingsDidEnd(long response, const KesVideoRendererSampleArray &samples, const QUrl &screenVideoURL);
    // Puts the capture at the destination (beside it, then renamed over it;
    // copied where no rename crosses the file systems); the capture stays
    // when it fails.
    static bool moveCaptureIntoPlace(const QUrl &capture, const QUrl &destination, KesError *error);
    void startRenderingSamples(const KesVideoRendererSampleArray &samples, std::int64_t framerate, KesVideoEncoderFormat format, bool motionBlur,
                               double sceneScale, KesRecordingCursorType cursorType, const std::optional<QString> &watermarkAuthor,
                               const QUrl &destination);
    static void notifyAboutFinishedExportAtURL(const QUrl &url);
    // What replaces the built-in renderer in tests (called with the new one).
    void setRendererPreparer(std::function<void(KesVideoRenderer &)> preparer) { m_rendererPreparer = std::move(preparer); }
    // The sample list the engine records, in the movie renderer's form.
    static KesVideoRendererSampleArray rendererSamples(const std::optional<KesSimulatorSampleArray> &samples);

protected:
    void resetCursorRects() override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
public:
    void keyDown(const KesPlatformEvent &event) override;
    void keyUp(const KesPlatformEvent &event) override;
    void flagsChanged(const KesPlatformEvent &event) override;
    bool performKeyEquivalent(const KesPlatformEvent &event) override;

private:
    class EngineDelegate;
    void setViewFrame(const cg::Rect &frame);
    void showSimulatorAlert(const KesAlert &alert, std::function<void(KesModalResponse)> completion);

    std::shared_ptr<KesSimulatorViewSpace> m_space;
    std::shared_ptr<EngineDelegate> m_engineDelegate;
    KesSimulatorPtr m_simulator;
    std::weak_ptr<KesContextBridge> m_contextBridge;
    const KesContextBridge *m_observedBridge = nullptr;
    KesModelPtr m_model;
    std::unique_ptr<KesSimulatorRecorder> m_recorder;
    KesScenePtr m_lastScene;
    cg::Size m_currentSceneSize{0, 0};
    cg::Size m_preciseFrameSize{0, 0};
    // The content size the view last fitted the scene into.
    cg::Size m_fittedContentSize{0, 0};
    std::int64_t m_cursorType = 2;
    QPointer<QMenu> m_sceneMenu;
    std::unique_ptr<KesRunLoopModeScope> m_trackingMode;
    std::function<void(KesVideoRenderer &)> m_rendererPreparer;
};

// The view's space: origin (kind 6, no handles, no master hook) and
// transformer (view point = model point × zoom) of its system events.
class KesSimulatorViewSpace final : public KesSystemEventOrigin, public KesInteractionSpaceTransformer {
public:
    explicit KesSimulatorViewSpace(KesSimulatorView *view) : m_view(view) {}
    KesSimulatorView *view() const { return m_view; }

    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_Simulator; }
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *) const override { return {}; }
    KesObjectPtr masterHook() const override { return nullptr; }

    KesPoint3D viewPointForModelPoint(KesPoint3D point) const override;
    KesPoint3D modelPointForViewPoint(KesPoint3D point) const override;
    KesPoint3D viewPointForScreenPoint(KesPoint3D point) const override;
    KesPoint3D screenPointForViewPoint(KesPoint3D point) const override;
    cg::PathRef viewPathForModelPath(const cg::PathRef &path) const override { return viewPathByMappingUnitSquare(path); }
    cg::PathRef modelPathForViewPath(const cg::PathRef &path) const override { return modelPathByMappingUnitSquare(path); }
    cg::Rect interactionRect() const override;
    KesSize2D size() const override;
    KesDouble contentsScale() const override;
    KesDouble flatnessScale() const override;
    ca::Transform3D viewFromModelTransform() const override;

private:
    double zoom() const;
    QPointer<KesSimulatorView> m_view;
};
