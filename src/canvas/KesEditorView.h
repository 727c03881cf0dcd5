#pragma once
// The scene canvas. It turns pointer, key and drag-and-drop input into event
// streams for its context bridge (the document, or the transition container
// while a transition is edited), moves its camera itself for scrolling,
// magnifying and Space-drag panning, and follows the bridge's contexts: it
// keeps the camera's frame on the scenes, has the renderer draw them through
// the camera, carries out the first camera request of each new context and
// rebuilds its overlay of handles and interfaces.
//
// The view is the mapping between model and view space for everyone who
// draws on it: a model point m appears at (m − focus) × zoom + half the
// bounds, the translation floored to whole points so scenes sit on whole
// points. Content is framed in the bounds less a 34-point strip at the bottom.
//
// The window system reaches it through the entry points below (the canvas
// widget calls them); tests call them with synthetic events.

#include "canvas/KesCanvasImageData.h"
#include "editor/KesCamera.h"
#include "editor/KesCanvasLayerComposer.h"
#include "editor/KesCanvasRenderer.h"
#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"
#include "editor/KesInterfacesManager.h"
#include "editor/KesPointerTarget.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "platform/layers/CALayer.h"
#include "platform/ui/KesGrabsEvent.h"
#include "platform/ui/KesPlatformEvent.h"

#include <functional>
#include <memory>
#include <vector>

class KesEditorView;
class KesGizmoListSource;
using KesEditorViewPtr = std::shared_ptr<KesEditorView>;

// The document window's side: whether Space is held (the window owns it).
class KesCanvasWindow {
public:
    virtual ~KesCanvasWindow() = default;
    virtual bool isSpacePressed() const { return m_spacePressed; }
    virtual void setIsSpacePressed(bool pressed) { m_spacePressed = pressed; }

private:
    bool m_spacePressed = false;
};

// The playback switch a Space tap toggles.
class KesPlayable {
public:
    virtual ~KesPlayable() = default;
    virtual bool isPlaying() const = 0;
    virtual void setIsPlaying(bool playing) = 0;
};

class KesEditorViewCameraDelegate {
public:
    virtual ~KesEditorViewCameraDelegate() = default;
    virtual void editorViewDidChangeCamera(KesEditorView *view) = 0;
};

// The window system's side of the canvas (the widget that shows it): told
// when what the canvas shows changed and when it chose another cursor.
class KesEditorViewHost {
public:
    virtual ~KesEditorViewHost() = default;
    virtual void editorViewNeedsDisplay() = 0;
    virtual void editorViewDidSetCursor(const KesCursorPtr &cursor) = 0;
};

// A scroller bound to the camera.
struct KesCanvasScroller {
    double floatValue = 0;
    double knobProportion = 0;
    bool isHidden = true;
};

