#pragma once
// The animation timeline: the timeline handles of the edited scene under a
// ruler strip, time across, one row per animated attribute. It is the
// document view of a scroll view that scrolls its rows vertically; time
// moves with a camera whose focus x is the time at the row area's left edge
// and whose zoom is in points per second, shown by a horizontal scroller
// along the controller's bottom edge. Presses, moves, exits and keys become
// event streams with the view as origin (kind 3) and transformer, handed to
// the controller, whose bridge runs the commands. A press while Space is
// held pans instead; letters a–z go on to the parent. The view also hosts
// the value popover in which a keyframe value or the playhead time is typed,
// following its request from model to model of one document.
//
// The subclass KesTransitionTimelineView is the transition timeline. Until
// its first context the view has no camera, ruler, scroller or overlay;
// the first setContext builds them. Main thread only.

#include "editor/KesCamera.h"
#include "editor/KesInterfacesManager.h"
#include "platform/ui/KesGrabsEvent.h"
#include "platform/ui/KesPlatformView.h"

#include "animation/KesTimeInterval.h"
#include "editor/KesSystemEventOrigin.h"

#include <memory>

class KesAnimationTimelineController;
class KesCanvasWindow;
class KesHookRulerCALayer;
class KesInterface_EditValueInTimeline;
class KesTimelineTransformer;
class KesValueEditorPopover;
class QScrollBar;

class KesTimelineView : public KesPlatformView, public KesCameraClient, public KesInterfacesManagerClient, public KesFocusableUIPart {
public:
    // The height of the rows without a bar, and what the first bar's influence gains below it.
    static constexpr double kEmptyTimelinesHeight = 38;
    static constexpr double kRowsBottomMargin = 19;
    static constexpr double kRulerHeight = 27;

    explicit KesTimelineView(QWidget *parent = nullptr);
    ~KesTimelineView() override;
    bool isFlipped() const override { return true; }

    // ---- the origin of the view's events
    virtual KesSystemEventOriginKind originKind() const { return KesSystemEventOriginKind_AnimationEditor; }
    // The handles of a context, first one winning a hit test: the edited
    // scene's animation timeline, asked anew on every call.
    virtual std::vector<KesInterfacePtr> timelineGizmosForContext(const KesContext *context) const;
    // The handles setContext shows: those of timelineGizmosForContext, the
    // animation view's built again in proportion to the edit since the last
    // ones shown. drawsAsBefore tells whether they draw what the last ones
    // drew (only the animation view tells so).
    virtual std::vector<KesInterfacePtr> shownGizmosForContext(const KesContext *context, bool *drawsAsBefore);
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const;
    // What events and streams carry as origin and stream delegate; it answers for the view while it lives.
    KesSystemEventOriginPtr origin() const;
    // The mapping events carry as transformer; the view moves it with its camera.
    std::shared_ptr<const KesTimelineTransformer> timelineTransformer() const;

    // ---- hosting
    std::shared_ptr<KesAnimationTimelineController> controller() const;
    void setController(const std::shared_ptr<KesAnimationTimelineController> &controller);
    // The window's Space state (the view keeps one of its own until given one).
    const std::shared_ptr<KesCanvasWindow> &canvasWindow() const;
    void setCanvasWindow(std::shared_ptr<KesCanvasWindow> window);
    // Whether the window counts as active for exits (the view's window by default; tests set it).
    void setWindowActiveQuery(std::function<bool()> query);

    // ---- state
    bool isInitialized() const;
    const KesContextPtr &timelineContext() const;
    void setContext(const KesContextPtr &context);
    const std::vector<KesInterfacePtr> &timelineGizmos() const;
    void setGizmos(std::vector<KesInterfacePtr> gizmos);
    double timelinesHeight() const;
    KesCamera *camera() const;
    std::shared_ptr<KesHookRulerCALayer> rulerLayer() const;
    QScrollBar *scroller() const;
    KesInterfacesManager *interfacesManager() const;
    // The root of the painted tree.
    const ca::LayerRef &rootLayer() const;
    const std::shared_ptr<KesValueEditorPopover> &valueEditorPopover() const;
    const std::shared_ptr<const KesInterface_EditValueInTimeline> &editValueInterface() const;
    // The scene's time in the context (0 without an edited scene).
    double time() const;

    KesPointerTargetPtr gizmoAtPoint(cg::Point viewPoint) const;
    KesSystemEventStreamPtr eventStreamWithNSEvent(const KesPlatformEvent &event);

    // ---- frame
    // Width: the controller's view less the inspector's width; height: the
    // larger of the scroll view's and the rows'.
    void updateFrameSize();
    void updateWidthBasedOnScrollerStyle();

