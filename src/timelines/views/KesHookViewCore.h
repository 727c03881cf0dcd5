#pragma once
// One driver of the driver editor, without its widget: the driving
// attribute (the master) and the attributes it drives (the slaves) as rows of
// handles under a ruler strip, along an axis of the master's values. It is
// the events' origin (kind 5, the hook editor) and transformer, the camera's
// client over the value axis and the overlay's client; it turns pointer and
// key input into event streams for its controller and hosts the value
// popover in which a driven keyframe's value or the driver's current value
// is typed. The drivers controller gives it its driver and every new context.
//
//   view x = zoom × (value − focus x)     (no side view)
//   view y = model y + 5
//
// The widget (KesHookView) hosts it as the canvas widget hosts the canvas
// view: it converts Qt's input, paints the layer tree, carries the scroller
// and gives it its size, screen place and backing scale. Each move into a
// superview runs the set-up again: a new camera, ruler and overlay.

#include "editor/KesCamera.h"
#include "editor/KesContext.h"
#include "editor/KesInterfacesManager.h"
#include "editor/KesPointerTarget.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/layers/CALayer.h"
#include "platform/ui/KesPlatformEvent.h"
#include "timelines/views/KesHookValueAxis.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

class KesCanvasWindow;
class KesHookRulerCALayer;
class KesHookViewCore;
class KesInterface_EditValueInTimeline;
class KesValueEditorPopover;
class QWidget;
using KesHookViewCorePtr = std::shared_ptr<KesHookViewCore>;

// The drivers controller, as a driver view sees it.
class KesHookViewController {
public:
    virtual ~KesHookViewController() = default;
    // The master's driver in the context; none when it is gone.
    virtual std::optional<KesSceneNavigator::KesHook> hookForContext(const KesContext *context,
                                                                     const KesLayerAttributeNavigatorPtr &masterHookAttributeNavigator) const = 0;
    // The view in which a press is being processed, or nullptr.
    virtual const KesHookViewCore *hookViewWithActiveInteraction() const = 0;
    virtual void setHookViewWithActiveInteraction(const KesHookViewCore *view) = 0;
    virtual void processEventStream(const KesSystemEventStreamPtr &stream) = 0;
    // Applies a context still waiting for its reload.
    virtual void ensureHookContextsAreUpToDate() = 0;
};

// The widget's side.
class KesHookViewHost {
public:
    virtual ~KesHookViewHost() = default;
    virtual void hookViewNeedsDisplay() = 0;
    virtual void hookViewDidSetCursor(const KesCursorPtr &cursor) = 0;
    virtual void hookViewScrollerDidChange(const KesHookScrollerState &state) = 0;
    virtual void hookViewSetScrollerVisible(bool visible) = 0;
    // The widget the popover points into.
    virtual QWidget *hookViewWidget() = 0;
    // Whether the widget has a superview (events go to the controller only then).
    virtual bool hookViewHasSuperview() const = 0;
    // The pointer now, in the view's coordinates.
    virtual cg::Point hookViewMouseLocation() const = 0;
    // An event pulled during a drag: beyond the visible rows they scroll.
    virtual void hookViewAutoscroll(const KesPlatformEvent &) {}
};

