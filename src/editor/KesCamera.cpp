/*
 * Turns wheel, trackpad, magnify, drag and zoom commands into changes of the focus point and zoom.
 * Handlers that zoom first store the zooming point, because the new focus is computed from it.
 * Direct moves go through setZoom and setFocusPoint, which show scrollers and notify the client;
 * smooth moves set damper targets, and updateDampers then decides whether the dampers may run.
 * While they run, the physics timer calls tick, which feeds their values through the same two
 * setters. Scrollers and timers use shared_from_this, so a camera must be owned by a shared
 * pointer before it moves.
 */
#include "editor/KesCamera.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesEventSource.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesModifierFlagsMonitor.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double scrollerVisibleTime = 0.5;
// Zoom movements use their own tolerance and spring force; focus movements take the defaults of
// KesDamper.
constexpr double zoomDamperTolerance = 0.05;
constexpr double zoomDamperSpringForce = 80;

double now() { return KesRunLoop::main().now(); }

// Reads the flags recorded in the event itself; the other Command checks ask KesInputState for the
// present state.
bool commandIn(std::uint64_t flags) { return (flags & KesPlatformModifierFlag_Command) != 0; }

} // namespace

KesCamera::KesCamera(Key, KesCameraClient *client, cg::Rect focusPointFrame, KesPoint2D focusPoint, double zoom)
    : m_zoom(zoom), m_client(client), m_focusPoint(focusPoint), m_focusPointFrame(focusPointFrame)
{
}

KesCameraPtr KesCamera::cameraWithClient(KesCameraClient *client, cg::Rect focusPointFrame, KesPoint2D focusPoint, double zoom)
{
    auto camera = std::make_shared<KesCamera>(Key{}, client, focusPointFrame, focusPoint, zoom);
    // A Command release anywhere in the application settles a Command-scroll zoom.
    const std::weak_ptr<KesCamera> weak = camera;
    // The observer can be added only once the shared pointer exists. It captures a weak pointer
    // because the camera stores the registration; a strong one would keep the camera alive through
    // its own member.
    camera->m_flagsChangedMonitor = KesModifierFlagsMonitor::addObserver([weak](const KesPlatformEvent &event) {
        if (const KesCameraPtr alive = weak.lock()) alive->flagsChanged(event);
    });
    return camera;
}

KesCamera::~KesCamera()
{
    // The timers are dropped directly and not through stopPhysicsTimer, which could call
    // cameraDidMove on a client that is itself being destroyed, since clients own their camera.
    m_flagsChangedMonitor.reset();
    m_horizontalScrollerTimer.reset();
    m_verticalScrollerTimer.reset();
    m_physicsTimer.reset();
}

// ---- state

void KesCamera::setIsAnimating(bool animating)
{
    if (animating == m_isAnimating) return;
    m_isAnimating = animating;
    // When movement stops, the client gets one more call, in which isAnimating is already false,
    // so it can tell the final position from a passing one.
    if (!animating && m_client) m_client->cameraDidMove(this);
}

void KesCamera::setZoom(double zoom)
{
    if (zoom == m_zoom) return;
    KES_ASSERT_TEXT(zoom > 0, "zoom > 0", "Negative zoom is undefined: %g", zoom);
    // Stored before the client is told, so cameraDidMove reads the new value. No limit is applied
    // here: callers constrain first, and a pinch may go past the soft limits.
    m_zoom = zoom;
    showVerticalScroller();
    showHorizontalScroller();
    if (m_client) m_client->cameraDidMove(this);
}

void KesCamera::setMinZoom(double zoom)
{
    if (zoom == m_minZoom) return;
    KES_ASSERT_TEXT(zoom > 0, "minZoom > 0", "Negative zoom is undefined: %g", zoom);
    m_minZoom = zoom;
}

void KesCamera::setMaxZoom(double zoom)
{
    if (zoom == m_maxZoom) return;
    KES_ASSERT_TEXT(zoom > 0, "maxZoom > 0", "Negative zoom is undefined: %g", zoom);
    m_maxZoom = zoom;
}

