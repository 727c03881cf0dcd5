#pragma once
// A segment that moves like a damped spring: it overshoots the end value and
// settles to within 0.001 when the segment ends. Only the period (the time
// between two passages through the end value) is chosen; the damping follows
// from the segment's duration.

#include "animation/KesSpring.h"
#include "animation/KesTimingFunction.h"
#include "platform/core/KesConstructionKey.h"

class KesTimingFunction_Spring final : public KesTimingFunction {
public:
    static constexpr double minimalPeriod = 0.05;
    // The period of a spring made without one.
    static constexpr double defaultPeriod = 0.3;

    // The period is raised to at least 0.05 s.
    static std::shared_ptr<const KesTimingFunction_Spring> timingFunctionWithPeriod(double period);
    static std::shared_ptr<const KesTimingFunction_Spring> timingFunction();
    // A period as read from a document, kept as stored (also below 0.05 s,
    // or not a number), so opening and saving a document changes nothing;
    // where it is used it is raised to 0.05 s as the initialiser raises it.
    static std::shared_ptr<const KesTimingFunction_Spring> timingFunctionWithStoredPeriod(double period);

    double period() const { return m_period; }
    std::shared_ptr<const KesTimingFunction_Spring> replacingPeriod(double period) const;
    KesSpring springForDuration(KesTime duration) const;

    QString className() const override { return QStringLiteral("KesTimingFunction_Spring"); }
    QString name() const override { return QStringLiteral("Spring"); }
    KesTimingFunctionPtr invertedFunction() const override { return copy(); }
    KesTimingFunctionPtr velocityAdaptingFunction() const override { return copy(); }
    // Made from the period, so a stored period below 0.05 s comes back as 0.05 s.
    KesObjectPtr duplicate() const override;
    double valueAtTime(KesTime t, KesTime duration, double startVelocity, double endVelocity) const override;
    double velocityAtTime(KesTime t, KesTime duration, double startVelocity, double endVelocity) const override;
    // A polyline at half height (so the overshoot fits), one point every 2.5 ms.
    cg::PathRef bezierPathWithDuration(KesTime duration, double startVelocity, double endVelocity) const override;
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return classHash(); }
    QString description() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    // The stored period is kept as stored (timingFunctionWithStoredPeriod).
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    KesTimingFunction_Spring(double period, KesConstructionKey<KesTimingFunction_Spring>);

private:
    double m_period;
};