class KesEditorView : public std::enable_shared_from_this<KesEditorView>,
                      public KesSystemEventOrigin,
                      public KesSystemEventStreamOriginDelegate,
                      public KesCameraClient,
                      public KesInterfacesManagerClient {
protected:
    // Only the maker and a subclass's maker build a view; both then run initialize.
    struct Key {};

public:
    using GizmoSource = std::function<std::vector<KesPointerTargetPtr>(const KesModelPtr &, const KesModelSettingsPtr &)>;

    KesEditorView(Key, cg::Size size);
    // Sets up the layers, the overlay manager, the camera (frame {0, 0, 1, 1}, focus (0, 0), zoom 1) and the GPU renderer
    // (without one given, the installed KesCanvasRendererFactory's, when there is one); the layer
    // renderer's composer likewise from the installed KesCanvasLayerComposerFactory.
    static KesEditorViewPtr editorViewWithSize(cg::Size size, std::shared_ptr<KesCanvasRenderer> renderer = nullptr,
                                               std::shared_ptr<KesCanvasLayerComposer> composer = nullptr);
    ~KesEditorView() override;

    // ---- wiring
    // Follows the bridge (weakly) and takes its context at once.
    void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge);
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active) { m_isActive = active; }
    void setWindow(std::shared_ptr<KesCanvasWindow> window) { m_window = std::move(window); }
    const std::shared_ptr<KesCanvasWindow> &window() const { return m_window; }
    void setEventGrabbingOverlays(std::vector<std::shared_ptr<const KesGrabsEvent>> overlays) { m_overlays = std::move(overlays); }
    const std::vector<std::shared_ptr<const KesGrabsEvent>> &eventGrabbingOverlays() const { return m_overlays; }
    void setPlayableController(const std::shared_ptr<KesPlayable> &playable) { m_playable = playable; }
    void setCameraDelegate(const std::shared_ptr<KesEditorViewCameraDelegate> &delegate) { m_cameraDelegate = delegate; }
    std::shared_ptr<KesEditorViewCameraDelegate> cameraDelegate() const { return m_cameraDelegate.lock(); }
    // The handles of a model and its settings; without one, the installed
    // KesGizmoListSource (the scene editor's handle lists).
    void setGizmoSource(GizmoSource source) { m_gizmoSource = std::move(source); }
    // The host is not owned; it unsets itself before it goes.
    void setHost(KesEditorViewHost *host) { m_host = host; }
    long renderer() const { return m_renderer; }
    // The GPU renderer's layer, or nullptr.
    const std::shared_ptr<KesCanvasRenderer> &canvasRenderer() const { return m_orvoLayer; }
    void setRenderer(long renderer);
    // The view's size, and where its origin lies on the screen.
    cg::Size frameSize() const { return m_size; }
    void setFrameSize(cg::Size size);
    void setScreenOrigin(cg::Point origin) { m_screenOrigin = origin; }
    // The window's backing scale changed.
    void windowDidChangeBackingProperties(double backingScale);
    // Moving into a window: restores the camera saved for the model and starts following the saves.
    void viewDidMoveToWindow();

    const KesCameraPtr &camera() const { return m_camera; }
    const KesInterfacesManagerPtr &interfacesManager() const { return m_interfacesManager; }
    const ca::LayerRef &layer() const { return m_layer; }
    const ca::LayerRef &modelCALayer() const { return m_modelCALayer; }
    // The GPU renderer's place among the three sublayers: its opacity is the opacity the scenes it draws are shown at.
    const ca::LayerRef &orvoLayerPlaceholder() const { return m_orvoPlaceholder; }
    const std::shared_ptr<KesCanvasLayerComposer> &layerComposer() const { return m_composer; }
    // Whether the widget paints the workspace under the view's layers; a view
    // shown over another one lets its own layer's background be the backdrop.
    virtual bool drawsWorkspace() const { return true; }
    const KesCanvasScroller &horizontalScroller() const { return m_horizontalScroller; }
    const KesCanvasScroller &verticalScroller() const { return m_verticalScroller; }
    bool isFirstResponder() const { return m_isFirstResponder; }

    // ---- input
    void mouseDown(const KesPlatformEvent &event);
    void mouseUp(const KesPlatformEvent &event);
    void rightMouseDown(const KesPlatformEvent &event) { mouseDown(event); }
    void rightMouseUp(const KesPlatformEvent &event) { mouseUp(event); }
    void mouseMoved(const KesPlatformEvent &event);
    // NO when the key goes on to the next responder (plain letters, Command-Z).
    bool keyDown(const KesPlatformEvent &event);
    void keyUp(const KesPlatformEvent &event);
    void flagsChanged(const KesPlatformEvent &event);
    void scrollWheel(const KesPlatformEvent &event) { m_camera->scrollWithEvent(event); }
    void magnifyWithEvent(const KesPlatformEvent &event) { m_camera->magnifyWithEvent(event); }
    // Drag and drop: the dragged content at a screen point. An update answers
    // the drag operation the overlay update it caused left; a drop is taken at
    // once and processed on the next turn of the main loop.
    unsigned draggingUpdated(const std::vector<KesContentObjectPtr> &contentObjects, cg::Point screenLocation);
    bool prepareForDragOperation() const { return true; }
    bool performDragOperation(const std::vector<KesContentObjectPtr> &contentObjects, cg::Point screenLocation);

    // ---- streams
    KesSystemEventStreamPtr eventStreamWithNSEvent(const KesPlatformEvent &event);
    KesSystemEventStreamPtr eventStreamWithEvent(const KesSystemEventPtr &event);
    // A command event made anew with this view as origin and transformer.
    KesSystemEventStreamPtr eventStreamWithCommandEvent(const KesSystemEventPtr &event);
    void processMouseMoveActionsForEvent(const KesPlatformEvent &event);
    bool doesAnyOverlayHandleEvent(const KesPlatformEvent &event) const;
    KesPointerTargetPtr gizmoAtPoint(KesPoint3D point) const;

    // ---- context and drawing
    virtual void contextDidChange();
    virtual bool shouldUpdateForContext(const KesContext &context) const;
    void interpretCameraInterfaces();
    void updateFocusBounds();
    void updateCamera();
    void updateModelCALayerScale();
    static void setTransitiveContentsScale(double scale, const ca::LayerRef &layer);
    virtual void updateModelOrvoLayerWithNewContent(bool newContent);
    // The view's context with the Symbol tool's instance placed under the
    // pointer, as a click would create it; nullptr when there is no preview
    // (no placement installed, no parent there, no scene for the tool).
    KesContextPtr symbolPreviewContext();
    virtual void updateModelCALayer();
    // Tells the renderer which pictures the model still uses, so it drops the textures of the others.
    void clearImageCache();
    void documentHasBeenSaved();

    // ---- camera commands
    double zoom() const { return m_camera->zoom(); }
    double desiredZoom() const { return m_camera->desiredZoom(); }
    void zoomIn() { m_camera->zoomIn(); }
    void zoomOut() { m_camera->zoomOut(); }
    void zoomToActualSize() { m_camera->zoomToActualSize(); }
    void zoomTo(double zoom) { m_camera->zoomTo(zoom, true); }
    void zoomToFitEverything();
    // The selected layers of the deepest edited layer when scenes are
    // selected and it has some, else the selected scenes, else every scene;
    // nothing to fit moves nothing.
    void zoomToFitSelection();
    void scrollHorizontally(double value);
    void scrollVertically(double value);

    // ---- the mapping
    ca::Transform3D viewFromModelTransform() const override;
    KesPoint3D viewPointForModelPoint(KesPoint3D point) const override;
    KesPoint3D modelPointForViewPoint(KesPoint3D point) const override;
    KesPoint3D viewPointForScreenPoint(KesPoint3D point) const override;
    KesPoint3D screenPointForViewPoint(KesPoint3D point) const override;
    cg::PathRef viewPathForModelPath(const cg::PathRef &path) const override { return viewPathByMappingUnitSquare(path); }
    cg::PathRef modelPathForViewPath(const cg::PathRef &path) const override { return modelPathByMappingUnitSquare(path); }
    cg::Rect interactionRect() const override;
    KesSize2D size() const override { return {m_size.width, m_size.height}; }
    double contentsScale() const override { return m_contentsScale; }
    double flatnessScale() const override;

    // ---- camera client
    cg::Size cameraViewSize() const override { return m_size; }
    cg::Size cameraVisibleViewSize() const override { return cg::Size(m_size.width, m_size.height - 34); }
    KesVector2D centerDisplacement() const override;
    KesPoint2D cameraPointerLocation() const override;
    KesPoint2D cameraCenterLocation() const override { return m_camera->focusPoint(); }
    void cameraDidMove(KesCamera *camera) override;
    void setVerticalScrollerVisible(bool visible) override;
    void setHorizontalScrollerVisible(bool visible) override;
    void setPanCursor(bool closedHand) override;

    // ---- interfaces manager client
    KesInterfaceProtocol interfaceProtocol() const override { return KesInterfaceProtocol::SceneEditor; }
    bool wantsInterface(const KesInterfacePtr &) const override { return true; }
    std::vector<KesInterfacePtr> additionalInterfacesForInterface(const KesInterfacePtr &) const override { return {}; }
    KesContextPtr context() const override { return m_context; }
    // The handles that draw, in list order: the manager draws no other (the
    // plain outline of every layer is left out with the list, not at each update).
    std::vector<KesInterfacePtr> gizmos() const override;
    KesCursorPtr cursor() const override { return m_cursor; }
    void setCursor(const KesCursorPtr &cursor) override;

    // ---- event origin
    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_SceneEditor; }
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override;
    void eventStream(KesSystemEventStreamProtocol &stream, const KesPlatformEvent &event) override;