void KesCamera::setFocusPoint(KesPoint2D point)
{
    if (KesPoint2DEqual(point, m_focusPoint)) return;
    // Only the scroller of an axis that moved is shown, so the axes are compared before the new
    // point replaces the old one.
    const bool xChanged = point.x != m_focusPoint.x, yChanged = point.y != m_focusPoint.y;
    if (xChanged) showHorizontalScroller();
    if (yChanged) showVerticalScroller();
    m_focusPoint = point;
    if (m_client) m_client->cameraDidMove(this);
}

KesRelativePoint KesCamera::normalizedFocusPoint() const
{
    const cg::Rect frame = m_focusPointFrameForNormalization.isNull() ? m_focusPointFrame : m_focusPointFrameForNormalization;
    return KesRelativePointFromPointInRect(m_focusPoint, frame);
}

void KesCamera::setNormalizedFocusPoint(KesRelativePoint point)
{
    const cg::Rect frame = m_focusPointFrameForNormalization.isNull() ? m_focusPointFrame : m_focusPointFrameForNormalization;
    setFocusPoint(KesCGRectPointAtRelativePoint(point, frame));
    // Running focus movements are dropped; otherwise the next tick would pull the focus back onto
    // their path. The zoom movement continues.
    m_xDamper = nullptr;
    m_yDamper = nullptr;
}

KesPoint2D KesCamera::desiredFocusPoint() const
{
    // Each axis answers for itself: the end of its damper if it has one, else where the focus is
    // now.
    return {m_xDamper ? m_xDamper->endValue : m_focusPoint.x, m_yDamper ? m_yDamper->endValue : m_focusPoint.y};
}

double KesCamera::desiredZoom() const { return m_zoomDamper ? m_zoomDamper->endValue : m_zoom; }

// ---- constraints

KesPoint2D KesCamera::constrainedFocusPoint(KesPoint2D point) const
{
    const cg::Rect f = m_focusPointFrame;
    return {KesClampTo(point.x, f.minX(), f.maxX()), KesClampTo(point.y, f.minY(), f.maxY())};
}

double KesCamera::constrainedZoom(double z, bool roundZooms, bool forceSmallerZoom) const
{
    // Divisions by a zero size may arrive here, so NaN and the infinities are mapped to usable
    // zooms before any rounding.
    if (std::isnan(z)) z = 1;
    else if (z == std::numeric_limits<double>::infinity()) z = m_maxZoom;
    else if (z == -std::numeric_limits<double>::infinity()) z = m_minZoom;
    else if (z == 0) z = m_minZoom;
    // Rounding snaps to whole zooms from 1 up and to 1/n below. A zoom of 0.4 lies between 1/3 and
    // 1/2, because 1/0.4 is 2.5. forceSmallerZoom turns rounding off altogether, so a fitted zoom
    // is never raised.
    if (roundZooms && !forceSmallerZoom && z > 0) {
        double lo, hi;
        if (z >= 1) {
            lo = std::floor(z);
            hi = std::ceil(z);
        } else {
            lo = 1 / std::ceil(1 / z);
            hi = 1 / std::floor(1 / z);
        }
        if (lo != hi) {
            // Position between the two neighbours, from 0 to 1. At 2.1 it is 0.1, which snaps to
            // 2; at 2.9 it is 0.9, which snaps to 3; at 2.5 the last zoom direction decides, 2
            // when zooming out and 3 otherwise.
            const double g = (z - lo) / (hi - lo);
            if (g < 0.15) z = lo;
            else if (g < 0.85) z = m_lastMagnification < 0 ? lo : hi;
            else z = hi;
        }
    }
    // Clamping comes last, so a rounded value cannot leave the limits, even when a limit is not a
    // round zoom itself.
    return KesClampTo(z, m_minZoom, m_maxZoom);
}

