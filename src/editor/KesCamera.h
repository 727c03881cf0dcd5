#pragma once
// The viewport of a zoomable view: the model point shown at the view's
// centre (the focus point) and the zoom (view points per model unit), kept
// inside limits and moved either at once or smoothly by three critically
// damped movements (focus x, focus y, zoom) that one 1/60 s physics timer
// drives while any is unfinished, also during drags. It reads the wheel,
// trackpad scrolling, magnify gestures and Space-drag panning itself: a
// trackpad may pull the focus beyond its frame against growing resistance,
// and lifting the fingers lets the dampers settle it back; settled zooms
// may snap to round values. Every move shows the client's scrollers for
// half a second. The camera knows nothing of what its client draws.

#include "animation/KesDamper.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesWeakTimer.h"
#include "platform/ui/KesPlatformEvent.h"

#include <cstdint>
#include <memory>

class KesCamera;
using KesCameraPtr = std::shared_ptr<KesCamera>;

class KesCameraClient {
public:
    virtual ~KesCameraClient() = default;
    virtual cg::Size cameraViewSize() const = 0;
    // The part of the view in which content is framed.
    virtual cg::Size cameraVisibleViewSize() const = 0;
    // The centre of the visible part minus the centre of the view, in view points.
    virtual KesVector2D centerDisplacement() const = 0;
    // Model space: the pointer, and the point plain zoom commands zoom about.
    virtual KesPoint2D cameraPointerLocation() const = 0;
    virtual KesPoint2D cameraCenterLocation() const = 0;
    virtual void cameraDidMove(KesCamera *camera) = 0;
    virtual void setVerticalScrollerVisible(bool visible) = 0;
    virtual void setHorizontalScrollerVisible(bool visible) = 0;
    // The cursor a Space-drag pan shows (open or closed hand).
    virtual void setPanCursor(bool closedHand) { (void)closedHand; }
};

class KesCamera : public std::enable_shared_from_this<KesCamera> {
    struct Key {};

public:
    // The client is held weakly (a raw pointer: clients own their camera).
    KesCamera(Key, KesCameraClient *client, cg::Rect focusPointFrame, KesPoint2D focusPoint, double zoom);
    static KesCameraPtr cameraWithClient(KesCameraClient *client, cg::Rect focusPointFrame, KesPoint2D focusPoint, double zoom);
    ~KesCamera();
    KesCamera(const KesCamera &) = delete;
    KesCamera &operator=(const KesCamera &) = delete;

    // ---- state
    bool roundConstrainedZooms() const { return m_roundConstrainedZooms; }
    void setRoundConstrainedZooms(bool round) { m_roundConstrainedZooms = round; }
    bool isAnimating() const { return m_isAnimating; }
    void setIsAnimating(bool animating);
    bool isHoldingTrackpad() const { return m_isHoldingTrackpad; }
    bool isZoomingUsingCommandKey() const { return m_isZoomingUsingCommandKey; }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double minZoom() const { return m_minZoom; }
    double maxZoom() const { return m_maxZoom; }
    void setMinZoom(double zoom);
    void setMaxZoom(double zoom);
    double lastMagnification() const { return m_lastMagnification; }
    KesPoint2D focusPoint() const { return m_focusPoint; }
    void setFocusPoint(KesPoint2D point);
    KesPoint2D zoomingPoint() const { return m_zoomingPoint; }
    cg::Rect focusPointFrame() const { return m_focusPointFrame; }
    void setFocusPointFrame(cg::Rect frame) { m_focusPointFrame = frame; }
    // Null means the focus point frame.
    cg::Rect focusPointFrameForNormalization() const { return m_focusPointFrameForNormalization; }
    void setFocusPointFrameForNormalization(cg::Rect frame) { m_focusPointFrameForNormalization = frame; }
    const KesDamperPtr &xDamper() const { return m_xDamper; }
    const KesDamperPtr &yDamper() const { return m_yDamper; }
    const KesDamperPtr &zoomDamper() const { return m_zoomDamper; }

