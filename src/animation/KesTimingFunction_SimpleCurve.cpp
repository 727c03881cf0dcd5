/*
 * Evaluates cubic timing curves by turning a phase of time into the curve parameter s and reading
 * y or dy/dx there. Values and velocities both depend on KesTimingCurveSolveParameter, which tries
 * Newton's method before bisection; the drawn path needs no solve, as it uses the control points
 * directly. The named curves are shared objects whose inverted and velocity-adapting functions
 * answer a shared curve or an adaptive one.
 */
#include "animation/KesTimingFunction_SimpleCurve.h"

#include "animation/KesTimingFunction_Jump.h"

#include <cmath>
#include <typeinfo>

namespace {

double bezier(double a, double b, double s) // p0 = 0, p3 = 1
{
    const double r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
}

double bezierDerivative(double a, double b, double s)
{
    const double r = 1 - s;
    return 3 * r * r * a + 6 * r * s * (b - a) + 3 * s * s * (1 - b);
}

// One coordinate of the curve as a polynomial in s, which takes a third of
// the operations of the Bernstein form on the solve's every step.
struct Cubic {
    double a, b, c;
    Cubic(double p1, double p2) : a(0), b(0), c(3 * p1)
    {
        // The order matters: b needs c, and a needs both. The three add up to 1, so at(1) lands on
        // the end point. For p1 = 0.42 and p2 = 1: c = 1.26, b = 0.48, a = -0.74.
        b = 3 * (p2 - p1) - c;
        a = 1 - c - b;
    }
    double at(double s) const { return ((a * s + b) * s + c) * s; }
    double slope(double s) const { return (3 * a * s + 2 * b) * s + c; }
};

double bisect(const KesTimingCurvePoints &c, double x, double lo, double hi)
{
    // Needs x(lo) <= x <= x(hi). A bracket of width 1 takes 50 halvings; the cap of 200 ends the
    // loop where neighbouring doubles lie more than 1e-15 apart, as from 8 upwards.
    for (int i = 0; i < 200 && hi - lo > 1e-15; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (bezier(c.p1x, c.p2x, mid) < x) lo = mid;
        else hi = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

double KesTimingCurveSolveParameter(const KesTimingCurvePoints &c, double x)
{
    const Cubic curve(c.p1x, c.p2x);
    double s = x;
    for (int step = 0; step < 13; ++step) {
        const double residual = curve.at(s) - x;
        // An exact hit must leave before the division: with p1x = 0 the slope at s = 0 is 0, so x
        // = 0 would give 0 / 0.
        if (residual == 0) return s;
        const double next = s - residual / curve.slope(s);
        // Converged: from a residual this small the step is quadratic, so it
        // leaves the parameter as exact as further steps would.
        if (next == s || (std::fabs(residual) <= 1e-12 && std::isfinite(next))) return next;
        s = next;
        if (!std::isfinite(s)) break;
    }
    if (std::isfinite(s) && std::fabs(bezier(c.p1x, c.p2x, s) - x) <= 1e-9) return s;
    if (!std::isfinite(x)) return x;

    // Newton did not settle: bracket the solution and bisect.
    double lo = 0, hi = 1;
    // For x in [0, 1] neither bound moves, as x(0) = 0 and x(1) = 1. Otherwise lo runs 0, -1, -3,
    // -7 and hi 1, 2, 4, 8; x(s) can turn back out there, so a bracket may not exist and the
    // fallback answers.
    for (int i = 0; i < 64 && bezier(c.p1x, c.p2x, lo) > x; ++i) lo = lo * 2 - 1;
    for (int i = 0; i < 64 && bezier(c.p1x, c.p2x, hi) < x; ++i) hi = hi * 2;
    const double fallback = std::isfinite(s) ? s : std::fmin(std::fmax(x, 0.0), 1.0);
    if (bezier(c.p1x, c.p2x, lo) > x || bezier(c.p1x, c.p2x, hi) < x) return fallback;
    return bisect(c, x, lo, hi);
}

double KesTimingCurveValueAtX(const KesTimingCurvePoints &c, double x)
{
    return Cubic(c.p1y, c.p2y).at(KesTimingCurveSolveParameter(c, x));
}

double KesTimingCurveSlopeAtX(const KesTimingCurvePoints &c, double x)
{
    const double s = KesTimingCurveSolveParameter(c, x);
    const double px[4] = {0, c.p1x, c.p2x, 1};
    const double py[4] = {0, c.p1y, c.p2y, 1};
    // A handle of length zero would make the tangent 0 / 0, so the nearest control point that
    // differs gives the direction. Ease-out at s = 0 skips p1 = (0, 0) and takes p2 = (0.58, 1): 1
    // / 0.58, about 1.72.
    if (std::fabs(s) < KesTolerance) {
        for (int i = 1; i < 4; ++i) {
            if (px[i] != px[0] || py[i] != py[0]) return (py[i] - py[0]) / (px[i] - px[0]);
        }
    } else if (std::fabs(s - 1) < KesTolerance) {
        for (int i = 2; i >= 0; --i) {
            if (px[i] != px[3] || py[i] != py[3]) return (py[3] - py[i]) / (px[3] - px[i]);
        }
    }
    // The tangent at s: the direction of the second half's first handle.
    return bezierDerivative(c.p1y, c.p2y, s) / bezierDerivative(c.p1x, c.p2x, s);
}

double KesTimingFunction_SimpleCurve::valueAtTime(KesTime t, KesTime d, double, double) const
{
    // Testing the end first answers 1 at t = 0 in a segment of zero duration and keeps d = 0 out
    // of the division.
    if (t >= d) return 1;
    if (t <= 0) return 0;
    return KesTimingCurveValueAtX(m_curve, t / d);
}

double KesTimingFunction_SimpleCurve::velocityAtTime(KesTime t, KesTime d, double, double) const
{
    const double slope = KesTimingCurveSlopeAtX(m_curve, t / d);
    return KesClampTo(slope / d, -1000, 1000);
}

cg::PathRef KesTimingFunction_SimpleCurve::bezierPathWithDuration(KesTime d, double, double) const
{
    cg::MutablePath path;
    path.moveTo(cg::Point(0, 0));
    path.curveTo(cg::Point(m_curve.p1x * d, m_curve.p1y), cg::Point(m_curve.p2x * d, m_curve.p2y), cg::Point(d, 1));
    return path.copy();
}

bool KesTimingFunction_SimpleCurve::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    // The exact class counts: curves of different classes differ even with equal points, and the
    // cast below relies on this check.
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &o = static_cast<const KesTimingFunction_SimpleCurve *>(other)->m_curve;
    return KesEqual(m_curve.p1x, o.p1x) && KesEqual(m_curve.p1y, o.p1y) && KesEqual(m_curve.p2x, o.p2x)
           && KesEqual(m_curve.p2y, o.p2y);
}

// The function-local static is built once, on the first call, even when several threads arrive
// together.
#define KES_SHARED_CURVE(Class, p1x, p1y, p2x, p2y)                                                      \
    std::shared_ptr<const Class> Class::timingFunction()                                                 \
    {                                                                                                    \
        static const std::shared_ptr<const Class> shared = std::make_shared<const Class>(                \
            KesTimingCurvePoints{p1x, p1y, p2x, p2y}, KesConstructionKey<Class>());                                                 \
        return shared;                                                                                   \
    }

KES_SHARED_CURVE(KesTimingFunction_Linear, 0, 0, 1, 1)
KES_SHARED_CURVE(KesTimingFunction_EaseIn, 0.42, 0, 1, 1)
KES_SHARED_CURVE(KesTimingFunction_EaseOut, 0, 0, 0.58, 1)
KES_SHARED_CURVE(KesTimingFunction_EaseInEaseOut, 0.42, 0, 0.58, 1)
KES_SHARED_CURVE(KesTimingFunction_Natural, 0.25, 0.1, 0.25, 1)
#undef KES_SHARED_CURVE

KesTimingFunctionPtr KesTimingFunction_Linear::invertedFunction() const { return timingFunction(); }
KesTimingFunctionPtr KesTimingFunction_Linear::velocityAdaptingFunction() const { return timingFunction(); }

// A half turn about (0.5, 0.5) takes (0.42, 0) to (0.58, 1) and (1, 1) to (0, 0), which are the
// points of ease-out.
KesTimingFunctionPtr KesTimingFunction_EaseIn::invertedFunction() const { return KesTimingFunction_EaseOut::timingFunction(); }
KesTimingFunctionPtr KesTimingFunction_EaseIn::velocityAdaptingFunction() const
{
    // With a duration of 1 the velocity equals the slope per phase. The steep end keeps its slope;
    // the flat start is left to the caller.
    return KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(NAN, velocityAtTime(1, 1, 0, 0));
}

KesTimingFunctionPtr KesTimingFunction_EaseOut::invertedFunction() const { return KesTimingFunction_EaseIn::timingFunction(); }
KesTimingFunctionPtr KesTimingFunction_EaseOut::velocityAdaptingFunction() const
{
    return KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(velocityAtTime(0, 1, 0, 0), NAN);
}

KesTimingFunctionPtr KesTimingFunction_EaseInEaseOut::invertedFunction() const { return timingFunction(); }
KesTimingFunctionPtr KesTimingFunction_EaseInEaseOut::velocityAdaptingFunction() const
{
    return KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(NAN, NAN);
}

KesTimingFunctionPtr KesTimingFunction_Natural::invertedFunction() const { return timingFunction(); }
KesTimingFunctionPtr KesTimingFunction_Natural::velocityAdaptingFunction() const
{
    // The curve's own start slope, 0.1 / 0.25 = 0.4, is not kept here, unlike the start slope of
    // ease-out.
    return KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(NAN, NAN);
}