// Gestures may overshoot the limits by a factor of two: with limits of 1/64 and 64 the zoom can
// reach 1/128 or 128 before it settles back.
double KesCamera::clampZoomToHardLimits(double zoom) const { return KesClampTo(zoom, m_minZoom / 2, m_maxZoom * 2); }

// Falls from 1 with no overshoot to 0.5 at 10 view points, and nears 0 as the distance grows.
double KesCamera::limitingFactorForDistance(double distance) { return 1 - (2 / std::numbers::pi) * std::atan(distance / 10); }

// ---- moves

KesPoint2D KesCamera::focusKeepingZoomingPointForZoom(double zoom) const
{
    const KesPoint2D p = m_zoomingPoint;
    // Keeps the zooming point at the same place in the view, since its distance from the focus
    // times the zoom stays constant. With the point at 10, the focus at 30 and a zoom from 1 to 2,
    // the focus becomes 20: 20 × 1 equals 10 × 2.
    return {p.x + (m_focusPoint.x - p.x) * m_zoom / zoom, p.y + (m_focusPoint.y - p.y) * m_zoom / zoom};
}

KesDamperPtr KesCamera::newDamper(double start, double end, double tolerance, double springForce) const
{
    return KesDamper::damperWithStartTime(now(), start, end, tolerance, springForce, KesRunLoop::main().clock());
}

void KesCamera::setZoomMaintainingZoomingPoint(double value)
{
    const double zoom = clampZoomToHardLimits(value);
    // Must be computed before setZoom, because the formula needs the old zoom in m_zoom.
    const KesPoint2D focus = focusKeepingZoomingPointForZoom(zoom);
    setZoom(zoom);
    setDesiredZoom(constrainedZoom(zoom, m_roundConstrainedZooms));
    setFocusPoint(focus);
}

void KesCamera::setDesiredFocusPoint(KesPoint2D point)
{
    const KesPoint2D desired = desiredFocusPoint();
    // An axis already heading for this target keeps its damper; replacing it on every call would
    // restart the movement each time.
    if (!KesEqual(point.x, desired.x))
        m_xDamper = newDamper(m_focusPoint.x, point.x, KesDamper::defaultTolerance, KesDamper::defaultSpringForce);
    if (!KesEqual(point.y, desired.y))
        m_yDamper = newDamper(m_focusPoint.y, point.y, KesDamper::defaultTolerance, KesDamper::defaultSpringForce);
}

void KesCamera::setDesiredZoom(double zoom)
{
    m_zoomDamper = newDamper(m_zoom, zoom, zoomDamperTolerance, zoomDamperSpringForce);
    // The target focus is brought inside the frame too, so a settling zoom also ends any overshoot
    // of the focus.
    setDesiredFocusPoint(constrainedFocusPoint(desiredFocusPoint()));
}

void KesCamera::updateDampers()
{
    // Dampers must not work against the user: they are discarded while fingers rest on the
    // trackpad or Command is held during a Command zoom. The targets set by the last event after
    // release are the ones that run.
    const bool free = !m_isHoldingTrackpad && !(m_isZoomingUsingCommandKey && KesInputState::isCommandPressed());
    if (!free || std::isnan(m_focusPoint.x)) m_xDamper = nullptr;
    if (!free || std::isnan(m_focusPoint.y)) m_yDamper = nullptr;
    if (!free) m_zoomDamper = nullptr;
    const bool unfinished = (m_xDamper && !m_xDamper->isFinished()) || (m_yDamper && !m_yDamper->isFinished()) ||
                            (m_zoomDamper && !m_zoomDamper->isFinished());
    if (unfinished) startPhysicsTimer();
    else stopPhysicsTimer();
}

