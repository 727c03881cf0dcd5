/*
 * Implements two timing functions: one holds 0 and switches to 1 at the end of the segment, the
 * other joins two parabolic arcs so that the motion leaves and arrives with given velocities. In
 * the second, a NaN velocity member means that the caller's value is used. valueAtTime and
 * velocityAtTime resolve this, scale by the duration and evaluate the curve helpers; the coder
 * methods represent such a member by an absent key.
 */
#include "animation/KesTimingFunction_Jump.h"

#include "foundation/KesDefaultCoding.h"
#include "platform/core/KesFormat.h"

#include <cmath>
#include <typeinfo>

std::shared_ptr<const KesTimingFunction_Jump> KesTimingFunction_Jump::timingFunction()
{
    static const auto shared = std::make_shared<const KesTimingFunction_Jump>();
    return shared;
}

double KesTimingFunction_Jump::valueAtTime(KesTime t, KesTime d, double, double) const
{
    // A zero-length segment is therefore already at 1 when t is 0.
    if (t >= d) return 1;
    return 0;
}

double KesTimingFunction_Jump::velocityAtTime(KesTime, KesTime, double, double) const { return 0; }

cg::PathRef KesTimingFunction_Jump::bezierPathWithDuration(KesTime d, double, double) const
{
    cg::MutablePath path;
    path.moveTo(cg::Point(0, 0));
    path.lineTo(cg::Point(d, 0));
    path.lineTo(cg::Point(d, 1));
    return path.copy();
}

cg::PathRef KesTimingFunction_AdaptiveVelocity::bezierPathWithDuration(KesTime, double, double) const
{
    return cg::MutablePath().copy();
}

KesTimingFunction_AdaptiveVelocity::KesTimingFunction_AdaptiveVelocity(double startVelocity, double endVelocity)
    : m_startVelocity(startVelocity), m_endVelocity(endVelocity)
{
}

std::shared_ptr<const KesTimingFunction_AdaptiveVelocity>
KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(double startVelocity, double endVelocity)
{
    return std::make_shared<const KesTimingFunction_AdaptiveVelocity>(startVelocity, endVelocity);
}

std::shared_ptr<const KesTimingFunction_AdaptiveVelocity> KesTimingFunction_AdaptiveVelocity::timingFunction()
{
    return timingFunctionWithStartVelocity(NAN, NAN);
}

// First arc, x in [0, 0.5]: y = a x + A x² / 2 with A = 4 − 3a − b. Second
// arc, w = x − 0.5: y = (a/2 + A/8) + (a + A/2) w + B w² / 2 with B = a + 3b − 4.
// Each arc is a cubic whose x is linear in its parameter, so the point whose x
// is the phase is found exactly, without iterating.
double KesTimingFunction_AdaptiveVelocity::curveValueAtPhase(double x, double a, double b)
{
    // A and B are the second derivatives of the arcs. With these values the arcs share value and
    // slope at 0.5, and the curve ends at 1 with slope b. For a = b = 0 they are 4 and −4, giving
    // 0.125 at x = 0.25, 0.5 at 0.5 and 0.875 at 0.75.
    const double A = 4 - 3 * a - b;
    if (x <= 0.5) return a * x + A * x * x / 2;
    const double B = a + 3 * b - 4;
    const double w = x - 0.5;
    return (a / 2 + A / 8) + (a + A / 2) * w + B * w * w / 2;
}

double KesTimingFunction_AdaptiveVelocity::curveSlopeAtPhase(double x, double a, double b)
{
    // This is the derivative of curveValueAtPhase, so the coefficients in both must change
    // together.
    const double A = 4 - 3 * a - b;
    if (x <= 0.5) return a + A * x;
    const double B = a + 3 * b - 4;
    return (a + A / 2) + B * (x - 0.5);
}

double KesTimingFunction_AdaptiveVelocity::valueAtTime(KesTime t, KesTime d, double u, double v) const
{
    if (t <= 0) return 0;
    // Together with the test above, this settles a zero duration before the division.
    if (t >= d) return 1;
    const double start = std::isnan(m_startVelocity) ? u : m_startVelocity;
    const double end = std::isnan(m_endVelocity) ? v : m_endVelocity;
    // Velocities are per second but the curve works in phase, hence the factor d: 0.5 per second
    // over 2 seconds is a slope of 1. The result is not clamped: slopes of 5 at the start and 0 at
    // the end give 1.125 at mid-segment.
    return curveValueAtPhase(t / d, start * d, end * d);
}

double KesTimingFunction_AdaptiveVelocity::velocityAtTime(KesTime t, KesTime d, double u, double v) const
{
    const double start = std::isnan(m_startVelocity) ? u : m_startVelocity;
    const double end = std::isnan(m_endVelocity) ? v : m_endVelocity;
    // Dividing by d turns the slope back into phase per second: with both velocities 0 and d = 2,
    // the slope 2 at mid-segment becomes 1.
    return KesClampTo(curveSlopeAtPhase(t / d, start * d, end * d) / d, -1000, 1000);
}

KesTimingFunctionPtr KesTimingFunction_AdaptiveVelocity::invertedFunction() const
{
    // Run backwards the curve is 1 − y(1 − x), whose slope at each end is that of the opposite end
    // with the same sign, so the velocities swap without negation.
    return timingFunctionWithStartVelocity(m_endVelocity, m_startVelocity);
}

KesObjectPtr KesTimingFunction_AdaptiveVelocity::duplicate() const
{
    return timingFunctionWithStartVelocity(m_startVelocity, m_endVelocity);
}

bool KesTimingFunction_AdaptiveVelocity::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto *o = static_cast<const KesTimingFunction_AdaptiveVelocity *>(other);
    return KesEqual(m_startVelocity, o->m_startVelocity) && KesEqual(m_endVelocity, o->m_endVelocity);
}

QString KesTimingFunction_AdaptiveVelocity::description() const
{
    return KesFormat("<%@: %p; %g, %g>", className(), static_cast<const void *>(this), m_startVelocity, m_endVelocity);
}

void KesTimingFunction_AdaptiveVelocity::encodeWithCoder(KesCoder &coder) const
{
    if (!std::isnan(m_startVelocity)) KesDefaultCoding::encodeDouble(m_startVelocity, QStringLiteral("startVelocity"), coder, nullptr);
    if (!std::isnan(m_endVelocity)) KesDefaultCoding::encodeDouble(m_endVelocity, QStringLiteral("endVelocity"), coder, nullptr);
}

KesObjectPtr KesTimingFunction_AdaptiveVelocity::initWithCoder(KesDecoder &decoder)
{
    auto read = [&decoder](const QString &key) {
        // NAN is a float; the cast gives both return statements the type double, as the lambda's
        // deduced return type requires.
        if (!decoder.containsValueForKey(key)) return double(NAN);
        const double v = decoder.decodeDoubleForKey(key);
        // Infinite velocities are outside the function's range; read them as the caller's.
        return std::isfinite(v) ? v : double(NAN);
    };
    const double start = read(QStringLiteral("startVelocity"));
    const double end = read(QStringLiteral("endVelocity"));
    if (decoder.failed()) return nullptr;
    return timingFunctionWithStartVelocity(start, end);
}
