#pragma once
// Moves one number from a start value to an end value along a critically
// damped curve of the wall clock. Evaluated, not stepped: each update
// computes the value for the present moment, so a late frame never changes
// the path. Made for one movement and replaced when the goal changes.

#include "platform/runloop/KesTimeSource.h"
#include "platform/core/KesObject.h"

class KesDamper;
using KesDamperPtr = std::shared_ptr<KesDamper>;

class KesDamper : public KesObject {
public:
    static KesDamperPtr damperWithStartTime(double startTime, double startValue, double endValue,
                                            KesTimeSourcePtr clock = KesSystemTimeSource::shared());
    static KesDamperPtr damperWithStartTime(double startTime, double startValue, double endValue, double tolerance,
                                            double springForce, KesTimeSourcePtr clock = KesSystemTimeSource::shared());
    KesDamper(double startTime, double startValue, double endValue, double tolerance, double springForce,
              KesTimeSourcePtr clock = KesSystemTimeSource::shared());

    static constexpr double defaultTolerance = 0.0001;
    static constexpr double defaultSpringForce = 20;

    double startTime = 0;
    double startValue = 0;
    double endValue = 0;
    double tolerance = defaultTolerance;
    double springForce = defaultSpringForce;
    double currentValue = 0;

    // Recomputes currentValue for the present moment.
    void update();
    bool isCloseToEndValue(double x) const;
    bool isFinished() const;

    QString className() const override { return QStringLiteral("KesDamper"); }

private:
    KesTimeSourcePtr m_clock;
};