void KesCamera::tick()
{
    if (m_isHoldingTrackpad) return;
    for (const KesDamperPtr &damper : {m_xDamper, m_yDamper, m_zoomDamper})
        if (damper) damper->update();
    if (!m_xDamper && !m_yDamper && !m_zoomDamper) {
        stopPhysicsTimer();
        return;
    }
    // An axis without a damper keeps its present value. updateDampers afterwards stops the timer
    // once the last movement has finished.
    setFocusPoint({m_xDamper ? m_xDamper->currentValue : m_focusPoint.x, m_yDamper ? m_yDamper->currentValue : m_focusPoint.y});
    if (m_zoomDamper) setZoom(m_zoomDamper->currentValue);
    updateDampers();
}

void KesCamera::physicsTick(KesRunLoopTimer &) { tick(); }

void KesCamera::startPhysicsTimer()
{
    if (!m_physicsTimer)
        m_physicsTimer = KesWeakTimer::scheduledTimerWithTimeInterval(1.0 / 60, shared_from_this(), &KesCamera::physicsTick, nullptr, true, true);
    setIsAnimating(true);
}

void KesCamera::stopPhysicsTimer()
{
    if (m_physicsTimer) {
        m_physicsTimer->invalidate();
        m_physicsTimer.reset();
    }
    setIsAnimating(false);
}

// Steps start from the desired zoom, so repeated commands add up during an animation: 1 aims at 2,
// and a second call at once aims at 4.
double KesCamera::nextGreaterZoom() const { return constrainedZoom(desiredZoom() * 2, true); }
double KesCamera::nextSmallerZoom() const { return constrainedZoom(desiredZoom() / 2, true); }
void KesCamera::zoomIn() { zoomTo(nextGreaterZoom(), m_client ? m_client->cameraCenterLocation() : m_focusPoint, true); }
void KesCamera::zoomInAtPointer() { zoomTo(nextGreaterZoom(), m_client ? m_client->cameraPointerLocation() : m_focusPoint, true); }
void KesCamera::zoomOut() { zoomTo(nextSmallerZoom(), true); }
void KesCamera::zoomToActualSize() { zoomTo(1, true); }
void KesCamera::zoomTo(double zoom, bool animate) { zoomTo(zoom, m_client ? m_client->cameraCenterLocation() : m_focusPoint, animate); }

void KesCamera::zoomTo(double zoom, KesPoint2D point, bool animate)
{
    m_zoomingPoint = point;
    const KesPoint2D target = focusKeepingZoomingPointForZoom(zoom);
    setDesiredZoom(constrainedZoom(zoom, m_roundConstrainedZooms));
    setDesiredFocusPoint(constrainedFocusPoint(target));
    // With the flag left set, updateDampers would discard these movements while Command is still
    // held, as it may be for a keyboard shortcut.
    m_isZoomingUsingCommandKey = false;
    if (animate) {
        startPhysicsTimer();
        return;
    }
    // Both targets live in the dampers, so they are read before the dampers are dropped.
    const double desiredZ = desiredZoom();
    const KesPoint2D desiredF = desiredFocusPoint();
    // Arrived: the movements that would lead there are spent, so no later tick replays them.
    m_xDamper = m_yDamper = m_zoomDamper = nullptr;
    setZoom(desiredZ);
    setFocusPoint(desiredF);
}