    KesRelativePoint normalizedFocusPoint() const;
    void setNormalizedFocusPoint(KesRelativePoint point);
    KesPoint2D desiredFocusPoint() const;
    double desiredZoom() const;

    // ---- constraints
    KesPoint2D constrainedFocusPoint(KesPoint2D point) const;
    KesPoint2D constrainedFocusPoint() const { return constrainedFocusPoint(m_focusPoint); }
    double constrainedZoom(double zoom, bool roundZooms) const { return constrainedZoom(zoom, roundZooms, false); }
    double constrainedZoom(double zoom, bool roundZooms, bool forceSmallerZoom) const;
    double clampZoomToHardLimits(double zoom) const;
    // 1 − (2/π) atan(d / 10) for an overshoot of d view points.
    static double limitingFactorForDistance(double distance);

    // ---- moves
    void setZoomMaintainingZoomingPoint(double zoom);
    void setDesiredFocusPoint(KesPoint2D point);
    void setDesiredZoom(double zoom);
    void updateDampers();
    void tick();
    void startPhysicsTimer();
    void stopPhysicsTimer();
    bool hasPhysicsTimer() const { return m_physicsTimer != nullptr; }

    double nextGreaterZoom() const;
    double nextSmallerZoom() const;
    void zoomIn();
    void zoomInAtPointer();
    void zoomOut();
    void zoomToActualSize();
    void zoomTo(double zoom, bool animate);
    void zoomTo(double zoom, KesPoint2D point, bool animate);
    // The rectangle must be neither null nor of zero width and height (asserted).
    void focusOnRect(cg::Rect rect, double marginX, double marginY, bool animate);

    // ---- input
    void magnifyWithEvent(const KesPlatformEvent &event);
    void scrollWheel(const KesPlatformEvent &event) { scrollWithEvent(event); }
    void scrollWithEvent(const KesPlatformEvent &event);
    void flagsChanged(const KesPlatformEvent &event);
    // Pans while the button is held (events taken from the application's
    // event source); 1 when the Space key's release ended it, 0 when the button's did.
    std::int64_t panWithEvent(const KesPlatformEvent &event);

    // ---- scrollers
    void showHorizontalScroller();
    void showVerticalScroller();
    void hideHorizontalScroller();
    void hideVerticalScroller();

private:
    void scheduleHorizontalScrollerTimerFor(double interval);
    void scheduleVerticalScrollerTimerFor(double interval);
    void physicsTick(KesRunLoopTimer &);
    void horizontalScrollerTick(KesRunLoopTimer &) { hideHorizontalScroller(); }
    void verticalScrollerTick(KesRunLoopTimer &) { hideVerticalScroller(); }
    KesPoint2D focusKeepingZoomingPointForZoom(double zoom) const;
    KesDamperPtr newDamper(double start, double end, double tolerance, double springForce) const;

    bool m_roundConstrainedZooms = false;
    bool m_isAnimating = false;
    bool m_isHoldingTrackpad = false;
    bool m_isZoomingUsingCommandKey = false;
    double m_zoom;
    double m_minZoom = 1.0 / 64;
    double m_maxZoom = 64;
    std::unique_ptr<KesWeakTimer> m_physicsTimer, m_verticalScrollerTimer, m_horizontalScrollerTimer;
    // The application-wide watch of modifier changes (it holds the camera weakly).
    std::shared_ptr<void> m_flagsChangedMonitor;
    double m_lastVerticalScrollTime = 0, m_lastHorizontalScrollTime = 0;
    KesCameraClient *m_client;
    double m_lastMagnification = 0;
    KesDamperPtr m_xDamper, m_yDamper, m_zoomDamper;
    KesPoint2D m_focusPoint;
    KesPoint2D m_zoomingPoint{0, 0};
    cg::Rect m_focusPointFrame;
    cg::Rect m_focusPointFrameForNormalization = cg::Rect::null();
};