class KesHookViewCore : public std::enable_shared_from_this<KesHookViewCore>,
                        public KesSystemEventOrigin,
                        public KesSystemEventStreamOriginDelegate,
                        public KesCameraClient,
                        public KesInterfacesManagerClient {
    struct Key {};

public:
    KesHookViewCore(Key, cg::Size size);
    // The view with the frame size; the set-up runs when it moves into a superview.
    static KesHookViewCorePtr hookViewWithSize(cg::Size size);
    ~KesHookViewCore() override;

    // ---- wiring
    void setHost(KesHookViewHost *host) { m_host = host; }
    void setController(const std::shared_ptr<KesHookViewController> &controller) { m_controller = controller; }
    std::shared_ptr<KesHookViewController> controller() const { return m_controller.lock(); }
    void setWindow(std::shared_ptr<KesCanvasWindow> window) { m_window = std::move(window); }
    // The set-up: camera, ruler and overlay, made anew each time.
    void initialize();
    // How many times the set-up ran (each move into a superview).
    int setUpCount() const { return m_setUpCount; }
    cg::Size frameSize() const { return m_size; }
    // A frame change refreshes everything after a camera move.
    void setFrameSize(cg::Size size);
    void setScreenOrigin(cg::Point origin) { m_screenOrigin = origin; }
    void windowDidChangeBackingProperties(double backingScale);

    // ---- the driver
    const KesSceneNavigator::KesHook &hook() const { return m_hook; }
    KesLayerAttributeNavigatorPtr masterHookNavigator() const { return m_hook.empty() ? nullptr : m_hook.front(); }
    void setContext(const KesContextPtr &context, const KesSceneNavigator::KesHook &hook);
    const KesHookValueAxis &axis() const { return m_axis; }

    // ---- layers
    const ca::LayerRef &layer() const { return m_layer; }
    const std::shared_ptr<KesHookRulerCALayer> &rulerLayer() const { return m_rulerLayer; }
    const KesCameraPtr &camera() const { return m_camera; }
    const KesInterfacesManagerPtr &interfacesManager() const { return m_interfacesManager; }
    // The colour of the view's layer (the timelines' background).
    static cg::Color hookViewBackgroundColor();
    void updateUI();

    // ---- intervals (in master values)
    KesTimeInterval allowedTimeInterval() const { return m_axis.allowedTimeInterval(); }
    KesTimeInterval contentTimeInterval() const;
    KesTimeInterval visibleTimeInterval() const;
    double xFromHookValue(double value) const;
    double hookValueFromX(double x) const;

    // ---- camera
    void updateCamera();
    void updateScroller();
    // The scroller moved to the value.
    void scroll(double value);
    void updateEverythingAfterCameraMove();
    void updateFloatingLayers();
    void updateEditingPopover();
    void zoomToFitWithAnimation(bool animate);
    void zoomIn();
    void zoomOut();
    void zoomOutToIncludeTimeInVisibleInterval(double value);

    // ---- input (the widget's entry points)
    void mouseDown(const KesPlatformEvent &event);
    void mouseMoved(const KesPlatformEvent &event) { processMouseMoveActionsForEvent(event); }
    void scrollWheel(const KesPlatformEvent &event);
    void magnifyWithEvent(const KesPlatformEvent &event);
    void keyDown(const KesPlatformEvent &event);
    void keyUp(const KesPlatformEvent &event);
    // Focus: sends command 69 with the master.
    void becomeFirstResponder();
    void processMouseMoveActionsForEvent(const KesPlatformEvent &event);
    KesSystemEventStreamPtr eventStreamWithNSEvent(const KesPlatformEvent &event);
    void processEventStream(const KesSystemEventStreamPtr &stream);
    KesPointerTargetPtr gizmoAtPoint(cg::Point viewPoint) const;

    // ---- the value popover
    const std::shared_ptr<KesValueEditorPopover> &valueEditorPopover() const { return m_popover; }
    const std::shared_ptr<const KesInterface_EditValueInTimeline> &editValueInterface() const { return m_editValueInterface; }
    void popoverDidChangeValueProvider(const KesValueProviderPtr &provider, bool tracking);
    void popoverDidUpdateSelectedGradientStop(std::size_t index);
    void popoverWillClose();
    // Whether the request is this driver's.
    bool requestConcernsThisHook(const KesInterface_EditValueInTimeline &request) const;

    // ---- event origin
    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_HookEditor; }
    KesObjectPtr masterHook() const override { return masterHookNavigator(); }
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override;
    void eventStream(KesSystemEventStreamProtocol &stream, const KesPlatformEvent &event) override;

    // ---- interfaces manager client (and transformer)
    KesInterfaceProtocol interfaceProtocol() const override { return KesInterfaceProtocol::HookTimeline; }
    bool wantsInterface(const KesInterfacePtr &interface) const override;
    std::vector<KesInterfacePtr> additionalInterfacesForInterface(const KesInterfacePtr &) const override { return {}; }
    KesContextPtr context() const override { return m_context; }
    std::vector<KesInterfacePtr> gizmos() const override { return std::vector<KesInterfacePtr>(m_gizmos.begin(), m_gizmos.end()); }
    KesCursorPtr cursor() const override { return m_cursor; }
    void setCursor(const KesCursorPtr &cursor) override;
    KesPoint3D viewPointForModelPoint(KesPoint3D point) const override;
    KesPoint3D modelPointForViewPoint(KesPoint3D point) const override;
    KesPoint3D viewPointForScreenPoint(KesPoint3D point) const override { return {point.x - m_screenOrigin.x, point.y - m_screenOrigin.y, 0}; }
    KesPoint3D screenPointForViewPoint(KesPoint3D point) const override { return {point.x + m_screenOrigin.x, point.y + m_screenOrigin.y, 0}; }
    cg::PathRef viewPathForModelPath(const cg::PathRef &path) const override { return viewPathByMappingUnitSquare(path); }
    cg::PathRef modelPathForViewPath(const cg::PathRef &path) const override { return modelPathByMappingUnitSquare(path); }
    cg::Rect interactionRect() const override { return cg::Rect(0, 0, m_size.width, m_size.height); }
    KesSize2D size() const override { return {m_size.width, m_size.height}; }
    KesDouble contentsScale() const override { return m_contentsScale; }
    KesDouble flatnessScale() const override;

    // ---- camera client
    cg::Size cameraViewSize() const override { return m_size; }
    cg::Size cameraVisibleViewSize() const override { return m_size; }
    KesVector2D centerDisplacement() const override { return {m_size.width / 2, 0}; }
    KesPoint2D cameraPointerLocation() const override;
    KesPoint2D cameraCenterLocation() const override { return {hookValueFromX(m_size.width / 2), 0}; }
    void cameraDidMove(KesCamera *camera) override;
    void setVerticalScrollerVisible(bool) override {}
    void setHorizontalScrollerVisible(bool visible) override;

