#pragma once
// One-axis physics of scrolling and dragging in the prototype player: follows
// the pointer with a rubber band past the ends of the content, decelerates
// after release, bounces back into range along a critically damped curve and
// snaps to pages. KesInertialEngine2D pairs two engines, one per axis.

#include "platform/runloop/KesTimeSource.h"
#include "platform/core/KesObject.h"

class KesWeakTimer;
class KesRunLoopTimer;

#include <cmath>

class KesInertialEngine;

class KesInertialEngineDelegate {
public:
    virtual ~KesInertialEngineDelegate() = default;
    virtual void inertialEngine(KesInertialEngine *engine, double didUpdateValue) = 0;
};

class KesInertialEngine : public KesObject {
public:
    enum State : long { State_Idle = 0, State_Dragging = 1, State_Decelerating = 2, State_Bouncing = 3 };

    // The engine ticks every 1/60 s from its own weak timer, which fires
    // during mouse tracking and goes with the engine.
    static constexpr double tickInterval = 1.0 / 60.0;
    // Ticks closer than this are dropped, so doubled timer fires do not double the motion.
    static constexpr double minimalTickInterval = 1.0 / 72.0;

    // An engine with its running tick timer.
    static std::shared_ptr<KesInertialEngine> engine(KesTimeSourcePtr clock = KesSystemTimeSource::shared());
    // An engine without a timer: its owner calls tick().
    explicit KesInertialEngine(KesTimeSourcePtr clock = KesSystemTimeSource::shared());
    ~KesInertialEngine() override;

    double visibleLength() const { return m_visibleLength; }
    void setVisibleLength(double length);
    double contentLength() const { return m_contentLength; }
    void setContentLength(double length);
    double pageLength = 0;
    double deceleration = 0.998;
    double bouncing = 9;
    std::weak_ptr<KesInertialEngineDelegate> delegate;
    KesObjectPtr userInfo;

    double value() const { return m_value; }
    void setValue(double value);
    double velocity = 0;
    double draggedPosition = 0;
    State state = State_Idle;
    double referenceValue = 0;
    double referenceVelocity = 0;
    double referenceTime = 0;
    bool isInertiaBounce = false;
    double previousMeasuredValue = 0;
    double previousTime = 0;

    bool isIdle() const { return state == State_Idle; }
    bool isDragging() const { return state == State_Dragging; }
    bool isDecelerating() const { return state == State_Decelerating; }
    bool hasPages() const { return pageLength > 0 && pageLength < m_contentLength; }

    double clampValue(double x) const;
    bool isValueOutOfRange() const;
    void jumpTo(double x);
    void reset() { jumpTo(0); }
    void freeze();
    void decelerate();
    void pushWithVelocity(double v);
    void settle();
    void beginDragAt(double x);
    void updateDraggedPositionTo(double x);
    void updateDraggedPositionBy(double d) { updateDraggedPositionTo(draggedPosition + d); }
    void endDragAndDecelerate(bool decelerate);

    void tick();
    void tick(KesRunLoopTimer &) { tick(); }
    const KesWeakTimer *timer() const { return m_timer.get(); }
    void beginBounceFromInertia(bool fromInertia);
    double bounceValueInTime(double t, double from, double to, double initialVelocity) const;
    double findFinalValueOfBounce() const;
    double adjustValueForDrag(double x) const;
    double adjustValueForRubberBand(double x) const;

    QString className() const override { return QStringLiteral("KesInertialEngine"); }

private:
    bool isUnbounded() const { return m_contentLength >= INFINITY; }
    double maximum() const { return m_contentLength - m_visibleLength; }

    KesTimeSourcePtr m_clock;
    std::unique_ptr<KesWeakTimer> m_timer;
    double m_visibleLength = 0;
    double m_contentLength = 0;
    double m_value = 0;
};

class KesInertialEngine2D : public KesObject {
public:
    explicit KesInertialEngine2D(KesTimeSourcePtr clock = KesSystemTimeSource::shared());
    static std::shared_ptr<KesInertialEngine2D> engine(KesTimeSourcePtr clock = KesSystemTimeSource::shared());
    std::shared_ptr<KesInertialEngine> x;
    std::shared_ptr<KesInertialEngine> y;
    bool isScrolling = false;
    QString className() const override { return QStringLiteral("KesInertialEngine2D"); }
};
