/*
 * Drives a scroll-like value through dragging, gliding and bouncing, one timer tick at a time.
 * Calls from outside choose the state, and tick() then moves the value and measures or reduces the
 * velocity according to it. Value changes pass through setValue(), which tells the delegate. A
 * bounce is not stepped but computed from the reference value, velocity and time saved when it
 * began. Engines made by engine() have a timer; those made by the constructor alone do not tick by
 * themselves.
 */
#include "animation/KesInertialEngine.h"

#include "foundation/KesWeakTimer.h"

#include <cmath>

KesInertialEngine::KesInertialEngine(KesTimeSourcePtr clock) : m_clock(clock ? std::move(clock) : KesSystemTimeSource::shared())
{
    previousTime = m_clock->now();
}

KesInertialEngine::~KesInertialEngine() = default; // releasing the timer invalidates it

std::shared_ptr<KesInertialEngine> KesInertialEngine::engine(KesTimeSourcePtr clock)
{
    auto engine = std::make_shared<KesInertialEngine>(std::move(clock));
    // The timer needs the shared pointer to the engine, which does not exist yet inside the
    // constructor.
    engine->m_timer = KesWeakTimer::scheduledTimerWithTimeInterval(tickInterval, engine, &KesInertialEngine::tick, nullptr, true, true);
    return engine;
}

void KesInertialEngine::setVisibleLength(double length)
{
    m_visibleLength = length;
    setValue(clampValue(m_value));
}

void KesInertialEngine::setContentLength(double length)
{
    m_contentLength = length;
    setValue(clampValue(m_value));
}

// The new value is stored before the delegate is called, so a delegate that reads it back sees v.
// An equal value causes no call.
void KesInertialEngine::setValue(double v)
{
    if (v == m_value) return; // NaN always differs
    m_value = v;
    if (auto d = delegate.lock()) d->inertialEngine(this, v);
}

double KesInertialEngine::clampValue(double x) const
{
    if (isUnbounded()) return x;
    return std::fmin(std::fmax(x, 0.0), maximum());
}

bool KesInertialEngine::isValueOutOfRange() const
{
    if (isUnbounded()) return false;
    return m_value < 0 || m_value > maximum();
}

// Freezing comes first, so the delegate is told of the new value when the engine is already idle.
void KesInertialEngine::jumpTo(double x)
{
    freeze();
    setValue(clampValue(x));
}

void KesInertialEngine::freeze()
{
    state = State_Idle;
    velocity = 0;
}

void KesInertialEngine::decelerate() { state = State_Decelerating; }

// Pushes add up: two of 200 from rest, before any tick, give 400. A push during a bounce ends it
// and builds on the velocity measured there.
void KesInertialEngine::pushWithVelocity(double v)
{
    state = State_Decelerating;
    velocity += v;
}

void KesInertialEngine::settle()
{
    if (isValueOutOfRange() || hasPages()) beginBounceFromInertia(false);
    else decelerate();
}

// The value starts within range, while draggedPosition keeps the raw x.
void KesInertialEngine::beginDragAt(double x)
{
    state = State_Dragging;
    velocity = 0;
    setValue(clampValue(x));
    draggedPosition = x;
}

void KesInertialEngine::updateDraggedPositionTo(double x)
{
    draggedPosition = x;
    if (isDragging()) setValue(adjustValueForDrag(x));
}

// Does nothing outside a drag, so a late call cannot disturb a glide or bounce. A value out of
// range must bounce back whatever the argument says; otherwise a speed below 5 counts as standing
// still.
void KesInertialEngine::endDragAndDecelerate(bool shouldDecelerate)
{
    if (!isDragging()) return;
    if (isValueOutOfRange() || hasPages()) beginBounceFromInertia(false);
    else if (shouldDecelerate && std::fabs(velocity) >= 5) decelerate();
    else freeze();
}