private:
    class PopoverDelegate;
    void ensureUpToDate() const;
    void openPopoversForInterfaces();
    void showPopover();
    void closePopover();
    void sendCommand(long command, const KesObjectPtr &data, bool continuous = false);
    void setNeedsDisplay() const
    {
        if (m_host) m_host->hookViewNeedsDisplay();
    }

    KesHookViewHost *m_host = nullptr;
    std::weak_ptr<KesHookViewController> m_controller;
    std::shared_ptr<KesCanvasWindow> m_window;
    KesSceneNavigator::KesHook m_hook;
    KesHookValueAxis m_axis;
    KesContextPtr m_context;
    std::vector<KesPointerTargetPtr> m_gizmos;
    KesInterfacesManagerPtr m_interfacesManager;
    KesCameraPtr m_camera;
    std::shared_ptr<KesHookRulerCALayer> m_rulerLayer;
    ca::LayerRef m_layer;
    KesCursorPtr m_cursor;
    std::shared_ptr<KesValueEditorPopover> m_popover;
    std::shared_ptr<PopoverDelegate> m_popoverDelegate;
    std::shared_ptr<const KesInterface_EditValueInTimeline> m_editValueInterface;
    cg::Size m_size;
    cg::Point m_screenOrigin;
    double m_contentsScale = 1;
    int m_setUpCount = 0;
    // What the appearance last applied, so that an unchanged one does not animate again.
    double m_appliedOpacity = NAN;
    std::optional<cg::Color> m_appliedBackground;
    bool m_updatingCamera = false;
};