void KesCamera::focusOnRect(cg::Rect rect, double marginX, double marginY, bool animate)
{
    KES_ASSERT_TEXT(!rect.isNull(), "!CGRectIsNull(rect)", "Focusing camera on null rect.");
    KES_ASSERT_TEXT(!KesEqual(rect.size.height, 0) || !KesEqual(rect.size.width, 0), "!KesEqual(rect.size.height, 0) || !KesEqual(rect.size.width, 0)");
    const cg::Size visible = m_client ? m_client->cameraVisibleViewSize() : cg::Size(0, 0);
    double zx = (visible.width - 2 * marginX) / rect.size.width;
    double zy = (visible.height - 2 * marginY) / rect.size.height;
    // A rectangle without height or width, such as a straight line, is fitted by its other side
    // alone.
    if (KesEqual(rect.size.height, 0)) zy = zx;
    if (KesEqual(rect.size.width, 0)) zx = zy;
    // The tighter side wins: a 100 × 50 rectangle in an 800 × 600 view with margins of 50 gives 7
    // and 10, so 7 is used.
    const double zoom = constrainedZoom(std::min(zx, zy), m_roundConstrainedZooms, true);
    const KesVector2D displacement = m_client ? m_client->centerDisplacement() : KesVector2D{0, 0};
    // The displacement is in view points, so it is divided by the zoom. With a displacement of 100
    // and a zoom of 2, the focus lies 50 units before the rectangle's centre, which then appears
    // in the middle of the visible part.
    const KesPoint2D focus{rect.origin.x + rect.size.width / 2 - displacement.x / zoom, rect.origin.y + rect.size.height / 2 - displacement.y / zoom};
    setDesiredZoom(zoom);
    setDesiredFocusPoint(focus);
    if (animate) {
        updateDampers();
        return;
    }
    m_xDamper = m_yDamper = m_zoomDamper = nullptr;
    setZoom(zoom);
    setFocusPoint(focus);
}

// ---- input

void KesCamera::magnifyWithEvent(const KesPlatformEvent &event)
{
    // Only a changed phase updates the last magnification, so the closing event does not disturb
    // the direction used for rounding.
    if (event.phase == KesPlatformEventPhase_Began) m_isHoldingTrackpad = true;
    else if (event.phase == KesPlatformEventPhase_Ended) m_isHoldingTrackpad = false;
    else if (event.phase == KesPlatformEventPhase_Changed) m_lastMagnification = event.magnification;
    m_zoomingPoint = m_client ? m_client->cameraPointerLocation() : m_focusPoint;
    // The magnification is relative: 0.1 takes a zoom of 2 to 2.2. During the pinch updateDampers
    // discards the settling movements this sets up; after the ended phase they survive and bring
    // the zoom back within limits.
    setZoomMaintainingZoomingPoint(m_zoom * (1 + event.magnification));
    updateDampers();
}

