/*
 * Evaluates a closed formula of the time since startTime: the constructor does so once, update()
 * refreshes currentValue on later calls, and isFinished() judges only the latest result.
 */
#include "animation/KesDamper.h"

#include "foundation/KesMath.h"

#include <cmath>

KesDamperPtr KesDamper::damperWithStartTime(double startTime, double startValue, double endValue, KesTimeSourcePtr clock)
{
    return std::make_shared<KesDamper>(startTime, startValue, endValue, defaultTolerance, defaultSpringForce, std::move(clock));
}

KesDamperPtr KesDamper::damperWithStartTime(double startTime, double startValue, double endValue, double tolerance,
                                            double springForce, KesTimeSourcePtr clock)
{
    return std::make_shared<KesDamper>(startTime, startValue, endValue, tolerance, springForce, std::move(clock));
}

KesDamper::KesDamper(double startTime_, double startValue_, double endValue_, double tolerance_, double springForce_,
                     KesTimeSourcePtr clock)
    : startTime(startTime_), startValue(startValue_), endValue(endValue_), tolerance(tolerance_), springForce(springForce_),
      m_clock(clock ? std::move(clock) : KesSystemTimeSource::shared())
{
    update();
}

void KesDamper::update()
{
    // A movement without distance ends at once, since a / d below would divide by zero.
    if (KesEqual(startValue, endValue)) {
        currentValue = endValue;
        return;
    }
    const double k = 0.4 * springForce;
    const double s = std::sqrt(k);
    // Rounding can leave s * s just under k, and fmax keeps the root real. A force of 20 gives k =
    // 8 and omega about 14.14.
    const double omega = (s + std::sqrt(std::fmax(0.0, s * s - k))) / 0.2;
    const double dt = m_clock->now() - startTime;
    const double d = std::fabs(startValue - endValue);
    const double a = (omega * d * dt + d) * std::exp(-omega * dt);
    // a / d falls from 1 towards 0: from 0 to 10 at force 20, dt = 0.1 gives about 0.587, so v is
    // about 4.13.
    const double v = a / d * (startValue - endValue) + endValue;
    // The curve only nears endValue, so this snap brings the movement to its end.
    currentValue = isCloseToEndValue(v) ? endValue : v;
}

bool KesDamper::isCloseToEndValue(double x) const
{
    return std::fabs(x - endValue) < tolerance * std::fabs(endValue - startValue);
}

bool KesDamper::isFinished() const { return KesEqual(currentValue, endValue); }
