#pragma once
// Cubic timing curves in timing space: x is the phase of time (t / duration),
// y the phase of value; the curve runs from (0, 0) through two control points
// to (1, 1). The five named curves are shared instances.

#include "animation/KesTimingFunction.h"
#include "platform/core/KesConstructionKey.h"
#include "foundation/KesCurve.h"

// The control points of a timing curve (p0 is (0, 0), p3 is (1, 1)).
struct KesTimingCurvePoints {
    double p1x, p1y, p2x, p2y;
};

// The parameter s in which the curve's x equals the given x. Newton's method
// first (at most 13 steps, from s = x); when it does not settle — a flat
// derivative, a step off to infinity, a residual left over — bisection on a
// bracket of the monotone x(s) finishes the solve, so no input can make it
// diverge or loop. x outside [0, 1] extrapolates the curve.
double KesTimingCurveSolveParameter(const KesTimingCurvePoints &curve, double x);
// y at the point whose x equals the given x.
double KesTimingCurveValueAtX(const KesTimingCurvePoints &curve, double x);
// dy/dx at that point; at the ends the direction to the nearest distinct control point.
double KesTimingCurveSlopeAtX(const KesTimingCurvePoints &curve, double x);

class KesTimingFunction_SimpleCurve : public KesTimingFunction {
public:
    const KesTimingCurvePoints &curvePoints() const { return m_curve; }
    // The curve in timing space: (0, 0), the two control points, (1, 1).
    KesCurve curve() const { return {{0, 0}, {m_curve.p1x, m_curve.p1y}, {m_curve.p2x, m_curve.p2y}, {1, 1}}; }

    double valueAtTime(KesTime t, KesTime duration, double startVelocity, double endVelocity) const override;
    double velocityAtTime(KesTime t, KesTime duration, double startVelocity, double endVelocity) const override;
    cg::PathRef bezierPathWithDuration(KesTime duration, double startVelocity, double endVelocity) const override;
    bool ignoresVelocities() const override { return true; }

    QString className() const override { return QStringLiteral("KesTimingFunction_SimpleCurve"); }
    QString name() const override { return QStringLiteral("Simple Curve"); }
    // Same class and control points within 1e-4.
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return classHash(); }

protected:
    explicit KesTimingFunction_SimpleCurve(KesTimingCurvePoints curve) : m_curve(curve) {}

private:
    KesTimingCurvePoints m_curve;
};

// The named curves: one instance each for the whole process.
#define KES_NAMED_TIMING_CURVE(Class, Name)                                                        \
    class Class final : public KesTimingFunction_SimpleCurve {                                     \
    public:                                                                                        \
        static std::shared_ptr<const Class> timingFunction();                                      \
        QString className() const override { return QStringLiteral(#Class); }                      \
        QString name() const override { return QStringLiteral(Name); }                             \
        KesTimingFunctionPtr invertedFunction() const override;                                    \
        KesTimingFunctionPtr velocityAdaptingFunction() const override;                            \
        KesObjectPtr duplicate() const override { return timingFunction(); }               \
        static KesObjectPtr initWithCoder(KesDecoder &) { return timingFunction(); }       \
        /* Only the class makes its one shared instance. */                                        \
        Class(KesTimingCurvePoints curve, KesConstructionKey<Class>) : KesTimingFunction_SimpleCurve(curve) {} \
    };

KES_NAMED_TIMING_CURVE(KesTimingFunction_Linear, "Linear")
KES_NAMED_TIMING_CURVE(KesTimingFunction_EaseIn, "Ease In")
KES_NAMED_TIMING_CURVE(KesTimingFunction_EaseOut, "Ease Out")
KES_NAMED_TIMING_CURVE(KesTimingFunction_EaseInEaseOut, "Ease In-Out")
KES_NAMED_TIMING_CURVE(KesTimingFunction_Natural, "Natural")

#undef KES_NAMED_TIMING_CURVE