protected:
    // The set-up every maker runs once the view is owned: the layers, the
    // overlay manager, the camera and the renderers (see editorViewWithSize).
    void initialize(std::shared_ptr<KesCanvasRenderer> renderer, std::shared_ptr<KesCanvasLayerComposer> composer);
    void setNeedsDisplayOfHost() const { setNeedsDisplay(); }

private:
    std::shared_ptr<const KesEditorView> selfConst() const { return shared_from_this(); }
    // The handle list of the context's model and settings, built when they change.
    const std::vector<KesPointerTargetPtr> &cachedGizmosForContext(const KesContext &context) const;
    void processWithPeriodicEvents(const KesSystemEventStreamPtr &stream);
    void process(const KesSystemEventStreamPtr &stream);
    void setNeedsDisplay() const
    {
        if (m_host) m_host->editorViewNeedsDisplay();
    }

    bool m_isActive = false;
    bool m_didPanWhileSpaceWasPressed = false;
    bool m_isFirstResponder = false;
    KesEditorViewHost *m_host = nullptr;
    std::weak_ptr<KesContextBridge> m_contextBridge;
    const KesContextBridge *m_observedBridge = nullptr;
    std::weak_ptr<KesPlayable> m_playable;
    std::weak_ptr<KesEditorViewCameraDelegate> m_cameraDelegate;
    long m_renderer = 2;
    KesCanvasScroller m_horizontalScroller, m_verticalScroller;
    std::vector<std::shared_ptr<const KesGrabsEvent>> m_overlays;
    std::shared_ptr<KesCanvasWindow> m_window = std::make_shared<KesCanvasWindow>();
    KesCameraPtr m_camera;
    std::shared_ptr<KesCanvasLayerComposer> m_composer;
    std::shared_ptr<KesCanvasRenderer> m_orvoLayer;
    KesCursorPtr m_cursor;
    KesInterfacesManagerPtr m_interfacesManager;
    ca::LayerRef m_layer, m_modelCALayer, m_orvoPlaceholder;
    KesContextPtr m_context;
    mutable std::vector<KesPointerTargetPtr> m_cachedGizmos;
    // Those of the list that draw (KesInterface::drawsNothing), in its order.
    mutable std::vector<KesInterfacePtr> m_cachedDrawingGizmos;
    // The image data of the shown model, read again only where it changed.
    std::unique_ptr<KesCanvasImageData> m_imageData = std::make_unique<KesCanvasImageData>();
    mutable KesModelPtr m_cachedModel;
    mutable KesModelSettingsPtr m_cachedSettings;
    GizmoSource m_gizmoSource;
    // The installed handle lists last asked, and the canvas's own source it gave.
    mutable std::shared_ptr<const KesGizmoListSource> m_installedGizmoLists, m_ownGizmoLists;
    cg::Size m_size;
    cg::Point m_screenOrigin;
    double m_contentsScale = 1;
    const void *m_savedObservedID = nullptr;
};