void KesCamera::scrollWithEvent(const KesPlatformEvent &event)
{
    const KesPoint2D f = m_focusPoint;
    if (KesIsDiscreteScrollDevice(event)) {
        if (commandIn(event.modifierFlags)) {
            m_isZoomingUsingCommandKey = true;
            m_zoomingPoint = m_client ? m_client->cameraPointerLocation() : m_focusPoint;
            // Each unit of delta multiplies the zoom by 1.04, so equal steps up and down cancel
            // out. Rounding waits until Command is released, in flagsChanged.
            const double zoom = constrainedZoom(m_zoom * std::pow(1.04, event.scrollingDeltaY), false);
            setZoomMaintainingZoomingPoint(zoom);
            m_lastMagnification = event.scrollingDeltaY;
            updateDampers();
            return;
        }
        // One unit of delta moves the content 10 view points, which is 5 model units at a zoom of
        // 2. A wheel has no lift of the fingers to settle after, so the focus is held inside the
        // frame at once.
        const KesPoint2D focus = constrainedFocusPoint({f.x - 10 * event.scrollingDeltaX / m_zoom, f.y - 10 * event.scrollingDeltaY / m_zoom});
        m_xDamper = m_yDamper = nullptr;
        setFocusPoint(focus);
        return;
    }

    if (event.phase == KesPlatformEventPhase_Began) {
        m_isHoldingTrackpad = true;
        m_xDamper = m_yDamper = nullptr;
        // Command is sampled when the gesture begins; pressing it midway does not turn the scroll
        // into a zoom.
        m_isZoomingUsingCommandKey = KesInputState::isCommandPressed();
    } else if (event.phase == KesPlatformEventPhase_Ended) {
        m_isHoldingTrackpad = false;
    }

    KesPoint2D candidate = f;
    if (event.subtype == KesPlatformEventSubtype_Tablet) {
        if (m_isZoomingUsingCommandKey) {
            m_zoomingPoint = m_client ? m_client->cameraPointerLocation() : m_focusPoint;
            const double zoom = constrainedZoom(m_zoom * std::pow(1.0025, event.scrollingDeltaY), false);
            setZoomMaintainingZoomingPoint(zoom);
            m_lastMagnification = event.scrollingDeltaY;
            updateDampers();
            return;
        }
        const cg::Size view = m_client ? m_client->cameraViewSize() : cg::Size(0, 0);
        // Content larger than the view scrolls at nearly full speed, content that fits at half;
        // an empty frame (no scenes) takes the half of content that fits.
        auto speedRatio = [&](double viewSize, double frameSize) {
            // For a view of 800 and content of 8000 view points the ratio is 800 / 8800, about
            // 0.09, so scrolling runs at 0.91 of full speed. Content that fits gives exactly 0.5.
            const double m = std::min(viewSize, m_zoom * frameSize);
            const double denominator = m + m_zoom * frameSize;
            return denominator > 0 && std::isfinite(denominator) ? m / denominator : 0.5;
        };
        const double rx = speedRatio(view.width, m_focusPointFrame.size.width);
        const double ry = speedRatio(view.height, m_focusPointFrame.size.height);
        candidate = {f.x - event.scrollingDeltaX * (1 - rx) / m_zoom, f.y - event.scrollingDeltaY * (1 - ry) / m_zoom};
    }
    // Momentum events arrive after the fingers have left the trackpad.
    const bool momentum = event.phase == KesPlatformEventPhase_None && event.momentumPhase != KesPlatformEventPhase_None;
    const KesPoint2D c = constrainedFocusPoint();
    double kx = limitingFactorForDistance(m_zoom * std::abs(c.x - f.x));
    double ky = limitingFactorForDistance(m_zoom * std::abs(c.y - f.y));
    // If a damper is already bringing this axis back, momentum is ignored there, so the two do not
    // pull against each other.
    if (momentum && m_xDamper) kx = 0;
    if (momentum && m_yDamper) ky = 0;
    // Moves by the fraction k of the wanted step: with the focus 10 view points outside the frame,
    // half of it.
    const KesPoint2D moved{kx * candidate.x + (1 - kx) * f.x, ky * candidate.y + (1 - ky) * f.y};
    setFocusPoint(moved);
    // Inside the frame the target equals the focus and no damper is made; outside, one is made
    // towards the edge. While the fingers are down updateDampers discards it and tick returns at
    // once.
    setDesiredFocusPoint(constrainedFocusPoint(moved));
    updateDampers();
    tick();
}

void KesCamera::flagsChanged(const KesPlatformEvent &)
{
    // Other modifier changes, and a Command release without a zoom before it, are ignored.
    if (!m_isZoomingUsingCommandKey || KesInputState::isCommandPressed()) return;
    m_isZoomingUsingCommandKey = false;
    const double zoom = constrainedZoom(m_zoom, m_roundConstrainedZooms);
    setDesiredZoom(zoom);
    // The focus is worked out for the settled zoom about the same zooming point, replacing the
    // target setDesiredZoom has just set.
    setDesiredFocusPoint(constrainedFocusPoint(focusKeepingZoomingPointForZoom(zoom)));
    updateDampers();
}