    // ---- time and camera
    KesTimeInterval contentTimeInterval() const;
    KesTimeInterval allowedTimeInterval() const { return {0, 1000000}; }
    KesTimeInterval scrolledContentTimeInterval() const;
    KesTimeInterval visibleTimeInterval() const;
    KesTimeInterval focusTimeInterval() const;
    bool isInfinitelyScrollable() const;
    double leftOffset() const;
    double xFromTime(double time) const;
    double timeFromX(double x) const;
    void updateCamera();
    void updateScroller();
    // What the scroller shows: its value in 0 … 1 and its knob's share of the track.
    double scrollerValue() const;
    double scrollerKnobProportion() const;
    // The scroller's action: its value becomes the camera's normalised focus.
    void scroll();
    void updateEverythingAfterCameraMove();
    void updateFloatingLayers();
    void updateEditingPopover();
    void scrollViewBoundsDidChange();
    void zoomToFitWithAnimation(bool animate);
    void zoomIn();
    void zoomOut();
    void zoomOutToIncludeTimeInVisibleInterval(double time);

    // ---- input, as the platform hands it
    void mouseDown(const KesPlatformEvent &event);
    void mouseMoved(const KesPlatformEvent &event);
    void mouseExited(const KesPlatformEvent &event);
    // The key hooks: letters go on to the parent (the window's tools).
    void keyDown(const KesPlatformEvent &event) override;
    void keyUp(const KesPlatformEvent &event) override;
    void flagsChanged(const KesPlatformEvent &event) override;
    void scrollWheel(const KesPlatformEvent &event);
    void magnifyWithEvent(const KesPlatformEvent &event);
    void processMouseMoveActionsForEvent(const KesPlatformEvent &event);
    // A drag beyond the visible rows scrolls them (each event pulled during a drag).
    void autoscroll(const KesPlatformEvent &event);

    // ---- the popover's reports
    void popoverDidChangeValueProvider(const KesValueProviderPtr &provider, bool tracking);
    void popoverDidUpdateSelectedGradientStop(std::size_t index);
    void popoverWillClose();

    // ---- camera client
    cg::Size cameraViewSize() const override;
    cg::Size cameraVisibleViewSize() const override;
    KesVector2D centerDisplacement() const override;
    KesPoint2D cameraPointerLocation() const override;
    KesPoint2D cameraCenterLocation() const override;
    void cameraDidMove(KesCamera *camera) override;
    void setVerticalScrollerVisible(bool) override {}
    void setHorizontalScrollerVisible(bool visible) override;

    // ---- interfaces-manager client
    KesInterfaceProtocol interfaceProtocol() const override { return KesInterfaceProtocol::AnimationTimeline; }
    bool wantsInterface(const KesInterfacePtr &) const override { return true; }
    std::vector<KesInterfacePtr> additionalInterfacesForInterface(const KesInterfacePtr &interface) const override;
    KesContextPtr context() const override;
    std::vector<KesInterfacePtr> gizmos() const override;
    KesCursorPtr cursor() const override;
    void setCursor(const KesCursorPtr &cursor) override;

    // ---- the transformer's operations, through the view's mapping
    KesPoint3D viewPointForModelPoint(KesPoint3D point) const override;
    KesPoint3D modelPointForViewPoint(KesPoint3D point) const override;
    cg::PathRef viewPathForModelPath(const cg::PathRef &path) const override;
    cg::PathRef modelPathForViewPath(const cg::PathRef &path) const override;
    KesPoint3D viewPointForScreenPoint(KesPoint3D point) const override;
    KesPoint3D screenPointForViewPoint(KesPoint3D point) const override;
    cg::Rect interactionRect() const override;
    KesSize2D size() const override;
    KesDouble contentsScale() const override;
    KesDouble flatnessScale() const override;

protected:
    // The first-context set-up.
    void initialize();
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    void mouseMovedInArea(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void viewDidChangeBackingProperties() override;
    bool focusNextPrevChild(bool) override { return false; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Port;
    struct Private;
    std::unique_ptr<Private> d;
    void openPopoversForInterfaces();
    // Whether an interface of the context draws in the timeline (its own
    // protocol's, or one that shows a bar's paired look).
    bool drawsInterfacesOfContext(const KesContext *context) const;
    // The overlay's update from the handles and the context's interfaces.
    void updateOverlay();
    void openPopoverForRequest(const std::shared_ptr<const KesInterface_EditValueInTimeline> &request);
    void closePopover();
    void syncTransformer();
    void scrollViewFrameDidChange();
    void observeScrollView();
};