void KesInertialEngine::tick()
{
    const double now = m_clock->now();
    const double dt = now - previousTime;
    previousTime = now;
    // dt only filters out ticks that follow too closely. The steps below assume 60 ticks per
    // second and do not scale with it.
    if (dt < minimalTickInterval) return;

    switch (state) {
    case State_Dragging:
        // Change per tick turned into change per second: 4 units since the last full tick give
        // 240.
        velocity = (m_value - previousMeasuredValue) * 60;
        break;
    case State_Decelerating:
        if (hasPages()) {
            beginBounceFromInertia(false);
            break;
        }
        setValue(m_value + velocity / 60);
        // The exponent is the length of one tick in milliseconds, about 16.67, so deceleration is
        // a factor per millisecond.
        velocity *= std::pow(deceleration, 1000.0 / 60.0);
        // Range is tested before speed, so a slow value just past an end is brought back and not
        // frozen there.
        if (isValueOutOfRange()) beginBounceFromInertia(true);
        else if (std::fabs(velocity) < 1) freeze();
        break;
    case State_Bouncing: {
        velocity = (m_value - previousMeasuredValue) * 60;
        const double target = findFinalValueOfBounce();
        setValue(bounceValueInTime(now - referenceTime, referenceValue, target, referenceVelocity));
        // The curve only nears its target, so the last half unit is jumped, which also makes the
        // engine idle.
        if (std::fabs(m_value - target) < 0.5) jumpTo(target);
        break;
    }
    case State_Idle:
        break;
    }
    previousMeasuredValue = m_value;
}

void KesInertialEngine::beginBounceFromInertia(bool fromInertia)
{
    state = State_Bouncing;
    referenceValue = m_value;
    // Stored negated: a negative referenceVelocity means the value was rising. Both the curve and
    // the choice of page rely on this sign.
    referenceVelocity = -velocity;
    referenceTime = m_clock->now();
    isInertiaBounce = fromInertia;
}

// At t = 0 this gives from, with a slope of -initialVelocity, so the bounce continues the earlier
// motion without a jerk. After a glide the factor 2/3 makes it settle more slowly.
double KesInertialEngine::bounceValueInTime(double t, double from, double to, double initialVelocity) const
{
    const double f = isInertiaBounce ? 2.0 / 3.0 : 1.0;
    const double lambda = -2 * bouncing * f;
    const double d = to - from;
    return to + ((lambda * d - initialVelocity) * t - d) * std::exp(lambda * t);
}

double KesInertialEngine::findFinalValueOfBounce() const
{
    if (!isUnbounded() && m_value < 0) return 0;
    if (!isUnbounded() && m_value > maximum()) return maximum();
    if (!hasPages()) return m_value;
    const double p = m_value / pageLength;
    double page;
    // The page lies in the direction of motion: with pages of 100 and a value of 130, rising gives
    // 200 and falling 100; at rest the nearest, 100, is taken.
    if (referenceVelocity < 0) page = std::ceil(p);
    else if (referenceVelocity > 0) page = std::floor(p);
    else page = std::round(p);
    return pageLength * page;
}

double KesInertialEngine::adjustValueForRubberBand(double x) const
{
    if (isUnbounded()) return x;
    const double ratio = bouncing / 9;
    const double b = std::pow(0.55, ratio * ratio);
    const double c = m_visibleLength == 0 ? m_contentLength : m_visibleLength;
    // Grows ever more slowly and stays below c: with c = 100 and b = 0.5, an x of 100 gives about
    // 33 and 300 gives 60.
    return c * x * b / (b * x + c);
}

// Only the distance beyond an end is damped: with a maximum of 500, an x of 520 gives 500 plus the
// damped 20.
double KesInertialEngine::adjustValueForDrag(double x) const
{
    if (isUnbounded()) return x;
    if (x < 0) return -adjustValueForRubberBand(-x);
    const double m = maximum();
    if (x > m) return m + adjustValueForRubberBand(x - m);
    return x;
}

// Replaces the two timerless engines made by the constructor with ticking ones on the same clock.
std::shared_ptr<KesInertialEngine2D> KesInertialEngine2D::engine(KesTimeSourcePtr clock)
{
    auto pair = std::make_shared<KesInertialEngine2D>(clock);
    pair->x = KesInertialEngine::engine(clock);
    pair->y = KesInertialEngine::engine(clock);
    return pair;
}

KesInertialEngine2D::KesInertialEngine2D(KesTimeSourcePtr clock)
    : x(std::make_shared<KesInertialEngine>(clock)), y(std::make_shared<KesInertialEngine>(clock))
{
}