std::int64_t KesCamera::panWithEvent(const KesPlatformEvent &)
{
    auto pointer = [&] { return m_client ? m_client->cameraPointerLocation() : m_focusPoint; };
    KesPoint2D start = m_focusPoint;
    KesPoint2D p = pointer();
    // The pointer is in model space, which shifts as the focus moves; subtracting the focus gives
    // its place relative to the view's centre.
    KesVector2D offset{p.x - m_focusPoint.x, p.y - m_focusPoint.y};
    if (m_client) m_client->setPanCursor(true);
    const KesPlatformEventMask mask = KesPlatformEventMaskFromType(KesPlatformEventType_LeftMouseDown) |
                                      KesPlatformEventMaskFromType(KesPlatformEventType_LeftMouseUp) |
                                      KesPlatformEventMaskFromType(KesPlatformEventType_LeftMouseDragged) |
                                      KesPlatformEventMaskFromType(KesPlatformEventType_KeyDown) |
                                      KesPlatformEventMaskFromType(KesPlatformEventType_KeyUp);
    const KesEventSourcePtr source = KesInstalled<KesEventSource>::current();
    // Blocks in its own event loop until the button or the Space key is released. Key presses are
    // taken from the source and dropped, so repeats of a held Space go nowhere else.
    for (;;) {
        const KesPlatformEvent event = source->nextEventMatchingMask(mask);
        switch (event.type) {
        case KesPlatformEventType_LeftMouseDown:
            if (m_client) m_client->setPanCursor(true);
            start = m_focusPoint;
            p = pointer();
            offset = {p.x - m_focusPoint.x, p.y - m_focusPoint.y};
            break;
        case KesPlatformEventType_LeftMouseUp:
            if (m_client) m_client->setPanCursor(false);
            return 0;
        case KesPlatformEventType_LeftMouseDragged: {
            if (m_client) m_client->setPanCursor(true);
            const KesPoint2D now = pointer();
            const KesVector2D t{now.x - m_focusPoint.x, now.y - m_focusPoint.y};
            // Measured from the start of the drag, not added up per event, so a pointer that ran
            // past the frame's edge picks up the content at the same spot on return. With start
            // 100, offset 20 and t 50, the focus becomes 70.
            setFocusPoint(constrainedFocusPoint({start.x + (offset.x - t.x), start.y + (offset.y - t.y)}));
            break;
        }
        case KesPlatformEventType_KeyUp:
            if (event.charactersIgnoringModifiers == QLatin1String(" ")) return 1;
            break;
        default: break;
        }
    }
}

// ---- scrollers

void KesCamera::showHorizontalScroller()
{
    m_lastHorizontalScrollTime = now();
    if (m_client) m_client->setHorizontalScrollerVisible(true);
    scheduleHorizontalScrollerTimerFor(scrollerVisibleTime);
}

void KesCamera::showVerticalScroller()
{
    m_lastVerticalScrollTime = now();
    if (m_client) m_client->setVerticalScrollerVisible(true);
    scheduleVerticalScrollerTimerFor(scrollerVisibleTime);
}

void KesCamera::hideHorizontalScroller()
{
    const double elapsed = now() - m_lastHorizontalScrollTime;
    // A call that comes too early, from the timer or from outside, waits for the remainder: after
    // 0.4 s it schedules another 0.1 s instead of hiding.
    if (elapsed < scrollerVisibleTime) scheduleHorizontalScrollerTimerFor(scrollerVisibleTime - elapsed);
    else if (m_client) m_client->setHorizontalScrollerVisible(false);
}

void KesCamera::hideVerticalScroller()
{
    const double elapsed = now() - m_lastVerticalScrollTime;
    if (elapsed < scrollerVisibleTime) scheduleVerticalScrollerTimerFor(scrollerVisibleTime - elapsed);
    else if (m_client) m_client->setVerticalScrollerVisible(false);
}

void KesCamera::scheduleHorizontalScrollerTimerFor(double interval)
{
    // Dropping the previous timer leaves one pending per scroller, so continuous scrolling keeps
    // pushing the hiding back.
    m_horizontalScrollerTimer.reset();
    m_horizontalScrollerTimer =
        KesWeakTimer::scheduledTimerWithTimeInterval(interval, shared_from_this(), &KesCamera::horizontalScrollerTick, nullptr, false, true);
}

void KesCamera::scheduleVerticalScrollerTimerFor(double interval)
{
    m_verticalScrollerTimer.reset();
    m_verticalScrollerTimer =
        KesWeakTimer::scheduledTimerWithTimeInterval(interval, shared_from_this(), &KesCamera::verticalScrollerTick, nullptr, false, true);
}
