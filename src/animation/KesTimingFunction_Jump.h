#pragma once
// The jump holds the start value for the whole segment and switches to the
// end value when the segment ends. The adaptive-velocity curve is shaped by
// the velocities with which the value enters and leaves the segment.

#include "animation/KesTimingFunction.h"
#include "animation/KesTimingFunction_SimpleCurve.h"

class KesTimingFunction_Jump final : public KesTimingFunction {
public:
    static std::shared_ptr<const KesTimingFunction_Jump> timingFunction();

    QString className() const override { return QStringLiteral("KesTimingFunction_Jump"); }
    QString name() const override { return QStringLiteral("Jump"); }
    KesTimingFunctionPtr invertedFunction() const override { return copy(); }
    KesTimingFunctionPtr velocityAdaptingFunction() const override { return copy(); }
    KesObjectPtr duplicate() const override { return timingFunction(); }
    static KesObjectPtr initWithCoder(KesDecoder &) { return timingFunction(); }
    double valueAtTime(KesTime t, KesTime duration, double startVelocity, double endVelocity) const override;
    double velocityAtTime(KesTime t, KesTime duration, double startVelocity, double endVelocity) const override;
    cg::PathRef bezierPathWithDuration(KesTime duration, double startVelocity, double endVelocity) const override;
    bool ignoresVelocities() const override { return true; }
    // Identity equality: there is one jump.
};

class KesTimingFunction_AdaptiveVelocity final : public KesTimingFunction {
public:
    // A NaN velocity takes the velocity that the caller passes.
    static std::shared_ptr<const KesTimingFunction_AdaptiveVelocity> timingFunctionWithStartVelocity(double startVelocity, double endVelocity);
    // Both velocities NaN.
    static std::shared_ptr<const KesTimingFunction_AdaptiveVelocity> timingFunction();
    KesTimingFunction_AdaptiveVelocity(double startVelocity, double endVelocity);

    double startVelocity() const { return m_startVelocity; }
    double endVelocity() const { return m_endVelocity; }

    // The adaptive curve for a start slope a and an end slope b (phase per
    // phase): two parabolic arcs that meet at x = 0.5 with equal value and
    // slope. Answers y and dy/dx at the phase x on the arc that holds it.
    static double curveValueAtPhase(double x, double startSlope, double endSlope);
    static double curveSlopeAtPhase(double x, double startSlope, double endSlope);

    QString className() const override { return QStringLiteral("KesTimingFunction_AdaptiveVelocity"); }
    QString name() const override { return QStringLiteral("Adaptive Velocity"); }
    KesTimingFunctionPtr invertedFunction() const override;
    KesTimingFunctionPtr velocityAdaptingFunction() const override { return copy(); }
    KesObjectPtr duplicate() const override;
    double valueAtTime(KesTime t, KesTime duration, double startVelocity, double endVelocity) const override;
    double velocityAtTime(KesTime t, KesTime duration, double startVelocity, double endVelocity) const override;
    // Never drawn: an empty path.
    cg::PathRef bezierPathWithDuration(KesTime duration, double startVelocity, double endVelocity) const override;
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return classHash(); }
    QString description() const override;
    // A velocity that the caller passes (NaN) has no stored form: its key is left out.
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

private:
    double m_startVelocity;
    double m_endVelocity;
};
